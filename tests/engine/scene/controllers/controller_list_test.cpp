/*
 * Checks the controller that adds up twenty float items, each of them either a plain number or
 * driven by its own controller. Tests get lists from NewList, reach linear items through Item, and
 * compare the sum from Evaluate with numbers worked out from the keys. Edits made on the list go
 * to its first item, while key ranges are gathered from the items. Item names are stored in a
 * chunk of their own, which NamesChunk imitates byte by byte so that damaged forms can be read
 * too. The last tests send lists through whole scenes and put a list into itself.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "controllers_test_support.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/SceneChunks.h"
#include "engine/scene/controllers/BezierController.h"
#include "engine/scene/controllers/FloatControllerList.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/NoiseController.h"

namespace Ostrel::Scene {
namespace {

using ControllerTests::AppendInt;
using ControllerTests::Bytes;
using ControllerTests::Evaluated;
using ControllerTests::FindChunk;
using ControllerTests::Make;
using ControllerTests::MessageOf;
using ControllerTests::ReadFrom;
using ControllerTests::SetKeys;
using Reflection::MakeValue;

class ControllerListTest : public ::testing::Test {
protected:
    void SetUp() override { ControllerTests::EnsureRegistered(); }

    // Also runs when an ASSERT has ended a test early, so the lists let go of their items in that
    // case too. Lists made with Make instead of NewList are not covered and must be released by
    // the test.
    void TearDown() override
    {
        for (const auto& list : m_lists) {
            list->ReleaseSubAnims();
        }
    }

    ref_ptr<CFloatControllerList> NewList()
    {
        m_lists.push_back(Make<CFloatControllerList>());
        return m_lists.back();
    }

    // Gives null for an empty item and for one driven by another class. New lists have linear
    // controllers in items 0 and 1 only.
    static CLinearFloatCtrl* Item(const CFloatControllerList& list, int32_t index)
    {
        return dynamic_cast<CLinearFloatCtrl*>(list.GetParamController(index).get());
    }

private:
    std::vector<ref_ptr<CFloatControllerList>> m_lists;
};

// A names chunk with this count and these names.
Bytes NamesChunk(int32_t count, int names)
{
    Bytes body;
    AppendInt(body, count);
    for (int index = 0; index < names; ++index) {
        const std::string name = "n" + std::to_string(index);
        body.push_back(static_cast<uint8_t>(name.size()));
        body.insert(body.end(), name.begin(), name.end());
    }
    Bytes bytes;
    AppendInt(bytes, ITEM_NAMES_CHUNK_ID);
    AppendInt(bytes, 0);
    AppendInt(bytes, static_cast<int32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Reads the names part of a list record from the bytes; answers the bytes left.
int ReadNames(CFloatControllerList& list, const Bytes& bytes)
{
    return ReadFrom(bytes, [&](CArchive& archive) { list.SerializeItemNames(archive); });
}

TEST_F(ControllerListTest, ANewListHasTwoLinearItemsAndGivesZero)
{
    const auto list = NewList();
    ASSERT_EQ(list->GetNumParams(), CFloatControllerList::ITEM_COUNT);
    EXPECT_NE(Item(*list, 0), nullptr);
    EXPECT_NE(Item(*list, 1), nullptr);
    for (int32_t index = 2; index < CFloatControllerList::ITEM_COUNT; ++index) {
        EXPECT_EQ(list->GetParamController(index), nullptr) << index;
    }
    EXPECT_EQ(Evaluated(*list, 3.0).Get<float>(), 0.0f);
    // The answer is false although every item gives 0, so a list is not skipped as a constant
    // component.
    EXPECT_FALSE(list->IsConstant());
}

TEST_F(ControllerListTest, TheValueIsTheSumOfTheItems)
{
    const auto list = NewList();
    SetKeys(*Item(*list, 0), {{0.0, 0.0f}, {1.0, 10.0f}});
    SetKeys(*Item(*list, 1), {{0.0, 5.0f}, {1.0, 5.0f}});
    // Halfway the first item gives 5 and the second its constant 5. At time 2 the first holds its
    // last key, so the sum is 10 + 5.
    EXPECT_EQ(Evaluated(*list, 0.5).Get<float>(), 10.0f);
    EXPECT_EQ(Evaluated(*list, 2.0).Get<float>(), 15.0f);
    // An item without a controller adds what it holds; the last item counts like the others.
    list->SetItem<3>(2.5f);
    const auto last = Make<CBezierFloatCtrl>();
    SetKeys(*last, {{0.0, 1.0f}, {1.0, 1.0f}});
    ASSERT_TRUE(list->SetParamControllerAt(last.get(), 19));
    // The sum is now 10 + 5 + 2.5 + 1, with the 2.5 coming from an item that has no controller.
    EXPECT_EQ(Evaluated(*list, 2.0).Get<float>(), 18.5f);
    EXPECT_EQ(list->GetItem<19>(), 1.0f);
    // Removing an item's controller leaves its last value.
    list->RemoveParamController(19);
    // Item 19 goes on adding the 1 it last received: 5 + 5 + 2.5 + 1.
    EXPECT_EQ(Evaluated(*list, 0.5).Get<float>(), 13.5f);
}

TEST_F(ControllerListTest, ItemNamesFallBackToTheirProperties)
{
    const auto list = NewList();
    EXPECT_STREQ(list->GetParamName(3).c_str(), "Item3");
    EXPECT_TRUE(list->CanRenameSubAnim(3));
    list->RenameSubAnim(3, "Sway");
    EXPECT_STREQ(list->GetParamName(3).c_str(), "Sway");
    // An empty name removes the given one, which brings the property name back.
    list->RenameSubAnim(3, "");
    EXPECT_STREQ(list->GetParamName(3).c_str(), "Item3");
    // Valid indices run from 0 to 19. Renaming index 20 must pass without effect, and asking for
    // its name gives an empty string.
    list->RenameSubAnim(20, "Lost");
    EXPECT_FALSE(list->CanRenameSubAnim(20));
    EXPECT_TRUE(list->GetParamName(20).IsEmpty());
    EXPECT_TRUE(list->GetParamName(-1).IsEmpty());
}

TEST_F(ControllerListTest, KeyRangesUniteAndEditsGoToTheMainItem)
{
    const auto list = NewList();
    SetKeys(*Item(*list, 0), {{0.0, 0.0f}, {2.0, 1.0f}});
    SetKeys(*Item(*list, 1), {{1.0, 0.0f}, {5.0, 1.0f}});
    const CTimeRange range = list->GetKeyRange(1);
    EXPECT_EQ(range.start, 0.0);
    // The end comes from the second item and the start from the first, so neither item's range
    // alone would do.
    EXPECT_EQ(range.end, 5.0);
    list->RemoveParamController(0);
    list->RemoveParamController(1);
    EXPECT_TRUE(list->GetKeyRange(1).IsEmptyMarker());

    const auto edited = NewList();
    edited->SetValueAtTime(3.0, MakeValue(7.0f), 0);
    edited->OffsetKeyValues(MakeValue(1.0f), false);
    ASSERT_EQ(Item(*edited, 0)->GetNumKeys(), 2);
    // The first item's new key gets 7 and then the offset of 1. The second item keeps its single
    // default key at 0.
    EXPECT_EQ(Item(*edited, 0)->GetKey(1)->value, 8.0f);
    EXPECT_EQ(Item(*edited, 1)->GetNumKeys(), 1);
    EXPECT_EQ(Item(*edited, 1)->GetKey(0)->value, 0.0f);
    edited->RemoveParamController(0);
    edited->SetValueAtTime(1.0, MakeValue(1.0f), 0);
    // With the first item gone, edits have no target; they do not move on to the next item that
    // has a controller.
    EXPECT_EQ(Item(*edited, 1)->GetNumKeys(), 1);
}

TEST_F(ControllerListTest, TheNamesChunkIsOptionalAndItsCountIsChecked)
{
    const auto list = NewList();
    const Bytes written = ControllerTests::Written([&](CArchive& a) { list->SerializeItemNames(a); });
    // The sum is the 12-byte header, a 4-byte count and twenty empty names, each stored as its
    // length byte alone. The count is written in full even when nothing is named.
    ASSERT_EQ(written.size(), 12u + 4u + 20u);
    EXPECT_EQ(written[12], 20);

    // Another chunk follows: the names stay and the stream is back at its header.
    list->RenameSubAnim(0, "Kept");
    Bytes other = NamesChunk(1, 1);
    // Changing the first byte of the id makes this somebody else's chunk.
    other[0] = 0x80;
    EXPECT_EQ(ReadNames(*list, other), static_cast<int>(other.size()));
    // Three bytes are too few for a header; they too must be left for the next reader.
    EXPECT_EQ(ReadNames(*list, Bytes{1, 2, 3}), 3);
    EXPECT_STREQ(list->GetParamName(0).c_str(), "Kept");

    // More than twenty names: the twenty first are kept, the rest read and dropped.
    EXPECT_EQ(ReadNames(*list, NamesChunk(25, 25)), 0);
    EXPECT_STREQ(list->GetParamName(19).c_str(), "n19");
    EXPECT_STREQ(list->GetItemName(0).c_str(), "n0");

    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    Bytes longer = NamesChunk(2, 3);
    const Case cases[] = {
        {"negative count", NamesChunk(-1, 0), "Serialization ERROR: -1 item names cannot be read from 0 bytes"},
        {"count past the chunk", NamesChunk(1000, 2), "Serialization ERROR: 1000 item names cannot be read from 6 bytes"},
        {"names short of the chunk's end", longer, "FileChunk::Check : ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageOf([&] { ReadNames(*list, c.bytes); }), c.message);
        EXPECT_STREQ(list->GetParamName(0).c_str(), "n0");
    }
}

TEST_F(ControllerListTest, MixedItemsRoundTripInAScene)
{
    const auto list = NewList();
    SetKeys(*Item(*list, 0), {{0.0, 0.0f}, {1.0, 10.0f}});
    const auto bezier = Make<CBezierFloatCtrl>();
    SetKeys(*bezier, {{0.0, 1.0f}, {2.0, 3.0f}});
    ASSERT_TRUE(list->SetParamControllerAt(bezier.get(), 4));
    const auto noise = Make<CNoiseFloatControl>();
    ASSERT_TRUE(list->SetParamControllerAt(noise.get(), 7));
    const auto inner = Make<CFloatControllerList>();
    SetKeys(*Item(*inner, 0), {{0.0, 100.0f}, {1.0, 200.0f}});
    ASSERT_TRUE(list->SetParamControllerAt(inner.get(), 8));
    list->RenameSubAnim(4, "Bounce");
    // The cycle belongs to the list itself, so the comparison at 1.7 below fails if it is not
    // stored with the record.
    list->SetOutOfRangeType(ORT_CYCLE, ORT_AFTER);

    const ref_ptr<CScene> scene = ControllerTests::SceneDriving(list.get());
    const ControllerTests::CSceneRelease keep(scene);
    const Bytes bytes = ControllerTests::WriteScene(*scene);
    EXPECT_GE(FindChunk(bytes, ITEM_NAMES_CHUNK_ID, 0), 0);
    const ref_ptr<CScene> read = ControllerTests::ReadScene(bytes);
    const ControllerTests::CSceneRelease release(read);
    const auto copy = ref_ptr<CFloatControllerList>(
        dynamic_cast<CFloatControllerList*>(ControllerTests::DrivingController(*read).get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetParamName(4).c_str(), "Bounce");
    EXPECT_NE(dynamic_cast<CNoiseFloatControl*>(copy->GetParamController(7).get()), nullptr);
    for (const double t : {0.25, 0.5, 1.7}) {
        // Equality is exact, so the noise item must come back with every setting that shapes its
        // value, and the nested list with its keys.
        EXPECT_EQ(Evaluated(*copy, t).Get<float>(), Evaluated(*list, t).Get<float>()) << t;
    }
    EXPECT_EQ(ControllerTests::WriteScene(*read).size(), bytes.size());
    // The inner list came from Make, so TearDown does not know it.
    inner->ReleaseSubAnims();

    // Cut anywhere, the scene is refused with an exception or read, never more.
    for (size_t size = 0; size < bytes.size(); size += 1) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            const ControllerTests::CSceneRelease partial(ControllerTests::ReadScene(cut));
        } catch (const CException&) {
        }
    }
}

TEST_F(ControllerListTest, AListThatIsItsOwnItemIsSkippedOrRefused)
{
    const auto list = NewList();
    SetKeys(*Item(*list, 0), {{0.0, 0.0f}, {1.0, 10.0f}});
    list->SetItem<5>(1.0f);
    const OstrelTest::CLogCapture log;
    // Scene data cannot link this; the stored entry is made directly here.
    list->SetParamController(list.get(), 5);
    // The looped item is not evaluated again and adds the 1 it holds, so the sum is 5 + 1. The
    // second call proves that the sum is not fed back, which would give 11.
    EXPECT_EQ(Evaluated(*list, 0.5).Get<float>(), 6.0f);
    EXPECT_EQ(Evaluated(*list, 0.5).Get<float>(), 6.0f);
    EXPECT_EQ(list->GetKeyRange(1).end, 1.0);
    list->Update(0.5);
    // Two evaluations, a range query and an update together leave one warning.
    EXPECT_EQ(log.Count("WARNING: animatable"), 1);

    // Written as it stands, the record names the list as its own item: reading refuses it.
    const ref_ptr<CScene> scene = ControllerTests::SceneDriving(list.get());
    const ControllerTests::CSceneRelease keep(scene);
    const Bytes bytes = ControllerTests::WriteScene(*scene);
    // The bytes keep the self-reference while the list in memory is freed from it.
    list->SetParamController(nullptr, 5);
    EXPECT_NE(MessageOf([&] { ControllerTests::ReadScene(bytes); }).find("would animate itself"), std::string::npos);

    // As the first item it would also take the edits round.
    const ref_ptr<CAnimatable> main = list->GetParamController(0);
    list->SetParamController(list.get(), 0);
    // These three calls have no values to compare: a list that passed edits on to itself would
    // never return from them.
    list->SetValueAtTime(1.0, MakeValue(1.0f), 0);
    list->OffsetKeyValues(MakeValue(1.0f), false);
    list->RoundKeyValues(false);
    list->SetParamController(main.get(), 0);
}

} // namespace
} // namespace Ostrel::Scene
