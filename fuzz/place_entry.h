#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/sdk/place/GlintLibrary.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/spr/SpriteLib.h"

// The place document reader's fuzz entry, shared by the libFuzzer target and the corpus replay
// test: the document with a plain sprite library and an emitter library, its saved ids resolved, then
// written again.
namespace OstrelFuzz {

// Makes a document particle file for every listed name, so that stored emitter references resolve.
class CFuzzGlintLibrary final : public PlaceSDK::CGlintLibrary {
public:
    PlaceSDK::CGlintFile* CreateGlintFile(const char* name) override { return new PlaceSDK::CGlintFile(name); }
};

inline int RunPlaceFuzzInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    PlaceSDK::CPlaceFileFactory factory;
    SprSDK::CSprSpriteLib sprites;
    CFuzzGlintLibrary emitters;
    PlaceSDK::CPlaceDoc document(&factory, &sprites, &emitters);
    emitters.SetDocument(&document);
    try {
        Ostrel::CMemoryFile file(data, static_cast<int>(size));
        Ostrel::CArchive reader(file, false);
        document.Serialize(reader);
        document.FinishLoading();
        Ostrel::CMemoryFile copy;
        Ostrel::CArchive writer(copy, true);
        document.Serialize(writer);
    } catch (const Ostrel::CException&) {
    }
    return 0;
}

} // namespace OstrelFuzz
