#include "engine/scene/Keys.h"

#include <algorithm>

#include "engine/foundation/Archive.h"

namespace Ostrel::Scene {

namespace {

// One fixed-size field in the archive's direction.
template <typename T>
void SerializeField(CArchive& archive, T& field)
{
    if (archive.IsWriting()) {
        archive.Write(&field, sizeof(field));
    } else {
        archive.Read(&field, sizeof(field));
    }
}

} // namespace

void IKey::Serialize(CArchive& archive)
{
    SerializeField(archive, flags);
    SerializeField(archive, time);
}

void ILinFloatKey::Serialize(CArchive& archive)
{
    IKey::Serialize(archive);
    SerializeField(archive, value);
}

void IBoolFloatKey::Serialize(CArchive& archive)
{
    IKey::Serialize(archive);
    SerializeField(archive, value);
}

void IBezFloatKey::Serialize(CArchive& archive)
{
    IKey::Serialize(archive);
    SerializeField(archive, value);
    SerializeField(archive, inTangent);
    SerializeField(archive, inLength);
    SerializeField(archive, outTangent);
    SerializeField(archive, outLength);
    SerializeField(archive, inType);
    SerializeField(archive, outType);
}

void IStringKey::Serialize(CArchive& archive)
{
    IKey::Serialize(archive);
    if (archive.IsWriting()) {
        archive.WriteString(value);
    } else {
        archive.ReadString(value);
    }
}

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
