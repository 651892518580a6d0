/*
 * One path is checked from end to end: a dialog layout is made in memory, written to a scratch
 * folder, loaded back by name and turned into live controls by the builder that OnCreate sets up.
 * The helpers fill in values and objects, and MakeDialogLayout puts them in the order that the
 * test's child indices rely on. Positions are chosen so that the expected rectangles can be worked
 * out by hand. Registration runs before the application is created, and the controls are destroyed
 * before it shuts down.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/app/StartupTypes.h"
#include "engine/app/StdApplication.h"
#include "engine/controls/BaseControl.h"
#include "engine/controls/Button.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/StaticControls.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFileManager.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tools/placetool/PlaceLayout.h"

// The builder as the program's start-up makes it, on the manager of the real controls service,
// building a layout file written by the layout writer and read by the place-file manager.
namespace {

// The using declarations make both members public here, so the test can drive start-up and
// shutdown itself.
class CBuilderApplication final : public Ostrel::CStdApplication {
public:
    using CStdApplication::OnCreate;
    using CStdApplication::Shutdown;
};

// The type number has to agree with the one listed for the same id in the layout's definitions: 0
// goes with the text field, 1 with the integer field of the overload below. A string argument
// picks this overload, an integer such as 20 the other.
PlaceTool::SValue Value(int32_t definition, const char* name, const char* value)
{
    PlaceTool::SValue entry;
    entry.definitionId = definition;
    entry.name = name;
    entry.typeName = "String";
    entry.type = 0;
    entry.text = value;
    return entry;
}

PlaceTool::SValue Value(int32_t definition, const char* name, int32_t value)
{
    PlaceTool::SValue entry;
    entry.definitionId = definition;
    entry.name = name;
    entry.typeName = "int";
    entry.type = 1;
    entry.intValue = value;
    return entry;
}

// With the pivot at 0, 0 the position is the top left corner: an object at (100, 50) with the
// fixed size of 40 by 20 reaches to (140, 70).
PlaceTool::SObject Placed(int32_t kind, const char* name, uint32_t savedId, float x, float y)
{
    PlaceTool::SObject object;
    object.kind = kind;
    object.name = name;
    object.savedId = savedId;
    object.size[0] = 40.0f;
    object.size[1] = 20.0f;
    object.position[0] = x;
    object.position[1] = y;
    object.pivot[0] = 0.0f;
    object.pivot[1] = 0.0f;
    return object;
}

// Layer "Dialog": the dialog at (100, 50), a row of three buttons from id 20, and a group of two
// members that the group's control builds itself.
PlaceTool::SLayout MakeDialogLayout()
{
    PlaceTool::SLayout layout;
    layout.definitions = {{1001, "class", 0}, {1002, "id", 1}, {1003, "text", 0}, {1004, "clone", 1}};
    PlaceTool::SLayer dialog;
    dialog.savedId = 1;
    dialog.name = "Dialog";
    PlaceTool::SObject frame = Placed(3, "Frame", 2, 100, 50);
    // The class name has a leading "class " here and none in the other objects; both spellings
    // must lead to the right control.
    frame.values.values = {Value(1001, "class", "class Ostrel::Controls::CDialog"), Value(1003, "text", "Options")};
    PlaceTool::SObject row = Placed(3, "Row", 3, 110, 60);
    row.values.values = {Value(1001, "class", "Ostrel::Controls::CButton"), Value(1002, "id", 20),
                         Value(1004, "clone", 3)};
    PlaceTool::SObject group = Placed(4, "Group", 4, 120, 90);
    group.values.values = {Value(1001, "class", "Ostrel::Controls::CPanel")};
    for (uint32_t index = 0; index < 2; ++index) {
        PlaceTool::SObject member = Placed(3, ("Member" + std::to_string(index)).c_str(), 10 + index, 130, 100);
        // Ties the member to the group through the group's saved id, 4.
        member.parentId = 4;
        member.values.values = {Value(1001, "class", "Ostrel::Controls::CStatic")};
        group.members.push_back(member);
    }
    // The order matters: the frame comes first and becomes the dialog, the row fills child indices
    // 0 to 2 and the group lands at index 3.
    dialog.objects = {frame, row, group};
    layout.layers = {dialog};
    return layout;
}

TEST(ControlsBuilderService, TheStartUpMakesTheBuilderOnTheControlsManagerAndLayersBecomeControls)
{
    // Set before the application starts, so that SDL needs neither a display nor a sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Ostrel::RunRegistrationLists(CBuilderApplication().GetStartupRegistrations());
    OstrelTest::CScratchFolder folder;
    const OstrelTest::CLogCapture log(folder);
    OstrelTest::WriteBytes(folder / "dialog.place", PlaceTool::WritePlaceFile(MakeDialogLayout()));
    const OstrelTest::CFileSystemRoot root(folder.Path());

    CBuilderApplication application;
    ASSERT_EQ(application.OnCreate(0x20 | 0x40), 0x60u);
    Ostrel::Controls::CControlsBuilder* builder = application.GetControlsBuilder();
    ASSERT_NE(builder, nullptr);
    Ostrel::Controls::CControlsManager* manager = application.GetControls()->GetManager();
    EXPECT_EQ(builder->GetManager(), manager);
    EXPECT_EQ(builder->GetLocaleManager(), nullptr);
    EXPECT_EQ(builder->GetModifier(), nullptr);

    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    {
        // The inner scope releases the file manager, the file and the control references before
        // Shutdown runs.
        const Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> files(
            new Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager(graphics));
        const Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> file = files->LoadPlaceFile("dialog.place", false);
        // The layer was written as "Dialog", so the lookup must find it despite the different
        // letter case.
        Ostrel::Graphics::PlaceFile::CPlaceLayer* layer = file->GetLayer("dialog");
        const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> dialog =
            builder->BuildLayerWithRoot(manager->GetRootDesktop(), *layer, nullptr);
        ASSERT_NE(dynamic_cast<Ostrel::Controls::CDialog*>(dialog.get()), nullptr);
        EXPECT_STREQ(dialog->GetText().c_str(), "Options");
        EXPECT_EQ(dialog->GetWindowRect(), (Ostrel::Controls::CRect{100, 50, 140, 70}));
        // Three clones and the group; the group's two members are not among the dialog's children.
        ASSERT_EQ(dialog->GetChildCount(), 4);
        for (int32_t index = 0; index < 3; ++index) {
            EXPECT_EQ(dialog->GetChildAt(index)->GetID(), 20 + index);
            // Child rectangles are relative to the dialog: 110 - 100 = 10 and 60 - 50 = 10. The
            // clones lie on top of each other and differ in their ids, 20 to 22.
            EXPECT_EQ(dialog->GetChildAt(index)->GetWindowRect(), (Ostrel::Controls::CRect{10, 10, 50, 30}));
            EXPECT_EQ(dialog->GetChildAt(index)->GetStyle(), 0x32000008u);
        }

        // The group's members come from the application's builder, reached through the manager.
        const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> group = dialog->GetChildAt(3);
        group->CreateGroupChildren();
        ASSERT_EQ(group->GetChildCount(), 2);
        EXPECT_NE(dynamic_cast<Ostrel::Controls::CStatic*>(group->GetChildAt(1).get()), nullptr);
        // Relative to the group this time: 130 - 120 = 10 and 100 - 90 = 10.
        EXPECT_EQ(group->GetChildAt(1)->GetWindowRect(), (Ostrel::Controls::CRect{10, 10, 50, 30}));
        dialog->Destroy();
    }
    application.Shutdown(false);
    EXPECT_NE(log.Text().find("[Initializing Controls Builder]"), std::string::npos);
}

} // namespace
