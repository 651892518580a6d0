// The level script orders a villager in the real program on the demo data set: a script of the
// test's own selects villager 5002, walks it to the food storage, which it reaches and waits at,
// and then makes it hungry; the block ends once the orders are done.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/script/XMLScript.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScriptedClockProbe.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScript = "<level><script>"
                                "<unit_select unit_id=\"5002\" select=\"true\">"
                                "<unit_move object=\"PALACE\"/>"
                                "<unit_move object=\"FOOD_STORAGE\" wait=\"1\"/>"
                                "<unit_param type=\"HUNGRY\" add=\"-0.9\" minmax=\"0.05,0.15\"/>"
                                "</unit_select>"
                                "</script></level>";

// How near the villager's middle comes to its goal varies from run to run, more on a busy machine
// (11 pixels seen): the storage counts as reached within one walk-grid cell's diagonal.
constexpr double kReach = CBitMask2D::kCellSize * 1.4143;

class COrdersProbe final : public ScreenTest::CScriptedClockProbe {
protected:
    void Step(CKXLevel& level) override
    {
        auto* unit = dynamic_cast<CKXUnit*>(level.GetObjectByID(5002).get());
        const Ostrel::ref_ptr<KXObjects::IGameObject> storage = level.GetObjectByID(ELevelObjectID::FOOD_STORAGE);
        CXMLScript* script = level.GetScript();
        if (unit == nullptr || storage == nullptr || script == nullptr || script->GetChild(0) == nullptr) {
            report << "missing villager, storage or script\n";
            m_done = true;
            RequestQuit();
            return;
        }
        if (m_frame == 0) {
            ScreenTest::HoldDecisionMaker(level);
        }
        const Ostrel::Geometry::CPoint at = unit->GetLocation();
        const Ostrel::Geometry::CPoint goal = storage->GetApproachPoint(unit);
        const double distance = std::hypot(static_cast<double>(at.x - goal.x), static_cast<double>(at.y - goal.y));
        // The villager may start next to the storage; its first order takes it to the palace.
        m_start = std::max(m_start, distance);
        m_nearest = std::min(m_nearest, distance);
        if (m_frame == 1) {
            report << "selected " << (level.GetSelectedUnit().get() == unit ? "5002" : "another") << "\n";
        }
        const KXXMLScript::CBaseCmd* block = script->GetChild(0);
        if (!(block->IsStarted() && block->IsFinished())) {
            return;
        }
        report << "walked from afar " << (m_start > 40.0) << "\n"
               << "reached the storage " << (m_nearest <= kReach) << "\n"
               << "hungry " << (unit->GetNeed(EUnitNeed::HUNGRY) >= 0.05f && unit->GetNeed(EUnitNeed::HUNGRY) <= 0.15f)
               << "\n";
        m_done = true;
        RequestQuit();
    }
    double TimeOut() const override { return 150.0; }

private:
    double m_start = 0.0;
    double m_nearest = 1.0e9;
};

TEST(ScriptVillagerOrdersRunTest, AScriptWalksAVillagerToTheFoodStorageAndMakesItHungry)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.folder.xml", folder / "Settings.xml");
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kScript));
    const auto& [code, log, report] = ScreenTest::RunLevelProbeIn<COrdersProbe>(folder);
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(report, "selected 5002\nwalked from afar 1\nreached the storage 1\nhungry 1\n") << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
