#include "game/app/MainMenuDesktop.h"

#include <memory>

#include "engine/controls/ControlTypes.h"
#include "engine/controls/ControlsManager.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Profile.h"
#include "game/app/InterierPart.h"
#include "game/app/KXConfig.h"
#include "game/app/OptionsHost.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXLocaleManager.h"

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CScreenFadeControl;

namespace {

// The player whose first-play flag the menu reads; null without a current profile.
CKXPlayerProfile* CurrentPlayer(const Ostrel::CStdGamePlayerProfiles* profiles)
{
    return profiles != nullptr ? dynamic_cast<CKXPlayerProfile*>(profiles->GetCurrentProfile()) : nullptr;
}

} // namespace

template <typename T>
ref_ptr<T> CKXMainMenuDesktop::LoadTypedDialog(const char* layer, CBaseControl* parent, const char* placeFile,
                                                const char* className)
{
    const ref_ptr<CBaseControl> built = LoadDialog(layer, parent, placeFile);
    ref_ptr<T> dialog(dynamic_cast<T*>(built.get()));
    if (dialog == nullptr) {
        if (built != nullptr) {
            built->Destroy();
        }
        Ostrel::ThrowException("Dialog '%s' of place file '%s' is not a '%s'", layer, placeFile, className);
    }
    return dialog;
}

ref_ptr<CMenuDialog> CKXMainMenuDesktop::LoadQuestion(CBaseControl* parent, int32_t id, const char* titleKey,
                                                      const char* textKey)
{
    const ref_ptr<CMenuDialog> question =
        LoadTypedDialog<CMenuDialog>("YesNoDlg", parent, COMMON_MENU_PLACE_FILE, "CMenuDialog");
    question->SetID(id);
    CKXLocaleManager& locale = CKXLocaleManager::GetInstance();
    question->GetChildByID(ID_QUESTION_TITLE)->SetText(locale.GetString(titleKey));
    question->GetChildByID(ID_QUESTION_TEXT)->SetText(locale.GetString(textKey));
    // A question waits until it is asked; one inside another dialog would show with it.
    question->Hide();
    return question;
}

