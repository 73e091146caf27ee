// The drawer's light on the offscreen driver: shadows fall behind a caster from the sun and nowhere else,
// fog fades distance into the sky, and a GL that cannot give the shadow map still draws the scene, lit.
#include "tests/desktop/OffscreenDrawing.h"

#include "platform/gles/ShadowMap.h"
#include "platform/log/Log.h"
#include "platform/render/Atmosphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
using desktop_test::OffscreenDrawing;
using desktop_test::Pixel;
using platform::Atmosphere;
using platform::Color;
using platform::Vector3;

class DrawerLight : public OffscreenDrawing
{
protected:
    // A camera high above the origin looking straight down, with an Atmosphere of white light and no fog.
    Atmosphere& TopDown()
    {
        platform::Camera& camera = AddCamera({0, 20, 0}, {90, 0, 0}, Color::Black());
        camera.SetFarClipPlane(100);
        Atmosphere& a = camera.Object().AddComponent<Atmosphere>();
        a.SetSkyColor(Color::White());
        a.SetGroundColor(Color::White());
        a.SetAmbient(0.3f);
        a.SetLightColor(Color::White());
        a.SetLightIntensity(0.7f);
        a.SetLightAngles(45, 90); // from +x: a shadow falls towards -x as far as its caster stands high
        a.SetShadowStrength(1.0f);
        a.SetFog(1000, 100);
        return a;
    }

