#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/RefCounted.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/sdk/anim/SprDocument.h"
#include "engine/sprite/SprFile.h"

// The entry point shared by the `.spr` fuzz target and the test that replays its corpus: the
// document reader with its image decoding, then the engine's sprite file over the same bytes,
// with its images decoded and its textures made on a recording renderer.
namespace OstrelFuzz {

inline void ReadSprDocument(const uint8_t* data, size_t size)
{
    Ostrel::CMemoryFile file(data, static_cast<int>(size));
    Ostrel::CArchive archive(file, false);
    AnimSDK::CSprFile document("fuzz.spr");
    try {
        document.Load(archive);
        document.LoadImages(file);
    } catch (const Ostrel::CException&) {
    }
}

inline void ReadEngineSprFile(const uint8_t* data, size_t size)
{
    Ostrel::CMemoryFile file(data, static_cast<int>(size));
    Ostrel::CArchive archive(file, false);
    // A renderer of its own per input, so that no texture or state of an earlier input carries over.
    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    const Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> sprFile(
        new Ostrel::Graphics::SprFile::CSprFile(graphics, "fuzz.spr"));
    try {
        sprFile->Read(archive, true);
        for (int i = 0; i < sprFile->GetSpriteRecordCount(); ++i) {
            sprFile->GetSprite(sprFile->GetSpriteRecord(i).GetDocumentSprite().m_name.c_str(), true);
        }
    } catch (const Ostrel::CException&) {
    }
}

inline int RunSprFuzzInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    ReadSprDocument(data, size);
    ReadEngineSprFile(data, size);
    return 0;
}

} // namespace OstrelFuzz
