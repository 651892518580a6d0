// The goals that complete by themselves: a building built, a shop item bought, a fire out, a level
// event raised; their texts, their targets and their save records; and the sixteen registrations
// by which a save creates them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/RefCounted.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfo.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/tasks/TaskArchive.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

using KXObjects::CKXBuilding;
using KXObjects::IGameObject;
using Ostrel::ref_ptr;
using TaskTest::Load;
using TaskTest::Save;
using namespace KXTasks;

// The house and the item belong together: the item in slot 30 carries object id 133, the building
// the build tasks wait for. The shed is a plain object, used where a task must cope with a target
// that is no building.
constexpr int32_t kHouseId = 133;
constexpr int32_t kShedId = 7001;
constexpr int32_t kItem = 30;

// gtest makes a new fixture for each test, so the level, the house and the shed start fresh. The
// table of serialized tasks is reached through static calls and outlives a fixture, which is why
// it is cleared at both ends.
class TaskGoalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come first: RoundTrip and the registry test look classes up among the registered
        // types.
        WorldTest::RegisterWorldTypes();
        CTaskBase::ClearSerializedTasks();
        house->Init(&level, nullptr, kHouseId);
        // The text tests rely on this name: the building's locale key is LEVEL_ followed by it,
        // here LEVEL_HOUSE_2.
        house->SetName(Ostrel::CString("HOUSE_2"));
        // A volume above zero means there is something to build, so visibility alone does not
        // complete a build task on this house.
        house->SetBuildVolume(10);
        level.AddObject(house);
        shed->Init(&level, nullptr, kShedId);
        shed->SetVisible(true);
        level.AddObject(shed);
        auto item = std::make_unique<CShopBaseItem>();
        item->name = "SHOP_HOUSE";
        item->price = 100;
        item->objectId = kHouseId;
        shopItem = &level.GetShop()->SetItem(kItem, std::move(item));
    }
    void TearDown() override
    {
        CTaskBase::ClearSerializedTasks();
        // Puts a blank item in the slot, so the priced one set up for this test does not stay on
        // offer.
        level.GetShop()->SetItem(kItem, std::make_unique<CShopBaseItem>());
    }

    // Writes the task through the base-class reference path, reads it back as a new reference and
    // returns it as T. The result is null when the record is refused or when the loaded object is
    // not a T, so a null check in a test also checks the class. The load itself must return 0 even
    // when the reference comes back empty.
    template <typename T>
    ref_ptr<T> RoundTrip(const ref_ptr<T>& task)
    {
        // SerializeTaskRef serves both saving and loading, so it needs a changeable base-typed
        // reference; the const argument cannot be passed directly.
        ref_ptr<CTaskBase> held = task;
        const std::vector<uint8_t> bytes =
            Save([&](Ostrel::CArchive& archive) { CTaskBase::SerializeTaskRef(archive, held, &level); });
        // The load must start without the entries the save made, or it could be answered from the
        // live task instead of the bytes.
        CTaskBase::ClearSerializedTasks();
        ref_ptr<CTaskBase> loaded;
        EXPECT_EQ(Load(bytes, [&](Ostrel::CArchive& archive) { CTaskBase::SerializeTaskRef(archive, loaded, &level); }),
                  0);
        // Leaves nothing behind for the next round trip, since several tests make more than one.
        CTaskBase::ClearSerializedTasks();
        return ref_ptr<T>(dynamic_cast<T*>(loaded.get()));
    }

    // Declared before the objects, so it is destroyed after the fixture has let go of its
    // references to them.
    CKXLevel level{nullptr, nullptr};
    ref_ptr<CKXBuilding> house{new CKXBuilding()};
    ref_ptr<IGameObject> shed{new IGameObject()};
    // Not owned here: the shop took the item over in SetUp, and this only points at it so tests
    // can change its lock and read its marks.
    CShopBaseItem* shopItem = nullptr;
};

