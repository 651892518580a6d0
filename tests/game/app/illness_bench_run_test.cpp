// The program's own new game on the demo data set, played with SDL mouse events: the first bench
// and the first-aid station are bought at their buy buttons; a villager dragged onto the bench
// walks there and rests on it, a second one dragged there is taken with nothing and, dragged onto
// the station, says it is healthy. Once illness is allowed an adult falls ill; dragged onto the
// station it pays, walks there and lies with the effect and the sound. Quitting saves during the
// treatment; the continued game goes on with the treatment from its time, without the effect, up to
// its cure at the healing time, keeps the sitter seated for a new two minutes and brings the
// illness countdown back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/LeisurePatterns.h"
#include "game/world/buildings/KXAmbulance.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/buildings/KXIllness.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using KXObjects::CKXAmbulance;
using KXObjects::CKXBench;
using KXObjects::CKXIllness;
using OstrelTest::PushMouse;
using ScreenTest::IsControlShown;

CKXBench* BenchOf(CKXLevel& level) { return dynamic_cast<CKXBench*>(level.GetObjectByID(BENCH_1).get()); }
CKXAmbulance* StationOf(CKXLevel& level)
{
    return dynamic_cast<CKXAmbulance*>(level.GetObjectByID(AMBULANCE).get());
}
CKXIllness* TimerOf(CKXLevel& level)
{
    return dynamic_cast<CKXIllness*>(level.GetObjectByID(ILLNESS_MANAGER).get());
}
CKXUnit* UnitOf(CKXLevel& level, int32_t id) { return dynamic_cast<CKXUnit*>(level.GetObjectByID(id).get()); }

const KXPatterns::CBasePattern* PatternOf(const CKXUnit& unit)
{
    if (const KXPatterns::CBasePattern* requested = unit.GetRequestedPattern()) {
        return requested;
    }
    return dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
}

bool Walkable(CKXLevel& level, const CKXUnit& unit)
{
    const Ostrel::Geometry::CVector2 at = unit.GetPosition();
    return level.GetWalkGrid() != nullptr &&
           !level.GetWalkGrid()->IsBlocked(static_cast<int>(at.x) / 16, static_cast<int>(at.y) / 16);
}

std::string Rounded(float value)
{
    std::ostringstream text;
    text << std::lround(value);
    return text.str();
}

class CTreatmentProbe final : public ScreenTest::CStepClockProbe {
protected:
    double TimeOut() const override { return 160.0; }

private:
    enum EPhase { LOOK, BUY_BENCH, BUY_STATION, ILLNESS, SIT, SECOND, HEALTHY, PATIENT, LYING, DONE };

    // Over the button, then pressed and released there, some frames apart. True once done.
    bool ClickStep(Ostrel::Controls::CBaseControl* button, int at)
    {
        if (!IsControlShown(button)) {
            return false;
        }
        const Ostrel::Controls::CRect rect = button->GetScreenRect();
        const int x = (rect.left + rect.right) / 2;
        const int y = (rect.top + rect.bottom) / 2;
        if (at == 0) {
            PushMouse(SDL_MOUSEMOTION, x, y);
        } else if (at == 4) {
            PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        } else if (at == 6) {
            PushMouse(SDL_MOUSEBUTTONUP, x, y);
        }
        return at >= 6;
    }

    // True once the camera has rested ten frames with both map points well in view; else the map is
    // scrolled to them, as a player does before acting.
    bool InView(CKXLevel& level, Ostrel::Geometry::CPoint first, Ostrel::Geometry::CPoint second)
    {
        const Ostrel::Geometry::CPoint origin = level.MapToScreen(0, 0);
        m_stillFrames = origin.x == m_origin.x && origin.y == m_origin.y ? m_stillFrames + 1 : 0;
        m_origin = origin;
        const auto inView = [&](Ostrel::Geometry::CPoint point) {
            const Ostrel::Geometry::CPoint at = level.MapToScreen(point.x, point.y);
            // Clear of the task list on the left and of the panels.
            return at.x > 300 && at.x < 960 && at.y > 130 && at.y < 560;
        };
        if (!inView(first) || !inView(second)) {
            level.StopCameraFollow();
            level.SetCameraPosition(static_cast<float>((first.x + second.x) / 2 - 630),
                                    static_cast<float>((first.y + second.y) / 2 - 300));
            m_stillFrames = 0;
        }
        return m_stillFrames >= 10;
    }

