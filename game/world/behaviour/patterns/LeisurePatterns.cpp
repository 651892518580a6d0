/*
 * Builds the patterns for free time and care: wandering, resting on benches, drinking, healing,
 * visiting parents and looking at sights. Factories decide whether a pattern is possible at all
 * and may return null or fall back to another one, often with the registry's current unit and id
 * as input. Start then fills the command queue, Update changes needs with elapsed time, and Stop
 * restores motion or tells the ambulance that the visit is over. Trigger 0 links queue and code:
 * commands raise it, and Update or Stop reads it as bit 1u. The registry's current values must be
 * read before a nested creation, which may replace them.
 */
#include "game/world/behaviour/patterns/LeisurePatterns.h"

#include <cmath>

#include "engine/foundation/Random.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/RestCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/CustomerPatterns.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

constexpr float kPi = 3.1415927f;
// Below this health a sick villager looks sick on the bench and is not healthy at the ambulance.
constexpr float kPoorHealth = 0.8f;
// How long a hidden statue keeps its watching pattern from being drawn again.
constexpr float kHiddenBlockSeconds = 120.0f;
// Used for the healthy speech, whose text is prepared here; the speech after treatment passes a
// key and no duration.
constexpr float kSpeechSeconds = 5.0f;

// Null stands both for no unit and for a unit of another class, so each caller has to be ready for
// it.
CKXUnit* VillagerOf(const CBasePattern& pattern)
{
    return dynamic_cast<CKXUnit*>(pattern.GetPatternUnit().get());
}

// Adds the change to the need; a unit that is not a villager has no needs.
void ChangeNeed(const CBasePattern& pattern, int32_t need, float delta)
{
    if (CKXUnit* unit = VillagerOf(pattern)) {
        unit->ChangeNeed(need, delta);
    }
}

// Both conditions must hold. A sick villager at 0.75 counts, one at 0.85 does not, and low health
// without sickness does not either.
bool IsPoorlySick(const CKXUnit& unit)
{
    return unit.IsSick() && unit.GetNeed(EUnitNeed::HEALTH) < kPoorHealth;
}

// A fresh draw in [0, 1).
float DrawUnit()
{
    return static_cast<float>(GetUnitRandomGenerator().Next()) * (1.0f / 4294967296.0f);
}

// Gives 0 up to modulo - 1, so 501 yields 0 to 500. The modulo must not be zero, as the remainder
// would then be undefined.
int32_t DrawModulo(uint32_t modulo)
{
    return static_cast<int32_t>(GetUnitRandomGenerator().Next() % modulo);
}

// Lets a factory be called without a level. The registry may have none either, so null remains a
// possible result.
CKXLevel* FactoryLevel(CKXLevel* level)
{
    return level != nullptr ? level : CPatternRegistry::Instance().GetLevel();
}

// The null test comes first because the others dereference the object. An object waiting for
// removal is refused even while references still hold it.
bool IsLiving(const KXObjects::IGameObject* object)
{
    return object != nullptr && object->GetRefCount() > 0 && !object->IsPendingRemoval() && object->IsActive();
}

} // namespace

// --- WanderPtr -----------------------------------------------------------------------------------

WanderPtr::WanderPtr() : CBasePattern(EPatternID::PATTERN_WANDER) {}

// The route is the thinking place, one far point and two near ones. All of it is drawn here, so
// the whole walk is settled before the first step.
void WanderPtr::Start()
{
    static constexpr const char* kKeys[] = {"ACT_THINK", "ACT_THINK_LOOKING", "ACT_THINK_WANDER",
                                            "ACT_THINK_BREATHE", "ACT_SINGING"};
    // The modulus must equal the number of keys above; a larger one would read past the table.
    SetName(kKeys[DrawModulo(5)]);
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    if (unit != nullptr) {
        // Motion 1 lasts beyond the queue, so Stop sets it back to 0.
        SetMotionSpeed(*unit, 1, kSpeedSeconds);
    }
    AddCommand(new KXCommands::MoveCmd(LevelObjectTarget(GetPatternLevel(), THINK_PLACE), false));
    // The far y is kept: the path finder clamps a point to the world.
    const int32_t x = DrawModulo(501);
    const int32_t y = DrawModulo(5001);
    AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(static_cast<float>(x), static_cast<float>(y)), false));
    for (int step = 0; step < 2; ++step) {
        // Each coordinate gets its own statement, because C++ leaves the order of argument
        // evaluation open and the draws could otherwise swap x and y.
        const int32_t px = DrawModulo(501);
        const int32_t py = DrawModulo(501);
        AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(static_cast<float>(px), static_cast<float>(py)), false));
    }
}

