// The placed object: its view states from the layout conventions, hit tests and walk-grid blocks
// of the current state, the telegrams it answers, its save record and the refusal of bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/world/farm/StrategyGrowBase.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelShells.h"
#include "game/world/units/KXUnit.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/BitMask2D.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/MemoryFileBytes.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::CGameObjectState;
using KXObjects::CGamePlaceObject;
using KXObjects::IGameObject;
using KXObjects::SObjectRect;
using Ostrel::ref_ptr;
using OstrelTest::Bytes;
using OstrelTest::Thrown;
using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;

// A level without resources and a layout of groups made in memory.
class PlaceObjectTest : public ::testing::Test {
protected:
    // The group goes straight onto the "Objects" layer. The default rectangle of 200 by 100 serves
    // tests that never look at the group's own bounds; a test that reads them or places a sort
    // point passes its own.
    PlaceObject* Group(const char* name, Ostrel::Controls::CRect rect = {0, 0, 200, 100})
    {
        return layout.AddGroup(Layer(), name, rect);
    }
    ControlsTest::CTestObject Member(PlaceObject* group, const char* name, Ostrel::Controls::CRect rect)
    {
        return layout.AddMember(group, name, rect);
    }
    // Builds a group nested inside another group, which is how a layout spells a "STATE_n". It
    // goes through the document's factory, and the view it returns can be passed on to Member or
    // AddSortPoint like any other group. Without a rectangle the group sits at 0, 0 with no size,
    // which does for states whose own rectangle is not read.
    PlaceObject* SubGroup(PlaceObject* group, const char* name, Ostrel::Controls::CRect rect = {})
    {
        PlaceSDK::CPlaceDoc& document = layout.File().GetDocument();
        PlaceSDK::CPlaceObject* member = document.GetFactory()->CreateGroupObject(&document);
        member->m_name = name;
        // With the pivot at zero, x and y are the top left corner, so the rectangle lands exactly
        // where the test wrote it. The sort line of 70 expected for a group at top 20 and height
        // 100 depends on this.
        member->GetRect().m_pivotX = 0.0f;
        member->GetRect().m_pivotY = 0.0f;
        member->GetRect().m_x = static_cast<float>(rect.left);
        member->GetRect().m_y = static_cast<float>(rect.top);
        member->GetRect().m_Width = static_cast<float>(rect.Width());
        member->GetRect().m_Height = static_cast<float>(rect.Height());
        // The cast is unchecked: the parent must really be a group, as the results of Group and
        // SubGroup are, and not a plain member.
        document.GetFactory()->AddObjectToGroup(static_cast<PlaceSDK::CPlaceGroupObject*>(group->GetObject()), member);
        return PlaceObject::ViewOf(member);
    }
    // Makes and initialises in one step, so anything Init throws escapes from here. Tests that
    // expect a refusal build the object themselves and wrap only the Init call.
    ref_ptr<CGamePlaceObject> Make(PlaceObject* object, int32_t id = 300)
    {
        const ref_ptr<CGamePlaceObject> placed(new CGamePlaceObject);
        placed->Init(&level, object, id);
        return placed;
    }
    Ostrel::Graphics::PlaceFile::CPlaceLayer& Layer()
    {
        // The layer is made on first use and then reused, so all groups of one test share a single
        // "Objects" layer.
        if (m_layer == nullptr) {
            m_layer = &layout.AddLayer("Objects");
        }
        return *m_layer;
    }

    CKXLevel level{nullptr, nullptr};
    ControlsTest::CTestLayout layout;

private:
    // Borrowed from the layout, which keeps the layer; null until Layer() is first called.
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_layer = nullptr;
};

// Hands the telegram to the receiver directly and returns its answer: true when the receiver
// recognises the id, false when it does not. The sender may be null.
bool Handle(IGameObject& receiver, IGameObject* sender, int32_t id)
{
    const ref_ptr<KXObjects::CTelegram> telegram(new KXObjects::CTelegram(sender, &receiver, id, nullptr, -1.0f));
    return receiver.HandleTelegram(telegram.get());
}

