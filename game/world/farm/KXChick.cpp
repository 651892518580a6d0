#include "game/world/farm/KXChick.h"

#include "engine/reflection/ClassRegistration.h"
#include "game/world/level/KXLevel.h"

namespace KXObjects {

void CKXChick::Update(float dt, float time)
{
    if (CKXLevel* level = GetLevel()) {
        const Ostrel::ref_ptr<CUserData> counting = level->GetUserData(CValueSlots::kChickensCounting);
        const int32_t counted = counting != nullptr && counting->GetKind() == CUserData::kInt ? counting->GetInt() : 0;
        level->SetUserDataValue(CValueSlots::kChickensCounting, counted + 1);
    }
    CKXBaseUnit::Update(dt, time);
}

void RegisterChickClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXChick>("KXObjects::CKXChick");
    RegisterBase<CKXChick, IGameObject>();
    AddDefaultConstructor<CKXChick>();
}

} // namespace KXObjects
