// The level's path-request queue: numbering and order, cancellation, the time slicing within the
// frame budget, and the telegrams that bring ended requests back to their requesters, also when a
// requester answers by asking again or goes away before the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/LinearVehicle.h"
#include "tests/game/world/units/UnitGeometry.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Geometry::CPoint;
using UnitsTest::Centre;

struct SHeard {
    int32_t id = 0;
    bool hasPayload = false;
    int32_t payload = 0;

    bool operator==(const SHeard&) const = default;
};

// A unit that notes the telegrams it hears; its route is its vehicle's path.
class CWalker final : public KXObjects::CKXBaseUnit {
public:
    explicit CWalker(CKXLevel* level) : KXObjects::CKXBaseUnit(level) {}

    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        const ref_ptr<KXObjects::CUserData> payload = telegram->GetUserData();
        heard.push_back({telegram->GetId(), payload != nullptr, payload != nullptr ? payload->GetInt() : 0});
        if (onTelegram) {
            onTelegram();
        }
        return KXObjects::CKXBaseUnit::HandleTelegram(telegram);
    }
    std::vector<CPoint> Route() const
    {
        std::vector<CPoint> route;
        // A unit that has left the level has no vehicle any more.
        if (GetVehicle() == nullptr) {
            return route;
        }
        for (const Ostrel::Geometry::CVector2& point : GetVehicle()->path.points) {
            route.push_back({static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)});
        }
        return route;
    }

    std::vector<SHeard> heard;
    std::function<void()> onTelegram;
};

// Any object's position.
class CStandingObject final : public KXObjects::IGameObject {
public:
    explicit CStandingObject(Ostrel::Geometry::CVector2 position) : m_position(position) {}
    Ostrel::Geometry::CVector2 GetPosition() const override { return m_position; }

private:
    Ostrel::Geometry::CVector2 m_position;
};

class PathRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CAStarPathFinder::SetNodeBudget(CAStarPathFinder::kFrameBudget);
        m_level.Load(0);
    }

    void TearDown() override
    {
        for (const ref_ptr<CWalker>& walker : m_walkers) {
            walker->Shutdown();
        }
    }

    ref_ptr<CWalker> Add(float x = 40.5f, float y = 50.9f)
    {
        ref_ptr<CWalker> walker(new CWalker(&m_level));
        walker->Init(&m_level, nullptr, m_nextId++);
        walker->PlaceAt({x, y});
        m_level.AddObject(walker);
        m_walkers.push_back(walker);
        return walker;
    }
    // Asks as a move command does: the unit waits for the id it got.
    int32_t Ask(const ref_ptr<CWalker>& walker, float x, float y, int32_t urgent = 0)
    {
        walker->SetPathRequest(m_level.FindPathAsync(walker, urgent, x, y));
        return walker->GetPathRequest();
    }
    CAStarThread& Queue() { return *m_level.GetPathRequests(); }
    CAStarPathFinder& Finder() { return *Queue().GetPathFinder(); }
    void Frame() { m_level.Update(0.1f, 0.1f); }
    // Blocks the cells of the level's walk grid and hands them to the finder.
    void Block(int column, int row, int width, int height)
    {
        CBitMask2D mask(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
        for (int y = row; y < row + height; ++y) {
            for (int x = column; x < column + width; ++x) {
                mask.SetCell(x, y);
            }
        }
        Queue().CopyGrid(mask);
    }

    CKXLevel m_level{nullptr, nullptr};
    std::vector<ref_ptr<CWalker>> m_walkers;
    int32_t m_nextId = 5001;
};

TEST_F(PathRequestsTest, TheQueuesOrderNumberingAndCancellation)
{
    struct SStep {
        const char* what;
        int walker;           // which walker asks (-1: cancel walker `cancel`)
        int cancel;
        int32_t urgent;
        std::vector<int32_t> queued;
    };
    const std::vector<SStep> steps = {
        {"the first request gets 257", 0, -1, 0, {257}},
        {"an urgent one into an otherwise empty queue goes last", 1, -1, 1, {257, 258}},
        {"a plain one goes last", 2, -1, 0, {257, 258, 259}},
        {"an urgent one goes right behind the head", 3, -1, 1, {257, 260, 258, 259}},
        {"a newer request of a walker replaces its older one", 1, -1, 0, {257, 260, 259, 261}},
        {"cancelling takes every request of that walker", -1, 3, 0, {257, 259, 261}},
        {"a walker without requests cancels nothing", -1, 3, 0, {257, 259, 261}},
    };
    std::vector<ref_ptr<CWalker>> walkers;
    for (int index = 0; index < 4; ++index) {
        walkers.push_back(Add());
    }
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.walker >= 0) {
            Ask(walkers[static_cast<size_t>(step.walker)], 100, 100, step.urgent);
        } else {
            Queue().CancelRequestsOf(walkers[static_cast<size_t>(step.cancel)].get());
        }
        EXPECT_EQ(Queue().GetQueuedIds(), step.queued);
    }
    EXPECT_EQ(walkers[1]->GetPathRequest(), 261);
}

