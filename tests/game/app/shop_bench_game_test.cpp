// The shop in the real program on the demo data, with real mouse events: the bench's buy button
// on the map shows the buy popup, moving away fades it out in half a second, a click on the
// popup's buy button pays for the bench and shows it; quitting saves, and continuing brings the
// bought bench and the money left back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/controls/BaseControl.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using KXMenu::CTerraShopPopupDlg;
using Ostrel::Controls::CRect;
using Ostrel::Controls::StyleVisible;

using OstrelTest::PushMouse;

// Prints lowercase digits without a prefix or leading zeros, so 0x0000ff00 would come out as ff00
// and ffffffff keeps its eight digits.
std::string Hex(uint32_t value)
{
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

// Gives null both when no object has the name and when the object is of another type. The bare
// pointer holds no reference, so the probes look the bench up again in the update that uses it.
KXObjects::CGamePlaceObject* Bench(CKXLevel& level)
{
    return dynamic_cast<KXObjects::CGamePlaceObject*>(level.FindObjectByName("BENCH_1").get());
}

// A bench without a panel counts as not shown. Only the panel's own style is read, not that of a
// parent.
bool PanelShown(KXObjects::CGamePlaceObject& bench)
{
    const auto& panel = bench.GetBuyPanel().panel;
    return panel != nullptr && panel->HasStyle(StyleVisible);
}

// Writes into the working directory of the child process, which has to be the scratch folder,
// because the test reads the file from there.
void WriteNotes(const std::ostringstream& notes, const char* file)
{
    OstrelTest::WriteBytes(fs::current_path() / file, OstrelTest::Bytes(notes.str()));
}

// A small state machine advanced by Update: phase 0 waits for the buy panel, 1 reads the popup, 2
// times its fade, 3 clicks its buy button, 4 looks once more a frame later, and -1 means finished.
// What each phase sees is added to m_notes, which Finish writes out for the test to compare as one
// text.
class CBuyProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        // The program's own step runs first, so the checks below see its result, and mouse events
        // pushed here are handled after this step.
        CKXGameApplication::Update(time, step);
        if (m_phase < 0) {
            return;
        }
        // The phase number ends up in the notes, so the failed comparison shows how far the run
        // came.
        if (time > 90.0) {
            Finish("timed out in phase " + std::to_string(m_phase));
            return;
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr || level->GetGameTime() <= 0.0f || GetEngine()->IsFadeActive()) {
            return;
        }
        // From here on the level is running, so a missing bench or popup ends the run at once
        // instead of being waited for.
        KXObjects::CGamePlaceObject* bench = Bench(*level);
        CTerraMenuDesktop* menus = level->GetMapOverlay();
        CTerraShopPopupDlg* popup = menus != nullptr ? menus->GetPopup() : nullptr;
        if (bench == nullptr || popup == nullptr) {
            Finish("no bench or popup");
            return;
        }
        // Counts just the frames that passed the checks above. Next sets it to 0, so the first
        // frame of a new phase is number 1.
        ++m_frames;
        switch (m_phase) {
        case 0:
            if (PanelShown(*bench)) {
                const CRect rect = bench->GetBuyPanel().panel->GetChildByID(KXObjects::CGamePlaceObject::kBuyButtonId)
                                       ->GetScreenRect();
                m_notes << "bench " << (bench->IsVisible() ? "shown" : "hidden") << ", on sale\n";
                PushMouse(SDL_MOUSEMOTION, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                // Taken before the purchase, as phase 3 reports the difference: 300 here and 250
                // afterwards give "paid 50".
                m_money = level->GetMoney();
                Next(1);
            }
            break;
        case 1:
            // The popup gets four frames to react to the motion and is then noted as it is. If it
            // were still hidden, the note would say so and the text comparison would fail.
            if (m_frames == 4) {
                m_notes << "popup " << popup->GetID() << " " << (popup->HasStyle(StyleVisible) ? "shown" : "hidden")
                        << ", item " << popup->GetItemId() << ", title '"
                        << popup->GetChildByID(CTerraShopPopupDlg::ID_TITLE)->GetText().c_str() << "', price colour "
                        << Hex(popup->GetChildByID(CTerraShopPopupDlg::ID_MONEY)->GetColour()) << "\n";
                // Off the button onto the bare map.
                PushMouse(SDL_MOUSEMOTION, 150, 420);
                // The motion is read before the next step, which starts where this one ends.
                m_movedAt = time + step;
                m_longestStep = 0.0;
                Next(2);
            }
            break;
        case 2:
            // Updated before the popup is checked, so the step in which it hides counts towards
            // the tolerance too.
            m_longestStep = std::max(m_longestStep, step);
            if (!popup->HasStyle(StyleVisible)) {
                // Steps are as long as the frames took. The motion is read, the first step
                // without the buy button's request starts the fade, and the faded popup hides,
                // each at a step's end: up to three steps beyond the half second.
                const double fade = time + step - m_movedAt;
                // With a longest step of 0.02 s, 0.50 to 0.56 s passes as half a second, while 0.6
                // would be noted as "0.600000 s". The 1.0e-6 absorbs rounding in the sums of
                // times.
                const bool halfSecond = fade >= 0.5 - 1.0e-6 && fade <= 0.5 + 3.0 * m_longestStep + 1.0e-6;
                m_notes << "faded out after " << (halfSecond ? "half a second" : std::to_string(fade) + " s") << "\n";
                // Back onto the bench's button, since the popup has to be up again before its own
                // buy button can be clicked.
                const CRect rect = bench->GetBuyPanel().panel->GetChildByID(KXObjects::CGamePlaceObject::kBuyButtonId)
                                       ->GetScreenRect();
                PushMouse(SDL_MOUSEMOTION, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                Next(3);
            } else if (time - m_movedAt > 3.0) {
                Finish("never faded");
            }
            break;
        case 3:
            // Motion, press and release go out on frames 3, 5 and 6, so each is handled in a
            // separate update. The point is kept in m_x and m_y to let all three hit the same
            // spot.
            if (m_frames == 3) {
                const CRect rect = popup->GetChildByID(CTerraShopPopupDlg::ID_BUY)->GetScreenRect();
                m_x = (rect.left + rect.right) / 2;
                m_y = (rect.top + rect.bottom) / 2;
                PushMouse(SDL_MOUSEMOTION, m_x, m_y);
            } else if (m_frames == 5) {
                PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
            } else if (m_frames == 6) {
                PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
            } else if (m_frames > 6 && level->GetShop()->GetItem(EShopItems::SHOP_BENCH_1)->bought) {
                // Reached on the first counted frame after the release that finds the item bought,
                // so the sound is asked for right after the purchase.
                KXData::CKXData* data = level->GetData();
                m_notes << "bought, paid " << m_money - level->GetMoney() << ", sound "
                        << (data != nullptr && data->IsSoundPlaying(KXData::SHOP_BUY) ? "shop buy" : "none")
                        << ", bench " << (bench->IsVisible() ? "shown" : "hidden") << ", popup "
                        << (popup->HasStyle(StyleVisible) ? "shown" : "hidden") << "\n";
                Next(4);
            } else if (m_frames > 40) {
                Finish("never bought");
            }
            break;
        case 4:
            // The panel is read here and not together with the purchase, which gives it one more
            // update to react.
            m_notes << "panel " << (PanelShown(*bench) ? "shown" : "hidden") << " the next frame\n";
            m_notes << "money left " << level->GetMoney() << "\n";
            Finish("done");
            break;
        default:
            break;
        }
    }

private:
    void Next(int phase)
    {
        m_phase = phase;
        m_frames = 0;
    }
    // Every end of the run comes through here, failures included, so buy.txt exists even when a
    // phase gets stuck. Its last line tells how the run ended, and the negative phase keeps a
    // later update from adding to it.
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        WriteNotes(m_notes, "buy.txt");
        m_phase = -1;
        RequestQuit();
    }

    std::ostringstream m_notes;
    int m_phase = 0;
    int m_frames = 0;
    int32_t m_money = 0;
    // End of the step in which the motion off the button was pushed, in program time; the fade is
    // measured from it.
    double m_movedAt = 0.0;
    double m_longestStep = 0.0;
    int m_x = 0;
    int m_y = 0;
};

