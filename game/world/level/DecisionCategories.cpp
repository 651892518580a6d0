#include <array>
#include <span>

#include "engine/foundation/Random.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelShells.h"
#include "game/world/units/PatternRegistry.h"

namespace {

struct SWeightedPattern {
    int32_t pattern;
    int32_t weight;
};

// What customers do between shopping and leaving.
constexpr std::array<SWeightedPattern, 10> kCustomerCategory = {{
    {150, 40}, {120, 80}, {151, 30}, {124, 20}, {147, 10}, {148, 10}, {125, 10}, {123, 5}, {117, 3}, {122, 2},
}};
constexpr int32_t kCustomerCategoryId = 12;

std::span<const SWeightedPattern> CategoryList(int32_t category)
{
    // Stand-in: the villager behaviour completes this with the villagers' own categories.
    if (category == kCustomerCategoryId) {
        return kCustomerCategory;
    }
    return {};
}

} // namespace

int32_t CKXAI::PickPatternIdFromCategory(int32_t category) const
{
    const std::span<const SWeightedPattern> list = CategoryList(category);
    uint32_t sum = 0;
    for (const SWeightedPattern& entry : list) {
        sum += static_cast<uint32_t>(entry.weight);
    }
    if (sum == 0) {
        return 0;
    }
    int64_t left = Ostrel::GetRandomGenerator().Next() % sum;
    for (const SWeightedPattern& entry : list) {
        left -= entry.weight;
        if (left < 0) {
            return entry.pattern;
        }
    }
    return 0;
}

KXPatterns::CBasePattern* CKXAI::PickPatternFromCategory(int32_t category, KXObjects::IGameObject* unit) const
{
    const int32_t id = PickPatternIdFromCategory(category);
    return id != 0 ? CPatternRegistry::Instance().CreatePattern(id, m_level, unit, 1) : nullptr;
}
