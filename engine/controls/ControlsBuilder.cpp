/*
 * Builds controls from the objects of a layout. Each object names its class, which is looked up
 * through reflection, created with its id, text and default style, and then offered to an optional
 * modifier. CreateControl stops short of PostBuild, leaving its callers to choose the moment: at
 * once for single controls and layer members, but after the children for a layer's root. Groups
 * come back into the same builder through the control's manager and application.
 */
#include "engine/controls/ControlsBuilder.h"

#include <algorithm>
#include <limits>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Locale.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"

namespace Ostrel::Controls {

namespace {

constexpr char kClassPrefix[] = "class ";
// The array size counts the terminating zero, so one is taken off, leaving 6.
constexpr size_t kClassPrefixLength = sizeof(kClassPrefix) - 1;

CString ControlClassName(CPlaceObject& object)
{
    CString name;
    // Without the property the default class is used. A stored "class CComboBox" gives
    // "CComboBox", and a name without the prefix is returned as it is.
    if (!ReadPlaceProperty(object, "class", name)) {
        return CString(CControlsBuilder::DEFAULT_CLASS);
    }
    const std::string_view text(name.c_str());
    if (text.size() >= kClassPrefixLength && text.substr(0, kClassPrefixLength) == kClassPrefix) {
        return CString(std::string(text.substr(kClassPrefixLength)).c_str());
    }
    return name;
}

const Reflection::CTypeInfo* FindControlClass(const CString& name)
{
    Reflection::CTypeInfo* type = Reflection::CReflection::Instance()->FindType(name.c_str());
    const Reflection::CTypeInfo* base = Reflection::CReflection::GetTypeInfo(typeid(CBaseControl));
    // An unknown name and a type outside the control hierarchy both give null, so CreateControl
    // reports them with one error.
    return type != nullptr && type->IsDerivedFrom(base) ? type : nullptr;
}

} // namespace

const CDefaultStyleAttribute* CControlsBuilder::FindDefaultStyle(const Reflection::CTypeInfo& type)
{
    // The qualifier selects the free function; an unqualified call would find this member and
    // recurse.
    return Controls::FindDefaultStyle(type);
}

ref_ptr<CBaseControl> CControlsBuilder::CreateControl(CPlaceObject* object,
                                                      CPlaceObject* reference, CBaseControl* parent,
                                                      int32_t id)
{
    const CString className = ControlClassName(*object);
    const Reflection::CTypeInfo* type = FindControlClass(className);
    if (type == nullptr) {
        ThrowException("ControlBuilder: Error! Class '%s' is not derived from 'CBaseControl' in layer:'%s' object:'%s'",
                       className.c_str(), GetPlaceObjectLayerName(*object).c_str(), GetPlaceObjectName(*object).c_str());
    }
    // A nonzero id from the caller wins over the stored one, which is how clones get their own.
    // Zero asks for the property, and stays zero if there is none.
    if (id == 0) {
        ReadPlaceProperty(*object, "id", id);
    }
    CString text;
    if (CString textId; ReadPlaceProperty(*object, "text_id", textId)) {
        if (m_locales == nullptr) {
            ThrowException("ControlsBuilder : LocaleManager wasn't found (text_id = %s)", textId.c_str());
        }
        text = m_locales->GetString(textId.c_str());
    }
    // Read after the localized text, so a present "text" replaces it and an absent one leaves it.
    // A "text_id" still needs the locale manager even when "text" overrides it.
    ReadPlaceProperty(*object, "text", text);
    const CDefaultStyleAttribute* defaultStyle = FindDefaultStyle(*type);
    const uint32_t style = defaultStyle != nullptr ? defaultStyle->GetStyle() : 0u;

    ref_ptr<CBaseControl> control = CreateControlInstance(*type);
    control->CreateFromPlaceObject(m_manager, parent, object, reference, text, style, id);
    // The modifier sees a fully created control, before PostBuild runs in the caller.
    if (m_modifier != nullptr && m_modifier->GetRefCount() > 0) {
        m_modifier->ModifyControl(control.get(), object);
    }
    return control;
}

ref_ptr<CBaseControl> CControlsBuilder::BuildControl(CPlaceObject* object,
                                                     CPlaceObject* reference, CBaseControl* parent)
{
    ref_ptr<CBaseControl> control = CreateControl(object, reference, parent, 0);
    control->PostBuild();
    return control;
}

std::vector<int32_t> CControlsBuilder::BuildLayer(CPlaceLayer& layer, CBaseControl* parent,
                                                  int32_t firstIndex)
{
    std::vector<int32_t> ids;
    // Copied: a PostBuild may change the layer.
    const std::vector<PlaceSDK::CPlaceObject*> objects = layer.m_layer->GetObjects();
    // Returns early because front() below needs at least one object.
    if (objects.empty()) {
        return ids;
    }
    // The first object is the reference for the whole layer, even when firstIndex skips building
    // it.
    CPlaceObject* reference = CPlaceObject::ViewOf(objects.front());
    const CString layerName = layer.m_layer->m_name;
    ids.reserve(objects.size());
    // A negative start counts as 0, and one past the end builds nothing.
    for (size_t index = static_cast<size_t>(std::max(firstIndex, 0)); index < objects.size(); ++index) {
        CPlaceObject* object = CPlaceObject::ViewOf(objects[index]);
        if (object == nullptr) {
            continue;
        }
        // One control is built when the property is absent, and none when it is zero or negative.
        int32_t clones = 1;
        ReadPlaceProperty(*object, "clone", clones);
        if (clones > MAX_CLONE_COUNT) {
            ThrowException("ControlBuilder: Error! Clone count %d is above %d in layer:'%s' object:'%s'", clones,
                           MAX_CLONE_COUNT, layerName.c_str(), GetPlaceObjectName(*object).c_str());
        }
        int32_t previousId = 0;
        for (int32_t clone = 0; clone < clones; ++clone) {
            // Checked before adding one, since signed overflow is undefined.
            if (clone > 0 && previousId == std::numeric_limits<int32_t>::max()) {
                ThrowException("ControlBuilder: Error! Clone ids pass %d in layer:'%s' object:'%s'", previousId,
                               layerName.c_str(), GetPlaceObjectName(*object).c_str());
            }
            // The first clone passes 0 and so takes the object's own id; later ones count on from
            // the id last read back. With an id of 40 and three clones, the controls get 40, 41
            // and 42.
            const int32_t id = clone == 0 ? 0 : previousId + 1;
            const ref_ptr<CBaseControl> control = CreateControl(object, reference, parent, id);
            control->PostBuild();
            previousId = control->GetID();
            ids.push_back(previousId);
        }
    }
    return ids;
}

ref_ptr<CBaseControl> CControlsBuilder::BuildLayerWithRoot(CBaseControl* parent, CPlaceLayer& layer,
                                                           CPlaceObject* reference)
{
    // The list is only read before BuildLayer, whose PostBuild calls may change it, so no copy is
    // needed.
    const std::vector<PlaceSDK::CPlaceObject*>& objects = layer.m_layer->GetObjects();
    if (objects.empty()) {
        ThrowException("ControlBuilder: Error! Layer '%s' has no object to build its root from",
                       layer.m_layer->m_name.c_str());
    }
    ref_ptr<CBaseControl> root = CreateControl(CPlaceObject::ViewOf(objects.front()), reference, parent, 0);
    // Starts at 1 because object 0 has become the root. The root's PostBuild follows, so it runs
    // with its children already built.
    BuildLayer(layer, root.get(), 1);
    root->PostBuild();
    return root;
}

// Builds the members of this control's group as its children. It needs a group object and an
// unbroken path from manager to application to builder, and throws if either is missing.
void CBaseControl::CreateGroupChildren()
{
    CPlaceObject* object = m_placeObject;
    if (object == nullptr || !IsGroupObject(*object)) {
        ThrowException("Incompatible region type in '%s', GroupObject requested",
                       object != nullptr ? GetPlaceObjectName(*object).c_str() : "");
    }
    IControlsApplication* application = m_manager != nullptr ? m_manager->GetApplication() : nullptr;
    CControlsBuilder* builder = application != nullptr ? application->GetControlsBuilder() : nullptr;
    if (builder == nullptr) {
        ThrowException("CreateGroupChildren: no controls builder for the group '%s'",
                       GetPlaceObjectName(*object).c_str());
    }
    // Copied: a member's PostBuild may change the group.
    const std::vector<PlaceSDK::CPlaceObject*> members = object->GetObject()->GetChildren();
    for (PlaceSDK::CPlaceObject* member : members) {
        if (CPlaceObject* view = CPlaceObject::ViewOf(member)) {
            // The group serves as the reference and this control as the parent. The returned
            // reference is dropped, so this loop does not keep the child alive.
            builder->BuildControl(view, object, this);
        }
    }
}

} // namespace Ostrel::Controls
