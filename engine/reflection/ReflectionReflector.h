#pragma once

// CReflector<T>: the registration state of one registered type T and the steps every
// registration of T runs: naming its record, its pointer records with their constructors, and its
// methods without duplicates.
//
// The steps themselves are plain functions (ReflectionReflector.cpp) that get T's type forms and
// the few makers that need T: every class registration instantiates only those thin parts, which
// keeps the registration units quick to compile.

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Comparator.h"
#include "engine/reflection/Constructor.h"
#include "engine/reflection/Member.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Ostrel::Reflection {

namespace Detail {
// What the registration steps need of a type T: its three forms and the makers of what its pointer
// records carry (a null-pointer constructor each, the total order of const T*).
struct SClassForms {
    const std::type_info& type;
    const std::type_info& pointer;
    const std::type_info& constPointer;
    std::unique_ptr<CConstructorInfo> (*makePointerConstructor)(CTypeInfo* pointerRecord);
    std::unique_ptr<CConstructorInfo> (*makeConstPointerConstructor)(CTypeInfo* constPointerRecord);
    std::unique_ptr<CComparator> (*makeConstPointerComparator)();
};

// The record of `type` linked with the record of its ref_ptr form `refPtr`.
CTypeInfo* LinkRefPtrRecord(const std::type_info& type, const std::type_info& refPtr);
// The record of the type, linked with its ref_ptr record when `refPtr` is given; the registry is
// made first.
CTypeInfo* ClassRecord(const std::type_info& type, const std::type_info* refPtr);
// CReflector<T>::Init after T's record is known.
void InitClassRecord(CTypeInfo* record, std::vector<CMethodInfo*>& methods, const std::string& registeredName,
    bool isAbstract, const SClassForms& forms);
void InitPointerRecords(const SClassForms& forms);
CMethodInfo* AddMethodOnce(CTypeInfo* record, std::vector<CMethodInfo*>& methods, std::unique_ptr<CMethodInfo> method);
} // namespace Detail

template <typename T>
class CReflector {
public:
    using CPtrConstructor = CNullPointerConstructor<T*>;
    using CConstPtrConstructor = CNullPointerConstructor<const T*>;

    static CTypeInfo* GetClassTypeInfo() { return CReflection::GetTypeInfo(typeid(T)); }
    static CTypeInfo* GetPointerTypeInfo() { return CReflection::GetTypeInfo(typeid(T*)); }
    static CTypeInfo* GetConstPointerTypeInfo() { return CReflection::GetTypeInfo(typeid(const T*)); }

    // T's record after linking it with the record of ref_ptr<T>, for counted classes.
    static CTypeInfo* LinkRefPtrType()
    {
        static_assert(std::is_base_of_v<CReferenced, T>);
        return Detail::LinkRefPtrRecord(typeid(T), typeid(ref_ptr<T>));
    }

    // Names T's record (a later name becomes an alias), sets or clears its abstract mark, gives it
    // its pointer records and enters it under its full name; a name taken by another type throws.
    // Counted classes are linked with their ref_ptr record unless `counted` says otherwise:
    // counting is a property of the registration, not of the class tree.
    static CTypeInfo** Init(const std::string& registeredName, bool isAbstract = false,
        bool counted = std::is_base_of_v<CReferenced, T>)
    {
        const std::type_info* refPtr = nullptr;
        if constexpr (std::is_base_of_v<CReferenced, T>) {
            refPtr = counted ? &typeid(ref_ptr<T>) : nullptr;
        }
        s_type = Detail::ClassRecord(typeid(T), refPtr);
        Detail::InitClassRecord(s_type, s_methods, registeredName, isAbstract, Forms());
        return &s_type;
    }

    static void InitPointerTypes() { Detail::InitPointerRecords(Forms()); }

    // The method already entered for that signature, else the new one, entered in T's methods.
    static CMethodInfo* AddMethod(std::unique_ptr<CMethodInfo> method)
    {
        return Detail::AddMethodOnce(s_type, s_methods, std::move(method));
    }

    static inline CTypeInfo* s_type = nullptr;
    // The methods this registration entered; the records belong to T's record.
    static inline std::vector<CMethodInfo*> s_methods;

private:
    static Detail::SClassForms Forms()
    {
        return {typeid(T), typeid(T*), typeid(const T*), &MakePointerConstructor, &MakeConstPointerConstructor,
            &MakeConstPointerComparator};
    }
    static std::unique_ptr<CConstructorInfo> MakePointerConstructor(CTypeInfo* record)
    {
        return std::unique_ptr<CConstructorInfo>(new CPtrConstructor(record));
    }
    static std::unique_ptr<CConstructorInfo> MakeConstPointerConstructor(CTypeInfo* record)
    {
        return std::unique_ptr<CConstructorInfo>(new CConstPtrConstructor(record));
    }
    static std::unique_ptr<CComparator> MakeConstPointerComparator()
    {
        return std::unique_ptr<CComparator>(new CTotalOrderComparator<const T*>());
    }
};

} // namespace Ostrel::Reflection
