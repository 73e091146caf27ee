// Replay: a run as a player played it, kept so that it plays again anywhere, bit for bit: an input script
// (the touches and screens each game step took, InputScript.h) after a header that says what the run started
// from:
//
//   # Fusebolt replay: fusebolt --input FILE watches it, fusebolt-sim --input FILE reports it
//   replay 1
//   program fusebolt-3f0c9a6e1d2b4c58
//   content 9d41be07a2c3f615
//   level 0
//   seed 1
//   levels 2
//   frames 3120
//   pose 5e0f1c2d3b4a6978
//   setting CurenetLevel 3
//   # build index 1: lose after 1480 frames (24.7 s)
//   frame 1 screen 540 960
//   frame 1 screen 780 1688 safe 0 0 780 1688
//   frame 212 down 0 390 800
//
// A session plays its levels in a row on one engine, so a replay holds the session from its first step to
// the end of its last level: `levels` levels from build index `level`, `frames` steps in all, on a data
// folder that held the `setting` values (and nothing else) when the session started. `program` and
// `content` are the versions it was played with (ProgramVersion, ContentVersion): another version would play
// it differently, so it is refused. `pose` is the pose hash (PoseHash) of the last step, to check that it
// did go the same way. The header ends at the first "frame" line; a file whose first entry is not "replay"
// is a plain input script.
#pragma once

#include "app/session/Versions.h"
#include "platform/input/InputScript.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fusebolt_sim
{
struct ReplayHeader
{
    int format = 1;
    std::string program;
    std::string content;
    int level = 0;
    std::uint64_t seed = 1;
    int levels = 1;
    long long frames = 0;
    std::optional<std::uint64_t> pose;
    std::map<std::string, int> settings;
    std::string summary; // one line said of the run (a comment; not read back)

    bool operator==(const ReplayHeader& other) const
    {
        return format == other.format && program == other.program && content == other.content &&
               level == other.level && seed == other.seed && levels == other.levels &&
               frames == other.frames && pose == other.pose && settings == other.settings;
    }
};

// What `--input FILE` plays: a replay, or a plain input script (no header).
struct InputFile
{
    std::optional<ReplayHeader> header;
    platform::InputScript script;
};

// The replay's text, which ParseInputFile reads back to the same header and script. A setting whose key
// cannot stand as one word on a line (a space, a "#") is left out; the game's own keys never need that.
std::string ReplayText(const ReplayHeader& header, const platform::InputScript& script);

// Problems are "<source>:<line>: what is wrong", as the input script's own; on any problem there is nothing.
std::optional<InputFile> ParseInputFile(const std::string& text, const std::string& sourceName,
                                        std::vector<std::string>& problems);
std::optional<InputFile> LoadInputFile(const std::filesystem::path& file, std::vector<std::string>& problems);

// "" when the replay was played by this program on this content; otherwise the line that says which version
// differs, with both values.
std::string VersionMismatch(const ReplayHeader& header, const std::string& sourceName,
                            const std::string& program, const std::string& content);

// A replay plays on a data folder of its own, holding its settings: the player's own progress is neither
// read nor changed. Makes `folder` (which must not hold settings yet) ready; false with the reason.
bool PrepareReplayFolder(const ReplayHeader& header, const std::filesystem::path& folder, std::string& error);

// A new empty folder under the system's temporary folder, for a replay; false with the reason.
bool MakeReplayFolder(std::filesystem::path& folder, std::string& error);

std::string PoseHex(std::uint64_t hash);
} // namespace fusebolt_sim
