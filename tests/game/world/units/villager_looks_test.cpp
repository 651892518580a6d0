// The villager's paper doll: the random look in its order of draws, the colour packing, the sprite
// names by activity, sex and style, the frames, anchors and layers each pose queues, the head frames
// and the scales by age.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/foundation/Random.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/VillagerLooks.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/units/UnitGeometry.h"

namespace {

using KXObjects::CKXUnitRender;
using Ostrel::ref_ptr;
using UnitsTest::kPi;

class VillagerLooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        m_level.SetHairColors({0xFF000011u, 0xFF000022u, 0xFF000033u});
    }
    void TearDown() override
    {
        for (ref_ptr<CKXUnit>& unit : m_made) {
            unit->Shutdown();
        }
    }

    ref_ptr<CKXUnit> Make(bool male, bool customer = false, float age = 30.0f)
    {
        ref_ptr<CKXUnit> unit(new CKXUnit(&m_level, customer));
        unit->SetMale(male);
        unit->Init(&m_level, nullptr, 5001 + static_cast<int32_t>(m_made.size()));
        unit->SetAge(age);
        m_made.push_back(unit);
        return unit;
    }

    // The layers the pose queues, drawn at (500, 400).
    std::vector<CKXUnitRender::SLayerDraw> Draw(CKXUnit& unit, const CKXUnitRender::SPose& pose)
    {
        std::vector<CKXUnitRender::SLayerDraw> trace;
        CKXUnitRender& looks = *unit.GetRender();
        // The pose stays in the render after the draw, which lets a test ask GetSpriteNames for
        // the same load afterwards.
        looks.Pose() = pose;
        // The trace points at a local vector, so it has to be taken off again before returning; a
        // later Draw would otherwise write to one that is gone.
        looks.SetTrace(&trace);
        Ostrel::Graphics::CSpriteBatch batch(m_graphics, false);
        looks.Draw(batch, 500, 400);
        looks.SetTrace(nullptr);
        return trace;
    }

    static std::vector<std::string> Names(const std::vector<CKXUnitRender::SLayerDraw>& trace)
    {
        std::vector<std::string> names;
        for (const CKXUnitRender::SLayerDraw& layer : trace) {
            names.push_back(layer.sprite);
        }
        return names;
    }

    Ostrel::Graphics::CRecordingGraphics m_graphics;
    CKXLevel m_level{nullptr, nullptr};
    std::vector<ref_ptr<CKXUnit>> m_made;
};

TEST_F(VillagerLooksTest, TheLookIsDrawnInItsOrderAndTheHairColourComesFromTheLevelsList)
{
    for (const uint32_t seed : {1u, 99u, 12345u}) {
        SCOPED_TRACE(seed);
        // Made before the seed is set: a unit's own look takes numbers from the same generator and
        // would shift the sequence compared below.
        const ref_ptr<CKXUnit> unit = Make(true);
        // The same draws again from the same seed.
        Ostrel::GetRandomGenerator().Seed(seed);
        CKXUnitRender looks(unit.get());
        // A twin generator with the same seed foretells each draw. Every Next below stands for one
        // draw of the constructor, in the order shirt, trousers, hair, look seed, then three for
        // the shirt colour, so moving one of these lines breaks those after it.
        Ostrel::CRandomGenerator expected(seed);
        EXPECT_EQ(looks.GetShirtStyle(), static_cast<int32_t>(expected.Next() % 5u));
        EXPECT_EQ(looks.GetTrousersStyle(), static_cast<int32_t>(expected.Next() % 5u));
        EXPECT_EQ(looks.GetHairStyle(), static_cast<int32_t>(expected.Next() % 3u));
        const auto lookSeed = static_cast<int32_t>(expected.Next() % 1000u);
        EXPECT_EQ(looks.GetLookSeed(), lookSeed);
        EXPECT_EQ(looks.GetHairColor(), m_level.GetHairColors()[static_cast<size_t>(lookSeed) % 3]);
        // Scales a 32-bit draw to the range 0 to 1; 0x80000000 gives 0.5. The product is formed in
        // double and cut to float last, because a float cannot hold all 32 bits.
        const auto r = [&expected] { return static_cast<float>(expected.Next() * (1.0 / 4294967296.0)); };
        // Three separate statements fix the order of the draws. Written as arguments of one call
        // they could be evaluated in any order.
        const float hue = r();
        const float saturation = 0.9f + 0.1f * r();
        const float lightness = 0.6f + 0.2f * r();
        EXPECT_EQ(looks.GetShirtColor(), KXObjects::PackHSL(hue, saturation, lightness));
        EXPECT_EQ(looks.GetSpareColor(), looks.GetTrousersColor());
        EXPECT_EQ(looks.GetBagStyle(), -1);
        EXPECT_EQ(looks.GetBagColor(), 0u);
        EXPECT_EQ(looks.GetShirtColor() >> 24, 0xFFu);
    }
    // A level without hair colours gives the default rather than a remainder by 0.
    m_level.SetHairColors({});
    EXPECT_EQ(Make(false)->GetHairColour(), CKXUnitRender::kDefaultHairColor);
}

