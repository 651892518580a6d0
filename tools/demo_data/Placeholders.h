#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/TextRaster.h"

// The pictures still drawn as placeholders: a plain framed box with the sprite's name in small
// text. Only pictures that no player meets in the demo may look like that; every other picture is
// drawn. The list below is the one place that says which they are, and the placeholder painter
// refuses any sprite it does not hold.
namespace DemoData {

struct SPlaceholderSprite {
    std::string file;
    std::string sprite;
};

// In file, then sprite order: the shop's pictures of the items that stay hidden and locked for the
// whole demo (the level script offers none of them), and "INTER_COINS", which only an interior
// command with a picture would show and the demo's interior script gives none.
const std::vector<SPlaceholderSprite>& GetPlaceholderSprites();
bool IsPlaceholderSprite(const std::string& file, const std::string& sprite);

// The placeholder picture of a listed sprite; CGenerationError naming the file for any other.
CCanvas DrawPlaceholder(CTextRasterizer& text, const std::string& file, const std::string& sprite, int width,
                        int height);

} // namespace DemoData
