/*
 * Keeps the property definitions of a document and the containers of values bound to them, and
 * stores both as chunks. A value points to its definition, and the definition's owners map leads
 * back from the value id to the container; Add and Clear of the containers keep both sides in
 * step. Definitions have to be in place before values are read, as reading binds each value to one
 * of them. A definition must still exist when a container pointing to it is cleared, because Clear
 * reaches through that pointer.
 */
#include "engine/sdk/place/CustomProperties.h"

#include <algorithm>

#include "engine/sdk/base/PlaceException.h"
#include "engine/sdk/place/PlaceStreams_local.h"

namespace PlaceSDK {

namespace {

using Ostrel::CArchive;
using Ostrel::CFileChunk;

// Handed out to every value a container accepts, never reset: value ids are unique within a run.
int32_t s_nextValueId = CCustomPropertyValues::FIRST_VALUE_ID;

// Indexed by type number and also stored with each chunked value. Reading compares the stored name
// with this one, so changing an entry makes existing values of that type be skipped.
constexpr const char* TYPE_NAMES[] = {"String", "int", "float", "bool", "Control Point", "Place Link", "Color"};

// Least bytes a stored definition takes: id, empty name, type.
constexpr int64_t MIN_DEFINITION_BYTES = 4 + 1 + 4;
// Least bytes a stored value takes: the id of a headerless record, or a value chunk header.
constexpr int64_t MIN_VALUE_BYTES = 4;

// A null `other` counts as empty text and so matches an empty name.
bool SameText(const Ostrel::CString& text, const char* other) noexcept
{
    return text.View() == std::string_view(other != nullptr ? other : "");
}

void WriteInt(CArchive& archive, int32_t value)
{
    archive.Write(&value, sizeof(value));
}

void WriteFloat(CArchive& archive, float value)
{
    archive.Write(&value, sizeof(value));
}

} // namespace

const char* GetPropertyTypeName(int32_t type) noexcept
{
    // Null marks an unknown type, here any number outside 0 to 6; callers test for it before they
    // use the name.
    if (type < 0 || type >= static_cast<int32_t>(std::size(TYPE_NAMES))) {
        return nullptr;
    }
    return TYPE_NAMES[type];
}

CCustomDocProperty::~CCustomDocProperty()
{
    Clear();
}

void CCustomDocProperty::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        Write(archive);
    } else {
        CPlaceReader reader(archive);
        Read(reader);
    }
}

void CCustomDocProperty::Write(CArchive& archive) const
{
    archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
    WriteInt(archive, GetCount());
    for (const auto& definition : m_definitions) {
        WriteInt(archive, definition->id);
        archive.WriteString(definition->name);
        WriteInt(archive, definition->type);
    }
    archive.EndChunk();
}

void CCustomDocProperty::Read(CPlaceReader& reader)
{
    CFileChunk chunk;
    if (!reader.TryReadHeader(chunk) || chunk.GetId() != CHUNK_ID) {
        throw CPlaceException();
    }
    reader.Enter(chunk, "Property definitions");
    const uint32_t count = reader.ReadCount(MIN_DEFINITION_BYTES, "Property definitions");
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t id = reader.ReadInt();
        const Ostrel::CString name = reader.ReadString("Property definition");
        const int32_t type = reader.ReadInt();
        // Definitions already held stay, so a stored id may be taken; Add then gives the new
        // definition another one.
        Add(name, type, id);
    }
    reader.Leave("Property definitions");
}

CCustomPropertyDef* CCustomDocProperty::Add(const char* name, int32_t type, int32_t id)
{
    auto definition = std::make_unique<CCustomPropertyDef>();
    definition->name = name;
    definition->type = type;
    definition->id = id;
    // Draws from m_nextId until an id is free, so the result can differ from the id asked for.
    // With 5 and 6 taken and m_nextId at 6, a request for 5 tries 6 and settles on 7.
    while (FindById(definition->id) != nullptr) {
        definition->id = m_nextId++;
    }
    // Each definition is allocated on its own, so its address stays the same as the list grows;
    // values rely on that for their pointers.
    m_definitions.push_back(std::move(definition));
    return m_definitions.back().get();
}

void CCustomDocProperty::Clear()
{
    // Pointers handed out by Add and the find methods end here. m_nextId is not reset.
    m_definitions.clear();
}

