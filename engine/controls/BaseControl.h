#pragma once

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/controls/ControlEvent.h"
#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlTypes.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/graphics/Font.h"

namespace Ostrel::Graphics {
class CSprite;
class CTextTool;
}

namespace Ostrel::Graphics::PlaceFile {
class CPlaceObject;
}

// The base of every control: the tree, the geometry, creation and destruction, drawing traversal,
// hit testing, keyboard navigation and the message switch.
namespace Ostrel::Controls {

class CControlTemplate;
class CControlsManager;
class CDrawContext;
class CTimer;
using CPlaceObject = Graphics::PlaceFile::CPlaceObject;

using CControlEventBase = CControlEvent<CBaseControl, CEventControlParams>;
using CMouseControlEvent = CControlEvent<CBaseControl, CMouseEventControlParams>;

// Controls are made with new and held by ref_ptr from the start: a control without a counted
// reference counts as dead, and messages to it are dropped.
class CBaseControl : public CReferenced {
public:
    // Limits of a border drag (GetMinMaxInfo).
    struct SMinMaxInfo {
        int32_t minimumX = 64;
        int32_t minimumY = 0;
        int32_t maximumX = 10000;
        int32_t maximumY = 10000;
    };

    CBaseControl();
    ~CBaseControl() override;

    // True for a control that someone holds.
    static bool IsAlive(const CBaseControl* control) noexcept
    {
        return control != nullptr && control->GetRefCount() > 0;
    }

    // --- Virtual operations ---------------------------------------------------------------------------

    virtual void PostCreate() {}
    // Reads the generic layout keys of the place object; each key present overrides what creation
    // set. A key stored with another kind throws, leaving the later keys unread.
    virtual void LoadAttributes();
    virtual bool OnCreate() { return true; }
    virtual bool OnDestroy() { return true; }
    virtual bool OnChildAdded(CBaseControl* /*child*/) { return true; }
    virtual bool OnCopy() { return false; }
    virtual bool OnPaste() { return false; }
    virtual bool OnCut() { return false; }
    virtual bool OnSelectAll() { return false; }
    virtual bool OnCommand(int32_t /*id*/, CBaseControl* /*sender*/) { return false; }
    virtual bool OnNotify(int32_t /*code*/, CBaseControl* /*sender*/, CReferenced* /*params*/) { return false; }
    virtual bool OnMouseEnter() { return false; }
    virtual bool OnMouseLeave() { return false; }
    virtual bool OnTimer(CTimer* /*timer*/) { return false; }
    virtual bool OnCaptureSet(CBaseControl* /*control*/) { return false; }
    virtual bool OnCaptureCancelled() { return false; }
    virtual bool OnCaptureReleased() { return false; }
    virtual bool OnShowToolTip(const CString& /*text*/, CBaseControl* /*control*/) { return false; }
    virtual bool OnHideToolTip(CBaseControl* /*control*/) { return false; }
    // Called by the controls builder after a layer is built.
    virtual void PostBuild() {}
    virtual bool OnSetCursor();
    virtual bool OnShow();
    virtual bool OnHide();
    virtual bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnRButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnMButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnRButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnMButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnNcLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnNcRButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnNcMButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnNcLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnNcRButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnNcMButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnMouseMove(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnNcMouseMove(int32_t x, int32_t y, int32_t flags, int32_t hit);
    virtual bool OnKeyDown(int32_t /*key*/, int32_t /*flags*/) { return false; }
    virtual bool OnKeyUp(int32_t /*key*/, int32_t /*flags*/) { return false; }
    virtual bool OnChar(char16_t /*character*/, int32_t /*flags*/) { return false; }
    // The keyboard role; 0 for a plain control.
    virtual int32_t GetDlgCode() { return 0; }
    virtual void SetText(const CString& text) { m_text = text; }
    virtual void Show() { ModifyStyle(StyleVisible, StyleVisible); }
    virtual void Hide() { ModifyStyle(StyleVisible, 0); }

    // Makes the control live in a manager under a parent (null: none). Id 0 takes a unique id.
    virtual void Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width,
                        int32_t height, const CString& text, uint32_t style, int32_t id);
    // Create with the geometry of a laid-out object (relative to the container's top-left when one is
    // given), then LoadAttributes.
    virtual void CreateFromPlaceObject(CControlsManager* manager, CBaseControl* parent,
                                       CPlaceObject* placeObject, CPlaceObject* container,
                                       const CString& text, uint32_t style, int32_t id);
    // In root-desktop coordinates; null when neither this control nor a descendant is there.
    virtual CBaseControl* ControlFromPoint(int32_t x, int32_t y);
    virtual void Update(float /*dt*/) {}
    virtual void OnPreDraw() {}
    virtual void Draw(CDrawContext& context);
    // Edges, border, caption bar and caption buttons, with the origin on the window's top-left.
    virtual void DrawNonClient(CDrawContext& context);
    // Relative to the window rectangle's top-left; EHitCode.
    virtual int32_t HitTest(int32_t x, int32_t y);
    // May change a proposed window rectangle in place; applied to a client rectangle it gives the window.
    virtual void OnMoving(CRect& /*rect*/) {}
    virtual void GetMinMaxInfo(SMinMaxInfo& /*limits*/) {}
    virtual void OnSize(int32_t /*width*/, int32_t /*height*/) {}
    virtual void OnEnterSizeMove(int32_t /*width*/, int32_t /*height*/) {}
    virtual void OnSizing(int32_t& /*width*/, int32_t& /*height*/) {}
    virtual void OnExitSizeMove(int32_t /*width*/, int32_t /*height*/) {}
    virtual bool ProcessMessage(CControlMessage& message);
    virtual void GetContentSize(int32_t& width, int32_t& height);

