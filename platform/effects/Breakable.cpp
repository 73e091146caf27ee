// Breakable: laying out the pieces, building them, and freeing them at a break.
#include "platform/effects/Breakable.h"

#include "platform/effects/EffectsSystem.h"
#include "platform/effects/Fragment.h"
#include "platform/math/Mathf.h"
#include "platform/object/World.h"
#include "platform/physics/BoxVolume.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>

namespace platform
{
namespace
{
// Distance from a world point to the unit box of a transform (a fragment's box); 0 inside it.
float DistanceToUnitBox(const Transform& t, Vector3 world)
{
    Vector3 local = t.InverseTransformPoint(world);
    Vector3 clamped{Mathf::Clamp(local.x, -0.5f, 0.5f), Mathf::Clamp(local.y, -0.5f, 0.5f),
                    Mathf::Clamp(local.z, -0.5f, 0.5f)};
    return Vector3::Distance(world, t.TransformPoint(clamped));
}

// Linear fall-off of a blast: full at the point, nothing at the radius and beyond.
float Falloff(float distance, float radius)
{
    if (!(radius > 0.0f))
        return distance <= 0.0f ? 1.0f : 0.0f;
    return Mathf::Clamp01(1.0f - distance / radius);
}
} // namespace

// ---- Preparing --------------------------------------------------------------------------------------------

bool Breakable::HasStoredBox() const
{
    return m_Size.x > 0.0f && m_Size.y > 0.0f && m_Size.z > 0.0f;
}

Vector3 Breakable::BoxSize() const
{
    if (HasStoredBox())
        return m_Size;
    if (const BoxVolume* box = Object().GetComponent<BoxVolume>())
        return box->Size();
    return Vector3::One();
}

Vector3 Breakable::BoxCenter() const
{
    if (HasStoredBox())
        return m_Center;
    if (const BoxVolume* box = Object().GetComponent<BoxVolume>())
        return box->Center();
    return m_Center;
}

void Breakable::SetFragmentGrid(int x, int y, int z)
{
    m_FragmentsX = std::max(1, x);
    m_FragmentsY = std::max(1, y);
    m_FragmentsZ = std::max(1, z);
}

FractureGrid Breakable::LayOutGrid() const
{
    // The object's id seeds the uneven cuts: each wall breaks its own way, the same in every run.
    return FractureGrid(BoxSize(), BoxCenter(), m_FragmentsX, m_FragmentsY, m_FragmentsZ, m_CutJitter,
                        Object().Id());
}

void Breakable::Initialise()
{
    if (m_Initialised)
        return;
    m_Initialised = true;
    m_Grid = LayOutGrid();
}

void Breakable::PrebuildFragments()
{
    Initialise();
    if (m_Fragments.empty())
        BuildFragments();
}

// ---- The pool ---------------------------------------------------------------------------------------------
//
// Making a piece (its object and four components) is the part of a break that can be done early: nothing
// of it reaches the frame until the piece enters the scene. Ids, the order of objects, the waking of the
// components and the bodies' entry into physics all happen when the piece is taken in, exactly where a
// piece made on the spot would have them, so the pool changes what a break costs and nothing else.

void Breakable::Start()
{
    BuildPool();
}

void Breakable::BuildPool()
{
    if (!m_Pool.empty() || !m_Fragments.empty())
        return;
    World& world = GetWorld();
    m_PoolGrid = LayOutGrid();
    const std::string& name = Object().Name();
    for (int i = 0; i < m_PoolGrid.CellCount(); ++i)
    {
        SceneObject& piece = world.CreatePooledObject(fmt::format("{} Fragment {}", name, i));
        m_Pool.emplace_back(MakePiece(piece, i));
    }
}

// The pool holds the pieces of the grid laid out when it was made; a box changed since gets new ones.
bool Breakable::PoolFits() const
{
    if (m_Pool.empty() || m_PoolGrid.CellCount() != m_Grid.CellCount())
        return false;
    for (const auto& ref : m_Pool)
        if (!ref)
            return false;
    for (int i = 0; i < m_Grid.CellCount(); ++i)
    {
        const FractureCell& a = m_Grid.Cell(i);
        const FractureCell& b = m_PoolGrid.Cell(i);
        if (!(a.center == b.center) || !(a.size == b.size))
            return false;
    }
    return true;
}

void Breakable::DropPool()
{
    for (auto& ref : m_Pool)
        if (ref)
            GetWorld().Destroy(ref->Object());
    m_Pool.clear();
}

Fragment& Breakable::MakePiece(SceneObject& piece, int cell)
{
    piece.SetActive(false);
    // The body comes before the volume so that the volume finds it when both wake.
    auto& body = piece.AddComponent<RigidBody>();
    body.SetMass(m_FragmentMass);
    body.SetIsKinematic(true);
    piece.AddComponent<BoxVolume>();
    auto& fragment = piece.AddComponent<Fragment>();
    fragment.m_Owner = Ref<Breakable>(*this);
    fragment.m_Body = Ref<RigidBody>(body);
    fragment.m_Cell = cell;
    piece.AddComponent<MeshRenderer>().SetKind(PrimitiveKind::Box);
    return fragment;
}

void Breakable::BuildFragments()
{
    World& world = GetWorld();
    if (!PoolFits())
        DropPool();
    std::vector<Ref<Fragment>> pool = std::move(m_Pool);
    m_Pool.clear();
    const std::string& name = Object().Name();
    std::shared_ptr<Material> material = PieceMaterial();
    for (int i = 0; i < m_Grid.CellCount(); ++i)
    {
        const FractureCell& cell = m_Grid.Cell(i);
        Fragment* fragment = nullptr;
        if (!pool.empty())
        {
            fragment = pool[static_cast<size_t>(i)].Get();
            world.TakeIntoScene(fragment->Object(), &GetTransform());
        }
        else
        {
            SceneObject& piece =
                world.CreateDormantObject(fmt::format("{} Fragment {}", name, i), &GetTransform());
            fragment = &MakePiece(piece, i);
        }
        SceneObject& piece = fragment->Object();
        Transform& t = piece.GetTransform();
        t.SetLocalPosition(cell.center);
        t.SetLocalScale(cell.size);
        piece.GetComponent<MeshRenderer>()->SetSharedMaterial(material);
        world.FinishBuild({&piece});
        m_Fragments.emplace_back(*fragment);
    }
}

void Breakable::Activate(bool connectivityCheck)
{
    m_ConnectivityCheck = connectivityCheck;
    // A plain breakable that has already broken has no whole left to stand in for.
    if (m_Activated || m_Broken)
        return;
    PrebuildFragments();
    m_Activated = true;
    HideOriginal();
    for (auto& ref : m_Fragments)
        if (Fragment* f = ref.Get())
        {
            f->Object().SetActive(true);
            f->Hold();
        }
}

std::shared_ptr<Material> Breakable::PieceMaterial() const
{
    for (Renderer* r : Object().GetComponentsInChildren<Renderer>(true))
    {
        if (IsPiece(r->Object()))
            continue;
        if (const Material* drawn = r->DrawnMaterial(0))
            return std::make_shared<Material>(*drawn);
    }
    return std::make_shared<Material>("Fragment", m_Color);
}

bool Breakable::IsPiece(const SceneObject& object) const
{
    const Fragment* f = object.GetComponent<Fragment>();
    return f && f->Owner() == this;
}

void Breakable::HideOriginal()
{
    for (Renderer* r : Object().GetComponentsInChildren<Renderer>(true))
        if (!IsPiece(r->Object()))
            r->SetEnabled(false);
    // The pieces take over its volumes too, so nothing touches a box that is no longer there.
    for (Volume* v : Object().GetComponentsInChildren<Volume>(true))
        if (!IsPiece(v->Object()))
            v->SetEnabled(false);
}

// ---- Breaking ---------------------------------------------------------------------------------------------

float Breakable::DistanceTo(Vector3 worldPoint) const
{
    const Transform& t = GetTransform();
    Vector3 half = BoxSize() * 0.5f;
    Vector3 local = t.InverseTransformPoint(worldPoint) - BoxCenter();
    Vector3 clamped{Mathf::Clamp(local.x, -half.x, half.x), Mathf::Clamp(local.y, -half.y, half.y),
                    Mathf::Clamp(local.z, -half.z, half.z)};
    return Vector3::Distance(worldPoint, t.TransformPoint(clamped + BoxCenter()));
}

void Breakable::Break(Vector3 point, float force, float radius)
{
    if (!IsActiveAndEnabled())
        return;
    // Pieces that will move are collected first: freeing one re-parents it, which must not disturb the walk.
    std::vector<Ref<Fragment>> pieces = m_Fragments;
    if (m_Broken && !m_Activated)
    {
        for (auto& ref : pieces)
            if (ref && ref->IsLoose())
                Push(*ref, point, force, radius);
        return;
    }
    PrebuildFragments();
    pieces = m_Fragments;
    const bool whole = !m_Activated;
    if (whole)
        HideOriginal();
    m_Broken = true;
    for (auto& ref : pieces)
    {
        if (!ref)
            continue;
        if (ref->IsLoose())
            Push(*ref, point, force, radius);
        else if (whole || DistanceToUnitBox(ref->GetTransform(), point) <= radius)
            Free(*ref, point, force, radius);
    }
    if (m_Activated && m_ConnectivityCheck)
        DropUnsupported();
}

void Breakable::Free(Fragment& fragment, Vector3 point, float force, float radius)
{
    SceneObject& piece = fragment.Object();
    // Loose pieces leave the whole: they must not follow it, nor vanish with it.
    piece.GetTransform().SetParent(nullptr, true);
    piece.SetActive(true);
    if (!fragment.IsAlive())
        return;
    fragment.Release();
    Push(fragment, point, force, radius);
    if (m_FragmentLifetime > 0.0f)
        GetWorld().Destroy(piece, m_FragmentLifetime);
}

void Breakable::Push(Fragment& fragment, Vector3 point, float force, float radius)
{
    const Transform& t = fragment.GetTransform();
    float strength = force * Falloff(DistanceToUnitBox(t, point), radius);
    if (strength == 0.0f)
        return;
    Vector3 away = (t.Position() - point).Normalized();
    if (away == Vector3::Zero())
        away = Vector3::Up();
    fragment.AddImpulse(away * strength);
}

void Breakable::DropUnsupported()
{
    const size_t count = m_Fragments.size();
    if (static_cast<int>(count) != m_Grid.CellCount())
        return;
    std::vector<bool> held(count, false);
    for (size_t i = 0; i < count; ++i)
        held[i] = m_Fragments[i] && !m_Fragments[i]->IsLoose();
    std::vector<bool> anchored = m_AnchorBottom ? m_Grid.BottomLayer() : std::vector<bool>(count, false);
    std::vector<bool> supported = m_Grid.ConnectedToAnchors(held, anchored);
    for (size_t i = 0; i < count; ++i)
        if (held[i] && !supported[i])
            if (Fragment* f = m_Fragments[i].Get())
                Free(*f, f->GetTransform().Position(), 0.0f, 0.0f);
}

// ---- Queries and lifetime ---------------------------------------------------------------------------------

std::vector<Fragment*> Breakable::Fragments() const
{
    std::vector<Fragment*> out;
    for (const auto& ref : m_Fragments)
        if (Fragment* f = ref.Get())
            out.push_back(f);
    return out;
}

int Breakable::LooseFragmentCount() const
{
    int n = 0;
    for (const auto& ref : m_Fragments)
        if (ref && ref->IsLoose())
            ++n;
    return n;
}

void Breakable::OnEnable()
{
    if (auto* system = GetWorld().FindService<EffectsSystem>())
        system->Add(*this);
}

void Breakable::OnDisable()
{
    if (auto* system = GetWorld().FindService<EffectsSystem>())
        system->Remove(*this);
}

void Breakable::OnDestroy()
{
    DropPool();
    // Pieces still part of the whole go with it; loose ones fly on as objects of their own.
    for (auto& ref : m_Fragments)
        if (ref && !ref->IsLoose())
            GetWorld().Destroy(ref->Object());
}

void Breakable::OnAfterDeserialize()
{
    // Scene data out of range falls back to a sound value, and the log says which field was wrong.
    auto report = [this](const char* field, const std::string& value, const char* used)
    { Log::Error(fmt::format("Breakable: {} is {}; using {}", field, value, used), this); };
    for (auto [count, field] :
         {std::pair{&m_FragmentsX, "fragmentsX"}, std::pair{&m_FragmentsY, "fragmentsY"},
          std::pair{&m_FragmentsZ, "fragmentsZ"}})
        if (*count < 1)
        {
            report(field, std::to_string(*count), "1");
            *count = 1;
        }
    if (!(m_FragmentMass > 0.0f))
    {
        report("fragmentMass", fmt::format("{}", m_FragmentMass), "1");
        m_FragmentMass = 1.0f;
    }
    m_CutJitter = Mathf::Clamp(m_CutJitter, 0.0f, 0.45f);
}
} // namespace platform
