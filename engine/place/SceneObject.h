#pragma once

#include "engine/foundation/RefCounted.h"
#include "engine/place/PlaceFile.h"
#include "engine/scene/Scene.h"

namespace Ostrel::Graphics::PlaceFile {

// One named animation of a loaded place file, played by its owner at a time of its own: each frame
// the owner adds the elapsed time and calls the file's AnimateSubScene with the time and index.
// It holds the file, so the file outlives it.
class CSceneObject : public CReferenced {
public:
    CSceneObject(CPlaceFile* placeFile, ref_ptr<Scene::CSubSceneBase> subScene, int index) noexcept
        : m_placeFile(placeFile), m_subScene(std::move(subScene)), m_index(index)
    {
    }

    ref_ptr<CPlaceFile> m_placeFile;
    ref_ptr<Scene::CSubSceneBase> m_subScene;
    int m_index;
    double m_time = 0.0;
};

} // namespace Ostrel::Graphics::PlaceFile
