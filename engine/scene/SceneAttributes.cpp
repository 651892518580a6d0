#include "engine/scene/SceneAttributes.h"

#include "engine/reflection/InstanceBox.h"
#include "engine/scene/Animatable.h"

namespace Ostrel::Scene {

const IValueTypeAttribute* FindValueTypeAttribute(const Reflection::CTypeInfo* type)
{
    return type != nullptr ? type->FindAttribute<IValueTypeAttribute>() : nullptr;
}

const IDefaultController* FindDefaultControllerAttribute(const Reflection::CTypeInfo* type)
{
    return type != nullptr ? type->FindAttribute<IDefaultController>() : nullptr;
}

ref_ptr<CAnimatable> CreateAnimatable(const Reflection::CTypeInfo* type, const Reflection::ArgumentList& arguments)
{
    if (type == nullptr) {
        throw Reflection::CObjectCreationException("CreateAnimatable : no type");
    }
    return ref_ptr<CAnimatable>(type->CreateObject<CAnimatable>(arguments));
}

ref_ptr<CAnimatable> CreateAnimatable(const Reflection::CTypeInfo* type)
{
    return CreateAnimatable(type, {Reflection::MakeValue<IAnimatableTarget*>(nullptr)});
}

} // namespace Ostrel::Scene
