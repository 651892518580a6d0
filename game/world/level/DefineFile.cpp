#include "game/world/level/GameDefines.h"

#include <memory>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "engine/foundation/XmlNode.h"
#include "game/menu/MenuStyle.h"
#include "game/world/level/CustomerTypes.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/SoundIdCheck.h"
#include "game/world/shop/KXShop.h"

void ResetReceiptTable()
{
    ResetReceiptTable(GetFoodTables());
}

void OpenDefineFile(const SDefineFileOptions& options)
{
    // Everything is read into fresh tables and put in force together at the end, so that a file
    // refused halfway (a reload while playing) leaves the game's tuning as it was. Food records
    // that the file does not list keep what they had, so the fresh food table starts as a copy.
    CFoodTables food;
    food.foodItems = GetFoodTables().foodItems;
    KXObjects::CCustomerTypeTable customers;
    auto curves = std::make_unique<SSkillCurves>();
    auto defines = std::make_unique<CDefineTable>();
    CShopPagesStaticDataMap shopItems;

    ResetReceiptTable(food);
    {
        Ostrel::CFile file;
        if (!file.Open(options.path)) {
            Ostrel::ThrowException("Can't open Define File!");
        }
        Ostrel::CXMLFile document;
        document.Parse(file);
        const Ostrel::CXMLNode& root = *document.GetRoot();

        LoadFoodItems(root, food);
        LoadReceipts(root, food, options.sprites);
        KXObjects::LoadCustomerTypes(root, customers);
        // The effects manager's presets (the villagers' work dust) are a constant table: there is
        // nothing to read for them.
        shopItems.LoadShopItems(root);
        CheckSoundIds(options.soundsPath);
        InitCarrySprites(food);
        InitFoodSkillTables(food, nullptr);
        BuildDefaultMenuStyles();
        ReadSkillCurves(root, *curves);
        CDef::ReadDefinesFromXML(root, *defines);
    }

    CommitFoodTables(food);
    KXObjects::CommitCustomerTypes(customers);
    CommitSkillCurves(curves);
    CDef::GetTable() = *defines;
    CShopPagesStaticDataMap::InitInstance()->Swap(shopItems);
}
