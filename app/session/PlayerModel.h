// PlayerModel: how well the autoplayer plays. The perfect player sees far, acts at once and never misreads a
// gate; the human-like ones react late, see less of the track, miss their aim a little and now and then read
// a gate wrong, all drawn from the run's seed so a run repeats exactly.
#pragma once

#include <string>
#include <vector>

namespace fusebolt_sim
{
struct PlayerModel
{
    std::string name;
    int reactionFrames = 0;   // frames between seeing the track and the finger acting on it (60 a second)
    float lookAhead = 18.0f;  // units along the track that the player weighs
    float aimError = 0.0f;    // largest sideways miss of an aimed lane, units
    float gateMistake = 0.0f; // chance (0 to 1) that the player reads a gate's worth the wrong way round
};

// "perfect", "careful" and "casual", in that order.
const std::vector<PlayerModel>& NamedPlayerModels();
// The named model, or null when there is none of that name.
const PlayerModel* FindPlayerModel(const std::string& name);
// The names, joined by ", " (for messages).
std::string PlayerModelNames();
} // namespace fusebolt_sim
