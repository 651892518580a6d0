#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Matrix.h"
#include "game/world/level/MaskedAmount.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/KXRain.h"
#include "game/world/objects/RenderOffset.h"

class CKXEngine;
class CKXGameDesktop;
class CKXGameGlintManager;

namespace KXData {
class CKXData;
}

namespace KXObjects {
class CTelegramDispatcher;
class CUserData;
}

// The running level. This is the part of it that the screens drive: loading in three steps, the
// game's start, load and save, the per-step update and the drawing, and the state the desktops
// read. Loading, saving and the map itself arrive with the level's own code, in the protected
// steps below; until then those steps do nothing.
// Stand-in: the level's own code (map, objects, script, save files) completes this.
class CKXLevel {
public:
    static constexpr float kAutosaveInterval = 300.0f;

    // Builds the level's managers (the particle effects among them) but loads nothing. The render
    // offset is the game screen's; without one the level keeps a zero offset of its own.
    CKXLevel(CKXEngine* engine, KXData::CKXData* data, SRenderOffset* renderOffset = nullptr);
    // Unloads: a running game is saved first.
    virtual ~CKXLevel();
    CKXLevel(const CKXLevel&) = delete;
    CKXLevel& operator=(const CKXLevel&) = delete;

    // Step 0 reads the map, sprites and fonts and preloads the standard effects, step 1 creates the
    // level managers, step 2 binds the script and the desktop; other steps do nothing.
    void Load(int step);
    void StartNewGame();
    // Reads the current profile's save; false when there is none to read.
    bool LoadGame();
    // Puts the save's ".bak" back and loads it.
    bool RestoreBackupSave();
    void SaveGame();

    // One step of the whole level; the particle effects advance once.
    void Update(float elapsed, float step);
    // Terrain, objects and effects under the controls; nothing while the level is hidden.
    void Render();
    // Flying sprites over the controls while the overlay is on.
    void RenderOverlay();
    void OnResize(int width, int height);

    // Keeps a counted reference to the game desktop, releasing the one held before. A template
    // only because the desktop's class lies above the level: it is instantiated where that class
    // is complete.
    template <typename TDesktop>
        requires std::same_as<TDesktop, CKXGameDesktop>
    void SetDesktop(TDesktop* desktop)
    {
        m_desktopReference = Ostrel::ref_ptr<Ostrel::CReferenced>(desktop);
        m_desktop = desktop;
    }
    CKXGameDesktop* GetDesktop() const noexcept { return m_desktop; }

    // Raises AUTO_SAVE_CHECKPOINT once kAutosaveInterval seconds of game time have passed since
    // the last one.
    void CheckAutosave();
    // The selected villager while it is alive, else the hovered one (may be null).
    Ostrel::ref_ptr<KXObjects::IGameObject> GetActiveUnit() const;
    void SetSelectedUnit(KXObjects::IGameObject* unit) { m_selectedUnit = unit; }
    void SetHoveredUnit(KXObjects::IGameObject* unit) { m_hoveredUnit = unit; }
    // The most villagers the village holds; the units list gives the current number.
    int GetUnitCapacity() const noexcept { return m_unitCapacity; }
    void SetUnitCapacity(int capacity) noexcept { m_unitCapacity = capacity; }
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>>& GetUnits() noexcept { return m_units; }

    // Stores the value; on a change marks the event pending and answers true.
    bool SetEventFlag(int eventId, uint8_t value);
    // 0 for an event never set.
    uint8_t GetEventFlag(int eventId) const;
    bool IsEventPending(int eventId) const;

    // --- State the screens read and write ---------------------------------------------------------

    // Set by Update once the level time reaches the start delay; until then input is blocked.
    bool IsStarted() const noexcept { return m_started; }
    void SetStartDelay(float seconds) noexcept { m_startDelay = seconds; }
    bool IsPaused() const noexcept { return m_paused; }
    void SetPaused(bool paused) noexcept { m_paused = paused; }
    // While clear, Render and RenderOverlay draw nothing.
    bool IsVisible() const noexcept { return m_visible; }
    void SetVisible(bool visible) noexcept { m_visible = visible; }
    // While set the game clock stands still.
    bool IsClockStopped() const noexcept { return m_clockStopped; }
    void SetClockStopped(bool stopped) noexcept { m_clockStopped = stopped; }
    // 1 runs the game clock at twice the frame time, 0 normal.
    int GetSpeedMode() const noexcept { return m_speedMode; }
    void SetSpeedMode(int mode) noexcept { m_speedMode = mode; }
    // Set and cleared by the game desktop's menu states.
    bool IsOverlayOn() const noexcept { return m_overlayOn; }
    void SetOverlayOn(bool on) noexcept { m_overlayOn = on; }

    float GetTechpoints() const noexcept { return m_techpoints; }
    void SetTechpoints(float techpoints) noexcept { m_techpoints = techpoints; }
    // Follows the money every update.
    float GetDisplayedMoney() const noexcept { return m_displayedMoney; }
    void SetDisplayedMoney(float money) noexcept { m_displayedMoney = money; }
    // The money, masked in memory; read in plain through the accessor.
    const IMaskedAmount& GetMoney() const noexcept { return m_money; }
    void SetMoney(int32_t money) noexcept { m_money.Set(money); }
    float GetMusicVolume() const noexcept { return m_musicVolume; }
    void SetMusicVolume(float volume) noexcept { m_musicVolume = volume; }
    // The game time that drives the autosave.
    float GetGameTime() const noexcept { return m_gameTime; }

