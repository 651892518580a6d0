#include "game/app/GameDesktop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/ToolTipWnd.h"
#include "engine/foundation/String.h"
#include "engine/sound/SampleBankPart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/KXPart.h"
#include "game/app/OptionsHost.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/menu/FontRegistry.h"
#include "game/menu/KXMessageBox.h"
#include "game/menu/MainMenuDialogs.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuStatic.h"
#include "game/screens/MiniMapCtrl.h"
#include "game/screens/HintDialogs.h"
#include "engine/foundation/Log.h"
#include "game/screens/NewUnitDlg.h"
#include "game/screens/PersonTalkDlg.h"

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
using Ostrel::Controls::CScreenFadeControl;

namespace {

constexpr uint32_t kBuildMenuStyle = Ostrel::Controls::StyleVisible | Ostrel::Controls::StylePopup;
constexpr uint32_t kDayOffFadeStyle = Ostrel::Controls::StyleChild;
constexpr float kPauseVeilAlpha = 0.5f;
constexpr float kInteriorFadeSeconds = 1.0f;
// The answers of a yes/no question.
constexpr int32_t kQuestionYes = 201;
constexpr int32_t kQuestionNo = 202;

void GiveLevel(CBaseControl* control, CKXLevel* level)
{
    if (auto* holder = dynamic_cast<KXMenu::CLevelReference*>(control)) {
        holder->SetLevel(level);
    }
}

// A game dialog pops up as its class does; any other control is tagged, raised and shown the same
// way so that closing it still removes its state.
void PopUp(CBaseControl* control, int32_t state)
{
    if (auto* dialog = dynamic_cast<CMenuDialog*>(control)) {
        dialog->Popup(state);
        return;
    }
    control->SetMenuStateTag(state);
    control->BringToFront();
    control->Show();
}

void ShowTagged(CBaseControl* control, int32_t state)
{
    control->SetMenuStateTag(state);
    control->Show();
}

void SetRectIfChanged(CBaseControl* control, const CRect& rect)
{
    if (control->GetWindowRect() != rect) {
        control->SetRect(rect);
    }
}

} // namespace

CKXGameDesktop::CKXGameDesktop() = default;

CKXGameDesktop::~CKXGameDesktop() = default;

CKXEngine* CKXGameDesktop::GetEngine() const
{
    return m_engine;
}

ref_ptr<CBaseControl> CKXGameDesktop::Build(const char* layer, CBaseControl* parent, int32_t id, const char* placeFile)
{
    ref_ptr<CBaseControl> dialog = LoadDialog(layer, parent, placeFile);
    if (id != 0 && dialog->GetID() != id) {
        dialog->SetID(id);
    }
    return dialog;
}

