// The interior's record in the save game, and reading it straight out of the player's save file
// for the main menu, where no level is there to read the save.
#include "game/app/InterierPart.h"

#include <new>
#include <vector>

#include "engine/app/StdApplication.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/SaveFiles.h"

namespace {

namespace ChunkIO = KXCommands::ChunkIO;
using KXInterier::CInterierItem;

constexpr uint8_t kItemMarker = 1;
constexpr uint8_t kEndMarker = 0;

int64_t Position(Ostrel::CArchive& archive)
{
    return archive.Tell();
}

// A reader that went past its chunk read its neighbour's bytes as its own.
void FinishChunk(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk)
{
    if (Position(archive) > chunk.GetEnd()) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
    ChunkIO::SkipToEnd(archive, chunk);
}

// An engine string whose length must fit what is left of the chunk before anything is allocated.
Ostrel::CString ReadNameIn(Ostrel::CArchive& archive, int64_t end)
{
    const int64_t start = Position(archive);
    uint8_t shortLength = 0;
    archive.Read(&shortLength, 1);
    int64_t length = shortLength;
    if (shortLength == 0xFF) {
        length = archive.ReadUInt16();
        if (length > 0xFFFD) {
            length = archive.ReadUInt32();
        }
    }
    const int64_t left = end - Position(archive);
    if (length > left) {
        Ostrel::ThrowShortRead(length, left);
    }
    archive.SeekTo(static_cast<int>(start));
    Ostrel::CString name;
    archive.ReadString(name);
    return name;
}

// The item of a stored name, or null for a name the enumeration or the layout lacks.
CInterierItem* FindStoredItem(const CKXInterierPart& part, const Ostrel::CString& name)
{
    int32_t id = EInterierItemID::NONE;
    if (!GetInterierItemTable().FindValue(name.c_str(), id)) {
        return nullptr;
    }
    return part.GetItem(id);
}

} // namespace

void CKXInterierPart::Serialize(Ostrel::CArchive& archive, int64_t limit)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(RECORD_CHUNK_ID, 0));
        for (const Ostrel::ref_ptr<CInterierItem>& item : m_items) {
            archive.Write(&kItemMarker, 1);
            archive.WriteString(Ostrel::CString(EnumValueToName(GetInterierItemTable(), item->GetId())));
            archive.BeginChunk(Ostrel::CFileChunk(ITEM_CHUNK_ID, 0));
            item->Serialize(archive);
            archive.EndChunk();
        }
        archive.Write(&kEndMarker, 1);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk record = ChunkIO::ReadChunkIn(archive, RECORD_CHUNK_ID, limit);
    for (;;) {
        uint8_t marker = 0;
        if (ChunkIO::BytesLeftIn(archive, record) < 1) {
            Ostrel::ThrowShortRead(1, 0);
        }
        archive.Read(&marker, 1);
        if (marker == kEndMarker) {
            break;
        }
        ReadItemRecord(archive, record.GetEnd());
    }
    FinishChunk(archive, record);
}

void CKXInterierPart::ReadItemRecord(Ostrel::CArchive& archive, int64_t limit)
{
    const Ostrel::CString name = ReadNameIn(archive, limit);
    const Ostrel::CFileChunk chunk = ChunkIO::ReadChunkIn(archive, ITEM_CHUNK_ID, limit);
    // A saved item that the layout no longer has is skipped.
    if (CInterierItem* item = FindStoredItem(*this, name)) {
        // The item reads from its own chunk's bytes only: a record that asks for more than its
        // chunk holds fails there instead of reading its neighbour's bytes as its own.
        std::vector<uint8_t> bytes(static_cast<size_t>(chunk.GetSize()));
        archive.Read(bytes.data(), chunk.GetSize());
        Ostrel::CMemoryFile image(bytes.data(), chunk.GetSize());
        Ostrel::CArchive own(image, false, false);
        item->Serialize(own);
    }
    ChunkIO::SkipToEnd(archive, chunk);
}

bool CKXInterierPart::LoadFromSaveFile()
{
    auto* application = dynamic_cast<Ostrel::CStdApplication*>(GetApplication());
    const Ostrel::CStdGamePlayerProfiles* profiles = application != nullptr ? application->GetProfiles() : nullptr;
    const Ostrel::CStdGamePlayerProfile* profile = profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
    if (profile == nullptr) {
        return false;
    }
    const Ostrel::CString fileName =
        KXSaveFiles::GetSaveFileName(application->GetPerMachineFolder(), profile->GetName());
    Ostrel::CStdioFile file;
    if (!file.Open(fileName.c_str(), "rb")) {
        return false;
    }
    try {
        ReadSave(file);
    } catch (...) {
        file.Close();
        throw;
    }
    file.Close();
    return true;
}

void CKXInterierPart::ReadSave(Ostrel::CAbstractFile& file)
{
    Ostrel::CString failure;
    try {
        Ostrel::CArchive archive(file, false, true);
        const Ostrel::CFileChunk outer =
            ChunkIO::ReadChunkIn(archive, KXSaveFiles::kOuterChunkId, Position(archive) + archive.GetBytesLeft());
        const Ostrel::CFileChunk interior = ChunkIO::ReadChunkIn(archive, INTERIOR_CHUNK_ID, outer.GetEnd());
        // The record seeks past every item: on a buffered disk file each seek costs a refill, so
        // the chunk (checked against the file's size above) is read whole first.
        std::vector<uint8_t> body(static_cast<size_t>(interior.GetSize()));
        archive.Read(body.data(), interior.GetSize());
        Ostrel::CMemoryFile image(body.data(), interior.GetSize());
        Ostrel::CArchive record(image, false, false);
        Serialize(record, interior.GetSize());
        return;
    } catch (const Ostrel::CException& exception) {
        failure = exception.What();
    } catch (const std::bad_alloc&) {
        failure = "the interior record asks for more memory than there is";
    }
    // A damaged record leaves the interior as a new game has it.
    Ostrel::LogError("WARNING: %s", failure.c_str());
    LoadItems();
}
