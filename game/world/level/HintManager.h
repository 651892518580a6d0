#pragma once

#include <cstdint>
#include <string>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"

class CKXLevel;
class CHintText;

namespace KXXMLScript {
class IScriptDesktop;
}

// The hint dialog as the level's hint texts see it. The dialog lies above the world and implements
// this; a text finds it as the game desktop's control 11009.
class IHintDialog {
public:
    virtual ~IHintDialog() = default;

    // A modal hint shows its close button and takes the mouse; an unmodal one lets clicks through.
    virtual void SetModal(bool modal) = 0;
    // An equal text changes nothing; any other counts one text change.
    virtual void SetHintText(const Ostrel::CString& text) = 0;
    virtual int32_t GetTextChangeCount() const = 0;
    // Not counted: a text that goes while it is current takes itself out of the dialog.
    virtual void SetCurrentHint(CHintText* hint) = 0;
    virtual CHintText* GetCurrentHint() const = 0;
    // Starts the dialog's hide animation.
    virtual void HideHint() = 0;
    // The until-trigger of the hint on show; 0 while the dialog is hidden or shows a plain hint.
    virtual int32_t GetShownHintId() const = 0;
};

// One hint text of the level script: shown in the hint dialog under SHOW_HINT_DLG, or under
// SHOW_HINT_DLG_UNMOD when it waits for a level event (its until-trigger), which closes it, as do
// 120 seconds on screen.
class CHintText : public Ostrel::CReferenced, public Ostrel::CRefCounter<CHintText> {
public:
    static constexpr int32_t kDialogControlId = 11009;
    static constexpr float kEventHintSeconds = 120.0f;

    CHintText(CKXLevel* level, KXXMLScript::IScriptDesktop* desktop) noexcept : m_level(level), m_desktop(desktop) {}
    ~CHintText() override;

    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& GetText() const noexcept { return m_text; }
    // A level event id; 0 for a plain hint, which the player closes.
    void SetUntilTrigger(int32_t event) noexcept { m_untilTrigger = event; }
    int32_t GetUntilTrigger() const noexcept { return m_untilTrigger; }
    // The desktop whose stack and dialog the text uses; the level's game desktop by default.
    void SetDesktop(KXXMLScript::IScriptDesktop* desktop) noexcept { m_desktop = desktop; }

    // Puts the text into the hint dialog, becomes its current hint and pushes and applies the
    // hint's menu state. Throws the child look-up's CException when the desktop has no dialog 11009.
    void Show();
    // Leaves the dialog, which animates out.
    void Hide();
    // A hint that waits for an event hides once its event is raised or the dialog has been
    // visible for 120 seconds.
    void Update();
    // The dialog has shown another text since; or, not shown, no SHOW_HINT_DLG is up.
    bool IsDone() const;

    bool IsShown() const noexcept { return m_shown; }
    // The dialog finished hiding.
    void ClearShown() noexcept { m_shown = false; }
    int32_t GetShownGeneration() const noexcept { return m_shownGeneration; }
    // SHOW_HINT_DLG_UNMOD for a text with an until-trigger, else SHOW_HINT_DLG.
    int32_t GetMenuState() const noexcept;
    // The dialog the text was last shown in, while it lives.
    IHintDialog* GetDialog() const noexcept;

private:
    std::string m_text;
    CKXLevel* m_level;
    KXXMLScript::IScriptDesktop* m_desktop;
    int32_t m_untilTrigger = 0;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_dialog;
    int32_t m_shownGeneration = 0;
    bool m_shown = false;
};
