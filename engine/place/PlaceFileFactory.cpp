#include "engine/place/PlaceFileFactory.h"

#include <memory>

#include "engine/place/PlaceGlint.h"
#include "engine/place/PlaceViews.h"

namespace Ostrel::Graphics::PlaceFile {

namespace {

// Links a new document object and its new view; a view that cannot be made takes the object along.
template <typename View>
View* Attach(PlaceSDK::CPlaceObject* object)
{
    std::unique_ptr<PlaceSDK::CPlaceObject> held(object);
    auto* view = new View(object);
    object->SetUserData(static_cast<CPlaceObject*>(view));
    held.release();
    return view;
}

} // namespace

void CPlaceSDKFileFactory::OnGlintObjectLoaded(PlaceSDK::CPlaceGlintObject* object)
{
    if (auto* view = dynamic_cast<CPlaceGlintObject*>(CPlaceObject::ViewOf(object))) {
        view->SetUp();
    }
}

PlaceSDK::CPlaceLayer* CPlaceSDKFileFactory::CreateLayer(PlaceSDK::CPlaceDoc* document)
{
    auto layer = std::make_unique<PlaceSDK::CPlaceLayer>(document);
    auto* view = new CPlaceLayer(m_placeFile, layer.get());
    layer->SetUserData(view);
    return layer.release();
}

void CPlaceSDKFileFactory::DeleteLayer(PlaceSDK::CPlaceLayer* layer)
{
    if (CPlaceLayer* view = CPlaceLayer::ViewOf(layer)) {
        delete view;
        return;
    }
    PlaceSDK::CPlaceFileFactory::DeleteLayer(layer);
}

void CPlaceSDKFileFactory::DeleteObject(PlaceSDK::CPlaceObject* object)
{
    if (CPlaceObject* view = CPlaceObject::ViewOf(object)) {
        delete view;
        return;
    }
    PlaceSDK::CPlaceFileFactory::DeleteObject(object);
}

PlaceSDK::CPlaceObject* CPlaceSDKFileFactory::CreateSpriteObject(PlaceSDK::CPlaceDoc* document)
{
    auto* object = new CPlaceSDKSpriteObject(document);
    CPlaceSpriteObject* view = Attach<CPlaceSpriteObject>(object);
    view->m_frameIndex = object->GetFrameIndex();
    return object;
}

PlaceSDK::CPlaceObject* CPlaceSDKFileFactory::CreateSplineObject(PlaceSDK::CPlaceDoc* document)
{
    PlaceSDK::CPlaceObject* object = PlaceSDK::CPlaceFileFactory::CreateSplineObject(document);
    Attach<CPlaceSplineObject>(object);
    return object;
}

PlaceSDK::CPlaceObject* CPlaceSDKFileFactory::CreateGroupObject(PlaceSDK::CPlaceDoc* document)
{
    PlaceSDK::CPlaceObject* object = PlaceSDK::CPlaceFileFactory::CreateGroupObject(document);
    Attach<CPlaceGroupObject>(object);
    return object;
}

PlaceSDK::CPlaceObject* CPlaceSDKFileFactory::CreatePointObject(PlaceSDK::CPlaceDoc* document)
{
    PlaceSDK::CPlaceObject* object = PlaceSDK::CPlaceFileFactory::CreatePointObject(document);
    Attach<CPlacePointObject>(object);
    return object;
}

PlaceSDK::CPlaceObject* CPlaceSDKFileFactory::CreateCameraObject(PlaceSDK::CPlaceDoc* document)
{
    PlaceSDK::CPlaceObject* object = PlaceSDK::CPlaceFileFactory::CreateCameraObject(document);
    Attach<CPlaceCameraObject>(object);
    return object;
}

PlaceSDK::CPlaceObject* CPlaceSDKFileFactory::CreateGlintObject(PlaceSDK::CPlaceDoc* document)
{
    PlaceSDK::CPlaceObject* object = PlaceSDK::CPlaceFileFactory::CreateGlintObject(document);
    Attach<CPlaceGlintObject>(object)->SetUp();
    return object;
}

PlaceSDK::CGlintEmitter* CPlaceSDKFileFactory::CreateGlintEmitter(PlaceSDK::CGlintFile* file, const char* emitterName)
{
    return new CGGlintEmitter(file, emitterName != nullptr ? emitterName : "");
}

PlaceSDK::CSpline* CPlaceSDKFileFactory::CreateSpline()
{
    auto* spline = new CPlaceSpline();
    spline->SetClosed(true);
    return spline;
}

} // namespace Ostrel::Graphics::PlaceFile
