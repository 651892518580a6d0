// The game screen's files of the data set the build generated, read from the pack through the
// engine's own particle, sprite and layout managers as the game screen reads them. The tables are
// written from what the game asks for by name, not from the generator; the generator's refusals
// follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/GlintEmitter.h"
#include "engine/particles/GlintFile.h"
#include "engine/particles/GlintImage.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileRecords.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SprFileManager.h"
#include "game/app/generated/SceneTables.h"
#include "game/menu/MenuImage.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/MenuStatic.h"
#include "game/menu/MenuToolTip.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/support/DemoFolder.h"
#include "tests/tools/demo_data/DemoDataTestSupport.h"
#include "tools/demo_data/DemoGameSet.h"
#include "tools/demo_data/DemoTalkDialogs.h"

namespace {

using DemoDataTest::RefusalOf;
using Ostrel::ref_ptr;
using OstrelTest::kDemoFolder;
namespace Gen = __SceneGeneratedCode;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

// The game screen's particle files and the emitters its objects, buttons and managers start by
// name ("emit_1" where a caller takes the file's first emitter).
const std::vector<std::pair<const char*, std::vector<const char*>>> kEffects = {
    {"particles/unit_drop.pfx", {"DropDust"}},
    {"particles/game_effects.pfx", {"WorkDust", "WorkDust_build", "WorkDust_leaves", "BookLight"}},
    {"particles/water_circles.pfx", {"water_circles"}},
    {"particles/shop_item_buy.pfx", {"ShopItemBuy"}},
    {"particles/hints.pfx", {"HintSnake"}},
    {"particles/mole.pfx", {"mole_hit"}},
    {"particles/talking.pfx", {"Talking"}},
    {"particles/hog_snake.pfx", {"HOGSnake"}},
    {"particles/upgrade_buy.pfx", {"UpgradeBuy"}},
    {"particles/task_strike.pfx", {"task_strike"}},
    {"particles/worm_hit.pfx", {"worm_hit"}},
    {"particles/collect_1.pfx", {"emit_1"}},
    {"particles/task_1.pfx", {"emit_1"}},
    {"particles/medical_1.pfx", {}},
    {"particles/hog_hint.pfx", {}},
    {"particles/customer_ticket.pfx", {}},
    {"particles/int_collect.pfx", {}},
};

// The game screen's sprite files, and the sprites the game takes from them by name: the villagers'
// shadow and the mini map's cross of the data cache, the worms' bodies.
const std::vector<std::pair<const char*, std::vector<const char*>>> kSprites = {
    {"spr/units.spr",
     {"unit_shadow", "male_body_stay", "female_shirt_sandrest_04", "male_pants_walk_00", "female_bag_restdoc_02",
      "male_head", "female_hair_02", "male_hat_00", "skeleton", "unit_arrow", "unit_arrow_hover", "carry_apple",
      "carry_build_mater_2", "carry_wool"}},
    {"spr/objects.spr", {}},
    {"spr/cursors.spr", {}},
    {"spr/animals.spr", {"worm_0", "worm_1", "worm_2", "worm_smash"}},
    {"spr/controls.spr", {}},
    {"spr/game_shop.spr", {}},
    {"spr/game_menus.spr", {"person_avatars"}},
    {"spr/terra.spr", {}},
    {"spr/product_icons.spr", {}},
    {"spr/receipts.spr", {}},
    {"spr/int_collect.spr", {}},
    {"spr/mini_map.spr", {"RED_CROSS_MINIMAP"}},
};

// The layers the game desktop builds from "place/GameMenus.place" and the children it reads.
struct SDialogNeed {
    const char* layer;
    std::vector<int> childIds;
};
const SDialogNeed kDialogs[] = {
    {"ToolTipWnd", {100, 101}},
    {"TerraBuyPopupWnd", {2000, 2001, 2003, 2004, 2005, 2006, 2013, 2014}},
    {"GameTopMainDlg", {3010, 3011, 3012, 3013, 2601, 2602, 2603, 2604, 2605, 3023}},
    {"GameDownPanelDlg", {2504, 2510, 3027, 3132, 3007, 3002, 3001, 3030, 3033, 3031, 3006, 2999, 2998, 2997, 3008, 5120, 3024, 3010, 3021, 3025, 3110, 3111, 3131}},
    {"WormsCounterDlg", {101}},
    {"MolesCounterDlg", {101}},
    {"CustomerTicketPanel", {}},
    {"PersonTalkDlg", {100, 102, 103, 104}},
    {"HintDlg", {}},
    {"MarketDlg", {}},
    {"UnitsListDlg", {10, 11, 12, 101, 102, 103, 104, 105, 106, 107, 108, 109, 200, 201, 202, 300, 301, 302, 303}},
    {"WhatEatDlg", {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 102}},
    {"GamePauseDlg", {1001, 1002, 1003, 1004}},
    {"LotteryDlg", {}},
    {"NewUnitDlg", {1001, 1002, 1003, 1004, 1005, 1006}},
    {"UnitGoOff", {1001, 1002, 1004}},
    {"NewReceiptDlg", {}},
    {"NewShopItemDlg", {2000}},
    {"NewInterierItemDlg", {}},
    {"CloackRoomDlg", {}},
    {"TelephoneDlg",
     {1000, 1001, 1002, 1003, 1011, 1012, 1013, 1021, 1022, 1023, 1031, 1032, 1033, 1041, 1042, 1043, 1051, 1052, 1053}},
};

// The level's layouts, the layers the level reads from them, and the generated scene class each
// scene must match.
struct SLayoutNeed {
    const char* file;
    std::vector<const char*> layers;
    const Gen::SSceneTable* table;
};
const std::vector<SLayoutNeed> kLevelLayouts = {
    {"place/LevelMap.place",
     {"Objects", "Block", "Helper", "Terra", "PostTerraMap", "Waterfall", "AfterAllRender", "LevelAnim",
      "VazonDecorPlaces", "WormsAppear"},
     &Gen::GetLevelMapTable()},
    {"place/KXPosHelper.place", {"HairColors", "Splines", "Invaders", "RedCross"}, &Gen::GetPositionHelperTable()},
    {"place/mole.place", {}, &Gen::GetMoleTable()},
    {"place/mini_map.place", {"MiniMap"}, nullptr},
};

// The pack mounted as the game mounts it, and the renderer's managers with the particle files where
// the layouts load theirs.
class DemoGameSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
        fileSystem.SetFolderMode(false);
        ASSERT_TRUE(fileSystem.MountPak((kDemoFolder / "data.dat").string().c_str()));
        Ostrel::Scene::EnsureSceneReadingTypes();
        PlaceFile::RegisterAnimatedPlaceTypes();
    }

    void SetUp() override
    {
        m_graphics.SetRecording(false);
        m_particles.Init();
        m_places = PlaceFile::GetPlaceFileManager(m_graphics);
        m_places->SetParticleFiles(m_particles.GetManager());
    }

    void TearDown() override
    {
        m_places = nullptr;
        m_graphics.SetFileManagers(nullptr, nullptr, nullptr);
    }

    Ostrel::Graphics::CRecordingGraphics m_graphics;
    Ostrel::Particles::CParticleSystem m_particles{m_graphics};
    ref_ptr<PlaceFile::CPlaceFileManager> m_places;
};

