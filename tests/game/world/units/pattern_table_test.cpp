// Every id of the pattern table created for a villager: on a level without the objects the rows
// need, each row gives its pattern or says once which object it misses, and the ids without a row
// give nothing and say nothing; with stand-ins of the buildings and science objects in place, their
// rows give their patterns; by skill every skill finds its first pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/BuildingPatterns.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/decor/ScienceObject.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/KXAI.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using KXPatterns::CBasePattern;

class PatternTableTest : public BehaviourTest::CVillagerCommandTest {
protected:
    void SetUp() override
    {
        CVillagerCommandTest::SetUp();
        InitFoodSkillTables(GetFoodTables(), nullptr);
        RegisterAllPatterns();
        CPatternRegistry::Instance().SetLevel(&m_level);
    }

    // Rows whose factories create other rows' patterns, which speak for themselves.
    inline static const std::set<int32_t> kNesting = {EPatternID::PATTERN_ANY_BUILD, EPatternID::PATTERN_BENCH,
                                                      EPatternID::PATTERN_CUSTOMER_COFFEE,
                                                      EPatternID::PATTERN_CUSTOMER_BENCH, EPatternID::PATTERN_BENCH_ANY};
    static bool HasRow(int32_t id) { return GetPatternIdName(id) != nullptr; }
    // What creating the id twice gives: whether a pattern came, and the lines that named the id.
    struct SOutcome {
        bool made = false;
        int lines = 0;
    };
    SOutcome CreateTwice(int32_t id)
    {
        // Each id on its own: the rows that make others (17 walks the build rows) would have
        // said it already.
        KXPatterns::ForgetPatternObjectWarnings();
        OstrelTest::CLogCapture capture;
        SOutcome outcome;
        for (int ask = 0; ask < 2; ++ask) {
            CBasePattern* pattern = CPatternRegistry::Instance().CreatePattern(id, &m_level, m_unit.get(), 0);
            outcome.made = pattern != nullptr;
            if (pattern != nullptr) {
                pattern->Release();
            }
        }
        outcome.lines = capture.Count("WARNING: pattern " + std::to_string(id) + ":");
        if (!kNesting.contains(id)) {
            m_otherLines += capture.Count("WARNING: pattern ") - outcome.lines;
        }
        return outcome;
    }

    int m_otherLines = 0;
};

TEST_F(PatternTableTest, EveryRowGivesItsPatternOrSaysOnceWhatItMisses)
{
    std::vector<int32_t> silent;
    std::vector<int32_t> made;
    for (int32_t id = 0; id < CPatternRegistry::kEntryCount; ++id) {
        SCOPED_TRACE(id);
        const SOutcome outcome = CreateTwice(id);
        if (!HasRow(id)) {
            EXPECT_FALSE(outcome.made);
            EXPECT_EQ(outcome.lines, 0);
            continue;
        }
        EXPECT_LE(outcome.lines, 1);
        if (outcome.made) {
            made.push_back(id);
            EXPECT_EQ(outcome.lines, 0);
        } else if (outcome.lines == 0) {
            silent.push_back(id);
        }
    }
    // Without objects only the rows that need none give patterns. 15 never does, 17 finds no
    // candidate, 134 no partner to talk to, and the customer rows need a customer.
    // Stand-in: the factories of the harvests (68 to 72), the fires (77, 79, 81), the littered
    // places (86 to 93), the storage trip (99), the fast food and coffee (106, 107, 109), the
    // benches (112, 137 to 140), the game machine (117) and the statues and fountain (145 to 151)
    // decline without the rule's line; each leaves this list when it takes its object through
    // RequirePatternObject.
    const std::set<int32_t> quietForNow = {68, 69, 70,  71,  72,  77,  79,  81,  86,  87,  89,  90,  91,  92,  93,
                                           99, 106, 107, 109, 112, 117, 137, 138, 139, 140, 145, 146, 147, 148, 149,
                                           150, 151};
    const std::set<int32_t> declineQuietly = {EPatternID::PATTERN_STONE_LETTER, EPatternID::PATTERN_ANY_BUILD,
                                              EPatternID::PATTERN_TALK_TO};
    for (const int32_t id : silent) {
        EXPECT_TRUE(declineQuietly.count(id) == 1 || quietForNow.count(id) == 1 ||
                    (id >= EPatternID::PATTERN_CUSTOMER_GO_AWAY && id <= EPatternID::PATTERN_CUSTOMER_TALK))
            << "pattern " << id << " declined without saying why";
    }
    for (const int32_t id : {1, 2, 100, 101, 102, 131}) {
        EXPECT_NE(std::find(made.begin(), made.end(), id), made.end()) << id;
    }
    EXPECT_EQ(m_otherLines, 0);
}

