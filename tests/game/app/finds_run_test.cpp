// Things to find and clear in the real program on the demo data set, played with SDL events and a script of
// the test's own. With the coins allowed, a coin shows and fades in; the cursor changes over it, and
// a click finds it with a flying icon and its "n/4" sign. The script's find_task hides four lost
// rings: a click finds one, a villager dropped on another collects it, the task panel counts down,
// and the task is done once the last two are found. The branch, woken, is cut with clicks under the
// hand cursor and falls, showing the waterfall cave and the fifth figurine; the cave opens and
// explodes, a villager dropped on its rubble gets the cleaning, and the cleared rubble takes the
// camera there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "game/world/decor/HiddenObjects.h"
#include "game/world/decor/LostObjectsMgr.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/trash/CaveAndBranch.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/PlaceRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

// The test writes this as the run's tasks.xml. Its count of 4 is tied to the checks for 4, 3 and 2
// remaining rings in Play and to the "rings hidden 4" line of the expected report, so these have
// to change together.
constexpr const char* kFindsScript = "<level><script>"
                                "<find_task layer=\"LostRings\" count=\"4\" item=\"FIND_RING\"/>"
                                "</script></level>";

// Play is a state machine: each call looks at the level, does at most one small step of the
// current phase and returns, so the game runs on between the steps. Waiting is done by returning
// early, either on the step count m_at or on the state of a game object. Each phase builds on the
// level as the one before left it, so phases can't be reordered freely. The outcome goes into
// report as text, which the test compares as a whole.
class CFindsProbe : public ScreenTest::CPlaceRun {
private:
    enum EPhase {
        LOOK,
        COIN_SHOWN,
        COIN_HOVER,
        COIN_CLICK,
        COIN_FOUND,
        RING_CLICK,
        RING_DROP,
        RINGS_LAST,
        BRANCH,
        BRANCH_FALL,
        CAVE,
        CAVE_RUBBLE,
        CAVE_CLEAR,
        DONE
    };

    // The camera over the map point, then the mouse moved onto it once the view has followed.
    bool PointAt(CKXLevel& level, int32_t x, int32_t y)
    {
        // With a point at (600, 400) the camera goes to (88, 120), which leaves the point 512
        // across and 280 down from the camera position.
        if (m_at == 0) {
            level.SetCameraPosition(static_cast<float>(x) - 512.0f, static_cast<float>(y) - 280.0f);
        }
        // The screen position is worked out only now, because before the camera has moved it would
        // belong to the old view. Testing for exactly 3 sends a single motion event per approach;
        // a phase that wants to aim again sets m_at back below zero.
        if (m_at == 3) {
            const Ostrel::Geometry::CPoint screen = level.MapToScreen(x, y);
            ScreenTest::PushPlayerMouse(SDL_MOUSEMOTION, screen.x, screen.y);
            m_point = screen;
        }
        // Steps 3 to 5 still answer false, which gives the game time to handle the motion before a
        // caller reads the cursor or clicks.
        return m_at >= 6;
    }

