#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SprFileRecords.h"

// A composite item (several pieces, tiling, cropping) becomes one simple item per visible piece
// and tile.
namespace Ostrel::Graphics {

namespace {

// More tiles than this along one axis cannot all be on a screen.
constexpr double kMaxTilesPerAxis = 4096.0;

struct STileAxis {
    double scroll = 0.0;
    int first = 0;
    int count = 0;
    int home = 0;
};

STileAxis ComputeAxis(float sourceOffset, double box, int frameExtent, bool tiled)
{
    STileAxis axis;
    const double extent = frameExtent;
    axis.scroll = std::fmod(static_cast<double>(sourceOffset), extent);
    if (axis.scroll < 0.0) {
        axis.scroll += extent;
    }
    double first = 0.0;
    double count = 0.0;
    if (tiled) {
        first = std::floor(-axis.scroll / extent);
        count = std::ceil(box / extent) - first;
    } else {
        first = std::floor(sourceOffset / extent);
        count = std::ceil((sourceOffset + box) / extent) - first;
    }
    if (!std::isfinite(first) || !std::isfinite(count)) {
        return axis;
    }
    first = std::clamp(first, -kMaxTilesPerAxis, kMaxTilesPerAxis);
    axis.count = static_cast<int>(std::clamp(count, 0.0, kMaxTilesPerAxis));
    axis.home = static_cast<int>(-first);
    return axis;
}

} // namespace

void CSprite::DrawItem(CSpriteBatch& batch, const CSpriteDrawItem& item)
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

    const STileAxis columns = ComputeAxis(item.sourceX, w, frameWidth, (item.flags & SpriteTileX) != 0);
    const STileAxis rows = ComputeAxis(item.sourceY, h, frameHeight, (item.flags & SpriteTileY) != 0);
    const bool fill = item.width >= 0.0f && (item.flags & 0xE00u) != 0;

    for (int p = 0; p < pieceCount; ++p) {
        double offX = 0.0;
        double offY = 0.0;
        double pw = frameWidth;
        double ph = frameHeight;
        if (frame != nullptr) {
            const AnimSDK::CAnimFramePiece& piece = frame->GetPiece(p).GetDocumentPiece();
            offX = piece.m_X;
            offY = piece.m_Y;
            pw = piece.GetWidth();
            ph = piece.GetHeight();
        }
        for (int j = 0; j < rows.count; ++j) {
            for (int i = 0; i < columns.count; ++i) {
                double left = static_cast<double>(i) * frameWidth - columns.scroll + offX;
                double top = static_cast<double>(j) * frameHeight - rows.scroll + offY;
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
                CSpriteDrawItem& tile = batch.ReserveItem();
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
            }
        }
    }
}

} // namespace Ostrel::Graphics
