#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/reflection/Matrix.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "tests/engine/sdk/place/PlaceTestSupport.h"

using namespace PlaceSDK;
using Ostrel::CMatrix34;
using Ostrel::Geometry::CVector3;

namespace {

CVector3 Apply(const CMatrix34& m, const CVector3& p)
{
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

void ExpectNear(const CVector3& got, const CVector3& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class PlaceTransformTest : public ::testing::Test {
protected:
    template <typename T>
    std::unique_ptr<T> Make()
    {
        return std::make_unique<T>(&m_document.doc);
    }

    PlaceTest::SDocument m_document;
};

} // namespace

TEST_F(PlaceTransformTest, LocalMatrixRotatesThenSkewsThenMoves)
{
    const auto object = Make<CPlaceObject>();
    CPlaceRect& rect = object->GetRect();
    rect.m_x = 5;
    rect.m_y = 7;
    // Nothing but the position: a pure translation.
    ExpectNear(Apply(object->GetLocalMatrix(), {1, 2, 3}), {6, 9, 3});

    rect.m_angle = 1.5707964f;
    const CMatrix34 turned = object->GetLocalMatrix();
    ExpectNear(Apply(turned, {1, 0, 0}), {5, 8, 0});

    // A skew along x of 45 degrees after the quarter turn: (1, 0) turns to (0, 1), then shifts by 1.
    rect.m_skewX = 0.7853982f;
    ExpectNear(Apply(object->GetLocalMatrix(), {1, 0, 0}), {6, 8, 0});

    // The axis is used as stored: an axis of length 2 is not normalised.
    rect.m_skewX = 0;
    rect.m_angle = 0;
    rect.m_axisZ = 2;
    ExpectNear(Apply(object->GetLocalMatrix(), {1, 0, 0}), {6, 7, 0});
}

TEST_F(PlaceTransformTest, ScaleMatrixTreatsTinyFactorsAsOne)
{
    const auto object = Make<CPlaceObject>();
    CPlaceRect& rect = object->GetRect();
    rect.m_Width = 100;
    rect.m_Height = 50;
    rect.m_depth = 0;
    rect.m_scaleX = 2;
    rect.m_scaleY = 0.00000001f;
    rect.m_scaleZ = 1;
    const CMatrix34 scale = object->GetScaleMatrix();
    EXPECT_FLOAT_EQ(scale.m[0][0], 200.0f);
    EXPECT_FLOAT_EQ(scale.m[1][1], 1.0f);
    EXPECT_FLOAT_EQ(scale.m[2][2], 1.0f);
    EXPECT_FLOAT_EQ(scale.m[0][3], -100.0f);
    EXPECT_FLOAT_EQ(scale.m[1][3], -0.5f);
    // The corner (1, 1) of an unturned object of size 100 x 50 at (10, 20) with its pivot centred.
    rect.m_scaleX = 1;
    rect.m_scaleY = 1;
    rect.m_x = 10;
    rect.m_y = 20;
    ExpectNear(Apply(object->GetTransform(), {1, 1, 0}), {60, 45, 0});
}

TEST_F(PlaceTransformTest, ParentSpaceFollowsTheChainOnlyWhileLinked)
{
    const auto group = Make<CPlaceGroupObject>();
    const auto child = Make<CPlaceObject>();
    const auto other = Make<CPlaceObject>();
    group->GetRect().m_x = 100;
    child->GetRect().m_x = 1;
    group->AddChild(child.get());
    group->AddChild(child.get());
    EXPECT_EQ(group->GetChildren().size(), 1u);
    EXPECT_EQ(child->GetParent(), group.get());

    // Without a link the parent is ignored.
    ExpectNear(Apply(child->ComposeMatrices(), {0, 0, 0}), {1, 0, 0});
    child->SetLink(other.get());
    ExpectNear(Apply(child->ComposeMatrices(), {0, 0, 0}), {101, 0, 0});
    child->SetLink(nullptr);
    group->RemoveChild(child.get());
}

TEST_F(PlaceTransformTest, EmitterOffsetWalksTheOutlineWithoutTheMove)
{
    const auto glint = Make<CPlaceGlintObject>();
    CPlaceRect& rect = glint->GetRect();
    rect.m_x = 500;
    rect.m_Width = 10;
    rect.m_Height = 10;
    rect.m_pivotX = 0;
    rect.m_pivotY = 0;
    // No mask: nothing whatever the transform.
    glint->m_emitFromShape = true;
    ExpectNear(glint->GetEmitterOffset(), {0, 0, 0});

    auto mask = std::make_unique<CSpline>();
    for (const CVector3 p : {CVector3{0, 0, 0}, CVector3{1, 0, 0}}) {
        CSplinePoint& point = mask->AppendPoint();
        point.position = p;
        point.inTangent = p;
        point.outTangent = p;
        point.inTangentKind = TangentFree;
        point.outTangentKind = TangentFree;
    }
    glint->SetSplineMask(std::move(mask));
    glint->m_areaMode = false;
    glint->PrepareEmitterShape();
    ASSERT_EQ(glint->GetSplineMask()->GetPointData().samples.size(), 32u);
    glint->m_emitterShapeOffset = 0.5f;
    ExpectNear(glint->GetEmitterOffset(), {5, 0, 0});

    // Area mode with two points: the triangles are emptied and the offset is zero.
    glint->m_areaMode = true;
    glint->m_areaTriangles.push_back({});
    glint->m_totalArea = 1;
    glint->PrepareEmitterShape();
    EXPECT_TRUE(glint->m_areaTriangles.empty());
    ExpectNear(glint->GetEmitterOffset(), {0, 0, 0});
}
