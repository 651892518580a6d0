// The level script's events on the map: worm and mole invasions with their counter dialogs and the
// counter rule, trash events on a layout layer and at random, and lost-object searches run by a
// manager of their own, against recording managers that count their pests down; and the save
// records of the invasion and the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/menu/MenuState.h"
#include "game/world/decor/LostObjectsMgr.h"
#include "game/world/farm/KXPests.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/EventManagers.h"
#include "game/world/script/ScriptInvasion.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/world/level/UnloadingLevel.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/objects/GeoPlaceFixture.h"
#include "tests/game/world/script/RecordingScriptDesktop.h"
#include "tests/game/world/script/ScriptTestSupport.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using KXTasks::CTaskBase;
using KXObjects::IGameObject;
using LevelDouble::CUnloadingLevel;
using Ostrel::ref_ptr;

// A manager that writes each request into the shared journal and counts its pests: the task is
// done once none is left.
class CRecordingManager : public IGameObject,
                          public KXObjects::IWormManager,
                          public KXObjects::IMoleManager,
                          public KXObjects::IEventTrashManager {
public:
    explicit CRecordingManager(std::vector<std::string>& journal) : m_journal(journal) {}

    void WormsAppear(int32_t count, float speed, int32_t type) override
    {
        m_journal.push_back("worms " + std::to_string(count) + " " + std::to_string(speed).substr(0, 4) + " " +
                            std::to_string(type));
        remaining += count;
    }
    void AddMoles(int32_t count) override
    {
        m_journal.push_back("moles " + std::to_string(count));
        remaining += count;
    }
    void DropTrashOnLayer(const char* layerName) override
    {
        m_journal.push_back(std::string("trash on ") + layerName);
        ++remaining;
    }
    void DropRandomTrash() override
    {
        m_journal.push_back("trash at random");
        ++remaining;
    }
    void CheckTaskDone(ref_ptr<KXTasks::CTaskObjectWatcher> task, float) override
    {
        if (task != nullptr && remaining <= 0) {
            task->SetDone(true);
        }
    }
    void DescribeTask(ref_ptr<CTaskBase> task, const KXTasks::CTaskDrawFrame&) override
    {
        task->SetDescription(std::to_string(remaining) + " left");
    }

    int32_t remaining = 0;

private:
    std::vector<std::string>& m_journal;
};

class ScriptInvasionTest : public GeoTest::CGeoPlaceTest {
protected:
    void SetUp() override
    {
        CGeoPlaceTest::SetUp();
        WorldTest::RegisterWorldTypes();
        m_layout = CGeoPlaceTest::Load("Level.place", {GeoTest::Layer(1, "TrashEvent", {GeoTest::Box("t1", 11, 100, 100, 10, 10),
                                                                        GeoTest::Box("t2", 12, 200, 100, 10, 10)}),
                                        GeoTest::Layer(2, "LostPlaces", {GeoTest::Box("l1", 13, 300, 300, 10, 10)})});
        m_level = std::make_unique<CUnloadingLevel>(nullptr, nullptr);
        m_level->Load(0);
        m_level->Load(1);
        m_level->SetLevelMap(m_layout);
        // The recording managers take the places of the level's own.
        for (const int32_t id : {WORM_MANAGER, MOLE_MANAGER, EVENT_TRASH_MANAGER}) {
            m_level->RemoveObject(m_level->GetObjectByID(id).get());
            ref_ptr<CRecordingManager> manager(new CRecordingManager(journal));
            manager->Init(m_level.get(), nullptr, id);
            m_level->AddObject(manager);
            managers.push_back(manager);
        }
    }
    void TearDown() override
    {
        m_script.reset();
        managers.clear();
        m_level->Unload();
        m_level.reset();
        CGeoPlaceTest::TearDown();
    }

    CRecordingManager& Worms() { return *managers[0]; }
    CRecordingManager& Moles() { return *managers[1]; }
    CRecordingManager& Trash() { return *managers[2]; }

