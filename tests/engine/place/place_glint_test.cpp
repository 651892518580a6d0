// Particle objects of a loaded layout: their instances, the runtime calls they make each update and
// draw (through a recording stand-in of the runtime), culling, damaged settings, and real effects.
#include "PlaceDrawTestSupport.h"
#include "RecordingGlintRuntime.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/scene/controllers/LinearControllers.h"

using namespace PlaceFileTest;
using Ostrel::ref_ptr;

namespace {

// Flag bits of a particle object, combined with | and written into the layout. They have to agree
// with the bits the engine tests when it updates and draws.
constexpr uint32_t kLifetime = 0x1;
constexpr uint32_t kCull = 0x2;
constexpr uint32_t kOnlyVisible = 0x8;
constexpr uint32_t kLocal = 0x10;
constexpr uint32_t kPlayOnce = 0x20;
constexpr uint32_t kMultiple = 0x100;

// Layer "Fx" with the objects; emitter 5 is "spark" of fx/spark.pfx, 6 a name the file lacks, 7 an
// effect file that does not exist.
PlaceTool::SLayout MakeGlintLayout(const std::vector<PlaceTool::SObject>& objects)
{
    PlaceTool::SLayout layout;
    layout.emitters = {{5, "fx/spark.pfx", "spark"}, {6, "fx/spark.pfx", "nope"}, {7, "fx/missing.pfx", "spark"}};
    layout.particleFiles = {"fx/spark.pfx", "fx/missing.pfx"};
    PlaceTool::SLayer layer;
    layer.savedId = 1;
    layer.name = "Fx";
    layer.objects = objects;
    layout.layers = {layer};
    return layout;
}

// Loads layouts of particle objects and, unless told otherwise, puts a recorder in place of the
// particle runtime, so tests can compare the exact calls made.
class PlaceGlintTest : public CPlaceDrawTest {
protected:
    // The swap comes after the load and still catches everything, because runtime emitters are
    // made only when an instance starts in an update. With recording off the real files stay, and
    // missing ones stay missing.
    ref_ptr<CPlaceFile> LoadGlint(const std::vector<PlaceTool::SObject>& objects, bool recording = true)
    {
        ref_ptr<CPlaceFile> file = Load(MakeGlintLayout(objects), "place/fx.place");
        if (recording) {
            for (const auto& particleFile : file->GetParticleLibrary().GetFiles()) {
                static_cast<CGGlintFile*>(particleFile.get())->m_engineFile = m_runtimeFile;
            }
        }
        return file;
    }

    // These checks record a failure but don't stop the test, since a fatal assertion can't be used
    // in a function that returns a value.
    static CPlaceGlintObject& View(CPlaceFile& file, const char* name)
    {
        auto* view = dynamic_cast<CPlaceGlintObject*>(file.FindObject("Fx", name));
        EXPECT_NE(view, nullptr) << name;
        EXPECT_NE(view != nullptr ? view->GetEmitter() : nullptr, nullptr) << name;
        return *view;
    }

    static size_t Instances(CPlaceGlintObject& view) { return view.GetEmitter()->m_instances.size(); }

    // Must stay declared before m_runtimeFile, whose initialiser is given this record. Members are
    // built in order and destroyed in reverse, so the record is there first and goes last.
    SRuntimeRecord m_record;
    ref_ptr<Ostrel::Particles::CGlintFile> m_runtimeFile = MakeRecordingEngineFile(m_record);
};

} // namespace

