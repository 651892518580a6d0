/*
 * Sends villagers to build at construction sites and to study bought science objects. A factory
 * takes the current pattern id from the registry, finds its row in a table and makes a pattern
 * only if the level object is ready for work. The pattern's Start then queues the commands of one
 * round, which run later in that order. While it runs, the build pattern listens to its building,
 * so that the unit walks away once the building reports itself built; Stop must end that listening
 * again.
 */
#include "game/world/behaviour/patterns/BuildingPatterns.h"

#include "engine/foundation/Random.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/PayloadBoxes.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/buildings/BuilderCheck.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/decor/ScienceObject.h"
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

using namespace EPatternID;

constexpr float kPi = 3.1415927f;
// The telegram that hands a unit a boxed pattern to run in place of its current one.
constexpr int32_t kRunPatternTelegram = 3;

// Each row ties a pattern id to its level object and the locale key of its action text. The
// trailing true marks a bridge. Rows are found by pattern id, so their order is free, but of two
// rows with the same id only the first would be used.
constexpr SWorkSite kBuildSites[] = {
    {PATTERN_BUILD_HOUSE_1, HOUSE_1, "ACT_BUILD_HOUSE"},
    {PATTERN_BUILD_HOUSE_2, HOUSE_2, "ACT_BUILD_HOUSE"},
    {PATTERN_BUILD_HOUSE_3, HOUSE_3, "ACT_BUILD_HOUSE"},
    {PATTERN_BUILD_CLOAKROOM, CLOAKROOM, "ACT_BUILD_CLOACKROOM"},
    {PATTERN_BUILD_CREAMERY, CREAMERY, "ACT_BUILD_CREAMERY"},
    {PATTERN_BUILD_CREAMERY_UP0, CREAMERY_UP0, "ACT_BUILD_CREAMERY_UP0"},
    {PATTERN_BUILD_CREAMERY_UP1, CREAMERY_UP1, "ACT_BUILD_CREAMERY_UP1"},
    {PATTERN_BUILD_CHURCH, CHURCH, "ACT_BUILD_CHURCH"},
    {PATTERN_BUILD_CHEST_BRIDGE, CHEST_BRIDGE, "ACT_BUILD_CHEST_BRIDGE", true},
    {PATTERN_BUILD_HEN_HOUSE, HEN_HOUSE, "ACT_BUILD_HEN_HOUSE"},
    {PATTERN_BUILD_BRIDGE, BRIDGE, "ACT_BUILD_BRIDGE", true},
    {PATTERN_BUILD_COW_HOUSE, KOROVNIK, "ACT_BUILD_COW_HOUSE"},
    {PATTERN_BUILD_WINERY, WINERY, "ACT_BUILD_WINERY"},
    {PATTERN_BUILD_WINERY_UP1, WINERY_UPGRADE_1, "ACT_BUILD_WINERY_UP1"},
    {PATTERN_BUILD_WINERY_UP2, WINERY_UPGRADE_2, "ACT_BUILD_WINERY_UP2"},
    {PATTERN_BUILD_MARKET, MARKET, "ACT_BUILD_MARKET"},
    {PATTERN_BUILD_MILL, MILL, "ACT_BUILD_MILL"},
    {PATTERN_BUILD_MILL_BAKERY, MILL_BAKERY, "ACT_BUILD_MILL_BAKERY"},
    {PATTERN_BUILD_MILL_BAKERY_UP, MILL_BAKERY_UP, "ACT_BUILD_MILL_BAKERY_UP1"},
    {PATTERN_BUILD_PALACE_REPAIR, PALACE_REPAIR, "ACT_BUILD_PALACE_REPAIR"},
    {PATTERN_BUILD_FAST_FOOD, FAST_FOOD, "ACT_BUILD_FAST_FOOD"},
    {PATTERN_BUILD_FIREPAN, FIREPAN, "ACT_BUILD_FIREPAN"},
    {PATTERN_BUILD_FIREPAN_UP0, FIREPAN_UP0, "ACT_BUILD_FIREPAN_UP0"},
    {PATTERN_BUILD_FIREPAN_UP1, FIREPAN_UP1, "ACT_BUILD_FIREPAN_UP1"},
    {PATTERN_BUILD_SHEEPFOLD, SHEEPFOLD, "ACT_BUILD_SHEEPFOLD"},
    {PATTERN_BUILD_PIER, PIER, "ACT_BUILD_PIER"},
    {PATTERN_BUILD_WEAVER, WEAVER, "ACT_BUILD_WEAVER"},
    {PATTERN_BUILD_WEAVER_UP0, WEAVER_UP0, "ACT_BUILD_WEAVER_UP0"},
    {PATTERN_BUILD_WEAVER_UP1, WEAVER_UP1, "ACT_BUILD_WEAVER_UP1"},
};

