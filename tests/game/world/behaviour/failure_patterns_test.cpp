// The failure scene and the speech that leads to it, healing that ends in "no doctors", lying down
// at the rest place (also across a save), the death pose, and the registry rows that make them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/RestCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/UserData.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using BehaviourTest::CVillagerCommandTest;
using Ostrel::ref_ptr;

// Tests drive the level in one of two ways. Some hand a pattern to the villager with SetCommand
// and step the level with Frame. Others start a pattern by hand and look at the commands it built.
// Both ways use m_time as the level's running clock, and it starts at zero for each test because
// gtest builds a new fixture every time.
class FailurePatternsTest : public CVillagerCommandTest {
protected:
    void Frame(float step = 0.1f)
    {
        // The clock moves before the update, so the level gets the time at the end of the step:
        // the first default frame passes 0.1 and 0.1.
        m_time += step;
        m_level.Update(step, m_time);
    }
    // The action text that the key gives for the test's villager.
    Ostrel::CString TextOf(const char* key)
    {
        // The expected text goes through the same SetName lookup as the pattern under test, for
        // the same villager. A check therefore compares keys and does not depend on the wording
        // behind them.
        KXPatterns::CBasePattern reference;
        reference.SetUnit(m_unit.get());
        reference.SetName(key);
        return reference.GetName();
    }
    // The level's rest place, which lying down walks to.
    void AddRestPlace()
    {
        const ref_ptr<KXObjects::CGamePlaceObject> place(new KXObjects::CGamePlaceObject());
        place->Init(&m_level, nullptr, GROUND_REST_PLACE);
        m_level.AddObject(place);
        m_objects.push_back(place);
    }
    float m_time = 0.0f;
};

TEST_F(FailurePatternsTest, TheRegistryMakesDeathFiascoAndLyingDownByTheirIds)
{
    RegisterAllPatterns();
    CPatternRegistry::Instance().SetLevel(&m_level);
    // Without the rest place the lying row would get no pattern and stop the test at the null
    // check.
    AddRestPlace();
    const struct {
        int32_t id;
        // A dynamic_cast needs its class at compile time, so each row brings its own check. The
        // lambdas capture nothing and so convert to this plain function pointer.
        bool (*isClass)(KXPatterns::CBasePattern*);
    } cases[] = {
        {EPatternID::PATTERN_DEATH, [](KXPatterns::CBasePattern* p) { return dynamic_cast<KXPatterns::DeathPtr*>(p) != nullptr; }},
        {EPatternID::PATTERN_FIASCO, [](KXPatterns::CBasePattern* p) { return dynamic_cast<KXPatterns::FiascoPtr*>(p) != nullptr; }},
        {EPatternID::PATTERN_LAY_ON_GROUND,
         [](KXPatterns::CBasePattern* p) { return dynamic_cast<KXPatterns::LayOnGroundPtr*>(p) != nullptr; }},
    };
    for (const auto& c : cases) {
        KXPatterns::CBasePattern* pattern = CPatternRegistry::Instance().CreatePattern(c.id, &m_level, m_unit.get(), 0);
        // An assertion and not an expectation, because the lines below dereference the pattern.
        ASSERT_NE(pattern, nullptr) << c.id;
        EXPECT_TRUE(c.isClass(pattern)) << c.id;
        EXPECT_EQ(pattern->GetPatternId(), c.id);
        // The caller owns what CreatePattern returns and has to release it.
        pattern->Release();
    }
}

// Lying down walks to the rest place: a level without it, or with another kind of object under its
// id, gives no pattern and says so once, however often the decision maker asks.
TEST_F(FailurePatternsTest, LyingDownNeedsARestPlaceThatIsAPlacedObject)
{
    RegisterAllPatterns();
    CPatternRegistry::Instance().SetLevel(&m_level);
    const char* const warning = "WARNING: pattern 114: GROUND_REST_PLACE missing or not CGamePlaceObject";
    // Reports only whether a pattern came back and releases it at once, so repeated requests leave
    // nothing behind.
    const auto create = [this] {
        KXPatterns::CBasePattern* pattern =
            CPatternRegistry::Instance().CreatePattern(EPatternID::PATTERN_LAY_ON_GROUND, &m_level, m_unit.get(), 0);
        const bool made = pattern != nullptr;
        if (pattern != nullptr) {
            pattern->Release();
        }
        return made;
    };
    {
        OstrelTest::CLogCapture capture;
        // No object has the id yet. Two refusals in a row must add up to one warning.
        EXPECT_FALSE(create());
        EXPECT_FALSE(create());
        EXPECT_EQ(capture.Count(warning), 1);
    }
    // This listener has the right id but the wrong class, so here the check of the object's kind
    // refuses it, not the search by id.
    const ref_ptr<BehaviourTest::CListeningObject> plain = AddListener(GROUND_REST_PLACE);
    // The warning is given once, so the registry is reset between the halves. Otherwise the second
    // capture could not expect a warning of its own.
    CPatternRegistry::Instance().Reset(&m_level);
    {
        OstrelTest::CLogCapture capture;
        EXPECT_FALSE(create());
        EXPECT_EQ(capture.Count(warning), 1);
    }
}

