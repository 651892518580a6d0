// The level's save game: the record of the whole running game, written in memory and put on disk
// through the save-file layer, read back into a level started from its layout, and the object
// reference record every serializer uses for links between objects.
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLevel.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/app/StdApplication.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/LevelShells.h"
#include "game/world/level/SaveFiles.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/shop/InterierHost.h"
#include "game/world/tasks/TaskBase.h"
#include "game/world/shop/KXShop.h"

namespace {

using KXCommands::ChunkIO::ReadChunkIn;

using KXObjects::IGameObject;
using Ostrel::ref_ptr;

// These ids go into the save and are asked for by value on reading, so changing one cuts off the
// saves already made. Writer and reader share the constant, which keeps the two directions in
// step.
constexpr int32_t kInteriorChunkId = 0xB0C3;
constexpr int32_t kInteriorRecordId = 0xB964;
constexpr int32_t kStateChunkId = 0x2230;
constexpr int32_t kTimedEventsChunkId = 0x2231;
constexpr int32_t kUserDataChunkId = 0x2232;
constexpr int32_t kReservedChunkId = 0x2233;
constexpr int32_t kObjectsChunkId = 0x2235;
constexpr int32_t kObjectEntryChunkId = 0xC052;
constexpr int32_t kEventFlagsChunkId = 0x3467;
constexpr int32_t kFoodFlagsChunkId = 0xAB02;
constexpr int32_t kStorageChunkId = 0x1A02;
constexpr int32_t kShopChunkId = 0xFEBE;
constexpr int32_t kScriptChunkId = 0xCED0;
constexpr int32_t kReferenceChunkId = 0xBA12;
constexpr int32_t kObjectDataChunkId = 0xC3DB;
// The smallest timed event: three floats and an empty name.
constexpr int64_t kTimedEventBytes = 13;

// One byte of 0 or 1, whatever size the platform gives bool, so the layout does not depend on the
// build.
void WriteBool(Ostrel::CArchive& archive, bool value)
{
    const uint8_t byte = value ? 1 : 0;
    archive.Write(&byte, 1);
}

bool ReadBool(Ostrel::CArchive& archive)
{
    bool value = false;
    archive.ReadBool(value);
    return value;
}

// The archive's direction decides whether the value is stored or replaced. One call serves both
// passes, which keeps the order of the fields the same in each.
void SerializeFloat(Ostrel::CArchive& archive, float& value)
{
    if (archive.IsWriting()) {
        archive.Write(&value, 4);
    } else {
        value = archive.ReadFloat();
    }
}

int64_t Position(Ostrel::CArchive& archive)
{
    return archive.Tell();
}

// The archive takes its offset as an int, so positions have to stay within INT_MAX; LoadSaveImage
// turns larger images away before any record is read.
void SeekTo(Ostrel::CArchive& archive, int64_t position)
{
    archive.SeekTo(static_cast<int>(position));
}

// A reader that went past its chunk read its neighbour's bytes as its own.
void CheckInside(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk)
{
    // Ending exactly on the end is the normal case: with the chunk ending at 120, position 120
    // passes and 121 throws.
    if (Position(archive) > chunk.GetEnd()) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
}

// Reading: the rest of the chunk is skipped; reading past it is a damaged record.
void FinishChunk(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk)
{
    // The check has to come before the seek, because seeking back to the end would hide an
    // overrun.
    CheckInside(archive, chunk);
    SeekTo(archive, chunk.GetEnd());
}

// The bytes from the position to the chunk's end.
int64_t LeftIn(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk)
{
    // Negative once the reader has passed the end. ReadCountIn then refuses even a count of 0,
    // since 0 is greater than the negative rest.
    return chunk.GetEnd() - Position(archive);
}

// A count from the file of items of at least `itemBytes` each that must fit the rest of the chunk.
int32_t ReadCountIn(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk, int64_t itemBytes)
{
    const int32_t count = archive.ReadInt32();
    const int64_t left = LeftIn(archive, chunk);
    // The product is made in 64 bits, so a huge count cannot wrap round and pass. With 100 bytes
    // left and items of at least 13 bytes, a count of 7 needs 91 and passes, while 8 needs 104 and
    // throws. The rest is measured after the count itself has been read.
    if (count < 0 || int64_t{count} * itemBytes > left) {
        Ostrel::ThrowShortRead(int64_t{count} * itemBytes, left);
    }
    return count;
}

// A record whose owner has not landed: written as its chunk with an empty body; reading skips
// whatever body the chunk holds.
void SerializeEmptyRecord(Ostrel::CArchive& archive, int32_t id, int64_t limit)
{
    // The limit matters to reading only; the writer ignores it.
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(id, 0));
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ReadChunkIn(archive, id, limit);
    SeekTo(archive, chunk.GetEnd());
}

// The interior screen's record while the screen lives; without it an empty record is written and
// whatever the save holds is skipped, so that the next screen keeps its defaults.
void SerializeInteriorRecord(Ostrel::CArchive& archive, int64_t limit)
{
    if (KXInterier::IInterierHost* host = KXInterier::IInterierHost::GetCurrent()) {
        host->SerializeRecord(archive, limit);
        return;
    }
    SerializeEmptyRecord(archive, kInteriorRecordId, limit);
}

// A store's record. Reading: a header that cannot be read or does not fit fails the save as any
// other would; a damaged body is skipped and counted, so that the rest of the save still reads.
void SerializeStorage(Ostrel::CArchive& archive, CFoodStorageBase& storage, int64_t limit, int32_t& skipped)
{
    if (archive.IsWriting()) {
        storage.Serialize(archive);
        return;
    }
    // The header is read once just to learn where the record ends, then the position goes back,
    // because the store's own Serialize reads the header again.
    const int64_t start = Position(archive);
    const Ostrel::CFileChunk chunk = ReadChunkIn(archive, kStorageChunkId, limit);
    SeekTo(archive, start);
    try {
        storage.Serialize(archive);
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("Serialize: %s", exception.What());
        // The count goes to the caller's m_skippedRecords, and anything above zero there makes
        // ReadSave report the load as failed.
        ++skipped;
    }
    // Reached after a full, a short and a failed read alike, so the next record starts at the
    // right byte in each case.
    SeekTo(archive, chunk.GetEnd());
}

