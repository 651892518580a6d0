#pragma once

#include <string>

#include "engine/sdk/place/GlintLibrary.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/spr/SpriteLib.h"
#include "game/app/generated/SceneTables.h"
#include "tools/demo_data/DataSet.h"

namespace DemoData {

// A particle library that knows effect files by name only: enough for a document and its scene,
// without the files themselves.
class CNamedGlintLibrary final : public PlaceSDK::CGlintLibrary {
public:
    PlaceSDK::CGlintFile* CreateGlintFile(const char* name) override { return new PlaceSDK::CGlintFile(name); }
};

// A layout document with its factory and libraries, as the engine holds one.
struct SPlaceDocument {
    SPlaceDocument() { emitters.SetDocument(&doc); }

    PlaceSDK::CPlaceFileFactory factory;
    SprSDK::CSprSpriteLib sprites;
    CNamedGlintLibrary emitters;
    PlaceSDK::CPlaceDoc doc{&factory, &sprites, &emitters};
};

// The scene reader and writer create the controllers and wrappers by their registered names.
// Registers them once per process: a class registered again would get its properties twice.
void EnsureSceneTypes();

// The document as the engine reads it from the archive, with the saved ids of its objects.
void ReadDocument(SPlaceDocument& document, Ostrel::CArchive& archive);

// Reads a place file back as the game does: the document, the two words, the chunk header and the
// scene, to the last byte; with a generated scene class the scene must match it. Throws
// CGenerationError naming the layout for anything the game would refuse.
void ReadPlaceFileBack(const std::string& layoutName, const __SceneGeneratedCode::SSceneTable* generatedTable,
                       const CBytes& bytes, SPlaceDocument& document);

} // namespace DemoData
