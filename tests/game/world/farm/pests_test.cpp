// The pests and the birds: mole holes and their spacing, the appearance index, the hammer's rules
// for moles and worms as one table, the worms' hits by type and the once-per-update latch, the
// eating command, the managers' lists, tasks and records, and the birds' flight and frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <tuple>

#include "engine/foundation/Random.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/CowshedPatterns.h"
#include "game/world/farm/KXBirdsFly.h"
#include "game/world/farm/KXPests.h"
#include "game/world/farm/WormEatCmd.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/ValueSlots.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/Telegram.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/farm/FarmFixture.h"
#include "tests/game/world/level/LevelTestScreen.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::CKXBirdsFly;
using KXObjects::CKXMole;
using KXObjects::CKXMoleManager;
using KXObjects::CKXWorm;
using KXObjects::CKXWormManager;
using Ostrel::ref_ptr;

class PestsTest : public FarmTest::CFarmTest {
protected:
    void SetUp() override
    {
        FarmTest::CFarmTest::SetUp();
        // Four appearances of 3 s and a dying scene of 1.5 s; no file, so nothing is drawn.
        m_layout.objectCount = 4;
        m_layout.durations = {3.0, 3.0, 3.0, 1.5};
        m_layout.dieIndex = 3;
        screen.width = 1024;
        screen.height = 768;
        screen.mouse.insideWindow = true;
        // Over the play area, far from every pest.
        screen.mouse.x = 5;
        screen.mouse.y = 300;
        level.SetScreen(&screen);
    }
    void TearDown() override
    {
        level.SetScreen(nullptr);
        FarmTest::CFarmTest::TearDown();
    }

    void Areas(const char* setName, std::initializer_list<Ostrel::Controls::CRect> areas)
    {
        CRandomPosManager::SPositionSet& set = level.GetRandomPosManager()->GetPlaceSet(setName);
        set.entries.clear();
        for (const Ostrel::Controls::CRect& area : areas) {
            CRandomPosManager::AddEntry(set, KXObjects::CPlaceObjectShape(layout.Object(setName, area)));
        }
    }
    ref_ptr<CKXMoleManager> Moles()
    {
        const ref_ptr<CKXMoleManager> manager = Make(new CKXMoleManager(), nullptr, MOLE_MANAGER);
        manager->SetLayout(&m_layout);
        return manager;
    }
    // A mole as a save would bring it back: at the hole, in the state and sub-scene, at the timer.
    ref_ptr<CKXMole> MoleAt(int32_t x, int32_t y, int32_t state, int32_t subScene, bool hittable, float timer)
    {
        const ref_ptr<CKXMole> mole(new CKXMole());
        mole->SetLayout(&m_layout);
        const ref_ptr<CKXMole> source = Make(new CKXMole(), nullptr, 0);
        std::vector<uint8_t> bytes = Save(*source);
        // The chunk's seven fields close the record: x, y, sub-scene, hittable, timer, state, mirror.
        const size_t at = bytes.size() - 22;
        auto put = [&](size_t offset, const void* value, size_t size) {
            std::memcpy(bytes.data() + at + offset, value, size);
        };
        put(0, &x, 4);
        put(4, &y, 4);
        put(8, &subScene, 4);
        const uint8_t hit = hittable ? 1 : 0;
        put(12, &hit, 1);
        put(13, &timer, 4);
        put(17, &state, 4);
        const ref_ptr<CKXMole> loaded = Make(new CKXMole(), nullptr, 0);
        loaded->SetLayout(&m_layout);
        EXPECT_EQ(Load(*loaded, bytes), "(none)");
        return loaded;
    }
    // One level frame with the mouse at the map point (the camera stays at 0, 0).
    void HoverAt(float step, int32_t mapX, int32_t mapY)
    {
        screen.MoveMouse(mapX, mapY + CKXLevel::kTopBarHeight);
        Frame(step);
    }

    KXObjects::SMoleLayout m_layout;
    LevelDouble::CTestScreen screen;
};

// --- Moles -------------------------------------------------------------------------------------------

