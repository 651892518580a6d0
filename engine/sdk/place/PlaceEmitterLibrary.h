#pragma once

#include "engine/foundation/Archive.h"

namespace PlaceSDK {

class CGlintEmitter;
class CPlaceDoc;

// The emitter library as the document and its particle objects use it: its chunk between the view
// and the property definitions, and the emitter reference chunk inside each particle object.
class IPlaceEmitterLibrary {
public:
    static constexpr int32_t CHUNK_ID = 0x0AB2;
    static constexpr int32_t CHUNK_VERSION = 0x101;
    static constexpr int32_t REFERENCE_CHUNK_ID = 0x5151;
    static constexpr int32_t REFERENCE_CHUNK_VERSION = 0x101;

    virtual ~IPlaceEmitterLibrary() = default;
    virtual void Serialize(Ostrel::CArchive& archive) = 0;
    // The reference chunk of an emitter, or of none.
    virtual void WriteEmitterRef(Ostrel::CArchive& archive, const CGlintEmitter* emitter) = 0;
    // A new emitter for the stored reference, or null for id 0.
    virtual CGlintEmitter* ReadEmitterRef(Ostrel::CArchive& archive) = 0;
    virtual void SetDocument(CPlaceDoc* document) = 0;
    virtual CPlaceDoc* GetDocument() const = 0;
};

} // namespace PlaceSDK
