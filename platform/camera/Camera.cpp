// Camera lookups, point conversions and matrices.
#include "platform/camera/Camera.h"

#include "platform/camera/CameraSystem.h"
#include "platform/camera/ScreenSize.h"
#include "platform/math/Mathf.h"
#include "platform/object/World.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
// Depth that stands in for 0: a point in the camera's own plane has no finite image.
float SafeDepth(float depth)
{
    // Keeps the sign, so a point stays on its side of the camera: 0 becomes 1e-6 and -1e-9 becomes
    // -1e-6.
    if (std::fabs(depth) >= 1e-6f)
        return depth;
    return depth < 0.0f ? -1e-6f : 1e-6f;
}

// Without the camera step, walk the scene; same rule as CameraSystem::MainCamera.
Camera* FindMainByWalking(const World& world)
{
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    // The lower object id counts as created earlier; a null b loses to any camera.
    auto earlier = [](Camera* a, Camera* b) { return !b || a->Object().Id() < b->Object().Id(); };
    for (SceneObject* root : world.RootObjects())
        for (Camera* camera : root->GetComponentsInChildren<Camera>())
        {
            if (!camera->Enabled())
                continue;
            // Both candidates are tracked in one pass, so the result does not depend on the order
            // of the walk.
            if (earlier(camera, first))
                first = camera;
            if (camera->CompareTag(Camera::kMainCameraTag) && earlier(camera, tagged))
                tagged = camera;
        }
    return tagged ? tagged : first;
}
} // namespace

Camera* Camera::Main(const World& world)
{
    if (const CameraSystem* system = world.FindService<CameraSystem>())
        return system->MainCamera();
    return FindMainByWalking(world);
}

void Camera::OnEnable()
{
    // Without a CameraSystem nothing is registered, and Main finds the camera by walking the
    // scene.
    if (auto* system = GetWorld().FindService<CameraSystem>())
        system->Add(*this);
}

void Camera::OnDisable()
{
    if (auto* system = GetWorld().FindService<CameraSystem>())
        system->Remove(*this);
}

Vector2Int Camera::ScreenSize() const
{
    return ScreenSizeOf(GetWorld());
}

float Camera::Aspect() const
{
    Vector2Int size = ScreenSize();
    // Converted before dividing, as integers would turn 1920 / 1080 into 1.
    return static_cast<float>(size.x) / static_cast<float>(size.y);
}

Camera::Lens Camera::SafeLens() const
{
    // A NaN would pass through clamp, hence the separate test. The upper limit stays short of 180
    // degrees, where the tangent of the half angle has no finite value.
    float fov = std::isfinite(m_FieldOfView) ? std::clamp(m_FieldOfView, 0.01f, 179.0f) : 60.0f;
    Lens lens{};
    // Half the view's height at depth 1: 60 degrees gives tan 30, about 0.577, and a 16:9 screen
    // then gives a half width of about 1.026.
    lens.tanHalfHeight = std::tan(fov * Mathf::Deg2Rad * 0.5f);
    lens.tanHalfWidth = lens.tanHalfHeight * Aspect();
    // Written so that a NaN fails the comparison and takes the fallback, as it does for the far
    // plane. With near 0.3 and far 0.1, far becomes 0.6.
    lens.nearPlane = m_NearClipPlane > 1e-4f ? m_NearClipPlane : 1e-4f;
    lens.farPlane = m_FarClipPlane > lens.nearPlane ? m_FarClipPlane : lens.nearPlane * 2.0f;
    return lens;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const
{
    const Transform& t = GetTransform();
    // Undoes the camera's position first and then its rotation, leaving the point in the camera's
    // own axes with z as depth.
    Vector3 local = t.Rotation().Inverse() * (world - t.Position());
    Lens lens = SafeLens();
    float depth = SafeDepth(local.z);
    // A point on the right edge has local.x equal to depth * tanHalfWidth, giving 0.5 + 0.5 = 1.
    // The z returned is the true depth, not the adjusted one, so it is negative behind the camera.
    return {0.5f + 0.5f * local.x / (depth * lens.tanHalfWidth),
            0.5f + 0.5f * local.y / (depth * lens.tanHalfHeight), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const
{
    const Transform& t = GetTransform();
    Lens lens = SafeLens();
    // The inverse of WorldToViewportPoint: x = 0.5 lands on the view axis and x = 1 at
    // tanHalfWidth * z. At z = 0 every viewport point collapses onto the camera's position.
    Vector3 local{(2.0f * viewport.x - 1.0f) * lens.tanHalfWidth * viewport.z,
                  (2.0f * viewport.y - 1.0f) * lens.tanHalfHeight * viewport.z, viewport.z};
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const
{
    Vector2Int size = ScreenSize();
    return {screen.x / static_cast<float>(size.x), screen.y / static_cast<float>(size.y), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const
{
    Vector2Int size = ScreenSize();
    return {viewport.x * static_cast<float>(size.x), viewport.y * static_cast<float>(size.y), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const
{
    // The near plane is at least 1e-4 away, so the origin differs from the camera's position and
    // their difference gives a direction.
    Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, SafeLens().nearPlane});
    Vector3 direction = (origin - GetTransform().Position()).Normalized();
    return {origin, direction};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const
{
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Matrix4x4 Camera::ViewMatrix() const
{
    const Transform& t = GetTransform();
    return Matrix4x4::View(t.Position(), t.Rotation());
}

Matrix4x4 Camera::ProjectionMatrix() const
{
    Lens lens = SafeLens();
    // Turns the tangent back into degrees to get the limited angle, not the raw field: a setting
    // of 200 arrives here as 179.
    float fov = 2.0f * std::atan(lens.tanHalfHeight) * Mathf::Rad2Deg;
    return Matrix4x4::Perspective(fov, Aspect(), lens.nearPlane, lens.farPlane);
}
} // namespace platform
