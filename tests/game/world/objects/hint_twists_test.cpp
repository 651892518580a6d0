// The hint twists: the manager's loading of the demo data's twist layers, the snake of a twist
// switched on (drawn only by its overlay), the screen filter with the panel offsets, and the layers
// the loading refuses or leaves out.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/sdk/base/Spline.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "game/menu/MenuState.h"
#include "game/world/level/HintManager.h"
#include "game/world/level/HintTwists.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/level/RecordingDataApplication.h"
#include "tests/game/world/script/RecordingScriptDesktop.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::ref_ptr;
using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;

// The files the twists and their snake take from the game screen's set.
class CTwistData final : public KXData::CKXData {
public:
    // Delay is switched off before Load runs, because SetUp builds the level and the manager
    // straight after it with no further loading step.
    explicit CTwistData(KXData::IDataApplication* application) : CKXData(application) { SetDelayed(false); }
    void DeclareResources() override
    {
        AddPlaceFile("place/GameMenus.place");
        AddPlaceFile("place/interier.place");
        AddGlintFile("particles/hints.pfx");
    }
};

// Loads the demo data's layouts and hint effects, then makes a level and an initialised manager.
// Start is left to the tests: until it runs the level holds no twists, which lets a test load
// layers of its own under the same ids.
class HintTwistsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root.emplace(fs::path(OSTREL_DEMO_DIR) / "data");
        ASSERT_TRUE(m_root->IsSet());
        // The type registry is shared by the whole process while SetUp runs again for each test,
        // so the game's types are registered only if they are not there yet.
        if (Ostrel::Reflection::CReflection::Instance()->FindType("KXObjects::IGameObject") == nullptr) {
            Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetObjectTypeRegistrations());
        }
        // The interior's layout carries a scene.
        Ostrel::Scene::EnsureSceneReadingTypes();
        // The animated place types and the scene types above have to be known before Load reads
        // the layouts that use them.
        Ostrel::Graphics::PlaceFile::RegisterAnimatedPlaceTypes();
        app.graphics.SetRecording(false);
        particles.Init();
        Ostrel::Graphics::PlaceFile::GetPlaceFileManager(app.graphics)->SetParticleFiles(particles.GetManager());
        data = new CTwistData(&app);
        // Thrown gives "(none)" when nothing was thrown and the exception's text otherwise, so a
        // failed load shows its reason in the test output.
        ASSERT_EQ(OstrelTest::Thrown([&] { data->Load(); }), "(none)");
        level = std::make_unique<CKXLevel>(nullptr, data.get());
        manager = new CKXHintTwistManager();
        manager->Init(level.get(), nullptr, HINTS_MANGER);
    }
    void TearDown() override
    {
        // A fatal assertion in SetUp skips the test's body but not TearDown, so the manager may
        // still be null here. When it exists it is shut down while its level is alive, since its
        // twists are objects of that level. The level goes next, and last the data it was built
        // over.
        if (manager != nullptr) {
            manager->OnShutdown();
        }
        manager = nullptr;
        level.reset();
        data = nullptr;
        app.graphics.SetFileManagers(nullptr, nullptr, nullptr);
    }

    // Gives null when the id is not held by the level as well as when its holder is another kind
    // of object. Tests that dereference the result at once rely on the twist having been loaded.
    CKXMenuHintTwist* Twist(int32_t id) const { return dynamic_cast<CKXMenuHintTwist*>(level->FindObjectByID(id)); }
    // The twist keeps only the id of its effect, and 0 means it has none. The effect itself
    // belongs to the level's manager, so the pointer should be fetched again after an update that
    // may remove it.
    CKXGameGlintManager::CEffect* Snake(const CKXMenuHintTwist& twist) const
    {
        return level->GetGlintManager().FindEffect(static_cast<uint32_t>(twist.GetHintEffectId()));
    }

    // A spline object of the test layout with its points in canvas pixels.
    PlaceObject* AddOutline(Ostrel::Graphics::PlaceFile::CPlaceLayer& layer, const char* name,
                            const std::vector<std::pair<float, float>>& points)
    {
        PlaceSDK::CPlaceDoc& document = layout.File().GetDocument();
        PlaceSDK::CPlaceObject* object = document.GetFactory()->CreateSplineObject(&document);
        object->m_name = name;
        PlaceSDK::CSpline& spline = *object->GetSplineMask();
        for (const auto& [x, y] : points) {
            PlaceSDK::CSplinePoint& point = spline.AppendPoint();
            // Both tangents lie on the point itself, so the sides run straight from corner to
            // corner and the outline's length is that of the polygon.
            point.position = point.inTangent = point.outTangent = {x, y, 0.0f};
            point.inTangentKind = point.outTangentKind = PlaceSDK::TangentFree;
        }
        // Closing joins the last point to the first: three points make a whole triangle.
        spline.SetClosed(true);
        document.GetFactory()->AddObjectToLayer(layer.m_layer, object);
        // The same object seen through the engine's type, not a copy, so properties set on the
        // result belong to the object in the layer.
        return PlaceObject::ViewOf(object);
    }

    // The particle system is built from app.graphics, so app is declared before it and outlives
    // it.
    WorldTest::CRecordingDataApplication app;
    Ostrel::Particles::CParticleSystem particles{app.graphics};
    std::optional<OstrelTest::CFileSystemRoot> m_root;
    ref_ptr<CTwistData> data;
    std::unique_ptr<CKXLevel> level;
    ref_ptr<CKXHintTwistManager> manager;
    ControlsTest::CTestLayout layout;
};