    static Ostrel::Geometry::CPoint CentreOf(const KXObjects::IGameObject& object)
    {
        const KXObjects::SObjectRect bounds = object.GetBounds();
        return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    }

    // The object's buy button shows the popup, whose buy button pays. True once bought.
    bool Buy(CKXLevel& level, KXObjects::CGamePlaceObject& object, int32_t item)
    {
        if (level.GetShop()->GetItem(item)->bought) {
            return true;
        }
        if (m_frame == m_phaseFrame && !InView(level, CentreOf(object), CentreOf(object))) {
            m_phaseFrame = m_frame + 1;
            return false;
        }
        const int at = m_frame - m_phaseFrame;
        if (at < 10) {
            const auto& panel = object.GetBuyPanel().panel;
            ClickStep(panel != nullptr ? panel->FindChildByID(KXObjects::CGamePlaceObject::kBuyButtonId) : nullptr,
                      at < 2 ? 0 : 10);
            return false;
        }
        KXMenu::CTerraShopPopupDlg* popup =
            level.GetMapOverlay() != nullptr ? level.GetMapOverlay()->GetPopup() : nullptr;
        if (popup != nullptr) {
            ClickStep(popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY), (at - 10) % 30);
        }
        return false;
    }

    // The villager carried from where it stands onto the object and dropped, once the camera has
    // come to rest (a purchase scrolls the map to what was bought). True once dropped.
    bool Drag(CKXLevel& level, const CKXUnit& unit, const KXObjects::IGameObject& target)
    {
        const KXObjects::SObjectRect bounds = target.GetBounds();
        const Ostrel::Geometry::CPoint to =
            level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
        if (m_frame == m_phaseFrame && !InView(level, CentreOf(unit), CentreOf(target))) {
            m_phaseFrame = m_frame + 1;
            return false;
        }
        const int at = m_frame - m_phaseFrame;
        if (at == 0) {
            const KXObjects::SObjectRect from = unit.GetBounds();
            m_from = level.MapToScreen((from.left + from.right) / 2, (from.top + from.bottom) / 2);
            PushMouse(SDL_MOUSEMOTION, m_from.x, m_from.y);
        } else if (at == 3) {
            PushMouse(SDL_MOUSEBUTTONDOWN, m_from.x, m_from.y);
        } else if (at == 7) {
            PushMouse(SDL_MOUSEMOTION, to.x, to.y);
        } else if (at == 10) {
            PushMouse(SDL_MOUSEMOTION, to.x + 1, to.y);
        } else if (at == 12) {
            // What the release will drop the villager on.
            m_dropTarget = 0;
            for (const auto& object : level.GetHoverList()) {
                if (object.get() == &target) {
                    m_dropTarget = target.GetId();
                }
            }
        } else if (at == 13) {
            PushMouse(SDL_MOUSEBUTTONUP, to.x + 1, to.y);
        }
        return at >= 16;
    }

    void Next(EPhase phase)
    {
        m_phase = phase;
        m_phaseFrame = m_frame + 1;
    }

    void Step(CKXLevel& level) override
    {
        CKXBench* bench = BenchOf(level);
        CKXAmbulance* station = StationOf(level);
        CKXIllness* timer = TimerOf(level);
        if (bench == nullptr || station == nullptr || timer == nullptr) {
            report << "no bench, station or illness timer\n";
            Finish();
            return;
        }
        // A sitter that stays tired: the rest alone does not end before the bench's two minutes.
        if (CKXUnit* sitter = m_sitter != 0 && bench->GetSeatedUnit() != nullptr ? UnitOf(level, m_sitter) : nullptr) {
            sitter->SetNeed(EUnitNeed::TIRED, 0.0f);
            sitter->SetShownNeed(EUnitNeed::TIRED, 0.0f);
        }
        switch (m_phase) {
        case LOOK:
            if (m_frame < 5) {
                return;
            }
            // The villagers do only what the player makes them do.
            ScreenTest::HoldDecisionMaker(level);
            report << "bench hidden " << !bench->IsVisible() << " station hidden " << !station->IsVisible() << "\n";
            Next(BUY_BENCH);
            return;
        case BUY_BENCH:
            if (Buy(level, *bench, EShopItems::SHOP_BENCH_1)) {
                report << "bench bought and shown " << bench->IsVisible() << "\n";
                Next(BUY_STATION);
            }
            return;
        case BUY_STATION:
            if (Buy(level, *station, EShopItems::SHOP_AMBULANCE)) {
                report << "station bought and shown " << station->IsVisible() << "\n";
                // As the demo script does once its intro is done.
                level.SetEventFlag(ELevelEvent::ALLOW_ILLNESS, 1);
                Next(ILLNESS);
            }
            return;
        case ILLNESS:
            for (const Ostrel::ref_ptr<CKXUnit>& villager : ScreenTest::CollectVillagers(level)) {
                if (villager->IsSick()) {
                    m_sick = villager->GetId();
                } else if (m_sitter == 0) {
                    m_sitter = villager->GetId();
                } else {
                    m_second = villager->GetId();
                }
            }
            if (m_sick != 0) {
                const CKXUnit* sick = UnitOf(level, m_sick);
                report << "an adult falls ill "
                       << (static_cast<float>(sick->GetAge()) >= CDef::Get(KXDef::CHILD_CAN_WORK).floatValue)
                       << ", the countdown restarts " << (timer->GetCountdown() > 0.0f) << "\n";
                // Tired enough to stay on the bench.
                UnitOf(level, m_sitter)->SetNeed(EUnitNeed::TIRED, 0.0f);
                UnitOf(level, m_sitter)->SetShownNeed(EUnitNeed::TIRED, 0.0f);
                Next(SIT);
            } else {
                m_sitter = 0;
                m_second = 0;
            }
            return;
        case SIT: {
            CKXUnit* sitter = UnitOf(level, m_sitter);
            if (!m_dropped) {
                m_dropped = Drag(level, *sitter, *bench);
                if (m_dropped) {
                    const auto* sit = dynamic_cast<const KXPatterns::PtrBenchSit*>(PatternOf(*sitter));
                    report << "dragged onto the bench it gets its sit pattern " << (sit != nullptr && sit->GetBench() == bench)
                           << "\n";
                }
                return;
            }
            if (bench->GetSeatedUnit() == sitter && sitter->GetActivity() == EUnitActivity::REST) {
                report << "it walks there and sits in the rest look\n";
                m_dropped = false;
                Next(SECOND);
            }
            return;
        }
        case SECOND: {
            CKXUnit* second = UnitOf(level, m_second);
            if (Drag(level, *second, *bench)) {
                report << "a second one on the occupied bench is taken with nothing "
                       << (m_dropTarget == BENCH_1 && dynamic_cast<const KXPatterns::PtrBenchSit*>(PatternOf(*second)) == nullptr)
                       << "\n";
                Next(HEALTHY);
            }
            return;
        }
        case HEALTHY: {
            CKXUnit* second = UnitOf(level, m_second);
            // The saying is given at the drop and may be over before the drag's last frame.
            if (const auto* say = dynamic_cast<const KXPatterns::UnitSayWithFiasco*>(PatternOf(*second));
                say != nullptr && m_said.empty()) {
                m_said = say->GetText().c_str();
            }
            if (Drag(level, *second, *station)) {
                report << "dragged onto the station it says '" << m_said << "'\n";
                Next(PATIENT);
            }
            return;
        }
        case PATIENT: {
            CKXUnit* sick = UnitOf(level, m_sick);
            // Taken in once its health has begun to fall.
            if (m_frame == m_phaseFrame && sick->GetShownNeed(EUnitNeed::HEALTH) >= 0.94f) {
                m_phaseFrame = m_frame + 1;
                return;
            }
            if (m_frame == m_phaseFrame) {
                m_money = level.GetMoney();
            }
            if (Drag(level, *sick, *station)) {
                const KXPatterns::CBasePattern* pattern = PatternOf(*sick);
                const auto& signs = station->GetMoneyShow().GetItems();
                report << "the sick one pays " << m_money - level.GetMoney() << " with the sign "
                       << (signs.empty() ? 0 : signs.back().value) << " and gets pattern "
                       << (pattern != nullptr ? pattern->GetPatternId() : 0) << "\n";
                Next(LYING);
            }
            return;
        }
        case LYING: {
            CKXUnit* sick = UnitOf(level, m_sick);
            if (m_lying && station->GetPatient() == nullptr) {
                const CAmbientSound* sound = station->GetObjectSound();
                report << "it leaves after " << Rounded(m_treated) << " s cured " << !sick->IsSick() << " standing "
                       << (sick->GetActivity() == EUnitActivity::STAND) << " the sound off "
                       << (sound == nullptr || !sound->IsEnabled()) << "\n";
                // Back to the save made during the treatment, which quitting saves again.
                const bool loaded = level.LoadSaveImage(m_image.data(), m_image.size());
                CKXAmbulance* restored = StationOf(level);
                CKXBench* seat = BenchOf(level);
                CKXIllness* countdown = TimerOf(level);
                report << "loaded " << loaded << ": the treatment goes on from "
                       << (restored != nullptr ? Rounded(restored->GetTreatTime()) : "-") << " s without the effect "
                       << (restored != nullptr && restored->GetEffectHandle() == 0) << ", the sitter as saved "
                       << (seat != nullptr && (seat->GetSeatedUnit() != nullptr) == m_seatedAtSave &&
                           (!m_seatedAtSave || seat->GetSeatedTime() < 1.0f))
                       << ", the countdown back "
                       << (countdown != nullptr && std::abs(countdown->GetCountdown() - m_countdown) < 0.01f) << "\n";
                // Last, as it decides what the continued game is to show of the sitter.
                report << "the sitter seated at the save " << m_seatedAtSave << "\n";
                Next(DONE);
                Finish();
                return;
            }
            if (station->GetPatient() != sick) {
                return;
            }
            m_treated = station->GetTreatTime();
            if (!m_lying) {
                m_lying = true;
                const CAmbientSound* sound = station->GetObjectSound();
                report << "it walks there and lies in the doctor's look " << (sick->GetActivity() == EUnitActivity::DOCTOR_REST)
                       << " with the effect " << (station->GetEffectHandle() != 0) << " and the sound "
                       << (sound != nullptr && sound->IsEnabled()) << "\n";
            }
            // The sitter's two minutes may be over by now: it is dragged onto the bench again, and
            // the save waits until it sits there, while the treatment goes on.
            if (m_image.empty() && station->GetTreatTime() >= 5.0f && bench->GetSeatedUnit() == nullptr) {
                CKXUnit* sitter = UnitOf(level, m_sitter);
                if (!m_resitting) {
                    m_resitting = true;
                    m_phaseFrame = m_frame;
                }
                if (!m_dropped && Drag(level, *sitter, *bench)) {
                    m_dropped = true;
                }
                return;
            }
            if (m_image.empty() && station->GetTreatTime() >= 5.0f) {
                m_seatedAtSave = bench->GetSeatedUnit() != nullptr;
                report << "saved during the treatment " << level.BuildSaveImage(m_image) << " at "
                       << Rounded(station->GetTreatTime()) << " s\n";
                m_countdown = timer->GetCountdown();
            }
            return;
        }
        case DONE:
            return;
        }
    }

    EPhase m_phase = LOOK;
    int m_phaseFrame = 0;
    int32_t m_sick = 0;
    int32_t m_sitter = 0;
    int32_t m_second = 0;
    int32_t m_money = 0;
    bool m_dropped = false;
    bool m_lying = false;
    Ostrel::Geometry::CPoint m_from{};
    Ostrel::Geometry::CPoint m_origin{};
    int m_stillFrames = 0;
    int32_t m_dropTarget = 0;
    std::string m_said;
    std::vector<uint8_t> m_image;
    float m_countdown = 0.0f;
    float m_treated = 0.0f;
    bool m_seatedAtSave = false;
    bool m_resitting = false;
};

