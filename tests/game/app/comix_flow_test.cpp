// The comics in the program's own application on a data folder of its own, under SDL's offscreen
// video and dummy audio, on a clock forty times as fast: the main menu's first play runs the intro
// to the new game, once through the skip button's command and once by clicks alone, and the final
// comic runs to the continued game. The other screens are recording parts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "game/app/ComixPart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ComixLayouts.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

enum class EInput { Skip, Clicks, None };

// The program's application on a fast clock; it skips or clicks through the intro as told, notes
// the game time from the comic's start to its end, and gives up after fifteen minutes of game time.
class CComixGame final : public CKXGameApplication {
public:
    void OnGameInit() override
    {
        CKXGameApplication::OnGameInit();
        GetClock().SetSpeedFactor(40.0);
    }
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXEngine* engine = GetEngine();
        auto* intro = engine != nullptr ? dynamic_cast<CKXComixPart*>(engine->GetPart(PART_SLOT_INTRO_COMIC)) : nullptr;
        if (intro != nullptr && intro->IsActive() && intro->GetComixDesktop() != nullptr) {
            if (introStart < 0.0) {
                introStart = time;
            }
            if (input == EInput::Skip && time - introStart > 3.0 && !skipped) {
                skipped = true;
                intro->GetComixDesktop()->OnCommand(CKXComixDesktop::SKIP_COMMAND, nullptr);
            }
            // Down for one step, up for the next two.
            if (input == EInput::Clicks) {
                const int phase = clickSteps++ % 3;
                if (phase == 0) {
                    GetInput().OnMouseButtonDown(0);
                } else if (phase == 1) {
                    GetInput().OnMouseButtonUp(0);
                }
            }
        }
        auto* final =
            engine != nullptr ? dynamic_cast<CFinalComixPart*>(engine->GetPart(PART_SLOT_FINAL_COMIC)) : nullptr;
        if (final != nullptr && final->IsActive() && introStart < 0.0) {
            introStart = time;
        }
        const int state = engine != nullptr ? engine->GetState() : SCREEN_STATE_NONE;
        if ((state == SCREEN_STATE_NEW_GAME || state == SCREEN_STATE_CONTINUE) && introStart >= 0.0 && newGameAt < 0.0) {
            newGameAt = time - introStart;
        }
        if (time > 900.0) {
            RequestQuit();
        }
    }

    EInput input = EInput::None;
    // Of the intro or the final comic.
    double introStart = -1.0;
    // The request for the new or the continued game.
    double newGameAt = -1.0;
    bool skipped = false;
    int clickSteps = 0;
};

// Recording parts but the loading screen and the two comics, which are the program's own.
const PartFactoryTable& ComixFactories()
{
    static const PartFactoryTable table = {
        &ScreenTest::MakeRecordingPart<0>, &ScreenTest::MakeRecordingPart<1>, &ScreenTest::MakeRecordingPart<2>,
        &ScreenTest::MakeRecordingPart<3>, GetProgramPartFactories()[PART_SLOT_LOADING],
        GetProgramPartFactories()[PART_SLOT_INTRO_COMIC], GetProgramPartFactories()[PART_SLOT_FINAL_COMIC],
        &ScreenTest::MakeRecordingPart<7>,
    };
    return table;
}

// The main menu asks for the comic; the game that follows asks to quit. The call log and the
// seconds from the intro's start to the new game go to "calls.txt".
int RunProgram(const OstrelTest::CScratchFolder& folder, int comicState, EInput input)
{
    return OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        const ScreenTest::CFactoryScope factories(ComixFactories());
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestState = SCREEN_STATE_MAIN_MENU;
        ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestState = comicState;
        ScreenTest::Scripts()[PART_SLOT_GAME].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_GAME].requestState = SCREEN_STATE_QUIT;
        const std::unique_ptr<CComixGame> application = CKXGameApplication::Create<CComixGame>();
        application->input = input;
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        std::ofstream calls(folder / "calls.txt");
        for (const std::string& call : ScreenTest::CallLog()) {
            calls << call << "\n";
        }
        calls << "newgame " << application->newGameAt << "\n";
        return code;
    });
}

void WriteComixFolder(const OstrelTest::CScratchFolder& folder)
{
    const DemoData::SLayoutFile loading = ScreenTest::MakeLoadingLayout();
    ScreenTest::WriteDataFolder(folder, &loading);
    DemoData::SLayoutFile common = ComixTest::MakeCommonDialogs();
    common.layers.push_back(ScreenTest::MakeCommonMenuLayout().layers.front());
    const fs::path place = folder / "data/place";
    fs::remove(place / "CommonMenuDlg.place");
    OstrelTest::WriteBytes(place / "CommonMenuDlg.place", DemoData::WritePlaceFile(common, {}));
    for (const DemoData::SLayoutFile& layout : {ComixTest::MakeIntroLayout(), ComixTest::MakeFinalLayout()}) {
        fs::remove(place / fs::path(layout.name).filename());
        OstrelTest::WriteBytes(folder / "data" / layout.name, DemoData::WritePlaceFile(layout, {}));
    }
}

using ScreenTest::ReadCalls;
using ScreenTest::LogOf;

bool Has(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

double NewGameSeconds(const std::vector<std::string>& calls)
{
    for (const std::string& call : calls) {
        if (call.rfind("newgame ", 0) == 0) {
            return std::stod(call.substr(8));
        }
    }
    return -1.0;
}

TEST(ComixFlowTest, TheIntroLeadsToTheNewGameBySkipOrByClicks)
{
    const struct {
        EInput input;
        double latest;
    } cases[] = {{EInput::Skip, 10.0}, {EInput::Clicks, 200.0}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.input == EInput::Skip ? "skip" : "clicks");
        const OstrelTest::CScratchFolder folder;
        WriteComixFolder(folder);
        const int exitCode = RunProgram(folder, SCREEN_STATE_INTRO_COMIC, entry.input);
        const std::string log = LogOf(folder);
        ASSERT_EQ(exitCode, 0) << log;
        EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
        const std::vector<std::string> calls = ReadCalls(folder / "calls.txt");
        EXPECT_TRUE(Has(calls, "3:StartNewGame")) << log;
        const double seconds = NewGameSeconds(calls);
        EXPECT_GT(seconds, 0.0);
        // Well before the 261.5 s that the intro takes without input.
        EXPECT_LT(seconds, entry.latest);
    }
}

TEST(ComixFlowTest, TheFinalComicRunsToTheContinuedGame)
{
    const OstrelTest::CScratchFolder folder;
    WriteComixFolder(folder);
    const int exitCode = RunProgram(folder, SCREEN_STATE_FINAL_COMIC, EInput::None);
    const std::string log = LogOf(folder);
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
    const std::vector<std::string> calls = ReadCalls(folder / "calls.txt");
    EXPECT_TRUE(Has(calls, "3:LoadGame")) << log;
    // Every wait of the script, without input.
    EXPECT_GE(NewGameSeconds(calls), 520.0);
}

} // namespace
