// The science objects, figurines and their places, the scene layer, the fountain and the well on a
// small written map: research time, completion held by the level, the feedback a second later, the
// chest opening, figurine drops and flights, the fountain's start, the well's rules, and the
// records with wrong ids, cut short and with a bad state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/world/decor/Figurines.h"
#include "game/world/decor/Fountain.h"
#include "game/world/decor/ScienceObject.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/FlyObjects.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/world/decor/ResearchFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::CKXChestObj;
using KXObjects::CKXFigurinePlace;
using KXObjects::CKXFountain;
using KXObjects::CKXGrassFigurine;
using KXObjects::CKXKubokScience;
using KXObjects::CKXSceneLayerAnim;
using KXObjects::CKXScienceObj;
using KXObjects::CKXWell;
using KXObjects::IGameObject;
using Ostrel::ref_ptr;

// Adds to the research fixture what several tests share: studying an object through without
// waiting, counting bursts, and a plain game object that plays the villager dropped on things.
class ResearchObjectsTest : public ResearchTest::CResearchTest {
protected:
    // Studied through: done reaches the total.
    static void Study(CKXScienceObj& object) { object.GetProgress()->current = object.GetProgress()->target; }

    // The effect objects made, and those the level could not make without its data.
    size_t Bursts() const
    {
        // A burst leaves either an effect object in the id range searched below or, without its
        // data, a line in the log. Adding both gives the same count in either case.
        size_t count = static_cast<size_t>(m_capture.Count("no place burst"));
        for (int32_t id = 6000; id <= 6498; ++id) {
            count += m_level->FindObjectByID(id) != nullptr ? 1 : 0;
        }
        return count;
    }

    // The capture lives as long as the fixture, so Bursts counts the lines of the whole test and
    // not those since its last call.
    OstrelTest::CLogCapture m_capture;
    const ref_ptr<IGameObject> m_villager{new IGameObject()};
};

TEST(ResearchRegistrationTest, EachClassIsMadeByNameWithItsStartingFlags)
{
    // Objects are made from their class names here, so the types have to be registered first.
    WorldTest::RegisterWorldTypes();
    const struct {
        const char* name;
        bool visible;
        bool hoverAble;
        bool active;
    } kinds[] = {{"KXObjects::CKXScienceObj", true, true, true},     {"KXObjects::CKXKubokScience", true, true, true},
                 {"KXObjects::CKXChestObj", true, true, true},       {"KXObjects::CKXGrassFigurine", true, true, true},
                 {"KXObjects::CKXFigurinePlace", false, false, false}, {"KXObjects::CKXSceneLayerAnim", false, false, true},
                 {"KXObjects::CKXFountain", true, false, true},      {"KXObjects::CKXWell", true, true, false}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const ref_ptr<IGameObject> made = CreateObjectByClassName(kind.name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->IsVisible(), kind.visible);
        EXPECT_EQ(made->IsHoverAble(), kind.hoverAble);
        // The qualified call skips any override and reads the flag of the base class itself, which
        // is the starting value the table lists.
        EXPECT_EQ(made->IGameObject::IsActive(), kind.active);
    }
}

TEST_F(ResearchObjectsTest, TheStudyTimeComesFromTheTechPointsAndASecondBuyChangesNothing)
{
    // Shop items are prepared before the level is made. The last argument is the number of tech
    // points, and each is worth 5 s: 4 points give 20 s here, and 2 points give 10 s in the record
    // test.
    Sell(EShopItems::SHOP_KUBOK_SCIENCE, KUBOK_SCIENCE, 4);
    MakeResearchLevel();
    auto* cup = Object<CKXKubokScience>(KUBOK_SCIENCE);
    ASSERT_NE(cup, nullptr);
    EXPECT_FLOAT_EQ(cup->GetResearchTime(), 20.0f);
    EXPECT_FLOAT_EQ(cup->GetProgress()->target, 20.0f);
    // The chest has no shop item here: 30 s.
    EXPECT_FLOAT_EQ(Object<CKXChestObj>(CHEST)->GetResearchTime(), 30.0f);

    // Hidden on purpose, so that the checks after the buy show that OnBuy itself makes the object
    // visible.
    cup->SetVisible(false);
    cup->OnBuy();
    EXPECT_EQ(cup->GetResearchState(), CKXScienceObj::RESEARCH_BOUGHT);
    EXPECT_TRUE(cup->IsVisible());
    EXPECT_TRUE(cup->IsActive());
    // Holding a reference keeps this blink alive. If the second buy made a new one, it could not
    // be given the same address, so comparing the pointers is reliable.
    const ref_ptr<KXObjects::CKXObjectFlicker> blink = cup->GetFlicker();
    cup->GetProgress()->current = 3.0f;
    cup->OnBuy();
    EXPECT_EQ(cup->GetFlicker(), blink);
    EXPECT_FLOAT_EQ(cup->GetProgress()->current, 3.0f);
}

