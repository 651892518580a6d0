#include "game/world/units/PatternRegistry.h"

CPatternRegistry& CPatternRegistry::Instance()
{
    static CPatternRegistry registry;
    return registry;
}

void CPatternRegistry::Clear() noexcept
{
    m_entries.fill(SEntry{});
}

void CPatternRegistry::Reset(CKXLevel* level)
{
    if (!m_built) {
        m_built = true;
        RegisterAllPatterns();
    }
    m_level = level;
}

const CPatternRegistry::SEntry* CPatternRegistry::GetEntry(int index) const noexcept
{
    return index >= 0 && index < kEntryCount ? &m_entries[static_cast<std::size_t>(index)] : nullptr;
}

CPatternRegistry::SEntry* CPatternRegistry::GetEntry(int index) noexcept
{
    return index >= 0 && index < kEntryCount ? &m_entries[static_cast<std::size_t>(index)] : nullptr;
}

void RegisterAllPatterns() {}
