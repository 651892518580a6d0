#pragma once

#include <cstdint>

#include "engine/foundation/String.h"
#include "game/world/behaviour/Command.h"
#include "game/world/objects/GameObjectTarget.h"

namespace KXCommands {

// Says a text in the unit's wish balloon; the owner's result box gets the wish's serial id as a
// value of kind 4. Ends at its first update; the balloon stays for the show time.
class UnitSayCmd : public CBaseComand {
public:
    static constexpr float kDefaultShowSeconds = 5.0f;

    UnitSayCmd(float showSeconds, const Ostrel::CString& text);
    // The locale's text of the key (the key itself when the locale lacks it), for 5 seconds.
    explicit UnitSayCmd(const char* key);

    void Start() override;
    bool Update(float /*dt*/, float /*t*/) override { return false; }

    const Ostrel::CString& GetText() const noexcept { return m_text; }
    float GetShowSeconds() const noexcept { return m_showSeconds; }

private:
    Ostrel::CString m_text;
    float m_showSeconds;
};

// Changes the owner pattern's action text: by a locale key, or to a plain text.
class SetLocaleTextCmd : public CBaseComand {
public:
    explicit SetLocaleTextCmd(const Ostrel::CString& text) : CBaseComand(0.0f), m_text(text) {}
    // The key must outlive the command (a literal).
    explicit SetLocaleTextCmd(const char* key) : CBaseComand(0.0f), m_key(key) {}

    void Start() override;

private:
    const char* m_key = nullptr;
    Ostrel::CString m_text;
};

// Plays a game sound once: plain without a position, else at the unit.
class PlaySampleCmd : public CBaseComand {
public:
    PlaySampleCmd(int32_t soundId, bool plain) : CBaseComand(0.0f), m_soundId(soundId), m_plain(plain) {}

    void Start() override;

    int32_t GetSoundKey() const noexcept { return m_soundKey; }

private:
    int32_t m_soundId;
    bool m_plain;
    int32_t m_soundKey = 0;
};

// Starts the talking bubbles at the target; the effect lives on by itself.
class GlintEmitterCreateCmd : public CBaseComand {
public:
    explicit GlintEmitterCreateCmd(const CGameObjectTarget& target) : CBaseComand(0.0f), m_target(target) {}

    void Start() override;

    // 0 until started, and when the level has no such effect.
    uint32_t GetEffect() const noexcept { return m_effect; }

private:
    CGameObjectTarget m_target;
    uint32_t m_effect = 0;
};

} // namespace KXCommands
