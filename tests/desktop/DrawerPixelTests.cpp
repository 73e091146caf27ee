// The GL drawer on the offscreen driver: small scenes drawn for real and read back pixel by pixel.
#include "tests/desktop/OffscreenDrawing.h"

#include "platform/camera/ImpulseSource.h"
#include "platform/effects/Breakable.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/gles/PngFile.h"
#include "platform/log/Log.h"
#include "platform/ui/UiGroup.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>

namespace
{
using desktop_test::IsLit;
using desktop_test::OffscreenDrawing;
using desktop_test::Pixel;
using platform::Color;
using platform::Vector2;
using platform::Vector3;

// The middle of the 540 by 960 screen, half of each side; the pose test asserts that frame size,
// and the centre reads below depend on it.
constexpr int kCentreX = 270, kCentreY = 480;

// Lit pixels' bounds, in screen points (origin bottom-left).
struct Bounds
{
    // The bounds start turned inside out so that the first lit pixel replaces all four. With no
    // lit pixel they stay at INT_MAX and INT_MIN and count stays 0, so check count before trusting
    // the edges.
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    int count = 0;
};

Bounds LitBounds(const platform::PixelImage& image)
{
    Bounds b;
    // Reads through AtScreen rather than the raw rows, so y grows upwards and the bounds compare
    // directly with UI rects and WorldToScreenPoint results.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (IsLit(image.AtScreen(x, y)))
            {
                // Both ends are inclusive: a single lit pixel at x 7 gives minX and maxX 7.
                b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
                ++b.count;
            }
    return b;
}

std::string Describe(const Pixel& p)
{
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
}

struct PoseCase
{
    const char* name;
    Vector3 scale;
    Vector3 euler;
};

// Mirrored boxes turn their faces' winding over; culling must follow, or they vanish.
const PoseCase kPoses[] = {
    {"plain", {1, 1, 1}, {0, 0, 0}},
    {"turned", {1, 1, 1}, {20, 45, 10}},
    {"mirrored in x", {-1, 1, 1}, {0, 30, 0}},
    {"mirrored in x and z", {-1, 1.5f, -1}, {0, 0, 0}},
};

// One box is re-posed for each case rather than made anew, so scale and rotation must both be set
// on every pass or the previous pose would leak into the next.
TEST_F(OffscreenDrawing, ARedBoxInFrontOfTheCameraIsRedAtTheCentre)
{
    AddCamera({0, 0, 0}, {0, 0, 0}, Color(0, 0, 1));
    auto& box = AddMesh("Box", {0, 0, 5}, {1, 1, 1}, Color::Red());
    for (const PoseCase& c : kPoses)
    {
        // A single negative axis turns the winding over, as the scale's product is then -1. Two
        // cancel out: -1 * 1.5 * -1 is 1.5, so the last pose catches a drawer that flips its
        // culling for a negative axis instead of for the sign of the whole product.
        box.GetTransform().SetLocalScale(c.scale);
        box.GetTransform().SetEulerAngles(c.euler);
        const platform::PixelImage image = Frame();
        ASSERT_EQ(image.width, 540);
        ASSERT_EQ(image.height, 960);
        const Pixel centre = image.AtScreen(kCentreX, kCentreY);
        // A lower bound and not an exact red, because the pose decides how the visible face lies
        // to the light and so how bright it is.
        EXPECT_GT(centre[0], 110) << c.name << ": centre " << Describe(centre);
        EXPECT_LT(centre[1], 20) << c.name;
        EXPECT_LT(centre[2], 20) << c.name;
        const Pixel corner = image.AtScreen(5, 5);
        // The clear colour is not shaded, so blue 1 must come back as exactly 255. It also shows
        // that no pose makes the box spill into the corner.
        EXPECT_EQ(corner[2], 255) << c.name << ": the background shows around the box, corner "
                                  << Describe(corner);
        EXPECT_EQ(corner[0], 0) << c.name;
    }
}

// The near box is created first, so drawing in creation order without a depth test would leave the
// far red sphere on top at the centre.
TEST_F(OffscreenDrawing, NearerOpaqueMeshesHideFartherOnesWhateverTheirOrder)
{
    AddCamera();
    AddMesh("Near", {0, 0, 4}, {1, 1, 1}, Color(0, 1, 0));
    AddMesh("Far", {0, 0, 8}, {4, 4, 1}, Color::Red(), false, platform::PrimitiveKind::Sphere);
    const Pixel centre = Frame().AtScreen(kCentreX, kCentreY);
    EXPECT_GT(centre[1], 100) << Describe(centre);
    // Exactly 0, since an opaque mesh must let nothing of the red behind it through.
    EXPECT_EQ(centre[0], 0) << Describe(centre);
}

// A red box in front of a green wall, the box drawn with each kind of material.
struct BlendCase
{
    const char* name;
    bool transparent;
    float alpha;
    // For transparent cases the two shares are alpha and 1 - alpha and add up to 1; the opaque
    // case keeps 1 and 0 whatever its alpha says.
    float redShare;   // of the fully drawn box's red
    float greenShare; // of the bare wall's green
};

const BlendCase kBlends[] = {
    {"opaque ignores its alpha", false, 0.2f, 1.0f, 0.0f},
    {"transparent at full alpha", true, 1.0f, 1.0f, 0.0f},
    {"transparent at half alpha", true, 0.5f, 0.5f, 0.5f},
    {"transparent at a fifth", true, 0.2f, 0.2f, 0.8f},
    {"transparent at zero", true, 0.0f, 0.0f, 1.0f},
};

TEST_F(OffscreenDrawing, TransparentMaterialsBlendByTheirAlphaAndOpaqueOnesDoNot)
{
    AddCamera();
    auto& box = AddMesh("Box", {0, 0, 4}, {1, 1, 1}, Color::Red());
    AddMesh("Wall", {0, 0, 8}, {10, 10, 0.5f}, Color(0, 1, 0));
    // The two reference brightnesses are measured, not computed, so the shares below hold however
    // the light shades these faces. The box starts out opaque, which makes this its full red.
    const int fullRed = Frame().AtScreen(kCentreX, kCentreY)[0];
    // Hiding the box bares the wall at the same pixel. It must be enabled again before the cases
    // run, or each of them would read the bare wall.
    box.SetEnabled(false);
    const int bareGreen = Frame().AtScreen(kCentreX, kCentreY)[1];
    box.SetEnabled(true);
    ASSERT_GT(fullRed, 100);
    ASSERT_GT(bareGreen, 100);

    for (const BlendCase& c : kBlends)
    {
        // Each case gets its own material, so alpha and the transparent flag change together. At a
        // fifth, the centre should hold 0.2 of fullRed and 0.8 of bareGreen, give or take 3 steps
        // for rounding.
        box.SetSharedMaterial(
            std::make_shared<platform::Material>("Box", Color(1, 0, 0, c.alpha), c.transparent));
        const Pixel centre = Frame().AtScreen(kCentreX, kCentreY);
        EXPECT_NEAR(centre[0], c.redShare * fullRed, 3.0) << c.name << ": " << Describe(centre);
        EXPECT_NEAR(centre[1], c.greenShare * bareGreen, 3.0) << c.name << ": " << Describe(centre);
    }
}

TEST_F(OffscreenDrawing, TransparentMeshesAreDrawnBackToFront)
{
    AddCamera();
    // Created near first, so only sorting puts the far one under the near one.
    AddMesh("Near", {0, 0, 4}, {1, 1, 0.1f}, Color(1, 0, 0, 0.5f), true);
    AddMesh("Far", {0, 0, 6}, {3, 3, 0.1f}, Color(0, 0, 1, 0.5f), true);
    // In the right order red ends at 0.5 and blue at 0.5 * 0.5 = 0.25, a ratio of 2. In creation
    // order it would be red 0.25 and blue 0.5, a ratio of 0.5, so the limit of 1.6 tells the two
    // apart with room for rounding.
    const Pixel centre = Frame().AtScreen(kCentreX, kCentreY);
    // Far blue at half over black, then near red at half over that: red keeps half, blue a quarter.
    EXPECT_GT(centre[0], 1.6 * centre[2]) << Describe(centre);
    // The ratio alone would also pass with no blue at all, as when the near mesh is drawn opaque
    // or fills the depth buffer before the far one is drawn.
    EXPECT_GT(centre[2], 20) << "the far mesh shows through the near one: " << Describe(centre);
}

TEST_F(OffscreenDrawing, FracturePiecesAreDrawnWhereTheWholeStood)
{
    AddCamera();
    auto& wall = AddMesh("Wall", {0, 0, 6}, {2, 2, 0.5f}, Color::Red());
    auto& breakable = wall.Object().AddComponent<platform::Breakable>();
    // 3 * 3 * 1 gives the nine pieces counted at the end of the test.
    breakable.SetFragmentGrid(3, 3, 1);
    breakable.Activate(false);

    const platform::PixelImage image = Frame();
    const Pixel centre = image.AtScreen(kCentreX, kCentreY);
    EXPECT_GT(centre[0], 100) << "the pieces stand in the original's colour: " << Describe(centre);
    EXPECT_FALSE(wall.Enabled()) << "the whole is hidden once its pieces show";
    // A whole that was still drawn along with its pieces would make this ten.
    EXPECT_EQ(drawer->LastStats().opaqueMeshes, 9) << "the nine pieces, not the whole";
}

TEST_F(OffscreenDrawing, ParticlesAndWorldLabelsShowWhereTheCameraSeesThem)
{
    // The camera is turned 20 degrees and both spots are laid out from its own axes, so drawing
    // labels or particles without the view's rotation would put them elsewhere on screen.
    auto& camera = AddCamera({0, 0, 0}, {0, 20, 0});
    const Vector3 labelAt = camera.GetTransform().Position() + camera.GetTransform().Forward() * 6.0f +
                            camera.GetTransform().Right() * 1.2f;
    platform::SceneObject& labelObject = World().CreateObject("Label");
    labelObject.GetTransform().SetPosition(labelAt);
    auto& label = labelObject.AddComponent<platform::TextLabel>();
    label.SetWorldSpace(true);
    label.SetText("88");
    label.SetFontSize(10); // one world unit per line

    const Vector3 sparksAt = camera.GetTransform().Position() + camera.GetTransform().Forward() * 6.0f -
                             camera.GetTransform().Right() * 1.2f;
    platform::SceneObject& sparksObject = World().CreateObject("Sparks");
    sparksObject.GetTransform().SetPosition(sparksAt);
    auto& sparks = sparksObject.AddComponent<platform::ParticleEffect>();
    // No speed, a point shape, no steady rate and one burst at time 0 keep all five particles on
    // the spot that is looked at below.
    sparks.SetStartSpeed(0, 0);
    sparks.SetStartSize(0.4f);
    sparks.SetShape(platform::ParticleShape::Point);
    sparks.SetRateOverTime(0);
    sparks.SetBursts({{0.0f, 5}});
    sparks.Play();

    const platform::PixelImage image = Frame(2);
    // Checked first, so that a missing burst is told apart from particles that were drawn in the
    // wrong place.
    ASSERT_GT(drawer->LastStats().particles, 0);
    struct Spot
    {
        const char* what;
        Vector3 world;
    };
    for (const Spot& s : {Spot{"label", labelAt}, Spot{"particles", sparksAt}})
    {
        const Vector3 screen = camera.WorldToScreenPoint(s.world);
        int lit = 0;
        // Searches a square of 61 by 61 pixels instead of reading one, because the exact middle of
        // a label can fall into the gap between its glyphs.
        for (int dy = -30; dy <= 30; ++dy)
            for (int dx = -30; dx <= 30; ++dx)
                lit += IsLit(image.AtScreen(int(screen.x) + dx, int(screen.y) + dy)) ? 1 : 0;
        EXPECT_GT(lit, 100) << s.what << " around screen point " << screen.x << ", " << screen.y;
    }
    // Nothing else is lit: the label and the sparks are all there is.
    const Bounds all = LitBounds(image);
    // The sparks were placed against the camera's right and the label along it, so they mark the
    // left and right ends of what may be lit.
    const Vector3 left = camera.WorldToScreenPoint(sparksAt), right = camera.WorldToScreenPoint(labelAt);
    // The projected points are the middles of the two marks; the 100 pixels leave room for their
    // own width.
    EXPECT_GE(all.minX, int(left.x) - 100);
    EXPECT_LE(all.maxX, int(right.x) + 100);
}

// Needs particles and transparent meshes sorted together by distance: drawing all particles after
// all meshes would lose the tint behind the glass, and drawing them before would put the glass
// over the sparks in front.
TEST_F(OffscreenDrawing, ParticlesBehindGlassAreSeenThroughItAndThoseInFrontAreNot)
{
    auto& camera = AddCamera();
    AddMesh("Glass", {0, 0, 6}, {10, 10, 0.1f}, Color(0, 1, 0, 0.5f), true);
    struct Spot
    {
        const char* where;
        Vector3 position;
        bool tinted;
    };
    // The glass stands at z 6, between the two depths. The spots also differ in x, so the two
    // particles do not overlap on screen.
    const Spot spots[] = {{"behind the glass", {-1, 0, 9}, true}, {"in front of it", {1, 0, 4}, false}};
    for (const Spot& s : spots)
    {
        platform::SceneObject& o = World().CreateObject("Sparks");
        o.GetTransform().SetPosition(s.position);
        auto& sparks = o.AddComponent<platform::ParticleEffect>();
        sparks.SetStartSpeed(0, 0);
        sparks.SetStartSize(0.8f);
        sparks.SetStartColor(Color::Red());
        sparks.SetShape(platform::ParticleShape::Point);
        sparks.SetRateOverTime(0);
        sparks.SetBursts({{0.0f, 1}});
        sparks.Play();
    }
    const platform::PixelImage image = Frame(2);
    for (const Spot& s : spots)
    {
        const Vector3 screen = camera.WorldToScreenPoint(s.position);
        const Pixel p = image.AtScreen(int(screen.x), int(screen.y));
        if (s.tinted)
        {
            // The full red spark keeps half under glass of alpha 0.5: 255 * 0.5 is 127.5. This
            // also shows that particles are not dimmed by the scene's light.
            EXPECT_NEAR(p[0], 128, 4) << s.where << ": " << Describe(p);
            EXPECT_GT(p[1], 40) << s.where << ": the glass lies over the sparks, " << Describe(p);
        }
        else
        {
            // The opaque spark is drawn after the glass and replaces its green, so red stays full
            // and hardly any green is left.
            EXPECT_GT(p[0], 250) << s.where << ": " << Describe(p);
            EXPECT_LT(p[1], 5) << s.where << ": nothing lies over the sparks, " << Describe(p);
        }
    }
}

struct ParticleBlendCase
{
    const char* name;
    platform::ParticleBlend blend;
    platform::ParticleSprite sprite;
    // Several particles lie exactly on top of each other, which shows how a blend builds up.
    int particles;    // at one spot, each red at half alpha, over a green wall
    float redShare;   // of full red
    float greenShare; // of the bare wall's green
};

// Two alpha particles each let half through, so 0.5 * 0.5 = 0.25 of the wall remains and red
// reaches 0.75. Two additive ones add 0.5 + 0.5 = 1 of red and leave the wall's green whole. A
// sprite's own alpha scales the particle's, so a clear sprite adds nothing.
const ParticleBlendCase kParticleBlends[] = {
    {"alpha covers half", platform::ParticleBlend::Alpha, platform::ParticleSprite::Disc, 1, 0.5f, 0.5f},
    {"two alpha cover three quarters", platform::ParticleBlend::Alpha, platform::ParticleSprite::Disc, 2,
     0.75f, 0.25f},
    {"additive adds and hides nothing", platform::ParticleBlend::Additive, platform::ParticleSprite::Disc, 1,
     0.5f, 1.0f},
    {"two additive add up to full", platform::ParticleBlend::Additive, platform::ParticleSprite::Disc, 2,
     1.0f, 1.0f},
    {"an opaque sprite covers like the disc", platform::ParticleBlend::Alpha, platform::ParticleSprite::Puff,
     1, 0.5f, 0.5f},
    {"an additive sprite adds like the disc", platform::ParticleBlend::Additive,
     platform::ParticleSprite::Puff, 1, 0.5f, 1.0f},
    {"a clear sprite shows nothing", platform::ParticleBlend::Additive, platform::ParticleSprite::Smoke, 2,
     0.0f, 1.0f},
};

TEST_F(OffscreenDrawing, AdditiveParticlesBrightenWhatLiesBehindAndAlphaOnesCoverIt)
{
    // The effects' sprites, made here: a puff that is opaque all over and smoke that is clear all over, so
    // what shows is what the drawer did with the sprite and the blend.
    fusebolt_test::TempFolder folder;
    std::string error;
    for (const auto& [name, alpha] : {std::pair{"fx_puff", 255}, std::pair{"fx_smoke", 0}})
    {
        platform::PixelImage picture;
        picture.width = 4, picture.height = 4;
        // Four by four texels of four bytes each. They are white so that the colour on screen
        // comes from the particle alone, and only alpha differs between the two pictures.
        for (int i = 0; i < 16; ++i)
            picture.rgba.insert(picture.rgba.end(), {255, 255, 255, static_cast<std::uint8_t>(alpha)});
        ASSERT_TRUE(platform::WritePng(folder.Root() / (std::string(name) + ".png"), picture, error))
            << error;
    }
    // Set after the pictures are written, so that they are there whenever the drawer comes to read
    // them.
    drawer->SetPictureFolder(folder.Root());

    auto& camera = AddCamera();
    AddMesh("Wall", {0, 0, 8}, {10, 10, 0.5f}, Color(0, 1, 0));
    // The wall is lit and the particles are not, so green is compared with this measured value and
    // red with a plain 255.
    const int bareGreen = Frame().AtScreen(kCentreX, kCentreY)[1];
    ASSERT_GT(bareGreen, 100);

    for (const ParticleBlendCase& c : kParticleBlends)
    {
        SCOPED_TRACE(c.name);
        platform::SceneObject& o = World().CreateObject("Fire");
        o.GetTransform().SetPosition({0, 0, 4});
        auto& fire = o.AddComponent<platform::ParticleEffect>();
        fire.SetStartSpeed(0, 0);
        fire.SetStartSize(2.0f);
        fire.SetStartColor(Color(1, 0, 0, 0.5f));
        fire.SetShape(platform::ParticleShape::Point);
        fire.SetRateOverTime(0);
        fire.SetBursts({{0.0f, c.particles}});
        fire.SetBlend(c.blend);
        fire.SetSprite(c.sprite);
        fire.Play();
        const platform::PixelImage image = Frame(2);
        // The shares hold only for exactly this many particles. A higher count would mean that an
        // earlier case's effect is still there.
        ASSERT_EQ(drawer->LastStats().particles, c.particles);
        const Pixel centre = image.AtScreen(kCentreX, kCentreY);
        // For two alpha particles this expects 0.75 * 255, about 191, of red, and on the next line
        // a quarter of the bare wall's green.
        EXPECT_NEAR(centre[0], c.redShare * 255, 4) << Describe(centre);
        EXPECT_NEAR(centre[1], c.greenShare * bareGreen, 4) << Describe(centre);
        // The effect has to be gone before the next case, because its particles on the same spot
        // would add to that case's colour and count.
        World().Destroy(o);
        Frame();
    }
    (void)camera;
}

TEST_F(OffscreenDrawing, APictureOnlyShakeMovesWhatIsDrawnButNotTheCamera)
{
    auto& camera = AddCamera();
    AddMesh("Box", {0, 0, 6}, {1, 1, 1}, Color::Red());
    // The resting picture is the reference for both the shake and the return to rest; the count
    // check makes sure its bounds are real ones.
    const Bounds still = LitBounds(Frame());
    ASSERT_GT(still.count, 100);

    platform::SceneObject& o = World().CreateObject("Shaker");
    auto& shaker = o.AddComponent<platform::ImpulseSource>();
    shaker.SetPictureOnly(true);
    shaker.SetAmplitude(0.6f);
    // Without rotation the shake shifts the picture, which shows in the box's left and bottom
    // edges.
    shaker.SetRotationAmplitude(0.0f);
    shaker.SetDuration(1.0f);
    shaker.SetDefaultVelocity({1.0f, 1.0f, 0.0f});
    shaker.GenerateImpulse();
    // Compared exactly in every frame: a picture-only shake must not touch the transform at all,
    // not even to move it and put it back nearly right.
    const Vector3 before = camera.GetTransform().Position();
    int moved = 0;
    for (int frame = 0; frame < 10; ++frame)
    {
        const Bounds shaken = LitBounds(Frame());
        // Counts the frames that differ from rest. A shake may pass through its resting place, so
        // more than five of the ten are asked for and not all.
        moved += (shaken.minX != still.minX || shaken.minY != still.minY) ? 1 : 0;
        EXPECT_EQ(camera.GetTransform().Position(), before) << "frame " << frame;
    }
    EXPECT_GT(moved, 5) << "the box shakes on screen";
    // Runs on past the shake's duration of one second, so the next frame is expected at rest.
    Frame(60);
    const Bounds after = LitBounds(Frame());
    // Equality to the pixel, so an offset left over from the shake would show.
    EXPECT_EQ(after.minX, still.minX) << "still again once the shake is over";
    EXPECT_EQ(after.minY, still.minY);
}

struct LabelCase
{
    platform::TextAlignment alignment;
    const char* name;
};

const LabelCase kLabels[] = {
    {platform::TextAlignment::Center, "Center"},
    {platform::TextAlignment::TopLeft, "TopLeft"},
    {platform::TextAlignment::BottomRight, "BottomRight"},
};

TEST_F(OffscreenDrawing, AUiLabelsPixelsAppearWhereItsRectSays)
{
    // No camera: the screen canvas is drawn over a black screen all the same.
    platform::SceneObject& canvas = AddCanvas();
    // In screen points from the bottom left, so the rect runs from 100 to 440 across and from 600
    // to 720 up.
    const Vector2 corner{100, 600}, size{340, 120};
    platform::SceneObject& element = AddElement("Label", canvas, corner, size);
    auto& label = element.AddComponent<platform::TextLabel>();
    label.SetText("HELLO");
    label.SetFontSize(48);

    for (const LabelCase& c : kLabels)
    {
        label.SetAlignment(c.alignment);
        // The same label is drawn again after each change of alignment, so text laid out once and
        // kept regardless of the alignment would fail here.
        const Bounds b = LitBounds(Frame());
        ASSERT_GT(b.count, 300) << c.name << ": the text is drawn";
        // The text must stay inside its rect for each alignment; one pixel of slack allows for
        // soft glyph edges.
        EXPECT_GE(b.minX, corner.x - 1) << c.name;
        EXPECT_LE(b.maxX, corner.x + size.x + 1) << c.name;
        EXPECT_GE(b.minY, corner.y - 1) << c.name;
        EXPECT_LE(b.maxY, corner.y + size.y + 1) << c.name;
        const float midX = (b.minX + b.maxX) * 0.5f, midY = (b.minY + b.maxY) * 0.5f;
        if (c.alignment == platform::TextAlignment::Center)
        {
            // The middle of the lit pixels should be near 270, 660. The height gets more slack
            // because capitals have no descenders and do not sit in the exact middle of their
            // line.
            EXPECT_NEAR(midX, corner.x + size.x / 2, 4.0) << c.name;
            EXPECT_NEAR(midY, corner.y + size.y / 2, 6.0) << c.name;
        }
        else if (c.alignment == platform::TextAlignment::TopLeft)
        {
            // Text must begin left of 108 and reach above 704.
            EXPECT_LT(b.minX, corner.x + 8) << c.name;
            EXPECT_GT(b.maxY, corner.y + size.y - 16) << c.name;
        }
        else
        {
            // The mirror of the case above: text must reach past 432 and start below 616.
            EXPECT_GT(b.maxX, corner.x + size.x - 8) << c.name;
            EXPECT_LT(b.minY, corner.y + 16) << c.name;
        }
    }
}

TEST_F(OffscreenDrawing, AUiGroupsOpacityScalesEverythingUnderIt)
{
    AddCamera({0, 0, 0}, {0, 0, 0}, Color(0, 0, 0.5f));
    // Taken before any UI exists, as the picture that opacity 0 must give back.
    const platform::PixelImage bare = Frame();
    platform::SceneObject& canvas = AddCanvas();
    platform::SceneObject& panel = AddElement("Panel", canvas, {70, 380}, {400, 200});
    auto& group = panel.AddComponent<platform::UiGroup>();
    panel.AddComponent<platform::UiImage>().SetColor(Color::Red());
    platform::SceneObject& text = AddElement("Text", panel, {0, 0}, {400, 60});
    auto& label = text.AddComponent<platform::TextLabel>();
    label.SetText("OK");
    label.SetColor(Color(0, 1, 0));

    for (float alpha : {1.0f, 0.5f, 0.0f})
    {
        group.SetAlpha(alpha);
        const platform::PixelImage image = Frame();
        const Pixel centre = image.AtScreen(kCentreX, kCentreY);
        // The panel covers the centre, so red follows alpha and the background's blue of 128
        // follows 1 - alpha: at 0.5 that is about 128 and 64.
        EXPECT_NEAR(centre[0], 255 * alpha, 2.0) << "alpha " << alpha << ": " << Describe(centre);
        EXPECT_NEAR(centre[2], 128 * (1 - alpha), 2.0) << "alpha " << alpha << ": " << Describe(centre);
        if (alpha == 0.0f)
        {
            // Compares the whole image, which also covers the text: the centre pixel sees the
            // panel alone and would miss a label that ignored its group.
            EXPECT_EQ(image.rgba, bare.rgba) << "a group at opacity 0 draws nothing at all";
        }
    }
}
// An outline rings the glyphs in its colour and leaves the text's own pixels in the text's colour; a label
// without one, or with a clear one, draws only its text.
TEST_F(OffscreenDrawing, ALabelsOutlineRingsItsGlyphsInTheOutlinesColour)
{
    AddCamera({0, 0, 0}, {0, 0, 0}, Color::White());
    platform::SceneObject& canvas = AddCanvas();
    platform::SceneObject& element = AddElement("Label", canvas, {70, 420}, {400, 120});
    auto& label = element.AddComponent<platform::TextLabel>();
    label.SetText("TOTAL");
    label.SetFontSize(72);
    label.SetColor(Color(1, 0.82f, 0.2f));
    // Counts within 20 points around the label's rect, so a ring that reaches out of the rect by
    // its width of 4 is still included.
    auto count = [](const platform::PixelImage& image, auto&& test)
    {
        int n = 0;
        for (int y = 400; y < 560; ++y)
            for (int x = 50; x < 490; ++x)
                n += test(image.AtScreen(x, y)) ? 1 : 0;
        return n;
    };
    // White paper, gold text and the blends between them all keep a high red, so the plain label
    // has no pixel this dark.
    auto dark = [](const Pixel& p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; };
    // The text colour comes to about 255, 209, 51. The blue limit leaves out edge pixels that are
    // mixed with the white background.
    auto gold = [](const Pixel& p) { return p[0] > 240 && p[1] > 190 && p[1] < 225 && p[2] < 80; };

    const platform::PixelImage plain = Frame();
    EXPECT_EQ(count(plain, dark), 0);
    const int goldPlain = count(plain, gold);
    EXPECT_GT(goldPlain, 500);

    label.SetOutlineWidth(4);
    label.SetOutlineColor(Color::Black());
    const platform::PixelImage outlined = Frame();
    // Measured against the plain text's own pixel count, so the limit follows the size of the
    // glyphs.
    EXPECT_GT(count(outlined, dark), goldPlain / 2) << "a ring of dark pixels around the text";
    EXPECT_GT(count(outlined, gold), goldPlain / 2) << "the text itself stays on top";

    label.SetOutlineColor(Color::Clear());
    // The width is still 4 here, so the clear colour alone must make the outline vanish, down to
    // the last byte of the image.
    EXPECT_EQ(Frame().rgba, plain.rgba) << "a clear outline draws nothing";
}
// A UI image that names a sprite shows the picture of that name the right way up, tinted by its colour; a
// name with no readable picture is reported once and drawn as the plain colour.
TEST_F(OffscreenDrawing, AUiImageShowsItsSpritesPictureAndFallsBackToItsColour)
{
    fusebolt_test::TempFolder folder;
    platform::PixelImage picture;
    picture.width = 2, picture.height = 2;
    // Rows are stored from the top down, while AtScreen counts from the bottom up, so a picture
    // drawn upside down would swap red and blue below.
    picture.rgba = {255, 0, 0,   255, 255, 0, 0,   255,  // top row: red
                    0,   0, 255, 255, 0,   0, 255, 255}; // bottom row: blue
    std::string error;
    ASSERT_TRUE(platform::WritePng(folder.Root() / "flag.png", picture, error)) << error;
    drawer->SetPictureFolder(folder.Root());

    platform::SceneObject& canvas = AddCanvas();
    auto& image = AddElement("Flag", canvas, {70, 280}, {400, 400}).AddComponent<platform::UiImage>();
    image.SetSpriteName("flag");
    // The image spans 280 to 680 in height, which puts the texel centres at 380 and 580. The
    // samples at 340 and 620 lie outside the stretch between them, where the colours mix.
    platform::PixelImage shown = Frame();
    // Away from the middle row, where the two texels blend.
    Pixel top = shown.AtScreen(270, 620), bottom = shown.AtScreen(270, 340);
    EXPECT_GT(top[0], 200) << Describe(top);
    EXPECT_LT(top[2], 60) << Describe(top);
    EXPECT_GT(bottom[2], 200) << Describe(bottom);
    EXPECT_LT(bottom[0], 60) << Describe(bottom);

    image.SetColor(Color(1, 1, 1, 0.5f));
    // There is no camera, so the picture fades over black: 255 * 0.5 is about 128.
    top = Frame().AtScreen(270, 620);
    EXPECT_NEAR(top[0], 128, 12) << "the colour's alpha fades the picture: " << Describe(top);

    // Begins capturing just before the missing name is set, so the count below belongs to that
    // name.
    platform::LogCapture log;
    image.SetColor(Color(0, 1, 0));
    image.SetSpriteName("missing");
    // Three frames here and one more on the next line, so an error logged per frame would be
    // counted several times.
    Frame(3);
    const Pixel plain = Frame().AtScreen(270, 480);
    EXPECT_GT(plain[1], 200) << Describe(plain);
    EXPECT_LT(plain[0], 40) << Describe(plain);
    const std::vector<std::string> errors = log.Messages(platform::LogLevel::Error);
    // An assert, because the next line reads errors[0] and must not do so on an empty list.
    ASSERT_EQ(errors.size(), 1u) << "reported once, not every frame";
    EXPECT_NE(errors[0].find("missing.png"), std::string::npos) << errors[0];
}
// Loading the pictures ahead reads every picture of the folder, reports a broken one at once, and leaves the
// frame that first shows a picture with nothing to decode.
TEST_F(OffscreenDrawing, PicturesLoadedAheadAreAllThereBeforeTheFirstFrame)
{
    fusebolt_test::TempFolder folder;
    platform::PixelImage picture;
    picture.width = 1, picture.height = 1;
    picture.rgba = {0, 255, 0, 255};
    std::string error;
    for (const char* name : {"a", "b"})
        ASSERT_TRUE(platform::WritePng(folder.Root() / (std::string(name) + ".png"), picture, error))
            << error;
    // The extension makes this one a candidate and its content makes it fail; the text file fails
    // to be a candidate, and a second error would show that it was read.
    fusebolt_test::WriteFile(folder.Root() / "broken.png", "not a picture");
    fusebolt_test::WriteFile(folder.Root() / "notes.txt", "not a picture either, and not read");

    platform::LogCapture log;
    drawer->SetPictureFolder(folder.Root());
    // Called before any frame is drawn, so the error checked next comes from the loading itself
    // and not from a picture being shown.
    drawer->LoadPictures();
    const std::vector<std::string> errors = log.Messages(platform::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken.png"), std::string::npos) << errors[0];

    platform::SceneObject& canvas = AddCanvas();
    AddElement("A", canvas, {70, 280}, {400, 400}).AddComponent<platform::UiImage>().SetSpriteName("a");
    Frame();
    EXPECT_EQ(log.Messages(platform::LogLevel::Error).size(), 1u) << "the broken picture is not tried again";
}
} // namespace
