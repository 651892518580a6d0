#include "game/world/level/GameDefines.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/level/GameEnums.h"

namespace {

CDefineTable g_defines{};

std::unique_ptr<SSkillCurves>& CurvesInForce()
{
    static std::unique_ptr<SSkillCurves> curves = [] {
        auto made = std::make_unique<SSkillCurves>();
        for (int skill = 0; skill < SSkillCurves::SKILL_CURVE_COUNT; ++skill) {
            made->factor[static_cast<size_t>(skill)].AddKey(0.0f, 0.0f);
            made->factor[static_cast<size_t>(skill)].AddKey(1.0f, 1.0f);
            made->iterations[static_cast<size_t>(skill)].AddKey(0.0f, 0.0f);
            made->iterations[static_cast<size_t>(skill)].AddKey(100.0f, 1.0f);
        }
        return made;
    }();
    return curves;
}

// The define file must have the section; a file without it is broken, not empty.
const Ostrel::CXMLNode& RequireSection(const Ostrel::CXMLNode& root, const char* name)
{
    const Ostrel::CXMLNode* section = root.FindChild(name);
    if (section == nullptr) {
        Ostrel::ThrowException("Define File is broken: it has no '%s'", name);
    }
    return *section;
}

const Ostrel::CXMLAttr& RequireAttribute(const Ostrel::CXMLNode& element, const char* name)
{
    const Ostrel::CXMLAttrList& attributes = element.GetAttributes();
    return attributes[static_cast<size_t>(attributes.GetIndex(name))];
}

// One field of a time: an optionally signed decimal after blanks, up to its first non-digit; no
// digit gives 0. Saturates instead of overflowing.
int64_t ReadTimeField(const char* begin, const char* end)
{
    const char* at = begin;
    while (at < end && (*at == ' ' || *at == '\t')) {
        ++at;
    }
    bool negative = false;
    if (at < end && (*at == '-' || *at == '+')) {
        negative = *at == '-';
        ++at;
    }
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (; at < end && *at >= '0' && *at <= '9'; ++at) {
        const int digit = *at - '0';
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

int64_t SaturatingMultiply(int64_t value, int64_t factor)
{
    int64_t result = 0;
    if (__builtin_mul_overflow(value, factor, &result)) {
        return (value < 0) != (factor < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    return result;
}

int64_t SaturatingAdd(int64_t a, int64_t b)
{
    int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) {
        return b < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    return result;
}

// A curve time as the int the callers count in, clamped to the int range (a NaN counts 0).
int TruncateToInt(double time)
{
    if (std::isnan(time)) {
        return 0;
    }
    if (time >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (time <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(time);
}

void SerializeFloat(Ostrel::CArchive& archive, float& value)
{
    if (archive.IsWriting()) {
        archive.Write(&value, sizeof(value));
    } else {
        value = archive.ReadFloat();
    }
}

void SerializeUInt(Ostrel::CArchive& archive, uint32_t& value)
{
    if (archive.IsWriting()) {
        archive.Write(&value, sizeof(value));
    } else {
        value = archive.ReadUInt32();
    }
}

} // namespace

CDefineTable& CDef::GetTable() noexcept
{
    return g_defines;
}

void CDef::ReadDefinesFromXML(const Ostrel::CXMLNode& root, CDefineTable& table)
{
    table.fill(CDefValue{});
    const Ostrel::CEnumNameMap& names = KXDef::GetDefineNameMap();
    for (const Ostrel::CXMLChild& element : RequireSection(root, "DEFINES").GetChildren()) {
        int32_t id = 0;
        if (!names.FindValue(element->GetName().c_str(), id)) {
            Ostrel::ThrowException("CDef::ReadDefinesFromXML : Error. Define name '%s' not exists! XmlLine:%i",
                                   element->GetName().c_str(), element->GetLine());
        }
        const CDefValue value = ReadDefineValue("v", id, *element);
        // KXDEF_COUNT has a name but no record; its type is none, so it never gets here.
        table[static_cast<size_t>(id)] = value;
    }
}

CDefValue CDef::ReadDefineValue(const char* attributeName, int32_t id, const Ostrel::CXMLNode& element)
{
    CDefValue value;
    const Ostrel::CXMLAttr& attribute = RequireAttribute(element, attributeName);
    switch (KXDef::GetDefineType(id)) {
    case KXDef::DEF_TYPE_FLOAT:
        value.floatValue = attribute.GetFloatValue();
        value.type = KXDef::DEF_TYPE_FLOAT;
        break;
    case KXDef::DEF_TYPE_TIME:
        value.time = ParseTimeToSeconds(attribute.value.c_str());
        value.type = KXDef::DEF_TYPE_TIME;
        break;
    case KXDef::DEF_TYPE_INT:
        if (element.GetAttributes().TryGetInt(attributeName, value.intValue)) {
            value.type = KXDef::DEF_TYPE_INT;
        }
        break;
    case KXDef::DEF_TYPE_POINT:
        if (attribute.GetIntPair(value.pointX, value.pointY)) {
            value.type = KXDef::DEF_TYPE_POINT;
        }
        break;
    case KXDef::DEF_TYPE_VECTOR:
        if (attribute.GetFloatPair(value.vectorX, value.vectorY)) {
            value.type = KXDef::DEF_TYPE_VECTOR;
        }
        break;
    case KXDef::DEF_TYPE_COLOR:
    case KXDef::DEF_TYPE_NONE:
        break;
    }
    if (value.type == KXDef::DEF_TYPE_NONE) {
        Ostrel::ThrowException("Define ERROR: '%s' - Type Not Valid", element.GetName().c_str());
    }
    return value;
}

void CDef::SerializeDefineValue(CDefValue& value, Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        const Ostrel::CFileChunkEx chunk(archive, DEFINE_VALUE_CHUNK_ID, 0);
        archive.SerializeInt(value.type);
        archive.SerializeInt(value.intValue);
        SerializeFloat(archive, value.floatValue);
        SerializeFloat(archive, value.time);
        archive.SerializeInt(value.reserved);
        SerializeUInt(archive, value.color);
        archive.SerializeInt(value.pointX);
        archive.SerializeInt(value.pointY);
        SerializeFloat(archive, value.vectorX);
        SerializeFloat(archive, value.vectorY);
        const uint8_t changed = value.changed ? 1 : 0;
        archive.Write(&changed, 1);
        return;
    }
    Ostrel::CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, DEFINE_VALUE_CHUNK_ID)) {
        throw Ostrel::CException();
    }
    archive.SerializeInt(value.type);
    archive.SerializeInt(value.intValue);
    SerializeFloat(archive, value.floatValue);
    SerializeFloat(archive, value.time);
    archive.SerializeInt(value.reserved);
    SerializeUInt(archive, value.color);
    archive.SerializeInt(value.pointX);
    archive.SerializeInt(value.pointY);
    SerializeFloat(archive, value.vectorX);
    SerializeFloat(archive, value.vectorY);
    archive.ReadBool(value.changed);
}

void CDef::SerializeDefines(Ostrel::CArchive& archive)
{
    CDefineTable& table = GetTable();
    if (archive.IsWriting()) {
        const Ostrel::CFileChunkEx defines(archive, DEFINES_CHUNK_ID, 0);
        for (int32_t id = 0; id < KXDef::KXDEF_COUNT; ++id) {
            CDefValue& value = table[static_cast<size_t>(id)];
            if (!value.changed) {
                continue;
            }
            const Ostrel::CFileChunkEx entry(archive, DEFINE_ENTRY_CHUNK_ID, 0);
            archive.WriteText(KXDef::GetDefineName(id));
            SerializeDefineValue(value, archive);
        }
        const Ostrel::CFileChunkEx stop(archive, DEFINE_ENTRY_CHUNK_ID, 0);
        archive.WriteText(STOP_NAME);
        return;
    }

    Ostrel::CFileChunk defines;
    if (!archive.ReadChunkHeader(defines, DEFINES_CHUNK_ID)) {
        throw Ostrel::CException();
    }
    // Skipping the rest of the chunk seeks by its size, which must lie inside the file.
    if (defines.GetSize() < 0 || defines.GetSize() > archive.GetBytesLeft()) {
        Ostrel::ThrowException("FileChunk::Check : ERROR");
    }
    const Ostrel::CEnumNameMap& names = KXDef::GetDefineNameMap();
    for (;;) {
        const Ostrel::CFileChunkEx entry(archive, DEFINE_ENTRY_CHUNK_ID, 0);
        Ostrel::CString name;
        archive.ReadString(name);
        if (std::strcmp(name.c_str(), STOP_NAME) == 0) {
            return;
        }
        int32_t id = 0;
        if (!names.FindValue(name.c_str(), id)) {
            Ostrel::LogError("Loading Define Error: %s", name.c_str());
            archive.SeekTo(static_cast<int>(defines.GetEnd()));
            return;
        }
        CDefValue value;
        SerializeDefineValue(value, archive);
        // Only a typed define, with its own type, may be laid over the file's value: the markers
        // and KXDEF_COUNT have no place to hold one, and a record of another type would be read
        // through the wrong field.
        const KXDef::EDefineType type = KXDef::GetDefineType(id);
        if (type == KXDef::DEF_TYPE_NONE || value.type != type) {
            Ostrel::LogError("WARNING: Loading Define '%s': saved type %d, %d expected; skipped", name.c_str(),
                             value.type, static_cast<int>(type));
            continue;
        }
        table[static_cast<size_t>(id)] = value;
    }
}

float ParseTimeToSeconds(const char* text)
{
    if (text == nullptr) {
        return 0.0f;
    }
    // Fields from the right: seconds, minutes, hours; the rest is ignored.
    int64_t fields[3] = {0, 0, 0};
    const char* end = text + std::strlen(text);
    for (int index = 0; index < 3; ++index) {
        const char* begin = end;
        while (begin > text && begin[-1] != ':') {
            --begin;
        }
        fields[index] = ReadTimeField(begin, end);
        if (begin == text) {
            break;
        }
        end = begin - 1;
    }
    const int64_t seconds =
        SaturatingAdd(SaturatingAdd(fields[0], SaturatingMultiply(fields[1], 60)), SaturatingMultiply(fields[2], 3600));
    return static_cast<float>(seconds);
}

bool ReadGraph(const Ostrel::CXMLNode& root, const char* name, CSkillCurve& curve)
{
    const Ostrel::CXMLNode* graph = RequireSection(root, "GRAPHS").FindChild(name);
    if (graph == nullptr) {
        return false;
    }
    // The keys are read before the curve changes, so that a bad key leaves it as it was; they
    // go in in document order, which decides the order of keys of equal time.
    std::vector<std::pair<float, float>> keys;
    keys.reserve(graph->GetChildren().size());
    for (const Ostrel::CXMLChild& key : graph->GetChildren()) {
        const float time = RequireAttribute(*key, "x").GetFloatValue();
        keys.emplace_back(time, RequireAttribute(*key, "y").GetFloatValue());
    }
    curve.ClearKeys();
    for (const auto& [time, value] : keys) {
        curve.AddKey(time, value);
    }
    return true;
}

const SSkillCurves& GetSkillCurves()
{
    return *CurvesInForce();
}

void CommitSkillCurves(std::unique_ptr<SSkillCurves>& fresh) noexcept
{
    CurvesInForce().swap(fresh);
}

void ReadSkillCurves(const Ostrel::CXMLNode& root, SSkillCurves& curves)
{
    const CGameEnumTable& skills = GetSkillTable();
    for (int skill = 0; skill < SSkillCurves::SKILL_CURVE_COUNT; ++skill) {
        CSkillCurve& factor = curves.factor[static_cast<size_t>(skill)];
        CSkillCurve& iterations = curves.iterations[static_cast<size_t>(skill)];
        factor.ClearKeys();
        factor.AddKey(0.0f, 0.0f);
        factor.AddKey(1.0f, 1.0f);
        iterations.ClearKeys();
        iterations.AddKey(0.0f, 0.0f);
        iterations.AddKey(100.0f, 1.0f);
        const Ostrel::CString name(EnumValueToName(skills, skill));
        ReadGraph(root, (name + "_FACTOR").c_str(), factor);
        ReadGraph(root, (name + "_ITERS").c_str(), iterations);
    }
}

int GetCurveIterations(const CSkillCurve& curve, float value)
{
    const auto& keys = curve.GetKeys();
    if (keys.empty()) {
        return 0;
    }
    if (value <= keys.front().value) {
        return TruncateToInt(keys.front().time);
    }
    for (size_t index = 1; index < keys.size(); ++index) {
        const auto& key = keys[index];
        if (!(key.value >= value)) {
            continue;
        }
        const auto& previous = keys[index - 1];
        const double rise = static_cast<double>(key.value) - static_cast<double>(previous.value);
        // A flat step (or one that falls) reaches the value at once.
        if (!(rise > 0.0)) {
            return TruncateToInt(key.time);
        }
        const double share = (static_cast<double>(value) - static_cast<double>(previous.value)) / rise;
        return TruncateToInt(static_cast<double>(previous.time) +
                             share * (static_cast<double>(key.time) - static_cast<double>(previous.time)));
    }
    return TruncateToInt(keys.back().time);
}

int GetSkillIterations(int skill, float value)
{
    if (skill < 0 || skill >= SSkillCurves::SKILL_CURVE_COUNT) {
        return 0;
    }
    return GetCurveIterations(GetSkillCurves().iterations[static_cast<size_t>(skill)], value);
}
