// The base unit: its command slot, update, speed, facing, telegrams, dropping and save record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Random.h"
#include "game/world/behaviour/PayloadBoxes.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/LinearVehicle.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/support/ExceptionText.h"

namespace {

using KXObjects::CKXBaseUnit;
using KXObjects::CTelegram;
using KXObjects::CUserData;
using Ostrel::Geometry::CVector2;

// A command that counts its releases and can do something to its unit while it updates.
class CProbeCommand : public KXCommands::CBaseComand {
public:
    // The running flag is what Update returns: true to go on, false to end. The counter is held by
    // reference and must outlive the command, because Release writes to it.
    CProbeCommand(int& releases, bool running, std::function<void()> duringUpdate = {})
        : m_releases(releases), m_running(running), m_duringUpdate(std::move(duringUpdate))
    {
    }
    bool Update(float /*dt*/, float /*t*/) override
    {
        if (m_duringUpdate) {
            m_duringUpdate();
        }
        return m_running;
    }
    // Answers one id, so a test can tell whether the unit passed a telegram on to its command.
    bool OnTelegram(CTelegram* telegram) override { return telegram->GetId() == 99; }
    void Release() override
    {
        // Counted before the base call, since the base may destroy the command and its members
        // must not be touched afterwards.
        ++m_releases;
        CBaseComand::Release();
    }

private:
    int& m_releases;
    bool m_running;
    std::function<void()> m_duringUpdate;
};

class BaseUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is shared by the whole process. It is cleared before and after each test so
        // that a pattern registered in one cannot turn up in another.
        CPatternRegistry::Instance().Clear();
        m_unit = new CKXBaseUnit(&m_level);
        m_unit->Init(&m_level, nullptr, 5001);
        // A hidden unit skips its update, so the tests need it visible from the start.
        m_unit->SetVisible(true);
    }
    void TearDown() override
    {
        // The unit is shut down while the level and the registry's users are still there; the
        // members are destroyed after this.
        m_unit->Shutdown();
        CPatternRegistry::Instance().Clear();
    }

    // Hands the telegram straight to the unit, without the dispatcher, and returns whether it was
    // answered. The telegram lives on the stack, so it is valid just for this call.
    bool Deliver(int32_t id, Ostrel::ref_ptr<CUserData> payload = nullptr)
    {
        CTelegram telegram(nullptr, m_unit.get(), id, std::move(payload), 0.0f);
        return m_unit->HandleTelegram(&telegram);
    }

    // Declared before the unit, and so destroyed after it: the unit keeps a pointer to this level.
    CKXLevel m_level{nullptr, nullptr};
    Ostrel::ref_ptr<CKXBaseUnit> m_unit;
    int m_releases = 0;
};

TEST_F(BaseUnitTest, TheSameCommandAgainKeepsRunningAndNullOnlyCancels)
{
    auto* command = new CProbeCommand(m_releases, true);
    m_unit->SetCommand(command);
    // Passing the current command again must not release it, or the unit would go on with a
    // command it had already given up.
    m_unit->SetCommand(command);
    EXPECT_EQ(m_unit->GetCommand(), command);
    EXPECT_EQ(m_releases, 0);
    m_unit->SetCommand(nullptr);
    EXPECT_TRUE(m_unit->IsIdle());
    EXPECT_EQ(m_releases, 1);
}

TEST_F(BaseUnitTest, ACommandThatEndsIsReleasedInTheSameTick)
{
    m_unit->SetCommand(new CProbeCommand(m_releases, false));
    m_unit->Update(0.1f, 0.0f);
    EXPECT_TRUE(m_unit->IsIdle());
    EXPECT_EQ(m_releases, 1);
}

TEST_F(BaseUnitTest, AHiddenUnitDoesNothing)
{
    // This command would end in its first update. That the unit still has it afterwards proves the
    // update never reached it.
    m_unit->SetCommand(new CProbeCommand(m_releases, false));
    m_unit->SetVisible(false);
    m_unit->Update(0.1f, 0.0f);
    EXPECT_FALSE(m_unit->IsIdle());
}

