/*
 * Mixes looping ambient sounds by their distance from the middle of the play view. The manager
 * owns the records and updates them in two passes: first each works out its volume and pan, then
 * each applies the loudest values found for its sound id, so several sources can share one playing
 * sample. Placed sound objects keep only a weak link to their record, which is gone once the
 * manager clears. Apart from this, a static table maps ids to objects and refuses a second object
 * under a used id.
 */
#include "game/world/objects/AmbientSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/foundation/Exception.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sound/SampleBankPart.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"

namespace {

KXData::ESoundID SoundOf(int32_t soundId) noexcept
{
    return static_cast<KXData::ESoundID>(soundId);
}

// The property's value when the layout object has it; another type than asked throws.
PlaceSDK::CCustomPropertyValue* FindTypedProperty(Ostrel::Graphics::PlaceFile::CPlaceObject& object, const char* name,
                                                  PlaceSDK::ECustomPropertyType type)
{
    if (object.GetCustomPropertyValues().FindProperty(name) == nullptr) {
        return nullptr;
    }
    return &object.GetProperty(name, type);
}

} // namespace

// --- One record -------------------------------------------------------------------------------------------

void CAmbientSound::Stop()
{
    // A disabled record leaves the sample alone, because another source with the same id may be
    // playing it. Once the level is dropped here, Apply and SetEnabled can no longer reach the
    // sound.
    if (m_enabled && m_soundId > 0 && m_level != nullptr && m_level->CanPlaySound(m_soundId)) {
        m_level->GetData()->StopSound(SoundOf(m_soundId));
    }
    m_target = CGameObjectTarget();
    m_level = nullptr;
}

void CAmbientSound::UpdateMix(Ostrel::Geometry::CVector2 listener)
{
    // A fixed record keeps the level and pan it already has, whatever the listener does.
    if (m_fixed) {
        return;
    }
    // Radius 0 must be caught here because it is a divisor below. The old level is replaced too,
    // so a record switched off does not go on competing in FindLoudestSource.
    if (!m_enabled || m_soundId <= 0 || m_radius == 0.0f) {
        m_mixLevel = kSilentLevel;
        m_pan = 0.0f;
        return;
    }
    const Ostrel::Geometry::CPoint point = m_target.GetPoint();
    const float dx = static_cast<float>(point.x) - listener.x;
    const float dy = static_cast<float>(point.y) - listener.y;
    // Pan reaches full left or right at one radius, and volume falls in a straight line to 0 at
    // the same distance. With radius 400, volume 0.8 and a source 200 to the right at equal
    // height, the pan is 0.5 and the level 0.5 * 0.8 = 0.4.
    m_pan = std::clamp(dx * (1.0f / m_radius), -1.0f, 1.0f);
    const float level = 1.0f - std::sqrt(dx * dx + dy * dy) / m_radius;
    m_mixLevel = level < 0.0f ? 0.0f : m_volume * std::min(level, 1.0f);
}

void CAmbientSound::Apply(const CAmbientSoundManager& manager)
{
    // Neither plays nor stops anything: the stop already happened in SetEnabled.
    if (!m_enabled || m_soundId <= 0) {
        return;
    }
    float level = m_mixLevel;
    float pan = m_pan;
    // Starts from this record's own values and lets a louder one of the same id replace them.
    // Otherwise a distant source would turn down or stop the sample that a near one keeps playing.
    manager.FindLoudestSource(m_soundId, level, pan);
    if (m_level == nullptr || !m_level->CanPlaySound(m_soundId)) {
        return;
    }
    KXData::CKXData& data = *m_level->GetData();
    const bool playing = data.IsSoundPlaying(SoundOf(m_soundId));
    if (level > 0.0f) {
        // The loop is started once; later frames only adjust it, so the sample does not begin anew
        // each time.
        if (!playing) {
            Ostrel::Sound::CSamplePlayParams params;
            params.Init();
            params.volume = level;
            params.pan = pan;
            params.loop = true;
            data.PlaySoundWithParams(SoundOf(m_soundId), params);
        } else {
            data.SetSoundVolumePan(SoundOf(m_soundId), level, pan);
        }
    } else if (playing) {
        // Reached only when no record of this id is audible, as level is the highest among them.
        data.StopSound(SoundOf(m_soundId));
    }
}

