/*
 * Palace, repair site and explosion cooperate through the level, not through pointers to each
 * other: each looks up what it needs by level id or event flag. Raising PALACE_EXPLOSION makes the
 * repair site visible and lets the explosion lock input and play its scene from its own clock.
 * Once the repair is under construction, villagers dropped on the palace or on the site get the
 * repair pattern, and the current stage decides how many ruin overlays are drawn. Start must run
 * before drawing or playing, since it collects the overlays, the layer and the scene file.
 */
#include "game/world/buildings/KXPalace.h"

#include <array>
#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;
using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;

// Objects are reference counted, so a pointer that is not null but has a count of zero is treated
// as absent too.
bool IsAlive(const Ostrel::CReferenced* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

// The cast gives null both for an empty reference and for an object that is no unit, so callers
// need one null test for all these cases.
CKXUnit* LiveUnit(const Ostrel::ref_ptr<IGameObject>& villager) noexcept
{
    auto* unit = dynamic_cast<CKXUnit*>(villager.get());
    return IsAlive(unit) ? unit : nullptr;
}

// The repair of the level, when it is a building under construction.
bool IsRepairUnderWay(const CKXLevel* level)
{
    // The lookup goes by level id and a cast, so a missing level, a missing object or one of
    // another type all read as no repair under way.
    const auto* repair = level != nullptr ? dynamic_cast<const CKXBuilding*>(level->FindObjectByID(PALACE_REPAIR))
                                          : nullptr;
    return IsAlive(repair) && repair->IsUnderConstruction();
}

// Where the placed objects draw their views under the camera.
void CameraOffset(const CKXLevel& level, float& dx, float& dy) noexcept
{
    // The camera position is subtracted, so a camera at x 300 gives dx -300. Rows get a constant
    // added as well, and the overlays and the explosion must share this offset to stay aligned.
    dx = -static_cast<float>(level.GetCameraX());
    dy = CKXGameGlintManager::kScreenRowOffset - static_cast<float>(level.GetCameraY());
}

} // namespace

void SerializeEmptyBuildingTail(CKXBuilding& building, Ostrel::CArchive& archive)
{
    // The qualified call skips virtual dispatch. A plain building.Serialize would land in the
    // derived override, which calls this function again without end.
    building.CKXBuilding::Serialize(archive);
    // Nothing is archived while this object lives, so the chunk stays empty. It has to follow the
    // building record, because saved data is read in the order it was written.
    ChunkIO::CScoped tail(archive, CKXPalace::kTailChunkId);
}

// --- The palace ----------------------------------------------------------------------------------

CKXPalace::CKXPalace()
{
    SetHoverAble(true);
    SetVisible(true);
}

void CKXPalace::Start()
{
    static constexpr std::array<int32_t, 3> kUpgrades = {PALACE_UP_FLOWERS, PALACE_UP_COLOR, PALACE_UP_DECOR};
    CreateUpgradesManager(kUpgrades);
}

// The drop is answered with true in each case, even when there is no live unit or nothing to do.
// The repair is tested before the trash, so with both present the villager builds and the trash
// waits.
bool CKXPalace::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    CKXUnit* unit = LiveUnit(villager);
    if (unit == nullptr) {
        return true;
    }
    if (IsRepairUnderWay(GetLevel())) {
        unit->AssignPatternById(EPatternID::PATTERN_BUILD_PALACE_REPAIR, 1, true);
    } else if (HoldsTrash(GetLevel(), PALACE_TRASH)) {
        unit->AssignPatternById(EPatternID::PATTERN_CLEAN_PALACE_TRASH, 1, true);
    }
    return true;
}

void CKXPalace::Serialize(Ostrel::CArchive& archive)
{
    SerializeEmptyBuildingTail(*this, archive);
}

// --- The repair ----------------------------------------------------------------------------------

CKXPalaceRepair::CKXPalaceRepair()
{
    SetHoverAble(true);
    SetBuildVolume(CDef::Get(KXDef::BUILD_PALACE_REPAIR_VOLUME).intValue);
}

