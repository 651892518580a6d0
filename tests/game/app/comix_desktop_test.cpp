// The comic desktops on layouts written to a test folder, driven by a simulated clock at ten steps
// a second: what they build, the scripts' pace without clicks, clicks that finish a printing
// balloon or cut a wait short, the page animation, and the errors for missing or mis-classed
// layers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "game/app/AppRegistration.h"
#include "game/app/ComixBalloon.h"
#include "game/app/ComixDesktop.h"
#include "game/app/ComixPart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/MenuState.h"
#include "game/app/ScreenLayout.h"
#include "game/app/generated/GeneratedSceneClasses.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/menu/MenuRegistration.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/app/ComixLayouts.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::StyleTransparent;
using Ostrel::Controls::StyleVisible;

// Beyond the controls, menu and app types this registers what the place files' scenes are read
// with, and the generated scene classes, one of which the final comic's layout must resolve to.
// The static keeps it to one run per process.
void RegisterComixDesktopTypes()
{
    static const bool registered = [] {
        Ostrel::Controls::RegisterControlsTypes();
        Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
        Ostrel::Reflection::RunStartupRegistrations(KXApp::GetAppTypeRegistrations());
        Ostrel::Scene::EnsureSceneReadingTypes();
        Ostrel::Graphics::PlaceFile::RegisterAnimatedPlaceTypes();
        Ostrel::Reflection::RunStartupRegistrations(__SceneGeneratedCode::GetGeneratedSceneClassRegistrations());
        return true;
    }();
    (void)registered;
}

using OstrelTest::Thrown;

// The least that a data set asks of its application: a graphics object, no sound bank, a fixed
// language and a loading hook that does nothing. No test reads the recorded drawing calls, so
// recording is off.
class CFakeDataApplication final : public KXData::IDataApplication {
public:
    CFakeDataApplication() { graphics.SetRecording(false); }
    Ostrel::Graphics::CGraphics& GetDataGraphics() override { return graphics; }
    Ostrel::Sound::CSampleBank* GetDataSoundBank() override { return nullptr; }
    Ostrel::CString GetLanguage() override { return "EN"; }
    void RunDataLoading() override {}

    Ostrel::Graphics::CRecordingGraphics graphics;
};

// The comic layouts alone, loaded at once.
class CComixTestSet final : public KXData::CKXData {
public:
    CComixTestSet(KXData::IDataApplication* application, const char* layout) : CKXData(application), m_layout(layout)
    {
        // Without the delay, Load has the place files ready when it returns, and the desktop can
        // be built straight after it.
        SetDelayed(false);
    }
    void DeclareResources() override
    {
        AddPlaceFile(m_layout);
        AddPlaceFile(CKXComixDesktop::COMMON_DIALOGS);
    }

private:
    // A bare pointer, not a copy: the caller's string must outlive the set. Build passes string
    // literals.
    const char* m_layout;
};

