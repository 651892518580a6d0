// The sprite library documents: the chunk written and read against the layout writer's bytes, the
// merge of a chunk into a library that holds files, damaged chunks, plain loading of `.spr` files and
// image sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/sdk/base/PlaceException.h"
#include "engine/sdk/spr/SpriteLib.h"
#include "engine/sprite/SprTestSupport.h"
#include "tools/placetool/PlaceLayout.h"

using namespace SprSDK;
using PlaceTool::CBytes;
using PlaceTool::SSpriteFile;

namespace {

// A document whose objects are plain slots of sprite references; reports are kept.
class CTestDoc : public CSpriteLibDoc, public ISprSpritesContainer {
public:
    using CSpriteLibDoc::CSpriteLibDoc;
    void Report(const char* text) override { reports.push_back(text); }
    void VisitSprites(CSprSpriteVisitor& visitor) override
    {
        for (CSprSprite*& slot : slots) {
            visitor.Visit(slot, this);
        }
    }
    Ostrel::CString DescribeSpriteUse(CSprSprite* /*sprite*/) override { return Ostrel::CString("(used)"); }

    std::vector<CSprSprite*> slots;
    std::vector<std::string> reports;
};

// Like the layout document: deleting a sprite clears the slots and leaves the id map alone.
class CLayoutLikeDoc : public CTestDoc {
public:
    using CTestDoc::CTestDoc;
    void OnSpriteDeleted(CSprSprite* /*sprite*/) override {}
};

struct SLibrary {
    CSprSpriteLib library;
    CTestDoc doc{&library};
};

void Read(CSprSpriteLib& library, const CBytes& bytes)
{
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    library.Serialize(archive);
}

CBytes Write(CSprSpriteLib& library)
{
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    library.Serialize(archive);
    return CBytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

std::string ReadError(const CBytes& bytes)
{
    SLibrary held;
    try {
        Read(held.library, bytes);
    } catch (const PlaceSDK::CPlaceException& error) {
        return "place:" + std::string(error.GetMessage().c_str());
    } catch (const Ostrel::CException& error) {
        return error.GetMessage().c_str();
    }
    return "(none)";
}

std::vector<std::string> Names(const CSprSpriteFile& file)
{
    std::vector<std::string> names;
    for (const CSprSprite* sprite : file.GetSprites()) {
        names.push_back(sprite->GetName().c_str());
    }
    return names;
}

// Every id-map entry points at a sprite the library holds (or at nothing).
void ExpectMapHeld(CSprSpriteLib& library, CSpriteLibDoc& doc)
{
    for (const auto& [id, sprite] : doc.GetSpriteIdMap()) {
        if (sprite == nullptr) {
            continue;
        }
        bool held = false;
        for (CSprSpriteFile* file : library.GetFiles()) {
            for (CSprSprite* candidate : file->GetSprites()) {
                held = held || candidate == sprite;
            }
        }
        EXPECT_TRUE(held) << "id " << id;
    }
}

const std::vector<SSpriteFile> kTwoFiles = {{"a.spr", {{7, "x", 3, 4}, {9, "y"}}}, {"b.spr", {{2, "z"}}}};

} // namespace

TEST(SpriteLibrary, ReadsTheLayoutWritersChunkAndWritesItBackWithNumberedIds)
{
    SLibrary held;
    Read(held.library, PlaceTool::WriteSpriteLibraryChunk(kTwoFiles));
    ASSERT_EQ(held.library.GetFiles().size(), 2u);
    CSprSpriteFile& a = *held.library.GetFiles()[0];
    EXPECT_STREQ(a.GetName().c_str(), "a.spr");
    EXPECT_EQ(Names(a), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(a.GetSprites()[0]->m_valueA, 3);
    EXPECT_EQ(a.GetSprites()[0]->m_valueB, 4);
    EXPECT_EQ(held.doc.FindSpriteById(7), a.GetSprites()[0]);
    EXPECT_EQ(held.doc.FindSpriteById(2), held.library.GetFiles()[1]->GetSprites()[0]);
    EXPECT_EQ(a.GetSprites()[1]->GetDocumentSprite(), nullptr);

    // Written again, the sprites are numbered from 1 in order and the ids are what objects write.
    const std::vector<SSpriteFile> renumbered = {{"a.spr", {{1, "x", 3, 4}, {2, "y"}}}, {"b.spr", {{3, "z"}}}};
    EXPECT_EQ(Write(held.library), PlaceTool::WriteSpriteLibraryChunk(renumbered));
    EXPECT_EQ(held.library.GetSpriteId(held.library.GetFiles()[1]->GetSprites()[0]), 3u);
    EXPECT_EQ(held.library.GetSpriteId(nullptr), 0u);
}

TEST(SpriteLibrary, ReadingIntoALibraryMergesItsFiles)
{
    SLibrary held;
    CSprSpriteFile* a = held.library.AddSpriteFile("A.spr");
    a->GetSprites().push_back(new CSprSprite(a));
    a->GetSprites().back()->SetName("a1");
    CSprSpriteFile* b = held.library.AddSpriteFile("B.spr");
    b->GetSprites().push_back(new CSprSprite(b));
    b->GetSprites().back()->SetName("b1");
    held.doc.slots = {a->GetSprites()[0], b->GetSprites()[0], a->GetSprites()[0]};

    // B twice (the second record's ids go to B's sprites of those names), then C; an id repeated
    // maps to the sprite read last.
    Read(held.library, PlaceTool::WriteSpriteLibraryChunk({{"B.spr", {{1, "b1"}, {2, "b2"}}},
                                                           {"C.spr", {{3, "c1"}, {2, "c2"}}},
                                                           {"B.spr", {{4, "b1"}, {5, "gone"}}}}));
    ASSERT_EQ(held.library.GetFiles().size(), 2u);
    EXPECT_EQ(held.library.GetFiles()[0], b);
    CSprSpriteFile* c = held.library.GetFiles()[1];
    EXPECT_STREQ(c->GetName().c_str(), "C.spr");
    // A went, and every reference to its sprite with it; B's object stays.
    EXPECT_EQ(held.doc.slots, (std::vector<CSprSprite*>{nullptr, b->GetSprites()[0], nullptr}));
    // B's first record was read into a new object that was dropped for the file held already.
    EXPECT_EQ(Names(*b), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(held.doc.FindSpriteById(1), b->GetSprites()[0]);
    EXPECT_EQ(held.doc.FindSpriteById(2), c->GetSprites()[1]);
    EXPECT_EQ(held.doc.FindSpriteById(4), b->GetSprites()[0]);
    EXPECT_EQ(held.doc.FindSpriteById(5), nullptr);
    ExpectMapHeld(held.library, held.doc);
}

TEST(SpriteLibrary, DeletedSpritesLeaveNoIds)
{
    CSprSpriteLib library;
    CLayoutLikeDoc doc(&library);
    // Two ids of one sprite after the redirect of a file named twice.
    Read(library, PlaceTool::WriteSpriteLibraryChunk({{"a.spr", {{1, "x"}}}, {"a.spr", {{2, "x"}}}}));
    CSprSpriteFile* file = library.GetFiles()[0];
    ASSERT_EQ(doc.FindSpriteById(2), file->GetSprites()[0]);
    doc.slots = {file->GetSprites()[0]};
    file->DeleteSprite(file->GetSprites()[0]);
    EXPECT_TRUE(doc.GetSpriteIdMap().empty());
    EXPECT_EQ(doc.slots[0], nullptr);

    // Reading starts from an empty map.
    doc.GetSpriteIdMap()[99] = nullptr;
    Read(library, PlaceTool::WriteSpriteLibraryChunk({{"a.spr", {{1, "x"}}}}));
    EXPECT_EQ(doc.GetSpriteIdMap().size(), 1u);
}

TEST(SpriteLibrary, DamagedChunksFailCleanly)
{
    const CBytes good = PlaceTool::WriteSpriteLibraryChunk(kTwoFiles);
    for (size_t length = 0; length < good.size(); ++length) {
        const std::string error = ReadError(CBytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
        EXPECT_NE(error, "(none)") << length;
        if (length >= 12) {
            EXPECT_EQ(error.rfind("Serialization ERROR: Cannot write", 0), 0u) << length << ": " << error;
        }
    }

    CBytes hugeFiles = PlaceTool::WriteSpriteLibraryChunk({});
    hugeFiles[12] = hugeFiles[13] = hugeFiles[14] = hugeFiles[15] = 0xFF;
    EXPECT_EQ(ReadError(hugeFiles).rfind("Serialization ERROR: Cannot write", 0), 0u);
    CBytes hugeSprites = PlaceTool::WriteSpriteLibraryChunk({{"a.spr", {}}});
    std::fill(hugeSprites.end() - 4, hugeSprites.end(), 0xFF);
    EXPECT_EQ(ReadError(hugeSprites).rfind("Serialization ERROR: Cannot write", 0), 0u);

    EXPECT_EQ(ReadError(PlaceTool::WriteSpriteLibraryChunk(kTwoFiles, 0x9091)), "place:");
    std::vector<SSpriteFile> wrongSprite = kTwoFiles;
    wrongSprite[1].sprites[0].chunkId = 0x2021;
    EXPECT_EQ(ReadError(PlaceTool::WriteSpriteLibraryChunk(wrongSprite)), "place:Chunk ID Error");

    // A record that fails part-way leaves neither its sprites nor their ids behind.
    SLibrary held;
    EXPECT_THROW(Read(held.library, PlaceTool::WriteSpriteLibraryChunk(wrongSprite)), PlaceSDK::CPlaceException);
    EXPECT_EQ(held.library.GetFiles().size(), 1u);
    EXPECT_EQ(held.doc.FindSpriteById(7), held.library.GetFiles()[0]->GetSprites()[0]);
    EXPECT_EQ(held.doc.GetSpriteIdMap().count(2), 0u);
    ExpectMapHeld(held.library, held.doc);
}

namespace {

class SpriteLibraryLoading : public SprTest::CSprFolderTest {};

// Keeps what the library reports.
class CReportingLib : public CSprSpriteLib {
public:
    void Report(const char* text) override { reports.push_back(text); }
    std::vector<std::string> reports;
};

} // namespace

TEST_F(SpriteLibraryLoading, BindsByNameReportsMissingUsedSpritesAndGoesOnAfterAMissingFile)
{
    SprTool::SDocument sheet;
    SprTool::SBitmap bitmap;
    bitmap.image = SprTool::MakeSamplePng(8, 8, 1);
    sheet.bitmaps = {bitmap};
    SprTool::SSprite tile;
    tile.name = "tile";
    SprTool::SSprite fresh;
    fresh.name = "fresh";
    sheet.sprites = {tile, fresh};
    WriteDocument("sheet.spr", sheet);

    CReportingLib library;
    CTestDoc doc(&library);
    Read(library, PlaceTool::WriteSpriteLibraryChunk(
                      {{"nope.spr", {{1, "n"}}}, {"sheet.spr", {{2, "gone"}, {3, "tile"}, {4, "unused"}}}}));
    CSprSpriteFile* file = library.GetFiles()[1];
    CSprSprite* gone = file->GetSprites()[0];
    doc.slots = {gone};
    library.LoadAll();

    EXPECT_EQ(library.reports, std::vector<std::string>{"LoadSpriteFile: Can't open 'nope.spr'"});
    EXPECT_EQ(library.GetFiles()[0]->GetDocument(), nullptr);
    ASSERT_NE(file->GetDocument(), nullptr);
    EXPECT_EQ(doc.reports, std::vector<std::string>{"Can't find sprite 'gone', empty assigned.(used)\r\n"});
    // The unused sprite went; the document's sprite without a library sprite got one.
    EXPECT_EQ(Names(*file), (std::vector<std::string>{"gone", "tile", "fresh"}));
    EXPECT_EQ(file->GetSprites()[1]->GetDocumentSprite(), file->GetDocument()->FindSprite("tile"));
    EXPECT_EQ(file->GetSprites()[2]->GetDocumentSprite(), file->GetDocument()->FindSprite("fresh"));
    EXPECT_EQ(file->GetSprites()[0]->GetDocumentSprite(), nullptr);
    EXPECT_EQ(doc.slots[0], gone);
    ExpectMapHeld(library, doc);
}

TEST_F(SpriteLibraryLoading, ImageSpritesAreNamedByTheFileTitle)
{
    WriteFile("art/ship.old.png", SprTool::MakeSamplePng(6, 4, 2));
    WriteFile("art/broken.png", CBytes{1, 2, 3});
    CSprSpriteLib library;
    CSprSpriteFile* file = library.AddSpriteFile("images");
    EXPECT_TRUE(file->AddImageSprite("art/ship.old.png"));
    EXPECT_FALSE(file->AddImageSprite("art/broken.png"));
    EXPECT_FALSE(file->AddImageSprite("art/none.png"));
    ASSERT_EQ(Names(*file), std::vector<std::string>{"ship.old"});
    const CSprTexture* texture = file->GetSprites()[0]->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_Width, 6);
    EXPECT_EQ(texture->m_Height, 4);
    EXPECT_TRUE(texture->m_loaded);
}
