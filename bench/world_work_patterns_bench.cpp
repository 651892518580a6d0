// What the decision maker's draws of the work patterns cost a level update: for 100 villagers, the
// registry's factory and the Start of each of the 24 work patterns on crops, garden beds, littered
// places and production buildings (harvests 61, 67 to 72; beds 62 to 65; production 76, 82, 83, 85,
// 95; cleaning 86, 87, 89 to 93 and the dump 103), each pattern released again as a declined draw
// would be. Against the floor: the level's GetObjectByID of the object each pattern works on and a
// vector filled with as many commands as the pattern's Start put into its lists (nested ones too).
//
// Reported per Start: the CPU time (time/Start, in seconds with an SI prefix) and the heap
// allocations (allocs/Start, the counting allocator).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/foundation/Log.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace {

// Commands put into any list, nested ones too (CCommandList::AddCommand and AddPattern, wrapped
// at link time): what the floor's vector is filled with.
long long g_commandsAdded = 0;

} // namespace

extern "C" void __real__ZN10KXCommands12CCommandList10AddCommandEPNS_11CBaseComandE(KXCommands::CCommandList* list,
                                                                                 KXCommands::CBaseComand* command);
extern "C" void __wrap__ZN10KXCommands12CCommandList10AddCommandEPNS_11CBaseComandE(KXCommands::CCommandList* list,
                                                                                 KXCommands::CBaseComand* command)
{
    ++g_commandsAdded;
    __real__ZN10KXCommands12CCommandList10AddCommandEPNS_11CBaseComandE(list, command);
}
extern "C" void __real__ZN10KXCommands12CCommandList10AddPatternEPN10KXPatterns12CBasePatternE(
    KXCommands::CCommandList* list, KXPatterns::CBasePattern* pattern);
extern "C" void __wrap__ZN10KXCommands12CCommandList10AddPatternEPN10KXPatterns12CBasePatternE(
    KXCommands::CCommandList* list, KXPatterns::CBasePattern* pattern)
{
    ++g_commandsAdded;
    __real__ZN10KXCommands12CCommandList10AddPatternEPN10KXPatterns12CBasePatternE(list, pattern);
}

