// The level's registry of objects: filing by id with the direct table, the spatial index and the
// units list, ids handed out, creation by class name, objects read from a save, telegrams by id,
// and removal that shuts every object down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/Exception.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/QuadTree.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::IGameObject;
using Ostrel::ref_ptr;
using OstrelTest::Thrown;

// An object that counts what the level does to it.
class CCountingObject : public IGameObject {
public:
    explicit CCountingObject(int32_t id, std::vector<int32_t>* shutdowns = nullptr, std::vector<int32_t>* telegrams = nullptr)
        : m_shutdowns(shutdowns), m_telegrams(telegrams)
    {
        SetId(id);
    }
    void OnShutdown() override
    {
        if (m_shutdowns != nullptr) {
            m_shutdowns->push_back(GetId());
        }
    }
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        if (m_telegrams != nullptr) {
            m_telegrams->push_back(telegram->GetId());
        }
        return IGameObject::HandleTelegram(telegram);
    }

private:
    std::vector<int32_t>* m_shutdowns;
    std::vector<int32_t>* m_telegrams;
};

// A level with its spatial index, as after load step 0.
class RegistryTest : public ::testing::Test {
protected:
    RegistryTest() { level.Load(0); }

    // A new object initialised under the id (so that Shutdown reaches it) and registered.
    ref_ptr<CCountingObject> Add(int32_t id, KXObjects::SObjectRect bounds = {0, 0, 10, 10})
    {
        ref_ptr<CCountingObject> object(new CCountingObject(0, &shutdowns, &telegrams));
        object->Init(&level, nullptr, id);
        object->SetBounds(bounds);
        level.AddObject(object);
        return object;
    }

    // The items the spatial index holds under the rectangle's corner.
    std::vector<IGameObject*> IndexedAt(int32_t x, int32_t y) const
    {
        std::vector<IGameObject*> items;
        level.GetSpatialIndex()->CollectAtPoint(x, y, items);
        return items;
    }

    std::vector<int32_t> shutdowns;
    std::vector<int32_t> telegrams;
    CKXLevel level{nullptr, nullptr};
};

