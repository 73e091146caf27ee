// RegisterGameTypes: every component and asset type of the game, so that the content can name them all.
#pragma once

namespace Tandrel
{
// The engine layer's types, the studio library's and each game folder's, by the names scene files use.
// Safe to call more than once.
void RegisterGameTypes();
} // namespace Tandrel
