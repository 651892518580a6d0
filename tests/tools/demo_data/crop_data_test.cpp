// What the work on crops, litter and production needs of the demo data: the places on the level
// map, the winery's receipt and the work defines read back through the game's define-file loader,
// the texts through the locale manager, and a strings file lacking one of the texts refused by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLocaleManager.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/FileSystemRoot.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoCrops.h"
#include "tools/demo_data/DemoLocale.h"

namespace {

namespace fs = std::filesystem;
using namespace DemoData;
using OstrelTest::kDemoData;

// Turns what CheckCropTexts does into one string, its exception's message or "accepted", so a
// single comparison shows both whether it refused and in which words. Only CGenerationError is
// caught; an exception of another type leaves the helper and fails the test.
std::string CropTextRefusalOf(const CStringTable& strings)
{
    try {
        CheckCropTexts(strings, "strings.xml");
    } catch (const CGenerationError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(DemoCropDataTest, EveryTextIsRequired)
{
    const CStringTable strings = ReadStringTable(ReadWholeFile(std::string(OSTREL_SOURCE_DIR) + "/data/strings.en.xml"),
                                                 "strings.xml");
    // The whole table has to pass first. Otherwise a refusal in the loop could come from a text
    // that was absent from the start.
    EXPECT_EQ(CropTextRefusalOf(strings), "accepted");
    for (const std::string& key : GetCropTextKeys()) {
        SCOPED_TRACE(key);
        // Each round takes a fresh copy, so exactly one key is absent and the message must name
        // that one. If the removals piled up, the check could keep naming an earlier key.
        CStringTable lacking = strings;
        // Erases every entry with the key, so a duplicate entry can't keep the text present.
        std::erase_if(lacking, [&](const auto& entry) { return entry.first == key; });
        EXPECT_EQ(CropTextRefusalOf(lacking), "strings.xml: the work text '" + key + "' is missing");
    }
}

// The result points into the object's own value list: it holds only while the object lives and the
// list is not changed. It is nullptr when there is no such value, so the callers assert before
// they read it.
const PlaceTool::SValue* CropsOf(const PlaceTool::SObject& object)
{
    const auto& values = object.values.values;
    const auto found = std::find_if(values.begin(), values.end(), [](const auto& value) { return value.name == "crops"; });
    return found != values.end() ? &*found : nullptr;
}

TEST(DemoCropDataTest, TheTreeGetsItsCropsTheDumpIsAPlainPlacedObjectAndTheWineryHasItsClass)
{
    PlaceTool::SLayout layout;
    // The target layer is second on purpose: code that took the first layer instead of the one
    // named "Objects" would put something into "Terrain" and fail the check that it stays empty.
    layout.layers.resize(2);
    layout.layers[0].name = "Terrain";
    layout.layers[1].name = "Objects";
    // The tree goes in before the places are added, and is read back below as the first object.
    layout.layers[1].objects.push_back(PlaceTool::Placed(5, "APPLE_TREE_1", 1, 100, 100));
    AddCropPlaces(layout);
    // The second call is deliberate. A layout that already has the places must not get its
    // definitions again, which the counts of exactly one for "crops" and "class" check below.
    AddCropPlaces(layout);
    EXPECT_TRUE(layout.layers[0].objects.empty());
    // The number 1 goes with a value read from intValue, as "crops" is below; the definition of
    // "class", read from text, has 0.
    EXPECT_EQ(std::count_if(layout.definitions.begin(), layout.definitions.end(),
                            [](const auto& definition) { return definition.name == "crops" && definition.type == 1; }),
              1);

    // Taken after both calls, since adding objects can move the elements and leave earlier
    // pointers to them dangling.
    const auto& objects = layout.layers[1].objects;
    const PlaceTool::SValue* treeCrops = CropsOf(objects.front());
    ASSERT_NE(treeCrops, nullptr);
    EXPECT_EQ(treeCrops->intValue, kDemoAppleTreeCrops);
    // Only the winery's class keeps a crop counter for its layout's count.
    const auto classOf = [&](const char* name) -> std::string {
        const auto found = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.name == name; });
        if (found == objects.end()) {
            // Differs from the empty string that stands for an object without a class. Without
            // this, an absent TRASH_DUMP would pass as a plain placed object.
            return "(missing)";
        }
        const auto& values = found->values.values;
        const auto value = std::find_if(values.begin(), values.end(), [](const auto& v) { return v.name == "class"; });
        return value != values.end() ? value->text : "";
    };
    EXPECT_EQ(classOf("TRASH_DUMP"), "");
    EXPECT_EQ(classOf("WINERY"), "KXObjects::CKXWinery");
    EXPECT_EQ(std::count_if(layout.definitions.begin(), layout.definitions.end(),
                            [](const auto& definition) { return definition.name == "class" && definition.type == 0; }),
              1);
    const auto winery = std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o.name == "WINERY"; });
    ASSERT_NE(CropsOf(*winery), nullptr);
    EXPECT_EQ(CropsOf(*winery)->intValue, 0);
    // The door is tied to its building by id: its parentId has to equal the winery's savedId. A
    // DOOR member with another parent does not count.
    EXPECT_TRUE(std::any_of(winery->members.begin(), winery->members.end(), [&](const auto& member) {
        return member.name == "DOOR" && member.parentId == winery->savedId;
    }));
}

