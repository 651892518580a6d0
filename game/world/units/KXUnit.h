#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/foundation/String.h"

#include "game/world/behaviour/Pattern.h"
#include "game/world/level/GameEnums.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/TimedStates.h"
#include "game/world/units/UnitWishes.h"
#include "game/world/units/VillagerLooks.h"

// A villager's needs, each 0 (empty) to 1 (satisfied).
namespace EUnitNeed {
enum EUnitNeed : int32_t { HEALTH = 0, HUNGRY = 1, TIRED = 2, FUN = 3, THIRST = 4, COUNT = 5 };
}

// The story persons that talk to the player in letters and dialogs.
namespace EPerson {
enum EPerson : int32_t {
    PERS_MIRA = 0,
    PERS_OSKAR = 1,
    PERS_EX_OWNER = 2,
    PERS_SOSED = 3,
    PERS_COOK = 4,
    PERS_DESIGNER = 5,
    COUNT = 6,
    NONE = -1
};
}

// What a unit is doing, for its animation and its need drain.
namespace EUnitActivity {
enum EUnitActivity : int32_t {
    STAND = 0,
    WALK = 1,
    WORK_SECOND = 2,
    WORK_FIRST = 3,
    REST = 4,
    SAND_REST = 5,
    DOCTOR_REST = 6,
    OTHER_POSE = 7,
    DEAD = 8,
    SKELETON = 9,
    WALK_NO_WORK = 10,
    STAND_STILL = 11
};
}

// Shown need values that follow the target values at a limited rate.
struct SkillSmoother {
    static constexpr int32_t kChunkId = 16;

    explicit SkillSmoother(int32_t count) : shown(static_cast<size_t>(count), 1.0f), target(static_cast<size_t>(count), 1.0f) {}

    // Each shown value moves towards its target by at most rate x dt.
    void Update(float dt, float rate) noexcept;
    // Plain chunk 16, version 1: the count, then {shown, target} pairs. Reading takes at most as
    // many pairs as the record holds.
    void Serialize(Ostrel::CArchive& archive);

    std::vector<float> shown;
    std::vector<float> target;
};

// The villager: a moving unit with five draining needs, twenty-one skills that grow with work, an
// age, a sex, illness and short spells, speed modifiers driven by all of these, a death and a
// paper-doll appearance. It takes its orders through the request slot (SetPattern).
class CKXUnit : public KXObjects::CKXBaseUnit, public CTimedStates {
public:
    static constexpr int32_t kChunkId = 4628;
    static constexpr int32_t kArrayChunkId = 43778;
    static constexpr int32_t kTimedStateCount = 4;
    static constexpr int32_t kSkillCount = ESkill::SKILL_COUNT;
    static constexpr int32_t kSpeedSlots = 11;
    // Start delay of a requested pattern, unless it is the one last dropped or asked for at once.
    static constexpr float kPatternDelay = 2.0f;
    static constexpr float kFrameSwitchDelay = 0.1f;
    static constexpr float kHoldSeconds = 5.0f;

    explicit CKXUnit(CKXLevel* level = nullptr, bool customer = false);
    ~CKXUnit() override;

    // --- Customers
    // A customer's set-up and tick in place of the villager's; they live with the customer's code.
protected:
    // Appearance and wish list, speeds 60 (25..250), age 25, walking, carrying nothing.
    void InitAsCustomer();
    // Speed, the base unit's tick, the look-around, the trails, the bounds, the wishes, and the
    // requested pattern made current at once when there is no current one.
    void UpdateAsCustomer(float dt, float t);
    // Without a current pattern the requested one becomes current at once.
    void StartRequestedPattern();

public:

    // --- Life ------------------------------------------------------------------------------------
    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    void Update(float dt, float t) override;
    bool IsActive() const override;
    bool IsAvailable() const override;
    void Serialize(Ostrel::CArchive& archive) override;
    // The base unit's telegrams first; then the wishes see it, and the villager's own: meetings,
    // talks, spoken refusals, the failure, a coffee's speed-up, the wish-complete sound, running
    // away, the trash smell and the hold for a pursuer. A payload of another kind than the telegram
    // carries, or none, is ignored. Unless the villager's answer is true the base handler is asked
    // once more and answers.
    bool HandleTelegram(KXObjects::CTelegram* telegram) override;
    // The villager's balloon starts as an empty sprite balloon.
    void Start() override;
    // At the position: a red cross for a sick villager whose health is below 0.8, else a dot.
    void AddToMiniMap(CMiniMapPainter& painter) override;

