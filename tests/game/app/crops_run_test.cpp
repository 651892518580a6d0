// The program's own new game on the demo data set, played with SDL events: villagers dragged onto
// the garden bed sow its cells one by one, the bed grows and hovering it shows the percentage, one
// watering ripens it, and villagers harvest it cell by cell and carry the potatoes to the storage.
// The trees and the vineyard fill and are picked by the villagers sent there; the corn and
// sunflower beds hand out their patterns by the winery's and the fire pan's state. Ctrl+S while the
// bed grows and while it is ripe, then Continue, brings back its stage, cells and timers and the
// other crops' counts.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/behaviour/patterns/GardenBedPatterns.h"
#include "game/world/farm/CropPlants.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/farm/StrategyGrowBase.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/PlaceRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using KXObjects::CGradkaBase;
using KXObjects::CKXGradka;

// Drags whichever villager is not at work on the bed onto the place (a new game's villagers wait
// at first), one drag at a time, and notes what each drop gave.
class CCropsRun : public ScreenTest::CPlaceRun {
protected:
    double TimeOut() const override { return 600.0; }

    // With `wanted` cleared (the stage has moved on), no drag starts, and one under way is let go
    // where it began, unless its drop is already made.
    void WorkOn(CKXLevel& level, const KXObjects::IGameObject& place, bool wanted, ESide side = BELOW)
    {
        // At step 15 and later the drop counts as made, so a cancelled drag falls through to Drag
        // below and runs to its end, its answer still noted. At step 7, for example, the button
        // goes up where the drag began; at step 3 nothing has been pushed that needs undoing, so
        // the drag is just forgotten.
        if (!wanted && m_dragging && m_at < 15) {
            if (m_at >= 5) {
                ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONUP, m_from.x, m_from.y);
            }
            m_dragging = false;
            m_at = -1;
            return;
        }
        if (!wanted && !m_dragging) {
            return;
        }
        // The villager is picked once per drag and kept in m_worker over the frames that follow.
        // Picking anew each frame could swap the villager halfway, as the free one found first may
        // change while the mouse is on its way.
        if (!m_dragging) {
            m_worker = -1;
            for (size_t index = 0; index < m_villagers.size(); ++index) {
                const CKXUnit& unit = *m_villagers[index];
                // Both the running command and the requested pattern are looked at, so that a
                // villager whose bed work is requested but not yet running is not dragged off
                // again. A villager with neither gives null from both casts and counts as free.
                const bool working = dynamic_cast<const KXPatterns::GradkaPtr*>(unit.GetCommand()) != nullptr ||
                                     dynamic_cast<const KXPatterns::GradkaPtr*>(unit.GetRequestedPattern()) != nullptr;
                if (!working) {
                    m_worker = static_cast<int>(index);
                    break;
                }
            }
            // Everyone is at work on the bed. The step counter is rewound, so that the frames
            // spent waiting here are not taken for steps of the next drag.
            if (m_worker < 0) {
                m_at = -1;
                return;
            }
            m_dragging = true;
        }
        // Drag is called once a frame and returns true when the drop is over. Only then is the
        // answer read and the next call free to pick another villager.
        if (Drag(level, Villager(m_worker), place, side)) {
            m_answers.insert(Answer(Villager(m_worker)));
            m_dragging = false;
            m_at = -1;
        }
    }

    // Whether a drop of the phase gave the pattern (a drop on a villager that was still leaving its
    // last step may give none).
    bool Gave(int32_t pattern)
    {
        // The answers are kept as text, so the pattern's number is turned into text to look it up.
        // Clearing them ties each question to its own phase: without it the pattern given while
        // sowing would also satisfy the check after the harvest. A second call in a row therefore
        // returns false.
        const bool given = m_answers.count(std::to_string(pattern)) > 0;
        m_answers.clear();
        return given;
    }

    // A drop that is over: the next phase starts without a villager still being dragged.
    bool Settled() const { return !m_dragging; }

    // Index into m_villagers of the villager being dragged, or -1 when the last search found
    // nobody free. It keeps its old value after a drop and has a meaning only while m_dragging is
    // set.
    int m_worker = -1;
    // What the drops gave since the last call of Gave. Several villagers given the same pattern
    // leave one entry, so this tells which answers came, not how many.
    std::set<std::string> m_answers;
};

