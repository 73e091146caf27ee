// Scene events: persistent listeners from scene files and code, run-time listeners, their order, the
// argument rule, destroyed targets, and clear problems for listeners that cannot work.
#include "tests/ui/UiTestScene.h"

#include "platform/log/Log.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/BaseEventData.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/SceneEvent.h"
#include "platform/ui/UiButton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
// Checks how scene events find, order and call their listeners, whether these are added in code,
// read from scene JSON or carried over by copying an object. Test components and lambdas append a
// line to one shared call log, and the tests compare that log with the exact sequence they expect.
// The fixture registers the component types by name and empties the log before each test, because
// persistent listeners are looked up by type and method name. Listeners that cannot work are
// checked through captured log errors when added in code, and through load problems when read from
// a file.
std::vector<std::string> g_Calls;

// The target of the persistent listeners. Each method logs its object's label and the value it
// received, so one log line shows which instance ran, which method was picked and how the argument
// was converted.
class Listener : public Component
{
public:
    std::string label;

    void Ping() { g_Calls.push_back(label + ".Ping"); }
    void TakeInt(int v) { g_Calls.push_back(label + ".TakeInt(" + std::to_string(v) + ")"); }
    // std::to_string prints a float with six decimals, so an event value of 4 is logged as
    // "TakeFloat(4.000000)".
    void TakeFloat(float v) { g_Calls.push_back(label + ".TakeFloat(" + std::to_string(v) + ")"); }
    void TakeString(std::string v) { g_Calls.push_back(label + ".TakeString(" + v + ")"); }

    template <class B> static void Reflect(B& t)
    {
        // The strings given to Method are the names that AddPersistentListener and scene data look
        // up. Renaming one breaks the listeners that use it, and a name not in this list, such as
        // "Jump" or "Vanished", is reported as a missing method.
        t.Field("label", &Listener::label)
            .Method("Ping", &Listener::Ping)
            .Method("TakeInt", &Listener::TakeInt)
            .Method("TakeFloat", &Listener::TakeFloat)
            .Method("TakeString", &Listener::TakeString);
    }
};

// Events of the kinds game code declares: with a plain argument and with event data.
class Emitter : public Component
{
public:
    SceneEvent<int> onCount;
    SceneEvent<BaseEventData*> onData;

    template <class B> static void Reflect(B& t)
    {
        // These names are the keys under which scene JSON stores the listener arrays, as in
        // "onCount": [{"target": "#l/Listener", ...}].
        t.Field("onCount", &Emitter::onCount).Field("onData", &Emitter::onData);
    }
};

class SceneEventTest : public ::testing::Test
{
protected:
    // Registration has to come before any scene text is read, since components are created from
    // their "type" string. The call log is a global that outlives the fixture, so without the
    // clear one test would see the calls of the test before it.
    void SetUp() override
    {
        RegisterUiTypes();
        TypeRegistry::Global().Register<Listener>("Listener");
        TypeRegistry::Global().Register<Emitter>("Emitter");
        g_Calls.clear();
    }

    // The label doubles as the object's name and as the prefix in the call log, so
    // MakeListener("a") followed by Ping logs "a.Ping".
    Listener& MakeListener(const std::string& label)
    {
        Listener& l = engine.GetWorld().CreateObject(label).AddComponent<Listener>();
        l.label = label;
        return l;
    }

    // Parsing is expected to succeed, so problems in the result come from reading the objects and
    // not from malformed JSON. The objects are not finished here: a test that goes on to use them
    // calls FinishBuild on the roots itself.
    LoadResult Read(const std::string& text)
    {
        std::vector<std::string> problems;
        Json doc = ParseJsonText(text, "inline.json", problems);
        EXPECT_TRUE(problems.empty());
        return ReadObjects(engine.GetWorld(), doc, "inline.json", BuildAs::Scene, {});
    }

    // GoogleTest builds a new fixture for each test, so each one starts with its own engine and an
    // empty world.
    Engine engine;
};

TEST_F(SceneEventTest, PersistentListenersRunFirstInStoredOrderThenRunTimeOnesInTheOrderAdded)
{
    Listener& a = MakeListener("a");
    Listener& b = MakeListener("b");
    SceneEvent<> event;
    event.AddListener([]
                      { g_Calls.push_back("run1"); }); // added before the persistent ones, still runs after
    event.AddPersistentListener(b, "Ping");
    event.AddPersistentListener(a, "Ping");
    // The stored constant 7 supplies the argument, since this event has none of its own to pass.
    event.AddPersistentListener(b, "TakeInt", 7);
    event.AddListener([] { g_Calls.push_back("run2"); });
    event.Invoke();
    EXPECT_THAT(g_Calls, ElementsAre("b.Ping", "a.Ping", "b.TakeInt(7)", "run1", "run2"));
}