    using CGeoPlaceTest::Load;
    CXMLScript& Load(const std::string& body)
    {
        m_script = std::make_unique<CXMLScript>();
        m_script->Bind(m_level.get());
        m_script->SetDesktop(&desktop);
        ScriptTest::LoadText(*m_script, ScriptTest::Script(body));
        return *m_script;
    }
    std::string LoadError(const std::string& body)
    {
        CXMLScript other;
        other.Bind(m_level.get());
        const std::string thrown = OstrelTest::Thrown([&] { ScriptTest::LoadText(other, ScriptTest::Script(body)); });
        return thrown == "(none)" ? "loaded" : thrown;
    }
    // One frame: the script, then the task list; true while the script runs.
    bool Frame()
    {
        const bool running = m_script->Update(0.1f);
        m_level->GetTaskManager()->Update(0.1f, 0.0f);
        return running;
    }
    KXObjects::CKXTaskManager& Tasks() { return *m_level->GetTaskManager(); }
    const KXTasks::CTaskObjectWatcher* Watcher(int32_t index)
    {
        return dynamic_cast<const KXTasks::CTaskObjectWatcher*>(Tasks().GetTask(index).get());
    }
    // Frames until the script ends; -1 when it still runs after `limit`.
    int FramesToEnd(int limit = 100)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            if (!Frame()) {
                return frame;
            }
        }
        return -1;
    }

    std::vector<std::string> journal;
    std::vector<ref_ptr<CRecordingManager>> managers;
    ScriptTest::CRecordingScriptDesktop desktop;
    std::unique_ptr<CUnloadingLevel> m_level;
    std::unique_ptr<CXMLScript> m_script;
    Ostrel::Graphics::PlaceFile::CPlaceFile* m_layout = nullptr;
};

TEST_F(ScriptInvasionTest, BadInputFailsTheLoadWithItsMessage)
{
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"<invaders type=\"3\"/>", "ScriptError:1 - Worms Type is Invalid!"},
        {"<mole type=\"-1\"/>", "ScriptError:1 - Worms Type is Invalid!"},
        {"<invaders count=\"5\" speed=\"2.5\" type=\"2\"/>", "loaded"},
        {"<clean_trash create_task=\"false\" task_id=\"T1\"/>",
         "ScriptError:1 - task_ID not needed here! because \"create_task\"=false"},
        {"<clean_trash layer=\"NoSuchLayer\" count=\"2\"/>", "loaded"},
        {"<find_task layer=\"LostPlaces\" item=\"NO_SUCH_FOOD\"/>", "ScriptError:1 - bad Food Item: 'NO_SUCH_FOOD'"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.body);
        EXPECT_EQ(LoadError(entry.body), entry.message);
    }
}

TEST_F(ScriptInvasionTest, AnInvasionWithoutAttributesBringsTenWormsAndRunsUntilTheyAreGone)
{
    Load("<invaders/>");
    EXPECT_TRUE(Frame());
    EXPECT_EQ(journal, std::vector<std::string>{"worms 10 1.00 0"});
    EXPECT_EQ(desktop.journal, (std::vector<std::string>{"push 13", "apply from 0"}));
    ASSERT_EQ(Tasks().GetTaskCount(), 1);
    ASSERT_NE(Watcher(0), nullptr);
    EXPECT_EQ(Watcher(0)->GetObject().get(), &Worms());
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_TRUE(Frame());
    }
    Worms().remaining = 0;
    EXPECT_GT(FramesToEnd(), 0);
}

