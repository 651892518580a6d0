/*
 * Lets a villager do the next piece of work on a garden bed: sow, water or harvest, as the bed's
 * stage demands. Start reads the stage once and queues commands for that stage alone, so a full
 * crop takes several runs. The commands report finished work to the bed by telegram, and Stop
 * tells it that the worker has left. While watering, the pattern also listens for the bed turning
 * ripe, which cancels the run. Harvested food goes on to the storage, except wheat while the mill
 * is active.
 */
#include "game/world/behaviour/patterns/GardenBedPatterns.h"

#include <string>

#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/HarvestPatterns.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

constexpr int32_t kCancelCommandTelegram = 1;

// An object marked for removal is treated like a missing one, even though a reference still holds
// it.
bool IsLive(const KXObjects::IGameObject* object)
{
    return object != nullptr && !object->IsPendingRemoval();
}

bool IsMillActive(CKXLevel* level)
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> mill = level != nullptr ? level->GetObjectByID(MILL) : nullptr;
    return IsLive(mill.get()) && mill->IsActive();
}

// An id outside the food table gives CARRY_NOTHING, so callers must not take that for a real load.
int32_t CarryOfFood(int32_t food)
{
    const std::vector<CFoodItemInfo>& foods = GetFoodTables().foodItems;
    return food >= 0 && static_cast<size_t>(food) < foods.size() ? foods[static_cast<size_t>(food)].carryItem
                                                                  : ECarryItem::CARRY_NOTHING;
}

// Joins the prefix and the food's table name into a locale key; an unknown food leaves the prefix
// alone.
std::string KeyWithFood(const char* prefix, int32_t food)
{
    const char* name = GetFoodItemTable().FindName(food);
    return std::string(prefix) + (name != nullptr ? name : "");
}

// Food units per harvested crop unit, by the bed's kind.
int32_t CountPerIterOf(const KXObjects::CGradkaBase& bed)
{
    if (const auto* grown = dynamic_cast<const KXObjects::CKXGradka*>(&bed)) {
        return grown->GetCountPerIter();
    }
    if (const auto* fast = dynamic_cast<const KXObjects::CGradkaFast*>(&bed)) {
        return fast->GetCountPerIter();
    }
    return 1;
}

KXObjects::CTelegramListner* ListenerOf(CKXLevel* level)
{
    return level != nullptr ? dynamic_cast<KXObjects::CTelegramListner*>(level->GetTelegramListenerPtr()) : nullptr;
}

} // namespace

// The skill is the index of the first table entry tied to this food. Entries without a food are
// passed over by their flag, since their food field means nothing. Gives -1 when no skill matches.
int32_t SkillOfFood(int32_t food)
{
    const auto& skills = GetFoodTables().skills;
    for (size_t skill = 0; skill < skills.size(); ++skill) {
        if (skills[skill].hasFood && skills[skill].food == food) {
            return static_cast<int32_t>(skill);
        }
    }
    return -1;
}

// Foods not listed here give -1, which Start turns into a harvest of 0 seconds.
int32_t HarvestWorkTimeDefine(int32_t food)
{
    switch (food) {
    case EFoodItem::FOOD_POTATO:
        return KXDef::WORK_TIME_POTATOS;
    case EFoodItem::FOOD_PEPPER:
        return KXDef::WORK_TIME_PEPPER;
    case EFoodItem::FOOD_ONION:
        return KXDef::WORK_TIME_ONION;
    case EFoodItem::FOOD_WHEAT:
        return KXDef::WORK_TIME_WHEAT;
    default:
        return -1;
    }
}

GradkaPtr::GradkaPtr(KXObjects::CGradkaBase* bed) : CBasePattern(0), m_bed(bed) {}

GradkaPtr::~GradkaPtr() = default;

