// The `.spr` reader and the document objects it builds.
#include "SprDocumentSupport.h"

#include <algorithm>
#include <cstring>

#include "engine/sdk/anim/SprDocument.h"
#include "engine/sdk/anim/SprPath.h"

using namespace SprTest;
using AnimSDK::CAnimBitmap;
using AnimSDK::CAnimFramePiece;
using AnimSDK::CAnimSprite;
using AnimSDK::CSprFile;
using AnimSDK::CSprProfile;

namespace {

bool BytesAt(const CBytes& file, int32_t position, const CBytes& expected)
{
    // The sign test must come first: cast to size_t, a negative position becomes huge, and adding
    // the size could wrap it back into range. An empty expected matches at every position from 0
    // to the file's size.
    return position >= 0 && static_cast<size_t>(position) + expected.size() <= file.size() &&
           std::equal(expected.begin(), expected.end(), file.begin() + position);
}

// Offset of the first chunk header with that id and version.
size_t FindHeader(const CBytes& file, int32_t id, int32_t version)
{
    // The search moves byte by byte because chunks follow data of varying length and need not be
    // aligned, which is also why memcpy reads the header. Writing the bound as offset + 8 keeps a
    // file shorter than 8 bytes from underflowing the unsigned size.
    for (size_t offset = 0; offset + 8 <= file.size(); ++offset) {
        int32_t header[2];
        std::memcpy(header, file.data() + offset, sizeof(header));
        if (header[0] == id && header[1] == version) {
            return offset;
        }
    }
    // The file's size means not found, so a caller must compare the result with it before using it
    // as an offset.
    return file.size();
}

// Overwrites four bytes in place without a bounds check. The caller must keep offset + 4 within
// the file.
void PutUInt32(CBytes& file, size_t offset, uint32_t value)
{
    std::memcpy(file.data() + offset, &value, sizeof(value));
}

} // namespace

