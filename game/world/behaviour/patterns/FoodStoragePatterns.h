#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXObjects {
class IGameObject;
}

namespace KXPatterns {

// Carries the food in the villager's hands to the food storage. When the storage cannot take it
// the villager steps aside, makes the storage button flicker, says why, and throws the food away.
class PutFoodToStorage : public CBasePattern {
public:
    static constexpr float kFullBlockSeconds = 30.0f;
    static constexpr float kFullFlickSeconds = 5.0f;
    static constexpr float kFullSpeechSeconds = 15.0f;
    static constexpr float kFullWaitSeconds = 10.0f;

    PutFoodToStorage();

    // Builds nothing while the storage burns or the hands hold no food; with trigger bit 0 set the
    // villager is taken to be at the storage already.
    void Start() override;
    // The storage-full balloon does not outlive the pattern.
    void Stop() override;
};

// Opens the what-to-eat dialog for the villager and, when the player picks a food within a minute,
// sends the villager to eat it.
class ChooseWhatEat : public CBasePattern {
public:
    static constexpr float kAnswerSeconds = 60.0f;
    // The level's value slots the dialog reads (who asks) and fills (the choice).
    static constexpr int32_t kAskingUnitSlot = 3;
    static constexpr int32_t kChoiceSlot = 4;
    // The dialog's answer.
    static constexpr int32_t kFoodChosenTelegram = 39;

    ChooseWhatEat();

    // Only the failure scene while another modal dialog is open.
    void Start() override;
};

// Whether the food storage still has a slot for what the unit carries: a free slot, or one that
// already holds some of that food.
bool HasSlotForCarriedFood(Ostrel::ref_ptr<KXObjects::IGameObject> unit);

// The registry's factories: 99 only while the food storage stands and does not burn (a missing
// storage is named once in the log); 108 always.
CBasePattern* CreatePutFoodToStoragePattern(CKXLevel* level);
CBasePattern* CreateChooseWhatEatPattern(CKXLevel* level);

} // namespace KXPatterns