    // A negative change is scaled by the need's personality, and for HUNGRY by a quarter more while
    // the shown hunger is below a quarter. The target stays at or above 0 and, without the flag,
    // at or below 1.
    void ChangeNeed(int32_t need, float delta, bool allowAboveOne = false) noexcept;
    // The target clamped to 0..1.
    void SetNeed(int32_t need, float value) noexcept;
    // The target value; 0 for an unknown need.
    float GetNeed(int32_t need) const noexcept;
    float GetShownNeed(int32_t need) const noexcept;
    void SetShownNeed(int32_t need, float value) noexcept;
    float GetPersonality(int32_t need) const noexcept;
    void SetPersonality(int32_t need, float value) noexcept;

    // The skill's work factor at its level, x1.25 under coffee; 0 for a skill outside 0..20.
    float GetSkillWorkFactor(int32_t skill) const;
    // The work count never goes below 0; a skill outside 0..20 is ignored.
    void AddSkillPoints(int32_t skill, int32_t delta) noexcept;
    int32_t GetWorkCount(int32_t skill) const noexcept;
    float GetSkillLevel(int32_t skill) const noexcept;
    // The skill's level as its curve gives it at the work count plus the amount; the work count
    // itself stays. A skill outside 0..20 is ignored.
    void AddSkill(float amount, int32_t skill);
    // Recomputes the levels of the skills whose work count changed.
    void UpdateSkillLevels();
    // Notes the work pattern and moves its skill to the front of the recent skills.
    void NoteWorkSkill(int32_t patternId);
    const std::deque<int32_t>& GetRecentSkills() const noexcept { return m_recentSkills; }
    // Appends the skill to the recent skills unless it is there already or outside 0..20.
    void AddRecentSkill(int32_t skill);
    int32_t GetCurrentWorkPattern() const noexcept { return m_currentWorkPattern; }
    // One tick of a work command: the villager faces away and looks over its right shoulder.
    void WorkStep(float dt);

    void SetAge(float years);
    int32_t GetAge() const noexcept { return m_age; }
    float GetBirthTime() const noexcept { return m_birthTime; }
    void ApplySpell(int32_t kind, bool keep);
    void UpdateSpell(float dt);
    int32_t GetSpell() const noexcept { return m_spell; }
    void Die();
    int32_t GetCoughSound() const noexcept;
    Ostrel::ref_ptr<CKXUnit> GetMother() const;
    Ostrel::ref_ptr<CKXUnit> GetFather() const;
    void SetParents(int32_t motherId, int32_t fatherId) noexcept
    {
        m_motherId = motherId;
        m_fatherId = fatherId;
    }
    int32_t GetMotherId() const noexcept { return m_motherId; }
    int32_t GetFatherId() const noexcept { return m_fatherId; }
    void SetGeneA(int32_t slot, int32_t value);
    void SetGeneB(int32_t slot, int32_t value);
    const std::vector<int32_t>& GetGenesA() const noexcept { return m_genesA; }
    const std::vector<int32_t>& GetGenesB() const noexcept { return m_genesB; }

    bool IsMale() const noexcept { return m_male; }
    // Also the appearance's copy.
    void SetMale(bool male) noexcept;
    int32_t GetSeed() const noexcept { return m_seed; }
    // Which of the three adult voices the villager speaks its sounds in: its looks' seed, so the
    // voice stays with the face through saves.
    int32_t GetVoiceNumber() const noexcept { return m_seed; }
    // The seconds a drunk coffee still speeds the villager up; 0 once it has worn off.
    float GetCoffeeTimeLeft() const noexcept;
    bool IsSick() const noexcept { return m_sick; }
    void SetSick(bool sick) noexcept { m_sick = sick; }
    int32_t GetCarryItem() const noexcept { return m_carryItem; }
    float GetCarryAmount() const noexcept { return m_carryAmount; }
    void SetCarry(int32_t item, float amount) noexcept
    {
        m_carryItem = item;
        m_carryAmount = amount;
    }
    int32_t GetChosenFood() const noexcept { return m_chosenFood; }
    void SetChosenFood(int32_t food) noexcept { m_chosenFood = food; }
    // Set once the player has been told that this gone villager left; the units list then drops it
    // and the decision maker no longer reports it.
    bool IsLostReported() const noexcept { return m_lostReported; }
    void SetLostReported(bool reported) noexcept { m_lostReported = reported; }
    bool IsInside() const noexcept { return m_inside; }
    void SetInside(bool inside) noexcept { m_inside = inside; }
    float GetHoldTime() const noexcept { return m_holdTime; }
    void SetHoldTime(float seconds) noexcept { m_holdTime = seconds; }
    int32_t GetWorkEffect() const noexcept { return m_workEffect; }
    void SetWorkEffect(int32_t index) noexcept { m_workEffect = index; }
    KXObjects::CKXUnitRender* GetRender() const noexcept { return m_render.get(); }
    CKXUnitWishes* GetWishes() const noexcept { return m_wishes.get(); }
    const Ostrel::CString& GetFirstName() const noexcept { return GetName(); }
    void SetFirstName(const Ostrel::CString& name) { SetName(name); }
    // The appearance's hair colour.
    uint32_t GetHairColour() const noexcept;
    void SetHairColour(uint32_t colour) noexcept;