TEST_F(HintTwistsTest, StartMakesATwistOfEachOutlineOfBothLayersAsAnInvisibleLevelObject)
{
    manager->Start();
    const auto& twists = manager->GetTwists();
    // Indices 0 to 20 are the 21 twists of the game screen and 21 to 25 the 5 of the interior.
    // Adding an outline to either demo layer changes this count and the positions checked below.
    ASSERT_EQ(twists.size(), 26u);
    // The game screen's layer first, in layer order, then the interior's.
    EXPECT_EQ(twists.front()->GetId(), HINT_MARKET_BTN_OK);
    EXPECT_EQ(twists[20]->GetId(), HINT_TWIST_TRASH);
    EXPECT_EQ(twists[21]->GetId(), HINT_TWIST_INTER_VITRAZH);
    EXPECT_EQ(twists.back()->GetId(), HINT_TWIST_INTER_COINS_BOOK);
    for (const ref_ptr<CKXMenuHintTwist>& twist : twists) {
        SCOPED_TRACE(twist->GetId());
        EXPECT_EQ(level->FindObjectByID(twist->GetId()), twist.get());
        // The outline lives in the hint shape alone: the twist has neither a place object nor
        // bounds, although it was made from an object of the layout.
        EXPECT_EQ(twist->GetPlaceObject(), nullptr);
        EXPECT_EQ(twist->GetBounds(), KXObjects::SObjectRect{});
        EXPECT_FALSE(twist->IsVisible());
        EXPECT_FALSE(twist->IsActive());
        EXPECT_FALSE(twist->IsHoverAble());
        EXPECT_TRUE(twist->IsDrawnAfterControls());
        EXPECT_TRUE(twist->GetHintShape().HasOutline());
        EXPECT_FALSE(twist->IsHintActive());
    }
    // The task list's outline stands 4 pixels round (380, 6, 320, 54): its centre is the box's.
    EXPECT_NEAR(Twist(HINT_TWIST_TASK_LIST)->GetHintCentre().x, 540.0f, 0.01f);
    // The margin is the same on opposite sides and cancels out: 380 + 320 / 2 = 540 and 6 + 54 / 2
    // = 33.
    EXPECT_NEAR(Twist(HINT_TWIST_TASK_LIST)->GetHintCentre().y, 33.0f, 0.01f);

    // TearDown shuts the manager down again, so OnShutdown has to cope with a list that is already
    // empty.
    manager->OnShutdown();
    EXPECT_TRUE(manager->GetTwists().empty());
}

