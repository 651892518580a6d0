#include "engine/scene/Keys.h"

#include <algorithm>

namespace Ostrel::Scene {

bool IKey::CopyFrom(const IKey* source)
{
    if (source == nullptr) {
        return false;
    }
    time = source->time;
    flags = source->flags;
    return true;
}

bool ILinFloatKey::CopyFrom(const IKey* source)
{
    if (!IKey::CopyFrom(source)) {
        return false;
    }
    if (const auto* linear = dynamic_cast<const ILinFloatKey*>(source)) {
        value = linear->value;
    } else if (const auto* bezier = dynamic_cast<const IBezFloatKey*>(source)) {
        value = bezier->value;
    } else {
        return false;
    }
    return true;
}

bool IBoolFloatKey::CopyFrom(const IKey* source)
{
    if (!IKey::CopyFrom(source)) {
        return false;
    }
    if (const auto* boolean = dynamic_cast<const IBoolFloatKey*>(source)) {
        value = std::clamp(boolean->value, 0.0f, 1.0f);
    } else if (const auto* bezier = dynamic_cast<const IBezFloatKey*>(source)) {
        value = bezier->value;
    } else {
        return false;
    }
    return true;
}

bool IBezFloatKey::CopyFrom(const IKey* source)
{
    if (!IKey::CopyFrom(source)) {
        return false;
    }
    if (const auto* bezier = dynamic_cast<const IBezFloatKey*>(source)) {
        inTangent = bezier->inTangent;
        outTangent = bezier->outTangent;
        value = bezier->value;
        inLength = bezier->inLength;
        outLength = bezier->outLength;
        inType = bezier->inType;
        outType = bezier->outType;
    } else if (const auto* linear = dynamic_cast<const ILinFloatKey*>(source)) {
        value = linear->value;
    } else {
        return false;
    }
    return true;
}

bool IStringKey::CopyFrom(const IKey* source)
{
    if (!IKey::CopyFrom(source)) {
        return false;
    }
    const auto* text = dynamic_cast<const IStringKey*>(source);
    if (text == nullptr) {
        return false;
    }
    value = text->value;
    return true;
}

} // namespace Ostrel::Scene
