#pragma once

#include <memory>

#include "engine/foundation/Profile.h"
#include "engine/foundation/RefCounted.h"
#include "game/app/KXConfig.h"

// The game's configuration store with its profile list, as the game's application pairs them:
// the tip-counter chunk after the engine's data and the first-play chunk after each profile.
namespace OstrelFuzz {

class CGameFuzzProfiles : public Ostrel::CStdGamePlayerProfiles {
public:
    std::unique_ptr<Ostrel::CStdGamePlayerProfile> CreateProfile() override { return std::make_unique<CKXPlayerProfile>(); }
};

struct SGameFuzzConfig {
    SGameFuzzConfig() : config(new CKXConfigFile()) { config->AttachProfiles(&profiles); }
    ~SGameFuzzConfig() { config->AttachProfiles(nullptr); }
    SGameFuzzConfig(const SGameFuzzConfig&) = delete;
    SGameFuzzConfig& operator=(const SGameFuzzConfig&) = delete;

    CGameFuzzProfiles profiles;
    Ostrel::ref_ptr<CKXConfigFile> config;
};

} // namespace OstrelFuzz
