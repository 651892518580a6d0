// Research in the real program on the demo data set, played with SDL events and a script of the
// test's own that leaves the villagers alone. A villager dropped on the well drinks. The trophy is
// bought at its buy button and researched by a dragged villager: tech points fall, the bar fills
// and hides once done, and a second after the research is done comes its burst. The chest is
// bought and researched, opens and shows the third figurine; a villager dropped on it sends it
// flying, the camera goes to the fountain, and its place shows and raises its event.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/controls/Slider.h"
#include "game/world/decor/Figurines.h"
#include "game/world/decor/ScienceObject.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/PlaceRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using KXObjects::CGamePlaceObject;
using KXObjects::CKXGrassFigurine;
using KXObjects::CKXScienceObj;

constexpr const char* kScript =
    "<level><script>"
    "<block offset=\"1\"><object object=\"WELL_TRASH\" visible=\"0\"/></block>"
    "</script></level>";

template <typename T>
T* Object(CKXLevel& level, int32_t id)
{
    return dynamic_cast<T*>(level.FindObjectByID(id));
}

int32_t BarValue(const CGamePlaceObject& object)
{
    const KXObjects::CTerraBtnPanel* bar = object.GetBarPanel().panel.get();
    const auto* progress = bar != nullptr ? dynamic_cast<const Ostrel::Controls::CProgressBar*>(
                                                bar->FindChildByID(CKXScienceObj::kProgressBarId))
                                          : nullptr;
    return progress != nullptr && ScreenTest::IsControlShown(bar) ? progress->GetValue() : -1;
}

class CResearchProbe final : public ScreenTest::CPlaceRun {
private:
    enum EPhase {
        LOOK,
        WELL_DRINK,
        BUY_KUBOK,
        STUDY_KUBOK,
        KUBOK_DONE,
        KUBOK_FEEDBACK,
        BUY_CHEST,
        STUDY_CHEST,
        CHEST_OPEN,
        LAUNCH_THIRD,
        THIRD_CAMERA,
        THIRD_PLACE,
        DONE
    };

