#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"
#include "game/app/KXPart.h"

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

// The part slots of the engine.
enum EPartSlot : int {
    PART_SLOT_INTERIOR = 0,
    PART_SLOT_BRAND_SPLASH = 1,
    PART_SLOT_MAIN_MENU = 2,
    PART_SLOT_GAME = 3,
    PART_SLOT_LOADING = 4,
    PART_SLOT_INTRO_COMIC = 5,
    PART_SLOT_FINAL_COMIC = 6,
    PART_SLOT_HELP = 7,
    PART_SLOT_COUNT = 8,
};

// Cursor modes; any mode not listed shows the hand.
enum ECursorMode : int {
    CURSOR_MODE_NONE = 0,
    CURSOR_MODE_ARROW = 1,
    CURSOR_MODE_ARROW_HIGHLIGHTED = 2,
    CURSOR_MODE_ARROW_MOVE = 3,
    CURSOR_MODE_HAND_HOLD = 4,
    CURSOR_MODE_HAMMER = 5,
    CURSOR_MODE_HAMMER_STRIKE = 6,
    CURSOR_MODE_MOVE = 7,
    CURSOR_MODE_HAND = 8,
};

// One rectangle from (0, 0) to (width, height) in the colour on all four corners, drawn at once.
void FillScreenRect(Ostrel::Graphics::CGraphics& graphics, int width, int height, uint32_t colour);

// What the engine asks of the game screen's level on the way into a game. The game part
// implements it; a game part without a level starts nothing and loads every save.
class IKXGameLevelStart {
public:
    virtual void StartNewGame() = 0;
    // False when the save could not be loaded.
    virtual bool LoadGame() = 0;
    // True when the save's backup copy took the save's place.
    virtual bool RestoreBackupSave() = 0;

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
    void SetCursorMode(int mode);
    // Performs a pending switch: leaves the previous state, enters the current one.
    void ProcessStateSwitch();

    // Declares the part's set; unless `keepQueued`, runs the loading loop over everything queued.
    void LoadPart(int slot, bool keepQueued);
    void CreateMainMenuParts();
    // A fader in front, the queued parts' loaders, a fader at the back.
    void EnumLoadingTasks(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders);

    // Slot operations: a slot outside 0..7, or an empty one, does nothing.
    void DestroyPart(int slot);
    void SetPartActive(int slot, bool active);
    void SetPartVisible(int slot, bool visible);
    void SetPartState(int slot, bool state);
    // The part in the slot, not counted; null for an empty slot or one outside 0..7.
    CKXPart* GetPart(int slot) const noexcept;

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

    int GetState() const noexcept { return m_state; }
    int GetPreviousState() const noexcept { return m_previousState; }
    bool IsSwitchPending() const noexcept { return m_switchPending; }
    int GetCursorMode() const noexcept { return m_cursorMode; }
    int GetPreviousCursorMode() const noexcept { return m_previousCursorMode; }
    float GetHammerTimer() const noexcept { return m_hammerTimer; }
    int GetFrameCounter() const noexcept { return m_frameCounter; }
    const std::vector<int>& GetPendingLoads() const noexcept { return m_pendingLoads; }

    int GetMouseX() const noexcept { return m_mouseX; }
    int GetMouseY() const noexcept { return m_mouseY; }
    int GetPreviousMouseX() const noexcept { return m_previousX; }
    int GetPreviousMouseY() const noexcept { return m_previousY; }

    float GetFadeProgress() const noexcept { return m_fadeProgress; }
    float GetFadeDuration() const noexcept { return m_fadeDuration; }
    float GetFadeAlpha() const noexcept { return m_fadeAlpha; }
    bool IsFadeRising() const noexcept { return m_fadeRising; }
    bool IsFadeActive() const noexcept { return m_fadeActive; }
    uint32_t GetFadeColour() const noexcept { return m_fadeColour; }
    int GetFadeTarget() const noexcept { return m_fadeTarget; }

private:
    static bool IsSlot(int slot) noexcept { return slot >= 0 && slot < PART_SLOT_COUNT; }
    // A new part of the slot's kind in the slot, from the factory table.
    CKXPart* CreatePart(int slot);
    void LeaveState(int previous, int next);
    void EnterState(int state, int previous);
    // States 2 and 3 from anywhere but the interior.
    void EnterGame(int state);
    void StartFadeIn();
    void ClearSharedCaches();
    void UpdateDebugKeys();
    void DrawHammer();
    // The hardware-cursor result of a frame: the flag and the renderer's cursor change only on change.
    void ApplyHardwareCursor(bool hardware, int kind);

    std::array<Ostrel::ref_ptr<CKXPart>, PART_SLOT_COUNT> m_parts;
    std::unique_ptr<KXData::CKXCommonData> m_commonData;
    Ostrel::ref_ptr<CCtrlBuilderModifyer> m_builderModifier;
    Ostrel::ref_ptr<CKXDesktop> m_commonDesktop;
    int m_state = SCREEN_STATE_NONE;
    int m_previousState = SCREEN_STATE_NONE;
    bool m_switchPending = false;
    int m_cursorMode = CURSOR_MODE_ARROW;
    int m_previousCursorMode = CURSOR_MODE_ARROW;
    CKXGameApplication* m_application;
    int m_mouseX = 0;
    int m_mouseY = 0;
    int m_previousX = 0;
    int m_previousY = 0;
    float m_hammerTimer = -1.0f;
    float m_fadeProgress = 0.0f;
    float m_fadeDuration = 1.0f;
    float m_fadeStart = 0.0f;
    float m_fadeEnd = 1.0f;
    float m_fadeAlpha = 0.0f;
    bool m_fadeRising = false;
    bool m_fadeActive = false;
    uint32_t m_fadeColour = 0xFF000000u;
    int m_fadeTarget = SCREEN_STATE_NONE;
    int m_frameCounter = 0;
    std::vector<int> m_pendingLoads;
    // A continue re-enters itself at most once per request.
    bool m_continueReentered = false;
};
