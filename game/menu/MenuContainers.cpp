#include "game/menu/MenuContainers.h"

#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/foundation/Exception.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/sdk/place/PlaceObjects.h"

namespace {

Ostrel::Controls::CControlsBuilder& BuilderOf(const Ostrel::Controls::CBaseControl& control, const char* layerName)
{
    Ostrel::Controls::CControlsManager* manager = control.GetManager();
    Ostrel::Controls::IControlsApplication* application = manager != nullptr ? manager->GetApplication() : nullptr;
    Ostrel::Controls::CControlsBuilder* builder = application != nullptr ? application->GetControlsBuilder() : nullptr;
    if (builder == nullptr) {
        Ostrel::ThrowException("CMenuPanelLayer::PostBuild() : no controls builder for the layer '%s'", layerName);
    }
    return *builder;
}

} // namespace

const char* CMenuPanelLayer::GetLayerName() const
{
    Ostrel::Controls::CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return nullptr;
    }
    const Ostrel::CString& name = object->GetProperty("layer", PlaceSDK::PropertyString).stringValue;
    return name.IsEmpty() ? nullptr : name.c_str();
}

void CMenuPanelLayer::PostBuild()
{
    CMenuPanel::PostBuild();
    Ostrel::Controls::CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return;
    }
    const char* name = GetLayerName();
    Ostrel::Graphics::PlaceFile::CPlaceFile* file = object->FindPlaceFile();
    if (file == nullptr) {
        Ostrel::ThrowException("Can't find layer '%s' in place file '%s'", name != nullptr ? name : "", "");
    }
    Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = *file->GetLayer(name);
    Ostrel::Controls::CControlsBuilder& builder = BuilderOf(*this, name != nullptr ? name : "");
    const std::vector<PlaceSDK::CPlaceObject*>& objects = layer.m_layer->GetObjects();
    if (objects.empty()) {
        return;
    }
    // The first object sits at the panel's origin; the others, with their clones, around it.
    if (Ostrel::Controls::CPlaceObject* first = Ostrel::Controls::CPlaceObject::ViewOf(objects.front())) {
        builder.BuildControl(first, first, this);
    }
    builder.BuildLayer(layer, this, 1);
}

void CMenuGroupBuilder::PostBuild()
{
    CMenuPanel::PostBuild();
    CreateGroupChildren();
}
