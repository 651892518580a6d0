/*
 * Provides a product icon, a villager portrait and a scrolling strip of panels. The pictures look
 * up or borrow what they draw: the portrait uses the villager's own renderer and gives its pose
 * back. For the strip, LoadAttributes reads the arrow ids and the item layer, PostBuild makes
 * enough panels to cover the bar, and the arrow events merely record a request. Update turns that
 * request into motion, arrow states and positions, and OnPreDraw asks the parent to fill the
 * panels in view. Panels are reusable slots: an item's index is m_firstIndex plus the panel's
 * place in m_items.
 */
#include "game/screens/UnitPanelControls.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/Button.h"
#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/DrawContext.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "game/menu/PlaceLayerBuild.h"
#include "game/world/level/FoodItems.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/VillagerLooks.h"

namespace KXMenu {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;

// --- Product picture ---------------------------------------------------------------------------

void CProductImage::OnPreDraw()
{
    // The icon is looked up afresh at each pre-draw, so SetProductIndex needs to store no more
    // than the number.
    CMenuImage::OnPreDraw();
    const std::vector<CFoodItemInfo>& items = GetFoodTables().foodItems;
    // The owners only give valid items; anything else shows nothing rather than reading past the table.
    const bool known = m_productIndex >= 0 && m_productIndex < EFoodItem::COUNT &&
                       static_cast<size_t>(m_productIndex) < items.size();
    SetSprite(known ? items[static_cast<size_t>(m_productIndex)].icon : nullptr);
}

// --- Unit picture ------------------------------------------------------------------------------

void CUnitImage::PostCreate()
{
    // Cleared first, so that a picture without a place object has no offset.
    m_unitOffsetX = 0;
    m_unitOffsetY = 0;
    if (Ostrel::Controls::CPlaceObject* object = GetPlaceObject()) {
        Ostrel::Controls::ReadPlaceProperty(*object, "UnitOffsetX", m_unitOffsetX);
        Ostrel::Controls::ReadPlaceProperty(*object, "UnitOffsetY", m_unitOffsetY);
    }
}

void CUnitImage::SetUnit(CKXUnit* unit)
{
    // Taking the new one first makes handing the same villager again harmless.
    m_unit = unit;
}

bool CUnitImage::OnDestroy()
{
    m_unit.reset();
    return true;
}

bool CUnitImage::OnHide()
{
    // A hidden picture holds nobody, so its owner has to call SetUnit again before it can draw;
    // the villager cards do so at every pre-draw.
    m_unit.reset();
    return CMenuTransparedImage::OnHide();
}

Ostrel::Geometry::CPoint CUnitImage::GetFeetPoint(float scale) const
{
    const CRect& client = GetClientRect();
    // A small villager keeps only a fifth of the offset per unit of scale, so that it stands in the
    // picture's middle.
    const float factor = scale < 1.0f ? 0.2f * scale : 1.0f;
    // With a client area from 0 to 100 in height and a vertical offset of 30, scale 1 gives y = 50
    // + 40 + 30 = 120, while scale 0.5 gives a factor of 0.1 and y = 93. The horizontal offset is
    // not scaled.
    const int32_t x = (client.left + client.right) / 2 + m_unitOffsetX;
    const int32_t y = (client.top + client.bottom) / 2 + FEET_BELOW_CENTRE +
                      static_cast<int32_t>(static_cast<float>(m_unitOffsetY) * factor);
    return {x, y};
}

void CUnitImage::Draw(Ostrel::Controls::CDrawContext& context)
{
    // A pointer alone is not enough: a villager whose reference count is zero or below is treated
    // as gone.
    if (m_unit == nullptr || m_unit->GetRefCount() <= 0) {
        return;
    }
    KXObjects::CKXUnitRender* looks = m_unit->GetRender();
    if (looks == nullptr) {
        return;
    }
    // The portrait stands still facing the player; the pose the map gave the villager (a carried one
    // keeps its shadow under the cursor) is put back afterwards.
    const KXObjects::CKXUnitRender::SPose onMap = looks->Pose();
    // The renderer is the villager's own, so a return between here and the last line would leave
    // the portrait pose on the map.
    looks->SetPortraitPose();
    const Ostrel::Geometry::CPoint feet = GetFeetPoint(looks->GetScale());
    context.EnableBlending();
    looks->Draw(context.GetSpriteBatch(), feet.x, feet.y);
    context.Flush();
    looks->Pose() = onMap;
}

// --- Skill bar ---------------------------------------------------------------------------------

void CSkillBarCtrl::LoadAttributes()
{
    CKXBaseControl<CBaseControl>::LoadAttributes();
    Ostrel::Controls::CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return;
    }
    Ostrel::Controls::ReadPlaceProperty(*object, "btn-left-id", m_leftButtonId);
    Ostrel::Controls::ReadPlaceProperty(*object, "btn-right-id", m_rightButtonId);
    Ostrel::Controls::ReadPlaceProperty(*object, "slider_item_layer_name", m_itemLayerName);
    // Both ids start as 0, so 0 stands for a property that was not given.
    if (m_leftButtonId == 0 || m_rightButtonId == 0) {
        Ostrel::ThrowException("SkillBar Buttons ID not declared");
    }
    // The file and the layer are kept as plain pointers and read again in PostBuild, so both must
    // still exist then.
    m_itemFile = object->FindPlaceFile();
    if (m_itemFile == nullptr) {
        Ostrel::ThrowException("Can't find layer '%s' in place file '%s'", static_cast<const char*>(m_itemLayerName),
                               "");
    }
    m_itemLayer = &GetPlaceLayer(m_itemLayerName, *m_itemFile);
}

