#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/RefCounted.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneChunks.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "fuzz/byte_append.h"

// Stored scenes for the scene fuzz target's seeds and the scene storage tests: a scene as the
// engine writes it, and the older layouts built byte by byte. The scene classes must be registered
// (Ostrel::Scene::EnsureSceneReadingTypes).
namespace FuzzSeeds {

// Builds stored records byte by byte, as the older layouts were written.
class CSceneByteWriter {
public:
    void Int(int32_t value) { Raw(&value, 4); }
    void Double(double value) { Raw(&value, 8); }
    void Float(float value) { Raw(&value, 4); }
    void Byte(uint8_t value) { Raw(&value, 1); }
    void String(const std::string& text)
    {
        Byte(static_cast<uint8_t>(text.size()));
        Raw(text.data(), text.size());
    }
    // Opens a chunk; End patches its size.
    size_t Begin(int32_t id, int32_t version)
    {
        Int(id);
        Int(version);
        Int(0);
        return bytes.size();
    }
    void End(size_t body)
    {
        const auto size = static_cast<int32_t>(bytes.size() - body);
        std::memcpy(bytes.data() + body - 4, &size, 4);
    }
    void Raw(const void* data, size_t count) { OstrelFuzz::AppendBytes(bytes, data, count); }

    std::vector<uint8_t> bytes;
};

// The scene and time-range chunks of an older scene, up to the sub-scenes.
inline void BeginOldScene(CSceneByteWriter& w, int32_t version, size_t& scene)
{
    using namespace Ostrel::Scene;
    scene = w.Begin(CHUNK_SCENE, version);
    w.String("Old");
    const size_t range = w.Begin(CHUNK_TIME_RANGE, 257);
    w.Double(1.0);
    w.Double(9.0);
    w.Float(2.0f);
    w.Int(TIME_PINGPONG);
    w.Int(7);
    w.End(range);
    if (version >= 258) {
        w.Int(1200);
    }
}

// A legacy child: a scene object whose float value is driven by a linear controller. The object's
// own record stores no base chunk before the children's data in any of the older versions; the
// scene object reads its base part and its empty chunk.
inline void WriteLegacyChild(CSceneByteWriter& w)
{
    using namespace Ostrel::Scene;
    w.String("unused");
    w.Int(0);
    size_t chunk = w.Begin(CHUNK_ANIMATABLE, 257);
    w.Int(0);
    w.End(chunk);
    chunk = w.Begin(CHUNK_LEGACY_PARAMS, 0);
    w.Byte(1);
    w.String("Ostrel::Scene::CSceneObject");
    w.Int(0);
    w.End(chunk);
    chunk = w.Begin(CHUNK_LEGACY_OBJECT, 0);
    w.End(chunk);
    const size_t animatable = w.Begin(CHUNK_ANIMATABLE, 258);
    w.Int(2);
    w.String("Ostrel::Scene::CSceneObject");
    w.Int(0);
    w.End(animatable);
    const size_t base = w.Begin(CHUNK_SUB_SCENE_BASE, 0);
    w.String("Legacy");
    w.Double(3.0);
    w.Byte(1);
    w.End(base);
    const size_t object = w.Begin(CHUNK_SCENE_OBJECT, 1);
    w.End(object);
}

// A scene of an older version (257 to 261) with one sub-scene holding a legacy child. Versions 257
// and 258 store the sub-scene with no header of its own ("SubScene1"); later ones in an "SBSC"
// chunk of their version: name ("Act" and the version), count, length 6.5, flag word.
inline std::vector<uint8_t> LegacySceneBytes(int32_t version)
{
    using namespace Ostrel::Scene;
    CSceneByteWriter w;
    size_t scene = 0;
    BeginOldScene(w, version, scene);
    w.Int(1);
    if (version <= 258) {
        WriteLegacyChild(w);
        w.End(scene);
        return w.bytes;
    }
    if (version >= 260) {
        w.String("Ostrel::Scene::CSubScene");
        w.Int(77);
        const size_t animatable = w.Begin(CHUNK_ANIMATABLE, 258);
        w.Int(0);
        w.String("Ostrel::Scene::CSubScene");
        w.Int(0);
        w.End(animatable);
    }
    const size_t sbsc = w.Begin(CHUNK_SUB_SCENE, version);
    // A 261 chunk reads the animatable part again, which the record above has read already:
    // nothing is stored for it here.
    w.String("Act" + std::to_string(version));
    w.Int(1);
    w.Double(6.5);
    if (version >= 260) {
        w.Int(0);
    }
    WriteLegacyChild(w);
    w.End(sbsc);
    w.End(scene);
    return w.bytes;
}

// A chain of sub-scenes, each the only child of the one before; with `selfReference` the innermost
// names its own parent as its child.
inline std::vector<uint8_t> NestedSceneBytes(int depth, bool selfReference)
{
    using namespace Ostrel::Scene;
    CSceneByteWriter w;
    size_t scene = 0;
    BeginOldScene(w, SCENE_VERSION, scene);
    w.Int(1);
    std::vector<size_t> open;
    for (int level = 0; level < depth; ++level) {
        w.String("Ostrel::Scene::CSubScene");
        w.Int(5000 + level);
        const size_t animatable = w.Begin(CHUNK_ANIMATABLE, 258);
        w.Int(0);
        w.String("Ostrel::Scene::CSubScene");
        w.Int(0);
        w.End(animatable);
        const size_t base = w.Begin(CHUNK_SUB_SCENE_BASE, 0);
        w.String("");
        w.Double(1.0);
        w.Byte(1);
        w.End(base);
        open.push_back(w.Begin(CHUNK_SUB_SCENE, 263));
        w.Int(1);
    }
    if (selfReference) {
        w.String("Ostrel::Scene::CSubScene");
        w.Int(5000 + depth - 2);
    } else {
        w.String("NULL");
    }
    while (!open.empty()) {
        w.End(open.back());
        open.pop_back();
    }
    w.End(scene);
    return w.bytes;
}

// A scene with one sub-scene holding a scene object: its float value driven by a linear
// controller with keys, its vector by a compound controller whose two components share one
// linear controller, and a nested sub-scene. The caller releases its sub-animations.
inline Ostrel::ref_ptr<Ostrel::Scene::CScene> MakeRichScene()
{
    using namespace Ostrel::Scene;
    using Ostrel::ref_ptr;
    ref_ptr<CScene> scene(new CScene());
    scene->SetName("Harbour");
    const ref_ptr<CSubScene> subScene(new CSubScene());
    subScene->SetName("Intro");
    subScene->SetLength(4.5);
    scene->AddSubScene(subScene.get());
    const ref_ptr<CSceneObject> object(new CSceneObject());
    object->SetName("Gull");
    subScene->AddChild(object.get());

    const ref_ptr<CLinearFloatCtrl> fade(new CLinearFloatCtrl());
    fade->SetValueAtTime(0.0, Ostrel::Reflection::MakeValue(0.25f), 0);
    fade->SetValueAtTime(2.0, Ostrel::Reflection::MakeValue(1.0f), 0);
    object->SetParamControllerAt(fade.get(), object->FindParamByPropertyName("FloatValue"));

    const ref_ptr<CVector2Controller> position(new CVector2Controller());
    const ref_ptr<CLinearFloatCtrl> shared(new CLinearFloatCtrl());
    shared->SetValueAtTime(1.0, Ostrel::Reflection::MakeValue(3.0f), 0);
    position->SetParamControllerAt(shared.get(), 0);
    position->SetParamControllerAt(shared.get(), 1);
    object->SetParamControllerAt(position.get(), object->FindParamByPropertyName("Vector2Value"));
    object->SetFlags(4);
    object->SetEnabled(false);

    const ref_ptr<CSubScene> nested(new CSubScene());
    nested->SetName("Waves");
    subScene->AddChild(nested.get());
    return scene;
}

// The scene as the engine stores it.
inline std::vector<uint8_t> SceneBytes(Ostrel::Scene::CScene& scene)
{
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    scene.Serialize(archive);
    return std::vector<uint8_t>(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

} // namespace FuzzSeeds
