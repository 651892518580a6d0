#include "game/app/GameWidgetServices.h"

#include "game/menu/WidgetServices.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/SoundID.h"

namespace KXApp {

namespace {

class CGameWidgetServices final : public KXMenu::IWidgetServices {
public:
    void PlaySound(int32_t soundId) override
    {
        if (KXData::g_CommonData != nullptr) {
            KXData::g_CommonData->PlaySound(static_cast<KXData::ESoundID>(soundId));
        }
    }

    bool PlayEffect(const char* fileName, const char* emitterName, float x, float y) override
    {
        CKXLevel* level = CKXLevel::GetCurrentLevel();
        if (level == nullptr) {
            return false;
        }
        level->GetGlintManager().PlayEffect(fileName, emitterName, false, x, y);
        return true;
    }

    Ostrel::CString GetActiveLanguage() override
    {
        const Ostrel::CLocaleManager* locales = CKXLocaleManager::GetInstance().GetLocaleManager();
        return locales != nullptr ? locales->GetActiveLanguage() : Ostrel::CString();
    }
};

} // namespace

void InstallGameWidgetServices()
{
    static CGameWidgetServices services;
    KXMenu::SetWidgetServices(&services);
}

} // namespace KXApp
