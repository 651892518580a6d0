// Research in the real program on the demo data set, played with SDL events and a script of the
// test's own that leaves the villagers alone and lays the litter on the well. A villager dropped on
// the well cleans the litter; once it is gone the well is in use and a villager dropped on it
// drinks. The trophy is bought at its buy button and researched by a dragged villager: tech points
// fall, the bar fills and hides once done, and a second after the research is done comes its
// burst. The chest is bought and researched, opens and shows the third figurine; a villager dropped
// on it sends it flying, the camera goes to the fountain, and its place shows and raises its event.
// The other five figurines are bought, researched (the second by a villager dropped on the well)
// and flown, each place bursting and raising its event; after the sixth the fountain plays its
// scene and flows with its sound.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controls/Slider.h"
#include "game/world/decor/Figurines.h"
#include "game/world/decor/Fountain.h"
#include "game/world/decor/ScienceObject.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/SaveFiles.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/trash/TrashOnObject.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/PlaceRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using KXObjects::CGamePlaceObject;
using KXObjects::CKXGrassFigurine;
using KXObjects::CKXScienceObj;

constexpr const char* kResearchScript =
    "<level><script>"
    "<block offset=\"1\"><object object=\"WELL_TRASH\" visible=\"1\"/></block>"
    "</script></level>";

// No litter on the well, and the villagers left alone.
constexpr const char* kQuietScript = "<level><script></script></level>";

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

// Shared steps of the research runs, on the program's clock or the scripted one.
template <typename TBase>
class CResearchRun : public TBase {
protected:
    // A villager about something else is stopped, and the drag waits until it stands idle.
    static bool Idle(CKXUnit& unit)
    {
        if (unit.GetCommand() == nullptr && unit.GetRequestedPattern() == nullptr) {
            return true;
        }
        // A load on its way to the dump is let be: stopped, its carrier would only take it up again.
        if (unit.GetCarryItem() != ECarryItem::CARRY_NOTHING) {
            return false;
        }
        unit.CancelCommand();
        return false;
    }

    // The camera over the object once a phase, so that its buttons and the drags lie in the play
    // area; the phase's steps start once the camera has stood still for three frames and the
    // controls have followed it (a dropped villager's walk may still carry the camera on).
    bool Shown(CKXLevel& level, const KXObjects::IGameObject& object, int key)
    {
        const Ostrel::Geometry::CPoint camera{level.GetCameraX(), level.GetCameraY()};
        // A buy popup that the last drop's point opened must be gone, or the next buy clicks it.
        KXMenu::CTerraShopPopupDlg* popup = level.GetMapOverlay() != nullptr ? level.GetMapOverlay()->GetPopup() : nullptr;
        if (m_shownFor != key) {
            m_shownFor = key;
            m_still = 0;
            const Ostrel::Geometry::CVector2 at = object.GetPosition();
            level.StopCameraFollow();
            level.SetCameraPosition(at.x - 512.0f, at.y - 280.0f);
            ScreenTest::PushPlayerMouse(SDL_MOUSEMOTION, 840, 30);
        } else if (m_still < 3) {
            const bool still = camera.x == m_lastCamera.x && camera.y == m_lastCamera.y && !ScreenTest::IsControlShown(popup);
            m_still = still ? m_still + 1 : 0;
        }
        m_lastCamera = camera;
        if (m_still < 3) {
            this->m_at = -1;
            return false;
        }
        return true;
    }

    // Ctrl+S as the player presses it; the summary is taken at the first update after the save
    // file was written, and the keys are let go then. True a few frames later.
    bool Save(CKXLevel& level, const char* file)
    {
        const std::string save = SaveFile();
        std::error_code error;
        const auto written = std::filesystem::last_write_time(save, error);
        if (this->m_at == 0) {
            this->m_before = error ? std::filesystem::file_time_type::min() : written;
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            this->m_savedAt = -1;
            return false;
        }
        if (this->m_savedAt < 0 && !error && written != this->m_before) {
            this->m_savedAt = this->m_at;
            OstrelTest::WriteBytes(std::filesystem::current_path() / file, OstrelTest::Bytes(Summary(level)));
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
        }
        if (this->m_savedAt < 0 && this->m_at > 600) {
            this->report << "Ctrl+S wrote no save\n";
            this->Finish();
        }
        return this->m_savedAt >= 0 && this->m_at >= this->m_savedAt + 3;
    }

