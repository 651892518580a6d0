#pragma once

namespace Ostrel::Scene {

// Anything an animatable or controller animates; the "pTarget" constructors take one.
class IAnimatableTarget {
public:
    virtual ~IAnimatableTarget() = default;
};

} // namespace Ostrel::Scene
