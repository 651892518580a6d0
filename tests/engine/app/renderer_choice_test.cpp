#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/app/RendererChoice.h"
#include "engine/foundation/Exception.h"
#include "engine/graphics/RecordingGraphics.h"

namespace {

using Ostrel::CGraphicsDriverEntry;
using Ostrel::SGraphicsChoiceRequest;

// What each fake back end does, by table position: whether it loads and creates, and the free video
// memory it reports.
struct SFakeBehaviour {
    bool loads = true;
    bool creates = true;
    uint32_t freeMemory = Ostrel::VIDEO_MEMORY_UNKNOWN;
};

SFakeBehaviour g_behaviour[3];
std::vector<std::string> g_tried;

template <int Index>
class CFakeBackEnd final : public Ostrel::Graphics::CRecordingDevice {
public:
    explicit CFakeBackEnd(Ostrel::Graphics::CGraphics& front) : CRecordingDevice(front)
    {
        SetDesktopMode({1920, 1080, 60, 32, 0, {}});
    }

    bool LoadDriver() override { return g_behaviour[Index].loads; }
    bool Create(const char* caption, const Ostrel::CDisplayMode& mode) override
    {
        g_tried.push_back(std::to_string(Index));
        Front().SetFreeVideoMemory(g_behaviour[Index].freeMemory);
        return g_behaviour[Index].creates && CRecordingDevice::Create(caption, mode);
    }
};

template <int Index>
std::unique_ptr<Ostrel::Graphics::CGraphics> MakeFake(Ostrel::Graphics::IGraphicsApplication* application,
                                                      Ostrel::Graphics::IWindowApplication* /*window*/)
{
    return Ostrel::Graphics::MakeGraphics<CFakeBackEnd<Index>>(application);
}

class RendererChoiceTest : public ::testing::Test {
protected:
    RendererChoiceTest()
    {
        for (SFakeBehaviour& behaviour : g_behaviour) {
            behaviour = SFakeBehaviour{};
        }
        g_tried.clear();
        m_table = {
            {3, "D3D8", "Direct3D 8", &MakeFake<0>, true, true},
            {1, "OpenGL", "OpenGL", &MakeFake<1>, true, true},
            {4, "SFTW", "Software Emulation", &MakeFake<2>, false, true},
        };
        m_request.mode.gameWidth = 800;
        m_request.mode.gameHeight = 600;
        m_request.mode.fullscreen = false;
        m_request.minimumVideoMemory = 16u << 20;
        m_request.caption = "Test";
    }

    Ostrel::SGraphicsChoice Choose() { return Ostrel::ChooseGraphicsBackEnd(m_table, m_request, nullptr, nullptr); }

    std::vector<CGraphicsDriverEntry> m_table;
    SGraphicsChoiceRequest m_request;
};

TEST_F(RendererChoiceTest, DefaultTableOrder)
{
    const std::span<const CGraphicsDriverEntry> table = Ostrel::GetGraphicsDriverTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].id, Ostrel::GRAPHICS_DRIVER_D3D8);
    EXPECT_EQ(table[1].id, Ostrel::GRAPHICS_DRIVER_OPENGL);
    EXPECT_EQ(table[2].id, Ostrel::GRAPHICS_DRIVER_SOFTWARE);
    EXPECT_STREQ(table[0].shortName, "D3D8");
    EXPECT_STREQ(table[1].longName, "OpenGL");
    EXPECT_STREQ(table[2].longName, "Software Emulation");
    EXPECT_TRUE(table[0].hardware);
    EXPECT_FALSE(table[2].hardware);
}

TEST_F(RendererChoiceTest, AutomaticChoiceFallsBackInTableOrder)
{
    g_behaviour[0].loads = false;
    g_behaviour[1].creates = false;
    const Ostrel::SGraphicsChoice choice = Choose();
    ASSERT_NE(choice.graphics, nullptr);
    EXPECT_EQ(g_tried, (std::vector<std::string>{"1", "2"}));
}

