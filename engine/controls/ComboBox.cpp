/*
 * Draws a closed field with a drop button and runs the popup list that opens beneath it. A press
 * on the button shows the list; the list then answers through notify messages, where a selection
 * stores the chosen item and closes the list, and a lost focus closes it and announces the choice.
 * The chosen item belongs to the list and is only pointed to here, so it is cleared when that item
 * is removed or the control is destroyed. Create must run before the list can open, since it links
 * and places the list.
 */
#include "engine/controls/List.h"

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/TextTool.h"

namespace Ostrel::Controls {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The scroll frame control's downward arrow, raised or pushed.
constexpr uint32_t kButtonUp = 0x0001u;
constexpr uint32_t kButtonDown = kButtonUp | CControlsDrawing::C_DFCS_PUSHED;
constexpr int32_t kDefaultMetric = 16;

} // namespace

// --- The combo box ---------------------------------------------------------------------------------------------------

void CComboBox::CComboBoxItem::Measure(int32_t& width, int32_t& height)
{
    // Zeroed first, so an item without a combo box or font measures 0 by 0.
    width = 0;
    height = 0;
    const ref_ptr<Graphics::CFont> font = comboBox != nullptr ? comboBox->GetFont() : nullptr;
    if (font == nullptr) {
        return;
    }
    width = static_cast<int32_t>(font->GetTextWidth(text));
    height = font->GetLineHeight();
}

std::unique_ptr<CList::CListItem> CComboBox::CComboBoxList::CreateItem()
{
    // A factory set on the list takes precedence; the default item is made only without one.
    if (IItemFactory* factory = GetItemFactory()) {
        return factory->CreateListItem(*this);
    }
    return std::make_unique<CComboBoxItem>(this, comboBox);
}

void CComboBox::CComboBoxList::OnRemovingItem(CListItem& item)
{
    // The chosen item is a bare pointer into the list, and Draw would use it after the removal if
    // it stayed set.
    if (comboBox != nullptr && comboBox->m_chosenItem == &item) {
        comboBox->m_chosenItem = nullptr;
    }
}

CComboBox::CComboBox() : m_dropDownList(new CComboBoxList()) {}

CComboBox::~CComboBox() = default;

int32_t CComboBox::ButtonSize() const
{
    const CControlsManager* manager = GetManager();
    return manager != nullptr ? manager->GetScrollBarSize() : kDefaultMetric;
}

int32_t CComboBox::FieldHeight() const
{
    const CControlsManager* manager = GetManager();
    return manager != nullptr ? manager->GetDropDownOffset() : kDefaultMetric;
}

void CComboBox::Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width,
                       int32_t height, const CString& text, uint32_t style, int32_t id)
{
    // The height passed in is that of the opened list; the closed control works out its own height
    // below.
    m_dropDownHeight = height;
    // Taken from the parameter because the base Create, which receives the manager, has not run
    // yet.
    const int32_t buttonSize = manager != nullptr ? manager->GetScrollBarSize() : kDefaultMetric;
    CBaseControl::Create(manager, parent, x, y, width, buttonSize, text, style, id);
    // Inflating an empty rectangle leaves just what the frame adds. With a button of 16 and a
    // frame adding 4, the closed height becomes 20 and the window is resized; without a frame it
    // stays 16.
    const CRect frame = InflateClientRect({0, 0, 0, 0});
    const int32_t closedHeight = buttonSize + frame.Height();
    if (closedHeight != buttonSize) {
        MoveWindow(x, y, width, closedHeight);
    }
    // Closed until the drop button opens it.
    m_dropDownList->comboBox = this;
    m_dropDownList->Create(manager, this, x, y + closedHeight, width, height, CString(),
                           static_cast<uint32_t>(StylePopup) | CList::ListHotTracking, 0);
}

CComboBox::CComboBoxItem* CComboBox::GetSelectedItem() const
{
    // An item of another class, which a factory may supply, fails the cast and counts as no
    // selection.
    return m_dropDownList != nullptr ? dynamic_cast<CComboBoxItem*>(m_dropDownList->GetSelection()) : nullptr;
}

std::unique_ptr<CComboBox::CComboBoxItem> CComboBox::CreateItem()
{
    // The caller owns the new item; it is not added to the list here, and the list's factory is
    // not asked.
    return std::make_unique<CComboBoxItem>(m_dropDownList.get(), this);
}

