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

// Reads a file of the generated data set from disk, so the tests see what was written there and
// not what the generator would return now.
std::string ReadDemoFile(const char* name)
{
    const DemoData::CBytes bytes = DemoData::ReadWholeFile(std::string(OSTREL_DEMO_DIR) + "/data/" + name);
    return std::string(bytes.begin(), bytes.end());
}

std::string ScriptRefusalOf(const std::string& script)
{
    // The folder is declared before the root, so it is destroyed after it: the files are still
    // there for as long as the root points at them.
    const OstrelTest::CScratchFolder folder;
    const OstrelTest::CFileSystemRoot root(folder.Path());
    // Written under the same relative name that the check is then given, which is resolved against
    // the root set above.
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
    // The search is in the raw text, so quotes and spacing count: the shop item must be written
    // exactly like this, with no further attribute.
    for (const char* talk : {"txt=\"DEMO_WELCOME\"", "txt=\"DEMO_DONE\"", "<shop_item item=\"SHOP_HOUSE_2\"/>"}) {
        EXPECT_NE(script.find(talk), std::string::npos) << talk;
    }
    const std::string locale = ReadDemoFile("xml/locale.xml");
    // The quotes are part of the search, so a longer key such as DEMO_DONE_2 does not pass for
    // DEMO_DONE.
    for (const char* key : {"\"DEMO_WELCOME\"", "\"DEMO_DONE\""}) {
        EXPECT_NE(locale.find(key), std::string::npos) << key;
    }
}

TEST(DemoScriptTest, TheGeneratorRefusesAttributesTheirElementDoesNotRead)
{
    const auto wrap = [](const std::string& body) { return "<level><script>" + body + "</script></level>"; };
    // The generator's own script must pass its own check; the refusals below would mean little if
    // good scripts were refused too.
    EXPECT_EQ(ScriptRefusalOf(DemoData::MakeLevelScript()), "(accepted)");
    EXPECT_EQ(ScriptRefusalOf(wrap("<talk person='PERS_MIRA' txt='x' id='a' only_once_id='1'/>")), "(accepted)");
    const std::string misspelt = ScriptRefusalOf(wrap("<block>\n<talk persn='PERS_MIRA'/></block>"));
    EXPECT_NE(misspelt.find("'talk' (line 2) does not read the attribute 'persn'"), std::string::npos) << misspelt;
    // The wrong attribute is on the inner element, which shows that children are checked as well
    // as the commands directly under the script.
    const std::string nested = ScriptRefusalOf(wrap("<collect><food item='FOOD_POTATO' cont='3'/></collect>"));
    EXPECT_NE(nested.find("does not read the attribute 'cont'"), std::string::npos) << nested;
    const std::string unknown = ScriptRefusalOf(wrap("<juggle/>"));
    EXPECT_NE(unknown.find("does not know the element 'juggle'"), std::string::npos) << unknown;
}

std::string NameRefusalOf(const std::string& body)
{
    DemoData::SScriptNames known;
    known.objects = {"MILL", "WELL_TRASH"};
    known.shopItems = {"SHOP_BENCH_1"};
    known.events = {"ALLOW_RAIN", "FINAL_COMIX_CUT"};
    known.foods = {"FOOD_POTATO", "RC_POTATO_SALAD"};
    known.texts = {"PERS_MIRA", "DEMO_THANKS", "TICKET_MAP_YES"};
    const OstrelTest::CScratchFolder folder;
    const OstrelTest::CFileSystemRoot root(folder.Path());
    OstrelTest::WriteBytes(folder / "tasks.xml", OstrelTest::Bytes("<level><script><block>\n" + body +
                                                                    "</block></script></level>"));
    try {
        DemoData::CheckScriptNames("tasks.xml", known);
    } catch (const DemoData::CGenerationError& error) {
        return error.what();
    }
    return "(accepted)";
}

