// The demo's level script: its story's commands and its talks' texts in the locale, the generator's
// refusal of attributes that their element does not read, and the interior script run as the
// interior screen runs it.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "game/world/level/GameEnums.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/InterierHost.h"
#include "tests/game/world/shop/InteriorItemsDouble.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoScript.h"

namespace {

std::string ReadDemoFile(const char* name)
{
    const DemoData::CBytes bytes = DemoData::ReadWholeFile(std::string(OSTREL_DEMO_DIR) + "/data/" + name);
    return std::string(bytes.begin(), bytes.end());
}

std::string RefusalOf(const std::string& script)
{
    const OstrelTest::CScratchFolder folder;
    const OstrelTest::CFileSystemRoot root(folder.Path());
    OstrelTest::WriteBytes(folder / "tasks.xml", OstrelTest::Bytes(script));
    try {
        DemoData::CheckScriptAttributes("tasks.xml");
    } catch (const DemoData::CGenerationError& error) {
        return error.what();
    }
    return "(accepted)";
}

TEST(DemoScriptTest, TheDemoScriptHoldsItsStoryAndItsTalksHaveTexts)
{
    const std::string script = ReadDemoFile(DemoData::kLevelScriptFile);
    for (const char* talk : {"txt=\"DEMO_WELCOME\"", "txt=\"DEMO_DONE\"", "<shop_item item=\"SHOP_HOUSE_2\"/>"}) {
        EXPECT_NE(script.find(talk), std::string::npos) << talk;
    }
    const std::string locale = ReadDemoFile("xml/locale.xml");
    for (const char* key : {"\"DEMO_WELCOME\"", "\"DEMO_DONE\""}) {
        EXPECT_NE(locale.find(key), std::string::npos) << key;
    }
}

TEST(DemoScriptTest, TheGeneratorRefusesAttributesTheirElementDoesNotRead)
{
    const auto wrap = [](const std::string& body) { return "<level><script>" + body + "</script></level>"; };
    EXPECT_EQ(RefusalOf(DemoData::MakeLevelScript()), "(accepted)");
    EXPECT_EQ(RefusalOf(wrap("<talk person='PERS_MIRA' txt='x' id='a' only_once_id='1'/>")), "(accepted)");
    const std::string misspelt = RefusalOf(wrap("<block>\n<talk persn='PERS_MIRA'/></block>"));
    EXPECT_NE(misspelt.find("'talk' (line 2) does not read the attribute 'persn'"), std::string::npos) << misspelt;
    const std::string nested = RefusalOf(wrap("<collect><food item='FOOD_POTATO' cont='3'/></collect>"));
    EXPECT_NE(nested.find("does not read the attribute 'cont'"), std::string::npos) << nested;
    const std::string unknown = RefusalOf(wrap("<juggle/>"));
    EXPECT_NE(unknown.find("does not know the element 'juggle'"), std::string::npos) << unknown;
}

using ShopTest::CInteriorItems;

TEST(DemoScriptTest, TheInteriorScriptRunOnceWithoutALevelShowsItsVisibleItems)
{
    const std::string text = ReadDemoFile("xml/interier.xml");
    CInteriorItems items;
    {
        const OstrelTest::CFileSystemRoot root(std::filesystem::path(OSTREL_DEMO_DIR) / "data");
        KXXMLScript::CXMLScript script;
        script.Bind(nullptr);
        script.LoadFile("xml/interier.xml");
        script.Update(0.0f);
        script.Finish();
    }
    int visible = 0;
    int written = 0;
    const std::string open = "<interier object=\"";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t name = at + open.size();
        const std::string item = text.substr(name, text.find('"', name) - name);
        const bool shown = text.compare(text.find("visible=\"", name) + 9, 4, "true") == 0;
        EXPECT_EQ(items.IsItemVisible(GetInterierItemTable().ValueOf(item.c_str())), shown) << item;
        visible += shown ? 1 : 0;
        ++written;
    }
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, written);
    EXPECT_EQ(items.writes, written);
}

} // namespace
