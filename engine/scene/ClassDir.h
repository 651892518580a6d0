#pragma once

// CClassDir: which controller class animates which value type, and the objects a scene file
// shares by id while it is read or written.

#include <cstdint>
#include <map>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/scene/Animatable.h"

namespace Ostrel::Scene {

// The objects of one read or write pass, by id: an object met again is stored, or read back, as
// a reference to the first.
class CSharedObjects {
public:
    void Add(int32_t id, CAnimatable* object);
    // True when `object` already holds `id` (it was handled before). Otherwise files the object
    // under its id and answers false; when another object holds the id, the object first takes
    // the next free id from the object-id counter.
    bool Register(int32_t id, CAnimatable* object);
    ref_ptr<CAnimatable> Find(int32_t id) const;
    void Remove(int32_t id);
    void Clear();

private:
    std::map<int32_t, ref_ptr<CAnimatable>> m_objects;
};

class CClassDir {
public:
    // The directory, built from the registry on first use. Building throws CException
    // "Duplicate default controller for type '%s'" and is tried again on the next call. Null once
    // the directory has been destroyed at exit.
    static CClassDir* GetInstance();

    CClassDir() = default;
    CClassDir(const CClassDir&) = delete;
    CClassDir& operator=(const CClassDir&) = delete;

    // Enters every registered controller class that carries IDefaultController, in the
    // registry's order.
    void RegisterDefaultControllers();
    // Enters one class under the value type of its IValueTypeAttribute; a value type entered
    // before throws CException "Duplicate default controller for type '%s'".
    void RegisterDefaultController(Reflection::CTypeInfo* controllerClass);
    // The controller class for the value type, or null.
    Reflection::CTypeInfo* FindDefaultController(const Reflection::CTypeInfo* valueType) const;

    // The shared objects of objects stored or read one by one, outside any scene pass (a scene
    // pass keeps its own); see CSharedObjects.
    void AddSharedObject(int32_t id, CAnimatable* object) { m_sharedObjects.Add(id, object); }
    bool RegisterSharedObject(int32_t id, CAnimatable* object) { return m_sharedObjects.Register(id, object); }
    ref_ptr<CAnimatable> FindSharedObject(int32_t id) const { return m_sharedObjects.Find(id); }
    void RemoveSharedObject(int32_t id) { m_sharedObjects.Remove(id); }
    void ClearSharedObjects() { m_sharedObjects.Clear(); }
    CSharedObjects& GetSharedObjects() noexcept { return m_sharedObjects; }

private:
    std::map<const Reflection::CTypeInfo*, Reflection::CTypeInfo*> m_defaultControllers;
    CSharedObjects m_sharedObjects;
};

} // namespace Ostrel::Scene
