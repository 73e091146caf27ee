// ListToPopupAttribute: the editor note's two values.
#include "game/flow/ListToPopupAttribute.h"

#include <utility>

namespace Tandrel::Utils
{
ListToPopupAttribute::ListToPopupAttribute(std::type_index myType, std::string propertyName)
    : type(myType), name(std::move(propertyName))
{
}
} // namespace Tandrel::Utils
