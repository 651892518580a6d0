#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuContainers.h"
#include "game/menu/MenuDialog.h"

class CKXUnit;

namespace KXMenu {

// The villagers list: every living villager as a photo card, nine to a page, in one of four
// orders that the level's units list keeps. A photo selects the villager and moves the camera to
// it; a skill of a card sends the villager to work at it.
class CUnitsListDlg : public CMenuDialog, public CLevelReference {
public:
    CUnitsListDlg();
    ~CUnitsListDlg() override;
    enum EChildId : int32_t {
        ID_PREVIOUS = 10,
        ID_NEXT = 11,
        ID_CLOSE = 12,
        ID_FIRST_CARD = 101,
        ID_FIRST_PAGE = 200,
        ID_SORT_ID = 300,
        ID_SORT_SKILL = 301,
        ID_SORT_HUNGRY = 302,
        ID_SORT_FUN = 303,
        ID_PHOTO = 2000,
    };
    static constexpr int32_t CARDS_PER_PAGE = 9;
    static constexpr int32_t PAGE_BUTTONS = 3;

    // One villager's card, built from the layer its layout object names.
    class CUnitPhotoPanel : public CMenuPanelLayer {
    public:
        CUnitPhotoPanel();
        ~CUnitPhotoPanel() override;
        enum EChildId : int32_t {
            ID_PHOTO = 2000,
            ID_ACTIVE = 2001,
            ID_HUNGRY_ICON = 2997,
            ID_FUN_ICON = 2998,
            ID_HEALTH_ICON = 2999,
            ID_ACTION = 3001,
            ID_NAME = 3002,
            ID_PICTURE = 3007,
            ID_SICK = 3008,
            ID_HEALTH_BAR = 3030,
            ID_HUNGRY_BAR = 3031,
            ID_FUN_BAR = 3033,
            ID_SKILL_BAR = 5120,
            // Inside each skill item.
            ID_SKILL_LEVEL = 5131,
            ID_SKILL_ICON = 5132,
            ID_SKILL_LATEST = 5133,
        };
        static constexpr double HEALTH_ALARM = 0.35;
        static constexpr float FUN_ALARM = 0.095f;
        static constexpr float HUNGRY_ALARM = 0.2f;
        static constexpr float SICK_SIGN_HEALTH = 0.8f;
        static constexpr uint32_t LATEST_ALPHA = 255;
        static constexpr uint32_t OLDER_ALPHA = 191;
        // How the camera follows a villager sent to work.
        static constexpr int WORK_CAMERA_MODE = 5;

        struct SSkillEntry {
            int32_t skill = -1;
            float level = 0.0f;
        };

        CKXUnit* GetUnit() const noexcept { return m_unit.get(); }
        void SetUnit(CKXUnit* unit);
        const std::vector<SSkillEntry>& GetSkills() const noexcept { return m_skills; }

        bool OnDestroy() override;
        bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
        bool OnNotify(int32_t code, Ostrel::Controls::CBaseControl* sender, Ostrel::CReferenced* item) override;
        void OnPreDraw() override;

    private:
        CKXLevel* FindLevel() const;

        Ostrel::ref_ptr<CKXUnit> m_unit;
        std::vector<SSkillEntry> m_skills;
    };

    // Re-reads the living villagers, sorts them in the units list's order and fills the page.
    void Refresh();
    // The nine cards of the page; a villager gone or reported gone leaves the list here.
    void FillPage();
    int32_t GetPageCount() const noexcept;
    int32_t GetPage() const noexcept { return m_page; }
    const std::vector<Ostrel::ref_ptr<CKXUnit>>& GetUnits() const noexcept { return m_units; }
    CUnitPhotoPanel* GetCard(int32_t slot) const;

    // Every card must be there, and every button: a layout fault shows when the list is built.
    void PostBuild() override;
    bool OnDestroy() override;
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnShow() override;
    bool OnHide() override;
    void OnPreDraw() override;

private:
    std::vector<Ostrel::ref_ptr<CKXUnit>> m_units;
    int32_t m_page = 0;
};

void RegisterUnitsListDlgClass();
void RegisterUnitPhotoPanelClass();

} // namespace KXMenu
