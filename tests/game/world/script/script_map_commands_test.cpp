// The map commands of the level script: switching objects, moving the camera to a place and the
// survey line with its define placeholders; objects gone since the script was read end the
// command with a warning.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/foundation/Exception.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/script/ScriptMapCommands.h"
#include "game/world/script/XMLScript.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/script/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using KXXMLScript::CXMLScript;

// Runs small script bodies against a bare level and checks what the map commands leave behind in
// the level, its buildings and the log. A test adds the buildings it needs, then loads a script,
// because commands look up their objects while the text is read and a bad reference already fails
// there. One update then runs the commands, and a false result means the script has ended. The
// table of defines is shared by the whole program, so the fixture copies it at the start and puts
// it back at the end.
class ScriptMapCommandsTest : public ::testing::Test {
protected:
    ScriptMapCommandsTest()
    {
        WorldTest::RegisterWorldTypes();
        m_defines = CDef::GetTable();
        m_level.Load(0);
        m_level.Load(1);
    }
    // The script goes first, while the level it is bound to still exists. The objects are shut
    // down here because the level is a member and outlives this body.
    ~ScriptMapCommandsTest() override
    {
        m_script.reset();
        for (auto& object : m_objects) {
            object->Shutdown();
        }
        CDef::GetTable() = m_defines;
    }
    // The reference kept in m_objects holds the building after a test removes it from the level,
    // and lets the destructor shut it down even then.
    Ostrel::ref_ptr<KXObjects::CKXBuilding> AddBuilding(int32_t id)
    {
        const Ostrel::ref_ptr<KXObjects::CKXBuilding> building(new KXObjects::CKXBuilding);
        building->Init(&m_level, nullptr, id);
        m_level.AddObject(building);
        m_objects.emplace_back(building.get());
        return building;
    }
    // Each call destroys the script before it, so a reference from an earlier call must not be
    // used again. Binding comes before the text, since reading it already looks up objects in the
    // level.
    CXMLScript& Load(const std::string& body)
    {
        m_script = std::make_unique<CXMLScript>();
        m_script->Bind(&m_level);
        ScriptTest::LoadText(*m_script, ScriptTest::Script(body));
        return *m_script;
    }
    // Only the engine's own exception becomes text; another type escapes and fails the test. A
    // script that failed to load stays in m_script until the next load.
    std::string LoadError(const std::string& body)
    {
        try {
            Load(body);
        } catch (const Ostrel::CException& error) {
            return error.GetMessage().c_str();
        }
        return "loaded";
    }

    OstrelTest::CLogCapture m_log;
    CDefineTable m_defines;
    CKXLevel m_level{nullptr, nullptr};
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> m_objects;
    std::unique_ptr<CXMLScript> m_script;
};

TEST_F(ScriptMapCommandsTest, SurveyPlaceholdersTakeTheDefinesInTheirKindsForm)
{
    CDef::Get(KXDef::G_MONEY).intValue = 120;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, giving 1:02:05; 65 seconds have no hour
    // part and give 01:05.
    CDef::Get(KXDef::ADS_TIME_NEWSPAPER).time = 3725.0f;
    CDef::Get(KXDef::ADS_TIME_RADIO).time = 65.0f;
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"money %G_MONEY%!", "money 120!"},
        {"%ADS_TIME_NEWSPAPER% %ADS_TIME_RADIO%", "1:02:05 01:05"},
        {"%", ""},
        {"%%", "%"},
        {"%G_MONEY", "G_MONEY"},
        {"%NOT_A_DEFINE%x%", "%NOT_A_DEFINE%x"},
        {"no placeholder", "no placeholder"},
    };
    // A sign without a partner is dropped and the text after it stays, a doubled sign gives one,
    // and an unknown name keeps both its signs.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(KXXMLScript::ExpandSurveyText(entry.text), entry.expected);
    }
}

TEST_F(ScriptMapCommandsTest, TheSurveyLineIsWrittenAsTextNotAsAFormat)
{
    CDef::Get(KXDef::G_MONEY).intValue = 77;
    // After the money, the next two signs pair up around "s ", an unknown name, and stay as they
    // are. The last sign has no partner and vanishes, so "%n%x" ends as "%nx". Used as a format,
    // the remaining %s and %n would read arguments that were never passed.
    CXMLScript& script = Load("<survey_log txt=\"paid %G_MONEY% %s %n%x\"/>");
    EXPECT_FALSE(script.Update(0.1f));
    EXPECT_TRUE(m_log.Contains("paid 77 %s %nx")) << m_log.Text();
}

TEST_F(ScriptMapCommandsTest, ObjectSwitchesOnlyTheFlagsGiven)
{
    EXPECT_EQ(LoadError("<object object=\"MARKET\" visible=\"true\"/>"), "ScriptError:1 - Object Not Exist!");
    const auto building = AddBuilding(ELevelObjectID::MARKET);
    // The flags start out different, so a command that also touched the one it was not given would
    // show.
    building->SetVisible(false);
    building->SetActive(true);
    EXPECT_FALSE(Load("<object object=\"MARKET\" visible=\"true\"/>").Update(0.1f));
    EXPECT_TRUE(building->IsVisible());
    EXPECT_TRUE(building->IsActive());
    EXPECT_FALSE(Load("<object object=\"MARKET\" active=\"false\"/>").Update(0.1f));
    EXPECT_TRUE(building->IsVisible());
    EXPECT_FALSE(building->IsActive());
}

