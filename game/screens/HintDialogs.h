#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/KXBaseControl.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuWidgets.h"
#include "game/world/level/HintManager.h"

namespace KXMenu {

// A speech balloon on a scaled frame whose text (child 1) it lays out anew with every text, so that
// the balloon grows and shrinks with it about its top-left corner.
class CBaseBalloonDlg : public CMenuScaledDialog {
public:
    static constexpr int32_t ID_TEXT = 1;

    // Throws the child look-up's CException without child 1.
    void SetText(const Ostrel::CString& text) override;
};

// The hint dialog's balloon: the text and the close button.
class CHintSubDlg : public CBaseBalloonDlg {
public:
    static constexpr uint32_t DEFAULT_STYLE = Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild;
};

// The balloon in which the level script talks to the player. A hint without an until-trigger is
// modal: it shows its close button and takes the mouse; one that waits for an event lets the
// player play on under it. The balloon is built into the holder (child 100) from "HintWndStyle".
class CHintMenuDlg : public CMenuDialog, public CLevelReference, public IHintDialog {
public:
    static constexpr int32_t ID_HOLDER = 100;
    static constexpr int32_t ID_CLOSE = 2;
    static constexpr const char* kBalloonFile = "place/GameMenus.place";
    static constexpr const char* kBalloonLayer = "HintWndStyle";
    // A click makes the close button flash only once the hint has been up this long; the flash's
    // period and how long it lasts.
    static constexpr float BLINK_AFTER_SECONDS = 1.0f;
    static constexpr float BLINK_PERIOD = 0.1f;
    static constexpr float BLINK_SECONDS = 3.0f;

    // Keeps both and builds the balloon into the holder.
    void Init(KXData::CKXData* data, CKXLevel* level);

    // --- What the hint texts use --------------------------------------------------------------------
    void SetModal(bool modal) override;
    void SetHintText(const Ostrel::CString& text) override { SetText(text); }
    int32_t GetTextChangeCount() const override { return m_textChanges; }
    void SetCurrentHint(CHintText* hint) override { m_currentHint = hint; }
    CHintText* GetCurrentHint() const override { return m_currentHint; }
    void HideHint() override { Hide(); }
    int32_t GetShownHintId() const override;

    // The current hint waits for an event: the desktop shows it without taking the focus.
    bool HasTriggerHint() const;
    // After the first second on screen, makes the close button flash for three seconds.
    void BlinkCloseButton();

    // An equal text changes nothing. Another is counted, given to the balloon, and the holder and
    // the dialog are fitted round the balloon.
    void SetText(const Ostrel::CString& text) override;
    const Ostrel::CString& GetHintText() const noexcept { return m_text; }
    // Ignored while the dialog still appears; the close button hides it. All are handled then.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // A flash left from the hint before stops. The shown event is not fired.
    bool OnShow() override;
    // The current hint is no longer shown; then the hidden event, which takes the menu state off.
    bool OnHide() override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnNcLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    void Draw(Ostrel::Controls::CDrawContext& context) override { DrawAnimated(context); }
    void StartShowAnimation() override { StartStandardShowAnimation(); }
    void StartHideAnimation() override { StartStandardHideAnimation(); }

    // The children; a layout without one throws the child look-up's CException.
    Ostrel::Controls::CBaseControl* GetHolder() const;
    Ostrel::Controls::CBaseControl* GetBalloon() const;
    CMenuButton* GetCloseButton() const;

private:
    // Not counted: the text takes itself out when it goes.
    CHintText* m_currentHint = nullptr;
    int32_t m_textChanges = 0;
    Ostrel::CString m_text;
};

// The full-canvas layer, transparent to the mouse, on which the running hint twists are drawn over
// the game screen's dialogs.
class CHintTwistMenuControl : public CKXBaseControl<Ostrel::Controls::CBaseControl> {
public:
    static constexpr uint32_t DEFAULT_STYLE =
        Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild | Ostrel::Controls::StyleTransparent;

    bool OnDestroy() override { return true; }
    // The level's hint-twist manager draws its twists at this control's screen origin; nothing
    // without a level.
    void Draw(Ostrel::Controls::CDrawContext& context) override;
};

void RegisterHintMenuDlgClass();
void RegisterHintSubDlgClass();
void RegisterHintTwistMenuControlClass();

} // namespace KXMenu
