// The real program on the demo data, headless, on a fast scripted clock: with customers allowed,
// the customer manager brings a customer, who walks to the market and queues at its tray; the
// market gives it its turn at once and it shops at the empty trays. It is then sent strolling, to the
// cloakroom (the village earns 25, and the customer's +25 rises over the door) and away, and the
// level removes it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/DoorPatterns.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/ScriptedClockProbe.h"

namespace {

using KXObjects::CCustomerUnit;

// How close counts as standing at a place.
constexpr float kNear = 40.0f;
// Counted in game time from the moment customers are allowed, and shared by all the phases that
// follow.
constexpr float kGameSecondsLimit = 500.0f;

// Straight-line distance: an offset of 24 and 32 gives 40, which just fails a test for less than
// kNear.
float Distance(const Ostrel::Geometry::CVector2& at, float x, float y)
{
    return std::hypot(at.x - x, at.y - y);
}

class CCustomerVisitProbe final : public ScreenTest::CScriptedClockProbe {
protected:
    void Step(CKXLevel& level) override
    {
        if (m_phase == kBegin) {
            ScreenTest::HoldDecisionMaker(level);
            // The cloakroom stands, bought and built.
            if (auto* cloakroom = dynamic_cast<KXObjects::CKXBuilding*>(level.GetObjectByID(CLOAKROOM).get())) {
                cloakroom->BeginConstruction(1.0f);
            }
            level.SetEventFlag(ELevelEvent::ALLOW_CUSTOMERS, 1);
            // The limit starts here, so game time spent before customers were allowed does not
            // count against it.
            m_start = level.GetGameTime();
            m_phase = kArriving;
            return;
        }
        // Checked ahead of the phases, so a customer that gets stuck anywhere ends the run. The
        // number is the position in EPhase: 3 means it was still strolling.
        if (level.GetGameTime() - m_start > kGameSecondsLimit) {
            Finish("gave up waiting in phase " + std::to_string(m_phase));
            return;
        }
        switch (m_phase) {
        case kArriving:
            WatchArrival(level);
            break;
        case kShopping:
            WatchShopping(level);
            break;
        case kStrolling:
            WatchStroll(level);
            break;
        case kCloakroom:
            WatchCloakroom(level);
            break;
        case kLeaving:
            WatchLeaving(level);
            break;
        default:
            break;
        }
    }
    double TimeOut() const override { return 3000.0; }

private:
    enum EPhase { kBegin, kArriving, kShopping, kStrolling, kCloakroom, kLeaving, kDone };

    // Null both when the customer has no command and when its command is not a pattern.
    const KXPatterns::CBasePattern* Current() const
    {
        return dynamic_cast<const KXPatterns::CBasePattern*>(m_customer->GetCommand());
    }
    int32_t CurrentId() const
    {
        const KXPatterns::CBasePattern* pattern = Current();
        return pattern != nullptr ? pattern->GetPatternId() : 0;
    }
    // Gives the customer the pattern and watches it from its start.
    void Give(int32_t id, EPhase phase)
    {
        // Clearing m_pattern makes Ended wait for the new pattern to appear. With the old pointer
        // left in place, Ended would see a different command and report an end at once.
        m_customer->GivePattern(id);
        m_pattern = nullptr;
        m_phase = phase;
    }
    // True once the pattern of the id has started and then ended.
    bool Ended(int32_t id)
    {
        const KXPatterns::CBasePattern* pattern = Current();
        // The first sighting of the wanted pattern only stores its address and still answers
        // false. From then on a different command, or none, counts as the end. The pattern must
        // therefore be seen running in at least one step.
        if (m_pattern == nullptr) {
            if (pattern != nullptr && pattern->GetPatternId() == id) {
                m_pattern = pattern;
            }
            return false;
        }
        return pattern != m_pattern;
    }

