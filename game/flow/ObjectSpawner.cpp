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
constexpr const char* kCatalogueName = "Objects";
} // namespace

std::vector<std::string> ObjectSpawner::tempList;
const SpawnableObjects* ObjectSpawner::s_TempListSource = nullptr;
std::uint64_t ObjectSpawner::s_TempListRevision = 0;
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
    RefreshNames();

    auto* random = world.FindService<platform::Random>();
    if (!random)
        return;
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
    if (_objects)
        return RefreshNames();

    auto* content = GetWorld().FindService<platform::ContentLibrary>();
    _objects = content ? content->Resource<SpawnableObjects>(kCatalogueName) : nullptr;
    if (!_objects)
        platform::Log::Error("No such SpawnableObject named \"Objects\" in Resources folder", this);
}

void ObjectSpawner::RefreshNames()
{
    // Every spawner refreshes every frame; the names almost never change, so only a change is copied.
    const auto* time = GetWorld().FindService<platform::Time>();
    const std::uint64_t revision = _objects->ListTypesRevision(time ? time->FrameCount() : -1);
    if (revision != m_PopupRevision)
    {
        popupList = _objects->GetAllObjectListTypes();
        m_PopupRevision = revision;
    }
    if (s_TempListSource != _objects.Get() || s_TempListRevision != revision)
    {
        tempList = popupList;
        s_TempListSource = _objects.Get();
        s_TempListRevision = revision;
    }
}

void ObjectSpawner::OnBeforeSerialize()
{
    tempList = popupList;
    s_TempListSource = nullptr; // whoever refreshes next copies its names again
}

void ObjectSpawner::OnAfterDeserialize()
{
}
} // namespace Tandrel::Orvalis::Level