    // Timed state 1 for a whole number of seconds in the wish interval.
    void RestartWishTimer();

    // --- Own orders ------------------------------------------------------------------------------
    // {0, factor}: kind 0 1.0, 1 0.4, 2 1.5, any other 1.0.
    std::pair<int32_t, float> GetSpeedFactor(int32_t motionKind) override;
    // A snap shows the new direction frame in the next draw.
    void SetHeading(float angle, bool snap) override;
    void SetActivity(int32_t code) override;
    // Remembers the dropped pattern's id, so that giving it again starts it at once.
    void CancelCommand() override;
    // Activity 0, no speed, no route.
    virtual void StopMoving();
    // No command, no requested pattern, and not the unit the player drags.
    virtual bool IsFree() const;
    // The pattern (owned from here on) waits in the request slot until its delay has run out, then
    // the villager's update makes it the command. A gone villager drops it; none leaves the
    // villager idle.
    virtual void SetPattern(KXPatterns::CBasePattern* pattern, bool noteWork, bool atOnce);
    // The registry's pattern of that id, given at once; null only cancels.
    void AssignPatternById(int32_t id, int32_t factoryFlag, bool noteWork);
    // A hold that still runs ends with telegram 91 to everyone.
    void EndHold();
    void SetLookAngle(float angle, bool reset);
    void UpdateLookAround(float dt);
    // The shown {sector, mirrored}; a new one shows only once it has held for the switch delay.
    std::pair<int32_t, bool> GetDirectionFrame(float heading);
    void OnShutdown() override;
    void UpdateBounds() override;
    void UpdateSortKey() override;
    void Draw() override;
    // The pose of this frame, handed to the appearance (also by Draw).
    void PoseRender();
    // Slot 48 with a waiting pattern on the level event, both flags set.
    void SetWaitingPattern(int32_t levelEvent, float wait);
    // Walks, urgently, to the walkable point nearest to (x, y).
    void WalkTo(float x, float y);
    // Set when the villager refuses work whatever its age.
    bool IsRefusingWork() const noexcept { return m_workRefusal; }
    void SetRefusingWork(bool refusing) noexcept { m_workRefusal = refusing; }
    // A sick villager in poor health: it coughs, is marked on the mini map and heals with others.
    bool IsPoorlySick() const noexcept;
    // Younger than CHILD_CAN_WORK: refuses work and squeaks when picked up.
    bool IsChild() const noexcept;

    // --- Player input ----------------------------------------------------------------------------
    // A sick villager in poor health coughs.
    bool OnSelect() override;
    // Taken off the map (drawn at the cursor instead), with a pick-up sound by sex and age.
    void OnDragBegin() override;
    void OnDeselect() override;
    // Standing and facing the viewer at the cursor, with the level's balloon at its head.
    void DrawDragged(int32_t x, int32_t y) override;
    // With the selected villager's route.
    void DrawBoundsOutline() override;
    // Not dragging: the hand cursor. Dragging another villager over this one: the icon of what the
    // two would do (heal or talk) in this villager's balloon.
    bool OnMouseOver(bool dragging) override;
    // On the trash dump: throw the trash away; on a villager or customer: heal or talk; on another
    // object: used by it (or by a parent); on the ground: stand for a while. Always with the drop
    // sound and its dust.
    void OnDrop(int32_t x, int32_t y, Ostrel::ref_ptr<KXObjects::IGameObject> target) override;