TEST_F(DemoGameSetTest, EveryParticleFileLoadsWithTheEmittersTheGameStarts)
{
    for (const auto& [name, emitters] : kEffects) {
        ref_ptr<Ostrel::Particles::CGlintFile> file;
        ASSERT_NO_THROW(file = m_particles.GetManager()->LoadGlintFile(name)) << name;
        ASSERT_GT(file->GetRuntimeFile()->GetNumEmitters(), 0) << name;
        for (const char* emitter : emitters) {
            EXPECT_NE(file->GetRuntimeFile()->FindEmitter(emitter), nullptr) << name << " " << emitter;
        }
    }
}

// Of an embedded picture: its pixels with some alpha outside the circle inscribed in it, and those
// more opaque than not; -1, -1 when it does not decode.
std::pair<int, int> OutsideAndShown(const std::vector<uint8_t>& image)
{
    std::unique_ptr<uint8_t[]> pixels;
    int32_t width = 0;
    int32_t height = 0;
    if (!GlintParticles::DecodeImage32(image, pixels, width, height)) {
        return {-1, -1};
    }
    int outside = 0;
    int shown = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2.0f - 1.0f;
            const size_t pixel = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const uint8_t alpha = pixels[pixel * 4 + 3];
            outside += dx * dx + dy * dy >= 1.0f && alpha != 0 ? 1 : 0;
            shown += alpha > 128 ? 1 : 0;
        }
    }
    return {outside, shown};
}

// Every picture of the effects is transparent from the circle inscribed in it outwards, so that no
// particle shows the square it is drawn on.
TEST_F(DemoGameSetTest, EveryEffectPictureIsClearOutsideItsInscribedCircle)
{
    for (const auto& [name, emitters] : kEffects) {
        const ref_ptr<Ostrel::Particles::CGlintFile> file = m_particles.GetManager()->LoadGlintFile(name);
        const auto& runtime = dynamic_cast<const GlintParticles::CGlintFile&>(*file->GetRuntimeFile());
        ASSERT_GT(runtime.GetTextureCount(), 0) << name;
        for (int index = 0; index < runtime.GetTextureCount(); ++index) {
            const GlintParticles::CGlintTexture& texture = runtime.GetTexture(index);
            for (int32_t frame = 0; frame < texture.GetFrameCount(); ++frame) {
                const auto [outside, shown] = OutsideAndShown(texture.GetFrame(frame).data);
                EXPECT_EQ(outside, 0) << name << " texture " << index << " frame " << frame;
                EXPECT_GT(shown, 0) << name << " texture " << index << " frame " << frame;
            }
        }
    }
}

