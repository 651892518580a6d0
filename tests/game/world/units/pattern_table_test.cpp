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
#include "game/world/buildings/KXBench.h"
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
        // The lines of the rows a nesting row made in its place.
        int nestedLines = 0;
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
        } else {
            outcome.nestedLines = capture.Count("WARNING: pattern ") - outcome.lines;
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
        } else if (outcome.lines == 0 && outcome.nestedLines == 0) {
            silent.push_back(id);
        }
    }
    // Without objects only the rows that need none give patterns. 15 never does, 17 finds no
    // candidate, 134 no partner to talk to, and the customer rows need a customer. The bench
    // choice (112, 137) without a bench lies down, and it is row 114 that names the rest place it
    // misses.
    const std::set<int32_t> declineQuietly = {EPatternID::PATTERN_STONE_LETTER, EPatternID::PATTERN_ANY_BUILD,
                                              EPatternID::PATTERN_TALK_TO};
    for (const int32_t id : silent) {
        EXPECT_TRUE(declineQuietly.count(id) == 1 ||
                    (id >= EPatternID::PATTERN_CUSTOMER_GO_AWAY && id <= EPatternID::PATTERN_CUSTOMER_TALK))
            << "pattern " << id << " declined without saying why";
    }
    for (const int32_t id : {1, 2, 100, 101, 102, 131}) {
        EXPECT_NE(std::find(made.begin(), made.end(), id), made.end()) << id;
    }
    EXPECT_EQ(m_otherLines, 0);
}