    KXPatterns::CBasePattern* GetRequestedPattern() const noexcept { return m_requested.get(); }
    float GetPatternDelay() const noexcept { return m_patternDelay; }
    int32_t GetLastDroppedPattern() const noexcept { return m_lastDroppedPattern; }
    Ostrel::Geometry::CVector2 GetLookDirection() const noexcept { return m_lookDirection; }
    float GetLookAngle() const noexcept { return m_lookAngle; }
    float GetLookTimer() const noexcept { return m_lookTimer; }
    float GetLookOffset() const noexcept { return m_lookOffset; }
    float GetActivityClock() const noexcept { return m_activityClock; }
    DirectionHistory& GetHeadHistory() noexcept { return m_headHistory; }
    // The vehicle's heading (the direction of movement).
    Ostrel::Geometry::CVector2 GetDirection() const noexcept;
    // Where the head looks.
    Ostrel::Geometry::CVector2 GetFacing() const noexcept { return m_lookDirection; }
    // The look direction, which also restarts the head history.
    void ResetHeadings(Ostrel::Geometry::CVector2 facing);

private:
    static bool ValidNeed(int32_t need) noexcept { return need >= 0 && need < EUnitNeed::COUNT; }
    static bool ValidSkill(int32_t skill) noexcept { return skill >= 0 && skill < kSkillCount; }
    bool IsGone() const noexcept { return GetActivity() == EUnitActivity::DEAD || GetActivity() == EUnitActivity::SKELETON; }
    void SetSpeedSlot(int32_t slot, float factor, float seconds);
    void UpdateTickSpeedModifiers();
    void DrainNeeds(float dt);
    void UpdateIllness(float dt);
    void ActivityDrain(float dt);
    void RunOrders(float dt, float t);
    void SerializeArray(Ostrel::CArchive& archive, float* values, int32_t count);
    void SerializeArray(Ostrel::CArchive& archive, int32_t* values, int32_t count, bool floatsStored);

    bool m_male = false;
    int32_t m_seed = 0;
    bool m_sick = false;
    int32_t m_spell = 0;
    float m_spellTime = 0.0f;
    bool m_workRefusal = false;
    float m_reservedFloat = 0.0f;
    std::unique_ptr<KXObjects::CKXUnitRender> m_render;
    int32_t m_chosenFood = -1;
    bool m_lostReported = false;
    int32_t m_carryItem = ECarryItem::CARRY_NOTHING;
    float m_carryAmount = 1.0f;
    int32_t m_age = 0;
    float m_birthTime = 0.0f;
    std::vector<int32_t> m_genesA;
    std::vector<int32_t> m_genesB;
    std::unique_ptr<CKXUnitWishes> m_wishes;
    SkillSmoother m_needs{EUnitNeed::COUNT};
    std::array<float, EUnitNeed::COUNT> m_personality{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, kSkillCount> m_skillLevels{};
    std::array<int32_t, kSkillCount> m_workCounts{};
    std::array<int32_t, kSkillCount> m_countsSeen{};
    int32_t m_reservedInt = -1;
    int32_t m_currentWorkPattern = 0;
    float m_patternDelay = 0.0f;
    int32_t m_lastDroppedPattern = -1;
    std::unique_ptr<KXPatterns::CBasePattern, KXCommands::SCommandRelease> m_requested;
    Ostrel::Geometry::CVector2 m_lookDirection{0.0f, -1.0f};
    float m_lookAngle = 0.0f;
    int32_t m_reservedInt2 = 0;
    int32_t m_workEffect = -1;
    float m_holdTime = 0.0f;
    DirectionHistory m_headHistory{{}, 0.1f, 25};
    float m_frameSwitchDelay = kFrameSwitchDelay;
    float m_activityClock = 0.0f;
    int32_t m_shownSector = 0;
    bool m_shownMirrored = false;
    bool m_framePending = false;
    int32_t m_pendingSector = 0;
    bool m_pendingMirrored = false;
    float m_lookTimer = 0.0f;
    float m_lookOffset = 0.0f;
    bool m_inside = false;
    int32_t m_motherId = 0;
    int32_t m_fatherId = 0;
    std::vector<int32_t> m_children;
    std::deque<int32_t> m_recentSkills;
};

// 0 when either is missing or not alive or both are the same; 1 when either is a sick villager in
// poor health (the other heals it); 3 otherwise (they talk).
int32_t GetUnitRelation(const KXObjects::IGameObject* a, const KXObjects::IGameObject* b);

// Makes the villager class known by the name saves use, "KXObjects::CKXUnit".
void RegisterUnitClass();
