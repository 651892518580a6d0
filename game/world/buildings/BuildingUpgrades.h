#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"

namespace Ostrel {
class CArchive;
}

namespace KXObjects {

class CKXBuilding;

// The upgrades of one building: extra parts drawn from view groups of the owner's own layout
// group ("UPG_", "UPG0_".."UPG9_"), each a building object under its own id, shown while bought.
class CBuildingUpgradesManager {
public:
    static constexpr int32_t kSaveChunkId = 0x5325;
    static constexpr int32_t kListChunkId = 0x2301;
    static constexpr float kFadeSeconds = 2.5f;
    // The level's fixed ids lie below this; only those have an entry to clear.
    static constexpr int32_t kFixedIdEnd = 253;

    struct StUpgrade {
        static constexpr int32_t kSaveChunkId = 0xDD10;

        virtual ~StUpgrade();
        // The object's visibility and the flag; true (with the fade restarted) when it changed.
        bool SetBought(bool bought);
        void Serialize(Ostrel::CArchive& archive);

        Ostrel::ref_ptr<CKXBuilding> pObject;
        bool bBought = false;
        float fFade = 0.0f;
    };

    explicit CBuildingUpgradesManager(CKXBuilding* owner) noexcept : m_owner(owner) {}
    // The upgrade objects leave the level's fixed-id table and are shut down.
    virtual ~CBuildingUpgradesManager();
    CBuildingUpgradesManager(const CBuildingUpgradesManager&) = delete;
    CBuildingUpgradesManager& operator=(const CBuildingUpgradesManager&) = delete;

    // Creates the upgrade objects from the owner's layout group; the ids go to them in order.
    virtual void Init(std::span<const int32_t> ids);

    // Fades, and the auto-buy of upgrades whose shop item the level reports available.
    void Update(float dt);
    // An index outside the list only logs.
    void SetUpgradeBought(int32_t index, bool bought);
    int32_t IndexOf(Ostrel::ref_ptr<IGameObject> object) const;
    // The hover of the bought upgrades at the map point; true when one took it.
    bool UpdateHover(int32_t x, int32_t y, bool dragging);
    void ClearHover();
    // The first positive hover id of a bought upgrade, else -1.
    int32_t GetHoveredUpgradeId() const;
    // The first non-empty upgrade bounds in list order (bought ones refreshed first).
    SObjectRect GetUpgradesRect();
    void Serialize(Ostrel::CArchive& archive);
    void SerializeUpgrades(Ostrel::CArchive& archive, std::vector<std::unique_ptr<StUpgrade>>& upgrades);

    const std::vector<std::unique_ptr<StUpgrade>>& GetUpgrades() const noexcept { return m_upgrades; }
    CKXBuilding* GetOwner() const noexcept { return m_owner; }
    bool IsAutoBuy() const noexcept { return m_autoBuy; }
    void SetAutoBuy(bool autoBuy) noexcept { m_autoBuy = autoBuy; }

private:
    std::vector<std::unique_ptr<StUpgrade>> m_upgrades;
    CKXBuilding* m_owner;
    bool m_autoBuy = true;
};

} // namespace KXObjects
