#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/String.h"

#include "game/world/behaviour/Pattern.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/TimedStates.h"

// A villager's needs, each kept within 0..1.
namespace EUnitNeed {
enum EUnitNeed : int32_t { HEALTH = 0, HUNGRY = 1, TIRED = 2, FUN = 3, THIRST = 4, COUNT = 5 };
}

// A villager: a game object of kind 1 (or 3 for a customer) with its needs and the need values
// shown, which follow the needs at a limited rate.
// Stand-in: the villagers complete this with patterns, walking, skills, looks and the save record.
class CKXUnit : public KXObjects::CKXBaseUnit, public CTimedStates {
public:
    static constexpr int32_t kTimedStateCount = 4;

    explicit CKXUnit(CKXLevel* level = nullptr, bool customer = false);

    float GetNeed(int32_t need) const noexcept { return ValidNeed(need) ? m_needs[static_cast<size_t>(need)] : 0.0f; }
    // Adds the amount to one need, kept within 0..1.
    void ChangeNeed(int32_t need, float amount) noexcept;
    float GetShownNeed(int32_t need) const noexcept
    {
        return ValidNeed(need) ? m_shownNeeds[static_cast<size_t>(need)] : 0.0f;
    }
    void SetShownNeed(int32_t need, float value) noexcept
    {
        if (ValidNeed(need)) {
            m_shownNeeds[static_cast<size_t>(need)] = value;
        }
    }

    // --- Orders ---------------------------------------------------------------------------------
    // Start delay of a requested pattern, unless it is the one last dropped or asked for at once.
    static constexpr float kPatternDelay = 2.0f;

    // Slot 48: the pattern (owned from here on) waits in the request slot until its delay has run
    // out, then the villager's update makes it the command. The command is dropped first; a gone
    // villager drops the pattern as well; none leaves the villager idle.
    // Stand-in: the villagers complete this with the hold, the work refusal and the noted work.
    virtual void SetPattern(KXPatterns::CBasePattern* pattern, bool noteWork, bool atOnce);
    KXPatterns::CBasePattern* GetRequestedPattern() const noexcept { return m_requested.get(); }
    float GetPatternDelay() const noexcept { return m_patternDelay; }
    int32_t GetLastDroppedPattern() const noexcept { return m_lastDroppedPattern; }
    // Remembers the dropped pattern's id, so that giving it again starts it at once.
    void CancelCommand() override;
    // The base unit's update runs the command; without one a requested pattern counts down.
    void Update(float dt, float t) override;
    // The base unit's telegrams first; then telegram 1 drops the current pattern.
    bool HandleTelegram(KXObjects::CTelegram* telegram) override;
    void OnShutdown() override;

    // --- The villager record that loading and a new game fill in -------------------------------
    // Stand-in: the villagers complete this with walking, looks, drawing and saving.

    // Adds the amount to the need; with the flag a result above 1 stays (only 0 bounds it).
    void ChangeNeed(int32_t need, float amount, bool allowAboveOne) noexcept;

    bool IsMale() const noexcept { return m_male; }
    void SetMale(bool male) noexcept { m_male = male; }
    const Ostrel::CString& GetFirstName() const noexcept { return m_firstName; }
    void SetFirstName(const Ostrel::CString& name) { m_firstName = name; }
    // The age sets the birth on the game calendar: ten calendar units a year.
    void SetAge(float years) noexcept;
    float GetAge() const noexcept;
    float GetBirth() const noexcept { return m_birth; }
    // The mother's and the father's ids, 0 for none.
    void SetParents(int32_t motherId, int32_t fatherId) noexcept
    {
        m_motherId = motherId;
        m_fatherId = fatherId;
    }
    int32_t GetMotherId() const noexcept { return m_motherId; }
    int32_t GetFatherId() const noexcept { return m_fatherId; }
    uint32_t GetHairColour() const noexcept { return m_hairColour; }
    void SetHairColour(uint32_t colour) noexcept { m_hairColour = colour; }

    // ESkill values; an unknown skill reads 0 and takes nothing.
    int32_t GetSkill(int32_t skill) const noexcept;
    // A result below 0 becomes 0.
    void AddSkill(int32_t skill, int32_t amount) noexcept;

    // The base unit's position, the walk position, then the bounds around the feet.
    void PlaceAt(Ostrel::Geometry::CVector2 point);
    Ostrel::Geometry::CVector2 GetWalkPosition() const noexcept { return {m_walkX, m_walkY}; }
    void UpdateBounds() override;

    // Slot 41: the base unit's heading; the movement direction becomes (sin a, -cos a), and a snap
    // also restarts the direction history with it.
    void SetHeading(float angle, bool snap) override;
    Ostrel::Geometry::CVector2 GetDirection() const noexcept { return m_direction; }
    Ostrel::Geometry::CVector2 GetFacing() const noexcept { return m_facing; }
    // The facing vector, which also restarts the heading list.
    void ResetHeadings(Ostrel::Geometry::CVector2 facing);
    const std::vector<Ostrel::Geometry::CVector2>& GetHeadings() const noexcept { return m_headings; }
    // Slot 48 with a waiting pattern on the level event, both flags set.
    void SetWaitingPattern(int32_t levelEvent, float wait);

    // The shadow at the villager's feet.
    void Draw() override;

private:
    static bool ValidNeed(int32_t need) noexcept { return need >= 0 && need < EUnitNeed::COUNT; }

    std::array<float, EUnitNeed::COUNT> m_needs{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, EUnitNeed::COUNT> m_shownNeeds{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

    static constexpr int32_t kSkillCount = 21;
    bool m_male = false;
    Ostrel::CString m_firstName;
    float m_birth = 0.0f;
    int32_t m_motherId = 0;
    int32_t m_fatherId = 0;
    uint32_t m_hairColour = 0xFFFFFFFFu;
    std::array<int32_t, kSkillCount> m_skills{};
    float m_walkX = 0.0f;
    float m_walkY = 0.0f;
    Ostrel::Geometry::CVector2 m_direction{0.0f, -1.0f};
    Ostrel::Geometry::CVector2 m_facing{0.0f, -1.0f};
    std::vector<Ostrel::Geometry::CVector2> m_headings;
    std::unique_ptr<KXPatterns::CBasePattern, KXCommands::SCommandRelease> m_requested;
    float m_patternDelay = 0.0f;
    int32_t m_lastDroppedPattern = -1;
};

// Makes the villager class known by the name saves use, "KXObjects::CKXUnit".
void RegisterUnitClass();
