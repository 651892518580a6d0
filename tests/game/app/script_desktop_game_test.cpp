// The level script's view of the game desktop in the real program on the demo data: a new game
// hands the script the game desktop; a script dialog may show only once the level has started and
// while none of the modal and busy states is on the stack; the talk text reaches the talk dialog;
// dialogs are found by control id and take items when they can.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlTypes.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/MenuState.h"
#include "game/screens/PersonTalkDlg.h"
#include "game/world/level/KXLevel.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using KXXMLScript::IScriptDesktop;
using KXXMLScript::SScriptDialogItem;

// A probe application plays a new game in a child process and writes down, as plain text, what the
// game desktop answers to the level script; the test then compares that text whole. Each update
// first looks at the desktop while the level has not started, then runs the program's own update,
// and once the level runs with a script it performs its checks a single time and quits. The notes
// gather in one stream, so the order of the calls is the order of the expected lines. A step that
// is skipped leaves its line out and fails the comparison.
const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

// A dialog that takes what the script hands it.
class CItemDialog final : public CBaseControl, public KXXMLScript::IScriptItemDialog {
public:
    void SetScriptItem(const SScriptDialogItem& item) override { items.push_back(item); }
    std::vector<SScriptDialogItem> items;
};

// The first id is given to the dialog that Check creates under the desktop; the second must belong
// to no child of the desktop, as the lookups with it are expected to find nothing.
constexpr int32_t kItemDialogId = 4243;
constexpr int32_t kNoDialogId = 4242;

// Notes what the desktop answers before the level's first update, then, once the game runs,
// what the script's desktop answers; the notes go to "desktop.txt" of the current folder.
class CDesktopProbe final : public CKXGameApplication {
public:
    // The look before the start comes ahead of the base update, because that update may start the
    // level and the chance would be gone.
    void Update(double time, double step) override
    {
        NoteBeforeStart();
        CKXGameApplication::Update(time, step);
        // Updates can still arrive after the request to quit; without this the checks would run
        // again and add their notes twice.
        if (m_finished) {
            return;
        }
        // A level that never starts ends the run with "timeout" as its last note, which the
        // expected text does not hold, so the test fails instead of hanging.
        if (time > 90.0) {
            Finish("timeout");
            return;
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr || !level->IsStarted() || level->GetScript() == nullptr) {
            return;
        }
        Check(*game->GetGameDesktop(), *level->GetScript());
        Finish("done");
    }

private:
    void NoteBeforeStart()
    {
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        // The desktop is null whenever the game part is, so testing it ahead of GetLevel keeps the
        // later conditions from going through a null game.
        if (m_sawBeforeStart || desktop == nullptr || game->GetLevel() == nullptr || game->GetLevel()->IsStarted()) {
            return;
        }
        m_sawBeforeStart = true;
        m_notes << "before the start: can show " << YesNo(desktop->CanShowScriptDialog()) << "\n";
    }

