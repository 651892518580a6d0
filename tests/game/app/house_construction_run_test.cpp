// The program's own new game on the demo data set, played with SDL events: the first house stands,
// the second waits hidden behind its buy button, and three villagers live in room for five. Once the
// potatoes are in, the script offers the second house; buying it shows the site with its materials
// and its progress bar. Two villagers dragged onto the site build it: each gets the house's build
// pattern, the stage views step, the walk grid takes the house at half, and completion brings the
// camera and the sound (while the player rests), hides the pile, raises the limit to eight and ends
// the house task. The building is split by a Ctrl+S past half and a quit: a second start's Continue
// brings back the site's progress, stage view, bar, pile and decoration and the task still to do,
// and the builders finish it there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "engine/controls/Button.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/buildings/BuildingUpgrades.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using OstrelTest::PushMouse;
using ScreenTest::IsControlShown;

namespace fs = std::filesystem;

bool HasBuildTask(CKXLevel& level)
{
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level.GetTaskManager();
    for (int32_t index = 0; tasks != nullptr && index < tasks->GetTaskCount(); ++index) {
        const Ostrel::ref_ptr<KXTasks::CTaskBase> task = tasks->GetTask(index);
        if (dynamic_cast<const KXTasks::CKXBuildTask*>(task.get()) != nullptr &&
            task->GetState() != KXTasks::CTaskBase::STATE_FINISHING) {
            return true;
        }
    }
    return false;
}

KXObjects::CKXBuilding* House(CKXLevel& level, int32_t id)
{
    return dynamic_cast<KXObjects::CKXBuilding*>(level.GetObjectByID(id).get());
}

// What a save of the site has to bring back: the stage and its view, the bar, the pile, the
// decoration's bought state and the house task, on one line; the progress on the next.
std::string SiteSummary(CKXLevel& level)
{
    KXObjects::CKXBuilding* house = House(level, HOUSE_2);
    const KXObjects::IGameObject* pile = level.GetObjectByID(HOUSE_2_MATER).get();
    if (house == nullptr || pile == nullptr) {
        return "no house\n";
    }
    int bought = 0;
    if (const KXObjects::CBuildingUpgradesManager* upgrades = house->GetUpgrades()) {
        for (const auto& upgrade : upgrades->GetUpgrades()) {
            bought += upgrade->bBought ? 1 : 0;
        }
    }
    std::ostringstream text;
    text << "state " << house->GetConstructionState() << " stage " << house->GetCurrentStage() << " view "
         << house->GetCurrentState() << " bar " << IsControlShown(house->GetBarPanel().panel.get()) << " pile "
         << pile->IsVisible() << " decorations bought " << bought << " house task " << HasBuildTask(level) << "\n"
         << "progress " << house->GetProgress() << "\n";
    return text.str();
}

// Plays the new game up to the save and the quit; made for the continued game, it takes the site
// as the save left it and has it finished.
class CHouseProbe : public ScreenTest::CStepClockProbe {
public:
    explicit CHouseProbe(bool continued = false) : m_continued(continued) {}

protected:
    double TimeOut() const override { return 200.0; }

private:
    enum EPhase { LOOK, OFFER, BUY, CONFIRM, DRAG, BUILD, DONE };

    static Ostrel::Geometry::CPoint Centre(CKXLevel& level, const KXObjects::IGameObject& object)
    {
        const KXObjects::SObjectRect bounds = object.GetBounds();
        return level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    }

    // A click on the shown button, `spacing` frames at least after the last one.
    bool Clicked(Ostrel::Controls::CBaseControl* control, int spacing = 10)
    {
        auto* button = dynamic_cast<Ostrel::Controls::CButton*>(control);
        if (!IsControlShown(button) || m_frame - m_lastClick < spacing) {
            return false;
        }
        m_lastClick = m_frame;
        button->Click();
        return true;
    }

