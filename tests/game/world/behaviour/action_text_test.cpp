// The patterns' action texts on the demo data set's locale file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"

namespace {

// Opens the locale manager on the demo data for each test and closes it again, because the manager
// is a singleton that would otherwise carry over.
class ActionTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root must be in place before the locale manager opens.
        m_root = std::make_unique<OstrelTest::CFileSystemRoot>(std::filesystem::path(OSTREL_DEMO_DIR) / "data");
        ASSERT_TRUE(m_root->IsSet());
        CKXLocaleManager::GetInstance().Open();
        CKXLocaleManager::GetInstance().SetLanguage("");
    }
    void TearDown() override { CKXLocaleManager::GetInstance().Close(); }

    std::unique_ptr<OstrelTest::CFileSystemRoot> m_root;
};

TEST_F(ActionTextTest, EveryActionKeyOfTheTableHasItsText)
{
    // Begins before the first lookup, so a warning from any key in the loop is caught.
    OstrelTest::CLogCapture capture;
    KXPatterns::CBasePattern pattern(0);
    EXPECT_STREQ(pattern.GetName().c_str(), "Resting");
    for (const SPatternRow& row : GetPatternRows()) {
        // One row can hold several keys separated by white space; the stream splits them.
        std::istringstream keys(row.actionKeys);
        std::string key;
        while (keys >> key) {
            pattern.SetName(key.c_str());
            // A name that still equals its key would mean that no text was found for it.
            EXPECT_STRNE(pattern.GetName().c_str(), key.c_str()) << row.id;
        }
    }
    EXPECT_FALSE(capture.Contains("WARNING: "));
}

TEST_F(ActionTextTest, ThePatternOfALivingUnitNamesIt)
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit(new KXObjects::CKXBaseUnit());
    unit->Init(nullptr, nullptr, 5001);
    unit->SetName("Clara");
    auto* pattern = new KXPatterns::CBasePattern(0);
    unit->SetCommand(pattern);
    pattern->SetName("ACT_DEAD");
    EXPECT_STREQ(pattern->GetName().c_str(), "Clara has passed away");
    unit->Shutdown();
    // With no unit to take a name from, the placeholder stays in the text as it is.
    KXPatterns::CBasePattern orphan(0);
    orphan.SetName("ACT_DEAD");
    EXPECT_STREQ(orphan.GetName().c_str(), "{name} has passed away");
}

} // namespace
