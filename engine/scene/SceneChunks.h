#pragma once

// The stored form of the scene objects in the chunk archive. Every object is written as an
// animatable record: its registered class name, its object id and, the first time it appears in
// one pass, its chunks. Later appearances store only the class name and the id, and the reader
// hands back the object read before.

#include <cstdint>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/RefCounted.h"
#include "engine/scene/Animatable.h"
#include "engine/scene/ClassDir.h"

namespace Ostrel::Scene {

enum ESceneChunkId : int32_t {
    CHUNK_SCENE = 0x4E454353,            // "SCEN"
    CHUNK_SUB_SCENE = 0x43534253,        // "SBSC"
    CHUNK_SUB_SCENE_BASE = 0x03465698,
    CHUNK_SCENE_OBJECT = 0x0CEBACEC,
    CHUNK_ANIMATABLE = 0xCCDD,
    CHUNK_LEGACY_PARAMS = 0x12D2,
    CHUNK_LEGACY_OBJECT = 0xA1B3,
    CHUNK_TIME_RANGE = 0x5CE0,
    CHUNK_CONTROLLER = 0x1080,
    CHUNK_STD_CONTROLLER = 0x0C0B,
    CHUNK_EASE_CURVES = 0xECEC,
    CHUNK_MULT_CURVES = 0x2AC7,
};

// The version every object is written with: the scene chunk's.
inline constexpr int32_t SCENE_VERSION = 262;
// The oldest scene chunk that can be read.
inline constexpr int32_t OLDEST_SCENE_VERSION = 257;
// How deep records may nest inside one another before a file is refused.
inline constexpr int MAX_RECORD_DEPTH = 256;

// The state of one scene read or write: the objects it shares by id, how deeply the records being
// read nest, and the objects the read created. CScene::Serialize uses the context attached to its
// archive when it finds one not yet in use (a loader that must reach its own state from the
// records, such as the place file's, derives from this class), else one of its own. Objects stored
// or read one by one, outside any scene, get a stand-alone context for the call.
class CSceneArchiveContext : public CArchiveContext {
public:
    CSceneArchiveContext() noexcept : m_shared(&m_ownShared) {}
    // Stand-alone: the shared objects are `shared`, created objects are not tracked.
    explicit CSceneArchiveContext(CSharedObjects& shared) noexcept : m_shared(&shared), m_standAlone(true) {}
    CSceneArchiveContext(const CSceneArchiveContext&) = delete;
    CSceneArchiveContext& operator=(const CSceneArchiveContext&) = delete;

    CSharedObjects& GetSharedObjects() noexcept { return *m_shared; }
    bool IsStandAlone() const noexcept { return m_standAlone; }
    bool IsInPass() const noexcept { return m_inPass; }

    // For the scene readers and writers. Links between scene objects are counted both ways, so a
    // half-read object held only by its own links would never be freed: a pass that fails releases
    // what it created, one that succeeds what it created but installed nowhere.
    void BeginPass();
    void EndPass(bool failed);
    void TrackCreated(const ref_ptr<CAnimatable>& object);
    size_t GetCreatedCount() const noexcept { return m_created.size(); }
    // Releases the objects created since `mark` and forgets them, from the shared objects too.
    void ReleaseCreatedSince(size_t mark);
    // Records being read inside one another.
    int m_recordDepth = 0;

private:
    void ReleaseOrphans();

    CSharedObjects m_ownShared;
    CSharedObjects* m_shared;
    std::vector<ref_ptr<CAnimatable>> m_created;
    bool m_standAlone = false;
    bool m_inPass = false;
};

// Reads one animatable record: "NULL" gives null; with `shared`, a record naming an object read
// before in this pass (same id, same class) gives that object. Throws CException for a class the
// registry does not know, records nested deeper than MAX_RECORD_DEPTH, and damaged data.
ref_ptr<CAnimatable> SerializeAnimatableRef(CArchive& archive, int32_t version, bool shared);
// Writes the record of `object`, or "NULL" for null or an object that is not alive.
void WriteAnimatableRef(CArchive& archive, CAnimatable* object, int32_t version);

// Throws CException "Wrong Chunk ID. Expected '%i', Receive: '%i'" unless a header of that id
// follows; the chunk's size must fit the stream.
void ReadExpectedChunk(CArchive& archive, CFileChunk& chunk, int32_t id);

} // namespace Ostrel::Scene
