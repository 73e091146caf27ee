// Requests that meet a transition already under way, instant jumps in the middle of one, and a hide factor
// of 0 or less, for every kind of hider and for a group: each event and each callback must come once, on the
// frame the transition arrives, and a callback may only be lost where it is replaced or an instant jump of
// its own direction discards it.
#include "tests/utilities/HiderScene.h"

#include "core/utilities/UIHiderAlpha.h"
#include "core/utilities/UIHiderScale.h"
#include "core/utilities/UIHiderTranslation.h"
#include "core/utilities/UIHidersController.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace Tandrel::Core::Utilities;
using hider_test::g_Notes;
using hider_test::HiderScene;

namespace
{
// Frames of 1/16 s keep the progress exact: a 0.25 s show takes 4 of them, a 0.5 s one 8.
constexpr float kSixteenth = 1.0f / 16;
constexpr int kFrames = 24;

// What a script does to a hider: the four operations and SetHidden without a reset, with named callbacks.
class Requests
{
public:
    virtual ~Requests() = default;
    virtual void Show(const char* cb) = 0;
    virtual void Hide(const char* cb) = 0;
    virtual void ShowInstantly() = 0;
    virtual void HideInstantly() = 0;
    // The target without a callback: SetHidden(…, false) of a hider, Show() or Hide() of a group.
    virtual void Target(bool hidden) = 0;

protected:
    static std::function<void()> Note(const char* cb)
    {
        if (!cb)
            return {};
        return [text = std::string(cb)] { g_Notes.push_back(text); };
    }
};

template <class H> class HiderRequests final : public Requests
{
public:
    explicit HiderRequests(H& hider) : m_Hider(hider) {}
    void Show(const char* cb) override { m_Hider.Show(Note(cb)); }
    void Hide(const char* cb) override { m_Hider.Hide(Note(cb)); }
    void ShowInstantly() override { m_Hider.ShowInstantly(); }
    void HideInstantly() override { m_Hider.HideInstantly(); }
    void Target(bool hidden) override { m_Hider.SetHidden(hidden, false); }

private:
    H& m_Hider;
};

class GroupRequests final : public Requests
{
public:
    explicit GroupRequests(UIHidersController& group) : m_Group(group) {}
    void Show(const char* cb) override { m_Group.Show(Note(cb)); }
    void Hide(const char* cb) override { m_Group.Hide(Note(cb)); }
    void ShowInstantly() override { m_Group.ShowInstantly(); }
    void HideInstantly() override { m_Group.HideInstantly(); }
    void Target(bool hidden) override { m_Group.SetHidden(hidden); }

private:
    UIHidersController& m_Group;
};

// One request, made after `after` frames of the script (0: before its first frame).
struct Step
{
    int after;
    std::function<void(Requests&)> request;
};

// Runs the steps over kFrames frames and returns every note stamped with its frame: a note written inside a
// request carries the number of frames before it, one written by a frame carries that frame's number.
std::vector<std::string> Timeline(HiderScene& scene, Requests& target, const std::vector<Step>& steps)
{
    std::vector<std::string> timeline;
    auto stamp = [&](int frame)
    {
        for (const std::string& note : g_Notes)
            timeline.push_back(std::to_string(frame) + " " + note);
        g_Notes.clear();
    };
    for (int frame = 0; frame <= kFrames; ++frame)
    {
        if (frame > 0)
        {
            scene.Tick(1, kSixteenth);
            stamp(frame);
        }
        for (const Step& step : steps)
            if (step.after == frame)
                step.request(target);
        stamp(frame);
    }
    return timeline;
}

// "X." in an expected note stands for the hider under test.
std::vector<std::string> Named(const std::vector<std::string>& notes, const std::string& label)
{
    std::vector<std::string> out;
    for (std::string note : notes)
    {
        if (const size_t at = note.find("X."); at != std::string::npos)
            note.replace(at, 1, label);
        out.push_back(std::move(note));
    }
    return out;
}

Step Show(int after, const char* cb = nullptr)
{
    return {after, [cb](Requests& r) { r.Show(cb); }};
}
Step Hide(int after, const char* cb = nullptr)
{
    return {after, [cb](Requests& r) { r.Hide(cb); }};
}
Step ShowInstantly(int after)
{
    return {after, [](Requests& r) { r.ShowInstantly(); }};
}
Step HideInstantly(int after)
{
    return {after, [](Requests& r) { r.HideInstantly(); }};
}
Step Target(int after, bool hidden)
{
    return {after, [hidden](Requests& r) { r.Target(hidden); }};
}

// ---- One hider ----

struct ScriptCase
{
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> notes; // stamped, with X for the hider
};

// Every hider under test starts hidden, shows in 0.25 s and, with its hide factor of 0 or less, hides in
// the same time.
const std::vector<ScriptCase>& HiderScripts()
{
    static const std::vector<ScriptCase> cases = {
        {"a hide factor of 0 or less hides as fast as it shows",
         {Show(0, "show"), Hide(6, "hide")},
         {"4 X.Showed", "4 show", "10 X.Hided", "10 hide"}},
        {"a second hide while one runs keeps the first one's end and calls only the second callback",
         {ShowInstantly(0), Hide(0, "first"), Hide(2, "second")},
         {"0 X.Showed", "4 X.Hided", "4 second"}},
        {"a second show after the first arrived completes inside the call, once",
         {Show(0, "first"), Show(6, "second")},
         {"4 X.Showed", "4 first", "6 X.Showed", "6 second"}},
        {"a show in mid-hide turns back from where it is, and the hide's callback waits for a later hide",
         {ShowInstantly(0), Hide(0, "hide"), Show(1, "show"), Target(4, true)},
         {"0 X.Showed", "2 X.Showed", "2 show", "8 X.Hided", "8 hide"}},
        {"an instant hide in mid-show completes at once and leaves the show's callback waiting",
         {Show(0, "show"), HideInstantly(2), Target(3, false)},
         {"2 X.Hided", "7 X.Showed", "7 show"}},
        {"an instant show in mid-show completes at once, drops its callback and fires nothing later",
         {Show(0, "show"), ShowInstantly(2), Hide(4, "hide")},
         {"2 X.Showed", "8 X.Hided", "8 hide"}},
        {"an instant hide drops the pending hide's callback, and the next hide has only its own",
         {ShowInstantly(0), Hide(0, "dropped"), HideInstantly(1), ShowInstantly(2), Hide(2, "next")},
         {"0 X.Showed", "1 X.Hided", "2 X.Showed", "6 X.Hided", "6 next"}},
        {"a callback is called once: a later show that brings none calls nothing",
         {Show(0, "show"), HideInstantly(5), Target(6, false)},
         {"4 X.Showed", "4 show", "5 X.Hided", "10 X.Showed"}},
        {"a hide on a hidden hider completes inside the call and not again",
         {Hide(1, "hide")},
         {"1 X.Hided", "1 hide"}},
    };
    return cases;
}

struct HiderCase
{
    const char* object;
    size_t script;

