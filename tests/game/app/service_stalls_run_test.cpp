// The program's own new game on the demo data set, played with SDL events: the coffee and game
// machines show as previews while on sale; each is bought through its buy button and popup. An
// adult dragged onto the coffee machine drinks and its price rises over it, a 17-year-old may not;
// a villager drinks at the well; two villagers play on the game machine, which raises its event. The
// snack bar, bought, is built by a dragged villager; then a hungry villager eats there and pays at
// its counter. Continued from its save, the game keeps every place as it was, without the signs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controls/Button.h"
#include "engine/place/PlaceViews.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/buildings/ServiceStalls.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/PlaceRun.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using KXObjects::CGamePlaceObject;

CGamePlaceObject* Place(CKXLevel& level, int32_t id)
{
    return dynamic_cast<CGamePlaceObject*>(level.GetObjectByID(id).get());
}

// Every place's state as a save must keep it: bought, visible, built, drawn while hidden.
std::string Summary(CKXLevel& level)
{
    std::ostringstream out;
    const struct {
        const char* name;
        int32_t id;
        int32_t item;
    } places[] = {{"coffee", COFFE_MACHINE, EShopItems::SHOP_COFFE_MACHINE},
                  {"game", GAME_MACHINE, EShopItems::SHOP_GAME_MACHINE},
                  {"stall", FAST_FOOD, EShopItems::SHOP_FAST_FOOD},
                  {"cloakroom", CLOAKROOM, EShopItems::SHOP_CLOAKROOM},
                  {"well", WELL, 0}};
    for (const auto& place : places) {
        const CGamePlaceObject* object = Place(level, place.id);
        if (object == nullptr) {
            out << place.name << " missing\n";
            continue;
        }
        const CShopBaseItem* item = place.item != 0 ? level.GetShop()->GetItem(place.item) : nullptr;
        out << place.name << ": visible " << object->IsVisible() << " bought " << (item != nullptr && item->bought);
        if (const auto* building = dynamic_cast<const KXObjects::CKXBuilding*>(object)) {
            out << " state " << building->GetConstructionState();
        }
        out << "\n";
    }
    return out.str();
}

size_t SignCount(CKXLevel& level)
{
    auto* coffee = dynamic_cast<KXObjects::CKXCoffeMachine*>(Place(level, COFFE_MACHINE));
    auto* stall = dynamic_cast<KXObjects::CKXFastFood*>(Place(level, FAST_FOOD));
    return (coffee != nullptr ? coffee->GetMoneyShow().GetItems().size() : 0) +
           (stall != nullptr ? stall->GetMoneyShow().GetItems().size() : 0);
}

class CStallsProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CPlaceRun> {
    int m_retries = 0;

    enum EPhase {
        LOOK,
        BUY_COFFEE,
        COFFEE_ADULT,
        COFFEE_SIGN,
        COFFEE_CHILD,
        WATER,
        BUY_GAME,
        PLAY_FIRST,
        PLAY_SECOND,
        BUY_STALL,
        BUILD_STALL,
        EAT,
        EAT_SIGN,
        DONE
    };