void CKXMainMenuDesktop::Init(CKXEngine* engine, KXData::CKXData* data)
{
    m_engine = engine;
    SetData(data);
    if (m_playerProfiles == nullptr && engine != nullptr && engine->GetApplication() != nullptr) {
        m_playerProfiles = engine->GetApplication()->GetProfiles();
    }

    m_fade = new CScreenFadeControl();
    m_fade->CreateFullScreen(GetManager(), this, 0);

    m_mainMenu = LoadTypedDialog<CMenuDialog>("MainMenuDlg", this, MAIN_MENU_PLACE_FILE, "CMenuDialog");
    m_mainMenu->GetChildByID(ID_NOTE_TEXT)->SetText(NOTE_TEXT);
    m_mainMenu->GetChildByID(ID_VERSION_TEXT)->SetText(VERSION_TEXT);

    m_options = LoadTypedDialog<CKXOptionsDlg>("OptionsDlg", this, COMMON_MENU_PLACE_FILE, "CKXOptionsDlg");
    m_options->SetEngine(engine, m_playerProfiles);
    m_options->SetHost(std::make_unique<CKXOptionsHost>(engine != nullptr ? engine->GetApplication() : nullptr));

    m_profiles = LoadTypedDialog<KXMenu::CKXProfileDlg>("ProfileConfigDlg", this, MAIN_MENU_PLACE_FILE, "KXMenu::CKXProfileDlg");
    m_profiles->SetID(ID_PROFILE_DIALOG);
    m_profiles->SetProfiles(m_playerProfiles);
    m_noNameText = CKXLocaleManager::GetInstance().GetString("PROFILE_NEW_PLAYER");
    m_profiles->SetEmptyRowText(m_noNameText);
    m_profiles->SetHost(std::make_unique<CKXOptionsHost>(engine != nullptr ? engine->GetApplication() : nullptr));
    // The delete question belongs to the profile dialog. The layout places it on the canvas; inside
    // the list it stands over the list's middle, where its buttons take clicks.
    const ref_ptr<CMenuDialog> deleteQuestion = LoadQuestion(
        m_profiles.get(), ID_DELETE_PROFILE_QUESTION, "DLG_YESNO_DELETE_PROFILE", "DLG_YESNO_DELETE_PROFILE_DESC");
    const Ostrel::Controls::CRect listRect = m_profiles->GetWindowRect();
    const Ostrel::Controls::CRect questionRect = deleteQuestion->GetWindowRect();
    const int32_t questionLeft = (listRect.Width() - questionRect.Width()) / 2;
    const int32_t questionTop = (listRect.Height() - questionRect.Height()) / 2;
    deleteQuestion->SetRect({questionLeft, questionTop, questionLeft + questionRect.Width(),
                             questionTop + questionRect.Height()});

    m_playerName = LoadTypedDialog<KXMenu::CPlayerNameDlg>("PlayerNameDlg", this, MAIN_MENU_PLACE_FILE, "KXMenu::CPlayerNameDlg");
    m_playerName->SetProfiles(m_playerProfiles);
    m_playerName->SetDefaultName(CKXLocaleManager::GetInstance().GetString("PROFILE_DEFAULT_PLAYER_NAME"));

    LoadQuestion(this, ID_CONTINUE_QUESTION, "DLG_YESNO_CONTINUE_GAME", "DLG_YESNO_CONTINUE_GAME_DESC");
    LoadQuestion(this, ID_NEW_GAME_QUESTION, "DLG_YESNO_NEW_GAME", "DLG_YESNO_NEW_GAME_DESC");

    HostPartDesktop(PART_SLOT_INTERIOR, ID_INTERIOR_DESKTOP);
    ReloadInterior();
    HostPartDesktop(PART_SLOT_HELP, ID_HELP_DESKTOP);

    HideAllDialogs();
    m_fade->SetFadeAmount(1.0);
    m_fade->SetCommand(CScreenFadeControl::CommandFadeIn);
    m_fade->Show();
    SetMenuState(STATE_MAIN_MENU, true);
}

void CKXMainMenuDesktop::HostPartDesktop(int slot, int32_t id)
{
    CKXPart* part = m_engine != nullptr ? m_engine->GetPart(slot) : nullptr;
    const ref_ptr<CBaseControl> desktop = part != nullptr ? part->GetDesktop() : nullptr;
    if (desktop == nullptr || !IsAlive(desktop.get())) {
        return;
    }
    desktop->SetParent(this);
    desktop->SetID(id);
}

void CKXMainMenuDesktop::ReloadInterior()
{
    CKXPart* part = m_engine != nullptr ? m_engine->GetPart(PART_SLOT_INTERIOR) : nullptr;
    if (auto* interior = dynamic_cast<CKXInterierPart*>(part)) {
        interior->LoadFromSaveFile();
    }
}

void CKXMainMenuDesktop::Layout(int32_t width, int32_t height)
{
    const int32_t x0 = (DESKTOP_WIDTH - width) / 2;
    const int32_t y0 = (DESKTOP_HEIGHT - height) / 2;
    const auto place = [](CBaseControl& control, const Ostrel::Controls::CRect& rect) {
        if (!(control.GetWindowRect() == rect)) {
            control.SetRect(rect);
        }
    };
    if (m_fade != nullptr) {
        place(*m_fade, {x0, y0, x0 + width, y0 + height});
    }
    if (m_mainMenu == nullptr) {
        return;
    }
    CBaseControl* bottom = m_mainMenu->GetChildByID(ID_BOTTOM_PANEL);
    const Ostrel::Controls::CRect bottomRect = bottom->GetWindowRect();
    place(*bottom, {0, y0 + height - bottomRect.Height(), bottomRect.Width(), y0 + height});
    CBaseControl* profile = m_mainMenu->GetChildByID(ID_PROFILE_PANEL);
    const Ostrel::Controls::CRect profileRect = profile->GetWindowRect();
    place(*profile, {x0 + width - profileRect.Width(), y0, x0 + width, y0 + profileRect.Height()});
}

