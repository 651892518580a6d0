#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/controls/Button.h"
#include "engine/controls/Edit.h"
#include "engine/controls/List.h"
#include "engine/controls/ScreenFadeControl.h"
#include "engine/controls/Slider.h"
#include "engine/controls/StaticControls.h"
#include "engine/foundation/Exception.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CControlsFixture;
using ControlsTest::CLoggingControl;
using ControlsTest::CTestLayout;
using ControlsTest::CTestObject;
using Ostrel::ref_ptr;

class ControlAttributesTest : public ::testing::Test, public CControlsFixture {
protected:
    // A control of class T made from the object, with the style given, under the root.
    template <typename T = CBaseControl>
    ref_ptr<T> Build(CPlaceObject* object, uint32_t style = StyleVisible)
    {
        ref_ptr<T> control(new T());
        control->CreateFromPlaceObject(&manager, Root(), object, nullptr, "", style, 0);
        return control;
    }

    // The message of the exception that building throws, or "" when it succeeds.
    template <typename T = CBaseControl>
    std::string BuildError(CPlaceObject* object, uint32_t style = StyleVisible)
    {
        ref_ptr<T> control(new T());
        try {
            control->CreateFromPlaceObject(&manager, Root(), object, nullptr, "", style, 0);
        } catch (const Ostrel::CException& error) {
            control->Destroy();
            return error.GetMessage().c_str();
        }
        return "";
    }

    CTestLayout layout;
};

enum class EKind { Bool, Int, Float, String };

void Store(CTestObject object, const char* key, EKind kind)
{
    switch (kind) {
    case EKind::Bool:
        object.Bool(key, true);
        break;
    case EKind::Int:
        object.Int(key, 7);
        break;
    case EKind::Float:
        object.Float(key, 2.5f);
        break;
    case EKind::String:
        object.String(key, "tip");
        break;
    }
}

// Every generic key: stored with its own kind it changes what the reader shows, absent it leaves
// creation's value, stored with another kind it throws naming both kinds.
TEST_F(ControlAttributesTest, GenericKeysByStoredKind)
{
    struct SKey {
        const char* key;
        EKind kind;
        // The value the control shows, as text.
        std::function<std::string(const CBaseControl&)> read;
        const char* created;
        const char* present;
    };
    const auto bit = [](uint32_t mask) {
        return [mask](const CBaseControl& c) { return std::string(c.HasStyle(mask) ? "1" : "0"); };
    };
    const auto redist = [](uint32_t mask) {
        return [mask](const CBaseControl& c) { return std::string((c.GetRedistribution() & mask) != 0 ? "1" : "0"); };
    };
    const auto number = [](auto getter) {
        return [getter](const CBaseControl& c) { return std::to_string(getter(c)); };
    };
    const SKey keys[] = {
        {"child", EKind::Bool, bit(StyleChild), "0", "1"},
        {"transparent", EKind::Bool, bit(StyleTransparent), "0", "1"},
        {"checked", EKind::Bool, bit(StyleChecked), "0", "1"},
        {"tabstop", EKind::Bool, bit(StyleTabStop), "0", "1"},
        {"disabled", EKind::Bool, bit(StyleDisabled), "0", "1"},
        {"popup", EKind::Bool, bit(StylePopup), "0", "1"},
        {"group", EKind::Bool, bit(StyleGroup), "0", "1"},
        {"caption", EKind::Bool, bit(StyleCaption), "0", "1"},
        {"tooltip", EKind::Bool, bit(StyleToolTip), "0", "1"},
        {"resizeable", EKind::Bool, bit(StyleResizeable), "0", "1"},
        {"redist-left", EKind::Bool, redist(RedistLeft), "0", "1"},
        {"redist-right", EKind::Bool, redist(RedistRight), "0", "1"},
        {"redist-center", EKind::Bool, redist(RedistCenter), "0", "1"},
        {"redist-top", EKind::Bool, redist(RedistTop), "0", "1"},
        {"redist-bottom", EKind::Bool, redist(RedistBottom), "0", "1"},
        {"redist-vcenter", EKind::Bool, redist(RedistVCenter), "0", "1"},
        {"tooltip_period", EKind::Float, number([](const CBaseControl& c) { return c.GetToolTipPeriod(); }),
         "1.000000", "2.500000"},
        {"tooltip_text", EKind::String, [](const CBaseControl& c) { return std::string(c.GetToolTipText().c_str()); },
         "", "tip"},
        {"padding-left", EKind::Int, number([](const CBaseControl& c) { return c.GetPadding().left; }), "0", "7"},
        {"padding-right", EKind::Int, number([](const CBaseControl& c) { return c.GetPadding().right; }), "0", "7"},
        {"padding-top", EKind::Int, number([](const CBaseControl& c) { return c.GetPadding().top; }), "0", "7"},
        {"padding-bottom", EKind::Int, number([](const CBaseControl& c) { return c.GetPadding().bottom; }), "0", "7"},
        {"margin-left", EKind::Int, number([](const CBaseControl& c) { return c.GetMargins().left; }), "0", "7"},
        {"margin-right", EKind::Int, number([](const CBaseControl& c) { return c.GetMargins().right; }), "0", "7"},
        {"margin-top", EKind::Int, number([](const CBaseControl& c) { return c.GetMargins().top; }), "0", "7"},
        {"margin-bottom", EKind::Int, number([](const CBaseControl& c) { return c.GetMargins().bottom; }), "0", "7"},
        {"min_size_x", EKind::Int, number([](const CBaseControl& c) { return c.GetMinSizeX(); }), "0", "7"},
        {"min_size_y", EKind::Int, number([](const CBaseControl& c) { return c.GetMinSizeY(); }), "0", "7"},
        {"max_size_x", EKind::Int, number([](const CBaseControl& c) { return c.GetMaxSizeX(); }), "0", "7"},
        {"max_size_y", EKind::Int, number([](const CBaseControl& c) { return c.GetMaxSizeY(); }), "0", "7"},
        {"no_clip", EKind::Bool, [](const CBaseControl& c) { return std::string(c.GetNoClip() ? "1" : "0"); }, "1",
         "1"},
        {"clip", EKind::Bool, [](const CBaseControl& c) { return std::string(c.GetNoClip() ? "noclip" : "clip"); },
         "noclip", "clip"},
    };
    const char* kindNames[] = {"bool", "int", "float", "String"};
    for (const SKey& key : keys) {
        SCOPED_TRACE(key.key);
        CTestObject absent = layout.Object();
        EXPECT_EQ(key.read(*Build(absent)), key.created);
        CTestObject present = layout.Object();
        Store(present, key.key, key.kind);
        EXPECT_EQ(key.read(*Build(present)), key.present);

        const EKind wrong = key.kind == EKind::Int ? EKind::Float : EKind::Int;
        CTestObject mistyped = layout.Object();
        Store(mistyped, key.key, wrong);
        EXPECT_EQ(BuildError(mistyped), std::string("Invalid property type '") + key.key + "' ('" +
                                            kindNames[static_cast<int>(key.kind)] + "' expected, found '" +
                                            kindNames[static_cast<int>(wrong)] + "')");
    }
}