TEST_F(TaskGoalsTest, ABuildTaskWaitsForAVisibleBuildingThatIsBuiltOrHasNothingToBuild)
{
    const ref_ptr<CKXBuildTask> task(new CKXBuildTask(&level, kHouseId));
    EXPECT_EQ(task->GetState(), CTaskBase::STATE_ACTIVE);
    EXPECT_EQ(task->GetBuilding(), house.get());
    EXPECT_EQ(ref_ptr<CKXBuildTask>(new CKXBuildTask(&level))->GetState(), CTaskBase::STATE_NEW);
    // The rule behind the rows is visible and (built or volume 0). Visible, not built and volume 0
    // completes, since nothing is left to build; the same values while hidden do not. Visible with
    // volume 10 and still building does not complete either.
    const struct {
        bool visible;
        int32_t state;
        int32_t volume;
        bool complete;
    } cases[] = {
        {false, CKXBuilding::STATE_BUILT, 10, false}, {true, CKXBuilding::STATE_BUILDING, 10, false},
        {true, CKXBuilding::STATE_BUILT, 10, true},   {true, CKXBuilding::STATE_NOT_BUILT, 0, true},
        {false, CKXBuilding::STATE_NOT_BUILT, 0, false},
    };
    for (const auto& item : cases) {
        house->SetVisible(item.visible);
        house->SetConstructionState(item.state);
        house->SetBuildVolume(item.volume);
        EXPECT_EQ(task->IsComplete(), item.complete) << item.visible << item.state << item.volume;
    }
    EXPECT_TRUE(task->ShowTarget(true));
    // Two tasks for one building are one goal; a task without its building never completes.
    EXPECT_TRUE(task->IsSameAs(*ref_ptr<CTaskBase>(new CKXBuildTask(&level, kHouseId))));
    task->ReleaseTarget();
    EXPECT_FALSE(task->IsComplete());
    EXPECT_TRUE(task->ShowTarget(false));
    // An id whose object is no building.
    EXPECT_FALSE(ref_ptr<CKXBuildTask>(new CKXBuildTask(&level, kShedId))->IsComplete());
}

TEST_F(TaskGoalsTest, ABuildTaskLoadsItsBuildingAndRefusesAnObjectOfAnotherKind)
{
    // Captures from the start, so the single message expected at the end covers the whole test:
    // the good house record must not add one.
    OstrelTest::CLogCapture log;
    const ref_ptr<CKXBuildTask> task(new CKXBuildTask(&level, kHouseId));
    task->SetName("house");
    const ref_ptr<CKXBuildTask> loaded = RoundTrip(task);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetBuilding(), house.get());
    EXPECT_EQ(loaded->GetName(), "house");
    EXPECT_EQ(loaded->GetState(), CTaskBase::STATE_ACTIVE);
    EXPECT_EQ(loaded->GetLevel(), &level);

    // A task made on the shed, which is no building: its saved reference loads as none.
    const ref_ptr<CKXBuildTask> onShed(new CKXBuildTask(&level, kShedId));
    EXPECT_EQ(onShed->GetBuilding(), nullptr);
    const ref_ptr<CKXBuildTask> read = RoundTrip(onShed);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetBuilding(), nullptr);
    EXPECT_FALSE(read->IsComplete());
    EXPECT_EQ(log.Count("which is no building"), 1);
}

// A locale with the task texts: a translation that carries a second conversion and a percent.
class TaskTextsTest : public TaskGoalsTest {
protected:
    void SetUp() override
    {
        TaskGoalsTest::SetUp();
        // An output file stream does not create missing folders, so the xml folder has to exist
        // before the file is opened.
        std::filesystem::create_directories(m_folder.Path() / "xml");
        std::ofstream file(m_folder.Path() / "xml/locale.xml");
        file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<locales active=\"EN\"><locale lang=\"EN\"><strings>"
                "<string id=\"TASK_BUILD\">Build %s: %d%% %s</string>"
                "<string id=\"TASK_BUY\">Buy %s</string>"
                "<string id=\"SHOP_HOUSE\">a house</string>"
                "<string id=\"LEVEL_HOUSE_2\">the big house</string></strings></locale></locales>\n";
        // Flushes the text to disk; the locale manager reads the file a few lines below, while
        // this stream is still in scope.
        file.close();
        // Lives only until SetUp returns, so Open has to run inside this scope to find the scratch
        // copy of xml/locale.xml.
        const OstrelTest::CFileSystemRoot root(m_folder.Path());
        CKXLocaleManager::GetInstance().Open();
        CKXLocaleManager::GetInstance().SetLanguage("");
    }
    void TearDown() override
    {
        // The manager is a singleton, so its texts would otherwise carry over into tests that
        // expect no locale.
        CKXLocaleManager::GetInstance().Close();
        TaskGoalsTest::TearDown();
    }

private:
    OstrelTest::CScratchFolder m_folder;
};