void CComboBox::OpenDropDown()
{
    const CRect& window = GetWindowRect();
    // The position is worked out at each opening, so the list's top and left follow the control.
    // With a window top of 100, a field height of 16 and a drop height of 80, the list spans 116
    // to 196.
    const int32_t top = window.top + FieldHeight();
    m_dropDownList->SetRect({window.left, top, m_dropDownList->GetWindowRect().right, top + m_dropDownHeight});
    m_dropDownList->Show();
    m_dropDownList->SetFocus();
    m_dropDownList->SetSelection(m_chosenItem);
    // Set last: when opening from closed, a selection notice raised by the calls above finds the
    // flag false, and CloseDropDown leaves the list showing.
    m_dropDownOpen = true;
}

void CComboBox::CloseDropDown()
{
    if (!m_dropDownOpen) {
        return;
    }
    // Cleared before hiding, so a focus notice caused by Hide that leads back here returns at
    // once.
    m_dropDownOpen = false;
    m_dropDownList->Hide();
}

bool CComboBox::ProcessMessage(CControlMessage& message)
{
    CControlsManager* manager = GetManager();
    switch (message.type) {
    case MsgNotify:
        if (m_dropDownList != nullptr && message.control.get() == m_dropDownList.get()) {
            if (message.notifyCode == CList::NotifySelection) {
                m_chosenItem = GetSelectedItem();
                CloseDropDown();
                return true;
            }
            if (message.notifyCode == CList::NotifyFocusLost) {
                // A focus notice that carries this combo box as its parameters leaves the list
                // open and announces nothing.
                if (message.parameters.get() == this) {
                    return true;
                }
                CloseDropDown();
                // The sender is this control and not the list, so the message fails the check
                // above and goes on to the base class.
                SendNotifyMessage(this, this, CList::NotifySelection);
                return true;
            }
        }
        break;
    case MsgLButtonDown:
        // With a window 120 wide and a button of 16, presses from x = 104 onward open the list.
        if (message.x >= GetWindowRect().Width() - ButtonSize() && m_dropDownList != nullptr) {
            if (manager != nullptr) {
                // Capture brings the release here even when the mouse has left the control, so the
                // button can be drawn raised again.
                manager->SetCaptureControl(this);
            }
            m_buttonPressed = true;
            OpenDropDown();
        }
        break;
    case MsgLButtonUp:
        if (manager != nullptr && manager->GetCapture() == this) {
            manager->ReleaseCapture();
            m_buttonPressed = false;
        }
        break;
    case MsgDestroy:
        m_chosenItem = nullptr;
        break;
    default:
        break;
    }
    return CBaseControl::ProcessMessage(message);
}

void CComboBox::Draw(CDrawContext& context)
{
    // The flushes below keep the painting order: white field, item text, then button. Children
    // come last and lie on top.
    const ref_ptr<Graphics::CFont> font = m_dropDownList != nullptr ? m_dropDownList->GetFont() : nullptr;
    context.GetTextTool().SetFont(font.get());
    context.EnableBlending();
    const CRect client = GetClientRect();
    const int32_t buttonSize = ButtonSize();
    context.FillRect(0, 0, client.Width(), FieldHeight(), kWhite);
    context.Flush();
    context.GetTextTool().SetColor(kBlack);
    if (m_chosenItem != nullptr) {
        // The item keeps its geometry in the list, a column wide: the field cuts it.
        context.PushClip(0, 0, {0, 0, client.Width() - buttonSize, FieldHeight()});
        m_chosenItem->Draw(context);
        context.PopClip();
    }
    context.Flush();
    if (CControlsManager* manager = GetManager(); manager != nullptr && manager->GetDrawing() != nullptr) {
        // In a client area 120 wide with a button of 16, the button covers 104 to 120 and the item
        // above is clipped at 104.
        CRect button{client.Width() - buttonSize, 0, client.Width(), client.Height()};
        manager->GetDrawing()->DrawFrameControl(&context, button, CControlsDrawing::C_DFC_SCROLL,
                                                m_buttonPressed ? kButtonDown : kButtonUp);
    }
    context.Flush();
    context.DisableBlending();
    DrawChildren(context);
}

} // namespace Ostrel::Controls
