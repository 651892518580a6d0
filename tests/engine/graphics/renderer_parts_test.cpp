/*
 * Checks five renderer helpers without a real device: a render-state cache, a sprite queue,
 * dirty-rectangle tracking, a display mode list and a texture format list. Two fakes replace the
 * outside world: one writes each device call down as text, the other serves display modes from a
 * vector and counts desktop reads. The cache and mode tests act on a helper, then compare what
 * reached the fake or what the helper kept. The other tests read the helper's own getters. Steps
 * within a test build on each other, so reordering them changes the expected values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/graphics/DirtyRectTracking.h"
#include "engine/graphics/DisplayModeList.h"
#include "engine/graphics/RenderStateCache.h"
#include "engine/graphics/SpriteQueue.h"
#include "engine/graphics/TextureFormatList.h"
#include "tests/support/LogCapture.h"

// The renderer's parts on their own, each over a small stand-in for the device side it talks to.
namespace Ostrel::Graphics {
namespace {

// Turns each device call into a word followed by its arguments as digits with nothing between
// them, so one vector comparison checks values, order and number of calls. "blend 521" reads as
// source 5, destination 2, keep mask 1. This stays readable only while each argument is a single
// digit.
class CStateRecorder final : public IRenderStateDevice {
public:
    void gSwitch(int switchId, bool on) override { calls.push_back("switch " + Str(switchId) + Str(on)); }
    void SetBlendFactors(int source, int destination, int keepMask) override
    {
        calls.push_back("blend " + Str(source) + Str(destination) + Str(keepMask));
    }
    void SetTextureFilter(int stage, int minFilter, int magFilter, int mipFilter, int keepMask) override
    {
        calls.push_back("filter " + Str(stage) + Str(minFilter) + Str(magFilter) + Str(mipFilter) + Str(keepMask));
    }

    std::vector<std::string> calls;

private:
    static std::string Str(int value) { return std::to_string(value); }
};

TEST(RenderStateCache, AfterInvalidateEveryRequestIsSentOnceAndOnlyChangesAfter)
{
    // Switch numbers run from 0 to kSwitchCount - 1. The requests for kSwitchCount and -1 below
    // must be dropped without reaching the device, so only the alpha blend switch shows up in the
    // calls.
    CRenderStateCache cache;
    CStateRecorder device;
    cache.Invalidate();
    cache.RequestSwitch(SwitchAlphaBlend, true);
    cache.RequestSwitch(kSwitchCount, true);
    cache.RequestSwitch(-1, true);
    cache.RequestBlend(BlendSrcAlpha, BlendInvSrcAlpha);
    cache.RequestFilter(FilterPoint, FilterPoint, kMipFilterNone);
    cache.Apply(device, true);
    // The second apply has nothing new to send. If the cache failed to remember what it had
    // applied, each call would appear twice in the list.
    cache.Apply(device, true);
    // The calls arrive as switches, then blend, then filter. After Invalidate nothing counts as
    // known to the device, so both keep masks are 0 and every value is sent.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"switch 31", "blend 560", "filter 01110"}));

    device.calls.clear();
    cache.RequestBlend(BlendSrcAlpha, BlendOne);
    cache.RequestSwitch(SwitchAlphaBlend, false);
    // Without switches and blend the changed requests wait for the next full apply.
    cache.Apply(device, false);
    EXPECT_TRUE(device.calls.empty());
    cache.Apply(device, true);
    // The source factor is still 5, so bit 0 of the keep mask is set and only the destination
    // changes from 6 to 2. The filter was not requested again and stays out of the list.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"switch 30", "blend 521"}));
}

TEST(RenderStateCache, AForgottenFilterIsSentAgainWithTheUnchangedOnesKept)
{
    CRenderStateCache cache;
    CStateRecorder device;
    cache.RequestFilter(FilterLinear, FilterLinear, kMipFilterNone);
    // Filters go out even when switches and blend are held back, which is why false is enough
    // here.
    cache.Apply(device, false);
    cache.ForgetAppliedFilter();
    cache.Apply(device, false);
    // Forgetting affects the first filter value only. The second call carries keep mask 6, bits 1
    // and 2, which marks the magnification and mip filters as unchanged while the minification
    // filter is sent again.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"filter 02210", "filter 02216"}));
}

TEST(SpriteQueue, IsFullCountsTheQuadsAlreadyInTheVertexBuffer)
{
    CSpriteQueue queue;
    EXPECT_EQ(queue.GetCapacity(), 0);
    queue.Create(4);
    EXPECT_FALSE(queue.IsFull());
    queue.Append().flags = 1;
    queue.Append().flags = 2;
    // Two queued sprites and two quads already written make 4, the capacity. With the written
    // count back at 0 only the two queued sprites count, and there is room again.
    queue.SetQuadVerticesWritten(2 * kVerticesPerQuad);
    EXPECT_TRUE(queue.IsFull());
    queue.SetQuadVerticesWritten(0);
    EXPECT_FALSE(queue.IsFull());
    EXPECT_EQ(queue.GetItem(1).flags, 2u);

    queue.DropLast();
    EXPECT_EQ(queue.GetCount(), 1);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
    // Gives Release an item to drop, so the zero count afterwards is its doing and not left over
    // from Clear.
    queue.Append();
    queue.Release();
    EXPECT_EQ(queue.GetCapacity(), 0);
    EXPECT_EQ(queue.GetCount(), 0);
}

TEST(SpriteQueue, AFailedVertexBufferStillLeavesTheStagingArray)
{
    CSpriteQueue queue;
    // A non-zero count set beforehand shows that installing a buffer starts the written count
    // again at 0, even when the buffer is null.
    queue.SetQuadVerticesWritten(8);
    queue.SetQuadVertexBuffer(nullptr, kQuadVertexCapacity);
    EXPECT_EQ(queue.GetQuadVertexBuffer(), nullptr);
    EXPECT_NE(queue.GetQuadStaging(), nullptr);
    EXPECT_EQ(queue.GetQuadVertexCapacity(), kQuadVertexCapacity);
    EXPECT_EQ(queue.GetQuadVerticesWritten(), 0);
    queue.ReleaseQuadVertexBuffer();
    EXPECT_EQ(queue.GetQuadStaging(), nullptr);
    EXPECT_EQ(queue.GetQuadVertexCapacity(), 0);
}

TEST(DirtyRectTracking, RotationComparesWithTheLastFrameOrTheOneBefore)
{
    CDirtyRectTracking tracking;
    EXPECT_FALSE(tracking.IsOn());
    // Off, nothing is recorded and nothing is read.
    tracking.RecordQuads(nullptr, 0, 1, nullptr);
    tracking.Enable();
    ASSERT_TRUE(tracking.IsOn());
    // Raw pointers serve as identities here: the test follows which container sits in which place,
    // not what it holds.
    CBufferedSpritesContainer* const first = tracking.GetCurrent().get();
    CBufferedSpritesContainer* const second = tracking.GetPrevious().get();

    // With false the two containers swap places, so the frame just recorded becomes the one to
    // compare with. Two such rotations restore the starting arrangement.
    tracking.Rotate(false);
    EXPECT_EQ(tracking.GetCurrent().get(), second);
    EXPECT_EQ(tracking.GetPrevious().get(), first);
    tracking.Rotate(false);
    EXPECT_EQ(tracking.GetCurrent().get(), first);

    // With true a third container joins the cycle. The frame just recorded leaves both visible
    // places, and the comparison moves to the container from one frame earlier.
    tracking.Rotate(true);
    EXPECT_EQ(tracking.GetCurrent().get(), second);
    CBufferedSpritesContainer* const spare = tracking.GetPrevious().get();
    EXPECT_NE(spare, first);
    EXPECT_NE(spare, second);
    tracking.Rotate(true);
    tracking.Rotate(true);
    EXPECT_EQ(tracking.GetCurrent().get(), first) << "three rotations bring the first frame back";

    CSpriteRenderingContextWithHashValue record;
    tracking.GetCurrent()->AddRecord(record);
    tracking.Clear();
    EXPECT_TRUE(tracking.GetCurrent()->GetRecords().empty());
    tracking.Disable();
    EXPECT_FALSE(tracking.IsOn());
    EXPECT_EQ(tracking.GetPrevious(), nullptr);
}

// Modes by index, then none.
class CModeSource final : public IDisplayModeSource {
public:
    bool ReadDesktopMode(CVideoMode& desktop) override
    {
        ++desktopReads;
        // The field is copied out even when hasDesktop is false, so the caller has to go by the
        // return value. The parameter hides the field of the same name, hence this->.
        desktop = this->desktop;
        return hasDesktop;
    }
    bool ReadDisplayMode(int index, CVideoMode& mode) override
    {
        if (index >= static_cast<int>(modes.size())) {
            return false;
        }
        mode = modes[static_cast<size_t>(index)];
        return true;
    }

    CVideoMode desktop{1920, 1080, 60, 32, 0, {}};
    bool hasDesktop = true;
    std::vector<CVideoMode> modes;
    int desktopReads = 0;
};

CVideoMode Mode(int32_t width, int32_t height, int32_t rate, int32_t bits)
{
    // The flags value 7 only has to be non-zero, so that a test can see the list clear it. The
    // aspect stays empty for the list to fill in.
    return CVideoMode{width, height, rate, bits, 7, {}};
}

TEST(DisplayModeList, ReadsOnceKeepingEachModeOnceAndDroppingFifteenBitModes)
{
    OstrelTest::CLogCapture log;
    CModeSource source;
    // The 15-bit mode and the repeated 800 x 600 mode drop out, which leaves two. The aspects come
    // from reducing the sizes: 1024 x 768 gives 4:3 and 1920 x 1080 gives 16:9.
    source.modes = {Mode(800, 600, 60, 32), Mode(800, 600, 60, 15), Mode(800, 600, 60, 32), Mode(1024, 768, 75, 16)};
    CDisplayModeList list;
    list.Find(source);
    ASSERT_EQ(list.GetModes().size(), 2u);
    EXPECT_EQ(list.GetModes()[0].flags, 0) << "the flags of a listed mode are cleared";
    EXPECT_EQ(list.GetModes()[1].aspect.width, 4);
    EXPECT_EQ(list.GetDesktop().aspect.width, 16);
    list.Find(source);
    EXPECT_EQ(source.desktopReads, 1);

    // Without Forget the next Find would return early, as the second one did, and the missing
    // desktop would go unnoticed.
    list.Forget();
    source.hasDesktop = false;
    list.Find(source);
    EXPECT_EQ(source.desktopReads, 2);
    EXPECT_EQ(list.GetDesktop().width, 0) << "no desktop reads as an empty mode";
}

TEST(DisplayModeList, FitDepthTakesTheWantedDepthElseTheSizesLastElseTheDesktop)
{
    OstrelTest::CLogCapture log;
    CModeSource source;
    source.modes = {Mode(800, 600, 60, 16), Mode(800, 600, 75, 16), Mode(800, 600, 85, 16), Mode(1024, 768, 60, 32)};
    CDisplayModeList list;
    list.Find(source);

    CDisplayMode mode;
    mode.displayWidth = 800;
    mode.displayHeight = 600;
    mode.colourBits = 24;
    // The desktop runs at 60. The 60 entry is taken first, 75 replaces it because 60 is not above
    // the desktop's rate, and 85 is refused because 75 already is.
    list.FitDepth(mode, 0);
    EXPECT_EQ(mode.colourBits, 16) << "the size offers 16 bits only";
    EXPECT_EQ(mode.alphaBits, 0);
    EXPECT_EQ(mode.refreshRate, 75) << "rates rise only while the rate so far is not above the desktop's";

    mode.displayWidth = 768;
    mode.displayHeight = 1024;
    mode.colourBits = 24;
    // The 1 makes the list compare with width and height exchanged, while the mode keeps its own
    // 768 x 1024. A wanted depth of 24 matches the 32-bit entry, the other 8 bits being alpha.
    list.FitDepth(mode, 1);
    EXPECT_EQ(mode.colourBits, 24) << "a quarter turn finds the 1024 x 768 mode";
    EXPECT_EQ(mode.alphaBits, 8);
    EXPECT_EQ(mode.displayWidth, 768);

    mode.displayWidth = 640;
    mode.displayHeight = 480;
    list.FitDepth(mode, 0);
    EXPECT_EQ(mode.displayWidth, 1920);
    EXPECT_EQ(mode.refreshRate, 60);
    EXPECT_TRUE(log.Contains("Unsupported video mode 640x480"));
}

TEST(TextureFormatList, NullFormatsAreNotAddedAndOutOfRangeIndicesGiveNull)
{
    CTextureFormatList list;
    list.Add(nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    // A search that finds no format throws rather than returning null, unlike Get with a bad
    // index.
    EXPECT_THROW(list.Find(PixelFormatA8B8G8R8, 32, 8), CException);
    list.Add(new CTextureFormat(PixelFormatA8B8G8R8));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_NE(list.Get(0), nullptr);
    EXPECT_EQ(list.Get(1), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

} // namespace
} // namespace Ostrel::Graphics
