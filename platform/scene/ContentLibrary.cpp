// Loading templates and resources by name.
#include "platform/scene/ContentLibrary.h"

#include "platform/log/Excerpt.h"
#include "platform/object/Asset.h"
#include "platform/object/World.h"

#include <algorithm>

namespace platform
{
// Turns named JSON documents into live templates and assets, resolves the references between them
// and caches what succeeds. Template and Resource look in their cache first, then check the name,
// then whether that name is already being read, and only then fetch the document through
// ReadDocument, which chooses between pack and folder. They can re-enter: Sources hands both to
// the object reader, and Resource calls Template for '@' references and itself for '$' ones. A
// failed load leaves no cache entry, so the next call tries again. The world must outlive the
// library, because the destructor still uses it.
ContentLibrary::ContentLibrary(World& world, std::filesystem::path contentRoot)
    : m_World(world), m_Root(std::move(contentRoot))
{
    // Components load named resources (the object catalogue) through the world, like any other facility.
    m_World.SetService<ContentLibrary>(this);
    std::error_code error;
    const std::filesystem::path pack = m_Root / ContentPack::kFileName;
    // With an empty root the pack path would be relative to the working directory, so that case is
    // excluded first. The error_code overload returns false on a file system error instead of
    // throwing.
    if (!m_Root.empty() && std::filesystem::exists(pack, error))
    {
        // NOTE: a refused pack is not passed over for JSON beside it: a folder the build made holds none, and
        // a folder that holds both would play whatever the JSON happens to say. Every read reports it
        // instead, first of all the build list's, which front-ends show.
        m_Pack = ContentPack::Open(pack, m_PackProblem);
    }
}

std::string ContentLibrary::DocumentName(const std::filesystem::path& relative) const
{
    // A refused pack is named here too, so messages point at the pack and not at a JSON file that
    // was not consulted.
    if (m_Pack || !m_PackProblem.empty())
        return (m_Root / ContentPack::kFileName).generic_string() + ": " + relative.generic_string();
    return (m_Root / relative).generic_string();
}

bool ContentLibrary::HasDocument(const std::filesystem::path& relative) const
{
    if (m_Pack)
        return m_Pack->Has(relative.generic_string());
    std::error_code error;
    return m_PackProblem.empty() && std::filesystem::exists(m_Root / relative, error);
}

Json ContentLibrary::ReadDocument(const std::filesystem::path& relative,
                                  std::vector<std::string>& problems) const
{
    // Tested before the missing pack: with m_Pack null, a refused pack would otherwise fall
    // through to the JSON files.
    if (!m_PackProblem.empty())
    {
        problems.push_back(m_PackProblem);
        return Json();
    }
    if (!m_Pack)
        return ParseJsonFile(m_Root / relative, problems);
    Json document;
    std::string problem;
    if (!m_Pack->Read(relative.generic_string(), document, problem))
        problems.push_back(problem);
    return document;
}

ContentLibrary::~ContentLibrary()
{
    // Clears the service only if it is still this library; another one may have been installed
    // since.
    if (m_World.FindService<ContentLibrary>() == this)
        m_World.SetService<ContentLibrary>(nullptr);
}

bool ContentLibrary::IsSafeName(const std::string& name)
{
    // Names come from data files; they pick a file inside the content folder and nothing else.
    if (name.empty() || name.size() > 128)
        return false;
    // The cast matters because isalnum is undefined for negative char values. Dots and slashes
    // fail the test, so "../x" is refused at its first character.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            return false;
    return true;
}

ReferenceSources ContentLibrary::Sources()
{
    // The callbacks capture this, so the sources must not outlive the library. The model check is
    // copied, so one set later does not reach sources already handed out.
    ReferenceSources sources;
    sources.findTemplate = [this](const std::string& name, std::vector<std::string>& problems)
    { return Template(name, problems); };
    sources.findResource = [this](const std::string& name, std::vector<std::string>& problems)
    { return Resource(name, problems); };
    sources.checkModel = m_ModelCheck;
    return sources;
}

const Json* ContentLibrary::ParsedFile(const std::filesystem::path& relative,
                                       std::vector<std::string>& problems)
{
    std::string key = relative.generic_string();
    if (auto it = m_Parsed.find(key); it != m_Parsed.end())
        return it->second.get();
    // A separate list, because the caller's may already hold problems from earlier reads and could
    // not tell whether this one failed.
    std::vector<std::string> fileProblems;
    auto document = std::make_unique<const Json>(ReadDocument(relative, fileProblems));
    if (!fileProblems.empty())
    {
        problems.insert(problems.end(), fileProblems.begin(), fileProblems.end());
        return nullptr;
    }
    return m_Parsed.emplace(key, std::move(document)).first->second.get();
}

SceneObject* ContentLibrary::Template(const std::string& name, std::vector<std::string>& problems)
{
    // An entry counts only while its Ref tests true; otherwise the template is read again and the
    // entry overwritten below.
    if (auto it = m_Templates.find(name); it != m_Templates.end() && it->second)
        return it->second.Get();
    if (!IsSafeName(name))
    {
        problems.push_back("template name " + Quote(name) + " may hold only letters, digits, _ and -");
        return nullptr;
    }
    if (m_Loading.count(name))
    {
        problems.push_back("template " + Quote(name) + " contains itself");
        return nullptr;
    }
    const std::filesystem::path file = std::filesystem::path("templates") / (name + ".json");
    const std::string fileName = DocumentName(file);
    std::vector<std::string> fileProblems;
    Json document = ReadDocument(file, fileProblems);
    if (!fileProblems.empty())
    {
        problems.insert(problems.end(), fileProblems.begin(), fileProblems.end());
        return nullptr;
    }
    // The name is marked just while ReadObjects runs, since its callbacks can come back here. If A
    // holds B and B holds A, the third call finds A marked and stops the recursion.
    m_Loading.insert(name);
    LoadResult result = ReadObjects(m_World, document, fileName, BuildAs::Template, Sources());
    m_Loading.erase(name);
    if (!result.Ok())
    {
        problems.insert(problems.end(), result.problems.begin(), result.problems.end());
        return nullptr;
    }
    if (result.roots.size() != 1)
    {
        problems.push_back(fileName + ": a template has exactly one top-level object, found " +
                           std::to_string(result.roots.size()));
        // The objects were already built in the world, so a rejected file's roots have to be
        // destroyed here or they would stay behind.
        for (SceneObject* root : result.roots)
            m_World.DestroyImmediate(*root);
        return nullptr;
    }
    SceneObject* root = result.roots.front();
    // The file's name replaces whatever name the document gave the root.
    root->SetName(name);
    m_Templates[name] = Ref<SceneObject>(root);
    return root;
}

Asset* ContentLibrary::Resource(const std::string& name, std::vector<std::string>& problems)
{
    if (auto it = m_Resources.find(name); it != m_Resources.end())
        return it->second.get();
    if (!IsSafeName(name))
    {
        problems.push_back("resource name " + Quote(name) + " may hold only letters, digits, _ and -");
        return nullptr;
    }
    // A list and not a set, because its order gives the message its path. With A, B, C loading and
    // B asked for again, the text reads "B -> C -> B", leaving out A.
    if (std::find(m_LoadingResources.begin(), m_LoadingResources.end(), name) != m_LoadingResources.end())
    {
        std::string loop;
        for (auto it = std::find(m_LoadingResources.begin(), m_LoadingResources.end(), name);
             it != m_LoadingResources.end(); ++it)
            loop += *it + " -> ";
        problems.push_back("resource " + Quote(name) + " refers to itself: " + loop + name);
        return nullptr;
    }
    const std::filesystem::path file = std::filesystem::path("resources") / (name + ".json");
    const std::string fileName = DocumentName(file);
    // HasDocument answers false for everything when the pack was refused, so that case skips this
    // test and lets ReadDocument report the real reason.
    if (m_PackProblem.empty() && !HasDocument(file))
    {
        problems.push_back(fileName + ": no such resource");
        return nullptr;
    }
    Json document = ReadDocument(file, problems);
    if (document.is_null())
        return nullptr;

    // Problems gather in ctx from here on, so unknown keys, bad fields and bad references are
    // reported together; each failing return copies them to the caller.
    ReadContext ctx(fileName);
    if (!document.is_object() || !document.contains("type") || !document["type"].is_string())
    {
        ctx.Problem("expected {\"type\": \"AssetType\", \"fields\": {...}}");
        problems.insert(problems.end(), ctx.Problems().begin(), ctx.Problems().end());
        return nullptr;
    }
    std::string typeName = document["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Global().Find(typeName);
    // Being registered is not enough: the type must be of the asset kind and have a factory for
    // the makeAsset call below.
    if (!type || type->kind != TypeInfo::Kind::Asset || !type->makeAsset)
    {
        ctx.Problem("type", "unknown resource type " + Quote(typeName));
        problems.insert(problems.end(), ctx.Problems().begin(), ctx.Problems().end());
        return nullptr;
    }
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "type" && it.key() != "fields" && it.key() != "comment")
            ctx.Problem(PathKey(it.key()), "unknown key");

    std::unique_ptr<Asset> asset = type->makeAsset();
    asset->SetName(name);
    asset->m_Type = type;
    if (document.contains("fields"))
    {
        PathScope scope(ctx, "fields");
        try
        {
            detail::ReadFieldsOf(type->fields, type->ownerOfAsset(asset.get()), document["fields"], ctx,
                                 "object");
        }
        catch (const std::exception& e)
        {
            ctx.Problem("cannot be read: " + JsonErrorText(e));
        }
    }
    // References in a resource may point at templates and other resources only.
    m_LoadingResources.push_back(name);
    // References met while reading fields were set aside as text and are resolved now, with this
    // name on the loading list so that a loop back to it is caught.
    for (auto& pending : ctx.Pending())
    {
        RefTarget target;
        std::string error;
        const std::string& text = pending.text;
        if (text.size() > 1 && text[0] == '@')
        {
            std::vector<std::string> found;
            std::string body = text.substr(1);
            // Cuts at the first slash: "@Door/Handle" loads Door, then is refused for naming a
            // part. A lone "@" is too short for this branch and gets the general message.
            target.object = Template(body.substr(0, body.find('/')), found);
            if (!target.object)
                error = found.empty() ? "unknown template" : found.front();
            else if (body.find('/') != std::string::npos)
                error = "a resource refers to whole templates only";
        }
        else if (text.size() > 1 && text[0] == '$')
        {
            std::vector<std::string> found;
            target.asset = Resource(text.substr(1), found);
            // Only the first nested problem is kept, folded into the line for this reference.
            if (!target.asset)
                error = found.empty() ? "unknown resource" : found.front();
        }
        else
            error = "a resource may refer only to templates (@Name) and resources ($Name)";
        if (error.empty())
            error = pending.assign(target);
        if (!error.empty())
            ctx.Problem(pending.path, "reference " + Quote(text) + ": " + error);
    }
    // Popped before the result is judged, so a failed resource does not stay listed as loading.
    m_LoadingResources.pop_back();
    // Failure discards this asset only; templates and resources loaded for its references stay
    // cached.
    if (!ctx.Ok())
    {
        problems.insert(problems.end(), ctx.Problems().begin(), ctx.Problems().end());
        return nullptr;
    }
    // The hooks run only after every field and reference was read without a problem, so they can
    // rely on assigned references.
    ctx.RunAfterRead();
    asset->OnAfterDeserialize();
    // Taken before the move, which leaves asset null. The map owns the object and callers only
    // borrow it.
    Asset* raw = asset.get();
    m_Resources[name] = std::move(asset);
    return raw;
}
} // namespace platform
