#include "game/world/units/KXAI.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/foundation/Random.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/units/UnitWishes.h"

namespace {

using namespace EPatternID;

struct SCandidateRow {
    int32_t pattern;
    int32_t weight;
};

// The statues a villager may go and look at, shared by the idle and the bored lists.
constexpr int32_t kStatueWeight = 20;

// A weight of scale x curve, cut towards zero; a need level that is not a number weighs nothing.
int32_t Weigh(float scale, float curve) noexcept
{
    const float value = scale * curve;
    return std::isfinite(value) ? static_cast<int32_t>(value) : 0;
}

constexpr float kAllFedLevel = 0.92f;
constexpr float kSickHealth = 0.8f;
constexpr float kEatWishHunger = 0.2f;
constexpr float kSadWishFun = 0.1f;
constexpr int32_t kLastWorkWeight = 150;
constexpr int32_t kLastWorkCandidateWeight = 10;

} // namespace

int32_t WeightedRandomIndex(std::span<const KXXMLScript::SWeightedIndex> entries)
{
    if (entries.empty()) {
        return -1;
    }
    return KXXMLScript::PickWeightedRandomIndex(entries, Ostrel::GetRandomGenerator().Next());
}

CKXAI::CKXAI(CKXLevel* level) : m_level(level)
{
    BuildCandidateLists();
    for (int32_t category = 0; category < kCategoryCount; ++category) {
        m_weights[static_cast<size_t>(category)] = {0, category};
    }
}

CKXAI::~CKXAI() = default;

void CKXAI::BuildCandidateLists()
{
    const auto fill = [this](int32_t category, std::initializer_list<SCandidateRow> rows) {
        SCandidates& list = m_candidates[static_cast<size_t>(category)];
        list.patterns.clear();
        list.weights.clear();
        for (const SCandidateRow& row : rows) {
            list.weights.push_back({row.weight, static_cast<int32_t>(list.patterns.size())});
            list.patterns.push_back(row.pattern);
        }
    };
    fill(CATEGORY_IDLE, {{PATTERN_WANDER, 15},
                         {PATTERN_DRINK_WATER, 2},
                         {PATTERN_BENCH_ANY, 10},
                         {PATTERN_LAUNDER_WASHING, 5},
                         {PATTERN_WATCH_RIVER, 20},
                         {PATTERN_WATCH_CAT, kStatueWeight},
                         {PATTERN_WATCH_EAGLE_LEFT, kStatueWeight},
                         {PATTERN_WATCH_EAGLE_RIGHT, kStatueWeight},
                         {PATTERN_WATCH_VENERA_LEFT, kStatueWeight},
                         {PATTERN_WATCH_VENERA_RIGHT, kStatueWeight}});
    fill(CATEGORY_HUNGRY, {{PATTERN_EAT_FOOD, 10}, {PATTERN_EAT_FAST_FOOD_ALT, 50}});
    fill(CATEGORY_THIRSTY, {{PATTERN_DRINK_WATER, 10}});
    fill(CATEGORY_SPARE, {{PATTERN_BENCH_ANY, 10}, {PATTERN_WANDER, 10}});
    fill(CATEGORY_CHILD, {{PATTERN_BENCH_ANY, 10}, {PATTERN_CHILD_SEEK_PARENTS, 20}});
    fill(CATEGORY_BUILD, {{PATTERN_BUILD_HOUSE_1, 5},        {PATTERN_BUILD_HOUSE_2, 5},
                          {PATTERN_BUILD_HOUSE_3, 5},        {PATTERN_BUILD_WINERY, 5},
                          {PATTERN_BUILD_WINERY_UP1, 5},     {PATTERN_BUILD_WINERY_UP2, 5},
                          {PATTERN_BUILD_CLOAKROOM, 5},      {PATTERN_BUILD_CREAMERY, 5},
                          {PATTERN_BUILD_CREAMERY_UP0, 5},   {PATTERN_BUILD_CREAMERY_UP1, 5},
                          {PATTERN_BUILD_FAST_FOOD, 5},      {PATTERN_BUILD_FIREPAN, 5},
                          {PATTERN_BUILD_FIREPAN_UP0, 5},    {PATTERN_BUILD_FIREPAN_UP1, 5},
                          {PATTERN_BUILD_MILL, 5},           {PATTERN_BUILD_MILL_BAKERY, 5},
                          {PATTERN_BUILD_MILL_BAKERY_UP, 5}, {PATTERN_BUILD_MARKET, 5},
                          {PATTERN_BUILD_BRIDGE, 5},         {PATTERN_BUILD_COW_HOUSE, 5}});
    fill(CATEGORY_SICK, {{PATTERN_SICK, 10}, {PATTERN_BENCH_ANY, 10}});
    fill(CATEGORY_BORED, {{PATTERN_TALK_TO, 10},
                          {PATTERN_PLAY_ON_GAME_MACHINE, 60},
                          {PATTERN_WATCH_CAT, kStatueWeight},
                          {PATTERN_WATCH_EAGLE_LEFT, kStatueWeight},
                          {PATTERN_WATCH_EAGLE_RIGHT, kStatueWeight},
                          {PATTERN_WATCH_VENERA_LEFT, kStatueWeight},
                          {PATTERN_WATCH_VENERA_RIGHT, kStatueWeight}});
    fill(CATEGORY_SPARE_TRASH, {{PATTERN_FIND_TRASH, 10}});
    fill(CATEGORY_CUSTOMER, {{PATTERN_WATCH_FOUNTAIN, 40},
                             {PATTERN_CUSTOMER_WANDER, 80},
                             {PATTERN_WATCH_SQUARE_FLOWERS, 30},
                             {PATTERN_CUSTOMER_BENCH, 20},
                             {PATTERN_WATCH_EAGLE_LEFT, 10},
                             {PATTERN_WATCH_EAGLE_RIGHT, 10},
                             {PATTERN_CUSTOMER_TALK, 10},
                             {PATTERN_CUSTOMER_COFFEE, 5},
                             {PATTERN_PLAY_ON_GAME_MACHINE, 3},
                             {PATTERN_CUSTOMER_REDRESS, 2}});
    // The last work's list holds one entry, rebuilt for every villager in the room kept here.
    SCandidates& lastWork = m_candidates[CATEGORY_LAST_WORK];
    lastWork.patterns.reserve(1);
    lastWork.weights.reserve(1);
}

