#include "game/world/buildings/KXBuilding.h"

#include <algorithm>
#include <cmath>

#include "engine/reflection/ClassRegistration.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"

namespace KXObjects {

bool CKXBuilding::IsActive() const
{
    return CGamePlaceObject::IsActive() && IsComplete();
}

void CKXBuilding::AddToMiniMap(CMiniMapPainter& painter)
{
    SetMiniMapIconShown(painter, IsVisible() && (m_constructionState == STATE_BUILT || m_buildVolume == 0));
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

void CKXBuilding::AddBuildWork(const CKXUnit* unit)
{
    if (unit == nullptr) {
        return;
    }
    const float old = m_progress;
    const float work = unit->GetSkillWorkFactor(ESkill::SKILL_BUILDER);
    float progress = m_buildVolume < 1 ? 1.0f : old + work / static_cast<float>(m_buildVolume);
    if (std::isnan(progress)) {
        progress = old;
    }
    m_progress = progress;
    if (m_constructionState == STATE_BUILDING && old < 1.0f && progress >= 1.0f) {
        CompleteConstruction();
    }
    SetProgress(m_progress);
}

void CKXBuilding::CompleteConstruction()
{
    BeginConstruction(1.0f);
    m_constructionState = STATE_BUILT;
    SendTelegram(this, kTelegramBuilt, nullptr, -1.0f);
}

bool CKXBuilding::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr || telegram->GetId() != kTelegramBuilt) {
        return CGamePlaceObject::HandleTelegram(telegram);
    }
    m_progress = 1.0f;
    m_constructionState = STATE_BUILT;
    CKXLevel* level = GetLevel();
    if (m_stageCount > 0 && level != nullptr && level->GetTelegramListenerPtr() != nullptr) {
        SendTelegram(level->GetTelegramListenerPtr(), kTelegramBuilt, nullptr, -1.0f);
    }
    return true;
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
