/*
 * Writes the demo game's food and receipt data as XML and draws the sprites that belong to it:
 * item icons, receipt cards, portraits, signs and the message box. The receipt table is the common
 * source, giving products their prices, the XML its receipt elements and the card sheet its
 * pictures. Names tie the parts together, since an item's enumeration name serves as its XML tag
 * and its icon's name, and a receipt's lower-cased name links its element to its card. Colours are
 * hashed from names as well, so repeated runs draw the same pictures.
 */
#include "tools/demo_data/DemoFoodData.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "game/world/level/GameEnums.h"
#include "tools/demo_data/DemoArt.h"
#include "tools/demo_data/DemoCrops.h"

namespace DemoData {

namespace {

// The food is an enumeration name: pricing looks it up in the item table, and the XML takes it as
// it stands.
struct SIngredient {
    const char* food;
    int count;
};

// The name is that of the product in the item enumeration, so it must be found there for the price
// to reach the right item.
struct SDemoReceipt {
    const char* name;
    std::vector<SIngredient> ingredients;
};

// One receipt per product, in the order of the enumeration.
const std::vector<SDemoReceipt>& GetDemoReceipts()
{
    // The position in this list decides the market page, so a receipt inserted early moves later
    // ones across page borders. The 38 entries fill pages 1 to 3 and leave eight on page 4.
    static const std::vector<SDemoReceipt> receipts = {
        {"RC_APPLE_CAKE", {{"FOOD_FLOUR", 1}, {"FOOD_APPLE", 2}, {"FOOD_EGG", 1}}},
        {"RC_APPLE_PIE", {{"FOOD_FLOUR", 1}, {"FOOD_APPLE", 2}}},
        {"RC_BLUE_CHEESE", {{"FOOD_MILK", 3}}},
        {"RC_CANDY", {{"FOOD_SUGAR", 2}}},
        {"RC_CARAMEL", {{"FOOD_SUGAR", 1}, {"FOOD_MILK", 1}}},
        {"RC_CARPET", {{"FOOD_WOOL", 2}, {"FOOD_THREADS", 2}}},
        {"RC_CHEESE", {{"FOOD_MILK", 2}}},
        {"RC_CIDER", {{"FOOD_APPLE", 3}}},
        {"RC_COOKIE", {{"FOOD_FLOUR", 1}, {"FOOD_SUGAR", 1}}},
        {"RC_DONUTS", {{"FOOD_FLOUR", 1}, {"FOOD_SUNFLOWER_OIL", 1}, {"FOOD_SUGAR", 1}}},
        {"RC_DRESS", {{"FOOD_THREADS", 2}}},
        {"RC_FABRIC", {{"FOOD_WOOL", 2}}},
        {"RC_FISHCAKE", {{"FOOD_FISH", 1}, {"FOOD_FLOUR", 1}}},
        {"RC_FISH_AND_CHIPS", {{"FOOD_FISH", 1}, {"FOOD_POTATO", 1}}},
        {"RC_FRENCH_FRIES", {{"FOOD_POTATO", 2}, {"FOOD_SUNFLOWER_OIL", 1}}},
        {"RC_FRESH_JUICE", {{"FOOD_ORANGE", 2}}},
        {"RC_FRIED_FISH", {{"FOOD_FISH", 1}, {"FOOD_SUNFLOWER_OIL", 1}}},
        {"RC_FRUIT_BUTTER", {{"FOOD_APPLE", 1}, {"FOOD_ORANGE", 1}, {"FOOD_MILK", 1}}},
        {"RC_FRUIT_SALAD", {{"FOOD_APPLE", 1}, {"FOOD_ORANGE", 1}, {"FOOD_GRAPE", 1}}},
        {"RC_GRAPE_CANDY", {{"FOOD_GRAPE", 2}, {"FOOD_SUGAR", 1}}},
        {"RC_GREEN_SALAD", {{"FOOD_ONION", 1}, {"FOOD_PEPPER", 1}}},
        {"RC_ICECREAM", {{"FOOD_MILK", 1}, {"FOOD_SUGAR", 1}}},
        {"RC_ICECREAM_CAKE", {{"FOOD_MILK", 1}, {"FOOD_SUGAR", 1}, {"FOOD_FLOUR", 1}}},
        {"RC_JAM", {{"FOOD_APPLE", 2}, {"FOOD_SUGAR", 1}}},
        {"RC_JUICE", {{"FOOD_GRAPE", 2}}},
        {"RC_LUNCH_PACKAGE", {{"FOOD_EGG", 1}, {"FOOD_POTATO", 1}, {"FOOD_APPLE", 1}}},
        {"RC_ORANGE_COOKIE", {{"FOOD_FLOUR", 1}, {"FOOD_ORANGE", 1}}},
        {"RC_PIZZA", {{"FOOD_FLOUR", 1}, {"FOOD_PEPPER", 1}, {"FOOD_MUSHROOM", 1}}},
        {"RC_POPCORN", {{"FOOD_CORN", 2}}},
        // The demo map grows no onions: the market chapter's salad is made of the bed's potatoes
        // alone, which fill the storage by then, so it is cooked without waiting for room.
        {"RC_POTATO_SALAD", {{"FOOD_POTATO", 2}}},
        {"RC_POWDERED_DONUTS", {{"FOOD_FLOUR", 1}, {"FOOD_SUGAR", 2}}},
        {"RC_RAISINS", {{"FOOD_GRAPE", 3}}},
        {"RC_SCRAMBLED_EGGS", {{"FOOD_EGG", 2}}},
        {"RC_SOUR_CREAM", {{"FOOD_MILK", 2}}},
        {"RC_SPARKLING_WINE", {{"FOOD_GRAPE", 3}, {"FOOD_SUGAR", 1}}},
        {"RC_VEGETABLE_SALAD", {{"FOOD_PEPPER", 1}, {"FOOD_ONION", 1}, {"FOOD_CORN", 1}}},
        {"RC_WINE", {{"FOOD_GRAPE", 3}}},
        {"RC_YOGURT", {{"FOOD_MILK", 1}, {"FOOD_APPLE", 1}}},
    };
    return receipts;
}

// The market lists ten receipts a page, on its pages 1 to 4.
constexpr int kReceiptsPerPage = 10;
constexpr int kFirstReceiptPage = 1;

// The two section bounds are values of the enumeration but no foods, so both the value table and
// the icons leave them out.
bool IsMarker(int32_t item)
{
    return item == EFoodItem::RECEIPT_SECTION_BEGIN || item == EFoodItem::RECEIPT_SECTION_END;
}

bool IsProduct(int32_t item)
{
    return item > EFoodItem::RECEIPT_SECTION_BEGIN && item < EFoodItem::RECEIPT_SECTION_END;
}

std::string Lower(std::string text)
{
    for (char& character : text) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char can hold.
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return text;
}

// "rc_apple_cake" for RC_APPLE_CAKE.
std::string ReceiptSpriteName(const char* receipt)
{
    return Lower(receipt);
}

std::string FormatFloat(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value));
    return text;
}

