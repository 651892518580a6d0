// Choosing a villager from the level script and giving it orders: the score rules over the
// registry's living villagers, the subject of the enclosing block, selection and camera, and the
// walk, stay and carry orders as patterns of the chosen villager.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Random.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/script/ScriptVillagers.h"
#include "game/world/script/XMLScript.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"
#include "tests/game/world/script/RecordingScriptDesktop.h"
#include "tests/game/world/script/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using KXXMLScript::CXMLScript;
using Ostrel::ref_ptr;

// The arrival dialog as the script sees it: a dialog that takes the villager.
class CArrivalDialog : public CMenuDialog, public KXMenu::CUnitReference {};

// Runs script fragments against the behaviour fixture's level with three villagers, 5001 (m_unit),
// 5002 and 5003. A test loads its fragment with Load or LoadError, calls Update and then looks at
// the subject, the villagers' requested patterns or the recording desktop. The first and third
// villager are 60 years old, which leaves the second as the one an age range of 20 to 40 picks
// out.
class ScriptVillagersTest : public BehaviourTest::CVillagerCommandTest {
protected:
    void SetUp() override
    {
        CVillagerCommandTest::SetUp();
        // The level's managers, its provider among them.
        m_level.Load(1);
        // Some tests reseed the shared generator, so its whole state is copied here and put back
        // in TearDown.
        m_saved = Ostrel::GetRandomGenerator();
        m_second = MakeVillager(5002);
        m_third = MakeVillager(5003);
        m_unit->SetAge(60.0f);
        m_third->SetAge(60.0f);
    }
    void TearDown() override
    {
        // The script is bound to the level, so it goes before the base fixture takes its part
        // down.
        m_script.reset();
        Ostrel::GetRandomGenerator() = m_saved;
        CVillagerCommandTest::TearDown();
    }
    // Binds the level and the desktop before the text is read, so commands find both while
    // loading. The new script replaces the previous one, so a reference from an earlier call is
    // dead afterwards.
    CXMLScript& Load(const std::string& body)
    {
        m_script = std::make_unique<CXMLScript>();
        m_script->Bind(&m_level);
        m_script->SetDesktop(&m_desktop);
        ScriptTest::LoadText(*m_script, ScriptTest::Script(body));
        return *m_script;
    }
    // Gives the message of a failed load, or "loaded". Other exception types pass through and fail
    // the test. After a good load the script stays in m_script and can be updated.
    std::string LoadError(const std::string& body)
    {
        try {
            Load(body);
        } catch (const Ostrel::CException& error) {
            return error.GetMessage().c_str();
        }
        return "loaded";
    }
    // Needs a script from Load. The raw pointer is for comparing and holds no reference.
    KXObjects::IGameObject* Subject() const { return m_script->GetSubject().get(); }

    Ostrel::CRandomGenerator m_saved;
    ref_ptr<CKXUnit> m_second;
    ref_ptr<CKXUnit> m_third;
    ScriptTest::CRecordingScriptDesktop m_desktop;
    std::unique_ptr<CXMLScript> m_script;
};

TEST_F(ScriptVillagersTest, BadInputFailsTheLoadWithItsMessage)
{
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"<unit_move pos=\"1,2\"/>", "ScriptError:1 - Select Unit Not Found"},
        {"<block><unit_wait wait=\"3\"/></block>", "ScriptError:1 - Select Unit Not Found"},
        {"<unit_select><unit_carry set=\"NO_SUCH_ITEM\"/></unit_select>", "EnumName: NO_SUCH_ITEM. Not Found!!!"},
        // Pairs that do not read as pairs keep their defaults.
        {"<unit_select age=\"5\" builder=\"a,b\"/>", "loaded"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.body);
        EXPECT_EQ(LoadError(entry.body), entry.message);
    }
}

TEST_F(ScriptVillagersTest, TheSubjectIsTheLevelUntilTheSelectionRuns)
{
    // Loading alone must not choose, so the subject is read once before the first Update and once
    // after it.
    CXMLScript& script = Load("<unit_select unit_id=\"5003\"><unit_wait wait=\"100\"/></unit_select>");
    EXPECT_EQ(Subject(), m_level.GetLevelProvider().get());
    script.Update(0.1f);
    EXPECT_EQ(Subject(), m_third.get());
}

