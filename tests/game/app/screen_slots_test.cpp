// The screen slots alone: parts made from the factory table in use, the slot operations on bad
// and empty slots, flag changes heard once, and the state bookkeeping of requests and returns.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/app/PartFactories.h"
#include "game/app/ScreenSlots.h"

namespace {

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

class CNotedPart final : public CKXPart {
public:
    explicit CNotedPart(CKXEngine* engine) noexcept : CKXPart(engine) {}
    void Deactivate() override { Log().push_back("deactivate"); }
    void OnActiveChanged(bool active) override { Log().push_back(active ? "active" : "inactive"); }
    void OnVisibleChanged(bool visible) override { Log().push_back(visible ? "visible" : "hidden"); }
};

Ostrel::ref_ptr<CKXPart> MakeNotedPart(CKXEngine* engine)
{
    return Ostrel::ref_ptr<CKXPart>(new CNotedPart(engine));
}

class ScreenSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.fill(&MakeNotedPart);
        // A row without a factory leaves its slot empty.
        table[SlotIndex(EScreenSlot::Help)] = nullptr;
        UsePartFactoryTable(&table);
        Log().clear();
    }
    void TearDown() override { UsePartFactoryTable(nullptr); }

    PartFactoryTable table{};
    CScreenSlots slots;
};

TEST_F(ScreenSlotsTest, PartsComeFromTheTableInUseAndLeaveByDeactivation)
{
    CKXPart* game = slots.Create(SlotIndex(EScreenSlot::Game), nullptr);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(slots.Get(EScreenSlot::Game), game);
    EXPECT_EQ(slots.Get(PART_SLOT_GAME), game);
    EXPECT_EQ(slots.Create(SlotIndex(EScreenSlot::Help), nullptr), nullptr);
    EXPECT_EQ(slots.Get(EScreenSlot::Help), nullptr);

    const Ostrel::ref_ptr<CKXPart> held = slots.Hold(PART_SLOT_GAME);
    slots.Destroy(PART_SLOT_GAME);
    EXPECT_EQ(slots.Get(EScreenSlot::Game), nullptr);
    EXPECT_EQ(Log(), std::vector<std::string>{"deactivate"});
    // The held part outlives its slot.
    EXPECT_EQ(held.get(), game);
}

TEST_F(ScreenSlotsTest, BadAndEmptySlotsDoNothingAndFlagsAreHeardOnChangeOnly)
{
    slots.Create(PART_SLOT_MAIN_MENU, nullptr);
    // Outside the table, and an empty slot inside it.
    for (const int slot : {-1, SCREEN_SLOT_COUNT, INT_MAX, INT_MIN, PART_SLOT_GAME}) {
        if (slot != PART_SLOT_GAME) {
            EXPECT_EQ(slots.Create(slot, nullptr), nullptr) << slot;
        }
        slots.SetActive(slot, true);
        slots.SetVisible(slot, false);
        slots.Destroy(slot);
        EXPECT_EQ(slots.Get(slot), nullptr) << slot;
        EXPECT_EQ(slots.Hold(slot), nullptr) << slot;
    }
    EXPECT_TRUE(Log().empty());

    CKXPart* menu = slots.Get(EScreenSlot::MainMenu);
    slots.SetActive(PART_SLOT_MAIN_MENU, true);
    slots.SetActive(PART_SLOT_MAIN_MENU, true);
    slots.SetVisible(PART_SLOT_MAIN_MENU, true);
    slots.SetVisible(PART_SLOT_MAIN_MENU, false);
    slots.SetActive(PART_SLOT_MAIN_MENU, false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"active", "hidden", "inactive"}));
    EXPECT_FALSE(menu->IsActive());
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(ScreenSlotsTest, RequestsAndReturnsKeepThePreviousStateAndAPendingSwitch)
{
    EXPECT_EQ(slots.GetState(), CScreenSlots::NO_STATE);
    EXPECT_FALSE(slots.Request(CScreenSlots::NO_STATE));
    EXPECT_FALSE(slots.ReturnFrom(CScreenSlots::NO_STATE));
    EXPECT_FALSE(slots.IsSwitchPending());

    EXPECT_TRUE(slots.Request(7));
    EXPECT_TRUE(slots.IsSwitchPending());
    slots.EndSwitch();
    EXPECT_TRUE(slots.Request(4));
    slots.EndSwitch();
    EXPECT_EQ(slots.GetState(), 4);
    EXPECT_EQ(slots.GetPreviousState(), 7);
    // Only the current state returns.
    EXPECT_FALSE(slots.ReturnFrom(7));
    EXPECT_FALSE(slots.IsSwitchPending());
    EXPECT_TRUE(slots.ReturnFrom(4));
    EXPECT_TRUE(slots.IsSwitchPending());
    EXPECT_EQ(slots.GetState(), 7);
    EXPECT_EQ(slots.GetPreviousState(), 4);
    slots.EndSwitch();
    // A request of the current state changes nothing.
    EXPECT_FALSE(slots.Request(7));
    EXPECT_FALSE(slots.IsSwitchPending());
    EXPECT_EQ(slots.GetPreviousState(), 4);
}

} // namespace
