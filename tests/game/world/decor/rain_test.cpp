// The rain: its periods and flags, the drops, the thunder with its flash and shake, drawing the
// streaks and splashes into the repeating tile, its drawing objects and sound, and its record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "engine/foundation/Random.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/SprFile.h"
#include "game/world/decor/KXRain.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/AmbientSounds.h"
#include "tests/game/world/decor/DecorFixture.h"

namespace {

using DecorTest::CRainDefines;
using OstrelTest::Thrown;

// The generator is shared by the whole process, so the fixture seeds it with this value and a test
// can build a second generator with the same seed to tell how many values were drawn.
constexpr uint32_t kSeed = 77;

// Gives each test a level of its own and works on the rain that level holds. The order of the
// members matters: the level takes the address of offset, so offset is declared before it and
// destroyed after it, and rain is a reference into the level, so it comes last.
class RainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The arguments are the bounds of the dry period, the bounds of the rainy period and the
        // time between thunders. They are set before Init because Init starts the first dry period
        // from them. Equal bounds make the lengths exact: 100 s dry, then 1000 s of rain.
        CRainDefines::Periods(100.0f, 100.0f, 1000.0f, 1000.0f, 4.0f);
        // Seeding comes before Init, so any value Init drew would show as a shift in the sequence.
        Ostrel::GetRandomGenerator().Seed(kSeed);
        rain.Init();
    }

    void Flag(int32_t event, uint8_t value) { level.SetEventFlag(event, value); }
    uint8_t Flag(int32_t event) const { return level.GetEventFlag(event); }

    CRainDefines defines;
    SRenderOffset offset;
    CKXLevel level{nullptr, nullptr, &offset};
    CKXRain& rain = level.GetRain();
};

TEST_F(RainTest, APeriodOfEqualBoundsDrawsNothingAndOneOfZeroOrLessEndsAtOnce)
{
    EXPECT_FLOAT_EQ(rain.GetTimer().period, 100.0f);
    EXPECT_TRUE(rain.GetTimer().running);
    // The reference stands at the start of the same sequence. Had Init drawn even one value to
    // choose the period, the shared generator would be a step ahead and the two next values would
    // differ.
    Ostrel::CRandomGenerator reference(kSeed);
    EXPECT_EQ(Ostrel::GetRandomGenerator().Next(), reference.Next());

    // Bounds the wrong way round or at or below 0 still give a length, and no division.
    for (const auto& [low, high] : {std::pair{10.0f, 5.0f}, std::pair{0.0f, 0.0f}, std::pair{-3.0f, -1.0f}}) {
        SCOPED_TRACE(low);
        CRainDefines::Set(KXDef::RAIN_NONE_MIN, low);
        CRainDefines::Set(KXDef::RAIN_NONE_MAX, high);
        rain.StartDryPeriod();
        const float period = rain.GetTimer().period;
        // The accepted range is built with min and max because the first pair is reversed: 10 and
        // 5 may give anything from 5 to 10. The pairs 0, 0 and -3, -1 give lengths of 0 or less,
        // which must leave the timer expired from the start.
        EXPECT_TRUE(period <= std::max(low, high) && period >= std::min(low, high)) << period;
        EXPECT_EQ(rain.GetTimer().expired, period <= 0.0f);
    }
    // An expired dry period turns to rain at the next update that lets the weather run.
    Flag(ELevelEvent::ALLOW_RAIN, 1);
    // The last pair of the loop left a dry period below 0, so even a step of 0.01 s is enough for
    // the change.
    rain.Update(0.01f);
    EXPECT_EQ(rain.GetState(), CKXRain::STATE_RAINING);
}

