#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuWidgets.h"

namespace KXMenu {

// The dialog through which the story's persons speak: the person's portrait and name, the text
// typed out letter by letter, and OK. The level script fills text and person, then opens it by its
// menu state; closing it takes that state off the desktop's stack, which is what the script waits
// for.
class CPersonTalkDlg : public CMenuDialog {
public:
    static constexpr int32_t ID_PORTRAIT = 100;
    static constexpr int32_t ID_OK = 102;
    static constexpr int32_t ID_TEXT = 103;
    static constexpr int32_t ID_NAME = 104;

    // The fades in and out.
    static constexpr float FADE_SECONDS = 0.25f;
    // A click only makes OK blink once the dialog has been up this long; the blink's period and
    // how long it lasts.
    static constexpr float NUDGE_AFTER_SECONDS = 2.0f;
    static constexpr float BLINK_PERIOD = 0.1f;
    static constexpr float BLINK_SECONDS = 3.0f;

    // The person who speaks (EPerson); the script writes it before the dialog shows.
    int32_t GetPerson() const noexcept { return m_person; }
    void SetPerson(int32_t person) noexcept { m_person = person; }

    // The children; a layout without one throws the child look-up's CException.
    Ostrel::Controls::CBaseControl* GetPortrait() const;
    CMenuPrintedStatic* GetTextLabel() const;
    CMenuButton* GetOkButton() const;

    // Starts typing the text afresh in the text label.
    void SetText(const Ostrel::CString& text) override;

    // The portrait and name of the person, and OK without a blink. True.
    bool OnShow() override;
    // OK: the rest of the text at once while it types, else the dialog closes. Every command is
    // handled.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // A press inside is taken and does nothing; the release completes the text, nudges, and is
    // left unhandled.
    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    // A click on the frame only nudges.
    bool OnNcLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    void OnPreDraw() override {}
    // Fades without scaling.
    void Draw(Ostrel::Controls::CDrawContext& context) override;
    void StartShowAnimation() override { StartStandardShowAnimation(FADE_SECONDS); }
    void StartHideAnimation() override { StartStandardHideAnimation(FADE_SECONDS); }

    // Once the dialog has been up long enough, OK blinks for a while to show the way on.
    void NudgeOkButton();

private:
    void SkipTyping() const;

    int32_t m_person = 0;
};

void RegisterPersonTalkDlgClass();

} // namespace KXMenu
