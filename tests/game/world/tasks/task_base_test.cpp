// The task base and the composite task: states and timers, the list operations, and the task
// reference record that lets several holders share one task in a save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/RefCounted.h"
#include "game/world/level/FoodItems.h"
#include "game/world/tasks/TaskBase.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/tasks/NamedTask.h"
#include "tests/game/world/tasks/TaskArchive.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using KXTasks::CTaskBase;
using KXTasks::CTaskList;
using Ostrel::ref_ptr;
using TaskTest::CNamedTask;
using TaskTest::Load;
using TaskTest::PutInt;
using TaskTest::Save;

// Records what the list asks of it.
class CProbeTask final : public CTaskBase {
public:
    // The journal is held by reference, and a list still makes its probes write to it while the
    // list is destroyed. A test therefore has to declare the journal before its tasks and lists.
    explicit CProbeTask(std::vector<std::string>& journal, std::string name)
        : CTaskBase(nullptr), m_journal(journal), m_name(std::move(name))
    {
    }
    bool IsComplete() const override { return complete; }
    void OnFinished() override { m_journal.push_back(m_name + ":finished"); }
    void ReleaseTarget() override { m_journal.push_back(m_name + ":released"); }
    void OnEvent(KXObjects::CTelegram*) override { m_journal.push_back(m_name + ":event"); }
    void AddFoodNeeds(std::vector<KXTasks::STaskNeed>&) override { m_journal.push_back(m_name + ":needs"); }
    // Sameness by identity lets two probes sit in one list. Under the base's rule, which goes by
    // class, AddUnique would take the second probe for a duplicate of the first.
    bool IsSameAs(const CTaskBase& other) const override { return &other == this; }

    bool complete = false;

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
};

TEST(TaskBaseTest, StatesTimersAndTheirSideEffects)
{
    std::vector<std::string> journal;
    const ref_ptr<CProbeTask> task(new CProbeTask(journal, "t"));
    EXPECT_EQ(task->GetState(), CTaskBase::STATE_NEW);
    EXPECT_EQ(task->GetHandOver(), 0);
    // A new task counts no time.
    task->Update(1.0f);
    EXPECT_EQ(task->GetActiveTime(), 0.0f);
    task->SetState(CTaskBase::STATE_ACTIVE);
    task->Update(1.5f);
    EXPECT_FLOAT_EQ(task->GetActiveTime(), 1.5f);
    // A value other than 0 is planted first, so the next check proves that entering
    // STATE_FINISHING resets the finish time.
    task->SetFinishTime(9.0f);
    task->SetState(CTaskBase::STATE_FINISHING);
    EXPECT_EQ(task->GetFinishTime(), 0.0f);
    task->Update(0.5f);
    EXPECT_FLOAT_EQ(task->GetFinishTime(), 0.5f);
    // The two clocks do not overlap: the half second spent finishing went to the finish time, and
    // the active time stays at 1.5.
    EXPECT_FLOAT_EQ(task->GetActiveTime(), 1.5f);
    // The same state again changes nothing.
    task->SetState(CTaskBase::STATE_FINISHING);
    EXPECT_FLOAT_EQ(task->GetFinishTime(), 0.5f);
    task->SetState(CTaskBase::STATE_REMOVED);
    // OnFinished comes with the step to STATE_REMOVED, not with STATE_FINISHING. The single entry
    // also shows that changing state does not call ReleaseTarget.
    EXPECT_EQ(journal, std::vector<std::string>{"t:finished"});
    task->SetState(CTaskBase::STATE_REMOVED);
    // Setting the removed state again must not run OnFinished twice, since finishing can pay a
    // reward or take food from the stores.
    EXPECT_EQ(journal.size(), 1u);
    task->Update(1.0f);
    EXPECT_FLOAT_EQ(task->GetFinishTime(), 0.5f);
}