TEST_F(HintTwistsTest, ASwitchedOnTwistRunsItsSnakeAtFiveHundredPixelsASecondAndOnlyItsOverlayDrawsIt)
{
    manager->Start();
    CKXMenuHintTwist& twist = *Twist(HINT_TWIST_TASK_LIST);
    // A time of 0 does not mean no time: it selects the default of 300 seconds, as the next check
    // shows.
    twist.SetHint(true, 0.0f);
    EXPECT_FLOAT_EQ(twist.GetHintTimeLeft(), 300.0f);
    // The snake is looked up only after an update, which creates it. A step of 0 is enough and
    // spends none of the hint's time.
    twist.Update(0.0f, 0.0f);
    CKXGameGlintManager::CEffect* snake = Snake(twist);
    ASSERT_NE(snake, nullptr);
    // With autoDraw off the effect manager leaves the snake alone, so it appears only when the
    // twist's overlay draws it.
    EXPECT_FALSE(snake->autoDraw);
    // The outline starts 6 pixels along its top edge at (382, 2): a tenth of a second is 50 more.
    snake->time = 0.1f;
    // The position follows from the effect's own clock, not from the step passed in: 0.1 x 500 =
    // 50, so x goes from 382 to 432 while y stays 2 along the top edge.
    twist.Update(0.0f, 0.0f);
    EXPECT_NEAR(snake->anchor.GetStoredPoint().x, 432, 1);
    EXPECT_NEAR(snake->anchor.GetStoredPoint().y, 2, 1);

    twist.SetDrawPosition(0, 0);
    twist.DrawOverlay();
    EXPECT_TRUE(snake->drawn);

    // Its time runs out: the snake goes at the next update.
    twist.Update(301.0f, 0.0f);
    // The step of 301 seconds is longer than the 300 left, so this update switches the hint off.
    // The following one drops the effect and sets the id back to 0.
    EXPECT_FALSE(twist.IsHintActive());
    twist.Update(0.0f, 0.0f);
    EXPECT_EQ(twist.GetHintEffectId(), 0);
    EXPECT_EQ(level->GetGlintManager().GetEffectCount(), 0u);
}

