#pragma once

// The two custom attributes by which a controller class declares the value type it produces and
// its role as the default controller for that type, and the creation of animatables from a type
// record.

#include <memory>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Attribute.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/reflection/Value.h"

namespace Ostrel::Scene {

class CAnimatable;

// The value type that the controllers carrying it (or deriving from a class that does) produce.
class IValueTypeAttribute : public Reflection::CCustomAttribute {
public:
    explicit IValueTypeAttribute(Reflection::CTypeInfo* valueType) : m_valueType(valueType) {}
    Reflection::CTypeInfo* GetValueType() const { return m_valueType; }

private:
    Reflection::CTypeInfo* m_valueType;
};

// Marks the controller class that the class directory creates by default for its value type.
class IDefaultController : public Reflection::CCustomAttribute {};

// The attribute of that exact class in the type's own list, else the first found depth first in
// the bases in their registered order; null when none.
const IValueTypeAttribute* FindValueTypeAttribute(const Reflection::CTypeInfo* type);
const IDefaultController* FindDefaultControllerAttribute(const Reflection::CTypeInfo* type);

// A new animatable of the type, made by its best-matching constructor. Throws
// Reflection::CObjectCreationException naming the type when it is not an animatable, is abstract
// or has no fitting constructor; nothing is created then.
ref_ptr<CAnimatable> CreateAnimatable(const Reflection::CTypeInfo* type, const Reflection::ArgumentList& arguments);
// With one argument, a null IAnimatableTarget*: the "pTarget" constructor.
ref_ptr<CAnimatable> CreateAnimatable(const Reflection::CTypeInfo* type);

// Registration steps: attach the attributes to the record of T being registered.
template <typename T, typename V>
void AddValueTypeAttribute()
{
    Reflection::CReflector<T>::s_type->AddAttribute(
        std::make_unique<IValueTypeAttribute>(Reflection::CReflection::GetTypeInfo(typeid(V))));
}

template <typename T>
void AddDefaultControllerAttribute()
{
    Reflection::CReflector<T>::s_type->AddAttribute(std::make_unique<IDefaultController>());
}

} // namespace Ostrel::Scene