// Collects the overlays from the layout group. A missing layout and a missing group are both
// thrown and caught inside this method, so neither stops the level from starting. The list is
// emptied first, so a second Start does not hold the overlays twice.
void CKXPalaceRepair::Start()
{
    m_buildStates.clear();
    PlaceObject* placeObject = GetPlaceObject();
    try {
        if (placeObject == nullptr) {
            Ostrel::ThrowException("Incompatible region type in '%s', GroupObject requested", "(null)");
        }
        placeObject->AsGroupObject();
        PlaceSDK::CPlaceObject* states = nullptr;
        for (PlaceSDK::CPlaceObject* child : placeObject->GetObject()->GetChildren()) {
            if (child != nullptr && child->m_name == kStatesGroup) {
                states = child;
                break;
            }
        }
        if (states == nullptr) {
            Ostrel::ThrowException("Can't find child object '%s' in Group '%s'", kStatesGroup,
                                   placeObject->GetObject()->m_name.c_str());
        }
        for (PlaceSDK::CPlaceObject* child : states->GetChildren()) {
            // Only objects of the layout draw: anything else in the group has no overlay to give.
            if (PlaceObject* view = PlaceObject::ViewOf(child)) {
                // Child order is kept and matters: drawing takes overlays from the front, so the
                // last child of the group is the first to disappear.
                m_buildStates.push_back(view);
            } else {
                Ostrel::LogError("WARNING: '%s': a member of '%s' is no place object; skipped", GetName().c_str(),
                                 kStatesGroup);
            }
        }
    } catch (const Ostrel::CException& exception) {
        // The level goes on with a repair that has no overlays to lose.
        Ostrel::LogError("ERROR: %s", exception.What());
        // Drops a list that was filled only in part, so the stage count set below never rests on
        // half of the overlays.
        m_buildStates.clear();
    }
    // Without overlays one stage remains, so that the stage curve has an end.
    SetStageCount(m_buildStates.empty() ? 1 : static_cast<int32_t>(m_buildStates.size()));
}

// With 4 overlays, stage 0 shows 3, stage 2 shows 1 and stage 3 shows none. The size is made
// signed before subtracting, so an empty list gives a negative number that becomes 0 instead of
// wrapping to a huge count.
int32_t CKXPalaceRepair::GetShownOverlayCount() const
{
    const int64_t shown = static_cast<int64_t>(m_buildStates.size()) - GetCurrentStage() - 1;
    return shown > 0 ? static_cast<int32_t>(shown) : 0;
}

// Draws the remaining overlays only; the building's own Draw is not called.
void CKXPalaceRepair::Draw()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    const IGameObject* explosion = level->FindObjectByID(PALACE_EXPLOSION);
    const bool playing = IsAlive(explosion) && explosion->IsActive();
    float dx = 0.0f;
    float dy = 0.0f;
    CameraOffset(*level, dx, dy);
    const int32_t shown = GetShownOverlayCount();
    for (int32_t i = 0; i < shown; ++i) {
        PlaceObject* overlay = m_buildStates[static_cast<size_t>(i)];
        // The hidden flag of an overlay counts only while the explosion is active. At other times
        // an overlay within the shown count is drawn even if it is marked hidden.
        if (playing && overlay->GetObject()->m_hidden) {
            continue;
        }
        overlay->Draw(dx, dy, true, 1.0f);
    }
}

void CKXPalaceRepair::Update(float dt, float time)
{
    const CKXLevel* level = GetLevel();
    // Tested on each update, so the site is made visible again as long as the flag stays raised,
    // also after a load.
    if (level != nullptr && level->GetEventFlag(ELevelEvent::PALACE_EXPLOSION) != 0) {
        SetVisible(true);
    }
    CKXBuilding::Update(dt, time);
}

void CKXPalaceRepair::OnBuy()
{
    CKXBuilding::OnBuy();
}

void CKXPalaceRepair::OnBuilt()
{
    SetHoverAble(false);
}

// Unlike the palace, the site refuses a drop with false when there is no live unit or no repair
// under way. The state is read from the object under PALACE_REPAIR, the same test the palace uses.
bool CKXPalaceRepair::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    CKXUnit* unit = LiveUnit(villager);
    if (unit == nullptr || !IsRepairUnderWay(GetLevel())) {
        return false;
    }
    unit->AssignPatternById(EPatternID::PATTERN_BUILD_PALACE_REPAIR, 1, true);
    return true;
}

void CKXPalaceRepair::Serialize(Ostrel::CArchive& archive)
{
    SerializeEmptyBuildingTail(*this, archive);
}

// --- The explosion -------------------------------------------------------------------------------

CKXPalaceExplosion::CKXPalaceExplosion()
{
    IGameObject::SetActive(false);
    SetHoverAble(false);
    SetVisible(false);
}

