// Shapes of sprite, group and particle objects of a loaded layout: the sprite's frame, its scaled
// hit test, the frame of its animation at a time, and particle objects advancing.
#include <gtest/gtest.h>

#include "engine/place/PlaceGlint.h"
#include "engine/sprite/Sprite.h"
#include "game/world/objects/ObjectShape.h"
#include "tests/engine/place/PlaceFileTestSupport.h"

namespace {

using KXObjects::CPlaceObjectShape;

class GeoSpriteShapeTest : public PlaceFileTest::CPlaceFileTest {
protected:
    void SetUp() override
    {
        PlaceFileTest::CPlaceFileTest::SetUp();
        WriteData("menu.place", PlaceFileTest::MakeMenuFile());
        m_file = m_manager->LoadPlaceFile("menu.place", false);
        ASSERT_NE(m_file, nullptr);
    }
    void TearDown() override
    {
        m_file = nullptr;
        PlaceFileTest::CPlaceFileTest::TearDown();
    }

    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> m_file;
};

TEST_F(GeoSpriteShapeTest, ASpriteObjectTakesItsSpriteAndFrameAndHitsThroughTheScaledFrame)
{
    CPlaceObjectShape button(m_file->FindObject("Menu", "Button"));
    ASSERT_NE(button.GetSprite(), nullptr);
    EXPECT_GE(button.GetFrame(), 0);
    // Three frames of "block": the sprite animates.
    EXPECT_TRUE(button.IsFrameDriven());
    EXPECT_FALSE(button.IsAnimated());
    EXPECT_FALSE(button.HasOutline());
    // A 100 x 50 placement of an 8 x 8 frame: the whole placement maps into the frame.
    EXPECT_EQ(button.GetBounds(), (KXObjects::SObjectRect{150, 75, 250, 125}));
    EXPECT_TRUE(button.HitTest(150, 75));
    EXPECT_TRUE(button.HitTest(249, 124));
    EXPECT_FALSE(button.HitTest(250, 100));

    // At 15 frames a second the second frame shows from 1/15 s on.
    button.SyncFrame(0.1f);
    EXPECT_EQ(button.GetFrame(), 1);
    EXPECT_EQ(button.GetSprite()->GetFrameIndex(), 1);

    CPlaceObjectShape still(m_file->FindObject("Menu", "Anchor"));
    EXPECT_EQ(still.GetSprite(), nullptr);
    EXPECT_EQ(still.GetFrame(), -1);
}

TEST_F(GeoSpriteShapeTest, GroupsAndParticleObjectsAreAnimatedAndAdvanceTheirEmitters)
{
    CPlaceObjectShape group(m_file->FindObject("Menu", "Panel"));
    EXPECT_FALSE(group.IsAnimated());
    // Its members show the one-frame sprite "still".
    EXPECT_FALSE(group.IsFrameDriven());

    auto* sparks = dynamic_cast<Ostrel::Graphics::PlaceFile::CPlaceGlintObject*>(m_file->FindObject("Effects", "Sparks"));
    ASSERT_NE(sparks, nullptr);
    CPlaceObjectShape shape(sparks);
    EXPECT_TRUE(shape.IsAnimated());
    for (int step = 0; step < 5; ++step) {
        shape.UpdateAnimated(0.1f);
    }
    ASSERT_NE(sparks->GetEmitter(), nullptr);
    EXPECT_GT(sparks->GetEmitter()->GetParticleCount(), 0);
}

} // namespace
