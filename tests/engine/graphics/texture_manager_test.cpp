/*
 * Checks how the texture manager shares hardware textures between requests and counts their uses.
 * Create returns a new CTexture each time, but requests with the same non-empty name get one
 * hardware texture and raise its use count. A use ends when it is handed back through Release or
 * through a CTextureList; dropping the CTexture alone does not end it. ReleaseAll logs what is
 * left and empties the manager.
 */
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "engine/foundation/Exception.h"

namespace Ostrel::Graphics::Testing {
namespace {

class TextureManagerTest : public CGraphicsFixtureBase, public ::testing::Test {
protected:
    // Requests differ by name alone, since they all pass the same bitmap; a null name is allowed.
    ref_ptr<CTexture> Request(const char* name)
    {
        STextureRequest request;
        request.name = name;
        return Manager().Create(m_image, request);
    }
    CTextureManager& Manager() { return *m_graphics.GetTextureManager(); }

    ref_ptr<CBitmap> m_image = new CBitmap();
};

TEST_F(TextureManagerTest, RequestsOfOneNameShareAndCountTheirHardwareTexture)
{
    const ref_ptr<CTexture> first = Request("spr/trees.png");
    const ref_ptr<CTexture> second = Request("spr/trees.png");
    // The two handles are separate objects; what they share is the hardware texture behind them,
    // created by a single device call.
    EXPECT_NE(first, second);
    ASSERT_EQ(first->GetHardwareTexture(), second->GetHardwareTexture());
    CHardwareTexture* shared = first->GetHardwareTexture();
    EXPECT_EQ(Manager().GetEntryCount(), 1);
    EXPECT_EQ(Manager().GetUseCount(shared), 2);
    EXPECT_EQ(CallsStartingWith(m_graphics, "CreateHardwareTexture").size(), 1u);
    EXPECT_EQ(shared->GetDescription().name, CString("spr/trees.png"));
    EXPECT_EQ(shared->GetBitmap(), m_image);

    // Release takes the hardware texture and ends one use. The entry goes with the last use, so
    // shared must not be used after the second call.
    Manager().Release(first->GetHardwareTexture());
    EXPECT_EQ(Manager().GetUseCount(shared), 1);
    Manager().Release(second->GetHardwareTexture());
    EXPECT_EQ(Manager().GetEntryCount(), 0);
}

TEST_F(TextureManagerTest, NamesAreComparedExactlyAndEmptyOrMissingNamesNeverShare)
{
    const ref_ptr<CTexture> lower = Request("Tex");
    const ref_ptr<CTexture> upper = Request("TEX");
    const ref_ptr<CTexture> unnamed1 = Request(nullptr);
    const ref_ptr<CTexture> unnamed2 = Request(nullptr);
    const ref_ptr<CTexture> empty1 = Request("");
    const ref_ptr<CTexture> empty2 = Request("");
    EXPECT_NE(lower->GetHardwareTexture(), upper->GetHardwareTexture());
    EXPECT_NE(unnamed1->GetHardwareTexture(), unnamed2->GetHardwareTexture());
    EXPECT_NE(empty1->GetHardwareTexture(), empty2->GetHardwareTexture());
    // "Tex" and "TEX" differ by case, and the two null and two empty names each get an entry of
    // their own: 2 + 2 + 2 = 6.
    EXPECT_EQ(Manager().GetEntryCount(), 6);
}

TEST_F(TextureManagerTest, DescriptionCarriesTheRequest)
{
    STextureRequest request;
    request.name = "a";
    request.mipmap = true;
    request.freeAfterUpload = false;
    request.alphaBits = 1;
    request.colorDither = DitherDiffusion;
    request.alphaDither = DitherPattern;
    request.spare = 7;
    const ref_ptr<CTexture> texture = Manager().Create(m_image, request);
    // A reference into the hardware texture, valid while that texture lives; no use is given back
    // in this test.
    const STextureDescription& description = texture->GetHardwareTexture()->GetDescription();
    EXPECT_TRUE(description.mipmap);
    EXPECT_FALSE(description.freeAfterUpload);
    EXPECT_EQ(description.alphaBits, 1);
    EXPECT_EQ(description.colorDither, DitherDiffusion);
    EXPECT_EQ(description.alphaDither, DitherPattern);
    EXPECT_EQ(description.spare, 7);
    // The back end restored the texture from its new description.
    EXPECT_EQ(m_graphics.GetCalls().back(), "Restore(" + NameOf(texture) + ")");
}

TEST_F(TextureManagerTest, ListGivesItsTexturesBack)
{
    CTextureList list(m_graphics);
    STextureRequest request;
    request.name = "shared";
    const ref_ptr<CTexture> kept = list.Create(m_image, request);
    const ref_ptr<CTexture> removed = list.Create(m_image, request);
    // A default request has no name, so this texture does not add to the count of "shared".
    const ref_ptr<CTexture> other = list.Create(m_image, STextureRequest{});
    CHardwareTexture* shared = kept->GetHardwareTexture();
    EXPECT_EQ(Manager().GetUseCount(shared), 2);

    // Removing one texture ends one use and clears its hardware pointer, while kept still holds
    // the other. The local ref_ptr keeps the removed CTexture alive for the check.
    list.Remove(removed.get());
    EXPECT_EQ(removed->GetHardwareTexture(), nullptr);
    EXPECT_EQ(Manager().GetUseCount(shared), 1);
    EXPECT_EQ(list.GetTextures().size(), 2u);

    // Clear does the same for the textures still in the list, so the manager ends with no entries.
    list.Clear();
    EXPECT_TRUE(list.GetTextures().empty());
    EXPECT_EQ(Manager().GetEntryCount(), 0);
    EXPECT_EQ(kept->GetHardwareTexture(), nullptr);
    EXPECT_EQ(other->GetHardwareTexture(), nullptr);
}

TEST_F(TextureManagerTest, TexturesNeverGivenBackAreReportedAtShutdown)
{
    CLogCapture log;
    {
        // These handles die at the end of the scope without Release, which leaves two uses of one
        // named entry and one of an unnamed entry.
        const ref_ptr<CTexture> dropped = Request("leaked.png");
        const ref_ptr<CTexture> sharedUse = Request("leaked.png");
        const ref_ptr<CTexture> unnamed = Request(nullptr);
    }
    // Called directly because m_graphics belongs to the fixture and outlives log; lines written at
    // its destruction would come too late to be captured.
    Manager().ReleaseAll();
    EXPECT_EQ(Manager().GetEntryCount(), 0);
    const std::vector<std::string> expected = {
        "~TextureManager : TEXTURE NO DELETED : Name = 'leaked.png', RefCount = 2",
        "~TextureManager : TEXTURE NO DELETED : Name = '<null>', RefCount = 1",
    };
    EXPECT_EQ(log.Lines(), expected);
}

// A device whose texture creation yields null, used to reach the manager's failure path.
class CFailingDevice final : public CRecordingDevice {
public:
    using CRecordingDevice::CRecordingDevice;

    ref_ptr<CHardwareTexture> CreateHardwareTexture(const STextureDescription& /*description*/) override
    {
        return nullptr;
    }
};

TEST(TextureManagerFailure, NoTextureFromTheBackEndThrows)
{
    // The in_place_type tag tells the graphics object which device class to build in place of its
    // usual one.
    CRecordingGraphics graphics{std::in_place_type<CFailingDevice>};
    try {
        graphics.GetTextureManager()->Create(nullptr, STextureRequest{});
        FAIL() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage().c_str(), "TextureManager : Create : FAILED");
    }
    // A failed creation must leave no entry behind, or the manager would count a texture that does
    // not exist.
    EXPECT_EQ(graphics.GetTextureManager()->GetEntryCount(), 0);
}

} // namespace
} // namespace Ostrel::Graphics::Testing
