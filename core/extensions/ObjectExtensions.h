// ObjectExtensions: plain "is this reference empty" tests on engine objects.
#pragma once

#include "platform/object/Ref.h"

namespace Tandrel::Core::Extensions
{
// These look at the reference only, not at the target's life: a reference to an object that the engine
// has destroyed is not null here (test the Ref itself, `if (ref)`, to ask whether its target still
// exists). Never dereference a reference for which only IsNotNull holds.
class ObjectExtensions
{
public:
    ObjectExtensions() = delete;

    template <class T> static bool IsNull(const platform::Ref<T>& obj) { return obj.Raw() == nullptr; }
    template <class T> static bool IsNotNull(const platform::Ref<T>& obj) { return !IsNull(obj); }
    template <class T> static bool IsNull(const T* obj) { return obj == nullptr; }
    template <class T> static bool IsNotNull(const T* obj) { return !IsNull(obj); }
};
} // namespace Tandrel::Core::Extensions