TEST_F(ResearchObjectsTest, CompletionWaitsForAFreeRunningLevelAndTheFeedbackComesASecondLater)
{
    Sell(EShopItems::SHOP_KUBOK_SCIENCE, KUBOK_SCIENCE, 4);
    MakeResearchLevel();
    // The item is taken by reference, so the done mark read further down is the one set by the
    // completion.
    const CShopBaseItem& item = Item(EShopItems::SHOP_KUBOK_SCIENCE);
    auto* cup = Object<CKXKubokScience>(KUBOK_SCIENCE);
    cup->OnBuy();
    const ref_ptr<KXTasks::CTaskObjectWatcher> watcher(new KXTasks::CTaskObjectWatcher(m_level.get(), KUBOK_SCIENCE));
    // The progress is put past the total of 20 s. The study is therefore ready to complete at any
    // update, and only the level holds it back.
    cup->GetProgress()->current = 25.0f;

    // The two obstacles are tried one at a time, first a blocked stack on a running level and then
    // a stopped level with a free stack, so each has to be enough alone.
    m_stack.blocked = true;
    cup->Update(0.1f, 0.0f);
    m_stack.blocked = false;
    SetRunning(false);
    cup->Update(0.1f, 0.0f);
    EXPECT_EQ(cup->GetResearchState(), CKXScienceObj::RESEARCH_BOUGHT);
    cup->CheckTaskDone(watcher, 0.1f);
    EXPECT_FALSE(watcher->IsComplete());

    SetRunning(true);
    cup->Update(0.1f, 0.0f);
    EXPECT_EQ(cup->GetResearchState(), CKXScienceObj::RESEARCH_DONE);
    // Completion brings the progress back from 25 to the total of 20, so the bar does not show
    // more than full.
    EXPECT_FLOAT_EQ(cup->GetProgress()->current, 20.0f);
    EXPECT_TRUE(item.done);
    cup->CheckTaskDone(watcher, 0.1f);
    EXPECT_TRUE(watcher->IsComplete());

    // The state, the item and the watcher change at completion, but the object is switched off by
    // a message due one second later. Delivering up to 0.9 s must leave it active; at 1.0 s the
    // message arrives.
    Deliver(m_level->GetGameTime() + 0.9f);
    EXPECT_TRUE(cup->IsActive());
    Deliver(m_level->GetGameTime() + 1.0f);
    EXPECT_FALSE(cup->IsActive());
    // A buy after the research changes nothing.
    cup->OnBuy();
    EXPECT_EQ(cup->GetResearchState(), CKXScienceObj::RESEARCH_DONE);
}

TEST_F(ResearchObjectsTest, AnItemWithoutTechPointsCompletesAtOnceWithAFullBar)
{
    Sell(EShopItems::SHOP_KUBOK_SCIENCE, KUBOK_SCIENCE, 0);
    MakeResearchLevel();
    auto* cup = Object<CKXKubokScience>(KUBOK_SCIENCE);
    EXPECT_FLOAT_EQ(cup->GetResearchTime(), 0.0f);
    // With a total of 0 the share cannot come from dividing the progress by it; the object answers
    // 1, a full bar.
    EXPECT_FLOAT_EQ(cup->GetStudiedShare(), 1.0f);
    cup->OnBuy();
    // The buy alone does not finish the research. Completion is decided in Update, and here the
    // first one finds nothing left to study.
    cup->Update(0.1f, 0.0f);
    EXPECT_EQ(cup->GetResearchState(), CKXScienceObj::RESEARCH_DONE);
}

