#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/Exception.h"
#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "fuzz/file_system_root.h"

// Delayed sprite loading: the bytes opened by name as a sprite file whose images wait for the
// loading screen, whose loader then decodes them (LoadItem, LoadItemPixels) and makes the textures
// one item at a time; then the sprites are made. A fresh renderer per input. Shared by the
// libFuzzer target and the test that replays its corpus.
namespace OstrelFuzz {

inline void RunDelayedLoader(Ostrel::Graphics::CGraphics& graphics)
{
    const Ostrel::ref_ptr<Ostrel::IDelayedLoader> loader =
        Ostrel::Graphics::GetSprFileManager(graphics)->CreateDelayedLoader();
    loader->Prepare();
    try {
        for (int i = 0; i < loader->GetCount(); ++i) {
            loader->LoadItem(i);
        }
    } catch (const Ostrel::CException&) {
        // The loading screen stops at a failed item; the loader is still finished.
    }
    loader->Finish();
}

inline int RunSprDelayedInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    const CMemoryPath bytes(data, size);
    const CFuzzFileSystemRoot root(bytes);
    if (!root.IsReady()) {
        return 0;
    }
    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    {
        Ostrel::Graphics::CSprFileLocalManager local(graphics);
        try {
            const Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file =
                local.LoadSprFileDelayed(root.GetName().c_str());
            RunDelayedLoader(graphics);
            for (int i = 0; i < file->GetSpriteRecordCount(); ++i) {
                file->GetSprite(file->GetSpriteRecord(i).GetDocumentSprite().m_name.c_str(), true);
            }
            // A second pass finds every wanted texture made and nothing left to do.
            RunDelayedLoader(graphics);
        } catch (const Ostrel::CException&) {
        }
    }
    return 0;
}

} // namespace OstrelFuzz
