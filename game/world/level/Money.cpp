#include "game/world/level/Money.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"

namespace {

constexpr uint32_t kValueKey = 0x6D2B79F5u;
constexpr uint32_t kCheckKey = 0x9E3779B9u;

uint32_t Mix(uint32_t value) noexcept
{
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    value ^= value >> 16;
    return value;
}

// A fresh mask on every call: the clock alone may not move between two changes in one frame.
uint32_t NextMask() noexcept
{
    static std::atomic<uint32_t> counter{0};
    const uint64_t ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const uint32_t mixed = static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32) ^
                           (counter.fetch_add(1, std::memory_order_relaxed) * kCheckKey);
    return Mix(mixed);
}

} // namespace

uint32_t CMoneyMask::Check(uint32_t masked, uint32_t mask) noexcept
{
    return Mix(masked ^ Mix(mask ^ kCheckKey)) ^ kCheckKey;
}

int32_t CMoneyMask::GetPlainAmount() const
{
    return static_cast<int32_t>(m_words[0] ^ m_words[1] ^ kValueKey);
}

void CMoneyMask::Set(int32_t value) noexcept
{
    const uint32_t mask = NextMask();
    m_words[1] = mask;
    m_words[0] = static_cast<uint32_t>(value) ^ mask ^ kValueKey;
    m_words[2] = Check(m_words[0], m_words[1]);
}

void CMoneyMask::Add(int64_t amount) noexcept
{
    const int64_t sum = int64_t{GetPlainAmount()} + amount;
    Set(sum <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
}

bool CMoneyMask::IsConsistent() const noexcept
{
    return m_words[2] == Check(m_words[0], m_words[1]);
}

void CMoneyMask::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.Write(&m_words[1], sizeof(uint32_t));
        archive.Write(&m_words[2], sizeof(uint32_t));
        archive.Write(&m_words[0], sizeof(uint32_t));
        return;
    }
    std::array<uint32_t, 3> words{};
    archive.Read(&words[1], sizeof(uint32_t));
    archive.Read(&words[2], sizeof(uint32_t));
    archive.Read(&words[0], sizeof(uint32_t));
    if (words[2] != Check(words[0], words[1])) {
        Ostrel::ThrowException("MoneyMask serialize Error");
    }
    // The words are kept as saved, so that a loaded game saves again to the same bytes; a
    // negative value is no money.
    m_words = words;
    if (GetPlainAmount() < 0) {
        Set(0);
    }
}

float ApproachMoney(float shown, int32_t money, float step) noexcept
{
    const float target = static_cast<float>(money);
    if (!(std::fabs(target - shown) >= std::numeric_limits<float>::min())) {
        return shown;
    }
    return shown < target ? std::min(shown + step, target) : std::max(shown - step, target);
}
