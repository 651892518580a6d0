/*
 * Answers a script's menu and dialog calls from public fields that a test fills, and notes calls
 * as text so that a test can compare their order. The menu methods share `states`: push, remove
 * and pop edit it, and the queries search it afresh on each call. `levelStarted` joins it in
 * deciding whether input is blocked and whether a script dialog may show. Dialogs are looked up by
 * id, so a test registers them before the script asks.
 */
#pragma once

// A desktop for the script's tests: it keeps a menu-state stack by the game desktop's rules and
// writes every call that changes something into a journal ("push 9", "apply from 2",
// "remove 9 notify", "pop until 3", "hide 9", "talk 4 Hello", "item 11012 7").

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "game/menu/MenuState.h"
#include "game/menu/MenuStateStack.h"
#include "game/world/script/ScriptDesktop.h"

namespace ScriptTest {

// It is also the level's menu-state stack when a test hands it to the level.
class CRecordingScriptDesktop final : public KXXMLScript::IScriptDesktop, public KXMenu::IMenuStateStack {
public:
    std::vector<std::string> journal;
    // The stack, bottom first.
    std::vector<int32_t> states;
    // False blocks input and holds back script dialogs whatever the stack contains.
    bool levelStarted = true;
    // What GetDialogById finds, by control id.
    std::map<int32_t, Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>> dialogs;
    // Control ids whose dialogs take items; what they were handed.
    std::map<int32_t, std::vector<KXXMLScript::SScriptDialogItem>> itemDialogs;
    // What GetLotteryDlg and ShowMessageBox answer.
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> lotteryDialog;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> messageBox;
    std::string talkText;
    int32_t talkPerson = -1;

    bool PushMenuState(int32_t state) override
    {
        // A state already on top is refused without a journal line. Lower down it moves to the
        // top: pushing 9 on {3, 9, 4} gives {3, 4, 9}, so pushes alone never put a state on the
        // stack twice.
        if (!states.empty() && states.back() == state) {
            return false;
        }
        std::erase(states, state);
        states.push_back(state);
        journal.push_back("push " + std::to_string(state));
        return true;
    }
    void ApplyMenuStates(int32_t from) override { journal.push_back("apply from " + std::to_string(from)); }
    bool SetMenuState(int32_t state, bool apply) override
    {
        return apply ? PushAndApplyMenuState(state) : PushMenuState(state);
    }
    int32_t RemoveMenuState(int32_t state, bool notify) override
    {
        const auto found = std::find(states.begin(), states.end(), state);
        if (found == states.end()) {
            return -1;
        }
        // Taken before the erase, which invalidates `found`: removing 9 from {3, 9, 4} returns 1.
        // An absent state gives -1 and no journal line.
        const auto index = static_cast<int32_t>(found - states.begin());
        std::erase(states, state);
        journal.push_back("remove " + std::to_string(state) + (notify ? " notify" : ""));
        return index;
    }
    void PopMenuStatesUntil(int32_t state) override
    {
        journal.push_back("pop until " + std::to_string(state));
        // The state itself stays on top; if it is not on the stack, everything is popped.
        while (!states.empty() && states.back() != state) {
            states.pop_back();
        }
    }
    bool HideDialogById(int32_t state) override
    {
        journal.push_back("hide " + std::to_string(state));
        // The stack is left as it is; the answer only tells whether the state is there.
        return HasMenuState(state);
    }
    bool HasMenuState(int32_t state) const override
    {
        return std::find(states.begin(), states.end(), state) != states.end();
    }
    bool HasAnyMenuState(std::span<const int32_t> ids) const override
    {
        return std::any_of(ids.begin(), ids.end(), [this](int32_t id) { return HasMenuState(id); });
    }
    int32_t GetMenuStateCount() const override { return static_cast<int32_t>(states.size()); }
    bool IsInputBlocked() override { return !levelStarted || HasAnyMenuState(MODAL_MENU_STATES); }
    bool CanShowScriptDialog() const override
    {
        // Stricter than IsInputBlocked: a busy state stops a script dialog too.
        return levelStarted && !HasAnyMenuState(MODAL_MENU_STATES) && !HasAnyMenuState(BUSY_MENU_STATES);
    }
    void SetPersonTalk(const std::string& text, int32_t person) override
    {
        talkText = text;
        talkPerson = person;
        journal.push_back("talk " + std::to_string(person) + " " + text);
    }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetDialogById(int32_t id) const override
    {
        const auto found = dialogs.find(id);
        return found != dialogs.end() ? found->second : nullptr;
    }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetLotteryDlg() const override { return lotteryDialog; }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> ShowMessageBox(const std::string& text, int32_t flags) override
    {
        journal.push_back("box " + std::to_string(flags) + " " + text);
        // The flags double as the pushed state: flags 5 journal "box 5 ..." and then "push 5", the
        // second only if 5 was not already on top.
        PushMenuState(flags);
        return messageBox;
    }
    bool GiveItemToDialog(int32_t id, const KXXMLScript::SScriptDialogItem& item) override
    {
        const auto found = itemDialogs.find(id);
        // Only an id registered in `itemDialogs` takes items; using find keeps a refused id from
        // being added to the map.
        if (found == itemDialogs.end()) {
            return false;
        }
        found->second.push_back(item);
        journal.push_back("item " + std::to_string(id) + " " + std::to_string(item.item));
        return true;
    }
};

} // namespace ScriptTest
