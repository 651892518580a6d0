#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/sprtool/SprWriter.h"

// Collects the sprites of one sprite file as pictures and lays them into square power-of-two
// atlases: frames larger than an atlas are cut into several pieces, and every piece is framed by a
// one-pixel border that carries on its picture, so that filtering never pulls in a neighbour and
// the pieces of one frame meet without a seam however they are stretched.
namespace DemoData {

enum class EStorage {
    // Shared PNG atlases with alpha.
    Png,
    // Opaque pictures as JPEG atlases of their own.
    Jpeg,
    // A JPEG colour image with a separate PNG alpha image.
    JpegWithAlpha,
};

class CSpriteSheet {
public:
    explicit CSpriteSheet(int atlasSize = 512) : m_atlasSize(atlasSize) {}

    void AddSprite(const std::string& name, std::vector<CCanvas> frames, EStorage storage = EStorage::Png,
                   float frameRate = 15.0f);
    // As AddSprite, but each frame stores only the part inside its visible pixels: the frame keeps
    // its size and its piece sits where the part was (paper-doll layers on large, mostly empty
    // canvases).
    void AddTrimmedSprite(const std::string& name, std::vector<CCanvas> frames, float frameRate = 15.0f);
    // A large opaque picture cut into square pieces of that size, each a JPEG image of its own
    // without a gutter (the pieces meet edge to edge, as the map's terrain does).
    void AddTiledSprite(const std::string& name, CCanvas picture, int pieceSize);

    SprTool::SDocument Build() const;

private:
    struct SEntry {
        std::string name;
        std::vector<CCanvas> frames;
        EStorage storage;
        float frameRate;
        // 0: pieces as large as an atlas allows, packed with others.
        int pieceSize = 0;
        bool trim = false;
    };

    int m_atlasSize;
    std::vector<SEntry> m_entries;
};

} // namespace DemoData
