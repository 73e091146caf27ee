// PlayByTouch: a level played as a person plays it on a phone: PLAY, drags left and right with a new finger
// each time, then the end screen's button once it has been read.
#pragma once

#include "app/session/PoseTrace.h"
#include "app/session/Replay.h"
#include "app/session/SimSession.h"

#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fusebolt_test
{
// The centre of the first button of `buttons` that a finger could press now.
inline std::optional<platform::Vector2> Pressable(const std::vector<fusebolt_sim::ScreenButton>& buttons)
{
    for (const fusebolt_sim::ScreenButton& entry : buttons)
    {
        const platform::UiButton* button = entry.button.Get();
        if (button && button->IsInteractable() && button->Object().ActiveInHierarchy() && entry.rect)
            return entry.rect->ScreenRect().Center();
    }
    return std::nullopt;
}

// Plays the loaded level (BeginLevel to KeepLevel) like a person.
inline void PlayByTouch(fusebolt_sim::SimSession& session)
{
    session.BeginLevel();
    int finger = 0;
    bool played = false;
    long long endTap = -1;
    for (long long frame = 1; frame < 60 * 120; ++frame)
    {
        const auto& look = session.Look();
        if (frame >= 20 && !played)
            if (auto play = Pressable(look.menuButtons))
            {
                session.Touch({platform::PointerEvent::Kind::Down, finger, *play});
                session.Touch({platform::PointerEvent::Kind::Up, finger, *play});
                played = true;
            }
        // A drag every two seconds, a different finger each time, sideways by a third of the screen.
        if (frame > 60 && frame % 120 < 24)
        {
            const int phase = static_cast<int>(frame % 120);
            const float side = (frame / 120) % 2 == 0 ? 1.0f : -1.0f;
            const platform::Vector2 at{390.0f + side * 11.3f * static_cast<float>(phase),
                                       700.0f + 0.37f * phase};
            if (phase == 0)
                session.Touch({platform::PointerEvent::Kind::Down, ++finger, at});
            else if (phase == 23)
                session.Touch({platform::PointerEvent::Kind::Up, finger, at});
            else
                session.Touch({platform::PointerEvent::Kind::Move, finger, at});
        }
        if (endTap < 0 && (look.WinShowing() || look.LoseShowing()))
            endTap = frame + 90; // as a person reads the screen first
        if (frame == endTap)
        {
            if (auto next = Pressable(look.WinShowing() ? look.winButtons : look.loseButtons))
            {
                session.Touch({platform::PointerEvent::Kind::Down, 9, *next});
                session.Touch({platform::PointerEvent::Kind::Up, 9, *next});
            }
            else
                endTap = frame + 10;
        }
        if (session.StepLevel())
        {
            session.KeepLevel();
            return;
        }
    }
    FAIL() << "the level did not end in two minutes of play (win screen " << session.Look().WinShowing()
           << ", lose screen " << session.Look().LoseShowing() << ", PLAY pressed " << played << ")";
}

// A run played by touch on a phone's screen as the page plays it, and what the page keeps of it.
struct TouchRun
{
    fusebolt_sim::ReplayHeader header;
    std::string text;   // the replay file's text; empty when the run could not be played
    std::string report; // the session's report (ReportJson, indented by one)
    std::string outcome;
    int levelCounter = 0;
};

// Plays `config`'s level live with the page's order (the screen, then the level loads) and keeps its
// replay. Alone: two sessions at once would share the game's services.
inline TouchRun PlayAndKeepReplay(fusebolt_sim::SimConfig config)
{
    TouchRun run;
    config.live = true;
    config.record = true;
    fusebolt_sim::SimSession played(config);
    const std::map<std::string, int> startSettings = played.GetRuntime().settings->Values();
    played.SetScreen({780, 1688}, platform::Rect(0.0f, 68.0f, 780.0f, 1556.0f));
    std::vector<std::string> problems;
    EXPECT_TRUE(played.Start(problems)) << ::testing::PrintToString(problems);
    if (!problems.empty())
        return run;
    PlayByTouch(played);
    EXPECT_EQ(played.Results().size(), 1u);
    if (played.Results().size() != 1)
        return run;
    run.header.program = fusebolt_sim::ProgramVersion();
    std::string error;
    run.header.content = fusebolt_sim::ContentVersion(config.contentRoot, error);
    run.header.level = config.level;
    run.header.seed = config.seed;
    run.header.levels = 1;
    run.header.frames = played.TotalFrames();
    run.header.pose = fusebolt_sim::PoseHash(played.GetRuntime().GetWorld());
    run.header.settings = startSettings;
    run.text = fusebolt_sim::ReplayText(run.header, *played.Recorded());
    run.report = played.ReportJson().dump(1);
    run.outcome = played.Results()[0].outcome;
    run.levelCounter = played.Results()[0].settings.at("CurenetLevel");
    return run;
}
} // namespace fusebolt_test
