// What the player sees on the way: in every level, over several seeds of a careful run, every hazard, gate
// and pick-up ahead is in the active camera's view, and not hidden behind a door frame, an arch or a sign,
// for at least 0.8 s before the runner reaches it; and on every frame from the first press to the win
// screen, the finale included, the scenery over the track (door frames and signs, arches, the rope's frame,
// the finish gate) covers no more than a small share of the runner's picture or of the next thing ahead.
#include "tests/content/Playthrough.h"

#include "game/dynamite/GateOperation.h"

#include "platform/camera/Camera.h"
#include "platform/effects/Breakable.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{
using fusebolt_test::kCarefulRuns;
using fusebolt_test::LevelRun;
using fusebolt_test::Playthrough;
using platform::Vector3;

constexpr int kLeadFrames = 48;         // 0.8 s at 60 frames a second
constexpr float kReachAhead = 1.5f;     // the runner reaches a thing this far before its centre
constexpr float kMaxRunnerCover = 0.2f; // of the runner's screen box, weighted by the cover's opacity
constexpr float kMaxAheadCover = 0.35f; // of the next thing ahead's screen box, the same way
constexpr float kOpaqueEnough = 0.5f;   // a fading frame hides what is behind it from this alpha up
constexpr float kViewportMargin = 0.02f;

struct Box
{
    Vector3 min, max;
};

// Scenery over the track: door frames, arches, the rope's frame, the finish gate and the signs on them.
struct Cover
{
    const platform::SceneObject* object;
    platform::Renderer* renderer; // or
    const platform::TextLabel* label;

    float Alpha() const
    {
        if (renderer)
            return renderer->material() ? renderer->material()->GetColor().a : 1.0f;
        return label->GetColor().a;
    }
    Box Bounds() const
    {
        const platform::Transform& t = object->GetTransform();
        Vector3 c = t.Position(), s = t.LossyScale();
        Vector3 half{std::fabs(s.x) / 2, std::fabs(s.y) / 2, std::fabs(s.z) / 2};
        if (label)
        {
            // One line is fontSize / 10 units tall; a glyph is about 0.6 of that wide.
            float line = label->FontSize() / 10.0f;
            half = {0.1f, line / 2, line * 0.3f * static_cast<float>(label->Text().size())};
        }
        else if (auto* mesh = dynamic_cast<platform::MeshRenderer*>(renderer);
                 mesh && mesh->Kind() == platform::PrimitiveKind::Cylinder)
            half.y = std::fabs(s.y); // a cylinder is two units tall
        return {c - half, c + half};
    }
};