    void Play(CKXLevel& level) override
    {
        auto* kubok = Object<CKXScienceObj>(level, KUBOK_SCIENCE);
        auto* chest = Object<CKXScienceObj>(level, CHEST);
        auto* third = Object<CKXGrassFigurine>(level, FIGURINE_3);
        auto* well = Object<CGamePlaceObject>(level, WELL);
        KXObjects::IGameObject* litter = level.FindObjectByID(WELL_TRASH);
        if (kubok == nullptr || chest == nullptr || third == nullptr ||
            well == nullptr || litter == nullptr) {
            report << "missing a research object\n";
            Finish();
            return;
        }
        switch (static_cast<EPhase>(m_phase)) {
        case LOOK:
            if (m_at < 5) {
                return;
            }
            m_villagers = ScreenTest::CollectVillagers(level);
            if (m_villagers.size() < 3) {
                report << "too few villagers\n";
                Finish();
                return;
            }
            ScreenTest::HoldDecisionMaker(level);
            level.AddMoney(2000, false);
            level.SetTechpoints(60.0f);
            for (const auto& villager : m_villagers) {
                villager->SetAge(30.0f);
            }
            // The well's litter starts hidden in the demo: the well is in use at once.
            report << "trophy hidden " << !kubok->IsVisible() << ", litter shown " << litter->IsVisible()
                   << ", well active " << well->IsActive() << " hover " << well->OnMouseOver(false) << "\n";
            Next(WELL_DRINK);
            return;
        case WELL_DRINK:
            if (!Shown(level, *well)) {
                return;
            }
            if (m_at == 0 && !Idle(Villager(1))) {
                m_at = -1;
                return;
            }
            if (Drag(level, Villager(1), *well)) {
                report << "at the well: " << Answer(Villager(1)) << "\n";
                Villager(0).CancelCommand();
                Villager(1).CancelCommand();
                Next(BUY_KUBOK);
            }
            return;
        case BUY_KUBOK:
            if (!Shown(level, *kubok)) {
                return;
            }
            if (Buy(level, *kubok, EShopItems::SHOP_KUBOK_SCIENCE)) {
                report << "trophy bought: visible " << kubok->IsVisible() << " state " << kubok->GetResearchState()
                       << " study " << kubok->GetResearchTime() << " s\n";
                Next(STUDY_KUBOK);
            }
            return;
        case STUDY_KUBOK:
            if (m_at == 0 && !Idle(Villager(0))) {
                m_at = -1;
                return;
            }
            if (Drag(level, Villager(0), *kubok)) {
                report << "at the trophy: " << Answer(Villager(0)) << "\n";
                m_points = level.GetTechpoints();
                m_bar = -1;
                Next(KUBOK_DONE);
            }
            return;
        case KUBOK_DONE:
            m_bar = std::max(m_bar, BarValue(*kubok));
            if (kubok->GetResearchState() != CKXScienceObj::RESEARCH_DONE) {
                GaveUp("the trophy's research never ended", DONE);
                return;
            }
            report << "trophy researched: tech points fell " << (level.GetTechpoints() <= m_points - 1.5f)
                   << ", bar filled " << (m_bar > 0) << ", bar hidden " << (BarValue(*kubok) < 0) << "\n";
            m_doneAt = level.GetGameTime();
            m_effects = level.GetGlintManager().GetEffectCount();
            Next(KUBOK_FEEDBACK);
            return;
        case KUBOK_FEEDBACK:
            if (kubok->IGameObject::IsActive()) {
                GaveUp("the trophy's feedback never came", DONE);
                return;
            }
            {
                const float after = level.GetGameTime() - m_doneAt;
                report << "feedback a second later " << (after >= 0.95f && after < 1.5f) << ", burst "
                       << (level.GetGlintManager().GetEffectCount() > m_effects) << "\n";
            }
            Next(BUY_CHEST);
            return;
        case BUY_CHEST:
            if (!Shown(level, *chest)) {
                return;
            }
            if (Buy(level, *chest, EShopItems::SHOP_FIGURINE_3)) {
                report << "chest bought: view " << chest->GetCurrentState() << " state " << chest->GetResearchState()
                       << "\n";
                Next(STUDY_CHEST);
            }
            return;
        case STUDY_CHEST:
            if (m_at == 0 && !Idle(Villager(1))) {
                m_at = -1;
                return;
            }
            if (Drag(level, Villager(1), *chest, ScreenTest::CPlaceRun::LEFT)) {
                report << "at the chest: " << Answer(Villager(1)) << "\n";
                Next(CHEST_OPEN);
            }
            return;
        case CHEST_OPEN:
            if (!third->IsVisible()) {
                GaveUp("the chest never opened", DONE);
                return;
            }
            report << "chest open: view " << chest->GetCurrentState() << " hoverable " << chest->IsHoverAble()
                   << ", third figurine shown " << third->IsVisible() << "\n";
            Next(LAUNCH_THIRD);
            return;
        case LAUNCH_THIRD:
            if (!Shown(level, *third)) {
                // The chest's researcher stands by the figurine: sent off, it takes no drop meant for it.
                Villager(1).CancelCommand();
                Villager(1).PlaceAt({1300.0f, 1250.0f});
                return;
            }
            if (m_at == 0 && !Idle(Villager(2))) {
                m_at = -1;
                return;
            }
            if (Drag(level, Villager(2), *third, ScreenTest::CPlaceRun::LEFT)) {
                report << "third figurine flying " << !third->IsVisible() << "\n";
                Next(THIRD_CAMERA);
            }
            return;
        case THIRD_CAMERA: {
            // The villager stands a second, then the camera goes to the fountain, locked.
            const KXObjects::IGameObject* fountain = level.FindObjectByID(FOUNTAIN);
            const CGameObjectTarget& target = level.GetCameraTarget();
            const bool atFountain = fountain != nullptr && target.GetObject() == nullptr &&
                                    std::abs(target.GetStoredPoint().x - static_cast<int32_t>(fountain->GetPosition().x)) <= 1;
            if (level.GetCameraMode() != CKXLevel::CAMERA_GO_TO_LOCKED || !atFountain) {
                GaveUp("the camera never went to the fountain", THIRD_PLACE);
                return;
            }
            report << "camera to the fountain, locked\n";
            Next(THIRD_PLACE);
            return;
        }
        case THIRD_PLACE: {
            const KXObjects::IGameObject* place = level.FindObjectByID(FIGURINE_3_PLACE);
            if (place == nullptr || !place->IsVisible() || level.GetEventFlag(ELevelEvent::ON_FIGURINE_PLACE_3) == 0) {
                GaveUp("the third place never showed", DONE);
                return;
            }
            report << "third place shown, event raised\n";
            Next(DONE);
            return;
        }
        case DONE:
            Finish();
            return;
        }
    }

    // A villager about something else is stopped, and the drag waits until it stands idle.
    static bool Idle(CKXUnit& unit)
    {
        if (unit.GetCommand() == nullptr && unit.GetRequestedPattern() == nullptr) {
            return true;
        }
        unit.CancelCommand();
        return false;
    }

    // The camera over the object once a phase, so that its buttons and the drags lie in the play
    // area; the phase's steps start three frames later, once the controls have followed it.
    bool Shown(CKXLevel& level, const KXObjects::IGameObject& object)
    {
        const int key = m_phase;
        if (m_shownFor == key) {
            return true;
        }
        m_shownFor = key;
        const Ostrel::Geometry::CVector2 at = object.GetPosition();
        level.SetCameraPosition(at.x - 512.0f, at.y - 280.0f);
        m_at = -3;
        return false;
    }

    double TimeOut() const override { return 480.0; }


    float m_points = 0.0f;
    int32_t m_bar = -1;
    float m_doneAt = 0.0f;
    size_t m_effects = 0;
    int m_shownFor = -1;
};

TEST(ResearchRunTest, TheTrophyAndTheChestAreBoughtAndResearchedByDraggedVillagersAndTheWellServes)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kScript));
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CResearchProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "trophy hidden 1, litter shown 0, well active 1 hover 1\n"
                          "at the well: 110\n"
                          "trophy bought: visible 1 state 1 study 4 s\n"
                          "at the trophy: 58\n"
                          "trophy researched: tech points fell 1, bar filled 1, bar hidden 1\n"
                          "feedback a second later 1, burst 1\n"
                          "chest bought: view 1 state 1\n"
                          "at the chest: 59\n"
                          "chest open: view 0 hoverable 0, third figurine shown 1\n"
                          "third figurine flying 1\n"
                          "camera to the fountain, locked\n"
                          "third place shown, event raised\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
}

} // namespace
