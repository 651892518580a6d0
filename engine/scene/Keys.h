#pragma once

#include <cstdint>

#include "engine/foundation/String.h"

namespace Ostrel {
class CArchive;
}

// The records of one key of a key-frame controller. Controllers own their keys; keys are copied
// between controllers of different kinds with CopyFrom, which takes what the kinds share.
namespace Ostrel::Scene {

class IKey {
public:
    IKey() = default;
    IKey(const IKey&) = default;
    IKey& operator=(const IKey&) = default;
    virtual ~IKey() = default;

    // Copies time and flags from any kind of key, then the value where the kinds allow it; false
    // when the value could not be taken (time and flags are copied all the same) or for null.
    virtual bool CopyFrom(const IKey* source);
    // Writes or reads the key: flags (4 bytes) and time (8 bytes), then the value of its kind.
    // A short read or write throws the archive's CException.
    virtual void Serialize(CArchive& archive);

    // Bit 0: selected. Bits 5 and 6: the Bezier controller's tangent handles selected.
    static constexpr int32_t FLAG_SELECTED = 1;

    double time = 0.0;
    int32_t flags = 0;
};

class ILinFloatKey : public IKey {
public:
    bool CopyFrom(const IKey* source) override;
    void Serialize(CArchive& archive) override;

    float value = 0.0f;
};

// A float key of a boolean controller: 0 or 1.
class IBoolFloatKey : public IKey {
public:
    bool CopyFrom(const IKey* source) override;
    void Serialize(CArchive& archive) override;

    float value = 0.0f;
};

class IBezFloatKey : public IKey {
public:
    // Not 1/3: the lengths start at the single nearest to 0.3333.
    static constexpr float DEFAULT_LENGTH = 0.3333f;
    // Tangent types: the shape on one side of the key.
    static constexpr int32_t TANGENT_BEZIER = 0;
    static constexpr int32_t TANGENT_LINEAR = 1;
    static constexpr int32_t TANGENT_STEP = 2;

    bool CopyFrom(const IKey* source) override;
    // The value, then the in side (tangent, length), the out side, and the two tangent types.
    void Serialize(CArchive& archive) override;

    float inTangent = 0.0f;
    float outTangent = 0.0f;
    float value = 0.0f;
    // Fractions of the neighbouring segment's duration.
    float inLength = DEFAULT_LENGTH;
    float outLength = DEFAULT_LENGTH;
    int32_t inType = TANGENT_BEZIER;
    int32_t outType = TANGENT_BEZIER;
};

class IStringKey : public IKey {
public:
    bool CopyFrom(const IKey* source) override;
    void Serialize(CArchive& archive) override;

    CString value;
};

} // namespace Ostrel::Scene