    // Presses and releases at the point stored by the last PointAt, so it is called only after
    // PointAt has returned true in the same phase.
    void Click() const
    {
        ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONDOWN, m_point.x, m_point.y);
        ScreenTest::PushPlayerMouse(SDL_MOUSEBUTTONUP, m_point.x, m_point.y);
    }

    // The coin manager is looked up on every call, also in the phases for the rings, the branch
    // and the cave, and the run ends at once if it is absent.
    void Play(CKXLevel& level) override
    {
        auto* coins = dynamic_cast<KXObjects::CHiddenCoins*>(level.FindObjectByID(HIDDEN_COINS_MANAGER));
        if (coins == nullptr) {
            report << "no coins\n";
            Finish();
            return;
        }
        switch (static_cast<EPhase>(m_phase)) {
        case LOOK:
            if (m_at < 5) {
                return;
            }
            // Gathered once here; the ring and cave phases later pick their villagers by index.
            m_villagers = ScreenTest::CollectVillagers(level);
            ScreenTest::HoldDecisionMaker(level);
            level.SendTelegramToId(nullptr, MOLE_MANAGER, 18, nullptr);
            level.SendTelegramToId(nullptr, WORM_MANAGER, 18, nullptr);
            CDef::Get(KXDef::HIDDEN_COINS_APPEAR_INTERVAL).vectorX = 1.0f;
            CDef::Get(KXDef::HIDDEN_COINS_APPEAR_INTERVAL).vectorY = 2.0f;
            // Reported before the flag below lets coins appear, so "none shown 1" describes the
            // state at rest.
            report << "coins " << coins->GetItems().size() << ", none shown " << (Shown(*coins) == nullptr) << "\n";
            level.SetEventFlag(ELevelEvent::ALLOW_HIDDEN_COINS, 1);
            // The first coin's wait was drawn from the data's interval: the debug clock shortens it.
            level.SetSpeedMode(2);
            Next(COIN_SHOWN);
            return;
        case COIN_SHOWN: {
            const KXObjects::CHiddenItem* coin = Shown(*coins);
            if (coin == nullptr) {
                GaveUp("no coin shows", DONE);
                return;
            }
            if (m_at == 0) {
                level.SetSpeedMode(0);
                m_coin = coin->index;
                m_fadeStart = coin->visibleTime;
            }
            // The phase goes on only once visibleTime has reached 1: at 0.4, for instance, the
            // step just returns and looks again next time.
            if (coin->visibleTime < 1.0f) {
                return;
            }
            report << "a coin shows, fading in from " << (m_fadeStart < 1.0f) << "\n";
            Next(COIN_HOVER);
            return;
        }
        case COIN_HOVER: {
            const KXObjects::CHiddenItem& coin = coins->GetItems()[static_cast<size_t>(m_coin)];
            if (!PointAt(level, (coin.rect.left + coin.rect.right) / 2, (coin.rect.top + coin.rect.bottom) / 2)) {
                return;
            }
            // Cursor 2 is the hand. Checking it before the click tells a coin that does not react
            // to the mouse apart from a click that finds nothing.
            if (level.GetCursor() != 2) {
                GaveUp("no hand over the coin", DONE);
                return;
            }
            report << "the hand over the coin\n";
            // Counted before the click, so that a higher count in the next phase can only come
            // from icons added since.
            m_flyers = level.GetFlyerCount();
            Click();
            Next(COIN_CLICK);
            return;
        }
        case COIN_CLICK: {
            // Taken by the remembered index and not through Shown, which passes over found coins
            // and would no longer return this one.
            const KXObjects::CHiddenItem& coin = coins->GetItems()[static_cast<size_t>(m_coin)];
            if (!coin.found) {
                GaveUp("the coin is not found", DONE);
                return;
            }
            const CKXShowTrafficBase* signs = level.GetSignList(CKXLevel::SIGNS_SMALL);
            // A missing or empty sign list gives "none", so the report comparison fails with a
            // readable text instead of back() being called on an empty list.
            const std::string sign = signs != nullptr && !signs->GetItems().empty()
                                         ? std::string(signs->GetItems().back().text.c_str())
                                         : std::string("none");
            report << "found: sign " << sign << ", icon flying " << (level.GetFlyerCount() > m_flyers) << ", jingle "
                   << level.HasObjectSound(KXData::JING_HIDDEN_OBJECT_FINDED, coins) << "\n";
            Next(COIN_FOUND);
            return;
        }
        case COIN_FOUND: {
            KXObjects::CLostObjectsMgr* search = ScreenTest::FindLostObjectsSearch(level);
            if (search == nullptr || search->GetRemaining() != 4) {
                GaveUp("no rings hidden", DONE);
                return;
            }
            if (m_at == 0) {
                report << "rings hidden " << search->GetRemaining() << "\n";
            }
            const KXObjects::SObjectRect ring = search->GetEntries()[0].item->GetBounds();
            if (!PointAt(level, (ring.left + ring.right) / 2, (ring.top + ring.bottom) / 2)) {
                return;
            }
            Click();
            Next(RING_CLICK);
            return;
        }
        case RING_CLICK: {
            KXObjects::CLostObjectsMgr* search = ScreenTest::FindLostObjectsSearch(level);
            // Exactly 3 is required: a click that took no ring, or more than one, never passes
            // here.
            if (search == nullptr || search->GetRemaining() != 3) {
                GaveUp("the ring is not found", DONE);
                return;
            }
            report << "a ring clicked: " << search->GetRemaining() << " left\n";
            Next(RING_DROP);
            return;
        }
        case RING_DROP: {
            KXObjects::CLostObjectsMgr* search = ScreenTest::FindLostObjectsSearch(level);
            // Two rings should still be left after the drop, so a search that is gone counts as a
            // failure here, while in RINGS_LAST the same null means success.
            if (search == nullptr) {
                report << "the search ended early\n";
                Next(DONE);
                return;
            }
            if (search->GetRemaining() == 2) {
                report << "a ring collected by a villager: 2 left\n";
                Next(RINGS_LAST);
                return;
            }
            KXObjects::CLostHiddenObject& ring = *search->GetEntries()[0].item;
            // Done once only; without the flag each step would move the camera again and never get
            // to the drag. The count restarts at -3 so that the steps just after the camera move
            // come before step 0.
            if (!m_ringInView) {
                m_ringInView = true;
                level.SetCameraPosition(static_cast<float>(ring.GetBounds().left) - 512.0f,
                                        static_cast<float>(ring.GetBounds().top) - 280.0f);
                m_at = -3;
                return;
            }
            // Drag stands first so that it is called on every step; with the operands swapped it
            // would not run until step 61. Its true result is not yet success: that is seen above,
            // when the remaining count drops to 2, and the villager has until step 60 to get
            // there.
            if (Drag(level, Villager(0), ring) && m_at > 60) {
                report << "the villager collects nothing\n";
                Next(DONE);
            }
            return;
        }
        case RINGS_LAST: {
            KXObjects::CLostObjectsMgr* search = ScreenTest::FindLostObjectsSearch(level);
            if (search != nullptr) {
                // The last two rings are used directly, with no unit and no mouse, since both ways
                // of collecting have been played already. The phase then returns and waits for the
                // search to be gone.
                for (const KXObjects::CLostObjectsMgr::SEntry& entry : search->GetEntries()) {
                    entry.item->UseByUnit(nullptr, 0, 0);
                }
                return;
            }
            // The script holds a single task, so a finished search must leave none behind.
            if (level.GetTaskManager()->GetTaskCount() != 0) {
                GaveUp("the task stays", DONE);
                return;
            }
            report << "the search is done\n";
            Next(BRANCH);
            return;
        }
        case BRANCH: {
            auto* branch = dynamic_cast<KXObjects::CKXTreeBranch*>(level.FindObjectByID(TREE_BRANCH));
            if (branch == nullptr) {
                report << "no branch\n";
                Next(DONE);
                return;
            }
            // The waiting state and the hidden cave have to be reported before SetActive, which
            // starts the branch off. The flag keeps later steps from waking it again.
            if (!m_branchWoken) {
                m_branchWoken = true;
                report << "branch waiting " << (branch->GetState() == KXObjects::CKXTreeBranch::STATE_WAITING)
                       << ", waterfall cave hidden " << !level.FindObjectByID(WATERFALL_CAVE)->IsVisible() << "\n";
                branch->SetActive(true);
            }
            // Compared by order, not equality, so a branch already past STATE_FALLING also ends
            // the cutting. It comes before the lying test, which would otherwise treat a falling
            // branch as one that has yet to settle.
            if (branch->GetState() >= KXObjects::CKXTreeBranch::STATE_FALLING) {
                Next(BRANCH_FALL);
                return;
            }
            // Each cut once the branch lies still again.
            if (branch->GetState() != KXObjects::CKXTreeBranch::STATE_LYING || branch->HasCurve()) {
                // Holding the count below zero makes PointAt begin afresh once the branch is
                // still, with the camera and mouse set for where it lies then. The state line is
                // added only on the step where GaveUp returns true.
                m_at = -1;
                if (GaveUp("the branch does not lie still", DONE)) {
                    report << "state " << branch->GetState() << " active " << branch->IsActive() << "\n";
                }
                return;
            }
            const KXObjects::SObjectRect bounds = branch->GetBounds();
            if (!PointAt(level, (bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2)) {
                return;
            }
            if (level.GetCursor() != 2) {
                GaveUp("no hand over the branch", DONE);
                return;
            }
            Click();
            ++m_cuts;
            // PointAt does nothing while the count is negative, so the click gets about thirty
            // steps to take effect before the next approach starts at 0.
            m_at = -30;
            return;
        }
        case BRANCH_FALL: {
            const auto* branch = dynamic_cast<KXObjects::CKXTreeBranch*>(level.FindObjectByID(TREE_BRANCH));
            // The opened flag is awaited first, because the visibility of the cave and the
            // figurine is read right after it.
            if (level.GetEventFlag(ELevelEvent::WATERFALL_CAVE_OPENED) == 0) {
                GaveUp("the cave does not open", DONE);
                return;
            }
            report << "the branch fell with " << branch->GetCutsLeft() << " cuts left: scene " << branch->GetSceneTime()
                   << ", waterfall cave "
                   << level.FindObjectByID(WATERFALL_CAVE)->IsVisible() << ", figurine "
                   << level.FindObjectByID(FIGURINE_5)->IsVisible() << "\n";
            Next(CAVE);
            return;
        }
        case CAVE: {
            auto* block = dynamic_cast<KXObjects::CKXCaveBlock*>(level.FindObjectByID(CAVE_TRASH));
            if (block == nullptr) {
                report << "no cave block\n";
                Next(DONE);
                return;
            }
            // Opening is asked for once, on the first step. The explosion is asked for only after
            // the block reports STATE_OPENED, and the phase then waits for STATE_RUBBLE.
            if (m_at == 0) {
                level.SetEventFlag(ELevelEvent::DO_CAVE_OPEN, 1);
            }
            if (block->GetState() == KXObjects::CKXCaveBlock::STATE_OPENED) {
                level.SetEventFlag(ELevelEvent::DO_CAVE_EXPLOSION, 1);
            }
            if (block->GetState() != KXObjects::CKXCaveBlock::STATE_RUBBLE) {
                GaveUp("no rubble", DONE);
                return;
            }
            report << "exploded: cave hidden " << !level.FindObjectByID(CAVE)->IsVisible() << ", rubble active "
                   << block->IsActive() << "\n";
            Next(CAVE_RUBBLE);
            return;
        }
        case CAVE_RUBBLE: {
            // The CAVE phase has already found this block with the right type, so a reference cast
            // is used; on a wrong type it would throw instead of giving null.
            auto& block = dynamic_cast<KXObjects::CKXCaveBlock&>(*level.FindObjectByID(CAVE_TRASH));
            if (!m_caveInView) {
                m_caveInView = true;
                const Ostrel::Geometry::CVector2 at = block.GetPosition();
                level.SetCameraPosition(at.x - 512.0f, at.y - 200.0f);
                m_at = -3;
                return;
            }
            // The second villager is used, since the first was sent to the ring. The answer is
            // read on the step where Drag reports the drop.
            if (Drag(level, Villager(1), block)) {
                report << "at the rubble: " << Answer(Villager(1)) << "\n";
                Next(CAVE_CLEAR);
            }
            return;
        }
        case CAVE_CLEAR: {
            auto& block = dynamic_cast<KXObjects::CKXCaveBlock&>(*level.FindObjectByID(CAVE_TRASH));
            // Set on the first step only; the state is then polled until the block itself turns to
            // STATE_CLEARED.
            if (m_at == 0) {
                // The rest of the visits at once: the cleaning's own steps are the trash run's.
                block.SetRemains(0.0f);
            }
            if (block.GetState() != KXObjects::CKXCaveBlock::STATE_CLEARED) {
                GaveUp("the rubble stays", DONE);
                return;
            }
            report << "cleared: camera locked " << level.IsCameraLocked() << "\n";
            Next(DONE);
            return;
        }
        // Both the normal end and the failed phases lead here, so a run that gave up still
        // finishes and leaves a report that breaks off at the failing phase.
        case DONE:
            Finish();
            return;
        }
    }

    // Returns the first coin in list order that is shown and not yet found, or null. The pointer
    // leads into the manager's own list, so Play uses it within one step and keeps only the index.
    static const KXObjects::CHiddenItem* Shown(const KXObjects::CHiddenCoins& coins)
    {
        for (const KXObjects::CHiddenItem& item : coins.GetItems()) {
            if (item.shown && !item.found) {
                return &item;
            }
        }
        return nullptr;
    }

    int32_t m_coin = 0;
    float m_fadeStart = 0.0f;
    size_t m_flyers = 0;
    bool m_ringInView = false;
    bool m_caveInView = false;
    int m_cuts = 0;
    bool m_branchWoken = false;
    // In screen coordinates, not map ones; it goes stale as soon as the camera moves, until
    // PointAt sets it again.
    Ostrel::Geometry::CPoint m_point{0, 0};
};

