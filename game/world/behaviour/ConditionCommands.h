#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Command.h"

namespace KXObjects {
class IGameObject;
}

namespace KXCommands {

// Asks a function about one object, or about two.
class IsCallMethod : public BoolConditionBaseCmd {
public:
    using COneObjectFunction = bool (*)(Ostrel::ref_ptr<KXObjects::IGameObject>);
    using CTwoObjectFunction = bool (*)(Ostrel::ref_ptr<KXObjects::IGameObject>, Ostrel::ref_ptr<KXObjects::IGameObject>);

    IsCallMethod(KXObjects::IGameObject* a, COneObjectFunction function) : m_a(a), m_one(function) {}
    IsCallMethod(KXObjects::IGameObject* a, CTwoObjectFunction function, KXObjects::IGameObject* b)
        : m_a(a), m_b(b), m_two(function)
    {
    }

    // Without a function the answer is no.
    bool Evaluate() override;

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_a;
    Ostrel::ref_ptr<KXObjects::IGameObject> m_b;
    COneObjectFunction m_one = nullptr;
    CTwoObjectFunction m_two = nullptr;
};

// Whether the level's user-data slot holds a value.
class IsSetCustomVarCmd : public BoolConditionBaseCmd {
public:
    explicit IsSetCustomVarCmd(int32_t slot) : m_slot(slot) {}

    bool Evaluate() override;

private:
    int32_t m_slot;
};

// Compares the object's crop count with a count by a comparison code; no for an object without
// crops.
class IsCropsRemains : public BoolConditionBaseCmd {
public:
    IsCropsRemains(KXObjects::IGameObject* object, int32_t count, int32_t code)
        : m_object(object), m_count(count), m_code(code)
    {
    }

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    bool Evaluate() override;
    void Release() override;

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
    int32_t m_count;
    int32_t m_code;
};

// Whether the object is still in the level and active.
class IsActiveObject : public BoolConditionBaseCmd {
public:
    explicit IsActiveObject(KXObjects::IGameObject* object) : m_object(object) {}

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    bool Evaluate() override;
    void Release() override;

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
};

// Compares what is left of the object's dirt (its remains, from 1 untouched down to 0 clean) with
// an amount by a comparison code; no for an object that carries no dirt.
class IsDirtsRemains : public BoolConditionBaseCmd {
public:
    IsDirtsRemains(KXObjects::IGameObject* object, float amount, int32_t code)
        : m_object(object), m_amount(amount), m_code(code)
    {
    }

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    bool Evaluate() override;
    void Release() override;

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
    float m_amount;
    int32_t m_code;
};

// Whether the work on the object is done: its work progress has a required total above 0 and has
// reached it.
class IsTimeWorkEnd : public BoolConditionBaseCmd {
public:
    explicit IsTimeWorkEnd(KXObjects::IGameObject* object) : m_object(object) {}

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    bool Evaluate() override;
    void Release() override;

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
};

// Whether the level's food storage holds at least count of the food.
class IsHasFoodInStorage : public BoolConditionBaseCmd {
public:
    IsHasFoodInStorage(int32_t food, int32_t count) : m_food(food), m_count(count) {}

    // The food storage's level object id, whatever the answer.
    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    bool Evaluate() override;

private:
    int32_t m_food;
    int32_t m_count;
};

// Whether the owner pattern's exit code is the expected one. Reading consumes the code: a second
// reading sees -1.
class IsExitCode : public BoolConditionBaseCmd {
public:
    IsExitCode() = default;

    void SetExpectedCode(int32_t code) noexcept { m_expected = code; }
    bool Evaluate() override;

private:
    int32_t m_expected = 0;
};

// Whether the unit's carried item is the item (with equal set), or is not (by default).
class IsUnitCarry : public BoolConditionBaseCmd {
public:
    explicit IsUnitCarry(int32_t item) : m_item(item) {}

    void SetEqual(bool equal) noexcept { m_equal = equal; }
    bool Evaluate() override;

private:
    int32_t m_item;
    bool m_equal = false;
};

} // namespace KXCommands
