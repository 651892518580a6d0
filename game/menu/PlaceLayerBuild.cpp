#include "game/menu/PlaceLayerBuild.h"

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsManager.h"
#include "engine/foundation/Exception.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "game/menu/FontRegistry.h"
#include "game/menu/MenuDialog.h"

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CControlsBuilder;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

CCtrlBuilderModifyer::CBuildScope::CBuildScope(CCtrlBuilderModifyer* modifier, KXData::CKXData* data) noexcept
    : m_modifier(modifier), m_previous(modifier != nullptr ? modifier->m_currentData : nullptr)
{
    if (m_modifier != nullptr) {
        m_modifier->m_currentData = data;
    }
}

CCtrlBuilderModifyer::CBuildScope::~CBuildScope()
{
    if (m_modifier != nullptr) {
        m_modifier->m_currentData = m_previous;
    }
}

void CCtrlBuilderModifyer::ModifyControl(CBaseControl* control, Ostrel::Controls::CPlaceObject* object)
{
    if (Ostrel::CString fontName; Ostrel::Controls::ReadPlaceProperty(*object, "font", fontName)) {
        const ref_ptr<Ostrel::Graphics::CFont> font = FindFont(fontName.c_str());
        control->SetFont(font.get(), false);
    }
    if (auto* dialog = dynamic_cast<CMenuDialog*>(control)) {
        dialog->SetData(m_currentData != nullptr ? m_currentData : m_commonData);
        dialog->OnBuiltFromLayout();
    }
}

CControlsBuilder& GetScreenControlsBuilder(CBaseControl* parent)
{
    CControlsBuilder* builder = nullptr;
    if (parent != nullptr && parent->GetManager() != nullptr && parent->GetManager()->GetApplication() != nullptr) {
        builder = parent->GetManager()->GetApplication()->GetControlsBuilder();
    }
    if (builder == nullptr) {
        throw Ostrel::CException("The parent control has no controls builder to build the screen's layers");
    }
    return *builder;
}

PlaceFile::CPlaceLayer& GetPlaceLayer(const char* layerName, PlaceFile::CPlaceFile& placeFile)
{
    PlaceFile::CPlaceLayer* layer = placeFile.FindLayer(layerName);
    if (layer == nullptr) {
        Ostrel::ThrowException("Can't find layer '%s' in place file '%s'", layerName != nullptr ? layerName : "",
                               placeFile.GetFileName().c_str());
    }
    return *layer;
}

void BuildControlsIntoDesktop(const char* layerName, PlaceFile::CPlaceFile& placeFile, CBaseControl* parent,
                              int32_t firstIndex)
{
    PlaceFile::CPlaceLayer& layer = GetPlaceLayer(layerName, placeFile);
    GetScreenControlsBuilder(parent).BuildLayer(layer, parent, firstIndex);
}

void BuildRootAndLayerIntoDesktop(const char* layerName, PlaceFile::CPlaceFile& placeFile, CBaseControl* parent)
{
    PlaceFile::CPlaceLayer& layer = GetPlaceLayer(layerName, placeFile);
    const std::vector<PlaceSDK::CPlaceObject*>& objects = layer.m_layer->GetObjects();
    PlaceFile::CPlaceObject* first = objects.empty() ? nullptr : PlaceFile::CPlaceObject::ViewOf(objects.front());
    if (first == nullptr) {
        Ostrel::ThrowException("Layer '%s' of place file '%s' has no object to build", layerName,
                               placeFile.GetFileName().c_str());
    }
    CControlsBuilder& builder = GetScreenControlsBuilder(parent);
    builder.BuildControl(first, nullptr, parent);
    builder.BuildLayer(layer, parent, 1);
}

ref_ptr<CBaseControl> BuildDialogFromPlaceLayer(const char* layerName, PlaceFile::CPlaceFile& placeFile,
                                                CBaseControl* parent, KXData::CKXData* data)
{
    PlaceFile::CPlaceLayer& layer = GetPlaceLayer(layerName, placeFile);
    CControlsBuilder& builder = GetScreenControlsBuilder(parent);
    const CCtrlBuilderModifyer::CBuildScope scope(dynamic_cast<CCtrlBuilderModifyer*>(builder.GetModifier()), data);
    return builder.BuildLayerWithRoot(parent, layer, nullptr);
}
