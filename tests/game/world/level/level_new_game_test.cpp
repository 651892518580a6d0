// The level's lifecycle on layouts written for the test: load step 0's check of the layers every
// frame draws, a new game's camera, villagers, money and start, the faulty villager places, the
// unload, and the accessors, conversions and villager operations that go with them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/level/LevelTestScreen.h"
#include "tests/game/world/level/UnloadingLevel.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/objects/GeoPlaceFixture.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::IGameObject;
using LevelDouble::CUnloadingLevel;
using OstrelTest::Thrown;
using Ostrel::ref_ptr;

using Points = std::vector<std::pair<float, float>>;

// Hears every telegram.
class CEar final : public IGameObject {
public:
    using IGameObject::IGameObject;
    // Keeps the id alone, so nothing refers to the telegram once the call returns. The order of
    // the ids is the order of delivery.
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        heard.push_back(telegram->GetId());
        return true;
    }
    std::vector<int32_t> heard;
};

// A vineyard with its berries, and a house with its building state.
// The vineyard as the new game sees it: its crop counter.
class CVineyard final : public IGameObject {
public:
    // The crop counter is made in the constructor, so a test can set its maximum before the object
    // joins the level and read the berries after StartNewGame.
    explicit CVineyard(CKXLevel* level) : IGameObject(level) { InitCrops(); }
};

// Records the save a running game makes when it goes.
class CSaveCountingLevel final : public CKXLevel {
public:
    // The counter belongs to the test and must outlive the level, since the destructor can still
    // add to it.
    CSaveCountingLevel(int& saves) : CKXLevel(nullptr, nullptr), m_saves(&saves) {}
    // Unload has to run here and not be left to the base destructor: by then the object is a plain
    // CKXLevel, and the virtual SaveGame would no longer reach the override below.
    ~CSaveCountingLevel() override { Unload(); }
    using CKXLevel::Unload;

protected:
    // Counts the call and writes nothing.
    bool SaveGame() override
    {
        ++*m_saves;
        return true;
    }

private:
    int* m_saves;
};

// What a test leaves out of the map.
struct SMapParts {
    // The defaults describe a complete map, so a test switches off just the part it is about.
    // terraObject matters only with terraLayer, and startCamera and unitPlaces only with helper,
    // because Map puts those objects inside those layers.
    bool terraLayer = true;
    bool terraObject = true;
    bool waterfall = true;
    bool afterAllRender = true;
    bool helper = true;
    bool startCamera = true;
    bool unitPlaces = true;
    // One point for each new villager, in the order they are spawned. An empty list still makes
    // the "NewGameUnitPlaces" object, only without points; unitPlaces = false leaves the object
    // out. The two cases fail with different messages.
    Points places = {{1500, 1000}, {1560, 1020}, {1620, 1000}};
};

// Builds place files in memory from SMapParts, takes a level through its load steps on them and
// gives the tests the telegrams and villagers that result. The defines are one table shared by the
// whole process, so the fixture copies it before each test and puts it back afterwards. A test may
// therefore change defines freely, as long as it does so before the call that reads them.
class LevelNewGameTest : public GeoTest::CGeoPlaceTest {
protected:
    void SetUp() override
    {
        GeoTest::CGeoPlaceTest::SetUp();
        WorldTest::RegisterWorldTypes();
        // The copy comes before the two changes below; taken after them, it would carry this
        // fixture's values into the tests that follow.
        m_savedDefines = CDef::GetTable();
        // 450 and 12 are the money and techpoints the new game test expects to read back from the
        // level.
        CDef::Get(KXDef::NEW_GAME_MONEY_NUM).intValue = 450;
        CDef::Get(KXDef::NEW_GAME_TECHPOINTS_NUM).intValue = 12;
    }

    void TearDown() override
    {
        // Putting the whole table back also undoes the defines a single test set, such as the
        // vineyard's berries. GoogleTest calls TearDown after a failed ASSERT too.
        CDef::GetTable() = m_savedDefines;
        GeoTest::CGeoPlaceTest::TearDown();
    }

    Ostrel::Graphics::PlaceFile::CPlaceFile* Map(const SMapParts& parts)
    {
        std::vector<PlaceTool::SLayer> layers;
        // One counter runs over the objects of all layers, so ids stay unique whatever is left
        // out. On the complete map terra is 1, the camera position 2 and the unit places 3;
        // without the terra object the camera position becomes 1.
        uint32_t id = 1;
        if (parts.terraLayer) {
            std::vector<PlaceTool::SObject> terra;
            if (parts.terraObject) {
                terra.push_back(GeoTest::Box("terra", id++, 1536, 1024, 3072, 2048));
            }
            layers.push_back(GeoTest::Layer(1, "Terra", terra));
        }
        if (parts.waterfall) {
            layers.push_back(GeoTest::Layer(2, "Waterfall", {}));
        }
        if (parts.afterAllRender) {
            layers.push_back(GeoTest::Layer(3, "AfterAllRender", {}));
        }
        if (parts.helper) {
            std::vector<PlaceTool::SObject> helper;
            if (parts.startCamera) {
                helper.push_back(GeoTest::Box("StartCameraPosition", id++, 1536, 1024, 1, 1));
            }
            if (parts.unitPlaces) {
                helper.push_back(GeoTest::Outline("NewGameUnitPlaces", id++, parts.places, false));
            }
            layers.push_back(GeoTest::Layer(4, "Helper", helper));
        }
        // The counter gives every map of a test its own file name, LevelMap1.place, then
        // LevelMap2.place, so tests that build maps in a loop never load two under one name. Tests
        // of error texts ask the map for its name for the same reason.
        return Load(("LevelMap" + std::to_string(++m_maps) + ".place").c_str(), std::move(layers));
    }