    void Play(CKXLevel& level) override
    {
        auto* coffee = dynamic_cast<KXObjects::CKXCoffeMachine*>(Place(level, COFFE_MACHINE));
        auto* game = dynamic_cast<KXObjects::CKXGameMachine*>(Place(level, GAME_MACHINE));
        auto* stall = dynamic_cast<KXObjects::CKXFastFood*>(Place(level, FAST_FOOD));
        auto* cloakroom = dynamic_cast<KXObjects::CKXCloakroom*>(Place(level, CLOAKROOM));
        CGamePlaceObject* well = Place(level, WELL);
        if (coffee == nullptr || game == nullptr || stall == nullptr || cloakroom == nullptr || well == nullptr) {
            report << "missing a place\n";
            Finish();
            return;
        }
        switch (static_cast<EPhase>(m_phase)) {
        case LOOK:
            if (m_at < 5) {
                return;
            }
            report << "coffee preview: visible " << coffee->IsVisible() << " alpha " << coffee->GetAlpha()
                   << " drawn " << coffee->IsDrawHidden() << "\n";
            report << "game preview: visible " << game->IsVisible() << " alpha " << game->GetAlpha() << " drawn "
                   << game->IsDrawHidden() << "\n";
            report << Summary(level);
            m_villagers = ScreenTest::CollectVillagers(level);
            if (m_villagers.size() < 3) {
                report << "too few villagers\n";
                Finish();
                return;
            }
            ScreenTest::HoldDecisionMaker(level);
            // Enough to buy the places and pay for the cups and meals; a short build.
            level.AddMoney(2000, false);
            level.SetTechpoints(50.0f);
            stall->SetBuildVolume(2);
            Villager(0).SetAge(30.0f);
            Villager(1).SetAge(17.0f);
            Villager(2).SetAge(6.0f);
            // A builder who has built before does not fail.
            Villager(0).AddSkillPoints(ESkill::SKILL_BUILDER, 20);
            Next(BUY_COFFEE);
            return;
        case BUY_COFFEE:
            if (Buy(level, *coffee, EShopItems::SHOP_COFFE_MACHINE)) {
                report << "coffee bought: visible " << coffee->IsVisible() << " alpha " << coffee->GetAlpha() << "\n";
                Next(COFFEE_CHILD);
            }
            return;
        case COFFEE_ADULT:
            if (m_at == 0) {
                // The refused villager is sent off, so that it stands in nobody's way at the machine.
                const KXObjects::SObjectRect bounds = coffee->GetBounds();
                Villager(1).CancelCommand();
                Villager(1).PlaceAt({static_cast<float>(bounds.left - 220), static_cast<float>(bounds.top - 60)});
            }
            if (Drag(level, Villager(0), *coffee, RIGHT)) {
                report << "adult at the coffee machine: " << Answer(Villager(0)) << "\n";
                Next(COFFEE_SIGN);
            }
            return;
        case COFFEE_SIGN:
            if (GaveUp("no coffee sign", COFFEE_CHILD)) {
                return;
            }
            if (!coffee->GetMoneyShow().GetItems().empty()) {
                const CShowItemBase& sign = coffee->GetMoneyShow().GetItems().front();
                int32_t x = 0;
                int32_t y = 0;
                coffee->GetCenterXY(x, y);
                report << "coffee sign " << sign.value << " at the centre "
                       << (coffee->GetMoneyShow().GetAnchorX() == x && coffee->GetMoneyShow().GetAnchorY() == y)
                       << "\n";
                Next(WATER);
            }
            return;
        case COFFEE_CHILD:
            if (Drag(level, Villager(1), *coffee, LEFT)) {
                report << "17-year-old at the coffee machine: " << Answer(Villager(1)) << "\n";
                Next(COFFEE_ADULT);
            }
            return;
        case WATER:
            if (Drag(level, Villager(2), *well)) {
                report << "at the well: " << Answer(Villager(2)) << "\n";
                Next(BUY_GAME);
            }
            return;
        case BUY_GAME:
            if (Buy(level, *game, EShopItems::SHOP_GAME_MACHINE)) {
                report << "game bought: visible " << game->IsVisible() << " alpha " << game->GetAlpha()
                       << " event " << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_GAME_MACHINE))
                       << "\n";
                Next(PLAY_FIRST);
            }
            return;
        case PLAY_FIRST:
            if (Drag(level, Villager(1), *game)) {
                report << "first player: " << Answer(Villager(1)) << " event "
                       << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_GAME_MACHINE)) << "\n";
                Next(PLAY_SECOND);
            }
            return;
        case PLAY_SECOND:
            // From the other side: the first player stands before the machine. The well's
            // drinker is stopped first, so that it waits for the press where it was put.
            if (m_at == 0) {
                Villager(2).CancelCommand();
            }
            if (Drag(level, Villager(2), *game, RIGHT)) {
                if (PatternOf(Villager(2)) == 0 && ++m_retries < 3) {
                    // A drag the busy program swallowed is made again.
                    Next(PLAY_SECOND);
                    return;
                }
                report << "second player: " << Answer(Villager(2)) << " event "
                       << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_GAME_MACHINE)) << "\n";
                Next(BUY_STALL);
            }
            return;
        case BUY_STALL:
            if (Buy(level, *stall, EShopItems::SHOP_FAST_FOOD)) {
                report << "stall bought: visible " << stall->IsVisible() << " state " << stall->GetConstructionState()
                       << "\n";
                m_given.clear();
                Next(BUILD_STALL);
            }
            return;
        case BUILD_STALL:
            if (GaveUp(("stall never built: progress " + std::to_string(stall->GetProgress())).c_str(), EAT)) {
                return;
            }
            if (Build(level, *stall)) {
                report << "stall built, build pattern given " << m_given.count(EPatternID::PATTERN_BUILD_FAST_FOOD)
                       << "\n";
                Villager(0).CancelCommand();
                Villager(0).SetNeed(EUnitNeed::HUNGRY, 0.3f);
                Villager(0).SetShownNeed(EUnitNeed::HUNGRY, 0.3f);
                Next(EAT);
            }
            return;
        case EAT:
            if (Drag(level, Villager(0), *stall)) {
                report << "hungry at the stall: " << Answer(Villager(0)) << "\n";
                Next(EAT_SIGN);
            }
            return;
        case EAT_SIGN:
            if (GaveUp("no stall sign", DONE)) {
                return;
            }
            if (!stall->GetMoneyShow().GetItems().empty()) {
                const Ostrel::Geometry::CPoint counter = stall->GetPlaceObject()->GetPointProperty("traffic_pos");
                report << "stall sign " << (stall->GetMoneyShow().GetItems().front().value < 0)
                       << " at traffic_pos "
                       << (stall->GetMoneyShow().GetAnchorX() == counter.x &&
                           stall->GetMoneyShow().GetAnchorY() == counter.y)
                       << "\n";
                Next(DONE);
            }
            return;
        case DONE:
            // The villagers stop where they are, so that nothing is paid again once the game goes on.
            if (m_at == 0) {
                for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
                    villager->CancelCommand();
                }
            }
            if (m_at >= 10 && SignCount(level) == 0) {
                report << Summary(level);
                OstrelTest::WriteBytes(fs::current_path() / "summary.txt", OstrelTest::Bytes(Summary(level)));
                Finish();
            }
            return;
        }
    }
};

