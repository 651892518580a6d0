#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/RefCounted.h"
#include "game/world/level/HintManager.h"

namespace WorldTest {

// The hint dialog as the hint texts use it, recording what they ask. The game desktop shows the real
// dialog when it applies the hint's menu state; this one shows itself as the text becomes current.
class CRecordingHintDialog final : public Ostrel::Controls::CBaseControl, public IHintDialog {
public:
    bool modal = false;
    std::string text;
    int32_t changes = 0;
    int32_t hides = 0;
    // Run at the end of each hide, as the desktop's hidden-event handler.
    std::function<void()> onClose;

    void SetModal(bool isModal) override { modal = isModal; }
    void SetHintText(const Ostrel::CString& value) override
    {
        if (text == value.c_str()) {
            return;
        }
        text = value.c_str();
        ++changes;
    }
    int32_t GetTextChangeCount() const override { return changes; }
    void SetCurrentHint(CHintText* hint) override
    {
        m_current = hint;
        if (hint != nullptr) {
            ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
        }
    }
    CHintText* GetCurrentHint() const override { return m_current; }
    void HideHint() override
    {
        ++hides;
        Close();
    }
    int32_t GetShownHintId() const override
    {
        const CHintText* hint = m_current;
        return hint != nullptr && HasStyle(Ostrel::Controls::StyleVisible) ? hint->GetUntilTrigger() : 0;
    }

    // The end of the hide: invisible, and the current hint is no longer shown.
    void Close()
    {
        ModifyStyle(Ostrel::Controls::StyleVisible, 0);
        if (CHintText* hint = m_current) {
            hint->ClearShown();
        }
        if (onClose) {
            onClose();
        }
    }

private:
    CHintText* m_current = nullptr;
};

} // namespace WorldTest