TEST_F(VillagerLooksTest, ColoursPackClampedChannelsAndHslFollowsTheSixSectors)
{
    const struct {
        float hue;
        float saturation;
        float lightness;
        // Alpha is the top byte, then blue, green and red, which is why pure red reads 0xFF0000FF.
        // Channels are cut, not rounded: 0.5 x 255 = 127.5 becomes 0x7F.
        uint32_t packed;
    } cases[] = {
        {0.0f, 1.0f, 0.5f, 0xFF0000FFu},          // red
        {1.0f / 3.0f, 1.0f, 0.5f, 0xFF00FF00u},   // green
        {2.0f / 3.0f, 1.0f, 0.5f, 0xFFFF0000u},   // blue
        {0.0f, 0.0f, 1.0f, 0xFFFFFFFFu},          // white
        {0.5f, 1.0f, 0.25f, 0xFF7F7F00u},         // dark cyan: min would be below 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KXObjects::PackHSL(c.hue, c.saturation, c.lightness), c.packed) << c.hue;
    }
    // Out-of-range input is held to the ends: 1.5 becomes 255 and -1 becomes 0. The NaN gives 0 as
    // well instead of an undefined conversion to an integer.
    EXPECT_EQ(KXObjects::PackColorFloats(1.5f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f), 0xFF0000FFu);
    EXPECT_EQ(KXObjects::PackColorFloats(0.5f, 0.5f, 0.5f, 0.5f), 0x7F7F7F7Fu);
}

