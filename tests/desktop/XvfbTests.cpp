// The desktop front-end in a real X window (a private Xvfb server), driven by xdotool as a player's mouse:
// a click on a play button starts something, a drag moves a follower sideways.
#include "tests/desktop/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include "app/desktop/DesktopApp.h"

#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <poll.h>

namespace
{
using desktop_test::ChildProcess;
using namespace std::chrono_literals;
using platform::Vector2;
using platform::Vector3;

// Opens the real desktop app on a private X server and sends it mouse events from xdotool, so a
// click passes through X, SDL, the engine's input and the UI before a test sees its effect. SetUp
// finds the tools, starts the server, exports its display number, starts the app there and builds
// a scene with a steerable runner and a play button. Drive then plays frames by hand while xdotool
// works, since nothing else here advances the app. Where the tools, the server or an OpenGL ES
// window cannot be had, the tests skip.
const char* const kTitle = "fusebolt-xdotool-test";
constexpr float kMetresPerPixel = 0.01f;

// Moves its object sideways with the first finger, as a runner is steered.
class FirstTouchFollower : public platform::Component
{
public:
    void Update() override
    {
        const auto* input = GetWorld().FindService<platform::Input>();
        // Only the Moved phase steers, so a press and release on one spot leaves the position
        // exactly as it was.
        if (!input || input->TouchCount() == 0 || input->GetTouch(0).phase != platform::TouchPhase::Moved)
            return;
        platform::Transform& t = GetTransform();
        // Each frame adds that frame's movement, so the steps add up to the whole drag however
        // many frames it is split over. Vertical movement is ignored.
        t.SetPosition(t.Position() + Vector3{input->GetTouch(0).deltaPosition.x * kMetresPerPixel, 0, 0});
    }
};

class XvfbDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Xvfb = desktop_test::FindProgram("Xvfb");
        m_Xdotool = desktop_test::FindProgram("xdotool");
        if (m_Xvfb.empty() || m_Xdotool.empty())
            GTEST_SKIP() << "Xvfb and xdotool are needed for window tests: install xvfb and xdotool "
                            "(tools/install-deps.sh)";
        if (!StartServer())
            GTEST_SKIP() << "Xvfb would not start here: " << m_Server.Err();
        ::setenv("DISPLAY", m_Display.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);

        platform::TypeRegistry::Global().Register<FirstTouchFollower>("FirstTouchFollower");
        desktop::DesktopOptions options;
        options.dataDir = m_Data.Root().string();
        options.contentDir = std::string(FUSEBOLT_TEST_DATA_DIR) + "/content";
        m_App = std::make_unique<desktop::DesktopApp>(options);
        std::string error;
        const auto started = m_App->Start(error, kTitle);
        if (started != desktop::DesktopApp::StartResult::Started)
            GTEST_SKIP() << "no OpenGL ES 3.0 window on Xvfb here: " << error;
        // The world belongs to the app's runtime, so the scene can be built only after Start. The
        // few frames then let it settle before any input arrives.
        BuildScene();
        Frames(3);
    }

    // GoogleTest calls this even when SetUp has skipped, so m_App may still be empty here.
    void TearDown() override
    {
        // The window goes before its server, or SDL's connection would die under it.
        m_App.reset();
        m_Server.Stop();
    }

    // Leaves the choice of display to Xvfb, so no number is fixed here, and learns the number
    // through a pipe. Returns false if the pipe, the process or the number fails, and SetUp then
    // skips before it exports DISPLAY.
    bool StartServer()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        // The write end is given twice: as text for Xvfb's own option, and to Start as the
        // descriptor the child is to have.
        const bool started = m_Server.Start(
            {m_Xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "720x1100x24", "-nolisten", "tcp"},
            m_Data.Root(), {}, fds[1]);
        ::close(fds[1]);
        // Xvfb writes the display number it took once it is ready for clients.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        // Waits up to ten seconds for each byte. With the parent's write end closed, a server that
        // dies ends the pipe and the read returns 0 instead of blocking. The bytes "12" and a
        // newline give display ":12".
        while (started && ::poll(&ready, 1, 10000) == 1)
        {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        m_Display = ":" + number;
        return started && !number.empty();
    }

    void BuildScene()
    {
        platform::World& world = m_App->GetRuntime().GetWorld();
        platform::SceneObject& camera = world.CreateObject("Camera");
        camera.SetTag(platform::Camera::kMainCameraTag);
        camera.GetTransform().SetPosition({0, 3, -6});
        camera.GetTransform().SetEulerAngles({20, 0, 0});
        camera.AddComponent<platform::Camera>();

        platform::SceneObject& runner = world.CreateObject("Runner");
        runner.GetTransform().SetPosition({0, 0.5f, 0});
        runner.AddComponent<platform::MeshRenderer>().SetSharedMaterial(
            std::make_shared<platform::Material>("Blue", platform::Color(0.2f, 0.4f, 1.0f)));
        runner.AddComponent<FirstTouchFollower>();
        // The world owns these objects; the raw pointers are good only until TearDown destroys the
        // app.
        m_Runner = &runner.GetTransform();

        m_Started = &world.CreateObject("Started");
        m_Started->SetActive(false);

        platform::SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<platform::Canvas>().SetScaleMode(platform::CanvasScaleMode::ConstantPixelSize);
        platform::SceneObject& play = world.CreateObject("Play", &canvas.GetTransform());
        auto& rect = play.AddComponent<platform::UiRect>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({200, 100});
        // With the corner at (170, 100) and a size of 200 by 100, the button covers x 170 to 370
        // and y 100 to 200 from the bottom left. A click at (270, 150) hits its centre, and drags
        // at y = 500 pass well above it.
        rect.SetAnchoredPosition({170, 100});
        play.AddComponent<platform::UiImage>().SetColor(platform::Color(1, 0.5f, 0));
        play.AddComponent<platform::UiButton>().OnClick().AddListener(
            [this]
            {
                ++m_Clicks;
                m_Started->SetActive(true);
            });
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The game is told a sixtieth of a second whatever the real time taken, while the
            // short sleep leaves xdotool and the server time to run.
            m_App->Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(5ms);
        }
    }

    // Runs xdotool with `commands` on the test window (window coordinates: rows from the top) while the game
    // plays frames; gives up after a few seconds.
    void Drive(const std::vector<std::string>& commands)
    {
        // The search waits for the window to appear, and its name is a pattern, so the anchors
        // admit only the exact title. The commands that follow refer to the window found as %1.
        std::vector<std::string> argv = {m_Xdotool, "search", "--sync", "--name",
                                         std::string("^") + kTitle + "$"};
        argv.insert(argv.end(), commands.begin(), commands.end());
        ChildProcess xdotool;
        // A failed ASSERT returns from Drive only; the calling test carries on to its own checks.
        ASSERT_TRUE(xdotool.Start(argv, m_Data.Root(), {{"DISPLAY", m_Display}}));
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (xdotool.IsRunning() && std::chrono::steady_clock::now() < deadline)
            Frames(1);
        const int exitCode = xdotool.Wait(0ms);
        Frames(10); // the last events reach the game
        ASSERT_EQ(exitCode, 0) << "xdotool: " << xdotool.Err();
    }

    // A screen point (origin bottom-left) as xdotool's window coordinates.
    std::vector<std::string> MoveTo(Vector2 screen)
    {
        // X counts rows from the top, so the y axis is flipped: in a window 960 high, y = 150
        // becomes row 810.
        const int height = m_App->Window().WindowSize().y;
        return {"mousemove", "--window", "%1", std::to_string(int(screen.x)),
                std::to_string(height - int(screen.y))};
    }

    std::string m_Xvfb, m_Xdotool, m_Display;
    fusebolt_test::TempFolder m_Data;
    ChildProcess m_Server;
    std::unique_ptr<desktop::DesktopApp> m_App;
    platform::Transform* m_Runner = nullptr;
    platform::SceneObject* m_Started = nullptr;
    int m_Clicks = 0;
};

