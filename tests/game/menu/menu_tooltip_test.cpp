// The game's tool-tip window: the icon left of the text, both measured side by side, the icon
// dropped on hide, and the children it cannot do without.
#include <gtest/gtest.h>

#include "engine/controls/StaticControls.h"
#include "engine/foundation/Exception.h"
#include "game/menu/MenuToolTip.h"
#include "tests/game/menu/WidgetTestSupport.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CRect;
using Ostrel::Controls::StyleChild;
using Ostrel::Controls::StyleVisible;

class MenuToolTipTest : public WidgetTest::CWidgetTest {
protected:
    std::vector<SprTool::SSprite> Sprites() override
    {
        return {WidgetTest::Frames("icon", {{16, 16}}), WidgetTest::Frames("tall", {{20, 40}}),
                WidgetTest::Frames("line", {{120, 14}})};
    }

    // A tip whose text child is a picture of the text's size: what it measures is what it shows.
    ref_ptr<CMenuToolTip> Tip(bool withIcon = true)
    {
        ref_ptr<CMenuToolTip> tip(new CMenuToolTip());
        tip->Create(&manager, Root(), 0, 0, 10, 10, "", StyleChild, 0);
        const ref_ptr<Ostrel::Controls::CImage> text(new Ostrel::Controls::CImage());
        text->SetSprite(Sprite("line"));
        text->Create(&manager, tip.get(), 0, 0, 1, 1, "", StyleVisible | StyleChild, CMenuToolTip::TEXT_ID);
        if (withIcon) {
            const ref_ptr<Ostrel::Controls::CImage> icon(new Ostrel::Controls::CImage());
            icon->Create(&manager, tip.get(), 0, 0, 1, 1, "", StyleChild, CMenuToolTip::ICON_ID);
        }
        return tip;
    }
};

TEST_F(MenuToolTipTest, TheIconSitsLeftOfTheTextCentredInTheHeight)
{
    const ref_ptr<CMenuToolTip> tip = Tip();
    tip->SetText("tip");
    tip->OnPreDraw();
    EXPECT_EQ(tip->GetWindowRect().Width(), 120);
    EXPECT_FALSE(tip->GetChildByID(CMenuToolTip::ICON_ID)->HasStyle(StyleVisible));

    tip->SetIcon(Sprite("tall"));
    tip->OnPreDraw();
    EXPECT_EQ(tip->GetWindowRect().Width(), 140);
    EXPECT_EQ(tip->GetWindowRect().Height(), 40);
    EXPECT_EQ(tip->GetChildByID(CMenuToolTip::ICON_ID)->GetWindowRect(), (CRect{0, 0, 20, 40}));
    EXPECT_EQ(tip->GetChildByID(CMenuToolTip::TEXT_ID)->GetWindowRect(), (CRect{20, 0, 140, 40}));

    tip->SetIcon(Sprite("icon"));
    tip->OnPreDraw();
    EXPECT_EQ(tip->GetChildByID(CMenuToolTip::ICON_ID)->GetWindowRect(), (CRect{0, 0, 16, 16}));

    // Hidden, the icon goes, and the next showing is laid out without it.
    tip->Show();
    tip->Hide();
    tip->OnHide();
    EXPECT_EQ(tip->GetIcon(), nullptr);
    tip->OnPreDraw();
    EXPECT_EQ(tip->GetWindowRect().Width(), 120);
    EXPECT_FALSE(tip->GetChildByID(CMenuToolTip::ICON_ID)->HasStyle(StyleVisible));
}

TEST_F(MenuToolTipTest, WithoutItsIconChildTheFirstLayoutFails)
{
    const ref_ptr<CMenuToolTip> tip = Tip(false);
    tip->SetText("tip");
    EXPECT_THROW(tip->OnPreDraw(), Ostrel::CException);
}

} // namespace
