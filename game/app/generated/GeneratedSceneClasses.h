#pragma once

// The game's generated scene classes: the compiled animations of its seven animated layouts. Each
// class is one object that lives for the whole run; the game's start-up list registers them, in
// this order, before any layout loads.

#include <span>
#include <string>

#include "engine/place/SceneGeneratedClass.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/app/generated/SceneTables.h"

namespace __SceneGeneratedCode {

// Animates a layout's scene through its table. It accepts only a scene that matches the table, so
// that every look-up of the animation finds what the table names.
template <const SSceneTable& (*Table)()>
class CTableSceneClass : public Ostrel::Graphics::PlaceFile::CSceneGeneratedClass {
public:
    void Evaluate(Ostrel::ref_ptr<Ostrel::Scene::CScene> scene, double* time, int subSceneIndex) override
    {
        if (time != nullptr) {
            ApplySceneTable(Table(), scene.get(), *time, subSceneIndex);
        }
    }
    const char* GetPlaceFileName() const override { return Table().placeFileName; }
    std::string FindSceneMismatch(const Ostrel::Scene::CScene* scene) const override
    {
        return __SceneGeneratedCode::FindSceneMismatch(Table(), scene);
    }
};

class t132 final : public CTableSceneClass<&GetLevelMapTable> {
public:
    static t132& GetInstance();
};

class t160 final : public CTableSceneClass<&GetMainMenuTable> {
public:
    static t160& GetInstance();
};

class t192 final : public CTableSceneClass<&GetFinalComicTable> {
public:
    static t192& GetInstance();
};

class t201 final : public CTableSceneClass<&GetBrandTable> {
public:
    static t201& GetInstance();
};

class t231 final : public CTableSceneClass<&GetInteriorTable> {
public:
    static t231& GetInstance();
};

class t278 final : public CTableSceneClass<&GetMoleTable> {
public:
    static t278& GetInstance();
};

class t336 final : public CTableSceneClass<&GetPositionHelperTable> {
public:
    static t336& GetInstance();
};

// Registers t132 ... t336 in that order; each once per process, however often the list runs.
std::span<const Ostrel::Reflection::SStartupRegistration> GetGeneratedSceneClassRegistrations();

} // namespace __SceneGeneratedCode