TEST_F(PathRequestsTest, PathsArriveFromTheNextUpdateOnAndOnlyForTheRequestAWalkerWaitsFor)
{
    const ref_ptr<CWalker> a = Add();
    const ref_ptr<CWalker> b = Add(300, 300);
    const ref_ptr<CWalker> refusing = Add();
    const int32_t first = Ask(a, 600, 100);
    const int32_t second = Ask(a, 200, 50);
    EXPECT_EQ(second, first + 1);
    const int32_t forB = Ask(b, 400, 400);
    Ask(refusing, 100, 100);
    refusing->SetPathRequest(7);
    // Searched in this update, delivered in the next.
    Frame();
    EXPECT_TRUE(a->heard.empty());
    EXPECT_EQ(Queue().GetQueuedIds(), (std::vector<int32_t>{second, forB, forB + 1}));
    Frame();
    EXPECT_EQ(a->heard, (std::vector<SHeard>{{KXObjects::ETelegramID::PATH_FOUND, true, second}}));
    EXPECT_EQ(b->heard, (std::vector<SHeard>{{KXObjects::ETelegramID::PATH_FOUND, true, forB}}));
    // A found path for a request the walker no longer waits for goes nowhere.
    EXPECT_TRUE(refusing->heard.empty());
    EXPECT_TRUE(refusing->Route().empty());
    EXPECT_TRUE(Queue().GetQueuedIds().empty());
    // The route starts where the walker stands, in whole pixels, and ends at the destination.
    ASSERT_EQ(a->Route().size(), 2u);
    EXPECT_EQ(a->Route().front(), (CPoint{40, 50}));
    EXPECT_EQ(a->Route().back(), (CPoint{200, 50}));
}

