// PlayerInput: creation, the movement step and its sub-steps, and the contact rows by tag.
#include "game/player/PlayerInput.h"

#include "game/player/DragSteering.h"

#include "game/dynamite/DynomiteColectorController.h"

#include "game/flow/ProgressCounter.h"
#include "game/flow/ProgressKeys.h"

#include "platform/animation/AnimationController.h"
#include "platform/camera/Camera.h"
#include "platform/camera/ImpulseSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/object/World.h"
#include "platform/physics/BoxVolume.h"
#include "platform/physics/RigidBody.h"
#include "platform/storage/Settings.h"
#include "platform/ui/TextLabel.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

namespace Tandrel::Runner
{
namespace
{
using Template00::ProgressKeys::CurenetLevel;

// A drag beyond this fraction of the view's width in one frame counts as kDragStep.
constexpr float kDragLimit = 0.01f;
// It is larger than the limit, so the response jumps: a drag of 0.011 counts as 0.015, and so does
// one of 0.3.
constexpr float kDragStep = 0.015f;
// It stays below 1 so that zoneStart stays above 0 on a track with width: a levelWidth of 5 leaves
// 0.025.
constexpr float kMaxSlowDownRange = 0.99f;
constexpr int kVaultCamPriority = 10;
// The guard takes kGuardLossMin to kGuardLossEnd - 1 sticks.
constexpr int kGuardLossMin = 5;
constexpr int kGuardLossEnd = 15;
} // namespace

// ---- Creation ----

void PlayerInput::Awake()
{
    platform::World& world = GetWorld();
    if (auto* settings = world.FindService<platform::Settings>())
    {
        // Absent reads 0: the first level. Below that the file was damaged or edited, and the count starts
        // again at the first level rather than showing a negative one and counting up from it.
        const int stored = settings->GetInt(CurenetLevel);
        if (stored < Template00::kFirstLevelNumber)
        {
            // A stored 0 is an ordinary first start and is raised without a message; other values
            // below the first level are logged.
            if (stored != 0)
                platform::Log::Error(
                    fmt::format("\"{}\" is {} in {}; a level number starts at {}, so it starts "
                                "again there",
                                CurenetLevel, stored, settings->File().string(),
                                Template00::kFirstLevelNumber),
                    this);
            // The repair is written back because EnterFinish adds one to the stored value, not to
            // a copy kept here.
            settings->SetInt(CurenetLevel, Template00::kFirstLevelNumber);
        }
        // The number is read again since the lines above may have replaced it. It is appended, so
        // the label's own text serves as the prefix.
        if (curentLevel)
            curentLevel->SetText(curentLevel->Text() + std::to_string(settings->GetInt(CurenetLevel)));
    }
    // The animator sits on the mesh object, not on this one. Without a mesh it stays null, which
    // its users here test for.
    if (playerMashTransform)
        _playerAnimator = playerMashTransform->Object().GetComponent<platform::AnimationController>();
    _mainCamera = platform::Camera::Main(world);
    if (auto* input = world.FindService<platform::Input>())
        input->SetSimulateMouseWithTouches(true);
    _currentSpeed = moveSpeed;

    if (slowDownRange < 0.0f || slowDownRange > kMaxSlowDownRange)
    {
        // Outside this range the slow-down zone shrinks to nothing and its depth divides by zero.
        platform::Log::Error(fmt::format("slowDownRange {} is outside 0 to {}; using the nearest of the two",
                                         slowDownRange, kMaxSlowDownRange),
                             this);
        slowDownRange = platform::Mathf::Clamp(slowDownRange, 0.0f, kMaxSlowDownRange);
    }
}

void PlayerInput::Start()
{
    _touchLastPos = platform::Vector2::Zero();
}

// ---- The movement step ----

void PlayerInput::PlayerMovementByDirectionTurn()
{
    // Other code can raise the lose screen, so it is polled each step, before anything moves: the
    // frame that finds it up already stands still. ShowLoss repeats while the screen stays up,
    // writing the same values.
    if (IsLoseScreenUp())
        ShowLoss();
    if (isLuse)
        return;

    // Assigned, not added: the rope's early return below skips the reset at the end and leaves the
    // old x behind.
    _moveVector.x = _currentSpeed;
    if (_playerAnimator && !_playerAnimator->GetBool("Start"))
        _playerAnimator->SetBool("Start", true);
    // On a rope the rope's animation carries the character.
    if (isRoping)
        return;

    // The order matters: the touch sets _sidewaysSpeed, the edge check damps it and copies it to
    // _moveVector.z, and only then does the mesh have the final direction to turn to.
    HandleTouchInput();
    ModifySideSpeedRelativeToLevelEdge();
    RotateMesh(_moveVector);

    platform::Transform& transform = GetTransform();
    transform.SetPosition(transform.Position() + _moveVector * FrameTime());
    KeepInsideTrack();

    // SteerByDrag is handed the previous speed, so clearing it keeps one frame's drag from
    // carrying into the next.
    _moveVector = platform::Vector3::Zero();
    _sidewaysSpeed = 0.0f;
}

bool PlayerInput::IsLoseScreenUp() const
{
    // A missing manager or screen reads as not lost.
    return dynomyteManager && dynomyteManager->luseUI && dynomyteManager->luseUI->ActiveInHierarchy();
}

void PlayerInput::ShowLoss()
{
    // Set before the animator test, so that a character without an animator stops as well.
    isLuse = true;
    if (!_playerAnimator)
        return;
    _playerAnimator->SetLayerWeight(1, 0.0f);
    _playerAnimator->SetBool("Luse", true);
}

void PlayerInput::KeepInsideTrack()
{
    platform::Transform& transform = GetTransform();
    platform::Vector3 position = transform.Position();
    // Half the character's width is kept inside the edge: a track of 5 and a character of 1 give a
    // bound of 2.
    float bound = levelWidth * 0.5f - characterWidth * 0.5f;
    if (std::fabs(position.z) <= bound)
        return;
    float side = platform::Mathf::Sign(position.z);
    // At z = -2.6 with a bound of 2 the target is z = -2; a speed of 0.5 covers half the way, to
    // -2.3, in this call.
    platform::Vector3 target{position.x, position.y, levelWidth * 0.5f * side - characterWidth * 0.5f * side};
    // A slow character is only pulled part of the way back; one at speed 1 or more lands on the bound.
    transform.SetPosition(platform::Vector3::Lerp(position, target, platform::Mathf::Clamp01(_currentSpeed)));
}

float PlayerInput::FrameTime() const
{
    // Without a time service the step is 0, so neither the position nor the mesh's rotation
    // changes.
    const auto* time = GetWorld().FindService<platform::Time>();
    return time ? time->DeltaTime() : 0.0f;
}

void PlayerInput::HandleTouchInput()
{
    // On a ramp _sidewaysSpeed is still 0 from the last step's reset, so the character runs
    // straight ahead.
    if (isRoping || isRamp)
        return;

    platform::World& world = GetWorld();
    if (!_mainCamera)
        _mainCamera = platform::Camera::Main(world); // the camera may have been created after this component
    const auto* input = world.FindService<platform::Input>();
    if (input && _mainCamera && input->TouchCount() > 0)
    {
        const platform::Touch& touch = input->GetTouch(0);
        // Viewport coordinates measure the drag as a share of the view, so the same swipe steers
        // alike at any resolution.
        platform::Vector3 viewport =
            _mainCamera->ScreenToViewportPoint({touch.position.x, touch.position.y, 0.0f});
        if (touch.phase == platform::TouchPhase::Moved && platform::Log::WantsDebug())
            platform::Log::Debug(fmt::format("Touch delta x: {}", touch.deltaPosition.x));
        _sidewaysSpeed = SteerByDrag(touch.phase, {viewport.x, viewport.y}, _touchLastPos, _sidewaysSpeed,
                                     sensitivity, {kDragLimit, kDragStep});
    }
    if (platform::Log::WantsDebug())
        platform::Log::Debug(fmt::format("({:.2f}, {:.2f})", _touchLastPos.x, _touchLastPos.y));
}

void PlayerInput::ModifySideSpeedRelativeToLevelEdge()
{
    // With levelWidth 5 and slowDownRange 0.4 the zone starts at 2.5 - 1 = 1.5 from the centre
    // line.
    float zoneStart = levelWidth * 0.5f - levelWidth * 0.5f * slowDownRange;
    float z = GetTransform().Position().z;
    // Only movement towards the near edge is damped; steering back to the middle keeps its full
    // speed.
    bool outwards = (z >= zoneStart && _sidewaysSpeed > 0.0f) || (z <= -zoneStart && _sidewaysSpeed < 0.0f);
    // A track without width has no zone to measure a depth in.
    if (outwards && zoneStart > 0.0f)
    {
        // The depth is taken at the character's outer side and divided by zoneStart, not by the
        // zone's width, so it does not run from 0 to 1. With zoneStart 1.5 and a character of 1 it
        // is 0.33 at z = 1.5 and 0.67 at z = 2; speedDropOnEdges has to be drawn for that span.
        float depth = (std::fabs(z) + characterWidth * 0.5f - zoneStart) / zoneStart;
        _sidewaysSpeed *= speedDropOnEdges.Evaluate(depth);
    }
    _moveVector.z = _sidewaysSpeed;
}

void PlayerInput::RotateMesh(platform::Vector3 moveVector)
{
    // Standing still has no direction to look along: the mesh keeps its rotation.
    if (!playerMashTransform || moveVector == platform::Vector3::Zero())
        return;
    platform::Quaternion target = platform::Quaternion::LookRotation(moveVector, platform::Vector3::Up());
    platform::Quaternion current = playerMashTransform->Rotation();
    // This is the share of the remaining turn made in this frame: a rotationSpeed of 5 at 0.02 s
    // gives 0.1. The clamp lets a frame of 0.2 s or longer end on the target, not beyond it.
    float t = platform::Mathf::Clamp01(rotationSpeed * FrameTime());
    playerMashTransform->SetRotation(platform::Quaternion::Lerp(current, target, t));
}

// ---- Contacts ----

void PlayerInput::OnTriggerEnter(platform::Volume& other)
{
    platform::SceneObject& touched = other.Object();
    // A level object carries one tag; each row is tested anyway, in this order.
    if (touched.CompareTag("Ramp"))
        isRamp = true;
    // Both directions are handled alike; the piece's own animation makes the difference.
    if (touched.CompareTag("TurnLeft") || touched.CompareTag("TurnRight"))
        EnterTurn(touched);
    if (touched.CompareTag("Finish"))
        EnterFinish();
    if (touched.CompareTag("RopeSlide"))
        EnterRopeSlide(touched);
    if (touched.CompareTag("RopeEnd"))
        EnterRopeEnd();
    if (touched.CompareTag("Trap"))
        SetAnimatorBool("getHit", true);
    if (touched.CompareTag("Bullet"))
    {
        SetAnimatorBool("getHit", true);
        platform::Log::Debug("Bullet  Anim HIT");
        GetWorld().Destroy(touched);
    }
    if (touched.CompareTag("Obstacle"))
        EnterObstacle();
    if (touched.CompareTag("LuseObstacle"))
        EnterLuseObstacle();
    if (touched.CompareTag("PoliceMan"))
        EnterPoliceMan(touched);
}

void PlayerInput::OnTriggerExit(platform::Volume& other)
{
    if (!other.CompareTag("Ramp"))
        return;
    isRamp = false;
}

void PlayerInput::EnterTurn(platform::SceneObject& piece)
{
    if (auto* turning = piece.GetComponentInParent<platform::AnimationController>())
        turning->SetEnabled(true);
    // The turning piece carries the character along from here.
    GetTransform().SetParent(&piece.GetTransform(), true);
}

void PlayerInput::EnterFinish()
{
    // PlayerStateController ends the run on the same contact. From then on no movement step writes
    // the position, and root motion lets the finish animation move the character.
    if (_playerAnimator)
    {
        _playerAnimator->SetApplyRootMotion(true);
        _playerAnimator->SetBool("Finish", true);
    }
    // The sum stops at the largest int; wrapping round would give a negative level, which Awake
    // would reset to the first.
    if (auto* settings = GetWorld().FindService<platform::Settings>())
        settings->SetInt(CurenetLevel, Template00::SaturatingAdd(settings->GetInt(CurenetLevel), 1));
    if (vaultCam)
        vaultCam->SetPriority(kVaultCamPriority);
}

void PlayerInput::EnterRopeSlide(platform::SceneObject& rope)
{
    // This flag ends the movement step before it writes a position, which would otherwise work
    // against the rope's animation.
    isRoping = true;
    SetAnimatorBool("Rope", true);
    GetTransform().SetParent(&rope.GetTransform(), true);
    if (auto* slide = rope.GetComponent<platform::AnimationController>())
        slide->SetEnabled(true);
    // A kinematic body is not moved by gravity or forces, so physics does not pull the character
    // off the rope.
    SetOwnBodyKinematic(true);
    // This rope is ridden once.
    if (auto* trigger = rope.GetComponent<platform::BoxVolume>())
        trigger->SetEnabled(false);
}

void PlayerInput::EnterRopeEnd()
{
    // Undoes what EnterRopeSlide did to the character; the rope's own trigger stays disabled.
    isRoping = false;
    SetAnimatorBool("Rope", false);
    GetTransform().SetParent(nullptr, true);
    SetOwnBodyKinematic(false);
}

void PlayerInput::EnterObstacle()
{
    // The count must exceed the price: with tntAmountToDestroy at 5, holding 5 sticks does nothing
    // and holding 6 throws.
    if (!dynomyteManager || dynomyteManager->DynomiteAmount() <= tntAmountToDestroy)
        return;
    dynomyteManager->RemuveDynomite(tntAmountToDestroy, true);
    platform::Log::Debug("THROW TNT");
    SetAnimatorBool("throwDinomyte", true);
}

void PlayerInput::EnterLuseObstacle()
{
    isLuse = true;
    if (playerCam)
        if (auto* shake = playerCam->Object().GetComponent<platform::ImpulseSource>())
            shake->GenerateImpulse();
    // Called directly rather than left to the screen check, so the loss also takes hold without a
    // dynomyteManager.
    ShowLoss();
    if (dynomyteManager && dynomyteManager->luseUI)
        dynomyteManager->luseUI->SetActive(true);
}

void PlayerInput::EnterPoliceMan(platform::SceneObject& guard)
{
    SetAnimatorBool("getHit", true);
    if (auto* guardAnimator = guard.GetComponent<platform::AnimationController>())
        guardAnimator->SetBool("PlayerColide", true);
    auto* random = GetWorld().FindService<platform::Random>();
    // Both animations have been triggered by now; without a random source or an inventory only the
    // loss of sticks is skipped.
    if (!random || !dynomyteManager)
        return;
    // Unlike EnterObstacle, this does not compare the number with the sticks held; RemuveDynomite
    // receives the full draw.
    dynomyteManager->RemuveDynomite(random->Range(kGuardLossMin, kGuardLossEnd), false);
}

void PlayerInput::SetAnimatorBool(const char* name, bool value)
{
    // Without an animator this does nothing, so the other effects of a contact still take place.
    if (_playerAnimator)
        _playerAnimator->SetBool(name, value);
}

void PlayerInput::SetOwnBodyKinematic(bool kinematic)
{
    if (auto* body = GetComponent<platform::RigidBody>())
        body->SetIsKinematic(kinematic);
}
} // namespace Tandrel::Runner