// No trigger is tested, so fun and rest grow from the first update on, walking included. Both use
// the same rate: at 0.01 per second, half a second adds 0.005 to each.
bool WanderPtr::Update(float dt, float t)
{
    const float delta = CDef::Get(KXDef::FUN_CURIOUSING_PER_SEC).floatValue * dt;
    ChangeNeed(*this, EUnitNeed::FUN, delta);
    ChangeNeed(*this, EUnitNeed::TIRED, delta);
    return CBasePattern::Update(dt, t);
}

// Runs the reset before the base class stops, and skips it when there is no living unit to change.
void WanderPtr::Stop()
{
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit(); unit != nullptr && unit->GetRefCount() > 0) {
        SetMotionSpeed(*unit, 0, kSpeedSeconds);
    }
    CBasePattern::Stop();
}

// --- SickPtr -------------------------------------------------------------------------------------

SickPtr::SickPtr() : CBasePattern(EPatternID::PATTERN_SICK) {}

void SickPtr::Start()
{
    SetName("ACT_SICK");
    AddCommand(new KXCommands::MoveCmd(LevelObjectTarget(GetPatternLevel(), THINK_PLACE), false));
    // The bench is asked for by pattern id, which leaves the choice of bench, or of lying down
    // instead, to the registry's creation.
    AddCommand(new KXCommands::ExecutePattern(EPatternID::PATTERN_BENCH_ANY));
}

// --- RunToToilet ---------------------------------------------------------------------------------

RunToToilet::RunToToilet() : CBasePattern(EPatternID::PATTERN_RUN_TO_TOILET)
{
    SetName("ACT_RUN_TO_TOILET");
}

// A short scene comes first: turn, pause, jump. The load is dropped before the run, so nothing is
// carried to the toilet.
void RunToToilet::Start()
{
    AddCommand(new KXCommands::LookAtCmd(kPi));
    AddCommand(new KXCommands::PauseCmd(0.5f));
    AddCommand(new KXCommands::CmdJump(3));
    AddCommand(new KXCommands::CmdSetSpeedMul(-1, 1.0f, 2));
    AddCommand(new KXCommands::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
    AddCommand(new KXCommands::MoveCmd(LevelObjectTarget(GetPatternLevel(), TOILET_PLACE), false));
}

// The speed command in the queue has no counterpart there, so the motion goes back to 0 here, also
// when the run is broken off halfway.
void RunToToilet::Stop()
{
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit(); unit != nullptr && unit->GetRefCount() > 0) {
        SetMotionSpeed(*unit, 0, WanderPtr::kSpeedSeconds);
    }
    CBasePattern::Stop();
}

// --- DrinkWaterPtr -------------------------------------------------------------------------------

DrinkWaterPtr::DrinkWaterPtr() : CBasePattern(EPatternID::PATTERN_DRINK_WATER)
{
    SetName("ACT_DRINK_WATER");
}

void DrinkWaterPtr::Start()
{
    AddCommand(new KXCommands::MoveCmd(LevelObjectTarget(GetPatternLevel(), WELL), false));
    AddCommand(new KXCommands::DrinkWaterCmd(1.0f));
}

// --- PtrBenchSit ---------------------------------------------------------------------------------

PtrBenchSit::PtrBenchSit(KXObjects::CKXBench* bench) : CBasePattern(EPatternID::PATTERN_BENCH), m_bench(bench)
{
    // The spare id is the general bench id, and it stays the same when the customer's factory
    // changes the pattern id afterwards.
    SetSpareId(EPatternID::PATTERN_BENCH);
    SetName("ACT_SIT_ON_BENCH");
}

