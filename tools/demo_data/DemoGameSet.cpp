#include "tools/demo_data/DemoUnitPanel.h"
#include "tools/demo_data/DemoMarketDlg.h"
#include "tools/demo_data/Validation.h"
#include "tools/demo_data/DemoGameSet.h"
#include "tools/demo_data/DemoScript.h"
#include "tools/demo_data/DemoDecor.h"
#include "tools/demo_data/DemoPalace.h"
#include "tools/demo_data/DemoAnimals.h"
#include "tools/demo_data/DemoMapKinds.h"
#include "tools/demo_data/DemoTrash.h"
#include "tools/demo_data/DemoResearch.h"
#include "tools/demo_data/DemoShop.h"
#include "tools/demo_data/DemoStalls.h"
#include "tools/demo_data/DemoProduction.h"
#include "tools/demo_data/DemoMarket.h"
#include "tools/demo_data/DemoPests.h"
#include "tools/demo_data/DemoTasks.h"
#include "tools/demo_data/DemoTerraMenus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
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
#include "tools/demo_data/DemoInterier.h"
#include "tools/demo_data/DemoHints.h"
#include "tools/demo_data/DemoInterierArt.h"
#include "tools/demo_data/DemoVillage.h"
#include "tools/demo_data/DemoVillagers.h"
#include "tools/demo_data/Placeholders.h"
#include "tools/demo_data/Scenery.h"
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
    // Half the side of a particle's picture at birth, in pixels.
    float size;
    bool additive;
    // A circle of this radius, 0 for a point.
    float spread;
    // Particles given off at once and never again; 0 for a steady flow at `rate`.
    uint32_t burst;
    // A thin ring instead of a soft dot.
    bool ring;
};

// The effects the game starts once and leaves to end by themselves (a drop, a purchase, a hit, a
// found item, a new ticket, a circle on the river): they give off their particles at once, so that
// they end when the last one dies and their manager lets them go. Every other effect flows until its
// owner removes it, or is shared and drawn wherever the game asks.
uint32_t BurstOf(const std::string& file)
{
    static const std::map<std::string, uint32_t, std::less<>> bursts = {
        {"particles/unit_drop.pfx", 14},   {"particles/water_circles.pfx", 1},
        {"particles/shop_item_buy.pfx", 18}, {"particles/upgrade_buy.pfx", 18},
        {"particles/mole.pfx", 12},        {"particles/worm_hit.pfx", 12},
        {"particles/collect_1.pfx", 16},   {"particles/customer_ticket.pfx", 16},
    };
    const auto found = bursts.find(file);
    return found != bursts.end() ? found->second : 0;
}

// Each emitter gets a look of its own from its name, so that effects can be told apart.
SLook LookOf(const std::string& file, const std::string& emitter)
{
    SLook look{0xFFFFE080u, 0x0080FF80u, 20.0f, 35.0f, 40.0f, 6.0f, true, 10.0f, 0, false};
    if (emitter.rfind("WorkDust", 0) == 0 || emitter == "DropDust") {
        look = {0xC0A08050u, 0x00706040u, 12.0f, 40.0f, 25.0f, 10.0f, false, 12.0f, 0, false};
    } else if (emitter == "water_circles") {
        // A ring that widens where it starts and fades.
        look = {0xA0C0E0FFu, 0x0080C0FFu, 4.0f, 60.0f, 0.0f, 16.0f, true, 0.0f, 0, true};
    } else if (emitter == "BookLight" || emitter == "HintSnake" || emitter == "HOGSnake") {
        look = {0xFFFFF0A0u, 0x00FFC040u, 30.0f, 30.0f, 15.0f, 6.0f, true, 8.0f, 0, false};
    } else if (emitter == "mole_hit" || emitter == "worm_hit") {
        look = {0xFF806040u, 0x00403020u, 40.0f, 25.0f, 60.0f, 6.0f, false, 4.0f, 0, false};
    } else if (emitter == "Talking") {
        look = {0xE0FFFFFFu, 0x00FFFFFFu, 3.0f, 50.0f, 10.0f, 8.0f, false, 2.0f, 0, false};
    }
    look.burst = BurstOf(file);
    return look;
}

