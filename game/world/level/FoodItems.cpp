#include "game/world/level/FoodItems.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlNode.h"
#include "engine/sprite/SprFile.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLocaleManager.h"

namespace {

using Ostrel::CString;
using Ostrel::CXMLAttrList;
using Ostrel::CXMLNode;
using Ostrel::ref_ptr;
using EFoodItem::CReceipt;

constexpr const char* kProductIconFile = "spr/product_icons.spr";
constexpr const char* kReceiptSpriteFile = "spr/receipts.spr";
constexpr const char* kMissingIcon = "food_not_found";
constexpr const char* kUnknownReceipt = "rc_unknown";

constexpr int32_t kReceiptsStateChunk = 0xFA00;
constexpr int32_t kReceiptsStateVersion = 1;
// Id, visible, market counter, market time.
constexpr int64_t kSavedReceiptBytes = 4 + 1 + 4 + 4;
// Id and the loaded flag; a loaded record carries more.
constexpr int64_t kSavedFoodMinimumBytes = 4 + 1;

constexpr const char* kCarrySpriteNames[] = {
    "",
    nullptr,
    "carry_apple",
    "carry_bag_1",
    "carry_bag_2",
    "carry_bag_3",
    "carry_build_mater",
    "carry_build_mater_2",
    "carry_build_trash",
    "carry_corn",
    "carry_egg",
    "carry_fish",
    "carry_flour",
    "carry_flowers",
    "carry_grape",
    "carry_grass",
    "carry_leaves",
    "carry_milk",
    "carry_mushroom",
    "carry_onion",
    "carry_orange",
    "carry_pepper",
    "carry_potato",
    "carry_rocks",
    "carry_sugar",
    "carry_sunflower",
    "carry_sunflower_oil",
    "carry_threads",
    "carry_trash",
    "carry_wash",
    "carry_water",
    "carry_wheat",
    "carry_wool",
};
static_assert(std::size(kCarrySpriteNames) == ECarryItem::CARRYS_COUNT);

Ostrel::Graphics::CSprite* g_PersonAvatarSprite = nullptr;

int RequiredInt(const CXMLAttrList& attributes, const char* name)
{
    return attributes[static_cast<size_t>(attributes.GetIndex(name))].GetIntValue();
}

float RequiredFloat(const CXMLAttrList& attributes, const char* name)
{
    return attributes[static_cast<size_t>(attributes.GetIndex(name))].GetFloatValue();
}

const CString& RequiredText(const CXMLAttrList& attributes, const char* name)
{
    return attributes[static_cast<size_t>(attributes.GetIndex(name))].value;
}

// An optional whole number; anything else (missing, empty, "12x") gives the fallback.
int OptionalInt(const CXMLAttrList& attributes, const char* name, int fallback)
{
    int value = 0;
    return attributes.TryGetInt(name, value) ? value : fallback;
}

float OptionalFloat(const CXMLAttrList& attributes, const char* name, float fallback)
{
    float value = 0.0f;
    return attributes.TryGetFloat(name, value) ? value : fallback;
}

int32_t ReceiptFoodValue(const char* name)
{
    int32_t value = EFoodItem::NONE;
    if (!GetFoodItemTable().FindValue(name, value)) {
        Ostrel::ThrowException("RECEIPT LOADING ERROR: ID '%s' - Not Found", name);
    }
    return value;
}

CString DisplayName(const char* itemName)
{
    CString key("F_");
    key += itemName;
    const Ostrel::CLocaleManager* locales = CKXLocaleManager::GetInstance().GetLocaleManager();
    if (locales == nullptr || !locales->HasString(key.c_str())) {
        return key;
    }
    return locales->FindString(key.c_str());
}

// The named sprite of the file, else the file's stand-in sprite; one of them must exist.
Ostrel::Graphics::CSprite* SpriteOrFallback(KXData::CKXData& data, const char* file, const char* name,
                                            const char* fallback)
{
    Ostrel::Graphics::SprFile::CSprFile* sprites = data.GetSprFile(file);
    if (name != nullptr && name[0] != '\0') {
        if (Ostrel::Graphics::CSprite* sprite = sprites->GetSprite(name, false)) {
            return sprite;
        }
    }
    return sprites->GetSprite(fallback, true);
}

// The bytes a reader may still take from the chunk: its own end, or the stream's when that comes
// first.
int64_t BytesLeftInChunk(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk)
{
    const int64_t inChunk = chunk.GetEnd() - archive.Tell();
    return std::min(inChunk, archive.GetBytesLeft());
}

// A count from the save, which must be able to stand for records of at least `recordBytes` each
// in what is left of the chunk.
int32_t ReadSavedCount(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk, int64_t recordBytes,
                       const char* what)
{
    const int32_t count = archive.ReadInt32();
    const int64_t left = BytesLeftInChunk(archive, chunk);
    if (count < 0 || int64_t{count} * recordBytes > left) {
        Ostrel::ThrowException("Receipts state: %d %s do not fit in the %lld bytes left", static_cast<int>(count),
                               what, static_cast<long long>(std::max<int64_t>(left, 0)));
    }
    return count;
}

// Toward zero, held within the 32-bit range (a multiplier from the file may be anything).
int32_t TruncateToInt32(double value)
{
    if (!(value > -2147483648.0)) {
        return INT32_MIN;
    }
    return value < 2147483647.0 ? static_cast<int32_t>(value) : INT32_MAX;
}

void WriteByte(Ostrel::CArchive& archive, bool value)
{
    const uint8_t byte = value ? 1 : 0;
    archive.Write(&byte, 1);
}

void WriteFloat(Ostrel::CArchive& archive, float value)
{
    archive.Write(&value, sizeof(value));
}

bool ReadByte(Ostrel::CArchive& archive)
{
    bool value = false;
    archive.ReadBool(value);
    return value;
}

// One value that a save keeps only when play changed it.
template <typename T>
void WriteChanged(Ostrel::CArchive& archive, T value, T base)
{
    const bool changed = value != base;
    WriteByte(archive, changed);
    if (changed) {
        archive.Write(&value, sizeof(value));
    }
}

template <typename T>
void ReadChanged(Ostrel::CArchive& archive, T* target)
{
    if (!ReadByte(archive)) {
        return;
    }
    T value{};
    archive.Read(&value, sizeof(value));
    if (target != nullptr) {
        *target = value;
    }
}

void WriteReceiptsState(Ostrel::CArchive& archive, CFoodTables& tables)
{
    const auto& receipts = tables.receipts.InOrder();
    archive.SerializeIntValue(static_cast<int32_t>(receipts.size()));
    for (const ref_ptr<CReceipt>& receipt : receipts) {
        archive.SerializeIntValue(receipt->id);
        WriteByte(archive, receipt->visible);
        WriteFloat(archive, receipt->marketCounter);
        WriteFloat(archive, receipt->marketTime);
    }
    archive.SerializeIntValue(static_cast<int32_t>(tables.foodItems.size()));
    for (const CFoodItemInfo& record : tables.foodItems) {
        archive.SerializeIntValue(record.id);
        WriteByte(archive, record.loaded);
        if (!record.loaded) {
            continue;
        }
        archive.SerializeIntValue(record.price);
        WriteChanged(archive, record.nominalPrice, record.baseNominalPrice);
        WriteChanged(archive, record.maximumPrice, record.baseMaximumPrice);
        WriteChanged(archive, record.demand, record.baseDemand);
        WriteChanged(archive, record.priceScale, record.basePriceScale);
    }
}

void ReadReceiptsState(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk, CFoodTables& tables)
{
    const int32_t receiptCount = ReadSavedCount(archive, chunk, kSavedReceiptBytes, "receipts");
    for (int32_t i = 0; i < receiptCount; ++i) {
        const int32_t id = archive.ReadInt32();
        const bool visible = ReadByte(archive);
        const float marketCounter = archive.ReadFloat();
        const float marketTime = archive.ReadFloat();
        // A receipt the file no longer has is dropped.
        if (const ref_ptr<CReceipt> receipt = tables.receipts.Get(id)) {
            receipt->visible = visible;
            receipt->marketCounter = marketCounter;
            receipt->marketTime = marketTime;
        }
    }
    const int32_t foodCount = ReadSavedCount(archive, chunk, kSavedFoodMinimumBytes, "food records");
    for (int32_t i = 0; i < foodCount; ++i) {
        const int32_t id = archive.ReadInt32();
        if (!ReadByte(archive)) {
            continue;
        }
        CFoodItemInfo* record = nullptr;
        if (id >= 0 && id < CFoodTables::FOOD_RECORD_COUNT && static_cast<size_t>(id) < tables.foodItems.size()) {
            record = &tables.foodItems[static_cast<size_t>(id)];
        }
        const int32_t price = archive.ReadInt32();
        if (record != nullptr) {
            record->price = price;
        }
        ReadChanged(archive, record != nullptr ? &record->nominalPrice : nullptr);
        ReadChanged(archive, record != nullptr ? &record->maximumPrice : nullptr);
        ReadChanged(archive, record != nullptr ? &record->demand : nullptr);
        ReadChanged(archive, record != nullptr ? &record->priceScale : nullptr);
    }
}

} // namespace