TEST(TaskBaseTest, TheListIsCompleteWhenEveryChildIs)
{
    std::vector<std::string> journal;
    ref_ptr<CTaskList> list(new CTaskList(nullptr));
    // A list without children counts as complete, so code that fills a list should not ask before
    // the children are in.
    EXPECT_TRUE(list->IsComplete());
    EXPECT_EQ(list->GetKind(), 1);
    const ref_ptr<CProbeTask> a(new CProbeTask(journal, "a"));
    const ref_ptr<CProbeTask> b(new CProbeTask(journal, "b"));
    // AddUnique returns the task the list now holds for that goal. For a new goal that is the task
    // passed in.
    EXPECT_EQ(list->AddUnique(a), a);
    EXPECT_EQ(list->AddUnique(b), b);
    EXPECT_FALSE(list->IsComplete());
    a->complete = true;
    EXPECT_FALSE(list->IsComplete());
    b->complete = true;
    EXPECT_TRUE(list->IsComplete());

    // The null telegram is passed on as it is. The probes accept it because their OnEvent never
    // looks at the argument.
    list->OnEvent(nullptr);
    list->OnFinished();
    std::vector<KXTasks::STaskNeed> needs;
    // A new list keeps its children's needs to itself.
    list->AddFoodNeeds(needs);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:event", "b:event", "a:finished", "b:finished"}));
    journal.clear();
    // TaskCollectFood is a list that does pass the needs call on to its children. Task a is now
    // held by two lists at once.
    ref_ptr<CTaskList> active(new KXTasks::TaskCollectFood(nullptr));
    active->AddUnique(a);
    active->AddFoodNeeds(needs);
    EXPECT_EQ(journal, std::vector<std::string>{"a:needs"});
    // Destroying a list releases the targets of its children, so this line writes to the journal
    // as well. Clearing afterwards keeps that entry out of the checks on the first list below.
    active = nullptr;
    journal.clear();

    EXPECT_EQ(list->GetTaskAs<CProbeTask>(1), b);
    // The index is valid but the child is of another class, so the typed getter gives null instead
    // of a wrongly cast pointer.
    EXPECT_EQ(list->GetTaskAs<CNamedTask>(1), nullptr);
    EXPECT_EQ(list->GetTask(2), nullptr);
    list->RemoveAt(0);
    // RemoveAt releases the removed child's target but does not finish it. The children behind it
    // move up, so b is now at index 0.
    EXPECT_EQ(journal, std::vector<std::string>{"a:released"});
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetTask(0), b);
    list = nullptr;
    // Dropping the last reference to the list releases the child still in it. Task b itself lives
    // on through the test's own reference.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:released", "b:released"}));
}

TEST(TaskBaseTest, SamenessFollowsTheClassAndTheChildrenInOrder)
{
    const ref_ptr<CTaskBase> plain(new CTaskBase(nullptr));
    // The temporary reference lives until the end of the full expression, so the object it owns is
    // still there while IsSameAs runs.
    EXPECT_TRUE(plain->IsSameAs(*ref_ptr<CTaskBase>(new CTaskBase(nullptr))));
    EXPECT_FALSE(plain->IsSameAs(*ref_ptr<CTaskBase>(new CTaskList(nullptr))));

    // Named tasks are used because unnamed ones of one class would be the same goal, and AddUnique
    // would keep just the first of them.
    const auto list = [](std::vector<const char*> names) {
        ref_ptr<CTaskList> result(new CTaskList(nullptr));
        for (const char* name : names) {
            result->AddUnique(ref_ptr<CTaskBase>(new CNamedTask(name)));
        }
        return result;
    };
    EXPECT_TRUE(list({"a", "b"})->IsSameAs(*list({"a", "b"})));
    EXPECT_FALSE(list({"a", "b"})->IsSameAs(*list({"b", "a"})));
    // A list that matches only the beginning of a longer one is not the same goal; the number of
    // children counts too.
    EXPECT_FALSE(list({"a"})->IsSameAs(*list({"a", "b"})));

    // One child per goal; the open one comes back.
    const ref_ptr<CTaskList> open = list({"a"});
    const ref_ptr<CTaskBase> again(new CNamedTask("a"));
    // The new task is dropped in favour of the one already listed, so callers have to go on with
    // the returned reference and not with the one they passed.
    EXPECT_EQ(open->AddUnique(again), open->GetTask(0));
    EXPECT_EQ(open->GetCount(), 1);
    EXPECT_EQ(open->AddUnique(nullptr), nullptr);
    EXPECT_EQ(open->FindTaskByName("a"), open->GetTask(0));
    // A null name is treated as an empty one: it finds nothing while the only child is called "a",
    // and finds the unnamed child added next.
    EXPECT_EQ(open->FindTaskByName(nullptr), nullptr);
    open->AddUnique(ref_ptr<CTaskBase>(new CNamedTask()));
    EXPECT_EQ(open->FindTaskByName(nullptr), open->GetTask(1));
}

