// The screens' resource sets on the demo data set, over a recording back end and a recording
// sound driver: loading at once, for the loading loop or not at all, the place-layer and sprite
// look-ups, the font cache with its Japanese rule, sounds by id (and without a sound part), the
// silencing of a destroyed copy, and the data cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "engine/foundation/Exception.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/SprFile.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/SoundID.h"
#include "game/menu/FontRegistry.h"
#include "game/world/script/XMLScript.h"
#include "tests/engine/sound/sound_test_doubles.h"
#include "tests/game/world/script/ScriptTestSupport.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::ref_ptr;
using namespace KXData;
using OstrelTest::kDemoData;
using OstrelTest::Thrown;

// The application as the sets see it.
class CFakeApplication final : public IDataApplication {
public:
    Ostrel::Graphics::CGraphics& GetDataGraphics() override { return graphics; }
    Ostrel::Sound::CSampleBank* GetDataSoundBank() override { return bank; }
    Ostrel::CString GetLanguage() override { return language; }
    void RunDataLoading() override { ++loadingLoops; }

    Ostrel::Graphics::CRecordingGraphics graphics;
    Ostrel::Sound::CSampleBank* bank = nullptr;
    Ostrel::CString language = "EN";
    int loadingLoops = 0;
};

// A set of the test's own declarations.
class CTestSet final : public CKXData {
public:
    CTestSet(IDataApplication* application, bool delayed, std::function<void(CKXData&)> declare)
        : CKXData(application), m_declare(std::move(declare))
    {
        SetDelayed(delayed);
    }
    void DeclareResources() override { m_declare(*this); }

private:
    std::function<void(CKXData&)> m_declare;
};

class ResourceSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The demo data, with its font sprite file also standing in as the Japanese one.
        for (const char* file : {"spr/fonts.spr", "spr/cursors.spr", "spr/brand.spr", "spr/loading.spr",
                                 "place/brand.place", "place/loading.place", "xml/locale.xml", "xml/sounds.xml",
                                 "spr/game_shop.spr"}) {
            fs::create_directories((m_folder / "data" / file).parent_path());
            fs::create_symlink(kDemoData / file, m_folder / "data" / file);
        }
        fs::create_symlink(kDemoData / "spr/fonts.spr", m_folder / "data/spr/fonts_jp.spr");
        for (const char* folder : {"sounds", "music"}) {
            fs::create_directory_symlink(kDemoData / folder, m_folder / "data" / folder);
        }
        m_root = std::make_unique<OstrelTest::CFileSystemRoot>(m_folder / "data");
        // The brand layout's scene holds animated wrappers and key controllers.
        Ostrel::Scene::EnsureSceneReadingTypes();
        Ostrel::Graphics::PlaceFile::RegisterAnimatedPlaceTypes();
        app.graphics.SetRecording(false);
        CKXLocaleManager::GetInstance().Open();
        m_driver.Init(nullptr, 44100, 0);
        m_sound.SetDriver(&m_driver);
        m_sound.Init();
    }
    void TearDown() override
    {
        KXMenu::ClearFontCache();
        ClearDataCache();
        g_CommonData = nullptr;
        g_DeclareOnly = false;
        CKXLocaleManager::GetInstance().Close();
        m_sound.ReleaseSampleManager();
        m_sound.SetDriver(nullptr);
    }

    OstrelTest::CScratchFolder m_folder;
    std::unique_ptr<OstrelTest::CFileSystemRoot> m_root;
    CFakeApplication app;
    Ostrel::Sound::CSoundManager& m_sound = Ostrel::Sound::CSoundManager::GetInstance();
    OstrelSoundTest::CRecordingDriver m_driver{&m_sound};
};

TEST_F(ResourceSetTest, LoadingRunsTheLoopForADelayedSetMakesTexturesForAnotherAndStopsWhenOnlyDeclaring)
{
    const ref_ptr<CTestSet> delayed(new CTestSet(&app, true, [](CKXData& set) { set.AddSprFile("spr/cursors.spr"); }));
    g_DeclareOnly = true;
    delayed->Load();
    EXPECT_EQ(app.loadingLoops, 0);
    EXPECT_NE(delayed->GetSprFile("spr/cursors.spr"), nullptr);
    g_DeclareOnly = false;
    const auto managers = delayed->GetSprFileManager();
    delayed->Load();
    EXPECT_EQ(app.loadingLoops, 1);
    // Live managers are kept.
    EXPECT_EQ(delayed->GetSprFileManager(), managers);

    const ref_ptr<CBrandSplashData> splash(new CBrandSplashData(&app));
    splash->Load();
    EXPECT_EQ(app.loadingLoops, 1);
    EXPECT_FALSE(splash->IsDelayed());
    EXPECT_GT(splash->GetSprFile("spr/brand.spr")->GetTextures().GetTextures().size(), 0u);
}

