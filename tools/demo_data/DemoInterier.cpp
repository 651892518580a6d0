#include "tools/demo_data/DemoInterier.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>

#include "engine/foundation/Exception.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/place/animated/AnimatedPlaceObjects.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/NoiseController.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "game/app/generated/SceneTables.h"
#include "game/world/level/GameEnums.h"
#include "game/world/script/XMLScript.h"
#include "tools/demo_data/DemoScript.h"
#include "game/world/shop/KXInterier.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraBuyBtn.h"
#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DemoArt.h"
#include "tools/demo_data/DemoGameSet.h"
#include "tools/demo_data/DemoHints.h"
#include "tools/demo_data/DemoInterierArt.h"
#include "tools/demo_data/DemoTerraMenus.h"
#include "tools/demo_data/Placeholders.h"
#include "tools/demo_data/SpriteSheet.h"
#include "tools/demo_data/Validation.h"

namespace DemoData {

namespace {

namespace PlaceFile = Ostrel::Graphics::PlaceFile;

constexpr const char* kVitrazhClass = KXInterier::CInterVitrazh::kClassName;
constexpr const char* kCollectionsClass = KXInterier::CInterCollection::kClassName;
constexpr const char* kButterfliesClass = KXInterier::CButterflyCol::kClassName;
constexpr const char* kCoinsClass = KXInterier::CCoinsCollection::kClassName;

// The window in the room's back wall through which the outside shows.
constexpr int kWindowLeft = 70;
constexpr int kWindowTop = 110;
constexpr int kWindowWidth = 200;
constexpr int kWindowHeight = 190;

constexpr int kVitrazhPieces = 12;
constexpr int kCollectionPieces = 6;
constexpr int kGroupMembers = 4;

constexpr float kBuyWidth = 72;
constexpr float kBuyHeight = 40;

// The items the screen reads by id, which the layout must hold.
constexpr std::string_view kRequiredItems[] = {"BASE", "LADDER_OLD", "FLOUR_OLD", "VITRAZH", "COLLECTIONS",
                                               "BUTTERFLIES", "COINS", "OLD_BOOKS", "BF_PANNEL", "MARK_BOOK"};

bool IsForced(std::string_view name)
{
    return name == "BASE" || name == "LADDER_OLD" || name == "FLOUR_OLD";
}

std::string PieceName(const char* stem, int index)
{
    return std::string(stem) + "_" + std::to_string(index + 1);
}

// Where the butterflies and the coins sit on their panels.
struct SGroupPlace {
    const char* item;
    const char* stem;
    float left;
    float top;
    float memberWidth;
    float memberHeight;
};
constexpr SGroupPlace kGroups[] = {
    {"BUTTERFLIES", "butterfly", 244, 488, 50, 34},
    {"COINS", "coin", 892, 98, 44, 30},
};

SLayoutObject GroupOf(const SInterierItem& item, const SGroupPlace& place)
{
    SLayoutObject group{item.name, "", "", item.left, item.top, item.width, item.height,
                        {Text("class", item.className)}};
    for (int index = 0; index < kGroupMembers; ++index) {
        const float left = place.left + static_cast<float>(index % 2) * (place.memberWidth + 4);
        const float top = place.top + static_cast<float>(index / 2) * (place.memberHeight + 4);
        group.members.push_back({PieceName(place.stem, index), kInterierSpriteFile, PieceName(place.stem, index), left,
                                 top, place.memberWidth, place.memberHeight, {}});
    }
    return group;
}

SLayoutObject ItemObject(const SInterierItem& item)
{
    for (const SGroupPlace& place : kGroups) {
        if (std::string_view(place.item) == item.name) {
            return GroupOf(item, place);
        }
    }
    // The stained-glass window and the hidden objects draw their own layers: their objects only
    // mark the place.
    const bool ownPicture = item.className == nullptr;
    SLayoutObject object{item.name, ownPicture ? kInterierSpriteFile : "", ownPicture ? item.name : "",
                         item.left, item.top, item.width, item.height, {}};
    if (item.className != nullptr) {
        object.properties.push_back(Text("class", item.className));
    } else {
        object.properties.push_back(Flag("bVisible", item.visible));
    }
    return object;
}

// The nine goods' buy buttons stand near what they change.
struct SGoodPlace {
    int32_t good;
    float left;
    float top;
};
constexpr SGoodPlace kGoodPlaces[] = {
    {EShopItems::SHOPINT_FIREPLACE_NEW, 860, 316}, {EShopItems::SHOPINT_CARPET_FLOUR, 476, 716},
    {EShopItems::SHOPINT_CLOCK, 300, 280},         {EShopItems::SHOPINT_COLUMN_NEW, 250, 70},
    {EShopItems::SHOPINT_FURNITURE, 100, 420},     {EShopItems::SHOPINT_FLOUR_NEW, 250, 716},
    {EShopItems::SHOPINT_LADDER_NEW, 600, 320},    {EShopItems::SHOPINT_SCULPT_LADDER, 620, 420},
    {EShopItems::SHOPINT_LAMP_NEW, 560, 80},
};

std::vector<SLayoutObject> ShopPlaces()
{
    std::vector<SLayoutObject> places;
    for (const SGoodPlace& place : kGoodPlaces) {
        places.push_back({GetShopItemTable().FindName(place.good), "", "", place.left, place.top, kBuyWidth, kBuyHeight,
                          {}});
    }
    return places;
}

SLayoutObject Control(const char* name, const char* className, int32_t id, float left, float top, float width,
                      float height)
{
    SLayoutObject object{name, "", "", left, top, width, height, {Text("class", className)}};
    if (id != 0) {
        object.properties.push_back(Number("id", id));
    }
    return object;
}

SLayoutObject Picture(const char* name, const char* className, int32_t id, const char* sprite, float left, float top,
                      float width, float height)
{
    SLayoutObject object = Control(name, className, id, left, top, width, height);
    object.spriteFile = kInterierSpriteFile;
    object.sprite = sprite;
    return object;
}

// The close dialog over the canvas: the panel 402 that the screen stretches over the window, the
// close button and the four progress counters, which show their numbers as tool tips.
SLayoutLayer CloseLayer()
{
    SLayoutObject close = Picture("close", "CMenuButton", 401, "inter_close_btn", 926, 12, 86, 36);
    close.properties.push_back(Text("font", "middle_white"));
    return {"InterierCloseBtn",
            true,
            {
                Control("InterierCloseBtn", "CMenuDialog", 0, 0, 0, 1024, 765),
                Control("surround", "Ostrel::Controls::CPanel", 402, 0, 0, 1024, 765),
                std::move(close),
                Picture("vitrazh_state", "CMenuImage", 1000, "inter_counter_vitrazh", 20, 706, 44, 44),
                Picture("collection_state", "CMenuImage", 1001, "inter_counter_collection", 72, 706, 44, 44),
                Picture("butterfly_state", "CMenuImage", 1002, "inter_counter_butterfly", 124, 706, 44, 44),
                Picture("coins_state", "CMenuImage", 1003, "inter_counter_coins", 176, 706, 44, 44),
            }};
}

std::vector<SLayoutObject> PieceLayer(const char* stem, int count, float left, float top, float width, float height,
                                      int columns)
{
    std::vector<SLayoutObject> pieces;
    for (int index = 0; index < count; ++index) {
        const float x = left + static_cast<float>(index % columns) * (width + 2);
        const float y = top + static_cast<float>(index / columns) * (height + 2);
        const std::string name = PieceName(stem, index);
        pieces.push_back({name, kInterierSpriteFile, name, x, y, width, height, {}});
    }
    return pieces;
}

std::vector<SLayoutObject> BackGroundObjects()
{
    const auto left = static_cast<float>(kWindowLeft);
    const auto top = static_cast<float>(kWindowTop);
    std::vector<SLayoutObject> objects = {
        {"sky", kInterierSpriteFile, "inter_sky", left, top, kWindowWidth, kWindowHeight, {}},
    };
    for (int index = 0; index < 3; ++index) {
        objects.push_back({PieceName("clouds", index), kInterierSpriteFile, "inter_clouds", left,
                           top + 8 + 40 * static_cast<float>(index), kWindowWidth, 36, {}});
    }
    objects.push_back({"mill", kInterierSpriteFile, "inter_mill", left + 124, top + 86, 56, 56, {}});
    for (int index = 0; index < 6; ++index) {
        objects.push_back({PieceName("tree", index), kInterierSpriteFile, "inter_tree",
                           left + 6 + 32 * static_cast<float>(index), top + kWindowHeight - 52, 28, 48, {}});
    }
    // The room in front, its window open.
    objects.push_back({"room", kInterierSpriteFile, "inter_room", 0, 0, 1024, 765, {}});
    return objects;
}


// --- The window's scene ------------------------------------------------------------------------

Ostrel::ref_ptr<Ostrel::Scene::CLinearFloatCtrl> Line(double end, float from, float to)
{
    Ostrel::ref_ptr<Ostrel::Scene::CLinearFloatCtrl> line(new Ostrel::Scene::CLinearFloatCtrl());
    line->SetValueAtTime(0.0, Ostrel::Reflection::MakeValue(from), 0);
    line->SetValueAtTime(end, Ostrel::Reflection::MakeValue(to), 0);
    return line;
}

// Outside the window, as the interior's generated class plays it: three bands of clouds drift
// (the sprites' offsets), the mill's sails turn (the angle) and six trees sway (noise on the angle).
Ostrel::ref_ptr<Ostrel::Scene::CScene> MakeInterierScene(const PlaceSDK::CPlaceDoc& document)
{
    constexpr double kLength = 60.0;
    const PlaceSDK::CPlaceLayer* background = nullptr;
    for (const PlaceSDK::CPlaceLayer* layer : document.GetLayers()) {
        if (std::string_view(layer->m_name.c_str()) == "BackGround") {
            background = layer;
        }
    }
    const auto wrap = [&](const std::string& name) {
        PlaceSDK::CPlaceObject* found = nullptr;
        for (PlaceSDK::CPlaceObject* object : background->GetObjects()) {
            if (name == object->m_name.c_str()) {
                found = object;
            }
        }
        return Ostrel::ref_ptr<CAniSpriteObject>(
            new CAniSpriteObject(static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(found)));
    };
    const Ostrel::ref_ptr<Ostrel::Scene::CSubScene> window(new Ostrel::Scene::CSubScene());
    window->SetName("window");
    window->SetLength(kLength);
    for (int index = 0; index < 3; ++index) {
        const Ostrel::ref_ptr<CAniSpriteObject> clouds = wrap(PieceName("clouds", index));
        const Ostrel::ref_ptr<Ostrel::Scene::CVector2Controller> drift(new Ostrel::Scene::CVector2Controller());
        // Each band at its own pace, never far from the window.
        const float reach = 30.0f * static_cast<float>(index + 1);
        drift->SetParamControllerAt(Line(kLength, -reach, reach).get(), 0);
        drift->SetParamControllerAt(Line(1.0, 0.0f, 0.0f).get(), 1);
        clouds->SetParamControllerAt(drift.get(), clouds->FindParamByPropertyName("SpriteOffset"));
        window->AddChild(clouds.get());
    }
    const Ostrel::ref_ptr<CAniSpriteObject> mill = wrap("mill");
    mill->SetParamControllerAt(Line(kLength, 0.0f, 720.0f).get(), mill->FindParamByPropertyName("Angle"));
    window->AddChild(mill.get());
    for (int index = 0; index < 6; ++index) {
        const Ostrel::ref_ptr<CAniSpriteObject> tree = wrap(PieceName("tree", index));
        const Ostrel::ref_ptr<Ostrel::Scene::CNoiseFloatControl> sway(new Ostrel::Scene::CNoiseFloatControl());
        Ostrel::Scene::Direct::SNoiseSettings settings;
        settings.phase = 400.0f + 53.0f * static_cast<float>(index);
        settings.frequency = 0.5f;
        settings.strength = 4.0f;
        sway->SetSettings(settings);
        tree->SetParamControllerAt(sway.get(), tree->FindParamByPropertyName("Angle"));
        window->AddChild(tree.get());
    }
    Ostrel::ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene());
    scene->AddSubScene(window.get());
    return scene;
}

// --- Pictures ------------------------------------------------------------------------------------

// The room: walls, floor and beams around a window that is left open.
CCanvas RoomPicture()
{
    CCanvas room(1024, 765, {0, 0, 0, 255});
    room.VerticalGradient(0, 0, 1024, 600, {150, 128, 100, 255}, {116, 96, 74, 255});
    room.VerticalGradient(0, 600, 1024, 765, {96, 70, 44, 255}, {70, 50, 30, 255});
    room.HashedNoise(0, 0, 1024, 765, 6, 77);
    room.FillRect(kWindowLeft - 10, kWindowTop - 10, kWindowLeft + kWindowWidth + 10,
                  kWindowTop + kWindowHeight + 10, {80, 56, 30, 255});
    // Cleared, not painted over: the outside shows through.
    for (int y = kWindowTop; y < kWindowTop + kWindowHeight; ++y) {
        for (int x = kWindowLeft; x < kWindowLeft + kWindowWidth; ++x) {
            room.Set(x, y, {0, 0, 0, 0});
        }
    }
    room.DrawLine(static_cast<float>(kWindowLeft + kWindowWidth / 2), static_cast<float>(kWindowTop),
                  static_cast<float>(kWindowLeft + kWindowWidth / 2), static_cast<float>(kWindowTop + kWindowHeight), 6,
                  {80, 56, 30, 255});
    return room;
}

std::vector<CCanvas> ButtonLooks(CTextRasterizer& text, int width, int height, const char* caption)
{
    const SColor faces[] = {{150, 60, 40, 255}, {190, 86, 60, 255}, {110, 40, 26, 255}, {130, 120, 110, 255}};
    std::vector<CCanvas> looks;
    for (const SColor& face : faces) {
        CCanvas look(width, height, {0, 0, 0, 0});
        look.FillRoundRect(0, 0, width, height, 8.0f, {50, 24, 10, 255});
        look.FillRoundRect(2, 2, width - 2, height - 2, 7.0f, face);
        text.DrawCentredText(look, EFace::SansBold, 15, 4, 3, width - 4, height - 3, caption, {255, 246, 226, 255});
        looks.push_back(std::move(look));
    }
    return looks;
}

std::vector<CCanvas> PictureFrames(CTextRasterizer& text, const std::string& sprite, int width, int height)
{
    std::vector<CCanvas> frames;
    if (sprite == "inter_room") {
        frames.push_back(RoomPicture());
    } else if (sprite == "inter_sky") {
        CCanvas sky(width, height, {0, 0, 0, 255});
        sky.VerticalGradient(0, 0, width, height, {96, 150, 220, 255}, {190, 220, 250, 255});
        frames.push_back(std::move(sky));
    } else if (sprite == "inter_clouds") {
        CCanvas clouds(width, height, {255, 255, 255, 0});
        for (int x = 10; x < width; x += 70) {
            clouds.SoftDisc(static_cast<float>(x), static_cast<float>(height) / 2, 16, {255, 255, 255, 210});
            clouds.SoftDisc(static_cast<float>(x + 18), static_cast<float>(height) / 2 - 4, 12, {255, 255, 255, 210});
        }
        frames.push_back(std::move(clouds));
    } else if (sprite == "inter_mill") {
        CCanvas mill(width, height, {0, 0, 0, 0});
        const float centre = static_cast<float>(width) / 2;
        mill.DrawLine(4, centre, static_cast<float>(width) - 4, centre, 5, {120, 90, 60, 255});
        mill.DrawLine(centre, 4, centre, static_cast<float>(height) - 4, 5, {120, 90, 60, 255});
        mill.FillEllipse(centre, centre, 5, 5, {70, 50, 30, 255});
        frames.push_back(std::move(mill));
    } else if (sprite == "inter_tree") {
        CCanvas tree(width, height, {0, 0, 0, 0});
        tree.FillRect(width / 2 - 2, height / 2, width / 2 + 2, height, {96, 64, 32, 255});
        tree.FillEllipse(static_cast<float>(width) / 2, static_cast<float>(height) / 3, 12, 15, {60, 130, 50, 255});
        frames.push_back(std::move(tree));
    } else if (sprite == "inter_close_btn") {
        frames = ButtonLooks(text, width, height, "Close");
    } else if (std::vector<CCanvas> item = MakeInterierItemFrames(sprite, width, height); !item.empty()) {
        frames = std::move(item);
    } else {
        frames.push_back(DrawPlaceholder(text, kInterierSpriteFile, sprite, width, height));
    }
    return frames;
}

void CollectSprites(const SLayoutObject& object, std::map<std::string, std::pair<int, int>>& sizes)
{
    if (object.spriteFile == kInterierSpriteFile && !object.sprite.empty()) {
        sizes.emplace(object.sprite,
                      std::make_pair(static_cast<int>(object.width), static_cast<int>(object.height)));
    }
    for (const SLayoutObject& member : object.members) {
        CollectSprites(member, sizes);
    }
}

// --- Checks --------------------------------------------------------------------------------------

const SLayoutLayer* FindLayer(const SLayoutFile& layout, std::string_view name)
{
    for (const SLayoutLayer& layer : layout.layers) {
        if (layer.name == name) {
            return &layer;
        }
    }
    return nullptr;
}

std::string PropertyOf(const SLayoutObject& object, std::string_view key)
{
    for (const SLayoutProperty& property : object.properties) {
        if (property.key == key) {
            return property.text;
        }
    }
    return {};
}

// The value of an attribute inside one element's tag.
std::string AttributeIn(std::string_view tag, std::string_view attribute)
{
    const std::string key = " " + std::string(attribute) + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string_view::npos) {
        return {};
    }
    const size_t begin = at + key.size();
    const size_t end = tag.find('"', begin);
    return std::string(tag.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
}

std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> names;
    size_t begin = 0;
    while (begin <= list.size()) {
        size_t end = list.find(',', begin);
        if (end == std::string::npos) {
            end = list.size();
        }
        std::string name = list.substr(begin, end - begin);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
        begin = end + 1;
    }
    return names;
}