TEST(SprDocument, CurrentLayoutReadsEveryRecord)
{
    const SprTool::SDocument sample = SprTool::MakeCurrentSample();
    const CBytes bytes = SprTool::WriteSprFile(sample);
    const auto document = LoadDocument(bytes);

    // Counts are checked with ASSERT throughout, since a wrong one must end the test before the
    // indexed reads that follow.
    ASSERT_EQ(document->GetProfileCount(), 2);
    const CSprProfile& first = document->GetProfile(0);
    const CSprProfile& packed = document->GetProfile(1);
    EXPECT_EQ(first.m_id, 1001);
    EXPECT_STREQ(first.m_name.c_str(), "Default Profile");
    EXPECT_EQ(packed.m_id, 1002);
    EXPECT_STREQ(packed.m_name.c_str(), "Packed");
    EXPECT_EQ(packed.m_TextureFormat, 4);
    EXPECT_EQ(packed.m_TextureDitherColor, 1u);
    EXPECT_EQ(packed.m_value10, 128);
    EXPECT_TRUE(packed.m_optionA);
    EXPECT_FALSE(packed.m_optionB);
    ASSERT_EQ(document->GetNameEntries().size(), 2u);
    EXPECT_EQ(document->GetNameEntries()[1].m_id, 9);
    EXPECT_STREQ(document->GetNameEntries()[1].m_name.c_str(), "shadow");

    ASSERT_EQ(document->GetBitmapCount(), 2);
    const Ostrel::ref_ptr<CAnimBitmap> plain = document->GetBitmap(0);
    const Ostrel::ref_ptr<CAnimBitmap> withAlpha = document->GetBitmap(1);
    // The addresses are compared, not the contents: a bitmap must point at the profile object held
    // by the document, so an equal copy would not pass.
    EXPECT_EQ(plain->m_profile, &first);
    EXPECT_EQ(withAlpha->m_profile, &packed);
    EXPECT_EQ(plain->m_ImagePackSize, static_cast<int32_t>(sample.bitmaps[0].image.size()));
    // The stored position counts from the start of the whole file, not from a chunk, so the bytes
    // found there must equal the image given to the writer.
    EXPECT_TRUE(BytesAt(bytes, plain->m_imagePosition, sample.bitmaps[0].image));
    EXPECT_EQ(plain->m_alphaPackSize, 0);
    EXPECT_TRUE(BytesAt(bytes, withAlpha->m_alphaPosition, sample.bitmaps[1].alpha));

    const AnimSDK::CAnimMaskManager& masks = document->GetMaskManager();
    ASSERT_EQ(masks.GetMaskCount(), 1);
    EXPECT_STREQ(masks.GetMask(0).m_name.c_str(), "outline");
    ASSERT_EQ(masks.GetMask(0).m_points.size(), 3u);
    EXPECT_EQ(masks.GetMask(0).m_points[2], (Ostrel::Geometry::CVector3{8.0f, 8.0f, 0.0f}));
    const AnimSDK::CAnimMaskRef* reference = masks.FindReference(3);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(reference->m_masks.size(), 2u);
    EXPECT_EQ(reference->m_masks[0], masks.FindMask(5));
    // An entry can be null and still count towards the size of m_masks, so code that walks the
    // list has to test each pointer.
    EXPECT_EQ(reference->m_masks[1], nullptr);

    ASSERT_EQ(document->GetSpriteCount(), 2);
    const CAnimSprite& walk = document->GetSprite(0);
    EXPECT_STREQ(walk.m_name.c_str(), "walk");
    EXPECT_EQ(walk.m_frameRate, 10.0f);
    EXPECT_EQ(walk.m_repeatCount, 2);
    // The two sprites carry opposite option bits, walk bit 0 and idle bit 1, so a reader that
    // swaps the bits or ignores one is noticed.
    EXPECT_TRUE(walk.m_optionBit0);
    EXPECT_FALSE(walk.m_optionBit1);
    ASSERT_EQ(walk.GetFrameCount(), 2);
    const CAnimSprite::CAnimSpriteFrame& step = walk.GetFrame(0);
    EXPECT_STREQ(step.m_name.c_str(), "step 1");
    EXPECT_EQ(step.m_Width, 12);
    EXPECT_EQ(step.m_mask, reference);
    EXPECT_EQ(walk.GetFrame(1).m_mask, nullptr);
    ASSERT_EQ(step.m_pieces.size(), 2u);
    const CAnimFramePiece& piece = step.m_pieces[1];
    EXPECT_EQ(piece.m_bitmapIndex, 1);
    EXPECT_EQ(piece.m_x, 8);
    // End coordinates are one past the last column: a piece 4 pixels wide at x 8 ends at 12, which
    // is also the width of the frame.
    EXPECT_EQ(piece.m_xEnd, 12);
    EXPECT_EQ(piece.m_yEnd, 6);
    EXPECT_EQ(piece.m_alphaKind, 1);
    EXPECT_EQ(step.m_pieces[0].m_alphaKind, 2);
    // The back pointer must name the frame as it stands in the document. A reader that fills a
    // temporary frame and then moves it into place would leave the old address here.
    EXPECT_EQ(piece.m_frame, &step);
    const CAnimSprite& idle = document->GetSprite(1);
    EXPECT_FALSE(idle.m_optionBit0);
    EXPECT_TRUE(idle.m_optionBit1);
}

