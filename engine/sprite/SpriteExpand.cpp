#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SprFileRecords.h"

// A composite item (several pieces, tiling, cropping) becomes one simple item per visible piece
// and tile.
namespace Ostrel::Graphics {

namespace {

// Without a known back buffer there is no view to bound the tiles by; no screen shows more.
constexpr double kTilesPerAxisWithoutView = 4096.0;
// Tile indexes stay far below where doubles stop counting in whole numbers.
constexpr double kLargestTileIndex = 1.0e15;

// The columns (or rows) of one axis in the item's own numbering: column i starts at i x frame
// extent - scroll, and column `home` is the one the item's origin falls in.
struct STileAxis {
    double scroll = 0.0;
    double count = 0.0;
    double home = 0.0;
    // The columns that can reach the view.
    double firstVisible = 0.0;
    double lastVisible = -1.0;
};

bool ComputeAxis(float sourceOffset, double box, int frameExtent, bool tiled, STileAxis& axis)
{
    const double extent = frameExtent;
    axis.scroll = std::fmod(static_cast<double>(sourceOffset), extent);
    if (axis.scroll < 0.0) {
        axis.scroll += extent;
    }
    double first = 0.0;
    if (tiled) {
        first = std::floor(-axis.scroll / extent);
        axis.count = std::ceil(box / extent) - first;
    } else {
        first = std::floor(sourceOffset / extent);
        axis.count = std::ceil((sourceOffset + box) / extent) - first;
    }
    axis.home = -first;
    return std::isfinite(axis.scroll) && std::isfinite(axis.count) && std::isfinite(axis.home);
}

// A 2 x 3 affine map in double precision: (x, y) -> (m[0] x + m[1] y + m[2], m[3] x + m[4] y + m[5]).
struct SAffine {
    double m[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};

    // This map after `first`.
    SAffine After(const SAffine& first) const noexcept
    {
        SAffine result;
        result.m[0] = m[0] * first.m[0] + m[1] * first.m[3];
        result.m[1] = m[0] * first.m[1] + m[1] * first.m[4];
        result.m[2] = m[0] * first.m[2] + m[1] * first.m[5] + m[2];
        result.m[3] = m[3] * first.m[0] + m[4] * first.m[3];
        result.m[4] = m[3] * first.m[1] + m[4] * first.m[4];
        result.m[5] = m[3] * first.m[2] + m[4] * first.m[5] + m[5];
        return result;
    }

