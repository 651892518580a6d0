/*
 * Lets a command carry its object through a save as an id. With a level the level's own record
 * does the work, and without one a chunk of the same purpose is written or read here.
 */
#include "game/world/behaviour/ObjectReference.h"

#include "engine/foundation/Archive.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLevel.h"

namespace KXCommands {

namespace {

constexpr int32_t kObjectPtrChunkId = 0xBA12;

} // namespace

int32_t SerializeObjectPtr(Ostrel::CArchive& archive, CKXLevel* level, int32_t objectId)
{
    if (level != nullptr) {
        if (archive.IsWriting()) {
            level->SerializeObjectPtr(archive, level->GetObjectByID(objectId));
            return objectId;
        }
        const Ostrel::ref_ptr<KXObjects::IGameObject> object = level->SerializeObjectPtr(archive, nullptr);
        return object != nullptr ? object->GetId() : 0;
    }
    // Without a level no object can be named or brought back: an invalid reference.
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kObjectPtrChunkId);
        bool valid = false;
        ChunkIO::SerializeByte(archive, valid);
        archive.EndChunk();
        return objectId;
    }
    // The chunk's content is passed over, but it still has to be consumed so that the next read
    // starts behind it.
    ChunkIO::SkipToEnd(archive, ChunkIO::ReadPlain(archive, kObjectPtrChunkId));
    return 0;
}

} // namespace KXCommands
