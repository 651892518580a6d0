#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/foundation/RefCounted.h"
#include "game/world/script/ScriptCommand.h"
#include "game/world/script/ScriptExpression.h"
#include "game/world/script/ScriptTaskBase.h"

class CKXUnit;

namespace KXPatterns {
class CBasePattern;
}

namespace KXXMLScript {

// "unit_select": chooses one villager by age, skills and illness, or by its id, makes it the
// enclosing block's subject, then runs its children (the orders) one after another. The choice is
// not saved: after loading a started selection has none and its orders do nothing.
class SelectUnitCmd : public CCommandSequence {
public:
    SelectUnitCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    ~SelectUnitCmd() override;

    void Start() override;
    void Cleanup() override;
    void Finish() override;

    // The chosen villager while it lives, else null.
    Ostrel::ref_ptr<CKXUnit> GetChosen() const;

private:
    int32_t m_ageMin = 0;
    int32_t m_ageMax = 0;
    float m_builderMin = -1.0f;
    float m_builderMax = -1.0f;
    // Read and kept; no rule of the choice uses it.
    float m_farmerMin = -1.0f;
    float m_farmerMax = -1.0f;
    float m_scientistMin = -1.0f;
    float m_scientistMax = -1.0f;
    bool m_select = false;
    bool m_sick = false;
    bool m_scrollMap = false;
    CScriptExpression m_unitId;
    Ostrel::ref_ptr<CKXUnit> m_chosen;
};

// An order to the villager of the enclosing "unit_select"; it runs while the villager still holds
// (or is about to take) the pattern the order gave it.
class BaseUnitSelectorCmd : public CBaseCmd {
public:
    // Throws the script error "Select Unit Not Found" outside a "unit_select".
    BaseUnitSelectorCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool Update(float dt) override;

    Ostrel::ref_ptr<CKXUnit> GetUnit() const;

protected:
    // Gives the villager the pattern (owned by the villager from here on) and remembers it.
    void GivePattern(CKXUnit& unit, KXPatterns::CBasePattern* pattern);

private:
    SelectUnitCmd* m_selector = nullptr;
    // The serial of the pattern the order gave (0: none).
    uint64_t m_givenSerial = 0;
};

// "unit_move": walks the villager to the level object "object" or the point "pos", where it stays
// "wait" seconds.
class UnitMoveCmd : public BaseUnitSelectorCmd {
public:
    UnitMoveCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    int32_t m_object = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    float m_wait = 0.0f;
};

// "unit_wait": the villager stands where it is for "wait" seconds.
class UnitWaitCmd : public BaseUnitSelectorCmd {
public:
    UnitWaitCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    float m_wait = 0.0f;
};

// "unit_carry": the villager carries one of the item "set"; ends at once.
class UnitCarryCmd : public BaseUnitSelectorCmd {
public:
    UnitCarryCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    int32_t m_item = 0;
};

// "add_unit": a new villager of the age and sex given arrives with the skills and needs named by
// attribute ("SKILL_BUILDER", "HEALTH", ...) and the name given (a locale id or a literal), and the
// arrival dialog shows it; G_LAST_UNIT_ID takes its id. Waits for a quiet moment to start, and
// runs until the player has closed the arrival dialog.
class AddUnitCmd : public CBaseCmd {
public:
    static constexpr int32_t kArrivalDialogId = 11006;
    static constexpr int32_t kSkillCount = 21;
    static constexpr int32_t kNeedCount = 5;

    AddUnitCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    bool CanStart() override;
    void Start() override;
    // Applied once the arrival dialog's menu state has left the desktop's stack.
    bool IsApplied() const override;

    // -1 for a skill or need not given.
    int32_t GetSkillValue(int32_t skill) const { return m_skills.at(static_cast<size_t>(skill)); }
    float GetNeedValue(int32_t need) const { return m_needs.at(static_cast<size_t>(need)); }

private:
    int32_t m_age = 0;
    int32_t m_male = -1;
    std::string m_name;
    std::array<int32_t, kSkillCount> m_skills{};
    std::array<float, kNeedCount> m_needs{};
};

// "unit_param": adjusts a need ("set", "add", clamped by "minmax"), a skill's work count ("add",
// rounded) and the script's speed slot ("speed_time") of the villager chosen above, or of every
// living villager with "all_units".
class UnitParamCmd : public GetSetParamCmd {
public:
    static constexpr int32_t kNoNeed = 5;
    static constexpr int32_t kScriptSpeedSlot = 9;

    UnitParamCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);
    void Start() override;

private:
    void Adjust(CKXUnit& unit) const;

    int32_t m_need = kNoNeed;
    int32_t m_skill = -1;
    float m_min = 0.0f;
    float m_max = 1.0f;
    bool m_hasMinMax = false;
    float m_speedFactor = -1.0f;
    float m_speedTime = -1.0f;
    bool m_allUnits = false;
};

} // namespace KXXMLScript