TEST_F(PestsTest, MolesComeUpInFreeHolesApartAndNeverPickTheLastAppearance)
{
    Areas("MolePlaces", {{200, 200, 1400, 1000}});
    const ref_ptr<CKXMoleManager> manager = Moles();
    manager->AddMoles(6);
    ASSERT_EQ(manager->GetMoles().size(), 6u);
    // A mole whose first hole was too near another stays hidden and tries again each update.
    const auto allUp = [&] {
        return std::ranges::all_of(manager->GetMoles(),
                                   [](const auto& mole) { return mole->GetState() == CKXMole::STATE_UP; });
    };
    ASSERT_TRUE(RunUntil(allUp, 1.0f, 0.01f));
    for (size_t a = 0; a < manager->GetMoles().size(); ++a) {
        const CKXMole& mole = *manager->GetMoles()[a];
        EXPECT_EQ(mole.GetState(), CKXMole::STATE_UP);
        EXPECT_TRUE(mole.IsHittable());
        EXPECT_GE(mole.GetSubScene(), 0);
        EXPECT_LE(mole.GetSubScene(), 2);
        EXPECT_EQ(mole.GetBounds().right - mole.GetBounds().left, 54);
        for (size_t b = 0; b < a; ++b) {
            const CKXMole& other = *manager->GetMoles()[b];
            const int64_t dx = mole.GetX() - other.GetX();
            const int64_t dy = mole.GetY() - other.GetY();
            EXPECT_GE(dx * dx + dy * dy, 22500) << a << " and " << b;
        }
    }
    // A point just inside 150 px of a mole is too near; exactly 150 px away is not.
    const CKXMole& first = *manager->GetMoles().front();
    EXPECT_TRUE(manager->IsNearMole(first.GetX() + 149, first.GetY()));
    EXPECT_EQ(manager->GetApproachPoint(nullptr), (Ostrel::Geometry::CPoint{first.GetX(), first.GetY()}));

    // The index: r mod (n - 1), so never n - 1; a layout of fewer than two objects gives none.
    for (const uint32_t r : {0u, 1u, 2u, 3u, 4u, 0xFFFFFFFFu}) {
        EXPECT_EQ(CKXMole::PickSubScene(r, 4), static_cast<int32_t>(r % 3u)) << r;
    }
    EXPECT_EQ(CKXMole::PickSubScene(7, 1), -1);
    EXPECT_EQ(CKXMole::PickSubScene(7, 0), -1);
}

TEST_F(PestsTest, AMoleWithNoFreeHoleStaysHiddenAndTriesAgainOnItsNextUpdate)
{
    // One area of room for a single hole: the second mole cannot come up 150 px away.
    Areas("MolePlaces", {{400, 400, 460, 460}});
    const ref_ptr<CKXMoleManager> manager = Moles();
    manager->AddMoles(2);
    ASSERT_EQ(manager->GetMoles().size(), 2u);
    const ref_ptr<CKXMole> hidden = manager->GetMoles()[1];
    EXPECT_EQ(manager->GetMoles()[0]->GetState(), CKXMole::STATE_UP);
    EXPECT_EQ(hidden->GetState(), CKXMole::STATE_WAITING);
    EXPECT_EQ(hidden->GetSubScene(), -1);
    Frame(0.1f);
    EXPECT_EQ(hidden->GetState(), CKXMole::STATE_WAITING);
    // Once the first is gone the second comes up there.
    manager->GetMoles()[0]->Hit();
    ASSERT_TRUE(RunUntil([&] { return manager->GetMoles().size() == 1u; }, 3.0f));
    ASSERT_TRUE(RunUntil([&] { return hidden->GetState() == CKXMole::STATE_UP; }, 1.0f));

    // Requests: none below 1, a cap on huge ones with a log line; a layout unfit for moles sends none.
    manager->AddMoles(0);
    manager->AddMoles(-5);
    EXPECT_EQ(manager->GetMoles().size(), 1u);
    OstrelTest::CLogCapture log;
    manager->AddMoles(1000000);
    EXPECT_EQ(manager->GetMoles().size(), 1u + KXObjects::Pests::kMaxPestsPerCall);
    EXPECT_TRUE(log.Contains("1000000 pests asked for")) << log.Text();
    const ref_ptr<CKXMoleManager> unfit = Make(new CKXMoleManager(), nullptr, 0);
    unfit->AddMoles(3);
    EXPECT_TRUE(unfit->GetMoles().empty());
}

