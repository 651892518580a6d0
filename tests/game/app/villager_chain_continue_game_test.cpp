// The program's own new game on the demo data set, headless: a villager handed a boxed pattern of
// picking up, putting down, drinking, work and eating runs every step and ends less thirsty and
// less hungry, having eaten from the market the test filled; a villager sits on a bench until
// rested, while the shop's bench, a placed object of the shop, is no bench to the pattern
// factories; a sick villager lying down at the rest place is saved as the system's suspend notice
// saves, and Continue brings it back lying in the same step with the same time left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/PayloadBoxes.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/RestCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// The first food of the demo table that stills hunger.
int32_t AFood()
{
    const std::vector<CFoodItemInfo>& items = GetFoodTables().foodItems;
    for (size_t food = 0; food < items.size(); ++food) {
        if (items[food].loaded && items[food].hungry > 0.05f) {
            return static_cast<int32_t>(food);
        }
    }
    return -1;
}

// --- The boxed chain -----------------------------------------------------------------------------

// The chain the test hands over; it says when it goes.
class CChainPattern final : public KXPatterns::CBasePattern {
public:
    CChainPattern(int32_t food, bool* alive) : CBasePattern(0), m_food(food), m_alive(alive) { *m_alive = true; }
    ~CChainPattern() override { *m_alive = false; }

    void Start() override
    {
        AddCommand(new KXCommands::PickUpCarry(ECarryItem::CARRY_WATER, 1.0f));
        AddCommand(new KXCommands::PutCarryItem());
        AddCommand(new KXCommands::DrinkWaterCmd(0.3f));
        AddCommand(new KXCommands::WorkCmd(3.0f, false, KXData::UNIT_WORK_BUILD, 1, true, true));
        AddCommand(new KXCommands::EatFoodInStorage(m_food));
    }

private:
    int32_t m_food;
    bool* m_alive;
};

class CChainProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CLevelProbe, ScreenTest::kWatchFrameMilliseconds> {
protected:
    void Step(CKXLevel& level) override
    {
        if (!m_begun) {
            m_begun = true;
            Begin(level);
            return;
        }
        if (m_done) {
            return;
        }
        if (m_alive) {
            // Each step's index once, in the order the villager reached them.
            const auto* chain = dynamic_cast<const CChainPattern*>(m_villager->GetCommand());
            if (chain != nullptr && chain->GetCurrentIndex() != m_lastIndex) {
                m_lastIndex = chain->GetCurrentIndex();
                report += "step " + std::to_string(m_lastIndex) + "\n";
            }
            return;
        }
        m_done = true;
        const CMarketStorage& market = level.GetMarketStorage();
        report += std::string("thirst ") + (m_villager->GetNeed(EUnitNeed::THIRST) > m_thirst ? "higher" : "not higher") + "\n";
        report += std::string("hunger ") + (m_villager->GetNeed(EUnitNeed::HUNGRY) > m_hunger ? "higher" : "not higher") + "\n";
        report += std::string("market ") + (market.CountOf(m_food) < m_stocked ? "lower" : "not lower") + "\n";
        m_villager = nullptr;
        RequestQuit();
    }

    void Begin(CKXLevel& level)
    {
        const std::vector<Ostrel::ref_ptr<CKXUnit>> villagers = ScreenTest::CollectVillagers(level);
        m_food = AFood();
        report += "villagers " + std::to_string(villagers.size()) + ", food " + (m_food >= 0 ? "found" : "none") + "\n";
        if (villagers.size() < 2 || m_food < 0) {
            m_done = true;
            RequestQuit();
            return;
        }
        m_villager = villagers[1];
        for (const int32_t need : {EUnitNeed::THIRST, EUnitNeed::HUNGRY}) {
            m_villager->SetNeed(need, 0.3f);
            m_villager->SetShownNeed(need, 0.3f);
        }
        m_thirst = m_villager->GetNeed(EUnitNeed::THIRST);
        m_hunger = m_villager->GetNeed(EUnitNeed::HUNGRY);
        level.GetMarketStorage().Add(m_food, 5);
        m_stocked = level.GetMarketStorage().CountOf(m_food);
        KXPatterns::CBasePattern* chain = new CChainPattern(m_food, &m_alive);
        level.PostTelegram(nullptr, m_villager.get(), KXObjects::ETelegramID::ASSIGN_COMMAND, MakePatternUserData(chain),
                           0.0f);
    }

private:
    double TimeOut() const override { return 90.0; }
    void OnTimeOut() override { m_villager = nullptr; }

