// What a frame asks of the GL for its vertex data, counted through wrappers around the real functions on
// SDL's offscreen driver: one upload per kind of data into a buffer kept from frame to frame, a new size only
// when a frame outgrows it, and the same picture whichever buffer of the ring a frame lands in.
#include "tests/gles/CountingGl.h"

#include "app/desktop/DesktopWindow.h"
#include "platform/camera/Camera.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/gles/BufferRing.h"
#include "platform/gles/FontAtlas.h"
#include "platform/gles/GlesDrawer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using gles_test::BufferUpload;
using gles_test::CountingGl;
using platform::Color;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

// Each test gets a game from the harness, an offscreen window and a drawer whose GL functions were
// loaded through the counting wrappers. A test builds its scene in the game's world, then calls
// Draw, which hands back the GL calls of that one frame.
class DrawerUploads : public ::testing::Test
{
protected:
    DrawerUploads() : game(FUSEBOLT_CONTENT_DIR) {}

    // The order matters: the video driver is chosen before the window opens, the window brings the
    // GL context, the counting wrappers start on its function lookup, and the drawer loads its
    // functions from those wrappers. A machine without the context or the font skips the test,
    // while wrappers that will not start fail it.
    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        if (window.Open("drawer upload test", {540, 960}, error) !=
            desktop::DesktopWindow::OpenResult::Opened)
            GTEST_SKIP() << "SDL's offscreen video driver gives no OpenGL ES 3.0 context here (" << error
                         << "); install libsdl2-dev, libegl-mesa0 and libgles-dev (tools/install-deps.sh)";
        if (!std::filesystem::exists(platform::FontAtlas::kDefaultFontPath))
            GTEST_SKIP() << "no DejaVu font at " << platform::FontAtlas::kDefaultFontPath
                         << ": install fonts-dejavu-core (tools/install-deps.sh)";
        ASSERT_TRUE(CountingGl::Start(&desktop::DesktopWindow::ProcAddress, error)) << error;
        drawer = std::make_unique<platform::GlesDrawer>(game.engine);
        if (!drawer->Initialise(&CountingGl::Loader, platform::FontAtlas::kDefaultFontPath, error))
        {
            // The error text tells the cases apart: a context too old for the drawer is a limit of
            // the machine and skips, while another error here is a failure of the drawer.
            if (error.find("needs OpenGL ES 3.0") != std::string::npos)
                GTEST_SKIP() << error;
            FAIL() << error;
        }
        // Drawer and input both take the size the window really has, not the 540 x 960 that was
        // asked for.
        drawer->SetViewport(window.DrawableSize());
        game.input.SetScreen(window.DrawableSize());
    }

    // Runs after a skipped SetUp too, when the drawer may still be null, which reset accepts. The
    // window member is still alive here, so the drawer goes first.
    void TearDown() override { drawer.reset(); }

    // Draws the world as it stands, counting only this frame's calls.
    const gles_test::GlCalls& Draw()
    {
        // Drops what set-up and earlier frames recorded. Draw returns a reference, so the tests
        // keep their results by value to compare them after later frames.
        CountingGl::Reset();
        drawer->Draw(game.World());
        return CountingGl::Calls();
    }

    SceneObject& Object(const std::string& name, Vector3 position, SceneObject* parent = nullptr)
    {
        SceneObject& o = game.World().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
        o.GetTransform().SetPosition(position);
        return o;
    }

    // Makes a new material for each object, so colour and transparency can differ from box to box.
    // The transparent flag decides whether the object counts as an opaque or a blended mesh.
    SceneObject& Box(Vector3 position, Color color, bool transparent,
                     platform::PrimitiveKind kind = platform::PrimitiveKind::Box)
    {
        SceneObject& o = Object("Box", position);
        auto& renderer = o.AddComponent<platform::MeshRenderer>();
        renderer.SetKind(kind);
        renderer.SetSharedMaterial(std::make_shared<platform::Material>("Box", color, transparent));
        return o;
    }

    platform::TextLabel& WorldLabel(Vector3 position, const std::string& text)
    {
        auto& label = Object("Label", position).AddComponent<platform::TextLabel>();
        label.SetWorldSpace(true);
        label.SetText(text);
        label.SetFontSize(10);
        return label;
    }

    // Keeps the effect predictable: nothing is emitted over time, and the one source is a burst of
    // four at time 0, from a point and with no starting speed. The world must tick before there is
    // something to draw.
    void Sparks(Vector3 position)
    {
        auto& sparks = Object("Sparks", position).AddComponent<platform::ParticleEffect>();
        sparks.SetStartSpeed(0, 0);
        sparks.SetStartSize(0.5f);
        sparks.SetShape(platform::ParticleShape::Point);
        sparks.SetRateOverTime(0);
        sparks.SetBursts({{0.0f, 4}});
        sparks.Play();
    }

    // With both anchors and the pivot at zero, the size delta is the element's own size and the
    // anchored position is its corner's offset from the parent's corner. Corner {0, 860} with size
    // {540, 100} thus covers x 0 to 540 and y 860 to 960.
    SceneObject& Element(SceneObject& parent, Vector2 corner, Vector2 size)
    {
        SceneObject& o = game.World().CreateObject("Element", &parent.GetTransform());
        auto& rect = o.AddComponent<platform::UiRect>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(corner);
        return o;
    }

    // Every kind of thing the drawer draws, with the blended pass broken into several stretches: glass,
    // then labels and sparks, then glass again, from far to near; a world canvas and a screen canvas.
    void BuildBusyScene()
    {
        SceneObject& camera = Object("Camera", {0, 0, 0});
        camera.SetTag(platform::Camera::kMainCameraTag);
        camera.AddComponent<platform::Camera>().SetBackgroundColor(Color(0.1f, 0.1f, 0.2f));
        // Six opaque objects at x from -2.0 to 2.0 in steps of 0.8, the odd ones spheres, so the
        // opaque pass holds two kinds of mesh.
        for (int i = 0; i < 6; ++i)
            Box({-2.0f + 0.8f * i, -1.5f, 9}, Color(0.9f, 0.3f, 0.1f), false,
                i % 2 ? platform::PrimitiveKind::Sphere : platform::PrimitiveKind::Box);
        // The glass stands at depths 12, 8 and 4, and what is added below falls between: label 11
        // and sparks 10, then label 7 and sparks 6. Moving one of these depths past another can
        // merge two stretches of the blended pass.
        for (float z : {12.0f, 8.0f, 4.0f})
            Box({z / 8.0f - 1.0f, 0, z}, Color(0.2f, 0.8f, 0.3f, 0.4f), true);
        mover = &Box({0, 1.5f, 9}, Color(0.2f, 0.3f, 1.0f), false);
        WorldLabel({1, 1, 11}, "FAR");
        Sparks({-1, 0.5f, 10});
        WorldLabel({-1, 1, 7}, "NEAR");
        Sparks({1, -0.5f, 6});

        // The scale of 0.01 turns the 100 x 60 element below into 1.0 x 0.6 units of the world.
        SceneObject& board = Object("Board", {-1.5f, 1.5f, 9});
        board.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
        board.AddComponent<platform::Canvas>().SetRenderMode(platform::CanvasRenderMode::WorldSpace);
        Element(board, {0, 0}, {100, 60}).AddComponent<platform::UiImage>().SetColor(Color(1, 1, 0));

        SceneObject& hud = Object("Hud", {0, 0, 0});
        hud.AddComponent<platform::Canvas>().SetScaleMode(platform::CanvasScaleMode::ConstantPixelSize);
        Element(hud, {0, 860}, {540, 100}).AddComponent<platform::UiImage>().SetColor(Color(0, 0, 0, 0.5f));
        hudLabel = &Element(hud, {20, 860}, {500, 100}).AddComponent<platform::TextLabel>();
        hudLabel->SetText("LEVEL 1");
        hudLabel->SetFontSize(40);
        game.Tick(2); // the sparks are out and the canvases fitted
    }

    // Members are destroyed in reverse order, so the drawer goes before the window and before the
    // game whose engine it was built on. Keep it declared after both.
    fusebolt_test::Harness game;
    desktop::DesktopWindow window;
    std::unique_ptr<platform::GlesDrawer> drawer;
    // This pointer and the next stay null until BuildBusyScene has run, so a test calls that
    // before it changes the label or moves the box.
    platform::TextLabel* hudLabel = nullptr;
    SceneObject* mover = nullptr; // an opaque box
};

