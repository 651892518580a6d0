// Lottery tickets on a level with its managers and the recording desktop: reading, the content id,
// when a ticket shows, the answers' effects and commands, and the manager's save records.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "game/menu/MenuState.h"
#include "game/menu/MenuWidgets.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/script/ScriptEconomy.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/trash/LotteryTicketManager.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/world/script/FlowTestSupport.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Ostrel::ref_ptr;
using KXXMLScript::CXMLScript;

// Takes ints so that a row can list plain numbers without a cast each; every value is cut to its
// low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (const int value : values) {
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

// Bytes are taken sixteen at a time, four little-endian words to a block, and what is left over
// goes in singly. Each tail byte is XORed into the low byte before the whole value turns right by
// 7. {1, 2, 3} from 0: 1 becomes 0x02000000, then 2 gives 0x04040000, then 3 gives 0x06080800. The
// length is not mixed in, which is why sixteen zero bytes hash to the same 0 as no bytes at all.
TEST(LotteryTicketHashTest, BlocksOfSixteenBytesThenTheTailByteByByte)
{
    std::vector<uint8_t> counting;
    // Bytes 1 to 32 all differ, so a word read in the wrong byte order or from the wrong place in
    // the block changes the hash.
    for (int i = 1; i <= 32; ++i) {
        counting.push_back(static_cast<uint8_t>(i));
    }
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t hash;
    } cases[] = {
        {"nothing", {}, 0u},
        {"sixteen zero bytes", std::vector<uint8_t>(16, 0), 0u},
        // One block: ror(0x04030201, 21) ^ 0x100F0E0D ^ ror(0x0C0B0A09, 7) ^ ror(0x08070605, 14), then
        // the seventeenth byte into the low byte and a rotation by 7.
        {"seventeen bytes", std::vector<uint8_t>(counting.begin(), counting.begin() + 17), 0x68042660u},
        {"a tail alone", Bytes({1, 2, 3}), 0x06080800u},
        {"two blocks", counting, 0x7862F8C4u},
    };
    // The row's name is printed on a failure, since the hash alone would not tell which case
    // broke.
    for (const auto& row : cases) {
        EXPECT_EQ(CLotteryTicket::HashBytes(row.bytes), row.hash) << row.name;
    }
}

// Gives each test a started level, a desktop that records what it is asked to show, and one
// lottery dialog. Tests read scripts through Load, reach a ticket by the index of its element, and
// drive it with the script's Update, the manager's Update or direct calls on the ticket.
class LotteryTicketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The serializer's state is static and would carry over from an earlier test, so it is
        // emptied here and again in TearDown.
        KXObjects::CObjectSerializer::Clear();
        desktop.lotteryDialog = dialog;
        // A ticket cannot show on a level that has not started. With a delay of 0 a single short
        // update is enough to start it, and the asserts stop the test early if that or the
        // manager, which Manager() dereferences, is not there.
        Level().SetStartDelay(0.0f);
        Level().Update(0.1f, 0.1f);
        ASSERT_TRUE(Level().IsStarted());
        ASSERT_NE(Level().GetTicketManager(), nullptr);
    }
    void TearDown() override { KXObjects::CObjectSerializer::Clear(); }

    // The desktop is set only after reading, so it must be in place before the first Update, where
    // a ticket may ask to be shown. The caller owns the script and has to keep it while it uses
    // the script's commands.
    std::unique_ptr<CXMLScript> Load(const std::string& body)
    {
        std::unique_ptr<CXMLScript> script = m_world.Load(body);
        script->SetDesktop(&desktop);
        return script;
    }
    // Returns the message of the exception that reading throws, or an empty string when the body
    // reads without one. Other exception types pass through and fail the test.
    std::string LoadError(const std::string& body)
    {
        try {
            Load(body);
        } catch (const Ostrel::CException& error) {
            return error.GetMessage().c_str();
        }
        return "";
    }
    // The index counts all children of the script, not just tickets: after one leading trigger the
    // first ticket is at 1. A child of another type gives null, so TicketOf may be called only
    // with the index of a ticket element.
    static KXXMLScript::LotteryTicketCmd* Command(const CXMLScript& script, size_t index)
    {
        return dynamic_cast<KXXMLScript::LotteryTicketCmd*>(script.GetChild(index));
    }
    static CLotteryTicket& TicketOf(const CXMLScript& script, size_t index)
    {
        return *Command(script, index)->GetTicket();
    }
    // Init gives the unit its id before the level takes it in. The returned reference keeps the
    // unit alive for the test as well.
    ref_ptr<CKXUnit> AddUnit(int32_t id)
    {
        const ref_ptr<CKXUnit> unit(new CKXUnit(&Level()));
        unit->Init(&Level(), nullptr, id);
        Level().AddObject(unit);
        return unit;
    }
    CKXLevel& Level() { return m_world.Level(); }
    KXObjects::CLotteryTicketManager& Manager() { return *Level().GetTicketManager(); }

    ScriptTest::CRecordingScriptDesktop desktop;
    const ref_ptr<CMenuScaledDialog> dialog{new CMenuScaledDialog()};

