#include "tools/demo_data/PlaceReadBack.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneChunks.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"

namespace DemoData {

void EnsureSceneTypes()
{
    static const bool registered = [] {
        Ostrel::Scene::EnsureSceneReadingTypes();
        Ostrel::Graphics::PlaceFile::RegisterAnimatedPlaceTypes();
        return true;
    }();
    static_cast<void>(registered);
}

void ReadDocument(SPlaceDocument& document, Ostrel::CArchive& archive)
{
    document.doc.Serialize(archive);
    document.doc.FinishLoading();
}

void ReadPlaceFileBack(const std::string& layoutName, const __SceneGeneratedCode::SSceneTable* generatedTable,
                       const CBytes& bytes, SPlaceDocument& document)
{
    EnsureSceneTypes();
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene = new Ostrel::Scene::CScene();
    try {
        ReadDocument(document, archive);
        archive.ReadUInt32();
        archive.ReadUInt32();
        Ostrel::CFileChunk header;
        if (!archive.ReadChunkHeader(header, 0)) {
            throw CGenerationError(layoutName, "no chunk header before the scene");
        }
        Ostrel::Graphics::PlaceFile::CPlaceSceneLoad load(&document.doc);
        const Ostrel::CArchiveContextScope attached(archive, &load);
        scene->Serialize(archive);
    } catch (const Ostrel::CException& exception) {
        throw CGenerationError(layoutName, exception.GetMessage().c_str());
    }
    std::string mismatch;
    if (generatedTable != nullptr) {
        mismatch = __SceneGeneratedCode::FindSceneMismatch(*generatedTable, scene.get());
    }
    // The wrappers and controllers refer to each other: the scene lets them go explicitly.
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    if (!mismatch.empty()) {
        throw CGenerationError(layoutName, "the scene does not match its generated scene class: " + mismatch);
    }
    if (file.Tell() != static_cast<int>(bytes.size())) {
        throw CGenerationError(layoutName, std::to_string(bytes.size() - static_cast<size_t>(file.Tell())) +
                                               " bytes follow the scene");
    }
}

} // namespace DemoData