// A white picture whose alpha is a soft dot or a thin ring, and 0 from the inscribed circle out, so
// that a particle shows its shape and never the square it is drawn on; the colour curve colours it.
std::vector<uint8_t> MakeParticlePicture(bool ring)
{
    constexpr int kSide = 32;
    constexpr float kRadius = kSide / 2.0f;
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float r = std::hypot(static_cast<float>(x) + 0.5f - kRadius, static_cast<float>(y) + 0.5f - kRadius) /
                            kRadius;
            float alpha = 0.0f;
            if (r < 1.0f && ring) {
                const float d = (r - 0.65f) / 0.13f;
                alpha = std::exp(-d * d);
            } else if (r < 1.0f) {
                const float t = 1.0f - r;
                alpha = t * t * (3.0f - 2.0f * t);
            }
            const auto byte = static_cast<uint32_t>(std::lround(alpha * 255.0f));
            pixels.push_back(byte << 24 | 0x00FFFFFFu);
        }
    }
    return PfxGen::MakeTgaImage(kSide, kSide, pixels);
}

PfxGen::ColorKey Key(float time, uint32_t argb)
{
    const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
    return {time, channel(16), channel(8), channel(0), channel(24)};
}

// --- Sprites -------------------------------------------------------------------------------------

// The size of the shop's pictures and of the placeholders among them.
constexpr int kPictureWidth = 96;
constexpr int kPictureHeight = 64;

// The mole comes up out of its mound, a little more each frame.
CCanvas MoleFrame(int frame)
{
    CCanvas canvas(64, 48);
    const float rise = 6.0f * static_cast<float>(frame);
    canvas.FillEllipse(32.0f, 22.0f - rise * 0.6f + 14.0f, 12.0f, 13.0f, {84, 70, 64, 255});
    canvas.FillEllipse(32.0f, 30.0f - rise * 0.6f, 6.0f, 4.0f, {236, 150, 150, 255});
    canvas.FillEllipse(27.0f, 24.0f - rise * 0.6f, 1.8f, 1.8f, {20, 14, 10, 255});
    canvas.FillEllipse(37.0f, 24.0f - rise * 0.6f, 1.8f, 1.8f, {20, 14, 10, 255});
    // The mound in front hides what is still under ground.
    canvas.FillEllipse(32.0f, 44.0f, 28.0f, 12.0f, {120, 84, 50, 255});
    canvas.FillEllipse(28.0f, 40.0f, 12.0f, 5.0f, {146, 106, 66, 255});
    return canvas;
}

// A golden arrow that bobs above what it points at.
CCanvas PointerFrame(int frame)
{
    CCanvas canvas(64, 48);
    const float lift = static_cast<float>(frame % 2 == 0 ? frame : 4 - frame) * 3.0f;
    const float top = 4.0f + lift;
    canvas.FillPolygon({{22, top}, {42, top}, {42, top + 16}, {52, top + 16}, {32, top + 34}, {12, top + 16},
                        {22, top + 16}},
                       {90, 60, 20, 255});
    canvas.FillPolygon({{25, top + 3}, {39, top + 3}, {39, top + 19}, {46, top + 19}, {32, top + 30},
                        {18, top + 19}, {25, top + 19}},
                       {250, 206, 70, 255});
    return canvas;
}

