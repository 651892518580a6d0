#pragma once

// A small registered class hierarchy for the reflection tests:
//   Samples::CAnimal (abstract) <- Samples::CMammal <- Samples::CDog, and Samples::IWalker as CDog's
//   second base, which sits at a non-zero offset inside a CDog;
//   Samples::CCat, a sibling of CDog, for failing down-casts;
//   Samples::CKennel, a reference-counted class;
//   Samples::CPlainPoint, a value type without a run-time type.

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/reflection/Attribute.h"

#include <cstdint>

namespace Samples {

class CAnimal {
public:
    virtual ~CAnimal() = default;
    virtual int GetLegs() const = 0;
};

class CMammal : public CAnimal {
public:
    int GetLegs() const override { return 4; }
    float GetWeight() const { return weight; }
    void SetWeight(float value) { weight = value; }

    float weight = 1.0f;
};

class IWalker {
public:
    virtual ~IWalker() = default;
    virtual int Walk(int steps) = 0;

    int stepsWalked = 0;
};

class CDog : public CMammal, public IWalker {
public:
    CDog() = default;
    explicit CDog(float initialWeight) { weight = initialWeight; }

    int Walk(int steps) override { return stepsWalked += steps; }
    int Bark() { return ++barks; }
    Ostrel::CStringBase GetName() const { return name; }
    void SetName(Ostrel::CStringBase value) { name = value; }
    // Only a non-const getter: readable through Invoke, not through a const object.
    int GetBarks() { return barks; }

    int barks = 0;
    Ostrel::CStringBase name;
};

class CCat : public CMammal {};

class CKennel : public Ostrel::CReferenced, public Ostrel::CRefCounter<CKennel> {
public:
    CKennel() { ++s_alive; }
    ~CKennel() override { --s_alive; }

    static inline int s_alive = 0;
};

struct CPlainPoint {
    int x = 0;
    int y = 0;
};

// Attached to CAnimal's record and inherited by every registered class below it.
class CLegsAttribute : public Ostrel::Reflection::CCustomAttribute {
public:
    explicit CLegsAttribute(int count) : legs(count) {}
    int legs;
};

// A class derived from CLegsAttribute: never found when CLegsAttribute is asked for.
class CDerivedLegsAttribute : public CLegsAttribute {
public:
    using CLegsAttribute::CLegsAttribute;
};

// Registers the engine's value types and the sample classes; safe to call more than once.
void RegisterSamples();

} // namespace Samples