void CKXGameDesktop::CreateDialogs(CKXLevel* level, KXData::CKXData* data)
{
    Ostrel::Controls::CControlsManager* manager = GetManager();
    SetData(data);
    m_level = level;

    m_screenFade = new CScreenFadeControl();
    m_screenFade->CreateFullScreen(manager, this, 0);

    const ref_ptr<CBaseControl> toolTip = Build("ToolTipWnd", this, ID_TOOL_TIP);
    if (manager != nullptr) {
        manager->SetToolTipWnd(toolTip.get());
    }

    m_buildMenu = new CTerraMenuDesktop();
    m_buildMenu->Create(manager, this, 0, 0, 3072, 2048, Ostrel::CString(), kBuildMenuStyle, 0);
    m_buildMenu->SetLevel(level);
    // Its gate stays closed: the level draws it after the map's last layer, under the dialogs.
    if (level != nullptr) {
        level->SetMapOverlay(m_buildMenu.get());
    }

    const ref_ptr<CBaseControl> buyPopup = Build("TerraBuyPopupWnd", m_buildMenu.get(), ID_TERRA_BUY_POPUP);
    buyPopup->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    m_buildMenu->SetPopup(dynamic_cast<KXMenu::CTerraShopPopupDlg*>(buyPopup.get()));

    const ref_ptr<KXMenu::CDayOffFadeCtrl> dayOffFade(new KXMenu::CDayOffFadeCtrl());
    dayOffFade->Create(manager, this, 0, 0, DESKTOP_WIDTH, DESKTOP_HEIGHT, Ostrel::CString("FadeControl"),
                       kDayOffFadeStyle, ID_DAY_OFF_FADE);

    m_hintTwist = new KXMenu::CHintTwistMenuControl();
    m_hintTwist->Create(manager, this, 0, 0, DESKTOP_WIDTH, DESKTOP_HEIGHT, Ostrel::CString("HintTwistCtrl"),
                        KXMenu::CHintTwistMenuControl::DEFAULT_STYLE, ID_HINT_TWIST);

    m_topPanel = Build("GameTopMainDlg", this);
    GiveLevel(m_topPanel.get(), level);
    // A top bar without the strip is a layout fault: the bar works on without tasks.
    if (const ref_ptr<KXMenu::CKXTaskListCtrl> taskList = GetTaskList()) {
        taskList->SetLevel(level);
    } else {
        Ostrel::LogError("WARNING: 'GameTopMainDlg' has no task list %d; no tasks are shown", ID_TASK_LIST);
    }

    m_downPanel = Build("GameDownPanelDlg", this, ID_DOWN_PANEL);
    GiveLevel(m_downPanel.get(), level);
    GiveLevel(m_downPanel->GetChildByID(ID_DOWN_PANEL_LEVEL_VIEW), level);

    GiveLevel(Build("WormsCounterDlg", this, ID_WORMS_COUNTER).get(), level);
    GiveLevel(Build("MolesCounterDlg", this, ID_MOLES_COUNTER).get(), level);
    m_ticketPanel = Build("CustomerTicketPanel", this);

    m_personTalkDlg = Build("PersonTalkDlg", this);

    const ref_ptr<CBaseControl> hint = Build("HintDlg", this, ID_HINT);
    if (auto* hintDialog = dynamic_cast<KXMenu::CHintMenuDlg*>(hint.get())) {
        hintDialog->Init(data, level);
    }

    m_marketDlg = Build("MarketDlg", this);
    GiveLevel(m_marketDlg.get(), level);

    GiveLevel(Build("UnitsListDlg", this, ID_UNITS_LIST).get(), level);

    m_whatEatDlg = Build("WhatEatDlg", this);
    GiveLevel(m_whatEatDlg.get(), level);
    m_pauseDlg = Build("GamePauseDlg", this);

    const ref_ptr<CBaseControl> yesNo = Build("YesNoDlg", m_pauseDlg.get(), ID_YES_NO, COMMON_PLACE_FILE);
    CKXLocaleManager& locale = CKXLocaleManager::GetInstance();
    yesNo->GetChildByID(203)->SetText(locale.GetString("DLG_YESNO_EXIT_GAME"));
    yesNo->GetChildByID(204)->SetText(locale.GetString("DLG_YESNO_EXIT_GAME_DESC"));
    // The layout places the question on the canvas; inside the pause menu it stands over the
    // menu's middle, where its buttons take clicks.
    const CRect& pauseRect = m_pauseDlg->GetWindowRect();
    const CRect& questionRect = yesNo->GetWindowRect();
    const int32_t questionLeft = (pauseRect.Width() - questionRect.Width()) / 2;
    const int32_t questionTop = (pauseRect.Height() - questionRect.Height()) / 2;
    SetRectIfChanged(yesNo.get(), {questionLeft, questionTop, questionLeft + questionRect.Width(),
                                   questionTop + questionRect.Height()});

    m_saveQuestion = Build("YesNoDlg", this, ID_SAVE_QUESTION, COMMON_PLACE_FILE);
    m_saveQuestion->ModifyStyle(Ostrel::Controls::StyleVisible, 0);

    m_lotteryDlg = Build("LotteryDlg", this);
    GiveLevel(m_lotteryDlg.get(), level);

    m_optionsDlg = Build("OptionsDlg", this, 0, COMMON_PLACE_FILE);
    if (auto* options = dynamic_cast<CKXOptionsDlg*>(m_optionsDlg.get())) {
        CKXEngine* engine = GetEngine();
        CKXGameApplication* application = engine != nullptr ? engine->GetApplication() : nullptr;
        options->SetEngine(engine, application != nullptr ? application->GetProfiles() : nullptr);
        options->SetHost(std::make_unique<CKXOptionsHost>(application));
    }

    const struct {
        const char* layer;
        int32_t id;
    } levelDialogs[] = {
        {"NewUnitDlg", ID_NEW_UNIT},
        {"UnitGoOff", ID_UNIT_GO_OFF},
        {"NewReceiptDlg", ID_NEW_RECEIPT},
        {"NewShopItemDlg", ID_NEW_SHOP_ITEM},
        {"NewInterierItemDlg", ID_NEW_INTERIER_ITEM},
        {"CloackRoomDlg", ID_CLOACK_ROOM},
        {"TelephoneDlg", ID_TELEPHONE},
    };
    for (const auto& entry : levelDialogs) {
        GiveLevel(Build(entry.layer, this, entry.id).get(), level);
    }

    const struct {
        int slot;
        int32_t id;
    } hosted[] = {{PART_INTERIOR, ID_INTERIER_DESKTOP}, {PART_HELP, ID_HELP_DESKTOP}};
    for (const auto& entry : hosted) {
        const ref_ptr<CBaseControl> desktop = GetPartDesktop(entry.slot);
        if (desktop == nullptr) {
            continue;
        }
        desktop->SetParent(this);
        if (desktop->GetID() != entry.id) {
            desktop->SetID(entry.id);
        }
    }

    m_dialogsCreated = true;
    HideAllDialogs();
    SetMenuState(SHOW_TERRA_MENUS, true);
    SetMenuState(MENU_GAME_MODE, true);
}

