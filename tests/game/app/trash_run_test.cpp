// The trash in the real program on the demo data set, with a script of the test's own that shows
// the four heaps and drops two pieces of random trash on "RandomTrash" places with a cleaning
// task. A villager dropped with the mouse on the well's heap clears it visit by visit: a piece goes
// and the bar moves after the first, it carries the leaves to the dump (the recycling region is still
// locked); with the recycling bin then counted as bought, the next load goes after the can, which
// the mouse carries off meanwhile; after the last visit the heap is gone and the walk grid opens
// under it. Two villagers dropped on the random trash clean it while the
// task counts down to its end. With random trash then allowed, items keep coming and those two
// villagers go for them on their own. Ctrl+S then, and a second start's Continue brings the heaps'
// progress, the random trash and its manager's timer back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/controls/Slider.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/CleaningPatterns.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/objects/DragableObj.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/trash/EventTrash.h"
#include "game/world/trash/TrashOnObject.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using KXObjects::CKXEventTrashManager;
using KXObjects::CKXTrashOnObjectBase;
using OstrelTest::PushMouse;

constexpr const char* kScript =
    "<level><script>"
    "<block offset=\"1\"><object object=\"WELL_TRASH\" visible=\"1\"/><object object=\"FOUNTAIN_TRASH\" visible=\"1\"/>"
    "<object object=\"SCIENCE_HOUSE_TRASH\" visible=\"1\"/><object object=\"PALACE_TRASH\" visible=\"1\"/></block>"
    "<block offset=\"2\"><clean_trash count=\"2\" create_task=\"1\"/></block>"
    "</script></level>";

// Whether the villager is at a cleaning visit of the heap.
bool Cleaning(const CKXUnit& unit, int32_t heap)
{
    const auto* pattern = dynamic_cast<const KXPatterns::CleanObjectTrashBase*>(unit.GetCommand());
    return pattern != nullptr && pattern->GetObjectId() == heap;
}

// The middle of the object's bounds, where a drop lands on it.
Ostrel::Geometry::CPoint Middle(const KXObjects::IGameObject& object)
{
    const KXObjects::SObjectRect& bounds = object.GetBounds();
    return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
}

int32_t PatternIdOf(const CKXUnit& unit)
{
    const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
    return pattern != nullptr ? pattern->GetPatternId() : -1;
}

CKXEventTrashManager* Events(CKXLevel& level)
{
    return dynamic_cast<CKXEventTrashManager*>(level.FindObjectByID(EVENT_TRASH_MANAGER));
}

// The walk-grid cells the heap's own outline blocks, and how many of them the level's walk grid
// blocks now.
std::pair<int, int> HeapCells(const CKXLevel& level, const CKXTrashOnObjectBase& heap)
{
    const KXObjects::CGameObjectState* state = heap.GetCurrentStatePtr();
    const CBitMask2D* grid = level.GetWalkGrid();
    if (state == nullptr || state->blockMask == nullptr || grid == nullptr) {
        return {0, 0};
    }
    const CBitMask2D& own = *state->blockMask;
    int cells = 0;
    int blocked = 0;
    for (int row = 0; row < own.GetRows(); ++row) {
        for (int column = 0; column < own.GetWidth(); ++column) {
            if (own.IsBlocked(column, row)) {
                ++cells;
                blocked += grid->IsBlocked(column + 8 * own.GetByteOffset(), row + own.GetRowOffset()) ? 1 : 0;
            }
        }
    }
    return {cells, blocked};
}

// What a save keeps of the trash, in a fixed order.
std::string TrashSummary(CKXLevel& level)
{
    std::ostringstream text;
    for (const int32_t id : {WELL_TRASH, SCIENCE_HOUSE_TRASH, FOUNTAIN_TRASH, PALACE_TRASH}) {
        if (const auto* heap = dynamic_cast<const CKXTrashOnObjectBase*>(level.FindObjectByID(id))) {
            text << id << " remains " << heap->GetRemains() << " last " << heap->GetLastCleaned() << " visible "
                 << heap->IsVisible() << "\n";
        } else {
            text << id << " missing\n";
        }
    }
    if (CKXEventTrashManager* events = Events(level)) {
        text << "random trash " << events->GetItemCount() << " timer " << events->GetTimer() << "\n";
        for (const auto& item : events->GetAutoFinder()->GetItems()) {
            text << "item " << item->GetName().c_str() << "\n";
        }
    }
    return text.str();
}