// The continued game's places and their signs, once it has run a few frames.
class CContinueProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level != nullptr && level->GetGameTime() > 0.0f && ++m_frames == 5) {
            OstrelTest::WriteBytes(fs::current_path() / "continued.txt",
                                   OstrelTest::Bytes(Summary(*level) + "signs " + std::to_string(SignCount(*level))));
            RequestQuit();
        }
        if (time > 60.0) {
            RequestQuit();
        }
    }

private:
    int m_frames = 0;
};

TEST(ServiceStallsRunTest, ThePlacesAreBoughtBuiltAndUsedByDraggedVillagersAndContinueAsTheyWere)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CStallsProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "coffee preview: visible 0 alpha 0.7 drawn 1\n"
                          "game preview: visible 0 alpha 0.5 drawn 1\n"
                          "coffee: visible 0 bought 0\n"
                          "game: visible 0 bought 0\n"
                          "stall: visible 0 bought 0 state 0\n"
                          "cloakroom: visible 0 bought 0 state 0\n"
                          "well: visible 1 bought 0\n"
                          "coffee bought: visible 1 alpha 1\n"
                          "17-year-old at the coffee machine: says \"Coffee is not for children!\"\n"
                          "adult at the coffee machine: 109\n"
                          "coffee sign -5 at the centre 1\n"
                          "at the well: 110\n"
                          "game bought: visible 1 alpha 1 event 0\n"
                          "first player: 117 event 1\n"
                          "second player: 117 event 1\n"
                          "stall bought: visible 1 state 1\n"
                          "stall built, build pattern given 1\n"
                          "hungry at the stall: 106\n"
                          "stall sign 1 at traffic_pos 1\n"
                          "coffee: visible 1 bought 1\n"
                          "game: visible 1 bought 1\n"
                          "stall: visible 1 bought 1 state 2\n"
                          "cloakroom: visible 0 bought 0 state 0\n"
                          "well: visible 1 bought 0\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
    for (const char* missing : {"a coffee machine", "a game machine", "a fast-food stand"}) {
        EXPECT_EQ(run.log.find(missing), std::string::npos) << missing << "\n" << run.log;
    }

    const int again =
        ScreenTest::RunFromMenuInChild<CContinueProbe>(folder, SCREEN_STATE_CONTINUE, [](CContinueProbe&) {});
    EXPECT_EQ(again, 0) << ScreenTest::LogOf(folder);
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << ScreenTest::LogOf(folder);
    // The signs are not saved.
    EXPECT_EQ(OstrelTest::ReadText(folder / "continued.txt"), OstrelTest::ReadText(folder / "summary.txt") + "signs 0");
}

} // namespace
