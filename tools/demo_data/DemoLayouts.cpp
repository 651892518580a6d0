#include "tools/demo_data/DemoLayouts.h"

#include <algorithm>
#include <memory>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/animated/AnimatedPlaceObjects.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneChunks.h"
#include "engine/scene/controllers/BezierController.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/NoiseController.h"
#include "game/app/generated/SceneTables.h"
#include "engine/sdk/place/GlintLibrary.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/spr/SpriteLib.h"
#include "tools/placetool/PlaceLayout.h"

namespace DemoData {

namespace {

using PlaceSDK::ECustomPropertyType;

// The one kind each key is read with by the controls, the controls builder and the game's builder
// modifier; a key stored with another kind makes the reader throw.
const std::map<std::string, int32_t>& GetKnownKeys()
{
    static const std::map<std::string, int32_t> keys = {
        {"class", PlaceSDK::PropertyString},      {"id", PlaceSDK::PropertyInt},
        {"text_id", PlaceSDK::PropertyString},    {"text", PlaceSDK::PropertyString},
        {"clone", PlaceSDK::PropertyInt},         {"font", PlaceSDK::PropertyString},
        {"visible", PlaceSDK::PropertyBool},      {"child", PlaceSDK::PropertyBool},
        {"transparent", PlaceSDK::PropertyBool},  {"wordwrap", PlaceSDK::PropertyBool},
        {"center", PlaceSDK::PropertyBool},       {"vcenter", PlaceSDK::PropertyBool},
        {"pb_oneframe", PlaceSDK::PropertyBool},  {"pb_twoframe", PlaceSDK::PropertyBool},
        {"pb_resizeable", PlaceSDK::PropertyBool}, {"clip", PlaceSDK::PropertyBool},
        {"no_clip", PlaceSDK::PropertyBool},
    };
    return keys;
}

// A document with its factory and libraries, as the engine holds one.
struct SDocument {
    SDocument() { emitters.SetDocument(&doc); }

