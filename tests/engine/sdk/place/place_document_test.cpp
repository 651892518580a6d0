// The place document: its records in every version, saved ids, the object walk and the document
// operations.
#include "PlaceTestSupport.h"

#include <vector>

#include "engine/sdk/base/PlaceException.h"

using namespace PlaceTest;
using namespace PlaceSDK;
using PlaceTool::SLayout;
using PlaceTool::SObject;

namespace {

template <typename T>
T* As(CPlaceObject* object)
{
    auto* result = dynamic_cast<T*>(object);
    EXPECT_NE(result, nullptr);
    return result;
}

CPlaceObject* ObjectAt(CPlaceDoc& doc, int layer, int index)
{
    return doc.GetLayers()[static_cast<size_t>(layer)]->GetObjects()[static_cast<size_t>(index)];
}

std::vector<std::string> WalkNames(CPlaceObjectIterator walk)
{
    std::vector<std::string> names;
    while (walk.Next()) {
        names.emplace_back(walk.GetObject()->m_name.c_str());
    }
    return names;
}

} // namespace

TEST(PlaceDocument, CurrentLayoutReadsEveryRecord)
{
    const auto loaded = Load(PlaceTool::MakeCurrentSample());
    CPlaceDoc& doc = loaded->doc;

    EXPECT_EQ(doc.GetSettings().factor, 0.5f);
    EXPECT_EQ(doc.GetSettings().secondColor, 0x112233u);
    EXPECT_EQ(doc.GetSettings().firstColor, 0x445566u);

    const CPlaceView& view = doc.GetView();
    EXPECT_EQ(view.m_valueA, 7);
    EXPECT_EQ(view.m_valueC, 9);
    EXPECT_EQ(view.m_valueD, 11);
    EXPECT_EQ(view.m_valueG, 0xABCDu);
    EXPECT_EQ(view.m_valueI, 42);
    EXPECT_EQ(view.m_cameraPosition[0], 12.5f);
    EXPECT_EQ(view.m_fieldOfView, 1.0f);
    const bool expectedFlags[12] = {true, true, false, true, true, false, true, true, true, true, true, true};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(view.m_flags[i], expectedFlags[i]) << "view flag " << i;
    }

    ASSERT_EQ(doc.GetDefinitions().GetCount(), 7);
    EXPECT_EQ(doc.GetPropertyValues().FindProperty("Margin")->intValue, 12);
    EXPECT_STREQ(doc.GetPropertyValues().FindProperty("Title")->stringValue.c_str(), "Main menu");

    ASSERT_EQ(doc.GetLayers().size(), 2u);
    CPlaceLayer& background = *doc.GetLayers()[0];
    EXPECT_STREQ(background.m_name.c_str(), "Background");
    EXPECT_TRUE(background.m_flagL0 && background.m_flagL1 && background.m_flagL2 && background.m_flagL3 &&
                background.m_flagL4 && background.m_sortedDrawing);
    EXPECT_EQ(background.GetPropertyValues().FindProperty("Margin")->intValue, 4);
    ASSERT_EQ(background.GetObjects().size(), 4u);

    auto* button = As<CPlaceSpriteObject>(ObjectAt(doc, 0, 0));
    EXPECT_EQ(button->GetKind(), PlaceObjectSprite);
    EXPECT_STREQ(button->m_name.c_str(), "Button");
    EXPECT_EQ(button->GetLayer(), &background);
    EXPECT_EQ(button->GetParent(), nullptr);
    EXPECT_TRUE(button->m_hidden && button->m_flipX && button->m_flagBit9 && button->m_descend);
    EXPECT_FALSE(button->m_flipY || button->m_flagBit1 || button->m_flagBit2 || button->m_flagBit7);
    EXPECT_EQ(button->m_color, 0x80FF0000u);
    EXPECT_EQ(button->GetRect().m_x, 100.0f);
    EXPECT_EQ(button->GetRect().m_Width, 64.0f);
    EXPECT_EQ(button->GetRect().m_axisZ, 1.0f);
    EXPECT_EQ(button->GetSprite(), FindLibrarySprite(loaded->sprites, "button"));
    EXPECT_EQ(button->m_spriteOffsetX, 0.25f);
    EXPECT_TRUE(button->m_tileX);
    EXPECT_FALSE(button->m_tileY);
    EXPECT_EQ(button->m_tileCountX, 3.0f);
    EXPECT_EQ(button->GetFrameIndex(), 2);
    EXPECT_TRUE(button->m_bit0Switch && button->m_bit1Switch);
    EXPECT_EQ(button->m_blendKind, 4);
    EXPECT_TRUE(button->TestFlag2());
    ASSERT_NE(button->GetSplineMask(), nullptr);
    EXPECT_EQ(button->GetSplineMask()->GetPointCount(), 3);
    EXPECT_EQ(button->GetSplineMask()->GetPoint(1).outTangent.x, 5.0f);

    CCustomPropertyValues& values = button->GetPropertyValues();
    EXPECT_EQ(values.FindProperty("Speed")->floatValue, 2.5f);
    EXPECT_TRUE(values.FindProperty("Visible")->boolValue);
    EXPECT_EQ(values.FindProperty("Anchor")->controlPointY, 0.75f);
    EXPECT_EQ(values.FindProperty("Targets")->placeLink.link, 3);
    EXPECT_EQ(values.FindProperty("Targets")->placeLink.ids, (std::vector<int32_t>{5, 7}));
    EXPECT_EQ(values.FindProperty("Tint")->color, 0xFF00FF00u);

    auto* kind3 = As<CPlaceSpriteObject>(ObjectAt(doc, 0, 1));
    EXPECT_EQ(kind3->GetKind(), PlaceObjectKind3);
    EXPECT_EQ(kind3->GetSprite(), FindLibrarySprite(loaded->sprites, "frame"));

    auto* path = As<CPlaceSplineObject>(ObjectAt(doc, 0, 2));
    ASSERT_NE(path->GetSplineMask(), nullptr);
    EXPECT_FALSE(path->GetSplineMask()->IsClosed());
    EXPECT_EQ(path->GetSplineMask()->GetPoint(1).position.x, 100.0f);

    auto* group = As<CPlaceGroupObject>(ObjectAt(doc, 0, 3));
    ASSERT_EQ(group->GetChildren().size(), 2u);
    EXPECT_EQ(group->GetParent(), nullptr);
    CPlaceObject* point = group->GetChildren()[0];
    auto* nested = As<CPlaceGroupObject>(group->GetChildren()[1]);
    EXPECT_EQ(point->GetKind(), PlaceObjectPoint);
    EXPECT_EQ(point->GetParent(), group);
    EXPECT_EQ(point->GetLayer(), nullptr);
    EXPECT_EQ(point->GetRect().m_parentRect, &group->GetRect());
    EXPECT_EQ(nested->GetParent(), group);
    ASSERT_EQ(nested->GetChildren().size(), 1u);
    EXPECT_EQ(nested->GetChildren()[0]->GetParent(), nested);
    EXPECT_EQ(nested->GetChildren()[0]->FindLayer(), &background);

    auto* camera = As<CPlaceCameraObject>(ObjectAt(doc, 1, 0));
    EXPECT_EQ(view.GetCamera(), camera);
    EXPECT_EQ(camera->m_aspect.width, 16);
    EXPECT_EQ(camera->m_aspect.height, 9);
    const bool cameraFlags[5] = {false, true, true, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(camera->m_cameraFlags[i], cameraFlags[i]) << "camera flag " << i;
    }
    EXPECT_TRUE(camera->m_flipY);
    EXPECT_EQ(camera->m_distance, 250.0f);
    EXPECT_EQ(camera->m_layers, (std::vector<CPlaceLayer*>{&background, doc.GetLayers()[1]}));

    auto* sparks = As<CPlaceGlintObject>(ObjectAt(doc, 1, 1));
    EXPECT_EQ(sparks->m_minimumAge, 0.5f);
    EXPECT_EQ(sparks->m_deadDelay, 0.25f);
    EXPECT_EQ(sparks->m_maximumAge, 4.0f);
    EXPECT_EQ(sparks->m_multipleEmitterCount, 6.0f);
    EXPECT_TRUE(sparks->m_lifetimeMode && sparks->m_playOnce && sparks->m_multipleEmitters);
    EXPECT_FALSE(sparks->m_flagP2 || sparks->m_areaMode || sparks->m_cullOffScreen || sparks->m_emitFromShape);
    EXPECT_EQ(sparks->GetEmitter(), nullptr);

    EXPECT_EQ(doc.GetSnap().m_value1, 5);
    EXPECT_EQ(doc.GetSnap().m_flags, 7);
    EXPECT_EQ(doc.GetSnap().m_values[2], 3);
    ASSERT_EQ(doc.GetSnap().m_rulers.size(), 2u);
    EXPECT_EQ(doc.GetSnap().m_rulers[1]->m_value2, 40);

    // Saved ids are forgotten once resolved.
    EXPECT_EQ(doc.FindObjectById(2), nullptr);
    EXPECT_EQ(doc.FindObjectById(0), nullptr);
}