std::vector<uint8_t> Save(IGameObject& object)
{
    // The archive lives in an inner scope so that it is finished and destroyed before the file's
    // bytes are copied out.
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        object.Serialize(archive);
    }
    return Bytes(file);
}

// Reads the bytes into an object that already exists and returns the text of the exception, or
// "(none)" when the read went through. Good and bad records can therefore be checked with the same
// call.
std::string Load(IGameObject& object, const std::vector<uint8_t>& bytes)
{
    Ostrel::CMemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(in, false);
    return Thrown([&] { object.Serialize(archive); });
}

TEST_F(PlaceObjectTest, TheGroupAndItsStateGroupsGiveTheStatesInReadingOrder)
{
    PlaceObject* house = Group("HOUSE");
    Member(house, "VIEW", {0, 0, 100, 80});
    Member(house, "VIEW0", {100, 10, 150, 60});
    // The decoy among the views: if it were taken, the bounds would grow to 190 by 90 and the sort
    // line would drop from 10 to 0.
    Member(house, "VIEW5", {0, 0, 190, 90});
    PlaceObject* first = SubGroup(house, "STATE_0");
    Member(first, "VIEW", {10, 10, 50, 50});
    PlaceObject* second = SubGroup(house, "STATE_1");
    Member(second, "LOCATION", {20, 20, 40, 40});
    // Taken although there is no "LOCATION0" to "LOCATION2", so state 2 ends up with two
    // locations. A gap that shuts out "VIEW5" above does not shut out this one.
    Member(second, "LOCATION3", {60, 20, 80, 40});
    PlaceObject* third = SubGroup(house, "STATE_2");
    Member(third, "HIT_TEST", {0, 0, 30, 30});
    // Only groups are states; a gap in the numbers is skipped.
    Member(house, "STATE_3", {0, 0, 10, 10});
    // The number in the name is not the index in the table. The group's own members are state 0,
    // so "STATE_0" is index 1, "STATE_1" is 2, "STATE_2" is 3, and this one, after the gap, is 4.
    PlaceObject* fifth = SubGroup(house, "STATE_5");
    Member(fifth, "BLOCK", {0, 0, 32, 32});

    const ref_ptr<CGamePlaceObject> placed = Make(house);
    ASSERT_EQ(placed->GetStates().size(), 5u);
    EXPECT_EQ(placed->GetKind(), IGameObject::KIND_PLACE);
    EXPECT_EQ(placed->GetName(), Ostrel::CString("HOUSE"));
    const CGameObjectState& own = *placed->GetStates()[0];
    // "VIEW" and "VIEW0" but not "VIEW5"; the sort line is the last view's position y.
    ASSERT_EQ(own.viewShapes.size(), 2u);
    EXPECT_EQ(own.viewShapes[1].GetBounds(), (SObjectRect{100, 10, 150, 60}));
    EXPECT_FLOAT_EQ(own.sortLine, 10.0f);
    EXPECT_EQ(placed->GetStates()[1]->viewShapes.size(), 1u);
    EXPECT_EQ(placed->GetStates()[2]->locationShapes.size(), 2u);
    EXPECT_EQ(placed->GetStates()[3]->hitTestShapes.size(), 1u);
    // A "BLOCK" alone is enough to make a state, as a "LOCATION" or a "HIT_TEST" is; each of the
    // three groups before this one holds just one kind of shape.
    EXPECT_NE(placed->GetStates()[4]->blockMask, nullptr);
    // The bounds are the current state's shapes; the sort key its sort line.
    EXPECT_EQ(placed->GetBounds(), (SObjectRect{0, 0, 150, 80}));
    EXPECT_FLOAT_EQ(placed->GetSortKey(), 10.0f);
    // Compares addresses, not contents: the call returns a pointer into the current state's own
    // list of shapes.
    EXPECT_EQ(placed->GetFirstViewShape(), &own.viewShapes[0]);
    EXPECT_TRUE(placed->IsVisible());
    EXPECT_FALSE(placed->IsHoverAble());
    EXPECT_TRUE(placed->IsAvailable());
}

