/*
 * Builds the shop catalogue from the SHOP_ITEMS element, keeps it as pages of item trees, and lets
 * a level's shop list, price, unlock, buy and save those items. Pages own their top-level items
 * and items own their children, while a flat index of raw pointers by id serves the lookups and
 * has to be rebuilt whenever the trees change. CKXShop works directly on the items of its
 * catalogue, which is the shared one unless another is passed in. A save holds only state, matched
 * to items by name, so the catalogue must be filled before a save is read.
 */
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/shop/KXShop.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlNode.h"
#include "engine/sprite/SprFile.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/shop/InterierHost.h"

namespace {

using KXCommands::ChunkIO::ReadChunkIn;

// The chunks nest in this order: the shop holds the item list, the list holds one entry per
// present item, and the entry wraps the item's own chunk.
constexpr int32_t kShopChunkId = 0xFEBE;
constexpr int32_t kItemsChunkId = 0xFEBD;
constexpr int32_t kEntryChunkId = 1;
constexpr int32_t kItemChunkId = 0xFDFE;

// --- Reading the file --------------------------------------------------------------------------

bool ReadBoolWord(const Ostrel::CXMLAttrList& attributes, const char* name, bool fallback)
{
    // A missing attribute and an unreadable word both end in the fallback, so a typing error in
    // the XML acts like leaving the attribute out.
    const int index = attributes.FindIndex(name);
    if (index < 0) {
        return fallback;
    }
    bool value = false;
    // A word the parser does not know leaves the default.
    return attributes[static_cast<size_t>(index)].ParseBool(value) ? value : fallback;
}

int32_t ReadPrice(const Ostrel::CXMLAttrList& attributes, const char* name)
{
    const int index = attributes.FindIndex(name);
    // Missing and empty both mean a price of 0, and only a non-empty value reaches the integer
    // parser.
    if (index < 0 || attributes[static_cast<size_t>(index)].value.IsEmpty()) {
        return 0;
    }
    return attributes[static_cast<size_t>(index)].GetIntValue();
}

bool IsBlank(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Splits a comma list of interior item names into ids, ignoring blanks around names and empty
// pieces. For "A, ,B" the pieces are "A", a lone blank that is dropped, and "B", so two ids come
// back in the order of the text.
std::vector<int32_t> ReadInteriorItems(const Ostrel::CXMLAttrList& attributes, const char* name)
{
    std::vector<int32_t> values;
    const int index = attributes.FindIndex(name);
    if (index < 0) {
        return values;
    }
    const std::string text = attributes[static_cast<size_t>(index)].value.c_str();
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further comma find returns npos, which min turns into the text's end. The next
        // start is then size + 1, and that ends the loop.
        const size_t comma = std::min(text.find(',', start), text.size());
        size_t first = start;
        size_t last = comma;
        while (first < last && IsBlank(text[first])) {
            ++first;
        }
        while (last > first && IsBlank(text[last - 1])) {
            --last;
        }
        if (last > first) {
            values.push_back(GetInterierItemTable().ValueOf(text.substr(first, last - first).c_str()));
        }
        start = comma + 1;
    }
    return values;
}

// The locale key is the id name with an "S" in front, so "ABC" looks up "SABC". Without a locale
// manager or such a string the key itself becomes the name, which makes a missing translation
// visible on screen.
Ostrel::CString DisplayName(const char* idName)
{
    Ostrel::CString key("S");
    key += idName;
    const Ostrel::CLocaleManager* locales = CKXLocaleManager::GetInstance().GetLocaleManager();
    if (locales == nullptr || !locales->HasString(key.c_str())) {
        return key;
    }
    return locales->FindString(key.c_str());
}

// Visits the item and its subtree depth first.
template <typename Visit>
void VisitTree(CShopBaseItem& item, Visit&& visit)
{
    visit(item);
    for (const std::unique_ptr<CShopBaseItem>& child : item.children) {
        VisitTree(*child, visit);
    }
}

// --- The record --------------------------------------------------------------------------------

int64_t Position(Ostrel::CArchive& archive)
{
    return archive.Tell();
}

void SeekTo(Ostrel::CArchive& archive, int64_t position)
{
    // The archive seeks by int, so the 64-bit position is narrowed here.
    archive.SeekTo(static_cast<int>(position));
}

// A reader that went past its chunk read its neighbour's bytes as its own.
void FinishChunk(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk)
{
    // The check has to precede the seek, which would hide an overrun. Stopping short of the end is
    // allowed: the seek skips the unread rest, so the next read starts at the right place.
    if (Position(archive) > chunk.GetEnd()) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
    SeekTo(archive, chunk.GetEnd());
}

// Writes one byte, 1 or 0, which SerializeFlag reads back through ReadBool.
void WriteByte(Ostrel::CArchive& archive, bool value)
{
    const uint8_t byte = value ? 1 : 0;
    archive.Write(&byte, 1);
}

void SerializeFlag(Ostrel::CArchive& archive, bool& value)
{
    if (archive.IsWriting()) {
        WriteByte(archive, value);
    } else {
        archive.ReadBool(value);
    }
}

// The price is stored only when it differs from the file's.
void SerializePrice(Ostrel::CArchive& archive, int32_t& price, int32_t filePrice)
{
    // Works on a copy so that price changes only when a value was really transferred. When a save
    // holds none, price keeps what it had before the read.
    int32_t value = price;
    if (archive.SerializeOptionalInt(value, price != filePrice)) {
        price = value;
    }
}

} // namespace

