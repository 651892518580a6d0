#pragma once

// Helpers of the key-frame controller tests: the registrations these controllers need, tables of
// (time, value) keys and the value a controller gives.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/Value.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "engine/scene/controllers/KeyTable.h"

namespace ControllerTests {

using Ostrel::ref_ptr;

inline void EnsureRegistered()
{
    Ostrel::Scene::EnsureSceneReadingTypes();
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

using Bytes = std::vector<uint8_t>;

// What a routine writes into a fresh archive.
template <typename Write>
Bytes Written(Write write)
{
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    write(archive);
    return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

// Reads the bytes with the routine; answers the bytes left unread.
template <typename Read>
int ReadFrom(const Bytes& bytes, Read read)
{
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    read(archive);
    return static_cast<int>(bytes.size()) - file.Tell();
}

inline void PutInt(Bytes& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

inline void AppendInt(Bytes& bytes, int32_t value)
{
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(value));
}

// The message of the CException the action throws; "(no exception)" when it throws none.
template <typename Action>
std::string MessageOf(Action action)
{
    try {
        action();
    } catch (const Ostrel::CException& failure) {
        return failure.GetMessage().c_str();
    }
    return "(no exception)";
}

// Where the first chunk header with this id and version starts, or -1.
inline int FindChunk(const Bytes& bytes, int32_t id, int32_t version)
{
    for (size_t at = 0; at + 8 <= bytes.size(); ++at) {
        int32_t header[2] = {};
        std::memcpy(header, bytes.data() + at, sizeof(header));
        if (header[0] == id && header[1] == version) {
            return static_cast<int>(at);
        }
    }
    return -1;
}

// A scene whose one scene object has its float value driven by the controller, as scene files
// hold controllers.
inline ref_ptr<Ostrel::Scene::CScene> SceneDriving(Ostrel::Scene::CAnimatable* controller)
{
    using namespace Ostrel::Scene;
    ref_ptr<CScene> scene(new CScene());
    const ref_ptr<CSubScene> subScene(new CSubScene());
    subScene->SetName("Main");
    scene->AddSubScene(subScene.get());
    const ref_ptr<CSceneObject> object(new CSceneObject());
    subScene->AddChild(object.get());
    object->SetParamControllerAt(controller, object->FindParamByPropertyName("FloatValue"));
    return scene;
}

inline Bytes WriteScene(Ostrel::Scene::CScene& scene)
{
    return Written([&](Ostrel::CArchive& archive) { scene.Serialize(archive); });
}

// Reads a scene; the caller releases it with ReleaseSubAnims.
inline ref_ptr<Ostrel::Scene::CScene> ReadScene(const Bytes& bytes)
{
    ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene());
    ReadFrom(bytes, [&](Ostrel::CArchive& archive) { scene->Serialize(archive); });
    return scene;
}

// The controller of the float value of the scene's first object.
inline ref_ptr<Ostrel::Scene::CAnimatable> DrivingController(const Ostrel::Scene::CScene& scene)
{
    using namespace Ostrel::Scene;
    const ref_ptr<CSubSceneBase> subScene = scene.GetSubScene(0);
    const ref_ptr<CAnimatable> object = subScene != nullptr ? subScene->GetSubAnim(0) : nullptr;
    if (object == nullptr) {
        return nullptr;
    }
    return object->GetParamController(object->FindParamByPropertyName("FloatValue"));
}

// Releases the scene's links on leaving the scope, as scene owners do.
class CSceneRelease {
public:
    explicit CSceneRelease(ref_ptr<Ostrel::Scene::CScene> scene) : m_scene(std::move(scene)) {}
    ~CSceneRelease()
    {
        if (m_scene) {
            m_scene->ReleaseSubAnims();
        }
    }
    CSceneRelease(const CSceneRelease&) = delete;
    CSceneRelease& operator=(const CSceneRelease&) = delete;

private:
    ref_ptr<Ostrel::Scene::CScene> m_scene;
};

} // namespace ControllerTests
