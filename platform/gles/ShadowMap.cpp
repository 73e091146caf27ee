// ShadowMap: fitting the light's box to the view, and the depth texture it is drawn into.
#include "platform/gles/ShadowMap.h"

#include "platform/camera/Camera.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
// The light's axes: forward is the way it falls; right and up span the map.
void LightAxes(Vector3 toLight, Vector3& right, Vector3& up, Vector3& forward)
{
    forward = toLight * -1.0f;
    // Straight down, the world's up cannot give the map a side; +z does.
    const Vector3 reference = std::abs(forward.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    right = Vector3::Cross(reference, forward).Normalized();
    up = Vector3::Cross(forward, right);
}

// The smallest sphere around a view's slice from `near` to `far` ahead, as (distance ahead of the camera,
// radius). `spread` is tan² of the half-angle to the slice's corners.
void SliceSphere(float nearPlane, float farPlane, float spread, float& ahead, float& radius)
{
    ahead = 0.5f * (farPlane + nearPlane) * (1.0f + spread);
    if (ahead >= farPlane)
    {
        ahead = farPlane;
        radius = farPlane * std::sqrt(spread);
        return;
    }
    const float back = farPlane - ahead;
    radius = std::sqrt(back * back + farPlane * farPlane * spread);
}
} // namespace

bool ShadowFrame::Touches(Vector3 world, float radius) const
{
    const float x = Vector3::Dot(world, right) - centre.x, y = Vector3::Dot(world, up) - centre.y;
    const float depth = Vector3::Dot(world, forward);
    const float reach = halfWidth + radius;
    return std::abs(x) <= reach && std::abs(y) <= reach && depth >= nearDepth - radius &&
           depth <= farDepth + radius;
}

ShadowFrame ShadowMap::Fit(const Camera& camera, Vector3 toLight, float distance, int size)
{
    ShadowFrame frame;
    LightAxes(toLight, frame.right, frame.up, frame.forward);

    const float fov =
        std::isfinite(camera.FieldOfView()) ? std::clamp(camera.FieldOfView(), 1.0f, 170.0f) : 60.0f;
    const float tanHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    const float tanWidth = tanHeight * std::max(camera.Aspect(), 0.01f);
    const float nearPlane = std::max(camera.NearClipPlane(), 0.0f);
    const float farPlane = std::max(std::min(distance, camera.FarClipPlane()), nearPlane + 1.0f);
    float ahead = 0.0f, radius = 0.0f;
    SliceSphere(nearPlane, farPlane, tanWidth * tanWidth + tanHeight * tanHeight, ahead, radius);
    // Whole half-units: the box keeps its size through the float noise of a moving camera.
    radius = std::ceil(radius * 2.0f) * 0.5f;

    const Transform& view = camera.GetTransform();
    const Vector3 middle = view.Position() + view.Forward() * ahead;
    frame.texel = 2.0f * radius / static_cast<float>(size);
    // Moved in whole texels across the map, so every texel keeps covering the same patch of ground.
    frame.centre = {std::floor(Vector3::Dot(middle, frame.right) / frame.texel) * frame.texel,
                    std::floor(Vector3::Dot(middle, frame.up) / frame.texel) * frame.texel,
                    Vector3::Dot(middle, frame.forward)};
    frame.halfWidth = radius;
    frame.nearDepth = frame.centre.z - radius - kCasterReach;
    frame.farDepth = frame.centre.z + radius;

    // Light space to clip space: x and y across the box, depth from its near side (-1) to its far side (1).
    const float halfDepth = 0.5f * (frame.farDepth - frame.nearDepth);
    const float midDepth = 0.5f * (frame.farDepth + frame.nearDepth);
    Matrix4x4& m = frame.viewProjection;
    m = Matrix4x4::Identity();
    const Vector3 rows[3] = {frame.right / radius, frame.up / radius, frame.forward / halfDepth};
    const float offsets[3] = {-frame.centre.x / radius, -frame.centre.y / radius, -midDepth / halfDepth};
    for (int r = 0; r < 3; ++r)
    {
        m.Set(r, 0, rows[r].x);
        m.Set(r, 1, rows[r].y);
        m.Set(r, 2, rows[r].z);
        m.Set(r, 3, offsets[r]);
    }
    Matrix4x4 toTexture = Matrix4x4::Identity();
    for (int r = 0; r < 3; ++r)
    {
        toTexture.Set(r, r, 0.5f);
        toTexture.Set(r, 3, 0.5f);
    }
    frame.lookup = toTexture * m;
    return frame;
}

bool ShadowMap::Create(const GlesApi& gl, int size, std::string& error)
{
    Release(gl);
    while (gl.getError() != GL_NO_ERROR)
    {
    }
    gl.genTextures(1, &m_Texture);
    gl.bindTexture(GL_TEXTURE_2D, m_Texture);
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                  nullptr);
    // Compared as it is read: linear filtering blends four comparisons, the first step of a soft edge.
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl.bindTexture(GL_TEXTURE_2D, 0);
    if (const GLenum problem = gl.getError(); problem != GL_NO_ERROR)
    {
        error = "the GL made no " + std::to_string(size) + "-texel depth texture (GL error " +
                std::to_string(problem) + ")";
        Release(gl);
        return false;
    }

    GLint previous = 0;
    gl.getIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl.genFramebuffers(1, &m_Framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_Texture, 0);
    const GLenum status = gl.checkFramebufferStatus(GL_FRAMEBUFFER);
    gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        error = "the GL cannot draw into a depth texture (framebuffer status " + std::to_string(status) + ")";
        Release(gl);
        return false;
    }
    m_Size = size;
    return true;
}

void ShadowMap::Release(const GlesApi& gl)
{
    if (m_Framebuffer && gl.deleteFramebuffers)
        gl.deleteFramebuffers(1, &m_Framebuffer);
    if (m_Texture && gl.deleteTextures)
        gl.deleteTextures(1, &m_Texture);
    m_Framebuffer = 0;
    m_Texture = 0;
    m_Size = 0;
}
} // namespace platform