TEST_F(ResearchObjectsTest, TheChestOpensAndShowsTheThirdFigurine)
{
    MakeResearchLevel();
    auto* chest = Object<CKXChestObj>(CHEST);
    auto* third = Object<CKXGrassFigurine>(FIGURINE_3);
    EXPECT_EQ(chest->GetCurrentState(), CKXChestObj::kClosedState);
    // The closed chest takes a villager even before it is bought, unlike the grass figurines 1 and
    // 2.
    EXPECT_TRUE(chest->UseByUnit(m_villager, 0, 0));
    // Hidden first, so that its being visible at the end is the work of the opening chest.
    third->SetVisible(false);
    chest->OnBuy();
    Study(*chest);
    // The update completes the research, and the delivery one second later opens the chest. Both
    // steps are needed in this order, since the message is sent by the completion.
    chest->Update(0.1f, 0.0f);
    Deliver(m_level->GetGameTime() + 1.0f);
    EXPECT_EQ(chest->GetCurrentState(), CKXChestObj::kOpenState);
    EXPECT_FALSE(chest->IsHoverAble());
    EXPECT_FALSE(chest->IsActive());
    EXPECT_TRUE(third->IsVisible());
}

TEST_F(ResearchObjectsTest, TheScienceRecordKeepsTimeAndStateAndRefusesABadOne)
{
    Sell(EShopItems::SHOP_KUBOK_SCIENCE, KUBOK_SCIENCE, 2);
    MakeResearchLevel();
    auto* cup = Object<CKXKubokScience>(KUBOK_SCIENCE);
    cup->OnBuy();
    cup->GetProgress()->current = 4.0f;
    const std::vector<uint8_t> bytes = MapKinds::Save(*cup);

    const ref_ptr<CKXKubokScience> copy(new CKXKubokScience());
    // The copy has another id than the one on sale. An object without a shop item studies for 30
    // s, so the 10 s found after loading must have come from the record.
    copy->Init(m_level.get(), nullptr, 7100);
    EXPECT_EQ(MapKinds::Load(*copy, bytes), "(none)");
    EXPECT_EQ(copy->GetResearchState(), CKXScienceObj::RESEARCH_BOUGHT);
    EXPECT_FLOAT_EQ(copy->GetResearchTime(), 10.0f);
    EXPECT_FLOAT_EQ(copy->GetProgress()->current, 4.0f);

    // The last four bytes are the state.
    std::vector<uint8_t> bad = bytes;
    const int32_t state = 7;
    std::memcpy(bad.data() + bad.size() - 4, &state, 4);
    const ref_ptr<CKXKubokScience> fresh(new CKXKubokScience());
    fresh->Init(m_level.get(), nullptr, 7101);
    EXPECT_NE(MapKinds::Load(*fresh, bad).find("research state 7"), std::string::npos);
    // The refused value must not reach the object: it keeps the state it had before the load.
    EXPECT_EQ(fresh->GetResearchState(), CKXScienceObj::RESEARCH_NONE);

    std::vector<uint8_t> wrong = bytes;
    const int32_t otherId = 0x0124;
    // The science chunk is the last 20 bytes: a header of 12, which begins with the id, and 8
    // bytes of values ending in the state. The number 0x0124 is 292, one more than the expected
    // 0x0123.
    std::memcpy(wrong.data() + wrong.size() - 20, &otherId, 4);
    EXPECT_EQ(MapKinds::Load(*fresh, wrong), "Wrong Chunk ID. Expected '291', Receive: '292'");
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // Every cut is read into a new object, so what an earlier, half-read record left behind
        // cannot influence the next.
        const ref_ptr<CKXKubokScience> part(new CKXKubokScience());
        part->Init(m_level.get(), nullptr, 7102);
        EXPECT_NE(MapKinds::Load(*part, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut))),
                  "(none)")
            << cut;
    }
}