// Only the first %s is replaced. "Build %s: %d%% %s" becomes "Build the big house: %d%% %s", with
// the doubled percent and the second %s left as written. Running the translation through a
// printf-style call would look for arguments that do not exist.
TEST_F(TaskTextsTest, TheBuildAndBuyTextsPutTheNameInTheFirstPlaceOnly)
{
    const ref_ptr<CKXBuildTask> build(new CKXBuildTask(&level, kHouseId));
    EXPECT_EQ(build->GetPanelText(), "Build the big house: %d%% %s");
    // Without a locale text the key is the name.
    house->SetName(Ostrel::CString("HOUSE_9"));
    // The same task gives a new text after the rename, so the name is looked up at each call and
    // not stored when the task is made.
    EXPECT_EQ(build->GetPanelText(), "Build LEVEL_HOUSE_9: %d%% %s");
    // A text set on the task itself wins over the translated pattern and is returned as it is.
    build->SetText("Mira's house");
    EXPECT_EQ(build->GetPanelText(), "Mira's house");

    const ref_ptr<CKXBuyTask> buy(new CKXBuyTask(&level, kItem));
    EXPECT_EQ(buy->GetPanelText(), "Buy a house");
}

TEST_F(TaskGoalsTest, ABuyTaskCompletesOnItsOwnPurchaseAndKeepsTheItemOnOffer)
{
    using KXObjects::CTelegram;
    using KXObjects::CUserData;
    using KXObjects::CUserDataEx;
    const ref_ptr<CKXBuyTask> task(new CKXBuyTask(&level, kItem));
    EXPECT_EQ(task->GetState(), CTaskBase::STATE_ACTIVE);
    // Locked on purpose: asking IsComplete is not a pure query. While the goal is open it unlocks
    // the item and marks it new, so the player can buy what the task asks for.
    shopItem->locked = true;
    EXPECT_FALSE(task->IsComplete());
    EXPECT_FALSE(shopItem->locked);
    EXPECT_TRUE(shopItem->newMark);

    // The price is 100, so 99 falls short and exactly 100 is enough.
    level.SetMoney(99);
    EXPECT_FALSE(task->IsAvailable());
    level.SetMoney(100);
    EXPECT_TRUE(task->IsAvailable());
    EXPECT_TRUE(task->ShowTarget(true));
    EXPECT_FALSE(ref_ptr<CKXBuyTask>(new CKXBuyTask(&level, -1))->ShowTarget(true));

    // Payloads of other kinds, and other items, change nothing.
    const auto tell = [&](int32_t id, ref_ptr<CUserData> payload) {
        // The telegram lives on the stack and is handed straight to the task, without passing
        // through the level.
        CTelegram telegram(nullptr, nullptr, id, std::move(payload), 0.0f);
        task->OnEvent(&telegram);
    };
    tell(80, nullptr);
    // Right telegram and right number, but carried as a plain float: the payload's type has to
    // match, not just its value.
    tell(80, ref_ptr<CUserData>(new CUserData(static_cast<float>(kItem))));
    tell(80, ref_ptr<CUserData>(new CUserDataEx<EShopItems::EShopItems>(static_cast<EShopItems::EShopItems>(kItem + 1))));
    // The right payload under another telegram id. A purchase counts only when id 80, the
    // shop-item payload type and item 30 all agree, as in the call after the check below.
    tell(67, ref_ptr<CUserData>(new CUserDataEx<EShopItems::EShopItems>(static_cast<EShopItems::EShopItems>(kItem))));
    EXPECT_FALSE(task->IsBought());
    tell(80, ref_ptr<CUserData>(new CUserDataEx<EShopItems::EShopItems>(static_cast<EShopItems::EShopItems>(kItem))));
    EXPECT_TRUE(task->IsBought());
    EXPECT_TRUE(task->IsComplete());
    // Being bought starts the timer. One step of 1.6 is enough to expire it, and the task stays
    // complete afterwards.
    EXPECT_TRUE(task->GetTimer().running);
    task->Update(1.6f);
    EXPECT_TRUE(task->GetTimer().expired);
    EXPECT_TRUE(task->IsComplete());

    const ref_ptr<CKXBuyTask> loaded = RoundTrip(task);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetItem(), kItem);
    EXPECT_TRUE(loaded->IsBought());
    EXPECT_TRUE(loaded->GetTimer().expired);
}