    friend std::ostream& operator<<(std::ostream& out, const HiderCase& c)
    {
        return out << c.object << ": " << HiderScripts()[c.script].name;
    }
};

std::vector<HiderCase> HiderCases()
{
    std::vector<HiderCase> cases;
    for (const char* object :
         {"AlphaZero", "ScaleZero", "SlideZero", "AlphaNegative", "ScaleNegative", "SlideNegative"})
        for (size_t script = 0; script < HiderScripts().size(); ++script)
            cases.push_back({object, script});
    return cases;
}

class HiderRequestTest : public ::testing::TestWithParam<HiderCase>
{
protected:
    std::vector<std::string> Run(const std::vector<Step>& steps)
    {
        const std::string object = GetParam().object;
        scene.Tick(1, kSixteenth); // the hiders' first frame
        g_Notes.clear();
        if (object.rfind("Alpha", 0) == 0)
        {
            HiderRequests<UIHiderAlpha> r(scene.Get<UIHiderAlpha>(object));
            return Timeline(scene, r, steps);
        }
        if (object.rfind("Scale", 0) == 0)
        {
            HiderRequests<UIHiderScale> r(scene.Get<UIHiderScale>(object));
            return Timeline(scene, r, steps);
        }
        HiderRequests<UIHiderTranslation> r(scene.Get<UIHiderTranslation>(object));
        return Timeline(scene, r, steps);
    }