    std::string SaveFile() const
    {
        if (this->GetProfiles() == nullptr || this->GetProfiles()->GetCurrentProfile() == nullptr) {
            return {};
        }
        return KXSaveFiles::GetSaveFileName(this->GetPerMachineFolder(), this->GetProfiles()->GetCurrentProfile()->GetName()).c_str();
    }

    // What a save must keep: the first figurine's research, the places, the scene and the fountain.
    static std::string Summary(CKXLevel& level)
    {
        std::ostringstream text;
        const auto* figurine = Object<CKXGrassFigurine>(level, FIGURINE_1);
        const KXObjects::CObjectProgress* progress = figurine != nullptr ? figurine->GetProgress() : nullptr;
        text << "figurine 1: visible " << (figurine != nullptr && figurine->IsVisible()) << " state "
             << (figurine != nullptr ? figurine->GetResearchState() : -1) << " study "
             << (figurine != nullptr ? figurine->GetResearchTime() : 0.0f) << " s\n";
        text << "progress " << (progress != nullptr ? progress->current : -1.0f) << "\n";
        text << "places";
        for (int32_t id = FIGURINE_1_PLACE; id <= FIGURINE_6_PLACE; ++id) {
            const KXObjects::IGameObject* place = level.FindObjectByID(id);
            text << " " << (place != nullptr && place->IsVisible());
        }
        text << "\n";
        const auto* scene = Object<KXObjects::CKXSceneLayerAnim>(level, SCENE_ANIM_FOUNTAIN);
        const auto* fountain = Object<KXObjects::CKXFountain>(level, FOUNTAIN);
        text << "scene playing " << (scene != nullptr && scene->IsPlaying()) << " finished "
             << (scene != nullptr && scene->IsFinished()) << ", fountain flowing "
             << (fountain != nullptr && fountain->IsFlowing()) << "\n";
        text << "scene time " << (scene != nullptr ? scene->GetTime() : -1.0f) << "\n";
        return text.str();
    }

    double TimeOut() const override { return 480.0; }

    int m_shownFor = -1;
    int m_still = 0;
    Ostrel::Geometry::CPoint m_lastCamera{};
    int m_savedAt = -1;
    std::filesystem::file_time_type m_before{};
};

