// The engine's sprite library: a place layout's library loaded through the library's own sprite-file
// set, every library sprite with a CSprite of its own that draws through the recording renderer.
#include "SpriteDrawFixture.h"

#include "engine/sdk/place/GlintLibrary.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "engine/sprite/SprSDKSpriteLib.h"
#include "tools/placetool/PlaceLayout.h"

using namespace SprTest;
using namespace Ostrel::Graphics;
using namespace Ostrel::Graphics::SprFile;

namespace {

class SprSDKSpriteLibTest : public CSpriteSheetTest {
protected:
    static PlaceTool::SObject SpriteObject(const char* name, uint32_t savedId, uint32_t spriteId)
    {
        PlaceTool::SObject object;
        object.kind = 1;
        object.name = name;
        object.savedId = savedId;
        object.spriteId = spriteId;
        return object;
    }

    // Reads the layout into a document on an engine library and loads the library.
    void LoadLayout(bool delayed)
    {
        PlaceTool::SLayout layout;
        layout.spriteFiles = {{"sheet.spr", {{1, "block"}, {2, "block"}, {3, "missing"}}}};
        PlaceTool::SLayer layer;
        layer.savedId = 1;
        layer.name = "Scene";
        layer.objects = {SpriteObject("first", 2, 1), SpriteObject("second", 3, 2), SpriteObject("lost", 4, 3)};
        layout.layers = {layer};
        const PlaceTool::CBytes bytes = PlaceTool::WritePlaceLayout(layout);
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive archive(file, false);
        m_docHeld->Serialize(archive);
        m_docHeld->FinishLoading();
        m_libraryHeld->LoadAll(delayed);
    }

    CSprSDKSprite* ObjectSprite(int index)
    {
        auto* object = dynamic_cast<PlaceSDK::CPlaceSpriteObject*>(
            m_docHeld->GetLayers()[0]->GetObjects()[static_cast<size_t>(index)]);
        return object != nullptr ? static_cast<CSprSDKSprite*>(object->GetSprite()) : nullptr;
    }

    void SetUp() override
    {
        CSpriteSheetTest::SetUp();
        m_libraryHeld = std::make_unique<CSprSDKSpriteLib>(*m_graphics);
        m_docHeld = std::make_unique<PlaceSDK::CPlaceDoc>(&m_factory, m_libraryHeld.get(), &m_emitters);
    }

    // The library goes before the renderer, and after the document that points at it.
    void TearDown() override
    {
        m_docHeld.reset();
        m_libraryHeld.reset();
        CSpriteSheetTest::TearDown();
    }

    PlaceSDK::CPlaceFileFactory m_factory;
    PlaceSDK::CGlintLibrary m_emitters;
    std::unique_ptr<CSprSDKSpriteLib> m_libraryHeld;
    std::unique_ptr<PlaceSDK::CPlaceDoc> m_docHeld;
};

} // namespace

TEST_F(SprSDKSpriteLibTest, LayoutSpritesDrawThroughTheirOwnCSprites)
{
    LoadLayout(false);
    auto* file = static_cast<CSprSDKSpriteFile*>(m_libraryHeld->GetFiles()[0]);
    ASSERT_NE(file->GetEngineFile(), nullptr);
    // The engine file's document is borrowed, and the file is the one the renderer shares.
    EXPECT_EQ(file->GetDocument(), &file->GetEngineFile()->GetDocument());
    EXPECT_EQ(file->GetEngineFile(), m_file.get());
    EXPECT_EQ(m_libraryHeld->GetLocalManager().GetUses().size(), 1u);

    CSprSDKSprite* first = ObjectSprite(0);
    CSprSDKSprite* second = ObjectSprite(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->GetSprite(), nullptr);
    ASSERT_NE(second->GetSprite(), nullptr);
    EXPECT_NE(first->GetSprite(), second->GetSprite());
    // A name the file lacks keeps its library sprite, without a CSprite.
    ASSERT_NE(ObjectSprite(2), nullptr);
    EXPECT_EQ(ObjectSprite(2)->GetSprite(), nullptr);
    // The sheet's other sprites became library sprites too.
    std::vector<std::string> names;
    for (const SprSDK::CSprSprite* sprite : file->GetSprites()) {
        names.push_back(sprite->GetName().c_str());
        if (sprite->GetName() == "tile") {
            EXPECT_NE(static_cast<const CSprSDKSprite*>(sprite)->GetSprite(), nullptr);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"block", "block", "missing", "tile", "pair", "empty"}));

    CSprite& sprite = *first->GetSprite();
    CSpriteDrawItem item = sprite.GetDefaultItem();
    item.x = 100.0f;
    item.y = 50.0f;
    StartRecording();
    sprite.DrawItemImmediate(item);
    const std::vector<SSpriteVertex> drawn = DrawnVertices();
    ASSERT_EQ(drawn.size(), 4u);
    ExpectCorners(drawn.data(), Box(102, 51, 110, 55, 0, 0, 8 * kTexelU, 4 * kTexelV), "library sprite");
}

TEST_F(SprSDKSpriteLibTest, ADeletedFileGoesBackToTheSetAndItsUsersLoseTheSprite)
{
    LoadLayout(true);
    auto* file = static_cast<CSprSDKSpriteFile*>(m_libraryHeld->GetFiles()[0]);
    const int liveBefore = file->GetEngineFile()->GetLiveSpriteCount();
    // Every library sprite but the missing one.
    EXPECT_EQ(liveBefore, 5);
    m_libraryHeld->RemoveSpriteFile(file);
    EXPECT_TRUE(m_libraryHeld->GetLocalManager().GetUses().empty());
    EXPECT_EQ(m_file->GetLiveSpriteCount(), 0);
    EXPECT_EQ(ObjectSprite(0), nullptr);
    EXPECT_EQ(ObjectSprite(1), nullptr);
    EXPECT_TRUE(m_docHeld->GetSpriteIdMap().empty());
}
