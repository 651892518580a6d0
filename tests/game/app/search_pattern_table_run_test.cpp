// The program's own new game on the demo data set, headless: every id of the pattern table is
// created twice for a villager; the decision maker draws from the table for ten game minutes on a
// fast clock; and a villager sent to look for mushrooms walks out in hops, picks the mushroom and
// takes it into the food storage.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/patterns/GatheringPatterns.h"
#include "game/world/behaviour/patterns/SearchPatterns.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/objects/Mushrooms.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScriptedClockProbe.h"

namespace {

// --- The table on the demo level -----------------------------------------------------------------

class CTableProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CLevelProbe, ScreenTest::kWatchFrameMilliseconds> {
protected:
    // The whole table is asked in the first call. The report holds lines of a word and two
    // numbers, "id 9 2" or "skill 3 0", which the test reads back with stream extraction, so a
    // change of the format has to be made in both places.
    void Step(CKXLevel& level) override
    {
        if (m_done) {
            return;
        }
        m_done = true;
        std::vector<Ostrel::ref_ptr<CKXUnit>> villagers = ScreenTest::CollectVillagers(level);
        // The words "no villagers" do not parse as a word and a number, so the test's maps stay
        // empty and its size check fails with this report.
        if (villagers.empty()) {
            report += "no villagers\n";
            RequestQuit();
            return;
        }
        CPatternRegistry& registry = CPatternRegistry::Instance();
        std::ostringstream out;
        for (int32_t id = 0; id < CPatternRegistry::kEntryCount; ++id) {
            int made = 0;
            // Two requests tell a row that works each time (2) from one that never does (0); a
            // count of 1 would mean that the first request changed the outcome of the second.
            for (int ask = 0; ask < 2; ++ask) {
                if (KXPatterns::CBasePattern* pattern = registry.CreatePattern(id, &level, villagers[0].get(), 0)) {
                    ++made;
                    // The pattern is made only to be counted, so the reference that came with it
                    // is given back at once.
                    pattern->Release();
                }
            }
            out << "id " << id << " " << made << "\n";
        }
        for (int32_t skill = 0; skill <= ESkill::SKILL_SCIENCE; ++skill) {
            KXPatterns::CBasePattern* pattern = registry.CreatePatternBySkill(skill, villagers[0].get());
            // The id is read before the release below, and 0 stands for a skill without a pattern;
            // the test skips those.
            out << "skill " << skill << " " << (pattern != nullptr ? pattern->GetPatternId() : 0) << "\n";
            if (pattern != nullptr) {
                pattern->Release();
            }
        }
        report += out.str();
        villagers.clear();
        RequestQuit();
    }

private:
    bool m_done = false;
};

TEST(SearchPatternTableRunTest, EveryIdOfTheTableOnTheDemoLevelGivesItsPatternOrOneLine)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CTableProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    std::map<int32_t, int> made;
    std::map<int32_t, int32_t> bySkill;
    std::istringstream lines(run.report);
    std::string kind;
    int32_t key = 0;
    int32_t value = 0;
    // Reading stops at the end or at the first text that does not fit. The conditional can be
    // assigned to because both maps hold the same value type and so both arms are references to
    // it.
    while (lines >> kind >> key >> value) {
        (kind == "id" ? made[key] : bySkill[key]) = value;
    }
    // Both sizes are asserted because operator[] further down would quietly add a missing key with
    // the value 0 and hide a short report.
    ASSERT_EQ(made.size(), static_cast<size_t>(CPatternRegistry::kEntryCount)) << run.report;
    ASSERT_EQ(bySkill.size(), 21u) << run.report;
    std::string given;
    int named = 0;
    for (int32_t id = 0; id < CPatternRegistry::kEntryCount; ++id) {
        SCOPED_TRACE(id);
        // The colon closes the number: without it the search for pattern 1 would also count the
        // lines of patterns 10 and 100.
        const size_t said = ScreenTest::CountOf(run.log, "WARNING: pattern " + std::to_string(id) + ":");
        // Asked twice, a row says at most once what it misses, and then gives nothing.
        EXPECT_LE(said, 1u);
        if (said == 1) {
            EXPECT_EQ(made[id], 0);
        }
        // An id without a name is a gap in the table: it gives no pattern, and it must not warn
        // either.
        if (GetPatternIdName(id) == nullptr) {
            EXPECT_EQ(made[id], 0);
            EXPECT_EQ(said, 0u);
        } else {
            // A row gives a pattern each time or never.
            EXPECT_NE(made[id], 1);
        }
        given += made[id] == 2 ? std::to_string(id) + " " : "";
        named += said == 1 ? 1 : 0;
    }
    // The demo map still lacks several buildings, beds and littered places: their rows name them.
    // (The workshops' products have their receipts now, and the cave and the branch stand on the
    // map, so their rows no longer name one.)
    EXPECT_GE(named, 5) << run.log;
    std::cout << named << " rows named a missing object\n";
    // Rows that need no object, and the places the demo map has.
    for (const int32_t id : {1, 2, 9, 100, 101, 102, 131}) {
        EXPECT_EQ(made[id], 2) << id << " of " << given;
    }
    // By skill: the first row of the skill that gives a pattern.
    for (const auto& [skill, id] : bySkill) {
        if (id != 0) {
            // The id found through the skill has to be a row of the table, and asking for that id
            // directly must also have worked both times.
            const CPatternRegistry::SEntry* entry = CPatternRegistry::Instance().GetEntry(id);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(made[id], 2) << skill;
        }
    }
    EXPECT_EQ(bySkill[ESkill::SKILL_MUSHROOM], EPatternID::PATTERN_FIND_MUSHROOMS);
    EXPECT_EQ(bySkill[ESkill::SKILL_EGG], EPatternID::PATTERN_FIND_EGGS);
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
    std::cout << "rows giving patterns on the demo level: " << given << "\n";
}

