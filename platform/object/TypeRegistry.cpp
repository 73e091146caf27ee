// TypeRegistry lookups.
#include "platform/object/TypeRegistry.h"

namespace platform
{
// Stores type descriptions and looks them up by name or by C++ type. The registry owns each
// TypeInfo through a unique_ptr, while both maps hold plain pointers to the same objects, so Add
// and Rename must keep the maps in step with it.
const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const
{
    for (const auto& f : fields)
        if (f.name == fieldName)
            return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& methodName) const
{
    auto it = methods.find(methodName);
    return it == methods.end() ? nullptr : &it->second;
}

TypeRegistry& TypeRegistry::Global()
{
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info)
{
    TypeInfo& ref = *info;
    // A repeated name points to the newest type; the earlier one stays reachable by type and in
    // All.
    m_ByName[ref.name] = &ref;
    m_ByType[ref.type] = &ref;
    m_Types.push_back(std::move(info));
    return ref;
}

void TypeRegistry::Rename(TypeInfo& info, const std::string& name)
{
    // Must run before info.name is overwritten, and drops the old entry only if another type has
    // not taken that name since.
    if (auto it = m_ByName.find(info.name); it != m_ByName.end() && it->second == &info)
        m_ByName.erase(it);
    info.name = name;
    info.autoNamed = false;
    m_ByName[name] = &info;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const
{
    auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const
{
    auto it = m_ByType.find(type);
    return it == m_ByType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const
{
    std::vector<const TypeInfo*> out;
    for (const auto& t : m_Types)
        out.push_back(t.get());
    return out;
}
} // namespace platform