    Pixel At(const platform::PixelImage& image, Vector3 world)
    {
        const Vector3 screen = platform::Camera::Main(World())->WorldToScreenPoint(world);
        return image.AtScreen(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
};

std::string Describe(const Pixel& p)
{
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
}

// A slab 3 units over grey ground, lit at 45 degrees from +x: its shadow lies 3 units towards -x.
TEST_F(DrawerLight, ACasterDarkensTheGroundBehindItFromTheSunAndNotBesideIt)
{
    Atmosphere& atmosphere = TopDown();
    ASSERT_TRUE(drawer->HasShadows()) << "llvmpipe draws into depth textures";
    AddMesh("Ground", {0, -0.5f, 0}, {40, 1, 40}, Color(0.8f, 0.8f, 0.8f));
    AddMesh("Slab", {0, 3, 0}, {2, 0.2f, 2}, Color(0.8f, 0.8f, 0.8f));

    struct StrengthCase
    {
        float strength;
        float shadowShare; // of the lit ground's brightness, at the shadow's middle
    };
    // The ground gets 0.3 ambient and 0.7 * cos 45 of the sun; full strength leaves it the ambient alone.
    const float lit = 0.3f + 0.7f * 0.7071f;
    const StrengthCase cases[] = {
        {1.0f, 0.3f / lit}, {0.5f, (0.3f + 0.5f * 0.7f * 0.7071f) / lit}, {0.0f, 1.0f}};
    for (const StrengthCase& c : cases)
    {
        SCOPED_TRACE("shadow strength " + std::to_string(c.strength));
        atmosphere.SetShadowStrength(c.strength);
        const platform::PixelImage image = Frame();
        const Pixel shadow = At(image, {-3, 0, 0}), beside = At(image, {3, 0, 0}),
                    far = At(image, {-3, 0, 5});
        EXPECT_NEAR(beside[0], 0.8f * lit * 255, 6) << Describe(beside);
        EXPECT_NEAR(far[0], beside[0], 2) << "ground the slab does not hide from the sun " << Describe(far);
        EXPECT_NEAR(shadow[0], beside[0] * c.shadowShare, 8) << Describe(shadow);
        EXPECT_EQ(drawer->LastStats().shadowCasters, c.strength > 0 ? 2 : 0);
    }
}

// Where a world point falls in the shadow map, in texels.
Vector3 InTexels(const platform::ShadowFrame& frame, Vector3 world)
{
    const auto p = frame.lookup.Multiply({world.x, world.y, world.z, 1.0f});
    const float size = platform::ShadowMap::kSize;
    return {p[0] * size, p[1] * size, p[2]};
}

float Fraction(float texels)
{
    return texels - std::floor(texels);
}

TEST_F(DrawerLight, TheShadowMapKeepsToWholeTexelsAndItsSizeAsTheCameraMovesAndTurns)
{
    platform::Camera& camera = AddCamera({-6.5f, 5.5f, 0}, {28, 90, 0});
    const Vector3 toLight = Vector3{-0.4f, 0.8f, -0.45f}.Normalized();
    const Vector3 ground{3.3f, 0, 0.7f};
    const platform::ShadowFrame first = platform::ShadowMap::Fit(camera, toLight, 40);
    const Vector3 start = InTexels(first, ground);
    struct Move
    {
        Vector3 position;
        Vector3 euler;
    };
    const Move moves[] = {{{-6.496f, 5.5f, 0}, {28, 90, 0}},
                          {{-6.2f, 5.51f, 0.013f}, {28, 90, 0}},
                          {{1.7f, 5.5f, -0.9f}, {28, 92, 0}},
                          {{30.25f, 7, 1}, {40, 60, 0}}};
    for (const Move& m : moves)
    {
        camera.GetTransform().SetPosition(m.position);
        camera.GetTransform().SetEulerAngles(m.euler);
        const platform::ShadowFrame frame = platform::ShadowMap::Fit(camera, toLight, 40);
        const Vector3 at = InTexels(frame, ground);
        // The map moves under the ground in whole texels: a point of the ground stays where it was in its
        // texel, so shadow edges do not crawl.
        EXPECT_NEAR(Fraction(at.x), Fraction(start.x), 2e-3f) << m.position.x;
        EXPECT_NEAR(Fraction(at.y), Fraction(start.y), 2e-3f) << m.position.x;
        EXPECT_EQ(frame.halfWidth, first.halfWidth) << "the box keeps its size as the view turns";
    }
}

TEST_F(DrawerLight, TheShadowMapCoversTheViewAheadAndLeavesOutWhatLiesFarBeyondIt)
{
    platform::Camera& camera = AddCamera({-6.5f, 5.5f, 0}, {28, 90, 0});
    const Vector3 toLight = Vector3{-0.4f, 0.8f, -0.45f}.Normalized();
    const platform::ShadowFrame frame = platform::ShadowMap::Fit(camera, toLight, 40);
    const platform::Transform& view = camera.GetTransform();
    for (float ahead : {1.0f, 10.0f, 25.0f, 39.0f})
    {
        const Vector3 p = view.Position() + view.Forward() * ahead;
        EXPECT_TRUE(frame.Touches(p, 0.1f)) << ahead << " ahead";
        const Vector3 texels = InTexels(frame, p);
        EXPECT_GT(texels.x, 0);
        EXPECT_LT(texels.x, platform::ShadowMap::kSize);
        EXPECT_GT(texels.z, 0) << "in the map's depth range";
        EXPECT_LT(texels.z, 1);
    }
    // A tower beside the track towards the sun still throws its shadow in.
    EXPECT_TRUE(frame.Touches(view.Position() + view.Forward() * 20 + toLight * 25, 1.0f));
    EXPECT_FALSE(frame.Touches(view.Position() + view.Forward() * 120, 2.0f)) << "far ahead";
    EXPECT_FALSE(frame.Touches(view.Position() - view.Forward() * 80, 2.0f)) << "far behind";
    EXPECT_TRUE(frame.Touches(view.Position() + view.Forward() * 120, 60.0f)) << "but a huge one reaches in";
}

TEST_F(DrawerLight, FogFadesFarObjectsIntoTheSky)
{
    platform::Camera& camera = AddCamera({0, 0, 0}, {0, 0, 0}, Color::Black());
    Atmosphere& a = camera.Object().AddComponent<Atmosphere>();
    a.SetSkyColor(Color(0, 0, 1));
    a.SetGroundColor(Color::White());
    a.SetAmbient(1.0f);
    a.SetLightIntensity(0.0f);
    a.SetShadowStrength(0.0f);
    a.SetFog(10, 20);
    // Red boxes at three distances, each filling the same share of the view.
    AddMesh("Near", {-0.6f, 0, 5}, {0.5f, 0.5f, 0.5f}, Color::Red());
    AddMesh("Middle", {0, 0, 20}, {2, 2, 2}, Color::Red());
    AddMesh("Far", {4.8f, 0, 40}, {4, 4, 4}, Color::Red());
    const platform::PixelImage image = Frame();
    const Pixel near = image.AtScreen(static_cast<int>(camera.WorldToScreenPoint({-0.6f, 0, 4.8f}).x), 480);
    const Pixel middle = image.AtScreen(270, 480);
    const Pixel far = image.AtScreen(static_cast<int>(camera.WorldToScreenPoint({4.8f, 0, 38}).x), 480);
    const Pixel sky = image.AtScreen(270, 900);
    EXPECT_EQ(sky[2], 255) << "the sky is the clear colour " << Describe(sky);
    EXPECT_EQ(sky[0], 0) << Describe(sky);
    // The ambient alone lights them: a red box under a blue sky facing sideways shows a little red.
    EXPECT_GT(near[0], 60) << "before the fog starts " << Describe(near);
    EXPECT_LT(near[2], 5) << Describe(near);
    EXPECT_GT(middle[2], 90) << "half into the fog " << Describe(middle);
    EXPECT_LT(middle[2], 170) << Describe(middle);
    EXPECT_GT(far[2], 250) << "past the fog's end " << Describe(far);
    EXPECT_LT(far[0], 3) << Describe(far);
}

TEST_F(DrawerLight, WithoutAnAtmosphereTheSceneIsLitWhiteUnderTheCamerasBackground)
{
    AddCamera({0, 20, 0}, {90, 0, 0}, Color(0, 0.5f, 0));
    AddMesh("Ground", {0, -0.5f, 0}, {10, 1, 10}, Color(1, 1, 1));
    AddMesh("Slab", {0, 3, 0}, {2, 0.2f, 2}, Color(1, 1, 1));
    const platform::PixelImage image = Frame();
    EXPECT_EQ(drawer->LastStats().shadowCasters, 0);
    const float up = platform::GlesDrawer::kToLight.Normalized().y;
    const float expected = (platform::GlesDrawer::kAmbient + (1 - platform::GlesDrawer::kAmbient) * up) * 255;
    EXPECT_NEAR(At(image, {-3, 0, 0})[0], expected, 3);
    EXPECT_NEAR(At(image, {3, 0, 0})[0], expected, 3);
    EXPECT_NEAR(image.AtScreen(5, 5)[1], 128, 1) << "the camera's background";
}

// The real functions, but a framebuffer that refuses the depth texture, as a GL without depth textures would.
GLenum RefuseFramebuffer(GLenum)
{
    return GL_FRAMEBUFFER_UNSUPPORTED;
}

void* RefusingLoader(const char* name)
{
    if (std::strcmp(name, "glCheckFramebufferStatus") == 0)
        return reinterpret_cast<void*>(&RefuseFramebuffer);
    return desktop::DesktopWindow::ProcAddress(name);
}

TEST_F(DrawerLight, AGlThatCannotGiveTheShadowMapDrawsTheSceneLitWithoutShadows)
{
    platform::LogCapture log;
    drawer = std::make_unique<platform::GlesDrawer>(game.engine);
    std::string error;
    ASSERT_TRUE(drawer->Initialise(&RefusingLoader, platform::FontAtlas::kDefaultFontPath, error)) << error;
    game.engine.AddSystem(*drawer);
    drawer->SetViewport(window.DrawableSize());
    EXPECT_FALSE(drawer->HasShadows());
    EXPECT_EQ(log.Count("the drawer draws without shadows: the GL cannot draw into a depth texture "
                        "(framebuffer status 36061)"),
              1);

    TopDown();
    AddMesh("Ground", {0, -0.5f, 0}, {40, 1, 40}, Color(0.8f, 0.8f, 0.8f));
    AddMesh("Slab", {0, 3, 0}, {2, 0.2f, 2}, Color(0.8f, 0.8f, 0.8f));
    const platform::PixelImage image = Frame();
    const Pixel underSun = At(image, {-3, 0, 0}), beside = At(image, {3, 0, 0});
    EXPECT_NEAR(beside[0], 0.8f * (0.3f + 0.7f * 0.7071f) * 255, 6) << Describe(beside);
    EXPECT_NEAR(underSun[0], beside[0], 2) << "no shadow, the ground lit alike " << Describe(underSun);
    EXPECT_EQ(drawer->LastStats().shadowCasters, 0);
}
} // namespace
