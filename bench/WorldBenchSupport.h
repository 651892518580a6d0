#pragma once

// What the world benchmarks share: the engine's and the world's classes registered once per
// program, and a level whose unloading a benchmark may call between its runs.

#include <mutex>

#include "engine/app/StartupTypes.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/TelegramListener.h"

namespace OstrelBench {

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

class CLoadedLevel final : public CKXLevel {
public:
    using CKXLevel::CKXLevel;
    using CKXLevel::Unload;
    using CKXLevel::SetRunning;
};

} // namespace OstrelBench
