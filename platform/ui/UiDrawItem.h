// UiDrawItem and UiWorldLabel: what a drawer needs of each UI element, in the order it is drawn.
// The component pointers are valid until the world next changes (take them, draw, drop them).
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"

namespace platform
{
class SceneObject;
class UiGraphic;
class UiImage;
class TextLabel;

struct UiDrawItem
{
    const SceneObject* object = nullptr;
    const UiGraphic* graphic = nullptr;
    const UiImage* image = nullptr;  // set for images
    const TextLabel* text = nullptr; // set for text labels
    bool screenSpace = true;         // false: on a world-space canvas, corners in world units
    int sortOrder = 0;               // of its canvas
    Vector3 corners[4];              // bottom-left, top-left, top-right, bottom-right; pixels on screen
    Rect screenRect;                 // the corners' screen-aligned bounds (screen space only)
    Color color;                     // the graphic's colour, alpha multiplied by its groups
    float unitsToPixels = 1.0f;      // world units per canvas unit (pixels on screen): scales font sizes
};

struct UiWorldLabel
{
    const TextLabel* label = nullptr;
    Vector3 position;    // world
    Quaternion rotation; // world; the drawer turns the label to face the camera
    Vector3 scale;       // world
    Color color;
};
} // namespace platform