// --- The update ---------------------------------------------------------------------------------------

void CKXAI::Update()
{
    CKXUnitsList* units = m_level != nullptr ? m_level->GetUnitsList() : nullptr;
    if (units == nullptr) {
        return;
    }
    float hungriest = 10.0f;
    for (Ostrel::ref_ptr<KXObjects::IGameObject> object = units->GetFirst(); object != nullptr;
         object = units->GetNext()) {
        if (object->GetKind() != KXObjects::IGameObject::KIND_UNIT) {
            continue;
        }
        auto* unit = dynamic_cast<CKXUnit*>(object.get());
        if (unit == nullptr) {
            continue;
        }
        const float hunger = unit->GetShownNeed(EUnitNeed::HUNGRY);
        if (hunger < hungriest) {
            hungriest = hunger;
        }
        ThinkForUnit(*unit);
    }
    const bool allFed = hungriest >= kAllFedLevel;
    m_level->SetEventFlag(ELevelEvent::ALL_UNITS_HUNGRY_FULL, allFed ? 1 : 0);
}

void CKXAI::ThinkForUnit(CKXUnit& unit)
{
    const int32_t activity = unit.GetActivity();
    if (activity == EUnitActivity::DEAD || activity == EUnitActivity::SKELETON) {
        if (!unit.IsPendingRemoval() && !unit.IsLostReported() && m_level != nullptr) {
            m_level->ShowUnitLost(&unit);
        }
        return;
    }
    if (!unit.IsFree() || !unit.IsActive()) {
        ShowNeedWish(unit);
        return;
    }
    if (HandleCarriedItem(unit)) {
        return;
    }
    for (int32_t attempt = 0; attempt < kAttempts; ++attempt) {
        const int32_t category = ChooseCategory(unit);
        if (KXPatterns::CBasePattern* pattern = PickPatternFromCategory(category, &unit)) {
            unit.SetPattern(pattern, false, false);
            break;
        }
    }
    ShowNeedWish(unit);
}