// A level without a shop still writes and skips the shop's chunk.
void SerializeShop(Ostrel::CArchive& archive, CKXShop* shop, int64_t limit)
{
    if (shop == nullptr) {
        SerializeEmptyRecord(archive, kShopChunkId, limit);
        return;
    }
    shop->Serialize(archive);
    // The shop is not told the limit, so an overrun can only be noticed once it has returned. The
    // exception is not caught on the level's way up, so it fails the whole load.
    if (!archive.IsWriting() && Position(archive) > limit) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
}

// A level without a script (a test level) still writes and skips the script's chunk. True when
// reading skipped part of the record.
bool SerializeScript(Ostrel::CArchive& archive, CXMLScript* script, int64_t limit)
{
    if (script != nullptr) {
        script->Serialize(archive);
        // The script deals with its own damage and only reports it; SerializeLevelChunk adds it to
        // the skipped records.
        return archive.IsReading() && script->WasPartlyRead();
    }
    SerializeEmptyRecord(archive, kScriptChunkId, limit);
    return false;
}

// Looks up the object's dynamic class, so a reference to the base interface still finds the
// derived type. Null when there is no registry or the class is not registered.
const Ostrel::Reflection::CTypeInfo* FindClass(const IGameObject& object)
{
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    return registry != nullptr ? registry->FindTypeInfo(typeid(object)) : nullptr;
}

// The registered class name with its namespace; empty for a class the registry does not know.
std::string FullClassName(const IGameObject& object)
{
    const Ostrel::Reflection::CTypeInfo* type = FindClass(object);
    if (type == nullptr) {
        return std::string();
    }
    return type->namespaceName.empty() ? type->name : type->namespaceName + "::" + type->name;
}

// FullClassName as a text field, made in a buffer kept for the next reference written.
void WriteFullClassName(Ostrel::CArchive& archive, const IGameObject& object)
{
    // The text must match what HasFullClassName expects, because that comparison decides on
    // loading whether a record belongs to an object. An unregistered class is written as an empty
    // name, from which ReadObjectPtr creates nothing.
    const Ostrel::Reflection::CTypeInfo* type = FindClass(object);
    if (type == nullptr || type->namespaceName.empty()) {
        archive.WriteText(type != nullptr ? type->name.c_str() : "");
        return;
    }
    // The string keeps its capacity between calls, and each thread has its own. Its text is
    // written out before the object's record, so nested references may overwrite it.
    thread_local std::string name;
    name.assign(type->namespaceName).append("::").append(type->name);
    archive.WriteText(name.c_str());
}

// Whether FullClassName gives `name`, without making it: every reference read asks.
bool HasFullClassName(const IGameObject& object, std::string_view name)
{
    const Ostrel::Reflection::CTypeInfo* type = FindClass(object);
    if (type == nullptr) {
        return name.empty();
    }
    if (type->namespaceName.empty()) {
        return name == type->name;
    }
    const std::string_view space = type->namespaceName;
    // The length is tested first, so that the three parts cover the name without gap or overlap
    // and substr cannot start past its end. For "KXObjects::CUserData" that is 9 + 2 + 9 = 20
    // characters.
    return name.size() == space.size() + 2 + type->name.size() && name.starts_with(space) &&
           name.substr(space.size(), 2) == "::" && name.ends_with(type->name);
}

// A pointer alone does not make a reference valid: an object whose count has dropped to 0 is
// treated as absent by both the writer and the reader.
bool IsLive(const IGameObject* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

// Only villager classes may take a villager id from a save.
bool MayCreateUnder(const char* className, int32_t id)
{
    // Both ends belong to the villager range. An id outside it passes without a class check.
    if (id < LEVEL_UNIT_ID || id > LEVEL_UNIT_ID_MAX) {
        return true;
    }
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    if (registry == nullptr) {
        // Without the registry the class cannot be proved to be a villager's, so the id is
        // refused.
        return false;
    }
    const Ostrel::Reflection::CTypeInfo* type = registry->FindType(className);
    const Ostrel::Reflection::CTypeInfo* unit = registry->FindTypeInfo(typeid(CKXUnit));
    return type != nullptr && unit != nullptr && type->IsDerivedFrom(unit);
}

// Restores a value on leaving the scope.
template <typename T>
class CRestore {
public:
    // The old value is copied in the initializer list, before the body overwrites the field. The
    // destructor also runs while an exception unwinds, so limits and depths come back after a
    // damaged record too.
    CRestore(T& field, T value) : m_field(field), m_saved(field) { field = value; }
    ~CRestore() { m_field = m_saved; }
    // A second copy would write the old value back at its own, later moment and undo whatever had
    // been set in between.
    CRestore(const CRestore&) = delete;
    CRestore& operator=(const CRestore&) = delete;

private:
    T& m_field;
    T m_saved;
};

} // namespace

// --- The files ------------------------------------------------------------------------------------

void CKXLevel::SetSaveLocation(const Ostrel::CString& dataFolder, const Ostrel::CString& profileName)
{
    // Once set, this location wins over the player profile, and SaveGame no longer saves the
    // profiles first.
    m_hasSaveLocation = true;
    m_saveFolder = dataFolder;
    m_saveProfile = profileName;
}

// An explicit location comes first, then the application's current profile. On false both output
// strings are left as they were.
bool CKXLevel::ResolveSaveLocation(Ostrel::CString& dataFolder, Ostrel::CString& profileName) const
{
    if (m_hasSaveLocation) {
        dataFolder = m_saveFolder;
        profileName = m_saveProfile;
        return true;
    }
    // Another kind of application gives null here, just as no application does, and the location
    // then counts as unknown.
    auto* application =
        m_data != nullptr ? dynamic_cast<Ostrel::CStdApplication*>(m_data->GetApplication()) : nullptr;
    if (application == nullptr || application->GetProfiles() == nullptr ||
        application->GetProfiles()->GetCurrentProfile() == nullptr) {
        return false;
    }
    dataFolder = application->GetPerMachineFolder();
    profileName = application->GetProfiles()->GetCurrentProfile()->GetName();
    return true;
}

