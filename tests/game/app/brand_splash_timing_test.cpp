// The splash's timing: each picture's showing time, skips, cross-fades and the hand-over.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Input.h"
#include "engine/app/InputCallbackDrivers.h"
#include "game/app/BrandSplashPart.h"

namespace {

// A layout of named layers, some with an animation, that records what was played.
class CFakeLayout final : public ISplashLayout {
public:
    bool HasLayer(const char* name) const override { return layers.count(name) != 0; }
    std::optional<double> GetAnimationLength(const char* name) const override
    {
        const auto found = animations.find(name);
        return found == animations.end() ? std::nullopt : std::optional<double>(found->second);
    }
    void Animate(const char* name, double time) override { played.emplace_back(name, time); }

    std::set<std::string> layers{"splash_1", "splash_2", "maker_splash"};
    std::map<std::string, double> animations;
    std::vector<std::pair<std::string, double>> played;
};

struct SStep {
    bool skip;
    // Expected after the step.
    float shown[3];
    bool done[3];
    float fade[3];
    bool allDone;
};

void RunSteps(CFakeLayout& layout, float dt, const std::vector<SStep>& steps)
{
    BrandSplash::CEntries entries;
    BrandSplash::NameEntries(entries);
    for (size_t index = 0; index < steps.size(); ++index) {
        const SStep& step = steps[index];
        const bool allDone = BrandSplash::AdvanceEntries(entries, dt, step.skip, layout);
        for (size_t entry = 0; entry < 3; ++entry) {
            SCOPED_TRACE("step " + std::to_string(index) + ", entry " + std::to_string(entry));
            EXPECT_FLOAT_EQ(entries[entry].shownTime, step.shown[entry]);
            EXPECT_EQ(entries[entry].done, step.done[entry]);
            EXPECT_FLOAT_EQ(entries[entry].fade, step.fade[entry]);
            EXPECT_FLOAT_EQ(entries[entry].alpha, step.fade[entry]);
        }
        EXPECT_EQ(allDone, step.allDone) << "step " << index;
    }
}

TEST(SplashTiming, EntriesAreNamedWithAOneSecondFade)
{
    BrandSplash::CEntries entries;
    BrandSplash::NameEntries(entries);
    EXPECT_STREQ(entries[0].name.c_str(), "splash_1");
    EXPECT_STREQ(entries[1].name.c_str(), "splash_2");
    EXPECT_STREQ(entries[2].name.c_str(), "maker_splash");
    for (const SplashEntry& entry : entries) {
        EXPECT_EQ(entry.fadeLength, 1.0f);
        EXPECT_EQ(entry.alpha, 0.0f);
    }
}

// Steps of 0.5 s: a picture fades in over two steps, shows 2.5 s, and fades out while the next
// one fades in during the same step; the last one never fades out.
TEST(SplashTiming, EachPictureShowsTwoAndAHalfSecondsAndCrossFades)
{
    CFakeLayout layout;
    std::vector<SStep> steps = {
        {false, {0.5f, 0, 0}, {false, false, false}, {0.5f, 0, 0}, false},
        {false, {1.0f, 0, 0}, {false, false, false}, {1.0f, 0, 0}, false},
        {false, {1.5f, 0, 0}, {false, false, false}, {1.0f, 0, 0}, false},
        {false, {2.0f, 0, 0}, {false, false, false}, {1.0f, 0, 0}, false},
        // Done in the step its time reaches 2.5 s; the next picture starts in the same step.
        {false, {2.5f, 0.5f, 0}, {true, false, false}, {1.0f, 0.5f, 0}, false},
        {false, {2.5f, 1.0f, 0}, {true, false, false}, {0.5f, 1.0f, 0}, false},
        {false, {2.5f, 1.5f, 0}, {true, false, false}, {0.0f, 1.0f, 0}, false},
        {false, {2.5f, 2.0f, 0}, {true, false, false}, {0.0f, 1.0f, 0}, false},
        {false, {2.5f, 2.5f, 0.5f}, {true, true, false}, {0.0f, 1.0f, 0.5f}, false},
        {false, {2.5f, 2.5f, 1.0f}, {true, true, false}, {0.0f, 0.5f, 1.0f}, false},
        {false, {2.5f, 2.5f, 1.5f}, {true, true, false}, {0.0f, 0.0f, 1.0f}, false},
        {false, {2.5f, 2.5f, 2.0f}, {true, true, false}, {0.0f, 0.0f, 1.0f}, false},
        {false, {2.5f, 2.5f, 2.5f}, {true, true, true}, {0.0f, 0.0f, 1.0f}, true},
        // The last picture stays at full opacity afterwards.
        {false, {2.5f, 2.5f, 2.5f}, {true, true, true}, {0.0f, 0.0f, 1.0f}, true},
    };
    RunSteps(layout, 0.5f, steps);
}

// Steps of 0.2 s (fade 0.2 per step): a skip before half a second only interrupts the fade-in for
// that step; one after it ends the picture at once, and the same step's skip also holds the next.
TEST(SplashTiming, SkipCountsOnlyAfterHalfASecond)
{
    CFakeLayout layout;
    std::vector<SStep> steps = {
        {false, {0.2f, 0, 0}, {false, false, false}, {0.2f, 0, 0}, false},
        {false, {0.4f, 0, 0}, {false, false, false}, {0.4f, 0, 0}, false},
        // Skip at 0.4 s: fade out for this step, no time added, not done.
        {true, {0.4f, 0, 0}, {false, false, false}, {0.2f, 0, 0}, false},
        // Fades in again and its time runs on.
        {false, {0.6f, 0, 0}, {false, false, false}, {0.4f, 0, 0}, false},
        // Skip at 0.6 s: done at once; the second picture sees the skip too and has not started.
        {true, {0.6f, 0, 0}, {true, false, false}, {0.2f, 0, 0}, false},
        {false, {0.6f, 0.2f, 0}, {true, false, false}, {0.0f, 0.2f, 0}, false},
    };
    RunSteps(layout, 0.2f, steps);
}

TEST(SplashTiming, AnimatedPictureShowsItsLengthLessOneSecondAndPlaysAtItsShownTime)
{
    CFakeLayout layout;
    layout.animations["splash_1"] = 5.0;
    BrandSplash::CEntries entries;
    BrandSplash::NameEntries(entries);
    int steps = 0;
    while (!entries[0].done && steps < 100) {
        BrandSplash::AdvanceEntries(entries, 0.5f, false, layout);
        ++steps;
    }
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(entries[0].shownTime, 4.0f);
    ASSERT_EQ(layout.played.size(), 8u);
    EXPECT_EQ(layout.played.front(), std::make_pair(std::string("splash_1"), 0.5));
    EXPECT_EQ(layout.played.back(), std::make_pair(std::string("splash_1"), 4.0));
}

TEST(SplashTiming, MissingLayersCountAsDone)
{
    CFakeLayout layout;
    layout.layers = {};
    BrandSplash::CEntries entries;
    BrandSplash::NameEntries(entries);
    EXPECT_TRUE(BrandSplash::AdvanceEntries(entries, 0.1f, false, layout));
    for (const SplashEntry& entry : entries) {
        EXPECT_TRUE(entry.done);
        EXPECT_EQ(entry.alpha, 0.0f);
    }

    // Only the middle picture: the first counts as done and the second shows at once.
    layout.layers = {"splash_2"};
    BrandSplash::CEntries some;
    BrandSplash::NameEntries(some);
    EXPECT_FALSE(BrandSplash::AdvanceEntries(some, 0.5f, false, layout));
    EXPECT_TRUE(some[0].done);
    EXPECT_EQ(some[1].shownTime, 0.5f);
}

TEST(SplashTiming, HeldKeyOrButtonSkipsOnlyInTheStepItWentDownAndATapSkipsToo)
{
    Ostrel::CInputManager input;
    input.GetKeyboard().SetDriver(std::make_unique<Ostrel::Drivers::Callback::CKeyboard>());
    input.GetMouse().SetDriver(std::make_unique<Ostrel::Drivers::Callback::CMouseDriverCallback>(input.GetMouse()));
    input.PollInput();
    EXPECT_FALSE(BrandSplash::IsSkipPressed(input));
    input.OnKeyDown(57);
    input.PollInput();
    EXPECT_TRUE(BrandSplash::IsSkipPressed(input));
    input.PollInput();
    EXPECT_FALSE(BrandSplash::IsSkipPressed(input)) << "still held";
    input.OnKeyUp(57);
    input.PollInput();
    EXPECT_FALSE(BrandSplash::IsSkipPressed(input));
    // A tap between two polls shows in neither key state, and skips all the same.
    input.OnKeyDown(28);
    input.OnKeyUp(28);
    input.PollInput();
    EXPECT_TRUE(BrandSplash::IsSkipPressed(input));
    input.OnMouseButtonDown(0);
    input.PollInput();
    EXPECT_TRUE(BrandSplash::IsSkipPressed(input));
    input.PollInput();
    EXPECT_FALSE(BrandSplash::IsSkipPressed(input));
    input.OnMouseButtonUp(0);
    input.OnMouseButtonDown(1);
    input.PollInput();
    EXPECT_FALSE(BrandSplash::IsSkipPressed(input)) << "the right button does not skip";
}

} // namespace
