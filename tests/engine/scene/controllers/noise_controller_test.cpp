/*
 * Checks a controller that computes its value from gradient noise instead of keys. Settings go in
 * through SetSettings, and the value is read either directly with GetValue or through the full
 * evaluation, which also applies ease curves. The storage tests write the settings as a chunk,
 * alter or shorten its bytes, and read them into another controller. A scene round trip then
 * covers the chunk in its place within a whole record, and the strength is also driven as an
 * animated parameter.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "controllers_test_support.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Noise.h"
#include "engine/scene/SceneChunks.h"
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
using ControllerTests::PutInt;
using ControllerTests::ReadFrom;
using ControllerTests::Written;
using Reflection::MakeValue;

class NoiseControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ControllerTests::EnsureRegistered(); }
};

// SerializeNoiseChunk both writes and reads, depending on the archive it gets, which is why the
// controller is not const here.
Bytes NoiseChunk(CNoiseFloatControl& noise)
{
    return Written([&](CArchive& archive) { noise.SerializeNoiseChunk(archive); });
}

TEST_F(NoiseControllerTest, TheFormulaWithItsSettings)
{
    const auto noise = Make<CNoiseFloatControl>();
    for (const double t : {0.0, 1.0, 7.0}) {
        // With the default settings the noise is sampled at the time plus 1000. Whole times
        // therefore fall on whole positions, where the noise is 0.
        EXPECT_EQ(noise->GetValue(t), 0.0f) << t;
        EXPECT_EQ(Evaluated(*noise, t).Get<float>(), 0.0f) << t;
    }
    EXPECT_NEAR(noise->GetValue(0.25), 10.0f * GradientNoise1D(1000.25f), 1e-6f);

    Direct::SNoiseSettings settings;
    // The positive setting lifts the result by half the strength: at 7.0 the noise is 0, so 0 + 10
    // / 2 gives 5, and values that would span -5 to 5 span 0 to 10.
    settings.positive = true;
    noise->SetSettings(settings);
    EXPECT_EQ(noise->GetValue(7.0), 5.0f);
    for (double t = -3.0; t < 3.0; t += 0.07) {
        EXPECT_GE(noise->GetValue(t), 0.0f);
        EXPECT_LE(noise->GetValue(t), 10.0f);
    }

    // Each block starts from default settings so that the previous one does not leak in. With no
    // strength, only the offset is left.
    settings = {};
    settings.strength = 0.0f;
    settings.offset = 3.0f;
    noise->SetSettings(settings);
    EXPECT_EQ(noise->GetValue(0.3), 3.0f);

    settings = {};
    settings.rampIn = 2.0f;
    settings.offset = 1.0f;
    noise->SetSettings(settings);
    const auto full = [](double t) { return 10.0f * GradientNoise1D(static_cast<float>(t) + 1000.0f); };
    // Inside the ramp the noise is scaled by (3 - 2u) * u * u, where u is time / rampIn. At 0.5 u
    // is 0.25 and the factor 0.15625; at 1.5 u is 0.75 and the factor 0.84375. The offset is not
    // scaled, so it is subtracted before comparing.
    EXPECT_NEAR(noise->GetValue(0.5) - 1.0f, full(0.5) * (3 - 2 * 0.25) * 0.0625, 1e-6);
    EXPECT_NEAR(noise->GetValue(1.5) - 1.0f, full(1.5) * (3 - 2 * 0.75) * 0.5625, 1e-6);
    // Times before 0 and after the ramp's end at 2.0 get the full noise, so the ramp acts only
    // between them.
    EXPECT_NEAR(noise->GetValue(-1.5) - 1.0f, full(-1.5), 1e-6);
    EXPECT_NEAR(noise->GetValue(2.5) - 1.0f, full(2.5), 1e-6);
    EXPECT_EQ(noise->GetValue(0.0), 1.0f);

    // The range is open at both ends, and no out-of-range type applies.
    const CTimeRange range = noise->GetKeyRange(1);
    EXPECT_EQ(range.start, -2147483392.0);
    EXPECT_EQ(range.end, 2147483392.0);
    noise->SetOutOfRangeType(ORT_CYCLE, ORT_AFTER);
    EXPECT_EQ(Evaluated(*noise, 1e6 + 0.5).Get<float>(), noise->GetValue(1e6 + 0.5));
    EXPECT_FALSE(noise->IsConstant());
}

TEST_F(NoiseControllerTest, ExtremePhasesAndFrequenciesGiveAValueWithoutFault)
{
    const auto noise = Make<CNoiseFloatControl>();
    constexpr float kHuge = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[][2] = {{nan, 1.0f}, {1000.0f, nan}, {kHuge, 1.0f}, {1000.0f, kHuge},
                              {-kHuge, 1.0f}, {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases) {
        Direct::SNoiseSettings settings;
        // The first column is the phase and the second the frequency. Strength stays at its
        // default of 10, which bounds any ordinary result to 5 either way.
        settings.phase = c[0];
        settings.frequency = c[1];
        noise->SetSettings(settings);
        const float value = noise->GetValue(0.5);
        // Whole numbers beyond any cell give 0; a NaN stays a NaN; nothing else comes out.
        EXPECT_TRUE(std::isnan(value) || std::abs(value) <= 5.0f) << c[0] << " " << c[1];
    }
}

TEST_F(NoiseControllerTest, EaseCurvesWarpTheEvaluationButNotTheDirectRead)
{
    const auto noise = Make<CNoiseFloatControl>();
    const auto ease = Make<CLinearFloatCtrl>();
    // The ease curve maps time 0.5 to 0.25. The evaluation at 0.5 must therefore equal the direct
    // read at 0.25, while GetValue ignores the curve and keeps the time it is given.
    ControllerTests::SetKeys(*ease, {{0.0, 0.0f}, {1.0, 0.5f}});
    ease->SetOutOfRangeType(ORT_EXTRAPOLATE, ORT_AFTER);
    noise->AddEaseCurve(ease);
    EXPECT_EQ(Evaluated(*noise, 0.5).Get<float>(), noise->GetValue(0.25));
    EXPECT_NE(noise->GetValue(0.5), noise->GetValue(0.25));
    noise->ReleaseSubAnims();
}

TEST_F(NoiseControllerTest, TheStrengthIsTheOneParameter)
{
    const auto noise = Make<CNoiseFloatControl>();
    ASSERT_EQ(noise->GetNumParams(), 1);
    EXPECT_STREQ(noise->GetParamName(0).c_str(), "Strenght");
    const auto strength = Make<CLinearFloatCtrl>();
    ControllerTests::SetKeys(*strength, {{0.0, 0.0f}, {1.0, 20.0f}});
    ASSERT_TRUE(noise->SetParamControllerAt(strength.get(), 0));
    // Update copies the driving controller's value into the strength: halfway from 0 to 20 is 10.
    // That equals the default strength, so the second step, to 20, is the one that proves the
    // link.
    noise->Update(0.5);
    EXPECT_EQ(noise->GetStrenght(), 10.0f);
    noise->Update(1.0);
    EXPECT_EQ(noise->GetStrenght(), 20.0f);
    noise->ReleaseSubAnims();
}

TEST_F(NoiseControllerTest, TheChunkHoldsTwentyFiveBytesAndOlderVersionsNoOffset)
{
    const auto noise = Make<CNoiseFloatControl>();
    Direct::SNoiseSettings settings;
    settings.phase = 12.0f;
    settings.frequency = 2.0f;
    settings.strength = 4.0f;
    settings.rampIn = 0.5f;
    settings.positive = true;
    settings.offset = -1.5f;
    noise->SetSettings(settings);
    const Bytes bytes = NoiseChunk(*noise);
    // A chunk starts with 12 bytes: id at 0, version at 4, length at 8. The data is 20 bytes of
    // numbers, one byte for the positive setting and four for the offset, 25 in all.
    ASSERT_EQ(bytes.size(), 12u + 25u);
    EXPECT_EQ(FindChunk(bytes, NOISE_CHUNK_ID, 258), 0);
    // The length is stored low byte first, so 25 fits in this one byte.
    EXPECT_EQ(bytes[8], 25);
    EXPECT_EQ(bytes[12 + 20], 1);

    const auto read = Make<CNoiseFloatControl>();
    EXPECT_EQ(ReadFrom(bytes, [&](CArchive& archive) { read->SerializeNoiseChunk(archive); }), 0);
    EXPECT_EQ(read->GetSettings().phase, 12.0f);
    EXPECT_EQ(read->GetSettings().rampIn, 0.5f);
    EXPECT_TRUE(read->GetSettings().positive);
    EXPECT_EQ(read->GetSettings().offset, -1.5f);

    // Version 257: no offset; the one already held stays.
    Bytes older(bytes.begin(), bytes.end() - 4);
    // Dropping the last four bytes removes the offset. The version and the length are patched to
    // match, 25 - 4 = 21, so that the result is a well-formed older chunk and not a cut one.
    PutInt(older, 4, 257);
    PutInt(older, 8, 21);
    const auto keeps = Make<CNoiseFloatControl>();
    Direct::SNoiseSettings held;
    // 9.0 differs from both the default 0 and the -1.5 written above, so finding it afterwards
    // shows that the read neither resets nor invents an offset.
    held.offset = 9.0f;
    keeps->SetSettings(held);
    EXPECT_EQ(ReadFrom(older, [&](CArchive& archive) { keeps->SerializeNoiseChunk(archive); }), 0);
    EXPECT_EQ(keeps->GetSettings().offset, 9.0f);
    EXPECT_EQ(keeps->GetSettings().phase, 12.0f);
}

TEST_F(NoiseControllerTest, DamagedChunksThrowAndLeaveTheSettings)
{
    const auto noise = Make<CNoiseFloatControl>();
    const Bytes bytes = NoiseChunk(*noise);
    Bytes wrong = bytes;
    // 0x1111 is 4369 in decimal, the number that the message reports as received.
    PutInt(wrong, 0, 0x1111);
    const auto read = Make<CNoiseFloatControl>();
    EXPECT_EQ(MessageOf([&] { ReadFrom(wrong, [&](CArchive& a) { read->SerializeNoiseChunk(a); }); }),
              "Wrong Chunk ID. Expected '462', Receive: '4369'");
    Direct::SNoiseSettings marked;
    // 77 marks settings that the read must not touch. Cuts near the end fail after the strength
    // has already been read from the archive, so the new settings may be taken over only once the
    // whole chunk has arrived.
    marked.strength = 77.0f;
    for (size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        read->SetSettings(marked);
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        // MessageOf returns this fixed text when nothing is thrown, so being unequal means that
        // the read threw.
        EXPECT_NE(MessageOf([&] { ReadFrom(cut, [&](CArchive& a) { read->SerializeNoiseChunk(a); }); }),
                  "(no exception)");
        EXPECT_EQ(read->GetSettings().strength, 77.0f);
    }
}

TEST_F(NoiseControllerTest, AWholeRecordRoundTripsWithoutTheCurveListChunk)
{
    const auto noise = Make<CNoiseFloatControl>();
    Direct::SNoiseSettings settings;
    settings.frequency = 3.0f;
    settings.offset = 0.25f;
    noise->SetSettings(settings);
    // The type has no effect on the noise value, yet it has to survive in the record; it is
    // checked on the copy below.
    noise->SetOutOfRangeType(ORT_LOOP, ORT_BEFORE);
    const ref_ptr<CScene> scene = ControllerTests::SceneDriving(noise.get());
    const ControllerTests::CSceneRelease keep(scene);
    const Bytes bytes = ControllerTests::WriteScene(*scene);
    const int controllerChunk = FindChunk(bytes, CHUNK_CONTROLLER, 1);
    ASSERT_GE(controllerChunk, 0);
    // Straight after the out-of-range types: the noise chunk, no curve lists.
    EXPECT_EQ(FindChunk(bytes, NOISE_CHUNK_ID, 258), controllerChunk + 12 + 8);
    EXPECT_EQ(FindChunk(bytes, CHUNK_STD_CONTROLLER, 257), -1);

    const ref_ptr<CScene> read = ControllerTests::ReadScene(bytes);
    const ControllerTests::CSceneRelease release(read);
    const auto* copy = dynamic_cast<CNoiseFloatControl*>(ControllerTests::DrivingController(*read).get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSettings().frequency, 3.0f);
    EXPECT_EQ(copy->GetSettings().offset, 0.25f);
    EXPECT_EQ(copy->GetOutOfRangeType(ORT_BEFORE), ORT_LOOP);
    EXPECT_EQ(copy->GetValue(0.3), noise->GetValue(0.3));
    // Written again, the record takes the same room (the scene numbers its objects anew).
    EXPECT_EQ(ControllerTests::WriteScene(*read).size(), bytes.size());

    // Cut anywhere, the scene is refused with an exception or read, never more.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            // A cut scene may still read, so the result goes straight into a release guard. Only
            // CException is caught: any other exception type fails the test.
            const ControllerTests::CSceneRelease partial(ControllerTests::ReadScene(cut));
        } catch (const CException&) {
        }
    }
}

TEST_F(NoiseControllerTest, AStrengthDrivenByTheControllerItselfIsSkippedWithOneWarning)
{
    const auto noise = Make<CNoiseFloatControl>();
    // The capture is opened before the updates so that their output is counted. Two updates must
    // give one warning, not one each.
    const OstrelTest::CLogCapture log;
    // Scene data is refused when it links this; the stored entry is made directly here.
    noise->SetParamController(noise.get(), 0);
    noise->Update(0.5);
    noise->Update(0.75);
    EXPECT_EQ(log.Count("WARNING: animatable"), 1);
    // The entry points back to its own controller, so it is emptied before the test lets go of its
    // pointer.
    noise->SetParamController(nullptr, 0);
}

} // namespace
} // namespace Ostrel::Scene
