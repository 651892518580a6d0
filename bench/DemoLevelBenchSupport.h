#pragma once

// The real program on the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it
// with `ninja -C build/bench demo_data_set`), in a folder of its own under the system's temporary
// folder, on the offscreen OpenGL back end (SDL offscreen, the software rasteriser) with vertical
// sync off and dummy audio. It goes from its start straight into a new game (the splash and the
// main menu are skipped) on a script of the benchmark's own, so that what the level holds does not
// depend on the demo's chapters, and hands the running level to the benchmark.
//
// The finished village is made by hand from there: every building of the map built, eight
// villagers, the trash heaps and random trash, customers queuing at the market, rain with thunder
// over the river. Frames are then stepped as the frame loop steps them: the controls' and the
// game's update by a fixed step, then the whole drawing pass and the flip.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "engine/app/AppServices.h"
#include "engine/app/FrameRenderer.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/ScreenSlot.h"
#include "game/menu/MenuState.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/objects/EventManagers.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"

namespace OstrelBench {

namespace demo_fs = std::filesystem;

// The benchmark's level script: the four trash heaps shown, then nothing more.
inline constexpr const char* kFinishedVillageScript =
    "<level><script>"
    "<block><object object=\"WELL_TRASH\" visible=\"1\"/><object object=\"FOUNTAIN_TRASH\" visible=\"1\"/>"
    "<object object=\"SCIENCE_HOUSE_TRASH\" visible=\"1\"/><object object=\"PALACE_TRASH\" visible=\"1\"/>"
    "</block></script></level>";

// Where the camera looks: the market, the houses and the river.
inline constexpr float kVillageCameraX = 1300.0f;
inline constexpr float kVillageCameraY = 800.0f;
inline constexpr int kFinishedVillagers = 8;
inline constexpr int kQueuingCustomers = 4;
inline constexpr int kRandomTrash = 4;

inline void LinkAllBut(const demo_fs::path& from, const demo_fs::path& to, const std::vector<std::string>& skip)
{
    demo_fs::create_directories(to);
    for (const demo_fs::directory_entry& entry : demo_fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        bool skipped = false;
        for (const std::string& other : skip) {
            skipped = skipped || other == name;
        }
        if (skipped) {
            continue;
        }
        if (entry.is_directory()) {
            demo_fs::create_directory_symlink(entry.path(), to / name);
        } else {
            demo_fs::create_symlink(entry.path(), to / name);
        }
    }
}

// The demo data set linked into `folder` (the settings that read the data folder, with the debug
// keys on when asked, and on `driver` when one is named instead of the demo settings' renderer),
// with `script` as the level script.
inline bool WriteDemoLevelFolder(const demo_fs::path& folder, const std::string& script, bool keys,
                                 const char* driver = nullptr)
{
    const char* setting = std::getenv("OSTREL_DEMO_DIR");
    const demo_fs::path demo = demo_fs::absolute(setting != nullptr ? setting : "build/bench/demo");
    if (!demo_fs::is_directory(demo / "data" / "xml")) {
        std::fprintf(stderr, "No demo data set in '%s': make it with `ninja -C build/bench demo_data_set`\n",
                     demo.c_str());
        return false;
    }
    std::ifstream in(demo / "Settings.folder.xml", std::ios::binary);
    std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (const size_t at = settings.find("keys=\"0\""); keys && at != std::string::npos) {
        settings.replace(at, 8, "keys=\"1\"");
    }
    if (const size_t at = settings.find("driver=\""); driver != nullptr && at != std::string::npos) {
        const size_t end = settings.find('"', at + 8);
        settings.replace(at + 8, end - at - 8, driver);
    }
    std::ofstream(folder / "Settings.xml", std::ios::binary) << settings;
    LinkAllBut(demo / "data", folder / "data", {"xml"});
    LinkAllBut(demo / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    std::ofstream(folder / "data" / "xml" / "tasks.xml", std::ios::binary) << script;
    return true;
}

// The game screen's level once it runs: started, its desktop showing the map and its panels alone.
inline CKXLevel* RunningLevel(CKXGameApplication& application)
{
    CKXEngine* engine = application.GetEngine();
    auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
    const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
    if (desktop == nullptr || !game->IsActive() || game->GetLevel() == nullptr || !game->GetLevel()->IsStarted()) {
        return nullptr;
    }
    return desktop->GetMenuStates() == std::vector<int32_t>{SHOW_TERRA_MENUS, MENU_GAME_MODE} ? game->GetLevel()
                                                                                          : nullptr;
}

// A free cell's middle on the walk grid, drawn from `random`; the map's middle when none is found.
inline Ostrel::Geometry::CVector2 FreeGround(const CKXLevel& level, std::mt19937& random)
{
    const CBitMask2D* grid = level.GetWalkGrid();
    for (int tried = 0; grid != nullptr && tried < 10000; ++tried) {
        const int column = 4 + static_cast<int>(random() % (CBitMask2D::kGridColumns - 8));
        const int row = 4 + static_cast<int>(random() % (CBitMask2D::kGridRows - 8));
        if (!grid->IsBlocked(column, row)) {
            return {(static_cast<float>(column) + 0.5f) * CBitMask2D::kCellSize,
                    (static_cast<float>(row) + 0.5f) * CBitMask2D::kCellSize};
        }
    }
    return {1500.0f, 1000.0f};
}

// The level's villagers: its units but the customers.
inline int CountVillagers(CKXLevel& level)
{
    int count = 0;
    CKXUnitsList* units = level.GetUnitsList();
    for (Ostrel::ref_ptr<KXObjects::IGameObject> unit = units->GetFirst(); unit != nullptr; unit = units->GetNext()) {
        count += dynamic_cast<KXObjects::CCustomerUnit*>(unit.get()) == nullptr ? 1 : 0;
    }
    return count;
}

// New adult villagers on free ground until the level has `count` (as many as the id range allows).
inline void GrowVillage(CKXLevel& level, int count, std::mt19937& random)
{
    for (int32_t made = CountVillagers(level); made < count; ++made) {
        const Ostrel::ref_ptr<CKXUnit> unit = level.SpawnUnit(0, nullptr, nullptr, 25.0f, made % 2);
        if (unit == nullptr) {
            return;
        }
        unit->PlaceAt(FreeGround(level, random));
        unit->UpdateBounds();
        unit->SetVisible(true);
    }
}

// Every chapter's end state as far as the map shows it: every building built, eight villagers,
// random trash on its places, customers at the market, rain with a thunder, the camera on the
// village.
inline void FinishVillage(CKXLevel& level, std::mt19937& random)
{
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    level.CollectObjects(objects);
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
        if (auto* building = dynamic_cast<KXObjects::CKXBuilding*>(object.get()); building != nullptr && !building->IsComplete()) {
            building->SetVisible(true);
            building->CompleteConstruction();
        }
    }
    GrowVillage(level, kFinishedVillagers, random);
    level.SetEventFlag(ELevelEvent::ALLOW_CUSTOMERS, 1);
    if (auto* customers = dynamic_cast<KXObjects::CCustomerManager*>(level.FindObjectByID(CUSTOMER_MANAGER))) {
        for (int index = 0; index < kQueuingCustomers; ++index) {
            customers->CreateCustomer(ECustomerType::CUSTOMER_1);
        }
    }
    level.SetEventFlag(ELevelEvent::ALLOW_RANDOM_TRASH, 1);
    if (KXObjects::IEventTrashManager* trash = level.GetEventTrashManager()) {
        for (int index = 0; index < kRandomTrash; ++index) {
            trash->DropRandomTrash();
        }
    }
    level.SetEventFlag(ELevelEvent::ALLOW_RAIN, 1);
    level.SetEventFlag(ELevelEvent::RAIN_START, 1);
    level.SetEventFlag(ELevelEvent::RAIN_THUNDER, 1);
    level.StopCameraFollow();
    level.SetCameraPosition(kVillageCameraX, kVillageCameraY);
}

// Where one stepped frame's time went, in seconds.
struct SFrameParts {
    double update = 0.0;
    double draw = 0.0;
    double present = 0.0;
    // On the OpenGL back end's kept frame: the shares of the window that the frames redrew.
    double redrawn = 0.0;
    int keptFrames = 0;
};

// The game, vertical sync off; once its level runs it hands the application to `run` and quits.
class CDemoLevelGame : public CKXGameApplication {
public:
    static constexpr double kStep = 1.0 / 60.0;

    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (IsQuitRequested() || GetEngine() == nullptr) {
            return;
        }
        if (!m_requested) {
            // Straight into a new game: the splash and the main menu are never shown.
            m_requested = true;
            GetEngine()->RequestState(SCREEN_STATE_NEW_GAME);
            return;
        }
        if (CKXLevel* level = RunningLevel(*this)) {
            m_time = time;
            std::fprintf(stderr, "From the start to the running level, the splash skipped: %.2f s\n",
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count());
            if (run) {
                run(*this, *level);
            }
            RequestQuit();
        }
    }

