// A headless engine with the animation step on the test content, and components that write the animation
// events they receive into one journal.
#pragma once

#include "platform/animation/AnimationController.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/loop/Engine.h"
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fusebolt_test
{
inline std::vector<std::string>& EventJournal()
{
    static std::vector<std::string> lines;
    return lines;
}

// Receives the events of the test clips and writes "<label>: <event> <argument>".
class EventLog : public platform::Component
{
public:
    std::string label = "log";

    template <class B> static void Reflect(B& t)
    {
        t.Method("Mark", &EventLog::Mark)
            .Method("Beat", &EventLog::Beat)
            .Method("Step", &EventLog::Step)
            .Method("GetTNT", &EventLog::GetTNT)
            .Method("ThrowTNT", &EventLog::ThrowTNT);
    }
    void Mark(std::string what) { Add("Mark " + what); }
    void Beat(int n) { Add("Beat " + std::to_string(n)); }
    void Step() { Add("Step"); }
    void GetTNT() { Add("GetTNT"); }
    void ThrowTNT() { Add("ThrowTNT"); }

protected:
    void Add(const std::string& s) { EventJournal().push_back(label + ": " + s); }
};

// Another type with one of the same methods.
class MarkCounter : public platform::Component
{
public:
    int marks = 0;
    template <class B> static void Reflect(B& t) { t.Method("Mark", &MarkCounter::Mark); }
    void Mark(std::string what)
    {
        EventJournal().push_back("counter: Mark " + what + " #" + std::to_string(++marks));
    }
};

// Registers no method at all.
class Bystander : public platform::Component
{
};

// Ends the throw the way the game's event receiver does: clears the bool that started it.
class ThrowEnder : public platform::Component
{
public:
    template <class B> static void Reflect(B& t) { t.Method("ThrowTNT", &ThrowEnder::ThrowTNT); }
    void ThrowTNT()
    {
        EventJournal().push_back("ender: ThrowTNT");
        GetComponent<platform::AnimationController>()->SetBool("throwDinomyte", false);
    }
};

// On "Mark", destroys something at once: its whole object, or a component beside it.
class Wrecker : public platform::Component
{
public:
    bool wholeObject = true;
    platform::Ref<platform::Component> victim;

    template <class B> static void Reflect(B& t) { t.Method("Mark", &Wrecker::Mark); }
    void Mark(std::string what)
    {
        EventJournal().push_back("wrecker: Mark " + what);
        if (wholeObject)
            GetWorld().DestroyImmediate(Object());
        else if (victim)
            GetWorld().DestroyImmediate(*victim);
    }
};

class AnimationScene
{
public:
    AnimationScene() : system(engine, std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content")
    {
        engine.AddSystem(system);
        platform::RegisterAnimationTypes();
        auto& registry = platform::TypeRegistry::Global();
        registry.Register<EventLog>("EventLog");
        registry.Register<MarkCounter>("MarkCounter");
        registry.Register<Bystander>("Bystander");
        registry.Register<ThrowEnder>("ThrowEnder");
        registry.Register<Wrecker>("Wrecker");
        EventJournal().clear();
    }
    ~AnimationScene() { EventJournal().clear(); }

    platform::World& World() { return engine.GetWorld(); }

    platform::SceneObject& Object(const std::string& name, platform::SceneObject* parent = nullptr)
    {
        return World().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    }

    platform::AnimationController& Animate(platform::SceneObject& object, const std::string& controller)
    {
        auto& c = object.AddComponent<platform::AnimationController>();
        c.SetController(controller);
        return c;
    }

    EventLog& Log(platform::SceneObject& object, const std::string& label)
    {
        auto& log = object.AddComponent<EventLog>();
        log.label = label;
        return log;
    }

    void Tick(int frames = 1, float frameSeconds = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
            engine.Tick(frameSeconds);
    }

    // The journal so far, and a fresh one from here on.
    std::vector<std::string> TakeJournal()
    {
        std::vector<std::string> lines;
        lines.swap(EventJournal());
        return lines;
    }

    platform::Engine engine;
    platform::AnimationSystem system;
};
} // namespace fusebolt_test
