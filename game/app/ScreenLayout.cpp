#include "game/app/ScreenLayout.h"

#include "engine/sprite/SprFileManager.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXData.h"

using Ostrel::ref_ptr;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

ref_ptr<PlaceFile::CPlaceFileLocalManager> GetHeldReference(const KXData::CKXData& data)
{
    return data.GetPlaceFileManager();
}

void RunLoadingLoop(CKXGameApplication* application)
{
    if (application == nullptr) {
        return;
    }
    application->RunDelayedLoading(true);
    if (Ostrel::IFrameRenderer* renderer = application->GetRenderer()) {
        if (Ostrel::Graphics::CGraphics* graphics = renderer->GetGraphics()) {
            Ostrel::Graphics::GetSprFileManager(*graphics)->CreateAllTextures();
        }
    }
}