struct SFoodValues {
    int price = 0;
    float hungry = 0.0f;
    float size = 0.0f;
    float fun = 0.0f;
    int taste = 0;
};

// Raw foods are cheap and fill little; products cost what goes into them and more, and please more.
std::map<int32_t, SFoodValues> MakeFoodValues()
{
    // The map is ordered by item value, so the XML lists the foods in the order of the
    // enumeration.
    std::map<int32_t, SFoodValues> values;
    for (int32_t item = 0; item < EFoodItem::COUNT; ++item) {
        if (IsMarker(item)) {
            continue;
        }
        SFoodValues food;
        if (item <= EFoodItem::FOOD_ORANGE) {
            // The remainders spread the values without a table: item 7 gets price 4 + 2 = 6,
            // hunger 0.10 + 0.03 = 0.13 and taste 1 + 1 = 2. Prices run from 4 to 8.
            food = {4 + item % 5, 0.10f + 0.01f * static_cast<float>(item % 4), 1.0f, 0.02f, 1 + item % 3};
            // Potatoes are bulky: a few harvests fill the first storage stage.
            if (item == EFoodItem::FOOD_POTATO) {
                food.size = 2.0f;
            }
        } else if (IsProduct(item)) {
            // Starting values: the receipt pass below replaces all but the size, and a product
            // that no receipt names would keep them.
            food = {20, 0.30f, 1.0f, 0.15f, 3};
        } else {
            // What is neither raw nor a product costs 12 to 15 and stills no hunger.
            food = {12 + item % 4, 0.0f, 1.0f, 0.05f, 0};
        }
        values[item] = food;
    }
    // This pass must follow the first one, whose prices it sums. No ingredient is itself the
    // product of a receipt, so the order of the receipts does not affect the costs.
    for (const SDemoReceipt& receipt : GetDemoReceipts()) {
        const int32_t product = GetFoodItemTable().ValueOf(receipt.name);
        int cost = 0;
        for (const SIngredient& ingredient : receipt.ingredients) {
            // The subscript adds an all-zero entry for an item that is not in the map yet, and the
            // XML would then list it, so an ingredient has to be an item filled in above.
            cost += values[GetFoodItemTable().ValueOf(ingredient.food)].price * ingredient.count;
        }
        SFoodValues& food = values[product];
        // Integer arithmetic rounds the half down: ingredients worth 15 give 15 + 7 + 5 = 27, so a
        // product sells above the cost of its parts.
        food.price = cost + cost / 2 + 5;
        // These three values grow with the number of different ingredients, not with their counts.
        // The apple cake has three kinds and gets hunger 0.30, fun 0.20 and taste 5; the cider's
        // three apples are one kind and give 0.20, 0.10 and 3.
        food.hungry = 0.15f + 0.05f * static_cast<float>(receipt.ingredients.size());
        food.fun = 0.05f * static_cast<float>(receipt.ingredients.size()) + 0.05f;
        food.taste = 2 + static_cast<int>(receipt.ingredients.size());
    }
    return values;
}

