#pragma once

#include "engine/sdk/place/PlaceFileFactory.h"

// The engine's factory of place documents: engine classes where the engine needs them, and a view
// for every layer and object at the moment it is made.
namespace Ostrel::Graphics::PlaceFile {

class CPlaceFile;

class CPlaceSDKFileFactory : public PlaceSDK::CPlaceFileFactory {
public:
    explicit CPlaceSDKFileFactory(CPlaceFile* placeFile) noexcept : m_placeFile(placeFile) {}

    void OnGlintObjectLoaded(PlaceSDK::CPlaceGlintObject* object) override;
    PlaceSDK::CPlaceLayer* CreateLayer(PlaceSDK::CPlaceDoc* document) override;
    // A layer or object with a view goes through its view, which destroys it and what it holds, so
    // that a document path that deletes directly (a record that failed to read) leaves no view.
    void DeleteLayer(PlaceSDK::CPlaceLayer* layer) override;
    void DeleteObject(PlaceSDK::CPlaceObject* object) override;
    PlaceSDK::CPlaceObject* CreateSpriteObject(PlaceSDK::CPlaceDoc* document) override;
    PlaceSDK::CPlaceObject* CreateSplineObject(PlaceSDK::CPlaceDoc* document) override;
    PlaceSDK::CPlaceObject* CreateGroupObject(PlaceSDK::CPlaceDoc* document) override;
    PlaceSDK::CPlaceObject* CreatePointObject(PlaceSDK::CPlaceDoc* document) override;
    PlaceSDK::CPlaceObject* CreateCameraObject(PlaceSDK::CPlaceDoc* document) override;
    PlaceSDK::CPlaceObject* CreateGlintObject(PlaceSDK::CPlaceDoc* document) override;
    PlaceSDK::CGlintEmitter* CreateGlintEmitter(PlaceSDK::CGlintFile* file, const char* emitterName) override;
    PlaceSDK::CSpline* CreateSpline() override;

    CPlaceFile* GetPlaceFile() const noexcept { return m_placeFile; }

private:
    // Not counted: the place file owns the factory.
    CPlaceFile* m_placeFile;
};

} // namespace Ostrel::Graphics::PlaceFile
