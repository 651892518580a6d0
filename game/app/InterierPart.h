#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "game/app/KXDesktop.h"
#include "game/app/KXPart.h"
#include "game/world/shop/InterierHost.h"
#include "game/world/shop/KXInterier.h"

class CKXEngine;
class CKXGameGlintManager;
class CKXLevel;
class CShopBaseItem;

namespace KXData {
class CKXData;
class CKXInterierData;
}

namespace Ostrel {
class CAbstractFile;
class CArchive;
}

namespace Ostrel::Graphics::PlaceFile {
class CPlaceFile;
}

namespace KXMenu {
class CTerraShopPopupDlg;
}

class CKXInterierPart;

// The interior screen's desktop: the close button's dialog stretched over the window, the buy
// buttons of the interior goods at their places, their buy popup and the counters of the
// stained-glass window and the collections. Over the main menu it can only be looked at; over the
// running game the goods can be bought. Hiding it leaves the interior state for the one before.
class CInterDesktop : public CKXDesktop {
public:
    static constexpr const char* PLACE_FILE = "place/interier.place";
    static constexpr const char* MENUS_PLACE_FILE = "place/GameMenus.place";
    static constexpr const char* CLOSE_LAYER = "InterierCloseBtn";
    static constexpr const char* SHOP_LAYER = "InterShop";
    static constexpr const char* BUY_BUTTON_LAYER = "InterShopBuyBtn";
    static constexpr const char* POPUP_LAYER = "TerraBuyPopupWnd";
    static constexpr const char* ICON_FILE = "spr/product_icons.spr";
    static constexpr int32_t CLOSE_DIALOG_ID = 400;
    static constexpr int32_t STRETCHED_ID = 402;
    static constexpr int32_t POPUP_ID = 404;
    static constexpr int32_t VITRAZH_COUNTER_ID = 1000;
    static constexpr int32_t COLLECTIONS_COUNTER_ID = 1001;
    static constexpr int32_t BUTTERFLIES_COUNTER_ID = 1002;
    static constexpr int32_t COINS_COUNTER_ID = 1003;
    static constexpr uint32_t DESKTOP_STYLE = 0x10400000u;
    static constexpr int32_t EVENT_DENY_CLOSE = 29;
    static constexpr int32_t EVENT_OPEN = 83;
    static constexpr int32_t EVENT_CLOSE = 84;

    explicit CInterDesktop(CKXEngine* engine = nullptr) noexcept : m_engine(engine) {}

    // Stores the engine and the resource set, then builds the close dialog (400) under the desktop.
    void Init(CKXEngine* engine, KXData::CKXData* data);
    // A buy button per object of "InterShop" at the object's top-left corner, then the popup (404),
    // hidden. Throws CException for a missing layer or a good that the goods enumeration lacks.
    void CreateShopButtons();

    // Any command closes the screen, unless a running level denies it.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnShowToolTip(const Ostrel::CString& text, Ostrel::Controls::CBaseControl* control) override;
    bool OnShow() override;
    bool OnHide() override;
    // The goods' buttons follow the level: shown while on sale, their look while affordable.
    void OnPreDraw() override;
    // Stretches 402 over the whole window around the centred canvas.
    void OnResize(int32_t width, int32_t height) override;

    CKXEngine* GetEngine() const noexcept { return m_engine; }
    // The running level, or null over the main menu.
    static CKXLevel* GetRunningLevel() noexcept;
    KXMenu::CTerraShopPopupDlg* GetPopup() const;

private:
    void HidePopup();
    // The part in the engine's interior slot, whose items the counters show.
    CKXInterierPart* GetPart() const noexcept;
    CKXEngine* m_engine;
};

// The castle's interior in slot 0: the items of "place/interier.place" drawn over its background,
// shown over the main menu and over the paused game, changed by purchases, the level script and
// the collections found on the map, and saved inside the save game. While it lives the world
// reaches it as the interior host.
class CKXInterierPart : public CKXPart, public KXInterier::IInterierHost, public KXInterier::IItemOwner {
public:
    static constexpr const char* PLACE_FILE = "place/interier.place";
    static constexpr const char* SCRIPT_FILE = "xml/interier.xml";
    static constexpr const char* OBJECTS_LAYER = "Objects";
    static constexpr const char* BACKGROUND_LAYER = "BackGround";
    static constexpr const char* WINDOW_SCENE = "window";
    static constexpr int32_t RECORD_CHUNK_ID = 0xB964;
    static constexpr int32_t ITEM_CHUNK_ID = 0x1144;
    static constexpr int32_t INTERIOR_CHUNK_ID = 0xB0C3;
    static constexpr int32_t SOUND_FIREPLACE = 72;
    // The goods the level hands over: 107..115.
    static constexpr int32_t FIRST_GOOD = 107;
    static constexpr int32_t LAST_GOOD = 115;

