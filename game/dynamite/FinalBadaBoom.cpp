// FinalBadaBoom: the finale's reaction to the count.
#include "game/dynamite/FinalBadaBoom.h"

namespace Tandrel::Fusebolt
{
void FinalBadaBoom::FinalBoom(int /*colectedDynomite*/) {}
} // namespace Tandrel::Fusebolt
