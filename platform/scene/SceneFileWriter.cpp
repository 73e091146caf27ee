// Writing objects back as a scene file, in the format SceneFile.h describes.
#include "platform/scene/SceneFile.h"

#include "platform/object/Asset.h"
#include "platform/object/World.h"

#include <set>
#include <string>
#include <vector>

namespace platform
{
namespace
{
// Turns live object trees into a scene document that the reader accepts. WriteObjects first
// flattens the trees with CollectTree, parents before children, and settles an id for each object.
// Only then does it write the entries, because a reference may point at any object and needs its
// final id. Template instances are written out in full, each inner object as an entry of its own.
void CollectTree(SceneObject& object, std::vector<SceneObject*>& out)
{
    out.push_back(&object);
    for (size_t i = 0; i < object.ChildCount(); ++i)
        CollectTree(object.Child(i), out);
}
} // namespace

// No root may lie inside another root's tree, or its objects would be written twice under the same
// id.
Json WriteObjects(const std::vector<SceneObject*>& roots)
{
    std::vector<SceneObject*> objects;
    for (SceneObject* root : roots)
        CollectTree(*root, objects);

    // Ids: the file id where it is usable and unique, else a made-up one.
    std::unordered_map<const SceneObject*, std::string> ids;
    std::set<std::string> used;
    int counter = 0;
    for (SceneObject* o : objects)
    {
        std::string id = o->FileId();
        // The reader refuses dots in an entry's id, so an instance's inner object "tank.turret" is
        // written as "tank_turret".
        for (char& ch : id)
            if (ch == '.')
                ch = '_';
        if (id.empty() || used.count(id))
        {
            // The counter goes on across objects, and numbers already taken as ids are passed
            // over.
            do
                id = "object" + std::to_string(++counter);
            while (used.count(id));
        }
        used.insert(id);
        ids[o] = id;
    }

    WriteContext ctx;
    // Gives the reference text that Resolve reads back. The result is empty for a null target, and
    // for an object that is neither being written nor the root of a template.
    ctx.nameOf = [&](const Trackable* target) -> std::string
    {
        if (auto* asset = dynamic_cast<const Asset*>(target))
            return "$" + asset->Name();
        const SceneObject* object = dynamic_cast<const SceneObject*>(target);
        const Component* component = dynamic_cast<const Component*>(target);
        if (component)
            object = &component->Object();
        if (!object)
            return {};
        std::string base;
        if (auto it = ids.find(object); it != ids.end())
            base = "#" + it->second;
        else if (object->IsTemplate() && !object->ParentObject())
            base = "@" + object->Name();
        else
            return {};
        if (!component)
            return base;
        // Counts the components of the same type that come before this one, as ComponentNamed does
        // on reading: the first is "#id/Light", the second "#id/Light[1]".
        int index = 0;
        for (const auto& c : object->Components())
        {
            if (c.get() == component)
                break;
            if (&c->Type() == &component->Type())
                ++index;
        }
        std::string text = base + "/" + component->Type().name;
        if (index > 0)
            text += "[" + std::to_string(index) + "]";
        return text;
    };

    Json list = Json::array();
    for (SceneObject* o : objects)
    {
        Json entry = Json::object();
        entry["id"] = ids[o];
        entry["name"] = o->Name();
        entry["tag"] = o->Tag();
        entry["active"] = o->ActiveSelf();
        // A parent outside the written set is left out, so its child comes back as a root with its
        // local pose unchanged.
        if (SceneObject* parent = o->ParentObject(); parent && ids.count(parent))
            entry["parent"] = ids[parent];
        Transform& t = o->GetTransform();
        entry["position"] = FieldCodec<Vector3>::Write(t.LocalPosition(), ctx);
        entry["rotation"] = FieldCodec<Quaternion>::Write(t.LocalRotation(), ctx);
        entry["scale"] = FieldCodec<Vector3>::Write(t.LocalScale(), ctx);
        Json components = Json::array();
        for (const auto& c : o->Components())
        {
            // The pose is already in position, rotation and scale, and the reader refuses a
            // Transform in the component list.
            if (c.get() == &t)
                continue;
            const TypeInfo& type = c->Type();
            // The hook comes before the fields are written, so that what it changes in them
            // reaches the file.
            if (type.Overrides(Hook::OnBeforeSerialize))
                c->OnBeforeSerialize();
            Json cj = Json::object();
            cj["type"] = type.name;
            cj["enabled"] = c->Enabled();
            void* owner = type.ownerOfComponent(c.get());
            for (const auto& field : type.fields)
                cj[field.name] = field.write(owner, ctx);
            components.push_back(std::move(cj));
        }
        entry["components"] = std::move(components);
        list.push_back(std::move(entry));
    }
    return Json{{"objects", std::move(list)}};
}
} // namespace platform