// The continued game: what came back, then the end of the treatment and of the rest. It only
// watches, so its frames may each cover many update steps.
class CContinueProbe final : public ScreenTest::CScriptedClockProbe {
protected:
    double TimeOut() const override { return 200.0; }

private:
    void Step(CKXLevel& level) override
    {
        CKXBench* bench = BenchOf(level);
        CKXAmbulance* station = StationOf(level);
        CKXIllness* timer = TimerOf(level);
        if (bench == nullptr || station == nullptr || timer == nullptr) {
            report << "no bench, station or illness timer\n";
            Finish();
            return;
        }
        if (m_frame == 0) {
            const Ostrel::ref_ptr<CKXUnit> patient = station->GetPatient();
            m_patient = patient != nullptr ? patient->GetId() : 0;
            m_sitter = bench->GetSeatedUnit() != nullptr ? bench->GetSeatedUnit()->GetId() : 0;
            m_start = level.GetGameTime();
            report << "the treatment goes on " << (m_patient != 0) << " from " << Rounded(station->GetTreatTime())
                   << " s without the effect " << (station->GetEffectHandle() == 0) << "\n";
            if (m_sitter != 0) {
                report << "the sitter stays seated for a new span " << (bench->GetSeatedTime() < 1.0f) << "\n";
            }
            report << "the countdown came back " << (timer->GetCountdown() > 0.0f) << "\n";
            return;
        }
        // The restored treatment runs on to its end.
        if (m_patient != 0 && !m_discharged) {
            if (station->GetPatient() != nullptr) {
                m_treated = station->GetTreatTime();
            } else {
                m_discharged = true;
                const CKXUnit* patient = UnitOf(level, m_patient);
                report << "it leaves after " << Rounded(m_treated) << " s cured "
                       << (patient != nullptr && !patient->IsSick()) << "\n";
            }
        }
        // A sitter that stays tired: the rest alone does not end before the bench's two minutes.
        if (CKXUnit* sitter = m_sitter != 0 && bench->GetSeatedUnit() != nullptr ? UnitOf(level, m_sitter) : nullptr) {
            sitter->SetNeed(EUnitNeed::TIRED, 0.0f);
            sitter->SetShownNeed(EUnitNeed::TIRED, 0.0f);
        }
        if (m_sitter != 0 && bench->GetSeatedUnit() == nullptr && !m_stood) {
            m_stood = true;
            const CKXUnit* sitter = UnitOf(level, m_sitter);
            report << "the sitter stands up after two minutes " << (level.GetGameTime() - m_start >= 119.0f)
                   << " at a walkable point " << Walkable(level, *sitter) << "\n";
        }
        if ((m_stood || m_sitter == 0) && (m_discharged || m_patient == 0)) {
            Finish();
        }
    }