CCustomPropertyDef* CCustomDocProperty::FindById(int32_t id) const
{
    for (const auto& definition : m_definitions) {
        if (definition->id == id) {
            return definition.get();
        }
    }
    return nullptr;
}

CCustomPropertyDef* CCustomDocProperty::FindByName(const char* name) const
{
    // Add does not refuse a name that is in use; the first definition with the name wins, also
    // when values are bound on reading.
    for (const auto& definition : m_definitions) {
        if (SameText(definition->name, name)) {
            return definition.get();
        }
    }
    return nullptr;
}

void CCustomPropertyValue::Write(CArchive& archive, const CCustomDocProperty& definitions) const
{
    Ostrel::CFileChunkEx chunk(archive, CHUNK_ID, CHUNK_VERSION);
    const int32_t id = definition != nullptr ? definition->id : -1;
    WriteInt(archive, id);
    const CCustomPropertyDef* found = definitions.FindById(id);
    if (found == nullptr) {
        return;
    }
    archive.WriteString(found->name);
    // A definition of an unknown type has no name to store: its values are skipped when read.
    const char* typeName = GetPropertyTypeName(found->type);
    archive.WriteText(typeName != nullptr ? typeName : "");
    // Each case must write exactly what the same case in Read takes, since the fields carry no
    // sizes of their own. A control point takes 8 bytes, and a place link with three ids takes 4 +
    // 4 + 12 = 20.
    switch (found->type) {
    case PropertyString:
        archive.WriteString(stringValue);
        break;
    case PropertyInt:
        WriteInt(archive, intValue);
        break;
    case PropertyFloat:
        WriteFloat(archive, floatValue);
        break;
    case PropertyBool: {
        const uint8_t byte = boolValue ? 1 : 0;
        archive.Write(&byte, 1);
        break;
    }
    case PropertyControlPoint:
        WriteFloat(archive, controlPointX);
        WriteFloat(archive, controlPointY);
        break;
    case PropertyPlaceLink:
        WriteInt(archive, placeLink.link);
        WriteInt(archive, static_cast<int32_t>(placeLink.ids.size()));
        for (const int32_t linked : placeLink.ids) {
            WriteInt(archive, linked);
        }
        break;
    case PropertyColor:
        archive.Write(&color, sizeof(color));
        break;
    default:
        break;
    }
}

bool CCustomPropertyValue::Read(CPlaceReader& reader, const CCustomDocProperty& definitions, bool headerless)
{
    CFileChunk chunk;
    if (!headerless) {
        if (!reader.TryReadHeader(chunk) || chunk.GetId() != CHUNK_ID) {
            throw CPlaceException();
        }
        reader.Enter(chunk, "Property value");
    }
    // Binds the value only in headerless records; in the others it is read to get to the name
    // behind it.
    const int32_t id = reader.ReadInt();
    CCustomPropertyDef* found = nullptr;
    if (headerless) {
        found = definitions.FindById(id);
        // Without a length or a type name nothing after it could be found again.
        if (found == nullptr) {
            throw CPlaceException(Ostrel::FormatString("Property value: unknown property id %d", id));
        }
        if (GetPropertyTypeName(found->type) == nullptr) {
            throw CPlaceException(Ostrel::FormatString("Property value: property id %d has an unknown type", id));
        }
    } else {
        const Ostrel::CString name = reader.ReadString("Property value");
        const Ostrel::CString typeName = reader.ReadString("Property value");
        // Bound by name, so a renumbered definition keeps its values.
        found = definitions.FindByName(name);
        const char* expected = found != nullptr ? GetPropertyTypeName(found->type) : nullptr;
        // The type decides the layout of what follows, so without a matching definition the rest
        // of the chunk is skipped unread. False tells the caller to drop this value; those after
        // it can still be read.
        if (expected == nullptr || !SameText(typeName, expected)) {
            reader.Leave("Property value");
            reader.SkipTo(chunk, "Property value");
            return false;
        }
    }
    // Sets the pointer only. The entry in the definition's owners is made by Add, once a container
    // accepts the value.
    definition = found;
    switch (found->type) {
    case PropertyString:
        stringValue = reader.ReadString("Property value");
        break;
    case PropertyInt:
        intValue = reader.ReadInt();
        break;
    case PropertyFloat:
        floatValue = reader.ReadFloat();
        break;
    case PropertyBool:
        boolValue = reader.ReadByteBool();
        break;
    case PropertyControlPoint:
        controlPointX = reader.ReadFloat();
        controlPointY = reader.ReadFloat();
        break;
    case PropertyPlaceLink: {
        placeLink.link = reader.ReadInt();
        const uint32_t count = reader.ReadCount(4, "Place link");
        for (uint32_t i = 0; i < count; ++i) {
            const int32_t linked = reader.ReadInt();
            // Repeated ids are dropped and the order of first appearance is kept: 7, 9, 7 becomes
            // 7, 9.
            if (std::find(placeLink.ids.begin(), placeLink.ids.end(), linked) == placeLink.ids.end()) {
                placeLink.ids.push_back(linked);
            }
        }
        break;
    }
    case PropertyColor:
        color = reader.ReadUInt();
        break;
    default:
        break;
    }
    if (!headerless) {
        reader.Leave("Property value");
    }
    return true;
}

