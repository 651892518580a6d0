#pragma once

#include <cstdint>
#include <vector>

#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuDialog.h"

class CKXUnit;

namespace KXMenu {

// The game screen's bottom panel: the active villager's picture, name, activity, needs and recent
// skills, the food storage's fill, and the screen's main buttons. It reads everything from the
// level on every drawn frame; the market and interior buttons blink to prompt the player.
class CKXGameUnitDlg : public CMenuDialog, public CLevelReference {
public:
    enum EChildId : int32_t {
        ID_SICK = 3008,
        ID_HEALTH_ICON = 2999,
        ID_FUN_ICON = 2998,
        ID_HUNGRY_ICON = 2997,
        ID_ACTIVITY = 3001,
        ID_NAME = 3002,
        ID_STORAGE_BAR = 3006,
        ID_PICTURE = 3007,
        ID_RENAME = 3010,
        ID_UNITS_LIST = 3021,
        ID_MARKET = 3024,
        ID_CENTRE = 3025,
        ID_INTERIER = 3027,
        ID_HEALTH_BAR = 3030,
        ID_HUNGRY_BAR = 3031,
        ID_FUN_BAR = 3033,
        ID_PREVIOUS = 3110,
        ID_NEXT = 3111,
        ID_SPEED = 3131,
        ID_SKILL_BAR = 5120,
        // Inside each skill item.
        ID_SKILL_LEVEL = 5131,
        ID_SKILL_ICON = 5132,
        ID_SKILL_LATEST = 5134,
    };
    static constexpr double HEALTH_ALARM = 0.35;
    static constexpr float FUN_ALARM = 0.095f;
    static constexpr float HUNGRY_ALARM = 0.2f;
    static constexpr float SICK_SIGN_HEALTH = 0.8f;
    static constexpr float STORAGE_FULL = 0.975f;
    static constexpr int32_t REMINDER_DISHES = 4;
    static constexpr float REMINDER_PERIOD = 10.0f;
    static constexpr float REMINDER_BLINK = 1.0f;
    static constexpr float MARKET_BLINK_PERIOD = 0.25f;
    static constexpr float INTERIER_BLINK_PERIOD = 0.5f;
    // The order the previous and next buttons step through the villagers in.
    static constexpr int UNIT_SORT_ORDER = 7;

    struct SSkillEntry {
        int32_t skill = -1;
        float level = 0.0f;
    };
    struct SReminder {
        float elapsed = 0.0f;
        float period = 0.0f;
        bool periodReached = false;
    };

    // Every child the frames refresh must be there: a layout fault shows when the panel is built,
    // not in the middle of a game.
    void PostBuild() override;
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnNotify(int32_t code, Ostrel::Controls::CBaseControl* sender, Ostrel::CReferenced* item) override;
    void Update(float dt) override;
    void OnPreDraw() override;

    const std::vector<SSkillEntry>& GetSkillEntries() const noexcept { return m_skills; }
    const SReminder& GetReminder() const noexcept { return m_reminder; }
    // The food storage's fill: used room over capacity, 0 for a storage without room.
    float GetStorageFill() const;

private:
    CKXUnit* GetLivingActiveUnit() const;
    void RefreshMarketButton(bool storageFull);
    void RefreshInterierButton();
    // Pushes the state and applies the new top when that changed the stack; false when blocked.
    bool OpenMenuState(int32_t state);
    bool IsBlocked() const;

    std::vector<SSkillEntry> m_skills;
    SReminder m_reminder;
};

// The avatar button: held and moved into the play area it hands the active villager to the level
// as if the player had pressed on the villager on the map.
class CUnitAvatarButton : public CMenuButton, public CLevelReference {
public:
    bool OnMouseMove(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
};

void RegisterGameUnitDlgClass();
void RegisterUnitAvatarButtonClass();

} // namespace KXMenu
