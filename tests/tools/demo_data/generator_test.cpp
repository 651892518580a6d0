// The generator's parts refuse what the engine's readers would refuse, naming the file, and keep
// what the readers rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/image/BitmapIO.h"
#include "engine/sound/SampleDecoder.h"
#include "engine/sound/SampleManager.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/demo_data/DemoDataTestSupport.h"
#include "engine/sdk/place/CustomProperties.h"
#include "game/app/generated/SceneTables.h"
#include "tools/demo_data/DemoActionTexts.h"
#include "tools/demo_data/DemoArt.h"
#include "tools/demo_data/DemoGameSet.h"
#include "tools/demo_data/DemoLayouts.h"
#include "tools/demo_data/DemoLocale.h"
#include "tools/demo_data/Generator.h"
#include "tools/demo_data/Placeholders.h"
#include "tools/demo_data/SpriteSheet.h"
#include "tools/demo_data/Synth.h"

namespace {

using namespace DemoData;
using DemoDataTest::RefusalOf;

// Builds a sprite of two frames and a record of two glyphs that match it. With secondHeight 10 the
// frames are equal and the font passes; another value breaks just that one rule.
SFontSet TwoGlyphFont(int secondHeight)
{
    CSpriteSheet sheet;
    std::vector<CCanvas> frames;
    frames.emplace_back(6, 10);
    frames.emplace_back(6, secondHeight);
    sheet.AddSprite("small_font", std::move(frames));
    SFontSet fonts;
    fonts.document = sheet.Build();
    // The record leaves out its last member, the line height, so the check has to take the height
    // from the frames and needs them equal.
    fonts.records.push_back({"small_font", 8, {{u'a', 0, 6}, {u'b', 0, 6}}});
    return fonts;
}

TEST(DemoGeneratorTest, BadInputIsRefusedWithTheFileNamed)
{
    // The unchanged font must pass first, so that the refusals after it come from the single thing
    // each one alters.
    EXPECT_NO_THROW(CheckFontSprites("spr/fonts.spr", TwoGlyphFont(10)));
    EXPECT_EQ(RefusalOf([] { CheckFontSprites("spr/fonts.spr", TwoGlyphFont(12)); }),
              "spr/fonts.spr: font 'small_font': frame 1 is 12 pixels high, frame 0 10; a font without a height "
              "needs equal frames");
    SFontSet missingGlyph = TwoGlyphFont(10);
    // The sheet keeps its two frames while the record grows to three characters, which gives the
    // "2 frames for 3 characters" message.
    missingGlyph.records[0].glyphs.push_back({u'c', 0, 6});
    EXPECT_EQ(RefusalOf([&] { CheckFontSprites("spr/fonts.spr", missingGlyph); }),
              "spr/fonts.spr: font 'small_font' has 2 frames for 3 characters");

    CDataSet longName;
    longName.Add(std::string(65, 'a'), "x");
    // Looks for the file name and the start of the refusal instead of comparing the whole text, so
    // what follows in the message may change freely.
    EXPECT_NE(RefusalOf([&] { MakePack(longName); }).find(std::string(65, 'a') + ": the pack refuses its name"),
              std::string::npos);
    const std::vector<std::pair<std::string, std::string>> badStrings = {
        {"<strings><string>x</string></strings>", "strings.xml: a string without an id"},
        {"<strings><text id='a'/></strings>", "strings.xml: unknown element 'text'"},
        {"<texts/>", "strings.xml: root element is not 'strings'"},
        {"<strings>", "strings.xml: is not well-formed XML"},
    };
    for (const auto& [text, message] : badStrings) {
        // The table's name is passed separately from its bytes, which is how the message can name
        // a file that was not read from disk.
        EXPECT_EQ(RefusalOf([&] { ReadStringTable(CBytes(text.begin(), text.end()), "strings.xml"); }), message);
    }

    // Filled from the generator's own list, so a balloon added there is covered here without an
    // edit.
    CStringTable balloons;
    for (const std::string& state : GetIntroBalloons()) {
        balloons.emplace_back(state, "text");
    }
    EXPECT_NO_THROW(CheckBalloonTexts(balloons, "strings.xml"));
    // Takes out the third entry, which ties the list's order to the name in the message below:
    // index 2 has to be COMIX_INTRO_2_1.
    balloons.erase(balloons.begin() + 2);
    EXPECT_EQ(RefusalOf([&] { CheckBalloonTexts(balloons, "strings.xml"); }),
              "strings.xml: the intro balloon 'COMIX_INTRO_2_1' has no text");

    CStringTable actions;
    for (const std::string& key : GetActionTextKeys()) {
        actions.emplace_back(key, "text");
    }
    EXPECT_NO_THROW(CheckActionTexts(actions, "strings.xml"));
    // Pins the first key, because the erase that follows removes whatever stands first and the
    // message expects ACT_NOTHING.
    EXPECT_EQ(actions.front().first, "ACT_NOTHING");
    actions.erase(actions.begin());
    EXPECT_EQ(RefusalOf([&] { CheckActionTexts(actions, "strings.xml"); }),
              "strings.xml: the action text 'ACT_NOTHING' is missing");

    // The menus' captions come from the locale by id.
    const CStringTable strings = ReadStringTable(ReadWholeFile(std::string(OSTREL_SOURCE_DIR) + "/data/strings.en.xml"),
                                                 "strings.xml");
    EXPECT_NO_THROW(CheckMenuTexts(strings, "strings.xml"));
    // A copy of the real table with one id removed, so every other caption is still present and
    // the refusal can concern MENU_OPTIONS alone. The message leads back to the object and the
    // layout that ask for the text.
    CStringTable lacking = strings;
    std::erase_if(lacking, [](const auto& entry) { return entry.first == "MENU_OPTIONS"; });
    EXPECT_EQ(RefusalOf([&] { CheckMenuTexts(lacking, "strings.xml"); }),
              "strings.xml: the text 'MENU_OPTIONS' of object 'options' of layer 'MainMenuDlg' in "
              "'place/MainMenuDlg.place' is missing");
}

// A sprite without a picture falls back to the placeholder painter, which draws only the listed
// pictures that no player meets and stops the generation for any other, naming its file.
TEST(DemoGeneratorTest, OnlyListedPicturesAreDrawnAsPlaceholders)
{
    CTextRasterizer text;
    EXPECT_EQ(RefusalOf([&] { MakeGameSprites({"spr/animals.spr", {"worm_0", "unknown_beast"}}, text); }),
              "spr/animals.spr: the sprite 'unknown_beast' has no picture, and only the listed pictures that no "
              "player meets may be placeholders");
    // Taken from the list itself, so the test keeps working when the listed pictures change, as
    // long as one remains.
    const SPlaceholderSprite& listed = GetPlaceholderSprites().front();
    EXPECT_EQ(MakeGameSprites({listed.file.c_str(), {listed.sprite}}, text).sprites.size(), 1u);
    // Being listed by name is not enough: the same sprite asked for under this file and at this
    // size must still be refused. The comparison asks for some refusal and leaves its wording
    // open.
    EXPECT_NE(RefusalOf([&] { DrawPlaceholder(text, "spr/animals.spr", listed.sprite, 96, 64); }), "(accepted)");
}

TEST(DemoGeneratorTest, LargeFramesAreCutIntoPiecesOfSquarePowerOfTwoAtlases)
{
    // The argument bounds the atlas side. With 254 usable pixels a width of 600 splits as 254 +
    // 254 + 92 and a height of 300 as 254 + 46.
    CSpriteSheet sheet(256);
    std::vector<CCanvas> frames;
    frames.emplace_back(600, 300, SColor{10, 20, 30, 255});
    sheet.AddSprite("wide", std::move(frames), EStorage::Jpeg);
    std::vector<CCanvas> small;
    small.emplace_back(20, 20);
    sheet.AddSprite("small", std::move(small));
    // The six wide tiles and the small picture would take seven atlases if none were shared, which
    // is where the bound of 7 below comes from.
    const SprTool::SDocument document = sheet.Build();
    ASSERT_EQ(document.sprites.size(), 2u);
    const SprTool::SFrame& wide = document.sprites[0].frames[0];
    EXPECT_EQ(wide.width, 600);
    EXPECT_EQ(wide.height, 300);
    // Tiles of at most 254 pixels (a border of one pixel on each side): 3 across, 2 down.
    ASSERT_EQ(wide.pieces.size(), 6u);
    int area = 0;
    for (const SprTool::SPiece& piece : wide.pieces) {
        // The right and bottom edges are exclusive, so their differences are the piece's size. The
        // sum must reach 180000, the frame's whole area; a lost strip or a border counted as
        // content would change it.
        area += (piece.right - piece.left) * (piece.bottom - piece.top);
        EXPECT_EQ(piece.alphaKind, 2u) << "opaque JPEG pieces draw without blending";
        // An exclusive edge may equal the atlas side, hence "at most 256" and not "less than".
        EXPECT_LE(piece.right, 256);
        EXPECT_LE(piece.bottom, 256);
    }
    EXPECT_EQ(area, 600 * 300);
    // Pictures with transparent pixels are blended.
    EXPECT_EQ(document.sprites[1].frames[0].pieces[0].alphaKind, 1u);
    // JPEG tiles and the PNG picture never share an atlas.
    EXPECT_NE(document.sprites[1].frames[0].pieces[0].bitmap, wide.pieces[0].bitmap);
    // Small tiles share atlases; every atlas is a square power of two.
    EXPECT_LT(document.bitmaps.size(), 7u);
    for (const SprTool::SBitmap& bitmap : document.bitmaps) {
        Ostrel::CBitmapIO image;
        // Decodes the stored image instead of trusting a recorded size, and so also proves that
        // the engine's reader accepts both the JPEG and the PNG atlases.
        ASSERT_TRUE(image.LoadFromMemory(bitmap.image.data(), bitmap.image.size(), false, 0));
        EXPECT_EQ(image.GetWidth(), image.GetHeight());
        // Subtracting one flips the lowest set bit and all below it, so the result is zero just
        // for powers of two: 256 & 255 is 0, while 192 & 191 is 128.
        EXPECT_EQ(image.GetWidth() & (image.GetWidth() - 1), 0);
        EXPECT_LE(image.GetWidth(), 256);
    }
}

// Filtering or stretching reads a little past a piece's edge: there the atlas holds what the frame
// has beyond that edge (the next piece's pixels at a cut, the frame's own edge pixels where it
// ends), never a neighbour's picture or an empty gutter.
TEST(DemoGeneratorTest, EveryPieceIsFramedByWhatItsFrameShowsBeyondItsEdges)
{
    // A small atlas forces cuts in both directions: 150 pixels across need three pieces of at most
    // 62, and 70 down need two.
    CSpriteSheet sheet(64);
    // Every pixel its own colour.
    CCanvas picture(150, 70);
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            // Red holds the column and green the row. Both stay below 256 for a picture of 150 by
            // 70, so the casts lose nothing and a wrong border pixel reveals where it came from.
            picture.Set(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90, 255});
        }
    }
    std::vector<CCanvas> frames;
    // Copied and not moved, because the picture's size is still needed to clamp coordinates below.
    frames.push_back(picture);
    sheet.AddSprite("picture", std::move(frames));
    std::vector<CCanvas> other;
    // Plain red has blue 0 where the picture has 90, so a pixel leaking in from this sprite cannot
    // pass for one of the picture's.
    other.emplace_back(10, 10, SColor{255, 0, 0, 255});
    sheet.AddSprite("neighbour", std::move(other));
    const SprTool::SDocument document = sheet.Build();

    // Kept in the order of document.bitmaps, since a piece refers to its atlas by that index.
    std::vector<Ostrel::CBitmapIO> atlases(document.bitmaps.size());
    for (size_t index = 0; index < atlases.size(); ++index) {
        const SprTool::SBitmap& bitmap = document.bitmaps[index];
        ASSERT_TRUE(atlases[index].LoadFromMemory(bitmap.image.data(), bitmap.image.size(), false, 0));
        // Four bytes for each pixel without row padding: the offset computed in atlasPixel depends
        // on this, so it is checked before a pixel is read.
        ASSERT_EQ(atlases[index].GetPixelsSize(),
                  static_cast<size_t>(atlases[index].GetWidth()) * static_cast<size_t>(atlases[index].GetHeight()) * 4);
    }
    const auto atlasPixel = [&](int32_t bitmap, int x, int y) {
        const Ostrel::CBitmapIO& atlas = atlases[static_cast<size_t>(bitmap)];
        uint32_t pixel = 0;
        // A piece placed without room for its border leads here. The failure is recorded and zero
        // returned, so the test does not read outside the buffer.
        if (x < 0 || y < 0 || x >= atlas.GetWidth() || y >= atlas.GetHeight()) {
            ADD_FAILURE() << "atlas pixel " << x << ", " << y << " lies outside its atlas";
            return pixel;
        }
        // Rows lie one after another, so the pixel starts at (y * width + x) * 4. Copying the
        // bytes avoids reading them through a pointer that may not be aligned for uint32_t.
        std::memcpy(&pixel, atlas.GetPixels() + (static_cast<size_t>(y) * static_cast<size_t>(atlas.GetWidth()) + static_cast<size_t>(x)) * 4, 4);
        return pixel;
    };
    const std::vector<SprTool::SPiece>& pieces = document.sprites[0].frames[0].pieces;
    ASSERT_EQ(pieces.size(), 6u) << "pieces of at most 62 pixels: 3 across, 2 down";
    // The frame's pixel as its piece stores it.
    const auto framePixel = [&](int x, int y) {
        // Beyond the frame its nearest edge pixel counts: column -1 becomes 0 and column 150
        // becomes 149. Inside the frame the clamp changes nothing, so a cut leads to the next
        // piece's pixel.
        x = std::clamp(x, 0, picture.GetWidth() - 1);
        y = std::clamp(y, 0, picture.GetHeight() - 1);
        for (const SprTool::SPiece& piece : pieces) {
            // A piece's x and y are its place in the frame, left and top its place in the atlas.
            // Both are needed: the first pair finds the owner of the pixel, the second tells where
            // it is stored.
            if (x >= piece.x && x < piece.x + piece.right - piece.left && y >= piece.y &&
                y < piece.y + piece.bottom - piece.top) {
                return atlasPixel(piece.bitmap, piece.left + x - piece.x, piece.top + y - piece.y);
            }
        }
        // Reached when the pieces leave a gap in the frame, since the coordinates were clamped
        // into it beforehand.
        ADD_FAILURE() << "no piece holds " << x << ", " << y;
        return 0u;
    };
    for (const SprTool::SPiece& piece : pieces) {
        // Runs from one pixel before the piece to its exclusive end, which is one pixel past the
        // last. A piece 62 pixels wide is walked over 64 columns, corners included.
        for (int y = piece.top - 1; y <= piece.bottom; ++y) {
            for (int x = piece.left - 1; x <= piece.right; ++x) {
                // Inside the piece both lookups would lead to the same stored pixel, so the
                // comparison would prove nothing.
                if (x >= piece.left && x < piece.right && y >= piece.top && y < piece.bottom) {
                    continue;
                }
                // Turns the atlas position back into a frame position. For a piece at frame column
                // 62, x = left - 1 gives column 61, which belongs to the piece before it. Expected
                // values are read from the atlases too, not from the canvas, so any change made by
                // encoding or loading affects both sides alike.
                ASSERT_EQ(atlasPixel(piece.bitmap, x, y), framePixel(piece.x + x - piece.left, piece.y + y - piece.top))
                    << "border pixel " << x << ", " << y << " of the piece at " << piece.x << ", " << piece.y;
            }
        }
    }
}

