// The movement commands: a walk through the level's path queue round a wall, the answers a move
// command takes and those it leaves, its minute without an answer, its save form; turning, hopping,
// speed modifiers and scattered points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/LinearVehicle.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/behaviour/BehaviourFixtures.h"

namespace {

using BehaviourTest::CTestPattern;
using KXCommands::MoveCmd;
using KXObjects::CTelegram;
using KXObjects::CUserData;
using Ostrel::ref_ptr;
using Ostrel::Geometry::CPoint;
using Ostrel::Geometry::CVector2;

// A unit that notes the ids of the telegrams that reach it.
class CListeningUnit final : public KXObjects::CKXBaseUnit {
public:
    explicit CListeningUnit(CKXLevel* level) : KXObjects::CKXBaseUnit(level) {}
    bool HandleTelegram(CTelegram* telegram) override
    {
        heard.push_back(telegram->GetId());
        return KXObjects::CKXBaseUnit::HandleTelegram(telegram);
    }

    std::vector<int32_t> heard;
};

class MovementCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPatternRegistry::Instance().Clear();
        m_level.Load(0);
        m_unit = new CListeningUnit(&m_level);
        m_unit->Init(&m_level, nullptr, 5001);
        m_unit->PlaceAt({40, 40});
        m_unit->SetVisible(true);
        m_level.AddObject(m_unit);
    }
    void TearDown() override
    {
        for (const ref_ptr<CListeningUnit>& other : m_others) {
            other->Shutdown();
        }
        m_unit->Shutdown();
        CPatternRegistry::Instance().Clear();
    }

    // Gives the unit a pattern of the one command; returns the command.
    template <typename TCommand>
    TCommand* Give(TCommand* command)
    {
        m_unit->SetCommand(new CTestPattern([command](CTestPattern& pattern) { pattern.AddCommand(command); }));
        return command;
    }
    bool Deliver(int32_t id, ref_ptr<CUserData> payload = nullptr)
    {
        CTelegram telegram(nullptr, m_unit.get(), id, std::move(payload), 0.0f);
        return m_unit->HandleTelegram(&telegram);
    }
    // The level's update (path results delivered, then searched on), then the unit's.
    void Frame(float step = 0.1f)
    {
        m_time += step;
        // The level's object pass updates every registered unit, this one among them.
        m_level.Update(step, m_time);
    }
    ref_ptr<CListeningUnit> AddUnit(int32_t id, CVector2 position)
    {
        ref_ptr<CListeningUnit> unit(new CListeningUnit(&m_level));
        unit->Init(&m_level, nullptr, id);
        unit->PlaceAt(position);
        m_level.AddObject(unit);
        m_others.push_back(unit);
        return unit;
    }
    void DeliverTelegrams() { m_level.GetTelegramDispatcher().Update(1.0e6f, 0.0f); }

    CKXLevel m_level{nullptr, nullptr};
    ref_ptr<CListeningUnit> m_unit;
    std::vector<ref_ptr<CListeningUnit>> m_others;
    float m_time = 0.0f;
};

