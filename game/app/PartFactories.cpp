#include "game/app/PartFactories.h"

#include "game/app/BrandSplashPart.h"
#include "game/app/ComixPart.h"
#include "game/app/GamePart.h"
#include "game/app/HelpPart.h"
#include "game/app/InterierPart.h"
#include "game/app/KXPart.h"
#include "game/app/MainMenuPart.h"
#include "game/app/PartLoading.h"

namespace {

Ostrel::ref_ptr<CKXPart> MakeLoadingPart(CKXEngine* engine)
{
    return Ostrel::ref_ptr<CKXPart>(new CPartLoading(engine));
}

// Keep one line per slot.
const PartFactoryTable kProgramPartFactories = {
    &MakeInterierPart,    // 0 interior
    &MakeBrandSplashPart, // 1 brand splash
    &MakeMainMenuPart,    // 2 main menu
    &MakeGamePart,        // 3 game
    &MakeLoadingPart,     // 4 loading screen
    &MakeComixPart,       // 5 intro comic
    &MakeFinalComixPart,  // 6 final comic
    &MakeHelpPart,        // 7 help
};

const PartFactoryTable* g_testPartFactories = nullptr;

} // namespace

const PartFactoryTable& GetProgramPartFactories() noexcept
{
    return kProgramPartFactories;
}

const PartFactoryTable& GetPartFactories() noexcept
{
    return g_testPartFactories != nullptr ? *g_testPartFactories : kProgramPartFactories;
}

void UsePartFactoryTable(const PartFactoryTable* rows) noexcept
{
    g_testPartFactories = rows;
}
