#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXCommands {
class GlintEmitterCreateCmd;
}

namespace KXPatterns {

// One villager walks up to another, makes it turn and answer, and both talk for a while with the
// talking bubbles over the partner. Whichever side ends first ends the other.
class TalkTo : public CBasePattern {
public:
    // A partner that is the unit itself, gone or not a unit makes the pattern end at once.
    explicit TalkTo(KXObjects::IGameObject* partner);
    ~TalkTo() override;

    // The partner's "answer is over" ends the talk; from anyone else it is swallowed.
    bool OnTelegram(KXObjects::CTelegram* telegram) override;
    void Start() override;
    // Ends at once when the partner is being removed from the level.
    bool Update(float dt, float t) override;
    // Removes the bubbles and ends the partner's answer when it still answers this talker.
    void Stop() override;

    KXObjects::CKXBaseUnit* GetPartner() const noexcept { return m_partner.get(); }
    // Null until Start.
    KXCommands::GlintEmitterCreateCmd* GetTalkEffectStep() const noexcept { return m_effectStep; }

private:
    Ostrel::ref_ptr<KXObjects::CKXBaseUnit> m_partner;
    KXCommands::GlintEmitterCreateCmd* m_effectStep = nullptr;
};

// The partner's side of a talk: it turns to the talker and talks as long; when it ends, the
// talker hears so.
class AnswerToTalkPtr : public CBasePattern {
public:
    static constexpr int32_t kPatternId = 136;

    explicit AnswerToTalkPtr(KXObjects::IGameObject* talker);
    ~AnswerToTalkPtr() override;

    void Start() override;
    void Stop() override;

    KXObjects::CKXBaseUnit* GetPartner() const noexcept { return m_partner.get(); }

private:
    Ostrel::ref_ptr<KXObjects::CKXBaseUnit> m_partner;
};

// Walks towards the unit that asked for a meeting and waits there a moment.
class MeetWithPtr : public CBasePattern {
public:
    static constexpr int32_t kPatternId = 104;
    static constexpr float kWaitSeconds = 2.0f;

    explicit MeetWithPtr(KXObjects::IGameObject* partner);
    ~MeetWithPtr() override;

    void Start() override;

    KXObjects::CKXBaseUnit* GetPartner() const noexcept { return m_partner.get(); }

private:
    Ostrel::ref_ptr<KXObjects::CKXBaseUnit> m_partner;
};

// The registry's factories: a talk with the level's talk partner of the current unit (134) or
// with the customer nearest to it (125); null without a living current unit or a partner.
CBasePattern* CreateTalkToPartnerPattern(CKXLevel* level);
CBasePattern* CreateTalkToCustomerPattern(CKXLevel* level);

} // namespace KXPatterns
