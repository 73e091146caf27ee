// The stored array of pairs and the runtime map: rebuilds after reads, write-backs before writes.
#include "core/containers/SerializableDictionary.h"

#include "platform/object/SceneObject.h"
#include "platform/object/World.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tandrel::Core::Containers;

namespace
{
class NamePair : public Pair<char, std::string>
{
};

// Exposes the stored form so tests can fill and read it as the serialiser would.
class NameTable : public SerializableDictionary<char, std::string, NamePair>
{
public:
    using Slots = std::vector<std::optional<NamePair>>;
    // Replaces any earlier array, and keeps repeats because pairs are simply appended. Storing an
    // empty list leaves an array that is present but empty, which differs from no array.
    void Store(const std::vector<std::pair<char, std::string>>& pairs)
    {
        values.emplace();
        for (const auto& [k, v] : pairs)
        {
            NamePair p;
            p.SetKey(k);
            p.SetValue(v);
            values->push_back(p);
        }
    }
    const std::optional<Slots>& Stored() const { return values; }
    int ExtraSize() const { return m_ExtraSize; }
    // Copies the runtime map in its iteration order, so comparisons check order as well as
    // content.
    std::vector<std::pair<char, std::string>> Entries() const { return {begin(), end()}; }
};

// The stored array must be present, as it is dereferenced without a check; call this after
// OnBeforeSerialize. An empty slot is shown as '-' with an empty string.
std::vector<std::pair<char, std::string>> SlotsOf(const NameTable& t)
{
    std::vector<std::pair<char, std::string>> out;
    for (const auto& slot : *t.Stored())
        out.emplace_back(slot ? slot->Key() : '-', slot ? slot->Value() : "");
    return out;
}

TEST(SerializableDictionaryTest, FirstOccurrenceWinsAndRepeatsAreCounted)
{
    NameTable t;
    // Three pairs with 'A' repeated leave two entries and one extra.
    t.Store({{'A', "x"}, {'B', "y"}, {'A', "z"}});
    t.OnAfterDeserialize();
    EXPECT_FALSE(t.Stored().has_value()) << "the rebuild drops the stored array";
    EXPECT_EQ(t.ExtraSize(), 1);
    EXPECT_EQ(t.Entries(), (std::vector<std::pair<char, std::string>>{{'A', "x"}, {'B', "y"}}));
    std::string value;
    EXPECT_TRUE(t.TryGetValue('A', value));
    EXPECT_EQ(value, "x");
    // `value` still holds "x" from the hit above, so the next check proves that a miss overwrites
    // it.
    EXPECT_FALSE(t.TryGetValue('C', value));
    EXPECT_EQ(value, "") << "a miss gives the default value";

    // Two entries plus one extra give three slots, with the empty one at the end.
    t.OnBeforeSerialize();
    ASSERT_TRUE(t.Stored().has_value());
    EXPECT_EQ(SlotsOf(t), (std::vector<std::pair<char, std::string>>{{'A', "x"}, {'B', "y"}, {'-', ""}}))
        << "written back as long as it was read, the dropped slot left empty";
}

TEST(SerializableDictionaryTest, EmptyArraysAndMissingArrays)
{
    NameTable fresh;
    fresh.OnBeforeSerialize();
    ASSERT_TRUE(fresh.Stored().has_value());
    EXPECT_TRUE(fresh.Stored()->empty()) << "a write-back with no rebuild writes an empty array";

    NameTable empty;
    // Unlike `fresh`, this table goes through a rebuild, but of an array without pairs.
    empty.Store({});
    empty.OnAfterDeserialize();
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_EQ(empty.ExtraSize(), 0);
    empty.OnBeforeSerialize();
    EXPECT_TRUE(empty.Stored()->empty());

    NameTable untouched;
    untouched.Store({{'A', "x"}});
    untouched.OnAfterDeserialize();
    untouched.OnAfterDeserialize(); // no array now: nothing changes
    EXPECT_EQ(untouched.Count(), 1u);
}

TEST(SerializableDictionaryTest, WriteBacksRepeatAndRoundTripsKeepTheirLength)
{
    NameTable t;
    // 'B' occurs three times, so two entries and two extras remain, and the write-back has 2 + 2 =
    // 4 slots.
    t.Store({{'B', "y"}, {'A', "x"}, {'B', "q"}, {'B', "r"}});
    t.OnAfterDeserialize();
    t.OnBeforeSerialize();
    auto first = SlotsOf(t);
    // A second write-back with no read in between must replace the array, not append to it or add
    // the extras again.
    t.OnBeforeSerialize();
    EXPECT_EQ(SlotsOf(t), first);
    EXPECT_EQ(first.size(), 4u);
    // Read the written array back: empty slots are dropped again, so the length holds.
    t.OnAfterDeserialize();
    // 'B' comes before 'A', so entries keep the order of first occurrence rather than being sorted
    // by key.
    EXPECT_EQ(t.Entries(), (std::vector<std::pair<char, std::string>>{{'B', "y"}, {'A', "x"}}));
    EXPECT_EQ(t.ExtraSize(), 2);
}

class Thing : public platform::Component
{
};
class ThingPair : public Pair<platform::Ref<platform::SceneObject>, int>
{
};
class ThingTable : public SerializableDictionary<platform::Ref<platform::SceneObject>, int, ThingPair>
{
public:
    // Same filling as in NameTable, but with object references as keys, which can be empty.
    void Store(std::vector<std::pair<platform::Ref<platform::SceneObject>, int>> pairs)
    {
        values.emplace();
        for (auto& [k, v] : pairs)
        {
            ThingPair p;
            p.SetKey(k);
            p.SetValue(v);
            values->push_back(p);
        }
    }
    int ExtraSize() const { return m_ExtraSize; }
};

TEST(SerializableDictionaryTest, EmptyReferenceKeysAreDroppedLikeRepeats)
{
    platform::World world;
    platform::Ref<platform::SceneObject> a(world.CreateObject("a"));
    ThingTable t;
    // The first pair has an empty reference and the third repeats `a`. Both are dropped, so one
    // entry and two extras remain, and the value kept for `a` is 2.
    t.Store({{{}, 1}, {a, 2}, {a, 3}});
    t.OnAfterDeserialize();
    EXPECT_EQ(t.Count(), 1u);
    EXPECT_EQ(t.ExtraSize(), 2);
    int value = 0;
    EXPECT_TRUE(t.TryGetValue(a, value));
    EXPECT_EQ(value, 2);
}
} // namespace
