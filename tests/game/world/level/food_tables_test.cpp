// The food item, receipt, skill and carried-item tables as the define file fills them, the
// market's price bounds, and the receipts' saved state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "game/world/level/FoodItems.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using Ostrel::ref_ptr;
using OstrelTest::Thrown;
using EFoodItem::CReceipt;

// A define file of the given sections, parsed.
class CDefineText {
public:
    explicit CDefineText(const std::string& sections) : m_text("<global>" + sections + "</global>")
    {
        Ostrel::CMemoryFile file(m_text.data(), static_cast<int>(m_text.size()));
        m_document.Parse(file);
    }
    const Ostrel::CXMLNode& Root() const { return *m_document.GetRoot(); }

private:
    std::string m_text;
    Ostrel::CXMLFile m_document;
};

// Puts a table set of the test's own in force and the previous one back afterwards.
class FoodTablesTest : public ::testing::Test {
protected:
    void SetUp() override { CommitFoodTables(m_saved); }
    void TearDown() override { CommitFoodTables(m_saved); }

    CFoodTables& Tables() { return GetFoodTables(); }

    CFoodTables m_saved;
};

TEST_F(FoodTablesTest, FoodItemsTakeTheirValuesAndFallBackWhereOptionalNumbersAreNotWhole)
{
    const CDefineText file("<FOOD_ITEMS>"
                           "<FOOD_APPLE hungry='0.5' size='1.5' fun='0.25' taste='3' price='7' nom_price='12x'"
                           " max_price='20' demand='0.75'/>"
                           "<RC_PIZZA hungry='1' size='2' fun='0' taste='-1' price='30' nom_price='' demand='x'/>"
                           "</FOOD_ITEMS>");
    LoadFoodItems(file.Root(), Tables());
    ASSERT_EQ(Tables().foodItems.size(), 68u);
    const CFoodItemInfo& apple = Tables().foodItems[EFoodItem::FOOD_APPLE];
    EXPECT_TRUE(apple.loaded);
    EXPECT_FLOAT_EQ(apple.hungry, 0.5f);
    EXPECT_FLOAT_EQ(apple.size, 1.5f);
    EXPECT_FLOAT_EQ(apple.fun, 0.25f);
    EXPECT_EQ(apple.taste, 3);
    EXPECT_EQ(apple.price, 7);
    EXPECT_EQ(apple.nominalPrice, 7);
    EXPECT_EQ(apple.maximumPrice, 20);
    EXPECT_FLOAT_EQ(apple.demand, 0.75f);
    EXPECT_EQ(apple.baseMaximumPrice, 20);
    EXPECT_FLOAT_EQ(apple.baseDemand, 0.75f);
    // Without a locale the key itself is the name.
    EXPECT_STREQ(apple.displayName.c_str(), "F_FOOD_APPLE");
    const CFoodItemInfo& pizza = Tables().foodItems[EFoodItem::RC_PIZZA];
    EXPECT_EQ(pizza.nominalPrice, 30);
    EXPECT_EQ(pizza.maximumPrice, 30);
    EXPECT_FLOAT_EQ(pizza.demand, 1.0f);
    EXPECT_FALSE(Tables().foodItems[EFoodItem::FOOD_GRAPE].loaded);

    // A later load leaves the records it does not list as they were.
    LoadFoodItems(CDefineText("<FOOD_ITEMS><FOOD_GRAPE hungry='0' size='1' fun='0' taste='0' price='2'/></FOOD_ITEMS>").Root(),
                  Tables());
    EXPECT_EQ(Tables().foodItems[EFoodItem::FOOD_APPLE].price, 7);
    EXPECT_TRUE(Tables().foodItems[EFoodItem::FOOD_GRAPE].loaded);
}