// The IMA ADPCM effect, decoded by the engine, is the synthesised sound and not merely a file
// that opens.
TEST(DemoGeneratorTest, AdpcmEffectDecodesCloseToItsSource)
{
    CSynth synth(22050, 0.3);
    synth.AddArpeggio(EWave::Triangle, 0.0, 0.07, 1046.5, {0, 4, 7, 12}, 0.5);
    const OstrelTest::CScratchFolder folder;
    OstrelTest::WriteBytes(folder / "adpcm_probe.wav", EncodeWavImaAdpcm(synth));
    // The decoder is given a bare file name, so the scratch folder has to be the file system root
    // before the chain is created, and root must outlive the reading.
    const OstrelTest::CFileSystemRoot root(folder.Path());
    Ostrel::Sound::CSampleDecoder chain;
    Ostrel::Sound::CSampleManager::CreateSampleDecoder(chain, "adpcm_probe.wav");
    ASSERT_TRUE(chain.Prepare());
    std::vector<char> decoded;
    ASSERT_TRUE(chain.ReadAll(decoded));
    const std::vector<int16_t> source = ToPcm16(synth);
    // Two bytes make one 16-bit sample. The decoded sound may be longer than its source, as ADPCM
    // is stored in whole blocks, but not shorter: the loop below indexes it by the source's
    // length.
    ASSERT_GE(decoded.size() / 2, source.size());
    double error = 0.0;
    double power = 0.0;
    for (size_t index = 0; index < source.size(); ++index) {
        int16_t sample = 0;
        // The decoder returns plain bytes, so the two that form a sample are copied into an
        // int16_t.
        std::memcpy(&sample, &decoded[index * 2], 2);
        error += std::pow(sample - source[index], 2);
        power += std::pow(source[index], 2);
    }
    // The root of error over power is the average deviation relative to the source's loudness, so
    // the limit does not depend on volume. An error of 1 against a power of 400 gives 0.05 and
    // passes. A silent source would give 0 / 0, which fails the comparison.
    EXPECT_LT(std::sqrt(error / power), 0.1);
}

} // namespace

