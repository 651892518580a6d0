#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "engine/controls/Button.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/Desktop.h"
#include "engine/controls/Edit.h"
#include "engine/controls/StaticControls.h"
#include "engine/reflection/Converter.h"
#include "engine/reflection/Comparator.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/reflection/Value.h"

namespace {

using namespace Ostrel::Controls;
using Ostrel::ref_ptr;
using Ostrel::Reflection::CReflection;
using Ostrel::Reflection::CTypeInfo;
using Ostrel::Reflection::CValue;
using Ostrel::Reflection::MakeValue;

CTypeInfo* Record(const std::type_info& type)
{
    return CReflection::GetTypeInfo(type);
}

class ControlsReflectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Ostrel::Reflection::RegisterValueTypes();
        RegisterControlsTypes();
    }

    static CTypeInfo& Type(const char* name)
    {
        CTypeInfo* type = CReflection::Instance()->FindType(name);
        EXPECT_NE(type, nullptr) << name;
        return *type;
    }
};

TEST_F(ControlsReflectionTest, ClassesRegisterWithTheirBasesStylesAndConstructors)
{
    struct SClass {
        const char* name;
        const char* base;
        // -1: no attribute of its own.
        int64_t style;
        bool createdByName;
    };
    const SClass classes[] = {
        {"Ostrel::Controls::CBaseControl", nullptr, -1, false},
        {"Ostrel::Controls::CDialog", "Ostrel::Controls::CBaseControl", 0x10000000, true},
        {"Ostrel::Controls::CToolTipWnd", "Ostrel::Controls::CBaseControl", 0x08400000, true},
        {"Ostrel::Controls::CDesktop", "Ostrel::Controls::CBaseControl", 0, true},
        {"Ostrel::Controls::CStatic", "Ostrel::Controls::CBaseControl", 0x30000000, true},
        {"Ostrel::Controls::CComboBox", "Ostrel::Controls::CBaseControl", 0x32000000, true},
        {"Ostrel::Controls::CList", "Ostrel::Controls::CBaseControl", 0x32000000, true},
        {"Ostrel::Controls::CMenu", "Ostrel::Controls::CBaseControl", 0x32000000, true},
        {"Ostrel::Controls::CEditBase", "Ostrel::Controls::CBaseControl", -1, false},
        {"Ostrel::Controls::CEdit", "Ostrel::Controls::CEditBase", 0x32000000, true},
        {"Ostrel::Controls::CSlider", "Ostrel::Controls::CBaseControl", 0x32000000, true},
        {"Ostrel::Controls::CProgressBar", "Ostrel::Controls::CBaseControl", 0x30000000, true},
        {"Ostrel::Controls::CPanel", "Ostrel::Controls::CBaseControl", 0x30000000, true},
        {"Ostrel::Controls::CScreenFadeControl", "Ostrel::Controls::CBaseControl", 0x20400000, true},
        {"Ostrel::Controls::CButton", "Ostrel::Controls::CBaseControl", 0x32000008, true},
        {"Ostrel::Controls::CImage", "Ostrel::Controls::CBaseControl", 0x30000000, true},
    };
    for (const SClass& entry : classes) {
        SCOPED_TRACE(entry.name);
        const CTypeInfo& type = Type(entry.name);
        EXPECT_EQ(type.name.substr(0, 1), "C");
        EXPECT_EQ(type.namespaceName, "Ostrel::Controls");
        if (entry.base == nullptr) {
            EXPECT_TRUE(type.bases.empty());
        } else {
            ASSERT_EQ(type.bases.size(), 1u);
            EXPECT_EQ(type.bases[0], &Type(entry.base));
        }
        const auto& own = type.GetAttributes();
        if (entry.style < 0) {
            EXPECT_TRUE(own.empty());
        } else {
            ASSERT_EQ(own.size(), 1u);
            EXPECT_EQ(dynamic_cast<const CDefaultStyleAttribute&>(*own[0]).GetStyle(),
                      static_cast<uint32_t>(entry.style));
        }
        EXPECT_EQ(type.FindConstructor({}) != nullptr, entry.createdByName);
        if (entry.createdByName) {
            const ref_ptr<CBaseControl> control = CreateControlInstance(type);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(Record(typeid(*control)), &type);
        } else {
            EXPECT_THROW(CreateControlInstance(type), Ostrel::Reflection::CObjectCreationException);
        }
    }
}

