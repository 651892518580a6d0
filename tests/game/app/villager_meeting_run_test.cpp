// The program's own new game on the demo data set, headless, played with SDL events: hovering a
// villager sets the hand cursor; dragging another one over it takes that one off the map, draws it at
// the cursor with its shadow, plays a pick-up sound and shows the talking icon over the hovered one;
// dropping it on bare ground plays the drop sound with its dust; and a child ordered to work says so
// in a balloon that pops in, holds and fades.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/objects/GlintObject.h"
#include "game/world/units/Balloons.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::PushMouse;

class CMeetingProbe final : public ScreenTest::CFrameProbe {
protected:
    double TimeOut() const override { return 120.0; }

private:
    CKXUnit* Unit(CKXLevel& level, int32_t id) { return dynamic_cast<CKXUnit*>(level.GetObjectByID(id).get()); }

    Ostrel::Geometry::CPoint ScreenPointOf(CKXLevel& level, CKXUnit& unit)
    {
        const KXObjects::SObjectRect bounds = unit.GetBounds();
        return level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    }

    bool PickSoundPlaying(KXData::CKXData& data, const CKXUnit& unit)
    {
        for (int32_t id = KXData::FEMALE_PICK_1; id <= KXData::UNIT_WISH_COMPLETE; ++id) {
            const bool pick = (id >= KXData::FEMALE_PICK_1 && id < KXData::FEMALE_PICK_1 + 3) ||
                              (id >= KXData::MALE_PICK_1 && id < KXData::MALE_PICK_1 + 3);
            if (pick && data.IsSoundPlaying(static_cast<KXData::ESoundID>(id))) {
                return true;
            }
        }
        return data.IsSoundPlaying(static_cast<KXData::ESoundID>(unit.GetCoughSound()));
    }

    void Step(CKXLevel& level) override
    {
        CKXUnit* hovered = Unit(level, 5001);
        CKXUnit* carried = Unit(level, 5002);
        CKXUnit* child = Unit(level, 5003);
        KXData::CKXData* data = level.GetData();
        if (hovered == nullptr || carried == nullptr || child == nullptr || data == nullptr) {
            report << "no villagers\n";
            Finish();
            return;
        }
        // The pick-up sounds are short: listen at every frame of the drag, not only when reporting.
        if (m_frame >= 5 && m_frame <= 13) {
            m_pickHeard = m_pickHeard || PickSoundPlaying(*data, *carried);
        }
        switch (m_frame) {
        case 0: {
            // Grown-ups both, healthy: the two would talk.
            hovered->SetAge(30.0f);
            carried->SetAge(30.0f);
            hovered->SetSick(false);
            carried->SetSick(false);
            m_at = ScreenPointOf(level, *hovered);
            m_from = ScreenPointOf(level, *carried);
            PushMouse(SDL_MOUSEMOTION, m_at.x, m_at.y);
            break;
        }
        case 3:
            report << "hand cursor " << (level.GetCursor() == 2) << "\n";
            m_from = ScreenPointOf(level, *carried);
            PushMouse(SDL_MOUSEMOTION, m_from.x, m_from.y);
            break;
        case 5:
            PushMouse(SDL_MOUSEBUTTONDOWN, m_from.x, m_from.y);
            break;
        case 8:
            m_at = ScreenPointOf(level, *hovered);
            PushMouse(SDL_MOUSEMOTION, m_at.x, m_at.y);
            break;
        case 10:
            PushMouse(SDL_MOUSEMOTION, m_at.x + 1, m_at.y);
            break;
        case 13: {
            report << "carried " << carried->IsDragged() << " off the map " << !carried->IsVisible() << " shadow "
                   << (carried->GetRender()->Pose().shadowOffset == 50.0f) << " pick-up sound "
                   << m_pickHeard << "\n";
            const CKXUnitBaloon& display = *level.GetUnitBalloons();
            KXBaloon::CBaseBaloon* shown = display.GetCurrent() != nullptr ? display.GetCurrent() : display.GetPending();
            const auto* icon = dynamic_cast<const KXBaloon::CSpriteBaloon*>(shown);
            report << "talking icon " << (shown != nullptr && shown == hovered->GetBalloon().get() && icon != nullptr &&
                                          icon->GetSprite() == data->GetProductIcon(EWish::WISH_TO_COMMUNICATE))
                   << "\n";
            // Down to bare ground below the pair.
            m_ground = {m_at.x, m_at.y + 120};
            PushMouse(SDL_MOUSEMOTION, m_ground.x, m_ground.y);
            break;
        }
        case 16:
            PushMouse(SDL_MOUSEBUTTONUP, m_ground.x, m_ground.y);
            break;
        case 18: {
            bool dust = false;
            for (int32_t id = 6000; id < 6499; ++id) {
                dust = dust || dynamic_cast<KXObjects::CKXGlintObject*>(level.GetObjectByID(id).get()) != nullptr;
            }
            report << "dropped " << (!carried->IsDragged() && carried->IsVisible()) << " drop sound "
                   << data->IsSoundPlaying(KXData::UNIT_DROP) << " dust " << dust << "\n";
            // A child (below CHILD_CAN_WORK) ordered to work.
            child->SetAge(0.0f);
            child->SetPattern(new KXPatterns::CBasePattern(50), true, false);
            break;
        }
        default:
            if (m_frame > 18) {
                WatchRefusal(*child);
            }
            break;
        }
    }

    // Notes each new segment of the child's balloon display until the balloon has gone.
    void WatchRefusal(CKXUnit& child)
    {
        CKXUnitBaloon& display = child.GetWishes()->GetDisplay();
        if (display.GetCurrent() != nullptr && m_said.empty()) {
            m_said = std::string(display.GetCurrent()->GetText().View());
        }
        const int32_t segment = display.GetSegment();
        if (segment != m_lastSegment) {
            m_segments += std::to_string(segment) + " ";
            m_lastSegment = segment;
        }
        if ((segment == -1 && m_segments.find('2') != std::string::npos) || m_frame > 600) {
            const std::string expected(CKXLocaleManager::GetInstance().GetString("SAY_I_CANT_WORK").View());
            report << "said " << (!m_said.empty() && m_said == expected) << " segments " << m_segments << "\n";
            Finish();
        }
    }

    Ostrel::Geometry::CPoint m_at{};
    Ostrel::Geometry::CPoint m_from{};
    Ostrel::Geometry::CPoint m_ground{};
    std::string m_said;
    std::string m_segments;
    int32_t m_lastSegment = -1;
    bool m_pickHeard = false;
};

TEST(VillagerMeetingRunTest, HoverDragDropAndARefusingChildOnTheDemoGame)
{
    const auto& [code, log, report] = ScreenTest::RunLevelProbe<CMeetingProbe>();
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(report, "hand cursor 1\n"
                      "carried 1 off the map 1 shadow 1 pick-up sound 1\n"
                      "talking icon 1\n"
                      "dropped 1 drop sound 1 dust 1\n"
                      "said 1 segments 0 1 2 -1 \n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
