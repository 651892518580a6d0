// Seeds of the level script's reader and of the script's save record: the demo data set's script,
// small scripts that reach each refusal of the loader and the factory (sections that double the
// script among them), and records written by the script's own serializer.
#include <string>
#include <utility>

#include "fuzz/script_entry.h"
#include "fuzz/seeds/SeedFiles.h"
#include "game/world/objects/UserData.h"
#include "tools/demo_data/DemoScript.h"

namespace FuzzSeeds {

namespace {

using CTextSeed = std::pair<const char*, const char*>;

// The record of the fuzz target's record script after one update, with variables of every kind and
// keys, or of `text` loaded the same way.
CBytes Record(const std::string& text, bool withValues)
{
    const OstrelFuzz::CMemoryPath file(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const OstrelFuzz::CFuzzFileSystemRoot root(file);
    CXMLScript script;
    if (!root.IsReady() || !OstrelFuzz::LoadScriptFile(script, root.GetName().c_str())) {
        return {};
    }
    script.Update(0.1f);
    if (withValues) {
        script.SetVariable("flag", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
        script.SetVariable("count", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(int32_t{42})));
        script.SetOnceFlag(3, true);
        script.SetOnceFlag(0xFFFFFFFFu, false);
    }
    return OstrelFuzz::SaveScriptRecord(script);
}

// Fifteen sections "a" to "o", each inserting the next one twice: a kilobyte of file that would
// double into tens of thousands of commands.
std::string DoublingSections()
{
    std::string text = "<level><script><sub label='a'/></script>";
    for (char label = 'a'; label < 'a' + 15; ++label) {
        const std::string next(1, static_cast<char>(label + 1));
        text += std::string("<sub_script label='") + label + "'><sub label='" + next + "'/><sub label='" + next +
                "'/></sub_script>";
    }
    return text + "</level>";
}

} // namespace

bool WriteScriptSeeds(const CFolder& folder)
{
    const std::string demo = DemoData::MakeLevelScript();
    if (!SaveSeed(folder, "demo_tasks.xml", CBytes(demo.begin(), demo.end()))) {
        return false;
    }
    const CTextSeed seeds[] = {
        {"empty_script.xml", "<level><script/></level>"},
        {"no_script.xml", "<script><var name='a'/></script>"},
        {"formulas.xml", "<level><script><var name='a' set=\"exp:round(7.5, 5) GT 2 * 3\"/>"
                         "<var name='b' add=\"exp:var('a') + def('G_MONEY') LE E_MONEY + E_TP\"/>"
                         "<var name='c' set=\"exp:trig('NEW_GAME') + int(-2, 5)\" only_once_id='7'/></script></level>"},
        {"refusals.xml", "<level><script><var name='a' set='1' add='2'/><Var/><none/><script/></script></level>"},
        {"bad_formula.xml", "<level><script><var name='a' set='exp:(1 + nofun(2)'/></script></level>"},
        {"once_ids.xml", "<level><script><var name='a' only_once_id='12a'/></script></level>"},
    };
    const std::string doubling = DoublingSections();
    if (!SaveTextSeeds(folder, seeds) || !SaveSeed(folder, "sub_doubling.xml", CBytes(doubling.begin(), doubling.end()))) {
        return false;
    }
    const CBytes record = Record(OstrelFuzz::kRecordScript, true);
    const CBytes older = Record("<level><script><var name='b' only_once_id='3'/><var name='a' id='one' set='4'/>"
                                "<var name='gone' id='two'/></script></level>",
                                false);
    return !record.empty() && !older.empty() && SaveSeed(folder, "record.bin", record) &&
           SaveSeed(folder, "record_older_script.bin", older) &&
           SaveSeed(folder, "record_empty.bin", Record("<level><script/></level>", false));
}

} // namespace FuzzSeeds