// The effects the game starts once and never removes end by themselves: their manager lets an
// effect go once it has had no particle for a second.
TEST_F(DemoGameSetTest, TheEffectsTheGameStartsOnceRunOutOfParticles)
{
    const std::vector<std::pair<const char*, const char*>> once = {
        {"particles/unit_drop.pfx", "DropDust"},       {"particles/water_circles.pfx", "water_circles"},
        {"particles/shop_item_buy.pfx", "ShopItemBuy"}, {"particles/upgrade_buy.pfx", "UpgradeBuy"},
        {"particles/mole.pfx", "mole_hit"},             {"particles/worm_hit.pfx", "worm_hit"},
        {"particles/collect_1.pfx", nullptr},           {"particles/customer_ticket.pfx", nullptr},
    };
    for (const auto& [name, emitter] : once) {
        const ref_ptr<Ostrel::Particles::CGlintFile> file = m_particles.GetManager()->LoadGlintFile(name);
        const char* emitterName = emitter != nullptr ? emitter : file->GetRuntimeFile()->GetEmitter(0)->GetName();
        const ref_ptr<Ostrel::Particles::CGlintParticleEmitter> handle = file->CreateEmitter(emitterName, 0.0f);
        GlintParticles::IGlintParticleEmitter& instance = *handle->GetEmitter();
        constexpr float kStep = 0.1f;
        float time = 0.0f;
        instance.Update(time, kStep, 100.0f, 100.0f, 0.0f, true);
        EXPECT_TRUE(instance.HasParticles()) << name;
        while (instance.HasParticles() && time < 30.0f) {
            time += kStep;
            instance.Move(time, kStep);
            instance.Update(time, kStep, 100.0f, 100.0f, 0.0f, true);
        }
        EXPECT_FALSE(instance.HasParticles()) << name << " still has particles after " << time << " s";
    }
}

TEST_F(DemoGameSetTest, EverySpriteFileLoadsWithTheSpritesTheGameTakes)
{
    const ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites = new Ostrel::Graphics::CSprFileLocalManager(m_graphics);
    for (const auto& [name, wanted] : kSprites) {
        const ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file = sprites->LoadSprFileNow(name);
        ASSERT_NE(file, nullptr) << name;
        for (const char* sprite : wanted) {
            EXPECT_NE(file->GetSprite(sprite, false), nullptr) << name << " " << sprite;
        }
    }
}

TEST_F(DemoGameSetTest, TheTerrainIsTheWholeMapInTwentyFourPiecesOfItsOwn)
{
    const ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites = new Ostrel::Graphics::CSprFileLocalManager(m_graphics);
    const ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file = sprites->LoadSprFileNow("spr/terra.spr");
    ASSERT_NE(file, nullptr);
    Ostrel::Graphics::CSprite* terra = file->GetSprite("terra", false);
    ASSERT_NE(terra, nullptr);
    int width = 0;
    int height = 0;
    terra->GetFrameSize(width, height, 0);
    EXPECT_EQ(width, 3072);
    EXPECT_EQ(height, 2048);
    const Ostrel::Graphics::SprFile::CFrameRecord* frame = terra->FindFrame(0);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetPieceCount(), 24);
    for (int index = 0; index < frame->GetPieceCount(); ++index) {
        const Ostrel::Graphics::SprFile::CFramePiece& piece = frame->GetPiece(index);
        EXPECT_EQ(piece.textureWidth, 512) << index;
        EXPECT_EQ(piece.textureHeight, 512) << index;
    }
}

TEST_F(DemoGameSetTest, GameMenusHoldEveryDialogAndChildTheDesktopBuilds)
{
    const ref_ptr<PlaceFile::CPlaceFileLocalManager> layouts = new PlaceFile::CPlaceFileLocalManager(m_graphics);
    ref_ptr<PlaceFile::CPlaceFile> menus;
    ASSERT_NO_THROW(menus = layouts->LoadPlaceFile("place/GameMenus.place", false));
    for (const SDialogNeed& need : kDialogs) {
        PlaceFile::CPlaceLayer* view = menus->FindLayer(need.layer);
        PlaceSDK::CPlaceLayer* layer = view != nullptr ? view->m_layer : nullptr;
        ASSERT_NE(layer, nullptr) << need.layer;
        const std::vector<PlaceSDK::CPlaceObject*>& objects = layer->GetObjects();
        ASSERT_FALSE(objects.empty()) << need.layer;
        EXPECT_NE(objects[0]->GetPropertyValues().FindProperty("class"), nullptr) << need.layer;
        for (const int id : need.childIds) {
            int found = 0;
            for (size_t index = 1; index < objects.size(); ++index) {
                const auto* value = objects[index]->GetPropertyValues().FindProperty("id");
                found += value != nullptr && value->intValue == id ? 1 : 0;
            }
            EXPECT_EQ(found, 1) << need.layer << " child " << id;
        }
    }
    // Every class a dialog names is one the game registers.
    EXPECT_NO_THROW(DemoData::CheckRegisteredClasses(DemoData::GetGameMenusLayout()));
}

