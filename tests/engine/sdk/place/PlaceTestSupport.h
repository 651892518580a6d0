#pragma once

// Documents read from and written to bytes, with the sprite library and the emitter library.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/sdk/place/GlintLibrary.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/base/PlaceException.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/spr/SpriteLib.h"
#include "tools/placetool/PlaceLayout.h"

namespace PlaceTest {

using PlaceTool::CBytes;

// A document with its own factory and libraries.
struct SDocument {
    SDocument() { emitters.SetDocument(&doc); }

    PlaceSDK::CPlaceFileFactory factory;
    SprSDK::CSprSpriteLib sprites;
    PlaceSDK::CGlintLibrary emitters;
    PlaceSDK::CPlaceDoc doc{&factory, &sprites, &emitters};
};

// The first library sprite of the name in any file, or null.
inline SprSDK::CSprSprite* FindLibrarySprite(const SprSDK::CSprSpriteLib& library, const char* name)
{
    for (SprSDK::CSprSpriteFile* file : library.GetFiles()) {
        if (SprSDK::CSprSprite* sprite = file->FindSprite(name)) {
            return sprite;
        }
    }
    return nullptr;
}

// Reads the bytes and resolves the saved ids; the reader's exceptions pass on.
inline std::unique_ptr<SDocument> Load(const CBytes& bytes, bool finish = true)
{
    auto document = std::make_unique<SDocument>();
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    document->doc.Serialize(archive);
    if (finish) {
        document->doc.FinishLoading();
    }
    return document;
}

inline std::unique_ptr<SDocument> Load(const PlaceTool::SLayout& layout)
{
    return Load(PlaceTool::WritePlaceLayout(layout));
}

inline CBytes Save(PlaceSDK::CPlaceDoc& doc)
{
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    doc.Serialize(archive);
    return CBytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

// The message of the CException that loading throws, or "(none)".
inline std::string LoadError(const CBytes& bytes)
{
    try {
        Load(bytes);
    } catch (const Ostrel::CException& exception) {
        return exception.GetMessage().c_str();
    }
    return "(none)";
}

inline std::string LoadError(const PlaceTool::SLayout& layout)
{
    return LoadError(PlaceTool::WritePlaceLayout(layout));
}

// Whether loading throws a CPlaceException (rather than a plain CException).
inline bool ThrowsPlaceException(const CBytes& bytes)
{
    try {
        Load(bytes);
    } catch (const PlaceSDK::CPlaceException&) {
        return true;
    } catch (const Ostrel::CException&) {
        return false;
    }
    return false;
}

// Offset of the first chunk header with that id and version, or the size of the bytes.
inline size_t FindHeader(const CBytes& bytes, int32_t id, int32_t version, size_t from = 0)
{
    for (size_t offset = from; offset + 12 <= bytes.size(); ++offset) {
        int32_t header[2];
        std::memcpy(header, bytes.data() + offset, sizeof(header));
        if (header[0] == id && header[1] == version) {
            return offset;
        }
    }
    return bytes.size();
}

inline void PutInt(CBytes& bytes, size_t offset, int32_t value)
{
    ASSERT_LE(offset + 4, bytes.size());
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

} // namespace PlaceTest
