// The area trigger: it watches its target from the map, made before or after it, fires once when
// the target's position hits its hit area (not when the rectangles merely overlap), is armed by a
// watching task, keeps its state and target through a save, and refuses names its tables lack.
#include <gtest/gtest.h>

#include "game/world/level/LevelEvents.h"
#include "game/world/objects/AreaTrigger.h"
#include "game/world/objects/DragableObj.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/objects/MapKindsFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::CKXAreaTrigger;
using KXObjects::CKXDragableObj;
using Ostrel::ref_ptr;

class AreaTriggerTest : public MapKinds::CMapKindsTest {
protected:
    void MoveCanTo(float x, float y) { Object<CKXDragableObj>(TRASH_CAN)->SetPosition(x, y); }
    CKXAreaTrigger* Watcher() const { return Object<CKXAreaTrigger>(AREA_TRASH_CAN_TRIGGER); }
    uint8_t Fired() const { return m_level->GetEventFlag(ELevelEvent::ON_TRASHCAN_IN_AREA); }
};

TEST_F(AreaTriggerTest, FiresOnceWhenTheTargetsPositionHitsItsAreaNotOnOverlap)
{
    // The trigger comes first in the layer: its target is found at its first update.
    MakeLevel();
    CKXAreaTrigger* trigger = Watcher();
    ASSERT_NE(trigger, nullptr);
    EXPECT_FALSE(trigger->IsVisible());
    EXPECT_EQ(trigger->GetEvent(), ELevelEvent::ON_TRASHCAN_IN_AREA);
    // Not armed yet: nothing happens even with the can inside.
    MoveCanTo(MapKinds::kAreaX, MapKinds::kAreaY);
    UpdateAll(0.1f);
    EXPECT_EQ(trigger->GetTarget().get(), m_level->FindObjectByID(TRASH_CAN));
    EXPECT_FALSE(trigger->IsTriggered());

    const ref_ptr<KXTasks::CTaskObjectWatcher> task(new KXTasks::CTaskObjectWatcher(nullptr));
    trigger->CheckTaskDone(task, 0.0f);
    EXPECT_TRUE(trigger->IsActive());
    EXPECT_FALSE(task->IsDone());
    // The can's rectangle overlaps the trigger's bounds, its position lies outside the hit area.
    MoveCanTo(MapKinds::kAreaX - 120.0f, MapKinds::kAreaY - 120.0f);
    UpdateAll(0.1f);
    EXPECT_FALSE(trigger->IsTriggered());
    EXPECT_EQ(Fired(), 0);
    // 49.9 truncates to 49, inside the 100-pixel square around the centre.
    MoveCanTo(MapKinds::kAreaX + 49.9f, MapKinds::kAreaY);
    UpdateAll(0.1f);
    EXPECT_TRUE(trigger->IsTriggered());
    EXPECT_EQ(Fired(), 1);
    trigger->CheckTaskDone(task, 0.0f);
    EXPECT_TRUE(task->IsDone());

    // Once only: out and in again raises nothing more.
    m_level->SetEventFlag(ELevelEvent::ON_TRASHCAN_IN_AREA, 0);
    MoveCanTo(100, 100);
    UpdateAll(0.1f);
    MoveCanTo(MapKinds::kAreaX, MapKinds::kAreaY);
    UpdateAll(0.1f);
    EXPECT_EQ(Fired(), 0);
}

TEST_F(AreaTriggerTest, WithoutAnEventItFiresForTheTaskAlone)
{
    MakeLevel(Trigger("TRASH_CAN", nullptr));
    const ref_ptr<KXTasks::CTaskObjectWatcher> task(new KXTasks::CTaskObjectWatcher(nullptr));
    Watcher()->CheckTaskDone(task, 0.0f);
    MoveCanTo(MapKinds::kAreaX, MapKinds::kAreaY);
    UpdateAll(0.1f);
    Watcher()->CheckTaskDone(task, 0.0f);
    EXPECT_TRUE(task->IsDone());
    EXPECT_EQ(Fired(), 0);
}

TEST_F(AreaTriggerTest, ATargetMissingAtTheFirstUpdateIsReportedOnceAndNeverFires)
{
    OstrelTest::CLogCapture log;
    MakeLevel(Trigger("MARKET"));
    Watcher()->SetActive(true);
    UpdateAll(0.1f);
    UpdateAll(0.1f);
    EXPECT_EQ(Watcher()->GetTarget(), nullptr);
    EXPECT_FALSE(Watcher()->IsTriggered());
    EXPECT_EQ(log.Count("Object MARKET not found"), 1);
}

TEST_F(AreaTriggerTest, ATriggeredTriggerKeepsItsStateAndTargetThroughASave)
{
    MakeLevel();
    Watcher()->SetActive(true);
    MoveCanTo(MapKinds::kAreaX, MapKinds::kAreaY);
    UpdateAll(0.1f);
    ASSERT_TRUE(Watcher()->IsTriggered());
    const std::vector<uint8_t> bytes = MapKinds::Save(*Watcher());

    const ref_ptr<CKXAreaTrigger> loaded(new CKXAreaTrigger());
    loaded->Init(m_level.get(), nullptr, 7777);
    EXPECT_EQ(MapKinds::Load(*loaded, bytes), "(none)");
    EXPECT_TRUE(loaded->IsTriggered());
    EXPECT_EQ(loaded->GetTarget().get(), m_level->FindObjectByID(TRASH_CAN));
    // A loaded trigger that has fired reports its task done at once.
    const ref_ptr<KXTasks::CTaskObjectWatcher> task(new KXTasks::CTaskObjectWatcher(nullptr));
    loaded->CheckTaskDone(task, 0.0f);
    EXPECT_TRUE(task->IsDone());
    loaded->Shutdown();
}

TEST(AreaTriggerNamesTest, NamesTheTablesLackStopTheLevelLoad)
{
    WorldTest::RegisterWorldTypes();
    struct SCase {
        const char* property;
        const char* text;
    };
    for (const SCase& item : {SCase{"target_id", "TRASH_BIN"}, SCase{"trigger", "ON_NOTHING"}}) {
        SCOPED_TRACE(item.property);
        CKXLevel level(nullptr, nullptr);
        ControlsTest::CTestLayout layout;
        ControlsTest::CTestObject object = layout.Object("trigger", {0, 0, 10, 10});
        object.String("class", "KXObjects::CKXAreaTrigger").String(item.property, item.text);
        EXPECT_EQ(OstrelTest::Thrown([&] { level.CreateObjectFromPlace(object, 0); }),
                  std::string("EnumName: ") + item.text + ". Not Found!!!");
    }
}

} // namespace
