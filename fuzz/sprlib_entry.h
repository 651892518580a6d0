#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/sdk/spr/SpriteLib.h"

// The sprite library chunk reader's fuzz entry, shared by the libFuzzer target and the corpus
// replay test: the chunk read twice into one library on a plain document (the second read merges),
// then written again.
namespace OstrelFuzz {

class CFuzzSpriteLibDoc : public SprSDK::CSpriteLibDoc {
public:
    using SprSDK::CSpriteLibDoc::CSpriteLibDoc;
    void Report(const char* /*text*/) override {}
};

inline int RunSpriteLibraryFuzzInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    SprSDK::CSprSpriteLib library;
    CFuzzSpriteLibDoc document(&library);
    try {
        for (int pass = 0; pass < 2; ++pass) {
            Ostrel::CMemoryFile file(data, static_cast<int>(size));
            Ostrel::CArchive reader(file, false);
            library.Serialize(reader);
        }
        Ostrel::CMemoryFile copy;
        Ostrel::CArchive writer(copy, true);
        library.Serialize(writer);
    } catch (const Ostrel::CException&) {
    }
    return 0;
}

} // namespace OstrelFuzz