void CKXGameDesktop::ReleaseLevel()
{
    std::vector<CBaseControl*> pending = {this};
    while (!pending.empty()) {
        CBaseControl* control = pending.back();
        pending.pop_back();
        if (control != this) {
            GiveLevel(control, nullptr);
        }
        if (auto* wrapper = dynamic_cast<CMenuTrafficWrapper*>(control)) {
            wrapper->SetShow(nullptr);
        }
        for (const ref_ptr<CBaseControl>& child : control->GetChildren()) {
            pending.push_back(child.get());
        }
    }
}

// --- Level and engine ---------------------------------------------------------------------------------

void CKXGameDesktop::SetPaused(bool paused)
{
    if (m_level != nullptr) {
        m_level->SetPaused(paused);
    }
}

void CKXGameDesktop::SetLevelVisible(bool visible)
{
    if (m_level != nullptr) {
        m_level->SetVisible(visible);
    }
}

void CKXGameDesktop::SetNormalSpeed()
{
    if (m_level != nullptr) {
        m_level->SetSpeedMode(0);
    }
}

void CKXGameDesktop::CheckAutosave()
{
    if (m_level != nullptr) {
        m_level->CheckAutosave();
    }
}

void CKXGameDesktop::FadeCommand(int32_t command)
{
    if (m_screenFade != nullptr) {
        m_screenFade->SetCommand(command);
    }
}

void CKXGameDesktop::SetPartVisible(int slot, bool visible)
{
    if (CKXEngine* engine = GetEngine()) {
        engine->SetPartVisible(slot, visible);
    }
}

void CKXGameDesktop::SetPartState(int slot, bool state)
{
    if (CKXEngine* engine = GetEngine()) {
        engine->SetPartState(slot, state);
    }
}

ref_ptr<CBaseControl> CKXGameDesktop::GetPartDesktop(int slot)
{
    CKXEngine* engine = GetEngine();
    CKXPart* part = engine != nullptr ? engine->GetPart(slot) : nullptr;
    return part != nullptr ? part->GetDesktop() : nullptr;
}

void CKXGameDesktop::RequestState(int state)
{
    if (CKXEngine* engine = GetEngine()) {
        engine->RequestStateWithFade(state);
    }
}

void CKXGameDesktop::PauseSounds()
{
    KXData::CKXData* data = GetData();
    const ref_ptr<Ostrel::Sound::CSampleBankPart> bank = data != nullptr ? data->GetSampleBank() : nullptr;
    if (bank == nullptr) {
        return;
    }
    KXData::StopAllSounds(*bank);
    if (bank->IsMusicPlaying()) {
        bank->PauseMusic(m_level != nullptr ? m_level->GetMusicVolume() : 1.0f);
    }
}

// --- Menu states ----------------------------------------------------------------------------------------

