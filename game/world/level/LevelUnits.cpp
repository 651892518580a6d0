// The level's side of the units registry: the talk partner and stepping through the villagers.
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnitsList.h"

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::FindTalkPartner(const KXObjects::IGameObject* unit) const
{
    return m_unitsList != nullptr ? m_unitsList->FindTalkPartner(unit) : nullptr;
}

void CKXLevel::SelectNextUnit(int sortType, bool forward, bool scroll)
{
    if (m_unitsList == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> active = GetActiveUnit();
    const Ostrel::ref_ptr<KXObjects::IGameObject> next =
        forward ? m_unitsList->GetNextUnit(active.get(), sortType) : m_unitsList->GetPrevUnit(active.get(), sortType);
    // The registry hands out living villagers only, none pending removal.
    if (next == nullptr) {
        return;
    }
    SelectUnit(next);
    if (scroll) {
        SetCameraTarget(CGameObjectTarget(next.get(), 0, 0), CAMERA_GO_TO_THEN_KEEP);
    }
}
