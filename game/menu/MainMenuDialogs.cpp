#include "game/menu/MainMenuDialogs.h"

#include <algorithm>

#include "engine/controls/Button.h"
#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Edit.h"
#include "engine/controls/Slider.h"
#include "engine/foundation/ConfigStdGame.h"
#include "engine/foundation/Profile.h"
#include "engine/sound/SoundManager.h"
#include "game/menu/MenuStateStack.h"

using Ostrel::Controls::CBaseControl;

namespace {

void NotifyProfilesChanged(CBaseControl& dialog)
{
    const Ostrel::ref_ptr<CBaseControl> parent = dialog.GetParent();
    if (parent != nullptr) {
        Ostrel::Controls::SendNotifyMessage(parent.get(), &dialog, NOTIFY_PROFILES_CHANGED);
    }
}

// Clicks the dialog's button when it has one that answers; else false.
bool ClickButton(CBaseControl& dialog, int32_t id)
{
    auto* button = dynamic_cast<Ostrel::Controls::CButton*>(dialog.FindChildByID(id));
    if (button == nullptr || button->IsButtonInactive()) {
        return false;
    }
    const Ostrel::ref_ptr<Ostrel::Controls::CButton> held(button);
    button->Click();
    return true;
}

// The slider's position from a volume, truncated to whole percentages; the slider tells the dialog
// when it moves.
void ShowVolume(CBaseControl& dialog, int32_t id, float volume)
{
    if (auto* slider = dynamic_cast<Ostrel::Controls::CSlider*>(dialog.FindChildByID(id))) {
        slider->SetRange(0, 100);
        slider->SetPositionNotify(static_cast<int32_t>(volume * 100.0f));
    }
}

float SliderVolume(const CBaseControl& dialog, int32_t id, float fallback)
{
    const auto* slider = dynamic_cast<const Ostrel::Controls::CSlider*>(dialog.FindChildByID(id));
    return slider != nullptr ? static_cast<float>(slider->GetPosition()) * 0.01f : fallback;
}

void SetCategory(int category, float volume)
{
    Ostrel::Sound::CSoundManager& sound = Ostrel::Sound::CSoundManager::GetInstance();
    if (sound.GetCategoryVolume(category) != volume) {
        sound.SetCategoryVolume(category, volume);
        sound.RefreshVolume(category);
    }
}

void SetChecked(CBaseControl& dialog, int32_t id, bool checked)
{
    if (CBaseControl* box = dialog.FindChildByID(id)) {
        box->ModifyStyle(Ostrel::Controls::StyleChecked, checked ? uint32_t{Ostrel::Controls::StyleChecked} : 0u);
    }
}

bool IsChecked(const CBaseControl& dialog, int32_t id, bool fallback)
{
    const CBaseControl* box = dialog.FindChildByID(id);
    return box != nullptr ? box->HasStyle(Ostrel::Controls::StyleChecked) : fallback;
}

void SetShown(CBaseControl& dialog, int32_t id, bool shown)
{
    if (CBaseControl* control = dialog.FindChildByID(id)) {
        control->ModifyStyle(Ostrel::Controls::StyleVisible, shown ? uint32_t{Ostrel::Controls::StyleVisible} : 0u);
    }
}

} // namespace

CKXOptionsDlg::CKXOptionsDlg() = default;

CKXOptionsDlg::~CKXOptionsDlg() = default;

void CKXOptionsDlg::SetHost(std::unique_ptr<KXMenu::IOptionsHost> host)
{
    m_host = std::move(host);
}

bool CKXOptionsDlg::OffersFullScreen(bool windowed, int32_t desktopWidth, int32_t desktopHeight) noexcept
{
    if (windowed) {
        return true;
    }
    return desktopWidth + desktopHeight > 0 && desktopWidth > MIN_CANVAS_WIDTH && desktopHeight > MIN_CANVAS_HEIGHT;
}

