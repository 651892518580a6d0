#include "game/world/buildings/KXBuilding.h"

#include <algorithm>
#include <cmath>

#include "engine/reflection/ClassRegistration.h"

namespace KXObjects {

bool CKXBuilding::IsActive() const
{
    return CGamePlaceObject::IsActive() && IsComplete();
}

void CKXBuilding::SetProgress(float progress) noexcept
{
    m_progress = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
}

void CKXBuilding::BeginConstruction(float progress)
{
    if (m_constructionBegun) {
        return;
    }
    m_constructionBegun = true;
    SetVisible(true);
    SetProgress(progress);
    m_constructionState = STATE_BUILDING;
    if (m_stageCount == 0) {
        m_progress = 1.0f;
        m_constructionState = STATE_BUILT;
    }
}

namespace {

void RegisterBuildingClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXBuilding>("KXObjects::CKXBuilding");
    RegisterBase<CKXBuilding, CGamePlaceObject>();
    RegisterBase<CKXBuilding, IGameObject>();
    AddDefaultConstructor<CKXBuilding>();
}

} // namespace

Ostrel::Reflection::SStartupRegistration GetBuildingTypeRegistration()
{
    return {"KXObjects::CKXBuilding", &RegisterBuildingClass};
}

} // namespace KXObjects