// The order matters: the root is set first, then the food tables are exchanged, and only then is
// the define file opened, so the receipts and defines checked are those of the demo data.
TEST(DemoCropDataTest, TheGeneratedSetGivesTheReceiptDefinesAndTextsToTheGamesReaders)
{
    const OstrelTest::CFileSystemRoot root(kDemoData);
    ASSERT_TRUE(root.IsSet());
    // The tables in force are put back at the end.
    CFoodTables saved;
    // Hands over empty tables and gets the ones in force back in the same variable, which is why
    // the identical call at the end restores them. Receipts found in between therefore come from
    // the define file opened next.
    CommitFoodTables(saved);
    OpenDefineFile();

    const Ostrel::ref_ptr<EFoodItem::CReceipt> sugar = GetReceipt(EFoodItem::FOOD_SUGAR);
    ASSERT_TRUE(sugar);
    // These have to be ASSERTs: the lines after them dereference the receipt and take its first
    // ingredient, which needs a list that is not empty.
    ASSERT_FALSE(sugar->ingredients.empty());
    EXPECT_EQ(sugar->ingredients.front().food, EFoodItem::FOOD_CORN);
    EXPECT_EQ(sugar->ingredients.front().count, kDemoSugarCornCount);
    // Not a product of the market: its list leaves the receipt out.
    EXPECT_FALSE(sugar->visible);
    // The workshops' products: without its receipt a workshop sends every villager away.
    const struct {
        int32_t product;
        int32_t ingredient;
    } workshops[] = {{EFoodItem::FOOD_FLOUR, EFoodItem::FOOD_WHEAT},
                     {EFoodItem::FOOD_THREADS, EFoodItem::FOOD_WOOL},
                     {EFoodItem::FOOD_SUNFLOWER_OIL, EFoodItem::FOOD_SUNFLOWER}};
    for (const auto& workshop : workshops) {
        const Ostrel::ref_ptr<EFoodItem::CReceipt> receipt = GetReceipt(workshop.product);
        // The product's number is added to each message because all rows share these lines, and
        // the number tells which workshop failed.
        ASSERT_TRUE(receipt) << workshop.product;
        ASSERT_FALSE(receipt->ingredients.empty()) << workshop.product;
        EXPECT_EQ(receipt->ingredients.front().food, workshop.ingredient) << workshop.product;
        EXPECT_FALSE(receipt->visible) << workshop.product;
    }
    EXPECT_EQ(GetReceipt(EFoodItem::FOOD_FLOUR)->ingredients.front().count, kDemoFlourWheatCount);

    for (const KXDef::EDefine count : {KXDef::COUNT_PER_ITER_APPLE, KXDef::COUNT_PER_ITER_ORANGE, KXDef::COUNT_PER_ITER_GRAPE,
                                       KXDef::COUNT_PER_ITER_CORN, KXDef::COUNT_PER_ITER_SUNFLOWERS, KXDef::COUNT_PER_ITER_EGG}) {
        EXPECT_GT(CDef::Get(count).intValue, 0) << KXDef::GetDefineName(count);
    }
    for (const KXDef::EDefine time :
         {KXDef::WORK_TIME_APPLES, KXDef::WORK_TIME_ORANGES, KXDef::WORK_TIME_CORN, KXDef::WORK_TIME_SUNFLOWERS,
          KXDef::WORK_TIME_POTATOS, KXDef::WORK_TIME_PEPPER, KXDef::WORK_TIME_ONION, KXDef::WORK_TIME_WHEAT,
          KXDef::WORK_TIME_SUGAR, KXDef::WORK_TIME_MILL_FLOUR, KXDef::WORK_TIME_WOOL, KXDef::WORK_TIME_THREADS,
          KXDef::WORK_TIME_SUNFLOWER_OIL}) {
        // A work time is a range from vectorX to vectorY. Equal ends are allowed: 2 to 2 passes, 3
        // to 2 fails, and so does a range starting at 0.
        const CDefValue& range = CDef::Get(time);
        EXPECT_GT(range.vectorX, 0.0f) << KXDef::GetDefineName(time);
        EXPECT_LE(range.vectorX, range.vectorY) << KXDef::GetDefineName(time);
    }

    CKXLocaleManager& locale = CKXLocaleManager::GetInstance();
    locale.Open();
    locale.SetLanguage("");
    for (const std::string& key : GetCropTextKeys()) {
        const std::string text = locale.GetString(key.c_str()).c_str();
        // Two failures are told apart: a text that is there but empty, and a lookup that answers
        // with the key itself in place of a text.
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_NE(text, key);
    }
    locale.Close();
    CommitFoodTables(saved);
}

} // namespace
