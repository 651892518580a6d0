// The objects that serve villagers without being buildings: the bench, the first-aid station and
// the illness timer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/foundation/Random.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/LeisurePatterns.h"
#include "game/world/buildings/KXAmbulance.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/buildings/KXIllness.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/LinearVehicle.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/buildings/BuildingsFixture.h"

namespace {

using BuildingsTest::PlaceObject;
using KXObjects::CKXAmbulance;
using KXObjects::CKXBench;
using KXObjects::CKXIllness;
using KXObjects::IGameObject;
using Ostrel::ref_ptr;

// Heading pi: facing down the map, towards the player.
bool FacesTheView(const KXObjects::CKXBaseUnit& unit)
{
    // Compares the heading as a direction vector, (0, 1) with y growing downwards. The tolerance
    // is needed because the sine of a float pi is not exactly 0.
    return unit.GetVehicle() != nullptr && std::abs(unit.GetVehicle()->heading.x) < 1.0e-5f &&
           std::abs(unit.GetVehicle()->heading.y - 1.0f) < 1.0e-5f;
}

// A villager that notes the telegrams it hears.
class CListeningUnit : public CKXUnit {
public:
    // Hands the level on to the unit's base, so a listening unit can stand in wherever the tests
    // need a villager.
    explicit CListeningUnit(CKXLevel* level) : CKXUnit(level) {}
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        // Noted before the base handles the telegram, so the id is kept whatever the base does
        // with it or returns.
        heard.push_back(telegram->GetId());
        return CKXUnit::HandleTelegram(telegram);
    }
    // Telegram ids in the order they were heard, repeats included, so a test can compare the whole
    // list and catch an extra telegram as well as a missing one.
    std::vector<int32_t> heard;
};

// Fixture for the bench, station and illness tests. It builds layout groups and villagers in the
// base fixture's level, and offers helpers that split a saved record into the part of the base
// class and the object's own chunk.
class ServiceObjectsTest : public BuildingsTest::CBuildingsTest {
protected:
    // Makes a villager with its own id, counted up from 5101, and adds it to the level. The
    // fixture keeps a second reference, so the unit lives until TearDown even if the test drops
    // its own.
    ref_ptr<CListeningUnit> Villager(float age = 30.0f)
    {
        const ref_ptr<CListeningUnit> unit(new CListeningUnit(&level));
        unit->Init(&level, nullptr, m_nextId++);
        unit->SetAge(age);
        level.AddObject(ref_ptr<IGameObject>(unit.get()));
        m_units.emplace_back(unit.get());
        return unit;
    }
    void TearDown() override
    {
        // The units were built with a pointer to the level, so they are shut down and released
        // before the base fixture tears down.
        for (const ref_ptr<IGameObject>& unit : m_units) {
            unit->Shutdown();
        }
        m_units.clear();
        BuildingsTest::CBuildingsTest::TearDown();
    }
    // A bench layout object: a view at (100, 50) of 40 x 20.
    ref_ptr<CKXBench> Bench(int32_t id)
    {
        // The rectangle reads left, top, right, bottom. The bench's location is the bottom centre:
        // (100 + 140) / 2 = 120 across and 70 down, which is where a sitter is put when it gets
        // up.
        PlaceObject* group = Group("BENCH", {100, 50, 140, 70});
        SubGroup(group, "VIEW_1", {100, 50, 140, 70});
        return Make(new CKXBench, group, id);
    }
    // A station of 200 x 100 at (0, 0) resting its patient at (50, 80) and glinting at (100, 10).
    ref_ptr<CKXAmbulance> Station(int32_t id = AMBULANCE)
    {
        PlaceObject* group = Group("AMBULANCE", {0, 0, 200, 100});
        SubGroup(group, "VIEW_1", {0, 0, 200, 100});
        // Control points are fractions of the object's rectangle: 0.25 of 200 is 50 and 0.8 of 100
        // is 80.
        AddPoint(group, "unit_rest_pos", 0.25f, 0.8f);
        AddPoint(group, "glint_pos", 0.5f, 0.1f);
        const ref_ptr<CKXAmbulance> station = Make(new CKXAmbulance, group, id);
        // A new station is hidden, so the helper has to show it itself.
        station->SetVisible(true);
        return station;
    }
    void AddPoint(PlaceObject* object, const char* name, float x, float y)
    {
        PlaceSDK::CCustomPropertyValue value;
        // The name goes into the document's definitions and the value only points at that
        // definition. Start looks the rest point up by this name and fails if it is not found.
        value.definition = layout.File().GetDocument().GetDefinitions().Add(name, PlaceSDK::PropertyControlPoint, 0);
        value.controlPointX = x;
        value.controlPointY = y;
        object->GetObject()->GetPropertyValues().Add(value);
    }
    void Price(int32_t item, int32_t price)
    {
        auto record = std::make_unique<CShopBaseItem>();
        record->price = price;
        // Unlimited and enabled, so that the price and the level's money are what the test cases
        // vary.
        record->unlimited = true;
        record->enabled = true;
        level.GetShop()->SetItem(item, std::move(record));
    }
    static void Telegram(IGameObject& receiver, IGameObject* sender, int32_t id)
    {
        // Hands the telegram straight to the receiver, which has handled it when this returns.
        // Telegrams that an object sends by itself reach the villagers only once Deliver has run.
        const ref_ptr<KXObjects::CTelegram> telegram(new KXObjects::CTelegram(sender, &receiver, id, nullptr, 0.0f));
        receiver.HandleTelegram(telegram.get());
    }
    // The bytes of the object's record after the record of its base.
    static std::vector<uint8_t> OwnPart(IGameObject& object, size_t baseSize)
    {
        // Needs baseSize to be no larger than the saved record. The tests take it from BaseRecord
        // of the same object.
        const std::vector<uint8_t> bytes = Save(object);
        return {bytes.begin() + static_cast<long>(baseSize), bytes.end()};
    }
    // The record of the object's base alone.
    template <typename TBase, typename T>
    static std::vector<uint8_t> BaseRecord(T& object)
    {
        Ostrel::CMemoryFile file;
        {
            // The inner scope closes the archive before the buffer is read.
            Ostrel::CArchive archive(file, true);
            // The qualified call bypasses virtual dispatch. A plain Serialize would write the
            // derived class's chunk as well, and the size would no longer mark where that chunk
            // begins.
            object.TBase::Serialize(archive);
        }
        return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
    }
    static std::vector<uint8_t> Header(int32_t id, int32_t size)
    {
        std::vector<uint8_t> bytes;
        // A chunk header is three 32-bit words, 12 bytes in all: the id, a zero and the payload
        // size without the header.
        for (const int32_t value : {id, 0, size}) {
            for (int shift = 0; shift < 32; shift += 8) {
                // Lowest byte first, so a size of 9 becomes 9, 0, 0, 0. The cast to unsigned keeps
                // the shift well defined for a negative id.
                bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
            }
        }
        return bytes;
    }

