// Frames of sprites read from a sprite file.
#include "SprTestSupport.h"

#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/SprFileRecords.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteAnimation.h"

using namespace Ostrel::Graphics;

namespace {

class SpriteFramesTest : public SprTest::CSprFolderTest {};

TEST_F(SpriteFramesTest, FramesWrapClampAndExpandTheirPieces)
{
    WriteDocument("hero.spr", SprTool::MakeCurrentSample());
    const Ostrel::ref_ptr<CSprFileLocalManager> local = new CSprFileLocalManager(*m_graphics);
    const Ostrel::ref_ptr<SprFile::CSprFile> file = local->LoadSprFileDelayed("hero.spr");
    CSprite* sprite = file->GetSprite("walk", true);
    const int count = sprite->GetFrameCount();
    ASSERT_GT(count, 0);

    sprite->SetFrameWrapped(-1);
    EXPECT_EQ(sprite->GetFrameIndex(), count - 1);
    sprite->SetFrameWrapped(count);
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
    sprite->SetFrameIndex(count + 7);
    EXPECT_EQ(sprite->GetFrameIndex(), count - 1);
    sprite->SetFrameIndex(0);

    // Frame 0 of "walk" has two pieces, so its items are expanded.
    EXPECT_TRUE(sprite->IsComposite(sprite->GetDefaultItem()));
    EXPECT_EQ(sprite->FindPiece(count, 0), nullptr);
    EXPECT_EQ(sprite->FindPiece(0, 2), nullptr);
    const int pieces = sprite->GetRecord()->GetFrame(0).GetPieceCount();
    m_graphics->CreateQuadVertexBuffer();
    m_graphics->CreateSpriteQueue();
    CSpriteBatch batch(*m_graphics, false);
    const int queuedBefore = m_graphics->GetQueuedSpriteCount();
    sprite->DrawItem(batch, sprite->GetDefaultItem());
    ASSERT_EQ(m_graphics->GetQueuedSpriteCount() - queuedBefore, pieces);
    for (int piece = 0; piece < pieces; ++piece) {
        const CSpriteDrawItem& tile = m_graphics->GetQueuedSprite(queuedBefore + piece);
        EXPECT_EQ(tile.frame, piece);
        EXPECT_EQ(tile.frameBox, 0);
        EXPECT_EQ(tile.sprite, sprite);
    }
    const int frame = GetAnimFrameAtTime(*sprite->GetRecord(), 0.0f);
    EXPECT_TRUE(frame == 0 || frame == count - 1);
}

// A sprite without frames has no frame to wrap to: every index gives -1, and nothing divides by
// the count of none.
TEST_F(SpriteFramesTest, ASpriteWithoutFramesWrapsToNone)
{
    SprTool::SDocument document = SprTool::MakeCurrentSample();
    SprTool::SSprite bare;
    bare.name = "bare";
    document.sprites.push_back(bare);
    WriteDocument("bare.spr", document);
    const Ostrel::ref_ptr<CSprFileLocalManager> local = new CSprFileLocalManager(*m_graphics);
    const Ostrel::ref_ptr<SprFile::CSprFile> file = local->LoadSprFileNow("bare.spr");
    CSprite* sprite = file->GetSprite("bare", true);
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->GetFrameCount(), 0);
    for (const int index : {-1, 0, 1, 7, -2147483647 - 1}) {
        sprite->SetFrameWrapped(index);
        EXPECT_EQ(sprite->GetFrameIndex(), -1) << index;
        sprite->SetFrameIndex(index);
        EXPECT_EQ(sprite->GetFrameIndex(), -1) << index;
    }
    int width = -1;
    int height = -1;
    sprite->GetFrameSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

} // namespace