TEST_F(ResearchObjectsTest, FigurinesTakeDroppedVillagersOnlyWhileTheirStudyRuns)
{
    MakeResearchLevel();
    auto* first = Object<CKXGrassFigurine>(FIGURINE_1);
    auto* second = Object<CKXGrassFigurine>(FIGURINE_2);
    // The figurine is switched off first, so the refused drop and hover belong to the inactive
    // state, and the accepted drop after OnBuy shows that buying switches it on again.
    first->SetActive(false);
    EXPECT_FALSE(first->UseByUnit(m_villager, 0, 0));
    EXPECT_FALSE(first->OnMouseOver(false));
    first->OnBuy();
    EXPECT_TRUE(first->UseByUnit(m_villager, 0, 0));
    // An accepted drop also raises the figurine's own event on the level.
    EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::ON_UNIT_DROP_FIGURINE_1), 1);
    // Active but not bought, then studied through.
    EXPECT_FALSE(second->UseByUnit(m_villager, 0, 0));
    // The state is set directly, without the completion and its message, so the figurine is still
    // in place and the refusal comes from the finished study alone.
    second->SetResearchState(CKXScienceObj::RESEARCH_DONE);
    EXPECT_FALSE(second->UseByUnit(m_villager, 0, 0));
}

TEST_F(ResearchObjectsTest, AStudiedFigurineFliesToItsPlaceWhichBurstsOnceAndRaisesItsEvent)
{
    MakeResearchLevel();
    auto* first = Object<CKXGrassFigurine>(FIGURINE_1);
    auto* place = Object<CKXFigurinePlace>(FIGURINE_1_PLACE);
    EXPECT_FLOAT_EQ(first->GetResearchTime(), 30.0f);
    // The faster mode is set so that the return to 0, when the flight begins, can be seen.
    m_level->SetSpeedMode(1);
    first->OnBuy();
    Study(*first);
    first->Update(0.1f, 0.0f);
    Deliver(m_level->GetGameTime() + 1.0f);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(m_level->GetSpeedMode(), 0);
    // The figurine has left but the place is still hidden: it is shown by the end of the flight
    // and not by its start.
    EXPECT_FALSE(place->IsVisible());
    // Without a sprite the fly object ends at its first update.
    UpdateAll(0.1f);
    EXPECT_TRUE(place->IsVisible());
    EXPECT_TRUE(place->IsActive());
    EXPECT_EQ(Bursts(), 1u);
    // Switching on a place that is already shown must not burst again, so the count stays at 1.
    place->SetActive(true);
    EXPECT_EQ(Bursts(), 1u);
    place->Update(0.1f, 0.0f);
    EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::ON_FIGURINE_PLACE_1), 1);
    // Turned off, a shown place stays shown and goes on raising its event.
    place->SetActive(false);
    // The flag is cleared by hand, so finding it set again proves that the update raised it anew.
    m_level->SetEventFlag(ELevelEvent::ON_FIGURINE_PLACE_1, 0);
    place->Update(0.1f, 0.0f);
    EXPECT_TRUE(place->IsVisible());
    EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::ON_FIGURINE_PLACE_1), 1);
}

TEST_F(ResearchObjectsTest, AFlightTakesAThreeHundredthOfASecondAPixel)
{
    MakeResearchLevel();
    auto* first = Object<CKXGrassFigurine>(FIGURINE_1);
    Ostrel::Geometry::CVector2 from{0.0f, 0.0f};
    Ostrel::Geometry::CVector2 to{0.0f, 0.0f};
    // ViewCentre answers whether it could work out a point and writes it to its second argument,
    // so both calls are asserted before the points are used.
    ASSERT_TRUE(CKXGrassFigurine::ViewCentre(*first, from));
    ASSERT_TRUE(CKXGrassFigurine::ViewCentre(*Object<CKXFigurinePlace>(FIGURINE_1_PLACE), to));
    EXPECT_FLOAT_EQ(to.x - from.x, 600.0f);
    // The figurine and its place are 600 pixels apart, and 600 / 300 = 2 seconds. The tolerance is
    // there because a three-hundredth is not exact in a float.
    EXPECT_NEAR(600.0f * CKXGrassFigurine::kSecondsPerPixel, 2.0f, 1e-5f);
    // A zero-length flight makes no flight: the object ends at its first update.
    const ref_ptr<KXObjects::CKXFlyObject> still = first->CreateFlyObject(nullptr, from.x, from.y);
    // Start and goal are the same point, so the flight would last 0 s.
    EXPECT_EQ(still->GetFlight(), nullptr);
    still->Update(0.1f, 0.0f);
    EXPECT_TRUE(still->IsPendingRemoval());
}

