/*
 * Builds the children of the telephone dialog: three equal columns, one per campaign, with a close
 * button below them. One loop fills the columns, taking positions from the column's left edge and
 * ids and names from its index, so the same control differs by one id between neighbouring
 * columns. Nothing is kept between calls: the caller gets a new list, with the objects in the
 * order they were added.
 */
#include "tools/demo_data/DemoTelephone.h"

#include <string>

#include "engine/sdk/place/PlaceDoc.h"
#include "tools/demo_data/DemoArt.h"

namespace DemoData {

namespace {

// The text is a property of the object and not an argument for the picture, so the order buttons
// and the close button share one sprite.
SLayoutObject MenuButton(const char* name, int32_t id, float left, float top, float width, float height,
                         const char* text)
{
    SLayoutObject object{name,
                         "spr/controls.spr",
                         "menu_button",
                         left,
                         top,
                         width,
                         height,
                         {Text("class", "CMenuButton"), Number("id", id), Text("text", text), Text("font", "middle_font")}};
    return object;
}

} // namespace

std::vector<SLayoutObject> GetTelephoneDialogChildren()
{
    const char* captions[] = {"Newspaper", "Radio", "TV"};
    constexpr float kColumn = 130.0f;
    constexpr float kGap = 5.0f;
    std::vector<SLayoutObject> children;
    for (int32_t index = 0; index < 3; ++index) {
        // The columns start at 10, 145 and 280. The last one ends at 410, which leaves 10 on both
        // sides of the 420 wide frame.
        const float left = 10.0f + (kColumn + kGap) * static_cast<float>(index);
        // Built up with += : GCC 12 misreads the inlined "_" + std::string as an overlapping copy.
        std::string suffix = "_";
        suffix += std::to_string(index + 1);
        // Ids count from the zero-based index but names from one: the second column has
        // "caption_2" with id 1042.
        children.push_back(Centred(("caption" + suffix).c_str(), "CMenuStatic", 1041 + index, left, 60, kColumn, 24,
                                   "middle_white", captions[index]));
        // An 80 wide picture in a 130 wide column leaves 50 over, so an offset of 25 centres it.
        children.push_back({"picture" + suffix,
                            "spr/game_menus.spr",
                            "sign_money",
                            left + 25.0f,
                            90,
                            80,
                            80,
                            {Text("class", "CMenuImage"), Number("id", 1011 + index)}});
        // The glow stands on the picture: it shines while the column's order button is hovered.
        children.push_back({"glow" + suffix,
                            "",
                            "",
                            left + 45.0f,
                            110,
                            40,
                            40,
                            {Text("class", "CMenuGlintButton"), Number("id", 1021 + index)}});
        children.push_back(
            Centred(("price" + suffix).c_str(), "CMenuStaticPrice", 1031 + index, left, 178, kColumn, 26, "numeric_font"));
        children.push_back({"progress" + suffix,
                            "spr/controls.spr",
                            "bar_tiles",
                            left,
                            212,
                            kColumn,
                            static_cast<float>(kBarHeight),
                            {Text("class", "CMenuScalebleProgressBar"), Number("id", 1051 + index)}});
        children.push_back(MenuButton(("order" + suffix).c_str(), 1001 + index, left + 5.0f, 256, kColumn - 10.0f, 40,
                                      "Order"));
    }
    children.push_back(MenuButton("close", 1000, 110, 356, 200, 44, "Close"));
    return children;
}

} // namespace DemoData
