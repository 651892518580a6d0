// The interior screen's stand-ins: the program's slot 0 makes the interior part, which tells
// itself when switched on and off, and hiding the interior desktop returns from the interior
// state to the one before it.
#include <gtest/gtest.h>

#include <vector>

#include "game/app/InterierPart.h"
#include "game/app/KXEngine.h"
#include "game/app/PartFactories.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using Ostrel::ref_ptr;

class CWatchedInterierPart final : public CKXInterierPart {
public:
    using CKXInterierPart::CKXInterierPart;
    void OnActiveChanged(bool active) override { changes.push_back(active); }
    std::vector<bool> changes;
};

TEST(InterierPartTest, TheProgramsInteriorSlotMakesTheInteriorPartWhichTellsItselfWhenSwitched)
{
    const ref_ptr<CKXPart> made = GetProgramPartFactories()[PART_SLOT_INTERIOR](nullptr);
    EXPECT_NE(dynamic_cast<CKXInterierPart*>(made.get()), nullptr);

    const ref_ptr<CWatchedInterierPart> part(new CWatchedInterierPart(nullptr));
    part->LoadFromProfile();
    part->SetActive(true);
    EXPECT_TRUE(part->IsActive());
    part->SetActive(false);
    EXPECT_FALSE(part->IsActive());
    EXPECT_EQ(part->changes, (std::vector<bool>{true, false}));
}

class InterDesktopTest : public ::testing::Test, public ControlsTest::CControlsFixture {};

TEST_F(InterDesktopTest, HidingTheDesktopReturnsFromTheInteriorOnlyWhileItIsCurrent)
{
    CKXEngine engine(nullptr);
    const ref_ptr<CInterDesktop> desktop(new CInterDesktop(&engine));
    desktop->CreateDesktop(&manager, Root(), 0);

    engine.RequestState(SCREEN_STATE_MAIN_MENU);
    engine.RequestState(SCREEN_STATE_INTERIOR);
    desktop->Hide();
    EXPECT_EQ(engine.GetState(), SCREEN_STATE_MAIN_MENU);
    EXPECT_EQ(engine.GetPreviousState(), SCREEN_STATE_INTERIOR);

    // Hidden again outside the interior: the state stays.
    desktop->Show();
    desktop->Hide();
    EXPECT_EQ(engine.GetState(), SCREEN_STATE_MAIN_MENU);
    desktop->Destroy();
}

} // namespace