private:
    // Declared last and therefore destroyed first, so the level goes while the desktop and the
    // dialog still exist.
    FlowTest::CScriptLevel m_world;
};

// The attributes on the ticket element itself fill the default entry, while the yes and no
// children fill their own. Element names match in either case, as YES shows. Each entry has all
// twelve slots even when few are given; a missing or unreadable value leaves its slot not present
// instead of failing the read.
TEST_F(LotteryTicketTest, TheElementFillsTwelveSlotsPerEntryAndTheChoice)
{
    const auto script = Load("<ticket txt='Offer %money%' money='-50' techpoints='exp: 2 + 3' unit_fun='5x'"
                             " unit_health='0.25'>"
                             "<YES title='Take' unit_hungry='-0.5' skill_farming='2'><trigger set='ALLOW_RAIN'/></YES>"
                             "<no txt='Maybe later' skill_building='abc'/>"
                             "</ticket>");
    CLotteryTicket& ticket = TicketOf(*script, 0);
    EXPECT_TRUE(ticket.HasChoice());
    for (int32_t entry = 0; entry < CLotteryTicket::ENTRY_COUNT; ++entry) {
        EXPECT_EQ(ticket.GetEntry(entry).size(), 12u);
    }
    const CLotteryTicket::CEntry& defaults = ticket.GetEntry(CLotteryTicket::ENTRY_DEFAULT);
    EXPECT_STREQ(defaults[CLotteryTicket::SLOT_TEXT].text.c_str(), "Offer %money%");
    EXPECT_EQ(CLotteryTicket::AmountOf(defaults[CLotteryTicket::SLOT_MONEY]), -50);
    // The "exp:" prefix makes the value an expression, so 2 + 3 gives 5; without the prefix the
    // whole text has to be a number.
    EXPECT_EQ(CLotteryTicket::AmountOf(defaults[CLotteryTicket::SLOT_TECHPOINTS]), 5);
    EXPECT_FALSE(defaults[CLotteryTicket::SLOT_FUN].IsPresent()) << "\"5x\" is no number";
    EXPECT_FLOAT_EQ(defaults[CLotteryTicket::SLOT_HEALTH].value.Evaluate(), 0.25f);
    EXPECT_FALSE(defaults[CLotteryTicket::SLOT_TITLE].IsPresent());
    const CLotteryTicket::CEntry& yes = ticket.GetEntry(CLotteryTicket::ENTRY_YES);
    EXPECT_STREQ(yes[CLotteryTicket::SLOT_TITLE].text.c_str(), "Take");
    EXPECT_TRUE(yes[CLotteryTicket::SLOT_FARMING].IsPresent());
    ASSERT_NE(yes[CLotteryTicket::SLOT_COMMANDS].commands, nullptr);
    EXPECT_EQ(yes[CLotteryTicket::SLOT_COMMANDS].commands->GetChildCount(), 1u);
    EXPECT_FALSE(ticket.GetEntry(CLotteryTicket::ENTRY_NO)[CLotteryTicket::SLOT_BUILDING].IsPresent());

    // A default child carries only commands and offers nothing to pick, so it does not count as a
    // choice.
    EXPECT_FALSE(TicketOf(*Load("<ticket><default><trigger set='ALLOW_RAIN'/></default></ticket>"), 0).HasChoice());
}

