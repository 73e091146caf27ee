// The versions a run depends on: the program's, a hash of the sources it was built from (the same in the
// native and the browser build of one tree, which play the same frames), and the content's. A replay is
// refused and a sweep's worker turned away when either differs from the one that made it.
#pragma once

#include <filesystem>
#include <string>

namespace fusebolt_sim
{
// "fusebolt-" and 16 hex digits of a hash over the sources' paths and bytes.
std::string ProgramVersion();
// 16 hex digits of a SHA-256 of the content pack's bytes, or, for a folder without a pack, of its files'
// paths and bytes (in path order). "" with the reason in `error` when it cannot be read.
std::string ContentVersion(const std::filesystem::path& contentRoot, std::string& error);
} // namespace fusebolt_sim
