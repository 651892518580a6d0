#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/Reflection.h"
#include "fuzz/file_system_root.h"
#include "fuzz/memory_path.h"
#include "fuzz/save_game_entry.h"
#include "game/app/InterierPart.h"
#include "game/world/level/SaveFiles.h"
#include "game/world/shop/KXInterier.h"
#include "tools/placetool/PlaceLayout.h"

// The interior's record read out of a save as the main menu reads it: a small interior layout
// written in memory (plain items, the stained-glass window with its pieces, the hidden-object
// collection with its layer and the coins' group), a room built from it, and the save bytes read
// into that room. Whatever the bytes hold, the reading answers, and the room it leaves can be
// written and read back to the same state. Shared by the libFuzzer target, the test that replays
// its corpus and the seed writer.
namespace OstrelFuzz {

inline void RegisterInterierTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSaveGameTypes();
        Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
        for (const Ostrel::Reflection::SStartupRegistration& row : KXInterier::GetInterierItemRegistrations()) {
            if (registry->FindType(row.name) == nullptr) {
                row.routine();
            }
        }
    });
}

inline PlaceTool::SObject InterierFixtureBox(const char* name, uint32_t savedId, const char* className = nullptr)
{
    PlaceTool::SObject object = SaveFixtureBox(name, savedId, 100.0f + static_cast<float>(savedId), 100, 20, 20);
    if (className != nullptr) {
        PlaceTool::SValue value;
        value.definitionId = 1;
        value.name = "class";
        value.typeName = "String";
        value.type = 0;
        value.text = className;
        object.values.values.push_back(value);
    }
    return object;
}

inline std::vector<uint8_t> WriteInterierFixtureLayout()
{
    PlaceTool::SObject coins = InterierFixtureBox("COINS", 20, "KXInterier::CCoinsCollection");
    coins.kind = 4;
    coins.flags = 0;
    for (uint32_t member = 0; member < 4; ++member) {
        PlaceTool::SObject coin = InterierFixtureBox("coin", 21 + member);
        coin.parentId = 20;
        coins.members.push_back(coin);
    }
    std::vector<PlaceTool::SObject> pieces;
    for (uint32_t piece = 0; piece < 8; ++piece) {
        pieces.push_back(InterierFixtureBox("piece", 40 + piece));
    }
    PlaceTool::SLayout layout;
    layout.definitions = {{1, "class", 0}};
    layout.layers = {
        SaveFixtureLayer(1, "Objects",
                         {InterierFixtureBox("BASE", 2), InterierFixtureBox("LADDER_OLD", 3),
                          InterierFixtureBox("FLOUR_OLD", 4), InterierFixtureBox("CLOCK", 5),
                          InterierFixtureBox("VITRAZH", 6, "KXInterier::CInterVitrazh"),
                          InterierFixtureBox("COLLECTIONS", 7, "KXInterier::CInterCollection"), coins}),
        SaveFixtureLayer(2, "Vitrazh", pieces),
        SaveFixtureLayer(3, "Collections",
                         {InterierFixtureBox("book", 60), InterierFixtureBox("globe", 61), InterierFixtureBox("ship", 62)}),
        SaveFixtureLayer(4, "BackGround", {}),
    };
    return PlaceTool::WritePlaceFile(layout);
}

// The fixture's renderer, layout manager and loaded layout, and rooms made on them.
class CInterierFixture {
public:
    CInterierFixture() : m_bytes(WriteInterierFixtureLayout()), m_path(m_bytes.data(), m_bytes.size())
    {
        RegisterInterierTypes();
        m_root.emplace(m_path);
        m_graphics = std::make_unique<Ostrel::Graphics::CRecordingGraphics>();
        m_graphics->SetRecording(false);
        m_manager = Ostrel::Graphics::PlaceFile::GetPlaceFileManager(*m_graphics);
        if (m_root->IsReady()) {
            m_layout = m_manager->LoadPlaceFile(m_root->GetName().c_str(), false);
        }
    }
    ~CInterierFixture()
    {
        m_layout = nullptr;
        m_manager = nullptr;
        m_graphics->SetFileManagers(nullptr, nullptr, nullptr);
        m_graphics.reset();
        m_root.reset();
    }
    CInterierFixture(const CInterierFixture&) = delete;
    CInterierFixture& operator=(const CInterierFixture&) = delete;

    bool IsReady() const noexcept { return m_layout != nullptr; }

    // A room in its default state: the layout's items, no script.
    Ostrel::ref_ptr<CKXInterierPart> MakeRoom() const
    {
        Ostrel::ref_ptr<CKXInterierPart> room(new CKXInterierPart(nullptr));
        room->SetLayout(m_layout.get());
        room->LoadItems();
        return room;
    }

private:
    std::vector<uint8_t> m_bytes;
    CMemoryPath m_path;
    std::optional<CFuzzFileSystemRoot> m_root;
    std::unique_ptr<Ostrel::Graphics::CRecordingGraphics> m_graphics;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileManager> m_manager;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> m_layout;
};

// The room's record inside a save's outer and interior chunks, as a level writes it.
inline std::vector<uint8_t> BuildInterierSave(CKXInterierPart& room)
{
    Ostrel::CMemoryFile image;
    Ostrel::CArchive archive(image, true, true);
    archive.BeginChunk(Ostrel::CFileChunk(KXSaveFiles::kOuterChunkId, 0));
    archive.BeginChunk(Ostrel::CFileChunk(CKXInterierPart::INTERIOR_CHUNK_ID, 0));
    room.Serialize(archive, INT64_MAX);
    archive.EndChunk();
    archive.EndChunk();
    return std::vector<uint8_t>(image.GetBuffer(), image.GetBuffer() + image.GetSize());
}

// What a reader leaves of a room: each item's flag and, for the displays, their counts.
inline std::vector<int32_t> InterierState(const CKXInterierPart& room)
{
    std::vector<int32_t> state;
    for (const Ostrel::ref_ptr<KXInterier::CInterierItem>& item : room.GetItems()) {
        state.push_back(item->IsVisible() ? 1 : 0);
        if (const auto* glass = dynamic_cast<const KXInterier::CInterVitrazh*>(item.get())) {
            state.push_back(glass->GetPieceCount());
            state.push_back(glass->IsHuntStarted() ? 1 : 0);
        }
        if (const auto* collection = dynamic_cast<const KXInterier::CBaseCollection*>(item.get())) {
            for (const KXInterier::SCollectionEntry& entry : collection->GetEntries()) {
                state.push_back(entry.found ? 1 : 0);
            }
        }
    }
    return state;
}

inline int RunInterierSaveInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(INT32_MAX)) {
        return 0;
    }
    CInterierFixture fixture;
    if (!fixture.IsReady()) {
        std::abort();
    }
    const Ostrel::ref_ptr<CKXInterierPart> room = fixture.MakeRoom();
    Ostrel::CMemoryFile file(data, static_cast<int>(size));
    room->ReadSave(file);
    // Whatever was read, the room is whole: written and read back, it is the same room.
    const std::vector<uint8_t> again = BuildInterierSave(*room);
    const Ostrel::ref_ptr<CKXInterierPart> copy = fixture.MakeRoom();
    Ostrel::CMemoryFile copyFile(again.data(), static_cast<int>(again.size()));
    copy->ReadSave(copyFile);
    if (InterierState(*copy) != InterierState(*room)) {
        std::abort();
    }
    return 0;
}

} // namespace OstrelFuzz
