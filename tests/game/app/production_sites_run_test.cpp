// The program's own new game on the demo data set, played with SDL events: the mill's bakery, bought
// at its buy button, is built by two villagers dragged onto it; a villager carrying wheat dragged
// onto the mill grinds it and the flour heap grows; the fire pan, weaver and creamery, bought, each
// take a dragged builder and then their work, and the winery, built from the start, its work.
// Saved with Ctrl+S and continued, the game goes on with the mill's clock and every upgrade's
// purchase and construction.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "game/menu/MenuState.h"
#include "game/world/buildings/ProductionBuildings.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/PlaceRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using KXObjects::CKXBuilding;

// The cast turns an id that is absent, or that belongs to another kind of object, into null, so
// callers have to check the result. The pointer does not own the building; the probe looks it up
// again on each call instead of keeping it.
CKXBuilding* Building(CKXLevel& level, int32_t id)
{
    return dynamic_cast<CKXBuilding*>(level.GetObjectByID(id).get());
}

// Gives -1 when there is no heap, no current state or no shape to draw, so a heap that cannot be
// read never counts as having grown past an earlier frame.
int32_t HeapFrame(CKXLevel& level)
{
    auto* heap = dynamic_cast<KXObjects::CKXMillFlourHeap*>(level.FindObjectByName("MILL_FLOUR_HEAP").get());
    const KXObjects::CGameObjectState* state = heap != nullptr ? heap->GetCurrentStatePtr() : nullptr;
    return state != nullptr && !state->viewShapes.empty() ? state->viewShapes.front().GetFrame() : -1;
}

// What a save must keep of the production buildings: which upgrades are bought and built.
std::string UpgradeSummary(CKXLevel& level)
{
    // The text goes into the first run's report and into "saved.txt", and the continued run builds
    // it again for comparison. Both sides must come from this one function, since a change of
    // wording or order on one side only would look like a lost upgrade.
    std::ostringstream out;
    const struct {
        const char* name;
        int32_t id;
        int32_t item;
    } places[] = {{"bakery", MILL_BAKERY, EShopItems::SHOP_MILL_BAKERY},
                  {"bakery up", MILL_BAKERY_UP, EShopItems::SHOP_MILL_BAKERY_UP},
                  {"fire pan", FIREPAN, EShopItems::SHOP_FIREPAN},
                  {"weaver", WEAVER, EShopItems::SHOP_WEAVER},
                  {"creamery", CREAMERY, EShopItems::SHOP_CREAMERY}};
    for (const auto& place : places) {
        const CKXBuilding* building = Building(level, place.id);
        const CShopBaseItem* item = level.GetShop()->GetItem(place.item);
        // A missing shop item prints as "bought 0", the same as one not yet bought, while a
        // missing building prints state -1, which differs from the 0 of a site not yet bought. A
        // finished bakery reads "bakery: bought 1 state 2".
        out << place.name << ": bought " << (item != nullptr && item->bought) << " state "
            << (building != nullptr ? building->GetConstructionState() : -1) << "\n";
    }
    return out.str();
}

// A state machine: a call of Play works on the current phase only and returns, and Next moves on
// once that phase's condition holds. A purchase, a drag or a construction can therefore stretch
// over many calls, and no phase may block or assume that its action succeeded at the first try.
class CSitesProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CPlaceRun> {
    enum EPhase {
        LOOK,
        BUY_BAKERY,
        BAKERY_FIRST,
        BAKERY_SECOND,
        BAKERY_BUILT,
        FLOUR,
        FLOUR_HEAP,
        BUY_SITE,
        BUILD_SITE,
        WORK_SITE,
        WINERY,
        SAVE,
        DONE
    };