    PlaceSDK::CPlaceFileFactory factory;
    SprSDK::CSprSpriteLib sprites;
    PlaceSDK::CGlintLibrary emitters;
    PlaceSDK::CPlaceDoc doc{&factory, &sprites, &emitters};
};

std::string Where(const SLayoutLayer& layer, const SLayoutObject& object)
{
    return "object '" + object.name + "' of layer '" + layer.name + "'";
}

void CheckLayout(const SLayoutFile& layout, const CSpriteIndex& sprites)
{
    for (const SLayoutLayer& layer : layout.layers) {
        if (layer.dialog && layer.objects.empty()) {
            throw CGenerationError(layout.name, "dialog layer '" + layer.name + "' has no objects");
        }
        for (const SLayoutObject& object : layer.objects) {
            for (const SLayoutProperty& property : object.properties) {
                if (PlaceSDK::GetPropertyTypeName(property.kind) == nullptr) {
                    throw CGenerationError(layout.name, Where(layer, object) + ": property '" + property.key +
                                                            "' has the unknown kind " + std::to_string(property.kind));
                }
                const auto known = GetKnownKeys().find(property.key);
                if (known != GetKnownKeys().end() && known->second != property.kind) {
                    throw CGenerationError(layout.name, Where(layer, object) + ": property '" + property.key +
                                                            "' is read as " +
                                                            PlaceSDK::GetPropertyTypeName(known->second) + ", not " +
                                                            PlaceSDK::GetPropertyTypeName(property.kind));
                }
            }
            if (!object.sprite.empty()) {
                const auto file = sprites.find(object.spriteFile);
                if (file == sprites.end() || !file->second.contains(object.sprite)) {
                    throw CGenerationError(layout.name, Where(layer, object) + " shows sprite '" + object.sprite +
                                                            "', which '" + object.spriteFile + "' lacks");
                }
            }
        }
    }
}

PlaceSDK::CCustomPropertyDef& Definition(PlaceSDK::CPlaceDoc& doc, const SLayoutProperty& property)
{
    PlaceSDK::CCustomDocProperty& definitions = doc.GetDefinitions();
    if (PlaceSDK::CCustomPropertyDef* found = definitions.FindByName(property.key.c_str())) {
        return *found;
    }
    return *definitions.Add(property.key.c_str(), property.kind, definitions.GetNextId());
}

SprSDK::CSprSprite* LibrarySprite(SprSDK::CSprSpriteLib& library, const SLayoutObject& object)
{
    SprSDK::CSprSpriteFile* file = library.FindSpriteFile(object.spriteFile.c_str());
    if (file == nullptr) {
        file = library.AddSpriteFile(object.spriteFile.c_str());
    }
    if (SprSDK::CSprSprite* sprite = file->FindSprite(object.sprite.c_str())) {
        return sprite;
    }
    std::unique_ptr<SprSDK::CSprSprite> sprite = library.NewSprite(file);
    sprite->SetName(object.sprite.c_str());
    file->GetSprites().push_back(sprite.get());
    return sprite.release();
}

void BuildDocument(SDocument& document, const SLayoutFile& layout)
{
    PlaceSDK::CPlaceDoc& doc = document.doc;
    for (const SLayoutLayer& source : layout.layers) {
        PlaceSDK::CPlaceLayer* layer = document.factory.CreateLayer(&doc);
        layer->m_name = source.name.c_str();
        document.factory.AddLayer(&doc, layer);
        for (const SLayoutObject& item : source.objects) {
            auto* object = static_cast<PlaceSDK::CPlaceSpriteObject*>(document.factory.CreateSpriteObject(&doc));
            object->m_name = item.name.c_str();
            PlaceSDK::CPlaceRect& rect = object->GetRect();
            rect.m_Width = item.width;
            rect.m_Height = item.height;
            rect.m_x = item.left + item.width / 2;
            rect.m_y = item.top + item.height / 2;
            if (!item.sprite.empty()) {
                object->SetSprite(LibrarySprite(document.sprites, item));
            }
            for (const SLayoutProperty& property : item.properties) {
                PlaceSDK::CCustomPropertyValue value;
                value.definition = &Definition(doc, property);
                value.stringValue = property.text.c_str();
                value.intValue = property.number;
                value.boolValue = property.flag;
                object->GetPropertyValues().Add(value);
            }
            document.factory.AddObjectToLayer(layer, object);
        }
    }
}

// The scene reader and writer create the controllers and wrappers by their registered names.
void EnsureSceneTypes()
{
    Ostrel::Scene::EnsureSceneReadingTypes();
    Ostrel::Graphics::PlaceFile::RegisterAnimatedPlaceTypes();
}

// The document as the engine reads it from the bytes, with the saved ids of its objects.
void ReadDocument(SDocument& document, Ostrel::CArchive& archive)
{
    document.doc.Serialize(archive);
    document.doc.FinishLoading();
}

CBytes WriteScene(const SLayoutFile& layout, const CBytes& documentBytes)
{
    EnsureSceneTypes();
    if (layout.scene == nullptr) {
        return PlaceTool::WriteSceneTrailer(nullptr);
    }
    SDocument document;
    Ostrel::CMemoryFile file(documentBytes.data(), static_cast<int>(documentBytes.size()));
    Ostrel::CArchive archive(file, false);
    ReadDocument(document, archive);
    const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene = layout.scene(document.doc);
    CBytes trailer = PlaceTool::WriteSceneTrailer(scene.get());
    // The wrappers and controllers refer to each other: the scene lets them go explicitly.
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    return trailer;
}

std::string PropertyText(PlaceSDK::CPlaceObject& object, const char* key)
{
    const PlaceSDK::CCustomPropertyValue* value = object.GetPropertyValues().FindProperty(key);
    return value != nullptr ? value->stringValue.c_str() : "";
}

} // namespace

CBytes WritePlaceFile(const SLayoutFile& layout, const CSpriteIndex& sprites)
{
    CheckLayout(layout, sprites);
    SDocument document;
    BuildDocument(document, layout);
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    try {
        document.doc.Serialize(archive);
    } catch (const Ostrel::CException& exception) {
        throw CGenerationError(layout.name, exception.GetMessage().c_str());
    }
    const uint8_t* begin = file.GetBuffer();
    CBytes bytes(begin, begin + file.GetSize());
    CBytes trailer;
    try {
        trailer = WriteScene(layout, bytes);
    } catch (const Ostrel::CException& exception) {
        throw CGenerationError(layout.name, exception.GetMessage().c_str());
    }
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

void CheckPlaceFile(const SLayoutFile& layout, const CBytes& bytes)
{
    EnsureSceneTypes();
    SDocument document;
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene = new Ostrel::Scene::CScene();
    try {
        ReadDocument(document, archive);
        archive.ReadUInt32();
        archive.ReadUInt32();
        Ostrel::CFileChunk header;
        if (!archive.ReadChunkHeader(header, 0)) {
            throw CGenerationError(layout.name, "no chunk header before the scene");
        }
        Ostrel::Graphics::PlaceFile::CPlaceSceneLoad load(&document.doc);
        const Ostrel::CArchiveContextScope attached(archive, &load);
        scene->Serialize(archive);
    } catch (const Ostrel::CException& exception) {
        throw CGenerationError(layout.name, exception.GetMessage().c_str());
    }
    std::string mismatch;
    if (layout.generatedTable != nullptr) {
        mismatch = __SceneGeneratedCode::FindSceneMismatch(*layout.generatedTable, scene.get());
    }
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    if (!mismatch.empty()) {
        throw CGenerationError(layout.name, "the scene does not match its generated scene class: " + mismatch);
    }
    if (file.Tell() != static_cast<int>(bytes.size())) {
        throw CGenerationError(layout.name, std::to_string(bytes.size() - static_cast<size_t>(file.Tell())) +
                                                " bytes follow the scene");
    }
    const std::vector<PlaceSDK::CPlaceLayer*>& layers = document.doc.GetLayers();
    if (layers.size() != layout.layers.size()) {
        throw CGenerationError(layout.name, "reads back with another number of layers");
    }
    for (size_t index = 0; index < layers.size(); ++index) {
        const SLayoutLayer& expected = layout.layers[index];
        const std::vector<PlaceSDK::CPlaceObject*>& objects = layers[index]->GetObjects();
        if (expected.name != layers[index]->m_name.c_str() || objects.size() != expected.objects.size()) {
            throw CGenerationError(layout.name, "layer '" + expected.name + "' reads back otherwise");
        }
        for (size_t at = 0; at < objects.size(); ++at) {
            for (const SLayoutProperty& property : expected.objects[at].properties) {
                const PlaceSDK::CCustomPropertyValue* value =
                    objects[at]->GetPropertyValues().FindProperty(property.key.c_str());
                if (value == nullptr || value->definition == nullptr || value->definition->type != property.kind ||
                    (property.kind == PlaceSDK::PropertyString && PropertyText(*objects[at], property.key.c_str()) !=
                                                                      property.text) ||
                    (property.kind == PlaceSDK::PropertyInt && value->intValue != property.number) ||
                    (property.kind == PlaceSDK::PropertyBool && value->boolValue != property.flag)) {
                    throw CGenerationError(layout.name, Where(expected, expected.objects[at]) + ": property '" +
                                                            property.key + "' reads back otherwise");
                }
            }
        }
    }
}

namespace {

SLayoutProperty Text(const char* key, const char* value)
{
    return {key, PlaceSDK::PropertyString, value, 0, false};
}

SLayoutProperty Number(const char* key, int32_t value)
{
    return {key, PlaceSDK::PropertyInt, "", value, false};
}

SLayoutProperty Flag(const char* key, bool value)
{
    return {key, PlaceSDK::PropertyBool, "", 0, value};
}

} // namespace

const SLayoutFile& GetLoadingLayout()
{
    // The loading screen's dialog on the 1024 x 765 canvas: the backdrop is moved to cover the
    // whole window by the screen itself.
    static const SLayoutFile layout = {
        "place/loading.place",
        {{"LoadingDlg",
          true,
          {
              {"LoadingDlg", "", "", 0, 0, 1024, 765, {Text("class", "CMenuDialog")}},
              {"backdrop",
               "spr/loading.spr",
               "loading_back",
               -171,
               -17,
               1366,
               800,
               {Text("class", "Ostrel::Controls::CImage"), Number("id", 1010)}},
              {"emblem", "spr/loading.spr", "loading_emblem", 412, 150, 200, 200, {Text("class", "Ostrel::Controls::CImage")}},
              {"progress_frame",
               "spr/loading.spr",
               "progress_back",
               202,
               600,
               620,
               40,
               {Text("class", "Ostrel::Controls::CImage")}},
              {"progress",
               "spr/loading.spr",
               "progress_fill",
               206,
               604,
               612,
               32,
               {Text("class", "CMenuProgressBar"), Number("id", 1001), Flag("pb_oneframe", true)}},
              {"tip",
               "",
               "",
               112,
               660,
               800,
               60,
               {Text("class", "Ostrel::Controls::CStatic"), Number("id", 1002), Text("font", "simple_decor"), Flag("wordwrap", true),
                Flag("center", true)}},
          }}},
    };
    return layout;
}

namespace {

Ostrel::ref_ptr<Ostrel::Scene::CLinearFloatCtrl> Line(double end, float from, float to)
{
    Ostrel::ref_ptr<Ostrel::Scene::CLinearFloatCtrl> line(new Ostrel::Scene::CLinearFloatCtrl());
    line->SetValueAtTime(0.0, Ostrel::Reflection::MakeValue(from), 0);
    line->SetValueAtTime(end, Ostrel::Reflection::MakeValue(to), 0);
    return line;
}

Ostrel::ref_ptr<Ostrel::Scene::CBezierFloatCtrl> Curve(double end, float from, float to)
{
    Ostrel::ref_ptr<Ostrel::Scene::CBezierFloatCtrl> curve(new Ostrel::Scene::CBezierFloatCtrl());
    curve->SetValueAtTime(0.0, Ostrel::Reflection::MakeValue(from), 0);
    curve->SetValueAtTime(end, Ostrel::Reflection::MakeValue(to), 0);
    return curve;
}

// The first picture moves in slowly while it shows: the splash plays the animation named after the
// picture's layer and shows the picture for the animation's length less one second (2.5 s).
Ostrel::ref_ptr<Ostrel::Scene::CScene> MakeBrandScene(const PlaceSDK::CPlaceDoc& document)
{
    constexpr double kLength = 3.5;
    PlaceSDK::CPlaceObject* picture = document.GetLayers().at(0)->GetObjects().at(0);
    const Ostrel::ref_ptr<CAniSpriteObject> wrapper(
        new CAniSpriteObject(static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(picture)));
    const Ostrel::ref_ptr<Ostrel::Scene::CVector2Controller> zoom(new Ostrel::Scene::CVector2Controller());
    zoom->SetParamControllerAt(Curve(kLength, 100.0f, 106.0f).get(), 0);
    zoom->SetParamControllerAt(Curve(kLength, 100.0f, 106.0f).get(), 1);
    wrapper->SetParamControllerAt(zoom.get(), wrapper->FindParamByPropertyName("Zoom"));
    wrapper->SetParamControllerAt(Line(kLength, 100.0f, 100.0f).get(), wrapper->FindParamByPropertyName("Opacity"));

    const Ostrel::ref_ptr<Ostrel::Scene::CSubScene> animation(new Ostrel::Scene::CSubScene());
    animation->SetName("splash_1");
    animation->SetLength(kLength);
    animation->AddChild(wrapper.get());
    Ostrel::ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene());
    scene->AddSubScene(animation.get());
    return scene;
}

} // namespace

const SLayoutFile& GetBrandLayout()
{
    static const SLayoutFile layout = {
        "place/brand.place",
        {
            {"splash_1", false, {{"splash_1", "spr/brand.spr", "splash_1", 0, 0, 1024, 765, {}}}},
            {"splash_2", false, {{"splash_2", "spr/brand.spr", "splash_2", 0, 0, 1024, 765, {}}}},
            {"maker_splash", false, {{"maker_splash", "spr/brand.spr", "maker_splash", 0, 0, 1024, 765, {}}}},
        },
        &MakeBrandScene,
        &__SceneGeneratedCode::GetBrandTable(),
    };
    return layout;
}

namespace {

SLayoutObject Control(const char* name, const char* className, int32_t id, float left, float top, float width,
                      float height, const char* text = nullptr)
{
    SLayoutObject object{name, "", "", left, top, width, height, {Text("class", className), Number("id", id)}};
    if (text != nullptr) {
        object.properties.push_back(Text("text", text));
    }
    return object;
}

// A value held from start to end: the scene skips controllers of one key, so two equal keys.
Ostrel::ref_ptr<Ostrel::Scene::CLinearFloatCtrl> Held(float value)
{
    return Line(1.0, value, value);
}

// The menu's background moves as its generated class plays it: six pennants sway (noise on the
// angle, opacity held), the mill's sails turn through their frames and the clouds drift.
Ostrel::ref_ptr<Ostrel::Scene::CScene> MakeMainMenuScene(const PlaceSDK::CPlaceDoc& document)
{
    // Object 0 of the layer is the still background; the animated objects follow it.
    const std::vector<PlaceSDK::CPlaceObject*>& objects = document.GetLayers().at(0)->GetObjects();
    const auto wrap = [&](size_t index) {
        return Ostrel::ref_ptr<CAniSpriteObject>(
            new CAniSpriteObject(static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(objects.at(index + 1))));
    };
    const Ostrel::ref_ptr<Ostrel::Scene::CSubScene> animation(new Ostrel::Scene::CSubScene());
    animation->SetName("MainMenuAnim");
    animation->SetLength(600.0);
    for (size_t index = 0; index < 6; ++index) {
        const Ostrel::ref_ptr<CAniSpriteObject> flag = wrap(index);
        const Ostrel::ref_ptr<Ostrel::Scene::CNoiseFloatControl> sway(new Ostrel::Scene::CNoiseFloatControl());
        Ostrel::Scene::Direct::SNoiseSettings settings;
        settings.phase = 1000.0f + 37.0f * static_cast<float>(index);
        settings.frequency = 0.7f;
        settings.strength = 6.0f;
        sway->SetSettings(settings);
        flag->SetParamControllerAt(sway.get(), flag->FindParamByPropertyName("Angle"));
        flag->SetParamControllerAt(Held(100.0f).get(), flag->FindParamByPropertyName("Opacity"));
        animation->AddChild(flag.get());
    }
    const Ostrel::ref_ptr<CAniSpriteObject> mill = wrap(6);
    // Two frames a second for the whole length.
    mill->SetParamControllerAt(Line(600.0, 0.0f, 1200.0f).get(), mill->FindParamByPropertyName("Frame"));
    animation->AddChild(mill.get());
    const Ostrel::ref_ptr<CAniSpriteObject> clouds = wrap(7);
    const Ostrel::ref_ptr<Ostrel::Scene::CVector2Controller> drift(new Ostrel::Scene::CVector2Controller());
    drift->SetParamControllerAt(Line(600.0, 0.0f, 6000.0f).get(), 0);
    drift->SetParamControllerAt(Held(0.0f).get(), 1);
    clouds->SetParamControllerAt(drift.get(), clouds->FindParamByPropertyName("SpriteOffset"));
    animation->AddChild(clouds.get());

    Ostrel::ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene());
    scene->AddSubScene(animation.get());
    return scene;
}

} // namespace