TEST(PlaceDocument, WritingReproducesTheLayoutWritersBytes)
{
    // Ids numbered by counters in writing order, inverted flag bits and every record of the
    // current versions come out exactly as the independent writer lays them out.
    const CBytes original = PlaceTool::WritePlaceLayout(PlaceTool::MakeCurrentSample());
    const auto loaded = Load(original);
    const CBytes written = Save(loaded->doc);
    ASSERT_EQ(written.size(), original.size());
    EXPECT_TRUE(written == original);
    // And the copy reads again to the same bytes.
    EXPECT_TRUE(Save(Load(written)->doc) == original);
}

TEST(PlaceDocument, OldestRecordsLoadWithTheirDefaults)
{
    const auto loaded = Load(PlaceTool::MakeLegacySample());
    CPlaceDoc& doc = loaded->doc;
    const CPlaceView& view = doc.GetView();
    EXPECT_EQ(view.m_valueA, 7);
    EXPECT_EQ(view.m_cameraPosition[2], -100.0f);
    EXPECT_EQ(view.m_fieldOfView, 0.7853982f);
    EXPECT_EQ(view.m_valueI, 0);
    EXPECT_EQ(view.GetCamera(), nullptr);
    EXPECT_EQ(doc.GetPropertyValues().FindProperty("Margin")->intValue, 12);
    EXPECT_EQ(doc.GetSnap().m_flags, 31);
    EXPECT_EQ(doc.GetSnap().m_value1, 5);

    auto* button = As<CPlaceSpriteObject>(ObjectAt(doc, 0, 0));
    // Version-1 sprite records carry the colour; base records before 258 do not.
    EXPECT_EQ(button->m_color, 0x7F123456u);
    EXPECT_EQ(ObjectAt(doc, 0, 3)->m_color, 0xFFFFFFFFu);
    EXPECT_EQ(button->GetRect().m_Width, 64.0f);
    EXPECT_EQ(button->GetRect().m_axisZ, 1.0f);
    EXPECT_EQ(button->GetPropertyValues().FindProperty("Targets")->placeLink.ids, (std::vector<int32_t>{5, 7}));
    // Masks of version 256 and spline objects of old documents come in layout space.
    const CSplinePoint& corner = button->GetSplineMask()->GetPoint(0);
    EXPECT_FLOAT_EQ(corner.position.x, -1.0625f);
    EXPECT_FLOAT_EQ(corner.position.y, -1.0625f);
    EXPECT_FLOAT_EQ(corner.outTangent.x, (4.0f - 100.0f + 32.0f) / 64.0f);
    const CSplinePoint& end = ObjectAt(doc, 0, 2)->GetSplineMask()->GetPoint(1);
    EXPECT_FLOAT_EQ(end.position.x, 2.0625f);
    EXPECT_FLOAT_EQ(end.position.y, 0.5f);

    auto* camera = As<CPlaceCameraObject>(ObjectAt(doc, 1, 0));
    EXPECT_EQ(camera->m_distance, 100.0f);
    EXPECT_EQ(camera->m_angle, 0.7853982f);
    EXPECT_FALSE(camera->m_flipY);

    auto* sparks = As<CPlaceGlintObject>(ObjectAt(doc, 1, 1));
    EXPECT_EQ(sparks->m_minimumAge, 0.0f);
    EXPECT_EQ(sparks->m_deadDelay, 0.2f);
    EXPECT_EQ(sparks->m_maximumAge, 3.0f);
    EXPECT_EQ(sparks->m_multipleEmitterCount, 10.0f);
    EXPECT_TRUE(sparks->m_lifetimeMode && sparks->m_flagP2 && sparks->m_areaMode);
    EXPECT_FALSE(sparks->m_playOnce || sparks->m_multipleEmitters);
}