// The hammer's rules for both pests: which hovers count, which hit.
TEST_F(PestsTest, TheHammerHitsOnlyAPestThatIsUpWhileTheMapTakesInput)
{
    Frame(0.01f);
    ASSERT_TRUE(level.IsInteractive());
    struct SCase {
        const char* name;
        bool dragging;
        int32_t state;
        int32_t subScene;
        bool hittable;
        bool pending;
        bool interactive;
        bool hovered;
        int32_t stateAfter;
        int cursor;
    };
    const SCase cases[] = {
        {"up", false, CKXMole::STATE_UP, 0, true, false, true, true, CKXMole::STATE_DYING, 6},
        {"dragging", true, CKXMole::STATE_UP, 0, true, false, true, false, CKXMole::STATE_UP, 1},
        {"last second", false, CKXMole::STATE_UP, 0, false, false, true, false, CKXMole::STATE_UP, 1},
        {"hidden between holes", false, CKXMole::STATE_UP, -1, true, false, true, false, CKXMole::STATE_UP, 1},
        {"pending removal", false, CKXMole::STATE_UP, 0, true, true, true, false, CKXMole::STATE_UP, 1},
        {"not interactive", false, CKXMole::STATE_UP, 0, true, false, false, true, CKXMole::STATE_UP, 5},
        // Hit early, still marked hittable: the hover counts, the hit does nothing more.
        {"dying", false, CKXMole::STATE_DYING, 3, true, false, true, true, CKXMole::STATE_DYING, 6},
    };
    for (const SCase& c : cases) {
        const ref_ptr<CKXMole> mole = MoleAt(600, 600, c.state, c.subScene, c.hittable, 0.5f);
        mole->SetPendingRemoval(c.pending);
        level.SetCursor(1);
        screen.mouse.insideWindow = c.interactive;
        Frame(0.0f);
        level.SetCursor(1);
        EXPECT_EQ(mole->OnMouseOver(c.dragging), c.hovered) << c.name;
        EXPECT_EQ(mole->GetState(), c.stateAfter) << c.name;
        if (c.interactive || c.hovered) {
            EXPECT_EQ(level.GetCursor(), c.cursor) << c.name;
        }
        screen.mouse.insideWindow = true;
        mole->SetPendingRemoval(true);
    }

    // The worms: one hit per level update, type + 1 hits to kill.
    Areas("WormsAppear", {{700, 700, 720, 720}});
    const ref_ptr<CKXWormManager> worms = Make(new CKXWormManager(), nullptr, WORM_MANAGER);
    worms->WormsAppear(1, 1.0f, 0);
    worms->WormsAppear(1, 1.0f, 1);
    worms->WormsAppear(1, 1.0f, 2);
    ASSERT_EQ(worms->GetWorms().size(), 3u);
    const ref_ptr<CKXWorm> bystander = Make(new CKXWorm(), nullptr, 0);
    Frame(0.0f);
    for (const ref_ptr<CKXWorm>& worm : std::vector<ref_ptr<CKXWorm>>(worms->GetWorms())) {
        for (int32_t hit = 0; hit <= worm->GetType(); ++hit) {
            EXPECT_EQ(worm->GetState(), CKXWorm::STATE_ALIVE) << worm->GetType() << " before hit " << hit;
            Frame(0.0f);
            EXPECT_TRUE(worm->OnMouseOver(false));
            // A second worm under the hammer in the same update is hovered but not hit.
            EXPECT_TRUE(bystander->OnMouseOver(false));
            EXPECT_FLOAT_EQ(bystander->GetHealth(), 1.0f);
        }
        EXPECT_EQ(worm->GetState(), CKXWorm::STATE_DYING) << worm->GetType();
        EXPECT_EQ(worm->GetCommand(), nullptr);
        EXPECT_FALSE(worm->OnMouseOver(false)) << "a dying worm is no hover";
    }
    Frame(0.1f);
    EXPECT_TRUE(worms->GetWorms().empty());
    // Removed 1.5 s after the killing hit.
    const ref_ptr<CKXWorm> last = Make(new CKXWorm(), nullptr, 0);
    last->SetType(0);
    Frame(0.0f);
    ASSERT_TRUE(last->OnMouseOver(false));
    Frame(1.4f);
    EXPECT_FALSE(last->IsPendingRemoval());
    Frame(0.2f);
    EXPECT_TRUE(last->IsPendingRemoval());
    EXPECT_FALSE(last->OnMouseOver(true));
}

