// Reading scene and template files into dormant objects through the type registry, checking everything.
// NOTE: one file for one class: the Reader's passes (entries, objects, parents, components, overrides,
// references) share its id tables and its problem list, and read best in the order they run.
#include "platform/scene/SceneFile.h"

#include "platform/log/Excerpt.h"
#include "platform/object/Asset.h"
#include "platform/object/World.h"

#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <type_traits>
#include <unordered_map>

namespace platform
{
namespace
{
// Turns JSON text into a document, and a scene or template document into dormant objects,
// gathering a document's problems with their places instead of stopping at the first.
// ParseJsonFile hands its text to ParseJsonText; the parsed document then goes to ReadObjects, or
// to a SlicedRead when the work is spread over several calls. Either way one Reader runs its
// passes in a fixed order, because later passes look up the ids and objects that earlier ones
// made. Result finishes whatever is left, then hands out the roots or, after any problem, destroys
// what was created and returns the problems.
std::string LineAndColumn(const std::string& text, size_t byte)
{
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
            ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A key outside this list is a problem, so a misspelled key fails the file instead of being
// silently ignored. "comment" is accepted and never read.
const std::set<std::string> kObjectKeys = {"id",         "name",     "tag",      "active",
                                           "parent",     "position", "rotation", "scale",
                                           "components", "template", "children", "comment"};
// An override changes an inner object's values only: id, parent, template and children are left
// out, so it can neither rename nor move the object in the tree.
const std::set<std::string> kOverrideKeys = {"name",     "tag",   "active",     "position",
                                             "rotation", "scale", "components", "comment"};

// Holds the world and the document by reference, and its entries point into the document, so both
// must outlive it across all slices. It has no clean-up of its own: a Reader dropped before Result
// leaves the objects it made in the world.
class Reader
{
public:
    Reader(World& world, const Json& document, const std::string& fileName, BuildAs as,
           ReferenceSources sources)
        : m_World(world), m_Document(document), m_Ctx(fileName), m_As(as), m_Sources(std::move(sources))
    {
    }

    // Reads on through the file's passes, up to `objects` objects created or filled in; true once every pass
    // is over. The same work in the same order whatever the slices.
    bool Advance(int objects);
    bool Done() const { return m_Pass == Pass::Done; }
    LoadResult Result();

private:
    enum class Pass
    {
        Entries,
        Objects,
        Parents,
        Properties,
        References,
        Done
    };
    // One accepted element of "objects". The object stays null when creation failed; later passes
    // skip such an entry and still check the others.
    struct Entry
    {
        const Json* json = nullptr;
        std::string id;
        // The place in the file, such as objects[3], kept so that later passes can name it in
        // their problems.
        std::string path;
        SceneObject* object = nullptr;
    };

    bool CheckTop(const Json& document);
    void CollectEntries(const Json& objects);
    void CreateObject(Entry& e);
    void RegisterInstanceIds(SceneObject& object, const std::string& prefix);
    void LinkParents();
    void ApplyProperties(SceneObject& object, const Json& json, bool isOverride);
    void ReadComponents(SceneObject& object, const Json& list);
    void ApplyChildOverrides(const Entry& entry);
    void ResolveReferences();
    std::string Resolve(const std::string& text, RefTarget& target);
    Component* ComponentNamed(SceneObject& object, const std::string& typeText, std::string& error);
    void Discard();

    // A reader that trips over the document (a value of a type it did not expect) costs the file, never
    // the game: the exception becomes a problem at the path being read.
    template <class Read> bool Guarded(Read&& read)
    {
        try
        {
            read();
            return true;
        }
        catch (const std::exception& e)
        {
            m_Ctx.Problem("cannot be read: " + JsonErrorText(e));
            return false;
        }
    }

    World& m_World;
    const Json& m_Document;
    ReadContext m_Ctx;
    BuildAs m_As;
    ReferenceSources m_Sources;
    Pass m_Pass = Pass::Entries;
    size_t m_Next = 0; // the next entry of the pass
    std::vector<Entry> m_Entries;
    // The ids that a parent, an override or a # reference can name: those of the entries, and
    // those of objects inside template instances in the form "instance.inner".
    std::unordered_map<std::string, SceneObject*> m_Ids;
    // The object made for each entry, kept for Discard. These are Refs because destroying one
    // object may take others in the list with it.
    std::vector<Ref<SceneObject>> m_Created;
};

// The budget is spent only in the Objects and Properties passes, one per entry; the other passes
// run whole. With three entries, a first Advance(2) creates two objects, and a second creates the
// third, links the parents and fills in the first. A budget of zero or less does no work.
bool Reader::Advance(int objects)
{
    // A reader that throws stops reading the file: what is left of every pass is skipped.
    const bool read = Guarded(
        [&]
        {
            while (m_Pass != Pass::Done && objects > 0)
                switch (m_Pass)
                {
                case Pass::Entries:
                    if (!CheckTop(m_Document))
                    {
                        m_Pass = Pass::Done;
                        break;
                    }
                    CollectEntries(m_Document["objects"]);
                    m_Pass = Pass::Objects;
                    break;
                case Pass::Objects:
                    for (; m_Next < m_Entries.size() && objects > 0; --objects)
                        CreateObject(m_Entries[m_Next++]);
                    if (m_Next == m_Entries.size())
                    {
                        m_Pass = Pass::Parents;
                        // The Properties pass walks the same entries with the same index, so it
                        // has to start again from zero.
                        m_Next = 0;
                    }
                    break;
                case Pass::Parents:
                    LinkParents();
                    m_Pass = Pass::Properties;
                    break;
                case Pass::Properties:
                    for (; m_Next < m_Entries.size() && objects > 0; --objects)
                    {
                        Entry& e = m_Entries[m_Next++];
                        if (!e.object)
                            continue;
                        PathScope scope(m_Ctx, e.path);
                        ApplyProperties(*e.object, *e.json, false);
                        ApplyChildOverrides(e);
                    }
                    if (m_Next == m_Entries.size())
                        m_Pass = Pass::References;
                    break;
                case Pass::References:
                    ResolveReferences();
                    m_Pass = Pass::Done;
                    break;
                case Pass::Done:
                    break;
                }
        });
    if (!read)
        m_Pass = Pass::Done;
    return m_Pass == Pass::Done;
}

// Can be called at any point, since it first runs the passes that are left. A single problem
// rejects the whole file: no root is returned.
LoadResult Reader::Result()
{
    while (!Advance(std::numeric_limits<int>::max()))
    {
    }
    LoadResult result;
    if (!m_Ctx.Ok())
    {
        Discard();
        result.problems = m_Ctx.Problems();
        return result;
    }
    // The queued OnAfterDeserialize calls run only here, after references have been assigned and
    // only for a file without problems, so no hook sees a half-read object.
    m_Ctx.RunAfterRead();
    for (auto& e : m_Entries)
        if (e.object && !e.object->ParentObject())
            result.roots.push_back(e.object);
    if (m_As == BuildAs::Template)
        for (SceneObject* root : result.roots)
            m_World.MakeTemplate(*root);
    return result;
}

// Returns false only when there is no array of objects to go on with. An unknown top-level key is
// a problem too, but reading continues so that the objects' own problems show up in the same run.
bool Reader::CheckTop(const Json& document)
{
    if (!document.is_object())
    {
        m_Ctx.Problem(std::string("expected an object with \"objects\", found ") +
                      detail::JsonTypeName(document));
        return false;
    }
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment")
            m_Ctx.Problem(PathKey(it.key()), "unknown key (expected \"objects\")");
    if (!document.contains("objects") || !document["objects"].is_array())
    {
        m_Ctx.Problem("objects", "expected an array of objects");
        return false;
    }
    return true;
}

// Checks shapes and ids before anything is created. An entry without a usable id is dropped, while
// one with an unknown key is kept; both fail the file in the end, and carrying on serves to report
// more problems at once.
void Reader::CollectEntries(const Json& objects)
{
    std::unordered_map<std::string, std::string> firstSeen;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        std::string path = "objects[" + std::to_string(i) + "]";
        const Json& o = objects[i];
        if (!o.is_object())
        {
            m_Ctx.Problem(path, std::string("expected an object, found ") + detail::JsonTypeName(o));
            continue;
        }
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!kObjectKeys.count(it.key()))
                m_Ctx.Problem(path + "." + PathKey(it.key()), "unknown key");
        if (!o.contains("id") || !o["id"].is_string() || o["id"].get<std::string>().empty())
        {
            m_Ctx.Problem(path + ".id", "every object needs a non-empty string id");
            continue;
        }
        std::string id = o["id"].get<std::string>();
        // These characters have a meaning in references and paths: in "#tank.turret/Light[1]" the
        // dot joins an instance to an inner id, the slash starts a component and the brackets hold
        // its index. Because an entry's id has no dot, it can never collide with an inner id in
        // m_Ids.
        if (id.find_first_of("#@$/.[]") != std::string::npos)
        {
            m_Ctx.Problem(path + ".id", "id " + Quote(id) + " may not contain any of # @ $ / . [ ]");
            continue;
        }
        if (auto seen = firstSeen.find(id); seen != firstSeen.end())
        {
            m_Ctx.Problem(path + ".id",
                          "duplicate id " + Quote(id) + " (first used at " + seen->second + ")");
            continue;
        }
        firstSeen[id] = path;
        m_Entries.push_back({&o, id, path, nullptr});
    }
}

// Makes the entry's object, either empty or as a copy of a template; its properties wait for their
// own pass. When the template fails, it returns with e.object null and the id unregistered, so an
// entry naming that id as its parent gets a problem as well.
void Reader::CreateObject(Entry& e)
{
    const Json& o = *e.json;
    // A name that is present but not a string falls back to the id here; ApplyProperties reports
    // it later.
    std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : e.id;
    if (o.contains("template"))
    {
        if (!o["template"].is_string())
        {
            m_Ctx.Problem(e.path + ".template", "expected a template name");
            return;
        }
        std::string templateName = o["template"].get<std::string>();
        std::vector<std::string> problems;
        SceneObject* original =
            m_Sources.findTemplate ? m_Sources.findTemplate(templateName, problems) : nullptr;
        // The finder's problems are repeated at this entry, and even one of them fails this file.
        // The general message below is used only when the finder gave no reason.
        for (auto& p : problems)
            m_Ctx.Problem(e.path + ".template", p);
        if (!original)
        {
            if (problems.empty())
                m_Ctx.Problem(e.path + ".template", "unknown template " + Quote(templateName));
            return;
        }
        e.object = &m_World.CopyDormant(*original, nullptr);
        // An instance without a "name" key takes the template's name, not its own id.
        if (!o.contains("name"))
            name = original->Name();
        e.object->SetName(name);
        RegisterInstanceIds(*e.object, e.id);
    }
    else
    {
        e.object = &m_World.CreateDormantObject(name);
    }
    e.object->SetFileId(e.id);
    m_Ids[e.id] = e.object;
    m_Created.emplace_back(*e.object);
}

// Gives each object below an instance that has a file id a new one that is unique in this file,
// and enters it in m_Ids. The prefix stays the same at every depth: with prefix "tank", a child
// "turret" becomes "tank.turret" and its child "barrel" becomes "tank.barrel". An object without
// an id is not entered, but its children are still visited.
void Reader::RegisterInstanceIds(SceneObject& object, const std::string& prefix)
{
    for (size_t i = 0; i < object.ChildCount(); ++i)
    {
        SceneObject& child = object.Child(i);
        if (!child.FileId().empty())
        {
            std::string id = prefix + "." + child.FileId();
            child.SetFileId(id);
            m_Ids[id] = &child;
        }
        RegisterInstanceIds(child, prefix);
    }
}

// A pass of its own, so that an entry can name a parent that stands later in the file, or an
// object inside an instance such as "tank.turret". It runs before the properties, whose poses are
// local to the parent. An absent or null parent leaves the object where it is.
void Reader::LinkParents()
{
    for (auto& e : m_Entries)
    {
        if (!e.object || !e.json->contains("parent"))
            continue;
        const Json& p = (*e.json)["parent"];
        if (p.is_null())
            continue;
        std::string path = e.path + ".parent";
        if (!p.is_string())
        {
            m_Ctx.Problem(path, "expected the id of another object");
            continue;
        }
        auto it = m_Ids.find(p.get<std::string>());
        if (it == m_Ids.end())
        {
            m_Ctx.Problem(path, "no object has id " + Quote(p.get<std::string>()));
            continue;
        }
        Transform& parent = it->second->GetTransform();
        // With a under b and b under a, the first link is made; at the second, a is already a
        // child of b, so the link is refused. The check has to come before SetParent because it
        // looks at the links made so far.
        if (parent.IsChildOf(e.object->GetTransform()))
        {
            m_Ctx.Problem(path, "parenting to " + Quote(p.get<std::string>()) + " would make a loop");
            continue;
        }
        e.object->GetTransform().SetParent(&parent, false);
    }
}

// Serves both entries and children overrides. Only keys that are present are applied, so an
// instance keeps its template's values for the rest. They are applied in the order written here,
// whatever their order in the file.
void Reader::ApplyProperties(SceneObject& object, const Json& json, bool isOverride)
{
    // An entry's own keys were already checked in CollectEntries, against the longer list;
    // overrides are first looked at here.
    if (isOverride)
        for (auto it = json.begin(); it != json.end(); ++it)
            if (!kOverrideKeys.count(it.key()))
                m_Ctx.Problem(m_Ctx.Path() + "." + PathKey(it.key()), "unknown key");
    auto read = [&](const char* key, auto&& apply)
    {
        if (!json.contains(key))
            return;
        PathScope scope(m_Ctx, key);
        // Guarding each key by itself means that an exception in one value is reported at that key
        // while the remaining keys are still read.
        Guarded([&] { apply(json[key]); });
    };
    read("name",
         [&](const Json& v)
         {
             if (!v.is_string())
                 return m_Ctx.Problem("expected a string");
             object.SetName(v.get<std::string>());
         });
    read("tag",
         [&](const Json& v)
         {
             if (!v.is_string())
                 return m_Ctx.Problem("expected a string");
             object.SetTag(v.get<std::string>());
         });
    read("active",
         [&](const Json& v)
         {
             if (!v.is_boolean())
                 return m_Ctx.Problem("expected true or false");
             object.SetActive(v.get<bool>());
         });
    Transform& t = object.GetTransform();
    read("position",
         [&](const Json& v)
         {
             // Starts from the present value, so whatever the codec leaves unwritten stays as it
             // was. Rotation and scale do the same.
             Vector3 p = t.LocalPosition();
             FieldCodec<Vector3>::Read(v, p, m_Ctx);
             t.SetLocalPosition(p);
         });
    read("rotation",
         [&](const Json& v)
         {
             Quaternion q = t.LocalRotation();
             FieldCodec<Quaternion>::Read(v, q, m_Ctx);
             t.SetLocalRotation(q);
         });
    read("scale",
         [&](const Json& v)
         {
             Vector3 s = t.LocalScale();
             FieldCodec<Vector3>::Read(v, s, m_Ctx);
             t.SetLocalScale(s);
         });
    read("components", [&](const Json& v) { ReadComponents(object, v); });
}

// Applies a list of components to an object, overriding those it already has and adding the
// others. A bad element is reported and skipped, so the rest of the list is still checked.
void Reader::ReadComponents(SceneObject& object, const Json& list)
{
    if (!list.is_array())
        return m_Ctx.Problem(std::string("expected an array of components, found ") +
                             detail::JsonTypeName(list));
    std::unordered_map<const TypeInfo*, int> seenOfType;
    for (size_t k = 0; k < list.size(); ++k)
    {
        PathScope scope(m_Ctx, "[" + std::to_string(k) + "]");
        const Json& c = list[k];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        {
            m_Ctx.Problem("expected {\"type\": \"ComponentName\", ...}");
            continue;
        }
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Global().Find(typeName);
        if (!type || type->kind != TypeInfo::Kind::Component)
        {
            m_Ctx.Problem("unknown component type " + Quote(typeName));
            continue;
        }
        if (typeName == "Transform" || !type->makeComponent)
        {
            m_Ctx.Problem(Quote(typeName) +
                          " cannot be added from a file (the pose goes in position, rotation, scale)");
            continue;
        }
        // Template instances: the n-th entry of a type overrides the n-th component of that type.
        int wanted = seenOfType[type]++;
        Component* component = nullptr;
        int found = 0;
        // Here found counts the components of this type passed so far: with two of them and wanted
        // at 1, the first match raises found to 1 and the second is taken. If none is left, a new
        // component is added, which is also how a plain object gets its components.
        for (const auto& existing : object.Components())
            if (&existing->Type() == type && found++ == wanted)
            {
                component = existing.get();
                break;
            }
        if (!component)
            component = &object.AddComponent(*type);

        // The field readers work on the pointer this returns, so it is fetched once per component
        // and passed to each of them.
        void* owner = type->ownerOfComponent(component);
        for (auto it = c.begin(); it != c.end(); ++it)
        {
            if (it.key() == "type" || it.key() == "comment")
                continue;
            PathScope fieldScope(m_Ctx, PathKey(it.key()));
            // The enabled flag is set on the component itself and not through the type's fields,
            // so it is handled before the field lookup.
            if (it.key() == "enabled")
            {
                if (!it->is_boolean())
                    m_Ctx.Problem("expected true or false");
                else
                    component->SetEnabled(it->get<bool>());
                continue;
            }
            const FieldInfo* field = type->FindField(it.key());
            if (!field)
            {
                m_Ctx.Problem("unknown field of " + typeName);
                continue;
            }
            Guarded([&] { field->read(owner, it.value(), m_Ctx); });
        }
        if (type->Overrides(Hook::OnAfterDeserialize))
        {
            // The hook waits until Result, and the component may be gone by then, so the queue
            // holds a Ref and tests it before the call.
            Ref<Component> ref(component);
            m_Ctx.AfterRead(
                [ref]
                {
                    if (ref)
                        ref->OnAfterDeserialize();
                });
        }
    }
}

// Relies on the ids that CreateObject entered for the instance: the key "turret" in the entry
// "tank" is looked up as "tank.turret". It runs after the entry's own properties, and one bad key
// does not stop the others.
void Reader::ApplyChildOverrides(const Entry& entry)
{
    if (!entry.json->contains("children"))
        return;
    PathScope scope(m_Ctx, "children");
    const Json& children = (*entry.json)["children"];
    if (!entry.json->contains("template"))
        return m_Ctx.Problem("only template instances have children overrides");
    if (!children.is_object())
        return m_Ctx.Problem("expected {\"<inner id>\": {...}}");
    for (auto it = children.begin(); it != children.end(); ++it)
    {
        PathScope child(m_Ctx, PathKey(it.key()));
        auto found = m_Ids.find(entry.id + "." + it.key());
        if (found == m_Ids.end())
        {
            m_Ctx.Problem("the template has no object with id " + Quote(it.key()));
            continue;
        }
        if (!it->is_object())
        {
            m_Ctx.Problem("expected an object of overrides");
            continue;
        }
        ApplyProperties(*found->second, it.value(), true);
    }
}

// Finds the component named after the slash of a reference. "Light" means the first of that exact
// type, and "Light[2]" the third, in the order of the object's component list. Returns null with
// the error filled in when nothing fits.
Component* Reader::ComponentNamed(SceneObject& object, const std::string& typeText, std::string& error)
{
    std::string typeName = typeText;
    int index = 0;
    if (size_t open = typeText.find('['); open != std::string::npos)
    {
        typeName = typeText.substr(0, open);
        try
        {
            index = std::stoi(typeText.substr(open + 1));
        }
        catch (...)
        {
            // std::stoi throws when there are no digits and when the number does not fit an int;
            // both become -1, which the check below refuses along with negative indexes.
            index = -1;
        }
        if (index < 0 || typeText.back() != ']')
        {
            error = "bad component index in " + Quote(typeText);
            return nullptr;
        }
    }
    const TypeInfo* type = TypeRegistry::Global().Find(typeName);
    if (!type)
    {
        error = "unknown component type " + Quote(typeName);
        return nullptr;
    }
    int seen = 0;
    for (const auto& c : object.Components())
        if (&c->Type() == type && seen++ == index)
            return c.get();
    error = "object " + Quote(object.FileId()) + " has no " + typeText;
    return nullptr;
}

// Turns the text of a reference into a target, returning an empty string on success and the reason
// otherwise. The first character picks the kind and the rest is the name. A source that is not set
// finds nothing.
std::string Reader::Resolve(const std::string& text, RefTarget& target)
{
    if (text.empty())
        return "empty reference";
    char kind = text[0];
    std::string body = text.substr(1);
    if (kind == '$')
    {
        std::vector<std::string> problems;
        target.asset = m_Sources.findResource ? m_Sources.findResource(body, problems) : nullptr;
        if (!target.asset)
            return problems.empty() ? "no resource named " + Quote(body) : problems.front();
        return {};
    }
    // This kind is only checked: the target stays empty, and without a checkModel function the
    // text is accepted as it is.
    if (kind == '%')
        return m_Sources.checkModel ? m_Sources.checkModel(body) : std::string();
    if (kind != '#' && kind != '@')
        return "a reference starts with # (object in this file), @ (template) or $ (resource)";
    // "#tank/Light[1]" splits into the object name "tank" and the component text "Light[1]".
    // Without a slash, the whole body is the name and the target is the object itself.
    size_t slash = body.find('/');
    std::string name = body.substr(0, slash);
    SceneObject* object = nullptr;
    if (kind == '#')
    {
        auto it = m_Ids.find(name);
        if (it == m_Ids.end())
            return "no object has id " + Quote(name);
        object = it->second;
    }
    else
    {
        std::vector<std::string> problems;
        object = m_Sources.findTemplate ? m_Sources.findTemplate(name, problems) : nullptr;
        if (!object)
            return problems.empty() ? "unknown template " + Quote(name) : problems.front();
    }
    target.object = object;
    if (slash != std::string::npos)
    {
        std::string error;
        target.component = ComponentNamed(*object, body.substr(slash + 1), error);
        if (!target.component)
            return error;
    }
    return {};
}

// Runs last, when all objects and components exist, so a reference can point forward in the file.
// A target that was found can still be refused by assign, which returns its own error. A failure
// does not stop the ones after it.
void Reader::ResolveReferences()
{
    for (auto& pending : m_Ctx.Pending())
    {
        RefTarget target;
        std::string error = Resolve(pending.text, target);
        if (error.empty())
            error = pending.assign(target);
        if (!error.empty())
            m_Ctx.Problem(pending.path, "reference " + Quote(pending.text) + ": " + error);
    }
}

// A Ref tests false once its object is destroyed, so an object that went together with an earlier
// one is skipped instead of being destroyed twice.
void Reader::Discard()
{
    for (auto& object : m_Created)
        if (object)
            m_World.DestroyImmediate(*object);
}
} // namespace

