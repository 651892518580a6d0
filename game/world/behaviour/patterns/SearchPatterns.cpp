/*
 * Fills a pattern's command list with a slow, halting walk towards an item to gather, and then
 * with the pattern that picks it up. Each Start first looks at what the villager carries: a load
 * of the same kind is sent away and no search is built. Otherwise BuildSearch asks the manager's
 * finder for an item, queues the walk and returns the item, or null after a walk towards a random
 * point. Stop undoes what BuildSearch does outside the command list: the slowed speed and the
 * claim.
 */
#include "game/world/behaviour/patterns/SearchPatterns.h"

#include <cmath>
#include <ctime>

#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/GatheringPatterns.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/Mushrooms.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

constexpr int32_t kSpeedSlot = 0;
constexpr float kSpeedSeconds = 60.0f;

bool IsLive(const KXObjects::IGameObject* object) noexcept
{
    // An object that is still referenced but awaits removal counts as gone, so no walk is built
    // towards it.
    return object != nullptr && !object->IsPendingRemoval();
}

struct SSearchRandom {
    Ostrel::CRandomGenerator generator{static_cast<uint32_t>(std::clock())};
};

SSearchRandom& SearchRandom()
{
    // The generator is built on the first call, and that is when the clock is read.
    // SeedSearchRandom comes through here too, so its seed replaces the clock's even when nothing
    // was drawn before.
    static SSearchRandom random;
    return random;
}

// A whole number from -range to range - 1; 0 for an empty range, drawing nothing.
int32_t Offset(Ostrel::CRandomGenerator& random, int32_t range)
{
    if (range <= 0) {
        return 0;
    }
    // Doubled as unsigned, since twice a large range would overflow int32_t. A range of 850 gives
    // a span of 1700, so a remainder of 0 becomes -850 and 1699 becomes 849.
    const auto span = static_cast<uint32_t>(range) * 2u;
    return static_cast<int32_t>(random.Next() % span) - range;
}

// A search that finds no manager says so once per manager id: eggs and event trash have none until
// their spawners land.
void WarnNoFinder(const CKXLevel* level, int32_t managerId)
{
    static const CKXLevel* s_level = nullptr;
    static std::vector<int32_t> s_warned;
    if (s_level != level) {
        s_level = level;
        s_warned.clear();
    }
    for (const int32_t id : s_warned) {
        if (id == managerId) {
            return;
        }
    }
    s_warned.push_back(managerId);
    Ostrel::LogMessage("WARNING: search: object %d holds no finder; the villager searches at random",
                       static_cast<int>(managerId));
}

void SetSearchSpeed(KXObjects::CKXBaseUnit* unit, float factor)
{
    if (unit == nullptr) {
        return;
    }
    std::vector<KXObjects::CKXBaseUnit::SpeedModifier>& modifiers = unit->GetSpeedModifiers();
    if (static_cast<size_t>(kSpeedSlot) < modifiers.size()) {
        modifiers[static_cast<size_t>(kSpeedSlot)] = {factor, kSpeedSeconds};
    }
}

} // namespace

Ostrel::CRandomGenerator& GetSearchRandom()
{
    return SearchRandom().generator;
}

void SeedSearchRandom(uint32_t seed)
{
    SearchRandom().generator.Seed(seed);
}

// --- BaseAutoFinderPtr ---------------------------------------------------------------------------

BaseAutoFinderPtr::BaseAutoFinderPtr(int32_t rangeX, int32_t rangeY) : CBasePattern(0), m_rangeX(rangeX), m_rangeY(rangeY)
{
}

BaseAutoFinderPtr::~BaseAutoFinderPtr() = default;

void BaseAutoFinderPtr::SetFinderObject(int32_t managerId)
{
    CKXLevel* level = GetPatternLevel();
    m_manager = level != nullptr ? level->FindObjectByID(managerId) : nullptr;
}

