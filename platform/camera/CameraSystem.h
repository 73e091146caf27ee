// CameraSystem: the camera step of the frame (after LateUpdate): virtual cameras follow what moved, each
// camera brain places its camera, and finished impulses are dropped. Also the registry that answers
// "which is the main camera" and "which virtual camera wins".
//
// It installs itself as a world service on construction; add it to the frame with engine.AddSystem, and
// destroy it before its engine.
// Cameras, virtual cameras and brains register themselves while enabled on an active object, so create
// the system before loading a scene (it also picks up those already live when it is created).
#pragma once

#include "platform/camera/Impulse.h"
#include "platform/loop/Engine.h"
#include "platform/object/Ref.h"

#include <cstdint>
#include <vector>

namespace platform
{
class Camera;
class CameraBrain;
class VirtualCamera;

class CameraSystem final : public EngineSystem
{
public:
    explicit CameraSystem(Engine& engine);
    ~CameraSystem() override;
    CameraSystem(const CameraSystem&) = delete;
    CameraSystem& operator=(const CameraSystem&) = delete;

    void OnCameras() override;

    // The enabled camera tagged "MainCamera", else the earliest created enabled camera; null if none.
    Camera* MainCamera() const;
    // The enabled virtual camera with the highest priority (ties: the one enabled last); null if none.
    VirtualCamera* Winner() const;
    bool IsLive(const VirtualCamera& camera) const;

    // Starts a shake now (its start time and phase are set here).
    void AddImpulse(Impulse impulse);
    size_t ActiveImpulseCount() const { return m_Impulses.size(); }
    // The sum of every running impulse at game time `now`.
    ShakeOffset ShakeAt(double now) const;

    // Starts a shake of the drawn picture only: no brain adds it to a camera's pose, so nothing that reads
    // the camera sees it. The drawer adds PictureShake() to the main camera's view as it draws.
    void AddPictureImpulse(Impulse impulse);
    size_t ActivePictureImpulseCount() const { return m_PictureImpulses.size(); }
    // The picture shake as of the last camera step.
    const ShakeOffset& PictureShake() const { return m_PictureShake; }

    // Called by the components as they become live and stop being live.
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);
    void Add(CameraBrain& brain);
    void Remove(CameraBrain& brain);

private:
    struct VirtualEntry
    {
        Ref<VirtualCamera> camera;
        std::uint64_t enabledOrder; // larger = enabled more recently
    };
    void AdoptLiveComponents();
    void DropFinishedImpulses(double now);

    Engine& m_Engine;
    std::vector<Ref<Camera>> m_Cameras;
    std::vector<VirtualEntry> m_Virtual;
    std::vector<Ref<CameraBrain>> m_Brains;
    std::vector<Impulse> m_Impulses;
    std::uint64_t m_NextEnabledOrder = 1;
    std::uint64_t m_ImpulsesGenerated = 0;
    // Kept apart from the camera's own impulses, with a counter of their own, so that picture shakes never
    // change the phase, and so the path, of a shake the camera's pose takes.
    std::vector<Impulse> m_PictureImpulses;
    std::uint64_t m_PictureImpulsesGenerated = 0;
    ShakeOffset m_PictureShake;
};
} // namespace platform