bool CKXAI::HandleCarriedItem(CKXUnit& unit)
{
    const int32_t item = unit.GetCarryItem();
    const auto give = [&unit](int32_t pattern) {
        unit.AssignPatternById(pattern, 0, false);
        return true;
    };
    switch (item) {
    case ECarryItem::CARRY_CORN:
        return give(PATTERN_GRADKA_CORN);
    case ECarryItem::CARRY_SUNFLOWER:
        if (IsObjectActive(FIREPAN)) {
            return give(PATTERN_MAKE_SUNFLOWER_OIL);
        }
        break;
    case ECarryItem::CARRY_WASH:
        return give(PATTERN_LAUNDER_WASHING);
    case ECarryItem::CARRY_WHEAT:
        if (IsObjectActive(MILL)) {
            return give(PATTERN_MILL_FLOUR);
        }
        break;
    case ECarryItem::CARRY_WOOL:
        if (IsObjectActive(WEAVER)) {
            return give(PATTERN_MAKE_THREADS);
        }
        break;
    default:
        break;
    }
    if (IsFoodCarryItem(item)) {
        const int32_t food = KXCommands::FoodOfCarryItem(item);
        if (m_level != nullptr && m_level->GetFoodStorage().CanAdd(food) &&
            !IsBlocked(PATTERN_PUT_FOOD_TO_STORAGE)) {
            return give(PATTERN_PUT_FOOD_TO_STORAGE);
        }
        unit.SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
        unit.NoteWorkSkill(0);
        return true;
    }
    if (IsMaterialOrTrashCarryItem(item)) {
        return give(PATTERN_THROW_TRASH_TO_DUMP);
    }
    return false;
}