TEST_F(ScriptMapCommandsTest, AnObjectGoneSinceLoadingIsWarnedAboutAndLeftAlone)
{
    const auto building = AddBuilding(ELevelObjectID::MARKET);
    building->InitCrops();
    building->GetCrop()->current = 4;
    building->SetVisible(false);
    // All four commands find the building while loading; it is removed only afterwards. Each then
    // warns once and ends, so a single update gets through them all.
    CXMLScript& script = Load("<object object=\"MARKET\" visible=\"true\"/><scroll_map place=\"MARKET\"/>"
                              "<crops object=\"MARKET\" add=\"3\"/><building object=\"MARKET\" progress=\"0.5\"/>");
    const int mode = m_level.GetCameraMode();
    m_level.RemoveObject(building.get());
    EXPECT_FALSE(script.Update(0.1f));
    EXPECT_EQ(m_log.Count("WARNING: script command"), 4) << m_log.Text();
    EXPECT_EQ(m_level.GetCameraMode(), mode);
    // Both the object and the building command would have shown it, so staying hidden proves that
    // neither reached it.
    EXPECT_FALSE(building->IsVisible());
}

TEST_F(ScriptMapCommandsTest, ScrollMapSendsTheCameraToAnObjectWithoutShapes)
{
    const auto building = AddBuilding(ELevelObjectID::MARKET);
    EXPECT_FALSE(Load("<scroll_map place=\"MARKET\"/>").Update(0.1f));
    EXPECT_EQ(m_level.GetCameraMode(), CKXLevel::CAMERA_GO_TO_LOCKED);
    EXPECT_EQ(m_level.GetCameraTarget().GetObject(), building.get());
}

TEST_F(ScriptMapCommandsTest, CropsAreCountedUpToTheirMaximum)
{
    EXPECT_EQ(LoadError("<crops object=\"MARKET\" add=\"1\"/>"), "ScriptError:1 - Crop Object Not Exist");
    const auto field = AddBuilding(ELevelObjectID::MARKET);
    field->InitCrops();
    const struct {
        int32_t current;
        int32_t maximum;
        const char* body;
        int32_t expected;
    } cases[] = {
        {8, 10, "<crops object=\"MARKET\" add=\"5\"/>", 10},
        {8, -1, "<crops object=\"MARKET\" add=\"5\"/>", 13},
        {8, 10, "<crops object=\"MARKET\" set=\"exp:3.9\"/>", 3},
        {8, 10, "<crops object=\"MARKET\" set=\"exp:1/0\"/>", 10},
    };
    // 8 + 5 stops at the maximum of 10, while a maximum of -1 sets no limit and gives 13. The
    // expression 3.9 loses its fraction, and the division by zero ends at the maximum.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.body);
        field->GetCrop()->current = entry.current;
        field->GetCrop()->maximum = entry.maximum;
        EXPECT_FALSE(Load(entry.body).Update(0.1f));
        EXPECT_EQ(field->GetCrop()->current, entry.expected);
    }
}

TEST_F(ScriptMapCommandsTest, BuildingBeginsTheConstructionOfABuildingOnly)
{
    // A plain game object exists under this id, so the load gets past the lookup and fails on the
    // class instead.
    m_objects.emplace_back(new KXObjects::IGameObject);
    m_objects.back()->Init(&m_level, nullptr, ELevelObjectID::FOOD_STORAGE);
    m_level.AddObject(m_objects.back());
    const auto house = AddBuilding(ELevelObjectID::MARKET);
    house->SetVisible(false);
    EXPECT_EQ(LoadError("<building object=\"FOOD_STORAGE\" progress=\"0.5\"/>"),
              "ScriptError:1 - ObjectID: 50, class derived not from Building");
    EXPECT_EQ(LoadError("<building object=\"MARKET\" progress=\"x\"/>"), "ScriptError:1 - bad Progress param");
    EXPECT_FALSE(Load("<building object=\"MARKET\" progress=\"0.25\"/>").Update(0.1f));
    EXPECT_TRUE(house->IsVisible());
}

TEST_F(ScriptMapCommandsTest, PlayNamesASoundOfTheTable)
{
    EXPECT_EQ(LoadError("<play sample=\"NO_SUCH_SOUND\"/>"), "EnumName: NO_SUCH_SOUND. Not Found!!!");
    // This takes the entry at index 1, so the table needs at least two. Name and value both come
    // from the table, which keeps the test independent of any particular sound.
    const auto& first = GetSoundIdTable().GetEntries()[1];
    Load(std::string("<play sample=\"") + first.name + "\"/>");
    // The script is never updated: the sound is already resolved once the text is loaded.
    const auto* play = dynamic_cast<const KXXMLScript::PlaySampleCmd*>(m_script->GetChild(0));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetSample(), first.value);
}

} // namespace
