#pragma once

#include <array>
#include <cstdint>

#include "game/world/level/MaskedAmount.h"

namespace Ostrel {
class CArchive;
}

// The money in three 32-bit words, never in plain: the first is the value under a mask, the
// second the mask, drawn afresh from the program clock on every change, and the third a keyed
// check of the other two. Every read computes the value from the words; a saved record whose check
// does not hold is refused.
class CMoneyMask final : public IMaskedAmount {
public:
    CMoneyMask() noexcept { Set(0); }

    int32_t GetPlainAmount() const override;
    // Masks the value anew: all three words change even when the value does not.
    void Set(int32_t value) noexcept;
    // Adds in 64 bits: a sum of 0 or less gives 0, one above the 32-bit maximum stops there.
    void Add(int64_t amount) noexcept;

    const std::array<uint32_t, 3>& GetWords() const noexcept { return m_words; }
    bool IsConsistent() const noexcept;

    // The three words as they are: second, third, first. Reading a record whose check fails
    // throws CException "MoneyMask serialize Error"; the money then stays as it was.
    void Serialize(Ostrel::CArchive& archive);

private:
    static uint32_t Check(uint32_t masked, uint32_t mask) noexcept;

    std::array<uint32_t, 3> m_words{};
};

// The money counter's next shown value: moves toward the money by at most `step`, never past it.
float ApproachMoney(float shown, int32_t money, float step) noexcept;
