#include "game/menu/MainMenuDialogs.h"

#include "engine/controls/Button.h"
#include "engine/controls/ControlMessage.h"
#include "engine/controls/Slider.h"
#include "engine/foundation/Profile.h"
#include "engine/sound/SoundManager.h"

using Ostrel::Controls::CBaseControl;

namespace {

void NotifyProfilesChanged(CBaseControl& dialog)
{
    const Ostrel::ref_ptr<CBaseControl> parent = dialog.GetParent();
    if (parent != nullptr) {
        Ostrel::Controls::SendNotifyMessage(parent.get(), &dialog, NOTIFY_PROFILES_CHANGED);
    }
}

void SetCategory(int category, float volume)
{
    Ostrel::Sound::CSoundManager& sound = Ostrel::Sound::CSoundManager::GetInstance();
    sound.SetCategoryVolume(category, volume);
    sound.RefreshVolume(category);
}

} // namespace

bool CKXOptionsDlg::OnNotify(int32_t code, CBaseControl* sender, Ostrel::CReferenced* params)
{
    auto* slider = dynamic_cast<Ostrel::Controls::CSlider*>(sender);
    const bool volumeSlider = slider != nullptr && (slider->GetID() == FIRST_VOLUME_SLIDER ||
                                                    slider->GetID() == SECOND_VOLUME_SLIDER);
    if (code != 0 || !volumeSlider) {
        return CMenuDialog::OnNotify(code, sender, params);
    }
    Ostrel::CStdGamePlayerProfile* profile = m_profiles != nullptr ? m_profiles->GetCurrentProfile() : nullptr;
    if (profile == nullptr) {
        return true;
    }
    const float volume = static_cast<float>(slider->GetPosition()) * 0.01f;
    if (slider->GetID() == FIRST_VOLUME_SLIDER) {
        profile->SetFirstVolume(volume);
    } else {
        profile->SetSecondVolume(volume);
    }
    SetCategory(FIRST_VOLUME_CATEGORY, profile->GetFirstVolume());
    SetCategory(SECOND_VOLUME_CATEGORY, profile->GetSecondVolume());
    return true;
}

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

void CPlayerNameDlg::Hide()
{
    CMenuDialog::Hide();
    if (m_nameRequired) {
        SetNameRequired(false);
    }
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

bool CKXProfileDlg::SelectProfile(int32_t index)
{
    if (m_profiles == nullptr || index < 0 || index >= m_profiles->GetCount()) {
        return false;
    }
    m_profiles->SetCurrentProfile(&m_profiles->GetProfile(index));
    NotifyProfilesChanged(*this);
    return true;
}

bool CKXProfileDlg::DeleteProfile(int32_t index)
{
    if (m_profiles == nullptr || m_profiles->RemoveProfile(index) == nullptr) {
        return false;
    }
    NotifyProfilesChanged(*this);
    return true;
}