namespace {

constexpr int kVillagers = 100;

struct SDraw {
    int32_t pattern;
    int32_t object;
};

constexpr SDraw kDraws[] = {
    {EPatternID::PATTERN_VINEYARD_GRAPES, VINEYARD_1},
    {EPatternID::PATTERN_GRADKA_1, GRADKA_1},
    {EPatternID::PATTERN_GRADKA_2, GRADKA_2},
    {EPatternID::PATTERN_GRADKA_3, GRADKA_3},
    {EPatternID::PATTERN_GRADKA_4, GRADKA_4},
    {EPatternID::PATTERN_GRADKA_CORN, GRADKA_CORN},
    {EPatternID::PATTERN_GRADKA_SUNFLOWER, GRADKA_SUNFLOWER},
    {EPatternID::PATTERN_ORANGE_HARVEST, ORANGE_TREE},
    {EPatternID::PATTERN_ORANGE_HARVEST_ANY, ORANGE_TREE},
    {EPatternID::PATTERN_APPLE_HARVEST, APPLE_TREE_1},
    {EPatternID::PATTERN_APPLE_HARVEST_ANY, APPLE_TREE_1},
    {EPatternID::PATTERN_MILL_FLOUR, MILL},
    {EPatternID::PATTERN_MAKE_WOOL, SHEEPFOLD},
    {EPatternID::PATTERN_MAKE_SUNFLOWER_OIL, FIREPAN},
    {EPatternID::PATTERN_MAKE_THREADS, WEAVER},
    {EPatternID::PATTERN_CLEAN_CHURCH_TRASH, CHURCH_TRASH},
    {EPatternID::PATTERN_CLEAN_PALACE_TRASH, PALACE_TRASH},
    {EPatternID::PATTERN_CLEAN_WELL_TRASH, WELL_TRASH},
    {EPatternID::PATTERN_CLEAN_SCIENCE_HOUSE_TRASH, SCIENCE_HOUSE_TRASH},
    {EPatternID::PATTERN_CLEAN_FOUNTAIN_TRASH, FOUNTAIN_TRASH},
    {EPatternID::PATTERN_CLEAN_CAVE_TRASH, CAVE_TRASH},
    {EPatternID::PATTERN_CLEAN_RELIEF_TRASH, RELIEF_TRASH},
    {EPatternID::PATTERN_MAKE_SUGAR, WINERY},
    {EPatternID::PATTERN_THROW_TRASH_TO_DUMP, TRASH_DUMP},
};
constexpr int kDrawCount = static_cast<int>(std::size(kDraws));

void Receipt(int32_t product, int32_t ingredient, int32_t count)
{
    GetFoodTables().receipts.Put(Ostrel::ref_ptr<EFoodItem::CReceipt>(
        new EFoodItem::CReceipt(product, "r", "r", {{ingredient, count}}, 0)));
}

void SetRange(KXDef::EDefine id, float min, float max)
{
    CDef::Get(id).vectorX = min;
    CDef::Get(id).vectorY = max;
}

// A level holding every object the 24 patterns work on, and 100 free villagers.
struct SWorkLevel {
    SWorkLevel()
    {
        if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
            log->SetLevel(-1);
        }
        CDef::GetTable() = CDefineTable{};
        for (const KXDef::EDefine count : {KXDef::COUNT_PER_ITER_APPLE, KXDef::COUNT_PER_ITER_ORANGE,
                                           KXDef::COUNT_PER_ITER_GRAPE, KXDef::COUNT_PER_ITER_CORN,
                                           KXDef::COUNT_PER_ITER_SUNFLOWERS}) {
            CDef::Get(count).intValue = 2;
        }
        for (const KXDef::EDefine time :
             {KXDef::WORK_TIME_APPLES, KXDef::WORK_TIME_ORANGES, KXDef::WORK_TIME_CORN, KXDef::WORK_TIME_SUNFLOWERS,
              KXDef::WORK_TIME_POTATOS, KXDef::WORK_TIME_SUGAR, KXDef::WORK_TIME_MILL_FLOUR, KXDef::WORK_TIME_WOOL,
              KXDef::WORK_TIME_THREADS, KXDef::WORK_TIME_SUNFLOWER_OIL}) {
            SetRange(time, 4.0f, 6.0f);
        }
        CFoodTables& tables = GetFoodTables();
        tables.foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
        const struct {
            int32_t food;
            int32_t carry;
        } carried[] = {{EFoodItem::FOOD_CORN, ECarryItem::CARRY_CORN},           {EFoodItem::FOOD_SUGAR, ECarryItem::CARRY_SUGAR},
                       {EFoodItem::FOOD_WHEAT, ECarryItem::CARRY_WHEAT},         {EFoodItem::FOOD_FLOUR, ECarryItem::CARRY_FLOUR},
                       {EFoodItem::FOOD_WOOL, ECarryItem::CARRY_WOOL},           {EFoodItem::FOOD_THREADS, ECarryItem::CARRY_THREADS},
                       {EFoodItem::FOOD_SUNFLOWER, ECarryItem::CARRY_SUNFLOWER}, {EFoodItem::FOOD_SUNFLOWER_OIL, ECarryItem::CARRY_SUNFLOWER_OIL}};
        for (const auto& item : carried) {
            CFoodItemInfo& record = tables.foodItems[static_cast<size_t>(item.food)];
            record.id = item.food;
            record.loaded = true;
            record.carryItem = item.carry;
        }
        Receipt(EFoodItem::FOOD_SUGAR, EFoodItem::FOOD_CORN, 3);
        Receipt(EFoodItem::FOOD_FLOUR, EFoodItem::FOOD_WHEAT, 5);
        Receipt(EFoodItem::FOOD_THREADS, EFoodItem::FOOD_WOOL, 2);
        Receipt(EFoodItem::FOOD_SUNFLOWER_OIL, EFoodItem::FOOD_SUNFLOWER, 3);

        level.Load(0);
        CPatternRegistry::Instance().Reset(&level);
        int32_t x = 200;
        const auto place = [&](KXObjects::IGameObject* object, int32_t id) {
            Ostrel::ref_ptr<KXObjects::IGameObject> held(object);
            object->Init(&level, nullptr, id);
            object->SetLocation({x, 300});
            object->SetVisible(true);
            x += 150;
            level.AddObject(held);
            objects.push_back(held);
            return object;
        };
        for (const int32_t id : {VINEYARD_1, APPLE_TREE_1, ORANGE_TREE, GRADKA_CORN, GRADKA_SUNFLOWER}) {
            place(new KXObjects::IGameObject(), id)->InitCrops();
            objects.back()->GetCrop()->current = 1000000;
        }
        for (const int32_t id : {GRADKA_1, GRADKA_2, GRADKA_3, GRADKA_4}) {
            auto* bed = new KXObjects::CKXGradka();
            place(bed, id);
            bed->SetCrop(id == GRADKA_4 ? EFoodItem::FOOD_WHEAT : EFoodItem::FOOD_POTATO);
            bed->SetStage(KXObjects::CGradkaBase::kSeeding);
        }
        for (const int32_t id : {WINERY, MILL, WEAVER, FIREPAN, SHEEPFOLD}) {
            place(new KXObjects::CGamePlaceObject(), id)->InitCrops();
        }
        for (const int32_t id :
             {CHURCH_TRASH, PALACE_TRASH, WELL_TRASH, SCIENCE_HOUSE_TRASH, FOUNTAIN_TRASH, CAVE_TRASH, RELIEF_TRASH}) {
            place(new KXObjects::IGameObject(), id)->SetCounter(0);
        }
        for (const int32_t id : {TRASH_DUMP, FOOD_STORAGE, CROPS_WATER_PLACE}) {
            place(new KXObjects::IGameObject(), id);
        }
        for (int index = 0; index < kVillagers; ++index) {
            Ostrel::ref_ptr<CKXUnit> villager(new CKXUnit(&level));
            villager->Init(&level, nullptr, 5001 + index);
            villager->SetAge(25.0f);
            villager->PlaceAt({100.0f + static_cast<float>(index % 20) * 90.0f, 600.0f + static_cast<float>(index / 20) * 60.0f});
            level.AddObject(villager);
            villagers.push_back(villager);
        }
    }
    ~SWorkLevel()
    {
        for (Ostrel::ref_ptr<CKXUnit>& villager : villagers) {
            villager->Shutdown();
        }
        for (Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
            object->Shutdown();
        }
    }
    SWorkLevel(const SWorkLevel&) = delete;
    SWorkLevel& operator=(const SWorkLevel&) = delete;