// The demo's first task: three potatoes in the storage.
Ostrel::ref_ptr<KXTasks::CTaskBase> PotatoTask(CKXLevel& level)
{
    if (level.GetTaskManager() != nullptr) {
        // The task is matched by its type alone: the first food-collecting task in the list is
        // taken, whatever food it asks for. Null means no manager or no such task, which
        // WatchPotatoTask reads as completed once it has seen the task active.
        for (const Ostrel::ref_ptr<KXTasks::CTaskBase>& task : level.GetTaskManager()->GetChildren()) {
            if (dynamic_cast<KXTasks::TaskCollectFood*>(task.get()) != nullptr) {
                return task;
            }
        }
    }
    return nullptr;
}

// Plays the bed's whole cycle as a state machine: Play runs again and again, does the work of the
// current phase and returns, and Next moves on. Every phase adds its findings to the report, which
// the test compares word for word, so a changed text here needs the same change there. Waits that
// could last forever go through GaveUp, which is handed a failure text and a phase to go on with.
class CGardenBedRun final : public CCropsRun {
    enum EPhase { LOOK, SOW, HOVER, WATER, HARVEST, STORE };

    // The task seen waiting, then finishing or gone from the list: done. Looked up each frame, so
    // that the probe holds nothing of the level's.
    void WatchPotatoTask(CKXLevel& level)
    {
        const Ostrel::ref_ptr<KXTasks::CTaskBase> task = PotatoTask(level);
        // The active state has to be seen first. A task that is missing from the start would
        // otherwise count as completed. Once set, m_potatoDone stays set.
        if (task != nullptr && task->GetState() == KXTasks::CTaskBase::STATE_ACTIVE) {
            m_potatoWaits = true;
        } else if (m_potatoWaits) {
            m_potatoDone = true;
        }
    }

