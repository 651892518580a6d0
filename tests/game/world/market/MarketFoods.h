/*
 * Gives the market tests three food ids as int32_t constants under short names.
 */
#pragma once

#include <cstdint>

#include "game/world/level/GameEnums.h"

namespace MarketTest {

inline constexpr int32_t kApple = EFoodItem::FOOD_APPLE;
inline constexpr int32_t kMilk = EFoodItem::FOOD_MILK;
inline constexpr int32_t kCake = EFoodItem::RC_APPLE_CAKE;

} // namespace MarketTest
