// The trash on the map: heaps lose their pieces visit by visit and vanish when clean, steps and
// patterns follow the heap's id, random trash fills free places only, the trash manager drops
// trash near its sender, and every record refuses another chunk or a cut.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/foundation/Random.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/trash/EventTrash.h"
#include "game/world/trash/TrashCan.h"
#include "game/world/trash/TrashManager.h"
#include "game/world/trash/TrashOnObject.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/trash/TrashFixture.h"

namespace {

using KXObjects::CKXEventTrashManager;
using KXObjects::CKXTrashEventObj;
using KXObjects::CKXTrashOnObjectBase;
using KXObjects::CTrashOnObjectCom;
using MapKinds::Load;
using MapKinds::Save;
using Ostrel::ref_ptr;

// The level is built after the base set-up and inside Thrown, which turns an exception into its
// text. A level that fails to load therefore stops the test before its body, with the reason in
// the failure message, and the helpers below can count on a complete m_level.
class TrashObjectsTest : public TrashTest::CTrashTest {
protected:
    void SetUp() override
    {
        TrashTest::CTrashTest::SetUp();
        ASSERT_EQ(OstrelTest::Thrown([&] { MakeTrashLevel(); }), "(none)");
    }
    CKXTrashOnObjectBase* Heap(int32_t id) const { return Object<CKXTrashOnObjectBase>(id); }
    CKXEventTrashManager* Events() const { return Object<CKXEventTrashManager>(EVENT_TRASH_MANAGER); }
    // One visit: one step's share off, as the cleaning command takes it.
    static void Visit(CKXTrashOnObjectBase& heap)
    {
        // With 4 steps the remains go 1, 0.75, 0.5, 0.25, 0. The clamp at zero matters for step
        // counts such as 7, whose share has no exact float and could leave a sum slightly below
        // zero. GetSteps must not be zero here.
        heap.SetRemains(std::max(heap.GetRemains() - 1.0f / static_cast<float>(heap.GetSteps()), 0.0f));
    }
    // The heap's update, reporting whether it asked for a walk-grid rebuild.
    bool UpdateAsksRebuild(CKXTrashOnObjectBase& heap)
    {
        // The rebuild clears the dirty flag first, so what is read after Update comes from that
        // update and not from an earlier one.
        m_level->RebuildWalkGrid();
        heap.Update(0.1f, 0.0f);
        return m_level->IsWalkGridDirty();
    }
};

TEST_F(TrashObjectsTest, HeapsLosePiecesVisitByVisitAndVanishWhenClean)
{
    CKXTrashOnObjectBase* well = Heap(WELL_TRASH);
    CKXTrashOnObjectBase* fountain = Heap(FOUNTAIN_TRASH);
    ASSERT_NE(well, nullptr);
    ASSERT_NE(fountain, nullptr);
    // The piece counts drive the numbers below. Both heaps take 4 visits, so a visit is worth 2 of
    // the well's 8 pieces but just half of one of the fountain's 2.
    ASSERT_EQ(well->GetPieceCount(), 8u);
    ASSERT_EQ(fountain->GetPieceCount(), 2u);
    EXPECT_EQ(well->GetSteps(), 4);
    // The first update of a fresh heap asks one rebuild (its last fraction starts at 1).
    EXPECT_TRUE(UpdateAsksRebuild(*well));
    EXPECT_TRUE(UpdateAsksRebuild(*fountain));

    Visit(*well);
    // At 0.75 remaining, 8 * 0.25 = 2 pieces are gone, and lost pieces change where units can
    // walk.
    EXPECT_TRUE(UpdateAsksRebuild(*well));
    EXPECT_EQ(well->GetPiecesGone(), 2);
    Visit(*fountain);
    // The fountain has lost 2 * 0.25 = 0.5 pieces, which rounds down to none, so the grid stays
    // valid. The second visit makes it 2 * 0.5 = 1, and the rebuild is asked for then.
    EXPECT_FALSE(UpdateAsksRebuild(*fountain));
    EXPECT_EQ(fountain->GetPiecesGone(), 0);
    Visit(*fountain);
    EXPECT_TRUE(UpdateAsksRebuild(*fountain));
    EXPECT_EQ(fountain->GetPiecesGone(), 1);

    const ref_ptr<KXTasks::CTaskObjectWatcher> task(new KXTasks::CTaskObjectWatcher(m_level.get(), WELL_TRASH));
    // The well stands at 0.75, so three more visits bring it to exactly 0. The task is checked
    // before each visit to show that it stays open while a quarter of the heap is still there.
    for (int visit = 0; visit < 3; ++visit) {
        EXPECT_TRUE(well->IsActive());
        well->CheckTaskDone(task, 0.0f);
        EXPECT_FALSE(task->IsDone());
        Visit(*well);
        well->Update(0.1f, 0.0f);
    }
    // At zero the heap gives up drawing, activity and hovering together, and the watcher accepts
    // the task from this state on.
    EXPECT_FALSE(well->IsVisible());
    EXPECT_FALSE(well->IsActive());
    EXPECT_FALSE(well->IsHoverAble());
    well->CheckTaskDone(task, 0.0f);
    EXPECT_TRUE(task->IsDone());
}

TEST_F(TrashObjectsTest, StepsAndPatternsFollowTheHeapsId)
{
    // StepsFor reads the define when it is called, so the 7 set here must show up in the church
    // row below.
    CDef::Get(KXDef::TRASH_CLEAN_ITERS_CHURCH).intValue = 7;
    struct SCase {
        int32_t id;
        int32_t steps;
        int32_t pattern;
    };
    // The palace's define is 0 here: a heap needs at least one visit.
    for (const SCase& row : {SCase{CHURCH_TRASH, 7, 86}, SCase{WELL_TRASH, 4, 89}, SCase{FOUNTAIN_TRASH, 4, 91},
                             SCase{PALACE_TRASH, 1, 87}, SCase{CAVE_TRASH, 1, 0}, SCase{PALACE_REPAIR, 1, 88},
                             SCase{MARKET_TRASH, 500, 0}}) {
        // Steps and pattern are looked up separately: the palace's trash and its repair share a
        // step count of 1 but have patterns 87 and 88, while the cave and the market get pattern
        // 0.
        EXPECT_EQ(CTrashOnObjectCom::StepsFor(row.id), row.steps) << row.id;
        EXPECT_EQ(CTrashOnObjectCom::PatternFor(row.id), row.pattern) << row.id;
    }
    // A palace heap made without a level has the same minimum of one. Visit divides by this
    // number, so a zero would break the cleaning arithmetic.
    EXPECT_EQ(KXObjects::CKXPalaceTrash().GetSteps(), 1);
}

TEST_F(TrashObjectsTest, AHeapsRecordKeepsItsProgressAndRefusesAnotherChunk)
{
    CKXTrashOnObjectBase* well = Heap(WELL_TRASH);
    // Two of four visits leave 0.5, and the update then brings the last cleaned fraction to the
    // same value before the record is written.
    Visit(*well);
    Visit(*well);
    well->Update(0.1f, 0.0f);
    const std::vector<uint8_t> bytes = MapKinds::Save(*well);
    CKXTrashOnObjectBase* fountain = Heap(FOUNTAIN_TRASH);
    // The record goes into a different heap on purpose: the fountain still stood at 1, so the two
    // halves read below can have come from nowhere but the well's bytes.
    EXPECT_EQ(MapKinds::Load(*fountain, bytes), "(none)");
    EXPECT_FLOAT_EQ(fountain->GetRemains(), 0.5f);
    EXPECT_FLOAT_EQ(fountain->GetLastCleaned(), 0.5f);
    // The heap's chunk is the last 16 bytes: a header and one float.
    std::vector<uint8_t> wrong = bytes;
    // A 12-byte header and a 4-byte float put the chunk's id at 16 bytes from the end. Flipping
    // its lowest bit gives another id and leaves the length and the float intact.
    wrong[wrong.size() - 16] ^= 0x01;
    EXPECT_EQ(MapKinds::Load(*fountain, wrong), "");
    // Each shorter prefix is tried, from no bytes at all to one byte short, and must end in an
    // exception rather than a half-read heap.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_NE(MapKinds::Load(*fountain, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))), "(none)")
            << cut;
    }
}

