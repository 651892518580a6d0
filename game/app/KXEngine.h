#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"
#include "game/app/KXPart.h"
#include "game/app/ScreenCursor.h"
#include "game/app/ScreenFader.h"
#include "game/app/ScreenSlots.h"
#include "game/app/ScreenSlot.h"
#include "game/world/level/SaveFiles.h"

namespace KXData {
class CKXCommonData;
class CKXData;
}

namespace Ostrel::Controls {
class CBaseControl;
class CControlsManager;
}

namespace Ostrel::Graphics {
class CGraphics;
}

class CCtrlBuilderModifyer;
class CKXDesktop;
class CKXGameApplication;
class CPartLoading;

// The screen states; a screen change is a request for one of them.
enum EScreenState : int {
    SCREEN_STATE_NONE = -1,
    SCREEN_STATE_INTERIOR = 1,
    SCREEN_STATE_NEW_GAME = 2,
    SCREEN_STATE_CONTINUE = 3,
    SCREEN_STATE_MAIN_MENU = 4,
    SCREEN_STATE_INTRO_COMIC = 5,
    SCREEN_STATE_FINAL_COMIC = 6,
    SCREEN_STATE_BRAND_SPLASH = 7,
    SCREEN_STATE_QUIT = 8,
};

static_assert(CScreenFader::NO_TARGET == SCREEN_STATE_NONE, "a fade without a target switches to no state");
static_assert(CScreenSlots::NO_STATE == SCREEN_STATE_NONE, "the engine starts in no state");

using ESaveRecovery = KXSaveFiles::ESaveRecovery;

// What the engine asks of the game screen's level on the way into a game. The game part
// implements it; a game part without a level starts nothing and loads every save.
class IKXGameLevelStart {
public:
    virtual void StartNewGame() = 0;
    // False when the save could not be loaded.
    virtual bool LoadGame() = 0;
    // Loads the save's backup copy where it lies; false when it could not be loaded.
    virtual bool LoadBackupInPlace() = 0;
    // Whether the save's backup copy took the save's place, or is to be read where it lies.
    virtual KXSaveFiles::ERestoreResult RestoreBackupSave() = 0;
    // After a failed load: the level holds what could be read of a damaged save.
    virtual bool HoldsPartlyReadSave() const = 0;
    virtual void TellSaveRecovery(ESaveRecovery recovery) = 0;

protected:
    ~IKXGameLevelStart() = default;
};

// The game's screen manager: eight screen parts in fixed slots, the screen state that decides
// which of them exist and run, the black fade between states, the mouse state the screens read,
// the cursor, the resource set all screens share and the common desktop under which each screen's
// desktop hangs.
class CKXEngine {
public:
    static constexpr float FADE_DURATION = 1.5f;
    // Frames shown black after every switch; parts and fades wait for them.
    static constexpr int BLACK_FRAMES = 5;
    // A part updates and draws from this many active frames on, exclusive.
    static constexpr int PART_WARMUP_FRAMES = 3;
    static constexpr const char* CURSOR_SPRITE_FILE = "spr/cursors.spr";
    static constexpr const char* HAMMER_PLACE_FILE = "place/KXPosHelper.place";
    static constexpr const char* HAMMER_LAYER = "HummerCursor";
    static constexpr const char* HAMMER_SCENE = "HummerScene";
    static constexpr const char* SYMBOL_FONT = "symbol_font";

    explicit CKXEngine(CKXGameApplication* application);
    CKXEngine(const CKXEngine&) = delete;
    CKXEngine& operator=(const CKXEngine&) = delete;
    virtual ~CKXEngine();

    // Builder modifier, loading part, common set, common desktop and the brand splash with its
    // loading loop. Always true.
    bool Setup();
    void Update(float step, float time);
    void Render();

    // Directly, without a fade; nothing when it is the current state.
    void RequestState(int state);
    // Behind a fade to black; nothing when it is the current state or already the fade's target.
    void RequestStateWithFade(int state);
    // Back to the previous state when `state` is the current one and the previous one differs.
    void ReturnToPreviousState(int state);
    // Ignored while a hammer strike runs.
    void SetCursorMode(int mode) noexcept { m_cursor.SetMode(mode); }
    // Performs a pending switch: leaves the previous state, enters the current one.
    void ProcessStateSwitch();

    // Declares the part's set; unless `keepQueued`, runs the loading loop over everything queued.
    void LoadPart(int slot, bool keepQueued);
    void LoadPart(EScreenSlot slot, bool keepQueued) { LoadPart(SlotIndex(slot), keepQueued); }
    void CreateMainMenuParts();
    // A fader in front, the queued parts' loaders, a fader at the back.
    void EnumLoadingTasks(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders);