// A ring on the ground that widens and fades, under a pin.
CCanvas MarkerFrame(int frame)
{
    CCanvas canvas(64, 48);
    const float spread = 1.0f + 0.25f * static_cast<float>(frame);
    const auto alpha = static_cast<uint8_t>(230 - 40 * frame);
    canvas.FillEllipse(32.0f, 40.0f, 16.0f * spread, 6.0f * spread, {250, 220, 90, alpha});
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - 32.0f) / (12.0f * spread);
            const float dy = (static_cast<float>(y) + 0.5f - 40.0f) / (4.0f * spread);
            if (dx * dx + dy * dy < 1.0f) {
                canvas.Set(x, y, {0, 0, 0, 0});
            }
        }
    }
    canvas.FillPolygon({{24, 12}, {40, 12}, {32, 38}}, {190, 40, 40, 255});
    canvas.FillEllipse(32.0f, 12.0f, 9.0f, 9.0f, {220, 56, 50, 255});
    canvas.FillEllipse(32.0f, 12.0f, 3.5f, 3.5f, {255, 240, 230, 255});
    return canvas;
}

CCanvas Worm(float lean)
{
    CCanvas canvas(48, 48);
    canvas.FillEllipse(24.0f, 42.0f, 16.0f, 5.0f, {70, 48, 30, 255});
    const SColor body{226, 140, 140, 255};
    const float tipX = 24.0f + lean * 10.0f;
    canvas.DrawLine(24.0f, 42.0f, 24.0f + lean * 4.0f, 26.0f, 9.0f, body);
    canvas.DrawLine(24.0f + lean * 4.0f, 26.0f, tipX, 14.0f, 8.0f, body);
    for (int ring = 0; ring < 3; ++ring) {
        const float y = 38.0f - 7.0f * static_cast<float>(ring);
        const float x = 24.0f + lean * 1.5f * static_cast<float>(ring);
        canvas.DrawLine(x - 4.0f, y, x + 4.0f, y, 1.2f, {190, 100, 100, 255});
    }
    canvas.FillEllipse(tipX - 2.0f, 13.0f, 1.4f, 1.6f, {30, 20, 20, 255});
    canvas.FillEllipse(tipX + 2.0f, 13.0f, 1.4f, 1.6f, {30, 20, 20, 255});
    return canvas;
}

CCanvas SmashedWorm()
{
    CCanvas canvas(48, 48);
    canvas.FillEllipse(24.0f, 40.0f, 18.0f, 5.0f, {70, 48, 30, 255});
    canvas.FillEllipse(24.0f, 36.0f, 14.0f, 4.0f, {226, 140, 140, 255});
    for (int star = 0; star < 3; ++star) {
        const float x = 12.0f + 12.0f * static_cast<float>(star);
        const float y = 18.0f - 4.0f * static_cast<float>(star % 2);
        canvas.FillPolygon({{x, y - 6}, {x + 2, y - 2}, {x + 6, y}, {x + 2, y + 2}, {x, y + 6}, {x - 2, y + 2},
                            {x - 6, y}, {x - 2, y - 2}},
                           {250, 226, 80, 255});
    }
    return canvas;
}

