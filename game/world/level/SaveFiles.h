#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/foundation/ConfigFileReplace.h"
#include "engine/foundation/String.h"

namespace Ostrel {
class CArchive;
}

// The files of a profile's save game: where it lives, how a new save replaces the old one so that
// a crash or a full disk never leaves the player without a readable copy, and how the ".bak" copy
// is put back when the save cannot be read.
namespace KXSaveFiles {

// The outer chunk's id: the characters K, X, -, 2 in file order, read as one little-endian word.
inline constexpr int32_t kOuterChunkId = 'K' | ('X' << 8) | ('-' << 16) | ('2' << 24);
// The last record inside the outer chunk: the CRC-32 (zlib's) of every byte of the file before
// the checksum's own four, as they lie on disk. Readers that do not know it stop before it.
inline constexpr int32_t kChecksumChunkId = 0x5C4C;

// Writing: the checksum record with a placeholder value, as the outer chunk's last record.
void WriteChecksumRecord(Ostrel::CArchive& archive);
// Puts the checksum into the placeholder of a finished image that ends with its record; an image
// that does not is left as it is.
void SealSaveImage(std::vector<uint8_t>& bytes);

enum class ESaveChecksum {
    // An older save (or no save at all: its reader tells why); its records are checked as read.
    Absent,
    Matches,
    // The bytes changed after writing, the record itself is damaged, or the outer chunk's records
    // do not fill it exactly.
    Damaged,
};
ESaveChecksum CheckSaveChecksum(const uint8_t* bytes, size_t count);

// The 32-bit hash that names a profile's save, over the bytes of the name.
uint32_t HashProfileName(std::string_view name) noexcept;

// `dataFolder` (the per-user data folder, ending in '/', or empty for the current folder), then
// "saves/", then the name's hash as "%x.sav".
Ostrel::CString GetSaveFileName(const Ostrel::CString& dataFolder, const Ostrel::CString& profileName);
// The same name, after creating every missing folder of "<dataFolder>saves/" readable by its
// owner only. Throws CException "Can't create Directory '%s'" naming the folder that failed.
Ostrel::CString PrepareSaveFileName(const Ostrel::CString& dataFolder, const Ostrel::CString& profileName);

Ostrel::CString GetBackupFileName(const Ostrel::CString& saveFileName);
// Where a save that failed to load is set aside.
Ostrel::CString GetSetAsideFileName(const Ostrel::CString& saveFileName);

// True when the bytes start with the outer chunk's header (read through the archive's byte
// substitution) and that chunk's size covers exactly the rest, and no checksum record says the
// bytes changed: a save written to its end and not damaged since.
bool IsCompleteSaveImage(const uint8_t* bytes, size_t count);

// Replaces the save with `bytes` through a temporary file. Only once the new save is in place,
// and only when the previous save was complete, does the previous save become the ".bak" copy
// (its file under a second name, or where the folder cannot hold one a copy through a temporary
// file of its own); one flush of the folder covers both renames. A previous save that is not
// complete is first copied to
// a free set-aside name. On failure the old save stays and the failure is logged
// at level 0; the result says whether the new save is in place, or which step failed.
Ostrel::EReplaceResult WriteSaveFile(const Ostrel::CString& saveFileName, const uint8_t* bytes, size_t count,
                                     Ostrel::IFileReplaceSteps& steps = Ostrel::GetDiskReplaceSteps());

// The first of "<save>.bad", "<save>.bad.2", "<save>.bad.3" ... that names nothing yet; empty when
// too many are kept already.
Ostrel::CString FindSetAsideFileName(const Ostrel::CString& saveFileName);

enum class ERestoreResult {
    // No whole ".bak" copy: every file stays as it was.
    NoWholeBackup,
    // The copy took the failing save's place.
    Restored,
    // The copy is whole but could not take the save's place (a read-only folder, say): every file
    // stays as it was, and the copy is to be read where it lies.
    ReadInPlace,
};

// Only when the ".bak" copy is a whole save: sets the failing save (when there is one) aside under
// a name no earlier set-aside file holds and puts the copy in its place through a temporary file;
// the ".bak" stays. When a step fails the files are put back as they were.
ERestoreResult RestoreBackupSave(const Ostrel::CString& saveFileName,
                                 Ostrel::IFileReplaceSteps& steps = Ostrel::GetDiskReplaceSteps());

// How a continue ended when the save did not read whole; the player is told once.
enum class ESaveRecovery {
    // Played from the backup copy, which took the save's place or was read where it lies.
    FromBackup,
    // Neither copy read: a new game started.
    NewGame,
    // The save read only in part and no whole copy is left: the player chooses between what could
    // be read and a new game.
    PartlyRead,
};

// Moves the save to a free set-aside name, so that no later save rotates it into the ".bak"; false
// (logged) when it cannot be moved.
bool SetSaveAside(const Ostrel::CString& saveFileName,
                  Ostrel::IFileReplaceSteps& steps = Ostrel::GetDiskReplaceSteps());

} // namespace KXSaveFiles
