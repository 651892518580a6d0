#pragma once

#include "engine/foundation/RefCounted.h"
#include "engine/scene/Scene.h"

// Compiled evaluation of a layout's animations. The game ships one class for each layout whose
// animations are heavy; a place file finds the class made for it when it is loaded.
namespace Ostrel::Graphics::PlaceFile {

class CSceneGeneratedClass {
public:
    CSceneGeneratedClass() = default;
    CSceneGeneratedClass(const CSceneGeneratedClass&) = delete;
    CSceneGeneratedClass& operator=(const CSceneGeneratedClass&) = delete;

    // Only lets the reference go.
    virtual void Release(ref_ptr<Scene::CScene> scene);
    // Writes the animated values of one sub-scene (-1: all) at a time already mapped through the
    // scene's time range, as the scene's own evaluation would.
    virtual void Evaluate(ref_ptr<Scene::CScene> scene, double* time, int subSceneIndex) = 0;
    // The place file the class was made for, relative to the data folder, in lower case.
    virtual const char* GetPlaceFileName() const = 0;
    virtual ~CSceneGeneratedClass() = default;

    // The registry holds classes without owning them and is never emptied: each class is one
    // object that lives for the whole run. A class registered twice is listed twice.
    static void Register(CSceneGeneratedClass* generatedClass);
    // The first registered class whose file name equals the name with ASCII letters folded;
    // slashes are compared as given. Null when none.
    static CSceneGeneratedClass* FindByPlaceFile(const char* fileName);
};

// Off until the game's application switches it on: place files are then animated by their
// generated classes where one is registered.
void SetGeneratedClassesEnabled(bool enabled) noexcept;
bool AreGeneratedClassesEnabled() noexcept;

} // namespace Ostrel::Graphics::PlaceFile