    void WatchArrival(CKXLevel& level)
    {
        auto* manager = dynamic_cast<KXObjects::CCustomerManager*>(level.FindObjectByID(CUSTOMER_MANAGER));
        if (manager == nullptr) {
            Finish("no customer manager");
            return;
        }
        if (manager->GetCustomers().empty()) {
            return;
        }
        // The counted reference keeps the customer readable after the level has removed it, which
        // WatchLeaving relies on for the final position.
        m_customer = manager->GetCustomers().front();
        report << "a customer arrived, going shopping "
               << (m_customer->GetCurrentPatternId() == EPatternID::PATTERN_CUSTOMER_GO_SHOPPING)
               << "\n";
        // The customer comes with its shopping pattern already given, so Give is not called here;
        // the reset lets Ended pick up that pattern in the next step.
        m_pattern = nullptr;
        m_phase = kShopping;
    }

    void WatchShopping(CKXLevel& level)
    {
        const KXObjects::IGameObject* market = level.FindObjectByID(MARKET);
        if (market == nullptr) {
            Finish("no market");
            return;
        }
        // While the shopping pattern runs, the step only watches for the customer to come near the
        // market's approach point.
        if (!Ended(EPatternID::PATTERN_CUSTOMER_GO_SHOPPING)) {
            const Ostrel::Geometry::CPoint place = market->GetApproachPoint(m_customer.get());
            const bool there = Distance(m_customer->GetPosition(), static_cast<float>(place.x),
                                        static_cast<float>(place.y)) < kNear;
            // A negative m_waitFrom means the wait has not begun. Storing the time makes the line
            // appear once, however long the customer stands there.
            if (there && m_waitFrom < 0.0f) {
                m_waitFrom = level.GetGameTime();
                report << "waits at the market\n";
            }
            return;
        }
        // Stays at -1 if the customer was never seen at the market. A wait of 59.5 prints as
        // "within a minute", while 60 or -1 prints as the number itself and fails the comparison.
        const float waited = m_waitFrom < 0.0f ? -1.0f : level.GetGameTime() - m_waitFrom;
        report << "served " << (waited >= 0.0f && waited < 60.0f ? "within a minute" : std::to_string(waited))
               << ", shopped " << m_customer->HasShopped() << "\n";
        Give(EPatternID::PATTERN_CUSTOMER_WANDER, kStrolling);
    }

    void WatchStroll(CKXLevel& level)
    {
        if (!Ended(EPatternID::PATTERN_CUSTOMER_WANDER)) {
            return;
        }
        const KXObjects::IGameObject* walk = level.FindObjectByID(CUST_MARKET_WALK);
        // If the walk is missing, a far-off point stands in for it, so the report shows 0 and the
        // run goes on.
        const Ostrel::Geometry::CPoint at = walk != nullptr ? walk->GetApproachPoint(m_customer.get())
                                                            : Ostrel::Geometry::CPoint{-1000, -1000};
        report << "strolled to the market walk "
               << (Distance(m_customer->GetPosition(), static_cast<float>(at.x), static_cast<float>(at.y)) < kNear)
               << "\n";
        // Read before the next pattern is given, so the difference taken later covers the whole
        // visit to the cloakroom.
        m_money = level.GetMoney();
        Give(EPatternID::PATTERN_CUSTOMER_REDRESS, kCloakroom);
    }

