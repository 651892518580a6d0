// Seeds of the readers of pack archives and of the chunk archive.
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/PackArchive.h"
#include "engine/foundation/PackWriter.h"
#include "fuzz/chunk_entry.h"
#include "fuzz/pack_order_entry.h"
#include "fuzz/seeds/SeedFiles.h"

namespace FuzzSeeds {

namespace {

constexpr uint32_t kTransformed = Ostrel::CPakFile::FLAG_TRANSFORMED_INDEX;
constexpr uint32_t kSubstituted = Ostrel::CPakFile::FLAG_SUBSTITUTED_CONTENTS;

CBytes Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

using CPackFiles = std::vector<std::pair<std::string, std::string>>;

CBytes MakePack(uint32_t flags, const CPackFiles& files)
{
    Ostrel::CPakWriter writer(flags, 0x100);
    for (const auto& [name, contents] : files) {
        writer.AddFile(name.c_str(), Bytes(contents));
    }
    Ostrel::CMemoryFile archive;
    if (!writer.Write(archive)) {
        return {};
    }
    return CBytes(archive.GetBuffer(), archive.GetBuffer() + archive.GetSize());
}

const CPackFiles kSampleFiles = {{"readme.txt", "Brindlemoor\n"},
                                 {"Place/LevelMap.place", std::string("\x01\x02\x03\x04place")},
                                 {"xml\\locale.xml", "<locale/>"},
                                 {"empty.bin", ""}};

OstrelFuzz::SChunkSample MakeSample(int labelCount, int nameLength)
{
    OstrelFuzz::SChunkSample sample;
    sample.count = 7;
    sample.flag = true;
    sample.name = Ostrel::CString(std::string(static_cast<size_t>(nameLength), 'n').c_str());
    sample.kind = 2;
    Ostrel::CGameTimer timer;
    timer.Restart(2.5f);
    timer.Update(1.0f);
    sample.timers = {timer, Ostrel::CGameTimer()};
    for (int i = 0; i < labelCount; ++i) {
        sample.labels.emplace_back(Ostrel::FormatString("label %d", i));
    }
    return sample;
}

CBytes MakeChunks(bool substitute, std::vector<OstrelFuzz::SChunkSample> samples)
{
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true, substitute);
    for (OstrelFuzz::SChunkSample& sample : samples) {
        OstrelFuzz::SerializeSample(archive, sample);
    }
    return CBytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

} // namespace

bool WritePackSeeds(const CFolder& folder)
{
    const CBytes plain = MakePack(0, kSampleFiles);
    return SaveSeed(folder, "empty.dat", MakePack(0, {})) && SaveSeed(folder, "plain.dat", plain) &&
           SaveSeed(folder, "transformed.dat", MakePack(kTransformed, kSampleFiles)) &&
           SaveSeed(folder, "substituted.dat", MakePack(kSubstituted, kSampleFiles)) &&
           SaveSeed(folder, "both.dat", MakePack(kTransformed | kSubstituted, kSampleFiles)) &&
           SaveSeed(folder, "truncated_index.dat", CBytes(plain.begin(), plain.begin() + 100));
}

bool WriteChunkSeeds(const CFolder& folder)
{
    return SaveSeed(folder, "sample.bin", MakeChunks(false, {MakeSample(2, 5)})) &&
           SaveSeed(folder, "substituted.bin", MakeChunks(true, {MakeSample(1, 3)})) &&
           SaveSeed(folder, "long_name.bin", MakeChunks(false, {MakeSample(0, 300)})) &&
           SaveSeed(folder, "two_samples.bin", MakeChunks(false, {MakeSample(1, 1), OstrelFuzz::SChunkSample()}));
}

// The data pack and its language pack as the demo data lays them out: the language pack holds
// another loading screen, under the same name or the same name spelt otherwise.
bool WritePackOrderSeeds(const CFolder& folder)
{
    const uint32_t both = kTransformed | kSubstituted;
    const CPackFiles data = {{"spr/loading.spr", "base loading"},
                             {"xml/locale.xml", "<locales/>"},
                             {"spr/fonts.spr", "fonts"}};
    const CBytes base = MakePack(both, data);
    const CBytes language = MakePack(both, {{"spr/loading.spr", "English loading"}});
    const CBytes spelt = MakePack(0, {{"SPR\\Loading.SPR", "spelt otherwise"}, {"spr/only_here.spr", "new"}});
    const CBytes twice = MakePack(kTransformed, {{"xml/locale.xml", "first"}, {"XML/LOCALE.XML", "second"}});
    using OstrelFuzz::PackOrderInput;
    return SaveSeed(folder, "data_and_language", PackOrderInput(base, language)) &&
           SaveSeed(folder, "spelt_otherwise", PackOrderInput(base, spelt)) &&
           SaveSeed(folder, "name_twice", PackOrderInput(MakePack(0, data), twice)) &&
           SaveSeed(folder, "cut_language", PackOrderInput(base, CBytes(language.begin(), language.begin() + 40))) &&
           SaveSeed(folder, "empty_base", PackOrderInput(MakePack(0, {}), language));
}

} // namespace FuzzSeeds