TEST(SprDocument, WrongIdsAndVersionsAreRefusedWithTheirMessages)
{
    // Lambdas without captures convert to plain function pointers, so each case is just a message
    // and the one change to the sample that should provoke it.
    struct SCase {
        const char* expected;
        void (*damage)(SprTool::SDocument&);
    };
    // The numbers in the name entry message are decimal: the expected id 0x1301 prints as 4865 and
    // the damaged 0x1302 as 4866. Messages are compared whole, so any rewording in the reader has
    // to be repeated here.
    const SCase cases[] = {
        {".spr File ID is Wrong", [](SprTool::SDocument& d) { d.magic = 0x6D696E62; }},
        {".spr File Version does not Supported", [](SprTool::SDocument& d) { d.fileVersion = 0x1061; }},
        {".spr SPR Part of File ID is Wrong", [](SprTool::SDocument& d) { d.dataChunkId = 0x00727074; }},
        {"SPR File ID is Wrong", [](SprTool::SDocument& d) { d.resourcesChunkId = 0x1414; }},
        {"File Format not Supported", [](SprTool::SDocument& d) { d.profiles[1].chunkId = 0x1002; }},
        {"Wrong Chunk ID. Expected '4865', Receive: '4866'", [](SprTool::SDocument& d) { d.nameEntries[0].chunkId = 0x1302; }},
        {"CAnimMaskManager::Serialize: Wrong Chunk ID", [](SprTool::SDocument& d) { d.maskManagerChunkId = 0xACDF; }},
        {"Sprite Loading ERROR!", [](SprTool::SDocument& d) { d.sprites[1].chunkId = 0x1203; }},
    };
    for (const SCase& test : cases) {
        // A fresh sample for each case keeps the damage of one from triggering the error of
        // another.
        SprTool::SDocument document = SprTool::MakeCurrentSample();
        test.damage(document);
        EXPECT_EQ(LoadError(SprTool::WriteSprFile(document)), test.expected);
    }
    SprTool::SDocument newest = SprTool::MakeCurrentSample();
    // 0x1060 is the highest version accepted, one below the 0x1061 refused above, so the two
    // checks together fix the limit.
    newest.fileVersion = 0x1060;
    EXPECT_EQ(LoadError(SprTool::WriteSprFile(newest)), "");
}

TEST(SprDocument, ResourcesBeforeProfilesGiveTwoProfilesAndNoMasks)
{
    SprTool::SDocument sample = SprTool::MakeCurrentSample();
    sample.resourcesVersion = 0x1001;
    const auto document = LoadDocument(SprTool::WriteSprFile(sample));
    ASSERT_EQ(document->GetProfileCount(), 2);
    // The sample's own profiles are called "Default Profile" and "Packed". The lower-case name
    // here and the empty one below show that the reader made these two itself and did not take
    // them from the file.
    EXPECT_STREQ(document->GetProfile(0).m_name.c_str(), "default profile");
    EXPECT_EQ(document->GetProfile(0).m_id, 1001);
    EXPECT_STREQ(document->GetProfile(1).m_name.c_str(), "");
    EXPECT_EQ(document->GetProfile(1).m_id, 1002);
    EXPECT_EQ(document->GetBitmap(0)->m_profile, &document->GetProfile(0));
    // In the current layout this bitmap uses the second profile. Here both bitmaps fall back to
    // the first.
    EXPECT_EQ(document->GetBitmap(1)->m_profile, &document->GetProfile(0));
    EXPECT_EQ(document->GetMaskManager().GetMaskCount(), 0);
    EXPECT_EQ(document->GetSprite(0).GetFrame(0).m_mask, nullptr);
}

TEST(SprDocument, HeaderlessSpritesWithALegacyGrid)
{
    const auto document = LoadDocument(SprTool::WriteSprFile(SprTool::MakeLegacyGridSample()));
    ASSERT_EQ(document->GetSpriteCount(), 1);
    const CAnimSprite::CAnimSpriteFrame& frame = document->GetSprite(0).GetFrame(0);
    ASSERT_EQ(frame.m_pieces.size(), 4u);
    // Pieces come row by row. The upper row splits at x 3 but the lower one at x 4, so a reader
    // that works out one column position for the whole grid fails on the second or fourth piece.
    const int32_t expected[4][2] = {{0, 0}, {3, 0}, {0, 4}, {4, 4}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(frame.m_pieces[i].m_x, expected[i][0]) << i;
        EXPECT_EQ(frame.m_pieces[i].m_y, expected[i][1]) << i;
        EXPECT_EQ(frame.m_pieces[i].m_alphaKind, 2) << i;
    }
    EXPECT_EQ(frame.m_pieces[1].m_xEnd, 8);
}