TEST_F(DrawerUploads, AFrameUploadsEachKindOfDataOnceIntoBuffersItKeeps)
{
    BuildBusyScene();
    const gles_test::GlCalls first = Draw();
    const platform::DrawStats stats = drawer->LastStats();
    // These checks guard the counts below: if a kind of data were missing from the scene, a low
    // number of uploads would prove nothing about it.
    ASSERT_GT(stats.opaqueMeshes, 0);
    ASSERT_GT(stats.transparentMeshes, 0);
    ASSERT_GT(stats.particles, 0);
    ASSERT_GT(stats.glyphs, 0);
    bool worldItem = false;
    for (const platform::UiDrawItem& item : drawer->LastDrawList().UiItems())
        worldItem = worldItem || !item.screenSpace;
    ASSERT_TRUE(worldItem) << "the scene has a world canvas to draw";

    for (int frame = 0; frame < 5; ++frame)
    {
        // The frame drawn above counts as frame 0, and four more follow. Five frames in a row go
        // past the ring's three buffers, so each has had a turn. Nothing ticks in between, which
        // is why the draw count must stay the same.
        const gles_test::GlCalls calls = frame == 0 ? first : Draw();
        if (frame == 0)
            std::cout << "a frame of the scene: " << calls.Total() << " GL calls, "
                      << calls.Of("glBufferData") << " glBufferData, " << calls.Of("glBufferSubData")
                      << " glBufferSubData, " << stats.drawCalls << " draws\n";
        // Holds for the first frame as well, so the buffers must have been given enough room for
        // this scene before it was drawn.
        EXPECT_EQ(calls.Of("glBufferData"), 0) << "frame " << frame << ": no buffer is given a new size";
        EXPECT_EQ(calls.Of("glBufferSubData"), 2)
            << "frame " << frame << ": one upload of the mesh instances, one of every quad";
        EXPECT_EQ(calls.Of("glGenBuffers"), 0) << "frame " << frame;
        EXPECT_EQ(drawer->LastStats().drawCalls, stats.drawCalls) << "frame " << frame;
    }
}