    // One workshop's row: the object to find, the shop item that unlocks it, and the pattern a
    // builder must have been given while constructing it.
    struct SSite {
        const char* name;
        int32_t id;
        int32_t item;
        int32_t build;
    };
    // The mill and the workshops north of it in view, their buy buttons below the top bar.
    static constexpr int kCameraX = 1900;
    static constexpr int kCameraY = 300;
    static constexpr int kWineryCameraX = 1800;
    static constexpr int kWineryCameraY = 800;
    // The order here is the order of purchase and so of the report's lines. The phases take the
    // row count from std::size, so a new row is played without further changes, but the expected
    // report then needs its "built" and "worker" lines too.
    static constexpr SSite kSites[] = {
        {"fire pan", FIREPAN, EShopItems::SHOP_FIREPAN, EPatternID::PATTERN_BUILD_FIREPAN},
        {"weaver", WEAVER, EShopItems::SHOP_WEAVER, EPatternID::PATTERN_BUILD_WEAVER},
        {"creamery", CREAMERY, EShopItems::SHOP_CREAMERY, EPatternID::PATTERN_BUILD_CREAMERY},
    };

    void Play(CKXLevel& level) override
    {
        // Both are checked before the switch, so the phases below use the mill and the bakery
        // without testing them again.
        CKXBuilding* mill = Building(level, MILL);
        CKXBuilding* bakery = Building(level, MILL_BAKERY);
        if (mill == nullptr || bakery == nullptr) {
            report << "no mill or bakery\n";
            Finish();
            return;
        }
        switch (static_cast<EPhase>(m_phase)) {
        case LOOK:
            if (m_at < 5) {
                return;
            }
            m_villagers = ScreenTest::CollectVillagers(level);
            // Three villagers are the minimum because the roles are fixed by index: 0 and 1 build
            // the bakery, 2 carries the wheat, and 1 later works in the workshops and the winery.
            if (m_villagers.size() < 3) {
                report << "too few villagers\n";
                Finish();
                return;
            }
            ScreenTest::HoldDecisionMaker(level);
            // Granted once, so the sum has to cover all four purchases: the bakery, the fire pan,
            // the weaver and the creamery.
            level.AddMoney(20000, false);
            level.SetTechpoints(200.0f);
            // Only these three are given an age, as no other villager is dragged.
            for (int index = 0; index < 3; ++index) {
                Villager(index).SetAge(30.0f);
            }
            report << "mill built " << mill->IsComplete() << " bakery state " << bakery->GetConstructionState() << "\n";
            level.SetCamera(kCameraX, kCameraY);
            Next(BUY_BAKERY);
            return;
        case BUY_BAKERY:
            // Buy is called again on each step until it returns true. The build volume is set in
            // that same step, before the first builder is dragged to the site.
            if (Buy(level, *bakery, EShopItems::SHOP_MILL_BAKERY)) {
                // Enough work for the two of them.
                bakery->SetBuildVolume(6);
                report << "bakery bought: visible " << bakery->IsVisible() << " state " << bakery->GetConstructionState()
                       << "\n";
                Next(BAKERY_FIRST);
            }
            return;
        case BAKERY_FIRST:
            // Drag too is repeated until it reports completion, and only then is the villager's
            // answer read. Both builders have to give the same one, 38.
            if (Drag(level, Villager(0), *bakery)) {
                report << "first builder: " << Answer(Villager(0)) << "\n";
                Next(BAKERY_SECOND);
            }
            return;
        case BAKERY_SECOND:
            if (Drag(level, Villager(1), *bakery, LEFT)) {
                report << "second builder: " << Answer(Villager(1)) << "\n";
                Next(BAKERY_BUILT);
            }
            return;
        case BAKERY_BUILT:
            // Tested first, so that a bakery that never gets built ends in a line of the report
            // instead of a test that hangs. On that path the two baselines below are not taken,
            // and m_flour and m_heapFrame keep 0 and -1.
            if (GaveUp(("bakery never built: progress " + std::to_string(bakery->GetProgress())).c_str(), FLOUR)) {
                return;
            }
            if (bakery->GetConstructionState() == CKXBuilding::STATE_BUILT) {
                report << "bakery built\n";
                // Both builders are released here because they are needed again: 0 for building
                // the workshops, 1 for working in them.
                Villager(0).CancelCommand();
                Villager(1).CancelCommand();
                // The baselines for FLOUR_HEAP. They are read before the miller receives any
                // wheat, so that flour already in the store, and the heap frame it caused, cannot
                // pass for his work.
                m_flour = level.GetFoodStorage().CountOf(EFoodItem::FOOD_FLOUR);
                m_heapFrame = HeapFrame(level);
                Next(FLOUR);
            }
            return;
        case FLOUR:
            // Done at the phase's first step only. The drag below may need several calls, and
            // repeating this on each of them would cancel the villager's command and refill his
            // load while he is being dragged.
            if (m_at == 0) {
                // Wheat from the field, enough for one sack.
                Villager(2).CancelCommand();
                Villager(2).SetCarry(ECarryItem::CARRY_WHEAT, 2.0f);
            }
            if (Drag(level, Villager(2), *mill)) {
                report << "miller: " << Answer(Villager(2)) << "\n";
                Next(FLOUR_HEAP);
            }
            return;
        case FLOUR_HEAP:
            if (GaveUp(("no flour, or the heap kept frame " + std::to_string(HeapFrame(level))).c_str(), BUY_SITE)) {
                level.SetCamera(kCameraX, kCameraY);
                return;
            }
            // The heap takes its frame from the store at its next draw.
            if (level.GetFoodStorage().CountOf(EFoodItem::FOOD_FLOUR) > m_flour && HeapFrame(level) > m_heapFrame) {
                report << "flour stored, the heap grows\n";
                Villager(2).CancelCommand();
                level.SetCamera(kCameraX, kCameraY);
                Next(BUY_SITE);
            }
            return;
        case BUY_SITE: {
            // The index is in range in all three site phases: WORK_SITE is the only place that
            // raises it, and it leaves for the winery as soon as the table is used up.
            const SSite& site = kSites[m_site];
            CKXBuilding* building = Building(level, site.id);
            // This test also covers BUILD_SITE and WORK_SITE, which dereference the same lookup
            // without checking it.
            if (building == nullptr) {
                report << site.name << " missing\n";
                Finish();
                return;
            }
            if (Buy(level, *building, site.item)) {
                // Less work than the bakery's 6, as a workshop gets one builder instead of two.
                building->SetBuildVolume(2);
                // Emptied for each site, so that the count reported after construction speaks of
                // this site's builder and not of an earlier one.
                m_given.clear();
                Next(BUILD_SITE);
            }
            return;
        }
        case BUILD_SITE: {
            const SSite& site = kSites[m_site];
            CKXBuilding& building = *Building(level, site.id);
            if (GaveUp((std::string(site.name) + " never built").c_str(), WORK_SITE)) {
                return;
            }
            if (Build(level, building)) {
                // The count shows whether the site's own build pattern was among those given; the
                // expected report wants 1. A building that was completed with some other pattern
                // would print 0 and fail.
                report << site.name << " built, build pattern given " << m_given.count(site.build) << "\n";
                Villager(0).CancelCommand();
                Next(WORK_SITE);
            }
            return;
        }
        case WORK_SITE: {
            const SSite& site = kSites[m_site];
            if (Drag(level, Villager(1), *Building(level, site.id))) {
                report << site.name << " worker: " << Answer(Villager(1)) << "\n";
                // The answer has been noted, so the worker is freed at once for the next site.
                Villager(1).CancelCommand();
                // Raised before the camera and the next phase are chosen, and both choices use the
                // new value. After the fire pan it goes from 0 to 1 and the weaver is bought;
                // after the creamery it goes from 2 to 3, the table's size, and the winery
                // follows.
                ++m_site;
                // The winery stands south of the workshops.
                if (m_site < static_cast<int>(std::size(kSites))) {
                    level.SetCamera(kCameraX, kCameraY);
                } else {
                    level.SetCamera(kWineryCameraX, kWineryCameraY);
                }
                Next(m_site < static_cast<int>(std::size(kSites)) ? BUY_SITE : WINERY);
            }
            return;
        }
        case WINERY: {
            CKXBuilding* winery = Building(level, WINERY);
            // The winery is looked up by id and then by name. If neither finds it, the run still
            // goes on to the save, and the comparison of the report fails on the missing line.
            if (winery == nullptr) {
                winery = dynamic_cast<CKXBuilding*>(level.FindObjectByName("WINERY").get());
            }
            if (winery == nullptr) {
                report << "no winery\n";
                Next(SAVE);
                return;
            }
            if (Drag(level, Villager(1), *winery)) {
                report << "winery worker: " << Answer(Villager(1)) << "\n";
                for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
                    villager->CancelCommand();
                }
                Next(SAVE);
            }
            return;
        }
        case SAVE:
            // The steps are spread out: Ctrl goes down before S so that the S arrives with Ctrl
            // held, both are released at step 6, and the summary is taken at step 10.
            if (m_at == 3) {
                // The mill's clock before the save: the saved one is this frame's or a later one.
                OstrelTest::WriteBytes(fs::current_path() / "mill_time.txt",
                                       OstrelTest::Bytes(std::to_string(level.GetGameTime())));
                OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
                OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            } else if (m_at == 6) {
                OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
                OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            } else if (m_at == 10) {
                OstrelTest::WriteBytes(fs::current_path() / "saved.txt", OstrelTest::Bytes(UpgradeSummary(level)));
                report << UpgradeSummary(level);
                // DONE is set before finishing, so a further call of Play would neither press keys
                // nor add to the report.
                Next(DONE);
                Finish();
            }
            return;
        case DONE:
            return;
        }
    }

    int m_site = 0;
    int32_t m_flour = 0;
    int32_t m_heapFrame = -1;
};