TEST_F(PlaceObjectTest, AGroupWithoutViewableMembersAndASingleObject)
{
    // A door alone makes no state, and the bounds stay the group's rectangle.
    PlaceObject* shed = Group("SHED", {10, 20, 110, 70});
    Member(shed, "DOOR", {0, 0, 10, 10});
    const ref_ptr<CGamePlaceObject> empty = Make(shed);
    EXPECT_TRUE(empty->GetStates().empty());
    EXPECT_EQ(empty->GetBounds(), (SObjectRect{10, 20, 110, 70}));
    EXPECT_EQ(empty->GetCurrentStatePtr(), nullptr);
    // The point lies inside the bounds of 10, 20 to 110, 70 and still misses, because hits are
    // decided by a state's shapes and there is no state here.
    EXPECT_FALSE(empty->HitTest(15, 25));

    // An object that is not a group becomes its own single view, whatever its name, and its top
    // edge of 60 becomes the sort line.
    const ref_ptr<CGamePlaceObject> single = Make(layout.Add(Layer(), "TREE", {40, 60, 80, 120}));
    ASSERT_EQ(single->GetStates().size(), 1u);
    EXPECT_EQ(single->GetStates()[0]->viewShapes.size(), 1u);
    EXPECT_FLOAT_EQ(single->GetStates()[0]->sortLine, 60.0f);
    EXPECT_EQ(single->GetBounds(), (SObjectRect{40, 60, 80, 120}));
    EXPECT_TRUE(single->HitTest(50, 70));
}

// A "Control Point" value relative to the object's size.
void AddSortPoint(PlaceObject* object, PlaceSDK::CPlaceDoc& document, float y)
{
    // The y value runs from 0 at the object's top edge to 1 at its bottom edge. For a group from
    // 100 to 300, a value of 0.75 gives 100 + 0.75 * 200 = 250. The x value plays no part in the
    // sort lines checked below.
    PlaceSDK::CCustomPropertyValue value;
    value.definition = document.GetDefinitions().Add("sort_point", PlaceSDK::PropertyControlPoint, 0);
    value.controlPointX = 0.5f;
    value.controlPointY = y;
    object->GetObject()->GetPropertyValues().Add(value);
}

TEST_F(PlaceObjectTest, SortPointsSetTheSortLineOfTheirGroupsStates)
{
    PlaceObject* tower = Group("TOWER", {0, 100, 200, 300});
    // The view's top of 120 differs from every sort line expected below, so a result of 120 would
    // show that the sort point had been passed over.
    Member(tower, "VIEW", {0, 120, 200, 300});
    PlaceObject* ruin = SubGroup(tower, "STATE_0");
    Member(ruin, "LOCATION", {0, 0, 10, 10});
    PlaceObject* rebuilt = SubGroup(tower, "STATE_1", {0, 20, 200, 120});
    // This state has its own point at half height: 20 + 0.5 * 100 = 70, which wins over the
    // tower's 250. "STATE_0" has none and falls back to the tower's.
    Member(rebuilt, "VIEW", {0, 0, 200, 100});
    AddSortPoint(rebuilt, layout.File().GetDocument(), 0.5f);
    AddSortPoint(tower, layout.File().GetDocument(), 0.75f);
    const ref_ptr<CGamePlaceObject> placed = Make(tower);
    ASSERT_EQ(placed->GetStates().size(), 3u);
    // The group's own point, else the parent group's, over the view's position y.
    EXPECT_FLOAT_EQ(placed->GetStates()[0]->sortLine, 250.0f);
    EXPECT_FLOAT_EQ(placed->GetStates()[1]->sortLine, 250.0f);
    EXPECT_FLOAT_EQ(placed->GetStates()[2]->sortLine, 70.0f);
    EXPECT_FLOAT_EQ(placed->GetSortKey(), 250.0f);

    ControlsTest::CTestObject tree = layout.Add(Layer(), "TREE", {0, 40, 20, 80});
    // A single object honours a sort point too: 40 + 1.0 * 40 = 80, its bottom edge, in place of
    // the top edge at 40.
    AddSortPoint(tree, layout.File().GetDocument(), 1.0f);
    EXPECT_FLOAT_EQ(Make(tree, 301)->GetStates()[0]->sortLine, 80.0f);
}

