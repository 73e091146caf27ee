// CameraSystem: the camera step and the registry of live cameras.
#include "platform/camera/CameraSystem.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/object/World.h"

#include <algorithm>

namespace platform
{
namespace
{
// Runs the camera step over lists that components join and leave through Add and Remove. Virtual
// cameras update their poses first, then finished impulses go, the shake is summed, and each brain
// receives the same winner, frame time and shake. Impulses sit in two lists: one reaches the
// brains, the other is only summed for whoever draws the picture. Both are stamped and aged in
// game time. List entries are Refs that can turn null, so they are tested before use.
template <class T> void RemoveRef(std::vector<Ref<T>>& list, const T& item)
{
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.Get() == &item; }),
        list.end());
}

template <class T> void AddRef(std::vector<Ref<T>>& list, T& item)
{
    // Removing first keeps one entry per component, so a repeated Add cannot make a brain step
    // twice in a frame.
    RemoveRef(list, item);
    list.emplace_back(&item);
}
} // namespace

CameraSystem::CameraSystem(Engine& engine) : m_Engine(engine)
{
    engine.GetWorld().SetService<CameraSystem>(this);
    AdoptLiveComponents();
}

CameraSystem::~CameraSystem()
{
    m_Engine.RemoveSystem(*this);
    // Another system may have taken over the service since; clearing it then would hide the one in
    // use.
    if (m_Engine.GetWorld().FindService<CameraSystem>() == this)
        m_Engine.GetWorld().SetService<CameraSystem>(nullptr);
}

void CameraSystem::AdoptLiveComponents()
{
    for (SceneObject* root : m_Engine.GetWorld().RootObjects())
    {
        for (Camera* c : root->GetComponentsInChildren<Camera>())
            if (c->IsActiveAndEnabled())
                Add(*c);
        // Order numbers are given in walk order here, so among equal priorities the camera walked
        // last wins, whichever was really enabled last.
        for (VirtualCamera* v : root->GetComponentsInChildren<VirtualCamera>())
            if (v->IsActiveAndEnabled())
                Add(*v);
        for (CameraBrain* b : root->GetComponentsInChildren<CameraBrain>())
            if (b->IsActiveAndEnabled())
                Add(*b);
    }
}

void CameraSystem::OnCameras()
{
    float dt = m_Engine.GetTime().DeltaTime();
    double now = m_Engine.GetTime().GameTime();

    // Copies of the lists: a component moved here must not be able to change what is being walked.
    std::vector<VirtualEntry> cameras = m_Virtual;
    // Poses are brought up to date before any brain steps, so brains place their cameras from this
    // frame's poses.
    for (const VirtualEntry& entry : cameras)
        if (VirtualCamera* camera = entry.camera.Get())
            camera->UpdateState(dt);

    DropFinishedImpulses(now);
    ShakeOffset shake = ShakeAt(now);
    // The sum is rebuilt from zero each step; adding onto last frame's value would let the shake
    // grow.
    m_PictureShake = ShakeOffset{};
    for (const Impulse& impulse : m_PictureImpulses)
        m_PictureShake += impulse.OffsetAt(now);
    VirtualCamera* winner = Winner();
    std::vector<Ref<CameraBrain>> brains = m_Brains;
    for (const Ref<CameraBrain>& brain : brains)
        if (brain)
            brain->Step(winner, dt, shake);
}

Camera* CameraSystem::MainCamera() const
{
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    // A null `b` loses to anything, so the first candidate is taken; after that the lower object
    // id wins.
    auto earlier = [](const Camera* a, const Camera* b) { return !b || a->Object().Id() < b->Object().Id(); };
    for (const Ref<Camera>& ref : m_Cameras)
    {
        Camera* camera = ref.Get();
        if (!camera)
            continue;
        if (earlier(camera, first))
            first = camera;
        // The tag is read on every call: the game may retag objects at run time.
        if (camera->CompareTag(Camera::kMainCameraTag) && earlier(camera, tagged))
            tagged = camera;
    }
    return tagged ? tagged : first;
}

