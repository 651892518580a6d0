/*
 * Drives a screen fade veil through commands and hand-fed time steps, and checks its amount, its
 * running state and its finished event. The fixture keeps one veil made by CreateFullScreen and a
 * counter subscribed to it, while the table tests build further veils from layout keys through
 * FromLayout. A command only takes effect at the next Update, so the tests pair SetCommand with
 * Update before they read anything. The drawing test renders into a recording screen and compares
 * the quads and blend calls it caught.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/controls/ScreenFadeControl.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CControlsFixture;
using ControlsTest::CRecordingScreen;
using ControlsTest::CTestLayout;
using ControlsTest::SDrawnQuad;
using Ostrel::ref_ptr;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Counts the finished events of a veil.
class CFinishCounter {
public:
    bool OnFinished(const ref_ptr<CBaseControl>& sender)
    {
        ++count;
        last = sender.get();
        return true;
    }
    int count = 0;
    // A plain pointer that keeps nothing alive; it is only compared with the expected sender.
    CBaseControl* last = nullptr;
};

class ScreenFadeTest : public ::testing::Test, public CControlsFixture {
protected:
    ScreenFadeTest()
    {
        fade = new CScreenFadeControl;
        fade->CreateFullScreen(&manager, Root(), 77);
        fade->m_onFinished.Subscribe(&counter, &CFinishCounter::OnFinished);
    }

    // A veil laid out with the given float keys.
    ref_ptr<CScreenFadeControl> FromLayout(const std::vector<std::pair<const char*, float>>& keys)
    {
        // Gives back a hidden veil, since StyleChild is passed without StyleVisible; a test that
        // wants it drawn must call Show. Each key is written as a float, the kind the veil expects
        // for its durations, amounts and alphas.
        auto object = layout.Object("fade", {0, 0, 50, 40});
        for (const auto& [name, value] : keys) {
            object.Float(name, value);
        }
        ref_ptr<CScreenFadeControl> laid(new CScreenFadeControl);
        laid->CreateFromPlaceObject(&manager, Root(), object, nullptr, Ostrel::CString(), StyleChild, 0);
        return laid;
    }

    CTestLayout layout;
    ref_ptr<CScreenFadeControl> fade;
    CFinishCounter counter;
};

TEST_F(ScreenFadeTest, CreatedHiddenOverTheRootsClientArea)
{
    EXPECT_EQ(fade->GetStyle(), 0x18000000u);
    EXPECT_EQ(fade->GetParent().get(), Root());
    EXPECT_EQ(fade->GetID(), 77);
    EXPECT_EQ(fade->GetWindowRect(), (CRect{0, 0, 800, 600}));
    EXPECT_TRUE(fade->GetText().IsEmpty());
    EXPECT_EQ(fade->GetFadeDuration(), 0.5f);
    EXPECT_EQ(fade->GetFadeAmount(), 0.0);
    EXPECT_FALSE(fade->IsRunning());
}

// With the default duration of 0.5, an update of 0.25 moves the amount by 0.25 / 0.5 = 0.5. The
// steps are exact binary fractions, so the amounts can be compared with EXPECT_EQ. Landing exactly
// on 1 leaves the fade running; the following update ends it and sends the single event.
TEST_F(ScreenFadeTest, AFadeRunsToExactlyOneAndFinishesOnTheNextUpdate)
{
    fade->SetCommand(CScreenFadeControl::CommandFadeOut);
    fade->Update(0.25f);
    // The command is consumed by the update that starts the fade, so it reads 0 while the fade is
    // already running.
    EXPECT_EQ(fade->GetCommand(), 0);
    EXPECT_EQ(fade->GetFadeAmount(), 0.5);
    fade->Update(0.25f);
    EXPECT_EQ(fade->GetFadeAmount(), 1.0);
    EXPECT_TRUE(fade->IsRunning());
    EXPECT_EQ(counter.count, 0);
    fade->Update(0.25f);
    EXPECT_EQ(fade->GetFadeAmount(), 1.0);
    EXPECT_FALSE(fade->IsRunning());
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.last, fade.get());
    // An update after the end must not send the event again.
    fade->Update(0.25f);
    EXPECT_EQ(counter.count, 1);

    // Falling: stop freezes the amount without an event; falling again continues from there.
    fade->SetCommand(CScreenFadeControl::CommandFadeIn);
    // 1 - 0.125 / 0.5 = 0.75.
    fade->Update(0.125f);
    EXPECT_EQ(fade->GetFadeAmount(), 0.75);
    fade->SetCommand(CScreenFadeControl::CommandStop);
    fade->Update(0.125f);
    EXPECT_EQ(fade->GetFadeAmount(), 0.75);
    EXPECT_FALSE(fade->IsRunning());
    fade->SetCommand(CScreenFadeControl::CommandFadeIn);
    fade->Update(0.25f);
    EXPECT_EQ(fade->GetFadeAmount(), 0.25);
    // This step would reach 0.25 - 0.5 = -0.25. The amount is held at 0 and, unlike the rise that
    // landed exactly on its end, the fade finishes within the same update.
    fade->Update(0.25f);
    EXPECT_EQ(fade->GetFadeAmount(), 0.0);
    EXPECT_EQ(fade->GetDirection(), 0);
    // One event for the rise and one for the fall; the stop in between added none.
    EXPECT_EQ(counter.count, 2);
}

// A negative or endless duration would make a fade that never ends; such values, and an amount
// that is not a number, are taken as 0.
TEST_F(ScreenFadeTest, LayoutValuesThatWouldNeverEndAFadeAreTakenAsZero)
{
    struct SCase {
        const char* name;
        float duration;
        float amount;
        float expectedDuration;
    };
    const SCase cases[] = {
        {"zero", 0.0f, 0.0f, 0.0f},          {"negative", -2.0f, 0.0f, 0.0f},
        {"not a number", kNaN, kNaN, 0.0f},  {"endless", kInfinity, -kInfinity, 0.0f},
        {"ordinary", 2.0f, 0.25f, 2.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ref_ptr<CScreenFadeControl> laid = FromLayout({{"fade_duration", c.duration}, {"fade_amount", c.amount}});
        EXPECT_EQ(laid->GetFadeDuration(), c.expectedDuration);
        // A NaN or infinite start amount must be replaced on loading, because adding steps to it
        // would never bring it to an end value.
        EXPECT_TRUE(std::isfinite(laid->GetFadeAmount()));
        laid->SetCommand(CScreenFadeControl::CommandFadeOut);
        laid->Update(0.1f);
        // A zero duration completes in its first update, so the veil is already at rest. The
        // ordinary case has only moved from 0.25 to about 0.25 + 0.1 / 2 = 0.3 and is still
        // running.
        EXPECT_EQ(laid->IsRunning(), c.expectedDuration > 0.0f);
        if (c.expectedDuration == 0.0f) {
            EXPECT_EQ(laid->GetFadeAmount(), 1.0);
        }
    }

    // The generic keys are not the veil's; its own keys keep their kinds.
    auto object = layout.Object("typed", {0, 0, 10, 10});
    // The visible key is true here, yet the veil must stay hidden until it is shown by code.
    object.Bool("visible", true).Float("fade_in_alpha", 0.25f).Float("fade_out_alpha", 0.75f);
    const ref_ptr<CScreenFadeControl> laid(new CScreenFadeControl);
    laid->CreateFromPlaceObject(&manager, Root(), object, nullptr, Ostrel::CString(), StyleChild, 0);
    EXPECT_FALSE(laid->HasStyle(StyleVisible));
    EXPECT_EQ(laid->GetFadeInAlpha(), 0.25f);
    EXPECT_EQ(laid->GetFadeOutAlpha(), 0.75f);
    auto wrongKind = layout.Object("wrong", {0, 0, 10, 10});
    // An integer under a float key is refused with an exception, not converted.
    wrongKind.Int("fade_duration", 3);
    const ref_ptr<CScreenFadeControl> wrong(new CScreenFadeControl);
    EXPECT_THROW(wrong->CreateFromPlaceObject(&manager, Root(), wrongKind, nullptr, Ostrel::CString(), StyleChild, 0),
                 Ostrel::CException);
}

// The alpha runs from the in value at amount 0 to the out value at amount 1. Half way gives 0.5 *
// 255 = 127.5, cut to 127 or 0x7F. At 3e9 the scaled value is far beyond 32 bits, so the clamp has
// to come before the conversion to an integer.
TEST_F(ScreenFadeTest, TheVeilIsBlackAtTheBlendedAlphaClampedToAByte)
{
    CRecordingScreen screen(800, 600);
    input.SetGraphics(&screen.graphics);
    struct SCase {
        const char* name;
        float inAlpha, outAlpha, amount;
        // 0: nothing drawn.
        uint32_t colour;
    };
    const SCase cases[] = {
        {"default at 0: invisible", 0.0f, 1.0f, 0.0f, 0},
        {"default at 1: opaque", 0.0f, 1.0f, 1.0f, 0xFF000000u},
        {"half way", 0.0f, 1.0f, 0.5f, 0x7F000000u},
        {"below the threshold", 0.0f, 0.0005f, 1.0f, 0},
        {"above one", 0.0f, 5.0f, 1.0f, 0xFF000000u},
        {"far above one", 0.0f, 3e9f, 1.0f, 0xFF000000u},
        {"negative", -4.0f, 1.0f, 0.0f, 0},
        {"not a number", kNaN, 1.0f, 0.0f, 0},
        {"endless", 0.0f, kInfinity, 1.0f, 0xFF000000u},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ref_ptr<CScreenFadeControl> laid =
            FromLayout({{"fade_in_alpha", c.inAlpha}, {"fade_out_alpha", c.outAlpha}, {"fade_amount", c.amount}});
        // MoveWindow takes a position and a size, so the expected quad ends at 10 + 50 = 60 and 20
        // + 40 = 60.
        laid->MoveWindow(10, 20, 50, 40);
        laid->Show();
        // Drops what earlier cases recorded, so the quads and calls below belong to this render
        // alone.
        screen.graphics.ClearRecord();
        manager.Render(laid.get());
        const std::vector<SDrawnQuad> quads = screen.Quads();
        if (c.colour == 0) {
            EXPECT_TRUE(quads.empty());
        } else {
            EXPECT_EQ(quads, (std::vector<SDrawnQuad>{{10, 20, 60, 60, c.colour}}));
            // The renderer may leave blending off for a quad that is opaque anyway.
            const std::vector<std::string> calls = screen.BlendAndDraws();
            // Blending is expected even for the opaque cases, and the draw must be the last call
            // recorded.
            EXPECT_NE(std::find(calls.begin(), calls.end(), "blend on"), calls.end());
            EXPECT_EQ(calls.back(), "draw");
        }
        laid->Destroy();
    }
    // The recording screen is local to this test and dies before the fixture, so the input must
    // let go of its graphics first.
    input.SetGraphics(nullptr);
}

} // namespace