    void Play(CKXLevel& level) override
    {
        auto* bed = dynamic_cast<CKXGradka*>(level.GetObjectByID(GRADKA_1).get());
        if (bed == nullptr) {
            report << "no garden bed\n";
            Finish();
            return;
        }
        // Runs in every phase, ahead of the switch: LOOK waits for the flag set here, and the task
        // may complete as early as HARVEST, when the first load reaches the storage.
        WatchPotatoTask(level);
        switch (static_cast<EPhase>(m_phase)) {
        case LOOK: {
            // Waits at least five frames, then up to 3000 for the task to become active. After
            // that the run goes on and reports 0, so the test fails on the text instead of
            // standing still here.
            if (m_at < 5 || (!m_potatoWaits && m_at < 3000)) {
                return;
            }
            report << "the potato task waits: " << m_potatoWaits << "\n";
            m_villagers = ScreenTest::CollectVillagers(level);
            ScreenTest::HoldDecisionMaker(level);
            // Only a watering ripens the bed in the test, and each cell holds one crop unit.
            CDef::Get(KXDef::GRADKA_GROWS_TIME_POTATO).time = 1000.0f;
            // Has to be set before the sowing fills the cells. With one unit in each of the six
            // cells the harvest starts from 6; the save tests below leave this definition alone
            // and find 3 in each cell.
            CDef::Get(KXDef::COUNT_PER_ITER_GRADKA).intValue = 1;
            level.SetCamera(700, 800);
            int seeded = 0;
            for (const KXObjects::CGradkaCell& cell : bed->GetCells()) {
                seeded += cell.seeded;
            }
            report << "bed shown " << bed->IsVisible() << " stage " << bed->GetStage() << " cells "
                   << bed->GetCells().size() << " seeded " << seeded << " villagers " << m_villagers.size() << "\n";
            Next(SOW);
            return;
        }
        case SOW:
            // Notes the state of the cells late in the wait, to explain a bed that was never sown.
            // It goes by m_waited because WorkOn rewinds m_at with each drag, so m_at may never
            // get this far.
            if (m_waited == 2999) {
                report << "sowing: seeded";
                for (const KXObjects::CGradkaCell& cell : bed->GetCells()) {
                    report << " " << cell.seeded;
                }
                report << ", reserved " << bed->GetCells().front().reservedBy << "\n";
            }
            if (GaveUp("the bed was never sown", HOVER)) {
                return;
            }
            if (bed->GetStage() == CGradkaBase::kSeeding || !Settled()) {
                // A drag under way when the stage moved on ends first.
                WorkOn(level, *bed, bed->GetStage() == CGradkaBase::kSeeding);
            } else {
                const auto& cells = bed->GetCells();
                const bool each = std::all_of(cells.begin(), cells.end(), [](const auto& cell) { return cell.seeded > 0; });
                report << "sown: each cell seeded " << each << ", the bed's pattern given "
                       << Gave(EPatternID::PATTERN_GRADKA_1) << ", cells hold " << cells.front().crops << ", stage "
                       << bed->GetStage() << "\n";
                Next(HOVER);
            }
            return;
        case HOVER: {
            // The bed's bounds are in level coordinates while mouse events take screen ones, so
            // the centre is mapped through the camera set in LOOK.
            const KXObjects::SObjectRect bounds = bed->GetBounds();
            const Ostrel::Geometry::CPoint centre =
                level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
            // The pointer is moved onto the bed once; the frames after that only look whether the
            // balloon has come up.
            if (m_at == 0) {
                ScreenTest::PushPlayerMouse(SDL_MOUSEMOTION, centre.x, centre.y);
                return;
            }
            const std::string text = bed->GetBalloon() != nullptr ? bed->GetBalloon()->GetText().c_str() : "";
            // Only the last character is checked, as the figure before it depends on how far the
            // bed has grown by this frame. The emptiness test comes first because back() on an
            // empty string is undefined.
            if (!text.empty() && text.back() == '%') {
                report << "hovered while growing: a percentage\n";
                // Takes the pointer off the bed again before the drags of the next phase begin.
                ScreenTest::PushPlayerMouse(SDL_MOUSEMOTION, 840, 30);
                Next(WATER);
            } else if (m_at > 600) {
                report << "hovered while growing: '" << text << "'\n";
                Next(WATER);
            }
            return;
        }
        case WATER:
            if (GaveUp("the bed never ripened", HARVEST)) {
                return;
            }
            if (bed->GetStage() == CGradkaBase::kGrowing || !Settled()) {
                WorkOn(level, *bed, bed->GetStage() == CGradkaBase::kGrowing);
            } else {
                // Prints 1 when the growth time has fallen below half of the 1000 set in LOOK. A
                // bed that had ripened by elapsed time alone would still have its full growth time
                // and print 0.
                report << "ripe after watering with growth left " << (bed->GetGrowthTime() < 500.0f)
                       << ", the bed's pattern given " << Gave(EPatternID::PATTERN_GRADKA_1) << "\n";
                // The potatoes already in the storage are noted before any are harvested, so that
                // the later differences count only what came in since.
                m_stored = level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO);
                Next(HARVEST);
            }
            return;
        case HARVEST:
            // Measured here as well as in STORE, since one villager may put its load down while
            // the others are still picking.
            m_storedMost = std::max(m_storedMost, level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO) - m_stored);
            if (bed->GetCrop() != nullptr) {
                // The highest count seen during the phase, which is the full bed: six cells of one
                // unit give 6, and later, smaller counts do not change it.
                m_most = std::max(m_most, bed->GetCrop()->current);
            }
            if (GaveUp("the bed was never harvested", STORE)) {
                return;
            }
            // Keeps the first stage after the ripe one. The bed may move on to another stage while
            // the last drag is still settling, and the report would then name the wrong one.
            if (bed->GetStage() != CGradkaBase::kRipe && m_leftRipe < 0) {
                m_leftRipe = bed->GetStage();
            }
            if (bed->GetStage() == CGradkaBase::kRipe || !Settled()) {
                WorkOn(level, *bed, bed->GetStage() == CGradkaBase::kRipe);
            } else {
                report << "harvested cell by cell from " << m_most << " to stage " << m_leftRipe
                       << ", the bed's pattern given " << Gave(EPatternID::PATTERN_GRADKA_1) << "\n";
                Next(STORE);
            }
            return;
        case STORE: {
            // The villagers carry their loads on; the hungry may eat from the storage meanwhile, so
            // the most it held over the start tells what came in.
            m_storedMost = std::max(m_storedMost, level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO) - m_stored);
            const bool carrying = std::any_of(m_villagers.begin(), m_villagers.end(), [](const auto& villager) {
                return villager->GetCarryItem() == ECarryItem::CARRY_POTATO;
            });
            // The task sees the storage at its own update, which may come a frame after the load.
            if ((!carrying && m_potatoDone && m_at > 10) || GaveUp("the potatoes were never put down", STORE)) {
                report << "the storage got a harvester's load "
                       << (m_storedMost >= CDef::Get(KXDef::COUNT_PER_ITER_POTATO).intValue)
                       << ", the potato task completed by itself " << m_potatoDone << "\n";
                Finish();
            }
            return;
        }
        }
    }

    bool m_potatoWaits = false;
    bool m_potatoDone = false;
    int32_t m_stored = 0;
    // The largest rise above m_stored seen so far. It starts at 0 and only goes up, so potatoes
    // eaten in between do not lower it.
    int32_t m_storedMost = 0;
    // -1 means the bed has not left the ripe stage yet. Zero could not serve as the mark, because
    // 0 is itself a stage and the one the test expects.
    int32_t m_leftRipe = -1;
    int32_t m_most = 0;
};

