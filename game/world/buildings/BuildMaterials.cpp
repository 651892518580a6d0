/*
 * Ties a pile of materials to its building through the object's name and passes dropped villagers
 * on to it. Start must run first, because it finds the owner id that UseByUnit looks up in the
 * level.
 */
#include "game/world/buildings/BuildMaterials.h"

#include <string>

#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"

namespace KXObjects {

namespace {

constexpr const char* kMaterialsSuffix = "_MATER";

} // namespace

CKXBuildMaterials::CKXBuildMaterials()
{
    SetHoverAble(true);
    SetVisible(false);
}

void CKXBuildMaterials::Draw()
{
    CGamePlaceObject::Draw();
}

void CKXBuildMaterials::Start()
{
    std::string name = GetName().c_str();
    const std::string suffix = kMaterialsSuffix;
    bool removed = false;
    for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix, at)) {
        name.erase(at, suffix.size());
        removed = true;
    }
    int32_t id = 0;
    // A name without the suffix, or one the map does not know, leaves the id at 0.
    if (removed && GetLevelObjectIdNameMap().FindValue(name.c_str(), id)) {
        m_ownerId = id;
    }
}

bool CKXBuildMaterials::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y)
{
    CKXLevel* level = GetLevel();
    const Ostrel::ref_ptr<IGameObject> owner = level != nullptr ? level->GetObjectByID(m_ownerId) : nullptr;
    if (owner != nullptr) {
        owner->UseByUnit(std::move(villager), x, y);
    }
    // Returns true even when no owner was found.
    return true;
}

} // namespace KXObjects
