// Scene objects: creation order, activation, references, lookups, destruction and copies.
#include "tests/object/RecordingComponent.h"

#include <gtest/gtest.h>

using namespace platform;
using fusebolt_test::Idle;
using fusebolt_test::Journal;
using fusebolt_test::Recorder;

// Drives a World through building, activation, updates, destruction and copying, and reads the
// outcome mostly from a journal. AddRecorder attaches a Recorder whose hooks append "label.Hook"
// to the journal behind s_Journal, so a test can compare a whole call order as a list of strings.
// The fixture sets that pointer before each test body and clears it afterwards. Tests call
// FinishBuild, RunStarts, RunUpdates and FlushDestroys themselves, which lets them check what has
// not happened yet between two steps.
Journal* Recorder::s_Journal = nullptr;

namespace
{
class ObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global registry outlives each fixture, so the same type is registered again under
        // the same name before every test here.
        TypeRegistry::Global().Register<Recorder>("Recorder");
        Recorder::s_Journal = &journal;
    }
    // The fixture's members are destroyed after TearDown, so a hook that runs while the world goes
    // away finds no journal and writes nothing.
    void TearDown() override { Recorder::s_Journal = nullptr; }

    Recorder& AddRecorder(SceneObject& o, const std::string& label)
    {
        // The label is set only after AddComponent returns, so a hook that runs inside that call
        // is journaled under the default "r". Tests that check labels on Awake build dormant
        // objects or templates.
        auto& r = o.AddComponent<Recorder>();
        r.label = label;
        return r;
    }

    // Declared before the world and therefore destroyed after it.
    Journal journal;
    World world;
};

TEST_F(ObjectTest, RegistryRecordsOnlyOverriddenHooks)
{
    const TypeInfo& recorder = *TypeRegistry::Global().Find<Recorder>();
    EXPECT_TRUE(recorder.Overrides(Hook::Update));
    EXPECT_TRUE(recorder.Overrides(Hook::OnDestroy));
    EXPECT_FALSE(recorder.Overrides(Hook::OnTriggerEnter));
    // Idle is not registered in SetUp, so its entry is asked for with Ensure, while Recorder can
    // be looked up with Find.
    const TypeInfo& idle = TypeRegistry::Global().Ensure<Idle>();
    EXPECT_EQ(idle.hooks, 0u);
    ASSERT_NE(recorder.FindField("label"), nullptr);
    ASSERT_NE(recorder.FindMethod("Ping"), nullptr);
}

TEST_F(ObjectTest, DormantBuildWakesEveryComponentBeforeAnyStart)
{
    SceneObject& a = world.CreateDormantObject("a");
    SceneObject& b = world.CreateDormantObject("b", &a.GetTransform());
    AddRecorder(a, "a");
    AddRecorder(b, "b");
    EXPECT_TRUE(journal.lines.empty()) << "nothing wakes while the tree is being built";
    // Only the root is passed; b is woken through its parent a. The expected order is parent
    // first, with Awake and OnEnable paired for each component.
    world.FinishBuild({&a});
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    journal.lines.clear();
    world.RunStarts();
    world.RunUpdates();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(ObjectTest, InactiveObjectIsCreatedOnFirstActivation)
{
    SceneObject& root = world.CreateDormantObject("root");
    // Must come before FinishBuild, otherwise the build would wake the recorder.
    root.SetActive(false);
    AddRecorder(root, "x");
    world.FinishBuild({&root});
    world.RunStarts();
    world.RunUpdates();
    EXPECT_TRUE(journal.lines.empty());
    root.SetActive(true);
    // Both hooks run inside SetActive itself, with no World step in between.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
    root.SetActive(false);
    root.SetActive(true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"x.Awake", "x.OnEnable", "x.OnDisable", "x.OnEnable"}))
        << "Awake runs once; OnEnable and OnDisable follow activity";
}

TEST_F(ObjectTest, ActivityFollowsParents)
{
    SceneObject& parent = world.CreateObject("parent");
    SceneObject& child = world.CreateObject("child", &parent.GetTransform());
    EXPECT_TRUE(child.ActiveInHierarchy());
    parent.SetActive(false);
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    SceneObject& other = world.CreateObject("other");
    // The child's own flag stayed true throughout, so changing the parent is enough to make it
    // active again.
    child.GetTransform().SetParent(&other.GetTransform());
    EXPECT_TRUE(child.ActiveInHierarchy()) << "re-parenting under an active object activates";
}

