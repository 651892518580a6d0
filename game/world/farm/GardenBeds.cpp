#include "game/world/farm/GardenBeds.h"

#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"

namespace KXObjects {

int32_t CGradkaBase::GetCountPerIter() const
{
    const KXDef::EDefine define =
        GetCropFood() == EFoodItem::FOOD_POTATO ? KXDef::COUNT_PER_ITER_POTATO : KXDef::COUNT_PER_ITER_GRADKA;
    return CDef::Get(define).intValue;
}

bool CGradkaBase::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr) {
        return false;
    }
    switch (telegram->GetId()) {
    case kSownTelegram:
        if (m_growState == kToSow) {
            m_growState = kToWater;
        }
        return true;
    case kWateredTelegram:
        if (m_growState == kToWater) {
            m_growState = kRipe;
        }
        return true;
    case kHarvestedTelegram:
        if (m_growState == kRipe) {
            m_growState = kBare;
        }
        return true;
    case kWorkerLeftTelegram:
        ++m_workerLeft;
        return true;
    default:
        return CGamePlaceObject::HandleTelegram(telegram);
    }
}

void CGradkaBase::AskWorkerToStop(IGameObject* worker)
{
    CKXLevel* level = GetLevel();
    if (level != nullptr && worker != nullptr) {
        level->PostTelegram(this, worker, kStopWorkingTelegram, nullptr, 0.0f);
    }
}

int32_t CGradkaFast::GetCountPerIter() const
{
    return GetCropFood() == EFoodItem::FOOD_CORN ? CDef::Get(KXDef::COUNT_PER_ITER_CORN).intValue
                                                 : CGradkaBase::GetCountPerIter();
}

} // namespace KXObjects
