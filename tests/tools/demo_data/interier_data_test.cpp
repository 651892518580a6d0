// The interior's demo files: the generator's refusals of a layout the interior screen could not
// use, and the built script agreeing with the layout's default room.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "tests/tools/demo_data/DemoDataTestSupport.h"
#include "tools/demo_data/DemoGlobalXml.h"
#include "tools/demo_data/DemoInterier.h"

namespace {

using DemoDataTest::RefusalOf;

// Checks the interior's layout from two sides. The first test breaks one thing at a time in a copy
// of the layout or of the global XML and compares the exact refusal of CheckInterierLayout. The
// second reads the built script as plain text and compares the visibility its commands set with
// the "bVisible" flags of the layout. LayerOf and ObjectOf return references into the layout they
// are given, so a row's edit changes the very copy that is checked next; both need the name they
// look for to be present.
DemoData::SLayoutLayer& LayerOf(DemoData::SLayoutFile& layout, const char* name)
{
    return *std::find_if(layout.layers.begin(), layout.layers.end(),
                         [&](const DemoData::SLayoutLayer& layer) { return layer.name == name; });
}

// Takes the first object of that name within one layer. The reference holds only until that
// layer's object list grows or shrinks.
DemoData::SLayoutObject& ObjectOf(DemoData::SLayoutFile& layout, const char* layer, const char* name)
{
    std::vector<DemoData::SLayoutObject>& objects = LayerOf(layout, layer).objects;
    return *std::find_if(objects.begin(), objects.end(),
                         [&](const DemoData::SLayoutObject& object) { return object.name == name; });
}

TEST(DemoInterierGeneratorTest, LayoutsAndGoodsThatTheInteriorCouldNotUseAreRefused)
{
    const std::string global = DemoData::MakeGlobalXml();
    const std::string prefix = "place/interier.place: ";
    // A row holds a label, an edit and the full text expected. The edit receives both the layout
    // and the XML, so a row can break either one; the first row changes nothing and shows that the
    // unedited pair passes, so a refusal further down comes from its edit.
    const struct {
        const char* what;
        std::function<void(DemoData::SLayoutFile&, std::string&)> change;
        std::string refusal;
    } rows[] = {
        {"the demo's own", [](DemoData::SLayoutFile&, std::string&) {}, "(accepted)"},
        {"an object named NONE",
         [](DemoData::SLayoutFile& layout, std::string&) { ObjectOf(layout, "Objects", "WEB_1").name = "NONE"; },
         prefix + "object 'NONE' of layer 'Objects' is no interior item"},
        {"an object named COUNT",
         [](DemoData::SLayoutFile& layout, std::string&) { ObjectOf(layout, "Objects", "WEB_1").name = "COUNT"; },
         prefix + "object 'COUNT' of layer 'Objects' is no interior item"},
        {"an object of no item's name",
         [](DemoData::SLayoutFile& layout, std::string&) { ObjectOf(layout, "Objects", "WEB_1").name = "WINDOW"; },
         prefix + "object 'WINDOW' of layer 'Objects' is no interior item"},
        {"an item twice",
         [](DemoData::SLayoutFile& layout, std::string&) { ObjectOf(layout, "Objects", "WEB_2").name = "WEB_1"; },
         prefix + "object 'WEB_1' of layer 'Objects' is there twice"},
        {"a class that is no item class",
         [](DemoData::SLayoutFile& layout, std::string&) {
             // Relies on the class being the first property of COINS; the expected message quotes
             // the text written here.
             ObjectOf(layout, "Objects", "COINS").properties.front().text = "KXObjects::CGamePlaceObject";
         },
         prefix + "object 'COINS' of layer 'Objects' names the class 'KXObjects::CGamePlaceObject', which is no "
                  "interior item class"},
        {"an item the screen reads, gone",
         [](DemoData::SLayoutFile& layout, std::string&) {
             // The object must be erased rather than renamed, as a new name would be refused as no
             // interior item instead of showing the lack of MARK_BOOK.
             std::erase_if(LayerOf(layout, "Objects").objects,
                           [](const DemoData::SLayoutObject& object) { return object.name == "MARK_BOOK"; });
         },
         prefix + "layer 'Objects' lacks the item 'MARK_BOOK'"},
        {"a layer the items read, gone",
         [](DemoData::SLayoutFile& layout, std::string&) {
             std::erase_if(layout.layers, [](const DemoData::SLayoutLayer& layer) { return layer.name == "Vitrazh"; });
         },
         prefix + "lacks the layer 'Vitrazh'"},
        {"a good without its place",
         [](DemoData::SLayoutFile& layout, std::string&) { LayerOf(layout, "InterShop").objects.pop_back(); },
         prefix + "layer 'InterShop' does not place every interior good"},
        {"a place of something that is no interior good",
         [](DemoData::SLayoutFile& layout, std::string&) {
             LayerOf(layout, "InterShop").objects.front().name = "SHOP_BENCH_1";
         },
         prefix + "object 'SHOP_BENCH_1' of layer 'InterShop' is no interior good or is there twice"},
        {"a good's list naming an item the layout lacks",
         [](DemoData::SLayoutFile&, std::string& xml) {
             // 16 is the length of inter_on="CLOCK" with its quotes, so exactly the attribute is
             // swapped. If the XML no longer held this text, find would give npos and replace
             // would throw.
             xml.replace(xml.find("inter_on=\"CLOCK\""), 16, "inter_on=\"CLOCK, WEB_4\"");
         },
         prefix + "the list 'inter_on' of 'SHOPINT_CLOCK' names 'WEB_4', which is no item of layer 'Objects'"},
        {"a good's list naming NONE",
         [](DemoData::SLayoutFile&, std::string& xml) {
             // Here the attribute replaced, quotes included, is 22 characters long. The expected
             // message names SHOPINT_FIREPLACE_NEW, so the first match has to belong to that good.
             xml.replace(xml.find("inter_off=\"DIRT_KAMIN\""), 22, "inter_off=\"NONE\"");
         },
         prefix + "the list 'inter_off' of 'SHOPINT_FIREPLACE_NEW' names 'NONE', which is no item of layer 'Objects'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Layout and XML are made afresh for each row, so one row's damage cannot cause the next
        // row's refusal.
        DemoData::SLayoutFile layout = DemoData::GetInterierLayout();
        std::string xml = global;
        row.change(layout, xml);
        EXPECT_EQ(RefusalOf([&] { DemoData::CheckInterierLayout(layout, xml); }), row.refusal);
    }
}

TEST(DemoInterierDataTest, TheScriptsCommandsGiveTheRoomTheLayoutShows)
{
    const DemoData::CBytes bytes = DemoData::ReadWholeFile(std::string(OSTREL_DEMO_DIR) + "/data/xml/interier.xml");
    const std::string script(bytes.begin(), bytes.end());
    ASSERT_FALSE(script.empty());
    // Every item's "bVisible" in the layout, against the value its command would set.
    std::map<std::string, bool> layout;
    // The items are taken from the first layer by position, not looked up by name, so the item
    // layer has to stay first.
    for (const DemoData::SLayoutObject& object : DemoData::GetInterierLayout().layers.front().objects) {
        for (const DemoData::SLayoutProperty& property : object.properties) {
            if (property.key == "bVisible") {
                // An object without "bVisible" gets no entry here, so a command for it would make
                // the final comparison fail.
                layout[object.name] = property.flag;
            }
        }
    }
    std::map<std::string, bool> commands;
    // The search below looks for plain text and does not parse the XML, so a command inside such
    // an element would be counted as a live one.
    EXPECT_EQ(script.find("<rem"), std::string::npos);
    const std::string open = "<interier object=\"";
    // Going on from at + 1 moves past the match just read, which is what ends the loop once no
    // command is left.
    for (size_t at = script.find(open); at != std::string::npos; at = script.find(open, at + 1)) {
        const size_t name = at + open.size();
        const std::string item = script.substr(name, script.find('"', name) - name);
        // 9 is the length of visible=" with its opening quote, so the value starts here. The
        // search runs forward from the object's name, so this attribute has to come after it in
        // the same command.
        const size_t visible = script.find("visible=\"", name) + 9;
        // Just the four letters "true" count as shown; another value is stored as false. A second
        // command for the same item would overwrite the first.
        commands[item] = script.compare(visible, 4, "true") == 0;
    }
    // The three items the screen forces on have no command.
    for (const char* forced : {"BASE", "LADDER_OLD", "FLOUR_OLD"}) {
        EXPECT_TRUE(layout.at(forced)) << forced;
        EXPECT_FALSE(commands.contains(forced)) << forced;
        // Taken out once checked, because the comparison below wants the same keys in both maps.
        layout.erase(forced);
    }
    // Map equality works in both directions: an item without a command, a command without an item
    // and a differing value all fail.
    EXPECT_EQ(commands, layout);
    // Equality alone would also hold for two empty maps, for instance if the search text stopped
    // matching.
    EXPECT_GE(commands.size(), 25u);
}

} // namespace
