/*
 * Builds a comic speech balloon inside its window, prints its text and fades it in and out. Setup
 * makes the body from a shared place layer, stretches it over the window, sets the text and then
 * lays out the label. The label's margins, taken once in PostBuild, let the same layer serve
 * windows of different sizes. The show and hide calls only start a curve, and Draw turns its value
 * into opacity. The window refers to its body weakly, so the printing methods test for null first.
 */
#include "game/app/ComixBalloon.h"

#include <algorithm>
#include <memory>

#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/DrawContext.h"
#include "engine/foundation/Exception.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/MenuState.h"
#include "game/app/ScreenLayout.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLocaleManager.h"

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;

namespace KXMenu {

namespace {

// The integer rectangle a place object covers in its layout.
CRect PlaceRect(const Ostrel::Controls::CPlaceObject& object)
{
    const auto topLeft = object.GetTopLeft();
    const auto size = object.GetSize();
    // Position and size are cut to integers separately, before they are added. A left of 10.6 with
    // a width of 20.7 gives 10 to 30, not 31.
    const auto left = static_cast<int32_t>(topLeft.x);
    const auto top = static_cast<int32_t>(topLeft.y);
    return {left, top, left + static_cast<int32_t>(size.x), top + static_cast<int32_t>(size.y)};
}

} // namespace

// --- Body ----------------------------------------------------------------------------------------------

void CComixScaledBalloon::PostBuild()
{
    CMenuScaledDialog::PostBuild();
    // Throws when the label is missing or of another class, so such a body fails while it is being
    // built, even if it has no place object.
    const CMenuPrintedStatic* text = GetTextControl();
    if (GetPlaceObject() == nullptr || text->GetPlaceObject() == nullptr) {
        return;
    }
    const CRect body = PlaceRect(*GetPlaceObject());
    // The label's rectangle from the body's top-left, as the builder places it.
    const CRect label = PlaceRect(*text->GetPlaceObject()).Offset(-body.left, -body.top);
    // A rectangle used as four distances. For a body of 200 by 100 at (100, 50) and a label of 180
    // by 70 at (110, 60), the label becomes {10, 10, 190, 80} and the margins are 10, 10, 10 and
    // 20.
    m_textMargins = {label.left, label.top, body.Width() - label.right, body.Height() - label.bottom};
}

bool CComixScaledBalloon::OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    return true;
}

void CComixScaledBalloon::SetText(const Ostrel::CString& text)
{
    GetTextControl()->SetText(text);
}

void CComixScaledBalloon::LayoutText()
{
    // Works from the current size, so it has to run again after each SetRect that should move the
    // label. With margins 10, 10, 10, 20 and a body of 400 by 300, the label gets {10, 10, 390,
    // 280}.
    const CRect& window = GetWindowRect();
    GetTextControl()->SetRect({m_textMargins.left, m_textMargins.top, window.Width() - m_textMargins.right,
                               window.Height() - m_textMargins.bottom});
}

CMenuPrintedStatic* CComixScaledBalloon::GetTextControl() const
{
    return GetChild<CMenuPrintedStatic>(TEXT_ID);
}

// --- Window --------------------------------------------------------------------------------------------

void CComixBallonWnd::Setup(KXData::CKXData* data, EMenuState menuState)
{
    // Null data and data without a file manager lead to the same exception.
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> files =
        data != nullptr ? data->GetPlaceFileManager() : nullptr;
    if (files == nullptr) {
        Ostrel::ThrowException("Couldn't find place file '%s'", BODY_PLACE_FILE);
    }
    Setup(data, menuState, *files->GetPlaceFile(BODY_PLACE_FILE));
}

