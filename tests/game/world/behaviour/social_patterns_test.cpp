// Talking between villagers through the level's dispatcher: the talker walks up, the partner turns
// and answers, and whichever side ends first ends the other; meeting a unit that asks for it; and
// the registry's two talk factories.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/RestCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/behaviour/patterns/SocialPatterns.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/level/CustomerTypes.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/units/UnitPatternSeams.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"

namespace {

using BehaviourTest::CVillagerCommandTest;
using KXPatterns::AnswerToTalkPtr;
using KXPatterns::TalkTo;
using Ostrel::ref_ptr;

// Sets three villagers on one level: m_unit as the usual talker, m_partner close by and m_other as
// a bystander far away. Talker and partner never end each other directly; each posts a telegram
// when it stops, so a test must run a frame or call DeliverTelegrams before the other side can
// react.
class SocialPatternsTest : public CVillagerCommandTest {
protected:
    void SetUp() override
    {
        CVillagerCommandTest::SetUp();
        // The decision maker would hand every free villager a pattern of its own; with no factories
        // its draws give none, so only the talk under test runs.
        CPatternRegistry::Instance().Clear();
        // Three seconds of talk end well within the 100 frames, or 10 seconds, that the tests
        // allow for it.
        Set(KXDef::FUN_TALK_WITH_UNIT_DURATION, 3.0f);
        Set(KXDef::FUN_TALK_PER_SEC, 0.05f);
        m_partner = MakeVillager(5002);
        m_other = MakeVillager(5003);
        m_partner->PlaceAt({340.0f, 200.0f});
        m_other->PlaceAt({800.0f, 600.0f});
        for (CKXUnit* unit : {m_unit.get(), m_partner.get(), m_other.get()}) {
            // A low, known starting value, so that any gain from the talk shows.
            unit->SetShownNeed(EUnitNeed::FUN, 0.2f);
        }
    }
    void TearDown() override
    {
        // Puts back the factories that SetUp removed, since the registry outlives this test.
        RegisterAllPatterns();
        CVillagerCommandTest::TearDown();
    }
    void Frame(float step = 0.1f)
    {
        m_time += step;
        m_level.Update(step, m_time);
    }
    template <typename TPredicate>
    bool RunUntil(TPredicate done, int limit = 1500)
    {
        // Checks before each frame and once after the last; 1500 frames of 0.1 s are 150 seconds
        // of game time.
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    // Gives null when the unit does something else or nothing, because dynamic_cast of a null
    // pointer is null too.
    static const AnswerToTalkPtr* AnswerOf(const CKXUnit& unit)
    {
        return dynamic_cast<const AnswerToTalkPtr*>(unit.GetCommand());
    }
    // Sends a telegram without a payload and delivers it at once, so no frame passes in between.
    void Post(KXObjects::IGameObject* sender, KXObjects::IGameObject* receiver, int32_t id)
    {
        m_level.PostTelegram(sender, receiver, id, nullptr, 0.0f);
        DeliverTelegrams();
    }

    ref_ptr<CKXUnit> m_partner;
    ref_ptr<CKXUnit> m_other;
    float m_time = 0.0f;
};

TEST_F(SocialPatternsTest, TheTalkEndsOnBothSidesWhicheverSideStopsFirst)
{
    enum class EStop { Talker, Partner, Neither };
    for (const EStop stop : {EStop::Talker, EStop::Partner, EStop::Neither}) {
        SCOPED_TRACE(static_cast<int>(stop));
        // The units may have moved in the round before, so they start each round 40 apart again,
        // with the need set back as well.
        m_unit->PlaceAt({300.0f, 200.0f});
        m_partner->PlaceAt({340.0f, 200.0f});
        m_unit->SetShownNeed(EUnitNeed::FUN, 0.2f);
        m_partner->SetShownNeed(EUnitNeed::FUN, 0.2f);
        m_unit->SetPattern(GetUnitPatternSeams().talkTo(m_unit.get(), m_partner.get()), true, true);
        // The test gives the partner no command; it has to pick up its answer from the talker's
        // call. The wait therefore covers both the walk and the telegram.
        ASSERT_TRUE(RunUntil([&] {
            const AnswerToTalkPtr* answer = AnswerOf(*m_partner);
            return answer != nullptr && answer->GetPatternId() == 136 && answer->GetPartner() == m_unit.get();
        }));
        auto* talk = dynamic_cast<TalkTo*>(m_unit->GetCommand());
        ASSERT_NE(talk, nullptr);
        EXPECT_NE(talk->GetTalkEffectStep(), nullptr);
        EXPECT_EQ(talk->GetPartner(), m_partner.get());
        switch (stop) {
        case EStop::Talker:
            m_unit->CancelCommand();
            break;
        case EStop::Partner:
            m_partner->CancelCommand();
            break;
        case EStop::Neither:
            break;
        }
        // With Neither, the talk has to run out by itself; in the other two rounds the side that
        // was not cancelled must follow through a telegram.
        ASSERT_TRUE(RunUntil([&] { return m_unit->GetCommand() == nullptr && m_partner->GetCommand() == nullptr; }, 100));
        if (stop == EStop::Neither) {
            // Only the undisturbed talk is sure to last long enough, so the gain is checked in
            // this round alone.
            EXPECT_GT(m_unit->GetShownNeed(EUnitNeed::FUN), 0.2f);
            EXPECT_GT(m_partner->GetShownNeed(EUnitNeed::FUN), 0.2f);
        }
        // The bystander heard nothing.
        EXPECT_EQ(m_other->GetCommand(), nullptr);
    }
}

TEST_F(SocialPatternsTest, TheTalkersStopEndsOnlyAnAnswerToItself)
{
    // Far apart, so that the talker is still on its way and calls nobody.
    m_partner->PlaceAt({900.0f, 200.0f});
    for (const bool answersTalker : {true, false}) {
        SCOPED_TRACE(answersTalker);
        m_unit->SetCommand(new TalkTo(m_partner.get()));
        Frame();
        // The second round gives the partner an answer to m_other, which the talker's stop must
        // leave alone.
        auto* answer = new AnswerToTalkPtr(answersTalker ? m_unit.get() : m_other.get());
        m_partner->SetCommand(answer);
        Frame();
        ASSERT_EQ(answer->GetPatternId(), 136);
        m_unit->CancelCommand();
        // The cancel only posts the news, so without this delivery the partner would know nothing
        // of it yet.
        DeliverTelegrams();
        // Reads as one rule for both rounds: the answer survives exactly when it was not meant for
        // the talker.
        EXPECT_EQ(m_partner->GetCommand() == answer, !answersTalker);
        m_partner->CancelCommand();
        // Hands out the telegrams of this stop now, so that none of them reaches the talk of the
        // next round.
        DeliverTelegrams();
    }
}

TEST_F(SocialPatternsTest, AnAnswerIsOverOnlyWhenThePartnerSaysSo)
{
    m_partner->PlaceAt({900.0f, 200.0f});
    auto* talk = new TalkTo(m_partner.get());
    m_unit->SetCommand(talk);
    Frame();
    // From a bystander: swallowed, the talk goes on.
    KXObjects::CTelegram fromOther(m_other.get(), m_unit.get(), KXObjects::ETelegramID::TALK_ANSWERED, nullptr, 0.0f);
    // Called on the talk directly to see its return value: true means the telegram is used up,
    // although it changes nothing.
    EXPECT_TRUE(talk->OnTelegram(&fromOther));
    DeliverTelegrams();
    EXPECT_EQ(m_unit->GetCommand(), talk);
    // From the partner: the talker drops the talk.
    Post(m_partner.get(), m_unit.get(), KXObjects::ETelegramID::TALK_ANSWERED);
    // Post has already delivered once; this second call also hands out whatever that first
    // delivery set off.
    DeliverTelegrams();
    EXPECT_EQ(m_unit->GetCommand(), nullptr);
}

TEST_F(SocialPatternsTest, ATalkWithItselfAGoneOrAVanishingPartnerEnds)
{
    const struct {
        const char* what;
        KXObjects::IGameObject* partner;
        // Marks the case whose partner is fine when the talk starts and vanishes only afterwards,
        // so it needs a second frame.
        bool removeAfterStart;
        int updates;
    } cases[] = {
        {"itself", m_unit.get(), false, 1},
        {"none", nullptr, false, 1},
        {"not a unit", AddListener(7001).get(), false, 1},
        {"being removed", m_partner.get(), true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A partner that is null, the unit itself or no villager is accepted here; the talk ends
        // in its first frame instead.
        auto* talk = new TalkTo(c.partner);
        m_unit->SetCommand(talk);
        Frame();
        if (c.removeAfterStart) {
            EXPECT_EQ(m_unit->GetCommand(), talk);
            // The object still exists and its pointer is still good, so the talk has to notice the
            // mark and not a missing partner.
            m_partner->SetPendingRemoval(true);
            Frame();
            // The partner is shared by the whole fixture, so the mark is taken off again; the talk
            // has already had its frame to end.
            m_partner->SetPendingRemoval(false);
        }
        EXPECT_EQ(m_unit->GetCommand(), nullptr);
    }
}

TEST_F(SocialPatternsTest, AnAnswerTellsTheTalkerOnEveryStop)
{
    // The talker is still far off on its way, so only the answer's end can end its talk.
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut);
        // m_other is the talker this time, because it starts far from the partner at 800, 600.
        auto* talk = new TalkTo(m_partner.get());
        m_other->SetCommand(talk);
        auto* answer = new AnswerToTalkPtr(m_other.get());
        m_partner->SetCommand(answer);
        Frame();
        EXPECT_EQ(answer->GetPatternId(), 136);
        ASSERT_EQ(answer->GetChildCount(), 2u);
        EXPECT_NE(dynamic_cast<KXCommands::LookAtCmd*>(answer->GetChild(0)), nullptr);
        EXPECT_NE(dynamic_cast<KXCommands::TalkingCmd*>(answer->GetChild(1)), nullptr);
        if (cut) {
            m_partner->CancelCommand();
        } else {
            ASSERT_TRUE(RunUntil([&] { return m_partner->GetCommand() == nullptr; }, 100));
        }
        // The partner has stopped but the talk still stands: the news is on its way as a telegram
        // and takes effect within the next 3 frames.
        EXPECT_EQ(m_other->GetCommand(), talk);
        ASSERT_TRUE(RunUntil([&] { return m_other->GetCommand() == nullptr; }, 3));
    }
    // An answer to nobody tells nobody.
    m_partner->SetCommand(new AnswerToTalkPtr(nullptr));
    Frame();
    m_partner->CancelCommand();
    DeliverTelegrams();
}

TEST_F(SocialPatternsTest, AMeetingWalksUpCloseAndWaitsAMoment)
{
    auto* meet = GetUnitPatternSeams().meetWith(m_unit.get(), m_other.get());
    ASSERT_NE(meet, nullptr);
    EXPECT_EQ(meet->GetPatternId(), 104);
    m_unit->SetCommand(meet);
    Frame();
    ASSERT_EQ(meet->GetChildCount(), 2u);
    EXPECT_NE(dynamic_cast<KXCommands::MeetWithCmd*>(meet->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::WaitCmd*>(meet->GetChild(1)), nullptr);
    // Index 1 means that the walk is over and the wait has begun.
    ASSERT_TRUE(RunUntil([&] { return meet->GetCurrentIndex() == 1; }));
    // Both positions are read before another frame runs, so they show where the walk ended.
    const Ostrel::Geometry::CVector2 a = m_unit->GetPosition();
    const Ostrel::Geometry::CVector2 b = m_other->GetPosition();
    EXPECT_LE(std::hypot(a.x - b.x, a.y - b.y), 50.0f);
    // Nobody to meet: no pattern.
    EXPECT_EQ(GetUnitPatternSeams().meetWith(m_unit.get(), nullptr), nullptr);
}

TEST_F(SocialPatternsTest, TheTalkFactoriesNeedALivingCurrentUnitAndSomeoneToTalkTo)
{
    // SetUp cleared the registry, and these factories are what is tested. No frame runs in this
    // test, so the decision maker gets no chance to use them.
    RegisterAllPatterns();
    CPatternRegistry& registry = CPatternRegistry::Instance();
    registry.SetLevel(&m_level);
    // The level's talk partner: the nearest other villager.
    KXPatterns::CBasePattern* talk = registry.CreatePattern(EPatternID::PATTERN_TALK_TO, &m_level, m_unit.get(), 0);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->GetPatternId(), 134);
    // The partner at 340, 200 is chosen over m_other at 800, 600.
    EXPECT_EQ(dynamic_cast<TalkTo*>(talk)->GetPartner(), m_partner.get());
    // The unit never got this pattern, so the test releases it.
    talk->Release();
    EXPECT_EQ(registry.CreatePattern(EPatternID::PATTERN_TALK_TO, &m_level, nullptr, 0), nullptr);
    // Unit, level and partner are the same as in the call that worked, so only the activity can
    // make the factory decline.
    m_unit->SetActivity(EUnitActivity::DEAD);
    EXPECT_EQ(registry.CreatePattern(EPatternID::PATTERN_TALK_TO, &m_level, m_unit.get(), 0), nullptr);
    // Brought back to life, so that the next refusal comes from the missing customer manager and
    // not from a dead unit.
    m_unit->SetActivity(EUnitActivity::STAND);
    // Without a customer manager there is nobody to talk to.
    EXPECT_EQ(registry.CreatePattern(EPatternID::PATTERN_CUSTOMER_TALK, &m_level, m_unit.get(), 0), nullptr);
}

TEST_F(SocialPatternsTest, TheCustomerTalkGoesToTheNearestCustomerWhoHasShopped)
{
    RegisterAllPatterns();
    CPatternRegistry& registry = CPatternRegistry::Instance();
    // The customer types are global, so a copy is kept and committed again at the end.
    KXObjects::CCustomerTypeTable saved = KXObjects::GetCustomerTypes();
    KXObjects::CCustomerTypeTable table(1);
    table[0] = {1, 0, 10, 20, 0.0f, 0.0f};
    // The table has one entry, so type 0 is the only one that CreateCustomer can be asked for
    // below.
    KXObjects::CommitCustomerTypes(table);
    const ref_ptr<KXObjects::CCustomerManager> manager(new KXObjects::CCustomerManager());
    manager->Init(&m_level, nullptr, CUSTOMER_MANAGER);
    m_level.AddObject(manager);
    m_objects.push_back(manager);

    // The manager is there but has no customers yet, which must still give no pattern.
    EXPECT_EQ(registry.CreatePattern(EPatternID::PATTERN_CUSTOMER_TALK, &m_level, m_unit.get(), 0), nullptr);
    const ref_ptr<KXObjects::CCustomerUnit> near = manager->CreateCustomer(0);
    const ref_ptr<KXObjects::CCustomerUnit> far = manager->CreateCustomer(0);
    near->PlaceAt({320.0f, 220.0f});
    far->PlaceAt({1300.0f, 220.0f});
    // Both customers have shopped, so the distance alone decides between them.
    near->SetShopped(true);
    far->SetShopped(true);
    KXPatterns::CBasePattern* talk = registry.CreatePattern(EPatternID::PATTERN_CUSTOMER_TALK, &m_level, m_unit.get(), 0);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->GetPatternId(), 125);
    EXPECT_EQ(dynamic_cast<TalkTo*>(talk)->GetPartner(), near.get());
    talk->Release();
    KXObjects::CommitCustomerTypes(saved);
}