TEST_F(RainTest, WithoutAllowRainTheTimerStandsAndRainStartGivesOneRainyUpdate)
{
    // Half the dry period passes in one step, yet the timer stays at 0, since ALLOW_RAIN is not
    // set on a fresh level.
    rain.Update(50.0f);
    EXPECT_FLOAT_EQ(rain.GetTimer().time, 0.0f);
    EXPECT_EQ(Flag(ELevelEvent::IS_RAINING), 0);

    Flag(ELevelEvent::RAIN_START, 1);
    // Adding up the flag after every step counts the updates that reported rain. Five steps leave
    // room to see that the flag goes up once, comes down again and is not raised a second time by
    // the same request.
    int rainy = 0;
    for (int update = 0; update < 5; ++update) {
        rain.Update(0.1f);
        rainy += Flag(ELevelEvent::IS_RAINING);
    }
    EXPECT_EQ(rainy, 1);
    // The request is used up by the rain; if it stayed set, the rain would begin again at a later
    // update.
    EXPECT_EQ(Flag(ELevelEvent::RAIN_START), 0);
    EXPECT_EQ(rain.GetState(), CKXRain::STATE_DRY);
    // The short rain is followed by a whole new dry period, again 100 s by the fixture's bounds.
    EXPECT_FLOAT_EQ(rain.GetTimer().period, 100.0f);
    // The one rainy update placed every drop.
    for (const CKXRain::CDrop& drop : rain.GetDrops()) {
        EXPECT_NE(drop.state, CKXRain::CDrop::STATE_IDLE);
    }
}

TEST_F(RainTest, TheDryPeriodEndsInRainWhichEndsWhenItsTimeIsUpOrRainIsNoLongerAllowed)
{
    // New bounds do not touch a period that is already running: Init took 100 s from the old ones,
    // so the dry period has to be started again to get the length of 1 s.
    CRainDefines::Periods(1.0f, 1.0f, 2.0f, 2.0f, 4.0f);
    rain.StartDryPeriod();
    Flag(ELevelEvent::ALLOW_RAIN, 1);
    rain.Update(0.5f);
    EXPECT_EQ(rain.GetState(), CKXRain::STATE_DRY);
    // The two halves add up to exactly 1.0, and reaching the period is enough to end it. This
    // update only changes the state and takes the rainy length of 2 s; the flag goes up with the
    // next one.
    rain.Update(0.5f);
    EXPECT_EQ(rain.GetState(), CKXRain::STATE_RAINING);
    EXPECT_FLOAT_EQ(rain.GetTimer().period, 2.0f);
    EXPECT_EQ(Flag(ELevelEvent::IS_RAINING), 0);
    rain.Update(1.0f);
    EXPECT_EQ(Flag(ELevelEvent::IS_RAINING), 1);
    // The update that ends the rain still raises the flag; the next one clears it.
    rain.Update(1.0f);
    EXPECT_EQ(rain.GetState(), CKXRain::STATE_DRY);
    EXPECT_EQ(Flag(ELevelEvent::IS_RAINING), 1);
    rain.Update(0.1f);
    EXPECT_EQ(Flag(ELevelEvent::IS_RAINING), 0);

    // The new dry period of 1 s has run for just 0.1 s, so it is the request that brings this rain
    // and not the timer.
    Flag(ELevelEvent::RAIN_START, 1);
    rain.Update(0.1f);
    rain.Update(0.1f);
    EXPECT_EQ(rain.GetState(), CKXRain::STATE_RAINING);
    // The rain has lasted far less than its 2 s here, so the change to dry can come only from the
    // permission being withdrawn.
    Flag(ELevelEvent::ALLOW_RAIN, 0);
    rain.Update(0.1f);
    EXPECT_EQ(rain.GetState(), CKXRain::STATE_DRY);
}

TEST_F(RainTest, TheFirstThunderComesAfterTwentySecondsOfRainAndThenEveryThunderTime)
{
    Flag(ELevelEvent::ALLOW_RAIN, 1);
    Flag(ELevelEvent::RAIN_START, 1);
    // This step turns the weather to rain and does not count as rained time, which is why the sum
    // below starts at 0 after it.
    rain.Update(0.5f);
    float rained = 0.0f;
    // The limit of 30 s ends the loop if no thunder comes, so a failure shows as a wrong sum and
    // not as a hang.
    while (rain.GetThunderCurve() == nullptr && rained < 30.0f) {
        rain.Update(0.5f);
        rained += 0.5f;
    }
    // Forty steps of 0.5 s use up the 20 s of countdown, and the thunder starts with the step
    // after them: 41 * 0.5 = 20.5. The countdown is then set to the 4 s given to Periods.
    EXPECT_FLOAT_EQ(rained, 20.5f);
    EXPECT_FLOAT_EQ(rain.GetThunderCountdown(), 4.0f);
    EXPECT_EQ(Flag(ELevelEvent::RAIN_THUNDER), 0);
    // The curve lives 0.8 s and is released after it (its time lags one step behind).
    int updates = 0;
    while (rain.GetThunderCurve() != nullptr && updates < 100) {
        rain.Update(0.125f);
        ++updates;
    }
    // With the lag, the seventh update sees 6 * 0.125 = 0.75, which is still below 0.8, and the
    // eighth sees 0.875 and releases the curve. A step of 0.125 is exact in binary, so the count
    // does not depend on rounding.
    EXPECT_EQ(updates, 8);
    // A thunder asked for while one runs waits until the running one is released.
    rain.StartThunder();
    Flag(ELevelEvent::RAIN_THUNDER, 1);
    rain.Update(0.1f);
    EXPECT_EQ(Flag(ELevelEvent::RAIN_THUNDER), 1);
    while (rain.GetThunderCurve() != nullptr) {
        rain.Update(0.1f);
    }
    // The update that releases the old curve does not yet start the waiting one. The flag survives
    // it and is cleared by the following update, together with the new curve.
    EXPECT_EQ(Flag(ELevelEvent::RAIN_THUNDER), 1);
    rain.Update(0.1f);
    EXPECT_NE(rain.GetThunderCurve(), nullptr);
    EXPECT_EQ(Flag(ELevelEvent::RAIN_THUNDER), 0);
}