// --- Items -------------------------------------------------------------------------------------

void CShopStaticDataItem::LoadFromXml(const Ostrel::CXMLNode& element)
{
    const Ostrel::CXMLAttrList& attributes = element.GetAttributes();
    const int idIndex = attributes.FindIndex("id");
    const Ostrel::CString idText = idIndex >= 0 ? attributes[static_cast<size_t>(idIndex)].value : Ostrel::CString();
    int32_t value = EShopItems::NONE;
    // The id is settled before any member is written, so an unknown name, NONE or MAX_COUNT throws
    // with the item still untouched.
    if (!GetShopItemTable().FindValue(idText.c_str(), value)) {
        Ostrel::ThrowException("SHOP_ITEMS: ID %s - Not Found", idText.c_str());
    }
    if (value == EShopItems::NONE || value == EShopItems::MAX_COUNT) {
        Ostrel::ThrowException("SHOP_ITEMS: ID %s is no item", idText.c_str());
    }
    // Section markers are real values of the enumeration, so they pass the checks above. They are
    // only logged and then load like other items.
    if (value == EShopItems::__SHOP_SECTION_END__ || value == EShopItems::__SHOP_INTER_ITEMS_START__ ||
        value == EShopItems::__SHOP_INTER_ITEMS_END__) {
        Ostrel::LogError("WARNING: SHOP_ITEMS: the marker %s is loaded as an item", idText.c_str());
    }
    id = value;
    money = ReadPrice(attributes, "money");
    techpoints = ReadPrice(attributes, "techpoints");
    visibleByDefault = ReadBoolWord(attributes, "visible", true);
    // The attribute states the opposite of the member: enabled="false" gives lockedByDefault =
    // true, and a missing attribute leaves the item unlocked.
    lockedByDefault = !ReadBoolWord(attributes, "enabled", true);
    unlimited = ReadBoolWord(attributes, "unlimited", false);
    sprite = attributes.FindIndex("sprite") >= 0 ? attributes.GetValue("sprite") : Ostrel::CString();
    const int placeIndex = attributes.FindIndex("place");
    // 0 stands for no level object. FindItemIndexByObjectId relies on this and never matches an
    // item by 0.
    objectId = 0;
    if (placeIndex >= 0 && !attributes[static_cast<size_t>(placeIndex)].value.IsEmpty()) {
        objectId = Ostrel::EnumName(GetLevelObjectIdNameMap(), attributes[static_cast<size_t>(placeIndex)].value.c_str());
    }
    interOn = ReadInteriorItems(attributes, "inter_on");
    interOff = ReadInteriorItems(attributes, "inter_off");
    name = DisplayName(idText.c_str());
}

// Searches this item and then its subtree depth first, so with duplicate ids the topmost, earliest
// one is returned. Null means the id is nowhere below.
CShopBaseItem* CShopBaseItem::Find(int32_t wanted)
{
    if (id == wanted) {
        return this;
    }
    for (const std::unique_ptr<CShopBaseItem>& child : children) {
        if (CShopBaseItem* found = child->Find(wanted)) {
            return found;
        }
    }
    return nullptr;
}

