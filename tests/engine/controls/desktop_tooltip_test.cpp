#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/controls/ToolTipWnd.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CControlsFixture;
using ControlsTest::CLoggingControl;
using ControlsTest::CTestLayout;
using Ostrel::ref_ptr;

// A tool-tip window whose text measures 50 x 10 per line of text, counting the measures.
class CMeasuredToolTip final : public CToolTipWnd {
public:
    void GetContentSize(int32_t& width, int32_t& height) override
    {
        ++measures;
        width = 50;
        height = 10;
    }
    int measures = 0;
};

// A dialog at (100, 50) with two tool-tip owners in it and the manager's tip window installed.
class DesktopToolTipTest : public ::testing::Test, public CControlsFixture {
protected:
    DesktopToolTipTest()
    {
        dialog = Make("dialog", {100, 50, 500, 350});
        owner = Make("owner", {10, 10, 60, 30}, StyleChild | StyleToolTip, dialog.get());
        other = Make("other", {100, 10, 160, 30}, StyleChild | StyleToolTip, dialog.get());
        tip = new CMeasuredToolTip;
        tip->Create(&manager, nullptr, 0, 0, 10, 10, Ostrel::CString(), 0, 0);
        manager.SetToolTipWnd(tip.get());
        log.clear();
    }

    bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    ref_ptr<CLoggingControl> dialog;
    ref_ptr<CLoggingControl> owner;
    ref_ptr<CLoggingControl> other;
    ref_ptr<CMeasuredToolTip> tip;
};

TEST_F(DesktopToolTipTest, TheDesktopAnswersEveryMessageAndChoosesTheArrowCursor)
{
    for (const int32_t type : {7, 8, 10, 11, 22, 35, 37, 44, 99}) {
        CControlMessage message;
        message.type = type;
        manager.SetCursorKind(12);
        EXPECT_TRUE(SendControlMessage(Root(), message)) << type;
        EXPECT_EQ(manager.GetCursorKind(), type == 44 ? 1 : 12) << type;
    }

    // Tool-tip messages that climb to the desktop stop there: the handlers run only when called.
    CControlMessage show;
    show.type = MsgShowToolTip;
    show.text = "hello";
    show.control = owner.get();
    SendControlMessage(owner.get(), show);
    EXPECT_TRUE(Has("dialog.OnShowToolTip(owner)"));
    EXPECT_FALSE(tip->HasStyle(StyleVisible));
    EXPECT_EQ(tip->GetOwner(), nullptr);
}

TEST_F(DesktopToolTipTest, ShowAndHideGoThroughTheManagersWindow)
{
    EXPECT_EQ(tip->GetParent().get(), Root());
    Make("sibling", {0, 0, 5, 5});
    EXPECT_TRUE(Root()->OnShowToolTip("first tip", owner.get()));
    EXPECT_STREQ(tip->GetText().c_str(), "first tip");
    EXPECT_EQ(tip->GetOwner(), owner.get());
    EXPECT_TRUE(tip->HasStyle(StyleVisible));
    EXPECT_EQ(Root()->GetChildren().back().get(), tip.get());

    // Another control's hide leaves it; the owner's hide hides it.
    EXPECT_TRUE(Root()->OnHideToolTip(other.get()));
    EXPECT_TRUE(tip->HasStyle(StyleVisible));
    EXPECT_TRUE(Root()->OnHideToolTip(owner.get()));
    EXPECT_FALSE(tip->HasStyle(StyleVisible));
    EXPECT_EQ(tip->GetOwner(), nullptr);

    // Shown for another control, the tip leaves its old owner first.
    Root()->OnShowToolTip("a", owner.get());
    Root()->OnShowToolTip("b", other.get());
    EXPECT_EQ(tip->GetOwner(), other.get());
    EXPECT_TRUE(tip->HasStyle(StyleVisible));

    // Without a window the handlers still answer handled.
    manager.SetToolTipWnd(nullptr);
    EXPECT_TRUE(Root()->OnShowToolTip("c", owner.get()));
    EXPECT_TRUE(Root()->OnHideToolTip(other.get()));
}