TEST_F(RendererChoiceTest, DisabledEntriesAreSkipped)
{
    m_table[0].enabled = false;
    m_table[1].enabled = false;
    ASSERT_NE(Choose().graphics, nullptr);
    EXPECT_EQ(g_tried, (std::vector<std::string>{"2"}));
}

TEST_F(RendererChoiceTest, ShortVideoMemorySkipsTheOtherHardwareDrivers)
{
    g_behaviour[0].creates = false;
    g_behaviour[0].freeMemory = 8u << 20;
    ASSERT_NE(Choose().graphics, nullptr);
    EXPECT_EQ(g_tried, (std::vector<std::string>{"0", "2"}));
}

TEST_F(RendererChoiceTest, UnknownMemoryOrMinimumNeverSkips)
{
    g_behaviour[0].creates = false;
    m_request.minimumVideoMemory = Ostrel::VIDEO_MEMORY_UNKNOWN;
    g_behaviour[0].freeMemory = 8u << 20;
    ASSERT_NE(Choose().graphics, nullptr);
    EXPECT_EQ(g_tried, (std::vector<std::string>{"0", "1"}));
}

TEST_F(RendererChoiceTest, RequestedDriverIsTriedAlone)
{
    m_request.requestedIndex = 2;
    ASSERT_NE(Choose().graphics, nullptr);
    EXPECT_EQ(g_tried, (std::vector<std::string>{"2"}));

    g_tried.clear();
    m_request.requestedIndex = 1;
    g_behaviour[1].creates = false;
    try {
        Choose();
        FAIL() << "a failing requested driver must end the choice";
    } catch (const Ostrel::CException& error) {
        EXPECT_STREQ(error.What(), "Unable to init Graphics driver");
    }
    EXPECT_EQ(g_tried, (std::vector<std::string>{"1"}));
}

TEST_F(RendererChoiceTest, NoDriverThrows)
{
    for (SFakeBehaviour& behaviour : g_behaviour) {
        behaviour.creates = false;
    }
    EXPECT_THROW(Choose(), Ostrel::CException);
    EXPECT_EQ(g_tried.size(), 3u);
}

TEST(GameArea, FourByThreeOnAWideDesktop)
{
    Ostrel::CDisplayMode mode;
    mode.gameWidth = 1024;
    mode.gameHeight = 768;
    mode.fullscreen = true;
    Ostrel::ComputeGameArea(mode, true, 1920, 1080);
    EXPECT_EQ(mode.displayWidth, 1920);
    EXPECT_EQ(mode.displayHeight, 1080);
    EXPECT_EQ(mode.gameAreaLeft, 240);
    EXPECT_EQ(mode.gameAreaTop, 0);
    EXPECT_EQ(mode.gameAreaRight, 1680);
    EXPECT_EQ(mode.gameAreaBottom, 1080);
    EXPECT_TRUE(mode.widescreen);

    Ostrel::CDisplayMode plain;
    plain.gameWidth = 1024;
    plain.gameHeight = 768;
    plain.fullscreen = true;
    Ostrel::ComputeGameArea(plain, false, 1920, 1080);
    EXPECT_EQ(plain.displayWidth, 1024);
    EXPECT_EQ(plain.displayHeight, 768);
    EXPECT_EQ(plain.gameAreaRight, 1024);
    EXPECT_FALSE(plain.widescreen);
}

TEST(GameArea, WindowOrSameAspectKeepsTheGameSize)
{
    Ostrel::CDisplayMode mode;
    mode.gameWidth = 1280;
    mode.gameHeight = 720;
    mode.fullscreen = true;
    Ostrel::ComputeGameArea(mode, true, 1920, 1080);
    EXPECT_EQ(mode.displayWidth, 1280);
    EXPECT_FALSE(mode.widescreen);

    mode.gameWidth = 800;
    mode.gameHeight = 600;
    mode.fullscreen = false;
    Ostrel::ComputeGameArea(mode, true, 1920, 1080);
    EXPECT_EQ(mode.displayWidth, 800);
    EXPECT_EQ(mode.gameAreaBottom, 600);
}

} // namespace