// Press and release come from the base control, the click only from a CButton. Each subscription
// made here needs its counterpart in ReleaseArrows with the same handler, or an arrow that
// outlives the bar would still call it.
void CSkillBarCtrl::Subscribe(CBaseControl* button, bool left)
{
    button->m_onLButtonDown.Subscribe(this, left ? &CSkillBarCtrl::OnLeftPressed : &CSkillBarCtrl::OnRightPressed);
    button->m_onLButtonUp.Subscribe(this, &CSkillBarCtrl::OnArrowReleased);
    if (auto* pushButton = dynamic_cast<Ostrel::Controls::CButton*>(button)) {
        pushButton->m_onClick.Subscribe(this, &CSkillBarCtrl::OnArrowClicked);
    }
}

// Runs from both OnDestroy and Destroy. Resetting the pointers means that the second call finds no
// arrow to leave. An arrow that is no longer alive is let go without touching its event lists.
void CSkillBarCtrl::ReleaseArrows()
{
    for (const bool left : {true, false}) {
        ref_ptr<CBaseControl>& button = left ? m_leftButton : m_rightButton;
        if (IsAlive(button.get())) {
            button->m_onLButtonDown.Unsubscribe(this, left ? &CSkillBarCtrl::OnLeftPressed
                                                           : &CSkillBarCtrl::OnRightPressed);
            button->m_onLButtonUp.Unsubscribe(this, &CSkillBarCtrl::OnArrowReleased);
            if (auto* pushButton = dynamic_cast<Ostrel::Controls::CButton*>(button.get())) {
                pushButton->m_onClick.Unsubscribe(this, &CSkillBarCtrl::OnArrowClicked);
            }
        }
        button.reset();
    }
}

