// The objects the level makes from layout objects: their class from "class", their fixed id from
// their name, scenery without a class left unavailable, "dummy" objects skipped, and the look-up by
// name; the place particle objects bound to their layout's particle objects, with bounds from the
// emitter's size and their particle object hidden with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/particles/GlintLibrary.h"
#include "engine/place/PlaceGlint.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/GlintObject.h"
#include "game/world/objects/Telegram.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/objects/GeoPlaceFixture.h"
#include "tests/support/ExceptionText.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"

namespace {

using KXObjects::CGamePlaceObject;
using KXObjects::CKXPlaceGlintObject;
using KXObjects::IGameObject;
using KXObjects::SObjectRect;
using Ostrel::ref_ptr;
using OstrelTest::Thrown;

class MapObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { WorldTest::RegisterWorldTypes(); }

    CKXLevel m_level{nullptr, nullptr};
    ControlsTest::CTestLayout m_layout;
};

TEST_F(MapObjectsTest, ObjectsTakeTheirClassAndFixedIdAndPlainSceneryIsNotAvailable)
{
    Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = m_layout.AddLayer("Objects");
    m_layout.Add(layer, "HOUSE_1", {10, 10, 50, 50}).String("class", "KXObjects::CKXHouse");
    m_layout.Add(layer, "MARKET", {60, 10, 90, 50});
    m_layout.Add(layer, "bush", {100, 10, 120, 30});
    m_layout.Add(layer, "note", {0, 0, 5, 5}).Bool("dummy", true);
    m_layout.Add(layer, "shed", {130, 10, 160, 30}).String("class", "KXObjects::CKXHouse").Bool("dummy", false);
    m_layout.Add(layer, "LEVEL_UNIT_ID", {170, 10, 180, 20});
    m_level.CreateMapObjects(&layer);

    const ref_ptr<IGameObject> house = m_level.GetObjectByID(130);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->GetName(), Ostrel::CString("HOUSE_1"));
    EXPECT_NE(dynamic_cast<CGamePlaceObject*>(house.get()), nullptr);
    EXPECT_EQ(house->GetKind(), IGameObject::KIND_PLACE);
    EXPECT_TRUE(house->IsAvailable());
    // Without a class: a plain placed object, available under its fixed id, not under a new one.
    const ref_ptr<IGameObject> market = m_level.GetObjectByID(152);
    ASSERT_NE(market, nullptr);
    EXPECT_TRUE(market->IsAvailable());
    const ref_ptr<IGameObject> bush = m_level.FindObjectByName("bush");
    ASSERT_NE(bush, nullptr);
    EXPECT_EQ(bush->GetId(), 7002);
    EXPECT_FALSE(bush->IsAvailable());
    // A class of its own keeps a new id's object available.
    const ref_ptr<IGameObject> shed = m_level.FindObjectByName("shed");
    ASSERT_NE(shed, nullptr);
    EXPECT_TRUE(shed->IsAvailable());
    EXPECT_EQ(m_level.FindObjectByName("note"), nullptr);
    // The range markers are no object names: a new id.
    EXPECT_GT(m_level.FindObjectByName("LEVEL_UNIT_ID")->GetId(), 7001);
    EXPECT_EQ(m_level.GetObjectCount(), 5u);

    // An id given is taken as it is.
    const ref_ptr<IGameObject> again = m_level.CreateObjectFromPlace(layer.FindObject("bush"), 7100);
    EXPECT_EQ(again->GetId(), 7100);
    EXPECT_TRUE(again->IsAvailable());
    EXPECT_EQ(m_level.CreateObjectFromPlace(nullptr, 0), nullptr);
}

TEST_F(MapObjectsTest, TheLookUpByNameIsExactAndTakesTheLowestId)
{
    for (const auto& [name, id] : std::vector<std::pair<const char*, int32_t>>{
             {"FIRE_1_HOUSE", 7200}, {"FIRE_1_HOUSE", 7050}, {"fire_1_house", 7010}, {"FIRE_1_HOUSE ", 7000}}) {
        const ref_ptr<IGameObject> object(new IGameObject);
        object->SetName(name);
        object->Init(&m_level, nullptr, id);
        m_level.AddObject(object);
    }
    ASSERT_NE(m_level.FindObjectByName("FIRE_1_HOUSE"), nullptr);
    EXPECT_EQ(m_level.FindObjectByName("FIRE_1_HOUSE")->GetId(), 7050);
    EXPECT_EQ(m_level.FindObjectByName("FIRE_2_HOUSE"), nullptr);
    EXPECT_EQ(m_level.FindObjectByName(nullptr), nullptr);
}

