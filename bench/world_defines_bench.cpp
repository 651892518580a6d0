#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <expat.h>

#include "engine/foundation/File.h"
#include "game/world/level/GameDefines.h"
#include "tools/demo_data/DemoGlobalXml.h"
#include "tools/demo_data/DemoSounds.h"

// The game's define file as a level start reads it: the demo data set's "xml/global.xml" (every
// define, the food items, receipts, customer types and curves) through OpenDefineFile, which also
// reads the sound bank's ids, against bare Expat fed the same bytes with handlers that do
// nothing - the floor that no reader of the file can go below.
namespace {

namespace fs = std::filesystem;

const std::string& GlobalXml()
{
    static const std::string text = DemoData::MakeGlobalXml();
    return text;
}

// The sound bank's ids as the demo data set lists them; the define file checks them.
std::string SoundsXml()
{
    std::string xml = "<sound_bank>\n  <parts>\n";
    std::set<std::string> parts;
    for (const DemoData::SSoundEntry& entry : DemoData::GetSoundEntries()) {
        parts.insert(entry.part);
    }
    for (const std::string& part : parts) {
        xml += "    <part name=\"" + part + "\">\n";
        for (const DemoData::SSoundEntry& entry : DemoData::GetSoundEntries()) {
            if (part == entry.part) {
                xml += std::string("      <sample id=\"") + entry.id + "\" file=\"" + entry.file + "\"/>\n";
            }
        }
        xml += "    </part>\n";
    }
    return xml + "  </parts>\n</sound_bank>\n";
}

// A data folder of its own with the two files, served in folder mode while it lives.
class CDataFolder {
public:
    CDataFolder() : m_path(fs::temp_directory_path() / ("ostrel_defines_bench_" + std::to_string(::getpid())))
    {
        fs::create_directories(m_path / "xml");
        std::ofstream(m_path / "xml/global.xml", std::ios::binary) << GlobalXml();
        std::ofstream(m_path / "xml/sounds.xml", std::ios::binary) << SoundsXml();
        Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
        fileSystem.SetFolderMode(true);
        fileSystem.SetRootFolder(m_path.c_str());
    }
    ~CDataFolder()
    {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    CDataFolder(const CDataFolder&) = delete;
    CDataFolder& operator=(const CDataFolder&) = delete;

private:
    fs::path m_path;
};

void BM_OpenDefineFile(benchmark::State& state)
{
    const CDataFolder folder;
    for (auto _ : state) {
        OpenDefineFile();
        benchmark::DoNotOptimize(CDef::GetTable().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(GlobalXml().size()));
}
BENCHMARK(BM_OpenDefineFile)->Unit(benchmark::kMicrosecond);

void XMLCALL IgnoreStart(void* /*userData*/, const XML_Char* /*name*/, const XML_Char** /*attributes*/) {}
void XMLCALL IgnoreEnd(void* /*userData*/, const XML_Char* /*name*/) {}
void XMLCALL IgnoreText(void* /*userData*/, const XML_Char* /*text*/, int /*length*/) {}

void BM_BareExpatGlobalXml(benchmark::State& state)
{
    const std::string& text = GlobalXml();
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, IgnoreStart, IgnoreEnd);
        XML_SetCharacterDataHandler(parser, IgnoreText);
        const XML_Status status = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
        benchmark::DoNotOptimize(status);
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BareExpatGlobalXml)->Unit(benchmark::kMicrosecond);

} // namespace
