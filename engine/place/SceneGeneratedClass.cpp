#include "engine/place/SceneGeneratedClass.h"

#include <vector>

namespace Ostrel::Graphics::PlaceFile {

namespace {

// Made on first use, so that classes may register from static initialisers in any order.
std::vector<CSceneGeneratedClass*>& Registry()
{
    static std::vector<CSceneGeneratedClass*> registry;
    return registry;
}

bool g_generatedClassesEnabled = false;

constexpr char FoldAscii(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNameFolded(const char* left, const char* right) noexcept
{
    for (;; ++left, ++right) {
        if (FoldAscii(*left) != FoldAscii(*right)) {
            return false;
        }
        if (*left == '\0') {
            return true;
        }
    }
}

} // namespace

void CSceneGeneratedClass::Release(ref_ptr<Scene::CScene> /*scene*/) {}

void CSceneGeneratedClass::Register(CSceneGeneratedClass* generatedClass)
{
    if (generatedClass != nullptr) {
        Registry().push_back(generatedClass);
    }
}

CSceneGeneratedClass* CSceneGeneratedClass::FindByPlaceFile(const char* fileName)
{
    if (fileName == nullptr) {
        return nullptr;
    }
    for (CSceneGeneratedClass* generatedClass : Registry()) {
        const char* name = generatedClass->GetPlaceFileName();
        if (name != nullptr && SameNameFolded(name, fileName)) {
            return generatedClass;
        }
    }
    return nullptr;
}

void SetGeneratedClassesEnabled(bool enabled) noexcept
{
    g_generatedClassesEnabled = enabled;
}

bool AreGeneratedClassesEnabled() noexcept
{
    return g_generatedClassesEnabled;
}

} // namespace Ostrel::Graphics::PlaceFile