// Writes the running game to disk and returns whether the file was replaced. Before each stage
// m_saveFailure is set to the reason that stage would fail for, so an early return or an exception
// leaves a reason behind for GetSaveFailureKey.
bool CKXLevel::SaveGame()
{
    m_saveFailure = ESaveFailure::NothingToSave;
    // A load clears m_gameRunning and only FinishLoad sets it again, so a level left half read by
    // a failed load cannot be written over the player's save.
    if (!m_gameRunning) {
        Ostrel::LogError("Level: Save Game refused: no game is running");
        return false;
    }
    try {
        if (!m_hasSaveLocation && m_data != nullptr) {
            if (auto* application = dynamic_cast<Ostrel::CStdApplication*>(m_data->GetApplication())) {
                application->SaveProfiles();
            }
        }
        Ostrel::CString dataFolder;
        Ostrel::CString profileName;
        if (!ResolveSaveLocation(dataFolder, profileName)) {
            Ostrel::LogError("WARNING: Can't save game: no player profile");
            return false;
        }
        // Set before the call, since preparing the file name may throw and the handlers below do
        // not touch the reason.
        m_saveFailure = ESaveFailure::Folder;
        const Ostrel::CString fileName = KXSaveFiles::PrepareSaveFileName(dataFolder, profileName);
        Ostrel::LogMessage("Level: Save Game :%s", fileName.c_str());
        std::vector<uint8_t> bytes;
        m_saveFailure = ESaveFailure::Build;
        // The whole image is built in memory first, so a failure while serializing leaves the file
        // on disk untouched.
        if (!BuildSaveImage(bytes)) {
            return false;
        }
        switch (KXSaveFiles::WriteSaveFile(fileName, bytes.data(), bytes.size(), *m_saveSteps)) {
        case Ostrel::EReplaceResult::Replaced:
            // The only place where the reason becomes None: the new file has taken the old one's
            // place.
            m_saveFailure = ESaveFailure::None;
            return true;
        case Ostrel::EReplaceResult::CannotCreate:
            m_saveFailure = ESaveFailure::Folder;
            break;
        case Ostrel::EReplaceResult::CannotWrite:
            m_saveFailure = ESaveFailure::Write;
            break;
        case Ostrel::EReplaceResult::CannotRename:
            m_saveFailure = ESaveFailure::Replace;
            break;
        }
        return false;
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("ERROR: Can't save game: %s", exception.What());
    } catch (const std::exception& exception) {
        Ostrel::LogError("ERROR: Can't save game: %s", exception.what());
    } catch (...) {
        Ostrel::LogError("ERROR: Can't save game: unknown failure");
    }
    return false;
}

// Gives the text key for the message box and never null. Build, NothingToSave and None have no
// text of their own and share the general key.
const char* CKXLevel::GetSaveFailureKey(ESaveFailure failure) noexcept
{
    switch (failure) {
    case ESaveFailure::Folder:
        return "MSGBOX_SAVE_FAILED_FOLDER";
    case ESaveFailure::Write:
        return "MSGBOX_SAVE_FAILED_WRITE";
    case ESaveFailure::Replace:
        return "MSGBOX_SAVE_FAILED_REPLACE";
    case ESaveFailure::None:
    case ESaveFailure::NothingToSave:
    case ESaveFailure::Build:
        break;
    }
    return "MSGBOX_SAVE_FAILED_GAME";
}

// Nests the level record and the checksum record in one outer chunk, then seals the finished
// bytes. The counterpart is ReadSave, which checks the bytes before it opens that same chunk.
bool CKXLevel::BuildSaveImage(std::vector<uint8_t>& bytes)
{
    try {
        Ostrel::CMemoryFile image;
        Ostrel::CArchive archive(image, true, true);
        archive.BeginChunk(Ostrel::CFileChunk(KXSaveFiles::kOuterChunkId, 0));
        Serialize(archive);
        // Written before the outer chunk is closed, so the checksum record lies inside it, behind
        // the level's records.
        KXSaveFiles::WriteChecksumRecord(archive);
        archive.EndChunk();
        bytes.assign(image.GetBuffer(), image.GetBuffer() + image.GetSize());
        // Sealing needs the final bytes, so it comes after EndChunk and after the copy out of the
        // memory file; a later change to the bytes would no longer match the seal.
        KXSaveFiles::SealSaveImage(bytes);
        return true;
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("ERROR: Can't Save Game File to Memory! Exception: %s", exception.What());
    } catch (const std::exception& exception) {
        Ostrel::LogError("ERROR: Can't Save Game File to Memory! Exception: %s", exception.what());
    }
    // An exception skips the clearing at the end of Serialize, so the entries of the broken pass
    // are dropped here.
    ClearSerializeTables();
    return false;
}

bool CKXLevel::LoadGame()
{
    // Cleared before anything can fail, so that after a load that does not succeed SaveGame
    // refuses to run.
    m_gameRunning = false;
    m_partlyReadSave = false;
    Ostrel::CString dataFolder;
    Ostrel::CString profileName;
    if (!ResolveSaveLocation(dataFolder, profileName)) {
        Ostrel::LogError("Can't open Save File");
        return false;
    }
    return LoadSaveFile(KXSaveFiles::GetSaveFileName(dataFolder, profileName));
}

// Reads the backup where it lies and leaves the main save file alone, unlike RestoreBackupSave,
// which works on the files and does not touch the level.
bool CKXLevel::LoadBackupInPlace()
{
    m_gameRunning = false;
    m_partlyReadSave = false;
    Ostrel::CString dataFolder;
    Ostrel::CString profileName;
    if (!ResolveSaveLocation(dataFolder, profileName)) {
        Ostrel::LogError("Can't open Save File");
        return false;
    }
    return LoadSaveFile(KXSaveFiles::GetBackupFileName(KXSaveFiles::GetSaveFileName(dataFolder, profileName)));
}

bool CKXLevel::LoadSaveFile(const Ostrel::CString& fileName)
{
    Ostrel::LogMessage("Level: Load Saved Game: %s", fileName.c_str());
    // Remembered before the file is opened, because SetPartlyReadSaveAside needs to know which
    // file the damaged records came from.
    m_loadedFileName = fileName;
    Ostrel::CStdioFile file;
    if (!file.Open(fileName.c_str(), "rb")) {
        Ostrel::LogError("Can't open Save File");
        return false;
    }
    // Read whole first: the records seek and ask for the bytes left all the time, which on a
    // buffered disk file costs a system call each.
    try {
        Ostrel::CMemoryFile image(file, file.GetSize());
        // The memory image holds the bytes from here on, so the file is not kept open while the
        // records are read.
        file.Close();
        return ReadSave(image.GetBuffer(), static_cast<size_t>(image.GetSize()));
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("Serialize: Load Game Exception: %s", exception.What());
    }
    return false;
}