TEST_F(VillagerLooksTest, SpriteNamesByActivitySexAndStyleWithoutABagForVillagersOrWhileResting)
{
    const ref_ptr<CKXUnit> man = Make(true);
    const ref_ptr<CKXUnit> woman = Make(false);
    const ref_ptr<CKXUnit> customer = Make(false, true);
    CKXUnitRender& looks = *man->GetRender();
    char shirt[16];
    std::snprintf(shirt, sizeof(shirt), "_%02i", looks.GetShirtStyle());
    const struct {
        int32_t activity;
        int32_t carry;
        // Activities share bodies: 0 and 11 stand, 2 and 3 work, 8 and 9 are the skeleton. Only
        // the second walking row has a load, and there item 2 turns walk into carry.
        const char* body;
    } cases[] = {{0, 0, "male_body_stay"},    {11, 0, "male_body_stay"},    {1, 0, "male_body_walk"},
                 {1, 2, "male_body_carry"},   {2, 0, "male_body_work"},     {3, 0, "male_body_work"},
                 {4, 0, "male_body_rest"},    {5, 0, "male_body_sandrest"}, {6, 0, "male_body_restdoc"},
                 {8, 0, "skeleton"},          {9, 0, "skeleton"}};
    for (const auto& c : cases) {
        looks.Pose().carryItem = c.carry;
        const CKXUnitRender::SSpriteNames names = looks.GetSpriteNames(c.activity);
        EXPECT_EQ(names.body, c.body) << c.activity;
        EXPECT_TRUE(names.bag.empty());
        if (std::string(c.body) != "skeleton") {
            // The shirt name is the body name with the four letters after male_ exchanged, plus
            // the style: with style 3, male_body_stay gives male_shirt_stay_03.
            EXPECT_EQ(names.shirt, std::string(c.body).replace(5, 4, "shirt") + shirt);
        } else {
            EXPECT_TRUE(names.shirt.empty());
        }
    }
    EXPECT_EQ(woman->GetRender()->GetSpriteNames(0).body, "female_body_stay");
    CKXUnitRender& customerLooks = *customer->GetRender();
    ASSERT_GE(customerLooks.GetBagStyle(), 0);
    char bag[40];
    std::snprintf(bag, sizeof(bag), "female_bag_stay_%02i", customerLooks.GetBagStyle());
    EXPECT_EQ(customerLooks.GetSpriteNames(0).bag, bag);
    for (const int32_t resting : {4, 5, 6}) {
        EXPECT_TRUE(customerLooks.GetSpriteNames(resting).bag.empty());
    }
    // A customer wears a hat.
    const std::vector<std::string> drawn = Names(Draw(*customer, {}));
    // The hat is queued last and its style may vary, so only the fixed first 11 characters of the
    // name are compared.
    EXPECT_EQ(drawn.back().substr(0, 11), "female_hat_");
}

TEST_F(VillagerLooksTest, ADrawAfterTheSexOrTheCarryChangeShowsTheNewNames)
{
    // Each draw queues what GetSpriteNames forms for the look as it is now, not as it was drawn last.
    const ref_ptr<CKXUnit> unit = Make(true);
    CKXUnitRender& looks = *unit->GetRender();
    CKXUnitRender::SPose walking;
    walking.activity = 1;
    // GetSpriteNames takes the activity as an argument but the load from the pose in the render,
    // so this gives the right names only once that pose has been set.
    const auto expected = [&looks](int32_t activity) {
        const CKXUnitRender::SSpriteNames names = looks.GetSpriteNames(activity);
        return std::vector<std::string>{names.body, names.trousers, names.shirt};
    };
    const auto bodyLayers = [this, &unit](const CKXUnitRender::SPose& pose) {
        const std::vector<std::string> names = Names(Draw(*unit, pose));
        return std::vector<std::string>(names.begin() + 1, names.begin() + 4);
    };
    // The names the pose asks for are taken after the draw, which hands the pose over.
    const auto check = [&](const CKXUnitRender::SPose& pose) {
        const std::vector<std::string> drawn = bodyLayers(pose);
        EXPECT_EQ(drawn, expected(pose.activity));
    };
    check(walking);
    looks.SetMale(false);
    check(walking);
    walking.carryItem = 2;
    check(walking);
    // Compares with a fixed name, as the draw and GetSpriteNames could otherwise agree on the same
    // stale one.
    EXPECT_EQ(expected(1).front(), "female_body_carry");
}

