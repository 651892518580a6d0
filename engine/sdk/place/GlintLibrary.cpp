#include "engine/sdk/place/GlintLibrary.h"

#include <algorithm>
#include <set>

#include "engine/foundation/Exception.h"
#include "engine/sdk/base/PlaceException.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/place/PlaceStreams_local.h"

namespace PlaceSDK {

using Ostrel::CArchive;
using Ostrel::CFileChunk;

namespace {

// A table entry as stored: its id, its particle file's name and its emitter's name.
constexpr int64_t MIN_ENTRY_BYTES = 4 + 1 + 1;
constexpr int64_t MIN_FILE_NAME_BYTES = 1;

void WriteInt(CArchive& archive, int32_t value)
{
    archive.Write(&value, sizeof(value));
}

struct SStoredEntry {
    int32_t id = 0;
    Ostrel::CString fileName;
    Ostrel::CString emitterName;
    CGlintFile* file = nullptr;
};

} // namespace

CGlintLibrary::~CGlintLibrary()
{
    Clear();
}

CGlintFile* CGlintLibrary::CreateGlintFile(const char* /*name*/)
{
    return nullptr;
}

void CGlintLibrary::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        Write(archive);
    } else {
        Read(archive);
    }
}

void CGlintLibrary::RebuildEmitterTable()
{
    m_table.clear();
    m_savedIds.clear();
    m_lastSavedId = 0;
    if (m_document == nullptr) {
        return;
    }
    CPlaceObjectIterator walk(m_document);
    while (walk.Next()) {
        auto* object = dynamic_cast<CPlaceGlintObject*>(walk.GetObject());
        if (object == nullptr || object->GetEmitter() == nullptr) {
            continue;
        }
        const CGlintEmitter* emitter = object->GetEmitter();
        SetEmitterEntry(SavedIdOf(emitter), emitter->m_file, emitter->m_emitterName.c_str());
    }
}

int32_t CGlintLibrary::SavedIdOf(const CGlintEmitter* emitter)
{
    const auto [entry, added] = m_savedIds.try_emplace(emitter, 0);
    if (added) {
        entry->second = ++m_lastSavedId;
    }
    return entry->second;
}

void CGlintLibrary::SetEmitterEntry(int32_t id, CGlintFile* file, const char* emitterName)
{
    SEmitterEntry& entry = m_table[id];
    entry.emitterName = emitterName != nullptr ? emitterName : "";
    entry.file = file;
}

CGlintFile* CGlintLibrary::FindFile(const char* name) const
{
    const Ostrel::CString wanted = name != nullptr ? name : "";
    for (const std::unique_ptr<CGlintFile>& file : m_files) {
        if (file->m_name == wanted) {
            return file.get();
        }
    }
    return nullptr;
}

void CGlintLibrary::AddFile(std::unique_ptr<CGlintFile> file)
{
    if (file != nullptr) {
        m_files.push_back(std::move(file));
    }
}

void CGlintLibrary::Clear()
{
    while (!m_files.empty()) {
        CGlintFile* file = m_files.front().get();
        if (m_document != nullptr) {
            CPlaceObjectIterator walk(m_document);
            while (walk.Next()) {
                auto* object = dynamic_cast<CPlaceGlintObject*>(walk.GetObject());
                if (object != nullptr && object->GetEmitter() != nullptr && object->GetEmitter()->m_file == file) {
                    object->SetEmitter(nullptr);
                    m_document->GetFactory()->OnGlintObjectLoaded(object);
                }
            }
        }
        m_files.erase(m_files.begin());
    }
    m_table.clear();
    m_savedIds.clear();
    m_lastSavedId = 0;
}

void CGlintLibrary::Write(CArchive& archive)
{
    archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
    WriteInt(archive, 0);
    RebuildEmitterTable();
    WriteInt(archive, static_cast<int32_t>(m_table.size()));
    for (const auto& [id, entry] : m_table) {
        WriteInt(archive, id);
        archive.WriteString(entry.file != nullptr ? entry.file->m_name : Ostrel::CString());
        archive.WriteString(entry.emitterName);
    }
    archive.BeginChunk(CFileChunk(RESERVED_CHUNK_ID, RESERVED_CHUNK_VERSION));
    archive.EndChunk();
    WriteInt(archive, static_cast<int32_t>(m_files.size()));
    for (const std::unique_ptr<CGlintFile>& file : m_files) {
        archive.WriteString(file->m_name);
    }
    archive.EndChunk();
}

