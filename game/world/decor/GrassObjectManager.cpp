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
    const double r = static_cast<double>(Ostrel::GetRandomGenerator().Next()) * 2.3283064365386963e-10;
    m_countdown = static_cast<float>(m_minimumDelay + r * (static_cast<double>(m_maximumDelay) - m_minimumDelay));
}

void CBaseGrassObjectManager::CountDownAndSpawn(float step)
{
    if (!m_spawnActive) {
        return;
    }
    m_countdown -= step;
    if (m_countdown >= 0.0f) {
        return;
    }
    RandomizeSpawnDelay();
    Ostrel::Geometry::CPoint point{0, 0};
    CKXLevel* level = GetLevel();
    if (m_positionSet != nullptr && level != nullptr && level->GetRandomPosManager() != nullptr) {
        point = level->GetRandomPosManager()->GetRandomPosition(*m_positionSet, 0);
    }
    SpawnAt(point.x, point.y);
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
