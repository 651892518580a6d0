#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/menu/MainMenuDialogs.h"
#include "tools/demo_data/DemoLayouts.h"

// The main menu's, the shared dialogs' and help's layouts as the menu tests write them: each
// dialog of a test class derived from the class the menu needs, so that the layouts prove the
// menu takes the dialogs by their bases.
namespace MenuTest {

class CTestMenuDialog final : public CMenuDialog {};
class CTestOptionsDlg final : public CKXOptionsDlg {};
class CTestProfileDlg final : public KXMenu::CKXProfileDlg {};
class CTestPlayerNameDlg final : public KXMenu::CPlayerNameDlg {};
class CTestHelpDlg final : public KXMenu::CKXHelpLogDlg {};

template <typename T, typename B>
void RegisterTestClass(const char* name)
{
    Ostrel::Reflection::InitClass<T>(name);
    Ostrel::Reflection::RegisterBase<T, B>();
    Ostrel::Reflection::AddDefaultConstructor<T>();
}

inline void RegisterTestDialogs()
{
    RegisterTestClass<CTestMenuDialog, CMenuDialog>("MenuTest::CTestMenuDialog");
    RegisterTestClass<CTestOptionsDlg, CKXOptionsDlg>("MenuTest::CTestOptionsDlg");
    RegisterTestClass<CTestProfileDlg, KXMenu::CKXProfileDlg>("MenuTest::CTestProfileDlg");
    RegisterTestClass<CTestPlayerNameDlg, KXMenu::CPlayerNameDlg>("MenuTest::CTestPlayerNameDlg");
    RegisterTestClass<CTestHelpDlg, KXMenu::CKXHelpLogDlg>("MenuTest::CTestHelpDlg");
}

// One start-up list entry, after the game's own lists.
inline std::span<const Ostrel::Reflection::SStartupRegistration> GetTestRegistrations()
{
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"MenuTest dialogs", &RegisterTestDialogs},
    };
    return kRegistrations;
}

// What a layout leaves out or changes, to check the menu's errors.
struct SLayoutFault {
    // Layers of that name are left out.
    std::string missingLayer;
    // Objects of that id are left out.
    int32_t missingId = 0;
    // The options dialog's class.
    std::string optionsClass = "MenuTest::CTestOptionsDlg";
};

inline DemoData::SLayoutProperty Text(const char* key, const std::string& text)
{
    return {key, 0, text, 0, false};
}

inline DemoData::SLayoutObject Control(const char* name, const std::string& className, int32_t id, float left,
                                       float top, float width, float height)
{
    return {name, "", "", left, top, width, height, {Text("class", className), {"id", 1, "", id, false}}};
}

inline std::vector<DemoData::SLayoutLayer> Apply(std::vector<DemoData::SLayoutLayer> layers, const SLayoutFault& fault)
{
    std::erase_if(layers, [&](const DemoData::SLayoutLayer& layer) { return layer.name == fault.missingLayer; });
    for (DemoData::SLayoutLayer& layer : layers) {
        std::erase_if(layer.objects, [&](const DemoData::SLayoutObject& object) {
            return fault.missingId != 0 && std::any_of(object.properties.begin(), object.properties.end(),
                                                       [&](const DemoData::SLayoutProperty& property) {
                                                           return property.key == "id" &&
                                                                  property.number == fault.missingId;
                                                       });
        });
    }
    return layers;
}

inline DemoData::SLayoutFile MakeMainMenuLayout(const SLayoutFault& fault = {})
{
    const char* button = "KXMenu::CMainMenuButton";
    std::vector<DemoData::SLayoutLayer> layers = {
        {"MainMenuAnim", false, {{"menu_back", "", "", 0, 0, 1024, 765, {}}}},
        {"MainMenuDlg",
         true,
         {
             Control("MainMenuDlg", "MenuTest::CTestMenuDialog", 0, 0, 0, 1024, 765),
             Control("bottom", "Ostrel::Controls::CPanel", 999, 0, 665, 1024, 100),
             Control("profile", "Ostrel::Controls::CPanel", 998, 824, 0, 200, 60),
             Control("play", button, 1001, 412, 250, 200, 40),
             Control("options", button, 1002, 412, 300, 200, 40),
             Control("profiles", button, 1003, 412, 350, 200, 40),
             Control("help", button, 1006, 412, 400, 200, 40),
             Control("interior", button, 1011, 412, 450, 200, 40),
             Control("quit", button, 1004, 412, 500, 200, 40),
             Control("player", button, 1007, 834, 10, 180, 40),
             Control("note", "Ostrel::Controls::CStatic", 1008, 20, 700, 400, 30),
             Control("version", "Ostrel::Controls::CStatic", 1009, 904, 700, 100, 30),
         }},
        {"ProfileConfigDlg", true, {Control("ProfileConfigDlg", "MenuTest::CTestProfileDlg", 0, 312, 200, 400, 300)}},
        {"PlayerNameDlg",
         true,
         {
             Control("PlayerNameDlg", "MenuTest::CTestPlayerNameDlg", 0, 312, 250, 400, 200),
             Control("ok", "CMenuButton", 102, 150, 140, 100, 40),
         }},
    };
    return {"place/MainMenuDlg.place", Apply(std::move(layers), fault)};
}

inline DemoData::SLayoutFile MakeCommonMenuLayout(const SLayoutFault& fault = {})
{
    std::vector<DemoData::SLayoutLayer> layers = {
        {"OptionsDlg",
         true,
         {
             Control("OptionsDlg", fault.optionsClass, 0, 312, 200, 400, 300),
             Control("music", "Ostrel::Controls::CSlider", 2010, 50, 80, 300, 20),
             Control("effects", "Ostrel::Controls::CSlider", 2011, 50, 140, 300, 20),
         }},
        {"YesNoDlg",
         true,
         {
             Control("YesNoDlg", "MenuTest::CTestMenuDialog", 0, 312, 250, 400, 200),
             Control("title", "Ostrel::Controls::CStatic", 203, 20, 20, 360, 30),
             Control("text", "Ostrel::Controls::CStatic", 204, 20, 60, 360, 60),
             Control("yes", "CMenuButton", 201, 60, 140, 100, 40),
             Control("no", "CMenuButton", 202, 240, 140, 100, 40),
         }},
    };
    return {"place/CommonMenuDlg.place", Apply(std::move(layers), fault)};
}

inline DemoData::SLayoutFile MakeHelpLayout()
{
    std::vector<DemoData::SLayoutLayer> layers = {
        {"HelpDlg",
         true,
         {
             Control("HelpDlg", "MenuTest::CTestHelpDlg", 0, 112, 82, 800, 600),
             Control("close", "CMenuButton", 2001, 300, 530, 200, 44),
             Control("next", "CMenuButton", 2002, 600, 530, 160, 44),
             Control("previous", "CMenuButton", 2003, 40, 530, 160, 44),
         }},
    };
    for (int page = 1; page <= 6; ++page) {
        const std::string name = "PageHelp_" + std::to_string(page);
        layers.push_back({name, true, {Control(name.c_str(), "Ostrel::Controls::CStatic", 0, 40, 70, 720, 430)}});
    }
    return {"place/help.place", std::move(layers)};
}

} // namespace MenuTest
