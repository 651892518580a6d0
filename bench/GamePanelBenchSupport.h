#pragma once

// A game-screen dialog built from the demo data set's "place/GameMenus.place" on a level, as the
// game desktop builds it: the demo world's recording screen, a controls manager whose application
// hands out a builder (the dialogs' own sub-layers are built through it), the menu and screen
// classes registered, the layout's fonts as a square test font, and a draw context at the dialog's
// place. Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).

#include <mutex>
#include <string>
#include <vector>

#include "bench/ControlsBenchSupport.h"
#include "bench/DemoWorldBenchSupport.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "game/menu/FontRegistry.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuRegistration.h"
#include "game/screens/KXGameDialogs.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace OstrelBench {

inline constexpr const char* kGameMenusFile = "place/GameMenus.place";

inline void RegisterGameControlTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterWorldTypes();
        const Ostrel::StartupRegistrationList lists[] = {KXMenu::GetMenuTypeRegistrations(),
                                                         KXScreens::GetScreensTypeRegistrations()};
        Ostrel::RunRegistrationLists(lists);
    });
}

class CGamePanel {
public:
    // More place files load beside the menus' when a dialog's pictures need them.
    explicit CGamePanel(const char* layer, std::vector<std::string> places = {})
        : world((RegisterGameControlTypes(), std::vector<std::string>{}), WithMenus(std::move(places)), {})
    {
        if (!world.Ready()) {
            return;
        }
        application.builder = &builder;
        for (const char* name : {"numeric_font", "middle_white", "small_font", "big_font", "title_font"}) {
            KXMenu::GetFontCache()[Ostrel::CString(name)] = ControlsTest::MakeSquareFont(
                world.app.graphics, u"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:!?-+/()",
                7, 12);
        }
        level.Load(0);
        level.Load(1);
        try {
            dialog = builder.BuildLayerWithRoot(manager.GetRootDesktop(),
                                                world.data->FindPlaceLayer(kGameMenusFile, layer), nullptr);
        } catch (const Ostrel::CException& exception) {
            world.error = std::string("the layer '") + layer + "' does not build: " + exception.What();
            dialog = nullptr;
            return;
        }
        if (dialog == nullptr) {
            world.error = std::string("the layer '") + layer + "' builds nothing";
            return;
        }
        // Shown, as the game desktop shows its panels: hidden buttons take no press.
        dialog->ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
        if (auto* holder = dynamic_cast<KXMenu::CLevelReference*>(dialog.get())) {
            holder->SetLevel(&level);
        }
        const Ostrel::Controls::CRect window = dialog->GetScreenRect();
        context.originX = window.left;
        context.originY = window.top;
    }
    ~CGamePanel()
    {
        if (dialog != nullptr) {
            dialog->Destroy();
        }
        dialog = nullptr;
        level.Unload();
        KXMenu::ClearFontCache();
    }
    CGamePanel(const CGamePanel&) = delete;
    CGamePanel& operator=(const CGamePanel&) = delete;

    bool Ready() const { return dialog != nullptr; }

    static std::vector<std::string> WithMenus(std::vector<std::string> places)
    {
        places.insert(places.begin(), kGameMenusFile);
        return places;
    }

    CDemoWorld world;
    CBenchApplication application{world.app.graphics};
    Ostrel::Controls::CControlsManager manager{&application};
    Ostrel::Controls::CControlsBuilder builder{&manager};
    CLoadedLevel level{nullptr, nullptr};
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> dialog;
    Ostrel::Controls::CDrawContext context{world.app.graphics};
};

} // namespace OstrelBench
