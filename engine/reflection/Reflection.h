#pragma once

#include <atomic>
#include <mutex>

// The run-time type registry: one record per native type, full names to records, and the implicit
// converters between types that value conversion walks.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ostrel::Reflection {
class CTypeInfo;
class CConverter;

// Source record -> target record -> converter; both levels ordered by record identity.
using ConverterMap = std::map<CTypeInfo*, std::map<CTypeInfo*, std::unique_ptr<CConverter>>>;

// What value conversion needs to know about a (source, target) pair of records.
struct SConversionRoute {
    // The two records stand for the same native type: no conversion is needed.
    bool sameType = false;
    // The converters of FindConversionPath, first hop first; empty when there is no route.
    std::vector<CConverter*> converters;
};

struct CTypeDatabase {
    CTypeDatabase();
    ~CTypeDatabase();
    CTypeDatabase(const CTypeDatabase&) = delete;
    CTypeDatabase& operator=(const CTypeDatabase&) = delete;

    // Owns every record. Hashed, since every box asks it for its type; nothing walks it but the
    // teardown, which still deletes the records in type_info::before order.
    std::unordered_map<std::type_index, std::unique_ptr<CTypeInfo>> types;
    CTypeInfo* voidType = nullptr;
    // The implicit conversions that value conversion searches.
    ConverterMap converters;
    // Only the void* -> T* converters of class registration; never searched.
    ConverterMap voidPtrConverters;
    // Registered full names; pointer records and aliases are never entered.
    std::map<std::string, CTypeInfo*, std::less<>> names;

    // Look-up indexes kept beside the tables above, which stay the owners and the order.
    struct SRecordPairHash {
        size_t operator()(const std::pair<CTypeInfo*, CTypeInfo*>& pair) const noexcept;
    };
    // Records by the address of their type_info, which is asked without hashing its name.
    std::unordered_map<const std::type_info*, CTypeInfo*> typesByAddress;
    // Full names (views of the keys of `names`) hashed, and in front of them the latest answers
    // by the address and length of the caller's text, so that a caller asking again with the same
    // text pays a comparison instead of a hash.
    std::unordered_map<std::string_view, CTypeInfo*> namesHashed;
    struct SNameSlot {
        std::string_view caller;
        std::string_view name;
        CTypeInfo* record = nullptr;
    };
    static constexpr size_t kNameSlotCount = 64;
    // Routes already searched by (source, target), and a small table of the latest answers in
    // front of them. Both are cleared whenever a converter is added.
    std::unordered_map<std::pair<CTypeInfo*, CTypeInfo*>, SConversionRoute, SRecordPairHash> routes;
    struct SRouteSlot {
        CTypeInfo* source = nullptr;
        CTypeInfo* target = nullptr;
        const SConversionRoute* route = nullptr;
    };
    static constexpr size_t kRouteSlotCount = 256;
    // The slot tables live per thread, since scenes load on several threads at once; a table
    // whose generation is behind this one is emptied before use.
    std::atomic<uint64_t> slotGeneration{1};
    // Guards the indexes and records that a look-up may add to (types, typesByAddress, routes).
    std::recursive_mutex lookupMutex;
};

class CReflection {
public:
    // The registry, created on the first call. Null once DestroyInstance has run at exit: the
    // registry is never re-created, so late clean-ups cannot resurrect it.
    static CReflection* Instance()
    {
        return s_instance != nullptr ? s_instance : CreateInstance();
    }
    // Deletes the registry with every record and converter; registered with atexit on creation.
    static void DestroyInstance();

    // The record of a native type, created empty on first request; never null.
    static CTypeInfo* GetTypeInfo(const std::type_info& type);

    virtual ~CReflection();

    CTypeDatabase* GetDatabase() { return m_database ? m_database.get() : CreateDatabase(); }
    CTypeInfo* FindTypeInfo(const std::type_info& type);
    CTypeInfo* CreateTypeInfo(const std::type_info& type);

    // Enters the record under its full name. The same native type again changes nothing;
    // another type under a taken name throws CReflectionException
    // "Duplicate type name found '%s'" and leaves the registry unchanged.
    void RegisterType(CTypeInfo* type);
    // Exact, case-sensitive look-up of a registered full name; null when absent.
    CTypeInfo* FindType(std::string_view fullName);

    // Take ownership of the converter; when the (source, target) slot is taken the first one
    // stays and this one is deleted at once.
    void AddConverter(CTypeInfo* source, CTypeInfo* target, std::unique_ptr<CConverter> converter);
    void AddVoidPtrConverter(CTypeInfo* source, CTypeInfo* target, std::unique_ptr<CConverter> converter);

    // Breadth-first search over the implicit converters: the shortest route, the first in key
    // order among routes of one length. On success `route` holds the converters, first hop first
    // (owned by the registry).
    bool FindConversionPath(CTypeInfo* source, CTypeInfo* target, std::vector<CConverter*>& route);
    // The route FindConversionPath finds, searched once per pair and kept.
    const SConversionRoute& FindConversionRoute(CTypeInfo* source, CTypeInfo* target);

private:
    CReflection() = default;
    static CReflection* CreateInstance();
    CTypeDatabase* CreateDatabase();

    std::unique_ptr<CTypeDatabase> m_database;

    static CReflection* s_instance;
    static bool s_destroyed;
};

// The record of T, asked of the registry once per type (records live as long as the registry).
template <typename T>
CTypeInfo* TypeRecordOf()
{
    static CTypeInfo* const record = CReflection::GetTypeInfo(typeid(T));
    return record;
}

// Replaces every " COMMA " of a registration string by ", " (template argument lists).
std::string NormalizeTypeName(const std::string& name);
// Splits at the last "::" outside angle brackets; without one, the namespace is empty.
void SplitQualifiedName(const std::string& qualifiedName, std::string& name, std::string& namespaceName);
} // namespace Ostrel::Reflection
