// A headless engine with the camera step, input reporting a screen of a chosen size and helpers to place
// cameras.
#pragma once

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/CameraTypes.h"
#include "platform/camera/ImpulseSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"

#include <gtest/gtest.h>

#include <string>

namespace fusebolt_test
{
// Supplies the camera tests with an engine that runs without a window, plus shortcuts to put a
// main camera and virtual cameras into its world. The constructor registers the camera types and
// adds the camera step to the frame, so Tick carries changes made between frames through to the
// main camera's transform. Objects made here are live at once, and their settings count from the
// next Tick.
class CameraWorld
{
public:
    explicit CameraWorld(std::uint64_t seed = 1)
        : engine(platform::EngineConfig{seed}), input(engine), cameras(engine)
    {
        platform::RegisterCameraTypes();
        // Constructing the system is not enough: the engine runs the camera step in its frames
        // only once it has been added.
        engine.AddSystem(cameras);
    }

    platform::World& World() { return engine.GetWorld(); }

    // The main camera: Camera and CameraBrain on an object tagged "MainCamera".
    platform::CameraBrain& AddMainCamera(float blendSeconds = 0.5f)
    {
        platform::SceneObject& o = World().CreateObject("Main Camera");
        o.SetTag(platform::Camera::kMainCameraTag);
        o.AddComponent<platform::Camera>();
        auto& brain = o.AddComponent<platform::CameraBrain>();
        brain.SetDefaultBlend(blendSeconds);
        return brain;
    }

    platform::VirtualCamera& AddVirtual(const std::string& name, int priority, platform::Vector3 position,
                                        platform::Quaternion rotation = platform::Quaternion::Identity())
    {
        platform::SceneObject& o = World().CreateObject(name);
        o.GetTransform().SetPositionAndRotation(position, rotation);
        auto& v = o.AddComponent<platform::VirtualCamera>();
        v.SetPriority(priority);
        return v;
    }

    void Tick(int frames = 1, float frameSeconds = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
            engine.Tick(frameSeconds);
    }

    // Must stay the first member: input and cameras are built from it, and members are constructed
    // in this order and destroyed in reverse.
    platform::Engine engine;
    platform::Input input;
    platform::CameraSystem cameras;
};

// Reads the transform, so for a brain the result includes any shake, while the brain's Output()
// does not.
inline platform::CameraPose PoseOf(const platform::Component& c)
{
    return {c.GetTransform().Position(), c.GetTransform().Rotation()};
}
} // namespace fusebolt_test