TEST_F(PlaceObjectTest, AStateGroupThatYieldsNothingIsRefusedByName)
{
    PlaceObject* barn = Group("BARN");
    Member(barn, "VIEW", {0, 0, 50, 50});
    // A plain group with nothing but a door just has no states, but a group named as a state must
    // yield one. The error names both the object and the state group so that the layout can be
    // corrected.
    Member(SubGroup(barn, "STATE_1"), "DOOR", {0, 0, 10, 10});
    const ref_ptr<CGamePlaceObject> placed(new CGamePlaceObject);
    EXPECT_EQ(Thrown([&] { placed->Init(&level, barn, 310); }),
              "Game Group Object:'BARN'::'STATE_1' - Has no viewable states");
}

TEST_F(PlaceObjectTest, HitTestsUseTheHitShapeElseTheViewsOfTheCurrentStateOnly)
{
    PlaceObject* well = Group("WELL");
    Member(well, "VIEW", {0, 0, 100, 100});
    // State 1 has a hit shape and no view, state 0 a view and no hit shape. The point 10, 10
    // therefore hits in state 0 and misses in state 1, which also shows that state 0's view is no
    // longer consulted.
    Member(SubGroup(well, "STATE_0"), "HIT_TEST", {40, 40, 60, 60});
    const ref_ptr<CGamePlaceObject> placed = Make(well);

    EXPECT_TRUE(placed->HitTest(10, 10));
    placed->SetCurrentState(1);
    EXPECT_FALSE(placed->HitTest(10, 10));
    EXPECT_TRUE(placed->HitTest(50, 50));
    // The table has two states, so the valid indexes are 0 and 1. The values tried are just below,
    // just past and far past that range. SetCurrentState accepts them all, and the methods that
    // read the state have to cope with there being none.
    for (const int32_t outside : {-1, 2, 1000}) {
        placed->SetCurrentState(outside);
        EXPECT_EQ(placed->GetCurrentStatePtr(), nullptr);
        EXPECT_FALSE(placed->HitTest(50, 50));
        EXPECT_EQ(placed->GetFirstViewShape(), nullptr);
        Ostrel::Geometry::CPoint point;
        EXPECT_FALSE(placed->GetRandomStatePoint(point));
        // Nothing to draw or update, and no crash.
        placed->Draw();
        placed->Update(0.1f, 1.0f);
    }
}

TEST_F(PlaceObjectTest, LocationsGiveTheRandomPointElseTheWholeShape)
{
    PlaceObject* bench = Group("BENCH", {0, 0, 300, 300});
    Member(bench, "VIEW", {0, 0, 300, 300});
    // One unit wide, so x can only be 100; the other location pins it to 200. Any other x would
    // have come from the 300 by 300 view. The right and bottom edges are exclusive, hence y below
    // 140.
    Member(bench, "LOCATION", {100, 100, 101, 140});
    Member(bench, "LOCATION1", {200, 100, 201, 140});
    const ref_ptr<CGamePlaceObject> placed = Make(bench);
    // The choice is random, so the test repeats it and checks only the range. It does not demand
    // that both locations turn up.
    for (int attempt = 0; attempt < 20; ++attempt) {
        Ostrel::Geometry::CPoint point;
        ASSERT_TRUE(placed->GetRandomStatePoint(point));
        EXPECT_TRUE(point.x == 100 || point.x == 200);
        EXPECT_GE(point.y, 100);
        EXPECT_LT(point.y, 140);
    }
    // Without a location the point is drawn from the shape itself, which is one unit wide, leaving
    // 7 as the only possible x.
    const ref_ptr<CGamePlaceObject> plain = Make(layout.Add(Layer(), "STONE", {7, 8, 8, 20}));
    EXPECT_EQ(plain->GetLocation().x, 7);
}