TEST_F(ResearchObjectsTest, TheThirdFigurineFliesWhenAVillagerIsDroppedOnIt)
{
    MakeResearchLevel();
    auto* third = Object<CKXGrassFigurine>(FIGURINE_3);
    third->SetVisible(false);
    // A hidden figurine takes nobody, which keeps a villager from setting off the flight before
    // the chest has shown it.
    EXPECT_FALSE(third->UseByUnit(m_villager, 0, 0));
    third->SetVisible(true);
    EXPECT_TRUE(third->UseByUnit(m_villager, 0, 0));
    EXPECT_FALSE(third->IsVisible());
    // This figurine flies without any study: it was not bought, and the drop leaves its research
    // state alone.
    EXPECT_EQ(third->GetResearchState(), CKXScienceObj::RESEARCH_NONE);
    UpdateAll(0.1f);
    EXPECT_TRUE(Object<CKXFigurinePlace>(FIGURINE_3_PLACE)->IsVisible());
}

TEST_F(ResearchObjectsTest, AFigurineReadBackAfterItsFlightShowsItsPlaceAtItsFirstUpdate)
{
    MakeResearchLevel();
    auto* first = Object<CKXGrassFigurine>(FIGURINE_1);
    auto* place = Object<CKXFigurinePlace>(FIGURINE_1_PLACE);
    first->SetResearchState(CKXScienceObj::RESEARCH_DONE);
    // Studied and hidden is how a figurine looks once it has flown. Setting both by hand gives
    // such a record without playing the flight.
    first->SetVisible(false);
    const std::vector<uint8_t> bytes = MapKinds::Save(*first);
    // The same state without a load does nothing to the place. It is the reading of the record
    // that makes the next update show it, which the two updates around the load set apart.
    first->Update(0.1f, 0.0f);
    EXPECT_FALSE(place->IsVisible());
    EXPECT_EQ(MapKinds::Load(*first, bytes), "(none)");
    first->Update(0.1f, 0.0f);
    EXPECT_TRUE(place->IsVisible());
    // The figurine's own chunk is empty.
    int32_t header[3] = {};
    // The record ends with a bare header of 12 bytes: the id, then the version, and last a length
    // of 0.
    std::memcpy(header, bytes.data() + bytes.size() - 12, 12);
    EXPECT_EQ(header[0], 0x0123);
    EXPECT_EQ(header[2], 0);
}

TEST_F(ResearchObjectsTest, TheSceneLayerPlaysItsSubSceneOnceUntilItsLength)
{
    MakeResearchLevel();
    auto* scene = Object<CKXSceneLayerAnim>(SCENE_ANIM_FOUNTAIN);
    ASSERT_NE(scene->GetLayer(), nullptr);
    EXPECT_FLOAT_EQ(scene->GetLength(), kSceneSeconds);
    EXPECT_FALSE(scene->UseByUnit(m_villager, 0, 0));
    // Time passes only for a scene that was started; this whole second before Play must not count.
    scene->Update(1.0f, 50.0f);
    EXPECT_FLOAT_EQ(scene->GetTime(), 0.0f);
    scene->Play();
    // The steps stop at 2.9 s, just short of the end. The last step of 0.11 brings the sum to
    // 3.01, with a small margin so that the rounding of thirty added floats cannot leave it below
    // the length.
    for (int step = 0; step < 29; ++step) {
        scene->Update(0.1f, 50.0f);
    }
    EXPECT_TRUE(scene->IsVisible());
    EXPECT_FALSE(scene->IsFinished());
    const std::vector<uint8_t> during = MapKinds::Save(*scene);
    scene->Update(0.11f, 50.0f);
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_FALSE(scene->IsVisible());
    // A finished scene still counts as playing, so IsFinished is the call that tells whether it is
    // over.
    EXPECT_TRUE(scene->IsPlaying());
    // Read back, it goes on from the saved time.
    EXPECT_EQ(MapKinds::Load(*scene, during), "(none)");
    // The object had already finished when it was read, so the load has to take back the end as
    // well as the time.
    EXPECT_FALSE(scene->IsFinished());
    EXPECT_NEAR(scene->GetTime(), 2.9f, 1e-4f);
    for (size_t cut = 0; cut < during.size(); ++cut) {
        EXPECT_NE(MapKinds::Load(*scene, std::vector<uint8_t>(during.begin(), during.begin() + static_cast<long>(cut))),
                  "(none)")
            << cut;
    }
}

