// The game screen's controls that the game desktop creates by name or in code: each is made by its
// registered name as the class it stands for, with the style its registration gives; the task
// list keeps its current entry when asked for one outside its list.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "game/menu/GameScreenControls.h"
#include "tests/game/menu/MenuTypes.h"

namespace {

using MenuTypesTest::RegisterMenuTypes;
using Ostrel::ref_ptr;

template <typename T>
bool Is(const Ostrel::Controls::CBaseControl* control)
{
    return dynamic_cast<const T*>(control) != nullptr;
}

TEST(GameScreenControlsTest, EachIsMadeByItsRegisteredNameWithItsStyle)
{
    RegisterMenuTypes();
    const struct {
        const char* name;
        bool (*isClass)(const Ostrel::Controls::CBaseControl*);
        uint32_t style; // 0: none of its own or its bases'
    } cases[] = {
        {"KXMenu::CDayOffFadeCtrl", &Is<KXMenu::CDayOffFadeCtrl>, 0x30000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ostrel::Reflection::CTypeInfo* type = Ostrel::Reflection::CReflection::Instance()->FindType(c.name);
        ASSERT_NE(type, nullptr);
        const ref_ptr<Ostrel::Controls::CBaseControl> made = Ostrel::Controls::CreateControlInstance(*type);
        EXPECT_TRUE(c.isClass(made.get()));
        const Ostrel::Controls::CDefaultStyleAttribute* style = Ostrel::Controls::FindDefaultStyle(*type);
        EXPECT_EQ(style != nullptr ? style->GetStyle() : 0u, c.style);
    }
}

// A dialog of the game screen that shows one villager.
class CUnitDialog : public CMenuDialog, public KXMenu::CUnitReference {};

TEST(GameScreenControlsTest, DialogsHoldTheirVillagerCounted)
{
    const ref_ptr<CUnitDialog> dialog(new CUnitDialog());
    ref_ptr<Ostrel::CReferenced> unit(new Ostrel::CReferenced());
    Ostrel::CReferenced* plain = unit.get();
    dialog->SetUnit(plain);
    unit.reset();
    EXPECT_EQ(plain->GetRefCount(), 1);
    EXPECT_EQ(dialog->GetUnit(), plain);
}

} // namespace