// Carries the changeable state of this one item. Children are left out because the catalogue
// reaches them through its index and gives them records of their own.
void CShopBaseItem::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kItemChunkId, 0));
    } else {
        Ostrel::CFileChunk chunk;
        if (!archive.ReadChunkHeader(chunk, 0)) {
            Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
        }
        if (chunk.GetId() != kItemChunkId) {
            Ostrel::ThrowException("Wrong Chunk ID. Expected '%i', Receive: '%i'", kItemChunkId, chunk.GetId());
        }
    }
    // The fields have no tags, so their order is the format: reading and writing share these
    // calls, and moving one would misread existing saves.
    SerializeFlag(archive, bought);
    SerializeFlag(archive, enabled);
    SerializeFlag(archive, locked);
    SerializeFlag(archive, newMark);
    SerializeFlag(archive, limitReached);
    SerializePrice(archive, price, money);
    SerializePrice(archive, techPrice, techpoints);
    // Only writing closes the chunk here. When reading, the catalogue checks the end of the
    // enclosing entry and seeks to it.
    if (archive.IsWriting()) {
        archive.EndChunk();
    }
}

// Tells whether the item can be bought now. A top-level item needs only its own flags, while a
// child also needs a parent that is not available itself and no available sibling before it. With
// children A (bought), B and C (both free) under a bought parent, B is available and C is not
// until B is bought.
bool CShopBaseItem::IsAvailable(const CShopBaseItem& item) noexcept
{
    if (item.locked || !item.enabled || item.bought) {
        return false;
    }
    if (item.parent == nullptr) {
        return true;
    }
    // An unlimited parent is never marked bought by MarkBought, so while it is unlocked and
    // enabled its children stay unavailable.
    if (IsAvailable(*item.parent)) {
        return false;
    }
    for (const std::unique_ptr<CShopBaseItem>& sibling : item.parent->children) {
        if (sibling.get() == &item) {
            return true;
        }
        if (IsAvailable(*sibling)) {
            return false;
        }
    }
    // Reached only when the item is not among the children of the parent it points to.
    return false;
}

// The new mark is set only on the change from locked to unlocked, so repeated calls do not bring
// back a mark that has been cleared.
void CShopBaseItem::Unlock(CShopBaseItem& item) noexcept
{
    if (item.locked) {
        item.locked = false;
        item.newMark = true;
    }
}

void CShopShopItem::LoadFromXml(const Ostrel::CXMLNode& element)
{
    CShopStaticDataItem::LoadFromXml(element);
    // Copies the file's defaults into the live state. The names cross over here: the XML's
    // "visible" ends up in enabled, while its "enabled" ends up, inverted, in locked.
    enabled = visibleByDefault;
    locked = lockedByDefault;
    price = money;
    techPrice = techpoints;
}

std::unique_ptr<CShopShopItem> CShopShopItem::CreateFromXml(const Ostrel::CXMLNode& element, int32_t depth)
{
    // Bounds the recursion for the later tree walks too, since Find, VisitTree and IsAvailable
    // recurse as deep as the items nest.
    if (depth >= MAX_DEPTH) {
        Ostrel::ThrowException("SHOP_ITEMS: items nest deeper than %d", static_cast<int>(MAX_DEPTH));
    }
    auto item = std::make_unique<CShopShopItem>();
    item->LoadFromXml(element);
    for (const Ostrel::CXMLChild& child : element.GetChildren()) {
        std::unique_ptr<CShopShopItem> made = CreateFromXml(*child, depth + 1);
        // The raw back pointer stays valid because the parent lives on the heap: moving its
        // unique_ptr into a page or a children list does not change its address.
        made->parent = item.get();
        item->children.push_back(std::move(made));
    }
    return item;
}

// --- The catalogue -----------------------------------------------------------------------------

CShopPagesStaticDataMap* CShopPagesStaticDataMap::InitInstance()
{
    // Created on the first call and shared by all callers. Other instances can exist, such as the
    // temporary one in LoadShopItems.
    static CShopPagesStaticDataMap catalogue;
    return &catalogue;
}

CShopPagesStaticDataMap::CShopPagesStaticDataMap() = default;

CShopPagesStaticDataMap::~CShopPagesStaticDataMap()
{
    ClearPages();
}

