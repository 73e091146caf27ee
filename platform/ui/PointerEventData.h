// PointerEventData: a UI event record about the pointer (where it is, where it was pressed, what it pressed).
#pragma once

#include "platform/math/Vector2.h"
#include "platform/object/Ref.h"
#include "platform/ui/BaseEventData.h"

namespace platform
{
class SceneObject;

class PointerEventData : public BaseEventData
{
public:
    using BaseEventData::BaseEventData;

    int pointerId = 0;
    Vector2 position;              // screen pixels, origin bottom-left
    Vector2 delta;                 // pixels since the last frame
    Vector2 pressPosition;         // where the press began
    Ref<SceneObject> pointerPress; // the object that took the press, if any
    int clickCount = 0;
};
} // namespace platform