void CComixBallonWnd::Setup(KXData::CKXData* data, EMenuState menuState,
                            Ostrel::Graphics::PlaceFile::CPlaceFile& bodyLayout)
{
    // CKXComixDesktop finds its balloons by this id, so it has to equal the menu state.
    if (GetID() != menuState) {
        SetID(menuState);
    }
    const ref_ptr<CBaseControl> built = BuildDialogFromPlaceLayer(BODY_LAYER, bodyLayout, this, data);
    // Null both when nothing was built and when the layer made another class; the check below
    // covers the two cases.
    const ref_ptr<CComixScaledBalloon> body(dynamic_cast<CComixScaledBalloon*>(built.get()));
    if (body == nullptr) {
        // Nothing may stay half set up inside the window.
        if (CBaseControl::IsAlive(built.get())) {
            built->Destroy();
        }
        Ostrel::ThrowException("Layer '%s' in place file '%s' is not a '%s'", BODY_LAYER,
                               bodyLayout.GetFileName().c_str(), "KXMenu::CComixScaledBalloon");
    }
    m_body = body;
    body->SetSprite(GetSprite());
    body->SetID(BODY_ID);
    // The body fills the whole window, so it goes behind the window's other children.
    SendChildToBack(body.get());
    // Relative to the window, hence from 0, 0. This must precede LayoutText, which reads the new
    // size.
    body->SetRect({0, 0, GetWindowRect().Width(), GetWindowRect().Height()});

    const char* name = GetMenuStateName(menuState);
    // A state without a name is looked up by its number: state 7 would ask for the text "7".
    const Ostrel::CString textId = name != nullptr ? Ostrel::CString(name) : Ostrel::FormatString("%d", menuState);
    body->SetText(CKXLocaleManager::GetInstance().GetString(textId.c_str()));
    body->LayoutText();
}

bool CComixBallonWnd::IsPrinting() const
{
    const CComixScaledBalloon* body = GetBody();
    return body != nullptr && !body->GetTextControl()->IsFinished();
}

void CComixBallonWnd::FinishPrinting()
{
    CComixScaledBalloon* body = GetBody();
    if (body == nullptr) {
        return;
    }
    body->GetTextControl()->ShowWholeText();
}

void CComixBallonWnd::StartShowAnimation()
{
    m_showCurve = MakeCurve(0.0f, 1.0f, ANIMATION_TIME);
}

void CComixBallonWnd::StartHideAnimation()
{
    // Starts at 1 whatever value the show curve has reached. A show curve still running can stay,
    // because GetOpacity asks the hide curve first.
    m_hideCurve = MakeCurve(1.0f, 0.0f, ANIMATION_TIME);
}

float CComixBallonWnd::GetOpacity() const
{
    float opacity = 1.0f;
    if (HasLiveHideCurve()) {
        opacity = m_hideCurve->GetValue();
    } else if (HasLiveShowCurve()) {
        opacity = m_showCurve->GetValue();
    }
    return std::clamp(opacity, 0.0f, 1.0f);
}

void CComixBallonWnd::Draw(Ostrel::Controls::CDrawContext& context)
{
    const float outer = context.globalOpacity;
    // Multiplied, so that the balloon also follows the fade of whatever contains it: 0.5 outside
    // and 0.5 here draw the children at 0.25. The old value goes back afterwards, or controls
    // drawn later would inherit the balloon's fade.
    context.globalOpacity = outer * GetOpacity();
    DrawChildren(context);
    context.globalOpacity = outer;
}

} // namespace KXMenu

namespace Ostrel::Reflection {

// The style attribute is added through the type info, so InitClass has to come first. Unlike the
// body's default style, this one leaves out StyleVisible.
template <>
CTypeInfo** RegisterClass<KXMenu::CComixBallonWnd>()
{
    CTypeInfo** type = InitClass<KXMenu::CComixBallonWnd>("KXMenu::CComixBallonWnd");
    (*type)->AddAttribute(std::make_unique<Controls::CDefaultStyleAttribute>(Controls::StyleChild));
    RegisterBase<KXMenu::CComixBallonWnd, Controls::CDialog>();
    AddDefaultConstructor<KXMenu::CComixBallonWnd>();
    return type;
}

// StyleVisible is part of the default because Setup never shows the body itself.
template <>
CTypeInfo** RegisterClass<KXMenu::CComixScaledBalloon>()
{
    CTypeInfo** type = InitClass<KXMenu::CComixScaledBalloon>("KXMenu::CComixScaledBalloon");
    (*type)->AddAttribute(
        std::make_unique<Controls::CDefaultStyleAttribute>(Controls::StyleVisible | Controls::StyleChild));
    RegisterBase<KXMenu::CComixScaledBalloon, Controls::CDialog>();
    AddDefaultConstructor<KXMenu::CComixScaledBalloon>();
    return type;
}

} // namespace Ostrel::Reflection