TEST_F(BaseUnitTest, ACommandReplacedOrCancelledInsideItsOwnUpdateGoesWhenTheUpdateReturns)
{
    // An order delivered at once while the command runs: the unit changes pattern under it.
    int replacements = 0;
    auto* replacement = new CProbeCommand(replacements, true);
    // The callback is part of the command being replaced, so releasing the command at once would
    // destroy code that is still running. The release waits for Update to return, and the false it
    // returns ends the old command, not the replacement.
    m_unit->SetCommand(new CProbeCommand(m_releases, false, [&] { m_unit->SetCommand(replacement); }));
    m_unit->Update(0.1f, 0.0f);
    EXPECT_EQ(m_releases, 1);
    EXPECT_EQ(m_unit->GetCommand(), replacement);
    EXPECT_EQ(replacements, 0);

    // Setting this command releases the replacement. It then cancels itself by telegram but
    // returns true, and the cancel must win: a command dropped during its update does not come
    // back because it wanted to go on.
    m_unit->SetCommand(new CProbeCommand(m_releases, true, [&] {
        CTelegram cancel(nullptr, m_unit.get(), KXObjects::ETelegramID::LEVEL_UNLOAD, nullptr, -1.0f);
        m_unit->HandleTelegram(&cancel);
    }));
    EXPECT_EQ(replacements, 1);
    m_unit->Update(0.1f, 0.0f);
    EXPECT_TRUE(m_unit->IsIdle());
    EXPECT_EQ(m_releases, 2);
}

TEST_F(BaseUnitTest, TelegramsTheUnitAnswers)
{
    // Static so that the factory below can count without capturing anything.
    static int s_created = 0;
    CPatternRegistry::Instance().Register(
        3,
        [](CKXLevel*) -> KXPatterns::CBasePattern* {
            ++s_created;
            return new KXPatterns::CBasePattern(0);
        },
        0, -1);
    // A missing payload, a float where a pattern id is expected and a bare integer for a command
    // are refused before a pattern is made, so the factory count stays at 0.
    EXPECT_FALSE(Deliver(KXObjects::ETelegramID::ASSIGN_PATTERN));
    EXPECT_FALSE(Deliver(KXObjects::ETelegramID::ASSIGN_PATTERN, new CUserData(1.5f)));
    EXPECT_FALSE(Deliver(KXObjects::ETelegramID::ASSIGN_COMMAND, new CUserData(int32_t{3})));
    EXPECT_FALSE(Deliver(KXObjects::ETelegramID::ASSIGN_COMMAND));
    EXPECT_TRUE(m_unit->IsIdle());
    EXPECT_EQ(s_created, 0);

    // The id must come in a box of the pattern enum's own type. The factory builds its pattern
    // with 0, so the 3 and the unit read below were filled in on the way to the unit.
    EXPECT_TRUE(Deliver(KXObjects::ETelegramID::ASSIGN_PATTERN,
                        new KXObjects::CUserDataEx<EPatternID::EPatternID>(static_cast<EPatternID::EPatternID>(3))));
    EXPECT_EQ(s_created, 1);
    auto* pattern = dynamic_cast<KXPatterns::CBasePattern*>(m_unit->GetCommand());
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->GetPatternId(), 3);
    EXPECT_EQ(pattern->GetPatternUnit(), m_unit);

    m_unit->SetCommand(new CProbeCommand(m_releases, true));
    // The unit has no answer of its own to 99 or 98. It asks its command, which accepts the first
    // and not the second.
    EXPECT_TRUE(Deliver(99));
    EXPECT_FALSE(Deliver(98));
    EXPECT_TRUE(Deliver(KXObjects::ETelegramID::NEW_GAME));
    EXPECT_FALSE(m_unit->IsIdle());
    // The unload telegram cancels the command and still counts as unanswered, so its return value
    // does not tell whether it had an effect.
    EXPECT_FALSE(Deliver(KXObjects::ETelegramID::LEVEL_UNLOAD));
    EXPECT_TRUE(m_unit->IsIdle());
    EXPECT_TRUE(Deliver(KXObjects::ETelegramID::REMOVE));
    EXPECT_TRUE(m_unit->IsPendingRemoval());
}

