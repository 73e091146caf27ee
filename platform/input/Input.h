// Input: this frame's touches, the primary pointer and the screen, fed by a front-end or an input script.
//
// Front-ends queue raw events as they arrive (Queue) and report the screen (SetScreen). At the input step
// of the frame (OnInput) the queued events become the frame's touch list:
// - a finger that went down this frame is Began (delta zero);
// - a held finger is Moved when its position changed since the last frame, else Stationary;
// - a lifted finger is Ended (Canceled when the system took it away) for that one frame, then removed.
// Several events for one finger in one frame collapse: moves keep the last position, and a finger that
// goes down and up in the same frame shows Began this frame and Ended the next, so a tap is never lost.
// Events that arrive for a finger after its end in the same frame wait for the next frame. Moves and ends
// for fingers that are not down are ignored; a second down for a held finger counts as a move.
//
// The primary pointer is the first finger: the one that goes down while no primary finger is held. It
// stays primary until its end has been reported. A finger that goes down while the primary is held is
// never primary.
#pragma once

#include "platform/input/PointerEvent.h"
#include "platform/input/Touch.h"
#include "platform/loop/Engine.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector2Int.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform
{
// The primary pointer in this frame, whatever SimulateMouseWithTouches says (the UI reads this).
struct PrimaryPointer
{
    bool wentDown = false; // its touch began this frame
    bool isDown = false;   // held this frame (also in the frame it went down)
    bool wentUp = false;   // its touch ended or was cancelled this frame
    bool canceled = false; // went up because the system took the finger away
    int fingerId = 0;      // the primary finger's id (meaningful while isDown or wentUp)
    Vector2 position;      // last known position, kept after the finger lifts
};

// Told about everything Input takes in, with the frame whose input step takes (or took) it.
class InputObserver
{
public:
    virtual ~InputObserver() = default;
    virtual void OnPointerEvent(std::int64_t frame, const PointerEvent& event) = 0;
    virtual void OnScreenChanged(std::int64_t frame, Vector2Int size, Rect safeArea) = 0;
};

class Input final : public EngineSystem
{
public:
    static constexpr Vector2Int kDefaultScreenSize{540, 960};

    // Installs itself as the world's Input service; add it to the engine's systems to run it.
    explicit Input(Engine& engine);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // ---- What front-ends and scripts feed ----
    // Taken in at the next input step.
    void Queue(const PointerEvent& event);
    // Takes effect at once. A size that is not positive is refused (and logged); the safe area is clipped
    // to the screen, and an empty one becomes the whole screen.
    void SetScreen(Vector2Int sizePixels, Rect safeArea);
    void SetScreen(Vector2Int sizePixels)
    {
        SetScreen(sizePixels, Rect(0, 0, float(sizePixels.x), float(sizePixels.y)));
    }

    // ---- What the game reads ----
    // Touches in the order their fingers went down; valid until the next input step.
    int TouchCount() const { return static_cast<int>(m_Touches.size()); }
    const Touch& GetTouch(int index) const { return m_Touches.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& Touches() const { return m_Touches; }

    // The primary pointer as the mouse: only button 0, and only while SimulateMouseWithTouches is on.
    bool GetMouseButtonDown(int button = 0) const { return IsMouse(button) && m_Pointer.wentDown; }
    bool GetMouseButton(int button = 0) const { return IsMouse(button) && m_Pointer.isDown; }
    bool GetMouseButtonUp(int button = 0) const { return IsMouse(button) && m_Pointer.wentUp; }
    Vector2 MousePosition() const { return m_Pointer.position; }
    const PrimaryPointer& Pointer() const { return m_Pointer; }
    // Whether the first touch also acts as the mouse (= true; the game switches it on at start anyway).
    bool SimulateMouseWithTouches() const { return m_SimulateMouse; }
    void SetSimulateMouseWithTouches(bool on) { m_SimulateMouse = on; }

    Vector2Int ScreenSize() const { return m_ScreenSize; }
    int ScreenWidth() const { return m_ScreenSize.x; }
    int ScreenHeight() const { return m_ScreenSize.y; }
    // Pixels, origin bottom-left (= the whole screen).
    Rect SafeArea() const { return m_SafeArea; }

    // ---- Recording ----
    void AddObserver(InputObserver& observer);
    void RemoveObserver(InputObserver& observer);
    // The engine frame whose input step takes events queued now.
    std::int64_t NextInputFrame() const;

    void OnInput() override;

private:
    struct PendingEnd
    {
        TouchPhase phase;
        Vector2 position;
    };
    struct Finger
    {
        int id = 0;
        Vector2 position;     // after this frame's events
        Vector2 lastPosition; // as reported last frame
        TouchPhase phase = TouchPhase::Began;
        bool ended = false;                // its end is reported this frame
        std::optional<PendingEnd> endNext; // went up in the frame it went down: ends next frame
    };

    bool IsMouse(int button) const { return button == 0 && m_SimulateMouse; }
    Finger* FindFinger(int id);
    void StartFrame();
    void Apply(const PointerEvent& event, std::vector<int>& waiting);
    void Settle();
    void UpdatePointer();

    Engine& m_Engine;
    std::vector<PointerEvent> m_Queued;  // arrived since the last input step
    std::vector<PointerEvent> m_Waiting; // arrived earlier, for fingers that were ending
    std::vector<Finger> m_Fingers;
    std::vector<Touch> m_Touches;
    std::vector<InputObserver*> m_Observers;
    Vector2Int m_ScreenSize = kDefaultScreenSize;
    Rect m_SafeArea{0, 0, float(kDefaultScreenSize.x), float(kDefaultScreenSize.y)};
    PrimaryPointer m_Pointer;
    std::optional<int> m_PrimaryFinger;
    std::int64_t m_LastInputFrame = -1;
    bool m_SimulateMouse = true;
};
} // namespace platform