namespace EFoodItem {

CReceipt::CReceipt(int32_t receiptId, const CString& receiptName, const CString& spriteName,
                   std::vector<CFoodPair> receiptIngredients, int32_t receiptPage)
    : id(receiptId), name(receiptName), sprite(spriteName), ingredients(std::move(receiptIngredients)),
      page(receiptPage)
{
}

Ostrel::Graphics::CSprite* CReceipt::GetSprite(KXData::CKXData& data) const
{
    return SpriteOrFallback(data, kReceiptSpriteFile, sprite.c_str(), kUnknownReceipt);
}

} // namespace EFoodItem

void CReceiptTable::Clear()
{
    m_order.clear();
    m_index.clear();
}

void CReceiptTable::Put(const ref_ptr<CReceipt>& receipt)
{
    const auto [found, inserted] = m_index.try_emplace(receipt->id, m_order.size());
    if (inserted) {
        m_order.push_back(receipt);
    } else {
        m_order[found->second] = receipt;
    }
}

ref_ptr<CReceipt> CReceiptTable::Get(int32_t id) const
{
    const auto found = m_index.find(id);
    return found != m_index.end() ? m_order[found->second] : ref_ptr<CReceipt>();
}

CFoodTables& GetFoodTables()
{
    static CFoodTables tables;
    return tables;
}