CCustomPropertyValues::~CCustomPropertyValues()
{
    // Removes this container from the owners of its definitions, which would otherwise keep
    // pointing to it after it is gone.
    Clear();
}

void CCustomPropertyValues::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        Write(archive);
    } else {
        CPlaceReader reader(archive);
        Read(reader);
    }
}

void CCustomPropertyValues::Write(CArchive& archive) const
{
    archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
    WriteInt(archive, GetCount());
    for (const CCustomPropertyValue& value : m_values) {
        // m_definitions must be set once the container holds a value; an empty container does not
        // use it.
        value.Write(archive, *m_definitions);
    }
    archive.EndChunk();
}

void CCustomPropertyValues::Read(CPlaceReader& reader)
{
    CFileChunk chunk;
    if (!reader.TryReadHeader(chunk) || chunk.GetId() != CHUNK_ID) {
        throw CPlaceException();
    }
    reader.Enter(chunk, "Property values");
    // Decided once from the container's version, because a headerless value has nothing of its own
    // to tell the two layouts apart.
    const bool headerless = chunk.GetVersion() <= HEADERLESS_VERSION;
    const uint32_t count = reader.ReadCount(MIN_VALUE_BYTES, "Property values");
    // Takes the place of definitions that were not set. Against an empty list a chunked value is
    // skipped, while a headerless one throws for its unknown id.
    static const CCustomDocProperty noDefinitions;
    for (uint32_t i = 0; i < count; ++i) {
        // Made anew in each pass, so that place link ids of one record cannot carry over into the
        // next.
        CCustomPropertyValue value;
        if (value.Read(reader, m_definitions != nullptr ? *m_definitions : noDefinitions, headerless)) {
            // Add may refuse the value: when a property is stored twice, the first one is kept.
            Add(value);
        }
    }
    reader.Leave("Property values");
}

bool CCustomPropertyValues::Add(const CCustomPropertyValue& value)
{
    for (const CCustomPropertyValue& held : m_values) {
        // One value per definition. Null pointers compare equal too, so a container holds at most
        // one value without a definition.
        if (held.definition == value.definition) {
            return false;
        }
    }
    CCustomPropertyValue& added = m_values.emplace_back(value);
    // Replaces whatever id came with the copied value, since the same source may be added to
    // several containers and owners is keyed by this id.
    added.valueId = s_nextValueId++;
    if (added.definition != nullptr) {
        // Records the container rather than the value, so the entry stays right when m_values
        // moves its elements.
        added.definition->owners.try_emplace(added.valueId, this);
    }
    return true;
}

void CCustomPropertyValues::Clear()
{
    // Taken from the back: the owners maps end the same, without moving the rest each time.
    while (!m_values.empty()) {
        const CCustomPropertyValue& value = m_values.back();
        if (value.definition != nullptr) {
            // Has to come before pop_back, which destroys the element that `value` refers to, and
            // with it the id needed as the key.
            value.definition->owners.erase(value.valueId);
        }
        m_values.pop_back();
    }
}

CCustomPropertyValue* CCustomPropertyValues::FindProperty(const char* name)
{
    for (CCustomPropertyValue& value : m_values) {
        // Values without a definition have no name and are passed over. The pointer returned leads
        // into m_values, so adding or clearing values can invalidate it.
        if (value.definition != nullptr && SameText(value.definition->name, name)) {
            return &value;
        }
    }
    return nullptr;
}

} // namespace PlaceSDK