// Covers both ways to destroy a target. The object of b is gone before the first Invoke, while the
// component c is only marked and still gets its call until the Tick below ends the frame. The
// listeners stay in the event either way and are passed over when it runs.
TEST_F(SceneEventTest, AListenerWhoseTargetWasDestroyedIsSkipped)
{
    Listener& a = MakeListener("a");
    Listener& b = MakeListener("b");
    Listener& c = MakeListener("c");
    SceneEvent<> event;
    for (Listener* l : {&a, &b, &c})
        event.AddPersistentListener(*l, "Ping");
    engine.GetWorld().DestroyImmediate(b.Object());
    engine.GetWorld().Destroy(c); // still there until the end of the frame
    event.Invoke();
    EXPECT_THAT(g_Calls, ElementsAre("a.Ping", "c.Ping"));
    engine.Tick(ui_test::kFrame);
    g_Calls.clear();
    event.Invoke();
    EXPECT_THAT(g_Calls, ElementsAre("a.Ping"));
}

TEST_F(SceneEventTest, OneArgumentEventsPassPlainValuesToMethodsThatTakeThem)
{
    Listener& a = MakeListener("a");
    SceneEvent<int> count;
    count.AddPersistentListener(a, "TakeInt");
    count.AddPersistentListener(a, "TakeFloat"); // an int goes into a float parameter
    count.AddPersistentListener(a, "Ping");
    // The same method is listed twice: the first entry logs the event's value 4, this one logs its
    // own constant 99.
    count.AddPersistentListener(a, "TakeInt", 99); // a constant wins over the event's value
    int seen = 0;
    count.AddListener([&seen](int v) { seen = v; });
    count.Invoke(4);
    EXPECT_THAT(g_Calls, ElementsAre("a.TakeInt(4)", "a.TakeFloat(4.000000)", "a.Ping", "a.TakeInt(99)"));
    EXPECT_EQ(seen, 4);

    // Event data goes to run-time listeners only; scene methods take no argument.
    g_Calls.clear();
    SceneEvent<BaseEventData*> done;
    done.AddPersistentListener(a, "Ping");
    SceneObject* selected = nullptr;
    done.AddListener([&selected](BaseEventData* data) { selected = data->SelectedObject(); });
    // The event system must exist before the next line asks for the current one of this world.
    EventSystem& events = engine.GetWorld().CreateObject("events").AddComponent<EventSystem>();
    PointerEventData data(EventSystem::Current(engine.GetWorld()));
    // Selecting through the event data also changes the event system it was built with, which is
    // why both the listener's view and events.SelectedObject() are checked at the end.
    data.SetSelectedObject(&a.Object());
    done.Invoke(&data);
    EXPECT_THAT(g_Calls, ElementsAre("a.Ping"));
    EXPECT_EQ(selected, &a.Object());
    EXPECT_EQ(events.SelectedObject(), &a.Object());
}

// The first run still calls "second", although it was removed before its turn, and does not call
// "late". In the second run "first" adds another "late", which again has to wait, so just one is
// logged.
TEST_F(SceneEventTest, ListenersChangedWhileTheEventRunsCountFromItsNextRun)
{
    SceneEvent<> event;
    std::vector<std::string> calls;
    // Declared ahead and captured by reference, because the first lambda needs an id that is only
    // known once the second listener has been added. It is set before Invoke, so the lambda reads
    // the real id.
    SceneEvent<>::ListenerId second = 0;
    event.AddListener(
        [&]
        {
            calls.push_back("first");
            event.RemoveListener(second);
            event.AddListener([&] { calls.push_back("late"); });
        });
    second = event.AddListener([&] { calls.push_back("second"); });
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre("first", "second"));
    calls.clear();
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre("first", "late"));

    Listener& a = MakeListener("a");
    event.AddPersistentListener(a, "Ping");
    event.RemoveAllListeners(); // run-time ones only
    calls.clear();
    event.Invoke();
    EXPECT_TRUE(calls.empty());
    EXPECT_THAT(g_Calls, ElementsAre("a.Ping"));
}

// Neither listener throws or stops the event: the second error shows that the run went on after
// the first one. The errors come in listener order.
TEST_F(SceneEventTest, AConstantThatTheMethodCannotTakeIsLoggedNotCalled)
{
    Listener& a = MakeListener("a");
    SceneEvent<> event;
    event.AddPersistentListener(a, "TakeInt", std::string("three"));
    event.AddPersistentListener(a, "Vanished");
    // The capture has to be in place before Invoke, because the errors are logged when the event
    // runs and not when the listeners are added.
    LogCapture log;
    event.Invoke();
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ElementsAre(HasSubstr("Listener.TakeInt cannot take the argument \"three\""),
                            HasSubstr("Listener has no method \"Vanished\"")));
}

