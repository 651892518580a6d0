#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Settings.h"
#include "engine/foundation/XmlFile.h"
#include "fuzz/settings_entry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace Ostrel {
namespace {

using OstrelTest::Bytes;
using OstrelTest::CLogCapture;
using OstrelTest::CScratchFolder;
using OstrelTest::WriteBytes;

const char* const kDrivers[] = {"D3D8", "OpenGL", "SFTW"};

// Records what the settings file asks of the application, in order.
class CRecordingTarget : public ISettingsFileTarget {
public:
    void SetDebug(bool debug) override { calls.push_back(std::string("debug=") + (debug ? "1" : "0")); }
    void SetPackFile(bool packFile) override { calls.push_back(std::string("packfile=") + (packFile ? "1" : "0")); }
    void SetUsePerMachineFolder(bool use) override { calls.push_back(std::string("permachine=") + (use ? "1" : "0")); }
    void ResolveDataFolder() override { calls.push_back("resolve"); }
    bool IsLoggingOn() const override { return loggingOn; }
    void ReopenLog() override { calls.push_back("reopen"); }
    void ReadSettings(CSettingsRecord& record, const CXMLNode& root) override
    {
        calls.push_back("read:" + std::string(root.GetName().c_str()));
        ReadWindowSizeSetting(root, record.width, record.height);
    }

    bool loggingOn = true;
    std::vector<std::string> calls;
};

class SettingsTest : public ::testing::Test {
protected:
    ~SettingsTest() override { CLog::GetInstance()->SetLevel(CLog::kDefaultLevel); }

    CSettingsRecord Read(const std::string& text)
    {
        const auto path = m_folder / "Settings.xml";
        WriteBytes(path, Bytes(text));
        CSettingsRecord record;
        ReadSettingsFile(path.c_str(), kDrivers, m_target, record);
        return record;
    }

    CScratchFolder m_folder;
    CLogCapture m_log{m_folder};
    CRecordingTarget m_target;
};

TEST_F(SettingsTest, CompleteFileSetsEveryChoice)
{
    const CSettingsRecord record = Read(R"(<app_settings>
        <render driver="OpenGL" fullscreen="0" bpp32="1" window_size="1024,768"/>
        <settings debug="0" packfile="1" loglevel="2" save_local="0"/>
    </app_settings>)");
    EXPECT_EQ(record.driverIndex, 1);
    EXPECT_EQ(record.fullscreen, 0);
    EXPECT_EQ(record.bpp32, 1);
    EXPECT_EQ(record.width, 1024);
    EXPECT_EQ(record.height, 768);
    EXPECT_EQ(CLog::GetInstance()->GetLevel(), 2);
    const std::vector<std::string> expected = {"debug=0",  "packfile=1", "permachine=1",
                                               "resolve", "reopen",     "read:app_settings"};
    EXPECT_EQ(m_target.calls, expected);
}

TEST_F(SettingsTest, SaveLocalResolvesTheFolderEvenWithoutALog)
{
    m_target.loggingOn = false;
    Read("<app_settings><settings save_local='yes'/></app_settings>");
    const std::vector<std::string> expected = {"permachine=0", "resolve", "read:app_settings"};
    EXPECT_EQ(m_target.calls, expected);
}

TEST_F(SettingsTest, DriverIsMatchedInAnyLetterCase)
{
    EXPECT_EQ(Read("<app_settings><render driver='opengl'/></app_settings>").driverIndex, 1);
    EXPECT_EQ(Read("<app_settings><render driver='sftw'/></app_settings>").driverIndex, 2);
    EXPECT_EQ(Read("<app_settings><render driver='GL'/></app_settings>").driverIndex, -1);
    EXPECT_TRUE(m_log.Contains("WARNING: Settings: render driver='GL'"));
}

TEST_F(SettingsTest, NonsenseValuesKeepTheirDefaultsWithAWarning)
{
    const CSettingsRecord record = Read(
        "<app_settings><render fullscreen='maybe' bpp32='2' window_size='0,768'/>"
        "<settings debug='sure' loglevel='-3'/></app_settings>");
    EXPECT_EQ(record.fullscreen, -1);
    EXPECT_EQ(record.bpp32, -1);
    EXPECT_EQ(record.width, -1);
    EXPECT_EQ(CLog::GetInstance()->GetLevel(), CLog::kDefaultLevel);
    const std::vector<std::string> expected = {"read:app_settings"};
    EXPECT_EQ(m_target.calls, expected);
    EXPECT_TRUE(m_log.Contains("WARNING: Settings: "));
    for (const char* warning : {"fullscreen='maybe'", "bpp32='2'", "window_size='0,768'", "debug='sure'",
                                "loglevel='-3'"}) {
        EXPECT_TRUE(m_log.Contains(warning)) << warning;
    }
    EXPECT_EQ(Read("<app_settings><settings loglevel='abc'/></app_settings>").fullscreen, -1);
    EXPECT_TRUE(m_log.Contains("loglevel='abc'"));
}

TEST_F(SettingsTest, RootNameMustMatchExactly)
{
    const CSettingsRecord record = Read("<App_Settings><render fullscreen='1'/></App_Settings>");
    EXPECT_EQ(record.fullscreen, -1);
    EXPECT_TRUE(m_target.calls.empty());
    EXPECT_TRUE(m_log.Contains("'App_Settings', not 'app_settings'"));
}

TEST_F(SettingsTest, MissingFileReadsNothingAndMalformedFileThrows)
{
    CSettingsRecord record;
    ReadSettingsFile((m_folder / "absent.xml").c_str(), kDrivers, m_target, record);
    ReadSettingsFile("", kDrivers, m_target, record);
    EXPECT_EQ(record.fullscreen, -1);
    EXPECT_TRUE(m_target.calls.empty());
    EXPECT_THROW(Read("<app_settings><render></app_settings>"), CException);
}

TEST(SettingsDisplayMode, GivenChoicesOverrideTheMode)
{
    CDisplayMode mode;
    mode.fullscreen = true;
    mode.colourBits = 24;
    CSettingsRecord record;
    ApplySettingsToDisplayMode(record, mode);
    EXPECT_TRUE(mode.fullscreen);
    EXPECT_EQ(mode.colourBits, 24);

    record.fullscreen = 0;
    record.bpp32 = 0;
    record.verticalSync = 2;
    record.topmost = 0;
    ApplySettingsToDisplayMode(record, mode);
    EXPECT_FALSE(mode.fullscreen);
    EXPECT_EQ(mode.colourBits, 16);
    EXPECT_TRUE(mode.verticalSync);
    EXPECT_FALSE(mode.topmost);
}

const std::string kSettingsCorpusFolder = std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/settings";

TEST(SettingsFuzzCorpus, ReplaysEveryFile)
{
    const int level = CLog::GetInstance()->GetLevel();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSettingsCorpusFolder)) {
        const std::string bytes = OstrelTest::ReadText(entry.path());
        OstrelFuzz::RunSettingsInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++files;
    }
    EXPECT_GE(files, 4);
    EXPECT_EQ(CLog::GetInstance()->GetLevel(), level);
}

} // namespace
} // namespace Ostrel