TEST_F(ControlAttributesTest, BoolKeysClearBitsTooAndAnEmptyObjectKeepsTheCreationStyle)
{
    CTestObject empty = layout.Object();
    const uint32_t created = StyleVisible | StyleChild | StyleTabStop | 0x5u;
    auto control = Build(empty, created);
    EXPECT_EQ(control->GetStyle(), created);
    EXPECT_TRUE(control->GetNoClip());

    CTestObject clearing = layout.Object();
    clearing.Bool("child", false).Bool("tabstop", false).Bool("no_clip", false).Bool("clip", false);
    control = Build(clearing, created);
    EXPECT_EQ(control->GetStyle(), StyleVisible | 0x5u);
    EXPECT_FALSE(control->GetNoClip()) << "\"clip\" is not read when \"no_clip\" is there";
}

TEST_F(ControlAttributesTest, HidingThroughTheVisibleKeyNotifiesAfterLeavingTheManagersSlots)
{
    CTestObject hidden = layout.Object();
    hidden.Bool("visible", false);
    ref_ptr<CLoggingControl> control(new CLoggingControl(log, "c"));
    // The control is made the active window and the control under the mouse as it is created.
    control->onMessage = [this](CLoggingControl& self, CControlMessage& message) {
        if (message.type == MsgCreate) {
            manager.SetActiveWindow(&self);
            manager.SetHover(&self);
        }
    };
    control->CreateFromPlaceObject(&manager, Root(), hidden, nullptr, "", StyleVisible, 0);
    EXPECT_FALSE(control->HasStyle(StyleVisible));
    EXPECT_EQ(manager.GetActiveWindow(), nullptr);
    EXPECT_EQ(manager.GetHover(), nullptr);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "c 16");
    EXPECT_EQ(log.back(), "c.OnHide()");
    const auto leave = std::find(log.begin(), log.end(), "c.OnMouseLeave()");
    EXPECT_LT(leave - log.begin(), static_cast<long>(log.size()) - 2) << "the mouse leaves before the hide";

    log.clear();
    CTestObject visible = layout.Object();
    visible.Bool("visible", true).Bool("child", true);
    control = new CLoggingControl(log, "d");
    control->CreateFromPlaceObject(&manager, Root(), visible, nullptr, "", StyleVisible, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "d 15"), 0) << "no change, no message";
}

TEST_F(ControlAttributesTest, AMistypedKeyStopsTheReadingWhereItStands)
{
    CTestObject object = layout.Object();
    object.Bool("child", true).Int("tooltip_period", 3).Int("margin-left", 4);
    ref_ptr<CBaseControl> control(new CBaseControl());
    EXPECT_THROW(control->CreateFromPlaceObject(&manager, Root(), object, nullptr, "", StyleVisible, 0),
                 Ostrel::CException);
    EXPECT_TRUE(control->HasStyle(StyleChild));
    EXPECT_EQ(control->GetMargins().left, 0);
    EXPECT_EQ(control->GetParent().get(), Root()) << "created under its parent before the keys";
    control->Destroy();
}

