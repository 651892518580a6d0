/*
 * Checks how a graphics object picks one of the device's texture formats for an image, and what it
 * logs on the way. UseFormats fills the format list, and FindTextureFormat answers with an index
 * into it, so expected results depend on list order. AdjustTextureFormat adds the application's
 * override and logging around that choice. When no format can hold the image, both throw
 * CException.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "GraphicsTestSupport.h"
#include "engine/foundation/Exception.h"

namespace Ostrel::Graphics::Testing {
namespace {

// The bit count is set separately because masks do not show unused bits: 8-bit red, green and blue
// with no alpha cover 24 bits of a 32-bit texel. It is set last, so the given value stands.
CPixelFormat Masks(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, int32_t bitsPerPixel)
{
    CPixelFormat format;
    format.SetFromMasks(red, green, blue, alpha);
    format.m_BitsPerPixel = bitsPerPixel;
    return format;
}

// The formats an OpenGL device offers, in its order; the DXT ones only with the compression extension.
std::vector<CPixelFormat> OpenGLFormats(bool withDXT)
{
    // Tests refer to these formats by position: 0 to 2 here, 3 to 5 for DXT1, DXT3 and DXT5 when
    // present, then the rest. The 32-bit format equal to PixelFormatA8B8G8R8 is at 8 with the DXT
    // entries and at 5 without them. Inserting an entry shifts the expected indices.
    std::vector<CPixelFormat> formats = {Masks(0xF800, 0x07E0, 0x001F, 0, 16),
                                         Masks(0xF000, 0x0F00, 0x00F0, 0x000F, 16),
                                         Masks(0xF800, 0x07C0, 0x003E, 0x0001, 16)};
    if (withDXT) {
        formats.push_back(MakeDXTPixelFormat(0));
        formats.push_back(MakeDXTPixelFormat(2));
        formats.push_back(MakeDXTPixelFormat(4));
    }
    const std::vector<CPixelFormat> rest = {Masks(0x001F, 0x07E0, 0xF800, 0, 16),
                                            Masks(0x001F, 0x03E0, 0x7C00, 0x8000, 16),
                                            Masks(0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, 32),
                                            Masks(0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, 32),
                                            Masks(0x000000FF, 0x0000FF00, 0x00FF0000, 0, 32),
                                            Masks(0x000F, 0x00F0, 0x0F00, 0xF000, 16)};
    formats.insert(formats.end(), rest.begin(), rest.end());
    return formats;
}

// The application is declared before the graphics object because the latter's constructor takes
// its address; Attach then links them the other way once both exist.
class TextureFormatTest : public ::testing::Test {
protected:
    TextureFormatTest() : m_graphics(&m_application) { m_application.Attach(&m_graphics); }

    void UseFormats(const std::vector<CPixelFormat>& formats)
    {
        // The old list must go first, since tests call this several times on one graphics object
        // and expect indices to start from 0.
        m_graphics.ClearTextureFormats();
        for (const CPixelFormat& format : formats) {
            m_graphics.AddTextureFormat(ref_ptr<CTextureFormat>(new CTextureFormat(format)));
        }
    }

    CRecordingApplication m_application;
    CRecordingGraphics m_graphics;
};

TEST(TextureFormatName, NamesFollowTheKind)
{
    CPixelFormat unknown;
    unknown.m_Kind = 7;
    // Names list the channels as R, G, B, A whatever order the constant's name uses, and a missing
    // alpha is still written as A0. A kind that is not known gives an empty name.
    EXPECT_STREQ(GetPixelFormatName(PixelFormatA8B8G8R8).c_str(), "R8G8B8A8");
    EXPECT_STREQ(GetPixelFormatName(PixelFormatB5G6R5).c_str(), "R5G6B5A0");
    EXPECT_STREQ(GetPixelFormatName(MakeDXTPixelFormat(2)).c_str(), "DXT3");
    EXPECT_STREQ(GetPixelFormatName(MakePVRTCPixelFormat(true)).c_str(), "PVRTC4");
    EXPECT_STREQ(GetPixelFormatName(MakePVRTCPixelFormat(false)).c_str(), "PVRTC2");
    EXPECT_STREQ(GetPixelFormatName(unknown).c_str(), "");
}

TEST_F(TextureFormatTest, FormatChoiceFollowsTheRulesInOrder)
{
    // One row of the table; chosen is the expected index in the list that OpenGLFormats builds for
    // withDXT.
    struct SCase {
        const char* what;
        bool withDXT;
        CPixelFormat request;
        int windowBitsPerPixel;
        int alphaBits;
        int chosen;
    };
    // In the last two rows a 16-bit window asks for a 16-bit format if one has the right alpha.
    // For 8 bits none does, so the 32-bit entry 8 wins. For 1 bit, entry 1 with four alpha bits is
    // passed over and entry 2 is taken ahead of entry 7, which also has one.
    const SCase cases[] = {
        {"same format", true, PixelFormatA8B8G8R8, 32, 8, 8},
        {"alpha -1 counts as 8", true, PixelFormatA8B8G8R8, 32, -1, 8},
        {"same size, enough alpha", true, PixelFormatA8B8G8R8, 32, 0, 8},
        {"16-bit image", true, PixelFormatB5G6R5, 16, 0, 0},
        {"DXT3 kept compressed", true, MakeDXTPixelFormat(2), 32, 8, 4},
        {"DXT3 without DXT formats", false, MakeDXTPixelFormat(2), 32, 8, 5},
        {"16-bit window, most alpha of any size", true, PixelFormatA8B8G8R8, 16, 8, 8},
        {"16-bit window, exact alpha", true, PixelFormatA8B8G8R8, 16, 1, 2},
    };
    for (const SCase& testCase : cases) {
        // Adds the row's description to a failure message, which would otherwise show just the
        // indices.
        SCOPED_TRACE(testCase.what);
        UseFormats(OpenGLFormats(testCase.withDXT));
        EXPECT_EQ(m_graphics.FindTextureFormat(testCase.request, testCase.windowBitsPerPixel, testCase.alphaBits),
                  testCase.chosen);
    }
}

TEST_F(TextureFormatTest, SmallFormatsAreTheLastResort)
{
    const CPixelFormat r3g3b2 = Masks(0xE0, 0x1C, 0x03, 0, 8);
    const CPixelFormat a2r2g2b2 = Masks(0x30, 0x0C, 0x03, 0xC0, 8);
    // Neither 8-bit format can give the 8 alpha bits asked for, so the one with two alpha bits
    // wins at index 1. When neither has alpha, index 0 is chosen.
    UseFormats({r3g3b2, a2r2g2b2});
    EXPECT_EQ(m_graphics.FindTextureFormat(PixelFormatA8B8G8R8, 32, 8), 1);
    UseFormats({r3g3b2, Masks(0x30, 0x0C, 0x03, 0, 8)});
    EXPECT_EQ(m_graphics.FindTextureFormat(PixelFormatA8B8G8R8, 32, 8), 0);
}

TEST_F(TextureFormatTest, NoFormatThatCanHoldTheImageThrows)
{
    // With just DXT1 and DXT5 on offer, a DXT5 image finds its exact match, but neither an
    // uncompressed image nor a DXT3 one is converted to another compressed format.
    UseFormats({MakeDXTPixelFormat(0), MakeDXTPixelFormat(4)});
    EXPECT_EQ(m_graphics.FindTextureFormat(MakeDXTPixelFormat(4), 32, 8), 1);
    const auto expectRefusal = [&](const CPixelFormat& request) {
        try {
            m_graphics.FindTextureFormat(request, 32, 8);
            // ADD_FAILURE records the failure without leaving the test, so the second request is
            // still tried.
            ADD_FAILURE() << "no exception";
        } catch (const CException& exception) {
            EXPECT_STREQ(exception.GetMessage().c_str(), "ERROR: Could not adjust right texture format!");
        }
    };
    expectRefusal(PixelFormatA8B8G8R8);
    expectRefusal(MakeDXTPixelFormat(2));

    UseFormats({});
    EXPECT_THROW(m_graphics.AdjustTextureFormat(PixelFormatA8B8G8R8, 32, 8, nullptr), CException);
}

TEST_F(TextureFormatTest, AdjustmentLogsTheApplicationsChangeAndTheResult)
{
    UseFormats(OpenGLFormats(true));
    // Without the override this request would give index 8, as in the table of cases; the result 0
    // shows that the replaced format is what gets looked up.
    const CPixelFormat override = Masks(0xF800, 0x07E0, 0x001F, 0, 16);
    m_application.SetFormatOverride(&override);
    // Created after the setup, so that the captured lines are those of the call below.
    CLogCapture log;
    EXPECT_EQ(m_graphics.AdjustTextureFormat(PixelFormatA8B8G8R8, 32, 8, nullptr), 0);
    const std::vector<std::string> expected = {"[Adjust Texture Format]", "WindowBPP: 32", "Alpha: 8",
                                               "User Changes: R5G6B5A0", "Result: R5G6B5A0",
                                               "[/Adjust Texture Format]"};
    EXPECT_EQ(log.Lines(), expected);
}

TEST_F(TextureFormatTest, FormatsAreLoggedInFourColumnsFilledDownward)
{
    const std::vector<CPixelFormat> formats = OpenGLFormats(true);
    // Six formats in at most four columns need two rows. Filling downward puts entries 0 and 1 in
    // the first column, 2 and 3 in the second, 4 and 5 in the third.
    UseFormats(std::vector<CPixelFormat>(formats.begin(), formats.begin() + 6));
    CLogCapture log;
    m_graphics.LogTextureFormats();
    const auto row = [](std::initializer_list<const char*> names) {
        std::string line;
        char cell[32];
        for (const char* name : names) {
            // Each name is right-aligned in ten characters plus a space. The padding before the
            // first name is then stripped, as the logged line starts with the name itself, while
            // the trailing space stays.
            std::snprintf(cell, sizeof(cell), "%10s ", name);
            line += cell;
        }
        return line.substr(line.find_first_not_of(' '));
    };
    const std::vector<std::string> expected = {"[Texture Formats]", row({"R5G6B5A0", "R5G5B5A1", "DXT3"}),
                                               row({"R4G4B4A4", "DXT1", "DXT5"}), "[/Texture Formats]"};
    EXPECT_EQ(log.Lines(), expected);
}

} // namespace
} // namespace Ostrel::Graphics::Testing