// Pins the calls and their order over two updates. The callback is set only when the instance
// starts, while colour and tint are sent again each time.
TEST_F(PlaceGlintTest, OneInstanceIsStartedAndAdvancedWithTheOwnersColourPositionAndAge)
{
    PlaceTool::SObject object = PlacedParticles("One", 2, 10, 20, kLifetime);
    object.opacity = 0.5f;
    object.tint = 0xFF00FF00u;
    const ref_ptr<CPlaceFile> file = LoadGlint({object});
    CPlaceGlintObject& view = View(*file, "One");
    m_record.particles = 3;

    view.Update(false, 0.5);
    // Opacity 0.5 arrives as the fourth part of the colour scale, and tint 0xFF00FF00 as full
    // green with full alpha. The second number of Move and Update is 0 in the update that starts
    // the instance and 0.25 after a further step of 0.25.
    EXPECT_EQ(m_record.Take(), (std::vector<std::string>{"SetCreationCallback(set)", "SetColorScale(1, 1, 1, 0.5)",
                                                          "SetTintColor(0.000, 1.000, 0.000, 1.000)", "Move(0.5, 0)",
                                                          "Update(0.5, 0, 10, 20, 0, 1)"}));
    view.Update(false, 0.25);
    EXPECT_EQ(m_record.Take(), (std::vector<std::string>{"SetColorScale(1, 1, 1, 0.5)",
                                                          "SetTintColor(0.000, 1.000, 0.000, 1.000)",
                                                          "Move(0.5, 0.25)", "Update(0.5, 0.25, 10, 20, 0, 1)"}));
    // The second update advanced the same instance and made no other.
    EXPECT_EQ(m_record.created, 1);
    EXPECT_EQ(Instances(view), 1u);
    EXPECT_EQ(view.GetEmitter()->GetParticleCount(), 3);
}

// The local flag decides where the object's position enters: at drawing for local particles, at
// emission for the others.
TEST_F(PlaceGlintTest, LocalParticlesMoveWithTheObjectWorldParticlesStayWhereEmitted)
{
    const ref_ptr<CPlaceFile> file =
        LoadGlint({PlacedParticles("Local", 2, 10, 20, kLifetime | kLocal), PlacedParticles("World", 3, 10, 20, kLifetime)});
    m_record.particles = 1;
    struct SCase {
        const char* name;
        const char* update;
        const char* drawnAt;
        const char* drawnAfterMove;
    };
    // The draw offset is (5, 7) and the object stands at (10, 20). Local particles are updated
    // around the origin and drawn at (15, 27). World particles are updated at (10, 20) and drawn
    // with the bare offset.
    const SCase cases[] = {
        {"Local", "Update(0.1, 0, 0, 0, 0, 1)", "SetOffset(15, 27, 0)", "SetOffset(55, 27, 0)"},
        {"World", "Update(0.1, 0, 10, 20, 0, 1)", "SetOffset(5, 7, 0)", "SetOffset(5, 7, 0)"},
    };
    for (const SCase& c : cases) {
        CPlaceGlintObject& view = View(*file, c.name);
        view.Update(false, 0.1);
        // Only the last call matters here, as the ones before it set up the new instance.
        EXPECT_EQ(m_record.Take().back(), c.update);
        view.Draw(5.0f, 7.0f, false, 1.0f);
        EXPECT_EQ(m_record.Take(), (std::vector<std::string>{c.drawnAt, "Render"}));
        // There is no update between the move and the next draw, so the local offset of 50 + 5 =
        // 55 shows that the position is read while drawing.
        view.GetObject()->GetRect().m_x = 50.0f;
        view.Draw(5.0f, 7.0f, false, 1.0f);
        EXPECT_EQ(m_record.Take(), (std::vector<std::string>{c.drawnAfterMove, "Render"}));
    }
}

// The numbers come out with the rate cut to its whole part. Rate 2.9 counts as 2: the first step
// runs from -1 to 0.5, giving 1.5 * 2 = 3 starts, then 0.5 * 2 = 1 each time. At rate 10 the first
// 1.05 s give 10.5, so 10 start, and the half left over makes the next step of 0.05 s start one
// more.
TEST_F(PlaceGlintTest, MultipleEmittersStartAtTheirRateWithTheFractionCarried)
{
    struct SCase {
        float rate;
        double step;
        std::vector<int> starts;
    };
    // The first update counts from time -1.
    const SCase cases[] = {
        {2.9f, 0.5, {3, 1, 1, 1}},
        {10.0f, 0.05, {10, 1, 0, 1, 0, 1}},
    };
    for (const SCase& c : cases) {
        PlaceTool::SObject object = PlacedParticles("Many", 2, 0, 0, kMultiple);
        object.multipleEmitters = c.rate;
        object.ages[2] = 100.0f;
        const ref_ptr<CPlaceFile> file = LoadGlint({object});
        CPlaceGlintObject& view = View(*file, "Many");
        std::vector<int> starts;
        for (size_t update = 0; update < c.starts.size(); ++update) {
            // The record runs on through all cases, so starts are counted as a difference.
            const int before = m_record.created;
            view.Update(false, c.step);
            starts.push_back(m_record.created - before);
        }
        EXPECT_EQ(starts, c.starts) << c.rate;
        // The next case stores another layout under the same name. Were this file still
        // registered, the load would share it instead of reading the new one.
        m_manager->ReleasePlaceFile(file.get());
    }
}

