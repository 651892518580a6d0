#include "game/world/farm/WormEatCmd.h"

#include <vector>

#include "engine/foundation/Random.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/ScriptRandom.h"

namespace KXCommands {

bool WormEatCmd::Update(float dt, float /*t*/)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return false;
    }
    CFoodStorage& stock = level->GetFoodStorage();
    if (m_food < 0) {
        std::vector<KXXMLScript::SWeightedIndex> weights;
        stock.CollectByTaste(weights, kTasteBonus);
        const int32_t food = KXXMLScript::PickWeightedRandomIndex(weights, Ostrel::GetRandomGenerator().Next());
        const CFoodTables& tables = GetFoodTables();
        if (food < 0 || static_cast<size_t>(food) >= tables.foodItems.size()) {
            return false;
        }
        m_food = food;
        m_eatingTime = EatingTimeOf(tables.foodItems[static_cast<size_t>(food)].hungry);
        m_timer = 0.0f;
        m_started = true;
    }
    m_timer += dt;
    m_done = m_timer >= m_eatingTime;
    if (!m_done) {
        return true;
    }
    if (KXData::CKXData* data = level->GetData(); data != nullptr && level->CanPlaySound(KXData::WORM_EAT)) {
        data->PlaySound(KXData::WORM_EAT);
    }
    stock.Add(m_food, -1);
    level->SendTelegramToId(nullptr, FOOD_STORAGE, KXObjects::ETelegramID::FOOD_STORAGE_CHANGE,
                            new KXObjects::CUserDataEx<EFoodItem::CFoodPair>(EFoodItem::CFoodPair{m_food, -1}));
    m_food = -1;
    return true;
}

} // namespace KXCommands