TEST_F(PlaceObjectTest, BlockedCellsReachTheWalkGridOnlyWhileVisible)
{
    PlaceObject* fence = Group("FENCE");
    Member(fence, "VIEW", {0, 0, 64, 64});
    Member(fence, "BLOCK", {32, 32, 96, 64});
    const ref_ptr<CGamePlaceObject> placed = Make(fence);
    ASSERT_NE(placed->GetStates()[0]->blockMask, nullptr);

    // The grids take their size from the state's own constants, the dimensions its blocks are laid
    // out for.
    CBitMask2D grid(CGameObjectState::kGridColumns, CGameObjectState::kGridRows);
    placed->MarkPathBlocks(&grid);
    EXPECT_GT(grid.CountBlocked(), 0);
    EXPECT_TRUE(grid.IsBlocked(3, 2));
    EXPECT_FALSE(grid.IsBlocked(10, 10));

    // A fresh grid is needed because marking only adds cells: the first grid still holds the
    // fence's blocks from the visible pass.
    CBitMask2D hiddenGrid(CGameObjectState::kGridColumns, CGameObjectState::kGridRows);
    placed->SetVisible(false);
    placed->MarkPathBlocks(&hiddenGrid);
    EXPECT_EQ(hiddenGrid.CountBlocked(), 0);

    placed->MarkWalkGridDirty();
    EXPECT_TRUE(level.IsWalkGridDirty());
}

TEST_F(PlaceObjectTest, TelegramsTrackTheVillagersInsideAndAnswerTheirOwnIdsOnly)
{
    const ref_ptr<CGamePlaceObject> placed = Make(layout.Add(Layer(), "INN", {0, 0, 10, 10}));
    // A bare game object is enough as a sender; being counted inside does not require a unit.
    const ref_ptr<IGameObject> villager(new IGameObject);
    namespace ETelegramID = KXObjects::ETelegramID;
    EXPECT_TRUE(Handle(*placed, villager.get(), ETelegramID::USE_BEGIN_AGAIN));
    // The same villager entering twice is counted once, so a single USE_END empties the list
    // again.
    EXPECT_TRUE(Handle(*placed, villager.get(), ETelegramID::USE_BEGIN_AGAIN));
    EXPECT_EQ(placed->GetUnitsInside().size(), 1u);
    EXPECT_TRUE(Handle(*placed, villager.get(), ETelegramID::USE_END));
    EXPECT_TRUE(placed->GetUnitsInside().empty());
    // A villager also keeps its own inside flag.
    const ref_ptr<CKXUnit> walker(new CKXUnit(&level, false));
    EXPECT_TRUE(Handle(*placed, walker.get(), ETelegramID::USE_BEGIN));
    EXPECT_TRUE(walker->IsInside());
    EXPECT_TRUE(Handle(*placed, walker.get(), ETelegramID::USE_END));
    EXPECT_FALSE(walker->IsInside());
    // A sender that is gone is not counted.
    EXPECT_TRUE(Handle(*placed, nullptr, ETelegramID::USE_BEGIN));
    EXPECT_TRUE(placed->GetUnitsInside().empty());

    for (const int32_t id : {int32_t{ETelegramID::RESTART_FIRES}, int32_t{ETelegramID::NEW_GAME}}) {
        EXPECT_TRUE(Handle(*placed, nullptr, id));
    }
    // An id the object does not know is answered with false and leaves it unmarked for removal.
    EXPECT_FALSE(Handle(*placed, nullptr, 9));
    EXPECT_FALSE(placed->IsPendingRemoval());
    // REMOVE only marks the object. It is not destroyed inside the handler, which is why it can
    // still be questioned afterwards.
    EXPECT_TRUE(Handle(*placed, nullptr, ETelegramID::REMOVE));
    EXPECT_TRUE(placed->IsPendingRemoval());
    EXPECT_EQ(placed->GetHoverId(), -1);
    EXPECT_TRUE(placed->ReservedCheck());
}

