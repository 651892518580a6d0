#pragma once

// A game desktop for the customers' tests: a set of menu states the test puts up and takes down.

#include <algorithm>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "game/world/script/ScriptDesktop.h"

namespace CustomerTest {

class CStateDesktop final : public KXXMLScript::IScriptDesktop {
public:
    bool PushMenuState(int32_t state) override
    {
        states.push_back(state);
        return true;
    }
    void ApplyMenuStates(int32_t /*from*/) override {}
    int32_t RemoveMenuState(int32_t state, bool /*notify*/) override
    {
        return static_cast<int32_t>(std::erase(states, state));
    }
    void PopMenuStatesUntil(int32_t /*state*/) override {}
    bool HideDialogById(int32_t /*id*/) override { return false; }
    bool HasMenuState(int32_t state) const override
    {
        return std::find(states.begin(), states.end(), state) != states.end();
    }
    bool HasAnyMenuState(std::span<const int32_t> wanted) const override
    {
        return std::any_of(wanted.begin(), wanted.end(), [this](int32_t state) { return HasMenuState(state); });
    }
    int32_t GetMenuStateCount() const override { return static_cast<int32_t>(states.size()); }
    bool CanShowScriptDialog() const override { return canShowDialog; }
    void SetPersonTalk(const std::string& /*text*/, int32_t /*person*/) override {}
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetDialogById(int32_t /*id*/) const override { return nullptr; }

    std::vector<int32_t> states;
    bool canShowDialog = true;
};

} // namespace CustomerTest