class CResearchProbe final : public CResearchRun<ScreenTest::CPlaceRun> {
private:
    enum EPhase {
        LOOK,
        WELL_LITTER,
        WELL_CLEAN,
        WELL_CLEANED,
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
        BUY_FIGURINE,
        STUDY_FIGURINE,
        FIGURINE_PLACE,
        FOUNTAIN_SCENE,
        FOUNTAIN_FLOWS,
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
            if (m_at < 5 || !litter->IsVisible()) {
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
            // The demo's layout holds the litter hidden until the script lays it, so the well, seeing
            // none at its first update, went into use: back out of it, as a village with litter on
            // the well starts. One visit cleans the litter.
            well->IGameObject::SetActive(false);
            if (auto* heap = dynamic_cast<KXObjects::CKXTrashOnObjectBase*>(litter)) {
                heap->SetSteps(1);
            }
            report << "trophy hidden " << !kubok->IsVisible() << ", litter shown " << litter->IsVisible() << "\n";
            Next(WELL_LITTER);
            return;
        case WELL_LITTER:
            if (well->IsActive()) {
                report << "the well went into use under its litter\n";
                Finish();
                return;
            }
            report << "well out of use: hover " << well->OnMouseOver(false) << "\n";
            Next(WELL_CLEAN);
            return;
        case WELL_CLEAN:
            if (!Shown(level, *well, m_phase * 8 + m_figurine)) {
                return;
            }
            if (m_at == 0 && !Idle(Villager(0))) {
                m_at = -1;
                return;
            }
            if (Drag(level, Villager(0), *well)) {
                report << "dropped on the littered well: "
                       << (PatternOf(Villager(0)) == KXObjects::CTrashOnObjectCom::PatternFor(WELL_TRASH)) << "\n";
                Next(WELL_CLEANED);
            }
            return;
        case WELL_CLEANED:
            if (litter->IsVisible() || !well->IsActive()) {
                GaveUp("the well's litter was never cleaned", DONE);
                return;
            }
            report << "litter gone, well in use: hover " << well->OnMouseOver(false) << "\n";
            Next(WELL_DRINK);
            return;
        case WELL_DRINK:
            if (!Shown(level, *well, m_phase * 8 + m_figurine)) {
                return;
            }
            if (m_at == 0 && !Idle(Villager(1))) {
                m_at = -1;
                return;
            }
            // Beside the well: below it the cleaner may still stand, and a press there takes it.
            if (Drag(level, Villager(1), *well, ScreenTest::CPlaceRun::LEFT)) {
                report << "at the well: " << Answer(Villager(1)) << "\n";
                Villager(1).CancelCommand();
                Next(BUY_KUBOK);
            }
            return;
        case BUY_KUBOK:
            if (!Shown(level, *kubok, m_phase * 8 + m_figurine)) {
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
            if (!Shown(level, *chest, m_phase * 8 + m_figurine)) {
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
            if (!Shown(level, *third, m_phase * 8 + m_figurine)) {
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
            m_figurine = 0;
            Next(BUY_FIGURINE);
            return;
        }
        case BUY_FIGURINE:
        case STUDY_FIGURINE:
        case FIGURINE_PLACE:
            PlayFigurine(level, *well);
            return;
        case FOUNTAIN_SCENE: {
            auto* fountain = Object<KXObjects::CKXFountain>(level, FOUNTAIN);
            auto* scene = Object<KXObjects::CKXSceneLayerAnim>(level, SCENE_ANIM_FOUNTAIN);
            if (fountain == nullptr || scene == nullptr) {
                report << "no fountain or no scene\n";
                Finish();
                return;
            }
            if (!scene->IsPlaying()) {
                GaveUp("the fountain's scene never played", DONE);
                return;
            }
            report << "all six placed: scene playing, normal speed " << (level.GetSpeedMode() == 0)
                   << ", ON_FOUNTAIN_WORK " << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_FOUNTAIN_WORK)) << ", dry "
                   << !fountain->IsFlowing() << "\n";
            Next(FOUNTAIN_FLOWS);
            return;
        }
        case FOUNTAIN_FLOWS: {
            auto* fountain = Object<KXObjects::CKXFountain>(level, FOUNTAIN);
            auto* scene = Object<KXObjects::CKXSceneLayerAnim>(level, SCENE_ANIM_FOUNTAIN);
            const KXObjects::IGameObject* water = level.FindObjectByID(FOUNTAIN_UP_WATER);
            if (!fountain->IsFlowing()) {
                GaveUp("the fountain never flowed", DONE);
                return;
            }
            const CAmbientSound* sound = fountain->GetObjectSound();
            report << "scene over " << scene->IsFinished() << " after " << std::lround(scene->GetTime()) << " s"
                   << ", flowing, water shown " << (water != nullptr && water->IsVisible()) << ", sound on "
                   << (sound != nullptr && sound->IsEnabled()) << "\n";
            Next(DONE);
            return;
        }
        case DONE:
            Finish();
            return;
        }
    }