TEST_F(ControlAttributesTest, ClassKeysFollowTheGenericOnes)
{
    CTestObject keyboardThenDefault = layout.Object();
    keyboardThenDefault.Bool("keyboard_click", false).Bool("default", true).Bool("check", true);
    EXPECT_EQ(Build<CButton>(keyboardThenDefault, 0)->GetStyle(), 0x0114u);
    CTestObject defaultFalse = layout.Object();
    defaultFalse.Bool("keyboard_click", true).Bool("default", false).Bool("auto_repeat", true);
    EXPECT_EQ(Build<CButton>(defaultFalse, 0)->GetStyle(), 0x0001u);

    CTestObject colours = layout.Object();
    colours.Colour("hover_color", 0xFF00FF00u).Colour("text_color", 0xFF0000FFu).Colour("disabled_color", 0xFF111111u);
    const auto button = Build<CButton>(colours, 0);
    EXPECT_EQ(button->GetTextColour(), 0xFF0000FFu);
    EXPECT_EQ(button->GetHoverColour(), 0xFF00FF00u) << "read after the text colour";
    EXPECT_EQ(button->GetDisabledColour(), 0xFF111111u);
    CTestObject mistypedColour = layout.Object();
    mistypedColour.Int("text_color", 1);
    EXPECT_EQ(BuildError<CButton>(mistypedColour), "Invalid property type 'text_color' ('Color' expected, found 'int')");

    CTestObject leftCentred = layout.Object();
    leftCentred.Bool("left", true).Bool("center", true).Bool("vcenter", true).Bool("wordwrap", true);
    EXPECT_EQ(Build<CStatic>(leftCentred, 0)->GetStyle(), 0x14u);
    CTestObject mistypedCentre = layout.Object();
    mistypedCentre.Int("center", 1);
    EXPECT_NE(BuildError<CStatic>(mistypedCentre), "") << "read and checked though it sets nothing";

    CTestObject edit = layout.Object();
    edit.Int("max_length", 12).Bool("edit_lower", true).Bool("edit_number", true);
    const auto editControl = Build<CEdit>(edit, 0);
    EXPECT_EQ(editControl->GetMaxLength(), 12);
    EXPECT_EQ(editControl->GetStyle(), 0x2u);

    CTestObject list = layout.Object();
    list.Bool("list-grid", true).Bool("list-tree", true);
    EXPECT_EQ(Build<CList>(list, 0)->GetStyle(), 0x18u);

    struct SBarCase {
        std::vector<std::pair<const char*, bool>> keys;
        int32_t mode;
    };
    const SBarCase bars[] = {
        {{}, 0},
        {{{"pb_oneframe", true}, {"pb_twoframe", true}}, 1},
        {{{"pb_twoframe", true}, {"pb_resizeable", false}}, 1},
        {{{"pb_resizeable", true}}, 2},
    };
    for (const SBarCase& bar : bars) {
        CTestObject object = layout.Object();
        for (const auto& [key, value] : bar.keys) {
            object.Bool(key, value);
        }
        EXPECT_EQ(Build<CProgressBar>(object, 0)->GetFillMode(), bar.mode);
    }
}

TEST_F(ControlAttributesTest, TheScreenFadeReadsOnlyItsOwnKeys)
{
    CTestObject object = layout.Object();
    object.Bool("child", true).Int("margin-left", 1).Float("fade_amount", 0.25f).Float("fade_out_alpha", 0.5f);
    const auto fade = Build<CScreenFadeControl>(object, StyleVisible);
    EXPECT_EQ(fade->GetStyle(), StyleVisible);
    EXPECT_DOUBLE_EQ(fade->GetFadeAmount(), 0.25);
    EXPECT_FLOAT_EQ(fade->GetFadeOutAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(fade->GetFadeDuration(), 0.5f);
    EXPECT_FLOAT_EQ(fade->GetFadeInAlpha(), 0.0f);
}

TEST_F(ControlAttributesTest, CheckRadioInGroupWalksTheButtonsGroupOnly)
{
    auto panel = Make("panel", {0, 0, 100, 100});
    auto before = Make("before", {0, 0, 10, 10}, StyleChild | StyleChecked, panel.get());
    auto first = Make("first", {0, 0, 10, 10}, StyleChild | StyleGroup | StyleChecked, panel.get());
    auto second = Make("second", {0, 0, 10, 10}, StyleChild, panel.get());
    auto third = Make("third", {0, 0, 10, 10}, StyleChild | StyleChecked, panel.get());
    auto after = Make("after", {0, 0, 10, 10}, StyleChild | StyleGroup | StyleChecked, panel.get());
    panel->CheckRadioInGroup(second.get());
    EXPECT_TRUE(before->HasStyle(StyleChecked));
    EXPECT_FALSE(first->HasStyle(StyleChecked));
    EXPECT_TRUE(second->HasStyle(StyleChecked));
    EXPECT_FALSE(third->HasStyle(StyleChecked));
    EXPECT_TRUE(after->HasStyle(StyleChecked));
}

} // namespace
