#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ScreenFadeControl.h"
#include "engine/foundation/RefCounted.h"
#include "game/app/KXDesktop.h"
#include "game/menu/MenuState.h"
#include "game/app/ScreenSlot.h"
#include "game/menu/GameScreenControls.h"
#include "game/screens/HintDialogs.h"
#include "game/screens/TaskListCtrl.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/level/SaveFiles.h"
#include "game/world/script/ScriptDesktop.h"

namespace KXData {
class CKXData;
}

class CKXEngine;
class CKXLevel;

// The desktop of the running game: it owns every in-game dialog, decides in ApplyMenuState what
// each menu state shows, pauses or requests, blocks the player's input to the level while a modal
// state is on the stack, shows tool tips, keeps the panels on the window's edges and refreshes the
// top panel's counters every frame.
class CKXGameDesktop : public CKXDesktop, public KXXMLScript::IScriptDesktop {
public:
    static constexpr const char* MENUS_PLACE_FILE = "place/GameMenus.place";
    static constexpr const char* COMMON_PLACE_FILE = "place/CommonMenuDlg.place";

    // The ids the desktop gives its dialogs and finds them by.
    enum EChildId : int32_t {
        ID_TOOL_TIP = 2999,
        ID_TERRA_BUY_POPUP = 11002,
        ID_WORMS_COUNTER = 11003,
        ID_DOWN_PANEL = 11004,
        ID_MOLES_COUNTER = 11005,
        ID_NEW_UNIT = 11006,
        ID_UNIT_GO_OFF = 11007,
        ID_HINT = 11009,
        ID_YES_NO = 11010,
        ID_NEW_RECEIPT = 11011,
        ID_NEW_SHOP_ITEM = 11012,
        ID_NEW_INTERIER_ITEM = 11013,
        ID_DAY_OFF_FADE = 11015,
        ID_HINT_TWIST = 11016,
        ID_UNITS_LIST = 11018,
        ID_CLOACK_ROOM = 11019,
        ID_TELEPHONE = 11020,
        ID_INTERIER_DESKTOP = 11021,
        ID_HELP_DESKTOP = 11022,
        // The question asked when a save fails or a damaged save read only in part.
        ID_SAVE_QUESTION = 11023,
    };
    // Children of the panels.
    enum EPanelChildId : int32_t {
        ID_TECHPOINTS = 3010,
        ID_MONEY = 3011,
        ID_UNITS = 3012,
        ID_TASK_LIST = 3013,
        ID_FOOD_STORAGE_LABEL = 2504,
        ID_DOWN_PANEL_LEVEL_VIEW = 2510,
    };
    enum ECommandId : int32_t {
        CMD_PAUSE = 3023,
        CMD_FIRST_TASK = 2601,
        CMD_LAST_TASK = 2605,
    };
    // The main-row 4 key.
    static constexpr int32_t PAUSE_KEY = 5;
    // Level event flags the desktop reads and writes.
    static constexpr int32_t EVENT_NEW_LABEL_ON_FOOD_STORAGE_BTN = 15;
    static constexpr int32_t EVENT_INTERIER_OPEN = 83;
    // The parts whose desktops the game desktop hosts, and its own.
    static constexpr int PART_INTERIOR = SlotIndex(EScreenSlot::Interior);
    static constexpr int PART_GAME = SlotIndex(EScreenSlot::Game);
    static constexpr int PART_HELP = SlotIndex(EScreenSlot::Help);

    CKXGameDesktop();
    ~CKXGameDesktop() override;

    // Builds every in-game dialog for the level from the set's layouts and ends in the game mode
    // with the build menu ([SHOW_TERRA_MENUS, MENU_GAME_MODE]). A missing layout, layer or child
    // throws the engine exception and stops the build.
    void CreateDialogs(CKXLevel* level, KXData::CKXData* data);