TEST_F(PestsTest, MovingTheHammerOverAMoleThroughTheLevelsHoverKillsItAndTheTaskCompletes)
{
    // Within the view of the unmoved camera, above the bottom panel.
    Areas("MolePlaces", {{300, 150, 900, 450}});
    const ref_ptr<CKXMoleManager> manager = Moles();
    const ref_ptr<KXTasks::CTaskObjectWatcher> task(new KXTasks::CTaskObjectWatcher(&level, manager));
    manager->AddMoles(2);
    ASSERT_TRUE(RunUntil([&] { return manager->GetMoles()[1]->GetState() == CKXMole::STATE_UP; }, 1.0f, 0.01f));
    Frame(0.01f);
    EXPECT_EQ(manager->GetLivingCount(), 2);
    manager->CheckTaskDone(task, 0.1f);
    EXPECT_FALSE(task->IsDone());
    const ref_ptr<CKXMole> mole = manager->GetMoles()[0];
    HoverAt(0.1f, mole->GetX(), mole->GetY());
    EXPECT_EQ(mole->GetState(), CKXMole::STATE_DYING);
    Frame(0.1f);
    // A dying mole stops counting at once and leaves the list when its dying scene is over.
    EXPECT_EQ(manager->GetLivingCount(), 1);
    EXPECT_EQ(manager->GetMoles().size(), 2u);
    const ref_ptr<CKXMole> other = manager->GetMoles()[1];
    HoverAt(0.1f, other->GetX(), other->GetY());
    ASSERT_TRUE(RunUntil([&] { return manager->GetMoles().empty(); }, 3.0f));
    manager->CheckTaskDone(task, 0.1f);
    EXPECT_TRUE(task->IsDone());
    EXPECT_EQ(manager->GetApproachPoint(nullptr), (Ostrel::Geometry::CPoint{1536, 1024}));
}

TEST_F(PestsTest, AMoleAppearanceEndsInANewHoleAndItsLastSecondCannotBeHit)
{
    Areas("MolePlaces", {{300, 300, 1500, 1100}});
    const ref_ptr<CKXMoleManager> manager = Moles();
    manager->AddMoles(1);
    const ref_ptr<CKXMole> mole = manager->GetMoles()[0];
    Frame(1.9f);
    EXPECT_TRUE(mole->IsHittable());
    Frame(0.2f);
    EXPECT_FALSE(mole->IsHittable());
    EXPECT_FALSE(mole->OnMouseOver(false));
    ASSERT_TRUE(RunUntil([&] { return mole->IsHittable(); }, 1.5f));
    EXPECT_LT(mole->GetTimer(), 0.2f);
}

