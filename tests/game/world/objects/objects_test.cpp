// The object target's point rules and the rain's thunder flash (shake and white cover).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/graphics/RecordingGraphics.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/KXRain.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Geometry::CPoint;

class CApproachObject final : public KXObjects::IGameObject {
public:
    CPoint GetApproachPoint(const KXObjects::IGameObject* /*villager*/) const override { return approach; }
    CPoint approach{10, 20};
};

TEST(GameObjectTargetTest, APointTargetHasNoObjectAndKeepsItsPointAtTheNearestPixel)
{
    CGameObjectTarget point(12.9f, -3.7f);
    EXPECT_EQ(point.Get(), nullptr);
    EXPECT_EQ(point.GetPoint(), (CPoint{13, -4}));
    EXPECT_EQ(CGameObjectTarget(2.5f, -2.5f).GetPoint(), (CPoint{3, -2}));
    EXPECT_EQ(CGameObjectTarget(std::numeric_limits<float>::quiet_NaN(), 1.0e20f).GetPoint(), (CPoint{0, INT32_MAX}));
    EXPECT_EQ(point.GetObjectId(), 0);
    EXPECT_EQ(point.GetLevel(), nullptr);
    EXPECT_EQ(point.GetOffset(), (CPoint{0, 0}));
}

TEST(GameObjectTargetTest, ThePointFollowsALiveObjectAndFreezesOnceAnOffsetIsApplied)
{
    ref_ptr<CApproachObject> object(new CApproachObject);

    CGameObjectTarget following(object.get(), 0, 0);
    EXPECT_EQ(following.GetStoredPoint(), (CPoint{0, 0}));
    EXPECT_EQ(following.GetPoint(), (CPoint{10, 20}));
    object->approach = {11, 21};
    EXPECT_EQ(following.GetPoint(), (CPoint{11, 21}));

    // With an offset and no id to find the object again, the first point is kept for good.
    CGameObjectTarget offset(object.get(), 5, -5);
    EXPECT_EQ(offset.GetPoint(), (CPoint{16, 16}));
    EXPECT_EQ(offset.GetObject(), nullptr);
    object->approach = {0, 0};
    EXPECT_EQ(offset.GetPoint(), (CPoint{16, 16}));

    // A copy holds its own weak link; once the object has died the stored point answers.
    CGameObjectTarget copy = following;
    following.SetPoint(7, 8);
    EXPECT_EQ(following.GetPoint(), (CPoint{7, 8}));
    object.reset();
    EXPECT_EQ(copy.GetObject(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(copy.GetPoint(), (CPoint{0, 0}));
}

TEST(RainTest, TheFlashShakesDuringItsFirstHalfAndCoversTheWindowWhileItLasts)
{
    SRenderOffset offset{4.0f, 4.0f};
    CKXRain rain(nullptr, &offset);
    rain.Update(0.1f);
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(offset.y, 0.0f);

    rain.StartFlash(1.0f);
    bool moved = false;
    for (int step = 0; step < 4; ++step) {
        rain.Update(0.1f);
        EXPECT_LE(std::fabs(offset.x), CKXRain::kShakePixels);
        EXPECT_LE(std::fabs(offset.y), CKXRain::kShakePixels);
        moved = moved || offset.x != 0.0f || offset.y != 0.0f;
    }
    EXPECT_TRUE(moved);
    rain.Update(0.2f);
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(offset.y, 0.0f);
    EXPECT_EQ(rain.GetFlashValue(), 1.0f);

    Ostrel::Graphics::CRecordingGraphics graphics;
    Ostrel::CDisplayMode& mode = graphics.EditDisplayMode();
    mode.gameWidth = mode.displayWidth = 64;
    mode.gameHeight = mode.displayHeight = 48;
    graphics.CreateQuadVertexBuffer();
    graphics.CreateSpriteQueue();
    graphics.ClearRecord();
    rain.DrawFlash(graphics);
    ASSERT_EQ(graphics.GetDraws().size(), 1u);
    const auto* vertices = reinterpret_cast<const Ostrel::Graphics::SSpriteVertex*>(graphics.GetDraws()[0].vertexBytes.data());
    EXPECT_EQ(Ostrel::CColor(vertices[0].color).GetAlpha(), 0x78);
    float right = 0.0f;
    float bottom = 0.0f;
    for (int v = 0; v < 4; ++v) {
        right = std::fmax(right, vertices[v].x);
        bottom = std::fmax(bottom, vertices[v].y);
    }
    EXPECT_FLOAT_EQ(right, 64.0f);
    EXPECT_FLOAT_EQ(bottom, 48.0f);

    rain.Update(0.5f);
    EXPECT_EQ(rain.GetFlashValue(), 0.0f);
    rain.DrawFlash(graphics);
    EXPECT_EQ(graphics.GetDraws().size(), 1u);
}

} // namespace