    // The order matters: the menu state rows need a stack without a state that holds dialogs back,
    // so they run before the talk dialog's state is pushed, which stays on the stack afterwards.
    void Check(CKXGameDesktop& desktop, KXXMLScript::CXMLScript& script)
    {
        // The game desktop is cast to the interface before comparing, since a base class pointer
        // may differ in address from the object it belongs to.
        IScriptDesktop* handed = script.GetDesktop();
        m_notes << "script desktop "
                << (handed == nullptr                                    ? "none"
                    : handed == static_cast<IScriptDesktop*>(&desktop) ? "the game desktop"
                                                                         : "another")
                << "\n";
        if (handed == nullptr) {
            return;
        }
        m_notes << "started: can show " << YesNo(handed->CanShowScriptDialog()) << "\n";

        // Pushed alone, without applying: each modal and busy state holds a dialog back, the others
        // do not.
        struct SRow {
            int32_t state;
            bool holdsBack;
        };
        std::vector<SRow> rows;
        for (const int32_t state : MODAL_MENU_STATES) {
            rows.push_back({state, true});
        }
        for (const int32_t state : BUSY_MENU_STATES) {
            rows.push_back({state, true});
        }
        // Samples of the other kind, so that a desktop which refuses under every state is caught
        // too. With these four the rows come to 31, which leaves 27 for the modal and busy lists
        // together.
        for (const int32_t state : {SHOW_PAUSE_MENU_DLG, SHOW_OPTIONS_DLG, DUMMY_HINT_BLOCK, FADE_BLACK_IN}) {
            rows.push_back({state, false});
        }
        std::string wrong;
        for (const SRow& row : rows) {
            handed->PushMenuState(row.state);
            // Equal values mean a wrong answer: a modal state has holdsBack true, so being able to
            // show (true) is an error, while for SHOW_OPTIONS_DLG false and false is the error.
            if (handed->CanShowScriptDialog() == row.holdsBack) {
                wrong += std::string(" ") + GetMenuStateName(row.state);
            }
            // Each state is taken off before the next row, otherwise a modal state left behind
            // would decide the answers of the rows after it.
            handed->RemoveMenuState(row.state, false);
        }
        m_notes << rows.size() << " states pushed, answered wrongly:" << (wrong.empty() ? " none" : wrong) << "\n";

        handed->SetPersonTalk("Good morning, neighbour", 2);
        const ref_ptr<CBaseControl> talk = desktop.GetPersonTalkDlg();
        const auto* talkDialog = dynamic_cast<const KXMenu::CPersonTalkDlg*>(talk.get());
        m_notes << "talk dialog '" << (talkDialog != nullptr ? talkDialog->GetTextLabel()->GetText().c_str() : "(none)")
                << "', person " << (talkDialog != nullptr ? talkDialog->GetPerson() : -1) << "\n";
        const bool pushed = handed->PushAndApplyMenuState(SHOW_PERSON_TALK_DLG);
        // This chain has side effects and relies on running left to right, which C++17 guarantees
        // for <<: visibility and "can show" are read before the second push, which must be refused
        // because the state is already on the stack.
        m_notes << "talk pushed " << YesNo(pushed) << ", shown " << YesNo(talk->HasStyle(Ostrel::Controls::StyleVisible))
                << ", can show " << YesNo(handed->CanShowScriptDialog()) << ", pushed again "
                << YesNo(handed->PushAndApplyMenuState(SHOW_PERSON_TALK_DLG)) << "\n";

        m_notes << "dialogs by id:";
        // The braces turn the ids into int32_t, as a braced list in a range-for needs elements of
        // one type.
        for (const int32_t id : {int32_t{CKXGameDesktop::ID_NEW_RECEIPT}, int32_t{CKXGameDesktop::ID_NEW_SHOP_ITEM},
                                 int32_t{CKXGameDesktop::ID_NEW_INTERIER_ITEM}, kNoDialogId}) {
            const ref_ptr<CBaseControl> dialog = handed->GetDialogById(id);
            m_notes << " " << id << " "
                    << (dialog == nullptr                               ? "none"
                        : dialog.get() == desktop.FindChildByID(id) ? dialog->GetText().c_str()
                                                                        : "another");
        }
        m_notes << "\n";

        // The reference is held here so that the items taken can still be read after the desktop
        // has passed them on.
        const ref_ptr<CItemDialog> itemDialog(new CItemDialog());
        itemDialog->Create(desktop.GetManager(), &desktop, 0, 0, 10, 10, Ostrel::CString("ItemDlg"),
                           Ostrel::Controls::StyleChild, kItemDialogId);
        const SScriptDialogItem lamp{12, nullptr, "Lamp"};
        // The items are read at the end of the same chain, after the three attempts to give the
        // lamp; one of them goes to this dialog, so the size is 1.
        m_notes << "item to the test dialog " << YesNo(handed->GiveItemToDialog(kItemDialogId, lamp))
                << ", to the shop item dialog " << YesNo(handed->GiveItemToDialog(CKXGameDesktop::ID_NEW_SHOP_ITEM, lamp))
                << ", to no dialog " << YesNo(handed->GiveItemToDialog(kNoDialogId, lamp)) << "; taken "
                << itemDialog->items.size() << ": " << (itemDialog->items.empty() ? -1 : itemDialog->items[0].item)
                << " " << (itemDialog->items.empty() ? "" : itemDialog->items[0].name) << "\n";
        itemDialog->Destroy();
    }

    // Both endings, done and timeout, come through here. The file goes to the current folder,
    // which has to be the scratch folder where the test looks for it.
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        OstrelTest::WriteBytes(fs::current_path() / "desktop.txt", OstrelTest::Bytes(m_notes.str()));
        m_finished = true;
        RequestQuit();
    }

    std::ostringstream m_notes;
    bool m_sawBeforeStart = false;
    bool m_finished = false;
};

TEST(ScriptDesktopGameTest, ANewGameHandsTheScriptTheGameDesktopWhichAnswersAsTheScriptNeeds)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const int code = ScreenTest::RunNewGameInChild<CDesktopProbe>(folder, [](CDesktopProbe&) {});
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    // Stops the test here, since without the file there is no text to compare; the log says how
    // far the program came.
    ASSERT_TRUE(fs::exists(folder / "desktop.txt")) << log;
    EXPECT_EQ(OstrelTest::ReadText(folder / "desktop.txt"),
              "before the start: can show no\n"
              "script desktop the game desktop\n"
              "started: can show yes\n"
              "31 states pushed, answered wrongly: none\n"
              "talk dialog 'Good morning, neighbour', person 2\n"
              "talk pushed yes, shown yes, can show no, pushed again no\n"
              "dialogs by id: 11011 NewReceiptDlg 11012 NewShopItemDlg 11013 NewInterierItemDlg 4242 none\n"
              "item to the test dialog yes, to the shop item dialog yes, to no dialog no; taken 1: 12 Lamp\n"
              "done\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