// A grow strategy that records what its holder asks of it.
class CRecordingGrowth final : public CStrategyGrowBase {
public:
    // The log is held by reference and is written to even from the destructor, so it must outlive
    // the strategy.
    CRecordingGrowth(KXObjects::CGamePlaceObject* host, std::vector<std::string>& log)
        : CStrategyGrowBase(host), m_log(log)
    {
    }
    // Leaves a trace at the moment the strategy is freed, so the test can see when its holder lets
    // go of it.
    ~CRecordingGrowth() override { m_log.push_back("gone"); }
    void OnHover(bool dragging) override { m_log.push_back(dragging ? "over dragging" : "over"); }
    void Update(float /*dt*/, float /*time*/) override { m_log.push_back("update"); }
    void Serialize(Ostrel::CArchive& archive) override
    {
        int32_t stage = 7;
        archive.SerializeInt(stage);
        m_log.push_back("record " + std::to_string(stage));
    }

private:
    std::vector<std::string>& m_log;
};

TEST_F(PlaceObjectTest, TheGrowStrategyIsCalledWhileActiveAndGoesWithShutdown)
{
    // Declared before the object, so it is destroyed after it and is still there for any late
    // entry from the strategy's destructor.
    std::vector<std::string> log;
    const ref_ptr<CGamePlaceObject> placed = Make(layout.Add(Layer(), "BED", {0, 0, 10, 10}));
    placed->SetGrowStrategy(std::make_unique<CRecordingGrowth>(placed.get(), log));
    placed->Update(0.1f, 1.0f);
    placed->OnMouseOver(true);
    // Being inactive silences Update but not saving: the second Update adds no entry, while the
    // Save after it still adds "record 7".
    placed->SetActive(false);
    placed->Update(0.1f, 1.0f);
    Save(*placed);
    // The strategy goes during the call, not with the object: "gone" is already in the log while
    // the object is still held.
    placed->Shutdown();
    EXPECT_EQ(log, (std::vector<std::string>{"update", "over dragging", "record 7", "gone"}));
    EXPECT_EQ(placed->GetGrowStrategy(), nullptr);
}

TEST_F(PlaceObjectTest, TheRecordFollowsTheBaseAndReadsBack)
{
    PlaceObject* mill = Group("MILL");
    Member(mill, "VIEW", {0, 0, 40, 40});
    Member(SubGroup(mill, "STATE_0"), "VIEW", {0, 0, 60, 60});
    const ref_ptr<CGamePlaceObject> placed = Make(mill);
    placed->SetHint(true, 12.5f);
    placed->SetCurrentState(1);
    placed->SetDrawHidden(true);
    const std::vector<uint8_t> bytes = Save(*placed);

    // The extended chunk at the end: header, then hint flag, hint time, state, draw hidden, count.
    ASSERT_GE(bytes.size(), 12u + 14u);
    // The last 26 bytes are a header of 12 and a payload of 14: 1 for the hint flag, 4 for its
    // time, 4 for the state, 1 for draw hidden and 4 for the count.
    const std::vector<uint8_t> tail(bytes.end() - 26, bytes.end());
    // Numbers are stored low byte first: 01 D0 is the chunk id 0xD001, or 53249, and the float
    // 12.5, 0x41480000, appears as 00 00 48 41. The payload's size stands at offset 8 of the
    // header.
    const std::vector<uint8_t> expected = {0x01, 0xD0, 0, 0, 0, 0, 0, 0, 14, 0, 0, 0,
                                           1,    0,    0, 0x48, 0x41,            // active, 12.5
                                           1,    0,    0, 0,                     // state 1
                                           1,                                    // draw hidden
                                           0,    0,    0, 0};                    // nobody inside
    EXPECT_EQ(tail, expected);

    // Made from the same group, since the chunk carries only the state's index; the table it
    // points into is built by Init from the layout.
    const ref_ptr<CGamePlaceObject> read = Make(mill, 301);
    EXPECT_EQ(Load(*read, bytes), "(none)");
    EXPECT_TRUE(read->IsHintActive());
    EXPECT_FLOAT_EQ(read->GetHintTimeLeft(), 12.5f);
    EXPECT_EQ(read->GetCurrentState(), 1);
    EXPECT_TRUE(read->IsDrawHidden());
}

