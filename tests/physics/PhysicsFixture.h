// A real engine with physics, a component that writes every contact it hears into a journal, and helpers
// that build the few kinds of object the tests need.
#pragma once

#include "platform/loop/Engine.h"
#include "platform/physics/BoxVolume.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereVolume.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fusebolt_test
{
struct ContactJournal
{
    int step = 0;
    std::vector<std::string> lines;
    std::vector<platform::Collision> collisions; // copies; the pointers inside are only for comparisons
    void Add(const std::string& who, const char* what, const platform::Volume& other)
    {
        lines.push_back(std::to_string(step) + " " + who + " " + what + " " + other.Object().Name());
    }
    int Count(const std::string& suffix) const
    {
        int n = 0;
        for (const auto& l : lines)
            if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
                ++n;
        return n;
    }
};

// Writes "<step> <object> <enter|stay|exit|collide> <other object>" for every contact it receives.
class ContactLog : public platform::Component
{
public:
    static ContactJournal* s_Journal;
    std::function<void(platform::Volume&)> onEnter; // for handlers that change the scene
    std::function<void(platform::Volume&)> onStay;

    void OnTriggerEnter(platform::Volume& other) override
    {
        Write("enter", other);
        if (onEnter)
            onEnter(other);
    }
    void OnTriggerStay(platform::Volume& other) override
    {
        Write("stay", other);
        if (onStay)
            onStay(other);
    }
    void OnTriggerExit(platform::Volume& other) override { Write("exit", other); }
    void OnCollisionEnter(const platform::Collision& collision) override
    {
        Write("collide", collision.Other());
        if (s_Journal)
            s_Journal->collisions.push_back(collision);
    }

private:
    void Write(const char* what, platform::Volume& other)
    {
        if (s_Journal)
            s_Journal->Add(Object().Name(), what, other);
    }
};

class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override { ContactLog::s_Journal = &journal; }
    void TearDown() override { ContactLog::s_Journal = nullptr; }

    platform::World& World() { return engine.GetWorld(); }

    // One physics step of the standard length, driven directly.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            ++journal.step;
            physics.Step(platform::Time::kFixedStep);
        }
    }

    platform::SceneObject& Box(const std::string& name, platform::Vector3 position, platform::Vector3 size,
                               bool trigger, bool log = true)
    {
        platform::SceneObject& o = World().CreateObject(name);
        o.GetTransform().SetPosition(position);
        auto& box = o.AddComponent<platform::BoxVolume>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        if (log)
            o.AddComponent<ContactLog>();
        return o;
    }

    platform::SceneObject& Sphere(const std::string& name, platform::Vector3 position, float radius,
                                  bool trigger)
    {
        platform::SceneObject& o = World().CreateObject(name);
        o.GetTransform().SetPosition(position);
        auto& sphere = o.AddComponent<platform::SphereVolume>();
        sphere.SetRadius(radius);
        sphere.SetIsTrigger(trigger);
        o.AddComponent<ContactLog>();
        return o;
    }

    static platform::RigidBody& AddBody(platform::SceneObject& o, bool kinematic, float mass = 1.0f)
    {
        auto& body = o.AddComponent<platform::RigidBody>();
        body.SetIsKinematic(kinematic);
        body.SetMass(mass);
        return body;
    }

    // Declared in this order: physics goes before the engine it plugs into.
    platform::Engine engine;
    platform::PhysicsWorld physics{engine};
    ContactJournal journal;
};
} // namespace fusebolt_test
