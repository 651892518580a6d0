/*
 * Holds the parts that a game object can carry with it: the blink on appearing, small saved
 * numbers, a fire with flames, alarm sound and balloon, and a short-lived cache of approach
 * points. Most of the logic is in CObjectFire: Start collects its flames and builds the balloon,
 * then Update turns the intensity into sound and visible flames. The balloon helpers at the end
 * wrap the level's balloon manager with null checks, so that the fire can call them without
 * testing the level first.
 */
#include "game/world/objects/ObjectAttachments.h"

#include <algorithm>
#include <cstdio>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/place/PlaceViews.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelShells.h"
#include "game/world/objects/GameObject.h"
#include "game/world/units/Balloons.h"

namespace {

using Ostrel::Graphics::PlaceFile::CPlaceObject;

// The blink of an object that appears: three fades over 3.1 seconds.
struct SFlickerKey {
    float time;
    float value;
};
// The peaks are 0.8, 0.4 and 0.5, with a return to 0 after each. Ending on 0 matters for the
// inverted blink: its last value is 1, the same as GetValue gives once the curve is gone, so it
// ends without a jump.
constexpr SFlickerKey kFlickerKeys[] = {{0.0f, 0.0f}, {1.0f, 0.8f}, {1.3f, 0.0f}, {1.8f, 0.4f},
                                        {2.1f, 0.0f}, {2.6f, 0.5f}, {3.1f, 0.0f}};

bool IsPastEnd(const KXObjects::CFlickerCurveBase& curve)
{
    return curve.IsExpired();
}

void SerializeFloat(Ostrel::CArchive& archive, float& value)
{
    if (archive.IsWriting()) {
        archive.Write(&value, 4);
    } else {
        value = archive.ReadFloat();
    }
}

// A small record: a chunk of the given id holding the values. Reading compares the id and throws
// CException with an empty message on another one, and checks that the chunk was read to its end.
template <typename... TValues>
void SerializeRecord(Ostrel::CArchive& archive, int32_t chunkId, TValues&... values)
{
    Ostrel::CFileChunk chunk;
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(chunkId, 0));
    } else if (!archive.ReadChunkHeader(chunk, chunkId)) {
        Ostrel::ThrowException("%s", "");
    }
    (
        [&](auto& value) {
            // The fold over the comma runs this once for each value from left to right, so the
            // order of the arguments is the layout of the record: CObjectProgress stores current
            // before target. Swapping arguments would break existing saves. The branch is chosen
            // at compile time from the type of the value.
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, float>) {
                SerializeFloat(archive, value);
            } else {
                archive.SerializeInt(value);
            }
        }(values),
        ...);
    if (archive.IsWriting()) {
        archive.EndChunk();
    } else {
        chunk.Check(archive);
    }
}

constexpr const char* kPlaceEffectClass = "KXObjects::CKXPlaceGlintObject";

// The count is read from the object itself, so the pointer must still lead to valid memory; this
// detects an object without references, not a dangling pointer.
bool IsAlive(const Ostrel::CReferenced* object)
{
    return object != nullptr && object->GetRefCount() > 0;
}

// The member of a group layout object of that name, compared without case; null for a name it
// lacks or an object that is not a group.
CPlaceObject* FindChild(CPlaceObject* group, const char* name)
{
    // A null group is accepted, so callers can pass an object's layout entry unchecked. If several
    // members share the name, the first one is returned.
    if (group == nullptr || group->GetObject() == nullptr || !group->GetObject()->IsGroup()) {
        return nullptr;
    }
    for (const PlaceSDK::CPlaceObject* member : group->GetObject()->GetChildren()) {
        if (member != nullptr && Ostrel::Graphics::PlaceFile::PlaceNamesMatch(member->m_name, name)) {
            return CPlaceObject::ViewOf(member);
        }
    }
    return nullptr;
}

} // namespace