    HiderScene scene{"Requests.json"};
};

TEST_P(HiderRequestTest, EachCompletionComesOnceOnItsFrame)
{
    const ScriptCase& c = HiderScripts()[GetParam().script];
    std::string label = GetParam().object;
    label[0] = static_cast<char>(label[0] - 'A' + 'a');
    EXPECT_EQ(Run(c.steps), Named(c.notes, label));
}

INSTANTIATE_TEST_SUITE_P(Scripts, HiderRequestTest, ::testing::ValuesIn(HiderCases()),
                         [](const auto& p) {
                             return std::string(p.param.object) + "_Script" + std::to_string(p.param.script);
                         });

// A factor of 1 is the reference the zero factor is held to: the same show time gives the same hide.
TEST(HiderRequest, AFactorOfZeroHidesInTheTimeAFactorOfOneDoes)
{
    for (const char* kind : {"Alpha", "Scale", "Slide"})
    {
        SCOPED_TRACE(kind);
        std::vector<std::vector<std::string>> seen;
        for (const char* suffix : {"Zero", "Even"})
        {
            HiderScene scene("Requests.json");
            const std::string object = std::string(kind) + suffix;
            scene.Tick(1, kSixteenth);
            g_Notes.clear();
            std::vector<std::string> frames;
            auto* hider = scene.Find(object).GetComponent<UIHider>();
            ASSERT_NE(hider, nullptr);
            hider->ShowInstantly();
            hider->Hide({});
            g_Notes.clear();
            for (int frame = 1; frame <= 8; ++frame)
            {
                scene.Tick(1, kSixteenth);
                for (const std::string& note : g_Notes)
                    frames.push_back(std::to_string(frame) + note.substr(note.find('.')));
                g_Notes.clear();
            }
            seen.push_back(frames);
        }
        EXPECT_EQ(seen[0], (std::vector<std::string>{"4.Hided"}));
        EXPECT_EQ(seen[0], seen[1]);
    }
}

// ---- A group ----

// Duo: a fast child (0.25 s, hide factor 0, so 0.25 s to hide) and a slow one (0.5 s both ways), both
// starting hidden.
const std::vector<ScriptCase>& GroupScripts()
{
    static const std::vector<ScriptCase> cases = {
        {"a group hide with a factor-0 child completes when the slower child arrives",
         {ShowInstantly(0), Hide(0, "hide")},
         {"0 duo.fast.Showed", "0 duo.slow.Showed", "0 duo.Showed", "4 duo.fast.Hided", "8 duo.slow.Hided",
          "8 duo.Hided", "8 hide"}},
        {"a second show while one runs keeps the children's ends and calls only the second callback",
         {Show(0, "first"), Show(2, "second")},
         {"4 duo.fast.Showed", "8 duo.slow.Showed", "8 duo.Showed", "8 second"}},
        {"a second show after one child arrived counts that child's new completion inside the call",
         {Show(0, "first"), Show(5, "second")},
         {"4 duo.fast.Showed", "5 duo.fast.Showed", "8 duo.slow.Showed", "8 duo.Showed", "8 second"}},
        {"a hide during a show completes on its own, and the next show replaces the waiting one",
         {Show(0, "show"), Hide(2, "hide"), Target(5, false)},
         // After 2 frames the fast child is halfway and the slow one a quarter in: both need 2 to go back.
         {"4 duo.fast.Hided", "4 duo.slow.Hided", "4 duo.Hided", "4 hide", "9 duo.fast.Showed",
          "13 duo.slow.Showed", "13 duo.Showed"}},
        {"an instant hide during a show fires at once, and nothing shows the children after it",
         {Show(0, "show"), HideInstantly(2)},
         {"2 duo.fast.Hided", "2 duo.slow.Hided", "2 duo.Hided"}},
        {"an instant show during a show completes at once, drops the callback and fires nothing later",
         {Show(0, "dropped"), ShowInstantly(2), Hide(4, "hide")},
         {"2 duo.fast.Showed", "2 duo.slow.Showed", "2 duo.Showed", "8 duo.fast.Hided", "12 duo.slow.Hided",
          "12 duo.Hided", "12 hide"}},
        {"a show of a shown group completes inside the call, once",
         {ShowInstantly(0), Show(2, "show")},
         {"0 duo.fast.Showed", "0 duo.slow.Showed", "0 duo.Showed", "2 duo.fast.Showed", "2 duo.slow.Showed",
          "2 duo.Showed", "2 show"}},
    };
    return cases;
}

class GroupRequestTest : public ::testing::TestWithParam<size_t>
{
protected:
    HiderScene scene{"Requests.json"};
};

TEST_P(GroupRequestTest, EachCompletionComesOnceOnItsFrame)
{
    const ScriptCase& c = GroupScripts()[GetParam()];
    SCOPED_TRACE(c.name);
    scene.Tick(1, kSixteenth);
    g_Notes.clear();
    GroupRequests group(scene.Get<UIHidersController>("Duo"));
    EXPECT_EQ(Timeline(scene, group, c.steps), c.notes);
}

INSTANTIATE_TEST_SUITE_P(Scripts, GroupRequestTest, ::testing::Range<size_t>(0, GroupScripts().size()),
                         [](const auto& p) { return "Script" + std::to_string(p.param); });

// The children of a group can be shown by someone else while its show waits: their completions finish it,
// and its callback comes then, once, even after an instant hide came between.
TEST(GroupRequest, AnInstantHideDoesNotDropAPendingShowsCallback)
{
    HiderScene scene("Requests.json");
    scene.Tick(1, kSixteenth);
    g_Notes.clear();
    auto& group = scene.Get<UIHidersController>("Duo");
    auto& fast = scene.Get<UIHiderAlpha>("Duo");
    auto& slow = scene.Get<UIHiderScale>("Duo");
    group.Show([] { g_Notes.push_back("show"); });
    scene.Tick(2, kSixteenth);
    group.HideInstantly();
    g_Notes.clear();
    fast.Show({});
    slow.Show({});
    scene.Tick(8, kSixteenth);
    EXPECT_EQ(g_Notes,
              (std::vector<std::string>{"duo.fast.Showed", "duo.slow.Showed", "duo.Showed", "show"}));
    g_Notes.clear();
    group.Show({});
    EXPECT_EQ(g_Notes, (std::vector<std::string>{"duo.fast.Showed", "duo.slow.Showed", "duo.Showed"}))
        << "the callback was called once and its slot is empty";
}

// Once a group has completed, its children's later completions (whoever causes them) are nobody's to count.
TEST(GroupRequest, AfterItCompletesTheChildrenCompletingAgainFireNothingOfTheGroup)
{
    HiderScene scene("Requests.json");
    scene.Tick(1, kSixteenth);
    auto& group = scene.Get<UIHidersController>("Duo");
    group.Show([] { g_Notes.push_back("show"); });
    scene.Tick(8, kSixteenth);
    EXPECT_EQ(g_Notes,
              (std::vector<std::string>{"duo.fast.Showed", "duo.slow.Showed", "duo.Showed", "show"}));
    g_Notes.clear();
    scene.Get<UIHiderAlpha>("Duo").HideInstantly();
    scene.Get<UIHiderAlpha>("Duo").ShowInstantly();
    scene.Get<UIHiderScale>("Duo").Show({});
    scene.Tick(8, kSixteenth);
    EXPECT_EQ(g_Notes, (std::vector<std::string>{"duo.fast.Hided", "duo.fast.Showed", "duo.slow.Showed"}));
}
} // namespace