TEST_F(SceneEventTest, AButtonFromASceneFileCallsItsListenersOnAClick)
{
    std::vector<std::string> problems;
    Json doc = ParseJsonFile(std::string(FUSEBOLT_TEST_DATA_DIR) + "/listeners.json", problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    Input input(engine);
    UiSystem ui(engine);
    engine.AddSystem(input);
    engine.AddSystem(ui);
    input.SetScreen({1000, 2000});
    LoadResult loaded = ReadObjects(engine.GetWorld(), doc, "listeners.json", BuildAs::Scene, {});
    ASSERT_TRUE(loaded.Ok()) << ::testing::PrintToString(loaded.problems);
    // Reading only creates the objects. They have to be finished before the button can take part
    // in the frames ticked below.
    engine.GetWorld().FinishBuild(loaded.roots);

    SceneObject* play = engine.GetWorld().FindByName("Play");
    ASSERT_NE(play, nullptr);
    play->GetComponent<UiButton>()->OnClick().AddListener([] { g_Calls.push_back("code"); });
    // A click needs a press and a release on the same element. Each is queued and followed by its
    // own Tick, so the two are handled in separate frames.
    input.Queue({PointerEvent::Kind::Down, 0, {150, 150}});
    engine.Tick(ui_test::kFrame);
    input.Queue({PointerEvent::Kind::Up, 0, {150, 150}});
    engine.Tick(ui_test::kFrame);
    EXPECT_THAT(g_Calls, ElementsAre("menu.Ping", "menu.TakeString(play)", "hud.TakeInt(3)", "code"));
    EXPECT_EQ(EventSystem::Current(engine.GetWorld())->SelectedObject(), play);

    // Written back, the listeners read as they were stored.
    Json written = WriteObjects(loaded.roots);
    Json original;
    // Component index 2 of "play" is the button in the data file. Reordering the components there
    // breaks this lookup.
    for (const Json& o : doc["objects"])
        if (o["id"] == "play")
            original = o["components"][2]["onClick"];
    // Guards the loop below: if no UiButton were written, its comparison would never run and the
    // test would pass without checking anything.
    bool found = false;
    for (const Json& o : written["objects"])
        for (const Json& c : o["components"])
            if (c["type"] == "UiButton")
            {
                EXPECT_EQ(c["onClick"], original);
                found = true;
            }
    EXPECT_TRUE(found);
}

// Targets within the copied hierarchy are redirected to their counterparts in the copy, while
// targets elsewhere are shared with the original.
TEST_F(SceneEventTest, ACopyCallsTheCopiesOfTargetsInsideItAndKeepsTargetsOutside)
{
    Listener& outside = MakeListener("outside");
    SceneObject& root = engine.GetWorld().CreateObject("root");
    Emitter& emitter = root.AddComponent<Emitter>();
    SceneObject& child = engine.GetWorld().CreateObject("inside", &root.GetTransform());
    Listener& inside = child.AddComponent<Listener>();
    inside.label = "inside";
    emitter.onCount.AddPersistentListener(inside, "TakeInt");
    emitter.onCount.AddPersistentListener(outside, "TakeInt");
    emitter.onCount.AddListener([](int) { g_Calls.push_back("run-time"); });

    SceneObject& copy = engine.GetWorld().Instantiate(root);
    Listener* copiedInside = copy.GetTransform().GetChild(0)->Object().GetComponent<Listener>();
    ASSERT_NE(copiedInside, &inside);
    // The copied label is still "inside". Changing it lets the log tell a call on the copy from a
    // call on the original.
    copiedInside->label = "copy";
    copy.GetComponent<Emitter>()->onCount.Invoke(1);
    EXPECT_THAT(g_Calls, ElementsAre("copy.TakeInt(1)", "outside.TakeInt(1)")); // run-time ones stay behind
}

// One row of the table below: a fragment of component JSON, the path the problem must name and a
// part of its text.
struct BadListener
{
    const char* field; // the Emitter or UiButton field entry
    const char* path;
    const char* problem;
};

TEST_F(SceneEventTest, ListenersThatCannotWorkAreClearProblemsWithTheirPath)
{
    // The rows cover bad targets, missing or unsuitable methods, wrong arguments and wrong JSON
    // shapes. A button's event has no value to pass, so TakeInt needs a constant there. Emitter's
    // onData fails the same way, since event data is not handed to scene methods. The value 1e39
    // is refused because the largest 32-bit float is about 3.4e38.
    const BadListener cases[] = {
        {R"("type": "UiButton", "onClick": [{"target": "#l/Listener", "method": "Jump"}])",
         "objects[1].components[0].onClick[0]",
         "reference \"#l/Listener\": Listener has no method \"Jump\" that scene data may call"},
        {R"("type": "UiButton", "onClick": [{"target": "#ghost/Listener", "method": "Ping"}])",
         "objects[1].components[0].onClick[0]", "no object has id \"ghost\""},
        {R"("type": "UiButton", "onClick": [{"target": "#l", "method": "Ping"}])",
         "objects[1].components[0].onClick[0]", "a listener's target is a component: write \"#id/Type\""},
        {R"("type": "UiButton", "onClick": [{"target": "#l/UiButton", "method": "Ping"}])",
         "objects[1].components[0].onClick[0]", "object \"l\" has no UiButton"},
        {R"("type": "UiButton", "onClick": [{"target": "#l/Listener", "method": "TakeInt"}])",
         "objects[1].components[0].onClick[0]",
         "Listener.TakeInt takes an argument and this event has none to pass on; give the listener an "
         "\"argument\""},
        {R"("type": "UiButton", "onClick": [{"target": "#l/Listener", "method": "Ping", "argument": 1}])",
         "objects[1].components[0].onClick[0]",
         "Listener.Ping takes no argument, but the listener gives one"},
        {R"("type": "UiButton", "onClick": [{"target": "#l/Listener"}])",
         "objects[1].components[0].onClick[0]", "a listener needs a \"method\""},
        {R"("type": "UiButton", "onClick": [{"target": "#l/Listener", "method": "Ping", "methd": 1}])",
         "objects[1].components[0].onClick[0].methd", "unknown key"},
        {R"("type": "UiButton", "onClick": [{"target": "#l/Listener", "method": "TakeInt", "argument": [1]}])",
         "objects[1].components[0].onClick[0].argument",
         "expected an integer, number, boolean or string, found an array"},
        {R"("type": "UiButton", "onClick": [{"target": "#l/Listener", "method": "TakeFloat", "argument": 1e39}])",
         "objects[1].components[0].onClick[0].argument", "the number 1e+39 does not fit a 32-bit float"},
        {R"("type": "UiButton", "onClick": {"target": "#l/Listener"})", "objects[1].components[0].onClick",
         "expected an array of listeners, found an object"},
        {R"("type": "UiButton", "onClick": ["#l/Listener"])", "objects[1].components[0].onClick[0]",
         "expected a listener"},
        {R"("type": "Emitter", "onData": [{"target": "#l/Listener", "method": "TakeInt"}])",
         "objects[1].components[0].onData[0]", "Listener.TakeInt takes an argument and this event has none"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.field);
        // The fragment becomes the only component of the second object, which is why the paths
        // start with objects[1].components[0]. The first object, "l", is the valid target.
        const std::string text =
            std::string(R"({"objects": [{"id": "l", "components": [{"type": "Listener"}]},
                                                 {"id": "e", "components": [{)") +
            c.field + "}]}]}";
        LoadResult r = Read(text);
        // Exactly one problem is required, so a single mistake must not set off follow-up
        // messages. ASSERT also protects the r.problems[0] reads below.
        ASSERT_EQ(r.problems.size(), 1u) << ::testing::PrintToString(r.problems);
        EXPECT_THAT(r.problems[0], HasSubstr(std::string("inline.json: ") + c.path + ": "));
        EXPECT_THAT(r.problems[0], HasSubstr(c.problem));
        // The empty world also lets the next case load the same ids into the same engine.
        EXPECT_TRUE(engine.GetWorld().RootObjects().empty()); // a broken file leaves nothing behind
    }
}

TEST_F(SceneEventTest, AOneArgumentEventMayCallAMethodThatTakesItsArgument)
{
    LoadResult r = Read(R"({"objects": [{"id": "l", "components": [{"type": "Listener", "label": "l"}]},
        {"id": "e", "components": [{"type": "Emitter",
           "onCount": [{"target": "#l/Listener", "method": "TakeInt"}, {"target": "#l/Listener", "method": "Ping"}],
           "onData": [{"target": "#l/Listener", "method": "TakeString", "argument": "done"}]}]}]})");
    ASSERT_TRUE(r.Ok()) << ::testing::PrintToString(r.problems);
    engine.GetWorld().FinishBuild(r.roots);
    // Roots come in file order, so index 1 is the object "e".
    Emitter* emitter = r.roots[1]->GetComponent<Emitter>();
    emitter->onCount.Invoke(12);
    // Null event data does no harm here, because the listener's own constant "done" is what
    // reaches TakeString.
    emitter->onData.Invoke(nullptr);
    EXPECT_THAT(g_Calls, ElementsAre("l.TakeInt(12)", "l.Ping", "l.TakeString(done)"));
}
} // namespace