TEST(FindsRunTest, ACoinIsFoundByAClickAndTheLostRingsByClicksAndADroppedVillager)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    // The xml folder is left out of the first linking and tasks.xml out of the second, so the
    // test's script can be written as a file of its own without touching the demo data.
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kFindsScript));
    // On the scripted clock: the drops and clicks see the same game whatever the machine's load.
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<ScreenTest::CFixedStepClock<CFindsProbe>>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    // One comparison of the whole text checks the order of events as well as their values; flags
    // print as 1 or 0. The log is added to a failure message to show what the program did.
    EXPECT_EQ(run.report, "coins 4, none shown 1\n"
                          "a coin shows, fading in from 1\n"
                          "the hand over the coin\n"
                          "found: sign 1/4, icon flying 1, jingle 1\n"
                          "rings hidden 4\n"
                          "a ring clicked: 3 left\n"
                          "a ring collected by a villager: 2 left\n"
                          "the search is done\n"
                          "branch waiting 1, waterfall cave hidden 1\n"
                          "the branch fell with 0 cuts left: scene 6, waterfall cave 1, figurine 1\n"
                          "exploded: cave hidden 1, rubble active 1\n"
                          "at the rubble: 92\n"
                          "cleared: camera locked 1\n")
        << run.log;
    // Checked apart from the report, since an exception could be logged while the phases still
    // play to the end.
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
