// The glTF reader: tinygltf parses the container and the JSON; everything it hands over is checked here
// before a byte of it is used, since tinygltf keeps accessors and views as the file states them.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include "platform/render/ModelFile.h"

#include <fstream> // before tinygltf, which writes files with it but does not include it

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace platform
{
namespace
{
using Matrix = std::array<float, 16>; // column-major

// Stands in for any transform a file leaves out: a node's own until it is read, absent inverse
// bind matrices, and the placement of a skinned mesh.
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Gives a * b, which applied to a point acts as b first and a second. World depends on that order
// to put parents outside children.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    // Built in a separate matrix, so the caller may assign the result to one of the arguments, as
    // World does with m.
    Matrix r{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[static_cast<size_t>(k * 4 + row)] * b[static_cast<size_t>(column * 4 + k)];
            r[static_cast<size_t>(column * 4 + row)] = sum;
        }
    return r;
}

// glTF's axes to ours: x mirrored, the rest kept. A matrix M acting in glTF's axes acts as S M S in ours.
Matrix Mirrored(Matrix m)
{
    // Row 0 includes element 12, the x translation, so a node moved 5 along x in the file ends up
    // at -5. The y and z translations are left alone.
    for (int i = 0; i < 4; ++i)
    {
        m[static_cast<size_t>(i * 4)] = -m[static_cast<size_t>(i * 4)]; // row 0
        m[static_cast<size_t>(i)] = -m[static_cast<size_t>(i)];         // column 0
    }
    return m; // the corner element is negated twice, as it should be
}

// Treats p as a point (w = 1), so the translation in elements 12 to 14 counts. The bottom row is
// never read: the matrices are taken as affine and nothing is divided by w.
Vector3 Apply(const Matrix& m, Vector3 p)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Normals go through the cofactor matrix of the upper 3x3 (the inverse transpose times the determinant).
Vector3 ApplyToNormal(const Matrix& m, Vector3 n)
{
    // Reads by (row, column), hiding the column-major layout from the cross products below.
    auto e = [&](int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; };
    // Each cofactor column is the cross product of the other two columns. With a scale of (2, 1,
    // 1) they come to (1, 0, 0), (0, 2, 0) and (0, 0, 2), so the normal (1, 1, 0) becomes (1, 2,
    // 0) and stays perpendicular to the stretched surface. Nothing is divided by the determinant,
    // so a flattening matrix causes no division by zero, but the result is not of unit length:
    // ReadMesh normalises it.
    const Vector3 c0 = Vector3::Cross({e(0, 1), e(1, 1), e(2, 1)}, {e(0, 2), e(1, 2), e(2, 2)});
    const Vector3 c1 = Vector3::Cross({e(0, 2), e(1, 2), e(2, 2)}, {e(0, 0), e(1, 0), e(2, 0)});
    const Vector3 c2 = Vector3::Cross({e(0, 0), e(1, 0), e(2, 0)}, {e(0, 1), e(1, 1), e(2, 1)});
    return c0 * n.x + c1 * n.y + c2 * n.z;
}

// The triple product of the three axis columns. ReadMesh needs its sign alone: below zero, the
// matrix mirrors and so reverses the winding of triangles.
float Determinant3(const Matrix& m)
{
    const Vector3 x{m[0], m[1], m[2]}, y{m[4], m[5], m[6]}, z{m[8], m[9], m[10]};
    return Vector3::Dot(Vector3::Cross(x, y), z);
}

// A plain function with one signature, since the overloaded std::isfinite cannot be handed to
// std::all_of by name. It turns down infinities as well as NaN.
bool Finite(float v)
{
    return std::isfinite(v);
}

bool AllFinite(const Matrix& m)
{
    return std::all_of(m.begin(), m.end(), Finite);
}

// The sRGB curve from linear to display values: a linear 0.5 gives about 0.735. Input is held to
// 0..1 first, so brighter colours come out as 1. It is meant for red, green and blue; alpha is not
// passed through it.
float ToDisplay(float linear)
{
    const float c = std::clamp(linear, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Words for Access's message about a wrong component type; nothing is decided by them.
const char* ComponentTypeName(int type)
{
    switch (type)
    {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
        return "bytes";
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return "unsigned bytes";
    case TINYGLTF_COMPONENT_TYPE_SHORT:
        return "shorts";
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return "unsigned shorts";
    case TINYGLTF_COMPONENT_TYPE_INT:
        return "ints";
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        return "unsigned ints";
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return "floats";
    case TINYGLTF_COMPONENT_TYPE_DOUBLE:
        return "doubles";
    default:
        return "an unknown component type";
    }
}

// Bytes per component, 0 for a type the reader has no use for. Access calls it after the type has
// passed its list of allowed ones, all of which have a size here, so the stride it divides by
// cannot be 0.
size_t ComponentSize(int type)
{
    switch (type)
    {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_INT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

// Components per element. Other shapes, such as 2x2 and 3x3 matrices, give 0, which no caller of
// Access accepts, so they are refused there as the wrong type.
int ComponentCount(int type)
{
    switch (type)
    {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    case TINYGLTF_TYPE_MAT4:
        return 16;
    default:
        return 0;
    }
}

// One accessor's elements, checked to lie inside its buffer.
struct Elements
{
    // Points into a buffer of the tinygltf model and owns nothing, so it is good for as long as
    // that model lives unchanged.
    const unsigned char* data = nullptr;
    // Bytes from the start of one element to the start of the next; more than the element's size
    // when attributes are interleaved.
    size_t stride = 0;
    size_t count = 0;
    int components = 0;
    int componentType = 0;
    // Whether whole numbers stand for fractions of their type's largest value.
    bool normalized = false;

    // One component as a float. Nothing is checked here: the caller keeps element below count and
    // component below components, and Access has made sure that range lies in the buffer.
    float Get(size_t element, int component) const
    {
        // With three floats per element and a stride of 24, component 1 of element 2 is at byte 2
        // * 24 + 1 * 4 = 52.
        const unsigned char* p =
            data + element * stride + static_cast<size_t>(component) * ComponentSize(componentType);
        switch (componentType)
        {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
        {
            float v;
            // Copied rather than read through a float pointer, since the bytes need not be aligned
            // for a float.
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            // A normalised byte of 51 gives 0.2 and 255 gives exactly 1; otherwise the number
            // itself is returned, as joint slots need.
            return normalized ? p[0] / 255.0f : static_cast<float>(p[0]);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized ? v / 65535.0f : static_cast<float>(v);
        }
        // Not reached by the present callers, whose lists of allowed types for values read this
        // way hold just the three above.
        default:
            return 0.0f;
        }
    }
    // Kept apart from Get because a float cannot hold every 32-bit whole number: above 16,777,216
    // neighbouring indices would run together.
    std::uint32_t GetIndex(size_t element) const
    {
        const unsigned char* p = data + element * stride;
        switch (componentType)
        {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return p[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        // The remaining type allowed for indices is the unsigned int, so no test for it is needed.
        default:
        {
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        }
    }
};

// Turns one parsed glTF file into a Model, stopping at the first thing wrong. It is made for a
// single Read: m_Local and m_Problem belong to that run, and the model it fills must start out
// empty because everything is appended.
class Reader
{
public:
    Reader(const tinygltf::Model& gltf, const std::string& fileName, const ModelLimits& limits)
        : m_Gltf(gltf), m_FileName(fileName), m_Limits(limits)
    {
    }

    // The order matters. The skin's joints are checked against the nodes, and the geometry needs
    // both the node transforms and the number of joints. The first step that fails ends the run
    // and leaves its message in Problem.
    bool Read(Model& model) { return ReadNodes(model) && ReadSkin(model) && ReadGeometry(model); }
    const std::string& Problem() const { return m_Problem; }

private:
    // Returns false so that a check can record its message and leave in one statement.
    bool Fail(const std::string& what)
    {
        m_Problem = m_FileName + ": " + what;
        return false;
    }

    // `allowed` lists the component types the attribute may have; `counts` the element sizes.
    bool Access(int index, const std::string& what, std::initializer_list<int> allowed,
                std::initializer_list<int> counts, Elements& out)
    {
        // Used once the index is known to be good; the message for a bad index is worded
        // separately.
        const std::string name = "accessor " + std::to_string(index) + " (" + what + ")";
        if (index < 0 || static_cast<size_t>(index) >= m_Gltf.accessors.size())
            return Fail(what + " names accessor " + std::to_string(index) + ", which the file does not have");
        const tinygltf::Accessor& a = m_Gltf.accessors[static_cast<size_t>(index)];
        // A sparse accessor keeps replacements for some elements elsewhere, so its plain data
        // alone would give wrong values.
        if (a.sparse.isSparse)
            return Fail(name + " is sparse, which models do not use");
        if (std::find(allowed.begin(), allowed.end(), a.componentType) == allowed.end())
            return Fail(name + " holds " + ComponentTypeName(a.componentType) + ", the wrong component type");
        const int components = ComponentCount(a.type);
        if (std::find(counts.begin(), counts.end(), components) == counts.end())
            return Fail(name + " has " + std::to_string(components) +
                        " components per element, the wrong type");
        // Must come before the range test below, where a.count - 1 would wrap around for an empty
        // accessor.
        if (a.count == 0)
            return Fail(name + " is empty");
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m_Gltf.bufferViews.size())
            return Fail(name + " has no buffer view");
        const tinygltf::BufferView& v = m_Gltf.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_Gltf.buffers.size())
            return Fail(name + ": its buffer view names a buffer the file does not have");
        const std::vector<unsigned char>& buffer = m_Gltf.buffers[static_cast<size_t>(v.buffer)].data;
        // Compared by subtraction because offset plus length could overflow and look small. With a
        // buffer of 100 bytes, an offset of 80 leaves 20, so a length of 30 is refused.
        if (v.byteOffset > buffer.size() || v.byteLength > buffer.size() - v.byteOffset)
            return Fail(name + ": its buffer view reaches past its buffer (accessor out of range)");
        const size_t element = ComponentSize(a.componentType) * static_cast<size_t>(components);
        // A stride of 0 in the file means the elements are packed one after another.
        const size_t stride = v.byteStride ? v.byteStride : element;
        if (stride < element)
            return Fail(name + ": its elements overlap (stride " + std::to_string(stride) + ")");
        // The count is bounded by division first, so the multiplication after it cannot overflow.
        // The last element needs its own bytes but no full stride: with 44 bytes, a stride of 24
        // and elements of 12, two elements end at 36 and fit, while a third is refused since 44 /
        // 24 + 1 is 2.
        if (a.byteOffset > v.byteLength || a.count > (v.byteLength - a.byteOffset) / stride + 1 ||
            (a.count - 1) * stride + element > v.byteLength - a.byteOffset)
            return Fail(name + " reaches past its buffer view (accessor out of range)");
        // Filled in after all the checks have passed; a refused accessor leaves out as it was.
        out.data = buffer.data() + v.byteOffset + a.byteOffset;
        out.stride = stride;
        out.count = a.count;
        out.components = components;
        out.componentType = a.componentType;
        out.normalized = a.normalized;
        return true;
    }

    // Copies the nodes, works out each one's own matrix and links parents to children. Afterwards
    // the nodes form proper trees, which World counts on to come to an end.
    bool ReadNodes(Model& model)
    {
        const auto& nodes = m_Gltf.nodes;
        if (nodes.size() > m_Limits.maxNodes)
            return Fail("too many nodes (" + std::to_string(nodes.size()) + ", at most " +
                        std::to_string(m_Limits.maxNodes) + ")");
        // Sized in full beforehand, since a node may name a child that comes later in the list and
        // its parent is written at once.
        model.nodes.resize(nodes.size());
        m_Local.assign(nodes.size(), kIdentity);
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            const tinygltf::Node& n = nodes[i];
            ModelNode& out = model.nodes[i];
            out.name = n.name;
            const std::string where = "node " + std::to_string(i);
            // Checked here so that ReadGeometry can use the index directly. A negative one means
            // the node places nothing.
            if (n.mesh >= 0 && static_cast<size_t>(n.mesh) >= m_Gltf.meshes.size())
                return Fail(where + " places mesh " + std::to_string(n.mesh) +
                            ", which the file does not have");
            out.mesh = n.mesh;
            Matrix local = kIdentity;
            // glTF matrices are column-major like ours, so the elements are copied in order. For
            // such a node only m_Local carries the transform; the position, rotation and scale of
            // its ModelNode keep their defaults.
            if (n.matrix.size() == 16)
            {
                for (size_t k = 0; k < 16; ++k)
                    local[k] = static_cast<float>(n.matrix[k]);
            }
            else
            {
                Vector3 t, s = Vector3::One();
                Quaternion r;
                if (n.translation.size() == 3)
                    t = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                         static_cast<float>(n.translation[2])};
                if (n.rotation.size() == 4)
                    r = {static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                         static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])};
                if (n.scale.size() == 3)
                    s = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                         static_cast<float>(n.scale[2])};
                // Composed in glTF's axes; both this and a matrix from the file are mirrored in
                // one place below.
                local = Trs(t, r, s);
                // In our axes: x mirrored.
                out.position = {-t.x, t.y, t.z};
                // Mirroring x keeps turns around x and reverses those around y and z: a quarter
                // turn around y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
                out.rotation = {r.x, -r.y, -r.z, r.w};
                // A scale along the axes is the same on either side of the mirror, so no sign
                // changes.
                out.scale = s;
            }
            // Tested on the finished matrix, which covers both ways of stating a transform.
            if (!AllFinite(local))
                return Fail(where + " has a transform that is not a number");
            m_Local[i] = Mirrored(local);
            for (int child : n.children)
            {
                if (child < 0 || static_cast<size_t>(child) >= nodes.size())
                    return Fail(where + " has child " + std::to_string(child) +
                                ", which the file does not have");
                ModelNode& c = model.nodes[static_cast<size_t>(child)];
                // Also catches a node listed twice among the same parent's children, and one that
                // names itself.
                if (c.parent != -1 || static_cast<size_t>(child) == i)
                    return Fail("node " + std::to_string(child) +
                                " has more than one parent (a cycle in the nodes)");
                c.parent = static_cast<int>(i);
                out.children.push_back(child);
            }
        }
        // With one parent each, a node that never reaches a root sits on a cycle.
        for (size_t i = 0; i < model.nodes.size(); ++i)
        {
            int at = static_cast<int>(i);
            size_t steps = 0;
            // The path to a root passes through each node at most once, so a walk still going
            // after more steps than there are nodes is on a cycle. Two nodes that are each other's
            // child would go 0, 1, 0, 1 and stop there with at still set.
            while (at != -1 && steps <= model.nodes.size())
            {
                at = model.nodes[static_cast<size_t>(at)].parent;
                ++steps;
            }
            if (at != -1)
                return Fail("node " + std::to_string(i) + " is its own ancestor (a cycle in the nodes)");
        }
        return true;
    }

    // Translation times rotation times scale, so a point is scaled first and moved last. The
    // rotation part holds for a unit quaternion. The elements are listed column by column: for a
    // quarter turn around z (z = w = 0.707) the first column comes to (0, 1, 0), so x turns to y.
    static Matrix Trs(Vector3 t, Quaternion q, Vector3 s)
    {
        const float x = q.x, y = q.y, z = q.z, w = q.w;
        Matrix m = {1 - 2 * (y * y + z * z),
                    2 * (x * y + z * w),
                    2 * (x * z - y * w),
                    0,
                    2 * (x * y - z * w),
                    1 - 2 * (x * x + z * z),
                    2 * (y * z + x * w),
                    0,
                    2 * (x * z + y * w),
                    2 * (y * z - x * w),
                    1 - 2 * (x * x + y * y),
                    0,
                    t.x,
                    t.y,
                    t.z,
                    1};
        for (int row = 0; row < 3; ++row)
        {
            // Each column is the image of one axis, so multiplying whole columns puts the scale
            // before the rotation.
            m[static_cast<size_t>(row)] *= s.x;
            m[static_cast<size_t>(4 + row)] *= s.y;
            m[static_cast<size_t>(8 + row)] *= s.z;
        }
        return m;
    }

    // The node's transform in the model's space, found by climbing to the root and multiplying
    // each parent on the left. A node 1 up from a parent scaled by 2 ends at height 2. The
    // matrices in m_Local are already mirrored, and the mirrors between them cancel, so the
    // product is in our axes too.
    Matrix World(const Model& model, int node) const
    {
        Matrix m = m_Local[static_cast<size_t>(node)];
        for (int at = model.nodes[static_cast<size_t>(node)].parent; at != -1;
             at = model.nodes[static_cast<size_t>(at)].parent)
            m = Multiply(m_Local[static_cast<size_t>(at)], m);
        return m;
    }

    bool ReadSkin(Model& model)
    {
        // No skin is no error. A node that still claims one is refused by ReadGeometry.
        if (m_Gltf.skins.empty())
            return true;
        // Model has room for one skin, and the joint slots of all vertices index that skin's list.
        if (m_Gltf.skins.size() > 1)
            return Fail("has " + std::to_string(m_Gltf.skins.size()) + " skins; a model has one at most");
        const tinygltf::Skin& skin = m_Gltf.skins[0];
        if (skin.joints.empty() || skin.joints.size() > 256)
            return Fail("skin 0 has " + std::to_string(skin.joints.size()) + " joints (1 to 256 are read)");
        for (int joint : skin.joints)
        {
            if (joint < 0 || static_cast<size_t>(joint) >= model.nodes.size())
                return Fail("skin 0 names joint node " + std::to_string(joint) +
                            ", which the file does not have");
            // The file's order is kept because the vertices' joint slots are positions in this
            // list, not node indices.
            model.skin.joints.push_back(joint);
        }
        // glTF lets a skin leave these out, which means identity for each joint.
        if (skin.inverseBindMatrices < 0)
            model.skin.inverseBinds.assign(skin.joints.size(), kIdentity);
        else
        {
            Elements e;
            if (!Access(skin.inverseBindMatrices, "inverse bind matrices of skin 0",
                        {TINYGLTF_COMPONENT_TYPE_FLOAT}, {16}, e))
                return false;
            // More matrices than joints are let through and the surplus is ignored; fewer would
            // leave joints without one.
            if (e.count < skin.joints.size())
                return Fail("skin 0 has " + std::to_string(e.count) + " inverse bind matrices for " +
                            std::to_string(skin.joints.size()) + " joints");
            for (size_t j = 0; j < skin.joints.size(); ++j)
            {
                Matrix m;
                for (int k = 0; k < 16; ++k)
                    m[static_cast<size_t>(k)] = e.Get(j, k);
                if (!AllFinite(m))
                    return Fail("inverse bind matrix " + std::to_string(j) + " of skin 0 is not a number");
                // Mirrored like the node transforms, so that it acts on vertices already in our
                // axes. It stays in step with the joint list, one matrix per joint.
                model.skin.inverseBinds.push_back(Mirrored(m));
            }
        }
        return true;
    }

    // Goes through the nodes rather than the meshes, so a mesh placed by two nodes is added twice
    // and one that no node places is left out. The bounds are worked out at the end over all that
    // was gathered.
    bool ReadGeometry(Model& model)
    {
        bool anyMesh = false;
        for (size_t i = 0; i < m_Gltf.nodes.size(); ++i)
        {
            const tinygltf::Node& n = m_Gltf.nodes[i];
            if (n.mesh < 0)
                continue;
            if (n.skin >= 0 && static_cast<size_t>(n.skin) >= m_Gltf.skins.size())
                return Fail("node " + std::to_string(i) + " uses skin " + std::to_string(n.skin) +
                            ", which the file does not have");
            const bool skinned = n.skin >= 0;
            // The first mesh placed decides for the model. Mixing the two would leave some
            // vertices without joints and weights, and those lists must match the vertices one for
            // one.
            if (anyMesh && skinned != model.skinned)
                return Fail("node " + std::to_string(i) +
                            " mixes skinned and unskinned meshes; a model is one or the other");
            anyMesh = true;
            // Set before ReadMesh, which looks at it to decide whether to read joints and weights.
            model.skinned = skinned;
            // A skinned mesh is drawn in its bind pose, where its node's own transform does not apply.
            const Matrix placement = skinned ? kIdentity : World(model, static_cast<int>(i));
            if (!ReadMesh(model, static_cast<size_t>(n.mesh), placement))
                return false;
        }
        // Has to come before the bounds, which start from the first vertex.
        if (model.mesh.vertices.empty())
            return Fail("has no triangles");
        // Starting from a vertex instead of zero keeps the origin out of the box: a model between
        // x = 5 and x = 7 gets a minimum of 5, not 0.
        Vector3 lo = model.mesh.vertices[0], hi = lo;
        for (const Vector3& p : model.mesh.vertices)
        {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        model.mesh.boundsMin = lo;
        model.mesh.boundsMax = hi;
        return true;
    }

    // Appends each primitive of one mesh to the model. A failure can leave a primitive half added;
    // ReadModel then empties the whole model.
    bool ReadMesh(Model& model, size_t meshIndex, const Matrix& placement)
    {
        const tinygltf::Mesh& mesh = m_Gltf.meshes[meshIndex];
        // The mirror into our axes turns the faces over; a mirroring placement turns them back.
        const bool turnOver = !(Determinant3(placement) < 0.0f);
        for (size_t p = 0; p < mesh.primitives.size(); ++p)
        {
            const tinygltf::Primitive& prim = mesh.primitives[p];
            const std::string where = "mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(p);
            // A mode of -1 means the file named none, for which glTF's default is triangles.
            if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
                return Fail(where + " draws mode " + std::to_string(prim.mode) + "; models are triangles");
            auto attribute = [&](const char* name) -> int
            {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            const int positionIndex = attribute("POSITION"), normalIndex = attribute("NORMAL");
            if (positionIndex < 0)
                return Fail(where + " has no POSITION");
            if (normalIndex < 0)
                return Fail(where + " has no NORMAL (the models are flat-shaded with their normals)");
            Elements positions, normals;
            if (!Access(positionIndex, "POSITION of " + where, {TINYGLTF_COMPONENT_TYPE_FLOAT}, {3},
                        positions) ||
                !Access(normalIndex, "NORMAL of " + where, {TINYGLTF_COMPONENT_TYPE_FLOAT}, {3}, normals))
                return false;
            const size_t count = positions.count;
            // Access checks each accessor by itself; the loop below reads them side by side by one
            // vertex number, so their counts must agree.
            if (normals.count != count)
                return Fail(where + " has " + std::to_string(normals.count) + " normals for " +
                            std::to_string(count) + " positions");
            // Where this primitive's vertices begin in the shared mesh. The file's indices count
            // from 0 within each primitive, so with a base of 24 its index 3 becomes 27.
            const size_t base = model.mesh.vertices.size();
            // The subtraction cannot wrap, since every earlier primitive passed this same test and
            // base is within the limit.
            if (count > m_Limits.maxVertices - base)
                return Fail("too many vertices (more than " + std::to_string(m_Limits.maxVertices) + ") at " +
                            where);

            Elements colors;
            const int colorIndex = attribute("COLOR_0");
            if (colorIndex >= 0 &&
                !Access(colorIndex, "COLOR_0 of " + where,
                        {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                         TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                        {3, 4}, colors))
                return false;
            // Without the flag Get would return values up to 255 or 65535, and ToDisplay would
            // clamp every channel from 1 up to full brightness.
            if (colorIndex >= 0 && colors.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT &&
                !colors.normalized)
                return Fail("COLOR_0 of " + where + " holds whole numbers where it needs normalised ones");
            if (colorIndex >= 0 && colors.count != count)
                return Fail(where + " has " + std::to_string(colors.count) + " colours for " +
                            std::to_string(count) + " positions");
            // White leaves a vertex colour unchanged when multiplied, so it serves for a primitive
            // without a material.
            Color base_color = Color::White();
            if (prim.material >= 0)
            {
                if (static_cast<size_t>(prim.material) >= m_Gltf.materials.size())
                    return Fail(where + " uses material " + std::to_string(prim.material) +
                                ", which the file does not have");
                const std::vector<double>& f =
                    m_Gltf.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
                // Alpha is a share of coverage, not a light value, so it is clamped but not put
                // through the display curve.
                if (f.size() == 4)
                    base_color = {ToDisplay(static_cast<float>(f[0])), ToDisplay(static_cast<float>(f[1])),
                                  ToDisplay(static_cast<float>(f[2])),
                                  std::clamp(static_cast<float>(f[3]), 0.0f, 1.0f)};
                if (!Finite(base_color.r) || !Finite(base_color.g) || !Finite(base_color.b) ||
                    !Finite(base_color.a))
                    return Fail(where + ": the base colour of its material is not a number");
            }

            Elements joints, weights;
            if (model.skinned)
            {
                const int jointIndex = attribute("JOINTS_0"), weightIndex = attribute("WEIGHTS_0");
                // Both are needed: slots without weights, or weights without slots, say nothing
                // about which joint moves a vertex.
                if (jointIndex < 0 || weightIndex < 0)
                    return Fail(where + " is skinned but has no JOINTS_0 and WEIGHTS_0");
                if (!Access(jointIndex, "JOINTS_0 of " + where,
                            {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                            {4}, joints) ||
                    !Access(weightIndex, "WEIGHTS_0 of " + where,
                            {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                            {4}, weights))
                    return false;
                if (weights.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !weights.normalized)
                    return Fail("WEIGHTS_0 of " + where +
                                " holds whole numbers where it needs normalised ones");
                if (joints.count != count || weights.count != count)
                    return Fail(where + " has joints or weights for other than its " + std::to_string(count) +
                                " vertices");
            }

            // Each turn adds exactly one entry to vertices, normals and colours, and to joints and
            // weights when skinned, so one index fits all of those lists.
            for (size_t v = 0; v < count; ++v)
            {
                // x is negated before the placement is applied, because the placement is already
                // in our axes.
                const Vector3 position{-positions.Get(v, 0), positions.Get(v, 1), positions.Get(v, 2)};
                if (!Finite(position.x) || !Finite(position.y) || !Finite(position.z))
                    return Fail("position " + std::to_string(v) + " of " + where + " is not a number");
                const Vector3 n{-normals.Get(v, 0), normals.Get(v, 1), normals.Get(v, 2)};
                if (!Finite(n.x) || !Finite(n.y) || !Finite(n.z))
                    return Fail("normal " + std::to_string(v) + " of " + where + " is not a number");
                const Vector3 placed = Apply(placement, position);
                // Tested again because finite numbers can still overflow when multiplied.
                if (!Finite(placed.x) || !Finite(placed.y) || !Finite(placed.z))
                    return Fail("position " + std::to_string(v) + " of " + where +
                                " is out of range once placed");
                model.mesh.vertices.push_back(placed);
                const Vector3 turned = ApplyToNormal(placement, n);
                const float length = turned.Magnitude();
                // A normal of no usable length points up instead, which avoids a division by zero
                // and keeps every stored normal at unit length.
                model.mesh.normals.push_back(length > 1e-12f && Finite(length) ? turned * (1.0f / length)
                                                                               : Vector3::Up());
                Color c = base_color;
                if (colorIndex >= 0)
                {
                    // Both factors are in display values when multiplied: a linear 0.5 in the
                    // material and in the vertex gives about 0.735 * 0.735 = 0.54.
                    c.r *= ToDisplay(colors.Get(v, 0));
                    c.g *= ToDisplay(colors.Get(v, 1));
                    c.b *= ToDisplay(colors.Get(v, 2));
                    // Colours may come with three components; reading a fourth would then run into
                    // the next element's bytes, so the material's alpha stands alone.
                    if (colors.components == 4)
                        c.a *= std::clamp(colors.Get(v, 3), 0.0f, 1.0f);
                    if (!Finite(c.r) || !Finite(c.g) || !Finite(c.b) || !Finite(c.a))
                        return Fail("colour " + std::to_string(v) + " of " + where + " is not a number");
                }
                model.colors.push_back(c);
                if (model.skinned)
                {
                    std::array<std::uint16_t, 4> j{};
                    std::array<float, 4> w{};
                    float sum = 0.0f;
                    for (int k = 0; k < 4; ++k)
                    {
                        // Slots are at most 65535, which a float holds exactly, so going through
                        // Get loses nothing.
                        const float joint = joints.Get(v, k);
                        w[static_cast<size_t>(k)] = weights.Get(v, k);
                        if (!Finite(w[static_cast<size_t>(k)]) || w[static_cast<size_t>(k)] < 0.0f)
                            return Fail("weight " + std::to_string(v) + " of " + where + " is not a weight");
                        // A slot with no weight may hold any number in the file, so it is not held
                        // to the joint count.
                        if (w[static_cast<size_t>(k)] > 0.0f &&
                            !(joint < static_cast<float>(model.skin.joints.size())))
                            return Fail("joint " + std::to_string(v) + " of " + where +
                                        " is past the skin's joints");
                        // Unused slots are stored as 0, which is always a joint since a skin has
                        // at least one. Every stored slot can therefore index skin.joints without
                        // a further test.
                        j[static_cast<size_t>(k)] =
                            w[static_cast<size_t>(k)] > 0.0f ? static_cast<std::uint16_t>(joint) : 0;
                        sum += w[static_cast<size_t>(k)];
                    }
                    // Guards the division below.
                    if (!(sum > 0.0f) || !Finite(sum))
                        return Fail("the weights of vertex " + std::to_string(v) + " of " + where +
                                    " add up to nothing");
                    // Brings the weights to a sum of one: 0.5 and 0.25 become about 0.667 and
                    // 0.333.
                    for (float& x : w)
                        x /= sum;
                    model.joints.push_back(j);
                    model.weights.push_back(w);
                }
            }

            std::vector<std::uint32_t>& indices = model.mesh.indices;
            // Marks where this primitive's indices begin, for the triangle limit and for turning
            // over just its own triangles.
            const size_t first = indices.size();
            // A primitive without indices uses its vertices in order, three to a triangle.
            size_t indexCount = count;
            Elements idx;
            if (prim.indices >= 0)
            {
                if (!Access(prim.indices, "indices of " + where,
                            {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                            {1}, idx))
                    return false;
                indexCount = idx.count;
            }
            // The loop that turns triangles over steps by three and reaches k + 2, so a broken
            // triangle at the end would take it past the list.
            if (indexCount % 3 != 0)
                return Fail(where + " has " + std::to_string(indexCount) + " indices, not whole triangles");
            if (indexCount / 3 > m_Limits.maxTriangles - first / 3)
                return Fail("too many triangles (more than " + std::to_string(m_Limits.maxTriangles) +
                            ") at " + where);
            for (size_t k = 0; k < indexCount; ++k)
            {
                const std::uint32_t index =
                    prim.indices >= 0 ? idx.GetIndex(k) : static_cast<std::uint32_t>(k);
                // Held against this primitive's own count, before base is added, so that an index
                // cannot reach vertices of another primitive.
                if (index >= count)
                    return Fail("index " + std::to_string(k) + " of " + where + " is " +
                                std::to_string(index) + ", past the vertex count " + std::to_string(count));
                indices.push_back(static_cast<std::uint32_t>(base) + index);
            }
            if (turnOver)
                for (size_t k = first; k < indices.size(); k += 3)
                    std::swap(indices[k + 1], indices[k + 2]);
        }
        return true;
    }

    // References, not copies: the parsed file, its name and the limits must outlive the reader.
    // ReadModel keeps all three alive around it.
    const tinygltf::Model& m_Gltf;
    const std::string& m_FileName;
    const ModelLimits& m_Limits;
    std::vector<Matrix> m_Local; // each node's own transform, in our axes
    // The message of the check that failed, beginning with the file's name; empty until then.
    std::string m_Problem;
};

// A model is one file: anything it names outside itself is refused.
bool RefuseFile(std::vector<unsigned char>*, std::string* error, const std::string& path, void*)
{
    // The path comes from the file and may be of any length, so the message quotes at most 80
    // characters.
    if (error)
        *error = "points outside itself, at \"" + path.substr(0, 80) + "\"; a model is one file";
    return false;
}
// Said to exist, so that tinygltf asks for it and the refusal above names what it pointed at.
bool AnyFile(const std::string&, void*)
{
    return true;
}
// No expansion of the path, so the refusal can quote it as it was asked for.
std::string SamePath(const std::string& path, void*)
{
    return path;
}
// Fills the write entry of the callback set; reading a model has nothing to write.
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*)
{
    return false;
}
// Pictures are not read: the models carry their colours in their vertices.
bool SkipPicture(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                 void*)
{
    // Reports success so that a file with pictures still loads.
    return true;
}

// Cuts the loader's report down to one short line for a problem message. Trailing blanks go first,
// then everything from the first line break on, so "a\nb\n" gives "a". Longer text is cut at 200
// characters and marked with dots.
std::string FirstLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (const size_t end = text.find('\n'); end != std::string::npos)
        text.resize(end);
    if (text.size() > 200)
        text = text.substr(0, 200) + "...";
    return text;
}
} // namespace

// Reads a model from memory. On failure the model is left empty and problem says why; on success
// problem is not touched. The name and the parts are not set here: LoadModelFile gives the name,
// and SplitIntoParts makes the parts.
bool ReadModel(std::string_view bytes, const std::string& fileName, Model& model, std::string& problem,
               const ModelLimits& limits)
{
    // Reader appends to the lists, so anything from an earlier read has to go first.
    model = Model{};
    // Tested before parsing, so that no work is spent on a file that is too big.
    if (bytes.size() > limits.maxFileBytes)
    {
        problem = fileName + ": " + std::to_string(bytes.size()) + " bytes, more than a model's " +
                  std::to_string(limits.maxFileBytes);
        return false;
    }
    // The text form of glTF starts with JSON rather than these four letters, so it is turned away
    // here too.
    if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF")
    {
        problem = fileName + ": not a glTF binary (.glb) file";
        return false;
    }
    tinygltf::TinyGLTF loader;
    // The library's own picture and file code is switched off by the defines at the top, so these
    // callbacks take its place. They must be set before loading.
    loader.SetImageLoader(SkipPicture, nullptr);
    loader.SetFsCallbacks({AnyFile, SamePath, RefuseFile, NoWrite, nullptr});
    tinygltf::Model gltf;
    std::string error, warning;
    bool loaded = false;
    // An exception from the parser becomes an ordinary problem message. loaded is then still
    // false, so both kinds of failure are handled below.
    try
    {
        loaded = loader.LoadBinaryFromMemory(&gltf, &error, &warning,
                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned int>(bytes.size()), "");
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    if (!loaded)
    {
        problem = fileName + ": " + (error.empty() ? std::string("cannot be read") : FirstLine(error));
        return false;
    }
    // The reader refers to gltf, while the model receives copies, so the model can outlive this
    // function.
    Reader reader(gltf, fileName, limits);
    if (!reader.Read(model))
    {
        problem = reader.Problem();
        // A failure halfway leaves lists of unequal lengths, so callers are given an empty model
        // instead.
        model = Model{};
        return false;
    }
    return true;
}

// Reads a model from disk. If the file cannot be read or is too big, the model keeps what it held;
// once the bytes reach ReadModel, a failure empties it.
bool LoadModelFile(const std::filesystem::path& file, Model& model, std::string& problem,
                   const std::string& shownName, const ModelLimits& limits)
{
    // The name shown in messages; without one from the caller it is the path with forward slashes.
    const std::string name = shownName.empty() ? file.generic_string() : shownName;
    std::error_code ec;
    // The overload with an error code, so that a missing file gives a message and not an
    // exception.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec)
    {
        problem = name + ": cannot be read (" + ec.message() + ")";
        return false;
    }
    // Checked before the contents are taken into memory. ReadModel checks the bytes it really gets
    // once more.
    if (size > limits.maxFileBytes)
    {
        problem = name + ": " + std::to_string(size) + " bytes, more than a model's " +
                  std::to_string(limits.maxFileBytes);
        return false;
    }
    // Binary mode, because translating line ends on some platforms would change the data.
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open leaves the stream failed without having reached its end.
    if (!in && !in.eof())
    {
        problem = name + ": cannot be read";
        return false;
    }
    if (!ReadModel(bytes, name, model, problem, limits))
        return false;
    // Set last, since ReadModel starts by clearing the model. The name is the file's without
    // folder and extension: "props/crate.glb" gives "crate".
    model.name = file.stem().string();
    return true;
}
} // namespace platform