// Defined here, where the bench class is complete, because destroying the pattern releases its
// reference to the bench.
PtrBenchSit::~PtrBenchSit() = default;

void PtrBenchSit::Start()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    // The name is decided once at the start; health that changes while the unit sits does not
    // alter it.
    if (const CKXUnit* villager = VillagerOf(*this); villager != nullptr && IsPoorlySick(*villager)) {
        SetName("ACT_SICK");
    }
    AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(m_bench.get(), 0, 0), false));
    AddCommand(new KXCommands::CmdBenchSeat(m_bench.get(), 20.0f));
    // Customers go without the extra wait and are free as soon as the seat command ends.
    if (unit != nullptr && unit->GetKind() != KXObjects::IGameObject::KIND_CUSTOMER) {
        AddCommand(new KXCommands::WaitCmd(3.0f));
    }
}

// --- HealingMedicalPomost ------------------------------------------------------------------------

HealingMedicalPomost::HealingMedicalPomost() : CBasePattern(EPatternID::PATTERN_MEDICAL_HEALING)
{
    SetName("ACT_MEDICAL_POMOST_HEALING");
}

// Chooses between two queues: a short visit that ends with a speech, and a real treatment. Poor
// sickness forces the treatment; otherwise health must lie above kHealthyAbove to count as
// healthy. A unit that is not a villager has no health to read and gets the short visit.
void HealingMedicalPomost::Start()
{
    const CKXUnit* villager = VillagerOf(*this);
    AddSteps(villager == nullptr ||
             (!IsPoorlySick(*villager) && villager->GetNeed(EUnitNeed::HEALTH) > kHealthyAbove));
}

// Matches the queue to a stored position. Start judges the unit's present health, which may now
// pass as healthy although the stored visit was a treatment. The healthy list has four steps,
// indices 0 to 3, so a stored 4 or more must come from the longer list, and so must a raised
// trigger 0. A lower index with the trigger down fits both lists and changes nothing.
void HealingMedicalPomost::OnListStateRead(int32_t storedIndex)
{
    const bool treated = (GetTriggers() & 1u) != 0 || storedIndex >= static_cast<int32_t>(m_healthyStepCount);
    if (m_healthy && treated) {
        // Without clearing, the treatment would be appended behind the healthy steps and the
        // stored index would point at the wrong command.
        ClearChildren();
        AddSteps(false);
    }
}

