// The game object base: initialisation from the level and a layout object, bounds and the spatial
// index, hit tests, the telegrams it answers, links through its parent, shutdown and its save
// record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/QuadTree.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/level/UnloadingLevel.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/MemoryFileBytes.h"

namespace {

using KXObjects::IGameObject;
using KXObjects::SObjectRect;
using LevelDouble::CUnloadingLevel;
using Ostrel::ref_ptr;
using OstrelTest::Bytes;
using OstrelTest::Thrown;

class CShutdownCounter final : public IGameObject {
public:
    void OnShutdown() override { ++shutdowns; }
    bool OnChildUse(ref_ptr<IGameObject> child, ref_ptr<IGameObject> villager) override
    {
        usedBy = villager.get();
        usedChild = child.get();
        return true;
    }
    int shutdowns = 0;
    IGameObject* usedBy = nullptr;
    IGameObject* usedChild = nullptr;
};

bool Handle(IGameObject& object, int32_t id)
{
    const ref_ptr<KXObjects::CTelegram> telegram(new KXObjects::CTelegram(nullptr, &object, id, nullptr, -1.0f));
    return object.HandleTelegram(telegram.get());
}

TEST(GameObjectTest, InitTakesTheIdAndTheLayoutObjectsFlagsAndRectangle)
{
    CKXLevel level(nullptr, nullptr);
    ControlsTest::CTestLayout layout;

    const ref_ptr<IGameObject> fresh(new IGameObject);
    EXPECT_FALSE(fresh->IsVisible());
    EXPECT_TRUE(fresh->IsActive());
    EXPECT_FLOAT_EQ(fresh->GetAlpha(), 1.0f);

    // Without "bVisible" an object stays invisible; the flags it has are read.
    const ref_ptr<IGameObject> plain(new IGameObject);
    plain->Init(&level, layout.Object("plain", {10, 20, 50, 60}).Bool("bHoverAble", true).Bool("bActive", false), 0);
    EXPECT_EQ(plain->GetId(), 7002);
    EXPECT_EQ(plain->GetAssignedId(), 7002);
    EXPECT_FALSE(plain->IsVisible());
    EXPECT_TRUE(plain->IsHoverAble());
    EXPECT_FALSE(plain->IsActive());
    EXPECT_EQ(plain->GetBounds(), (SObjectRect{10, 20, 50, 60}));
    EXPECT_EQ(plain->GetWidth(), 40);
    EXPECT_EQ(plain->GetLevel(), &level);
    EXPECT_TRUE(plain->IsInitialised());

    // A property of another type counts as missing.
    const ref_ptr<IGameObject> odd(new IGameObject);
    odd->Init(&level, layout.Object("odd").Int("bVisible", 1).Bool("bVisible2", true), 150);
    EXPECT_FALSE(odd->IsVisible());

    // The crop's count comes from "crops", up to the crop's maximum.
    const ref_ptr<IGameObject> crops(new IGameObject);
    crops->InitCrops();
    crops->GetCrop()->maximum = 5;
    crops->Init(&level, layout.Object("crops").Bool("bVisible", true).Int("crops", 9), 130);
    EXPECT_TRUE(crops->IsVisible());
    EXPECT_EQ(crops->GetCrop()->current, 5);

    // An object whose class keeps no crop counter has none, whatever its layout gives.
    const ref_ptr<IGameObject> tree(new IGameObject);
    tree->Init(&level, layout.Object("tree").Int("crops", 6), 132);
    EXPECT_EQ(tree->GetCrop(), nullptr);

    // The same id again leaves id and assigned id; no layout object leaves the bounds.
    crops->SetId(131);
    crops->SetBounds({1, 2, 3, 4});
    crops->Init(&level, nullptr, 131);
    EXPECT_EQ(crops->GetAssignedId(), 130);
    EXPECT_EQ(crops->GetBounds(), (SObjectRect{1, 2, 3, 4}));
}

TEST(GameObjectTest, BoundsDecideHitsOverlapsAndTheCentre)
{
    const ref_ptr<IGameObject> object(new IGameObject);
    object->SetBounds({10, 20, 30, 40});
    const struct {
        int32_t x, y;
        bool hit;
    } points[] = {{10, 20, true}, {29, 39, true}, {30, 25, false}, {15, 40, false}, {9, 25, false}};
    for (const auto& p : points) {
        EXPECT_EQ(object->HitTest(p.x, p.y), p.hit) << p.x << "," << p.y;
    }
    const struct {
        SObjectRect rect;
        bool meets;
    } rects[] = {{{30, 20, 40, 40}, false}, {{0, 0, 10, 20}, false}, {{29, 39, 31, 41}, true}, {{0, 0, 100, 100}, true}};
    for (const auto& r : rects) {
        EXPECT_EQ(object->IntersectsRect(r.rect), r.meets) << r.rect.left << "," << r.rect.top;
    }
    EXPECT_EQ(object->GetLocation(), (Ostrel::Geometry::CPoint{20, 30}));
    EXPECT_EQ(object->GetApproachPoint(nullptr), object->GetLocation());

    // The first rectangle gives the size; UpdateBounds centres it on the position.
    object->SetBounds({0, 0, 4, 4});
    EXPECT_EQ(object->GetWidth(), 20);
    object->UpdateBounds();
    EXPECT_EQ(object->GetBounds(), (SObjectRect{-8, -8, 12, 12}));
}

TEST(GameObjectTest, ARegisteredObjectKeepsTheSpatialIndexInStepAndTheSameRectangleTouchesNothing)
{
    CKXLevel level(nullptr, nullptr);
    level.Load(0);
    const ref_ptr<IGameObject> object(new IGameObject);
    object->Init(&level, nullptr, 7002);
    object->SetBounds({0, 0, 10, 10});
    level.AddObject(object);
    std::vector<IGameObject*> items;
    level.GetSpatialIndex()->CollectAtPoint(5, 5, items);
    EXPECT_EQ(items, std::vector<IGameObject*>{object.get()});

    object->SetBounds({0, 0, 10, 10});
    object->SetBounds({1000, 1000, 1010, 1010});
    items.clear();
    level.GetSpatialIndex()->CollectAtPoint(5, 5, items);
    EXPECT_TRUE(items.empty());
    level.GetSpatialIndex()->CollectAtPoint(1005, 1005, items);
    EXPECT_EQ(items, std::vector<IGameObject*>{object.get()});
}

TEST(GameObjectTest, TheBaseAnswersRemovalFireAndNewGameOnly)
{
    const ref_ptr<IGameObject> object(new IGameObject);
    EXPECT_FALSE(Handle(*object, 1));
    EXPECT_FALSE(Handle(*object, 66));
    EXPECT_FALSE(object->IsPendingRemoval());
    // Without a fire the fire telegram is taken and changes nothing.
    EXPECT_TRUE(Handle(*object, 46));
    EXPECT_EQ(object->GetFire(), nullptr);
    EXPECT_TRUE(Handle(*object, 57));
    EXPECT_TRUE(Handle(*object, 21));
    EXPECT_TRUE(object->IsPendingRemoval());

    object->SetOnFire(0);
    EXPECT_TRUE(Handle(*object, 46));
    EXPECT_FALSE(object->GetFire()->IsBurning());
    EXPECT_FALSE(object->HandleTelegram(nullptr));
}

TEST(GameObjectTest, TheParentAnswersHoverAndUseWhileItLives)
{
    const ref_ptr<CShutdownCounter> parent(new CShutdownCounter);
    const ref_ptr<IGameObject> child(new IGameObject);
    const ref_ptr<IGameObject> villager(new IGameObject);
    EXPECT_FALSE(child->UseByUnit(villager, 0, 0));
    child->SetParent(parent);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_FALSE(child->IsHovered());
    parent->SetHovered(true);
    EXPECT_TRUE(child->IsHovered());
    EXPECT_TRUE(child->UseByUnit(villager, 3, 4));
    EXPECT_EQ(parent->usedBy, villager.get());
    EXPECT_EQ(parent->usedChild, child.get());
}

TEST(GameObjectTest, ShutdownRunsOnceAndOnlyOnAnInitialisedObject)
{
    const ref_ptr<CShutdownCounter> never(new CShutdownCounter);
    never->Shutdown();
    EXPECT_EQ(never->shutdowns, 0);
    EXPECT_FALSE(never->IsPendingRemoval());

    const ref_ptr<CShutdownCounter> object(new CShutdownCounter);
    object->Init(nullptr, nullptr, 7002);
    object->SetCounter(0);
    const ref_ptr<KXObjects::CBaseBaloon> balloon(new KXObjects::CBaseBaloon);
    balloon->visible = true;
    object->SetBalloon(balloon);
    object->Shutdown();
    object->Shutdown();
    EXPECT_EQ(object->shutdowns, 1);
    EXPECT_TRUE(object->IsPendingRemoval());
    EXPECT_FALSE(object->IsInitialised());
    EXPECT_EQ(object->GetCounter(), nullptr);
    EXPECT_EQ(object->GetBalloon(), nullptr);
    EXPECT_FALSE(balloon->visible);
}

TEST(GameObjectTest, AWatchedObjectMeetsItsGoalOnceItsCounterRunsOut)
{
    const ref_ptr<IGameObject> object(new IGameObject);
    const ref_ptr<KXTasks::CTaskObjectWatcher> task(new KXTasks::CTaskObjectWatcher(nullptr, object));
    object->CheckTaskDone(task, 0.1f);
    EXPECT_FALSE(task->IsDone());
    object->SetCounter(0);
    object->GetCounter()->remaining = 1.0f;
    object->CheckTaskDone(task, 0.1f);
    EXPECT_FALSE(task->IsDone());
    object->GetCounter()->remaining = 0.0f;
    object->CheckTaskDone(task, 0.1f);
    EXPECT_TRUE(task->IsDone());
    // Without a level there is no panel to draw: the description only draws.
    object->DescribeTask(task, KXTasks::CTaskDrawFrame{});
    object->DescribeTask(nullptr, KXTasks::CTaskDrawFrame{});
}

class CListener final : public IGameObject {
public:
    explicit CListener(std::vector<std::pair<int32_t, IGameObject*>>& heard) : m_heard(heard) {}
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        m_heard.emplace_back(GetId(), telegram->GetSender().get());
        return true;
    }

private:
    std::vector<std::pair<int32_t, IGameObject*>>& m_heard;
};