TEST_F(ScriptInvasionTest, TheCounterRuleWaitsForDialogsButJoinsItsOwnCounter)
{
    // A pause dialog holds a new invasion back.
    desktop.states = {SHOW_HINT_DLG};
    Load("<invaders count=\"4\"/>");
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(journal.empty());
    desktop.states.clear();
    EXPECT_TRUE(Frame());
    EXPECT_EQ(journal, std::vector<std::string>{"worms 4 1.00 0"});

    // With the worm counter shown, a second invasion starts at once and the task list keeps one
    // watcher of the manager; the mole counter still waits for it.
    CXMLScript& first = *m_script.release();
    desktop.states.push_back(SHOW_HINT_DLG);
    Load("<invaders count=\"3\" type=\"1\"/><mole count=\"2\"/>");
    EXPECT_TRUE(Frame());
    EXPECT_EQ(journal, (std::vector<std::string>{"worms 4 1.00 0", "worms 3 1.00 1"}));
    EXPECT_EQ(Tasks().GetTaskCount(), 1);
    EXPECT_EQ(Worms().remaining, 7);
    desktop.states = {};
    EXPECT_TRUE(Frame());
    EXPECT_EQ(journal.back(), "moles 2");
    EXPECT_EQ(desktop.states.back(), SHOW_MOLE_COUNTER_DLG);
    ASSERT_EQ(Tasks().GetTaskCount(), 2);
    EXPECT_EQ(Watcher(1)->GetObject().get(), &Moles());
    delete &first;
}

TEST_F(ScriptInvasionTest, TrashDropsOnTheLayerAndAtRandomWithAnOptionalTask)
{
    // Three random drops and no task: the command ends in its first update.
    Load("<clean_trash count=\"3\" create_task=\"false\"/>");
    EXPECT_FALSE(Frame());
    EXPECT_EQ(journal, std::vector<std::string>(3, "trash at random"));
    EXPECT_EQ(Tasks().GetTaskCount(), 0);

    // A layer of the layout is dropped on by its name; a name without a layer gives none, and says so.
    journal.clear();
    OstrelTest::CLogCapture log;
    Load("<clean_trash layer=\"TrashEvent\" count=\"1\" create_task=\"false\"/>"
         "<clean_trash layer=\"Elsewhere\" count=\"0\" create_task=\"false\"/>");
    EXPECT_FALSE(Frame());
    EXPECT_EQ(journal, (std::vector<std::string>{"trash on TrashEvent", "trash at random"}));
    EXPECT_TRUE(log.Contains("WARNING: clean_trash (line 1): the layout has no layer 'Elsewhere'; only random trash "
                             "is dropped"))
        << log.Text();
    EXPECT_FALSE(log.Contains("'TrashEvent'")) << log.Text();

    // Neither layer nor count: only the task, with its description, until the trash is gone.
    journal.clear();
    Load("<clean_trash txt=\"Clean up\"/>");
    Trash().remaining = 2;
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(journal.empty());
    ASSERT_EQ(Tasks().GetTaskCount(), 1);
    EXPECT_EQ(Watcher(0)->GetObject().get(), &Trash());
    EXPECT_EQ(Watcher(0)->GetText(), "Clean up");
    EXPECT_EQ(Watcher(0)->GetDescription(), "TASK_TRASH_CLEAN_DESC");
    EXPECT_TRUE(Frame());
    Trash().remaining = 0;
    EXPECT_GT(FramesToEnd(), 0);
}

