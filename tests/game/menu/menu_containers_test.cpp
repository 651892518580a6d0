// The game's containers as the builder makes them from layouts: the panel that builds another
// layer of its file (any letter case, clones with consecutive ids), the group builder (one control
// per member, clones not honoured), their refusals, the layer dialog that draws its layer only,
// and the list that is visible and a tab stop.
#include <gtest/gtest.h>

#include <string>

#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/menu/MenuContainers.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/MenuWidgets.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CPlaceLayer;
using Ostrel::Controls::CRect;

class MenuContainersTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    static void SetUpTestSuite()
    {
        static const bool registered = [] {
            Ostrel::Reflection::RegisterValueTypes();
            Ostrel::Controls::RegisterControlsTypes();
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            return true;
        }();
        (void)registered;
    }

    MenuContainersTest() : builder(&manager)
    {
        input.SetBuilder(&builder);
        parent = Make("parent", {0, 0, 400, 300});
    }
    ~MenuContainersTest() override { parent->Destroy(); }

    template <typename Call>
    static std::string Error(Call call)
    {
        try {
            call();
        } catch (const Ostrel::CException& error) {
            return error.GetMessage().c_str();
        }
        return "";
    }

    Ostrel::Controls::CControlsBuilder builder;
    ref_ptr<CBaseControl> parent;
    ControlsTest::CTestLayout layout;
};

TEST_F(MenuContainersTest, APanelLayerBuildsTheNamedLayerInAnyCaseWithClones)
{
    CPlaceLayer& content = layout.AddLayer("Content");
    layout.Add(content, "first", {100, 100, 120, 120}).String("class", "CMenuPanel").Int("id", 10);
    layout.Add(content, "row", {110, 130, 130, 140})
        .String("class", "Ostrel::Controls::CStatic")
        .Int("id", 20)
        .Int("clone", 3);
    CPlaceLayer& screen = layout.AddLayer("screen");
    layout.Add(screen, "holder", {50, 60, 250, 260}).String("class", "CMenuPanelLayer").String("layer", "CONTENT");

    builder.BuildLayer(screen, parent.get(), 0);
    ASSERT_EQ(parent->GetChildCount(), 1);
    const ref_ptr<CBaseControl> holder = parent->GetChildAt(0);
    ASSERT_NE(dynamic_cast<CMenuPanelLayer*>(holder.get()), nullptr);
    ASSERT_EQ(holder->GetChildCount(), 4);
    // The first object at the panel's origin, the rest around it; clones count their ids on.
    EXPECT_EQ(holder->GetChildAt(0)->GetWindowRect(), (CRect{0, 0, 20, 20}));
    EXPECT_EQ(holder->GetChildAt(1)->GetWindowRect(), (CRect{10, 30, 30, 40}));
    const int32_t ids[] = {10, 20, 21, 22};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(holder->GetChildAt(index)->GetID(), ids[index]) << index;
    }
}

TEST_F(MenuContainersTest, APanelLayerWithoutItsLayerRefusesBeforeBuildingAnything)
{
    CPlaceLayer& screen = layout.AddLayer("screen");
    layout.Add(screen, "missing", {0, 0, 10, 10}).String("class", "CMenuPanelLayer").String("layer", "nowhere");
    EXPECT_EQ(Error([&] { builder.BuildLayer(screen, parent.get(), 0); }),
              "Can't find layer 'nowhere' in place file 'test.place'");
    CPlaceLayer& bare = layout.AddLayer("bare");
    layout.Add(bare, "unnamed", {0, 0, 10, 10}).String("class", "CMenuPanelLayer");
    EXPECT_EQ(Error([&] { builder.BuildLayer(bare, parent.get(), 0); }), "Can't find property 'layer'");
    for (const ref_ptr<CBaseControl>& child : parent->GetChildren()) {
        EXPECT_EQ(child->GetChildCount(), 0);
    }
}

TEST_F(MenuContainersTest, AGroupBuilderMakesOneControlPerMemberAndRefusesOtherObjects)
{
    CPlaceLayer& screen = layout.AddLayer("screen");
    ControlsTest::CTestObject group = layout.AddGroup(screen, "group", {40, 40, 140, 140});
    group.String("class", "CMenuGroupBuilder");
    layout.AddMember(group, "a", {50, 50, 60, 60}).String("class", "Ostrel::Controls::CStatic").Int("id", 5).Int("clone", 3);
    layout.AddMember(group, "b", {70, 50, 80, 60}).String("class", "Ostrel::Controls::CStatic").Int("id", 6);
    builder.BuildLayer(screen, parent.get(), 0);
    ASSERT_EQ(parent->GetChildCount(), 1);
    const ref_ptr<CBaseControl> groupControl = parent->GetChildAt(0);
    ASSERT_EQ(groupControl->GetChildCount(), 2);
    EXPECT_EQ(groupControl->GetChildAt(0)->GetWindowRect(), (CRect{10, 10, 20, 20}));
    EXPECT_EQ(groupControl->GetChildAt(1)->GetID(), 6);

    CPlaceLayer& flat = layout.AddLayer("flat");
    layout.Add(flat, "not a group", {0, 0, 10, 10}).String("class", "CMenuGroupBuilder");
    EXPECT_EQ(Error([&] { builder.BuildLayer(flat, parent.get(), 0); }),
              "Incompatible region type in 'not a group', GroupObject requested");
}

TEST_F(MenuContainersTest, TheLayerDialogDrawsItsLayerAndNeverItsChildren)
{
    ControlsTest::CRecordingScreen screen(800, 600);
    const ref_ptr<CMenuPlaceLayerDlg> dialog(new CMenuPlaceLayerDlg());
    dialog->CreateDialog(&manager, parent.get(), 0, 0, 300, 200, 4999);
    int childDraws = 0;
    const ref_ptr<ControlsTest::CLoggingControl> child =
        Make("child", {0, 0, 10, 10}, Ostrel::Controls::StyleChild, dialog.get());
    child->onDraw = [&](ControlsTest::CLoggingControl&, Ostrel::Controls::CDrawContext&) { ++childDraws; };
    {
        Ostrel::Controls::CDrawContext context(screen.graphics);
        dialog->Draw(context);
        dialog->SetLayer(&layout.AddLayer("page"));
        dialog->Draw(context);
    }
    EXPECT_EQ(childDraws, 0);
}

TEST_F(MenuContainersTest, AListFromALayoutIsVisibleAndATabStop)
{
    CPlaceLayer& screen = layout.AddLayer("screen");
    layout.Add(screen, "list", {0, 0, 100, 80}).String("class", "CMenuList");
    builder.BuildLayer(screen, parent.get(), 0);
    ASSERT_EQ(parent->GetChildCount(), 1);
    const ref_ptr<CBaseControl> list = parent->GetChildAt(0);
    ASSERT_NE(dynamic_cast<CMenuList*>(list.get()), nullptr);
    EXPECT_EQ(list->GetStyle() & 0x32000000u, 0x32000000u);
    static_cast<CMenuList*>(list.get())->Destroy();
    EXPECT_EQ(parent->GetChildCount(), 0);
}

} // namespace