    // One frame as the frame loop makes it: the controls' and the game's update by one step, then
    // the drawing pass and the flip; `parts` gets the time of each.
    void StepFrame(SFrameParts* parts = nullptr)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        if (Ostrel::IFrameControls* controls = GetControls()) {
            controls->Update(static_cast<float>(m_time), static_cast<float>(kStep));
        }
        CKXGameApplication::Update(m_time, kStep);
        m_time += kStep;
        const Clock::time_point updated = Clock::now();
        Ostrel::IFrameRenderer* renderer = GetRenderer();
        if (renderer == nullptr || !renderer->BeginFrame()) {
            return;
        }
        SetupRenderStates2D();
        Render();
        OnAfterDraw();
        const Clock::time_point drawn = Clock::now();
        renderer->EndFrame();
        if (parts != nullptr) {
            const Clock::time_point presented = Clock::now();
            parts->update += std::chrono::duration<double>(updated - start).count();
            parts->draw += std::chrono::duration<double>(drawn - updated).count();
            parts->present += std::chrono::duration<double>(presented - drawn).count();
            const Ostrel::Graphics::CGraphics* graphics = renderer->GetGraphics();
            const auto* openGL =
                graphics != nullptr ? dynamic_cast<const Ostrel::Graphics::CGraphics_OGL*>(&graphics->Device()) : nullptr;
            if (const Ostrel::Graphics::CKeptFrame_OGL* kept = openGL != nullptr ? openGL->GetKeptFrame() : nullptr) {
                const Ostrel::CDisplayMode& mode = graphics->GetDisplayMode();
                parts->redrawn += static_cast<double>(kept->GetLastRedrawnPixels()) /
                                  (static_cast<double>(mode.displayWidth) * static_cast<double>(mode.displayHeight));
                ++parts->keptFrames;
            }
        }
    }

    std::function<void(CDemoLevelGame&, CKXLevel&)> run;

