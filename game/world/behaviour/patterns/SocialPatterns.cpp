/*
 * Runs a talk between two units as a pair of patterns, one on each unit, that reach each other by
 * telegrams, and adds a short meeting walk. TalkTo::Start queues the walk to the partner, the
 * turn, the talking effect and a TALK_ANSWER telegram, then the talk itself. AnswerToTalkPtr is
 * the partner's half; its Stop sends TALK_ANSWERED, on which TalkTo cancels its own unit's
 * command. In the other direction TalkTo::Stop cancels the partner's answer. The factories find a
 * partner for the registry's current unit.
 */
#include "game/world/behaviour/patterns/SocialPatterns.h"

#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/RestCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

bool IsAlive(const KXObjects::IGameObject* object) noexcept
{
    // A unit that awaits removal still passes, so TalkTo::Update and CurrentUnit test
    // IsPendingRemoval as well.
    return object != nullptr && object->GetRefCount() > 0;
}

SUnitTextPerson PersonOf(const KXObjects::IGameObject& unit)
{
    const auto* villager = dynamic_cast<const CKXUnit*>(&unit);
    return {unit.GetName(), villager != nullptr && villager->IsMale()};
}

// The key's text with the unit's name in its "{}" parts and the other's in its "[]" parts.
Ostrel::CString TwoPersonText(const char* key, const KXObjects::IGameObject* unit, const KXObjects::IGameObject* other)
{
    CKXLocaleManager& locales = CKXLocaleManager::GetInstance();
    // A missing first unit gives the plain text of the key; a missing second one fills only the
    // first unit's parts.
    if (!IsAlive(unit)) {
        return locales.GetString(key);
    }
    const SUnitTextPerson first = PersonOf(*unit);
    if (!IsAlive(other)) {
        return locales.GetUnitText(key, &first);
    }
    const SUnitTextPerson second = PersonOf(*other);
    return locales.GetUnitText(key, &first, &second);
}

float TalkSeconds()
{
    // Read by both sides of a talk, so that they talk equally long.
    return CDef::Get(KXDef::FUN_TALK_WITH_UNIT_DURATION).floatValue;
}

// The registry's current unit when it is a living unit.
KXObjects::CKXBaseUnit* CurrentUnit()
{
    auto* unit = dynamic_cast<KXObjects::CKXBaseUnit*>(CPatternRegistry::Instance().GetCurrentUnit());
    if (unit == nullptr || unit->GetRefCount() <= 0 || unit->IsPendingRemoval()) {
        return nullptr;
    }
    // Only villagers are tested for death; a unit of another class passes on its reference count
    // and removal state alone.
    if (dynamic_cast<const CKXUnit*>(unit) != nullptr &&
        (unit->GetActivity() == EUnitActivity::DEAD || unit->GetActivity() == EUnitActivity::SKELETON)) {
        return nullptr;
    }
    return unit;
}

} // namespace

// --- TalkTo --------------------------------------------------------------------------------------

TalkTo::TalkTo(KXObjects::IGameObject* partner)
    : CBasePattern(0), m_partner(dynamic_cast<KXObjects::CKXBaseUnit*>(partner))
{
}

TalkTo::~TalkTo() = default;

bool TalkTo::OnTelegram(KXObjects::CTelegram* telegram)
{
    if (telegram != nullptr && telegram->GetId() == KXObjects::ETelegramID::TALK_ANSWERED) {
        const Ostrel::ref_ptr<KXObjects::IGameObject> sender = telegram->GetSender();
        if (sender != nullptr && sender.get() == m_partner.get()) {
            const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
            // Ends the talk through the unit, by cancelling its command, instead of calling Stop
            // from inside the telegram handler.
            SendUnitTelegram(unit.get(), KXObjects::ETelegramID::CANCEL_COMMAND, nullptr, 0.0f);
        }
        return true;
    }
    return CBasePattern::OnTelegram(telegram);
}

void TalkTo::Start()
{
    SetName("ACT_TALK_TO");
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    KXObjects::CKXBaseUnit* partner = m_partner.get();
    // Returning here leaves the command list empty and m_effectStep null, so Stop has neither an
    // effect nor an answer to end.
    if (unit == nullptr || !IsAlive(partner) || partner == unit.get()) {
        return;
    }
    SetActionText(TwoPersonText("ACT_TALK_WITH_UNIT", unit.get(), partner));
    auto* meet = new KXCommands::MeetWithCmd(CGameObjectTarget(partner, 0, 0), true);
    AddCommand(meet);
    // The partner is told to turn and to answer only after the meeting step, so it is not held up
    // while the talker is still on the way.
    AddCommand(
        new KXCommands::SendTelegramCmd(unit.get(), partner, KXObjects::ETelegramID::TURN_TOWARDS, nullptr, 0.0f));
    // Remembered besides being queued, because Stop needs the id of the effect that this step
    // creates when it runs.
    m_effectStep = new KXCommands::GlintEmitterCreateCmd(CGameObjectTarget(partner, 0, -60));
    AddCommand(m_effectStep);
    AddCommand(
        new KXCommands::SendTelegramCmd(unit.get(), partner, KXObjects::ETelegramID::TALK_ANSWER, nullptr, 0.0f));
    AddCommand(new KXCommands::LookAtCmd(CGameObjectTarget(partner, 0, 0)));
    AddCommand(new KXCommands::TalkingCmd(TalkSeconds()));
}