bool CKXOptionsDlg::OnNotify(int32_t code, CBaseControl* sender, Ostrel::CReferenced* params)
{
    if (code != 0) {
        return CMenuDialog::OnNotify(code, sender, params);
    }
    auto* slider = dynamic_cast<Ostrel::Controls::CSlider*>(sender);
    if (slider == nullptr || (slider->GetID() != FIRST_VOLUME_SLIDER && slider->GetID() != SECOND_VOLUME_SLIDER)) {
        return true;
    }
    const float volume = static_cast<float>(slider->GetPosition()) * 0.01f;
    const bool first = slider->GetID() == FIRST_VOLUME_SLIDER;
    SetCategory(first ? FIRST_VOLUME_CATEGORY : SECOND_VOLUME_CATEGORY, volume);
    // Without a current profile the sound alone takes the volume.
    if (Ostrel::CStdGamePlayerProfile* profile = m_profiles != nullptr ? m_profiles->GetCurrentProfile() : nullptr) {
        if (first) {
            profile->SetFirstVolume(volume);
        } else {
            profile->SetSecondVolume(volume);
        }
    }
    return true;
}

bool CKXOptionsDlg::OnShow()
{
    if (const Ostrel::CStdGameConfigFile* config = m_host != nullptr ? m_host->GetOptionsConfig() : nullptr) {
        SetChecked(*this, FULL_SCREEN_CHECK, config->IsFullScreen());
        SetChecked(*this, COLOUR_CHECK, config->IsColour32());
        SetChecked(*this, CURSOR_CHECK, config->IsDrawnCursor());
    }
    Ostrel::Sound::CSoundManager& sound = Ostrel::Sound::CSoundManager::GetInstance();
    const Ostrel::CStdGamePlayerProfile* profile = m_profiles != nullptr ? m_profiles->GetCurrentProfile() : nullptr;
    // Noted before the sliders load: loading them rounds the volumes to whole percentages.
    m_found.noted = true;
    m_found.profile = profile != nullptr;
    if (profile != nullptr) {
        m_found.first = profile->GetFirstVolume();
        m_found.second = profile->GetSecondVolume();
    }
    m_found.firstCategory = sound.GetCategoryVolume(FIRST_VOLUME_CATEGORY);
    m_found.secondCategory = sound.GetCategoryVolume(SECOND_VOLUME_CATEGORY);
    ShowVolume(*this, FIRST_VOLUME_SLIDER,
               profile != nullptr ? profile->GetFirstVolume() : sound.GetCategoryVolume(FIRST_VOLUME_CATEGORY));
    ShowVolume(*this, SECOND_VOLUME_SLIDER,
               profile != nullptr ? profile->GetSecondVolume() : sound.GetCategoryVolume(SECOND_VOLUME_CATEGORY));
    bool offered = true;
    if (m_host != nullptr) {
        int32_t width = 0;
        int32_t height = 0;
        m_host->GetDesktopSize(width, height);
        offered = OffersFullScreen(m_host->IsWindowed(), width, height);
    }
    SetShown(*this, FULL_SCREEN_CHECK, offered);
    SetShown(*this, FULL_SCREEN_LABEL, offered);
    return CMenuDialog::OnShow();
}

void CKXOptionsDlg::Confirm()
{
    Ostrel::Sound::CSoundManager& sound = Ostrel::Sound::CSoundManager::GetInstance();
    const float first = SliderVolume(*this, FIRST_VOLUME_SLIDER, sound.GetCategoryVolume(FIRST_VOLUME_CATEGORY));
    const float second = SliderVolume(*this, SECOND_VOLUME_SLIDER, sound.GetCategoryVolume(SECOND_VOLUME_CATEGORY));
    Ostrel::CStdGamePlayerProfile* profile = m_profiles != nullptr ? m_profiles->GetCurrentProfile() : nullptr;
    if (profile != nullptr) {
        profile->SetFirstVolume(first);
        profile->SetSecondVolume(second);
    } else {
        SetCategory(FIRST_VOLUME_CATEGORY, first);
        SetCategory(SECOND_VOLUME_CATEGORY, second);
    }
    if (m_host == nullptr) {
        return;
    }
    if (Ostrel::CStdGameConfigFile* config = m_host->GetOptionsConfig()) {
        config->SetDrawnCursor(IsChecked(*this, CURSOR_CHECK, config->IsDrawnCursor()));
        config->SetFullScreen(IsChecked(*this, FULL_SCREEN_CHECK, config->IsFullScreen()));
        config->SetColour32(IsChecked(*this, COLOUR_CHECK, config->IsColour32()));
    }
    m_host->ApplyProfileOptions(profile);
    // The configuration is saved with the store, also when there is no profile.
    m_host->SaveProfiles();
}