void EnsureItemClasses()
{
    static const bool registered = [] {
        Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
        for (const Ostrel::Reflection::SStartupRegistration& row : KXInterier::GetInterierItemRegistrations()) {
            if (registry->FindType(row.name) == nullptr) {
                row.routine();
            }
        }
        return true;
    }();
    static_cast<void>(registered);
}

} // namespace

const std::vector<SInterierItem>& GetInterierItems()
{
    // In drawing order: what lies behind first.
    static const std::vector<SInterierItem> items = {
        {"BASE", nullptr, true, 0, 0, 1024, 56},
        {"FLOUR_OLD", nullptr, true, 0, 600, 1024, 165},
        {"FLOUR_HOLE_BIG", nullptr, true, 300, 640, 140, 56},
        {"FLOUR_HOLE_SMALL", nullptr, true, 640, 690, 80, 40},
        {"DIRT_FLOUR", nullptr, true, 470, 612, 120, 44},
        {"CARPET_FLOUR", nullptr, false, 340, 624, 340, 88},
        {"WEB_1", nullptr, true, 0, 56, 80, 80},
        {"WEB_2", nullptr, true, 944, 56, 80, 80},
        {"ARKA_OLD_LEFT", nullptr, true, 340, 90, 56, 250},
        {"ARKA_OLD_RIGHT", nullptr, true, 636, 90, 56, 250},
        {"ARKA_OLD_CENTER", nullptr, true, 396, 70, 240, 54},
        {"COL_NEW_LEFT", nullptr, false, 340, 90, 56, 250},
        {"COL_NEW_RIGHT", nullptr, false, 636, 90, 56, 250},
        {"COL_NEW_CENT", nullptr, false, 396, 70, 240, 54},
        {"VITRAZH", kVitrazhClass, true, 424, 130, 184, 150},
        {"LAMP_BROKEN", nullptr, true, 720, 60, 72, 64},
        {"LAMP_GLINT", nullptr, false, 720, 60, 72, 64},
        {"LADDER_OLD", nullptr, true, 440, 340, 152, 260},
        {"LADDER_BROKEN", nullptr, true, 452, 430, 128, 90},
        {"DIRT_LADDER", nullptr, true, 470, 360, 92, 56},
        {"LADDER_NEW", nullptr, false, 440, 340, 152, 260},
        {"SCULPT_LADDER_LEFT", nullptr, false, 398, 480, 40, 120},
        {"SCULPT_LADDER_RIGHT", nullptr, false, 594, 480, 40, 120},
        {"CLOCK", nullptr, false, 290, 330, 40, 120},
        {"FIREPLACE_NEW", nullptr, false, 800, 380, 200, 220},
        {"DIRT_KAMIN", nullptr, true, 810, 400, 180, 190},
        {"KAMIN_FIRE", nullptr, false, 850, 500, 100, 64},
        {"MEBEL_LEFT", nullptr, false, 40, 470, 190, 130},
        {"DIRT_TABLE_LEFT", nullptr, true, 60, 500, 150, 70},
        {"MEBEL_RIGHT", nullptr, false, 660, 470, 120, 130},
        {"DIRT_TABLE_RIGHT", nullptr, true, 670, 500, 100, 70},
        {"COLLECTIONS", kCollectionsClass, true, 50, 320, 180, 64},
        {"OLD_BOOKS", nullptr, true, 50, 320, 180, 64},
        {"BF_PANNEL", nullptr, false, 238, 480, 114, 86},
        {"BUTTERFLIES", kButterfliesClass, true, 238, 480, 114, 86},
        {"MARK_BOOK", nullptr, false, 884, 90, 112, 84},
        {"COINS", kCoinsClass, true, 884, 90, 112, 84},
    };
    return items;
}

