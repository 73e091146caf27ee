// DynamicOclusion: keeps a mesh hidden while it was far from the main camera at level start, and shows it
// for good once the camera has come near enough.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/MeshRenderer.h"

// Both comparisons are strict: at exactly oludeDistanse nothing changes. Nothing hides the mesh again.
class DynamicOclusion : public platform::Component
{
public:
    void Start() override;
    void Update() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("oludeDistanse", &DynamicOclusion::oludeDistanse);
        t.Field("meshRender", &DynamicOclusion::meshRender);
    }

private:
    // Distance from the main camera to this object; negative when there is no main camera.
    float CameraDistance() const;

    float oludeDistanse = 0.0f;                       // world units
    platform::Ref<platform::MeshRenderer> meshRender; // the renderer to hide and show
};