void CommitFoodTables(CFoodTables& fresh)
{
    std::swap(GetFoodTables(), fresh);
}

void ResetReceiptTable(CFoodTables& tables)
{
    tables.receipts.Clear();
}

void LoadFoodItems(const CXMLNode& defineFile, CFoodTables& tables)
{
    tables.foodItems.resize(CFoodTables::FOOD_RECORD_COUNT);
    const CXMLNode* section = defineFile.FindChild("FOOD_ITEMS");
    if (section == nullptr) {
        return;
    }
    for (const auto& element : section->GetChildren()) {
        int32_t item = EFoodItem::NONE;
        const char* itemName = element->GetName().c_str();
        if (!GetFoodItemTable().FindValue(itemName, item) || item < 0 || item >= CFoodTables::FOOD_RECORD_COUNT) {
            Ostrel::ThrowException("FOOD_ITEMS LOADING ERROR: ID '%s' - Not Found", itemName);
        }
        CFoodItemInfo& record = tables.foodItems[static_cast<size_t>(item)];
        const CXMLAttrList& attributes = element->GetAttributes();
        record.hungry = RequiredFloat(attributes, "hungry");
        record.size = RequiredFloat(attributes, "size");
        record.fun = RequiredFloat(attributes, "fun");
        record.taste = RequiredInt(attributes, "taste");
        record.price = RequiredInt(attributes, "price");
        record.nominalPrice = OptionalInt(attributes, "nom_price", record.price);
        record.maximumPrice = OptionalInt(attributes, "max_price", record.price);
        record.demand = OptionalFloat(attributes, "demand", 1.0f);
        record.displayName = DisplayName(itemName);
        record.baseNominalPrice = record.nominalPrice;
        record.baseMaximumPrice = record.maximumPrice;
        record.basePriceScale = record.priceScale;
        record.baseDemand = record.demand;
        record.loaded = true;
    }
}