TEST_F(PestsTest, MolesAndTheirManagerComeBackFromTheirRecordsAndBadRecordsAreRefused)
{
    const ref_ptr<CKXMole> mole = MoleAt(640, 480, CKXMole::STATE_UP, 2, true, 1.25f);
    EXPECT_EQ(mole->GetX(), 640);
    EXPECT_EQ(mole->GetSubScene(), 2);
    EXPECT_FLOAT_EQ(mole->GetTimer(), 1.25f);
    EXPECT_EQ(mole->GetBounds().left, 613);
    const ref_ptr<CKXMole> copy = Make(new CKXMole(), nullptr, 0);
    copy->SetLayout(&m_layout);
    ASSERT_EQ(Load(*copy, Save(*mole)), "(none)");
    EXPECT_EQ(copy->GetY(), 480);
    EXPECT_EQ(copy->GetState(), CKXMole::STATE_UP);
    EXPECT_TRUE(copy->IsHittable());
    EXPECT_EQ(copy->IsMirrored(), mole->IsMirrored());
    EXPECT_EQ(copy->GetBounds().bottom, 507);

    // A sub-scene outside the layout, a state outside 0..3 and a wrong chunk id are refused.
    std::vector<uint8_t> bytes = Save(*mole);
    const size_t at = bytes.size() - 22;
    for (const auto& [offset, value, text] : {std::tuple{8, 4, "sub-scene 4"}, std::tuple{17, 9, "state 9"}}) {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(bad.data() + at + static_cast<size_t>(offset), &value, 4);
        const ref_ptr<CKXMole> refused = Make(new CKXMole(), nullptr, 0);
        refused->SetLayout(&m_layout);
        EXPECT_NE(Load(*refused, bad).find(text), std::string::npos) << text;
    }

    // The worm keeps its type, health, state and timer; a type outside 0..2 is refused by name.
    const ref_ptr<CKXWorm> worm = Make(new CKXWorm(), nullptr, 0);
    worm->SetType(2);
    Frame(0.0f);
    ASSERT_TRUE(worm->OnMouseOver(false));
    std::vector<uint8_t> wormBytes = Save(*worm);
    const ref_ptr<CKXWorm> wormCopy = Make(new CKXWorm(), nullptr, 0);
    ASSERT_EQ(Load(*wormCopy, wormBytes), "(none)");
    EXPECT_EQ(wormCopy->GetType(), 2);
    EXPECT_FLOAT_EQ(wormCopy->GetHealth(), worm->GetHealth());
    EXPECT_EQ(wormCopy->GetState(), CKXWorm::STATE_ALIVE);
    const int32_t badType = 3;
    std::memcpy(wormBytes.data() + wormBytes.size() - 16, &badType, 4);
    EXPECT_NE(Load(*Make(new CKXWorm(), nullptr, 0), wormBytes).find("worm type 3"), std::string::npos);
}

// --- Worms -------------------------------------------------------------------------------------------

TEST_F(PestsTest, AWormOnItsWayToTheStorageComesBackFromItsRecord)
{
    Make(new BuildingsTest::CListener(), nullptr, FOOD_STORAGE)->SetBounds({1500, 900, 1600, 1000});
    const ref_ptr<CKXWorm> worm = Make(new CKXWorm(), nullptr, 0);
    worm->PlaceAt({1000.0f, 700.0f});
    worm->SetCommand(new KXPatterns::WormsPatternAI());
    Frame(0.1f);
    Frame(0.1f);
    ASSERT_NE(worm->GetCommand(), nullptr);
    const ref_ptr<CKXWorm> copy = Make(new CKXWorm(), nullptr, 0);
    EXPECT_EQ(Load(*copy, Save(*worm)), "(none)");
}

TEST_F(PestsTest, WormsAppearAtTheirFieldsWithTheScriptsSpeedForAMinute)
{
    Areas("WormsAppear", {{1000, 1000, 1100, 1100}});
    const ref_ptr<CKXWormManager> manager = Make(new CKXWormManager(), nullptr, WORM_MANAGER);
    manager->WormsAppear(0, 2.0f, 0);
    EXPECT_TRUE(manager->GetWorms().empty());
    manager->WormsAppear(2, 2.0f, 1);
    ASSERT_EQ(manager->GetWorms().size(), 2u);
    for (const ref_ptr<CKXWorm>& worm : manager->GetWorms()) {
        EXPECT_EQ(worm->GetType(), 1);
        EXPECT_GE(worm->GetPosition().x, 1000.0f);
        EXPECT_LE(worm->GetPosition().x, 1100.0f);
        ASSERT_EQ(worm->GetSpeedModifiers().size(), 1u);
        EXPECT_FLOAT_EQ(worm->GetSpeedModifiers()[0].factor, 2.0f);
        EXPECT_FLOAT_EQ(worm->GetSpeedModifiers()[0].secondsLeft, 60.0f);
        EXPECT_FLOAT_EQ(worm->ComputeSpeed(), 40.0f);
    }
    // Fade-in and body frames: rows by heading (left mirrored elsewhere), one frame per 2 px.
    EXPECT_EQ(CKXWorm::FadeAlpha(0.0f), 0);
    EXPECT_EQ(CKXWorm::FadeAlpha(0.75f), 127);
    EXPECT_EQ(CKXWorm::FadeAlpha(2.0f), 255);
    EXPECT_EQ(CKXWorm::BodyFrame(0.0f, 0.0f), 0);
    EXPECT_EQ(CKXWorm::BodyFrame(1.6f, 7.0f), 23);
    EXPECT_EQ(CKXWorm::BodyFrame(-std::numbers::pi_v<float>, 41.0f), 30);

    // A map without the worms' fields sends none, with one log line.
    level.GetRandomPosManager()->GetPlaceSet("WormsAppear").entries.clear();
    OstrelTest::CLogCapture log;
    manager->WormsAppear(3, 1.0f, 0);
    EXPECT_EQ(manager->GetWorms().size(), 2u);
    EXPECT_TRUE(log.Contains("no 'WormsAppear' areas")) << log.Text();

    // Telegram 18 shuts them down; the watcher is then done.
    KXObjects::CTelegram shutdown(nullptr, manager.get(), 18, nullptr, 0.0f);
    EXPECT_TRUE(manager->HandleTelegram(&shutdown));
    Frame(0.1f);
    EXPECT_TRUE(manager->GetWorms().empty());
    const ref_ptr<KXTasks::CTaskObjectWatcher> task(new KXTasks::CTaskObjectWatcher(&level, manager));
    manager->CheckTaskDone(task, 0.1f);
    EXPECT_TRUE(task->IsDone());
}

