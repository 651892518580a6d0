// The define file as a whole: the demo data set's "xml/global.xml" through the game's own loader,
// and a file refused halfway, which must leave every table in force as it was.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/menu/MenuStyle.h"
#include "game/world/level/CustomerTypes.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::kDemoData;
using OstrelTest::Thrown;

// Everything the loader puts in force, as plain values to compare.
struct SInForce {
    std::vector<std::vector<uint8_t>> defines;
    std::vector<std::vector<float>> curves;
    std::vector<int32_t> customers;
    std::vector<int32_t> food;

    static SInForce Take()
    {
        SInForce state;
        for (const CDefValue& value : CDef::GetTable()) {
            // The fields without the padding after the last.
            const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
            state.defines.emplace_back(bytes, bytes + offsetof(CDefValue, changed) + 1);
        }
        const SSkillCurves& curves = GetSkillCurves();
        for (const auto* list : {&curves.factor, &curves.iterations}) {
            for (const CSkillCurve& curve : *list) {
                std::vector<float> keys;
                for (const auto& key : curve.GetKeys()) {
                    keys.push_back(key.time);
                    keys.push_back(key.value);
                }
                state.curves.push_back(keys);
            }
        }
        for (const KXObjects::CCustomerTypeData& type : KXObjects::GetCustomerTypes()) {
            state.customers.insert(state.customers.end(), {type.type, type.weight, type.moneyMin, type.moneyMax});
        }
        for (const CFoodItemInfo& record : GetFoodTables().foodItems) {
            state.food.insert(state.food.end(), {record.id, record.loaded ? 1 : 0, record.price, record.carryItem});
        }
        for (const auto& receipt : GetFoodTables().receipts.InOrder()) {
            state.food.push_back(receipt->id);
        }
        return state;
    }
    bool operator==(const SInForce&) const = default;
};

