// Asset: a named piece of data loaded by name (an object catalogue, a controller asset), not part of a scene.
#pragma once

#include "platform/log/Log.h"
#include "platform/object/Ref.h"

#include <string>

namespace platform
{
struct TypeInfo;

class Asset : public Trackable, public LogContext
{
public:
    ~Asset() override = default;
    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const TypeInfo* Type() const { return m_Type; }
    std::string LogName() const override { return m_Name; }

    virtual void OnBeforeSerialize() {}
    virtual void OnAfterDeserialize() {}

private:
    friend class ContentLibrary;
    std::string m_Name;
    const TypeInfo* m_Type = nullptr;
};
} // namespace platform