void CKXGameDesktop::ApplyMenuState(int32_t state)
{
    // Until every dialog is built (or after a build that failed) a state only sits on the stack.
    if (!m_dialogsCreated) {
        return;
    }
    switch (state) {
    case STATE_NONE:
        HideAllDialogs();
        break;
    case SHOW_TERRA_MENUS:
        m_buildMenu->Show();
        break;
    case MENU_GAME_MODE:
        SetPaused(false);
        SetLevelVisible(true);
        FadeCommand(CScreenFadeControl::CommandFadeIn);
        m_screenFade->Show();
        ShowTagged(m_downPanel.get(), MENU_GAME_MODE);
        ShowTagged(m_topPanel.get(), MENU_GAME_MODE);
        ShowTagged(m_ticketPanel.get(), MENU_GAME_MODE);
        m_hintTwist->BringToFront();
        m_hintTwist->Show();
        break;
    case SHOW_MARKET_DLG:
        if (!m_marketDlg->HasStyle(Ostrel::Controls::StyleVisible)) {
            HideAllDialogs();
            CheckAutosave();
            SetPaused(true);
            SetLevelVisible(false);
            PopUp(m_marketDlg.get(), SHOW_MARKET_DLG);
            m_hintTwist->BringToFront();
            m_hintTwist->Show();
        }
        break;
    case WHAT_EAT_DLG:
        SetPaused(true);
        PopUp(m_whatEatDlg.get(), WHAT_EAT_DLG);
        break;
    case SHOW_PAUSE_MENU_DLG:
        CheckAutosave();
        if (m_level != nullptr) {
            m_level->SetClockStopped(true);
        }
        SetPaused(true);
        PauseSounds();
        m_screenFade->BringToFront();
        m_screenFade->SetFadeOutAlpha(kPauseVeilAlpha);
        FadeCommand(CScreenFadeControl::CommandFadeOut);
        m_screenFade->Show();
        PopUp(m_pauseDlg.get(), SHOW_PAUSE_MENU_DLG);
        break;
    case SHOW_OPTIONS_DLG:
        HideAllDialogs();
        CheckAutosave();
        SetPaused(true);
        SetLevelVisible(false);
        PopUp(m_optionsDlg.get(), SHOW_OPTIONS_DLG);
        break;
    case QUIT_TO_MAIN_MENU:
        SetNormalSpeed();
        SetPaused(true);
        LeaveAfterSaving(SCREEN_STATE_MAIN_MENU);
        break;
    case SHOW_PERSON_TALK_DLG:
        SetPaused(false);
        SetNormalSpeed();
        m_personTalkDlg->BringToFront();
        PopUp(m_personTalkDlg.get(), SHOW_PERSON_TALK_DLG);
        break;
    case SHOW_UNITS_LIST_DLG: {
        HideAllDialogs();
        SetPaused(true);
        SetLevelVisible(false);
        CBaseControl* list = Child(ID_UNITS_LIST);
        list->BringToFront();
        PopUp(list, SHOW_UNITS_LIST_DLG);
        break;
    }
    case SHOW_LOTTERY_DLG:
        SetNormalSpeed();
        m_lotteryDlg->BringToFront();
        PopUp(m_lotteryDlg.get(), SHOW_LOTTERY_DLG);
        SetPaused(true);
        break;
    case SHOW_WORMS_COUNTER_DLG:
    case SHOW_MOLE_COUNTER_DLG:
        SetLevelVisible(true);
        SetPaused(false);
        SetNormalSpeed();
        ShowTagged(Child(state == SHOW_WORMS_COUNTER_DLG ? ID_WORMS_COUNTER : ID_MOLES_COUNTER), state);
        break;
    case SHOW_UNIT_ARRIVE_DLG:
    case SHOW_UNIT_RENAME_DLG: {
        SetPaused(true);
        auto* dialog = GetChild<KXMenu::CNewUnitDlg>(ID_NEW_UNIT);
        if (state == SHOW_UNIT_ARRIVE_DLG) {
            dialog->SetPurpose(KXMenu::CNewUnitDlg::PURPOSE_ARRIVAL);
        } else {
            dialog->SetPurpose(KXMenu::CNewUnitDlg::PURPOSE_RENAME);
            dialog->SetUnit(m_level != nullptr ? m_level->GetActiveUnit().get() : nullptr);
        }
        dialog->Popup(state);
        break;
    }
    case SHOW_UNIT_LOST_DLG: {
        SetNormalSpeed();
        CBaseControl* dialog = Child(ID_UNIT_GO_OFF);
        dialog->BringToFront();
        PopUp(dialog, SHOW_UNIT_LOST_DLG);
        SetPaused(true);
        break;
    }
    case SHOW_HINT_DLG:
    case SHOW_HINT_DLG_UNMOD: {
        SetNormalSpeed();
        CBaseControl* dialog = Child(ID_HINT);
        const auto* hint = dynamic_cast<const KXMenu::CHintMenuDlg*>(dialog);
        if (hint != nullptr && hint->HasTriggerHint()) {
            dialog->BringToFront();
            ShowTagged(dialog, state);
        } else {
            PopUp(dialog, state);
            SetPaused(false);
        }
        break;
    }
    case SHOW_NEW_RECEIPT_DLG:
    case SHOW_NEW_INTERIER_ITEM_DLG: {
        SetNormalSpeed();
        CBaseControl* dialog = Child(state == SHOW_NEW_RECEIPT_DLG ? ID_NEW_RECEIPT : ID_NEW_INTERIER_ITEM);
        dialog->BringToFront();
        ShowTagged(dialog, state);
        break;
    }
    case SHOW_NEW_SHOP_ITEM_DLG: {
        SetPaused(true);
        SetNormalSpeed();
        CBaseControl* dialog = Child(ID_NEW_SHOP_ITEM);
        dialog->BringToFront();
        PopUp(dialog, SHOW_NEW_SHOP_ITEM_DLG);
        break;
    }
    case SHOW_HELP_DLG: {
        HideAllDialogs();
        SetPaused(true);
        SetLevelVisible(false);
        CBaseControl* help = Child(ID_HELP_DESKTOP);
        help->BringToFront();
        ShowTagged(help, SHOW_HELP_DLG);
        SetPartVisible(PART_GAME, false);
        SetPartState(PART_INTERIOR, false);
        SetPartState(PART_HELP, true);
        break;
    }
    case SHOW_DAY_OFF_FADE: {
        CBaseControl* fade = Child(ID_DAY_OFF_FADE);
        fade->SetMenuStateTag(SHOW_DAY_OFF_FADE);
        fade->BringToFront();
        fade->Show();
        break;
    }
    case SHOW_CLOACKROOM_DLG: {
        SetNormalSpeed();
        CBaseControl* dialog = Child(ID_CLOACK_ROOM);
        dialog->BringToFront();
        if (auto* holder = dynamic_cast<KXMenu::CUnitReference*>(dialog)) {
            holder->SetUnit(m_level != nullptr ? m_level->GetActiveUnit().get() : nullptr);
        }
        PopUp(dialog, SHOW_CLOACKROOM_DLG);
        SetPaused(true);
        break;
    }
    case SHOW_TELEPHONE_DLG: {
        CBaseControl* dialog = Child(ID_TELEPHONE);
        dialog->BringToFront();
        PopUp(dialog, SHOW_TELEPHONE_DLG);
        SetPaused(true);
        break;
    }
    case SHOW_INTERIER_DLG:
        CheckAutosave();
        SetPaused(true);
        if (m_level != nullptr) {
            m_level->SetEventFlag(EVENT_INTERIER_OPEN, 0);
        }
        m_screenFade->SetFadeDuration(kInteriorFadeSeconds);
        // The walk that applies this state applies the veil next.
        PushMenuState(FADE_BLACK_IN);
        AddTimedMenuState(FADE_BLACK_OUT);
        AddTimedMenuState(_SHOW_INTERIER_DLG_);
        break;
    case _SHOW_INTERIER_DLG_: {
        RemoveMenuState(SHOW_INTERIER_DLG, false);
        SetPaused(true);
        SetLevelVisible(false);
        HideAllDialogs();
        CBaseControl* interior = Child(ID_INTERIER_DESKTOP);
        interior->BringToFront();
        ShowTagged(interior, _SHOW_INTERIER_DLG_);
        m_hintTwist->BringToFront();
        m_hintTwist->Show();
        m_screenFade->Show();
        m_screenFade->BringToFront();
        SetPartVisible(PART_GAME, false);
        SetPartState(PART_INTERIOR, true);
        break;
    }
    case FADE_BLACK_IN:
    case FADE_BLACK_OUT:
        m_screenFade->BringToFront();
        FadeCommand(state == FADE_BLACK_IN ? CScreenFadeControl::CommandFadeOut : CScreenFadeControl::CommandFadeIn);
        m_screenFade->Show();
        break;
    case _MENU_TERMINATE_GAME_:
        LeaveAfterSaving(SCREEN_STATE_QUIT);
        break;
    default:
        // 1, 12, 31 and every value outside 0..32 only sit on the stack for the queries to see.
        break;
    }
}

