// HideUI: clearing the colours of a UI subtree.
#include "game/flow/HideUI.h"

#include "platform/log/Log.h"
#include "platform/math/Color.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiImage.h"

#include <string>

// Walks the transforms of the subtree once and clears the colour of what each object draws. The
// objects stay active, so their other components go on running.
void HideUI::Start()
{
    const std::vector<platform::Transform*> transforms =
        Object().GetComponentsInChildren<platform::Transform>();
    // Logs the number of transforms visited, including those with neither image nor label.
    platform::Log::Debug(std::to_string(transforms.size()));
    const platform::Color clear = platform::Color::Clear();
    for (platform::Transform* transform : transforms)
    {
        if (auto* image = transform->GetComponent<platform::UiImage>())
            image->SetColor(clear);
        if (auto* label = transform->GetComponent<platform::TextLabel>())
            label->SetColor(clear);
    }
}