TEST_F(HintTwistsTest, TheScreenFilterAndThePanelShiftDecideWhereARunningTwistIsDrawn)
{
    // A row is a set of open desktop states with the groups of twists that may show in it. The
    // game mode state stays in the list under the market, help and pause dialogs, so its presence
    // alone must not let the top and bottom groups through.
    const struct {
        const char* screen;
        std::vector<int32_t> states;
        bool market;
        bool top;
        bool bottom;
        bool interior;
    } screens[] = {
        {"game screen", {SHOW_TERRA_MENUS, MENU_GAME_MODE}, false, true, true, false},
        {"market open", {MENU_GAME_MODE, SHOW_MARKET_DLG}, true, false, false, false},
        {"help open", {MENU_GAME_MODE, SHOW_HELP_DLG}, false, false, false, false},
        {"pause menu", {MENU_GAME_MODE, SHOW_PAUSE_MENU_DLG}, false, false, false, false},
        {"interior", {SHOW_INTERIER_DLG, _SHOW_INTERIER_DLG_}, false, false, false, true},
    };
    for (const auto& row : screens) {
        SCOPED_TRACE(row.screen);
        ScriptTest::CRecordingScriptDesktop desktop;
        desktop.states = row.states;
        // One id stands for each group: market, top bar, bottom panel and interior.
        EXPECT_EQ(IsTwistScreenOpen(HINT_MARKET_MARKET_SLOTS, &desktop), row.market);
        EXPECT_EQ(IsTwistScreenOpen(HINT_TWIST_MONEY, &desktop), row.top);
        EXPECT_EQ(IsTwistScreenOpen(HINT_TWIST_STORAGE, &desktop), row.bottom);
        EXPECT_EQ(IsTwistScreenOpen(HINT_TWIST_INTER_CLOSE, &desktop), row.interior);
        // These two ids belong to none of the four groups and pass in every row, even under the
        // pause menu.
        EXPECT_TRUE(IsTwistScreenOpen(HINT_TWIST_TRASH, &desktop));
        EXPECT_TRUE(IsTwistScreenOpen(HINT_MARKET_SECTION_BEGIN__, &desktop));
    }
    // In a 1024 x 765 window all stand at their layout places; in a taller one (the canvas 100
    // pixels down) the top bar's stay at the top and the bottom panel's move down twice as far.
    for (const int32_t oy : {0, 100}) {
        SCOPED_TRACE(oy);
        // The shift is added to the canvas offset. With an offset of 100 the top bar gets -100 and
        // ends at 0, the bottom panel gets +100 and ends at 200, and the rest get 0 and stay at
        // 100. With an offset of 0 there is no shift.
        EXPECT_EQ(oy + GetTwistPanelShift(HINT_TWIST_MONEY, oy), 0);
        EXPECT_EQ(oy + GetTwistPanelShift(HINT_TWIST_TASK_LIST, oy), 0);
        // This id moves with the bottom panel, although its name speaks of a top.
        EXPECT_EQ(oy + GetTwistPanelShift(HINT_TWIST_GAME_PANEL_TOP_BEGIN_, oy), 2 * oy);
        EXPECT_EQ(oy + GetTwistPanelShift(HINT_TWIST_STORAGE, oy), 2 * oy);
        EXPECT_EQ(oy + GetTwistPanelShift(HINT_TWIST_SKILL_0, oy), 2 * oy);
        EXPECT_EQ(oy + GetTwistPanelShift(HINT_MARKET_BTN_OK, oy), oy);
        EXPECT_EQ(oy + GetTwistPanelShift(HINT_TWIST_TRASH, oy), oy);
    }
}

TEST_F(HintTwistsTest, DrawTwistsDrawsTheRunningTwistsOfTheOpenScreensAtTheirOffsets)
{
    manager->Start();
    ScriptTest::CRecordingScriptDesktop desktop;
    desktop.states = {SHOW_TERRA_MENUS, MENU_GAME_MODE};
    // The game desktop is the level's stack; the recording desktop stands for it.
    level->SetMenuStateStack(&desktop);
    // The y values follow from the offset of 50 set below: 50 - 50 = 0 for the top bar, 50 + 50 =
    // 100 for the bottom panel and 50 without a shift. The market twist runs but its screen is
    // closed, and the money twist is off.
    const struct {
        int32_t id;
        bool on;
        bool drawn;
        int32_t y;
    } rows[] = {
        {HINT_TWIST_TASK_LIST, true, true, 0},
        {HINT_TWIST_STORAGE, true, true, 100},
        {HINT_TWIST_TRASH, true, true, 50},
        {HINT_MARKET_BTN_OK, true, false, -1},
        {HINT_TWIST_MONEY, false, false, -1},
    };
    for (const auto& row : rows) {
        Twist(row.id)->SetHint(row.on, 10.0f);
        Twist(row.id)->Update(0.0f, 0.0f);
        // A draw position of -1 cannot come from the offsets used here, so it marks a twist that
        // DrawTwists passed over.
        Twist(row.id)->SetDrawPosition(-1, -1);
    }
    manager->SetDrawOffset(7, 50);
    manager->DrawTwists();
    // The desktop is local to this test and is gone before TearDown runs, so the level must let go
    // of it here.
    level->SetMenuStateStack(nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const CKXMenuHintTwist& twist = *Twist(row.id);
        EXPECT_EQ(twist.GetDrawY(), row.y);
        EXPECT_EQ(twist.GetDrawX(), row.drawn ? 7 : -1);
        const CKXGameGlintManager::CEffect* snake = Snake(twist);
        // False covers two cases: the market twist has a snake that was not drawn, and the money
        // twist, being off, has none.
        EXPECT_EQ(snake != nullptr && snake->drawn, row.drawn);
    }
}