TEST_F(ScriptVillagersTest, AMissingIdTakesTheBestScore)
{
    // Only the second villager is in the age range: at least 15 against at most 4.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        // Twenty seeds vary the random part of the score, which must not outweigh the age match
        // under any of them.
        Ostrel::GetRandomGenerator().Seed(seed);
        // The expression gives 5999, an id that none of the three villagers has, so the choice
        // falls back to the scores.
        CXMLScript& script = Load("<unit_select unit_id=\"exp:5000+999\" age=\"20,40\"><unit_wait/></unit_select>");
        script.Update(0.1f);
        EXPECT_EQ(Subject(), m_second.get()) << seed;
    }
}

TEST_F(ScriptVillagersTest, EqualBestScoresKeepTheEarlierVillager)
{
    // A seed under which the three plain scores (r mod 5) tie for the best between the first two.
    uint32_t seed = 1;
    // The search ends quickly: 10 of the 125 equally likely triples fit, about one seed in 12. A
    // fitting triple is 3, 3, 1, where the first two share the best score and the third stays
    // below.
    for (;; ++seed) {
        Ostrel::CRandomGenerator probe(seed);
        const uint32_t a = probe.Next() % 5;
        const uint32_t b = probe.Next() % 5;
        const uint32_t c = probe.Next() % 5;
        if (a > 0 && a == b && c < a) {
            break;
        }
    }
    // The probe used up its own draws, so the shared generator starts afresh from the seed found.
    // The selection has to see the same three numbers in villager order; another draw before it
    // would shift them and break the tie.
    Ostrel::GetRandomGenerator().Seed(seed);
    CXMLScript& script = Load("<unit_select><unit_wait/></unit_select>");
    script.Update(0.1f);
    EXPECT_EQ(Subject(), m_unit.get());
}

TEST_F(ScriptVillagersTest, NoVillagerClearsTheSubjectAndTheOrdersDoNothing)
{
    for (CKXUnit* unit : {m_unit.get(), m_second.get(), m_third.get()}) {
        unit->Die();
    }
    // The choice is made among the registry's living villagers, so the registry is brought up to
    // date after the deaths.
    m_level.GetUnitsList()->Refresh();
    CXMLScript& script =
        Load("<unit_select select=\"true\" scroll_map=\"true\"><unit_move pos=\"10,10\" wait=\"5\"/>"
             "<unit_carry set=\"CARRY_APPLE\"/></unit_select>");
    // With no villager to walk, even the order with a wait of 5 ends within the first update.
    EXPECT_FALSE(script.Update(0.1f));
    EXPECT_EQ(Subject(), nullptr);
    EXPECT_EQ(m_level.GetSelectedUnit(), nullptr);
}

TEST_F(ScriptVillagersTest, SelectAndScrollMoveTheCameraOnlyTogether)
{
    const int before = m_level.GetCameraMode();
    // The scroll flag without select must change neither the selection nor the camera.
    Load("<unit_select unit_id=\"5002\" scroll_map=\"true\"><unit_wait wait=\"100\"/></unit_select>").Update(0.1f);
    EXPECT_EQ(m_level.GetSelectedUnit(), nullptr);
    EXPECT_EQ(m_level.GetCameraMode(), before);

    Load("<unit_select unit_id=\"5002\" select=\"true\" scroll_map=\"true\"><unit_wait wait=\"100\"/></unit_select>")
        .Update(0.1f);
    EXPECT_EQ(m_level.GetSelectedUnit().get(), m_second.get());
    EXPECT_EQ(m_level.GetCameraMode(), 2);
    EXPECT_EQ(m_level.GetCameraTarget().GetObject(), m_second.get());
}

TEST_F(ScriptVillagersTest, TheOrdersGiveThePatternsAndRunWhileTheVillagerHoldsThem)
{
    CXMLScript& script = Load("<unit_select unit_id=\"5002\"><unit_carry set=\"CARRY_APPLE\"/>"
                              "<unit_move pos=\"400,300\" wait=\"0:10\"/><unit_wait wait=\"7\"/></unit_select>");
    // One update gets through two orders: the carry ends at once and the walk starts. The walk
    // then holds the block, so the stay has not yet replaced its pattern.
    EXPECT_TRUE(script.Update(0.1f));
    EXPECT_EQ(m_second->GetCarryItem(), ECarryItem::CARRY_APPLE);
    EXPECT_FLOAT_EQ(m_second->GetCarryAmount(), 1.0f);
    const auto* move = dynamic_cast<const KXPatterns::CMovePattern*>(m_second->GetRequestedPattern());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetMode(), 1);
    // The wait "0:10" is read as minutes and seconds, hence 10.
    EXPECT_FLOAT_EQ(move->GetWaitTime(), 10.0f);
    EXPECT_FLOAT_EQ(move->GetTarget().GetStoredPoint().x, 400.0f);
    // Nothing has replaced the walk, so the order is still running.
    EXPECT_TRUE(script.Update(0.1f));

    // Another order taking its place ends the walk; the stay follows.
    m_second->SetPattern(new KXPatterns::UnitStayPtr(1.0f), false, true);
    // Losing the walk's pattern ends that order, and the same update already starts the stay.
    EXPECT_TRUE(script.Update(0.1f));
    const auto* stay = dynamic_cast<const KXPatterns::UnitStayPtr*>(m_second->GetRequestedPattern());
    ASSERT_NE(stay, nullptr);
    EXPECT_FLOAT_EQ(stay->GetStayTime(), 7.0f);
    // Replacing the stay ends the last order, and with it the block and the script.
    m_second->SetPattern(new KXPatterns::UnitStayPtr(1.0f), false, true);
    EXPECT_FALSE(script.Update(0.1f));
}

