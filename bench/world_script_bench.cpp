#include <benchmark/benchmark.h>

#include <muParser.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <expat.h>

#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "engine/foundation/XmlNode.h"
#include "engine/reflection/EnumName.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/script/ScriptExpression.h"
#include "game/world/script/XMLScript.h"

// A script condition evaluated through the script's own parameter (the formula set again and parsed
// on every evaluation, as the script does) against muparser alone on the same formula with the same
// callbacks, once doing the same work per call and once parsed a single time (what a bytecode cache
// would gain); and the script loader on a file of 2,000 commands against bare Expat on the same
// bytes, the floor.
namespace {

namespace fs = std::filesystem;

constexpr const char* kCondition = "var('done') GE 1 && def('G_MONEY') GT round(E_MONEY, 50)";

// The level the formulas read, with the variable and the define they name.
struct SLevel {
    SLevel()
    {
        level.GetScript()->SetVariable("done",
                                       Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(1.0f)));
        CDef::Get(KXDef::G_MONEY).intValue = 300;
        level.GetScript()->Bind(&level);
    }
    CKXLevel level{nullptr, nullptr};
};

// The same callbacks as the script's, for muparser alone.
mu::value_type Variable(const char* name)
{
    return CKXLevel::GetCurrentLevel()->GetScript()->FindVariable(name)->GetFloat();
}
mu::value_type Define(const char* name)
{
    static const Ostrel::CEnumNameMap map(KXDef::GetDefineNames());
    return static_cast<float>(CDef::Get(static_cast<KXDef::EDefine>(Ostrel::EnumName(map, name))).intValue);
}
mu::value_type Round(mu::value_type value, mu::value_type step)
{
    return std::floor(static_cast<float>(value) / static_cast<float>(step) + 0.5f) * static_cast<float>(step);
}
mu::value_type Greater(mu::value_type a, mu::value_type b)
{
    return static_cast<float>(a) > static_cast<float>(b) ? 1.0 : 0.0;
}
mu::value_type GreaterEqual(mu::value_type a, mu::value_type b)
{
    return static_cast<float>(a) >= static_cast<float>(b) ? 1.0 : 0.0;
}

struct SMuParser {
    SMuParser()
    {
        parser.DefineFun("var", &Variable, false);
        parser.DefineFun("def", &Define, false);
        parser.DefineFun("round", &Round, true);
        parser.DefineOprt("GT", &Greater, mu::prCMP, mu::oaLEFT);
        parser.DefineOprt("GE", &GreaterEqual, mu::prCMP, mu::oaLEFT);
        parser.DefineVar("E_MONEY", &money);
    }
    mu::Parser parser;
    double money = 0.0;
};

std::string Formula()
{
    std::string text = kCondition;
    for (char& c : text) {
        c = c == '\'' ? '"' : c;
    }
    return text;
}

void BM_ScriptExpressionEvaluate(benchmark::State& state)
{
    const SLevel level;
    const std::string xml = std::string("<e v=\"exp:") + "var('done') GE 1 &amp;&amp; def('G_MONEY') GT "
                            "round(E_MONEY, 50)\"/>";
    Ostrel::CXMLFile document;
    Ostrel::CMemoryFile file(xml.data(), static_cast<int>(xml.size()));
    document.Parse(file);
    KXXMLScript::CScriptExpression expression;
    expression.Read(*document.GetRoot(), "v", level.level.GetScript());
    for (auto _ : state) {
        benchmark::DoNotOptimize(expression.Evaluate());
    }
}
BENCHMARK(BM_ScriptExpressionEvaluate);

void BM_MuParserSetExprAndEval(benchmark::State& state)
{
    const SLevel level;
    SMuParser parser;
    const std::string formula = Formula();
    for (auto _ : state) {
        parser.parser.SetExpr(formula);
        benchmark::DoNotOptimize(static_cast<float>(parser.parser.Eval()));
    }
}
BENCHMARK(BM_MuParserSetExprAndEval);

void BM_MuParserEvalOnly(benchmark::State& state)
{
    const SLevel level;
    SMuParser parser;
    parser.parser.SetExpr(Formula());
    for (auto _ : state) {
        benchmark::DoNotOptimize(static_cast<float>(parser.parser.Eval()));
    }
}
BENCHMARK(BM_MuParserEvalOnly);

// 2,000 commands with formulas, keys and texts.
const std::string& LargeScript()
{
    static const std::string text = [] {
        std::string xml = "<level>\n<script>\n";
        for (int i = 0; i < 2000; ++i) {
            const std::string n = std::to_string(i);
            xml += "  <var name=\"v" + n + "\" id=\"c" + n + "\" only_once_id=\"" + n + "\" txt=\"text " + n +
                   "\" set=\"" + (i % 2 == 0 ? n : "exp:round(" + n + ", 5) GT 10") + "\"/>\n";
        }
        return xml + "</script>\n</level>\n";
    }();
    return text;
}

class CDataFolder {
public:
    CDataFolder() : m_path(fs::temp_directory_path() / ("ostrel_script_bench_" + std::to_string(::getpid())))
    {
        fs::create_directories(m_path / "xml");
        std::ofstream(m_path / "xml/tasks.xml", std::ios::binary) << LargeScript();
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

void BM_ScriptLoadFile2000(benchmark::State& state)
{
    const CDataFolder folder;
    for (auto _ : state) {
        CXMLScript script;
        script.LoadFile("xml/tasks.xml");
        benchmark::DoNotOptimize(script.GetChildCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(LargeScript().size()));
}
BENCHMARK(BM_ScriptLoadFile2000)->Unit(benchmark::kMicrosecond);

void XMLCALL IgnoreStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL IgnoreEnd(void*, const XML_Char*) {}
void XMLCALL IgnoreText(void*, const XML_Char*, int) {}

void BM_BareExpatScript2000(benchmark::State& state)
{
    const std::string& text = LargeScript();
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
BENCHMARK(BM_BareExpatScript2000)->Unit(benchmark::kMicrosecond);

} // namespace