void CShopPagesStaticDataMap::LoadShopItems(const Ostrel::CXMLNode& root)
{
    // Everything is built in a temporary catalogue and swapped in at the end, so a throw on the
    // way leaves the current items as they were. After success the old items die with the
    // temporary, and pointers to them held elsewhere dangle.
    CShopPagesStaticDataMap fresh;
    fresh.ResizePages();
    const Ostrel::CXMLNode* section = root.FindChild("SHOP_ITEMS");
    if (section == nullptr) {
        Ostrel::ThrowException("CXMLElement : FindChildSafe(...) : FAILED : Can't find child '%s'", "SHOP_ITEMS");
    }
    for (const Ostrel::CXMLChild& pageElement : section->GetChildren()) {
        const Ostrel::CXMLAttrList& attributes = pageElement->GetAttributes();
        const int idIndex = attributes.FindIndex("id");
        const Ostrel::CString pageName =
            idIndex >= 0 ? attributes[static_cast<size_t>(idIndex)].value : Ostrel::CString();
        const int32_t pageId = GetShopPageTable().ValueOf(pageName.c_str());
        // The id is used as a position in the page table, so it must lie within 0..PAGE_SLOTS - 1.
        if (pageId < 0 || pageId >= PAGE_SLOTS) {
            Ostrel::ThrowException("SHOP_ITEMS: page %s is no page", pageName.c_str());
        }
        auto page = std::make_unique<CShopStaticPageData>();
        for (const Ostrel::CXMLChild& itemElement : pageElement->GetChildren()) {
            std::unique_ptr<CShopShopItem> item = CShopShopItem::CreateFromXml(*itemElement);
            item->page = pageId;
            page->items.push_back(std::move(item));
        }
        // A second element for the same page replaces the first one with all its items.
        fresh.m_pages[static_cast<size_t>(pageId)] = std::move(page);
    }
    fresh.RebuildIndex();
    Swap(fresh);
}

void CShopPagesStaticDataMap::ClearPages()
{
    // The index points into the pages, so it is emptied before the items it refers to are
    // destroyed.
    m_index.fill(nullptr);
    m_pages.clear();
}

void CShopPagesStaticDataMap::ResizePages()
{
    m_pages.resize(static_cast<size_t>(PAGE_SLOTS));
}

void CShopPagesStaticDataMap::RebuildIndex()
{
    m_index.fill(nullptr);
    for (const std::unique_ptr<CShopStaticPageData>& page : m_pages) {
        if (page == nullptr) {
            continue;
        }
        for (const std::unique_ptr<CShopBaseItem>& item : page->items) {
            // Nested items are indexed like top-level ones. When an id occurs twice, the one
            // visited last wins.
            VisitTree(*item, [this](CShopBaseItem& visited) {
                if (visited.id >= 0 && visited.id < INDEX_SLOTS) {
                    m_index[static_cast<size_t>(visited.id)] = &visited;
                }
            });
        }
    }
}

CShopBaseItem* CShopPagesStaticDataMap::GetItem(int32_t id) const noexcept
{
    if (id < 0 || id >= INDEX_SLOTS) {
        return nullptr;
    }
    return m_index[static_cast<size_t>(id)];
}

CShopStaticPageData* CShopPagesStaticDataMap::GetPage(int32_t page) const noexcept
{
    if (page < 0 || static_cast<size_t>(page) >= m_pages.size()) {
        return nullptr;
    }
    return m_pages[static_cast<size_t>(page)].get();
}