// The pictures of the map and its animals, each drawn at its own size.
std::vector<CCanvas> SmallPictureFrames(const std::string& sprite)
{
    std::vector<CCanvas> frames;
    if (sprite == "worm_0" || sprite == "worm_1" || sprite == "worm_2") {
        frames.push_back(Worm(static_cast<float>(sprite.back() - '1')));
    } else if (sprite == "worm_smash") {
        frames.push_back(SmashedWorm());
    } else if (sprite == "map_flag") {
        CCanvas flag(48, 64);
        flag.FillRect(6, 2, 10, 64, {90, 60, 30, 255});
        flag.FillPolygon({{10, 4}, {46, 12}, {40, 20}, {46, 28}, {10, 32}}, {60, 120, 200, 255});
        flag.FillEllipse(8.0f, 3.0f, 4.0f, 3.0f, {230, 190, 70, 255});
        frames.push_back(std::move(flag));
    } else if (sprite == "terra_water") {
        // Glints on the river that the map's animation moves along.
        CCanvas water(kPictureWidth, kPictureHeight);
        for (int glint = 0; glint < 9; ++glint) {
            const uint32_t hash = HashPosition(glint, 41, 0x3A7E5u);
            const auto x = static_cast<float>(8u + hash % 80u);
            const auto y = static_cast<float>(6u + (hash >> 9) % 52u);
            water.DrawLine(x - 7.0f, y, x + 7.0f, y - 1.0f, 2.0f, {220, 240, 255, 170});
        }
        frames.push_back(std::move(water));
    } else if (sprite == "terra_cloud") {
        CCanvas cloud(kPictureWidth, kPictureHeight);
        DrawCloud(cloud, 48.0f, 32.0f, 80.0f, 170);
        frames.push_back(std::move(cloud));
    } else if (sprite == "collect_item") {
        CCanvas gem(48, 48);
        gem.SoftDisc(24.0f, 24.0f, 22.0f, {255, 250, 200, 160});
        gem.FillPolygon({{24, 6}, {38, 20}, {24, 42}, {10, 20}}, {70, 150, 220, 255});
        gem.FillPolygon({{24, 6}, {31, 20}, {24, 42}, {17, 20}}, {130, 200, 250, 255});
        gem.DrawLine(10.0f, 20.0f, 38.0f, 20.0f, 1.5f, {40, 90, 150, 255});
        frames.push_back(std::move(gem));
    } else if (sprite == "collect_items") {
        // A frame for each piece of the collection, in the order of its layer on the map.
        const SColor tones[] = {{200, 70, 60, 255},  {70, 160, 80, 255},  {70, 120, 210, 255},
                                {210, 170, 60, 255}, {150, 80, 190, 255}, {60, 180, 190, 255}};
        for (const SColor& tone : tones) {
            CCanvas piece(48, 48);
            piece.FillPolygon({{24, 4}, {42, 18}, {36, 42}, {12, 42}, {6, 18}}, tone);
            piece.FillPolygon({{24, 10}, {34, 20}, {24, 34}, {14, 20}}, {255, 250, 230, 200});
            frames.push_back(std::move(piece));
        }
    } else if (sprite == "butterflies") {
        // A frame for each butterfly, in the order of its layer on the map.
        const SColor wings[] = {{240, 150, 40, 255}, {90, 140, 230, 255}, {230, 90, 160, 255}, {250, 230, 90, 255}};
        for (const SColor& wing : wings) {
            CCanvas butterfly(48, 48);
            butterfly.FillEllipse(14.0f, 18.0f, 11.0f, 9.0f, wing);
            butterfly.FillEllipse(34.0f, 18.0f, 11.0f, 9.0f, wing);
            butterfly.FillEllipse(16.0f, 32.0f, 8.0f, 6.0f, wing);
            butterfly.FillEllipse(32.0f, 32.0f, 8.0f, 6.0f, wing);
            butterfly.DrawLine(24.0f, 12.0f, 24.0f, 38.0f, 3.0f, {50, 35, 25, 255});
            frames.push_back(std::move(butterfly));
        }
    }
    return frames;
}

// The interior good's picture is the item it brings into the room.
const char* InteriorItemOf(const std::string& good)
{
    const struct {
        const char* good;
        const char* item;
    } goods[] = {{"SHOPINT_FIREPLACE_NEW", "FIREPLACE_NEW"}, {"SHOPINT_CARPET_FLOUR", "CARPET_FLOUR"},
                 {"SHOPINT_CLOCK", "CLOCK"},                 {"SHOPINT_COLUMN_NEW", "COL_NEW_LEFT"},
                 {"SHOPINT_FURNITURE", "MEBEL_RIGHT"},       {"SHOPINT_FLOUR_NEW", "FLOUR_OLD"},
                 {"SHOPINT_LADDER_NEW", "LADDER_NEW"},       {"SHOPINT_SCULPT_LADDER", "SCULPT_LADDER_LEFT"},
                 {"SHOPINT_LAMP_NEW", "LAMP_GLINT"}};
    for (const auto& entry : goods) {
        if (good == entry.good) {
            return entry.item;
        }
    }
    return nullptr;
}

