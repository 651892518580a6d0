// The comic balloons: registration by name, the body built into the window with the window's
// picture and the state's text, the text kept at its laid-out margins, printing and its end, the
// opacity of the fade curves, and the classes the layout must give the window, body and label.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "game/app/AppRegistration.h"
#include "game/app/ComixBalloon.h"
#include "game/menu/MenuState.h"
#include "game/app/ScreenLayout.h"
#include "game/menu/MenuRegistration.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using KXMenu::CComixBallonWnd;
using KXMenu::CComixScaledBalloon;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;

// The static's initialiser runs once per process, so each test's fixture can call this and the
// types are still registered only once, in the order controls, menu, app.
void RegisterBalloonTypes()
{
    static const bool registered = [] {
        Ostrel::Controls::RegisterControlsTypes();
        Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
        Ostrel::Reflection::RunStartupRegistrations(KXApp::GetAppTypeRegistrations());
        return true;
    }();
    (void)registered;
}

using OstrelTest::Thrown;

// Supplies what a balloon needs to be built from a layout: registered classes, a builder the input
// knows, and an in-memory layout that each test fills. Nothing is loaded from disk here.
class ComixBalloonTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    ComixBalloonTest()
    {
        RegisterBalloonTypes();
        input.SetBuilder(&builder);
        builder.SetModifier(modifier.get());
    }

    // The body layer: a 300 x 200 body at (50, 40) with its label at (20, 30)-(280, 170) inside it.
    void BodyLayer(const char* bodyClass = "KXMenu::CComixScaledBalloon", const char* labelClass = "CMenuPrintedStatic",
                   int32_t labelId = 1)
    {
        Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = layout.AddLayer("ComixBalloon");
        layout.Add(layer, "body", {50, 40, 350, 240}).String("class", bodyClass);
        // The label's rectangle is given in the layer's coordinates, not the body's. Less the
        // body's corner it starts at 70 - 50 = 20 and 70 - 40 = 30, and it ends 350 - 330 = 20 and
        // 240 - 210 = 30 short of the body's far edges. Those four numbers are the margins the
        // tests expect.
        layout.Add(layer, "text", {70, 70, 330, 210}).String("class", labelClass).Int("id", labelId);
    }
    // Creates the window only; no body exists until a test calls Setup. The default 240 x 120
    // differs from the layer's 300 x 200 body on purpose of the checks: a body that kept its
    // laid-out size would show.
    ref_ptr<CComixBallonWnd> Window(int32_t width = 240, int32_t height = 120)
    {
        ref_ptr<CComixBallonWnd> window(new CComixBallonWnd());
        window->CreateDialog(&manager, Root(), 100, 100, width, height, 0);
        return window;
    }

    Ostrel::Controls::CControlsBuilder builder{&manager};
    ref_ptr<CCtrlBuilderModifyer> modifier{new CCtrlBuilderModifyer()};
    ControlsTest::CTestLayout layout;
};

TEST_F(ComixBalloonTest, BothClassesAreCreatedByNameWithTheirStyles)
{
    // The second style holds the first one's bit and 0x20000000 besides, so the two classes cannot
    // be mistaken for each other by style.
    const struct {
        const char* name;
        uint32_t style;
    } cases[] = {{"KXMenu::CComixBallonWnd", 0x10000000u}, {"KXMenu::CComixScaledBalloon", 0x30000000u}};
    for (const auto& entry : cases) {
        const Ostrel::Reflection::CTypeInfo* type = Ostrel::Reflection::CReflection::Instance()->FindType(entry.name);
        ASSERT_NE(type, nullptr) << entry.name;
        EXPECT_TRUE(
            type->IsDerivedFrom(Ostrel::Reflection::CReflection::GetTypeInfo(typeid(Ostrel::Controls::CDialog))));
        const Ostrel::Controls::CDefaultStyleAttribute* style = Ostrel::Controls::FindDefaultStyle(*type);
        ASSERT_NE(style, nullptr) << entry.name;
        EXPECT_EQ(style->GetStyle(), entry.style) << entry.name;
        EXPECT_NE(Ostrel::Controls::CreateControlInstance(*type), nullptr) << entry.name;
    }
}

