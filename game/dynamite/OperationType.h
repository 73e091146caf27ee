// OperationType: what an arithmetic gate does to the dynamite count.
#pragma once

#include "platform/object/Serialization.h"

#include <cstdint>
#include <utility>

namespace Tandrel::Quenby
{
enum class OperationType : std::int32_t
{
    plus = 0,
    munis = 1,
    devide = 2,
    multiplay = 3,
};
} // namespace Tandrel::Quenby

// Scene files may name the operation or give its number.
template <> struct platform::EnumNames<Tandrel::Quenby::OperationType>
{
    static constexpr bool available = true;
    static constexpr std::pair<Tandrel::Quenby::OperationType, const char*> values[] = {
        {Tandrel::Quenby::OperationType::plus, "plus"},
        {Tandrel::Quenby::OperationType::munis, "munis"},
        {Tandrel::Quenby::OperationType::devide, "devide"},
        {Tandrel::Quenby::OperationType::multiplay, "multiplay"}};
};
