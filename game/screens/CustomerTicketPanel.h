#pragma once

#include <cstdint>
#include <vector>

#include "game/menu/MenuContainers.h"

class CKXLevel;

namespace KXMenu {

// One button for each customer who shows a lottery ticket, in the order they show them: the count
// comes from the level's value slot 9, and a button asks its customer for the ticket. A newly shown
// button comes with a sound and a particle effect.
class CCustomerTicketPanel : public CMenuGroupBuilder {
public:
    static constexpr int32_t kTicketCountSlot = 9;
    static constexpr const char* kEffectFile = "particles/customer_ticket.pfx";

    // The group's buttons, all hidden.
    void PostBuild() override;
    // A button's id minus 1 is the place of its customer among those showing a ticket.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // Follows the ticket count, unless a modal dialog is open.
    void OnPreDraw() override;
    // Nothing under a modal dialog, a pest counter or a block; else the effects, then the buttons.
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    int32_t GetShownCount() const noexcept { return m_shownCount; }
    const std::vector<uint32_t>& GetEffects() const noexcept { return m_effects; }

protected:
    // The level the panel reads; the current one unless a test gives another.
    virtual CKXLevel* GetLevel() const;
    virtual void PlayNewTicketSound();
    // The effect's handle, 0 when it could not be made.
    virtual uint32_t StartTicketEffect(int32_t x, int32_t y);

private:
    bool HasAnyState(bool withBusy) const;

    int32_t m_shownCount = 0;
    std::vector<uint32_t> m_effects;
};

void RegisterCustomerTicketPanelClass();

} // namespace KXMenu