TEST(TaskBaseTest, TheFirstSPlaceTakesTheNameAndEveryOtherPercentStays)
{
    EXPECT_EQ(KXTasks::FormatTaskText("Build the %s!", "mill"), "Build the mill!");
    // The text is not run through a printf-style formatter. The second %s, the %d, the doubled
    // percent and the %n come out unchanged, so a translated text cannot ask for arguments that
    // were not passed.
    EXPECT_EQ(KXTasks::FormatTaskText("%s and %s, %d%% %n", "mill"), "mill and %s, %d%% %n");
    EXPECT_EQ(KXTasks::FormatTaskText("No place", "mill"), "No place");
}

// The table of serialized tasks is static and shared by all tests in the process, so it is emptied
// before and after each test. The types are registered because a reference is read back by its
// class name.
class TaskReferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        CTaskBase::ClearSerializedTasks();
    }
    void TearDown() override { CTaskBase::ClearSerializedTasks(); }

    // Starts from an empty reference, so a null result means that the record yielded no task.
    ref_ptr<CTaskBase> Read(Ostrel::CArchive& archive)
    {
        ref_ptr<CTaskBase> task;
        CTaskBase::SerializeTaskRef(archive, task, nullptr);
        return task;
    }
};

TEST_F(TaskReferenceTest, TwoListsShareOneTaskWrittenInFullOnce)
{
    const ref_ptr<CTaskBase> buy(new KXTasks::CKXBuyTask(nullptr, 7));
    ref_ptr<CTaskBase> first(new CTaskList(nullptr));
    ref_ptr<CTaskBase> second(new CTaskList(nullptr));
    // SerializeTaskRef takes a reference to the base type, so the lists are held as
    // ref_ptr<CTaskBase> and cast down just to add the child.
    static_cast<CTaskList&>(*first).AddUnique(buy);
    static_cast<CTaskList&>(*second).AddUnique(buy);
    const std::vector<uint8_t> bytes = Save([&](Ostrel::CArchive& archive) {
        CTaskBase::SerializeTaskRef(archive, first, nullptr);
        CTaskBase::SerializeTaskRef(archive, second, nullptr);
    });

    // The second list's child: its list chunk, then a reference of the byte, the id and the name.
    const std::string name = "KXTasks::CKXBuyTask";
    // The expected end of the stream. A chunk header is id, version and size, four bytes each. The
    // name has 19 characters, so the inner chunk holds 1 + 4 + 1 + 19 = 25 bytes and the list
    // chunk 4 + 12 + 25 = 41, the first 4 being its child count of 1.
    std::vector<uint8_t> tail;
    PutInt(tail, 0xFEC8);
    PutInt(tail, 0);
    PutInt(tail, 4 + 12 + 1 + 4 + 1 + static_cast<int32_t>(name.size()));
    PutInt(tail, 1);
    PutInt(tail, 0x33B3);
    PutInt(tail, 0);
    PutInt(tail, 1 + 4 + 1 + static_cast<int32_t>(name.size()));
    tail.push_back(1);
    PutInt(tail, buy->GetSerialId());
    tail.push_back(static_cast<uint8_t>(name.size()));
    tail.insert(tail.end(), name.begin(), name.end());
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);
    // Written in full once: the buy record's chunk appears a single time.
    size_t buyRecords = 0;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        // The bytes C1 FE 00 00 are the id 0xFEC1 in little-endian order. Chunks are not aligned,
        // so the search tries each offset.
        buyRecords += bytes[i] == 0xC1 && bytes[i + 1] == 0xFE && bytes[i + 2] == 0 && bytes[i + 3] == 0 ? 1 : 0;
    }
    EXPECT_EQ(buyRecords, 1u);

    CTaskBase::ClearSerializedTasks();
    ref_ptr<CTaskBase> loadedFirst;
    ref_ptr<CTaskBase> loadedSecond;
    EXPECT_EQ(Load(bytes, [&](Ostrel::CArchive& archive) {
                  loadedFirst = Read(archive);
                  loadedSecond = Read(archive);
              }),
              0);
    const auto* a = dynamic_cast<CTaskList*>(loadedFirst.get());
    const auto* b = dynamic_cast<CTaskList*>(loadedSecond.get());
    ASSERT_TRUE(a != nullptr && b != nullptr);
    ASSERT_EQ(a->GetCount(), 1);
    // The pointers themselves are compared: two equal copies would pass a check of the values but
    // would no longer share progress.
    EXPECT_EQ(a->GetTask(0), b->GetTask(0));
    const auto loadedBuy = a->GetTaskAs<KXTasks::CKXBuyTask>(0);
    ASSERT_NE(loadedBuy, nullptr);
    EXPECT_EQ(loadedBuy->GetItem(), 7);
    EXPECT_EQ(loadedBuy->GetSerialId(), buy->GetSerialId());
}