TEST_F(FoodTablesTest, BadFoodItemsAreRefusedWithTheirTexts)
{
    const struct {
        const char* section;
        const char* message;
    } cases[] = {
        {"<FOOD_ITEMS><FOOD_PLUM hungry='0' size='1' fun='0' taste='0' price='2'/></FOOD_ITEMS>",
         "FOOD_ITEMS LOADING ERROR: ID 'FOOD_PLUM' - Not Found"},
        {"<FOOD_ITEMS><COUNT hungry='0' size='1' fun='0' taste='0' price='2'/></FOOD_ITEMS>",
         "FOOD_ITEMS LOADING ERROR: ID 'COUNT' - Not Found"},
        {"<FOOD_ITEMS><NONE hungry='0' size='1' fun='0' taste='0' price='2'/></FOOD_ITEMS>",
         "FOOD_ITEMS LOADING ERROR: ID 'NONE' - Not Found"},
        {"<FOOD_ITEMS><FOOD_EGG hungry='0' size='1' fun='0' price='2'/></FOOD_ITEMS>",
         "CXMLAttrList : FAILED : Can't find attribute 'taste'"},
        {"<FOOD_ITEMS><FOOD_EGG hungry='lots' size='1' fun='0' taste='0' price='2'/></FOOD_ITEMS>",
         "CXMLAttr : GetFloatValue() : FAILED : Can't parse 'lots' as float value"},
        {"<RECEIPTS><r name='RC_PLUM_PIE' page='0'/></RECEIPTS>", "RECEIPT LOADING ERROR: ID 'RC_PLUM_PIE' - Not Found"},
        {"<RECEIPTS><r name='RC_JAM' page='0'><i food='FOOD_PLUM' count='1'/></r></RECEIPTS>",
         "RECEIPT LOADING ERROR: ID 'FOOD_PLUM' - Not Found"},
        {"<RECEIPTS><r name='RC_JAM'/></RECEIPTS>", "CXMLAttrList : FAILED : Can't find attribute 'page'"},
        {"<RECEIPTS><r name='RC_JAM' page='0'><i food='FOOD_APPLE'/></r></RECEIPTS>",
         "CXMLAttrList : FAILED : Can't find attribute 'count'"},
    };
    for (const auto& test : cases) {
        const CDefineText file(test.section);
        EXPECT_EQ(Thrown([&] {
                      LoadFoodItems(file.Root(), Tables());
                      LoadReceipts(file.Root(), Tables(), nullptr);
                  }),
                  test.message)
            << test.section;
    }
}

TEST_F(FoodTablesTest, ReceiptsKeepFileOrderALaterDuplicateWinsAndPagesListTheVisibleOnesInOrder)
{
    const CDefineText file("<RECEIPTS>"
                           "<r name='RC_JAM' sprite='rc_jam' page='1'><i food='FOOD_APPLE' count='2'/>"
                           "<i food='FOOD_SUGAR' count='1'/></r>"
                           "<r name='RC_CIDER' page='2' visible='No'/>"
                           "<r name='RC_WINE' page='1' visible='maybe'/>"
                           "<r name='RC_CHEESE' page='2'/>"
                           "<r name='RC_JUICE' page='1' visible='YES'/>"
                           "<r name='RC_CIDER' page='1' visible='off'/>"
                           "<r name='RC_PIZZA' page='1'/>"
                           "</RECEIPTS>");
    LoadReceipts(file.Root(), Tables(), nullptr);
    ASSERT_EQ(Tables().receipts.GetCount(), 6u);
    const ref_ptr<CReceipt> jam = GetReceipt(EFoodItem::RC_JAM);
    ASSERT_TRUE(jam);
    EXPECT_STREQ(jam->name.c_str(), "RC_JAM");
    EXPECT_STREQ(jam->sprite.c_str(), "rc_jam");
    ASSERT_EQ(jam->ingredients.size(), 2u);
    EXPECT_EQ(jam->ingredients[1].food, EFoodItem::FOOD_SUGAR);
    EXPECT_EQ(jam->ingredients[1].count, 1);
    EXPECT_EQ(jam->order, 0);
    EXPECT_FLOAT_EQ(jam->marketTime, -1000.0f);

    const ref_ptr<CReceipt> cider = GetReceipt(EFoodItem::RC_CIDER);
    EXPECT_EQ(cider->order, 5);
    EXPECT_EQ(cider->page, 1);
    EXPECT_FALSE(cider->visible);

    std::vector<ref_ptr<CReceipt>> page;
    GetPageReceipts(1, page);
    std::vector<int32_t> ids;
    for (const ref_ptr<CReceipt>& receipt : page) {
        ids.push_back(receipt->id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{EFoodItem::RC_JAM, EFoodItem::RC_WINE, EFoodItem::RC_JUICE, EFoodItem::RC_PIZZA}));
    GetPageReceipts(2, page);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->id, EFoodItem::RC_CHEESE);

    EXPECT_FALSE(GetReceipt(EFoodItem::RC_CANDY));
    EXPECT_EQ(Thrown([] { FindReceipt(EFoodItem::RC_CANDY); }), "FindReceipt: Not Exist!!!");
    EXPECT_EQ(FindReceipt(EFoodItem::RC_PIZZA), GetReceipt(EFoodItem::RC_PIZZA));
    ResetReceiptTable(Tables());
    EXPECT_FALSE(GetReceipt(EFoodItem::RC_JAM));
}