    // Loads the level in its three steps on the map, with a listener that hears every telegram.
    ref_ptr<CEar> LoadLevel(CKXLevel& level, Ostrel::Graphics::PlaceFile::CPlaceFile* map)
    {
        // The map must be set before step 0, which looks up the layers in it. An exception from
        // any step passes straight through to the test.
        level.SetLevelMap(map);
        level.Load(0);
        level.Load(1);
        level.Load(2);
        ref_ptr<CEar> ear(new CEar(&level));
        ear->Init(&level, nullptr, 0);
        level.AddObject(ear);
        // The ear is already registered here, so it also hears what was posted before this point.
        // Delivering first and clearing afterwards leaves it empty, and later checks see only what
        // the test itself caused.
        Deliver(level);
        ear->heard.clear();
        return ear;
    }

    // Every telegram posted so far.
    static void Deliver(CKXLevel& level) { level.GetTelegramDispatcher().Update(level.GetGameTime() + 1.0f, 0.0f); }

    // The list keeps the position of the walk itself, between GetFirst and GetNext, so two walks
    // must not be nested. Copying the villagers out first lets a test call the level freely while
    // it looks at them. The pointers own nothing and are good only while the level keeps the
    // villagers.
    static std::vector<CKXUnit*> Villagers(CKXLevel& level)
    {
        std::vector<CKXUnit*> units;
        for (ref_ptr<IGameObject> unit = level.GetUnitsList()->GetFirst(); unit != nullptr;
             unit = level.GetUnitsList()->GetNext()) {
            units.push_back(dynamic_cast<CKXUnit*>(unit.get()));
        }
        return units;
    }

    CDefineTable m_savedDefines;
    int m_maps = 0;
};

