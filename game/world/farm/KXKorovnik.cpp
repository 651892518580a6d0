/*
 * Runs a cow house: the layout group's cow pictures and milking spots become places, and purchases
 * fill those places from the first onward. Each occupied place plays an idle animation and counts
 * down its own milk timer; when the timer falls below zero it calls back into the house, which
 * adds milk to the building's crop and caps it at the number of cows. The cow count and the
 * places' own flags describe the same state, so buying and loading set both. Start has to build
 * the places first, because both limit the count to the places that exist.
 */
#include "game/world/farm/KXKorovnik.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Random.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/farm/FarmBuildings.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;
using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;

// A saved place: number, cow byte, milk timer.
constexpr int64_t kPlaceRecordBytes = 12 + 4 + 1 + 4;

// Gives error messages something printable when the view has no object. The pointer is into the
// object's own name, so it must be used while that object still exists.
const char* NameOf(const PlaceObject& object)
{
    return object.GetObject() != nullptr ? object.GetObject()->m_name.c_str() : "";
}

// Searches the group's child list and throws when nothing fits, so callers use the result without
// a null test. The group itself must have an object, which BuildPlaces checks beforehand.
PlaceObject* RequireChild(const PlaceObject& group, const char* name)
{
    for (const PlaceSDK::CPlaceObject* member : group.GetObject()->GetChildren()) {
        if (Ostrel::Graphics::PlaceFile::PlaceNamesMatch(member->m_name, name)) {
            // A child with the right name but no view is passed over, and the search goes on.
            if (PlaceObject* view = PlaceObject::ViewOf(member)) {
                return view;
            }
        }
    }
    Ostrel::ThrowException("Can't find child object '%s' in Group '%s'", name, NameOf(group));
}

double UnitDraw()
{
    // The divisor is the largest 32-bit value, so a draw of 0 gives 0.0 and a draw of 4294967295
    // gives exactly 1.0: both ends are included.
    return static_cast<double>(Ostrel::GetRandomGenerator().Next()) / 4294967295.0;
}

// Keeps clicks from starting a moo over one still playing. Without a level or its data nothing
// counts as playing.
bool IsMooing(const CKXLevel* level)
{
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    return data != nullptr && data->IsSoundPlaying(KXData::COW_MOO);
}

} // namespace

// --- A cow place ---------------------------------------------------------------------------------

CKXKorovnik::CowPlace::CowPlace(CKXLevel* owningLevel, CKXKorovnik* owner, int32_t number, PlaceObject* cow,
                                PlaceObject* spot)
    : placeNumber(number), cowView(cow), milkingSpot(spot), level(owningLevel), house(owner)
{
    // The first interval is drawn here, but it does not run down while the place is empty, because
    // the house updates occupied places only.
    ResetMilkTimer();
}

void CKXKorovnik::CowPlace::ResetMilkTimer()
{
    const CDefValue& interval = CDef::Get(KXDef::COW_MILKED_TIME_INTERVAL);
    // Both bounds lose their fractions, so the timer starts at a whole number.
    const int32_t a = static_cast<int32_t>(interval.vectorX);
    const int32_t b = static_cast<int32_t>(interval.vectorY);
    // A range whose maximum lies below its minimum has no width to draw from: the minimum stands.
    if (b <= a) {
        milkTimer = static_cast<float>(a);
        return;
    }
    const uint32_t r = Ostrel::GetRandomGenerator().Next();
    // With bounds 20 and 30, r % 10 gives 0 to 9 and the timer 20 to 29; the upper bound itself is
    // not drawn. The early return above also keeps the divisor from being zero.
    milkTimer = static_cast<float>(a + static_cast<int32_t>(r % static_cast<uint32_t>(b - a)));
}