TEST(CropsRunTest, DraggedVillagersSowGrowWaterAndHarvestTheGardenBedIntoTheStorage)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CGardenBedRun>();
    EXPECT_EQ(run.code, 0) << run.log;
    // The stages in the text follow the cycle: 1 while the bed waits for seed, 2 while it grows
    // and 0 once it is harvested. The comparison covers the whole report, so an additional line
    // from a wait that ran out fails it too.
    EXPECT_EQ(run.report, "the potato task waits: 1\n"
                          "bed shown 1 stage 1 cells 6 seeded 0 villagers 3\n"
                          "sown: each cell seeded 1, the bed's pattern given 1, cells hold 1, stage 2\n"
                          "hovered while growing: a percentage\n"
                          "ripe after watering with growth left 1, the bed's pattern given 1\n"
                          "harvested cell by cell from 6 to stage 0, the bed's pattern given 1\n"
                          "the storage got a harvester's load 1, the potato task completed by itself 1\n")
        << run.log;
    // An exception that was only logged fails the test even if the exit code and the report are as
    // expected.
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

// Sends one villager to each of the apple tree, the vineyard and the orange tree, then uses the
// first two again for the fields. Each drop is a single Drag, not the repeated ones of WorkOn. A
// picking is proved by comparing the crop's count with the one noted on the frame of the drop.
class CFruitRun final : public CCropsRun {
    enum EPhase { LOOK, GROW, APPLES, PICKED, GRAPES, GRAPES_PICKED, ORANGES, FIELDS, SUNFLOWERS };