// FIGURINE_3 has no study.
constexpr SWorkSite kScienceSites[] = {
    {PATTERN_SCIENCE_FIGURINE_1, FIGURINE_1, "ACT_TEACH_FIGURINE_1"},
    {PATTERN_SCIENCE_FIGURINE_2, FIGURINE_2, "ACT_TEACH_FIGURINE_2"},
    {PATTERN_SCIENCE_FIGURINE_4, FIGURINE_4, "ACT_TEACH_FIGURINE_4"},
    {PATTERN_SCIENCE_FIGURINE_5, FIGURINE_5, "ACT_TEACH_FIGURINE_5"},
    {PATTERN_SCIENCE_FIGURINE_6, FIGURINE_6, "ACT_TEACH_FIGURINE_6"},
    {PATTERN_SCIENCE_KUBOK, KUBOK_SCIENCE, "ACT_SCIENCE_KUBOK"},
    {PATTERN_SCIENCE_CHEST, CHEST, "ACT_SCIENCE_CHEST"},
};

// The result points into a table that lives as long as the program, so callers may keep it. An id
// without a row gives null.
const SWorkSite* FindSite(std::span<const SWorkSite> sites, int32_t patternId) noexcept
{
    for (const SWorkSite& site : sites) {
        if (site.patternId == patternId) {
            return &site;
        }
    }
    return nullptr;
}

// A reference keeps an object in memory after the level has marked it for removal, so a null test
// alone is not enough.
bool IsLive(const KXObjects::IGameObject* object) noexcept
{
    return object != nullptr && !object->IsPendingRemoval();
}

// False for a null unit, so a caller that gets true may use the unit without another test, as
// PtrBuild::Stop does.
bool CarriesMaterials(const CKXUnit* unit) noexcept
{
    return unit != nullptr && (unit->GetCarryItem() == ECarryItem::CARRY_BUILD_MATER ||
                               unit->GetCarryItem() == ECarryItem::CARRY_BUILD_MATER2);
}

// Null both without a level and when the level's listener is of another type, so callers must test
// the result.
KXObjects::CTelegramListner* ListenerOf(CKXLevel* level)
{
    return level != nullptr ? dynamic_cast<KXObjects::CTelegramListner*>(level->GetTelegramListenerPtr()) : nullptr;
}

// The building's own pile, or the level's common one when it names none.
KXObjects::IGameObject* MaterialsOf(CKXLevel* level, const KXObjects::CKXBuilding& building)
{
    if (level == nullptr) {
        return nullptr;
    }
    // An id of 0 means the building names no pile. PtrBuild::OnTelegram does not use this
    // fallback.
    const int32_t id = building.GetMaterialsId() != 0 ? building.GetMaterialsId() : BUILD_MATERIALS_1;
    return level->FindObjectByID(id);
}

} // namespace

std::span<const SWorkSite> GetBuildSites()
{
    return kBuildSites;
}

std::span<const SWorkSite> GetScienceSites()
{
    return kScienceSites;
}

// --- PtrBuild ------------------------------------------------------------------------------------

PtrBuild::PtrBuild(KXObjects::CKXBuilding* building, bool bridge) : CBasePattern(0), m_building(building), m_bridge(bridge)
{
}

PtrBuild::~PtrBuild() = default;

// A building about to be removed is left out, so its id is not reported as in use.
void PtrBuild::CollectUsedObjects(std::vector<int32_t>& ids)
{
    if (IsLive(m_building.get())) {
        ids.push_back(m_building->GetId());
    }
}

// The chunk follows the base record even though it is empty, and reading relies on the same order.
// The work time and the listening mark are not stored; Start sets them.
void PtrBuild::Serialize(Ostrel::CArchive& archive)
{
    CBasePattern::Serialize(archive);
    KXCommands::ChunkIO::CScoped chunk(archive, kChunkId);
    // Nothing is kept in it; whatever a stored one holds is passed over.
    if (archive.IsReading()) {
        KXCommands::ChunkIO::SkipToEnd(archive, chunk);
    }
}