// Used by Start and again when a stored state calls for the other list. The stored index counts
// commands, so adding, removing or reordering a step here changes what an already stored position
// means.
void HealingMedicalPomost::AddSteps(bool healthy)
{
    m_healthy = healthy;
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    const Ostrel::ref_ptr<KXObjects::IGameObject> ambulance = level != nullptr ? level->GetObjectByID(AMBULANCE) : nullptr;
    const CKXUnit* villager = VillagerOf(*this);
    AddCommand(new KXCommands::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
    AddCommand(new KXCommands::MoveCmd(LevelObjectTarget(level, AMBULANCE), false));
    if (healthy) {
        CKXLocaleManager& locales = CKXLocaleManager::GetInstance();
        Ostrel::CString text;
        if (villager != nullptr) {
            // The person is passed by address and must live through the call; the name and sex let
            // the text fit the speaker.
            const SUnitTextPerson person{villager->GetName(), villager->IsMale()};
            text = locales.GetUnitText("SAY_IAM_HEALTHY", &person);
        } else {
            text = locales.GetUnitText("SAY_IAM_HEALTHY");
        }
        AddCommand(new KXCommands::UnitSayCmd(kSpeechSeconds, text));
        // With the closing wait.
        m_healthyStepCount = GetChildCount() + 1;
    } else {
        // Up from arrival until the reply or the time-out, which tells Stop whether the treatment
        // was under way.
        AddCommand(new KXCommands::SetPatternTrigCmd(0, true));
        AddCommand(new KXCommands::PlaySampleCmd(KXData::AMBULANCE, false));
        // Without the ambulance nobody is asked: the wait runs into its time-out.
        if (ambulance != nullptr) {
            AddCommand(new KXCommands::SendTelegramCmd(unit.get(), ambulance.get(),
                                                       KXObjects::ETelegramID::HEAL_TAKE, nullptr, 0.0f));
        }
        // The limit keeps a missing reply from holding the unit for good; the queue goes on in
        // both cases.
        AddCommand(new KXCommands::WaitForTelegram(KXObjects::ETelegramID::HEAL_STEP, kHealingTimeOut));
        AddCommand(new KXCommands::SetPatternTrigCmd(0, false));
        AddCommand(new KXCommands::LookAtCmd(kPi));
        AddCommand(new KXCommands::UnitSayCmd("SAY_I_FEEL_BETTER"));
    }
    // Shared by both lists, and the reason for the added one in the healthy step count.
    AddCommand(new KXCommands::WaitCmd(1.0f));
}

// Tells the ambulance HEAL_STEP whenever a living unit stops, after a healthy visit as well as
// after a treatment.
void HealingMedicalPomost::Stop()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    if (unit != nullptr && unit->GetRefCount() > 0) {
        // A raised trigger means the treatment was cut off before its own end, so the unit is made
        // hoverable again here.
        if ((GetTriggers() & 1u) != 0) {
            unit->SetHoverAble(true);
        }
        if (CKXLevel* level = GetPatternLevel()) {
            if (const Ostrel::ref_ptr<KXObjects::IGameObject> ambulance = level->GetObjectByID(AMBULANCE)) {
                SendUnitTelegram(ambulance.get(), KXObjects::ETelegramID::HEAL_STEP, nullptr);
            }
        }
    }
    CBasePattern::Stop();
}

// --- ChildSeekParents ----------------------------------------------------------------------------

ChildSeekParents::ChildSeekParents() : CBasePattern(EPatternID::PATTERN_CHILD_SEEK_PARENTS) {}

// Parents who are gone, inactive or about to be removed are treated as missing. With none left, or
// for a unit that is not a villager, no command is queued and the name stays as it was.
void ChildSeekParents::Start()
{
    const CKXUnit* child = VillagerOf(*this);
    if (child == nullptr) {
        return;
    }
    Ostrel::ref_ptr<CKXUnit> mother = child->GetMother();
    Ostrel::ref_ptr<CKXUnit> father = child->GetFather();
    if (!IsLiving(mother.get())) {
        mother = nullptr;
    }
    if (!IsLiving(father.get())) {
        father = nullptr;
    }
    bool toMother = mother != nullptr;
    if (mother != nullptr && father != nullptr) {
        // The lowest bit of the draw is a coin toss between two living parents. With one parent
        // left nothing is drawn, and that parent is visited.
        toMother = (GetUnitRandomGenerator().Next() & 1u) != 0;
    } else if (mother == nullptr && father == nullptr) {
        return;
    }
    CKXUnit* parent = toMother ? mother.get() : father.get();
    SetName(toMother ? "ACT_SEEK_PARENT_MOTHER" : "ACT_SEEK_PARENT_FATHER");
    AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(parent, 0, 0), false));
    AddCommand(new KXCommands::LookAtCmd(CGameObjectTarget(parent, 0, 0)));
    AddCommand(new KXCommands::WaitCmd(3.0f));
}

// --- CuriousingAbout -----------------------------------------------------------------------------

CuriousingAbout::CuriousingAbout(KXObjects::IGameObject* object, int32_t variant, float funRate)
    : CBasePattern(0), m_object(object), m_funRate(funRate), m_variant(variant)
{
}

CuriousingAbout::~CuriousingAbout()
{
    m_savedText = Ostrel::CString();
    m_object = nullptr;
}

