#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/RefCounted.h"

class CKXLevel;
class CHintText;

// What the hint dialog shows, shared by the manager and its texts, so that a text kept longer than
// its level still answers.
struct SHintDialogSlot {
    Ostrel::weak_ref_ptr<CHintText> shown;
};

namespace KXXMLScript {
class IScriptDesktop;
}

// One hint text of the level: shown in the hint dialog (desktop control 11009) under SHOW_HINT_DLG,
// or SHOW_HINT_DLG_UNMOD when it waits for a level event, which closes it, as do 120 seconds.
// Stand-in: the hints subsystem completes this with the hint dialog's own look, its close button
// and the help log.
class CHintText : public Ostrel::CReferenced, public Ostrel::CRefCounter<CHintText> {
public:
    static constexpr int32_t kDialogControlId = 11009;
    static constexpr float kEventHintSeconds = 120.0f;

    CHintText(std::shared_ptr<SHintDialogSlot> slot, CKXLevel* level, KXXMLScript::IScriptDesktop* desktop);
    ~CHintText() override;

    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& GetText() const noexcept { return m_text; }
    // A level event id; 0 for none.
    void SetEvent(int32_t event) noexcept { m_event = event; }
    int32_t GetEvent() const noexcept { return m_event; }

    // Puts the text into the hint dialog and pushes and applies the hint's menu state.
    void Show();
    // An event hint closes itself once its event is raised or its time is over.
    void Update(float dt);
    // The dialog shows another hint or none any more (it was closed), or the text was never shown
    // and no hint dialog is up.
    bool IsDone() const;
    // Lets go of the dialog: a text that is still the shown one leaves it.
    void Release();

    bool IsShown() const noexcept { return m_shown; }
    bool IsClosed() const noexcept { return m_closed; }
    float GetAge() const noexcept { return m_age; }
    // SHOW_HINT_DLG_UNMOD for a text with an event, else SHOW_HINT_DLG.
    int32_t GetMenuState() const noexcept;

private:
    void Close();

    std::shared_ptr<SHintDialogSlot> m_slot;
    CKXLevel* m_level;
    KXXMLScript::IScriptDesktop* m_desktop;
    std::string m_text;
    int32_t m_event = 0;
    bool m_shown = false;
    bool m_closed = false;
    float m_age = 0.0f;
};

// The level's hints: makes the hint texts and knows which one the hint dialog shows.
// Stand-in: the hints subsystem completes this with the hint twists and the help log.
class CKXHintManager {
public:
    explicit CKXHintManager(CKXLevel* level) : m_level(level) {}

    // A new text for the desktop (null: shown nowhere).
    Ostrel::ref_ptr<CHintText> CreateText(KXXMLScript::IScriptDesktop* desktop);
    // The text the hint dialog shows now; null when none.
    Ostrel::ref_ptr<CHintText> GetShownText() const;

private:
    CKXLevel* m_level;
    std::shared_ptr<SHintDialogSlot> m_slot = std::make_shared<SHintDialogSlot>();
};
