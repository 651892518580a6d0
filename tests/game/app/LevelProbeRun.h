#pragma once

// The setup the level probes share: the demo data set in a scratch folder, the real program run
// from its start into a new game in a child process, and what the probe reported and the program
// logged read back.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/decor/LostObjectsMgr.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXAI.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/ScratchFolder.h"

namespace ScreenTest {

// Once the game screen runs, hands its level to `Step` at every update; after `TimeOut` seconds
// of program time "timed out" goes into the report and the program quits.
class CLevelProbe : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        // A frame that covers several update steps runs them all, also those after a quit.
        if (IsQuitRequested()) {
            return;
        }
        CKXGamePart* game = RunningGameScreen(*this);
        if (CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr) {
            Step(*level);
        }
        if (time > TimeOut()) {
            report += "timed out\n";
            OnTimeOut();
            RequestQuit();
        }
    }

    std::string report;

protected:
    virtual void Step(CKXLevel& level) = 0;
    virtual double TimeOut() const { return 120.0; }
    virtual void OnTimeOut() {}
};

// Hands the level to `Step` at every update from its first running frame on (the screen shows
// the game a few frames before it runs), counting the frames, until the probe sets `m_done`; after
// `TimeOut` seconds of program time "timed out at frame N" goes into the report and the program
// quits.
class CFrameProbe : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        // A frame that covers several update steps runs them all, also those after a quit.
        if (IsQuitRequested()) {
            return;
        }
        if (time > TimeOut()) {
            report << "timed out at frame " << m_frame << "\n";
            RequestQuit();
            return;
        }
        CKXGamePart* game = RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr || m_done || level->GetGameTime() <= 0.0f) {
            return;
        }
        Step(*level);
        ++m_frame;
    }

    std::ostringstream report;

protected:
    virtual void Step(CKXLevel& level) = 0;
    virtual double TimeOut() const { return 90.0; }

    // The probe has seen what it came for: no more steps, and the program ends.
    void Finish()
    {
        m_done = true;
        RequestQuit();
    }

    int m_frame = 0;
    bool m_done = false;
};

struct SProbeRun {
    int code = -1;
    std::string log;
    std::string report;
};

// A probe's report, kept as text or written as a stream.
inline const std::string& ReportText(const std::string& report) { return report; }
inline std::string ReportText(const std::ostringstream& report) { return report.str(); }

// Runs the probe from the start into the screen state the main menu asks for (a new game, or
// Continue of the game saved in `folder`) on the data already in `folder`, on the parts of `parts`.
template <typename TProbe>
SProbeRun RunFromMenuProbeIn(const OstrelTest::CScratchFolder& folder, int state,
                             const PartFactoryTable& parts = GameScreenFactories())
{
    namespace fs = std::filesystem;
    SProbeRun run;
    fs::remove(folder / "probe.txt");
    run.code = RunFromMenuInChild<TProbe>(folder, state, [&](TProbe& application) {
        OstrelTest::WriteBytes(folder / "probe.txt", OstrelTest::Bytes(ReportText(application.report)));
    }, parts);
    run.log = LogOf(folder);
    run.report = fs::exists(folder / "probe.txt") ? OstrelTest::ReadText(folder / "probe.txt") : "none";
    return run;
}

// Runs the probe from the start into a new game on the data already in `folder`.
template <typename TProbe>
SProbeRun RunLevelProbeIn(const OstrelTest::CScratchFolder& folder)
{
    return RunFromMenuProbeIn<TProbe>(folder, SCREEN_STATE_NEW_GAME);
}

// Runs the probe on the demo data set from the start into a new game.
template <typename TProbe>
SProbeRun RunLevelProbe()
{
    const OstrelTest::CScratchFolder folder;
    UseDemoData(folder);
    return RunLevelProbeIn<TProbe>(folder);
}

// The probe reported every line, did not time out, and the program logged no exception.
inline void ExpectReported(const SProbeRun& run, std::initializer_list<const char*> lines)
{
    for (const char* line : lines) {
        EXPECT_NE(run.report.find(line), std::string::npos) << line << "\n" << run.report;
    }
    EXPECT_EQ(run.report.find("timed out"), std::string::npos) << run.report;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

// How often the part occurs in the text.
inline size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The level's villagers in the registry's order (customers are units but not villagers).
inline std::vector<Ostrel::ref_ptr<CKXUnit>> CollectVillagers(CKXLevel& level)
{
    std::vector<Ostrel::ref_ptr<CKXUnit>> villagers;
    CKXUnitsList* units = level.GetUnitsList();
    for (Ostrel::ref_ptr<KXObjects::IGameObject> unit = units->GetFirst(); unit != nullptr; unit = units->GetNext()) {
        if (auto* villager = dynamic_cast<CKXUnit*>(unit.get())) {
            villagers.emplace_back(villager);
        }
    }
    return villagers;
}

// The decision maker hands every free villager whatever its draws make; a run that steers its
// villagers itself holds every candidate on a long timer so that no draw takes one of them away.
inline void HoldDecisionMaker(CKXLevel& level)
{
    const CKXAI* ai = level.GetDecisionMaker();
    for (int32_t category = 0; category < CKXAI::kCategoryCount; ++category) {
        for (const int32_t id : ai->GetCandidates(category).patterns) {
            level.GetTimers().StartTimer(id, 1.0e6f);
        }
    }
}

// The level's search for lost things under way, if one is: the one not yet on its way out.
inline KXObjects::CLostObjectsMgr* FindLostObjectsSearch(CKXLevel& level)
{
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    level.CollectObjects(objects);
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
        if (auto* search = dynamic_cast<KXObjects::CLostObjectsMgr*>(object.get());
            search != nullptr && !search->IsPendingRemoval()) {
            return search;
        }
    }
    return nullptr;
}

} // namespace ScreenTest
