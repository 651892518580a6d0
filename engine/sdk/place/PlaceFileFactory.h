#pragma once

#include "engine/sdk/place/PlaceDoc.h"

namespace PlaceSDK {

// Creates, deletes and attaches the layers, objects, rects, splines and emitters of a document, so
// that an owner can substitute classes of its own.
class CPlaceFileFactory {
public:
    virtual void OnGlintObjectLoaded(CPlaceGlintObject* object);
    virtual CPlaceLayer* CreateLayer(CPlaceDoc* document);
    virtual void DeleteLayer(CPlaceLayer* layer);
    virtual void DeleteObject(CPlaceObject* object);
    virtual void AddLayer(CPlaceDoc* document, CPlaceLayer* layer);
    virtual CPlaceObject* CreateSpriteObject(CPlaceDoc* document);
    virtual CPlaceObject* CreateSplineObject(CPlaceDoc* document);
    virtual CPlaceObject* CreateGroupObject(CPlaceDoc* document);
    virtual CPlaceObject* CreatePointObject(CPlaceDoc* document);
    virtual CPlaceObject* CreateCameraObject(CPlaceDoc* document);
    virtual CPlaceObject* CreateGlintObject(CPlaceDoc* document);
    virtual void Log(const char* text);
    virtual void AddObjectToGroup(CPlaceGroupObject* group, CPlaceObject* object);
    virtual void OnObjectAddedToGroup(CPlaceGroupObject* group, CPlaceObject* object, int index);
    virtual void AddObjectToLayer(CPlaceLayer* layer, CPlaceObject* object);
    // Nothing for an object without a parent group.
    virtual void RemoveObjectFromGroup(CPlaceObject* object);
    // Nothing when neither the object nor the top of its parent chain has a layer.
    virtual void RemoveObjectFromLayer(CPlaceObject* object);
    virtual CPlaceRect* CreateRect();
    virtual CGlintEmitter* CreateGlintEmitter(CGlintFile* file, const char* emitterName);
    virtual CSpline* CreateSpline();
    virtual ~CPlaceFileFactory() = default;
};

} // namespace PlaceSDK