TEST_F(FoodTablesTest, RawFoodsCarryAsTheirNamesakesAndSkillsFindTheirFoods)
{
    EXPECT_FALSE(IsFoodCarryItem(ECarryItem::CARRY_APPLE));
    InitCarrySprites(Tables());
    for (int32_t item = 0; item < EFoodItem::COUNT; ++item) {
        EXPECT_EQ(Tables().foodItems[static_cast<size_t>(item)].id, item);
    }
    EXPECT_EQ(Tables().foodItems[EFoodItem::FOOD_APPLE].carryItem, ECarryItem::CARRY_APPLE);
    EXPECT_EQ(Tables().foodItems[EFoodItem::FOOD_SUNFLOWER_OIL].carryItem, ECarryItem::CARRY_SUNFLOWER_OIL);
    EXPECT_EQ(Tables().foodItems[EFoodItem::FOOD_ORANGE].carryItem, ECarryItem::CARRY_ORANGE);
    EXPECT_EQ(Tables().foodItems[EFoodItem::RC_JAM].carryItem, ECarryItem::CARRY_NOTHING);
    EXPECT_TRUE(IsFoodCarryItem(ECarryItem::CARRY_APPLE));
    EXPECT_TRUE(IsFoodCarryItem(ECarryItem::CARRY_WOOL));
    EXPECT_FALSE(IsFoodCarryItem(ECarryItem::CARRY_NOTHING));
    EXPECT_FALSE(IsFoodCarryItem(ECarryItem::CARRY_TRASH));

    int materials = 0;
    for (int32_t carry = -1; carry <= ECarryItem::CARRYS_COUNT; ++carry) {
        materials += IsMaterialOrTrashCarryItem(carry) ? 1 : 0;
    }
    EXPECT_EQ(materials, 7);
    EXPECT_TRUE(IsMaterialOrTrashCarryItem(ECarryItem::CARRY_BUILD_MATER2));

    const auto sprites = GetCarrySpriteNames();
    ASSERT_EQ(sprites.size(), 33u);
    EXPECT_STREQ(sprites[ECarryItem::CARRY_NOTHING], "");
    EXPECT_EQ(sprites[ECarryItem::CARRY_DUMMY], nullptr);
    EXPECT_STREQ(sprites[ECarryItem::CARRY_BUILD_MATER2], "carry_build_mater_2");
    EXPECT_STREQ(sprites[ECarryItem::CARRY_WOOL], "carry_wool");

    InitFoodSkillTables(Tables(), nullptr);
    const CSkillFoodInfo& apple = Tables().skills[ESkill::SKILL_APPLE];
    EXPECT_STREQ(apple.iconName.c_str(), "FOOD_APPLE");
    EXPECT_EQ(apple.food, EFoodItem::FOOD_APPLE);
    EXPECT_TRUE(apple.hasFood);
    EXPECT_EQ(Tables().skills[ESkill::SKILL_SUNFLOWER_OIL].food, EFoodItem::FOOD_SUNFLOWER_OIL);
    for (const int32_t skill : {ESkill::SKILL_TRASH, ESkill::SKILL_BUILDER, ESkill::SKILL_SCIENCE}) {
        const CSkillFoodInfo& entry = Tables().skills[static_cast<size_t>(skill)];
        EXPECT_STREQ(entry.iconName.c_str(), EnumValueToName(GetSkillTable(), skill));
        EXPECT_FALSE(entry.hasFood);
        EXPECT_EQ(entry.food, EFoodItem::NONE);
        EXPECT_EQ(entry.icon, nullptr);
    }
}