// Hashes the name with 32-bit FNV-1a, whose unsigned arithmetic wraps by design, so a name gets
// the same colour on every platform. Brightness is the lowest value of a channel.
SColor NameTint(const std::string& name, int brightness)
{
    uint32_t hash = 2166136261u;
    for (const char character : name) {
        hash = (hash ^ static_cast<uint8_t>(character)) * 16777619u;
    }
    // The mask adds at most 95, so the brightness may be 160 at the most before a channel wraps
    // past 255; the highest one used here, 96, reaches 191. Each channel reads its own byte of the
    // hash.
    const auto channel = [&](int shift) { return static_cast<uint8_t>(brightness + static_cast<int>((hash >> shift) & 0x5F)); };
    return {channel(0), channel(8), channel(16), 255};
}

// What an icon shows of its name: the words after the kind ("APPLE CAKE" of RC_APPLE_CAKE).
std::string IconLabel(const std::string& name)
{
    std::string label = name;
    for (const char* prefix : {"FOOD_", "RC_", "FIND_", "ICON_", "SKILL_", "WISH_"}) {
        const std::string text(prefix);
        // A match at position 0 means the label starts with the prefix. One prefix at most is
        // removed, and the test minds the case, so "food_not_found" stays whole and reads "food
        // not found".
        if (label.rfind(text, 0) == 0) {
            label = label.substr(text.size());
            break;
        }
    }
    for (char& character : label) {
        if (character == '_') {
            character = ' ';
        }
    }
    return label;
}

// A disc tinted by name with a highlight at its upper left. At size 64 the disc's radius is 30,
// which leaves a margin of 2, and the label's box spans the rows 24 to 40 across the middle.
CCanvas MakeIcon(CTextRasterizer& text, const std::string& name, int size)
{
    CCanvas canvas(size, size);
    const float half = static_cast<float>(size) / 2.0f;
    canvas.FillEllipse(half, half, half - 2.0f, half - 2.0f, NameTint(name, 96));
    canvas.SoftDisc(half - half / 3.0f, half - half / 3.0f, half / 3.0f, {255, 255, 255, 90});
    text.DrawCentredText(canvas, EFace::SansBold, 10, 2, size / 2 - 8, size - 2, size / 2 + 8, IconLabel(name),
                         {255, 255, 255, 255});
    return canvas;
}

} // namespace