TEST(GameObjectTest, SendTelegramPostsFromTheObjectThroughItsLevel)
{
    std::vector<std::pair<int32_t, IGameObject*>> heard;
    CUnloadingLevel level(nullptr, nullptr);
    const ref_ptr<CListener> sender(new CListener(heard));
    const ref_ptr<CListener> receiver(new CListener(heard));
    const ref_ptr<CListener> other(new CListener(heard));
    sender->Init(&level, nullptr, 7010);
    receiver->Init(&level, nullptr, 7011);
    other->Init(&level, nullptr, 7012);
    for (IGameObject* object : {sender.get(), receiver.get(), other.get()}) {
        level.AddObject(object);
    }
    sender->SendTelegram(receiver.get(), 9, nullptr, -1.0f);
    EXPECT_EQ(heard, (std::vector<std::pair<int32_t, IGameObject*>>{{7011, sender.get()}}));
    // Queued until the next pass; a null receiver reaches everyone but the sender.
    heard.clear();
    sender->SendTelegram(nullptr, 9, nullptr, 0.0f);
    EXPECT_TRUE(heard.empty());
    level.GetTelegramDispatcher().Update(level.GetGameTime(), 0.1f);
    EXPECT_EQ(heard, (std::vector<std::pair<int32_t, IGameObject*>>{{7011, sender.get()}, {7012, sender.get()}}));

    // Once the level has unloaded, the object's telegrams go nowhere.
    level.Unload();
    heard.clear();
    sender->SendTelegram(receiver.get(), 9, nullptr, -1.0f);
    EXPECT_TRUE(heard.empty());
}

