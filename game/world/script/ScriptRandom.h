#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/world/script/ScriptCommand.h"

namespace KXXMLScript {

struct SWeightedIndex {
    int32_t weight;
    int32_t index;
};

// A draw by weight: -1 when the weights sum to 0 or less; otherwise r = draw mod sum, and the
// list is walked taking each weight from r until r drops below 0: that entry's index.
int32_t PickWeightedRandomIndex(std::span<const SWeightedIndex> weights, uint32_t draw) noexcept;

// "random": runs one of its allowed children, chosen with equal chance at its start.
class RandomCmd : public CCommandBlock {
public:
    static constexpr int32_t kChoiceChunk = 0xFDA1;

    RandomCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;
    bool Update(float dt) override;
    void Cleanup() override;
    void Reset() override;
    // The command chunk and the choice with the chosen child's state; a choice that no longer
    // matches the children is dropped.
    void Serialize(Ostrel::CArchive& archive) override;

    int32_t GetChosen() const noexcept { return m_chosen; }

protected:
    // For "variant_random", which reads its cases itself.
    struct SNoChildren {};
    RandomCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent, SNoChildren);

    int32_t m_chosen = -1;

private:
    void EndChosen(CBaseCmd& child);
    void ReadChoice(Ostrel::CArchive& archive);
};

// "variant_random": runs one of its "variant" cases, chosen by their weights.
class VariantRandom : public RandomCmd {
public:
    // Script errors: "XMLScript: Variant Random has No Childs", "XMLScript: Variant Random Bad
    // Variant Case", and "XMLScript: Random Variant Initialize: return: -1" when the weights sum
    // to 0 or less (no draw could ever pick a case).
    VariantRandom(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;

    const std::vector<SWeightedIndex>& GetWeights() const noexcept { return m_weights; }

private:
    std::vector<SWeightedIndex> m_weights;
};

// "variant": a case of "variant_random", its children side by side; "var" is its weight.
class VariantCase : public CCommandBlock {
public:
    VariantCase(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    int32_t GetWeight() const noexcept { return m_weight; }

private:
    int32_t m_weight = 0;
};

// "sub": while the script is read, puts the commands of every "sub_script" of its "label" (any
// case) into its block, in front of itself.
class InsertSubBlockCmd : public CBaseCmd {
public:
    // The commands all the "sub" elements of one script may insert together, far above what a
    // level needs.
    static constexpr size_t kMaxInsertedCommands = 20000;

    // Script errors: "sub_block - label: NOT DEFINED", "<sub_script> Not Found After <script>",
    // "<sub> must be in block-base parent tag", a section that inserts itself (directly or through
    // other sections), and insertions beyond kMaxInsertedCommands.
    InsertSubBlockCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
};

} // namespace KXXMLScript
