/*
 * Fills in the reflection records of the control classes and of one enumeration. The RegisterClass
 * specialisations build one record each, mostly through RegisterControl.
 * GetControlsTypeRegistrations lists a routine for each of them by name, and RegisterControlsTypes
 * runs that list once. FindDefaultStyle and CreateControlInstance then read a record, so its
 * registration has to have run before they are called.
 */
#include "engine/controls/ControlsRegistration.h"

#include <memory>
#include <optional>

#include "engine/controls/BaseControl.h"
#include "engine/controls/Button.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/Desktop.h"
#include "engine/controls/Edit.h"
#include "engine/controls/List.h"
#include "engine/controls/Menu.h"
#include "engine/controls/ScreenFadeControl.h"
#include "engine/controls/Slider.h"
#include "engine/controls/StaticControls.h"
#include "engine/controls/ToolTipWnd.h"
#include "engine/reflection/ClassRegistration.h"

namespace Ostrel::Reflection {

using namespace Ostrel::Controls;

namespace {

constexpr uint32_t kVisibleChild = StyleVisible | StyleChild;
constexpr uint32_t kVisibleChildTabStop = StyleVisible | StyleChild | StyleTabStop;

// Name, void* converter, default style, base with its converters, default constructor: the
// registration of every control class but the root of the hierarchy.
template <typename T, typename B>
CTypeInfo** RegisterControl(const char* fullName, std::optional<uint32_t> style, bool createdByName = true)
{
    CTypeInfo** type = InitClass<T>(fullName);
    // An optional keeps "no style" apart from "style 0": CDesktop passes 0u and gets an attribute
    // that holds 0, while CEditBase passes std::nullopt and gets no attribute.
    if (style.has_value()) {
        (*type)->AddAttribute(std::make_unique<CDefaultStyleAttribute>(*style));
    }
    // Attribute lookup climbs this link to B, so a class without a style of its own takes the
    // first one found above it.
    RegisterBase<T, B>();
    // CEditBase passes false and so cannot be created by name. The test runs at run time, so
    // AddDefaultConstructor is still instantiated for every T.
    if (createdByName) {
        AddDefaultConstructor<T>();
    }
    return type;
}

} // namespace

template <>
CTypeInfo** RegisterClass<CControlsDrawing::CFrameControlDrawingFlags>()
{
    using E = CControlsDrawing::CFrameControlDrawingFlags;
    // An enumeration has neither a base nor a default style, so RegisterControl does not fit and
    // the record is filled in directly.
    CTypeInfo** type = CReflector<E>::Init("Ostrel::Controls::CControlsDrawing::CFrameControlDrawingFlags");
    (*type)->comparator = std::make_unique<CTotalOrderComparator<E>>();
    (*type)->constructors.push_back(std::make_unique<CConstructorInfo0<E, CValueInstanceCreator<E>>>());
    // Only the close state carries a registered name; a name entered before keeps its value.
    (*type)->enumerators.emplace("C_DFCS_CAPTIONCLOSE", CControlsDrawing::C_DFCS_CAPTIONCLOSE);
    return type;
}

template <>
CTypeInfo** RegisterClass<CBaseControl>()
{
    // The root gets no base link, style or default constructor here, so a style lookup that climbs
    // this far ends without a result.
    return InitClass<CBaseControl>("Ostrel::Controls::CBaseControl");
}

template <>
CTypeInfo** RegisterClass<CDialog>()
{
    // StyleVisible is left out, so the default style alone does not show a dialog, unlike a panel
    // or a button.
    return RegisterControl<CDialog, CBaseControl>("Ostrel::Controls::CDialog", StyleChild);
}

template <>
CTypeInfo** RegisterClass<CToolTipWnd>()
{
    return RegisterControl<CToolTipWnd, CBaseControl>("Ostrel::Controls::CToolTipWnd",
                                                      StyleTransparent | StylePopup);
}

template <>
CTypeInfo** RegisterClass<CDesktop>()
{
    return RegisterControl<CDesktop, CBaseControl>("Ostrel::Controls::CDesktop", 0u);
}

template <>
CTypeInfo** RegisterClass<CStatic>()
{
    return RegisterControl<CStatic, CBaseControl>("Ostrel::Controls::CStatic", kVisibleChild);
}

template <>
CTypeInfo** RegisterClass<CComboBox>()
{
    return RegisterControl<CComboBox, CBaseControl>("Ostrel::Controls::CComboBox", kVisibleChildTabStop);
}

template <>
CTypeInfo** RegisterClass<CList>()
{
    return RegisterControl<CList, CBaseControl>("Ostrel::Controls::CList", kVisibleChildTabStop);
}

template <>
CTypeInfo** RegisterClass<CMenu>()
{
    return RegisterControl<CMenu, CBaseControl>("Ostrel::Controls::CMenu", kVisibleChildTabStop);
}

template <>
CTypeInfo** RegisterClass<CEditBase>()
{
    return RegisterControl<CEditBase, CBaseControl>("Ostrel::Controls::CEditBase", std::nullopt, false);
}

template <>
CTypeInfo** RegisterClass<CEdit>()
{
    // The base is CEditBase, not CBaseControl. No style is registered on either of them, so CEdit
    // has to bring its own.
    return RegisterControl<CEdit, CEditBase>("Ostrel::Controls::CEdit", kVisibleChildTabStop);
}

template <>
CTypeInfo** RegisterClass<CSlider>()
{
    return RegisterControl<CSlider, CBaseControl>("Ostrel::Controls::CSlider", kVisibleChildTabStop);
}

template <>
CTypeInfo** RegisterClass<CProgressBar>()
{
    return RegisterControl<CProgressBar, CBaseControl>("Ostrel::Controls::CProgressBar", kVisibleChild);
}

template <>
CTypeInfo** RegisterClass<CPanel>()
{
    return RegisterControl<CPanel, CBaseControl>("Ostrel::Controls::CPanel", kVisibleChild);
}

template <>
CTypeInfo** RegisterClass<CScreenFadeControl>()
{
    return RegisterControl<CScreenFadeControl, CBaseControl>("Ostrel::Controls::CScreenFadeControl",
                                                             StyleVisible | StylePopup);
}

template <>
CTypeInfo** RegisterClass<CButton>()
{
    return RegisterControl<CButton, CBaseControl>("Ostrel::Controls::CButton",
                                                  kVisibleChildTabStop | CButton::ButtonFocusOnHover);
}

template <>
CTypeInfo** RegisterClass<CImage>()
{
    return RegisterControl<CImage, CBaseControl>("Ostrel::Controls::CImage", kVisibleChild);
}

} // namespace Ostrel::Reflection

