// ObjectsList: one named list of the object catalogue: the templates of one kind of track object.
#pragma once

#include "platform/object/Ref.h"
#include "platform/object/SceneObject.h"

#include <string>
#include <vector>

struct ObjectsList
{
    std::string name;                                          // the kind of object
    std::vector<platform::Ref<platform::SceneObject>> objects; // its templates ("@Name" in files)

    template <class B> static void Reflect(B& t)
    {
        t.Field("name", &ObjectsList::name).Field("objects", &ObjectsList::objects);
    }
};