// The desktop's tool tip as the controls builder makes it from the data set: the game's tool tip on
// its nine-part frame, its text a game label and its icon a game image, laid out left of the text
// once the tip has an icon.
TEST_F(DemoGameSetTest, TheToolTipBuildsAsTheGameToolTipWithItsTextAndIcon)
{
    static const bool registered = [] {
        Ostrel::Controls::RegisterControlsTypes();
        Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
        return true;
    }();
    (void)registered;
    const ref_ptr<PlaceFile::CPlaceFileLocalManager> layouts = new PlaceFile::CPlaceFileLocalManager(m_graphics);
    const ref_ptr<PlaceFile::CPlaceFile> menus = layouts->LoadPlaceFile("place/GameMenus.place", false);
    ControlsTest::CControlsFixture controls(1024, 768);
    Ostrel::Controls::CControlsBuilder builder(&controls.manager);
    const ref_ptr<Ostrel::Controls::CBaseControl> built =
        builder.BuildLayerWithRoot(controls.Root(), *menus->GetLayer("ToolTipWnd"), nullptr);
    auto* tip = dynamic_cast<CMenuToolTip*>(built.get());
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->GetSprite(), nullptr);
    EXPECT_EQ(tip->GetSprite()->GetFrameCount(), 9);
    EXPECT_NE(dynamic_cast<CMenuStatic*>(tip->GetChildByID(CMenuToolTip::TEXT_ID)), nullptr);
    auto* icon = dynamic_cast<CMenuImage*>(tip->GetChildByID(CMenuToolTip::ICON_ID));
    ASSERT_NE(icon, nullptr);

    tip->SetText("A tip");
    tip->OnPreDraw();
    EXPECT_FALSE(icon->HasStyle(Ostrel::Controls::StyleVisible));
    const ref_ptr<Ostrel::Graphics::SprFile::CSprFile> controlSprites =
        Ostrel::Graphics::GetSprFileManager(m_graphics)->GetSprFile("spr/controls.spr");
    tip->SetIcon(controlSprites->GetSprite("check_box", true));
    tip->OnPreDraw();
    EXPECT_TRUE(icon->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_EQ(icon->GetWindowRect().Width(), 24);
    EXPECT_LE(icon->GetWindowRect().right, tip->GetChildByID(CMenuToolTip::TEXT_ID)->GetWindowRect().left);
    built->Destroy();
}

TEST_F(DemoGameSetTest, LevelLayoutsHoldTheirLayersAndScenesOfTheirGeneratedClasses)
{
    const ref_ptr<PlaceFile::CPlaceFileLocalManager> layouts = new PlaceFile::CPlaceFileLocalManager(m_graphics);
    for (const SLayoutNeed& need : kLevelLayouts) {
        ref_ptr<PlaceFile::CPlaceFile> file;
        ASSERT_NO_THROW(file = layouts->LoadPlaceFile(need.file, false)) << need.file;
        for (const char* layer : need.layers) {
            EXPECT_NE(file->FindLayer(layer), nullptr) << need.file << " " << layer;
        }
        if (need.table != nullptr) {
            EXPECT_EQ(Gen::FindSceneMismatch(*need.table, file->GetScene().get()), "") << need.file;
        }
    }
}

// --- The generator's refusals --------------------------------------------------------------------------------

DemoData::CSpriteIndex GameSprites()
{
    DemoData::CSpriteIndex index;
    for (const DemoData::SGameSprites& file : DemoData::GetGameSpriteFiles()) {
        index[file.file].insert(file.sprites.begin(), file.sprites.end());
    }
    return index;
}

// The talk dialog names every story person by its locale text; a strings file without one, or with
// an empty one, is refused.
TEST(DemoGameSetGeneratorTest, AStringsFileWithoutAPersonsNameIsRefused)
{
    DemoData::CStringTable strings;
    for (const std::string& key : DemoData::GetPersonNameKeys()) {
        strings.emplace_back(key, "Someone");
    }
    ASSERT_EQ(strings.size(), 6u);
    EXPECT_EQ(strings.front().first, "PERS_MIRA");
    EXPECT_EQ(RefusalOf([&] { DemoData::CheckPersonTexts(strings, "strings.xml"); }), "(accepted)");
    strings[4].second.clear();
    EXPECT_EQ(RefusalOf([&] { DemoData::CheckPersonTexts(strings, "strings.xml"); }),
              "strings.xml: the person's name 'PERS_COOK' is missing");
    strings.erase(strings.begin() + 4);
    EXPECT_EQ(RefusalOf([&] { DemoData::CheckPersonTexts(strings, "strings.xml"); }),
              "strings.xml: the person's name 'PERS_COOK' is missing");
}