// Adds to the end of the caller's text and leaves what is there untouched; the indent goes before
// each line, so the sections can sit at any depth.
void AppendFoodSections(std::string& xml, const std::string& indent)
{
    const std::map<int32_t, SFoodValues> values = MakeFoodValues();
    xml += indent + "<FOOD_ITEMS>\n";
    for (const auto& [item, food] : values) {
        const int nominal = food.price;
        // The price may climb to twice its nominal value: 27 gives a maximum of 54.
        const int maximum = food.price * 2;
        xml += indent + "    <" + EnumValueToName(GetFoodItemTable(), item) + " hungry=\"" + FormatFloat(food.hungry) +
               "\" size=\"" + FormatFloat(food.size) + "\" fun=\"" + FormatFloat(food.fun) + "\" taste=\"" +
               std::to_string(food.taste) + "\" price=\"" + std::to_string(food.price) + "\" nom_price=\"" +
               std::to_string(nominal) + "\" max_price=\"" + std::to_string(maximum) + "\" demand=\"1.0\"/>\n";
    }
    xml += indent + "</FOOD_ITEMS>\n";
    xml += indent + "<RECEIPTS>\n";
    int index = 0;
    for (const SDemoReceipt& receipt : GetDemoReceipts()) {
        // Integer division makes the page: indices 0 to 9 give page 1, index 10 gives page 2 and
        // the last, 37, gives page 4. The sprite name comes from the same function that names the
        // cards.
        xml += indent + "    <receipt name=\"" + receipt.name + "\" sprite=\"" + ReceiptSpriteName(receipt.name) +
               "\" page=\"" + std::to_string(index / kReceiptsPerPage + kFirstReceiptPage) + "\">\n";
        for (const SIngredient& ingredient : receipt.ingredients) {
            xml += indent + "        <ingredient food=\"" + ingredient.food + "\" count=\"" +
                   std::to_string(ingredient.count) + "\"/>\n";
        }
        xml += indent + "    </receipt>\n";
        ++index;
    }
    // The crops' receipts go inside the same element, one level deeper to line up with the others,
    // and do not count towards the pages above.
    xml += MakeCropReceiptsXml(indent + "    ");
    xml += indent + "</RECEIPTS>\n";
}

// Gathers all names first and then draws one single-frame icon for each, so a further icon needs
// no more than its name in the list.
SprTool::SDocument MakeProductIconSprites(CTextRasterizer& text)
{
    constexpr int kIconSize = 64;
    std::vector<std::string> names;
    for (int32_t item = 0; item < EFoodItem::COUNT; ++item) {
        if (!IsMarker(item)) {
            names.emplace_back(EnumValueToName(GetFoodItemTable(), item));
        }
    }
    names.emplace_back("food_not_found");
    for (const int32_t skill : {ESkill::SKILL_TRASH, ESkill::SKILL_BUILDER, ESkill::SKILL_SCIENCE}) {
        names.emplace_back(EnumValueToName(GetSkillTable(), skill));
    }
    for (const Ostrel::SEnumName& wish : GetWishTable().GetEntries()) {
        // NONE stands for the absence of a wish, so it gets no icon.
        if (wish.value != EWish::NONE) {
            names.emplace_back(wish.name);
        }
    }
    for (const char* state : {"VITRAZH_STATE", "COLLECTION_STATE", "BUTTERFLY_STATE", "COINS_STATE"}) {
        names.emplace_back(state);
    }
    CSpriteSheet sheet(512);
    for (const std::string& name : names) {
        sheet.AddSprite(name, {MakeIcon(text, name, kIconSize)});
    }
    return sheet.Build();
}

