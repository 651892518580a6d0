/*
 * Measures how long lottery tickets take to save, load and identify, next to the least work that
 * the same bytes could cost. Each benchmark builds a script as a string, and STicketLevel puts it
 * through a temporary file into a level, so the tickets come from the game's own script loader.
 * The two record benchmarks then activate the tickets before WriteRecord turns the manager into
 * bytes. The two id benchmarks use a single ticket reached through the script's first child. Setup
 * stays outside the timed loops, and each benchmark has a level of its own.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "bench/WorldBenchSupport.h"
#include "engine/app/StartupTypes.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/script/ScriptEconomy.h"
#include "game/world/script/XMLScript.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/trash/LotteryTicketManager.h"

// The ticket manager's record with 100 active tickets (each five blocks deep, so that its path key
// has 6 entries, with two commands), written and read back, against a memcpy of the same bytes:
// the floor. And the content id of a ticket with 20 commands, against the hash alone over the
// bytes it hashes.
namespace {

constexpr int kTickets = 100;

using OstrelBench::CLoadedLevel;
using OstrelBench::RegisterWorldTypes;

struct STicketLevel {
    explicit STicketLevel(const std::string& body)
    {
        RegisterWorldTypes();
        level.Load(0);
        level.Load(1);
        CXMLScript& script = *level.GetScript();
        script.Bind(&level);
        // The process id in the name keeps two runs at the same time from writing over or removing
        // each other's script.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("ostrel_lottery_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before LoadFile reads it.
        std::ofstream(folder / "tasks.xml", std::ios::binary) << "<level><script>" << body << "</script></level>";
        Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
        fileSystem.SetFolderMode(true);
        fileSystem.SetRootFolder(folder.c_str());
        script.LoadFile("tasks.xml");
        // With an error code passed in, a failed removal is reported there instead of thrown, and
        // the benchmark goes on.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    ~STicketLevel() { level.Unload(); }

    CLoadedLevel level{nullptr, nullptr};
};

std::string ManyTickets()
{
    std::string body;
    for (int i = 0; i < kTickets; ++i) {
        body += "<block><block><block><block><block>";
        // Text and money differ from ticket to ticket: the first is 'Offer 0' with money 1, the
        // last 'Offer 99' with money 100.
        body += "<ticket txt='Offer " + std::to_string(i) + "' money='" + std::to_string(i + 1) +
                "'><yes><trigger set='ALLOW_RAIN'/></yes><no><trigger set='RAIN_START'/></no></ticket>";
        body += "</block></block></block></block></block>";
    }
    return body;
}

std::vector<uint8_t> WriteRecord(KXObjects::CLotteryTicketManager& manager)
{
    // The serializer's state is static and outlives a pass, so it is cleared before each write and
    // again before each read.
    KXObjects::CObjectSerializer::Clear();
    Ostrel::CMemoryFile file;
    {
        // The inner scope destroys the archive before the buffer is copied out.
        Ostrel::CArchive archive(file, true);
        manager.Serialize(archive);
    }
    // A copy, because the buffer belongs to the local file.
    return std::vector<uint8_t>(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

void BM_TicketRecordWriteAndRead(benchmark::State& state)
{
    STicketLevel world(ManyTickets());
    KXObjects::CLotteryTicketManager& manager = *world.level.GetTicketManager();
    for (const Ostrel::ref_ptr<CLotteryTicket>& ticket : manager.GetTickets()) {
        ticket->Activate();
    }
    const std::vector<uint8_t> bytes = WriteRecord(manager);
    for (auto _ : state) {
        // The timed pass includes WriteRecord's copy into a vector. The read goes back into the
        // same manager, so the next pass writes what this one restored.
        const std::vector<uint8_t> written = WriteRecord(manager);
        KXObjects::CObjectSerializer::Clear();
        Ostrel::CMemoryFile file(written.data(), static_cast<int>(written.size()));
        Ostrel::CArchive archive(file, false);
        manager.Serialize(archive);
        benchmark::DoNotOptimize(file.Tell());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["tickets"] = static_cast<double>(manager.GetTickets().size());
}
BENCHMARK(BM_TicketRecordWriteAndRead)->Unit(benchmark::kMicrosecond);

// The floor: the same bytes copied out and back.
void BM_TicketRecordMemcpy(benchmark::State& state)
{
    STicketLevel world(ManyTickets());
    KXObjects::CLotteryTicketManager& manager = *world.level.GetTicketManager();
    for (const Ostrel::ref_ptr<CLotteryTicket>& ticket : manager.GetTickets()) {
        ticket->Activate();
    }
    const std::vector<uint8_t> bytes = WriteRecord(manager);
    std::vector<uint8_t> out(bytes.size());
    std::vector<uint8_t> back(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        // Makes the compiler treat the copied bytes as observed, so neither memcpy can be dropped.
        benchmark::ClobberMemory();
        std::memcpy(back.data(), out.data(), out.size());
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TicketRecordMemcpy)->Unit(benchmark::kMicrosecond);

std::string TwentyCommands()
{
    std::string body = "<ticket txt='Twenty' money='-5'><yes>";
    for (int i = 0; i < 20; ++i) {
        body += "<trigger set='ALLOW_RAIN'/>";
    }
    return body + "</yes><no/></ticket>";
}

CLotteryTicket& FirstTicket(STicketLevel& world)
{
    // Needs a ticket as the script's first child, as TwentyCommands gives; ManyTickets puts a
    // block there.
    auto* command = dynamic_cast<KXXMLScript::LotteryTicketCmd*>(world.level.GetScript()->GetChild(0));
    return *command->GetTicket();
}

void BM_TicketComputeId(benchmark::State& state)
{
    STicketLevel world(TwentyCommands());
    CLotteryTicket& ticket = FirstTicket(world);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ticket.HashContent());
    }
}
BENCHMARK(BM_TicketComputeId)->Unit(benchmark::kMicrosecond);

// The floor: the hash alone over the bytes the id hashes.
void BM_TicketHashAlone(benchmark::State& state)
{
    STicketLevel world(TwentyCommands());
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        // The content is written once, before timing, so the loop below pays for HashBytes only.
        FirstTicket(world).WriteContent(archive);
    }
    const std::vector<uint8_t> bytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
    for (auto _ : state) {
        benchmark::DoNotOptimize(CLotteryTicket::HashBytes(bytes));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_TicketHashAlone)->Unit(benchmark::kMicrosecond);

} // namespace
