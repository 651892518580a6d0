// The game's enumeration name tables, names of values, and the check of the sound bank's ids
// against ESoundID, on the demo data set and on broken banks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "game/world/level/GameEnums.h"
#include "game/world/level/SoundIdCheck.h"
#include "game/world/shop/KXShop.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using OstrelTest::kDemoData;
using OstrelTest::Thrown;

TEST(GameEnumTables, HaveTheirSizesEndsAndUniqueNames)
{
    const struct {
        const CGameEnumTable& table;
        size_t size;
        const char* first;
        int32_t firstValue;
        const char* last;
        int32_t lastValue;
    } cases[] = {
        {GetFoodItemTable(), 70, "FOOD_APPLE", 0, "NONE", -1},
        {GetSkillTable(), 23, "SKILL_TRASH", 0, "SKILL_NONE", -1},
        {GetCarryItemTable(), 34, "CARRY_NOTHING", 0, "CARRYS_COUNT", 33},
        {GetCustomerTypeTable(), 4, "NONE", -1, "COUNT", 2},
        {GetWishTable(), 21, "NONE", -1, "WISH_COFFE", 20},
        {GetInterierItemTable(), 96, "NONE", -1, "COUNT", 94},
        {GetSoundIdTable(), 134, "NONE", 0, "MUSIC_COMIX_TRACK", 133},
        {GetShopItemTable(), 118, "NONE", 0, "MAX_COUNT", 117},
        {GetPersonTable(), 8, "PERS_MIRA", 0, "NONE", -1},
    };
    for (const auto& test : cases) {
        const auto entries = test.table.GetEntries();
        ASSERT_EQ(entries.size(), test.size) << test.table.GetEnumName();
        EXPECT_STREQ(entries.front().name, test.first);
        EXPECT_EQ(entries.front().value, test.firstValue);
        EXPECT_STREQ(entries.back().name, test.last);
        EXPECT_EQ(entries.back().value, test.lastValue);
        std::set<std::string> names;
        std::set<int32_t> values;
        for (const Ostrel::SEnumName& entry : entries) {
            names.insert(entry.name);
            values.insert(entry.value);
            EXPECT_EQ(test.table.ValueOf(entry.name), entry.value);
            EXPECT_STREQ(EnumValueToName(test.table, entry.value), entry.name);
        }
        EXPECT_EQ(names.size(), test.size) << test.table.GetEnumName();
        EXPECT_EQ(values.size(), test.size) << test.table.GetEnumName();
    }
    EXPECT_EQ(GetFoodItemTable().ValueOf("RC_APPLE_CAKE"), 19);
    EXPECT_EQ(GetFoodItemTable().ValueOf("RECEIPT_SECTION_END"), 57);
    EXPECT_EQ(GetFoodItemTable().ValueOf("ICON_FIRE"), 67);
    EXPECT_EQ(GetSkillTable().ValueOf("SKILL_SCIENCE"), 20);
    EXPECT_EQ(GetCarryItemTable().ValueOf("CARRY_BUILD_MATER2"), 7);
    EXPECT_EQ(GetInterierItemTable().ValueOf("CURTAIN_LADDER"), 93);
    EXPECT_EQ(GetCustomerTypeTable().ValueOf("CUSTOMER_WHITH_TICKET"), 1);
    // The shop's own ids agree with the names the data files use.
    for (const int32_t id : {EShopItems::SHOP_ADS_CALL, EShopItems::SHOP_CHICKEN, EShopItems::SHOP_NEW_UNIT,
                             EShopItems::SHOP_TELEPHONE, EShopItems::SHOP_VAZON_UNLIM,
                             EShopItems::SHOPINT_FIREPLACE_NEW, EShopItems::SHOPINT_LAMP_NEW}) {
        EXPECT_EQ(GetShopItemTable().ValueOf(EnumValueToName(GetShopItemTable(), id)), id);
    }
    EXPECT_STREQ(GetShopItemTable().FindName(EShopItems::SHOP_TELEPHONE), "SHOP_TELEPHONE");
    EXPECT_STREQ(GetShopItemTable().FindName(EShopItems::SHOPINT_LAMP_NEW), "SHOPINT_LAMP_NEW");
    EXPECT_EQ(GetShopItemTable().ValueOf("__SHOP_INTER_ITEMS_END__"), 116);
    EXPECT_EQ(GetPersonTable().ValueOf("PERS_DESIGNER"), 5);
}

TEST(GameEnumTables, AValueOrNameWithoutAnEntryIsNamedInTheError)
{
    EXPECT_EQ(Thrown([] { EnumValueToName(GetWishTable(), 0); }), "EnumValueToName: EWish has no name for 0");
    EXPECT_EQ(Thrown([] { EnumValueToName(GetInterierItemTable(), 95); }),
              "EnumValueToName: EInterierItemID has no name for 95");
    EXPECT_EQ(Thrown([] { GetFoodItemTable().ValueOf("food_apple"); }), "EnumName: food_apple. Not Found!!!");
    int32_t value = 7;
    EXPECT_FALSE(GetSkillTable().FindValue("SKILL_FOOD", value));
    EXPECT_EQ(value, 7);
}

class SoundIdCheckTest : public ::testing::Test {
protected:
    void WriteBank(const std::string& parts)
    {
        fs::create_directories(m_folder.Path() / "xml");
        std::ofstream(m_folder.Path() / "xml/sounds.xml") << "<sounds><parts>" << parts << "</parts></sounds>";
    }

    OstrelTest::CScratchFolder m_folder;
};

TEST_F(SoundIdCheckTest, EveryIdOfTheDemoBankIsASoundName)
{
    const OstrelTest::CFileSystemRoot root(kDemoData);
    EXPECT_EQ(Thrown([] { CheckSoundIds(); }), "(none)");
}

TEST_F(SoundIdCheckTest, AnEntryWithoutAnIdOrWithAnUnknownOneStopsTheCheck)
{
    const OstrelTest::CFileSystemRoot root(m_folder.Path());
    WriteBank("<part name='game'><sample id='RAIN' file='a.wav'/><music id='MUSIC_TRACK_1' file='b.ogg'/></part>");
    EXPECT_EQ(Thrown([] { CheckSoundIds(); }), "(none)");
    WriteBank("<part name='game'><sample id='RAIN' file='a.wav'/></part><part name='x'><sample id='THUNDER'/></part>");
    EXPECT_EQ(Thrown([] { CheckSoundIds(); }), "EnumName: THUNDER. Not Found!!!");
    WriteBank("<part name='game'><sample file='a.wav'/></part>");
    EXPECT_EQ(Thrown([] { CheckSoundIds(); }), "CXMLAttrList : FAILED : Can't find attribute 'id'");
    fs::remove(m_folder.Path() / "xml/sounds.xml");
    EXPECT_EQ(Thrown([] { CheckSoundIds(); }), "File::Open() : FAILED : Can't open the file 'xml/sounds.xml'");
}

} // namespace
