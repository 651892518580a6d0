#pragma once

// The float controller list: the sum of twenty layered float tracks. Each item is an animatable
// parameter of the list itself ("Item0" .. "Item19") with a float controller of any class; item 0
// is the main one, to which value capture and key edits addressed to the list go. The list has no
// keys, ease curves or out-of-range handling of its own: each item's controller applies its own.

#include <array>
#include <cstdint>

#include "engine/foundation/String.h"
#include "engine/reflection/Value.h"
#include "engine/scene/Controller.h"
#include "engine/scene/StdController.h"

namespace Ostrel::Scene {

inline constexpr int32_t ITEM_NAMES_CHUNK_ID = 0xB0F1;
inline constexpr int32_t ITEM_NAMES_CHUNK_VERSION = 0;

class CFloatControllerList : public CController, public IFloatController {
public:
    static constexpr int32_t ITEM_COUNT = 20;

    // Items 0 and 1 get new default float controllers. Throws CException "Can't find default
    // controller for type '%s'" when no default float controller is registered.
    CFloatControllerList();
    explicit CFloatControllerList(IAnimatableTarget* /*target*/) : CFloatControllerList() {}

    // The controller's part with every item's controller, then the item names. Reading takes
    // records without the names chunk; names past the twentieth are read and dropped; a count
    // that is negative or that the chunk cannot hold throws CException.
    bool Serialize(CArchive& archive, int32_t version) override;
    // The names chunk alone.
    void SerializeItemNames(CArchive& archive);
    // The item's name when it has one, else its property name; empty outside the items.
    CStringBase GetParamName(int32_t index) const override;
    bool CanRenameSubAnim(int32_t index) const override;
    // An empty name brings the property name back; other indices change nothing.
    void RenameSubAnim(int32_t index, const char* name) override;
    bool IsConstant() const override { return false; }
    void OffsetKeyValues(const Reflection::CValue& delta, bool selectedOnly) override;
    void RoundKeyValues(bool selectedOnly) override;
    // The union of the items' key ranges; the empty range when no item has a controller.
    CTimeRange GetKeyRange(int32_t flags) const override;
    // Evaluates every item whose controller is not constant into its value, then gives the sum
    // of the twenty values.
    void Evaluate(double time, Reflection::CValue& value) override;
    // To item 0's controller; nothing when it has none.
    void SetValueAtTime(double time, const Reflection::CValue& value, int32_t flags) override;
    SParamType GetValueType() const override { return FindRegisteredValueType(); }

    int32_t InsertKey(IKey* /*key*/) override { return -1; }
    void SortKeys() override {}

    // The plain accessors of the reflected properties "Item0" .. "Item19".
    template <int32_t N>
    float GetItem() const
    {
        static_assert(N >= 0 && N < ITEM_COUNT);
        return m_values[N];
    }
    template <int32_t N>
    void SetItem(float value)
    {
        static_assert(N >= 0 && N < ITEM_COUNT);
        m_values[N] = value;
    }

    // 0 and nothing outside the items.
    float GetItemValue(int32_t index) const;
    void SetItemValue(int32_t index, float value);
    const CStringBase& GetItemName(int32_t index) const;

private:
    static bool IsItem(int32_t index) { return index >= 0 && index < ITEM_COUNT; }

    std::array<float, ITEM_COUNT> m_values{};
    std::array<CStringBase, ITEM_COUNT> m_names;
};

} // namespace Ostrel::Scene