TEST_F(ComixBalloonTest, SetupBuildsTheBodyBehindTheWindowsChildrenWithTheStatesNameAsMissingText)
{
    BodyLayer();
    const ref_ptr<CComixBallonWnd> window = Window();
    // This child exists before Setup, so the check on the front of the child list proves that the
    // body is put before existing children and not appended.
    const ref_ptr<CBaseControl> other = Make("other", {0, 0, 10, 10}, 0, window.get());
    // The capture has to be in place before Setup, because the locale warning is logged while
    // Setup looks up the text.
    OstrelTest::CLogCapture log;

    window->Setup(nullptr, COMIX_INTRO_2_3, layout.File());

    EXPECT_EQ(window->GetID(), COMIX_INTRO_2_3);
    CComixScaledBalloon* body = window->GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetID(), CComixBallonWnd::BODY_ID);
    EXPECT_EQ(window->GetChildren().front().get(), body);
    // The body takes the window's size at the window's origin; the layer's own corner (50, 40) and
    // 300 x 200 size are dropped.
    EXPECT_EQ(body->GetWindowRect(), (CRect{0, 0, 240, 120}));
    // The locale holds no text for the state: its name stands in, with the warning.
    EXPECT_EQ(std::string(body->GetTextControl()->GetText().c_str()), "COMIX_INTRO_2_3");
    EXPECT_TRUE(log.Contains("WARNING: Can't find String 'COMIX_INTRO_2_3' in Locale"));
    // The label keeps its margins of 20, 30, 20, 30 inside the window's size.
    EXPECT_EQ(body->GetTextMargins(), (CRect{20, 30, 20, 30}));
    // The far edges come from the new size less the margins: 240 - 20 = 220 and 120 - 30 = 90.
    EXPECT_EQ(body->GetTextControl()->GetWindowRect(), (CRect{20, 30, 220, 90}));
}

TEST_F(ComixBalloonTest, TheLabelFollowsTheBodysSizeAtItsMargins)
{
    BodyLayer();
    const ref_ptr<CComixBallonWnd> window = Window(300, 200);
    window->Setup(nullptr, COMIX_FINAL_1_1, layout.File());
    CComixScaledBalloon* body = window->GetBody();
    // At 300 x 200 the window matches the layer's body, so the label lies just where the layout
    // put it.
    EXPECT_EQ(body->GetTextControl()->GetWindowRect(), (CRect{20, 30, 280, 170}));
    body->SetRect({0, 0, 400, 250});
    // The label is laid out again explicitly after the resize. Its margins hold while its size
    // grows: 400 - 20 = 380 and 250 - 30 = 220.
    body->LayoutText();
    EXPECT_EQ(body->GetTextControl()->GetWindowRect(), (CRect{20, 30, 380, 220}));
}

TEST_F(ComixBalloonTest, APrintingTextTakesAFinishAndAFinishedOneIsLeftAlone)
{
    BodyLayer();
    const ref_ptr<CComixBallonWnd> window = Window();
    window->Setup(nullptr, COMIX_INTRO_1_1, layout.File());
    CMenuPrintedStatic* text = window->GetBody()->GetTextControl();
    window->UpdateTree(0.1f);
    EXPECT_TRUE(window->IsPrinting());
    EXPECT_FLOAT_EQ(text->GetPrintTime(), 0.1f);

    window->FinishPrinting();
    // Finishing works by moving the print time 1000 s on, from 0.1 to 1000.1, rather than by
    // setting a separate end.
    EXPECT_FLOAT_EQ(text->GetPrintTime(), 1000.1f);
    // The printing ends at once: the whole text shows at the next drawing, and the time stays.
    EXPECT_FALSE(window->IsPrinting());
    window->UpdateTree(0.1f);
    EXPECT_FLOAT_EQ(text->GetPrintTime(), 1000.1f);

    const float finishedAt = text->GetPrintTime();
    // A second finish must not add another 1000 s. The comparison is exact because the time may
    // not change at all.
    window->FinishPrinting();
    EXPECT_EQ(text->GetPrintTime(), finishedAt);

    // A new text prints from its start again.
    window->GetBody()->SetText("again");
    EXPECT_TRUE(window->IsPrinting());
    EXPECT_EQ(text->GetPrintTime(), 0.0f);
}

