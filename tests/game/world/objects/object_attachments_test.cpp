// The attachments a game object may carry: the blink and its alpha reset, the fire with its flames,
// sound and balloon, the crop, counter and progress with their records, and the approach points.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/level/LevelShells.h"
#include "game/world/units/Balloons.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/support/ExceptionText.h"

namespace {

using KXObjects::IGameObject;
using Ostrel::ref_ptr;
using OstrelTest::Thrown;

bool Handle(IGameObject& object, int32_t id)
{
    const ref_ptr<KXObjects::CTelegram> telegram(new KXObjects::CTelegram(nullptr, &object, id, nullptr, -1.0f));
    return object.HandleTelegram(telegram.get());
}

// Steps the object's update, the level's clock with it.
void Step(CKXLevel& level, IGameObject& object, float dt, int times = 1)
{
    for (int i = 0; i < times; ++i) {
        level.GetDateTime().Update(dt, level.GetGameTime() + dt);
        object.Update(dt, level.GetGameTime());
    }
}

TEST(ObjectFlickerTest, TheBuiltInBlinkFadesThreeTimesThenGoesAndPutsTheAlphaBack)
{
    const ref_ptr<IGameObject> object(new IGameObject);
    object->SetAlpha(0.25f);
    object->StartFlicker();
    ASSERT_NE(object->GetFlicker(), nullptr);
    // The curve's clock lags one step: each value shows one update later.
    const float expected[] = {0.0f, 0.0f, 0.4f, 0.8f, 0.16f, 0.4f / 3.0f, 0.4f, 0.1f};
    for (int step = 0; step < 8; ++step) {
        ASSERT_NE(object->GetFlicker(), nullptr) << step;
        EXPECT_NEAR(object->GetFlicker()->GetValue(), expected[step], 1e-5f) << step;
        EXPECT_FLOAT_EQ(object->GetAlpha(), 0.25f);
        object->Update(0.5f, 0.0f);
    }
    // Past 3.1 s the blink is over: the flicker goes and the alpha is full again.
    EXPECT_EQ(object->GetFlicker(), nullptr);
    EXPECT_FLOAT_EQ(object->GetAlpha(), 1.0f);
}

TEST(ObjectFlickerTest, AStartDuringABlinkRestartsItAndCurvesOfTheCallerAreFollowedOrInverted)
{
    const ref_ptr<IGameObject> object(new IGameObject);
    object->StartFlicker();
    object->Update(1.0f, 0.0f);
    object->Update(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(object->GetFlicker()->GetValue(), 0.8f);
    object->StartFlicker();
    EXPECT_FLOAT_EQ(object->GetFlicker()->GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(object->GetFlicker()->GetCurve()->time, 0.0f);

    const ref_ptr<Ostrel::KeyFramer::CLinearCurve<float, float>> ramp(new Ostrel::KeyFramer::CLinearCurve<float, float>);
    ramp->AddKey(0.0f, 0.2f);
    ramp->AddKey(2.0f, 1.0f);
    object->StartFlickerCurve(ramp);
    EXPECT_FLOAT_EQ(object->GetFlicker()->GetValue(), 0.2f);
    object->GetFlicker()->SetInverted(true);
    EXPECT_FLOAT_EQ(object->GetFlicker()->GetValue(), 0.8f);

    // A curve without keys is over before it starts: the object shows at full value.
    const ref_ptr<Ostrel::KeyFramer::CLinearCurve<float, float>> empty(new Ostrel::KeyFramer::CLinearCurve<float, float>);
    object->StartFlickerCurve(empty);
    EXPECT_EQ(object->GetFlicker()->GetCurve(), nullptr);
    EXPECT_FLOAT_EQ(object->GetFlicker()->GetValue(), 1.0f);
    object->SetAlpha(0.5f);
    object->Update(0.1f, 0.0f);
    EXPECT_EQ(object->GetFlicker(), nullptr);
    EXPECT_FLOAT_EQ(object->GetAlpha(), 1.0f);
}

TEST(ObjectAttachmentTest, CropsCountersAndProgressStartAsTheirKindsExpect)
{
    CKXLevel level(nullptr, nullptr);
    ControlsTest::CTestLayout layout;
    const struct {
        int32_t crops;
        int32_t maximum;
        int32_t expected;
    } cases[] = {{7, -1, 7}, {7, 5, 5}, {3, 5, 3}, {-4, -1, 0}, {-4, 5, 0}};
    for (const auto& c : cases) {
        const ref_ptr<IGameObject> object(new IGameObject);
        object->InitCrops();
        EXPECT_EQ(object->GetCrop()->current, 0);
        EXPECT_EQ(object->GetCrop()->maximum, -1);
        object->GetCrop()->maximum = c.maximum;
        object->Init(&level, layout.Object("bed").Int("crops", c.crops), 0);
        EXPECT_EQ(object->GetCrop()->current, c.expected) << c.crops << " within " << c.maximum;
    }
    // InitCrops on an object that has its layout object reads the count at once.
    const ref_ptr<IGameObject> late(new IGameObject);
    late->Init(&level, layout.Object("late").Int("crops", 9), 0);
    late->InitCrops();
    EXPECT_EQ(late->GetCrop()->current, 9);

    const ref_ptr<IGameObject> object(new IGameObject);
    object->SetCounter(3);
    EXPECT_FLOAT_EQ(object->GetCounter()->remaining, 1.0f);
    EXPECT_EQ(object->GetCounter()->parameter, 3);
    object->GetCounter()->remaining = 0.5f;
    object->SetCounter(4);
    EXPECT_FLOAT_EQ(object->GetCounter()->remaining, 0.5f);
    EXPECT_EQ(object->GetCounter()->parameter, 4);
    object->CreateProgress();
    EXPECT_FLOAT_EQ(object->GetProgress()->current, 0.0f);
    EXPECT_FLOAT_EQ(object->GetProgress()->target, -1.0f);
}

TEST(ObjectAttachmentTest, AVillagerKeepsItsApproachPointForTenSecondsOthersGetTheirOwn)
{
    CKXLevel level(nullptr, nullptr);
    const ref_ptr<IGameObject> object(new IGameObject);
    object->SetBounds({0, 0, 100, 100});
    object->CreateApproachPointCache();
    const ref_ptr<IGameObject> first(new IGameObject);
    first->SetId(5001);
    const ref_ptr<IGameObject> second(new IGameObject);
    second->SetId(5002);

    const Ostrel::Geometry::CPoint firstPoint = object->GetApproachPoint(first.get());
    EXPECT_EQ(firstPoint, (Ostrel::Geometry::CPoint{50, 50}));
    // The object moves: the first villager still walks where it was sent, the second to the new place.
    object->SetBounds({200, 200, 300, 300});
    EXPECT_EQ(object->GetApproachPoint(first.get()), firstPoint);
    EXPECT_EQ(object->GetApproachPoint(second.get()), (Ostrel::Geometry::CPoint{250, 250}));
    // No villager: the location, not kept.
    EXPECT_EQ(object->GetApproachPoint(nullptr), (Ostrel::Geometry::CPoint{250, 250}));
    EXPECT_EQ(object->GetApproachPointCache()->GetEntries().size(), 2u);

    Step(level, *object, 5.0f, 2);
    EXPECT_EQ(object->GetApproachPoint(first.get()), firstPoint);
    Step(level, *object, 0.5f);
    EXPECT_TRUE(object->GetApproachPointCache()->GetEntries().empty());
    EXPECT_EQ(object->GetApproachPoint(first.get()), (Ostrel::Geometry::CPoint{250, 250}));
}

// An object with a visible balloon in a level whose clock the test moves.
class HoverBalloonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_object->Init(&m_level, nullptr, 7002);
        m_object->SetVisible(true);
        m_object->SetBalloon(m_balloon);
        m_balloon->visible = true;
    }

    // Moves the clock to the time and hovers the object there; answers whether its balloon shows.
    bool HoverAt(float time, bool dragging = false)
    {
        m_level.GetDateTime().Update(time - m_level.GetGameTime(), time);
        EXPECT_TRUE(m_object->OnMouseOver(dragging));
        // A balloon asked for comes on with the display's next frame.
        m_level.GetUnitBalloons()->Update(0.0f);
        return Showing();
    }

    bool Showing() const
    {
        const CKXUnitBaloon& display = *m_level.GetUnitBalloons();
        return display.IsCurrent(m_balloon.get()) && !display.IsHiding();
    }

    CKXLevel m_level{nullptr, nullptr};
    ref_ptr<IGameObject> m_object{new IGameObject};
    ref_ptr<KXObjects::CBaseBaloon> m_balloon{new KXObjects::CBaseBaloon(&m_level)};
};

TEST_F(HoverBalloonTest, TheBalloonShowsAfterARestOfOneAndAHalfSecondsForThreeSeconds)
{
    EXPECT_EQ(m_balloon->GetFrame(), KXObjects::CBaseBaloon::kWishFrame);
    EXPECT_FALSE(HoverAt(30.0f));
    EXPECT_FLOAT_EQ(m_object->GetHoverStartTime(), 30.0f);
    EXPECT_FALSE(HoverAt(31.4f));
    EXPECT_TRUE(HoverAt(31.5f));
    EXPECT_FLOAT_EQ(m_object->GetBalloonShownTime(), 31.5f);
    EXPECT_TRUE(HoverAt(34.4f));
    EXPECT_FALSE(HoverAt(34.5f));
    EXPECT_TRUE(m_level.GetUnitBalloons()->IsHiding());
    // Leaving hides it and starts the clocks again.
    m_object->OnMouseLeave();
    EXPECT_FLOAT_EQ(m_object->GetHoverStartTime(), 0.0f);
    EXPECT_FLOAT_EQ(m_object->GetBalloonShownTime(), 0.0f);
}

TEST_F(HoverBalloonTest, ABalloonShowsAtMostEveryTwentySecondsUnlessItIsTheOneShowing)
{
    // Shown at 41.5; while it is the one showing, a forced call keeps it past its three seconds.
    EXPECT_FALSE(HoverAt(40.0f));
    EXPECT_TRUE(HoverAt(41.5f));
    EXPECT_TRUE(HoverAt(50.0f, true));
    EXPECT_FALSE(HoverAt(50.1f));
    // Once the display has let it go, neither rest nor force brings it back within twenty seconds.
    m_level.GetUnitBalloons()->Update(1.0f);
    ASSERT_EQ(m_level.GetUnitBalloons()->GetCurrent(), nullptr);
    m_balloon->visible = true;
    EXPECT_FALSE(HoverAt(55.0f, true));
    EXPECT_FALSE(HoverAt(61.4f, true));
    EXPECT_TRUE(HoverAt(61.5f));
    // Leaving forgets both times: early in a game the zero it leaves is within twenty seconds.
    m_object->OnMouseLeave();
    m_level.GetUnitBalloons()->Update(1.0f);
    m_balloon->visible = true;
    CKXLevel early(nullptr, nullptr);
    const ref_ptr<IGameObject> object(new IGameObject);
    object->Init(&early, nullptr, 7003);
    object->SetVisible(true);
    const ref_ptr<KXObjects::CBaseBaloon> balloon(new KXObjects::CBaseBaloon(&early));
    object->SetBalloon(balloon);
    balloon->visible = true;
    early.GetDateTime().Update(5.0f, 5.0f);
    object->OnMouseOver(true);
    EXPECT_EQ(early.GetUnitBalloons()->GetCurrent(), nullptr);
    early.GetDateTime().Update(15.0f, 20.0f);
    object->OnMouseOver(true);
    early.GetUnitBalloons()->Update(0.0f);
    EXPECT_TRUE(early.GetUnitBalloons()->IsCurrent(balloon.get()));

    // Invisible objects, and balloons without their flag, show nothing.
    const ref_ptr<IGameObject> hidden(new IGameObject);
    hidden->Init(&m_level, nullptr, 7004);
    hidden->SetBalloon(balloon);
    EXPECT_FALSE(hidden->OnMouseOver(true));
    m_balloon->visible = false;
    EXPECT_FALSE(HoverAt(100.0f, true));
}

// A house of the layout with three named flames on its layer, each a level object.
class CFireTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = m_layout.AddLayer("Objects");
        m_house = m_layout.AddGroup(layer, "HOUSE", {0, 0, 100, 100});
        m_layout.AddMember(m_house, "VIEW", {0, 0, 100, 100});
        for (const char* name : {"FIRE_0_HOUSE", "FIRE_1_HOUSE", "FIRE_2_HOUSE", "FIRE_4_HOUSE"}) {
            m_layout.Add(layer, name, {0, 0, 10, 10});
        }
        m_layout.Add(layer, "FIRE_3_OTHER", {0, 0, 10, 10});
        // Level objects of those names, one name twice: the lower id is taken. FIRE_4_HOUSE has no
        // level object and FIRE_3_OTHER names another owner.
        int32_t id = 7100;
        for (const char* name : {"FIRE_1_HOUSE", "FIRE_0_HOUSE", "FIRE_2_HOUSE", "FIRE_3_OTHER"}) {
            AddFlame(name, id++);
        }
        m_lowerTwin = AddFlame("FIRE_1_HOUSE", 7050);
    }

    ref_ptr<IGameObject> AddFlame(const char* name, int32_t id)
    {
        const ref_ptr<IGameObject> flame(new IGameObject);
        flame->SetName(name);
        flame->Init(&m_level, nullptr, id);
        m_level.AddObject(flame);
        return flame;
    }

    std::vector<std::string> FlameNames(const KXObjects::CObjectFire& fire)
    {
        std::vector<std::string> names;
        for (const ref_ptr<IGameObject>& flame : fire.GetEffects()) {
            names.push_back(std::string(flame->GetName().c_str()) + "@" + std::to_string(flame->GetId()));
        }
        return names;
    }

    std::vector<bool> Shown(const KXObjects::CObjectFire& fire)
    {
        std::vector<bool> shown;
        for (const ref_ptr<IGameObject>& flame : fire.GetEffects()) {
            shown.push_back(flame->IsVisible());
        }
        return shown;
    }

    CKXLevel m_level{nullptr, nullptr};
    ControlsTest::CTestLayout m_layout;
    Ostrel::Graphics::PlaceFile::CPlaceObject* m_house = nullptr;
    ref_ptr<IGameObject> m_lowerTwin;
};

