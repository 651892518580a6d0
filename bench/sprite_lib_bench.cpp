// The sprite library of a place document: reading a chunk of 200 files x 50 sprites against a raw
// archive walk over the same fields, and binding a `.spr` of 2,000 sprites to its library against a
// hash-map look-up of the same names.
// Run: build/bench/bench/bench_sprite_lib_bench
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/sdk/anim/SprDocument.h"
#include "engine/sdk/spr/SpriteLib.h"
#include "tools/placetool/PlaceLayout.h"

namespace {

constexpr int FILE_COUNT = 200;
constexpr int SPRITES_PER_FILE = 50;
constexpr int BIND_SPRITES = 2000;

class CBenchDoc : public SprSDK::CSpriteLibDoc {
public:
    using SprSDK::CSpriteLibDoc::CSpriteLibDoc;
    void Report(const char* /*text*/) override {}
};

const PlaceTool::CBytes& LibraryChunk()
{
    static const PlaceTool::CBytes bytes = [] {
        std::vector<PlaceTool::SSpriteFile> files;
        uint32_t id = 1;
        for (int f = 0; f < FILE_COUNT; ++f) {
            PlaceTool::SSpriteFile file;
            file.name = "sprites/file" + std::to_string(f) + ".spr";
            for (int s = 0; s < SPRITES_PER_FILE; ++s) {
                file.sprites.push_back({id++, "sprite_" + std::to_string(s)});
            }
            files.push_back(std::move(file));
        }
        return PlaceTool::WriteSpriteLibraryChunk(files);
    }();
    return bytes;
}

void BM_ReadLibraryChunk(benchmark::State& state)
{
    const PlaceTool::CBytes& bytes = LibraryChunk();
    for (auto _ : state) {
        SprSDK::CSprSpriteLib library;
        CBenchDoc document(&library);
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive archive(file, false);
        library.Serialize(archive);
        benchmark::DoNotOptimize(library.GetFiles().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadLibraryChunk)->Unit(benchmark::kMicrosecond);

// The floor: the same fields read through the archive, nothing made of them.
void BM_RawArchiveReadOfTheChunk(benchmark::State& state)
{
    const PlaceTool::CBytes& bytes = LibraryChunk();
    for (auto _ : state) {
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive archive(file, false);
        Ostrel::CFileChunk chunk;
        archive.ReadChunkHeader(chunk, 0);
        uint32_t files = archive.ReadUInt32();
        Ostrel::CString text;
        int32_t words[6];
        for (uint32_t f = 0; f < files; ++f) {
            archive.ReadString(text);
            const uint32_t sprites = archive.ReadUInt32();
            for (uint32_t s = 0; s < sprites; ++s) {
                archive.ReadChunkHeader(chunk, 0);
                benchmark::DoNotOptimize(archive.ReadUInt32());
                archive.ReadString(text);
                archive.Read(words, sizeof(words));
                benchmark::DoNotOptimize(words);
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_RawArchiveReadOfTheChunk)->Unit(benchmark::kMicrosecond);

std::string BindName(int index)
{
    return "sprites/anim_" + std::to_string(index * 7919 % BIND_SPRITES);
}

// A document of 2,000 sprites and a library file that names them all, in the document's order.
struct SBindSetup {
    AnimSDK::CSprFile document{Ostrel::CString("bench.spr")};
    SprSDK::CSprSpriteLib library;
    SprSDK::CSprSpriteFile* file = nullptr;

    SBindSetup()
    {
        file = library.AddSpriteFile("bench.spr");
        for (int i = 0; i < BIND_SPRITES; ++i) {
            document.CreateSprite(Ostrel::CString(BindName(i).c_str()));
        }
        file->BindSprites(&document);
    }
};

void BM_BindSprFileToLibrary(benchmark::State& state)
{
    SBindSetup setup;
    for (auto _ : state) {
        setup.file->BindSprites(&setup.document);
        benchmark::DoNotOptimize(setup.file->GetSprites().data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * BIND_SPRITES);
}
BENCHMARK(BM_BindSprFileToLibrary)->Unit(benchmark::kMicrosecond);

// The peer: every document sprite's name looked up in a hash map of the library's names.
void BM_HashMapLookUpOfTheNames(benchmark::State& state)
{
    SBindSetup setup;
    std::unordered_map<Ostrel::CString, SprSDK::CSprSprite*> index;
    for (SprSDK::CSprSprite* sprite : setup.file->GetSprites()) {
        index.emplace(sprite->GetName(), sprite);
    }
    for (auto _ : state) {
        for (int i = 0; i < setup.document.GetSpriteCount(); ++i) {
            benchmark::DoNotOptimize(index.find(setup.document.GetSprite(i).m_name));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * BIND_SPRITES);
}
BENCHMARK(BM_HashMapLookUpOfTheNames)->Unit(benchmark::kMicrosecond);

} // namespace