// As long as particles are reported the instance lives on. Once they are gone, and the delay has
// passed, it is removed together with its runtime emitter.
TEST_F(PlaceGlintTest, WithLifetimeModeAnInstanceEndsOnlyAfterTheDeadDelayWithoutParticles)
{
    PlaceTool::SObject object = PlacedParticles("Many", 2, 0, 0, kMultiple | kLifetime);
    object.multipleEmitters = 1.0f;
    const ref_ptr<CPlaceFile> file = LoadGlint({object});
    CPlaceGlintObject& view = View(*file, "Many");
    m_record.particles = 3;
    // With rate 1 and a start at -1, the three updates reach 1.25, 1.5 and 1.75 s. The whole part
    // stays 1, so no second instance starts and the counts below concern the first alone.
    view.Update(false, 0.25);
    view.Update(false, 0.25);
    EXPECT_EQ(Instances(view), 1u);
    m_record.particles = 0;
    view.Update(false, 0.25);
    EXPECT_EQ(Instances(view), 0u);
    // Its runtime emitter went with it, out of the particle file's list too.
    EXPECT_EQ(m_record.destroyed, 1);
    EXPECT_TRUE(m_runtimeFile->GetEmitters().empty());
}

// Runs the same object with and without the play-once flag. Three steps of one second are enough
// to reach the maximum age.
TEST_F(PlaceGlintTest, OneInstanceLoopsAtTheMaximumAgeUnlessPlayedOnce)
{
    for (const bool once : {false, true}) {
        PlaceTool::SObject object = PlacedParticles("Loop", 2, 0, 0, once ? kPlayOnce : 0u);
        const ref_ptr<CPlaceFile> file = LoadGlint({object});
        CPlaceGlintObject& view = View(*file, "Loop");
        const int createdBefore = m_record.created;
        for (int update = 0; update < 3; ++update) {
            view.Update(false, 1.0);
        }
        // The looping object is back at 0 after the third step, while the other one simply counts
        // on to 3.
        EXPECT_FLOAT_EQ(view.GetEmitter()->m_time, once ? 3.0f : 0.0f);
        // Empties the record, so that only the calls of the fourth update are examined.
        m_record.Take();
        view.Update(false, 1.0);
        const std::vector<std::string> calls = m_record.Take();
        // The restart clears the old particles by a call to the existing runtime emitter.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "KillParticles"), once ? 0 : 1);
        EXPECT_EQ(m_record.created - createdBefore, 1) << "the one instance restarts, it is not replaced";
        m_manager->ReleasePlaceFile(file.get());
    }
}