void CKXKorovnik::CowPlace::NewAnimation()
{
    const double u1 = UnitDraw();
    const double u2 = UnitDraw();
    // The first change comes after 5 to 10, and the middle frame then holds for 5 to 15. With both
    // draws at 0.5, t1 is 7.5 and t2 is 7.5 + 0.25 + 5 + 5 = 17.75, so the keys lie at 0, 7.5,
    // 7.75, 17.75 and 18 with frames 0, 1, 2, 1, 0.
    const double t1 = (u1 + 1.0) * 5.0;
    const double t2 = t1 + 0.25 + u2 * 10.0 + 5.0;
    const Ostrel::ref_ptr<CAnimation> curve(new CAnimation);
    curve->AddKey(0.0f, 0);
    curve->AddKey(static_cast<float>(t1), 1);
    curve->AddKey(static_cast<float>(t1 + 0.25), 2);
    curve->AddKey(static_cast<float>(t2), 1);
    curve->AddKey(static_cast<float>(t2 + 0.25), 0);
    animation = curve;
}

int32_t CKXKorovnik::CowPlace::GetFrame() const
{
    return animation != nullptr ? animation->Evaluate(animation->time) : 0;
}

void CKXKorovnik::CowPlace::Update(float dt)
{
    // A new curve is needed on the first update, after loading, and once the time has left the
    // span of the keys. The null test must stay first because the others read the curve, and
    // Advance below relies on there being one.
    if (animation == nullptr || animation->GetKeys().empty() || animation->time < animation->GetKeys().front().time ||
        animation->time > animation->GetKeys().front().time + animation->duration) {
        NewAnimation();
    }
    animation->Advance(dt);
    milkTimer -= dt;
    // One update gives at most one unit, however large dt is: a timer of 0.5 with dt 2 yields one
    // unit, and the overshoot of 1.5 is dropped when a full new interval is drawn.
    if (milkTimer < 0.0f) {
        house->AddMilk();
        if (level != nullptr) {
            // This moo is tied to the house, whereas a clicked cow moos from the centre of its own
            // picture.
            level->PlayLoopedSound(KXData::COW_MOO, CGameObjectTarget(house, 0, 0), 0, false);
        }
        ResetMilkTimer();
    }
}

// --- The cow house -------------------------------------------------------------------------------

CKXKorovnik::CKXKorovnik()
{
    SetHoverAble(true);
    InitCrops();
    SetBuildVolume(CDef::Get(KXDef::BUILD_KORVNIK_VOLUME).intValue);
}

CKXKorovnik::~CKXKorovnik() = default;

void CKXKorovnik::BuildPlaces()
{
    PlaceObject* group = GetPlaceObject();
    if (group == nullptr || group->GetObject() == nullptr || !group->GetObject()->IsGroup()) {
        Ostrel::ThrowException("Incompatible region type in '%s', GroupObject requested",
                               group != nullptr ? NameOf(*group) : "");
    }
    // A repeated call replaces the places instead of adding to them.
    m_places.clear();
    for (int32_t index = 0; index < kCowPlaces; ++index) {
        char cowName[32];
        char spotName[32];
        std::snprintf(cowName, sizeof(cowName), "COW_%i", index);
        std::snprintf(spotName, sizeof(spotName), "COW_LOC_%i", index);
        PlaceObject* cow = RequireChild(*group, cowName);
        PlaceObject* spot = RequireChild(*group, spotName);
        // Numbers run against the index: COW_0 gets 3, COW_1 gets 2 and COW_2 gets 1. The code
        // here finds places by index; the number is only stored and saved.
        m_places.push_back(std::make_unique<CowPlace>(GetLevel(), this, kCowPlaces - index, cow, spot));
    }
}

void CKXKorovnik::Start()
{
    CKXBuilding::Start();
    BuildPlaces();
    FarmBuildings::ShowFoodBalloon(*this, EFoodItem::FOOD_MILK);
}

void CKXKorovnik::OnBuy()
{
    CKXBuilding::OnBuy();
}

void CKXKorovnik::OnBuilt()
{
    BuyCow();
}

void CKXKorovnik::OnUpgradeBought(int32_t /*upgrade*/)
{
    // The upgrade's number plays no part: whichever is bought brings one cow.
    BuyCow();
}

void CKXKorovnik::BuyCow()
{
    // A full house ignores the purchase, and so does one whose places are not built yet, since the
    // limit is then 0.
    if (m_cowCount >= static_cast<int32_t>(m_places.size())) {
        return;
    }
    ++m_cowCount;
    // Rewriting every flag keeps the occupied places at the front: with two cows, indexes 0 and 1
    // are set and 2 is clear. Draw and GetMilkingPoint depend on this when they pick indexes below
    // the count.
    for (size_t index = 0; index < m_places.size(); ++index) {
        m_places[index]->hasCow = static_cast<int32_t>(index) < m_cowCount;
    }
}