// A stay whose storage is always the same: once one is freed, the next is made at its address.
alignas(std::max_align_t) unsigned char g_patternSlot[1024];
// Set by operator new and cleared by operator delete. There is one slot, so at most one such stay
// may live at a time.
bool g_patternSlotTaken = false;

class CSameSlotStay final : public KXPatterns::UnitStayPtr {
public:
    CSameSlotStay() : UnitStayPtr(100.0f) {}

    // The object must fit the slot and the slot must be free, or a living stay would be
    // overwritten. The expectations record a failure but still hand out the slot.
    static void* operator new(size_t size)
    {
        EXPECT_LE(size, sizeof(g_patternSlot));
        EXPECT_FALSE(g_patternSlotTaken);
        g_patternSlotTaken = true;
        return g_patternSlot;
    }
    // The slot is static, so there is nothing to release; clearing the flag lets the next stay
    // take it.
    static void operator delete(void* /*storage*/) noexcept { g_patternSlotTaken = false; }
};

// An order that gives the chosen villager such a stay.
class CSameSlotOrder final : public KXXMLScript::BaseUnitSelectorCmd {
public:
    explicit CSameSlotOrder(KXXMLScript::CCommandBlock* selector) : BaseUnitSelectorCmd(nullptr, selector) {}

    // Overrides nothing but Start, so deciding when the order is over is left to the base class,
    // which is what the test below examines. Without a villager no pattern is made.
    void Start() override
    {
        if (const ref_ptr<CKXUnit> unit = GetUnit()) {
            GivePattern(*unit, new CSameSlotStay());
        }
    }
};

TEST_F(ScriptVillagersTest, AnOrderEndsWhenItsPatternIsGoneEvenIfAnotherTakesItsAddress)
{
    CXMLScript& script = Load("<unit_select unit_id=\"5002\"/>");
    auto* selector = dynamic_cast<KXXMLScript::SelectUnitCmd*>(script.GetChild(0));
    ASSERT_NE(selector, nullptr);
    // The order is added by hand because no script tag creates it. The selector is empty until
    // then, so this order alone decides how long the block runs.
    selector->AddChild(std::make_unique<CSameSlotOrder>(selector));
    EXPECT_TRUE(script.Update(0.1f));
    // Kept for its address. Once the stay is replaced the pointer may be compared but not
    // followed.
    const KXPatterns::CBasePattern* given = m_second->GetRequestedPattern();
    ASSERT_NE(dynamic_cast<const CSameSlotStay*>(given), nullptr);
    EXPECT_TRUE(script.Update(0.1f));

    // The player's order frees the stay, and the next one is made where it was.
    m_second->SetPattern(new KXPatterns::UnitStayPtr(1.0f), false, true);
    // Stops the test if the first stay still lives, since the next line would build over it.
    ASSERT_FALSE(g_patternSlotTaken);
    m_second->SetPattern(new CSameSlotStay(), false, true);
    // The new pattern has the old one's address and type. An order that merely compared pointers
    // would take it for its own and keep running, while the update below must report the end.
    ASSERT_EQ(m_second->GetRequestedPattern(), given);
    EXPECT_FALSE(script.Update(0.1f));
}

TEST_F(ScriptVillagersTest, AWalkToAnObjectWithoutWaitingEndsAtOnce)
{
    const auto storage = AddListener(ELevelObjectID::FOOD_STORAGE);
    CXMLScript& script =
        Load("<unit_select unit_id=\"5001\"><unit_move object=\"FOOD_STORAGE\" wait_for_apply=\"false\"/></unit_select>");
    // The walk is requested, but the order does not wait for it, so the script is done after one
    // update.
    EXPECT_FALSE(script.Update(0.1f));
    const auto* move = dynamic_cast<const KXPatterns::CMovePattern*>(m_unit->GetRequestedPattern());
    ASSERT_NE(move, nullptr);
    // The target is the storage object itself.
    EXPECT_EQ(move->GetTarget().GetObject(), storage.get());
}

} // namespace

