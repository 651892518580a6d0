// The demo food items and receipts: their define-file sections load whole, and every sprite and
// name the tables ask for is in the generated data set.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLocaleManager.h"
#include "tests/game/world/level/RecordingDataApplication.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"
#include "tools/demo_data/DemoFoodData.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::ref_ptr;
using OstrelTest::kDemoData;

using CFakeApplication = WorldTest::CRecordingDataApplication;

// The game set's three sprite files of the food tables, loaded at once.
class CFoodSpriteSet final : public KXData::CKXData {
public:
    explicit CFoodSpriteSet(KXData::IDataApplication* application) : CKXData(application) { SetDelayed(false); }
    void DeclareResources() override
    {
        AddSprFile("spr/product_icons.spr");
        AddSprFile("spr/receipts.spr");
        AddSprFile("spr/game_menus.spr");
    }
};

class DemoFoodDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string text = "<global>\n";
        DemoData::AppendFoodSections(text, "  ");
        text += "</global>\n";
        m_text = text;
        Ostrel::CMemoryFile file(m_text.data(), static_cast<int>(m_text.size()));
        m_document.Parse(file);
        CommitFoodTables(m_saved);
        app.graphics.SetRecording(false);
    }
    void TearDown() override
    {
        CommitFoodTables(m_saved);
        CKXLocaleManager::GetInstance().Close();
    }

    std::string m_text;
    Ostrel::CXMLFile m_document;
    CFoodTables m_saved;
    const OstrelTest::CFileSystemRoot m_root{kDemoData};
    CFakeApplication app;
};

TEST_F(DemoFoodDataTest, EveryFoodAndProductLoadsWithItsNameSpritesAndIcons)
{
    CKXLocaleManager::GetInstance().Open();
    CKXLocaleManager::GetInstance().SetLanguage("");
    const ref_ptr<CFoodSpriteSet> sprites(new CFoodSpriteSet(&app));
    sprites->Load();
    OstrelTest::CLogCapture log;
    CFoodTables& tables = GetFoodTables();
    LoadFoodItems(*m_document.GetRoot(), tables);
    LoadReceipts(*m_document.GetRoot(), tables, sprites.get());
    InitCarrySprites(tables);
    InitFoodSkillTables(tables, nullptr);
    ResolveFoodTableSprites(*sprites);
    EXPECT_FALSE(log.Contains("WARNING")) << log.Text();

    Ostrel::Graphics::SprFile::CSprFile* icons = sprites->GetSprFile("spr/product_icons.spr");
    Ostrel::Graphics::CSprite* notFound = icons->GetSprite("food_not_found", true);
    int loaded = 0;
    for (const CFoodItemInfo& record : tables.foodItems) {
        const bool marker = record.id == EFoodItem::RECEIPT_SECTION_BEGIN || record.id == EFoodItem::RECEIPT_SECTION_END;
        EXPECT_EQ(record.loaded, !marker) << record.id;
        if (marker) {
            continue;
        }
        ++loaded;
        EXPECT_NE(record.icon, notFound) << record.id;
        EXPECT_GT(record.price, 0) << record.id;
        EXPECT_GT(record.maximumPrice, record.nominalPrice) << record.id;
        // A name of the locale, not its key.
        EXPECT_NE(std::string(record.displayName.c_str()).rfind("F_", 0), 0u) << record.displayName.c_str();
    }
    EXPECT_EQ(loaded, 66);

    // A receipt per product, and the hidden ones of the winery's sugar and the workshops' flour,
    // threads and oil.
    ASSERT_EQ(tables.receipts.GetCount(), 42u);
    Ostrel::Graphics::CSprite* unknown = sprites->GetSprFile("spr/receipts.spr")->GetSprite("rc_unknown", true);
    std::set<int32_t> pages;
    for (int32_t product = EFoodItem::RC_APPLE_CAKE; product <= EFoodItem::RC_YOGURT; ++product) {
        const ref_ptr<EFoodItem::CReceipt> receipt = GetReceipt(product);
        ASSERT_TRUE(receipt) << product;
        EXPECT_FALSE(receipt->ingredients.empty());
        EXPECT_NE(receipt->GetSprite(*sprites), unknown) << receipt->name.c_str();
        pages.insert(receipt->page);
    }
    size_t listed = 0;
    for (const int32_t page : pages) {
        std::vector<ref_ptr<EFoodItem::CReceipt>> onPage;
        GetPageReceipts(page, onPage);
        listed += onPage.size();
    }
    EXPECT_EQ(listed, 38u);

    for (const CSkillFoodInfo& skill : tables.skills) {
        EXPECT_NE(skill.icon, notFound) << skill.iconName.c_str();
    }
    for (const Ostrel::SEnumName& wish : GetWishTable().GetEntries()) {
        if (wish.value != EWish::NONE) {
            EXPECT_NE(sprites->GetProductIcon(wish.value), nullptr) << wish.name;
        }
    }
    for (const char* state : {"VITRAZH_STATE", "COLLECTION_STATE", "BUTTERFLY_STATE", "COINS_STATE"}) {
        EXPECT_NE(icons->GetSprite(state, false), nullptr) << state;
    }
    ASSERT_NE(GetPersonAvatarSprite(), nullptr);
    EXPECT_EQ(GetPersonAvatarSprite()->GetFrameCount(), 7);
}

} // namespace
