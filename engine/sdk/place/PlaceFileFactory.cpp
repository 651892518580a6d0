#include "engine/sdk/place/PlaceFileFactory.h"

#include "engine/foundation/Log.h"

namespace PlaceSDK {

void CPlaceFileFactory::OnGlintObjectLoaded(CPlaceGlintObject* /*object*/) {}

CPlaceLayer* CPlaceFileFactory::CreateLayer(CPlaceDoc* document)
{
    return new CPlaceLayer(document);
}

void CPlaceFileFactory::DeleteLayer(CPlaceLayer* layer)
{
    delete layer;
}

void CPlaceFileFactory::DeleteObject(CPlaceObject* object)
{
    delete object;
}

void CPlaceFileFactory::AddLayer(CPlaceDoc* document, CPlaceLayer* layer)
{
    document->GetLayers().push_back(layer);
}

CPlaceObject* CPlaceFileFactory::CreateSpriteObject(CPlaceDoc* document)
{
    return new CPlaceSpriteObject(document);
}

CPlaceObject* CPlaceFileFactory::CreateSplineObject(CPlaceDoc* document)
{
    auto* object = new CPlaceSplineObject(document);
    object->EnsureSplineMask();
    return object;
}

CPlaceObject* CPlaceFileFactory::CreateGroupObject(CPlaceDoc* document)
{
    return new CPlaceGroupObject(document);
}

CPlaceObject* CPlaceFileFactory::CreatePointObject(CPlaceDoc* document)
{
    return new CPlacePointObject(document);
}

CPlaceObject* CPlaceFileFactory::CreateCameraObject(CPlaceDoc* document)
{
    return new CPlaceCameraObject(document);
}

CPlaceObject* CPlaceFileFactory::CreateGlintObject(CPlaceDoc* document)
{
    return new CPlaceGlintObject(document);
}

void CPlaceFileFactory::Log(const char* text)
{
    Ostrel::CLog::PrintLine("%s", text != nullptr ? text : "");
}

void CPlaceFileFactory::AddObjectToGroup(CPlaceGroupObject* group, CPlaceObject* object)
{
    group->AddObject(object);
}

void CPlaceFileFactory::OnObjectAddedToGroup(CPlaceGroupObject* /*group*/, CPlaceObject* /*object*/, int /*index*/) {}

void CPlaceFileFactory::AddObjectToLayer(CPlaceLayer* layer, CPlaceObject* object)
{
    layer->AddObject(object);
}

void CPlaceFileFactory::RemoveObjectFromGroup(CPlaceObject* object)
{
    if (auto* group = dynamic_cast<CPlaceGroupObject*>(object->GetParent())) {
        group->RemoveChild(object);
    }
}

void CPlaceFileFactory::RemoveObjectFromLayer(CPlaceObject* object)
{
    if (CPlaceLayer* layer = object->FindLayer()) {
        layer->RemoveObject(object);
    }
}

CPlaceRect* CPlaceFileFactory::CreateRect()
{
    return new CPlaceRect();
}

CGlintEmitter* CPlaceFileFactory::CreateGlintEmitter(CGlintFile* file, const char* emitterName)
{
    return new CGlintEmitter(file, emitterName);
}

CSpline* CPlaceFileFactory::CreateSpline()
{
    auto* spline = new CSpline();
    spline->SetClosed(true);
    return spline;
}

} // namespace PlaceSDK
