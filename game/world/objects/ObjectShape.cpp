#include "game/world/objects/ObjectShape.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceGlint.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/GeometryMath.h"
#include "engine/sdk/anim/AnimMask.h"
#include "engine/sdk/anim/AnimSprite.h"
#include "engine/sprite/SprFileRecords.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteAnimation.h"
#include "game/world/level/KXData.h"

namespace KXObjects {

namespace {

using Ostrel::Geometry::CVector3;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

// floor(v + 0.5) as an int; layouts may hold anything, so the value is clamped first.
int32_t RoundToInt(double value) noexcept
{
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::floor(value + 0.5);
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(rounded, kLowest, kHighest));
}

int32_t SaturatedSum(int32_t a, double b) noexcept
{
    return RoundToInt(static_cast<double>(a) + std::floor(b));
}

// The mask that the frame names as its hit polygon, or null.
const AnimSDK::CAnimMask* FindHitMask(const Ostrel::Graphics::CSprite& sprite)
{
    const Ostrel::Graphics::SprFile::CFrameRecord* frame = sprite.FindFrame(sprite.GetFrameIndex());
    if (frame == nullptr || frame->GetDocumentFrame().m_mask == nullptr) {
        return nullptr;
    }
    const AnimSDK::CAnimMaskRef& reference = *frame->GetDocumentFrame().m_mask;
    const int selected = std::max(reference.m_selectedIndex, 0);
    if (selected >= static_cast<int>(reference.m_masks.size())) {
        return nullptr;
    }
    const AnimSDK::CAnimMask* mask = reference.m_masks[static_cast<size_t>(selected)];
    return mask != nullptr && !mask->m_points.empty() ? mask : nullptr;
}

bool IsParticle(const PlaceSDK::CPlaceObject& object) noexcept
{
    return object.GetKind() == PlaceSDK::PlaceObjectGlint;
}

bool IsAnimatedSprite(const PlaceFile::CPlaceObject& view) noexcept
{
    const Ostrel::Graphics::CSprite* sprite = view.GetSprite();
    return view.GetObject()->GetKind() == PlaceSDK::PlaceObjectSprite && sprite != nullptr &&
           sprite->GetFrameCount() > 1;
}

PlaceFile::CPlaceObject* FindInObjects(const std::vector<PlaceSDK::CPlaceObject*>& objects, const char* name)
{
    for (PlaceSDK::CPlaceObject* object : objects) {
        if (PlaceFile::PlaceNamesMatch(object->m_name, name)) {
            return PlaceFile::CPlaceObject::ViewOf(object);
        }
    }
    for (PlaceSDK::CPlaceObject* object : objects) {
        if (object->IsGroup()) {
            if (PlaceFile::CPlaceObject* found = FindInObjects(object->GetChildren(), name)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

SObjectRect ToIntRect(const SFloatRect& rect) noexcept
{
    return {RoundToInt(rect.left), RoundToInt(rect.top), RoundToInt(rect.right), RoundToInt(rect.bottom)};
}

SFloatRect GetPointsBounds(const std::deque<CVector3>& points) noexcept
{
    if (points.empty()) {
        return {};
    }
    SFloatRect bounds{points.front().x, points.front().y, points.front().x, points.front().y};
    for (const CVector3& point : points) {
        bounds.left = std::min(bounds.left, point.x);
        bounds.top = std::min(bounds.top, point.y);
        bounds.right = std::max(bounds.right, point.x);
        bounds.bottom = std::max(bounds.bottom, point.y);
    }
    return bounds;
}

bool MapPointToFrame(const SObjectRect& bounds, int frameWidth, int frameHeight, int32_t x, int32_t y,
                     Ostrel::Geometry::CVector2& local) noexcept
{
    if (frameWidth <= 0 || frameHeight <= 0) {
        return false;
    }
    const double width = static_cast<double>(bounds.right) - bounds.left;
    const double height = static_cast<double>(bounds.bottom) - bounds.top;
    const double dx = static_cast<double>(x) - bounds.left;
    const double dy = static_cast<double>(y) - bounds.top;
    if (width == frameWidth && height == frameHeight) {
        local = {static_cast<float>(dx), static_cast<float>(dy)};
    } else {
        local = {static_cast<float>(dx / (width / frameWidth)), static_cast<float>(dy / (height / frameHeight))};
    }
    return true;
}

Ostrel::CRandomGenerator& GetShapeRandom()
{
    static Ostrel::CRandomGenerator generator(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}

CPlaceObjectShape::CPlaceObjectShape(PlaceFile::CPlaceObject* object)
{
    if (object != nullptr) {
        Bind(object);
    }
}

void CPlaceObjectShape::Bind(PlaceFile::CPlaceObject* object)
{
    m_object = object;
    m_sprite = nullptr;
    m_frame = -1;
    m_hasOutline = false;
    m_animated = false;
    m_frameDriven = false;
    m_points.clear();
    m_spline = PlaceSDK::CSplinePoints();
    m_bounds = {};
    m_centre = {};
    if (object == nullptr) {
        return;
    }
    PlaceSDK::CPlaceObject& document = *object->GetObject();
    if (document.GetKind() == PlaceSDK::PlaceObjectSprite) {
        m_sprite = object->GetSprite();
        m_frame = static_cast<PlaceSDK::CPlaceSpriteObject&>(document).GetFrameIndex();
    }
    const Ostrel::Geometry::CVector2 topLeft = object->GetTopLeft();
    const Ostrel::Geometry::CVector2 size = object->GetSize();
    m_bounds.left = RoundToInt(topLeft.x);
    m_bounds.top = RoundToInt(topLeft.y);
    m_bounds.right = SaturatedSum(m_bounds.left, size.x);
    m_bounds.bottom = SaturatedSum(m_bounds.top, size.y);

    if (document.GetSplineMask() != nullptr) {
        object->GetWorldSpline(m_spline);
        for (const PlaceSDK::CSplinePoint& point : m_spline.points) {
            m_points.push_back({point.position.x, point.position.y, 0.0f});
        }
        m_bounds = ToIntRect(GetPointsBounds(m_points));
        m_hasOutline = true;
    } else {
        m_points = {{static_cast<float>(m_bounds.left), static_cast<float>(m_bounds.bottom), 0.0f},
                    {static_cast<float>(m_bounds.right), static_cast<float>(m_bounds.bottom), 0.0f},
                    {static_cast<float>(m_bounds.right), static_cast<float>(m_bounds.top), 0.0f},
                    {static_cast<float>(m_bounds.left), static_cast<float>(m_bounds.top), 0.0f}};
    }
    double sumX = 0.0;
    double sumY = 0.0;
    for (const CVector3& point : m_points) {
        sumX += point.x;
        sumY += point.y;
    }
    const auto count = static_cast<double>(std::max<size_t>(m_points.size(), 1));
    m_centre = {RoundToInt(std::trunc(sumX / count)), RoundToInt(std::trunc(sumY / count))};

    if (IsParticle(document)) {
        m_animated = true;
    } else if (IsAnimatedSprite(*object)) {
        m_frameDriven = true;
    } else if (document.IsGroup()) {
        for (const PlaceSDK::CPlaceObject* member : document.GetChildren()) {
            if (IsParticle(*member)) {
                m_animated = true;
                break;
            }
            const PlaceFile::CPlaceObject* view = PlaceFile::CPlaceObject::ViewOf(member);
            if (view != nullptr && IsAnimatedSprite(*view)) {
                m_frameDriven = true;
            }
        }
    }
}

bool CPlaceObjectShape::HitTest(int32_t x, int32_t y) const
{
    if (m_object == nullptr || IsEmpty()) {
        return false;
    }
    if (x < m_bounds.left || x >= m_bounds.right || y < m_bounds.top || y >= m_bounds.bottom) {
        return false;
    }
    if (m_hasOutline) {
        const std::vector<CVector3> polygon(m_points.begin(), m_points.end());
        return Ostrel::Geometry::IsPointInPolygon(polygon, static_cast<float>(x), static_cast<float>(y));
    }
    if (m_sprite == nullptr) {
        return true;
    }
    return HitTestSprite(x, y);
}

bool CPlaceObjectShape::HitTestSprite(int32_t x, int32_t y) const
{
    int width = 0;
    int height = 0;
    m_sprite->GetFrameSize(width, height);
    Ostrel::Geometry::CVector2 local;
    if (!MapPointToFrame(m_bounds, width, height, x, y, local)) {
        return false;
    }
    if (const AnimSDK::CAnimMask* mask = FindHitMask(*m_sprite)) {
        return Ostrel::Geometry::IsPointInPolygon(mask->m_points, local.x, local.y);
    }
    return local.x >= 0.0f && local.y >= 0.0f && local.x < static_cast<float>(width) &&
           local.y < static_cast<float>(height);
}

bool CPlaceObjectShape::GetRandomPoint(Ostrel::Geometry::CPoint& point) const
{
    if (m_object == nullptr || IsEmpty()) {
        return false;
    }
    Ostrel::CRandomGenerator& random = GetShapeRandom();
    const auto width = static_cast<uint64_t>(int64_t{m_bounds.right} - m_bounds.left);
    const auto height = static_cast<uint64_t>(int64_t{m_bounds.bottom} - m_bounds.top);
    for (int attempt = 0; attempt < kRandomPointTries; ++attempt) {
        point.x = static_cast<int32_t>(m_bounds.left + static_cast<int64_t>(random.Next() % width));
        point.y = static_cast<int32_t>(m_bounds.top + static_cast<int64_t>(random.Next() % height));
        if (HitTest(point.x, point.y)) {
            break;
        }
    }
    return true;
}

void CPlaceObjectShape::Draw(float alpha, float dx, float dy)
{
    if (m_object == nullptr || IsEmpty()) {
        return;
    }
    if (m_object->GetObject()->GetKind() == PlaceSDK::PlaceObjectSprite && m_sprite != nullptr && m_frame >= 0) {
        if (auto* sprite = dynamic_cast<PlaceFile::CPlaceSpriteObject*>(m_object)) {
            sprite->SetFrameWrapped(m_frame);
        }
    }
    m_object->Draw(dx, dy, false, alpha);
}

void CPlaceObjectShape::SyncFrame(float time)
{
    if (m_sprite == nullptr || m_sprite->GetRecord() == nullptr) {
        return;
    }
    m_frame = Ostrel::Graphics::GetAnimFrameAtTime(*m_sprite->GetRecord(), time);
    if (m_frame >= 0) {
        m_sprite->SetFrameIndex(m_frame);
    }
}

void CPlaceObjectShape::UpdateAnimated(float dt)
{
    if (m_object == nullptr || IsEmpty()) {
        return;
    }
    const auto update = [dt](PlaceFile::CPlaceObject* view) {
        if (auto* particles = dynamic_cast<PlaceFile::CPlaceGlintObject*>(view)) {
            particles->Update(false, dt);
        }
    };
    update(m_object);
    if (m_object->GetObject()->IsGroup()) {
        for (const PlaceSDK::CPlaceObject* member : m_object->GetObject()->GetChildren()) {
            update(PlaceFile::CPlaceObject::ViewOf(member));
        }
    }
}

void CPlaceObjectShape::Serialize(Ostrel::CArchive& archive, const KXData::CKXCommonData& common)
{
    Serialize(archive, [&common](const char* name) { return common.GetPlaceFile(name); });
}

void CPlaceObjectShape::Serialize(Ostrel::CArchive& archive, const PlaceFileLookup& findLoaded)
{
    if (archive.IsWriting()) {
        Ostrel::CString file;
        Ostrel::CString layer;
        Ostrel::CString object;
        if (m_object != nullptr) {
            if (const PlaceFile::CPlaceFile* placeFile = m_object->FindPlaceFile()) {
                file = placeFile->GetFileName();
            }
            if (const PlaceSDK::CPlaceLayer* placeLayer = m_object->GetObject()->FindLayer()) {
                layer = placeLayer->m_name;
            }
            object = m_object->GetObject()->m_name;
        }
        archive.BeginChunk(Ostrel::CFileChunk(kSaveChunkId, 0));
        archive.WriteString(file);
        archive.WriteString(layer);
        archive.WriteString(object);
        archive.EndChunk();
        return;
    }
    Ostrel::CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != kSaveChunkId) {
        throw Ostrel::CException();
    }
    Ostrel::CString file;
    Ostrel::CString layer;
    Ostrel::CString object;
    archive.ReadString(file);
    archive.ReadString(layer);
    archive.ReadString(object);
    if (file.IsEmpty()) {
        return;
    }
    PlaceFile::CPlaceFile* placeFile = findLoaded(file.c_str());
    const PlaceFile::CPlaceLayer* placeLayer = placeFile != nullptr ? placeFile->FindLayer(layer.c_str()) : nullptr;
    PlaceFile::CPlaceObject* found =
        placeLayer != nullptr ? FindInObjects(placeLayer->m_layer->GetObjects(), object.c_str()) : nullptr;
    if (found == nullptr) {
        Ostrel::ThrowException("Can't find object '%s' in Layer '%s' in file '%s'", object.c_str(), layer.c_str(),
                               file.c_str());
    }
    Bind(found);
}

} // namespace KXObjects