const SLayoutFile& GetInterierLayout()
{
    static const SLayoutFile layout = [] {
        SLayoutFile file{kInterierLayoutFile, {}, &MakeInterierScene, &__SceneGeneratedCode::GetInteriorTable()};
        SLayoutLayer objects{"Objects", false, {}};
        for (const SInterierItem& item : GetInterierItems()) {
            objects.objects.push_back(ItemObject(item));
        }
        file.layers.push_back(std::move(objects));
        file.layers.push_back({"BackGround", false, BackGroundObjects()});
        file.layers.push_back({"InterShop", false, ShopPlaces()});
        file.layers.push_back(
            {"InterShopBuyBtn",
             true,
             {Picture("buy", KXMenu::CInterierShopBuyBtn::kClassName, 0, "inter_buy_btn", 0, 0, kBuyWidth,
                      kBuyHeight)}});
        file.layers.push_back(CloseLayer());
        file.layers.push_back({"Vitrazh", false, PieceLayer("vitrazh", kVitrazhPieces, 428, 136, 44, 45, 4)});
        file.layers.push_back(
            {KXInterier::CInterCollection::kLayerName, false,
             PieceLayer("collect", kCollectionPieces, 56, 324, 26, 40, 6)});
        file.layers.push_back(GetInterierHintTwistsLayer());
        return file;
    }();
    return layout;
}

