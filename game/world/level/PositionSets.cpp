#include "game/world/level/PositionSets.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/GeometryMath.h"
#include "game/world/units/AStarPathFinder.h"
#include "game/world/units/BitMask2D.h"

namespace {

const char* TextOrEmpty(const char* text) noexcept
{
    return text != nullptr ? text : "";
}

} // namespace

Ostrel::CRandomGenerator& GetPositionSetRandom()
{
    static Ostrel::CRandomGenerator generator(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() >> 3));
    return generator;
}

CRandomPosManager::SPositionSet* CRandomPosManager::FindSet(const char* name)
{
    const std::string wanted = TextOrEmpty(name);
    for (const std::unique_ptr<SPositionSet>& set : m_sets) {
        if (set->name == wanted) {
            return set.get();
        }
    }
    return nullptr;
}

CRandomPosManager::SPositionSet& CRandomPosManager::AddSet(const char* name)
{
    if (SPositionSet* found = FindSet(name)) {
        return *found;
    }
    m_sets.push_back(std::make_unique<SPositionSet>());
    m_sets.back()->name = TextOrEmpty(name);
    return *m_sets.back();
}

CRandomPosManager::SPositionSet& CRandomPosManager::GetPlaceSet(const char* name)
{
    if (SPositionSet* found = FindSet(name)) {
        return *found;
    }
    SPositionSet& set = AddSet(name);
    const Ostrel::Graphics::PlaceFile::CPlaceLayer* layer =
        m_levelMap != nullptr ? m_levelMap->FindLayer(TextOrEmpty(name)) : nullptr;
    if (layer == nullptr) {
        Ostrel::LogError("WARNING: no layer '%s' for the position set of that name: it stays empty", set.name.c_str());
        return set;
    }
    for (const PlaceSDK::CPlaceObject* object : layer->m_layer->GetObjects()) {
        AddEntry(set, KXObjects::CPlaceObjectShape(Ostrel::Graphics::PlaceFile::CPlaceObject::ViewOf(object)));
    }
    if (set.entries.empty()) {
        Ostrel::LogError("WARNING: the layer '%s' of the position set of that name is empty", set.name.c_str());
    }
    return set;
}

void CRandomPosManager::AddEntry(SPositionSet& set, const KXObjects::CPlaceObjectShape& shape)
{
    const std::vector<Ostrel::Geometry::CVector3> polygon(shape.GetPoints().begin(), shape.GetPoints().end());
    const double area = std::ceil(static_cast<double>(Ostrel::Geometry::GetPolygonArea(polygon)));
    const double largest = std::numeric_limits<int32_t>::max();
    const int32_t weight = area > 0.0 ? static_cast<int32_t>(std::min(area, largest)) : 0;
    set.entries.push_back({weight, shape});
}

size_t CRandomPosManager::ChooseEntry(const SPositionSet& set)
{
    if (set.entries.size() < 2) {
        return 0;
    }
    uint64_t sum = 0;
    for (const SEntry& entry : set.entries) {
        sum += static_cast<uint64_t>(std::max(entry.weight, 0));
    }
    const uint32_t draw = GetPositionSetRandom().Next();
    if (sum == 0) {
        return draw % set.entries.size();
    }
    const uint64_t target = draw % sum;
    uint64_t running = 0;
    for (size_t index = 0; index < set.entries.size(); ++index) {
        running += static_cast<uint64_t>(std::max(set.entries[index].weight, 0));
        if (running > target) {
            return index;
        }
    }
    return set.entries.size() - 1;
}

Ostrel::Geometry::CPoint CRandomPosManager::PointOf(const SEntry& entry)
{
    Ostrel::Geometry::CPoint point = entry.shape.GetCentre();
    entry.shape.GetRandomPoint(point);
    return point;
}

Ostrel::Geometry::CPoint CRandomPosManager::ToWalkable(Ostrel::Geometry::CPoint point)
{
    if (m_finder == nullptr) {
        return point;
    }
    auto x = static_cast<float>(point.x);
    auto y = static_cast<float>(point.y);
    m_finder->FindNearestFreePoint(x, y);
    return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

bool CRandomPosManager::HasClearance(Ostrel::Geometry::CPoint point, int32_t clearance) const
{
    const auto cellOf = [](int64_t pixel) { return pixel / CBitMask2D::kCellSize; };
    const int64_t firstColumn = cellOf(int64_t{point.x} - clearance);
    const int64_t lastColumn = cellOf(int64_t{point.x} + clearance);
    const int64_t firstRow = cellOf(int64_t{point.y} - clearance);
    const int64_t lastRow = cellOf(int64_t{point.y} + clearance);
    // Cells beyond the grid count as blocked.
    if (firstColumn < 0 || firstRow < 0 || lastColumn >= CBitMask2D::kGridColumns ||
        lastRow >= CBitMask2D::kGridRows || int64_t{point.x} - clearance < 0 || int64_t{point.y} - clearance < 0) {
        return false;
    }
    if (m_finder == nullptr) {
        return true;
    }
    return !m_finder->IsRectBlocked(static_cast<int>(firstColumn), static_cast<int>(firstRow),
                                    static_cast<int>(lastColumn - firstColumn + 1),
                                    static_cast<int>(lastRow - firstRow + 1));
}

Ostrel::Geometry::CPoint CRandomPosManager::GetRandomPosition(const SPositionSet& set, int32_t clearance)
{
    if (set.entries.empty()) {
        Ostrel::LogError("WARNING: the position set '%s' is empty: (0, 0) is given", set.name.c_str());
        return {0, 0};
    }
    if (clearance > 0) {
        for (int draw = 0; draw < kClearanceDraws; ++draw) {
            const Ostrel::Geometry::CPoint point = PointOf(set.entries[ChooseEntry(set)]);
            if (HasClearance(point, clearance)) {
                return point;
            }
        }
        Ostrel::LogError("WARNING: no point of the position set '%s' has a clearance of %d after %d draws: taken "
                         "without",
                         set.name.c_str(), clearance, kClearanceDraws);
    }
    return ToWalkable(PointOf(set.entries[ChooseEntry(set)]));
}

std::optional<Ostrel::Geometry::CPoint> CRandomPosManager::FindClearPosition(const SPositionSet& set,
                                                                            int32_t clearance, int draws)
{
    if (set.entries.empty()) {
        return std::nullopt;
    }
    for (int draw = 0; draw < draws; ++draw) {
        const Ostrel::Geometry::CPoint point = PointOf(set.entries[ChooseEntry(set)]);
        if (HasClearance(point, clearance)) {
            return point;
        }
    }
    return std::nullopt;
}

Ostrel::Geometry::CPoint CRandomPosManager::GetNearestPosition(const SPositionSet& set, int32_t x, int32_t y)
{
    if (set.entries.empty()) {
        Ostrel::LogError("WARNING: the position set '%s' is empty: (0, 0) is given", set.name.c_str());
        return {0, 0};
    }
    for (const SEntry& entry : set.entries) {
        if (entry.shape.HitTest(x, y)) {
            return ToWalkable({x, y});
        }
    }
    const SEntry* nearest = nullptr;
    double nearestDistance = 0.0;
    for (const SEntry& entry : set.entries) {
        const double dx = static_cast<double>(entry.shape.GetCentre().x) - x;
        const double dy = static_cast<double>(entry.shape.GetCentre().y) - y;
        const double distance = dx * dx + dy * dy;
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &entry;
            nearestDistance = distance;
        }
    }
    return ToWalkable(PointOf(*nearest));
}
