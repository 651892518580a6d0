// The script's desktop operations on the recording desktop: push and apply applies only a push
// that changed the stack, from the new top.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/menu/MenuState.h"
#include "tests/game/world/script/RecordingScriptDesktop.h"

namespace {

using Stack = std::vector<int32_t>;
using Journal = std::vector<std::string>;

// Makes one push-and-apply per row on a fresh desktop and compares the returned flag, the stack
// and the journal of calls. Stacks are written bottom first, so the last entry is the top. A state
// found lower down is moved rather than doubled, and the apply starts at the index of the new top:
// three entries plus a new one give "apply from 3".
TEST(ScriptDesktopTest, PushAndApplyAppliesFromTheNewTopOnlyWhenThePushChangedTheStack)
{
    const struct {
        const char* name;
        Stack before;
        int32_t state;
        bool pushed;
        Stack after;
        Journal journal;
    } cases[] = {
        {"empty stack", {}, SHOW_PERSON_TALK_DLG, true, {SHOW_PERSON_TALK_DLG}, {"push 9", "apply from 0"}},
        {"already on top", {SHOW_TERRA_MENUS, MENU_GAME_MODE}, MENU_GAME_MODE, false,
         {SHOW_TERRA_MENUS, MENU_GAME_MODE}, {}},
        {"lower entry moves up", {SHOW_TERRA_MENUS, MENU_GAME_MODE}, SHOW_TERRA_MENUS, true,
         {MENU_GAME_MODE, SHOW_TERRA_MENUS}, {"push 2", "apply from 1"}},
        {"new on a longer stack", {SHOW_TERRA_MENUS, MENU_GAME_MODE, DUMMY_TALK_BLOCK}, SHOW_NEW_SHOP_ITEM_DLG, true,
         {SHOW_TERRA_MENUS, MENU_GAME_MODE, DUMMY_TALK_BLOCK, SHOW_NEW_SHOP_ITEM_DLG}, {"push 21", "apply from 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptTest::CRecordingScriptDesktop desktop;
        desktop.states = c.before;
        // The call goes through the interface, but it is the same object, so its states and
        // journal show the effect.
        KXXMLScript::IScriptDesktop& script = desktop;
        EXPECT_EQ(script.PushAndApplyMenuState(c.state), c.pushed);
        EXPECT_EQ(desktop.states, c.after);
        EXPECT_EQ(desktop.journal, c.journal);
    }
}

} // namespace