TEST_F(CFireTest, TheFireTakesTheNamedFlamesOfItsLayerAndShowsThemByIntensity)
{
    const ref_ptr<IGameObject> house(new IGameObject);
    house->Init(&m_level, m_house, 0);
    house->SetOnFire(7);
    KXObjects::CObjectFire* fire = house->GetFire();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetParameter(), 7);
    EXPECT_FALSE(fire->IsBurning());
    // A second call does not make another fire: it burns at full intensity.
    house->SetOnFire(8);
    EXPECT_EQ(house->GetFire(), fire);
    EXPECT_FLOAT_EQ(fire->GetIntensity(), 1.0f);

    EXPECT_TRUE(Handle(*house, 46));
    EXPECT_EQ(FlameNames(*fire),
              (std::vector<std::string>{"FIRE_0_HOUSE@7101", "FIRE_1_HOUSE@7050", "FIRE_2_HOUSE@7102"}));
    ASSERT_NE(fire->GetBalloon(), nullptr);
    EXPECT_NE(dynamic_cast<KXObjects::CSpriteBaloon*>(fire->GetBalloon().get()), nullptr);
    // Started again, the flames it has stay as they are.
    fire->Start();
    EXPECT_EQ(fire->GetEffects().size(), 3u);

    const struct {
        float intensity;
        std::vector<bool> shown;
    } cases[] = {{1.0f, {true, true, true}}, {0.5f, {true, true, false}}, {0.34f, {true, true, false}},
                 {0.2f, {true, false, false}}, {0.0f, {false, false, false}}};
    for (const auto& c : cases) {
        fire->SetIntensity(c.intensity);
        house->Update(0.1f, 0.0f);
        EXPECT_EQ(Shown(*fire), c.shown) << c.intensity;
        // The alarm plays while the fire burns, once for the fire.
        EXPECT_EQ(m_level.HasObjectSound(131, fire->GetSoundKey()), c.intensity > 0.0f) << c.intensity;
    }

    // While it burns, hovering shows the fire's balloon instead of the house's own.
    const ref_ptr<KXObjects::CBaseBaloon> own(new KXObjects::CBaseBaloon(&m_level));
    house->SetBalloon(own);
    own->visible = true;
    house->SetVisible(true);
    fire->SetIntensity(1.0f);
    m_level.GetDateTime().Update(30.0f, 30.0f);
    house->OnMouseOver(true);
    m_level.GetUnitBalloons()->Update(0.0f);
    EXPECT_TRUE(m_level.GetUnitBalloons()->IsCurrent(fire->GetBalloon().get()));
    house->OnMouseLeave();
    EXPECT_TRUE(m_level.GetUnitBalloons()->IsHiding());
    m_level.GetUnitBalloons()->Update(1.0f);
    fire->SetIntensity(0.0f);
    fire->GetBalloon()->visible = true;
    m_level.GetDateTime().Update(30.0f, 60.0f);
    house->OnMouseOver(true);
    m_level.GetUnitBalloons()->Update(0.0f);
    EXPECT_TRUE(m_level.GetUnitBalloons()->IsCurrent(own.get()));

    fire->SetTimer(0.25f);
    house->Update(0.1f, 0.0f);
    EXPECT_FLOAT_EQ(fire->GetTimer(), 0.15f);
    house->Update(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(fire->GetTimer(), 0.0f);

    // Shutting the house down lets the flames go; they stay in the level.
    fire->SetIntensity(1.0f);
    house->Update(0.1f, 0.0f);
    const size_t sounds = m_level.GetObjectSoundCount();
    house->Shutdown();
    EXPECT_EQ(house->GetFire(), nullptr);
    EXPECT_EQ(m_level.GetObjectSoundCount(), sounds - 1);
    EXPECT_NE(m_level.FindObjectByName("FIRE_0_HOUSE"), nullptr);
}