TEST_F(SocialPatternsTest, TheVillagersTelegramsAndDropsGiveThesePatterns)
{
    using KXObjects::ETelegramID::MEET_WITH;
    using KXObjects::ETelegramID::RUN_AWAY;
    using KXObjects::ETelegramID::TALK_ANSWER;
    const struct {
        int32_t telegram;
        // A dynamic_cast needs its class at compile time, so each row brings its own check;
        // lambdas without captures turn into plain function pointers.
        bool (*isClass)(const KXPatterns::CBasePattern*);
    } cases[] = {
        {MEET_WITH, [](const KXPatterns::CBasePattern* p) { return dynamic_cast<const KXPatterns::MeetWithPtr*>(p) != nullptr; }},
        {RUN_AWAY, [](const KXPatterns::CBasePattern* p) { return dynamic_cast<const KXPatterns::RunAwayPtr*>(p) != nullptr; }},
        {TALK_ANSWER, [](const KXPatterns::CBasePattern* p) { return dynamic_cast<const AnswerToTalkPtr*>(p) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.telegram);
        KXObjects::CTelegram telegram(m_partner.get(), m_unit.get(), c.telegram, nullptr, 0.0f);
        m_unit->HandleTelegram(&telegram);
        // The telegram only leaves a request; the pattern becomes the current command in a later
        // frame.
        EXPECT_TRUE(c.isClass(m_unit->GetRequestedPattern()));
        // The partner is checked for meeting and answering only, so running away stops at the
        // class check.
        if (c.telegram != RUN_AWAY) {
            Frame();
            auto* pattern = dynamic_cast<KXPatterns::CBasePattern*>(m_unit->GetCommand());
            ASSERT_NE(pattern, nullptr);
            const auto* meet = dynamic_cast<const KXPatterns::MeetWithPtr*>(pattern);
            const auto* answer = dynamic_cast<const AnswerToTalkPtr*>(pattern);
            // The ASSERT above rules out null, and in these two rows the pattern is one class or
            // the other, so answer is used only when meet is null.
            EXPECT_EQ(meet != nullptr ? meet->GetPartner() : answer->GetPartner(), m_partner.get());
        }
        // Clears the command, so that the next row finds a free villager.
        m_unit->SetPattern(nullptr, false, true);
    }
    // Dropped on the ground it stands a moment; dropped on a villager it talks to it.
    m_unit->OnDrop(500, 500, nullptr);
    const auto* stay = dynamic_cast<const KXPatterns::UnitStayPtr*>(m_unit->GetRequestedPattern());
    ASSERT_NE(stay, nullptr);
    EXPECT_FLOAT_EQ(stay->GetStayTime(), 2.0f);
    // The villager is dropped on the partner while the request to stay is still open, and the talk
    // must take its place.
    m_unit->OnDrop(340, 200, m_partner);
    const auto* talk = dynamic_cast<const TalkTo*>(m_unit->GetRequestedPattern());
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->GetPartner(), m_partner.get());
}

} // namespace
