// The drawer's GLSL ES 3.00 shaders: lit instanced meshes, their shadow pass, and textured sprites (UI, text,
// particles).
// All run unchanged on WebGL 2.
#pragma once

namespace platform::shaders
{
// Attribute locations shared with the drawer's vertex layouts.
inline constexpr unsigned kPosition = 0;
inline constexpr unsigned kNormal = 1;
inline constexpr unsigned kModel = 2;        // four columns: 2..5, one per instance
inline constexpr unsigned kNormalMatrix = 6; // three columns: 6..8, one per instance
inline constexpr unsigned kInstanceColor = 9;
inline constexpr unsigned kVertexColor = 10; // a model's own colours; white for the primitives
inline constexpr unsigned kUv = 1;
inline constexpr unsigned kColor = 2;

// Every instance carries its model matrix, the matrix that turns its normals (rotation over scale) and its
// colour. The light: a sky-and-ground ambient, one directional light whose shadow map darkens what lies
// behind a caster from it, and fog that fades distance into the sky. The shadow pass draws with the same
// vertex shader (u_ViewProjection set to the light's), so every mesh the drawer can draw casts a shadow.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Model0;
layout(location = 3) in vec4 a_Model1;
layout(location = 4) in vec4 a_Model2;
layout(location = 5) in vec4 a_Model3;
layout(location = 6) in vec3 a_Normal0;
layout(location = 7) in vec3 a_Normal1;
layout(location = 8) in vec3 a_Normal2;
layout(location = 9) in vec4 a_Color;
layout(location = 10) in vec4 a_VertexColor;
uniform mat4 u_ViewProjection;
uniform mat4 u_ShadowMatrix;      // world to the shadow map's texture coordinates and depth
uniform float u_ShadowNormalOffset; // world units along the normal the shadow lookup starts from
out vec3 v_Normal;
out vec4 v_Color;
out vec3 v_World;
out vec3 v_ShadowCoord;
void main()
{
    mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);
    vec4 world = model * vec4(a_Position, 1.0);
    gl_Position = u_ViewProjection * world;
    v_Normal = mat3(a_Normal0, a_Normal1, a_Normal2) * a_Normal;
    v_Color = a_Color * a_VertexColor;
    v_World = world.xyz;
    // Looked up a little off the surface, so that a face does not shadow itself where it turns from the light.
    v_ShadowCoord = (u_ShadowMatrix * vec4(world.xyz + normalize(v_Normal) * u_ShadowNormalOffset, 1.0)).xyz;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_Normal;
in vec4 v_Color;
in vec3 v_World;
in vec3 v_ShadowCoord;
uniform vec3 u_ToLight;
uniform vec3 u_LightColor;   // colour times intensity
uniform vec3 u_SkyAmbient;   // sky colour times the ambient share
uniform vec3 u_GroundAmbient;
uniform float u_ShadowStrength; // 0: no shadow map to read
uniform sampler2DShadow u_ShadowMap;
uniform vec3 u_CameraPosition;
uniform vec3 u_FogColor;
uniform vec2 u_Fog;          // where fog starts, and 1 / the distance over which it closes in
out vec4 o_Color;

// The share of sunlight a point gets: one comparison that the sampler's linear filter makes of the four
// texels around it, so shadow edges are soft across a texel; one read, as a phone's GPU can afford it on
// every pixel of its screen.
float Sunlit()
{
    if (u_ShadowStrength <= 0.0 || any(lessThan(v_ShadowCoord, vec3(0.0))) ||
        any(greaterThan(v_ShadowCoord, vec3(1.0))))
        return 1.0;
    float lit = texture(u_ShadowMap, v_ShadowCoord);
    // Fades out towards the map's edge, so its end is no line across the ground.
    vec2 edge = min(v_ShadowCoord.xy, 1.0 - v_ShadowCoord.xy);
    float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
    return 1.0 - u_ShadowStrength * fade * (1.0 - lit);
}

void main()
{
    vec3 n = normalize(v_Normal);
    vec3 ambient = mix(u_GroundAmbient, u_SkyAmbient, n.y * 0.5 + 0.5);
    float diffuse = max(dot(n, u_ToLight), 0.0);
    if (diffuse > 0.0)
        diffuse *= Sunlit();
    vec3 lit = v_Color.rgb * (ambient + u_LightColor * diffuse);
    float fog = clamp((distance(v_World, u_CameraPosition) - u_Fog.x) * u_Fog.y, 0.0, 1.0);
    o_Color = vec4(mix(lit, u_FogColor, fog), v_Color.a);
}
)";

// The shadow pass writes depth only.
inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main()
{
}
)";

// The atlas holds coverage in its red channel: glyphs, a solid block for plain quads and a soft disc for
// particles. UI pictures are drawn by the same program with u_Picture set.
inline constexpr const char* kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform mat4 u_Transform;
out vec2 v_Uv;
out vec4 v_Color;
void main()
{
    gl_Position = u_Transform * vec4(a_Position, 1.0);
    v_Uv = a_Uv;
    v_Color = a_Color;
}
)";

inline constexpr const char* kSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_Atlas;
uniform float u_Picture; // 1: the texture is a picture (RGBA) tinted by the colour; 0: coverage
out vec4 o_Color;
void main()
{
    vec4 texel = texture(u_Atlas, v_Uv);
    vec4 covered = vec4(v_Color.rgb, v_Color.a * texel.r);
    o_Color = mix(covered, v_Color * texel, u_Picture);
}
)";
} // namespace platform::shaders