SprTool::SDocument MakeInterierSprites(CTextRasterizer& text)
{
    std::map<std::string, std::pair<int, int>> sizes;
    for (const SLayoutLayer& layer : GetInterierLayout().layers) {
        for (const SLayoutObject& object : layer.objects) {
            CollectSprites(object, sizes);
        }
    }
    CSpriteSheet sheet(1024);
    for (const auto& [sprite, size] : sizes) {
        if (sprite == "inter_buy_btn") {
            // The interior's buy button looks like the map's, in its five looks.
            sheet.AddSprite(sprite, MakeTerraMenuFrames(text, "terra_buy_btn"));
        } else if (sprite == "inter_room") {
            sheet.AddSprite(sprite, PictureFrames(text, sprite, size.first, size.second), EStorage::JpegWithAlpha);
        } else {
            sheet.AddSprite(sprite, PictureFrames(text, sprite, size.first, size.second));
        }
    }
    return sheet.Build();
}

std::string MakeInterierScript()
{
    // One block run once when the screen is built: it shows or hides every plain item, the same
    // room as the layout's "bVisible", without the new-item dialog.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<level>\n"
                      "  <script>\n"
                      "    <block id=\"INTERIER_DEFAULT\">\n";
    for (const SInterierItem& item : GetInterierItems()) {
        if (item.className == nullptr && !IsForced(item.name)) {
            xml += std::string("      <interier object=\"") + item.name + "\" visible=\"" +
                   (item.visible ? "true" : "false") + "\" show_menu=\"false\"/>\n";
        }
    }
    xml += "    </block>\n"
           "  </script>\n"
           "</level>\n";
    return xml;
}