TEST_F(ObjectTest, DisabledComponentIsAwakenedButNotUpdated)
{
    SceneObject& o = world.CreateDormantObject("o");
    Recorder& r = AddRecorder(o, "r");
    r.SetEnabled(false);
    world.FinishBuild({&o});
    world.RunStarts();
    world.RunUpdates();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"r.Awake"}));
    // Start was held back while the component was disabled: enabling gives OnEnable, and the next
    // RunStarts gives Start. The journal is not cleared, so the list below still begins with the
    // earlier Awake.
    r.SetEnabled(true);
    world.RunStarts();
    world.RunUpdates();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(ObjectTest, RefReadsNoneOnlyAfterTheDestroyTakesEffect)
{
    SceneObject& o = world.CreateObject("o");
    Recorder& r = AddRecorder(o, "r");
    Ref<SceneObject> object(o);
    Ref<Recorder> component(r);
    world.Destroy(o);
    EXPECT_TRUE(object) << "a destroy waits for the end of the frame";
    EXPECT_TRUE(component);
    world.FlushDestroys(0.0);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_EQ(component.Get(), nullptr);
    EXPECT_EQ(journal.lines.back(), "r.OnDestroy");
}

TEST_F(ObjectTest, DelayedDestroyWaitsForGameTime)
{
    SceneObject& o = world.CreateObject("o");
    Ref<SceneObject> ref(o);
    world.SetClock(1.0);
    // Due at 1.0 + 0.5 = 1.5 on the world clock. The flush at 1.4 leaves the object alone and the
    // one at exactly 1.5 takes it, so the due time is inclusive.
    world.Destroy(o, 0.5f);
    world.FlushDestroys(1.4);
    EXPECT_TRUE(ref);
    world.FlushDestroys(1.5);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, DestroyingAParentTakesItsChildren)
{
    SceneObject& parent = world.CreateObject("parent");
    SceneObject& child = world.CreateObject("child", &parent.GetTransform());
    AddRecorder(child, "c");
    Ref<SceneObject> childRef(child);
    // Drops the lines from adding the recorder, so only those of the destruction are compared.
    journal.lines.clear();
    world.DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
    // The empty reference and the hooks are visible right after DestroyImmediate; the object count
    // is read only after a flush.
    world.FlushDestroys(0.0);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(ObjectTest, ComponentDestroyedDuringUpdateWalkIsSkippedSafely)
{
    struct Killer : Component
    {
        Ref<Component> victim;
        void Update() override
        {
            // The reference reads none once the victim is destroyed, so the second RunUpdates
            // below does not destroy it again.
            if (victim)
                GetWorld().DestroyImmediate(*victim);
        }
    };
    SceneObject& o = world.CreateObject("o");
    auto& killer = o.AddComponent<Killer>();
    // Added after the killer, so its turn in the update walk comes later and it is gone by then.
    Recorder& r = AddRecorder(o, "r");
    killer.victim = Ref<Component>(r);
    world.RunStarts();
    journal.lines.clear();
    world.RunUpdates();
    // The absence of "r.Update" is the point: the walk had r ahead of it but must not call it.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    world.FlushDestroys(0.0);
    world.RunUpdates();
}

TEST_F(ObjectTest, LookupsSearchParentsChildrenAndTags)
{
    SceneObject& root = world.CreateObject("root");
    SceneObject& mid = world.CreateObject("mid", &root.GetTransform());
    SceneObject& leaf = world.CreateObject("leaf", &mid.GetTransform());
    Recorder& onRoot = AddRecorder(root, "root");
    Recorder& onLeaf = AddRecorder(leaf, "leaf");
    leaf.SetTag("Finish");
    // The search starts at the object itself, so leaf finds its own recorder, while mid has none
    // and goes up to root.
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), &onLeaf);
    EXPECT_EQ(mid.GetComponentInParent<Recorder>(), &onRoot);
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(), &onLeaf);
    // Root's own recorder counts too: one on root, none on mid, one on leaf.
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 2u);
    EXPECT_EQ(world.FindWithTag("Finish"), &leaf);
    leaf.SetActive(false);
    EXPECT_EQ(world.FindWithTag("Finish"), nullptr) << "only active objects are found by tag";
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(), nullptr);
    // The argument true includes inactive objects in the search.
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(true), &onLeaf);
    EXPECT_EQ(root.GetTransform().Find("mid/leaf"), &leaf.GetTransform());
}

