#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/Timer.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"

namespace Ostrel::Controls {

// A pop-up menu of text items in columns, with a raised frame, the item under the pointer
// highlighted and submenus beside their items. The control covers the area the menu may appear
// in; frame and items are drawn at the pop-up point. Choosing an item without a submenu sends its
// id to the top-level menu's parent as a command; dismissing the menu sends MsgMenuDismissed.
class CMenu : public CBaseControl {
public:
    // Sent to the top-level menu's parent when the menu closes without a choice.
    static constexpr int32_t MsgMenuDismissed = 43;
    // Column heights beyond this start a new column.
    static constexpr int32_t COLUMN_LIMIT = 592;
    static constexpr int32_t SCREEN_WIDTH = 800;
    static constexpr int32_t SCREEN_HEIGHT = 600;
    // Seconds the pointer rests on an item before its submenu opens.
    static constexpr float HOVER_DELAY = 0.5f;

    class CMenuItem {
    public:
        explicit CMenuItem(CMenu* owner) noexcept : owner(owner) {}
        CMenuItem(const CMenuItem&) = delete;
        CMenuItem& operator=(const CMenuItem&) = delete;
        virtual ~CMenuItem() = default;

        virtual void Draw(CDrawContext& context);
        // The text's width and the line height in the owner menu's font; 0 x 0 without one.
        virtual void GetSize(int32_t& width, int32_t& height);

        CString text;
        int32_t id = -1;
        // In the menu's client coordinates, set by Popup.
        CRect rect;
        int32_t userValue = 0;
        // A child control of the menu, not owned by the item.
        CMenu* submenu = nullptr;
        CMenu* owner;
    };

    // Makes the items of menus that want their own item class.
    class IItemFactory {
    public:
        virtual std::unique_ptr<CMenuItem> CreateMenuItem(CMenu& menu) = 0;

    protected:
        ~IItemFactory() = default;
    };

    CMenu() = default;
    ~CMenu() override;

    void Draw(CDrawContext& context) override;
    bool ProcessMessage(CControlMessage& message) override;
    // A new item for this menu (text empty, id -1), from the factory when one is set; the caller
    // fills it in and appends it.
    virtual std::unique_ptr<CMenuItem> CreateItem();

    void AppendItem(std::unique_ptr<CMenuItem> item) { m_items.push_back(std::move(item)); }
    const std::vector<std::unique_ptr<CMenuItem>>& GetItems() const noexcept { return m_items; }
    void SetItemFactory(IItemFactory* factory) noexcept { m_itemFactory = factory; }

    // Lays the items out in columns at (x, y), moved to stay on an 800 x 600 screen, and shows the
    // menu; a top-level menu (no parent menu) becomes the active window.
    void Popup(CMenu* parentMenu, int32_t x, int32_t y);
    // Hides the top-level menu and tells its parent: the hot item's command with execute, else
    // MsgMenuDismissed.
    void Close(bool execute);
    // The first item under the point, searching each item's open or closed submenu before the
    // next item; null when none.
    CMenuItem* HitTestItem(int32_t x, int32_t y) const;
    // Opens the hot item's submenu beside it, closing any other.
    void OpenSubmenu();

    int32_t GetColumns() const noexcept { return m_columns; }
    int32_t GetColumnWidth() const noexcept { return m_columnWidth; }
    int32_t GetX() const noexcept { return m_x; }
    int32_t GetY() const noexcept { return m_y; }
    int32_t GetWidth() const noexcept { return m_width; }
    int32_t GetHeight() const noexcept { return m_height; }
    CMenuItem* GetHotItem() const noexcept { return m_hotItem; }
    CMenuItem* GetOpenItem() const noexcept { return m_openItem; }
    CTimer* GetHoverTimer() const noexcept { return m_hoverTimer.get(); }

private:
    bool OnMouseMoveMessage(CControlMessage& message);
    bool OnButtonDownMessage(CControlMessage& message);
    bool OnKeyDownMessage(CControlMessage& message);
    void DropHoverTimer();
    bool IsOwnItem(const CMenuItem* item) const noexcept { return item != nullptr && item->owner == this; }

    std::vector<std::unique_ptr<CMenuItem>> m_items;
    int32_t m_columns = 0;
    int32_t m_columnWidth = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    CMenuItem* m_hotItem = nullptr;
    CMenuItem* m_openItem = nullptr;
    IItemFactory* m_itemFactory = nullptr;
    ref_ptr<CTimer> m_hoverTimer;
};

} // namespace Ostrel::Controls
