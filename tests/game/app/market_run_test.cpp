// The real program on the demo data, headless, on a fast scripted clock: the new game's script has
// the market built with its first tray open and its fill picture chosen. With dishes on the trays
// and customers allowed, customers queue along the tray's line, are served in turn, buy ("-n" food
// signs, the money rises) and leave the queue. On the program's own clock, with a script of the
// test's own, a villager dragged onto the market asks what to eat and closes the drop hint, a tray
// upgrade bought with the mouse opens its tray, and a continued game keeps the trays and the dishes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/menu/MenuState.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/HintManager.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/market/Market.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/shop/KXShop.h"
#include "game/world/trash/TrashManager.h"
#include "tests/game/app/PlaceRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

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

class CMarketRunProbe final : public ScreenTest::CScriptedClockProbe {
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

// A script of the test's own: the market built, and a hint that waits for the first drop on it.
constexpr const char* kDropScript =
    "<level><script>"
    "<block offset=\"1\"><building object=\"MARKET\" progress=\"1.0\"/>"
    "<hint txt=\"Drop a villager on the market\" until_trigger=\"HINT_MARKET_DROP\"/></block>"
    "</script></level>";

constexpr int32_t kSavedFood = EFoodItem::FOOD_APPLE;

// What a save keeps of the market, and its queues, in a fixed order.
std::string MarketSummary(CKXLevel& level)
{
    std::ostringstream text;
    const auto* market = dynamic_cast<const CMarket*>(level.GetObjectByID(MARKET).get());
    if (market == nullptr) {
        return "no market\n";
    }
    text << "trays open";
    for (int32_t tray = 0; tray < CMarket::kTrayCount; ++tray) {
        text << " " << market->GetTray(tray).open;
    }
    text << ", queued";
    for (int32_t tray = 0; tray < CMarket::kTrayCount; ++tray) {
        text << " " << market->GetTray(tray).queue.size();
    }
    text << "\nentries";
    for (const CFoodStorageBase::CEntry& entry : level.GetMarketStorage().GetEntries()) {
        text << " " << entry.food << "x" << entry.count;
    }
    text << "\n";
    return text.str();
}

// With the drop hint up, a villager dragged with the mouse onto the built market: the hint goes,
// event 48 is raised and the villager asks the what-to-eat dialog. Then the first tray upgrade is
// bought through its buy button and the shop popup, which opens tray 1 with its fill picture, and
// Ctrl+S saves the game.
class CMarketDropProbe final : public ScreenTest::CPlaceRun {
public:
    // The unmodal hint and the what-to-eat dialog keep the game screen from the plain running one
    // that the frame probe steps; the probe steps on through them.
    void Update(double time, double step) override
    {
        CPlaceRun::Update(time, step);
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        m_desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (m_done || m_desktop == nullptr || !game->IsActive() || level == nullptr || !level->IsStarted() ||
            level->GetGameTime() <= 0.0f ||
            (!m_desktop->HasMenuState(SHOW_HINT_DLG_UNMOD) && !m_desktop->HasMenuState(WHAT_EAT_DLG))) {
            return;
        }
        Step(*level);
        ++m_frame;
    }

private:
    enum EPhase { kLook, kDrop, kAsked, kBuy, kOpened, kSave };

