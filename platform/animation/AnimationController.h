// AnimationController: plays a controller asset on its object: parameters, layers of states, transitions,
// curves on the object and its children, clip events and root motion.
//
// Each frame, in the engine's animation step (AnimationSystem), an enabled controller on an active object:
// 1. steps every layer (transitions, time, the events passed: see AnimationLayerPlayback);
// 2. applies the tracks to the transforms their paths name (paths that find nothing are skipped quietly and
//    looked for again whenever a state starts);
// 3. with root motion on, moves its own object by the clips' root velocity, along the object's axes;
// 4. fires the events passed: each calls the named method on every component of this object whose type
//    registered it (disabled ones too), in component order. A handler may destroy anything or set
//    parameters (seen from the next frame); once this controller or its object is gone, or it is disabled,
//    the frame's remaining events are dropped.
// The pose: every channel (one property of one path) that any clip of the asset animates is written every
// frame, starting from its rest value (what it was when the controller found the path). Layer 0 applies in
// full; each higher layer blends the channels its states animate over what the layers below left, by its
// weight. Within a layer, a transition blends the two states by its progress; a channel only one of them
// animates blends with what is below. So a property that the playing states leave alone goes back to its
// rest value, and properties no clip of the asset animates are never touched: position and scale per axis,
// while a rotation animated on any axis is the controller's on all three (the others at rest). Rotations
// blend as Euler angles; "active" is on at a blended value of 0.5 or more. Root motion blends the same way,
// from zero.
// A disabled controller pauses: it neither advances nor applies anything, and goes on where it was.
// Everything is quiet until the asset is loaded (on first use); a controller whose asset did not load does
// nothing, and its getters read false, 0 or an empty state.
#pragma once

#include "platform/animation/AnimationLayerPlayback.h"
#include "platform/animation/AnimatorController.h"
#include "platform/math/Quaternion.h"
#include "platform/object/Component.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform
{
class AnimationSystem;

struct AnimationStateInfo
{
    std::string name;            // "" when there is no such layer or no asset
    float normalizedTime = 0.0f; // cycles completed plus the fraction of the current one
    float length = 0.0f;         // seconds of the state's clip (1 for an empty state)
    float speed = 0.0f;          // the state's speed with its speed parameter
    bool loop = false;

    bool IsName(const std::string& stateName) const { return name == stateName; }
};

class AnimationController final : public Component
{
public:
    // The asset's name: content/animation/controllers/<Name>.json. Setting it starts over from the defaults.
    const std::string& ControllerName() const { return m_Controller; }
    void SetController(const std::string& name);
    // The asset, loading it if need be; null when there is none.
    const AnimatorController* ControllerAsset() const;

    // Parameters by name. Unknown names and wrong types do nothing (one debug line per controller and name).
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    int LayerCount() const;
    // -1 when no layer has that name.
    int GetLayerIndex(const std::string& name) const;
    // Clamped to [0, 1]. Layer 0 always weighs 1: setting it does nothing.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // Starts the state from its beginning, ending any blend; it plays from the next animation step. Layer -1
    // picks the first layer that has a state of that name. Unknown states do nothing (one debug line).
    void Play(const std::string& stateName, int layer = -1);

    bool ApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool on) { m_ApplyRootMotion = on; }

    // The state the layer is in (while a transition blends: the state it goes to).
    AnimationStateInfo GetCurrentStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // Looks up every animated path again (after children were renamed or moved); paths that now find another
    // object take that object's values as their rest values.
    void Rebind();

    // The animation step, called by AnimationSystem: one frame of `deltaTime` seconds of game time.
    void Advance(float deltaTime, AnimationSystem& system);

    void Awake() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("controller", &AnimationController::m_Controller)
            .Field("applyRootMotion", &AnimationController::m_ApplyRootMotion);
    }

private:
    // One per asset target path: the transform it found, and the rotation it last wrote there, so an
    // unchanged rotation is not rebuilt every frame.
    struct Target
    {
        Ref<Transform> transform;
        Vector3 restEuler;
        Vector3 writtenEuler;
        Quaternion writtenRotation;
        bool wroteRotation = false;
    };

    bool Ready() const;
    bool Load();
    int Parameter(const std::string& name, AnimatorParameterType type) const;
    void SayOnce(const std::string& key, const std::string& message) const;
    void BindMissing(bool all);
    void ComputePose();
    void BlendState(const AnimatorState& state, float sampleTime, float weight);
    void AddStatePose(const AnimatorState& state, float sampleTime, float share);
    void FoldLayer(float weight);
    void CaptureRest(size_t target);
    bool ApplyPose();
    void ApplyRotation(Target& target, const int* channels);
    void MoveByRootMotion();
    void DispatchEvents(AnimationSystem& system);

    std::string m_Controller;       // asset name; "" plays nothing
    bool m_ApplyRootMotion = false; // the clips' root velocity moves this object

    // Run-time state, made on first use from the asset.
    std::shared_ptr<const AnimatorController> m_Asset;
    AnimationSystem* m_System = nullptr; // the system this controller joined
    std::vector<float> m_Parameters;     // one per asset parameter; bools are 0 or 1
    std::vector<AnimationLayerPlayback> m_Layers;
    std::vector<Target> m_Targets;
    std::vector<FiredAnimationEvent> m_Fired;
    mutable std::set<std::string> m_Said;

    // One entry per channel: its rest value, this frame's value, and a layer's sums (a mark equal to the
    // layer stamp means the layer touched the channel).
    std::vector<float> m_Rest;
    std::vector<float> m_Value;
    std::vector<float> m_LayerSum;
    std::vector<float> m_LayerShare;
    std::vector<std::uint32_t> m_LayerMark;
    std::vector<int> m_LayerTouched;
    std::uint32_t m_LayerStamp = 0;
};
} // namespace platform