// Each frame moves a box and changes a label. Held for a whole turn of the ring, a look fills every buffer
// with its own data, and the last of those frames is that look's picture; looks changing every frame must
// show the same pictures, or a frame drew from a buffer another frame wrote.
TEST_F(DrawerUploads, ConsecutiveFramesWriteDifferentBuffersAndDrawTheirOwnData)
{
    BuildBusyScene();
    struct Look
    {
        const char* text;
        float boxX;
    };
    // A look changes both uploads: the box's place alters the mesh instances and the text alters
    // the quads, so old data in either one would change the picture.
    static constexpr Look kLooks[] = {{"ONE", -1.5f}, {"TWO", 0.0f}, {"THREE", 1.5f}};
    const size_t kRing = platform::BufferRing::kBuffers;
    static_assert(std::size(kLooks) == platform::BufferRing::kBuffers, "one look per buffer of the ring");
    // The lambda's deduced return type is a value, so a caller gets its own copy of the counts,
    // not the reference that Draw returns.
    auto show = [&](const Look& look)
    {
        hudLabel->SetText(look.text);
        mover->GetTransform().SetPosition({look.boxX, 1.5f, 9});
        game.Tick();
        return Draw();
    };
    std::vector<platform::PixelImage> held;
    for (const Look& look : kLooks)
    {
        for (size_t i = 0; i < kRing; ++i)
            show(look);
        held.push_back(drawer->ReadPixels());
    }
    // If two looks gave the same picture, the comparisons below could not tell a frame's own data
    // from old data.
    ASSERT_FALSE(held[0].rgba == held[1].rgba) << "the looks differ";

    std::vector<GLuint> instanceBuffers, quadBuffers;
    for (size_t frame = 0; frame < 2 * kRing; ++frame)
    {
        const gles_test::GlCalls calls = show(kLooks[frame % kRing]);
        // Stops the test before the two indexes below could run past the end. The order is part of
        // what is tested: mesh instances are uploaded first, quads second.
        ASSERT_EQ(calls.uploads.size(), 2u) << "frame " << frame;
        instanceBuffers.push_back(calls.uploads[0].buffer);
        quadBuffers.push_back(calls.uploads[1].buffer);
        EXPECT_TRUE(drawer->ReadPixels().rgba == held[frame % kRing].rgba)
            << "frame " << frame << " (" << kLooks[frame % kRing].text << ") shows another frame's data";
    }
    // The first turn of the ring must name as many different buffers as the ring has; a buffer
    // used twice would make the set smaller.
    EXPECT_EQ(std::set<GLuint>(instanceBuffers.begin(), instanceBuffers.begin() + kRing).size(), kRing)
        << "a frame writes instances the GL may still be reading for the frame before";
    EXPECT_EQ(std::set<GLuint>(quadBuffers.begin(), quadBuffers.begin() + kRing).size(), kRing)
        << "a frame writes quads the GL may still be reading for the frame before";
    // Frame 3 must use the buffers of frame 0, frame 4 those of frame 1 and frame 5 those of frame
    // 2.
    for (size_t frame = kRing; frame < 2 * kRing; ++frame)
    {
        EXPECT_EQ(instanceBuffers[frame], instanceBuffers[frame - kRing]) << "the ring comes round again";
        EXPECT_EQ(quadBuffers[frame], quadBuffers[frame - kRing]) << "the ring comes round again";
    }
}