TEST_F(ResearchObjectsTest, ASceneWithoutItsSubSceneFinishesAtOnceWithOneWarning)
{
    // The capture starts before the level is made, so it also holds a warning given while the
    // level is being built.
    OstrelTest::CLogCapture capture;
    MakeResearchLevel("Nothing");
    auto* scene = Object<CKXSceneLayerAnim>(SCENE_ANIM_FOUNTAIN);
    EXPECT_FLOAT_EQ(scene->GetLength(), 0.0f);
    scene->Play();
    scene->Update(0.1f, 0.0f);
    // The second update is there for the warning: it must not be repeated with each step.
    scene->Update(0.1f, 0.0f);
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_EQ(capture.Count("has no sub-scene 'Nothing'"), 1);
}

TEST_F(ResearchObjectsTest, ASceneLayerNamingNoLayerOrMissingItsPropertyStopsTheLevelsStart)
{
    EXPECT_EQ(OstrelTest::Thrown([&] { MakeResearchLevel("Fireworks", "Nowhere"); }),
              "Can't find layer 'Nowhere' in place file 'levelmap.place'");
    // The first attempt leaves a level that failed half-way, so the fixture is taken down and set
    // up by hand before the second attempt. That one passes null to leave the property out.
    TearDown();
    SetUp();
    EXPECT_EQ(OstrelTest::Thrown([&] { MakeResearchLevel(nullptr); }), "Can't find property 'sub_scene'");
}

TEST_F(ResearchObjectsTest, TheFountainStartsOnlyWithAllSixPlacesAndFlowsOnceTheSceneHasPlayed)
{
    MakeResearchLevel();
    auto* fountain = Object<CKXFountain>(FOUNTAIN);
    auto* scene = Object<CKXSceneLayerAnim>(SCENE_ANIM_FOUNTAIN);
    IGameObject* water = m_level->FindObjectByID(FOUNTAIN_UP_WATER);
    ASSERT_NE(water, nullptr);
    EXPECT_FALSE(fountain->OnMouseOver(false));
    EXPECT_FALSE(fountain->UseByUnit(m_villager, 0, 0));
    // The loop relies on the six events having consecutive numbers and stops before the last, so
    // five of the six places are reported.
    for (int32_t event = ELevelEvent::ON_FIGURINE_PLACE_1; event < ELevelEvent::ON_FIGURINE_PLACE_6; ++event) {
        m_level->SetEventFlag(event, 1);
    }
    fountain->Update(0.1f, 0.0f);
    EXPECT_FALSE(scene->IsPlaying());
    EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::ON_FOUNTAIN_WORK), 0);

    m_level->SetEventFlag(ELevelEvent::ON_FIGURINE_PLACE_6, 1);
    m_level->SetSpeedMode(1);
    // The sixth event lets one update do everything at once: the scene starts, the speed goes back
    // to 0 and the work event is raised, long before any water flows.
    fountain->Update(0.1f, 0.0f);
    EXPECT_TRUE(scene->IsPlaying());
    EXPECT_EQ(m_level->GetSpeedMode(), 0);
    EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::ON_FOUNTAIN_WORK), 1);
    const std::vector<uint8_t> starting = MapKinds::Save(*fountain);
    scene->Update(kSceneSeconds, 0.0f);
    // The scene is over but the water is still hidden, because the fountain looks at the scene in
    // its own update.
    EXPECT_FALSE(water->IsVisible());
    fountain->Update(0.1f, 0.0f);
    EXPECT_TRUE(fountain->IsFlowing());
    EXPECT_TRUE(water->IsVisible());
    ASSERT_NE(water->GetFlicker(), nullptr);
    // The water does not appear at full strength: its flicker starts from 0 and brings it in
    // gradually.
    EXPECT_FLOAT_EQ(water->GetFlicker()->GetValue(), 0.0f);
    // The curve's clock runs one step behind.
    water->GetFlicker()->Update(0.5f);
    water->GetFlicker()->Update(0.5f);
    EXPECT_NEAR(water->GetFlicker()->GetValue(), 0.5f, 1e-4f);

    // Read back flowing, it plays nothing again; read back starting, it waits for the scene.
    const std::vector<uint8_t> flowing = MapKinds::Save(*fountain);
    scene->Play();
    EXPECT_EQ(MapKinds::Load(*fountain, starting), "(none)");
    // Both records are read into the same fountain, first the starting one and then the flowing
    // one. The flowing state follows the record in both directions, without an update in between.
    EXPECT_FALSE(fountain->IsFlowing());
    EXPECT_EQ(MapKinds::Load(*fountain, flowing), "(none)");
    EXPECT_TRUE(fountain->IsFlowing());
    const float timeBefore = scene->GetTime();
    // The six place events are still set, so a fountain that started again would raise this flag
    // and move the scene. Both stay as they are, which shows that flowing ends the check for a
    // start.
    m_level->SetEventFlag(ELevelEvent::ON_FOUNTAIN_WORK, 0);
    fountain->Update(0.1f, 0.0f);
    EXPECT_EQ(m_level->GetEventFlag(ELevelEvent::ON_FOUNTAIN_WORK), 0);
    EXPECT_FLOAT_EQ(scene->GetTime(), timeBefore);
    EXPECT_EQ(flowing[flowing.size() - 1], 1);
    int32_t version = 0;
    // The chunk is a header of id, version and length, 4 bytes each, followed by one byte for
    // flowing. Counted from the end, the version begins 1 + 4 + 4 = 9 bytes back.
    std::memcpy(&version, flowing.data() + flowing.size() - 9, 4);
    EXPECT_EQ(version, 1);
}

