// One level-script update with 100 dialog commands that wait for the desktop (each asks whether a
// script dialog may open: the 23 modal and 4 busy menu states over a 10-entry stack), against one
// such scan per update, the floor that a shared answer per update would cost. The time column is
// the time of one update; the ratio of the two is the cost of asking once per waiting command.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "game/menu/MenuState.h"
#include "game/world/script/ScriptDialogs.h"
#include "game/world/script/XMLScript.h"

namespace {

constexpr int kCommands = 100;

// A menu-state stack of ten entries, the top one modal, so that no script dialog may open.
class CStackDesktop final : public KXXMLScript::IScriptDesktop {
public:
    std::vector<int32_t> states{SHOW_TERRA_MENUS, MENU_GAME_MODE, SHOW_GAME_UP_MENU, 40, 41, 42, 43, 44, 45,
                                SHOW_MARKET_DLG};

    bool PushMenuState(int32_t) override { return false; }
    void ApplyMenuStates(int32_t) override {}
    int32_t RemoveMenuState(int32_t, bool) override { return -1; }
    void PopMenuStatesUntil(int32_t) override {}
    bool HideDialogById(int32_t) override { return false; }
    bool HasMenuState(int32_t state) const override
    {
        return std::find(states.begin(), states.end(), state) != states.end();
    }
    bool HasAnyMenuState(std::span<const int32_t> ids) const override
    {
        return std::any_of(ids.begin(), ids.end(), [this](int32_t id) { return HasMenuState(id); });
    }
    int32_t GetMenuStateCount() const override { return static_cast<int32_t>(states.size()); }
    bool IsInputBlocked() override { return HasAnyMenuState(MODAL_MENU_STATES); }
    bool CanShowScriptDialog() const override
    {
        return !HasAnyMenuState(MODAL_MENU_STATES) && !HasAnyMenuState(BUSY_MENU_STATES);
    }
    void SetPersonTalk(const std::string&, int32_t) override {}
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetDialogById(int32_t) const override { return nullptr; }
    bool GiveItemToDialog(int32_t, const KXXMLScript::SScriptDialogItem&) override { return false; }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetLotteryDlg() const override { return nullptr; }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> ShowMessageBox(const std::string&, int32_t) override
    {
        return nullptr;
    }
};

void BM_ScriptUpdateWithWaitingDialogs(benchmark::State& state)
{
    CStackDesktop desktop;
    KXXMLScript::CXMLScript script;
    script.SetDesktop(&desktop);
    for (int i = 0; i < kCommands; ++i) {
        script.AddChild(std::make_unique<KXXMLScript::MenuBlockCmd>(nullptr, &script));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(script.Update(0.01f));
    }
    script.Finish();
}
BENCHMARK(BM_ScriptUpdateWithWaitingDialogs);

void BM_OneStackScanPerUpdate(benchmark::State& state)
{
    CStackDesktop desktop;
    const KXXMLScript::IScriptDesktop& view = desktop;
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.CanShowScriptDialog());
    }
}
BENCHMARK(BM_OneStackScanPerUpdate);

} // namespace
