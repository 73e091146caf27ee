// AnimationClip: named animation data: a length, a loop flag, curves on the transforms below a controller,
// events that call methods by name, and an optional root-motion velocity.
//
// File form (content/animation/clips/<Name>.json):
//   {
//     "length": 1.2,                 seconds, above 0; default: the last key or event time
//     "loop": false,                 default false
//     "tracks": [{"path": "Arm/Hand", "property": "localPosition.x", "curve": <curve>}, ...],
//     "events": [{"time": 0.4, "method": "GetTNT"}, {"time": 0.8, "method": "Shoot", "int": 2}, ...],
//     "rootMotion": [0, 0, 1.5]  or  {"x": <curve>, "y": <curve>, "z": <curve>}
//   }
// A track's path is a slash-separated path of child names below the controller's object ("" or absent: the
// object itself). Properties: localPosition.x/y/z, localRotation.x/y/z (Euler degrees), localScale.x/y/z and
// active (on while the curve's stepped value is 0.5 or more). Curves take the forms of ReadAnimationCurve.
// An event may carry one argument, as "int", "float" or "string". The root-motion velocity is in units per
// second of clip time, along the object's own axes; any axis left out is 0. "comment" keys are ignored.
#pragma once

#include "platform/animation/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "platform/object/Asset.h"
#include "platform/object/TypeRegistry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
enum class AnimatedProperty : std::uint8_t
{
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Active,
};
inline constexpr int kAnimatedPropertyCount = 10;

// The name in files ("localPosition.x", ..., "active").
const char* AnimatedPropertyName(AnimatedProperty property);
bool ParseAnimatedProperty(const std::string& name, AnimatedProperty& out);

struct AnimationTrack
{
    std::string path;
    AnimatedProperty property = AnimatedProperty::PositionX;
    AnimationCurve curve;
};

struct AnimationEvent
{
    float time = 0.0f;
    std::string method;
    MethodArg argument; // std::monostate when the event has none
};

class AnimationClip final : public Asset
{
public:
    float Length() const { return m_Length; }
    bool IsLooping() const { return m_Loop; }
    const std::vector<AnimationTrack>& Tracks() const { return m_Tracks; }
    // Sorted by time; events at the same time keep their order in the file.
    const std::vector<AnimationEvent>& Events() const { return m_Events; }
    bool HasRootMotion() const { return m_HasRootMotion; }
    // Units per second of clip time along the object's axes, at `time` seconds into the clip.
    Vector3 RootVelocity(float time) const;

    // Building in code (tests, tools). A length of 0 or less is raised to the smallest usable one.
    void SetLength(float seconds);
    void SetLooping(bool loop) { m_Loop = loop; }
    void AddTrack(AnimationTrack track) { m_Tracks.push_back(std::move(track)); }
    void AddEvent(AnimationEvent event);
    void SetRootMotion(Vector3 velocity);
    void SetRootMotion(AnimationCurve x, AnimationCurve y, AnimationCurve z);

    // Reads a clip file's document; null with every problem in `ctx` when anything is wrong.
    static std::shared_ptr<AnimationClip> Read(const Json& document, const std::string& name,
                                               ReadContext& ctx);

private:
    float m_Length = 1.0f;
    bool m_Loop = false;
    std::vector<AnimationTrack> m_Tracks;
    std::vector<AnimationEvent> m_Events;
    bool m_HasRootMotion = false;
    AnimationCurve m_RootX;
    AnimationCurve m_RootY;
    AnimationCurve m_RootZ;
};
} // namespace platform