void CKXMainMenuDesktop::FadeTo(float alpha)
{
    m_fade->BringToFront();
    m_fade->SetFadeOutAlpha(alpha);
    m_fade->SetCommand(CScreenFadeControl::CommandFadeOut);
}

void CKXMainMenuDesktop::ShowHostedScreen(int32_t childId, int32_t state, int slot)
{
    HideAllDialogs();
    if (CBaseControl* hosted = FindChildByID(childId)) {
        hosted->BringToFront();
        hosted->SetMenuStateTag(state);
        hosted->Show();
        // The hosted screen takes the keys and the clicks, so that it can be left.
        if (Ostrel::Controls::CControlsManager* manager = GetManager()) {
            manager->SetActiveWindow(hosted);
            hosted->SetFocus();
        }
    }
    m_fade->Show();
    m_fade->BringToFront();
    if (m_engine != nullptr) {
        m_engine->SetPartState(PART_SLOT_MAIN_MENU, false);
        m_engine->SetPartState(slot, true);
    }
}

void CKXMainMenuDesktop::ApplyMenuState(int32_t state)
{
    switch (state) {
    case STATE_MAIN_MENU:
        m_mainMenu->Popup(STATE_MAIN_MENU);
        m_fade->BringToFront();
        m_fade->SetCommand(CScreenFadeControl::CommandFadeIn);
        break;
    case STATE_OPTIONS:
        m_options->Popup(STATE_OPTIONS);
        break;
    case STATE_PROFILES:
        FadeTo(0.5f);
        m_profiles->Popup(STATE_PROFILES);
        break;
    case STATE_PLAYER_NAME:
        m_playerName->Popup(STATE_PLAYER_NAME);
        break;
    case STATE_HELP:
        ShowHostedScreen(ID_HELP_DESKTOP, STATE_HELP, PART_SLOT_HELP);
        break;
    case STATE_CONTINUE_QUESTION:
    case STATE_NEW_GAME_QUESTION:
        FadeTo(0.5f);
        if (auto* question = dynamic_cast<CMenuDialog*>(FindChildByID(
                state == STATE_CONTINUE_QUESTION ? ID_CONTINUE_QUESTION : ID_NEW_GAME_QUESTION))) {
            question->Popup(state);
        }
        break;
    case STATE_INTERIOR:
        ShowHostedScreen(ID_INTERIOR_DESKTOP, STATE_INTERIOR, PART_SLOT_INTERIOR);
        break;
    case STATE_NEW_PLAYER_NAME:
        FadeTo(0.65f);
        m_playerName->SetNameRequired(true);
        m_playerName->Popup(STATE_NEW_PLAYER_NAME);
        break;
    default:
        break;
    }
}

void CKXMainMenuDesktop::OnMenuStateRemoved(int32_t state)
{
    if ((state == STATE_HELP || state == STATE_INTERIOR) && m_engine != nullptr) {
        const int hosted = state == STATE_HELP ? PART_SLOT_HELP : PART_SLOT_INTERIOR;
        m_engine->SetPartActive(PART_SLOT_MAIN_MENU, true);
        m_engine->SetPartVisible(PART_SLOT_MAIN_MENU, true);
        m_engine->SetPartActive(hosted, false);
        m_engine->SetPartVisible(hosted, false);
    }
    ApplyMenuStates(0);
}

