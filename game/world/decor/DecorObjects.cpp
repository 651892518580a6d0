/*
 * Implements the map's decorations: placeholders, statues, a flower vase and the river. Villagers
 * sent to them are mostly just accepted, while the fixed statues and the vase hand out a watching
 * pattern. Classes with a record of their own write their base's record first and then a chunk
 * under one shared id, so reading must follow the same order. The river instead keeps a list of
 * effect handles: rain and clicks add to it up to a limit, and Draw removes the finished ones,
 * which makes room again.
 */
#include "game/world/decor/DecorObjects.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/patterns/LeisurePatterns.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

constexpr int32_t kCarriedCursor = 7;
constexpr int32_t kHoverCursor = 3;

// The empty chunk of a decoration, a movable statue or a vase. Reading compares the id by hand:
// another id, or a header cut short, throws CException with an empty message.
void SerializeEmptyChunk(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        // Constructing the chunk object does the writing; nothing is put in after it, so the body
        // stays empty.
        const Ostrel::CFileChunkEx chunk(archive, kDecorChunkId, 0);
        return;
    }
    Ostrel::CFileChunk chunk;
    // The id is looked at only once the header has been read in full.
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != kDecorChunkId) {
        throw Ostrel::CException();
    }
}

} // namespace

// --- Decoration and placeholder ------------------------------------------------------------------

CKXDecorObj::CKXDecorObj()
{
    // Starts hidden and without hover, unlike the statues below, which start visible and
    // hoverable.
    SetVisible(false);
    SetHoverAble(false);
}

bool CKXDecorObj::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    // The villager counts as taken but gets no pattern.
    return true;
}

void CKXDecorObj::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    SerializeEmptyChunk(archive);
}

CKXDummyObject::CKXDummyObject()
{
    SetHoverAble(true);
}

bool CKXDummyObject::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return true;
}

void CKXDummyObject::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    // One object serves both directions. When reading, a negative start marks a header that could
    // not be read, reported here as a short read. Unlike SerializeEmptyChunk, this does not
    // compare the id itself.
    const Ostrel::CFileChunkEx chunk(archive, kDecorChunkId, 0);
    if (archive.IsReading() && chunk.GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
}

// --- Statues -------------------------------------------------------------------------------------

CKXStatue::CKXStatue()
{
    SetHoverAble(true);
    SetVisible(true);
}

bool CKXStatue::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return true;
}

void CKXStatue::Serialize(Ostrel::CArchive& archive)
{
    CKXDragableObj::Serialize(archive);
    SerializeEmptyChunk(archive);
}

CKXStatueStatic::CKXStatueStatic()
{
    SetHoverAble(true);
    SetVisible(true);
}

// A statue that is visible but not yet bought buys itself on its next tick. OnBuy sets the flag,
// so this happens once.
void CKXStatueStatic::Update(float dt, float time)
{
    if (!m_bought && IsVisible()) {
        OnBuy();
    }
    CGamePlaceObject::Update(dt, time);
}

void CKXStatueStatic::OnBuy()
{
    // Set before the call, so the purchase is already on record while the base handles it.
    // IGameObject's version is called by name, not CGamePlaceObject's as in Update.
    m_bought = true;
    IGameObject::OnBuy();
}

// 0 means that no pattern belongs to the id, and UseByUnit refuses the villager on it. A further
// statue needs its case here before villagers can watch it.
int32_t CKXStatueStatic::WatchPatternOf(int32_t objectId) noexcept
{
    switch (objectId) {
    case STATUE_EAGLE_LEFT:
        return EPatternID::PATTERN_WATCH_EAGLE_LEFT;
    case STATUE_EAGLE_RIGHT:
        return EPatternID::PATTERN_WATCH_EAGLE_RIGHT;
    case STATUE_VENERA_LEFT:
        return EPatternID::PATTERN_WATCH_VENERA_LEFT;
    case STATUE_VENERA_RIGHT:
        return EPatternID::PATTERN_WATCH_VENERA_RIGHT;
    case STATUE_CAT:
        return EPatternID::PATTERN_WATCH_CAT;
    default:
        return 0;
    }
}

// The answer depends on the statue's id alone: a known statue returns true even when the villager
// is null or no CKXUnit, and then assigns nothing.
bool CKXStatueStatic::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    const int32_t pattern = WatchPatternOf(GetId());
    if (pattern == 0) {
        return false;
    }
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->AssignPatternById(pattern, 1, true);
    }
    return true;
}

void CKXStatueStatic::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    const Ostrel::CFileChunkEx chunk(archive, kDecorChunkId, kSaveVersion);
    if (archive.IsWriting()) {
        const uint8_t bought = m_bought ? 1 : 0;
        archive.Write(&bought, 1);
        return;
    }
    // Tested before the version, which means nothing when the header was not read.
    if (chunk.GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    // A version 0 record has no flag byte; reading one anyway would run past the record. The flag
    // then keeps its value, and Update buys the statue if it is visible.
    if (chunk.GetVersion() >= 1) {
        archive.ReadBool(m_bought);
    }
}

// --- Flower vase ---------------------------------------------------------------------------------

CKXFlowersVazon::CKXFlowersVazon()
{
    SetHoverAble(true);
}

// A carried vase takes the hover itself and never reaches the base. Otherwise the base decides,
// and during a drag the cursor is left alone.
bool CKXFlowersVazon::OnMouseOver(bool dragging)
{
    if (!dragging && GetLevel() != nullptr) {
        if (IsPickedUp()) {
            GetLevel()->SetCursor(kCarriedCursor);
            return true;
        }
        GetLevel()->SetCursor(kHoverCursor);
    }
    return CGamePlaceObject::OnMouseOver(dragging);
}

