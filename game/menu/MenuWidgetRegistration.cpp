#include <memory>

#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/Edit.h"
#include "engine/controls/StaticControls.h"
#include "engine/controls/ToolTipWnd.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuImage.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuEdit.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/MenuSlider.h"
#include "game/menu/MenuStatic.h"
#include "game/menu/MenuToolTip.h"
#include "game/menu/MenuWidgets.h"

namespace Ostrel::Reflection {

namespace {

// A widget class with one registered base, a default constructor and, when given, a default style
// of its own.
template <typename T, typename B>
CTypeInfo** RegisterWidget(const char* name, uint32_t ownStyle = 0)
{
    CTypeInfo** type = InitClass<T>(name);
    if (ownStyle != 0) {
        (*type)->AddAttribute(std::make_unique<Controls::CDefaultStyleAttribute>(ownStyle));
    }
    RegisterBase<T, B>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace

// Buttons: the engine button as the base, but the level and check buttons name the game's.
template <>
CTypeInfo** RegisterClass<CMenuButton>()
{
    return RegisterWidget<CMenuButton, Controls::CButton>("CMenuButton");
}

template <>
CTypeInfo** RegisterClass<CMenuTiledButton>()
{
    return RegisterWidget<CMenuTiledButton, Controls::CButton>("CMenuTiledButton");
}

template <>
CTypeInfo** RegisterClass<CMenuScaledButton>()
{
    return RegisterWidget<CMenuScaledButton, Controls::CButton>("CMenuScaledButton");
}

template <>
CTypeInfo** RegisterClass<CMenuImageButton>()
{
    return RegisterWidget<CMenuImageButton, Controls::CButton>("CMenuImageButton");
}

template <>
CTypeInfo** RegisterClass<CMenuStaticButton>()
{
    return RegisterWidget<CMenuStaticButton, Controls::CButton>("CMenuStaticButton");
}

template <>
CTypeInfo** RegisterClass<CMenuGlintButton>()
{
    return RegisterWidget<CMenuGlintButton, Controls::CButton>("CMenuGlintButton");
}

template <>
CTypeInfo** RegisterClass<CMenuGroupButton>()
{
    return RegisterWidget<CMenuGroupButton, Controls::CBaseControl>("CMenuGroupButton", CMenuGroupButton::DEFAULT_STYLE);
}

template <>
CTypeInfo** RegisterClass<CMenuLevelButton>()
{
    return RegisterWidget<CMenuLevelButton, CMenuButton>("CMenuLevelButton");
}

template <>
CTypeInfo** RegisterClass<CMenuCheckButton>()
{
    return RegisterWidget<CMenuCheckButton, CMenuButton>("CMenuCheckButton");
}

// Images: the engine image as the base, but the tinted image names the game's.
template <>
CTypeInfo** RegisterClass<CMenuImage>()
{
    return RegisterWidget<CMenuImage, Controls::CImage>("CMenuImage");
}

template <>
CTypeInfo** RegisterClass<CMenuImageColor>()
{
    return RegisterWidget<CMenuImageColor, CMenuImage>("CMenuImageColor");
}

template <>
CTypeInfo** RegisterClass<CMenuScalableImage>()
{
    return RegisterWidget<CMenuScalableImage, Controls::CImage>("CMenuScalableImage");
}

template <>
CTypeInfo** RegisterClass<CMenuScalable9PImage>()
{
    return RegisterWidget<CMenuScalable9PImage, Controls::CImage>("CMenuScalable9PImage");
}

template <>
CTypeInfo** RegisterClass<CMenuTransparedImage>()
{
    return RegisterWidget<CMenuTransparedImage, Controls::CImage>("CMenuTransparedImage");
}

template <>
CTypeInfo** RegisterClass<CMenuLocaleImage>()
{
    return RegisterWidget<CMenuLocaleImage, Controls::CImage>("CMenuLocaleImage");
}

// Labels: every derived label names the game's plain label as its base.
template <>
CTypeInfo** RegisterClass<CMenuStatic>()
{
    return RegisterWidget<CMenuStatic, Controls::CStatic>("CMenuStatic", CMenuStatic::DEFAULT_STYLE);
}

template <>
CTypeInfo** RegisterClass<CMenuStaticInt>()
{
    return RegisterWidget<CMenuStaticInt, CMenuStatic>("CMenuStaticInt");
}

template <>
CTypeInfo** RegisterClass<CMenuStaticPrice>()
{
    return RegisterWidget<CMenuStaticPrice, CMenuStatic>("CMenuStaticPrice");
}

template <>
CTypeInfo** RegisterClass<CMenuMoneyBaseStaticInt>()
{
    return RegisterWidget<CMenuMoneyBaseStaticInt, CMenuStatic>("CMenuMoneyBaseStaticInt");
}

template <>
CTypeInfo** RegisterClass<CKXMenuTechpointsStatic>()
{
    return RegisterWidget<CKXMenuTechpointsStatic, CMenuStatic>("CKXMenuTechpointsStatic");
}

template <>
CTypeInfo** RegisterClass<CMenuPrintedStatic>()
{
    return RegisterWidget<CMenuPrintedStatic, CMenuStatic>("CMenuPrintedStatic");
}

// Bars: all three name the engine bar.
template <>
CTypeInfo** RegisterClass<CMenuProgressBar>()
{
    return RegisterWidget<CMenuProgressBar, Controls::CProgressBar>("CMenuProgressBar");
}

template <>
CTypeInfo** RegisterClass<CMenuTwoFrameBar>()
{
    return RegisterWidget<CMenuTwoFrameBar, Controls::CProgressBar>("CMenuTwoFrameBar");
}

template <>
CTypeInfo** RegisterClass<CMenuScalebleProgressBar>()
{
    return RegisterWidget<CMenuScalebleProgressBar, Controls::CProgressBar>("CMenuScalebleProgressBar");
}

// Sliders: the engine slider, and the base control for the game's own.
template <>
CTypeInfo** RegisterClass<CMenuSlider>()
{
    return RegisterWidget<CMenuSlider, Controls::CSlider>("CMenuSlider");
}

template <>
CTypeInfo** RegisterClass<CMenuSliderGroup>()
{
    return RegisterWidget<CMenuSliderGroup, Controls::CBaseControl>("CMenuSliderGroup", CMenuSliderGroup::DEFAULT_STYLE);
}

template <>
CTypeInfo** RegisterClass<CMenuEdit>()
{
    return RegisterWidget<CMenuEdit, Controls::CEdit>("CMenuEdit");
}

template <>
CTypeInfo** RegisterClass<CMenuToolTip>()
{
    return RegisterWidget<CMenuToolTip, Controls::CToolTipWnd>("CMenuToolTip");
}

} // namespace Ostrel::Reflection

namespace KXMenu {

std::span<const Ostrel::Reflection::SStartupRegistration> GetWidgetTypeRegistrations()
{
    using Ostrel::Reflection::RegisterClassRoutine;
    // Bases before the classes that name them.
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"CMenuButton", &RegisterClassRoutine<CMenuButton>},
        {"CMenuTiledButton", &RegisterClassRoutine<CMenuTiledButton>},
        {"CMenuScaledButton", &RegisterClassRoutine<CMenuScaledButton>},
        {"CMenuImageButton", &RegisterClassRoutine<CMenuImageButton>},
        {"CMenuStaticButton", &RegisterClassRoutine<CMenuStaticButton>},
        {"CMenuGlintButton", &RegisterClassRoutine<CMenuGlintButton>},
        {"CMenuGroupButton", &RegisterClassRoutine<CMenuGroupButton>},
        {"CMenuLevelButton", &RegisterClassRoutine<CMenuLevelButton>},
        {"CMenuCheckButton", &RegisterClassRoutine<CMenuCheckButton>},
        {"CMenuImage", &RegisterClassRoutine<CMenuImage>},
        {"CMenuImageColor", &RegisterClassRoutine<CMenuImageColor>},
        {"CMenuScalableImage", &RegisterClassRoutine<CMenuScalableImage>},
        {"CMenuScalable9PImage", &RegisterClassRoutine<CMenuScalable9PImage>},
        {"CMenuTransparedImage", &RegisterClassRoutine<CMenuTransparedImage>},
        {"CMenuLocaleImage", &RegisterClassRoutine<CMenuLocaleImage>},
        {"CMenuStatic", &RegisterClassRoutine<CMenuStatic>},
        {"CMenuStaticInt", &RegisterClassRoutine<CMenuStaticInt>},
        {"CMenuStaticPrice", &RegisterClassRoutine<CMenuStaticPrice>},
        {"CMenuMoneyBaseStaticInt", &RegisterClassRoutine<CMenuMoneyBaseStaticInt>},
        {"CKXMenuTechpointsStatic", &RegisterClassRoutine<CKXMenuTechpointsStatic>},
        {"CMenuPrintedStatic", &RegisterClassRoutine<CMenuPrintedStatic>},
        {"CMenuProgressBar", &RegisterClassRoutine<CMenuProgressBar>},
        {"CMenuTwoFrameBar", &RegisterClassRoutine<CMenuTwoFrameBar>},
        {"CMenuScalebleProgressBar", &RegisterClassRoutine<CMenuScalebleProgressBar>},
        {"CMenuSlider", &RegisterClassRoutine<CMenuSlider>},
        {"CMenuSliderGroup", &RegisterClassRoutine<CMenuSliderGroup>},
        {"CMenuEdit", &RegisterClassRoutine<CMenuEdit>},
        {"CMenuToolTip", &RegisterClassRoutine<CMenuToolTip>},
    };
    return kRegistrations;
}

} // namespace KXMenu
