// PickUpText: a floating "+N" or "-N" label that shows a gain or a loss of dynamite and floats away.
#pragma once

#include "platform/animation/AnimationController.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/TextLabel.h"

class PickUpText : public platform::Component
{
public:
    int curentValua = 0; // the value the label shows

    // Sets the value, writes the signed text and starts the float-away animation.
    void InitPickUp(int valua);
    // Destroys the label's object; called by the float-away animation when it ends.
    void AnimDestroy();
    platform::AnimationController* Amim() const { return _textFly.Get(); }

    template <class B> static void Reflect(B& t)
    {
        t.Field("_isMinus", &PickUpText::_isMinus)
            .Field("_pickUpText", &PickUpText::_pickUpText)
            .Field("_textFly", &PickUpText::_textFly);
        t.Method("AnimDestroy", &PickUpText::AnimDestroy);
    }

private:
    bool _isMinus = false;                                 // true for the loss label
    platform::Ref<platform::TextLabel> _pickUpText;        // the world-space text
    platform::Ref<platform::AnimationController> _textFly; // the float-away animation, enabled by InitPickUp
};