namespace Ostrel::Controls {

std::span<const Reflection::SStartupRegistration> GetControlsTypeRegistrations()
{
    using Reflection::RegisterClassRoutine;
    // Static storage, because the returned span only points at the array. The strings repeat the
    // full names given in the RegisterClass specialisations, so both have to change together.
    // Bases stand before derived classes: CBaseControl before the other controls, CEditBase before
    // CEdit.
    static const Reflection::SStartupRegistration kRegistrations[] = {
        {"Ostrel::Controls::CControlsDrawing::CFrameControlDrawingFlags",
         &RegisterClassRoutine<CControlsDrawing::CFrameControlDrawingFlags>},
        {"Ostrel::Controls::CBaseControl", &RegisterClassRoutine<CBaseControl>},
        {"Ostrel::Controls::CDialog", &RegisterClassRoutine<CDialog>},
        {"Ostrel::Controls::CToolTipWnd", &RegisterClassRoutine<CToolTipWnd>},
        {"Ostrel::Controls::CDesktop", &RegisterClassRoutine<CDesktop>},
        {"Ostrel::Controls::CStatic", &RegisterClassRoutine<CStatic>},
        {"Ostrel::Controls::CComboBox", &RegisterClassRoutine<CComboBox>},
        {"Ostrel::Controls::CList", &RegisterClassRoutine<CList>},
        {"Ostrel::Controls::CMenu", &RegisterClassRoutine<CMenu>},
        {"Ostrel::Controls::CEditBase", &RegisterClassRoutine<CEditBase>},
        {"Ostrel::Controls::CEdit", &RegisterClassRoutine<CEdit>},
        {"Ostrel::Controls::CSlider", &RegisterClassRoutine<CSlider>},
        {"Ostrel::Controls::CProgressBar", &RegisterClassRoutine<CProgressBar>},
        {"Ostrel::Controls::CPanel", &RegisterClassRoutine<CPanel>},
        {"Ostrel::Controls::CScreenFadeControl", &RegisterClassRoutine<CScreenFadeControl>},
        {"Ostrel::Controls::CButton", &RegisterClassRoutine<CButton>},
        {"Ostrel::Controls::CImage", &RegisterClassRoutine<CImage>},
    };
    return kRegistrations;
}

void RegisterControlsTypes()
{
    // The initialiser of a local static runs once, and callers on other threads wait until it is
    // done. If a registration throws, the static stays uninitialised and the next call runs the
    // list again.
    static const bool registered = [] {
        Reflection::RunStartupRegistrations(GetControlsTypeRegistrations());
        return true;
    }();
    (void)registered;
}

const CDefaultStyleAttribute* FindDefaultStyle(const Reflection::CTypeInfo& type)
{
    return type.FindAttribute<CDefaultStyleAttribute>();
}

ref_ptr<CBaseControl> CreateControlInstance(const Reflection::CTypeInfo& type)
{
    // Needs a record with a default constructor; of the classes registered above, CBaseControl and
    // CEditBase are given none.
    return ref_ptr<CBaseControl>(type.CreateObject<CBaseControl>());
}

} // namespace Ostrel::Controls