void CAmbientSound::SetEnabled(bool enabled)
{
    // Looks at the old state, so it must run before the assignment below. The sample is shared by
    // id: if another source of it is still audible, that one's next Apply starts it again.
    if (!enabled && m_enabled && m_level != nullptr && m_soundId > 0 && m_level->CanPlaySound(m_soundId) &&
        m_level->GetData()->IsSoundPlaying(SoundOf(m_soundId))) {
        m_level->GetData()->StopSound(SoundOf(m_soundId));
    }
    m_enabled = enabled;
}

// --- The manager ------------------------------------------------------------------------------------------

CAmbientSoundManager::~CAmbientSoundManager()
{
    Clear();
}

// The list holds the counted reference, so the returned pointer is valid until Clear unless the
// caller keeps a reference of its own.
CAmbientSound* CAmbientSoundManager::Append(int32_t soundId, const CGameObjectTarget& target)
{
    Ostrel::ref_ptr<CAmbientSound> record(new CAmbientSound(target, soundId));
    record->SetLevel(m_level);
    m_records.push_back(record);
    return record.get();
}

CAmbientSound* CAmbientSoundManager::AddSource(int32_t soundId, const CGameObjectTarget& target)
{
    return Append(soundId, target);
}

CAmbientSound* CAmbientSoundManager::StartSound(int32_t soundId, const CGameObjectTarget& target, float radius)
{
    CAmbientSound* record = Append(soundId, target);
    record->SetRadius(radius);
    KXData::CKXData* data = m_level != nullptr ? m_level->GetData() : nullptr;
    const Ostrel::ref_ptr<Ostrel::Sound::CSampleBankPart> part = data != nullptr ? data->GetSampleBank() : nullptr;
    // Without a sound part there is no entry to ask: the record keeps its own volume.
    if (part != nullptr && part->GetRefCount() > 0 && soundId > 0) {
        const char* name = KXData::GetSoundIdName(SoundOf(soundId));
        // The bank is searched by the name of the sound, not by its number. A name without an
        // entry throws, since there is no volume to take over.
        Ostrel::Sound::CSampleBank::CSampleBankFX* entry = part->GetDescription().FindEntry(name);
        if (entry == nullptr) {
            Ostrel::ThrowException("Can't find FX by id = '%s'", name);
        }
        record->SetVolume(entry->volume.Get());
    }
    return record;
}

CAmbientSound* CAmbientSoundManager::AddPlacedSource(Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject)
{
    if (placeObject == nullptr || placeObject->GetObject() == nullptr) {
        Ostrel::ThrowException("CAmbientSoundManager: a placed source needs its layout object");
    }
    // These defaults stand for properties the layout object lacks. Without a sample the id stays 0
    // and Apply skips the record; without a radius UpdateMix keeps it silent.
    int32_t soundId = 0;
    float radius = 0.0f;
    float volume = 1.0f;
    if (PlaceSDK::CCustomPropertyValue* sample = FindTypedProperty(*placeObject, "AmbientSample", PlaceSDK::PropertyString)) {
        soundId = GetSoundIdTable().ValueOf(sample->stringValue.c_str());
    }
    if (PlaceSDK::CCustomPropertyValue* value = FindTypedProperty(*placeObject, "AmbientRadius", PlaceSDK::PropertyFloat)) {
        radius = value->floatValue;
    }
    if (PlaceSDK::CCustomPropertyValue* value = FindTypedProperty(*placeObject, "AmbientVolume", PlaceSDK::PropertyFloat)) {
        // The layout gives the volume in percent: 80 becomes 0.8.
        volume = value->floatValue * 0.01f;
    }
    const PlaceSDK::CPlaceRect& region = placeObject->GetObject()->GetRect();
    CGameObjectTarget target;
    target.SetPoint(static_cast<int32_t>(region.m_x), static_cast<int32_t>(region.m_y));
    CAmbientSound* record = Append(soundId, target);
    record->SetRadius(radius);
    record->SetVolume(volume);
    return record;
}

// The listener is the camera position plus half the screen width and half the height left between
// top bar and bottom panel. With the camera at x = 300 and a width of 1024 it stands at x = 812.
// Without a level it is the origin.
Ostrel::Geometry::CVector2 CAmbientSoundManager::GetListener() const
{
    if (m_level == nullptr) {
        return {0.0f, 0.0f};
    }
    const int32_t playHeight = m_level->GetScreenHeight() - CKXLevel::kTopBarHeight - CKXLevel::kBottomPanelHeight;
    return {m_level->GetCameraPositionX() + static_cast<float>(m_level->GetScreenWidth() / 2),
            m_level->GetCameraPositionY() + static_cast<float>(playHeight / 2)};
}