    void Play(CKXLevel& level) override
    {
        auto* market = dynamic_cast<CMarket*>(level.GetObjectByID(MARKET).get());
        auto* tray = dynamic_cast<KXObjects::CGamePlaceObject*>(level.FindObjectByID(MARKET_TRAY_1));
        if (market == nullptr || tray == nullptr) {
            report << "no market or tray upgrade\n";
            Finish();
            return;
        }
        switch (m_phase) {
        case kLook: {
            if (m_villagers.empty()) {
                ScreenTest::HoldDecisionMaker(level);
                m_villagers = ScreenTest::CollectVillagers(level);
                for (const auto& villager : m_villagers) {
                    villager->SetDraggable(true);
                }
            }
            const auto* hint = m_desktop != nullptr ? dynamic_cast<const IHintDialog*>(
                                                          m_desktop->FindChildByID(CHintText::kDialogControlId))
                                                    : nullptr;
            if (m_villagers.empty() || !market->IsActive() || !market->GetTray(0).open || hint == nullptr ||
                !m_desktop->HasMenuState(SHOW_HINT_DLG_UNMOD) || hint->GetShownHintId() != ELevelEvent::HINT_MARKET_DROP) {
                GaveUp("no built market with the drop hint", kSave);
                return;
            }
            report << "built, tray 0 open, hint 48 shown, event 48 "
                   << static_cast<int>(level.GetEventFlag(ELevelEvent::HINT_MARKET_DROP))
                   << "\n";
            const Ostrel::Geometry::CVector2 at = market->GetPosition();
            level.SetCameraPosition(at.x - 512.0f, at.y - 330.0f);
            Next(kDrop);
            return;
        }
        case kDrop:
            if (DropOnMarket(level, Villager(0))) {
                Next(kAsked);
            }
            return;
        case kAsked:
            if (m_desktop == nullptr || !m_desktop->HasMenuState(WHAT_EAT_DLG)) {
                GaveUp(("no what-to-eat dialog; the villager's pattern " + Answer(Villager(0))).c_str(), kSave);
                return;
            }
            report << "dropped: what-to-eat state pushed, pattern " << PatternOf(Villager(0)) << ", hint closed "
                   << !m_desktop->HasMenuState(SHOW_HINT_DLG_UNMOD) << ", event 48 "
                   << static_cast<int>(level.GetEventFlag(ELevelEvent::HINT_MARKET_DROP)) << "\n";
            // Answered without a choice, as the dialog's close does.
            m_desktop->HideDialogById(WHAT_EAT_DLG);
            m_desktop->RemoveMenuState(WHAT_EAT_DLG, true);
            Next(kBuy);
            return;
        case kBuy:
            if (Buy(level, *tray, EShopItems::SHOP_MARKET_UP_1)) {
                Next(kOpened);
            }
            return;
        case kOpened:
            if (!market->GetTray(1).open || !tray->IsActive() || market->GetTray(1).fill == CMarket::kNoFill) {
                GaveUp("tray 1 never opened", kSave);
                return;
            }
            report << "tray upgrade bought: tray 1 open, tray 2 open " << market->GetTray(2).open << ", its fill frame "
                   << market->GetTray(1).fill << "\n";
            level.GetMarketStorage().Add(kSavedFood, 4);
            Next(kSave);
            return;
        case kSave:
            if (m_at == 3) {
                OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
                OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            } else if (m_at == 6) {
                OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
                OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
                OstrelTest::WriteBytes(std::filesystem::current_path() / "saved.txt",
                                       OstrelTest::Bytes(MarketSummary(level)));
                Finish();
            }
            return;
        default:
            return;
        }
    }

    Ostrel::ref_ptr<CKXGameDesktop> m_desktop;
};

// The continued game's market, at its first frame.
class CContinuedMarketProbe final : public ScreenTest::CFrameProbe {
private:
    void Step(CKXLevel& level) override
    {
        report << MarketSummary(level);
        Finish();
    }
};

TEST(MarketRunTest, AVillagerDroppedOnItAsksWhatToEatABoughtTrayOpensAndASaveKeepsTheTrays)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kDropScript));
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CMarketDropProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "built, tray 0 open, hint 48 shown, event 48 0\n"
                          "dropped: what-to-eat state pushed, pattern 108, hint closed 1, event 48 1\n"
                          "tray upgrade bought: tray 1 open, tray 2 open 0, its fill frame 0\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;

    ASSERT_TRUE(std::filesystem::exists(folder / "saved.txt")) << run.log;
    const std::string saved = OstrelTest::ReadText(folder / "saved.txt");
    EXPECT_NE(saved.find("trays open 1 1 0 0 0, queued 0 0 0 0 0"), std::string::npos) << saved;
    EXPECT_NE(saved.find(" " + std::to_string(kSavedFood) + "x4"), std::string::npos) << saved;
    const ScreenTest::SProbeRun continued =
        ScreenTest::RunFromMenuProbeIn<CContinuedMarketProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    EXPECT_EQ(continued.report, saved);
    EXPECT_EQ(continued.log.find("EXCEPTION"), std::string::npos) << continued.log;
}

TEST(MarketRunTest, CustomersQueueAtTheBuiltMarketBuyFromItsTraysAndLeaveTheQueue)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CMarketRunProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "built, tray 0 open 1, tray 1 open 0, empty fill 0\n"
                          "customers queued 1, bought 1, food sign 1, earned 1, queues empty\n"
                          "litter left 1\n"
                          "done\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