// A shop item's picture: what it puts on the map or in the room, on a card in a wooden frame.
// Empty for an item without a drawing.
std::vector<CCanvas> ShopPictureFrames(const std::string& sprite)
{
    CCanvas card(kPictureWidth, kPictureHeight, {0, 0, 0, 0});
    card.FillRoundRect(0, 0, kPictureWidth, kPictureHeight, 8.0f, {104, 64, 28, 255});
    card.FillRoundRect(4, 4, kPictureWidth - 4, kPictureHeight - 4, 5.0f, {246, 236, 208, 255});
    card.VerticalGradient(4, 4, kPictureWidth - 4, kPictureHeight / 2, {255, 255, 255, 80}, {255, 255, 255, 0});
    CCanvas motif(1, 1);
    if (sprite == "shop_item_frame") {
        std::vector<CCanvas> frames;
        frames.push_back(std::move(card));
        return frames;
    }
    if (sprite == "lottery_map") {
        // The lottery ticket's offer: an old map with the river, a path and the cross where it leads.
        const float w = static_cast<float>(kPictureWidth);
        const float h = static_cast<float>(kPictureHeight);
        card.FillRoundRect(12, 10, kPictureWidth - 12, kPictureHeight - 10, 4.0f, {222, 198, 140, 255});
        card.DrawLine(w * 0.30f, 12.0f, w * 0.42f, h - 12.0f, 5.0f, {80, 130, 196, 255});
        card.DrawLine(w * 0.18f, h * 0.70f, w * 0.50f, h * 0.45f, 2.0f, {120, 84, 40, 255});
        card.DrawLine(w * 0.50f, h * 0.45f, w * 0.74f, h * 0.32f, 2.0f, {120, 84, 40, 255});
        card.DrawLine(w * 0.70f, h * 0.26f, w * 0.80f, h * 0.38f, 3.0f, {178, 34, 34, 255});
        card.DrawLine(w * 0.80f, h * 0.26f, w * 0.70f, h * 0.38f, 3.0f, {178, 34, 34, 255});
        std::vector<CCanvas> frames;
        frames.push_back(std::move(card));
        return frames;
    }
    if (sprite == "SHOP_BENCH_1" || sprite == "SHOP_BENCH_2" || sprite == "SHOP_BENCH_3" || sprite == "SHOP_AMBULANCE") {
        motif = MakeVillageFrames("bench").at(0);
    } else if (sprite == "SHOP_STORAGE_UPGRADE_1" || sprite == "SHOP_STORAGE_UPGRADE_2" ||
               sprite == "SHOP_STORAGE_UPGRADE_3") {
        // The storage upgrades are sold at the storage from the start.
        motif = MakeVillageFrames("food_storage").at(0);
    } else if (sprite == kOfferedShopItem) {
        motif = MakeVillageFrames("house_2").at(0);
    } else if (sprite == "SHOP_VAZON_UNLIM") {
        // Put on sale by the level script's later chapters.
        motif = MakeDecorFrames("vase_1").at(0);
    } else if (sprite == "SHOP_HOUSE_2_DECOR") {
        motif = MakeDecorFrames("flower_patch").at(0);
    } else if (const char* site = GetPalaceShopMotif(sprite)) {
        motif = MakePalaceFrames(site).at(0);
    } else if (std::vector<CCanvas> stall = MakeStallShopMotif(sprite); !stall.empty()) {
        motif = std::move(stall.front());
    } else if (std::vector<CCanvas> production = MakeProductionShopMotif(sprite); !production.empty()) {
        motif = std::move(production.front());
    } else if (std::vector<CCanvas> market = MakeMarketShopMotif(sprite); !market.empty()) {
        motif = std::move(market.front());
    } else if (std::vector<CCanvas> research = MakeResearchShopMotif(sprite); !research.empty()) {
        motif = std::move(research.front());
    } else if (const char* item = InteriorItemOf(sprite)) {
        for (const SInterierItem& placed : GetInterierItems()) {
            if (std::string_view(placed.name) == item) {
                // The floor is long and flat: its left end shows its boards.
                const int width = std::min(static_cast<int>(placed.width), 240);
                motif = MakeInterierItemFrames(item, width, static_cast<int>(placed.height)).at(0);
            }
        }
    } else {
        return {};
    }
    // Fitted into the card's face, its proportions kept.
    constexpr int kFaceWidth = kPictureWidth - 16;
    constexpr int kFaceHeight = kPictureHeight - 14;
    const float scale = std::min(static_cast<float>(kFaceWidth) / static_cast<float>(motif.GetWidth()),
                                 static_cast<float>(kFaceHeight) / static_cast<float>(motif.GetHeight()));
    const int width = std::max(1, static_cast<int>(static_cast<float>(motif.GetWidth()) * scale));
    const int height = std::max(1, static_cast<int>(static_cast<float>(motif.GetHeight()) * scale));
    const CCanvas fitted = ScaledCanvas(motif, width, height);
    const int left = (kPictureWidth - width) / 2;
    const int top = (kPictureHeight - height) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            card.Blend(left + x, top + y, fitted.GetPixel(x, y));
        }
    }
    std::vector<CCanvas> frames;
    frames.push_back(std::move(card));
    return frames;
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

