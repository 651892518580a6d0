#include "game/world/level/ObjectRegistry.h"

bool CObjectRegistry::Insert(KXObjects::IGameObject* object)
{
    const int32_t id = object->GetId();
    if (!m_index.emplace(id, m_entries.size()).second) {
        return false;
    }
    m_entries.emplace_back(object);
    if (id >= 0 && id < kFixedObjectIdCount) {
        m_fixed[static_cast<size_t>(id)] = object;
    }
    return true;
}

Ostrel::ref_ptr<KXObjects::IGameObject> CObjectRegistry::Erase(int32_t id)
{
    const auto found = m_index.find(id);
    if (found == m_index.end()) {
        return nullptr;
    }
    Ostrel::ref_ptr<KXObjects::IGameObject> object = std::move(m_entries[found->second]);
    m_index.erase(found);
    if (id >= 0 && id < kFixedObjectIdCount) {
        m_fixed[static_cast<size_t>(id)] = nullptr;
    }
    Compact();
    return object;
}

KXObjects::IGameObject* CObjectRegistry::First() const noexcept
{
    if (m_index.empty()) {
        return nullptr;
    }
    for (size_t index = m_firstUsed; index < m_entries.size(); ++index) {
        if (KXObjects::IGameObject* object = m_entries[index].get()) {
            // Entries before the first live one stay empty until the next compaction.
            m_firstUsed = index;
            return object;
        }
    }
    return nullptr;
}

void CObjectRegistry::Collect(std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>>& out) const
{
    out.reserve(out.size() + m_index.size());
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& entry : m_entries) {
        if (entry != nullptr) {
            out.push_back(entry);
        }
    }
}

void CObjectRegistry::Compact()
{
    if (m_walks > 0 || m_entries.size() < 2 * m_index.size() + 16) {
        return;
    }
    size_t kept = 0;
    for (size_t index = 0; index < m_entries.size(); ++index) {
        if (m_entries[index] == nullptr) {
            continue;
        }
        if (kept != index) {
            m_entries[kept] = std::move(m_entries[index]);
            m_index[m_entries[kept]->GetId()] = kept;
        }
        ++kept;
    }
    m_entries.resize(kept);
    m_firstUsed = 0;
}