TEST_F(MapObjectsTest, ClassesThatAreUnknownOrNoGameObjectsAndGlintsOnSpritesAreRefused)
{
    const struct {
        const char* className;
        const char* message;
    } cases[] = {
        {"KXObjects::CNoSuchThing", "Create Instance of class 'KXObjects::CNoSuchThing' Error"},
        {"Ostrel::CReferenced", "Create Instance of class 'Ostrel::CReferenced' Error"},
        {"KXObjects::CKXPlaceGlintObject", "Incompatible region type in 'sprite', GlintObject requested"},
    };
    for (const auto& c : cases) {
        Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = m_layout.AddLayer(c.className);
        m_layout.Add(layer, "sprite", {0, 0, 10, 10}).String("class", c.className);
        EXPECT_EQ(Thrown([&] { m_level.CreateMapObjects(&layer); }), c.message);
        EXPECT_EQ(m_level.FindObjectByName("sprite"), nullptr);
    }
}

// A layout of particle objects on emitters of 10 and 40 pixels, loaded with its effect files.
class PlaceGlintObjectTest : public GeoTest::CGeoPlaceTest {
protected:
    void SetUp() override
    {
        GeoTest::CGeoPlaceTest::SetUp();
        WorldTest::RegisterWorldTypes();
        Write("particles/small.pfx", "small", 10.0f);
        Write("particles/large.pfx", "large", 40.0f);
        m_system.emplace(*m_graphics);
        m_system->Init();
        m_manager->SetParticleFiles(m_system->GetManager());
    }

    void TearDown() override
    {
        m_level.reset();
        m_loaded.clear();
        m_manager->SetParticleFiles(nullptr);
        m_system.reset();
        GeoTest::CGeoPlaceTest::TearDown();
    }

