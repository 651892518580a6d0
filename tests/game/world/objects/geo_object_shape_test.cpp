// Layout objects seen as shapes: rectangles and outlines, their bounds, hit tests and random inner
// points, copies, and the saved record that binds a shape again only to layouts already loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/place/PlaceViews.h"
#include "game/world/objects/ObjectShape.h"
#include "tests/game/world/objects/GeoPlaceFixture.h"

namespace {

using KXObjects::CPlaceObjectShape;
using KXObjects::SObjectRect;
using Ostrel::Geometry::CPoint;
using Ostrel::Graphics::PlaceFile::CPlaceFile;

class GeoObjectShapeTest : public GeoTest::CGeoPlaceTest {
protected:
    void SetUp() override
    {
        GeoTest::CGeoPlaceTest::SetUp();
        m_map = Load("map.place",
                     {GeoTest::Layer(1, "Shapes",
                                     {GeoTest::Box("box", 1, 150, 100, 100, 40),
                                      GeoTest::Outline("triangle", 2, {{100.2f, 100}, {300, 100}, {100, 299.5f}}),
                                      GeoTest::Outline("flat", 3, {{50, 10}, {50, 90}, {50, 40}}),
                                      GeoTest::Outline("nothing", 4, {}),
                                      GeoTest::Box("thin", 5, 400.5f, 400, 1, 60)})});
        KXObjects::GetShapeRandom().Seed(11);
    }

    CPlaceObjectShape Shape(const char* name) { return CPlaceObjectShape(m_map->FindObject("Shapes", name)); }

    // The record of a shape as the archive writes it.
    static std::vector<uint8_t> Record(CPlaceObjectShape& shape)
    {
        Ostrel::CMemoryFile file;
        Ostrel::CArchive archive(file, true);
        shape.Serialize(archive, [](const char*) -> CPlaceFile* { return nullptr; });
        return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
    }
    static std::vector<uint8_t> Record(const char* fileName, const char* layer, const char* object, int32_t id = 0x5312)
    {
        Ostrel::CMemoryFile file;
        Ostrel::CArchive archive(file, true);
        archive.BeginChunk(Ostrel::CFileChunk(id, 0));
        for (const char* text : {fileName, layer, object}) {
            archive.WriteString(Ostrel::CString(text));
        }
        archive.EndChunk();
        return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
    }
    // Reads the record into the shape, binding through the loaded layouts; the exception's message
    // or "(none)".
    std::string Read(CPlaceObjectShape& shape, const std::vector<uint8_t>& bytes)
    {
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive archive(file, false);
        try {
            shape.Serialize(archive, [this](const char* name) { return m_manager->GetPlaceFile(name); });
        } catch (const Ostrel::CException& exception) {
            return exception.GetMessage().c_str();
        }
        return "(none)";
    }

