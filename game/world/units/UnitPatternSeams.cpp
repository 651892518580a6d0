#include "game/world/units/UnitPatternSeams.h"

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

// Stand-in: the healing patterns complete this with HealingPtr.
KXPatterns::CBasePattern* NoHealing(CKXUnit* /*unit*/, KXObjects::IGameObject* /*patient*/)
{
    return nullptr;
}

// Stand-in: the failure patterns complete this with UnitSayWithFiasco.
KXPatterns::CBasePattern* NoSayWithFiasco(CKXUnit* /*unit*/, const Ostrel::CString& /*text*/)
{
    return nullptr;
}

constexpr SUnitPatternSeams kDefaultSeams{NoMove,    NoStay,    NoMeetWith, NoTalkTo, NoAnswerToTalk,
                                          NoRunAway, NoHealing, NoSayWithFiasco};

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