    // Keeps the villagers alive past the end of the test body, so that TearDown can still shut
    // them down.
    std::vector<ref_ptr<IGameObject>> m_units;
    int32_t m_nextId = 5101;
};

// --- Bench -----------------------------------------------------------------------------------------

TEST_F(ServiceObjectsTest, ANewBenchIsHiddenHoverableAndFreeAndStandsAtItsBottomCentre)
{
    const ref_ptr<CKXBench> bench(new CKXBench);
    EXPECT_FALSE(bench->IsVisible());
    EXPECT_TRUE(bench->IsHoverAble());
    EXPECT_EQ(bench->GetSeatedUnit(), nullptr);
    EXPECT_EQ(bench->GetReservedBy(), nullptr);
    EXPECT_EQ(bench->GetSeatedTime(), 0.0f);
    EXPECT_EQ(bench->GetSeatOffset(), (Ostrel::Geometry::CVector2{0.0f, 0.0f}));
    bench->SetBounds({10, 20, 15, 40});
    // The centre of 10 and 15 is 12.5 and is cut to 12; y is the bottom edge, 40.
    EXPECT_EQ(bench->GetLocation(), (Ostrel::Geometry::CPoint{12, 40}));
    bench->SetBounds({-15, 0, -10, 7});
    // The half is dropped towards zero: -12.5 becomes -12. Rounding down, or adding half the width
    // to the left edge, would give -13.
    EXPECT_EQ(bench->GetLocation(), (Ostrel::Geometry::CPoint{-12, 7}));
    // The hover with the flag off answers at once.
    EXPECT_TRUE(bench->OnMouseOver(false));
}

// The bench holds one reservation with a countdown that Update runs down. Asking again as the
// holder succeeds but leaves the countdown alone, so a villager cannot keep the bench by asking
// repeatedly.
TEST_F(ServiceObjectsTest, AReservationHoldsTheBenchThirtySecondsAndIsNotRenewed)
{
    const ref_ptr<CKXBench> bench = Bench(BENCH_1);
    const ref_ptr<CListeningUnit> a = Villager();
    const ref_ptr<CListeningUnit> b = Villager();
    EXPECT_FALSE(bench->Reserve(nullptr));
    EXPECT_TRUE(bench->Reserve(a.get()));
    EXPECT_FLOAT_EQ(bench->GetReserveTime(), 30.0f);
    EXPECT_FALSE(bench->Reserve(b.get()));
    bench->Update(20.0f, 0.0f);
    EXPECT_TRUE(bench->Reserve(a.get()));
    // 30 less the 20 seconds passed. A renewed reservation would be back at 30.
    EXPECT_FLOAT_EQ(bench->GetReserveTime(), 10.0f);
    bench->Update(10.0f, 0.0f);
    // At 0 the reservation still stands: it lapses below 0.
    EXPECT_FALSE(bench->Reserve(b.get()));
    bench->Update(0.1f, 0.0f);
    EXPECT_EQ(bench->GetReservedBy(), nullptr);
    EXPECT_TRUE(bench->Reserve(b.get()));
    EXPECT_EQ(bench->GetReservedBy(), b.get());

    // Seating drops the reservation; the sitter alone may reserve then.
    EXPECT_TRUE(bench->SitDown(a.get()));
    // The bench was reserved by the other villager at this moment. SitDown does not look at the
    // reservation; it seats the caller and clears it.
    EXPECT_EQ(bench->GetSeatedUnit(), a.get());
    EXPECT_EQ(bench->GetReservedBy(), nullptr);
    EXPECT_TRUE(bench->Reserve(a.get()));
    EXPECT_FALSE(bench->Reserve(b.get()));
    // Another sitter stands the first up.
    EXPECT_TRUE(bench->SitDown(b.get()));
    // Here too the first villager held both the seat and a reservation, and neither stopped the
    // second from sitting down.
    EXPECT_EQ(bench->GetSeatedUnit(), b.get());
    EXPECT_EQ(a->GetActivity(), EUnitActivity::STAND);
}

