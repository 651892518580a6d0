// The game's widget template over the engine controls: the blink and its timing, the update that
// runs the wrapped class's own first, the tear-down that is harmless twice, drawing a widget by
// itself with the wrapped class's drawing, a template over an already wrapped class; and the
// creation records of controls made in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/Button.h"
#include "engine/controls/Edit.h"
#include "engine/controls/Slider.h"
#include "engine/controls/StaticControls.h"
#include "game/menu/KXBaseControl.h"
#include "game/menu/MenuContainers.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/StyleRecords.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/support/WidgetFixture.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
using Ostrel::Controls::StyleChild;
using Ostrel::Controls::StyleVisible;

// Counts the wrapped class's own updates and notes the blink's time when each runs.
class CCountingControl : public CBaseControl {
public:
    void Update(float dt) override
    {
        CBaseControl::Update(dt);
        ++updates;
    }
    int updates = 0;
};

class CCountingWidget : public CKXBaseControl<CCountingControl> {};

TEST(ControlFlickerTest, PhasesFollowWholePeriodsStartingDark)
{
    const struct {
        float period;
        float step;
        std::vector<bool> lit;
    } cases[] = {
        {0.4f, 0.15f, {false, false, true, true, true, false}},
        {0.5f, 0.3f, {false, true, true, false}},
        // A period of 0 never lights the control.
        {0.0f, 0.25f, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        CMenuControlFlicker flicker(nullptr, c.period);
        flicker.Start(-1.0f);
        for (size_t step = 0; step < c.lit.size(); ++step) {
            flicker.Advance(c.step);
            EXPECT_EQ(flicker.IsOn(), c.lit[step]) << "step " << step;
        }
        EXPECT_TRUE(flicker.IsActive());
    }
}

TEST(ControlFlickerTest, APositiveDurationEndsItKeepingThePhaseAndStartAndStopKeepTheirTime)
{
    CMenuControlFlicker flicker(nullptr, 0.1f);
    flicker.Start(-1.0f);
    flicker.Start(0.3f);
    flicker.Advance(0.15f);
    // Restarting an active blink keeps its time.
    flicker.Start(0.3f);
    EXPECT_FLOAT_EQ(flicker.GetElapsed(), 0.15f);
    EXPECT_TRUE(flicker.IsOn());
    flicker.Advance(0.1f);
    EXPECT_TRUE(flicker.IsActive());
    flicker.Advance(0.1f);
    // 0.35 passed 0.3: stopped, time back to 0, no limit, the last phase kept (3 periods: lit).
    EXPECT_FALSE(flicker.IsActive());
    EXPECT_EQ(flicker.GetElapsed(), 0.0f);
    EXPECT_EQ(flicker.GetDuration(), -1.0f);
    EXPECT_TRUE(flicker.GetPhase());
    EXPECT_FALSE(flicker.IsOn());
    // An inactive blink is left alone by updates and by Stop.
    flicker.Advance(1.0f);
    EXPECT_EQ(flicker.GetElapsed(), 0.0f);

    CMenuControlFlicker endless(nullptr, 0.5f);
    endless.Start(0.0f);
    for (int step = 0; step < 10; ++step) {
        endless.Advance(1.0f);
    }
    EXPECT_TRUE(endless.IsActive());
}

class WidgetTemplateTest : public ::testing::Test, public OstrelTest::CWidgetFixture {};

TEST_F(WidgetTemplateTest, UpdateRunsTheWrappedClassFirstThenTheBlinkAndANewBlinkStartsDark)
{
    const ref_ptr<CCountingWidget> widget(new CCountingWidget());
    widget->Create(&manager, Root(), 0, 0, 10, 10, "", StyleVisible | StyleChild, 0);
    widget->Update(0.1f);
    EXPECT_EQ(widget->updates, 1);

    const ref_ptr<CMenuControlFlicker> first = StartControlFlicker(*widget, 0.25f);
    EXPECT_EQ(first->GetOwner(), widget.get());
    widget->Update(0.3f);
    EXPECT_EQ(widget->updates, 2);
    EXPECT_TRUE(first->IsOn());

    // A new start replaces the blink with one from time 0 in the dark phase.
    const ref_ptr<CMenuControlFlicker> second = StartControlFlicker(*widget, 0.25f);
    EXPECT_NE(second, first);
    EXPECT_EQ(widget->GetFlicker(), second);
    EXPECT_FALSE(second->IsOn());
    EXPECT_EQ(second->GetElapsed(), 0.0f);
    widget->Update(0.1f);
    EXPECT_FALSE(second->IsOn());
    EXPECT_FLOAT_EQ(first->GetElapsed(), 0.3f);

    // Dropping the reference is how a caller stops an endless blink.
    widget->SetFlicker(nullptr);
    widget->Update(0.1f);
    EXPECT_FLOAT_EQ(second->GetElapsed(), 0.1f);
    widget->Destroy();
}

// The template over an already wrapped class: two sets and two blinks, the inner advanced first.
class CWrappedImage : public CKXBaseControl<CKXBaseControl<Ostrel::Controls::CImage>> {
public:
    using Inner = CKXBaseControl<Ostrel::Controls::CImage>;
};

TEST_F(WidgetTemplateTest, AWrappedWrapperCarriesTwoBlinksAndDropsBoth)
{
    const ref_ptr<CWrappedImage> image(new CWrappedImage());
    image->Create(&manager, Root(), 0, 0, 10, 10, "", StyleVisible | StyleChild, 0);
    CWrappedImage::Inner& inner = *image;
    const ref_ptr<CMenuControlFlicker> innerBlink = StartControlFlicker(inner, 0.1f);
    const ref_ptr<CMenuControlFlicker> outerBlink = StartControlFlicker(*image, 0.1f);
    int marker = 0;
    inner.SetData(reinterpret_cast<KXData::CKXData*>(&marker));
    image->SetData(reinterpret_cast<KXData::CKXData*>(&marker));
    image->Update(0.15f);
    EXPECT_FLOAT_EQ(innerBlink->GetElapsed(), 0.15f);
    EXPECT_FLOAT_EQ(outerBlink->GetElapsed(), 0.15f);

    image->Destroy();
    EXPECT_EQ(image->GetFlicker(), nullptr);
    EXPECT_EQ(inner.GetFlicker(), nullptr);
    EXPECT_EQ(image->GetData(), nullptr);
    EXPECT_EQ(inner.GetData(), nullptr);
    EXPECT_EQ(Root()->GetChildCount(), 0);
    image->Destroy();
}

TEST_F(WidgetTemplateTest, TheTemplateStandsOnEveryEngineControl)
{
    const std::vector<ref_ptr<CBaseControl>> controls = {
        new CKXBaseControl<Ostrel::Controls::CButton>(),  new CKXBaseControl<Ostrel::Controls::CPanel>(),
        new CKXBaseControl<Ostrel::Controls::CEdit>(),    new CKXBaseControl<Ostrel::Controls::CStatic>(),
        new CMenuList(),                                  new CKXBaseControl<Ostrel::Controls::CBaseControl>(),
        new CKXBaseControl<Ostrel::Controls::CImage>(),   new CKXBaseControl<Ostrel::Controls::CSlider>(),
        new CKXBaseControl<Ostrel::Controls::CProgressBar>(),
    };
    for (const ref_ptr<CBaseControl>& control : controls) {
        control->Create(&manager, Root(), 0, 0, 50, 20, "", StyleVisible | StyleChild, 0);
        control->UpdateTree(0.1f);
    }
    EXPECT_EQ(Root()->GetChildCount(), static_cast<int32_t>(controls.size()));
    for (const ref_ptr<CBaseControl>& control : controls) {
        control->Destroy();
    }
    EXPECT_EQ(Root()->GetChildCount(), 0);
}

// A dialog whose own drawing would fill a quad; drawn by itself it draws as the engine dialog.
class CDrawingDialog : public CMenuDialog {
public:
    void Draw(Ostrel::Controls::CDrawContext& context) override
    {
        ++ownDraws;
        CMenuDialog::Draw(context);
    }
    int ownDraws = 0;
};

TEST_F(WidgetTemplateTest, RenderSelfDrawsWithTheWrappedClassAtTheOriginRule)
{
    const ref_ptr<ControlsTest::CLoggingControl> holder = Make("holder", {100, 50, 400, 300});
    const ref_ptr<CDrawingDialog> dialog(new CDrawingDialog());
    dialog->CreateDialog(&manager, holder.get(), 20, 10, 100, 80, 0);
    std::vector<std::pair<int32_t, int32_t>> origins;
    const ref_ptr<ControlsTest::CLoggingControl> child = Make("child", {5, 6, 15, 16}, StyleChild, dialog.get());
    child->onDraw = [&](ControlsTest::CLoggingControl&, Ostrel::Controls::CDrawContext& context) {
        origins.emplace_back(context.originX, context.originY);
    };

    dialog->RenderSelf();
    EXPECT_EQ(dialog->ownDraws, 0);
    // Under its live parent: the parent's corner, then its own, then the child's.
    ASSERT_EQ(origins.size(), 1u);
    EXPECT_EQ(origins[0], (std::pair<int32_t, int32_t>{125, 66}));

    // Without the child style it is placed from the screen's corner.
    dialog->ModifyStyle(StyleChild, 0);
    dialog->RenderSelf();
    ASSERT_EQ(origins.size(), 2u);
    EXPECT_EQ(origins[1], (std::pair<int32_t, int32_t>{25, 16}));
    dialog->Destroy();
}

TEST_F(WidgetTemplateTest, CreationRecordsHaveTheirDefaultsShareReferencesAndCreateControls)
{
    const CStyleButton button;
    EXPECT_EQ(button.x, 0);
    EXPECT_EQ(button.width, 100);
    EXPECT_EQ(button.height, 100);
    EXPECT_EQ(button.style, 0x30000000u);
    EXPECT_EQ(button.id, -1);
    EXPECT_EQ(button.colour, 0xFFFFFFFFu);
    EXPECT_EQ(button.buttonKind, CStyleButton::KIND_PLAIN);
    CStyleMessageBox box;
    EXPECT_EQ(box.x, 512);
    EXPECT_EQ(box.y, 382);
    EXPECT_EQ(box.kind, CStyleMessageBox::KIND_PLAIN);
    EXPECT_EQ(box.textWidth, 1024);
    EXPECT_EQ(box.buttonStyle, nullptr);

    const ref_ptr<Ostrel::Graphics::CFont> font = ControlsTest::MakeSquareFont(screen.graphics, u"ab");
    const ref_ptr<CStyleStatic> owner(new CStyleStatic());
    box.font = font;
    box.parent = owner.get();
    box.text = "hello";
    box.paddings = {1, 2, 3, 4};
    box.buttonStyle = new CStyleButton(owner.get());
    box.buttonStyle->buttonKind = CStyleButton::KIND_SCALED;
    CStyleMessageBox copy;
    copy = box;
    EXPECT_EQ(copy.font, font);
    EXPECT_EQ(copy.parent.get(), owner.get());
    EXPECT_EQ(copy.buttonStyle, box.buttonStyle);
    EXPECT_EQ(copy.paddings, box.paddings);
    box.text = "changed";
    EXPECT_EQ(copy.text, Ostrel::CString("hello"));
    const CStyleButton buttonCopy(*box.buttonStyle);
    EXPECT_EQ(buttonCopy.buttonKind, CStyleButton::KIND_SCALED);

    CStyleStatic label;
    label.manager = &manager;
    label.x = 10;
    label.y = 20;
    label.width = 30;
    label.height = 40;
    label.text = "record";
    label.colour = 0xFF00FF00u;
    label.font = font;
    const ref_ptr<Ostrel::Controls::CStatic> made(new Ostrel::Controls::CStatic());
    CreateFromStyle(*made, label, Root(), "", 7);
    EXPECT_EQ(made->GetWindowRect(), (CRect{10, 20, 40, 60}));
    EXPECT_EQ(made->GetText(), Ostrel::CString("record"));
    EXPECT_EQ(made->GetID(), 7);
    EXPECT_EQ(made->GetColour(), 0xFF00FF00u);
    EXPECT_EQ(made->GetFont(), font);
    EXPECT_EQ(made->GetStyle() & 0x30000000u, 0x30000000u);
    const ref_ptr<Ostrel::Controls::CStatic> titled(new Ostrel::Controls::CStatic());
    CreateFromStyle(*titled, label, Root(), "given", 8);
    EXPECT_EQ(titled->GetText(), Ostrel::CString("given"));
}

} // namespace