std::vector<float> BaseAutoFinderPtr::HopFractions(float distance, int32_t r)
{
    std::vector<float> hops;
    // The negated test also catches a NaN distance, and it keeps a zero distance out of the
    // division below.
    if (!(distance > kHopDistance)) {
        return hops;
    }
    // A hop covers 200 to 300 px, held as a fraction of the way. At 800 px with r = 50, k is 250 /
    // 800 = 0.3125 and the fractions are 0.3125 and 0.625; 0.9375 is past 1 - k = 0.6875 and is
    // left out. At 450 px the same draw gives k = 0.556, which is not below 0.444, so there is no
    // hop.
    const float k = (200.0f + static_cast<float>(r)) / distance;
    if (!(k < 1.0f - k)) {
        return hops;
    }
    for (float t = k; 1.0f - k > t; t += k) {
        hops.push_back(t);
    }
    return hops;
}

Ostrel::ref_ptr<KXObjects::IGameObject> BaseAutoFinderPtr::BuildSearch(int32_t managerId, int32_t skill)
{
    namespace Cmd = KXCommands;
    SetFinderObject(managerId);
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    CKXLevel* level = GetPatternLevel();
    if (unit == nullptr) {
        return nullptr;
    }
    Ostrel::ref_ptr<KXObjects::IGameObject> target;
    // A manager that is missing, awaits removal or has no finder gives no target; the search then
    // goes on at random instead of failing.
    KXObjects::IAutoFinderObj* finder = IsLive(m_manager.get()) ? m_manager->GetAutoFinder() : nullptr;
    if (finder != nullptr) {
        target = finder->FindFor(unit.get());
    } else {
        WarnNoFinder(level, managerId);
    }
    Ostrel::CRandomGenerator& random = GetSearchRandom();
    const Ostrel::Geometry::CPoint location = unit->GetLocation();
    const float ux = static_cast<float>(location.x);
    const float uy = static_cast<float>(location.y);
    float tx = 0.0f;
    float ty = 0.0f;
    if (IsLive(target.get())) {
        const Ostrel::Geometry::CVector2 at = target->GetPosition();
        tx = at.x;
        ty = at.y;
    } else {
        target = nullptr;
        tx = ux + static_cast<float>(Offset(random, m_rangeX));
        ty = uy + static_cast<float>(Offset(random, m_rangeY));
        if (level != nullptr) {
            level->FindNearestFreePoint(tx, ty);
        }
    }
    // Takes effect at once, while the commands below run later. The CmdSetSpeedMul at the end of
    // the list restores the speed before the pickup that the caller appends, and Stop restores it
    // when the walk is cut short.
    SetSearchSpeed(unit.get(), kSearchSpeed);
    AddCommand(new Cmd::LookAtCmd(CGameObjectTarget(tx, ty)));
    const auto* villager = dynamic_cast<const CKXUnit*>(unit.get());
    const float f = villager != nullptr ? villager->GetSkillWorkFactor(skill) : 0.0f;
    // Skill shortens the waits: with f = 0 the first look lasts 2 s and each later pause 1 s, with
    // f = 1 both last 0.5 s.
    AddCommand(new Cmd::WaitCmd(2.0f - 1.5f * f));
    const float pause = 1.0f - 0.5f * f;
    const float dx = tx - ux;
    const float dy = ty - uy;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance > kHopDistance) {
        // The number of draws depends on the path taken: two offsets when there is no item, this
        // one only beyond 300 px, then two per hop. Changing their order gives a seeded search
        // another walk.
        const auto r = static_cast<int32_t>(random.Next() % 101u);
        for (const float t : HopFractions(distance, r)) {
            // The hops are fixed now, from the unit's place at this moment. Before the jitter the
            // last one stays more than 200 px short of the target, so the final approach is left
            // to the pickup pattern.
            const float px = ux + dx * t + static_cast<float>(Offset(random, kHopJitter));
            const float py = uy + dy * t + static_cast<float>(Offset(random, kHopJitter));
            AddCommand(new Cmd::MoveCmd(CGameObjectTarget(px, py), false));
            AddCommand(new Cmd::LookAtCmd(CGameObjectTarget(tx, ty)));
            AddCommand(new Cmd::WaitCmd(pause));
        }
    }
    AddCommand(new Cmd::AddUnitSkill(skill, 1));
    AddCommand(new Cmd::CmdSetSpeedMul(kSpeedSlot, 1.0f));
    return target;
}

