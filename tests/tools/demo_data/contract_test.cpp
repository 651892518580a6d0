// The data set the build generated, loaded through the engine's own managers as the first screens
// load it. The tables below are written from what those screens ask for, not from the generator.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Locale.h"
#include "engine/graphics/BBCode.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SampleBankPart.h"
#include "engine/sound/SoundDriverDSound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/FontSprite.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/scene/Scene.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "engine/sdk/place/GlintLibrary.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/spr/SpriteLib.h"
#include "platform/SdlAudioDevice.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/demo_data/DemoDataTestSupport.h"
#include "tools/demo_data/Placeholders.h"

namespace {

using DemoDataTest::kFonts;
using Ostrel::ref_ptr;
using OstrelTest::kDemoFolder;
namespace fs = std::filesystem;

const char* const kRequiredFiles[] = {"xml/locale.xml",          "xml/sounds.xml",      "spr/fonts.spr",
                                      "spr/cursors.spr",         "spr/controls.spr",    "place/loading.place",
                                      "place/brand.place",       "place/MainMenuDlg.place", "place/CommonMenuDlg.place",
                                      "place/help.place",        "place/comix_intro.place", "place/comix_final.place"};

// The layers the loading screen and the brand splash build: the dialog's root first, then the
// children the screen finds by id; the splash shows one full-screen sprite per layer.
struct SLayerNeed {
    const char* file;
    const char* layer;
    const char* rootClass;
    std::vector<int> childIds;
    size_t minimumObjects;
    // The root or picture covers the 1024 x 765 canvas.
    bool fullScreen = true;
};
const SLayerNeed kLayers[] = {
    {"place/loading.place", "LoadingDlg", "CMenuDialog", {1001, 1002, 1010}, 4},
    {"place/brand.place", "splash_1", nullptr, {}, 1},
    {"place/brand.place", "splash_2", nullptr, {}, 1},
    {"place/brand.place", "maker_splash", nullptr, {}, 1},
    {"place/MainMenuDlg.place", "MainMenuAnim", nullptr, {}, 1},
    {"place/MainMenuDlg.place", "MainMenuDlg", "CMenuDialog", {1001, 1002, 1003, 1004, 1006, 1007}, 7},
    {"place/CommonMenuDlg.place", "YesNoDlg", "KXMenu::CYesNoDlg", {201, 202, 203, 204}, 5, false},
    {"place/CommonMenuDlg.place", "OptionsDlg", "CKXOptionsDlg", {2001, 2002, 2003, 2004, 2005, 2010, 2011, 2103}, 5, false},
    {"place/MainMenuDlg.place", "ProfileConfigDlg", "KXMenu::CKXProfileDlg", {101, 102, 103, 104, 105, 1044}, 7, false},
    // A row places its children by the first, the name button.
    {"place/MainMenuDlg.place", "ProfileRow", "CMenuButton", {302}, 2, false},
    {"place/MainMenuDlg.place", "PlayerNameDlg", "KXMenu::CPlayerNameDlg", {101, 102, 103}, 4, false},
    {"place/CommonMenuDlg.place", "ComixSkipNextDlg", "CMenuScaledDialog", {5000}, 2, false},
    {"place/CommonMenuDlg.place", "ComixBalloon", "KXMenu::CComixScaledBalloon", {1}, 2, false},
    {"place/help.place", "HelpDlg", "KXMenu::CKXHelpLogDlg", {2001, 2002, 2003}, 4, false},
    {"place/help.place", "PageHelp_1", "CMenuStatic", {}, 1, false},
    {"place/help.place", "PageHelp_6", "CMenuStatic", {}, 1, false},
    {"place/comix_intro.place", "page_1", nullptr, {}, 1},
    {"place/comix_intro.place", "page_4", nullptr, {}, 1},
    {"place/comix_intro.place", "COMIX_INTRO_1_1", "KXMenu::CComixBallonWnd", {}, 1, false},
    {"place/comix_intro.place", "COMIX_INTRO_4_1", "KXMenu::CComixBallonWnd", {}, 1, false},
    {"place/comix_final.place", "page_1", nullptr, {}, 1},
    {"place/comix_final.place", "page_3_boom", nullptr, {}, 1},
    {"place/comix_final.place", "page_6", nullptr, {}, 1},
    {"place/comix_final.place", "COMIX_FINAL_1_1", "KXMenu::CComixBallonWnd", {}, 1, false},
    {"place/comix_final.place", "COMIX_FINAL_6_7", "KXMenu::CComixBallonWnd", {}, 1, false},
};

// The loading screen counts tips from TIP_1 and shows TIP_0 upward; the yes/no questions, the
// save messages, the profile dialog, the villager names of the first screens and the intro
// comic's first and last balloons.
const char* const kStrings[] = {"TIP_0",
                                "TIP_1",
                                "BTN_OK",
                                "BTN_YES",
                                "BTN_NO",
                                "DLG_YESNO_NEW_GAME",
                                "DLG_YESNO_NEW_GAME_DESC",
                                "DLG_YESNO_CONTINUE_GAME",
                                "DLG_YESNO_CONTINUE_GAME_DESC",
                                "DLG_YESNO_EXIT_GAME",
                                "DLG_YESNO_EXIT_GAME_DESC",
                                "DLG_YESNO_DELETE_PROFILE",
                                "DLG_YESNO_DELETE_PROFILE_DESC",
                                "MSGBOX_SAVE_FAILED",
                                "MSGBOX_SAVE_FAILED_FOLDER",
                                "MSGBOX_SAVE_FAILED_WRITE",
                                "MSGBOX_SAVE_FAILED_REPLACE",
                                "MSGBOX_SAVE_FAILED_GAME",
                                "MSGBOX_SAVE_FAILED_LEAVE",
                                "MSGBOX_SAVE_FAILED_PLAY_ON",
                                "MSGBOX_SAVE_FROM_BACKUP",
                                "MSGBOX_SAVE_LOST",
                                "MSGBOX_SAVE_DAMAGED",
                                "MSGBOX_SAVE_DAMAGED_ASK",
                                "PROFILE_DEFAULT_PLAYER_NAME",
                                "PROFILE_NEW_PLAYER",
                                "MALE_NAMES",
                                "FEMALE_NAMES",
                                "COMIX_INTRO_1_1",
                                "COMIX_INTRO_4_1"};

struct SCursorNeed {
    const char* name;
    int hotSpotX;
    int hotSpotY;
};
const SCursorNeed kCursors[] = {{"ArrowCursor", 3, 1}, {"ArrowCursorHL", 3, 1}, {"ArrowCursorMove", 3, 1},
                                {"HandHold", 3, 20},   {"MoveCursor", 28, 25},  {"HandCursor", 10, 2}};

struct SSoundNeed {
    const char* part;
    const char* id;
    bool music;
};
// Every game button clicks and hovers through its own screen's part; money moves through the
// level's; the interior plays its fireplace and shop sounds; the menu and the comics their music.
const SSoundNeed kSounds[] = {
    {"common", "BUTTON_CLICK", false},         {"common", "BUTTON_HOVER", false},
    {"main_menu", "BUTTON_CLICK", false},      {"main_menu", "MUSIC_TRACK_MAIN", true},
    {"game", "BUTTON_CLICK", false},           {"game", "MONEY_ADD", false},
    {"game", "MONEY_OUT", false},              {"interier", "BUTTON_CLICK", false},
    {"interier", "INTER_FIREPLACE", false},    {"interier", "SHOP_BUY", false},
    {"interier", "SHOP_BUY_FAILED", false},    {"comix", "MUSIC_COMIX_TRACK", true},
    {"final_comix", "BUTTON_CLICK", false},
};

std::vector<uint8_t> ReadThroughFileSystem(const std::string& name)
{
    Ostrel::CFile file;
    if (!Ostrel::CFileSystem::GetInstance().OpenFile(file, name.c_str())) {
        return {};
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
    file.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

std::vector<std::string> ManifestDataFiles()
{
    std::vector<std::string> names;
    std::istringstream lines(OstrelTest::ReadText(kDemoFolder / "manifest.txt"));
    std::string name;
    std::string rest;
    while (lines >> name && std::getline(lines, rest)) {
        if (name.rfind("data/", 0) == 0) {
            names.push_back(name.substr(5));
        }
    }
    return names;
}

// The game's way in: data.dat mounted, folder mode off.
class DemoPackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
        fileSystem.SetFolderMode(false);
        ASSERT_TRUE(fileSystem.MountPak((kDemoFolder / "data.dat").string().c_str()));
    }
};

TEST_F(DemoPackTest, PackHoldsTheRequiredFilesAsTheFolderHasThem)
{
    for (const char* name : kRequiredFiles) {
        const std::vector<uint8_t> packed = ReadThroughFileSystem(name);
        EXPECT_FALSE(packed.empty()) << name;
        EXPECT_EQ(packed, OstrelTest::Bytes(OstrelTest::ReadText(kDemoFolder / "data" / name))) << name;
    }
    const std::vector<std::string> names = ManifestDataFiles();
    EXPECT_GE(names.size(), std::size(kRequiredFiles));
    for (const std::string& name : names) {
        EXPECT_LE(name.size(), 64u) << name;
        EXPECT_FALSE(ReadThroughFileSystem(name).empty()) << name;
    }
}

TEST_F(DemoPackTest, LocaleHoldsTheStringsAndTheFontsBuildFromTheSpriteFile)
{
    Ostrel::CLocaleManager locales;
    locales.LoadFile("xml/locale.xml", false);
    EXPECT_EQ(std::string(locales.GetActiveLanguage().c_str()), "EN");
    ASSERT_NO_THROW(locales.ParseAllBBCode(Ostrel::Graphics::CBBCodeParser()));
    for (const char* id : kStrings) {
        EXPECT_TRUE(locales.HasString(id)) << id;
        EXPECT_FALSE(locales.FindString(id).IsEmpty()) << id;
    }
    for (const char* list : {"MALE_NAMES", "FEMALE_NAMES"}) {
        EXPECT_GE(std::string(locales.FindString(list).c_str()).find(';'), 1u) << list;
    }

    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    const ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites = new Ostrel::Graphics::CSprFileLocalManager(graphics);
    const ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file = sprites->LoadSprFileNow("spr/fonts.spr");
    ASSERT_NE(file, nullptr);
    for (const char* name : kFonts) {
        ref_ptr<Ostrel::Graphics::CFont> font;
        ASSERT_NO_THROW(font = Ostrel::Graphics::CreateLocaleFont(graphics, locales, *file, name)) << name;
        EXPECT_GT(font->GetLineHeight(), 0) << name;
        for (char16_t symbol = 0x20; symbol <= 0x7E; ++symbol) {
            EXPECT_GE(font->GetGlyph(symbol).imageIndex, 0) << name << " " << static_cast<int>(symbol);
        }
        EXPECT_GT(font->GetTextWidth(locales.FindString("TIP_0")), 100.0f) << name;
    }
    // The controls' marks: caption buttons, scroll arrows, the check box's and the radio button's layers.
    ref_ptr<Ostrel::Graphics::CFont> symbols;
    ASSERT_NO_THROW(symbols = Ostrel::Graphics::CreateLocaleFont(graphics, locales, *file, "symbol_font"));
    EXPECT_GT(symbols->GetLineHeight(), 0);
    for (const char symbol : std::string_view("r210s56347gcdefbnjklmi")) {
        EXPECT_GE(symbols->GetGlyph(static_cast<char16_t>(symbol)).imageIndex, 0) << symbol;
    }
}

TEST_F(DemoPackTest, CursorSpritesHoldTheirHotSpots)
{
    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    const ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites = new Ostrel::Graphics::CSprFileLocalManager(graphics);
    const ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file = sprites->LoadSprFileNow("spr/cursors.spr");
    ASSERT_NE(file, nullptr);
    for (const SCursorNeed& cursor : kCursors) {
        Ostrel::Graphics::CSprite* sprite = file->GetSprite(cursor.name, false);
        ASSERT_NE(sprite, nullptr) << cursor.name;
        int width = 0;
        int height = 0;
        sprite->GetFrameSize(width, height, 0);
        EXPECT_LT(cursor.hotSpotX, width) << cursor.name;
        EXPECT_LT(cursor.hotSpotY, height) << cursor.name;
    }
}

// A place file read as the engine reads one: the document, two words, a chunk header, the scene,
// and nothing after it.
struct SPlaceFile {
    PlaceSDK::CPlaceFileFactory factory;
    SprSDK::CSprSpriteLib sprites;
    PlaceSDK::CGlintLibrary emitters;
    PlaceSDK::CPlaceDoc doc{&factory, &sprites, &emitters};