    // The other five figurines in turn: bought at the buy button, studied by a dragged villager
    // (the second by a villager dropped on the well beside it), flown to the place, which shows
    // with its burst and raises its event.
    void PlayFigurine(CKXLevel& level, KXObjects::CGamePlaceObject& well)
    {
        struct SFigurine {
            int32_t id;
            int32_t item;
            int32_t place;
            int32_t event;
        };
        static constexpr SFigurine kOthers[] = {
            {FIGURINE_1, EShopItems::SHOP_FIGURINE_1, FIGURINE_1_PLACE, ELevelEvent::ON_FIGURINE_PLACE_1},
            {FIGURINE_2, EShopItems::SHOP_FIGURINE_2, FIGURINE_2_PLACE, ELevelEvent::ON_FIGURINE_PLACE_2},
            {FIGURINE_4, EShopItems::SHOP_FIGURINE_4, FIGURINE_4_PLACE, ELevelEvent::ON_FIGURINE_PLACE_4},
            {FIGURINE_5, EShopItems::SHOP_FIGURINE_5, FIGURINE_5_PLACE, ELevelEvent::ON_FIGURINE_PLACE_5},
            {FIGURINE_6, EShopItems::SHOP_FIGURINE_6, FIGURINE_6_PLACE, ELevelEvent::ON_FIGURINE_PLACE_6},
        };
        const SFigurine& next = kOthers[m_figurine];
        auto* figurine = Object<CKXGrassFigurine>(level, next.id);
        KXObjects::IGameObject* place = level.FindObjectByID(next.place);
        if (figurine == nullptr || place == nullptr) {
            report << "missing figurine " << next.id << "\n";
            Finish();
            return;
        }
        const int number = next.id == FIGURINE_1 ? 1 : next.id == FIGURINE_2 ? 2 : 4 + (next.id - FIGURINE_4);
        CKXUnit& student = Villager(m_figurine % 3);
        switch (static_cast<EPhase>(m_phase)) {
        case BUY_FIGURINE:
            if (!Shown(level, *figurine, m_phase * 8 + m_figurine)) {
                return;
            }
            if (Buy(level, *figurine, next.item)) {
                report << "figurine " << number << " bought: visible " << figurine->IsVisible() << " state "
                       << figurine->GetResearchState();
                if (next.id == FIGURINE_2) {
                    report << ", the well's hover " << well.OnMouseOver(false);
                }
                report << "\n";
                Next(STUDY_FIGURINE);
            }
            return;
        case STUDY_FIGURINE: {
            KXObjects::IGameObject& target = next.id == FIGURINE_2 ? static_cast<KXObjects::IGameObject&>(well) : *figurine;
            if (!Shown(level, target, m_phase * 8 + m_figurine)) {
                return;
            }
            if (m_at == 0 && !Idle(student)) {
                m_at = -1;
                return;
            }
            if (m_at == 0 && next.id == FIGURINE_2) {
                // The others sent off the well: the drop aims at the well's middle, where the
                // figurine stands before it.
                for (int other = 0; other < 3; ++other) {
                    if (&Villager(other) != &student) {
                        Villager(other).CancelCommand();
                        Villager(other).PlaceAt({1500.0f + 40.0f * static_cast<float>(other), 1250.0f});
                    }
                }
            }
            // The pattern the drop gave, seen before a quick study may have ended it.
            if (m_at == 0) {
                m_dropped = 0;
            } else if (m_at > 15 && m_dropped == 0) {
                m_dropped = PatternOf(student);
            }
            if (Drag(level, student, target, ScreenTest::CPlaceRun::LEFT)) {
                report << "at figurine " << number << (next.id == FIGURINE_2 ? " (dropped on the well)" : "") << ": "
                       << (m_dropped != 0 ? std::to_string(m_dropped) : Answer(student)) << "\n";
                m_effects = level.GetGlintManager().GetEffectCount();
                Next(FIGURINE_PLACE);
            }
            return;
        }
        case FIGURINE_PLACE:
            if (!place->IsVisible()) {
                // The place's burst comes at the update it shows: the count of the update before.
                m_effects = level.GetGlintManager().GetEffectCount();
                m_burst = false;
                GaveUp("a place never showed", DONE);
                return;
            }
            if (!m_burst) {
                m_burst = true;
                m_burstSeen = level.GetGlintManager().GetEffectCount() > m_effects;
            }
            // Its event comes with its own next update, which may follow in the next frame.
            if (level.GetEventFlag(next.event) == 0) {
                GaveUp("a place never raised its event", DONE);
                return;
            }
            report << "place " << number << " shown: figurine hidden " << !figurine->IsVisible() << ", burst "
                   << m_burstSeen << ", event raised\n";
            ++m_figurine;
            Next(m_figurine < static_cast<int>(std::size(kOthers)) ? BUY_FIGURINE : FOUNTAIN_SCENE);
            return;
        default:
            return;
        }
    }