TEST(GameObjectSaveTest, TheRecordIsWrittenByteForByteAndReadBack)
{
    const ref_ptr<IGameObject> object(new IGameObject);
    object->SetId(7002);
    object->SetName("well");
    object->SetHoverAble(true);
    object->SetVisible(true);
    object->SetAlpha(0.5f);
    object->SetBounds({-1, 2, 300, 400});
    object->SetCounter(0);
    object->GetCounter()->remaining = 2.0f;

    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        object->Serialize(archive);
    }
    std::vector<uint8_t> expected = {0xAA, 0x44, 0, 0, 0, 0, 0, 0, 65, 0, 0, 0,   // chunk header, 65 bytes
                                     0x5A, 0x1B, 0, 0, 0, 0, 0, 0,                  // id 7002, kind 0
                                     4,    'w',  'e', 'l', 'l',                     // name
                                     1,    0,    0, 0, 1, 1, 0, 0,                  // hover-able .. pending
                                     0,    0,    0, 0x3F,                           // alpha 0.5
                                     0x24, 0x01, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0x40, // counter 2.0
                                     0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0x2C, 0x01, 0, 0, 0x90, 0x01, 0, 0,
                                     0x2D, 0x01, 0, 0, 0x8E, 0x01, 0, 0};           // width 301, height 398
    EXPECT_EQ(Bytes(file), expected);

    // Read into an object that has an id already: the id stays, the rest is the saved state.
    const ref_ptr<IGameObject> read(new IGameObject);
    read->SetId(130);
    read->SetCounter(0);
    Ostrel::CMemoryFile in(expected.data(), static_cast<int>(expected.size()));
    Ostrel::CArchive archive(in, false);
    read->Serialize(archive);
    EXPECT_EQ(read->GetId(), 130);
    EXPECT_EQ(read->GetName(), Ostrel::CString("well"));
    EXPECT_TRUE(read->IsHoverAble());
    EXPECT_TRUE(read->IsVisible());
    EXPECT_FLOAT_EQ(read->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(read->GetCounter()->remaining, 2.0f);
    EXPECT_EQ(read->GetBounds(), (SObjectRect{-1, 2, 300, 400}));
    EXPECT_EQ(read->GetWidth(), 301);

    // An object without an id takes the saved one.
    const ref_ptr<IGameObject> unnamed(new IGameObject);
    unnamed->SetCounter(0);
    Ostrel::CMemoryFile again(expected.data(), static_cast<int>(expected.size()));
    Ostrel::CArchive againArchive(again, false);
    unnamed->Serialize(againArchive);
    EXPECT_EQ(unnamed->GetId(), 7002);
}