TEST(DemoGameSetGeneratorTest, ADialogOfAClassTheGameDoesNotRegisterIsRefused)
{
    DemoData::SLayoutFile menus = DemoData::GetGameMenusLayout();
    const auto telephone = std::find_if(menus.layers.begin(), menus.layers.end(),
                                        [](const DemoData::SLayoutLayer& layer) { return layer.name == "TelephoneDlg"; });
    ASSERT_NE(telephone, menus.layers.end());
    telephone->objects.front().properties.front().text = "KXMenu::CNoSuchDlg";
    EXPECT_EQ(RefusalOf([&] { DemoData::CheckRegisteredClasses(menus); }),
              "place/GameMenus.place: object 'TelephoneDlg' of layer 'TelephoneDlg' names the class "
              "'KXMenu::CNoSuchDlg', which the game does not register");
}

TEST(DemoGameSetGeneratorTest, LevelLayoutsThatTheGameCouldNotUseAreRefused)
{
    const DemoData::CSpriteIndex sprites = GameSprites();
    const DemoData::SLevelLayout& map = DemoData::GetLevelLayouts().front();
    ASSERT_EQ(map.name, "place/LevelMap.place");
    EXPECT_NO_THROW(DemoData::CheckLevelLayout(map, DemoData::WriteLevelLayout(map), sprites));

    // A scene of another layout's generated class.
    DemoData::SLevelLayout otherTable = map;
    otherTable.generatedTable = &Gen::GetMoleTable();
    EXPECT_NE(RefusalOf([&] { DemoData::CheckLevelLayout(otherTable, DemoData::WriteLevelLayout(map), sprites); })
                  .find("place/LevelMap.place: the scene does not match its generated scene class: "),
              std::string::npos);

    // A layer the level reads, gone.
    DemoData::SLevelLayout noHelper = map;
    std::erase_if(noHelper.layout.layers, [](const PlaceTool::SLayer& layer) { return layer.name == "Helper"; });
    EXPECT_EQ(RefusalOf([&] { DemoData::CheckLevelLayout(noHelper, DemoData::WriteLevelLayout(noHelper), sprites); }),
              "place/LevelMap.place: lacks the layer 'Helper'");

    // An emitter that no particle file of the set holds.
    DemoData::SLevelLayout strayEmitter = map;
    strayEmitter.layout.emitters.front().emitter = "Sparkles";
    EXPECT_EQ(RefusalOf([&] { DemoData::CheckLevelLayout(strayEmitter, DemoData::WriteLevelLayout(map), sprites); }),
              "place/LevelMap.place: shows emitter 'Sparkles' of 'particles/water_circles.pfx', which the game's "
              "particle files lack");

    // A sprite the sprite files lack.
    DemoData::CSpriteIndex withoutTerrain = sprites;
    withoutTerrain["spr/terra.spr"].erase("terra");
    EXPECT_EQ(RefusalOf([&] { DemoData::CheckLevelLayout(map, DemoData::WriteLevelLayout(map), withoutTerrain); }),
              "place/LevelMap.place: shows sprite 'terra', which 'spr/terra.spr' lacks");
}

TEST_F(DemoGameSetTest, TheUnitsFileHoldsEverySpriteTheVillagersLooksAskFor)
{
    const ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites = new Ostrel::Graphics::CSprFileLocalManager(m_graphics);
    const ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file = sprites->LoadSprFileNow("spr/units.spr");
    ASSERT_NE(file, nullptr);
    const auto holds = [&file](const std::string& name) { return file->GetSprite(name.c_str(), false) != nullptr; };
    EXPECT_NO_THROW(DemoData::CheckVillagerSprites("spr/units.spr", holds));
    // One style of the looks missing from the file stops the generator with its name.
    const auto withoutHat = [&holds](const std::string& name) { return name != "male_hat_02" && holds(name); };
    EXPECT_EQ(RefusalOf([&] { DemoData::CheckVillagerSprites("spr/units.spr", withoutHat); }),
              "spr/units.spr: lacks the sprite 'male_hat_02' that the villagers draw");
}