    Ostrel::ref_ptr<CKXUnit> m_villager;
    bool m_begun = false;
    bool m_done = false;
    bool m_alive = false;
    int32_t m_lastIndex = -1;
    int32_t m_food = -1;
    int32_t m_stocked = 0;
    float m_thirst = 0.0f;
    float m_hunger = 0.0f;
};

TEST(VillagerChainGameTest, ABoxedChainOfCarryingDrinkingWorkAndEatingRunsEveryStepAndTakesFromTheMarket)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CChainProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_NE(run.report.find("villagers 3, food found\nstep 0\nstep 1\nstep 2\nstep 3\nstep 4\n"), std::string::npos)
        << run.report;
    ScreenTest::ExpectReported(run, {"thirst higher\n", "hunger higher\n", "market lower\n"});
}

// --- The bench ------------------------------------------------------------------------------------

// The bench on the demo map is a bench: the pattern factories' look-up takes it without a warning
// however often it is asked. A bench the test sets where the map's stands takes the villager walked
// to it, and lets it stand up once rested.
class CBenchProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CLevelProbe, ScreenTest::kWatchFrameMilliseconds> {
protected:
    void Step(CKXLevel& level) override
    {
        if (!m_begun) {
            m_begun = true;
            Begin(level);
            return;
        }
        if (m_done) {
            return;
        }
        if (m_alive) {
            const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(m_villager->GetCommand());
            if (!m_seated && pattern != nullptr && pattern->GetCurrentIndex() == 1 &&
                m_bench->GetSeatedUnit() == m_villager.get()) {
                m_seated = true;
                const Ostrel::Geometry::CPoint seat = m_bench->GetLocation();
                const Ostrel::Geometry::CVector2 at = m_villager->GetPosition();
                const bool onIt = std::abs(at.x - static_cast<float>(seat.x)) <= 1.0f &&
                                  std::abs(at.y - static_cast<float>(seat.y)) <= 1.0f;
                report += std::string("sits ") + (onIt ? "on the bench" : "beside the bench") + "\n";
            }
            return;
        }
        m_done = true;
        report += std::string(m_bench->GetSeatedUnit() == nullptr ? "stood up" : "still seated") + "\n";
        m_villager = nullptr;
        m_bench = nullptr;
        RequestQuit();
    }

    void Begin(CKXLevel& level)
    {
        const std::vector<Ostrel::ref_ptr<CKXUnit>> villagers = ScreenTest::CollectVillagers(level);
        const Ostrel::ref_ptr<KXObjects::IGameObject> shopBench = level.GetObjectByID(BENCH_1);
        report += std::string("shop bench ") + (shopBench != nullptr ? "on the map" : "missing") + "\n";
        if (villagers.empty() || shopBench == nullptr) {
            m_done = true;
            RequestQuit();
            return;
        }
        // The decision maker asks many times a second.
        bool refused = true;
        for (int ask = 0; ask < 3; ++ask) {
            refused = refused && KXPatterns::RequirePatternObject<KXObjects::CKXBench>(
                                     &level, EPatternID::PATTERN_BENCH_1, BENCH_1, "CKXBench") == nullptr;
        }
        report += std::string("the factories ") + (refused ? "refuse it" : "take it") + "\n";

        m_bench = new KXObjects::CKXBench();
        m_bench->Init(&level, nullptr, level.NewObjectId());
        int32_t x = 0;
        int32_t y = 0;
        shopBench->GetCenterXY(x, y);
        m_bench->SetLocation({x, y});
        m_bench->SetVisible(true);
        level.AddObject(m_bench);
        m_villager = villagers[0];
        // Rested after the first spell on the seat.
        m_villager->SetNeed(EUnitNeed::TIRED, 0.9f);
        m_villager->SetShownNeed(EUnitNeed::TIRED, 0.9f);
        KXPatterns::CBasePattern* sit = new CTrackedPattern(&m_alive);
        sit->AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(m_bench.get(), 0, 0), false));
        sit->AddCommand(new KXCommands::CmdBenchSeat(m_bench.get(), 2.0f));
        level.PostTelegram(nullptr, m_villager.get(), KXObjects::ETelegramID::ASSIGN_COMMAND, MakePatternUserData(sit),
                           0.0f);
    }