TEST_F(VillagerLooksTest, EachPoseQueuesItsFramesAnchorsAndLayersInOrder)
{
    const ref_ptr<CKXUnit> man = Make(true);
    CKXUnitRender& looks = *man->GetRender();
    const std::string hair = "male_hair_0" + std::to_string(looks.GetHairStyle());
    const std::string shirt = looks.GetSpriteNames(0).shirt;

    // Standing: empty hands take the odd frame, anything in them (the dummy too) the even one.
    for (const int32_t carry : {0, 1, 2}) {
        CKXUnitRender::SPose pose;
        pose.sector = 2;
        pose.mirrored = true;
        pose.carryItem = carry;
        const std::vector<CKXUnitRender::SLayerDraw> trace = Draw(*man, pose);
        const std::vector<std::string> names = Names(trace);
        ASSERT_GE(names.size(), 6u);
        EXPECT_EQ(names[0], "unit_shadow");
        EXPECT_EQ(names[1], "male_body_stay");
        // Two frames to each sector: 2 x 2 + 1 = 5 with empty hands, 2 x 2 = 4 otherwise.
        EXPECT_EQ(trace[1].frame, carry == 0 ? 5 : 4);
        EXPECT_EQ(trace[1].x, 425.0f);
        EXPECT_EQ(trace[1].y, 280.0f);
        EXPECT_EQ(trace[1].flags, 1u);
        EXPECT_EQ(trace[2].color, looks.GetTrousersColor());
        EXPECT_EQ(trace[3].color, looks.GetShirtColor());
        // Item 1 counts as a load for the frame but queues no layer of its own, so the count stays
        // at 6.
        const bool item = carry == 2;
        EXPECT_EQ(names.size(), item ? 7u : 6u);
        if (item) {
            EXPECT_EQ(names[4], "carry_apple");
            EXPECT_EQ(trace[4].x, 503.0f - 75.0f);
            EXPECT_EQ(trace[4].frame, 2);
        }
        // Head and hair are found from the end, because an item before them moves their index by
        // one.
        EXPECT_EQ(names[names.size() - 2], "male_head");
        EXPECT_EQ(names.back(), hair);
        EXPECT_EQ(trace.back().color, looks.GetHairColor());
    }

    // Walking: frame (|trunc(trunc(progress) / 9)| mod 8) + 8 x sector, shadow 5 higher.
    const struct {
        float progress;
        int32_t sector;
        int32_t frame;
    } walks[] = {{0.0f, 0, 0}, {100.0f, 1, 11 % 8 + 8}, {-100.0f, 3, 3 + 24}, {80.9f, 2, 0 + 16}};
    for (const auto& walk : walks) {
        // Progress 100 gives 100 / 9 = 11, 11 mod 8 = 3 and, in sector 1, frame 11. At -100 the
        // sign is dropped after the division, so it is 3 again, plus 24 for sector 3.
        man->SetProgress(walk.progress);
        CKXUnitRender::SPose pose;
        pose.activity = 1;
        pose.sector = walk.sector;
        const std::vector<CKXUnitRender::SLayerDraw> trace = Draw(*man, pose);
        EXPECT_EQ(trace[0].y, 395.0f);
        EXPECT_EQ(trace[1].sprite, "male_body_walk");
        EXPECT_EQ(trace[1].frame, walk.frame) << walk.progress;
    }

    // Working: frames 0-3 for activity 3, 4-7 for 2, never flipped; a load is drawn first.
    man->SetProgress(6.0f);
    CKXUnitRender::SPose work;
    work.activity = 2;
    work.mirrored = true;
    work.carryItem = 2;
    std::vector<CKXUnitRender::SLayerDraw> trace = Draw(*man, work);
    EXPECT_EQ(Names(trace)[0], "carry_apple");
    // At progress 6 both work activities are on the third of their four frames: 4 + 2 = 6 for
    // activity 2 and 2 for activity 3. The load at the front pushes the body to index 2; without
    // it the body is at 1.
    EXPECT_EQ(trace[2].frame, 6);
    EXPECT_EQ(trace[2].flags, 0u);
    work.activity = 3;
    work.carryItem = 0;
    trace = Draw(*man, work);
    EXPECT_EQ(trace[1].frame, 2);
    // The head of activity 3 moves right on the middle frames.
    EXPECT_EQ(trace[trace.size() - 2].x, 502.0f);

    // Resting on sand: shadow, frame = sector, flipped when mirrored, the load always flipped.
    CKXUnitRender::SPose sand;
    sand.activity = 5;
    sand.sector = 1;
    sand.mirrored = true;
    sand.carryItem = 2;
    trace = Draw(*man, sand);
    EXPECT_EQ(Names(trace)[0], "unit_shadow");
    EXPECT_EQ(trace[0].y, 370.0f);
    EXPECT_EQ(trace[1].frame, 1);
    EXPECT_EQ(trace[1].flags, 0x1001u);
    EXPECT_EQ(trace[4].sprite, "carry_apple");
    EXPECT_EQ(trace[4].flags, 1u);

    // Other poses draw no body, only the head; activity 8 draws nothing at all.
    CKXUnitRender::SPose other;
    other.activity = 7;
    other.arrow = true;
    EXPECT_EQ(Names(Draw(*man, other)), (std::vector<std::string>{"unit_arrow", "male_head", hair}));
    other.activity = 8;
    EXPECT_TRUE(Draw(*man, other).empty());
    other.activity = 9;
    trace = Draw(*man, other);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].sprite, "skeleton");
    // The skeleton's flip is taken from the shirt style, so it does not change from draw to draw:
    // odd styles are mirrored, even ones are not.
    EXPECT_EQ(trace[0].flags, (looks.GetShirtStyle() & 1) != 0 ? 1u : 0u);
    // Inside, only the arrow shows; it bobs over the head.
    CKXUnitRender::SPose inside;
    inside.inside = true;
    inside.arrow = true;
    trace = Draw(*man, inside);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].sprite, "unit_arrow");
    // The middle of the bob is 400 - 66 - 2 - 45 = 287; the tolerance of 6 leaves room for
    // wherever the motion stands at this moment.
    EXPECT_NEAR(trace[0].y, 400.0f - 66.0f - 2.0f - 45.0f, 6.0f);
}

