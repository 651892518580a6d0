/*
 * Describes the layouts of the menus, loading screen, splashes and comics as tables in code and
 * turns each into the bytes of a place file. AddLayouts drives the work: CheckReadable tests the
 * geometry, WritePlaceFile builds a document and serializes it, CheckPlaceFile reads the bytes
 * back, and then they join the data set. A place file here is the document followed by a scene
 * trailer, and the scene is built on a document read again from the bytes just written. Layouts
 * are function statics built on first use; layer and object order in them matters, since scenes
 * and checks find things by index. Failures are thrown as CGenerationError with the name of the
 * file at fault.
 */
#include "tools/demo_data/DemoLayouts.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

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
#include "tools/demo_data/DemoArt.h"
#include "tools/demo_data/PlaceReadBack.h"
#include "tools/placetool/PlaceLayout.h"

namespace DemoData {

namespace {

using PlaceSDK::ECustomPropertyType;

// The one kind each key is read with by the controls, the controls builder and the game's builder
// modifier; a key stored with another kind makes the reader throw.
const std::map<std::string, int32_t>& GetKnownKeys()
{
    // A key that is not listed here passes CheckLayout with whatever kind it was given, as "layer"
    // and "check" do in the layouts below. Add a key once its reader expects one fixed kind, so
    // that a mismatch stops the generation rather than the reader.
    static const std::map<std::string, int32_t> keys = {
        {"class", PlaceSDK::PropertyString},      {"id", PlaceSDK::PropertyInt},
        {"text_id", PlaceSDK::PropertyString},    {"text", PlaceSDK::PropertyString},
        {"clone", PlaceSDK::PropertyInt},         {"font", PlaceSDK::PropertyString},
        {"visible", PlaceSDK::PropertyBool},      {"child", PlaceSDK::PropertyBool},
        {"transparent", PlaceSDK::PropertyBool},  {"wordwrap", PlaceSDK::PropertyBool},
        {"center", PlaceSDK::PropertyBool},       {"vcenter", PlaceSDK::PropertyBool},
        {"pb_oneframe", PlaceSDK::PropertyBool},  {"pb_twoframe", PlaceSDK::PropertyBool},
        {"pb_resizeable", PlaceSDK::PropertyBool}, {"clip", PlaceSDK::PropertyBool},
        {"no_clip", PlaceSDK::PropertyBool},      {"__SpriteViewMode__", PlaceSDK::PropertyString},
    };
    return keys;
}

std::string Where(const SLayoutLayer& layer, const SLayoutObject& object)
{
    return "object '" + object.name + "' of layer '" + layer.name + "'";
}

// Runs before anything is built, so that a wrong table is reported with its layer and object and
// not as a failure deep in the serializer. It throws at the first problem it meets.
void CheckLayout(const SLayoutFile& layout, const CSpriteIndex& sprites)
{
    for (const SLayoutLayer& layer : layout.layers) {
        // The first object of a dialog layer is the dialog itself, the one the others are measured
        // against. CheckReadable passes over an empty dialog layer, so this is where one is
        // reported.
        if (layer.dialog && layer.objects.empty()) {
            throw CGenerationError(layout.name, "dialog layer '" + layer.name + "' has no objects");
        }
        for (const SLayoutObject& object : layer.objects) {
            for (const SLayoutProperty& property : object.properties) {
                // This test has to come before the comparison of kinds: that message puts the name
                // of property.kind into a string, and an unknown kind has a null name.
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
            // An object without a sprite is legal, since many controls are stored with properties
            // alone. With one, both the sprite file and the name inside it must be in the index.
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

// Definitions belong to the whole document, one for each key, and the first property to use a key
// fixes its kind. A later property of that key with another kind would share the first definition
// and then fail the kind comparison in CheckPlaceFile.
PlaceSDK::CCustomPropertyDef& Definition(PlaceSDK::CPlaceDoc& doc, const SLayoutProperty& property)
{
    PlaceSDK::CCustomDocProperty& definitions = doc.GetDefinitions();
    if (PlaceSDK::CCustomPropertyDef* found = definitions.FindByName(property.key.c_str())) {
        return *found;
    }
    return *definitions.Add(property.key.c_str(), property.kind, definitions.GetNextId());
}

// Finds or creates the library's entry for the object's sprite, so objects with the same picture
// share one entry: the six pennants of the main menu all lead to a single "menu_flag".
SprSDK::CSprSprite* LibrarySprite(SprSDK::CSprSpriteLib& library, const SLayoutObject& object)
{
    SprSDK::CSprSpriteFile* file = library.FindSpriteFile(object.spriteFile.c_str());
    if (file == nullptr) {
        file = library.AddSpriteFile(object.spriteFile.c_str());
    }
    if (SprSDK::CSprSprite* sprite = file->FindSprite(object.sprite.c_str())) {
        return sprite;
    }
    // The unique_ptr keeps the new sprite until the file's list holds its pointer, so a push_back
    // that throws does not leak it. Only then does release() give it up.
    std::unique_ptr<SprSDK::CSprSprite> sprite = library.NewSprite(file);
    sprite->SetName(object.sprite.c_str());
    file->GetSprites().push_back(sprite.get());
    return sprite.release();
}

// Text, number and flag are all copied whatever the property's kind; the definition's kind tells
// which of them counts. CheckPlaceFile accordingly compares only the field that belongs to the
// kind.
void AddProperties(PlaceSDK::CPlaceDoc& doc, PlaceSDK::CPlaceObject& object, const SLayoutObject& item)
{
    for (const SLayoutProperty& property : item.properties) {
        PlaceSDK::CCustomPropertyValue value;
        value.definition = &Definition(doc, property);
        value.stringValue = property.text.c_str();
        value.intValue = property.number;
        value.boolValue = property.flag;
        object.GetPropertyValues().Add(value);
    }
}

// No size and no pivot leave the points where they are given.
PlaceSDK::CPlaceObject* MakeOutline(SPlaceDocument& document, const SLayoutObject& item)
{
    PlaceSDK::CPlaceObject* object = document.factory.CreateSplineObject(&document.doc);
    object->m_name = item.name.c_str();
    PlaceSDK::CPlaceRect& rect = object->GetRect();
    rect.m_Width = 0;
    rect.m_Height = 0;
    rect.m_pivotX = 0;
    rect.m_pivotY = 0;
    PlaceSDK::CSplinePoints& points = object->GetSplineMask()->EditPointData();
    points.closed = true;
    // Both tangents lie on the point itself, so they add no bend of their own and the outline
    // keeps the corners it is given.
    for (const auto& [x, y] : item.outline) {
        PlaceSDK::CSplinePoint point;
        point.position = {x, y, 0.0f};
        point.inTangent = point.position;
        point.outTangent = point.position;
        point.inTangentKind = PlaceSDK::TangentFree;
        point.outTangentKind = PlaceSDK::TangentFree;
        points.points.push_back(point);
    }
    // The samples are derived from the points, so they are rebuilt only after the last point is
    // in.
    object->GetSplineMask()->RebuildSamples();
    AddProperties(document.doc, *object, item);
    return object;
}

// The item's content picks the kind of object: an outline wins over everything else, then members
// make a group, and what remains becomes a sprite object even when it shows no picture. Members
// are built by the same method, so groups may nest.
PlaceSDK::CPlaceObject* MakeObject(SPlaceDocument& document, const SLayoutObject& item)
{
    PlaceSDK::CPlaceDoc& doc = document.doc;
    if (!item.outline.empty()) {
        return MakeOutline(document, item);
    }
    PlaceSDK::CPlaceObject* object = item.members.empty() ? document.factory.CreateSpriteObject(&doc)
                                                          : document.factory.CreateGroupObject(&doc);
    object->m_name = item.name.c_str();
    PlaceSDK::CPlaceRect& rect = object->GetRect();
    rect.m_Width = item.width;
    rect.m_Height = item.height;
    // Layouts give the left top corner while the document's rectangle is placed by its middle. The
    // loading emblem at 412, 150 with a size of 200 x 200 is stored at 512, 250.
    rect.m_x = item.left + item.width / 2;
    rect.m_y = item.top + item.height / 2;
    if (!item.sprite.empty()) {
        // The cast relies on the item having no members, for only then was a sprite object created
        // above. An item must not carry both a sprite and members.
        static_cast<PlaceSDK::CPlaceSpriteObject*>(object)->SetSprite(LibrarySprite(document.sprites, item));
    }
    AddProperties(doc, *object, item);
    // A member's left and top are taken as they stand, on the same canvas as the group's; no
    // offset of the group is added here.
    for (const SLayoutObject& member : item.members) {
        document.factory.AddObjectToGroup(static_cast<PlaceSDK::CPlaceGroupObject*>(object), MakeObject(document, member));
    }
    return object;
}

// Keeps the layout's order of layers and objects. The scene makers pick their objects by index and
// CheckPlaceFile compares by index, so reordering here would break both.
void BuildDocument(SPlaceDocument& document, const SLayoutFile& layout)
{
    PlaceSDK::CPlaceDoc& doc = document.doc;
    for (const SLayoutLayer& source : layout.layers) {
        PlaceSDK::CPlaceLayer* layer = document.factory.CreateLayer(&doc);
        layer->m_name = source.name.c_str();
        document.factory.AddLayer(&doc, layer);
        for (const SLayoutObject& item : source.objects) {
            PlaceSDK::CPlaceObject* object = MakeObject(document, item);
            document.factory.AddObjectToLayer(layer, object);
        }
    }
}

// Builds the scene on a fresh document read from the serialized bytes, so its wrappers point at
// objects as a reader of the file gets them. The document is declared before the scene and is
// therefore destroyed after it, which keeps those objects alive as long as the wrappers. The
// trailer has to be written before the references are dropped, because that takes the scene apart.
CBytes WriteScene(const SLayoutFile& layout, const CBytes& documentBytes)
{
    EnsureSceneTypes();
    // A layout without a scene still gets a trailer, written for a null scene, so every file from
    // WritePlaceFile ends in one.
    if (layout.scene == nullptr) {
        return PlaceTool::WriteSceneTrailer(nullptr);
    }
    SPlaceDocument document;
    Ostrel::CMemoryFile file(documentBytes.data(), static_cast<int>(documentBytes.size()));
    // The flag false opens the archive for reading; WritePlaceFile passes true to write.
    Ostrel::CArchive archive(file, false);
    ReadDocument(document, archive);
    const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene = layout.scene(document.doc);
    CBytes trailer = PlaceTool::WriteSceneTrailer(scene.get());
    // The wrappers and controllers refer to each other: the scene lets them go explicitly.
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    return trailer;
}

// A missing key and an empty text both give an empty string. CheckPlaceFile tests the value for
// null first and so still tells the two apart.
std::string PropertyText(PlaceSDK::CPlaceObject& object, const char* key)
{
    const PlaceSDK::CCustomPropertyValue* value = object.GetPropertyValues().FindProperty(key);
    return value != nullptr ? value->stringValue.c_str() : "";
}

} // namespace

// Checks the layout, builds and serializes the document, then appends the scene trailer directly
// behind it with nothing in between. The two try blocks turn the engine's exceptions into
// CGenerationError, so that the caller learns which layout failed.
CBytes WritePlaceFile(const SLayoutFile& layout, const CSpriteIndex& sprites)
{
    CheckLayout(layout, sprites);
    SPlaceDocument document;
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
        // At this point `bytes` holds the document alone, which is what WriteScene reads back. The
        // trailer may be appended only after this call.
        trailer = WriteScene(layout, bytes);
    } catch (const Ostrel::CException& exception) {
        throw CGenerationError(layout.name, exception.GetMessage().c_str());
    }
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

// Compares what was read back with the layout: the number of layers, their names and object
// counts, and each listed property of the top objects. Positions, sizes and sprites are not
// compared here.
void CheckPlaceFile(const SLayoutFile& layout, const CBytes& bytes)
{
    SPlaceDocument document;
    ReadPlaceFileBack(layout.name, layout.generatedTable, bytes, document);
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
                // The null tests stand first because the later ones look through the pointers. For
                // a string, an int and a bool the stored value is compared too; for another kind a
                // matching definition is enough.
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

// `drawnBy` names the object of the layer whose picture carries the title; CheckReadable lets that
// object and those listed before it cover the area. An empty name matches no object of these
// layouts, so everything drawn in the layer must then keep clear.
SKeepClear TitleArea(const char* drawnBy, const SBox& box)
{
    return {drawnBy, static_cast<float>(box.left), static_cast<float>(box.top), static_cast<float>(box.right),
            static_cast<float>(box.bottom)};
}

} // namespace

// The first object is the dialog, and the rest must lie inside it unless they are pictures. The
// fill sits 4 units inside its frame at both ends: it runs from 206 to 206 + 612 = 818, the frame
// from 202 to 202 + 620 = 822. The frame comes before the fill and is a CMenuImage, which is why
// CheckReadable accepts the two on top of each other.
const SLayoutFile& GetLoadingLayout()
{
    // The loading screen's dialog on the 1024 x 765 canvas. The backdrop is stretched over the
    // whole window by the screen itself; the picture lies centred on the canvas, so that the name
    // on it stays between the emblem and the bar in any window.
    const SBox& picture = kLoadingPictureBox;
    static const SLayoutFile layout = {
        "place/loading.place",
        {{"LoadingDlg",
          true,
          {
              {"LoadingDlg", "", "", 0, 0, 1024, 765, {Text("class", "CMenuDialog")}},
              {"backdrop",
               "spr/loading.spr",
               "loading_fill",
               static_cast<float>(picture.left),
               static_cast<float>(picture.top),
               static_cast<float>(picture.right - picture.left),
               static_cast<float>(picture.bottom - picture.top),
               {Text("class", "CMenuImageColor"), Number("id", 1010)}},
              {"picture",
               "spr/loading.spr",
               "loading_back",
               static_cast<float>(picture.left),
               static_cast<float>(picture.top),
               static_cast<float>(picture.right - picture.left),
               static_cast<float>(picture.bottom - picture.top),
               {Text("class", "CMenuImage")}},
              {"emblem", "spr/loading.spr", "loading_emblem", 412, 150, 200, 200, {Text("class", "CMenuImage")}},
              {"progress_frame",
               "spr/loading.spr",
               "progress_back",
               202,
               600,
               620,
               40,
               {Text("class", "CMenuImage")}},
              // The fill grows from its caps and a stretched middle.
              {"progress",
               "spr/loading.spr",
               "bar_tiles",
               206,
               604,
               612,
               kBarHeight,
               {Text("class", "CMenuScalebleProgressBar"), Number("id", 1001)}},
              {"tip",
               "",
               "",
               112,
               660,
               800,
               60,
               {Text("class", "CMenuStatic"), Number("id", 1002), Text("font", "simple_decor"), Flag("wordwrap", true),
                Flag("center", true)}},
          },
          {TitleArea("picture", SceneTitleBox(kLoadingTitleCentre))}}},
    };
    return layout;
}

namespace {

// Two keys, at 0 and at `end`, with a straight run between them. Line(600.0, 0.0f, 1200.0f)
// therefore passes 600 at time 300.
Ostrel::ref_ptr<Ostrel::Scene::CLinearFloatCtrl> Line(double end, float from, float to)
{
    Ostrel::ref_ptr<Ostrel::Scene::CLinearFloatCtrl> line(new Ostrel::Scene::CLinearFloatCtrl());
    line->SetValueAtTime(0.0, Ostrel::Reflection::MakeValue(from), 0);
    line->SetValueAtTime(end, Ostrel::Reflection::MakeValue(to), 0);
    return line;
}

// Sets the same two keys as Line on a Bezier controller, so the values between them follow a curve
// and not a fixed rate.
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
    // One constant serves the keys and the length of the animation, so the movement ends exactly
    // with it. Changing it also changes how long the splash shows the picture.
    constexpr double kLength = 3.5;
    // Takes the first object of the first layer, so "splash_1" must stay the first layer of
    // GetBrandLayout. With no layer or no object, at() throws.
    PlaceSDK::CPlaceObject* picture = document.GetLayers().at(0)->GetObjects().at(0);
    const Ostrel::ref_ptr<CAniSpriteObject> wrapper(
        new CAniSpriteObject(static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(picture)));
    const Ostrel::ref_ptr<Ostrel::Scene::CVector2Controller> zoom(new Ostrel::Scene::CVector2Controller());
    // Both components get the same run from 100 to 106, so the picture grows evenly and keeps its
    // proportions.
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

// None of the three layers is a dialog, so CheckReadable passes over them. Only the first has an
// animation. The scene maker and the generated table belong together: the table goes to
// ReadPlaceFileBack when the file is checked.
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

// The base of the control helpers: an object without a picture that has "class" and "id" and, if
// `text` is not null, a "text" property. A null leaves the key out altogether, which is not the
// same as storing an empty text.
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
    // Counts the animated objects only; the + 1 steps over the still background. Index 0 is
    // "flag_1", 6 is "mill" and 7 is "clouds", so a new object in the layer "MainMenuAnim" shifts
    // these numbers unless it is added at the end.
    const auto wrap = [&](size_t index) {
        return Ostrel::ref_ptr<CAniSpriteObject>(
            new CAniSpriteObject(static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(objects.at(index + 1))));
    };
    const Ostrel::ref_ptr<Ostrel::Scene::CSubScene> animation(new Ostrel::Scene::CSubScene());
    animation->SetName("MainMenuAnim");
    // The keys of the mill and of the clouds end at this same time; change the three together, or
    // the movement stops early or is cut off.
    animation->SetLength(600.0);
    for (size_t index = 0; index < 6; ++index) {
        const Ostrel::ref_ptr<CAniSpriteObject> flag = wrap(index);
        const Ostrel::ref_ptr<Ostrel::Scene::CNoiseFloatControl> sway(new Ostrel::Scene::CNoiseFloatControl());
        Ostrel::Scene::Direct::SNoiseSettings settings;
        // Each pennant gets its own phase, from 1000 for the first to 1000 + 37 * 5 = 1185 for the
        // sixth. With one phase for all, the same noise would swing them in step.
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
    // The clouds move 6000 units in 600 seconds, which is 10 a second, and only sideways: the
    // second component is held at 0.
    drift->SetParamControllerAt(Line(600.0, 0.0f, 6000.0f).get(), 0);
    drift->SetParamControllerAt(Held(0.0f).get(), 1);
    clouds->SetParamControllerAt(drift.get(), clouds->FindParamByPropertyName("SpriteOffset"));
    animation->AddChild(clouds.get());

    Ostrel::ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene());
    scene->AddSubScene(animation.get());
    return scene;
}

} // namespace

namespace {

// Takes the object by value and returns it changed, so the helpers can be nested within a layout's
// table.
SLayoutObject WithFont(SLayoutObject object, const char* font)
{
    object.properties.push_back(Text("font", font));
    return object;
}

// A button on the four-state picture of "spr/controls.spr", stretched to its size; `textId` names
// its caption in the locale in place of a fixed text.
SLayoutObject Button(const char* name, const char* className, int32_t id, float left, float top, float width,
                     float height, const char* text, const char* textId = nullptr)
{
    // Both `text` and `textId` may be null, as for the "player" button and for the name in a
    // player row; the button is then stored without a caption.
    SLayoutObject object = WithFont(Control(name, className, id, left, top, width, height, text), "middle_font");
    object.spriteFile = "spr/controls.spr";
    object.sprite = "menu_button";
    if (textId != nullptr) {
        object.properties.push_back(Text("text_id", textId));
    }
    return object;
}

SLayoutObject MenuButton(const char* name, int32_t id, float top, const char* textId)
{
    // The left edge centres the button on the 1024 wide canvas: 412 + 200 / 2 = 512. Only the row
    // and the caption differ between the menu's buttons.
    return Button(name, "KXMenu::CMainMenuButton", id, 412, top, 200, 40, nullptr, textId);
}

// A label: centred text in the font; `wrap` breaks long text into lines.
SLayoutObject Label(const char* name, int32_t id, float left, float top, float width, float height, const char* font,
                    const char* text = nullptr, bool wrap = false)
{
    // Text that wraps is centred across the label only and starts at its top; a single line is
    // centred both ways. That is why "vcenter" is the opposite of `wrap`.
    SLayoutObject object = WithFont(Control(name, "CMenuStatic", id, left, top, width, height, text), font);
    object.properties.push_back(Flag("center", true));
    object.properties.push_back(Flag("vcenter", !wrap));
    if (wrap) {
        object.properties.push_back(Flag("wordwrap", true));
    }
    return object;
}

// A check box: a square button that keeps its checked state, drawn by the frame of its state.
SLayoutObject CheckBox(const char* name, int32_t id, float left, float top)
{
    SLayoutObject object = Control(name, "CMenuCheckButton", id, left, top, kCheckBoxSize, kCheckBoxSize);
    object.spriteFile = "spr/controls.spr";
    object.sprite = "check_box";
    object.properties.push_back(Flag("check", true));
    return object;
}

// A volume slider on its groove: the groove is a three-part picture of its own behind the slider.
std::vector<SLayoutObject> Slider(const char* name, int32_t id, float left, float top, float width)
{
    // The groove must come before the slider so that it lies behind it. Both have the same box,
    // which CheckReadable accepts because the groove is a CMenuImage and an area holds another of
    // equal size.
    SLayoutObject groove{"", "spr/controls.spr", "slider_track", left, top, width, kSliderHeight,
                         {Text("class", "CMenuImage"), Text("__SpriteViewMode__", "3_parts_scaled")}};
    // The groove is named after its slider, "music_groove" for "music", so that the messages of
    // the checks tell the two apart.
    groove.name = std::string(name) + "_groove";
    SLayoutObject slider = Control(name, "CMenuSlider", id, left, top, width, kSliderHeight);
    slider.spriteFile = "spr/controls.spr";
    slider.sprite = "slider";
    return {std::move(groove), std::move(slider)};
}

// The title label of a framed dialog, in its title band.
SLayoutObject Title(int32_t id, float width, const char* text = nullptr)
{
    // The name has to be "title": CheckReadable keeps the title band of a framed dialog clear of
    // every child but the one with that name. The label stays within the band, from 8 to
    // kDialogTitleHeight - 4, and leaves 20 at each side, so a 420 wide dialog gets a label of
    // 380.
    return Label("title", id, 20, 8, width - 40, kDialogTitleHeight - 12, "title_font", text);
}

// A framed dialog of the frame's size at (left, top): the children are given relative to the dialog
// and stored, as layouts hold them, on the canvas.
SLayoutLayer FramedDialog(const char* layer, const char* className, const char* frame, float left, float top,
                          std::vector<SLayoutObject> children)
{
    // The dialog's size comes from the table of frames and not from the caller, so `frame` must be
    // the name of one of its entries.
    const auto found = std::find_if(GetDialogFrames().begin(), GetDialogFrames().end(),
                                    [&](const SDialogFrame& entry) { return std::string(entry.sprite) == frame; });
    const auto width = static_cast<float>(found->width);
    const auto height = static_cast<float>(found->height);
    SLayoutObject root{layer, "spr/controls.spr", frame, left, top, width, height, {Text("class", className)}};
    // The root goes in first, named like the layer. CheckReadable and the hidden question in
    // GetCommonMenuLayout both rely on finding it at the front.
    SLayoutLayer result{layer, true, {std::move(root)}};
    for (SLayoutObject& child : children) {
        // Moves the child from the dialog's corner to the canvas. The close button of the player
        // list, given at 125, 360 in a dialog at 302, 272, is stored at 427, 632.
        child.left += left;
        child.top += top;
        result.objects.push_back(std::move(child));
    }
    return result;
}

// Flattens the groups into one list and keeps their order. It exists because Slider gives two
// objects where the other helpers give one.
std::vector<SLayoutObject> Joined(std::vector<std::vector<SLayoutObject>> parts)
{
    std::vector<SLayoutObject> joined;
    for (std::vector<SLayoutObject>& part : parts) {
        for (SLayoutObject& object : part) {
            joined.push_back(std::move(object));
        }
    }
    return joined;
}

// A button is 40 high and the step is 48, which leaves a gap of 8. The sixth and last row starts
// at 300 + 5 * 48 = 540 and ends at 580.
constexpr float kMenuButtonTop = 300;
constexpr float kMenuButtonStep = 48;

} // namespace

// --- The profile dialogs -------------------------------------------------------------------------

namespace {

// The rows are 44 high with a step of 56, so 12 lie between them. The fifth starts at 62 + 4 * 56
// = 286 and ends at 330, above the close button at 360; a sixth row would run into it.
constexpr float kProfileRowLeft = 30;
constexpr float kProfileRowTop = 62;
constexpr float kProfileRowStep = 56;
constexpr float kProfileRowWidth = 360;
constexpr float kProfileRowHeight = 44;

// The player list: five rows, each a panel that fills itself from the layer "ProfileRow", and the
// close button. The delete question is another layout's, built into the list by the menu.
SLayoutLayer ProfileListLayer()
{
    std::vector<SLayoutObject> children = {Title(300, 420, "Players")};
    // The rows get the names "row_1" to "row_5" and the ids 101 to 105. Each names the layer
    // "ProfileRow" in its "layer" property, so that name must match the one in ProfileRowLayer.
    for (int32_t row = 0; row < 5; ++row) {
        SLayoutObject panel = Control(("row_" + std::to_string(row + 1)).c_str(), "CMenuPanelLayer", 101 + row,
                                      kProfileRowLeft, kProfileRowTop + kProfileRowStep * static_cast<float>(row),
                                      kProfileRowWidth, kProfileRowHeight);
        panel.properties.push_back(Text("layer", "ProfileRow"));
        children.push_back(std::move(panel));
    }
    children.push_back(Button("close", "CMenuButton", 1044, 125, 360, 170, 40, "Close"));
    return FramedDialog("ProfileConfigDlg", "KXMenu::CKXProfileDlg", "dlg_profiles", 302, 272, std::move(children));
}

// One row of the player list, placed by its first object: the player's name and the delete button.
SLayoutLayer ProfileRowLayer()
{
    // The positions start at 0, 0 because the row is placed by its first object. The two buttons
    // fill the panel's width: 270 + 90 = 360, which is kProfileRowWidth. As this is no dialog
    // layer, CheckReadable does not look at it.
    return {"ProfileRow",
            false,
            {
                Button("name", "CMenuButton", 301, 0, 0, 260, kProfileRowHeight, nullptr),
                Button("delete", "CMenuButton", 302, 270, 0, 90, kProfileRowHeight, "Delete"),
            }};
}

SLayoutLayer PlayerNameLayer()
{
    // The picture of the field stands before the edit control, which is set 10 to the right and 4
    // down within it. The picture must enclose the control completely, or CheckReadable reports
    // the two as overlapping.
    return FramedDialog("PlayerNameDlg", "KXMenu::CPlayerNameDlg", "dlg_name", 302, 290,
                        {
                            Title(100, 420, "Your name"),
                            {"name_box", "spr/controls.spr", "edit_field", 34, 71, kEditFieldWidth, kEditFieldHeight,
                             {Text("class", "CMenuImage")}},
                            WithFont(Control("name", "KXMenu::CKXProfileDlg::CEdit", 103, 44, 75, 332, 36),
                                     "middle_font"),
                            Button("ok", "CMenuButton", 101, 60, 160, 130, 40, "OK"),
                            Button("cancel", "CMenuButton", 102, 230, 160, 130, 40, "Cancel"),
                        });
}

} // namespace

const SLayoutFile& GetMainMenuLayout()
{
    // The menu's buttons stand below the background's title.
    const auto row = [](int index) { return kMenuButtonTop + kMenuButtonStep * static_cast<float>(index); };
    // "MainMenuAnim" must remain the first layer, since MakeMainMenuScene takes its objects from
    // layer 0. In the dialog, the panels are listed before the controls on them and enclose them:
    // the "player" button, from 834 to 1014, lies in "profile_panel", from 824 to 1024.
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
                 MenuButton("play", 1001, row(0), "MENU_PLAY"),
                 MenuButton("options", 1002, row(1), "MENU_OPTIONS"),
                 MenuButton("profiles", 1003, row(2), "MENU_PLAYERS"),
                 MenuButton("help", 1006, row(3), "MENU_HELP"),
                 MenuButton("interior", 1011, row(4), "MENU_HOME"),
                 MenuButton("quit", 1004, row(5), "MENU_QUIT"),
                 Button("player", "KXMenu::CMainMenuButton", 1007, 834, 10, 180, 40, nullptr),
                 WithFont(Control("note", "CMenuStatic", 1008, 20, 700, 400, 30), "middle_white"),
                 WithFont(Control("version", "CMenuStatic", 1009, 904, 700, 100, 30), "middle_white"),
             },
             {TitleArea("", SceneTitleBox(kMenuTitleCentre))}},
            // The dialogs open below the background's title.
            ProfileListLayer(),
            ProfileRowLayer(),
            PlayerNameLayer(),
        },
        &MakeMainMenuScene,
        &__SceneGeneratedCode::GetMainMenuTable(),
    };
    return layout;
}