TEST(PlaceDocument, VersionBranchesBetweenTheOldestAndTheCurrent)
{
    SLayout layout = PlaceTool::MakeCurrentSample();
    // A version-0x102 view has the camera but no value I; a 0x1011 document has the emitter library.
    layout.view.version = 0x102;
    layout.documentVersion = 0x1011;
    // Object records of version 258 store the colour but no parent id.
    layout.layers[0].objects[0].version = 258;
    // Camera 257: distance, scale and angle, and flip Y inverted.
    layout.layers[1].objects[0].cameraVersion = 257;
    layout.layers[1].objects[0].aspect[0] = 32;
    layout.layers[1].objects[0].aspect[1] = 0;
    // Particle 258: the ages and flags but not the multiple-emitter count.
    layout.layers[1].objects[1].glintVersion = 258;
    // Masks below 256 are skipped.
    layout.layers[0].objects[1].maskOuterVersion = 255;
    layout.layers[0].objects[1].hasMask = true;
    layout.layers[0].objects[1].mask.points = layout.layers[0].objects[0].mask.points;
    layout.formatVersion = -1;
    const auto loaded = Load(layout);
    CPlaceDoc& doc = loaded->doc;
    EXPECT_EQ(doc.GetView().m_valueI, 0);
    EXPECT_EQ(doc.GetView().m_fieldOfView, 1.0f);
    EXPECT_NE(doc.GetView().GetCamera(), nullptr);
    EXPECT_EQ(ObjectAt(doc, 0, 0)->m_color, 0x80FF0000u);
    EXPECT_EQ(ObjectAt(doc, 0, 1)->GetSplineMask(), nullptr);
    auto* camera = As<CPlaceCameraObject>(ObjectAt(doc, 1, 0));
    EXPECT_EQ(camera->m_distance, 250.0f);
    EXPECT_FALSE(camera->m_flipY);
    EXPECT_EQ(camera->m_aspect.width, 32);
    EXPECT_EQ(camera->m_aspect.height, 1);
    auto* sparks = As<CPlaceGlintObject>(ObjectAt(doc, 1, 1));
    EXPECT_EQ(sparks->m_maximumAge, 4.0f);
    EXPECT_EQ(sparks->m_multipleEmitterCount, 10.0f);
    EXPECT_TRUE(sparks->m_playOnce);
}

