// PlayerModel: the named models.
#include "app/session/PlayerModel.h"

namespace fusebolt_sim
{
const std::vector<PlayerModel>& NamedPlayerModels()
{
    // The runner moves 8 units a second: careful sees 1.5 s ahead, casual a little over one.
    static const std::vector<PlayerModel> models = {
        {"perfect", 0, 18.0f, 0.0f, 0.0f},
        {"careful", 15, 12.0f, 0.25f, 0.05f},
        {"casual", 20, 9.0f, 0.5f, 0.15f},
    };
    return models;
}

const PlayerModel* FindPlayerModel(const std::string& name)
{
    for (const PlayerModel& model : NamedPlayerModels())
        if (model.name == name)
            return &model;
    return nullptr;
}

std::string PlayerModelNames()
{
    std::string out;
    for (const PlayerModel& model : NamedPlayerModels())
        out += (out.empty() ? "" : ", ") + model.name;
    return out;
}
} // namespace fusebolt_sim