namespace
{
// The library's document builder, remembering where the text went wrong: a number too large for a double
// fails with an error that carries no place of its own.
class PlacedDocumentBuilder : public nlohmann::detail::json_sax_dom_parser<Json>
{
public:
    // Passing false turns off the parser's exceptions: a failure makes sax_parse return false, and
    // the place recorded below can then be read.
    explicit PlacedDocumentBuilder(Json& root) : json_sax_dom_parser(root, false) {}

    // The library calls its handler by its concrete type, so this hides the base's function
    // without being virtual. It notes the error first and then lets the base do its usual work.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& error)
    {
        failedAt = position;
        syntax = std::is_same_v<Exception, nlohmann::detail::parse_error>;
        message = JsonErrorText(error);
        return json_sax_dom_parser::parse_error(position, lastToken, error);
    }

    std::size_t failedAt = 0;
    // False when the text is well formed but a value cannot be held, as with a number overflow.
    // ParseJsonText picks its wording by it.
    bool syntax = true;
    std::string message;
};
} // namespace

// Returns a null document on failure, but the valid text "null" gives one too, so a caller has to
// look at the problems to tell them apart.
Json ParseJsonText(const std::string& text, const std::string& fileName, std::vector<std::string>& problems)
{
    Json document;
    PlacedDocumentBuilder builder(document);
    try
    {
        if (Json::sax_parse(text, &builder))
            return document;
        problems.push_back(fileName + (builder.syntax ? ": malformed JSON at " : ": unreadable JSON at ") +
                           LineAndColumn(text, builder.failedAt) + ": " + builder.message);
    }
    catch (const std::exception& e)
    {
        // Only running out of memory gets here; the file still gets a line of its own.
        problems.push_back(fileName + ": cannot be read: " + JsonErrorText(e));
    }
    return Json();
}

