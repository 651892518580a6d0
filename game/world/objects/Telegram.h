#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/UserData.h"

namespace KXObjects {

// The telegram ids: what a telegram asks of its receiver. Handlers ignore ids they do not know.
namespace ETelegramID {
enum : int32_t {
    CANCEL_COMMAND = 1,
    ASSIGN_PATTERN = 2,
    ASSIGN_COMMAND = 3,
    MEET_WITH = 4,
    CONSTRUCTION_DONE = 9,
    HALF_BUILT = 10,
    USE_BEGIN = 11,
    USE_END = 12,
    USE_BEGIN_AGAIN = 13,
    CONSTRUCTION_BEGIN = 15,
    HEAL_STEP = 16,
    HEAL_TAKE = 17,
    PESTS_SHUTDOWN = 18,
    GARDEN_SEED = 19,
    TICKET_WISH = 20,
    REMOVE = 21,
    SAY_REFUSAL = 23,
    NOTHING_TO_PICK = 24,
    FIRE_DOWN = 25,
    FIGURINE_COLLECTED = 26,
    GARDEN_STATE_REACHED = 32,
    GARDEN_WORK_1 = 33,
    GARDEN_WORK_2 = 34,
    GARDEN_WORK_3 = 35,
    PICKED_UP = 36,
    FISHING_START = 38,
    COFFEE = 39,
    COFFEE_EFFECT = 40,
    EAT_FROM_STORAGE = 41,
    REMOVE_SMALL_OBJECT = 45,
    RESTART_FIRES = 46,
    REBUILD_WALK_GRID = 47,
    BUY_SHOP_ITEM = 48,
    TURN_TOWARDS = 49,
    SHOW_FOOD_TRAFFIC = 50,
    CUSTOMER_ANNOUNCE = 51,
    TRAY_QUEUE_HEAD = 52,
    TRAY_QUEUE_ASK = 53,
    FOOD_COUNTED = 54,
    MARKET_TRAFFIC = 55,
    HUNGRY = 56,
    NEW_GAME = 57,
    GARDEN_CROP_SET = 58,
    WALK_GRID_REBUILT = 59,
    PATH_FOUND = 61,
    PATH_NOT_FOUND = 62,
    STAINED_GLASS_PIECE = 63,
    LEVEL_UNLOAD = 66,
    MARKET_SALE = 67,
    FISHING_BITE_TIME = 73,
    FISHING_CATCH_DONE = 74,
    FISHING_ROD_BACK = 75,
    FISHING_ROD_RESERVE = 76,
    FISHING_STARTED = 77,
    RUN_AWAY = 78,
    TECH_POINTS_EARNED = 79,
    SHOP_ITEM_BOUGHT = 80,
    MONEY_EARNED = 81,
    FOOD_STORAGE_CHANGE = 82,
    TALK_ANSWER = 84,
    TALK_ANSWERED = 85,
    RESEARCH_STEP = 87,
    DROP_TRASH = 88,
    FUN_CHANGE = 89,
    PURSUIT_TIMER = 90,
    PURSUIT_NOTICE = 91,
};
} // namespace ETelegramID

// The payload of REMOVE_SMALL_OBJECT: the object that leaves the level.
using CObjectRefUserData = CUserDataEx<Ostrel::ref_ptr<IGameObject>>;

// A message between game objects: {step, delay or due time, payload, id, sender, receiver}. It
// holds counted references to its payload, sender and receiver, so an object the level has removed
// meanwhile still gets what was sent to it. No receiver means every object of the level but the
// sender; a telegram addressed to an object that had already died keeps no receiver but remembers
// that it was addressed, so it is dropped rather than broadcast.
class CTelegram : public Ostrel::CReferenced, public Ostrel::CRefCounter<CTelegram> {
public:
    // A negative delay asks for delivery inside the posting call.
    CTelegram(IGameObject* sender, IGameObject* receiver, int32_t id, Ostrel::ref_ptr<CUserData> payload,
              float delay);

    // Delay, sender, receiver, id and payload; the step stays this telegram's own.
    void CopyFrom(const CTelegram& source);

    int32_t GetId() const noexcept { return m_id; }
    Ostrel::ref_ptr<IGameObject> GetSender() const { return m_sender; }
    Ostrel::ref_ptr<IGameObject> GetReceiver() const { return m_receiver; }
    // Set when a receiver was named, even one that had died by then.
    bool IsAddressed() const noexcept { return m_addressed; }
    void SetReceiver(IGameObject* receiver);

    // The payload (a new counted reference), or null.
    Ostrel::ref_ptr<CUserData> GetUserData() const { return m_payload; }
    // A copy of the value a CUserDataEx<T> payload holds; T's default when the telegram carries no
    // payload or one of another type.
    template <typename T>
    T GetUserDataValue() const
    {
        if (const auto* typed = dynamic_cast<const CUserDataEx<T>*>(m_payload.get())) {
            return typed->Get();
        }
        return T{};
    }

    // The payload as a CUserDataEx<T>; null when the telegram carries none or one of another type.
    template <typename T>
    const CUserDataEx<T>* GetUserDataAs() const
    {
        return dynamic_cast<const CUserDataEx<T>*>(m_payload.get());
    }

    // Until the telegram is queued its delay; then the game time at which it is due.
    float GetDelay() const noexcept { return m_delayOrDue; }
    float GetDueTime() const noexcept { return m_delayOrDue; }
    void SetDueTime(float due) noexcept { m_delayOrDue = due; }
    // The length of the level step that delivered it; 0 when delivered at once or by a flush.
    float GetStep() const noexcept { return m_step; }
    void SetStep(float step) noexcept { m_step = step; }

private:
    float m_step = 0.0f;
    float m_delayOrDue;
    Ostrel::ref_ptr<CUserData> m_payload;
    int32_t m_id;
    Ostrel::ref_ptr<IGameObject> m_sender;
    Ostrel::ref_ptr<IGameObject> m_receiver;
    bool m_addressed = false;
};

} // namespace KXObjects