private:
    // A pattern that says when it goes.
    class CTrackedPattern final : public KXPatterns::CBasePattern {
    public:
        explicit CTrackedPattern(bool* alive) : CBasePattern(EPatternID::PATTERN_BENCH), m_alive(alive) { *m_alive = true; }
        ~CTrackedPattern() override { *m_alive = false; }

    private:
        bool* m_alive;
    };

    double TimeOut() const override { return 90.0; }
    void OnTimeOut() override
    {
        m_villager = nullptr;
        m_bench = nullptr;
    }

    Ostrel::ref_ptr<CKXUnit> m_villager;
    Ostrel::ref_ptr<KXObjects::CKXBench> m_bench;
    bool m_begun = false;
    bool m_done = false;
    bool m_alive = false;
    bool m_seated = false;
};

TEST(VillagerBenchGameTest, TheMapsBenchIsTakenByThePatternFactoriesAndAVillagerSitsOnABenchUntilRested)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CBenchProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "shop bench on the map\nthe factories take it\nsits on the bench\nstood up\n") << run.log;
    EXPECT_EQ(ScreenTest::CountOf(run.log, "WARNING: pattern 138: BENCH_1 missing or not CKXBench"), 0u) << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

// --- Quitting while lying down, and continuing ------------------------------------------------------

// The sick villager's step in its lying-down pattern and the time left of its spell.
std::string LyingStep(CKXUnit& villager)
{
    const auto* pattern = dynamic_cast<const KXPatterns::LayOnGroundPtr*>(villager.GetCommand());
    const auto* lying = pattern != nullptr && pattern->GetCurrentIndex() >= 0
                            ? dynamic_cast<const KXCommands::CmdLayOnGround*>(
                                  pattern->GetChild(static_cast<size_t>(pattern->GetCurrentIndex())))
                            : nullptr;
    if (lying == nullptr) {
        return "not lying";
    }
    char text[96];
    std::snprintf(text, sizeof(text), "pattern %d step %d, %.3f s left", pattern->GetPatternId(),
                  pattern->GetCurrentIndex(), static_cast<double>(lying->GetTimer()));
    return text;
}

// First start: lies the third villager down and, a few seconds into its spell, saves as the
// system's suspend notice does and quits. Second start: continues and describes the villager
// before the level's first update.
class CRestSaveProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (time > 90.0 && !m_quitting) {
            report += "timed out\n";
            Quit();
        }
        if (m_quitting) {
            return;
        }
        if (continuing) {
            // The first time the game screen holds the loaded level, before the level's first update.
            CKXEngine* engine = GetEngine();
            auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
            if (game != nullptr && game->IsActive() && game->GetLevel() != nullptr) {
                const std::vector<Ostrel::ref_ptr<CKXUnit>> villagers = ScreenTest::CollectVillagers(*game->GetLevel());
                report += "loaded: " + (villagers.size() >= 3 ? LyingStep(*villagers[2]) : std::string("no villager")) + "\n";
                Quit();
            }
            return;
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr) {
            return;
        }
        if (level->GetGameTime() <= 0.0f) {
            return;
        }
        const std::vector<Ostrel::ref_ptr<CKXUnit>> villagers = ScreenTest::CollectVillagers(*level);
        if (villagers.size() < 3) {
            report += "villagers " + std::to_string(villagers.size()) + "\n";
            Quit();
            return;
        }
        CKXUnit& sick = *villagers[2];
        if (!m_ordered) {
            m_ordered = true;
            sick.SetSick(true);
            sick.SetShownNeed(EUnitNeed::HEALTH, 0.5f);
            sick.SetNeed(EUnitNeed::TIRED, 0.1f);
            sick.SetShownNeed(EUnitNeed::TIRED, 0.1f);
            sick.AssignPatternById(EPatternID::PATTERN_LAY_ON_GROUND, 0, false);
            return;
        }
        const auto* lying = dynamic_cast<const KXPatterns::LayOnGroundPtr*>(sick.GetCommand());
        if (lying == nullptr || lying->GetCurrentIndex() != 1) {
            return;
        }
        // A few seconds into the spell, so that a restart of the step would show.
        if (m_lyingSince < 0.0f) {
            m_lyingSince = level->GetGameTime();
        }
        if (level->GetGameTime() - m_lyingSince < 3.0f) {
            return;
        }
        // As the system's suspend notice saves: the profiles, then the game screen's level.
        report += "saved: " + LyingStep(sick) + "\n";
        OnSuspend();
        Quit();
    }

    bool continuing = false;
    std::string report;