// Makes an exception's text fit for one line of a problem list, by passing the token it quotes
// through Quote and then limiting the length of the whole.
std::string JsonErrorText(const std::exception& error)
{
    std::string message = error.what();
    // The library quotes the token it stopped at, which may be most of the file: "...; last read: '<token>'"
    // or "number overflow parsing '<token>'".
    for (const char* marker : {"last read: '", "parsing '"})
    {
        const size_t at = message.find(marker);
        // The last quote is searched from the end because the token may contain quotes of its own.
        const size_t close = message.rfind('\'');
        if (at == std::string::npos)
            continue;
        // The marker ends with the opening quote, so this is the index of that quote: for "parsing
        // '", nine characters long, it is at + 8. If there is no closing quote, close equals open
        // and the message is left alone.
        const size_t open = at + std::char_traits<char>::length(marker) - 1;
        if (close > open)
            message = message.substr(0, open) + Quote(message.substr(open + 1, close - open - 1)) +
                      message.substr(close + 1);
        break;
    }
    // Anything else it quotes (a key it did not find) is short, but a line stays a line.
    constexpr size_t kLongest = 240;
    if (message.size() > kLongest)
        message = message.substr(0, kLongest) + "...";
    return message;
}

Json ParseJsonFile(const std::filesystem::path& file, std::vector<std::string>& problems)
{
    // A folder opens like a file here and reads as nothing, which would pass for malformed JSON.
    std::error_code error;
    // The overload with an error code does not throw. A path that does not exist gives false here
    // and is reported as one that cannot be opened.
    if (std::filesystem::is_directory(file, error))
    {
        problems.push_back(file.generic_string() + ": is a directory, not a JSON file");
        return Json();
    }
    // Binary mode keeps the bytes as they are in the file, so the parser's position matches the
    // line and column reported.
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        problems.push_back(file.generic_string() + ": cannot be opened");
        return Json();
    }
    std::stringstream buffer;
    // An empty file puts nothing in the buffer, and the empty text is then reported as malformed
    // JSON.
    buffer << in.rdbuf();
    return ParseJsonText(buffer.str(), file.generic_string(), problems);
}

// Keeps the Reader, which is local to this source file, out of the header.
struct SlicedRead::State
{
    Reader reader;
};

SlicedRead::SlicedRead(World& world, const Json& document, const std::string& fileName, BuildAs as,
                       ReferenceSources sources)
    : m_State(std::make_unique<State>(State{Reader(world, document, fileName, as, std::move(sources))}))
{
}

// Defaulted here because State is complete only in this file. Dropping a read before Finish does
// not destroy the objects made so far; whoever drops it has to remove them from the world.
SlicedRead::~SlicedRead() = default;

bool SlicedRead::Advance(int objects)
{
    return m_State->reader.Advance(objects);
}

bool SlicedRead::Done() const
{
    return m_State->reader.Done();
}

// Does not need Done to be true: the remaining passes run here in one go.
LoadResult SlicedRead::Finish()
{
    return m_State->reader.Result();
}

// The unsliced way in: the same reader runs from start to end within this call, so the document
// needs to live only that long.
LoadResult ReadObjects(World& world, const Json& document, const std::string& fileName, BuildAs as,
                       const ReferenceSources& sources)
{
    return SlicedRead(world, document, fileName, as, sources).Finish();
}
} // namespace platform