TEST(SprDocument, LegacyAndOldProfileRecordsKeepTheirDefaults)
{
    const auto document = LoadDocument(SprTool::WriteSprFile(SprTool::MakeLegacyProfileSample()));
    ASSERT_EQ(document->GetProfileCount(), 2);
    // The legacy record stores its id; the next profile takes the lowest free one.
    EXPECT_EQ(document->GetProfile(0).m_id, 1500);
    EXPECT_EQ(document->GetBitmap(0)->m_profile, &document->GetProfile(0));
    // These values are what a profile holds after an old record is read, so changing one of the
    // defaults changes how existing documents load.
    const CSprProfile& old = document->GetProfile(1);
    EXPECT_EQ(old.m_id, 1001);
    EXPECT_EQ(old.m_colorPacking, 10u);
    EXPECT_EQ(old.m_value10, 128);
    EXPECT_EQ(old.m_value11, 8u);
    EXPECT_FALSE(old.m_optionA);
    EXPECT_TRUE(old.m_optionB);
    EXPECT_FALSE(old.m_optionC);
    EXPECT_EQ(old.m_TextureDitherColor, 0u);
    EXPECT_EQ(old.m_rawFormat, 0u);
    EXPECT_TRUE(document->GetNameEntries().empty());

    // Frames of versions 5, 6 and 7 (stored alpha kind 0): not stored, bit 0 clear, bit 0 clear.
    const CAnimSprite& sprite = document->GetSprite(0);
    ASSERT_EQ(sprite.GetFrameCount(), 3);
    EXPECT_EQ(sprite.GetFrame(0).m_pieces[0].m_alphaKind, 1);
    // A stored 0 turns into 2 in these older frames, whereas a current frame keeps the value of
    // its low bits. The two rules must stay separate in the reader.
    EXPECT_EQ(sprite.GetFrame(1).m_pieces[0].m_alphaKind, 2);
    // The version 6 frame has an empty name, while the version 7 frame below brings its own.
    EXPECT_STREQ(sprite.GetFrame(1).m_name.c_str(), "");
    EXPECT_EQ(sprite.GetFrame(2).m_pieces[0].m_alphaKind, 2);
    EXPECT_STREQ(sprite.GetFrame(2).m_name.c_str(), "frame");
}

TEST(SprDocument, CurrentFramesKeepTheLowBitsOfTheAlphaKind)
{
    SprTool::SDocument sample = SprTool::MakeCurrentSample();
    // 0x30 has only bits 4 and 5 set and must read as 0; 0x13 loses bit 4 and leaves 3. Bits 0 and
    // 1 are thus shown to be kept, while bits 2 and 3 are not covered.
    sample.sprites[1].frames[0].pieces[0].alphaKind = 0x30;
    sample.sprites[0].frames[1].pieces[0].alphaKind = 0x13;
    const auto document = LoadDocument(SprTool::WriteSprFile(sample));
    EXPECT_EQ(document->GetSprite(1).GetFrame(0).m_pieces[0].m_alphaKind, 0);
    EXPECT_EQ(document->GetSprite(0).GetFrame(1).m_pieces[0].m_alphaKind, 3);
}

TEST(SprDocument, SpritesAreFoundByExactName)
{
    SprTool::SDocument sample = SprTool::MakeCurrentSample();
    // The list becomes walk, idle, a second walk with one frame less, and a sprite with an empty
    // name. Duplicate names are therefore legal in a file, and a search returns the first match.
    sample.sprites.push_back(sample.sprites[0]);
    sample.sprites.back().frames.pop_back();
    sample.sprites.push_back(sample.sprites[1]);
    sample.sprites.back().name = "";
    auto document = LoadDocument(SprTool::WriteSprFile(sample));
    EXPECT_EQ(document->FindSprite("walk"), &document->GetSprite(0));
    EXPECT_EQ(document->FindSprite("Walk"), nullptr);
    // A null name is treated like an empty one and finds the unnamed sprite at index 3.
    EXPECT_EQ(document->FindSprite(nullptr), &document->GetSprite(3));
    // Unlike the reader, CreateSprite refuses a name already in use and returns null. A new name
    // is appended, here at index 4 after the four sprites that were read.
    EXPECT_EQ(document->CreateSprite("idle"), nullptr);
    CAnimSprite* created = document->CreateSprite("run");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(&document->GetSprite(4), created);
}