TEST_F(LotteryTicketTest, ReadingErrorsNameTheLine)
{
    EXPECT_EQ(LoadError("<ticket><bonus/></ticket>"), "ScriptError:1 - ticket: ERROR: Child is not recognized!");
    EXPECT_EQ(LoadError("<ticket>\n<yes>\n<no_such_command/></yes></ticket>"), "ScriptError:3 - Ticket Commands Error!");
    EXPECT_NE(LoadError("<ticket money='exp: 1 +'/>").find("ExpressionCalc"), std::string::npos);
}

// Four elements make three tickets: the first two are alike and share one, another amount makes a
// second, and an empty yes child is enough to make a third, since it adds a choice.
TEST_F(LotteryTicketTest, TheIdHashesTheContentSoAlikeElementsShareOneTicket)
{
    const auto script = Load("<ticket txt='A' money='5'/><ticket txt='A' money='5'/><ticket txt='A' money='6'/>"
                             "<ticket txt='A' money='5'><yes/></ticket>");
    EXPECT_EQ(&TicketOf(*script, 0), &TicketOf(*script, 1));
    EXPECT_NE(&TicketOf(*script, 0), &TicketOf(*script, 2));
    EXPECT_NE(&TicketOf(*script, 0), &TicketOf(*script, 3));
    EXPECT_EQ(Manager().GetTickets().size(), 3u);
    EXPECT_NE(TicketOf(*script, 0).GetId(), 0u);
    // The same element in another run gives the same id.
    const auto again = Load("<ticket txt='A' money='5'/>");
    EXPECT_EQ(TicketOf(*again, 0).GetId(), TicketOf(*script, 0).GetId());
}