// Build writes, loads and creates; Step then drives everything by hand. No real time passes, so a
// script of several minutes runs as fast as its steps can be computed.
class ComixDesktopTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    ComixDesktopTest() : CControlsFixture(1024, 765)
    {
        RegisterComixDesktopTypes();
        input.SetBuilder(&builder);
        builder.SetModifier(modifier.get());
    }
    ~ComixDesktopTest() override
    {
        // The desktop is null if a test reset it or never built one, and it may be destroyed while
        // still referenced, so both are checked before Destroy. It goes before the set that its
        // controls were created from.
        if (desktop != nullptr && CBaseControl::IsAlive(desktop.get())) {
            desktop->Destroy();
        }
        desktop.reset();
        set.reset();
    }

    void Write(const DemoData::SLayoutFile& layout)
    {
        // The layout's name is its path below the folder, such as "place/comix_intro.place", the
        // same path that the data set declares.
        OstrelTest::WriteBytes(folder / layout.name, DemoData::WritePlaceFile(layout, {}));
    }
    // Writes the layouts, loads them and builds the desktop.
    template <typename Desktop = CKXComixDesktop>
    Desktop& Build(const DemoData::SLayoutFile& layout, bool withSkipDialog = true)
    {
        Write(layout);
        Write(ComixTest::MakeCommonDialogs(withSkipDialog));
        // The old root puts back what it found: it goes before the new one comes.
        root.reset();
        // The root is opened after both files are written and before Load, which finds them
        // through it.
        root = std::make_unique<OstrelTest::CFileSystemRoot>(folder.Path());
        // The set keeps only the pointer, so it gets a literal rather than the name inside the
        // layout, which may be a temporary. Any name but the final comic's selects the intro.
        set = new CComixTestSet(&dataApplication, layout.name == "place/comix_final.place" ? "place/comix_final.place"
                                                                                             : "place/comix_intro.place");
        set->Load();
        auto* made = new Desktop(nullptr);
        // Kept before any control is created: if a missing layer makes CreateComixControls throw,
        // the test or the destructor can still reach the half-built desktop and destroy it.
        desktop = made;
        desktop->CreateDesktop(&manager, Root(), 0);
        desktop->CreateComixControls(&engine, set.get());
        return *made;
    }

    // One step of the clock: the application's time, then the controls' poll and update.
    void Step()
    {
        // Counted first, so the first step runs at 0.1 s and not at 0.
        ++steps;
        application->Update(Seconds(), 0.1);
        Frame();
    }
    // Worked out from the count each time, so rounding errors do not add up over thousands of
    // steps.
    double Seconds() const { return steps * 0.1; }
    void StepUntil(double seconds)
    {
        // The tolerance stops an extra step when the product falls a hair below the target.
        while (Seconds() + 1e-9 < seconds) {
            Step();
        }
    }
    // Pressed in one step, released in the next.
    void Click()
    {
        // A click takes two steps, 0.2 s, and it is the release that the desktop acts on.
        input.SetButton(0, true);
        Step();
        input.SetButton(0, false);
        Step();
    }
    void RunUntilStep(int32_t step)
    {
        // The limit lets a script that is stuck fail the test's checks instead of looping for
        // ever.
        while (desktop->GetStep() < step && steps < 100000) {
            Step();
        }
    }
    bool Visible(int32_t state) const { return desktop->GetBalloon(state)->HasStyle(StyleVisible); }

    Ostrel::Controls::CControlsBuilder builder{&manager};
    ref_ptr<CCtrlBuilderModifyer> modifier{new CCtrlBuilderModifyer()};
    OstrelTest::CScratchFolder folder;
    std::unique_ptr<OstrelTest::CFileSystemRoot> root;
    CFakeDataApplication dataApplication;
    // The order of these members matters: the engine holds a pointer to the application, and
    // members are destroyed in reverse, so the desktop goes first, then the set, the engine and
    // the application.
    std::unique_ptr<CKXGameApplication> application = CKXGameApplication::Create();
    CKXEngine engine{application.get()};
    ref_ptr<KXData::CKXData> set;
    ref_ptr<CKXComixDesktop> desktop;
    int steps = 0;
};

TEST_F(ComixDesktopTest, TheIntroBuildsItsPageBalloonsVeilAndSkipDialogHidden)
{
    CKXComixDesktop& intro = Build(ComixTest::MakeIntroLayout());
    CMenuPlaceLayerDlg* page = intro.GetPageDialog();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetID(), CKXComixDesktop::PAGE_DIALOG_ID);
    EXPECT_EQ(page->GetWindowRect(), (Ostrel::Controls::CRect{0, 0, 1024, 765}));
    EXPECT_EQ(intro.GetBalloonIds().size(), 13u);
    // The loop relies on the intro's states having consecutive values; each balloon is found by
    // its state and carries that state as its tag.
    for (int32_t state = COMIX_INTRO_1_1; state <= COMIX_INTRO_4_1; ++state) {
        KXMenu::CComixBallonWnd* balloon = intro.GetBalloon(state);
        EXPECT_EQ(balloon->GetMenuStateTag(), state);
        EXPECT_TRUE(balloon->HasStyle(StyleTransparent));
        EXPECT_FALSE(balloon->HasStyle(StyleVisible));
        EXPECT_NE(balloon->GetBody(), nullptr);
    }
    EXPECT_EQ(intro.GetFadeControl()->GetMenuStateTag(), COMIX_FADE_IN);
    EXPECT_FALSE(page->HasStyle(StyleVisible));
    // The skip dialog comes after the hiding, so it alone shows.
    CBaseControl* skip = intro.GetChildByID(COMIX_SKIP_NEXT_DLG);
    EXPECT_TRUE(skip->HasStyle(StyleVisible));
}

