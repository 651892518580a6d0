#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/script/ScriptCommand.h"
#include "game/world/script/ScriptExpression.h"
#include "game/world/script/ScriptTaskBase.h"

struct CFoodItemInfo;

namespace Ostrel::Graphics {
class CSprite;
}

class CLotteryTicket;

namespace KXObjects {
class CCustomerUnit;
} // namespace KXObjects

namespace KXXMLScript {

// The desktop's new-item dialogs.
constexpr int32_t kNewReceiptDialogId = 11011;
constexpr int32_t kNewShopItemDialogId = 11012;
constexpr int32_t kNewInterierItemDialogId = 11013;

// "shop_item": sets a shop item's prices ("price", "techpoints"), shows it or hides it
// ("visible"), and for an item that was pending or hidden shows the new-item dialog ("show_menu").
class ShopItemCmd : public CBaseCmd {
public:
    ShopItemCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool CanStart() override;
    void Start() override;

private:
    int32_t m_item = -1;
    bool m_visible = true;
    bool m_showMenu = true;
    CScriptExpression m_price;
    CScriptExpression m_techpoints;
};

// "force_buy": waits until the money covers the item's price, then buys it.
class AutoForceBuyCmd : public CBaseCmd {
public:
    AutoForceBuyCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool CanStart() override;
    void Start() override;

private:
    int32_t m_item = -1;
};

// The price "food_price" gives an entry: at most the top of the price range, and at least the
// bottom that the entry's maximum, nominal price and demand give. A demand of 0 sets no bottom.
int32_t ClampScriptFoodPrice(const CFoodItemInfo& entry, int32_t price, float globalDemand, float globalPriceMul);

// "food_price": changes a food's table entry: its price within its range, then its maximum and
// nominal price, demand and price multiplier; -1 leaves a field.
class FoodPriceCmd : public CBaseCmd {
public:
    FoodPriceCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;

private:
    int32_t m_food = -1;
    int32_t m_price = -1;
    int32_t m_maxPrice = -1;
    int32_t m_nomPrice = -1;
    float m_demand = -1.0f;
    float m_priceMul = -1.0f;
};

// "product": enables or disables a food; a receipt newly enabled is announced with the new-receipt
// dialog.
class EnableFoodProd : public CBaseCmd {
public:
    EnableFoodProd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool CanStart() override;
    void Start() override;

    static bool IsReceipt(int32_t food) noexcept;

private:
    int32_t m_item = -1;
    bool m_visible = true;
    bool m_showMenu = true;
};

// "food_storage": adds food to the storage ("add") or brings it to a count ("set"), and tells the
// food storage object what was stored (telegram 82).
class FoodStorageCmd : public GetSetParamCmd {
public:
    static constexpr int32_t kStoredTelegram = 82;

    FoodStorageCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;

private:
    int32_t m_food = -1;
};

// "interier": shows or hides an interior item, announcing a newly shown one with its dialog.
class InterierObj : public CBaseCmd {
public:
    // Script errors: "shop_item 'visible' attribute not set!", "Interior Sprite not exist in
    // spr/game_shop.spr", "%s - locale not found".
    InterierObj(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    // Only a running level holds the command back, for its dialog; without one it starts at once.
    bool CanStart() override;
    void Start() override;

private:
    int32_t m_item = -1;
    int32_t m_visible = -1;
    bool m_showMenu = true;
    // Shared, owned by the sprite library.
    Ostrel::Graphics::CSprite* m_sprite = nullptr;
};

// "ticket": offers a lottery ticket and runs until it is done; alike tickets are one ticket, which
// the level's ticket manager keeps.
class LotteryTicketCmd : public CBaseCmd {
public:
    static constexpr int32_t kTicketChunk = 0xFDA2;

    LotteryTicketCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    ~LotteryTicketCmd() override;

    void Start() override;
    bool Update(float dt) override;
    bool IsApplied() const override;
    void Finish() override;
    void Reset() override;
    void Serialize(Ostrel::CArchive& archive) override;

    const Ostrel::ref_ptr<CLotteryTicket>& GetTicket() const noexcept { return m_ticket; }

protected:
    bool HasLiveTicket() const;

private:
    Ostrel::ref_ptr<CLotteryTicket> m_ticket;
};

// "customer_task": a customer walks in with the ticket; the command runs until that customer's
// ticket is done or the customer is gone.
class CustomerTicketTask : public LotteryTicketCmd {
public:
    static constexpr int32_t kCustomerChunk = 0x2932;

    CustomerTicketTask(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    ~CustomerTicketTask() override;

    void Start() override;
    bool IsApplied() const override;
    void Serialize(Ostrel::CArchive& archive) override;

    const Ostrel::ref_ptr<KXObjects::CCustomerUnit>& GetCustomer() const noexcept { return m_customer; }

private:
    Ostrel::ref_ptr<KXObjects::CCustomerUnit> m_customer;
};

// "customer_decor": the same as "customer_task".
class CustomerTicketDecor : public CustomerTicketTask {
public:
    using CustomerTicketTask::CustomerTicketTask;
};

} // namespace KXXMLScript
