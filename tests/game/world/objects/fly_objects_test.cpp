// Flights: the lag-one-step clock and when a flight reports its end, the path bent onto the start,
// control and end points (and the straight path without a usable spline), the sprite's draw law
// and frame choice, its trail, its drawing in screen and map coordinates, and the fly object with
// its end telegram, its removal and its save record.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/sdk/base/Spline.h"
#include "engine/sprite/Sprite.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/FlyObjects.h"
#include "game/world/objects/TelegramListener.h"
#include "tests/game/world/objects/FlyFixture.h"
#include "tests/game/world/objects/telegram_fixture.h"

namespace {

using KXObjects::CKXFlyObject;
using Ostrel::ref_ptr;
using Ostrel::Geometry::CVector2;

// Turns flat positions into a spline without bends. Both handles of a point sit on the point
// itself, so the cubic between two neighbours runs straight, and its value at t = 0.5 is exactly
// halfway. That keeps the expected positions below computable by hand.
PlaceSDK::CSplinePoints Points(const std::vector<std::pair<float, float>>& positions)
{
    PlaceSDK::CSplinePoints spline;
    for (const auto& [x, y] : positions) {
        PlaceSDK::CSplinePoint point;
        point.position = point.inTangent = point.outTangent = {x, y, 0.0f};
        spline.points.push_back(point);
    }
    return spline;
}

// Compares each axis on its own with a hundredth of a pixel to spare, since fitted points come out
// of float arithmetic. Exact values such as the launch point are compared with EXPECT_EQ instead.
void ExpectNear(const CVector2& actual, const CVector2& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

// An update first tests the clock against the duration and only then adds the step given to the
// update before it. With 0.2 and 0.4 on a duration of 0.5, the tests see 0, 0, 0.2 and 0.6, so the
// fourth update answers false.
TEST(FlightTest, AFlightEndsAtTheFirstUpdateWhoseClockHasPassedTheDurationOneStepLate)
{
    struct SCase {
        const char* what;
        float duration;
        std::vector<float> steps;
        // The 1-based update that first answers false.
        size_t endsAt;
    };
    const SCase cases[] = {
        // The clock stays at 0 for two updates, so the point stays at the start.
        {"duration 0", 0.0f, {0.1f, 0.1f, 0.1f, 0.1f}, 3},
        {"quarters of one second", 1.0f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, 7},
        {"uneven steps", 0.5f, {0.2f, 0.4f, 0.1f, 0.1f, 0.1f}, 4},
        // Exactly at the duration is not past it.
        {"a step landing on the end", 0.5f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, 5},
    };
    // The flights are given the spline by address, so it is declared outside the loop and outlives
    // each of them.
    const PlaceSDK::CSplinePoints arch = Points({{0, 0}, {300, -200}, {600, 0}});
    const CVector2 start{10.0f, 20.0f};
    const CVector2 end{410.0f, 220.0f};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CKXFlyBase flight;
        flight.SetSpline(&arch);
        flight.Launch(c.duration, start, end);
        EXPECT_TRUE(flight.IsFlying());
        // 0 means not ended yet, which works because updates are counted from 1. A flight that
        // never ends leaves it at 0 and fails the comparison with endsAt.
        size_t endedAt = 0;
        CVector2 before;
        float progressBefore = -1.0f;
        for (size_t index = 0; index < c.steps.size() && endedAt == 0; ++index) {
            // Taken before the call, because the update that answers false may not move the point:
            // the last position shown must already be the final one.
            const CVector2 last = flight.GetCurrent();
            const float lastProgress = flight.GetProgress();
            if (!flight.Update(c.steps[index])) {
                endedAt = index + 1;
                before = last;
                progressBefore = lastProgress;
                // An ended flight changes nothing more.
                EXPECT_EQ(flight.GetCurrent(), last);
            }
            // A duration of 0 leaves nothing to divide the time by, so progress has to stay at a
            // plain 0 until the third update ends the flight.
            if (c.duration == 0.0f && index < 2) {
                EXPECT_EQ(flight.GetProgress(), 0.0f);
                EXPECT_EQ(flight.GetCurrent(), start);
            }
        }
        EXPECT_EQ(endedAt, c.endsAt);
        EXPECT_FALSE(flight.IsFlying());
        // Progress is capped at 1. In the uneven case the clock is 0.6 of 0.5 after the third
        // update, yet the point rests on the end for one update before the fourth reports it. A
        // flight of duration 0 ends from its start point and is left out here.
        if (c.duration > 0.0f) {
            EXPECT_EQ(progressBefore, 1.0f);
            ExpectNear(before, end, "on the end before the end is reported");
        }
        // A finished flight keeps answering false, so a caller that updates once too often does
        // not revive it.
        EXPECT_FALSE(flight.Update(0.1f));
    }
}

TEST(FlightTest, ALaunchBendsTheMiddleAboveTheEndAndARelaunchStartsOver)
{
    const PlaceSDK::CSplinePoints arch = Points({{0, 0}, {300, -200}, {600, 0}});
    CKXFlyBase flight;
    // The control point a flight has before its first launch; Launch replaces it.
    EXPECT_EQ(flight.GetControl(), (CVector2{512.0f, 512.0f}));
    flight.SetSpline(&arch);
    flight.Launch(1.0f, {100.0f, 400.0f}, {500.0f, 300.0f});
    // The control's x is midway between start and end, (100 + 500) / 2 = 300, and its y is 100
    // less than the end's, 300 - 100 = 200. Smaller y is higher on the screen.
    EXPECT_EQ(flight.GetControl(), (CVector2{300.0f, 200.0f}));
    EXPECT_EQ(flight.GetCurrent(), (CVector2{100.0f, 400.0f}));
    // Three updates of 0.25 put the clock at 0, 0.25 and 0.5, as the first adds no earlier step.
    for (int step = 0; step < 3; ++step) {
        flight.Update(0.25f);
    }
    // Halfway through the spline's middle point, which the launch put on the control point.
    EXPECT_EQ(flight.GetProgress(), 0.5f);
    ExpectNear(flight.GetCurrent(), {300.0f, 200.0f}, "middle");

    // Relaunched in mid-flight without setting the spline again: time, position and control all
    // come from the new call, with the control at (0 + 40) / 2 = 20 and 0 - 100 = -100.
    flight.Launch(2.0f, {0.0f, 0.0f}, {40.0f, 0.0f});
    EXPECT_EQ(flight.GetTime(), 0.0f);
    EXPECT_TRUE(flight.IsFlying());
    EXPECT_EQ(flight.GetCurrent(), (CVector2{0.0f, 0.0f}));
    EXPECT_EQ(flight.GetControl(), (CVector2{20.0f, -100.0f}));
}

// EvaluatePath is static and takes the progress directly, so the shape of the path is checked here
// apart from the clock.
TEST(FlightTest, ThePathFollowsTheFittedSplineAndGoesStraightWithoutAUsableOne)
{
    const PlaceSDK::CSplinePoints arch = Points({{0, 0}, {300, -200}, {600, 0}});
    // Two points with handles above the line: the fit only turns, scales and moves it.
    PlaceSDK::CSplinePoints bow = Points({{0, 0}, {100, 0}});
    // With both handles at y -50 the cubic's middle lies at three quarters of their height, 0.75 *
    // -50 = -37.5, and at x = 50.
    bow.points[0].outTangent = {0.0f, -50.0f, 0.0f};
    bow.points[1].inTangent = {100.0f, -50.0f, 0.0f};
    // One point gives no direction or length to fit onto the flight, so it has to be treated like
    // having no spline at all.
    const PlaceSDK::CSplinePoints single = Points({{5, 5}});
    const PlaceSDK::CSplinePoints empty;

    // With three points the middle one is put on the control. With two, or on the straight path,
    // the control has no effect, so those cases set it well off the expected line: a path that
    // used it would miss the expected point.
    struct SCase {
        const char* what;
        const PlaceSDK::CSplinePoints* spline;
        CVector2 start, control, end;
        float progress;
        CVector2 expected;
    };
    const SCase cases[] = {
        {"arch at the start", &arch, {10, 10}, {50, -90}, {110, 10}, 0.0f, {10, 10}},
        {"arch at the middle point", &arch, {10, 10}, {50, -90}, {110, 10}, 0.5f, {50, -90}},
        {"arch at the end", &arch, {10, 10}, {50, -90}, {110, 10}, 1.0f, {110, 10}},
        // Segment 0 at t = 0.5 of a straight segment: halfway from the first to the middle point.
        {"arch a quarter through", &arch, {0, 0}, {300, -200}, {600, 0}, 0.25f, {150, -100}},
        // The bow's middle (50, -37.5) turned a quarter, doubled and moved to the start.
        {"bow turned onto a vertical flight", &bow, {10, 10}, {0, 0}, {10, 210}, 0.5f, {85, 110}},
        {"no spline", nullptr, {0, 0}, {500, 500}, {100, 200}, 0.5f, {50, 100}},
        {"a spline without points", &empty, {0, 0}, {500, 500}, {100, 200}, 0.25f, {25, 50}},
        {"a spline of one point", &single, {0, 0}, {500, 500}, {100, 200}, 0.75f, {75, 150}},
        {"a spline of one point at the end", &single, {0, 0}, {500, 500}, {100, 200}, 1.0f, {100, 200}},
    };
    for (const SCase& c : cases) {
        const CVector2 point = CKXFlyBase::EvaluatePath(c.spline, c.start, c.control, c.end, c.progress);
        // Checked apart from the distance so that a division by a zero length shows up as what it
        // is and not just as a wrong position.
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << c.what;
        ExpectNear(point, c.expected, c.what);
    }
}

TEST(FlySpriteLawTest, ScaleOvershootsAndShrinksAlphaFadesOverTheLastTenthAndFramesWrap)
{
    // The sprite starts at a tenth of its size, passes full size before the middle and lands at
    // about a third. The table is rounded to three decimals, hence the tolerance of 0.001.
    const std::pair<float, float> scales[] = {{0.0f, 0.1f},   {0.25f, 0.917f}, {0.5f, 1.188f},
                                              {0.75f, 1.164f}, {0.9f, 0.646f}, {1.0f, 0.33f}};
    for (const auto& [progress, scale] : scales) {
        EXPECT_NEAR(CFlySpriteObj::ScaleAt(progress), scale, 0.001f) << progress;
    }
    // Opaque up to 0.9, then linear down to 0: at 0.95 half of the last tenth is left, which gives
    // 0.5.
    const std::pair<float, float> alphas[] = {{0.0f, 1.0f}, {0.9f, 1.0f}, {0.95f, 0.5f}, {1.0f, 0.0f}};
    for (const auto& [progress, alpha] : alphas) {
        EXPECT_NEAR(CFlySpriteObj::AlphaAt(progress), alpha, 0.0001f) << progress;
    }
    EXPECT_NEAR(CFlySpriteObj::RotationAt(1.0f), 3.18309875f, 1e-5f);

    struct SFrame {
        int32_t frame;
        int32_t count;
        int32_t shown;
    };
    // Negative frames count back from the last one. In C++ -5 % 4 is -1, so the count has to be
    // added to reach 3. INT_MIN is here because negating it would overflow; with 3 frames its
    // remainder is -2, which wraps to 1.
    const SFrame frames[] = {{-1, 4, 3}, {5, 4, 1}, {0, 4, 0},         {-4, 4, 0},         {-5, 4, 3},
                             {3, 1, 0},  {-7, 1, 0}, {INT_MIN, 4, 0}, {INT_MAX, 4, 3}, {INT_MIN, 3, 1}};
    for (const SFrame& f : frames) {
        EXPECT_EQ(CFlySpriteObj::ChooseFrame(f.frame, f.count), f.shown) << f.frame << " of " << f.count;
    }
}

class FlySpriteTest : public FlyTest::CFlyFixture {};

TEST_F(FlySpriteTest, TheTrailFollowsThePreviousPointAndGoesWithTheFlightOrWhenItVanishes)
{
    ASSERT_EQ(Open(), "(none)");
    CKXGameGlintManager& effects = level->GetGlintManager();
    {
        CFlySpriteObj sprite(level.get());
        // The trail exists from construction on, before any launch, and an id of 0 stands for no
        // trail.
        ASSERT_NE(sprite.GetTrail(), 0u);
        EXPECT_EQ(effects.GetEffectCount(), 1u);
        EXPECT_EQ(effects.FindEffect(sprite.GetTrail())->emitterName, Ostrel::CString("HOGSnake"));
        sprite.Launch(1.0f, {100.0f, 200.0f}, {700.0f, 200.0f});
        sprite.Update(0.5f);
        sprite.Update(0.5f);
        // After two updates of 0.5 the progress is 0.5. The next update moves the sprite to the
        // end, while the trail is anchored where the sprite was before, with the fractions cut
        // off.
        const CVector2 previous = sprite.GetCurrent();
        sprite.Update(0.5f);
        const Ostrel::Geometry::CPoint anchor = effects.FindEffect(sprite.GetTrail())->anchor.GetPoint();
        EXPECT_EQ(anchor.x, static_cast<int32_t>(previous.x));
        EXPECT_EQ(anchor.y, static_cast<int32_t>(previous.y));
        // The update that ends the flight takes the trail away.
        while (sprite.Update(0.5f)) {
        }
        // The fourth update still answers true, as a clock of 1.0 is not past the duration of 1.0;
        // the fifth sees 1.5 and ends the flight.
        EXPECT_EQ(sprite.GetTrail(), 0u);
        EXPECT_EQ(effects.GetEffectCount(), 0u);
    }
    {
        CFlySpriteObj sprite(level.get());
        // The effect is removed behind the sprite's back. The next update has to notice, drop the
        // stale id and let the flight go on.
        effects.RemoveEffect(sprite.GetTrail());
        sprite.Launch(1.0f, {0.0f, 0.0f}, {10.0f, 0.0f});
        EXPECT_TRUE(sprite.Update(0.1f));
        EXPECT_EQ(sprite.GetTrail(), 0u);
    }
    // Destroying a sprite in flight removes its trail.
    {
        CFlySpriteObj sprite(level.get());
        // One effect, not more, also shows that the two sprites before left none behind.
        EXPECT_EQ(effects.GetEffectCount(), 1u);
    }
    EXPECT_EQ(effects.GetEffectCount(), 0u);
}

TEST_F(FlySpriteTest, ItDrawsTheChosenFrameCentredOnItsPointAndNothingWithoutASpriteOrFrames)
{
    ASSERT_EQ(Open(), "(none)");
    Ostrel::Graphics::PlaceFile::CPlaceObject* four = Sprite("four");
    ASSERT_EQ(four->GetSprite()->GetFrameCount(), 4);
    // The camera matters for the map case alone. There x becomes 500 - 100 = 400, while y comes
    // out 66 below the plain 300 - 50 = 250, so the expected centre is not a mere subtraction of
    // the camera.
    level->SetCamera(100, 50);
    app.graphics.SetRecording(true);

    struct SCase {
        const char* what;
        bool levelCoordinates;
        int32_t frame;
        int32_t shown;
        CVector2 centre;
    };
    // The point (500, 300) on the screen, or on the map under the camera at (100, 50).
    const SCase cases[] = {
        {"screen, frame -1", false, -1, 3, {500.0f, 300.0f}},
        {"map, frame 5", true, 5, 1, {400.0f, 316.0f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CFlySpriteObj> sprite = c.levelCoordinates ? std::make_unique<CFlyLevelObjects>(level.get())
                                                                   : std::make_unique<CFlySpriteObj>(level.get());
        EXPECT_EQ(sprite->IsInLevelCoordinates(), c.levelCoordinates);
        sprite->SetSprite(four);
        sprite->SetFrame(c.frame);
        // Start and end are the same point, and a first update leaves progress at 0, so position,
        // scale and alpha are those of the start.
        sprite->Launch(1.0f, {500.0f, 300.0f}, {500.0f, 300.0f});
        sprite->Update(0.1f);
        // The result is dropped on purpose: this empties the recording so that the quad below
        // comes from this Draw alone.
        TakeDrawnVertices();
        sprite->Draw();
        // Drawing sets the chosen frame on the sprite object itself, which both cases share.
        EXPECT_EQ(four->GetSprite()->GetFrameIndex(), c.shown);
        const std::vector<Ostrel::Graphics::SSpriteVertex> quad = TakeDrawnVertices();
        ASSERT_EQ(quad.size(), 4u);
        // The mean of the four corners is the centre however the quad is turned, and the edge
        // length below is measured with hypot for the same reason.
        float x = 0.0f;
        float y = 0.0f;
        for (const Ostrel::Graphics::SSpriteVertex& corner : quad) {
            x += corner.x / 4.0f;
            y += corner.y / 4.0f;
            // At the start the sprite is a tenth of its size, fully opaque.
            EXPECT_EQ(corner.color >> 24, 0xFFu);
        }
        EXPECT_NEAR(x, c.centre.x, 0.01f);
        EXPECT_NEAR(y, c.centre.y, 0.01f);
        const float width = std::hypot(quad[1].x - quad[0].x, quad[1].y - quad[0].y);
        EXPECT_NEAR(width, 4.0f, 0.01f);
    }

    CFlySpriteObj bare(level.get());
    bare.Launch(1.0f, {10.0f, 10.0f}, {20.0f, 20.0f});
    bare.Update(0.1f);
    bare.Draw();
    bare.SetSprite(Sprite("none"));
    ASSERT_EQ(Sprite("none")->GetSprite()->GetFrameCount(), 0);
    // Wrapping a frame into a count of 0 would divide by zero, so Draw has to stop before it
    // chooses a frame.
    bare.SetFrame(-1);
    bare.Draw();
    // Covers both draws at once, the one without a sprite and the one with a sprite of no frames.
    EXPECT_TRUE(TakeDrawnVertices().empty());
}

class FlyObjectTest : public FlyTest::CFlyFixture {
protected:
    // The level's listener, and a subscriber to the fly object that journals what reaches it.
    ref_ptr<TelegramTest::CJournalObject> Subscribe(CKXFlyObject& fly)
    {
        // The listener is put into the level under the id TELEGRAM_LISTNER and is never handed to
        // the fly object, which reaches its subscribers through the level.
        ref_ptr<KXObjects::CTelegramListner> listener(new KXObjects::CTelegramListner(level.get()));
        listener->Init(level.get(), nullptr, TELEGRAM_LISTNER);
        level->AddObject(listener);
        ref_ptr<TelegramTest::CJournalObject> waiting(new TelegramTest::CJournalObject(level.get(), "waiting", journal));
        waiting->Init(level.get(), nullptr, 0);
        level->AddObject(waiting);
        listener->AddListener(waiting.get(), &fly);
        return waiting;
    }

    ref_ptr<CKXFlyObject> MakeFly()
    {
        ref_ptr<CKXFlyObject> fly(new CKXFlyObject);
        fly->Init(level.get(), nullptr, 0);
        level->AddObject(fly);
        return fly;
    }

    // Shared by the test's journal objects; each writes its own name, so an entry tells who was
    // reached.
    std::vector<TelegramTest::SDelivery> journal;
};

TEST_F(FlyObjectTest, ItCoversTheMapFliesOnTheGameClockThenTellsTheListenerAndAsksToGo)
{
    ASSERT_EQ(Open(), "(none)");
    const ref_ptr<CKXFlyObject> fly = MakeFly();
    const ref_ptr<TelegramTest::CJournalObject> waiting = Subscribe(*fly);
    EXPECT_EQ(fly->GetBounds(), (KXObjects::SObjectRect{0, 0, 3072, 2048}));
    EXPECT_TRUE(fly->IsVisible());
    // The bounds span the whole map, so the object must refuse hover and use, or it would catch
    // them for everything beneath it.
    EXPECT_FALSE(fly->OnMouseOver(false));
    EXPECT_FALSE(fly->UseByUnit(waiting, 0, 0));
    fly->UpdateSortKey();
    // The same value as the bottom edge of the bounds.
    EXPECT_EQ(fly->GetSortKey(), 2048.0f);

    // 1000 pixels with no duration given: ten seconds.
    fly->Fly(Sprite("four"), {0.0f, 0.0f}, {600.0f, 800.0f}, -1.0f);
    ASSERT_NE(fly->GetFlight(), nullptr);
    // The distance is the root of 600² + 800², 1000 pixels, so a negative duration means a speed
    // of 100 pixels a second.
    EXPECT_FLOAT_EQ(fly->GetFlight()->GetDuration(), 10.0f);
    EXPECT_TRUE(fly->GetFlight()->IsInLevelCoordinates());
    EXPECT_NE(fly->GetFlight()->GetSpline(), nullptr);
    EXPECT_NE(fly->GetFlight()->GetTrail(), 0u);

    // The flight moves by the game clock's step, whatever step the level passes.
    level->GetDateTime().Update(4.0f, 4.0f);
    // The game clock is moved on just once, so its step stays 4 for every update below. The limit
    // of 10 keeps a flight that never ends from hanging the test.
    int updates = 0;
    while (fly->GetFlight() != nullptr && updates < 10) {
        fly->Update(123.0f, 0.0f);
        ++updates;
    }
    EXPECT_EQ(updates, 5) << "clock 0, 0, 4, 8, 12: the fifth update ends it";
    // The update that ends the flight only drops it. The telegram and the request for removal
    // follow in the next update, which finds no flight.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(fly->IsPendingRemoval());
    fly->Update(0.0f, 0.0f);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].receiver, "waiting");
    EXPECT_EQ(journal[0].id, 26);
    EXPECT_TRUE(fly->IsPendingRemoval());
    fly->Update(0.0f, 0.0f);
    EXPECT_EQ(journal.size(), 1u) << "told once";
}

TEST_F(FlyObjectTest, WithoutASpriteThereIsNoFlightAndTheEndIsToldAtTheFirstUpdate)
{
    ASSERT_EQ(Open(), "(none)");
    const ref_ptr<CKXFlyObject> fly = MakeFly();
    // With no flight to wait for, the first update does what otherwise happens in the one after
    // the flight's end.
    const ref_ptr<TelegramTest::CJournalObject> waiting = Subscribe(*fly);
    fly->Fly(nullptr, {0.0f, 0.0f}, {10.0f, 10.0f}, 1.0f);
    EXPECT_EQ(fly->GetFlight(), nullptr);
    // Drawing has to cope with a missing flight, here and in the update gap after a normal one.
    fly->Draw();
    fly->Update(0.1f, 0.0f);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_TRUE(fly->IsPendingRemoval());
}

TEST_F(FlyObjectTest, WithoutAListenerTheEndReachesNobody)
{
    ASSERT_EQ(Open(), "(none)");
    const ref_ptr<CKXFlyObject> fly = MakeFly();
    // In the level but subscribed to nothing, and there is no listener either: the telegram is not
    // broadcast, and its absence does not keep the object from leaving.
    ref_ptr<TelegramTest::CJournalObject> bystander(new TelegramTest::CJournalObject(level.get(), "bystander", journal));
    bystander->Init(level.get(), nullptr, 0);
    level->AddObject(bystander);
    fly->Update(0.1f, 0.0f);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(fly->IsPendingRemoval());
}

TEST_F(FlyObjectTest, TheRecordIsTheObjectsRecordAndAnEmptyChunkAndALoadedObjectHasNoFlight)
{
    ASSERT_EQ(Open(), "(none)");
    const ref_ptr<CKXFlyObject> fly = MakeFly();
    fly->SetName("flyer");
    // A flight is under way when the object is saved, so its absence after loading shows that the
    // record does not carry it.
    fly->Fly(Sprite("four"), {0.0f, 0.0f}, {100.0f, 0.0f}, 1.0f);
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        fly->Serialize(archive);
    }
    std::vector<uint8_t> bytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
    const std::vector<uint8_t> tail = {0x23, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_GE(bytes.size(), tail.size());
    // Only the end of the record is compared, so the part before it may hold whatever the base
    // object writes.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));

    // Not initialised on purpose: id, name and bounds can come from nowhere but the record.
    const ref_ptr<CKXFlyObject> loaded(new CKXFlyObject);
    Ostrel::CMemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive reader(in, false);
    loaded->Serialize(reader);
    EXPECT_EQ(loaded->GetId(), fly->GetId());
    EXPECT_EQ(loaded->GetName(), Ostrel::CString("flyer"));
    EXPECT_EQ(loaded->GetBounds(), fly->GetBounds());
    EXPECT_EQ(loaded->GetFlight(), nullptr);
    // The reader must consume exactly what was written, or whatever follows in the same archive
    // would be read from the wrong place.
    EXPECT_EQ(in.Tell(), in.GetSize());

    // A record whose own chunk is another one is refused.
    std::vector<uint8_t> foreign = bytes;
    // Changes the first byte of the closing chunk, 12 bytes from the end. Everything before it
    // stays valid, so the refusal comes from the object's own part.
    foreign[foreign.size() - tail.size()] = 0x24;
    Ostrel::CMemoryFile bad(foreign.data(), static_cast<int>(foreign.size()));
    Ostrel::CArchive badReader(bad, false);
    const ref_ptr<CKXFlyObject> refused(new CKXFlyObject);
    EXPECT_NE(OstrelTest::Thrown([&] { refused->Serialize(badReader); }), "(none)");
}

} // namespace
