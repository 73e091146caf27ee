// Registers the dynamite, gate, hazard, door and finale component types so that scene files can name them.
#pragma once

namespace Tandrel::Fusebolt
{
void RegisterDynamiteTypes();
}