TEST_F(DesktopToolTipTest, ATextChangeIsMeasuredOnceBeforeTheWindowIsPlacedByItsAnchor)
{
    tip->SetText("same");
    EXPECT_TRUE(tip->IsSizeDirty());
    tip->OnPreDraw();
    EXPECT_EQ(tip->measures, 1);
    EXPECT_FALSE(tip->IsSizeDirty());
    tip->SetText("same");
    tip->OnPreDraw();
    EXPECT_EQ(tip->measures, 1);

    // Anchor (0.5, 1) at (100, 50) on a 60 x 20 window: left 70, top 30.
    tip->SetRect({0, 0, 60, 20});
    tip->SetAnchor(0.5f, 1.0f);
    tip->SetPosition(100, 50);
    tip->OnPreDraw();
    EXPECT_EQ(tip->GetWindowRect(), (CRect{70, 30, 130, 50}));

    // A new text is sized first (50 x 10), then placed.
    tip->SetText("other");
    tip->OnPreDraw();
    EXPECT_EQ(tip->measures, 2);
    EXPECT_EQ(tip->GetContentWidth(), 50);
    EXPECT_EQ(tip->GetWindowRect(), (CRect{75, 40, 125, 50}));

    // Positions are kept relative to the parent's window.
    const ref_ptr<CToolTipWnd> inDialog(new CToolTipWnd);
    inDialog->Create(&manager, dialog.get(), 0, 0, 10, 10, Ostrel::CString(), StyleChild, 0);
    inDialog->SetPosition(130, 80);
    EXPECT_EQ(inDialog->GetPositionX(), 30);
    EXPECT_EQ(inDialog->GetPositionY(), 30);
}

TEST_F(DesktopToolTipTest, AdjustSizeWrapsTheMeasuredTextInThePadding)
{
    CTestLayout layout;
    auto object = layout.Object("tip", {0, 0, 10, 10});
    object.Int("padding-left", 4).Int("padding-right", 4).Int("padding-top", 2).Int("padding-bottom", 3);
    const ref_ptr<CMeasuredToolTip> padded(new CMeasuredToolTip);
    padded->CreateFromPlaceObject(&manager, nullptr, object, nullptr, Ostrel::CString(), 0, 0);
    EXPECT_EQ(padded->GetParent().get(), Root());
    padded->AdjustSize();
    EXPECT_EQ(padded->GetWindowRect(), (CRect{0, 0, 58, 15}));

    // Without a font nothing measures: the engine window's content is 0 x 0.
    const ref_ptr<CToolTipWnd> plain(new CToolTipWnd);
    plain->CreateFromPlaceObject(&manager, nullptr, object, nullptr, Ostrel::CString("text"), 0, 0);
    plain->AdjustSize();
    EXPECT_EQ(plain->GetWindowRect(), (CRect{0, 0, 8, 5}));
}

TEST_F(DesktopToolTipTest, HidingTheOwnersChainHidesTheTipAtTheNextUpdate)
{
    struct SCase {
        const char* name;
        bool tipShownBit;
        bool hideOwnerItself;
        bool expectMessage;
    };
    const SCase cases[] = {
        {"parent hidden, tip bit set", true, false, true},
        {"parent hidden, tip bit clear", false, false, false},
        {"owner hidden, tip bit set", true, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        tip->ShowFor(owner.get());
        owner->SetState(c.tipShownBit ? uint32_t{StateToolTipShown} : 0u);
        tip->Update(0.1f);
        EXPECT_EQ(tip->GetOwner(), owner.get());

        log.clear();
        (c.hideOwnerItself ? static_cast<CBaseControl&>(*owner) : *dialog).Hide();
        tip->Update(0.1f);
        EXPECT_FALSE(tip->HasStyle(StyleVisible));
        EXPECT_EQ(tip->GetOwner(), nullptr);
        EXPECT_EQ(Has("owner.OnHideToolTip(owner)"), c.expectMessage);
        owner->Show();
        dialog->Show();
    }

    // An owner without the tooltip style gets no message; a tip without an owner does nothing.
    owner->ModifyStyle(StyleToolTip, 0);
    owner->SetState(StateToolTipShown);
    tip->ShowFor(owner.get());
    dialog->Hide();
    log.clear();
    tip->Update(0.1f);
    EXPECT_FALSE(Has("owner.OnHideToolTip(owner)"));
    EXPECT_EQ(tip->GetOwner(), nullptr);
    tip->Show();
    tip->Update(0.1f);
    EXPECT_TRUE(tip->HasStyle(StyleVisible));
}

} // namespace
