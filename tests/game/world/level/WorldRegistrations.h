#pragma once

// The start-up registrations the program runs for the engine and the game world, run once in this
// test process.

#include <mutex>

#include "engine/app/StartupTypes.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/TelegramListener.h"

namespace WorldTest {

inline void RegisterWorldTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Ostrel::RunRegistrationLists(Ostrel::GetEngineRegistrationLists());
        const Ostrel::StartupRegistrationList world[] = {KXObjects::GetObjectTypeRegistrations(),
                                                         KXObjects::GetTelegramTypeRegistrations()};
        Ostrel::RunRegistrationLists(world);
    });
}

} // namespace WorldTest
