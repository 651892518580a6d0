#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuDialog.h"
#include "game/screens/MarketControls.h"
#include "game/world/objects/FlyBase.h"

namespace Ostrel::Graphics {
class CSpriteBatch;
}

namespace KXMenu {

// A product's icon flying across the market dialog, on the market's flight curve.
class CMarketFoodFly : public Ostrel::CReferenced {
public:
    static constexpr float DURATION = 0.5f;

    explicit CMarketFoodFly(CKXLevel* level) noexcept : m_level(level) {}
    ~CMarketFoodFly() override;

    // Throws the layout's message when the curve "FlySourceToDest" is missing.
    void Launch(const Ostrel::Geometry::CVector2& from, const Ostrel::Geometry::CVector2& to);
    // True while flying; an ended flight lets its path go.
    bool Update(float dt);
    void Draw(Ostrel::Graphics::CSpriteBatch& batch);

    int32_t product = -1;
    CKXFlyBase* GetFlight() const noexcept { return m_flight.get(); }

private:
    Ostrel::ref_ptr<CKXFlyBase> m_flight;
    CKXLevel* m_level;
};

// The market: the food storage's goods to pick and sell, the receipts to cook onto the trays on five
// pages, what lies on the trays, the money after the sale and the storage's fill after it.
class CMarketDlg : public CMenuDialog, public CLevelReference {
public:
    using CGoodsEntry = CMarketGoodsEntry;

    static constexpr int32_t CELL_COUNT = 15;
    static constexpr int32_t SLOT_COUNT = 8;
    static constexpr int32_t PANEL_COUNT = 6;
    static constexpr int32_t RECOMMENDED_SIZE = 6;
    static constexpr int32_t ORANGES_TO_OPEN_SELLING = 7;
    static constexpr float NO_ROOM_HINT_SECONDS = 60.0f;
    static constexpr float HINT_OFF_SECONDS = 300.0f;
    static constexpr const char* HELPER_FILE = "place/KXPosHelper.place";
    static constexpr const char* ZOOM_SCENE = "ReceiptZoom";
    enum EChildId : int32_t {
        ID_FIRST_CELL = 100,
        ID_RECOMMENDED_PAGE = 200,
        ID_FIRST_PAGE = 201,
        ID_LAST_PAGE = 204,
        ID_FIRST_SLOT = 300,
        ID_FIRST_PANEL = 1001,
        ID_OK = 3070,
        ID_CLOSE = 3071,
        ID_MONEY = 3072,
        ID_STORAGE_BAR = 3074,
    };

    ~CMarketDlg() override;
    bool OnDestroy() override;
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnShowToolTip(const Ostrel::CString& text, Ostrel::Controls::CBaseControl* control) override;
    // Every child the frames refresh is checked here, so that a layout fault shows when the game
    // screen is built and not when the market is first drawn.
    void PostBuild() override;
    bool OnShow() override;
    bool OnHide() override;
    void Update(float dt) override;
    void OnPreDraw() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    void SyncGoods();
    void SellSelection();
    bool CanCook(const EFoodItem::CReceipt& receipt);
    bool CookReceipt(const EFoodItem::CReceipt& receipt);
    void SelectPage(int32_t page);
    bool ShowRecommendedPage();
    void FillReceiptPanels(const std::vector<Ostrel::ref_ptr<EFoodItem::CReceipt>>& receipts);
    void ResetReceiptZooms();
    void SetZoomPanel(CMarketReceiptPanel* panel);
    CMarketFoodFly* NewFoodFly();
    CGoodsEntry* FindGoodsEntry(int32_t product);
    Ostrel::Geometry::CVector2 GoodsCellCenter(int32_t product) const;
    Ostrel::Geometry::CVector2 TraySlotCenter(int32_t product) const;

    std::vector<CGoodsEntry>& GetGoods() noexcept { return m_goods; }
    int32_t GetCurrentPage() const noexcept { return m_currentPage; }
    int32_t GetZoomState() const noexcept { return m_zoomState; }
    CMarketReceiptPanel* GetZoomPanel() const noexcept { return m_zoomPanel.get(); }
    const std::vector<Ostrel::ref_ptr<EFoodItem::CReceipt>>& GetRecommended() const noexcept { return m_recommended; }
    const std::vector<Ostrel::ref_ptr<CMarketFoodFly>>& GetFlights() const noexcept { return m_flights; }
    Ostrel::Controls::CBaseControl* GetNoRoomBox() const noexcept { return m_noRoomBox.get(); }

    // The tray slot that shows its price buttons; 0 for none. Kept per dialog and forgotten at every
    // showing and hiding, so that an id left from an earlier opening cannot hide the buttons.
    int32_t GetActiveTraySlot() const noexcept { return m_activeTraySlot; }
    void SetActiveTraySlot(int32_t id) noexcept { m_activeTraySlot = id; }

    // Receipts equal in product and ingredients; false for a null or dead second one.
    static bool SameReceipt(const EFoodItem::CReceipt* a, const EFoodItem::CReceipt* b);
    // The dish's price, or for a receipt without product its ingredients' worth.
    static int32_t ReceiptValue(const EFoodItem::CReceipt& receipt);

private:
    CMarketItem* Cell(int32_t index) const;
    CMarketMarketSlot* Slot(int32_t index) const;
    CMarketReceiptPanel* Panel(int32_t index) const;
    void TurnHintOff();
    void PostToTasks(int32_t telegram, int32_t product, int32_t count);
    void CookFromPanel(CMarketReceiptPanel& panel);
    // One warning per dialog for goods or trays the grid has no cell for.
    void WarnBeyondGrid(const char* what, size_t count, int32_t cells);

    int32_t m_zoomState = 0;
    int32_t m_currentPage = ID_FIRST_PAGE;
    int32_t m_previousPage = ID_FIRST_PAGE;
    std::vector<CGoodsEntry> m_goods;
    Ostrel::ref_ptr<CMarketReceiptPanel> m_zoomPanel;
    std::vector<Ostrel::ref_ptr<EFoodItem::CReceipt>> m_pageReceipts;
    std::vector<Ostrel::ref_ptr<EFoodItem::CReceipt>> m_recommended;
    std::vector<Ostrel::ref_ptr<CMarketFoodFly>> m_flights;
    Ostrel::weak_ref_ptr<Ostrel::Controls::CBaseControl> m_noRoomBox;
    bool m_noRoomBoxShown = false;
    int32_t m_activeTraySlot = 0;
    bool m_warnedBeyondGrid = false;
    // Reused every frame.
    std::vector<EFoodItem::CFoodPair> m_cookable;
};

// A page tab of the market; its command is its page number.
class CMarketPageBtn : public CMenuButton {};

void RegisterMarketDlgClass();
void RegisterMarketPageBtnClass();

} // namespace KXMenu