void CKXOptionsDlg::Cancel()
{
    if (!m_found.noted) {
        return;
    }
    if (m_found.profile) {
        if (Ostrel::CStdGamePlayerProfile* profile = m_profiles != nullptr ? m_profiles->GetCurrentProfile() : nullptr) {
            profile->SetFirstVolume(m_found.first);
            profile->SetSecondVolume(m_found.second);
        }
    }
    SetCategory(FIRST_VOLUME_CATEGORY, m_found.firstCategory);
    SetCategory(SECOND_VOLUME_CATEGORY, m_found.secondCategory);
}

bool CKXOptionsDlg::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    if (id == CONFIRM_BUTTON) {
        Confirm();
        Hide();
    } else if (id == CANCEL_BUTTON) {
        Cancel();
        Hide();
    }
    return true;
}

bool CKXOptionsDlg::OnKeyDown(int32_t key, int32_t /*flags*/)
{
    if (key != DIALOG_KEY_ESCAPE) {
        return false;
    }
    Cancel();
    Hide();
    return true;
}

namespace KXMenu {

void CPlayerNameDlg::SetNameRequired(bool required)
{
    m_nameRequired = required;
    CBaseControl* button = FindChildByID(LEAVE_BUTTON);
    if (auto* engineButton = dynamic_cast<Ostrel::Controls::CButton*>(button)) {
        engineButton->Enable(!required);
    } else if (button != nullptr) {
        button->ModifyStyle(Ostrel::Controls::StyleDisabled, required ? uint32_t{Ostrel::Controls::StyleDisabled} : 0u);
    }
}

bool CPlayerNameDlg::IsNameValid(Ostrel::CString& name) const
{
    name.TrimLeft();
    name.TrimRight();
    if (name.IsEmpty() || name == m_defaultName) {
        return false;
    }
    return m_profiles == nullptr || !m_profiles->HasProfile(name.c_str());
}

bool CPlayerNameDlg::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    if (HasLiveShowCurve()) {
        return true;
    }
    if (id == OK_BUTTON) {
        CBaseControl* edit = FindChildByID(NAME_EDIT);
        Ostrel::CString name = edit != nullptr ? edit->GetText() : Ostrel::CString();
        if (!IsNameValid(name)) {
            return true;
        }
        Ostrel::CStdGamePlayerProfile* current = m_profiles != nullptr ? m_profiles->GetCurrentProfile() : nullptr;
        if (current != nullptr && current->GetName().IsEmpty()) {
            current->SetName(name);
            NotifyProfilesChanged(*this);
        } else if (AddPlayer(name)) {
            const Ostrel::ref_ptr<CBaseControl> parent = GetParent();
            if (CBaseControl* list = parent != nullptr ? parent->FindChildByID(PLAYER_LIST_ID) : nullptr) {
                list->Hide();
            }
        }
    }
    Hide();
    return true;
}

bool CPlayerNameDlg::OnShow()
{
    if (auto* edit = dynamic_cast<Ostrel::Controls::CEdit*>(FindChildByID(NAME_EDIT))) {
        if (edit->GetText().IsEmpty()) {
            edit->SetText(m_defaultName);
            edit->SelectAll();
        }
        if (Ostrel::Controls::CControlsManager* manager = GetManager()) {
            manager->SetFocus(edit);
        }
    }
    SetNameRequired(m_nameRequired);
    return CMenuDialog::OnShow();
}

bool CPlayerNameDlg::OnHide()
{
    if (m_nameRequired) {
        SetNameRequired(false);
    }
    if (CBaseControl* edit = FindChildByID(NAME_EDIT)) {
        edit->SetText(Ostrel::CString());
    }
    return CMenuDialog::OnHide();
}