TEST_F(PestsTest, AWormEatsOneUnitAtATimeChosenByTasteAndSendsTheLossToTheStorage)
{
    CFoodTables& tables = GetFoodTables();
    const CFoodTables saved = tables;
    if (tables.foodItems.size() < 3) {
        tables.foodItems.resize(3);
    }
    tables.foodItems[1].taste = 5;
    tables.foodItems[1].hungry = 0.5f;
    tables.foodItems[2].taste = -10;
    tables.foodItems[2].hungry = 1.0f;
    CFoodStorage& stock = level.GetFoodStorage();
    stock.Clear();
    stock.SetSizes(100, 5, 100);
    stock.Add(2, 3);
    const ref_ptr<BuildingsTest::CListener> storage = Make(new BuildingsTest::CListener(), nullptr, FOOD_STORAGE);

    const ref_ptr<CKXWorm> worm = Make(new CKXWorm(), nullptr, 0);
    auto* pattern = new KXPatterns::CBasePattern(EPatternID::PATTERN_WORMS);
    auto* eat = new KXCommands::WormEatCmd();
    pattern->AddCommand(eat);
    eat->SetOwner(pattern);
    worm->SetCommand(pattern);
    // A taste of -10 or less gives nothing to eat: the command ends.
    EXPECT_FALSE(eat->Update(0.1f, 0.0f));
    EXPECT_FALSE(eat->IsStarted());

    stock.Add(1, 2);
    ASSERT_TRUE(eat->Update(0.0f, 0.0f));
    EXPECT_EQ(eat->GetFood(), 1);
    EXPECT_FLOAT_EQ(eat->GetEatingTime(), 4.5f);
    EXPECT_TRUE(eat->Update(4.4f, 0.0f));
    EXPECT_FALSE(eat->IsDone());
    EXPECT_EQ(stock.CountOf(1), 2);
    EXPECT_TRUE(eat->Update(0.2f, 0.0f));
    EXPECT_TRUE(eat->IsDone());
    EXPECT_EQ(stock.CountOf(1), 1);
    EXPECT_EQ(stock.CountOf(2), 3);
    EXPECT_EQ(eat->GetFood(), -1);
    Deliver();
    ASSERT_EQ(storage->heard.size(), 1u);
    EXPECT_EQ(storage->heard[0], KXObjects::ETelegramID::FOOD_STORAGE_CHANGE);
    // The next update chooses again.
    EXPECT_TRUE(eat->Update(0.0f, 0.0f));
    EXPECT_EQ(eat->GetFood(), 1);
    tables = saved;
}

// --- Birds -------------------------------------------------------------------------------------------

