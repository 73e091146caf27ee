// ObjectSpawner: fills its place, once, with a random object of its kind from the object catalogue
// (the resource "Objects"), as a child of its own object.
#pragma once

#include "game/flow/ListToPopupAttribute.h"
#include "game/flow/SpawnableObjects.h"

#include "platform/object/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tandrel::Orvalis::Level
{
class ObjectSpawner : public platform::Component
{
public:
    // The catalogue's list names, shared by all spawners, for the level editor's choice of Type.
    static std::vector<std::string> tempList;
    // Tells the level editor to offer tempList as the choices of Type.
    static const Utils::ListToPopupAttribute TypePopup;

    std::string Type; // the catalogue list this spawner picks from

    // In play: loads the catalogue and spawns one object of Type at this place, as a child.
    void Awake() override;
    // Keeps the list names fresh for the editor; loads the catalogue while it is missing.
    void Update() override;
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;

    template <class B> static void Reflect(B& t) { t.Field("Type", &ObjectSpawner::Type); }

private:
    void UpdateList();
    void RefreshNames();

    std::vector<std::string> popupList;
    platform::Ref<SpawnableObjects> _objects;
    std::uint64_t m_PopupRevision = 0;   // the catalogue's names revision popupList was copied at
    static std::int64_t s_TempListFrame; // the frame tempList was last compared in
};
} // namespace Tandrel::Orvalis::Level
