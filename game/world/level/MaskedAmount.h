#pragma once

#include <cstdint>

// An amount that its owner keeps masked in memory and hands out in plain only through this
// accessor (the level's money, for one). Readers never write it.
class IMaskedAmount {
public:
    virtual int32_t GetPlainAmount() const = 0;

protected:
    ~IMaskedAmount() = default;
};