    void Step(CKXLevel& level) override
    {
        KXObjects::CKXBuilding* first = House(level, HOUSE_1);
        KXObjects::CKXBuilding* house = House(level, HOUSE_2);
        KXObjects::IGameObject* pile = level.GetObjectByID(HOUSE_2_MATER).get();
        if (first == nullptr || house == nullptr || pile == nullptr) {
            report << "no houses\n";
            Finish();
            return;
        }
        if (m_continued && m_phase == LOOK) {
            report << SiteSummary(level);
            m_phase = BUILD;
        }
        switch (m_phase) {
        case LOOK:
            if (m_frame < 5) {
                return;
            }
            report << "house 1 built " << (first->IsVisible() && first->GetConstructionState() == 2) << "\n";
            report << "house 2 hidden " << !house->IsVisible() << " pile hidden " << !pile->IsVisible() << "\n";
            report << "villagers " << level.GetUnitCount() << "/" << level.GetUnitCapacity() << "\n";
            m_phase = OFFER;
            return;
        case OFFER:
            // The potato task done, as its debug key does it.
            if (const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level.GetTaskManager();
                tasks != nullptr && tasks->GetTaskCount() > 0 && !HasBuildTask(level) &&
                tasks->GetTask(0)->GetState() != KXTasks::CTaskBase::STATE_FINISHING) {
                tasks->CompleteTask(0);
            }
            if (IsControlShown(house->GetBuyPanel().panel.get()) && HasBuildTask(level)) {
                report << "offered with its buy button\n";
                m_phase = BUY;
            }
            return;
        case BUY:
            if (Clicked(house->GetBuyPanel().panel->FindChildByID(KXObjects::CGamePlaceObject::kBuyButtonId))) {
                m_phase = CONFIRM;
            }
            return;
        case CONFIRM: {
            KXMenu::CTerraShopPopupDlg* popup =
                level.GetMapOverlay() != nullptr ? level.GetMapOverlay()->GetPopup() : nullptr;
            // The popup fades out half a second after the buy button's click unless the mouse
            // rests on it: its own button is taken as soon as it shows.
            if (popup != nullptr && Clicked(popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY), 1)) {
                return;
            }
            if (house->IsVisible() && house->GetConstructionState() == 1 && m_frame - m_lastClick > 5) {
                report << "site shown " << house->IsConstructionBegun() << " pile " << pile->IsVisible() << " bar "
                       << IsControlShown(house->GetBarPanel().panel.get()) << " state " << house->GetCurrentState() << "\n";
                m_phase = DRAG;
                m_dragFrame = m_frame;
            }
            return;
        }
        case DRAG:
            Drag(level, *house);
            return;
        case BUILD:
            Watch(level, *house, *pile);
            return;
        case DONE:
            return;
        }
    }

    static int32_t PatternOf(CKXLevel& level, int32_t id)
    {
        auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(id).get());
        const KXPatterns::CBasePattern* pattern =
            unit != nullptr ? dynamic_cast<const KXPatterns::CBasePattern*>(unit->GetCommand()) : nullptr;
        if (pattern == nullptr && unit != nullptr) {
            pattern = unit->GetRequestedPattern();
        }
        return pattern != nullptr ? pattern->GetPatternId() : 0;
    }

    // One drag of the villager onto the site, `at` frames into it: over the villager, pressed,
    // carried over the site, dropped. True once it is over.
    bool DragStep(CKXLevel& level, KXObjects::CKXBuilding& house, int32_t id, int at)
    {
        auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(id).get());
        if (unit == nullptr) {
            return true;
        }
        const Ostrel::Geometry::CPoint target = Centre(level, house);
        switch (at) {
        case 0:
            m_from = Centre(level, *unit);
            PushMouse(SDL_MOUSEMOTION, m_from.x, m_from.y);
            break;
        case 3:
            PushMouse(SDL_MOUSEBUTTONDOWN, m_from.x, m_from.y);
            break;
        case 7:
            PushMouse(SDL_MOUSEMOTION, target.x, target.y);
            break;
        case 10:
            PushMouse(SDL_MOUSEMOTION, target.x + 1, target.y);
            break;
        case 13:
            PushMouse(SDL_MOUSEBUTTONUP, target.x + 1, target.y);
            break;
        case 15:
            if (const int32_t pattern = PatternOf(level, id); pattern != 0) {
                m_given.insert(pattern);
            }
            break;
        default:
            break;
        }
        return at >= 20;
    }

    // Two villagers, one after the other, onto the site.
    void Drag(CKXLevel& level, KXObjects::CKXBuilding& house)
    {
        const int at = m_frame - m_dragFrame;
        const int round = at / 21;
        if (round < 2) {
            DragStep(level, house, kBuilders[round], at % 21);
            return;
        }
        report << "the house's build pattern given " << m_given.count(EPatternID::PATTERN_BUILD_HOUSE_2) << "\n";
        m_phase = BUILD;
    }

    // A builder whose work step is over is dragged onto the site again, as a player keeps them at it.
    void KeepBuilding(CKXLevel& level, KXObjects::CKXBuilding& house)
    {
        if (m_redrag >= 0) {
            if (DragStep(level, house, kBuilders[m_redragUnit], m_frame - m_redrag)) {
                m_redrag = -1;
            }
            return;
        }
        for (int index = 0; index < 2; ++index) {
            auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(kBuilders[index]).get());
            const bool idle = unit != nullptr && unit->GetCommand() == nullptr && unit->GetRequestedPattern() == nullptr;
            if (idle && house.IsUnderConstruction()) {
                m_redrag = m_frame;
                m_redragUnit = index;
                return;
            }
        }
    }

    // Ctrl+S once the walk grid has taken the site, between drags, and the program quit (which
    // saves once more as it leaves); what the site was at the end goes to "saved.txt".
    void SaveAndQuit(CKXLevel& level, const KXObjects::CKXBuilding& house)
    {
        if (m_saveFrame < 0 && m_halfSeen && m_redrag < 0 && house.GetProgress() < 0.9f) {
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            m_saveFrame = m_frame;
        } else if (m_saveFrame >= 0 && m_frame == m_saveFrame + 3) {
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            report << "views seen" << Views() << "\n";
            OstrelTest::WriteBytes(fs::current_path() / "saved.txt", OstrelTest::Bytes(SiteSummary(level)));
            m_phase = DONE;
            Finish();
        }
    }

    std::string Views() const
    {
        std::string views;
        for (const int32_t view : m_states) {
            views += " " + std::to_string(view);
        }
        return views;
    }

    void Watch(CKXLevel& level, KXObjects::CKXBuilding& house, KXObjects::IGameObject& pile)
    {
        m_states.insert(house.GetCurrentState());
        if (house.GetConstructionState() != 2 && !m_continued) {
            SaveAndQuit(level, house);
            if (m_phase == DONE) {
                return;
            }
        }
        if (house.GetConstructionState() != 2) {
            KeepBuilding(level, house);
        }
        if (!m_continued && house.GetProgress() >= 0.5f && !m_halfSeen && m_frame > m_halfFrame + 30) {
            if (m_halfFrame < 0) {
                m_halfFrame = m_frame;
            } else {
                const KXObjects::SObjectRect bounds = house.GetBounds();
                const int column = (bounds.left + bounds.right) / 2 / 16;
                const int row = ((bounds.top + bounds.bottom) / 2 + 20) / 16;
                report << "walk grid takes it at half "
                       << (level.GetWalkGrid() != nullptr && level.GetWalkGrid()->IsBlocked(column, row)) << "\n";
                m_halfSeen = true;
            }
        }
        if (house.GetConstructionState() != 2) {
            return;
        }
        if (!m_builtSeen) {
            m_builtSeen = true;
            m_builtFrame = m_frame;
            // The camera and the sound come only while the player has left the camera alone: a
            // drag of the last second (picking under the mouse) holds them back.
            const bool ceremony = level.GetCameraMode() == CKXLevel::CAMERA_GO_TO_LOCKED &&
                                  level.GetData()->IsSoundPlaying(KXData::BUILD_COMPLETE);
            report << "built: ceremony as the player rests " << (ceremony == level.IsCameraResting())
                   << " pile hidden " << !pile.IsVisible()
                   << " views seen" << Views() << "\n";
        }
        if (m_frame - m_builtFrame > 20) {
            report << "villagers " << level.GetUnitCount() << "/" << level.GetUnitCapacity() << "\n";
            report << "house task ended " << !HasBuildTask(level) << "\n";
            m_phase = DONE;
            Finish();
        }
    }

    static constexpr int32_t kBuilders[2] = {5001, 5002};

    const bool m_continued;
    EPhase m_phase = LOOK;
    int m_redrag = -1;
    int m_saveFrame = -1;
    int m_redragUnit = 0;
    std::set<int32_t> m_given;
    int m_lastClick = -100;
    int m_dragFrame = 0;
    int m_halfFrame = -1;
    int m_builtFrame = 0;
    bool m_halfSeen = false;
    bool m_builtSeen = false;
    std::set<int32_t> m_states;
    Ostrel::Geometry::CPoint m_from{};
};