    // --- Creation and destruction -----------------------------------------------------------------------

    void CreateFromTemplate(const CControlTemplate& controlTemplate, CBaseControl* parent, const CString& text,
                            int32_t id);
    // On a control made from a group object: one control per member, built by the application's
    // controls builder under this control. Throws for any other object.
    void CreateGroupChildren();
    // Destroys the control and its subtree, parents first; the focus goes to the former parent when
    // it was inside.
    void Destroy();

    // --- Tree ---------------------------------------------------------------------------------------------

    ref_ptr<CBaseControl> GetParent() const;
    int32_t GetChildCount() const noexcept { return static_cast<int32_t>(m_children.size()); }
    // Null for an index outside the list.
    ref_ptr<CBaseControl> GetChildAt(int32_t index) const;
    const std::vector<ref_ptr<CBaseControl>>& GetChildren() const noexcept { return m_children; }
    // The first direct child with the id, and the index where the search stopped.
    CBaseControl* FindChildByID(int32_t id, int32_t* index = nullptr) const;
    // Throws when no direct child has the id.
    CBaseControl* GetChildByID(int32_t id) const;
    // Throws when no direct child has the id or it is not a T.
    template <typename T>
    T* GetChild(int32_t id) const
    {
        CBaseControl* child = GetChildByID(id);
        T* typed = dynamic_cast<T*>(child);
        if (typed == nullptr) {
            ThrowWrongChildClass(id, typeid(T));
        }
        return typed;
    }
    // Throws when the child is not in the list.
    int32_t IndexOfChild(const CBaseControl* child) const;
    void RemoveChild(CBaseControl* child);
    void SetParent(CBaseControl* parent);
    void BringChildToFront(CBaseControl* child);
    void BringToFront();
    void SendChildToBack(CBaseControl* child);
    // True for this control and its ancestors.
    bool IsChildOf(const CBaseControl* control) const;
    bool AnyChildVisible() const;

    // --- Geometry -----------------------------------------------------------------------------------------

    CRect GetScreenRect() const;
    void SetRect(const CRect& rect);
    // A negative width or height keeps the current one.
    void MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height);
    CRect InflateClientRect(const CRect& client);
    CRect DeflateWindowRect(const CRect& window);
    const CRect& GetWindowRect() const noexcept { return m_windowRect; }
    const CRect& GetClientRect() const noexcept { return m_clientRect; }
    int32_t GetFrameMarginLeft() const noexcept { return m_frameMarginLeft; }
    int32_t GetFrameMarginTop() const noexcept { return m_frameMarginTop; }
    int32_t GetMovementTotalX() const noexcept { return m_movementTotalX; }
    int32_t GetMovementTotalY() const noexcept { return m_movementTotalY; }
    const CRect& GetHighlightRect() const noexcept { return m_highlightRect; }
    void SetHighlightRect(const CRect& rect) noexcept { m_highlightRect = rect; }

    // --- Style, state and the manager's slots -------------------------------------------------------------