TEST_F(RainTest, AThunderFlashesFourTimesAndShakesTheViewForItsFirstTenthsOfASecond)
{
    rain.StartThunder();
    // The reference leads into the curve the rain holds now, so it is read only before the rain is
    // updated or another thunder is started.
    const CKXRain::CThunderCurve& curve = *rain.GetThunderCurve();
    EXPECT_FLOAT_EQ(curve.duration, 0.8f);
    // The samples find the light on at 0 to 0.04, 0.17, 0.62 and 0.77 with a dark sample after
    // each, which makes four flashes. At the full duration of 0.8 the value is already 0, so the
    // screen does not stay lit at the end.
    for (const auto& [time, value] : {std::pair{0.0f, 1}, std::pair{0.04f, 1}, std::pair{0.1f, 0}, std::pair{0.17f, 1},
                                      std::pair{0.4f, 0}, std::pair{0.62f, 1}, std::pair{0.7f, 0}, std::pair{0.77f, 1},
                                      std::pair{0.8f, 0}}) {
        EXPECT_EQ(curve.Evaluate(time), value) << time;
    }
    Flag(ELevelEvent::ALLOW_RAIN, 1);
    Flag(ELevelEvent::RAIN_START, 1);
    // A step of no length uses up the request and turns the weather to rain without moving any
    // timer, so the thunder started next begins at time 0.
    rain.Update(0.0f);
    rain.StartThunder();
    bool shaken = false;
    while (rain.GetThunderCurve() != nullptr) {
        // The time is read before the update for two reasons: the update works with the time from
        // before its own step, and it may release the curve, after which there is nothing to read.
        const bool shaking = rain.GetThunderCurve()->time < CKXRain::kShakeTime;
        rain.Update(0.05f);
        EXPECT_LE(std::fabs(offset.x), CKXRain::kShakePixels);
        EXPECT_LE(std::fabs(offset.y), CKXRain::kShakePixels);
        if (!shaking) {
            EXPECT_EQ(offset.x, 0.0f);
            EXPECT_EQ(offset.y, 0.0f);
        }
        // The bounds above would also hold for an offset that stays at 0, so the loop remembers
        // whether the view moved at all.
        shaken = shaken || offset.x != 0.0f;
    }
    EXPECT_TRUE(shaken);
    rain.Update(0.05f);
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(offset.y, 0.0f);
}