bool CKXLevel::LoadSaveImage(const uint8_t* bytes, size_t count)
{
    m_gameRunning = false;
    // No file to set aside should the image read only in part.
    m_loadedFileName = Ostrel::CString();
    // ReadSave passes the size on as an int, so a larger count must be stopped before that cast.
    if (count > static_cast<size_t>(INT_MAX)) {
        Ostrel::LogError("Serialize: Load Game Exception: %s", "the save is larger than 2 GB");
        return false;
    }
    return ReadSave(bytes, count);
}

// Checks the bytes, reads the records into the level and finishes the load. True means that every
// record was read; on false the level may already hold part of the save, and m_partlyReadSave
// tells whether the reading at least reached the end.
bool CKXLevel::ReadSave(const uint8_t* bytes, size_t count)
{
    m_partlyReadSave = false;
    // Done before any record is read, so a save refused here leaves the level's contents
    // unchanged. Only the result Damaged stops the load.
    if (KXSaveFiles::CheckSaveChecksum(bytes, count) == KXSaveFiles::ESaveChecksum::Damaged) {
        Ostrel::LogError("Serialize: Load Game Exception: %s",
                         "the save's bytes do not match its checksum or its records do not fill it");
        return false;
    }
    try {
        Ostrel::CMemoryFile image(bytes, static_cast<int>(count));
        Ostrel::CArchive archive(image, false, true);
        // Only the header is consumed: the position is now inside the outer chunk, where Serialize
        // expects the interior record.
        ReadChunkIn(archive, KXSaveFiles::kOuterChunkId, INT64_MAX);
        // Serialize and the readers below it only ever add to this count, so it has to start at
        // zero for each load.
        m_skippedRecords = 0;
        Serialize(archive);
        // What was read stays in the level, as after any failed load; the caller turns to the
        // backup, and the damaged file must never pass for a whole save.
        if (m_skippedRecords > 0) {
            // Set before the throw, which ends in the handlers below: the load reports false, yet
            // ContinuePartlyReadSave can still pick up what was read.
            m_partlyReadSave = true;
            Ostrel::ThrowException("the save is damaged: %d of its records could not be read", m_skippedRecords);
        }
        FinishLoad();
        return true;
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("Serialize: Load Game Exception: %s", exception.What());
    } catch (const std::exception& exception) {
        Ostrel::LogError("Serialize: Load Game Exception: %s", exception.what());
    }
    ClearSerializeTables();
    return false;
}

// The last step of a whole load and of one continued after damage. The level's records must have
// been read before it runs.
void CKXLevel::FinishLoad()
{
    RebuildWalkGrid();
    // The counter rolls for gains; the loaded money is no gain and shows at once.
    m_displayedMoney = static_cast<float>(GetMoney());
    // Set last, since from here on SaveGame accepts the level.
    m_gameRunning = true;
}

// Applies only after a load that reached the end but skipped records; after any other load it
// returns false and changes nothing.
bool CKXLevel::ContinuePartlyReadSave()
{
    if (!m_partlyReadSave) {
        return false;
    }
    // Must come before FinishLoad, which allows saving again: the damaged file is moved out of the
    // way before a new save can take its name.
    SetPartlyReadSaveAside();
    Ostrel::LogError("WARNING: The game goes on with what could be read of a damaged save");
    FinishLoad();
    return true;
}

void CKXLevel::SetPartlyReadSaveAside()
{
    // The name is empty when the save came from memory through LoadSaveImage, so there is no file
    // to move.
    if (!m_partlyReadSave || m_loadedFileName.IsEmpty()) {
        return;
    }
    // Cleared before the file is touched, so a second call does nothing and one load sets its file
    // aside at most once.
    m_partlyReadSave = false;
    KXSaveFiles::SetSaveAside(m_loadedFileName, *m_saveSteps);
}

KXSaveFiles::ERestoreResult CKXLevel::RestoreBackupSave()
{
    try {
        Ostrel::CString dataFolder;
        Ostrel::CString profileName;
        if (!ResolveSaveLocation(dataFolder, profileName)) {
            Ostrel::LogError("Try to restore Baskuped save-file! No player profile");
            // No profile, and likewise an exception below, is reported as having no whole backup,
            // so the caller has one failure to handle for all of these.
            return KXSaveFiles::ERestoreResult::NoWholeBackup;
        }
        return KXSaveFiles::RestoreBackupSave(KXSaveFiles::PrepareSaveFileName(dataFolder, profileName), *m_saveSteps);
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("WARNING: Can't restore the backup save: %s", exception.What());
    }
    return KXSaveFiles::ERestoreResult::NoWholeBackup;
}

// Raises the checkpoint flag and writes no save itself. The flag is a pulse: raised in one call,
// it is cleared at the start of the next.
void CKXLevel::CheckAutosave()
{
    if (GetEventFlag(ELevelEvent::AUTO_SAVE_CHECKPOINT) != 0) {
        // Clearing comes before the interval test; the other way round, a flag raised below would
        // be gone before anyone could see it.
        m_events.ClearQuietly(ELevelEvent::AUTO_SAVE_CHECKPOINT);
    }
    if (GetGameTime() - m_lastAutosave > kAutosaveInterval) {
        // Taken from the clock rather than advanced by the interval, so a long gap raises one
        // checkpoint and not a series of them.
        m_lastAutosave = GetGameTime();
        SetEventFlag(ELevelEvent::AUTO_SAVE_CHECKPOINT, 1);
    }
}

// --- The level record -----------------------------------------------------------------------------

void CKXLevel::ClearSerializeTables()
{
    // The map tells which objects this pass has already written or read. An entry left from an
    // earlier pass would make WriteObjectPtr take an object as known and leave out its record.
    m_loadMap.clear();
    m_referenceDepth = 0;
    KXObjects::CObjectSerializer::Clear();
    KXTasks::CTaskBase::ClearSerializedTasks();
}

