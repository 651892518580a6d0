#include "tools/demo_data/SpriteSheet.h"

#include <algorithm>
#include <stdexcept>

namespace DemoData {

namespace {

// Every packed tile is framed by one pixel on each side that repeats the picture beyond the
// tile's edge: the frame's next pixel where the frame goes on (a cut between two pieces), its edge
// pixel where it ends. A sample that falls a little outside a piece, as a stretched or filtered
// quad's edge does, then finds the colour the whole picture has there instead of a neighbour.
constexpr int kGutter = 1;

// One rectangle of a frame's picture on its way into an atlas.
struct STile {
    size_t sprite = 0;
    size_t frame = 0;
    int sourceX = 0;
    int sourceY = 0;
    int width = 0;
    int height = 0;
    // Filled by the packing.
    size_t atlas = 0;
    int atlasX = 0;
    int atlasY = 0;
};

struct SAtlas {
    EStorage storage;
    int shelfX = 0;
    int shelfY = 0;
    int shelfHeight = 0;
    int usedWidth = 0;
    int usedHeight = 0;
    // Holds one piece alone.
    bool own = false;
};

bool TryPlace(SAtlas& atlas, STile& tile, int size)
{
    const int width = tile.width + 2 * kGutter;
    const int height = tile.height + 2 * kGutter;
    if (atlas.shelfX + width > size) {
        atlas.shelfX = 0;
        atlas.shelfY += atlas.shelfHeight;
        atlas.shelfHeight = 0;
    }
    if (atlas.shelfY + height > size || width > size) {
        return false;
    }
    tile.atlasX = atlas.shelfX + kGutter;
    tile.atlasY = atlas.shelfY + kGutter;
    atlas.shelfX += width;
    atlas.shelfHeight = std::max(atlas.shelfHeight, height);
    atlas.usedWidth = std::max(atlas.usedWidth, atlas.shelfX);
    atlas.usedHeight = std::max(atlas.usedHeight, atlas.shelfY + atlas.shelfHeight);
    return true;
}

int SmallestSquare(int width, int height, int limit)
{
    int size = 16;
    while (size < width || size < height) {
        size *= 2;
    }
    return std::min(size, limit);
}

// The one tile around the visible pixels (a single pixel for an empty frame); a trimmed frame must
// fit one tile.
STile TrimmedTile(const CCanvas& picture, size_t sprite, size_t frame, int tileLimit)
{
    int left = picture.GetWidth();
    int top = picture.GetHeight();
    int right = 0;
    int bottom = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            if (picture.GetPixel(x, y).a != 0) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    STile tile;
    tile.sprite = sprite;
    tile.frame = frame;
    if (right <= left) {
        tile.width = 1;
        tile.height = 1;
        return tile;
    }
    if (right - left > tileLimit || bottom - top > tileLimit) {
        throw std::invalid_argument("a trimmed frame is larger than an atlas");
    }
    tile.sourceX = left;
    tile.sourceY = top;
    tile.width = right - left;
    tile.height = bottom - top;
    return tile;
}

// The tile and the pixel round it, each taken from the frame at the nearest place inside it.
void CopyWithBorder(const CCanvas& frame, const STile& tile, CCanvas& atlas)
{
    for (int y = -kGutter; y < tile.height + kGutter; ++y) {
        const int sourceY = std::clamp(tile.sourceY + y, 0, frame.GetHeight() - 1);
        for (int x = -kGutter; x < tile.width + kGutter; ++x) {
            const int sourceX = std::clamp(tile.sourceX + x, 0, frame.GetWidth() - 1);
            atlas.Set(tile.atlasX + x, tile.atlasY + y, frame.GetPixel(sourceX, sourceY));
        }
    }
}

} // namespace

void CSpriteSheet::AddSprite(const std::string& name, std::vector<CCanvas> frames, EStorage storage, float frameRate)
{
    if (frames.empty()) {
        throw std::invalid_argument("sprite '" + name + "' has no frames");
    }
    for (const SEntry& entry : m_entries) {
        if (entry.name == name) {
            throw std::invalid_argument("sprite '" + name + "' is added twice");
        }
    }
    m_entries.push_back({name, std::move(frames), storage, frameRate});
}

void CSpriteSheet::AddTiledSprite(const std::string& name, CCanvas picture, int pieceSize)
{
    if (pieceSize < 16 || pieceSize > m_atlasSize) {
        throw std::invalid_argument("sprite '" + name + "' has a piece size outside 16 .. the atlas size");
    }
    std::vector<CCanvas> frames;
    frames.push_back(std::move(picture));
    AddSprite(name, std::move(frames), EStorage::Jpeg, 15.0f);
    m_entries.back().pieceSize = pieceSize;
}

void CSpriteSheet::AddTrimmedSprite(const std::string& name, std::vector<CCanvas> frames, float frameRate)
{
    AddSprite(name, std::move(frames), EStorage::Png, frameRate);
    m_entries.back().trim = true;
}

SprTool::SDocument CSpriteSheet::Build() const
{
    const int tileLimit = m_atlasSize - 2 * kGutter;
    std::vector<STile> tiles;
    for (size_t sprite = 0; sprite < m_entries.size(); ++sprite) {
        for (size_t frame = 0; frame < m_entries[sprite].frames.size(); ++frame) {
            const CCanvas& picture = m_entries[sprite].frames[frame];
            if (m_entries[sprite].trim) {
                tiles.push_back(TrimmedTile(picture, sprite, frame, tileLimit));
                continue;
            }
            const int pieceSize = m_entries[sprite].pieceSize;
            const int limit = pieceSize > 0 ? pieceSize : tileLimit;
            for (int y = 0; y < picture.GetHeight(); y += limit) {
                for (int x = 0; x < picture.GetWidth(); x += limit) {
                    STile tile;
                    tile.sprite = sprite;
                    tile.frame = frame;
                    tile.sourceX = x;
                    tile.sourceY = y;
                    tile.width = std::min(limit, picture.GetWidth() - x);
                    tile.height = std::min(limit, picture.GetHeight() - y);
                    tiles.push_back(tile);
                }
            }
        }
    }
    // Shelves fill best from the tallest tile down; the order is fixed, so the output is too.
    std::vector<size_t> order(tiles.size());
    for (size_t index = 0; index < order.size(); ++index) {
        order[index] = index;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&tiles](size_t a, size_t b) { return tiles[a].height > tiles[b].height; });
    std::vector<SAtlas> atlases;
    for (const size_t index : order) {
        STile& tile = tiles[index];
        const EStorage storage = m_entries[tile.sprite].storage;
        if (m_entries[tile.sprite].pieceSize > 0) {
            // A piece fills an image of its own: no neighbour to keep apart.
            atlases.push_back({storage});
            SAtlas& own = atlases.back();
            own.usedWidth = tile.width;
            own.usedHeight = tile.height;
            own.own = true;
            tile.atlas = atlases.size() - 1;
            continue;
        }
        bool placed = false;
        for (size_t atlas = 0; atlas < atlases.size() && !placed; ++atlas) {
            if (atlases[atlas].own) {
                continue;
            }
            // JPEG pictures get atlases of their own sprite so that one damaged file names one sprite.
            if (atlases[atlas].storage == storage && TryPlace(atlases[atlas], tile, m_atlasSize)) {
                tile.atlas = atlas;
                placed = true;
            }
        }
        if (!placed) {
            atlases.push_back({storage});
            tile.atlas = atlases.size() - 1;
            if (!TryPlace(atlases.back(), tile, m_atlasSize)) {
                throw std::logic_error("tile larger than an atlas");
            }
        }
    }