void CKXKorovnik::AddMilk()
{
    CKXBaseCrop* crop = GetCrop();
    if (crop == nullptr) {
        return;
    }
    ++crop->current;
    // Without cows the crop keeps the maximum it had, and a negative one means no cap below. With
    // two cows and two units stored, a third is counted and then cut back to 2.
    if (m_cowCount > 0) {
        crop->maximum = m_cowCount;
    }
    if (crop->maximum >= 0 && crop->current > crop->maximum) {
        crop->current = crop->maximum;
    }
}

Ostrel::Geometry::CPoint CKXKorovnik::GetMilkingPoint() const
{
    // Zero or one cow needs no draw and gives index 0; the test below then turns the empty house
    // away, since 0 >= 0.
    const size_t index = m_cowCount < 2 ? 0 : Ostrel::GetRandomGenerator().Next() % static_cast<uint32_t>(m_cowCount);
    if (static_cast<int32_t>(index) >= m_cowCount || index >= m_places.size()) {
        return {0, 0};
    }
    Ostrel::Geometry::CPoint point{0, 0};
    if (!m_places[index]->milkingSpot.GetRandomPoint(point)) {
        return {0, 0};
    }
    return point;
}

void CKXKorovnik::Update(float dt, float time)
{
    CKXBuilding::Update(dt, time);
    // A hidden or unfinished house stands still: milk timers and animations pause, though the base
    // class has been updated.
    if (!IsVisible() || !IsComplete()) {
        return;
    }
    if (CKXBaseCrop* crop = GetCrop()) {
        // Runs before the places so that milk added in this update meets the current limit. With
        // no cows it empties the crop, which AddMilk does not do. The clamp needs a count of at
        // least 0, which BuyCow and Serialize keep.
        crop->maximum = m_cowCount;
        crop->current = std::clamp(crop->current, 0, m_cowCount);
    }
    for (const std::unique_ptr<CowPlace>& place : m_places) {
        if (place->hasCow) {
            place->Update(dt);
        }
    }
    const int32_t hasCows = m_cowCount > 0 ? 1 : 0;
    // The flag is written only when it differs, not on every update.
    if (CKXLevel* level = GetLevel(); level != nullptr && level->GetEventFlag(ELevelEvent::IS_COW_IN_KOROVNIK) != hasCows) {
        level->SetEventFlag(ELevelEvent::IS_COW_IN_KOROVNIK, hasCows);
    }
}

void CKXKorovnik::Draw()
{
    CKXBuilding::Draw();
    const CKXLevel* level = GetLevel();
    // Turns map positions into screen positions: the camera is subtracted, and y is also moved
    // down by the top bar's height.
    const float dx = level != nullptr ? -static_cast<float>(level->GetCameraX()) : 0.0f;
    const float dy = level != nullptr ? static_cast<float>(CKXLevel::kTopBarHeight - level->GetCameraY()) : 0.0f;
    for (int32_t index = 0; index < m_cowCount && static_cast<size_t>(index) < m_places.size(); ++index) {
        CowPlace& place = *m_places[static_cast<size_t>(index)];
        if (place.hasCow) {
            place.cowView.SetFrame(place.GetFrame());
            place.cowView.Draw(1.0f, dx, dy);
        }
    }
}