    explicit SPlaceFile(const std::vector<uint8_t>& bytes)
    {
        // The brand layout's scene holds animated wrappers and key controllers.
        Ostrel::Scene::EnsureSceneReadingTypes();
        Ostrel::Graphics::PlaceFile::RegisterAnimatedPlaceTypes();
        emitters.SetDocument(&doc);
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive archive(file, false);
        doc.Serialize(archive);
        doc.FinishLoading();
        archive.ReadUInt32();
        archive.ReadUInt32();
        Ostrel::CFileChunk header;
        EXPECT_TRUE(archive.ReadChunkHeader(header, 0));
        const ref_ptr<Ostrel::Scene::CScene> scene = new Ostrel::Scene::CScene();
        scene->Serialize(archive);
        EXPECT_EQ(file.Tell(), static_cast<int>(bytes.size()));
        // Wrappers and controllers refer to each other: the scene lets them go explicitly.
        scene->DeleteAllRefs();
        scene->ReleaseSubAnims();
    }

    PlaceSDK::CPlaceLayer* FindLayer(const char* name) const
    {
        for (PlaceSDK::CPlaceLayer* layer : doc.GetLayers()) {
            if (std::strcmp(layer->m_name.c_str(), name) == 0) {
                return layer;
            }
        }
        return nullptr;
    }
};

TEST_F(DemoPackTest, LayoutsHoldTheLayersAndControlsTheScreensBuild)
{
    for (const SLayerNeed& need : kLayers) {
        const SPlaceFile place(ReadThroughFileSystem(need.file));
        const PlaceSDK::CPlaceLayer* layer = place.FindLayer(need.layer);
        ASSERT_NE(layer, nullptr) << need.file << " " << need.layer;
        const std::vector<PlaceSDK::CPlaceObject*>& objects = layer->GetObjects();
        ASSERT_GE(objects.size(), need.minimumObjects) << need.layer;
        if (need.rootClass != nullptr) {
            const auto* root = objects[0]->GetPropertyValues().FindProperty("class");
            ASSERT_NE(root, nullptr) << need.layer;
            EXPECT_EQ(std::string(root->stringValue.c_str()), need.rootClass);
            if (need.fullScreen) {
                EXPECT_EQ(objects[0]->GetRect().m_Width, 1024.0f);
                EXPECT_EQ(objects[0]->GetRect().m_Height, 765.0f);
            }
        } else {
            // A full-screen picture.
            const auto* sprite = static_cast<PlaceSDK::CPlaceSpriteObject*>(objects[0]);
            ASSERT_EQ(sprite->GetKind(), PlaceSDK::PlaceObjectSprite);
            ASSERT_NE(sprite->GetSprite(), nullptr) << need.layer;
            EXPECT_EQ(sprite->GetRect().m_Width, 1024.0f);
        }
        for (const int id : need.childIds) {
            int found = 0;
            for (size_t index = 1; index < objects.size(); ++index) {
                const auto* value = objects[index]->GetPropertyValues().FindProperty("id");
                if (value != nullptr && value->definition->type == PlaceSDK::PropertyInt && value->intValue == id) {
                    ++found;
                }
            }
            EXPECT_EQ(found, 1) << need.layer << " child " << id;
        }
    }
}

// The menus and the game screen's bars are built of the game's widgets, never the engine's plain
// ones, and each widget's picture has the frames the widget reads: four button states, four check
// box states, the slider's fill and two thumbs, a bar's three tiles, a nine-part frame for the tool
// tip and the dialogs.
TEST_F(DemoPackTest, MenuLayoutsNameTheGameWidgetsOnPicturesWithTheirFrames)
{
    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    const ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites = new Ostrel::Graphics::CSprFileLocalManager(graphics);
    const std::map<std::string, int> framesOf = {{"CMenuButton", 4},       {"KXMenu::CMainMenuButton", 4},
                                                 {"CMenuCheckButton", 4},  {"CMenuSlider", 3},
                                                 {"CMenuToolTip", 9},      {"CMenuScaledDialog", 9},
                                                 {"CMenuScalebleProgressBar", 3}};
    // Classes no layout uses any longer are checked where a layout names them.
    const std::map<std::string, int> framesIfUsed = {{"CMenuTiledDialog", 9}};
    std::map<std::string, int> seen;
    for (const char* file : {"place/loading.place", "place/MainMenuDlg.place", "place/CommonMenuDlg.place",
                             "place/help.place", "place/GameMenus.place"}) {
        const SPlaceFile place(ReadThroughFileSystem(file));
        for (const PlaceSDK::CPlaceLayer* layer : place.doc.GetLayers()) {
            for (PlaceSDK::CPlaceObject* object : layer->GetObjects()) {
                const auto* value = object->GetPropertyValues().FindProperty("class");
                if (value == nullptr) {
                    continue;
                }
                const std::string className = value->stringValue.c_str();
                const std::string where = std::string(file) + " " + layer->m_name.c_str() + " " + object->m_name.c_str();
                for (const char* plain : {"Ostrel::Controls::CStatic", "Ostrel::Controls::CButton",
                                          "Ostrel::Controls::CSlider", "Ostrel::Controls::CToolTipWnd",
                                          "Ostrel::Controls::CImage"}) {
                    EXPECT_NE(className, plain) << where;
                }
                auto frames = framesOf.find(className);
                if (frames == framesOf.end()) {
                    frames = framesIfUsed.find(className);
                    if (frames == framesIfUsed.end()) {
                        continue;
                    }
                }
                ++seen[className];
                ASSERT_EQ(object->GetKind(), PlaceSDK::PlaceObjectSprite) << where;
                const auto* spriteObject = static_cast<PlaceSDK::CPlaceSpriteObject*>(object);
                ASSERT_NE(spriteObject->GetSprite(), nullptr) << where;
                const ref_ptr<Ostrel::Graphics::SprFile::CSprFile> pictures =
                    sprites->LoadSprFileNow(spriteObject->GetSprite()->GetFile()->GetName());
                ASSERT_NE(pictures, nullptr) << where;
                Ostrel::Graphics::CSprite* sprite = pictures->GetSprite(spriteObject->GetSprite()->GetName().c_str(), false);
                ASSERT_NE(sprite, nullptr) << where;
                EXPECT_EQ(sprite->GetFrameCount(), frames->second) << where;
            }
        }
    }
    for (const auto& [className, frames] : framesOf) {
        EXPECT_GT(seen[className], 0) << className << " is in no layout";
    }
}

// The pictures still drawn as placeholders are pictures no player meets: no item the shop shows
// from the start, no item a script offers or names a picture for, no picture a menu or the game's
// panels show. Each is in its file, so that the list does not outlive its pictures.
TEST_F(DemoPackTest, PlaceholdersAreOnlyPicturesNoPlayerMeets)
{
    const std::vector<DemoData::SPlaceholderSprite>& placeholders = DemoData::GetPlaceholderSprites();
    ASSERT_FALSE(placeholders.empty());
    // The values of an attribute wherever it stands in the text, or in the tags that start so.
    const auto valuesOf = [](const std::string& text, const std::string& attribute, const std::string& tag = "<") {
        std::vector<std::pair<std::string, std::string>> values;
        for (size_t start = text.find(tag); start != std::string::npos; start = text.find(tag, start + 1)) {
            const std::string element = text.substr(start, text.find('>', start) - start);
            const size_t at = element.find(" " + attribute + "=\"");
            if (at != std::string::npos) {
                const size_t begin = at + attribute.size() + 3;
                values.emplace_back(element.substr(begin, element.find('"', begin) - begin), element);
            }
        }
        return values;
    };
    std::set<std::string> met;
    for (const auto& [sprite, element] : valuesOf(OstrelTest::ReadText(kDemoFolder / "data/xml/global.xml"), "sprite",
                                                  "<item ")) {
        if (element.find("visible=\"false\"") == std::string::npos) {
            met.insert(sprite);
        }
    }
    // The bench on the map and the nine interior goods.
    EXPECT_GE(met.size(), 10u);
    for (const char* script : {"xml/tasks.xml", "xml/interier.xml"}) {
        const std::string text = OstrelTest::ReadText(kDemoFolder / "data" / script);
        for (const char* attribute : {"item", "sprite"}) {
            for (const auto& [name, element] : valuesOf(text, attribute)) {
                met.insert(name);
            }
        }
    }
    std::set<std::pair<std::string, std::string>> shown;
    for (const char* file : {"place/loading.place", "place/brand.place", "place/MainMenuDlg.place",
                             "place/CommonMenuDlg.place", "place/help.place", "place/comix_intro.place",
                             "place/GameMenus.place"}) {
        const SPlaceFile place(ReadThroughFileSystem(file));
        for (const PlaceSDK::CPlaceLayer* layer : place.doc.GetLayers()) {
            for (PlaceSDK::CPlaceObject* object : layer->GetObjects()) {
                if (object->GetKind() != PlaceSDK::PlaceObjectSprite) {
                    continue;
                }
                const auto* picture = static_cast<PlaceSDK::CPlaceSpriteObject*>(object);
                if (picture->GetSprite() != nullptr) {
                    shown.emplace(picture->GetSprite()->GetFile()->GetName().c_str(),
                                  picture->GetSprite()->GetName().c_str());
                }
            }
        }
    }
    EXPECT_FALSE(shown.empty());

    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    const ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites = new Ostrel::Graphics::CSprFileLocalManager(graphics);
    for (const DemoData::SPlaceholderSprite& placeholder : placeholders) {
        const std::string where = placeholder.file + " " + placeholder.sprite;
        EXPECT_FALSE(met.contains(placeholder.sprite)) << where;
        EXPECT_FALSE(shown.contains({placeholder.file, placeholder.sprite})) << where;
        const ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file = sprites->LoadSprFileNow(placeholder.file.c_str());
        ASSERT_NE(file, nullptr) << where;
        EXPECT_NE(file->GetSprite(placeholder.sprite.c_str(), false), nullptr) << where;
    }
}

// The real sound driver over a device without output, as the game runs without a sound card.
class DemoSoundTest : public DemoPackTest {
protected:
    void SetUp() override
    {
        Ostrel::Sound::SoundDriver_DSound::CSoundDriver_DSound::CParams params;
        params.deviceFactory = [](std::string&) {
            return std::make_unique<Ostrel::Platform::CAudioDevice>(Ostrel::Platform::CAudioMixer::Create(44100));
        };
        ASSERT_TRUE(m_driver.Init(&params, 44100, 0));
        m_manager.SetDriver(&m_driver);
        m_manager.Init();
    }