// A profile id that names no profile, and a piece that names no bitmap.
TEST(SprDocument, DanglingProfileAndBitmapReferencesAreMended)
{
    SprTool::SDocument sample = SprTool::MakeCurrentSample();
    sample.bitmaps[1].profileId = 4242;
    // The sample has two bitmaps, so 2 is the first index out of range.
    sample.sprites[0].frames[0].pieces[1].bitmap = 2;
    const auto document = LoadDocument(SprTool::WriteSprFile(sample));
    const CSprProfile* own = document->GetBitmap(1)->m_profile;
    ASSERT_NE(own, nullptr);
    // The bitmap gets a profile that is not in the document's list but starts from the first one,
    // as its name shows.
    EXPECT_NE(own, &document->GetProfile(0));
    EXPECT_NE(own, &document->GetProfile(1));
    EXPECT_STREQ(own->m_name.c_str(), "Default Profile");
    // The bitmap's texture format went into its own copy, not into the first profile.
    EXPECT_EQ(own->m_TextureFormat, 4);
    EXPECT_EQ(document->GetProfile(0).m_TextureFormat, 8);
    // The piece stays in the frame with index -1, so users of m_bitmapIndex must check it before
    // looking up a bitmap.
    EXPECT_EQ(document->GetSprite(0).GetFrame(0).m_pieces[1].m_bitmapIndex, -1);
}

TEST(SprDocument, TruncatedFilesThrowAtEveryLength)
{
    for (const SprTool::SDocument& sample :
         {SprTool::MakeCurrentSample(), SprTool::MakeLegacyGridSample(), SprTool::MakeLegacyProfileSample()}) {
        const CBytes whole = SprTool::WriteSprFile(sample);
        // Each proper prefix has to fail, from the empty file to the one lacking only its last
        // byte. This holds only while the reader consumes the file to its end, so trailing data
        // that it ignores would break the test.
        for (size_t length = 0; length < whole.size(); ++length) {
            EXPECT_NE(LoadError(CBytes(whole.begin(), whole.begin() + static_cast<long>(length))), "") << length;
        }
    }
}