    void Play(CKXLevel& level) override
    {
        auto* apple = dynamic_cast<KXObjects::CAppleTree*>(level.GetObjectByID(APPLE_TREE_1).get());
        auto* orange = dynamic_cast<KXObjects::COrangeTree*>(level.GetObjectByID(ORANGE_TREE).get());
        auto* vineyard = dynamic_cast<KXObjects::CKXGrapeVineyard*>(level.GetObjectByID(VINEYARD_1).get());
        auto* corn = dynamic_cast<KXObjects::CGradkaCorn*>(level.GetObjectByID(GRADKA_CORN).get());
        auto* sunflowers = dynamic_cast<KXObjects::CKXGradkaSunflower*>(level.GetObjectByID(GRADKA_SUNFLOWER).get());
        // Checked on every frame before the switch, so the phases below can use all five pointers
        // without asking again.
        if (apple == nullptr || orange == nullptr || vineyard == nullptr || corn == nullptr || sunflowers == nullptr) {
            report << "a crop is missing\n";
            Finish();
            return;
        }
        switch (static_cast<EPhase>(m_phase)) {
        case LOOK:
            if (m_at < 5) {
                return;
            }
            m_villagers = ScreenTest::CollectVillagers(level);
            ScreenTest::HoldDecisionMaker(level);
            level.SetCamera(600, 650);
            report << "apples " << apple->GetCrop()->current << " of " << apple->GetCrop()->maximum << ", oranges "
                   << orange->GetCrop()->current << " of " << orange->GetCrop()->maximum << ", grapes "
                   << vineyard->GetCrop()->current << " of " << vineyard->GetCrop()->maximum << "\n";
            m_grapes = vineyard->GetCrop()->current;
            Next(GROW);
            return;
        case GROW:
            // The vineyard's portion and the orange tree's first piece come with time.
            if (GaveUp("nothing grew", APPLES)) {
                return;
            }
            // Both must have grown before anything is reported. The expected portion of 4 (from 4
            // grapes to 8) therefore also relies on the first orange coming before the vineyard's
            // second portion, which would make the difference 8.
            if (vineyard->GetCrop()->current > m_grapes && orange->GetCrop()->current > 0) {
                const auto* fruits = orange->GetStrategy();
                report << "grapes grew by a portion " << (vineyard->GetCrop()->current - m_grapes)
                       << ", an orange grew and shows the fruit frame "
                       << CropGrowth::FruitFrame(orange->GetCrop()->current, fruits->GetMaximum(),
                                                 CropGrowth::FrameCountOf(fruits->GetFruitShape().GetSprite()))
                       << "\n";
                Next(APPLES);
            }
            return;
        case APPLES:
            // Noted anew on each frame until the drop is over, so that PICKED compares with the
            // count right at the drop and not with an older one.
            m_apples = apple->GetCrop()->current;
            if (Drag(level, Villager(0), *apple)) {
                report << "dropped on the apple tree: " << Answer(Villager(0)) << "\n";
                Next(PICKED);
            }
            return;
        case PICKED:
            // A wait that ran out takes the same way as a success but prints 0, so the remaining
            // crops are still tried.
            if (apple->GetCrop()->current < m_apples || GaveUp("no apple was picked", GRAPES)) {
                report << "apples picked " << (apple->GetCrop()->current < m_apples) << "\n";
                // The camera moves before the phase changes, so that the whole of the next drag
                // runs under one view.
                level.SetCamera(1600, 650);
                Next(GRAPES);
            }
            return;
        case GRAPES:
            m_grapes = vineyard->GetCrop()->current;
            if (Drag(level, Villager(1), *vineyard)) {
                report << "dropped on the vineyard: " << Answer(Villager(1)) << "\n";
                Next(GRAPES_PICKED);
            }
            return;
        case GRAPES_PICKED:
            if (vineyard->GetCrop()->current < m_grapes || GaveUp("no grapes were picked", ORANGES)) {
                report << "grapes picked " << (vineyard->GetCrop()->current < m_grapes) << "\n";
                level.SetCamera(500, 650);
                Next(ORANGES);
            }
            return;
        case ORANGES:
            if (Drag(level, Villager(2), *orange)) {
                report << "dropped on the orange tree: " << Answer(Villager(2)) << ", its hint raised "
                       << static_cast<int>(level.GetEventFlag(ELevelEvent::HINT_ORANGE)) << "\n";
                level.SetCamera(500, 800);
                Next(FIELDS);
            }
            return;
        case FIELDS:
            // This villager was sent to the apple tree earlier and may still be busy there. The
            // cancelling is done on the phase's first frame only, so that it cannot undo what the
            // drop gives later.
            if (m_at == 0) {
                Villager(0).CancelCommand();
            }
            if (Drag(level, Villager(0), *corn)) {
                const Ostrel::ref_ptr<KXObjects::IGameObject> winery = level.GetObjectByID(WINERY);
                // The expected pattern follows the winery's state at the drop, and a missing
                // winery counts as inactive. The report prints 1 in either case if the answer
                // fits, so the test does not depend on whether the winery is active.
                const int32_t expected = winery != nullptr && winery->IsActive() ? EPatternID::PATTERN_MAKE_SUGAR
                                                                                 : EPatternID::PATTERN_GRADKA_CORN;
                report << "dropped on the corn bed: the winery's pattern " << (Answer(Villager(0)) == std::to_string(expected))
                       << ", its flag raised " << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_GRADKA_CORN))
                       << "\n";
                Next(SUNFLOWERS);
            }
            return;
        case SUNFLOWERS:
            if (m_at == 0) {
                Villager(1).CancelCommand();
            }
            if (Drag(level, Villager(1), *sunflowers)) {
                const Ostrel::ref_ptr<KXObjects::IGameObject> firepan = level.GetObjectByID(FIREPAN);
                const bool active = firepan != nullptr && firepan->IsActive();
                const std::string answer = Answer(Villager(1));
                // With an active fire pan only the oil pattern is accepted. With an inactive one
                // the answer may be the sunflower pattern or a text beginning with "says": that
                // text prints 1 here, but 0 if the pan is active.
                report << "dropped on the sunflower bed: the fire pan's pattern "
                       << (answer == std::to_string(active ? EPatternID::PATTERN_MAKE_SUNFLOWER_OIL
                                                           : EPatternID::PATTERN_GRADKA_SUNFLOWER) ||
                           (!active && answer.rfind("says", 0) == 0))
                       << "\n";
                Finish();
            }
            return;
        }
    }

    int32_t m_apples = 0;
    // First the count at the start, against which GROW measures the portion; from GRAPES on, the
    // count at the drop, against which the picking is measured.
    int32_t m_grapes = 0;
};

