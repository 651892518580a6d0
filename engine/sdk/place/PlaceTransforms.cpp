#include <cmath>

#include "engine/reflection/GeometryTriangles.h"
#include "engine/reflection/Quaternion.h"
#include "engine/sdk/anim/AnimSprite.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "engine/sdk/spr/SpriteLib.h"

// The placement of objects as matrices, their wrapper factories and the frame numbers that
// wrappers write into sprite objects.
namespace PlaceSDK {

using Ostrel::CMatrix34;
using Ostrel::ref_ptr;
using Ostrel::Geometry::CVector3;
using Ostrel::Scene::CAnimatable;

namespace {

CMatrix34 Identity() noexcept
{
    CMatrix34 matrix;
    matrix.SetIdentity();
    return matrix;
}

float ScaleFactor(float scale, float size) noexcept
{
    const float s = scale * size;
    return std::fabs(s) < 0.00001f ? 1.0f : s;
}

CVector3 Apply(const CMatrix34& m, const CVector3& p) noexcept
{
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

} // namespace

CMatrix34 CPlaceObject::GetLocalMatrix() const noexcept
{
    const CPlaceRect& rect = GetRect();
    const float tx = std::tan(rect.m_skewX);
    const float ty = std::tan(rect.m_skewY);
    CMatrix34 skew;
    skew.m[0][0] = 1.0f + tx * ty;
    skew.m[0][1] = tx;
    skew.m[1][0] = ty;
    skew.m[1][1] = 1.0f;
    skew.m[2][2] = 1.0f;
    skew.m[0][3] = rect.m_x;
    skew.m[1][3] = rect.m_y;
    skew.m[2][3] = rect.m_z;
    const float half = rect.m_angle * 0.5f;
    const float s = std::sin(half);
    const Ostrel::CQuaternion rotation{std::cos(half), rect.m_axisX * s, rect.m_axisY * s, rect.m_axisZ * s};
    return skew.Multiply(rotation.ToMatrix34());
}

CMatrix34 CPlaceObject::GetWorldMatrix() const noexcept
{
    // Only a linked object sits in its group's space; the link is what the layout tool keeps for it.
    const CPlaceObject* parent = GetParent();
    if (GetLink() == nullptr || parent == nullptr) {
        return Identity();
    }
    return parent->GetWorldMatrix().Multiply(parent->GetLocalMatrix());
}

CMatrix34 CPlaceObject::ComposeMatrices() const noexcept
{
    return GetWorldMatrix().Multiply(GetLocalMatrix());
}

CMatrix34 CPlaceObject::GetScaleMatrix() const noexcept
{
    const CPlaceRect& rect = GetRect();
    const float sx = ScaleFactor(rect.m_scaleX, rect.m_Width);
    const float sy = ScaleFactor(rect.m_scaleY, rect.m_Height);
    const float sz = ScaleFactor(rect.m_scaleZ, rect.m_depth);
    CMatrix34 matrix;
    matrix.m[0][0] = sx;
    matrix.m[1][1] = sy;
    matrix.m[2][2] = sz;
    matrix.m[0][3] = -sx * rect.m_pivotX;
    matrix.m[1][3] = -sy * rect.m_pivotY;
    matrix.m[2][3] = -sz * rect.m_pivotZ;
    return matrix;
}

CMatrix34 CPlaceObject::GetTransform() const noexcept
{
    return ComposeMatrices().Multiply(GetScaleMatrix());
}

ref_ptr<CAnimatable> CPlaceObject::MakeAnimatable()
{
    return MakePlaceWrapper(EPlaceWrapperKind::Place, this);
}

ref_ptr<CAnimatable> CPlaceSpriteObject::MakeAnimatable()
{
    return MakePlaceWrapper(EPlaceWrapperKind::Sprite, this);
}

ref_ptr<CAnimatable> CPlaceSplineObject::MakeAnimatable()
{
    return MakePlaceWrapper(EPlaceWrapperKind::Spline, this);
}

ref_ptr<CAnimatable> CPlaceGroupObject::MakeAnimatable()
{
    return MakePlaceWrapper(EPlaceWrapperKind::Group, this);
}

ref_ptr<CAnimatable> CPlacePointObject::MakeAnimatable()
{
    return MakePlaceWrapper(EPlaceWrapperKind::Point, this);
}

ref_ptr<CAnimatable> CPlaceCameraObject::MakeAnimatable()
{
    return MakePlaceWrapper(EPlaceWrapperKind::Camera, this);
}

ref_ptr<CAnimatable> CPlaceGlintObject::MakeAnimatable()
{
    return MakePlaceWrapper(EPlaceWrapperKind::Glint, this);
}

int32_t CPlaceSpriteObject::GetFrameCount() const
{
    const SprSDK::CSprSprite* sprite = GetSprite();
    if (sprite == nullptr) {
        return -1;
    }
    const AnimSDK::CAnimSprite* frames = sprite->GetDocumentSprite();
    return frames != nullptr ? frames->GetFrameCount() : 0;
}

void CPlaceSpriteObject::SetFrameClamped(int32_t n, int32_t frames)
{
    if (frames <= 0) {
        return;
    }
    SetFrameIndex(n < frames ? std::max(n, 0) : frames - 1);
}

void CPlaceSpriteObject::SetFrameWrapped(int32_t n, int32_t frames)
{
    if (frames <= 0) {
        return;
    }
    // In 64 bits: N - n - 1 leaves the 32-bit range for n near INT_MIN.
    const int64_t count = frames;
    const int64_t index = n >= 0 ? n % count : count - 1 - ((count - int64_t{n} - 1) % count);
    SetFrameIndex(static_cast<int32_t>(index));
}

CVector3 CPlaceGlintObject::GetEmitterOffset()
{
    const CSpline* mask = GetSplineMask();
    if (!m_emitFromShape || mask == nullptr) {
        return {};
    }
    const CMatrix34 transform = GetTransform();
    CVector3 point;
    if (m_areaMode) {
        if (m_areaTriangles.empty()) {
            return {};
        }
        Ostrel::CTriangleList list;
        list.totalArea = m_totalArea;
        for (const SEmitterTriangle& triangle : m_areaTriangles) {
            Ostrel::CTriangle& entry = list.triangles.emplace_back();
            for (size_t c = 0; c < 3; ++c) {
                entry.corners[c] = {triangle.corners[c][0], triangle.corners[c][1], triangle.corners[c][2]};
            }
            entry.area = triangle.area;
        }
        point = list.GetRandomPoint(GetDocument()->GetRandom());
    } else {
        point = mask->EvaluatePoint(m_emitterShapeOffset);
    }
    const CVector3 mapped = Apply(transform, point);
    return {mapped.x - transform.m[0][3], mapped.y - transform.m[1][3], mapped.z - transform.m[2][3]};
}

} // namespace PlaceSDK