    explicit CKXInterierPart(CKXEngine* engine);
    ~CKXInterierPart() override;

    // --- The screen engine's operations -------------------------------------------------------------

    KXData::CKXData* GetData() override;
    // The interior's resource set, queued for the loading screen.
    void CreateData() override;
    // Builds the screen: effects, desktop, shop buttons, items; leaves it inactive and invisible.
    void Activate() override;
    bool Update(float step, float time) override;
    void Render() override;
    void Deactivate() override;
    void OnActiveChanged(bool active) override;
    void OnVisibleChanged(bool visible) override;
    void OnResize(int width, int height) override;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetDesktop() override;

    // Sets the active flag and tells the part when it changed.
    void SetActive(bool active);

    // --- Items ---------------------------------------------------------------------------------------

    // (Re)creates every item from the layout's "Objects", forces the base items on and runs the
    // interior script (with a resource set) once. Throws CException for a missing layer, an object
    // without an item slot or of a class that is no item, and the items' and script's errors.
    void LoadItems();
    void ClearItems();
    // The items of the good that the shop popup shows fade toward what buying it would change.
    void UpdatePreview();
    const std::vector<Ostrel::ref_ptr<KXInterier::CInterierItem>>& GetItems() const noexcept { return m_items; }
    std::span<KXInterier::CInterierItem* const> GetItemTable() const noexcept { return m_table; }
    // The desktop whose popup the preview follows; Activate attaches the one it builds.
    void AttachDesktop(CInterDesktop* desktop) { m_desktop = desktop; }
    // The layout the items come from; Activate takes it from the resource set.
    void SetLayout(Ostrel::Graphics::PlaceFile::CPlaceFile* layout) noexcept { m_layout = layout; }
    Ostrel::Graphics::PlaceFile::CPlaceFile* GetLayout() const noexcept { return m_layout; }
    CKXGameGlintManager* GetEffects() const noexcept { return m_effects.get(); }

    // --- The save ------------------------------------------------------------------------------------

    // The interior record 0xB964 in the current position, both directions.
    void Serialize(Ostrel::CArchive& archive, int64_t limit);
    // Reads the interior record out of the active player's save; false when there is no save to
    // open (the items stay as they are). A damaged record returns the items to their defaults.
    bool LoadFromSaveFile();
    // The same on a save already open; every read stays inside the chunk it belongs to.
    void ReadSave(Ostrel::CAbstractFile& file);

    // --- The world's view ----------------------------------------------------------------------------

    void SerializeRecord(Ostrel::CArchive& archive, int64_t limit) override { Serialize(archive, limit); }
    bool ApplyShopItem(int32_t item) override;
    bool IsItemVisible(int32_t id) const override;
    void SetItemVisible(int32_t id, bool visible) override;
    KXInterier::CInterierItem* GetItem(int32_t id) const override;
    KXInterier::CBaseCollection* GetCollection(int32_t id) const override;

    // --- What the items need -------------------------------------------------------------------------

    CKXGameGlintManager* GetItemEffects() override { return m_effects.get(); }
    Ostrel::Geometry::CVector2 GetCanvasOrigin() const override;

protected:
    // The interior script over the fresh items; only with a resource set, as the level's script.
    virtual void RunScript();
    // The good's shop record in the running level, or null.
    static const CShopBaseItem* FindGood(int32_t item);

private:
    void DestroyDesktop();
    void ReadItemRecord(Ostrel::CArchive& archive, int64_t limit);

    Ostrel::ref_ptr<CInterDesktop> m_desktop;
    std::unique_ptr<KXData::CKXInterierData> m_data;
    Ostrel::Graphics::PlaceFile::CPlaceFile* m_layout = nullptr;
    std::unique_ptr<CKXGameGlintManager> m_effects;
    std::vector<Ostrel::ref_ptr<KXInterier::CInterierItem>> m_items;
    std::array<KXInterier::CInterierItem*, KXInterier::kItemSlotCount> m_table{};
};

Ostrel::ref_ptr<CKXPart> MakeInterierPart(CKXEngine* engine);