void CPlayerNameDlg::OnPreDraw()
{
    CBaseControl* edit = FindChildByID(NAME_EDIT);
    auto* ok = dynamic_cast<Ostrel::Controls::CButton*>(FindChildByID(OK_BUTTON));
    if (edit == nullptr || ok == nullptr) {
        return;
    }
    Ostrel::CString name = edit->GetText();
    const bool valid = IsNameValid(name);
    if (ok->HasStyle(Ostrel::Controls::StyleDisabled) == valid) {
        ok->Enable(valid);
    }
}

bool CPlayerNameDlg::OnKeyUp(int32_t key, int32_t /*flags*/)
{
    // The release of the key that closed the dialog may still reach it.
    if (!HasStyle(Ostrel::Controls::StyleVisible)) {
        return false;
    }
    if (key == DIALOG_KEY_ENTER) {
        ClickButton(*this, OK_BUTTON);
    } else if (key == DIALOG_KEY_ESCAPE && !m_nameRequired && !HasLiveShowCurve()) {
        Hide();
    }
    return true;
}

bool CPlayerNameDlg::AddPlayer(const Ostrel::CString& name)
{
    if (m_profiles == nullptr || m_profiles->HasProfile(name.c_str())) {
        return false;
    }
    m_profiles->AddProfile(name);
    NotifyProfilesChanged(*this);
    return true;
}

char16_t CKXProfileDlg::CEdit::FilterChar(char16_t c)
{
    const char16_t filtered = CKXBaseControl<Ostrel::Controls::CEdit>::FilterChar(c);
    const bool kana = filtered >= u'\u3040' && filtered <= u'\u30FF';
    const bool ideograph = filtered >= u'\u4E00' && filtered <= u'\u9FBF';
    return kana || ideograph ? char16_t{0} : filtered;
}

CKXProfileDlg::CKXProfileDlg() = default;

CKXProfileDlg::~CKXProfileDlg() = default;

void CKXProfileDlg::SetHost(std::unique_ptr<KXMenu::IOptionsHost> host)
{
    m_host = std::move(host);
}

int32_t CKXProfileDlg::RowOf(const CBaseControl* control)
{
    const Ostrel::ref_ptr<CBaseControl> parent = control != nullptr ? control->GetParent() : nullptr;
    if (parent == nullptr) {
        return -1;
    }
    const int32_t row = parent->GetID() - FIRST_ROW;
    return row >= 0 && row < ROW_COUNT ? row : -1;
}

void CKXProfileDlg::NotifyProfileChanged()
{
    NotifyProfilesChanged(*this);
}

void CKXProfileDlg::ChooseRow(int32_t row)
{
    if (m_profiles == nullptr) {
        return;
    }
    if (row >= m_profiles->GetCount()) {
        // The name entry opens above the list, which stays.
        PushParentMenuState(*this, NEW_PLAYER_STATE);
        return;
    }
    Ostrel::CStdGamePlayerProfile& chosen = m_profiles->GetProfile(row);
    m_profiles->SetCurrentProfile(&chosen);
    if (m_host != nullptr) {
        m_host->ApplyProfileOptions(&chosen);
    }
    NotifyProfileChanged();
    Hide();
}

void CKXProfileDlg::AskToDelete(int32_t row)
{
    if (m_profiles == nullptr || row >= m_profiles->GetCount() || m_profiles->GetCount() < 2) {
        return;
    }
    auto* question = dynamic_cast<CMenuDialog*>(FindChildByID(DELETE_QUESTION));
    if (question == nullptr) {
        return;
    }
    m_deleteRow = row;
    question->Popup(0);
}

void CKXProfileDlg::DeleteChosenRow()
{
    if (m_profiles == nullptr || m_deleteRow < 0 || m_deleteRow >= m_profiles->GetCount() ||
        m_profiles->GetCount() < 2) {
        return;
    }
    m_profiles->RemoveProfile(m_deleteRow);
    if (m_profiles->GetCurrentProfile() == nullptr) {
        m_profiles->SetCurrentProfile(&m_profiles->GetProfile(0));
    }
    NotifyProfileChanged();
}

