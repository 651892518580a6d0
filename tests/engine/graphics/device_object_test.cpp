#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "engine/graphics/VertexLayout.h"

namespace Ostrel::Graphics::Testing {
namespace {

class DeviceObjectTest : public CGraphicsFixtureBase, public ::testing::Test {
protected:
    std::vector<CDeviceObject*> ListedObjects() const
    {
        std::vector<CDeviceObject*> objects;
        for (int index = 0; index < m_graphics.GetDeviceObjectCount(); ++index) {
            objects.push_back(m_graphics.GetDeviceObject(index));
        }
        return objects;
    }
};

// A device object whose only owner lets it go while its resources are released.
class CSelfReleasingObject final : public CDeviceObject {
public:
    CSelfReleasingObject(CRecordingGraphics& graphics, ref_ptr<CDeviceObject>& holder)
        : CDeviceObject(graphics), m_graphics(graphics), m_holder(holder)
    {
    }
    void ReleaseDeviceResources() override
    {
        m_graphics.RecordCall("ReleaseDeviceResources(self)");
        m_holder.reset();
    }

private:
    CRecordingGraphics& m_graphics;
    ref_ptr<CDeviceObject>& m_holder;
};

TEST_F(DeviceObjectTest, DestroyingAnObjectRemovesOnlyItsEntry)
{
    const std::vector<CDeviceObject*> before = ListedObjects();
    ref_ptr<CVertexBuffer> first = m_graphics.CreateVertexBuffer(4, 24, kSpriteVertexFormat, false);
    ref_ptr<CVertexBuffer> middle = m_graphics.CreateVertexBuffer(4, 24, kSpriteVertexFormat, false);
    ref_ptr<CVertexBuffer> last = m_graphics.CreateVertexBuffer(4, 24, kSpriteVertexFormat, false);
    middle.reset();
    std::vector<CDeviceObject*> expected = before;
    expected.push_back(first.get());
    expected.push_back(last.get());
    EXPECT_EQ(ListedObjects(), expected);
}

TEST_F(DeviceObjectTest, ResetReleasesEverythingThenRestoresEarlyObjectsBeforeTheSpriteFiles)
{
    const ref_ptr<CTexture> texture = MakeTexture();
    m_graphics.SetFileManagers(ref_ptr<ISprFileReloader>(new CStubSprFileManager(m_graphics, 2, 3)), nullptr,
                               nullptr);
    m_graphics.SetLoadingProgressOnReload(true);
    m_graphics.LoseDevice();
    m_graphics.gBeginScene();

    const std::string quads = QuadBufferName();
    const std::string lines = LineBufferName();
    const std::string tex = NameOf(texture);
    const std::vector<std::string> expected = {
        "ReleaseDeviceResources(rt0)",
        "ReleaseDeviceResources(" + quads + ")",
        "ReleaseDeviceResources(" + lines + ")",
        "ReleaseDeviceResources(" + tex + ")",
        "ResetDevice",
        "Restore(" + quads + ")",
        "Restore(" + lines + ")",
        "ReloadBitmaps(1, silent)",
        "ReloadBitmaps(0, progress)",
        "DrawProgress(3, 1)",
        "DrawProgress(3, 2)",
        "DrawProgress(3, 3)",
        "OnSprFilesReloaded",
        "Restore(rt0)",
        "Restore(" + tex + ")",
        "gBeginScene",
    };
    EXPECT_EQ(m_graphics.GetCalls(), expected);
}

TEST_F(DeviceObjectTest, ReloadWithoutProgressOrManagerStillTellsTheApplication)
{
    m_graphics.ReloadSprFiles();
    m_graphics.SetFileManagers(ref_ptr<ISprFileReloader>(new CStubSprFileManager(m_graphics, 1, 1)), nullptr,
                               nullptr);
    m_graphics.ReloadSprFiles();
    EXPECT_EQ(m_graphics.GetCalls(), (std::vector<std::string>{"OnSprFilesReloaded", "ReloadBitmaps(1, silent)",
                                                               "ReloadBitmaps(0, silent)", "OnSprFilesReloaded"}));
}

TEST_F(DeviceObjectTest, ObjectsComingAndGoingDuringAResetAreHandledOnce)
{
    ref_ptr<CDeviceObject> selfReleasing;
    selfReleasing = new CSelfReleasingObject(m_graphics, selfReleasing);
    const ref_ptr<CVertexBuffer> after = m_graphics.CreateVertexBuffer(4, 24, kSpriteVertexFormat, false);
    m_graphics.ClearRecord();
    m_graphics.ReleaseDeviceObjects();
    const std::vector<std::string> released = CallsStartingWith(m_graphics, "ReleaseDeviceResources");
    ASSERT_GE(released.size(), 2u);
    EXPECT_EQ(released[released.size() - 2], "ReleaseDeviceResources(self)");
    EXPECT_EQ(released.back(), "ReleaseDeviceResources(" + RecordNameOf(after.get()) + ")");
    EXPECT_EQ(selfReleasing, nullptr);

    // Created and destroyed between the release and the restore: neither released nor restored.
    m_graphics.CreateVertexBuffer(4, 24, kSpriteVertexFormat, false);
    m_graphics.ClearRecord();
    m_graphics.RestoreDeviceObjects(false);
    EXPECT_EQ(CallsStartingWith(m_graphics, "Restore").back(), "Restore(" + RecordNameOf(after.get()) + ")");
}

TEST_F(DeviceObjectTest, TexCoordRectCoversTheUsedPartOfTheTexture)
{
    const ref_ptr<CRenderTarget> target = m_graphics.CreateRenderTarget(300, 200, nullptr);
    ASSERT_EQ(target->GetTextureWidth(), 512);
    ASSERT_EQ(target->GetTextureHeight(), 256);
    const SRectF rect = target->GetTexCoordRect();
    EXPECT_EQ(rect.left, 0.0f);
    EXPECT_EQ(rect.top, 0.0f);
    EXPECT_EQ(rect.right, 0.5859375f);
    EXPECT_EQ(rect.bottom, 0.78125f);

    const ref_ptr<CRenderTarget> empty = m_graphics.CreateRenderTarget(0, 0, nullptr);
    EXPECT_EQ(empty->GetTexCoordRect().right, 0.0f);
    EXPECT_EQ(empty->GetTexCoordRect().bottom, 0.0f);
}

TEST(DeviceObjectLifetime, ObjectsOutlivingTheirGraphicsAreReportedAndLetGo)
{
    CLogCapture log;
    ref_ptr<CVertexBuffer> survivor;
    {
        CRecordingGraphics graphics;
        survivor = graphics.CreateVertexBuffer(4, 24, kSpriteVertexFormat, false);
    }
    EXPECT_EQ(survivor->GetOwner(), nullptr);
    survivor.reset();
    const std::vector<std::string> lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DeviceObjectManager : Undeleted device objects found!"),
              lines.end());
}

TEST(DeviceObjectLifetime, AGraphicsReleasedInOrderLeavesNoObjectBehind)
{
    CLogCapture log;
    {
        CRecordingGraphics graphics;
        graphics.CreateQuadVertexBuffer();
        graphics.CreateSpriteQueue();
        graphics.GetLineBatch().Init();
        graphics.EnableDirtyRects();
    }
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "DeviceObjectManager : Undeleted device objects found!"),
              lines.end());
}

