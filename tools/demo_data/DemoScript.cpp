#include "tools/demo_data/DemoScript.h"

#include "engine/foundation/Exception.h"
#include "game/world/script/XMLScript.h"

namespace DemoData {

std::string MakeLevelScript()
{
    // The first update sets both: the money rounded to a step of 50, and whether the money define
    // the level publishes agrees with the money the script sees.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<level>\n"
           "  <script>\n"
           "    <var name=\"demo_money\" set=\"exp:round(E_MONEY, 50)\"/>\n"
           "    <var name=\"demo_money_seen\" set=\"exp:def('G_MONEY') GE E_MONEY &amp;&amp; E_MONEY GT 0\"/>\n"
           "  </script>\n"
           "</level>\n";
}

void AddLevelScript(CDataSet& set)
{
    set.Add(kLevelScriptFile, MakeLevelScript());
}

void CheckLevelScript()
{
    try {
        KXXMLScript::CXMLScript script;
        script.LoadFile(kLevelScriptFile);
        if (script.GetChildCount() == 0 || !script.HasVariable("demo_money")) {
            throw CGenerationError(kLevelScriptFile, "the script declares none of its variables");
        }
    } catch (const Ostrel::CException& exception) {
        throw CGenerationError(kLevelScriptFile, exception.GetMessage().c_str());
    }
}

} // namespace DemoData