TEST_F(BaseUnitTest, SpeedModifiersAndTheSpeedLimits)
{
    auto& modifiers = m_unit->GetSpeedModifiers();
    // A modifier is a factor and the seconds it has left. It lapses when the time falls below
    // zero, not at zero: the 2 seconds go to 1, 0 and -1, so the factor holds for two ticks and
    // resets on the third. A lapsed entry becomes a neutral 1 and keeps its place in the list.
    modifiers = {{0.5f, 0.0f}, {0.5f, 2.0f}};
    m_unit->TickSpeedModifiers(1.0f);
    EXPECT_EQ(modifiers[0].factor, 1.0f);
    m_unit->TickSpeedModifiers(1.0f);
    EXPECT_EQ(modifiers[1].factor, 0.5f);
    m_unit->TickSpeedModifiers(1.0f);
    EXPECT_EQ(modifiers[1].factor, 1.0f);

    // The speeds are base, maximum and minimum. Eleven factors of 1.5 multiply to about 86, far
    // above the limit, so 250 comes out; 100 * 0.1 = 10 is raised to 25; 100 * 1.2 = 120 lies
    // between and stays.
    m_unit->SetSpeeds(100.0f, 250.0f, 25.0f);
    modifiers.assign(11, {1.5f, 10.0f});
    EXPECT_EQ(m_unit->ComputeSpeed(), 250.0f);
    modifiers = {{0.1f, 10.0f}};
    EXPECT_EQ(m_unit->ComputeSpeed(), 25.0f);
    modifiers = {{1.2f, 10.0f}};
    EXPECT_FLOAT_EQ(m_unit->ComputeSpeed(), 120.0f);
}

TEST_F(BaseUnitTest, TheFacingFollowsTheDirectionsOfTheLastMoments)
{
    CKXBaseUnit::DirectionHistory history;
    EXPECT_EQ(CKXBaseUnit::AverageTrailDirection(history).x, 0.0f);
    m_unit->UpdateHeading();
    // The heading is measured from straight up, as atan2(x, -y). With no direction yet, the
    // negative zero makes this pi, so a unit that has not walked faces down.
    EXPECT_EQ(m_unit->GetHeading(), std::atan2(0.0f, -0.0f));

    for (int sample = 0; sample < 6; ++sample) {
        CKXBaseUnit::AccumulateTrailPoint(history, 0.1f, {sample % 2 == 0 ? 1.0f : 0.0f, 0.0f});
    }
    // A sample this short is added to the newest one instead of taking a place of its own, so six
    // remain.
    CKXBaseUnit::AccumulateTrailPoint(history, 0.05f, {0.0f, 0.0f});
    EXPECT_EQ(history.samples.size(), 6u);
    // The newest sample grew to 0.15 s; with the next (0.25 s) the window still takes a third, and
    // the 0.35 s summed then end the walk: the older samples are gone.
    const CVector2 average = CKXBaseUnit::AverageTrailDirection(history);
    EXPECT_EQ(history.samples.size(), 3u);
    // The three samples left have x values 0, 1 and 0. Their plain mean is 1/3; weighted by time
    // it would be 0.1 / 0.35, about 0.29.
    EXPECT_FLOAT_EQ(average.x, 1.0f / 3.0f);

    m_unit->SetHeading(std::numbers::pi_v<float> / 2.0f, true);
    m_unit->Draw();
    EXPECT_FLOAT_EQ(m_unit->GetHeading(), std::numbers::pi_v<float> / 2.0f);
}

TEST_F(BaseUnitTest, TheUnitWalksItsRouteAndMeasuresItsProgressWhenDrawn)
{
    m_unit->PlaceAt({100.0f, 100.0f});
    m_unit->SetPathRequest(7);
    // An answer to another request is refused and leaves the route empty, and an empty route
    // counts as finished. A late path thus cannot replace the one the unit is waiting for.
    EXPECT_FALSE(m_unit->OnPathResult(8, {{0, 0}, {100, 300}}));
    EXPECT_TRUE(m_unit->GetVehicle()->path.points.empty());
    EXPECT_TRUE(m_unit->IsAtRouteEnd());
    EXPECT_TRUE(m_unit->OnPathResult(7, {{0, 0}, {100, 300}}));
    // The path came with (0, 0) as its start. The unit puts its own position there, so it walks on
    // from where it stands instead of going back first.
    EXPECT_EQ(m_unit->GetVehicle()->path.points.front().x, 100.0f);
    EXPECT_FALSE(m_unit->IsAtRouteEnd());

    // Moving happens in Update and measuring in Draw, so the progress is right only when both have
    // run.
    for (int tick = 0; tick < 5; ++tick) {
        m_unit->Update(0.1f, 0.0f);
        m_unit->Draw();
    }
    const CVector2 position = m_unit->GetPosition();
    EXPECT_EQ(position.x, 100.0f);
    EXPECT_GT(position.y, 100.0f);
    EXPECT_NEAR(m_unit->GetProgress(), position.y - 100.0f, 1e-3f);
    EXPECT_NEAR(m_unit->GetHeading(), std::numbers::pi_v<float>, 1e-6f);
    m_unit->UpdateSortKey();
    EXPECT_EQ(m_unit->GetSortKey(), position.y);
    // The map location is the position rounded half up, so a y of 100.5 would give 101.
    EXPECT_EQ(m_unit->GetLocation().y, static_cast<int32_t>(std::floor(position.y + 0.5f)));
}