TEST_F(ComixDesktopTest, WithoutClicksTheIntroAsksForTheNewGameOnlyAfterAllItsWaits)
{
    Build(ComixTest::MakeIntroLayout());
    Step();
    // The first update runs step 0: balloons hidden, veil brightened.
    EXPECT_EQ(desktop->GetStep(), 1);
    // GetStep gives the step to run next, so at 3 the steps 0, 1 and 2 have run.
    RunUntilStep(3);
    EXPECT_EQ(std::string(desktop->GetPageName().c_str()), "page_1");
    EXPECT_TRUE(desktop->GetPageDialog()->HasStyle(StyleVisible));
    // Step 2 hides a balloon that never showed and shows the next.
    EXPECT_FALSE(Visible(COMIX_INTRO_1_1));
    EXPECT_TRUE(Visible(COMIX_INTRO_1_2));
    // The cap is 400 s of simulated time, well above the 261.5 s that the waits add up to.
    while (engine.GetFadeTarget() != SCREEN_STATE_NEW_GAME && steps < 4000) {
        Step();
    }
    EXPECT_EQ(engine.GetFadeTarget(), SCREEN_STATE_NEW_GAME);
    EXPECT_EQ(desktop->GetStep(), 21);
    EXPECT_GE(Seconds(), 261.5);
    // Each of the 21 steps starts at most one step of the clock late.
    EXPECT_LE(Seconds(), 261.5 + 21 * 0.1 + 0.1);
    // Nothing follows the request.
    for (int extra = 0; extra < 50; ++extra) {
        Step();
    }
    EXPECT_EQ(desktop->GetStep(), 21);
}

TEST_F(ComixDesktopTest, AClickEndsAWaitOnlyOnceTheStepHasLastedTwoSeconds)
{
    Build(ComixTest::MakeIntroLayout());
    RunUntilStep(3);
    const double stepStart = Seconds();
    // The balloon's text has printed by 1.5 s: the click only asks for a skip, too early.
    StepUntil(stepStart + 1.4);
    // The press falls at 1.5 s and the release at 1.6 s into the step, short of the two seconds.
    Click();
    EXPECT_FALSE(desktop->GetBalloon(COMIX_INTRO_1_2)->IsPrinting());
    EXPECT_EQ(desktop->GetStep(), 3);
    StepUntil(stepStart + 2.4);
    // Now the release comes at 2.6 s, so the wait ends there and the next step has begun before
    // 3.0 s.
    Click();
    EXPECT_EQ(desktop->GetStep(), 4);
    EXPECT_LT(Seconds(), stepStart + 3.0);
}

TEST_F(ComixDesktopTest, APrintingBalloonTakesTheFirstClickAndHoldingTheButtonDoesNothing)
{
    Build(ComixTest::MakeIntroLayout());
    RunUntilStep(3);
    const double stepStart = Seconds();
    KXMenu::CComixBallonWnd* balloon = desktop->GetBalloon(COMIX_INTRO_1_2);
    // Two hundred characters are still printing after 2.5 s, when a click could otherwise end the
    // wait.
    balloon->GetBody()->SetText(std::string(200, 'a').c_str());
    StepUntil(stepStart + 2.5);
    ASSERT_TRUE(balloon->IsPrinting());
    // The two seconds are over, yet this click is used up by the printing: the text is completed
    // and the step stays.
    Click();
    EXPECT_FALSE(balloon->IsPrinting());
    EXPECT_EQ(desktop->GetStep(), 3);

    input.SetButton(0, true);
    // Twenty steps, or 2 s, with the button down change nothing; the release afterwards is what
    // ends the wait.
    for (int held = 0; held < 20; ++held) {
        Step();
    }
    EXPECT_EQ(desktop->GetStep(), 3);
    input.SetButton(0, false);
    Step();
    EXPECT_EQ(desktop->GetStep(), 4);
}

TEST_F(ComixDesktopTest, TheSkipCommandAsksForTheNewGameBehindAFade)
{
    Build(ComixTest::MakeIntroLayout());
    // An unrelated command is also answered with true, but it asks for no screen.
    EXPECT_TRUE(desktop->OnCommand(17, nullptr));
    EXPECT_EQ(engine.GetFadeTarget(), SCREEN_STATE_NONE);
    EXPECT_TRUE(desktop->OnCommand(CKXComixDesktop::SKIP_COMMAND, nullptr));
    EXPECT_EQ(engine.GetFadeTarget(), SCREEN_STATE_NEW_GAME);
    EXPECT_FALSE(desktop->OnLButtonUp(1, 1, 0, 0));
}