    // False when the map squashes the plane onto a line (or less).
    bool Invert(SAffine& inverse) const noexcept
    {
        const double determinant = m[0] * m[4] - m[1] * m[3];
        if (!std::isfinite(determinant) || std::fabs(determinant) < 1.0e-12) {
            return false;
        }
        inverse.m[0] = m[4] / determinant;
        inverse.m[1] = -m[1] / determinant;
        inverse.m[3] = -m[3] / determinant;
        inverse.m[4] = m[0] / determinant;
        inverse.m[2] = -(inverse.m[0] * m[2] + inverse.m[1] * m[5]);
        inverse.m[5] = -(inverse.m[3] * m[2] + inverse.m[4] * m[5]);
        return true;
    }
};

// Narrows the axis to the columns that can touch [low, high] of the box's own coordinates; a column
// counts with `margin` on both sides, which covers piece offsets and rotated tiles turning about
// their corner.
void LimitAxisToView(STileAxis& axis, int frameExtent, double low, double high, double margin, double maxTiles)
{
    const double extent = frameExtent;
    const double first = std::ceil((low - margin - extent + axis.scroll) / extent);
    const double last = std::floor((high + margin + axis.scroll) / extent);
    axis.firstVisible = std::max(first, 0.0);
    axis.lastVisible = std::min(last, axis.count - 1.0);
    axis.lastVisible = std::min(axis.lastVisible, axis.firstVisible + maxTiles - 1.0);
    if (!(axis.firstVisible <= axis.lastVisible) || axis.lastVisible > kLargestTileIndex) {
        axis.lastVisible = axis.firstVisible - 1.0;
    }
}

// Bounds both axes to the tiles that can reach the back buffer. `toBox` takes the item's box
// coordinates to the drawing position of a tile; the skew, the offsets and the view transform that
// EmitQuad applies after that are folded in. False when no tile can be seen.
bool LimitTilesToView(const CGraphics& graphics, const CSpriteBatch* batch, const CSpriteDrawItem& item,
                      const SAffine& toBox, const double margins[2], int frameWidth, int frameHeight,
                      STileAxis& columns, STileAxis& rows)
{
    const CDisplayMode& mode = graphics.GetDisplayMode();
    const double viewWidth = mode.displayWidth;
    const double viewHeight = mode.displayHeight;
    if (!(viewWidth > 0.0) || !(viewHeight > 0.0)) {
        const double unbounded = std::numeric_limits<double>::max();
        LimitAxisToView(columns, frameWidth, -unbounded, unbounded, 0.0, kTilesPerAxisWithoutView);
        LimitAxisToView(rows, frameHeight, -unbounded, unbounded, 0.0, kTilesPerAxisWithoutView);
        return true;
    }
    SAffine toScreen = toBox;
    if (item.skewX != 0.0f || item.skewY != 0.0f) {
        // Tiles turn and skew about the origin of the drawing coordinates: their pivot is (0, 0).
        const double kx = std::tan(static_cast<double>(item.skewX));
        const double ky = std::tan(static_cast<double>(item.skewY));
        toScreen = SAffine{{1.0 + kx * ky, kx, 0.0, ky, 1.0, 0.0}}.After(toScreen);
    }
    double offsetX = item.translationX;
    double offsetY = item.translationY;
    if (batch != nullptr) {
        offsetX += batch->GetOffsetX();
        offsetY += batch->GetOffsetY();
    }
    toScreen.m[2] += offsetX;
    toScreen.m[5] += offsetY;
    if (!graphics.IsTransformIdentity()) {
        const auto& v = graphics.GetTransform().m;
        toScreen = SAffine{{v[0][0], v[0][1], v[0][2], v[1][0], v[1][1], v[1][2]}}.After(toScreen);
    }
    SAffine toLocal;
    if (!toScreen.Invert(toLocal)) {
        return false;
    }
    const double corners[4][2] = {{0.0, 0.0}, {viewWidth, 0.0}, {viewWidth, viewHeight}, {0.0, viewHeight}};
    double low[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double high[2] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (const auto& corner : corners) {
        const double x = toLocal.m[0] * corner[0] + toLocal.m[1] * corner[1] + toLocal.m[2];
        const double y = toLocal.m[3] * corner[0] + toLocal.m[4] * corner[1] + toLocal.m[5];
        low[0] = std::min(low[0], x);
        high[0] = std::max(high[0], x);
        low[1] = std::min(low[1], y);
        high[1] = std::max(high[1], y);
    }
    // Tiles far below a pixel would otherwise be counted by the billion; a few per pixel is plenty.
    const double maxTiles = 2.0 * (viewWidth + viewHeight) + 64.0;
    LimitAxisToView(columns, frameWidth, low[0], high[0], margins[0], maxTiles);
    LimitAxisToView(rows, frameHeight, low[1], high[1], margins[1], maxTiles);
    return columns.firstVisible <= columns.lastVisible && rows.firstVisible <= rows.lastVisible;
}

} // namespace

void CSprite::DrawItem(CSpriteBatch& batch, const CSpriteDrawItem& item)
{
    DrawItem(&batch, item);
}

void CSprite::DrawItem(CSpriteBatch* batch, const CSpriteDrawItem& item)
{
    const SprFile::CFrameRecord* frame = FindFrame(m_defaultItem.animation);
    int frameWidth = 0;
    int frameHeight = 0;
    GetFrameSize(frameWidth, frameHeight, std::max(m_defaultItem.animation, 0));
    const int pieceCount = frame != nullptr ? frame->GetPieceCount() : (m_record == nullptr ? 1 : 0);
    if (pieceCount == 0 || frameWidth <= 0 || frameHeight <= 0) {
        return;
    }
    const double w = item.width < 0.0f ? frameWidth : item.width;
    const double h = item.width < 0.0f ? frameHeight : item.height;
    const bool flipX = (item.flags & SpriteMirrorX) != 0;
    const bool flipY = (item.flags & SpriteMirrorY) != 0;
    const double c = std::cos(static_cast<double>(item.angle));
    const double s = std::sin(static_cast<double>(item.angle));
    double a = item.scaleX * c;
    double b = -item.scaleY * s;
    double cc = item.scaleX * s;
    double d = item.scaleY * c;
    if (flipX) {
        a = -a;
        cc = -cc;
    }
    if (flipY) {
        b = -b;
        d = -d;
    }
    const double pivotLocalX = static_cast<double>(item.pivotX) / item.scaleX;
    const double pivotLocalY = static_cast<double>(item.pivotY) / item.scaleY;
    double localX = 0.0;
    double localY = 0.0;
    if (item.centred != 0) {
        localX = flipX ? w / 2 - pivotLocalX : w / 2 + pivotLocalX;
        localY = flipY ? h / 2 - pivotLocalY : h / 2 + pivotLocalY;
    } else {
        localX = flipX ? w - pivotLocalX : pivotLocalX;
        localY = flipY ? h - pivotLocalY : pivotLocalY;
    }
    const double originX = item.x + item.pivotX - (a * localX + b * localY);
    const double originY = item.y + item.pivotY - (cc * localX + d * localY);
    if (!std::isfinite(originX) || !std::isfinite(originY) || !std::isfinite(w) || !std::isfinite(h)) {
        return;
    }

    STileAxis columns;
    STileAxis rows;
    if (!ComputeAxis(item.sourceX, w, frameWidth, (item.flags & SpriteTileX) != 0, columns) ||
        !ComputeAxis(item.sourceY, h, frameHeight, (item.flags & SpriteTileY) != 0, rows)) {
        return;
    }
    // A column reaches as far as its widest piece from the piece's offset, and a rotated tile turns
    // about its corner: one more frame on each side covers both.
    double margins[2] = {static_cast<double>(frameWidth), static_cast<double>(frameHeight)};
    for (int p = 0; frame != nullptr && p < pieceCount; ++p) {
        const AnimSDK::CAnimFramePiece& piece = frame->GetPiece(p).GetDocumentPiece();
        margins[0] = std::max(margins[0], frameWidth + std::fabs(static_cast<double>(piece.m_x)) + piece.GetWidth());
        margins[1] = std::max(margins[1], frameHeight + std::fabs(static_cast<double>(piece.m_y)) + piece.GetHeight());
    }
    const SAffine toBox{{a, b, originX, cc, d, originY}};
    if (!LimitTilesToView(*m_graphics, batch, item, toBox, margins, frameWidth, frameHeight, columns, rows)) {
        return;
    }
    const bool fill = item.width >= 0.0f && (item.flags & 0xE00u) != 0;

    for (int p = 0; p < pieceCount; ++p) {
        double offX = 0.0;
        double offY = 0.0;
        double pw = frameWidth;
        double ph = frameHeight;
        if (frame != nullptr) {
            const AnimSDK::CAnimFramePiece& piece = frame->GetPiece(p).GetDocumentPiece();
            offX = piece.m_x;
            offY = piece.m_y;
            pw = piece.GetWidth();
            ph = piece.GetHeight();
        }
        for (double j = rows.firstVisible; j <= rows.lastVisible; j += 1.0) {
            for (double i = columns.firstVisible; i <= columns.lastVisible; i += 1.0) {
                double left = i * frameWidth - columns.scroll + offX;
                double top = j * frameHeight - rows.scroll + offY;
                const double right = left + pw;
                const double bottom = top + ph;
                if (right < 0.0 || bottom < 0.0 || left > w || top > h || left == right || top == bottom) {
                    continue;
                }
                const double cutLeft = left < 0.0 ? -left : 0.0;
                const double cutTop = top < 0.0 ? -top : 0.0;
                left = std::max(left, 0.0);
                top = std::max(top, 0.0);
                const double visibleWidth = (right > w ? pw - (right - w) : pw) - cutLeft;
                const double visibleHeight = (bottom > h ? ph - (bottom - h) : ph) - cutTop;
                if (visibleWidth <= 0.0 || visibleHeight <= 0.0) {
                    continue;
                }
                const bool home = i == columns.home && j == rows.home;
                if (!home && (item.flags & SpriteFrameMode1) != 0) {
                    continue;
                }
                double qx = flipX ? left + visibleWidth : left;
                double qy = flipY ? top + visibleHeight : top;
                if (item.centred != 0) {
                    qx = left + visibleWidth / 2;
                    qy = top + visibleHeight / 2;
                }
                const auto fillTile = [&](CSpriteDrawItem& tile) {
                    tile = item;
                    tile.sourceX = static_cast<float>(cutLeft);
                    tile.sourceY = static_cast<float>(cutTop);
                    tile.frame = p;
                    tile.pivotX = 0.0f;
                    tile.pivotY = 0.0f;
                    tile.width = static_cast<float>(visibleWidth);
                    tile.height = static_cast<float>(visibleHeight);
                    tile.frameBox = 0;
                    tile.x = static_cast<float>(originX + a * qx + b * qy);
                    tile.y = static_cast<float>(originY + cc * qx + d * qy);
                    if (!home && fill && (item.flags & SpriteFrameMode2) != 0) {
                        if (m_fillSprite == nullptr) {
                            m_fillSprite = std::make_unique<CSprite>(*m_graphics);
                        }
                        tile.sprite = m_fillSprite.get();
                        tile.texture.reset();
                        tile.scaleX = static_cast<float>(tile.scaleX * visibleWidth);
                        tile.scaleY = static_cast<float>(tile.scaleY * visibleHeight);
                        tile.width = -1.0f;
                        tile.height = -1.0f;
                        tile.sourceX = 0.0f;
                        tile.sourceY = 0.0f;
                    }
                };
                if (batch != nullptr) {
                    fillTile(batch->ReserveItem());
                } else {
                    CSpriteDrawItem tile;
                    fillTile(tile);
                    DrawItemImmediate(tile);
                }
            }
        }
    }
}

} // namespace Ostrel::Graphics