// The mini map's icons stand for the level map's objects, a sixteenth of their place, each named by
// a level object id; a layout with an icon of another name, and a menus file without a sign's icon,
// are refused.
TEST(DemoGameSetGeneratorTest, MiniMapIconsNameLevelObjectsAndTheSignsHaveTheirIcons)
{
    const DemoData::CSpriteIndex sprites = GameSprites();
    const DemoData::SLevelLayout& miniMap = DemoData::GetLevelLayouts().back();
    ASSERT_EQ(miniMap.name, "place/mini_map.place");
    ASSERT_EQ(miniMap.layout.layers.size(), 1u);
    EXPECT_GE(miniMap.layout.layers[0].objects.size(), 3u);
    EXPECT_NO_THROW(DemoData::CheckLevelLayout(miniMap, DemoData::WriteLevelLayout(miniMap), sprites));
    DemoData::SLevelLayout stray = miniMap;
    stray.layout.layers[0].objects[0].name = "NOT_AN_OBJECT";
    EXPECT_EQ(RefusalOf([&] { DemoData::CheckLevelLayout(stray, DemoData::WriteLevelLayout(stray), sprites); }),
              "place/mini_map.place: has the mini-map icon 'NOT_AN_OBJECT', which names no level object with an icon");

    const auto holds = [](const std::string& name) { return name != "sign_techpoint"; };
    EXPECT_EQ(RefusalOf([&] { DemoData::CheckSignSprites("spr/game_menus.spr", holds); }),
              "spr/game_menus.spr: lacks the sprite 'sign_techpoint' that the gain signs show");
}

// The research objects, read back by the engine's readers: their classes, the chest's two states,
// the fountain's water upgrade, the scene object naming the map's "Fireworks" layer and sub-scene,
// the well, and the flight's sprite.
TEST_F(DemoGameSetTest, TheResearchObjectsStandOnTheMapWithTheirSceneAndTheFlightsSprite)
{
    const ref_ptr<PlaceFile::CPlaceFileLocalManager> layouts = new PlaceFile::CPlaceFileLocalManager(m_graphics);
    const ref_ptr<PlaceFile::CPlaceFile> map = layouts->LoadPlaceFile("place/LevelMap.place", false);
    ASSERT_NE(map, nullptr);
    PlaceFile::CPlaceLayer* objects = map->FindLayer("Objects");
    ASSERT_NE(objects, nullptr);
    const auto text = [](PlaceFile::CPlaceObject* object, const char* name) -> std::string {
        const PlaceSDK::CCustomPropertyValue* value =
            object != nullptr ? object->GetCustomPropertyValues().FindProperty(name) : nullptr;
        return value != nullptr ? value->stringValue.c_str() : "";
    };
    const auto members = [](PlaceFile::CPlaceObject* object) {
        std::set<std::string> names;
        for (const PlaceSDK::CPlaceObject* member : object->GetObject()->GetChildren()) {
            names.insert(member->m_name.c_str());
        }
        return names;
    };
    const std::pair<const char*, const char*> classes[] = {
        {"KUBOK_SCIENCE", "KXObjects::CKXKubokScience"}, {"CHEST", "KXObjects::CKXChestObj"},
        {"FOUNTAIN", "KXObjects::CKXFountain"},          {"SCENE_ANIM_FOUNTAIN", "KXObjects::CKXSceneLayerAnim"},
        {"WELL", "KXObjects::CKXWell"},                  {"FIGURINE_3", "KXObjects::CKXGrassFigurine"},
        {"FIGURINE_6", "KXObjects::CKXGrassFigurine"},   {"FIGURINE_6_PLACE", "KXObjects::CKXFigurinePlace"},
        {"FIGURINE_1_PLACE", "KXObjects::CKXFigurinePlace"}};
    for (const auto& [name, className] : classes) {
        EXPECT_EQ(text(objects->FindObject(name), "class"), className) << name;
    }
    EXPECT_TRUE(members(objects->FindObject("CHEST")).count("STATE_0"));
    EXPECT_TRUE(members(objects->FindObject("CHEST")).count("STATE_1"));
    EXPECT_TRUE(members(objects->FindObject("FOUNTAIN")).count("UPG_WATER"));
    EXPECT_TRUE(members(objects->FindObject("KUBOK_SCIENCE")).count("MENU_BUY"));
    EXPECT_TRUE(members(objects->FindObject("KUBOK_SCIENCE")).count("MENU_BAR"));
    PlaceFile::CPlaceObject* scene = objects->FindObject("SCENE_ANIM_FOUNTAIN");
    EXPECT_EQ(text(scene, "layer"), "Fireworks");
    EXPECT_EQ(text(scene, "sub_scene"), "Fireworks");
    EXPECT_NE(map->FindLayer("Fireworks"), nullptr);
    ASSERT_NE(map->GetScene(), nullptr);
    const ref_ptr<Ostrel::Scene::CSubSceneBase> fireworks = map->GetScene()->FindSubScene("Fireworks");
    ASSERT_NE(fireworks, nullptr);
    EXPECT_EQ(map->GetScene()->IndexOfSubScene(fireworks.get()), 4);
    EXPECT_GT(Ostrel::Scene::CScene::GetSubSceneDuration(map->GetScene().get(), "Fireworks"), 0.0);

    const ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites = new Ostrel::Graphics::CSprFileLocalManager(m_graphics);
    const ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file = sprites->LoadSprFileNow("spr/objects.spr");
    ASSERT_NE(file, nullptr);
    for (const char* sprite : {"figurine", "fountain", "fountain_water", "chest_open", "chest_closed"}) {
        EXPECT_NE(file->GetSprite(sprite, false), nullptr) << sprite;
    }
}

