// ListToPopupAttribute: a note for the level editor that a text field picks its value from a static list of
// strings held by some type. The running game never reads it.
#pragma once

#include <string>
#include <typeindex>

namespace Tandrel::Utils
{
class ListToPopupAttribute
{
public:
    ListToPopupAttribute(std::type_index myType, std::string propertyName);

    std::type_index type; // the type that holds the list
    std::string name;     // the name of its static list of strings
};
} // namespace Tandrel::Utils