// --- Ten minutes of the decision maker's draws ---------------------------------------------------

class CDrawProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CLevelProbe, ScreenTest::kWatchFrameMilliseconds> {
protected:
    // Samples the commands of the villagers at each step and collects the pattern ids seen. A
    // pattern that begins and ends between two steps goes unnoticed, so the number of kinds is a
    // lower bound.
    void Step(CKXLevel& level) override
    {
        if (m_done) {
            return;
        }
        // The negative start marks the first call. The ten minutes count from there: with a first
        // reading of 3.5 the run ends once the game time reaches 603.5.
        if (m_start < 0.0f) {
            m_start = level.GetGameTime();
        }
        for (const Ostrel::ref_ptr<CKXUnit>& villager : ScreenTest::CollectVillagers(level)) {
            // The cast passes over villagers without a command and those whose command is not a
            // pattern.
            if (const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(villager->GetCommand())) {
                m_kinds.insert(pattern->GetPatternId());
            }
        }
        if (level.GetGameTime() - m_start >= 600.0f) {
            m_done = true;
            // Id 0 is not a kind worth counting; left in, it could turn "kinds 0" into "kinds 1"
            // and satisfy the test without any draw from the table.
            m_kinds.erase(0);
            report += "drew for ten minutes\n";
            report += "kinds " + std::to_string(m_kinds.size()) + "\n";
            RequestQuit();
        }
    }

private:
    // The run has to cover 600 seconds of game time, so its limit lies far above that.
    double TimeOut() const override { return 2000.0; }

    float m_start = -1.0f;
    bool m_done = false;
    std::set<int32_t> m_kinds;
};

TEST(SearchPatternTableRunTest, TheDecisionMakerDrawsForTenMinutesAndEachMissingObjectIsSaidOnce)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CDrawProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    // rfind with position 0 matches only at the very beginning, so this asks whether the report
    // starts with the line.
    EXPECT_EQ(run.report.rfind("drew for ten minutes\n", 0), 0u) << run.log;
    // The villagers took patterns of the table from the draws.
    EXPECT_EQ(run.report.find("kinds 0\n"), std::string::npos) << run.report;
    std::cout << run.report;
    std::string said;
    for (int32_t id = 0; id < CPatternRegistry::kEntryCount; ++id) {
        const size_t count = ScreenTest::CountOf(run.log, "WARNING: pattern " + std::to_string(id) + ":");
        // Ten minutes of draws can ask the same row many times, yet its missing object may be
        // named only once.
        EXPECT_LE(count, 1u) << id;
        said += count > 0 ? std::to_string(id) + " " : "";
    }
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
    std::cout << "rows that named a missing object: " << said << "\n";
}

// --- The mushroom search -------------------------------------------------------------------------

class CMushroomSearchProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CLevelProbe, ScreenTest::kWatchFrameMilliseconds> {
protected:
    // The first call sets the scene and later ones watch it. The searcher is null after the
    // delivery, after a timeout and when the setup failed, and then there is nothing left to
    // watch.
    void Step(CKXLevel& level) override
    {
        if (!m_begun) {
            m_begun = true;
            Begin(level);
            return;
        }
        if (m_finished || m_searcher == nullptr) {
            return;
        }
        Watch(level);
    }