TEST_F(PlaceObjectTest, SavedStatesAndBoundsAreCheckedWhereTheyEnter)
{
    PlaceObject* mill = Group("MILL");
    Member(mill, "VIEW", {0, 0, 40, 40});
    const ref_ptr<CGamePlaceObject> placed = Make(mill);

    // A state past the table reads, and then shows nothing.
    placed->SetCurrentState(7);
    // The index is written as it stands, so 7 goes into the record although the table has a single
    // state.
    const std::vector<uint8_t> farState = Save(*placed);
    const ref_ptr<CGamePlaceObject> read = Make(mill, 302);
    EXPECT_EQ(Load(*read, farState), "(none)");
    EXPECT_EQ(read->GetCurrentStatePtr(), nullptr);
    EXPECT_FALSE(read->HitTest(5, 5));
    read->Draw();

    // The base record's bounds sit before its width and height; left above right is refused
    // before the rectangle reaches the spatial index.
    placed->SetCurrentState(0);
    std::vector<uint8_t> inverted = Save(*placed);
    // Skips the base chunk: 12 bytes of header plus the payload size at offset 8. Only the size's
    // low byte is read, so this holds while the base payload stays under 256 bytes.
    const size_t baseEnd = 12 + static_cast<size_t>(inverted[8]);
    const int32_t left = 500;
    // The base payload ends with left, top, right, bottom, width and height, six numbers of 4
    // bytes, so left starts 24 bytes before its end. Setting it to 500 puts it beyond the right
    // edge at 40.
    std::memcpy(&inverted[baseEnd - 24], &left, 4);
    const ref_ptr<CGamePlaceObject> refused = Make(mill, 303);
    EXPECT_EQ(Load(*refused, inverted), "IGameObject: Serialize Error!");

    // A negative count of villagers inside, and a foreign chunk id.
    std::vector<uint8_t> negative = Save(*placed);
    const int32_t minusOne = -1;
    // With nobody inside, the count is the last number in the record, so the final four bytes can
    // be overwritten in place.
    std::memcpy(&negative[negative.size() - 4], &minusOne, 4);
    EXPECT_EQ(Load(*Make(mill, 304), negative), "CGamePlaceObject: Serialize Error!");
    std::vector<uint8_t> foreign = Save(*placed);
    // The extended chunk starts where the base ends, and its first byte is the id's low byte:
    // 0xD001 turns into 0xD002, the 53250 of the message.
    foreign[baseEnd] = 0x02;
    EXPECT_EQ(Load(*Make(mill, 305), foreign), "Wrong Chunk ID. Expected '53249', Receive: '53250'");
}

TEST_F(PlaceObjectTest, InitWithoutALayoutObjectRunsTheBaseAndWarns)
{
    // The capture has to be in place before Init runs, as that is when the warning is written.
    OstrelTest::CLogCapture log;
    const ref_ptr<CGamePlaceObject> placed(new CGamePlaceObject);
    placed->Init(&level, nullptr, 320);
    EXPECT_EQ(placed->GetId(), 320);
    EXPECT_EQ(placed->GetKind(), IGameObject::KIND_PLACE);
    EXPECT_TRUE(placed->GetStates().empty());
    EXPECT_TRUE(placed->IsInitialised());
    placed->Update(0.1f, 1.0f);
    placed->Draw();
    EXPECT_FALSE(placed->HitTest(0, 0));
    // Exactly one warning, from Init; the Update and Draw calls in between add no more of it.
    EXPECT_EQ(log.Count("WARNING: placed object 320 initialised without a layout object: it has no states"), 1);
}