void CKXMainMenuDesktop::OnDialogClosed(CBaseControl* dialog)
{
    if (dialog == nullptr || dialog->GetMenuStateTag() != STATE_NEW_PLAYER_NAME) {
        return;
    }
    if (m_engine != nullptr) {
        m_engine->RequestState(SCREEN_STATE_INTRO_COMIC);
    }
    if (CKXPlayerProfile* player = CurrentPlayer(m_playerProfiles)) {
        player->SetFirstPlay(false);
    }
}

void CKXMainMenuDesktop::StartNewGameFromMenu()
{
    if (m_engine != nullptr) {
        m_engine->RequestStateWithFade(SCREEN_STATE_INTRO_COMIC);
    }
}

bool CKXMainMenuDesktop::OnCommand(int32_t id, CBaseControl* sender)
{
    switch (id) {
    case COMMAND_PLAY: {
        CKXPlayerProfile* player = CurrentPlayer(m_playerProfiles);
        if (player != nullptr && !player->IsFirstPlay()) {
            SetMenuState(STATE_CONTINUE_QUESTION, true);
        } else if (player == nullptr || m_playerProfiles->HasProfile("")) {
            // Without a current player there is nobody to start a game for: ask for a name.
            SetMenuState(STATE_NEW_PLAYER_NAME, true);
        } else {
            StartNewGameFromMenu();
            player->SetFirstPlay(false);
        }
        break;
    }
    case COMMAND_OPTIONS:
        SetMenuState(STATE_OPTIONS, true);
        break;
    case COMMAND_PROFILES:
    case COMMAND_PROFILE_BUTTON:
        SetMenuState(STATE_PROFILES, true);
        break;
    case COMMAND_QUIT:
        if (m_engine != nullptr) {
            m_engine->RequestStateWithFade(SCREEN_STATE_QUIT);
        }
        break;
    case COMMAND_HELP:
        SetMenuState(STATE_HELP, true);
        break;
    case COMMAND_INTERIOR:
        SetMenuState(STATE_INTERIOR, true);
        break;
    default:
        break;
    }
    const ref_ptr<CBaseControl> parent = sender != nullptr ? sender->GetParent() : nullptr;
    if (parent != nullptr && parent.get() == FindChildByID(ID_CONTINUE_QUESTION)) {
        if (id == COMMAND_YES && m_engine != nullptr) {
            m_engine->RequestStateWithFade(SCREEN_STATE_CONTINUE);
        } else if (id == COMMAND_NO) {
            SetMenuState(STATE_NEW_GAME_QUESTION, true);
        }
    } else if (parent != nullptr && parent.get() == FindChildByID(ID_NEW_GAME_QUESTION) && id == COMMAND_YES) {
        StartNewGameFromMenu();
    }
    return true;
}

bool CKXMainMenuDesktop::OnNotify(int32_t code, CBaseControl* /*sender*/, Ostrel::CReferenced* /*params*/)
{
    if (code == NOTIFY_PROFILES_CHANGED) {
        ReloadInterior();
    }
    return false;
}

void CKXMainMenuDesktop::OnPreDraw()
{
    CKXDesktop::OnPreDraw();
    if (m_mainMenu == nullptr) {
        return;
    }
    CBaseControl* panel = m_mainMenu->FindChildByID(ID_PROFILE_PANEL);
    CBaseControl* button = panel != nullptr ? panel->FindChildByID(COMMAND_PROFILE_BUTTON) : nullptr;
    // A flat layout keeps the button beside the panel, not in it.
    if (button == nullptr) {
        button = m_mainMenu->FindChildByID(COMMAND_PROFILE_BUTTON);
    }
    if (button == nullptr) {
        return;
    }
    const Ostrel::CStdGamePlayerProfile* profile =
        m_playerProfiles != nullptr ? m_playerProfiles->GetCurrentProfile() : nullptr;
    const Ostrel::CString name =
        profile != nullptr && !profile->GetName().IsEmpty() ? profile->GetName() : m_noNameText;
    if (!(button->GetText() == name)) {
        button->SetText(name);
    }
}