void CShopPagesStaticDataMap::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kItemsChunkId, 0));
        for (int32_t id = 0; id < INDEX_SLOTS; ++id) {
            // Each slot is written with its name, even an empty one, followed by a presence byte.
            // The name lets reading find the item when its number has changed.
            archive.WriteText(EnumValueToName(GetShopItemTable(), id));
            CShopBaseItem* item = GetItem(id);
            WriteByte(archive, item != nullptr);
            if (item != nullptr) {
                archive.BeginChunk(Ostrel::CFileChunk(kEntryChunkId, 0));
                item->Serialize(archive);
                archive.EndChunk();
            }
        }
        // An empty name ends the list, which is what the reading loop stops on.
        archive.WriteText("");
        archive.EndChunk();
        return;
    }
    const int64_t limit = Position(archive) + archive.GetBytesLeft();
    const Ostrel::CFileChunk items = ReadChunkIn(archive, kItemsChunkId, limit);
    Ostrel::CArchive::STextBuffer text;
    // The items are written in the order of their ids, which a save of this version still has.
    for (int32_t expected = 0;; ++expected) {
        const std::string_view name = archive.ReadText(text);
        // Checked after each name, so a list without its terminator fails here instead of running
        // on into what follows the chunk.
        if (Position(archive) > items.GetEnd()) {
            Ostrel::ThrowException("FileChunk::Check : ERROR");
        }
        if (name.empty()) {
            break;
        }
        bool present = false;
        archive.ReadBool(present);
        if (!present) {
            continue;
        }
        const Ostrel::CFileChunk entry = ReadChunkIn(archive, kEntryChunkId, items.GetEnd());
        int32_t id = EShopItems::NONE;
        // A name that is unknown or has no item in the catalogue yields null. Its entry is then
        // skipped by FinishChunk, and items without an entry keep their present state.
        CShopBaseItem* item = GetShopItemTable().FindValue(name.data(), id, expected) ? GetItem(id) : nullptr;
        if (item != nullptr) {
            item->Serialize(archive);
        }
        // A reader past its entry read the next entry's bytes as its own.
        FinishChunk(archive, entry);
    }
    FinishChunk(archive, items);
}

CShopBaseItem& CShopPagesStaticDataMap::SetItem(int32_t id, std::unique_ptr<CShopBaseItem> item)
{
    if (id <= EShopItems::NONE || id >= INDEX_SLOTS || item == nullptr) {
        Ostrel::ThrowException("CKXShop::SetItem: invalid item %d", static_cast<int>(id));
    }
    item->id = id;
    item->parent = nullptr;
    // Makes sure the page slots exist when nothing has been loaded yet. Pages already there keep
    // their items.
    ResizePages();
    // A page outside the valid slots falls back to the farm page.
    const int32_t pageId = item->page >= 0 && item->page < PAGE_SLOTS ? item->page : EShopPage::SHOP_PAGE_FARM;
    item->page = pageId;
    // All pages are searched, since the old item may sit on another page than the new one. Only
    // top-level items are removed, together with their children; a nested item of this id stays in
    // its tree.
    for (std::unique_ptr<CShopStaticPageData>& page : m_pages) {
        if (page != nullptr) {
            std::erase_if(page->items, [id](const std::unique_ptr<CShopBaseItem>& old) { return old->id == id; });
        }
    }
    std::unique_ptr<CShopStaticPageData>& page = m_pages[static_cast<size_t>(pageId)];
    if (page == nullptr) {
        page = std::make_unique<CShopStaticPageData>();
    }
    // Taken before the move, which leaves item null.
    CShopBaseItem& placed = *item;
    page->items.push_back(std::move(item));
    // The erased items may still be in the index, so it has to be rebuilt before the next lookup.
    RebuildIndex();
    // Hand-set items win over file items of the same id further down a page.
    m_index[static_cast<size_t>(id)] = &placed;
    return placed;
}

void CShopPagesStaticDataMap::Swap(CShopPagesStaticDataMap& other) noexcept
{
    // Swapping the vectors moves no item in memory, so the index pointers remain right when they
    // change sides along with the pages.
    std::swap(m_pages, other.m_pages);
    std::swap(m_index, other.m_index);
}

// --- The level's shop --------------------------------------------------------------------------

CKXShop::CKXShop(CKXLevel* level, CShopPagesStaticDataMap* catalogue)
    : m_level(level), m_catalogue(catalogue != nullptr ? catalogue : CShopPagesStaticDataMap::InitInstance())
{
}

// Returns the lowest id whose item belongs to the level object, or 0 for none. The search starts
// at 1 so that 0 is unambiguous as a result.
int32_t CKXShop::FindItemIndexByObjectId(int32_t objectId) const noexcept
{
    if (objectId == 0) {
        return 0;
    }
    for (int32_t id = 1; id < CShopPagesStaticDataMap::INDEX_SLOTS; ++id) {
        const CShopBaseItem* item = GetItem(id);
        if (item != nullptr && item->objectId == objectId) {
            return id;
        }
    }
    return 0;
}

