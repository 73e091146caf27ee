// Model: one model file's contents as the drawer and (later) the skinning read them, in our axes.
//
// The geometry of every mesh the file's nodes place is gathered into one Mesh in the model's space (each
// node's transform applied down its tree; a skinned mesh stays in its bind pose), with one colour per
// vertex: the vertex colour times its primitive's base colour, in display values (glTF stores linear
// colours; the reader turns them back). glTF's axes are right-handed; ours are left-handed with the same
// up and forward, so the reader mirrors x and turns every triangle over.
//
// A skin lists its joints (indices into nodes), one inverse bind matrix per joint, and per vertex four
// joint slots and weights (weights sum to one). The drawer draws a skinned model in parts, one per joint
// (ModelPart), each at the pose of its bone object, so a figure animated by its AnimationController moves
// them.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
struct ModelNode
{
    std::string name;
    int parent = -1; // index into Model::nodes, -1 for a root
    std::vector<int> children;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
    int mesh = -1; // the glTF mesh the node places, -1 for none
};

struct ModelSkin
{
    std::vector<int> joints;                         // node indices
    std::vector<std::array<float, 16>> inverseBinds; // column-major, one per joint
};

struct ModelPart;

struct Model
{
    std::string name;
    int index = -1; // in the order its library read it: the drawer's key for its geometry
    Mesh mesh;
    std::vector<Color> colors; // one per vertex of mesh
    std::vector<ModelNode> nodes;
    // Skinning, when the file has a skin: per vertex of mesh, four slots into skin.joints and their weights.
    bool skinned = false;
    ModelSkin skin;
    std::vector<std::array<std::uint16_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
    // A skinned model is drawn in parts, one per joint that weighs most on some of its triangles
    // (ModelParts).
    std::vector<ModelPart> parts;
};

// One joint's share of a skinned model: the triangles that joint weighs most on, their vertices placed around
// the joint's position in the bind pose, so that the part drawn at the pose of the scene object named after
// the joint moves with it. Each part has geometry (and a drawer index) of its own.
struct ModelPart
{
    std::string joint;    // the joint node's name: the bone object's name under the renderer's object
    Vector3 bindPosition; // the joint's position in the model's space, in the bind pose
    Model geometry;
};

// Splits a skinned model's mesh into its parts (replacing any it had); a model without a skin gets none.
void SplitIntoParts(Model& model);
} // namespace platform
