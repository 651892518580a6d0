#pragma once

// What the sprite tests share: documents read from bytes, and a data folder on disk with a
// recording renderer for the sprite-file managers.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/sdk/anim/SprDocument.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"
#include "tools/sprtool/SprImages.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

namespace SprTest {

using SprTool::CBytes;

// A data folder of its own, served by the engine's file system in folder mode, and a recording
// renderer without recording (tests switch it on where they read the call log).
class CSprFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = m_scratch.Path();
        m_root.emplace(m_folder);
        ASSERT_TRUE(m_root->IsSet());
        m_graphics = std::make_unique<Ostrel::Graphics::CRecordingGraphics>();
        m_graphics->SetRecording(false);
    }

    void TearDown() override
    {
        m_graphics.reset();
        m_root.reset();
    }

    void WriteFile(const std::string& name, const CBytes& bytes)
    {
        const std::filesystem::path path = m_folder / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(SprTool::WriteBytesToFile(path.string(), bytes));
    }

    void WriteDocument(const std::string& name, const SprTool::SDocument& document)
    {
        WriteFile(name, SprTool::WriteSprFile(document));
    }

    OstrelTest::CScratchFolder m_scratch;
    std::filesystem::path m_folder;
    std::unique_ptr<Ostrel::Graphics::CRecordingGraphics> m_graphics;

private:
    std::optional<OstrelTest::CFileSystemRoot> m_root;
};

// A piece of a frame: the sheet's rectangle, its place in the frame and its alpha kind.
inline SprTool::SPiece Piece(int left, int top, int right, int bottom, int x, int y, uint32_t alphaKind)
{
    SprTool::SPiece result;
    result.left = left;
    result.top = top;
    result.right = right;
    result.bottom = bottom;
    result.x = x;
    result.y = y;
    result.alphaKind = alphaKind;
    return result;
}

inline SprTool::SSprite OneFrameSprite(const char* name, int width, int height, std::vector<SprTool::SPiece> pieces)
{
    SprTool::SSprite result;
    result.name = name;
    SprTool::SFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pieces = std::move(pieces);
    result.frames = {frame};
    return result;
}

} // namespace SprTest
