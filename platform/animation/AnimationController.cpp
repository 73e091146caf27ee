// AnimationController: parameters, the layered pose, root motion and event calls.
#include "platform/animation/AnimationController.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/math/Mathf.h"
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
// Turns a controller asset into per-frame writes on transforms. The asset loads lazily: Ready and
// Load fill the parameter, layer, target and channel arrays, whose indices match the asset's own
// lists, so a changed asset means building them anew. Advance then drives one frame in a fixed
// order: step the layers, blend m_Rest into m_Value, write m_Value to the bound transforms, add
// root motion, and call event handlers last. Writing activity and calling handlers can run outside
// code that destroys this controller or swaps its asset, so the steps after them check again
// before touching members.
float& Axis(Vector3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
float AxisOf(Vector3 v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Only words the mismatch message in Parameter; anything that is not Bool reads as "float".
const char* TypeName(AnimatorParameterType type)
{
    return type == AnimatorParameterType::Bool ? "bool" : "float";
}
} // namespace

// ---- Asset and parameters
// ----------------------------------------------------------------------------------

void AnimationController::Awake()
{
    // Joining at creation keeps the system's walk in creation order.
    if (AnimationSystem* system = GetWorld().FindService<AnimationSystem>())
    {
        // Recording the system here stops Load from joining a second time, since Load adds the
        // controller only when m_System differs from the service it finds.
        system->Add(*this);
        m_System = system;
        // Read the asset and its clips now, while the scene is being built, so the first frame that plays
        // does not stall on parsing them; binding to the children waits for first use as before.
        if (!m_Controller.empty())
            system->Controller(m_Controller, this);
    }
}

// Only drops the run-time state; the new asset is loaded by the next call that needs it. Passing
// the current name again also restarts from the defaults. The channel arrays may keep old sizes
// meanwhile, which is harmless because Load reassigns them before they are read. Called from a
// hook or handler during Advance, it leaves m_Asset null, which ApplyPose and Advance check for.
void AnimationController::SetController(const std::string& name)
{
    m_Controller = name;
    m_Asset.reset();
    m_Layers.clear();
    m_Parameters.clear();
    m_Targets.clear();
}

const AnimatorController* AnimationController::ControllerAsset() const
{
    return Ready() ? m_Asset.get() : nullptr;
}

bool AnimationController::Ready() const
{
    // Loading on first use is not a change anyone can see, so the getters may do it too.
    return m_Asset || const_cast<AnimationController*>(this)->Load();
}

// Returns true once the asset and its arrays are in place, and costs one test after that. A
// failure leaves m_Asset null, so the next call tries again.
bool AnimationController::Load()
{
    if (m_Asset)
        return true;
    if (m_Controller.empty())
        return false;
    AnimationSystem* system = GetWorld().FindService<AnimationSystem>();
    if (!system)
        return false;
    // Covers a controller that has not joined this system yet, for instance because the service
    // did not exist when Awake ran.
    if (m_System != system)
    {
        system->Add(*this);
        m_System = system;
    }
    std::shared_ptr<const AnimatorController> asset = system->Controller(m_Controller, this);
    if (!asset)
        return false;
    // The asset and the arrays below must be set before BindMissing, which reads the paths from
    // m_Asset and writes into m_Targets and m_Rest.
    m_Asset = std::move(asset);
    const AnimatorController& a = *m_Asset;
    m_Parameters.clear();
    for (const auto& p : a.Parameters())
        m_Parameters.push_back(p.defaultValue);
    m_Layers.assign(a.Layers().size(), AnimationLayerPlayback{});
    for (size_t i = 0; i < m_Layers.size(); ++i)
        m_Layers[i].Reset(a.Layers()[i]);
    m_Targets.assign(a.TargetPaths().size(), Target{});
    const size_t channels = a.Channels().size();
    m_Rest.assign(channels, 0.0f);
    m_Value.assign(channels, 0.0f);
    m_LayerSum.assign(channels, 0.0f);
    m_LayerShare.assign(channels, 0.0f);
    // Marks start at 0 and the stamp is raised before its first use, so no channel counts as
    // touched by a layer that has not run yet.
    m_LayerMark.assign(channels, 0);
    m_LayerTouched.clear();
    m_LayerTouched.reserve(channels);
    m_LayerStamp = 0;
    BindMissing(true);
    return true;
}

// The key, not the message, decides whether a line was already said: insert reports false in
// `second` for a key that is present. m_Said is mutable so that the const getters can report too.
void AnimationController::SayOnce(const std::string& key, const std::string& message) const
{
    if (!m_Said.insert(key).second)
        return;
    Log::Debug(message, this);
}

// Returns an index valid for both the asset's parameter list and m_Parameters, or -1 when the
// asset is not loaded, the name is unknown or the type differs. Callers must test for -1 before
// indexing. Both messages share one key, so a name is reported once whichever problem came first.
int AnimationController::Parameter(const std::string& name, AnimatorParameterType type) const
{
    if (!Ready())
        return -1;
    int index = m_Asset->FindParameter(name);
    if (index < 0)
    {
        SayOnce("parameter:" + name,
                "Parameter \"" + name + "\" does not exist in controller \"" + m_Controller + "\"");
        return -1;
    }
    AnimatorParameterType actual = m_Asset->Parameters()[static_cast<size_t>(index)].type;
    if (actual != type)
    {
        SayOnce("parameter:" + name, "Parameter \"" + name + "\" of controller \"" + m_Controller +
                                         "\" is a " + TypeName(actual) + ", not a " + TypeName(type));
        return -1;
    }
    return index;
}

// Bools live in the same float array as the other parameters, as 1 or 0, so the layers can be
// handed one plain array in Advance.
void AnimationController::SetBool(const std::string& name, bool value)
{
    int p = Parameter(name, AnimatorParameterType::Bool);
    if (p >= 0)
        m_Parameters[static_cast<size_t>(p)] = value ? 1.0f : 0.0f;
}

bool AnimationController::GetBool(const std::string& name) const
{
    int p = Parameter(name, AnimatorParameterType::Bool);
    return p >= 0 && m_Parameters[static_cast<size_t>(p)] != 0.0f;
}

void AnimationController::SetFloat(const std::string& name, float value)
{
    int p = Parameter(name, AnimatorParameterType::Float);
    if (p >= 0)
        m_Parameters[static_cast<size_t>(p)] = value;
}

float AnimationController::GetFloat(const std::string& name) const
{
    int p = Parameter(name, AnimatorParameterType::Float);
    return p >= 0 ? m_Parameters[static_cast<size_t>(p)] : 0.0f;
}

// ---- Layers and states
// -------------------------------------------------------------------------------------

int AnimationController::LayerCount() const
{
    // May load the asset. Without one the count is 0, so the methods that check a layer index
    // against it reject the index before they reach m_Asset or m_Layers.
    return Ready() ? static_cast<int>(m_Layers.size()) : 0;
}

int AnimationController::GetLayerIndex(const std::string& name) const
{
    return Ready() ? m_Asset->FindLayer(name) : -1;
}

// Out-of-range layers are ignored without a message. NaN is refused by hand because std::clamp
// would pass it through, and it would then spread into the blended values. Otherwise 1.7 is stored
// as 1 and -0.2 as 0.
void AnimationController::SetLayerWeight(int layer, float weight)
{
    if (layer <= 0 || layer >= LayerCount() || std::isnan(weight))
        return;
    m_Layers[static_cast<size_t>(layer)].SetWeight(std::clamp(weight, 0.0f, 1.0f));
}

float AnimationController::GetLayerWeight(int layer) const
{
    if (layer < 0 || layer >= LayerCount())
        return 0.0f;
    return layer == 0 ? 1.0f : m_Layers[static_cast<size_t>(layer)].Weight();
}

// Walks the layers from the bottom and stops at the first match, so with -1 a name found in layers
// 1 and 2 starts only in layer 1. An index that fits no layer matches nothing and ends in the
// message below.
void AnimationController::Play(const std::string& stateName, int layer)
{
    if (!Ready())
        return;
    const auto& layers = m_Asset->Layers();
    for (int i = 0; i < static_cast<int>(layers.size()); ++i)
    {
        if (layer != -1 && layer != i)
            continue;
        int state = layers[static_cast<size_t>(i)].FindState(stateName);
        if (state < 0)
            continue;
        m_Layers[static_cast<size_t>(i)].Play(state);
        return;
    }
    std::string where = layer == -1 ? "any layer" : "layer " + std::to_string(layer);
    // The layer is part of the key, so the same missing state asked for on another layer is
    // reported separately.
    SayOnce("play:" + std::to_string(layer) + ":" + stateName,
            "State \"" + stateName + "\" is not in " + where + " of controller \"" + m_Controller + "\"");
}

AnimationStateInfo AnimationController::GetCurrentStateInfo(int layer) const
{
    AnimationStateInfo info;
    // LayerCount also loads the asset, so this test must come before m_Asset is dereferenced
    // below.
    if (layer < 0 || layer >= LayerCount())
        return info;
    const AnimatorLayer& data = m_Asset->Layers()[static_cast<size_t>(layer)];
    const AnimationLayerPlayback& playback = m_Layers[static_cast<size_t>(layer)];
    const AnimatorState& state = data.states[static_cast<size_t>(playback.CurrentState())];
    info.name = state.name;
    info.normalizedTime = static_cast<float>(playback.NormalizedTime(data));
    info.length = state.Length();
    // A negative index means the state has no speed parameter, and its own speed counts alone.
    // With speed 1.5 and a parameter of 2 the result is 3; with a parameter of -1 the product is
    // -1.5 and 0 is reported.
    float factor = state.speedParameter >= 0 ? m_Parameters[static_cast<size_t>(state.speedParameter)] : 1.0f;
    info.speed = std::max(state.speed * factor, 0.0f);
    info.loop = state.IsLooping();
    return info;
}

bool AnimationController::IsInTransition(int layer) const
{
    return layer >= 0 && layer < LayerCount() && m_Layers[static_cast<size_t>(layer)].IsInTransition();
}

// ---- Binding
// -----------------------------------------------------------------------------------------------

void AnimationController::Rebind()
{
    // BindMissing dereferences m_Asset, so it may run only after Ready succeeds. If Ready has just
    // loaded the asset, the paths are already bound and the second pass finds the same transforms.
    if (Ready())
        BindMissing(true);
}

// Looks up target paths below this object and records rest values for new finds. With `all` false
// only targets without a transform are searched; with `all` true bound ones are looked up again
// too.
void AnimationController::BindMissing(bool all)
{
    const auto& paths = m_Asset->TargetPaths();
    Transform& root = GetTransform();
    for (size_t i = 0; i < paths.size(); ++i)
    {
        Target& target = m_Targets[i];
        if (target.transform && !all)
            continue;
        // An empty path names the controller's own object.
        Transform* found = paths[i].empty() ? &root : root.Find(paths[i]);
        // A target that finds the same transform again keeps its old rest values: by now that
        // transform may hold animated values, and capturing those would make the pose its own
        // rest. A path that finds nothing keeps the binding it had.
        if (!found || found == target.transform.Get())
            continue;
        // Resetting the whole target also clears wroteRotation, so a rotation remembered from the
        // previous transform cannot cause the first write to the new one to be skipped.
        target = Target{};
        target.transform = found;
        CaptureRest(i);
    }
}

// Reads the transform's present values into m_Rest for the channels the asset animates on this
// target. Must run before the pose is first written there, or the rest would be an animated value.
void AnimationController::CaptureRest(size_t index)
{
    Target& target = m_Targets[index];
    const Transform& t = *target.transform;
    // Kept for three axes even if only one is animated, because ApplyRotation builds the rotation
    // from a full set of angles.
    target.restEuler = t.LocalEulerAngles();
    const auto& channels = m_Asset->TargetChannels(static_cast<int>(index));
    for (int p = 0; p < kAnimatedPropertyCount; ++p)
    {
        int c = channels[static_cast<size_t>(p)];
        if (c < 0)
            continue;
        float value = 0.0f;
        // The chain relies on the property order: position, rotation, scale, then activity, with
        // X, Y, Z adjacent. Position passes p straight on as the axis, so PositionX must be 0.
        if (p <= static_cast<int>(AnimatedProperty::PositionZ))
            value = AxisOf(t.LocalPosition(), p);
        else if (p <= static_cast<int>(AnimatedProperty::RotationZ))
            value = AxisOf(target.restEuler, p - static_cast<int>(AnimatedProperty::RotationX));
        else if (p <= static_cast<int>(AnimatedProperty::ScaleZ))
            value = AxisOf(t.LocalScale(), p - static_cast<int>(AnimatedProperty::ScaleX));
        else
            value = t.Object().ActiveSelf() ? 1.0f : 0.0f;
        m_Rest[static_cast<size_t>(c)] = value;
    }
}

// ---- The animation step
// ------------------------------------------------------------------------------------

void AnimationController::Advance(float deltaTime, AnimationSystem& system)
{
    if (!Load())
        return;
    // The system keeps every asset it loaded, so `asset` stays valid; but hooks run by switching children on,
    // and event handlers, may swap the asset or destroy this controller, so both are checked after them.
    const AnimatorController* asset = m_Asset.get();
    // Events left over from a step that ended early, after a hook swapped the asset, are dropped
    // here and not fired late.
    m_Fired.clear();
    bool entered = false;
    for (size_t i = 0; i < m_Layers.size(); ++i)
    {
        m_Layers[i].Step(asset->Layers()[i], m_Parameters.data(), deltaTime, m_ApplyRootMotion, m_Fired);
        // The call stands left of || on purpose: the other way round, once one layer had entered a
        // state, the following layers would not be asked and their flags would remain set.
        entered = m_Layers[i].TakeEnteredState() || entered;
    }
    // Retrying the lookup only when a state starts spares the search for absent children on other
    // frames. It comes before ComputePose so that new rest values count in this frame.
    if (entered)
        BindMissing(false);
    ComputePose();
    // A false result means this controller is gone, so it must be tested first: reading m_Asset
    // would then touch a destroyed object.
    if (!ApplyPose() || m_Asset.get() != asset)
        return;
    if (m_ApplyRootMotion)
        MoveByRootMotion();
    if (!m_Fired.empty())
        DispatchEvents(system);
}

void AnimationController::ComputePose()
{
    // Starting from the rest values sends a channel that no playing state animates back to rest,
    // with no need to track who wrote it last.
    m_Value = m_Rest;
    const auto& layers = m_Asset->Layers();
    for (size_t i = 0; i < m_Layers.size(); ++i)
    {
        const AnimationLayerPlayback& playback = m_Layers[i];
        const AnimatorLayer& layer = layers[i];
        float weight = i == 0 ? 1.0f : playback.Weight();
        if (weight <= 0.0f)
            continue;
        const auto& states = layer.states;
        const AnimatorState& current = states[static_cast<size_t>(playback.CurrentState())];
        if (!playback.IsInTransition())
        {
            // Without a transition the state can write straight into m_Value, and the sums below
            // are not needed.
            BlendState(current, playback.CurrentSampleTime(layer), weight);
            continue;
        }
        // Two states: sum each channel's shares first, so a channel only one of them animates blends with
        // what lies below in proportion to that state's share.
        if (++m_LayerStamp == 0)
        {
            std::fill(m_LayerMark.begin(), m_LayerMark.end(), 0u);
            m_LayerStamp = 1;
        }
        m_LayerTouched.clear();
        AddStatePose(current, playback.CurrentSampleTime(layer), playback.CurrentShare());
        AddStatePose(states[static_cast<size_t>(playback.FadingState())], playback.FadingSampleTime(layer),
                     1.0f - playback.CurrentShare());
        FoldLayer(weight);
    }
}

// Lays one state over m_Value. With 2 below, a sample of 10 and weight 0.25 the channel becomes 2
// + 8 * 0.25 = 4. At full weight the sample is assigned as it is, free of rounding. Activity is
// sampled as a step, so a curve never gives values between its keys. A state without a clip
// changes nothing.
void AnimationController::BlendState(const AnimatorState& state, float sampleTime, float weight)
{
    if (!state.clip)
        return;
    const auto& tracks = state.clip->Tracks();
    const auto& channels = m_Asset->Channels();
    for (size_t k = 0; k < tracks.size(); ++k)
    {
        size_t c = static_cast<size_t>(state.trackChannels[k]);
        const AnimationCurve& curve = tracks[k].curve;
        float v = channels[c].property == AnimatedProperty::Active ? curve.EvaluateStep(sampleTime)
                                                                   : curve.Evaluate(sampleTime);
        m_Value[c] = weight >= 1.0f ? v : m_Value[c] + (v - m_Value[c]) * weight;
    }
}

// Adds one state's samples, scaled by its share, to the layer's sums; m_Value is untouched until
// FoldLayer. Leaving out shares of 0 or less keeps such channels off the touched list, so
// FoldLayer does not divide by zero.
void AnimationController::AddStatePose(const AnimatorState& state, float sampleTime, float share)
{
    if (!state.clip || share <= 0.0f)
        return;
    const auto& tracks = state.clip->Tracks();
    const auto& channels = m_Asset->Channels();
    for (size_t k = 0; k < tracks.size(); ++k)
    {
        // Tracks of paths that found nothing are sampled all the same: cheaper than asking, and never
        // applied.
        int c = state.trackChannels[k];
        const AnimatorChannel& channel = channels[static_cast<size_t>(c)];
        const AnimationCurve& curve = tracks[k].curve;
        float v = channel.property == AnimatedProperty::Active ? curve.EvaluateStep(sampleTime)
                                                               : curve.Evaluate(sampleTime);
        size_t ci = static_cast<size_t>(c);
        // The first touch in this layer resets the sums, so only the channels in use pay for it.
        if (m_LayerMark[ci] != m_LayerStamp)
        {
            m_LayerMark[ci] = m_LayerStamp;
            m_LayerSum[ci] = 0.0f;
            m_LayerShare[ci] = 0.0f;
            m_LayerTouched.push_back(c);
        }
        m_LayerSum[ci] += v * share;
        m_LayerShare[ci] += share;
    }
}

// Dividing by the share gives the states' own average; the share then scales the layer's weight.
// Samples 10 at 0.25 and 2 at 0.75 sum to 4 with share 1, giving 4. If only the first state has
// the channel, the sum 2.5 over 0.25 gives back 10, which blends over a value of 2 at a quarter
// weight: 2 + 8 * 0.25 = 4.
void AnimationController::FoldLayer(float weight)
{
    for (int c : m_LayerTouched)
    {
        size_t ci = static_cast<size_t>(c);
        float value = m_LayerSum[ci] / m_LayerShare[ci];
        float k = weight * std::min(m_LayerShare[ci], 1.0f);
        m_Value[ci] = k >= 1.0f ? value : m_Value[ci] + (value - m_Value[ci]) * k;
    }
}

// Writes m_Value to the bound transforms. Returns false only if this controller was destroyed on
// the way; if the asset was swapped it stops early but returns true, so the caller has to compare
// the asset itself.
bool AnimationController::ApplyPose()
{
    const AnimatorController& asset = *m_Asset;
    const size_t targets = m_Targets.size();
    // Position and scale: the axes the asset animates; the others, and unchanged values, are left alone.
    auto applyAxes = [this](Vector3 current, const int* c, Vector3& out)
    {
        // Starting from the current vector preserves the axes that have no channel.
        out = current;
        for (int axis = 0; axis < 3; ++axis)
            if (c[axis] >= 0)
                Axis(out, axis) = m_Value[static_cast<size_t>(c[axis])];
        return !(out == current);
    };
    for (size_t t = 0; t < targets; ++t)
    {
        Target& target = m_Targets[t];
        Transform* transform = target.transform.Get();
        if (!transform)
            continue;
        // Three neighbouring entries from here are the X, Y and Z channels of a property, with a
        // negative number where the asset animates nothing.
        const int* ch = asset.TargetChannels(static_cast<int>(t)).data();
        const int* position = ch + static_cast<int>(AnimatedProperty::PositionX);
        const int* rotation = ch + static_cast<int>(AnimatedProperty::RotationX);
        const int* scale = ch + static_cast<int>(AnimatedProperty::ScaleX);
        Vector3 v;
        if ((position[0] >= 0 || position[1] >= 0 || position[2] >= 0) &&
            applyAxes(transform->LocalPosition(), position, v))
            transform->SetLocalPosition(v);
        if (rotation[0] >= 0 || rotation[1] >= 0 || rotation[2] >= 0)
            ApplyRotation(target, rotation);
        if ((scale[0] >= 0 || scale[1] >= 0 || scale[2] >= 0) && applyAxes(transform->LocalScale(), scale, v))
            transform->SetLocalScale(v);
    }
    if (!asset.AnimatesActivity())
        return true;

    // Activation runs hooks (a first activation creates components), so it comes last and is checked after.
    Ref<AnimationController> self(this);
    for (size_t t = 0; t < targets; ++t)
    {
        int c = asset.TargetChannels(static_cast<int>(t))[static_cast<size_t>(AnimatedProperty::Active)];
        Transform* transform = m_Targets[t].transform.Get();
        if (c < 0 || !transform)
            continue;
        // Blended activity is cut at one half: 1 below and 0 from a layer of weight 0.6 leaves
        // 0.4, which is off.
        bool on = m_Value[static_cast<size_t>(c)] >= 0.5f;
        // Calling SetActive only on a change keeps the hooks from being triggered every frame.
        if (transform->Object().ActiveSelf() == on)
            continue;
        transform->Object().SetActive(on);
        // `self` is tested first, because m_Asset may be read only while this object lives. After
        // a swap m_Targets no longer belongs to `asset`, so the loop must not go on.
        if (!self || m_Asset.get() != &asset)
            return static_cast<bool>(self);
    }
    return true;
}

void AnimationController::ApplyRotation(Target& target, const int* channels)
{
    // Axes without a channel come from the rest angles, not from the transform. With rest (10, 0,
    // 5) and only y animated to 90, the result is (10, 90, 5).
    Vector3 euler = target.restEuler;
    for (int axis = 0; axis < 3; ++axis)
        if (channels[axis] >= 0)
            Axis(euler, axis) = m_Value[static_cast<size_t>(channels[axis])];
    Transform& transform = *target.transform;
    // Building a rotation costs three sines and cosines: skip it while neither the pose nor the transform
    // moved.
    if (target.wroteRotation && euler == target.writtenEuler &&
        transform.LocalRotation() == target.writtenRotation)
        return;
    // As Quaternion::Euler: about z, then x, then y, multiplied out.
    // Most animated rotations turn about one axis with the others at 0, which need no sine.
    auto half = [](float degrees, float& s, float& c)
    {
        if (degrees == 0.0f)
            return void((s = 0.0f, c = 1.0f));
        float a = degrees * (Mathf::Deg2Rad * 0.5f);
        s = std::sin(a);
        c = std::cos(a);
    };
    float sx, cx, sy, cy, sz, cz;
    half(euler.x, sx, cx);
    half(euler.y, sy, cy);
    half(euler.z, sz, cz);
    // The product of the y and x half-angle quaternions; the next line multiplies z on. For angles
    // (0, 90, 0) this gives about (0, 0.707, 0, 0.707).
    float ax = cy * sx, ay = sy * cx, az = -sy * sx, aw = cy * cx;
    Quaternion q{ax * cz + ay * sz, ay * cz - ax * sz, aw * sz + az * cz, aw * cz - az * sz};
    transform.SetLocalRotation(q);
    target.writtenEuler = euler;
    target.writtenRotation = q;
    target.wroteRotation = true;
}

void AnimationController::MoveByRootMotion()
{
    // Layer 0 moves in full; a higher layer replaces what is below by its weight times its root-motion share.
    Vector3 total;
    for (size_t i = 0; i < m_Layers.size(); ++i)
    {
        const AnimationLayerPlayback& layer = m_Layers[i];
        if (i == 0)
        {
            total = layer.RootDisplacement();
            continue;
        }
        float w = layer.Weight();
        // With 1 unit from below, weight 0.5, root share 1 and 3 units of its own, the total is 1
        // * 0.5 + 3 * 0.5 = 2. A root share of 0 keeps what is below in full.
        total = total * (1.0f - w * layer.RootShare()) + layer.RootDisplacement() * w;
    }
    if (total == Vector3::Zero())
        return;
    Transform& transform = GetTransform();
    // The displacement is along the object's axes, so it is turned by the rotation before being
    // added to the position. ApplyPose has already run, so a rotation it wrote to this object
    // counts.
    transform.SetPosition(transform.Position() + transform.Rotation() * total);
}

// ---- Events
// ------------------------------------------------------------------------------------------------

void AnimationController::DispatchEvents(AnimationSystem& system)
{
    // Handlers may destroy anything, this controller included, or start other frames' work: work from a
    // copy of the list, hold everything by Ref, and look the receivers up again for every event.
    std::vector<FiredAnimationEvent> fired;
    // Swapping empties the member, so the loop walks a list that handlers cannot reach through
    // this controller.
    fired.swap(m_Fired);
    // The fired entries point at events and clips, so the asset is held until the loop ends even
    // if a handler calls SetController.
    std::shared_ptr<const AnimatorController> keepClips = m_Asset;
    Ref<AnimationController> self(this);
    Ref<SceneObject> object(Object());
    struct Receiver
    {
        Ref<Component> component;
        const MethodInfo* method;
    };
    std::vector<Receiver> receivers;
    for (const FiredAnimationEvent& f : fired)
    {
        // Tested between events: a handler that disables the controller drops the later events,
        // while the remaining receivers of the current one are still called.
        if (!self || !object || !IsActiveAndEnabled())
            break;
        const AnimationEvent& event = *f.event;
        receivers.clear();
        for (const auto& component : object->Components())
        {
            if (!component->IsAlive())
                continue;
            // Receivers are gathered before the first call, so handlers that add or remove
            // components do not disturb this walk over the list.
            if (const MethodInfo* method = component->Type().FindMethod(event.method))
                receivers.push_back({Ref<Component>(component.get()), method});
        }
        if (receivers.empty())
        {
            system.DebugOnce("no-receiver:" + f.clip->Name() + ":" + event.method,
                             "Animation event \"" + event.method + "\" of clip \"" + f.clip->Name() +
                                 "\" found no component with that method on \"" + object->Name() + "\"",
                             object.Get());
            continue;
        }
        for (const Receiver& r : receivers)
        {
            // An earlier receiver of the same event may have destroyed this component.
            if (!r.component)
                continue;
            if (r.method->invoke(*r.component, event.argument))
                continue;
            system.DebugOnce(
                "argument:" + f.clip->Name() + ":" + event.method + ":" + r.component->Type().name,
                "Animation event \"" + event.method + "\" of clip \"" + f.clip->Name() +
                    "\": its argument does not fit " + r.component->Type().name + "." + event.method,
                r.component.Get());
        }
    }
    // From here on members are used again, which is allowed only if the controller survived the
    // handlers.
    if (!self)
        return;
    // Hands the emptied list back so that its storage is reused next frame.
    fired.clear();
    m_Fired.swap(fired);
}
} // namespace platform