// Queues one round of building. A unit that already carries materials goes straight to the site
// and works. Any other unit first works there empty-handed; then a poor builder gives up, while a
// good one fetches materials and comes back. What the unit carries and how good it is are checked
// now, before any queued command has run.
void PtrBuild::Start()
{
    namespace Cmd = KXCommands;
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> baseUnit = GetPatternUnit();
    auto* unit = dynamic_cast<CKXUnit*>(baseUnit.get());
    KXObjects::CKXBuilding* building = m_building.get();
    CKXLevel* level = GetPatternLevel();
    if (unit == nullptr || !IsLive(building)) {
        return;
    }
    // Skill shortens the work: a factor of 0 gives 5 seconds, 0.5 gives 3.5 and 1 gives 2.
    m_workSeconds = 5.0f - 3.0f * unit->GetSkillWorkFactor(ESkill::SKILL_BUILDER);
    // The mark keeps a second Start without a Stop between from adding the same listener twice.
    if (KXObjects::CTelegramListner* listener = ListenerOf(level); listener != nullptr && !m_listening) {
        listener->AddListener(unit, building);
        m_listening = true;
    }
    // Ordinary buildings are worked standing (activity 2), the bridges crouching (3).
    const bool standing = !m_bridge;
    const CGameObjectTarget site(building, 0, 0);
    if (!CarriesMaterials(unit)) {
        AddCommand(new Cmd::MoveCmd(site, false));
        AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
        // This first bout earns neither skill nor progress; the commands for those are queued only
        // for the work with materials.
        AddCommand(new Cmd::BuildCmd(m_workSeconds, standing, -1));
        // The text is made now, with the unit's name and sex. The return leaves the complaint as
        // the last command, so no materials are fetched. A unit that came with materials does not
        // reach this test.
        if (!IsGoodBuilder(unit)) {
            const SUnitTextPerson person{unit->GetName(), unit->IsMale()};
            const Ostrel::CString text = CKXLocaleManager::GetInstance().GetUnitText("SAY_IAM_BAD_BUILDER", &person);
            AddCommand(new Cmd::ExecutePattern(new UnitSayWithFiasco(text), true));
            return;
        }
        // Without a pile the walk is left out but the pick-up is still queued, so the unit takes
        // its load where it stands.
        if (KXObjects::IGameObject* materials = MaterialsOf(level, *building)) {
            AddCommand(new Cmd::MoveCmd(CGameObjectTarget(materials, 0, 0), false));
        }
        AddCommand(new Cmd::PickUpCarry(ECarryItem::CARRY_BUILD_MATER, 1.0f));
    }
    AddCommand(new Cmd::MoveCmd(site, false));
    // The load is put down before the work starts. Stop therefore finds materials on the unit only
    // when the round is broken off on the way.
    AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
    AddCommand(new Cmd::WorkCmd(m_workSeconds, standing, KXData::UNIT_WORK_BUILD, 1, true, true));
    AddCommand(new Cmd::AddUnitSkill(ESkill::SKILL_BUILDER, 1));
    // The command gets a counted reference of its own, so the building stays in memory until the
    // command has let it go.
    AddCommand(new Cmd::CmdAddBuildProgress(Ostrel::ref_ptr<KXObjects::CKXBuilding>(building)));
    auto* stand = new Cmd::CCommandList();
    stand->AddCommand(new Cmd::LookAtCmd(kPi));
    stand->AddCommand(new Cmd::WaitCmd(kStandSeconds));
    // Queued after the progress step, so that the test sees the building as that step left it.
    AddCommand(new Cmd::CIfCommand(new Cmd::IsActiveObject(building), stand));
}

// Handles only the building's own report of being built and leaves other telegrams to the base. A
// report from another sender is still answered with true, so it goes no further.
bool PtrBuild::OnTelegram(KXObjects::CTelegram* telegram)
{
    if (telegram == nullptr || telegram->GetId() != kBuiltTelegram) {
        return CBasePattern::OnTelegram(telegram);
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> sender = telegram->GetSender();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    CKXLevel* level = GetPatternLevel();
    KXObjects::CKXBuilding* building = m_building.get();
    // A null sender would equal a null building, so the building needs its own null test.
    if (sender.get() != building || building == nullptr || unit == nullptr || level == nullptr) {
        return true;
    }
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    // The remainder runs from 0 to 199 before the spread is taken off. Both numbers are drawn even
    // when the pile becomes the goal, so the generator advances by the same two draws either way.
    const auto dy = static_cast<int32_t>(random.Next() % 200u) - kWalkAwaySpread;
    const auto dx = static_cast<int32_t>(random.Next() % 200u) - kWalkAwaySpread;
    // Only a pile named by the building counts here. Without a live one the unit goes to a random
    // offset from the building instead.
    KXObjects::IGameObject* pile =
        building->GetMaterialsId() != 0 ? level->FindObjectByID(building->GetMaterialsId()) : nullptr;
    const CGameObjectTarget away = IsLive(pile) ? CGameObjectTarget(pile, 0, 0) : CGameObjectTarget(building, dx, dy);
    CBasePattern* walk = new CMovePattern(kStandSeconds, away, 0);
    // The unit posts the walk to itself, so the change of pattern comes through its telegrams and
    // not from inside this handler.
    level->PostTelegram(unit.get(), unit.get(), kRunPatternTelegram, MakePatternUserData(walk), 0.0f);
    return true;
}

// Also serves a round broken off halfway: the unit must not keep materials that belong to this
// work, nor go on hearing from the building.
void PtrBuild::Stop()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> baseUnit = GetPatternUnit();
    auto* unit = dynamic_cast<CKXUnit*>(baseUnit.get());
    if (CarriesMaterials(unit)) {
        unit->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
    }
    if (m_listening) {
        // Removal names the same unit and building that Start registered. The mark is cleared even
        // if the listener or the unit is gone, so a later Start can register again.
        if (KXObjects::CTelegramListner* listener = ListenerOf(GetPatternLevel()); listener != nullptr && baseUnit) {
            listener->RemoveListener(baseUnit.get(), m_building.get());
        }
        m_listening = false;
    }
    CBasePattern::Stop();
}