// A frame that outgrows a buffer gives it a doubled size once; the ring's other buffers grow when their
// turn brings them the same load, and nothing shrinks when the load drops again.
TEST_F(DrawerUploads, ABufferGrowsByDoublingOnlyWhenAFrameOutgrowsIt)
{
    BuildBusyScene();
    const std::string shortText = "LEVEL 1";
    std::string longText;
    // Gives 1000 characters, 800 of them letters, against the seven of the short text.
    for (int i = 0; i < 200; ++i)
        longText += "GROW ";
    struct Step
    {
        const std::string* text;
        int grows; // glBufferData calls expected
    };
    const int kRing = static_cast<int>(platform::BufferRing::kBuffers);
    // With three buffers this makes seven frames: short, four long, short, long. Frames 1 to 3
    // each grow the buffer whose turn it is, and frame 4 comes back to the one that frame 1 grew.
    std::vector<Step> steps = {{&shortText, 0}};
    for (int i = 0; i < kRing; ++i)
        steps.push_back({&longText, 1}); // each buffer of the ring in its turn
    steps.push_back({&longText, 0});
    steps.push_back({&shortText, 0});
    steps.push_back({&longText, 0});

    // Set before the first step, so that from frame to frame the text alone changes the load.
    hudLabel->SetFontSize(8);
    GLsizeiptr lastQuadBytes = 0;
    platform::PixelImage grownPicture;
    for (size_t s = 0; s < steps.size(); ++s)
    {
        hudLabel->SetText(*steps[s].text);
        game.Tick();
        const gles_test::GlCalls calls = Draw();
        EXPECT_EQ(calls.Of("glBufferData"), steps[s].grows) << "frame " << s;
        EXPECT_EQ(calls.Of("glBufferSubData"), 2) << "frame " << s;
        for (size_t u = 0; u < calls.uploads.size(); ++u)
        {
            const BufferUpload& up = calls.uploads[u];
            if (up.function != "glBufferData")
                continue;
            // A new size must be followed at once by the upload that fills the same buffer. The
            // check also keeps the index u + 1 inside the list.
            ASSERT_LT(u + 1, calls.uploads.size()) << "frame " << s << ": the grown buffer is filled";
            const BufferUpload& fill = calls.uploads[u + 1];
            EXPECT_EQ(fill.function, "glBufferSubData");
            EXPECT_EQ(fill.buffer, up.buffer);
            EXPECT_GE(up.bytes, fill.bytes) << "frame " << s << ": the frame's quads fit";
            // Allows up to exactly twice the bytes written: for 1000 bytes a size of 1024 passes
            // and 2048 does not.
            EXPECT_LT(up.bytes, 2 * fill.bytes + 1) << "frame " << s << ": no more than doubled past need";
            // Clearing the lowest set bit leaves zero for a power of two: 1024 & 1023 is 0, but
            // 192 & 191 is 128. Doubling keeps this property only if the starting size had it, so
            // that size is tested too.
            EXPECT_EQ(up.bytes & (up.bytes - 1), 0) << "frame " << s << ": " << up.bytes << " bytes";
        }
        // Compares addresses, not characters, which works because the long steps all point to the
        // same string.
        if (steps[s].text == &longText)
        {
            const GLsizeiptr quadBytes = calls.uploads.back().bytes;
            EXPECT_TRUE(lastQuadBytes == 0 || quadBytes == lastQuadBytes) << "frame " << s;
            lastQuadBytes = quadBytes;
            // The frame that grew its buffer shows what the others show.
            const platform::PixelImage picture = drawer->ReadPixels();
            // The first long frame, which had to grow its buffer, gives the reference picture for
            // the later long frames.
            if (grownPicture.rgba.empty())
                grownPicture = picture;
            else
                EXPECT_TRUE(picture.rgba == grownPicture.rgba) << "frame " << s << " draws another picture";
        }
    }
}

struct GrowCase
{
    size_t capacity, bytes, grown;
};

TEST(BufferRingCapacity, DoublesUntilTheBytesFitAndNeverShrinks)
{
    // From 64, a request for 1000 bytes doubles through 128, 256 and 512 to 1024. A capacity of 0
    // would stay 0 however often it doubled, so that row needs a start of its own. In the last row
    // one doubling gives 2^63, a byte short, and the next would overflow a 64-bit size_t.
    const GrowCase kCases[] = {
        {64, 10, 64},
        {64, 64, 64},
        {64, 65, 128},
        {64, 1000, 1024},
        {1, 3, 4},
        {0, 5, 8},
        {96, 100, 192}, // not a power of two to begin with: still doubled
        {size_t(1) << 62, (size_t(1) << 63) + 1, (size_t(1) << 63) + 1}, // no double fits: what is asked
    };
    for (const GrowCase& c : kCases)
        EXPECT_EQ(platform::BufferRing::GrownCapacity(c.capacity, c.bytes), c.grown)
            << c.capacity << " bytes asked for " << c.bytes;
}
} // namespace