TEST_F(RainTest, APauseDuringAThunderNeitherWhitensTheScreenNorKeepsTheMapShifted)
{
    Flag(ELevelEvent::ALLOW_RAIN, 1);
    Flag(ELevelEvent::RAIN_START, 1);
    rain.Update(0.0f);
    rain.StartThunder();
    rain.Update(0.05f);
    // Without a shift at this point the check for 0 after the pause would prove nothing, so the
    // test stops here.
    ASSERT_NE(offset.x, 0.0f);
    Ostrel::Graphics::CRecordingGraphics graphics;
    // Game and display have the same size, so the corners of the drawn quad can be compared
    // directly with screen pixels.
    graphics.EditDisplayMode().gameWidth = graphics.EditDisplayMode().displayWidth = 1024;
    graphics.EditDisplayMode().gameHeight = graphics.EditDisplayMode().displayHeight = 768;
    graphics.CreateQuadVertexBuffer();
    graphics.CreateSpriteQueue();
    // The record is cleared after the buffers are made, so the one draw counted below is the flash
    // itself.
    graphics.ClearRecord();
    rain.DrawFlash(graphics);
    ASSERT_EQ(graphics.GetDraws().size(), 1u);
    const auto* corners = reinterpret_cast<const Ostrel::Graphics::SSpriteVertex*>(graphics.GetDraws()[0].vertexBytes.data());
    EXPECT_EQ(Ostrel::CColor(corners[0].color).GetAlpha(), 0x78);
    float right = 0.0f;
    float bottom = 0.0f;
    // The largest x and y are taken over all four corners, so the check does not depend on the
    // order of the vertices. The quad reaches the full width of 1024 and ends at 765, three pixels
    // above the bottom of 768.
    for (int corner = 0; corner < 4; ++corner) {
        right = std::fmax(right, corners[corner].x);
        bottom = std::fmax(bottom, corners[corner].y);
    }
    EXPECT_FLOAT_EQ(right, 1024.0f);
    EXPECT_FLOAT_EQ(bottom, 765.0f);

    level.SetPaused(true);
    // The step goes through the level and not through the rain, because the pause is a state of
    // the level. The thunder has run for only 0.05 s of its 0.8 s, so it is the pause that clears
    // shift and flash.
    level.Update(0.1f, 1.0f);
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(offset.y, 0.0f);
    graphics.ClearRecord();
    rain.DrawFlash(graphics);
    EXPECT_TRUE(graphics.GetDraws().empty());
}