namespace {

TEST_F(ScriptVillagersTest, UnitParamRefusesBadParametersAtLoad)
{
    // A pair "2,1" is a factor of 2 for 1 second, and exactly 1 second is already too short. In
    // "0,30" the time is fine but the factor lies below 0.01. A minimum above its maximum is
    // refused. The last case needs no selection because it addresses all villagers, and it shows
    // that a type may be a plain number.
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"<unit_param type=\"HUNGRY\" add=\"0.1\"/>", "ScriptError:1 - UnitParamCmd: Can't find <unit_select/> command"},
        {"<unit_select><unit_param type=\"FUN\" speed_time=\"2,1\"/></unit_select>",
         "ScriptError:1 - speed_time: Time must be greater 1 second"},
        {"<unit_select><unit_param type=\"FUN\" speed_time=\"0,30\"/></unit_select>",
         "ScriptError:1 - speed_time: Multiply must be [0.01 ... 2.0]"},
        {"<unit_select><unit_param type=\"FUN\" minmax=\"0.9,0.2\"/></unit_select>", "ScriptError:1 - Bad MinMax Param"},
        {"<unit_param all_units=\"true\" type=\"3\" add=\"1\"/>", "loaded"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.body);
        EXPECT_EQ(LoadError(entry.body), entry.message);
    }
}

TEST_F(ScriptVillagersTest, UnitParamAdjustsNeedsSkillsAndSpeedOfTheChosenVillager)
{
    m_second->SetShownNeed(EUnitNeed::HUNGRY, 0.4f);
    m_second->AddSkillPoints(ESkill::SKILL_BUILDER, 3);
    // HUNGRY goes 0.4 - 0.3 = 0.1 and is raised to its minimum 0.2. The builder skill goes 3 + 1.5
    // = 4.5 and ends as 5 whole points. Taking 9 from the orange skill stops at 0, and setting FUN
    // to 2 stops at 1.
    Load("<unit_select unit_id=\"5002\"><unit_param type=\"HUNGRY\" add=\"-0.3\" minmax=\"0.2,0.9\"/>"
         "<unit_param type=\"SKILL_BUILDER\" add=\"1.5\" speed_time=\"1.5,30\"/>"
         "<unit_param type=\"SKILL_ORANGE\" add=\"-9\"/><unit_param type=\"FUN\" set=\"exp:2\"/></unit_select>")
        .Update(0.1f);
    EXPECT_FLOAT_EQ(m_second->GetNeed(EUnitNeed::HUNGRY), 0.2f);
    EXPECT_EQ(m_second->GetWorkCount(ESkill::SKILL_BUILDER), 5);
    EXPECT_EQ(m_second->GetWorkCount(ESkill::SKILL_ORANGE), 0);
    EXPECT_FLOAT_EQ(m_second->GetNeed(EUnitNeed::FUN), 1.0f);
    EXPECT_FLOAT_EQ(m_second->GetSpeedModifiers().at(9).factor, 1.5f);
    // The villager outside the selection keeps its skills.
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_BUILDER), 0);
}

TEST_F(ScriptVillagersTest, UnitParamForAllOrForNoVillager)
{
    // LoadError leaves the loaded script in m_script, so the next line can run it.
    ASSERT_EQ(LoadError("<unit_param all_units=\"true\" type=\"TIRED\" set=\"0.25\"/>"), "loaded");
    m_script->Update(0.1f);
    for (CKXUnit* unit : {m_unit.get(), m_second.get(), m_third.get()}) {
        EXPECT_FLOAT_EQ(unit->GetNeed(EUnitNeed::TIRED), 0.25f);
    }
    OstrelTest::CLogCapture log;
    for (CKXUnit* unit : {m_unit.get(), m_second.get(), m_third.get()}) {
        unit->Die();
    }
    m_level.GetUnitsList()->Refresh();
    // An empty selection is no load error: the order reports it in the log when it runs.
    Load("<unit_select><unit_param type=\"TIRED\" set=\"0.5\"/></unit_select>").Update(0.1f);
    EXPECT_TRUE(log.Contains("ERROR: UnitParamCmd: <unit_select/> is Not Unit")) << log.Text();
}

// --- add_unit