    // Slot operations: a slot outside 0..7, or an empty one, does nothing.
    void DestroyPart(int slot) { m_slots.Destroy(slot); }
    void SetPartActive(int slot, bool active) { m_slots.SetActive(slot, active); }
    void SetPartVisible(int slot, bool visible) { m_slots.SetVisible(slot, visible); }
    void SetPartState(int slot, bool state)
    {
        SetPartActive(slot, state);
        SetPartVisible(slot, state);
    }
    // The part in the slot, not counted; null for an empty slot or one outside 0..7.
    CKXPart* GetPart(int slot) const noexcept { return m_slots.Get(slot); }
    // The same by the slot's name.
    CKXPart* GetPart(EScreenSlot slot) const noexcept { return m_slots.Get(slot); }
    void DestroyPart(EScreenSlot slot) { DestroyPart(SlotIndex(slot)); }
    void SetPartActive(EScreenSlot slot, bool active) { SetPartActive(SlotIndex(slot), active); }
    void SetPartVisible(EScreenSlot slot, bool visible) { SetPartVisible(SlotIndex(slot), visible); }

    void OnResize(int width, int height);
    void UpdateMouseState();
    void OnMouseEnter();
    void OnMouseLeave();
    // Every active part hears of the system's suspend.
    void OnSuspend();

    // The common desktop, counted.
    Ostrel::ref_ptr<CKXDesktop> GetDesktop() const;
    Ostrel::Graphics::CGraphics* GetGraphics() const;
    Ostrel::Controls::CControlsManager* GetControlsManager() const;
    CKXGameApplication* GetApplication() const noexcept { return m_application; }
    KXData::CKXCommonData* GetCommonData() const noexcept { return m_commonData.get(); }
    CPartLoading* GetLoadingPart() const noexcept;

    void DrawCursor();
    void DrawCursorSprite(const char* name, int hotSpotX, int hotSpotY);
    void Shutdown();

    const CScreenSlots& GetSlots() const noexcept { return m_slots; }
    int GetState() const noexcept { return m_slots.GetState(); }
    int GetPreviousState() const noexcept { return m_slots.GetPreviousState(); }
    bool IsSwitchPending() const noexcept { return m_slots.IsSwitchPending(); }
    const CScreenCursor& GetCursor() const noexcept { return m_cursor; }
    int GetCursorMode() const noexcept { return m_cursor.GetMode(); }
    int GetPreviousCursorMode() const noexcept { return m_cursor.GetPreviousMode(); }
    float GetHammerTimer() const noexcept { return m_cursor.GetHammerTimer(); }
    int GetFrameCounter() const noexcept { return m_frameCounter; }
    const std::vector<int>& GetPendingLoads() const noexcept { return m_pendingLoads; }

    int GetMouseX() const noexcept { return m_mouseX; }
    int GetMouseY() const noexcept { return m_mouseY; }
    int GetPreviousMouseX() const noexcept { return m_previousX; }
    int GetPreviousMouseY() const noexcept { return m_previousY; }

    const CScreenFader& GetFader() const noexcept { return m_fader; }
    float GetFadeProgress() const noexcept { return m_fader.GetProgress(); }
    float GetFadeDuration() const noexcept { return m_fader.GetDuration(); }
    float GetFadeAlpha() const noexcept { return m_fader.GetAlpha(); }
    bool IsFadeRising() const noexcept { return m_fader.IsRising(); }
    bool IsFadeActive() const noexcept { return m_fader.IsActive(); }
    uint32_t GetFadeColour() const noexcept { return m_fader.GetColour(); }
    int GetFadeTarget() const noexcept { return m_fader.GetTarget(); }

private:
    // The common set's symbol font to the controls manager, which draws the controls' marks with it.
    void GiveSymbolFont(Ostrel::Controls::CControlsManager* manager);
    // A new part of the slot's kind in the slot, from the factory table.
    CKXPart* CreatePart(EScreenSlot slot) { return m_slots.Create(SlotIndex(slot), this); }
    void LeaveState(int previous, int next);
    void EnterState(int state, int previous);
    // States 2 and 3 from anywhere but the interior.
    void EnterGame(int state);
    void StartFadeIn() noexcept { m_fader.FadeIn(); }
    void ClearSharedCaches();
    void UpdateDebugKeys();
    void DrawHammer();

    CScreenSlots m_slots;
    // The debug window size E+M switched to last.
    size_t m_debugSizeIndex = 0;
    std::unique_ptr<KXData::CKXCommonData> m_commonData;
    Ostrel::ref_ptr<CCtrlBuilderModifyer> m_builderModifier;
    Ostrel::ref_ptr<CKXDesktop> m_commonDesktop;
    CScreenCursor m_cursor;
    CKXGameApplication* m_application;
    int m_mouseX = 0;
    int m_mouseY = 0;
    int m_previousX = 0;
    int m_previousY = 0;
    CScreenFader m_fader;
    int m_frameCounter = 0;
    std::vector<int> m_pendingLoads;
    // A continue re-enters itself at most once per request.
    bool m_continueReentered = false;
    // The re-entered continue reads the backup where it lies, as it could not be restored.
    bool m_continueFromBackup = false;
};
