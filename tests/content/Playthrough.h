// A level played to its end by a finger, as a player would steer: the lanes to take along the track, what
// happened on the way, and the lanes a careful player takes through each level.
#pragma once

#include "tests/content/ContentWalk.h"

#include "game/GameTypes.h"
#include "game/dynamite/DynomiteColectorController.h"

#include "platform/animation/AnimationController.h"
#include "platform/effects/Breakable.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fusebolt_test
{

// Where the runner wants to be across the track (z) from a given x on.
using Plan = std::vector<std::pair<float, float>>;

struct Outcome
{
    bool won = false;
    bool lost = false;
    int count = 0;      // the count when the run ended (or at the finish line)
    float reachedX = 0; // how far the runner got
    int frames = 0;
    std::string tier; // the finale's tier, once won
    int blownWalls = 0;
    int labelsShown = 0; // multiplier labels whose animation started
    std::vector<std::string> log;
};

class Playthrough
{
public:
    // `levelNumber` is the stored level counter the run starts with (1 and 2 get the starter gift).
    Playthrough(int level, std::uint64_t seed, int levelNumber = 1) : game(kContent, seed), m_Level(level)
    {
        game.Settings().SetInt("CurenetLevel", levelNumber);
    }

    Outcome Run(const Plan& plan, int maxFrames = 60 * 60)
    {
        Outcome out;
        if (!game.Load(m_Level))
            return out;
        if (onLoad)
            onLoad();
        platform::SceneObject* player = game.World().FindWithTag("Player");
        auto* inventory = player->GetComponent<Tandrel::Fusebolt::DynomiteColectorController>();
        platform::SceneObject* lose = game.Find("Lose Screen");
        platform::SceneObject* win = game.Find("Win Screen");
        // Before the first press: the intro fades into the menu.
        game.Tick(60);
        float& fingerX = m_FingerX;
        game.Press(fingerX, kFingerY);
        game.Tick();
        int last = inventory->DynomiteAmount();
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            platform::Vector3 p = player->GetTransform().Position();
            float want = Target(plan, p.x);
            float error = want - p.z;
            if (std::fabs(error) > 0.12f)
            {
                // A drag to the left steers towards +z.
                float step = error > 0 ? -kStep : kStep;
                if (fingerX + step < kStep || fingerX + step > kScreenWidth - kStep)
                {
                    game.Release(fingerX, kFingerY);
                    game.Tick();
                    fingerX = kCentre;
                    game.Press(fingerX, kFingerY);
                }
                else
                {
                    fingerX += step;
                    game.Drag(fingerX, kFingerY);
                }
            }
            game.Tick();
            if (onFrame)
                onFrame();
            out.frames = frame;
            out.reachedX = std::max(out.reachedX, player->GetTransform().Position().x);
            int now = inventory->DynomiteAmount();
            if (now != last)
                out.log.push_back("x " + std::to_string(static_cast<int>(p.x)) + ": " + std::to_string(last) +
                                  " -> " + std::to_string(now));
            last = now;
            out.count = now;
            if (lose->ActiveSelf())
            {
                out.lost = true;
                return out;
            }
            if (win->ActiveSelf())
            {
                out.won = true;
                for (const char* tier : {"One", "Two", "Three", "Four", "Five"})
                    if (platform::SceneObject* rig = game.Find(std::string("Tracking Rig ") + tier);
                        rig && rig->ActiveSelf())
                        out.tier = tier;
                for (int wall = 1; wall <= 4; ++wall)
                    if (auto* b = game.Find("Vault Wall " + std::to_string(wall))
                                      ->GetComponent<platform::Breakable>();
                        b->IsBroken())
                        ++out.blownWalls; // its pieces may be gone by now: debris lives a few seconds
                for (int k = 2; k <= 5; ++k)
                    if (game.Find("x" + std::to_string(k) + " Label")
                            ->GetComponent<platform::AnimationController>()
                            ->Enabled())
                        ++out.labelsShown;
                return out;
            }
        }
        return out;
    }

    // A tap on a button of the screen canvas, as a finger would.
    void Tap(const std::string& buttonName)
    {
        // The steering finger comes off the screen first.
        game.Release(m_FingerX, kFingerY);
        game.Tick();
        platform::SceneObject* button = game.Find(buttonName);
        ASSERT_NE(button, nullptr) << buttonName;
        platform::Rect r = button->GetComponent<platform::UiRect>()->ScreenRect();
        float x = r.x + r.width * 0.5f, y = r.y + r.height * 0.5f;
        game.Press(x, y);
        game.Tick();
        game.Release(x, y);
        game.Tick();
    }

    Harness game;
    std::function<void()> onLoad;  // called once the level has loaded, before its first frame, when set
    std::function<void()> onFrame; // called after every frame of the run, when set

private:
    static float Target(const Plan& plan, float x)
    {
        float z = 0.0f;
        for (const auto& [from, lane] : plan)
            if (x >= from)
                z = lane;
        return z;
    }

    static constexpr float kScreenWidth = 540.0f;
    static constexpr float kCentre = 270.0f;
    static constexpr float kFingerY = 300.0f;
    static constexpr float kStep = 6.0f; // a quick drag: over a hundredth of the view a frame
    int m_Level;
    float m_FingerX = kCentre;
};

inline std::string Story(const Outcome& o)
{
    std::string s = (o.won    ? "won (tier " + o.tier + ")"
                     : o.lost ? "lost"
                              : "neither") +
                    std::string(" at x ") + std::to_string(o.reachedX) + " with " + std::to_string(o.count) +
                    " after " + std::to_string(o.frames) + " frames;";
    for (const auto& line : o.log)
        s += " [" + line + "]";
    return s;
}

struct LevelRun
{
    int level;
    int levelNumber;
    Plan plan;
};

// The lanes a careful player takes through each level, the next lane chosen early enough for the ramps.
inline const LevelRun kCarefulRuns[] = {
    {0, 1, {{0, 0}, {15, 1.5f}, {36, 0}, {49.5f, 1.5f}, {64, -1.5f}, {76, 0}, {100, 1.5f}, {106, 0}}},
    {1,
     2,
     {{0, 0},
      {14, 1.5f},
      {24.5f, 1.2f},
      {30, -1.5f},
      {48, 1.5f},
      {67.5f, -1.5f},
      {76, 0},
      {101, -1.5f},
      {136, 0},
      {150, 1.5f}}},
    {2,
     3,
     {{0, -1.2f},
      {12, 0},
      {16, -1.5f},
      {20, 1.8f},
      {42.5f, -1.5f},
      {52, -1.9f},
      {71.5f, 1.5f},
      {80, 0},
      {109, 1.5f},
      {118, 1.9f},
      {126, 1.5f},
      {147, 0},
      {155, -1.5f}}},
    {3,
     4,
     {{0, 0},
      {11.5f, 1.5f},
      {34, -1.5f},
      {55, -1.5f},
      {73, 1.5f},
      {82, 0},
      {111, 1.5f},
      {118, 1.4f},
      {128, 1.9f},
      {135, 1.5f},
      {147, 0},
      {155, -1.5f},
      {169, 1.5f},
      {177, -1.5f},
      {185, 0}}},
};
} // namespace fusebolt_test
