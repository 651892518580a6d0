#pragma once

// Helpers of the key-frame controller tests: the registrations these controllers need, tables of
// (time, value) keys and the value a controller gives.

#include <initializer_list>
#include <utility>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/Value.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "engine/scene/controllers/KeyTable.h"

namespace ControllerTests {

using Ostrel::ref_ptr;

inline void EnsureRegistered()
{
    static const bool registered = [] {
        Ostrel::Reflection::RegisterValueTypes();
        Ostrel::Scene::RegisterSceneTypes();
        Ostrel::Scene::RegisterKeyControllerTypes();
        return true;
    }();
    static_cast<void>(registered);
}

template <typename T>
ref_ptr<T> Make()
{
    return ref_ptr<T>(new T(nullptr));
}

// Replaces the keys with these, in this table order (as a load leaves them: not sorted).
template <typename Table>
void SetKeys(Table& table, std::initializer_list<std::pair<double, float>> keys)
{
    table.DeleteKeys(0);
    for (const auto& [time, value] : keys) {
        // Keys go in at the end, whatever their time, by inserting past every time and moving.
        auto* key = new typename Table::KeyType;
        key->time = 1e300;
        table.InsertKey(key);
        key->time = time;
        key->value = value;
    }
}

template <typename Controller>
Ostrel::Reflection::CValue Evaluated(Controller& controller, double time)
{
    Ostrel::Reflection::CValue value;
    controller.Evaluate(time, value);
    return value;
}

} // namespace ControllerTests
