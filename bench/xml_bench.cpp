#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include <expat.h>

#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"

// The cost of the tree: a locale-like file of about 1 MB parsed into CXMLFile against bare Expat
// fed the same blocks with handlers that do nothing.
namespace {

const std::string& LocaleLikeText()
{
    static const std::string text = [] {
        std::string result = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<locales active=\"EN\">\n";
        int language = 0;
        while (result.size() < 1024 * 1024) {
            result += "  <locale lang=\"L" + std::to_string(language++) + "\">\n    <strings>\n";
            for (int id = 0; id < 400; ++id) {
                result += "      <string id=\"STRING_" + std::to_string(id) +
                          "\">The villagers gather at the market; [color=#FFCC00]" +
                          std::to_string(id) + " coins[/color]\\nfor the harvest.</string>\n";
            }
            result += "    </strings>\n    <fonts>\n      <font id=\"main\" sprite=\"fonts/main.spr\" ascent=\"12\">\n";
            for (char symbol = 'A'; symbol <= 'z'; ++symbol) {
                result += std::string("        <char symbol=\"") + symbol +
                          "\" bitmap_offset_x=\"3\" bitmap_offset_y=\"4\" horz_advance=\"9\"/>\n";
            }
            result += "      </font>\n    </fonts>\n  </locale>\n";
        }
        return result + "</locales>\n";
    }();
    return text;
}

void BM_XmlFileTree(benchmark::State& state)
{
    const std::string& text = LocaleLikeText();
    for (auto _ : state) {
        Ostrel::CMemoryFile file(text.data(), static_cast<int>(text.size()));
        Ostrel::CXMLFile xml;
        const bool parsed = xml.TryParse(file);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_XmlFileTree)->Unit(benchmark::kMillisecond);

void XMLCALL IgnoreStart(void* /*userData*/, const XML_Char* /*name*/, const XML_Char** /*attributes*/) {}
void XMLCALL IgnoreEnd(void* /*userData*/, const XML_Char* /*name*/) {}
void XMLCALL IgnoreText(void* /*userData*/, const XML_Char* /*text*/, int /*length*/) {}

void BM_BareExpat(benchmark::State& state)
{
    const std::string& text = LocaleLikeText();
    const size_t blockSize = Ostrel::CXMLFile::BLOCK_SIZE;
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, IgnoreStart, IgnoreEnd);
        XML_SetCharacterDataHandler(parser, IgnoreText);
        XML_Status status = XML_STATUS_OK;
        for (size_t offset = 0; offset < text.size() && status == XML_STATUS_OK; offset += blockSize) {
            const size_t length = std::min(blockSize, text.size() - offset);
            status = XML_Parse(parser, text.data() + offset, static_cast<int>(length),
                               offset + length == text.size());
        }
        benchmark::DoNotOptimize(status);
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BareExpat)->Unit(benchmark::kMillisecond);

} // namespace