// The name given by the factory is set aside during the walk and put back on arrival, so the unit
// shows as wandering until it stands before the object. A factory must therefore set the name
// before the pattern starts.
void CuriousingAbout::Start()
{
    m_savedText = GetName();
    SetName("ACT_WANDERING");
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(m_object.get(), 0, 0), false));
    AddCommand(new KXCommands::SetLocaleTextCmd(m_savedText));
    AddCommand(new KXCommands::LookAtCmd(CGameObjectTarget(m_object.get(), 0, 0)));
    // Stays up to the end of the queue, so fun is still gained while the unit walks away.
    AddCommand(new KXCommands::SetPatternTrigCmd(0, true));
    // Variant 1 looks straight, then 30 degrees to either side, and waits about 5 to 10.5 seconds
    // in all. The other variant mixes two short pieces of work of 0.8 seconds with waits and takes
    // about 5.6 to 10.6. The lengths are drawn when the queue is built.
    if (m_variant == 1) {
        AddCommand(new KXCommands::LookAtCmd(0.0f));
        AddCommand(new KXCommands::WaitCmd(3.0f + 0.5f * DrawUnit()));
        AddCommand(new KXCommands::LookAtCmd(-kPi / 6.0f));
        AddCommand(new KXCommands::WaitCmd(1.0f + 1.5f * DrawUnit()));
        AddCommand(new KXCommands::LookAtCmd(kPi / 6.0f));
        AddCommand(new KXCommands::WaitCmd(1.0f + 3.5f * DrawUnit()));
    } else {
        AddCommand(new KXCommands::WaitCmd(1.0f + 1.5f * DrawUnit()));
        AddCommand(new KXCommands::WorkCmd(0.8f, true, 0, -1, false, false));
        AddCommand(new KXCommands::WaitCmd(2.0f * (1.0f + DrawUnit())));
        AddCommand(new KXCommands::WorkCmd(0.8f, true, 0, -1, false, false));
        AddCommand(new KXCommands::WaitCmd(1.0f + 1.5f * DrawUnit()));
    }
    AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(unit.get(), 0, 20), false));
    AddCommand(new KXCommands::LookAtCmd(kPi));
}

