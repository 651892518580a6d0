#pragma once

namespace Ostrel {
class CArchive;
}

// How a crop grows in the placed object that holds it: a crop kind installs one in its bed.
// Stand-in: the animals and crops complete this with their growth stages and records.
class CStrategyGrowBase {
public:
    virtual ~CStrategyGrowBase() = default;
    // The holder is hovered (the argument is the holder's drag flag).
    virtual void OnMouseOver(bool /*dragging*/) {}
    virtual void Update(float /*dt*/, float /*time*/) {}
    // The strategy's own record inside its holder's.
    virtual void Serialize(Ostrel::CArchive& /*archive*/) {}
};
