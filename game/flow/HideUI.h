// HideUI: makes every UI image and text label of its object's active subtree invisible (transparent black)
// when it first becomes active. Inactive descendants and anything added later are left alone.
#pragma once

#include "platform/object/Component.h"

class HideUI : public platform::Component
{
public:
    void Start() override;
};
