#include "game/world/objects/GameObject.h"

#include "engine/reflection/ClassRegistration.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<KXObjects::IGameObject>()
{
    using T = KXObjects::IGameObject;
    CTypeInfo** type = InitClass<T>("KXObjects::IGameObject");
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXObjects {

// --- Telegram slots until the object base lands ---
bool IGameObject::HandleTelegram(CTelegram* telegram)
{
    if (telegram->GetId() == ETelegramID::REMOVE) {
        m_pendingRemoval = true;
        return true;
    }
    return false;
}

void IGameObject::SendTelegram(IGameObject* receiver, int32_t id, Ostrel::ref_ptr<CUserData> payload, float delay)
{
    if (m_level != nullptr) {
        DispatchTelegram(m_level->GetTelegramDispatcher(), this, receiver, id, std::move(payload), delay);
    }
}
// --- end of the telegram slots block ---

std::span<const Ostrel::Reflection::SStartupRegistration> GetObjectTypeRegistrations()
{
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"KXObjects::IGameObject", &Ostrel::Reflection::RegisterClassRoutine<IGameObject>},
    };
    return kRegistrations;
}

} // namespace KXObjects