TEST_F(TaskGoalsTest, AFireTaskIsDoneWhenItsObjectIsGoneUnlitOrOut)
{
    const ref_ptr<CFireDownTask> task(new CFireDownTask(&level, shed));
    EXPECT_EQ(task->GetKind(), 0);
    // No fire record.
    EXPECT_TRUE(task->IsComplete());
    shed->SetOnFire(5);
    shed->SetOnFire(5);
    EXPECT_FALSE(task->IsComplete());
    EXPECT_TRUE(task->ShowTarget(true));
    const ref_ptr<CFireDownTask> loaded = RoundTrip(task);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetObject(), shed);
    // The fire record stays but its intensity is zero, which counts as out just as having no
    // record does.
    shed->GetFire()->SetIntensity(0.0f);
    EXPECT_TRUE(task->IsComplete());
    // With no object at all the task is done, the opposite of a build task, which never completes
    // without its building.
    EXPECT_TRUE(ref_ptr<CFireDownTask>(new CFireDownTask(&level))->IsComplete());
}

TEST_F(TaskGoalsTest, ATriggerTaskLatchesItsEventAndReadsItsOlderRecords)
{
    // Without an event there is nothing to wait for, so the task is complete at once.
    const ref_ptr<CTaskOnTrigger> none(new CTaskOnTrigger(&level));
    EXPECT_TRUE(none->IsComplete());
    const int32_t event = ELevelEvent::PALACE_EXPLOSION;
    const ref_ptr<CTaskOnTrigger> task(new CTaskOnTrigger(&level, event));
    EXPECT_FALSE(task->IsComplete());
    const ref_ptr<CTaskOnTrigger> saved = RoundTrip(task);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetEventId(), event);
    level.SetEventFlag(event, 1);
    EXPECT_TRUE(task->IsComplete());
    // Lowering the flag must not undo the goal: the task saw it raised in the check above and
    // keeps that result, which the next round trip finds in the save.
    level.SetEventFlag(event, 0);
    EXPECT_TRUE(task->IsComplete());
    EXPECT_TRUE(RoundTrip(task)->IsDone());

    // Version 1 stored the event as a number; a name the table lacks keeps the constructor's event.
    const std::vector<uint8_t> bytes = Save([&](Ostrel::CArchive& archive) { task->Serialize(archive); });
    // The current record stores the event by name, so the name can be found in the bytes and
    // spoiled. The change is made in a copy, because the intact bytes are needed again for the
    // version 1 record.
    const std::string name = GetLevelEventTable().FindName(event);
    std::vector<uint8_t> unknown = bytes;
    const auto at = std::search(unknown.begin(), unknown.end(), name.begin(), name.end());
    ASSERT_NE(at, unknown.end());
    *at = 'X';
    OstrelTest::CLogCapture log;
    // Event 5 is preset so the check shows whether the record replaced it. An unknown name leaves
    // it alone and logs one message, and the load still returns 0.
    const ref_ptr<CTaskOnTrigger> kept(new CTaskOnTrigger(&level, 5));
    EXPECT_EQ(Load(unknown, [&](Ostrel::CArchive& archive) { kept->Serialize(archive); }), 0);
    EXPECT_EQ(kept->GetEventId(), 5);
    EXPECT_EQ(log.Count("names a level event the game lacks"), 1);

    std::vector<uint8_t> v1;
    // The event's name starts one length byte after its chunk's header.
    const size_t tail = static_cast<size_t>(at - unknown.begin()) - 1;
    // Keeps everything up to and including the second chunk's header and drops the name with its
    // length byte. The offset found in the spoiled copy fits here too, as the two differ in one
    // character only.
    v1.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(tail));
    // The older body is a four-byte event number followed by one byte for the done flag.
    TaskTest::PutInt(v1, event);
    v1.push_back(1);
    // The second chunk's header sits 12 bytes before its first field.
    const size_t header = tail - 12;
    // The version is at offset 4 of the header and the body size at offset 8, low byte first. The
    // size is 5, four bytes of event plus one flag byte, and must match what was appended above.
    v1[header + 4] = 1;
    v1[header + 8] = 5;
    v1[header + 9] = v1[header + 10] = v1[header + 11] = 0;
    const ref_ptr<CTaskOnTrigger> old(new CTaskOnTrigger(&level, 5));
    EXPECT_EQ(Load(v1, [&](Ostrel::CArchive& archive) { old->Serialize(archive); }), 0);
    EXPECT_EQ(old->GetEventId(), event);
    EXPECT_TRUE(old->IsDone());
}

