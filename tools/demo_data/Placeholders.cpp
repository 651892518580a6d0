#include "tools/demo_data/Placeholders.h"

#include <algorithm>
#include <cstdint>

#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoPalace.h"
#include "tools/demo_data/DemoScript.h"
#include "tools/demo_data/DemoShop.h"

namespace DemoData {

namespace {

constexpr const char* kShopSprites = "spr/game_shop.spr";

} // namespace

const std::vector<SPlaceholderSprite>& GetPlaceholderSprites()
{
    static const std::vector<SPlaceholderSprite> sprites = [] {
        std::vector<SPlaceholderSprite> list;
        for (const std::string& item : GetHiddenShopItemNames()) {
            const std::vector<std::string>& offers = GetScriptShopOffers();
            if (std::find(offers.begin(), offers.end(), item) == offers.end() && GetPalaceShopMotif(item) == nullptr) {
                list.push_back({kShopSprites, item});
            }
        }
        list.push_back({kShopSprites, "INTER_COINS"});
        std::sort(list.begin(), list.end(), [](const SPlaceholderSprite& a, const SPlaceholderSprite& b) {
            return a.file != b.file ? a.file < b.file : a.sprite < b.sprite;
        });
        return list;
    }();
    return sprites;
}

bool IsPlaceholderSprite(const std::string& file, const std::string& sprite)
{
    const std::vector<SPlaceholderSprite>& list = GetPlaceholderSprites();
    return std::any_of(list.begin(), list.end(), [&](const SPlaceholderSprite& entry) {
        return entry.file == file && entry.sprite == sprite;
    });
}

CCanvas DrawPlaceholder(CTextRasterizer& text, const std::string& file, const std::string& sprite, int width,
                        int height)
{
    if (!IsPlaceholderSprite(file, sprite)) {
        throw CGenerationError(file, "the sprite '" + sprite +
                                         "' has no picture, and only the listed pictures that no player "
                                         "meets may be placeholders");
    }
    // A colour of the name's own, so that placeholders side by side can be told apart.
    uint32_t hash = 2166136261u;
    for (const char character : sprite) {
        hash = (hash ^ static_cast<uint8_t>(character)) * 16777619u;
    }
    const SColor face{static_cast<uint8_t>(120 + hash % 100u), static_cast<uint8_t>(120 + (hash >> 8) % 100u),
                      static_cast<uint8_t>(120 + (hash >> 16) % 100u), 255};
    CCanvas canvas(width, height, {0, 0, 0, 0});
    canvas.FillRoundRect(0, 0, width, height, static_cast<float>(std::min(width, height)) / 6.0f, {60, 40, 20, 255});
    canvas.FillRoundRect(2, 2, width - 2, height - 2, static_cast<float>(std::min(width, height)) / 7.0f, face);
    if (width >= 48 && height >= 20) {
        const int size = 11;
        const int textWidth = text.MeasureText(EFace::Sans, size, sprite);
        const SFaceMetrics metrics = text.GetMetrics(EFace::Sans, size);
        const int bottom = height - 2;
        canvas.FillRect(2, bottom - metrics.ascent - metrics.descent - 2, 6 + textWidth, bottom, {0, 0, 0, 140});
        text.DrawText(canvas, EFace::Sans, size, 4, bottom - metrics.descent - 1, sprite, {255, 255, 255, 255});
    }
    return canvas;
}

} // namespace DemoData
