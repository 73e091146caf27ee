// What a sweep plays, as two short fingerprints: the program (its own executable's bytes) and the content
// (the bytes of every file in the content folder). Two machines whose fingerprints agree play the same runs
// to the same lines, so a sweep split across machines can check them before it trusts their lines.
#pragma once

#include <filesystem>
#include <string>

namespace fusebolt_sim
{
// 16 hex digits of the SHA-256 of the running program's executable; empty with `error` set when it cannot
// be read.
std::string ProgramVersion(std::string& error);

// 16 hex digits of the SHA-256 over the folder's regular files (a packed folder's content.pack, sprites and
// sounds, or a JSON folder's documents), each named by its path inside the folder, in byte order of those
// paths; empty with `error` naming the file when one cannot be read.
std::string ContentVersion(const std::filesystem::path& root, std::string& error);
} // namespace fusebolt_sim
