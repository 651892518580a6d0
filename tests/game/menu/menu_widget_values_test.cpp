// Widget pointers held in reflection values: read back as the class, a base or a derived class,
// with the const rule and the empty value.
#include <gtest/gtest.h>

#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuRegistration.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Reflection::CEmptyValueException;
using Ostrel::Reflection::CTypeConversionException;
using Ostrel::Reflection::CValue;
using Ostrel::Reflection::MakeValue;

class MenuWidgetValuesTest : public ::testing::Test {
protected:
    MenuWidgetValuesTest()
    {
        static const bool registered = [] {
            Ostrel::Controls::RegisterControlsTypes();
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            return true;
        }();
        (void)registered;
    }

    ref_ptr<CMenuLevelButton> level{new CMenuLevelButton()};
    ref_ptr<CMenuButton> plain{new CMenuButton()};
};

TEST_F(MenuWidgetValuesTest, ABasePointerReadsBackAsTheDerivedClassOnlyWhenTheObjectIsOne)
{
    EXPECT_EQ(MakeValue(static_cast<CMenuButton*>(level.get())).Get<CMenuLevelButton*>(), level.get());
    EXPECT_EQ(MakeValue(plain.get()).Get<CMenuLevelButton*>(), nullptr);
    // Up to the base and back to the engine's button.
    EXPECT_EQ(MakeValue(level.get()).Get<CMenuButton*>(), level.get());
    EXPECT_EQ(MakeValue(level.get()).Get<Ostrel::Controls::CButton*>(), level.get());
}

TEST_F(MenuWidgetValuesTest, ConstStaysConstAndAnEmptyValueHoldsNothing)
{
    const CMenuLevelButton* constant = level.get();
    EXPECT_THROW(MakeValue(constant).Get<CMenuLevelButton*>(), CTypeConversionException);
    EXPECT_EQ(MakeValue(level.get()).Get<const CMenuLevelButton*>(), constant);
    EXPECT_EQ(MakeValue(constant).Get<const CMenuLevelButton*>(), constant);
    EXPECT_THROW(CValue().Get<CMenuLevelButton*>(), CEmptyValueException);
    EXPECT_THROW(CValue().Get<const CMenuLevelButton*>(), CEmptyValueException);
}

} // namespace
