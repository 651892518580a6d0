#include "game/world/units/UnitPatternSeams.h"

#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/behaviour/patterns/SocialPatterns.h"
#include "game/world/objects/GameObjectTarget.h"

namespace {

KXPatterns::CBasePattern* Move(CKXUnit* /*unit*/, float wait, float x, float y, bool urgent)
{
    return new KXPatterns::CMovePattern(wait, CGameObjectTarget(x, y), urgent ? 1 : 0);
}

KXPatterns::CBasePattern* Stay(CKXUnit* /*unit*/, float seconds, const char* actionKey)
{
    return new KXPatterns::UnitStayPtr(seconds, actionKey);
}

bool IsLiving(const KXObjects::IGameObject* other) noexcept
{
    return other != nullptr && other->GetRefCount() > 0 && !other->IsPendingRemoval();
}

KXPatterns::CBasePattern* MeetWith(CKXUnit* /*unit*/, KXObjects::IGameObject* other)
{
    return IsLiving(other) ? new KXPatterns::MeetWithPtr(other) : nullptr;
}

KXPatterns::CBasePattern* TalkTo(CKXUnit* /*unit*/, KXObjects::IGameObject* other)
{
    return IsLiving(other) ? new KXPatterns::TalkTo(other) : nullptr;
}

KXPatterns::CBasePattern* AnswerToTalk(CKXUnit* /*unit*/, KXObjects::IGameObject* other)
{
    return IsLiving(other) ? new KXPatterns::AnswerToTalkPtr(other) : nullptr;
}

KXPatterns::CBasePattern* RunAway(CKXUnit* /*unit*/)
{
    return new KXPatterns::RunAwayPtr();
}

KXPatterns::CBasePattern* Healing(CKXUnit* /*unit*/, KXObjects::IGameObject* patient)
{
    return new KXPatterns::HealingPtr(dynamic_cast<KXObjects::CKXBaseUnit*>(patient));
}

KXPatterns::CBasePattern* SayWithFiasco(CKXUnit* /*unit*/, const Ostrel::CString& text)
{
    return new KXPatterns::UnitSayWithFiasco(text);
}

constexpr SUnitPatternSeams kDefaultSeams{Move, Stay, MeetWith, TalkTo, AnswerToTalk, RunAway, Healing, SayWithFiasco};

const SUnitPatternSeams* g_seams = &kDefaultSeams;

} // namespace

const SUnitPatternSeams& GetUnitPatternSeams() noexcept
{
    return *g_seams;
}

void SetUnitPatternSeams(const SUnitPatternSeams* seams) noexcept
{
    g_seams = seams != nullptr ? seams : &kDefaultSeams;
}

const SUnitPatternSeams& GetDefaultUnitPatternSeams() noexcept
{
    return kDefaultSeams;
}