bool TalkTo::Update(float dt, float t)
{
    if (IsAlive(m_partner.get()) && m_partner->IsPendingRemoval()) {
        return false;
    }
    return CBasePattern::Update(dt, t);
}

void TalkTo::Stop()
{
    // Clearing the pointer while taking it makes a second Stop skip this block, as does a Stop
    // after a Start that returned early. The step has to be read before CBasePattern::Stop ends
    // the command list it belongs to.
    if (KXCommands::GlintEmitterCreateCmd* step = std::exchange(m_effectStep, nullptr)) {
        CKXLevel* level = GetPatternLevel();
        // An effect id of 0 means there is nothing to remove, as when the talk is cut short on the
        // walk.
        if (level != nullptr && step->GetEffect() != 0) {
            level->GetGlintManager().RemoveEffect(step->GetEffect());
        }
        // Only an answer to this talker is ended: the partner may be answering someone else.
        const auto* answer = IsAlive(m_partner.get()) ? dynamic_cast<const AnswerToTalkPtr*>(m_partner->GetCommand())
                                                      : nullptr;
        const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
        // An answer is built with id 0 and takes 136 in its Start, so only one that has started
        // matches.
        if (answer != nullptr && answer->GetPatternId() == AnswerToTalkPtr::kPatternId &&
            answer->GetPartner() == unit.get()) {
            SendUnitTelegram(m_partner.get(), KXObjects::ETelegramID::CANCEL_COMMAND, nullptr, 0.0f);
        }
    }
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    if (auto* villager = dynamic_cast<CKXUnit*>(unit.get()); villager != nullptr && IsAlive(villager)) {
        // The talk may end while the villager is still walking to the partner.
        villager->StopMoving();
    }
    CBasePattern::Stop();
}

// --- AnswerToTalkPtr -----------------------------------------------------------------------------

AnswerToTalkPtr::AnswerToTalkPtr(KXObjects::IGameObject* talker)
    : CBasePattern(0), m_partner(dynamic_cast<KXObjects::CKXBaseUnit*>(talker))
{
}

AnswerToTalkPtr::~AnswerToTalkPtr() = default;

void AnswerToTalkPtr::Start()
{
    SetPatternId(kPatternId);
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    SetActionText(TwoPersonText("ACT_ANSWER_TO", unit.get(), m_partner.get()));
    if (!IsAlive(m_partner.get())) {
        return;
    }
    AddCommand(new KXCommands::LookAtCmd(CGameObjectTarget(m_partner.get(), 0, 0)));
    AddCommand(new KXCommands::TalkingCmd(TalkSeconds()));
}

void AnswerToTalkPtr::Stop()
{
    // Sent however the answer ends, after its full time or by a cancel. If TalkTo::Stop cancelled
    // it, that talker has already cleared its effect step, so the two Stops do not keep cancelling
    // each other.
    if (IsAlive(m_partner.get())) {
        SendUnitTelegram(m_partner.get(), KXObjects::ETelegramID::TALK_ANSWERED, nullptr, 0.0f);
    }
    CBasePattern::Stop();
}

// --- MeetWithPtr ---------------------------------------------------------------------------------

MeetWithPtr::MeetWithPtr(KXObjects::IGameObject* partner)
    : CBasePattern(kPatternId), m_partner(dynamic_cast<KXObjects::CKXBaseUnit*>(partner))
{
}

MeetWithPtr::~MeetWithPtr() = default;

void MeetWithPtr::Start()
{
    SetName("ACT_MEET_WITH_TARGET");
    if (!IsAlive(m_partner.get())) {
        return;
    }
    auto* meet = new KXCommands::MeetWithCmd(CGameObjectTarget(m_partner.get(), 0, 0), false);
    meet->SetStopNear(true);
    AddCommand(meet);
    AddCommand(new KXCommands::WaitCmd(kWaitSeconds));
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateTalkToPartnerPattern(CKXLevel* level)
{
    KXObjects::CKXBaseUnit* unit = CurrentUnit();
    if (unit == nullptr || level == nullptr) {
        return nullptr;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> partner = level->FindTalkPartner(unit);
    // TalkTo's constructor would turn a partner that is no unit into null and the talk would be
    // empty, so such a partner is refused here.
    if (partner == nullptr || dynamic_cast<KXObjects::CKXBaseUnit*>(partner.get()) == nullptr) {
        return nullptr;
    }
    return new TalkTo(partner.get());
}

CBasePattern* CreateTalkToCustomerPattern(CKXLevel* level)
{
    KXObjects::CKXBaseUnit* unit = CurrentUnit();
    if (unit == nullptr || level == nullptr) {
        return nullptr;
    }
    auto* manager = dynamic_cast<KXObjects::CCustomerManager*>(level->FindObjectByID(CUSTOMER_MANAGER));
    if (manager == nullptr || manager->GetRefCount() <= 0 || manager->IsPendingRemoval()) {
        return nullptr;
    }
    const Ostrel::ref_ptr<KXObjects::CCustomerUnit> customer = manager->FindNearestShoppedCustomer(unit);
    if (customer == nullptr) {
        return nullptr;
    }
    auto* talk = new TalkTo(customer.get());
    // Customer talks reuse TalkTo, whose constructor sets id 0, so the id that marks them is given
    // here.
    talk->SetPatternId(EPatternID::PATTERN_CUSTOMER_TALK);
    return talk;
}

} // namespace KXPatterns