private:
    void Quit()
    {
        m_quitting = true;
        RequestQuit();
    }

    bool m_quitting = false;
    bool m_ordered = false;
    float m_lyingSince = -1.0f;
};

struct SRestRun {
    int code = -1;
    std::string report;
    std::string log;
};

SRestRun RunRestSaveProbe(const fs::path& folder, bool continuing)
{
    SRestRun run;
    run.code = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.c_str()) != 0) {
            return 90;
        }
        const ScreenTest::CFactoryScope factories(ScreenTest::GameScreenFactories());
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestState = SCREEN_STATE_MAIN_MENU;
        ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestState = continuing ? SCREEN_STATE_CONTINUE : SCREEN_STATE_NEW_GAME;
        const std::unique_ptr<CRestSaveProbe> application = CKXGameApplication::Create<CRestSaveProbe>();
        application->continuing = continuing;
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        OstrelTest::WriteBytes(folder / "probe.txt", OstrelTest::Bytes(application->report));
        return code;
    });
    run.report = fs::exists(folder / "probe.txt") ? OstrelTest::ReadText(folder / "probe.txt") : "none";
    fs::remove(folder / "probe.txt");
    // Each start's log on its own.
    const fs::path log = ScreenTest::FindFile(folder / "home", "*.log");
    run.log = log.empty() ? "(no log)" : OstrelTest::ReadText(log);
    if (!log.empty()) {
        fs::remove(log);
    }
    return run;
}

TEST(VillagerRestContinueGameTest, QuittingWhileLyingDownAndContinuingResumesTheSameStepWithTheSameTimeLeft)
{
    const OstrelTest::CScratchFolder folder;
    const fs::path demo = ScreenTest::DemoFolder();
    fs::copy_file(demo / "Settings.folder.xml", folder / "Settings.xml");
    ScreenTest::LinkEntries(demo / "data", folder / "data", {});
    // A player who has played before, so that the save has a profile to go with.
    const fs::path store = folder / "home/Tolvenna/Brindlemoor 2/profiles.cfg";
    fs::create_directories(store.parent_path());
    fs::copy_file(demo / "profiles.named.cfg", store);

    const SRestRun first = RunRestSaveProbe(folder.Path(), false);
    ASSERT_EQ(first.code, 0) << first.report << first.log;
    const size_t saved = first.report.find("saved: pattern 114 step 1, ");
    ASSERT_NE(saved, std::string::npos) << first.report;
    const std::string state = first.report.substr(saved + 7, first.report.find('\n', saved) - saved - 7);

    const SRestRun second = RunRestSaveProbe(folder.Path(), true);
    EXPECT_EQ(second.code, 0) << second.report << second.log;
    EXPECT_EQ(second.report, "loaded: " + state + "\n") << first.report << second.log;
    EXPECT_EQ(second.log.find("EXCEPTION"), std::string::npos) << second.log;
}

} // namespace
