// The balloons over objects and the level's balloon display: one balloon shows at a time, another
// waits for it to fade out, and a shown balloon hides when its time runs out.
#include <gtest/gtest.h>

#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelShells.h"
#include "game/world/units/Balloons.h"

namespace {

using KXObjects::CBaseBaloon;
using Ostrel::ref_ptr;

TEST(BalloonTest, ABalloonKeepsItsTextAndFrameUntilReset)
{
    const ref_ptr<CBaseBaloon> balloon(new CBaseBaloon(nullptr, 3));
    EXPECT_FALSE(balloon->visible);
    EXPECT_EQ(balloon->GetFrame(), -1);
    EXPECT_EQ(balloon->GetValue(), 3);
    balloon->SetText("Hungry");
    balloon->SetWishFrame();
    balloon->Show(false);
    EXPECT_TRUE(balloon->visible);
    EXPECT_EQ(balloon->GetFrame(), CBaseBaloon::kWishFrame);
    balloon->Reset();
    EXPECT_FALSE(balloon->visible);
    EXPECT_EQ(balloon->GetFrame(), -1);
    EXPECT_TRUE(balloon->GetText().IsEmpty());
}

TEST(BalloonTest, TheLevelsDisplayFadesInAQuarterSecondAndShowsOneBalloonAtATime)
{
    CKXLevel level(nullptr, nullptr);
    CKXUnitBaloon& display = *level.GetUnitBalloons();
    EXPECT_FLOAT_EQ(display.GetFadeTime(), 0.25f);

    const ref_ptr<CBaseBaloon> first(new CBaseBaloon);
    const ref_ptr<CBaseBaloon> second(new CBaseBaloon);
    display.ShowBaloon(first.get(), 1.0f);
    EXPECT_TRUE(display.IsCurrent(first.get()));
    EXPECT_TRUE(first->visible);
    display.Update(0.125f);
    EXPECT_FLOAT_EQ(display.GetOpacity(), 0.5f);
    display.Update(0.125f);
    EXPECT_FLOAT_EQ(display.GetOpacity(), 1.0f);

    // Another balloon waits while the shown one fades out, then replaces it.
    display.ShowBaloon(second.get(), CKXUnitBaloon::kUntilHidden);
    EXPECT_TRUE(display.IsCurrent(first.get()));
    EXPECT_EQ(display.GetPending(), second.get());
    display.Update(0.25f);
    EXPECT_FALSE(first->visible);
    EXPECT_TRUE(display.IsCurrent(second.get()));

    // Kept until hidden, however long it shows.
    for (int frame = 0; frame < 100; ++frame) {
        display.Update(0.1f);
    }
    EXPECT_TRUE(display.IsCurrent(second.get()));
    display.HideBaloon(first.get());
    EXPECT_FALSE(display.IsHiding());
    display.HideBaloon(second.get());
    display.Update(0.3f);
    EXPECT_EQ(display.GetCurrent(), nullptr);
    EXPECT_FALSE(second->visible);
}

TEST(BalloonTest, AShownBalloonTakesTheNewTimeAndHidesWhenItRunsOut)
{
    CKXUnitBaloon display;
    display.SetFadeTime(0.0f);
    const ref_ptr<CBaseBaloon> balloon(new CBaseBaloon);
    display.ShowBaloon(balloon.get(), 0.5f);
    display.Update(0.4f);
    display.ShowBaloon(balloon.get(), 0.5f);
    display.Update(0.4f);
    EXPECT_TRUE(display.IsCurrent(balloon.get()));
    EXPECT_FALSE(display.IsHiding());
    display.Update(0.2f);
    EXPECT_TRUE(display.IsHiding());
    display.Update(0.01f);
    EXPECT_EQ(display.GetCurrent(), nullptr);
    display.ShowBaloon(nullptr, 1.0f);
    EXPECT_EQ(display.GetCurrent(), nullptr);
}

} // namespace