    // The level unloads: every control of the desktop that holds it lets go of it, and the gain-sign
    // wrappers of its shows. The desktop itself keeps it until the desktop goes.
    void ReleaseLevel();

    // The screen engine whose parts and screen states the menu states drive; null until one is
    // set, and then the part and state requests do nothing.
    CKXEngine* GetEngine() const;
    void SetEngine(CKXEngine* engine) noexcept { m_engine = engine; }

    CKXLevel* GetLevel() const noexcept { return m_level; }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetTopPanel() const { return m_topPanel; }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetDownPanel() const { return m_downPanel; }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetTicketPanel() const { return m_ticketPanel; }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetPersonTalkDlg() const { return m_personTalkDlg; }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetMarketDlg() const { return m_marketDlg; }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetWhatEatDlg() const { return m_whatEatDlg; }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetPauseDlg() const { return m_pauseDlg; }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetOptionsDlg() const { return m_optionsDlg; }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetLotteryDlg() const override { return m_lotteryDlg; }
    Ostrel::ref_ptr<Ostrel::Controls::CScreenFadeControl> GetScreenFade() const { return m_screenFade; }
    Ostrel::ref_ptr<CTerraMenuDesktop> GetBuildMenu() const { return m_buildMenu; }
    Ostrel::ref_ptr<KXMenu::CHintTwistMenuControl> GetHintTwist() const { return m_hintTwist; }
    // Child 3013 of the top panel; throws when the top panel lacks it.
    Ostrel::ref_ptr<KXMenu::CKXTaskListCtrl> GetTaskList() const;
    // The controls manager's tool-tip window.
    Ostrel::Controls::CBaseControl* GetToolTipWnd() const;

    // With `checkLevel`, true before the level has started; else true while a modal state is on
    // the stack. IsBusy adds the busy states.
    bool IsModal(bool checkLevel) const;
    bool IsBusy(bool checkLevel) const;
    // The level's menu lock: before the level has started, or while a modal state other than the
    // unmodal hint is on the stack. The unmodal hint is transparent to the mouse and waits for
    // something the player does on the map, so it holds nothing.
    bool HoldsWorldInput() const;
    // Hands a live villager to the "UnitGoOff" dialog and opens it, unless it is open already.
    void ShowUnitGoOff(Ostrel::CReferenced* unit);

    // --- Saves the player hears of -----------------------------------------------------------------

    // Saves the game, then goes to the screen state; when the save fails the player is asked to
    // try again or leave without saving.
    void LeaveAfterSaving(int state);
    // Tells the player that the save failed, with the reason, and asks to try again or, without
    // saving, leave to the screen state (SCREEN_STATE_NONE: play on). The question waits for
    // any earlier one to be put away.
    void AskAfterFailedSave(int leaveTo);
    // Tells the player once how a continue recovered from a damaged save, or asks whether to go
    // on with what could be read.
    void TellSaveRecovery(KXSaveFiles::ESaveRecovery recovery);
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetSaveQuestion() const { return m_saveQuestion; }

    // --- What the level script asks ----------------------------------------------------------------

    using CKXDesktop::HasAnyMenuState;
    bool PushMenuState(int32_t state) override { return CKXDesktop::PushMenuState(state); }
    void ApplyMenuStates(int32_t from) override { CKXDesktop::ApplyMenuStates(from); }
    int32_t RemoveMenuState(int32_t state, bool notify) override { return CKXDesktop::RemoveMenuState(state, notify); }
    void PopMenuStatesUntil(int32_t state) override { CKXDesktop::PopMenuStatesUntil(state); }
    bool HideDialogById(int32_t id) override { return CKXDesktop::HideDialogById(id); }
    bool HasMenuState(int32_t state) const override { return CKXDesktop::HasMenuState(state); }
    bool HasAnyMenuState(std::span<const int32_t> states) const override { return CKXDesktop::HasAnyMenuState(states); }
    int32_t GetMenuStateCount() const override { return static_cast<int32_t>(GetMenuStates().size()); }
    bool CanShowScriptDialog() const override { return !IsBusy(true); }
    // The talk dialog takes the text and the person.
    void SetPersonTalk(const std::string& text, int32_t person) override;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetDialogById(int32_t id) const override;
    bool GiveItemToDialog(int32_t id, const KXXMLScript::SScriptDialogItem& item) override;
    // The script's message box; code that holds the desktop as a CKXDesktop gets the box itself.
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> ShowMessageBox(const std::string& text, int32_t flags) override;

