// The drawer's GLSL ES 3.00 shaders: lit instanced meshes, and textured sprites (UI, text, particles).
// Both run unchanged on WebGL 2.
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
// colour; the light is one directional light with an ambient floor.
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
out vec3 v_Normal;
out vec4 v_Color;
void main()
{
    mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);
    gl_Position = u_ViewProjection * (model * vec4(a_Position, 1.0));
    v_Normal = mat3(a_Normal0, a_Normal1, a_Normal2) * a_Normal;
    v_Color = a_Color * a_VertexColor;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in vec3 v_Normal;
in vec4 v_Color;
uniform vec3 u_ToLight;
uniform float u_Ambient;
out vec4 o_Color;
void main()
{
    vec3 n = normalize(v_Normal);
    float diffuse = max(dot(n, u_ToLight), 0.0);
    o_Color = vec4(v_Color.rgb * (u_Ambient + (1.0 - u_Ambient) * diffuse), v_Color.a);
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