void CKXGameDesktop::OnMenuStateRemoved(int32_t state)
{
    switch (state) {
    case SHOW_MARKET_DLG:
    case SHOW_OPTIONS_DLG:
    case SHOW_UNITS_LIST_DLG:
        ApplyMenuStates(0);
        break;
    case WHAT_EAT_DLG:
    case SHOW_PERSON_TALK_DLG:
    case SHOW_LOTTERY_DLG:
    case SHOW_UNIT_ARRIVE_DLG:
    case SHOW_UNIT_LOST_DLG:
    case SHOW_UNIT_RENAME_DLG:
    case SHOW_HINT_DLG:
    case SHOW_HINT_DLG_UNMOD:
    case SHOW_NEW_SHOP_ITEM_DLG:
    case SHOW_CLOACKROOM_DLG:
    case SHOW_TELEPHONE_DLG:
        SetPaused(false);
        break;
    case SHOW_PAUSE_MENU_DLG:
        FadeCommand(CScreenFadeControl::CommandFadeIn);
        if (m_screenFade != nullptr) {
            m_screenFade->Show();
        }
        SetPaused(false);
        break;
    case SHOW_HELP_DLG:
        SetLevelVisible(true);
        SetPaused(false);
        SetPartVisible(PART_GAME, true);
        SetPartState(PART_HELP, false);
        ApplyMenuStates(0);
        break;
    case SHOW_INTERIER_DLG:
    case _SHOW_INTERIER_DLG_:
        for (const int32_t removed : {FADE_BLACK_IN, FADE_BLACK_OUT, SHOW_INTERIER_DLG, _SHOW_INTERIER_DLG_}) {
            RemoveMenuState(removed, true);
        }
        SetLevelVisible(true);
        SetPaused(false);
        SetPartVisible(PART_GAME, true);
        SetPartState(PART_INTERIOR, false);
        ApplyMenuStates(0);
        break;
    case FADE_BLACK_IN:
    case FADE_BLACK_OUT:
        if (m_screenFade != nullptr) {
            m_screenFade->Hide();
        }
        break;
    default:
        break;
    }
}

void CKXGameDesktop::OnDialogClosed(CBaseControl* dialog)
{
    if (dialog == nullptr || dialog->GetMenuStateTag() != SHOW_PAUSE_MENU_DLG) {
        return;
    }
    if (m_level != nullptr) {
        m_level->SetClockStopped(false);
    }
    KXData::CKXData* data = GetData();
    if (const ref_ptr<Ostrel::Sound::CSampleBankPart> bank = data != nullptr ? data->GetSampleBank() : nullptr) {
        bank->ResumeMusic();
    }
}

