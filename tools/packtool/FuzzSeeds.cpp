#include "tools/packtool/FuzzSeeds.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/PackArchive.h"
#include "engine/foundation/PackWriter.h"
#include "fuzz/chunk_entry.h"

namespace PackTool {

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

bool SaveMemoryFile(Ostrel::CMemoryFile& file, const std::filesystem::path& path, int length)
{
    Ostrel::CStdioFile output;
    if (!output.Open(path.c_str(), "wb")) {
        return false;
    }
    const bool written = output.Write(file.GetBuffer(), length) == length && std::fflush(output.GetStream()) == 0;
    output.Close();
    return written;
}

bool WritePackSeed(const std::filesystem::path& folder, const char* name, uint32_t flags, bool withFiles, int cutTo = -1)
{
    Ostrel::CPakWriter writer(flags, 0x100);
    if (withFiles) {
        writer.AddFile("readme.txt", Bytes("Brindlemoor\n"));
        writer.AddFile("Place/LevelMap.place", Bytes("\x01\x02\x03\x04place"));
        writer.AddFile("xml\\locale.xml", Bytes("<locale/>"));
        writer.AddFile("empty.bin", {});
    }
    Ostrel::CMemoryFile archive;
    if (!writer.Write(archive)) {
        return false;
    }
    const int length = cutTo >= 0 ? cutTo : archive.GetSize();
    return SaveMemoryFile(archive, folder / name, length);
}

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

bool WriteChunkSeed(const std::filesystem::path& folder, const char* name, bool substitute,
                    std::vector<OstrelFuzz::SChunkSample> samples)
{
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true, substitute);
    for (OstrelFuzz::SChunkSample& sample : samples) {
        OstrelFuzz::SerializeSample(archive, sample);
    }
    return SaveMemoryFile(file, folder / name, file.GetSize());
}

} // namespace

int WriteFuzzSeeds(const std::string& packFolder, const std::string& chunkFolder)
{
    std::filesystem::create_directories(packFolder);
    std::filesystem::create_directories(chunkFolder);
    const uint32_t transformed = Ostrel::CPakFile::FLAG_TRANSFORMED_INDEX;
    const uint32_t substituted = Ostrel::CPakFile::FLAG_SUBSTITUTED_CONTENTS;
    const bool written = WritePackSeed(packFolder, "empty.dat", 0, false)
        && WritePackSeed(packFolder, "plain.dat", 0, true)
        && WritePackSeed(packFolder, "transformed.dat", transformed, true)
        && WritePackSeed(packFolder, "substituted.dat", substituted, true)
        && WritePackSeed(packFolder, "both.dat", transformed | substituted, true)
        && WritePackSeed(packFolder, "truncated_index.dat", 0, true, 100)
        && WriteChunkSeed(chunkFolder, "sample.bin", false, {MakeSample(2, 5)})
        && WriteChunkSeed(chunkFolder, "substituted.bin", true, {MakeSample(1, 3)})
        && WriteChunkSeed(chunkFolder, "long_name.bin", false, {MakeSample(0, 300)})
        && WriteChunkSeed(chunkFolder, "two_samples.bin", false, {MakeSample(1, 1), OstrelFuzz::SChunkSample()});
    if (!written) {
        std::fprintf(stderr, "packtool: cannot write the fuzz seeds\n");
        return 1;
    }
    return 0;
}

} // namespace PackTool
