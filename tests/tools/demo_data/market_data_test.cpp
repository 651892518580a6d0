// The market's parts the generator puts on the level map: the upgrades under the market with the
// tray class, the juice machine, the tray lines and fill pictures of "Helper", their sprites and
// their shop items.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/world/shop/KXShop.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoMarket.h"

namespace {

using namespace DemoData;

// Builds a small map by hand, with an "Objects" layer holding just the market and an empty
// "Helper" layer, and checks what AddMarketObjects adds to it. The layers keep their positions, so
// the tests reach them by index: 0 for the objects, 1 for the helpers. The other tests cover the
// shop places and the sale list, and the refusal of maps that lack what the function builds on.
PlaceTool::SLayout MapWithMarket()
{
    PlaceTool::SLayout layout;
    layout.spriteFiles = {{"spr/objects.spr", {}}};
    layout.layers.resize(2);
    layout.layers[0].name = "Objects";
    layout.layers[1].name = "Helper";
    PlaceTool::SObject market = PlaceTool::Placed(4, "MARKET", 1, 1700, 1060);
    layout.layers[0].objects.push_back(market);
    return layout;
}

TEST(DemoMarketDataTest, TheMarketGetsItsUpgradesTheMachineTheTrayLinesAndTheFillPictures)
{
    PlaceTool::SLayout layout = MapWithMarket();
    AddMarketObjects(layout);
    // Taken after AddMarketObjects has run, because adding the machine to the same vector could
    // move its elements and leave an earlier reference dangling.
    const PlaceTool::SObject& market = layout.layers[0].objects.at(0);
    ASSERT_EQ(market.members.size(), 8u);
    int trays = 0;
    for (const PlaceTool::SObject& upgrade : market.members) {
        // An upgrade is tied to the market twice, by sitting in its member list and by carrying
        // its saved id as parent.
        EXPECT_EQ(upgrade.parentId, market.savedId);
        for (const PlaceTool::SValue& value : upgrade.values.values) {
            if (value.name == "class" && value.text == "KXObjects::CMarketUpTray") {
                ++trays;
            }
        }
    }
    // Four of the eight members carry the tray class; the other four may have any other class.
    EXPECT_EQ(trays, 4);
    ASSERT_EQ(layout.layers[0].objects.size(), 2u);
    EXPECT_EQ(layout.layers[0].objects[1].name, "JUICE_MACHINE");

    std::set<std::string> helper;
    for (const PlaceTool::SObject& object : layout.layers[1].objects) {
        helper.insert(object.name);
        // Matches names that begin with the prefix, so the fill pictures in the same layer skip
        // the line checks.
        if (object.name.rfind("TRAY_SPLINE_", 0) == 0) {
            EXPECT_EQ(object.kind, 2) << object.name;
            EXPECT_GE(object.shape.points.size(), 2u) << object.name;
            EXPECT_FALSE(object.shape.closed) << object.name;
        }
    }
    for (const char* name : {"TRAY_SPLINE_1", "TRAY_SPLINE_2", "TRAY_SPLINE_3", "TRAY_SPLINE_4", "TRAY_SPLINE_5",
                             "MarketFill_Main", "MarketFill_Left", "MarketFill_Right"}) {
        // The set folds equal names together, so this proves that a name is there, not that it is
        // there once.
        EXPECT_EQ(helper.count(name), 1u) << name;
    }
    // The fill pictures have two frames each; every sprite is in the objects' library.
    EXPECT_EQ(MakeMarketFrames("market_fill").size(), 2u);
    // The map's sprite list starts empty, so equal sizes mean that as many entries were added as
    // there are market sprites.
    EXPECT_EQ(layout.spriteFiles[0].sprites.size(), GetMarketSpriteNames().size());
    EXPECT_TRUE(MakeMarketFrames("no_such_sprite").empty());
}

TEST(DemoMarketDataTest, TheTrayUpgradesAndTheJuiceMachineAreOnSaleAtTheirPlaces)
{
    EXPECT_STREQ(GetMarketShopPlace(EShopItems::SHOP_MARKET_UP_1), "MARKET_TRAY_1");
    EXPECT_STREQ(GetMarketShopPlace(EShopItems::SHOP_MARKET_UP_4), "MARKET_TRAY_4");
    EXPECT_STREQ(GetMarketShopPlace(EShopItems::SHOP_JUICE_MACHINE), "JUICE_MACHINE");
    // The market itself has no place here: the answer is a null pointer, so callers must test it
    // before using it as a string.
    EXPECT_EQ(GetMarketShopPlace(EShopItems::SHOP_MARKET), nullptr);
    EXPECT_TRUE(IsMarketItemOnSale(EShopItems::SHOP_MARKET_UP_2));
    EXPECT_TRUE(IsMarketItemOnSale(EShopItems::SHOP_JUICE_MACHINE));
    EXPECT_FALSE(IsMarketItemOnSale(EShopItems::SHOP_MARKET_UP_DECOR));
}

TEST(DemoMarketDataTest, AMapWithoutTheMarketOrItsLayersIsRefused)
{
    // This map has neither a market nor a "Helper" layer.
    PlaceTool::SLayout none;
    none.layers.resize(1);
    none.layers[0].name = "Objects";
    EXPECT_THROW(AddMarketObjects(none), CGenerationError);
    PlaceTool::SLayout noMarket = MapWithMarket();
    // Both layers stay, so the missing market alone has to cause the refusal.
    noMarket.layers[0].objects.clear();
    EXPECT_THROW(AddMarketObjects(noMarket), CGenerationError);
}

} // namespace