namespace {

using namespace DemoData;

TEST(DemoLayoutTest, LayoutsTheReadersWouldRefuseAreNotWritten)
{
    // The writer checks sprites against this index. It holds just 'bar', so the object that shows
    // 'gone' is refused.
    const CSpriteIndex sprites = {{"spr/loading.spr", {"bar"}}};
    // Wraps one property in an otherwise acceptable dialog, so a refusal can only concern that
    // property.
    const auto objectWith = [](SLayoutProperty property) {
        SLayoutFile layout{"place/test.place", {{"Dlg", true, {{"root", "", "", 0, 0, 10, 10, {property}}}}}};
        return layout;
    };
    const struct {
        SLayoutFile layout;
        const char* message;
    } cases[] = {
        {objectWith({"speed", 9, "", 0, false}),
         "place/test.place: object 'root' of layer 'Dlg': property 'speed' has the unknown kind 9"},
        {objectWith({"id", PlaceSDK::PropertyFloat, "", 0, false}),
         "place/test.place: object 'root' of layer 'Dlg': property 'id' is read as int, not float"},
        {{"place/test.place", {{"Dlg", true, {}}}}, "place/test.place: dialog layer 'Dlg' has no objects"},
        {{"place/test.place", {{"Art", false, {{"pic", "spr/loading.spr", "gone", 0, 0, 10, 10, {}}}}}},
         "place/test.place: object 'pic' of layer 'Art' shows sprite 'gone', which 'spr/loading.spr' lacks"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(RefusalOf([&] { WritePlaceFile(test.layout, sprites); }), test.message);
    }
    // A layer that is no dialog may be empty, and a known key of its own kind passes.
    const SLayoutFile fine{"place/test.place",
                           {{"Empty", false, {}},
                            {"Dlg", true, {{"bar", "spr/loading.spr", "bar", 0, 0, 10, 10, {{"id", 1, "", 7, false}}}}}}};
    const CBytes bytes = WritePlaceFile(fine, sprites);
    // The file is checked against the layout it was written from, which covers the way from
    // writing to reading back.
    EXPECT_NO_THROW(CheckPlaceFile(fine, bytes));
    // A reader that stops at the end of the scene would miss this extra byte; the check has to
    // notice that the file is not used up.
    CBytes longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(RefusalOf([&] { CheckPlaceFile(fine, longer); }), "place/test.place: 1 bytes follow the scene");
}

// A player must be able to read every dialog: the generator refuses controls outside their dialog,
// over one another or over a title; the data set's own layouts pass.
TEST(DemoLayoutTest, ControlsThatCoverEachOtherOrATitleAreRefused)
{
    // The real layouts go through the same check as the invented ones, so a rule made stricter
    // shows up here if it would refuse the game's own dialogs.
    for (const SLayoutFile* layout : {&GetLoadingLayout(), &GetBrandLayout(), &GetMainMenuLayout(),
                                      &GetCommonMenuLayout(), &GetHelpLayout(), &GetIntroComixLayout(),
                                      &GetFinalComixLayout()}) {
        EXPECT_NO_THROW(CheckReadable(*layout)) << layout->name;
    }
    // The control's kind travels as the string property "class" and no sprite is set. The check
    // therefore has to tell panels, buttons and texts apart by that property.
    const auto object = [](const char* name, const char* className, float left, float top, float width,
                           float height) {
        return SLayoutObject{name, "", "", left, top, width, height, {{"class", PlaceSDK::PropertyString, className, 0, false}}};
    };
    // Covers 100 to 500 across and 100 to 400 down; the positions in the cases below are chosen
    // against these edges.
    const SLayoutObject root = object("Dlg", "CMenuDialog", 100, 100, 400, 300);
    // It has a picture where root has none. That is why the 'label' case needs no title area of
    // its own: the refusal comes from the dialog's frame.
    const SLayoutObject framed{"Dlg", "spr/controls.spr", "dlg_options", 100, 100, 420, 300, {}};
    const SKeepClear title{"", 150, 120, 350, 180};
    // The first 'ok' runs from 50 to 150 and so lies partly inside the dialog, which is still
    // refused. In the second case 'ok' ends at 220, 340 and 'no' begins at 200, 310, so they share
    // 20 by 30 pixels, and the message names the later object first.
    const struct {
        SLayoutLayer layer;
        const char* message;
    } cases[] = {
        {{"Dlg", true, {root, object("ok", "CMenuButton", 50, 50, 100, 40)}},
         "place/test.place: object 'ok' of layer 'Dlg' lies outside its dialog"},
        {{"Dlg", true, {root, object("ok", "CMenuButton", 120, 300, 100, 40), object("no", "CMenuButton", 200, 310, 100, 40)}},
         "place/test.place: object 'no' of layer 'Dlg' overlaps object 'ok'"},
        {{"Dlg", true, {root, object("ok", "CMenuButton", 200, 170, 100, 40)}, {title}},
         "place/test.place: object 'ok' of layer 'Dlg' covers a title"},
        {{"Dlg", true, {framed, object("label", "Ostrel::Controls::CStatic", 120, 130, 200, 30)}},
         "place/test.place: object 'label' of layer 'Dlg' covers a title"},
        // A picture of its own covers a title as any control does.
        {{"Balloon", true, {{"Balloon", "spr/comix.spr", "balloon", 100, 100, 300, 200, {}}}, {title}},
         "place/test.place: object 'Balloon' of layer 'Balloon' covers a title"},
    };
    for (const auto& test : cases) {
        const SLayoutFile layout{"place/test.place", {test.layer}};
        EXPECT_EQ(RefusalOf([&] { CheckReadable(layout); }), test.message);
    }
    // Panels hold controls, a framed dialog's title stands in its band, and a root without a picture
    // draws nothing over the title.
    const SLayoutFile fine{"place/test.place",
                           {{"Dlg",
                             true,
                             {root, object("panel", "Ostrel::Controls::CPanel", 100, 300, 400, 100),
                              object("ok", "CMenuButton", 120, 320, 100, 40)},
                             {title}},
                            {"Framed", true, {framed, object("title", "Ostrel::Controls::CStatic", 120, 108, 380, 38)}}}};
    // The panel ends exactly at the dialog's right and bottom edges, 500 and 400, so touching an
    // edge counts as inside. The button lies wholly within the panel without counting as an
    // overlap. The framed title spans 108 to 146 and passes, where the label at 130 to 160 was
    // refused.
    EXPECT_NO_THROW(CheckReadable(fine));
}

// The final comic's layout is refused without a page or a balloon layer, or with a scene its
// generated class cannot play; its balloon texts must be there and fit their balloons.
TEST(DemoLayoutTest, TheFinalComicIsRefusedWithoutItsLayersItsSceneOrFittingTexts)
{
    const SLayoutFile& layout = GetFinalComixLayout();
    // The count and the three names fix both size and order: ten balloons come before
    // COMIX_FINAL_4_1. The text checks further down rely on this order when they use index 3.
    EXPECT_EQ(GetFinalBalloons().size(), 22U);
    EXPECT_EQ(GetFinalBalloons().front(), "COMIX_FINAL_1_1");
    EXPECT_EQ(GetFinalBalloons()[10], "COMIX_FINAL_4_1");
    EXPECT_EQ(GetFinalBalloons().back(), "COMIX_FINAL_6_7");
    EXPECT_NO_THROW(CheckComixLayers(layout, GetFinalComixPages(), GetFinalBalloons()));
    const struct {
        const char* dropped;
        const char* message;
    } missing[] = {
        {"page_3_boom", "place/comix_final.place: lacks the page 'page_3_boom'"},
        {"COMIX_FINAL_5_1", "place/comix_final.place: lacks the balloon layer 'COMIX_FINAL_5_1'"},
    };
    for (const auto& test : missing) {
        // A fresh copy for each case, so one layer is missing at a time and the message cannot
        // come from the previous case.
        SLayoutFile without = layout;
        std::erase_if(without.layers, [&](const SLayoutLayer& layer) { return layer.name == test.dropped; });
        EXPECT_EQ(RefusalOf([&] { CheckComixLayers(without, GetFinalComixPages(), GetFinalBalloons()); }),
                  test.message);
    }

    // The index must offer the balloon picture and all pages. Otherwise the writer would refuse a
    // missing sprite and the scene checks below would not be reached.
    CSpriteIndex sprites;
    sprites["spr/comix_final.spr"] = {"balloon"};
    for (const std::string& page : GetFinalComixPages()) {
        sprites["spr/comix_final.spr"].insert(page);
    }
    const CBytes bytes = WritePlaceFile(layout, sprites);
    EXPECT_NO_THROW(CheckPlaceFile(layout, bytes));
    SLayoutFile sceneless = layout;
    // The writer still accepts a layout without a scene; it is the check of the finished file that
    // refuses it.
    sceneless.scene = nullptr;
    EXPECT_EQ(RefusalOf([&] { CheckPlaceFile(sceneless, WritePlaceFile(sceneless, sprites)); }),
              "place/comix_final.place: the scene does not match its generated scene class: the layout has no scene");
    // Another class's scene: one animation where the comic's class plays five.
    SLayoutFile other = layout;
    other.scene = [](const PlaceSDK::CPlaceDoc& document) {
        return BuildPageTableScene(__SceneGeneratedCode::GetBrandTable(), {"page_1"}, document);
    };
    // Layout and bytes both come from 'other' and agree with each other, so the refusal can come
    // just from comparing the scene with the generated class.
    EXPECT_EQ(RefusalOf([&] { CheckPlaceFile(other, WritePlaceFile(other, sprites)); }),
              "place/comix_final.place: the scene does not match its generated scene class: the scene has 1 sub-scenes, "
              "expected 5");

    // Ten pixels a letter, lines of twenty pixels: a balloon holds 7 lines of 26 letters.
    SFontRecord font{"simple_decor", 14, {{u' ', 0, 10}}, 20};
    // The space is already in the record. With it and these letters each character of the sample
    // texts has a width, so their lines can be measured.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        font.glyphs.push_back({static_cast<char16_t>(letter), 0, 10});
    }
    CStringTable texts;
    // The texts follow the order of the balloon list, so texts[3] belongs to COMIX_FINAL_1_4. The
    // sample line has 12 characters, 120 pixels, and fits on one line.
    for (const std::string& balloon : GetFinalBalloons()) {
        texts.emplace_back(balloon, "a short line");
    }
    EXPECT_NO_THROW(CheckFinalBalloonTexts(texts, font, "strings.xml"));
    // Seven words of 26 letters fill the balloon; an eighth does not fit.
    const std::string word(26, 'w');
    std::string full = word;
    // Starts at 1 because the first word is already there. Two words with their space would need
    // 53 letters where a line holds 26, so each word takes a line of its own and seven words make
    // seven lines.
    for (int count = 1; count < 7; ++count) {
        full += " " + word;
    }
    texts[3].second = full;
    EXPECT_NO_THROW(CheckFinalBalloonTexts(texts, font, "strings.xml"));
    // The seventh line is already full, so even a single letter after a space has to start an
    // eighth.
    texts[3].second = full + " a";
    EXPECT_EQ(RefusalOf([&] { CheckFinalBalloonTexts(texts, font, "strings.xml"); }),
              "strings.xml: the text of the final balloon 'COMIX_FINAL_1_4' takes 8 lines, its balloon holds 7");
    // With the entry gone the balloon is reported as having no text, a separate refusal from one
    // that is too long.
    texts.erase(texts.begin() + 3);
    EXPECT_EQ(RefusalOf([&] { CheckFinalBalloonTexts(texts, font, "strings.xml"); }),
              "strings.xml: the final balloon 'COMIX_FINAL_1_4' has no text");
}

} // namespace