TEST_F(TaskGoalsTest, EveryTaskClassComesBackFromASaveAsItsOwnClassWithTheLoadingLevel)
{
    const std::span<const Ostrel::Reflection::SStartupRegistration> rows = GetTaskTypeRegistrations();
    // A task class added to or removed from the registrations has to change this count as well.
    ASSERT_EQ(rows.size(), 16u);
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    const Ostrel::Reflection::CTypeInfo* base = Ostrel::Reflection::CReflection::GetTypeInfo(typeid(CTaskBase));
    for (const Ostrel::Reflection::SStartupRegistration& row : rows) {
        SCOPED_TRACE(row.name);
        const Ostrel::Reflection::CTypeInfo* type = registry->FindType(row.name);
        ASSERT_NE(type, nullptr);
        // Holds for the CTaskBase row too, so a type counts as derived from itself here; the next
        // check tells it apart by its empty list of bases.
        EXPECT_TRUE(type->IsDerivedFrom(base));
        EXPECT_EQ(type->bases.size(), std::string(row.name) == "KXTasks::CTaskBase" ? 0u : 1u);
        ASSERT_EQ(type->constructors.size(), 1u);
        // No task without a level.
        EXPECT_THROW(type->CreateInstance(), Ostrel::Reflection::CObjectCreationException);
        // The constructor takes the level, so its pointer is wrapped together with its type info
        // for the registry to match.
        Ostrel::Reflection::ArgumentList arguments;
        arguments.push_back(Ostrel::Reflection::MakePointerValue(
            &level, Ostrel::Reflection::CReflection::GetTypeInfo(typeid(CKXLevel))));
        ref_ptr<CTaskBase> task(type->CreateObject<CTaskBase>(arguments));
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetLevel(), &level);
        EXPECT_EQ(CTaskBase::GetClassName(*task), row.name);
        if (dynamic_cast<CSubTaskFoodItem*>(task.get()) != nullptr) {
            // A food line made by the registry has no food yet: read back, its record is refused.
            EXPECT_EQ(RoundTrip(task), nullptr);
            continue;
        }
        const ref_ptr<CTaskBase> loaded = RoundTrip(task);
        ASSERT_NE(loaded, nullptr);
        // RoundTrip works with CTaskBase here, so its cast accepts any task; the class name is
        // what proves that the same class came back.
        EXPECT_EQ(CTaskBase::GetClassName(*loaded), row.name);
        EXPECT_EQ(loaded->GetSerialId(), task->GetSerialId());
        EXPECT_EQ(loaded->GetLevel(), &level);
    }
    // Only CTaskBase is the kinds' reflected base: a sell task is no food item to the registry.
    const Ostrel::Reflection::CTypeInfo* sell = registry->FindType("KXTasks::CSellFoodTask");
    EXPECT_FALSE(sell->IsDerivedFrom(registry->FindType("KXTasks::CSubTaskFoodItem")));
}

} // namespace
