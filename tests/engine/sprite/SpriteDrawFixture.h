#pragma once

// A small sprite sheet loaded with its textures into a recording renderer of 320 x 240, with the
// quad ring and the sprite queue created: the sprite drawing tests check its quads value by value.

#include "SprTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/RecordingDeviceObjects.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"

namespace SprTest {

// The sheet is one 32 x 16 image; a texel is 1/32 wide and 1/16 high.
inline constexpr float kTexelU = 1.0f / 32.0f;
inline constexpr float kTexelV = 1.0f / 16.0f;
inline constexpr int kViewWidth = 320;
inline constexpr int kViewHeight = 240;

// Sprites of the sheet:
//   "block": a 16 x 8 frame showing the 8 x 4 texels from (0, 0) at offset (2, 1); opaque.
//   "tile":  an 8 x 8 frame showing the texels from (16, 0), without offset; partly transparent.
//   "pair":  a 16 x 8 frame of two 8 x 8 pieces side by side, texels from (0, 8) and (8, 8).
//   "empty": a 4 x 4 frame whose piece has nothing to draw.
inline SprTool::SDocument MakeSheetDocument()
{
    SprTool::SDocument document;
    SprTool::SBitmap sheet;
    sheet.image = SprTool::MakeSamplePng(32, 16, 3);
    document.bitmaps = {sheet};
    document.sprites = {
        OneFrameSprite("block", 16, 8, {Piece(0, 0, 8, 4, 2, 1, 2)}),
        OneFrameSprite("tile", 8, 8, {Piece(16, 0, 24, 8, 0, 0, 1)}),
        OneFrameSprite("pair", 16, 8, {Piece(0, 8, 8, 16, 0, 0, 2), Piece(8, 8, 16, 16, 8, 0, 2)}),
        OneFrameSprite("empty", 4, 4, {Piece(24, 0, 28, 4, 0, 0, 0)}),
    };
    return document;
}

class CSpriteSheetTest : public CSprFolderTest {
protected:
    void SetUp() override
    {
        CSprFolderTest::SetUp();
        WriteDocument("sheet.spr", MakeSheetDocument());
        Ostrel::CDisplayMode& mode = m_graphics->EditDisplayMode();
        mode.gameWidth = mode.displayWidth = kViewWidth;
        mode.gameHeight = mode.displayHeight = kViewHeight;
        m_graphics->CreateQuadVertexBuffer();
        m_graphics->CreateSpriteQueue();
        m_local = new Ostrel::Graphics::CSprFileLocalManager(*m_graphics);
        m_file = m_local->LoadSprFileNow("sheet.spr");
    }

    void TearDown() override
    {
        m_file.reset();
        m_local.reset();
        CSprFolderTest::TearDown();
    }

    Ostrel::Graphics::CSprite& Sprite(const char* name) { return *m_file->GetSprite(name, true); }

    std::string QuadBufferName() const { return Ostrel::Graphics::RecordNameOf(m_graphics->GetQuadVertexBuffer()); }

    // Starts a record of calls and draws from here on.
    void StartRecording()
    {
        m_graphics->SetRecording(true);
        m_graphics->ClearRecord();
    }

    // The vertices of one recorded draw.
    std::vector<Ostrel::Graphics::SSpriteVertex> VerticesOfDraw(size_t index) const
    {
        const std::vector<uint8_t>& bytes = m_graphics->GetDraws().at(index).vertexBytes;
        std::vector<Ostrel::Graphics::SSpriteVertex> vertices(bytes.size() / sizeof(Ostrel::Graphics::SSpriteVertex));
        std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(Ostrel::Graphics::SSpriteVertex));
        return vertices;
    }

    // Every vertex drawn since the record started, draw after draw.
    std::vector<Ostrel::Graphics::SSpriteVertex> DrawnVertices() const
    {
        std::vector<Ostrel::Graphics::SSpriteVertex> vertices;
        for (size_t index = 0; index < m_graphics->GetDraws().size(); ++index) {
            const std::vector<Ostrel::Graphics::SSpriteVertex> drawn = VerticesOfDraw(index);
            vertices.insert(vertices.end(), drawn.begin(), drawn.end());
        }
        return vertices;
    }

    std::vector<std::string> CallsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> calls;
        for (const std::string& call : m_graphics->GetCalls()) {
            if (call.rfind(prefix, 0) == 0) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    Ostrel::ref_ptr<Ostrel::Graphics::CSprFileLocalManager> m_local;
    Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> m_file;
};

// Corner positions and texture coordinates: top-left, top-right, bottom-right, bottom-left.
struct SCorners {
    float xy[4][2];
    float uv[4][2];
};

inline void ExpectCorners(const Ostrel::Graphics::SSpriteVertex* quad, const SCorners& expected,
                          const std::string& what)
{
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_NEAR(quad[corner].x, expected.xy[corner][0], 1e-4) << what << " corner " << corner;
        EXPECT_NEAR(quad[corner].y, expected.xy[corner][1], 1e-4) << what << " corner " << corner;
        EXPECT_NEAR(quad[corner].u, expected.uv[corner][0], 1e-6) << what << " corner " << corner;
        EXPECT_NEAR(quad[corner].v, expected.uv[corner][1], 1e-6) << what << " corner " << corner;
        EXPECT_EQ(quad[corner].z, 0.0f) << what;
    }
}

inline bool SameBytes(const std::vector<Ostrel::Graphics::SSpriteVertex>& left,
                      const std::vector<Ostrel::Graphics::SSpriteVertex>& right)
{
    return left.size() == right.size() &&
           std::memcmp(left.data(), right.data(), left.size() * sizeof(Ostrel::Graphics::SSpriteVertex)) == 0;
}

// An axis-aligned box with texture coordinates running left to right and top to bottom.
inline SCorners Box(float left, float top, float right, float bottom, float u0, float v0, float u1, float v1)
{
    return SCorners{{{left, top}, {right, top}, {right, bottom}, {left, bottom}},
                    {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
}

} // namespace SprTest