// The things to find, read back by the engine's readers: the branch's and the cave's sub-scenes and
// layers of their names beside the waterfall's, a frame of the flying icons for every hidden piece
// and butterfly in the order of their layers, and the pieces, butterflies and coins of the room.
TEST_F(DemoGameSetTest, TheFindsHaveTheirScenesIconsAndTheRoomsCollections)
{
    const ref_ptr<PlaceFile::CPlaceFileLocalManager> layouts = new PlaceFile::CPlaceFileLocalManager(m_graphics);
    const ref_ptr<PlaceFile::CPlaceFile> map = layouts->LoadPlaceFile("place/LevelMap.place", false);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetScene(), nullptr);
    for (const auto& [name, index] : {std::pair<const char*, int>{"TreeBranchScene", 1}, {"CaveExplosion", 3}}) {
        const ref_ptr<Ostrel::Scene::CSubSceneBase> scene = map->GetScene()->FindSubScene(name);
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_EQ(map->GetScene()->IndexOfSubScene(scene.get()), index) << name;
        // The branch falls at 6 s of its scene.
        EXPECT_GE(Ostrel::Scene::CScene::GetSubSceneDuration(map->GetScene().get(), name), 6.0) << name;
        ASSERT_NE(map->FindLayer(name), nullptr) << name;
        EXPECT_FALSE(map->FindLayer(name)->m_layer->GetObjects().empty()) << name;
    }
    ASSERT_NE(map->FindLayer("Waterfall"), nullptr);
    EXPECT_FALSE(map->FindLayer("Waterfall")->m_layer->GetObjects().empty());

    const ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites = new Ostrel::Graphics::CSprFileLocalManager(m_graphics);
    const ref_ptr<Ostrel::Graphics::SprFile::CSprFile> icons = sprites->LoadSprFileNow("spr/int_collect.spr");
    ASSERT_NE(icons, nullptr);
    const ref_ptr<PlaceFile::CPlaceFile> room = layouts->LoadPlaceFile("place/interier.place", false);
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->FindLayer("Collections"), nullptr);
    ASSERT_NE(map->FindLayer("HiddenCoins"), nullptr);
    const size_t pieces = room->FindLayer("Collections")->m_layer->GetObjects().size();
    const std::pair<const char*, const char*> sets[] = {{"HiddenCollections", "collect_items"},
                                                        {"HiddenButterfly", "butterflies"}};
    for (const auto& [layer, sprite] : sets) {
        ASSERT_NE(map->FindLayer(layer), nullptr) << layer;
        ASSERT_NE(icons->GetSprite(sprite, false), nullptr) << sprite;
        EXPECT_EQ(static_cast<size_t>(icons->GetSprite(sprite, false)->GetFrameCount()),
                  map->FindLayer(layer)->m_layer->GetObjects().size())
            << layer;
    }
    EXPECT_EQ(map->FindLayer("HiddenCollections")->m_layer->GetObjects().size(), pieces);
    EXPECT_EQ(map->FindLayer("HiddenButterfly")->m_layer->GetObjects().size(), 4u);
    EXPECT_EQ(map->FindLayer("HiddenCoins")->m_layer->GetObjects().size(), 4u);
}

} // namespace

// --- The crops of the level map ------------------------------------------------------------------

namespace {

const PlaceSDK::CPlaceObject* ChildOf(const PlaceSDK::CPlaceObject& group, const char* name)
{
    for (const PlaceSDK::CPlaceObject* child : group.GetChildren()) {
        if (PlaceFile::PlaceNamesMatch(child->m_name, name)) {
            return child;
        }
    }
    return nullptr;
}

int FramesOf(const PlaceSDK::CPlaceObject* object)
{
    PlaceFile::CPlaceObject* view = object != nullptr ? PlaceFile::CPlaceObject::ViewOf(object) : nullptr;
    PlaceFile::CPlaceSpriteObject* sprite = view != nullptr ? view->AsSpriteObject() : nullptr;
    return sprite != nullptr && sprite->GetSprite() != nullptr ? sprite->GetSprite()->GetFrameCount() : -1;
}

} // namespace

