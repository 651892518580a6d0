#pragma once

namespace Ostrel::Scene {

// Anything an animatable or a controller animates; they hold it by a plain pointer.
class IAnimatableTarget {
public:
    virtual ~IAnimatableTarget() = default;
};

} // namespace Ostrel::Scene