bool CKXGameDesktop::IsModal(bool checkLevel) const
{
    if (checkLevel && (m_level == nullptr || !m_level->IsStarted())) {
        return true;
    }
    return HasAnyMenuState(MODAL_MENU_STATES);
}

bool CKXGameDesktop::HoldsWorldInput() const
{
    if (m_level == nullptr || !m_level->IsStarted()) {
        return true;
    }
    return std::any_of(MODAL_MENU_STATES.begin(), MODAL_MENU_STATES.end(),
                       [this](int32_t state) { return state != SHOW_HINT_DLG_UNMOD && HasMenuState(state); });
}

bool CKXGameDesktop::IsBusy(bool checkLevel) const
{
    return IsModal(checkLevel) || HasAnyMenuState(BUSY_MENU_STATES);
}

bool CKXGameDesktop::IsInputBlocked()
{
    return IsModal(true);
}

void CKXGameDesktop::ShowUnitGoOff(Ostrel::CReferenced* unit)
{
    if (unit == nullptr || unit->GetRefCount() <= 0 || HasMenuState(SHOW_UNIT_LOST_DLG)) {
        return;
    }
    if (auto* holder = dynamic_cast<KXMenu::CUnitReference*>(Child(ID_UNIT_GO_OFF))) {
        holder->SetUnit(unit);
    }
    SetMenuState(SHOW_UNIT_LOST_DLG, true);
}

void CKXGameDesktop::SetPersonTalk(const std::string& text, int32_t person)
{
    if (m_personTalkDlg == nullptr) {
        return;
    }
    if (auto* talk = dynamic_cast<KXMenu::CPersonTalkDlg*>(m_personTalkDlg.get())) {
        talk->SetPerson(person);
    }
    m_personTalkDlg->SetText(Ostrel::CString(text.c_str()));
}

Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> CKXGameDesktop::GetDialogById(int32_t id) const
{
    // The script asks before the dialogs may exist and checks for null: no look-up that throws.
    return Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>(FindChildByID(id));
}

bool CKXGameDesktop::GiveItemToDialog(int32_t id, const KXXMLScript::SScriptDialogItem& item)
{
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> dialog = GetDialogById(id);
    auto* receiver = dynamic_cast<KXXMLScript::IScriptItemDialog*>(dialog.get());
    if (receiver == nullptr) {
        return false;
    }
    receiver->SetScriptItem(item);
    return true;
}

Ostrel::ref_ptr<CBaseControl> CKXGameDesktop::ShowMessageBox(const std::string& text, int32_t flags)
{
    return ref_ptr<CBaseControl>(CKXDesktop::ShowMessageBox(Ostrel::CString(text.c_str()), flags).get());
}

// --- Frame --------------------------------------------------------------------------------------------

void CKXGameDesktop::Update(float dt)
{
    CKXDesktop::Update(dt);
    ShowPendingSaveQuestion();
    Ostrel::Controls::CControlsManager* manager = GetManager();
    const Ostrel::Controls::IControlsApplication* application =
        manager != nullptr ? manager->GetApplication() : nullptr;
    if (application == nullptr) {
        return;
    }
    const Ostrel::Controls::SControlsInputState& input = application->GetControlsInput();
    if (!input.WasKeyPressed(PAUSE_KEY)) {
        return;
    }
    if (HasMenuState(SHOW_PAUSE_MENU_DLG)) {
        HideDialogById(SHOW_PAUSE_MENU_DLG);
    } else {
        SetMenuState(SHOW_PAUSE_MENU_DLG, true);
    }
}

// --- Saves the player hears of ---------------------------------------------------------------------

void CKXGameDesktop::LeaveAfterSaving(int state)
{
    if (m_level == nullptr || !m_level->IsRunning()) {
        RequestState(state);
        return;
    }
    if (m_level->SaveGame()) {
        // Saved once: leaving the level must not save again and make this save the backup.
        m_level->EndGame();
        RequestState(state);
        return;
    }
    AskAfterFailedSave(state);
}

void CKXGameDesktop::AskAfterFailedSave(int leaveTo)
{
    m_leaveTo = leaveTo;
    m_pendingQuestion = ESaveQuestion::SaveFailed;
    ShowPendingSaveQuestion();
}

void CKXGameDesktop::TellSaveRecovery(KXSaveFiles::ESaveRecovery recovery)
{
    CKXLocaleManager& locale = CKXLocaleManager::GetInstance();
    switch (recovery) {
    case KXSaveFiles::ESaveRecovery::FromBackup:
        CKXDesktop::ShowMessageBox(locale.GetString("MSGBOX_SAVE_FROM_BACKUP"), DUMMY_MENU_BLOCK);
        break;
    case KXSaveFiles::ESaveRecovery::NewGame:
        CKXDesktop::ShowMessageBox(locale.GetString("MSGBOX_SAVE_LOST"), DUMMY_MENU_BLOCK);
        break;
    case KXSaveFiles::ESaveRecovery::PartlyRead:
        SetPaused(true);
        m_pendingQuestion = ESaveQuestion::PartlyRead;
        ShowPendingSaveQuestion();
        break;
    }
}

