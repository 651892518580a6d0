// How a villager answers orders, telegrams and the player: the refusal of work by the unfit, the
// telegram table with its payload checks, walking to a point, the relation of two villagers, the
// mini-map marker, and what picking up, hovering and dropping it asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/PayloadBoxes.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/LinearVehicle.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/units/UnitPatternSeams.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"

namespace {

using KXObjects::CTelegram;
using KXObjects::IGameObject;
using Ostrel::ref_ptr;
namespace Tg = KXObjects::ETelegramID;

constexpr float kChildCanWork = 16.0f;

// A pattern that keeps running and counts the telegrams it is offered.
class CListeningPattern final : public KXPatterns::CBasePattern {
public:
    explicit CListeningPattern(int32_t id) : CBasePattern(id) {}
    bool Update(float /*dt*/, float /*t*/) override { return true; }
    bool OnTelegram(CTelegram* /*telegram*/) override
    {
        // Counts and then returns false, so the telegram stays unanswered here; with true, the
        // answer could come from this pattern instead of from the villager's own table.
        ++offered;
        return false;
    }
    int offered = 0;
};

// What the villager asked of the pattern factories, in order.
struct SRequest {
    std::string kind;
    CKXUnit* unit;
    const IGameObject* other;
    float value;
    std::string text;
};
// The factories below capture nothing, so what they record has to live outside them. SetUp empties
// it for each test, and a test that checks several orders empties it between them.
std::vector<SRequest> g_requests;

KXPatterns::CBasePattern* Recorded(const char* kind, CKXUnit* unit, const IGameObject* other, float value,
                                   std::string text = {})
{
    g_requests.push_back({kind, unit, other, value, std::move(text)});
    return new CListeningPattern(500 + static_cast<int32_t>(g_requests.size()));
}

// The entries are matched by position, not by name. Meet, talk, answer and heal have the same
// parameters, so two of them swapped would still compile and their requests would merely be
// recorded under the wrong kind.
const SUnitPatternSeams kRecordingSeams{
    [](CKXUnit* unit, float wait, float x, float y, bool urgent) {
        // The target and the urgency are folded into one string so a single comparison covers all
        // three: 321.0, 654.0 and urgent give 321,654! and any fraction is cut off by the cast.
        return Recorded("move", unit, nullptr, wait, std::to_string(static_cast<int>(x)) + "," +
                                                         std::to_string(static_cast<int>(y)) + (urgent ? "!" : ""));
    },
    [](CKXUnit* unit, float seconds, const char* key) { return Recorded("stay", unit, nullptr, seconds, key); },
    [](CKXUnit* unit, IGameObject* other) { return Recorded("meet", unit, other, 0.0f); },
    [](CKXUnit* unit, IGameObject* other) { return Recorded("talk", unit, other, 0.0f); },
    [](CKXUnit* unit, IGameObject* other) { return Recorded("answer", unit, other, 0.0f); },
    [](CKXUnit* unit) { return Recorded("run", unit, nullptr, 0.0f); },
    [](CKXUnit* unit, IGameObject* patient) { return Recorded("heal", unit, patient, 0.0f); },
    [](CKXUnit* unit, const Ostrel::CString& text) {
        return Recorded("say", unit, nullptr, 0.0f, std::string(text.View()));
    },
};

int g_fiascos = 0;
KXPatterns::CBasePattern* MakeFiasco(CKXLevel* /*level*/)
{
    ++g_fiascos;
    return new CListeningPattern(2);
}
KXPatterns::CBasePattern* MakeWork(CKXLevel* /*level*/)
{
    return new CListeningPattern(0);
}

// An object that takes villagers only when it is told to.
class CUser final : public IGameObject {
public:
    bool UseByUnit(ref_ptr<IGameObject> villager, int32_t x, int32_t y) override
    {
        // Noted before the answer is given, so a refused offer is counted too and the drop test
        // can see that the child was asked although its parent took the villager.
        used.push_back(villager.get());
        lastX = x;
        lastY = y;
        return takes;
    }
    bool takes = false;
    std::vector<IGameObject*> used;
    int32_t lastX = 0;
    int32_t lastY = 0;
};

class VillagerInteractionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A full copy of the shared table, taken before the next lines change it; TearDown writes
        // it back, or later tests in the same program would run with these numbers.
        m_defines = CDef::GetTable();
        CDef::Get(KXDef::CHILD_CAN_WORK).floatValue = kChildCanWork;
        CDef::Get(KXDef::TRASH_SMELL_FUN_DEC_PERSEC).floatValue = 0.1f;
        CDef::Get(KXDef::COFFE_ACTIVITY_TIME).time = 30.0f;
        CPatternRegistry::Instance().Clear();
        CPatternRegistry::Instance().Register(2, MakeFiasco, 0, -1);
        CPatternRegistry::Instance().Register(50, MakeWork, 1, 3);
        SetUnitPatternSeams(&kRecordingSeams);
        g_requests.clear();
        g_fiascos = 0;
        m_unit = MakeUnit(5001, 30.0f);
    }
    void TearDown() override
    {
        // MakeUnit lists every unit, so those a test makes in passing are shut down too, while the
        // seams, the registry and the level are all still there.
        for (const ref_ptr<CKXUnit>& unit : m_units) {
            unit->Shutdown();
        }
        SetUnitPatternSeams(nullptr);
        CPatternRegistry::Instance().Clear();
        CDef::GetTable() = m_defines;
    }

    ref_ptr<CKXUnit> MakeUnit(int32_t id, float age)
    {
        ref_ptr<CKXUnit> unit(new CKXUnit(&m_level));
        unit->Init(&m_level, nullptr, id);
        unit->SetAge(age);
        for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
            unit->SetShownNeed(need, 1.0f);
            unit->SetNeed(need, 1.0f);
        }
        m_units.push_back(unit);
        return unit;
    }

    // Gives the villager a running command that listens to telegrams.
    CListeningPattern* Listen()
    {
        auto* pattern = new CListeningPattern(12);
        // SetPattern only places a request; the short Update that follows turns it into the
        // running command. The check after it makes sure of that, since a telegram sent too early
        // would not meet this pattern.
        m_unit->SetPattern(pattern, false, true);
        m_unit->Update(0.01f, 0.0f);
        EXPECT_EQ(m_unit->GetCommand(), pattern);
        return pattern;
    }

    CDefineTable m_defines;
    // Declared ahead of the units, so it is destroyed after them. They were given its address when
    // made, and the order must stay this way.
    CKXLevel m_level{nullptr, nullptr};
    std::vector<ref_ptr<CKXUnit>> m_units;
    ref_ptr<CKXUnit> m_unit;
};