// A kind of object whose class keeps a crop counter.
class CCropKeeper final : public IGameObject {
public:
    CCropKeeper() { InitCrops(); }
};

// A save game makes its objects again by class, without their layouts: the record must read as the
// object made from its layout wrote it, with the crop counter when the class keeps one.
TEST(GameObjectSaveTest, AnObjectMadeAgainWithoutItsLayoutReadsTheRecordOfOneMadeWithIt)
{
    CKXLevel level(nullptr, nullptr);
    ControlsTest::CTestLayout layout;
    const struct {
        bool keepsCrops;
        int32_t savedCrops;
    } cases[] = {{false, -1}, {true, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keepsCrops);
        const auto make = [&] {
            return c.keepsCrops ? ref_ptr<IGameObject>(new CCropKeeper) : ref_ptr<IGameObject>(new IGameObject);
        };
        const ref_ptr<IGameObject> placed = make();
        placed->Init(&level, layout.Object("store").Int("crops", 6), 7002);
        Ostrel::CMemoryFile file;
        {
            Ostrel::CArchive archive(file, true);
            placed->Serialize(archive);
        }
        const std::vector<uint8_t> record = Bytes(file);

        const ref_ptr<IGameObject> remade = make();
        remade->Init(&level, nullptr, 7002);
        Ostrel::CMemoryFile in(record.data(), static_cast<int>(record.size()));
        Ostrel::CArchive archive(in, false);
        EXPECT_EQ(Thrown([&] { remade->Serialize(archive); }), "(none)");
        EXPECT_EQ(remade->GetCrop() != nullptr ? remade->GetCrop()->current : -1, c.savedCrops);
    }
}

TEST(GameObjectSaveTest, AForeignChunkAShortRecordAndLeftoverBytesAreRefused)
{
    const ref_ptr<IGameObject> object(new IGameObject);
    object->SetId(7002);
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        object->Serialize(archive);
    }
    const std::vector<uint8_t> good = Bytes(file);

    std::vector<uint8_t> foreign = good;
    foreign[0] = 0xAB;
    std::vector<uint8_t> shortRecord(good.begin(), good.begin() + 14);
    // An object that saved a counter, read by one without: the counter's bytes are left over.
    const ref_ptr<IGameObject> counted(new IGameObject);
    counted->SetCounter(0);
    Ostrel::CMemoryFile countedFile;
    {
        Ostrel::CArchive archive(countedFile, true);
        counted->Serialize(archive);
    }
    const std::vector<uint8_t> leftover = Bytes(countedFile);
    const struct {
        const std::vector<uint8_t>* bytes;
        const char* message;
    } cases[] = {{&foreign, "IGameObject: Serialize Error!"},
                 {&shortRecord, "Serialization ERROR: Cannot write 4 bytes, 2 readed"}};
    for (const auto& c : cases) {
        const ref_ptr<IGameObject> read(new IGameObject);
        Ostrel::CMemoryFile in(c.bytes->data(), static_cast<int>(c.bytes->size()));
        Ostrel::CArchive archive(in, false);
        EXPECT_EQ(Thrown([&] { read->Serialize(archive); }), c.message);
    }
    const ref_ptr<IGameObject> plain(new IGameObject);
    Ostrel::CMemoryFile in(leftover.data(), static_cast<int>(leftover.size()));
    Ostrel::CArchive archive(in, false);
    EXPECT_NE(Thrown([&] { plain->Serialize(archive); }), "(none)");
}

} // namespace
