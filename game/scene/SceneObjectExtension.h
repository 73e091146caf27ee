// SceneObjectExtension: a component lookup that reports a missing component as an error.
#pragma once

#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"

#include <string>
#include <typeinfo>

class SceneObjectExtension
{
public:
    SceneObjectExtension() = delete;

    // The component of type T on obj, or an empty reference after an error line "Object type of <T> is
    // required but missing" with obj as its context. Nothing is added; the caller must cope with none.
    template <class T> static platform::Ref<T> GetRequiredComponent(const platform::SceneObject& obj)
    {
        if (T* component = obj.GetComponent<T>())
            return platform::Ref<T>(component);
        ReportMissing(obj, typeid(T));
        return {};
    }

    // The C++ name of a type with its namespaces ("Tandrel::Runner::SurfaceSlider").
    static std::string FullName(const std::type_info& type);

private:
    static void ReportMissing(const platform::SceneObject& obj, const std::type_info& type);
};