// A row whose object is missing says so once; with the object in place but not ready (calm,
// closed, hidden, bare, clean) it declines quietly, and the rows that rest their id do so either
// way. A plain placed object serves where it is ready.
TEST_F(PatternTableTest, AMissingObjectIsSaidOnceAnObjectThatIsNotReadyDeclinesQuietly)
{
    // Calm: active and shown, but with nothing to do (no fire, no fruit, no dirt).
    enum class EState { Calm, Inactive, Hidden, Shown, Littered };
    const struct {
        int32_t id;
        int32_t object;
        const char* name;
        EState present;
        float restSeconds;
    } rows[] = {
        {EPatternID::PATTERN_FIRE_DOWN_SCIENCE_HOUSE, SCIENCE_HOUSE, "SCIENCE_HOUSE", EState::Calm, 300.0f},
        {EPatternID::PATTERN_FIRE_DOWN_FOOD_STORAGE, FOOD_STORAGE, "FOOD_STORAGE", EState::Calm, 300.0f},
        {EPatternID::PATTERN_FIRE_DOWN_MILL, MILL, "MILL", EState::Calm, 300.0f},
        {EPatternID::PATTERN_EAT_FAST_FOOD, FAST_FOOD, "FAST_FOOD", EState::Inactive, 0.0f},
        {EPatternID::PATTERN_EAT_FAST_FOOD_ALT, FAST_FOOD, "FAST_FOOD", EState::Inactive, 0.0f},
        {EPatternID::PATTERN_DRINK_COFFEE, COFFE_MACHINE, "COFFE_MACHINE", EState::Inactive, 0.0f},
        {EPatternID::PATTERN_PLAY_ON_GAME_MACHINE, GAME_MACHINE, "GAME_MACHINE", EState::Hidden, 120.0f},
        {EPatternID::PATTERN_WATCH_VENERA_LEFT, STATUE_VENERA_LEFT, "STATUE_VENERA_LEFT", EState::Hidden, 120.0f},
        {EPatternID::PATTERN_WATCH_CAT, STATUE_CAT, "STATUE_CAT", EState::Hidden, 120.0f},
        {EPatternID::PATTERN_WATCH_SQUARE_FLOWERS, SQUARE_FLOWERS, "SQUARE_FLOWERS", EState::Hidden, 120.0f},
        // The fountain is watched whatever it shows.
        {EPatternID::PATTERN_WATCH_FOUNTAIN, FOUNTAIN, "FOUNTAIN", EState::Shown, 0.0f},
        // The harvests: a tree or bed not grown yet is no fault; 69 also wants fruit on the tree.
        {EPatternID::PATTERN_GRADKA_SUNFLOWER, GRADKA_SUNFLOWER, "GRADKA_SUNFLOWER", EState::Inactive, 0.0f},
        {EPatternID::PATTERN_ORANGE_HARVEST, ORANGE_TREE, "ORANGE_TREE", EState::Calm, 0.0f},
        {EPatternID::PATTERN_ORANGE_HARVEST_ANY, ORANGE_TREE, "ORANGE_TREE", EState::Inactive, 0.0f},
        {EPatternID::PATTERN_APPLE_HARVEST, APPLE_TREE_1, "APPLE_TREE_1", EState::Shown, 0.0f},
        {EPatternID::PATTERN_APPLE_HARVEST_ANY, APPLE_TREE_1, "APPLE_TREE_1", EState::Inactive, 0.0f},
        // The littered places: a clean or hidden place declines quietly.
        {EPatternID::PATTERN_CLEAN_CHURCH_TRASH, CHURCH_TRASH, "CHURCH_TRASH", EState::Calm, 0.0f},
        {EPatternID::PATTERN_CLEAN_PALACE_TRASH, PALACE_TRASH, "PALACE_TRASH", EState::Hidden, 0.0f},
        {EPatternID::PATTERN_CLEAN_WELL_TRASH, WELL_TRASH, "WELL_TRASH", EState::Littered, 0.0f},
        {EPatternID::PATTERN_CLEAN_SCIENCE_HOUSE_TRASH, SCIENCE_HOUSE_TRASH, "SCIENCE_HOUSE_TRASH", EState::Calm,
         0.0f},
        {EPatternID::PATTERN_CLEAN_FOUNTAIN_TRASH, FOUNTAIN_TRASH, "FOUNTAIN_TRASH", EState::Inactive, 0.0f},
        {EPatternID::PATTERN_CLEAN_CAVE_TRASH, CAVE_TRASH, "CAVE_TRASH", EState::Calm, 0.0f},
        {EPatternID::PATTERN_CLEAN_RELIEF_TRASH, RELIEF_TRASH, "RELIEF_TRASH", EState::Littered, 0.0f},
        // The storage trip: any standing storage that does not burn.
        {EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, FOOD_STORAGE, "FOOD_STORAGE", EState::Shown, 0.0f},
    };
    CTimedStates& timers = m_level.GetTimers();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        timers.StopTimer(row.id);
        const SOutcome missing = CreateTwice(row.id);
        EXPECT_FALSE(missing.made);
        EXPECT_EQ(missing.lines, 1);
        EXPECT_EQ(timers.IsRunning(row.id), row.restSeconds > 0.0f);
        if (const CTimedStates::CTimer* timer = timers.GetTimer(row.id)) {
            EXPECT_FLOAT_EQ(timer->duration, row.restSeconds);
        }
        timers.StopTimer(row.id);

        Ostrel::ref_ptr<BehaviourTest::CListeningObject> object(new BehaviourTest::CListeningObject());
        object->Init(&m_level, nullptr, row.object);
        object->SetActive(row.present != EState::Inactive);
        object->SetVisible(row.present != EState::Hidden);
        if (row.present == EState::Littered) {
            object->SetCounter(3);
        }
        m_level.AddObject(object);
        const SOutcome present = CreateTwice(row.id);
        EXPECT_EQ(present.made, row.present == EState::Shown || row.present == EState::Littered);
        EXPECT_EQ(present.lines, 0);
        EXPECT_EQ(timers.IsRunning(row.id), row.restSeconds > 0.0f);
        timers.StopTimer(row.id);
        m_level.RemoveObject(object.get());
    }
    EXPECT_EQ(m_otherLines, 0);

    // The benches by id take only a bench: an object of another class under the id is named too.
    const struct {
        int32_t id;
        int32_t bench;
    } benches[] = {{EPatternID::PATTERN_BENCH_1, BENCH_1},
                   {EPatternID::PATTERN_BENCH_2, BENCH_2},
                   {EPatternID::PATTERN_BENCH_3, BENCH_3}};
    for (const auto& row : benches) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(CreateTwice(row.id).lines, 1);
        Ostrel::ref_ptr<BehaviourTest::CListeningObject> stranger(new BehaviourTest::CListeningObject());
        stranger->Init(&m_level, nullptr, row.bench);
        m_level.AddObject(stranger);
        const SOutcome other = CreateTwice(row.id);
        EXPECT_FALSE(other.made);
        EXPECT_EQ(other.lines, 1);
        m_level.RemoveObject(stranger.get());
        Ostrel::ref_ptr<KXObjects::CKXBench> bench(new KXObjects::CKXBench());
        bench->Init(&m_level, nullptr, row.bench);
        m_level.AddObject(bench);
        const SOutcome seat = CreateTwice(row.id);
        EXPECT_TRUE(seat.made);
        EXPECT_EQ(seat.lines, 0);
        m_level.RemoveObject(bench.get());
    }
}

TEST_F(PatternTableTest, WithTheBuildingsAndScienceObjectsInPlaceTheirRowsGiveTheirPatterns)
{
    for (const KXPatterns::SWorkSite& site : KXPatterns::GetBuildSites()) {
        Ostrel::ref_ptr<KXObjects::CKXBuilding> building(new KXObjects::CKXBuilding);
        building->Init(&m_level, nullptr, site.objectId);
        building->SetBuildVolume(10);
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