TEST_F(ComixDesktopTest, TheFinalComicFillsTheWindowAndContinuesTheGameAfterItsWaits)
{
    // Set before Build. The fixture's own size is 1024 x 765, so a page of 1280 x 800 shows that
    // the final comic follows these values.
    ScreenWidth = 1280;
    ScreenHeight = 800;
    // The common dialogs are written without the skip layer, and the final comic must build all
    // the same; the intro fails without it.
    auto& final = Build<CFinalComixPart::CFinalComixDesktop>(ComixTest::MakeFinalLayout(), false);
    EXPECT_EQ(final.GetPageDialog()->GetWindowRect(), (Ostrel::Controls::CRect{0, 0, 1280, 800}));
    EXPECT_EQ(final.GetBalloonIds().size(), 22u);
    EXPECT_EQ(final.GetMenuStates(), std::vector<int32_t>{COMIX_SKIP_NEXT_DLG});
    // The layout's scene is the generated class's: the class animates the pages.
    EXPECT_NE(final.GetLayout().GetGeneratedClass(), nullptr);

    // Step 2 turns the page animation on from off: its time starts again.
    RunUntilStep(3);
    EXPECT_TRUE(final.IsPageAnimationOn());
    // The step that switches the animation on leaves its time at 0; the next one moves it.
    EXPECT_FLOAT_EQ(final.GetPageTime(), 0.0f);
    Step();
    EXPECT_GT(final.GetPageTime(), 0.0f);
    RunUntilStep(4);
    EXPECT_FALSE(final.IsPageAnimationOn());

    while (engine.GetState() != SCREEN_STATE_CONTINUE && steps < 8000) {
        Step();
    }
    EXPECT_EQ(engine.GetState(), SCREEN_STATE_CONTINUE);
    // The final comic changes the state directly, where the intro asks for its next screen through
    // a fade.
    EXPECT_EQ(engine.GetFadeTarget(), SCREEN_STATE_NONE);
    EXPECT_GE(Seconds(), 520.0);
    // The 42 steps may each start up to 0.1 s late, which allows 520 + 4.2 + 0.1 = 524.3 s.
    EXPECT_LE(Seconds(), 520.0 + 42 * 0.1 + 0.1);
}

TEST_F(ComixDesktopTest, MissingOrMisclassedLayersAreReportedByName)
{
    const struct {
        std::function<DemoData::SLayoutFile()> layout;
        bool skipDialog;
        std::string message;
    } cases[] = {
        {[] {
             DemoData::SLayoutFile layout = ComixTest::MakeIntroLayout();
             // The last layer is the balloon of COMIX_INTRO_4_1, the one named in the expected
             // message.
             layout.layers.pop_back();
             return layout;
         },
         true, "Can't find layer 'COMIX_INTRO_4_1' in place file 'place/comix_intro.place'"},
        {[] { return ComixTest::MakeIntroLayout(); }, false,
         "Can't find layer 'ComixSkipNextDlg' in place file 'place/CommonMenuDlg.place'"},
        {[] { return ComixTest::MakeIntroLayout(COMIX_INTRO_2_2); }, true,
         "Layer 'COMIX_INTRO_2_2' in place file 'place/comix_intro.place' is not a 'KXMenu::CComixBallonWnd'"},
    };
    for (const auto& entry : cases) {
        const std::string message = Thrown([&] { Build(entry.layout(), entry.skipDialog); });
        EXPECT_NE(message.find(entry.message), std::string::npos) << message;
        // Build threw, but it had already stored the desktop. It is destroyed and released here,
        // with its set, before the next entry builds another.
        ASSERT_NE(desktop, nullptr);
        desktop->Destroy();
        desktop.reset();
        set.reset();
    }
}

TEST_F(ComixDesktopTest, AMissingPageOrBalloonStopsTheScriptWithTheLookUpsError)
{
    Build(ComixTest::MakeIntroLayout());
    EXPECT_NE(Thrown([&] { desktop->ShowPage("page_9"); }).find("Can't find layer 'page_9'"), std::string::npos);
    // The error names the id as a number: a final comic's state is 58 and has no balloon in the
    // intro.
    EXPECT_NE(Thrown([&] { desktop->GetBalloon(COMIX_FINAL_1_1); }).find("Can't find child by id '58'"),
              std::string::npos);
}

} // namespace