bool CKXProfileDlg::OnCommand(int32_t id, CBaseControl* sender)
{
    if (id == YES_COMMAND) {
        DeleteChosenRow();
        return true;
    }
    if (id == CLOSE_BUTTON) {
        Hide();
        return true;
    }
    // A button worked from the keyboard acts on its own row, whatever the mouse points at.
    int32_t row = RowOf(sender);
    if (row < 0) {
        Ostrel::Controls::CControlsManager* manager = GetManager();
        row = RowOf(manager != nullptr ? manager->GetHover() : nullptr);
    }
    if (row < 0) {
        return true;
    }
    if (id == NAME_BUTTON) {
        ChooseRow(row);
    } else if (id == DELETE_BUTTON) {
        AskToDelete(row);
    }
    return true;
}

bool CKXProfileDlg::OnKeyUp(int32_t key, int32_t /*flags*/)
{
    if (!HasStyle(Ostrel::Controls::StyleVisible)) {
        return false;
    }
    if ((key == DIALOG_KEY_ENTER || key == DIALOG_KEY_ESCAPE) && !ClickButton(*this, CLOSE_BUTTON)) {
        Hide();
    }
    return true;
}

void CKXProfileDlg::OnPreDraw()
{
    const int32_t count = m_profiles != nullptr ? m_profiles->GetCount() : 0;
    const Ostrel::CStdGamePlayerProfile* current = m_profiles != nullptr ? m_profiles->GetCurrentProfile() : nullptr;
    for (int32_t row = 0; row < ROW_COUNT; ++row) {
        CBaseControl* panel = FindChildByID(FIRST_ROW + row);
        if (panel == nullptr) {
            continue;
        }
        const bool occupied = row < count;
        const Ostrel::CStdGamePlayerProfile* profile = occupied ? &m_profiles->GetProfile(row) : nullptr;
        if (CBaseControl* remove = panel->FindChildByID(DELETE_BUTTON)) {
            remove->ModifyStyle(Ostrel::Controls::StyleDisabled, occupied ? 0u : uint32_t{Ostrel::Controls::StyleDisabled});
        }
        CBaseControl* name = panel->FindChildByID(NAME_BUTTON);
        if (name == nullptr) {
            continue;
        }
        const Ostrel::CString text = profile != nullptr ? profile->GetName() : m_emptyRowText;
        if (!(name->GetText() == text)) {
            name->SetText(text);
        }
        name->SetColour(occupied ? OCCUPIED_ROW_COLOUR : EMPTY_ROW_COLOUR);
        name->ModifyStyle(Ostrel::Controls::StyleChecked,
                          profile != nullptr && profile == current ? uint32_t{Ostrel::Controls::StyleChecked} : 0u);
    }
}

} // namespace KXMenu

namespace KXMenu {

bool CYesNoDlg::OnCommand(int32_t /*id*/, CBaseControl* /*sender*/)
{
    if (HasLiveShowCurve() || HasLiveHideCurve()) {
        return true;
    }
    Hide();
    return false;
}

void CKXHelpLogDlg::ShowPage(int32_t page)
{
    m_page = page;
    for (int32_t id = FIRST_PAGE; id <= LAST_PAGE; ++id) {
        GetChildByID(id)->ModifyStyle(Ostrel::Controls::StyleVisible,
                                      id == m_page ? uint32_t{Ostrel::Controls::StyleVisible} : 0u);
    }
}

bool CKXHelpLogDlg::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    if (id == CLOSE_BUTTON) {
        if (const Ostrel::ref_ptr<CBaseControl> parent = GetParent()) {
            parent->Hide();
        }
    } else if (id == NEXT_BUTTON || id == PREVIOUS_BUTTON) {
        ShowPage(std::clamp(m_page + (id == NEXT_BUTTON ? 1 : -1), FIRST_PAGE, LAST_PAGE));
    }
    return true;
}

void CKXHelpLogDlg::OnPreDraw()
{
    const auto disable = [this](int32_t id, bool disabled) {
        GetChildByID(id)->ModifyStyle(Ostrel::Controls::StyleDisabled,
                                      disabled ? uint32_t{Ostrel::Controls::StyleDisabled} : 0u);
    };
    disable(NEXT_BUTTON, m_page == LAST_PAGE);
    disable(PREVIOUS_BUTTON, m_page == FIRST_PAGE);
}

} // namespace KXMenu