TEST(DefineFileDemoTest, TheDemoFileGivesEveryDefineAPlayableValue)
{
    const OstrelTest::CFileSystemRoot root(kDemoData);
    ASSERT_TRUE(root.IsSet());
    CMenuStyle::ClearStyles();
    OpenDefineFile();
    // Reading the define file also builds the widgets' default styles.
    EXPECT_NE(CMenuStyle::FindStyle(CMenuStyle::STYLE_MESSAGE_BOX), nullptr);

    // The debug switches are off and the mirrors of game state start at 0; every other define is
    // non-zero, since rates are divided by "full" times, prices by demand, and so on.
    const std::set<int32_t> zeroAllowed = {
        KXDef::DEBUG_DRESS_OFF,        KXDef::DEBUG_HAIR_FEATURE,      KXDef::IS_DEBUG_MODE,
        KXDef::_DEBUG_TALKS_OFF,       KXDef::G_POPULATION,            KXDef::G_MONEY,
        KXDef::G_TECHPOINTS,           KXDef::G_NUM_TASKS,             KXDef::G_NUM_TRASHES,
        KXDef::G_NUM_VITRAZH_COLLECTED, KXDef::G_NUM_HIDDEN_OBJECTS_FOUND, KXDef::G_NUM_BUTTERFLY_FOUND,
        KXDef::G_NUM_COINS_FOUND,      KXDef::G_LAST_UNIT_ID,          KXDef::G_PLAY_TIME,
    };
    int typed = 0;
    for (int32_t id = 0; id < KXDef::KXDEF_COUNT; ++id) {
        const KXDef::EDefineType type = KXDef::GetDefineType(id);
        const CDefValue& value = CDef::GetTable()[static_cast<size_t>(id)];
        const char* name = KXDef::GetDefineName(id);
        if (type == KXDef::DEF_TYPE_NONE) {
            EXPECT_EQ(value.type, KXDef::DEF_TYPE_NONE) << name;
            continue;
        }
        ++typed;
        EXPECT_EQ(value.type, type) << name;
        EXPECT_FALSE(value.changed) << name;
        bool nonZero = false;
        switch (type) {
        case KXDef::DEF_TYPE_INT:
            nonZero = value.intValue != 0;
            break;
        case KXDef::DEF_TYPE_FLOAT:
            nonZero = value.floatValue != 0.0f;
            break;
        case KXDef::DEF_TYPE_POINT:
            nonZero = value.pointX != 0 && value.pointY != 0 && value.pointX <= value.pointY;
            break;
        case KXDef::DEF_TYPE_VECTOR:
            nonZero = value.vectorX != 0.0f && value.vectorY != 0.0f && value.vectorX <= value.vectorY;
            break;
        case KXDef::DEF_TYPE_TIME:
            nonZero = value.time != 0.0f;
            break;
        default:
            break;
        }
        EXPECT_EQ(nonZero, !zeroAllowed.contains(id)) << name;
    }
    EXPECT_EQ(typed, 209);

    EXPECT_EQ(CDef::Get(KXDef::NUM_GAME_MUSIC_TRACKS).intValue, 4);
    EXPECT_EQ(CDef::Get(KXDef::POPULATION_MAX_START).intValue, 3);
    EXPECT_EQ(CDef::Get(KXDef::NEW_GAME_MONEY_NUM).intValue, 300);
    EXPECT_EQ(CDef::Get(KXDef::NEW_GAME_TECHPOINTS_NUM).intValue, 10);
    EXPECT_LE(CDef::Get(KXDef::GRADKA_GROWS_TIME).time, 180.0f);

    int foods = 0;
    for (const CFoodItemInfo& record : GetFoodTables().foodItems) {
        foods += record.loaded ? 1 : 0;
    }
    EXPECT_EQ(foods, 66);
    EXPECT_EQ(GetFoodTables().receipts.GetCount(), 42u);

    const KXObjects::CCustomerTypeTable& customers = KXObjects::GetCustomerTypes();
    ASSERT_EQ(customers.size(), 2u);
    for (int32_t type = 0; type < 2; ++type) {
        EXPECT_EQ(customers[static_cast<size_t>(type)].type, type);
        EXPECT_GT(customers[static_cast<size_t>(type)].weight, 0);
        EXPECT_GT(customers[static_cast<size_t>(type)].moneyMin, 0);
        EXPECT_GT(customers[static_cast<size_t>(type)].moneyMax, customers[static_cast<size_t>(type)].moneyMin);
        EXPECT_GT(customers[static_cast<size_t>(type)].patienceMin, 0.0f);
    }

    // The three curves of the file replace their defaults; the others keep them.
    EXPECT_EQ(GetSkillCurves().factor[ESkill::SKILL_POTATO].Evaluate(0.0f), 0.5f);
    EXPECT_EQ(GetSkillCurves().factor[ESkill::SKILL_BUILDER].Evaluate(0.0f), 0.5f);
    EXPECT_EQ(GetSkillIterations(ESkill::SKILL_POTATO, 0.5f), 40);
    EXPECT_EQ(GetSkillIterations(ESkill::SKILL_APPLE, 0.5f), 50);
    EXPECT_EQ(GetSkillCurves().factor[ESkill::SKILL_APPLE].Evaluate(0.5f), 0.5f);
}

class DefineFileTest : public ::testing::Test {
protected:
    void Write(const std::string& defines, const std::string& customers, const std::string& graphs,
               const std::string& food = kApple, const std::string& receipts = kJam)
    {
        OstrelTest::WriteText(m_folder / "xml/global.xml",
                              "<global>\n<DEFINES>\n" + defines + "</DEFINES>\n<CUSTOMERS>" + customers +
                                  "</CUSTOMERS>\n<GRAPHS>" + graphs + "</GRAPHS>\n<FOOD_ITEMS>" + food +
                                  "</FOOD_ITEMS>\n<RECEIPTS>" + receipts + "</RECEIPTS>\n<SHOP_ITEMS/>\n</global>\n");
    }