TEST_F(FailurePatternsTest, TheFailureSceneStepsFiftyPixelsDownFromTheTruncatedPosition)
{
    // The fractions are there for the truncation: 300.7 becomes 300 and 200.2 becomes 200, and 50
    // pixels further down gives the target (300, 250).
    m_unit->PlaceAt({300.7f, 200.2f});
    auto* fiasco = new KXPatterns::FiascoPtr();
    m_unit->SetCommand(fiasco);
    Frame();
    // The steps exist only once the first frame has started the pattern. The count is asserted
    // because the checks below index children 0 to 4.
    ASSERT_EQ(fiasco->GetChildCount(), 5u);
    EXPECT_NE(dynamic_cast<KXCommands::MoveCmd*>(fiasco->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::LookAtCmd*>(fiasco->GetChild(1)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::WaitCmd*>(fiasco->GetChild(2)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::ShakeHeadCmd*>(fiasco->GetChild(3)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::PauseCmd*>(fiasco->GetChild(4)), nullptr);
    EXPECT_STREQ(fiasco->GetName().c_str(), TextOf("ACT_FIASCO").c_str());
    int frames = 0;
    // Index 0 is the walk, so the loop ends when the scene moves on to its second step. The cap of
    // 600 frames, 60 s of level time, keeps a villager that never arrives from hanging the test.
    while (fiasco->GetCurrentIndex() == 0 && frames < 600) {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(m_unit->GetPosition().x, 300.0f, 2.0f);
    EXPECT_NEAR(m_unit->GetPosition().y, 250.0f, 2.0f) << frames << " " << m_unit->GetPosition().x;
    // The villager has to walk the distance. A jump to the target would end the loop within a
    // frame or two.
    EXPECT_GT(frames, 5);
}

TEST_F(FailurePatternsTest, ARefusalTelegramSaysTheTextAndGoesOnToTheFailureSceneWithTheBalloonShown)
{
    RegisterAllPatterns();
    CPatternRegistry::Instance().SetLevel(&m_level);
    // The villager is both sender and receiver, and the text travels as the telegram's user data.
    // With no delay it is due at the next delivery.
    m_level.PostTelegram(m_unit.get(), m_unit.get(), KXObjects::ETelegramID::SAY_REFUSAL,
                         new KXObjects::CUserDataEx<Ostrel::CString>(Ostrel::CString("No tech points")), 0.0f);
    DeliverTelegrams();
    // Handling the telegram only requests the pattern. It becomes the villager's command in the
    // frames that follow, which is why the requested slot is read here.
    auto* say = dynamic_cast<KXPatterns::UnitSayWithFiasco*>(m_unit->GetRequestedPattern());
    ASSERT_NE(say, nullptr);
    EXPECT_STREQ(say->GetText().c_str(), "No tech points");
    // The speech step, then the hand-over by telegram 2.
    int frames = 0;
    // Each pass updates first and delivers afterwards, so a telegram sent by the speech step in
    // this frame is handled before the next one.
    while (dynamic_cast<KXPatterns::FiascoPtr*>(m_unit->GetCommand()) == nullptr && frames < 20) {
        Frame();
        DeliverTelegrams();
        ++frames;
    }
    EXPECT_NE(dynamic_cast<KXPatterns::FiascoPtr*>(m_unit->GetCommand()), nullptr);
    EXPECT_LT(frames, 6);
    // The wish is read after the switch to the failure scene: the balloon from the speech must
    // outlive the pattern that showed it.
    CBaseWish* wish = m_unit->GetWishes()->GetCurrentWish();
    ASSERT_NE(wish, nullptr);
    EXPECT_STREQ(wish->text.c_str(), "No tech points");
}

TEST_F(FailurePatternsTest, HealingGoesToASickPatientOnlyAndLyingDownShowsTheSickText)
{
    const ref_ptr<CKXUnit> patient = MakeVillager(5010);
    // Healing needs both conditions. Sick at 0.5 gives three steps, while sick at 0.9 or healthy
    // at 0.5 gives none. The same pair picks the text of the lying pattern, so one table serves
    // both.
    const struct {
        bool sick;
        float health;
        size_t healingSteps;
        const char* layKey;
    } cases[] = {
        {true, 0.5f, 3, "ACT_SICK"},
        {true, 0.9f, 0, "ACT_LAY_ON_GROUND"},
        {false, 0.5f, 0, "ACT_LAY_ON_GROUND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sick << " " << c.health);
        patient->SetSick(c.sick);
        patient->SetShownNeed(EUnitNeed::HEALTH, c.health);
        KXPatterns::HealingPtr healing(patient.get());
        // Start builds the steps, so the unit has to be set before it.
        healing.SetUnit(m_unit.get());
        healing.Start();
        ASSERT_EQ(healing.GetChildCount(), c.healingSteps);
        if (c.healingSteps > 0) {
            EXPECT_NE(dynamic_cast<KXCommands::MeetWithCmd*>(healing.GetChild(0)), nullptr);
            EXPECT_NE(dynamic_cast<KXCommands::UnitSayCmd*>(healing.GetChild(1)), nullptr);
            EXPECT_NE(dynamic_cast<KXCommands::AssignPattern*>(healing.GetChild(2)), nullptr);
        }
        healing.Stop();

        // Built directly, the pattern gets its two steps although this test adds no rest place.
        // Only the registry refuses in that case.
        KXPatterns::LayOnGroundPtr lie;
        lie.SetUnit(patient.get());
        lie.Start();
        // TextOf would give the text for the healer, but the one lying down here is the patient.
        KXPatterns::CBasePattern reference;
        reference.SetUnit(patient.get());
        reference.SetName(c.layKey);
        EXPECT_STREQ(lie.GetName().c_str(), reference.GetName().c_str());
        ASSERT_EQ(lie.GetChildCount(), 2u);
        EXPECT_NE(dynamic_cast<KXCommands::CmdLayOnGround*>(lie.GetChild(1)), nullptr);
    }
}

TEST_F(FailurePatternsTest, TheDeathPoseHoldsWhileItIsTheCurrentPattern)
{
    auto* death = new KXPatterns::DeathPtr();
    m_unit->SetCommand(death);
    // The first update starts the pattern; the pose holds from the next one on.
    Frame();
    // Twenty frames are 2 s of level time, and the pose is checked in each one, so a single frame
    // in another activity fails with its number.
    for (int frame = 0; frame < 20; ++frame) {
        Frame();
        EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::DEAD) << frame;
    }
    EXPECT_EQ(m_unit->GetCommand(), death);
}

TEST_F(FailurePatternsTest, ALyingVillagerSavedAndLoadedGoesOnWithTheSameStepAndTimeLeft)
{
    RegisterAllPatterns();
    CPatternRegistry::Instance().SetLevel(&m_level);
    AddRestPlace();
    m_unit->SetShownNeed(EUnitNeed::TIRED, 0.2f);
    auto* lie = new KXPatterns::LayOnGroundPtr();
    lie->SetUnit(m_unit.get());
    lie->Start();
    // No level update drives this pattern, so the test marks it as running itself, and does the
    // same for the lying step below.
    lie->SetRunning(true);
    // Skip the walk: the lying step is current, 6 s into its spell.
    lie->SetCurrentIndex(1);
    auto* lying = dynamic_cast<KXCommands::CmdLayOnGround*>(lie->GetChild(1));
    ASSERT_NE(lying, nullptr);
    lying->Start();
    lying->SetRunning(true);
    // The spell lasts 15 s, so 6 s of it leave the 9 s expected after loading.
    lying->Update(6.0f, 0.0f);
    // One function serves both directions: writing passes the pattern to save, while reading
    // passes null and returns the pattern it made.
    const std::vector<uint8_t> bytes = BehaviourTest::Write(
        [&](Ostrel::CArchive& archive) { KXPatterns::SerializeUnitPattern(archive, &m_level, m_unit.get(), lie); });
    // The original goes before the reading starts, so the state checked below can come only from
    // the bytes.
    lie->Release();

    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive reading(file, false);
    KXPatterns::CBasePattern* read = KXPatterns::SerializeUnitPattern(reading, &m_level, m_unit.get(), nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetPatternId(), EPatternID::PATTERN_LAY_ON_GROUND);
    // The index has to come back with the steps. At 0 the villager would walk to the rest place
    // again.
    EXPECT_EQ(read->GetCurrentIndex(), 1);
    auto* resumed = dynamic_cast<KXCommands::CmdLayOnGround*>(read->GetChild(1));
    ASSERT_NE(resumed, nullptr);
    EXPECT_FLOAT_EQ(resumed->GetTimer(), 9.0f);
    read->Release();
}

} // namespace