    std::vector<CCanvas> pictures;
    for (const SAtlas& atlas : atlases) {
        const int size = SmallestSquare(atlas.usedWidth, atlas.usedHeight, m_atlasSize);
        const SColor fill = atlas.storage == EStorage::Jpeg ? SColor{0, 0, 0, 255} : SColor{0, 0, 0, 0};
        pictures.emplace_back(size, size, fill);
    }
    SprTool::SDocument document;
    document.sprites.resize(m_entries.size());
    for (size_t sprite = 0; sprite < m_entries.size(); ++sprite) {
        SprTool::SSprite& out = document.sprites[sprite];
        out.name = m_entries[sprite].name;
        out.frameRate = m_entries[sprite].frameRate;
        for (const CCanvas& picture : m_entries[sprite].frames) {
            SprTool::SFrame frame;
            frame.width = picture.GetWidth();
            frame.height = picture.GetHeight();
            out.frames.push_back(frame);
        }
    }
    for (const STile& tile : tiles) {
        const SEntry& entry = m_entries[tile.sprite];
        if (atlases[tile.atlas].own) {
            pictures[tile.atlas].CopyFrom(entry.frames[tile.frame], tile.sourceX, tile.sourceY, tile.width,
                                          tile.height, tile.atlasX, tile.atlasY);
        } else {
            CopyWithBorder(entry.frames[tile.frame], tile, pictures[tile.atlas]);
        }
        SprTool::SPiece piece;
        piece.bitmap = static_cast<int32_t>(tile.atlas);
        piece.left = tile.atlasX;
        piece.top = tile.atlasY;
        piece.right = tile.atlasX + tile.width;
        piece.bottom = tile.atlasY + tile.height;
        piece.x = tile.sourceX;
        piece.y = tile.sourceY;
        // The engine blends a piece of alpha kind 1 and draws any other kind opaque: only the plain
        // JPEG pictures have no transparent pixels.
        piece.alphaKind = entry.storage == EStorage::Jpeg ? 2 : 1;
        document.sprites[tile.sprite].frames[tile.frame].pieces.push_back(piece);
    }
    for (size_t atlas = 0; atlas < atlases.size(); ++atlas) {
        SprTool::SBitmap bitmap;
        switch (atlases[atlas].storage) {
        case EStorage::Png:
            bitmap.image = EncodeCanvasPng(pictures[atlas]);
            break;
        case EStorage::Jpeg:
            bitmap.image = EncodeCanvasJpeg(pictures[atlas]);
            break;
        case EStorage::JpegWithAlpha:
            bitmap.image = EncodeCanvasJpeg(pictures[atlas]);
            bitmap.alpha = EncodeAlphaPng(pictures[atlas]);
            break;
        }
        document.bitmaps.push_back(std::move(bitmap));
    }
    return document;
}

} // namespace DemoData
