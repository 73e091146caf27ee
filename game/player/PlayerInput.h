// PlayerInput: moves the character (forward speed, finger steering, edge slow-down, track bounds, mesh turn)
// and reacts to the level objects it touches (ramps, turns, ropes, doors, hazards, the finish).
#pragma once

#include "game/dynamite/AnimatorEvent.h"
#include "game/dynamite/DynomiteColectorController.h"

#include "platform/animation/AnimationController.h"
#include "platform/animation/AnimationCurve.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"
#include "platform/ui/TextLabel.h"

namespace Tandrel::Runner
{
// Lives on the player object beside PlayerStateController, whose running state calls the movement step
// once a frame; it has no per-frame hook of its own. The track runs along world +x with its centre line at
// z = 0; the character is moved by writing its world position.
class PlayerInput final : public platform::Component
{
public:
    // ---- Set per scene ----
    int groundPlatformMask = 0;                             // layer mask; nothing reads it
    platform::Ref<platform::Transform> playerMashTransform; // the mesh: turned to the travel direction,
                                                            // carries the character's animation controller
    platform::Ref<platform::TextLabel> curentLevel;         // the level label; the level number is appended
    platform::Ref<platform::VirtualCamera> playerCam;       // the running camera; its impulse source shakes
    platform::Ref<platform::VirtualCamera> vaultCam;        // the finish camera
    float moveSpeed = 0.0f;                                 // units per second along +x
    float rotationSpeed = 5.0f;                             // per second: how fast the mesh turns
    float sensitivity = 10.0f;                              // sideways speed per unit of drag
    platform::Ref<Fusebolt::AnimatorEvent> _animationEvent; // nothing here reads it
    float slowDownRange = 0.0f; // 0 to 0.99: outer fraction of the half-width that damps steering
    float levelWidth = 5.0f;    // units, 0 to 1000
    platform::AnimationCurve speedDropOnEdges; // damping factor by depth into the slow-down zone
    float characterWidth = 1.0f;               // units, 0 to 1000
    platform::Ref<Fusebolt::DynomiteColectorController> dynomyteManager; // its lose screen ends the run
    int tntAmountToDestroy = 5;                                          // sticks thrown at a door

    // ---- Run-time state ----
private:
    platform::Ref<platform::AnimationController> _playerAnimator; // on the mesh object

public:
    bool isRoping = false; // hanging on a rope: the rope's animation carries the character

private:
    platform::Vector2 _touchLastPos; // viewport position of the first touch when last seen
    platform::Ref<platform::Camera> _mainCamera;
    platform::Vector3 _moveVector; // units per second, this frame; zero between frames
    float _sidewaysSpeed = 0.0f;   // units per second, this frame; zero between frames
    float _currentSpeed = 0.0f;    // the forward speed in use: moveSpeed as at creation

public:
    bool isLuse = false; // the run is lost; never cleared
    bool isRamp = false; // on a ramp: no steering

    // The character's animation controller, as found when this component was created.
    platform::AnimationController* PlayerAnimator() const { return _playerAnimator.Get(); }

    // The movement step of a running frame: loss check, forward motion, steering, bounds, mesh turn.
    void PlayerMovementByDirectionTurn();

    // Repairs and shows the level number, finds the animator and the camera, lets touches act as the mouse.
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(platform::Volume& other) override;
    void OnTriggerExit(platform::Volume& other) override;

    // Widths a file may give the track and the character. Below 0 the track's bound turns negative and throws
    // the character from edge to edge every frame; past a thousand units (two hundred times any level's) a
    // width is a slip of the keyboard that no screen could show.
    static constexpr platform::FieldRange<float> kWidths{0.0f, 1000.0f};

    template <class B> static void Reflect(B& t)
    {
        t.Field("groundPlatformMask", &PlayerInput::groundPlatformMask)
            .Field("playerMashTransform", &PlayerInput::playerMashTransform)
            .Field("curentLevel", &PlayerInput::curentLevel)
            .Field("playerCam", &PlayerInput::playerCam)
            .Field("vaultCam", &PlayerInput::vaultCam)
            .Field("moveSpeed", &PlayerInput::moveSpeed)
            .Field("rotationSpeed", &PlayerInput::rotationSpeed)
            .Field("sensitivity", &PlayerInput::sensitivity)
            .Field("_animationEvent", &PlayerInput::_animationEvent)
            .Field("slowDownRange", &PlayerInput::slowDownRange)
            .Field("levelWidth", &PlayerInput::levelWidth, kWidths)
            .Field("speedDropOnEdges", &PlayerInput::speedDropOnEdges)
            .Field("characterWidth", &PlayerInput::characterWidth, kWidths)
            .Field("dynomyteManager", &PlayerInput::dynomyteManager)
            .Field("tntAmountToDestroy", &PlayerInput::tntAmountToDestroy);
    }

private:
    // Sub-steps of the movement step, in this order.
    void HandleTouchInput();
    void ModifySideSpeedRelativeToLevelEdge();
    void RotateMesh(platform::Vector3 moveVector);

    bool IsLoseScreenUp() const;
    void ShowLoss();
    void KeepInsideTrack();
    float FrameTime() const;

    // What each tag does at the start of a contact.
    void EnterTurn(platform::SceneObject& piece);
    void EnterFinish();
    void EnterRopeSlide(platform::SceneObject& rope);
    void EnterRopeEnd();
    void EnterObstacle();
    void EnterLuseObstacle();
    void EnterPoliceMan(platform::SceneObject& guard);
    void SetAnimatorBool(const char* name, bool value);
    void SetOwnBodyKinematic(bool kinematic);
};
} // namespace Tandrel::Runner