TEST_F(VillagerLooksTest, HeadFramesTurnInFifteenDegreeStepsAndScalesFollowTheAge)
{
    const struct {
        float angle;
        int32_t frame;
    } heads[] = {{-kPi / 12.0f, 23}, {kPi / 12.0f, 1}, {0.0f, 0}, {kPi, 12}, {-kPi, 12}, {-kPi / 2.0f, 18}, {100.0f, 23}};
    for (const auto& head : heads) {
        // 24 frames make the circle, counted from 0. Negative angles go on from the far end, so
        // -90 degrees is 24 - 6 = 18, and both pi and -pi are 12. 100 radians, well past one turn,
        // ends at the last frame, 23.
        EXPECT_EQ(CKXUnitRender::HeadFrame(head.angle), head.frame) << head.angle;
    }
    EXPECT_EQ(CKXUnitRender::HeadFrame(std::numeric_limits<float>::quiet_NaN()), 0);

    // The body scale does not grow steadily with age: a one-year-old gets 0.8, a ten-year-old
    // 0.65, and both 15 and 40 get 1. The head has a scale of its own, larger than the body's for
    // the two children.
    const struct {
        float age;
        float body;
        float head;
        uint32_t headFlags;
    } ages[] = {{1.0f, 0.8f, 0.85f, 4u}, {10.0f, 0.65f, 0.8f, 4u}, {15.0f, 1.0f, 1.0f, 0x1000u}, {40.0f, 1.0f, 1.0f, 0x1000u}};
    for (const auto& age : ages) {
        const ref_ptr<CKXUnit> unit = Make(false, false, age.age);
        EXPECT_EQ(unit->GetRender()->GetScale(), age.body) << age.age;
        const std::vector<CKXUnitRender::SLayerDraw> trace = Draw(*unit, {});
        const CKXUnitRender::SLayerDraw& head = trace[trace.size() - 2];
        EXPECT_EQ(head.sprite, "female_head");
        EXPECT_EQ(head.scale, age.head);
        EXPECT_EQ(head.flags, age.headFlags);
        EXPECT_EQ(trace[1].scale, age.body);
        // The head's height follows the body scale, not the head's own: at age 10 it is 400 - 64 x
        // 0.65 - 2 = 356.4, full-grown 334.
        EXPECT_FLOAT_EQ(head.y, 400.0f - 64.0f * age.body - 2.0f);
    }
}

} // namespace