// Fun needs the raised trigger and a rate other than zero. TIRED changes at every update, also on
// the way to the object.
bool CuriousingAbout::Update(float dt, float t)
{
    if ((GetTriggers() & 1u) != 0 && m_funRate != 0.0f) {
        ChangeNeed(*this, EUnitNeed::FUN, m_funRate * dt);
    }
    ChangeNeed(*this, EUnitNeed::TIRED, dt * kTiredPerSecond);
    return CBasePattern::Update(dt, t);
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateWanderPattern(CKXLevel* /*level*/)
{
    return new WanderPtr();
}

CBasePattern* CreateSickPattern(CKXLevel* /*level*/)
{
    return new SickPtr();
}

CBasePattern* CreateRunToToiletPattern(CKXLevel* /*level*/)
{
    return new RunToToilet();
}

// Whether a parent can be visited is not asked here; the search waits for Start, so creation
// succeeds even for an orphan.
CBasePattern* CreateChildSeekParentsPattern(CKXLevel* /*level*/)
{
    return new ChildSeekParents();
}

CBasePattern* CreateMedicalHealingPattern(CKXLevel* /*level*/)
{
    return new HealingMedicalPomost();
}

CBasePattern* CreateDrinkWaterPattern(CKXLevel* level)
{
    level = FactoryLevel(level);
    const Ostrel::ref_ptr<KXObjects::IGameObject> trash = level != nullptr ? level->GetObjectByID(WELL_TRASH) : nullptr;
    // Visible trash closes the well. Hidden or missing trash, or no level at all, leaves drinking
    // allowed.
    if (trash != nullptr && trash->IsVisible()) {
        return nullptr;
    }
    return new DrinkWaterPtr();
}

// Picks the nearest bench that is active and lets the unit reserve it. Without one, a villager
// lies down on the ground instead, while a customer or an absent unit gets null, so that the
// caller can decide.
CBasePattern* CreateBenchPattern(CKXLevel* level)
{
    level = FactoryLevel(level);
    CPatternRegistry& registry = CPatternRegistry::Instance();
    // Read before the fall-back nests another creation.
    const Ostrel::ref_ptr<KXObjects::IGameObject> current(registry.GetCurrentUnit());
    auto* unit = dynamic_cast<KXObjects::CKXBaseUnit*>(current.get());
    // The unit's position is read for the distance further down, so a missing or inactive unit
    // must not get that far.
    const bool living = unit != nullptr && IsLiving(unit);
    const auto* villager = dynamic_cast<const CKXUnit*>(unit);
    // Children below the working age are not given a seat by this choice and end up with lying
    // down. A unit that is not a villager has no age here and does not count as a child.
    const bool child =
        villager != nullptr && static_cast<float>(villager->GetAge()) < CDef::Get(KXDef::CHILD_CAN_WORK).floatValue;
    KXObjects::CKXBench* best = nullptr;
    // The value is a placeholder; the first fitting bench is taken without comparing against it.
    float bestScore = -1.0f;
    for (const int32_t benchId : {BENCH_1, BENCH_2, BENCH_3}) {
        auto* bench = level != nullptr ? dynamic_cast<KXObjects::CKXBench*>(level->FindObjectByID(benchId)) : nullptr;
        if (bench == nullptr || bench->IsPendingRemoval() || !bench->IsActive()) {
            continue;
        }
        // Every bench asked keeps its hold, chosen or not.
        const bool held = bench->Reserve(unit);
        if (!held || !living || child) {
            continue;
        }
        const Ostrel::Geometry::CPoint seat = bench->GetLocation();
        const Ostrel::Geometry::CVector2 at = unit->GetPosition();
        const float dx = static_cast<float>(seat.x) - at.x;
        const float dy = static_cast<float>(seat.y) - at.y;
        // The squared distance orders the benches just as the real one would, without a root.
        // Offsets of (3, 4) and (0, 5) both score 25, so the bench later in the list is taken; (0,
        // 4) scores 16 and beats both.
        const float score = dx * dx + dy * dy;
        // The later of equal benches wins.
        if (best == nullptr || score <= bestScore) {
            best = bench;
            bestScore = score;
        }
    }
    if (best != nullptr) {
        return new PtrBenchSit(best);
    }
    // Customers do not lie on the ground; their own factory reads the null and chooses something
    // else.
    if (current == nullptr || current->GetKind() == KXObjects::IGameObject::KIND_CUSTOMER) {
        return nullptr;
    }
    // Nested creation gets the unit and flag handed on, so the new pattern is made for the same
    // unit under the same conditions.
    return registry.CreatePattern(EPatternID::PATTERN_LAY_ON_GROUND, level, current.get(), registry.GetCurrentFlag());
}

// Tries the common bench choice first and marks the result as the customer's own pattern. If no
// seat was found, the third bench decides between null and a stroll with the wish to sit.
CBasePattern* CreateCustomerBenchPattern(CKXLevel* level)
{
    level = FactoryLevel(level);
    // Read before the bench choice nests the creation of lying down.
    const Ostrel::ref_ptr<KXObjects::IGameObject> current(CPatternRegistry::Instance().GetCurrentUnit());
    if (CBasePattern* pattern = CreateBenchPattern(level)) {
        // The pattern was built under the general bench id, and without this change it would not
        // be known as the customer's.
        pattern->SetPatternId(EPatternID::PATTERN_CUSTOMER_BENCH);
        return pattern;
    }
    // A missing third bench is no more in use than an inactive one.
    const Ostrel::ref_ptr<KXObjects::IGameObject> third = level != nullptr ? level->GetObjectByID(BENCH_3) : nullptr;
    // An active third bench means the benches exist but none could be had, so nothing is created.
    // If it is inactive or missing, the customer wanders and shows the wish for a bench.
    if (third != nullptr && third->IsActive()) {
        return nullptr;
    }
    return CreateCustomerWanderWithWish(level, current.get(), EWish::WISH_TO_SIT_ON_BENCH);
}

CBasePattern* CreateBenchByIdPattern(CKXLevel* level)
{
    level = FactoryLevel(level);
    const int32_t id = CPatternRegistry::Instance().GetCurrentId();
    // Any id other than the first two ends at BENCH_3, so a further bench id needs its own case
    // here. Neither distance nor age plays a part, as the id already names the bench.
    const int32_t benchId = id == EPatternID::PATTERN_BENCH_1   ? BENCH_1
                            : id == EPatternID::PATTERN_BENCH_2 ? BENCH_2
                                                                : BENCH_3;
    auto* bench = RequirePatternObject<KXObjects::CKXBench>(level, id, benchId, "CKXBench");
    if (bench == nullptr) {
        return nullptr;
    }
    return new PtrBenchSit(bench);
}

// Object ids are expected to be zero or more, since the statue factory reads a negative result as
// an unknown pattern. A new sight needs a case here before that factory can serve it.
int32_t WatchedObjectOf(int32_t patternId) noexcept
{
    switch (patternId) {
    case EPatternID::PATTERN_WATCH_VENERA_LEFT:
        return STATUE_VENERA_LEFT;
    case EPatternID::PATTERN_WATCH_VENERA_RIGHT:
        return STATUE_VENERA_RIGHT;
    case EPatternID::PATTERN_WATCH_EAGLE_LEFT:
        return STATUE_EAGLE_LEFT;
    case EPatternID::PATTERN_WATCH_EAGLE_RIGHT:
        return STATUE_EAGLE_RIGHT;
    case EPatternID::PATTERN_WATCH_CAT:
        return STATUE_CAT;
    case EPatternID::PATTERN_WATCH_FOUNTAIN:
        return FOUNTAIN;
    case EPatternID::PATTERN_WATCH_SQUARE_FLOWERS:
        return SQUARE_FLOWERS;
    default:
        return -1;
    }
}

CBasePattern* CreateWatchStatuePattern(CKXLevel* level)
{
    level = FactoryLevel(level);
    const int32_t id = CPatternRegistry::Instance().GetCurrentId();
    const int32_t objectId = WatchedObjectOf(id);
    // Checked before the lookup because the timer below is reached through the level, and an
    // unknown id must not start one.
    if (level == nullptr || objectId < 0) {
        return nullptr;
    }
    // Missing or hidden, the id rests two minutes; only the missing one is said, once.
    KXObjects::IGameObject* statue = RequirePatternObject<KXObjects::IGameObject>(
        level, id, objectId, objectId == SQUARE_FLOWERS ? "a flower bed" : "a statue");
    if (statue == nullptr || !statue->IsVisible()) {
        level->GetTimers().StartTimer(id, kHiddenBlockSeconds);
        return nullptr;
    }
    auto* pattern = new CuriousingAbout(statue, 1, CDef::Get(KXDef::FUN_STATUE_WATCH_PER_SEC).floatValue);
    // Set between construction and Start, which saves this name and shows it on arrival.
    pattern->SetName("ACT_WATCH_ON_STATUE");
    return pattern;
}

// The caller hands over the vase itself, so no id is looked up and no timer blocks a refused one.
// It must be visible, where IsLiving would ask for active.
CBasePattern* CreateVaseWatchPattern(KXObjects::IGameObject* vase)
{
    if (vase == nullptr || vase->GetRefCount() <= 0 || vase->IsPendingRemoval() || !vase->IsVisible()) {
        return nullptr;
    }
    auto* pattern = new CuriousingAbout(vase, 1, CDef::Get(KXDef::FUN_STATUE_WATCH_PER_SEC).floatValue);
    pattern->SetName("ACT_WATCH_ON_VAZON");
    return pattern;
}

CBasePattern* CreateWatchFountainPattern(CKXLevel* level)
{
    level = FactoryLevel(level);
    KXObjects::IGameObject* fountain = RequirePatternObject<KXObjects::IGameObject>(
        level, EPatternID::PATTERN_WATCH_FOUNTAIN, FOUNTAIN, "a fountain");
    if (fountain == nullptr) {
        return nullptr;
    }
    // With a rate of zero, Update skips the fun, so watching the fountain changes TIRED alone.
    auto* pattern = new CuriousingAbout(fountain, 1, 0.0f);
    pattern->SetName("ACT_WATCH_ON_FOUNTAIN");
    return pattern;
}

} // namespace KXPatterns
