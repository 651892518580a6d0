#include "game/world/units/UnitPatternSeams.h"

#include "game/world/behaviour/patterns/FailurePatterns.h"

namespace {

// Stand-in: the movement patterns complete this with CMovePattern.
KXPatterns::CBasePattern* NoMove(CKXUnit* /*unit*/, float /*wait*/, float /*x*/, float /*y*/, bool /*urgent*/)
{
    return nullptr;
}

// Stand-in: the movement patterns complete this with UnitStayPtr.
KXPatterns::CBasePattern* NoStay(CKXUnit* /*unit*/, float /*seconds*/, const char* /*actionKey*/)
{
    return nullptr;
}

// Stand-in: the social patterns complete this with MeetWithPtr.
KXPatterns::CBasePattern* NoMeetWith(CKXUnit* /*unit*/, KXObjects::IGameObject* /*other*/)
{
    return nullptr;
}

// Stand-in: the social patterns complete this with TalkTo.
KXPatterns::CBasePattern* NoTalkTo(CKXUnit* /*unit*/, KXObjects::IGameObject* /*other*/)
{
    return nullptr;
}

// Stand-in: the social patterns complete this with AnswerToTalkPtr.
KXPatterns::CBasePattern* NoAnswerToTalk(CKXUnit* /*unit*/, KXObjects::IGameObject* /*other*/)
{
    return nullptr;
}

// Stand-in: the social patterns complete this with RunAwayPtr.
KXPatterns::CBasePattern* NoRunAway(CKXUnit* /*unit*/)
{
    return nullptr;
}

KXPatterns::CBasePattern* Healing(CKXUnit* /*unit*/, KXObjects::IGameObject* patient)
{
    return new KXPatterns::HealingPtr(dynamic_cast<KXObjects::CKXBaseUnit*>(patient));
}

KXPatterns::CBasePattern* SayWithFiasco(CKXUnit* /*unit*/, const Ostrel::CString& text)
{
    return new KXPatterns::UnitSayWithFiasco(text);
}

constexpr SUnitPatternSeams kDefaultSeams{NoMove,    NoStay,  NoMeetWith,   NoTalkTo, NoAnswerToTalk,
                                          NoRunAway, Healing, SayWithFiasco};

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