TEST_F(ObjectTest, ReparentingKeepsTheWorldPose)
{
    SceneObject& a = world.CreateObject("a");
    a.GetTransform().SetPosition({10, 0, 0});
    a.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    a.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& b = world.CreateObject("b");
    b.GetTransform().SetPosition({1, 2, 3});
    // The parent is turned and doubled in size, so the local pose has to change for the world pose
    // to stay: a lossy scale of 1 under a scale of 2 needs a local scale of 0.5.
    b.GetTransform().SetParent(&a.GetTransform());
    Vector3 p = b.GetTransform().Position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_NEAR(b.GetTransform().LossyScale().x, 1, 1e-4);
    // The parent moves by 10 along x in world space, which takes the child from 1 to 11 whatever
    // the parent's rotation and scale.
    a.GetTransform().SetPosition({20, 0, 0});
    EXPECT_NEAR(b.GetTransform().Position().x, 11, 1e-4) << "children move with their parent";
}

TEST_F(ObjectTest, InstantiateRemapsInnerReferencesAndKeepsOuterOnes)
{
    SceneObject& outside = world.CreateObject("outside");
    SceneObject& tmpl = world.CreateTemplateObject("Thing");
    SceneObject& inner = world.CreateTemplateObject("inner", &tmpl.GetTransform());
    auto& a = tmpl.AddComponent<Recorder>();
    a.label = "a";
    // One reference points inside the template and the other, on b, outside it; the copy must
    // treat them differently.
    a.buddy = Ref<SceneObject>(inner);
    auto& b = inner.AddComponent<Recorder>();
    b.label = "b";
    b.buddy = Ref<SceneObject>(outside);
    EXPECT_TRUE(journal.lines.empty()) << "templates never wake";

    SceneObject& copy = world.Instantiate(tmpl, Vector3{5, 0, 0}, Quaternion::Identity());
    // The labels "a" and "b" already appear in the Awake lines, so fields are copied before the
    // hooks run.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    auto* ca = copy.GetComponent<Recorder>();
    ASSERT_NE(ca, nullptr);
    ASSERT_TRUE(ca->buddy);
    EXPECT_NE(ca->buddy.Get(), &inner);
    // The remapped reference leads to the copy's own child, not merely to some object other than
    // the template's.
    EXPECT_EQ(ca->buddy->ParentObject(), &copy);
    auto* cb = ca->buddy->GetComponent<Recorder>();
    EXPECT_EQ(cb->buddy.Get(), &outside);
    EXPECT_FLOAT_EQ(copy.GetTransform().Position().x, 5.0f);
    EXPECT_EQ(world.FindByName("Thing(Clone)"), &copy);
}

TEST_F(ObjectTest, KeptObjectsSurviveClearScene)
{
    SceneObject& kept = world.CreateObject("kept");
    SceneObject& gone = world.CreateObject("gone");
    Ref<SceneObject> k(kept), g(gone);
    // KeepAcrossLoads marks only one of the two, so the references can tell them apart after the
    // clear.
    world.KeepAcrossLoads(kept);
    world.ClearScene();
    EXPECT_TRUE(k);
    EXPECT_FALSE(g);
}
} // namespace

namespace
{
// Used by the test below alone. Registering it elsewhere first would defeat the test, which needs
// the type to be used before it has a name.
class LateNamed : public platform::Component
{
};

TEST(TypeRegistryTest, ATypeUsedBeforeItIsRegisteredTakesItsNameWhenRegistered)
{
    platform::World world;
    world.CreateObject("o").AddComponent<LateNamed>();
    platform::TypeRegistry::Global().Register<LateNamed>("LateNamed");
    const platform::TypeInfo* info = platform::TypeRegistry::Global().Find("LateNamed");
    ASSERT_NE(info, nullptr);
    // Lookup by name and by type must give the same address: registering names the existing entry
    // and does not add a second one.
    EXPECT_EQ(info, platform::TypeRegistry::Global().Find<LateNamed>());
}
} // namespace