TEST_F(PlaceObjectTest, AMapWithoutHintOutlinesIsNamedInTheError)
{
    // Giving the level a map is what makes Init look for the "HintObjects" layer. The other tests
    // set no map and get by without the layer.
    level.SetLevelMap(&layout.File());
    PlaceObject* hut = Group("HUT");
    Member(hut, "VIEW", {0, 0, 40, 40});
    const ref_ptr<CGamePlaceObject> placed(new CGamePlaceObject);
    EXPECT_EQ(Thrown([&] { placed->Init(&level, hut, 330); }), "Can't find layer 'HintObjects' in place file 'test.place'");

    // With the layer, an outline of the object's name becomes its hint shape; others have none.
    Ostrel::Graphics::PlaceFile::CPlaceLayer& hints = layout.AddLayer("HintObjects");
    layout.Add(hints, "HUT", {0, 0, 50, 50});
    // The outline is looked up during Init, so a new object is made once the layer is there.
    const ref_ptr<CGamePlaceObject> hinted = Make(hut, 331);
    EXPECT_TRUE(hinted->GetHintShape().IsBound());
    EXPECT_FALSE(Make(layout.Add(Layer(), "OTHER", {0, 0, 5, 5}), 332)->GetHintShape().IsBound());
}

TEST_F(PlaceObjectTest, TheShopItemIsFoundByTheObjectsId)
{
    CKXShop& shop = *level.GetShop();
    auto item = std::make_unique<CShopBaseItem>();
    item->objectId = 340;
    shop.SetItem(4, std::move(item));
    auto later = std::make_unique<CShopBaseItem>();
    later->objectId = 340;
    // Two items carry the id 340. The one in the lower slot wins, so the object reports 4 and not
    // 9.
    shop.SetItem(9, std::move(later));
    EXPECT_EQ(Make(layout.Add(Layer(), "PLOT", {0, 0, 5, 5}), 340)->GetShopItemIndex(), 4);
    // An object with no item of its own reports 0 rather than a negative number.
    EXPECT_EQ(Make(layout.Add(Layer(), "PLOT2", {0, 0, 5, 5}), 341)->GetShopItemIndex(), 0);
}

TEST_F(PlaceObjectTest, TheShopCheatEnablesAndUnlocksTheHoveredObjectsItem)
{
    // The shop owns the item; the reference it returns lets the test watch the item change in
    // place.
    CShopBaseItem& item = level.GetShop()->SetItem(5, std::make_unique<CShopBaseItem>());
    item.objectId = 350;
    item.locked = true;
    item.enabled = false;
    const ref_ptr<CGamePlaceObject> placed = Make(layout.Add(Layer(), "PLOT", {0, 0, 5, 5}), 350);
    // The cheat needs both conditions at the moment of an Update. Hovering without the flag and
    // the flag without hovering are tried first, and only the third Update, with both, changes the
    // item.
    placed->SetHovered(true);
    placed->Update(0.1f, 1.0f);
    EXPECT_FALSE(item.enabled);
    level.SetEventFlag(ELevelEvent::CHEAT_SHOP_ITEM_ENABLE, 1);
    placed->SetHovered(false);
    placed->Update(0.1f, 1.1f);
    EXPECT_FALSE(item.enabled);
    placed->SetHovered(true);
    placed->Update(0.1f, 1.2f);
    EXPECT_TRUE(item.enabled);
    EXPECT_FALSE(item.locked);
    EXPECT_TRUE(item.newMark);
}

TEST(PlaceObjectRegistrationTest, TheClassIsMadeByNameAsAGameObject)
{
    // Registration lasts for the whole process, and another test in the same run may already have
    // done it. The lookup keeps the types from being registered twice.
    if (Ostrel::Reflection::CReflection::Instance()->FindType("KXObjects::IGameObject") == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetObjectTypeRegistrations());
    }
    const ref_ptr<IGameObject> made = CreateObjectByClassName("KXObjects::CGamePlaceObject");
    // The factory returns a base pointer, so only the cast proves that the concrete class was made
    // and not a plain IGameObject.
    EXPECT_NE(dynamic_cast<CGamePlaceObject*>(made.get()), nullptr);
}

} // namespace
