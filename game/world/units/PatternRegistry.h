#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CKXLevel;

// What each villager behaviour pattern id stands for: how to make the pattern, whether it is work
// and which skill it trains. The table lives for the whole run and is filled again for every level.
class CPatternRegistry {
public:
    static constexpr int kEntryCount = 152;

    // Makes a new pattern object; the behaviour code names the type it returns.
    using PatternFactory = void* (*)();

    struct SEntry {
        int32_t id = 0;
        PatternFactory factory = nullptr;
        int32_t workFlag = 0;
        int32_t skill = -1;
    };

    // The one registry, built on first use.
    static CPatternRegistry& Instance();

    // Every entry back to empty: id 0, no factory, work flag 0, skill -1.
    void Clear() noexcept;
    // Builds the table once per process (every pattern files its entry) and points the registry
    // at the level.
    void Reset(CKXLevel* level);
    CKXLevel* GetLevel() const noexcept { return m_level; }

    // Null for an index outside the table.
    const SEntry* GetEntry(int index) const noexcept;
    SEntry* GetEntry(int index) noexcept;

private:
    CPatternRegistry() = default;

    std::array<SEntry, kEntryCount> m_entries{};
    bool m_built = false;
    CKXLevel* m_level = nullptr;
};

// Files every behaviour pattern in the registry. No pattern exists yet, so nothing is filed.
// Stand-in: the villagers' behaviour patterns complete this, each filing its own entry.
void RegisterAllPatterns();