// Checks three moments in turn: the level after loading, the level straight after StartNewGame,
// and the telegrams once they are delivered.
TEST_F(LevelNewGameTest, ANewGameStartsTheCameraThreeVillagersTheMoneyAndTheClock)
{
    CKXLevel level(nullptr, nullptr);
    const ref_ptr<CEar> ear = LoadLevel(level, Map({}));
    // The vineyard must be registered under its id, and the define set, before StartNewGame fills
    // the crop. Its maximum is left alone, so all 40 berries arrive.
    const ref_ptr<CVineyard> vineyard(new CVineyard(&level));
    vineyard->Init(&level, nullptr, VINEYARD_1);
    level.AddObject(vineyard);
    CDef::Get(KXDef::VINEYARD_BERRY_START_GAME).intValue = 40;
    // The level already counts as running after load step 2, before any new game is started.
    EXPECT_TRUE(level.IsRunning());
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::CHEAT_SHOW_SCENARIO_TIME), 1);
    EXPECT_EQ(CPatternRegistry::Instance().GetLevel(), &level);
    ASSERT_NE(level.GetMiniMapTable(), nullptr);
    // A map without "Block" blocks nothing.
    EXPECT_EQ(level.GetBlockMask()->CountBlocked(), 0);

    level.StartNewGame();
    EXPECT_TRUE(level.IsRunning());
    EXPECT_EQ(level.GetMoney(), 450);
    EXPECT_FLOAT_EQ(level.GetTechpoints(), 12.0f);
    // The start position in the middle of the 1024 x 765 canvas.
    EXPECT_EQ(level.GetCameraX(), 1536 - 512);
    // The division is between integers: 765 / 2 is 382, which puts the camera at y 642.
    EXPECT_EQ(level.GetCameraY(), 1024 - 765 / 2);
    // The unrounded position the camera follows and drags from starts there too.
    EXPECT_FLOAT_EQ(level.GetCameraTargetX(), 1536.0f - 512.0f);
    // Here too 765 / 2 is divided as integers before it meets the float, so the expected value is
    // 642.0 and not 641.5.
    EXPECT_FLOAT_EQ(level.GetCameraTargetY(), 1024.0f - 765 / 2);
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::NEW_GAME), 1);
    // An ASSERT, because the next line goes through the timer's pointer.
    ASSERT_TRUE(level.GetTimers2().IsRunning(1));
    EXPECT_FLOAT_EQ(level.GetTimers2().GetTimer(1)->duration, 2700.0f);

    const std::vector<CKXUnit*> units = Villagers(level);
    // The loop below indexes the expected rows by villager, so a fourth villager would read past
    // their end.
    ASSERT_EQ(units.size(), 3u);
    // The rows follow the order of spawning, which links everything by index: villager 1 has id
    // 5002, stands on the second point (1560, 1020), and is the woman of 32 with 30 in science.
    const struct {
        float age;
        bool male;
        float x;
        float y;
        int32_t science;
        int32_t builder;
    } expected[] = {{25, false, 1500, 1000, 0, 0}, {32, false, 1560, 1020, 30, 0}, {28, true, 1620, 1000, 0, 10}};
    for (size_t index = 0; index < units.size(); ++index) {
        SCOPED_TRACE(index);
        const CKXUnit& unit = *units[index];
        EXPECT_EQ(unit.GetId(), 5001 + static_cast<int32_t>(index));
        EXPECT_EQ(level.GetObjectByID(unit.GetId()).get(), &unit);
        EXPECT_NEAR(unit.GetAge(), expected[index].age, 1e-4);
        EXPECT_EQ(unit.IsMale(), expected[index].male);
        EXPECT_FLOAT_EQ(unit.GetPosition().x, expected[index].x);
        EXPECT_FLOAT_EQ(unit.GetPosition().y, expected[index].y);
        EXPECT_FLOAT_EQ(unit.GetPosition().x, expected[index].x);
        // A villager's position is the foot of its figure: the bottom edge of the bounds lies at
        // the position's y.
        EXPECT_EQ(unit.GetBounds().bottom, static_cast<int32_t>(expected[index].y));
        EXPECT_EQ(unit.GetWorkCount(ESkill::SKILL_SCIENCE), expected[index].science);
        EXPECT_EQ(unit.GetWorkCount(ESkill::SKILL_BUILDER), expected[index].builder);
        // Spawned standing; the new game's five-minute wait on its event replaced the spawn's minute.
        EXPECT_EQ(unit.GetActivity(), 0);
        // The cast gives null both when no pattern is requested and when it is of another kind, so
        // the ASSERT covers both before the event and time are read.
        const auto* waiting = dynamic_cast<const KXPatterns::WaitingPtr*>(unit.GetRequestedPattern());
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(waiting->GetEvent(), 3);
        EXPECT_FLOAT_EQ(waiting->GetTimeLeft(), 300.0f);
        EXPECT_FLOAT_EQ(unit.GetPatternDelay(), 0.0f);
        EXPECT_EQ(unit.GetCommand(), nullptr);
        // Y grows downwards on the map, so the direction (0, 1) points down it.
        EXPECT_NEAR(unit.GetDirection().x, 0.0f, 1e-6);
        EXPECT_NEAR(unit.GetDirection().y, 1.0f, 1e-6);
        EXPECT_NEAR(unit.GetFacing().y, 1.0f, 1e-6);
        // Each gets the new game's hunger once, past the usual top.
        EXPECT_FLOAT_EQ(unit.GetNeed(EUnitNeed::HUNGRY), 2.5f);
    }
    EXPECT_EQ(level.GetUnitCount(), 3);
    // No limit: the define's berries.
    EXPECT_EQ(vineyard->GetCrop()->current, 40);

    // Comparing the whole list also fails on a second NEW_GAME, or on any other telegram since
    // LoadLevel emptied the ear.
    Deliver(level);
    EXPECT_EQ(ear->heard, (std::vector<int32_t>{KXObjects::ETelegramID::NEW_GAME}));
}

// A maximum of zero or less means no limit; otherwise the smaller of the define and the maximum
// wins. With 40 in the define, 0 and -5 give 40, 25 gives 25, and 60 gives 40.
TEST_F(LevelNewGameTest, TheVineyardStartsWithTheDefinesBerriesUpToItsMaximum)
{
    CDef::Get(KXDef::VINEYARD_BERRY_START_GAME).intValue = 40;
    const struct {
        int32_t most;
        int32_t count;
    } cases[] = {{0, 40}, {-5, 40}, {25, 25}, {60, 40}};
    for (const auto& c : cases) {
        // Each case gets its own level, which is gone before the next one loads. Loading enters
        // the level in the single pattern registry, so two levels should not overlap here.
        CKXLevel level(nullptr, nullptr);
        LoadLevel(level, Map({}));
        const ref_ptr<CVineyard> vineyard(new CVineyard(&level));
        vineyard->Init(&level, nullptr, VINEYARD_1);
        // The limit is set before StartNewGame, which is where it is applied.
        vineyard->GetCrop()->maximum = c.most;
        level.AddObject(vineyard);
        level.StartNewGame();
        EXPECT_EQ(vineyard->GetCrop()->current, c.count) << c.most;
    }
}

