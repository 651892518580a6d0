#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/scene/KeyFramer.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuImage.h"

namespace KXMenu {

// How many pests are on the map: the pest managers write the count, and the integer label 101
// formats it only when it changed.
class CWormsCounterDlg : public CMenuDialog {
public:
    static constexpr int32_t ID_COUNT = 101;

    void OnPreDraw() override;

    int32_t GetCount() const noexcept { return m_count; }
    void SetCount(int32_t count) noexcept { m_count = count; }

private:
    int32_t m_count = 0;
};

// A need's icon: it swells and shrinks between 0.8 and 1.2 of its size while the need is alarming.
// The pulse clock advances in Update only, so it stands still while the icon is hidden.
class CUnitNeedIcon : public CMenuImage {
public:
    using CAlarmTime = Ostrel::KeyFramer::CEndlessTimeSpan<float>;

    ~CUnitNeedIcon() override;

    void Update(float dt) override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // On keeps a running clock (or starts one at 0); off drops it, so the next alarm starts anew.
    void SetAlarm(bool on);
    bool IsAlarmed() const noexcept { return m_alarm != nullptr && m_alarm->GetRefCount() > 0; }
    // The scale the next draw uses: |cos 3t| times the amplitude plus 0.8 while alarmed, else 1.
    float GetDrawScale() const;

private:
    float m_amplitude = 0.4f;
    Ostrel::ref_ptr<CAlarmTime> m_alarm;
};

// A page tab: three parts per look (normal, highlighted, selected) stretched over the button; the
// checked style bit marks the selected page and wins over the highlight.
class CPageButtonCtrl : public CMenuScaledButton {
public:
    void Draw(Ostrel::Controls::CDrawContext& context) override;
    // 2 checked, else 1 highlighted, else 0: a page has no pressed and no disabled look.
    int32_t GetPageState() const;
};

// The villager screens' check button under its own name.
class CUnitSkillCheck : public CMenuCheckButton {};

} // namespace KXMenu
