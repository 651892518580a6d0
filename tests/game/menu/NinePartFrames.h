#pragma once

// Sprite files of nine-part frames for the tests of the framed drawing, and the quads a drawing
// left in the recording back end.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/RecordingGraphics.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/game/menu/DrawnQuad.h"

namespace NinePartTest {

using MenuDrawingTest::SQuad;

// Frame 3r + c is widths[c] x heights[r], one opaque piece at its top-left. A zero in a size gives
// a frame without pieces.
inline SprTool::SSprite Frames(const char* name, const int (&widths)[3], const int (&heights)[3], int frames = 9)
{
    SprTool::SSprite sprite;
    sprite.name = name;
    for (int frame = 0; frame < frames; ++frame) {
        SprTool::SFrame record;
        record.width = widths[frame % 3];
        record.height = heights[frame / 3];
        if (record.width > 0 && record.height > 0) {
            record.pieces = {SprTest::Piece(0, 0, record.width, record.height, 0, 0, 2)};
        }
        sprite.frames.push_back(record);
    }
    return sprite;
}

// Every quad the recording back end was given, as its top-left and bottom-right corners.
inline std::vector<SQuad> RecordedQuads(const Ostrel::Graphics::CRecordingGraphics& graphics)
{
    std::vector<SQuad> quads;
    for (const auto& draw : graphics.GetDraws()) {
        std::vector<Ostrel::Graphics::SSpriteVertex> vertices(draw.vertexBytes.size() /
                                                              sizeof(Ostrel::Graphics::SSpriteVertex));
        std::memcpy(vertices.data(), draw.vertexBytes.data(), vertices.size() * sizeof(Ostrel::Graphics::SSpriteVertex));
        for (size_t first = 0; first + 3 < vertices.size(); first += 4) {
            quads.push_back({vertices[first].x, vertices[first].y, vertices[first + 2].x, vertices[first + 2].y});
        }
    }
    return quads;
}

// A scratch folder with one sprite file of frames, loaded on a recording back end of the given
// screen size.
class CFramesFolderTest : public SprTest::CSprFolderTest {
protected:
    void LoadFrames(const std::vector<SprTool::SSprite>& sprites, int sheetSize, int screenWidth, int screenHeight)
    {
        SprTool::SDocument document;
        SprTool::SBitmap sheet;
        sheet.image = SprTool::MakeSamplePng(sheetSize, sheetSize, 3);
        document.bitmaps = {sheet};
        document.sprites = sprites;
        WriteDocument("frames.spr", document);
        Ostrel::CDisplayMode& mode = m_graphics->EditDisplayMode();
        mode.gameWidth = mode.displayWidth = screenWidth;
        mode.gameHeight = mode.displayHeight = screenHeight;
        m_graphics->CreateQuadVertexBuffer();
        m_graphics->CreateSpriteQueue();
        m_local = new Ostrel::Graphics::CSprFileLocalManager(*m_graphics);
        m_file = m_local->LoadSprFileNow("frames.spr");
    }

    void TearDown() override
    {
        m_file.reset();
        m_local.reset();
        CSprFolderTest::TearDown();
    }

    Ostrel::Graphics::CSprite* Sprite(const char* name) { return m_file->GetSprite(name, true); }

    // Records what `draw` draws.
    template <typename Drawing>
    std::vector<SQuad> Recorded(Drawing&& draw)
    {
        m_graphics->SetRecording(true);
        m_graphics->ClearRecord();
        draw();
        return RecordedQuads(*m_graphics);
    }

    Ostrel::ref_ptr<Ostrel::Graphics::CSprFileLocalManager> m_local;
    Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> m_file;
};

} // namespace NinePartTest