    void Write(const char* file, const char* name, float size)
    {
        PfxGen::Emitter emitter;
        emitter.name = name;
        emitter.boundingRadius = size;
        emitter.layers.push_back(PfxGen::MakePlainLayer(10.0f, 1000.0f));
        PfxGen::Effect effect;
        effect.emitters.push_back(emitter);
        const std::filesystem::path path = m_folder / file;
        std::filesystem::create_directories(path.parent_path());
        const std::vector<uint8_t> bytes = PfxGen::WriteEffect(effect);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    static PlaceTool::SObject Particles(const char* name, uint32_t id, int32_t emitter, float x, float y)
    {
        PlaceTool::SObject object = PlaceTool::Placed(6, name, id, x, y);
        object.size[0] = 0;
        object.size[1] = 0;
        object.emitterId = emitter;
        return object;
    }

    // Layer "Objects": "SMALL" at (100, 200) and "LARGE" at (300, 400) on those emitters, and the
    // sprite object "PICTURE".
    Ostrel::Graphics::PlaceFile::CPlaceFile* LoadParticles()
    {
        PlaceTool::SLayout layout;
        layout.emitters = {{1, "particles/small.pfx", "small"}, {2, "particles/large.pfx", "large"}};
        layout.particleFiles = {"particles/small.pfx", "particles/large.pfx"};
        // "HOUSE" holds a view and the group "fire" of three flames.
        PlaceTool::SObject fire = PlaceTool::Placed(4, "fire", 11, 500, 500);
        fire.flags = 0;
        fire.parentId = 10;
        for (uint32_t flame = 0; flame < 3; ++flame) {
            PlaceTool::SObject particles = Particles("flame", 12 + flame, 1, 480.0f + 20.0f * static_cast<float>(flame), 500);
            particles.parentId = 11;
            fire.members.push_back(particles);
        }
        PlaceTool::SObject view = PlaceTool::Placed(1, "VIEW", 15, 500, 500);
        view.parentId = 10;
        PlaceTool::SObject house = PlaceTool::Placed(4, "HOUSE", 10, 500, 500);
        house.flags = 0;
        house.members = {view, fire};
        layout.layers = {GeoTest::Layer(1, "Objects",
                                        {Particles("SMALL", 2, 1, 100, 200), Particles("LARGE", 3, 2, 300, 400),
                                         PlaceTool::Placed(1, "PICTURE", 4, 10, 10), house})};
        OstrelTest::WriteBytes(m_folder / "place/fx.place", PlaceTool::WritePlaceFile(layout));
        m_loaded.push_back(m_manager->LoadPlaceFile("place/fx.place", false));
        return m_loaded.back().get();
    }

    std::optional<Ostrel::Particles::CParticleSystem> m_system;
    std::optional<CKXLevel> m_level;
};

TEST_F(PlaceGlintObjectTest, ParticleObjectsBecomeSquaresOfTheirEmittersSizeAndHideWithTheirObject)
{
    Ostrel::Graphics::PlaceFile::CPlaceFile* file = LoadParticles();
    ASSERT_NE(file, nullptr);
    m_level.emplace(nullptr, nullptr);
    const struct {
        const char* name;
        SObjectRect bounds;
        float halfSize;
    } cases[] = {{"SMALL", {75, 175, 125, 225}, 25.0f}, {"LARGE", {260, 360, 340, 440}, 40.0f}};
    for (const auto& c : cases) {
        Ostrel::Graphics::PlaceFile::CPlaceObject* object = file->FindObject("Objects", c.name);
        ASSERT_NE(object, nullptr) << c.name;
        const ref_ptr<CKXPlaceGlintObject> glint(new CKXPlaceGlintObject);
        EXPECT_TRUE(glint->IsVisible());
        glint->Init(&*m_level, object, 0);
        EXPECT_EQ(glint->GetBounds(), c.bounds) << c.name;
        EXPECT_FLOAT_EQ(glint->GetHalfSize(), c.halfSize) << c.name;
        EXPECT_FALSE(glint->IsAvailable());
        EXPECT_EQ(glint->GetGlintPlaceObject(), object);
        // Hidden from the next update on, and shown again.
        glint->SetVisible(false);
        glint->Update(0.1f, 0.1f);
        EXPECT_TRUE(object->GetObject()->m_hidden);
        glint->SetVisible(true);
        glint->Update(0.1f, 0.2f);
        EXPECT_FALSE(object->GetObject()->m_hidden);
    }
    const ref_ptr<CKXPlaceGlintObject> onSprite(new CKXPlaceGlintObject);
    EXPECT_EQ(Thrown([&] { onSprite->Init(&*m_level, file->FindObject("Objects", "PICTURE"), 0); }),
              "Incompatible region type in 'PICTURE', GlintObject requested");
}

TEST_F(PlaceGlintObjectTest, AFireGroupGivesAFlameObjectPerMemberFiledInTheLevel)
{
    Ostrel::Graphics::PlaceFile::CPlaceFile* file = LoadParticles();
    ASSERT_NE(file, nullptr);
    m_level.emplace(nullptr, nullptr);
    const ref_ptr<CGamePlaceObject> house(new CGamePlaceObject);
    house->Init(&*m_level, file->FindObject("Objects", "HOUSE"), 0);
    m_level->AddObject(house);
    house->SetOnFire(0);
    house->SendTelegram(house.get(), KXObjects::ETelegramID::RESTART_FIRES, nullptr, -1.0f);
    const std::vector<ref_ptr<IGameObject>>& flames = house->GetFire()->GetEffects();
    ASSERT_EQ(flames.size(), 3u);
    for (const ref_ptr<IGameObject>& flame : flames) {
        ASSERT_NE(dynamic_cast<CKXPlaceGlintObject*>(flame.get()), nullptr);
        EXPECT_EQ(m_level->GetObjectByID(flame->GetId()), flame);
        EXPECT_EQ(flame->GetName(), Ostrel::CString("flame"));
    }
    EXPECT_EQ(flames[0]->GetBounds(), (SObjectRect{455, 475, 505, 525}));
    // Started again, the group gives its flames once more.
    house->GetFire()->Start();
    EXPECT_EQ(house->GetFire()->GetEffects().size(), 6u);
    // Half the intensity shows the first half of them.
    house->GetFire()->SetIntensity(0.5f);
    house->Update(0.1f, 0.1f);
    EXPECT_TRUE(flames[2]->IsVisible());
    EXPECT_FALSE(house->GetFire()->GetEffects()[3]->IsVisible());
}

} // namespace