// Save records are matched to tickets by id, so the id must not depend on the translated text.
// Otherwise a player who switched language would lose the state of the open tickets.
TEST_F(LotteryTicketTest, TheIdStaysWhenThePlayerChangesTheLanguage)
{
    const OstrelTest::CScratchFolder folder;
    std::filesystem::create_directories(folder.Path() / "xml");
    std::ofstream(folder.Path() / "xml/locale.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<locales active=\"EN\">"
           "<locale lang=\"EN\"><strings><string id=\"OFFER\">A map</string></strings></locale>"
           "<locale lang=\"DE\"><strings><string id=\"OFFER\">Eine Karte</string></strings></locale></locales>\n";
    const OstrelTest::CFileSystemRoot root(folder.Path());
    CKXLocaleManager& locales = CKXLocaleManager::GetInstance();
    locales.Open();
    locales.SetLanguage("EN");
    const auto english = Load("<ticket txt='OFFER'/>");
    const uint32_t id = TicketOf(*english, 0).GetId();
    locales.SetLanguage("DE");
    // A second level with its own manager makes the German ticket be built anew. On the first
    // level the equal id would lead back to the ticket that already holds the English text.
    FlowTest::CScriptLevel other;
    const auto german = other.Load("<ticket txt='OFFER'/>");
    CLotteryTicket& translated = TicketOf(*german, 0);
    // The locale manager is a single shared instance, so it is closed before the checks and leaves
    // no strings for later tests. The ticket keeps its own copy of the text, which is still
    // readable afterwards.
    locales.Close();
    EXPECT_STREQ(translated.GetEntry(CLotteryTicket::ENTRY_DEFAULT)[CLotteryTicket::SLOT_TEXT].text.c_str(), "Eine Karte");
    EXPECT_EQ(translated.GetId(), id);
}

// Both commands point at the same ticket, so it is shown once and pays once: the money rises by 5,
// not 10. The script's Update returns true while a command is still running and false once the
// ticket is done, which here ends both commands together.
TEST_F(LotteryTicketTest, OneAnswerCompletesBothCommandsOfASharedTicket)
{
    const auto script = Load("<ticket txt='Hi' money='5'/><ticket txt='Hi' money='5'/>");
    EXPECT_TRUE(script->Update(0.1f));
    CLotteryTicket& ticket = TicketOf(*script, 0);
    EXPECT_EQ(ticket.GetState(), CLotteryTicket::STATE_SHOWN);
    EXPECT_EQ(desktop.states, (std::vector<int32_t>{SHOW_LOTTERY_DLG}));
    EXPECT_EQ(dialog->GetContext().get(), &ticket);
    // Read before Choose, because the answer changes the money at once and not on the manager's
    // next update.
    const int32_t money = Level().GetMoney();
    ticket.Choose(CLotteryTicket::ANSWER_DEFAULT);
    Manager().Update(0.1f, 0.0f);
    EXPECT_EQ(ticket.GetState(), CLotteryTicket::STATE_DONE);
    EXPECT_EQ(Level().GetMoney(), money + 5);
    EXPECT_FALSE(script->Update(0.1f));
}

// The price stands on the yes answer, yet it already holds back the whole ticket. With 20 against
// a cost of 50 it waits; 40 more make 60, and after the talk has gone it shows. Answering yes
// leaves 60 - 50 = 10.
TEST_F(LotteryTicketTest, ACostWaitsUntilTheMoneyIsThereAndTheTextShowsItsMagnitude)
{
    // Takes away whatever the level starts with and adds 20, so the test does not depend on the
    // starting money.
    Level().AddMoney(-Level().GetMoney() + 20, false);
    const auto script = Load("<ticket txt='A map for %money%'><yes money='-50' txt='Paid %money%'/><no/></ticket>");
    CLotteryTicket& ticket = TicketOf(*script, 0);
    script->Update(0.1f);
    EXPECT_EQ(ticket.GetState(), CLotteryTicket::STATE_WAITING);
    desktop.states = {SHOW_PERSON_TALK_DLG};
    Level().AddMoney(40, false);
    script->Update(0.1f);
    EXPECT_EQ(ticket.GetState(), CLotteryTicket::STATE_WAITING) << "a talk is up";
    desktop.states.clear();
    script->Update(0.1f);
    EXPECT_EQ(ticket.GetState(), CLotteryTicket::STATE_SHOWN);
    // Placeholders are filled for one entry at a time. The cost is stored as -50 but %money% is
    // replaced by 50, since the sentence around it already says that it is paid.
    ticket.PrepareTexts(CLotteryTicket::ENTRY_YES);
    EXPECT_STREQ(ticket.GetEntry(CLotteryTicket::ENTRY_YES)[CLotteryTicket::SLOT_TEXT].text.c_str(), "Paid 50");
    ticket.Choose(CLotteryTicket::ANSWER_YES);
    EXPECT_EQ(Level().GetMoney(), 10);
    EXPECT_EQ(ticket.GetAnswer(), CLotteryTicket::ANSWER_YES);
}

// Converting a float outside the int32 range, or a NaN, to an integer is undefined in C++, so
// AmountOf has to settle both first: -1e20 becomes the lowest int32 and 0/0 becomes 0. The lowest
// int32 has no positive counterpart in 32 bits, so its magnitude is shown as 2147483647.
TEST_F(LotteryTicketTest, HugeAndNanAmountsAreClampedAndShowWithoutOverflow)
{
    const auto script = Load("<ticket txt='%money% %techpoints%' money='exp: -1e20' techpoints='exp: 0/0'/>");
    CLotteryTicket& ticket = TicketOf(*script, 0);
    // A reference into the ticket, not a copy, so the text that PrepareTexts writes below can be
    // read through it.
    const CLotteryTicket::CEntry& defaults = ticket.GetEntry(CLotteryTicket::ENTRY_DEFAULT);
    EXPECT_EQ(CLotteryTicket::AmountOf(defaults[CLotteryTicket::SLOT_MONEY]), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(CLotteryTicket::AmountOf(defaults[CLotteryTicket::SLOT_TECHPOINTS]), 0);
    EXPECT_FALSE(ticket.CanAfford(CLotteryTicket::ENTRY_DEFAULT));
    ticket.PrepareTexts(CLotteryTicket::ENTRY_DEFAULT);
    EXPECT_STREQ(defaults[CLotteryTicket::SLOT_TEXT].text.c_str(), "2147483647 0");
}

// Each state is put on the desktop alone, so every row tests one state by itself. The pause menu
// is the one in the table that does not hold a ticket back.
TEST_F(LotteryTicketTest, TheShowWaitsForTheLevelAndEveryBlockingState)
{
    const auto script = Load("<ticket txt='Hi'/>");
    CLotteryTicket& ticket = TicketOf(*script, 0);
    ticket.Activate();
    const struct {
        int32_t state;
        bool shows;
    } cases[] = {{SHOW_HELP_DLG, false}, {SHOW_WORMS_COUNTER_DLG, false}, {DUMMY_TASK_APPEAR, false},
                 {SHOW_PAUSE_MENU_DLG, true}};
    for (const auto& row : cases) {
        desktop.states = {row.state};
        EXPECT_EQ(ticket.CanShow(), row.shows) << row.state;
    }
    desktop.states.clear();
    // SetUp has already started the fixture's level, so the refusal before the start needs a level
    // that was never updated.
    CKXLevel unstarted(nullptr, nullptr);
    CLotteryTicket early(&unstarted);
    EXPECT_FALSE(early.CanShow());
}

// Three things must finish in turn before an answered ticket is done: the default entry's
// commands, the chosen entry's commands, and the closing of the box shown afterwards. The ticket
// stays in STATE_ANSWERED until then, and the script's command waits with it.
TEST_F(LotteryTicketTest, TheDefaultCommandsRunFirstThenTheAnswersThenTheBoxMustClose)
{
    const auto script = Load("<ticket txt='Hi'><default><trigger set='ALLOW_RAIN'/></default>"
                             "<yes txt='Thanks'><wait time='1'/><trigger set='RAIN_START'/></yes><no/></ticket>");
    CLotteryTicket& ticket = TicketOf(*script, 0);
    script->Update(0.1f);
    ASSERT_EQ(ticket.GetState(), CLotteryTicket::STATE_SHOWN);
    ticket.Choose(CLotteryTicket::ANSWER_YES);
    const ref_ptr<Ostrel::Controls::CBaseControl> box(new Ostrel::Controls::CBaseControl());
    // The first argument selects the style bits to change and the second gives their new value, so
    // passing 0 later hides the box.
    box->ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
    ticket.SetShownControl(box);
    // The first half second runs the default trigger but cannot get past the one second wait in
    // the yes entry, so only ALLOW_RAIN is set. The four further steps add two seconds, more than
    // the wait needs.
    Manager().Update(0.5f, 0.0f);
    EXPECT_EQ(Level().GetEventFlag(ELevelEvent::ALLOW_RAIN), 1);
    EXPECT_EQ(Level().GetEventFlag(ELevelEvent::RAIN_START), 0);
    for (int i = 0; i < 4; ++i) {
        Manager().Update(0.5f, 0.0f);
    }
    EXPECT_EQ(Level().GetEventFlag(ELevelEvent::RAIN_START), 1);
    EXPECT_EQ(ticket.GetState(), CLotteryTicket::STATE_ANSWERED) << "the box is still open";
    box->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    Manager().Update(0.5f, 0.0f);
    EXPECT_EQ(ticket.GetState(), CLotteryTicket::STATE_DONE);
    EXPECT_FALSE(script->Update(0.1f));
}

// Tick repairs a shown ticket whose dialog was hidden by something else: it sets itself as the
// context again and asks for the dialog once more. Clear treats the two kinds of control
// differently: the shared dialog is only let go and hidden, while a box of the ticket's own is
// taken out of its parent.
TEST_F(LotteryTicketTest, AHiddenDialogIsShownAgainAndClearLeavesTheDesktopsDialog)
{
    const auto script = Load("<ticket txt='Hi'/>");
    CLotteryTicket& ticket = TicketOf(*script, 0);
    script->Update(0.1f);
    ASSERT_EQ(ticket.GetState(), CLotteryTicket::STATE_SHOWN);
    dialog->ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
    desktop.journal.clear();
    ticket.Tick();
    EXPECT_TRUE(desktop.journal.empty()) << "shown: nothing to do";
    dialog->SetContext(nullptr);
    dialog->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    // Emptied so that the single entry found after Tick can only come from the new request and not
    // from the first showing.
    desktop.states.clear();
    ticket.Tick();
    EXPECT_EQ(dialog->GetContext().get(), &ticket);
    EXPECT_EQ(desktop.states, (std::vector<int32_t>{SHOW_LOTTERY_DLG}));

    // Made visible by hand, so that the hidden dialog found below is the work of Clear.
    dialog->ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
    ticket.Clear();
    EXPECT_EQ(dialog->GetContext(), nullptr);
    EXPECT_FALSE(dialog->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_TRUE(Ostrel::Controls::CBaseControl::IsAlive(dialog.get())) << "the desktop's dialog is not destroyed";
    EXPECT_TRUE(ticket.GetEntry(CLotteryTicket::ENTRY_DEFAULT).empty());

    // A follow-up box is the ticket's own: it goes with the ticket.
    const ref_ptr<Ostrel::Controls::CBaseControl> parent(new Ostrel::Controls::CBaseControl());
    const ref_ptr<Ostrel::Controls::CBaseControl> box(new Ostrel::Controls::CBaseControl());
    box->SetParent(parent.get());
    ticket.SetShownControl(box);
    ticket.Clear();
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_EQ(ticket.GetShownControl(), nullptr);
}

// Needs are kept within 0 to 1: fun at 0.9 plus 0.25 stops at 1. Health has a floor of its own for
// a villager already low: 0.05 with a change of -1 ends at 0.1, while 0.8 with the same change
// ends at 0.
TEST_F(LotteryTicketTest, AnAnswerChangesTheUnitsNeedsAndSkillsOnlyWhileItLives)
{
    const ref_ptr<CKXUnit> unit = AddUnit(7100);
    unit->SetNeed(EUnitNeed::HEALTH, 0.05f);
    unit->SetShownNeed(EUnitNeed::HEALTH, 0.05f);
    unit->SetNeed(EUnitNeed::FUN, 0.9f);
    unit->SetNeed(EUnitNeed::HUNGRY, 0.5f);
    const auto script = Load("<ticket unit_health='-1' unit_fun='0.25' unit_hungry='0.25' skill_farming='3'"
                             " skill_building='4' skill_scienting='5'/>");
    CLotteryTicket& ticket = TicketOf(*script, 0);
    ticket.SetUnit(unit.get());
    const float builder = unit->GetSkillLevel(ESkill::SKILL_BUILDER);
    ticket.Apply(CLotteryTicket::ENTRY_DEFAULT);
    EXPECT_FLOAT_EQ(unit->GetNeed(EUnitNeed::HEALTH), 0.1f) << "the health floor";
    EXPECT_FLOAT_EQ(unit->GetNeed(EUnitNeed::FUN), 1.0f);
    EXPECT_FLOAT_EQ(unit->GetNeed(EUnitNeed::HUNGRY), 0.75f);
    EXPECT_GE(unit->GetSkillLevel(ESkill::SKILL_BUILDER), builder);

    // Both the shown and the real need are raised, so the villager counts as healthy whichever of
    // them is looked at.
    unit->SetShownNeed(EUnitNeed::HEALTH, 0.8f);
    unit->SetNeed(EUnitNeed::HEALTH, 0.8f);
    unit->SetPersonality(EUnitNeed::HEALTH, 1.0f);
    ticket.Apply(CLotteryTicket::ENTRY_DEFAULT);
    EXPECT_FLOAT_EQ(unit->GetNeed(EUnitNeed::HEALTH), 0.0f) << "a healthy villager keeps what the change made";

    unit->SetNeed(EUnitNeed::FUN, 0.1f);
    // The test still holds a reference, so the unit object exists; the pending removal alone makes
    // the ticket treat it as gone. GetUnit then gives null and the need stays at 0.1.
    unit->SetPendingRemoval(true);
    ticket.Apply(CLotteryTicket::ENTRY_DEFAULT);
    EXPECT_FLOAT_EQ(unit->GetNeed(EUnitNeed::FUN), 0.1f) << "a unit that is gone is skipped";
    EXPECT_EQ(ticket.GetUnit(), nullptr);
}

// Activate on a finished ticket starts it over: it waits again and the old answer is forgotten.
TEST_F(LotteryTicketTest, ResetMakesTheTicketAndItsCommandsRunAgain)
{
    const auto script = Load("<ticket txt='Hi'><default><trigger set='ALLOW_RAIN'/></default></ticket>");
    CLotteryTicket& ticket = TicketOf(*script, 0);
    ticket.Activate();
    ticket.Tick();
    // The number is kept as given, so GetAnswer returns 5. The ticket still finishes, and one
    // manager update is enough because its only command is a trigger and no box is open.
    ticket.Choose(5);
    EXPECT_EQ(ticket.GetAnswer(), 5);
    Manager().Update(0.1f, 0.0f);
    EXPECT_EQ(ticket.GetState(), CLotteryTicket::STATE_DONE);
    ticket.Activate();
    EXPECT_EQ(ticket.GetState(), CLotteryTicket::STATE_WAITING);
    EXPECT_EQ(ticket.GetAnswer(), CLotteryTicket::ANSWER_NONE);
}

// --- Save records

std::vector<uint8_t> Save(KXObjects::CLotteryTicketManager& manager)
{
    KXObjects::CObjectSerializer::Clear();
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        manager.Serialize(archive);
    }
    KXObjects::CObjectSerializer::Clear();
    return std::vector<uint8_t>(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

// The same Serialize call reads here, because the archive is opened with false. If a damaged
// record throws, the last Clear is skipped; the Clear at the start of the next load, or TearDown,
// makes up for it.
void LoadInto(KXObjects::CLotteryTicketManager& manager, const std::vector<uint8_t>& bytes)
{
    KXObjects::CObjectSerializer::Clear();
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    manager.Serialize(archive);
    KXObjects::CObjectSerializer::Clear();
}

class LotteryTicketSaveTest : public LotteryTicketTest {
protected:
    // A level of its own whose script is read again from `body`, as a load does, and given the record.
    std::unique_ptr<FlowTest::CScriptLevel> Reload(const std::string& body, const std::vector<uint8_t>& bytes,
                                                   std::unique_ptr<CXMLScript>& script)
    {
        auto world = std::make_unique<FlowTest::CScriptLevel>();
        script = world->Load(body);
        script->SetDesktop(&desktop);
        // The record comes last: it only sets the state of tickets that reading the script has
        // already created, and entries that match none are dropped. The caller gets both the level
        // and the script and must keep the level while it uses the tickets.
        LoadInto(*world->Level().GetTicketManager(), bytes);
        return world;
    }
};

// The three tickets cover three outcomes. The cost of 500 is more than the level has, so the first
// keeps waiting; the second keeps its state and its answer; the third is set to done directly and
// comes back idle.
TEST_F(LotteryTicketSaveTest, WaitingAndAnsweredTicketsComeBackAndADoneOneIsSavedInactive)
{
    const std::string body = "<ticket txt='One' money='-500'/><ticket txt='Two'><yes/><no/></ticket><ticket txt='Three'/>";
    const auto script = Load(body);
    script->Update(0.1f);
    TicketOf(*script, 1).Choose(CLotteryTicket::ANSWER_NO);
    TicketOf(*script, 2).SetState(CLotteryTicket::STATE_DONE);
    ASSERT_EQ(TicketOf(*script, 0).GetState(), CLotteryTicket::STATE_WAITING);
    const std::vector<uint8_t> bytes = Save(Manager());

    std::unique_ptr<CXMLScript> loaded;
    const auto world = Reload(body, bytes, loaded);
    EXPECT_EQ(TicketOf(*loaded, 0).GetState(), CLotteryTicket::STATE_WAITING);
    EXPECT_EQ(TicketOf(*loaded, 1).GetState(), CLotteryTicket::STATE_ANSWERED);
    EXPECT_EQ(TicketOf(*loaded, 1).GetAnswer(), CLotteryTicket::ANSWER_NO);
    EXPECT_EQ(TicketOf(*loaded, 2).GetState(), CLotteryTicket::STATE_IDLE);

    // A level without tickets saves a count of 0 and reads it back.
    FlowTest::CScriptLevel blank;
    std::unique_ptr<CXMLScript> empty;
    const auto none = Reload("", Save(*blank.Level().GetTicketManager()), empty);
    EXPECT_TRUE(none->Level().GetTicketManager()->GetTickets().empty());
}

// The id alone decides whether a record belongs to a ticket, not its place in the script. The
// trigger put in front moves the ticket from child 0 to child 1, so its path key differs by a
// distance of 1, yet it comes back as shown. Another text gives another id, and that ticket starts
// idle.
TEST_F(LotteryTicketSaveTest, AScriptChangedBeforeTheTicketStillFindsItAndChangedContentIsDropped)
{
    const auto script = Load("<ticket txt='Map'/>");
    script->Update(0.1f);
    const std::vector<uint8_t> bytes = Save(Manager());
    const std::vector<int32_t> saved = Command(*script, 0)->GetPathKey();

    std::unique_ptr<CXMLScript> inserted;
    const auto moved = Reload("<trigger set='ALLOW_RAIN'/><ticket txt='Map'/>", bytes, inserted);
    EXPECT_EQ(TicketOf(*inserted, 1).GetState(), CLotteryTicket::STATE_SHOWN);
    EXPECT_NE(Command(*inserted, 1)->GetPathKey(), saved);
    EXPECT_EQ(KXXMLScript::PathDistance(saved, &Command(*inserted, 1)->GetPathKey()), 1);

    std::unique_ptr<CXMLScript> changed;
    const auto other = Reload("<ticket txt='Another map'/>", bytes, changed);
    EXPECT_EQ(TicketOf(*changed, 0).GetState(), CLotteryTicket::STATE_IDLE);
}

// Damage to the structure, such as a wrong count or a cut end, makes the load throw. A bad value
// inside one ticket's record costs only that ticket its state, and reading goes on with the next.
TEST_F(LotteryTicketSaveTest, DamagedRecordsAreRefusedOrPassedOver)
{
    const std::string body = "<ticket txt='One'/><ticket txt='Two'/>";
    const auto script = Load(body);
    script->Update(0.1f);
    TicketOf(*script, 1).Activate();
    const std::vector<uint8_t> bytes = Save(Manager());
    // Manager record: the IGameObject chunk, then 0xCA55 with its count.
    const auto findChunk = [&bytes](uint32_t id) {
        for (size_t at = 0; at + 4 <= bytes.size(); ++at) {
            if ((bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24) == id) {
                return at;
            }
        }
        return bytes.size();
    };
    const size_t tickets = findChunk(KXObjects::CLotteryTicketManager::kTicketsChunkId);
    ASSERT_LT(tickets, bytes.size());

    std::vector<uint8_t> counted = bytes;
    // Twelve bytes of chunk header come before the count. Setting its two low bytes turns 2 into
    // 65535, far more tickets than the chunk can hold.
    counted[tickets + 12] = 0xFF;
    counted[tickets + 13] = 0xFF;
    std::unique_ptr<CXMLScript> loaded;
    EXPECT_THROW(Reload(body, counted, loaded), Ostrel::CException) << "a count beyond the chunk";

    EXPECT_THROW(Reload(body, std::vector<uint8_t>(bytes.begin(), bytes.end() - 5), loaded), Ostrel::CException)
        << "a cut record";

    // The first ticket's state outside 0..4: that ticket stays as built, the second still loads.
    std::vector<uint8_t> badState = bytes;
    const size_t record = findChunk(CLotteryTicket::kSaveChunkId);
    ASSERT_LT(record, bytes.size());
    // Past the twelve bytes of header the state starts four bytes into the data, and its low byte
    // comes first, so one write makes it 9.
    badState[record + 12 + 4] = 9;
    const auto world = Reload(body, badState, loaded);
    EXPECT_EQ(TicketOf(*loaded, 0).GetState(), CLotteryTicket::STATE_IDLE);
    EXPECT_EQ(TicketOf(*loaded, 1).GetState(), CLotteryTicket::STATE_WAITING);
}

} // namespace