TEST_F(HintTwistsTest, ALayerWithAnUnknownNameOrATakenIdFailsAndAnObjectThatIsNoSplineIsLeftOut)
{
    // The object's name is looked up in the level's id enumeration to give the twist its id, so a
    // name outside it stops the loading with an exception.
    Ostrel::Graphics::PlaceFile::CPlaceLayer& unknown = layout.AddLayer("Unknown");
    AddOutline(unknown, "NOT_A_LEVEL_OBJECT", {{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(OstrelTest::Thrown([&] { manager->LoadTwists(unknown); }), "EnumName: NOT_A_LEVEL_OBJECT. Not Found!!!");

    Ostrel::Graphics::PlaceFile::CPlaceLayer& twice = layout.AddLayer("Twice");
    AddOutline(twice, "HINT_TWIST_MONEY", {{0, 0}, {10, 0}, {10, 10}});
    AddOutline(twice, "HINT_TWIST_MONEY", {{0, 0}, {20, 0}, {20, 20}});
    // The first outline has already taken the id in the level, so adding the second one fails. The
    // mixed layer below uses other ids and does not depend on what this attempt left behind.
    EXPECT_EQ(OstrelTest::Thrown([&] { manager->LoadTwists(twice); }), "AddObject: Object ID Duplicate");

    OstrelTest::CLogCapture log;
    Ostrel::Graphics::PlaceFile::CPlaceLayer& mixed = layout.AddLayer("Mixed");
    // A plain object instead of a spline. Even with after_controls set it makes no twist, and it
    // costs a warning rather than an exception, so the two outlines after it are still loaded.
    layout.Add(mixed, "HINT_TWIST_STORAGE", {0, 0, 40, 20}).Bool("after_controls", true);
    // Three equal points make a valid spline whose length is 0.
    AddOutline(mixed, "HINT_TWIST_TRASH", {{5, 5}, {5, 5}, {5, 5}});
    ControlsTest::CTestObject(AddOutline(mixed, "HINT_TWIST_COLLECTION", {{0, 0}, {40, 0}, {40, 40}}),
                              &layout.File().GetDocument())
        .Bool("after_controls", false);
    manager->LoadTwists(mixed);
    EXPECT_EQ(Twist(HINT_TWIST_STORAGE), nullptr);
    EXPECT_NE(log.Text().find("WARNING: twist 'HINT_TWIST_STORAGE' is no spline"), std::string::npos) << log.Text();

    // An outline of no length never starts its snake.
    CKXMenuHintTwist& flat = *Twist(HINT_TWIST_TRASH);
    flat.SetHint(true, 10.0f);
    flat.Update(0.1f, 0.0f);
    EXPECT_EQ(flat.GetHintEffectId(), 0);

    // A twist kept under the controls runs but is never drawn.
    CKXMenuHintTwist& under = *Twist(HINT_TWIST_COLLECTION);
    EXPECT_FALSE(under.IsDrawnAfterControls());
    under.SetHint(true, 10.0f);
    under.Update(0.1f, 0.0f);
    ASSERT_NE(Snake(under), nullptr);
    // The snake exists, so the missing drawing comes from the after_controls flag and not from a
    // twist that never started.
    under.DrawOverlay();
    EXPECT_FALSE(Snake(under)->drawn);
}

TEST_F(HintTwistsTest, TheManagerMakesHintTextsForItsLevel)
{
    // The flag alone decides here: true gives no text, false gives a new one, with the same
    // manager and level.
    EXPECT_EQ(manager->CreateHintText(true), nullptr);
    const ref_ptr<CHintText> text = manager->CreateHintText(false);
    ASSERT_NE(text, nullptr);
    // Never shown, without a desktop: done.
    EXPECT_FALSE(text->IsShown());
    // A text that could not be shown counts as done, so code waiting for it to finish is not held
    // up.
    EXPECT_TRUE(text->IsDone());
}

} // namespace