TEST_F(TrashObjectsTest, RandomTrashFillsFreePlacesOnlyAndTheTaskCountsItDown)
{
    CKXEventTrashManager* events = Events();
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->GetCandidates().size(), 3u);
    // Three candidate places take three spawns. The fourth call finds them occupied and returns
    // false instead of stacking a second item on one of them.
    for (int spawn = 0; spawn < 3; ++spawn) {
        EXPECT_TRUE(events->SpawnRandomTrash());
    }
    EXPECT_FALSE(events->SpawnRandomTrash());
    std::set<std::string> names;
    for (const auto& item : events->GetAutoFinder()->GetItems()) {
        // The set drops duplicates, so finding three names at the end proves that the spawns used
        // three different places, in whatever order they were drawn.
        names.insert(item->GetName().c_str());
        auto* trash = dynamic_cast<CKXTrashEventObj*>(item.get());
        ASSERT_NE(trash, nullptr);
        EXPECT_LT(trash->GetCandidateIndex(), 3);
        EXPECT_FALSE(trash->IsRemovedOnPickUp());
        // The reach is tested along x from the position cut to whole pixels: 44 to the right still
        // hits, 45 misses.
        EXPECT_TRUE(trash->HitTest(static_cast<int32_t>(trash->GetPosition().x) + 44, static_cast<int32_t>(trash->GetPosition().y)));
        EXPECT_FALSE(trash->HitTest(static_cast<int32_t>(trash->GetPosition().x) + 45, static_cast<int32_t>(trash->GetPosition().y)));
    }
    EXPECT_EQ(names, (std::set<std::string>{"RT_1", "RT_2", "RT_3"}));

    // A layer's items count from 256 and take no place check.
    events->SpawnLayerTrash("Extra");
    // The layer adds two items to the three random ones. They get the indexes 256 and 257, clear
    // of the candidate indexes 0 to 2, and the newest sits at the end of the list.
    ASSERT_EQ(events->GetItemCount(), 5u);
    const auto* extra = dynamic_cast<CKXTrashEventObj*>(events->GetAutoFinder()->GetItems().back().get());
    EXPECT_EQ(extra->GetCandidateIndex(), 257);
    // An unknown layer and a layer holding a point instead of a sprite both throw. Neither leaves
    // an item behind, as the count of 5 published below shows.
    EXPECT_EQ(OstrelTest::Thrown([&] { events->SpawnLayerTrash("Nowhere"); }),
              "Can't find layer 'Nowhere' in place file 'levelmap.place'");
    EXPECT_EQ(OstrelTest::Thrown([&] { events->SpawnLayerTrash("Points"); }),
              "Incompatible region type in 'POINT', SpriteObject requested");

    const ref_ptr<KXTasks::CTaskObjectWatcher> task(new KXTasks::CTaskObjectWatcher(m_level.get(), EVENT_TRASH_MANAGER));
    // The manager's update copies its item count into the G_NUM_TRASHES define, so the define is
    // current only after an update.
    events->Update(0.1f, 0.0f);
    EXPECT_EQ(CDef::Get(KXDef::G_NUM_TRASHES).intValue, 5);
    // The loop walks a copy of the list. Its references keep the items alive and its iterators
    // valid, whatever OnTaken does to the manager's own list.
    for (const auto& item : std::vector<ref_ptr<KXObjects::IGameObject>>(events->GetAutoFinder()->GetItems())) {
        events->CheckTaskDone(task, 0.0f);
        EXPECT_FALSE(task->IsDone());
        // Taken or refused, a cleaned item goes.
        static_cast<CKXTrashEventObj&>(*item).OnTaken(nullptr);
        EXPECT_TRUE(item->IsPendingRemoval());
    }
    // OnTaken just marks an item for removal. The level's update and then the manager's run before
    // the count is read, and with an empty list the task is done.
    m_level->Update(0.1f, 0.0f);
    events->Update(0.1f, 0.0f);
    EXPECT_EQ(events->GetItemCount(), 0u);
    events->CheckTaskDone(task, 0.0f);
    EXPECT_TRUE(task->IsDone());
}

