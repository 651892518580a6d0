/*
 * Builds controls from the objects of hand-made layers and checks what each object key does to the
 * result: class, id, clone, text, text_id and visible. A test adds objects to a layer, has the
 * builder create them under a common parent and reads back the children, or compares the whole
 * text of the exception. Two panel classes are registered with the reflection system so that
 * layers can name them; one records its PostBuild call, the other builds its group members there.
 * The record is shared by all tests and therefore emptied by the fixture before each one.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/controls/Button.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/StaticControls.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Locale.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/ReflectionException.h"
#include "tests/support/LogCapture.h"

namespace BuilderTest {

// A panel that writes its PostBuild calls to a log shared by all of them.
class CPostBuildLogger : public Ostrel::Controls::CPanel {
public:
    // The builder creates these controls by class name, so a test has no chance to hand them a
    // log; a function-local static gives the instances a common one. It outlives the single test.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    // Identifies the control by its text, which works because the text is already set by the time
    // PostBuild runs.
    void PostBuild() override { Log().push_back(GetText().c_str()); }
};

// Builds its group members in PostBuild, as the game's group classes do.
class CGroupBuilder : public Ostrel::Controls::CPanel {
public:
    // Needs a control that was built from a group object; for a control made from another kind of
    // object the call throws.
    void PostBuild() override { CreateGroupChildren(); }
};

} // namespace BuilderTest

namespace Ostrel::Reflection {

// Makes the class known under the name that the layers below put in their class key; the two
// strings must match. The base link lets the builder recognise it as a control, and the default
// constructor is what creating it by name relies on.
template <>
CTypeInfo** RegisterClass<BuilderTest::CPostBuildLogger>()
{
    CTypeInfo** type = InitClass<BuilderTest::CPostBuildLogger>("BuilderTest::CPostBuildLogger");
    RegisterBase<BuilderTest::CPostBuildLogger, Controls::CPanel>();
    AddDefaultConstructor<BuilderTest::CPostBuildLogger>();
    return type;
}

template <>
CTypeInfo** RegisterClass<BuilderTest::CGroupBuilder>()
{
    // The group test refers to this exact name in its class key.
    CTypeInfo** type = InitClass<BuilderTest::CGroupBuilder>("BuilderTest::CGroupBuilder");
    RegisterBase<BuilderTest::CGroupBuilder, Controls::CPanel>();
    AddDefaultConstructor<BuilderTest::CGroupBuilder>();
    return type;
}

} // namespace Ostrel::Reflection

namespace {

using namespace Ostrel::Controls;
using BuilderTest::CPostBuildLogger;
using ControlsTest::CControlsFixture;
using ControlsTest::CTestLayout;
using Ostrel::ref_ptr;

// Writes the control and object names of every call.
class CRecordingModifier final : public CControlsBuilder::ICtrlModifyer {
public:
    // Keeps the id beside the object's name, because clones share one object and can be told apart
    // by their ids alone.
    void ModifyControl(CBaseControl* control, CPlaceObject* object) override
    {
        calls.push_back(std::to_string(control->GetID()) + ":" + GetPlaceObjectName(*object).c_str());
    }
    std::vector<std::string> calls;
};

class ControlsBuilderTest : public ::testing::Test, public CControlsFixture {
protected:
    // The framework runs this once before the first test of the suite. The panel classes defined
    // above name CPanel as their base, so the control types are registered ahead of them.
    static void SetUpTestSuite()
    {
        Ostrel::Reflection::RegisterValueTypes();
        RegisterControlsTypes();
        // A static initialiser runs once per process, so the two classes are not registered again
        // when the suite is repeated in the same run.
        static const bool registered = [] {
            Ostrel::Reflection::RegisterClass<CPostBuildLogger>();
            Ostrel::Reflection::RegisterClass<BuilderTest::CGroupBuilder>();
            return true;
        }();
        (void)registered;
    }

    // The manager belongs to a base class and is thus constructed before the builder that takes
    // its address.
    ControlsBuilderTest() : builder(&manager)
    {
        input.SetBuilder(&builder);
        parent = Make("parent", {0, 0, 400, 300});
        // Removes what an earlier test in the same process may have recorded.
        CPostBuildLogger::Log().clear();
    }
    // Runs before any member is destroyed, so the built controls leave the tree while the builder
    // and the layout they came from still exist.
    ~ControlsBuilderTest() override { parent->Destroy(); }

    // The message of the exception that the call throws, or "" when it throws none.
    template <typename Call>
    static std::string Error(Call call)
    {
        // Catches the engine's exception type and those derived from it; others pass through and
        // fail the test. The message is copied into the result, so it survives the exception.
        try {
            call();
        } catch (const Ostrel::CException& error) {
            return error.GetMessage().c_str();
        }
        return "";
    }

    // An object at the end of the layer.
    ControlsTest::CTestObject Add(CPlaceLayer& to, const char* name, CRect rect = {0, 0, 10, 10})
    {
        return layout.Add(to, name, rect);
    }

    CControlsBuilder builder;
    ref_ptr<CBaseControl> parent;
    CTestLayout layout;
    // Bound to a layer that the layout creates, so the layout has to be declared, and thereby
    // constructed, before it.
    CPlaceLayer& layer = layout.AddLayer("dialog");
};

TEST_F(ControlsBuilderTest, TheClassComesFromTheClassKey)
{
    // Has no class key and must come out as a CImage.
    Add(layer, "plain", {0, 0, 10, 10});
    // The leading "class " is dropped, so this spelling and the bare name below lead to the same
    // type.
    Add(layer, "prefixed", {0, 0, 10, 10}).String("class", "class Ostrel::Controls::CButton");
    Add(layer, "bare", {0, 0, 10, 10}).String("class", "Ostrel::Controls::CButton");
    // The last argument is the index of the first object to build; 0 takes the whole layer.
    builder.BuildLayer(layer, parent.get(), 0);
    ASSERT_EQ(parent->GetChildCount(), 3);
    EXPECT_NE(dynamic_cast<CImage*>(parent->GetChildAt(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CButton*>(parent->GetChildAt(1).get()), nullptr);
    EXPECT_NE(dynamic_cast<CButton*>(parent->GetChildAt(2).get()), nullptr);
    // Each starts with its class's default style.
    EXPECT_EQ(parent->GetChildAt(0)->GetStyle(), 0x30000000u);
    EXPECT_EQ(parent->GetChildAt(1)->GetStyle(), 0x32000008u);

    struct SCase {
        const char* className;
        std::string message;
    };
    // The prefix is matched by case, so "Class ..." stays part of the name and is not found.
    // "class int" does lose its prefix, and the message quotes what is left. The drawing flags are
    // a type but not a control.
    const SCase refused[] = {
        {"Class Ostrel::Controls::CButton", "Class 'Class Ostrel::Controls::CButton'"},
        {"Ostrel::Controls::CNoSuchControl", "Class 'Ostrel::Controls::CNoSuchControl'"},
        {"Ostrel::Controls::CControlsDrawing::CFrameControlDrawingFlags",
         "Class 'Ostrel::Controls::CControlsDrawing::CFrameControlDrawingFlags'"},
        {"class int", "Class 'int'"},
    };
    for (const SCase& test : refused) {
        // A new layer per case keeps the refused object of one round from failing the next.
        CPlaceLayer& bad = layout.AddLayer("menu");
        Add(bad, "field", {0, 0, 10, 10}).String("class", test.className);
        EXPECT_EQ(Error([&] { builder.BuildLayer(bad, parent.get(), 0); }),
                  "ControlBuilder: Error! " + test.message +
                      " is not derived from 'CBaseControl' in layer:'menu' object:'field'");
    }
    EXPECT_EQ(parent->GetChildCount(), 3) << "nothing is made of a refused class";

    // A registered control class that cannot be created by name fails in the reflection core.
    CPlaceLayer& base = layout.AddLayer("menu");
    Add(base, "base", {0, 0, 10, 10}).String("class", "Ostrel::Controls::CEditBase");
    EXPECT_THROW(builder.BuildLayer(base, parent.get(), 0), Ostrel::Reflection::CObjectCreationException);

    CPlaceLayer& mistyped = layout.AddLayer("menu");
    Add(mistyped, "field", {0, 0, 10, 10}).Int("class", 3);
    EXPECT_EQ(Error([&] { builder.BuildLayer(mistyped, parent.get(), 0); }),
              "Invalid property type 'class' ('String' expected, found 'int')");
}

TEST_F(ControlsBuilderTest, TextsComeFromTheLocaleAndTheTextKeyWins)
{
    Ostrel::CLocaleManager locales;
    // The active language and the locale's own name differ in case, and "OK" is still expected to
    // give "Okay".
    const std::string xml = R"(<locales active="en"><locale lang="EN"><strings>
        <string id="OK">Okay</string></strings></locale></locales>)";
    Ostrel::CMemoryFile file(xml.data(), static_cast<int>(xml.size()));
    locales.ParseFile(file, false);

    Add(layer, "a", {0, 0, 10, 10}).String("text_id", "OK");
    Add(layer, "b", {0, 0, 10, 10}).String("text_id", "OK").String("text", "direct");
    Add(layer, "c", {0, 0, 10, 10}).String("text_id", "MISSING");
    Add(layer, "d", {0, 0, 10, 10});
    // Starts at index 1, so the first object built is b, which has both keys. The missing manager
    // is thus reported although a direct text would have won.
    EXPECT_EQ(Error([&] { builder.BuildLayer(layer, parent.get(), 1); }),
              "ControlsBuilder : LocaleManager wasn't found (text_id = OK)")
        << "even when \"text\" is there";
    EXPECT_EQ(parent->GetChildCount(), 0);

    builder.SetLocaleManager(&locales);
    const OstrelTest::CLogCapture capture;
    builder.BuildLayer(layer, parent.get(), 0);
    ASSERT_EQ(parent->GetChildCount(), 4);
    // In order: the translated string, the direct text that beats the translation, the id itself
    // where no translation exists, and nothing for an object without either key.
    const char* texts[] = {"Okay", "direct", "MISSING", ""};
    for (int index = 0; index < 4; ++index) {
        EXPECT_STREQ(parent->GetChildAt(index)->GetText().c_str(), texts[index]);
    }
}

TEST_F(ControlsBuilderTest, ClonesTakeConsecutiveIdsAndCountsOutOfRangeAreHandled)
{
    // Skipped by the start index 1, yet its corner (100, 50) is the origin for the others: row
    // lands at 120 - 100 = 20 and 60 - 50 = 10. Its id 5 must not turn up in the result.
    Add(layer, "anchor", {100, 50, 110, 60}).Int("id", 5);
    Add(layer, "row", {120, 60, 140, 70}).Int("id", 10).Int("clone", 3);
    Add(layer, "none", {0, 0, 10, 10}).Int("clone", 0);
    Add(layer, "negative", {0, 0, 10, 10}).Int("clone", -1);
    Add(layer, "unnamed", {0, 0, 10, 10}).Int("clone", 2);
    // Counts of 0 and -1 produce no control and no error, so the result holds 3 + 0 + 0 + 2 = 5
    // ids, in layer order.
    const std::vector<int32_t> ids = builder.BuildLayer(layer, parent.get(), 1);
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 3), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(ids[4], ids[3] + 1) << "the unique id of the first clone, counted on";
    EXPECT_EQ(parent->GetChildCount(), 5);
    // Relative to the layer's first object, which is not built itself.
    EXPECT_EQ(parent->GetChildAt(0)->GetWindowRect(), (CRect{20, 10, 40, 20}));

    CPlaceLayer& huge = layout.AddLayer("list");
    Add(huge, "item", {0, 0, 10, 10}).Int("clone", 100000);
    EXPECT_EQ(Error([&] { builder.BuildLayer(huge, parent.get(), 0); }),
              "ControlBuilder: Error! Clone count 100000 is above 1024 in layer:'list' object:'item'");
    CPlaceLayer& atTheTop = layout.AddLayer("list");
    // The clones would need 2147483646, 2147483647 and one more, which no longer fits a signed
    // 32-bit id. The range is refused instead of wrapping to a negative number.
    Add(atTheTop, "item", {0, 0, 10, 10}).Int("clone", 3).Int("id", 0x7FFFFFFE);
    EXPECT_EQ(Error([&] { builder.BuildLayer(atTheTop, parent.get(), 0); }),
              "ControlBuilder: Error! Clone ids pass 2147483647 in layer:'list' object:'item'");
    CPlaceLayer& mistyped = layout.AddLayer("list");
    // The value 2.0 would convert without loss, but the key's type is checked and a float is
    // refused.
    Add(mistyped, "item", {0, 0, 10, 10}).Float("clone", 2.0f);
    EXPECT_EQ(Error([&] { builder.BuildLayer(mistyped, parent.get(), 0); }),
              "Invalid property type 'clone' ('int' expected, found 'float')");
}

TEST_F(ControlsBuilderTest, TheRootIsBuiltFirstAndPostBuiltLast)
{
    // The root's position is taken relative to this object, whose corner is (0, 0), so the root
    // keeps its layout coordinates.
    CPlaceObject* reference = layout.Add(layout.AddLayer("frame"), "reference", {0, 0, 10, 10});
    Add(layer, "root", {50, 40, 250, 240}).String("class", "BuilderTest::CPostBuildLogger").String("text", "root");
    Add(layer, "first", {60, 50, 70, 60}).String("class", "BuilderTest::CPostBuildLogger").String("text", "first");
    Add(layer, "second", {80, 50, 90, 60}).String("class", "BuilderTest::CPostBuildLogger").String("text", "second");
    // The layer's first object becomes the root, and the rest are built inside it, relative to its
    // corner: second lands at 80 - 50 = 30 and 50 - 40 = 10. The root must exist before its
    // children do, but its PostBuild waits for theirs, so it can rely on a complete subtree.
    const ref_ptr<CBaseControl> root = builder.BuildLayerWithRoot(parent.get(), layer, reference);
    EXPECT_EQ(CPostBuildLogger::Log(), (std::vector<std::string>{"first", "second", "root"}));
    EXPECT_EQ(root->GetParent(), parent);
    EXPECT_EQ(root->GetWindowRect(), (CRect{50, 40, 250, 240}));
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChildAt(1)->GetWindowRect(), (CRect{30, 10, 40, 20}));

    CPlaceLayer& empty = layout.AddLayer("nothing");
    // Without a root an empty layer is valid and gives an empty list; building a root from it has
    // nothing to start with and throws.
    EXPECT_TRUE(builder.BuildLayer(empty, parent.get(), 0).empty());
    EXPECT_EQ(Error([&] { builder.BuildLayerWithRoot(parent.get(), empty, nullptr); }),
              "ControlBuilder: Error! Layer 'nothing' has no object to build its root from");
}

TEST_F(ControlsBuilderTest, TheModifierSeesEveryControlOnceCreated)
{
    const ref_ptr<CRecordingModifier> modifier(new CRecordingModifier());
    builder.SetModifier(modifier.get());
    // An invisible control is still created and so still shown to the modifier.
    Add(layer, "a", {0, 0, 10, 10}).Int("id", 3).Bool("visible", false);
    Add(layer, "b", {0, 0, 10, 10}).Int("id", 7).Int("clone", 2);
    builder.BuildLayer(layer, parent.get(), 0);
    // One call per control, not per object: b appears twice, with the ids 7 and 8 of its clones.
    EXPECT_EQ(modifier->calls, (std::vector<std::string>{"3:a", "7:b", "8:b"}));
    builder.SetModifier(nullptr);
    // The builder holds a reference while the modifier is set and gives it back when it is
    // replaced by null, leaving the test's own.
    EXPECT_EQ(modifier->GetRefCount(), 1);
}

TEST_F(ControlsBuilderTest, GroupChildrenAreBuiltUnderTheGroupsControl)
{
    ControlsTest::CTestObject group = layout.AddGroup(layer, "group", {100, 100, 200, 200});
    group.String("class", "BuilderTest::CGroupBuilder");
    // The clone count is ignored for group members, so this object yields one control. Its place
    // is relative to the group: 110 - 100 = 10 and 120 - 100 = 20.
    layout.AddMember(group, "first", {110, 120, 120, 130}).Int("clone", 5);
    layout.AddMember(group, "second", {110, 120, 120, 130}).Int("id", 42).String("class", "Ostrel::Controls::CButton");
    Add(layer, "plain", {0, 0, 10, 10});
    // The builder creates the group's control and calls its PostBuild, and that is where the two
    // members come into being.
    builder.BuildLayer(layer, parent.get(), 0);
    const ref_ptr<CBaseControl> groupControl = parent->GetChildAt(0);
    ASSERT_EQ(groupControl->GetChildCount(), 2) << "no clones inside a group";
    EXPECT_EQ(groupControl->GetChildAt(0)->GetWindowRect(), (CRect{10, 20, 20, 30}));
    // A member without an id key gets a generated one, as objects outside groups do.
    EXPECT_NE(groupControl->GetChildAt(0)->GetID(), 0);
    EXPECT_EQ(groupControl->GetChildAt(1)->GetID(), 42);

    // The second child came from a plain object, so it has no members to build, and the error
    // names that object.
    EXPECT_EQ(Error([&] { parent->GetChildAt(1)->CreateGroupChildren(); }),
              "Incompatible region type in 'plain', GroupObject requested");
}

TEST_F(ControlsBuilderTest, PlacementsBeyondAnyScreenAreLimitedBeforeTheyBecomePixels)
{
    CPlaceObject* far = Add(layer, "far");
    PlaceSDK::CPlaceRect& rect = far->GetObject()->GetRect();
    // Converting a float that does not fit an integer, or one that is not a number, is undefined
    // in C++, so the limit has to come before the conversion.
    rect.m_x = 5.0e20f;
    rect.m_y = std::numeric_limits<float>::quiet_NaN();
    rect.m_Width = 1.0e30f;
    rect.m_Height = -3.0e9f;
    // Position and size are limited separately to 16777216 either way, and NaN becomes 0. The
    // right edge is then 16777216 + 16777216 = 33554432, and the bottom 0 - 16777216, as a
    // negative height stays negative.
    EXPECT_EQ(builder.BuildControl(far, nullptr, parent.get())->GetWindowRect(),
              (CRect{16777216, 0, 33554432, -16777216}));
}

} // namespace