TEST(PlaceDocument, WrongIdsAndValuesAreRefusedWithTheirMessages)
{
    struct SCase {
        const char* expected;
        void (*damage)(SLayout&);
    };
    const SCase cases[] = {
        {"Wrong File Format!", [](SLayout& l) { l.magic = 0x61636C71; }},
        {"PlaceSDK is outdated", [](SLayout& l) { l.formatVersion = 0x102C; }},
        {"", [](SLayout& l) { l.documentChunkId = 0x1234; }},
        {"", [](SLayout& l) { l.settingsChunkId = 0xEBACC; }},
        {"", [](SLayout& l) { l.view.chunkId = 0xAAAB; }},
        {"", [](SLayout& l) { l.emitterLibraryChunkId = 0x0AB3; }},
        {"", [](SLayout& l) { l.definitionsChunkId = 0xC0C1; }},
        {"", [](SLayout& l) { l.values.chunkId = 0xCDCE; }},
        {"", [](SLayout& l) { l.values.values[0].chunkId = 0xAB2D; }},
        {"", [](SLayout& l) { l.spriteLibraryChunkId = 0x9091; }},
        {" Layer Serialize:Error Chunk ! ", [](SLayout& l) { l.layers[1].chunkId = 0x2223; }},
        {"", [](SLayout& l) { l.layers[0].objects[0].chunkId = 0x1112; }},
        {"Can't find SplineMaskChunk", [](SLayout& l) { l.layers[0].objects[1].maskChunkId = 0x7384; }},
        {"", [](SLayout& l) { l.layers[0].objects[0].mask.chunkId = 0xCACB; }},
        {"Wrong Chunk ID. Expected '64', Receive: '65'", [](SLayout& l) { l.layers[0].objects[0].spriteChunkId = 0x41; }},
        {"", [](SLayout& l) { l.layers[0].objects[3].groupChunkId = 0xABAC; }},
        {"Invalid camera chunk", [](SLayout& l) { l.layers[1].objects[0].cameraChunkId = 0xCAAB; }},
        {"Invalid camera layers chunk", [](SLayout& l) { l.layers[1].objects[0].cameraLayersChunkId = 0xCAAE; }},
        {"Can't find layer by ID : '9'", [](SLayout& l) { l.layers[1].objects[0].layerIds = {1, 9}; }},
        {"", [](SLayout& l) { l.layers[1].objects[1].glintChunkId = 0x5152; }},
        {"Can't find emitter by ID '5'", [](SLayout& l) { l.layers[1].objects[1].emitterId = 5; }},
        {"", [](SLayout& l) { l.snap.chunkId = 0xA1A2; }},
        {"", [](SLayout& l) { l.snap.rulerChunkId = 0x1516; }},
        {"Object: unknown kind 0", [](SLayout& l) { l.layers[0].objects[1].kind = 0; }},
        {"Object: unknown kind 8", [](SLayout& l) { l.layers[0].objects[3].members[0].kind = 8; }},
    };
    for (const SCase& test : cases) {
        SLayout layout = PlaceTool::MakeCurrentSample();
        test.damage(layout);
        EXPECT_EQ(LoadError(layout), test.expected);
    }
    SLayout newest = PlaceTool::MakeCurrentSample();
    newest.formatVersion = 0x102B;
    EXPECT_EQ(LoadError(newest), "(none)");
}

TEST(PlaceDocument, TruncatedFilesThrowAtEveryLength)
{
    const CBytes bytes = PlaceTool::WritePlaceLayout(PlaceTool::MakeCurrentSample());
    for (size_t length = 0; length < bytes.size(); ++length) {
        const CBytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(LoadError(cut), "(none)") << length;
    }
}

