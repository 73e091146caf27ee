// A drawer on SDL's offscreen video driver (no X server: EGL on Mesa's software GL), a whole engine layer to
// draw from, and helpers to build small scenes and read the picture back. Tests skip, saying why, where the
// driver, an OpenGL ES 3 context or the font cannot be had.
#pragma once

#include "app/desktop/DesktopWindow.h"
#include "tests/support/Harness.h"

#include "platform/camera/Camera.h"
#include "platform/gles/FontAtlas.h"
#include "platform/gles/GlesDrawer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace desktop_test
{
using Pixel = std::array<std::uint8_t, 4>;

inline std::filesystem::path TestContent()
{
    return std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content";
}

class OffscreenDrawing : public ::testing::Test
{
protected:
    static constexpr platform::Vector2Int kScreen{540, 960};

    OffscreenDrawing() : game(TestContent()) {}
    explicit OffscreenDrawing(const std::filesystem::path& content) : game(content) {}

    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        if (window.Open("drawer test", kScreen, error) != desktop::DesktopWindow::OpenResult::Opened)
            GTEST_SKIP() << "SDL's offscreen video driver gives no OpenGL ES 3.0 context here (" << error
                         << "); install libsdl2-dev, libegl-mesa0 and libgles-dev (tools/install-deps.sh)";
        if (!std::filesystem::exists(platform::FontAtlas::kDefaultFontPath))
            GTEST_SKIP() << "no DejaVu font at " << platform::FontAtlas::kDefaultFontPath
                         << ": install fonts-dejavu-core (tools/install-deps.sh)";
        drawer = std::make_unique<platform::GlesDrawer>(game.engine);
        if (!drawer->Initialise(&desktop::DesktopWindow::ProcAddress, platform::FontAtlas::kDefaultFontPath,
                                error))
        {
            if (error.find("needs OpenGL ES 3.0") != std::string::npos)
                GTEST_SKIP() << error;
            FAIL() << error;
        }
        game.engine.AddSystem(*drawer);
        drawer->SetViewport(window.DrawableSize());
        game.input.SetScreen(window.DrawableSize());
    }

    void TearDown() override { drawer.reset(); }

    // Runs frames (the drawer draws at each one's render step) and reads the last picture back.
    platform::PixelImage Frame(int frames = 1)
    {
        game.Tick(frames);
        return drawer->ReadPixels();
    }

    platform::World& World() { return game.World(); }

    platform::Camera& AddCamera(platform::Vector3 position = {}, platform::Vector3 euler = {},
                                platform::Color background = platform::Color::Black())
    {
        platform::SceneObject& o = World().CreateObject("Camera");
        o.SetTag(platform::Camera::kMainCameraTag);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        auto& camera = o.AddComponent<platform::Camera>();
        camera.SetBackgroundColor(background);
        return camera;
    }

    platform::MeshRenderer& AddMesh(const std::string& name, platform::Vector3 position,
                                    platform::Vector3 scale, platform::Color color, bool transparent = false,
                                    platform::PrimitiveKind kind = platform::PrimitiveKind::Box)
    {
        platform::SceneObject& o = World().CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale(scale);
        auto& renderer = o.AddComponent<platform::MeshRenderer>();
        renderer.SetKind(kind);
        renderer.SetSharedMaterial(std::make_shared<platform::Material>(name, color, transparent));
        return renderer;
    }

    // A screen canvas of one unit per pixel.
    platform::SceneObject& AddCanvas()
    {
        platform::SceneObject& o = World().CreateObject("Canvas");
        o.AddComponent<platform::Canvas>().SetScaleMode(platform::CanvasScaleMode::ConstantPixelSize);
        return o;
    }

    // A UI element with its bottom-left corner at `corner` (pixels) of its parent.
    platform::SceneObject& AddElement(const std::string& name, platform::SceneObject& parent,
                                      platform::Vector2 corner, platform::Vector2 size)
    {
        platform::SceneObject& o = World().CreateObject(name, &parent.GetTransform());
        auto& rect = o.AddComponent<platform::UiRect>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(corner);
        return o;
    }

    fusebolt_test::Harness game;
    desktop::DesktopWindow window;
    std::unique_ptr<platform::GlesDrawer> drawer;
};

// Channels count as "lit" above this.
constexpr int kLit = 100;

inline bool IsLit(const Pixel& p)
{
    return p[0] > kLit || p[1] > kLit || p[2] > kLit;
}
} // namespace desktop_test
