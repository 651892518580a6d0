#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/String.h"
#include "engine/sdk/place/PlaceEmitterLibrary.h"
#include "engine/sdk/place/PlaceObjects.h"

// The emitter library of a place document: the particle files a layout uses, and the table from
// the saved emitter ids of one file to (particle file, emitter name). Particle objects store only
// their emitter's saved id and settings; reading gives every stored reference an emitter of its own.
namespace PlaceSDK {

class CGlintLibrary : public IPlaceEmitterLibrary {
public:
    static constexpr int32_t RESERVED_CHUNK_ID = 0x1A09;
    static constexpr int32_t RESERVED_CHUNK_VERSION = 0x101;

    struct SEmitterEntry {
        Ostrel::CString emitterName;
        CGlintFile* file = nullptr;
    };

    CGlintLibrary() = default;
    CGlintLibrary(const CGlintLibrary&) = delete;
    CGlintLibrary& operator=(const CGlintLibrary&) = delete;
    // Clears the library.
    ~CGlintLibrary() override;
    // A new particle file of that name, or null; this library makes none.
    virtual CGlintFile* CreateGlintFile(const char* name);

    void Serialize(Ostrel::CArchive& archive) override;
    void WriteEmitterRef(Ostrel::CArchive& archive, const CGlintEmitter* emitter) override;
    CGlintEmitter* ReadEmitterRef(Ostrel::CArchive& archive) override;
    void SetDocument(CPlaceDoc* document) override { m_document = document; }

    // The table of the document's emitters as they will be saved, ids numbered from 1 in walk order.
    void RebuildEmitterTable();
    void SetEmitterEntry(int32_t id, CGlintFile* file, const char* emitterName);
    // Byte for byte; null when none.
    CGlintFile* FindFile(const char* name) const;
    // Takes the file into the list.
    void AddFile(std::unique_ptr<CGlintFile> file);
    // Takes the files from the front one by one: every particle object showing an emitter of the
    // file loses it, then the file goes. The table is emptied.
    void Clear();

    CPlaceDoc* GetDocument() const noexcept { return m_document; }
    const std::vector<std::unique_ptr<CGlintFile>>& GetFiles() const noexcept { return m_files; }
    const std::map<int32_t, SEmitterEntry>& GetEmitterTable() const noexcept { return m_table; }

private:
    void Write(Ostrel::CArchive& archive);
    void Read(Ostrel::CArchive& archive);
    // The id the emitter is saved under in the current write; emitters met first here get the next one.
    int32_t SavedIdOf(const CGlintEmitter* emitter);

    CPlaceDoc* m_document = nullptr;
    std::vector<std::unique_ptr<CGlintFile>> m_files;
    std::map<int32_t, SEmitterEntry> m_table;
    std::unordered_map<const CGlintEmitter*, int32_t> m_savedIds;
    int32_t m_lastSavedId = 0;
};

} // namespace PlaceSDK