// Takes one object through the reasons for skipping it: off screen, then hidden. The forced flag
// overrides both for updates, but doesn't bring an off-screen object into the drawing.
TEST_F(PlaceGlintTest, OffScreenObjectsThatUpdateOnlyWhileVisibleAreNeitherUpdatedNorDrawn)
{
    // Radius 40 around x = -100 lies wholly left of the screen.
    const ref_ptr<CPlaceFile> file = LoadGlint({PlacedParticles("Off", 2, -100, 50, kLifetime | kCull | kOnlyVisible)});
    CPlaceGlintObject& view = View(*file, "Off");
    m_record.particles = 1;
    // The right edge is at -100 + 40 = -60. An offset of 70 moves it to 10, which is inside the
    // screen.
    EXPECT_FALSE(view.IsOnScreen(0.0f, 0.0f));
    EXPECT_TRUE(view.IsOnScreen(70.0f, 0.0f));
    view.Update(false, 0.5);
    // A skipped update makes no instance and adds no time, so the object begins from the start
    // when it comes into view.
    EXPECT_EQ(m_record.created, 0);
    EXPECT_FLOAT_EQ(view.GetEmitter()->m_time, 0.0f);

    // Forced, it advances; drawn, it is still culled.
    view.Update(true, 0.5);
    EXPECT_EQ(m_record.created, 1);
    m_record.Take();
    view.Draw(0.0f, 0.0f, true, 1.0f);
    EXPECT_TRUE(m_record.Take().empty());
    view.Draw(70.0f, 0.0f, false, 1.0f);
    EXPECT_EQ(m_record.Take().back(), "Render");

    // A renderer that cannot cull updates it.
    m_graphics->SetViewCulling(false);
    view.Update(false, 0.5);
    // 0.5 from the forced update and 0.5 from this one, which ran although the object is still off
    // screen.
    EXPECT_FLOAT_EQ(view.GetEmitter()->m_time, 1.0f);
    m_graphics->SetViewCulling(true);

    // Hidden, it is frozen unless forced.
    view.GetObject()->GetRect().m_x = 100.0f;
    // The object has been moved onto the screen first, so that hiding is the only thing left to
    // stop it.
    view.GetObject()->m_hidden = true;
    view.Update(false, 0.5);
    EXPECT_FLOAT_EQ(view.GetEmitter()->m_time, 1.0f);
    view.Update(true, 0.5);
    EXPECT_FLOAT_EQ(view.GetEmitter()->m_time, 1.5f);
}

// Values from a damaged file or a long pause must not start instances without limit. Unusable
// numbers start none and stay silent, while merely huge ones are cut to kMaxStartsPerUpdate with
// one warning.
TEST_F(PlaceGlintTest, DamagedRatesAndTimeJumpsStartABoundedNumberOfInstances)
{
    struct SCase {
        const char* what;
        float rate;
        double step;
        int started;
        int warnings;
    };
    // The time jump asks for about 10 * 1,000,000 starts in a single update. The infinite step is
    // treated like the NaN rate, not like a very long step.
    const SCase cases[] = {
        {"NaN rate", std::numeric_limits<float>::quiet_NaN(), 0.5, 0, 0},
        {"negative rate", -5.0f, 0.5, 0, 0},
        {"huge rate", 1.0e30f, 0.5, CGGlintEmitter::kMaxStartsPerUpdate, 1},
        {"time jump", 10.0f, 1.0e6, CGGlintEmitter::kMaxStartsPerUpdate, 1},
        {"infinite step", 10.0f, std::numeric_limits<double>::infinity(), 0, 0},
    };
    for (const SCase& c : cases) {
        PlaceTool::SObject object = PlacedParticles("Many", 2, 0, 0, kMultiple);
        object.multipleEmitters = c.rate;
        object.ages[2] = 1.0e9f;
        const ref_ptr<CPlaceFile> file = LoadGlint({object});
        CPlaceGlintObject& view = View(*file, "Many");
        // Opened after the load, so messages from loading are not counted.
        OstrelTest::CLogCapture log;
        m_record.created = 0;
        view.Update(false, c.step);
        EXPECT_EQ(m_record.created, c.started) << c.what;
        EXPECT_EQ(log.Count("WARNING: "), c.warnings) << c.what;
        m_manager->ReleasePlaceFile(file.get());
    }
}