    // The draw's pattern made and started for the villager, then released; the commands its Start
    // made, -1 when the factory declined.
    int DrawAndStart(const SDraw& draw, CKXUnit& villager)
    {
        KXPatterns::CBasePattern* pattern = CPatternRegistry::Instance().CreatePattern(draw.pattern, &level, &villager, 0);
        if (pattern == nullptr) {
            return -1;
        }
        pattern->SetUnit(&villager);
        pattern->Start();
        const int made = static_cast<int>(pattern->GetChildCount());
        pattern->Release();
        return made;
    }
    // What the released patterns told their objects is delivered.
    void DeliverTelegrams() { level.GetTelegramDispatcher().Update(1.0e6f, 0.0f); }

    CKXLevel level{nullptr, nullptr};
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    std::vector<Ostrel::ref_ptr<CKXUnit>> villagers;
};

void Report(benchmark::State& state, long long starts, long long allocations)
{
    // Seconds of CPU per Start, shown with its SI prefix ("1.1u" is 1.1 µs).
    state.counters["time/Start"] =
        benchmark::Counter(static_cast<double>(starts), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/Start"] = static_cast<double>(allocations) / static_cast<double>(starts);
    state.counters["Starts/iteration"] = static_cast<double>(starts) / static_cast<double>(state.iterations());
}

void BM_WorkPatternFactoriesAndStarts(benchmark::State& state)
{
    SWorkLevel work;
    long long starts = 0;
    for (int warm = 0; warm < 2; ++warm) {
        for (const SDraw& draw : kDraws) {
            work.DrawAndStart(draw, *work.villagers.front());
        }
        work.DeliverTelegrams();
    }
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        for (const Ostrel::ref_ptr<CKXUnit>& villager : work.villagers) {
            for (const SDraw& draw : kDraws) {
                starts += work.DrawAndStart(draw, *villager) >= 0 ? 1 : 0;
            }
        }
        work.DeliverTelegrams();
    }
    Report(state, starts, OstrelBench::AllocationCount() - allocations);
    state.counters["declined/iteration"] =
        static_cast<double>(kVillagers * kDrawCount) - static_cast<double>(starts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WorkPatternFactoriesAndStarts)->Unit(benchmark::kMicrosecond);

// A command that does nothing, for the floor's vector.
class CPlainCommand final : public KXCommands::CBaseComand {};

// The floor: per villager and draw, the object looked up by id and a new vector filled with as
// many commands as the pattern's Start put into its lists.
void BM_WorkPatternFloor(benchmark::State& state)
{
    SWorkLevel work;
    std::vector<long long> commandCounts;
    for (const SDraw& draw : kDraws) {
        const long long before = g_commandsAdded;
        work.DrawAndStart(draw, *work.villagers.front());
        commandCounts.push_back(g_commandsAdded - before);
    }
    work.DeliverTelegrams();
    long long starts = 0;
    const long long allocations = OstrelBench::AllocationCount();
    for (auto _ : state) {
        for (int villager = 0; villager < kVillagers; ++villager) {
            for (int at = 0; at < kDrawCount; ++at) {
                Ostrel::ref_ptr<KXObjects::IGameObject> object = work.level.GetObjectByID(kDraws[at].object);
                benchmark::DoNotOptimize(object.get());
                // A new pattern's list is a new vector.
                std::vector<KXCommands::CCommandPtr> commands;
                for (long long made = 0; made < commandCounts[static_cast<size_t>(at)]; ++made) {
                    commands.emplace_back(new CPlainCommand());
                }
                benchmark::DoNotOptimize(commands.data());
                ++starts;
            }
        }
    }
    Report(state, starts, OstrelBench::AllocationCount() - allocations);
}
BENCHMARK(BM_WorkPatternFloor)->Unit(benchmark::kMicrosecond);

} // namespace
