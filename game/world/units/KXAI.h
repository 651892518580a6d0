#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/Archive.h"
#include "game/world/script/ScriptRandom.h"

class CKXLevel;
class CKXUnit;

namespace KXPatterns {
class CBasePattern;
}
namespace KXObjects {
class IGameObject;
}

// The level's decision maker for villagers. Once per level update it looks at every villager: one
// that carries something gets the pattern that takes the load to its place; any other free one
// gets a pattern drawn in two weighted steps, first a category from its needs, age and last work,
// then a pattern from that category's list. It also reports gone villagers, shows need wishes and
// raises the event that tells whether every villager is fed. It keeps nothing per villager
// between updates.
class CKXAI {
public:
    static constexpr int32_t kSaveChunkId = 0x1133;
    static constexpr int32_t kCategoryCount = 14;
    static constexpr int32_t kAttempts = 5;

    // The categories; 4, 6, 7, 8 and 11 are never drawn (7's list serves the any-build pattern).
    enum ECategory : int32_t {
        CATEGORY_IDLE = 0,
        CATEGORY_TIRED = 1,
        CATEGORY_HUNGRY = 2,
        CATEGORY_THIRSTY = 3,
        CATEGORY_SPARE = 4,
        CATEGORY_CHILD = 5,
        CATEGORY_BUILD = 7,
        CATEGORY_SICK = 9,
        CATEGORY_BORED = 10,
        CATEGORY_SPARE_TRASH = 11,
        CATEGORY_CUSTOMER = 12,
        CATEGORY_LAST_WORK = 13,
    };

    // One list of candidates: the pattern ids, and their weights as the weighted draw takes them
    // (each entry's index is its position in the list).
    struct SCandidates {
        std::vector<int32_t> patterns;
        std::vector<KXXMLScript::SWeightedIndex> weights;
    };

    explicit CKXAI(CKXLevel* level);
    CKXAI(const CKXAI&) = delete;
    CKXAI& operator=(const CKXAI&) = delete;
    virtual ~CKXAI();

    CKXLevel* GetLevel() const noexcept { return m_level; }

    // Every villager of the level's units list is considered; ALL_UNITS_HUNGRY_FULL follows the
    // hungriest one (on with no villager at all).
    void Update();
    void ThinkForUnit(CKXUnit& unit);
    // Recomputes the category weights for the unit (noting a replacement last work pattern on the
    // way) and draws one; 0 when nothing weighs.
    int32_t ChooseCategory(CKXUnit& unit);
    // A new pattern drawn from the category's list for the unit, not yet given to it; null when the
    // category has no list, or the drawn candidate is blocked or its factory declines.
    KXPatterns::CBasePattern* PickPatternFromCategory(int32_t category, KXObjects::IGameObject* unit);
    // The candidate's pattern made for the unit; null for an index outside the list or an id the
    // level blocks.
    KXPatterns::CBasePattern* StartCandidate(const SCandidates& list, int32_t index, KXObjects::IGameObject* unit);
    // WISH_MEDIKIT, WISH_TO_EAT or WISH_SAD for the most urgent need, when the unit shows no wish.
    static void ShowNeedWish(CKXUnit& unit);

    // The pattern id drawn from the category's list (the customers take it this way); 0 when the
    // category has no list.
    int32_t PickPatternIdFromCategory(int32_t category) const;

    // The first pattern category 7's list yields for the unit, in list order; null after the last.
    KXPatterns::CBasePattern* StartAnyBuildCandidate(KXObjects::IGameObject* unit);

    // The category's list; empty for a category outside 0..13.
    const SCandidates& GetCandidates(int32_t category) const noexcept;
    // The weight category k got in the last ChooseCategory.
    int32_t GetCategoryWeight(int32_t category) const noexcept;
    // The level's timed state of that pattern id runs.
    bool IsBlocked(int32_t patternId) const;

    // The decision maker keeps nothing between games: an empty chunk 0x1133. Reading takes the
    // chunk's header and skips any body to the chunk's end.
    void Serialize(Ostrel::CArchive& archive);

    // The weighting curves over a shown need level.
    static float HungerCurve(float level) noexcept;
    static float LowCurve(float level) noexcept;
    static float BoredomCurve(float level) noexcept;

private:
    void BuildCandidateLists();
    // The last-work step: category 13's list and weight, or a replacement through the recent
    // skills, or nothing.
    void WeighLastWork(CKXUnit& unit);
    // The carried item's fixed pattern or drop; true when that ended the decision.
    bool HandleCarriedItem(CKXUnit& unit);
    // The level object of that id exists and is active.
    bool IsObjectActive(int32_t levelId) const;

    CKXLevel* m_level;
    std::array<SCandidates, kCategoryCount> m_candidates;
    std::array<KXXMLScript::SWeightedIndex, kCategoryCount> m_weights{};
};

// The weighted draw the decision maker shares with the level script: -1 for no entries or a sum
// of weights at or below 0, else the index where the engine's next number modulo the sum runs out.
int32_t WeightedRandomIndex(std::span<const KXXMLScript::SWeightedIndex> entries);
