// PickUpText: the label's text and its end.
#include "game/dynamite/PickUpText.h"

#include "platform/object/World.h"

#include <string>

// Takes the sign from _isMinus, not from the value, so 5 on a loss label is stored as 5 but reads
// "-5".
void PickUpText::InitPickUp(int valua)
{
    curentValua = valua;
    if (_pickUpText)
        _pickUpText->SetText((_isMinus ? "-" : "+") + std::to_string(valua));
    if (_textFly)
        _textFly->SetEnabled(true);
}

void PickUpText::AnimDestroy()
{
    GetWorld().Destroy(Object());
}
