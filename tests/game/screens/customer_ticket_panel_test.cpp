// The customer ticket panel: its buttons follow the level's count of shown tickets (value slot 9)
// with the sound and the effect on the newly shown button, wait while a modal dialog is open, and
// pass a pressed button to the customer manager.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/controls/ControlTypes.h"
#include "game/menu/MenuState.h"
#include "game/screens/CustomerTicketPanel.h"
#include "game/world/level/CustomerTypes.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/XMLScript.h"
#include "tests/game/world/objects/CustomerDesktop.h"
#include "tests/support/WidgetFixture.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

constexpr uint32_t kChildStyle = Ostrel::Controls::StyleChild;

class CRecordingPanel final : public KXMenu::CCustomerTicketPanel {
public:
    CKXLevel* level = nullptr;
    int sounds = 0;
    std::vector<std::pair<int32_t, int32_t>> effects;

protected:
    CKXLevel* GetLevel() const override { return level; }
    void PlayNewTicketSound() override { ++sounds; }
    uint32_t StartTicketEffect(int32_t x, int32_t y) override
    {
        effects.emplace_back(x, y);
        return static_cast<uint32_t>(effects.size());
    }
};

class CustomerTicketPanelTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    void SetUp() override
    {
        m_panel = new CRecordingPanel();
        m_panel->level = &m_level;
        m_panel->Create(&manager, Root(), 100, 50, 400, 60, "", kChildStyle | Ostrel::Controls::StyleVisible, 7000);
        for (int32_t index = 0; index < 3; ++index) {
            const ref_ptr<CBaseControl> button(new CBaseControl());
            button->Create(&manager, m_panel.get(), 10 + 100 * index, 10, 40, 20, "", kChildStyle, index + 1);
        }
        m_level.GetScript()->SetDesktop(&m_desktop);
    }
    void TearDown() override
    {
        m_level.GetScript()->SetDesktop(nullptr);
        m_panel->Destroy();
    }

    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (const auto& child : m_panel->GetChildren()) {
            shown.push_back((child->GetStyle() & Ostrel::Controls::StyleVisible) != 0);
        }
        return shown;
    }
    void Follow(int32_t count)
    {
        m_level.SetUserDataValue(9, count);
        m_panel->OnPreDraw();
    }

    CKXLevel m_level{nullptr, nullptr};
    CustomerTest::CStateDesktop m_desktop;
    ref_ptr<CRecordingPanel> m_panel;
};

TEST_F(CustomerTicketPanelTest, ButtonsFollowTheCountWithASoundAndAnEffectOnTheNewOne)
{
    // An empty slot, or one of another kind, counts as no ticket.
    m_panel->OnPreDraw();
    m_level.SetUserData(9, ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(2.5f)));
    m_panel->OnPreDraw();
    EXPECT_EQ(m_panel->GetShownCount(), 0);
    EXPECT_EQ(m_panel->sounds, 0);

    Follow(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    ASSERT_EQ(m_panel->effects.size(), 1u);
    // The centre of the first button on the screen.
    EXPECT_EQ(m_panel->effects[0], std::make_pair(130, 70));
    Follow(2);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));
    ASSERT_EQ(m_panel->effects.size(), 2u);
    EXPECT_EQ(m_panel->effects[1], std::make_pair(230, 70));
    // The ticket that fills the last button sounds but starts no effect.
    Follow(3);
    EXPECT_EQ(m_panel->sounds, 3);
    EXPECT_EQ(m_panel->effects.size(), 2u);
    Follow(5);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
    // Fewer: the rest hide without a sound.
    Follow(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(m_panel->sounds, 4);
    EXPECT_EQ(m_panel->GetEffects().size(), 2u);
}

TEST_F(CustomerTicketPanelTest, AModalDialogHoldsTheChangeUntilItCloses)
{
    m_desktop.states = {SHOW_HELP_DLG};
    Follow(1);
    EXPECT_EQ(m_panel->GetShownCount(), 0);
    EXPECT_EQ(m_panel->sounds, 0);
    // A pest counter does not hold the buttons, only their drawing.
    m_desktop.states = {SHOW_WORMS_COUNTER_DLG};
    m_panel->OnPreDraw();
    EXPECT_EQ(m_panel->GetShownCount(), 1);
    EXPECT_EQ(m_panel->sounds, 1);
    EXPECT_EQ(m_panel->effects.size(), 1u);
}

TEST_F(CustomerTicketPanelTest, APressedButtonAsksItsCustomerForTheTicket)
{
    const KXObjects::CCustomerTypeTable kept = KXObjects::GetCustomerTypes();
    KXObjects::CCustomerTypeTable table(2);
    table[0] = {1, 0, 10, 20, 0.0f, 0.0f};
    table[1] = {1, 1, 10, 20, 0.0f, 0.0f};
    KXObjects::CommitCustomerTypes(table);
    const ref_ptr<KXObjects::CCustomerManager> customers(new KXObjects::CCustomerManager());
    customers->Init(&m_level, nullptr, CUSTOMER_MANAGER);
    m_level.AddObject(customers);
    std::vector<ref_ptr<CLotteryTicket>> tickets;
    std::vector<ref_ptr<KXObjects::CCustomerUnit>> shown;
    for (int i = 0; i < 3; ++i) {
        ref_ptr<KXObjects::CCustomerUnit> customer = customers->CreateCustomer(1);
        tickets.emplace_back(new CLotteryTicket(&m_level));
        // The test level never starts running.
        tickets.back()->SetNeedsRunningLevel(false);
        customer->SetTicket(tickets.back());
        KXObjects::CTelegram telegram(nullptr, customer.get(), KXObjects::ETelegramID::TICKET_WISH, nullptr, 0.0f);
        customer->HandleTelegram(&telegram);
        shown.push_back(customer);
    }
    using KXObjects::CCustomerUnit;
    EXPECT_TRUE(m_panel->OnCommand(2, nullptr));
    EXPECT_EQ(shown[1]->GetTicketState(), CCustomerUnit::TICKET_ASKED);
    EXPECT_EQ(shown[0]->GetTicketState(), CCustomerUnit::TICKET_SHOWN);
    // Beyond the buttons, and 0: the last ticket customer.
    EXPECT_TRUE(m_panel->OnCommand(99, nullptr));
    EXPECT_EQ(shown[2]->GetTicketState(), CCustomerUnit::TICKET_ASKED);
    shown[2]->SetTicketState(CCustomerUnit::TICKET_SHOWN);
    EXPECT_TRUE(m_panel->OnCommand(0, nullptr));
    EXPECT_EQ(shown[2]->GetTicketState(), CCustomerUnit::TICKET_ASKED);
    EXPECT_EQ(shown[0]->GetTicketState(), CCustomerUnit::TICKET_SHOWN);
    for (const auto& customer : shown) {
        m_level.RemoveObject(customer.get());
    }
    m_level.RemoveObject(customers.get());
    KXObjects::CCustomerTypeTable restore = kept;
    KXObjects::CommitCustomerTypes(restore);
}

} // namespace