TEST_F(DemoGameSetTest, TheCropsOfTheLevelMapHaveTheirClassesCellsAndFruitFrames)
{
    const ref_ptr<PlaceFile::CPlaceFileLocalManager> layouts = new PlaceFile::CPlaceFileLocalManager(m_graphics);
    ref_ptr<PlaceFile::CPlaceFile> map;
    ASSERT_NO_THROW(map = layouts->LoadPlaceFile("place/LevelMap.place", false));
    const struct {
        const char* name;
        const char* className;
        const char* child;
        int frames;
    } crops[] = {
        {"GRADKA_1", "KXObjects::CKXGradka", "VIEW", 1},
        {"VINEYARD_1", "KXObjects::CKXGrapeVineyard", "BERRY", 5},
        {"APPLE_TREE_1", "KXObjects::CAppleTree", "FRUITS", 4},
        {"ORANGE_TREE", "KXObjects::COrangeTree", "FRUITS", 4},
        {"GRADKA_CORN", "KXObjects::CGradkaCorn", "FRUITS", 4},
        {"GRADKA_SUNFLOWER", "KXObjects::CKXGradkaSunflower", "VIEW", 1},
    };
    PlaceFile::CPlaceLayer* objects = map->FindLayer("Objects");
    ASSERT_NE(objects, nullptr);
    for (const auto& crop : crops) {
        SCOPED_TRACE(crop.name);
        PlaceFile::CPlaceObject* object = objects->FindObject(crop.name);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->GetObject()->IsGroup());
        const PlaceSDK::CCustomPropertyValue* className = object->GetObject()->GetPropertyValues().FindProperty("class");
        ASSERT_NE(className, nullptr);
        EXPECT_STREQ(className->stringValue.c_str(), crop.className);
        EXPECT_EQ(FramesOf(ChildOf(*object->GetObject(), crop.child)), crop.frames);
    }
    // Six cells of four frames: seeded, sprouting, growing, ripe.
    PlaceFile::CPlaceLayer* cells = map->FindLayer("GRADKA_1");
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->m_layer->GetObjects().size(), 6u);
    for (const PlaceSDK::CPlaceObject* cell : cells->m_layer->GetObjects()) {
        EXPECT_EQ(FramesOf(cell), 4) << cell->m_name.c_str();
    }
    for (const char* companion : {"GRADKA_TABL_1", "GRADKA_HAT_1"}) {
        EXPECT_NE(objects->FindObject(companion), nullptr) << companion;
    }
}

// --- What lies over the market -------------------------------------------------------------------

namespace {

struct SSpriteBox {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    bool Empty() const { return left >= right || top >= bottom; }
    bool Overlaps(const SSpriteBox& other) const
    {
        return !Empty() && !other.Empty() && left < other.right && other.left < right && top < other.bottom &&
               other.top < bottom;
    }
};

// The pictures of an object and its members, where the game draws and hit-tests them.
void GrowBySprites(const PlaceSDK::CPlaceObject& object, SSpriteBox& box)
{
    if (object.GetKind() == PlaceSDK::PlaceObjectSprite) {
        const PlaceSDK::CPlaceRect& rect = object.GetRect();
        const float left = rect.m_x - rect.m_pivotX * rect.m_Width;
        const float top = rect.m_y - rect.m_pivotY * rect.m_Height;
        box.left = std::min(box.left, left);
        box.top = std::min(box.top, top);
        box.right = std::max(box.right, left + rect.m_Width);
        box.bottom = std::max(box.bottom, top + rect.m_Height);
    }
    for (const PlaceSDK::CPlaceObject* child : object.GetChildren()) {
        GrowBySprites(*child, box);
    }
}

} // namespace

// A villager dropped on the market's stall must reach the market: no other object's picture may
// lie over the stall. (The trays reach out to the machines beside it.)
TEST_F(DemoGameSetTest, NoOtherObjectLiesOverTheMarket)
{
    const ref_ptr<PlaceFile::CPlaceFileLocalManager> layouts = new PlaceFile::CPlaceFileLocalManager(m_graphics);
    ref_ptr<PlaceFile::CPlaceFile> map;
    ASSERT_NO_THROW(map = layouts->LoadPlaceFile("place/LevelMap.place", false));
    PlaceFile::CPlaceLayer* objects = map->FindLayer("Objects");
    ASSERT_NE(objects, nullptr);
    PlaceFile::CPlaceObject* market = objects->FindObject("MARKET");
    ASSERT_NE(market, nullptr);
    const PlaceSDK::CPlaceObject* view = ChildOf(*market->GetObject(), "VIEW");
    ASSERT_NE(view, nullptr);
    SSpriteBox stall;
    GrowBySprites(*view, stall);
    ASSERT_FALSE(stall.Empty());
    std::vector<std::string> over;
    for (const PlaceSDK::CPlaceObject* object : objects->m_layer->GetObjects()) {
        SSpriteBox box;
        GrowBySprites(*object, box);
        if (object != market->GetObject() && box.Overlaps(stall)) {
            over.push_back(object->m_name.c_str());
        }
    }
    EXPECT_EQ(over, std::vector<std::string>{});
}