TEST(DemoScriptTest, TheGeneratorRefusesAScriptNamingWhatTheDataSetLacks)
{
    // Each kind of reference appears here with a name from the known sets. The survey_log text is
    // in none of them and is still accepted, so a text with spaces and a %...% variable is not
    // taken for a locale key.
    const std::string known = "<fire object='MILL' create_task='true'/><buy_task item='SHOP_BENCH_1'/>"
                              "<trigger on='ALLOW_RAIN'/><wait trigger='FINAL_COMIX_CUT'/>"
                              "<cook><food item='RC_POTATO_SALAD' count='1'/></cook>"
                              "<talk person='PERS_MIRA' txt='DEMO_THANKS'/><survey_log txt='money %G_MONEY%'/>"
                              "<var name='v' set='exp:1'/><ticket><yes title='TICKET_MAP_YES'/></ticket>";
    EXPECT_EQ(NameRefusalOf(known), "(accepted)");
    const struct {
        const char* body;
        const char* refusal;
    } cases[] = {
        {"<building object='HOUSE_9' progress='1'/>", "'building' (line 2) names the object 'HOUSE_9'"},
        {"<object_task object='FOUNTAIN'/>", "names the object 'FOUNTAIN'"},
        {"<shop_item item='SHOP_AMBULANCE'/>", "names the shop item 'SHOP_AMBULANCE'"},
        {"<research item='SHOP_CHURCH'/>", "names the shop item 'SHOP_CHURCH'"},
        {"<trigger off='ALLOW_ILLNESS'/>", "names the event 'ALLOW_ILLNESS'"},
        {"<wait trigger='ON_FOUNTAIN_WORK'/>", "names the event 'ON_FOUNTAIN_WORK'"},
        {"<collect><food item='FOOD_ONION' count='1'/></collect>", "'food' (line 2) names the food 'FOOD_ONION'"},
        {"<sell_task item='RC_FRENCH_FRIES' count='1'/>", "names the food 'RC_FRENCH_FRIES'"},
        {"<talk person='PERS_OSKAR' txt='DEMO_THANKS'/>", "names the text 'PERS_OSKAR'"},
        {"<mole count='3' txt='TASK_MOLES'/>", "names the text 'TASK_MOLES'"},
        {"<ticket txt='DEMO_THANKS'>\n<no title='TICKET_MAP_NO'/></ticket>", "'no' (line 3) names the text 'TICKET_MAP_NO'"},
    };
    for (const auto& bad : cases) {
        const std::string refusal = NameRefusalOf(bad.body);
        // The message has to begin with the file's name. A body that was wrongly accepted gives
        // "(accepted)", which fails this check and the next.
        EXPECT_EQ(refusal.rfind("tasks.xml: ", 0), 0u) << bad.body << ": " << refusal;
        EXPECT_NE(refusal.find(std::string(bad.refusal) + ", which the data set lacks"), std::string::npos)
            << bad.body << ": " << refusal;
    }
}

TEST(DemoScriptTest, TheDemoScriptNamesOnlyWhatTheDemoDataHolds)
{
    const OstrelTest::CFileSystemRoot root(std::filesystem::path(OSTREL_DEMO_DIR) / "data");
    // Here the known names are read from the demo data itself, where the earlier test made them
    // up. The samples below show that the sets were really filled before the script is held
    // against them.
    const DemoData::SScriptNames known = DemoData::ReadDataSetNames();
    for (const char* object : {"HOUSE_2", "MILL", "WELL_TRASH"}) {
        EXPECT_TRUE(known.objects.contains(object)) << object;
    }
    EXPECT_TRUE(known.shopItems.contains("SHOPINT_CLOCK"));
    // Finds and receipts are looked up in the same set as foods, so both kinds must be in it.
    EXPECT_TRUE(known.foods.contains("FIND_RING"));
    EXPECT_TRUE(known.foods.contains("RC_POTATO_SALAD"));
    EXPECT_TRUE(known.texts.contains("DEMO_THANKS"));
    EXPECT_NO_THROW(DemoData::CheckScriptNames(DemoData::kLevelScriptFile, known));
}

using ShopTest::CInteriorItems;

// Runs the script with no level bound and a single update of zero time, then compares the items'
// state with the visible flags read straight from the file's text. The script and the root are
// gone by then; the items outlive them because they are declared outside the block.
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
    // Searching on from at + 1 steps past the current match, so each element is visited once and
    // the loop ends when none is left.
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t name = at + open.size();
        // Cuts out the object's name: from just after the opening quote up to the next quote.
        const std::string item = text.substr(name, text.find('"', name) - name);
        // The 9 skips the characters of visible=" and the next four are compared with "true"; for
        // "false" they are "fals". The search starts at the object's name, so visible has to come
        // after object in the same element, or the next element's flag would be read.
        const bool shown = text.compare(text.find("visible=\"", name) + 9, 4, "true") == 0;
        EXPECT_EQ(items.IsItemVisible(GetInterierItemTable().ValueOf(item.c_str())), shown) << item;
        visible += shown ? 1 : 0;
        ++written;
    }
    // With at least one item shown and one hidden, a script that showed everything or nothing
    // could not pass the comparisons above.
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, written);
    // One write for each element: an element skipped or run twice would change the count even if
    // the final visibility were right.
    EXPECT_EQ(items.writes, written);
}

} // namespace
