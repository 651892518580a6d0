/*
 * Answers the yes/no questions that behaviour patterns ask about an object, the level, the owner
 * pattern or the unit. The conditions on crops, dirt, work progress and activity hold a counted
 * reference, check that the object is alive before reading it, and answer no when the part they
 * need is absent. Their Release drops that reference, so a later Evaluate answers no. The
 * remaining conditions look up the level, owner or unit afresh at each call.
 */
#include "game/world/behaviour/ConditionCommands.h"

#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"

namespace KXCommands {

namespace {

// An object waiting for removal still passes here; IsActiveObject tests for that separately.
bool IsAlive(const KXObjects::IGameObject* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

void CollectIfAlive(const Ostrel::ref_ptr<KXObjects::IGameObject>& object, std::vector<int32_t>& ids)
{
    if (IsAlive(object.get())) {
        ids.push_back(object->GetId());
    }
}

} // namespace

bool IsCallMethod::Evaluate()
{
    // Each constructor sets one of the two pointers, so the order of these tests matters only for
    // the null case, which falls through to no.
    if (m_one != nullptr) {
        return m_one(m_a);
    }
    if (m_two != nullptr) {
        return m_two(m_a, m_b);
    }
    return false;
}

bool IsSetCustomVarCmd::Evaluate()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return false;
    }
    const Ostrel::ref_ptr<KXObjects::CUserData> value = level->GetUserData(m_slot);
    return value != nullptr && value->IsLive();
}

void IsCropsRemains::CollectUsedObjects(std::vector<int32_t>& ids)
{
    CollectIfAlive(m_object, ids);
}

bool IsCropsRemains::Evaluate()
{
    if (!IsAlive(m_object.get()) || m_object->GetCrop() == nullptr) {
        return false;
    }
    // The object's own count goes first and the wanted count second; swapping them would reverse
    // the less-than and greater-than codes.
    return CompareIntBySign(m_object->GetCrop()->current, m_count, m_code);
}

void IsCropsRemains::Release()
{
    m_object = nullptr;
    BoolConditionBaseCmd::Release();
}

void IsActiveObject::CollectUsedObjects(std::vector<int32_t>& ids)
{
    CollectIfAlive(m_object, ids);
}

bool IsActiveObject::Evaluate()
{
    return IsAlive(m_object.get()) && !m_object->IsPendingRemoval() && m_object->IsActive();
}

void IsActiveObject::Release()
{
    m_object = nullptr;
    BoolConditionBaseCmd::Release();
}

void IsDirtsRemains::CollectUsedObjects(std::vector<int32_t>& ids)
{
    CollectIfAlive(m_object, ids);
}

bool IsDirtsRemains::Evaluate()
{
    if (!IsAlive(m_object.get()) || m_object->GetCounter() == nullptr) {
        return false;
    }
    return CompareFloatBySign(m_object->GetCounter()->remaining, m_amount, m_code);
}

void IsDirtsRemains::Release()
{
    m_object = nullptr;
    BoolConditionBaseCmd::Release();
}

void IsTimeWorkEnd::CollectUsedObjects(std::vector<int32_t>& ids)
{
    CollectIfAlive(m_object, ids);
}

bool IsTimeWorkEnd::Evaluate()
{
    if (!IsAlive(m_object.get()) || m_object->GetProgress() == nullptr) {
        return false;
    }
    const KXObjects::CObjectProgress& progress = *m_object->GetProgress();
    // Without the test for a target above 0, an object with no work set (0 of 0) would count as
    // finished.
    return progress.target > 0.0f && progress.current >= progress.target;
}

void IsTimeWorkEnd::Release()
{
    m_object = nullptr;
    BoolConditionBaseCmd::Release();
}

void IsHasFoodInStorage::CollectUsedObjects(std::vector<int32_t>& ids)
{
    ids.push_back(FOOD_STORAGE);
}

bool IsHasFoodInStorage::Evaluate()
{
    const CKXLevel* level = GetLevel();
    return level != nullptr && level->GetFoodStorage().CountOf(m_food) >= m_count;
}

bool IsExitCode::Evaluate()
{
    KXPatterns::CBasePattern* owner = GetOwner();
    // Evaluating has a side effect: the code is taken even when it does not match, so two of these
    // conditions on one owner cannot both see it.
    return owner != nullptr && owner->TakeExitCode() == m_expected;
}

bool IsUnitCarry::Evaluate()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    const auto* villager = dynamic_cast<const CKXUnit*>(unit.get());
    // Without a villager nothing is carried.
    const int32_t carried = villager != nullptr ? villager->GetCarryItem() : 0;
    // For a unit that is no villager, carried is 0: asked about item 5 it answers yes by default
    // and no with equal set.
    return m_equal ? carried == m_item : carried != m_item;
}

} // namespace KXCommands