const SLayoutFile& GetCommonMenuLayout()
{
    // The rows of check boxes are 28 apart and each label starts 34 to the right of its box, so
    // kCheckBoxSize may not exceed 28 or the boxes would overlap. In the same way a slider must
    // fit between its own top and the next row, 26 for the music slider between 78 and 104.
    static const SLayoutFile layout = {
        "place/CommonMenuDlg.place",
        {
            FramedDialog("OptionsDlg", "CKXOptionsDlg", "dlg_options", 302, 232,
                         Joined({
                             {Title(2000, 420, "Options"),
                              Label("music_label", 2020, 30, 52, 360, 24, "middle_font", "Music")},
                             Slider("music", 2010, 30, 78, 360),
                             {Label("sound_label", 2021, 30, 104, 360, 24, "middle_font", "Sounds")},
                             Slider("effects", 2011, 30, 130, 360),
                             {CheckBox("full_screen", 2003, 30, 160),
                              Label("full_screen_label", 2103, 64, 160, 320, 24, "middle_font", "Full screen"),
                              CheckBox("colour", 2004, 30, 188),
                              Label("colour_label", 2104, 64, 188, 320, 24, "middle_font", "32-bit colour"),
                              CheckBox("cursor", 2005, 30, 216),
                              Label("cursor_label", 2105, 64, 216, 320, 24, "middle_font", "Game cursor"),
                              Button("ok", "CMenuButton", 2001, 60, 250, 130, 40, "OK"),
                              Button("cancel", "CMenuButton", 2002, 230, 250, 130, 40, "Cancel")},
                         })),
            // A question is built hidden wherever it is built (the game's pause menu holds one) and
            // shows when it is asked.
            [] {
                SLayoutLayer question = FramedDialog("YesNoDlg", "KXMenu::CYesNoDlg", "dlg_yesno", 302, 290,
                                                     {
                                                         Title(203, 420),
                                                         Label("text", 204, 30, 60, 360, 80, "middle_font", nullptr, true),
                                                         Button("yes", "CMenuButton", 201, 60, 160, 130, 40, "Yes"),
                                                         Button("no", "CMenuButton", 202, 230, 160, 130, 40, "No"),
                                                     });
                // The flag goes on the front object, the dialog itself, and not on its children.
                question.objects.front().properties.push_back(Flag("visible", false));
                return question;
            }(),
            // The comics' skip button on a scaled frame, and the balloon body: the balloon window hands its picture
            // to the body, which scales it behind the printing text of child 1.
            {"ComixSkipNextDlg",
             true,
             {
                 {"ComixSkipNextDlg", "spr/controls.spr", "diallog", 884, 690, 130, 60,
                  {Text("class", "CMenuScaledDialog")}},
                 Button("skip", "CMenuButton", 5000, 894, 700, 110, 40, "Skip"),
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

namespace {

// The number ties a page to its text: page 3 is the layer "PageHelp_3" and shows "HELP_PAGE_3".
// The label is the only object and so the root of its layer. It ends at 70 + 430 = 500, above the
// help dialog's buttons at 530 when both are counted from the dialog's corner.
SLayoutLayer HelpPage(int number)
{
    const std::string layer = "PageHelp_" + std::to_string(number);
    const std::string textId = "HELP_PAGE_" + std::to_string(number);
    SLayoutObject page = Label("page", 0, 40, 70, 720, 430, "middle_font", nullptr, true);
    page.properties.push_back(Text("text_id", textId.c_str()));
    return {layer.c_str(), true, {std::move(page)}};
}

} // namespace

// A further page needs another HelpPage call here and its text in the locale; CheckMenuTexts
// reports a page whose text is absent.
const SLayoutFile& GetHelpLayout()
{
    static const SLayoutFile layout = {
        "place/help.place",
        {FramedDialog("HelpDlg", "KXMenu::CKXHelpLogDlg", "dlg_help", 112, 82,
                      {
                          Title(101, 800, "Help"),
                          Button("previous", "CMenuButton", 2003, 40, 530, 160, 44, "Previous"),
                          Button("back", "CMenuButton", 2001, 300, 530, 200, 44, "Back to the menu"),
                          Button("next", "CMenuButton", 2002, 600, 530, 160, 44, "Next"),
                      }),
         // The pages stand inside the help dialog, each a text of its own.
         HelpPage(1), HelpPage(2), HelpPage(3), HelpPage(4), HelpPage(5), HelpPage(6)},
    };
    return layout;
}

// The order also decides where a balloon stands, because GetIntroComixLayout places them by their
// position in this list. A name put in the middle moves all that follow it.
const std::vector<std::string>& GetIntroBalloons()
{
    // The intro's balloon states in order; each names its layer and its locale text.
    static const std::vector<std::string> balloons = {
        "COMIX_INTRO_1_1", "COMIX_INTRO_1_2", "COMIX_INTRO_2_1", "COMIX_INTRO_2_2", "COMIX_INTRO_2_3",
        "COMIX_INTRO_2_4", "COMIX_INTRO_2_5", "COMIX_INTRO_3_1", "COMIX_INTRO_3_2", "COMIX_INTRO_3_3",
        "COMIX_INTRO_3_4", "COMIX_INTRO_3_5", "COMIX_INTRO_4_1"};
    return balloons;
}

// Looks only for the id, the first half of each pair; an entry with an empty text passes.
// `fileName` is the file of the strings, which the error names.
void CheckBalloonTexts(const std::vector<std::pair<std::string, std::string>>& strings, const std::string& fileName)
{
    for (const std::string& balloon : GetIntroBalloons()) {
        if (std::none_of(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == balloon; })) {
            throw CGenerationError(fileName, "the intro balloon '" + balloon + "' has no text");
        }
    }
}

// Collects the "text_id" properties of the three menu layouts and throws at the first one the
// strings lack. The error is filed under the strings' file, while the message tells which layout
// and object ask for the text.
void CheckMenuTexts(const std::vector<std::pair<std::string, std::string>>& strings, const std::string& fileName)
{
    const auto has = [&](const std::string& id) {
        return std::any_of(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == id; });
    };
    for (const SLayoutFile* layout : {&GetMainMenuLayout(), &GetCommonMenuLayout(), &GetHelpLayout()}) {
        for (const SLayoutLayer& layer : layout->layers) {
            for (const SLayoutObject& object : layer.objects) {
                for (const SLayoutProperty& property : object.properties) {
                    if (property.key == "text_id" && !has(property.text)) {
                        throw CGenerationError(fileName, "the text '" + property.text + "' of " +
                                                             Where(layer, object) + " in '" + layout->name +
                                                             "' is missing");
                    }
                }
            }
        }
    }
}

const SLayoutFile& GetIntroComixLayout()
{
    static const SLayoutFile layout = [] {
        SLayoutFile file{"place/comix_intro.place", {}};
        for (const char* page : {"page_1", "page_2", "page_3", "page_4"}) {
            // Layer, object and sprite share the page's name, so renaming a page means renaming
            // its picture as well.
            file.layers.push_back({page, false, {{page, "spr/comix.spr", page, 0, 0, 1024, 765, {}}}});
        }
        // Balloons of one page stand apart on a grid of six places above and below the page's
        // title, so that up to six can show at once and none covers the title.
        int index = 0;
        // The index runs on across the pages and does not restart with each. "COMIX_INTRO_2_3" is
        // the fifth name, index 4, and so stands in column 1 of the lower row, at 370, 462. Places
        // repeat after six, and no page of the intro has more than five balloons, so those of one
        // page never share a place.
        for (const std::string& state : GetIntroBalloons()) {
            const auto column = static_cast<float>(index % 3);
            const float top = (index / 3) % 2 == 0 ? 100.0f : 462.0f;
            ++index;
            // Each balloon is a dialog layer whose root has a picture, so the root itself counts
            // as drawn and CheckReadable tests it against the title's area.
            file.layers.push_back({state,
                                   true,
                                   {{state, "spr/comix.spr", "balloon", 40 + 330 * column, top, 300, 200,
                                     {Text("class", "KXMenu::CComixBallonWnd")}}},
                                   {TitleArea("", SceneTitleBox(kComixTitleCentre))}});
        }
        return file;
    }();
    return layout;
}

// Seven layers for the story's six pages: "page_3_boom" is a picture of its own that stands before
// "page_3".
const std::vector<std::string>& GetFinalComixPages()
{
    static const std::vector<std::string> pages = {"page_1", "page_2", "page_3_boom", "page_3",
                                                   "page_4", "page_5", "page_6"};
    return pages;
}

const std::vector<std::string>& GetFinalBalloons()
{
    // The story's six pages' balloons in order; the third has none (its pages are pictures only).
    static const std::vector<std::string> balloons = [] {
        // The counts give 22 names, numbered from 1 within each page. Page 4 yields
        // "COMIX_FINAL_4_1" to "COMIX_FINAL_4_4", and page 3 yields none because its loop ends at
        // once. GetFinalComixLayout reads the last number of the name again to place the balloon.
        std::vector<std::string> names;
        const int counts[] = {5, 5, 0, 4, 1, 7};
        for (int page = 1; page <= 6; ++page) {
            for (int index = 1; index <= counts[page - 1]; ++index) {
                names.push_back("COMIX_FINAL_" + std::to_string(page) + "_" + std::to_string(index));
            }
        }
        return names;
    }();
    return balloons;
}

namespace {

// The final comic's animations, in the order of its generated class's sub-scenes: each plays the
// page of its name.
const std::vector<std::string>& FinalComixAnimations()
{
    // "page_2" and "page_6" are not listed and so get no animation from here. A change of this
    // list has to go with one of the generated table that MakeFinalComixScene passes along with
    // it.
    static const std::vector<std::string> names = {"page_1", "page_3_boom", "page_3", "page_4", "page_5"};
    return names;
}

Ostrel::ref_ptr<Ostrel::Scene::CScene> MakeFinalComixScene(const PlaceSDK::CPlaceDoc& document)
{
    return BuildPageTableScene(__SceneGeneratedCode::GetFinalComicTable(), FinalComixAnimations(), document);
}

// The balloon's text area: the body's printing label inside its 300 x 200 layout.
constexpr int kBalloonTextWidth = 260;
// Width and height repeat the size of the object "text" in the layer "ComixBalloon" of
// GetCommonMenuLayout. Change them together, or CheckFinalBalloonTexts measures against an area
// the game does not show.
constexpr int kBalloonTextHeight = 140;

// The cast matters for bytes above 127: where char is signed, 0xE9 would be -23 and not match a
// glyph stored as 233. A symbol the font lacks counts as having no width.
int AdvanceOf(const SFontRecord& font, char symbol)
{
    for (const SGlyphRecord& glyph : font.glyphs) {
        if (glyph.symbol == static_cast<unsigned char>(symbol)) {
            return glyph.advance;
        }
    }
    return 0;
}

// The lines the text takes, wrapped at spaces and at "\n" as the label wraps it; a word wider
// than the line stands on a line of its own.
int WrappedLines(const SFontRecord& font, const std::string& text, int width)
{
    // The count starts at 1, so an empty text takes one line. `used` is the width filled on the
    // current line, and 0 means that nothing stands on it yet.
    int lines = 1;
    int used = 0;
    const int space = AdvanceOf(font, ' ');
    size_t at = 0;
    while (at < text.size()) {
        // A break may be written as a real newline, one character, or as a backslash followed by
        // n, two characters; `at` moves on by the matching length. Breaks in a row each add a
        // line, so blank lines are counted.
        if (text.compare(at, 2, "\\n") == 0 || text[at] == '\n') {
            ++lines;
            used = 0;
            at += text[at] == '\n' ? 1 : 2;
            continue;
        }
        // Spaces are only skipped here. The gap is added once, when the next word joins a line
        // that already has text, so a run of spaces counts as one and spaces at the end of a line
        // take no width.
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = at;
        int word = 0;
        // The character at `at` is neither a space nor a break, as both were handled above, so the
        // word has at least one character and the outer loop always moves forward.
        while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text.compare(end, 2, "\\n") != 0) {
            word += AdvanceOf(font, text[end]);
            ++end;
        }
        // With a width of 260, 200 used, a space of 5 and a word of 60, the line would need 265,
        // so the word opens a new line and `used` becomes 60. The test for used > 0 keeps a word
        // wider than 260 from leaving an empty line before it.
        const int needed = used == 0 ? word : used + space + word;
        if (needed > width && used > 0) {
            ++lines;
            used = word;
        } else {
            used = needed;
        }
        at = end;
    }
    return lines;
}

} // namespace

const SLayoutFile& GetFinalComixLayout()
{
    static const SLayoutFile layout = [] {
        SLayoutFile file{"place/comix_final.place", {}};
        for (const std::string& page : GetFinalComixPages()) {
            file.layers.push_back({page, false, {{page, "spr/comix_final.spr", page, 0, 0, 1024, 765, {}}}});
        }
        // A page's balloons take the places of the intro's grid in their order on the page; the
        // script never shows two of one place at once.
        for (const std::string& state : GetFinalBalloons()) {
            // The place comes from the number at the end of the name and so starts anew with each
            // page, unlike in the intro. "COMIX_FINAL_6_5" has index 4 and stands at 370, 462;
            // "COMIX_FINAL_6_7" has index 6 and returns to the place of the page's first balloon,
            // 40, 100.
            const int index = std::stoi(state.substr(state.rfind('_') + 1)) - 1;
            const auto column = static_cast<float>(index % 3);
            const float top = (index / 3) % 2 == 0 ? 100.0f : 462.0f;
            file.layers.push_back({state,
                                   true,
                                   {{state, "spr/comix_final.spr", "balloon", 40 + 330 * column, top, 300, 200,
                                     {Text("class", "KXMenu::CComixBallonWnd")}}},
                                   {TitleArea("", SceneTitleBox(kComixTitleCentre))}});
        }
        // The scene is made from the same table that the file is later read back with, so the two
        // assignments must name the same comic.
        file.scene = &MakeFinalComixScene;
        file.generatedTable = &__SceneGeneratedCode::GetFinalComicTable();
        return file;
    }();
    return layout;
}

// Looks for layers by name only; their order and any further layers do not matter. The lists come
// from the caller, so the check is not bound to one comic.
void CheckComixLayers(const SLayoutFile& layout, const std::vector<std::string>& pages,
                      const std::vector<std::string>& balloons)
{
    const auto has = [&](const std::string& name) {
        return std::any_of(layout.layers.begin(), layout.layers.end(),
                           [&](const SLayoutLayer& layer) { return layer.name == name; });
    };
    for (const std::string& page : pages) {
        if (!has(page)) {
            throw CGenerationError(layout.name, "lacks the page '" + page + "'");
        }
    }
    for (const std::string& balloon : balloons) {
        if (!has(balloon)) {
            throw CGenerationError(layout.name, "lacks the balloon layer '" + balloon + "'");
        }
    }
}

void CheckFinalBalloonTexts(const std::vector<std::pair<std::string, std::string>>& strings, const SFontRecord& font,
                            const std::string& fileName)
{
    // Keeps the height at 1 or more, because it is the divisor in the message below and a font
    // record may hold 0.
    const int lineHeight = std::max(1, font.lineHeight);
    for (const std::string& balloon : GetFinalBalloons()) {
        const auto entry =
            std::find_if(strings.begin(), strings.end(), [&](const auto& each) { return each.first == balloon; });
        if (entry == strings.end()) {
            throw CGenerationError(fileName, "the final balloon '" + balloon + "' has no text");
        }
        const int lines = WrappedLines(font, entry->second, kBalloonTextWidth);
        // With a line height of 20, seven lines take exactly 140 and fit, while eight take 160 and
        // are refused. The message gives the number of lines that would fit, 140 / 20 = 7.
        if (lines * lineHeight > kBalloonTextHeight) {
            throw CGenerationError(fileName, "the text of the final balloon '" + balloon + "' takes " +
                                                 std::to_string(lines) + " lines, its balloon holds " +
                                                 std::to_string(kBalloonTextHeight / lineHeight));
        }
    }
}

namespace {

// A box by its four edges on the canvas, with the vertical axis pointing down, so top is the
// smaller number.
struct SArea {
    float left;
    float top;
    float right;
    float bottom;

    // The comparisons are strict, so boxes that only share an edge do not overlap: one that ends
    // at 300 may be followed by one that starts at 300.
    bool Overlaps(const SArea& other) const noexcept
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    // Edges may coincide here, so two equal boxes hold each other. The slider on its groove and
    // the loading picture on its backdrop depend on that.
    bool Holds(const SArea& other) const noexcept
    {
        return left <= other.left && top <= other.top && other.right <= right && other.bottom <= bottom;
    }
};

SArea AreaOf(const SLayoutObject& object)
{
    return {object.left, object.top, object.left + object.width, object.top + object.height};
}

// An object without a class gives an empty text, which counts neither as a panel nor as a picture.
std::string ClassOf(const SLayoutObject& object)
{
    for (const SLayoutProperty& property : object.properties) {
        if (property.key == "class") {
            return property.text;
        }
    }
    return "";
}

// The engine's image and the game's.
bool IsPicture(const std::string& className)
{
    // The game's own pictures ("KXMenu::CUnitImage", "CMenuTransparedImage") end in "Image".
    const std::string_view suffix = "Image";
    // The length is tested first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix. "CMenuTransparedImage" is recognised by its ending, while
    // "CMenuImageColor" does not end that way and is caught by the prefix test below.
    const bool imageClass = className.size() >= suffix.size() &&
                            className.compare(className.size() - suffix.size(), suffix.size(), suffix) == 0;
    return className.find("CImage") != std::string::npos || className.rfind("CMenuImage", 0) == 0 || imageClass;
}

// Panels and pictures hold the controls drawn on them.
bool CanHold(const SLayoutObject& object)
{
    // "Ostrel::Controls::CPanel" matches, but "CMenuPanelLayer" does not contain "CPanel", so
    // nothing may be laid over a row of the player list.
    const std::string className = ClassOf(object);
    return className.find("CPanel") != std::string::npos || IsPicture(className);
}

bool IsFramedDialog(const SLayoutObject& root)
{
    // The sprite file is compared as well as the name, so a picture of the same name from another
    // file is not taken for a dialog frame.
    return std::any_of(GetDialogFrames().begin(), GetDialogFrames().end(), [&](const SDialogFrame& frame) {
        return root.spriteFile == "spr/controls.spr" && root.sprite == frame.sprite;
    });
}

} // namespace

// Holds dialog layers to three rules: children lie inside the root, nothing drawn covers a title,
// and two children overlap only if one is a panel or picture that encloses the other. It works on
// the layout's numbers alone and throws at the first breach, so it can run before the file is
// written.
void CheckReadable(const SLayoutFile& layout)
{
    for (const SLayoutLayer& layer : layout.layers) {
        if (!layer.dialog || layer.objects.empty()) {
            continue;
        }
        const SLayoutObject& root = layer.objects.front();
        const SArea dialog = AreaOf(root);
        for (size_t index = 0; index < layer.objects.size(); ++index) {
            const SLayoutObject& object = layer.objects[index];
            // Each object gets a copy of its own, since the title band added below applies to the
            // children and not to the root.
            std::vector<SKeepClear> keepClear = layer.keepClear;
            // The frame's title band is the dialog's own: only its children must leave it clear.
            if (index > 0 && IsFramedDialog(root)) {
                keepClear.push_back({"title", dialog.left, dialog.top, dialog.right,
                                     dialog.top + static_cast<float>(kDialogTitleHeight)});
            }
            const SArea area = AreaOf(object);
            // A root without a picture draws nothing of its own.
            const bool drawn = index > 0 || !object.sprite.empty();
            // A backdrop picture may reach past its dialog to cover a wider window.
            if (index > 0 && !dialog.Holds(area) && !IsPicture(ClassOf(object))) {
                throw CGenerationError(layout.name, Where(layer, object) + " lies outside its dialog");
            }
            for (const SKeepClear& clear : keepClear) {
                const SArea kept{clear.left, clear.top, clear.right, clear.bottom};
                // What is drawn before the title's picture lies under it.
                const auto drawer = std::find_if(layer.objects.begin(), layer.objects.end(),
                                                 [&](const SLayoutObject& each) { return each.name == clear.what; });
                // On the loading screen the title belongs to "picture", the object at index 2. The
                // backdrop at index 1 lies under it and may cover the area, while the emblem at
                // index 3 may not. If no object has the name, nothing counts as being under the
                // title and everything drawn is tested.
                const bool under = drawer != layer.objects.end() &&
                                   index < static_cast<size_t>(drawer - layer.objects.begin());
                if (drawn && !under && object.name != clear.what && area.Overlaps(kept)) {
                    throw CGenerationError(layout.name, Where(layer, object) + " covers a title");
                }
            }
            // Starts at 1 because the root encloses its children anyway, and stops before `index`
            // so that each pair is tested once.
            for (size_t other = 1; other < index; ++other) {
                const SLayoutObject& before = layer.objects[other];
                const SArea beforeArea = AreaOf(before);
                if (!area.Overlaps(beforeArea)) {
                    continue;
                }
                // The holder may stand on either side of the pair, before or after what it holds.
                // It has to enclose the other completely: a control that sticks out over the edge
                // of its panel is still an error.
                if ((CanHold(before) && beforeArea.Holds(area)) || (CanHold(object) && area.Holds(beforeArea))) {
                    continue;
                }
                throw CGenerationError(layout.name,
                                       Where(layer, object) + " overlaps object '" + before.name + "'");
            }
        }
    }
}

// A layout joins the set only after its geometry has passed and its bytes have been read back
// correctly. An exception ends the loop at once, and the files added before it stay in the set.
void AddLayouts(CDataSet& set, const CSpriteIndex& sprites)
{
    for (const SLayoutFile* layout : {&GetLoadingLayout(), &GetBrandLayout(), &GetMainMenuLayout(),
                                      &GetCommonMenuLayout(), &GetHelpLayout(), &GetIntroComixLayout(),
                                      &GetFinalComixLayout()}) {
        CheckReadable(*layout);
        CBytes bytes = WritePlaceFile(*layout, sprites);
        CheckPlaceFile(*layout, bytes);
        set.Add(layout->name, std::move(bytes));
    }
    // Compares the final comic's layers with the lists of pages and balloons, so that a name
    // without a layer is reported here and not when the comic is played.
    CheckComixLayers(GetFinalComixLayout(), GetFinalComixPages(), GetFinalBalloons());
}

} // namespace DemoData