// Two ways of lacking an effect: id 6 names an emitter that an existing file doesn't have, and id
// 7 names a file that doesn't exist.
TEST_F(PlaceGlintTest, AMissingEffectOrEmitterLeavesTheObjectEmptyWithOneWarning)
{
    PlaceTool::SObject unknown = PlacedParticles("Unknown", 2, 10, 10, kLifetime);
    unknown.emitterId = 6;
    PlaceTool::SObject missing = PlacedParticles("Missing", 3, 10, 10, kLifetime | kMultiple);
    missing.emitterId = 7;
    OstrelTest::CLogCapture log;
    // The recorder must stay out, because it would be set for the missing file too and so give it
    // a runtime.
    const ref_ptr<CPlaceFile> file = LoadGlint({unknown, missing}, false);
    // Loading already logs warnings, and only those added later are of interest.
    const int atLoad = log.Count("WARNING: ");
    for (int update = 0; update < 3; ++update) {
        file->GetLayer("Fx")->UpdateParticles(false, 0.5);
        Ostrel::Graphics::CSpriteBatch batch(*m_graphics, true);
        file->GetLayer("Fx")->DrawToBatch(batch, 0.0f, 0.0f, 1.0f);
    }
    // Three rounds of updating and drawing add a single warning, the one for "nope". It isn't
    // repeated with each update, and the missing file adds nothing after the load.
    EXPECT_EQ(log.Count("WARNING: ") - atLoad, 1);
    EXPECT_EQ(log.Count("WARNING: Particle emitter 'nope'"), 1);
    EXPECT_EQ(Instances(View(*file, "Unknown")), 0u);
    // Instances without a runtime emitter keep their ages and are never alive.
    CPlaceGlintObject& view = View(*file, "Missing");
    // The two cases end differently: the unknown emitter leaves no instances at all, the missing
    // file leaves instances that have nothing to run.
    ASSERT_GT(Instances(view), 0u);
    EXPECT_FALSE(view.GetEmitter()->m_instances.front().IsAlive());
    EXPECT_EQ(view.GetEmitter()->GetParticleCount(), 0);
}

// Uses the real particle runtime, with one particle object directly in the layer and one as the
// last child of the group "Outer".
TEST_F(PlaceGlintTest, RealEffectsRunOnTopLevelObjectsOfTheLayerAndFollowASceneTime)
{
    const ref_ptr<CPlaceFile> file = Load(MakeDrawLayout());
    auto* top = dynamic_cast<CPlaceGlintObject*>(file->FindObject("Mixed", "Fx"));
    ASSERT_NE(top, nullptr);
    PlaceSDK::CPlaceObject* outer = file->FindObject("Mixed", "Outer")->GetObject();
    auto* nested = dynamic_cast<CPlaceGlintObject*>(CPlaceObject::ViewOf(outer->GetChildren().back()));
    ASSERT_NE(nested, nullptr);
    for (int update = 0; update < 5; ++update) {
        file->GetLayer("Mixed")->UpdateParticles(false, 0.1);
    }
    // Five steps of 0.1 don't add up to exactly 0.5 in floating point, hence the tolerance.
    EXPECT_NEAR(top->GetEmitter()->m_time, 0.5f, 1e-5f);
    EXPECT_GT(top->GetEmitter()->GetParticleCount(), 0);
    // The layer's update doesn't enter groups, so the nested object stays at its starting time.
    EXPECT_FLOAT_EQ(nested->GetEmitter()->m_time, 0.0f);

    // The real effect draws through the renderer after the items queued before it.
    m_graphics->SetRecording(true);
    Ostrel::Graphics::CSpriteBatch batch(*m_graphics, true);
    file->GetLayer("Mixed")->DrawToBatch(batch, 0.0f, 0.0f, 1.0f);
    ASSERT_GE(m_graphics->GetDraws().size(), 3u);
    // Particles are drawn outside the batch, so the batch has to send what it holds first.
    // Otherwise sprite A would come after the particles and cover them.
    EXPECT_EQ(m_graphics->GetDraws().front().count, 1) << "sprite A alone, flushed before the particles";

    // With a Time controller the scene owns the time: updates do not advance it.
    Ostrel::Graphics::PlaceFile::RegisterAnimatedPlaceTypes();
    // The target read in the following line must exist by then, and the types it needs are
    // registered just before.
    top->GetObject()->CreateAnimatable();
    const ref_ptr<Ostrel::Scene::CAnimatable> wrapper = top->GetObject()->GetTarget();
    ASSERT_TRUE(wrapper);
    // The index is checked before use because it goes straight into SetParamControllerAt.
    const int32_t index = wrapper->FindParam("Time");
    ASSERT_GE(index, 0);
    const ref_ptr<Ostrel::Scene::CLinearFloatCtrl> line(new Ostrel::Scene::CLinearFloatCtrl());
    ASSERT_TRUE(wrapper->SetParamControllerAt(line.get(), index));
    // Set by hand to a known value: an update that still advanced the time would leave 2.1.
    top->GetEmitter()->m_time = 2.0f;
    top->Update(false, 0.1);
    EXPECT_FLOAT_EQ(top->GetEmitter()->m_time, 2.0f);
}
