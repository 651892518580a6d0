#include "game/app/ScreenSlots.h"

#include <cstddef>
#include <utility>

#include "game/app/PartFactories.h"

CKXPart* CScreenSlots::Create(int slot, CKXEngine* owner)
{
    if (!IsSlot(slot)) {
        return nullptr;
    }
    const PartFactory factory = GetPartFactories()[static_cast<size_t>(slot)];
    m_parts[slot] = factory != nullptr ? factory(owner) : nullptr;
    return m_parts[slot].get();
}

void CScreenSlots::Destroy(int slot)
{
    if (!IsSlot(slot) || m_parts[slot] == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<CKXPart> part = std::exchange(m_parts[slot], nullptr);
    part->Deactivate();
}

void CScreenSlots::SetActive(int slot, bool active)
{
    CKXPart* part = Get(slot);
    if (part != nullptr && part->m_active != active) {
        part->m_active = active;
        part->OnActiveChanged(active);
    }
}

void CScreenSlots::SetVisible(int slot, bool visible)
{
    CKXPart* part = Get(slot);
    if (part != nullptr && part->m_visible != visible) {
        part->m_visible = visible;
        part->OnVisibleChanged(visible);
    }
}

bool CScreenSlots::Request(int state) noexcept
{
    if (state == m_state) {
        return false;
    }
    m_previousState = m_state;
    m_state = state;
    m_switchPending = true;
    return true;
}

bool CScreenSlots::ReturnFrom(int state) noexcept
{
    if (state != m_state || m_previousState == m_state) {
        return false;
    }
    m_state = m_previousState;
    m_previousState = state;
    m_switchPending = true;
    return true;
}