TEST(PlaceDocument, CountsAndSizesFromTheFileAreCheckedAgainstTheirChunk)
{
    // Each patch makes a count claim more items than its chunk holds, or a chunk size reach past
    // its enclosing chunk: refused with a CPlaceException before anything is allocated or skipped.
    const CBytes bytes = PlaceTool::WritePlaceLayout(PlaceTool::MakeCurrentSample());
    struct SPatch {
        const char* record;
        int32_t id;
        int32_t version;
        // Which occurrence of the header, and the offset from it of the field to overwrite.
        int occurrence;
        size_t offset;
        int32_t value;
    };
    const SPatch patches[] = {
        {"Group members", 0xABAB, 257, 0, 12, 0x7FFFFFFF},
        {"Camera layers", 0xCAAD, 256, 0, 12, 0x10000000},
        {"Rulers", 0xA1A1, 0x102, 0, 12 + 24, 1000},
        {"Definitions", 0xC0C0, 0x1002, 0, 12, 0x7FFFFFFF},
        {"Values", 0xCDCD, 0x102, 0, 12, -1},
        {"Place link ids", 0xAB2C, 1, 6, 12 + 4 + 8 + 11 + 4, 0x40000000},
        {"Spline points", 0xCACA, 0x102, 0, 12, 0x01000000},
        {"Value chunk size", 0xAB2C, 1, 0, 8, 0x7FFFFFF0},
        {"Negative value chunk size", 0xAB2C, 1, 0, 8, -100},
        {"Layer chunk past the document", 0x2222, 0x102, 0, 8, 0x7FFFFFF0},
        {"Spline object's mask chunk", 0x7383, 257, 2, 8, 0x7FFFFFF0},
        {"Spline's reserved chunk", 0x0100, 1, 0, 8, 1000},
        {"Group's reserved chunk", 0x0100, 1, 2, 8, 0x7FFFFFF0},
        {"Object record smaller than its name", 0x1111, 260, 2, 8, 2},
    };
    for (const SPatch& patch : patches) {
        CBytes damaged = bytes;
        size_t header = FindHeader(damaged, patch.id, patch.version);
        for (int i = 0; i < patch.occurrence; ++i) {
            header = FindHeader(damaged, patch.id, patch.version, header + 1);
        }
        ASSERT_LT(header, damaged.size()) << patch.record;
        PutInt(damaged, header + patch.offset, patch.value);
        EXPECT_TRUE(ThrowsPlaceException(damaged)) << patch.record << ": " << LoadError(damaged);
    }

    // The layer count stands before the first layer, outside any chunk of its own.
    CBytes layers = bytes;
    PutInt(layers, FindHeader(layers, 0x2222, 0x102) - 4, 0x7FFFFFFF);
    EXPECT_EQ(LoadError(layers).rfind("Document: count 2147483647", 0), 0u) << LoadError(layers);

    // An old mask chunk is skipped by its size, which may neither reach past its record nor go back.
    SLayout oldMask = PlaceTool::MakeCurrentSample();
    oldMask.layers[0].objects[1].maskOuterVersion = 255;
    for (const int32_t size : {0x7FFFFFF0, -20}) {
        CBytes damaged = PlaceTool::WritePlaceLayout(oldMask);
        PutInt(damaged, FindHeader(damaged, 0, 255) + 8, size);
        EXPECT_TRUE(ThrowsPlaceException(damaged)) << size << ": " << LoadError(damaged);
    }

    // A long name that runs past its shrunken object chunk.
    SLayout named = PlaceTool::MakeCurrentSample();
    named.layers[0].objects[2].name = std::string(300, 'x');
    CBytes longName = PlaceTool::WritePlaceLayout(named);
    size_t path = FindHeader(longName, 0x1111, 260);
    path = FindHeader(longName, 0x1111, 260, FindHeader(longName, 0x1111, 260, path + 1) + 1);
    PutInt(longName, path + 8, 100);
    EXPECT_EQ(LoadError(longName), "Object: text runs past the end of its chunk");
}

TEST(PlaceDocument, GroupsNestUpToTheLimit)
{
    const auto nest = [](int depth) {
        SLayout layout = PlaceTool::MakeCurrentSample();
        SObject leaf;
        leaf.kind = 5;
        leaf.name = "leaf";
        leaf.savedId = 1000;
        SObject current = leaf;
        for (int i = 0; i < depth; ++i) {
            SObject group;
            group.kind = 4;
            group.savedId = static_cast<uint32_t>(2000 + i);
            group.members = {current};
            current = group;
        }
        layout.layers[0].objects.push_back(current);
        return layout;
    };
    const auto deep = Load(nest(64));
    EXPECT_NE(deep->doc.GetLayers()[0]->GetObjects().back(), nullptr);
    EXPECT_EQ(LoadError(nest(65)), "Group: nested deeper than 64 levels");
}

