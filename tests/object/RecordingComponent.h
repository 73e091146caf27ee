// A component that writes every hook it receives into a shared journal, for order tests.
#pragma once

#include "platform/object/SceneObject.h"
#include "platform/object/World.h"

#include <string>
#include <vector>

namespace fusebolt_test
{
// Turns component hooks into lines of text whose order a test can compare. The hooks that Recorder
// overrides call Log, which appends the label, a dot and the hook name to the Journal behind the
// static s_Journal. Recorders share that one journal, so its lines keep the order of calls across
// objects.
struct Journal
{
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
};

class Recorder : public platform::Component
{
public:
    static Journal* s_Journal;
    std::string label = "r";
    int counter = 0;
    platform::Ref<platform::SceneObject> buddy;

    template <class B> static void Reflect(B& t)
    {
        t.Field("label", &Recorder::label)
            .Field("counter", &Recorder::counter)
            .Field("buddy", &Recorder::buddy);
        t.Method("Ping", &Recorder::Ping);
    }

    void Ping() { Log("Ping"); }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* hook)
    {
        // With no journal set, hooks still run but leave no line. Otherwise label "a" and hook
        // "Awake" give "a.Awake".
        if (s_Journal)
            s_Journal->Add(label + "." + hook);
    }
};

// Overrides nothing: must cost nothing per frame.
class Idle : public platform::Component
{
};
} // namespace fusebolt_test
