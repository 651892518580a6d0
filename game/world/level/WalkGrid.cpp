// The level's walk grid, path requests and random position sets: the parts of CKXLevel that map
// the ground villagers walk on.
#include <vector>

#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/PositionSets.h"
#include "game/world/objects/ObjectShape.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"

namespace {

constexpr const char* kLevelMapFile = "place/LevelMap.place";
constexpr const char* kBlockLayer = "Block";
constexpr const char* kStartPositionSets[] = {"VazonDecorPlaces", "WormsAppear"};

} // namespace

void CKXLevel::LoadWalkGridAndPositionSets()
{
    if (m_levelMap == nullptr && m_data != nullptr && m_data->GetPlaceFileManager() != nullptr) {
        m_levelMap = m_data->GetPlaceFileManager()->GetPlaceFile(kLevelMapFile);
    }
    m_pathRequests = std::make_unique<CAStarThread>(this);
    m_pathRequests->Init();
    m_positionSets = std::make_unique<CRandomPosManager>(m_levelMap, m_pathRequests->GetPathFinder());
    for (const char* name : kStartPositionSets) {
        m_positionSets->GetPlaceSet(name);
    }
    InitWalkGrid();
}

void CKXLevel::ReleaseWalkGridAndPositionSets()
{
    m_positionSets.reset();
    m_pathRequests.reset();
    m_blockMask.reset();
    m_walkGrid.reset();
}

void CKXLevel::InitWalkGrid()
{
    if (m_pathRequests == nullptr) {
        m_pathRequests = std::make_unique<CAStarThread>(this);
    }
    // The position sets hold the finder: one made before stays.
    if (m_pathRequests->GetPathFinder() == nullptr) {
        m_pathRequests->Init();
    }
    m_blockMask = std::make_unique<CBitMask2D>(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    m_walkGrid = std::make_unique<CBitMask2D>(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    const Ostrel::Graphics::PlaceFile::CPlaceLayer* layer =
        m_levelMap != nullptr ? m_levelMap->FindLayer(kBlockLayer) : nullptr;
    if (layer == nullptr) {
        return;
    }
    for (const PlaceSDK::CPlaceObject* object : layer->m_layer->GetObjects()) {
        FillBlockShape(*m_blockMask,
                       KXObjects::CPlaceObjectShape(Ostrel::Graphics::PlaceFile::CPlaceObject::ViewOf(object)));
    }
}

void CKXLevel::FillBlockShape(CBitMask2D& mask, const KXObjects::CPlaceObjectShape& shape)
{
    if (!shape.IsBound() || shape.IsEmpty()) {
        return;
    }
    const std::vector<Ostrel::Geometry::CVector3> polygon(shape.GetPoints().begin(), shape.GetPoints().end());
    mask.FillPolygon(polygon);
}

void CKXLevel::RebuildWalkGrid()
{
    if (m_blockMask == nullptr || m_walkGrid == nullptr) {
        m_walkGridDirty = false;
        return;
    }
    CBitMask2D working = *m_blockMask;
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    CollectObjects(objects);
    // Objects take the walk grid as a CBitMask2D.
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
        object->MarkPathBlocks(&working);
    }
    *m_walkGrid = std::move(working);
    m_pathRequests->CopyGrid(*m_walkGrid);
    m_walkGridDirty = false;
    // Without a listener the telegram would go to every object.
    if (KXObjects::IGameObject* listener = GetTelegramListenerPtr()) {
        PostTelegram(m_levelProvider.get(), listener, KXObjects::ETelegramID::WALK_GRID_REBUILT, nullptr, -1.0f);
    }
}

void CKXLevel::RebuildWalkGridWhenDirty()
{
    if (m_walkGridDirty) {
        RebuildWalkGrid();
    }
}

void CKXLevel::DeliverPathResults()
{
    if (m_pathRequests != nullptr) {
        m_pathRequests->DeliverResults();
    }
}

int32_t CKXLevel::FindPathAsync(Ostrel::ref_ptr<KXObjects::IGameObject> requester, int32_t urgent, float goalX,
                                float goalY)
{
    if (m_pathRequests == nullptr) {
        return 0;
    }
    return m_pathRequests->Submit(std::make_unique<CPathFindListItem>(std::move(requester), urgent, goalX, goalY));
}

bool CKXLevel::FindFreeRect(KXObjects::SObjectRect& rect)
{
    CAStarPathFinder* finder = m_pathRequests != nullptr ? m_pathRequests->GetPathFinder() : nullptr;
    return finder != nullptr && finder->FindFreeRect(rect);
}

bool CKXLevel::FindNearestFreePoint(float& x, float& y)
{
    CAStarPathFinder* finder = m_pathRequests != nullptr ? m_pathRequests->GetPathFinder() : nullptr;
    return finder != nullptr && finder->FindNearestFreePoint(x, y);
}

void CKXLevel::AddObjectToWalkGrid(KXObjects::IGameObject* object)
{
    if (object == nullptr || m_walkGrid == nullptr) {
        return;
    }
    object->MarkPathBlocks(m_walkGrid.get());
    m_pathRequests->CopyGrid(*m_walkGrid);
}
