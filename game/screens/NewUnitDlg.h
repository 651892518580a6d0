#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuDialog.h"

class CKXUnit;

namespace KXMenu {

// The new-villager dialog. Purpose 0 announces a villager the script has just added, or, without
// one, offers six fresh candidates to choose from; purpose 1 renames a villager. Whichever way it
// closes, the name in the edit is the villager's, and an arrival or a choice puts the villager at
// the start of the arrival path, walking into the village.
class CNewUnitDlg : public CMenuDialog, public CLevelReference, public CUnitReference {
public:
    CNewUnitDlg();
    ~CNewUnitDlg() override;
    enum EPurpose : int32_t { PURPOSE_ARRIVAL = 0, PURPOSE_RENAME = 1 };
    enum EChildId : int32_t {
        ID_OK = 1001,
        ID_PICTURE = 1002,
        ID_NAME = 1003,
        ID_TITLE = 1004,
        ID_NEXT = 1005,
        ID_PREVIOUS = 1006,
    };
    static constexpr int32_t CANDIDATE_COUNT = 6;
    static constexpr float CANDIDATE_AGE = 22.0f;
    static constexpr int32_t KEY_ENTER = 28;
    static constexpr const char* ARRIVAL_PATH = "NewUnitArrive";
    static constexpr const char* ARRIVAL_LAYER = "Helper";

    int32_t GetPurpose() const noexcept { return m_purpose; }
    void SetPurpose(int32_t purpose) noexcept { m_purpose = purpose; }

    // Held weakly: the dialog never keeps a villager alive.
    void SetUnit(Ostrel::CReferenced* unit) override;
    Ostrel::CReferenced* GetUnit() const override { return m_weakUnit.get(); }
    // The unit while it lives (a dead one is let go), else the candidate shown, else null.
    CKXUnit* GetCurrentUnit();
    const std::vector<Ostrel::ref_ptr<CKXUnit>>& GetCandidates() const noexcept { return m_candidates; }
    int32_t GetIndex() const noexcept { return m_index; }

    // Six villagers of alternating gender, made by the level and taken out of it again, so that
    // only the dialog knows them. None when no villager id is free.
    void GenerateCandidates();
    // The picture and the name of the villager shown; the edit takes the keyboard focus.
    void Refresh();

    // Every child must be there: a layout fault shows when the dialog is built.
    void PostBuild() override;
    bool OnDestroy() override;
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnShow() override;
    bool OnHide() override;
    bool OnKeyDown(int32_t key, int32_t flags) override;
    void OnPreDraw() override {}

private:
    bool IsOffering() const noexcept { return !m_candidates.empty(); }
    // Puts the villager at the arrival path's first point and walks it to the second.
    void PlaceArrival(CKXUnit& unit);
    void ShutdownCandidates(const CKXUnit* keep);

    Ostrel::weak_ref_ptr<Ostrel::CReferenced> m_weakUnit;
    std::vector<Ostrel::ref_ptr<CKXUnit>> m_candidates;
    int32_t m_index = -1;
    int32_t m_purpose = PURPOSE_ARRIVAL;
};

// The leaving-villager dialog: the gone villager's picture and a text that names it. Closing it
// marks the villager as reported, after which the villager lists drop it; until then the dialog
// keeps the villager.
class CUnitGoOffDlg : public CMenuDialog, public CLevelReference, public CUnitReference {
public:
    CUnitGoOffDlg();
    ~CUnitGoOffDlg() override;
    enum EChildId : int32_t { ID_OK = 1001, ID_PICTURE = 1002, ID_TEXT = 1004 };
    static constexpr const char* TEXT_KEY = "DLG_UNITGOOFF_UNIT_OFF";

    void PostBuild() override;
    bool OnDestroy() override;
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnShow() override;
    bool OnHide() override;

private:
    CKXUnit* GetLivingUnit() const;
};

void RegisterNewUnitDlgClass();
void RegisterUnitGoOffDlgClass();

} // namespace KXMenu