TEST_F(CFireTest, AnOwnerWithoutFlamesBurnsWithoutThem)
{
    const ref_ptr<IGameObject> plain(new IGameObject);
    plain->Init(&m_level, m_layout.Object("SHED"), 0);
    plain->SetOnFire(0);
    EXPECT_TRUE(Handle(*plain, 46));
    EXPECT_TRUE(plain->GetFire()->GetEffects().empty());
    plain->GetFire()->SetIntensity(1.0f);
    plain->Update(0.1f, 0.0f);

    const ref_ptr<IGameObject> unplaced(new IGameObject);
    unplaced->SetOnFire(0);
    EXPECT_TRUE(Handle(*unplaced, 46));
    EXPECT_TRUE(unplaced->GetFire()->GetEffects().empty());
}

TEST(ObjectAttachmentSaveTest, EachAttachmentsRecordComesBackAndAForeignChunkIdIsRefused)
{
    const ref_ptr<IGameObject> object(new IGameObject);
    object->SetId(7002);
    object->InitCrops();
    object->GetCrop()->current = 6;
    object->SetCounter(0);
    object->GetCounter()->remaining = 0.25f;
    object->CreateProgress();
    object->GetProgress()->current = 3.0f;
    object->GetProgress()->target = 9.0f;
    object->SetOnFire(0);
    object->GetFire()->SetIntensity(0.75f);
    object->GetFire()->SetTimer(4.0f);
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        object->Serialize(archive);
    }
    const std::vector<uint8_t> saved(file.GetBuffer(), file.GetBuffer() + file.GetSize());

    const auto makeReader = [] {
        const ref_ptr<IGameObject> read(new IGameObject);
        read->InitCrops();
        read->SetCounter(0);
        read->CreateProgress();
        read->SetOnFire(0);
        return read;
    };
    {
        const ref_ptr<IGameObject> read = makeReader();
        Ostrel::CMemoryFile in(saved.data(), static_cast<int>(saved.size()));
        Ostrel::CArchive archive(in, false);
        read->Serialize(archive);
        EXPECT_EQ(read->GetCrop()->current, 6);
        EXPECT_FLOAT_EQ(read->GetCounter()->remaining, 0.25f);
        EXPECT_FLOAT_EQ(read->GetProgress()->current, 3.0f);
        EXPECT_FLOAT_EQ(read->GetProgress()->target, 9.0f);
        EXPECT_FLOAT_EQ(read->GetFire()->GetIntensity(), 0.75f);
        EXPECT_FLOAT_EQ(read->GetFire()->GetTimer(), 4.0f);
    }

    // The records follow the base's fields: header 12, id 4, kind 4, empty name 1, flags 8, alpha 4.
    constexpr size_t kCropAt = 33;
    constexpr size_t kCounterAt = kCropAt + 16;
    constexpr size_t kProgressAt = kCounterAt + 16;
    ASSERT_EQ(saved[kCropAt], 0xCD);
    ASSERT_EQ(saved[kCounterAt], 0x24);
    ASSERT_EQ(saved[kProgressAt], 0x02);
    for (const size_t at : {kCropAt, kCounterAt, kProgressAt}) {
        std::vector<uint8_t> foreign = saved;
        foreign[at] = 0x77;
        const ref_ptr<IGameObject> read = makeReader();
        Ostrel::CMemoryFile in(foreign.data(), static_cast<int>(foreign.size()));
        Ostrel::CArchive archive(in, false);
        EXPECT_EQ(Thrown([&] { read->Serialize(archive); }), "") << "record at " << at;
    }
}

} // namespace
