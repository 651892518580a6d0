// Pack archive look-up and reading speed, each beside its plain baseline:
//   open-by-name in a 3,000-entry index against an unordered_map of normalised names, asked both
//   with names already normalised and, as the index is, with mixed-case names it normalises;
//   sequential reads of an entry through CFile (plain and byte-substituted) against raw fread.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/foundation/File.h"
#include "engine/foundation/PackArchive.h"
#include "engine/foundation/PackWriter.h"

namespace {

using namespace Ostrel;

constexpr int INDEX_ENTRIES = 3000;
// 16 << 20 is 16,777,216 bytes, an exact multiple of the 65,536-byte block: one pass over the
// entry takes 256 full blocks.
constexpr int READ_ENTRY_SIZE = 16 << 20;
constexpr int READ_BLOCK_SIZE = 64 << 10;

// A scratch folder for the archives, removed at exit.
class CBenchFolder {
public:
    // The process id in the name keeps two runs at the same time out of each other's folder.
    CBenchFolder() : m_path(std::filesystem::temp_directory_path() / ("ostrel_file_bench_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~CBenchFolder() { std::filesystem::remove_all(m_path); }
    // A copy would remove the same folder a second time, and while the other object still used it.
    CBenchFolder(const CBenchFolder&) = delete;
    CBenchFolder& operator=(const CBenchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const std::filesystem::path& BenchFolder()
{
    // Created on the first call and destroyed at normal exit, so a run whose filter picks no
    // archive benchmark makes no folder.
    static const CBenchFolder folder;
    return folder.Path();
}

// Names as data files write them (mixed case, backslashes) and as the index stores them.
std::string QueryName(int i)
{
    // Must normalise to exactly what StoredName gives for the same number, or the look-ups would
    // time misses: "Sprites\Village\House7\Roof_Layer.SPR" becomes
    // "sprites/village/house7/roof_layer.spr".
    return "Sprites\\Village\\House" + std::to_string(i) + "\\Roof_Layer.SPR";
}

std::string StoredName(int i)
{
    return "sprites/village/house" + std::to_string(i) + "/roof_layer.spr";
}

const std::string& IndexArchive()
{
    // The lambda runs once, on the first call, and later callers share the written archive. Each
    // entry holds a single byte, the low eight bits of its number (entry 300 holds 44), since the
    // look-ups never read contents.
    static const std::string path = [] {
        CPakWriter writer(CPakFile::FLAG_TRANSFORMED_INDEX);
        for (int i = 0; i < INDEX_ENTRIES; ++i) {
            writer.AddFile(StoredName(i), {static_cast<uint8_t>(i)});
        }
        const std::string archive = (BenchFolder() / "index.dat").string();
        writer.WriteFile(archive.c_str());
        return archive;
    }();
    return path;
}

const std::string& ReadArchive(bool substituted)
{
    // One slot for the plain archive and one for the substituted one, each filled when first asked
    // for. The check and the fill take no lock, so calls have to come from one thread.
    static std::string paths[2];
    std::string& path = paths[substituted ? 1 : 0];
    if (path.empty()) {
        std::vector<uint8_t> contents(READ_ENTRY_SIZE);
        for (size_t i = 0; i < contents.size(); ++i) {
            // i * 31 alone repeats every 256 bytes; the shifted term adds one more every 512, so
            // byte 0 is 0 while byte 512 is 1.
            contents[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
        }
        CPakWriter writer(substituted ? CPakFile::FLAG_SUBSTITUTED_CONTENTS : 0);
        writer.AddFile("music/theme.ogg", std::move(contents));
        path = (BenchFolder() / (substituted ? "substituted.dat" : "plain.dat")).string();
        writer.WriteFile(path.c_str());
    }
    return path;
}

void BM_PakFindEntry(benchmark::State& state)
{
    CPakFile pak;
    if (!pak.Open(IndexArchive().c_str())) {
        state.SkipWithError("cannot mount the index archive");
        return;
    }
    std::vector<std::string> queries;
    // Every seventh name from 0 to 2996 gives 429 queries spread over the whole index. They are
    // built ahead of the loop to keep string building out of the timing.
    for (int i = 0; i < INDEX_ENTRIES; i += 7) {
        queries.push_back(QueryName(i));
    }
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pak.FindEntry(queries[next].c_str()));
        // Goes from 428 back to 0, with no division inside the timed loop.
        next = next + 1 == queries.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_PakFindEntry);

void BM_UnorderedMapFind(benchmark::State& state)
{
    std::unordered_map<std::string, int> index;
    for (int i = 0; i < INDEX_ENTRIES; ++i) {
        index.emplace(StoredName(i), i);
    }
    std::vector<std::string> queries;
    for (int i = 0; i < INDEX_ENTRIES; i += 7) {
        queries.push_back(StoredName(i));
    }
    size_t next = 0;
    for (auto _ : state) {
        // The query is already a std::string in stored form, so the time covers just hashing and
        // comparing. DoNotOptimize keeps the compiler from dropping a look-up whose result goes
        // unused.
        benchmark::DoNotOptimize(index.find(queries[next]));
        next = next + 1 == queries.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_UnorderedMapFind);

// The fair peer of BM_PakFindEntry: the same mixed-case queries, normalised the same way (backslash
// to slash, ASCII letters to lower case) into a reused buffer before the look-up.
void BM_UnorderedMapFindNormalising(benchmark::State& state)
{
    std::unordered_map<std::string, int> index;
    for (int i = 0; i < INDEX_ENTRIES; ++i) {
        index.emplace(StoredName(i), i);
    }
    std::vector<std::string> queries;
    for (int i = 0; i < INDEX_ENTRIES; i += 7) {
        queries.push_back(QueryName(i));
    }
    std::string normalized;
    size_t next = 0;
    for (auto _ : state) {
        const std::string& query = queries[next];
        // Once the buffer has grown to the longest name, later rounds allocate nothing.
        normalized.resize(query.size());
        std::transform(query.begin(), query.end(), normalized.begin(), [](char character) {
            if (character == '\\') {
                return '/';
            }
            // The cast keeps this branch a char. Without it the expression would be an int, and
            // the lambda's two returns would no longer agree on a type. Digits, dots and
            // underscores pass unchanged.
            return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
        });
        benchmark::DoNotOptimize(index.find(normalized));
        next = next + 1 == queries.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_UnorderedMapFindNormalising);

// The whole open: look-up, a stream of its own and the window.
void BM_FileSystemOpenByName(benchmark::State& state)
{
    CFileSystem fileSystem;
    if (!fileSystem.MountPak(IndexArchive().c_str())) {
        state.SkipWithError("cannot mount the index archive");
        return;
    }
    std::vector<std::string> queries;
    for (int i = 0; i < INDEX_ENTRIES; i += 7) {
        queries.push_back(QueryName(i));
    }
    size_t next = 0;
    // One CFile takes all the opens, so whatever it does to let go of the previous file is timed
    // too.
    CFile file;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fileSystem.OpenFile(file, queries[next].c_str()));
        next = next + 1 == queries.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_FileSystemOpenByName);

void BM_PakEntryRead(benchmark::State& state)
{
    // Argument 0 reads the plain archive and argument 1 the substituted one, as registered below.
    const bool substituted = state.range(0) != 0;
    CPakFile pak;
    if (!pak.Open(ReadArchive(substituted).c_str())) {
        state.SkipWithError("cannot mount the read archive");
        return;
    }
    std::vector<uint8_t> block(READ_BLOCK_SIZE);
    for (auto _ : state) {
        // A fresh CFile in each iteration starts again at the beginning of the entry, and its
        // opening and destruction count in the time. Index 0 is the sole entry of the archive.
        CFile file;
        pak.OpenEntry(file, 0);
        while (file.Read(block.data(), READ_BLOCK_SIZE) > 0) {
            // Makes the compiler assume the block's memory is looked at, so the reads into it must
            // really take place.
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t{READ_ENTRY_SIZE});
    state.SetLabel(substituted ? "CFile, substituted" : "CFile, plain");
}
BENCHMARK(BM_PakEntryRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RawFread(benchmark::State& state)
{
    const std::string& path = ReadArchive(false);
    CPakFile pak;
    pak.Open(path.c_str());
    // The pack index is used just to learn where the entry's bytes lie, before timing starts.
    // fread then covers the same range of the same plain archive as BM_PakEntryRead with argument
    // 0.
    const SPakEntry entry = pak.GetEntry(0);
    std::vector<uint8_t> block(READ_BLOCK_SIZE);
    for (auto _ : state) {
        FILE* stream = std::fopen(path.c_str(), "rb");
        std::fseek(stream, entry.offset, SEEK_SET);
        for (int left = entry.size; left > 0;) {
            // The minimum keeps the last read from running past the entry into whatever follows it
            // in the archive.
            const size_t read = std::fread(block.data(), 1, static_cast<size_t>(std::min(left, READ_BLOCK_SIZE)), stream);
            // At end of file or on a read error left would stop shrinking, and without this the
            // loop would never end.
            if (read == 0) {
                break;
            }
            left -= static_cast<int>(read);
            benchmark::ClobberMemory();
        }
        std::fclose(stream);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{READ_ENTRY_SIZE});
    state.SetLabel("fread");
}
BENCHMARK(BM_RawFread)->Unit(benchmark::kMillisecond);

} // namespace