// Does the segment from `from` to `to` pass through the box (slab test)?
bool SegmentHits(Vector3 from, Vector3 to, const Box& box)
{
    float t0 = 0.0f, t1 = 1.0f;
    const float o[3] = {from.x, from.y, from.z}, d[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int a = 0; a < 3; ++a)
    {
        if (std::fabs(d[a]) < 1e-6f)
        {
            if (o[a] < lo[a] || o[a] > hi[a])
                return false;
            continue;
        }
        float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

struct ScreenBox
{
    float x0 = std::numeric_limits<float>::max(), y0 = std::numeric_limits<float>::max();
    float x1 = std::numeric_limits<float>::lowest(), y1 = std::numeric_limits<float>::lowest();
    float nearest = std::numeric_limits<float>::max(); // viewport depth of its nearest corner
    float Area() const { return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0.0f; }
};

// The screen box of what of the box lies in front of the camera's near plane: a box that reaches behind
// the lens is cut where its edges cross that plane, so something right in front of the lens fills the view
// as it does on screen.
ScreenBox Project(const platform::Camera& camera, const Box& b)
{
    ScreenBox s;
    const float nearPlane = camera.NearClipPlane();
    auto add = [&](Vector3 v)
    {
        s.nearest = std::min(s.nearest, v.z);
        s.x0 = std::min(s.x0, v.x), s.x1 = std::max(s.x1, v.x);
        s.y0 = std::min(s.y0, v.y), s.y1 = std::max(s.y1, v.y);
    };
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
        {
            if (i & bit)
                continue; // each edge once, from its lower corner
            Vector3 a = corners[i], c = corners[i | bit];
            Vector3 va = camera.WorldToViewportPoint(a), vc = camera.WorldToViewportPoint(c);
            if (va.z >= nearPlane)
                add(va);
            if (vc.z >= nearPlane)
                add(vc);
            if ((va.z < nearPlane) != (vc.z < nearPlane))
            {
                float t = (nearPlane - va.z) / (vc.z - va.z);
                add(camera.WorldToViewportPoint(a + (c - a) * t));
            }
        }
    // Only the part on screen counts.
    s.x0 = std::clamp(s.x0, 0.0f, 1.0f), s.x1 = std::clamp(s.x1, 0.0f, 1.0f);
    s.y0 = std::clamp(s.y0, 0.0f, 1.0f), s.y1 = std::clamp(s.y1, 0.0f, 1.0f);
    return s;
}

float Overlap(const ScreenBox& a, const ScreenBox& b)
{
    float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

// A hazard, gate or pick-up on the track, and how long it has been in clear view.
struct Sight
{
    platform::Ref<platform::Transform> transform;
    std::string what;
    float x = 0.0f;
    int clearFrames = 0; // in a row, up to now
    int bestClear = 0;   // the longest such stretch before the runner reached it
    bool reached = false;
};

class Watcher
{
public:
    explicit Watcher(Playthrough& run) : m_Run(run)
    {
        platform::World& world = run.game.World();
        m_Player = world.FindWithTag("Player");
        m_FinishLine = world.FindWithTag("Finish");
        for (platform::SceneObject* o : fusebolt_test::AllObjects(world))
        {
            if (!o->ActiveInHierarchy())
                continue;
            if (auto* r = o->GetComponent<platform::Renderer>(); r && IsCover(*o, *r))
                m_Covers.push_back({o, r, nullptr});
            else if (auto* l = o->GetComponent<platform::TextLabel>(); l && IsCover(*l))
                m_Covers.push_back({o, nullptr, l});
            if (o->GetComponent<platform::Breakable>() && o->Name().rfind("Vault Wall", 0) == 0)
                m_Walls.push_back(o);
            if (IsWatched(*o))
                m_Sights.push_back({platform::Ref<platform::Transform>(&o->GetTransform()), Describe(*o),
                                    o->GetTransform().Position().x});
        }
    }

    void OnFrame()
    {
        const platform::Camera* camera = platform::Camera::Main(m_Run.game.World());
        if (!camera)
            return;
        ++m_Frame;
        const float runnerX = m_Player->GetTransform().Position().x;
        for (Sight& s : m_Sights)
            Watch(*camera, s, runnerX);
        CheckRunnerCover(*camera);
        CheckAheadCover(*camera, runnerX);
        CheckFinishGateGone(runnerX);
    }

    int watched() const { return static_cast<int>(m_Sights.size()); }
    // What of the finish gate still stood once the runner was through it.
    std::vector<std::string> finishGateLeft;
    int frames() const { return m_Frame; }
    std::vector<std::string> unseen;
    float worstCover = 0.0f;
    std::string worstCoverAt;
    float worstAheadCover = 0.0f;
    std::string worstAheadCoverAt;

private:
    // Door frames, arches, the rope's frame and the finish gate, by their materials, and the signs on the
    // doors and the finish. (The vault's low kerbs and the detonator's plunger, in the plain frame
    // material, stand beside the track and in front of the walls as any floor does.)
    static bool IsCover(const platform::SceneObject& o, platform::Renderer& r)
    {
        const platform::Material* m = r.sharedMaterial();
        if (!m)
            return false;
        // Of the rope, the beams across the track: its cables run along the track and the handle is what
        // the runner hangs from.
        if (m->Name() == "MatRope")
        {
            Vector3 s = o.GetTransform().LossyScale();
            return std::fabs(s.z) > 4.0f && std::fabs(s.x) < 1.0f && !UnderTag(o, "RopeSlide");
        }
        for (const char* name : {"MatDoorFrame", "MatArch", "MatFinishPost", "MatFinishBanner"})
            if (m->Name() == name)
                return true;
        return false;
    }
    static bool UnderTag(const platform::SceneObject& o, const char* tag)
    {
        for (const platform::SceneObject* p = &o; p; p = p->ParentObject())
            if (p->CompareTag(tag))
                return true;
        return false;
    }
    static bool IsCover(const platform::TextLabel& l)
    {
        const std::string& t = l.Text();
        return l.WorldSpace() && ((t.size() > 3 && t.compare(t.size() - 3, 3, "TNT") == 0) || t == "FINISH");
    }
    static bool IsWatched(const platform::SceneObject& o)
    {
        for (const char* tag : {"Trap", "PoliceMan", "Dynomite", "DynomiteStac"})
            if (o.CompareTag(tag))
                return true;
        return o.GetComponent<Tandrel::Quenby::GateOperation>() != nullptr;
    }
    static std::string Describe(const platform::SceneObject& o)
    {
        Vector3 p = o.GetTransform().Position();
        std::string kind = o.GetComponent<Tandrel::Quenby::GateOperation>() ? "Gate" : o.Tag();
        return (kind.empty() ? o.Name() : kind) + " at x " + std::to_string(static_cast<int>(p.x)) + ", z " +
               std::to_string(p.z).substr(0, 4);
    }

    bool InClearView(const platform::Camera& camera, Vector3 point) const
    {
        Vector3 v = camera.WorldToViewportPoint(point);
        if (v.z <= 0 || v.x < kViewportMargin || v.x > 1 - kViewportMargin || v.y < kViewportMargin ||
            v.y > 1 - kViewportMargin)
            return false;
        const Vector3 eye = camera.GetTransform().Position();
        for (const Cover& c : m_Covers)
            if (c.Alpha() >= kOpaqueEnough && SegmentHits(eye, point, c.Bounds()))
                return false;
        return true;
    }

    void Watch(const platform::Camera& camera, Sight& s, float runnerX)
    {
        if (s.reached)
            return;
        if (runnerX >= s.x - kReachAhead)
        {
            s.reached = true;
            // Things reached within 0.8 s of the start were in view from before the first press.
            if (s.bestClear < std::min(kLeadFrames, m_Frame - 1))
                unseen.push_back(s.what + ": in clear view for " + std::to_string(s.bestClear) +
                                 " frames at most before the runner reached it");
            return;
        }
        if (!s.transform)
            return;
        bool clear = InClearView(camera, s.transform->Position() + Vector3{0, 0.5f, 0});
        s.clearFrames = clear ? s.clearFrames + 1 : 0;
        s.bestClear = std::max(s.bestClear, s.clearFrames);
    }

    // The share of a screen box that the scenery in front of it covers, weighted by the scenery's opacity;
    // the worst cover's name goes to `by`.
    float CoverShare(const platform::Camera& camera, const ScreenBox& target, std::string& by) const
    {
        if (target.Area() <= 0)
            return 0.0f;
        float covered = 0.0f, most = 0.0f;
        for (const Cover& c : m_Covers)
        {
            if (!c.object->ActiveInHierarchy() || (c.renderer && !c.renderer->Enabled()))
                continue;
            ScreenBox b = Project(camera, c.Bounds());
            // Only what stands between the camera and the target.
            if (b.nearest >= target.nearest)
                continue;
            float part = c.Alpha() * Overlap(target, b);
            covered += part;
            if (part > most)
                most = part, by = c.object->Name();
        }
        return covered / target.Area();
    }

    void CheckRunnerCover(const platform::Camera& camera)
    {
        Vector3 p = m_Player->GetTransform().Position();
        std::string by;
        float share = CoverShare(
            camera, Project(camera, {p + Vector3{-0.4f, 0, -0.4f}, p + Vector3{0.4f, 2.1f, 0.4f}}), by);
        if (share > worstCover)
        {
            worstCover = share;
            worstCoverAt = "x " + std::to_string(static_cast<int>(p.x)) + ", frame " +
                           std::to_string(m_Frame) + ", mostly by " + by;
        }
    }

    // The vault's cameras look back across the finish line, whichever lane the runner crossed it in: once
    // the runner has reached the line, nothing of the gate over it may stand.
    void CheckFinishGateGone(float runnerX)
    {
        if (m_FinishLine && m_FinishedAt < 0 && runnerX > m_FinishLine->GetTransform().Position().x - 1.0f)
            m_FinishedAt = m_Frame;
        // A quarter of a second after the runner's touch, as the vault camera takes over.
        if (m_FinishedAt < 0 || m_Frame < m_FinishedAt + 15 || !finishGateLeft.empty())
            return;
        for (const Cover& c : m_Covers)
            if (c.object->ActiveInHierarchy() &&
                c.object->GetTransform().IsChildOf(m_FinishLine->GetTransform()))
                finishGateLeft.push_back(c.object->Name() + " at frame " + std::to_string(m_Frame));
    }

    // The nearest hazard, gate or pick-up ahead that the runner has yet to reach, as a box a metre across;
    // past the last of them, the vault's first wall still standing, as the finale shows it.
    void CheckAheadCover(const platform::Camera& camera, float runnerX)
    {
        const Sight* next = nullptr;
        for (const Sight& s : m_Sights)
            if (!s.reached && s.transform && s.x > runnerX && (!next || s.x < next->x))
                next = &s;
        Box target;
        std::string what;
        if (next)
        {
            Vector3 p = next->transform->Position();
            target = {p + Vector3{-0.5f, 0, -0.5f}, p + Vector3{0.5f, 1.5f, 0.5f}};
            what = next->what;
        }
        else if (m_FinishLine && runnerX > m_FinishLine->GetTransform().Position().x)
        {
            const platform::SceneObject* wall = nullptr;
            for (const platform::SceneObject* w : m_Walls)
                if (!w->GetComponent<platform::Breakable>()->IsBroken())
                {
                    wall = w;
                    break;
                }
            if (!wall)
                return;
            Vector3 c = wall->GetTransform().Position(), s = wall->GetTransform().LossyScale();
            target = {c - s * 0.5f, c + s * 0.5f};
            what = wall->Name();
        }
        else
            return;
        ScreenBox box = Project(camera, target);
        // Only while it is on screen and ahead of the lens.
        if (box.nearest <= camera.NearClipPlane())
            return;
        std::string by;
        float share = CoverShare(camera, box, by);
        if (share > worstAheadCover)
        {
            worstAheadCover = share;
            worstAheadCoverAt = what + " (runner at x " + std::to_string(static_cast<int>(runnerX)) +
                                ", frame " + std::to_string(m_Frame) + ", mostly by " + by + ")";
        }
    }

    Playthrough& m_Run;
    platform::SceneObject* m_Player = nullptr;
    const platform::SceneObject* m_FinishLine = nullptr;
    int m_FinishedAt = -1; // the frame the runner reached the finish line
    std::vector<Cover> m_Covers;
    std::vector<Sight> m_Sights;
    std::vector<const platform::SceneObject*> m_Walls; // the vault's, in order
    int m_Frame = 0;
};

class Visibility : public ::testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite()
    {
        Tandrel::RegisterGameTypes();
        platform::Log::SetDebugEnabled(false);
    }
    static void TearDownTestSuite() { platform::Log::SetDebugEnabled(true); }
};

TEST_P(Visibility, EverythingAheadIsSeenInTimeAndNothingCoversTheRunner)
{
    const LevelRun& level = kCarefulRuns[GetParam()];
    for (std::uint64_t seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE("level " + std::to_string(level.level) + ", seed " + std::to_string(seed));
        Playthrough run(level.level, seed, level.levelNumber);
        std::optional<Watcher> watcher;
        run.onLoad = [&] { watcher.emplace(run); };
        run.onFrame = [&] { watcher->OnFrame(); };
        fusebolt_test::Outcome o = run.Run(level.plan);
        ASSERT_TRUE(o.won) << fusebolt_test::Story(o);
        ASSERT_GT(watcher->watched(), 10);
        EXPECT_EQ(watcher->unseen, std::vector<std::string>{});
        EXPECT_LE(watcher->worstCover, kMaxRunnerCover)
            << "the runner is covered at " << watcher->worstCoverAt;
        EXPECT_LE(watcher->worstAheadCover, kMaxAheadCover) << "covered: " << watcher->worstAheadCoverAt;
        EXPECT_EQ(watcher->finishGateLeft, std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Visibility, ::testing::Values(0, 1, 2, 3));
} // namespace
