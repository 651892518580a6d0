#pragma once

#include <cstdint>

// What a new game asks of the vineyard: the most berries it holds and its count.
// Stand-in: the vineyard completes this as the object that grows, shows and hands out its berries.
class IVineyardBerries {
public:
    virtual ~IVineyardBerries() = default;
    // 0 or less: no limit.
    virtual int32_t GetBerryMax() const = 0;
    virtual int32_t GetBerryCount() const = 0;
    virtual void SetBerryCount(int32_t count) = 0;
};