const SLayoutFile& GetMainMenuLayout()
{
    // The menu's controls without pictures: the buttons show their captions.
    static const SLayoutFile layout = {
        "place/MainMenuDlg.place",
        {
            {"MainMenuAnim",
             false,
             {
                 {"menu_back", "spr/main_menu.spr", "menu_back", 0, 0, 1024, 765, {}},
                 {"flag_1", "spr/main_menu.spr", "menu_flag", 60, 420, 40, 64, {}},
                 {"flag_2", "spr/main_menu.spr", "menu_flag", 180, 380, 40, 64, {}},
                 {"flag_3", "spr/main_menu.spr", "menu_flag", 300, 440, 40, 64, {}},
                 {"flag_4", "spr/main_menu.spr", "menu_flag", 690, 430, 40, 64, {}},
                 {"flag_5", "spr/main_menu.spr", "menu_flag", 810, 390, 40, 64, {}},
                 {"flag_6", "spr/main_menu.spr", "menu_flag", 930, 450, 40, 64, {}},
                 {"mill", "spr/main_menu.spr", "menu_mill", 850, 250, 96, 96, {}},
                 {"clouds", "spr/main_menu.spr", "menu_clouds", 0, 20, 1024, 120, {}},
             }},
            {"MainMenuDlg",
             true,
             {
                 Control("MainMenuDlg", "CMenuDialog", 0, 0, 0, 1024, 765),
                 Control("bottom_panel", "Ostrel::Controls::CPanel", 999, 0, 665, 1024, 100),
                 Control("profile_panel", "Ostrel::Controls::CPanel", 998, 824, 0, 200, 60),
                 Control("play", "KXMenu::CMainMenuButton", 1001, 412, 250, 200, 40, "Play"),
                 Control("options", "KXMenu::CMainMenuButton", 1002, 412, 300, 200, 40, "Options"),
                 Control("profiles", "KXMenu::CMainMenuButton", 1003, 412, 350, 200, 40, "Players"),
                 Control("help", "KXMenu::CMainMenuButton", 1006, 412, 400, 200, 40, "Help"),
                 Control("interior", "KXMenu::CMainMenuButton", 1011, 412, 450, 200, 40, "Home"),
                 Control("quit", "KXMenu::CMainMenuButton", 1004, 412, 500, 200, 40, "Quit"),
                 Control("player", "KXMenu::CMainMenuButton", 1007, 834, 10, 180, 40),
                 Control("note", "Ostrel::Controls::CStatic", 1008, 20, 700, 400, 30),
                 Control("version", "Ostrel::Controls::CStatic", 1009, 904, 700, 100, 30),
             }},
            {"ProfileConfigDlg", true, {Control("ProfileConfigDlg", "CKXProfileDlg", 0, 312, 200, 400, 300)}},
            {"PlayerNameDlg",
             true,
             {
                 Control("PlayerNameDlg", "CPlayerNameDlg", 0, 312, 250, 400, 200),
                 Control("ok", "CMenuButton", 102, 150, 140, 100, 40, "OK"),
             }},
        },
        &MakeMainMenuScene,
        &__SceneGeneratedCode::GetMainMenuTable(),
    };
    return layout;
}