// The living villagers of the registry other than the fixture's three (5001 to 5003).
std::vector<Ostrel::ref_ptr<CKXUnit>> NewVillagers(CKXLevel& level)
{
    std::vector<CKXUnitsList::UnitRef> active;
    level.GetUnitsList()->GetActiveUnits(active);
    std::vector<Ostrel::ref_ptr<CKXUnit>> found;
    for (const CKXUnitsList::UnitRef& object : active) {
        // Entries of the registry that are not villagers of this class give null here and are
        // skipped.
        auto* unit = dynamic_cast<CKXUnit*>(object.get());
        if (unit != nullptr && (unit->GetId() < 5001 || unit->GetId() > 5003)) {
            // The reference keeps the villager alive after the local list is gone.
            found.emplace_back(unit);
        }
    }
    return found;
}

TEST_F(ScriptVillagersTest, ANewVillagerArrivesWithTheSkillsNeedsAndNameGiven)
{
    CDef::Get(KXDef::G_LAST_UNIT_ID).type = KXDef::DEF_TYPE_INT;
    const Ostrel::ref_ptr<CArrivalDialog> dialog(new CArrivalDialog());
    // The desktop hands out this dialog under the arrival id, so the test can see which villager
    // it was given.
    m_desktop.dialogs[KXXMLScript::AddUnitCmd::kArrivalDialogId] = dialog;
    // Of the skills, just the builder's "3" counts. "3x" is not a whole number and gives 0 points,
    // and neither the "0" nor the unknown skill name shows up among the recent skills. HEALTH 1.7
    // is cut to 1, while TIRED 0.25 is taken as it is.
    CXMLScript& script = Load("<add_unit age=\"25\" male=\"true\" name=\"Bob\" SKILL_BUILDER=\"3\" SKILL_APPLE=\"3x\" "
                              "SKILL_CORN=\"0\" SKILL_NOT_THERE=\"4\" HEALTH=\"1.7\" TIRED=\"0.25\" FUN=\"a\"/>");
    EXPECT_TRUE(script.Update(0.1f));
    const std::vector<Ostrel::ref_ptr<CKXUnit>> added = NewVillagers(m_level);
    ASSERT_EQ(added.size(), 1u);
    const CKXUnit& unit = *added[0];
    EXPECT_EQ(unit.GetAge(), 25);
    EXPECT_TRUE(unit.IsMale());
    EXPECT_STREQ(unit.GetName().c_str(), "Bob");
    EXPECT_EQ(unit.GetWorkCount(ESkill::SKILL_BUILDER), 3);
    EXPECT_EQ(unit.GetWorkCount(ESkill::SKILL_APPLE), 0);
    EXPECT_EQ(unit.GetRecentSkills(), std::deque<int32_t>{ESkill::SKILL_BUILDER});
    EXPECT_FLOAT_EQ(unit.GetNeed(EUnitNeed::HEALTH), 1.0f);
    EXPECT_FLOAT_EQ(unit.GetNeed(EUnitNeed::TIRED), 0.25f);
    // The define holds the id of the villager just made.
    EXPECT_EQ(CDef::Get(KXDef::G_LAST_UNIT_ID).intValue, unit.GetId());
    // The arrival dialog shows the villager; the command runs until the player closes it.
    EXPECT_EQ(dialog->GetUnit(), &unit);
    EXPECT_EQ(m_desktop.journal, (std::vector<std::string>{"push 15", "apply from 0"}));
    EXPECT_TRUE(script.Update(0.1f));
    // Stands in for the player closing the dialog; the command ends at the next update.
    m_desktop.RemoveMenuState(SHOW_UNIT_ARRIVE_DLG, false);
    EXPECT_FALSE(script.Update(0.1f));
}

TEST_F(ScriptVillagersTest, ANewVillagerWaitsForAQuietMomentAndMayLeaveItsDialogOpen)
{
    // Another dialog is already open, so the command has to put off making the villager.
    m_desktop.states = {SHOW_WORMS_COUNTER_DLG};
    // The flag drops the wait for the arrival dialog to close, but not the wait for the other
    // dialog to go away.
    CXMLScript& script = Load("<add_unit wait_for_apply=\"false\"/>");
    EXPECT_TRUE(script.Update(0.1f));
    EXPECT_TRUE(NewVillagers(m_level).empty());
    m_desktop.states.clear();
    // With the screen free, one update makes the villager, opens the arrival dialog and ends the
    // command while that dialog is still up.
    EXPECT_FALSE(script.Update(0.1f));
    EXPECT_EQ(NewVillagers(m_level).size(), 1u);
    EXPECT_TRUE(m_desktop.HasMenuState(SHOW_UNIT_ARRIVE_DLG));
}

} // namespace