// UseByUnit returns true even when it gives no bench pattern, for a foreign id or a taken bench.
// The return value therefore tells only that the caller was a villager, and the test has to look
// at the pattern.
TEST_F(ServiceObjectsTest, AVillagerGetsTheBenchPatternOfItsIdWhileNobodyElseSits)
{
    // The ids 138 to 140 name the three benches' sit patterns, which carry the sit id 112.
    const struct {
        // The house id is the counter-example: a bench object under an id that is not a bench's
        // hands out no sit pattern.
        int32_t id;
        bool given;
    } cases[] = {{BENCH_1, true}, {BENCH_2, true}, {BENCH_3, true}, {HOUSE_1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const ref_ptr<CKXBench> bench = Bench(c.id);
        const ref_ptr<CListeningUnit> first = Villager();
        const ref_ptr<CListeningUnit> second = Villager();
        EXPECT_TRUE(bench->UseByUnit(ref_ptr<IGameObject>(first.get()), 0, 0));
        const auto* sit = dynamic_cast<const KXPatterns::PtrBenchSit*>(first->GetRequestedPattern());
        // The pattern must also point at this very bench, since a villager walking to another
        // bench would otherwise pass.
        EXPECT_EQ(sit != nullptr && sit->GetBench() == bench.get(), c.given);
        EXPECT_EQ(PatternOf(*first), c.given ? EPatternID::PATTERN_BENCH : 0);
        // Seats the first villager directly, without running its pattern, so the bench is taken
        // when the second one asks.
        bench->SitDown(first.get());
        EXPECT_TRUE(bench->UseByUnit(ref_ptr<IGameObject>(second.get()), 0, 0));
        EXPECT_EQ(PatternOf(*second), 0);
        // Each round places a bench of its own, so the old one leaves the level first.
        level.RemoveObject(bench.get());
    }
    // Only villagers: a plain object is refused.
    const ref_ptr<CKXBench> bench = Bench(BENCH_2);
    EXPECT_FALSE(bench->UseByUnit(ref_ptr<IGameObject>(new KXObjects::CKXIllness), 0, 0));
    EXPECT_FALSE(bench->UseByUnit(nullptr, 0, 0));
}

// Runs the same sitting through each of its four endings. However it ends, the seat must be free
// and the villager visible, standing and back at the bench's location.
TEST_F(ServiceObjectsTest, TheSitterRestsOnTheSeatUntilItsPatternEndsItLeavesOrTwoMinutesPass)
{
    enum EEnd { TIME, PATTERN, REMOVED, SHUTDOWN };
    for (const EEnd end : {TIME, PATTERN, REMOVED, SHUTDOWN}) {
        SCOPED_TRACE(end);
        const ref_ptr<CKXBench> bench = Bench(BENCH_1);
        const ref_ptr<CListeningUnit> unit = Villager();
        // A plain pattern with the bench id is enough to keep the villager seated, because the
        // bench goes by the id of the pattern. The real sit pattern would bring its own behaviour
        // into the test.
        unit->SetCommand(new KXPatterns::CBasePattern(EPatternID::PATTERN_BENCH));
        // Hidden and turned away to begin with, so the later checks on visibility and heading pass
        // only if the bench's code has set them.
        unit->SetVisible(false);
        unit->SetHeading(0.0f, true);
        bench->SitDown(unit.get());
        // The sitter is placed on the seat by Update. This step also counts as the first second of
        // the sitting time.
        bench->Update(1.0f, 0.0f);
        // The seat is the view's top-left (the offset comes from the position layout at Start).
        EXPECT_EQ(unit->GetPosition(), (Ostrel::Geometry::CVector2{100.0f, 50.0f}));
        EXPECT_EQ(unit->GetActivity(), EUnitActivity::REST);
        EXPECT_TRUE(FacesTheView(*unit));
        switch (end) {
        case TIME:
            // 1 + 119 makes exactly 120 seconds, and the villager still sits. The limit has to be
            // passed, which the next half second does.
            bench->Update(119.0f, 0.0f);
            EXPECT_EQ(bench->GetSeatedUnit(), unit.get());
            bench->Update(0.5f, 0.0f);
            break;
        case PATTERN:
            // Another pattern id tells the bench that the sitter has moved on. It notices this at
            // its next Update, not when the command changes.
            unit->SetCommand(new KXPatterns::CBasePattern(EPatternID::PATTERN_MEDICAL_HEALING));
            bench->Update(0.1f, 0.0f);
            break;
        case REMOVED:
            // A villager about to be removed has to be let go, or the bench would hold on to a
            // unit that is leaving the level.
            unit->SetPendingRemoval(true);
            bench->Update(0.1f, 0.0f);
            break;
        case SHUTDOWN:
            // Shutdown frees the sitter by itself, with no Update after it.
            bench->Shutdown();
            break;
        }
        EXPECT_EQ(bench->GetSeatedUnit(), nullptr);
        EXPECT_TRUE(unit->IsVisible());
        EXPECT_EQ(unit->GetActivity(), EUnitActivity::STAND);
        // Without a walk grid the bench's location is where it stands.
        EXPECT_EQ(unit->GetPosition(), (Ostrel::Geometry::CVector2{120.0f, 70.0f}));
        unit->SetCommand(nullptr);
        level.RemoveObject(bench.get());
    }
}

// The bench's own chunk is one flag byte, followed by a reference to the sitter when the flag is
// set. A free bench thus takes 12 + 1 bytes after the base record.
TEST_F(ServiceObjectsTest, TheBenchRecordKeepsItsSitterAndRejectsDamage)
{
    const ref_ptr<CKXBench> bench = Bench(BENCH_1);
    const size_t base = BaseRecord<KXObjects::CGamePlaceObject>(*bench).size();
    std::vector<uint8_t> free = Header(CKXBench::kSaveChunkId, 1);
    free.push_back(0);
    EXPECT_EQ(OwnPart(*bench, base), free);

    const ref_ptr<CListeningUnit> unit = Villager();
    bench->SitDown(unit.get());
    const std::vector<uint8_t> occupied = Save(*bench);
    EXPECT_GT(occupied.size(), base + free.size());
    // Loaded into a second bench, so the sitter can only come from the record.
    const ref_ptr<CKXBench> read = Bench(BENCH_2);
    EXPECT_EQ(Load(*read, occupied), "(none)");
    EXPECT_EQ(read->GetSeatedUnit(), unit.get());
    EXPECT_EQ(read->GetSeatedTime(), 0.0f);

    // A saved reference to something that is no unit reads as a free bench.
    std::vector<uint8_t> wrongKind = BaseRecord<KXObjects::CGamePlaceObject>(*bench);
    {
        Ostrel::CMemoryFile file;
        Ostrel::CArchive archive(file, true);
        // This chunk is written by hand, because a bench cannot be made to save a sitter that is
        // not a unit. The flag says occupied, and the reference names another bench.
        archive.BeginChunk(Ostrel::CFileChunk(CKXBench::kSaveChunkId, 0));
        bool flag = true;
        archive.Write(&flag, 1);
        level.SerializeObjectPtr(archive, ref_ptr<IGameObject>(read.get()));
        archive.EndChunk();
        // Copied only after EndChunk, when the chunk is complete.
        wrongKind.insert(wrongKind.end(), file.GetBuffer(), file.GetBuffer() + file.GetSize());
    }
    EXPECT_EQ(Load(*read, wrongKind), "(none)");
    // This bench still had the villager from the load before, so the null also shows that loading
    // replaces the sitter instead of leaving the old one.
    EXPECT_EQ(read->GetSeatedUnit(), nullptr);

    std::vector<uint8_t> wrongId = Save(*bench);
    // The chunk starts at offset base with the lowest byte of its id, so the flip changes the id
    // and leaves the base record and the size as they were.
    wrongId[base] ^= 0x01;
    EXPECT_EQ(Load(*read, wrongId), "");
    std::vector<uint8_t> longer = BaseRecord<KXObjects::CGamePlaceObject>(*bench);
    const std::vector<uint8_t> extra = [&] {
        // The header announces two bytes and two follow, but a free bench reads only its flag. The
        // byte left over is what the chunk check reports.
        std::vector<uint8_t> bytes = Header(CKXBench::kSaveChunkId, 2);
        bytes.push_back(0);
        bytes.push_back(0);
        return bytes;
    }();
    longer.insert(longer.end(), extra.begin(), extra.end());
    EXPECT_EQ(Load(*read, longer), "FileChunk::Check : ERROR");
    // Cuts the record at each length from no chunk at all up to one byte short. The base record
    // stays whole, so the failures come from the bench's own part.
    for (size_t cut = base; cut < occupied.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_NE(Load(*read, std::vector<uint8_t>(occupied.begin(), occupied.begin() + static_cast<long>(cut))), "(none)");
    }
}

// --- First-aid station ----------------------------------------------------------------------------

TEST_F(ServiceObjectsTest, ANewStationIsHiddenAndIdleAndStartTakesTheRestPointAndItsSound)
{
    const ref_ptr<CKXAmbulance> fresh(new CKXAmbulance);
    EXPECT_FALSE(fresh->IsVisible());
    EXPECT_TRUE(fresh->IsHoverAble());
    EXPECT_EQ(fresh->GetPatient(), nullptr);
    EXPECT_EQ(fresh->GetStartHealth(), 0.0f);
    EXPECT_EQ(fresh->GetTreatTime(), 0.0f);
    EXPECT_EQ(fresh->GetEffectHandle(), 0);
    EXPECT_TRUE(fresh->GetMoneyShow().GetItems().empty());

    const ref_ptr<CKXAmbulance> station = Station();
    EXPECT_EQ(station->GetRestPos(), (Ostrel::Geometry::CVector2{50.0f, 80.0f}));
    // The price signs are anchored at the patient's rest point, so both come from the same layout
    // property.
    EXPECT_EQ(station->GetMoneyShow().GetAnchorX(), 50);
    EXPECT_EQ(station->GetMoneyShow().GetAnchorY(), 80);
    ASSERT_NE(station->GetObjectSound(), nullptr);
    EXPECT_TRUE(station->GetObjectSound()->IsEnabled());

    // A layout object without the rest point fails Start.
    const ref_ptr<CKXAmbulance> bare(new CKXAmbulance);
    // Set up by hand and not with Make, so that Init is already done and the error can only come
    // from Start.
    bare->Init(&level, Group("BARE"), 0);
    EXPECT_EQ(OstrelTest::Thrown([&] { bare->Start(); }), "Can't find property 'unit_rest_pos'");
}

// Admission depends on whether the station is busy, on the shown health with a different limit for
// the sick and the healthy, and on the money. UseByUnit returns true in each case, so the outcome
// is read from the pattern, the event flag, the money and the signs.
TEST_F(ServiceObjectsTest, TheStationAdmitsByHealthAndSicknessAndChargesForTheTreatment)
{
    const struct {
        // The fields from busy to money set a case up; those from admitted to signs are what must
        // follow. A sick villager is admitted at 0.79 and refused at 0.97, a healthy one is
        // admitted at 0.9 and refused at 0.95.
        bool busy;
        bool sick;
        float health;
        int32_t price;
        int32_t money;
        bool admitted;
        bool eventSet;
        int32_t moneyAfter;
        size_t signs;
    } cases[] = {
        {true, true, 0.5f, 10, 100, false, false, 100, 0},
        {false, true, 0.79f, 10, 100, true, true, 90, 1},
        {false, true, 0.97f, 10, 100, false, false, 100, 0},
        {false, false, 0.9f, 10, 100, true, true, 90, 1},
        {false, false, 0.95f, 10, 100, false, false, 100, 0},
        // Short of money: the event is raised all the same.
        {false, true, 0.5f, 10, 5, false, true, 5, 0},
        // Free medicine shows no sign.
        {false, true, 0.5f, 0, 100, true, true, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.busy << " " << c.sick << " " << c.health << " " << c.price);
        const ref_ptr<CKXAmbulance> station = Station();
        // The level is shared by the cases, so a flag raised by an earlier one has to be cleared.
        level.SetEventFlag(ELevelEvent::ON_SICK_UNIT_DROP_AMBULANCE, 0);
        Price(EShopItems::SHOP_MEDICAL, c.price);
        level.SetMoney(c.money);
        if (c.busy) {
            // Occupies the station directly. This way round nothing is charged, so the money still
            // stands at 100 afterwards.
            station->BeginTreatment(Villager());
        }
        const ref_ptr<CListeningUnit> unit = Villager();
        unit->SetSick(c.sick);
        unit->SetShownNeed(EUnitNeed::HEALTH, c.health);
        EXPECT_TRUE(station->UseByUnit(ref_ptr<IGameObject>(unit.get()), 0, 0));
        // The say pattern of a refusal counts as 0 here, which is why the next check asks
        // separately for a requested pattern.
        EXPECT_EQ(PatternOf(*unit), c.admitted ? EPatternID::PATTERN_MEDICAL_HEALING : 0);
        // Refusals are said: the villager gets the say pattern.
        EXPECT_NE(unit->GetRequestedPattern(), nullptr);
        EXPECT_EQ(level.GetEventFlag(ELevelEvent::ON_SICK_UNIT_DROP_AMBULANCE) != 0, c.eventSet);
        EXPECT_EQ(level.GetMoney(), c.moneyAfter);
        // Stops the test on a mismatch, because the next check reads the first element.
        ASSERT_EQ(station->GetMoneyShow().GetItems().size(), c.signs);
        if (c.signs != 0) {
            // The sign shows the change as a negative amount: 90 - 100 = -10.
            EXPECT_EQ(station->GetMoneyShow().GetItems()[0].value, c.moneyAfter - c.money);
        }
        // Lets the patient of the busy case go before its station leaves the level.
        station->EndTreatment();
        level.RemoveObject(station.get());
    }
}

// With a healing time of 10 seconds, the sickness ends at 9, health is full shortly after, and the
// patient is discharged at 10. The telegrams decide who may start and end a treatment: the sender
// of HEAL_TAKE becomes the patient, and HEAL_STEP counts only from the current patient.
TEST_F(ServiceObjectsTest, ATreatmentOfTenSecondsHealsTheSickAndDischargesThemAtTheEnd)
{
    CDef::Get(KXDef::MEDICAL_POMOST_HEALING_TIME).floatValue = 10.0f;
    const ref_ptr<CKXAmbulance> station = Station();
    const ref_ptr<CListeningUnit> patient = Villager();
    const ref_ptr<CListeningUnit> other = Villager();
    patient->SetSick(true);
    patient->SetNeed(EUnitNeed::HEALTH, 0.45f);
    patient->SetShownNeed(EUnitNeed::HEALTH, 0.45f);
    // Start has already switched the sound on, so it is turned off here to show that the treatment
    // switches it on again.
    station->GetObjectSound()->SetEnabled(false);
    patient->SetHeading(0.0f, true);

    Telegram(*station, patient.get(), KXObjects::ETelegramID::HEAL_TAKE);
    ASSERT_EQ(station->GetPatient(), patient.get());
    EXPECT_FLOAT_EQ(station->GetStartHealth(), 0.45f);
    // A patient cannot be hovered while it is treated; the discharge gives that back.
    EXPECT_FALSE(patient->IsHoverAble());
    EXPECT_TRUE(station->GetObjectSound()->IsEnabled());
    // Another villager's pattern that stops does not end this treatment.
    Telegram(*station, other.get(), KXObjects::ETelegramID::HEAL_STEP);
    EXPECT_EQ(station->GetPatient(), patient.get());

    float fullAt = -1.0f;
    float curedAt = -1.0f;
    float elapsed = 0.0f;
    // The bound of 20 seconds ends the loop if the patient is never discharged.
    while (station->GetPatient() != nullptr && elapsed < 20.0f) {
        station->Update(0.01f, 0.0f);
        elapsed += 0.01f;
        // The update that discharges the patient also stands it up, so the resting state is
        // checked only while it is still there.
        if (station->GetPatient() != nullptr) {
            EXPECT_EQ(patient->GetPosition(), (Ostrel::Geometry::CVector2{50.0f, 80.0f}));
            EXPECT_EQ(patient->GetActivity(), EUnitActivity::DOCTOR_REST);
            EXPECT_TRUE(FacesTheView(*patient));
        }
        // Notes the first moment only; the negative start value means not reached yet.
        if (fullAt < 0.0f && patient->GetNeed(EUnitNeed::HEALTH) >= 1.0f) {
            fullAt = elapsed;
        }
        if (curedAt < 0.0f && !patient->IsSick()) {
            curedAt = elapsed;
        }
    }
    // Health rises 1.1 times as fast as the treatment runs, so it is full at 10 / 1.1, about 9.09
    // seconds. The tolerance is two steps of 0.01.
    EXPECT_NEAR(fullAt, 10.0f / 1.1f, 0.02f);
    EXPECT_NEAR(curedAt, 9.0f, 0.02f);
    EXPECT_NEAR(elapsed, 10.0f, 0.02f);
    EXPECT_EQ(patient->GetActivity(), EUnitActivity::STAND);
    EXPECT_TRUE(patient->IsHoverAble());
    EXPECT_TRUE(patient->IsVisible());
    EXPECT_FALSE(station->GetObjectSound()->IsEnabled());
    // The discharge tells the patient by telegram, which arrives only with this call. The list
    // must hold just that one, since the earlier telegrams went to the station.
    Deliver();
    EXPECT_EQ(patient->heard, std::vector<int32_t>{KXObjects::ETelegramID::HEAL_STEP});

    // The patient's own stop ends a treatment early; a new arrival ends the current one.
    Telegram(*station, patient.get(), KXObjects::ETelegramID::HEAL_TAKE);
    // The second arrival takes the place at once; the station never holds two patients.
    Telegram(*station, other.get(), KXObjects::ETelegramID::HEAL_TAKE);
    EXPECT_EQ(station->GetPatient(), other.get());
    Telegram(*station, other.get(), KXObjects::ETelegramID::HEAL_STEP);
    EXPECT_EQ(station->GetPatient(), nullptr);

    // Without a healing time the patient is cured at once.
    CDef::Get(KXDef::MEDICAL_POMOST_HEALING_TIME).floatValue = 0.0f;
    patient->SetSick(true);
    patient->SetNeed(EUnitNeed::HEALTH, 0.3f);
    station->BeginTreatment(patient);
    // One short step is enough: health goes from 0.3 to exactly 1, the sickness ends and the
    // station is free again.
    station->Update(0.1f, 0.0f);
    EXPECT_EQ(station->GetPatient(), nullptr);
    EXPECT_FALSE(patient->IsSick());
    EXPECT_EQ(patient->GetNeed(EUnitNeed::HEALTH), 1.0f);
    EXPECT_TRUE(std::isfinite(patient->GetNeed(EUnitNeed::HEALTH)));
}

// The station's chunk always has nine bytes of payload when idle, all zero: no patient, start
// health 0 and time 0. While treating it also carries the patient, and a load continues the
// treatment from the saved time.
TEST_F(ServiceObjectsTest, TheStationRecordKeepsThePatientAndTheTimeAndRejectsDamage)
{
    const ref_ptr<CKXAmbulance> station = Station();
    const size_t base = BaseRecord<KXObjects::CGamePlaceObject>(*station).size();
    std::vector<uint8_t> idle = Header(CKXAmbulance::kSaveChunkId, 9);
    idle.resize(idle.size() + 9, 0);
    EXPECT_EQ(OwnPart(*station, base), idle);

    CDef::Get(KXDef::MEDICAL_POMOST_HEALING_TIME).floatValue = 10.0f;
    const ref_ptr<CListeningUnit> patient = Villager();
    patient->SetShownNeed(EUnitNeed::HEALTH, 0.5f);
    station->BeginTreatment(patient);
    // Three of the ten seconds, so the patient is still there when the record is saved.
    station->Update(3.0f, 0.0f);
    const std::vector<uint8_t> treating = Save(*station);
    // Takes id 0, as the first station is still in the level under the usual one.
    const ref_ptr<CKXAmbulance> read = Station(0);
    EXPECT_EQ(Load(*read, treating), "(none)");
    EXPECT_EQ(read->GetPatient(), patient.get());
    EXPECT_FLOAT_EQ(read->GetStartHealth(), 0.5f);
    EXPECT_FLOAT_EQ(read->GetTreatTime(), 3.0f);
    EXPECT_EQ(read->GetEffectHandle(), 0);

    // Shutting down lets the patient go where it lies, untold.
    read->Shutdown();
    EXPECT_EQ(read->GetPatient(), nullptr);
    // Delivered first, so that a telegram still waiting would show up in the list. A treatment
    // that runs its full time does send one.
    Deliver();
    EXPECT_TRUE(patient->heard.empty());

    const ref_ptr<CKXAmbulance> again = Station(0);
    std::vector<uint8_t> wrongId = treating;
    // The second byte of the chunk id, again with the rest of the record unchanged.
    wrongId[base + 1] ^= 0x10;
    EXPECT_EQ(Load(*again, wrongId), "");
    std::vector<uint8_t> shorter = BaseRecord<KXObjects::CGamePlaceObject>(*station);
    // Ten bytes are announced and ten follow, one more than an idle station reads, so the chunk
    // check finds one left over.
    const std::vector<uint8_t> eight = Header(CKXAmbulance::kSaveChunkId, 10);
    shorter.insert(shorter.end(), eight.begin(), eight.end());
    shorter.resize(shorter.size() + 10, 0);
    EXPECT_EQ(Load(*again, shorter), "FileChunk::Check : ERROR");
    for (size_t cut = base; cut < treating.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_NE(Load(*again, std::vector<uint8_t>(treating.begin(), treating.begin() + static_cast<long>(cut))), "(none)");
    }
}

// --- Illness timer ----------------------------------------------------------------------------------

class IllnessTest : public ServiceObjectsTest {
protected:
    // Sets the definitions that the timer works with: adults from 16, a period of 240 to 600
    // seconds, and 5 % more speed for each piece of trash. The timer has no layout object, hence
    // the null group.
    void SetUp() override
    {
        ServiceObjectsTest::SetUp();
        CDef::Get(KXDef::CHILD_CAN_WORK).floatValue = 16.0f;
        CDef::Get(KXDef::ILLNESS_PERIOD_MIN).time = 240.0f;
        CDef::Get(KXDef::ILLNESS_PERIOD_MAX).time = 600.0f;
        CDef::Get(KXDef::ILLNESS_ONE_TRASH_INC_PRC).floatValue = 0.05f;
        m_timer = Make(new CKXIllness, nullptr, ILLNESS_MANAGER);
    }
    ref_ptr<CKXIllness> m_timer;
};

// The countdown stands still until the level allows illness. It then runs faster with trash, and
// when it falls below 0 a villager becomes ill and a new period is drawn.
TEST_F(IllnessTest, TheTimerWaitsForIllnessToBeAllowedAndThenMakesAnAdultIll)
{
    EXPECT_FALSE(CKXIllness().IsVisible());
    EXPECT_EQ(CKXIllness().GetCountdown(), 0.0f);
    const ref_ptr<CListeningUnit> adult = Villager(30.0f);
    m_timer->SetCountdown(37.5f);
    m_timer->Update(10.0f, 0.0f);
    EXPECT_EQ(m_timer->GetCountdown(), 37.5f);

    level.SetEventFlag(ELevelEvent::ALLOW_ILLNESS, 1);
    m_timer->Update(10.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_timer->GetCountdown(), 27.5f);
    // Twenty pieces of trash at 5 % each double the speed.
    level.SetUserDataValue(CKXIllness::kTrashCountSlot, 20);
    m_timer->Update(10.0f, 0.0f);
    // 20 x 0.05 adds 1 to the speed, so 10 seconds take off 20: 27.5 - 20 = 7.5.
    EXPECT_FLOAT_EQ(m_timer->GetCountdown(), 7.5f);
    EXPECT_FALSE(adult->IsSick());
    // Takes the countdown to 7.5 - 20 = -12.5, below 0, so the illness strikes now.
    m_timer->Update(10.0f, 0.0f);
    EXPECT_TRUE(adult->IsSick());
    // The new period replaces the countdown. Were the 12.5 seconds of overshoot taken off it, it
    // could fall under the minimum.
    EXPECT_GE(m_timer->GetCountdown(), 240.0f);
    EXPECT_LT(m_timer->GetCountdown(), 600.0f);
}

TEST_F(IllnessTest, AChildIsSkippedAndTheNextUpdateTriesAgain)
{
    const ref_ptr<CListeningUnit> child = Villager(8.0f);
    level.SetEventFlag(ELevelEvent::ALLOW_ILLNESS, 1);
    for (int update = 0; update < 5; ++update) {
        m_timer->Update(0.1f, 0.0f);
    }
    EXPECT_FALSE(child->IsSick());
    // Starting from 0, five steps of 0.1 are still counted off. No new period is drawn while
    // nobody can fall ill, so the timer stays below 0 and tries again at each update.
    EXPECT_FLOAT_EQ(m_timer->GetCountdown(), -0.5f);
    // The age limit is inclusive: at exactly 16 the villager can fall ill.
    child->SetAge(16.0f);
    m_timer->Update(0.1f, 0.0f);
    EXPECT_TRUE(child->IsSick());

    // An empty or turned-round period gives its minimum.
    for (const float maximum : {240.0f, 100.0f}) {
        CDef::Get(KXDef::ILLNESS_PERIOD_MAX).time = maximum;
        // From 0 the next step goes below 0 and forces a new draw. The only villager is ill
        // already, and a new period starts all the same.
        m_timer->SetCountdown(0.0f);
        m_timer->Update(0.1f, 0.0f);
        EXPECT_EQ(m_timer->GetCountdown(), 240.0f) << maximum;
    }
}

// The timer's record builds on IGameObject alone, and its own chunk is the four bytes of the
// countdown. A value that is not a number or is negative still loads, but as 0.
TEST_F(IllnessTest, TheRecordIsTheCountdownAloneAndADamagedOneStartsOver)
{
    const size_t base = BaseRecord<IGameObject>(*m_timer).size();
    m_timer->SetCountdown(37.5f);
    std::vector<uint8_t> expected = Header(CKXIllness::kSaveChunkId, 4);
    const float value = 37.5f;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    expected.insert(expected.end(), bytes, bytes + 4);
    EXPECT_EQ(OwnPart(*m_timer, base), expected);
    const ref_ptr<CKXIllness> read = Make(new CKXIllness, nullptr, 0);
    EXPECT_EQ(Load(*read, Save(*m_timer)), "(none)");
    EXPECT_EQ(read->GetCountdown(), 37.5f);

    for (const float damaged : {std::numeric_limits<float>::quiet_NaN(), -3.0f}) {
        m_timer->SetCountdown(damaged);
        // A value other than 0, so that the 0 afterwards must come from the load.
        read->SetCountdown(5.0f);
        EXPECT_EQ(Load(*read, Save(*m_timer)), "(none)");
        EXPECT_EQ(read->GetCountdown(), 0.0f);
    }
    std::vector<uint8_t> wrongId = Save(*m_timer);
    wrongId[base] ^= 0x01;
    EXPECT_EQ(Load(*read, wrongId), "");
    const std::vector<uint8_t> whole = Save(*m_timer);
    // Covers a missing chunk, a broken header and a countdown that is cut short.
    for (size_t cut = base; cut < whole.size(); ++cut) {
        EXPECT_NE(Load(*read, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut))), "(none)") << cut;
    }
}