const SLayoutFile& GetCommonMenuLayout()
{
    static const SLayoutFile layout = {
        "place/CommonMenuDlg.place",
        {
            {"OptionsDlg",
             true,
             {
                 Control("OptionsDlg", "CKXOptionsDlg", 0, 312, 200, 400, 300),
                 Control("music", "Ostrel::Controls::CSlider", 2010, 50, 80, 300, 20),
                 Control("effects", "Ostrel::Controls::CSlider", 2011, 50, 140, 300, 20),
             }},
            {"YesNoDlg",
             true,
             {
                 Control("YesNoDlg", "CMenuDialog", 0, 312, 250, 400, 200),
                 Control("title", "Ostrel::Controls::CStatic", 203, 20, 20, 360, 30),
                 Control("text", "Ostrel::Controls::CStatic", 204, 20, 60, 360, 60),
                 Control("yes", "CMenuButton", 201, 60, 140, 100, 40, "Yes"),
                 Control("no", "CMenuButton", 202, 240, 140, 100, 40, "No"),
             }},
            // The comics' skip button and the balloon body: the balloon window hands its picture
            // to the body, which scales it behind the printing text of child 1.
            {"ComixSkipNextDlg",
             true,
             {
                 Control("ComixSkipNextDlg", "CMenuDialog", 0, 884, 690, 130, 60),
                 Control("skip", "CMenuButton", 5000, 10, 10, 110, 40, "Skip"),
             }},
            {"ComixBalloon",
             true,
             {
                 Control("ComixBalloon", "KXMenu::CComixScaledBalloon", 0, 0, 0, 300, 200),
                 {"text",
                  "",
                  "",
                  20,
                  30,
                  260,
                  140,
                  {Text("class", "CMenuPrintedStatic"), Number("id", 1), Text("font", "simple_decor"),
                   Flag("wordwrap", true)}},
             }},
        },
    };
    return layout;
}

