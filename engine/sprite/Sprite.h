#pragma once

#include "engine/graphics/SpriteDrawItem.h"

// The drawable handle of one sprite of a sprite file, or of a bare texture. It carries the current
// frame and the default draw item that callers copy and adjust.
namespace Ostrel::Graphics {

class CGraphics;

namespace SprFile {
class CSprFile;
class CSpriteRecord;
} // namespace SprFile

class CSprite {
public:
    // A sprite on a bare texture, which the caller sets in the default item.
    explicit CSprite(CGraphics& graphics);
    // Made only by the file: SprFile::CSprFile::GetSprite and CreateSprite.
    CSprite(SprFile::CSprFile& file, SprFile::CSpriteRecord& record);
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;
    // Leaves the record's cache and the file's live sprites.
    virtual ~CSprite();

    CGraphics& GetGraphics() const noexcept { return *m_graphics; }
    // Null for a bare-texture sprite, and once the file has let go of the sprite.
    SprFile::CSprFile* GetFile() const noexcept { return m_file; }
    SprFile::CSpriteRecord* GetRecord() const noexcept { return m_record; }
    CSpriteDrawItem& GetDefaultItem() noexcept { return m_defaultItem; }
    const CSpriteDrawItem& GetDefaultItem() const noexcept { return m_defaultItem; }

    // The file is going away: the sprite no longer refers to it or to its record.
    void Unhook() noexcept;

private:
    CGraphics* m_graphics;
    SprFile::CSprFile* m_file = nullptr;
    SprFile::CSpriteRecord* m_record = nullptr;
    CSpriteDrawItem m_defaultItem;
};

} // namespace Ostrel::Graphics