TEST_F(TrashObjectsTest, TheIntervalIsWholeSecondsAndRunsOnlyWhileAllowed)
{
    std::set<float> seen;
    // The 60 possible values get about 33 draws apiece, so missing one is practically ruled out.
    // Ends of 60 and 119 with 60 distinct values mean whole seconds, with the upper bound of 120
    // left out.
    for (int draw = 0; draw < 2000; ++draw) {
        seen.insert(CKXEventTrashManager::DrawInterval());
    }
    EXPECT_EQ(*seen.begin(), 60.0f);
    EXPECT_EQ(*seen.rbegin(), 119.0f);
    EXPECT_EQ(seen.size(), 60u);
    struct SCase {
        int32_t minimum;
        int32_t maximum;
        float interval;
    };
    // A range the wrong way round takes its minimum rather than wrapping.
    for (const SCase& row : {SCase{90, 90, 90.0f}, SCase{120, 60, 120.0f}}) {
        // Equal ends leave nothing to draw from, so 90 to 90 gives 90. The last row leaves 120 and
        // 60 in the define, and the timer check at the end of the test depends on that.
        CDef::Get(KXDef::RANDOM_TRASH_INTERVAL).pointX = row.minimum;
        CDef::Get(KXDef::RANDOM_TRASH_INTERVAL).pointY = row.maximum;
        EXPECT_EQ(CKXEventTrashManager::DrawInterval(), row.interval);
    }

    CKXEventTrashManager* events = Events();
    events->SetTimer(5.0f);
    // Without the level's flag the 3 seconds do not count. Once it is set they do: 5 - 3 = 2, and
    // the next 2 seconds use up the rest and spawn one item.
    events->Update(3.0f, 0.0f);
    EXPECT_EQ(events->GetTimer(), 5.0f);
    m_level->SetEventFlag(ELevelEvent::ALLOW_RANDOM_TRASH, 1);
    events->Update(3.0f, 0.0f);
    EXPECT_EQ(events->GetTimer(), 2.0f);
    events->Update(2.0f, 0.0f);
    EXPECT_EQ(events->GetItemCount(), 1u);
    // A zero-length update counts nothing off, so the timer shows the whole new interval: 120, the
    // minimum of the reversed range set above.
    events->Update(0.0f, 0.0f);
    EXPECT_EQ(events->GetTimer(), 120.0f);
}