TEST_F(PestsTest, BirdsCrossFromOneEdgeToAnotherAndLandOnTheirTargets)
{
    const ref_ptr<CKXBirdsFly> birds = Make(new CKXBirdsFly(), nullptr, BIRDS_FLY_MANAGER);
    birds->UpdateSortKey();
    EXPECT_FLOAT_EQ(birds->GetSortKey(), 2548.0f);
    birds->Update(0.01f, 0.0f);
    ASSERT_EQ(birds->GetBirds().size(), 1u);
    EXPECT_GE(birds->GetCountdown(), 5.0f);
    EXPECT_LE(birds->GetCountdown(), 120.0f);
    const auto outside = [](float x, float y) {
        const bool left = x >= -100.0f && x < -50.0f && y >= 0.0f && y < 2048.0f;
        const bool top = y >= -100.0f && y < -50.0f && x >= 0.0f && x < 3072.0f;
        const bool right = x >= 3122.0f && x < 3172.0f && y >= 0.0f && y < 2048.0f;
        const bool bottom = y >= 2098.0f && y < 2148.0f && x >= 0.0f && x < 3072.0f;
        return left ? 0 : top ? 1 : right ? 2 : bottom ? 3 : -1;
    };
    for (int draw = 0; draw < 200; ++draw) {
        int32_t edge = -1;
        const Ostrel::Geometry::CPoint start = CKXBirdsFly::EdgePoint(-1, &edge);
        const Ostrel::Geometry::CPoint target = CKXBirdsFly::EdgePoint(edge);
        EXPECT_EQ(outside(static_cast<float>(start.x), static_cast<float>(start.y)), edge);
        const int targetEdge = outside(static_cast<float>(target.x), static_cast<float>(target.y));
        EXPECT_NE(targetEdge, -1);
        EXPECT_NE(targetEdge, edge);
    }

    // Any remainder: the bird arrives and leaves the array, never swinging about its target.
    for (const float remainder : {0.0f, 3.0f, 4.6f, 5.5f, 6.4f, 10.9f}) {
        CKXBirdsFly::StBird bird;
        bird.targetX = 110.0f + remainder;
        int steps = 0;
        while (!CKXBirdsFly::MoveBird(bird, 0.1f) && steps < 100) {
            ++steps;
        }
        EXPECT_LT(steps, 12) << remainder;
    }
    // Removing a bird keeps the others in order and moves them in the same pass.
    birds->GetBirds() = {{nullptr, 0.0f, 0.0f, 500.0f, 0.0f, 1, 0.0f}, {nullptr, 0.0f, 0.0f, 1.0f, 0.0f, 1, 0.0f},
                         {nullptr, 0.0f, 100.0f, 0.0f, -400.0f, 1, 0.0f}};
    birds->Update(0.1f, 0.0f);
    ASSERT_EQ(birds->GetBirds().size(), 2u);
    EXPECT_FLOAT_EQ(birds->GetBirds()[0].x, 11.0f);
    EXPECT_FLOAT_EQ(birds->GetBirds()[1].y, 89.0f);

    // Rows by heading: up 0, down 3, left 2 mirrored, right 2; frames 10 and 19.
    struct SRow {
        float tx, ty;
        int32_t row;
        bool mirrored;
    };
    for (const SRow& c : {SRow{0, -100, 0, false}, SRow{0, 100, 3, false}, SRow{-100, 1, 2, true},
                          SRow{100, 1, 2, false}, SRow{60, -100, 0, false}, SRow{100, -60, 1, false}}) {
        CKXBirdsFly::StBird bird;
        bird.targetX = c.tx;
        bird.targetY = c.ty;
        bool mirrored = false;
        EXPECT_EQ(CKXBirdsFly::RowOf(bird, &mirrored), c.row) << c.tx << "," << c.ty;
        EXPECT_EQ(mirrored, c.mirrored) << c.tx << "," << c.ty;
    }
    CKXBirdsFly::StBird sideways;
    sideways.targetX = 100.0f;
    sideways.targetY = -60.0f;
    sideways.age = 1.5f;
    EXPECT_EQ(CKXBirdsFly::FrameOf(sideways), 10);
    sideways.age = 1.3f;
    EXPECT_EQ(CKXBirdsFly::FrameOf(sideways), 19);

    // A loaded birds object has no birds in flight.
    const ref_ptr<CKXBirdsFly> loaded = Make(new CKXBirdsFly(), nullptr, 0);
    ASSERT_EQ(Load(*loaded, Save(*birds)), "(none)");
    EXPECT_TRUE(loaded->GetBirds().empty());
}

} // namespace
