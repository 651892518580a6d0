// The demo's level script: every command real (none waits in a "rem"), its talks' texts in the
// locale, and the generator's refusal of attributes that their element does not read.
#include <gtest/gtest.h>

#include <string>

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

TEST(DemoScriptTest, TheDemoScriptRunsEveryCommandAndItsTalksHaveTexts)
{
    const std::string script = ReadDemoFile(DemoData::kLevelScriptFile);
    EXPECT_EQ(script.find("<rem"), std::string::npos);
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

} // namespace
