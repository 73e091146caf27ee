// A trigger watcher sees each enter once, around the handlers of both sides, and nothing of stays and exits.
#include "tests/physics/PhysicsFixture.h"

#include <set>
#include <string>

using namespace platform;
using fusebolt_test::ContactLog;
using fusebolt_test::PhysicsTest;

namespace
{
// Writes its two callbacks into the same journal that receives the contact lines, so a line's
// index shows whether the watcher ran before or after the handlers. The journal is held by
// reference and must outlive the watcher.
class JournalWatcher final : public TriggerWatcher
{
public:
    explicit JournalWatcher(fusebolt_test::ContactJournal& journal) : m_Journal(journal) {}
    void BeforeEnter(Volume& a, Volume& b) override { Write("before", a, b); }
    void AfterEnter(Volume& a, Volume& b) override { Write("after", a, b); }

private:
    void Write(const char* when, Volume& a, Volume& b)
    {
        m_Journal.lines.push_back(std::to_string(m_Journal.step) + " watch " + when + " " +
                                  a.Object().Name() + "+" + b.Object().Name());
    }
    fusebolt_test::ContactJournal& m_Journal;
};

TEST_F(PhysicsTest, AWatcherSeesEachEnterAroundBothHandlersAndNothingElse)
{
    SceneObject& player = Box("player", {-3.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true);
    AddBody(player, true);
    Box("gate", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true);
    JournalWatcher watcher(journal);
    physics.SetTriggerWatcher(&watcher);
    // The boxes start three units apart, so this step has no contact and the enter falls in step
    // 2.
    Step();
    player.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Step(2); // enter, then stay
    player.GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
    Step(); // exit
    // Step 2 gives four lines (before, two enters, after), step 3 two stays and step 4 two exits:
    // 4 + 2 + 2 = 8. A watcher call on a stay or exit would raise the total.
    ASSERT_EQ(journal.lines.size(), 8u) << ::testing::PrintToString(journal.lines);
    EXPECT_EQ(journal.lines[0], "2 watch before player+gate");
    EXPECT_EQ(journal.lines[3], "2 watch after player+gate");
    // Compared as a set because the order of the two sides' handlers is left open.
    EXPECT_EQ((std::set<std::string>{journal.lines[1], journal.lines[2]}),
              (std::set<std::string>{"2 gate enter player", "2 player enter gate"}));
    EXPECT_EQ(journal.Count(" stay gate") + journal.Count(" stay player"), 2);
    EXPECT_EQ(journal.Count(" exit gate") + journal.Count(" exit player"), 2);

    // Taken off, it hears no more.
    physics.SetTriggerWatcher(nullptr);
    player.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Step();
    // The new enter adds just the two handler lines, 8 + 2 = 10; a watcher still attached would
    // make it 12.
    ASSERT_EQ(journal.lines.size(), 10u);
    EXPECT_EQ(journal.Count(" enter gate") + journal.Count(" enter player"), 4);
}
} // namespace