    CPlaceFile* m_map = nullptr;
};

TEST_F(GeoObjectShapeTest, ARectangleObjectIsItsFourCornersWithoutAnOutline)
{
    const CPlaceObjectShape box = Shape("box");
    ASSERT_TRUE(box.IsBound());
    EXPECT_EQ(box.GetBounds(), (SObjectRect{100, 80, 200, 120}));
    EXPECT_FALSE(box.HasOutline());
    const std::vector<Ostrel::Geometry::CVector3> corners(box.GetPoints().begin(), box.GetPoints().end());
    EXPECT_EQ(corners, (std::vector<Ostrel::Geometry::CVector3>{{100, 120, 0}, {200, 120, 0}, {200, 80, 0}, {100, 80, 0}}));
    EXPECT_EQ(box.GetCentre(), (CPoint{150, 100}));
    EXPECT_EQ(box.GetFrame(), -1);
    EXPECT_FALSE(box.IsAnimated());
    EXPECT_FALSE(box.IsFrameDriven());
    // Without a sprite every point of the bounds hits; the right and bottom edges are outside.
    EXPECT_TRUE(box.HitTest(100, 80));
    EXPECT_TRUE(box.HitTest(199, 119));
    EXPECT_FALSE(box.HitTest(200, 100));
    EXPECT_FALSE(box.HitTest(150, 120));
}

TEST_F(GeoObjectShapeTest, AnOutlineHitsInsideItsPolygonAndItsRandomPointsLieInside)
{
    const CPlaceObjectShape triangle = Shape("triangle");
    EXPECT_TRUE(triangle.HasOutline());
    EXPECT_EQ(triangle.GetPoints().size(), 3u);
    // Sides rounded to the nearest integer, halves upward.
    EXPECT_EQ(triangle.GetBounds(), (SObjectRect{100, 100, 300, 300}));
    EXPECT_TRUE(triangle.HitTest(120, 120));
    EXPECT_FALSE(triangle.HitTest(290, 290));
    for (int draw = 0; draw < 200; ++draw) {
        CPoint point;
        ASSERT_TRUE(triangle.GetRandomPoint(point));
        EXPECT_TRUE(triangle.HitTest(point.x, point.y)) << point.x << "," << point.y;
    }
    const CPlaceObjectShape thin = Shape("thin");
    for (int draw = 0; draw < 20; ++draw) {
        CPoint point;
        ASSERT_TRUE(thin.GetRandomPoint(point));
        EXPECT_EQ(point.x, thin.GetBounds().left);
    }
}

TEST_F(GeoObjectShapeTest, EmptyAndUnboundShapesHitNothingAndGiveNoPoint)
{
    for (const char* name : {"flat", "nothing"}) {
        const CPlaceObjectShape shape = Shape(name);
        EXPECT_TRUE(shape.IsBound()) << name;
        EXPECT_TRUE(shape.IsEmpty()) << name;
        EXPECT_FALSE(shape.HitTest(50, 40)) << name;
        CPoint point{7, 8};
        EXPECT_FALSE(shape.GetRandomPoint(point)) << name;
        EXPECT_EQ(point, (CPoint{7, 8})) << name;
    }
    CPlaceObjectShape unbound;
    EXPECT_FALSE(unbound.IsBound());
    EXPECT_FALSE(unbound.HitTest(0, 0));
    unbound.Draw(1.0f, 0, 0);
    unbound.UpdateAnimated(0.1f);
    unbound.SyncFrame(1.0f);
}

TEST_F(GeoObjectShapeTest, ACopyKeepsItsOwnOutline)
{
    CPlaceObjectShape original = Shape("triangle");
    const CPlaceObjectShape copy = original;
    original.Bind(m_map->FindObject("Shapes", "box"));
    EXPECT_TRUE(copy.HasOutline());
    EXPECT_EQ(copy.GetPoints().size(), 3u);
    EXPECT_EQ(copy.GetSpline().points.size(), 3u);
    EXPECT_EQ(copy.GetObject(), m_map->FindObject("Shapes", "triangle"));
    EXPECT_EQ(original.GetPoints().size(), 4u);
}

TEST_F(GeoObjectShapeTest, ASavedShapeBindsAgainOnlyToLoadedLayouts)
{
    CPlaceObjectShape saved = Shape("triangle");
    CPlaceObjectShape loaded;
    EXPECT_EQ(Read(loaded, Record(saved)), "(none)");
    EXPECT_EQ(loaded.GetObject(), saved.GetObject());
    EXPECT_EQ(loaded.GetBounds(), saved.GetBounds());

    // An unbound shape writes three empty names, which leave the reading shape as it was.
    CPlaceObjectShape unbound;
    EXPECT_EQ(Read(loaded, Record(unbound)), "(none)");
    EXPECT_EQ(loaded.GetObject(), saved.GetObject());
    CPlaceObjectShape fresh;
    EXPECT_EQ(Read(fresh, Record(unbound)), "(none)");
    EXPECT_FALSE(fresh.IsBound());

    // Names from a save open nothing: a layout that is not loaded, or a path out of the data
    // folder, is not found; a missing object throws the layout's message.
    OstrelTest::WriteBytes(m_folder / "other.place", PlaceTool::WritePlaceFile(PlaceTool::SLayout()));
    const struct {
        std::vector<uint8_t> record;
        const char* message;
    } cases[] = {
        {Record("other.place", "Shapes", "box"), "Couldn't find place file 'other.place'"},
        {Record("../x", "Shapes", "box"), "Couldn't find place file '../x'"},
        {Record("map.place", "Shapes", "gone"), "Can't find object 'gone' in Layer 'Shapes' in file 'map.place'"},
        {Record("map.place", "Nowhere", "box"), "Can't find object 'box' in Layer 'Nowhere' in file 'map.place'"},
        {Record("map.place", "Shapes", "box", 0x5313), ""},
    };
    for (const auto& entry : cases) {
        CPlaceObjectShape shape;
        EXPECT_EQ(Read(shape, entry.record), entry.message);
        EXPECT_FALSE(shape.IsBound());
    }
    EXPECT_EQ(m_manager->Find("other.place"), nullptr);
}

TEST(GeoShapeHelpersTest, FramesWithoutWidthOrHeightHitNothing)
{
    const SObjectRect bounds{100, 100, 200, 150};
    Ostrel::Geometry::CVector2 local;
    EXPECT_FALSE(KXObjects::MapPointToFrame(bounds, 0, 50, 150, 120, local));
    EXPECT_FALSE(KXObjects::MapPointToFrame(bounds, 100, 0, 150, 120, local));
    ASSERT_TRUE(KXObjects::MapPointToFrame(bounds, 100, 50, 150, 120, local));
    EXPECT_EQ(local, (Ostrel::Geometry::CVector2{50, 20}));
    // A frame of half the bounds' size: the point is scaled into it.
    ASSERT_TRUE(KXObjects::MapPointToFrame(bounds, 50, 25, 150, 120, local));
    EXPECT_EQ(local, (Ostrel::Geometry::CVector2{25, 10}));
}

TEST(GeoShapeHelpersTest, RectanglesRoundEachSideAndPointBoundsSpanThePoints)
{
    EXPECT_EQ(KXObjects::ToIntRect({0.5f, -0.5f, 1.49f, -1.5f}), (SObjectRect{1, 0, 1, -1}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(KXObjects::ToIntRect({3e38f, -3e38f, nan, 0}), (SObjectRect{INT32_MAX, INT32_MIN, 0, 0}));
    const KXObjects::SFloatRect none = KXObjects::GetPointsBounds({});
    EXPECT_EQ(none.left + none.top + none.right + none.bottom, 0.0f);
    const KXObjects::SFloatRect span = KXObjects::GetPointsBounds({{3, -2, 0}, {-1, 5, 9}, {2, 2, 0}});
    EXPECT_EQ(span.left, -1);
    EXPECT_EQ(span.top, -2);
    EXPECT_EQ(span.right, 3);
    EXPECT_EQ(span.bottom, 5);
}

} // namespace
