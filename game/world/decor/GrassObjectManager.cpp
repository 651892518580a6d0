/*
 * Counts down to the next ground item and spawns it at a random point of a chosen position set.
 * Update hands the frame step to CountDownAndSpawn, which draws the next delay and then reaches
 * the virtual SpawnAt through SpawnNow. The delay bounds and the position set have to be supplied
 * from outside, since the save keeps just the countdown and the active flag.
 */
#include "game/world/decor/GrassObjectManager.h"

#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Random.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLevel.h"

namespace KXObjects {

namespace ChunkIO = KXCommands::ChunkIO;

CBaseGrassObjectManager::CBaseGrassObjectManager() = default;

void CBaseGrassObjectManager::RandomizeSpawnDelay()
{
    if (m_maximumDelay == m_minimumDelay) {
        m_countdown = m_minimumDelay;
        return;
    }
    // The factor is 2^-32, which turns a 32-bit draw into a fraction from 0 to just below 1: with
    // bounds 10 and 30, a draw of 2^31 gives 0.5 and so a delay of 20.
    const double r = static_cast<double>(Ostrel::GetRandomGenerator().Next()) * 2.3283064365386963e-10;
    m_countdown = static_cast<float>(m_minimumDelay + r * (static_cast<double>(m_maximumDelay) - m_minimumDelay));
}

namespace {

// A set without shapes, or whose shapes have no area, has no point to give: nothing spawns then.
bool CanGivePoints(const CRandomPosManager::SPositionSet* set) noexcept
{
    if (set == nullptr) {
        return false;
    }
    for (const CRandomPosManager::SEntry& entry : set->entries) {
        if (entry.weight > 0) {
            return true;
        }
    }
    return false;
}

} // namespace

CRandomPosManager::SPositionSet* CBaseGrassObjectManager::SetPlaceSet(const char* layerName)
{
    CKXLevel* level = GetLevel();
    // The set stays with the level's position manager and is merely pointed to here, so the
    // pointer must not be used after that manager is gone.
    m_positionSet = level != nullptr && level->GetRandomPosManager() != nullptr
                        ? &level->GetRandomPosManager()->GetPlaceSet(layerName)
                        : nullptr;
    return m_positionSet;
}

bool CBaseGrassObjectManager::GetRandomPosition(Ostrel::Geometry::CPoint& point) const
{
    CKXLevel* level = GetLevel();
    if (!CanGivePoints(m_positionSet) || level == nullptr || level->GetRandomPosManager() == nullptr) {
        return false;
    }
    point = level->GetRandomPosManager()->GetRandomPosition(*m_positionSet, 0);
    return true;
}

bool CBaseGrassObjectManager::GetNearestPosition(int32_t x, int32_t y, Ostrel::Geometry::CPoint& point) const
{
    CKXLevel* level = GetLevel();
    if (!CanGivePoints(m_positionSet) || level == nullptr || level->GetRandomPosManager() == nullptr) {
        return false;
    }
    point = level->GetRandomPosManager()->GetNearestPosition(*m_positionSet, x, y);
    return true;
}

void CBaseGrassObjectManager::SpawnNow()
{
    Ostrel::Geometry::CPoint point{0, 0};
    if (GetRandomPosition(point)) {
        SpawnAt(point.x, point.y);
    }
}

void CBaseGrassObjectManager::CountDownAndSpawn(float step)
{
    if (!IsActive()) {
        return;
    }
    m_countdown -= step;
    if (m_countdown >= 0.0f) {
        return;
    }
    // Drawing the delay first lets a SpawnAt override set its own countdown without losing it. One
    // call spawns at most one item: 0.5 left and a step of 3 still gives one. If no point can be
    // given, the delay is used up all the same.
    RandomizeSpawnDelay();
    SpawnNow();
}

void CBaseGrassObjectManager::Update(float dt, float time)
{
    IGameObject::Update(dt, time);
    CountDownAndSpawn(dt);
}

void CBaseGrassObjectManager::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        ChunkIO::SerializeFloat(archive, m_countdown);
        ChunkIO::SerializeByte(archive, m_spawnActive);
        archive.EndChunk();
        return;
    }
    // The countdown is read into a local so that a non-finite value never reaches the member; the
    // 0 used instead makes a spawn due at the next active update with a positive step.
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    float countdown = 0.0f;
    ChunkIO::SerializeFloat(archive, countdown);
    ChunkIO::SerializeByte(archive, m_spawnActive);
    chunk.Check(archive);
    // A damaged countdown would never run out.
    m_countdown = std::isfinite(countdown) ? countdown : 0.0f;
}

void RegisterGrassObjectManagerClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CBaseGrassObjectManager>("KXObjects::CBaseGrassObjectManager");
    RegisterBase<CBaseGrassObjectManager, IGameObject>();
    AddDefaultConstructor<CBaseGrassObjectManager>();
}

} // namespace KXObjects
