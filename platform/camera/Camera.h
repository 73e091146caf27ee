// Camera: the lens that turns the world into the picture (perspective, near and far planes) and converts
// between world, viewport and screen points.
//
// Conventions: the camera looks along its transform's +z with +y up. Screen points are pixels with the
// origin at the bottom-left and z = depth in world units along the view direction; viewport points are
// the same with x and y in [0, 1] across the view. The screen size is the one the front-end reported to
// Input (ScreenSize.h).
#pragma once

#include "platform/camera/Matrix4x4.h"
#include "platform/camera/Ray.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2Int.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

#include <string>

namespace platform
{
class World;

class Camera final : public Component
{
public:
    // The tag that marks the main camera.
    static inline const std::string kMainCameraTag = "MainCamera";

    // The enabled camera on an active object tagged "MainCamera", else the first enabled camera
    // (earliest created); null when there is none. Valid for the call only.
    static Camera* Main(const World& world);

    float FieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
    float NearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float distance) { m_NearClipPlane = distance; }
    float FarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float distance) { m_FarClipPlane = distance; }
    Color BackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(Color color) { m_BackgroundColor = color; }

    // Screen size in pixels and its width / height.
    Vector2Int ScreenSize() const;
    int PixelWidth() const { return ScreenSize().x; }
    int PixelHeight() const { return ScreenSize().y; }
    float Aspect() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // Pixels to [0, 1] across the screen; z is passed through.
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // A ray from the near plane through the point, away from the camera.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    // For the drawer: world to OpenGL eye space, and eye space to clip space for the current screen.
    Matrix4x4 ViewMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("fieldOfView", &Camera::m_FieldOfView);
        t.Field("nearClipPlane", &Camera::m_NearClipPlane);
        t.Field("farClipPlane", &Camera::m_FarClipPlane);
        t.Field("backgroundColor", &Camera::m_BackgroundColor);
    }

private:
    struct Lens
    {
        float tanHalfHeight; // tan(field of view / 2)
        float tanHalfWidth;
        float nearPlane;
        float farPlane;
    };
    // The configured lens made safe: field of view within (0, 180), 0 < near < far.
    Lens SafeLens() const;

    float m_FieldOfView = 60.0f;    // degrees, vertical
    float m_NearClipPlane = 0.3f;   // world units
    float m_FarClipPlane = 1000.0f; // world units
    Color m_BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
};
} // namespace platform