// Runs the same sequence for saving and loading: the interior chunk, then the level chunk. Damage
// in the interior record is skipped and counted, while a bad header or level chunk throws and
// fails the load.
void CKXLevel::Serialize(Ostrel::CArchive& archive)
{
    ClearSerializeTables();
    const bool writing = archive.IsWriting();
    // m_readLimit is the absolute position no record may pass, and each nested chunk narrows it
    // for its own contents. Starting at position 8 with 1000 bytes left it is 1008. Writing has no
    // limit.
    CRestore<int64_t> limit(m_readLimit, writing ? INT64_MAX : Position(archive) + archive.GetBytesLeft());

    if (writing) {
        archive.BeginChunk(Ostrel::CFileChunk(kInteriorChunkId, 0));
        if (m_interiorRecord != nullptr) {
            m_interiorRecord(archive);
        } else {
            SerializeInteriorRecord(archive, INT64_MAX);
        }
        archive.EndChunk();
    } else {
        const Ostrel::CFileChunk interior = ReadChunkIn(archive, kInteriorChunkId, m_readLimit);
        try {
            if (m_interiorRecord != nullptr) {
                // This handler is not given a limit; the seek to the chunk's end below puts the
                // position right whatever it has read.
                m_interiorRecord(archive);
            } else {
                SerializeInteriorRecord(archive, interior.GetEnd());
            }
        } catch (const Ostrel::CException& exception) {
            Ostrel::LogError("Serialize: interior record skipped: %s", exception.What());
            ++m_skippedRecords;
        }
        SeekTo(archive, interior.GetEnd());
    }

    if (writing) {
        // Every save restarts the autosave interval, so a save made by hand also puts off the next
        // checkpoint.
        m_lastAutosave = GetGameTime();
        archive.BeginChunk(Ostrel::CFileChunk(kLevelChunkId, kLevelChunkVersion));
        SerializeLevelChunk(archive);
        archive.EndChunk();
    } else {
        Ostrel::CFileChunk level;
        if (!archive.ReadChunkHeader(level, 0)) {
            Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
        }
        if (level.GetId() != kLevelChunkId) {
            Ostrel::ThrowException("Wrong Chunk ID. Expected '%i', Receive: '%i'", kLevelChunkId, level.GetId());
        }
        // The size must be positive, fit the bytes that are left and end within the limit. All
        // three are tested before the level's state is touched.
        if (level.GetSize() <= 0 || level.GetSize() > archive.GetBytesLeft() || level.GetEnd() > m_readLimit) {
            Ostrel::ThrowException("Save file size is too small! File corrupted!");
        }
        CRestore<int64_t> inside(m_readLimit, level.GetEnd());
        SerializeLevelChunk(archive);
        // The records inside are not each checked for overruns, so this catches one that ran past
        // the level chunk.
        CheckInside(archive, level);
    }
    ClearSerializeTables();
}

// The order of these calls is the file format, with no index to find a record by. A new record in
// the middle would shift all that follow it and make older saves unreadable.
void CKXLevel::SerializeLevelChunk(Ostrel::CArchive& archive)
{
    SerializeLevelState(archive);
    SerializeTimedEvents(archive);
    SerializeUserData(archive);
    SerializeStorage(archive, m_foodStorage, m_readLimit, m_skippedRecords);
    // Both stores use the same chunk id and are told apart only by coming in this order.
    SerializeStorage(archive, m_marketStorage, m_readLimit, m_skippedRecords);
    SerializeShop(archive, m_shop.get(), m_readLimit);
    SerializeObjects(archive);

    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kReservedChunkId, 0));
        archive.SerializeIntValue(-1);
        archive.EndChunk();
    } else {
        const Ostrel::CFileChunk reserved = ReadChunkIn(archive, kReservedChunkId, m_readLimit);
        // The value is read to step over it and is not used.
        archive.ReadInt32();
        FinishChunk(archive, reserved);
    }

    if (SerializeScript(archive, m_script.get(), m_readLimit)) {
        ++m_skippedRecords;
    }
    // Neither of these two is guarded here: an exception from them ends the load instead of being
    // counted as a skipped record.
    m_rain.Serialize(archive);
    m_decisionMaker->Serialize(archive);

    // The selection itself is not saved; only the villager the next selection starts from.
    const ref_ptr<IGameObject> last = SerializeObjectPtr(archive, ref_ptr<IGameObject>(m_lastSelectedUnit.get()));
    if (archive.IsReading()) {
        // A reference that was empty or not accepted comes back as null and clears the last
        // selection.
        m_lastSelectedUnit = last.get();
    }
}

