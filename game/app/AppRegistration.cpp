/*
 * Describes the game's own classes to the reflection system and lists the routines that do it.
 * Each specialisation calls InitClass first, then adds the base and the default constructor, and
 * returns the pointer that InitClass gave. GetAppTypeRegistrations registers nothing itself: the
 * work happens when the holder of the table runs its routines. The specialisations stand above the
 * table because C++ wants an explicit specialisation declared before the first use that would
 * instantiate the template.
 */
#include "game/app/AppRegistration.h"

#include "engine/controls/BaseControl.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/app/ComixBalloon.h"
#include "game/app/GameDesktop.h"
#include "game/app/InterierPart.h"
#include "game/app/KXDesktop.h"
#include "game/app/MainMenuDesktop.h"
#include "game/menu/MenuState.h"

namespace Ostrel::Reflection {

// The link between the game's desktops and the engine: the three other desktops registered below
// name this class as their base.
template <>
CTypeInfo** RegisterClass<CKXDesktop>()
{
    CTypeInfo** type = InitClass<CKXDesktop>("CKXDesktop");
    RegisterBase<CKXDesktop, Controls::CBaseControl>();
    AddDefaultConstructor<CKXDesktop>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CKXGameDesktop>()
{
    CTypeInfo** type = InitClass<CKXGameDesktop>("CKXGameDesktop");
    RegisterBase<CKXGameDesktop, CKXDesktop>();
    AddDefaultConstructor<CKXGameDesktop>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CKXMainMenuDesktop>()
{
    CTypeInfo** type = InitClass<CKXMainMenuDesktop>("CKXMainMenuDesktop");
    RegisterBase<CKXMainMenuDesktop, CKXDesktop>();
    AddDefaultConstructor<CKXMainMenuDesktop>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CMainMenuButton>()
{
    CTypeInfo** type = InitClass<KXMenu::CMainMenuButton>("KXMenu::CMainMenuButton");
    RegisterBase<KXMenu::CMainMenuButton, CMenuButton>();
    AddDefaultConstructor<KXMenu::CMainMenuButton>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CInterDesktop>()
{
    CTypeInfo** type = InitClass<CInterDesktop>("CInterDesktop");
    RegisterBase<CInterDesktop, CKXDesktop>();
    AddDefaultConstructor<CInterDesktop>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXApp {

namespace {

// Builds the name store before any script can ask it for a state.
void LoadMenuStateNames()
{
    (void)GetMenuStateNameMap();
}

} // namespace

std::span<const Ostrel::Reflection::SStartupRegistration> GetAppTypeRegistrations()
{
    // Static, because the returned span only points at the array, which has to outlive the call.
    // CKXDesktop stands ahead of the three desktops derived from it. The first entry registers no
    // class but fills the menu state name map. The two balloon classes have their specialisations
    // declared in ComixBalloon.h, so that header must stay included here.
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"EMenuState", &LoadMenuStateNames},
        {"CKXDesktop", &Ostrel::Reflection::RegisterClassRoutine<CKXDesktop>},
        {"CKXGameDesktop", &Ostrel::Reflection::RegisterClassRoutine<CKXGameDesktop>},
        {"CKXMainMenuDesktop", &Ostrel::Reflection::RegisterClassRoutine<CKXMainMenuDesktop>},
        {"KXMenu::CMainMenuButton", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CMainMenuButton>},
        {"CInterDesktop", &Ostrel::Reflection::RegisterClassRoutine<CInterDesktop>},
        {"KXMenu::CComixBallonWnd", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CComixBallonWnd>},
        {"KXMenu::CComixScaledBalloon", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CComixScaledBalloon>},
    };
    return kRegistrations;
}

} // namespace KXApp
