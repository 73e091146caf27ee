// The HUD's sound button: it mutes, shows it, and the next launch starts the way the player left it, under
// a settings key of its own.
#include "tests/audio/AudioTestScene.h"
#include "tests/support/TempFolder.h"

#include "platform/feedback/MuteToggle.h"
#include "platform/object/SceneObject.h"
#include "platform/storage/Settings.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
using fusebolt_test::AudioTestScene;

// One start of the program: a new engine and a new button over the settings file in the given
// folder. Two launches share nothing but that file, so what the second one knows must have been
// stored.
struct Launch
{
    explicit Launch(const std::filesystem::path& folder) : settings(folder / "settings.json")
    {
        scene.World().SetService<platform::Settings>(&settings);
        // The object stays dormant until FinishBuild, so the toggle wakes with its button, its
        // label and the settings service already in place.
        platform::SceneObject& o = scene.World().CreateDormantObject("muteButton");
        button = &o.AddComponent<platform::UiButton>();
        label = &o.AddComponent<platform::TextLabel>();
        toggle = &o.AddComponent<platform::MuteToggle>();
        toggle->SetButton(button);
        toggle->SetLabel(label);
        scene.World().FinishBuild({&o});
    }

    AudioTestScene scene;
    platform::Settings settings;
    platform::UiButton* button = nullptr;
    platform::TextLabel* label = nullptr;
    platform::MuteToggle* toggle = nullptr;
};

// Returns the raw text, so the test can look for key names as they are written in the file.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MuteToggleTest, AClickMutesShowsItAndTheNextLaunchStartsMuted)
{
    fusebolt_test::TempFolder folder;
    {
        Launch first(folder.Root());
        EXPECT_FALSE(first.scene.audio.IsMuted()) << "a fresh install has sound";
        EXPECT_EQ(first.label->Text(), "SOUND ON");
        EXPECT_FALSE(first.settings.HasKey("SoundMuted")) << "reading the choice does not store one";

        ASSERT_TRUE(first.button->Click());
        EXPECT_TRUE(first.scene.audio.IsMuted());
        EXPECT_EQ(first.label->Text(), "SOUND OFF");
        EXPECT_EQ(first.settings.GetInt("SoundMuted"), 1);
        first.scene.Source("WinJingle").Play();
        EXPECT_TRUE(first.scene.device.Started().empty());
    }
    {
        // The first launch went out of scope above, so this one can only learn of the mute from
        // the file.
        Launch second(folder.Root());
        EXPECT_TRUE(second.scene.audio.IsMuted());
        EXPECT_EQ(second.label->Text(), "SOUND OFF");
        second.button->Click();
        EXPECT_FALSE(second.scene.audio.IsMuted());
        EXPECT_EQ(second.label->Text(), "SOUND ON");
        second.scene.Source("WinJingle").Play();
        EXPECT_EQ(second.scene.device.CountOf("WinJingle"), 1);
    }
    const std::string stored = ReadAll(folder.Root() / "settings.json");
    // Level carries its quotes so that only the key of exactly that name matches; the bare word is
    // also part of CurenetLevel and LevelFake.
    for (const char* progress : {"CurenetLevel", "TotalScore", "\"Level\"", "LevelFake"})
        EXPECT_EQ(stored.find(progress), std::string::npos) << "the progress keys are not the toggle's";
}
} // namespace