TEST(FoodPrice, StaysBetweenOneAndAHalfTimesBelowTheMaximumAndOneAboveItAtAnyDemand)
{
    for (const float demand : {1.0f, 0.5f, 0.0f, -1.0f}) {
        CFoodItemInfo record;
        record.nominalPrice = 10;
        record.maximumPrice = 20;
        record.demand = demand;
        for (int32_t asked = -50; asked <= 50; ++asked) {
            SetFoodPrice(record, asked, 1.0f);
            EXPECT_GE(record.price, 5) << demand << " " << asked;
            EXPECT_LE(record.price, 21) << demand << " " << asked;
        }
        SetFoodPrice(record, 0, 1.0f);
        EXPECT_EQ(record.price, 5);
        SetFoodPrice(record, 12, 1.0f);
        EXPECT_EQ(record.price, 12);
        SetFoodPrice(record, 99, 1.0f);
        EXPECT_EQ(record.price, 21);
    }
    CFoodItemInfo cheap;
    cheap.nominalPrice = 0;
    cheap.maximumPrice = 4;
    SetFoodPrice(cheap, -3, 1.0f);
    EXPECT_EQ(cheap.price, 1);
    // When the lower bound passes the upper one, the lower wins.
    CFoodItemInfo dear;
    dear.nominalPrice = 30;
    dear.maximumPrice = 10;
    SetFoodPrice(dear, 12, 1.0f);
    EXPECT_EQ(dear.price, 40);
    SetFoodPrice(dear, 12, 1e30f);
    EXPECT_EQ(dear.price, 40);
}

// Saves of the receipts' state written by the test.
class CStateWriter {
public:
    CStateWriter() : m_archive(m_file, true) { m_archive.BeginChunk(Ostrel::CFileChunk(0xFA00, 1)); }
    CStateWriter& Int(int32_t value)
    {
        m_archive.SerializeInt(value);
        return *this;
    }
    CStateWriter& Byte(uint8_t value)
    {
        m_archive.Write(&value, 1);
        return *this;
    }
    CStateWriter& Float(float value)
    {
        m_archive.Write(&value, sizeof(value));
        return *this;
    }
    // Closes the chunk; `trailing` zero bytes follow it, as the next record of a save would.
    Ostrel::CMemoryFile& Finish(int trailing = 0)
    {
        m_archive.EndChunk();
        for (int i = 0; i < trailing; ++i) {
            Byte(0);
        }
        m_file.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
        return m_file;
    }

private:
    Ostrel::CMemoryFile m_file;
    Ostrel::CArchive m_archive;
};

void LoadState(Ostrel::CMemoryFile& file, CFoodTables& tables)
{
    Ostrel::CArchive reader(file, false);
    SerializeReceiptsState(reader, tables);
}