    static constexpr const char* kApple = "<FOOD_APPLE hungry='0.2' size='1' fun='0.1' taste='2' price='5'/>";
    static constexpr const char* kJam =
        "<receipt name='RC_JAM' sprite='' page='0'><i food='FOOD_APPLE' count='2'/></receipt>";

    OstrelTest::CScratchFolder m_folder;
};

TEST_F(DefineFileTest, AFileRefusedHalfwayLeavesEveryTableAsItWas)
{
    OstrelTest::WriteText(m_folder / "xml/sounds.xml",
                          "<sounds><parts><common><sample id=\"BUTTON_CLICK\"/></common></parts></sounds>");
    const std::string customers = "<CUSTOMER_1 money='10,20' varity='2'/><CUSTOMER_WHITH_TICKET varity='1'/>";
    Write("<COFFE_PRICE v='5'/>\n<GLOBAL_DEMAND v='1.5'/>\n", customers,
          "<SKILL_FISH_ITERS><k x='0' y='0'/><k x='10' y='1'/></SKILL_FISH_ITERS>");
    const OstrelTest::CFileSystemRoot root(m_folder.Path());
    ASSERT_TRUE(root.IsSet());
    OpenDefineFile();
    EXPECT_EQ(CDef::Get(KXDef::COFFE_PRICE).intValue, 5);
    EXPECT_EQ(GetSkillIterations(ESkill::SKILL_FISH, 0.5f), 5);
    EXPECT_EQ(KXObjects::GetCustomerTypes()[0].weight, 2);
    EXPECT_EQ(GetFoodTables().foodItems[EFoodItem::FOOD_APPLE].price, 5);
    ASSERT_NE(GetReceipt(EFoodItem::RC_JAM), nullptr);
    const SInForce loaded = SInForce::Take();

    // Customers, curves and most defines of the second file read well before a define fails.
    Write("<COFFE_PRICE v='8'/>\n<CLOAKROOM_PRICE v='3'/>\n<NO_SUCH_DEFINE v='1'/>\n",
          "<CUSTOMER_1 money='30,40' varity='5'/><CUSTOMER_WHITH_TICKET varity='4'/>",
          "<SKILL_FISH_ITERS><k x='0' y='0'/><k x='90' y='1'/></SKILL_FISH_ITERS>",
          "<FOOD_APPLE hungry='0.2' size='1' fun='0.1' taste='2' price='9'/>"
          "<FOOD_FISH hungry='0.3' size='1' fun='0.1' taste='2' price='7'/>",
          "<receipt name='RC_FRIED_FISH' sprite='' page='1'><i food='FOOD_FISH' count='1'/></receipt>");
    EXPECT_EQ(Thrown([] { OpenDefineFile(); }),
              "CDef::ReadDefinesFromXML : Error. Define name 'NO_SUCH_DEFINE' not exists! XmlLine:5");
    EXPECT_TRUE(SInForce::Take() == loaded);

    // A graph that does not parse, a file that is not XML, and no file at all.
    Write("<COFFE_PRICE v='8'/>\n", customers, "<SKILL_FISH_ITERS><k x='0'/></SKILL_FISH_ITERS>");
    EXPECT_EQ(Thrown([] { OpenDefineFile(); }), "CXMLAttrList : FAILED : Can't find attribute 'y'");
    EXPECT_TRUE(SInForce::Take() == loaded);
    OstrelTest::WriteText(m_folder / "xml/global.xml", "<global><DEFINES>");
    EXPECT_EQ(Thrown([] { OpenDefineFile(); }), "XMLFile : Parse : FAILED : Can't parse xml file");
    EXPECT_TRUE(SInForce::Take() == loaded);
    fs::remove(m_folder / "xml/global.xml");
    EXPECT_EQ(Thrown([] { OpenDefineFile(); }), "Can't open Define File!");
    EXPECT_TRUE(SInForce::Take() == loaded);
}

} // namespace