    float m_points = 0.0f;
    int32_t m_bar = -1;
    float m_doneAt = 0.0f;
    size_t m_effects = 0;
    int m_figurine = 0;
    bool m_burst = false;
    bool m_burstSeen = false;
    int32_t m_dropped = 0;
};


// The saves of a research game, one program run each: a new game saved while the first figurine
// is studied; continued, studied through and saved while it flies; continued, its place shows,
// the other places as if their figurines had come, and saved while the fountain's scene plays;
// continued and saved flowing; continued once more, the flowing fountain plays nothing again.
enum class ESaveRun { RESEARCH, FLIGHT, SCENE, FLOWING, FLOWED };

template <ESaveRun Kind>
class CResearchSaveProbe final : public CResearchRun<ScreenTest::CFixedStepClock<ScreenTest::CPlaceRun>> {
private:
    enum EPhase { LOOK, BUY, STUDY, STUDYING, RESUMED, FLYING, PLACES, PLAYING, FLOWS, WATCH, SAVE };

    void Play(CKXLevel& level) override
    {
        auto* figurine = Object<CKXGrassFigurine>(level, FIGURINE_1);
        auto* scene = Object<KXObjects::CKXSceneLayerAnim>(level, SCENE_ANIM_FOUNTAIN);
        auto* fountain = Object<KXObjects::CKXFountain>(level, FOUNTAIN);
        KXObjects::IGameObject* place = level.FindObjectByID(FIGURINE_1_PLACE);
        if (figurine == nullptr || scene == nullptr || fountain == nullptr || place == nullptr) {
            report << "missing a research object\n";
            Finish();
            return;
        }
        switch (static_cast<EPhase>(m_phase)) {
        case LOOK:
            m_villagers = ScreenTest::CollectVillagers(level);
            if (Kind != ESaveRun::RESEARCH) {
                // The game as it came back, at its first update.
                report << Summary(level);
            }
            if (m_villagers.empty()) {
                report << "no villagers\n";
                Finish();
                return;
            }
            ScreenTest::HoldDecisionMaker(level);
            level.AddMoney(2000, false);
            level.SetTechpoints(60.0f);
            for (const auto& villager : m_villagers) {
                villager->SetAge(30.0f);
            }
            m_sceneAt = scene->GetTime();
            m_loaded = figurine->GetProgress() != nullptr ? figurine->GetProgress()->current : 0.0f;
            Next(Kind == ESaveRun::RESEARCH ? BUY
                 : Kind == ESaveRun::FLIGHT ? RESUMED
                 : Kind == ESaveRun::SCENE  ? PLACES
                 : Kind == ESaveRun::FLOWING ? FLOWS
                                            : WATCH);
            return;
        case BUY:
            if (!Shown(level, *figurine, m_phase)) {
                return;
            }
            if (Buy(level, *figurine, EShopItems::SHOP_FIGURINE_1)) {
                Next(STUDY);
            }
            return;
        case STUDY:
            if (!Shown(level, *figurine, m_phase)) {
                return;
            }
            if (m_at == 0 && !Idle(Villager(0))) {
                m_at = -1;
                return;
            }
            if (Drag(level, Villager(0), *figurine, ScreenTest::CPlaceRun::LEFT)) {
                report << "at figurine 1: " << Answer(Villager(0)) << "\n";
                Next(Kind == ESaveRun::RESEARCH ? STUDYING : FLYING);
            }
            return;
        case STUDYING: {
            // Saved half way through the study.
            const KXObjects::CObjectProgress* progress = figurine->GetProgress();
            if (progress == nullptr || progress->current < 0.5f * figurine->GetResearchTime()) {
                GaveUp("the study never got half way", SAVE);
                return;
            }
            Next(SAVE);
            return;
        }
        case RESUMED: {
            // The villager who studied it comes back at its study; one that does not is sent again.
            const KXObjects::CObjectProgress* progress = figurine->GetProgress();
            if (progress != nullptr && progress->current > m_loaded + 0.05f) {
                report << "the study goes on after the load\n";
                Next(FLYING);
            } else if (m_at >= 20) {
                report << "the study stands after the load\n";
                Next(STUDY);
            }
            return;
        }
        case FLYING:
            // Saved while the figurine flies: it is hidden and its place is not yet shown.
            if (figurine->IsVisible() || figurine->GetResearchState() != CKXScienceObj::RESEARCH_DONE) {
                GaveUp("the figurine never flew", SAVE);
                return;
            }
            report << "flying: place shown " << place->IsVisible() << "\n";
            Next(SAVE);
            return;
        case PLACES:
            // The other five places as if their figurines had come: the run test of the figurines
            // plays them through.
            for (int32_t id = FIGURINE_2_PLACE; id <= FIGURINE_6_PLACE; ++id) {
                level.FindObjectByID(id)->SetActive(true);
            }
            Next(PLAYING);
            return;
        case PLAYING:
            // Saved a second into the scene.
            if (!scene->IsPlaying() || scene->GetTime() < 1.0f) {
                GaveUp("the scene never played", SAVE);
                return;
            }
            Next(SAVE);
            return;
        case FLOWS:
            if (!fountain->IsFlowing()) {
                GaveUp("the fountain never flowed", SAVE);
                return;
            }
            Next(SAVE);
            return;
        case WATCH:
            // The scene must not start again, however long the fountain flows.
            if (scene->GetTime() < m_sceneAt || !scene->IsFinished() || !fountain->IsFlowing()) {
                report << "the scene played again\n";
                Finish();
                return;
            }
            if (m_at >= 30) {
                report << "three seconds on: flowing, the scene stays over\n";
                Finish();
            }
            return;
        case SAVE:
            if (Save(level, "saved.txt")) {
                Finish();
            }
            return;
        }
    }

