// Registers the player's component types with the type registry so that scene files can name them.
#pragma once

namespace Tandrel::Runner
{
// PlayerStateController and PlayerInput, with the dynamite types they work with; safe to call again.
void RegisterPlayerTypes();
} // namespace Tandrel::Runner