void CheckInterierLayout(const SLayoutFile& layout, const std::string& globalXml)
{
    const auto fail = [&](const std::string& message) { throw CGenerationError(layout.name, message); };
    for (const char* name : {"Objects", "BackGround", "InterShop", "InterShopBuyBtn", "InterierCloseBtn", "Vitrazh",
                             "Collections"}) {
        if (FindLayer(layout, name) == nullptr) {
            fail(std::string("lacks the layer '") + name + "'");
        }
    }
    const std::set<std::string> itemClasses = {kVitrazhClass, kCollectionsClass, kButterfliesClass, kCoinsClass};
    std::set<std::string> items;
    for (const SLayoutObject& object : FindLayer(layout, "Objects")->objects) {
        int32_t id = EInterierItemID::NONE;
        if (!GetInterierItemTable().FindValue(object.name.c_str(), id) || !KXInterier::IsItemSlot(id)) {
            fail("object '" + object.name + "' of layer 'Objects' is no interior item");
        }
        if (!items.insert(object.name).second) {
            fail("object '" + object.name + "' of layer 'Objects' is there twice");
        }
        const std::string className = PropertyOf(object, "class");
        if (!className.empty() && !itemClasses.contains(className)) {
            fail("object '" + object.name + "' of layer 'Objects' names the class '" + className +
                 "', which is no interior item class");
        }
    }
    for (std::string_view name : kRequiredItems) {
        if (!items.contains(std::string(name))) {
            fail("layer 'Objects' lacks the item '" + std::string(name) + "'");
        }
    }
    std::set<std::string> goods;
    for (const SLayoutObject& object : FindLayer(layout, "InterShop")->objects) {
        int32_t id = EShopItems::NONE;
        if (!GetShopItemTable().FindValue(object.name.c_str(), id) || id <= EShopItems::__SHOP_INTER_ITEMS_START__ ||
            id >= EShopItems::__SHOP_INTER_ITEMS_END__ || !goods.insert(object.name).second) {
            fail("object '" + object.name + "' of layer 'InterShop' is no interior good or is there twice");
        }
    }
    if (goods.size() != static_cast<size_t>(EShopItems::__SHOP_INTER_ITEMS_END__ -
                                            EShopItems::__SHOP_INTER_ITEMS_START__ - 1)) {
        fail("layer 'InterShop' does not place every interior good");
    }
    // The goods' lists in the define file name items of this layout.
    for (const std::string& good : goods) {
        const size_t at = globalXml.find("id=\"" + good + "\"");
        if (at == std::string::npos) {
            fail("the interior good '" + good + "' has no record in the define file");
        }
        const size_t tagStart = globalXml.rfind('<', at);
        const std::string_view tag(globalXml.data() + tagStart, globalXml.find('>', at) - tagStart);
        for (const char* list : {"inter_on", "inter_off"}) {
            for (const std::string& name : SplitList(AttributeIn(tag, list))) {
                int32_t id = EInterierItemID::NONE;
                if (!GetInterierItemTable().FindValue(name.c_str(), id) || !KXInterier::IsItemSlot(id) ||
                    !items.contains(name)) {
                    fail("the list '" + std::string(list) + "' of '" + good + "' names '" + name +
                         "', which is no item of layer 'Objects'");
                }
            }
        }
    }
}

