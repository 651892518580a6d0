// The level script in the real program on the demo data: a new game loads "xml/tasks.xml" in its
// second loading step, runs it in every level update (the demo's block sets its variables to the
// values of their formulas over the level's money, then waits at its first task, before the mark
// DEMO_INTRO_DONE), and the running script's record reads back into a fresh script loaded from the
// same file to the same bytes, with the block still open.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/menu/MenuState.h"
#include "game/app/KXGameApplication.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/script/XMLScript.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 12;

std::vector<uint8_t> SaveRecord(CXMLScript& script)
{
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    script.Serialize(archive);
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

// "finished" once the demo's one block has run to its end, and whether the mark is set.
std::string BlockAndMark(const CXMLScript& script)
{
    const KXXMLScript::CBaseCmd* block = script.GetChild(0);
    const bool finished = block != nullptr && block->IsStarted() && block->IsFinished();
    return std::string(finished ? "block finished" : "block open") + ", mark " +
           (script.HasVariable("DEMO_INTRO_DONE") ? "set" : "absent");
}

std::string Variable(const CXMLScript& script, const char* name)
{
    const Ostrel::ref_ptr<KXObjects::CUserData> value = script.FindVariable(name);
    return value == nullptr ? "absent" : std::to_string(value->GetFloat());
}

using ScreenTest::GameScreenUnderDialogs;

// Once the game screen runs, notes the script before and after some level updates, then quits;
// the notes go to "script.txt" of the current folder.
class CScriptProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = GameScreenUnderDialogs(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (m_frames < 0) {
            return;
        }
        if (time > 90.0) {
            Finish("timeout");
            return;
        }
        if (level == nullptr || level->GetScript() == nullptr) {
            return;
        }
        CXMLScript& script = *level->GetScript();
        if (m_frames++ == 0) {
            m_notes << "loaded " << (script.IsLoaded() ? "yes" : "no") << ", " << script.GetChildCount()
                    << " commands, level " << (script.GetLevel() == level ? "bound" : "unbound") << "\n";
            return;
        }
        // Counted from the level's first update on: on a loaded machine the screen shows the game
        // some frames before the level's clock moves.
        if (level->GetGameTime() <= 0.0f) {
            m_frames = 1;
            return;
        }
        if (m_frames < kFrames) {
            return;
        }
        m_notes << "money " << level->GetMoney() << ", demo_money " << Variable(script, "demo_money")
                << ", demo_money_seen " << Variable(script, "demo_money_seen") << "\n"
                << BlockAndMark(script) << "\n";
        for (const int32_t id : {ELevelObjectID::HOUSE_1, ELevelObjectID::FOOD_STORAGE, ELevelObjectID::MARKET}) {
            const auto* building = dynamic_cast<const KXObjects::CKXBuilding*>(level->GetObjectByID(id).get());
            m_notes << id << (building != nullptr && building->IsVisible() ? " visible" : " hidden")
                    << (building != nullptr && building->GetConstructionState() == 2 ? " built" : " not built") << "\n";
        }
        script.SetVariable("test_mark", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
        script.SetOnceFlag(17, true);
        const std::vector<uint8_t> saved = SaveRecord(script);
        CXMLScript fresh;
        fresh.LoadFile("xml/tasks.xml");
        Ostrel::CMemoryFile in(saved.data(), static_cast<int>(saved.size()));
        Ostrel::CArchive reader(in, false);
        fresh.Serialize(reader);
        m_notes << "restored " << fresh.GetVariableCount() << " variables, key 17 "
                << (fresh.IsOnceFlagUsed(17) ? "used" : "free") << ", "
                << (SaveRecord(fresh) == saved ? "same bytes" : "other bytes") << "\n"
                << "restored " << BlockAndMark(fresh) << "\n";
        Finish("done");
    }

private:
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        OstrelTest::WriteBytes(fs::current_path() / "script.txt", OstrelTest::Bytes(m_notes.str()));
        m_frames = -1;
        RequestQuit();
    }

    std::ostringstream m_notes;
    int m_frames = 0;
};

TEST(LevelScriptRunTest, TheDemoScriptLoadsRunsEveryUpdateAndItsRecordReadsBack)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const int code = ScreenTest::RunNewGameInChild<CScriptProbe>(folder, [](CScriptProbe&) {});
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    ASSERT_TRUE(fs::exists(folder / "script.txt")) << log;
    // The demo defines start a new game with 300.
    EXPECT_EQ(OstrelTest::ReadText(folder / "script.txt"),
              "loaded yes, 1 commands, level bound\n"
              "money 300, demo_money 300.000000, demo_money_seen 1.000000\n"
              "block open, mark absent\n"
              "130 visible built\n50 visible built\n152 visible built\n"
              "restored 3 variables, key 17 used, same bytes\n"
              "restored block open, mark absent\n"
              "done\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
    // The survey line of the demo script: the new game's money and its three villagers.
    EXPECT_NE(log.find("DEMO money 300 population 3"), std::string::npos) << log;
}

} // namespace
