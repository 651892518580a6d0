#include "game/world/tasks/KXTaskManager.h"

#include "engine/foundation/Archive.h"
#include "game/world/behaviour/ChunkIO.h"

namespace KXObjects {

namespace {
constexpr int32_t kTaskRefChunk = 0x33B3;
}

void SerializeTaskRef(Ostrel::CArchive& archive, Ostrel::ref_ptr<CTaskBase>& task)
{
    namespace ChunkIO = KXCommands::ChunkIO;
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kTaskRefChunk);
        bool present = false;
        ChunkIO::SerializeByte(archive, present);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kTaskRefChunk);
    task = nullptr;
    ChunkIO::SkipToEnd(archive, chunk);
}

} // namespace KXObjects
