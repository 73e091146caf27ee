// ModelParts: a skinned model split by joint, for drawing each part at its bone's pose.
#include "platform/render/Model.h"

#include <algorithm>
#include <limits>
#include <map>

namespace platform
{
namespace
{
// Where a joint stands in the bind pose: the translation of its inverse bind matrix's inverse, -A^-1 b for
// the matrix [A b] (column-major). A matrix with no inverse leaves the joint at the origin.
Vector3 BindPosition(const std::array<float, 16>& m)
{
    const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (!(det != 0.0f))
        return Vector3::Zero();
    const float inv[9] = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                          (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                          (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
    const float tx = m[12], ty = m[13], tz = m[14];
    return {-(inv[0] * tx + inv[1] * ty + inv[2] * tz), -(inv[3] * tx + inv[4] * ty + inv[5] * tz),
            -(inv[6] * tx + inv[7] * ty + inv[8] * tz)};
}

// The joint (an index into the skin's joints) with the most weight on a vertex.
int HeaviestJoint(const Model& model, std::uint32_t vertex)
{
    const auto& slots = model.joints[vertex];
    const auto& weights = model.weights[vertex];
    size_t best = 0;
    for (size_t s = 1; s < 4; ++s)
        if (weights[s] > weights[best])
            best = s;
    return slots[best];
}
} // namespace

void SplitIntoParts(Model& model)
{
    model.parts.clear();
    const size_t joints = model.skin.joints.size();
    if (!model.skinned || joints == 0 || model.joints.size() != model.mesh.vertices.size() ||
        model.weights.size() != model.mesh.vertices.size())
        return;
    // Each triangle goes to the joint heaviest on its first corner; parts in the skin's joint order.
    std::vector<int> partOf(joints, -1);
    std::vector<std::map<std::uint32_t, std::uint32_t>> remap;
    const Mesh& whole = model.mesh;
    for (size_t t = 0; t + 2 < whole.indices.size(); t += 3)
    {
        const int joint = HeaviestJoint(model, whole.indices[t]);
        if (joint < 0 || static_cast<size_t>(joint) >= joints)
            continue;
        if (partOf[joint] < 0)
        {
            partOf[joint] = static_cast<int>(model.parts.size());
            ModelPart part;
            const int node = model.skin.joints[static_cast<size_t>(joint)];
            part.joint = node >= 0 && static_cast<size_t>(node) < model.nodes.size()
                             ? model.nodes[static_cast<size_t>(node)].name
                             : std::string();
            part.bindPosition = BindPosition(model.skin.inverseBinds[static_cast<size_t>(joint)]);
            part.geometry.name = model.name + "/" + part.joint;
            model.parts.push_back(std::move(part));
            remap.emplace_back();
        }
        const size_t p = static_cast<size_t>(partOf[joint]);
        ModelPart& part = model.parts[p];
        Mesh& mesh = part.geometry.mesh;
        for (size_t k = 0; k < 3; ++k)
        {
            const std::uint32_t v = whole.indices[t + k];
            auto [it, added] = remap[p].try_emplace(v, static_cast<std::uint32_t>(mesh.vertices.size()));
            if (added)
            {
                mesh.vertices.push_back(whole.vertices[v] - part.bindPosition);
                mesh.normals.push_back(whole.normals[v]);
                part.geometry.colors.push_back(v < model.colors.size() ? model.colors[v] : Color::White());
            }
            mesh.indices.push_back(it->second);
        }
    }
    for (ModelPart& part : model.parts)
    {
        Mesh& mesh = part.geometry.mesh;
        const float inf = std::numeric_limits<float>::infinity();
        Vector3 low{inf, inf, inf}, high{-inf, -inf, -inf};
        for (const Vector3& v : mesh.vertices)
        {
            low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
            high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
        }
        mesh.boundsMin = low;
        mesh.boundsMax = high;
    }
}
} // namespace platform
