// What the cameras cost a frame: the camera step with a level's worth of virtual cameras and shakes,
// the main-camera lookup the scenery does every frame, and point conversions.
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/CameraTypes.h"
#include "platform/camera/ImpulseSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/loop/Engine.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace platform;

namespace
{
struct Rig
{
    explicit Rig(int virtualCameras, int objects = 0) : cameras(engine)
    {
        RegisterCameraTypes();
        engine.AddSystem(cameras);
        World& world = engine.GetWorld();
        for (int i = 0; i < objects; ++i)
            world.CreateObject("scenery" + std::to_string(i));
        SceneObject& main = world.CreateObject("Main Camera");
        main.SetTag(Camera::kMainCameraTag);
        camera = &main.AddComponent<Camera>();
        main.AddComponent<CameraBrain>();
        target = &world.CreateObject("runner").GetTransform();
        for (int i = 0; i < virtualCameras; ++i)
        {
            auto& v = world.CreateObject("vcam" + std::to_string(i)).AddComponent<VirtualCamera>();
            v.SetPriority(i);
            v.SetFollow(target);
            v.SetLookAt(target);
            v.SetFollowOffset({-6, 4, 0});
            v.SetDamping(0.3f);
        }
        source = &world.CreateObject("door").AddComponent<ImpulseSource>();
    }

    Engine engine;
    CameraSystem cameras;
    Camera* camera = nullptr;
    Transform* target = nullptr;
    ImpulseSource* source = nullptr;
};

// One camera step: every virtual camera follows, damps and aims; the brain blends and shakes.
void BM_CameraStep(benchmark::State& state)
{
    Rig rig(static_cast<int>(state.range(0)));
    for (int i = 0; i < static_cast<int>(state.range(1)); ++i)
        rig.source->GenerateImpulse();
    float x = 0.0f;
    for (auto _ : state)
    {
        rig.target->SetPosition({x += 0.1f, 0, 0});
        rig.cameras.OnCameras();
    }
}
BENCHMARK(BM_CameraStep)->Args({2, 0})->Args({2, 4})->Args({16, 4});

// Camera::Main with the camera step installed (a registry of live cameras) and without it (a scene walk).
void BM_MainCamera(benchmark::State& state)
{
    Rig rig(2, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Camera::Main(rig.engine.GetWorld()));
}
BENCHMARK(BM_MainCamera)->Arg(500);

void BM_MainCameraByWalking(benchmark::State& state)
{
    Engine engine;
    RegisterCameraTypes();
    for (int i = 0; i < state.range(0); ++i)
        engine.GetWorld().CreateObject("scenery" + std::to_string(i));
    engine.GetWorld().CreateObject("Main Camera").AddComponent<Camera>();
    for (auto _ : state)
        benchmark::DoNotOptimize(Camera::Main(engine.GetWorld()));
}
BENCHMARK(BM_MainCameraByWalking)->Arg(500);

void BM_ScreenToViewport(benchmark::State& state)
{
    Rig rig(0);
    Vector3 p{100, 200, 0};
    for (auto _ : state)
    {
        p.x += 1.0f;
        benchmark::DoNotOptimize(rig.camera->ScreenToViewportPoint(p));
    }
}
BENCHMARK(BM_ScreenToViewport);

void BM_WorldToScreen(benchmark::State& state)
{
    Rig rig(0);
    Vector3 p{0, 1, 10};
    for (auto _ : state)
    {
        p.x += 0.001f;
        benchmark::DoNotOptimize(rig.camera->WorldToScreenPoint(p));
    }
}
BENCHMARK(BM_WorldToScreen);
} // namespace