TEST(SprDocument, HugeCountsAndSizesThrowBeforeAnythingIsAllocated)
{
    const CBytes whole = SprTool::WriteSprFile(SprTool::MakeCurrentSample());
    // Only the start of the message is compared: rfind with position 0 returns 0 just when the
    // text begins with this prefix. An attempt to allocate the huge size would tend to end in a
    // standard library exception, which LoadError does not catch, and so fail the test.
    const std::string shortRead = "Serialization ERROR: Cannot write";
    const size_t profiles = FindHeader(whole, 0xE140, 0x1002);
    const size_t sprites = FindHeader(whole, 0x1100, 0x1001);
    ASSERT_LT(profiles, whole.size());
    ASSERT_LT(sprites, whole.size());
    int32_t profilesSize = 0;
    std::memcpy(&profilesSize, whole.data() + profiles + 8, sizeof(profilesSize));
    // A chunk header takes 12 bytes: id, version and data size, 4 bytes each. Adding the data size
    // to the end of the header skips the profile chunk and lands on the bitmap count.
    const size_t bitmapCount = profiles + 12 + static_cast<size_t>(profilesSize);
    for (size_t offset : {profiles + 12, bitmapCount, bitmapCount + 4 + 4, sprites + 12}) {
        CBytes damaged = whole;
        PutUInt32(damaged, offset, 0xFFFFFFFF);
        EXPECT_EQ(LoadError(damaged).rfind(shortRead, 0), 0u) << offset;
    }
    // Read as int32, these are the largest value and -1, so both a length far past the end of the
    // file and a negative one must be refused.
    for (uint32_t size : {0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SprTool::SDocument sample = SprTool::MakeCurrentSample();
        sample.bitmaps[0].storedImageSize = size;
        EXPECT_EQ(LoadError(SprTool::WriteSprFile(sample)).rfind(shortRead, 0), 0u);
        sample = SprTool::MakeCurrentSample();
        sample.bitmaps[1].storedAlphaSize = size;
        EXPECT_EQ(LoadError(SprTool::WriteSprFile(sample)).rfind(shortRead, 0), 0u);
    }
    // Any word of the file set to 0xFFFFFFFF: a document or a CException, never anything else.
    for (size_t offset = 0; offset + 4 <= whole.size(); ++offset) {
        // The offset advances by one byte, so the overwritten word also straddles neighbouring
        // fields. The result is ignored on purpose, because either outcome is fine as long as no
        // other exception or crash occurs.
        CBytes damaged = whole;
        PutUInt32(damaged, offset, 0xFFFFFFFF);
        LoadError(damaged);
    }
}

TEST(SprDocument, ImagesDecodeIntoTheDocumentBitmaps)
{
    const CBytes bytes = SprTool::WriteSprFile(SprTool::MakeCurrentSample());
    const auto document = LoadDocument(bytes);
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    // Loading the document only noted where the packed images lie, so this second step needs a
    // file with the same bytes.
    document->LoadImages(file);

    const Ostrel::ref_ptr<CAnimBitmap> plain = document->GetBitmap(0);
    ASSERT_TRUE(plain->m_image);
    EXPECT_EQ(plain->m_image->GetWidth(), 8);
    EXPECT_EQ(plain->m_right, 8);
    // Pixels take four bytes and rows have no padding: column 1 of row 2 in an image 8 wide starts
    // at byte 68. The expected channels are 8, 13 and 14, and 0xFF because this bitmap has no
    // alpha image.
    const uint8_t* pixel = plain->m_image->GetPixels() + (2 * 8 + 1) * 4;
    EXPECT_EQ(pixel[0], 1 * 7 + 1);
    EXPECT_EQ(pixel[1], 2 * 5 + 3);
    EXPECT_EQ(pixel[2], (1 ^ 2) + 11);
    EXPECT_EQ(pixel[3], 0xFF);
    // The alpha image's grey level becomes the alpha of the colour image.
    const Ostrel::ref_ptr<CAnimBitmap> withAlpha = document->GetBitmap(1);
    ASSERT_NE(withAlpha->m_image->GetPixels(), nullptr);
    // Column 2 of row 3 in an image 4 wide starts at byte 56. Its alpha of 47 comes from the alpha
    // image, while the colour is left as decoded.
    const uint8_t* merged = withAlpha->m_image->GetPixels() + (3 * 4 + 2) * 4;
    EXPECT_EQ(merged[0], 2 * 7 + 2);
    EXPECT_EQ(merged[3], 2 * 16 + 3 * 4 + 3);
}

TEST(SprDocument, ImageDecodingFailures)
{
    SprTool::SDocument sample = SprTool::MakeCurrentSample();
    // An empty image does not stop the document from loading; the error appears only when the
    // bitmap is decoded. A size of 0 is refused too, although the message speaks of sizes below 0.
    sample.bitmaps[0].image.clear();
    sample.bitmaps[1].alpha = {1, 2, 3, 4, 5};
    CBytes bytes = SprTool::WriteSprFile(sample);
    auto document = LoadDocument(bytes);
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    try {
        document->GetBitmap(0)->LoadImageFromSprFile(file);
        FAIL() << "no exception";
    } catch (const Ostrel::CException& exception) {
        EXPECT_STREQ(exception.What(), "AnimSDK::CAnimBitmap::LoadImageFromSprFile - m_ImagePackSize < 0");
    }
    // An alpha image that does not decode leaves the image without pixels.
    document->GetBitmap(1)->LoadImageFromSprFile(file);
    // The image object exists even though it holds no pixels, so testing m_image alone does not
    // tell whether decoding succeeded.
    ASSERT_TRUE(document->GetBitmap(1)->m_image);
    EXPECT_EQ(document->GetBitmap(1)->m_image->GetPixels(), nullptr);

    sample = SprTool::MakeCurrentSample();
    // A colour image that cannot be decoded throws, in contrast to the broken alpha image above.
    sample.bitmaps[0].image = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    bytes = SprTool::WriteSprFile(sample);
    document = LoadDocument(bytes);
    Ostrel::CMemoryFile broken(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_THROW(document->LoadImages(broken), Ostrel::CException);
}

TEST(SprDocument, PiecesAreClampedToTheDecodedImage)
{
    SprTool::SDocument sample = SprTool::MakeCurrentSample();
    SprTool::SPiece& piece = sample.sprites[0].frames[0].pieces[0];
    // The decoded image is 8 by 8, so -5 is raised to 0 and both large values drop to 8. The
    // bottom is the largest int32, so adding to it before clamping would overflow.
    piece.left = -5;
    piece.right = 100000;
    piece.bottom = 0x7FFFFFFF;
    const CBytes bytes = SprTool::WriteSprFile(sample);
    const auto document = LoadDocument(bytes);
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    document->LoadImages(file);
    const CAnimFramePiece& clamped = document->GetSprite(0).GetFrame(0).m_pieces[0];
    EXPECT_EQ(clamped.m_left, 0);
    EXPECT_EQ(clamped.m_right, 8);
    EXPECT_EQ(clamped.m_bottom, 8);
    // The end on the frame has to follow the clamped edges; one derived from the stored right edge
    // of 100000 would reach far beyond the image.
    EXPECT_EQ(clamped.m_xEnd, 8);
}

TEST(SprPath, FileNamesAndTitles)
{
    // Slash, backslash and the drive colon all end the folder part. A title loses only what
    // follows the last dot, so "ship.old.png" gives "ship.old", and the dot in "folder.d" must not
    // count because it lies before the file name.
    const struct {
        const char* path;
        const char* name;
        const char* title;
    } cases[] = {
        {"sprites/ship.old.png", "ship.old.png", "ship.old"},
        {"C:\\art\\hero.png", "hero.png", "hero"},
        {"c:hero", "hero", "hero"},
        {"plain", "plain", "plain"},
        {"folder.d/noext", "noext", "noext"},
        {"", "", ""},
    };
    for (const auto& test : cases) {
        EXPECT_STREQ(AnimSDK::GetFileName(test.path).c_str(), test.name) << test.path;
        EXPECT_STREQ(AnimSDK::GetFileTitle(test.path).c_str(), test.title) << test.path;
    }
}

// The documents the command-line tool writes for the demo data.
TEST(SprDocument, ToolDocumentsCoverEachImageWhole)
{
    // Neither image is square and their sizes differ, so swapping width with height, or one image
    // with the other, shows up in the checks below.
    SprTool::SImage wide{"wide", SprTool::MakeSamplePng(6, 2, 1), 6, 2};
    SprTool::SImage tall{"tall", SprTool::MakeSamplePng(2, 5, 2), 2, 5};
    const auto sprites = LoadDocument(SprTool::WriteSprFile(SprTool::MakeSpritePerImage({wide, tall})));
    ASSERT_EQ(sprites->GetSpriteCount(), 2);
    const CAnimSprite* tallSprite = sprites->FindSprite("tall");
    ASSERT_NE(tallSprite, nullptr);
    const CAnimFramePiece& piece = tallSprite->GetFrame(0).m_pieces.at(0);
    EXPECT_EQ(piece.m_bitmapIndex, 1);
    EXPECT_EQ(piece.GetWidth(), 2);
    EXPECT_EQ(piece.GetHeight(), 5);

    // The same two images now become two frames of a single sprite instead of two sprites. The
    // second frame takes its width of 2 and its bitmap index 1 from the second image.
    const auto animation = LoadDocument(SprTool::WriteSprFile(SprTool::MakeAnimation("run", 12.0f, {wide, tall})));
    ASSERT_EQ(animation->GetSpriteCount(), 1);
    EXPECT_EQ(animation->GetSprite(0).m_frameRate, 12.0f);
    ASSERT_EQ(animation->GetSprite(0).GetFrameCount(), 2);
    EXPECT_EQ(animation->GetSprite(0).GetFrame(1).m_Width, 2);
    EXPECT_EQ(animation->GetSprite(0).GetFrame(1).m_pieces.at(0).m_bitmapIndex, 1);
}
