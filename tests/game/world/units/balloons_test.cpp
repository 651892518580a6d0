// Speech balloons and their displays: the fade curve's pop-in, hold and fade-out with one balloon
// waiting, the framed balloon's placement around its point, and the sprite balloon's content.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/RecordingGraphics.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelShells.h"
#include "game/world/units/Balloons.h"

namespace {

using KXBaloon::CBaseBaloon;
using KXBaloon::CSpriteBaloon;
using Ostrel::ref_ptr;

// About 0.444 seconds, the fade time of a display made without a level. The steps below are
// fractions of it, and the test checks it against the display first.
constexpr float kFade = 4.0f / 9.0f;

TEST(BalloonDisplayTest, TimingOfShowsAndHides)
{
    enum EOp { SHOW, HIDE, HIDE_ANY, STEP, UNWANT };
    // A row is one action followed by the state expected right after it, so a row depends on the
    // rows before it in its case.
    struct SStep {
        EOp op;
        int balloon;  // index of the balloon shown or hidden; -1 none
        float dt;
        int current;  // -1 none
        int pending;  // -1 none
        // -1 while nothing is shown, 0 during the pop-in, 1 during the hold and 2 during the
        // fade-out.
        int segment;
        float appear; // checked when not negative
    };
    struct SCase {
        const char* name;
        std::vector<SStep> steps;
    };
    // A show on an empty display just fills the waiting place; the next step, even one of zero
    // seconds, makes the balloon current at opacity 0. Half a fade time later it is at 0.5. After
    // a fade-out the display is empty for one step, and the waiting balloon moves up with the
    // following one.
    const SCase cases[] = {
        {"a balloon pops in over the fade time and holds until hidden",
         {{SHOW, 0, 0, -1, 0, -1, -1},
          {STEP, -1, 0.0f, 0, -1, 0, 0.0f},
          {STEP, -1, kFade / 2, 0, -1, 0, 0.5f},
          {STEP, -1, kFade / 2 + 0.01f, 0, -1, 1, 1.0f},
          {STEP, -1, 100.0f, 0, -1, 1, 1.0f},
          {HIDE, 0, 0, 0, -1, 2, -1},
          {STEP, -1, kFade / 2, 0, -1, 2, 0.5f},
          {STEP, -1, kFade / 2 + 0.01f, -1, -1, -1, -1}}},
        {"a replacement during the hold waits for the fade-out",
         {{SHOW, 0, 0, -1, 0, -1, -1},
          {STEP, -1, 0.0f, 0, -1, 0, -1},
          {STEP, -1, 1.0f, 0, -1, 1, 1.0f},
          {SHOW, 1, 0, 0, 1, 2, -1},
          {STEP, -1, kFade - 0.01f, 0, 1, 2, -1},
          {STEP, -1, 0.02f, -1, 1, -1, -1},
          {STEP, -1, 0.0f, 1, -1, 0, 0.0f}}},
        {"showing it again during the fade-out snaps it back",
         {{SHOW, 0, 0, -1, 0, -1, -1},
          {STEP, -1, 0.0f, 0, -1, 0, -1},
          {STEP, -1, 1.0f, 0, -1, 1, -1},
          {HIDE_ANY, -1, 0, 0, -1, 2, -1},
          {STEP, -1, 0.2f, 0, -1, 2, -1},
          {SHOW, 0, 0, 0, -1, 1, -1},
          {STEP, -1, 0.5f, 0, -1, 1, 1.0f}}},
        {"three shows within one fade leave only the last",
         {{SHOW, 0, 0, -1, 0, -1, -1},
          {STEP, -1, 0.0f, 0, -1, 0, -1},
          {STEP, -1, 1.0f, 0, -1, 1, -1},
          {SHOW, 1, 0, 0, 1, 2, -1},
          {STEP, -1, 0.1f, 0, 1, 2, -1},
          {SHOW, 2, 0, 0, 2, 2, -1},
          {SHOW, 1, 0, 0, 1, 2, -1},
          {SHOW, 2, 0, 0, 2, 2, -1},
          {STEP, -1, 1.0f, -1, 2, -1, -1},
          {STEP, -1, 0.0f, 2, -1, 0, -1}}},
        {"a show again while it pops in changes nothing; a hide then fades out from full",
         {{SHOW, 0, 0, -1, 0, -1, -1},
          {STEP, -1, 0.0f, 0, -1, 0, -1},
          {STEP, -1, 0.1f, 0, -1, 0, -1},
          {SHOW, 0, 0, 0, -1, 0, -1},
          {STEP, -1, 0.1f, 0, -1, 0, 0.45f},
          {HIDE, 0, 0, 0, -1, 2, -1},
          {STEP, -1, 0.0f, 0, -1, 2, 1.0f}}},
        {"a waiting balloon hidden is dropped; hiding another one changes nothing",
         {{SHOW, 0, 0, -1, 0, -1, -1},
          {STEP, -1, 0.0f, 0, -1, 0, -1},
          {SHOW, 1, 0, 0, 1, 2, -1},
          {HIDE, 1, 0, 0, -1, 2, -1},
          {HIDE, 2, 0, 0, -1, 2, -1},
          {STEP, -1, 1.0f, -1, -1, -1, -1},
          {STEP, -1, 1.0f, -1, -1, -1, -1}}},
        {"a balloon no longer wanted hides itself",
         {{SHOW, 0, 0, -1, 0, -1, -1},
          {STEP, -1, 0.0f, 0, -1, 0, -1},
          {STEP, -1, 1.0f, 0, -1, 1, -1},
          {UNWANT, 0, 0, 0, -1, 1, -1},
          {STEP, -1, 0.0f, 0, -1, 2, -1},
          {STEP, -1, 1.0f, -1, -1, -1, -1}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Display and balloons are new for each case, so no fade or visible flag carries over.
        CKXUnitBaloon display;
        EXPECT_FLOAT_EQ(display.GetFadeTime(), kFade);
        ref_ptr<CBaseBaloon> balloons[3] = {ref_ptr<CBaseBaloon>(new CBaseBaloon),
                                            ref_ptr<CBaseBaloon>(new CBaseBaloon),
                                            ref_ptr<CBaseBaloon>(new CBaseBaloon)};
        // Turns a pointer from the display back into the table's number. Null matches none of the
        // balloons and gives -1, the table's mark for none.
        const auto index = [&balloons](const CBaseBaloon* balloon) {
            for (int i = 0; i < 3; ++i) {
                if (balloons[i].get() == balloon) {
                    return i;
                }
            }
            return -1;
        };
        int stepIndex = 0;
        for (const SStep& step : c.steps) {
            SCOPED_TRACE(stepIndex++);
            // Rows with -1 pass null, which is fine for a step or for hiding whatever is shown. A
            // show or an unwant row must name a balloon, since the latter writes through the
            // pointer.
            CBaseBaloon* balloon = step.balloon >= 0 ? balloons[step.balloon].get() : nullptr;
            switch (step.op) {
            case SHOW:
                display.ShowBaloon(balloon);
                break;
            case HIDE:
                display.HideBaloon(balloon);
                break;
            case HIDE_ANY:
                display.HideBaloon(nullptr);
                break;
            case STEP:
                display.Update(step.dt);
                break;
            case UNWANT:
                // Only the balloon's flag changes here. The display notices it in its next update
                // and starts the fade-out then, which is why the row itself still expects the
                // hold.
                balloon->visible = false;
                break;
            }
            EXPECT_EQ(index(display.GetCurrent()), step.current);
            EXPECT_EQ(index(display.GetPending()), step.pending);
            EXPECT_EQ(display.GetSegment(), step.segment);
            if (step.appear >= 0.0f) {
                // The tolerance covers rounded table values such as 0.45 for 0.2 s of a 0.444 s
                // pop-in.
                EXPECT_NEAR(display.GetOpacity(), step.appear, 0.02f);
            }
        }
        EXPECT_TRUE(display.IsEnabled());
    }
}

TEST(BalloonDisplayTest, TheLevelsDisplayFadesInAQuarterSecondAndALetGoBalloonIsNoLongerWanted)
{
    CKXLevel level(nullptr, nullptr);
    // The display belongs to the level, so the reference is good only as long as the level lives.
    CKXUnitBaloon& display = *level.GetUnitBalloons();
    EXPECT_FLOAT_EQ(display.GetFadeTime(), 0.25f);
    EXPECT_FALSE(display.IsEnabled());
    const ref_ptr<CBaseBaloon> balloon(new CBaseBaloon);
    display.ShowBaloon(balloon.get(), 0.05f);
    // Showing a balloon also ties it to the display's level.
    EXPECT_EQ(balloon->GetLevel(), &level);
    // The zero update makes the balloon current, and the next one runs the full quarter second,
    // which ends the pop-in and starts the hold.
    display.Update(0.0f);
    display.Update(0.25f);
    EXPECT_EQ(display.GetSegment(), 1);
    display.HideBaloon(balloon.get());
    // 0.3 s is more than the 0.25 s fade, so one update finishes it. The display then lets the
    // balloon go and clears its visible flag, and its owner can tell from the flag that it is
    // over.
    display.Update(0.3f);
    EXPECT_EQ(display.GetCurrent(), nullptr);
    EXPECT_FALSE(balloon->visible);
}

TEST(BalloonDisplayTest, TheDisplayResetsWhatItHoldsWhenItGoes)
{
    const ref_ptr<CBaseBaloon> shown(new CBaseBaloon);
    const ref_ptr<CBaseBaloon> waiting(new CBaseBaloon);
    {
        CKXUnitBaloon display;
        display.ShowBaloon(shown.get());
        // This update makes the first balloon current, so the second show has to wait. The display
        // then goes out of scope holding one of each.
        display.Update(0.0f);
        display.ShowBaloon(waiting.get());
    }
    EXPECT_FALSE(shown->visible);
    EXPECT_FALSE(waiting->visible);
    // A count of 1 is the test's own reference: the display has given back both of its own, for
    // the waiting balloon as well as the shown one.
    EXPECT_EQ(shown->GetRefCount(), 1);
    EXPECT_EQ(waiting->GetRefCount(), 1);
}

TEST(BalloonTest, TheScaleOvershootsWhileItPopsIn)
{
    const ref_ptr<CBaseBaloon> balloon(new CBaseBaloon);
    const struct {
        float appear;
        float scale;
        // The scale runs ahead of the opacity: at 0.64 it is already past full size, at 1.11, and
        // by 0.97 it has settled at 1 and the animation is over, although the balloon is not yet
        // fully opaque.
        bool animating;
    } cases[] = {{0.0f, 0.0f, true}, {0.64f, 1.11f, true}, {1.0f, 1.0f, false}, {0.97f, 1.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appear);
        balloon->appear = c.appear;
        const CBaseBaloon::SPlacement placement = balloon->Place(0, 0);
        EXPECT_NEAR(placement.scale, c.scale, 0.01f);
        EXPECT_EQ(balloon->IsAnimating(), c.animating);
        // The opacity sits in the top byte and is cut, not rounded: 0.64 * 255 = 163.2 gives 163.
        EXPECT_EQ(placement.alpha >> 24, static_cast<uint32_t>(std::trunc(c.appear * 255.0f)));
    }
}

TEST(BalloonTest, TheFrameSitsOnThePointByItsPivotAndIsAtLeastTwentyPixels)
{
    const ref_ptr<CBaseBaloon> balloon(new CBaseBaloon);
    // The wish frame's margins without its sprite (no level): empty text lays out as 5 x 5.
    balloon->SetWishFrame();
    EXPECT_EQ(balloon->GetFrame(), CBaseBaloon::kWishFrame);
    // Setting the frame has already laid the balloon out, so the width can be read without a call
    // to Layout.
    EXPECT_FALSE(balloon->IsLayoutDirty());
    EXPECT_EQ(balloon->GetWidth(), 5);
    EXPECT_EQ(balloon->GetFrameSprite(), nullptr);
    const struct {
        float pivotX;
        float pivotY;
        int32_t left;
        int32_t top;
    } cases[] = {{0.5f, 1.0f, 90, 180}, {-0.2f, 0.8f, 104, 184}, {1.0f, 0.0f, 80, 200}, {0.0f, 0.5f, 100, 190}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pivotX);
        balloon->SetPivot(c.pivotX, c.pivotY);
        const CBaseBaloon::SPlacement placement = balloon->Place(100, 200);
        EXPECT_EQ(placement.left, c.left);
        EXPECT_EQ(placement.top, c.top);
        EXPECT_EQ(placement.right - placement.left, 20);
        EXPECT_EQ(placement.bottom - placement.top, 20);
        EXPECT_EQ(placement.contentLeft, c.left + 6);
        EXPECT_EQ(placement.contentTop, c.top + 6);
        // Without a frame sprite there is no tail.
        EXPECT_EQ(placement.tailFrame, -1);
    }
    // The customer frame's wider margins.
    balloon->SetCustomerFrame();
    balloon->SetPivot(0.5f, 1.0f);
    const CBaseBaloon::SPlacement placement = balloon->Place(0, 0);
    EXPECT_EQ(balloon->GetFrame(), CBaseBaloon::kCustomerFrame);
    // With 5 x 5 content, 24 and 25 leave 19 and 20 for the margins. Both sizes are above the
    // minimum of 20, so here the margins show themselves.
    EXPECT_EQ(placement.right - placement.left, 24);
    EXPECT_EQ(placement.bottom - placement.top, 25);
    EXPECT_EQ(placement.contentLeft - placement.left, 10);
    EXPECT_EQ(placement.contentTop - placement.top, 8);
}

TEST(BalloonTest, ASpriteBalloonWithoutItsSpriteIsEmptyAndHidesItselfWhenDrawn)
{
    const ref_ptr<CSpriteBaloon> balloon(new CSpriteBaloon(nullptr, nullptr, false));
    // Without a sprite the layout gives a size of zero but leaves the balloon visible. It is the
    // draw that finds nothing to show and clears the flag, so a display would let the balloon go
    // at its next update.
    balloon->Layout();
    EXPECT_EQ(balloon->GetWidth(), 0);
    EXPECT_EQ(balloon->GetHeight(), 0);
    EXPECT_TRUE(balloon->visible);
    Ostrel::Graphics::CRecordingGraphics graphics;
    balloon->Draw(graphics, 0, 0, 0, 0);
    EXPECT_FALSE(balloon->visible);
    // The flag is set again so that the last check sees the effect of Reset and not of the draw.
    balloon->visible = true;
    balloon->Reset();
    EXPECT_FALSE(balloon->visible);
}

} // namespace