TEST_F(RegistryTest, IdsAtTheEdgesOfTheirRangesAreFiledFoundAndRemovedInEveryStructure)
{
    const struct {
        int32_t id;
        bool unit;
    } cases[] = {{1, false}, {252, false}, {253, false}, {5001, true}, {5999, true}, {6499, false}, {7001, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const ref_ptr<CCountingObject> object = Add(c.id, {100, 100, 110, 110});
        EXPECT_EQ(level.GetObjectByID(c.id), object);
        EXPECT_EQ(level.GetUnitsList()->GetCount(), c.unit ? 1 : 0);
        EXPECT_EQ(IndexedAt(105, 105), std::vector<IGameObject*>{object.get()});

        level.UnregisterObject(object.get());
        EXPECT_EQ(level.GetObjectByID(c.id), nullptr);
        EXPECT_EQ(level.GetObjectCount(), 0u);
        EXPECT_EQ(level.GetUnitsList()->GetCount(), 0);
        EXPECT_TRUE(IndexedAt(105, 105).empty());
        // Taken out without being shut down.
        EXPECT_TRUE(object->IsInitialised());
        EXPECT_TRUE(shutdowns.empty());
    }
}

TEST_F(RegistryTest, IdsNoObjectCanHaveAreRefusedOrAnswerNothing)
{
    for (const int32_t id : {-1, 0}) {
        SCOPED_TRACE(id);
        const ref_ptr<CCountingObject> object(new CCountingObject(id));
        EXPECT_EQ(Thrown([&] { level.AddObject(object); }), "AddObject: Invalid Object ID " + std::to_string(id));
        EXPECT_EQ(level.GetObjectCount(), 0u);
        EXPECT_EQ(level.GetObjectByID(id), nullptr);
        EXPECT_EQ(level.FindLoadedObject(id), nullptr);
        // Neither registered nor initialised: removal and unregistering leave it alone.
        level.UnregisterObject(object.get());
        level.RemoveObject(object.get());
        EXPECT_FALSE(object->IsPendingRemoval());
    }
    for (const int32_t id : {-1, 0, 252, 253, 5001, 6499, 7001}) {
        EXPECT_EQ(level.GetObjectByID(id), nullptr) << id;
    }
    EXPECT_EQ(level.GetObjectByID(INT32_MIN), nullptr);
    EXPECT_EQ(level.GetObjectByID(INT32_MAX), nullptr);
}

TEST_F(RegistryTest, ASecondObjectUnderATakenIdIsRefusedAndTheSameObjectAgainChangesNothing)
{
    for (const int32_t id : {130, 5001, 7002}) {
        SCOPED_TRACE(id);
        const ref_ptr<CCountingObject> first = Add(id);
        level.AddObject(first);
        EXPECT_EQ(level.GetObjectCount(), 1u);
        EXPECT_EQ(IndexedAt(5, 5).size(), 1u);

        const ref_ptr<CCountingObject> second(new CCountingObject(id));
        EXPECT_EQ(Thrown([&] { level.AddObject(second); }), "AddObject: Object ID Duplicate");
        EXPECT_EQ(level.GetObjectByID(id), first);
        EXPECT_EQ(level.GetObjectCount(), 1u);
        EXPECT_EQ(IndexedAt(5, 5), std::vector<IGameObject*>{first.get()});
        EXPECT_EQ(level.GetUnitsList()->GetCount(), id == 5001 ? 1 : 0);

        // Removing the stranger removes the registered object under its id, as the level does.
        level.RemoveObject(first.get());
        EXPECT_EQ(level.GetObjectCount(), 0u);
    }
}

TEST_F(RegistryTest, NewIdsStartAt7002AndSkipIdsOfLivingObjects)
{
    EXPECT_EQ(level.NewObjectId(), 7002);
    Add(7004);
    Add(7005);
    EXPECT_EQ(level.NewObjectId(), 7003);
    EXPECT_EQ(level.NewObjectId(), 7006);
    // Init with id 0 draws the next one; the counter never goes back.
    const ref_ptr<CCountingObject> drawn(new CCountingObject(0));
    drawn->Init(&level, nullptr, 0);
    EXPECT_EQ(drawn->GetId(), 7007);
    EXPECT_EQ(drawn->GetAssignedId(), 7007);
    level.RemoveObject(level.FindObjectByID(7004));
    EXPECT_EQ(level.NewObjectId(), 7008);
}

TEST_F(RegistryTest, WalkingKeepsRegistrationOrderWhileObjectsComeAndGo)
{
    const std::vector<int32_t> ids = {7020, 130, 5003, 7002, 1, 6000, 253};
    for (const int32_t id : ids) {
        Add(id);
    }
    std::vector<ref_ptr<IGameObject>> objects;
    level.CollectObjects(objects);
    std::vector<int32_t> order;
    for (const ref_ptr<IGameObject>& object : objects) {
        order.push_back(object->GetId());
    }
    EXPECT_EQ(order, ids);

    // A broadcast whose handlers remove objects not reached yet and add new ones: each object
    // registered at the start and still there gets it once, in order; the newcomers do not.
    std::vector<int32_t> reached;
    class CRemover final : public IGameObject {
    public:
        CRemover(CKXLevel& level, std::vector<int32_t>& reached) : m_level(level), m_reached(reached) {}
        bool HandleTelegram(KXObjects::CTelegram* /*telegram*/) override
        {
            m_reached.push_back(GetId());
            if (GetId() == 9000) {
                for (int32_t id = 9100; id < 9200; ++id) {
                    const ref_ptr<CRemover> added(new CRemover(m_level, m_reached));
                    added->SetId(id);
                    m_level.AddObject(added);
                }
                m_level.RemoveObject(this);
            }
            return true;
        }

    private:
        CKXLevel& m_level;
        std::vector<int32_t>& m_reached;
    };
    const ref_ptr<CRemover> remover(new CRemover(level, reached));
    remover->SetId(9000);
    level.AddObject(remover);
    std::vector<ref_ptr<IGameObject>> all;
    level.CollectObjects(all);
    for (const ref_ptr<IGameObject>& object : all) {
        if (object->GetId() < 9000) {
            level.RemoveObject(object.get());
        }
    }
    for (const int32_t id : {7020, 130, 6000}) {
        const ref_ptr<CRemover> kept(new CRemover(level, reached));
        kept->SetId(id);
        level.AddObject(kept);
    }
    level.PostTelegram(nullptr, nullptr, 3, nullptr, -1.0f);
    EXPECT_EQ(reached, (std::vector<int32_t>{9000, 7020, 130, 6000}));
    EXPECT_EQ(level.GetObjectCount(), 103u);
    // They answer into this scope: out before the level's unload telegram.
    std::vector<ref_ptr<IGameObject>> rest;
    level.CollectObjects(rest);
    for (const ref_ptr<IGameObject>& object : rest) {
        level.UnregisterObject(object.get());
    }
}

TEST_F(RegistryTest, BoundsChangesMoveRegisteredObjectsInTheSpatialIndex)
{
    const ref_ptr<CCountingObject> object = Add(7002, {0, 0, 10, 10});
    object->SetBounds({600, 300, 620, 310});
    EXPECT_TRUE(IndexedAt(5, 5).empty());
    EXPECT_EQ(IndexedAt(605, 305), std::vector<IGameObject*>{object.get()});
    // Width and height come from the first rectangle only.
    EXPECT_EQ(object->GetWidth(), 10);
    EXPECT_EQ(object->GetHeight(), 10);

    // An object not registered moves without touching the index.
    const ref_ptr<CCountingObject> loose(new CCountingObject(0));
    loose->Init(&level, nullptr, 7100);
    loose->SetBounds({605, 305, 606, 306});
    EXPECT_EQ(IndexedAt(605, 305), std::vector<IGameObject*>{object.get()});
}

TEST_F(RegistryTest, RemovalShutsTheRegisteredKindDownAndUnloadEmptiesEverything)
{
    const ref_ptr<CCountingObject> removed = Add(130);
    level.RemoveObject(removed.get());
    EXPECT_EQ(shutdowns, std::vector<int32_t>{130});
    EXPECT_TRUE(removed->IsPendingRemoval());
    EXPECT_EQ(level.GetObjectByID(130), nullptr);

    // An object that is not registered is only shut down.
    const ref_ptr<CCountingObject> loose(new CCountingObject(0, &shutdowns));
    loose->Init(&level, nullptr, 7050);
    level.RemoveObject(loose.get());
    EXPECT_EQ(shutdowns, (std::vector<int32_t>{130, 7050}));
}

TEST(RegistryUnloadTest, TheLevelShutsEachKindDownBeforeLettingItGoAndBroadcastsTheUnload)
{
    std::vector<int32_t> shutdowns;
    std::vector<int32_t> telegrams;
    Ostrel::weak_ref_ptr<IGameObject> watched;
    {
        CKXLevel level(nullptr, nullptr);
        level.Load(0);
        for (const int32_t id : {130, 5001, 7002}) {
            // The registry holds the only strong reference.
            IGameObject* object = new CCountingObject(0, &shutdowns, &telegrams);
            object->Init(&level, nullptr, id);
            level.AddObject(object);
        }
        watched = level.FindObjectByID(7002);
        level.PostTelegram(nullptr, level.FindObjectByID(130), 40, nullptr, 5.0f);
        const ref_ptr<IGameObject> loaded(new CCountingObject(7002));
        level.RegisterLoadedObject(loaded);
    }
    EXPECT_EQ(shutdowns, (std::vector<int32_t>{130, 5001, 7002}));
    // The unload telegram to everyone, then the flush of what was queued.
    EXPECT_EQ(telegrams, (std::vector<int32_t>{40, 66, 66, 66}));
    EXPECT_FALSE(watched.IsAlive());
    EXPECT_EQ(CKXLevel::GetCurrentLevel(), nullptr);
}

TEST_F(RegistryTest, ObjectsReadFromASaveAreKeptByIdUntilUnload)
{
    const ref_ptr<IGameObject> first(new CCountingObject(7002));
    const ref_ptr<IGameObject> second(new CCountingObject(7002));
    level.RegisterLoadedObject(first);
    level.RegisterLoadedObject(first);
    EXPECT_EQ(Thrown([&] { level.RegisterLoadedObject(second); }), "Serialize: Object ID Duplicate");
    EXPECT_EQ(level.FindLoadedObject(7002), first);
    EXPECT_EQ(level.FindLoadedObject(7003), nullptr);
    // The load map is not the registry.
    EXPECT_EQ(level.GetObjectByID(7002), nullptr);
}

TEST_F(RegistryTest, ATelegramToAnIdWithoutObjectIsDroppedWithAWarningInsteadOfReachingEveryone)
{
    const ref_ptr<CCountingObject> receiver = Add(130);
    const ref_ptr<CCountingObject> bystander = Add(7002);
    OstrelTest::CLogCapture log;
    for (const int32_t id : {-1, 0, 252, 253, 5001, 6499, 7001}) {
        level.SendTelegramToId(nullptr, id, KXObjects::ETelegramID::REMOVE, nullptr);
    }
    level.SendTelegramToId(nullptr, 130, KXObjects::ETelegramID::REMOVE, nullptr);
    level.GetTelegramDispatcher().Update(level.GetGameTime(), 0.0f);
    EXPECT_EQ(log.Count("WARNING: "), 7);
    EXPECT_EQ(telegrams, std::vector<int32_t>{KXObjects::ETelegramID::REMOVE});
    EXPECT_TRUE(receiver->IsPendingRemoval());
    EXPECT_FALSE(bystander->IsPendingRemoval());
}

TEST(CreateObjectByClassNameTest, OnlyRegisteredGameObjectClassesAreCreated)
{
    WorldTest::RegisterWorldTypes();
    const ref_ptr<IGameObject> provider = CreateObjectByClassName("KXObjects::CKXLevelProvider");
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->GetId(), 0);
    EXPECT_FALSE(provider->IsInitialised());
    // Unknown names, and registered classes that are no game objects, fail alike.
    for (const char* name : {"KXObjects::CNoSuchManager", "", "Ostrel::CReferenced", "int", "Ostrel::Geometry::CPoint"}) {
        EXPECT_EQ(Thrown([&] { CreateObjectByClassName(name); }),
                  std::string("Create Instance of class '") + name + "' Error");
    }
}

} // namespace
