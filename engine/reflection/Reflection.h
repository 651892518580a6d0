#pragma once

// The run-time type registry: one record per native type, full names to records, and the implicit
// converters between types that value conversion walks.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Ostrel::Reflection {
class CTypeInfo;
class CConverter;

// Source record -> target record -> converter; both levels ordered by record identity.
using ConverterMap = std::map<CTypeInfo*, std::map<CTypeInfo*, std::unique_ptr<CConverter>>>;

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
};

class CReflection {
public:
    // The registry, created on the first call. Null once DestroyInstance has run at exit: the
    // registry is never re-created, so late clean-ups cannot resurrect it.
    static CReflection* Instance();
    // Deletes the registry with every record and converter; registered with atexit on creation.
    static void DestroyInstance();

    // The record of a native type, created empty on first request; never null.
    static CTypeInfo* GetTypeInfo(const std::type_info& type);

    virtual ~CReflection();

    CTypeDatabase* GetDatabase();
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

private:
    CReflection() = default;

    std::unique_ptr<CTypeDatabase> m_database;

    static CReflection* s_instance;
    static bool s_destroyed;
};

// Replaces every " COMMA " of a registration string by ", " (template argument lists).
std::string NormalizeTypeName(const std::string& name);
// Splits at the last "::" outside angle brackets; without one, the namespace is empty.
void SplitQualifiedName(const std::string& qualifiedName, std::string& name, std::string& namespaceName);
} // namespace Ostrel::Reflection