// The house probe on the continued game.
class CContinuedHouseProbe final : public CHouseProbe {
public:
    CContinuedHouseProbe() : CHouseProbe(true) {}
};

float ProgressIn(const std::string& summary)
{
    const size_t at = summary.find("progress ");
    return at == std::string::npos ? -1.0f : std::stof(summary.substr(at + 9));
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The views of a "views seen" line, each after a space.
std::string ViewsIn(const std::string& report)
{
    const size_t at = report.find("views seen");
    return at == std::string::npos ? "" : report.substr(at + 10, report.find('\n', at) - at - 10);
}

TEST(HouseConstructionRunTest, TheSecondHouseIsBoughtBuiltByTwoVillagersAndRaisesTheLimit)
{
    // The debug keys' settings, for Ctrl+S.
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* pack : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / pack, folder / pack);
    }
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CHouseProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    const std::string views = ViewsIn(run.report);
    EXPECT_EQ(run.report, "house 1 built 1\n"
                          "house 2 hidden 1 pile hidden 1\n"
                          "villagers 3/5\n"
                          "offered with its buy button\n"
                          "site shown 1 pile 1 bar 1 state 4\n"
                          "the house's build pattern given 1\n"
                          "walk grid takes it at half 1\n"
                          "views seen" + views + "\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
    ASSERT_TRUE(fs::exists(folder / "saved.txt")) << run.log;
    const std::string saved = OstrelTest::ReadText(folder / "saved.txt");
    EXPECT_EQ(FirstLine(saved).rfind("state 1 stage ", 0), 0u) << saved;
    EXPECT_NE(saved.find(" bar 1 pile 1 decorations bought 0 house task 1\n"), std::string::npos) << saved;

    // The site comes back as it was left, and the builders finish it.
    const ScreenTest::SProbeRun continued = ScreenTest::RunFromMenuProbeIn<CContinuedHouseProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    EXPECT_EQ(FirstLine(continued.report), FirstLine(saved)) << continued.report << continued.log;
    // The builders go on working in the continued game's first updates.
    EXPECT_NEAR(ProgressIn(continued.report), ProgressIn(saved), 0.05f) << saved << continued.report;
    const std::string laterViews = ViewsIn(continued.report);
    const size_t summaryEnd = continued.report.find('\n', continued.report.find("progress "));
    ASSERT_NE(summaryEnd, std::string::npos) << continued.report << continued.log;
    EXPECT_EQ(continued.report.substr(summaryEnd + 1),
              "built: ceremony as the player rests 1 pile hidden 1 views seen" + laterViews +
                  "\n"
                  "villagers 3/8\n"
                  "house task ended 1\n")
        << continued.log;
    // Between them the two games showed all four stages.
    std::set<std::string> all;
    for (const std::string& list : {views, laterViews}) {
        std::istringstream words(list);
        for (std::string view; words >> view;) {
            all.insert(view);
        }
    }
    EXPECT_EQ(all.size(), 4u) << views << " /" << laterViews;
    EXPECT_EQ(continued.log.find("EXCEPTION"), std::string::npos) << continued.log;
}

} // namespace