TEST_F(ControlsReflectionTest, CreatingSomethingThatIsNoControlThrowsTheReflectionException)
{
    const CTypeInfo& notAControl = Type("Ostrel::Controls::CControlsDrawing::CFrameControlDrawingFlags");
    EXPECT_THROW(CreateControlInstance(notAControl), Ostrel::Reflection::CObjectCreationException);
}

// Records made for the test alone: their bases and attributes are set by hand.
struct SLookupA {};
struct SLookupB {};
struct SLookupC {};
struct SLookupD {};

class CDerivedStyleAttribute final : public CDefaultStyleAttribute {
public:
    CDerivedStyleAttribute() : CDefaultStyleAttribute(0x77u) {}
};

TEST_F(ControlsReflectionTest, TheDefaultStyleComesFromTheClassElseItsBasesDepthFirst)
{
    const auto styleOf = [](const CTypeInfo& type) -> int64_t {
        const CDefaultStyleAttribute* found = FindDefaultStyle(type);
        return found != nullptr ? static_cast<int64_t>(found->GetStyle()) : -1;
    };
    // Subclasses of CEdit, CButton and CDesktop without an attribute of their own.
    CTypeInfo& editChild = *Record(typeid(SLookupA));
    editChild.bases = {&Type("Ostrel::Controls::CEdit")};
    EXPECT_EQ(styleOf(editChild), 0x32000000) << "CEdit's, not CEditBase's (which has none)";
    editChild.bases = {&Type("Ostrel::Controls::CButton")};
    EXPECT_EQ(styleOf(editChild), 0x32000008);
    editChild.bases = {&Type("Ostrel::Controls::CDesktop")};
    EXPECT_EQ(styleOf(editChild), 0);
    editChild.bases = {&Type("Ostrel::Controls::CEditBase")};
    EXPECT_EQ(styleOf(editChild), -1);

    // An attribute of a derived class does not count.
    CTypeInfo& derivedOnly = *Record(typeid(SLookupB));
    derivedOnly.AddAttribute(std::make_unique<CDerivedStyleAttribute>());
    EXPECT_EQ(styleOf(derivedOnly), -1);
    derivedOnly.bases = {&Type("Ostrel::Controls::CPanel")};
    EXPECT_EQ(styleOf(derivedOnly), 0x30000000);

    // Two bases: the first decides, with what it inherits, before the second's own.
    CTypeInfo& firstBase = *Record(typeid(SLookupC));
    firstBase.bases = {&Type("Ostrel::Controls::CToolTipWnd")};
    CTypeInfo& twoBases = *Record(typeid(SLookupD));
    twoBases.bases = {&firstBase, &Type("Ostrel::Controls::CButton")};
    EXPECT_EQ(styleOf(twoBases), 0x08400000);
}

TEST_F(ControlsReflectionTest, ControlPointersConvertUpDownAndThroughVoid)
{
    const ref_ptr<CButton> button(new CButton());
    CTypeInfo* baseRecord = Record(typeid(CBaseControl*));

    // Up: the same object, its class travelling with the value.
    const CValue asButton = MakeValue(button.get());
    EXPECT_EQ(asButton.GetDynamicType(), &Type("Ostrel::Controls::CButton"));
    const CValue asBase = asButton.ConvertTo(baseRecord);
    EXPECT_EQ(asBase.Get<CBaseControl*>(), button.get());
    const ref_ptr<CDialog> dialog(new CDialog());
    EXPECT_EQ(MakeValue(dialog.get()).Get<CBaseControl*>(), dialog.get());

    // Down: the right class gives the object, another class a null pointer without an error.
    const CValue base = MakeValue(static_cast<CBaseControl*>(button.get()));
    EXPECT_EQ(base.ConvertTo(Record(typeid(CButton*))).Get<CButton*>(), button.get());
    const CValue notADialog = base.ConvertTo(Record(typeid(CDialog*)));
    EXPECT_EQ(notADialog.Get<CDialog*>(), nullptr);
    EXPECT_EQ(notADialog.GetDynamicType(), nullptr);
    EXPECT_EQ(base.ConvertTo(Record(typeid(CEditBase*))).Get<CEditBase*>(), nullptr);
    const CValue nullBase = MakeValue(static_cast<CBaseControl*>(nullptr));
    EXPECT_EQ(nullBase.ConvertTo(Record(typeid(CButton*))).Get<CButton*>(), nullptr);

    // Through void*, with the converter that each class files apart from the implicit ones.
    const CValue raw = MakeValue(static_cast<void*>(static_cast<CBaseControl*>(button.get())));
    const auto& fromVoid = CReflection::Instance()->GetDatabase()->voidPtrConverters.at(Record(typeid(void*)));
    EXPECT_EQ(fromVoid.at(baseRecord)->Convert(raw).Get<CBaseControl*>(), button.get());
    EXPECT_EQ(fromVoid.count(Record(typeid(CImage*))), 1u);

    // No route to an unrelated type raises the conversion error.
    EXPECT_THROW(asButton.ConvertTo(Record(typeid(int))), Ostrel::Reflection::CReflectionException);
}

