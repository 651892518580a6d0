#pragma once

#include <cstdint>
#include <vector>

#include "engine/controls/Timer.h"
#include "engine/foundation/RefCounted.h"
#include "engine/place/SceneObject.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuContainers.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuImage.h"
#include "game/world/level/FoodItems.h"

namespace KXMenu {

class CMarketDlg;

// One good of the food storage as the market dialog sees it, with the units picked for sale. A pick
// never passes the stock, never digs into what the open tasks still need of the product, and is
// never below 0.
struct CMarketGoodsEntry {
    int32_t product = -1;
    int32_t stock = 0;
    int32_t selected = 0;
    bool present = false;

    void SelectOne();
    void SetSelected(int32_t n);
    // The units left after the pick; a pick above the stock is cut to it first.
    int32_t GetRemaining();

private:
    void ApplyReserve();
};

// The product table's record of a product; null outside the table.
const CFoodItemInfo* FindProductRecord(int32_t product) noexcept;
// The units of the product that the open tasks still need; 0 outside the table.
int32_t GetTaskReserve(int32_t product) noexcept;
bool HasTaskReserveFlag(int32_t product) noexcept;
// Frame of a four-step level indicator: 3 above 1, 2 above 0.5, 1 above 0, else 0.
int32_t PriceLevelFrame(float level) noexcept;
// Shows the frame on the image's own sprite, else on its layout object's. Sprites of a layer built
// several times are shared, so the owners call this just before the image draws.
void SetImageFrame(Ostrel::Controls::CBaseControl* image, int32_t frame);
// The control's colour with the alpha byte replaced.
void SetControlAlpha(Ostrel::Controls::CBaseControl* control, uint32_t alpha);
// Throws the engine's missing-child message for the first id the control lacks.
void RequireChildren(const Ostrel::Controls::CBaseControl& control, const std::vector<int32_t>& ids);
// The children that only show something let the mouse through to their owner.
void LetMouseThrough(Ostrel::Controls::CBaseControl& control, const std::vector<int32_t>& ids);

// A cell of the market's goods grid: a product's picture, stock left, pick, price and fill. A press
// picks one unit and, held, repeats on the controls manager's timing; a right click clears the pick.
class CMarketItem : public CMenuDialog, public CLevelReference {
public:
    static constexpr uint32_t DEFAULT_STYLE = 0x30000000u;
    static constexpr const char* LAYER = "MarketItemDlg";
    enum EChildId : int32_t {
        ID_PICTURE = 1601,
        ID_FILL = 1602,
        ID_STOCK = 1603,
        ID_PRICE = 1604,
        ID_ADD_ONE = 1605,
        ID_SELECTED = 1612,
    };
    static const std::vector<int32_t>& RequiredChildren();

    struct SFields {
        int32_t selected = 0;
        int32_t stockLeft = 0;
        int32_t price = 0;
        int32_t product = -1;
        bool empty = true;
        bool available = true;
    };

    ~CMarketItem() override;
    void PostCreate() override;
    bool OnCommand(int32_t /*id*/, Ostrel::Controls::CBaseControl* /*sender*/) override { return false; }
    bool OnMouseEnter() override;
    bool OnTimer(Ostrel::Controls::CTimer* timer) override;
    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnRButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    void OnPreDraw() override;
    // A locked cell shows only its background, frame 1.
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // One more unit through the dialog's goods entry, with the click sound; nothing while the
    // add-one button is disabled.
    void SelectOne();

    SFields& Fields() noexcept { return m_fields; }
    const SFields& Fields() const noexcept { return m_fields; }
    Ostrel::Controls::CTimer* GetRepeatTimer() const noexcept { return m_repeatTimer.get(); }

private:
    CMarketGoodsEntry* FindEntry() const;
    void DropTimer();

    Ostrel::ref_ptr<Ostrel::Controls::CTimer> m_repeatTimer;
    SFields m_fields;
};

// A place on the market's trays: the dish on sale, its count, fill, price and price level; while the
// mouse is over it, two buttons raise or lower the dish's price by one.
class CMarketMarketSlot : public CMenuPanelLayer, public CLevelReference {
public:
    enum EChildId : int32_t {
        ID_BACKGROUND = 50,
        ID_PICTURE = 51,
        ID_COUNT = 52,
        ID_FILL = 53,
        ID_PRICE = 54,
        ID_GOODS_MARK = 55,
        ID_PRICE_UP = 301,
        ID_PRICE_DOWN = 302,
        ID_LEVEL = 303,
        ID_GOODS_MARK2 = 304,
    };
    static const std::vector<int32_t>& RequiredChildren();

    void PostBuild() override;
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnMouseEnter() override { return true; }
    bool OnMouseLeave() override { return true; }
    void OnPreDraw() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    bool unlocked = false;
    int32_t product = -1;
    int32_t count = 0;

