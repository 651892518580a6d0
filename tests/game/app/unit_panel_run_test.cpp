// The villager panel in the real program on the demo data, with real mouse events: the next and
// previous buttons step through the villagers and the panel shows the selected one's name and
// picture; the centre button sends the camera to it; the speed check doubles the clock and back; a
// hungry villager pulses its icon; clicking a skill raises the skill event; the market button
// blinks while the storage counts as full; a bored villager's alarm sends the camera, locked, to
// the most bored villager; the avatar dragged into the play area becomes the map's
// drag of the villager; the continued game's check shows its level's mode.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "engine/controls/BaseControl.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/SmallGameControls.h"
#include "game/screens/KXGameUnitDlg.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using KXMenu::CKXGameUnitDlg;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
using OstrelTest::PushMouse;

// A script spread over frames. Update runs it one phase at a time, with m_frames counting frames
// since the last phase change or click, so a step can set something on one frame and read the
// result a few frames later. Button presses go through Click, which suspends the phase until its
// callback runs. The phases go 0, 1, 2, 3, 10, 4, 5. Each adds lines to m_notes, and Finish writes
// these out for the test to compare, so their wording and order must match the expected text in
// the test.
class CUnitPanelProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        // The game's own update comes first, so the checks below read the state this frame has
        // just produced.
        CKXGameApplication::Update(time, step);
        // Finish sets the phase to -1. The application may still update after it has asked to
        // quit, and this stops the script from adding notes or finishing twice.
        if (m_phase < 0) {
            return;
        }
        // Tested before the level is looked up, so a game that never gets as far as a running
        // level also ends here, with the phase number in the notes.
        if (time > 150.0) {
            Finish("timed out in phase " + std::to_string(m_phase));
            return;
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // Frames before the game clock starts or during a fade return here without being counted,
        // so the frame numbers below refer to frames on which the level is running in full view.
        if (level == nullptr || level->GetGameTime() <= 0.0f || GetEngine()->IsFadeActive()) {
            return;
        }
        auto* panel = dynamic_cast<CKXGameUnitDlg*>(game->GetGameDesktop()->GetDownPanel().get());
        if (panel == nullptr) {
            Finish("no villager panel");
            return;
        }
        ++m_frames;
        // While a click is under way the switch below is skipped. A phase therefore cannot start a
        // second click, or act on frame numbers that belong to the click.
        if (m_click) {
            // A click in progress: move, press and release on frames of their own.
            if (m_frames == 2) {
                PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
            } else if (m_frames == 3) {
                PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
            } else if (m_frames >= 5) {
                // The click state is cleared before the callback runs, because the callback may
                // start the next click or phase, and resetting afterwards would wipe that out. The
                // callback is moved into a local for the same reason: a nested ClickAt assigns
                // m_afterClick, which would replace the function while it is still running.
                m_click = false;
                m_frames = 0;
                const std::function<void()> after = std::move(m_afterClick);
                after();
            }
            return;
        }
        // Looked up again on each frame, since the next and previous buttons and the low-fun alarm
        // change which villager this is.
        auto* unit = dynamic_cast<CKXUnit*>(level->GetActiveUnit().get());
        switch (m_phase) {
        case 0:
            if (m_frames >= 3) {
                // The clicks are nested because each one takes several frames: the second next is
                // sent from the callback of the first, and previous from the callback of the
                // second. With villagers A, B and C and A selected, the panel should go to B, then
                // C, then back to B, and B is the name kept in m_first.
                Click(*panel, CKXGameUnitDlg::ID_NEXT, [this, panel, level] {
                    m_notes << "next: " << Shown(*panel, *level) << "\n";
                    m_first = Name(*panel);
                    Click(*panel, CKXGameUnitDlg::ID_NEXT, [this, panel, level] {
                        const std::string shown = Shown(*panel, *level);
                        m_notes << "next again: " << (Name(*panel) != m_first ? "another villager" : shown) << "\n";
                        Click(*panel, CKXGameUnitDlg::ID_PREVIOUS, [this, panel, level] {
                            const std::string back = Shown(*panel, *level);
                            m_notes << "previous: " << (Name(*panel) == m_first ? "the first again" : back)
                                    << "\n";
                            Next(1);
                        });
                    });
                });
            }
            break;
        case 1:
            // No frame test is needed here: Click sets m_click at once, which keeps this case from
            // running again until the innermost callback moves on to phase 2.
            Click(*panel, CKXGameUnitDlg::ID_CENTRE, [this, level, unit] {
                // Both points are worked out when the click has finished, so a villager who walked
                // on in the meantime is compared at the present position, not the one at the time
                // of the press.
                const Ostrel::Geometry::CPoint point = CGameObjectTarget(unit, 0, 0).GetPoint();
                CGameObjectTarget target = level->GetCameraTarget();
                m_notes << "centre: camera " << (target.GetPoint() == point ? "to the villager" : "elsewhere")
                        << " in mode " << level->GetCameraMode() << "\n";
                Click(*panelOf(level), CKXGameUnitDlg::ID_SPEED, [this, level] {
                    m_notes << "speed check: mode " << level->GetSpeedMode();
                    Click(*panelOf(level), CKXGameUnitDlg::ID_SPEED, [this, level] {
                        m_notes << ", again " << level->GetSpeedMode() << "\n";
                        Next(2);
                    });
                });
            });
            break;
        case 2:
            if (unit == nullptr) {
                Finish("no active villager");
                return;
            }
            // The need is lowered on frame 1 and the icon read on frame 4, which leaves the panel
            // updates in between to notice the change.
            if (m_frames == 1) {
                unit->SetNeed(EUnitNeed::HUNGRY, 0.1f);
            } else if (m_frames == 4) {
                auto* icon = dynamic_cast<KXMenu::CUnitNeedIcon*>(panel->GetChildByID(CKXGameUnitDlg::ID_HUNGRY_ICON));
                m_notes << "hungry icon " << (icon != nullptr && icon->IsAlarmed() ? "pulses" : "still") << "\n";
                unit->SetNeed(EUnitNeed::HUNGRY, 1.0f);
                unit->AddRecentSkill(ESkill::SKILL_APPLE);
                unit->AddRecentSkill(ESkill::SKILL_BUILDER);
                // Cleared beforehand, so that a 1 read after the click must have been raised since
                // this point.
                level->SetEventFlag(ELevelEvent::ON_PLAYER_SKILL_BTN_CLICK, 0);
            } else if (m_frames == 8) {
                auto* bar = dynamic_cast<KXMenu::CSkillBarCtrl*>(panel->GetChildByID(CKXGameUnitDlg::ID_SKILL_BAR));
                // A missing bar is noted as -1, which tells it apart from a bar with no items. The
                // two skills added on frame 4 should give 2.
                m_notes << "skills shown " << (bar != nullptr ? bar->GetItemCount() : -1) << "\n";
                const CBaseControl* slot = bar != nullptr ? bar->GetItems().front()->GetChildByID(5133) : nullptr;
                if (slot == nullptr) {
                    Finish("no skill slot");
                    return;
                }
                ClickAt(slot->GetScreenRect(), [this, level] {
                    m_notes << "skill click: event " << int{level->GetEventFlag(ELevelEvent::ON_PLAYER_SKILL_BTN_CLICK)}
                            << "\n";
                    Next(3);
                });
            }
            break;
        case 3:
            if (m_frames == 1) {
                level->SetEventFlag(ELevelEvent::_AMBAR_IS_FULL_BTN_FLICK, 1);
            } else if (m_frames == 4) {
                auto* market = dynamic_cast<CMenuButton*>(panel->GetChildByID(CKXGameUnitDlg::ID_MARKET));
                const auto blink = market != nullptr ? market->GetFlicker() : nullptr;
                m_notes << "full storage: market " << (blink != nullptr && blink->IsActive() ? "blinks" : "still")
                        << ", event " << int{level->GetEventFlag(ELevelEvent::AMBAR_IS_FULL)} << "\n";
                // The flag is put back to 0 so that the storage no longer counts as full in the
                // phases that follow.
                level->SetEventFlag(ELevelEvent::_AMBAR_IS_FULL_BTN_FLICK, 0);
                Next(10);
            }
            break;
        case 10:
            // The selected villager bored, another one more so: the panel's alarm raises the
            // low-fun event, and the level sends the camera, locked, to the most bored villager.
            if (m_frames == 1) {
                // GetFirst and GetNext walk the list with a position the list itself keeps. The
                // loop runs to the end and takes the first villager who is not the selected one.
                CKXUnitsList* units = level->GetUnitsList();
                for (Ostrel::ref_ptr<KXObjects::IGameObject> other = units->GetFirst(); other != nullptr;
                     other = units->GetNext()) {
                    auto* villager = dynamic_cast<CKXUnit*>(other.get());
                    if (villager != nullptr && villager != unit && m_bored == nullptr) {
                        m_bored = villager;
                    }
                }
                if (unit == nullptr || m_bored == nullptr) {
                    Finish("no two villagers");
                    return;
                }
                // A lower value means more bored: 0.01 against 0.05 makes the other villager the
                // one the camera should pick, although the alarm comes from the selected one.
                SetFun(*m_bored, 0.01f);
                SetFun(*unit, 0.05f);
            } else if (m_bored != nullptr && level->GetSelectedUnit().get() == m_bored && level->IsCameraLocked()) {
                CGameObjectTarget target = level->GetCameraTarget();
                const bool onIt = target.GetPoint() == CGameObjectTarget(m_bored, 0, 0).GetPoint();
                m_notes << "low fun: event " << int{level->GetEventFlag(ELevelEvent::UNIT_FUN_IS_LOW)}
                        << ", the most bored villager selected, the camera locked " << (onIt ? "on it" : "elsewhere")
                        << "\n";
                SetFun(*m_bored, 1.0f);
                SetFun(*unit, 1.0f);
                m_bored = nullptr;
                // Jumping to 1000 marks the alarm as seen and steps past the give-up test at frame
                // 600. From 1001 on the phase waits for the camera to unlock, or for 600 more
                // frames to pass, before the drag begins.
                m_frames = 1000;
            } else if (m_frames > 1000 && (!level->IsCameraLocked() || m_frames > 1600)) {
                Next(4);
            } else if (m_frames == 600) {
                m_notes << "low fun: the camera never went to the most bored villager\n";
                Next(4);
            }
            break;
        case 4: {
            // The avatar held and dragged up into the play area hands the villager to the map's drag.
            const CRect avatar = panel->GetChildByID(3003)->GetScreenRect();
            const int x = (avatar.left + avatar.right) / 2;
            const int y = (avatar.top + avatar.bottom) / 2;
            // Motion, press and three further moves are sent on separate frames, so the game sees
            // a drag in stages: the pointer rests on the avatar, is pressed there, then moves up
            // to 560, 420 and 380.
            if (m_frames == 1) {
                PushMouse(SDL_MOUSEMOTION, x, y);
            } else if (m_frames == 3) {
                PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
            } else if (m_frames == 5) {
                PushMouse(SDL_MOUSEMOTION, x, 560);
            } else if (m_frames == 8) {
                PushMouse(SDL_MOUSEMOTION, x + 150, 420);
            } else if (m_frames == 11) {
                PushMouse(SDL_MOUSEMOTION, x + 250, 380);
            } else if (m_frames >= 14 && level->IsDragBegun()) {
                m_notes << "avatar drag: " << (level->GetSelectedUnit().get() == unit ? "the villager" : "another")
                        << " dragged on the map\n";
                PushMouse(SDL_MOUSEBUTTONUP, x + 250, 380);
                Next(5);
            } else if (m_frames > 200) {
                m_notes << "avatar drag: no drag on the map\n";
                Next(5);
            }
            break;
        }
        case 5:
            // The release was pushed on the last frame of phase 4, so a few frames pass before the
            // test that the drag has ended.
            if (m_frames == 4) {
                m_notes << "avatar dropped: " << (level->IsDragBegun() ? "still dragged" : "the drag ended") << "\n";
                // Saved at double speed: the continued game's check shows it.
                level->SetSpeedMode(1);
                m_notes << "saved at speed " << level->GetSpeedMode() << ": " << (level->SaveGame() ? "ok" : "failed")
                        << "\n";
                Finish("done");
            }
            break;
        default:
            break;
        }
    }

