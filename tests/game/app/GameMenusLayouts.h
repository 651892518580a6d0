#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/controls/ControlTypes.h"
#include "tools/demo_data/DemoLayouts.h"

// The two layouts the in-game desktop builds its dialogs from, with every layer and child id it
// asks for; a test may leave one layer or child out, and names the class of the dialogs that keep
// the level and of those that also show a villager.
namespace GameMenusTest {

using Ostrel::Controls::CRect;

inline DemoData::SLayoutObject Object(const char* name, const char* className, CRect rect, int32_t id = 0)
{
    DemoData::SLayoutObject object;
    object.name = name;
    object.left = static_cast<float>(rect.left);
    object.top = static_cast<float>(rect.top);
    object.width = static_cast<float>(rect.Width());
    object.height = static_cast<float>(rect.Height());
    object.properties.push_back({"class", 0, className, 0, false});
    if (id != 0) {
        object.properties.push_back({"id", 1, "", id, false});
    }
    return object;
}

inline DemoData::SLayoutLayer Layer(const char* name, std::vector<DemoData::SLayoutObject> objects)
{
    return {name, true, std::move(objects)};
}

inline DemoData::SLayoutLayer Dialog(const char* name, const char* className, CRect rect = {100, 100, 300, 200})
{
    return Layer(name, {Object(name, className, rect)});
}

inline const CRect kTopPanel{0, 0, 1024, 60};
inline const CRect kDownPanel{0, 665, 1024, 765};
inline const CRect kWorms{900, 100, 1000, 150};
inline const CRect kMoles{900, 160, 1000, 210};
inline const CRect kHint{20, 300, 220, 400};

// Every layer and child CreateDialogs asks for, less the layer or child id the test leaves out.
inline DemoData::SLayoutFile GameMenus(const std::string& withoutLayer = "", int32_t withoutChild = 0,
                                       const char* levelClass = "TestLevelDialog", const char* unitClass = "TestUnitDialog")
{
    const auto child = [&](const char* name, const char* className, CRect rect, int32_t id) {
        return std::optional<DemoData::SLayoutObject>(
            id == withoutChild ? std::nullopt : std::optional(Object(name, className, rect, id)));
    };
    std::vector<DemoData::SLayoutObject> top = {Object("GameTopMainDlg", levelClass, kTopPanel)};
    for (const auto& item : {child("techpoints", "Ostrel::Controls::CStatic", {10, 10, 60, 30}, 3010),
                             child("money", "Ostrel::Controls::CStatic", {70, 10, 120, 30}, 3011),
                             child("units", "Ostrel::Controls::CStatic", {130, 10, 180, 30}, 3012),
                             child("tasks", "KXMenu::CKXTaskListCtrl", {200, 10, 600, 50}, 3013)}) {
        if (item) {
            top.push_back(*item);
        }
    }
    std::vector<DemoData::SLayoutObject> down = {Object("GameDownPanelDlg", levelClass, kDownPanel)};
    for (const auto& item : {child("storageLabel", "Ostrel::Controls::CStatic", {10, 675, 40, 690}, 2504),
                             child("storageButton", "Ostrel::Controls::CStatic", {50, 675, 100, 750}, 2505),
                             child("miniMap", levelClass, {800, 675, 1000, 760}, 2510)}) {
        if (item) {
            down.push_back(*item);
        }
    }
    std::vector<DemoData::SLayoutLayer> layers = {
        Dialog("ToolTipWnd", "Ostrel::Controls::CToolTipWnd", {0, 0, 80, 20}),
        Dialog("TerraBuyPopupWnd", "KXMenu::CTerraShopPopupDlg"),
        Layer("GameTopMainDlg", top),
        Layer("GameDownPanelDlg", down),
        Dialog("WormsCounterDlg", levelClass, kWorms),
        Dialog("MolesCounterDlg", levelClass, kMoles),
        Dialog("CustomerTicketPanel", "CMenuDialog"),
        Dialog("PersonTalkDlg", "CMenuDialog"),
        Layer("HintDlg", {Object("HintDlg", "KXMenu::CHintMenuDlg", kHint),
                          Object("holder", "CMenuPanel", {30, 310, 210, 390}, 100)}),
        Layer("HintWndStyle", {Object("balloon", "KXMenu::CHintSubDlg", {30, 310, 210, 390}),
                               Object("text", "CMenuStatic", {40, 320, 200, 350}, 1),
                               Object("close", "CMenuButton", {150, 360, 200, 385}, 2)}),
        Dialog("MarketDlg", levelClass),
        Dialog("UnitsListDlg", levelClass),
        Dialog("WhatEatDlg", "CMenuDialog"),
        Dialog("GamePauseDlg", "KXMenu::CGamePauseDlg"),
        Dialog("LotteryDlg", levelClass),
        Layer("NewUnitDlg", {Object("NewUnitDlg", "KXMenu::CNewUnitDlg", {100, 100, 300, 200}),
                             Object("ok", "CMenuButton", {110, 170, 160, 190}, 1001),
                             Object("picture", "KXMenu::CUnitImage", {110, 110, 150, 160}, 1002),
                             Object("name", "CMenuEdit", {160, 110, 290, 130}, 1003),
                             Object("title", "CMenuStatic", {160, 135, 290, 150}, 1004),
                             Object("next", "CMenuButton", {240, 170, 290, 190}, 1005),
                             Object("previous", "CMenuButton", {180, 170, 230, 190}, 1006)}),
        Dialog("UnitGoOff", unitClass),
        Dialog("NewReceiptDlg", levelClass),
        Dialog("NewShopItemDlg", levelClass),
        Dialog("NewInterierItemDlg", levelClass),
        Dialog("CloackRoomDlg", unitClass),
        Dialog("TelephoneDlg", levelClass),
    };
    std::erase_if(layers, [&](const DemoData::SLayoutLayer& layer) { return layer.name == withoutLayer; });
    return {"place/GameMenus.place", layers};
}

inline DemoData::SLayoutFile CommonMenus(const std::string& withoutLayer = "")
{
    std::vector<DemoData::SLayoutLayer> layers = {
        Layer("YesNoDlg", {Object("YesNoDlg", "CMenuDialog", {300, 300, 700, 500}),
                           Object("question", "Ostrel::Controls::CStatic", {310, 310, 690, 340}, 203),
                           Object("detail", "Ostrel::Controls::CStatic", {310, 350, 690, 400}, 204)}),
        Dialog("OptionsDlg", "CKXOptionsDlg"),
    };
    std::erase_if(layers, [&](const DemoData::SLayoutLayer& layer) { return layer.name == withoutLayer; });
    return {"place/CommonMenuDlg.place", layers};
}

} // namespace GameMenusTest