// Each pixel the average of its factor x factor block.
CCanvas Downsampled(const CCanvas& source, int factor)
{
    CCanvas result(source.GetWidth() / factor, source.GetHeight() / factor);
    const std::vector<uint8_t>& pixels = source.GetPixels();
    for (int y = 0; y < result.GetHeight(); ++y) {
        for (int x = 0; x < result.GetWidth(); ++x) {
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int row = 0; row < factor; ++row) {
                const size_t first = (static_cast<size_t>(y * factor + row) * static_cast<size_t>(source.GetWidth()) +
                                      static_cast<size_t>(x * factor)) * 4u;
                for (int column = 0; column < factor * 4; ++column) {
                    sum[column % 4] += pixels[first + static_cast<size_t>(column)];
                }
            }
            const uint32_t count = static_cast<uint32_t>(factor * factor);
            result.Set(x, y, {static_cast<uint8_t>(sum[0] / count), static_cast<uint8_t>(sum[1] / count),
                              static_cast<uint8_t>(sum[2] / count), static_cast<uint8_t>(sum[3] / count)});
        }
    }
    return result;
}

// A mini-map icon: a small rounded square in a colour of its own, in a dark rim; the invader a
// red blob.
CCanvas MiniMapIcon(const std::string& sprite)
{
    CCanvas icon(8, 8);
    if (sprite == "mm_invader") {
        icon.FillEllipse(4.0f, 4.0f, 3.5f, 3.5f, {40, 20, 10, 255});
        icon.FillEllipse(4.0f, 4.0f, 2.5f, 2.5f, {220, 40, 30, 255});
        return icon;
    }
    const uint32_t hash = static_cast<uint32_t>(std::hash<std::string>{}(sprite));
    const SColor tint{static_cast<uint8_t>(120 + hash % 120u), static_cast<uint8_t>(90 + (hash >> 8) % 120u),
                      static_cast<uint8_t>(60 + (hash >> 16) % 120u), 255};
    icon.FillRoundRect(0, 0, 8, 8, 2.0f, {40, 28, 16, 255});
    icon.FillRoundRect(1, 1, 7, 7, 1.5f, tint);
    return icon;
}