// Three causes of refusal are tried on their own: age under 16, the WALK_NO_WORK activity and the
// refusing flag. The ids 4 and 97 are the ends of the work range, with 3 and 98 just outside it
// and open to a child.
TEST_F(VillagerInteractionTest, AnUnfitVillagerRefusesWorkPatternsOnly)
{
    const struct {
        const char* name;
        float age;
        bool walkNoWork;
        bool refusing;
        int32_t id;
        bool refused;
    } cases[] = {
        {"a child asked for work", 10.0f, false, false, 50, true},
        {"a child asked for the first work id", 10.0f, false, false, 4, true},
        {"a child asked for the last work id", 10.0f, false, false, 97, true},
        {"a child asked for id 3", 10.0f, false, false, 3, false},
        {"a child asked for id 98", 10.0f, false, false, 98, false},
        {"a grown-up asked for work", 30.0f, false, false, 50, false},
        {"a grown-up that may not work", 30.0f, true, false, 50, true},
        {"a grown-up that refuses work", 30.0f, false, true, 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ref_ptr<CKXUnit> unit = MakeUnit(5100 + static_cast<int32_t>(m_units.size()), c.age);
        if (c.walkNoWork) {
            unit->SetActivity(EUnitActivity::WALK_NO_WORK);
        }
        unit->SetRefusingWork(c.refusing);
        g_fiascos = 0;
        unit->SetPattern(new CListeningPattern(c.id), true, false);
        ASSERT_NE(unit->GetRequestedPattern(), nullptr);
        // The refused pattern is not merely dropped: the one the registry makes under id 2 takes
        // its place as the request, so the villager still has something to do.
        EXPECT_EQ(unit->GetRequestedPattern()->GetPatternId(), c.refused ? 2 : c.id);
        EXPECT_EQ(g_fiascos, c.refused ? 1 : 0);
        // The refusal is said, and no work is noted for it.
        const CBaseWish* said = unit->GetWishes()->GetCurrentWish();
        EXPECT_EQ(said != nullptr, c.refused);
        if (said != nullptr) {
            EXPECT_EQ(said->text, "SAY_I_CANT_WORK");
            EXPECT_FLOAT_EQ(said->duration, 3.0f);
        }
        // Acceptance is not the same as being noted as work. Ids 3 and 98 are let through and
        // still leave 0 here; only an accepted 50 is kept.
        EXPECT_EQ(unit->GetCurrentWorkPattern(), !c.refused && c.id == 50 ? 50 : 0);
    }
}

// The running command shows how far a telegram gets. Where the villager answers true, as for
// COFFEE_EFFECT, the command has been offered the telegram once; where it answers false and keeps
// the command, twice.
TEST_F(VillagerInteractionTest, TheTelegramTableWithTheBaseHandlerAskedTwice)
{
    const ref_ptr<CKXUnit> sender = MakeUnit(5002, 30.0f);
    sender->PlaceAt({400.0f, 100.0f});
    m_unit->PlaceAt({100.0f, 100.0f});
    const struct {
        int32_t id;
        // The type inside matters. SAY_REFUSAL speaks the string it is given, while the integer 3
        // and a missing payload ask for nothing and leave the command running. FUN_CHANGE likewise
        // wants a float.
        ref_ptr<KXObjects::CUserData> payload;
        bool answer;
        int offered;  // times the running command was offered the telegram; -1: it was replaced
        // Must not be null: the loop looks at its first character to tell whether a request is
        // expected.
        const char* request;
        std::string text;
    } cases[] = {
        {Tg::MEET_WITH, nullptr, false, -1, "meet", ""},
        {Tg::SAY_REFUSAL, MakeStringUserData("No!"), false, -1, "say", "No!"},
        {Tg::SAY_REFUSAL, new KXObjects::CUserDataEx<int32_t>(3), false, 2, "", ""},
        {Tg::SAY_REFUSAL, nullptr, false, 2, "", ""},
        {Tg::COFFEE_EFFECT, nullptr, true, 1, "", ""},
        {Tg::EAT_FROM_STORAGE, nullptr, true, 1, "", ""},
        {Tg::TURN_TOWARDS, nullptr, false, 2, "", ""},
        {Tg::HUNGRY, nullptr, false, 2, "", ""},
        {Tg::RUN_AWAY, nullptr, false, -1, "run", ""},
        {Tg::TALK_ANSWER, nullptr, false, -1, "answer", ""},
        {Tg::FUN_CHANGE, new KXObjects::CUserDataEx<float>(2.0f), false, 2, "", ""},
        {Tg::FUN_CHANGE, new KXObjects::CUserDataEx<int32_t>(2), false, 2, "", ""},
        {77, nullptr, false, 2, "", ""},
        {Tg::PURSUIT_TIMER, nullptr, false, 2, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        g_requests.clear();
        m_unit->SetNeed(EUnitNeed::FUN, 1.0f);
        // Back to 0 in each round, so the 5 s read after the loop were set in the last one, that
        // of PURSUIT_TIMER. A row added below it would start from 0 again and change what is read.
        m_unit->SetHoldTime(0.0f);
        CListeningPattern* command = Listen();
        CTelegram telegram(sender.get(), m_unit.get(), c.id, c.payload, 0.0f);
        EXPECT_EQ(m_unit->HandleTelegram(&telegram), c.answer);
        if (c.id == Tg::TURN_TOWARDS) {
            // The sender stands to the right.
            EXPECT_NEAR(m_unit->GetDirection().x, 1.0f, 1e-4f);
        }
        // A row with -1 expects the command to be gone, so the raw pointer is not read there. In
        // the other rows the ASSERT comes first for the same reason: offered is read only while
        // the villager still runs this pattern.
        if (c.offered >= 0) {
            ASSERT_EQ(m_unit->GetCommand(), command);
            EXPECT_EQ(command->offered, c.offered);
        }
        if (*c.request == '\0') {
            EXPECT_TRUE(g_requests.empty());
        } else {
            ASSERT_EQ(g_requests.size(), 1u);
            EXPECT_EQ(g_requests[0].kind, c.request);
            EXPECT_EQ(g_requests[0].unit, m_unit.get());
            EXPECT_EQ(g_requests[0].text, c.text);
            if (c.id == Tg::MEET_WITH || c.id == Tg::TALK_ANSWER) {
                EXPECT_EQ(g_requests[0].other, sender.get());
            }
            // Given at once.
            EXPECT_NE(m_unit->GetRequestedPattern(), nullptr);
            EXPECT_FLOAT_EQ(m_unit->GetPatternDelay(), 0.0f);
        }
    }
    // What the others did: the wish-complete state runs for 8 s, the
    // smell's float amount lowers FUN (the integer one did nothing), the hold is 5 s, and the
    // coffee's speed-up sits in slot 10.
    EXPECT_TRUE(m_unit->IsRunning(0));
    EXPECT_FLOAT_EQ(m_unit->GetHoldTime(), 5.0f);
    EXPECT_FLOAT_EQ(m_unit->GetSpeedModifiers()[10].factor, 1.5f);

    m_unit->SetNeed(EUnitNeed::FUN, 1.0f);
    // With FUN and its personality both at 1 the loss is the amount times the rate from SetUp, 2.0
    // x 0.1 = 0.2, which leaves 0.8.
    m_unit->SetPersonality(EUnitNeed::FUN, 1.0f);
    CTelegram smell(sender.get(), m_unit.get(), Tg::FUN_CHANGE, new KXObjects::CUserDataEx<float>(2.0f), 0.0f);
    m_unit->HandleTelegram(&smell);
    EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::FUN), 0.8f, 1e-5f);

    // Telegram 24 plays the failure pattern through the registry.
    g_fiascos = 0;
    CTelegram nothing(sender.get(), m_unit.get(), Tg::NOTHING_TO_PICK, nullptr, 0.0f);
    m_unit->HandleTelegram(&nothing);
    EXPECT_EQ(g_fiascos, 1);
    ASSERT_NE(m_unit->GetRequestedPattern(), nullptr);
    EXPECT_EQ(m_unit->GetRequestedPattern()->GetPatternId(), 2);
}