private:
    // Sets the need and its shown value together, so the two do not disagree while the alarm is
    // being tested.
    static void SetFun(CKXUnit& villager, float fun)
    {
        villager.SetNeed(EUnitNeed::FUN, fun);
        villager.SetShownNeed(EUnitNeed::FUN, fun);
    }
    // Returns a copy of the text, which lets m_first keep the earlier name after the panel has
    // moved on to another villager.
    static std::string Name(CKXGameUnitDlg& panel)
    {
        return std::string(panel.GetChildByID(CKXGameUnitDlg::ID_NAME)->GetText());
    }
    // The argument is not used: the panel is the one given to the latest Click. This spares the
    // nested callbacks from capturing it, but it is null until Click has been called once.
    static CKXGameUnitDlg* panelOf(CKXLevel* /*level*/) { return s_panel; }
    // The selected villager's name as the panel shows it, and whether the picture holds it.
    static std::string Shown(CKXGameUnitDlg& panel, CKXLevel& level)
    {
        auto* unit = dynamic_cast<CKXUnit*>(level.GetActiveUnit().get());
        auto* picture = dynamic_cast<KXMenu::CUnitImage*>(panel.GetChildByID(CKXGameUnitDlg::ID_PICTURE));
        const std::string name(panel.GetChildByID(CKXGameUnitDlg::ID_NAME)->GetText());
        // The name is checked before the picture, and on a mismatch the text found is returned, so
        // a failing run shows what the panel held.
        if (unit == nullptr || name != std::string(unit->GetName())) {
            return "not the selected villager: '" + name + "'";
        }
        return picture != nullptr && picture->GetUnit() == unit ? "name and picture" : "name without picture";
    }
    // The control with this id must exist in the panel, as its rectangle is read straight away.
    void Click(CKXGameUnitDlg& panel, int32_t id, std::function<void()> after)
    {
        s_panel = &panel;
        ClickAt(panel.GetChildByID(id)->GetScreenRect(), std::move(after));
    }
    // Aims at the middle of the rectangle, so left 100 and right 140 give x 120. Only the move is
    // sent now. Update presses on frame 2, releases on frame 3 and calls back on frame 5, so the
    // game has had time to handle the release. Calling this during another click would replace
    // that click's callback.
    void ClickAt(const CRect& rect, std::function<void()> after)
    {
        m_x = (rect.left + rect.right) / 2;
        m_y = (rect.top + rect.bottom) / 2;
        PushMouse(SDL_MOUSEMOTION, m_x, m_y);
        m_click = true;
        m_frames = 0;
        m_afterClick = std::move(after);
    }
    void Next(int phase)
    {
        m_phase = phase;
        m_frames = 0;
    }
    // The success path and the early exits both end here, so the notes gathered so far reach the
    // file even when a phase fails. The file goes to the working directory, which is the scratch
    // folder the test reads from.
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        OstrelTest::WriteBytes(fs::current_path() / "panel.txt", OstrelTest::Bytes(m_notes.str()));
        m_phase = -1;
        RequestQuit();
    }

    static inline CKXGameUnitDlg* s_panel = nullptr;
    std::ostringstream m_notes;
    CKXUnit* m_bored = nullptr;
    std::string m_first;
    std::function<void()> m_afterClick;
    int m_phase = 0;
    int m_frames = 0;
    bool m_click = false;
    int m_x = 0;
    int m_y = 0;
};

