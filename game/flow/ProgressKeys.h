// The four stored settings the game remembers between levels and launches. An absent key reads 0.
#pragma once

namespace Tandrel::Template00::ProgressKeys
{
// The player-facing level number, from 1; +1 at every finish, never down.
inline constexpr const char* CurenetLevel = "CurenetLevel";
// Running total of dynamite over all won levels.
inline constexpr const char* TotalScore = "TotalScore";
// First-run marker: non-zero once the first run has been set up.
inline constexpr const char* Level = "Level";
// Written with the first-run marker; nothing reads it.
inline constexpr const char* LevelFake = "LevelFake";
} // namespace Tandrel::Template00::ProgressKeys
