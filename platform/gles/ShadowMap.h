// ShadowMap: the sun's shadow. A square depth texture that the casters near the camera are drawn into as the
// light sees them, and the box it covers: fitted around the stretch of view from the camera to the shadow
// distance ahead, as a sphere so its size never changes as the camera turns, with its centre moved in whole
// texels so that shadow edges hold still while the camera moves.
//
// The texture is DEPTH_COMPONENT24 read through a comparing sampler (sampler2DShadow) with linear filtering;
// OpenGL ES 3.0 and WebGL 2 both have these. Where the GL still refuses the framebuffer, Create says why and
// the drawer lights the scene without shadows.
#pragma once

#include "platform/camera/Matrix4x4.h"
#include "platform/gles/GlesApi.h"
#include "platform/math/Vector3.h"

#include <string>

namespace platform
{
class Camera;

// Where the light's box stands this frame.
struct ShadowFrame
{
    Matrix4x4 viewProjection;   // world to the light's clip space: what the shadow pass draws with
    Matrix4x4 lookup;           // world to the map's texture coordinates and depth, each 0..1
    Vector3 right, up, forward; // the light's axes in world space; forward is the way the light falls
    Vector3 centre;             // in light space (along right, up, forward)
    float halfWidth = 0.0f;     // world units from the centre to each side of the box
    float nearDepth = 0.0f;     // along forward, from the world origin: the box's side towards the light
    float farDepth = 0.0f;
    float texel = 0.0f; // one texel of the map in world units

    // Whether a sphere (a caster's bounds) reaches into the box.
    bool Touches(Vector3 world, float radius) const;
};

class ShadowMap
{
public:
    static constexpr int kSize = 1024; // texels on a side
    static constexpr float kCasterReach =
        30; // world units towards the light beyond the view a caster may stand

    // The box for `camera`'s view out to `distance` ahead, lit from `toLight` (a unit vector).
    static ShadowFrame Fit(const Camera& camera, Vector3 toLight, float distance, int size = kSize);

    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Makes the texture and its framebuffer (the context must be current); false with the reason, leaving
    // nothing behind.
    bool Create(const GlesApi& gl, int size, std::string& error);
    void Release(const GlesApi& gl);
    bool IsReady() const { return m_Framebuffer != 0; }
    GLuint Framebuffer() const { return m_Framebuffer; }
    GLuint Texture() const { return m_Texture; }
    int Size() const { return m_Size; }

private:
    GLuint m_Texture = 0;
    GLuint m_Framebuffer = 0;
    int m_Size = 0;
};
} // namespace platform