// --- PtrScienceWork ------------------------------------------------------------------------------

PtrScienceWork::PtrScienceWork(KXObjects::CKXScienceObj* object) : CBasePattern(0), m_object(object) {}

PtrScienceWork::~PtrScienceWork() = default;

// Queues the walk to the object, the study and a short wait, then a step back for the case that
// the object's work time is complete. With the object gone or no unit, nothing is queued.
void PtrScienceWork::Start()
{
    namespace Cmd = KXCommands;
    KXObjects::CKXScienceObj* object = m_object.get();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    if (!IsLive(object) || unit == nullptr) {
        return;
    }
    AddCommand(new Cmd::MoveCmd(CGameObjectTarget(object, 0, 0), false));
    // The sound id of 0 keeps the study silent although both sound flags are set, because
    // StartSound returns on 0.
    AddCommand(new Cmd::ResearchObjectWork(object, false, 0, -1, true, true));
    AddCommand(new Cmd::WaitCmd(1.0f));
    auto* stepBack = new Cmd::CCommandList();
    // The goal is given as an offset of 25 from the unit itself, not from the object.
    stepBack->AddCommand(new Cmd::MoveCmd(CGameObjectTarget(unit.get(), 0, 25), false));
    stepBack->AddCommand(new Cmd::LookAtCmd(kPi));
    stepBack->AddCommand(new Cmd::WaitCmd(5.0f));
    // The test comes after the study, which may also end by its own time or for lack of tech
    // points. In those cases the step back is skipped.
    AddCommand(new Cmd::CIfCommand(new Cmd::IsTimeWorkEnd(object), stepBack));
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateBuildPattern(CKXLevel* level)
{
    // One factory serves every row of the table, so it depends on the registry holding the id of
    // the pattern being made when it is called.
    const int32_t patternId = CPatternRegistry::Instance().GetCurrentId();
    const SWorkSite* site = FindSite(kBuildSites, patternId);
    if (site == nullptr || level == nullptr) {
        return nullptr;
    }
    auto* building = RequirePatternObject<KXObjects::CKXBuilding>(level, patternId, site->objectId, "a building");
    // Work needs a visible building that is begun but not finished: progress 0.99 passes and 1
    // does not. Written as a negated comparison, the test also turns away a progress that is not a
    // number.
    if (building == nullptr || !building->IsConstructionBegun() || !building->IsVisible() ||
        !(building->GetProgress() < 1.0f)) {
        return nullptr;
    }
    auto* pattern = new PtrBuild(building, site->bridge);
    // The name is a locale key, set through the same call that SetLocaleTextCmd uses for its keys.
    pattern->SetName(site->actionKey);
    return pattern;
}

CBasePattern* CreateScienceWorkPattern(CKXLevel* level)
{
    const int32_t patternId = CPatternRegistry::Instance().GetCurrentId();
    const SWorkSite* site = FindSite(kScienceSites, patternId);
    if (site == nullptr || level == nullptr) {
        return nullptr;
    }
    auto* object = RequirePatternObject<KXObjects::CKXScienceObj>(level, patternId, site->objectId, "a science object");
    // Study is offered only in the bought state; an object in a different research state gives no
    // pattern.
    if (object == nullptr || !object->IsVisible() ||
        object->GetResearchState() != KXObjects::CKXScienceObj::RESEARCH_BOUGHT) {
        return nullptr;
    }
    auto* pattern = new PtrScienceWork(object);
    pattern->SetName(site->actionKey);
    return pattern;
}

} // namespace KXPatterns
