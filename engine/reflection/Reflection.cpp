#include "engine/reflection/Reflection.h"

#include "engine/foundation/String.h"
#include "engine/reflection/Converter.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Ostrel::Reflection {

CReflection* CReflection::s_instance = nullptr;
bool CReflection::s_destroyed = false;

CTypeDatabase::CTypeDatabase() = default;

namespace {
// The latest answers of this thread's look-ups. A slot is several words: shared between threads,
// a half-written one could pair one name with another's record.
struct SThreadSlots {
    const CTypeDatabase* database = nullptr;
    uint64_t generation = 0;
    std::array<CTypeDatabase::SNameSlot, CTypeDatabase::kNameSlotCount> names{};
    std::array<CTypeDatabase::SRouteSlot, CTypeDatabase::kRouteSlotCount> routes{};
    // Records by the address of their type_info: a record never moves, so a hit needs no lock.
    struct STypeSlot {
        const std::type_info* type = nullptr;
        CTypeInfo* record = nullptr;
    };
    static constexpr size_t kTypeSlotCount = 64;
    std::array<STypeSlot, kTypeSlotCount> types{};
};

SThreadSlots& ThreadSlots(const CTypeDatabase& database)
{
    thread_local SThreadSlots slots;
    const uint64_t generation = database.slotGeneration.load(std::memory_order_acquire);
    if (slots.database != &database || slots.generation != generation) {
        slots.database = &database;
        slots.generation = generation;
        slots.names.fill({});
        slots.routes.fill({});
        slots.types.fill({});
    }
    return slots;
}
} // namespace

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
    slotGeneration.fetch_add(1, std::memory_order_acq_rel);
    routes.clear();
    namesHashed.clear();
    typesByAddress.clear();
    names.clear();
}

size_t CTypeDatabase::SRecordPairHash::operator()(const std::pair<CTypeInfo*, CTypeInfo*>& pair) const noexcept
{
    const auto first = reinterpret_cast<uintptr_t>(pair.first);
    const auto second = reinterpret_cast<uintptr_t>(pair.second);
    const uint64_t mixed = (first ^ (second * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(mixed >> 32);
}

CReflection* CReflection::CreateInstance()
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

CTypeDatabase* CReflection::CreateDatabase()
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
    SThreadSlots::STypeSlot& slot =
        ThreadSlots(*database).types[(reinterpret_cast<uintptr_t>(&type) >> 4) % SThreadSlots::kTypeSlotCount];
    if (slot.type == &type) {
        return slot.record;
    }
    const std::lock_guard<std::recursive_mutex> lock(database->lookupMutex);
    auto known = database->typesByAddress.find(&type);
    if (known != database->typesByAddress.end()) {
        slot = {&type, known->second};
        return known->second;
    }
    CTypeInfo* record = nullptr;
    auto found = database->types.find(std::type_index(type));
    if (found != database->types.end()) {
        record = found->second.get();
    } else {
        record = CreateTypeInfo(type);
    }
    database->typesByAddress.emplace(&type, record);
    slot = {&type, record};
    return record;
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
        auto entered = names.emplace(fullName, type).first;
        GetDatabase()->namesHashed.emplace(entered->first, type);
        return;
    }
    if (*found->second->typeId != *type->typeId) {
        throw CReflectionException(FormatString("Duplicate type name found '%s'", fullName.c_str()));
    }
}

namespace {
// Equal texts of equal length, compared in words: type names are short, and a library call
// would cost more than the comparison.
bool SameText(std::string_view first, std::string_view second) noexcept
{
    if (first.size() != second.size()) {
        return false;
    }
    size_t index = 0;
    for (; index + sizeof(uint64_t) <= first.size(); index += sizeof(uint64_t)) {
        uint64_t left = 0;
        uint64_t right = 0;
        std::memcpy(&left, first.data() + index, sizeof(left));
        std::memcpy(&right, second.data() + index, sizeof(right));
        if (left != right) {
            return false;
        }
    }
    for (; index < first.size(); ++index) {
        if (first[index] != second[index]) {
            return false;
        }
    }
    return true;
}
} // namespace

CTypeInfo* CReflection::FindType(std::string_view fullName)
{
    CTypeDatabase* database = GetDatabase();
    const auto address = reinterpret_cast<uintptr_t>(fullName.data());
    CTypeDatabase::SNameSlot& slot =
        ThreadSlots(*database).names[((address >> 3) ^ fullName.size()) % CTypeDatabase::kNameSlotCount];
    // The caller's text may have changed since: the names are compared all the same.
    if (slot.caller.data() == fullName.data() && slot.caller.size() == fullName.size()
        && SameText(slot.name, fullName)) {
        return slot.record;
    }
    auto found = database->namesHashed.find(fullName);
    if (found == database->namesHashed.end()) {
        return nullptr;
    }
    slot = {fullName, found->first, found->second};
    return found->second;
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
    CTypeDatabase* database = GetDatabase();
    const std::lock_guard<std::recursive_mutex> lock(database->lookupMutex);
    database->slotGeneration.fetch_add(1, std::memory_order_acq_rel);
    database->routes.clear();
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
                CTypeInfo* const candidate = next;
                const bool seen = std::any_of(visits.begin(), visits.end(),
                                              [candidate](const SVisit& visit) { return visit.record == candidate; });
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

const SConversionRoute& CReflection::FindConversionRoute(CTypeInfo* source, CTypeInfo* target)
{
    CTypeDatabase* database = GetDatabase();
    const size_t slotIndex = CTypeDatabase::SRecordPairHash{}({source, target}) % CTypeDatabase::kRouteSlotCount;
    CTypeDatabase::SRouteSlot& slot = ThreadSlots(*database).routes[slotIndex];
    if (slot.source == source && slot.target == target) {
        return *slot.route;
    }
    const std::lock_guard<std::recursive_mutex> lock(database->lookupMutex);
    auto [entry, inserted] = database->routes.try_emplace(std::make_pair(source, target));
    if (inserted) {
        try {
            SConversionRoute& route = entry->second;
            route.sameType = *source->typeId == *target->typeId;
            if (!route.sameType && !FindConversionPath(source, target, route.converters)) {
                route.converters.clear();
            }
        } catch (...) {
            database->routes.erase(entry);
            throw;
        }
    }
    slot = {source, target, &entry->second};
    return entry->second;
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