    // Mouse movement since the last frame, for drag-scrolling.
    void SetMouseMovement(int x, int y) noexcept
    {
        m_mouseMoveX = x;
        m_mouseMoveY = y;
    }
    int GetMouseMoveX() const noexcept { return m_mouseMoveX; }
    int GetMouseMoveY() const noexcept { return m_mouseMoveY; }

    int GetCameraX() const noexcept { return m_cameraX; }
    int GetCameraY() const noexcept { return m_cameraY; }
    void SetCamera(int x, int y) noexcept
    {
        m_cameraX = x;
        m_cameraY = y;
    }

    // The game objects in draw order.
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>>& GetSortedObjects() noexcept { return m_sortedObjects; }
    CKXGameGlintManager& GetGlintManager() const noexcept { return *m_glintManager; }
    CKXRain& GetRain() noexcept { return m_rain; }
    const SRenderOffset& GetRenderOffset() const noexcept { return *m_renderOffset; }
    CKXEngine* GetEngine() const noexcept { return m_engine; }
    KXData::CKXData* GetData() const noexcept { return m_data; }

    // --- Registry and telegram calls until the level's registry lands (its own replace them) ---
    void AddObject(Ostrel::ref_ptr<KXObjects::IGameObject> object);
    void RemoveObject(KXObjects::IGameObject* object);
    Ostrel::ref_ptr<KXObjects::IGameObject> GetObjectByID(int32_t id) const;
    void CollectObjects(std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>>& out) const;
    KXObjects::CTelegramDispatcher& GetTelegramDispatcher() noexcept { return *m_telegramDispatcher; }
    void PostTelegram(KXObjects::IGameObject* sender, KXObjects::IGameObject* receiver, int32_t id,
                      Ostrel::ref_ptr<KXObjects::CUserData> payload, float delay);
    void SendTelegramToId(KXObjects::IGameObject* sender, int32_t objectId, int32_t id,
                          Ostrel::ref_ptr<KXObjects::CUserData> payload);
    // --- end of the registry block ---

protected:
    // Saves a running game, once. The destructor does it; a derived level does it first in its own
    // destructor, so that its steps below still answer.
    void Unload();

    // The level's own steps, each called by the public operation above that names it.
    // Stand-in: the level's own code completes these steps.
    virtual void LoadStep(int /*step*/) {}
    virtual void BeginNewGame() {}
    // True when the save (or the restored backup) was read; with nothing to read yet, always.
    virtual bool ReadSave() { return true; }
    virtual bool ReadBackupSave() { return true; }
    virtual void WriteSave() {}
    // The level script's AUTO_SAVE_CHECKPOINT event.
    virtual void RaiseAutosaveCheckpoint() {}
    virtual void StepLevel(float /*elapsed*/, float /*step*/) {}
    // Terrain and objects, before the effects.
    virtual void DrawLevel() {}
    virtual void DrawOverlay() {}
    virtual void ResizeLevel(int /*width*/, int /*height*/) {}

private:
    // Kept xor-masked so that the plain amount is not found in memory.
    class CMaskedMoney final : public IMaskedAmount {
    public:
        int32_t GetPlainAmount() const override { return static_cast<int32_t>(m_masked ^ kMask); }
        void Set(int32_t amount) noexcept { m_masked = static_cast<uint32_t>(amount) ^ kMask; }

    private:
        static constexpr uint32_t kMask = 0x5A3C96E1u;
        uint32_t m_masked = kMask;
    };

    CKXEngine* m_engine;
    KXData::CKXData* m_data;
    SRenderOffset m_ownRenderOffset;
    SRenderOffset* m_renderOffset;
    std::unique_ptr<CKXGameGlintManager> m_glintManager;
    CKXRain m_rain;
    Ostrel::ref_ptr<Ostrel::CReferenced> m_desktopReference;
    CKXGameDesktop* m_desktop = nullptr;

    bool m_gameRunning = false;
    bool m_started = false;
    float m_startDelay = 0.0f;
    float m_levelTime = 0.0f;
    float m_gameTime = 0.0f;
    float m_lastAutosave = 0.0f;
    bool m_paused = false;
    bool m_visible = true;
    bool m_clockStopped = false;
    int m_speedMode = 0;
    bool m_overlayOn = false;
    float m_techpoints = 0.0f;
    float m_displayedMoney = 0.0f;
    CMaskedMoney m_money;
    float m_musicVolume = 1.0f;
    int m_mouseMoveX = 0;
    int m_mouseMoveY = 0;
    int m_cameraX = 0;
    int m_cameraY = 0;
    int m_unitCapacity = 0;
    std::map<int, uint8_t> m_eventFlags;
    std::map<int, bool> m_pendingEvents;
    Ostrel::weak_ref_ptr<KXObjects::IGameObject> m_selectedUnit;
    Ostrel::weak_ref_ptr<KXObjects::IGameObject> m_hoveredUnit;
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> m_units;
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> m_sortedObjects;
    // --- registry block ---
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> m_objects;
    std::unique_ptr<KXObjects::CTelegramDispatcher> m_telegramDispatcher;
    // --- end of the registry block ---
};
