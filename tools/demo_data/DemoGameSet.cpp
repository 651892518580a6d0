#include "tools/demo_data/Validation.h"
#include "tools/demo_data/DemoGameSet.h"
#include "tools/demo_data/DemoScript.h"
#include "tools/demo_data/DemoMapKinds.h"
#include "tools/demo_data/DemoShop.h"
#include "tools/demo_data/DemoTerraMenus.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string_view>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/GlintException.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/FoodItems.h"
#include "game/world/units/VillagerLooks.h"
#include "tools/demo_data/DemoArt.h"
#include "tools/demo_data/DemoVillage.h"
#include "tools/demo_data/DemoVillagers.h"
#include "tools/demo_data/SpriteSheet.h"
#include "tools/pfxgen/PfxSamples.h"

namespace DemoData {

namespace {

// --- Particle effects ----------------------------------------------------------------------------

struct SLook {
    // 0xAARRGGBB of the particle's start and end.
    uint32_t from;
    uint32_t to;
    float rate;
    // Ticks of 1/50 s.
    float life;
    float velocity;
    float size;
    bool additive;
    // A circle of this radius, 0 for a point.
    float spread;
};

// Each emitter gets a look of its own from its name, so that effects can be told apart.
SLook LookOf(const std::string& emitter)
{
    if (emitter.rfind("WorkDust", 0) == 0 || emitter == "DropDust") {
        return {0xC0A08050u, 0x00706040u, 12.0f, 40.0f, 25.0f, 6.0f, false, 12.0f};
    }
    if (emitter == "water_circles") {
        return {0xA0C0E0FFu, 0x0080C0FFu, 4.0f, 60.0f, 4.0f, 10.0f, true, 6.0f};
    }
    if (emitter == "BookLight" || emitter == "HintSnake" || emitter == "HOGSnake") {
        return {0xFFFFF0A0u, 0x00FFC040u, 30.0f, 30.0f, 15.0f, 5.0f, true, 8.0f};
    }
    if (emitter == "mole_hit" || emitter == "worm_hit") {
        return {0xFF806040u, 0x00403020u, 40.0f, 25.0f, 60.0f, 5.0f, false, 4.0f};
    }
    if (emitter == "Talking") {
        return {0xE0FFFFFFu, 0x00FFFFFFu, 3.0f, 50.0f, 10.0f, 7.0f, false, 2.0f};
    }
    return {0xFFFFE080u, 0x0080FF80u, 20.0f, 35.0f, 40.0f, 5.0f, true, 10.0f};
}

PfxGen::ColorKey Key(float time, uint32_t argb)
{
    const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
    return {time, channel(16), channel(8), channel(0), channel(24)};
}

// --- Sprites -------------------------------------------------------------------------------------

CCanvas Placeholder(CTextRasterizer& text, const std::string& name, int width, int height, SColor face, SColor edge)
{
    CCanvas canvas(width, height, {0, 0, 0, 0});
    canvas.FillRoundRect(0, 0, width, height, std::min(width, height) / 6.0f, edge);
    canvas.FillRoundRect(2, 2, width - 2, height - 2, std::min(width, height) / 7.0f, face);
    if (width >= 48 && height >= 20) {
        LabelPlaceholder(canvas, text, name);
    }
    return canvas;
}

// The map: meadows and a river across it, drawn smooth so that it compresses well.
CCanvas MakeTerrain(int width, int height)
{
    CCanvas terrain(width, height, {0, 0, 0, 255});
    terrain.VerticalGradient(0, 0, width, height, {118, 168, 82, 255}, {86, 140, 60, 255});
    for (int index = 0; index < 24; ++index) {
        const uint32_t hash = HashPosition(index, 7, 0x7E11A);
        const float x = static_cast<float>(hash % static_cast<uint32_t>(width));
        const float y = static_cast<float>((hash / 7u) % static_cast<uint32_t>(height));
        terrain.SoftDisc(x, y, 120.0f + static_cast<float>(hash % 90u), {150, 190, 90, 90});
    }
    terrain.DrawLine(0.0f, height * 0.62f, width * 0.35f, height * 0.55f, 70.0f, {70, 120, 180, 255});
    terrain.DrawLine(width * 0.35f, height * 0.55f, width * 0.7f, height * 0.7f, 70.0f, {70, 120, 180, 255});
    terrain.DrawLine(width * 0.7f, height * 0.7f, static_cast<float>(width), height * 0.6f, 70.0f, {70, 120, 180, 255});
    return terrain;
}

std::vector<CCanvas> MakeFrames(CTextRasterizer& text, const std::string& file, const std::string& sprite)
{
    std::vector<CCanvas> frames = MakeVillageFrames(sprite);
    if (!frames.empty() || !(frames = MakeMapKindFrames(sprite)).empty()) {
        return frames;
    }
    if (file == "spr/units.spr" && !(frames = MakeVillagerFrames(sprite)).empty()) {
        return frames;
    }
    if (sprite == "unit_shadow") {
        CCanvas shadow(48, 20);
        shadow.FillEllipse(24.0f, 10.0f, 22.0f, 8.0f, {0, 0, 0, 90});
        frames.push_back(std::move(shadow));
    } else if (sprite == "RED_CROSS_MINIMAP") {
        CCanvas cross(16, 16);
        cross.DrawLine(3.0f, 3.0f, 13.0f, 13.0f, 3.0f, {220, 30, 30, 255});
        cross.DrawLine(13.0f, 3.0f, 3.0f, 13.0f, 3.0f, {220, 30, 30, 255});
        frames.push_back(std::move(cross));
    } else if (sprite == "mini_map") {
        CCanvas map(180, 90);
        map.CopyFrom(MakeTerrain(180, 90), 0, 0, 180, 90, 0, 0);
        map.FrameRect(0, 0, 180, 90, 2, {70, 42, 16, 255});
        frames.push_back(std::move(map));
    } else if (sprite == "top_panel" || sprite == "down_panel" || sprite == "counter_back") {
        const int width = sprite == "counter_back" ? 200 : 1024;
        const int height = sprite == "top_panel" ? 66 : sprite == "down_panel" ? 100 : 50;
        CCanvas panel(width, height, {0, 0, 0, 0});
        panel.FillRoundRect(0, 0, width, height, 10, {58, 34, 12, 255});
        panel.VerticalGradient(3, 3, width - 3, height - 3, {122, 78, 32, 255}, {84, 52, 20, 255});
        frames.push_back(std::move(panel));
    } else if (sprite == "person_avatars") {
        for (int face = 0; face < 7; ++face) {
            const auto shade = static_cast<uint8_t>(120 + 18 * face);
            CCanvas avatar = Placeholder(text, sprite, 64, 64, {shade, 180, 140, 255}, {70, 42, 16, 255});
            avatar.FillEllipse(32.0f, 26.0f, 14.0f, 16.0f, {240, 210, 170, 255});
            frames.push_back(std::move(avatar));
        }
    } else if (sprite == "mole" || sprite == "helper_anim" || sprite == "map_marker") {
        // A few frames that the layouts' animations step through.
        for (int frame = 0; frame < 4; ++frame) {
            const auto shade = static_cast<uint8_t>(90 + 30 * frame);
            CCanvas picture = Placeholder(text, sprite, 64, 48, {shade, 100, 60, 255}, {40, 24, 8, 255});
            picture.FillEllipse(32.0f, 30.0f - 3.0f * static_cast<float>(frame), 12.0f, 9.0f, {60, 40, 30, 255});
            frames.push_back(std::move(picture));
        }
    } else if (std::vector<CCanvas> terra = MakeTerraMenuFrames(text, sprite); !terra.empty()) {
        frames = std::move(terra);
    } else {
        const uint32_t hash = HashPosition(static_cast<int>(file.size()), static_cast<int>(sprite.size()), 0x5EED);
        const SColor face{static_cast<uint8_t>(120 + hash % 100u), static_cast<uint8_t>(120 + (hash >> 8) % 100u),
                          static_cast<uint8_t>(120 + (hash >> 16) % 100u), 255};
        frames.push_back(Placeholder(text, sprite, 96, 64, face, {60, 40, 20, 255}));
    }
    return frames;
}

void AddSprites(CDataSet& set, CSpriteIndex& index, const std::string& name, const SprTool::SDocument& document)
{
    for (const SprTool::SSprite& sprite : document.sprites) {
        index[name].insert(sprite.name);
    }
    set.Add(name, SprTool::WriteSprFile(document));
}

// --- Checks --------------------------------------------------------------------------------------

// The renderer's managers as the game screen uses them: the particle files load where the
// layouts find them.
struct SEngineManagers {
    SEngineManagers() : particles(graphics)
    {
        graphics.SetRecording(false);
        particles.Init();
        places = Ostrel::Graphics::PlaceFile::GetPlaceFileManager(graphics);
        places->SetParticleFiles(particles.GetManager());
    }
    ~SEngineManagers()
    {
        places = nullptr;
        // The layouts go with the renderer's managers, before the particle system.
        graphics.SetFileManagers(nullptr, nullptr, nullptr);
    }
    SEngineManagers(const SEngineManagers&) = delete;
    SEngineManagers& operator=(const SEngineManagers&) = delete;