// With two points the third villager goes back to (10, 20); with one point all three stand on it.
// Sharing a point is allowed, having none is not.
TEST_F(LevelNewGameTest, VillagerPlacesWithFewerPointsReuseTheFirstAndNoneIsAnError)
{
    const struct {
        Points places;
        std::vector<std::pair<float, float>> expected;
    } cases[] = {
        {{{10, 20}, {30, 40}}, {{10, 20}, {30, 40}, {10, 20}}},
        {{{10, 20}}, {{10, 20}, {10, 20}, {10, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.places.size());
        SMapParts parts;
        parts.places = c.places;
        CKXLevel level(nullptr, nullptr);
        LoadLevel(level, Map(parts));
        level.StartNewGame();
        const std::vector<CKXUnit*> units = Villagers(level);
        ASSERT_EQ(units.size(), 3u);
        for (size_t index = 0; index < units.size(); ++index) {
            EXPECT_FLOAT_EQ(units[index]->GetPosition().x, c.expected[index].first) << index;
            EXPECT_FLOAT_EQ(units[index]->GetPosition().y, c.expected[index].second) << index;
        }
    }
    // The empty list replaces the three default points, so the object is found but has nothing to
    // offer.
    SMapParts none;
    none.places = {};
    CKXLevel level(nullptr, nullptr);
    Ostrel::Graphics::PlaceFile::CPlaceFile* map = Map(none);
    LoadLevel(level, map);
    const std::string file = map->GetFileName().c_str();
    EXPECT_EQ(Thrown([&] { level.StartNewGame(); }),
              "Object 'NewGameUnitPlaces' of layer 'Helper' in place file '" + file +
                  "' has no points for the new villagers");
    // The points are checked before the first villager is made, so the failure leaves no part of
    // the group behind.
    EXPECT_EQ(level.GetUnitCount(), 0);
}

TEST_F(LevelNewGameTest, MissingLayersAndObjectsFailWithTheirNames)
{
    // Each case starts from the complete map and takes away one part, so the message can have only
    // one cause. The parameter is auto because every lambda passed in has a type of its own.
    const auto without = [](auto change) {
        SMapParts parts;
        change(parts);
        return parts;
    };
    // Load step 0: what every frame draws.
    const struct {
        SMapParts parts;
        const char* message;
    } loadCases[] = {
        {without([](SMapParts& p) { p.waterfall = false; }), "Can't find layer 'Waterfall' in place file '%s'"},
        {without([](SMapParts& p) { p.afterAllRender = false; }),
         "Can't find layer 'AfterAllRender' in place file '%s'"},
        {without([](SMapParts& p) { p.terraLayer = false; }), "Can't find layer 'Terra' in place file '%s'"},
        {without([](SMapParts& p) { p.terraObject = false; }), "Can't find object 'terra' in place layer 'Terra'"},
    };
    for (const auto& c : loadCases) {
        Ostrel::Graphics::PlaceFile::CPlaceFile* map = Map(c.parts);
        std::string message = c.message;
        // The file name is known only once the map is built, so it is filled in here. The messages
        // about objects name the layer and not the file; they have no placeholder and stay as they
        // are.
        if (const size_t at = message.find("%s"); at != std::string::npos) {
            message.replace(at, 2, map->GetFileName().c_str());
        }
        CKXLevel level(nullptr, nullptr);
        level.SetLevelMap(map);
        // Only step 0 is run, so a check that moved to a later step would fail this test.
        EXPECT_EQ(Thrown([&] { level.Load(0); }), message);
    }
    // The new game: the helpers.
    const struct {
        SMapParts parts;
        const char* message;
    } newGameCases[] = {
        {without([](SMapParts& p) { p.helper = false; }), "Can't find layer 'Helper' in place file '%s'"},
        {without([](SMapParts& p) { p.startCamera = false; }),
         "Can't find object 'StartCameraPosition' in place layer 'Helper'"},
        {without([](SMapParts& p) { p.unitPlaces = false; }),
         "Can't find object 'NewGameUnitPlaces' in place layer 'Helper'"},
    };
    for (const auto& c : newGameCases) {
        Ostrel::Graphics::PlaceFile::CPlaceFile* map = Map(c.parts);
        std::string message = c.message;
        if (const size_t at = message.find("%s"); at != std::string::npos) {
            message.replace(at, 2, map->GetFileName().c_str());
        }
        CKXLevel level(nullptr, nullptr);
        // Loading must succeed on these maps: a missing helper is noticed only when a new game
        // asks for it. An exception here would escape the test instead of being compared.
        LoadLevel(level, map);
        EXPECT_EQ(Thrown([&] { level.StartNewGame(); }), message);
    }
    // This level is neither given a map nor loaded, and the message therefore has no file to name.
    CKXLevel mapless(nullptr, nullptr);
    EXPECT_EQ(Thrown([&] { mapless.StartNewGame(); }), "StartNewGame: the level has no map");
}

// The screen's controls hold plain pointers into the level: the collection show is handed over at
// load, and the screen lets go of everything before any object or show goes at unload.
TEST_F(LevelNewGameTest, TheScreenHoldsTheCollectionShowFromLoadAndLetsGoBeforeTheObjectsGo)
{
    // Declared before the level so that it outlives it; the level keeps a plain pointer to the
    // screen.
    LevelDouble::CTestScreen screen;
    CUnloadingLevel level(nullptr, nullptr);
    // The screen is set before loading, because the collection show is handed to it during the
    // load steps.
    level.SetScreen(&screen);
    LoadLevel(level, Map({}));
    ASSERT_EQ(screen.downPanelShows.size(), 1u);
    EXPECT_EQ(screen.downPanelShows[0].first, 3132);
    EXPECT_EQ(screen.downPanelShows[0].second, level.GetSignList(CKXLevel::SIGNS_SMALL));
    // Both start at the failing value, so the test also fails if the callback never runs.
    size_t objectsLeft = 0;
    bool showsLeft = false;
    // Runs in the middle of Unload, at the moment the screen lets go, and notes what still exists
    // then. After Unload it would be too late to tell the order.
    screen.onReleaseLevel = [&] {
        objectsLeft = level.GetObjectCount();
        showsLeft = level.GetSignList(CKXLevel::SIGNS_SMALL) != nullptr && level.GetMiniMapTable() != nullptr;
    };
    // The second call must find nothing left to do: the screen is released once, not twice.
    level.Unload();
    level.Unload();
    EXPECT_EQ(screen.levelReleases, 1);
    EXPECT_GT(objectsLeft, 0u);
    EXPECT_TRUE(showsLeft);
    // The callback refers to locals that are destroyed before the level is. Without a screen, the
    // Unload in the level's destruction cannot reach them.
    level.SetScreen(nullptr);
}

TEST_F(LevelNewGameTest, UnloadSavesOnlyARunningGameAndLeavesNothingRegistered)
{
    // Lives outside the block, because the level's destructor may still count into it.
    int saves = 0;
    std::vector<Ostrel::weak_ref_ptr<IGameObject>> objects;
    {
        CSaveCountingLevel level(saves);
        LoadLevel(level, Map({}));
        level.StartNewGame();
        std::vector<ref_ptr<IGameObject>> registered;
        // The list holds strong references, which would keep every object alive past Unload. They
        // are turned into weak ones and dropped first, so IsAlive later tells whether anyone else
        // still holds an object.
        level.CollectObjects(registered);
        objects.assign(registered.begin(), registered.end());
        registered.clear();
        level.Unload();
        EXPECT_EQ(saves, 1);
        EXPECT_FALSE(level.IsRunning());
        EXPECT_EQ(level.GetObjectCount(), 0u);
        EXPECT_EQ(level.GetUnitsList(), nullptr);
        EXPECT_EQ(level.GetMiniMapTable(), nullptr);
        EXPECT_EQ(level.GetLevelMap(), nullptr);
        EXPECT_TRUE(level.GetHairColors().empty());
        EXPECT_EQ(level.GetMoney(), 0);
        EXPECT_EQ(level.GetUnitCount(), 0);
        EXPECT_EQ(CPatternRegistry::Instance().GetLevel(), nullptr);
    }
    // The destructor ran Unload once more at the end of the block; the game was no longer running,
    // so the count stays at 1.
    EXPECT_EQ(saves, 1);
    // More than the three villagers must have been collected, which also makes sure the loop below
    // has something to check.
    EXPECT_GT(objects.size(), 3u);
    for (const Ostrel::weak_ref_ptr<IGameObject>& object : objects) {
        EXPECT_FALSE(object.IsAlive());
    }
    // A level that never finished loading saves nothing.
    {
        CSaveCountingLevel level(saves);
        level.SetLevelMap(Map({}));
        // Stopping after step 0 leaves the level not running, so the Unload in its destructor adds
        // no save.
        level.Load(0);
    }
    EXPECT_EQ(saves, 1);
}

// Going to the screen subtracts the camera and adds 26 to y for the top bar: x is 150 - 100 = 50
// and y is 50 - 40 + 26 = 76. ScreenToMap does the reverse, and the float versions keep the
// fractions.
TEST(LevelAccessorTest, CoordinatesConvertBetweenMapAndScreenBelowTheTopBar)
{
    CKXLevel level(nullptr, nullptr);
    level.SetCamera(100, 40);
    const Ostrel::Geometry::CPoint screen = level.MapToScreen(150, 50);
    EXPECT_EQ(screen.x, 50);
    EXPECT_EQ(screen.y, 76);
    const Ostrel::Geometry::CPoint map = level.ScreenToMap(50, 76);
    EXPECT_EQ(map.x, 150);
    EXPECT_EQ(map.y, 50);
    const Ostrel::Geometry::CVector2 screenF = level.MapToScreenF(150.5f, 50.25f);
    EXPECT_FLOAT_EQ(screenF.x, 50.5f);
    EXPECT_FLOAT_EQ(screenF.y, 76.25f);
    const Ostrel::Geometry::CVector2 mapF = level.ScreenToMapF(50.5f, 76.25f);
    EXPECT_FLOAT_EQ(mapF.x, 150.5f);
    EXPECT_FLOAT_EQ(mapF.y, 50.25f);
    // Far beyond the screen the results stay defined; the camera itself stays on the map.
    level.SetCamera(-2'000'000'000, 2'000'000'000);
    EXPECT_EQ(level.GetCameraX(), 0);
    // The lowest camera position still shows a full canvas of 765, so y stops at 1494.
    EXPECT_EQ(level.GetCameraY(), 2259 - 765);
    // With the camera at (0, 1494), INT32_MIN - 1494 + 26 and INT32_MAX + 1494 - 26 do not fit in
    // 32 bits. The results must stop at the limit, since overflow of a signed integer is
    // undefined.
    EXPECT_EQ(level.MapToScreen(INT32_MAX, INT32_MIN).x, INT32_MAX);
    EXPECT_EQ(level.MapToScreen(INT32_MAX, INT32_MIN).y, INT32_MIN);
    EXPECT_EQ(level.ScreenToMap(INT32_MIN, INT32_MAX).x, INT32_MIN);
    EXPECT_EQ(level.ScreenToMap(INT32_MIN, INT32_MAX).y, INT32_MAX);
}

TEST(LevelAccessorTest, InputLocksAndInteractivityFollowTheLocksTheMouseAndTheWindow)
{
    LevelDouble::CTestScreen screen;
    CKXLevel level(nullptr, nullptr);
    // Without a screen nothing says the mouse is over the window.
    level.SetMouseInPlayArea(true);
    EXPECT_FALSE(level.IsInteractive());
    level.SetScreen(&screen);
    // The menu, the script and camera mode 2 each lock the input on their own; modes 0 and 3 do
    // not. Being interactive takes an unlocked level, the mouse in the play area and the mouse
    // inside the window. The last two rows show that the mouse alone can end it without locking
    // anything.
    const struct {
        bool menu;
        bool script;
        int cameraMode;
        bool inPlayArea;
        bool window;
        bool locked;
        bool interactive;
    } cases[] = {
        {false, false, 0, true, true, false, true},    {true, false, 0, true, true, true, false},
        {false, true, 0, true, true, true, false},     {false, false, 2, true, true, true, false},
        {false, false, 3, true, true, false, true},    {false, false, 0, false, true, false, false},
        {false, false, 0, true, false, false, false},
    };
    for (const auto& c : cases) {
        level.SetMenuLock(c.menu);
        level.SetScriptLock(c.script);
        // The scroll serves only to set the camera mode. All five inputs are set for every row, so
        // no row depends on the one before.
        level.ScrollMapTo(0, 0, c.cameraMode);
        level.SetMouseInPlayArea(c.inPlayArea);
        screen.mouse.insideWindow = c.window;
        EXPECT_EQ(level.IsInputLocked(), c.locked);
        EXPECT_EQ(level.IsInteractive(), c.interactive);
    }
}

TEST(LevelAccessorTest, CapacityCountsTheStartAndEveryBuiltVisibleHouse)
{
    WorldTest::RegisterWorldTypes();
    // This test has no fixture to restore the defines, so it keeps its own copy.
    const CDefineTable saved = CDef::GetTable();
    CDef::Get(KXDef::POPULATION_MAX_START).intValue = 5;
    CDef::Get(KXDef::POPULATION_ADD_HOUSE_1).intValue = 2;
    CDef::Get(KXDef::POPULATION_ADD_HOUSE_2).intValue = 3;
    CDef::Get(KXDef::POPULATION_ADD_HOUSE_3).intValue = 4;
    {
        CKXLevel level(nullptr, nullptr);
        EXPECT_EQ(level.GetUnitCapacity(), 5);
        const auto addHouse = [&](int32_t id) {
            ref_ptr<KXObjects::CKXBuilding> house(new KXObjects::CKXBuilding);
            house->Init(&level, nullptr, id);
            // Volume 10 is work still to do, so a new house starts out as under construction.
            house->SetBuildVolume(10);
            house->SetVisible(true);
            level.AddObject(house);
            return house;
        };
        const ref_ptr<KXObjects::CKXBuilding> first = addHouse(HOUSE_1);
        const ref_ptr<KXObjects::CKXBuilding> second = addHouse(HOUSE_2);
        const ref_ptr<KXObjects::CKXBuilding> third = addHouse(HOUSE_3);
        // Under construction counts nothing; built by state or by nothing left to do counts.
        EXPECT_EQ(level.GetUnitCapacity(), 5);
        first->SetConstructionState(KXObjects::CKXBuilding::STATE_BUILT);
        second->SetBuildVolume(0);
        third->SetConstructionState(KXObjects::CKXBuilding::STATE_BUILT);
        third->SetVisible(false);
        // The first house counts by its state and the second because no work is left, which gives
        // 10. The third is built but hidden, so its 4 stay out.
        EXPECT_EQ(level.GetUnitCapacity(), 5 + 2 + 3);
    }
    // Reached only if nothing returns earlier: an ASSERT added above could leave the changed
    // defines to later tests.
    CDef::GetTable() = saved;
}

// Puts a dot on the mini map at its id, and notes that it was asked.
class CMarked final : public IGameObject {
public:
    // The list is shared by all the markers of a test and must outlive them; its order is the
    // order in which they were asked.
    CMarked(CKXLevel* level, std::vector<int32_t>& asked) : IGameObject(level), m_asked(&asked) {}
    void AddToMiniMap(CMiniMapPainter& painter) override
    {
        m_asked->push_back(GetId());
        painter.AddDot(static_cast<float>(GetId()), 0.0f);
    }

private:
    std::vector<int32_t>* m_asked;
};

// The names of the boxes are looked up as level object ids. "NOT_AN_ID" and the empty name match
// none and are passed over, and the second HOUSE_1 replaces the first, so five boxes leave two
// icons.
TEST_F(LevelNewGameTest, TheIconTableTakesLevelObjectNamesTheLaterOneWinning)
{
    Ostrel::Graphics::PlaceFile::CPlaceFile* miniMap =
        Load("mini_map.place",
             {GeoTest::Layer(1, "MiniMap",
                             {GeoTest::Box("HOUSE_1", 1, 10, 10, 4, 4), GeoTest::Box("MARKET", 2, 20, 20, 4, 4),
                              GeoTest::Box("NOT_AN_ID", 3, 30, 30, 4, 4), GeoTest::Box("HOUSE_1", 4, 40, 40, 4, 4),
                              GeoTest::Box("", 5, 50, 50, 4, 4)})});
    CKXLevel level(nullptr, nullptr);
    CMiniMapIconTable table(&level);
    table.BuildFromLayer(*miniMap->GetLayer("MiniMap"));
    EXPECT_EQ(table.GetIconCount(), 2);
    ASSERT_NE(table.GetIcon(HOUSE_1), nullptr);
    // 4 is the place file id of the later HOUSE_1 box; the earlier one had 1.
    EXPECT_EQ(table.GetIcon(HOUSE_1)->GetObject()->GetSavedId(), 4);
    // -1 and kSize are the nearest ids outside the table on either side, and both give null
    // instead of reading past it.
    EXPECT_EQ(table.GetIcon(-1), nullptr);
    EXPECT_EQ(table.GetIcon(CMiniMapIconTable::kSize), nullptr);
}

TEST_F(LevelNewGameTest, EveryRegisteredObjectAddsItsMiniMapMarkerInRegistrationOrder)
{
    CKXLevel level(nullptr, nullptr);
    std::vector<int32_t> asked;
    for (const int32_t id : {MARKET, HOUSE_1, HOUSE_2}) {
        ref_ptr<CMarked> object(new CMarked(&level, asked));
        object->Init(&level, nullptr, id);
        level.AddObject(object);
    }
    CMiniMapPainter painter(nullptr, nullptr);
    level.CollectMiniMapMarkers(painter);
    EXPECT_EQ(asked, (std::vector<int32_t>{MARKET, HOUSE_1, HOUSE_2}));
    ASSERT_EQ(painter.GetMarkers().size(), 3u);
    // The dot's x is the object's id, so the second marker can be traced to the second object
    // registered.
    EXPECT_FLOAT_EQ(painter.GetMarkers()[1].x, static_cast<float>(HOUSE_1));
}

// The counter is taken modulo the number of tracks, with negatives wrapped upwards: 5 of 4 is
// index 1, the second track, and -1 is index 3, the fourth. INT32_MIN divides evenly by 4 and
// gives the first. Zero or fewer tracks give -1, before any division.
TEST(LevelMusicTest, TheTrackCounterNamesATrackOfTheGameOrNone)
{
    const struct {
        int32_t counter;
        int32_t tracks;
        int32_t soundId;
    } cases[] = {
        {0, 4, KXData::MUSIC_TRACK_1}, {5, 4, KXData::MUSIC_TRACK_2}, {-1, 4, KXData::MUSIC_TRACK_4},
        {INT32_MIN, 4, KXData::MUSIC_TRACK_1}, {3, 0, -1}, {3, -2, -1}, {7, 1, KXData::MUSIC_TRACK_1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetMusicTrackSoundId(c.counter, c.tracks), c.soundId) << c.counter << " " << c.tracks;
    }
    // Without tracks the level plays nothing and does not fail.
    const CDefineTable saved = CDef::GetTable();
    CDef::Get(KXDef::NUM_GAME_MUSIC_TRACKS).intValue = 0;
    CKXLevel level(nullptr, nullptr);
    level.SetMusicTrack(-3);
    level.PlayCurrentMusicTrack();
    CDef::GetTable() = saved;
}

TEST(LevelVillagerTest, SpawnedVillagersTakeFreeIdsUntilNoneIsLeft)
{
    WorldTest::RegisterWorldTypes();
    CKXLevel level(nullptr, nullptr);
    // No map is set: step 0 also passes without one.
    level.Load(0);
    CKXUnitsList& units = *level.GetUnitsList();
    // Ids wrap from 5998 to 5001, skipping those taken.
    level.SetHairColors({0xFF112233u});
    // Id 0 asks for the next free one. The palette holds a single colour, so the draw can have
    // only one result.
    const ref_ptr<CKXUnit> first = level.SpawnUnit(0, nullptr, nullptr, 30.0f, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), 5001);
    EXPECT_EQ(first->GetHairColour(), 0xFF112233u);
    level.SetHairColors({0xFF445566u});
    // The palette was changed in between, so a colour copied from the mother would show up as
    // 0xFF112233.
    const ref_ptr<CKXUnit> child = level.SpawnUnit(5998, first, nullptr, -1.0f, -1);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetMotherId(), 5001);
    // The child's look is its own, drawn from the level's colours.
    EXPECT_EQ(child->GetHairColour(), 0xFF445566u);
    // The search goes on from 5998, the id given last: it wraps to 5001, which is taken, and stops
    // at 5002.
    EXPECT_EQ(units.NextFreeUnitId(), 5002);
    // Every id taken: one round, then no villager.
    for (int32_t id = 5002; id <= 5997; ++id) {
        // Plain objects are enough to take the ids, because any registered object occupies its id.
        // Together with 5001 and 5998 they fill the range.
        ref_ptr<IGameObject> holder(new IGameObject(&level));
        holder->Init(&level, nullptr, id);
        level.AddObject(holder);
    }
    // The capture has to be in place before the spawn that logs.
    OstrelTest::CLogCapture log;
    EXPECT_EQ(level.SpawnUnit(0, nullptr, nullptr, 20.0f, 0), nullptr);
    EXPECT_TRUE(log.Contains("SpawnUnit: every villager id is taken, no villager is made"));
    // 0 is never a villager's id and stands for none free.
    EXPECT_EQ(units.NextFreeUnitId(), 0);

    // Next and previous among the active villagers, wrapping round; customers and the gone are
    // left out.
    level.RemoveObject(level.GetObjectByID(5003).get());
    const ref_ptr<CKXUnit> customer(new CKXUnit(&level, true));
    customer->Init(&level, nullptr, 5003);
    level.AddObject(customer);
    // Activity 8 marks the child as gone, so the step back from 5001 wraps past 5998 to 5997.
    child->SetActivity(8);
    EXPECT_EQ(units.GetNextUnit(first.get(), CKXUnitsList::SORT_ID).get(), level.GetObjectByID(5002).get());
    EXPECT_EQ(units.GetPrevUnit(first.get(), CKXUnitsList::SORT_ID).get(), level.GetObjectByID(5997).get());
    // Without a starting villager the walk begins at the first in the order.
    EXPECT_EQ(units.GetNextUnit(nullptr, CKXUnitsList::SORT_ID).get(), first.get());
}