void BaseAutoFinderPtr::Serialize(Ostrel::CArchive& archive)
{
    KXCommands::ChunkIO::CScoped chunk(archive, kChunkId);
    // Nothing is kept in it; whatever a stored one holds is passed over.
    if (archive.IsReading()) {
        KXCommands::ChunkIO::SkipToEnd(archive, chunk);
    }
}

void BaseAutoFinderPtr::Stop()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    SetSearchSpeed(unit.get(), 1.0f);
    // The claim goes back under the unit's id, so this has to come before the manager is dropped.
    // Without a manager, as when Start only sent a load away, just the speed is reset.
    if (IsLive(m_manager.get()) && unit != nullptr) {
        if (KXObjects::IAutoFinderObj* finder = m_manager->GetAutoFinder()) {
            finder->ReleaseClaim(unit->GetId());
        }
    }
    m_manager = nullptr;
    CBasePattern::Stop();
}

int32_t BaseAutoFinderPtr::CarriedItem() const
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    const auto* villager = dynamic_cast<const CKXUnit*>(unit.get());
    return villager != nullptr ? villager->GetCarryItem() : ECarryItem::CARRY_NOTHING;
}

// --- The three searches --------------------------------------------------------------------------

FindMushrooms::FindMushrooms() : BaseAutoFinderPtr(kDefaultRange, kDefaultRange) {}

void FindMushrooms::Start()
{
    namespace Cmd = KXCommands;
    if (CarriedItem() == ECarryItem::CARRY_MUSHROOM) {
        AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, false));
        return;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> mushroom = BuildSearch(MUSHROOM_MANAGER, ESkill::SKILL_MUSHROOM);
    if (IsLive(mushroom.get())) {
        const auto* kind = dynamic_cast<const KXObjects::CKXMushroom*>(mushroom.get());
        // The kind's number doubles as the amount: kind 3 gives 3.0. An item that is no
        // CKXMushroom counts as 1.
        const float amount = kind != nullptr ? static_cast<float>(kind->GetMushroomKind()) : 1.0f;
        AddCommand(new Cmd::ExecutePattern(new PickUpMushroom(mushroom.get(), amount), true));
    }
}

FindEggs::FindEggs() : BaseAutoFinderPtr(kEggRange, kEggRange) {}

void FindEggs::Start()
{
    namespace Cmd = KXCommands;
    if (CarriedItem() == ECarryItem::CARRY_EGG) {
        AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, false));
        return;
    }
    // The range of 400 px bounds only the random point in BuildSearch; FindFor gets the unit and
    // no range.
    const Ostrel::ref_ptr<KXObjects::IGameObject> egg = BuildSearch(EGGS_MANAGER, ESkill::SKILL_EGG);
    if (IsLive(egg.get())) {
        AddCommand(new Cmd::ExecutePattern(new EggPickUpPtr(egg.get()), true));
    }
}

FindTrash::FindTrash() : BaseAutoFinderPtr(kDefaultRange, kDefaultRange) {}

void FindTrash::Start()
{
    namespace Cmd = KXCommands;
    if (CarriedItem() == ECarryItem::CARRY_TRASH) {
        AddCommand(new Cmd::AssignPattern(EPatternID::PATTERN_THROW_TRASH_TO_DUMP));
        return;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> trash = BuildSearch(EVENT_TRASH_MANAGER, ESkill::SKILL_TRASH);
    if (IsLive(trash.get())) {
        AddCommand(new Cmd::ExecutePattern(new TrashCleanPtr(trash.get()), true));
    }
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateFindMushroomsPattern(CKXLevel* /*level*/)
{
    // The manager is not looked up here, because BuildSearch copes without one.
    auto* pattern = new FindMushrooms();
    pattern->SetName("ACT_FIND_MUSHROOMS");
    return pattern;
}

CBasePattern* CreateFindEggsPattern(CKXLevel* /*level*/)
{
    auto* pattern = new FindEggs();
    pattern->SetName("ACT_FIND_EGGS");
    return pattern;
}

CBasePattern* CreateFindTrashPattern(CKXLevel* /*level*/)
{
    auto* pattern = new FindTrash();
    pattern->SetName("ACT_FIND_TRASH");
    return pattern;
}

} // namespace KXPatterns