bool CKXAI::IsObjectActive(int32_t levelId) const
{
    if (m_level == nullptr) {
        return false;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = m_level->GetObjectByID(levelId);
    return object != nullptr && object->IsActive();
}

bool CKXAI::IsBlocked(int32_t patternId) const
{
    return m_level != nullptr && m_level->GetTimers().IsRunning(patternId);
}

// --- The weighted choice ------------------------------------------------------------------------------

float CKXAI::HungerCurve(float level) noexcept
{
    if (level <= 0.1f) {
        return 1.0f;
    }
    if (level >= 0.3f) {
        return 0.0f;
    }
    return 1.0f - (level - 0.1f) * 4.9999995f;
}

float CKXAI::LowCurve(float level) noexcept
{
    if (level <= 0.0f) {
        return 1.0f;
    }
    if (level >= 0.1f) {
        return 0.0f;
    }
    return 1.0f - 10.0f * level;
}

float CKXAI::BoredomCurve(float level) noexcept
{
    if (level <= 0.1f) {
        return 1.0f;
    }
    if (level >= 0.4f) {
        return 0.0f;
    }
    return 1.0f - (level - 0.1f) * 3.3333333f;
}

int32_t CKXAI::ChooseCategory(CKXUnit& unit)
{
    for (KXXMLScript::SWeightedIndex& entry : m_weights) {
        entry.weight = 0;
    }
    WeighLastWork(unit);
    const auto weight = [this](int32_t category) -> int32_t& { return m_weights[static_cast<size_t>(category)].weight; };
    weight(CATEGORY_IDLE) = 1;
    if (unit.IsChild()) {
        weight(CATEGORY_CHILD) = 10;
    }
    weight(CATEGORY_HUNGRY) = Weigh(80.0f, HungerCurve(unit.GetShownNeed(EUnitNeed::HUNGRY)));
    weight(CATEGORY_TIRED) = Weigh(10.0f, LowCurve(unit.GetShownNeed(EUnitNeed::TIRED)));
    weight(CATEGORY_THIRSTY) = Weigh(10.0f, LowCurve(unit.GetShownNeed(EUnitNeed::THIRST)));
    weight(CATEGORY_BORED) = Weigh(70.0f, BoredomCurve(unit.GetShownNeed(EUnitNeed::FUN)));
    if (unit.IsSick() && unit.GetShownNeed(EUnitNeed::HEALTH) < kSickHealth) {
        weight(CATEGORY_SICK) = 5000;
    }
    const int32_t category = WeightedRandomIndex(m_weights);
    return category < 0 ? CATEGORY_IDLE : category;
}

void CKXAI::WeighLastWork(CKXUnit& unit)
{
    SCandidates& list = m_candidates[CATEGORY_LAST_WORK];
    list.patterns.clear();
    list.weights.clear();
    CPatternRegistry& registry = CPatternRegistry::Instance();
    int32_t work = unit.GetCurrentWorkPattern();
    while (work != 0) {
        if (!IsBlocked(work)) {
            list.patterns.push_back(work);
            list.weights.push_back({kLastWorkCandidateWeight, 0});
            m_weights[CATEGORY_LAST_WORK].weight = kLastWorkWeight;
            return;
        }
        const CPatternRegistry::SEntry* entry = registry.GetEntry(work);
        const int32_t skill = entry != nullptr ? entry->skill : -1;
        const std::deque<int32_t>& recent = unit.GetRecentSkills();
        const int32_t latest = recent.empty() ? -1 : recent.front();
        if (skill == latest || latest == -1) {
            return;
        }
        const CPatternRegistry::SEntry* replacement = nullptr;
        for (int32_t id = 0; id < CPatternRegistry::kEntryCount && replacement == nullptr; ++id) {
            const CPatternRegistry::SEntry* candidate = registry.GetEntry(id);
            if (candidate->skill == latest) {
                replacement = candidate;
            }
        }
        if (replacement == nullptr || replacement->id == 0 || IsBlocked(replacement->id)) {
            return;
        }
        work = replacement->id;
        unit.NoteWorkSkill(work);
    }
}

// --- Candidates -----------------------------------------------------------------------------------------

const CKXAI::SCandidates& CKXAI::GetCandidates(int32_t category) const noexcept
{
    static const SCandidates kNone;
    return category >= 0 && category < kCategoryCount ? m_candidates[static_cast<size_t>(category)] : kNone;
}

int32_t CKXAI::GetCategoryWeight(int32_t category) const noexcept
{
    return category >= 0 && category < kCategoryCount ? m_weights[static_cast<size_t>(category)].weight : 0;
}

KXPatterns::CBasePattern* CKXAI::PickPatternFromCategory(int32_t category, KXObjects::IGameObject* unit)
{
    const SCandidates& list = GetCandidates(category);
    return StartCandidate(list, WeightedRandomIndex(list.weights), unit);
}

KXPatterns::CBasePattern* CKXAI::StartCandidate(const SCandidates& list, int32_t index, KXObjects::IGameObject* unit)
{
    if (index < 0 || static_cast<size_t>(index) >= list.patterns.size()) {
        return nullptr;
    }
    const int32_t pattern = list.patterns[static_cast<size_t>(index)];
    if (IsBlocked(pattern)) {
        return nullptr;
    }
    return CPatternRegistry::Instance().CreatePattern(pattern, m_level, unit, 0);
}

int32_t CKXAI::PickPatternIdFromCategory(int32_t category) const
{
    const SCandidates& list = GetCandidates(category);
    const int32_t index = WeightedRandomIndex(list.weights);
    return index >= 0 && static_cast<size_t>(index) < list.patterns.size() ? list.patterns[static_cast<size_t>(index)]
                                                                            : 0;
}

KXPatterns::CBasePattern* CKXAI::StartAnyBuildCandidate(KXObjects::IGameObject* unit)
{
    // The factories below replace the registry's current unit: the caller hands it in.
    const Ostrel::ref_ptr<KXObjects::IGameObject> keep(unit);
    const SCandidates& list = m_candidates[CATEGORY_BUILD];
    for (size_t index = 0; index < list.patterns.size(); ++index) {
        if (KXPatterns::CBasePattern* pattern = StartCandidate(list, static_cast<int32_t>(index), unit)) {
            return pattern;
        }
    }
    return nullptr;
}

void CKXAI::ShowNeedWish(CKXUnit& unit)
{
    CKXUnitWishes* wishes = unit.GetWishes();
    if (wishes == nullptr || !wishes->IsEmpty()) {
        return;
    }
    if (unit.IsSick() && unit.GetShownNeed(EUnitNeed::HEALTH) < kSickHealth) {
        wishes->AddWishById(EWish::WISH_MEDIKIT);
    } else if (unit.GetShownNeed(EUnitNeed::HUNGRY) < kEatWishHunger) {
        wishes->AddWishById(EWish::WISH_TO_EAT);
    } else if (unit.GetShownNeed(EUnitNeed::FUN) < kSadWishFun) {
        wishes->AddWishById(EWish::WISH_SAD);
    }
}

// --- The save record ----------------------------------------------------------------------------------

void CKXAI::Serialize(Ostrel::CArchive& archive)
{
    namespace ChunkIO = KXCommands::ChunkIO;
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadChunkIn(archive, kSaveChunkId, INT64_MAX);
    ChunkIO::SkipToEnd(archive, chunk);
}