const SLayoutFile& GetHelpLayout()
{
    static const SLayoutFile layout = {
        "place/help.place",
        {{"HelpDlg", true, {Control("HelpDlg", "KXMenu::CKXHelpLogDlg", 0, 112, 82, 800, 600)}}},
    };
    return layout;
}

const std::vector<std::string>& GetIntroBalloons()
{
    // The intro's balloon states in order; each names its layer and its locale text.
    static const std::vector<std::string> balloons = {
        "COMIX_INTRO_1_1", "COMIX_INTRO_1_2", "COMIX_INTRO_2_1", "COMIX_INTRO_2_2", "COMIX_INTRO_2_3",
        "COMIX_INTRO_2_4", "COMIX_INTRO_2_5", "COMIX_INTRO_3_1", "COMIX_INTRO_3_2", "COMIX_INTRO_3_3",
        "COMIX_INTRO_3_4", "COMIX_INTRO_3_5", "COMIX_INTRO_4_1"};
    return balloons;
}

void CheckBalloonTexts(const std::vector<std::pair<std::string, std::string>>& strings, const std::string& fileName)
{
    for (const std::string& balloon : GetIntroBalloons()) {
        if (std::none_of(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == balloon; })) {
            throw CGenerationError(fileName, "the intro balloon '" + balloon + "' has no text");
        }
    }
}

