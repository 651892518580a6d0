#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/scene/Scene.h"
#include "game/app/generated/SceneTable.h"
#include "tools/demo_data/DataSet.h"

namespace PlaceSDK {
class CPlaceDoc;
}

// The layout (".place") files of the first screens: a place document, two unused words, a chunk
// header and the scene, written through the engine's document and scene classes and read back
// with exact consumption before they are kept.
namespace DemoData {

struct SLayoutProperty {
    std::string key;
    // A place property kind: 0 String, 1 int, 2 float, 3 bool, 4 Control Point, 5 Place Link, 6 Color.
    int32_t kind = 0;
    std::string text;
    int32_t number = 0;
    bool flag = false;
};

// The properties of a layout object, by kind.
inline SLayoutProperty Text(const char* key, const char* value)
{
    return {key, 0, value, 0, false};
}

inline SLayoutProperty Number(const char* key, int32_t value)
{
    return {key, 1, "", value, false};
}

inline SLayoutProperty Flag(const char* key, bool value)
{
    return {key, 3, "", 0, value};
}

struct SLayoutObject {
    std::string name;
    // Both empty: an object without a picture.
    std::string spriteFile;
    std::string sprite;
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    std::vector<SLayoutProperty> properties;
    // Not empty: the object is a group of these, placed on the canvas like the group itself.
    std::vector<SLayoutObject> members = {};
    // Not empty: the object is a closed spline through these canvas points (straight segments); its
    // rectangle is ignored.
    std::vector<std::pair<float, float>> outline = {};
};

// A control of a layer without a picture: its class, its id (0 for none) and further properties.
inline SLayoutObject Child(const char* name, const char* className, int32_t id, float left, float top, float width,
                           float height, std::vector<SLayoutProperty> extra = {})
{
    SLayoutObject object{name, "", "", left, top, width, height, {Text("class", className), Number("id", id)}};
    object.properties.insert(object.properties.end(), extra.begin(), extra.end());
    return object;
}

// A control whose text (when given) stands centred both ways in the font.
inline SLayoutObject Centred(const char* name, const char* className, int32_t id, float left, float top, float width,
                             float height, const char* font, const char* text = nullptr)
{
    SLayoutObject object = Child(name, className, id, left, top, width, height);
    if (text != nullptr) {
        object.properties.push_back(Text("text", text));
    }
    object.properties.push_back(Text("font", font));
    object.properties.push_back(Flag("center", true));
    object.properties.push_back(Flag("vcenter", true));
    return object;
}

// A rectangle of the 1024 x 765 canvas that a player must be able to read.
struct SKeepClear {
    // The object that draws the title there, the one object allowed over it; empty for none.
    std::string what;
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

struct SLayoutLayer {
    std::string name;
    // A dialog layer is built into controls: its first object is the root.
    bool dialog = false;
    std::vector<SLayoutObject> objects;
    // Titles of the pictures the layer's controls stand on, which no control may cover.
    std::vector<SKeepClear> keepClear = {};
};

// The scene of a layout, built on the document as read back from the layout's bytes so that its
// animated wrappers find their objects by saved id.
using CSceneMaker = Ostrel::ref_ptr<Ostrel::Scene::CScene> (*)(const PlaceSDK::CPlaceDoc& document);

struct SLayoutFile {
    std::string name;
    std::vector<SLayoutLayer> layers;
    // Null: an empty scene.
    CSceneMaker scene = nullptr;
    // The animation table of the layout's generated scene class, which its scene must match.
    const __SceneGeneratedCode::SSceneTable* generatedTable = nullptr;
};

// Sprite names by sprite file, for the check that every pictured object finds its sprite.
using CSpriteIndex = std::map<std::string, std::set<std::string>>;

// Throws CGenerationError naming the layout file for what the readers would refuse: a property of
// an unknown kind or of another kind than its key is read with, an empty dialog layer, a sprite
// the sprite files lack.
CBytes WritePlaceFile(const SLayoutFile& layout, const CSpriteIndex& sprites);

// Reads the file back: document, the two words, the chunk header and the scene, to the last byte;
// the layers, objects, ids and classes must be those of the layout, and the scene must match the
// layout's generated scene class.
void CheckPlaceFile(const SLayoutFile& layout, const CBytes& bytes);

// Refuses a dialog layer that a player could not read: a control outside its dialog (it would be
// drawn somewhere else), two controls that overlap (a panel may hold controls wholly inside it), a
// control over the layer's keep-clear areas, or over the title band of a framed dialog (only the
// object named "title" stands there).
void CheckReadable(const SLayoutFile& layout);

const SLayoutFile& GetLoadingLayout();
const SLayoutFile& GetBrandLayout();
// The main menu's dialogs and background, the dialogs it shares with the game, and help.
const SLayoutFile& GetMainMenuLayout();
const SLayoutFile& GetCommonMenuLayout();
const SLayoutFile& GetHelpLayout();
// The intro comic: four pages and one balloon window per balloon state.
const SLayoutFile& GetIntroComixLayout();
const std::vector<std::string>& GetIntroBalloons();
// Refuses a string table without a text for every intro balloon: the balloon would show its
// state's name instead.
void CheckBalloonTexts(const std::vector<std::pair<std::string, std::string>>& strings, const std::string& fileName);
// Refuses a string table without a text for every "text_id" of the menu layouts: the control would
// show nothing.
void CheckMenuTexts(const std::vector<std::pair<std::string, std::string>>& strings, const std::string& fileName);

struct SFontRecord;

// The final comic: seven pages, one balloon window per balloon state, and the scene of its
// generated class, whose sub-scenes animate the pages of their names.
const SLayoutFile& GetFinalComixLayout();
const std::vector<std::string>& GetFinalComixPages();
const std::vector<std::string>& GetFinalBalloons();
// Refuses a comic layout without one of its pages or balloon layers.
void CheckComixLayers(const SLayoutFile& layout, const std::vector<std::string>& pages,
                      const std::vector<std::string>& balloons);
// Refuses a final balloon without a text, or whose text, wrapped at spaces in the font, does not fit
// the balloon's text area.
void CheckFinalBalloonTexts(const std::vector<std::pair<std::string, std::string>>& strings, const SFontRecord& font,
                            const std::string& fileName);
// The scene of a layout whose k-th animation moves the objects of the layer named by the k-th name,
// in the layer's order, as the table's rows drive them.
Ostrel::ref_ptr<Ostrel::Scene::CScene> BuildPageTableScene(const __SceneGeneratedCode::SSceneTable& table,
                                                           const std::vector<std::string>& names,
                                                           const PlaceSDK::CPlaceDoc& document);

void AddLayouts(CDataSet& set, const CSpriteIndex& sprites);

} // namespace DemoData