class CTrashProbe final : public ScreenTest::CFrameProbe {
private:
    void Move(CKXLevel& level, int32_t mapX, int32_t mapY, uint32_t type = SDL_MOUSEMOTION)
    {
        const Ostrel::Geometry::CPoint point = level.MapToScreen(mapX, mapY);
        PushMouse(type, point.x, point.y);
    }

    // Presses on the villager's middle, drags it over in two moves and lets go at (x, y), three
    // frames a phase; true once it has let go.
    bool Drop(CKXLevel& level, CKXUnit& unit, Ostrel::Geometry::CPoint to)
    {
        const int phase = m_dragFrame++ / 3;
        if (phase == 0 && m_dragFrame == 1) {
            const Ostrel::Geometry::CPoint from = unit.GetLocation();
            const Ostrel::Geometry::CPoint middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
            level.SetCameraPosition(static_cast<float>(middle.x) - 512.0f, static_cast<float>(middle.y) - 330.0f);
        }
        const KXObjects::SObjectRect bounds = unit.GetBounds();
        if (phase == 1) {
            m_grab = {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
            Move(level, m_grab.x, m_grab.y);
        } else if (phase == 2) {
            Move(level, m_grab.x, m_grab.y, SDL_MOUSEBUTTONDOWN);
        } else if (phase == 3) {
            Move(level, (m_grab.x + to.x) / 2, (m_grab.y + to.y) / 2);
        } else if (phase == 4) {
            Move(level, to.x, to.y);
        } else if (phase == 5) {
            Move(level, to.x, to.y, SDL_MOUSEBUTTONUP);
        } else if (phase >= 6) {
            m_dragFrame = 0;
            return true;
        }
        return false;
    }

    void Next()
    {
        ++m_step;
        m_stepFrame = 0;
        m_dragFrame = 0;
    }

    void Step(CKXLevel& level) override
    {
        ++m_stepFrame;
        auto* well = dynamic_cast<CKXTrashOnObjectBase*>(level.FindObjectByID(WELL_TRASH));
        CKXEventTrashManager* events = Events(level);
        if (m_frame == 0) {
            ScreenTest::HoldDecisionMaker(level);
            m_villagers = ScreenTest::CollectVillagers(level);
            for (const auto& villager : m_villagers) {
                villager->SetHoverAble(true);
                villager->SetSelectable(true);
                villager->SetDraggable(true);
            }
            if (m_villagers.size() < 3 || well == nullptr || events == nullptr) {
                report << "missing villagers, the well's heap or the random trash\n";
                Finish();
                return;
            }
        }
        CKXUnit& cleaner = *m_villagers[0];
        switch (m_step) {
        case 0: {
            // The script's heaps and trash.
            if (!well->IsVisible() || events->GetItemCount() < 2 || level.GetTaskManager()->GetTaskCount() == 0) {
                return;
            }
            bool shown = true;
            for (const int32_t id : {WELL_TRASH, SCIENCE_HOUSE_TRASH, FOUNTAIN_TRASH, PALACE_TRASH}) {
                const KXObjects::IGameObject* heap = level.FindObjectByID(id);
                shown = shown && heap != nullptr && heap->IsVisible() && heap->IsActive() && heap->GetBalloon() != nullptr;
            }
            if (level.IsWalkGridDirty()) {
                return;
            }
            m_steps = well->GetSteps();
            report << "heaps shown with balloons " << shown << ", random trash " << events->GetItemCount() << "\n";
            {
                const auto [cells, blocked] = HeapCells(level, *well);
                m_heapCells = cells;
                m_heapBlocked = blocked;
                report << "the heap blocks its cells " << (cells > 0 && blocked == cells) << "\n";
            }
            Next();
            return;
        }
        case 1:
            // A villager dropped on the well's heap, again while it is idle and the heap dirty.
            if (Cleaning(cleaner, WELL_TRASH)) {
                Next();
                return;
            }
            if (Drop(level, cleaner, Middle(*well)) && m_stepFrame > 400) {
                report << "the cleaner never took the well's cleaning: " << PatternIdOf(cleaner) << "\n";
                Finish();
            }
            return;
        case 2:
            // The first visit's share gone: a piece fewer, the bar moved.
            if (well->GetRemains() >= 1.0f || level.IsWalkGridDirty() || (BarValue(*well) <= 0 && m_stepFrame < 300)) {
                return;
            }

            report << "after one visit: remains " << well->GetRemains() << ", pieces gone " << well->GetPiecesGone()
                   << " of " << well->GetPieceCount() << ", bar " << BarValue(*well) << "\n";
            Next();
            return;
        case 3:
            if (cleaner.GetCarryItem() == ECarryItem::CARRY_LEAVES) {
                m_carried = true;
            }
            if (m_carried && cleaner.GetCarryItem() == ECarryItem::CARRY_NOTHING) {
                const Ostrel::Geometry::CPoint at = cleaner.GetLocation();
                // The recycling region is still locked: the load goes to the dump.
                const Ostrel::Geometry::CPoint dump = level.FindObjectByID(TRASH_DUMP)->GetLocation();
                report << "carried the leaves to the dump " << (std::hypot(at.x - dump.x, at.y - dump.y) < 160.0) << "\n";
                // The recycling bin, which the demo does not sell, as if bought: loads go to the can.
                if (CShopBaseItem* bin = level.GetShop()->GetItem(EShopItems::SHOP_RECYLED_BIN)) {
                    bin->bought = true;
                }
                m_carried = false;
                Next();
            }
            return;
        case 4: {
            // The other visits, one drop each; while the second visit's load is on its way, the can
            // is carried off with the mouse, and the cleaner follows it there.
            if (!well->IsVisible()) {
                Next();
                return;
            }
            auto* can = dynamic_cast<KXObjects::CKXDragableObj*>(level.FindObjectByID(TRASH_CAN));
            if (m_canStep == 0 && m_dragFrame == 0 && can != nullptr &&
                cleaner.GetCarryItem() == ECarryItem::CARRY_LEAVES) {
                m_canStep = 1;
                m_canFrame = 0;
            }
            if (m_canStep == 1) {
                if (CarryCan(level, *can)) {
                    m_canStep = 2;
                }
                return;
            }
            if (m_canStep == 2 && cleaner.GetCarryItem() == ECarryItem::CARRY_NOTHING) {
                const Ostrel::Geometry::CPoint at = cleaner.GetLocation();
                const Ostrel::Geometry::CVector2 moved = can->GetPosition();
                report << "the can moved " << (std::hypot(moved.x - m_canFrom.x, moved.y - m_canFrom.y) > 100.0)
                       << ", the leaves followed it there "
                       << (std::hypot(at.x - moved.x, at.y - moved.y) < 160.0) << "\n";
                m_canStep = 3;
            }
            if (cleaner.GetCommand() == nullptr || m_dragFrame > 0) {
                Drop(level, cleaner, Middle(*well));
            }
            return;
        }
        case 5:
            // The grid rebuilt once the heap went.
            if (level.IsWalkGridDirty() || m_stepFrame < 3) {
                return;
            }
            report << "heap gone after " << m_steps << " visits, active " << well->IsActive() << "\n";
            {
                const auto [cells, blocked] = HeapCells(level, *well);
                report << "the walk grid opens under it " << (cells == m_heapCells && blocked < m_heapBlocked) << "\n";
            }
            m_task = level.GetTaskManager()->GetTask(0);
            Next();
            return;
        case 6:
        case 7: {
            // Each random item cleaned by a villager of its own.
            const auto& items = events->GetAutoFinder()->GetItems();
            CKXUnit& helper = *m_villagers[m_step - 5];
            if (items.empty() || items.size() < static_cast<size_t>(8 - m_step)) {
                Next();
                return;
            }
            if (m_stepFrame == 1) {
                m_target = items.front();
                m_texts.push_back(m_task != nullptr ? m_task->GetText() : "(no task)");
            }
            if (PatternIdOf(helper) == EPatternID::PATTERN_FIND_TRASH || helper.GetCarryItem() == ECarryItem::CARRY_TRASH) {
                return;
            }
            Drop(level, helper, Middle(*m_target));
            return;
        }
        case 8: {
            const auto* watcher = dynamic_cast<const KXTasks::CTaskObjectWatcher*>(m_task.get());
            if (watcher == nullptr || !watcher->IsComplete()) {
                if (m_stepFrame > 3000) {
                    report << "the task did not end: " << (m_task != nullptr ? m_task->GetText() : "(no task)") << "\n";
                    Finish();
                }
                return;
            }
            report << "task texts";
            for (const std::string& text : m_texts) {
                report << " '" << text << "'";
            }
            report << ", complete\n";
            Next();
            return;
        }
        case 9: {
            // Random trash allowed: items keep coming, and the villagers who cleaned it before go
            // for them on their own, as their last work.
            const auto count = static_cast<int32_t>(events->GetItemCount());
            if (m_stepFrame == 1) {
                level.SetEventFlag(ELevelEvent::ALLOW_RANDOM_TRASH, 1);
                level.GetTimers().StopTimer(EPatternID::PATTERN_FIND_TRASH);
                m_mostItems = count;
            }
            m_mostItems = std::max(m_mostItems, count);
            m_cleanedOne = m_cleanedOne || count < m_lastCount;
            m_lastCount = count;
            for (size_t index = 1; index < m_villagers.size(); ++index) {
                m_wentForOne = m_wentForOne || PatternIdOf(*m_villagers[index]) == EPatternID::PATTERN_FIND_TRASH;
            }
            if ((m_mostItems >= 2 && m_wentForOne && m_cleanedOne) || m_stepFrame > 6000) {
                report << "random trash allowed: items keep coming " << (m_mostItems >= 2)
                       << ", free villagers go for them " << m_wentForOne << " and clean them " << m_cleanedOne
                       << "\n";
                level.SetEventFlag(ELevelEvent::ALLOW_RANDOM_TRASH, 0);
                Next();
            }
            return;
        }
        case 10:
            if (m_stepFrame == 3) {
                OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
                OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            } else if (m_stepFrame == 6) {
                OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
                OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
                OstrelTest::WriteBytes(fs::current_path() / "saved.txt", OstrelTest::Bytes(TrashSummary(level)));
                Finish();
            }
            return;
        default:
            return;
        }
    }

    // A click picks the can up; a press, a drag 180 px to the right and a release put it down
    // there. True once it is down.
    bool CarryCan(CKXLevel& level, KXObjects::CKXDragableObj& can)
    {
        const int at = m_canFrame++;
        if (at == 0) {
            m_canFrom = can.GetPosition();
            const KXObjects::SObjectRect bounds = can.GetBounds();
            m_canGrab = {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
            level.SetCameraPosition(static_cast<float>(m_canGrab.x) - 400.0f, static_cast<float>(m_canGrab.y) - 330.0f);
        } else if (at == 3) {
            Move(level, m_canGrab.x, m_canGrab.y);
        } else if (at == 5) {
            Move(level, m_canGrab.x, m_canGrab.y, SDL_MOUSEBUTTONDOWN);
        } else if (at == 7) {
            Move(level, m_canGrab.x, m_canGrab.y, SDL_MOUSEBUTTONUP);
        } else if (at == 9) {
            Move(level, m_canGrab.x, m_canGrab.y, SDL_MOUSEBUTTONDOWN);
        } else if (at == 11) {
            Move(level, m_canGrab.x + 90, m_canGrab.y);
        } else if (at == 14) {
            Move(level, m_canGrab.x + kCanShift, m_canGrab.y);
        } else if (at == 17) {
            Move(level, m_canGrab.x + kCanShift, m_canGrab.y, SDL_MOUSEBUTTONUP);
        }
        return at >= 21;
    }

    static constexpr int32_t kCanShift = 180;

    // The progress bar's value, or -1 without one.
    static int32_t BarValue(const CKXTrashOnObjectBase& heap);

    double TimeOut() const override { return 280.0; }

    std::vector<Ostrel::ref_ptr<CKXUnit>> m_villagers;
    Ostrel::ref_ptr<KXTasks::CTaskBase> m_task;
    Ostrel::ref_ptr<KXObjects::IGameObject> m_target;
    std::vector<std::string> m_texts;
    Ostrel::Geometry::CPoint m_grab{0, 0};
    int m_step = 0;
    int m_stepFrame = 0;
    int m_dragFrame = 0;
    int32_t m_steps = 0;
    bool m_carried = false;
    int32_t m_mostItems = 0;
    int32_t m_lastCount = 0;
    bool m_wentForOne = false;
    bool m_cleanedOne = false;
    int m_heapCells = 0;
    int m_heapBlocked = 0;
    int m_canStep = 0;
    int m_canFrame = 0;
    Ostrel::Geometry::CPoint m_canGrab{0, 0};
    Ostrel::Geometry::CVector2 m_canFrom{0.0f, 0.0f};
};

// The continued game's trash, a few frames in.
class CContinuedTrashProbe final : public ScreenTest::CFrameProbe {
private:
    void Step(CKXLevel& level) override
    {
        if (m_frame == 0) {
            report << TrashSummary(level);
            Finish();
        }
    }
};

TEST(TrashRunTest, VillagersDroppedWithTheMouseClearTheHeapAndTheRandomTrashAndASaveKeepsIt)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml",
                            {"tasks.xml", "global.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kScript));
    // Random trash every few seconds once it is allowed, rather than every minute or two.
    std::string defines = OstrelTest::ReadText(ScreenTest::DemoFolder() / "data" / "xml" / "global.xml");
    const size_t interval = defines.find("<RANDOM_TRASH_INTERVAL v=\"60,120\"/>");
    ASSERT_NE(interval, std::string::npos);
    defines.replace(interval, std::string("<RANDOM_TRASH_INTERVAL v=\"60,120\"/>").size(), "<RANDOM_TRASH_INTERVAL v=\"2,4\"/>");
    OstrelTest::WriteBytes(folder / "data" / "xml" / "global.xml", OstrelTest::Bytes(defines));
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CTrashProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "heaps shown with balloons 1, random trash 2\n"
                          "the heap blocks its cells 1\n"
                          "after one visit: remains 0.666667, pieces gone 2 of 8, bar 333\n"
                          "carried the leaves to the dump 1\n"
                          "the can moved 1, the leaves followed it there 1\n"
                          "heap gone after 3 visits, active 0\n"
                          "the walk grid opens under it 1\n"
                          "task texts 'Trash left to clean: 2' 'Trash left to clean: 1', complete\n"
                          "random trash allowed: items keep coming 1, free villagers go for them 1 and clean them 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;

    ASSERT_TRUE(fs::exists(folder / "saved.txt")) << run.log;
    const std::string saved = OstrelTest::ReadText(folder / "saved.txt");
    const ScreenTest::SProbeRun continued =
        ScreenTest::RunFromMenuProbeIn<CContinuedTrashProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    EXPECT_EQ(continued.report, saved);
    EXPECT_EQ(continued.log.find("EXCEPTION"), std::string::npos) << continued.log;
    EXPECT_EQ(continued.log.find("ERROR"), std::string::npos) << continued.log;
}

int32_t CTrashProbe::BarValue(const CKXTrashOnObjectBase& heap)
{
    const KXObjects::CTerraBtnPanel* bar = heap.GetBarPanel().panel.get();
    const auto* progress = bar != nullptr ? dynamic_cast<const Ostrel::Controls::CProgressBar*>(
                                                bar->FindChildByID(CKXTrashOnObjectBase::kProgressBarId))
                                          : nullptr;
    return progress != nullptr ? progress->GetValue() : -1;
}

} // namespace
