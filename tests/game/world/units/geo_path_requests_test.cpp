// The level's path-request queue: numbering, a requester's newer request replacing its older one,
// urgent requests searched second, and the telegrams that bring finished requests back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/AStarThread.h"

namespace {

using Ostrel::ref_ptr;

struct SHeard {
    int32_t id = 0;
    bool hasPayload = false;
    int32_t payload = 0;

    bool operator==(const SHeard&) const = default;
};

class CRequester final : public KXObjects::IGameObject {
public:
    explicit CRequester(CKXLevel* level) : KXObjects::IGameObject(level) {}

    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        const ref_ptr<KXObjects::CUserData> payload = telegram->GetUserData();
        heard.push_back({telegram->GetId(), payload != nullptr, payload != nullptr ? payload->GetInt() : 0});
        return true;
    }
    Ostrel::Geometry::CVector2 GetPosition() const override { return {40.0f, 50.0f}; }

    std::vector<SHeard> heard;
    std::vector<Ostrel::Geometry::CPoint> path;
};

class GeoPathRequestsTest : public ::testing::Test {
protected:
    void SetUp() override { m_level.Load(0); }

    ref_ptr<CRequester> Add()
    {
        ref_ptr<CRequester> requester(new CRequester(&m_level));
        requester->Init(&m_level, nullptr, 0);
        m_level.AddObject(requester);
        return requester;
    }
    CAStarThread& Queue() { return *m_level.GetPathRequests(); }

    CKXLevel m_level{nullptr, nullptr};
};

TEST_F(GeoPathRequestsTest, RequestsAreNumberedAndANewerOneOfTheSameRequesterReplacesTheOlder)
{
    const ref_ptr<CRequester> a = Add();
    const ref_ptr<CRequester> b = Add();
    EXPECT_EQ(m_level.FindPathAsync(a, 0, 100, 100), 1);
    EXPECT_EQ(m_level.FindPathAsync(b, 0, 100, 100), 2);
    EXPECT_EQ(m_level.FindPathAsync(a, 0, 300, 300), 3);
    EXPECT_EQ(Queue().GetQueuedIds(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(Queue().GetWaitingId(a.get()), 3);

    // The request starts at the requester's position.
    Queue().FinishRequest(3, true, {{40, 50}, {300, 300}});
    Queue().FinishRequest(2, false, {});
    m_level.Update(0.1f, 0.1f);
    EXPECT_EQ(a->heard, (std::vector<SHeard>{{KXObjects::ETelegramID::PATH_FOUND, true, 3}}));
    EXPECT_EQ(b->heard, (std::vector<SHeard>{{KXObjects::ETelegramID::PATH_NOT_FOUND, false, 0}}));
    EXPECT_TRUE(Queue().GetQueuedIds().empty());
    EXPECT_EQ(Queue().GetWaitingId(a.get()), 0);
}

TEST_F(GeoPathRequestsTest, AnUrgentRequestIsSearchedRightAfterTheFirstWaitingOne)
{
    std::vector<ref_ptr<CRequester>> requesters;
    for (int index = 0; index < 4; ++index) {
        requesters.push_back(Add());
    }
    EXPECT_EQ(m_level.FindPathAsync(requesters[0], 1, 10, 10), 1);
    for (int index = 1; index < 3; ++index) {
        m_level.FindPathAsync(requesters[static_cast<size_t>(index)], 0, 10, 10);
    }
    EXPECT_EQ(m_level.FindPathAsync(requesters[3], 5, 10, 10), 4);
    EXPECT_EQ(Queue().GetQueuedIds(), (std::vector<int32_t>{1, 4, 2, 3}));
}

TEST_F(GeoPathRequestsTest, OnlyALiveRequesterWaitingForThatRequestHearsOfIt)
{
    const ref_ptr<CRequester> leaving = Add();
    const ref_ptr<CRequester> empty = Add();
    m_level.FindPathAsync(leaving, 0, 10, 10);
    m_level.FindPathAsync(empty, 0, 10, 10);
    leaving->SetPendingRemoval(true);
    Queue().FinishRequest(1, true, {{1, 1}});
    // Found, but with no points: no path reached the goal.
    Queue().FinishRequest(2, true, {});
    Queue().DeliverResults();
    EXPECT_TRUE(leaving->heard.empty());
    EXPECT_EQ(empty->heard, (std::vector<SHeard>{{KXObjects::ETelegramID::PATH_NOT_FOUND, false, 0}}));
    EXPECT_TRUE(Queue().GetQueuedIds().empty());
    EXPECT_FALSE(Queue().FinishRequest(1, true, {}));
}

TEST_F(GeoPathRequestsTest, TheDeliveredPathReachesItsRequester)
{
    static std::vector<Ostrel::Geometry::CPoint>* delivered = nullptr;
    std::vector<Ostrel::Geometry::CPoint> received;
    delivered = &received;
    Queue().SetPathReceiver([](KXObjects::IGameObject&, std::span<const Ostrel::Geometry::CPoint> path) {
        delivered->assign(path.begin(), path.end());
    });
    const ref_ptr<CRequester> walker = Add();
    const int32_t id = m_level.FindPathAsync(walker, 0, 200, 80);
    Queue().FinishRequest(id, true, {{40, 50}, {120, 72}, {200, 80}});
    Queue().DeliverResults();
    EXPECT_EQ(received, (std::vector<Ostrel::Geometry::CPoint>{{40, 50}, {120, 72}, {200, 80}}));
    delivered = nullptr;
}

} // namespace