bool CKXKorovnik::OnMouseOver(bool dragging)
{
    CKXLevel* level = GetLevel();
    if (!dragging && level != nullptr && level->GetScreen() != nullptr) {
        const ILevelScreen::SMouse mouse = level->GetScreen()->GetMouse();
        const bool released = std::find(mouse.leftEvents.begin(), mouse.leftEvents.end(), false) != mouse.leftEvents.end();
        // The button must have gone up and stayed up: a release followed by a new press in the
        // same batch leaves leftDown set and is ignored.
        if (released && !mouse.leftDown && !level->IsInputLocked() && !IsMooing(level)) {
            for (const std::unique_ptr<CowPlace>& place : m_places) {
                // The loop does not stop at the first hit, so where pictures overlap each cow
                // under the mouse moos.
                if (place->hasCow && place->cowView.HitTest(level->GetMouseMapX(), level->GetMouseMapY())) {
                    const SObjectRect& box = place->cowView.GetBounds();
                    level->PlayLoopedSound(
                        KXData::COW_MOO,
                        CGameObjectTarget(static_cast<float>((box.left + box.right) / 2), static_cast<float>((box.top + box.bottom) / 2)),
                        0, false);
                }
            }
        }
    }
    return CKXBuilding::OnMouseOver(dragging);
}

bool CKXKorovnik::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    auto* unit = dynamic_cast<CKXUnit*>(villager.get());
    // Something that is no unit still gets true, as do all the branches below.
    if (unit == nullptr) {
        return true;
    }
    if (IsUnderConstruction()) {
        unit->AssignPatternById(EPatternID::PATTERN_BUILD_COW_HOUSE, 1, true);
    } else if (m_cowCount > 0) {
        unit->AssignPatternById(EPatternID::PATTERN_COW_HOUSE_MILK, 1, true);
    } else {
        const SUnitTextPerson person{unit->GetName(), unit->IsMale()};
        unit->SetPattern(
            new KXPatterns::UnitSayWithFiasco(CKXLocaleManager::GetInstance().GetUnitText("SAY_NO_COWS", &person)), true,
            true);
    }
    return true;
}

void CKXKorovnik::Serialize(Ostrel::CArchive& archive)
{
    CKXBuilding::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.SerializeInt(m_cowCount);
        int32_t count = static_cast<int32_t>(m_places.size());
        archive.SerializeInt(count);
        for (const std::unique_ptr<CowPlace>& place : m_places) {
            // Each place gets its own chunk inside the house's chunk. The reading half takes the
            // fields in this same order, and kPlaceRecordBytes, 12 + 4 + 1 + 4 = 21, must follow
            // any change to them.
            ChunkIO::BeginPlain(archive, kPlaceChunkId);
            archive.SerializeInt(place->placeNumber);
            ChunkIO::SerializeByte(archive, place->hasCow);
            ChunkIO::SerializeFloat(archive, place->milkTimer);
            archive.EndChunk();
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    const int32_t cows = archive.ReadInt32();
    const int32_t count = ChunkIO::ReadCount(archive, chunk, kPlaceRecordBytes);
    for (int32_t index = 0; index < count; ++index) {
        const Ostrel::CFileChunk record = ChunkIO::ReadPlain(archive, kPlaceChunkId);
        int32_t number = archive.ReadInt32();
        bool hasCow = false;
        ChunkIO::SerializeByte(archive, hasCow);
        float milkTimer = 0.0f;
        ChunkIO::SerializeFloat(archive, milkTimer);
        record.Check(archive);
        // Records past the layout's places have nowhere to go.
        if (static_cast<size_t>(index) < m_places.size()) {
            CowPlace& place = *m_places[static_cast<size_t>(index)];
            place.placeNumber = number;
            place.hasCow = hasCow;
            // A timer that is not a number would never compare below 0 and the cow would give no
            // more milk; 0 makes it give milk at its next update instead.
            place.milkTimer = std::isfinite(milkTimer) ? milkTimer : 0.0f;
            // The animation is not saved; the cow shows frame 0 until Update draws a new one.
            place.animation = nullptr;
        }
    }
    chunk.Check(archive);
    // A count the places cannot hold would index past them.
    m_cowCount = std::clamp(cows, 0, static_cast<int32_t>(m_places.size()));
}

void CKXKorovnik::OnShutdown()
{
    // The places hold plain pointers to the house and the level, so they go before the base class
    // shuts down.
    m_places.clear();
    CKXBuilding::OnShutdown();
}

void RegisterKorovnikClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXKorovnik>("KXObjects::CKXKorovnik");
    RegisterBase<CKXKorovnik, IGameObject>();
    // A house made this way has no places, and so cannot take a cow until Start has run.
    AddDefaultConstructor<CKXKorovnik>();
}

} // namespace KXObjects
