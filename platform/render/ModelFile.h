// ModelFile: reads a model from a glTF 2.0 binary file (.glb) with tinygltf.
//
// What it takes: triangle meshes with POSITION and NORMAL (floats), optionally COLOR_0 (floats or
// normalised unsigned bytes or shorts, three or four channels), indices (unsigned bytes, shorts or ints;
// without them every three vertices make a triangle), each primitive's base colour factor, the node tree,
// and one skin (JOINTS_0, WEIGHTS_0, inverse bind matrices). Textures are not read, and a file that points
// outside itself (a buffer or picture held in another file) is refused: a model is one file.
//
// Every fault is one problem line that starts with the file's name and says what and where: an accessor
// past its buffer, a wrong component type, an index past the vertex count, too many vertices, a position
// that is not a number, a cycle in the nodes, ... Nothing in a file makes the reader crash or take more
// memory than the limits below allow.
#pragma once

#include "platform/render/Model.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform
{
struct ModelLimits
{
    std::size_t maxFileBytes = 4u << 20;
    std::size_t maxVertices = 65536; // in the whole model, after gathering its meshes
    std::size_t maxTriangles = 65536;
    std::size_t maxNodes = 256;
};

// Reads a model from the bytes of a .glb file; `fileName` names it in the problem line. False with the one
// problem line when the file cannot be used (and `model` is left empty).
bool ReadModel(std::string_view bytes, const std::string& fileName, Model& model, std::string& problem,
               const ModelLimits& limits = {});
// The same from a file; the model is named after the file's stem. `shownName` names it in the problem line
// (its path inside the content folder, say); empty for the path as given.
bool LoadModelFile(const std::filesystem::path& file, Model& model, std::string& problem,
                   const std::string& shownName = {}, const ModelLimits& limits = {});
} // namespace platform