    uint32_t GetStyle() const noexcept { return m_style; }
    bool HasStyle(uint32_t bits) const noexcept { return (m_style & bits) != 0; }
    // Only a change of the visible bit notifies (shown, or hidden after leaving the manager's
    // active-window and hover slots). Returns the new style.
    uint32_t ModifyStyle(uint32_t mask, uint32_t value);
    // On the parent: checks the button and unchecks every other member of its group.
    void CheckRadioInGroup(CBaseControl* button);
    uint32_t GetState() const noexcept { return m_state; }
    void SetState(uint32_t state) noexcept { m_state = state; }
    int32_t GetTrackingType() const noexcept { return m_trackingType; }
    void SetTrackingType(int32_t type) noexcept { m_trackingType = type; }
    // The visible bit on the control and on every ancestor.
    bool IsVisibleInTree() const;
    bool IsInactive() const;
    bool HasCapture() const;
    bool IsHovered() const;
    // The control under the mouse is this control or a descendant.
    bool IsMouseOver() const;
    bool SetFocus();
    void SetCapture();
    void ReleaseCapture();

    // --- Fields -------------------------------------------------------------------------------------------

    int32_t GetID() const noexcept { return m_id; }
    void SetID(int32_t id) noexcept { m_id = id; }
    const CString& GetText() const noexcept { return m_text; }
    CControlsManager* GetManager() const noexcept { return m_manager; }
    CPlaceObject* GetPlaceObject() const noexcept { return m_placeObject; }
    // The control's own sprite, else the sprite of a sprite place object.
    Graphics::CSprite* GetSprite() const;
    void SetSprite(Graphics::CSprite* sprite) noexcept { m_sprite = sprite; }
    // The sprite set on the control itself, null when it has none.
    Graphics::CSprite* GetOwnSprite() const noexcept { return m_sprite; }
    // The control's own font, else the nearest ancestor's.
    ref_ptr<Graphics::CFont> GetFont() const;
    // Recursive: the children first, in list order.
    void SetFont(Graphics::CFont* font, bool recursive);
    // The size of the control's text in its font, wrapped at the layout width when asked; 0 x 0
    // without a font or without graphics to measure with.
    void MeasureText(float layoutWidth, bool wrap, float& width, float& height) const;
    // Draws the UTF-8 text with the tool, in the colour, at (x, y) relative to the tool's origin,
    // laid out in a box of the given size by the text flags (Graphics::ETextFlags); a box of 0 by 0
    // with flags 0 draws at the point. With TextMeasureOnly nothing is drawn, the colour is left
    // alone and the tool keeps this text's extent alone (GetMeasuredRight, GetMeasuredBottom).
    static void DrawString(const CStringBase& text, Graphics::CTextTool& tool, float x, float y, float boxWidth,
                           float boxHeight, uint32_t colour, uint32_t flags, uint32_t itemFlags = 0);
    uint32_t GetColour() const noexcept { return m_colour; }
    void SetColour(uint32_t colour) noexcept { m_colour = colour; }
    bool GetPlaceFlag() const noexcept { return m_placeFlag; }
    bool GetSkipDraw() const noexcept { return m_skipDraw; }
    void SetSkipDraw(bool skip) noexcept { m_skipDraw = skip; }
    bool GetDrawSelf() const noexcept { return m_drawSelf; }
    bool GetNoClip() const noexcept { return m_noClip; }
    void SetNoClip(bool noClip) noexcept { m_noClip = noClip; }
    float GetToolTipPeriod() const noexcept { return m_toolTipPeriod; }
    void SetToolTipPeriod(float seconds) noexcept { m_toolTipPeriod = seconds; }
    const CString& GetToolTipText() const noexcept { return m_toolTipText; }
    void SetToolTipText(const CString& text) { m_toolTipText = text; }
    float GetVisibleTime() const noexcept { return m_visibleTime; }
    int32_t GetMenuStateTag() const noexcept { return m_menuStateTag; }
    // Layout values that the controls only store, for layout code outside them.
    const CRect& GetMargins() const noexcept { return m_margins; }
    const CRect& GetPadding() const noexcept { return m_padding; }
    int32_t GetMinSizeX() const noexcept { return m_minSizeX; }
    int32_t GetMinSizeY() const noexcept { return m_minSizeY; }
    int32_t GetMaxSizeX() const noexcept { return m_maxSizeX; }
    int32_t GetMaxSizeY() const noexcept { return m_maxSizeY; }
    void SetSizeLimits(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) noexcept
    {
        m_minSizeX = minX;
        m_minSizeY = minY;
        m_maxSizeX = maxX;
        m_maxSizeY = maxY;
    }
    // ERedistribution bits.
    uint32_t GetRedistribution() const noexcept { return m_redistribution; }
    void SetRedistribution(uint32_t bits) noexcept { m_redistribution = bits; }
    void SetMenuStateTag(int32_t tag) noexcept { m_menuStateTag = tag; }

