#pragma once

// What the world benchmarks share: the engine's and the world's classes registered once per
// program, a resource set of named files loaded at once, and a level whose unloading a benchmark
// may call between its runs.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/StartupTypes.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/TelegramListener.h"

namespace OstrelBench {

inline void RegisterWorldTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Ostrel::RunRegistrationLists(Ostrel::GetEngineRegistrationLists());
        const Ostrel::StartupRegistrationList world[] = {KXObjects::GetObjectTypeRegistrations(),
                                                         KXObjects::GetTelegramTypeRegistrations()};
        Ostrel::RunRegistrationLists(world);
    });
}

// The named sprite files, place files and effect files, loaded at once.
class CBenchWorldData final : public KXData::CKXData {
public:
    CBenchWorldData(KXData::IDataApplication* application, std::vector<std::string> sprites,
                    std::vector<std::string> places, std::vector<std::string> effects)
        : CKXData(application), m_sprites(std::move(sprites)), m_places(std::move(places)), m_effects(std::move(effects))
    {
        SetDelayed(false);
    }
    void DeclareResources() override
    {
        for (const std::string& file : m_sprites) {
            AddSprFile(file.c_str());
        }
        for (const std::string& file : m_places) {
            AddPlaceFile(file.c_str());
        }
        for (const std::string& file : m_effects) {
            AddGlintFile(file.c_str());
        }
    }

private:
    std::vector<std::string> m_sprites;
    std::vector<std::string> m_places;
    std::vector<std::string> m_effects;
};

// The application a resource set loads through: a renderer the benchmark owns, and no sound.
class CGraphicsDataApplication final : public KXData::IDataApplication {
public:
    explicit CGraphicsDataApplication(Ostrel::Graphics::CGraphics& graphics) : m_graphics(graphics) {}
    Ostrel::Graphics::CGraphics& GetDataGraphics() override { return m_graphics; }
    Ostrel::Sound::CSampleBank* GetDataSoundBank() override { return nullptr; }
    Ostrel::CString GetLanguage() override { return "EN"; }
    void RunDataLoading() override {}

private:
    Ostrel::Graphics::CGraphics& m_graphics;
};

class CLoadedLevel final : public CKXLevel {
public:
    using CKXLevel::CKXLevel;
    using CKXLevel::Unload;
    using CKXLevel::SetRunning;
};

// A screen with the mouse resting at one point, nothing pressed and nothing drawn over the map.
class CRestingMouseScreen final : public ILevelScreen {
public:
    CRestingMouseScreen(int32_t x, int32_t y, bool insideWindow) : m_x(x), m_y(y), m_insideWindow(insideWindow) {}

    SMouse GetMouse() const override
    {
        return {.x = m_x, .y = m_y, .previousX = m_x, .previousY = m_y, .insideWindow = m_insideWindow};
    }
    bool IsKeyDown(int32_t /*scanCode*/) const override { return false; }
    bool WasKeyDown(int32_t /*scanCode*/) const override { return false; }
    int32_t GetScreenWidth() const override { return 1024; }
    int32_t GetScreenHeight() const override { return 765; }
    int32_t GetCanvasOffsetX() const override { return 0; }
    int32_t GetCanvasOffsetY() const override { return 0; }
    bool IsFpsOn() const override { return false; }
    void SetCursorMode(int /*kind*/) override {}
    bool IsMouseOverPersonTalk() const override { return false; }
    bool IsPauseMenuShown() const override { return false; }
    void DrawMapOverlay(int32_t /*x*/, int32_t /*y*/) override {}
    void ResizeDesktop(int32_t /*width*/, int32_t /*height*/) override {}
    bool GetTopPanelRect(int32_t /*controlId*/, SRect& /*rect*/) const override { return false; }

private:
    int32_t m_x;
    int32_t m_y;
    bool m_insideWindow;
};

} // namespace OstrelBench
