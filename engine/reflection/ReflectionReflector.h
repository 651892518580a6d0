#pragma once

// CReflector<T>: the registration state of one registered type T and the steps every
// registration of T runs: naming its record, its pointer records with their constructors, and its
// methods without duplicates.

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Comparator.h"
#include "engine/reflection/Constructor.h"
#include "engine/reflection/Member.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Ostrel::Reflection {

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
        CTypeInfo* refPtrRecord = CReflection::GetTypeInfo(typeid(ref_ptr<T>));
        CTypeInfo* record = GetClassTypeInfo();
        refPtrRecord->isRefPtrType = true;
        refPtrRecord->refPtrLink = record;
        record->refPtrLink = refPtrRecord;
        record->hasRefPtrType = true;
        return record;
    }

    // Names T's record (a later name becomes an alias), sets or clears its abstract mark, gives it
    // its pointer records and enters it under its full name; a name taken by another type throws.
    // Counted classes are linked with their ref_ptr record unless `counted` says otherwise:
    // counting is a property of the registration, not of the class tree.
    static CTypeInfo** Init(const std::string& registeredName, bool isAbstract = false,
        bool counted = std::is_base_of_v<CReferenced, T>)
    {
        CReflection::Instance();
        if constexpr (std::is_base_of_v<CReferenced, T>) {
            s_type = counted ? LinkRefPtrType() : GetClassTypeInfo();
        } else {
            s_type = GetClassTypeInfo();
        }
        s_methods.clear();
        const std::string name = NormalizeTypeName(registeredName);
        if (!s_type->name.empty()) {
            s_type->aliases.push_back(name);
        } else {
            SplitQualifiedName(name, s_type->name, s_type->namespaceName);
        }
        s_type->isAbstract = isAbstract;
        InitPointerTypes();
        CReflection::Instance()->RegisterType(s_type);
        return &s_type;
    }

    static void InitPointerTypes()
    {
        CTypeInfo* record = GetClassTypeInfo();
        if (!record->IsPointer()) {
            CTypeInfo* pointerRecord = GetPointerTypeInfo();
            record->pointerType = pointerRecord;
            CopyNames(record, pointerRecord);
            pointerRecord->pointee = record;
            pointerRecord->registered = true;
            pointerRecord->constructors.push_back(std::make_unique<CPtrConstructor>(pointerRecord));
        }
        if (!(record->IsPointer() && record->isConst)) {
            CTypeInfo* constRecord = GetConstPointerTypeInfo();
            record->constPointerType = constRecord;
            CopyNames(record, constRecord);
            constRecord->isConst = true;
            constRecord->pointee = record;
            constRecord->registered = true;
            constRecord->constructors.push_back(std::make_unique<CConstPtrConstructor>(constRecord));
            if (!constRecord->comparator) {
                constRecord->comparator = std::make_unique<CTotalOrderComparator<const T*>>();
            }
        }
        record->registered = true;
    }

    // The method already entered for that signature, else the new one, entered in T's methods.
    static CMethodInfo* AddMethod(std::unique_ptr<CMethodInfo> method)
    {
        for (CMethodInfo* entered : s_methods) {
            if (entered->IsSameSignature(*method)) {
                return entered;
            }
        }
        CMethodInfo* added = method.get();
        s_methods.push_back(added);
        s_type->methods.push_back(std::move(method));
        return added;
    }

    static inline CTypeInfo* s_type = nullptr;
    // The methods this registration entered; the records belong to T's record.
    static inline std::vector<CMethodInfo*> s_methods;

private:
    static void CopyNames(const CTypeInfo* from, CTypeInfo* to)
    {
        to->name = from->name;
        to->namespaceName = from->namespaceName;
    }
};

} // namespace Ostrel::Reflection