    void WatchCloakroom(CKXLevel& level)
    {
        const auto* cloakroom = dynamic_cast<const KXObjects::CGamePlaceObject*>(level.FindObjectByID(CLOAKROOM));
        // Empty when there is no cloakroom or it yields no door point; the door and sign checks
        // below are then passed over.
        const std::optional<Ostrel::Geometry::CVector2> door =
            cloakroom != nullptr ? KXPatterns::GetDoorPoint(*cloakroom) : std::nullopt;
        if (!m_atDoor) {
            if (door.has_value() && Distance(m_customer->GetPosition(), door->x, door->y) < kNear) {
                m_atDoor = true;
                report << "at the cloakroom door\n";
            }
        }
        // The earning rises as the customer's sign over its head, by the cloakroom's door.
        const CKXShowTrafficBase* signs = level.GetSignList(CKXLevel::SIGNS_MONEY);
        // With a missing list or door the loop runs over an empty vector. Both branches give one
        // vector value, which lives until the loop ends.
        for (const CKXShowTrafficBase::CShowItemBase& sign : signs != nullptr && door.has_value()
                                                                  ? signs->GetItems()
                                                                  : std::vector<CKXShowTrafficBase::CShowItemBase>{}) {
            // The tag ties a sign to the customer that earned it, so other money signs are passed
            // over. m_signed keeps a sign that stays up for many steps from being reported again.
            if (!m_signed && sign.tag == m_customer->GetId()) {
                m_signed = true;
                // The sign hangs above the door, so 100 is added to its y before comparing. For a
                // door at 500, 400 and a sign at 510, 290 the y becomes 390 and the distance about
                // 14, well under the 80 allowed.
                const float headroom = static_cast<float>(sign.offsetY) + 100.0f;
                report << "a sign of " << sign.value << " over the cloakroom's door "
                       << (Distance(*door, static_cast<float>(sign.offsetX), headroom) < 2 * kNear) << "\n";
            }
        }
        // Tested after the door and the sign, so both are still looked for in the step in which
        // the pattern ends.
        if (!Ended(EPatternID::PATTERN_CUSTOMER_REDRESS)) {
            return;
        }
        report << "cloakroom earned " << level.GetMoney() - m_money << "\n";
        m_id = m_customer->GetId();
        // The customer may have gone on to leave by itself. The pattern is given only if it is not
        // already running, since giving it again would replace the one under way.
        if (CurrentId() != EPatternID::PATTERN_CUSTOMER_GO_AWAY) {
            Give(EPatternID::PATTERN_CUSTOMER_GO_AWAY, kLeaving);
        } else {
            m_phase = kLeaving;
        }
    }

    void WatchLeaving(CKXLevel& level)
    {
        // Either sign of removal is enough: the level no longer finds the id, or the customer is
        // marked to be removed.
        if (level.FindObjectByID(m_id) != nullptr && !m_customer->IsPendingRemoval()) {
            return;
        }
        const KXObjects::IGameObject* exit = level.FindObjectByID(CUST_MARKET_EXIT);
        const Ostrel::Geometry::CPoint at =
            exit != nullptr ? exit->GetLocation() : Ostrel::Geometry::CPoint{-1000, -1000};
        report << "left by the exit "
               << (Distance(m_customer->GetPosition(), static_cast<float>(at.x), static_cast<float>(at.y)) < 2 * kNear)
               << "\n";
        Finish("removed");
    }

    // Lets go of the customer before asking to quit, so the probe's reference does not outlive the
    // level.
    void Finish(const std::string& how)
    {
        report << how << "\n";
        m_customer = nullptr;
        m_phase = kDone;
        m_done = true;
        RequestQuit();
    }

    EPhase m_phase = kBegin;
    float m_start = 0.0f;
    float m_waitFrom = -1.0f;
    int32_t m_money = 0;
    int32_t m_id = 0;
    bool m_atDoor = false;
    bool m_signed = false;
    Ostrel::ref_ptr<CCustomerUnit> m_customer;
    // Not owned and never read through, only compared by address, so it does no harm that the
    // pattern may be gone by then.
    const KXPatterns::CBasePattern* m_pattern = nullptr;
};

TEST(CustomerVisitRunTest, ACustomerIsServedAtTheMarketStrollsChangesClothesAndLeaves)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CCustomerVisitProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "a customer arrived, going shopping 1\n"
                          "waits at the market\n"
                          "served within a minute, shopped 1\n"
                          "strolled to the market walk 1\n"
                          "at the cloakroom door\n"
                          "a sign of 25 over the cloakroom's door 1\n"
                          "cloakroom earned 25\n"
                          "left by the exit 1\n"
                          "removed\n")
        << run.log;
    // The report can match even though something was logged on the way, so the log is searched as
    // well.
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