TEST_F(VillagerInteractionTest, WalkingToAPointIsAnUrgentMoveGivenAtOnce)
{
    m_unit->WalkTo(321.0f, 654.0f);
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].kind, "move");
    EXPECT_FLOAT_EQ(g_requests[0].value, 15.0f);
    EXPECT_EQ(g_requests[0].text, "321,654!");
    EXPECT_FLOAT_EQ(m_unit->GetPatternDelay(), 0.0f);
    // The default order is a walk to the point, asked for ahead of the others, with 15 s to wait.
    SetUnitPatternSeams(nullptr);
    // With the recording seams taken away the built-in factory makes the pattern, so this part
    // checks the real move. TearDown sets them to null as well, so nothing has to be restored.
    const ref_ptr<CKXUnit> walker = MakeUnit(5003, 30.0f);
    walker->WalkTo(40.0f, 50.0f);
    const auto* walk = dynamic_cast<const KXPatterns::CMovePattern*>(walker->GetRequestedPattern());
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetMode(), 1);
    EXPECT_FLOAT_EQ(walk->GetWaitTime(), 15.0f);
    EXPECT_FALSE(walker->IsFree());
}

// The result is a code: 3 for two living villagers of whom neither is ill enough, 1 when either is
// sick with low shown health, and 0 where there is no pair, as with null, oneself, a plain object
// or a dead villager.
TEST_F(VillagerInteractionTest, TheRelationOfTwoVillagers)
{
    const ref_ptr<CKXUnit> other = MakeUnit(5002, 30.0f);
    const ref_ptr<IGameObject> thing(new IGameObject);
    EXPECT_EQ(GetUnitRelation(m_unit.get(), other.get()), 3);
    EXPECT_EQ(GetUnitRelation(m_unit.get(), m_unit.get()), 0);
    EXPECT_EQ(GetUnitRelation(m_unit.get(), nullptr), 0);
    EXPECT_EQ(GetUnitRelation(m_unit.get(), thing.get()), 0);
    // Sick alone is not enough; sick in poor health is.
    other->SetSick(true);
    EXPECT_EQ(GetUnitRelation(m_unit.get(), other.get()), 3);
    other->SetShownNeed(EUnitNeed::HEALTH, 0.79f);
    EXPECT_EQ(GetUnitRelation(m_unit.get(), other.get()), 1);
    EXPECT_EQ(GetUnitRelation(other.get(), m_unit.get()), 1);
    // The other is still sick at 0.79 here, so this shows that death outweighs illness: 0, not 1.
    other->SetActivity(EUnitActivity::DEAD);
    EXPECT_EQ(GetUnitRelation(m_unit.get(), other.get()), 0);
}