TEST_F(BaseUnitTest, DroppingPlacesTheUnitAtThePointOrTheTargetsApproach)
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> target(new KXObjects::IGameObject());
    target->SetBounds({190, 190, 210, 210});
    m_unit->SetVisible(false);
    // A unit that is not draggable ignores the drop: it neither moves nor appears.
    m_unit->OnDrop(50, 60, target);
    EXPECT_EQ(m_unit->GetPosition().x, 0.0f);
    EXPECT_FALSE(m_unit->IsVisible());

    m_unit->SetDraggable(true);
    m_unit->OnDrop(50, 60, target);
    // The target takes no hover yet, so the drop point itself counts. The unit appears there
    // facing down.
    EXPECT_EQ(m_unit->GetPosition().x, 50.0f);
    EXPECT_TRUE(m_unit->IsVisible());
    EXPECT_NEAR(m_unit->GetVehicle()->heading.y, 1.0f, 1e-6f);

    target->SetHoverAble(true);
    m_unit->OnDrop(50, 60, target);
    // Once the target can be hovered, the unit goes to it instead: x is 200, the middle of the
    // bounds 190 to 210, and the drop point is not used.
    EXPECT_EQ(m_unit->GetPosition().x, 200.0f);
}

// The unit's record after the object's part.
std::vector<uint8_t> Save(CKXBaseUnit& unit)
{
    Ostrel::CMemoryFile file;
    // True opens the archive for writing and false, in Load, for reading. Serialize serves both
    // ways, so the order of the fields is the same by construction.
    Ostrel::CArchive archive(file, true);
    unit.Serialize(archive);
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

void Load(CKXBaseUnit& unit, const std::vector<uint8_t>& bytes)
{
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    unit.Serialize(archive);
}

int FindInt(const std::vector<uint8_t>& bytes, int32_t value)
{
    // The search goes byte by byte because a value need not be aligned in a record, and it returns
    // the first match. Adding 4 to the offset, rather than taking 4 from the size, keeps the
    // unsigned arithmetic from wrapping on very short input.
    for (size_t offset = 0; offset + 4 <= bytes.size(); ++offset) {
        if (std::memcmp(bytes.data() + offset, &value, 4) == 0) {
            return static_cast<int>(offset);
        }
    }
    return -1;
}

TEST_F(BaseUnitTest, TheRecordKeepsPositionSpeedAndFacingAndAWaitingUnitComesBackIdle)
{
    m_unit->PlaceAt({120.0f, 80.0f});
    m_unit->SetHeading(1.0f, true);
    m_unit->Draw();
    m_unit->SetActivity(4);
    m_unit->GetSpeedModifiers() = {{1.5f, 2.0f}, {0.5f, 1.0f}};
    m_unit->SetCommand(new KXPatterns::WaitingPtr(3, 300.0f));
    const std::vector<uint8_t> first = Save(*m_unit);

    const int record = FindInt(first, CKXBaseUnit::kChunkId);
    ASSERT_GT(record, 0);
    // Behind the 12-byte chunk header come four 4-byte values and one more, so the modifiers' own
    // chunk starts 32 bytes in.
    const int modifiers = record + 12 + 4 * 4 + 4;
    int32_t header[4] = {};
    std::memcpy(header, first.data() + modifiers, sizeof(header));
    EXPECT_EQ(header[0], CKXBaseUnit::kSpeedModifierChunkId);
    // The chunk's length covers the 4-byte count and two modifiers of two floats each: 4 + 16 =
    // 20.
    EXPECT_EQ(header[2], 4 + 2 * 8);
    EXPECT_EQ(header[3], 2);

    const Ostrel::ref_ptr<CKXBaseUnit> copy(new CKXBaseUnit());
    copy->Init(nullptr, nullptr, 0);
    // The list must have its size before loading, since a load fills the entries that exist and
    // does not add more.
    copy->GetSpeedModifiers().resize(2);
    Load(*copy, first);
    EXPECT_EQ(copy->GetId(), 5001);
    EXPECT_EQ(copy->GetPosition().x, 120.0f);
    EXPECT_EQ(copy->GetActivity(), 4);
    EXPECT_EQ(copy->GetSpeedModifiers()[1].factor, 0.5f);
    // The facing is kept as a direction vector, whose x is the sine of the heading.
    EXPECT_FLOAT_EQ(copy->GetVehicle()->heading.x, std::sin(1.0f));
    EXPECT_TRUE(copy->IsIdle());

    // The copy is idle while the first unit was waiting, so the round trip is compared from here:
    // a record loaded and saved again must give the same bytes.
    const std::vector<uint8_t> second = Save(*copy);
    const Ostrel::ref_ptr<CKXBaseUnit> again(new CKXBaseUnit());
    again->Init(nullptr, nullptr, 0);
    again->GetSpeedModifiers().resize(2);
    Load(*again, second);
    EXPECT_EQ(Save(*again), second);
    copy->Shutdown();
    again->Shutdown();
}

TEST_F(BaseUnitTest, DamagedRecordsThrowAndExtraModifiersAreSkipped)
{
    m_unit->GetSpeedModifiers() = {{1.5f, 2.0f}, {0.5f, 1.0f}, {2.0f, 3.0f}};
    const std::vector<uint8_t> bytes = Save(*m_unit);
    const int record = FindInt(bytes, CKXBaseUnit::kChunkId);
    // The modifiers' chunk starts at 32 bytes and has a 12-byte header of its own, so the count
    // lies 44 bytes into the unit's record.
    const int count = record + 12 + 4 * 4 + 4 + 12;

    const Ostrel::ref_ptr<CKXBaseUnit> copy(new CKXBaseUnit());
    copy->Init(nullptr, nullptr, 0);
    Load(*copy, bytes);
    // A new unit has one modifier. It takes the first of the three stored and skips the other two
    // without losing its place in the record.
    ASSERT_EQ(copy->GetSpeedModifiers().size(), 1u);
    EXPECT_EQ(copy->GetSpeedModifiers()[0].factor, 1.5f);

    std::vector<uint8_t> wrongId = bytes;
    const int32_t other = 51901;
    std::memcpy(wrongId.data() + record, &other, 4);
    EXPECT_EQ(OstrelTest::Thrown([&] { Load(*copy, wrongId); }), "Serialize Error!");
    // Two negative counts, and 4 for a chunk that holds three modifiers. Such a count must end in
    // an exception before it is used to read or skip entries.
    for (const int32_t stored : {-1, INT32_MIN, 4}) {
        std::vector<uint8_t> badCount = bytes;
        std::memcpy(badCount.data() + count, &stored, 4);
        EXPECT_NE(OstrelTest::Thrown([&] { Load(*copy, badCount); }), "(none)") << stored;
    }
    // The same copy takes every damaged record, so a failed load must also leave it fit for
    // another load and for the final shutdown.
    for (size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(OstrelTest::Thrown([&] { Load(*copy, cut); }), "(none)") << length;
    }
    copy->Shutdown();
}

TEST_F(BaseUnitTest, TheClassIsCreatedByNameAndTheVillagerIsABaseUnit)
{
    // Creation by name looks the class up among the registered types, so they have to be
    // registered first.
    WorldTest::RegisterWorldTypes();
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = CreateObjectByClassName("KXObjects::CKXBaseUnit");
    EXPECT_NE(dynamic_cast<CKXBaseUnit*>(object.get()), nullptr);
    const Ostrel::ref_ptr<CKXUnit> villager(new CKXUnit(&m_level));
    EXPECT_TRUE(villager->IsIdle());
}

TEST(UnitRandomGeneratorTest, ASeedRepeatsTheDraws)
{
    Ostrel::CRandomGenerator& generator = GetUnitRandomGenerator();
    // Units draw from a generator of their own, so seeding it here does not disturb the engine's
    // shared sequence.
    EXPECT_NE(&generator, &Ostrel::GetRandomGenerator());
    generator.Seed(42);
    const uint32_t first = generator.Next();
    generator.Seed(42);
    EXPECT_EQ(generator.Next(), first);
}

} // namespace
