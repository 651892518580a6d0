// The shop's catalogue as the define file gives it: pages, nested items, the attributes and their
// defaults, the id index, availability along an upgrade chain, the page listing and the loader's
// refusals, which leave the catalogue in force as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/level/GameEnums.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/shop/KXShop.h"
#include "tests/game/world/shop/ShopFixture.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using enum EShopItems::EShopItems;
using ShopTest::Catalogue;
using ShopTest::Load;

TEST(ShopCatalogueTest, ReadsItemsWithTheirAttributesAndDefaults)
{
    CShopPagesStaticDataMap catalogue;
    // The element's name does not matter: `<x>` loads like `<item>`, and the id attribute picks
    // the record. The list on the clock holds stray spaces, an empty entry and a line break
    // written as a character reference, all of which the reader must drop.
    Load(catalogue, Catalogue(R"(<page id="SHOP_PAGE_DECOR">
          <item id="SHOP_BENCH_1" money="50" techpoints="" sprite="bench" place="BENCH_1"/>
          <x id="SHOP_BENCH_2" money="" visible="NO" enabled="Off" unlimited="yes"/>
          <item id="SHOP_BENCH_3" visible="maybe" enabled="perhaps" unlimited="1"/>
        </page>
        <page id="SHOP_INTERIER">
          <item id="SHOPINT_CLOCK" inter_on=" CLOCK,, CARPET &#10;" inter_off=""/>
        </page>)"));

    const CShopBaseItem* bench = catalogue.GetItem(SHOP_BENCH_1);
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(bench->page, EShopPage::SHOP_PAGE_DECOR);
    EXPECT_EQ(bench->money, 50);
    // The price starts as the file's money value but is a field of its own, which can change later
    // in play while money stays as read.
    EXPECT_EQ(bench->price, 50);
    // An empty number attribute reads as 0. Only text that is present and is no number, such as
    // "ten", makes the loader refuse the file.
    EXPECT_EQ(bench->techpoints, 0);
    EXPECT_STREQ(bench->sprite.c_str(), "bench");
    EXPECT_EQ(bench->objectId, BENCH_1);
    // Without a locale the key is the name.
    EXPECT_STREQ(bench->name.c_str(), "SSHOP_BENCH_1");
    EXPECT_TRUE(bench->enabled);
    EXPECT_FALSE(bench->locked);
    EXPECT_FALSE(bench->unlimited);

    const CShopBaseItem* hidden = catalogue.GetItem(SHOP_BENCH_2);
    ASSERT_NE(hidden, nullptr);
    // The attributes and the fields cross over here: visible="NO" clears the field enabled, while
    // enabled="Off" sets the field locked. So enabled means that the item is offered at all, and
    // locked that it still has to be unlocked.
    EXPECT_FALSE(hidden->enabled);
    EXPECT_TRUE(hidden->locked);
    EXPECT_TRUE(hidden->unlimited);
    EXPECT_EQ(hidden->money, 0);

    // Words the reader does not know keep the defaults.
    const CShopBaseItem* unknownWords = catalogue.GetItem(SHOP_BENCH_3);
    ASSERT_NE(unknownWords, nullptr);
    EXPECT_TRUE(unknownWords->enabled);
    EXPECT_FALSE(unknownWords->locked);
    // "1" is among the words the reader knows, so this flag does change, unlike the two above it
    // in the same element.
    EXPECT_TRUE(unknownWords->unlimited);

    const CShopBaseItem* clock = catalogue.GetItem(SHOPINT_CLOCK);
    ASSERT_NE(clock, nullptr);
    // The comparison is exact, so an empty entry between the two commas, or a name kept with its
    // spaces, would show up here as an extra value or as a refused file.
    EXPECT_EQ(clock->interOn, (std::vector<int32_t>{EInterierItemID::CLOCK, EInterierItemID::CARPET}));
    EXPECT_TRUE(clock->interOff.empty());
}

TEST(ShopCatalogueTest, TheIndexFollowsPagesAndNestingAndTheLastVisitWins)
{
    CShopPagesStaticDataMap catalogue;
    // A look-up before the first load must answer null too, as no index has been built yet.
    EXPECT_EQ(catalogue.GetItem(SHOP_MARKET), nullptr);
    Load(catalogue, Catalogue(R"(
        <page id="SHOP_PAGE_BUILDING"><item id="SHOP_BAR" money="1"/></page>
        <page id="SHOP_PAGE_FARM"><item id="SHOP_MARKET" money="1">
            <item id="SHOP_MARKET_UP_1"><item id="SHOP_MARKET_UP_2" money="7"/></item>
          </item></page>
        <page id="SHOP_PAGE_BUILDING"><item id="SHOP_MARKET" money="2"/><item id="SHOP_BAKERY"/></page>)"));

    // The second building page replaced the first; the market of the later page slot wins.
    EXPECT_EQ(catalogue.GetItem(SHOP_BAR), nullptr);
    ASSERT_NE(catalogue.GetItem(SHOP_MARKET), nullptr);
    EXPECT_EQ(catalogue.GetItem(SHOP_MARKET)->money, 2);
    ASSERT_NE(catalogue.GetItem(SHOP_MARKET_UP_2), nullptr);
    EXPECT_EQ(catalogue.GetItem(SHOP_MARKET_UP_2)->money, 7);
    // Nesting in the file becomes the parent link. Comparing addresses shows that the link leads
    // to the very record the index gives, not to a copy of it.
    EXPECT_EQ(catalogue.GetItem(SHOP_MARKET_UP_2)->parent, catalogue.GetItem(SHOP_MARKET_UP_1));
    ASSERT_NE(catalogue.GetPage(EShopPage::SHOP_PAGE_FARM), nullptr);
    // The farm's own market lost its place in the index to the building page's, but it still
    // stands on its page. Its nested upgrades stay indexed, and Find reaches the second one two
    // levels down, at the same address as the index.
    EXPECT_EQ(catalogue.GetPage(EShopPage::SHOP_PAGE_FARM)->items[0]->Find(SHOP_MARKET_UP_2),
              catalogue.GetItem(SHOP_MARKET_UP_2));
    EXPECT_EQ(catalogue.GetPage(EShopPage::SHOP_PAGE_DECOR), nullptr);
    // An id without a record gives null, negative and far too large ones included, so callers can
    // look up first and test the result.
    for (const int32_t id : {-1, 0, 117, 1000}) {
        EXPECT_EQ(catalogue.GetItem(id), nullptr) << id;
    }

    // Clearing has to empty the pages and the id index together; an index entry left behind would
    // still name an item whose page is gone.
    catalogue.ClearPages();
    EXPECT_EQ(catalogue.GetItem(SHOP_BAKERY), nullptr);
    EXPECT_EQ(catalogue.GetPage(EShopPage::SHOP_PAGE_BUILDING), nullptr);
}

TEST(ShopCatalogueTest, BadFilesAreRefusedAndTheCatalogueInForceStays)
{
    // One bar around 1000 bakeries makes 1001 levels. The ids repeat on purpose without harm: the
    // refusal expected below is about the depth, not about duplicates.
    std::string deep = "<item id=\"SHOP_BAR\">";
    std::string deepEnd = "</item>";
    for (int i = 0; i < 1000; ++i) {
        deep += "<item id=\"SHOP_BAKERY\">";
        deepEnd += "</item>";
    }
    struct SCase {
        const char* what;
        std::string xml;
        const char* error;
    };
    // NONE, MAX_COUNT and the page name COUNT are names the enums do know, so the name look-up
    // succeeds and a separate check has to refuse them. That is why their messages differ from the
    // "Not Found" ones.
    const SCase cases[] = {
        {"no section", "<global/>", "CXMLElement : FindChildSafe(...) : FAILED : Can't find child 'SHOP_ITEMS'"},
        {"unknown item", Catalogue(R"(<page id="SHOP_PAGE_FARM"><item id="SHOP_NOTHING"/></page>)"),
         "SHOP_ITEMS: ID SHOP_NOTHING - Not Found"},
        {"item without id", Catalogue(R"(<page id="SHOP_PAGE_FARM"><item/></page>)"), "SHOP_ITEMS: ID  - Not Found"},
        {"no item", Catalogue(R"(<page id="SHOP_PAGE_FARM"><item id="NONE"/></page>)"), "SHOP_ITEMS: ID NONE is no item"},
        {"the count", Catalogue(R"(<page id="SHOP_PAGE_FARM"><item id="MAX_COUNT"/></page>)"),
         "SHOP_ITEMS: ID MAX_COUNT is no item"},
        {"unknown page", Catalogue(R"(<page id="SHOP_PAGE_ROOF"/>)"), "EnumName: SHOP_PAGE_ROOF. Not Found!!!"},
        {"the page count", Catalogue(R"(<page id="COUNT"/>)"), "SHOP_ITEMS: page COUNT is no page"},
        {"unknown place", Catalogue(R"(<page id="SHOP_PAGE_FARM"><item id="SHOP_BAR" place="NOWHERE"/></page>)"),
         "EnumName: NOWHERE. Not Found!!!"},
        {"unknown interior item",
         Catalogue(R"(<page id="SHOP_INTERIER"><item id="SHOPINT_CLOCK" inter_on="CLOCK, SOFA"/></page>)"),
         "EnumName: SOFA. Not Found!!!"},
        {"bad price", Catalogue(R"(<page id="SHOP_PAGE_FARM"><item id="SHOP_BAR" money="ten"/></page>)"),
         "CXMLAttr : GetIntValue() : FAILED : Can't parse 'ten' as int value"},
        {"nested 1000 deep", Catalogue("<page id=\"SHOP_PAGE_FARM\">" + deep + deepEnd + "</page>"),
         "SHOP_ITEMS: items nest deeper than 64"},
    };
    // All cases share one catalogue. The good file is loaded again at the start of each pass, so
    // no case depends on what the one before it left behind.
    CShopPagesStaticDataMap catalogue;
    const std::string good = Catalogue(R"(<page id="SHOP_PAGE_FARM"><item id="SHOP_CHICKEN" money="15"/></page>)");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Load(catalogue, good);
        // The bought flag is live state that no file sets. A loader that cleared or rebuilt the
        // catalogue before it found the error would lose the flag, even if it put the same item
        // back.
        catalogue.GetItem(SHOP_CHICKEN)->bought = true;
        EXPECT_EQ(OstrelTest::Thrown([&] { Load(catalogue, c.xml); }), c.error);
        // A refused file changes nothing, the live state included.
        ASSERT_NE(catalogue.GetItem(SHOP_CHICKEN), nullptr);
        EXPECT_TRUE(catalogue.GetItem(SHOP_CHICKEN)->bought);
        EXPECT_NE(catalogue.GetPage(EShopPage::SHOP_PAGE_FARM), nullptr);
    }
}

TEST(ShopCatalogueTest, MarkersLoadWithAWarningAndSixtyFourLevelsAreAllowed)
{
    std::string nested;
    std::string nestedEnd;
    // Exactly 64 levels, the outermost item counting as the first: the deepest nesting that still
    // loads. The same id at every level is accepted as well.
    for (int i = 0; i < 64; ++i) {
        nested += "<item id=\"SHOP_BAKERY\">";
        nestedEnd += "</item>";
    }
    // The capture has to exist before the load, since the warnings are written while the file is
    // read.
    const OstrelTest::CLogCapture log;
    CShopPagesStaticDataMap catalogue;
    Load(catalogue, Catalogue("<page id=\"SHOP_PAGE_FARM\"><item id=\"__SHOP_SECTION_END__\"/>"
                              "<item id=\"__SHOP_INTER_ITEMS_END__\"/>" +
                              nested + nestedEnd + "</page>"));
    EXPECT_NE(catalogue.GetItem(__SHOP_SECTION_END__), nullptr);
    EXPECT_NE(catalogue.GetItem(__SHOP_INTER_ITEMS_END__), nullptr);
    // One warning for each of the two markers. They are loaded as records all the same, so a
    // marker is reported but not refused.
    EXPECT_EQ(log.Count("WARNING: SHOP_ITEMS: the marker"), 2);
}

TEST(ShopCatalogueTest, AnEmptySectionGivesEmptyPagesAndListings)
{
    CShopPagesStaticDataMap catalogue;
    // The section is there but holds no page, which is valid. A file without the section at all is
    // refused instead.
    Load(catalogue, Catalogue(""));
    CKXShop shop(nullptr, &catalogue);
    // The list starts with one null entry, so finding it empty after the first call proves that
    // GetPageItems clears its output even for a page that does not exist.
    std::vector<CShopBaseItem*> listed{nullptr};
    // The loop runs up to and including COUNT, one past the last page, to cover the upper bound of
    // the page look-up.
    for (int32_t page = 0; page <= EShopPage::COUNT; ++page) {
        EXPECT_EQ(catalogue.GetPage(page), nullptr);
        shop.GetPageItems(page, listed);
        EXPECT_TRUE(listed.empty());
    }
    for (int32_t id = -1; id <= MAX_COUNT; ++id) {
        EXPECT_EQ(catalogue.GetItem(id), nullptr);
    }
}

// An upgrade chain P -> C1, C2, C3 on one page: after each purchase the available set and the
// page's listing.
TEST(ShopCatalogueTest, AnUpgradeChainIsBoughtInOrder)
{
    CShopPagesStaticDataMap catalogue;
    Load(catalogue, Catalogue(R"(<page id="SHOP_PAGE_BUILDING"><item id="SHOP_MARKET">
        <item id="SHOP_MARKET_UP_1"/><item id="SHOP_MARKET_UP_2"/><item id="SHOP_MARKET_UP_3"/>
        </item></page>)"));
    CKXShop shop(nullptr, &catalogue);
    const int32_t chain[] = {SHOP_MARKET, SHOP_MARKET_UP_1, SHOP_MARKET_UP_2, SHOP_MARKET_UP_3};
    // Collects the ids on sale in chain order. Each look-up is dereferenced unchecked, so every id
    // in the chain must be in the file loaded above.
    auto available = [&] {
        std::vector<int32_t> ids;
        for (const int32_t id : chain) {
            if (CShopBaseItem::IsAvailable(*catalogue.GetItem(id))) {
                ids.push_back(id);
            }
        }
        return ids;
    };
    // Gives the id of the one listed item, and -1 when the page lists none or more than one, so a
    // chain that showed two of its members at once would fail too.
    auto listing = [&] {
        std::vector<CShopBaseItem*> items;
        shop.GetPageItems(EShopPage::SHOP_PAGE_BUILDING, items);
        return items.size() == 1 ? items[0]->id : -1;
    };
    // Five states, from nothing bought to everything bought. With two bought, the market and its
    // first upgrade, only the second upgrade is available and listed. The upgrades are siblings in
    // the file, yet each waits for the one before it. With all four bought nothing is available,
    // but the listing keeps the last upgrade.
    for (size_t bought = 0; bought <= 4; ++bought) {
        SCOPED_TRACE(bought);
        EXPECT_EQ(available(), bought < 4 ? std::vector<int32_t>{chain[bought]} : std::vector<int32_t>{});
        EXPECT_EQ(listing(), bought < 4 ? chain[bought] : SHOP_MARKET_UP_3);
        if (bought < 4) {
            shop.MarkBought(chain[bought]);
        }
    }

    // With C1 hidden and P bought, C2 is on sale while the listing still shows C1.
    for (const int32_t id : chain) {
        catalogue.GetItem(id)->bought = false;
    }
    shop.MarkBought(SHOP_MARKET);
    shop.SetItemVisible(SHOP_MARKET_UP_1, false);
    // A hidden sibling does not block the chain: the second upgrade need not wait for a first one
    // that cannot be bought.
    EXPECT_EQ(available(), std::vector<int32_t>{SHOP_MARKET_UP_2});
    EXPECT_EQ(listing(), SHOP_MARKET_UP_1);
    // A hidden top-level item is not listed.
    shop.SetItemVisible(SHOP_MARKET, false);
    EXPECT_EQ(listing(), -1);
}

} // namespace