// Reads or writes the clock, camera, money, counters, timers and flags in one chunk. Nothing here
// is skipped on damage: an exception fails the whole load.
void CKXLevel::SerializeLevelState(Ostrel::CArchive& archive)
{
    const bool writing = archive.IsWriting();
    Ostrel::CFileChunk chunk(kStateChunkId, 0);
    if (writing) {
        archive.BeginChunk(chunk);
    } else {
        chunk = ReadChunkIn(archive, kStateChunkId, m_readLimit);
    }
    CRestore<int64_t> inside(m_readLimit, writing ? INT64_MAX : chunk.GetEnd());

    m_dateTime.Serialize(archive);
    if (!writing) {
        // The wait for the next checkpoint starts afresh at the load instead of counting from
        // before it.
        m_lastAutosave = GetGameTime();
    }
    // Working on copies lets one loop serve both directions, and the members only receive values
    // that have been checked.
    float camera[4] = {m_cameraX, m_cameraY, m_cameraTargetX, m_cameraTargetY};
    for (float& value : camera) {
        SerializeFloat(archive, value);
    }
    SerializeFloat(archive, m_techpoints);
    if (!writing) {
        // The camera stays on the map: a damaged position must not reach the integer view offset.
        const float limits[4] = {kMapWidth, kMapHeight, kMapWidth, kMapHeight};
        for (size_t index = 0; index < 4; ++index) {
            // Finiteness is tested first because std::clamp lets a NaN through. A NaN or an
            // infinity becomes 0, -50 becomes 0, and a value beyond the map becomes its width or
            // height.
            camera[index] = std::isfinite(camera[index]) ? std::clamp(camera[index], 0.0f, limits[index]) : 0.0f;
        }
        m_cameraX = camera[0];
        m_cameraY = camera[1];
        m_cameraTargetX = camera[2];
        m_cameraTargetY = camera[3];
        UpdateViewOffset();
        if (!std::isfinite(m_techpoints) || m_techpoints < 0.0f) {
            m_techpoints = 0.0f;
        }
    }
    m_money.Serialize(archive);

    // Copies again, so that a refused save does not leave its bad id in the level's counter.
    int32_t nextObjectId = m_nextObjectId;
    int32_t nextEffectId = m_nextEffectId;
    archive.SerializeInt(nextObjectId);
    archive.SerializeInt(nextEffectId);
    archive.SerializeInt(m_musicTrack);
    // The speed mode stays the player's current choice: the saved one is read and dropped.
    archive.SerializeIntValue(m_speedMode);
    if (!writing) {
        // New ids count up from here: one near the top of the range would overflow.
        if (nextObjectId < LEVEL_OBJECT_ID_START || nextObjectId > INT32_MAX / 2) {
            // The upper bound is half of the int range: 1073741823 is accepted and 1073741824
            // refused.
            Ostrel::ThrowException("Serialize: next object id %d out of range", nextObjectId);
        }
        m_nextObjectId = nextObjectId;
        // Taken without a check, since CreateGlintObject brings a value outside the effect range
        // back to the first id.
        m_nextEffectId = nextEffectId;
    }

    m_timers.Serialize(archive);
    SerializeEventFlags(archive);
    SerializeFoodFlags(archive);
    // ReloadDefines writes this record and the next one in the opposite order into its own memory
    // file, so the two sequences cannot be exchanged.
    CDef::SerializeDefines(archive);
    SerializeReceiptsState(archive, GetFoodTables());
    m_timers2.Serialize(archive);

    if (writing) {
        archive.EndChunk();
    } else {
        FinishChunk(archive, chunk);
    }
}

// Stores each flag as a name and a byte, with an empty name as the end mark. Reading goes by the
// names, so a flag finds its place even if its id has changed.
void CKXLevel::SerializeEventFlags(Ostrel::CArchive& archive)
{
    const CGameEnumTable& names = GetLevelEventTable();
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kEventFlagsChunkId, 0));
        for (int32_t id = 0; id < ELevelEvent::COUNT; ++id) {
            const char* name = names.FindName(id);
            archive.WriteText(name != nullptr ? name : "");
            WriteBool(archive, GetEventFlag(id) != 0);
        }
        archive.WriteString(Ostrel::CString());
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ReadChunkIn(archive, kEventFlagsChunkId, m_readLimit);
    Ostrel::CArchive::STextBuffer text;
    // The flags are written in the order of their ids, which a save of this version still has.
    for (int32_t expected = 0;; ++expected) {
        const std::string_view name = archive.ReadText(text);
        // Checked after each name, so a damaged chunk without its end mark is caught here instead
        // of being read on into the next record.
        CheckInside(archive, chunk);
        if (name.empty()) {
            break;
        }
        // The byte is read before the name is looked up: an unknown name loses its flag, but the
        // next pair still lines up.
        const bool flag = ReadBool(archive);
        int32_t id = 0;
        if (names.FindValue(name.data(), id, expected)) {
            m_events.Set(id, flag);
        }
    }
    FinishChunk(archive, chunk);
}

// An id outside the table counts as disabled instead of being an error.
bool CKXLevel::IsFoodEnabled(int32_t food) const noexcept
{
    return food >= 0 && food < kFoodFlagCount && m_foodFlags[static_cast<size_t>(food)] != 0;
}

void CKXLevel::SetFoodEnabled(int32_t food, bool enabled) noexcept
{
    // An id outside the table is ignored, so IsFoodEnabled goes on giving false for it.
    if (food >= 0 && food < kFoodFlagCount) {
        m_foodFlags[static_cast<size_t>(food)] = enabled ? 1 : 0;
    }
}

void CKXLevel::SerializeFoodFlags(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kFoodFlagsChunkId, 0));
        archive.SerializeIntValue(kFoodFlagCount);
        for (const uint8_t flag : m_foodFlags) {
            WriteBool(archive, flag != 0);
        }
        archive.EndChunk();
        return;
    }
    // All foods start disabled, so those beyond the stored count end up disabled and do not keep
    // the state of the game before.
    m_foodFlags.fill(0);
    const Ostrel::CFileChunk chunk = ReadChunkIn(archive, kFoodFlagsChunkId, m_readLimit);
    const int32_t count = archive.ReadInt32();
    // The smallest of the saved count, the table's size and the bytes left. A count of -3 gives 0,
    // and a count of 500 with 20 bytes left reads at most 20. Surplus flags are skipped by
    // FinishChunk.
    const int64_t stored = std::min<int64_t>({std::max(count, 0), kFoodFlagCount, LeftIn(archive, chunk)});
    for (int64_t index = 0; index < stored; ++index) {
        m_foodFlags[static_cast<size_t>(index)] = ReadBool(archive) ? 1 : 0;
    }
    FinishChunk(archive, chunk);
}