// The continued game's upgrades and the mill's clock, at its first frame.
class CContinuedSitesProbe final : public ScreenTest::CFrameProbe {
    void Step(CKXLevel& level) override
    {
        const auto* mill = dynamic_cast<KXObjects::CKXMill*>(level.GetObjectByID(MILL).get());
        report << UpgradeSummary(level);
        // Its first frame has run one update since the load: the clock goes on from the saved one.
        const float before = std::stof(OstrelTest::ReadText(fs::current_path() / "mill_time.txt"));
        // The clock must lie in a window. With 120 noted before the save, 120 to just under 125
        // passes; a clock restarted at 0 fails the lower bound and one that jumped ahead fails the
        // upper. It may not be later than the level's own time either.
        report << "mill clock goes on from the save "
               << (mill != nullptr && mill->GetLastUpdateTime() >= before && mill->GetLastUpdateTime() < before + 5.0f &&
                   mill->GetLastUpdateTime() <= level.GetGameTime())
               << "\n";
        Finish();
    }
};

// The two runs share one folder: the first leaves its save, "saved.txt" and "mill_time.txt" there
// and the second reads them, so neither their order nor the folder can be changed for one alone.
TEST(ProductionSitesRunTest, TheBakeryAndTheWorkshopsAreBuiltByDraggedVillagersAndTheSaveKeepsThem)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {});
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CSitesProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    // The whole report is compared, so a phase that gave up, was skipped or came out of order
    // fails here, even if the run ended with code 0.
    EXPECT_EQ(run.report, "mill built 1 bakery state 0\n"
                          "bakery bought: visible 1 state 1\n"
                          "first builder: 38\n"
                          "second builder: 38\n"
                          "bakery built\n"
                          "miller: 76\n"
                          "flour stored, the heap grows\n"
                          "fire pan built, build pattern given 1\n"
                          "fire pan worker: 83\n"
                          "weaver built, build pattern given 1\n"
                          "weaver worker: 85\n"
                          "creamery built, build pattern given 1\n"
                          "creamery worker: 2\n"
                          "winery worker: 95\n"
                          "bakery: bought 1 state 2\n"
                          "bakery up: bought 0 state 0\n"
                          "fire pan: bought 1 state 2\n"
                          "weaver: bought 1 state 2\n"
                          "creamery: bought 1 state 2\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;

    // An assertion rather than an expectation, because the second run has nothing to be compared
    // with when the first never reached its last step.
    ASSERT_TRUE(fs::exists(folder / "saved.txt")) << run.log;
    const ScreenTest::SProbeRun continued =
        ScreenTest::RunFromMenuProbeIn<CContinuedSitesProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    EXPECT_EQ(continued.report, OstrelTest::ReadText(folder / "saved.txt") + "mill clock goes on from the save 1\n")
        << continued.log;
}

} // namespace
