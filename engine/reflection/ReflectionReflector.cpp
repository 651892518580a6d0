#include "engine/reflection/ReflectionReflector.h"

#include <utility>

namespace Ostrel::Reflection::Detail {

namespace {

void CopyNames(const CTypeInfo* from, CTypeInfo* to)
{
    to->name = from->name;
    to->namespaceName = from->namespaceName;
}

} // namespace

CTypeInfo* LinkRefPtrRecord(const std::type_info& type, const std::type_info& refPtr)
{
    CTypeInfo* refPtrRecord = CReflection::GetTypeInfo(refPtr);
    CTypeInfo* record = CReflection::GetTypeInfo(type);
    refPtrRecord->isRefPtrType = true;
    refPtrRecord->refPtrLink = record;
    record->refPtrLink = refPtrRecord;
    record->hasRefPtrType = true;
    return record;
}

CTypeInfo* ClassRecord(const std::type_info& type, const std::type_info* refPtr)
{
    CReflection::Instance();
    return refPtr != nullptr ? LinkRefPtrRecord(type, *refPtr) : CReflection::GetTypeInfo(type);
}

void InitClassRecord(CTypeInfo* record, std::vector<CMethodInfo*>& methods, const std::string& registeredName,
    bool isAbstract, const SClassForms& forms)
{
    methods.clear();
    const std::string name = NormalizeTypeName(registeredName);
    if (!record->name.empty()) {
        record->aliases.push_back(name);
    } else {
        SplitQualifiedName(name, record->name, record->namespaceName);
    }
    record->isAbstract = isAbstract;
    InitPointerRecords(forms);
    CReflection::Instance()->RegisterType(record);
}

void InitPointerRecords(const SClassForms& forms)
{
    CTypeInfo* record = CReflection::GetTypeInfo(forms.type);
    if (!record->IsPointer()) {
        CTypeInfo* pointerRecord = CReflection::GetTypeInfo(forms.pointer);
        record->pointerType = pointerRecord;
        CopyNames(record, pointerRecord);
        pointerRecord->pointee = record;
        pointerRecord->registered = true;
        pointerRecord->constructors.push_back(forms.makePointerConstructor(pointerRecord));
    }
    if (!(record->IsPointer() && record->isConst)) {
        CTypeInfo* constRecord = CReflection::GetTypeInfo(forms.constPointer);
        record->constPointerType = constRecord;
        CopyNames(record, constRecord);
        constRecord->isConst = true;
        constRecord->pointee = record;
        constRecord->registered = true;
        constRecord->constructors.push_back(forms.makeConstPointerConstructor(constRecord));
        if (!constRecord->comparator) {
            constRecord->comparator = forms.makeConstPointerComparator();
        }
    }
    record->registered = true;
}

CMethodInfo* AddMethodOnce(CTypeInfo* record, std::vector<CMethodInfo*>& methods, std::unique_ptr<CMethodInfo> method)
{
    for (CMethodInfo* entered : methods) {
        if (entered->IsSameSignature(*method)) {
            return entered;
        }
    }
    CMethodInfo* added = method.get();
    methods.push_back(added);
    record->methods.push_back(std::move(method));
    return added;
}

} // namespace Ostrel::Reflection::Detail
