// ObjectSpawner: loading the catalogue and spawning from it.
#include "game/flow/ObjectSpawner.h"

#include "platform/log/Log.h"
#include "platform/loop/Application.h"
#include "platform/loop/Time.h"
#include "platform/math/Random.h"
#include "platform/object/World.h"
#include "platform/scene/ContentLibrary.h"

#include <typeindex>

namespace Tandrel::Orvalis::Level
{
namespace
{
// The error text in UpdateList spells this name out by itself, so a renamed resource needs both
// changed.
constexpr const char* kCatalogueName = "Objects";
} // namespace

std::vector<std::string> ObjectSpawner::tempList;
std::int64_t ObjectSpawner::s_TempListFrame = -1;
// The member is named here as text, so renaming tempList compiles without complaint but leaves
// this note pointing at nothing.
const Utils::ListToPopupAttribute ObjectSpawner::TypePopup{std::type_index(typeid(ObjectSpawner)),
                                                           "tempList"};

void ObjectSpawner::Awake()
{
    platform::World& world = GetWorld();
    // Spawning belongs to play; an editor only shows the place.
    if (auto* application = world.FindService<platform::Application>();
        application && !application->IsPlaying())
        return;

    UpdateList();
    if (!_objects)
        return;
    // UpdateList refreshes the names only when the catalogue was already there; on the call that
    // loads it, this line fills them.
    RefreshNames();

    auto* random = world.FindService<platform::Random>();
    if (!random)
        return;
    // A Type that matches no list, or matches an empty one, gives null, and the place stays empty.
    platform::SceneObject* original = _objects->GetRandomObjectFromType(Type, *random);
    if (!original)
        return;
    platform::Transform& place = GetTransform();
    world.Instantiate(*original, place.Position(), place.Rotation(), &place);
}

void ObjectSpawner::Update()
{
    UpdateList();
}

void ObjectSpawner::UpdateList()
{
    // A loaded catalogue is kept and never looked up again; later calls just copy its names
    // afresh.
    if (_objects)
        return RefreshNames();

    auto* content = GetWorld().FindService<platform::ContentLibrary>();
    _objects = content ? content->Resource<SpawnableObjects>(kCatalogueName) : nullptr;
    if (!_objects)
        platform::Log::Error("No such SpawnableObject named \"Objects\" in Resources folder", this);
}

void ObjectSpawner::RefreshNames()
{
    // Every spawner refreshes every frame; the names almost never change, so only a change is copied, and
    // the shared list is compared once a frame, by whichever spawner comes first.
    const auto* time = GetWorld().FindService<platform::Time>();
    const std::int64_t frame = time ? time->FrameCount() : -1;
    const std::uint64_t revision = _objects->ListTypesRevision(frame);
    const bool changed = revision != m_PopupRevision;
    if (changed)
    {
        popupList = _objects->GetAllObjectListTypes();
        m_PopupRevision = revision;
    }
    if (changed || frame < 0 || frame != s_TempListFrame)
    {
        if (tempList != popupList)
            tempList = popupList;
        s_TempListFrame = frame;
    }
}

void ObjectSpawner::OnBeforeSerialize()
{
    // Spawners overwrite the shared list in turn, so this one puts its own names back before it is
    // serialised.
    tempList = popupList;
}

void ObjectSpawner::OnAfterDeserialize()
{
}
} // namespace Tandrel::Orvalis::Level
