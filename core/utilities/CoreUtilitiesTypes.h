// Registers the core utilities' component types with the type registry so that scene files can name them.
#pragma once

namespace Tandrel::Core::Utilities
{
// Safe to call more than once.
void RegisterCoreUtilitiesTypes();
} // namespace Tandrel::Core::Utilities