void CKXGameDesktop::ShowPendingSaveQuestion()
{
    auto* question = dynamic_cast<CMenuDialog*>(m_saveQuestion.get());
    if (m_pendingQuestion == ESaveQuestion::None || question == nullptr ||
        question->HasStyle(Ostrel::Controls::StyleVisible)) {
        return;
    }
    CKXLocaleManager& locale = CKXLocaleManager::GetInstance();
    Ostrel::CString title;
    Ostrel::CString text;
    if (m_pendingQuestion == ESaveQuestion::SaveFailed) {
        title = locale.GetString("MSGBOX_SAVE_FAILED");
        text = locale.GetString(CKXLevel::GetSaveFailureKey(m_level != nullptr ? m_level->GetSaveFailure()
                                                                                 : CKXLevel::ESaveFailure::Build));
        text += " ";
        text += locale.GetString(m_leaveTo == SCREEN_STATE_NONE ? "MSGBOX_SAVE_FAILED_PLAY_ON" : "MSGBOX_SAVE_FAILED_LEAVE");
    } else {
        title = locale.GetString("MSGBOX_SAVE_DAMAGED");
        text = locale.GetString("MSGBOX_SAVE_DAMAGED_ASK");
    }
    m_askedQuestion = m_pendingQuestion;
    m_pendingQuestion = ESaveQuestion::None;
    question->GetChildByID(203)->SetText(title);
    question->GetChildByID(204)->SetText(text);
    question->BringToFront();
    question->Popup(DUMMY_MENU_BLOCK);
    PushMenuState(DUMMY_MENU_BLOCK);
}

void CKXGameDesktop::AnswerSaveQuestion(bool yes)
{
    const ESaveQuestion asked = m_askedQuestion;
    m_askedQuestion = ESaveQuestion::None;
    if (asked == ESaveQuestion::SaveFailed) {
        if (yes) {
            if (m_leaveTo != SCREEN_STATE_NONE) {
                LeaveAfterSaving(m_leaveTo);
            } else if (m_level != nullptr && !m_level->SaveGame() && m_level->IsRunning()) {
                AskAfterFailedSave(SCREEN_STATE_NONE);
            }
        } else if (m_leaveTo != SCREEN_STATE_NONE) {
            if (m_level != nullptr) {
                m_level->EndGame();
            }
            RequestState(m_leaveTo);
        }
    } else if (asked == ESaveQuestion::PartlyRead && m_level != nullptr) {
        if (yes) {
            m_level->ContinuePartlyReadSave();
            SetPaused(false);
        } else {
            m_level->SetPartlyReadSaveAside();
            RequestState(SCREEN_STATE_NEW_GAME);
        }
    }
}