void CGlintLibrary::Read(CArchive& archive)
{
    CPlaceReader reader(archive);
    CFileChunk chunk;
    if (!reader.TryReadHeader(chunk) || chunk.GetId() != CHUNK_ID) {
        throw CPlaceException();
    }
    reader.Enter(chunk, "Emitter library");
    reader.ReadInt();
    const uint32_t entryCount = reader.ReadCount(MIN_ENTRY_BYTES, "Emitter library");
    std::vector<SStoredEntry> entries(entryCount);
    for (SStoredEntry& entry : entries) {
        entry.id = reader.ReadInt();
        entry.fileName = reader.ReadString("Emitter library");
        entry.emitterName = reader.ReadString("Emitter library");
    }
    CFileChunk reserved;
    reader.ReadHeader(reserved);
    reader.SkipTo(reserved, "Emitter library");

    const uint32_t fileCount = reader.ReadCount(MIN_FILE_NAME_BYTES, "Emitter library");
    std::set<const CGlintFile*> inUse;
    for (uint32_t i = 0; i < fileCount; ++i) {
        const Ostrel::CString name = reader.ReadString("Emitter library");
        CGlintFile* file = FindFile(name.c_str());
        if (file == nullptr) {
            file = CreateGlintFile(name.c_str());
            AddFile(std::unique_ptr<CGlintFile>(file));
        }
        if (file == nullptr) {
            continue;
        }
        inUse.insert(file);
        for (SStoredEntry& entry : entries) {
            if (entry.fileName == name) {
                entry.file = file;
            }
        }
    }
    std::erase_if(m_files, [&inUse](const std::unique_ptr<CGlintFile>& file) { return !inUse.contains(file.get()); });
    reader.Leave("Emitter library");

    for (const SStoredEntry& entry : entries) {
        if (entry.file == nullptr) {
            Ostrel::ThrowException("Unknown glint filename '%s'", entry.fileName.c_str());
        }
    }
    for (const SStoredEntry& entry : entries) {
        SetEmitterEntry(entry.id, entry.file, entry.emitterName.c_str());
    }
}

void CGlintLibrary::WriteEmitterRef(CArchive& archive, const CGlintEmitter* emitter)
{
    archive.BeginChunk(CFileChunk(REFERENCE_CHUNK_ID, REFERENCE_CHUNK_VERSION));
    WriteInt(archive, emitter != nullptr ? SavedIdOf(emitter) : 0);
    if (emitter != nullptr) {
        // The settings record reads and writes through one routine.
        const_cast<CGlintEmitter*>(emitter)->SerializeSettings(archive);
    }
    archive.EndChunk();
}

CGlintEmitter* CGlintLibrary::ReadEmitterRef(CArchive& archive)
{
    CPlaceReader reader(archive);
    CFileChunk chunk;
    if (!reader.TryReadHeader(chunk) || chunk.GetId() != REFERENCE_CHUNK_ID) {
        throw CPlaceException();
    }
    reader.Enter(chunk, "Emitter reference");
    const int32_t id = reader.ReadInt();
    if (id == 0) {
        reader.Leave("Emitter reference");
        return nullptr;
    }
    const auto found = m_table.find(id);
    if (found == m_table.end()) {
        Ostrel::ThrowException("Can't find emitter by ID '%d'", id);
    }
    CPlaceFileFactory fallback;
    CPlaceFileFactory* factory = m_document != nullptr ? m_document->GetFactory() : &fallback;
    std::unique_ptr<CGlintEmitter> emitter(
        factory->CreateGlintEmitter(found->second.file, found->second.emitterName.c_str()));
    emitter->SerializeSettings(archive);
    reader.Leave("Emitter reference");
    return emitter.release();
}

} // namespace PlaceSDK