void LoadReceipts(const CXMLNode& defineFile, CFoodTables& tables, KXData::CKXData* sprites)
{
    const CXMLNode* section = defineFile.FindChild("RECEIPTS");
    if (section == nullptr) {
        return;
    }
    int32_t order = 0;
    for (const auto& element : section->GetChildren()) {
        const CXMLAttrList& attributes = element->GetAttributes();
        const CString& name = RequiredText(attributes, "name");
        const int32_t id = ReceiptFoodValue(name.c_str());
        const CString sprite = attributes.GetValue("sprite");
        if (!sprite.IsEmpty() && sprites != nullptr &&
            sprites->GetSprFile(kReceiptSpriteFile)->FindSpriteRecord(sprite.c_str()) == nullptr) {
            Ostrel::LogMessage("WARNING: RECEIPT SPRITE:%s DOESN'T EXISTS !!!", sprite.c_str());
        }
        const int32_t page = RequiredInt(attributes, "page");
        bool visible = true;
        const int visibleIndex = attributes.FindIndex("visible");
        if (visibleIndex >= 0 && !attributes[static_cast<size_t>(visibleIndex)].ParseBool(visible)) {
            visible = true;
        }
        std::vector<EFoodItem::CFoodPair> ingredients;
        for (const auto& ingredient : element->GetChildren()) {
            const CXMLAttrList& ingredientAttributes = ingredient->GetAttributes();
            const int32_t food = ReceiptFoodValue(RequiredText(ingredientAttributes, "food").c_str());
            ingredients.push_back({food, RequiredInt(ingredientAttributes, "count")});
        }
        ref_ptr<CReceipt> receipt(new CReceipt(id, name, sprite, std::move(ingredients), page));
        receipt->order = order++;
        receipt->visible = visible;
        tables.receipts.Put(receipt);
    }
}

void InitCarrySprites(CFoodTables& tables)
{
    tables.foodItems.resize(CFoodTables::FOOD_RECORD_COUNT);
    for (int32_t item = 0; item < CFoodTables::FOOD_RECORD_COUNT; ++item) {
        CFoodItemInfo& record = tables.foodItems[static_cast<size_t>(item)];
        record.id = item;
        record.carryItem = ECarryItem::CARRY_NOTHING;
        if (item <= EFoodItem::FOOD_ORANGE) {
            // The raw foods carry as the item of the same name: FOOD_APPLE as CARRY_APPLE.
            CString carryName(EnumValueToName(GetFoodItemTable(), item));
            carryName.Replace("FOOD_", "CARRY_");
            int32_t carry = ECarryItem::CARRY_NOTHING;
            if (GetCarryItemTable().FindValue(carryName.c_str(), carry)) {
                record.carryItem = carry;
            }
        }
    }
}

void InitFoodSkillTables(CFoodTables& tables, KXData::CKXData* data)
{
    for (CSkillFoodInfo& entry : tables.skills) {
        entry = CSkillFoodInfo{};
    }
    for (int32_t skill = 0; skill < ESkill::SKILL_COUNT; ++skill) {
        CSkillFoodInfo& entry = tables.skills[static_cast<size_t>(skill)];
        const char* skillName = EnumValueToName(GetSkillTable(), skill);
        CString foodName(skillName);
        foodName.Replace("SKILL_", "FOOD_");
        int32_t food = EFoodItem::NONE;
        if (GetFoodItemTable().FindValue(foodName.c_str(), food)) {
            entry.iconName = foodName;
            entry.food = food;
            entry.hasFood = true;
        }
    }
    for (const int32_t skill : {ESkill::SKILL_TRASH, ESkill::SKILL_BUILDER, ESkill::SKILL_SCIENCE}) {
        tables.skills[static_cast<size_t>(skill)].iconName = EnumValueToName(GetSkillTable(), skill);
    }
    if (data == nullptr) {
        return;
    }
    for (CSkillFoodInfo& entry : tables.skills) {
        entry.icon = SpriteOrFallback(*data, kProductIconFile, entry.iconName.c_str(), kMissingIcon);
    }
}

