#include "game/world/level/SaveFiles.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "platform/AppFolders.h"

#include <zlib.h>

namespace KXSaveFiles {

namespace {

uint32_t ReadLittleEndianWord(const unsigned char* bytes) noexcept
{
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
           (uint32_t{bytes[3]} << 24);
}

// The whole file, or false when it cannot be read. A file larger than any chunk size can describe
// is no save and is not read.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    bool read = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size >= 0 && size <= INT_MAX && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<size_t>(size));
            read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
        }
    }
    std::fclose(file);
    return read;
}

const char* DescribeFailure(Ostrel::EReplaceResult result) noexcept
{
    switch (result) {
    case Ostrel::EReplaceResult::CannotCreate:
        return "cannot create the temporary file";
    case Ostrel::EReplaceResult::CannotWrite:
        return "cannot write the temporary file";
    case Ostrel::EReplaceResult::CannotRename:
        return "cannot rename the temporary file";
    case Ostrel::EReplaceResult::Replaced:
        break;
    }
    return "replaced";
}

uint32_t Crc32(const uint8_t* bytes, size_t count) noexcept
{
    uLong crc = crc32(0L, Z_NULL, 0);
    while (count > 0) {
        const uInt part = static_cast<uInt>(std::min<size_t>(count, UINT_MAX));
        crc = crc32(crc, bytes, part);
        bytes += part;
        count -= part;
    }
    return static_cast<uint32_t>(crc);
}

constexpr int kChecksumBytes = 4;
// Set-aside saves kept beside one save: beyond these nothing more is set aside.
constexpr int kMaxSetAsideFiles = 99;

// Anything under the name, a dangling link or a folder included.
bool PathExists(const char* path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

void WriteChecksumRecord(Ostrel::CArchive& archive)
{
    archive.BeginChunk(Ostrel::CFileChunk(kChecksumChunkId, 0));
    archive.SerializeIntValue(0);
    archive.EndChunk();
}

void SealSaveImage(std::vector<uint8_t>& bytes)
{
    constexpr size_t recordBytes = Ostrel::CFileChunk::HEADER_SIZE + kChecksumBytes;
    if (bytes.size() < recordBytes || bytes.size() > INT_MAX) {
        return;
    }
    Ostrel::CMemoryFile tail(bytes.data() + bytes.size() - recordBytes, static_cast<int>(recordBytes));
    Ostrel::CArchive tailArchive(tail, false, true);
    Ostrel::CFileChunk record;
    if (!tailArchive.ReadChunkHeader(record, kChecksumChunkId) || record.GetSize() != kChecksumBytes) {
        return;
    }
    const size_t covered = bytes.size() - kChecksumBytes;
    // The value goes through the archive's byte substitution as every other byte of the file.
    Ostrel::CMemoryFile value;
    Ostrel::CArchive archive(value, true, true);
    archive.SerializeIntValue(static_cast<int32_t>(Crc32(bytes.data(), covered)));
    std::copy(value.GetBuffer(), value.GetBuffer() + kChecksumBytes, bytes.begin() + static_cast<std::ptrdiff_t>(covered));
}

ESaveChecksum CheckSaveChecksum(const uint8_t* bytes, size_t count)
{
    if (count < Ostrel::CFileChunk::HEADER_SIZE || count > INT_MAX) {
        return ESaveChecksum::Absent;
    }
    Ostrel::CMemoryFile image(bytes, static_cast<int>(count));
    Ostrel::CArchive archive(image, false, true);
    Ostrel::CFileChunk outer;
    if (!archive.ReadChunkHeader(outer, kOuterChunkId) || outer.GetSize() < 0 ||
        outer.GetEnd() > static_cast<int64_t>(count)) {
        return ESaveChecksum::Absent;
    }
    // The outer chunk's records, each skipped by its size, tile it exactly up to the checksum
    // record or, in an older save, to its end: a size that does not is damage.
    while (int64_t{image.Tell()} < outer.GetEnd()) {
        Ostrel::CFileChunk record;
        if (outer.GetEnd() - image.Tell() < Ostrel::CFileChunk::HEADER_SIZE || !archive.ReadChunkHeader(record, 0) ||
            record.GetSize() < 0 || record.GetEnd() > outer.GetEnd()) {
            return ESaveChecksum::Damaged;
        }
        if (record.GetId() == kChecksumChunkId) {
            if (record.GetSize() != kChecksumBytes || record.GetEnd() != outer.GetEnd()) {
                return ESaveChecksum::Damaged;
            }
            const uint32_t stored = static_cast<uint32_t>(archive.ReadInt32());
            const size_t covered = static_cast<size_t>(record.GetEnd()) - kChecksumBytes;
            return stored == Crc32(bytes, covered) ? ESaveChecksum::Matches : ESaveChecksum::Damaged;
        }
        image.Seek(static_cast<int>(record.GetEnd()), Ostrel::SEEK_ORIGIN_BEGIN);
    }
    return ESaveChecksum::Absent;
}

uint32_t HashProfileName(std::string_view name) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    const size_t blockBytes = name.size() - name.size() % 16;
    uint32_t hash = 0;
    for (size_t offset = 0; offset < blockBytes; offset += 16) {
        const uint32_t w0 = ReadLittleEndianWord(bytes + offset);
        const uint32_t w1 = ReadLittleEndianWord(bytes + offset + 4);
        const uint32_t w2 = ReadLittleEndianWord(bytes + offset + 8);
        const uint32_t w3 = ReadLittleEndianWord(bytes + offset + 12);
        hash = std::rotr(hash + w0, 21) ^ w3 ^ std::rotr(w2, 7) ^ std::rotr(w1, 14);
    }
    for (size_t offset = blockBytes; offset < name.size(); ++offset) {
        hash ^= bytes[offset];
        hash = std::rotr(hash, 7);
    }
    return hash;
}

