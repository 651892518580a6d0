#pragma once

#include <cstdint>
#include <set>
#include <span>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/app/KXDesktop.h"
#include "game/menu/MenuState.h"
#include "game/menu/MenuWidgets.h"

namespace KXData {
class CKXData;
}

namespace Ostrel::Graphics::PlaceFile {
class CPlaceFile;
}

namespace KXMenu {
class CComixBallonWnd;
}

class CKXComixPart;
class CKXEngine;

// The desktop of a comic screen: a page dialog that shows one layer of the comic's layout, one
// balloon per comic menu state, a black veil between pages and a fixed script that runs them. A
// click finishes a printing balloon, or cuts the current wait short once the step has lasted a
// little while.
class CKXComixDesktop : public CKXDesktop {
public:
    static constexpr const char* INTRO_LAYOUT = "place/comix_intro.place";
    static constexpr const char* COMMON_DIALOGS = "place/CommonMenuDlg.place";
    static constexpr const char* SKIP_DIALOG_LAYER = "ComixSkipNextDlg";
    static constexpr int32_t PAGE_DIALOG_ID = 4999;
    // The skip button's command: on to the new game.
    static constexpr int32_t SKIP_COMMAND = 5000;
    // A click ends a wait only once the step has run this long, so that a double click does not
    // jump two steps.
    static constexpr float SKIP_GRACE = 2.0f;
    static constexpr float SKIP_JUMP = 1000.0f;

    // What a script step does, in order.
    enum class EAction : uint8_t {
        HideBalloons,
        Darken,
        Brighten,
        Page,
        Show,
        Hide,
        AnimationOn,
        AnimationOff,
        // Screen state 2 behind a fade.
        RequestNewGame,
        // Screen state 3 at once.
        RequestContinue,
    };
    struct SAction {
        EAction action;
        // The balloon's menu state, or the page layer's name.
        int32_t state = 0;
        const char* page = nullptr;
    };
    struct SStep {
        // Seconds after the step before.
        float wait;
        std::span<const SAction> actions;
    };

    explicit CKXComixDesktop(CKXComixPart* part);
    ~CKXComixDesktop() override;

    // Every command is the desktop's; the skip button's starts the new game.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnNcLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    // Reads the clock and the click, then runs at most one script step.
    void Update(float dt) override;
    void OnDialogClosed(Ostrel::Controls::CBaseControl* /*dialog*/) override {}

    // The page dialog, the balloons, the veil, and the skip dialog. Throws CException for a
    // missing layer or a balloon layer of another class.
    virtual void CreateComixControls(CKXEngine* engine, KXData::CKXData* data);

    // Throws CException when the layout has no such layer.
    void ShowPage(const char* layerName);
    void HideBalloons();
    // The game clock comes from the engine's application; without an engine it stands at 0.
    void UpdateTimeAndInput(float dt);
    void AnimatePage(float dt);
    // Builds the balloon of the state from the layout's layer of the state's name.
    void CreateBalloon(EMenuState menuState);
    // Throws CException when no balloon of the state was built.
    KXMenu::CComixBallonWnd* GetBalloon(int32_t menuState) const;

    // The comic's layout, from the desktop's set.
    Ostrel::Graphics::PlaceFile::CPlaceFile& GetLayout() const;
    // The script the desktop runs.
    virtual std::span<const SStep> GetScript() const;
    static std::span<const SStep> GetIntroScript();

    int32_t GetStep() const noexcept { return m_step; }
    float GetStepStart() const noexcept { return m_stepStart; }
    float GetNow() const noexcept { return m_now; }
    const Ostrel::CString& GetPageName() const noexcept { return m_pageName; }
    CMenuPlaceLayerDlg* GetPageDialog() const noexcept { return m_pageDialog.get(); }
    KXMenu::CFadeControl* GetFadeControl() const noexcept { return m_fadeControl.get(); }
    const std::set<int32_t>& GetBalloonIds() const noexcept { return m_balloonIds; }
    bool IsPageAnimationOn() const noexcept { return m_pageAnimation; }
    float GetPageTime() const noexcept { return m_pageTime; }
    CKXEngine* GetEngine() const noexcept { return m_engine; }

protected:
    CKXComixDesktop(CKXComixPart* part, const char* layoutName);

    // The page dialog, balloons and veil of both comics, with the page dialog's size.
    void CreatePageBalloonsAndFade(CKXEngine* engine, KXData::CKXData* data, int32_t pageWidth, int32_t pageHeight,
                                   int32_t firstState, int32_t lastState);
    void RunAction(const SAction& action);
    void SetPageAnimation(bool on);

private:
    const char* m_layoutName;
    Ostrel::CString m_pageName;
    Ostrel::ref_ptr<CMenuPlaceLayerDlg> m_pageDialog;
    Ostrel::ref_ptr<KXMenu::CFadeControl> m_fadeControl;
    int16_t m_step = 0;
    float m_stepStart = -1.0f;
    float m_now = 0.0f;
    float m_gameTime = 0.0f;
    CKXComixPart* m_part;
    bool m_skipRequest = false;
    std::set<int32_t> m_balloonIds;
    bool m_pageAnimation = false;
    float m_pageTime = 0.0f;
    CKXEngine* m_engine = nullptr;
};
