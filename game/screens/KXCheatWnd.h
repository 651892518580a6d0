#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/RefCounted.h"
#include "game/menu/MenuDialog.h"

namespace KXMenu {

// A small debug window for testing the game: buttons 5501 to 5505 hand the current level a cheat
// code each, and holding the left button on control 5500 runs game time fast. Layouts create it
// by name; the cheats act only while the game's debug keys are on.
class CKXCheatWnd : public CMenuDialog {
public:
    static constexpr int32_t FAST_FORWARD_ID = 5500;
    static constexpr int32_t FIRST_CHEAT = 5501;
    static constexpr int32_t LAST_CHEAT = 5505;
    static constexpr int FAST_SPEED_MODE = 2;
    static constexpr int NORMAL_SPEED_MODE = 0;

    // Listens to control 5500's left button; throws the engine exception without it.
    void PostBuild() override;
    // Every command is answered here: the cheat ids go to the level, the rest do nothing.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;

    // The speed of the current level while the button is held, and back to normal after. Nothing
    // without a level.
    bool OnFastForwardDown(const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& sender);
    bool OnFastForwardUp(const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& sender);

    // The cheat code a command stands for (1 to 5), 0 for any other command.
    static int CheatCode(int32_t id) noexcept
    {
        return id >= FIRST_CHEAT && id <= LAST_CHEAT ? id - FIRST_CHEAT + 1 : 0;
    }
};

} // namespace KXMenu