// A reference chunk with an id and a class name the serializer never wrote, and four bytes of
// data after them.
std::vector<uint8_t> HandReference(int32_t id, const std::string& name)
{
    std::vector<uint8_t> bytes;
    PutInt(bytes, 0x33B3);
    PutInt(bytes, 0);
    // The chunk size counts the four trailing data bytes as well. A reader that gives up on the
    // reference must skip to the end of the chunk, not just past the name.
    PutInt(bytes, 1 + 4 + 1 + static_cast<int32_t>(name.size()) + 4);
    bytes.push_back(1);
    PutInt(bytes, id);
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    PutInt(bytes, 0x12345678);
    return bytes;
}

TEST_F(TaskReferenceTest, ReferencesThatNameNoFittingTaskReadAsNoneAndTheNextRecordStillLoads)
{
    OstrelTest::CLogCapture log;
    ref_ptr<CTaskBase> buy(new KXTasks::CKXBuyTask(nullptr, 3));
    std::vector<uint8_t> bytes = Save([&](Ostrel::CArchive& archive) { CTaskBase::SerializeTaskRef(archive, buy, nullptr); });
    const struct {
        // The first case reuses the id of the task loaded just before, and the others use ids far
        // above it that are not in the stream.
        int32_t id;
        const char* name;
    } cases[] = {
        // A loaded id under another class.
        {buy->GetSerialId(), "KXTasks::CKXBuildTask"},
        {buy->GetSerialId() + 1000, "KXTasks::CNoSuchTask"},
        // A registered class that is no task.
        {buy->GetSerialId() + 1001, "KXObjects::IGameObject"},
        {buy->GetSerialId() + 1002, ""},
    };
    for (const auto& item : cases) {
        const std::vector<uint8_t> reference = HandReference(item.id, item.name);
        bytes.insert(bytes.end(), reference.begin(), reference.end());
    }
    bytes.insert(bytes.end(), {1, 2, 3, 4});

    CTaskBase::ClearSerializedTasks();
    Load(bytes, [&](Ostrel::CArchive& archive) {
        EXPECT_NE(Read(archive), nullptr);
        for (const auto& item : cases) {
            EXPECT_EQ(Read(archive), nullptr) << item.name;
        }
        // The marker bytes 1, 2, 3, 4 read as 0x04030201 only if each rejected reference was
        // skipped to its exact end.
        EXPECT_EQ(archive.ReadInt32(), 0x04030201);
    });
    EXPECT_EQ(log.Count("is a 'KXTasks::CKXBuyTask', the reference names a 'KXTasks::CKXBuildTask'"), 1);
    EXPECT_EQ(log.Count("'KXTasks::CNoSuchTask' is no task class"), 1);
    EXPECT_EQ(log.Count("'KXObjects::IGameObject' is no task class"), 1);
}