TEST_F(VillagerInteractionTest, TheMiniMapMarkIsADotUnlessSickBelowEightTenthsOfHealth)
{
    m_unit->PlaceAt({120.0f, 340.0f});
    const struct {
        bool sick;
        float health;
        int32_t kind;
    } cases[] = {
        {false, 0.1f, CMiniMapMarker::KIND_DOT},
        {true, 0.8f, CMiniMapMarker::KIND_DOT},
        {true, 0.79f, CMiniMapMarker::KIND_RED_CROSS},
    };
    for (const auto& c : cases) {
        m_unit->SetSick(c.sick);
        // Only the shown value is lowered; the need itself stays at the 1 given by MakeUnit. The
        // mark therefore follows the shown health.
        m_unit->SetShownNeed(EUnitNeed::HEALTH, c.health);
        CMiniMapPainter painter(nullptr, nullptr);
        m_unit->AddToMiniMap(painter);
        ASSERT_EQ(painter.GetMarkers().size(), 1u);
        const CMiniMapMarker& mark = painter.GetMarkers()[0];
        EXPECT_EQ(mark.kind, c.kind) << c.health;
        EXPECT_FLOAT_EQ(mark.x, 120.0f);
        EXPECT_FLOAT_EQ(mark.y, 340.0f);
        EXPECT_EQ(painter.IsRedCrossFound(), c.kind == CMiniMapMarker::KIND_RED_CROSS);
        if (c.kind == CMiniMapMarker::KIND_DOT) {
            EXPECT_EQ(mark.outline, 0xFF000000u);
            EXPECT_EQ(mark.fill, 0xFFFF00FFu);
        }
    }
}