TEST_F(ControlsReflectionTest, ControlValuesCompareByAddressAndCountedValuesKeepTheControl)
{
    const ref_ptr<CButton> button(new CButton());
    const auto& comparator = *Record(typeid(const CBaseControl*))->comparator;
    const CValue asButton = MakeValue(button.get());
    const CValue asConstBase = MakeValue(static_cast<const CBaseControl*>(button.get()));
    EXPECT_TRUE(comparator.Equal(asButton, asConstBase));
    const ref_ptr<CButton> other(new CButton());
    const CValue asOther = MakeValue(other.get());
    EXPECT_NE(comparator.Equal(asButton, asOther), true);
    EXPECT_NE(comparator.LessOrEqual(asButton, asOther), comparator.LessOrEqual(asOther, asButton));

    const ref_ptr<CDialog> dialog(new CDialog());
    const int before = dialog->GetRefCount();
    {
        const CValue counted = Ostrel::Reflection::MakeRefPtrValue(MakeValue(dialog.get()));
        ASSERT_FALSE(counted.IsEmpty());
        EXPECT_EQ(dialog->GetRefCount(), before + 1);
        {
            const CValue clone = counted;
            EXPECT_EQ(dialog->GetRefCount(), before + 2);
        }
        EXPECT_EQ(dialog->GetRefCount(), before + 1);
    }
    EXPECT_EQ(dialog->GetRefCount(), before);

    const ref_ptr<CPanel> panel(new CPanel());
    const CValue constPanel = MakeValue(static_cast<const CPanel*>(panel.get()));
    EXPECT_EQ(std::unique_ptr<Ostrel::Reflection::CValue::CInstanceBoxBase>(constPanel.GetBox()->MakeRefPtrBox()),
              nullptr);
    EXPECT_TRUE(Record(typeid(CPanel*))->CreateInstance().GetBox()->IsNull()) << "a pointer type constructs null";
}

TEST_F(ControlsReflectionTest, TheFrameControlFlagsNameOnlyTheCloseState)
{
    CTypeInfo& flags = Type("Ostrel::Controls::CControlsDrawing::CFrameControlDrawingFlags");
    EXPECT_EQ(flags.name, "CFrameControlDrawingFlags");
    EXPECT_EQ(flags.namespaceName, "Ostrel::Controls::CControlsDrawing");
    ASSERT_EQ(flags.enumerators.size(), 1u);
    EXPECT_EQ(flags.enumerators.at("C_DFCS_CAPTIONCLOSE"), 0);
    const CValue fresh = flags.CreateInstance();
    EXPECT_EQ(fresh.Get<CControlsDrawing::CFrameControlDrawingFlags>(), 0);
    EXPECT_FALSE(fresh.GetBox()->IsNull());
    const CValue negative = MakeValue(static_cast<CControlsDrawing::CFrameControlDrawingFlags>(-1));
    EXPECT_TRUE(flags.comparator->LessOrEqual(negative, fresh));
    EXPECT_FALSE(flags.comparator->LessOrEqual(fresh, negative));
}

} // namespace
