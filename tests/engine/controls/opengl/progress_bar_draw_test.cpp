// The progress bar's three fill modes with a sprite from a sprite file, on the recording renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/controls/Slider.h"
#include "engine/sprite/SprFileManager.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::SDrawnQuad;
using Ostrel::ref_ptr;

// Builds a frame 8 pixels high from a single piece, which takes the sheet's columns from left up
// to left + width and puts them at the frame's origin. Frame(40, 24) reads columns 40 to 64.
SprTool::SFrame Frame(int left, int width)
{
    SprTool::SFrame frame;
    frame.width = width;
    frame.height = 8;
    frame.pieces = {SprTest::Piece(left, 0, left + width, 8, 0, 0, 2)};
    return frame;
}

// One 64 x 8 sheet: "bar" has a 40-wide frame 0 and a 24-wide frame 1; "one" a single frame;
// "three" three frames.
SprTool::SDocument MakeFillModeSheet()
{
    // All three sprites cut their frames from this one bitmap, so frames of different sprites may
    // overlap on it. No frame may reach past column 64; "bar" uses the full width, 40 + 24.
    SprTool::SBitmap sheet;
    sheet.image = SprTool::MakeSamplePng(64, 8, 9);
    SprTool::SSprite bar;
    bar.name = "bar";
    bar.frames = {Frame(0, 40), Frame(40, 24)};
    SprTool::SSprite one;
    one.name = "one";
    one.frames = {Frame(0, 40)};
    SprTool::SSprite three;
    three.name = "three";
    three.frames = {Frame(0, 20), Frame(20, 20), Frame(40, 20)};
    SprTool::SDocument document;
    document.bitmaps = {sheet};
    document.sprites = {bar, one, three};
    return document;
}

// Bars of 200 x 8 at (10, 20) on a recording screen of 320 x 240.
class ProgressBarDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the sheet has to be on disk and the scratch folder set as the file
        // system root before the manager can find "bars.spr" by its relative name.
        OstrelTest::WriteBytes(m_folder / "bars.spr", SprTool::WriteSprFile(MakeFillModeSheet()));
        m_root.emplace(m_folder.Path());
        m_sprites = new Ostrel::Graphics::CSprFileLocalManager(m_screen.graphics);
        m_file = m_sprites->LoadSprFileNow("bars.spr");
        ASSERT_NE(m_file, nullptr);
        m_controls.input.SetGraphics(&m_screen.graphics);
    }

    void TearDown() override
    {
        // Runs even when the assertion in SetUp fails, so the pointers may still be null here. The
        // file is let go before the manager that loaded it.
        m_controls.input.SetGraphics(nullptr);
        m_file.reset();
        m_sprites.reset();
    }

    // Creates a bar under the shared root, placed by a new layout object with the same rectangle
    // each time. A null sprite leaves the bar without one; groupObject places it by a group
    // instead of a sprite object. The layout objects stay in m_layout until the fixture ends.
    ref_ptr<CProgressBar> MakeBar(const char* sprite, int32_t mode, int32_t minimum, int32_t maximum, int32_t value,
                                  bool groupObject = false)
    {
        CPlaceObject* object = groupObject ? m_layout.AddGroup(m_layout.AddLayer("groups"), "group", {10, 20, 210, 28}).View()
                                           : m_layout.Object("bar", {10, 20, 210, 28}).View();
        ref_ptr<CProgressBar> bar(new CProgressBar);
        bar->CreateFromPlaceObject(&m_controls.manager, m_controls.Root(), object, nullptr, Ostrel::CString(),
                                   StyleVisible | StyleChild, 0);
        if (sprite != nullptr) {
            bar->SetSprite(m_file->GetSprite(sprite, true));
        }
        bar->SetFillMode(mode);
        bar->SetRange(minimum, maximum);
        bar->SetValue(value);
        return bar;
    }

    // What each draw call covered (a piece may be tiled over several quads), without colour.
    std::vector<SDrawnQuad> Draw(CProgressBar& bar)
    {
        // Drops what earlier renders recorded, so the spans come from this bar and its children
        // alone.
        m_screen.graphics.ClearRecord();
        m_controls.manager.Render(&bar);
        std::vector<SDrawnQuad> spans;
        for (const auto& draw : m_screen.graphics.GetDraws()) {
            const size_t count = draw.vertexBytes.size() / sizeof(Ostrel::Graphics::SSpriteVertex);
            std::vector<Ostrel::Graphics::SSpriteVertex> vertices(count);
            // The record holds raw bytes, so they are copied into real vertices before any field
            // is read.
            std::memcpy(vertices.data(), draw.vertexBytes.data(), count * sizeof(Ostrel::Graphics::SSpriteVertex));
            if (count < 4) {
                continue;
            }
            // Four vertices make a quad, with vertex 0 its top left corner and vertex 2 its bottom
            // right. The span starts as the first quad and grows to enclose the others, so a gap
            // between quads of one draw would not show. Colour is left at 0, and expected quads
            // must have 0 there too.
            SDrawnQuad span{vertices[0].x, vertices[0].y, vertices[2].x, vertices[2].y, 0};
            for (size_t first = 0; first + 3 < count; first += 4) {
                span.left = std::min(span.left, vertices[first].x);
                span.top = std::min(span.top, vertices[first].y);
                span.right = std::max(span.right, vertices[first + 2].x);
                span.bottom = std::max(span.bottom, vertices[first + 2].y);
            }
            spans.push_back(span);
        }
        return spans;
    }

    // Members are destroyed in reverse order: the screen outlives everything that draws on it, and
    // the file system root goes before the folder it points to.
    ControlsTest::CRecordingScreen m_screen{320, 240};
    ControlsTest::CControlsFixture m_controls{320, 240};
    ControlsTest::CTestLayout m_layout;
    OstrelTest::CScratchFolder m_folder;
    std::optional<OstrelTest::CFileSystemRoot> m_root;
    ref_ptr<Ostrel::Graphics::CSprFileLocalManager> m_sprites;
    ref_ptr<Ostrel::Graphics::SprFile::CSprFile> m_file;
};