void CSkillBarCtrl::PostBuild()
{
    CKXBaseControl<CBaseControl>::PostBuild();
    // A repeated PostBuild keeps live arrows and existing panels, so handlers are not subscribed
    // twice and panels are not doubled.
    if (!IsAlive(m_leftButton.get()) && !IsAlive(m_rightButton.get())) {
        const ref_ptr<CBaseControl> parent = GetParent();
        if (parent == nullptr) {
            Ostrel::ThrowException("Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '%d'",
                                   m_leftButtonId);
        }
        m_leftButton = parent->GetChildByID(m_leftButtonId);
        m_rightButton = parent->GetChildByID(m_rightButtonId);
        Subscribe(m_leftButton.get(), true);
        Subscribe(m_rightButton.get(), false);
    }
    if (m_itemLayer == nullptr || !m_items.empty()) {
        return;
    }
    const std::vector<PlaceSDK::CPlaceObject*>& objects = m_itemLayer->m_layer->GetObjects();
    Ostrel::Graphics::PlaceFile::CPlaceObject* first =
        objects.empty() ? nullptr : Ostrel::Graphics::PlaceFile::CPlaceObject::ViewOf(objects.front());
    // A layer without a first object leaves m_pitch at 0 and so ends in the exception below.
    if (first != nullptr) {
        const Ostrel::Geometry::CVector2 size = first->GetSize();
        m_itemHeight = static_cast<int32_t>(size.y);
        Ostrel::Controls::ReadPlaceProperty(*first, "margin-left", m_marginLeft);
        Ostrel::Controls::ReadPlaceProperty(*first, "margin-right", m_marginRight);
        m_pitch = static_cast<int32_t>(size.x) + m_marginLeft + m_marginRight;
    }
    // A pitch of nothing would ask for panels without end.
    if (m_pitch <= 0) {
        Ostrel::ThrowException("CSkillBarCtrl::PostBuild() : item layer '%s' has no width",
                               static_cast<const char*>(m_itemLayerName));
    }
    const CRect& client = GetClientRect();
    const CRect& padding = GetPadding();
    const double span = static_cast<double>(client.Width() + padding.left + padding.right);
    // The extra panel fills the gap that opens at one edge while the strip stands between two
    // items. A span of 200 and a pitch of 50 give 4 + 1 = 5 panels; a span of 210 gives ceil(4.2)
    // + 1 = 6.
    const auto count = static_cast<int32_t>(std::ceil(span / static_cast<double>(m_pitch))) + 1;
    for (int32_t i = 0; i < count; ++i) {
        const ref_ptr<CSkillBarItem> item(new CSkillBarItem());
        item->Create(GetManager(), this, -padding.left + i * m_pitch, -padding.top, m_pitch, m_itemHeight,
                     Ostrel::CString("SkillBarItem"), DEFAULT_STYLE, 0);
        BuildControlsIntoDesktop(m_itemLayerName, *m_itemFile, item.get(), 0);
        m_items.push_back(item);
    }
    // SetClipping returns at once when the state is unchanged, and m_clipped starts as true.
    // Clearing it first forces the walk, so that the panels just built get the flag too.
    m_clipped = false;
    SetClipping(true);
}

bool CSkillBarCtrl::OnLeftPressed(const ref_ptr<CBaseControl>& /*sender*/)
{
    // Only the request is noted. RunMotion reads it at each update, so a held arrow keeps the
    // strip moving without further events.
    m_request = REQUEST_LEFT;
    return false;
}

bool CSkillBarCtrl::OnRightPressed(const ref_ptr<CBaseControl>& /*sender*/)
{
    m_request = REQUEST_RIGHT;
    return false;
}

bool CSkillBarCtrl::OnArrowReleased(const ref_ptr<CBaseControl>& /*sender*/)
{
    // This does not cut a motion short: RunMotion lets the strip travel on to the next whole item.
    m_request = REQUEST_NONE;
    return false;
}

bool CSkillBarCtrl::OnArrowClicked(const ref_ptr<Ostrel::Controls::CButton>& /*sender*/)
{
    // Scrolling follows press and release; the click changes nothing in the bar.
    return true;
}

bool CSkillBarCtrl::OnCommand(int32_t /*id*/, CBaseControl* sender)
{
    // The parent gets the whole panel as sender, not the control inside it, under the bar's own
    // id. CUnitPhotoPanel::OnCommand relies on this when it checks the panel's parent and reads
    // the skill from the panel's tag.
    const ref_ptr<CBaseControl> item = sender != nullptr ? sender->GetParent() : nullptr;
    Ostrel::Controls::SendCommandMessage(GetParent().get(), item.get(), GetID(), 0);
    return true;
}

bool CSkillBarCtrl::OnDestroy()
{
    ReleaseArrows();
    return CKXBaseControl<CBaseControl>::OnDestroy();
}

void CSkillBarCtrl::Destroy()
{
    ReleaseArrows();
    CKXBaseControl<CBaseControl>::Destroy();
}

void CSkillBarCtrl::SetItemCount(int32_t count)
{
    // The villager card calls this at every pre-draw; without the check the strip would jump back
    // to its start each time.
    if (count == m_itemCount) {
        return;
    }
    // The offset is not touched here, because RunMotion clears it as soon as it finds the strip at
    // rest.
    m_motion = MOTION_REST;
    m_request = REQUEST_NONE;
    m_firstIndex = 0;
    m_itemCount = count;
}