    int32_t m_patient = 0;
    float m_treated = 0.0f;
    bool m_discharged = false;
    int32_t m_sitter = 0;
    float m_start = 0.0f;
    bool m_stood = false;
};

TEST(IllnessBenchRunTest, VillagersRestOnTheBenchAndAreTreatedAtTheStationAcrossASave)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CTreatmentProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    // The treatment's time at the save: the save waits for the sitter, who may have to be seated
    // again first.
    const std::string savedLine = "saved during the treatment 1 at ";
    const size_t savedAt = run.report.find(savedLine);
    ASSERT_NE(savedAt, std::string::npos) << run.report;
    const std::string saved = run.report.substr(savedAt + savedLine.size(),
                                                run.report.find(" s\n", savedAt) - savedAt - savedLine.size());
    EXPECT_EQ(run.report, std::string("bench hidden 1 station hidden 1\n"
                          "bench bought and shown 1\n"
                          "station bought and shown 1\n"
                          "an adult falls ill 1, the countdown restarts 1\n"
                          "dragged onto the bench it gets its sit pattern 1\n"
                          "it walks there and sits in the rest look\n"
                          "a second one on the occupied bench is taken with nothing 1\n"
                          "dragged onto the station it says 'I am perfectly healthy!'\n"
                          "the sick one pays 15 with the sign -15 and gets pattern 128\n"
                          "it walks there and lies in the doctor's look 1 with the effect 1 and the sound 1\n"
                          "saved during the treatment 1 at ") + saved + " s\n"
                          "it leaves after 20 s cured 1 standing 1 the sound off 1\n"
                          "loaded 1: the treatment goes on from " + saved + " s without the effect 1, the sitter as saved 1, "
                          "the countdown back 1\n"
                          "the sitter seated at the save 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;

    ScreenTest::SProbeRun again;
    again.code = ScreenTest::RunFromMenuInChild<CContinueProbe>(folder, SCREEN_STATE_CONTINUE, [&](CContinueProbe& probe) {
        OstrelTest::WriteBytes(folder / "continued.txt", OstrelTest::Bytes(probe.report.str()));
    });
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(again.code, 0) << log;
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << log;
    EXPECT_EQ(OstrelTest::ReadText(folder / "continued.txt"),
              "the treatment goes on 1 from " + saved + " s without the effect 1\n"
                          "the sitter stays seated for a new span 1\n"
                          "the countdown came back 1\n"
                          "it leaves after 20 s cured 1\n"
                          "the sitter stands up after two minutes 1 at a walkable point 1\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