void GradkaPtr::Start()
{
    namespace Cmd = KXCommands;
    using KXObjects::CGradkaBase;
    CKXLevel* level = GetPatternLevel();
    auto* villager = dynamic_cast<CKXUnit*>(GetPatternUnit().get());
    if (!IsLive(m_bed.get()) || villager == nullptr) {
        return;
    }
    const int32_t food = m_bed->GetCropKind();
    const int32_t skill = SkillOfFood(food);
    const int32_t harvestItem = CarryOfFood(food);
    const float f = villager->GetSkillWorkFactor(skill);
    // The approach point is fixed as plain coordinates here, and each walk to the bed in this run
    // uses them.
    const Ostrel::Geometry::CPoint approach = m_bed->GetApproachPoint(villager);
    const CGameObjectTarget bedPoint(static_cast<float>(approach.x), static_cast<float>(approach.y));

    // A food missing from the table has CARRY_NOTHING as its harvest item; without the second test
    // a villager with empty hands would seem to be carrying the crop.
    bool deliver = villager->GetCarryItem() == harvestItem && harvestItem != ECarryItem::CARRY_NOTHING;
    if (!deliver) {
        // A bed that does not grow is always there to harvest.
        auto* grown = dynamic_cast<KXObjects::CKXGradka*>(m_bed.get());
        int32_t state = grown != nullptr ? grown->GetStage() : CGradkaBase::kRipe;
        // Only a growing bed can be empty, so grown is not null here. The stage moves on at once,
        // before the villager has reached the bed.
        if (state == CGradkaBase::kEmpty) {
            state = CGradkaBase::kSeeding;
            grown->SetStage(state);
        }
        if (state == CGradkaBase::kSeeding) {
            SetName(KeyWithFood("ACT_GRADKA_SEED_", food).c_str());
            AddCommand(new Cmd::MoveCmd(bedPoint, false));
            AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
            // A work factor of 0 takes 3 seconds, a factor of 1 takes 2.
            AddCommand(new Cmd::WorkCmd(3.0f - f, false, KXData::GRADKA_DIGG, -1, true, true));
            AddCommand(new Cmd::AddUnitSkill(skill, 1));
            // Queued behind the work, so a villager interrupted while digging does not report the
            // bed as sown.
            AddCommand(new Cmd::SendTelegramCmd(villager, m_bed.get(), CGradkaBase::kSownTelegram, nullptr, 0.0f));
        } else if (state == CGradkaBase::kGrowing) {
            SetName(KeyWithFood("ACT_GRADKA_SEED_", food).c_str());
            // The flag stops a second registration when Start runs again without a Stop, and tells
            // Stop whether there is one to remove.
            if (KXObjects::CTelegramListner* listener = ListenerOf(level); listener != nullptr && !m_listening) {
                listener->AddListener(m_bed.get(), villager);
                m_listening = true;
            }
            AddCommand(new Cmd::MoveCmd(bedPoint, false));
            // A villager arriving with water skips the trip to the water place and pours at once.
            if (villager->GetCarryItem() != ECarryItem::CARRY_WATER) {
                AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
                // Between 3.5 seconds at factor 0 and 2 seconds at factor 1.
                AddCommand(new Cmd::WorkCmd(3.5f - 1.5f * f, false, 0, -1, false, false));
                const Ostrel::ref_ptr<KXObjects::IGameObject> water = level->GetObjectByID(CROPS_WATER_PLACE);
                // If the level has no water place the walk is left out, but the water is still
                // picked up after the work.
                if (water != nullptr) {
                    CGameObjectTarget source(water.get(), 0, 0);
                    source.SetLookup(level, water->GetId());
                    AddCommand(new Cmd::MoveCmd(source, false));
                }
                // Between 5 seconds at factor 0 and 2 at factor 1; a factor of 0.5 gives 3.5. The
                // watering below takes as long.
                AddCommand(new Cmd::WorkCmd(5.0f - 3.0f * f, false, 0, -1, false, false));
                AddCommand(new Cmd::PickUpCarry(ECarryItem::CARRY_WATER, 1.0f));
                AddCommand(new Cmd::MoveCmd(bedPoint, false));
            }
            AddCommand(new Cmd::PutCarryItem());
            AddCommand(new Cmd::WorkCmd(5.0f - 3.0f * f, false, 0, -1, false, false));
            AddCommand(new Cmd::SendTelegramCmd(villager, m_bed.get(), CGradkaBase::kWateredTelegram, nullptr, 0.0f));
            AddCommand(new Cmd::AddUnitSkill(skill, 1));
        } else if (state == CGradkaBase::kRipe) {
            SetName(KeyWithFood("ACT_GRADKA_HARVEST_", food).c_str());
            // Wheat is not cut without an active mill. The pattern is blocked first, then the
            // villager says why and plays the failure scene; the return skips the delivery at the
            // end.
            if (food == EFoodItem::FOOD_WHEAT && !IsMillActive(level)) {
                AddCommand(new Cmd::DisableCurrentPattern(kNoMillBlockSeconds));
                const SUnitTextPerson person{villager->GetName(), villager->IsMale()};
                const Ostrel::CString text = CKXLocaleManager::GetInstance().GetUnitText("SAY_MILL_NO_BUILDED", &person);
                AddCommand(new Cmd::ExecutePattern(new UnitSayWithFiasco(text), true));
                return;
            }
            const int32_t define = HarvestWorkTimeDefine(food);
            AddCommand(new Cmd::MoveCmd(bedPoint, false));
            AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
            AddCommand(new Cmd::WorkCmd(define >= 0 ? DefineWorkSeconds(define, f) : 0.0f, false, KXData::GRADKA_DIGG, -1,
                                        true, true));
            // The bed is told before the crop is picked up, and both come after the work, so an
            // interrupted harvest leaves the bed as it was.
            AddCommand(new Cmd::SendTelegramCmd(villager, m_bed.get(), CGradkaBase::kHarvestedTelegram, nullptr, 0.0f));
            AddCommand(new Cmd::PickUpCarry(harvestItem, static_cast<float>(CountPerIterOf(*m_bed))));
            AddCommand(new Cmd::AddUnitSkill(skill, 1));
            // Lets the harvest fall into the delivery step below, just as if the villager had
            // arrived with the crop.
            deliver = true;
        }
    }
    // Wheat stays in the hands while the mill is active. Wheat brought along while it is inactive
    // still goes to the storage. With m_followUpDelivery off, no load is delivered from here.
    if (deliver && m_followUpDelivery && !(food == EFoodItem::FOOD_WHEAT && IsMillActive(level))) {
        AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, false));
    }
}