TEST_F(MovementCommandsTest, AMoveWalksRoundAWallOnThePathTheQueueDelivers)
{
    CBitMask2D wall(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    for (int row = 0; row < 20; ++row) {
        wall.SetCell(10, row);
    }
    m_level.GetPathRequests()->CopyGrid(wall);
    MoveCmd* move = Give(new MoveCmd(CGameObjectTarget(300.0f, 40.0f), false));
    Frame();
    // Asked as the move starts; searched in the next level update and delivered in the one after.
    ASSERT_NE(move->GetRequestId(), 0);
    EXPECT_EQ(m_unit->GetPathRequest(), move->GetRequestId());
    Frame();
    EXPECT_FALSE(move->HasArrived());
    EXPECT_EQ(m_unit->GetActivity(), 0);
    // The search round the wall may take a few updates' budgets.
    int waited = 0;
    while (!move->HasArrived() && waited < 20) {
        Frame();
        ++waited;
    }
    ASSERT_TRUE(move->HasArrived());
    EXPECT_EQ(m_unit->GetActivity(), 1);
    int frames = 0;
    bool onWalkableGround = true;
    while (!m_unit->IsIdle() && frames < 600) {
        Frame();
        const CVector2 position = m_unit->GetPosition();
        onWalkableGround = onWalkableGround && !wall.IsBlocked(static_cast<int>(position.x) / 16, static_cast<int>(position.y) / 16);
        ++frames;
    }
    EXPECT_TRUE(m_unit->IsIdle());
    EXPECT_TRUE(onWalkableGround);
    const CVector2 end = m_unit->GetPosition();
    EXPECT_NEAR(end.x, 300.0f, 2.0f);
    EXPECT_NEAR(end.y, 40.0f, 2.0f);
    // Round the wall's lower end.
    EXPECT_GT(frames, 30);
    // The stopped walk leaves no route and nothing queued.
    EXPECT_EQ(m_unit->GetActivity(), 0);
    EXPECT_TRUE(m_unit->GetVehicle()->path.points.empty());
    EXPECT_TRUE(m_level.GetPathRequests()->GetQueuedIds().empty());
}

TEST_F(MovementCommandsTest, AMoveTakesOnlyTheAnswerToItsOwnRequest)
{
    MoveCmd* move = Give(new MoveCmd(CGameObjectTarget(300.0f, 40.0f), true));
    m_unit->Update(0.1f, 0.0f);
    const int32_t id = move->GetRequestId();
    // Another request's answer, or an answer whose payload is no int, leaves it waiting.
    EXPECT_FALSE(Deliver(KXObjects::ETelegramID::PATH_FOUND, new CUserData(id + 1)));
    EXPECT_FALSE(Deliver(KXObjects::ETelegramID::PATH_FOUND, new CUserData(id, CUserData::kFloat)));
    EXPECT_FALSE(Deliver(KXObjects::ETelegramID::PATH_FOUND));
    EXPECT_FALSE(move->HasArrived());
    m_unit->Update(0.1f, 0.0f);
    EXPECT_FALSE(m_unit->IsIdle());
    // No path: the move ends at its next update, the unit having no route.
    EXPECT_TRUE(Deliver(KXObjects::ETelegramID::PATH_NOT_FOUND));
    EXPECT_TRUE(move->HasArrived());
    m_unit->Update(0.1f, 0.0f);
    EXPECT_TRUE(m_unit->IsIdle());
}

TEST_F(MovementCommandsTest, AMoveWithoutAnAnswerForAMinuteTellsTheUnitToDropItsPatternEveryUpdate)
{
    MoveCmd* move = Give(new MoveCmd(CGameObjectTarget(300.0f, 40.0f), false));
    m_unit->Update(0.1f, 0.0f);
    // The answer never comes: its request is gone from the queue.
    m_level.GetPathRequests()->CancelRequestsOf(m_unit.get());
    m_unit->Update(59.0f, 0.0f);
    DeliverTelegrams();
    EXPECT_TRUE(m_unit->heard.empty());
    // The command itself runs on until the pattern is dropped; the unit's own handling of telegram
    // 1 is the villager's.
    move->Update(1.0f, 0.0f);
    move->Update(0.1f, 0.0f);
    DeliverTelegrams();
    EXPECT_EQ(m_unit->heard, (std::vector<int32_t>{KXObjects::ETelegramID::CANCEL_COMMAND,
                                                   KXObjects::ETelegramID::CANCEL_COMMAND}));
    EXPECT_LE(move->GetTimeOut(), 0.0f);
}

TEST_F(MovementCommandsTest, StoppingAMoveCancelsItsRequestAndTheRoute)
{
    Give(new MoveCmd(CGameObjectTarget(300.0f, 40.0f), false));
    m_unit->Update(0.1f, 0.0f);
    EXPECT_EQ(m_level.GetPathRequests()->GetQueuedIds().size(), 1u);
    m_unit->SetActivity(1);
    m_unit->GetVehicle()->path.Assign({{40, 40}, {100, 40}});
    m_unit->CancelCommand();
    EXPECT_TRUE(m_level.GetPathRequests()->GetQueuedIds().empty());
    EXPECT_TRUE(m_unit->GetVehicle()->path.points.empty());
    EXPECT_EQ(m_unit->GetActivity(), 0);
}

TEST_F(MovementCommandsTest, AMoveIsSavedAsTheBaseChunkAndAnEmpty44822)
{
    MoveCmd move(CGameObjectTarget(300.0f, 40.0f), false);
    const std::vector<uint8_t> bytes = BehaviourTest::Write([&](Ostrel::CArchive& archive) { move.Serialize(archive); });
    // 44822 = 0xAF16: the last chunk, with nothing in it.
    ASSERT_GE(bytes.size(), 2 * static_cast<size_t>(Ostrel::CFileChunk::HEADER_SIZE));
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive reading(file, false);
    MoveCmd read(CGameObjectTarget(0.0f, 0.0f), false);
    EXPECT_NO_THROW(read.Serialize(reading));
    EXPECT_EQ(file.Tell(), static_cast<int>(bytes.size()));

    // Another chunk where 44822 belongs is refused.
    KXCommands::CBaseComand plain;
    std::vector<uint8_t> wrong = BehaviourTest::Write([&](Ostrel::CArchive& archive) {
        plain.Serialize(archive);
        KXCommands::ChunkIO::BeginPlain(archive, 44823);
        archive.EndChunk();
    });
    Ostrel::CMemoryFile wrongFile(wrong.data(), static_cast<int>(wrong.size()));
    Ostrel::CArchive wrongReading(wrongFile, false);
    EXPECT_THROW(read.Serialize(wrongReading), Ostrel::CException);
}

TEST_F(MovementCommandsTest, APursuitFollowsAMovingTargetOffBlockedGroundAndTellsItOnce)
{
    const ref_ptr<CListeningUnit> target = AddUnit(5002, {400, 40});
    // The target stands in a blocked block: the pursuer goes to the block's nearest free edge.
    CBitMask2D block(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    for (int row = 0; row < 6; ++row) {
        for (int column = 24; column < 27; ++column) {
            block.SetCell(column, row);
        }
    }
    m_level.GetPathRequests()->CopyGrid(block);
    Give(new KXCommands::PursuitCmd(CGameObjectTarget(target.get(), 0, 0)));
    int frames = 0;
    while (!m_unit->IsIdle() && frames < 600) {
        Frame();
        DeliverTelegrams();
        if (frames == 20) {
            // The target moves on: the pursuer asks for a new path.
            target->PlaceAt({410, 300});
        }
        ++frames;
    }
    EXPECT_TRUE(m_unit->IsIdle());
    const CVector2 end = m_unit->GetPosition();
    float x = 410;
    float y = 300;
    m_level.FindNearestFreePoint(x, y);
    EXPECT_LT(std::hypot(end.x - x, end.y - y), 20.0f);
    EXPECT_FALSE(block.IsBlocked(static_cast<int>(end.x) / 16, static_cast<int>(end.y) / 16));
    EXPECT_EQ(std::count(target->heard.begin(), target->heard.end(), KXObjects::ETelegramID::PURSUIT_TIMER), 1);
}

TEST_F(MovementCommandsTest, OnlyThePursuedTargetCanCallThePursuitOff)
{
    const ref_ptr<CListeningUnit> target = AddUnit(5002, {2000, 1000});
    const ref_ptr<CListeningUnit> other = AddUnit(5003, {2000, 1200});
    Give(new KXCommands::PursuitCmd(CGameObjectTarget(target.get(), 0, 0)));
    m_unit->Update(0.1f, 0.0f);
    CTelegram fromOther(other.get(), m_unit.get(), KXObjects::ETelegramID::PURSUIT_NOTICE, nullptr, 0.0f);
    EXPECT_FALSE(m_unit->HandleTelegram(&fromOther));
    CTelegram fromTarget(target.get(), m_unit.get(), KXObjects::ETelegramID::PURSUIT_NOTICE, nullptr, 0.0f);
    EXPECT_TRUE(m_unit->HandleTelegram(&fromTarget));
    m_unit->heard.clear();
    DeliverTelegrams();
    EXPECT_EQ(m_unit->heard, (std::vector<int32_t>{KXObjects::ETelegramID::CANCEL_COMMAND}));
}

TEST_F(MovementCommandsTest, AMeetingWalksIntoTheBandAndCallsTheOtherEveryFiveSecondsOnTheWay)
{
    const ref_ptr<CListeningUnit> target = AddUnit(5002, {240, 40});
    Give(new KXCommands::MeetWithCmd(CGameObjectTarget(target.get(), 0, 0), true));
    int frames = 0;
    while (!m_unit->IsIdle() && frames < 700) {
        Frame(0.125f);
        DeliverTelegrams();
        ++frames;
    }
    EXPECT_TRUE(m_unit->IsIdle());
    // The meeting is done inside the band, long before its minute.
    const float distance = std::hypot(m_unit->GetPosition().x - 240.0f, m_unit->GetPosition().y - 40.0f);
    EXPECT_GE(distance, 35.0f);
    EXPECT_LT(distance, 40.0f);
    EXPECT_LT(frames, 100);
    // Within 250 pixels from the start: called at its first update, then every 40 updates.
    EXPECT_EQ(std::count(target->heard.begin(), target->heard.end(), KXObjects::ETelegramID::MEET_WITH),
              1 + (frames - 2) / 40);
}

TEST_F(MovementCommandsTest, AMeetingFromAnySideOrFromTooCloseEndsInsideTheBand)
{
    const CVector2 at{400.0f, 400.0f};
    const ref_ptr<CListeningUnit> target = AddUnit(5002, at);
    for (const CVector2 offset : {CVector2{200.0f, 0.0f}, CVector2{0.0f, 150.0f}, CVector2{-120.0f, -90.0f},
                                  CVector2{97.0f, 131.0f}, CVector2{-41.5f, 3.25f}, CVector2{61.0f, -300.0f},
                                  CVector2{-13.0f, 42.0f}, CVector2{20.0f, 0.0f}, CVector2{0.0f, 0.0f}}) {
        // A plain unit keeps the route of the meeting before; only a villager stops moving when
        // a meeting ends, so each case starts without one.
        m_unit->GetVehicle()->path.Clear();
        m_unit->PlaceAt({at.x + offset.x, at.y + offset.y});
        target->heard.clear();
        Give(new KXCommands::MeetWithCmd(CGameObjectTarget(target.get(), 0, 0), false));
        int frames = 0;
        while (!m_unit->IsIdle() && frames < 700) {
            Frame(0.125f);
            ++frames;
        }
        const float distance = std::hypot(m_unit->GetPosition().x - at.x, m_unit->GetPosition().y - at.y);
        EXPECT_GE(distance, 35.0f) << offset.x << ", " << offset.y;
        EXPECT_LT(distance, 40.0f) << offset.x << ", " << offset.y;
        EXPECT_LT(frames, 150) << offset.x << ", " << offset.y;
        // Not asked to call out: the other heard nothing.
        EXPECT_TRUE(target->heard.empty());
    }
}

TEST_F(MovementCommandsTest, AUnitAlreadyInTheMeetingPatternIsNotCalled)
{
    const ref_ptr<CListeningUnit> target = AddUnit(5002, {240, 40});
    target->SetCommand(new CTestPattern({}, KXCommands::MeetWithCmd::kMeetingPattern));
    Give(new KXCommands::MeetWithCmd(CGameObjectTarget(target.get(), 0, 0), true));
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        DeliverTelegrams();
    }
    EXPECT_TRUE(target->heard.empty());
}

TEST_F(MovementCommandsTest, AMeetingStartedThirtySevenPixelsAwayEndsAtItsFirstUpdate)
{
    const ref_ptr<CListeningUnit> target = AddUnit(5002, {77, 40});
    Give(new KXCommands::MeetWithCmd(CGameObjectTarget(target.get(), 0, 0), true));
    m_unit->Update(0.1f, 0.0f);
    EXPECT_FALSE(m_unit->IsIdle());
    m_unit->Update(0.1f, 0.0f);
    EXPECT_TRUE(m_unit->IsIdle());
    EXPECT_TRUE(m_level.GetPathRequests()->GetQueuedIds().empty());
}

TEST_F(MovementCommandsTest, LookingTurnsToAnAngleWithoutTargetAndToAPointWithOne)
{
    Give(new KXCommands::LookAtCmd(std::numbers::pi_v<float> / 2.0f));
    // Started in the pattern's first update, over at its next.
    m_unit->Update(0.1f, 0.0f);
    m_unit->Update(0.1f, 0.0f);
    EXPECT_TRUE(m_unit->IsIdle());
    EXPECT_NEAR(m_unit->GetVehicle()->heading.x, 1.0f, 1e-5f);
    EXPECT_NEAR(m_unit->GetVehicle()->heading.y, 0.0f, 1e-5f);
    Give(new KXCommands::LookAtCmd(CGameObjectTarget(40.0f, 140.0f)));
    m_unit->Update(0.1f, 0.0f);
    EXPECT_NEAR(m_unit->GetVehicle()->heading.x, 0.0f, 1e-5f);
    EXPECT_NEAR(m_unit->GetVehicle()->heading.y, 1.0f, 1e-5f);
}

TEST_F(MovementCommandsTest, TwoHopsTakeOneSecondAndEndWhereTheyStarted)
{
    Give(new KXCommands::CmdJump(2));
    int updates = 0;
    float highest = 40.0f;
    while (!m_unit->IsIdle() && updates < 100) {
        m_unit->Update(0.125f, 0.0f);
        highest = std::min(highest, m_unit->GetPosition().y);
        ++updates;
    }
    // One update starts the hops, eight of an eighth of a second make them.
    EXPECT_EQ(updates, 1 + 8);
    EXPECT_NEAR(highest, 30.0f, 1e-4f);
    EXPECT_EQ(m_unit->GetPosition().y, 40.0f);
}

TEST_F(MovementCommandsTest, ASpeedModifierHoldsForAMinuteAndASlotTheUnitLacksIsLeftAlone)
{
    Give(new KXCommands::CmdSetSpeedMul(0, 1.5f));
    m_unit->Update(0.1f, 0.0f);
    ASSERT_EQ(m_unit->GetSpeedModifiers().size(), 1u);
    EXPECT_EQ(m_unit->GetSpeedModifiers()[0].factor, 1.5f);
    EXPECT_NEAR(m_unit->GetSpeedModifiers()[0].secondsLeft, 60.0f, 0.2f);
    Give(new KXCommands::CmdSetSpeedMul(7, 3.0f));
    m_unit->Update(0.1f, 0.0f);
    EXPECT_EQ(m_unit->GetSpeedModifiers().size(), 1u);
    // A negative slot asks the unit for the motion's slot and factor (the base unit: slot 0, 1.0).
    Give(new KXCommands::CmdSetSpeedMul(-1, 9.0f, 2));
    m_unit->Update(0.1f, 0.0f);
    EXPECT_EQ(m_unit->GetSpeedModifiers()[0].factor, 1.0f);
}

TEST(OffsetPointRandomlyTest, EachCoordinateMovesByADistanceInTheRangeEitherWay)
{
    bool sawNegative = false;
    bool sawPositive = false;
    for (int draw = 0; draw < 200; ++draw) {
        CPoint point{1000, 1000};
        KXCommands::OffsetPointRandomly(point, 10, 20);
        for (const int32_t moved : {point.x - 1000, point.y - 1000}) {
            EXPECT_GE(std::abs(moved), 10);
            EXPECT_LT(std::abs(moved), 20);
            sawNegative = sawNegative || moved < 0;
            sawPositive = sawPositive || moved > 0;
        }
    }
    EXPECT_TRUE(sawNegative && sawPositive);
    CPoint exact{0, 0};
    KXCommands::OffsetPointRandomly(exact, 5, 5);
    EXPECT_EQ(std::abs(exact.x), 5);
    EXPECT_EQ(std::abs(exact.y), 5);
}

} // namespace
