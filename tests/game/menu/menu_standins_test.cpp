// The game widgets the screens use before their own subsystem lands: the progress bar's share,
// and creation of each by its registered name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuRegistration.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Reflection::CReflection;

TEST(MenuProgressBarTest, ThePositionIsAShareFromZeroToOne)
{
    const struct {
        float position;
        float stored;
        int32_t value;
    } cases[] = {
        {0.0f, 0.0f, 0},
        {0.25f, 0.25f, 250},
        {1.0f, 1.0f, 1000},
        {-0.5f, 0.0f, 0},
        {2.0f, 1.0f, 1000},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0},
        {std::numeric_limits<float>::infinity(), 1.0f, 1000},
    };
    const ref_ptr<CMenuProgressBar> bar(new CMenuProgressBar());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        bar->SetPosition(c.position);
        EXPECT_EQ(bar->GetPosition(), c.stored);
        EXPECT_EQ(bar->GetValue(), c.value);
        EXPECT_EQ(bar->GetFillWidth(600), static_cast<int32_t>(600 * c.stored));
    }
}

TEST(MenuStandInsTest, EachIsCreatedByItsNameAsItsBase)
{
    Ostrel::Controls::RegisterControlsTypes();
    if (CReflection::Instance()->FindType("CMenuProgressBar") == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
    }
    const auto derives = [](const char* name, const std::type_info& base) {
        const Ostrel::Reflection::CTypeInfo* type = CReflection::Instance()->FindType(name);
        return type != nullptr && type->IsDerivedFrom(CReflection::GetTypeInfo(base));
    };
    EXPECT_TRUE(derives("CMenuProgressBar", typeid(Ostrel::Controls::CProgressBar)));

    const ref_ptr<Ostrel::Controls::CBaseControl> bar =
        Ostrel::Controls::CreateControlInstance(*CReflection::Instance()->FindType("CMenuProgressBar"));
    EXPECT_NE(dynamic_cast<CMenuProgressBar*>(bar.get()), nullptr);
    // The engine bar's style comes with it when a layout builds one.
    EXPECT_NE(Ostrel::Controls::FindDefaultStyle(*CReflection::Instance()->FindType("CMenuProgressBar")), nullptr);
}

} // namespace