// Checks the bases as registered for reflection, which need not match the C++ inheritance: the
// station saves through CGamePlaceObject but registers only IGameObject.
TEST_F(ServiceObjectsTest, EachServiceObjectRegistersExactlyItsBases)
{
    using namespace Ostrel::Reflection;
    CTypeInfo* const object = TypeRecordOf<IGameObject>();
    CTypeInfo* const placed = TypeRecordOf<KXObjects::CGamePlaceObject>();
    const struct {
        const char* name;
        // The order counts, because the lists are compared element by element: the bench names the
        // placed object first.
        std::vector<CTypeInfo*> bases;
    } cases[] = {
        {"KXObjects::CKXBench", {placed, object}},
        {"KXObjects::CKXAmbulance", {object}},
        {"KXObjects::CKXIllness", {object}},
    };
    for (const auto& c : cases) {
        const CTypeInfo* type = CReflection::Instance()->FindType(c.name);
        ASSERT_NE(type, nullptr) << c.name;
        ProviderList parents;
        type->GetParentProviders(parents);
        std::vector<const CCustomAttributeProvider*> expected(c.bases.begin(), c.bases.end());
        EXPECT_EQ(parents, expected) << c.name;
        // Creation by class name must work for each of them, without a level or a layout object.
        EXPECT_NE(CreateObjectByClassName(c.name), nullptr) << c.name;
    }
    EXPECT_NE(dynamic_cast<CKXIllness*>(CreateObjectByClassName("KXObjects::CKXIllness").get()), nullptr);
}

} // namespace