Ostrel::CString GetSaveFileName(const Ostrel::CString& dataFolder, const Ostrel::CString& profileName)
{
    char fileName[16];
    std::snprintf(fileName, sizeof(fileName), "%x.sav", HashProfileName(profileName.View()));
    return dataFolder + "saves/" + fileName;
}

Ostrel::CString PrepareSaveFileName(const Ostrel::CString& dataFolder, const Ostrel::CString& profileName)
{
    // Every folder of the chain, from the first below the root; folders already there keep their
    // own permissions. Every save but the first finds the whole chain there, with one call.
    const std::string folder = std::string(dataFolder.View()) + "saves/";
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        return GetSaveFileName(dataFolder, profileName);
    }
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        if (folder[slash - 1] == '/') {
            continue;
        }
        const std::string part = folder.substr(0, slash);
        if (!Ostrel::Platform::CreatePrivateFolder(part)) {
            Ostrel::ThrowException("Can't create Directory '%s'", part.c_str());
        }
    }
    return GetSaveFileName(dataFolder, profileName);
}

Ostrel::CString GetBackupFileName(const Ostrel::CString& saveFileName)
{
    return saveFileName + ".bak";
}

Ostrel::CString GetSetAsideFileName(const Ostrel::CString& saveFileName)
{
    return saveFileName + ".bad";
}

bool IsCompleteSaveImage(const uint8_t* bytes, size_t count)
{
    if (count < Ostrel::CFileChunk::HEADER_SIZE || count > INT_MAX) {
        return false;
    }
    Ostrel::CMemoryFile image(bytes, static_cast<int>(count));
    Ostrel::CArchive archive(image, false, true);
    Ostrel::CFileChunk outer;
    return archive.ReadChunkHeader(outer, kOuterChunkId) &&
           int64_t{outer.GetSize()} == static_cast<int64_t>(count) - Ostrel::CFileChunk::HEADER_SIZE &&
           CheckSaveChecksum(bytes, count) != ESaveChecksum::Damaged;
}