    float m_sceneAt = 0.0f;
    float m_loaded = 0.0f;
};

// The lines of two summaries match; the times within half a second, as the game that came back has
// run its first few update steps before the probe sees it.
void ExpectSameGame(const std::string& saved, const std::string& continued)
{
    std::istringstream a(saved);
    std::istringstream b(continued);
    std::string lineA;
    std::string lineB;
    while (std::getline(a, lineA)) {
        ASSERT_TRUE(static_cast<bool>(std::getline(b, lineB))) << continued;
        for (const std::string_view prefix : {std::string_view("progress "), std::string_view("scene time ")}) {
            if (lineA.starts_with(prefix) && lineB.starts_with(prefix)) {
                EXPECT_NEAR(std::stof(lineA.substr(prefix.size())), std::stof(lineB.substr(prefix.size())), 0.5f)
                    << saved << "----\n" << continued;
                lineB = lineA;
            }
        }
        EXPECT_EQ(lineA, lineB) << saved << "----\n" << continued;
    }
}

std::string Saved(const OstrelTest::CScratchFolder& folder)
{
    return std::filesystem::exists(folder / "saved.txt") ? OstrelTest::ReadText(folder / "saved.txt") : "none";
}

TEST(ResearchRunTest, AllSixFigurinesAreResearchedAndFlownAndTheFountainFlowsAndTheCleanedWellServes)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kResearchScript));
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CResearchProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "trophy hidden 1, litter shown 1\n"
                          "well out of use: hover 0\n"
                          "dropped on the littered well: 1\n"
                          "litter gone, well in use: hover 1\n"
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
                          "third place shown, event raised\n"
                          "figurine 1 bought: visible 1 state 1\n"
                          "at figurine 1: 52\n"
                          "place 1 shown: figurine hidden 1, burst 1, event raised\n"
                          "figurine 2 bought: visible 1 state 1, the well's hover 0\n"
                          "at figurine 2 (dropped on the well): 53\n"
                          "place 2 shown: figurine hidden 1, burst 1, event raised\n"
                          "figurine 4 bought: visible 1 state 1\n"
                          "at figurine 4: 55\n"
                          "place 4 shown: figurine hidden 1, burst 1, event raised\n"
                          "figurine 5 bought: visible 1 state 1\n"
                          "at figurine 5: 56\n"
                          "place 5 shown: figurine hidden 1, burst 1, event raised\n"
                          "figurine 6 bought: visible 1 state 1\n"
                          "at figurine 6: 57\n"
                          "place 6 shown: figurine hidden 1, burst 1, event raised\n"
                          "all six placed: scene playing, normal speed 1, ON_FOUNTAIN_WORK 1, dry 1\n"
                          "scene over 1 after 10 s, flowing, water shown 1, sound on 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
}

