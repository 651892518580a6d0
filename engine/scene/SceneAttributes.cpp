#include "engine/scene/SceneAttributes.h"

#include <vector>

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

namespace {

// The registered bases from `type` up to `goal`, nearest first. Converting along them takes only
// up-casts: the registry's shortest route may pass through a down-cast to a sibling class, which
// gives null for an object of another class.
bool FindBaseChain(const Reflection::CTypeInfo* type, const Reflection::CTypeInfo* goal,
    std::vector<Reflection::CTypeInfo*>& chain)
{
    for (Reflection::CTypeInfo* base : type->bases) {
        chain.push_back(base);
        if (base == goal || FindBaseChain(base, goal, chain)) {
            return true;
        }
        chain.pop_back();
    }
    return false;
}

} // namespace

ref_ptr<CAnimatable> CreateAnimatable(const Reflection::CTypeInfo* type, const Reflection::ArgumentList& arguments)
{
    if (type == nullptr) {
        throw Reflection::CObjectCreationException("CreateAnimatable : no type");
    }
    const Reflection::CTypeInfo* goal = Reflection::CReflection::GetTypeInfo(typeid(CAnimatable));
    std::vector<Reflection::CTypeInfo*> chain;
    if (type != goal && !FindBaseChain(type, goal, chain)) {
        // Refused there with the registry's own message.
        return ref_ptr<CAnimatable>(type->CreateObject<CAnimatable>(arguments));
    }
    for (const Reflection::CTypeInfo* step : chain) {
        if (step->pointerType == nullptr) {
            return ref_ptr<CAnimatable>(type->CreateObject<CAnimatable>(arguments));
        }
    }
    Reflection::CValue value = type->CreateInstance(arguments);
    for (const Reflection::CTypeInfo* step : chain) {
        value = value.ConvertTo(step->pointerType);
    }
    if (value.GetBox() == nullptr) {
        return nullptr;
    }
    return ref_ptr<CAnimatable>(static_cast<CAnimatable*>(value.GetBox()->GetPointer()));
}

ref_ptr<CAnimatable> CreateAnimatable(const Reflection::CTypeInfo* type)
{
    return CreateAnimatable(type, {Reflection::MakeValue<IAnimatableTarget*>(nullptr)});
}

} // namespace Ostrel::Scene