namespace KXObjects {

// ---- Flicker ----------------------------------------------------------------------------------------

CKXObjectFlicker::~CKXObjectFlicker() = default;

void CKXObjectFlicker::BuildCurve()
{
    const Ostrel::ref_ptr<Ostrel::KeyFramer::CLinearCurve<float, float>> curve(
        new Ostrel::KeyFramer::CLinearCurve<float, float>());
    for (const SFlickerKey& key : kFlickerKeys) {
        curve->AddKey(key.time, key.value);
    }
    m_curve = curve;
}

// Each call builds a new curve, so starting again during a blink begins it from time 0.
void CKXObjectFlicker::Start()
{
    BuildCurve();
    if (m_curve == nullptr) {
        return;
    }
    m_curve->Advance(0.0f);
    // A curve without length is over before it started.
    if (m_curve->duration <= 0.0f || IsPastEnd(*m_curve)) {
        m_curve = nullptr;
    }
}

bool CKXObjectFlicker::Update(float dt)
{
    if (m_curve == nullptr) {
        return false;
    }
    m_curve->Advance(dt);
    if (IsPastEnd(*m_curve)) {
        // Dropping the curve is what marks the blink as over: from then on Update returns false
        // and GetValue gives a steady 1.
        m_curve = nullptr;
    }
    return m_curve != nullptr;
}

float CKXObjectFlicker::GetValue() const
{
    if (m_curve == nullptr) {
        return 1.0f;
    }
    const float value = m_curve->GetValue();
    // A curve value of 0.8 comes out as 0.2 when inverted.
    return m_inverted ? 1.0f - value : value;
}

// ---- Crop, counter, progress -------------------------------------------------------------------------

void CKXBaseCrop::Serialize(Ostrel::CArchive& archive)
{
    SerializeRecord(archive, kSaveChunkId, current);
}

void CObjectCounter::Serialize(Ostrel::CArchive& archive)
{
    SerializeRecord(archive, kSaveChunkId, remaining);
}

void CObjectProgress::Serialize(Ostrel::CArchive& archive)
{
    SerializeRecord(archive, kSaveChunkId, current, target);
}

// ---- Fire -------------------------------------------------------------------------------------------

CObjectFire::CObjectFire(IGameObject* owner, int32_t parameter) : m_owner(owner), m_parameter(parameter) {}

CObjectFire::~CObjectFire()
{
    if (IsAlive(m_balloon.get())) {
        // The balloon is reset while the reference still holds it; clearing the member first would
        // leave nothing to reset. The owner is likewise needed for the sound below and is cleared
        // after it.
        Balloons::Reset(m_balloon.get());
    }
    m_balloon = nullptr;
    // An object may outlive its level: only the level that still exists hears of it.
    if (m_owner != nullptr && m_owner->GetLevel() != nullptr && m_owner->GetLevel() == CKXLevel::GetCurrentLevel()) {
        m_owner->GetLevel()->StopObjectSound(kAlarmSoundId, m_soundKey.get());
    }
    m_owner = nullptr;
    m_effects.clear();
}

void CObjectFire::Start()
{
    if (m_owner == nullptr) {
        return;
    }
    AddGroupFlames();
    // Flames named in the layer are a fallback, used when the owner's "FIRE" group yielded none.
    if (m_effects.empty()) {
        AddNamedFlames();
    }
    // Group flames were made visible when created, so this call matches them to the intensity at
    // once; at 0 it hides them all.
    ShowFlames();
    const std::vector<CFoodItemInfo>& foods = GetFoodTables().foodItems;
    // The food table may be too short to hold the icon's entry, and a balloon is then made with a
    // null sprite.
    Ostrel::Graphics::CSprite* icon =
        kIconFoodItem < static_cast<int32_t>(foods.size()) ? foods[kIconFoodItem].icon : nullptr;
    Ostrel::ref_ptr<CBaseBaloon> balloon = Balloons::MakeSpriteBalloon(m_owner->GetLevel(), icon);
    // On a repeated Start the earlier balloon is reset before the new one takes its place.
    if (IsAlive(m_balloon.get())) {
        Balloons::Reset(m_balloon.get());
    }
    m_balloon = std::move(balloon);
}

void CObjectFire::AddGroupFlames()
{
    CKXLevel* level = m_owner->GetLevel();
    CPlaceObject* fire = FindChild(m_owner->GetPlaceObject(), "FIRE");
    if (fire == nullptr || level == nullptr || !fire->GetObject()->IsGroup()) {
        return;
    }
    for (const PlaceSDK::CPlaceObject* member : fire->GetObject()->GetChildren()) {
        CPlaceObject* view = CPlaceObject::ViewOf(member);
        if (view == nullptr) {
            continue;
        }
        // Each flame is initialised and started before the level receives it. The order of the
        // group's members becomes the order in m_effects, and with it the order in which
        // ShowFlames lights them.
        const Ostrel::ref_ptr<IGameObject> flame = CreateObjectByClassName(kPlaceEffectClass);
        flame->SetVisible(true);
        flame->Init(level, view, 0);
        flame->Start();
        level->AddObject(flame);
        m_effects.push_back(flame);
    }
}

void CObjectFire::AddNamedFlames()
{
    CKXLevel* level = m_owner->GetLevel();
    CPlaceObject* placeObject = m_owner->GetPlaceObject();
    if (level == nullptr || placeObject == nullptr || placeObject->GetObject() == nullptr) {
        return;
    }
    const Ostrel::Graphics::PlaceFile::CPlaceLayer* layer =
        Ostrel::Graphics::PlaceFile::CPlaceLayer::ViewOf(placeObject->GetObject()->FindLayer());
    if (layer == nullptr) {
        return;
    }
    // For an owner named "barn" the names are FIRE_0_barn, FIRE_1_barn and so on. A gap in the
    // numbers does not end the search, as every index below the limit is tried.
    for (int index = 0; index < kMaxNamedFlames; ++index) {
        char name[256];
        std::snprintf(name, sizeof(name), "FIRE_%i_%s", index, placeObject->GetObject()->m_name.c_str());
        if (layer->FindObject(name) == nullptr) {
            continue;
        }
        // These flames are objects the level already has, so they are only referenced here, not
        // created or added. A name found in the layer but without an object in the level is left
        // out.
        if (Ostrel::ref_ptr<IGameObject> flame = level->FindObjectByName(name)) {
            m_effects.push_back(std::move(flame));
        }
    }
}

void CObjectFire::Update(float dt)
{
    if (CKXLevel* level = m_owner != nullptr ? m_owner->GetLevel() : nullptr) {
        // Playing and stopping use the same sound id and key, here and in the destructor; a
        // different key on one side would no longer refer to the same sound.
        if (m_intensity > 0.0f) {
            level->PlayObjectSound(kAlarmSoundId, m_soundKey.get());
        } else {
            level->StopObjectSound(kAlarmSoundId, m_soundKey.get());
        }
    }
    // The timer stops at 0: with 0.05 left and a dt of 0.1 it becomes 0, not -0.05.
    m_timer = std::max(m_timer - dt, 0.0f);
    ShowFlames();
}

void CObjectFire::ShowFlames()
{
    const size_t count = m_effects.size();
    for (size_t index = 0; index < count; ++index) {
        // A flame that is gone is skipped but keeps its place in the count, so the thresholds of
        // the others do not shift.
        if (IsAlive(m_effects[index].get())) {
            // With four flames the thresholds are 0, 0.25, 0.5 and 0.75. An intensity of 0.5 shows
            // the first two, because the comparison is strict; anything above 0 shows the first,
            // and 0 shows none.
            m_effects[index]->SetVisible(m_intensity > static_cast<float>(index) / static_cast<float>(count));
        }
    }
}

bool CObjectFire::ShowBalloon(bool force)
{
    // False tells the caller that there is no fire to report and no balloon was requested.
    if (m_intensity <= 0.0f || m_owner == nullptr) {
        return false;
    }
    m_owner->ShowHoverBalloon(m_balloon, force);
    return true;
}

void CObjectFire::HideBalloon()
{
    if (m_owner != nullptr) {
        Balloons::Hide(m_owner->GetLevel(), m_balloon.get());
    }
}

void CObjectFire::Serialize(Ostrel::CArchive& archive)
{
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
    // Intensity and timer are the whole record. Flames and balloon come from Start, and the next
    // Update applies the loaded intensity to them.
    SerializeFloat(archive, m_intensity);
    SerializeFloat(archive, m_timer);
    if (!archive.IsWriting()) {
        chunk.Check();
    }
}

// ---- Approach points --------------------------------------------------------------------------------

Ostrel::Geometry::CPoint CApproachPointCache::GetPoint(const IGameObject* villager)
{
    // Without a living villager there is no id to file the point under, so the owner's location is
    // returned uncached.
    if (!IsAlive(villager)) {
        return m_owner->GetLocation();
    }
    const int32_t id = villager->GetId();
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [id](const SEntry& entry) { return entry.villagerId == id; });
    if (found != m_entries.end()) {
        // The stored point is returned even if the owner has moved since. A lookup does not renew
        // the age, so an entry expires on time however often it is asked for.
        return found->point;
    }
    const Ostrel::Geometry::CPoint point = m_owner->GetLocation();
    m_entries.push_back({id, 0.0f, point});
    return point;
}

