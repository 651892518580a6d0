/*
 * Implements the engine's views of layout layers and objects: name look-up, typed access, geometry
 * and teardown. A view and its SDK object point at each other, and deleting the view deletes the
 * object as well. Destruction therefore runs from the views: a layer deletes its objects' views, a
 * group its members' views, and each view detaches its object before deleting it. The SDK sprite
 * object goes the other way and takes its frame state from the view's sprite when there is one.
 */
#include "engine/place/PlaceViews.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Exception.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sprite/Sprite.h"

namespace Ostrel::Graphics::PlaceFile {

namespace {

constexpr char FoldAscii(char c) noexcept
{
    // Only A to Z change, whatever the locale; the name index folds the same way. If the two
    // differed, the index could return a later item than a scan would.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// An empty name is shown as the formatter shows a null text.
const char* NameOrNull(const CString& name) noexcept
{
    return name.IsEmpty() ? "(null)" : name.c_str();
}

} // namespace

bool PlaceNamesMatch(const CString& name, const char* wanted) noexcept
{
    // Null matches only an unnamed item, and an empty wanted text matches nothing: it fails here
    // against an unnamed item and at the first character against a named one.
    if (wanted == nullptr || name.IsEmpty()) {
        return wanted == nullptr && name.IsEmpty();
    }
    const char* text = name.c_str();
    for (;; ++text, ++wanted) {
        if (FoldAscii(*text) != FoldAscii(*wanted)) {
            return false;
        }
        if (*text == '\0') {
            return true;
        }
    }
}

PlaceSDK::CCustomPropertyValue& CPlaceCustomPropertiesProvider::GetProperty(const char* name,
                                                                            PlaceSDK::ECustomPropertyType type)
{
    PlaceSDK::CCustomPropertyValue* value = GetCustomPropertyValues().FindProperty(name);
    if (value == nullptr) {
        ThrowException("Can't find property '%s'", name != nullptr ? name : "(null)");
    }
    // A value without a definition counts as type -1 and so ends in the type error below rather
    // than in a null access.
    const int32_t found = value->definition != nullptr ? value->definition->type : -1;
    if (found != type) {
        const char* wantedName = PlaceSDK::GetPropertyTypeName(type);
        const char* foundName = PlaceSDK::GetPropertyTypeName(found);
        ThrowException("Invalid property type '%s' ('%s' expected, found '%s')", name != nullptr ? name : "(null)",
                       wantedName != nullptr ? wantedName : "(null)", foundName != nullptr ? foundName : "(null)");
    }
    return *value;
}

// ---- Layers ----

CPlaceLayer::~CPlaceLayer()
{
    PlaceSDK::CPlaceLayer* layer = m_layer;
    if (layer == nullptr) {
        return;
    }
    // Fetched first because the document is still needed after the layer's objects are gone. The
    // loop below ends only if each deletion takes the front object out of the layer's list.
    PlaceSDK::CPlaceDoc* document = layer->GetDocument();
    while (!layer->GetObjects().empty()) {
        PlaceSDK::CPlaceObject* object = layer->GetObjects().front();
        if (CPlaceObject* view = CPlaceObject::ViewOf(object)) {
            delete view;
        } else {
            // Not made by the engine factory: the document deletes it, and it leaves the layer.
            document->DeleteObject(object);
        }
    }
    layer->SetUserData(nullptr);
    m_layer = nullptr;
    std::vector<PlaceSDK::CPlaceLayer*>& layers = document->GetLayers();
    // Listed more than once, the layer is deleted once.
    while (std::count(layers.begin(), layers.end(), layer) > 1) {
        document->DetachLayer(layer);
    }
    const auto entry = std::find(layers.begin(), layers.end(), layer);
    if (entry != layers.end()) {
        document->RemoveLayer(static_cast<int>(entry - layers.begin()));
    } else {
        // A layer that never reached the list (its record failed to read).
        document->GetFactory()->DeleteLayer(layer);
    }
}

CPlaceObject* CPlaceLayer::FindObject(const char* name) const
{
    return CPlaceObject::ViewOf(m_objectIndex.Find(m_layer->GetObjects(), name));
}

CPlaceObject* CPlaceLayer::GetObject(const char* name) const
{
    CPlaceObject* view = FindObject(name);
    // Also reached for an object that is in the layer but has no view.
    if (view == nullptr) {
        ThrowException("Can't find object '%s' in place layer '%s'", name != nullptr ? name : "(null)",
                       NameOrNull(m_layer->m_name));
    }
    return view;
}

// ---- Objects ----

CPlaceObject::~CPlaceObject()
{
    PlaceSDK::CPlaceObject* object = m_object;
    if (object == nullptr) {
        return;
    }
    // The cast gives null for an object without a parent or with a parent of another class; such
    // an object is deleted without a RemoveChild call.
    if (auto* parent = dynamic_cast<PlaceSDK::CPlaceGroupObject*>(object->GetParent())) {
        if (CPlaceObject* parentView = ViewOf(parent); parentView != nullptr && parent->IsGroup()) {
            parent->RemoveChild(object);
        }
    }
    // Cleared before the delete, so that code run by the object's destructor does not reach this
    // half-destroyed view through the user data.
    object->SetUserData(nullptr);
    delete object;
    m_object = nullptr;
}

Geometry::CVector2 CPlaceObject::GetTopLeft() const
{
    const PlaceSDK::CPlaceRect& rect = m_object->GetRect();
    // The pivot is a fraction of the scaled size: x 100, scale 2, width 40 and pivot 0.5 give a
    // left edge of 60.
    return {rect.m_x - rect.m_scaleX * rect.m_Width * rect.m_pivotX,
            rect.m_y - rect.m_scaleY * rect.m_Height * rect.m_pivotY};
}

Geometry::CVector2 CPlaceObject::GetSize() const
{
    const PlaceSDK::CPlaceRect& rect = m_object->GetRect();
    return {rect.m_Width, rect.m_Height};
}

Geometry::CPoint CPlaceObject::GetPointProperty(const char* name)
{
    const PlaceSDK::CCustomPropertyValue& point = GetProperty(name, PlaceSDK::PropertyControlPoint);
    const Geometry::CVector2 topLeft = GetTopLeft();
    const Geometry::CVector2 size = GetSize();
    const float x = topLeft.x + size.x * point.controlPointX;
    const float y = topLeft.y + size.y * point.controlPointY;
    // Rounds to the nearest integer with halves going up, also below zero: 2.5 gives 3 and -2.5
    // gives -2.
    return {static_cast<int32_t>(std::floor(x + 0.5f)), static_cast<int32_t>(std::floor(y + 0.5f))};
}

CPlaceSpriteObject* CPlaceObject::AsSpriteObject()
{
    if (m_object->GetKind() != PlaceSDK::PlaceObjectSprite) {
        ThrowException("Incompatible region type in '%s', SpriteObject requested", NameOrNull(m_object->m_name));
    }
    auto* sprite = dynamic_cast<CPlaceSpriteObject*>(this);
    // A wrong kind throws above, but a sprite object whose view holds no sprite returns null, so
    // callers must check the result.
    return sprite != nullptr && sprite->m_sprite != nullptr ? sprite : nullptr;
}

CPlaceGroupObject* CPlaceObject::AsGroupObject()
{
    auto* group = dynamic_cast<CPlaceGroupObject*>(this);
    if (m_object->GetKind() != PlaceSDK::PlaceObjectGroup || group == nullptr) {
        ThrowException("Incompatible region type in '%s', GroupObject requested", NameOrNull(m_object->m_name));
    }
    return group;
}

CPlaceSpriteObject::~CPlaceSpriteObject()
{
    delete m_sprite;
    m_sprite = nullptr;
}

CSprite* CPlaceSpriteObject::GetCurrentSprite()
{
    if (m_sprite != nullptr) {
        m_sprite->SetFrameIndex(m_frameIndex);
    }
    return m_sprite;
}

void CPlaceSpriteObject::SetFrameWrapped(int index)
{
    if (m_sprite == nullptr) {
        return;
    }
    // At least 1, so that the modulo below never divides by zero.
    const int count = std::max(m_sprite->GetFrameCount(), 1);
    int wrapped = index % count;
    // In C++ the remainder keeps the sign of the index: with 4 frames, -1 stays -1 and becomes 3
    // here, while 5 has already become 1.
    if (wrapped < 0) {
        wrapped += count;
    }
    m_sprite->SetFrameIndex(wrapped);
}

CPlaceGroupObject::~CPlaceGroupObject()
{
    // The members have to go in this destructor, because the base destructor that follows deletes
    // the SDK group whose child list is read here.
    PlaceSDK::CPlaceObject* group = m_object;
    if (group == nullptr) {
        return;
    }
    while (!group->GetChildren().empty()) {
        PlaceSDK::CPlaceObject* member = group->GetChildren().front();
        if (CPlaceObject* view = ViewOf(member)) {
            // The member's view takes it out of the group as it goes.
            delete view;
        } else {
            static_cast<PlaceSDK::CPlaceGroupObject*>(group)->RemoveChild(member);
            group->GetDocument()->DeleteObject(member);
        }
    }
}

// ---- The engine's document sprite object ----

CSprite* CPlaceSDKSpriteObject::ViewSprite() const noexcept
{
    // Null without a view or with a view of another class; the frame methods below then use the
    // SDK object's own values.
    auto* view = dynamic_cast<PlaceFile::CPlaceSpriteObject*>(PlaceFile::CPlaceObject::ViewOf(this));
    return view != nullptr ? view->m_sprite : nullptr;
}

int32_t CPlaceSDKSpriteObject::GetFrameIndex() const
{
    if (CSprite* sprite = ViewSprite()) {
        return sprite->GetFrameIndex();
    }
    return PlaceSDK::CPlaceSpriteObject::GetFrameIndex();
}

void CPlaceSDKSpriteObject::SetFrameIndex(int32_t index)
{
    if (CSprite* sprite = ViewSprite()) {
        sprite->SetFrameIndex(index);
        return;
    }
    PlaceSDK::CPlaceSpriteObject::SetFrameIndex(index);
}

int32_t CPlaceSDKSpriteObject::GetFrameCount() const
{
    if (CSprite* sprite = ViewSprite()) {
        return sprite->GetFrameCount();
    }
    return PlaceSDK::CPlaceSpriteObject::GetFrameCount();
}

void CPlaceObject::GetWorldSpline(PlaceSDK::CSplinePoints& out) const
{
    const PlaceSDK::CSpline* spline = m_object->GetSplineMask();
    if (spline == nullptr) {
        // Without a spline the output is emptied, so a reused buffer does not keep the points of
        // an earlier call.
        out = PlaceSDK::CSplinePoints();
        return;
    }
    out = spline->GetPointData();
    const CMatrix34 transform = m_object->GetTransform();
    out.Transform(&transform.m[0][0]);
}

} // namespace Ostrel::Graphics::PlaceFile
