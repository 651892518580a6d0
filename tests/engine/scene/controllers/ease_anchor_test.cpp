/*
 * Checks a controller that turns a text list of anchor names into times on a string key track.
 * Each key names an anchor that spans from its own time to the next key's, and the listed spans
 * are played one after another, so the value at a given time is a time on the track. The spans are
 * derived data: the tests edit the list and the track, swap the track for another class and load
 * from a scene, and look at the spans and values after each. The last test also damages the stored
 * bytes and expects the read to refuse them.
 */
#include <string>

#include <gtest/gtest.h>

#include "controllers_test_support.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/SceneChunks.h"
#include "engine/scene/controllers/EaseAnchorListController.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/StringController.h"

namespace Ostrel::Scene {
namespace {

using ControllerTests::AppendInt;
using ControllerTests::Bytes;
using ControllerTests::Evaluated;
using ControllerTests::FindChunk;
using ControllerTests::Make;
using ControllerTests::MessageOf;
using Reflection::MakeValue;

class EaseAnchorTest : public ::testing::Test {
protected:
    void SetUp() override { ControllerTests::EnsureRegistered(); }

    // Unlinking here, rather than at the end of each test, also covers tests that a failed ASSERT
    // leaves early.
    void TearDown() override
    {
        for (const auto& anchors : m_made) {
            anchors->ReleaseSubAnims();
        }
    }

    // Anchor keys A at 0, B at 2 and C at 5.
    ref_ptr<CFloatEaseAnchorListControl> NewAnchors()
    {
        m_made.push_back(Make<CFloatEaseAnchorListControl>());
        // This reference into the vector holds only until the next push_back, so the function
        // returns a counted pointer of its own.
        const ref_ptr<CFloatEaseAnchorListControl>& anchors = m_made.back();
        CStringControl* track = Track(*anchors);
        track->SetKeyValue(0.0, MakeValue(CStringBase("A")), 0);
        track->SetKeyValue(2.0, MakeValue(CStringBase("B")), 0);
        track->SetKeyValue(5.0, MakeValue(CStringBase("C")), 0);
        return anchors;
    }

    static CStringControl* Track(const CFloatEaseAnchorListControl& anchors)
    {
        // Null when the track is of another class. The raw pointer outlives the temporary counted
        // one because the controller still holds the track.
        return dynamic_cast<CStringControl*>(anchors.GetParamController(0).get());
    }

private:
    std::vector<ref_ptr<CFloatEaseAnchorListControl>> m_made;
};

TEST_F(EaseAnchorTest, ListedAnchorsPlayEndToEnd)
{
    const auto anchors = NewAnchors();
    ASSERT_TRUE(anchors->SetText(CStringBase("B, A")));
    const auto& spans = anchors->GetAnchorSpans();
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans.at(CStringBase("A")).end, 2.0);
    EXPECT_EQ(spans.at(CStringBase("C")).end, OPEN_ANCHOR_END);
    // B lasts 3 (from 2 to 5) and A lasts 2, so the list runs for 5 in all.
    EXPECT_EQ(anchors->GetKeyRange(1).end, 5.0);
    struct Case {
        double time;
        float expected;
    };
    // Time is floored to hundredths and then placed in the list: 2.999 becomes 2.99, which lies in
    // B and gives 2 + 2.99 = 4.99. At 3.5 B is over and A is 0.5 in. From the end at 5.0 on, the
    // value is 0.
    for (const Case c : {Case{0.5, 2.5f}, Case{2.999, 4.99f}, Case{3.5, 0.5f}, Case{5.0, 0.0f}, Case{9.0, 0.0f},
                         Case{-0.005, 2.0f}}) {
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(Evaluated(*anchors, c.time).Get<float>(), c.expected);
    }
    // Held at the start before the range; without it, the floor to hundredths goes down.
    EXPECT_FLOAT_EQ(anchors->AnchorTime(-0.005), 1.99f);