SprTool::SDocument MakeReceiptSprites(CTextRasterizer& text)
{
    constexpr int kWidth = 96;
    constexpr int kHeight = 72;
    CSpriteSheet sheet(512);
    // Draws one card, with the tinted disc in the rows 10 to 42 and the label's box below it in 48
    // to 66, so the two do not overlap. The tint comes from the name and not from the label.
    const auto card = [&](const std::string& name, const std::string& label) {
        CCanvas canvas(kWidth, kHeight);
        canvas.FillRoundRect(1, 1, kWidth - 1, kHeight - 1, 8.0f, {244, 232, 200, 255});
        canvas.FrameRect(1, 1, kWidth - 1, kHeight - 1, 2, {120, 90, 50, 255});
        canvas.FillEllipse(kWidth / 2.0f, 26.0f, 16.0f, 16.0f, NameTint(name, 80));
        text.DrawCentredText(canvas, EFace::Sans, 10, 3, kHeight - 24, kWidth - 3, kHeight - 6, label, {60, 40, 20, 255});
        return canvas;
    };
    sheet.AddSprite("rc_unknown", {card("rc_unknown", "?")});
    for (const SDemoReceipt& receipt : GetDemoReceipts()) {
        // The sprite takes the lower-case name, which the XML refers to, while the tint is hashed
        // from the upper-case one; lower-casing that too would change the card's colour.
        sheet.AddSprite(ReceiptSpriteName(receipt.name), {card(receipt.name, IconLabel(receipt.name))});
    }
    return sheet.Build();
}

void AddPersonAvatarSprite(CSpriteSheet& sheet)
{
    // A higher count needs a further colour in the hair table below: the compiler rejects too many
    // entries there, but not too few.
    constexpr int kFrameCount = 7;
    // The talk dialog's portrait size: drawn at the size it is shown, the face is never filtered,
    // which each renderer would do in its own way.
    constexpr int kSize = 96;
    // The face is laid out on a grid of 64.
    constexpr float kScale = kSize / 64.0f;
    // Turns grid units into whole pixels for the calls that take integers. The scale is 1.5, and
    // halves round away from zero: 14 becomes 21, and 15 becomes 22.5 and then 23.
    const auto at = [](float value) { return static_cast<int>(std::lround(value * kScale)); };
    // Each face with hair of its own colour, long or short, and a coat of its own.
    const SColor hair[kFrameCount] = {{96, 52, 24, 255},  {30, 24, 20, 255},    {214, 170, 80, 255}, {150, 60, 30, 255},
                                      {200, 200, 196, 255}, {70, 40, 20, 255}, {236, 200, 120, 255}};
    std::vector<CCanvas> frames;
    for (int frame = 0; frame < kFrameCount; ++frame) {
        CCanvas canvas(kSize, kSize);
        const std::string name = "person_" + std::to_string(frame);
        // Even frames get long hair, so four of the seven portraits have it.
        const bool longHair = frame % 2 == 0;
        canvas.FillRoundRect(0, 0, kSize, kSize, 10.0f * kScale, NameTint(name, 60));
        canvas.VerticalGradient(at(2), at(2), kSize - at(2), at(30), {255, 255, 255, 60}, {255, 255, 255, 0});
        if (longHair) {
            // Long hair is painted before the coat, the neck and the face, which cover its middle
            // and leave it showing at the sides.
            canvas.FillRoundRect(at(15), at(14), at(49), at(50), 10.0f * kScale, hair[frame]);
        }
        // The suffix gives the coat a hash of its own, so its tint differs from the background's.
        // The ellipse reaches down to 76 on the grid of 64, so only the shoulders show.
        canvas.FillEllipse(32.0f * kScale, 60.0f * kScale, 24.0f * kScale, 16.0f * kScale, NameTint(name + "_coat", 40));
        canvas.FillRect(at(28), at(38), at(36), at(46), {232, 190, 150, 255});
        canvas.FillEllipse(32.0f * kScale, 28.0f * kScale, 13.0f * kScale, 15.0f * kScale, {240, 200, 160, 255});
        // The top of the hair comes after the face so that it covers the forehead: it spans the
        // rows 9 to 23 of the grid, and the face begins at 13.
        canvas.FillEllipse(32.0f * kScale, 16.0f * kScale, 14.0f * kScale, 7.0f * kScale, hair[frame]);
        canvas.FillEllipse(27.0f * kScale, 27.0f * kScale, 1.8f * kScale, 2.0f * kScale, {40, 28, 18, 255});
        canvas.FillEllipse(37.0f * kScale, 27.0f * kScale, 1.8f * kScale, 2.0f * kScale, {40, 28, 18, 255});
        // The mouth is two strokes that meet at its lowest point, (32, 37), which makes a shallow
        // smile.
        canvas.DrawLine(28.0f * kScale, 35.0f * kScale, 32.0f * kScale, 37.0f * kScale, 1.5f * kScale, {150, 70, 60, 255});
        canvas.DrawLine(32.0f * kScale, 37.0f * kScale, 36.0f * kScale, 35.0f * kScale, 1.5f * kScale, {150, 70, 60, 255});
        frames.push_back(std::move(canvas));
    }
    sheet.AddSprite("person_avatars", std::move(frames), EStorage::Png, 1.0f);
}