void CApproachPointCache::Update(float dt)
{
    for (SEntry& entry : m_entries) {
        entry.age += dt;
    }
    // An entry aged exactly kKeepSeconds stays. Once it is removed, the villager's next GetPoint
    // takes the owner's location afresh.
    std::erase_if(m_entries, [](const SEntry& entry) { return entry.age > kKeepSeconds; });
}

// ---- Balloons --------------------------------------------------------------------------------------

namespace Balloons {

Ostrel::ref_ptr<CBaseBaloon> MakeSpriteBalloon(CKXLevel* level, Ostrel::Graphics::CSprite* sprite)
{
    const Ostrel::ref_ptr<CSpriteBaloon> balloon(new CSpriteBaloon(level, sprite, true, -1));
    // Made to be shown over its object.
    balloon->visible = true;
    balloon->SetWishFrame();
    return balloon;
}

void SetStandardFrame(CBaseBaloon* balloon)
{
    if (balloon != nullptr) {
        balloon->SetWishFrame();
    }
}

void Show(CKXLevel* level, CBaseBaloon* balloon, float time)
{
    if (level != nullptr && level->GetUnitBalloons() != nullptr && balloon != nullptr) {
        level->GetUnitBalloons()->ShowBaloon(balloon, time);
    }
}

void Hide(CKXLevel* level, CBaseBaloon* balloon)
{
    // A null level, manager or balloon makes this do nothing; CObjectFire::HideBalloon relies on
    // that, as it passes its owner's level and its balloon unchecked.
    if (level != nullptr && level->GetUnitBalloons() != nullptr && balloon != nullptr) {
        level->GetUnitBalloons()->HideBaloon(balloon);
    }
}

bool IsCurrent(CKXLevel* level, const CBaseBaloon* balloon)
{
    // Unlike Show and Hide, this passes a null balloon on to the manager's own IsCurrent.
    return level != nullptr && level->GetUnitBalloons() != nullptr && level->GetUnitBalloons()->IsCurrent(balloon);
}

bool IsVisible(const CBaseBaloon* balloon)
{
    return balloon != nullptr && balloon->visible;
}

void Reset(CBaseBaloon* balloon)
{
    // Null is tolerated here, but a reference count of 0 is not looked at; the fire tests that
    // with IsAlive before calling.
    if (balloon != nullptr) {
        balloon->Reset();
    }
}

} // namespace Balloons

} // namespace KXObjects