    void TearDown() override
    {
        m_manager.ReleaseSampleManager();
        m_driver.Shutdown();
        m_manager.SetDriver(nullptr);
    }

    Ostrel::Sound::CSoundManager& m_manager = Ostrel::Sound::CSoundManager::GetInstance();
    Ostrel::Sound::SoundDriver_DSound::CSoundDriver_DSound m_driver{&m_manager};
};

// All six parts are loaded at once here: a file that two entries name would be shared and logged as a
// duplicate, so none may be.
TEST_F(DemoSoundTest, EverySoundPartLoadsAndPlaysWhatTheScreensAskFor)
{
    OstrelTest::CLogCapture log;
    Ostrel::Sound::CSampleBank bank;
    bank.Load();
    std::map<std::string, ref_ptr<Ostrel::Sound::CSampleBankPart>> parts;
    for (const char* name : {"common", "main_menu", "interier", "game", "comix", "final_comix"}) {
        ref_ptr<Ostrel::Sound::CSampleBankPart> part;
        ASSERT_NO_THROW(part = bank.GetPart(name)) << name;
        part->GetDescription().LoadSamples(part->GetLocalManager(), false);
        part->SetLoaded(true);
        parts.emplace(name, part);
    }
    for (const SSoundNeed& need : kSounds) {
        Ostrel::Sound::CSampleBankPart& part = *parts.at(need.part);
        if (need.music) {
            const auto* music = part.GetDescription().FindMusic(need.id);
            ASSERT_NE(music, nullptr) << need.part << " " << need.id;
            EXPECT_NE(music->sample, nullptr) << need.part << " " << need.id;
        } else {
            const auto* effect = part.GetDescription().FindEntry(need.id);
            ASSERT_NE(effect, nullptr) << need.part << " " << need.id;
            EXPECT_NE(effect->sample, nullptr) << need.part << " " << need.id;
            EXPECT_TRUE(part.PlayFX(need.id)) << need.part << " " << need.id;
            part.StopFX(need.id);
        }
    }
    parts.clear();
    bank.StopAll();
    EXPECT_EQ(log.Count("Duplicate Sample FileName Found"), 0) << log.Text();
    EXPECT_EQ(log.Count("Duplicate Sound FX name found"), 0) << log.Text();
}

// The game mounts data.<language>.dat after data.dat: its files replace those of the main pack.
TEST(DemoLanguagePackTest, LastMountedPackWins)
{
    Ostrel::CFileSystem fileSystem;
    ASSERT_TRUE(fileSystem.MountPak((kDemoFolder / "data.dat").string().c_str()));
    const auto read = [&fileSystem](const char* name) {
        Ostrel::CFile file;
        EXPECT_TRUE(fileSystem.OpenFile(file, name)) << name;
        std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
        file.Read(bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    };
    const std::vector<uint8_t> main = read("spr/loading.spr");
    ASSERT_TRUE(fileSystem.MountPak((kDemoFolder / "data.en.dat").string().c_str()));
    const std::vector<uint8_t> replaced = read("spr/loading.spr");
    EXPECT_FALSE(replaced.empty());
    EXPECT_NE(replaced, main);
    EXPECT_EQ(read("spr/fonts.spr"), OstrelTest::Bytes(OstrelTest::ReadText(kDemoFolder / "data" / "spr/fonts.spr")));
}

// Settings.folder.xml's run: no pack, the data folder, names found whatever their case.
TEST(DemoFolderTest, FolderModeFindsEveryFileWhateverItsCase)
{
    Ostrel::CFileSystem fileSystem;
    fileSystem.SetFolderMode(true);
    ASSERT_TRUE(fileSystem.SetRootFolder((kDemoFolder / "data").string().c_str()));
    for (const std::string& name : ManifestDataFiles()) {
        std::string shouted = name;
        for (char& character : shouted) {
            character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
        }
        Ostrel::CFile file;
        EXPECT_TRUE(fileSystem.OpenFile(file, shouted.c_str())) << shouted;
    }
    const std::string settings = OstrelTest::ReadText(kDemoFolder / "Settings.folder.xml");
    EXPECT_NE(settings.find("packfile=\"0\""), std::string::npos);
}

} // namespace