// The chunk holds the running time spans with their event names, then the pending mark and the
// names of the changed events. Names stand in for ids, so a save survives a renumbering of the
// events.
void CKXLevel::SerializeTimedEvents(Ostrel::CArchive& archive)
{
    const CGameEnumTable& names = GetLevelEventTable();
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kTimedEventsChunkId, 0));
        archive.SerializeIntValue(static_cast<int32_t>(m_events.GetTimed().size()));
        for (const auto& [id, span] : m_events.GetTimed()) {
            span->Serialize(archive);
            const char* name = names.FindName(id);
            archive.WriteText(name != nullptr ? name : "");
        }
        WriteBool(archive, m_events.IsPending());
        archive.SerializeIntValue(static_cast<int32_t>(m_events.GetChanged().size()));
        for (const int32_t id : m_events.GetChanged()) {
            const char* name = names.FindName(id);
            archive.WriteText(name != nullptr ? name : "");
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ReadChunkIn(archive, kTimedEventsChunkId, m_readLimit);
    // Bounds the loop by the bytes that are there: ten timed events need at least 130 bytes.
    const int32_t timedCount = ReadCountIn(archive, chunk, kTimedEventBytes);
    for (int32_t index = 0; index < timedCount; ++index) {
        CLevelEvents::CTimeSpan span(nullptr, 0.0f, 0.0f);
        span.Serialize(archive);
        Ostrel::CString name;
        archive.ReadString(name);
        CheckInside(archive, chunk);
        int32_t id = 0;
        // The span has already been read at this point, so an event the table no longer knows is
        // dropped without upsetting the next one.
        if (names.FindValue(name.c_str(), id)) {
            m_events.RestoreTimed(id, span);
        }
    }
    const bool pending = ReadBool(archive);
    // An empty name still takes one byte, which is the least a changed event can occupy.
    const int32_t pendingCount = ReadCountIn(archive, chunk, 1);
    std::set<int32_t> changed;
    for (int32_t index = 0; index < pendingCount; ++index) {
        Ostrel::CString name;
        archive.ReadString(name);
        CheckInside(archive, chunk);
        int32_t id = 0;
        if (names.FindValue(name.c_str(), id)) {
            changed.insert(id);
        }
    }
    // Handed over in one go after all the names have been read, so an exception in the loop leaves
    // the pending set as it was. Names given twice fold into one in the set.
    m_events.RestorePending(pending, std::move(changed));
    FinishChunk(archive, chunk);
}

void CKXLevel::SerializeUserData(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kUserDataChunkId, 0));
        archive.SerializeIntValue(CValueSlots::kCount);
        for (int32_t slot = 0; slot < CValueSlots::kCount; ++slot) {
            KXObjects::CUserData* value = m_valueSlots.Peek(slot);
            // A slot whose object has no references left is saved as empty.
            const bool present = value != nullptr && value->GetRefCount() > 0;
            WriteBool(archive, present);
            if (present) {
                value->Serialize(archive);
            }
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ReadChunkIn(archive, kUserDataChunkId, m_readLimit);
    const int32_t count = ReadCountIn(archive, chunk, 1);
    if (count > CValueSlots::kCount) {
        Ostrel::LogError("Serialize: %d value slots saved, %d kept; the rest are dropped", count,
                         CValueSlots::kCount);
    }
    // Runs over the saved count, not the kept one, so the bytes of surplus slots are still
    // consumed. A slot saved as empty is set to null; slots from the saved count upwards are not
    // touched.
    for (int32_t slot = 0; slot < count; ++slot) {
        ref_ptr<KXObjects::CUserData> value;
        if (ReadBool(archive)) {
            value = ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData());
            value->Serialize(archive);
        }
        CheckInside(archive, chunk);
        if (slot < CValueSlots::kCount) {
            m_valueSlots.Set(slot, std::move(value));
        }
    }
    FinishChunk(archive, chunk);
}

// Writes the listener, the villagers' list and then one entry for each object. An object already
// written through an earlier reference gets an entry without its record, because m_loadMap knows
// it.
void CKXLevel::SerializeObjects(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kObjectsChunkId, 0));
        SerializeObjectPtr(archive, GetTelegramListener());
        m_unitsList->Serialize(archive);
        std::vector<ref_ptr<IGameObject>> objects;
        CollectObjects(objects);
        // By id rather than by registration: a load registers the objects that references bring
        // back first, so only this order comes out the same when a loaded game is saved again.
        std::stable_sort(objects.begin(), objects.end(),
                         [](const ref_ptr<IGameObject>& a, const ref_ptr<IGameObject>& b) { return a->GetId() < b->GetId(); });
        archive.SerializeIntValue(static_cast<int32_t>(objects.size()));
        for (const ref_ptr<IGameObject>& object : objects) {
            // Each object has a chunk of its own so that the reader can find the next entry after
            // a damaged one. An unavailable object still gets an entry with an empty reference,
            // which keeps the count true.
            archive.BeginChunk(Ostrel::CFileChunk(kObjectEntryChunkId, 0));
            SerializeObjectPtr(archive, object);
            archive.EndChunk();
        }
        archive.EndChunk();
        return;
    }
    // Outside the try block on purpose of the format: without a readable header there is no end to
    // skip to, so the load fails.
    const Ostrel::CFileChunk chunk = ReadChunkIn(archive, kObjectsChunkId, m_readLimit);
    try {
        CRestore<int64_t> inside(m_readLimit, chunk.GetEnd());
        // Called for its effect: reading the reference brings the object and its record back. The
        // argument is ignored on reading and the result is not used here.
        SerializeObjectPtr(archive, nullptr);
        m_unitsList->Serialize(archive);
        CheckInside(archive, chunk);
        const int32_t count = ReadCountIn(archive, chunk, Ostrel::CFileChunk::HEADER_SIZE);
        // Stops at the count or at the chunk's end, whichever comes first.
        for (int32_t index = 0; index < count && Position(archive) < chunk.GetEnd(); ++index) {
            const Ostrel::CFileChunk entry = ReadChunkIn(archive, kObjectEntryChunkId, chunk.GetEnd());
            try {
                CRestore<int64_t> insideEntry(m_readLimit, entry.GetEnd());
                SerializeObjectPtr(archive, nullptr);
            } catch (const Ostrel::CException& exception) {
                Ostrel::LogError("Serialize: object %d of the save skipped: %s", index, exception.What());
                // One damaged object costs only its own entry; the loop goes on with the next.
                ++m_skippedRecords;
            }
            SeekTo(archive, entry.GetEnd());
        }
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("Serialize: the rest of the objects skipped: %s", exception.What());
        // Adds one however many objects were lost, which is enough, since ReadSave only asks
        // whether the count is above zero.
        ++m_skippedRecords;
    }
    SeekTo(archive, chunk.GetEnd());
}

// --- Object references ----------------------------------------------------------------------------

ref_ptr<IGameObject> CKXLevel::SerializeObjectPtr(Ostrel::CArchive& archive, ref_ptr<IGameObject> object)
{
    // Each object's record may hold references whose records hold objects again: a damaged or
    // hostile save must not turn that into unbounded recursion.
    if (m_referenceDepth >= kMaxReferenceDepth) {
        // While reading, the record that holds the reference is given up and counted by
        // ReadObjectPtr one level up. While writing, the exception travels to BuildSaveImage and
        // the save fails.
        Ostrel::ThrowException("Serialize: object references nested deeper than %d", kMaxReferenceDepth);
    }
    // The depth falls again on every way out, exceptions included, so it measures nesting and not
    // the number of references.
    CRestore<int> depth(m_referenceDepth, m_referenceDepth + 1);
    if (archive.IsWriting()) {
        WriteObjectPtr(archive, object);
        return object;
    }
    return ReadObjectPtr(archive);
}