TEST(CropsRunTest, TheTreesAndTheVineyardFillAndArePickedAndTheFieldsFollowTheirBuildings)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CFruitRun>();
    EXPECT_EQ(run.code, 0) << run.log;
    // The trees hand out their harvest patterns (72, 70), which run as the harvest of that tree (71,
    // 69).
    EXPECT_EQ(run.report, "apples 6 of 6, oranges 0 of 6, grapes 4 of 12\n"
                          "grapes grew by a portion 4, an orange grew and shows the fruit frame 3\n"
                          "dropped on the apple tree: 71\n"
                          "apples picked 1\n"
                          "dropped on the vineyard: 61\n"
                          "grapes picked 1\n"
                          "dropped on the orange tree: 69, its hint raised 1\n"
                          "dropped on the corn bed: the winery's pattern 1, its flag raised 1\n"
                          "dropped on the sunflower bed: the fire pan's pattern 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

// The crops as a save keeps them: the bed's stage, cells and counts as text, its timers and the
// vineyard's as numbers after them.
void WriteCrops(CKXLevel& level, const char* name)
{
    std::ostringstream out;
    auto* bed = dynamic_cast<CKXGradka*>(level.GetObjectByID(GRADKA_1).get());
    auto* vineyard = dynamic_cast<KXObjects::CKXGrapeVineyard*>(level.GetObjectByID(VINEYARD_1).get());
    auto* apple = dynamic_cast<KXObjects::CAppleTree*>(level.GetObjectByID(APPLE_TREE_1).get());
    auto* orange = dynamic_cast<KXObjects::COrangeTree*>(level.GetObjectByID(ORANGE_TREE).get());
    if (bed == nullptr || vineyard == nullptr || apple == nullptr || orange == nullptr) {
        out << "a crop is missing\n";
    } else {
        // Each cell is written as crops/seeded, for example 3/1. ReadCrops tells text from timers
        // by a line's first character, so the text lines have to begin with a letter.
        out << "bed stage " << bed->GetStage() << " crop " << bed->GetCrop()->current << " cells";
        for (const KXObjects::CGradkaCell& cell : bed->GetCells()) {
            out << " " << cell.crops << "/" << cell.seeded;
        }
        out << "\ngrapes " << vineyard->GetCrop()->current << " apples " << apple->GetCrop()->current << " oranges "
            << orange->GetCrop()->current << "\n";
        // One number to a line, in the order the test indexes them: 0 the bed's elapsed time, 1
        // its growth time, 2 the vineyard's timer, 3 the orange tree's. The stream keeps six
        // significant digits, so a timer near 1000 comes out like 999.983, fine enough for the
        // tolerance of 0.05.
        out << bed->GetElapsed() << "\n" << bed->GetGrowthTime() << "\n" << vineyard->GetTimer() << "\n"
            << orange->GetStrategy()->GetTimer() << "\n";
    }
    OstrelTest::WriteBytes(std::filesystem::current_path() / name, OstrelTest::Bytes(out.str()));
}

// The bed sown and growing (or ripened), the vineyard and the orange tree held still, then Ctrl+S
// and a quit (which saves once more as it leaves).
template <bool kRipe>
class CCropsSaveProbe final : public ScreenTest::CFrameProbe {
    void Step(CKXLevel& level) override
    {
        auto* bed = dynamic_cast<CKXGradka*>(level.GetObjectByID(GRADKA_1).get());
        auto* vineyard = dynamic_cast<KXObjects::CKXGrapeVineyard*>(level.GetObjectByID(VINEYARD_1).get());
        auto* orange = dynamic_cast<KXObjects::COrangeTree*>(level.GetObjectByID(ORANGE_TREE).get());
        if (bed == nullptr || vineyard == nullptr || orange == nullptr) {
            report << "a crop is missing\n";
            Finish();
            return;
        }
        // The steps hang on exact frame numbers: the state is set up at 5, ripened at 10 if
        // wanted, saved by keys from 20 to 23 and written out at 30. The order matters, as
        // whatever is changed after frame 20 would miss the Ctrl+S save.
        if (m_frame == 5) {
            CDef::Get(KXDef::GRADKA_GROWS_TIME_POTATO).time = 1000.0f;
            // The cells are marked as sown directly, without villagers. The bed moves on to its
            // growing stage by itself in the frames that follow.
            for (KXObjects::CGradkaCell& cell : bed->GetCells()) {
                cell.seeded = 1;
            }
            vineyard->SetTimer(1000.0f);
            // With so long a growing time no orange appears during the probe, and the count in the
            // text stays put. The timer's start at 7 makes a lost timer visible: one that began
            // again near 0 would give a negative difference in the test.
            orange->GetStrategy()->Configure(EFoodItem::FOOD_ORANGE, 6, 1.0e6f);
            orange->GetStrategy()->SetTimer(7.0f);
        } else if (m_frame == 10 && kRipe) {
            bed->Ripen();
            // Makes one cell differ from the rest, so that a bed refilled on loading cannot pass
            // for a restored one: five cells of 3 and one of 1 make 16, a refilled bed would hold
            // 18.
            bed->GetCells()[2].crops = 1;
        } else if (m_frame == 20) {
            // Ctrl goes down before S and comes up after it, so it is held for as long as S is.
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
        } else if (m_frame == 23) {
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
        } else if (m_frame == 30) {
            WriteCrops(level, "saved.txt");
            Finish();
        }
    }
};

class CCropsContinueProbe final : public ScreenTest::CFrameProbe {
    void Step(CKXLevel& level) override
    {
        // Written on the very first step, since each further frame would move the timers away from
        // the saved ones.
        WriteCrops(level, "continued.txt");
        Finish();
    }
};

std::pair<std::string, std::vector<float>> ReadCrops(const std::filesystem::path& file)
{
    std::istringstream in(OstrelTest::ReadText(file));
    std::string text;
    std::vector<float> timers;
    for (std::string line; std::getline(in, line);) {
        // isdigit is undefined for negative values other than EOF, hence the cast to unsigned
        // char. A leading minus is let through so that a negative timer is not taken for text.
        if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) != 0 || line[0] == '-')) {
            timers.push_back(std::stof(line));
        } else {
            text += line + "\n";
        }
    }
    return {text, timers};
}

