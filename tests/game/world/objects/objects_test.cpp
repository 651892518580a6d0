// The object target's point rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectTarget.h"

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

} // namespace