TEST(ResearchRunTest, SavesDuringTheStudyTheFlightAndTheSceneComeBackAndAFlowingFountainDoesNotReplay)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kQuietScript));

    const ScreenTest::SProbeRun studied = ScreenTest::RunLevelProbeIn<CResearchSaveProbe<ESaveRun::RESEARCH>>(folder);
    EXPECT_EQ(studied.code, 0) << studied.log;
    EXPECT_EQ(studied.report, "at figurine 1: 52\n") << studied.log;
    const std::string duringStudy = Saved(folder);
    EXPECT_NE(duringStudy.find("figurine 1: visible 1 state 1 study 2 s"), std::string::npos) << duringStudy;

    // The study comes back half done; a villager dragged on finishes it, and the game is saved
    // with the figurine in the air.
    const ScreenTest::SProbeRun flight =
        ScreenTest::RunFromMenuProbeIn<CResearchSaveProbe<ESaveRun::FLIGHT>>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(flight.code, 0) << flight.log;
    ExpectSameGame(duringStudy, flight.report);
    EXPECT_NE(flight.report.find("flying: place shown 0\n"), std::string::npos) << flight.report;
    const std::string duringFlight = Saved(folder);
    EXPECT_NE(duringFlight.find("figurine 1: visible 0 state 2"), std::string::npos) << duringFlight;
    EXPECT_NE(duringFlight.find("places 0 0 0 0 0 0"), std::string::npos) << duringFlight;

    // The flight is not saved: the place shows at once.
    const ScreenTest::SProbeRun scene =
        ScreenTest::RunFromMenuProbeIn<CResearchSaveProbe<ESaveRun::SCENE>>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(scene.code, 0) << scene.log;
    EXPECT_NE(scene.report.find("figurine 1: visible 0 state 2 study 2 s\n"), std::string::npos) << scene.report;
    EXPECT_NE(scene.report.find("places 1 0 0 0 0 0\n"), std::string::npos) << scene.report;
    const std::string duringScene = Saved(folder);
    EXPECT_NE(duringScene.find("places 1 1 1 1 1 1\nscene playing 1 finished 0, fountain flowing 0\n"),
              std::string::npos)
        << duringScene;

    const ScreenTest::SProbeRun flowing =
        ScreenTest::RunFromMenuProbeIn<CResearchSaveProbe<ESaveRun::FLOWING>>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(flowing.code, 0) << flowing.log;
    ExpectSameGame(duringScene, flowing.report);
    const std::string flowed = Saved(folder);
    EXPECT_NE(flowed.find("scene playing 1 finished 1, fountain flowing 1\n"), std::string::npos) << flowed;

    const ScreenTest::SProbeRun again =
        ScreenTest::RunFromMenuProbeIn<CResearchSaveProbe<ESaveRun::FLOWED>>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(again.code, 0) << again.log;
    ExpectSameGame(flowed, again.report);
    EXPECT_NE(again.report.find("three seconds on: flowing, the scene stays over\n"), std::string::npos) << again.report;
    for (const ScreenTest::SProbeRun* run : {&studied, &flight, &scene, &flowing, &again}) {
        EXPECT_EQ(run->log.find("EXCEPTION"), std::string::npos) << run->log;
        EXPECT_EQ(run->log.find("ERROR"), std::string::npos) << run->log;
    }
}

} // namespace
