// The level's flying icons: a fly sprite on the position helper's "FlySpline2" kept in the level's
// flyers, a launch from a map point to the down panel's target control, and what a position
// helper without a usable "FlySpline2" gives.
#include <gtest/gtest.h>

#include <string>

#include "engine/sdk/base/Spline.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/FlyObjects.h"
#include "tests/game/world/level/LevelTestScreen.h"
#include "tests/game/world/objects/FlyFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using Ostrel::Geometry::CVector2;

class LevelFlyingIconsTest : public FlyTest::CFlyFixture {
protected:
    LevelDouble::CTestScreen screen;
};

TEST_F(LevelFlyingIconsTest, AFlySpriteFollowsFlySpline2AndTheLevelKeepsIt)
{
    ASSERT_EQ(Open(), "(none)");
    CFlySpriteObj* sprite = level->CreateFlySprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(level->GetFlyerCount(), 1u);
    ASSERT_NE(sprite->GetSpline(), nullptr);
    ASSERT_EQ(sprite->GetSpline()->points.size(), 3u);
    EXPECT_EQ(sprite->GetSpline()->points[1].position.y, -200.0f);
    EXPECT_FALSE(sprite->IsInLevelCoordinates());
    EXPECT_EQ(sprite->GetSprite(), nullptr);
    EXPECT_NE(level->GetGlintManager().FindEffect(sprite->GetTrail()), nullptr);
}

TEST_F(LevelFlyingIconsTest, AnIconFliesFromTheMapPointToTheTargetControlBentTowardsTheStart)
{
    ASSERT_EQ(Open(), "(none)");
    level->SetScreen(&screen);
    level->SetCamera(100, 50);
    screen.downPanelRects.push_back({3027, {700, 690, 764, 746}});
    CFlySpriteObj* icon = level->LaunchFlyingIcon(500.0f, 300.0f);
    EXPECT_EQ(icon->GetStart(), (CVector2{400.0f, 316.0f}));
    EXPECT_EQ(icon->GetEnd(), (CVector2{732.0f, 718.0f}));
    EXPECT_EQ(icon->GetControl(), (CVector2{483.0f, 617.5f}));
    EXPECT_EQ(icon->GetDuration(), 2.5f);
    EXPECT_TRUE(icon->IsFlying());

    icon->SetSprite(Sprite("four"));
    int updates = 0;
    while (updates < 100) {
        const CVector2 before = icon->GetCurrent();
        if (!icon->Update(0.125f)) {
            break;
        }
        if (icon->GetProgress() == 1.0f) {
            EXPECT_EQ(icon->GetCurrent(), (CVector2{732.0f, 718.0f}));
        } else if (updates > 2) {
            EXPECT_NE(icon->GetCurrent(), before);
        }
        ++updates;
    }
    // The clock passes 2.5 s at its 21st step, which the 22nd update makes; the 23rd reports the end.
    EXPECT_EQ(updates, 22);

    // Without the target control the icon aims at the middle of the bottom panel, and says so.
    screen.downPanelRects.clear();
    OstrelTest::CLogCapture log;
    CFlySpriteObj* lost = level->LaunchFlyingIcon(500.0f, 300.0f);
    EXPECT_EQ(lost->GetEnd(), (CVector2{512.0f, 765.0f - 72.5f}));
    EXPECT_TRUE(log.Contains("WARNING: LaunchFlyingIcon: the down panel has no control 3027"));
}

struct SBrokenPath {
    const char* what;
    std::vector<PlaceTool::SObject> splines;
    std::string error;
};

class LevelFlyingIconsPathTest : public FlyTest::CFlyFixture, public ::testing::WithParamInterface<SBrokenPath> {
protected:
    LevelDouble::CTestScreen screen;
};

// A missing object fails the launch with nothing left behind; an object of another kind or a spline
// of one point leaves the icon a straight path.
TEST_P(LevelFlyingIconsPathTest, APositionHelperWithoutAUsableFlySpline2)
{
    const SBrokenPath& c = GetParam();
    ASSERT_EQ(Open(c.splines), "(none)");
    level->SetScreen(&screen);
    level->SetCamera(0, 0);
    screen.downPanelRects = {{3027, {0, 600, 200, 700}}};
    CFlySpriteObj* icon = nullptr;
    EXPECT_EQ(OstrelTest::Thrown([&] { icon = level->LaunchFlyingIcon(100.0f, 100.0f); }), c.error);
    if (c.error != "(none)") {
        EXPECT_EQ(level->GetFlyerCount(), 0u);
        EXPECT_EQ(level->GetGlintManager().GetEffectCount(), 0u) << "the trail went with the sprite";
        return;
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetSpline() != nullptr ? icon->GetSpline()->points.size() : 0u, std::string(c.what) == "one point" ? 1u : 0u);
    icon->Update(1.25f);
    icon->Update(0.0f);
    // Halfway along the straight line from (100, 166) to (100, 650).
    EXPECT_EQ(icon->GetProgress(), 0.5f);
    EXPECT_NEAR(icon->GetCurrent().x, 100.0f, 0.001f);
    EXPECT_NEAR(icon->GetCurrent().y, 408.0f, 0.001f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelFlyingIconsPathTest,
    ::testing::Values(SBrokenPath{"missing",
                                  {FlyTest::Path("FlySpline3", 11, {{0, 0}, {10, -10}, {20, 0}})},
                                  "Can't find object 'FlySpline2' in place layer 'Splines'"},
                      SBrokenPath{"not a spline", {FlyTest::SpriteObject("FlySpline2", 10, 1)}, "(none)"},
                      SBrokenPath{"one point", {FlyTest::Path("FlySpline2", 10, {{5, 5}})}, "(none)"}),
    [](const ::testing::TestParamInfo<SBrokenPath>& info) {
        std::string name = info.param.what;
        for (char& letter : name) {
            letter = letter == ' ' ? '_' : letter;
        }
        return name;
    });

} // namespace