// Layout: valid mark, id, class name, an optional fixed name, known mark and, at the first mention
// only, the object's record. ReadObjectPtr must take the fields in this same order.
void CKXLevel::WriteObjectPtr(Ostrel::CArchive& archive, const ref_ptr<IGameObject>& object)
{
    archive.BeginChunk(Ostrel::CFileChunk(kReferenceChunkId, 0));
    // An object that is not available is written as an empty reference, so links to it come back
    // as null.
    const bool valid = IsLive(object.get()) && object->IsAvailable();
    WriteBool(archive, valid);
    if (valid) {
        int32_t id = object->GetId();
        archive.SerializeInt(id);
        WriteFullClassName(archive, *object);
        const bool hasName = id < kFixedObjectIdCount;
        WriteBool(archive, hasName);
        if (hasName) {
            const char* name = GetLevelObjectIdNameMap().GetName(id);
            archive.WriteText(name != nullptr ? name : "");
        }
        const bool known = m_loadMap.count(id) != 0;
        WriteBool(archive, known);
        if (!known) {
            archive.BeginChunk(Ostrel::CFileChunk(kObjectDataChunkId, 0));
            // Registered before its record is written, which breaks cycles: if A refers to B and B
            // back to A, the inner mention of A finds it known and writes no second record.
            RegisterLoadedObject(object);
            object->Serialize(archive);
            archive.EndChunk();
        }
    }
    archive.EndChunk();
}

// Returns the object the reference stands for, or null if it is empty or not accepted. The first
// mention also reads the object's record. Once the fields are through, each way out leaves the
// position at the chunk's end, so the caller can go on reading.
ref_ptr<IGameObject> CKXLevel::ReadObjectPtr(Ostrel::CArchive& archive)
{
    const Ostrel::CFileChunk chunk = ReadChunkIn(archive, kReferenceChunkId, m_readLimit);
    if (!ReadBool(archive)) {
        FinishChunk(archive, chunk);
        return nullptr;
    }
    // Not const, because the look-up by fixed name below may replace the saved id with the present
    // one.
    int32_t id = archive.ReadInt32();
    // Read into buffers on the stack: two heap strings for every reference made a good part of
    // a load. The class name must outlive the object's own record, which reads references too.
    Ostrel::CArchive::STextBuffer classNameText;
    const std::string_view className = archive.ReadText(classNameText);
    CheckInside(archive, chunk);
    if (ReadBool(archive)) {
        Ostrel::CArchive::STextBuffer nameText;
        const std::string_view name = archive.ReadText(nameText);
        CheckInside(archive, chunk);
        // Fixed level objects are matched by name: their ids may differ between versions.
        if (!name.empty() && !GetLevelObjectIdNameMap().FindValue(name.data(), id, id)) {
            SeekTo(archive, chunk.GetEnd());
            return nullptr;
        }
    }
    // The writer's known mark is only stepped over; the reader goes by its own m_loadMap, which
    // can differ once a damaged record has been dropped.
    ReadBool(archive);
    CheckInside(archive, chunk);

    ref_ptr<IGameObject> object;
    if (const auto known = m_loadMap.find(id); known != m_loadMap.end()) {
        // A known id under another class name gives null, so no caller receives an object of a
        // class the save did not mean.
        if (HasFullClassName(*known->second, className)) {
            object = known->second;
        }
        SeekTo(archive, chunk.GetEnd());
        return object;
    }

    bool created = false;
    // An object the level already has is filled in place, so pointers other objects hold to it
    // stay good.
    object = GetObjectByID(id);
    if (IsLive(object.get())) {
        if (!HasFullClassName(*object, className)) {
            Ostrel::LogError("Serialize: object %d is a '%s', the save holds a '%s'; its record is skipped", id,
                             FullClassName(*object).c_str(), className.data());
            SeekTo(archive, chunk.GetEnd());
            return nullptr;
        }
    } else {
        // Fixed objects come from the level's layout and are not made from a save; a reference to
        // one the level lacks becomes null.
        if (className.empty() || id <= kFixedObjectIdCount) {
            SeekTo(archive, chunk.GetEnd());
            return nullptr;
        }
        if (!MayCreateUnder(className.data(), id)) {
            Ostrel::LogError("Serialize: a '%s' cannot take the villager id %d; its record is skipped",
                             className.data(), id);
            SeekTo(archive, chunk.GetEnd());
            return nullptr;
        }
        object = CreateObjectByClassName(className.data());
        // There is no layout object behind it, hence the null. Init and Start run before the
        // record is read, so that the saved values replace the start state and not the reverse.
        object->Init(this, nullptr, id);
        object->Start();
        AddObject(object);
        created = true;
    }

    // Damage is dealt with here, so the record that contains this reference can still be read to
    // its end.
    try {
        const Ostrel::CFileChunk data = ReadChunkIn(archive, kObjectDataChunkId, chunk.GetEnd());
        // Registered before its record is read, as in the writer, so that a reference back to this
        // object finds it in m_loadMap.
        RegisterLoadedObject(object);
        CRestore<int64_t> inside(m_readLimit, data.GetEnd());
        object->Serialize(archive);
        CheckInside(archive, data);
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("Serialize: the record of object %d ('%s') not read: %s", id, className.data(),
                         exception.What());
        ++m_skippedRecords;
        // An object of the map keeps its start state; one made for the save goes with its record.
        if (created) {
            // The entry goes before the object does, so later references do not get a removed
            // object. It is erased only if it still belongs to this one.
            if (const auto entry = m_loadMap.find(id); entry != m_loadMap.end() && entry->second == object) {
                m_loadMap.erase(entry);
            }
            RemoveObject(object.get());
            object = nullptr;
        }
    }
    // Corrects the position after a failed or short read, so the enclosing record goes on at the
    // right byte.
    SeekTo(archive, chunk.GetEnd());
    return object;
}
