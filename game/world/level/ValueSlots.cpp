#include "game/world/level/ValueSlots.h"

#include "engine/foundation/Log.h"

using KXObjects::CUserData;

bool CValueSlots::CheckSlot(int32_t slot)
{
    if (IsValidSlot(slot)) {
        return true;
    }
    Ostrel::LogError("WARNING: value slot %d outside 0..%d ignored", slot, kCount - 1);
    return false;
}

void CValueSlots::Set(int32_t slot, Ostrel::ref_ptr<CUserData> value)
{
    if (CheckSlot(slot)) {
        m_slots[static_cast<size_t>(slot)] = std::move(value);
    }
}

Ostrel::ref_ptr<CUserData> CValueSlots::Get(int32_t slot)
{
    if (!CheckSlot(slot)) {
        return nullptr;
    }
    Ostrel::ref_ptr<CUserData>& held = m_slots[static_cast<size_t>(slot)];
    if (held == nullptr || !held->IsLive()) {
        held = new CUserData();
    }
    return held;
}

CUserData* CValueSlots::Peek(int32_t slot) const noexcept
{
    return IsValidSlot(slot) ? m_slots[static_cast<size_t>(slot)].get() : nullptr;
}

void CValueSlots::SetValue(int32_t slot, int32_t value)
{
    if (!CheckSlot(slot)) {
        return;
    }
    Ostrel::ref_ptr<CUserData>& held = m_slots[static_cast<size_t>(slot)];
    // An empty value kept by an earlier read is still this slot's object: it is not live only for
    // want of a kind.
    if (held == nullptr || held->GetRefCount() <= 0) {
        held = new CUserData();
    }
    held->SetValue(value, CUserData::kInt);
}

void CValueSlots::UpdateFrame()
{
    const CUserData* counting = Peek(kChickensCounting);
    const int32_t counted = counting != nullptr ? counting->GetInt() : 0;
    m_slots[kChickensCounted] = new CUserData(counted, CUserData::kInt);
    m_slots[kChickensCounting] = new CUserData(int32_t{0}, CUserData::kInt);
    m_slots[kWormLooked] = new CUserData(false);
}

void CValueSlots::Clear()
{
    for (Ostrel::ref_ptr<CUserData>& slot : m_slots) {
        slot = nullptr;
    }
}