int32_t CKXGameDesktop::CounterValue(float value) noexcept
{
    if (std::isnan(value)) {
        return 0;
    }
    const double wide = value;
    if (wide >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (wide <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(wide);
}

void CKXGameDesktop::OnPreDraw()
{
    if (m_level == nullptr || m_topPanel == nullptr || m_downPanel == nullptr) {
        return;
    }
    // Number labels format their value only when it changes; other labels take the text.
    const auto showCount = [this](int32_t id, int32_t value) {
        CBaseControl* label = m_topPanel->GetChildByID(id);
        if (auto* counter = dynamic_cast<CMenuStaticInt*>(label)) {
            counter->SetValue(value);
        } else {
            label->SetText(Ostrel::FormatString("%i", value));
        }
    };
    showCount(ID_TECHPOINTS, CounterValue(m_level->GetTechpoints()));
    showCount(ID_MONEY, CounterValue(m_level->GetDisplayedMoney()));
    Ostrel::CString text;
    const int32_t units = m_level->GetUnitCount();
    Ostrel::StringFormat(text, "%i/%i", units, std::max(m_level->GetUnitCapacity(), units));
    m_topPanel->GetChildByID(ID_UNITS)->SetText(text);

    CBaseControl* label = m_downPanel->GetChildByID(ID_FOOD_STORAGE_LABEL);
    const bool flagged = m_level->GetEventFlag(EVENT_NEW_LABEL_ON_FOOD_STORAGE_BTN) != 0;
    if (label->HasStyle(Ostrel::Controls::StyleVisible) != flagged) {
        label->ModifyStyle(Ostrel::Controls::StyleVisible, flagged ? static_cast<uint32_t>(Ostrel::Controls::StyleVisible) : 0u);
    }
}

void CKXGameDesktop::OnResize(int32_t width, int32_t height)
{
    const int32_t x0 = (DESKTOP_WIDTH - width) / 2;
    const int32_t y0 = (DESKTOP_HEIGHT - height) / 2;
    const CRect window{x0, y0, x0 + width, y0 + height};
    if (m_screenFade != nullptr) {
        SetRectIfChanged(m_screenFade.get(), window);
    }
    if (CBaseControl* fade = FindChildByID(ID_DAY_OFF_FADE)) {
        SetRectIfChanged(fade, window);
    }
    for (const int32_t id : {ID_MOLES_COUNTER, ID_WORMS_COUNTER}) {
        if (CBaseControl* counter = FindChildByID(id)) {
            const CRect& rect = counter->GetWindowRect();
            SetRectIfChanged(counter, {window.right - rect.Width(), rect.top, window.right, rect.bottom});
        }
    }
    if (CBaseControl* hint = FindChildByID(ID_HINT)) {
        const CRect& rect = hint->GetWindowRect();
        SetRectIfChanged(hint, {x0, rect.top, x0 + rect.Width(), rect.bottom});
    }
    if (m_topPanel != nullptr) {
        const CRect& rect = m_topPanel->GetWindowRect();
        SetRectIfChanged(m_topPanel.get(), {0, y0, rect.Width(), y0 + rect.Height()});
    }
    if (m_downPanel != nullptr) {
        const CRect& rect = m_downPanel->GetWindowRect();
        SetRectIfChanged(m_downPanel.get(), {0, window.bottom - rect.Height(), rect.Width(), window.bottom});
    }
}

// --- Commands, tool tips, input -------------------------------------------------------------------------

bool CKXGameDesktop::OnCommand(int32_t id, CBaseControl* sender)
{
    if (sender != nullptr && m_saveQuestion != nullptr && sender->GetParent().get() == m_saveQuestion.get() &&
        (id == kQuestionYes || id == kQuestionNo)) {
        AnswerSaveQuestion(id == kQuestionYes);
        return true;
    }
    if (id == CMD_PAUSE) {
        SetMenuState(SHOW_PAUSE_MENU_DLG, true);
        return true;
    }
    if (id >= CMD_FIRST_TASK && id <= CMD_LAST_TASK) {
        if (const ref_ptr<KXMenu::CKXTaskListCtrl> taskList = GetTaskList()) {
            taskList->SetCurrentIndex(id - CMD_FIRST_TASK);
        }
        return true;
    }
    return false;
}

ref_ptr<KXMenu::CKXTaskListCtrl> CKXGameDesktop::GetTaskList() const
{
    return m_topPanel != nullptr ? dynamic_cast<KXMenu::CKXTaskListCtrl*>(m_topPanel->FindChildByID(ID_TASK_LIST))
                                 : nullptr;
}

CBaseControl* CKXGameDesktop::GetToolTipWnd() const
{
    Ostrel::Controls::CControlsManager* manager = GetManager();
    return manager != nullptr ? manager->GetToolTipWnd() : nullptr;
}

bool CKXGameDesktop::OnShowToolTip(const Ostrel::CString& text, CBaseControl* control)
{
    auto* window = dynamic_cast<Ostrel::Controls::CToolTipWnd*>(GetToolTipWnd());
    if (!IsAlive(window) || control == nullptr) {
        return true;
    }
    Ostrel::CString shown = text;
    if (!control->GetToolTipText().IsEmpty()) {
        shown = CKXLocaleManager::GetInstance().GetString(control->GetToolTipText().c_str());
    }
    const CRect screen = control->GetScreenRect();
    const ref_ptr<CBaseControl> controlParent = control->GetParent();
    const bool onDownPanel = controlParent != nullptr && controlParent.get() == m_downPanel.get();
    int32_t x = onDownPanel ? screen.right : (screen.left + screen.right) / 2;
    int32_t y = onDownPanel ? screen.bottom : screen.top;
    if (const ref_ptr<CBaseControl> parent = window->GetParent()) {
        // SetPosition takes the point in the coordinates of the parent's own window rectangle.
        const CRect parentScreen = parent->GetScreenRect();
        x += parent->GetWindowRect().left - parentScreen.left;
        y += parent->GetWindowRect().top - parentScreen.top;
    }
    window->SetPosition(x, y);
    window->SetAnchor(onDownPanel ? 0.0f : 0.5f, 1.0f);
    window->SetText(shown);
    window->ShowFor(control);
    return true;
}

bool CKXGameDesktop::OnHideToolTip(CBaseControl* /*control*/)
{
    if (auto* window = dynamic_cast<Ostrel::Controls::CToolTipWnd*>(GetToolTipWnd()); IsAlive(window)) {
        window->HideTip();
    }
    return true;
}

bool CKXGameDesktop::OnLButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    return true;
}

bool CKXGameDesktop::OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    return true;
}

bool CKXGameDesktop::OnMouseMove(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    return true;
}

bool CKXGameDesktop::OnDestroy()
{
    if (Ostrel::Controls::CControlsManager* manager = GetManager()) {
        if (CBaseControl* window = manager->GetToolTipWnd(); IsAlive(window)) {
            window->Destroy();
        }
        manager->SetToolTipWnd(nullptr);
    }
    return CKXDesktop::OnDestroy();
}
