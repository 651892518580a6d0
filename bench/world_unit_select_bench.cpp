#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/script/ScriptVillagers.h"
#include "game/world/script/XMLScript.h"
#include "game/world/units/KXUnit.h"

// One "unit_select" choice over 200 living villagers with every range given (age, builder, farmer,
// scientist, sick, and a unit_id no villager has, so that every villager is scored), against the
// floor: the same score rules over plain arrays of the same ages, skill levels and health, drawing
// the same random numbers. The counters give the floor measured in the same run and the ratio.
namespace {

namespace fs = std::filesystem;

constexpr int kVillagers = 200;
constexpr const char* kScript = "<level><script>"
                                "<unit_select age='20,40' builder='0.5,3' farmer='0,5' scientist='0.1,2' sick='true' "
                                "unit_id='9999'><unit_wait wait='100'/></unit_select>"
                                "</script></level>";

struct SPlainVillager {
    int32_t id = 0;
    int32_t age = 0;
    float builder = 0.0f;
    float scientist = 0.0f;
    bool sick = false;
    float health = 1.0f;
};

class CSelectFixture {
public:
    CSelectFixture() : m_path(fs::temp_directory_path() / ("ostrel_unit_select_bench_" + std::to_string(::getpid())))
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        for (int index = 0; index < kVillagers; ++index) {
            Ostrel::ref_ptr<CKXUnit> villager(new CKXUnit(&level));
            villager->Init(&level, nullptr, 5001 + index);
            villager->SetAge(static_cast<float>(10 + index % 50));
            villager->AddSkillPoints(ESkill::SKILL_BUILDER, (index % 7) * 4);
            villager->AddSkillPoints(ESkill::SKILL_SCIENCE, (index % 5) * 3);
            villager->UpdateSkillLevels();
            villager->SetSick(index % 10 == 0);
            villager->SetShownNeed(EUnitNeed::HEALTH, 0.5f + 0.05f * static_cast<float>(index % 10));
            villager->SetNeed(EUnitNeed::HEALTH, 0.5f + 0.05f * static_cast<float>(index % 10));
            level.AddObject(villager);
            villagers.push_back(villager);
            plain.push_back({villager->GetId(), villager->GetAge(), villager->GetSkillLevel(ESkill::SKILL_BUILDER),
                             villager->GetSkillLevel(ESkill::SKILL_SCIENCE), villager->IsSick(),
                             villager->GetNeed(EUnitNeed::HEALTH)});
        }
        fs::create_directories(m_path / "xml");
        std::ofstream(m_path / "xml/tasks.xml", std::ios::binary) << kScript;
        Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
        fileSystem.SetFolderMode(true);
        fileSystem.SetRootFolder(m_path.c_str());
        script.Bind(&level);
        script.LoadFile("xml/tasks.xml");
        select = dynamic_cast<KXXMLScript::SelectUnitCmd*>(script.GetChild(0));
    }
    ~CSelectFixture()
    {
        for (const auto& villager : villagers) {
            villager->Shutdown();
        }
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    CSelectFixture(const CSelectFixture&) = delete;
    CSelectFixture& operator=(const CSelectFixture&) = delete;

    CKXLevel level{nullptr, nullptr};
    CXMLScript script;
    KXXMLScript::SelectUnitCmd* select = nullptr;
    std::vector<Ostrel::ref_ptr<CKXUnit>> villagers;
    std::vector<SPlainVillager> plain;

private:
    fs::path m_path;
};

bool InRange(float value, float low, float high)
{
    return high > 0.0f && low <= value && value <= high;
}

// The same rules as the command's, over the arrays.
int32_t PlainChoice(const std::vector<SPlainVillager>& villagers, Ostrel::CRandomGenerator& random)
{
    constexpr int32_t wanted = 9999;
    int32_t best = -1;
    uint32_t bestScore = 0;
    for (const SPlainVillager& villager : villagers) {
        uint32_t score = random.Next() % 5;
        if (20 <= villager.age && villager.age <= 40) {
            score += random.Next() % 8 + 15;
        }
        if (InRange(villager.builder, 0.5f, 3.0f)) {
            score += random.Next() % 8 + 10;
        }
        if (InRange(villager.scientist, 0.1f, 2.0f)) {
            score += random.Next() % 5 + 10;
        }
        if (villager.sick && villager.health < 0.8f) {
            score += 10;
        }
        if (villager.id == wanted) {
            return villager.id;
        }
        if (score > bestScore) {
            best = villager.id;
            bestScore = score;
        }
    }
    return best;
}

void BM_UnitSelect200(benchmark::State& state)
{
    CSelectFixture fixture;
    Ostrel::GetRandomGenerator().Seed(7);
    for (auto _ : state) {
        fixture.select->Start();
        benchmark::DoNotOptimize(fixture.select->GetChosen().get());
    }
    const auto iterations = static_cast<int64_t>(state.iterations());
    state.SetItemsProcessed(iterations);
    // The floor over as many choices, in the same run.
    Ostrel::CRandomGenerator random(7);
    const auto begin = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < iterations; ++i) {
        benchmark::DoNotOptimize(PlainChoice(fixture.plain, random));
    }
    const double floorUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count() /
        static_cast<double>(iterations);
    // The command timed the same way, for the ratio.
    const auto again = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < iterations; ++i) {
        fixture.select->Start();
        benchmark::DoNotOptimize(fixture.select->GetChosen().get());
    }
    const double selectUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - again).count() /
        static_cast<double>(iterations);
    state.counters["floor_us"] = floorUs;
    state.counters["ratio"] = floorUs > 0.0 ? selectUs / floorUs : 0.0;
    state.counters["select_us"] = selectUs;
    state.counters["villagers"] = static_cast<double>(fixture.plain.size());
}
BENCHMARK(BM_UnitSelect200)->Unit(benchmark::kMicrosecond);

// The floor alone.
void BM_PlainSelect200(benchmark::State& state)
{
    CSelectFixture fixture;
    Ostrel::CRandomGenerator random(7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainChoice(fixture.plain, random));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PlainSelect200)->Unit(benchmark::kMicrosecond);

} // namespace