template <bool kRipe>
void ExpectCropsComeBack(const char* stageLine)
{
    namespace fs = std::filesystem;
    // Both runs share this folder: the second continues from the save the first one left in it.
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* pack : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / pack, folder / pack);
    }
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CCropsSaveProbe<kRipe>>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    ASSERT_TRUE(fs::exists(folder / "saved.txt")) << run.report << run.log;
    const auto [saved, savedTimers] = ReadCrops(folder / "saved.txt");
    // rfind from position 0 tests whether the text begins with the line. The counts of the other
    // crops after it are not fixed here, only compared between the two runs below.
    EXPECT_EQ(saved.rfind(stageLine, 0), 0u) << saved;

    const ScreenTest::SProbeRun continued =
        ScreenTest::RunFromMenuProbeIn<CCropsContinueProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << continued.report << continued.log;
    const auto [again, againTimers] = ReadCrops(folder / "continued.txt");
    EXPECT_EQ(again, saved) << continued.log;
    // Both sizes are asserted before the timers are indexed. If a crop was missing, the file holds
    // one line of text and no numbers, and the test stops here.
    ASSERT_EQ(againTimers.size(), 4u) << again;
    ASSERT_EQ(savedTimers.size(), 4u) << saved;
    // The game leaves a moment after the state was written and saves once more as it goes, and the
    // continued game's first frame runs one step: the orange tree's timer, which only counts, tells
    // how long; the bed's growth (while it grows) and the vineyard's countdown moved by as much.
    const float moved = againTimers[3] - savedTimers[3];
    // For example, an orange timer of 7.5 when saved and 7.7 when continued gives 0.2. A growing
    // bed's elapsed time must then be 0.2 higher too, and a ripe bed's unchanged.
    EXPECT_GE(moved, 0.0f);
    EXPECT_LT(moved, 5.0f);
    EXPECT_NEAR(againTimers[0] - savedTimers[0], kRipe ? 0.0f : moved, 0.05f) << "elapsed";
    EXPECT_FLOAT_EQ(againTimers[1], savedTimers[1]) << "growth time";
    // Subtracted the other way round, because this timer runs down: 999.5 when saved and 999.3
    // when continued agree with a difference of 0.2.
    EXPECT_NEAR(savedTimers[2] - againTimers[2], moved, 0.05f) << "vineyard";
    EXPECT_EQ(continued.log.find("EXCEPTION"), std::string::npos) << continued.log;
}

TEST(CropsRunTest, AGrowingBedAndTheCropsComeBackAsCtrlSSavedThem)
{
    // The bed's own count is still 0 while it grows, although each cell already holds its 3 units.
    ExpectCropsComeBack<false>("bed stage 2 crop 0 cells 3/1 3/1 3/1 3/1 3/1 3/1\n");
}

TEST(CropsRunTest, ARipeBedComesBackWithItsCellsAndCount)
{
    // The count is the sum of the cells: five times 3 and the one cut down to 1 make 16.
    ExpectCropsComeBack<true>("bed stage 3 crop 16 cells 3/1 3/1 1/1 3/1 3/1 3/1\n");
}

} // namespace