TEST_F(ResourceSetTest, PlaceLayersAndSpriteFilesAreFoundOrNamedInTheError)
{
    const ref_ptr<CBrandSplashData> splash(new CBrandSplashData(&app));
    splash->Load();
    Ostrel::Graphics::PlaceFile::CPlaceFile* file = splash->GetPlaceFileManager()->GetPlaceFile("place/brand.place");
    const std::string layer = file->GetLayerAt(0)->m_layer->m_name.c_str();
    std::string shouted = layer;
    for (char& character : shouted) {
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }
    EXPECT_EQ(&splash->FindPlaceLayer("place/brand.place", shouted.c_str()), file->GetLayerAt(0));
    EXPECT_EQ(Thrown([&] { splash->FindPlaceLayer("place/brand.place", "NoSuchLayer"); }),
              "Can't find layer 'NoSuchLayer' in place file 'place/brand.place'");
    EXPECT_EQ(Thrown([&] { splash->FindPlaceLayer("place/none.place", "Any"); }),
              "Couldn't find place file 'place/none.place'");
    EXPECT_EQ(Thrown([&] { splash->GetSprFile("spr/none.spr"); }), "Couln't find spr file 'spr/none.spr'");
}

TEST_F(ResourceSetTest, FontsAreBuiltOnceAndTheLoadingSetsSpritesComeBackFirst)
{
    const ref_ptr<CDataLoadingPart> loading(new CDataLoadingPart(&app));
    loading->Load();
    for (const char* name : {"simple_decor", "small_font", "middle_font"}) {
        EXPECT_NE(FindFont(name), nullptr) << name;
    }
    for (const ref_ptr<Ostrel::Graphics::SprFile::CSprFile>& file :
         loading->GetPlaceFileManager()->GetPlaceFile("place/loading.place")->GetSpriteLibrary().GetLocalManager().GetObjects()) {
        EXPECT_TRUE(file->IsRestoreFirst()) << file->GetOpenName().c_str();
    }
    const size_t uses = loading->GetSprFileManager()->GetUses().size();
    EXPECT_EQ(loading->AddFont("small_font"), FindFont("small_font"));
    EXPECT_EQ(loading->GetSprFileManager()->GetUses().size(), uses);
}

TEST_F(ResourceSetTest, InJapaneseTheWhiteMediumFontIsTheMediumOneFromTheJapaneseFile)
{
    app.language = "JP";
    const ref_ptr<CTestSet> set(new CTestSet(&app, false, [](CKXData& data) { data.AddFont("middle_white"); }));
    set->Load();
    const ref_ptr<Ostrel::Graphics::CFont> font = FindFont("middle_white");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(FindFont("middle_font"), nullptr);
    ASSERT_EQ(set->GetSprFileManager()->GetObjects().size(), 1u);
    EXPECT_EQ(std::string(set->GetSprFileManager()->GetObjects()[0]->GetOpenName().c_str()), "spr/fonts_jp.spr");
}

TEST_F(ResourceSetTest, SoundsPlayByIdThroughThePartAndADestroyedCopySilencesIt)
{
    Ostrel::Sound::CSampleBank bank;
    bank.Load();
    app.bank = &bank;
    ref_ptr<CTestSet> menu(new CTestSet(&app, false, [](CKXData& set) { set.SetSampleBank("main_menu"); }));
    menu->Load();
    ASSERT_NE(menu->GetSampleBank(), nullptr);

    menu->PlayMusic(MUSIC_TRACK_MAIN);
    EXPECT_FALSE(bank.GetMusicChannels()[0].IsEmpty());
    menu->PlaySound(BUTTON_CLICK);
    EXPECT_TRUE(menu->IsSoundPlaying(BUTTON_CLICK));
    EXPECT_EQ(Thrown([&] { menu->PlaySound(RAIN); }), "Can't find FX by id = 'RAIN'");
    EXPECT_EQ(Thrown([&] { menu->PlaySound(static_cast<ESoundID>(134)); }), "ESoundID 134 has no name");

    {
        const ref_ptr<CKXData> copy(new CKXData(*menu));
        EXPECT_EQ(copy->GetSampleBank(), menu->GetSampleBank());
    }
    EXPECT_TRUE(bank.GetMusicChannels()[0].IsEmpty());
    EXPECT_FALSE(menu->IsSoundPlaying(BUTTON_CLICK));
    // The original still holds its part and plays on.
    menu->PlaySound(BUTTON_HOVER);
    EXPECT_TRUE(menu->IsSoundPlaying(BUTTON_HOVER));
    // As at shutdown: the sets go before the bank stops.
    menu.reset();
    bank.StopAll();
}

TEST_F(ResourceSetTest, ASetWithoutASoundPartWarnsAndPlaysNothing)
{
    const ref_ptr<CKXHelpData> help(new CKXHelpData(&app));
    OstrelTest::CLogCapture capture;
    help->PlaySound(BUTTON_CLICK);
    help->PlayMusic(MUSIC_TRACK_MAIN);
    EXPECT_FALSE(help->IsSoundPlaying(BUTTON_CLICK));
    EXPECT_TRUE(capture.Contains("WARNING: PlaySound('BUTTON_CLICK'): the resource set has no sound part"));
    EXPECT_TRUE(capture.Contains("WARNING: PlayMusic('MUSIC_TRACK_MAIN'): the resource set has no sound part"));
    EXPECT_EQ(Thrown([&] { help->StopSound(static_cast<ESoundID>(-1)); }), "ESoundID -1 has no name");
}