void GradkaPtr::Stop()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    CKXLevel* level = GetPatternLevel();
    if (IsLive(m_bed.get()) && unit != nullptr && level != nullptr) {
        // Sent on each stop, whether the work was finished or cut short.
        level->PostTelegram(unit.get(), m_bed.get(), KXObjects::CGradkaBase::kWorkerLeftTelegram, nullptr, 0.0f);
        if (KXObjects::CTelegramListner* listener = ListenerOf(level); listener != nullptr && m_listening) {
            listener->RemoveListener(m_bed.get(), unit.get());
        }
    }
    // Cleared even when the bed is gone, so that a later Start can register anew.
    m_listening = false;
    CBasePattern::Stop();
}

bool GradkaPtr::OnTelegram(KXObjects::CTelegram* telegram)
{
    // The telegram of another bed is swallowed too, but only this pattern's own bed cancels the
    // villager's command.
    if (telegram != nullptr && telegram->GetId() == KXObjects::CGradkaBase::kRipeTelegram) {
        const Ostrel::ref_ptr<KXObjects::IGameObject> sender = telegram->GetSender();
        const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
        if (sender.get() == m_bed.get() && unit != nullptr) {
            SendUnitTelegram(unit.get(), kCancelCommandTelegram, nullptr);
        }
        return true;
    }
    return CBasePattern::OnTelegram(telegram);
}

// Names the bed as in use by this pattern; one marked for removal is left out.
void GradkaPtr::CollectUsedObjects(std::vector<int32_t>& ids)
{
    if (IsLive(m_bed.get())) {
        ids.push_back(m_bed->GetId());
    }
}

CBasePattern* CreateGradkaPattern(CKXLevel* level, int32_t bedId)
{
    if (level == nullptr) {
        level = CPatternRegistry::Instance().GetLevel();
    }
    // Patterns and beds are numbered in step: the bed at GRADKA_1 + 2 belongs to the pattern at
    // PATTERN_GRADKA_1 + 2. Changing one order without the other would pair beds with the wrong
    // patterns.
    const int32_t patternId = EPatternID::PATTERN_GRADKA_1 + (bedId - GRADKA_1);
    auto* bed = RequirePatternObject<KXObjects::CGradkaBase>(level, patternId, bedId, "a garden bed");
    // A hidden bed gives no pattern and, unlike a missing one, is not reported.
    return bed != nullptr && bed->IsVisible() ? new GradkaPtr(bed) : nullptr;
}

// This factory and the three below differ only in the bed id they pass; the pattern id follows
// from it.
CBasePattern* CreateGradka1Pattern(CKXLevel* level)
{
    return CreateGradkaPattern(level, GRADKA_1);
}

CBasePattern* CreateGradka2Pattern(CKXLevel* level)
{
    return CreateGradkaPattern(level, GRADKA_2);
}

CBasePattern* CreateGradka3Pattern(CKXLevel* level)
{
    return CreateGradkaPattern(level, GRADKA_3);
}

CBasePattern* CreateGradka4Pattern(CKXLevel* level)
{
    return CreateGradkaPattern(level, GRADKA_4);
}

} // namespace KXPatterns