    // A listed name that no key carries is skipped.
    anchors->SetText(CStringBase("Z, B"));
    EXPECT_FLOAT_EQ(anchors->AnchorTime(0.5), 2.5f);
    EXPECT_EQ(anchors->GetKeyRange(1).end, 3.0);
    // The last key's anchor is practically open-ended.
    anchors->SetText(CStringBase("C"));
    EXPECT_EQ(anchors->GetKeyRange(1).end, OPEN_ANCHOR_END - 5.0);
    EXPECT_FLOAT_EQ(anchors->AnchorTime(1.25), 6.25f);
    EXPECT_FALSE(anchors->IsConstant());
}

TEST_F(EaseAnchorTest, TheListIsEditedAsOneLine)
{
    const auto anchors = NewAnchors();
    // Blanks, tabs, line ends and empty entries go, but the repeated name stays, since a name may
    // play more than once.
    EXPECT_TRUE(anchors->SetText(CStringBase("  B ,\tA,, B\r\n")));
    EXPECT_STREQ(anchors->GetText().c_str(), "B, A, B");
    EXPECT_FALSE(anchors->SetText(CStringBase()));
    EXPECT_STREQ(anchors->GetText().c_str(), "B, A, B");
    // Both this and the default-made string return false, yet only this one changes the list: it
    // holds separators but no name, so the list becomes empty and its length 0.
    EXPECT_FALSE(anchors->SetText(CStringBase(",")));
    EXPECT_STREQ(anchors->GetText().c_str(), "");
    EXPECT_EQ(anchors->GetKeyRange(1).end, 0.0);
}

TEST_F(EaseAnchorTest, TrackChangesRebuildTheSpans)
{
    const auto anchors = NewAnchors();
    anchors->SetText(CStringBase("A"));
    EXPECT_EQ(anchors->GetKeyRange(1).end, 2.0);
    CStringControl* track = Track(*anchors);
    // The new key at 4 ends B early, so B spans 2 to 4 and D spans 4 to 5.
    track->SetKeyValue(4.0, MakeValue(CStringBase("D")), 0);
    EXPECT_EQ(anchors->GetAnchorSpans().size(), 4u);
    track->SetKeyTime(1, 3.0);
    // Moving the second key to 3 lengthens A, and this message makes sure the controller hears of
    // it before its range is read.
    track->NotifyDependents(REFMSG_CHANGED, true);
    EXPECT_EQ(anchors->GetKeyRange(1).end, 3.0);
}

TEST_F(EaseAnchorTest, ATrackOfAnotherClassHoldsNoAnchors)
{
    const auto anchors = NewAnchors();
    anchors->SetText(CStringBase("A"));
    const auto linear = Make<CLinearFloatCtrl>();
    ControllerTests::SetKeys(*linear, {{0.0, 1.0f}, {2.0, 3.0f}});
    // Keeps the string track alive while the linear controller stands in its place, so that it can
    // be put back at the end.
    const ref_ptr<CAnimatable> track = anchors->GetParamController(0);
    anchors->SetParamController(linear.get(), 0);
    anchors->RebuildAnchors();
    EXPECT_TRUE(anchors->GetAnchorSpans().empty());
    EXPECT_EQ(anchors->AnchorTime(1.0), 0.0f);
    EXPECT_EQ(Evaluated(*anchors, 1.0).Get<float>(), 0.0f);
    anchors->SetParamController(track.get(), 0);
}

TEST_F(EaseAnchorTest, NamesRoundTripAndDamagedChunksAreRefused)
{
    const auto anchors = NewAnchors();
    anchors->SetText(CStringBase("B, A, B"));
    anchors->SetOutOfRangeType(ORT_LOOP, ORT_AFTER);
    const ref_ptr<CScene> scene = ControllerTests::SceneDriving(anchors.get());
    const ControllerTests::CSceneRelease keep(scene);
    const Bytes bytes = ControllerTests::WriteScene(*scene);

    const ref_ptr<CScene> read = ControllerTests::ReadScene(bytes);
    const ControllerTests::CSceneRelease release(read);
    const auto* copy = dynamic_cast<CFloatEaseAnchorListControl*>(ControllerTests::DrivingController(*read).get());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetText().c_str(), "B, A, B");
    EXPECT_EQ(copy->GetAnchorSpans().size(), 3u);
    // B, A and B last 3, 2 and 3. The second B starts at 5, so 5.5 is 0.5 into it and gives 2.5,
    // which also shows that the spans were rebuilt on loading.
    EXPECT_FLOAT_EQ(copy->AnchorTime(5.5), 2.5f);
    EXPECT_EQ(ControllerTests::WriteScene(*read).size(), bytes.size());

    const int chunk = FindChunk(bytes, ANCHOR_LIST_CHUNK_ID, 0);
    ASSERT_GE(chunk, 0);
    struct Case {
        const char* name;
        size_t offset;
        int32_t value;
        const char* message;
    };
    // Offsets count from the chunk's start: id at 0, size at 8, and the name count at 12, just
    // after the header. The 6 bytes in the messages are three names of one length byte and one
    // letter each.
    const Case cases[] = {
        {"wrong id", 0, 0x20C3, "Wrong Chunk ID. Expected '8386', Receive: '8387'"},
        {"huge count", 12, 0x7FFFFFFF, "Serialization ERROR: 2147483647 anchor names cannot be read from 6 bytes"},
        {"negative count", 12, -3, "Serialization ERROR: -3 anchor names cannot be read from 6 bytes"},
        {"size past the stream", 8, 0x7FFFFFF0, "FileChunk::Check : ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = bytes;
        ControllerTests::PutInt(damaged, static_cast<size_t>(chunk) + c.offset, c.value);
        EXPECT_EQ(MessageOf([&] { ControllerTests::ReadScene(damaged); }), c.message);
    }
    // A cut scene may load in part or throw a CException; either will do, but another exception
    // type or a crash fails the test.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            const ControllerTests::CSceneRelease partial(ControllerTests::ReadScene(cut));
        } catch (const CException&) {
        }
    }
}

} // namespace
} // namespace Ostrel::Scene
