#pragma once

// Name maps of the game's enumerations: each enumeration has one constant table of {name, value}
// pairs in declaration order (the same table the chunk archive stores enumerations by) and one
// map built from it, usually a function-local static of its subsystem.

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Archive.h"

namespace Ostrel {

class CEnumNameMap {
public:
    explicit CEnumNameMap(std::span<const SEnumName> table);

    // The name of a value; of two names declared for one value, the later. Null for a value
    // without a name.
    const char* GetName(int32_t value) const;

    // The value of a declared name, compared byte for byte; false when no entry has it. Every
    // declared name is found, also when another name shares its value.
    bool FindValue(const char* name, int32_t& value) const;
    // FindValue, asked first whether `expected` is the value: a save stores names beside the
    // values they mostly still have, and a compare of one name spares the string hash.
    bool FindValue(const char* name, int32_t& value, int32_t expected) const;

private:
    // A value's name and whether that name's first value is this one (so FindValue gives it).
    struct SNameOfValue {
        const char* name = nullptr;
        bool firstValueOfName = false;
    };
    const SNameOfValue* FindNameOfValue(int32_t value) const;

    std::vector<SEnumName> m_entries;
    // Values lying close together (object ids, events) are found by index, the rest by hash.
    int32_t m_denseBase = 0;
    std::vector<SNameOfValue> m_dense;
    std::unordered_map<int32_t, SNameOfValue> m_names;
    // By name, the first entry's value: a save's object references look up hundreds of names, and
    // a scan of the table with a string compare per entry made most of a level's load.
    std::unordered_map<std::string_view, int32_t> m_values;
};

// The value of a declared name; throws CException "EnumName: %s. Not Found!!!" for any other.
int32_t EnumName(const CEnumNameMap& map, const char* name);

} // namespace Ostrel
