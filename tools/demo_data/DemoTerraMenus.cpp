/*
 * Describes the buy button and the build icon that placed objects show, and draws the pictures for
 * them. The layers refer to sprites by name, the name list tells which sprites there are, and the
 * frame maker draws the one it is asked for. The three must use the same names, and they share the
 * size constants below so that a layout object is as large as its picture.
 */
#include "tools/demo_data/DemoTerraMenus.h"

#include <array>

namespace DemoData {

namespace {

constexpr int kBuyWidth = 72;
constexpr int kBuyHeight = 40;
constexpr int kIconSize = 44;
constexpr int kBarWidth = 40;
constexpr int kBarHeight = 6;

// Draws one state of the buy button. The states differ only in the colours passed in, so the
// shape, coin and caption stay in place when the state changes.
CCanvas BuyButtonFrame(CTextRasterizer& text, SColor top, SColor bottom, SColor ink)
{
    CCanvas frame(kBuyWidth, kBuyHeight, {0, 0, 0, 0});
    frame.FillRoundRect(0, 0, kBuyWidth, kBuyHeight, 9.0f, {52, 36, 12, 255});
    frame.FillRoundRect(2, 2, kBuyWidth - 2, kBuyHeight - 2, 8.0f, bottom);
    // The gradient covers only the upper half, rows 4 to 20, and ends in the colour that already
    // fills the lower half, so no edge shows between them.
    frame.VerticalGradient(4, 4, kBuyWidth - 4, kBuyHeight / 2, top, bottom);
    // The coin beside the caption.
    frame.FillEllipse(15.0f, 20.0f, 8.0f, 8.0f, {240, 200, 60, 255});
    frame.FillEllipse(15.0f, 20.0f, 5.0f, 5.0f, {200, 150, 30, 255});
    // The coin reaches to x = 23, so the caption is centred in what is left from 24 on and not in
    // the whole button.
    text.DrawCentredText(frame, EFace::SansBold, 16, 24, 4, kBuyWidth - 4, kBuyHeight - 4, "Buy", ink);
    return frame;
}

CCanvas BuildIcon()
{
    CCanvas icon(kIconSize, kIconSize, {0, 0, 0, 0});
    icon.FillEllipse(22.0f, 22.0f, 21.0f, 21.0f, {60, 40, 16, 255});
    icon.FillEllipse(22.0f, 22.0f, 18.0f, 18.0f, {214, 178, 110, 255});
    // A hammer: the handle, then the head.
    icon.DrawLine(14.0f, 32.0f, 27.0f, 17.0f, 4.0f, {120, 72, 30, 255});
    icon.FillPolygon({{21.0f, 9.0f}, {33.0f, 19.0f}, {29.0f, 23.0f}, {17.0f, 13.0f}}, {90, 90, 100, 255});
    return icon;
}

} // namespace

// The progress bar's top is 44 - 6 - 2 = 36, so it ends at 42, two above the icon's lower edge; at
// 40 wide it also keeps two free on each side.
std::vector<SLayoutLayer> GetTerraMenuLayers()
{
    // Each layer is built into an object's panel relative to its first object, so the objects
    // start at the layout's corner.
    return {
        {"TerraBuyBtn",
         true,
         {{"buy", kTerraMenuSprites, "terra_buy_btn", 0, 0, kBuyWidth, kBuyHeight, {Text("class", "KXMenu::CTerraShopBuyButton")}}}},
        {"TerraBuildIcon",
         true,
         {{"build", kTerraMenuSprites, "terra_build_icon", 0, 0, kIconSize, kIconSize, {Text("class", "CMenuImage")}},
          // The construction's progress, which the building sets, along the icon's foot.
          {"progress", kTerraMenuSprites, "terra_build_bar", 2, kIconSize - kBarHeight - 2, kBarWidth, kBarHeight,
           {Text("class", "CMenuProgressBar"), Number("id", 1001)}}}},
    };
}

const std::vector<std::string>& GetTerraMenuSpriteNames()
{
    // A static local, so the returned reference stays valid after the call.
    static const std::vector<std::string> names = {"terra_buy_btn", "terra_build_icon", "terra_build_bar"};
    return names;
}

std::vector<CCanvas> MakeTerraMenuFrames(CTextRasterizer& text, const std::string& sprite)
{
    std::vector<CCanvas> frames;
    if (sprite == "terra_buy_btn") {
        const SColor ink{255, 255, 240, 255};
        frames.push_back(BuyButtonFrame(text, {120, 200, 90, 255}, {62, 140, 44, 255}, ink));
        frames.push_back(BuyButtonFrame(text, {170, 235, 120, 255}, {96, 180, 64, 255}, ink));
        frames.push_back(BuyButtonFrame(text, {62, 140, 44, 255}, {40, 100, 30, 255}, ink));
        // The disabled frame is the only one with a duller ink, so its caption fades together with
        // its plate.
        frames.push_back(BuyButtonFrame(text, {150, 150, 140, 255}, {110, 110, 100, 255}, {220, 220, 210, 255}));
        // Look 4: on sale, but the player cannot pay it yet.
        frames.push_back(BuyButtonFrame(text, {200, 150, 90, 255}, {150, 100, 50, 255}, ink));
    } else if (sprite == "terra_build_icon") {
        frames.push_back(BuildIcon());
    } else if (sprite == "terra_build_bar") {
        CCanvas bar(kBarWidth, kBarHeight, {0, 0, 0, 0});
        bar.FillRoundRect(0, 0, kBarWidth, kBarHeight, 3.0f, {52, 36, 12, 255});
        bar.FillRoundRect(1, 1, kBarWidth - 1, kBarHeight - 1, 2.0f, {110, 200, 70, 255});
        frames.push_back(std::move(bar));
    }
    return frames;
}

} // namespace DemoData