Ostrel::EReplaceResult WriteSaveFile(const Ostrel::CString& saveFileName, const uint8_t* bytes, size_t count,
                                     Ostrel::IFileReplaceSteps& steps)
{
    // The previous save is kept in memory, as its file is replaced before the copy is refreshed.
    std::vector<uint8_t> previous;
    const bool previousRead = ReadWholeFile(saveFileName.c_str(), previous);
    const bool previousComplete = previousRead && IsCompleteSaveImage(previous.data(), previous.size());
    // A damaged save that no backup replaced (neither copy read whole) is still the player's
    // game: it is kept beside the others set aside rather than written over.
    if (previousRead && !previousComplete && !previous.empty()) {
        const Ostrel::CString setAside = FindSetAsideFileName(saveFileName);
        if (setAside.IsEmpty() || Ostrel::ReplaceFileContents(setAside.c_str(), previous.data(), previous.size(),
                                                              steps) != Ostrel::EReplaceResult::Replaced) {
            Ostrel::LogError("WARNING: Can't set the damaged save file '%s' aside", saveFileName.c_str());
        } else {
            Ostrel::LogError("WARNING: Damaged save file set aside as '%s'", setAside.c_str());
        }
    }

    // The previous save is already on the disk: a second name for its file, made before the save
    // is replaced, becomes the backup without writing or flushing its bytes again. Where the
    // folder holds no such names, the bytes read above are copied.
    const Ostrel::CString backup = GetBackupFileName(saveFileName);
    const std::string linkedBackup = std::string(backup.c_str()) + ".tmp";
    bool linked = false;
    if (previousComplete) {
        steps.Remove(linkedBackup.c_str());
        linked = steps.Link(saveFileName.c_str(), linkedBackup.c_str());
    }
    const std::string temporary = std::string(saveFileName.c_str()) + ".tmp";
    Ostrel::EReplaceResult saved = Ostrel::WriteTemporaryFile(saveFileName.c_str(), bytes, count, steps);
    if (saved == Ostrel::EReplaceResult::Replaced && !steps.Rename(temporary.c_str(), saveFileName.c_str())) {
        steps.Remove(temporary.c_str());
        saved = Ostrel::EReplaceResult::CannotRename;
    }
    if (saved != Ostrel::EReplaceResult::Replaced) {
        if (linked) {
            steps.Remove(linkedBackup.c_str());
        }
        Ostrel::LogError("WARNING: Can't write save file '%s': %s", saveFileName.c_str(), DescribeFailure(saved));
        return saved;
    }
    if (linked && !steps.Rename(linkedBackup.c_str(), backup.c_str())) {
        steps.Remove(linkedBackup.c_str());
        linked = false;
    }
    // One flush of the folder for both renames: should the second not reach the disk, the backup
    // is the game before, which reads whole as well.
    steps.FlushFolder(saveFileName.c_str());
    if (previousComplete && !linked) {
        const Ostrel::EReplaceResult copied =
            Ostrel::ReplaceFileContents(backup.c_str(), previous.data(), previous.size(), steps);
        if (copied != Ostrel::EReplaceResult::Replaced) {
            Ostrel::LogError("WARNING: Can't refresh backup save '%s': %s", backup.c_str(), DescribeFailure(copied));
        }
    }
    return Ostrel::EReplaceResult::Replaced;
}

Ostrel::CString FindSetAsideFileName(const Ostrel::CString& saveFileName)
{
    const Ostrel::CString first = GetSetAsideFileName(saveFileName);
    for (int number = 1; number <= kMaxSetAsideFiles; ++number) {
        Ostrel::CString name = first;
        if (number > 1) {
            char suffix[16];
            std::snprintf(suffix, sizeof(suffix), ".%d", number);
            name = first + suffix;
        }
        if (!PathExists(name.c_str())) {
            return name;
        }
    }
    return Ostrel::CString();
}

ERestoreResult RestoreBackupSave(const Ostrel::CString& saveFileName, Ostrel::IFileReplaceSteps& steps)
{
    Ostrel::LogError("Try to restore Baskuped save-file!");
    // Nothing moves unless a whole copy can take the failing save's place.
    const Ostrel::CString backup = GetBackupFileName(saveFileName);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(backup.c_str(), bytes) || !IsCompleteSaveImage(bytes.data(), bytes.size())) {
        Ostrel::LogError("WARNING: No whole backup save '%s'; the save file stays", backup.c_str());
        return ERestoreResult::NoWholeBackup;
    }

    // The failing save is kept for inspection, beside any kept before.
    Ostrel::CString setAside;
    if (PathExists(saveFileName.c_str())) {
        setAside = FindSetAsideFileName(saveFileName);
        if (setAside.IsEmpty() || !steps.Rename(saveFileName.c_str(), setAside.c_str())) {
            Ostrel::LogError("WARNING: Can't set the save file '%s' aside; the backup is read where it lies",
                             saveFileName.c_str());
            return ERestoreResult::ReadInPlace;
        }
        Ostrel::LogError("WARNING: Save file set aside as '%s'", setAside.c_str());
    }
    const Ostrel::EReplaceResult restored =
        Ostrel::ReplaceFileContents(saveFileName.c_str(), bytes.data(), bytes.size(), steps);
    if (restored != Ostrel::EReplaceResult::Replaced) {
        Ostrel::LogError("WARNING: Can't restore save file '%s': %s; the backup is read where it lies",
                         saveFileName.c_str(), DescribeFailure(restored));
        // The failing save goes back under its name rather than leave the name empty.
        if (!setAside.IsEmpty()) {
            steps.Rename(setAside.c_str(), saveFileName.c_str());
        }
        return ERestoreResult::ReadInPlace;
    }
    return ERestoreResult::Restored;
}

bool SetSaveAside(const Ostrel::CString& saveFileName, Ostrel::IFileReplaceSteps& steps)
{
    const Ostrel::CString setAside = FindSetAsideFileName(saveFileName);
    if (setAside.IsEmpty() || !steps.Rename(saveFileName.c_str(), setAside.c_str())) {
        Ostrel::LogError("WARNING: Can't set the damaged save file '%s' aside", saveFileName.c_str());
        return false;
    }
    Ostrel::LogError("WARNING: Damaged save file set aside as '%s'", setAside.c_str());
    return true;
}

} // namespace KXSaveFiles