// The floating signs' coin and tech-point icons, one frame each.
void AddSignSprites(CSpriteSheet& sheet)
{
    constexpr int kSize = 24;
    CCanvas coin(kSize, kSize);
    coin.FillEllipse(12.0f, 12.0f, 11.0f, 11.0f, {214, 168, 42, 255});
    coin.FillEllipse(12.0f, 12.0f, 7.0f, 7.0f, {246, 210, 90, 255});
    // The frames are moved into a vector because a braced list would copy the canvas.
    std::vector<CCanvas> coinFrames;
    coinFrames.push_back(std::move(coin));
    sheet.AddSprite("sign_money", std::move(coinFrames), EStorage::Png, 1.0f);
    CCanvas bulb(kSize, kSize);
    bulb.FillEllipse(12.0f, 10.0f, 9.0f, 9.0f, {90, 170, 235, 255});
    // The socket is painted over the globe, whose lower edge at 19 it overlaps from 17 on, so no
    // gap shows between them.
    bulb.FillRoundRect(8, 17, 16, 23, 2.0f, {70, 80, 100, 255});
    std::vector<CCanvas> bulbFrames;
    bulbFrames.push_back(std::move(bulb));
    sheet.AddSprite("sign_techpoint", std::move(bulbFrames), EStorage::Png, 1.0f);
}

// The message box's background, nine 16 x 16 pieces in reading order that the box stretches over
// its size: a parchment face in a dark wooden rim.
void AddMessageBoxSprite(CSpriteSheet& sheet)
{
    constexpr int kPiece = 16;
    // The box is painted whole and then cut, so the rim and the face run on across the seams. The
    // corner curves end at 10 outside and at 4 + 7 = 11 inside, within the 16 pixels of a corner
    // piece, so the edge and middle pieces hold straight bands that can be stretched without
    // bending a curve.
    CCanvas whole(3 * kPiece, 3 * kPiece);
    whole.FillRoundRect(0, 0, 3 * kPiece, 3 * kPiece, 10.0f, {92, 60, 34, 255});
    whole.FillRoundRect(4, 4, 3 * kPiece - 4, 3 * kPiece - 4, 7.0f, {240, 226, 190, 255});
    std::vector<CCanvas> pieces;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            CCanvas piece(kPiece, kPiece);
            // Row 1, column 2 is cut from (32, 16). The rows have to be the outer loop to give the
            // frames their reading order.
            piece.CopyFrom(whole, column * kPiece, row * kPiece, kPiece, kPiece, 0, 0);
            pieces.push_back(std::move(piece));
        }
    }
    sheet.AddSprite("person_talk_dlg", std::move(pieces), EStorage::Png, 1.0f);
}

// The helpers add to one sheet in turn, and it is built once they have all finished.
SprTool::SDocument MakeGameMenuSprites()
{
    CSpriteSheet sheet(512);
    AddPersonAvatarSprite(sheet);
    AddSignSprites(sheet);
    AddMessageBoxSprite(sheet);
    return sheet.Build();
}

} // namespace DemoData