TEST_F(VillagerInteractionTest, DroppingAVillagerAsksForWhatTheTargetCalls)
{
    const ref_ptr<CKXUnit> other = MakeUnit(5002, 30.0f);
    const ref_ptr<CUser> parent(new CUser);
    const ref_ptr<CUser> child(new CUser);
    child->Init(&m_level, nullptr, 7001);
    parent->Init(&m_level, nullptr, 7002);
    child->SetParent(parent);
    parent->takes = true;

    // On the ground: a stand of 2 seconds with its key, after the usual delay.
    m_unit->OnDragBegin();
    EXPECT_FALSE(m_unit->IsVisible());
    m_unit->OnDrop(200, 300, nullptr);
    EXPECT_TRUE(m_unit->IsVisible());
    EXPECT_FALSE(m_unit->IsDragged());
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].kind, "stay");
    EXPECT_FLOAT_EQ(g_requests[0].value, 2.0f);
    EXPECT_EQ(g_requests[0].text, "ACT_UNIT_STAY");
    EXPECT_FLOAT_EQ(m_unit->GetPatternDelay(), 2.0f);
    // Facing down the screen: y grows downwards, as the landing at 330 for a drop at 300 shows.
    EXPECT_FLOAT_EQ(m_unit->GetFacing().y, 1.0f);
    // The base drop is made 30 pixels lower.
    EXPECT_EQ(m_unit->GetLocation().y, 330);

    // A healthy villager on another: they talk.
    g_requests.clear();
    // No new OnDragBegin precedes the later drops; whether the villager talks, heals or is used
    // depends on the target and on the health of the two.
    m_unit->OnDrop(200, 300, other);
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].kind, "talk");
    EXPECT_EQ(g_requests[0].other, other.get());

    // A healthy villager on a sick one heals it; a sick one dropped on a healthy one is healed by it.
    other->SetSick(true);
    other->SetShownNeed(EUnitNeed::HEALTH, 0.3f);
    g_requests.clear();
    m_unit->OnDrop(200, 300, other);
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].kind, "heal");
    EXPECT_EQ(g_requests[0].unit, m_unit.get());
    EXPECT_EQ(g_requests[0].other, other.get());
    g_requests.clear();
    // Now the sick one is dropped, yet the record is the same as before: the healer is the first
    // argument and the patient the second, whichever of them the player moved.
    other->OnDrop(200, 300, m_unit);
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].kind, "heal");
    EXPECT_EQ(g_requests[0].unit, m_unit.get());
    EXPECT_EQ(g_requests[0].other, other.get());

    // Any other object is offered the villager, then its parents until one takes it.
    g_requests.clear();
    m_unit->OnDrop(210, 310, child);
    EXPECT_EQ(child->used.size(), 1u);
    EXPECT_EQ(parent->used.size(), 1u);
    EXPECT_EQ(parent->lastX, 210);
    EXPECT_TRUE(g_requests.empty());

    // The trash dump: the registry's pattern 103.
    const ref_ptr<IGameObject> dump(new IGameObject);
    // SetUp registers only patterns 2 and 50, so what can be seen here is that the dump makes no
    // use of the seam factories.
    dump->Init(&m_level, nullptr, ELevelObjectID::TRASH_DUMP);
    m_unit->OnDrop(210, 310, dump);
    EXPECT_TRUE(g_requests.empty());
}

TEST_F(VillagerInteractionTest, TheStartBalloonIsAnEmptySpriteBalloon)
{
    m_unit->Start();
    auto* balloon = dynamic_cast<KXBaloon::CSpriteBaloon*>(m_unit->GetBalloon().get());
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->GetSprite(), nullptr);
    // Hovered while nothing is dragged, or dragged over by nobody: nothing is shown.
    EXPECT_TRUE(m_unit->OnMouseOver(false));
    EXPECT_TRUE(m_unit->OnMouseOver(true));
    // Both calls return true, so the return value does not tell whether a balloon came up; the
    // level's pending one does.
    EXPECT_EQ(m_level.GetUnitBalloons()->GetPending(), nullptr);
}

} // namespace