    bool IsActive() const noexcept { return m_active; }
    int32_t GetBackgroundFrame() const noexcept { return m_backgroundFrame; }
    int32_t GetLevelFrame() const noexcept { return m_levelFrame; }

private:
    bool m_active = false;
    int32_t m_backgroundFrame = 0;
    int32_t m_levelFrame = 0;
};

// One ingredient of a receipt panel: its icon, the count needed and whether the stock has enough.
class CMarketReceiptIngridsPanel : public CMenuDialog {
public:
    static constexpr uint32_t DEFAULT_STYLE = 0x30000000u;
    static constexpr const char* LAYER = "MarketReceiptsIngrid";
    enum EChildId : int32_t { ID_ICON = 1001, ID_COUNT = 1002, ID_MARK = 1003 };
    static constexpr uint32_t ENOUGH_COLOUR = 0xFF4869B4u;
    static constexpr uint32_t LACKING_COLOUR = 0xFF1000EDu;
    static const std::vector<int32_t>& RequiredChildren();

    void PostCreate() override;
    void OnPreDraw() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;
    void SetIngredient(int32_t product, int32_t count, KXData::CKXData* data);

    bool enough = false;
};

// A receipt panel's dish picture; while a zoom runs it swells and shrinks about its centre on the
// clock of the application, drawn past the panel's edges with filtering.
class CMarketReceiptImage : public CMenuImage {
public:
    bool OnShow() override;
    bool OnHide() override;
    void Update(float dt) override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    void SetZoomAnimation(Ostrel::Graphics::PlaceFile::CSceneObject* zoom);
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CSceneObject> GetZoomAnimation() const { return m_zoom; }
    float GetStartTime() const noexcept { return m_startTime; }
    // The scale the running zoom shows now; 1 without one.
    float GetZoomScale() const;

private:
    void DrawSprite(Ostrel::Controls::CDrawContext& context, bool filtered);

    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CSceneObject> m_zoom;
    float m_startTime = -1.0f;
};

// The cook button: it glows with a particle effect while the mouse is over it and it can be used.
class CMarketRCParticleBtn : public CMenuButton {
public:
    static constexpr const char* EFFECT_FILE = "particles/game_effects.pfx";
    static constexpr const char* EFFECT = "BookLight";

    void Draw(Ostrel::Controls::CDrawContext& context) override;
    // Whether the last Draw asked for the effect.
    bool IsGlowing() const noexcept { return m_glowing; }

private:
    bool m_glowing = false;
};

// One cooking receipt on a market page: the dish, its price with two buttons, its price level, up to
// four ingredients with whether the stock has enough of each, the cook button and a can-cook mark.
class CMarketReceiptPanel : public CMenuDialog {
public:
    static constexpr uint32_t DEFAULT_STYLE = 0x30000000u;
    static constexpr const char* LAYER = "CookingReceipt";
    static constexpr int32_t MAX_INGREDIENTS = 4;
    enum EChildId : int32_t {
        ID_INGREDIENT = 101,
        ID_PICTURE = 200,
        ID_PRICE = 201,
        ID_TASK_COUNT = 203,
        ID_COOK = 300,
        ID_PRICE_UP = 301,
        ID_PRICE_DOWN = 302,
        ID_LEVEL = 303,
        ID_CAN_COOK = 304,
    };
    static const std::vector<int32_t>& RequiredChildren();

    void PostCreate() override;
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/) override { return true; }
    void OnPreDraw() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // A null or dead receipt changes nothing but the set.
    void SetReceipt(const Ostrel::ref_ptr<EFoodItem::CReceipt>& receipt, KXData::CKXData* data);
    const Ostrel::ref_ptr<EFoodItem::CReceipt>& GetReceipt() const noexcept { return m_receipt; }
    // The screen centre of ingredient panel 101 + index.
    Ostrel::Geometry::CVector2 GetIngredientCenter(int32_t index) const;

    void SetLevel(CKXLevel* level) noexcept { m_level = level; }
    CKXLevel* GetLevel() const noexcept { return m_level; }
    void SetDialog(CMarketDlg* dialog) noexcept { m_dialog = dialog; }
    bool CanCook() const noexcept { return m_canCook; }
    int32_t GetLevelFrame() const noexcept { return m_levelFrame; }
    int32_t GetCanCookFrame() const noexcept { return m_canCook ? 1 : 0; }

private:
    bool IsHovered() const;

    Ostrel::ref_ptr<EFoodItem::CReceipt> m_receipt;
    CKXLevel* m_level = nullptr;
    CMarketDlg* m_dialog = nullptr;
    KXData::CKXData* m_data = nullptr;
    bool m_canCook = false;
    int32_t m_levelFrame = 0;
};

void RegisterMarketItemClass();
void RegisterMarketMarketSlotClass();
void RegisterMarketReceiptPanelClass();
void RegisterMarketReceiptIngridsPanelClass();
void RegisterMarketReceiptImageClass();
void RegisterMarketRCParticleBtnClass();

} // namespace KXMenu