    Ostrel::Graphics::CRecordingGraphics graphics;
    Ostrel::Particles::CParticleSystem particles;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileManager> places;
};

template <typename Check>
void Checked(const std::string& name, Check&& check)
{
    try {
        check();
    } catch (const Ostrel::CException& exception) {
        throw CGenerationError(name, exception.GetMessage().c_str());
    } catch (const GlintParticles::CGlintException& exception) {
        throw CGenerationError(name, exception.GetMessage());
    }
}

// The sprites of the map's own layers and the village's building views.
std::vector<std::string> WithVillageSprites(std::vector<std::string> names)
{
    for (const PlaceTool::SLibrarySprite& sprite : GetVillageSprites()) {
        names.push_back(sprite.name);
    }
    for (const std::string& name : GetMapKindSpriteNames()) {
        names.push_back(name);
    }
    return names;
}

} // namespace

const std::vector<SGameEffect>& GetGameEffects()
{
    // The files in the order the game screen declares them; the named emitters are those the game
    // asks for by name, "emit_1" where a caller takes the file's first emitter.
    static const std::vector<SGameEffect> effects = {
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
        {"particles/medical_1.pfx", {"emit_1"}},
        {"particles/hog_hint.pfx", {"emit_1"}},
        {"particles/customer_ticket.pfx", {"emit_1"}},
        {"particles/int_collect.pfx", {"emit_1"}},
    };
    return effects;
}

PfxGen::Effect MakeGameEffect(const SGameEffect& effect)
{
    PfxGen::Effect file;
    uint32_t textureId = 1;
    for (const char* name : effect.emitters) {
        const SLook look = LookOf(name);
        // A soft square: four frames that fade out, one texture per emitter.
        PfxGen::Texture texture =
            PfxGen::MakeSolidTexture(textureId, {look.from | 0xFF000000u, look.to | 0xFF000000u}, look.size);
        texture.name = std::string(name) + "_dot";
        texture.frameRate = 4.0f;
        file.textures.push_back(texture);

        PfxGen::Emitter emitter;
        emitter.name = name;
        emitter.boundingRadius = 64.0f;
        if (look.spread > 0.0f) {
            emitter.shape = 2;
            emitter.curves["ShapeSize"] = PfxGen::Curve::Constant(look.spread);
        }
        emitter.curves["EmissionSpread"] = PfxGen::Curve::Constant(360.0f);
        PfxGen::Layer layer = PfxGen::MakePlainLayer(look.rate, look.life);
        layer.name = std::string(name) + "_layer";
        layer.textureId = textureId;
        layer.additive = look.additive;
        layer.curves["Velocity"] = PfxGen::Curve::Constant(look.velocity);
        layer.curves["Size"] = PfxGen::Curve::Constant(look.size);
        layer.curves["SizeOverLife"] = PfxGen::Curve{{{0.0f, 0.6f}, {1.0f, 1.4f}}, true};
        layer.color.keys = {Key(0.0f, look.from), Key(1.0f, look.to)};
        emitter.layers.push_back(layer);
        file.emitters.push_back(emitter);
        ++textureId;
    }
    return file;
}

namespace {

// What a villager is drawn from: for each sex the body, shirts, trousers and bags of every
// animation word, the head, hair and hats, then the gone villager, the selection arrows, the
// carried items and the shadow.
std::vector<std::string> UnitSpriteNames()
{
    std::vector<std::string> names;
    char name[64];
    for (const char* sex : {"male", "female"}) {
        for (const char* word : {"stay", "walk", "carry", "work", "rest", "sandrest", "restdoc"}) {
            std::snprintf(name, sizeof(name), "%s_body_%s", sex, word);
            names.emplace_back(name);
            for (int style = 0; style < 5; ++style) {
                std::snprintf(name, sizeof(name), "%s_shirt_%s_%02i", sex, word, style);
                names.emplace_back(name);
                std::snprintf(name, sizeof(name), "%s_pants_%s_%02i", sex, word, style);
                names.emplace_back(name);
            }
            for (int style = 0; style < 3; ++style) {
                std::snprintf(name, sizeof(name), "%s_bag_%s_%02i", sex, word, style);
                names.emplace_back(name);
            }
        }
        names.push_back(std::string(sex) + "_head");
        for (int style = 0; style < 3; ++style) {
            std::snprintf(name, sizeof(name), "%s_hair_%02i", sex, style);
            names.emplace_back(name);
            std::snprintf(name, sizeof(name), "%s_hat_%02i", sex, style);
            names.emplace_back(name);
        }
    }
    names.insert(names.end(), {"skeleton", "unit_arrow", "unit_arrow_hover"});
    for (const char* carried : GetCarrySpriteNames()) {
        if (carried != nullptr && *carried != '\0') {
            names.emplace_back(carried);
        }
    }
    names.emplace_back("unit_shadow");
    return names;
}

} // namespace

const std::vector<SGameSprites>& GetGameSpriteFiles()
{
    // Those the first screens load too ("spr/cursors.spr", "spr/controls.spr") are made with their
    // art; the mini map's file and the panels' come with the layouts that show them.
    static const std::vector<SGameSprites> files = {
        {"spr/units.spr", UnitSpriteNames()},
        {"spr/objects.spr", WithVillageSprites({"map_marker", "map_flag"})},
        {"spr/animals.spr", {"worm_0", "worm_1", "worm_2", "worm_smash", "mole"}},
        {"spr/game_shop.spr", GetShopSpriteNames()},
        {"spr/game_menus.spr", {"person_avatars", "person_talk_dlg"}},
        {"spr/terra.spr", {"terra", "terra_water", "terra_cloud"}},
        {"spr/product_icons.spr", {"food_not_found"}},
        {"spr/receipts.spr", {"rc_unknown"}},
        {"spr/int_collect.spr", {"collect_item"}},
        {"spr/mini_map.spr", {"mini_map", "RED_CROSS_MINIMAP", "helper_anim"}},
        // The in-game panels' pictures, which "place/GameMenus.place" brings along.
        {"spr/game_panels.spr", {"top_panel", "down_panel", "counter_back", "terra_buy_btn", "terra_build_icon"}},
    };
    return files;
}

SprTool::SDocument MakeGameSprites(const SGameSprites& file, CTextRasterizer& text)
{
    CSpriteSheet sheet(1024);
    for (const std::string& sprite : file.sprites) {
        if (sprite == "terra") {
            // The whole map at full size, in the 24 pieces of 512 x 512 the terrain is drawn from.
            sheet.AddTiledSprite(sprite, MakeTerrain(3072, 2048), 512);
            continue;
        }
        if (std::string_view(file.file) == "spr/units.spr") {
            sheet.AddTrimmedSprite(sprite, MakeFrames(text, file.file, sprite), 8.0f);
            continue;
        }
        sheet.AddSprite(sprite, MakeFrames(text, file.file, sprite), EStorage::Png, 8.0f);
    }
    return sheet.Build();
}

void CheckVillagerSprites(const std::string& file, const std::function<bool(const std::string&)>& holds)
{
    for (const std::string& name : KXObjects::CKXUnitRender::AllSpriteNames()) {
        if (!holds(name)) {
            throw CGenerationError(file, "lacks the sprite '" + name + "' that the villagers draw");
        }
    }
}

void CheckRegisteredClasses(const SLayoutFile& layout)
{
    // The names of the game's own start-up list: every class a dialog names must be among them, or
    // the builder cannot make the control. The list is read, not run, so that this process keeps
    // the registrations it has.
    static const std::set<std::string> registered = [] {
        std::set<std::string> names;
        const CKXGameApplication application;
        for (const Ostrel::StartupRegistrationList& list : application.GetStartupRegistrations()) {
            for (const Ostrel::Reflection::SStartupRegistration& entry : list) {
                names.insert(entry.name);
            }
        }
        return names;
    }();
    for (const SLayoutLayer& layer : layout.layers) {
        if (!layer.dialog) {
            continue;
        }
        for (const SLayoutObject& object : layer.objects) {
            for (const SLayoutProperty& property : object.properties) {
                if (property.key == "class" && !registered.contains(property.text)) {
                    throw CGenerationError(layout.name, "object '" + object.name + "' of layer '" + layer.name +
                                                            "' names the class '" + property.text +
                                                            "', which the game does not register");
                }
            }
        }
    }
}

void AddGameSet(CDataSet& set, CTextRasterizer& text, CSpriteIndex& sprites)
{
    for (const SGameEffect& effect : GetGameEffects()) {
        set.Add(effect.file, PfxGen::WriteEffect(MakeGameEffect(effect)));
    }
    for (const SGameSprites& file : GetGameSpriteFiles()) {
        if (set.Has(file.file)) {
            // Made by the food tables' art: it must hold what the game screen takes from it.
            for (const std::string& sprite : file.sprites) {
                if (!sprites[file.file].contains(sprite)) {
                    throw CGenerationError(file.file, "lacks the sprite '" + sprite + "'");
                }
            }
            continue;
        }
        AddSprites(set, sprites, file.file, MakeGameSprites(file, text));
    }

    AddLevelScript(set);

    const SLayoutFile& menus = GetGameMenusLayout();
    CheckReadable(menus);
    CheckRegisteredClasses(menus);
    CBytes menuBytes = WritePlaceFile(menus, sprites);
    CheckPlaceFile(menus, menuBytes);
    set.Add(menus.name, std::move(menuBytes));

    for (const SLevelLayout& layout : GetLevelLayouts()) {
        CBytes bytes = WriteLevelLayout(layout);
        CheckLevelLayout(layout, bytes, sprites);
        set.Add(layout.name, std::move(bytes));
    }
}

void ValidateGameSet(const std::string& folder)
{
    EnsureGameSetTypes();
    const CFolderScope scope(folder);
    CheckLevelScript();
    SEngineManagers managers;
    for (const SGameEffect& effect : GetGameEffects()) {
        Checked(effect.file, [&] {
            const Ostrel::ref_ptr<Ostrel::Particles::CGlintFile> file =
                managers.particles.GetManager()->LoadGlintFile(effect.file);
            for (const char* emitter : effect.emitters) {
                // Throws for an emitter the file lacks.
                file->CreateEmitter(emitter, 0.0f)->SetRemove(true);
            }
            file->PurgeEmitters();
            if (file->GetRuntimeFile() == nullptr || file->GetRuntimeFile()->GetNumEmitters() <= 0) {
                throw CGenerationError(effect.file, "holds no emitter");
            }
        });
    }
    Checked("spr/units.spr", [&] {
        // Every layer the villagers' looks can ask for, read back through the game's own reader.
        const Ostrel::ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites =
            new Ostrel::Graphics::CSprFileLocalManager(managers.graphics);
        const Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file = sprites->LoadSprFileNow("spr/units.spr");
        if (file == nullptr) {
            throw CGenerationError("spr/units.spr", "the sprite reader refuses it");
        }
        CheckVillagerSprites("spr/units.spr", [&file](const std::string& name) {
            return file->GetSprite(name.c_str(), false) != nullptr;
        });
    });
    const Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> layouts =
        new Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager(managers.graphics);
    std::vector<std::string> names = {GetGameMenusLayout().name};
    for (const SLevelLayout& layout : GetLevelLayouts()) {
        names.push_back(layout.name);
    }
    for (const std::string& name : names) {
        Checked(name, [&] {
            const Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> file = layouts->LoadPlaceFile(name.c_str(), false);
            if (file == nullptr) {
                throw CGenerationError(name, "the layout reader refuses it");
            }
        });
    }
}

} // namespace DemoData