TEST(TrashTaskTextTest, TheCountTakesTheFirstIntegerConversionOnly)
{
    struct SCase {
        const char* text;
        const char* expected;
    };
    // Other conversions stay as plain text: with 3, "%s %d %d" skips the %s, fills the first %d
    // and keeps the second. A percent sign ending the text is kept too.
    for (const SCase& row : {SCase{"Trash left: %i", "Trash left: 3"}, SCase{"%s %d %d", "%s 3 %d"},
                             SCase{"no number", "no number"}, SCase{"100%", "100%"}}) {
        EXPECT_EQ(CKXEventTrashManager::FormatRemain(row.text, 3), row.expected) << row.text;
    }
}

TEST_F(TrashObjectsTest, TheManagersRecordsRefuseAnotherChunkOrACut)
{
    CKXEventTrashManager* events = Events();
    events->SetTimer(42.5f);
    const std::vector<uint8_t> bytes = MapKinds::Save(*events);
    // The timer is changed between saving and loading, so 42.5 afterwards must come from the
    // record.
    events->SetTimer(1.0f);
    EXPECT_EQ(MapKinds::Load(*events, bytes), "(none)");
    EXPECT_EQ(events->GetTimer(), 42.5f);
    std::vector<uint8_t> wrong = bytes;
    wrong[wrong.size() - 16] ^= 0x01;
    EXPECT_EQ(MapKinds::Load(*events, wrong), "");

    auto* trashManager = Object<KXObjects::CKXTrashManager>(LEVEL_TRASH_MANAGER);
    ASSERT_NE(trashManager, nullptr);
    const std::vector<uint8_t> empty = MapKinds::Save(*trashManager);
    EXPECT_EQ(MapKinds::Load(*trashManager, empty), "(none)");
    wrong = empty;
    // This record ends in a bare 12-byte header without a body, so the id lies 12 bytes from the
    // end. Flipping the lowest bit turns the even 21434 into 21435; for the can below, the odd 291
    // becomes 290.
    wrong[wrong.size() - 12] ^= 0x01;
    EXPECT_EQ(MapKinds::Load(*trashManager, wrong), "Wrong Chunk ID. Expected '21434', Receive: '21435'");

    auto* can = Object<KXObjects::CKXTrashCan>(TRASH_CAN);
    ASSERT_NE(can, nullptr);
    const std::vector<uint8_t> canBytes = MapKinds::Save(*can);
    EXPECT_EQ(MapKinds::Load(*can, canBytes), "(none)");
    wrong = canBytes;
    wrong[wrong.size() - 12] ^= 0x01;
    EXPECT_EQ(MapKinds::Load(*can, wrong), "Wrong Chunk ID. Expected '291', Receive: '290'");
    for (const std::vector<uint8_t>* record : {&bytes, &empty, &canBytes}) {
        for (size_t cut = 0; cut < record->size(); ++cut) {
            // The record's address picks the object it belongs to. The casts to the common base
            // give the branches of the conditional one type, which it needs to compile.
            KXObjects::IGameObject& object = record == &bytes ? static_cast<KXObjects::IGameObject&>(*events)
                                             : record == &empty ? static_cast<KXObjects::IGameObject&>(*trashManager)
                                                                : static_cast<KXObjects::IGameObject&>(*can);
            EXPECT_NE(MapKinds::Load(object, std::vector<uint8_t>(record->begin(), record->begin() + static_cast<std::ptrdiff_t>(cut))),
                      "(none)")
                << cut;
        }
    }
}

