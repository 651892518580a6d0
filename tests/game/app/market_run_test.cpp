// The real program on the demo data, headless, on a fast scripted clock: the new game's script has
// the market built with its first tray open and its fill picture chosen. With dishes on the trays
// and customers allowed, customers queue along the tray's line, are served in turn, buy ("-n" food
// signs, the money rises) and leave the queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/level/FoodItems.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/market/Market.h"
#include "game/world/trash/TrashManager.h"
#include "tests/game/app/ScriptedClockProbe.h"

namespace {

using KXObjects::CMarket;

constexpr float kGameSecondsLimit = 900.0f;
constexpr int32_t kStocked = 6;

// The cheapest raw food a customer's least money buys, without a receipt to limit its sale.
int32_t CheapFood()
{
    int32_t best = -1;
    for (int32_t food = EFoodItem::FOOD_APPLE; food <= EFoodItem::FOOD_ORANGE; ++food) {
        const CFoodItemInfo& record = GetFoodTables().foodItems.at(static_cast<size_t>(food));
        if (record.loaded && record.price >= 1 && GetReceipt(food) == nullptr &&
            (best < 0 || record.price < GetFoodTables().foodItems[static_cast<size_t>(best)].price)) {
            best = food;
        }
    }
    return best;
}

class CMarketProbe final : public ScreenTest::CScriptedClockProbe {
protected:
    double TimeOut() const override { return 3000.0; }

    void Step(CKXLevel& level) override
    {
        auto* market = dynamic_cast<CMarket*>(level.GetObjectByID(MARKET).get());
        if (market == nullptr) {
            Done("no market");
            return;
        }
        if (m_phase != kBegin && level.GetGameTime() - m_start > kGameSecondsLimit) {
            Done("gave up in phase " + std::to_string(m_phase));
            return;
        }
        switch (m_phase) {
        case kBegin:
            if (!market->IsActive() || !market->GetTray(0).open || market->GetTray(0).fill == CMarket::kNoFill) {
                return;
            }
            ScreenTest::HoldDecisionMaker(level);
            report << "built, tray 0 open " << market->GetTray(0).open << ", tray 1 open " << market->GetTray(1).open
                   << ", empty fill " << market->GetTray(0).fill << "\n";
            m_food = CheapFood();
            if (m_food < 0) {
                Done("no food to sell");
                return;
            }
            // The price within every customer's money.
            GetFoodTables().foodItems[static_cast<size_t>(m_food)].price = 5;
            level.GetMarketStorage().Add(m_food, kStocked);
            m_money = level.GetMoney();
            level.SetEventFlag(ELevelEvent::ALLOW_CUSTOMERS, 1);
            m_start = level.GetGameTime();
            m_phase = kCustomers;
            return;
        case kCustomers:
            WatchCustomers(level, *market);
            return;
        default:
            return;
        }
    }

private:
    enum EPhase { kBegin, kCustomers, kDone };

    void WatchCustomers(CKXLevel& level, const CMarket& market)
    {
        for (int32_t tray = 0; tray < CMarket::kTrayCount; ++tray) {
            m_mostQueued = std::max(m_mostQueued, market.GetTray(tray).queue.size());
        }
        if (const CKXShowTrafficBase* signs = level.GetSignList(CKXLevel::SIGNS_FOOD)) {
            for (const CShowItemBase& sign : signs->GetItems()) {
                m_sawSaleSign = m_sawSaleSign || sign.value < 0;
            }
        }
        const int32_t left = level.GetMarketStorage().CountOf(m_food);
        if (left > kStocked - 2 || !m_sawSaleSign || level.GetMoney() <= m_money) {
            return;
        }
        // Every customer served has left the queue it stood in.
        bool empty = true;
        for (int32_t tray = 0; tray < CMarket::kTrayCount; ++tray) {
            empty = empty && market.GetTray(tray).queue.empty();
        }
        if (!empty) {
            return;
        }
        report << "customers queued " << (m_mostQueued > 0) << ", bought " << (left < kStocked)
               << ", food sign 1, earned " << (level.GetMoney() - m_money == 5 * (kStocked - left)) << ", queues empty\n";
        // Each customer who bought leaves a piece of litter by the market.
        std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
        level.CollectObjects(objects);
        const auto litter = std::count_if(objects.begin(), objects.end(), [](const auto& object) {
            return dynamic_cast<const KXObjects::CKXTrashObj*>(object.get()) != nullptr;
        });
        report << "litter left " << (litter > 0) << "\n";
        Done("done");
    }

    void Done(const std::string& how)
    {
        report << how << "\n";
        m_phase = kDone;
        Finish();
    }

    EPhase m_phase = kBegin;
    float m_start = 0.0f;
    int32_t m_food = -1;
    int32_t m_money = 0;
    size_t m_mostQueued = 0;
    bool m_sawSaleSign = false;
};

TEST(MarketRunTest, CustomersQueueAtTheBuiltMarketBuyFromItsTraysAndLeaveTheQueue)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CMarketProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "built, tray 0 open 1, tray 1 open 0, empty fill 0\n"
                          "customers queued 1, bought 1, food sign 1, earned 1, queues empty\n"
                          "litter left 1\n"
                          "done\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
