// ContactTracker: pair bookkeeping between steps and the diff that turns it into events.
#include "platform/physics/ContactTracker.h"

#include "platform/physics/Volume.h"

#include <algorithm>

namespace platform::physics_detail
{
namespace
{
// Puts the lower key first and moves each side along with its key, so a touch reported as (A, B)
// and again as (B, A) gets the same PairKey.
template <class Pair>
void Order(Pair& pair, const EventSide& a, VolumeKey ka, const EventSide& b, VolumeKey kb)
{
    if (kb < ka)
    {
        pair.key = {kb, ka};
        pair.a = b;
        pair.b = a;
    }
    else
    {
        pair.key = {ka, kb};
        pair.a = a;
        pair.b = b;
    }
}

ContactPoint Flipped(ContactPoint p)
{
    p.normal = -p.normal;
    return p;
}
} // namespace

void ContactTracker::AddTriggerTouch(const EventSide& a, VolumeKey ka, const EventSide& b, VolumeKey kb)
{
    TrackedPair pair;
    Order(pair, a, ka, b, kb);
    m_NewTriggers.push_back(pair);
}

void ContactTracker::AddSolidTouch(const EventSide& a, VolumeKey ka, const EventSide& b, VolumeKey kb,
                                   const ContactPoint& onA, Vector3 relativeVelocityOfA)
{
    SolidTouch touch;
    Order(touch, a, ka, b, kb);
    // Order may have exchanged the sides. The caller's normal and velocity are seen from its first
    // volume, so both are negated when that volume became side b.
    bool swapped = touch.a.volume != a.volume;
    touch.contact = swapped ? Flipped(onA) : onA;
    touch.relativeVelocity = swapped ? -relativeVelocityOfA : relativeVelocityOfA;
    touch.pass = m_Pass;
    m_NewSolids.push_back(touch);
}

void ContactTracker::FinishStep(std::vector<ContactEvent>& events, std::vector<CollisionData>& collisions)
{
    auto byKey = [](const auto& x, const auto& y) { return x.key < y.key; };
    auto sameKey = [](const auto& x, const auto& y) { return x.key == y.key; };
    std::sort(m_NewTriggers.begin(), m_NewTriggers.end(), byKey);
    // std::unique drops only adjacent repeats, hence the sort before it. The merge below steps
    // past one entry per key, so a repeat left in would count as another enter.
    m_NewTriggers.erase(std::unique(m_NewTriggers.begin(), m_NewTriggers.end(), sameKey),
                        m_NewTriggers.end());
    // Contacts of one pair stay in the order Bullet gave them, which is itself repeatable.
    std::stable_sort(m_NewSolids.begin(), m_NewSolids.end(), byKey);

    // Exits owed by switched-off volumes come first: they happened before this step.
    events.insert(events.end(), m_OwedExits.begin(), m_OwedExits.end());
    m_OwedExits.clear();

    // Exits go straight into events during the merge while enters and stays wait here, which gives
    // the three groups in turn from a single walk.
    std::vector<ContactEvent> enters;
    std::vector<ContactEvent> stays;
    size_t i = 0;
    size_t j = 0;
    while (i < m_Triggers.size() || j < m_NewTriggers.size())
    {
        // Both lists are sorted, so the lower key is missing from the other list. With keys {1, 3}
        // from the last step and {1, 2} from this one, 1 is kept, 2 enters, and 3 is lost once the
        // new list has run out.
        if (j == m_NewTriggers.size() || (i < m_Triggers.size() && m_Triggers[i].key < m_NewTriggers[j].key))
        {
            const TrackedPair& lost = m_Triggers[i++];
            if (lost.entered)
                events.push_back({ContactKind::TriggerExit, lost.key, lost.a, lost.b, -1});
        }
        else if (i == m_Triggers.size() || m_NewTriggers[j].key < m_Triggers[i].key)
        {
            const TrackedPair& found = m_NewTriggers[j++];
            enters.push_back({ContactKind::TriggerEnter, found.key, found.a, found.b, -1});
        }
        else
        {
            // Kept: remember whether its enter was delivered, and take this step's view of the sides.
            m_NewTriggers[j].entered = m_Triggers[i].entered;
            const TrackedPair& kept = m_NewTriggers[j];
            stays.push_back({ContactKind::TriggerStay, kept.key, kept.a, kept.b, -1});
            ++i;
            ++j;
        }
    }
    events.insert(events.end(), enters.begin(), enters.end());
    events.insert(events.end(), stays.begin(), stays.end());
    // The next merge and the search in MarkEntered both need this sorted order. The swap comes
    // before the events are delivered because MarkEntered looks up new pairs in m_Triggers.
    m_Triggers.swap(m_NewTriggers);
    m_NewTriggers.clear();

    // Solid pairs: only the start of a touch is reported.
    std::vector<PairKey> solids;
    for (size_t k = 0; k < m_NewSolids.size();)
    {
        const SolidTouch& first = m_NewSolids[k];
        size_t end = k;
        while (end < m_NewSolids.size() && m_NewSolids[end].key == first.key)
            ++end;
        solids.push_back(first.key);
        if (!std::binary_search(m_Solids.begin(), m_Solids.end(), first.key))
        {
            CollisionData data;
            data.relativeVelocity = first.relativeVelocity;
            // The stable sort keeps a pair's touches in the order they were added, so first
            // belongs to the earliest pass that saw the pair. If pass 0 gave two contacts and pass
            // 1 two more, just the first two are reported.
            for (size_t c = k; c < end; ++c)
                if (m_NewSolids[c].pass == first.pass)
                    data.contacts.push_back(m_NewSolids[c].contact);
            events.push_back({ContactKind::CollisionEnter, first.key, first.a, first.b,
                              static_cast<int>(collisions.size())});
            collisions.push_back(std::move(data));
        }
        k = end;
    }
    m_Solids.swap(solids);
    m_NewSolids.clear();
    m_Pass = 0;
}

bool ContactTracker::Involves(const PairKey&, const Volume& volume, const EventSide& a, const EventSide& b)
{
    return a.volume == &volume || b.volume == &volume;
}

void ContactTracker::LoseVolume(const Volume& volume)
{
    auto lost = [&](const TrackedPair& p) { return Involves(p.key, volume, p.a, p.b); };
    // Exits are queued before the erase takes the pairs away. If a handler switches a volume off
    // before its enter was delivered, entered is still false and no exit is owed.
    for (const TrackedPair& p : m_Triggers)
        if (lost(p) && p.entered)
            m_OwedExits.push_back({ContactKind::TriggerExit, p.key, p.a, p.b, -1});
    m_Triggers.erase(std::remove_if(m_Triggers.begin(), m_Triggers.end(), lost), m_Triggers.end());
    // A volume can leave in the middle of a step (a handler switched it off): drop its fresh touches too.
    m_NewTriggers.erase(std::remove_if(m_NewTriggers.begin(), m_NewTriggers.end(), lost),
                        m_NewTriggers.end());
    m_NewSolids.erase(std::remove_if(m_NewSolids.begin(), m_NewSolids.end(),
                                     [&](const SolidTouch& t) { return Involves(t.key, volume, t.a, t.b); }),
                      m_NewSolids.end());
    // This list holds keys without sides, so the volume is matched by its id. With its keys gone,
    // a volume switched on again while touching raises a new CollisionEnter.
    m_Solids.erase(std::remove_if(m_Solids.begin(), m_Solids.end(),
                                  [&](const PairKey& k) {
                                      return k.a.volumeId == volume.VolumeId() ||
                                             k.b.volumeId == volume.VolumeId();
                                  }),
                   m_Solids.end());
}

void ContactTracker::TakeOwedExits(const Volume& volume, std::vector<ContactEvent>& out)
{
    auto owed = [&](const ContactEvent& e) { return Involves(e.key, volume, e.a, e.b); };
    for (const ContactEvent& e : m_OwedExits)
        if (owed(e))
            out.push_back(e);
    m_OwedExits.erase(std::remove_if(m_OwedExits.begin(), m_OwedExits.end(), owed), m_OwedExits.end());
}

void ContactTracker::Forget(const Volume& volume)
{
    // This has to run first, as it may queue exits itself. Taking them into a local list then
    // discards them along with older ones, so no queued event keeps pointing at the volume.
    LoseVolume(volume);
    std::vector<ContactEvent> dropped;
    TakeOwedExits(volume, dropped);
}

void ContactTracker::MarkEntered(const PairKey& key)
{
    // The search gives the first key not below the wanted one, so equality is checked as well; a
    // pair that LoseVolume already removed is skipped.
    auto it = std::lower_bound(m_Triggers.begin(), m_Triggers.end(), key,
                               [](const TrackedPair& p, const PairKey& k) { return p.key < k; });
    if (it != m_Triggers.end() && it->key == key)
        it->entered = true;
}
} // namespace platform::physics_detail