// Returns the item whether or not the flag was set: an unlimited item stays unbought and so can be
// bought again.
CShopBaseItem* CKXShop::MarkBought(int32_t id)
{
    CShopBaseItem* item = GetItem(id);
    if (item != nullptr && !item->unlimited) {
        item->bought = true;
    }
    return item;
}

void CKXShop::UnlockItem(int32_t id)
{
    if (CShopBaseItem* item = GetItem(id)) {
        CShopBaseItem::Unlock(*item);
    }
}

void CKXShop::SetItemVisible(int32_t id, bool visible)
{
    if (CShopBaseItem* item = GetItem(id)) {
        // Visibility is kept in enabled, which GetPageItems filters by and the save stores.
        item->enabled = visible;
    }
}

// Fills the list with one entry per enabled top-level item. A bought item with children is
// represented by its first unbought child, or by the last child once all are bought: with children
// A (bought), B and C, the page shows B. The pointers belong to the catalogue.
void CKXShop::GetPageItems(int32_t page, std::vector<CShopBaseItem*>& items) const
{
    items.clear();
    const CShopStaticPageData* data = m_catalogue->GetPage(page);
    if (data == nullptr) {
        return;
    }
    for (const std::unique_ptr<CShopBaseItem>& item : data->items) {
        if (!item->enabled) {
            continue;
        }
        if (!item->bought || item->children.empty()) {
            items.push_back(item.get());
            continue;
        }
        CShopBaseItem* listed = item->children.back().get();
        for (const std::unique_ptr<CShopBaseItem>& child : item->children) {
            if (!child->bought) {
                listed = child.get();
                break;
            }
        }
        items.push_back(listed);
    }
}

void CKXShop::UpdateNewUnitPrice()
{
    CShopBaseItem* item = GetItem(EShopItems::SHOP_NEW_UNIT);
    if (item == nullptr || m_level == nullptr) {
        return;
    }
    // Up to the population threshold the price is the base, and each unit above it adds one step.
    // With base 100, threshold 5 and step 20, 8 units give 100 + 3 * 20 = 160.
    const int32_t count = m_level->GetUnitCount();
    const int32_t base = CDef::Get(KXDef::SHOP_UNIT_PRICE_BASE).intValue;
    const int32_t from = CDef::Get(KXDef::SHOP_UNIT_PRICE_POPULATION_FROM).intValue;
    const int32_t step = CDef::Get(KXDef::SHOP_UNIT_PRICE_MULTIPLIER).intValue;
    if (count <= from) {
        item->price = base;
        return;
    }
    // The price saturates rather than wraps on absurd defines.
    const int64_t price = int64_t{base} + (int64_t{count} - from) * step;
    item->price = static_cast<int32_t>(std::clamp<int64_t>(price, INT32_MIN, INT32_MAX));
}

void CKXShop::PreloadSprites(Ostrel::Graphics::SprFile::CSprFile* sprites)
{
    if (sprites == nullptr) {
        return;
    }
    for (int32_t id = 0; id < CShopPagesStaticDataMap::INDEX_SLOTS; ++id) {
        const CShopBaseItem* item = GetItem(id);
        // Asks for the sprite of each indexed item, nested ones included. A missing sprite is only
        // logged, and the loop goes on.
        if (item != nullptr && !item->sprite.IsEmpty() && sprites->GetSprite(item->sprite.c_str(), false) == nullptr) {
            Ostrel::LogError("WARNING: Can't find anim sprite '%s'", item->sprite.c_str());
        }
    }
}

void CKXShop::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kShopChunkId, 0));
        m_catalogue->Serialize(archive);
        archive.EndChunk();
        return;
    }
    // The bytes left in the archive bound the shop chunk, whose end FinishChunk checks once the
    // catalogue has read its part.
    const Ostrel::CFileChunk shop = ReadChunkIn(archive, kShopChunkId, Position(archive) + archive.GetBytesLeft());
    m_catalogue->Serialize(archive);
    FinishChunk(archive, shop);
}

// Hands the purchase to the current interior host and returns its answer. Without a host nothing
// is applied and the result is false, so the caller can tell that the purchase did not happen.
bool BuyInterierItem(int32_t item)
{
    if (KXInterier::IInterierHost* host = KXInterier::IInterierHost::GetCurrent()) {
        return host->ApplyShopItem(item);
    }
    Ostrel::LogMessage("The interior item %d is refused: no interior screen takes it", item);
    return false;
}