TEST(PlaceDocument, TopLevelObjectsIgnoreTheStoredParent)
{
    SLayout layout = PlaceTool::MakeCurrentSample();
    // A top-level group naming the group before it, and a member naming some other object.
    SObject group;
    group.kind = 4;
    group.name = "Stray";
    group.savedId = 50;
    group.parentId = 5;
    layout.layers[0].objects.push_back(group);
    layout.layers[0].objects[3].members[0].parentId = 2;
    const auto loaded = Load(layout);
    CPlaceObject* stray = loaded->doc.GetLayers()[0]->GetObjects().back();
    EXPECT_EQ(stray->GetParent(), nullptr);
    EXPECT_EQ(stray->GetLayer(), loaded->doc.GetLayers()[0]);
    auto* first = ObjectAt(loaded->doc, 0, 3);
    EXPECT_EQ(first->GetChildren()[0]->GetParent(), first);
    EXPECT_EQ(first->GetChildren().size(), 2u);
}

TEST(PlaceDocument, ViewCameraResolvesOnlyToACamera)
{
    for (const uint32_t id : {2u, 77u, 0u}) {
        SLayout layout = PlaceTool::MakeCurrentSample();
        layout.view.cameraId = id;
        EXPECT_EQ(Load(layout)->doc.GetView().GetCamera(), nullptr) << id;
    }
}

TEST(PlaceDocument, LayersWithoutIdsLeaveReferencesUnresolved)
{
    SLayout layout = PlaceTool::MakeCurrentSample();
    layout.layers[1].version = 0x101;
    EXPECT_EQ(LoadError(layout), "Can't find layer by ID : '2'");
    layout.layers[1].objects[0].layerIds = {1, 0};
    const auto loaded = Load(layout);
    EXPECT_EQ(As<CPlaceCameraObject>(ObjectAt(loaded->doc, 1, 0))->m_layers,
              (std::vector<CPlaceLayer*>{loaded->doc.GetLayers()[0], nullptr}));
}

TEST(PlaceDocument, ObjectWalkVisitsGroupsInPreOrder)
{
    const auto loaded = Load(PlaceTool::MakeCurrentSample());
    CPlaceDoc& doc = loaded->doc;
    using Names = std::vector<std::string>;
    EXPECT_EQ(WalkNames(CPlaceObjectIterator(&doc)),
              (Names{"Button", "Kind three", "Path", "Group", "Point", "Nested", "Inner", "Camera", "Sparks"}));

    CPlaceObjectIterator onlyFirst(&doc);
    onlyFirst.m_currentLayerOnly = true;
    onlyFirst.m_descend = false;
    EXPECT_EQ(WalkNames(onlyFirst), (Names{"Button", "Kind three", "Path", "Group"}));

    // Without descend-all a top-level group is entered only when its own field says so; groups
    // below it are always entered.
    CPlaceObjectIterator own(&doc);
    own.m_descendAll = false;
    EXPECT_EQ(WalkNames(own).size(), 9u);
    ObjectAt(doc, 0, 3)->m_descend = false;
    CPlaceObjectIterator closed(&doc);
    closed.m_descendAll = false;
    EXPECT_EQ(WalkNames(closed), (Names{"Button", "Kind three", "Path", "Group", "Camera", "Sparks"}));

    SDocument empty;
    EXPECT_FALSE(CPlaceObjectIterator(&empty.doc).Next());
    empty.doc.GetFactory()->AddLayer(&empty.doc, empty.doc.GetFactory()->CreateLayer(&empty.doc));
    EXPECT_FALSE(CPlaceObjectIterator(&empty.doc).Next());
}

TEST(PlaceDocument, SpriteUsersAreDescribedAndClearedWhenTheSpriteGoes)
{
    const auto loaded = Load(PlaceTool::MakeCurrentSample());
    CPlaceDoc& doc = loaded->doc;
    SprSDK::CSprSprite* button = FindLibrarySprite(loaded->sprites, "button");
    EXPECT_STREQ(doc.DescribeSpriteUse(button).c_str(),
                 "(Layer: 'Background', Object: 'Button') (Layer: 'Background', Object: 'Inner')");
    ObjectAt(doc, 0, 0)->m_name = "";
    EXPECT_STREQ(doc.DescribeSpriteUse(button).c_str(),
                 "(Layer: 'Background', Object: '(null)') (Layer: 'Background', Object: 'Inner')");
    SprSDK::CSprSpriteFile* extra = loaded->sprites.AddSpriteFile("x.spr");
    extra->GetSprites().push_back(new SprSDK::CSprSprite(extra));
    EXPECT_STREQ(doc.DescribeSpriteUse(extra->GetSprites().back()).c_str(), "");

    doc.OnSpriteDeleted(button);
    EXPECT_EQ(As<CPlaceSpriteObject>(ObjectAt(doc, 0, 0))->GetSprite(), nullptr);
    EXPECT_EQ(As<CPlaceSpriteObject>(ObjectAt(doc, 0, 1))->GetSprite(), FindLibrarySprite(loaded->sprites, "frame"));
    EXPECT_STREQ(doc.DescribeSpriteUse(button).c_str(), "");
}