TEST_F(ResearchObjectsTest, TheWellServesOnlyWithoutItsTrashAndWhileTheSecondFigurineIsInactive)
{
    MakeResearchLevel();
    auto* well = Object<CKXWell>(WELL);
    IGameObject* trash = m_level->FindObjectByID(WELL_TRASH);
    auto* second = Object<CKXGrassFigurine>(FIGURINE_2);
    // The figurine is switched off first, so at this stage only the trash keeps the well from
    // serving.
    second->SetActive(false);
    well->Update(0.1f, 0.0f);
    EXPECT_FALSE(well->IGameObject::IsActive());
    EXPECT_FALSE(well->OnMouseOver(false));
    // The trash takes the villager.
    EXPECT_TRUE(well->UseByUnit(m_villager, 0, 0));
    trash->SetVisible(false);
    // Not yet active, but a villager is already sent to drink.
    EXPECT_TRUE(well->UseByUnit(m_villager, 0, 0));
    // The active flag is worked out in Update. Hiding the trash is therefore not enough for the
    // hover until the well has been updated once.
    well->Update(0.1f, 0.0f);
    EXPECT_TRUE(well->IsActive());
    EXPECT_TRUE(well->OnMouseOver(false));
    // Buying the figurine makes it active, and the well stops answering the mouse at once, without
    // an update. A dropped villager is still taken.
    second->OnBuy();
    EXPECT_FALSE(well->OnMouseOver(false));
    EXPECT_TRUE(well->UseByUnit(m_villager, 0, 0));

    // The record after the placed object's is one empty chunk.
    const std::vector<uint8_t> bytes = MapKinds::Save(*well);
    int32_t header[3] = {};
    std::memcpy(header, bytes.data() + bytes.size() - 12, 12);
    EXPECT_EQ(header[0], 0x0123);
    EXPECT_EQ(header[1], 0);
    EXPECT_EQ(header[2], 0);
}

TEST(WellAloneTest, AWellWithoutItsNeighboursCountsThemHiddenAndSaysSoOnce)
{
    OstrelTest::CLogCapture capture;
    // The level is empty, so both neighbours the well looks for by id are absent.
    CKXLevel level(nullptr, nullptr);
    const ref_ptr<CKXWell> well(new CKXWell());
    well->Init(&level, nullptr, WELL);
    // Three passes look for the neighbours again and again, while the log may hold just one line
    // for each of them.
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_TRUE(well->UseByUnit(ref_ptr<IGameObject>(new IGameObject()), 0, 0));
    }
    well->Update(0.1f, 0.0f);
    // A trash that is not there counts as hidden and a figurine that is not there as inactive, so
    // nothing stops the well from becoming active.
    EXPECT_TRUE(well->IGameObject::IsActive());
    EXPECT_EQ(capture.Count("finds no WELL_TRASH"), 1);
    EXPECT_EQ(capture.Count("finds no FIGURINE_2"), 1);
}

} // namespace