TEST_F(TaskReferenceTest, ADamagedTaskRecordReadsAsNoneAndTheStreamGoesOnAfterItsReference)
{
    OstrelTest::CLogCapture log;
    // A list whose child count is patched to -1, then one beyond its chunk.
    for (const int32_t count : {-1, 5}) {
        SCOPED_TRACE(count);
        ref_ptr<CTaskBase> list(new CTaskList(nullptr));
        std::vector<uint8_t> bytes = Save([&](Ostrel::CArchive& archive) {
            CTaskBase::SerializeTaskRef(archive, list, nullptr);
            int32_t marker = 77;
            archive.SerializeInt(marker);
        });
        // An empty list's record ends with its child count, and the marker takes four bytes more,
        // so the count starts 8 bytes before the end.
        const size_t at = bytes.size() - 8;
        bytes[at] = static_cast<uint8_t>(count);
        // Completes the little-endian count: -1 is FF FF FF FF, and 5 is 05 00 00 00.
        bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = count < 0 ? 0xFF : 0;
        CTaskBase::ClearSerializedTasks();
        Load(bytes, [&](Ostrel::CArchive& archive) {
            EXPECT_EQ(Read(archive), nullptr);
            // The marker is still read correctly, so the failure inside the record moved the
            // stream to the end of the reference's chunk.
            EXPECT_EQ(archive.ReadInt32(), 77);
        });
    }
    EXPECT_EQ(log.Count("not read"), 2);

    // A list that holds itself: the inner reference meets a task still being read.
    const ref_ptr<CTaskList> loop(new CTaskList(nullptr));
    loop->AddUnique(loop);
    ref_ptr<CTaskBase> held = loop;
    const std::vector<uint8_t> bytes = Save([&](Ostrel::CArchive& archive) { CTaskBase::SerializeTaskRef(archive, held, nullptr); });
    // The list holds a reference to itself, which would keep it alive for good. Removing the child
    // breaks the cycle once the bytes are written.
    loop->RemoveAt(0);
    CTaskBase::ClearSerializedTasks();
    ref_ptr<CTaskBase> loaded;
    EXPECT_EQ(Load(bytes, [&](Ostrel::CArchive& archive) { loaded = Read(archive); }), 0);
    ASSERT_NE(dynamic_cast<CTaskList*>(loaded.get()), nullptr);
    // The list itself survives the load, and only the child that pointed back to it is dropped.
    EXPECT_EQ(static_cast<CTaskList&>(*loaded).GetCount(), 0);
    EXPECT_EQ(log.Count("refers to itself"), 1);
}

TEST_F(TaskReferenceTest, TheCommonRecordOfVersionZeroStillReads)
{
    ref_ptr<CTaskBase> task(new CNamedTask());
    // A named task is active from its construction, so this update counts and puts 2.0 into the
    // record.
    task->Update(2.0f);
    std::vector<uint8_t> bytes = Save([&](Ostrel::CArchive& archive) { task->Serialize(archive); });
    // Version 0 held four more bytes after the active time.
    bytes[4] = 0;
    // Byte 4 is the start of the version and byte 8 the low byte of the size, which has to grow by
    // the four bytes inserted next. Offset 28 is the 12-byte header plus 16 bytes of data, the
    // last of which are the active time.
    bytes[8] = static_cast<uint8_t>(bytes[8] + 4);
    bytes.insert(bytes.begin() + 28, {9, 9, 9, 9});
    bytes[bytes.size() - 1] = 1;
    const ref_ptr<CTaskBase> loaded(new CNamedTask());
    EXPECT_EQ(Load(bytes, [&](Ostrel::CArchive& archive) { loaded->Serialize(archive); }), 0);
    EXPECT_EQ(loaded->GetSerialId(), task->GetSerialId());
    EXPECT_FLOAT_EQ(loaded->GetActiveTime(), 2.0f);
    // The record's last byte was patched to 1. Reading it as the hand-over value shows that the
    // four old bytes were skipped and the later fields did not shift.
    EXPECT_EQ(loaded->GetHandOver(), 1);
    // Another id where the common record belongs.
    bytes[0] ^= 0x01;
    // The id is 0xFECC, or 65228; flipping its lowest bit gives 0xFECD, or 65229.
    EXPECT_EQ(OstrelTest::Thrown([&] { Load(bytes, [&](Ostrel::CArchive& archive) { loaded->Serialize(archive); }); }),
              "Wrong Chunk ID. Expected '65228', Receive: '65229'");
}

} // namespace