TEST(TextureSizes, PowersOfTwoAndByteCountsStayWithinLimits)
{
    int32_t rounded = -1;
    EXPECT_TRUE(RoundUpToPowerOfTwo(300, rounded));
    EXPECT_EQ(rounded, 512);
    EXPECT_TRUE(RoundUpToPowerOfTwo(0, rounded));
    EXPECT_EQ(rounded, 0);
    EXPECT_TRUE(RoundUpToPowerOfTwo(kMaxTextureSide, rounded));
    EXPECT_EQ(rounded, kMaxTextureSide);
    EXPECT_FALSE(RoundUpToPowerOfTwo(kMaxTextureSide + 1, rounded));
    EXPECT_FALSE(RoundUpToPowerOfTwo(-1, rounded));

    size_t bytes = 0;
    EXPECT_TRUE(ComputePixelBytes(300, 200, 32, bytes));
    EXPECT_EQ(bytes, 240000u);
    EXPECT_TRUE(ComputePixelBytes(4, 4, 4, bytes));
    EXPECT_EQ(bytes, 8u);
    EXPECT_TRUE(ComputePixelBytes(32768, 32768, 32, bytes));
    EXPECT_EQ(bytes, uint64_t{4} << 30);
    EXPECT_FALSE(ComputePixelBytes(65536, 65536, 32, bytes));
    EXPECT_FALSE(ComputePixelBytes(-1, 4, 32, bytes));
}

// The layouts the back ends read vertices with, against the vertex records the engine writes.
TEST(VertexLayoutTest, OffsetsFollowTheFormatBitsInOrder)
{
    struct SCase {
        int32_t format;
        int32_t position, normal, diffuse, specular, texCoord0, texCoord1, size;
    };
    const SCase cases[] = {
        {kSpriteVertexFormat, 0, -1, 12, -1, 16, -1, static_cast<int32_t>(sizeof(SSpriteVertex))},
        {kLineVertexFormat, 0, -1, 12, -1, -1, -1, static_cast<int32_t>(sizeof(SLineVertex))},
        // A transformed position takes a fourth float before the colour.
        {VertexPosition | VertexTransformedPosition | VertexDiffuse | VertexTexCoord1, 0, -1, 16, -1, 20, -1, 28},
        // A specular colour moves the texture coordinates whatever a back end does with it.
        {VertexPosition | VertexNormal | VertexSpecular | VertexTexCoord1 | VertexTexCoord2, 0, 12, -1, 24, 28, 36, 44},
        {VertexNormal, -1, 0, -1, -1, -1, -1, 12},
        {0, -1, -1, -1, -1, -1, -1, 0},
    };
    for (const SCase& item : cases) {
        const SVertexLayout layout = DecodeVertexLayout(item.format);
        EXPECT_EQ(layout.position, item.position) << item.format;
        EXPECT_EQ(layout.normal, item.normal) << item.format;
        EXPECT_EQ(layout.diffuse, item.diffuse) << item.format;
        EXPECT_EQ(layout.specular, item.specular) << item.format;
        EXPECT_EQ(layout.texCoords[0], item.texCoord0) << item.format;
        EXPECT_EQ(layout.texCoords[1], item.texCoord1) << item.format;
        EXPECT_EQ(layout.size, item.size) << item.format;
    }
    EXPECT_EQ(DecodeVertexLayout(0x1FF).size, 68);
}

} // namespace
} // namespace Ostrel::Graphics::Testing