TEST(SoundIdTest, EveryValueHasItsNameInValueOrder)
{
    EXPECT_STREQ(GetSoundIdName(NONE), "NONE");
    EXPECT_STREQ(GetSoundIdName(_SAMPLE_MUSIC_SECTION_), "_SAMPLE_MUSIC_SECTION_");
    EXPECT_EQ(static_cast<int>(MUSIC_TRACK_MAIN), 132);
    EXPECT_STREQ(GetSoundIdName(MUSIC_COMIX_TRACK), "MUSIC_COMIX_TRACK");
    for (const Ostrel::SEnumName& entry : GetSoundIdNames()) {
        EXPECT_STREQ(GetSoundIdName(static_cast<ESoundID>(entry.value)), entry.name);
    }
}

TEST_F(ResourceSetTest, TheDataCacheKeepsAFilledSlotAndForgetsSpritesWhoseFileWent)
{
    const ref_ptr<CKXCommonData> common(new CKXCommonData(&app));
    g_CommonData = common.get();
    ref_ptr<CTestSet> cursors(new CTestSet(&app, false, [](CKXData& set) { set.AddSprFile("spr/cursors.spr"); }));
    cursors->Load();
    EXPECT_EQ(CDataCacheSprite::Register(0, "spr/cursors.spr", "ArrowCursor"), 0);
    Ostrel::Graphics::CSprite* arrow = GetCachedSprite(0);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(CDataCacheSprite::Register(0, "spr/cursors.spr", "HandCursor"), 0);
    EXPECT_EQ(GetCachedSprite(0), arrow);
    EXPECT_EQ(Thrown([] { CDataCacheSprite::Register(1, "spr/cursors.spr", "NoSuchSprite"); }),
              "Can't find anim sprite 'NoSuchSprite'");

    // Another set going leaves the entry: its file is still loaded.
    { const ref_ptr<CKXData> copy(new CKXData(*cursors)); }
    EXPECT_EQ(GetCachedSprite(0), arrow);
    cursors.reset();
    EXPECT_EQ(GetCachedSprite(0), nullptr);
}

// The interior screen reads its script without a level: an `interier` command's picture comes
// from whatever loaded the shop's library, through the common set.
TEST_F(ResourceSetTest, AScriptWithoutALevelFindsTheInteriorPictureThroughTheCommonSet)
{
    const auto read = [](const char* sprite) -> std::string {
        KXXMLScript::CXMLScript script;
        try {
            ScriptTest::LoadText(script, ScriptTest::Script(std::string("<interier object='ARKA_OLD_LEFT' "
                                                                        "visible='false' sprite='") +
                                                            sprite + "'/>"));
        } catch (const Ostrel::CException& error) {
            return error.GetMessage().c_str();
        }
        return "";
    };
    const ref_ptr<CKXCommonData> common(new CKXCommonData(&app));
    g_CommonData = common.get();
    const ref_ptr<CTestSet> shop(new CTestSet(&app, false, [](CKXData& set) { set.AddSprFile("spr/game_shop.spr"); }));
    shop->Load();
    EXPECT_EQ(read("lottery_map"), "");
    EXPECT_EQ(read("no_such_picture"), "ScriptError:1 - Interior Sprite not exist in spr/game_shop.spr");

    // Without the engine's common set (a data check) nothing is looked up.
    g_CommonData = nullptr;
    EXPECT_EQ(read("no_such_picture"), "");
}

} // namespace

// The demo data's sound bank names its sounds as the game plays them: every id it defines is a name
// of the game's sound table, so no sound the first screens ask for is missing by a spelling.
TEST(DemoSoundBankTest, EverySoundIdIsANameOfTheGamesSoundTable)
{
    std::ifstream file(kDemoData / "xml/sounds.xml");
    ASSERT_TRUE(file.is_open());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    for (const Ostrel::SEnumName& entry : KXData::GetSoundIdNames()) {
        names.insert(entry.name);
    }
    int ids = 0;
    for (size_t at = text.find("<"); at != std::string::npos; at = text.find("<", at + 1)) {
        const bool sound = text.compare(at, 8, "<sample ") == 0 || text.compare(at, 7, "<music ") == 0;
        const size_t end = text.find('>', at);
        const size_t id = text.find(" id=\"", at);
        if (!sound || id == std::string::npos || id > end) {
            continue;
        }
        const std::string name = text.substr(id + 5, text.find('"', id + 5) - (id + 5));
        EXPECT_EQ(names.count(name), 1u) << name;
        ++ids;
    }
    EXPECT_GT(ids, 0);
}