TEST_F(PathRequestsTest, NoPathIsToldOnlyToAWalkerStillWaitingAndLeaksNothing)
{
    // The requester is walled in: the search from its destination floods the map over several
    // updates before it gives up.
    CBitMask2D walls(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    for (int index = 0; index < 5; ++index) {
        walls.SetCell(100 + index, 60);
        walls.SetCell(100 + index, 64);
        walls.SetCell(100, 60 + index);
        walls.SetCell(104, 60 + index);
    }
    Queue().CopyGrid(walls);
    const ref_ptr<CWalker> waiting = Add(Centre(102), Centre(62));
    const ref_ptr<CWalker> movedOn = Add(Centre(102), Centre(62));
    const int32_t id = Ask(waiting, 300, 300);
    Ask(movedOn, 600, 300);
    int updates = 0;
    while (!Queue().GetQueuedIds().empty() && updates < 200) {
        if (updates == 5) {
            // The search of the first request is still in progress; the walker has given up.
            movedOn->SetPathRequest(0);
        }
        Frame();
        EXPECT_LE(CAStarPathFinder::GetNodeUpdates(), 507);
        ++updates;
    }
    EXPECT_GT(updates, 10);
    EXPECT_EQ(waiting->heard, (std::vector<SHeard>{{KXObjects::ETelegramID::PATH_NOT_FOUND, false, 0}}));
    EXPECT_TRUE(movedOn->heard.empty());
    EXPECT_EQ(waiting->GetPathRequest(), id);
}

TEST_F(PathRequestsTest, CancellingTheSearchInProgressStartsTheNextRequestFresh)
{
    // A long search: around a wall over most of the map's height.
    Block(96, 0, 1, 127);
    const ref_ptr<CWalker> far = Add(Centre(10), Centre(5));
    const ref_ptr<CWalker> near = Add(Centre(10), Centre(5));
    Ask(far, 180 * 16, 16);
    const int32_t nearId = Ask(near, 20 * 16, 16);
    Frame();
    ASSERT_NE(Queue().GetCurrent(), nullptr);
    EXPECT_EQ(Queue().GetCurrent()->id, nearId - 1);
    EXPECT_TRUE(Finder().IsRunning());
    Queue().CancelRequestsOf(far.get());
    EXPECT_EQ(Queue().GetCurrent(), nullptr);
    EXPECT_FALSE(Finder().IsRunning());
    Frame();
    Frame();
    EXPECT_TRUE(far->heard.empty());
    EXPECT_EQ(near->heard, (std::vector<SHeard>{{KXObjects::ETelegramID::PATH_FOUND, true, nearId}}));
    EXPECT_EQ(near->Route().back(), (CPoint{20 * 16, 16}));
}

TEST_F(PathRequestsTest, ARebuildInTheMiddleOfASearchDeliversToTheSameRequest)
{
    Block(96, 0, 1, 127);
    const ref_ptr<CWalker> walker = Add(Centre(10), Centre(5));
    const int32_t id = Ask(walker, 180 * 16, 16);
    Frame();
    ASSERT_NE(Queue().GetCurrent(), nullptr);
    m_level.RebuildWalkGrid();
    EXPECT_TRUE(Finder().IsRunning());
    ASSERT_NE(Queue().GetCurrent(), nullptr);
    EXPECT_EQ(Queue().GetCurrent()->id, id);
    for (int update = 0; update < 100 && walker->heard.empty(); ++update) {
        Frame();
    }
    EXPECT_EQ(walker->heard, (std::vector<SHeard>{{KXObjects::ETelegramID::PATH_FOUND, true, id}}));
    EXPECT_EQ(walker->Route().back(), (CPoint{180 * 16, 16}));
}

TEST_F(PathRequestsTest, ManyRequestsShareTheBudgetOfEachUpdate)
{
    std::vector<ref_ptr<CWalker>> walkers;
    for (int index = 0; index < 50; ++index) {
        walkers.push_back(Add(static_cast<float>(40 + index * 55), static_cast<float>(100 + index * 37)));
        Ask(walkers.back(), static_cast<float>(3000 - index * 50), static_cast<float>(1900 - index * 30));
    }
    int updates = 0;
    while (!Queue().GetQueuedIds().empty() && updates < 1000) {
        Frame();
        EXPECT_LE(CAStarPathFinder::GetNodeUpdates(), 507);
        ++updates;
    }
    for (const ref_ptr<CWalker>& walker : walkers) {
        EXPECT_EQ(walker->heard.size(), 1u);
        EXPECT_EQ(walker->heard.front().id, KXObjects::ETelegramID::PATH_FOUND);
    }
    EXPECT_GT(updates, 3);
}

TEST_F(PathRequestsTest, AWalkerAskingOrCancellingWhileItsAnswerArrivesDisturbsNoOtherDelivery)
{
    const ref_ptr<CWalker> first = Add();
    const ref_ptr<CWalker> second = Add();
    const ref_ptr<CWalker> third = Add();
    Ask(first, 200, 200);
    const int32_t secondId = Ask(second, 300, 300);
    Ask(third, 400, 400);
    int32_t asked = 0;
    // The answer sets the walker off again at once; the second walker's answer makes the third
    // walker's old request go before it is delivered.
    first->onTelegram = [&] { asked = Ask(first, 900, 900); };
    second->onTelegram = [&] { Queue().CancelRequestsOf(third.get()); };
    Frame();
    Frame();
    EXPECT_EQ(first->heard.size(), 1u);
    EXPECT_EQ(second->heard, (std::vector<SHeard>{{KXObjects::ETelegramID::PATH_FOUND, true, secondId}}));
    EXPECT_TRUE(third->heard.empty());
    EXPECT_TRUE(third->Route().empty());
    // The new request was searched in the same update and arrives in the next.
    EXPECT_EQ(Queue().GetQueuedIds(), (std::vector<int32_t>{asked}));
    first->onTelegram = nullptr;
    // The level's unload at the fixture's end still tells the walkers: nothing may reach this
    // test's locals then.
    second->onTelegram = nullptr;
    Frame();
    EXPECT_EQ(first->heard.back(), (SHeard{KXObjects::ETelegramID::PATH_FOUND, true, asked}));
}

TEST_F(PathRequestsTest, ARemovedRequesterOrOneThatCannotWalkGetsNothing)
{
    const ref_ptr<CWalker> leaving = Add();
    Ask(leaving, 200, 200);
    // Only a unit can take a path.
    ref_ptr<KXObjects::IGameObject> plain(new KXObjects::IGameObject(&m_level));
    plain->Init(&m_level, nullptr, 0);
    m_level.AddObject(plain);
    EXPECT_EQ(m_level.FindPathAsync(plain, 0, 100, 100), leaving->GetPathRequest() + 1);
    Frame();
    leaving->SetPendingRemoval(true);
    Frame();
    EXPECT_TRUE(leaving->heard.empty());
    EXPECT_TRUE(leaving->Route().empty());
    EXPECT_TRUE(Queue().GetQueuedIds().empty());
}

TEST_F(PathRequestsTest, PointsThatAreNoNumbersCountAsTheMapsCorner)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CPathFindListItem request(ref_ptr<KXObjects::IGameObject>(new CStandingObject({inf, nan})), 1, -inf, nan);
    EXPECT_EQ(request.fromX, 0.0f);
    EXPECT_EQ(request.fromY, 0.0f);
    EXPECT_EQ(request.toX, 0.0f);
    EXPECT_EQ(request.toY, 0.0f);
    EXPECT_TRUE(request.urgent);

    const ref_ptr<CWalker> walker = Add(30, 300);
    Ask(walker, nan, -inf);
    Frame();
    Frame();
    ASSERT_EQ(walker->heard.size(), 1u);
    EXPECT_EQ(walker->Route().front(), (CPoint{30, 300}));
    EXPECT_EQ(walker->Route().back(), (CPoint{0, 0}));
}

} // namespace