TEST(RainDropTest, ADropFallsAlongTheSlantLandsAfterItsTimeAndSplashesSeventeenFrames)
{
    CKXRain::CDrop drop;
    int32_t x = 0;
    int32_t y = 0;
    // A drop that was not yet placed has no position, and its Step answers true at once, the same
    // answer a finished splash gives.
    EXPECT_FALSE(drop.GetPosition(-0.258819f, 0.965926f, x, y));
    EXPECT_TRUE(drop.Step(0.1f));

    // The arguments are the landing point (10, 20), the time to land, the extra height and the
    // variant. The point names where the drop hits, not where it starts.
    drop.Reset(10.0f, 20.0f, 0.5f, 50.0f, 1);
    ASSERT_TRUE(drop.GetPosition(-0.258819f, 0.965926f, x, y));
    // 150 pixels up the slant: x grows (from the right), y shrinks; truncated toward zero.
    EXPECT_EQ(x, 48);
    // The slant gives x = 10 + 150 * 0.258819 = 48.8 and y = 20 - 150 * 0.965926 = -124.9.
    // Rounding down would give -125, so the negative y shows that the fraction is cut off.
    EXPECT_EQ(y, -124);
    EXPECT_FALSE(drop.Step(0.25f));
    EXPECT_EQ(drop.state, CKXRain::CDrop::STATE_FALLING);
    // The steps add up to 0.55 s, past the landing time of 0.5 s. Landing changes the state but
    // still answers false, since the splash has yet to play.
    EXPECT_FALSE(drop.Step(0.3f));
    EXPECT_EQ(drop.state, CKXRain::CDrop::STATE_SPLASHING);
    ASSERT_TRUE(drop.GetPosition(-0.258819f, 0.965926f, x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    float splashed = 0.0f;
    // Step answers true when the splash is over. Seventeen frames at 15 a second last 1.133 s, or
    // 68 steps of 1/60 s; the tolerance of one step allows for the splash time gained while
    // landing and for rounding.
    while (!drop.Step(1.0f / 60.0f)) {
        splashed += 1.0f / 60.0f;
        ASSERT_LT(splashed, 2.0f);
    }
    EXPECT_NEAR(splashed, 17.0f / 15.0f, 1.0f / 60.0f);
}

TEST_F(RainTest, ARespawnedDropTakesFiveValuesInOrder)
{
    Ostrel::GetRandomGenerator().Seed(9);
    Ostrel::CRandomGenerator reference(9);
    CKXRain::CDrop drop;
    rain.RespawnDrop(drop);
    // The reference draws in the order x, y, time, height, variant, so exchanging two draws in
    // RespawnDrop would change the values. The remainders keep x in 0 to 1073 and y in 0 to 814;
    // dividing by 2 to the power of 32 scales a draw to a share of 5 s or of 100 pixels.
    EXPECT_FLOAT_EQ(drop.x, static_cast<float>(reference.Next() % 1074u));
    EXPECT_FLOAT_EQ(drop.y, static_cast<float>(reference.Next() % 815u));
    EXPECT_FLOAT_EQ(drop.timeToLand, static_cast<float>(reference.Next() / 4294967296.0) * 5.0f);
    EXPECT_FLOAT_EQ(drop.height, static_cast<float>(reference.Next() / 4294967296.0) * 100.0f);
    EXPECT_EQ(drop.variant, static_cast<int32_t>(reference.Next() & 1u));
    EXPECT_EQ(drop.state, CKXRain::CDrop::STATE_FALLING);
    EXPECT_EQ(drop.splashProgress, 0.0f);
}

TEST_F(RainTest, ItsDrawingObjectsCoverTheMapOverAndUnderEverythingWhileItRains)
{
    auto* spot = dynamic_cast<KXObjects::CKXRainSpot*>(level.FindObjectByID(RAIN_SPOT));
    auto* splash = dynamic_cast<KXObjects::CKXRainSplash*>(level.FindObjectByID(RAIN_SPLASH));
    ASSERT_NE(spot, nullptr);
    ASSERT_NE(splash, nullptr);
    // The splash object derives from the spot, so both go through the same checks; the cast gives
    // the list a single element type.
    for (KXObjects::CKXRainSpot* object : {spot, static_cast<KXObjects::CKXRainSpot*>(splash)}) {
        EXPECT_FALSE(object->IsAvailable());
        EXPECT_FALSE(object->IsHoverAble());
        EXPECT_EQ(object->GetBounds(), (KXObjects::SObjectRect{0, 0, 3072, 2048}));
        // The rectangle lies wholly outside the bounds and still counts as a hit, so a test
        // against the visible area does not drop these objects.
        EXPECT_TRUE(object->IntersectsRect({-500, -500, -400, -400}));
        object->Update(0.1f, 0.0f);
        EXPECT_FALSE(object->IsVisible());
    }
    spot->UpdateSortKey();
    splash->UpdateSortKey();
    // The keys lie on either side of the map's height: 2548 is 500 beyond its lower edge at 2048,
    // and -100 is before its upper edge at 0. That puts the streaks over, and the splashes under,
    // what stands on the map.
    EXPECT_FLOAT_EQ(spot->GetSortKey(), 2548.0f);
    EXPECT_FLOAT_EQ(splash->GetSortKey(), -100.0f);
    Flag(ELevelEvent::RAIN_START, 1);
    Flag(ELevelEvent::ALLOW_RAIN, 1);
    rain.Update(0.1f);
    spot->Update(0.1f, 0.0f);
    EXPECT_TRUE(spot->IsVisible());

    // The ambience is the rain's own: enabled, fixed, silent while dry, at its volume in rain.
    CAmbientSound* sound = rain.GetSound();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetSoundId(), KXData::RAIN);
    EXPECT_TRUE(sound->IsEnabled());
    EXPECT_TRUE(sound->IsFixed());
    rain.Update(0.1f);
    EXPECT_FLOAT_EQ(sound->GetMixLevel(), sound->GetVolume());
    Flag(ELevelEvent::ALLOW_RAIN, 0);
    rain.Update(0.1f);
    rain.Update(0.1f);
    EXPECT_FLOAT_EQ(sound->GetMixLevel(), 0.0f);

    // A level that already holds the id refuses the second rain's objects.
    CKXLevel other(nullptr, nullptr);
    // A plain object takes the id first. This works because building a level does not run the
    // rain's Init; the drawing objects are added by Init, and so it is Init that fails.
    Ostrel::ref_ptr<KXObjects::IGameObject> taken(new KXObjects::IGameObject());
    taken->Init(&other, nullptr, RAIN_SPOT);
    other.AddObject(taken);
    EXPECT_EQ(Thrown([&] { other.GetRain().Init(); }), "AddObject: Object ID Duplicate");
}

TEST(RainTileTest, ScreenPositionsWrapIntoTheTile)
{
    // The remainder of a negative number is negative in C++, so -5 has to be moved up by one tile:
    // -5 + 1074 = 1069.
    EXPECT_EQ(CKXRain::WrapIntoTile(-5, 1074), 1069);
    EXPECT_EQ(CKXRain::WrapIntoTile(1080, 1074), 6);
    EXPECT_EQ(CKXRain::WrapIntoTile(0, 1074), 0);
    // Here one added tile would not do: -3223 + 1074 is still negative. The remainder has to be
    // taken first, which leaves -1 and then 1073.
    EXPECT_EQ(CKXRain::WrapIntoTile(-1074 * 3 - 1, 1074), 1073);
}

TEST_F(RainTest, TheRecordHoldsTheTimerTheStateAndTheThunderCountdown)
{
    Flag(ELevelEvent::ALLOW_RAIN, 1);
    Flag(ELevelEvent::RAIN_START, 1);
    rain.Update(0.5f);
    // The first update only starts the rain, so this one alone is counted: the timer stands at 2.5
    // s and the thunder countdown at 20 - 2.5 = 17.5.
    rain.Update(2.5f);
    const std::vector<uint8_t> bytes = DecorTest::Save([&](Ostrel::CArchive& a) { rain.Serialize(a); });
    // The record is one chunk inside another. The outer header of 12 bytes gives its id first and
    // its length last, and the length of 29 covers the inner header of 12 and the 9 + 8 bytes of
    // values.
    ASSERT_EQ(bytes.size(), 12u + 12u + 9u + 8u);
    uint32_t header[3];
    std::memcpy(header, bytes.data(), sizeof(header));
    EXPECT_EQ(header[0], 0xFECEu);
    EXPECT_EQ(header[2], 29u);
    std::memcpy(header, bytes.data() + 12, sizeof(header));
    EXPECT_EQ(header[0], 0xFECFu);

    SRenderOffset other;
    CKXLevel loadedLevel(nullptr, nullptr, &other);
    // This rain was not set up by Init, so the state, the timer and the countdown checked below
    // have to come from the record.
    CKXRain& loaded = loadedLevel.GetRain();
    EXPECT_EQ(DecorTest::Load([&](Ostrel::CArchive& a) { loaded.Serialize(a); }, bytes), "(none)");
    EXPECT_EQ(loaded.GetState(), CKXRain::STATE_RAINING);
    EXPECT_FLOAT_EQ(loaded.GetTimer().time, 2.5f);
    EXPECT_FLOAT_EQ(loaded.GetTimer().period, 1000.0f);
    EXPECT_TRUE(loaded.GetTimer().running);
    EXPECT_FALSE(loaded.GetTimer().expired);
    EXPECT_FLOAT_EQ(loaded.GetThunderCountdown(), 17.5f);

    std::vector<uint8_t> wrong = bytes;
    // Ids are stored with the low byte first. Replacing CE in 0xFECE by 01 gives 0xFE01, which is
    // the 65025 in the message; the inner id 0xFECF turns into the same number.
    wrong[0] = 0x01;
    EXPECT_EQ(DecorTest::Load([&](Ostrel::CArchive& a) { loaded.Serialize(a); }, wrong),
              "Wrong Chunk ID. Expected '65230', Receive: '65025'");
    wrong = bytes;
    wrong[12] = 0x01;
    EXPECT_EQ(DecorTest::Load([&](Ostrel::CArchive& a) { loaded.Serialize(a); }, wrong),
              "Wrong Chunk ID. Expected '65231', Receive: '65025'");
    // Cut anywhere, the record fails with the archive's texts.
    std::set<std::string> texts;
    // The sizes run from an empty record to one byte short of the whole, so a cut falls inside
    // both headers and inside the values.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        const std::string text = DecorTest::Load([&](Ostrel::CArchive& a) { loaded.Serialize(a); }, cut);
        EXPECT_NE(text, "(none)") << size;
        texts.insert(text);
    }
    EXPECT_TRUE(texts.count("FileChunk::Check : ERROR") == 1) << *texts.begin();
}