TEST(LevelVillagerTest, TheNearestVillagerAndTheRegisteredClass)
{
    WorldTest::RegisterWorldTypes();
    CKXLevel level(nullptr, nullptr);
    // No object to measure from is answered with null, not with a failure.
    EXPECT_EQ(level.FindNearestUnit(nullptr), nullptr);
    const ref_ptr<CKXUnit> a = level.SpawnUnit(0, nullptr, nullptr, 20.0f, 0);
    const ref_ptr<CKXUnit> b = level.SpawnUnit(0, nullptr, nullptr, 20.0f, 1);
    a->PlaceAt({100, 100});
    b->PlaceAt({500, 100});
    // The villager asked about is left out; otherwise it would be its own nearest at distance 0.
    EXPECT_EQ(level.FindNearestUnit(a.get()), b);
    ref_ptr<IGameObject> well(new IGameObject(&level));
    well->Init(&level, nullptr, 0);
    // The well spans x 120 to 140: at most 40 from the villager at 100 and at least 360 from the
    // one at 500.
    well->SetBounds({120, 90, 140, 110});
    EXPECT_EQ(level.FindNearestUnit(well.get()), a);
    // Saves recreate villagers by their class name.
    const ref_ptr<IGameObject> made = CreateObjectByClassName("KXObjects::CKXUnit");
    // Null would mean that the name is not registered or makes another class. RegisterWorldTypes
    // must have run first.
    EXPECT_NE(dynamic_cast<CKXUnit*>(made.get()), nullptr);
}

} // namespace