    // --- Desktop slots -------------------------------------------------------------------------------

    void OnMenuStateRemoved(int32_t state) override;
    void ApplyMenuState(int32_t state) override;
    bool IsInputBlocked() override;
    void OnDialogClosed(Ostrel::Controls::CBaseControl* dialog) override;
    // Keeps the 1024 x 765 layout centred and puts the veils over the whole window and the panels
    // and counters on its edges.
    void OnResize(int32_t width, int32_t height) override;

    // --- Control overrides ---------------------------------------------------------------------------

    bool OnDestroy() override;
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnMouseEnter() override { return true; }
    bool OnMouseLeave() override { return true; }
    bool OnShowToolTip(const Ostrel::CString& text, Ostrel::Controls::CBaseControl* control) override;
    bool OnHideToolTip(Ostrel::Controls::CBaseControl* control) override;
    // Clicks and moves over empty desktop area go nowhere.
    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnMouseMove(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnKeyDown(int32_t /*key*/, int32_t /*flags*/) override { return false; }
    // The timed states, then the pause key.
    void Update(float dt) override;
    // The top panel's counters and the food-storage label.
    void OnPreDraw() override;

    // A float counter as the panel shows it: truncated toward zero, clamped to the int range, NaN
    // as 0.
    static int32_t CounterValue(float value) noexcept;

protected:
    // What the menu states ask of the screen engine; nothing without an engine.
    virtual void SetPartVisible(int slot, bool visible);
    virtual void SetPartState(int slot, bool state);
    virtual void RequestState(int state);
    // The desktop of the part in the slot, counted; null without the part or its desktop.
    virtual Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetPartDesktop(int slot);

private:
    // Builds the layer of the place file under the parent and writes the id when it differs.
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> Build(const char* layer, Ostrel::Controls::CBaseControl* parent,
                                                          int32_t id = 0, const char* placeFile = MENUS_PLACE_FILE);
    Ostrel::Controls::CBaseControl* Child(int32_t id) const { return GetChildByID(id); }
    void SetPaused(bool paused);
    void SetLevelVisible(bool visible);
    void SetNormalSpeed();
    void CheckAutosave();
    void FadeCommand(int32_t command);
    // The pause menu darkens the game and silences it; the music resumes when it closes.
    void PauseSounds();

    CKXLevel* m_level = nullptr;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_topPanel;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_downPanel;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_ticketPanel;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_marketDlg;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_whatEatDlg;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_pauseDlg;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_optionsDlg;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_personTalkDlg;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_lotteryDlg;
    Ostrel::ref_ptr<Ostrel::Controls::CScreenFadeControl> m_screenFade;
    Ostrel::ref_ptr<CTerraMenuDesktop> m_buildMenu;
    Ostrel::ref_ptr<KXMenu::CHintTwistMenuControl> m_hintTwist;
    CKXEngine* m_engine = nullptr;
    bool m_dialogsCreated = false;

    enum class ESaveQuestion { None, SaveFailed, PartlyRead };
    // Shown once the question dialog is put away: it cannot come back while it shrinks.
    void ShowPendingSaveQuestion();
    void AnswerSaveQuestion(bool yes);
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_saveQuestion;
    ESaveQuestion m_pendingQuestion = ESaveQuestion::None;
    ESaveQuestion m_askedQuestion = ESaveQuestion::None;
    int m_leaveTo = -1;
};
