/*
 * Commands that speak, set the owner pattern's text, play a sound or start an effect, with the
 * work done in Start. Each Start calls the base first, then fetches the unit, level or owner it
 * needs and returns without effect if that is missing. Results go to the owner pattern or stay in
 * the command as a sound key or effect number.
 */
#include "game/world/behaviour/commands/SpeechCommands.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/behaviour/commands/CommandSupport.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"

namespace KXCommands {

// --- UnitSayCmd ----------------------------------------------------------------------------------

UnitSayCmd::UnitSayCmd(float showSeconds, const Ostrel::CString& text)
    : CBaseComand(0.0f), m_text(text), m_showSeconds(showSeconds)
{
}

// The text is looked up here, once, so Start shows what the locale held when the command was made.
UnitSayCmd::UnitSayCmd(const char* key)
    : CBaseComand(0.0f), m_text(CKXLocaleManager::GetInstance().GetString(key)), m_showSeconds(kDefaultShowSeconds)
{
}

void UnitSayCmd::Start()
{
    CBaseComand::Start();
    CKXUnit* unit = VillagerOf(*this);
    if (unit == nullptr) {
        return;
    }
    // The sound comes before the wish and does not depend on it. Its key is not kept, so this
    // command has no means to stop it.
    if (CKXLevel* level = GetLevel()) {
        level->PlayLoopedSound(KXData::UNIT_SAY, CGameObjectTarget(unit, 0, 0), 0, false);
    }
    CKXUnitWishes* wishes = unit->GetWishes();
    const Ostrel::ref_ptr<CBaseWish> wish = wishes != nullptr ? wishes->SayWish(m_showSeconds, m_text) : nullptr;
    if (wish != nullptr && GetOwner() != nullptr) {
        // The serial id, not the wish: the holder must not keep a wish the list has let go.
        GetOwner()->SetResult(new KXObjects::CUserData(wish->GetSerial(), KXObjects::CUserData::kObject));
    }
}

// --- SetLocaleTextCmd ----------------------------------------------------------------------------

void SetLocaleTextCmd::Start()
{
    CBaseComand::Start();
    KXPatterns::CBasePattern* owner = GetOwner();
    if (owner == nullptr) {
        return;
    }
    // Which constructor ran decides the branch: only the one taking a key sets m_key.
    if (m_key != nullptr) {
        owner->SetName(m_key);
    } else {
        owner->SetActionText(m_text);
    }
}

// --- PlaySampleCmd -------------------------------------------------------------------------------

void PlaySampleCmd::Start()
{
    CBaseComand::Start();
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    // The plain way needs no unit and leaves m_soundKey as it was.
    if (m_plain) {
        if (level->GetData() != nullptr && level->CanPlaySound(m_soundId)) {
            level->GetData()->PlaySoundEx(static_cast<KXData::ESoundID>(m_soundId));
        }
        return;
    }
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit()) {
        // The last key goes in and the new one replaces it, so a repeated Start passes on the key
        // of the run before.
        m_soundKey = level->PlayLoopedSound(m_soundId, CGameObjectTarget(unit.get(), 0, 0), m_soundKey, false);
    }
}

// --- GlintEmitterCreateCmd -----------------------------------------------------------------------

void GlintEmitterCreateCmd::Start()
{
    CBaseComand::Start();
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    try {
        m_effect = level->GetGlintManager().CreateEffect("particles/talking.pfx", "Talking", m_target, true, 0.0f);
    } catch (const Ostrel::CException& error) {
        // A data set without the bubbles only loses the effect.
        Ostrel::LogMessage("WARNING: talking bubbles: %s", error.What());
        // A repeated Start that throws must not leave the number of the earlier effect.
        m_effect = 0;
    }
}

} // namespace KXCommands