TEST_F(ScriptInvasionTest, ASearchMakesItsManagerAndAnnouncesItsTaskAfterItsChildren)
{
    Load("<find_task layer=\"LostPlaces\" count=\"4\" item=\"FIND_HERB\"><pause time=\"1\"/></find_task>");
    EXPECT_TRUE(Frame());
    const auto* command = dynamic_cast<const KXXMLScript::FindLostObjectCmd*>(m_script->GetChild(0));
    ASSERT_NE(command, nullptr);
    KXObjects::CLostObjectsMgr* manager = command->GetManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(m_level->GetObjectByID(manager->GetId()).get(), manager);
    EXPECT_EQ(manager->GetItem(), EFoodItem::FIND_HERB);
    // The layer has one place: one item is hidden however many are asked for.
    EXPECT_EQ(manager->GetRemaining(), 1);
    // The pause runs first; the task follows it.
    int frames = 1;
    while (Tasks().GetTaskCount() == 0 && frames < 50) {
        EXPECT_TRUE(Frame());
        ++frames;
    }
    EXPECT_GE(frames, 10);
    ASSERT_EQ(Tasks().GetTaskCount(), 1);
    EXPECT_EQ(Watcher(0)->GetObject().get(), manager);
    // Once a villager has taken the item the search is over: the manager leaves the level at its
    // next update, held by the watcher until the task is done.
    const ref_ptr<IGameObject> kept(manager);
    EXPECT_TRUE(Frame());
    EXPECT_EQ(Tasks().GetTaskCount(), 1);
    manager->GetEntries()[0].item->UseByUnit(nullptr, 0, 0);
    manager->Update(0.1f, 0.0f);
    EXPECT_TRUE(manager->IsPendingRemoval());
    EXPECT_GT(FramesToEnd(), 0);
    EXPECT_EQ(command->GetManager(), nullptr);
    EXPECT_EQ(m_level->GetObjectByID(kept->GetId()), kept);
}

TEST_F(ScriptInvasionTest, ASearchOnALayerTheLayoutLacksIsLoggedPlacesNothingAndKeepsItsTask)
{
    OstrelTest::CLogCapture log;
    Load("<find_task layer=\"Nowhere\" count=\"2\" item=\"FIND_BIRD\"/>");
    EXPECT_TRUE(log.Contains("WARNING: find_task (line 1): the layout has no layer 'Nowhere'; no lost objects are placed"))
        << log.Text();
    EXPECT_TRUE(Frame());
    const auto* command = dynamic_cast<const KXXMLScript::FindLostObjectCmd*>(m_script->GetChild(0));
    ASSERT_NE(command->GetManager(), nullptr);
    EXPECT_EQ(command->GetManager()->GetRemaining(), 0);
    ASSERT_EQ(Tasks().GetTaskCount(), 1);
    EXPECT_EQ(Watcher(0)->GetObject().get(), command->GetManager());
}

TEST_F(ScriptInvasionTest, TheInvasionRecordCarriesItsEmptyChunkAndRefusesAnother)
{
    const char* body = "<invaders count=\"2\"/>";
    Load(body);
    KXXMLScript::CBaseCmd& command = *m_script->GetChild(0);
    std::vector<uint8_t> bytes = ScriptTest::Save(command);
    Load(body);
    EXPECT_EQ(OstrelTest::Thrown([&] { ScriptTest::Restore(*m_script->GetChild(0), bytes); }), "(none)");
    EXPECT_EQ(ScriptTest::Save(*m_script->GetChild(0)), bytes);
    // The trailing chunk's id: 0xFA17 written little-endian right after the command chunk.
    const std::vector<uint8_t> id = {0x17, 0xFA, 0x00, 0x00};
    const auto at = std::search(bytes.begin(), bytes.end(), id.begin(), id.end());
    ASSERT_NE(at, bytes.end());
    *at = 0x18;
    EXPECT_EQ(OstrelTest::Thrown([&] { ScriptTest::Restore(*m_script->GetChild(0), bytes); }), "");
}