// The continued game once it runs.
class CShopBenchContinueProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    // Reports once, on the first update that has a level, without waiting for game time to pass.
    // The notes therefore show the state as it was loaded.
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level != nullptr && !m_done) {
            m_done = true;
            std::ostringstream notes;
            // A shop without this item is noted as "not bought" rather than crashing the child.
            const CShopBaseItem* item = level->GetShop()->GetItem(EShopItems::SHOP_BENCH_1);
            KXObjects::CGamePlaceObject* bench = Bench(*level);
            notes << "bench " << (item != nullptr && item->bought ? "bought" : "not bought") << ", "
                  << (bench != nullptr && bench->IsVisible() ? "shown" : "hidden") << ", money " << level->GetMoney()
                  << "\n";
            WriteNotes(notes, "continued.txt");
            RequestQuit();
        }
        // Without a level in 60 s the program quits with no continued.txt, and the test's check
        // for that file fails.
        if (time > 60.0) {
            RequestQuit();
        }
    }

private:
    bool m_done = false;
};

TEST(ShopBenchGameTest, TheBenchIsBoughtThroughItsPopupAndStaysBoughtInTheContinuedGame)
{
    // Shared by both runs: the second one continues from the save the first one leaves here, so
    // the folder must outlive both.
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const int code = ScreenTest::RunNewGameInChild<CBuyProbe>(folder, [](CBuyProbe&) {});
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    // Stops the test here, as neither the comparison nor the continued game means anything without
    // the first run's notes.
    ASSERT_TRUE(fs::exists(folder / "buy.txt")) << log;
    EXPECT_EQ(OstrelTest::ReadText(folder / "buy.txt"), "bench hidden, on sale\n"
                                                         "popup 11002 shown, item 10, title 'Bench 1', price colour ffffffff\n"
                                                         "faded out after half a second\n"
                                                         "bought, paid 50, sound shop buy, bench shown, popup hidden\n"
                                                         "panel hidden the next frame\n"
                                                         "money left 250\n"
                                                         "done\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;

    const int again = ScreenTest::RunFromMenuInChild<CShopBenchContinueProbe>(folder, SCREEN_STATE_CONTINUE,
                                                                              [](CShopBenchContinueProbe&) {});
    EXPECT_EQ(again, 0) << ScreenTest::LogOf(folder);
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << ScreenTest::LogOf(folder);
    // The 250 matches the "money left" line of the first run, so neither the payment nor the
    // purchase was lost between the two processes.
    EXPECT_EQ(OstrelTest::ReadText(folder / "continued.txt"), "bench bought, shown, money 250\n")
        << ScreenTest::LogOf(folder);
}

} // namespace