    // --- Drawing and update ---------------------------------------------------------------------------------

    void DrawChildren(CDrawContext& context);
    void UpdateTree(float dt);
    // Clears the skip-draw flag too; passed on to the children while the control is visible.
    void SetDrawSelf(bool drawSelf);

    // --- Keyboard navigation among the children -------------------------------------------------------------

    CBaseControl* GetNextChild(const CBaseControl* child, bool wrap) const;
    CBaseControl* GetPrevChild(const CBaseControl* child, bool wrap) const;
    CBaseControl* GetNextTabStop(const CBaseControl* child, bool wrap) const;
    CBaseControl* GetPrevTabStop(const CBaseControl* child, bool wrap) const;
    CBaseControl* FindTabStopLeft(const CBaseControl* child) const;
    CBaseControl* FindTabStopRight(const CBaseControl* child) const;
    CBaseControl* FindTabStopUp(const CBaseControl* child) const;
    CBaseControl* FindTabStopDown(const CBaseControl* child) const;
    CBaseControl* GetFirstInGroup(CBaseControl* child) const;
    CBaseControl* GetLastInGroup(CBaseControl* child) const;

    // --- Events ---------------------------------------------------------------------------------------------

    CControlEventBase m_onSetCursor;
    CMouseControlEvent m_onLButtonDown;
    CMouseControlEvent m_onRButtonDown;
    CMouseControlEvent m_onMButtonDown;
    CMouseControlEvent m_onLButtonUp;
    CMouseControlEvent m_onRButtonUp;
    CMouseControlEvent m_onMButtonUp;
    CMouseControlEvent m_onNcLButtonDown;
    CMouseControlEvent m_onNcRButtonDown;
    CMouseControlEvent m_onNcMButtonDown;
    CMouseControlEvent m_onNcLButtonUp;
    CMouseControlEvent m_onNcRButtonUp;
    CMouseControlEvent m_onNcMButtonUp;
    CMouseControlEvent m_onMouseMove;
    CMouseControlEvent m_onNcMouseMove;
    CControlEventBase m_onShow;
    CControlEventBase m_onHide;

protected:
    // Unhandled messages climb to the parent; a capture holder swallows all but 10 and 11.
    bool PassToParent(CControlMessage& message);

private:
    friend class CControlsManager;

    [[noreturn]] static void ThrowWrongChildClass(int32_t id, const std::type_info& wanted);
    bool DispatchMessage(CControlMessage& message);
    bool FireMouseEvent(CMouseControlEvent& event, int32_t x, int32_t y, int32_t flags, int32_t hit);
    // Default of message 28: caption drag, caption buttons and border resize.
    void StartTracking(const CControlMessage& message);
    // Message 1.
    void Track(const CControlMessage& message);
    void DestroyTree(bool& hadFocus);
    CBaseControl* FindNearestTabStop(const CBaseControl* from, int (*metric)(const CRect&, const CRect&)) const;
    void CaptionButtonSize(int32_t& width, int32_t& height) const;

    int32_t m_id = 0;
    CString m_text;
    ref_ptr<CBaseControl> m_parent;
    std::vector<ref_ptr<CBaseControl>> m_children;
    CRect m_windowRect;
    CRect m_clientRect;
    CRect m_highlightRect;
    int32_t m_frameMarginLeft = 0;
    int32_t m_frameMarginTop = 0;
    int32_t m_movementTotalX = 0;
    int32_t m_movementTotalY = 0;
    Graphics::CSprite* m_sprite = nullptr;
    ref_ptr<Graphics::CFont> m_font;
    float m_toolTipPeriod = 1.0f;
    float m_visibleTime = 0.0f;
    CString m_toolTipText;
    uint32_t m_style = 0;
    uint32_t m_state = 0;
    uint32_t m_colour = 0xFFFFFFFFu;
    int32_t m_trackingType = 0;
    bool m_placeFlag = true;
    bool m_skipDraw = false;
    bool m_drawSelf = true;
    bool m_noClip = true;
    int32_t m_menuStateTag = 0;
    // Left, top, right, bottom.
    CRect m_margins;
    CRect m_padding;
    int32_t m_minSizeX = 0;
    int32_t m_minSizeY = 0;
    int32_t m_maxSizeX = 0;
    int32_t m_maxSizeY = 0;
    uint32_t m_redistribution = 0;
    CPlaceObject* m_placeObject = nullptr;
    CControlsManager* m_manager = nullptr;
};

} // namespace Ostrel::Controls