TEST_F(FoodTablesTest, TheSavedStateCarriesMarketValuesAndOnlyChangedPrices)
{
    LoadFoodItems(CDefineText("<FOOD_ITEMS><FOOD_APPLE hungry='0' size='1' fun='0' taste='0' price='5'"
                              " max_price='9'/></FOOD_ITEMS>")
                      .Root(),
                  Tables());
    InitCarrySprites(Tables());
    LoadReceipts(CDefineText("<RECEIPTS><r name='RC_JAM' page='0'/><r name='RC_WINE' page='0'/></RECEIPTS>").Root(),
                 Tables(), nullptr);
    CFoodItemInfo& apple = Tables().foodItems[EFoodItem::FOOD_APPLE];

    Ostrel::CMemoryFile unchanged;
    {
        Ostrel::CArchive writer(unchanged, true);
        SerializeReceiptsState(writer, Tables());
    }
    // Header, two receipts, 68 records of which one is loaded with four unchanged flags.
    EXPECT_EQ(unchanged.GetSize(), 12 + 4 + 2 * 13 + 4 + 68 * 5 + 4 + 4);

    GetReceipt(EFoodItem::RC_WINE)->visible = false;
    GetReceipt(EFoodItem::RC_WINE)->marketCounter = 3.5f;
    GetReceipt(EFoodItem::RC_JAM)->marketTime = 12.0f;
    apple.price = 8;
    apple.maximumPrice = 11;
    apple.demand = 0.5f;
    Ostrel::CMemoryFile saved;
    {
        Ostrel::CArchive writer(saved, true);
        SerializeReceiptsState(writer, Tables());
    }
    EXPECT_EQ(saved.GetSize(), unchanged.GetSize() + 8);

    CFoodTables fresh = Tables();
    ResetReceiptTable(fresh);
    LoadReceipts(CDefineText("<RECEIPTS><r name='RC_JAM' page='0'/><r name='RC_WINE' page='0'/></RECEIPTS>").Root(),
                 fresh, nullptr);
    CFoodItemInfo& freshApple = fresh.foodItems[EFoodItem::FOOD_APPLE];
    freshApple = CFoodItemInfo{};
    freshApple.id = EFoodItem::FOOD_APPLE;
    freshApple.loaded = true;
    freshApple.nominalPrice = 5;
    freshApple.maximumPrice = 9;
    freshApple.baseMaximumPrice = 9;
    saved.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
    LoadState(saved, fresh);
    EXPECT_FALSE(fresh.receipts.Get(EFoodItem::RC_WINE)->visible);
    EXPECT_FLOAT_EQ(fresh.receipts.Get(EFoodItem::RC_WINE)->marketCounter, 3.5f);
    EXPECT_FLOAT_EQ(fresh.receipts.Get(EFoodItem::RC_JAM)->marketTime, 12.0f);
    EXPECT_EQ(freshApple.price, 8);
    EXPECT_EQ(freshApple.nominalPrice, 5);
    EXPECT_EQ(freshApple.maximumPrice, 11);
    EXPECT_FLOAT_EQ(freshApple.demand, 0.5f);
    // The file's values stay the base.
    EXPECT_EQ(freshApple.baseMaximumPrice, 9);
}

TEST_F(FoodTablesTest, SavedRecordsTheTablesLackAreReadAndDropped)
{
    InitCarrySprites(Tables());
    LoadReceipts(CDefineText("<RECEIPTS><r name='RC_JAM' page='0'/></RECEIPTS>").Root(), Tables(), nullptr);
    const std::vector<CFoodItemInfo> before = Tables().foodItems;
    CStateWriter save;
    save.Int(1).Int(EFoodItem::RC_CANDY).Byte(0).Float(1.0f).Float(2.0f);
    save.Int(2);
    // Id 70, loaded, price, then a changed maximum price.
    save.Int(70).Byte(1).Int(99).Byte(0).Byte(1).Int(50).Byte(0).Byte(0);
    save.Int(EFoodItem::FOOD_EGG).Byte(0);
    LoadState(save.Finish(), Tables());
    EXPECT_TRUE(GetReceipt(EFoodItem::RC_JAM)->visible);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Tables().foodItems[i].price, before[i].price);
        EXPECT_EQ(Tables().foodItems[i].maximumPrice, before[i].maximumPrice);
    }
}

TEST_F(FoodTablesTest, SavedCountsMustFitInTheirChunk)
{
    InitCarrySprites(Tables());
    const struct {
        const char* what;
        std::vector<int32_t> fields;
        const char* message;
    } cases[] = {
        {"negative receipts", {-1, 0}, "Receipts state: -1 receipts do not fit in the 4 bytes left"},
        {"receipts past the chunk", {2, 0, 0, 0, 0}, "Receipts state: 2 receipts do not fit in the 16 bytes left"},
        {"negative food records", {0, -5}, "Receipts state: -5 food records do not fit in the 0 bytes left"},
        {"food records past the chunk", {0, 1000}, "Receipts state: 1000 food records do not fit in the 0 bytes left"},
    };
    for (const auto& test : cases) {
        CStateWriter save;
        for (const int32_t field : test.fields) {
            save.Int(field);
        }
        // What follows the chunk in the save is not the chunk's to read.
        Ostrel::CMemoryFile& file = save.Finish(8000);
        EXPECT_EQ(Thrown([&] { LoadState(file, Tables()); }), test.message) << test.what;
    }
}

} // namespace