// The continued game's speed check, once the panel has drawn a few times.
class CUnitPanelContinueProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // The counter is raised last in the condition, so it counts running frames only, and the
        // equality lets the block run once, on the fifth.
        if (level != nullptr && level->GetGameTime() > 0.0f && ++m_frames == 5) {
            const CBaseControl* check =
                game->GetGameDesktop()->GetDownPanel()->GetChildByID(CKXGameUnitDlg::ID_SPEED);
            const std::string shown = check->HasStyle(Ostrel::Controls::StyleChecked) ? "checked" : "unchecked";
            OstrelTest::WriteBytes(fs::current_path() / "continued.txt",
                                   OstrelTest::Bytes(shown + " at speed " + std::to_string(level->GetSpeedMode())));
            RequestQuit();
        }
        // Quitting from here without the file having been written makes the test fail on the
        // missing continued.txt, rather than hang.
        if (time > 60.0) {
            RequestQuit();
        }
    }

private:
    int m_frames = 0;
};

TEST(UnitPanelRunTest, ThePanelFollowsTheSelectedVillagerAndItsButtonsWork)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const int code = ScreenTest::RunNewGameInChild<CUnitPanelProbe>(folder, [](CUnitPanelProbe&) {});
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    // An assertion that stops the test, since the next line reads the file.
    ASSERT_TRUE(fs::exists(folder / "panel.txt")) << log;
    const std::string notes = OstrelTest::ReadText(folder / "panel.txt");
    // One search for the whole block: the lines must follow one another in this order, and an
    // extra or altered line between them fails the test.
    EXPECT_NE(notes.find("next: name and picture\n"
                         "next again: another villager\n"
                         "previous: the first again\n"
                         "centre: camera to the villager in mode 3\n"
                         "speed check: mode 1, again 0\n"
                         "hungry icon pulses\n"
                         "skills shown 2\n"
                         "skill click: event 1\n"
                         "full storage: market blinks, event 1\n"
                         "low fun: event 1, the most bored villager selected, the camera locked on it\n"
                         "avatar drag: the villager dragged on the map\n"
                         "avatar dropped: the drag ended\n"
                         "saved at speed 1: ok\n"
                         "done\n"),
              std::string::npos)
        << notes;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;

    // Uses the same folder as the first run, because the game it continues is the one saved there
    // in phase 5. The two runs cannot be swapped or given separate folders.
    const int again = ScreenTest::RunFromMenuInChild<CUnitPanelContinueProbe>(folder, SCREEN_STATE_CONTINUE,
                                                                              [](CUnitPanelContinueProbe&) {});
    EXPECT_EQ(again, 0) << ScreenTest::LogOf(folder);
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << ScreenTest::LogOf(folder);
    // The check shows the continued level's mode. The continued game starts at normal speed (the
    // start sets it), so the doubled mode saved is not the one shown.
    const std::string continued = OstrelTest::ReadText(folder / "continued.txt");
    // Either matching pair passes. What fails is a check that disagrees with the level, such as
    // checked at speed 0.
    EXPECT_TRUE(continued == "checked at speed 1" || continued == "unchecked at speed 0") << continued;
}

} // namespace