void LoadProductIcons(CFoodTables& tables, KXData::CKXData& data)
{
    tables.foodItems.resize(CFoodTables::FOOD_RECORD_COUNT);
    for (int32_t item = 0; item < CFoodTables::FOOD_RECORD_COUNT; ++item) {
        tables.foodItems[static_cast<size_t>(item)].icon =
            SpriteOrFallback(data, kProductIconFile, EnumValueToName(GetFoodItemTable(), item), kMissingIcon);
    }
}

void LoadPersonAvatarSprite(KXData::CKXData& data)
{
    g_PersonAvatarSprite = data.GetSprFile("spr/game_menus.spr")->GetSprite("person_avatars", true);
}

Ostrel::Graphics::CSprite* GetPersonAvatarSprite()
{
    return g_PersonAvatarSprite;
}

void ResolveFoodTableSprites(KXData::CKXData& gameData)
{
    LoadProductIcons(GetFoodTables(), gameData);
    LoadPersonAvatarSprite(gameData);
    InitFoodSkillTables(GetFoodTables(), &gameData);
}

ref_ptr<CReceipt> GetReceipt(int32_t id)
{
    return GetFoodTables().receipts.Get(id);
}

ref_ptr<CReceipt> FindReceipt(int32_t id)
{
    ref_ptr<CReceipt> receipt = GetReceipt(id);
    if (!receipt) {
        Ostrel::ThrowException("FindReceipt: Not Exist!!!");
    }
    return receipt;
}

void GetPageReceipts(int32_t page, std::vector<ref_ptr<CReceipt>>& receipts)
{
    receipts.clear();
    for (const ref_ptr<CReceipt>& receipt : GetFoodTables().receipts.InOrder()) {
        if (receipt->page == page && receipt->visible) {
            receipts.push_back(receipt);
        }
    }
    std::stable_sort(receipts.begin(), receipts.end(),
                     [](const ref_ptr<CReceipt>& a, const ref_ptr<CReceipt>& b) { return a->order < b->order; });
}

std::span<const char* const> GetCarrySpriteNames()
{
    return kCarrySpriteNames;
}

bool IsFoodCarryItem(int32_t carryItem)
{
    if (carryItem == ECarryItem::CARRY_NOTHING) {
        return false;
    }
    for (const CFoodItemInfo& record : GetFoodTables().foodItems) {
        if (record.carryItem == carryItem) {
            return record.id != -1;
        }
    }
    return false;
}

bool IsMaterialOrTrashCarryItem(int32_t carryItem)
{
    switch (carryItem) {
    case ECarryItem::CARRY_BUILD_MATER:
    case ECarryItem::CARRY_BUILD_MATER2:
    case ECarryItem::CARRY_BUILD_TRASH:
    case ECarryItem::CARRY_GRASS:
    case ECarryItem::CARRY_LEAVES:
    case ECarryItem::CARRY_ROCKS:
    case ECarryItem::CARRY_TRASH:
        return true;
    default:
        return false;
    }
}

void SetFoodPrice(CFoodItemInfo& record, int32_t price, float globalPriceMultiplier)
{
    const int32_t upper = TruncateToInt32(static_cast<double>(record.maximumPrice) * double{globalPriceMultiplier} + 1.0);
    // The range below the maximum reaches one and a half times as far as the nominal price lies
    // from it, whatever the demand: the demand cancels out of the ratio, and at demand 0 it would
    // leave nothing but 0 / 0.
    const double spread = static_cast<double>(int64_t{record.nominalPrice} - int64_t{record.maximumPrice});
    const int32_t lower = std::max(TruncateToInt32(static_cast<double>(record.maximumPrice) + 1.5 * spread), 1);
    price = std::min(price, upper);
    record.price = std::max(price, lower);
}

void SerializeReceiptsState(Ostrel::CArchive& archive, CFoodTables& tables)
{
    Ostrel::CFileChunkEx chunk(archive, kReceiptsStateChunk, kReceiptsStateVersion);
    if (archive.IsWriting()) {
        WriteReceiptsState(archive, tables);
        return;
    }
    ReadReceiptsState(archive, chunk, tables);
    chunk.Check();
}
