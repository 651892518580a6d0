#include "game/world/shop/KXShop.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"

bool CShopBaseItem::IsAvailable(const CShopBaseItem& item) noexcept
{
    if (item.locked || !item.enabled || item.bought) {
        return false;
    }
    return item.parent == nullptr || item.parent->bought;
}

void CShopBaseItem::Unlock(CShopBaseItem& item) noexcept
{
    if (item.locked) {
        item.locked = false;
        item.newMark = true;
    }
}

CShopBaseItem* CKXShop::GetItem(int32_t index) const noexcept
{
    if (index <= 0 || index >= static_cast<int32_t>(m_items.size())) {
        return nullptr;
    }
    return m_items[static_cast<size_t>(index)].get();
}

CShopBaseItem& CKXShop::SetItem(int32_t index, std::unique_ptr<CShopBaseItem> item)
{
    if (index <= 0 || item == nullptr) {
        Ostrel::ThrowException("CKXShop::SetItem: invalid item %d", index);
    }
    if (index >= static_cast<int32_t>(m_items.size())) {
        m_items.resize(static_cast<size_t>(index) + 1);
    }
    m_items[static_cast<size_t>(index)] = std::move(item);
    return *m_items[static_cast<size_t>(index)];
}

int32_t CKXShop::FindItemIndexByObjectId(int32_t objectId) const noexcept
{
    if (objectId == 0) {
        return 0;
    }
    for (size_t index = 1; index < m_items.size(); ++index) {
        if (m_items[index] != nullptr && m_items[index]->objectId == objectId) {
            return static_cast<int32_t>(index);
        }
    }
    return 0;
}

CShopBaseItem* CKXShop::MarkBought(int32_t index)
{
    CShopBaseItem* item = GetItem(index);
    if (item != nullptr && !item->unlimited) {
        item->bought = true;
    }
    return item;
}

bool BuyInterierItem(int32_t item)
{
    Ostrel::LogMessage("The interior item %d is refused: the home cannot take it yet", item);
    return false;
}
