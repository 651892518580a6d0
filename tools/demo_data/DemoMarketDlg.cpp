/*
 * Builds the market dialog as plain layout data and draws the card, bar and mark pictures it uses.
 * GetMarketDlgLayers lays the dialog's controls out from the dialog's own corner and then shifts
 * them into place, while the four smaller layers keep coordinates from their own corner. Small
 * helpers turn a name, a class and a rectangle into a layout object. The pictures are joined to
 * the layout by sprite name and by size alone, so a cell, slot or receipt panel resized here needs
 * its card in MakeMarketDlgFrames resized too.
 */
#include "tools/demo_data/DemoMarketDlg.h"

#include <algorithm>
#include <array>

namespace DemoData {

namespace {

// The sprite file Object falls back on; the dialog's frame is the one object here that names
// another.
constexpr const char* kPanels = "spr/game_panels.spr";
// The dialog's corner and size. With these numbers it ends at 1012 across and 740 down.
constexpr float kLeft = 12.0f;
constexpr float kTop = 20.0f;
constexpr float kWidth = 1000.0f;
constexpr float kHeight = 720.0f;

// A null sprite leaves both the file and the sprite name empty, so spriteFile counts for nothing
// then. An id of 0 means the object gets no "id" property at all, which is how the frame and the
// title stay without one.
SLayoutObject Object(const char* name, const char* sprite, const char* className, int32_t id, float left, float top,
                     float width, float height, const char* spriteFile = kPanels)
{
    SLayoutObject object{name, sprite != nullptr ? spriteFile : "", sprite != nullptr ? sprite : "", left, top, width,
                         height, {Text("class", className)}};
    if (id != 0) {
        object.properties.push_back(Number("id", id));
    }
    return object;
}

// A control without a picture. When text is null the property is left out instead of being written
// empty, as for the money, prices and counts.
SLayoutObject TextControl(const char* name, const char* className, int32_t id, float left, float top, float width,
                          float height, const char* font, const char* text = nullptr)
{
    SLayoutObject object = Object(name, nullptr, className, id, left, top, width, height);
    object.properties.push_back(Text("font", font));
    if (text != nullptr) {
        object.properties.push_back(Text("text", text));
    }
    object.properties.push_back(Flag("vcenter", true));
    return object;
}

// The button's picture, "panel_button", is not among the names GetMarketDlgSpriteNames returns;
// neither is the "panel_bar" of the bars.
SLayoutObject SmallButton(const char* name, const char* className, int32_t id, float left, float top, float width,
                          float height, const char* text)
{
    SLayoutObject object = Object(name, "panel_button", className, id, left, top, width, height);
    object.properties.push_back(Text("text", text));
    object.properties.push_back(Text("font", "small_font"));
    return object;
}

// Numbered("cell", 7) gives "cell_7"; the numbering starts at 0 wherever it is used here.
std::string Numbered(const char* stem, int index)
{
    return std::string(stem) + "_" + std::to_string(index);
}

// The whole card is first painted in the edge colour and then covered by the fill, inset by two
// pixels, so what stays uncovered is the border. The corners outside the rounding keep the
// canvas's transparent ground.
CCanvas Card(int width, int height, SColor fill, SColor edge)
{
    CCanvas card(width, height, {0, 0, 0, 0});
    card.FillRoundRect(0, 0, width, height, 6.0f, edge);
    card.FillRoundRect(2, 2, width - 2, height - 2, 5.0f, fill);
    return card;
}

} // namespace

std::vector<SLayoutLayer> GetMarketDlgLayers()
{
    // The dialog object already stands at its final place, so it must stay out of the shift that
    // its children get below.
    SLayoutLayer dialog{"MarketDlg", true, {Object("MarketDlg", nullptr, "KXMenu::CMarketDlg", 0, kLeft, kTop, kWidth, kHeight)}};
    std::vector<SLayoutObject> children;
    SLayoutObject frame = Object("frame", "dlg_scaled", "CMenuImage", 0, 0, 0, kWidth, kHeight, "spr/controls.spr");
    frame.properties.push_back(Text("__SpriteViewMode__", "9_parts_scaled"));
    children.push_back(std::move(frame));
    children.push_back(TextControl("title", "CMenuStatic", 0, 20, 8, 300, 30, "title_font", "Market"));
    // The remainder gives the column and the quotient the row. Cell 7 is column 2, row 1: left
    // 220, top 140, id 107. The steps of 100 and 90 leave gaps of 4 and 6 around a 96 by 84 cell,
    // and the last row ends at 314, above the slots at 330.
    for (int i = 0; i < 15; ++i) {
        children.push_back(Object(Numbered("cell", i).c_str(), "market_cell", "KXMenu::CMarketItem", 100 + i,
                                  20.0f + static_cast<float>(i % 5) * 100.0f, 50.0f + static_cast<float>(i / 5) * 90.0f,
                                  96, 84));
    }
    // The first tab has a word for its caption, so the captions of the others equal their index:
    // page_3 shows "3" and has id 203.
    const std::array<const char*, 5> pages = {"Best", "1", "2", "3", "4"};
    for (int i = 0; i < 5; ++i) {
        children.push_back(SmallButton(Numbered("page", i).c_str(), "KXMenu::CMarketPageBtn", 200 + i,
                                       540.0f + static_cast<float>(i) * 90.0f, 50, 86, 28, pages[static_cast<size_t>(i)]));
    }
    // Eight slots in steps of 62 end at 512, left of the receipt panels, which begin at 530.
    for (int j = 0; j < 8; ++j) {
        SLayoutObject slot = Object(Numbered("slot", j).c_str(), nullptr, "KXMenu::CMarketMarketSlot", 300 + j,
                                    20.0f + static_cast<float>(j) * 62.0f, 330, 58, 100);
        // Names the layer defined further down, so the two spellings must agree. The cells and
        // receipt panels carry no such property.
        slot.properties.push_back(Text("layer", "MarketSlotDlg"));
        children.push_back(std::move(slot));
    }
    // Ids start at 1001, one more than a round base plus k. Panel 4 is column 1, row 1: left 682,
    // top 322, id 1005.
    for (int k = 0; k < 6; ++k) {
        children.push_back(Object(Numbered("receipt", k).c_str(), "market_receipt", "KXMenu::CMarketReceiptPanel",
                                  1001 + k, 530.0f + static_cast<float>(k % 3) * 152.0f,
                                  90.0f + static_cast<float>(k / 3) * 232.0f, 144, 222));
    }
    children.push_back(TextControl("money", "CMenuStaticPrice", 3072, 20, 450, 220, 30, "numeric_font"));
    children.push_back(Object("storage", "panel_bar", "CMenuTwoFrameBar", 3074, 20, 490, 300, 14));
    children.push_back(SmallButton("ok", "CMenuButton", 3070, 740, 670, 110, 34, "OK"));
    children.push_back(SmallButton("close", "CMenuButton", 3071, 870, 670, 110, 34, "Close"));
    // Turns dialog coordinates into final ones: cell_0 goes from (20, 50) to (32, 70). The
    // children are moved out, so the vector is of no use after this loop.
    for (SLayoutObject& child : children) {
        child.left += kLeft;
        child.top += kTop;
        dialog.objects.push_back(std::move(child));
    }

    // A press on the cell's picture or numbers picks; the add-one button sits in the corner.
    SLayoutLayer cell{"MarketItemDlg",
                      false,
                      {
                          Object("picture", nullptr, "KXMenu::CProductImage", 1601, 0, 0, 48, 48),
                          TextControl("stock", "CMenuStaticInt", 1603, 52, 2, 42, 18, "small_font"),
                          TextControl("price", "CMenuStaticPrice", 1604, 52, 22, 42, 18, "small_font"),
                          TextControl("selected", "CMenuStaticInt", 1612, 52, 42, 42, 18, "small_font"),
                          SmallButton("add", "CMenuButton", 1605, 2, 56, 36, 22, "+1"),
                          Object("fill", "panel_bar", "CMenuTwoFrameBar", 1602, 44, 66, 48, 10),
                      }};
    // The layer fills the 58 by 100 of a slot object. Ids need to differ within a layer but repeat
    // between layers: 304 is "goods_2" here and "can_cook" in the receipt, and 301 to 303 occur in
    // both.
    SLayoutLayer slot{"MarketSlotDlg",
                      false,
                      {
                          Object("background", "market_slot", "CMenuImage", 50, 0, 0, 58, 100),
                          Object("picture", nullptr, "CMenuImage", 51, 5, 4, 48, 36),
                          TextControl("count", "CMenuStaticInt", 52, 4, 42, 34, 16, "small_font"),
                          Object("level", "market_level", "CMenuImage", 303, 38, 44, 16, 12),
                          Object("fill", "panel_bar", "CMenuTwoFrameBar", 53, 4, 60, 50, 8),
                          TextControl("price", "CMenuStaticPrice", 54, 4, 68, 50, 16, "small_font"),
                          Object("goods", nullptr, "CMenuStatic", 55, 0, 0, 1, 1),
                          Object("goods_2", nullptr, "CMenuStatic", 304, 57, 0, 1, 1),
                          SmallButton("up", "CMenuButton", 301, 4, 84, 24, 14, "+"),
                          SmallButton("down", "CMenuButton", 302, 30, 84, 24, 14, "-"),
                      }};
    SLayoutLayer receipt{"CookingReceipt",
                         false,
                         {
                             Object("picture", nullptr, "KXMenu::CMarketReceiptImage", 200, 0, 0, 144, 76),
                             TextControl("price", "CMenuStaticPrice", 201, 6, 78, 60, 20, "small_font"),
                             Object("level", "market_level", "CMenuImage", 303, 70, 82, 16, 12),
                             Object("can_cook", "market_mark", "CMenuImage", 304, 120, 80, 16, 16),
                             TextControl("tasks", "CMenuStatic", 203, 6, 98, 60, 18, "small_font"),
                             SmallButton("up", "CMenuButton", 301, 92, 98, 22, 18, "+"),
                             SmallButton("down", "CMenuButton", 302, 116, 98, 22, 18, "-"),
                         }};
    // The ingredient rows follow each other in steps of 24: ingredient_2 gets id 103 and top 168.
    for (int i = 0; i < 4; ++i) {
        receipt.objects.push_back(Object(Numbered("ingredient", i).c_str(), nullptr, "KXMenu::CMarketReceiptIngridsPanel",
                                         101 + i, 8, 120.0f + static_cast<float>(i) * 24.0f, 128, 22));
    }
    // The cook button glows while the mouse is over it; the card shows its place.
    receipt.objects.push_back(SmallButton("cook", "KXMenu::CMarketRCParticleBtn", 300, 22, 194, 100, 24, "Cook"));
    // Laid out to fit the 128 by 22 of an ingredient row in the receipt.
    SLayoutLayer ingredient{"MarketReceiptsIngrid",
                            false,
                            {
                                Object("icon", nullptr, "KXMenu::CProductImage", 1001, 0, 0, 22, 22),
                                TextControl("count", "CMenuStaticInt", 1002, 28, 2, 40, 18, "small_font"),
                                Object("enough", "market_mark", "CMenuImage", 1003, 100, 3, 16, 16),
                            }};
    return {std::move(dialog), std::move(cell), std::move(slot), std::move(receipt), std::move(ingredient)};
}

// A name added here needs its own branch in MakeMarketDlgFrames, which otherwise answers with no
// frames.
std::vector<std::string> GetMarketDlgSpriteNames()
{
    return {"market_cell", "market_slot", "market_level", "market_mark", "market_receipt"};
}

std::vector<CCanvas> MakeMarketDlgFrames(const std::string& sprite)
{
    if (sprite == "market_cell") {
        // Normal, locked.
        return {Card(96, 84, {236, 220, 180, 255}, {110, 80, 40, 255}), Card(96, 84, {120, 110, 100, 255}, {60, 50, 40, 255})};
    }
    if (sprite == "market_slot") {
        // Normal, active, locked.
        return {Card(58, 100, {220, 200, 150, 255}, {110, 80, 40, 255}), Card(58, 100, {250, 230, 140, 255}, {200, 120, 30, 255}),
                Card(58, 100, {110, 100, 90, 255}, {60, 50, 40, 255})};
    }
    if (sprite == "market_level") {
        std::vector<CCanvas> frames;
        // Four frames for the levels 0 to 3, the frame's index being the number of lit bars. The
        // bars share their foot at 12 and rise by 4: in frame 2 the bars 4 and 8 high are green
        // and the one 12 high is grey.
        for (int level = 0; level < 4; ++level) {
            CCanvas bars(16, 12, {0, 0, 0, 0});
            for (int step = 0; step < 3; ++step) {
                const SColor colour = step < level ? SColor{60, 170, 60, 255} : SColor{90, 80, 70, 255};
                bars.FillRect(step * 5, 8 - step * 4, step * 5 + 4, 12, colour);
            }
            frames.push_back(std::move(bars));
        }
        return frames;
    }
    if (sprite == "market_mark") {
        // The order carries the meaning: frame 0 is the red mark, frame 1 the green one.
        CCanvas no(16, 16, {0, 0, 0, 0});
        no.FillEllipse(8.0f, 8.0f, 7.0f, 7.0f, {190, 50, 40, 255});
        CCanvas yes(16, 16, {0, 0, 0, 0});
        yes.FillEllipse(8.0f, 8.0f, 7.0f, 7.0f, {60, 170, 60, 255});
        return {no, yes};
    }
    if (sprite == "market_receipt") {
        // The same 144 by 222 as the receipt panels in the dialog.
        return {Card(144, 222, {244, 232, 200, 255}, {120, 90, 50, 255})};
    }
    return {};
}

} // namespace DemoData