TEST_F(ProgressBarDrawTest, EachFillModeSplitsTheBarAtTheValue)
{
    struct SCase {
        const char* name;
        const char* sprite;
        int32_t mode, minimum, maximum, value;
        std::vector<SDrawnQuad> quads;
    };
    // Modes 0 and 2 measure the value along the object's 200 pixels: 30% is 60, so the fill ends
    // at 10 + 60 = 70. Mode 1 measures along the 40-pixel frame and ignores the object's width:
    // 90% is 36, so frame 0 resumes at 46 while frame 1 has already ended at 10 + 24 = 34, leaving
    // a gap.
    const SCase cases[] = {
        {"one frame at 30%", "bar", 0, 0, 100, 30, {{10, 20, 70, 28, 0}}},
        {"one frame, empty range: full", "bar", 0, 5, 5, 5, {{10, 20, 210, 28, 0}}},
        // Split at 12 of the 40-pixel frame: frame 1 up to it, frame 0 from it.
        {"two frames at 30%", "bar", 1, 0, 100, 30, {{10, 20, 22, 28, 0}, {22, 20, 50, 28, 0}}},
        // Frame 1 is only 24 wide.
        {"two frames at 90%", "bar", 1, 0, 100, 90, {{10, 20, 34, 28, 0}, {46, 20, 50, 28, 0}}},
        {"two frames, empty range: full", "bar", 1, 3, 3, 0, {{10, 20, 34, 28, 0}, {50, 20, 50, 28, 0}}},
        {"resizeable at 30%", "bar", 2, 0, 100, 30, {{10, 20, 70, 28, 0}, {70, 20, 210, 28, 0}}},
        {"resizeable, empty range: full", "bar", 2, 7, 7, 0, {{10, 20, 210, 28, 0}, {210, 20, 210, 28, 0}}},
        {"resizeable of one frame", "one", 2, 0, 100, 30, {{10, 20, 70, 28, 0}}},
        {"resizeable of three frames: nothing", "three", 2, 0, 100, 30, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ref_ptr<CProgressBar> bar = MakeBar(c.sprite, c.mode, c.minimum, c.maximum, c.value);
        std::vector<SDrawnQuad> drawn = Draw(*bar);
        // Pieces of no width make no quad on some paths; they are not part of the look.
        std::erase_if(drawn, [](const SDrawnQuad& quad) { return quad.left == quad.right; });
        // The table keeps the empty quads, such as 50 to 50 for a full bar, to show where the
        // split falls, so they are filtered here as well. The comparison also checks the drawing
        // order.
        std::vector<SDrawnQuad> expected = c.quads;
        std::erase_if(expected, [](const SDrawnQuad& quad) { return quad.left == quad.right; });
        EXPECT_EQ(drawn, expected);
        // The bars share one root, so each is taken down before the next case creates its own.
        bar->Destroy();
    }
}

TEST_F(ProgressBarDrawTest, OnlyASpriteObjectDrawsAndItsPlaceFlagChoosesBlending)
{
    // Not a sprite object: nothing, not even the children.
    const ref_ptr<CProgressBar> onGroup = MakeBar("bar", 2, 0, 100, 30, true);
    // The same child serves both halves of the test: it draws whenever its parent lets it, so an
    // empty record under the group bar means that the bar held it back.
    auto child = m_controls.Make("child", {0, 0, 5, 5}, StyleChild, onGroup.get());
    child->onDraw = [](ControlsTest::CLoggingControl&, CDrawContext& context) {
        context.FillRect(0, 0, 5, 5, 0xFF00FF00u);
        context.Flush();
    };
    EXPECT_TRUE(Draw(*onGroup).empty());

    // A sprite object without a sprite draws its children only.
    const ref_ptr<CProgressBar> bare = MakeBar(nullptr, 2, 0, 100, 30);
    child->SetParent(bare.get());
    // The child fills 5 x 5 at its own origin, which lands at the bar's corner (10, 20). Its green
    // does not appear because Draw leaves colours out.
    EXPECT_EQ(Draw(*bare), (std::vector<SDrawnQuad>{{10, 20, 15, 25, 0}}));

    const ref_ptr<CProgressBar> bar = MakeBar("one", 0, 0, 100, 50);
    // Rendered directly, since Draw returns only geometry and here the order of blend and draw
    // calls counts.
    m_screen.graphics.ClearRecord();
    m_controls.manager.Render(bar.get());
    const std::vector<std::string> calls = m_screen.BlendAndDraws();
    // Must stop the test on failure, as back() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "draw");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "blend on"), 1);
}

} // namespace
