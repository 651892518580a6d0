#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/File.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/XMLScript.h"

// One update of a script tree of 1,000 commands that mostly wait (200 scenarios on marks nobody
// sets, 200 events on level events nobody raises, loops and conditions around running waits, plain
// waits), against the floor: one virtual call per node over 1,000 nodes that read the same marks,
// event flags and timers.
namespace {

namespace fs = std::filesystem;

constexpr int kScenarios = 200;
constexpr int kEvents = 200;
constexpr int kLoops = 50;
constexpr int kConditions = 50;
// Long enough that no wait ends while the benchmark runs.
constexpr const char* kLongWait = "<wait time='100:00:00'/>";

// 200 scenarios and 200 events with one wait each (800), 50 loops and 50 conditions with one wait
// each (200): 1,000 commands below the root.
const std::string& FlowScript()
{
    static const std::string text = [] {
        std::string xml = "<level><script>\n";
        for (int i = 0; i < kScenarios; ++i) {
            xml += "<scenario from_mark='mark" + std::to_string(i) + "'>" + kLongWait + "</scenario>\n";
        }
        for (int i = 0; i < kEvents; ++i) {
            xml += "<event on_trigger='ON_ADS_TVSET'>" + std::string(kLongWait) + "</event>\n";
        }
        for (int i = 0; i < kLoops; ++i) {
            xml += "<repeat count='5'>" + std::string(kLongWait) + "</repeat>\n";
        }
        for (int i = 0; i < kConditions; ++i) {
            xml += "<if_mark set='open'>" + std::string(kLongWait) + "</if_mark>\n";
        }
        return xml + "</script></level>\n";
    }();
    return text;
}

class CFlowFixture {
public:
    CFlowFixture() : m_path(fs::temp_directory_path() / ("ostrel_flow_bench_" + std::to_string(::getpid())))
    {
        fs::create_directories(m_path / "xml");
        std::ofstream(m_path / "xml/tasks.xml", std::ios::binary) << FlowScript();
        Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
        fileSystem.SetFolderMode(true);
        fileSystem.SetRootFolder(m_path.c_str());
        script.Bind(&level);
        script.SetVariable("open", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
        script.LoadFile("xml/tasks.xml");
        // The loops and conditions start their waits.
        script.Update(0.001f);
    }
    ~CFlowFixture()
    {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    CFlowFixture(const CFlowFixture&) = delete;
    CFlowFixture& operator=(const CFlowFixture&) = delete;

    CKXLevel level{nullptr, nullptr};
    CXMLScript script;

private:
    fs::path m_path;
};

void BM_ScriptFlowUpdate1000(benchmark::State& state)
{
    CFlowFixture fixture;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.script.Update(0.001f));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
    // 500: the scenarios, events, loops and conditions at the top, each holding one wait.
    state.counters["top_level"] = static_cast<double>(fixture.script.GetChildCount());
    size_t started = 0;
    for (size_t i = 0; i < fixture.script.GetChildCount(); ++i) {
        started += fixture.script.GetChild(i)->IsStarted() ? 1 : 0;
    }
    // 300: the events, loops and conditions; the scenarios wait for their marks unstarted.
    state.counters["started"] = static_cast<double>(started);
}
BENCHMARK(BM_ScriptFlowUpdate1000)->Unit(benchmark::kMicrosecond);

// The floor: the same reads, each node one virtual call.
class INode {
public:
    virtual ~INode() = default;
    virtual bool Update(float dt) = 0;
};

class CMarkNode final : public INode {
public:
    CMarkNode(const CXMLScript& script, std::string mark) : m_script(script), m_mark(std::move(mark)) {}
    bool Update(float) override { return !m_script.HasVariable(m_mark); }

private:
    const CXMLScript& m_script;
    std::string m_mark;
};

class CFlagNode final : public INode {
public:
    explicit CFlagNode(const CKXLevel& level) : m_level(level) {}
    bool Update(float) override { return m_level.GetEventFlag(67) == 0; }

private:
    const CKXLevel& m_level;
};

class CTimerNode final : public INode {
public:
    bool Update(float dt) override
    {
        m_elapsed += dt;
        return m_elapsed < 360000.0f;
    }

private:
    float m_elapsed = 0.0f;
};

void BM_VirtualFloor1000(benchmark::State& state)
{
    CFlowFixture fixture;
    std::vector<std::unique_ptr<INode>> nodes;
    for (int i = 0; i < kScenarios; ++i) {
        nodes.push_back(std::make_unique<CMarkNode>(fixture.script, "mark" + std::to_string(i)));
        nodes.push_back(std::make_unique<CTimerNode>());
    }
    for (int i = 0; i < kEvents; ++i) {
        nodes.push_back(std::make_unique<CFlagNode>(fixture.level));
        nodes.push_back(std::make_unique<CTimerNode>());
    }
    for (int i = 0; i < kLoops + kConditions; ++i) {
        nodes.push_back(std::make_unique<CMarkNode>(fixture.script, "open"));
        nodes.push_back(std::make_unique<CTimerNode>());
    }
    for (auto _ : state) {
        bool running = false;
        for (const std::unique_ptr<INode>& node : nodes) {
            running = node->Update(0.001f) || running;
        }
        benchmark::DoNotOptimize(running);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(nodes.size()));
}
BENCHMARK(BM_VirtualFloor1000)->Unit(benchmark::kMicrosecond);

} // namespace