void AddInterier(CDataSet& set, CTextRasterizer& text, CSpriteIndex& sprites)
{
    const SprTool::SDocument pictures = MakeInterierSprites(text);
    for (const SprTool::SSprite& sprite : pictures.sprites) {
        sprites[kInterierSpriteFile].insert(sprite.name);
    }
    set.Add(kInterierSpriteFile, SprTool::WriteSprFile(pictures));

    const SLayoutFile& layout = GetInterierLayout();
    const CBytes& global = set.Get("xml/global.xml");
    CheckInterierLayout(layout, std::string(global.begin(), global.end()));
    CheckReadable(layout);
    CheckRegisteredClasses(layout);
    CheckHintTwists(layout, "InterHintTwists");
    CBytes bytes = WritePlaceFile(layout, sprites);
    CheckPlaceFile(layout, bytes);
    set.Add(layout.name, std::move(bytes));
    set.Add(kInterierScriptFile, MakeInterierScript());
}

void ValidateInterier(const std::string& folder)
{
    EnsureGameSetTypes();
    EnsureItemClasses();
    const CFolderScope scope(folder);
    const auto fail = [](const std::string& file, const std::string& message) {
        throw CGenerationError(file, message);
    };
    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    try {
        const Ostrel::ref_ptr<PlaceFile::CPlaceFileLocalManager> layouts =
            new PlaceFile::CPlaceFileLocalManager(graphics);
        const Ostrel::ref_ptr<PlaceFile::CPlaceFile> file = layouts->LoadPlaceFile(kInterierLayoutFile, false);
        if (file == nullptr) {
            fail(kInterierLayoutFile, "the layout reader refuses it");
        }
        // Every item with its class, bound and set up as the interior screen does it.
        const PlaceFile::CPlaceLayer* objects = file->GetLayer("Objects");
        std::map<std::string, int32_t> entries;
        for (PlaceSDK::CPlaceObject* object : objects->m_layer->GetObjects()) {
            PlaceFile::CPlaceObject* view = PlaceFile::CPlaceObject::ViewOf(object);
            const int32_t id = KXInterier::ItemIdOfObject(*view);
            const Ostrel::ref_ptr<KXInterier::CInterierItem> item = KXInterier::CreateItemFor(*view);
            item->Init(nullptr, view, id);
            item->PostInit();
            if (const auto* collection = dynamic_cast<const KXInterier::CBaseCollection*>(item.get())) {
                entries[object->m_name.c_str()] = collection->GetEntryCount();
            } else if (const auto* window = dynamic_cast<const KXInterier::CInterVitrazh*>(item.get())) {
                entries[object->m_name.c_str()] = window->GetLayerPieceCount();
            }
        }
        const std::map<std::string, int32_t> expected = {{"VITRAZH", kVitrazhPieces},
                                                         {"COLLECTIONS", kCollectionPieces},
                                                         {"BUTTERFLIES", kGroupMembers},
                                                         {"COINS", kGroupMembers}};
        if (entries != expected) {
            fail(kInterierLayoutFile, "the stained-glass window and the collections do not find their pieces");
        }
    } catch (const Ostrel::CException& exception) {
        graphics.SetFileManagers(nullptr, nullptr, nullptr);
        fail(kInterierLayoutFile, exception.GetMessage().c_str());
    }
    graphics.SetFileManagers(nullptr, nullptr, nullptr);
    try {
        KXXMLScript::CXMLScript script;
        script.LoadFile(kInterierScriptFile);
        if (script.GetChildCount() != 1 || !(script.GetChild(0)->GetId() == "INTERIER_DEFAULT")) {
            fail(kInterierScriptFile, "the script is not the one block INTERIER_DEFAULT");
        }
    } catch (const Ostrel::CException& exception) {
        fail(kInterierScriptFile, exception.GetMessage().c_str());
    }
    CheckScriptAttributes(kInterierScriptFile);
}

} // namespace DemoData
