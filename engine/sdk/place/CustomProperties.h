#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/String.h"

// User-defined properties of place documents: one list of definitions per document, and a
// container of values, each bound to one definition, on the document, every layer and every object.
namespace PlaceSDK {

class CCustomPropertyValues;
class CPlaceReader;

enum ECustomPropertyType : int32_t {
    PropertyString = 0,
    PropertyInt = 1,
    PropertyFloat = 2,
    PropertyBool = 3,
    PropertyControlPoint = 4,
    PropertyPlaceLink = 5,
    PropertyColor = 6,
};

// "String", "int", "float", "bool", "Control Point", "Place Link", "Color"; null for other codes.
const char* GetPropertyTypeName(int32_t type) noexcept;

struct CCustomPropertyDef {
    // Value id -> the container that holds the value, for every value of this definition.
    std::map<int32_t, CCustomPropertyValues*> owners;
    Ostrel::CString name;
    int32_t id = -1;
    int32_t type = -1;
};

class CCustomDocProperty {
public:
    static constexpr int32_t CHUNK_ID = 0xC0C0;
    static constexpr int32_t CHUNK_VERSION = 0x1002;
    static constexpr int32_t FIRST_ID = 1001;

    CCustomDocProperty() = default;
    virtual ~CCustomDocProperty();
    CCustomDocProperty(const CCustomDocProperty&) = delete;
    CCustomDocProperty& operator=(const CCustomDocProperty&) = delete;

    void Serialize(Ostrel::CArchive& archive);
    void Read(CPlaceReader& reader);
    void Write(Ostrel::CArchive& archive) const;

    // Deletes every definition; the next id stays.
    void Clear();
    CCustomPropertyDef* FindById(int32_t id) const;
    // Byte for byte; a null name matches a definition with an empty name.
    CCustomPropertyDef* FindByName(const char* name) const;

    // Appends a definition; an id already taken gives it the next free one. Returns it.
    CCustomPropertyDef* Add(const char* name, int32_t type, int32_t id);

    int GetCount() const noexcept { return static_cast<int>(m_definitions.size()); }
    CCustomPropertyDef* GetAt(int index) const { return m_definitions[static_cast<size_t>(index)].get(); }
    int32_t GetNextId() const noexcept { return m_nextId; }

private:
    int32_t m_nextId = FIRST_ID;
    std::vector<std::unique_ptr<CCustomPropertyDef>> m_definitions;
};

struct CPlaceLinkValue {
    int32_t link = -1;
    std::vector<int32_t> ids;
};

struct CCustomPropertyValue {
    static constexpr int32_t CHUNK_ID = 0xAB2C;
    static constexpr int32_t CHUNK_VERSION = 1;

    int32_t valueId = 0;
    CCustomPropertyDef* definition = nullptr;
    int32_t intValue = -1;
    bool boolValue = false;
    Ostrel::CString stringValue;
    float floatValue = -1.0f;
    uint32_t color = 0;
    CPlaceLinkValue placeLink;
    float controlPointX = 0.5f;
    float controlPointY = 0.5f;

    void Write(Ostrel::CArchive& archive, const CCustomDocProperty& definitions) const;
    // False when the stored value was dropped: its property is gone, renamed or of another type.
    bool Read(CPlaceReader& reader, const CCustomDocProperty& definitions, bool headerless);
};

class CCustomPropertyValues {
public:
    static constexpr int32_t CHUNK_ID = 0xCDCD;
    static constexpr int32_t CHUNK_VERSION = 0x102;
    // Chunks of this version and older hold headerless value records.
    static constexpr int32_t HEADERLESS_VERSION = 0x101;
    static constexpr int32_t FIRST_VALUE_ID = 12345;

    explicit CCustomPropertyValues(CCustomDocProperty* definitions = nullptr) noexcept : m_definitions(definitions) {}
    virtual ~CCustomPropertyValues();
    CCustomPropertyValues(const CCustomPropertyValues&) = delete;
    CCustomPropertyValues& operator=(const CCustomPropertyValues&) = delete;

    void Serialize(Ostrel::CArchive& archive);
    void Read(CPlaceReader& reader);
    void Write(Ostrel::CArchive& archive) const;

    // Refuses (false, nothing used up) a second value for one definition.
    bool Add(const CCustomPropertyValue& value);
    void Clear();
    // Byte for byte; a null name matches a value whose definition's name is empty.
    CCustomPropertyValue* FindProperty(const char* name);

    int GetCount() const noexcept { return static_cast<int>(m_values.size()); }
    const CCustomPropertyValue& GetAt(int index) const { return m_values[static_cast<size_t>(index)]; }
    CCustomDocProperty* GetDefinitions() const noexcept { return m_definitions; }
    void SetDefinitions(CCustomDocProperty* definitions) noexcept { m_definitions = definitions; }

private:
    std::vector<CCustomPropertyValue> m_values;
    CCustomDocProperty* m_definitions;
};

} // namespace PlaceSDK
