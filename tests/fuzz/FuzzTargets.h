// Entry points of the fuzz targets: each feeds one input, as the whole file, to a reader the game uses on
// files from disk. libFuzzer calls them through LibFuzzerMain.cpp; the replay test calls the same functions
// with the inputs kept under tests/fuzz/regressions/<target>/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fusebolt_fuzz
{
using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Target
{
    const char* name; // also the folder of its regression inputs and seeds
    Entry entry;
};

int SceneFile(const std::uint8_t* data, std::size_t size);
int TemplateFile(const std::uint8_t* data, std::size_t size);
int AnimationClip(const std::uint8_t* data, std::size_t size);
int AnimatorController(const std::uint8_t* data, std::size_t size);
int InputScript(const std::uint8_t* data, std::size_t size);
int SettingsFile(const std::uint8_t* data, std::size_t size);
int SoundClip(const std::uint8_t* data, std::size_t size);
int UiPicture(const std::uint8_t* data, std::size_t size);
int ContentPackFile(const std::uint8_t* data, std::size_t size);
int ModelFile(const std::uint8_t* data, std::size_t size);

// Every target, in a fixed order.
const std::vector<Target>& Targets();
} // namespace fusebolt_fuzz