// Both pointers are cleared first and set together at the very end. A layer that is not null
// therefore implies a scene file, which is why Update tests only m_layer before using m_scenes.
void CKXPalaceExplosion::Start()
{
    CGamePlaceObject::Start();
    m_layer = nullptr;
    m_scenes = nullptr;
    CKXLevel* level = GetLevel();
    Ostrel::Graphics::PlaceFile::CPlaceFile* file =
        GetPlaceObject() != nullptr ? GetPlaceObject()->FindPlaceFile() : nullptr;
    if (file == nullptr && level != nullptr) {
        file = level->GetLevelMap();
    }
    // The two lookups prefer different files: the layer comes from the object's own place file
    // with the level map as fallback, the sub-scene from the level map with the own file as
    // fallback.
    Ostrel::Graphics::PlaceFile::CPlaceFile* scenes = level != nullptr && level->GetLevelMap() != nullptr
                                                          ? level->GetLevelMap()
                                                          : file;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* layer = file != nullptr ? file->FindLayer(kSceneName) : nullptr;
    // Started without its layer the explosion would fail on every frame with the input locked;
    // without its sub-scene the whole map scene would play and never end.
    if (layer == nullptr) {
        Ostrel::LogError("ERROR: Can't find layer '%s' in place file '%s'; the palace does not explode", kSceneName,
                         file != nullptr ? file->GetFileName().c_str() : "");
        return;
    }
    if (scenes == nullptr || scenes->GetScene() == nullptr || scenes->GetScene()->FindSubScene(kSceneName) == nullptr) {
        Ostrel::LogError("ERROR: Can't find sub-scene '%s' in place file '%s'; the palace does not explode",
                         kSceneName, scenes != nullptr ? scenes->GetFileName().c_str() : "");
        return;
    }
    m_layer = layer;
    m_scenes = scenes;
}

// Works in two phases. While inactive it waits for the event and a time of at least 0, then only
// activates, locks and plays the sound; the clock starts moving on the next update. While active
// it advances the clock until Animate returns false.
void CKXPalaceExplosion::Update(float dt, float /*time*/)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr || m_layer == nullptr) {
        return;
    }
    if (IGameObject::IsActive()) {
        SetVisible(true);
        m_explosionTime += dt;
        m_layer->UpdateParticles(false, dt);
        if (!m_scenes->Animate(kSceneName, m_explosionTime)) {
            // Releases the lock taken at the start. The time of -1 set with it fails the test for
            // a new start, so the explosion does not repeat although the event flag may stay
            // raised.
            level->SetScriptLock(false);
            SetActive(false);
            m_explosionTime = kFinished;
        }
        return;
    }
    if (level->GetEventFlag(ELevelEvent::PALACE_EXPLOSION) != 0 && m_explosionTime >= 0.0f) {
        SetActive(true);
        level->SetScriptLock(true);
        level->SetSpeedMode(0);
        level->PlayObjectSound(KXData::CASTLE_EXPLOSION, this);
    }
}

void CKXPalaceExplosion::Draw()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr || m_layer == nullptr || !IsActive()) {
        return;
    }
    float dx = 0.0f;
    float dy = 0.0f;
    CameraOffset(*level, dx, dy);
    m_layer->Draw(dx, dy, 1.0f);
}

bool CKXPalaceExplosion::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return true;
}

// The record is the base object's data followed by one chunk with the 4 bytes of the clock. A time
// of 2.5 loaded with the flag still raised makes the next update lock input, play the sound again
// and continue from 2.5.
void CKXPalaceExplosion::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.Write(&m_explosionTime, 4);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadChunkIn(archive, kSaveChunkId, archive.GetStream().GetSize());
    // The size is tested before reading, so a chunk of another length raises an exception instead
    // of shifting what is read after it.
    if (chunk.GetSize() != 4) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
    const float time = archive.ReadFloat();
    chunk.Check(archive);
    // A damaged time counts as played: the explosion must never lock the player in again.
    m_explosionTime = std::isfinite(time) && time >= 0.0f ? time : kFinished;
    // The lock is not saved: an explosion under way starts again from its time at the next update.
    SetActive(false);
}

// --- Registration --------------------------------------------------------------------------------

namespace {

// Registers IGameObject as the sole base, although these classes reach it through CKXBuilding or
// CGamePlaceObject. The default constructor is registered too, so each class used here must have
// one.
template <typename T>
void RegisterGameObjectOnly(const char* name)
{
    using namespace Ostrel::Reflection;
    InitClass<T>(name);
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

} // namespace

void RegisterPalaceClass()
{
    RegisterGameObjectOnly<CKXPalace>("KXObjects::CKXPalace");
}

void RegisterPalaceRepairClass()
{
    RegisterGameObjectOnly<CKXPalaceRepair>("KXObjects::CKXPalaceRepair");
}

void RegisterPalaceExplosionClass()
{
    RegisterGameObjectOnly<CKXPalaceExplosion>("KXObjects::CKXPalaceExplosion");
}

} // namespace KXObjects
