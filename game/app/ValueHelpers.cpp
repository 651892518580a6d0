#include "game/app/ValueHelpers.h"

#include <cfloat>
#include <cmath>

void ApproachFloat::Update(float dt) noexcept
{
    const float difference = target - current;
    if (std::fabs(difference) <= 0.001f || !(durationPerUnit > FLT_MIN)) {
        return;
    }
    const float step = dt / durationPerUnit;
    if (difference >= 0.001f) {
        current += step;
        if (current >= target) {
            current = target;
        }
    } else {
        current -= step;
        if (current <= target) {
            current = target;
        }
    }
}

void CMaskedCounterFollower::ApproachMaskedValue(float dt) noexcept
{
    if (amount == nullptr) {
        return;
    }
    const float value = static_cast<float>(amount->GetPlainAmount());
    if (std::fabs(value - displayed) < FLT_MIN) {
        return;
    }
    const float step = rate * dt;
    if (displayed >= value) {
        displayed -= step;
        if (displayed < value) {
            displayed = value;
        }
    } else {
        displayed += step;
        if (displayed > value) {
            displayed = value;
        }
    }
}