VirtualCamera* CameraSystem::Winner() const
{
    const VirtualEntry* best = nullptr;
    for (const VirtualEntry& entry : m_Virtual)
    {
        const VirtualCamera* camera = entry.camera.Get();
        if (!camera)
            continue;
        // With (priority 10, order 1), (10, 4) and (5, 6), the second replaces the first on the
        // tie and the third loses on priority despite its larger order.
        if (!best || camera->Priority() > best->camera->Priority() ||
            (camera->Priority() == best->camera->Priority() && entry.enabledOrder > best->enabledOrder))
            best = &entry;
    }
    return best ? best->camera.Get() : nullptr;
}

bool CameraSystem::IsLive(const VirtualCamera& camera) const
{
    for (const Ref<CameraBrain>& brain : m_Brains)
        if (brain && brain->ActiveVirtualCamera() == &camera)
            return true;
    return false;
}

void CameraSystem::AddImpulse(Impulse impulse)
{
    impulse.startTime = m_Engine.GetTime().GameTime();
    // Finished ones go here too, so a world whose frame never reaches the camera step cannot pile them up.
    DropFinishedImpulses(impulse.startTime);
    // Spread successive impulses along the noise so two at once do not move in step. A counter keeps
    // this repeatable without drawing from the game's random source.
    ++m_ImpulsesGenerated;
    // The first impulse gets 7919 % 997 + 0.37 = 940.37, the second 883.37. As 997 is prime,
    // phases repeat only after 997 impulses.
    impulse.phase = static_cast<float>((m_ImpulsesGenerated * 7919u) % 997u) + 0.37f;
    m_Impulses.push_back(impulse);
}

void CameraSystem::AddPictureImpulse(Impulse impulse)
{
    impulse.startTime = m_Engine.GetTime().GameTime();
    DropFinishedImpulses(impulse.startTime);
    ++m_PictureImpulsesGenerated;
    // The different fraction keeps equal counts in the two lists from sharing a phase: the first
    // here gets 940.71.
    impulse.phase = static_cast<float>((m_PictureImpulsesGenerated * 7919u) % 997u) + 0.71f;
    m_PictureImpulses.push_back(impulse);
}

void CameraSystem::DropFinishedImpulses(double now)
{
    // Both lists are swept whichever kind of impulse is being added.
    auto over = [now](const Impulse& i) { return i.IsOver(now); };
    m_Impulses.erase(std::remove_if(m_Impulses.begin(), m_Impulses.end(), over), m_Impulses.end());
    m_PictureImpulses.erase(std::remove_if(m_PictureImpulses.begin(), m_PictureImpulses.end(), over),
                            m_PictureImpulses.end());
}

ShakeOffset CameraSystem::ShakeAt(double now) const
{
    ShakeOffset sum;
    for (const Impulse& impulse : m_Impulses)
        sum += impulse.OffsetAt(now);
    return sum;
}

void CameraSystem::Add(Camera& camera)
{
    AddRef(m_Cameras, camera);
}
void CameraSystem::Remove(Camera& camera)
{
    RemoveRef(m_Cameras, camera);
}
void CameraSystem::Add(CameraBrain& brain)
{
    AddRef(m_Brains, brain);
}
void CameraSystem::Remove(CameraBrain& brain)
{
    RemoveRef(m_Brains, brain);
}

void CameraSystem::Add(VirtualCamera& camera)
{
    // Adding a camera again drops its old entry and gives it a new, larger order number, so it
    // wins ties from then on.
    Remove(camera);
    m_Virtual.push_back({Ref<VirtualCamera>(&camera), m_NextEnabledOrder++});
}

void CameraSystem::Remove(VirtualCamera& camera)
{
    // Entries whose camera is gone are swept out along the way.
    m_Virtual.erase(std::remove_if(m_Virtual.begin(), m_Virtual.end(),
                                   [&](const VirtualEntry& e)
                                   { return !e.camera || e.camera.Get() == &camera; }),
                    m_Virtual.end());
}
} // namespace platform