TEST_F(ComixBalloonTest, OpacityFollowsTheHideCurveBeforeTheShowCurveAndIsClamped)
{
    BodyLayer();
    const ref_ptr<CComixBallonWnd> window = Window();
    window->Setup(nullptr, COMIX_INTRO_1_1, layout.File());
    // The window starts hidden, so that Show has a fade to begin.
    window->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    window->Show();
    EXPECT_TRUE(window->HasLiveShowCurve());
    EXPECT_FLOAT_EQ(window->GetOpacity(), 0.0f);
    // Four steps make 0.4 s, which is past the end of the show curve even with its lag of one
    // step. The curve is then dropped and the opacity rests at 1.
    for (int step = 0; step < 4; ++step) {
        window->Update(0.1f);
    }
    EXPECT_FALSE(window->HasLiveShowCurve());
    EXPECT_FLOAT_EQ(window->GetOpacity(), 1.0f);

    window->Hide();
    // Hide only starts the fade: the window stays visible until its curve has run out.
    EXPECT_TRUE(window->IsVisibleInTree());
    // A curve's time lags one step: two steps of 0.125 s put it 0.125 s in.
    window->Update(0.125f);
    // The steps of 0.125 s are exact in binary, so the comparisons with the curve's end below do
    // not hang on rounding.
    window->Update(0.125f);
    EXPECT_FLOAT_EQ(window->GetOpacity(), 0.5f);
    // At its end the curve still holds the window; past it the window goes.
    window->Update(0.125f);
    // The third step puts the curve at 0.25 s, its end, and the fourth at 0.375 s, beyond it. Only
    // the latter clears the visible style.
    EXPECT_TRUE(window->HasStyle(Ostrel::Controls::StyleVisible));
    window->Update(0.125f);
    EXPECT_FALSE(window->HasStyle(Ostrel::Controls::StyleVisible));
}

// Its hide curve runs from 1.5 down to -0.5 in 0.25 s, outside the range of an opacity at both
// ends. Hide reaches it through the virtual call.
class COvershootingBalloon final : public CComixBallonWnd {
public:
    void StartHideAnimation() override { m_hideCurve = MakeCurve(1.5f, -0.5f, 0.25f); }
};

TEST_F(ComixBalloonTest, ACurveBeyondTheRangeIsClamped)
{
    // No Setup is called: the fade needs neither a body nor a layout.
    const ref_ptr<COvershootingBalloon> window(new COvershootingBalloon());
    window->CreateDialog(&manager, Root(), 0, 0, 10, 10, 0);
    window->Hide();
    EXPECT_FLOAT_EQ(window->GetOpacity(), 1.0f);
    window->Update(0.25f);
    // Because of the one-step lag, the second update is what brings the curve to 0.25 s and its
    // raw value of -0.5, which must read as 0.
    window->Update(0.25f);
    EXPECT_FLOAT_EQ(window->GetOpacity(), 0.0f);
}

TEST_F(ComixBalloonTest, ABodyOrLabelOfAnotherClassOrNoLabelIsRefusedByName)
{
    // One fault per entry: the body's class, the label's class, then a label with id 2 where Setup
    // looks for id 1.
    const struct {
        const char* bodyClass;
        const char* labelClass;
        int32_t labelId;
        const char* message;
    } cases[] = {
        {"CMenuDialog", "CMenuPrintedStatic", 1,
         "Layer 'ComixBalloon' in place file 'test.place' is not a 'KXMenu::CComixScaledBalloon'"},
        {"KXMenu::CComixScaledBalloon", "Ostrel::Controls::CStatic", 1, "Child with id '1' is not a 'CMenuPrintedStatic'"},
        {"KXMenu::CComixScaledBalloon", "CMenuPrintedStatic", 2, "Can't find child by id '1'"},
    };
    for (const auto& entry : cases) {
        // Each entry fills a layout of its own, so there is never more than one 'ComixBalloon'
        // layer to find.
        ControlsTest::CTestLayout own;
        Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = own.AddLayer("ComixBalloon");
        own.Add(layer, "body", {0, 0, 300, 200}).String("class", entry.bodyClass);
        own.Add(layer, "text", {20, 30, 280, 170}).String("class", entry.labelClass).Int("id", entry.labelId);
        const ref_ptr<CComixBallonWnd> window = Window();
        const std::string message = Thrown([&] { window->Setup(nullptr, COMIX_INTRO_1_1, own.File()); });
        // The expected text may be part of a longer message, so it is searched for and not
        // compared whole.
        EXPECT_NE(message.find(entry.message), std::string::npos) << message;
        // Nothing of the wrong class stays in the window.
        if (std::string(entry.bodyClass) != "KXMenu::CComixScaledBalloon") {
            EXPECT_EQ(window->GetChildCount(), 0);
        }
        window->Destroy();
    }
}

} // namespace