class RainDrawTest : public DecorTest::CDecorFixture {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests do not go on with a
    // level that failed to open.
    void SetUp() override { ASSERT_EQ(Open(), "(none)"); }

    CRainDefines defines;
};

TEST_F(RainDrawTest, StreaksAndSplashesGoIntoTheTileEachWithItsOwnFrame)
{
    CKXRain& rain = level->GetRain();
    CRainDefines::Periods(100.0f, 100.0f, 1000.0f, 1000.0f, 4.0f);
    rain.Init();
    ASSERT_NE(rain.GetSplashSprite(), nullptr);
    level->SetEventFlag(ELevelEvent::RAIN_START, 1);
    level->SetEventFlag(ELevelEvent::ALLOW_RAIN, 1);
    // The drops are drawn only in the raining state, so the weather is turned first, in a step of
    // no length. The drops are emptied after that, which leaves just the four placed below.
    rain.Update(0.0f);
    for (CKXRain::CDrop& drop : rain.GetDrops()) {
        drop = CKXRain::CDrop();
    }
    auto& drops = rain.GetDrops();
    // A falling streak of the wide variant at its landing point, two splashes of frames 1 and 9,
    // and a streak left of the camera.
    drops[0].Reset(500.0f, 400.0f, 0.0f, 0.0f, 1);
    drops[1].Reset(300.0f, 200.0f, 0.0f, 0.0f, 0);
    drops[1].state = CKXRain::CDrop::STATE_SPLASHING;
    // The whole part of the progress picks the frame: 1.5 shows frame 1 and 9.2 shows frame 9.
    drops[1].splashProgress = 1.5f;
    drops[2].Reset(600.0f, 200.0f, 0.0f, 0.0f, 0);
    drops[2].state = CKXRain::CDrop::STATE_SPLASHING;
    drops[2].splashProgress = 9.2f;
    drops[3].Reset(5.0f, 100.0f, 0.0f, 0.0f, 0);

    Ostrel::Graphics::CSpriteBatch batch(app.graphics, true);
    // With false the streaks of falling drops are queued and the splashing ones are passed over,
    // so drops 0 and 3 remain. The camera stands at x = 10, which turns the landing point 500 into
    // 490 on the screen.
    rain.QueueDrops(batch, false, 10, 0);
    ASSERT_EQ(app.graphics.GetQueuedSpriteCount(), 2);
    const auto& wide = app.graphics.GetQueuedSprite(0);
    EXPECT_EQ(wide.animation, 1);
    EXPECT_FLOAT_EQ(wide.x, 490.0f - 3.0f);
    EXPECT_FLOAT_EQ(wide.y, 400.0f - 30.0f);
    // x = 5 - 10 wraps to the tile's right side.
    EXPECT_FLOAT_EQ(app.graphics.GetQueuedSprite(1).x, 1069.0f - 2.0f);
    batch.Flush(false);

    rain.QueueDrops(batch, true, 0, 0);
    // The Flush before this call emptied the queue, so the three are one splash with its streak
    // and one splash alone. The falling drops 0 and 3 are not part of this pass.
    ASSERT_EQ(app.graphics.GetQueuedSpriteCount(), 3);
    const auto& first = app.graphics.GetQueuedSprite(0);
    EXPECT_EQ(first.sprite, rain.GetSplashSprite());
    EXPECT_EQ(first.animation, 1);
    EXPECT_FLOAT_EQ(first.x, 300.0f - 15.0f);
    EXPECT_FLOAT_EQ(first.y, 200.0f - 5.0f);
    // The early splash keeps its streak over it; the later one has none.
    EXPECT_EQ(app.graphics.GetQueuedSprite(1).sprite, rain.GetSpotSprite());
    EXPECT_EQ(app.graphics.GetQueuedSprite(2).animation, 9);
    batch.Flush(false);

    // A drop never placed is not drawn; nothing is while it is dry.
    drops[0] = CKXRain::CDrop();
    rain.QueueDrops(batch, false, 10, 0);
    // The sprite that remains belongs to drop 3, the only one still falling.
    EXPECT_EQ(app.graphics.GetQueuedSpriteCount(), 1);
    batch.Flush(false);
    rain.StartDryPeriod();
    rain.QueueDrops(batch, true, 0, 0);
    EXPECT_EQ(app.graphics.GetQueuedSpriteCount(), 0);
}

TEST(RainSpritesTest, AMissingSplashSpriteStopsTheLoad)
{
    // The fixture is built by hand because the test needs it opened without the splash sprite. A
    // test class must define TestBody before an object of it can exist, and the framework does not
    // call SetUp or TearDown on such an object, so Run opens and closes it itself.
    class CNoSplash final : public DecorTest::CDecorFixture {
    public:
        void TestBody() override {}
        std::string Run()
        {
            // A set that fails to open gives a text of its own, so the comparison below does not
            // mistake that for the error it expects.
            if (Open(false) != "(none)") {
                return "the set did not load";
            }
            const std::string text = Thrown([&] { level->GetRain().Init(); });
            TearDown();
            return text;
        }
    } fixture;
    EXPECT_EQ(fixture.Run(), "Can't find anim sprite 'rain_splash'");
}

} // namespace