// Lets a test write its xdotool commands as one chain. The left side is taken by value, so kPause
// and other shared lists are not changed.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A quarter of a second, slept by xdotool itself, lets Drive play frames between two commands.
// Without it a press and its release could land in the same frame.
const std::vector<std::string> kPause = {"sleep", "0.25"};

TEST_F(XvfbDesktop, AClickOnThePlayButtonStartsTheGame)
{
    ASSERT_FALSE(m_Started->ActiveSelf());
    Drive(MoveTo({270, 150}) + kPause + std::vector<std::string>{"mousedown", "1"} + kPause +
          std::vector<std::string>{"mouseup", "1"} + kPause);
    EXPECT_EQ(m_Clicks, 1);
    EXPECT_TRUE(m_Started->ActiveSelf());
    EXPECT_EQ(m_Runner->Position().x, 0.0f) << "a tap does not steer";
}

TEST_F(XvfbDesktop, ADragMovesTheFollowerSideways)
{
    const Vector3 before = m_Runner->Position();
    // The first move comes before the button goes down and does not count. The held moves are 50 +
    // 60 + 70 = 180 pixels, or 1.8 units; the tolerance of 0.05 allows an error of five pixels.
    Drive(MoveTo({150, 500}) + kPause + std::vector<std::string>{"mousedown", "1"} + kPause +
          MoveTo({200, 500}) + kPause + MoveTo({260, 500}) + kPause + MoveTo({330, 500}) + kPause +
          std::vector<std::string>{"mouseup", "1"} + kPause);
    const Vector3 after = m_Runner->Position();
    EXPECT_NEAR(after.x - before.x, 180 * kMetresPerPixel, 0.05f) << "the drag went 180 pixels to the right";
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.z, before.z);
    EXPECT_EQ(m_Clicks, 0) << "the drag started away from the button";
}
TEST_F(XvfbDesktop, ResizingTheWindowGivesTheEngineTheNewScreen)
{
    ASSERT_EQ(m_App->GetRuntime().input.ScreenSize(), (platform::Vector2Int{540, 960}));
    Drive({"windowsize", "%1", "600", "800"});
    // Drive plays ten more frames after xdotool exits, so the resize has had time to reach the app
    // before the sizes are read.
    const platform::Vector2Int screen = m_App->GetRuntime().input.ScreenSize();
    EXPECT_EQ(screen, (platform::Vector2Int{600, 800}));
    EXPECT_EQ(m_App->Drawer().Viewport(), screen);
    const platform::Rect safe = m_App->GetRuntime().input.SafeArea();
    EXPECT_EQ(safe, (platform::Rect{0, 0, 600, 800})) << "a desktop window is safe all over";
    // Reads the picture itself, so a drawer that only stored the new viewport without drawing at
    // that size would not pass.
    EXPECT_EQ(m_App->Drawer().ReadPixels().width, 600);
}
} // namespace