void CAmbientSoundManager::Update()
{
    const Ostrel::Geometry::CVector2 listener = GetListener();
    // All levels first: each record of an id then sees the others' levels of this frame.
    for (const Ostrel::ref_ptr<CAmbientSound>& record : m_records) {
        record->UpdateMix(listener);
    }
    for (const Ostrel::ref_ptr<CAmbientSound>& record : m_records) {
        record->Apply(*this);
    }
}

void CAmbientSoundManager::FindLoudestSource(int32_t soundId, float& level, float& pan) const
{
    for (const Ostrel::ref_ptr<CAmbientSound>& record : m_records) {
        // Level and pan are taken together, so the direction belongs to the source that is heard.
        // Equal levels change nothing.
        if (record->GetSoundId() == soundId && record->GetMixLevel() > level) {
            level = record->GetMixLevel();
            pan = record->GetPan();
        }
    }
}

void CAmbientSoundManager::Clear()
{
    // First to last, as they were made; an owner's weak link then sees its record gone. The
    // record's memory may outlive the level while an owner still links to it: it lets the level
    // go here, not when that memory goes.
    for (Ostrel::ref_ptr<CAmbientSound>& record : m_records) {
        record->Stop();
        record = nullptr;
    }
    m_records.clear();
}

// --- The placed source ------------------------------------------------------------------------------------

namespace KXObjects {

// False as well when the record is gone, since the weak link then gives null.
bool CAmbientSoundObj::IsActive() const
{
    const CAmbientSound* record = m_record.get();
    return record != nullptr && record->IsEnabled() && record->GetSoundId() > 0;
}

void CAmbientSoundObj::SetActive(bool active)
{
    if (CAmbientSound* record = m_record.get()) {
        record->SetEnabled(active);
    }
}

void CAmbientSoundObj::Start()
{
    CKXLevel* level = GetLevel();
    // Without a level no record is made; IsActive then stays false and SetActive has no effect.
    if (level == nullptr) {
        return;
    }
    m_record = Ostrel::weak_ref_ptr<CAmbientSound>(level->GetAmbientSounds().AddPlacedSource(GetPlaceObject()));
}

// --- The object serializer's table ------------------------------------------------------------------------

std::map<int64_t, const void*>& CObjectSerializer::Table()
{
    // Built on the first call, so it can be used by other static objects whatever order they start
    // in. It stores bare pointers and does not keep the objects alive.
    static std::map<int64_t, const void*> table;
    return table;
}

void CObjectSerializer::Register(const void* object, int64_t id)
{
    // The whole address: cut to 32 bits, two live objects could share a key.
    const int64_t key = id == -1 ? static_cast<int64_t>(reinterpret_cast<uintptr_t>(object)) : id;
    std::map<int64_t, const void*>& table = Table();
    const auto found = table.find(key);
    // Registering the same object again under its key is allowed; only a different one throws.
    if (found != table.end() && found->second != object) {
        Ostrel::ThrowException("ObjectSerializer: Object ID='%lld' Duplicated", static_cast<long long>(key));
    }
    table[key] = object;
}

bool CObjectSerializer::IsRegistered(int64_t id)
{
    const std::map<int64_t, const void*>& table = Table();
    const auto found = table.find(id);
    // An id registered with a null object counts as not registered, though GetCount includes it.
    return found != table.end() && found->second != nullptr;
}

void CObjectSerializer::Clear()
{
    Table().clear();
}

size_t CObjectSerializer::GetCount()
{
    return Table().size();
}

} // namespace KXObjects

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<KXObjects::CAmbientSoundObj>()
{
    using T = KXObjects::CAmbientSoundObj;
    CTypeInfo** type = InitClass<T>("KXObjects::CAmbientSoundObj");
    RegisterBase<T, KXObjects::CGamePlaceObject>();
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

// The specialisation above has to be declared before this call, which would otherwise instantiate
// the general template.
void KXObjects::RegisterAmbientSoundObjClass()
{
    Ostrel::Reflection::RegisterClass<KXObjects::CAmbientSoundObj>();
}