TEST_F(ScriptInvasionTest, ASavedSearchRestoresItsManagerOrNoneForAnotherObject)
{
    const std::string body =
        "<find_task layer=\"LostPlaces\" count=\"3\" item=\"FIND_PERL\"><pause time=\"5\"/></find_task>";
    Load(body);
    EXPECT_TRUE(Frame());
    const int32_t id =
        dynamic_cast<const KXXMLScript::FindLostObjectCmd*>(m_script->GetChild(0))->GetManager()->GetId();
    const std::vector<uint8_t> bytes = ScriptTest::Save(*m_script->GetChild(0));

    // Each restore reads into a level of its own, as a loaded game does; `place` sets what it holds
    // under the manager's id.
    std::vector<std::unique_ptr<CUnloadingLevel>> levels;
    std::vector<std::unique_ptr<CXMLScript>> scripts;
    const auto restore = [&](const std::function<void(CKXLevel&)>& place) {
        levels.push_back(std::make_unique<CUnloadingLevel>(nullptr, nullptr));
        CUnloadingLevel& level = *levels.back();
        level.Load(0);
        level.Load(1);
        level.SetLevelMap(m_layout);
        place(level);
        scripts.push_back(std::make_unique<CXMLScript>());
        scripts.back()->Bind(&level);
        ScriptTest::LoadText(*scripts.back(), ScriptTest::Script(body));
        ScriptTest::Restore(*scripts.back()->GetChild(0), bytes);
        return dynamic_cast<const KXXMLScript::FindLostObjectCmd*>(scripts.back()->GetChild(0))->GetManager();
    };

    // The level's manager of that id is the one the search watches again.
    ref_ptr<KXObjects::CLostObjectsMgr> held;
    KXObjects::CLostObjectsMgr* restored = restore([&](CKXLevel& level) {
        held = new KXObjects::CLostObjectsMgr();
        held->Init(&level, nullptr, id);
        level.AddObject(held);
    });
    EXPECT_EQ(restored, held.get());
    EXPECT_EQ(held->GetItem(), EFoodItem::FIND_PERL);
    EXPECT_EQ(held->GetRemaining(), 1);

    // Missing from the level: the record brings a manager of the same search back into it.
    restored = restore([](CKXLevel&) {});
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetId(), id);
    ASSERT_EQ(restored->GetRemaining(), 1);
    EXPECT_EQ(restored->GetEntries()[0].item->GetOwner(), restored);
    EXPECT_EQ(levels.back()->GetObjectByID(id).get(), restored);

    // An object of another class under that id leaves the search without a manager.
    OstrelTest::CLogCapture log;
    EXPECT_EQ(restore([&](CKXLevel& level) {
                  ref_ptr<IGameObject> other(new IGameObject);
                  other->Init(&level, nullptr, id);
                  level.AddObject(other);
              }),
              nullptr);
    EXPECT_TRUE(log.Contains("its record is skipped")) << log.Text();

    scripts.clear();
    for (auto& level : levels) {
        level->Unload();
    }
}

TEST(EventManagerPlaceholderTest, TheLevelsOwnManagersTakeTheRequests)
{
    WorldTest::RegisterWorldTypes();
    CUnloadingLevel level(nullptr, nullptr);
    level.Load(0);
    level.Load(1);
    // The pests' managers are their own classes; a level without their layouts sends no pests.
    ASSERT_NE(dynamic_cast<KXObjects::CKXWormManager*>(level.GetWormManager()), nullptr);
    ASSERT_NE(dynamic_cast<KXObjects::CKXMoleManager*>(level.GetMoleManager()), nullptr);
    ASSERT_NE(level.GetEventTrashManager(), nullptr);
    OstrelTest::CLogCapture log;
    for (int round = 0; round < 2; ++round) {
        level.GetWormManager()->WormsAppear(3, 1.0f, 0);
        level.GetMoleManager()->AddMoles(2);
        level.GetEventTrashManager()->DropRandomTrash();
    }
    EXPECT_TRUE(dynamic_cast<KXObjects::CKXWormManager*>(level.GetWormManager())->GetWorms().empty());
    EXPECT_TRUE(dynamic_cast<KXObjects::CKXMoleManager*>(level.GetMoleManager())->GetMoles().empty());
    // Earlier tests of the program may have used it already: at most once.
    size_t count = 0;
    const std::string name = "CKXEventTrashManager::DropRandomTrash";
    for (size_t at = log.Text().find(name); at != std::string::npos; at = log.Text().find(name, at + 1)) {
        ++count;
    }
    EXPECT_LE(count, 1u);
    level.Unload();
}

} // namespace