const SLayoutFile& GetIntroComixLayout()
{
    static const SLayoutFile layout = [] {
        SLayoutFile file{"place/comix_intro.place", {}};
        for (const char* page : {"page_1", "page_2", "page_3", "page_4"}) {
            file.layers.push_back({page, false, {{page, "spr/comix.spr", page, 0, 0, 1024, 765, {}}}});
        }
        // Balloons of one page stand apart on a grid, so that several can show at once.
        int index = 0;
        for (const std::string& state : GetIntroBalloons()) {
            const auto column = static_cast<float>(index % 3);
            const auto row = static_cast<float>((index / 3) % 3);
            ++index;
            file.layers.push_back({state,
                                   true,
                                   {{state, "spr/comix.spr", "balloon", 40 + 330 * column, 40 + 220 * row, 300, 200,
                                     {Text("class", "KXMenu::CComixBallonWnd")}}}});
        }
        return file;
    }();
    return layout;
}

void AddLayouts(CDataSet& set, const CSpriteIndex& sprites)
{
    for (const SLayoutFile* layout : {&GetLoadingLayout(), &GetBrandLayout(), &GetMainMenuLayout(),
                                      &GetCommonMenuLayout(), &GetHelpLayout(), &GetIntroComixLayout()}) {
        CBytes bytes = WritePlaceFile(*layout, sprites);
        CheckPlaceFile(*layout, bytes);
        set.Add(layout->name, std::move(bytes));
    }
}

} // namespace DemoData