TEST_F(TrashObjectsTest, TelegramEightyEightDropsTrashNearItsSender)
{
    auto* trashManager = Object<KXObjects::CKXTrashManager>(LEVEL_TRASH_MANAGER);
    ref_ptr<KXObjects::IGameObject> sender(new KXObjects::IGameObject(m_level.get()));
    // These bounds have their centre at (400, 400), the point the distances below are measured
    // from.
    sender->SetBounds({390, 390, 410, 410});
    for (int drop = 0; drop < 20; ++drop) {
        trashManager->DropNear(*sender);
    }
    std::vector<ref_ptr<KXObjects::IGameObject>> objects;
    // The level's other objects come back as well, so the cast picks out the dropped trash. No
    // update runs in between: DropNear puts its object into the level at once.
    m_level->CollectObjects(objects);
    int dropped = 0;
    for (const auto& object : objects) {
        if (auto* trash = dynamic_cast<KXObjects::CKXTrashObj*>(object.get())) {
            ++dropped;
            EXPECT_LE(std::abs(trash->GetPosition().x - 400.0f), 40.0f);
            EXPECT_LE(std::abs(trash->GetPosition().y - 400.0f), 40.0f);
            EXPECT_EQ(trash->GetLifeTime(), 0.0f);
            // Dropped trash has a smaller reach than the event trash: 29 pixels to the right hits,
            // 30 misses.
            EXPECT_TRUE(trash->HitTest(static_cast<int32_t>(trash->GetPosition().x) + 29, static_cast<int32_t>(trash->GetPosition().y)));
            EXPECT_FALSE(trash->HitTest(static_cast<int32_t>(trash->GetPosition().x) + 30, static_cast<int32_t>(trash->GetPosition().y)));
        }
    }
    EXPECT_EQ(dropped, 20);
}

} // namespace