TEST(PlaceDocument, RemovingLayersAndClearing)
{
    const auto loaded = Load(PlaceTool::MakeCurrentSample());
    CPlaceDoc& doc = loaded->doc;
    CPlaceLayer* background = doc.GetLayers()[0];
    auto* camera = As<CPlaceCameraObject>(ObjectAt(doc, 1, 0));
    doc.RemoveLayer(0);
    ASSERT_EQ(doc.GetLayers().size(), 1u);
    EXPECT_EQ(camera->m_layers, (std::vector<CPlaceLayer*>{doc.GetLayers()[0]}));
    (void)background;

    doc.GetSnap().m_rulers.back()->m_transient = true;
    const CBytes saved = Save(doc);
    const auto copy = Load(saved);
    EXPECT_EQ(copy->doc.GetSnap().m_rulers.size(), 1u);

    doc.Clear();
    EXPECT_TRUE(doc.GetLayers().empty());
    EXPECT_EQ(doc.GetDefinitions().GetCount(), 0);
    EXPECT_EQ(doc.GetPropertyValues().GetCount(), 0);
    EXPECT_EQ(doc.GetView().GetCamera(), nullptr);
    EXPECT_EQ(doc.GetSnap().m_rulers.size(), 2u);
}

TEST(PlaceDocument, NewObjectsKeepTheirKindsThroughSavingAndLoading)
{
    // Groups, points and cameras made through the factory must come back as what they are.
    SDocument made;
    CPlaceDoc& doc = made.doc;
    CPlaceFileFactory& factory = made.factory;
    CPlaceLayer* layer = factory.CreateLayer(&doc);
    factory.AddLayer(&doc, layer);
    auto* group = static_cast<CPlaceGroupObject*>(factory.CreateGroupObject(&doc));
    factory.AddObjectToLayer(layer, group);
    CPlaceObject* point = factory.CreatePointObject(&doc);
    factory.AddObjectToLayer(layer, point);
    factory.AddObjectToGroup(group, point);
    EXPECT_TRUE(layer->GetObjects().size() == 1 && point->GetParent() == group && point->GetLayer() == nullptr);
    auto* camera = static_cast<CPlaceCameraObject*>(factory.CreateCameraObject(&doc));
    camera->m_layers = {layer};
    factory.AddObjectToGroup(group, camera);
    // A group cannot become a member of its own member.
    auto* inner = static_cast<CPlaceGroupObject*>(factory.CreateGroupObject(&doc));
    factory.AddObjectToGroup(group, inner);
    inner->AddObject(group);
    EXPECT_EQ(group->GetParent(), nullptr);
    doc.GetView().SetCamera(camera);
    // A mask without points is dropped when saved.
    point->EnsureSplineMask();

    const auto loaded = Load(Save(doc));
    EXPECT_EQ(point->GetSplineMask(), nullptr);
    EXPECT_EQ(ObjectAt(loaded->doc, 0, 0)->GetChildren()[0]->GetSplineMask(), nullptr);
    EXPECT_TRUE(ObjectAt(loaded->doc, 0, 0)->GetChildren()[2]->GetChildren().empty());
    CPlaceObject* copy = ObjectAt(loaded->doc, 0, 0);
    ASSERT_EQ(copy->GetKind(), PlaceObjectGroup);
    ASSERT_EQ(copy->GetChildren().size(), 3u);
    EXPECT_EQ(copy->GetChildren()[0]->GetKind(), PlaceObjectPoint);
    auto* cameraCopy = As<CPlaceCameraObject>(copy->GetChildren()[1]);
    EXPECT_EQ(cameraCopy->m_layers, (std::vector<CPlaceLayer*>{loaded->doc.GetLayers()[0]}));
    EXPECT_EQ(loaded->doc.GetView().GetCamera(), cameraCopy);

    // Deleting the camera takes it off the view; deleting a group deletes its members.
    doc.DeleteObject(camera);
    EXPECT_EQ(doc.GetView().GetCamera(), nullptr);
    EXPECT_EQ(group->GetChildren().size(), 2u);
}