bool CKXFlowersVazon::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // Made before the villager's type is known. A unit takes the pattern over; with no unit nobody
    // would own it, so it is deleted here.
    KXPatterns::CBasePattern* pattern = KXPatterns::CreateVaseWatchPattern(this);
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->SetPattern(pattern, true, true);
    } else {
        delete pattern;
    }
    return true;
}

void CKXFlowersVazon::Serialize(Ostrel::CArchive& archive)
{
    CKXDragableObj::Serialize(archive);
    SerializeEmptyChunk(archive);
}

// --- River water ---------------------------------------------------------------------------------

CKXRiverWater::CKXRiverWater()
{
    SetHoverAble(true);
}

// Does not test the limit itself: both callers check kMaxCircles first, and a new caller must do
// the same.
void CKXRiverWater::AddCircle(int32_t x, int32_t y)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    m_circles.push_back(level->GetGlintManager().CreateEffect(
        kCircleFile, kCircleEmitter, CGameObjectTarget(static_cast<float>(x), static_cast<float>(y)), false, 0.0f));
}

void CKXRiverWater::Update(float dt, float /*time*/)
{
    CKXLevel* level = GetLevel();
    // The countdown runs only while it rains and there is room, so it pauses instead of starting
    // over: with 0.2 left when the rain stops, 0.2 is left when it returns.
    if (level == nullptr || level->GetEventFlag(ELevelEvent::IS_RAINING) == 0 ||
        m_circles.size() >= static_cast<size_t>(kMaxCircles)) {
        return;
    }
    m_spawnCountdown -= dt;
    if (m_spawnCountdown >= 0.0f) {
        return;
    }
    // Set to the full interval, not added to the remainder, so one long tick gives one circle and
    // not several. It is also set when no point is found, which puts off the next try.
    m_spawnCountdown = kCircleInterval;
    const CPlaceObjectShape* area = GetFirstViewShape();
    Ostrel::Geometry::CPoint point{0, 0};
    if (area != nullptr && area->GetRandomPoint(point)) {
        AddCircle(point.x, point.y);
    }
}

// An effect that can no longer be started loses its handle here. This is the only place the list
// shrinks: without Draw it would fill up, and both rain and clicks would stop adding circles.
void CKXRiverWater::Draw()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    CKXGameGlintManager& effects = level->GetGlintManager();
    std::erase_if(m_circles, [&effects](uint32_t handle) { return !effects.StartEffectAt(handle, true, 0.0f, 0.0f); });
}

// Returns false in every case, so the river never claims the hover, not even for a click that made
// a splash.
bool CKXRiverWater::OnMouseOver(bool dragging)
{
    CKXLevel* level = GetLevel();
    if (dragging || level == nullptr || level->GetScreen() == nullptr) {
        return false;
    }
    // The limit is shared with the rain: when it is reached, a click makes neither a circle nor a
    // sound.
    if (level->GetScreen()->GetMouse().WasLeftPressed() && level->IsInteractive() &&
        m_circles.size() < static_cast<size_t>(kMaxCircles)) {
        AddCircle(level->GetMouseMapX(), level->GetMouseMapY());
        if (level->CanPlaySound(KXData::RIVER_WATER_CLICK_SPLASH)) {
            level->GetData()->PlaySound(KXData::RIVER_WATER_CLICK_SPLASH);
        }
    }
    return false;
}

void CKXRiverWater::UpdateSortKey()
{
    // A constant key, so the river's place in the sorting does not depend on where it lies.
    SetSortKey(0.0f);
}

// --- Registration --------------------------------------------------------------------------------

namespace {

// Registers IGameObject as the sole base, so the registry does not learn of the classes in
// between.
template <typename T>
void RegisterGameObjectKind(const char* name)
{
    using namespace Ostrel::Reflection;
    InitClass<T>(name);
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

// Kept apart from the template because the river is registered under two bases, CGamePlaceObject
// as well as IGameObject.
void RegisterRiverWaterClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXRiverWater>("KXObjects::CKXRiverWater");
    RegisterBase<CKXRiverWater, CGamePlaceObject>();
    RegisterBase<CKXRiverWater, IGameObject>();
    AddDefaultConstructor<CKXRiverWater>();
}

} // namespace

std::span<const Ostrel::Reflection::SStartupRegistration> GetDecorTypeRegistrations()
{
    // Static, because the returned span only points at the rows and must stay valid after the
    // call. Nothing is registered until a row's function is run.
    static const Ostrel::Reflection::SStartupRegistration kRows[] = {
        {"KXObjects::CKXDecorObj", [] { RegisterGameObjectKind<CKXDecorObj>("KXObjects::CKXDecorObj"); }},
        {"KXObjects::CKXDummyObject", [] { RegisterGameObjectKind<CKXDummyObject>("KXObjects::CKXDummyObject"); }},
        {"KXObjects::CKXStatue", [] { RegisterGameObjectKind<CKXStatue>("KXObjects::CKXStatue"); }},
        {"KXObjects::CKXStatueStatic", [] { RegisterGameObjectKind<CKXStatueStatic>("KXObjects::CKXStatueStatic"); }},
        {"KXObjects::CKXFlowersVazon", [] { RegisterGameObjectKind<CKXFlowersVazon>("KXObjects::CKXFlowersVazon"); }},
        {"KXObjects::CKXRiverWater", &RegisterRiverWaterClass},
    };
    return kRows;
}

} // namespace KXObjects
