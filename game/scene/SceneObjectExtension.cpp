// SceneObjectExtension: type names and the error line for a missing component.
#include "game/scene/SceneObjectExtension.h"

#include "platform/log/Log.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

// Turns a runtime type into a readable name and uses it in the error logged for a missing
// component.
std::string SceneObjectExtension::FullName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name is returned.
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

void SceneObjectExtension::ReportMissing(const platform::SceneObject& obj, const std::type_info& type)
{
    platform::Log::Error("Object type of " + FullName(type) + " is required but missing", &obj);
}
