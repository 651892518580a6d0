#include "engine/reflection/Reflection.h"

#include "engine/foundation/String.h"
#include "engine/reflection/Converter.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfo.h"

#include <algorithm>
#include <cstdlib>

namespace Ostrel::Reflection {

CReflection* CReflection::s_instance = nullptr;
bool CReflection::s_destroyed = false;

CTypeDatabase::CTypeDatabase() = default;

CTypeDatabase::~CTypeDatabase()
{
    std::vector<std::unique_ptr<CTypeInfo>> records;
    records.reserve(types.size());
    for (auto& entry : types) {
        records.push_back(std::move(entry.second));
    }
    types.clear();
    std::sort(records.begin(), records.end(),
        [](const auto& first, const auto& second) { return first->typeId->before(*second->typeId); });
    for (auto& record : records) {
        record.reset();
    }
    voidType = nullptr;
    converters.clear();
    voidPtrConverters.clear();
    names.clear();
}

CReflection* CReflection::Instance()
{
    if (s_instance == nullptr && !s_destroyed) {
        s_instance = new CReflection();
        std::atexit(&CReflection::DestroyInstance);
    }
    return s_instance;
}

void CReflection::DestroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
    s_destroyed = true;
}

CReflection::~CReflection() = default;

CTypeInfo* CReflection::GetTypeInfo(const std::type_info& type)
{
    return Instance()->FindTypeInfo(type);
}

CTypeDatabase* CReflection::GetDatabase()
{
    if (!m_database) {
        m_database = std::make_unique<CTypeDatabase>();
        auto voidRecord = std::make_unique<CTypeInfo>(typeid(void));
        m_database->voidType = voidRecord.get();
        m_database->types.emplace(std::type_index(typeid(void)), std::move(voidRecord));

        CTypeInfo* voidPointer = FindTypeInfo(typeid(void*));
        CTypeInfo* voidType = m_database->voidType;
        voidType->pointerType = voidPointer;
        voidPointer->name = voidType->name;
        voidPointer->namespaceName = voidType->namespaceName;
        voidPointer->pointee = voidType;
        voidPointer->registered = true;
    }
    return m_database.get();
}

CTypeInfo* CReflection::FindTypeInfo(const std::type_info& type)
{
    CTypeDatabase* database = GetDatabase();
    auto found = database->types.find(std::type_index(type));
    if (found != database->types.end()) {
        return found->second.get();
    }
    return CreateTypeInfo(type);
}

CTypeInfo* CReflection::CreateTypeInfo(const std::type_info& type)
{
    auto& types = GetDatabase()->types;
    auto [position, inserted] = types.try_emplace(std::type_index(type));
    if (inserted) {
        position->second = std::make_unique<CTypeInfo>(type);
    }
    return position->second.get();
}

void CReflection::RegisterType(CTypeInfo* type)
{
    const std::string fullName = type->GetFullName();
    auto& names = GetDatabase()->names;
    auto found = names.find(fullName);
    if (found == names.end()) {
        names.emplace(fullName, type);
        return;
    }
    if (*found->second->typeId != *type->typeId) {
        throw CReflectionException(FormatString("Duplicate type name found '%s'", fullName.c_str()));
    }
}

CTypeInfo* CReflection::FindType(std::string_view fullName)
{
    auto& names = GetDatabase()->names;
    auto found = names.find(fullName);
    return found != names.end() ? found->second : nullptr;
}

namespace {
void AddToMap(ConverterMap& map, CTypeInfo* source, CTypeInfo* target, std::unique_ptr<CConverter> converter)
{
    auto& targets = map[source];
    targets.try_emplace(target, std::move(converter));
}
} // namespace

void CReflection::AddConverter(CTypeInfo* source, CTypeInfo* target, std::unique_ptr<CConverter> converter)
{
    AddToMap(GetDatabase()->converters, source, target, std::move(converter));
}

void CReflection::AddVoidPtrConverter(
    CTypeInfo* source, CTypeInfo* target, std::unique_ptr<CConverter> converter)
{
    AddToMap(GetDatabase()->voidPtrConverters, source, target, std::move(converter));
}

bool CReflection::FindConversionPath(CTypeInfo* source, CTypeInfo* target, std::vector<CConverter*>& route)
{
    route.clear();
    // Breadth first: the shortest route. A deeper one can pass through a down-conversion to an
    // unrelated class, which gives a null pointer for an object that is no such class.
    struct SVisit {
        CTypeInfo* record;
        size_t from;
        CConverter* converter;
    };
    auto& converters = GetDatabase()->converters;
    std::vector<SVisit> visits{{source, 0, nullptr}};
    for (size_t index = 0; index < visits.size(); ++index) {
        const auto outgoing = converters.find(visits[index].record);
        if (outgoing == converters.end()) {
            continue;
        }
        for (auto& [next, converter] : outgoing->second) {
            if (next != target) {
                const bool seen = std::any_of(visits.begin(), visits.end(),
                                              [next](const SVisit& visit) { return visit.record == next; });
                if (!seen) {
                    visits.push_back({next, index, converter.get()});
                }
                continue;
            }
            route.push_back(converter.get());
            for (size_t at = index; at != 0; at = visits[at].from) {
                route.insert(route.begin(), visits[at].converter);
            }
            return true;
        }
    }
    return false;
}

std::string NormalizeTypeName(const std::string& name)
{
    static constexpr std::string_view comma = " COMMA ";
    std::string normalized = name;
    for (size_t position = normalized.find(comma); position != std::string::npos;
         position = normalized.find(comma)) {
        normalized.replace(position, comma.size(), ", ");
    }
    return normalized;
}

void SplitQualifiedName(const std::string& qualifiedName, std::string& name, std::string& namespaceName)
{
    int depth = 0;
    size_t split = std::string::npos;
    for (size_t index = 0; index < qualifiedName.size(); ++index) {
        const char character = qualifiedName[index];
        if (character == '<') {
            ++depth;
        } else if (character == '>') {
            --depth;
        } else if (depth == 0 && character == ':' && index + 1 < qualifiedName.size()
            && qualifiedName[index + 1] == ':') {
            split = index;
        }
    }
    if (split == std::string::npos) {
        name = qualifiedName;
        namespaceName.clear();
    } else {
        name = qualifiedName.substr(split + 2);
        namespaceName = qualifiedName.substr(0, split);
    }
}

} // namespace Ostrel::Reflection
