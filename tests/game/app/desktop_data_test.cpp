// The desktop's dialogs from its data set, on files written into a data folder of the test's own:
// a dialog built from a layer of a loaded layout, the errors for a missing layer, a missing layout
// and a desktop without a set, and the message box dressed with the set's sprites.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/controls/Button.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/sprite/SprFile.h"
#include "game/app/KXDesktop.h"
#include "game/app/ScreenLayout.h"
#include "game/world/level/KXData.h"
#include "game/menu/KXMessageBox.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuRegistration.h"
#include "tests/game/app/DataTestApplication.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"
#include "tools/demo_data/DemoLayouts.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

using OstrelTest::Thrown;

// The screens' classes as a layout names them; the game's start-up registers them once per run.
void RegisterTypes()
{
    Ostrel::Controls::RegisterControlsTypes();
    if (Ostrel::Reflection::CReflection::Instance()->FindType("CMenuDialog") == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
    }
}

using CTestApplication = ScreenTest::CDataTestApplication;

// Loads at once what the test declares.
class CTestSet final : public KXData::CKXData {
public:
    explicit CTestSet(KXData::IDataApplication* application) : CKXData(application) { SetDelayed(false); }
    void DeclareResources() override
    {
        AddSprFile("spr/game_menus.spr");
        AddSprFile("spr/controls.spr");
        AddPlaceFile("place/dialogs.place");
    }
};

SprTool::SSprite OneFrameSprite(const char* name)
{
    SprTool::SSprite sprite;
    sprite.name = name;
    SprTool::SFrame frame;
    frame.width = 16;
    frame.height = 16;
    frame.pieces = {SprTest::Piece(0, 0, 16, 16, 0, 0, 2)};
    sprite.frames.push_back(frame);
    return sprite;
}

class DesktopDataTest : public SprTest::CSprFolderTest, public ControlsTest::CControlsFixture {
protected:
    DesktopDataTest() : CControlsFixture(1024, 768) {}

    void SetUp() override
    {
        CSprFolderTest::SetUp();
        RegisterTypes();
        WriteSprites("spr/game_menus.spr", "person_talk_dlg");
        WriteSprites("spr/controls.spr", "scale_btn2");
        DemoData::SLayoutFile layout;
        layout.name = "place/dialogs.place";
        layout.layers = {{"HelpDlg",
                          true,
                          {{"HelpDlg", "", "", 100, 100, 300, 200, {{"class", 0, "CMenuDialog", 0, false}}},
                           {"label", "", "", 110, 120, 100, 20, {{"class", 0, "Ostrel::Controls::CStatic", 0, false}}}}}};
        WriteFile(layout.name, DemoData::WritePlaceFile(layout, {}));

        input.SetBuilder(&builder);
        builder.SetModifier(modifier.get());
        application.emplace(*m_graphics);
        set = new CTestSet(&*application);
        set->Load();
        desktop->CreateDesktop(&manager, Root(), 0);
        desktop->SetData(set.get());
    }
    void TearDown() override
    {
        desktop->Destroy();
        set.reset();
        CSprFolderTest::TearDown();
    }

    void WriteSprites(const char* file, const char* sprite)
    {
        SprTool::SDocument document;
        SprTool::SBitmap sheet;
        sheet.image = SprTool::MakeSamplePng(16, 16, 1);
        document.bitmaps = {sheet};
        document.sprites = {OneFrameSprite(sprite)};
        WriteDocument(file, document);
    }

    Ostrel::Controls::CControlsBuilder builder{&manager};
    ref_ptr<CCtrlBuilderModifyer> modifier{new CCtrlBuilderModifyer()};
    std::optional<CTestApplication> application;
    ref_ptr<KXData::CKXData> set;
    ref_ptr<CKXDesktop> desktop{new CKXDesktop()};
};

TEST_F(DesktopDataTest, LoadDialogBuildsTheLayerUnderTheParentOrNamesWhatIsMissing)
{
    const ref_ptr<CBaseControl> dialog = desktop->LoadDialog("HelpDlg", desktop.get(), "place/dialogs.place");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetParent(), desktop);
    EXPECT_NE(dynamic_cast<CMenuDialog*>(dialog.get()), nullptr);
    EXPECT_EQ(dialog->GetChildCount(), 1);
    EXPECT_EQ(static_cast<CMenuDialog*>(dialog.get())->GetData(), set.get());

    EXPECT_EQ(Thrown([&] { desktop->LoadDialog("NoSuchDlg", desktop.get(), "place/dialogs.place"); }),
              "Can't find layer 'NoSuchDlg' in place file 'place/dialogs.place'");
    EXPECT_EQ(Thrown([&] { desktop->LoadDialog("HelpDlg", desktop.get(), "place/none.place"); }),
              "Couldn't find place file 'place/none.place'");
    const ref_ptr<CKXDesktop> bare(new CKXDesktop());
    EXPECT_EQ(Thrown([&] { bare->LoadDialog("HelpDlg", desktop.get(), "place/dialogs.place"); }),
              "Can't load dialog 'HelpDlg' from 'place/dialogs.place': the desktop has no data set");
}

TEST_F(DesktopDataTest, TheMessageBoxTakesItsSpritesFromTheSet)
{
    const OstrelTest::CLogCapture logCapture;
    const ref_ptr<CKXMessageBox> box = desktop->ShowMessageBox("No room", 0);
    EXPECT_EQ(box->GetOwnSprite(), set->GetSprFile("spr/game_menus.spr")->GetSprite("person_talk_dlg", true));
    ASSERT_NE(box->GetButton(), nullptr);
    EXPECT_EQ(box->GetButton()->GetOwnSprite(), set->GetSprFile("spr/controls.spr")->GetSprite("scale_btn2", true));
    EXPECT_TRUE(desktop->GetMenuStates().empty());
}

} // namespace
