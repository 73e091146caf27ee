// Registers the game-flow component types with the type registry so that scene files can name them.
#pragma once

namespace Tandrel::Template00
{
void RegisterFlowTypes();
}