TEST_F(PatternTableTest, WithTheBuildingsAndScienceObjectsInPlaceTheirRowsGiveTheirPatterns)
{
    for (const KXPatterns::SWorkSite& site : KXPatterns::GetBuildSites()) {
        Ostrel::ref_ptr<KXObjects::CKXBuilding> building(new KXObjects::CKXBuilding);
        building->Init(&m_level, nullptr, site.objectId);
        building->SetStageCount(1);
        building->BeginConstruction(0.5f);
        m_level.AddObject(building);
        m_objects.push_back(building);
    }
    for (const KXPatterns::SWorkSite& site : KXPatterns::GetScienceSites()) {
        Ostrel::ref_ptr<KXObjects::CKXScienceObj> object(new KXObjects::CKXScienceObj);
        object->Init(&m_level, nullptr, site.objectId);
        object->SetVisible(true);
        object->SetResearchState(KXObjects::CKXScienceObj::RESEARCH_BOUGHT);
        m_level.AddObject(object);
        m_objects.push_back(object);
    }
    std::vector<int32_t> ids;
    for (const auto sites : {KXPatterns::GetBuildSites(), KXPatterns::GetScienceSites()}) {
        for (const KXPatterns::SWorkSite& site : sites) {
            ids.push_back(site.patternId);
        }
    }
    EXPECT_EQ(ids.size(), 29u + 7u);
    for (const int32_t id : ids) {
        const SOutcome outcome = CreateTwice(id);
        EXPECT_TRUE(outcome.made) << id;
        EXPECT_EQ(outcome.lines, 0) << id;
    }
    // The whole build list of the decision maker yields the first candidate that makes a pattern.
    CBasePattern* any = CPatternRegistry::Instance().CreatePattern(EPatternID::PATTERN_ANY_BUILD, &m_level,
                                                                   m_unit.get(), 0);
    ASSERT_NE(any, nullptr);
    EXPECT_NE(dynamic_cast<KXPatterns::PtrBuild*>(any), nullptr);
    EXPECT_GE(any->GetPatternId(), EPatternID::PATTERN_BUILD_HOUSE_1);
    EXPECT_LE(any->GetPatternId(), EPatternID::PATTERN_BUILD_WEAVER_UP1);
    any->Release();
}

TEST_F(PatternTableTest, BySkillEverySkillFindsItsFirstPatternOrNone)
{
    // The first id of each skill that the level can make: the searches and the science training
    // need no object, the rest of the skills' rows miss theirs on this level.
    const std::map<int32_t, int32_t> expected = {{0, EPatternID::PATTERN_FIND_TRASH},
                                                 {9, EPatternID::PATTERN_FIND_MUSHROOMS},
                                                 {15, EPatternID::PATTERN_FIND_EGGS},
                                                 {20, EPatternID::PATTERN_SCIENCE_TRAINING}};
    for (int32_t skill = 0; skill <= 20; ++skill) {
        SCOPED_TRACE(skill);
        CBasePattern* pattern = CPatternRegistry::Instance().CreatePatternBySkill(skill, m_unit.get());
        const auto found = expected.find(skill);
        if (found == expected.end()) {
            EXPECT_EQ(pattern, nullptr) << (pattern != nullptr ? pattern->GetPatternId() : 0);
        } else {
            ASSERT_NE(pattern, nullptr);
            EXPECT_EQ(pattern->GetPatternId(), found->second);
        }
        if (pattern != nullptr) {
            pattern->Release();
        }
    }
}

} // namespace
