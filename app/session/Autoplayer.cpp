// Autoplayer: a lane-choosing steering finger and button taps.
#include "app/session/Autoplayer.h"

#include "game/dynamite/DynomiteColectorController.h"
#include "game/dynamite/GateOperation.h"
#include "game/flow/LooseGameUI.h"
#include "game/flow/WinUI.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerStateController.h"

#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace fusebolt_sim
{
namespace
{
// A person needs a moment to see a new screen before tapping it.
constexpr int kReactionFrames = 40;
// How long a player waits for the menu's button before tapping the screen anyway.
constexpr int kPatienceFrames = 300;
// Lanes the finger weighs, from edge to edge: a quarter unit apart, and never more than enough for a track
// a hundred units wide. A wider track gets as many lanes, spread further apart, so that a choice costs the
// same and ends on a track of any width (float steps of a quarter stop moving past a few million).
constexpr float kLaneStep = 0.25f;
constexpr int kMostLanes = 401;
// Keeps the mistakes' random source apart from any other source seeded with the same run seed.
constexpr std::uint64_t kMistakeSalt = 0x5eed0f417e5ull;

struct Seen
{
    float value = 0.0f; // what touching it does to the count, roughly
    bool deadly = false;
};

// What an object on the track is worth, as a player reads it from the screen (its look and its sign).
Seen Judge(const TrackThing& thing, int count)
{
    using Tandrel::Quenby::OperationType;
    Seen seen;
    switch (thing.kind)
    {
    case ThingKind::Gate:
    {
        if (!thing.gate)
            return seen;
        int a = thing.gate->amount;
        switch (thing.gate->typeOperation)
        {
        case OperationType::plus:
            seen.value = static_cast<float>(a);
            break;
        case OperationType::munis:
            seen.value = -static_cast<float>(a);
            break;
        case OperationType::devide:
            seen.value = a > 0 ? -static_cast<float>(count - count / a) : 0.0f;
            break;
        case OperationType::multiplay:
            seen.value = static_cast<float>(count * a - count);
            break;
        }
        seen.deadly = count + static_cast<int>(seen.value) <= 0;
        return seen;
    }
    case ThingKind::Stick:
        seen.value = 1.0f;
        break;
    case ThingKind::Stack:
        seen.value = 5.0f;
        break;
    case ThingKind::Mine:
        seen.value = -5.0f;
        seen.deadly = count <= 5;
        break;
    case ThingKind::Guard:
        seen.value = -10.0f;
        seen.deadly = count <= 14;
        break;
    }
    return seen;
}

// A gate read the wrong way round: a loss looks like a gain and a gain like a loss, and nothing looks deadly.
Seen Misread(Seen seen)
{
    return {-seen.value, false};
}
} // namespace

Autoplayer::Autoplayer(platform::Engine& engine, platform::Input& input)
    : Autoplayer(engine, input, NamedPlayerModels().front(), 0)
{
}

Autoplayer::Autoplayer(platform::Engine& engine, platform::Input& input, const PlayerModel& model,
                       std::uint64_t seed)
    : m_Engine(engine), m_Input(input), m_Model(model), m_Mistakes(seed ^ kMistakeSalt)
{
    engine.AddSystem(*this);
}

Autoplayer::~Autoplayer()
{
    m_Engine.RemoveSystem(*this);
}

void Autoplayer::OnSceneLoaded(const SceneLook& look)
{
    m_Look = &look;
    if (m_Finger == Finger::Down)
        Release();
    m_FramesInScene = 0;
    m_TapCooldown = 0;
    m_Running = false;
    m_Lane = 0.0f;
    m_Chosen = 0.0f;
    m_Seen.clear();
    m_AimDrawn = false;
    m_AimOffset = 0.0f;
    // Which gates this player will read wrong is settled for the level, in the scene's own order.
    m_Misread.assign(look.trackThings.size(), false);
    if (m_Model.gateMistake > 0.0f)
        for (size_t i = 0; i < look.trackThings.size(); ++i)
            if (look.trackThings[i].kind == ThingKind::Gate)
                m_Misread[i] = m_Mistakes.Value() < m_Model.gateMistake;
}

void Autoplayer::OnFrameEnd()
{
    ++m_FramesInScene;
    if (m_TapCooldown > 0)
        --m_TapCooldown;
    if (!m_Look)
        return;
    if (m_Look->WinShowing() || m_Look->LoseShowing())
    {
        m_Running = false;
        TapButtonOnScreen();
        return;
    }
    if (!m_Look->playerStates)
        return;
    if (!m_Running)
    {
        // Wait for the menu, tap its play button (the press also starts the run), then steer.
        if (m_FramesInScene < kReactionFrames)
            return;
        if (m_Finger == Finger::Down)
        {
            Release();
            m_Running = true;
            return;
        }
        for (const ScreenButton& b : m_Look->menuButtons)
        {
            if (!b.button || !b.button->IsInteractable())
                continue;
            platform::Rect r = b.rect ? b.rect->ScreenRect() : platform::Rect{};
            if (r.width > 0.0f && r.height > 0.0f)
                return Press(r.Center());
        }
        // No button to tap yet (the intro is still fading): wait for it, but not for ever.
        if (m_FramesInScene < kPatienceFrames)
            return;
        platform::Vector2Int screen = m_Input.ScreenSize();
        Press({screen.x * 0.5f, screen.y * 0.3f});
        return;
    }
    Steer();
}

void Autoplayer::TapButtonOnScreen()
{
    if (m_Finger == Finger::Down)
    {
        Release();
        m_TapCooldown = kReactionFrames;
        return;
    }
    if (m_TapCooldown > 0)
        return;
    const std::vector<ScreenButton>* buttons =
        m_Look->WinShowing() ? &m_Look->winButtons : (m_Look->LoseShowing() ? &m_Look->loseButtons : nullptr);
    if (!buttons)
        return;
    for (const ScreenButton& b : *buttons)
    {
        // Only what shows can be tapped: a button in a switched-off part of the screen is not there.
        if (!b.button || !b.button->Object().ActiveInHierarchy() || !b.button->IsInteractable() || !b.rect)
            continue;
        platform::Rect r = b.rect->ScreenRect();
        if (r.width <= 0.0f || r.height <= 0.0f)
            continue;
        Press(r.Center());
        return;
    }
}

float Autoplayer::ChooseLane(float playerX, float playerZ, float bound)
{
    int count = m_Look->inventory ? m_Look->inventory->DynomiteAmount() : 0;

    struct Ahead
    {
        float x, z, half;
        Seen seen;
    };
    std::vector<Ahead> ahead;
    for (size_t i = 0; i < m_Look->trackThings.size(); ++i)
    {
        const TrackThing& thing = m_Look->trackThings[i];
        const platform::SceneObject* object = thing.object.Get();
        if (!object || !object->ActiveInHierarchy())
            continue;
        platform::Vector3 at = object->GetTransform().Position();
        if (at.x <= playerX - 0.3f || at.x >= playerX + m_Model.lookAhead)
            continue;
        Seen seen = Judge(thing, count);
        ahead.push_back({at.x, at.z, thing.HalfWidth(), m_Misread[i] ? Misread(seen) : seen});
    }

    float best = m_Chosen;
    float bestScore = -1e9f;
    const float step = std::max(kLaneStep, bound / static_cast<float>((kMostLanes - 1) / 2));
    float lane = -bound;
    for (int i = 0; i < kMostLanes && lane <= bound + 1e-4f; ++i, lane += step)
    {
        float score = 0.0f;
        for (const Ahead& t : ahead)
        {
            if (std::fabs(t.z - lane) > t.half + 0.45f)
                continue;
            // Nearer things count more: they come first and leave less time to change lanes.
            float weight = 1.0f / (1.0f + std::max(0.0f, t.x - playerX) * 0.15f);
            score += (t.seen.deadly ? -1000.0f : t.seen.value) * weight;
        }
        // Staying put and not straying far are worth a little, so the finger does not dither.
        score -= std::fabs(lane - m_Chosen) * 0.05f + std::fabs(lane - playerZ) * 0.02f;
        if (score > bestScore)
        {
            bestScore = score;
            best = lane;
        }
    }
    return best;
}

float Autoplayer::ActOn(float chosen, float bound)
{
    m_Seen.push_back(chosen);
    if (static_cast<int>(m_Seen.size()) <= m_Model.reactionFrames)
        return m_Lane;
    float lane = m_Seen.front();
    m_Seen.pop_front();
    if (m_Model.aimError <= 0.0f)
        return lane;
    // A new aim misses by its own amount; holding the same lane keeps the same miss. The level's first aim
    // is new too, even at the centre lane every run starts in.
    if (!m_AimDrawn || lane != m_AimedFor)
    {
        m_AimDrawn = true;
        m_AimedFor = lane;
        m_AimOffset = m_Mistakes.Range(-m_Model.aimError, m_Model.aimError);
    }
    return std::clamp(lane + m_AimOffset, -bound, bound);
}

void Autoplayer::Steer()
{
    auto* player = m_Look->player.Get();
    if (!player)
        return;
    platform::Vector3 p = player->GetTransform().Position();
    float bound = player->levelWidth * 0.5f - player->characterWidth * 0.5f;
    m_Chosen = ChooseLane(p.x, p.z, bound);
    m_Lane = ActOn(m_Chosen, bound);

    platform::Vector2Int screen = m_Input.ScreenSize();
    if (m_Finger == Finger::Up)
    {
        Press({screen.x * 0.5f, screen.y * 0.3f});
        return;
    }
    // A drag to the right moves the character towards -z; the game counts drags per frame in fractions of
    // the screen's width, so small errors get small drags and large ones the largest step it knows.
    float error = m_Lane - p.z;
    if (std::fabs(error) < 0.05f)
        return;
    float fraction = std::clamp(-error * 0.01f, -0.02f, 0.02f);
    float dx = fraction * static_cast<float>(screen.x);
    float x = m_FingerAt.x + dx;
    if (x < screen.x * 0.05f || x > screen.x * 0.95f)
    {
        // Out of room on the glass: lift the finger and put it down again in the middle.
        Release();
        return;
    }
    MoveTo({x, m_FingerAt.y});
}

void Autoplayer::Press(platform::Vector2 at)
{
    m_Input.Queue({platform::PointerEvent::Kind::Down, 0, at});
    m_Finger = Finger::Down;
    m_FingerAt = at;
}

void Autoplayer::MoveTo(platform::Vector2 at)
{
    m_Input.Queue({platform::PointerEvent::Kind::Move, 0, at});
    m_FingerAt = at;
}

void Autoplayer::Release()
{
    m_Input.Queue({platform::PointerEvent::Kind::Up, 0, m_FingerAt});
    m_Finger = Finger::Up;
}
} // namespace fusebolt_sim