std::vector<CCanvas> MakeFrames(CTextRasterizer& text, const std::string& file, const std::string& sprite)
{
    std::vector<CCanvas> frames = MakeVillageFrames(sprite);
    if (!frames.empty() || !(frames = MakeMapKindFrames(sprite)).empty() ||
        !(frames = MakeDecorFrames(sprite)).empty() || !(frames = MakePalaceFrames(sprite)).empty() ||
        !(frames = MakeStallFrames(sprite)).empty() || !(frames = MakeProductionFrames(sprite)).empty() ||
        !(frames = MakeFarmFrames(sprite)).empty() || !(frames = MakeMarketFrames(sprite)).empty() ||
        !(frames = MakeTrashFrames(sprite)).empty() || !(frames = MakeUnitPanelFrames(sprite)).empty() ||
        !(frames = MakeMarketDlgFrames(sprite)).empty() || !(frames = MakePestFrames(sprite)).empty()) {
        return frames;
    }
    if (!(frames = MakeResearchFrames(sprite)).empty()) {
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
        frames.push_back(Downsampled(MakeTerrain(3072, 2048), 16));
    } else if (sprite.rfind("mm_", 0) == 0) {
        frames.push_back(MiniMapIcon(sprite));
    } else if (sprite == "top_panel" || sprite == "down_panel" || sprite == "counter_back") {
        const int width = sprite == "counter_back" ? 200 : 1024;
        const int height = sprite == "top_panel" ? 66 : sprite == "down_panel" ? 145 : 50;
        CCanvas panel(width, height, {0, 0, 0, 0});
        panel.FillRoundRect(0, 0, width, height, 10, {58, 34, 12, 255});
        panel.VerticalGradient(3, 3, width - 3, height - 3, {122, 78, 32, 255}, {84, 52, 20, 255});
        frames.push_back(std::move(panel));
    } else if (sprite == "mole" || sprite == "helper_anim" || sprite == "map_marker") {
        // A few frames that the layouts' animations step through.
        for (int frame = 0; frame < 4; ++frame) {
            frames.push_back(sprite == "mole" ? MoleFrame(frame) : sprite == "helper_anim" ? PointerFrame(frame)
                                                                                          : MarkerFrame(frame));
        }
    } else if (std::vector<CCanvas> terra = MakeTerraMenuFrames(text, sprite); !terra.empty()) {
        frames = std::move(terra);
    } else if (std::vector<CCanvas> small = SmallPictureFrames(sprite); !small.empty()) {
        frames = std::move(small);
    } else if (std::vector<CCanvas> shop = file == "spr/game_shop.spr" ? ShopPictureFrames(sprite) : std::vector<CCanvas>();
               !shop.empty()) {
        frames = std::move(shop);
    } else {
        frames.push_back(DrawPlaceholder(text, file, sprite, kPictureWidth, kPictureHeight));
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
    for (const std::string& name : GetDecorSpriteNames()) {
        names.push_back(name);
    }
    for (const std::string& name : GetPalaceSpriteNames()) {
        names.push_back(name);
    }
    for (const std::string& name : GetStallSpriteNames()) {
        names.push_back(name);
    }
    for (const std::string& name : GetProductionSpriteNames()) {
        names.push_back(name);
    }
    for (const std::string& name : GetFarmObjectSpriteNames()) {
        names.push_back(name);
    }
    for (const std::string& name : GetMarketSpriteNames()) {
        names.push_back(name);
    }
    for (const std::string& name : GetTrashSpriteNames()) {
        names.push_back(name);
    }
    for (const std::string& name : GetResearchSpriteNames()) {
        names.push_back(name);
    }
    return names;
}

// The worms' and the mole's sprites with the chickens'.
std::vector<std::string> WithChickenSprites(std::vector<std::string> names)
{
    for (const std::string& name : GetChickenSpriteNames()) {
        names.push_back(name);
    }
    return names;
}

// The birds' sprites after the others.
std::vector<std::string> WithPestSprites(std::vector<std::string> names)
{
    for (const std::string& name : GetPestSpriteNames()) {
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
        const SLook look = LookOf(effect.file, name);
        // One picture per emitter, drawn `size` pixels each side of the particle at a size of 1.
        PfxGen::Texture texture;
        texture.id = textureId;
        texture.name = std::string(name) + (look.ring ? "_ring" : "_dot");
        texture.frames.push_back(PfxGen::Frame{MakeParticlePicture(look.ring), look.size, look.size});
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
        if (look.burst > 0) {
            layer.options |= 0x1u;
            layer.burstCount = look.burst;
        }
        layer.curves["Velocity"] = PfxGen::Curve::Constant(look.velocity);
        layer.curves["SizeOverLife"] = look.ring ? PfxGen::Curve{{{0.0f, 0.3f}, {1.0f, 1.5f}}, false}
                                                 : PfxGen::Curve{{{0.0f, 0.6f}, {1.0f, 1.4f}}, true};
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

std::vector<std::string> WithMiniMapIcons(std::vector<std::string> names)
{
    for (std::string& icon : GetMiniMapIconSprites()) {
        names.push_back(std::move(icon));
    }
    return names;
}

// The villager panel's pictures.
std::vector<std::string> WithUnitPanelSprites(std::vector<std::string> names)
{
    for (std::string& sprite : GetUnitPanelSpriteNames()) {
        names.push_back(std::move(sprite));
    }
    for (std::string& sprite : GetMarketDlgSpriteNames()) {
        names.push_back(std::move(sprite));
    }
    return names;
}

const std::vector<SGameSprites>& GetGameSpriteFiles()
{
    // Those the first screens load too ("spr/cursors.spr", "spr/controls.spr") are made with their
    // art; the mini map's file and the panels' come with the layouts that show them.
    static const std::vector<SGameSprites> files = {
        {"spr/units.spr", UnitSpriteNames()},
        {"spr/objects.spr", WithVillageSprites({"map_marker", "map_flag"})},
        {"spr/animals.spr",
         WithPestSprites(WithChickenSprites({"worm_0", "worm_1", "worm_2", "worm_smash", "mole"}))},
        {"spr/game_shop.spr", GetShopSpriteNames()},
        {"spr/game_menus.spr", {"person_avatars", "person_talk_dlg"}},
        {"spr/terra.spr", {"terra", "terra_water", "terra_cloud"}},
        {"spr/product_icons.spr", {"food_not_found"}},
        {"spr/receipts.spr", {"rc_unknown"}},
        {"spr/int_collect.spr", {"collect_item", "collect_items", "butterflies"}},
        {"spr/mini_map.spr", WithMiniMapIcons({"mini_map", "RED_CROSS_MINIMAP", "helper_anim", "hammer_cursor"})},
        // The in-game panels' pictures, which "place/GameMenus.place" brings along.
        {"spr/game_panels.spr", WithUnitPanelSprites({"top_panel", "down_panel", "counter_back", "terra_buy_btn", "terra_build_icon", "terra_build_bar"})},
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

void CheckSignSprites(const std::string& file, const std::function<bool(const std::string&)>& holds)
{
    for (const char* name : {"sign_money", "sign_techpoint"}) {
        if (!holds(name)) {
            throw CGenerationError(file, std::string("lacks the sprite '") + name + "' that the gain signs show");
        }
    }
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
    CheckHintTwists(menus, "HintTwists");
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
    Checked("spr/animals.spr", [&] {
        const Ostrel::ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites =
            new Ostrel::Graphics::CSprFileLocalManager(managers.graphics);
        const Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file = sprites->LoadSprFileNow("spr/animals.spr");
        if (file == nullptr) {
            throw CGenerationError("spr/animals.spr", "the sprite reader refuses it");
        }
        CheckPestSprites(*file);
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
            if (name == GetGameMenusLayout().name) {
                CheckTaskLayers(*file);
            }
            if (name == "place/mole.place") {
                CheckMoleLayout(*file);
            } else if (name == "place/LevelMap.place") {
                CheckPestMapLayers(*file);
            }
        });
    }
}

} // namespace DemoData