TEST(PlaceDocument, PartsWrittenOnTheirOwnUseTheDocumentsNumbering)
{
    SDocument made;
    CPlaceDoc& doc = made.doc;
    CPlaceLayer* layer = made.factory.CreateLayer(&doc);
    layer->m_name = "Made";
    made.factory.AddLayer(&doc, layer);
    auto* camera = static_cast<CPlaceCameraObject*>(made.factory.CreateCameraObject(&doc));
    camera->m_name = "Eye";
    camera->m_layers = {layer};
    made.factory.AddObjectToLayer(layer, camera);
    doc.GetView().SetCamera(camera);

    // The bytes of the layer or the view written on its own, or the message of the refusal.
    const auto alone = [&](bool view) -> std::string {
        Ostrel::CMemoryFile file;
        Ostrel::CArchive archive(file, true);
        try {
            if (view) {
                doc.GetView().Serialize(archive);
            } else {
                layer->Serialize(archive, CPlaceDoc::FORMAT_VERSION);
            }
        } catch (const CPlaceException& exception) {
            return exception.GetMessage().c_str();
        }
        return std::string(file.GetBuffer(), file.GetBuffer() + file.GetSize());
    };
    // Made in memory and never saved: nothing has a number yet.
    EXPECT_EQ(alone(false), "Layer 'Made' has no saved id: save its document before writing it on its own");
    EXPECT_EQ(alone(true), "Object 'Eye' has no saved id: save its document before writing it on its own");

    // Once saved, they are written as the document wrote them: the camera's and the layer's ids
    // are those of the save.
    const CBytes saved = Save(doc);
    const std::string document(saved.begin(), saved.end());
    for (const bool view : {false, true}) {
        const std::string part = alone(view);
        EXPECT_GT(part.size(), 12u);
        EXPECT_NE(document.find(part), std::string::npos) << (view ? "view" : "layer");
    }
    EXPECT_EQ(camera->GetSavedId(), static_cast<int32_t>(1));
    EXPECT_EQ(layer->GetSavedId(), static_cast<int32_t>(1));
}

TEST(PlaceDocument, LinksAreClearedWhenTheirTargetGoes)
{
    const auto loaded = Load(PlaceTool::MakeCurrentSample());
    CPlaceDoc& doc = loaded->doc;
    CPlaceObject* button = ObjectAt(doc, 0, 0);
    CPlaceObject* path = ObjectAt(doc, 0, 2);
    button->SetLink(path);
    doc.GetLayers()[0]->RemoveObject(path);
    EXPECT_EQ(button->GetLink(), nullptr);
    doc.DeleteObject(path);
    EXPECT_EQ(doc.GetLayers()[0]->GetObjects().size(), 3u);
}

TEST(PlaceDocument, ParticleLoopRestartsAfterTheEffect)
{
    SDocument made;
    CPlaceGlintObject particles(&made.doc);
    float time = 0.5f;
    particles.m_lastAliveTime = 0.2f;
    particles.CheckRestart(time, false);
    EXPECT_EQ(time, 0.0f);
    time = 0.5f;
    particles.m_lastAliveTime = 0.3f;
    particles.CheckRestart(time, false);
    EXPECT_EQ(time, 0.5f);
    particles.m_lifetimeMode = false;
    time = 3.0f;
    particles.CheckRestart(time, true);
    EXPECT_EQ(time, 0.0f);
    particles.m_playOnce = true;
    time = 9.0f;
    particles.CheckRestart(time, true);
    EXPECT_EQ(time, 9.0f);
}

TEST(PlaceDocument, GroupsAnnounceEachNewChildOnce)
{
    struct CCountingFactory : CPlaceFileFactory {
        void OnObjectAddedToGroup(CPlaceGroupObject* /*group*/, CPlaceObject* /*object*/, int index) override
        {
            indexes.push_back(index);
        }
        std::vector<int> indexes;
    } factory;
    SprSDK::CSprSpriteLib sprites;
    CPlaceDoc doc(&factory, &sprites, nullptr);
    auto* group = static_cast<CPlaceGroupObject*>(factory.CreateGroupObject(&doc));
    CPlaceObject* first = factory.CreatePointObject(&doc);
    CPlaceObject* second = factory.CreateSpriteObject(&doc);
    group->AddChild(first);
    group->AddChild(first);
    group->AddChild(second);
    EXPECT_EQ(group->GetChildren().size(), 2u);
    EXPECT_EQ(factory.indexes, (std::vector<int>{0, 1}));
    EXPECT_EQ(second->GetRect().m_parentRect, &group->GetRect());
    EXPECT_TRUE(group->RemoveChild(first));
    EXPECT_FALSE(group->RemoveChild(first));
    EXPECT_EQ(first->GetParent(), nullptr);
    factory.DeleteObject(first);
    factory.DeleteObject(group);

    // A document without libraries still writes and reads both library chunks.
    const auto copy = Load(Save(doc));
    EXPECT_TRUE(copy->doc.GetLayers().empty());
}

TEST(PlaceDocument, DamagedBytesFailCleanly)
{
    // Bytes changed at random, a few at a time: every load ends in a result or a CException, and the
    // sanitizers see no fault or leak on the way.
    const CBytes original = PlaceTool::WritePlaceLayout(PlaceTool::MakeCurrentSample());
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        CBytes damaged = original;
        const int changes = 1 + static_cast<int>(next() % 4);
        for (int i = 0; i < changes; ++i) {
            const size_t at = next() % damaged.size();
            damaged[at] = static_cast<uint8_t>(next() % 3 == 0 ? 0xFF : next());
        }
        if (LoadError(damaged) != "(none)") {
            ++failures;
        }
    }
    EXPECT_GT(failures, 0);
}
