#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/foundation/Exception.h"
#include "engine/foundation/RefCounted.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "fuzz/file_system_root.h"

// The whole place-file load: the bytes opened by name through the renderer's place-file manager,
// document and scene, on a fresh recording renderer per input. A refused file must leave nothing
// registered and no current place document. A loaded file's layers run their particle objects
// (which have no effect files here) and draw. Shared by the libFuzzer target and the test that
// replays its corpus.
namespace OstrelFuzz {

inline void EnsurePlaceFileTypes()
{
    Ostrel::Scene::EnsureSceneReadingTypes();
}

inline int RunPlaceFileInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    EnsurePlaceFileTypes();
    const CMemoryPath bytes(data, size);
    const CFuzzFileSystemRoot root(bytes);
    if (!root.IsReady()) {
        return 0;
    }
    namespace PlaceFile = Ostrel::Graphics::PlaceFile;
    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    graphics.CreateQuadVertexBuffer();
    graphics.CreateSpriteQueue();
    {
        const Ostrel::ref_ptr<PlaceFile::CPlaceFileManager> manager = PlaceFile::GetPlaceFileManager(graphics);
        try {
            const Ostrel::ref_ptr<PlaceFile::CPlaceFile> file = manager->LoadPlaceFile(root.GetName().c_str(), false);
            file->Animate(nullptr, 0.5);
            for (int i = 0; i < file->GetLayerCount(); ++i) {
                PlaceFile::CPlaceLayer* layer = file->GetLayerAt(i);
                layer->FindObject("a");
                layer->UpdateParticles(true, 0.5);
                layer->UpdateParticles(false, 1.0e9);
                Ostrel::Graphics::CSpriteBatch batch(graphics, true);
                layer->DrawToBatch(batch, 3.0f, 4.0f, 0.5f);
            }
            manager->ReleasePlaceFile(file.get());
        } catch (const Ostrel::CException&) {
        }
        if (manager->GetCount() != 0 || PlaceFile::GetCurrentPlaceDoc() != nullptr) {
            std::abort();
        }
    }
    return 0;
}

} // namespace OstrelFuzz
