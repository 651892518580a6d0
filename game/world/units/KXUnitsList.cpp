#include "game/world/units/KXUnitsList.h"

#include <algorithm>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"

void CKXUnitsList::AddUnit(KXObjects::IGameObject* unit)
{
    if (unit == nullptr) {
        return;
    }
    for (Ostrel::ref_ptr<KXObjects::IGameObject>& entry : m_units) {
        if (entry->GetId() == unit->GetId()) {
            entry = unit;
            return;
        }
    }
    m_units.emplace_back(unit);
}

void CKXUnitsList::RemoveUnit(const KXObjects::IGameObject* unit)
{
    if (unit == nullptr) {
        return;
    }
    const int32_t id = unit->GetId();
    const auto found = std::find_if(m_units.begin(), m_units.end(), [id](const auto& entry) { return entry->GetId() == id; });
    if (found == m_units.end()) {
        return;
    }
    const size_t index = static_cast<size_t>(found - m_units.begin());
    m_units.erase(found);
    // The cursor stays on the unit that followed the erased one.
    if (index < m_cursor) {
        --m_cursor;
    }
}

void CKXUnitsList::Clear()
{
    m_units.clear();
    m_cursor = 0;
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXUnitsList::GetFirst()
{
    m_cursor = 0;
    return m_units.empty() ? nullptr : m_units.front();
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXUnitsList::GetNext()
{
    if (m_cursor < m_units.size()) {
        ++m_cursor;
    }
    return m_cursor < m_units.size() ? m_units[m_cursor] : nullptr;
}

void CKXUnitsList::Refresh()
{
    std::erase_if(m_units, [](const auto& unit) { return unit->IsPendingRemoval(); });
    m_cursor = std::min(m_cursor, m_units.size());
    m_living = static_cast<int32_t>(std::count_if(m_units.begin(), m_units.end(), [](const auto& unit) {
        return unit->GetKind() != KXObjects::IGameObject::KIND_CUSTOMER;
    }));
}

void CKXUnitsList::Serialize(Ostrel::CArchive& archive)
{
    Ostrel::CFileChunkEx chunk(archive, kChunkId, 0);
    archive.SerializeInt(m_sortType);
    archive.SerializeInt(m_living);
    archive.SerializeInt(m_listSortMode);
    if (archive.IsReading()) {
        chunk.Check();
    }
}
