#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/place/PlaceEmitterLibrary.h"

// A stand-in for the emitter library a place document stores inside its file, until the real one
// exists: it reads and writes the library's chunk with the layout that uses.
namespace PlaceTool {

// An emitter library without particle files: the 36-byte chunk, and references with id 0 only.
class CStandInEmitterLibrary : public PlaceSDK::IPlaceEmitterLibrary {
public:
    void Serialize(Ostrel::CArchive& archive) override;
    void WriteEmitterRef(Ostrel::CArchive& archive, const PlaceSDK::CGlintEmitter* emitter) override;
    PlaceSDK::CGlintEmitter* ReadEmitterRef(Ostrel::CArchive& archive) override;
    void SetDocument(PlaceSDK::CPlaceDoc* /*document*/) override {}
};

} // namespace PlaceTool