// Moves the strip by changing two values together: m_offset shifts the panels, and m_firstIndex
// names the item of the first one. Whenever the index changes by one during a move, the offset
// changes by one pitch the other way, so the items on screen do not jump.
void CSkillBarCtrl::RunMotion(float dt)
{
    const auto pitch = static_cast<float>(m_pitch);
    const int32_t panels = GetPanelCount();
    // Every pass follows one transition; the states only lead to rest or to a motion that needs
    // more time, so the passes end.
    for (int pass = 0; pass < 4; ++pass) {
        float v = 0.0f;
        if (m_motion != MOTION_REST) {
            // The speed grows with the time an arrow's motion lasts: 0.5 seconds give 0.5 * 120 +
            // 100 = 160 per second. The time stops at 2, which caps the speed at 340.
            m_motionTime = std::min(m_motionTime + dt, MAX_MOTION_TIME);
            v = (m_motionTime * ACCELERATION + START_SPEED) * dt;
        }
        if (m_motion == MOTION_REST) {
            m_offset = 0.0f;
            m_motionTime = 0.0f;
            if (m_request == REQUEST_LEFT) {
                m_motion = MOTION_LOWER;
                continue;
            }
            if (m_request == REQUEST_RIGHT) {
                m_motion = MOTION_HIGHER;
                continue;
            }
            return;
        }
        // Going lower, the index drops at the start of an item's travel. With a pitch of 50 and
        // first index 3, a first step of 2 makes the offset 2, then -48 with index 2, so item 3 is
        // still drawn at 2. The offset then climbs back towards 0.
        if (m_motion == MOTION_LOWER) {
            m_offset += v;
            if (m_offset < 0.0f) {
                return;
            }
            m_offset -= pitch;
            if (m_request == REQUEST_LEFT) {
                --m_firstIndex;
                // The first item was already in front, so the move is undone. The request is
                // cleared as well, and the arrow must be pressed again to have an effect.
                if (m_firstIndex < 0) {
                    m_offset = 0.0f;
                    m_firstIndex = 0;
                    m_motionTime = 0.0f;
                    m_motion = MOTION_REST;
                    m_request = REQUEST_NONE;
                }
                return;
            }
            // The arrow was let go during the travel. The index is already right; the next pass
            // clears the offset or takes up a request for the other direction.
            m_motion = MOTION_REST;
            continue;
        }
        const float before = m_offset;
        m_offset -= v;
        // Going higher, the index rises at the end of the travel: with a pitch of 50, an offset of
        // -49 and a step of 2 give -51, which becomes -1 with the next index.
        if (!(m_offset < -pitch || (before > 0.0f && m_offset <= 0.0f))) {
            return;
        }
        m_offset += pitch;
        if (m_request != REQUEST_RIGHT) {
            m_motion = MOTION_REST;
            m_offset = 0.0f;
            m_motionTime = 0.0f;
        }
        ++m_firstIndex;
        // The last position leaves the spare panel past the end. Ten items on five panels stop at
        // index 6, where four panels in view show items 6 to 9.
        if (m_firstIndex >= m_itemCount - panels + 1) {
            m_firstIndex = m_itemCount - panels + 1;
            m_offset = 0.0f;
            m_motionTime = 0.0f;
            m_motion = MOTION_REST;
            m_request = REQUEST_NONE;
        }
        return;
    }
}

void CSkillBarCtrl::UpdateArrows()
{
    const int32_t panels = GetPanelCount();
    if (IsAlive(m_leftButton.get())) {
        m_leftButton->ModifyStyle(Ostrel::Controls::StyleDisabled,
                                  m_firstIndex == 0 ? Ostrel::Controls::StyleDisabled : 0u);
    }
    // This matches the limit in RunMotion. A list that fits, such as 3 items on 5 panels, disables
    // the right arrow from the start, as 0 > 3 - 5.
    if (IsAlive(m_rightButton.get())) {
        m_rightButton->ModifyStyle(Ostrel::Controls::StyleDisabled,
                                   m_firstIndex > m_itemCount - panels ? Ostrel::Controls::StyleDisabled : 0u);
    }
}