private:
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    bool m_requested = false;
    double m_time = 0.0;
};

// The frame's parts as counters, in ms a frame.
inline void ReportFrameParts(benchmark::State& state, const SFrameParts& parts)
{
    const double frames = static_cast<double>(state.iterations());
    state.counters["update_ms"] = parts.update * 1e3 / frames;
    state.counters["draw_ms"] = parts.draw * 1e3 / frames;
    state.counters["present_ms"] = parts.present * 1e3 / frames;
    if (parts.keptFrames > 0) {
        state.counters["redrawn"] = parts.redrawn / parts.keptFrames;
    }
}

// Runs the game in a scratch folder with the benchmark's script (on `driver` when one is named);
// `run` gets the running level.
inline int RunDemoLevel(const std::string& script, const std::function<void(CDemoLevelGame&, CKXLevel&)>& run,
                        const char* driver = nullptr)
{
    char pattern[] = "/tmp/demo_level_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return 1;
    }
    const demo_fs::path folder = pattern;
    int code = 1;
    if (WriteDemoLevelFolder(folder, script, false, driver) && chdir(folder.c_str()) == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        const std::unique_ptr<CDemoLevelGame> application = CKXGameApplication::Create<CDemoLevelGame>();
        application->SetVerticalSync(false);
        application->run = run;
        code = Ostrel::RunApplication(*application, 0, nullptr);
    }
    std::error_code ignored;
    demo_fs::remove_all(folder, ignored);
    return code;
}

} // namespace OstrelBench