    void Begin(CKXLevel& level)
    {
        // Held before any order is given, so that the search assigned below does not compete with
        // the decision maker's draws.
        ScreenTest::HoldDecisionMaker(level);
        std::vector<Ostrel::ref_ptr<CKXUnit>> villagers = ScreenTest::CollectVillagers(level);
        auto* manager = dynamic_cast<KXObjects::CKXMushroomManager*>(level.FindObjectByID(MUSHROOM_MANAGER));
        if (villagers.empty() || manager == nullptr || manager->GetAutoFinder() == nullptr) {
            report += "missing the villagers or the mushroom manager\n";
            m_finished = true;
            RequestQuit();
            return;
        }
        level.SetEventFlag(ELevelEvent::ALLOW_MUSHROOMS, 1);
        m_searcher = villagers[0];
        // Age and health are set to fixed values, so the outcome does not hang on which villager
        // happens to be first in the list.
        m_searcher->SetAge(30.0f);
        m_searcher->SetSick(false);
        const Ostrel::Geometry::CVector2 at = m_searcher->GetPosition();
        // A walkable point far enough for hops.
        for (const auto& [dx, dy] : {std::pair{750.0f, 0.0f}, {-750.0f, 0.0f}, {0.0f, 700.0f}, {0.0f, -700.0f},
                                     {600.0f, 500.0f}, {-600.0f, 500.0f}}) {
            float x = at.x + dx;
            float y = at.y + dy;
            // The point is moved in place to a free spot, which may lie nearer, so the distance is
            // measured again. A goal 750 away that ends up 640 away is refused and the next
            // direction is tried; the diagonal ones begin at about 781.
            level.FindNearestFreePoint(x, y);
            if (std::hypot(x - at.x, y - at.y) > 650.0f) {
                manager->SpawnAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
                break;
            }
        }
        // Counted before the order goes out, as the base for the check of the delivery: with 3 in
        // store and 2 carried, 5 must be there at the end.
        m_stored = level.GetFoodStorage().CountOf(EFoodItem::FOOD_MUSHROOM);
        m_searcher->AssignPatternById(EPatternID::PATTERN_FIND_MUSHROOMS, 0, true);
    }

    // Follows the villager through three stages, each reported once thanks to its flag: the search
    // has built its walk, the mushroom is in hand, the hands are empty again. The test compares
    // the lines in that order.
    void Watch(CKXLevel& level)
    {
        // The search's walk is built at its start, in the update after it became the command.
        auto* search = dynamic_cast<KXPatterns::FindMushrooms*>(m_searcher->GetCommand());
        if (search != nullptr && !m_searched && search->GetChildCount() > 0) {
            m_searched = true;
            int hops = 0;
            for (size_t i = 0; i < search->GetChildCount(); ++i) {
                hops += dynamic_cast<KXCommands::MoveCmd*>(search->GetChild(i)) != nullptr ? 1 : 0;
            }
            // Only whether there were hops is reported, as 1 or 0, so the expected text does not
            // depend on how many the route took.
            report += "searches in hops " + std::to_string(hops > 0) + "\n";

        }
        if (!m_carried && m_searcher->GetCarryItem() == ECarryItem::CARRY_MUSHROOM) {
            m_carried = true;
            // The amount has to be noted while the villager still carries it; once it is
            // delivered, the comparison with the store has no other source for it.
            m_amount = static_cast<int32_t>(m_searcher->GetCarryAmount());
            report += "picked\n";
        }
        // Hands are empty before the picking as well, so m_carried is what makes this a delivery.
        if (m_carried && m_searcher->GetCarryItem() == ECarryItem::CARRY_NOTHING) {
            const int32_t stored = level.GetFoodStorage().CountOf(EFoodItem::FOOD_MUSHROOM);
            report += std::string("delivered ") + (stored == m_stored + m_amount ? "all" : "not all") + "\n";
            m_finished = true;
            // The reference to the villager is dropped before the program is asked to quit;
            // OnTimeOut does the same for a run that ends early.
            m_searcher = nullptr;
            RequestQuit();
        }
    }

private:
    double TimeOut() const override { return 240.0; }
    void OnTimeOut() override { m_searcher = nullptr; }

    Ostrel::ref_ptr<CKXUnit> m_searcher;
    int32_t m_stored = 0;
    int32_t m_amount = 0;
    bool m_begun = false;
    bool m_searched = false;
    bool m_carried = false;
    bool m_finished = false;
};

TEST(SearchPatternTableRunTest, AVillagerSentToLookForMushroomsHopsPicksOneAndStoresIt)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CMushroomSearchProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    // The exact text proves the order of the stages too, and a run that stopped halfway lacks its
    // last lines.
    EXPECT_EQ(run.report, "searches in hops 1\npicked\ndelivered all\n") << run.report;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