void CSkillBarCtrl::LayOut()
{
    const int32_t width = GetClientRect().Width();
    // Taking the floor rather than a plain cast rounds negative offsets evenly: -10.4 gives -10
    // and -10.6 gives -11.
    int32_t x = m_marginLeft + static_cast<int32_t>(std::floor(m_offset + 0.5f));
    for (const ref_ptr<CSkillBarItem>& item : m_items) {
        const CRect& rect = item->GetWindowRect();
        if (rect.left != x) {
            const CRect moved{x, 0, x + rect.Width(), rect.Height()};
            if (!(moved == rect)) {
                item->SetRect(moved);
            }
        }
        x += m_pitch;
        // With width 200, pitch 50 and no margins, the fifth panel would stand at 200 when at rest
        // and goes to -70 instead, out of view. At an offset of -10 it stands at 190 and shows the
        // item coming in.
        if (x >= width) {
            // The panel that runs off the right edge waits left of the bar for its turn.
            x = m_offset == 0.0f ? -20 - m_pitch : x - m_pitch - width;
        }
    }
}

void CSkillBarCtrl::Update(float dt)
{
    CKXBaseControl<CBaseControl>::Update(dt);
    // The order matters: the arrows and the layout use the index and offset that RunMotion has
    // just settled.
    RunMotion(dt);
    UpdateArrows();
    LayOut();
}

void CSkillBarCtrl::OnPreDraw()
{
    const CRect& client = GetClientRect();
    const ref_ptr<CBaseControl> parent = GetParent();
    for (size_t i = 0; i < m_items.size(); ++i) {
        CSkillBarItem* item = m_items[i].get();
        const CRect& rect = item->GetWindowRect();
        const bool overlaps = rect.left < client.right && rect.right > client.left && rect.top < client.bottom &&
                              rect.bottom > client.top;
        // A panel out of view sends no notify, so the parent does work for the visible ones alone.
        if (!overlaps) {
            item->Hide();
            continue;
        }
        item->Show();
        // The index can lie past the last item when the list is short, so the parent has to accept
        // it and empty the panel.
        Ostrel::Controls::SendNotifyMessageWithParams(parent.get(), this, m_firstIndex + static_cast<int32_t>(i),
                                                      item);
    }
}

void CSkillBarCtrl::SetClipping(bool clipped)
{
    if (clipped == m_clipped) {
        return;
    }
    m_clipped = clipped;
    struct SWalk {
        static void Set(CBaseControl& control, bool noClip)
        {
            // The flag is set on each control separately, hence the walk through all descendants.
            // Draw asks for a state every time, and the early return above keeps the walk to real
            // changes.
            control.SetNoClip(noClip);
            for (const ref_ptr<CBaseControl>& child : control.GetChildren()) {
                Set(*child, noClip);
            }
        }
    };
    SWalk::Set(*this, !clipped);
}

void CSkillBarCtrl::Draw(Ostrel::Controls::CDrawContext& context)
{
    // At rest the items may reach past the bar; a moving strip keeps to it.
    SetClipping(m_offset != 0.0f);
    CKXBaseControl<CBaseControl>::Draw(context);
}

void RegisterProductImageClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CProductImage>("KXMenu::CProductImage");
    RegisterBase<CProductImage, Ostrel::Controls::CImage>();
    AddDefaultConstructor<CProductImage>();
}

void RegisterUnitImageClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CUnitImage>("KXMenu::CUnitImage");
    RegisterBase<CUnitImage, CMenuTransparedImage>();
    AddDefaultConstructor<CUnitImage>();
}

void RegisterSkillBarCtrlClass()
{
    using namespace Ostrel::Reflection;
    CTypeInfo** type = InitClass<CSkillBarCtrl>("KXMenu::CSkillBarCtrl");
    (*type)->AddAttribute(std::make_unique<Ostrel::Controls::CDefaultStyleAttribute>(CSkillBarCtrl::DEFAULT_STYLE));
    // The default style added above belongs to the type; PostBuild passes the same constant to
    // Create for its panels.
    RegisterBase<CSkillBarCtrl, CBaseControl>();
    AddDefaultConstructor<CSkillBarCtrl>();
}

} // namespace KXMenu
