#include "engine/scene/ClassDir.h"

#include <cstdlib>
#include <memory>

#include "engine/foundation/Exception.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/Animatable.h"
#include "engine/scene/Controller.h"
#include "engine/scene/SceneAttributes.h"

namespace Ostrel::Scene {

using Reflection::CReflection;
using Reflection::CTypeInfo;

namespace {
CClassDir* g_instance = nullptr;
bool g_destroyed = false;

void DestroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
    g_destroyed = true;
}
} // namespace

CClassDir* CClassDir::GetInstance()
{
    if (g_destroyed) {
        return nullptr;
    }
    if (g_instance == nullptr) {
        // Built aside and installed only when complete, so that a failed build is reported again.
        auto directory = std::make_unique<CClassDir>();
        directory->RegisterDefaultControllers();
        g_instance = directory.release();
        std::atexit(DestroyInstance);
    }
    return g_instance;
}

void CClassDir::RegisterDefaultControllers()
{
    CReflection* registry = CReflection::Instance();
    if (registry == nullptr) {
        return;
    }
    const CTypeInfo* controllerType = CReflection::GetTypeInfo(typeid(CController));
    for (const auto& [name, type] : registry->GetDatabase()->names) {
        if (type->IsDerivedFrom(controllerType) && FindDefaultControllerAttribute(type) != nullptr) {
            RegisterDefaultController(type);
        }
    }
}

void CClassDir::RegisterDefaultController(CTypeInfo* controllerClass)
{
    const IValueTypeAttribute* attribute = FindValueTypeAttribute(controllerClass);
    CTypeInfo* valueType = attribute != nullptr ? attribute->GetValueType() : nullptr;
    if (valueType != nullptr && !valueType->registered) {
        valueType = nullptr;
    }
    if (m_defaultControllers.contains(valueType)) {
        ThrowException("Duplicate default controller for type '%s'",
            valueType != nullptr ? valueType->GetFullName().c_str() : "");
    }
    m_defaultControllers.emplace(valueType, controllerClass);
}

CTypeInfo* CClassDir::FindDefaultController(const CTypeInfo* valueType) const
{
    if (valueType == nullptr) {
        return nullptr;
    }
    const auto found = m_defaultControllers.find(valueType);
    return found != m_defaultControllers.end() ? found->second : nullptr;
}

void CSharedObjects::Add(int32_t id, CAnimatable* object)
{
    m_objects[id] = object;
}

bool CSharedObjects::Register(int32_t id, CAnimatable* object)
{
    const auto found = m_objects.find(id);
    if (found == m_objects.end()) {
        m_objects.emplace(id, object);
        return false;
    }
    if (found->second.get() == object) {
        return true;
    }
    // Unsigned steps: the counter may stand anywhere in the 32-bit range after a load.
    uint32_t next = static_cast<uint32_t>(TakeObjectId());
    while (m_objects.contains(static_cast<int32_t>(next))) {
        next = static_cast<uint32_t>(TakeObjectId());
    }
    object->SetObjectId(static_cast<int32_t>(next));
    m_objects.emplace(static_cast<int32_t>(next), object);
    return false;
}

ref_ptr<CAnimatable> CSharedObjects::Find(int32_t id) const
{
    const auto found = m_objects.find(id);
    return found != m_objects.end() ? found->second : nullptr;
}

void CSharedObjects::Remove(int32_t id)
{
    m_objects.erase(id);
}

void CSharedObjects::Clear()
{
    m_objects.clear();
}

} // namespace Ostrel::Scene
