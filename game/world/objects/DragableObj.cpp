/*
 * Lets the player pick up a placed map object, carry it and set it down where the level finds
 * room. The layout shapes are never moved: m_x and m_y hold the current position, m_originX and
 * m_originY the one in the layout, and drawing, hit tests and sorting apply the difference. A
 * click goes through OnSelect and OnClickRelease to pick the object up; the drag then runs through
 * OnDragBegin, DrawDragged and OnDrop, which ends in Relocate. Init has to run before any of this,
 * since it sets the origin, the anchor and the place area.
 */
#include "game/world/objects/DragableObj.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "engine/foundation/Archive.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramListener.h"

namespace KXObjects {

namespace {

namespace PlaceFile = Ostrel::Graphics::PlaceFile;
namespace ChunkIO = KXCommands::ChunkIO;

// Rounds to the nearest whole number with halves going up, on both sides of zero: 2.5 gives 3 and
// -2.5 gives -2. A plain cast would cut towards zero and make steps uneven there.
int32_t Whole(float value) noexcept
{
    return static_cast<int32_t>(std::floor(value + 0.5f));
}

// Looks at direct children only, ignoring case, and returns the first match. Null when the object
// is no group or has no such child.
PlaceFile::CPlaceObject* FindChild(PlaceFile::CPlaceObject* group, const char* name)
{
    if (group == nullptr || !group->GetObject()->IsGroup()) {
        return nullptr;
    }
    for (PlaceSDK::CPlaceObject* child : group->GetObject()->GetChildren()) {
        if (strcasecmp(child->m_name.c_str(), name) == 0) {
            return PlaceFile::CPlaceObject::ViewOf(child);
        }
    }
    return nullptr;
}

// The colour of every object a shape draws: the object itself and, for a group, its members.
void SetShapeColour(PlaceSDK::CPlaceObject* object, uint32_t colour)
{
    if (object == nullptr) {
        return;
    }
    object->m_color = colour;
    if (object->IsGroup()) {
        for (PlaceSDK::CPlaceObject* child : object->GetChildren()) {
            SetShapeColour(child, colour);
        }
    }
}

void PlayGameSound(CKXLevel* level, KXData::ESoundID sound, bool unlessPlaying)
{
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    if (data == nullptr || data->GetSampleBank() == nullptr) {
        return;
    }
    if (unlessPlaying && data->IsSoundPlaying(sound)) {
        return;
    }
    data->PlaySound(sound);
}

} // namespace

CKXDragableObj::CKXDragableObj()
{
    SetDraggable(true);
    SetSelectable(true);
    CreateApproachPointCache();
}

// Without a layout object only the basic set-up runs: there is no origin, anchor or subscription
// to derive.
void CKXDragableObj::Init(CKXLevel* level, PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    if (placeObject == nullptr) {
        IGameObject::Init(level, placeObject, id);
        return;
    }
    CGamePlaceObject::Init(level, placeObject, id);
    m_originX = 0.0f;
    m_originY = 0.0f;
    if (const CPlaceObjectShape* first = GetFirstViewShape(); first != nullptr && first->GetObject() != nullptr) {
        const PlaceSDK::CPlaceRect& rect = first->GetObject()->GetObject()->GetRect();
        m_originX = rect.m_x;
        m_originY = rect.m_y;
    }
    // The constructor allowed dragging; from here on it is off until a click in OnClickRelease
    // picks the object up.
    SetDraggable(false);
    if (level != nullptr) {
        // The subscription is what brings the WALK_GRID_REBUILT telegram to HandleTelegram.
        if (auto* listener = dynamic_cast<CTelegramListner*>(level->GetTelegramListenerPtr())) {
            listener->AddListener(this, level->GetLevelProvider().get());
        }
    }
    m_placeArea = {};
    // The PLACE child marks the ground that must be free under the object. Without one the area
    // stays empty.
    if (PlaceFile::CPlaceObject* place = FindChild(placeObject, "PLACE")) {
        m_placeArea = CPlaceObjectShape(place).GetBounds();
    }
    const SObjectRect& bounds = GetBounds();
    // The anchor is the origin's place within the bounds as a fraction. With bounds from 100 to
    // 300 and the origin at 150 it is 50 / 200 = 0.25, and SetPosition(400) then puts the left
    // edge at 400 - 200 * 0.25 = 350.
    const int32_t width = bounds.right - bounds.left;
    const int32_t height = bounds.bottom - bounds.top;
    // A layout without extent on an axis anchors the origin at that axis's edge.
    m_anchorX = width != 0 ? (m_originX - static_cast<float>(bounds.left)) / static_cast<float>(width) : 0.0f;
    m_anchorY = height != 0 ? (m_originY - static_cast<float>(bounds.top)) / static_cast<float>(height) : 0.0f;
    m_x = m_originX;
    m_y = m_originY;
}

// The shift from the layout in whole pixels. Draw, HitTest and GetLocation all take it from here,
// so the picture and its clickable area cannot differ by a rounding.
Ostrel::Geometry::CPoint CKXDragableObj::GetWholeOffset() const noexcept
{
    return {Whole(m_x - m_originX), Whole(m_y - m_originY)};
}

Ostrel::Geometry::CPoint CKXDragableObj::GetLocation() const
{
    const Ostrel::Geometry::CPoint location = CGamePlaceObject::GetLocation();
    const Ostrel::Geometry::CPoint offset = GetWholeOffset();
    return {location.x + offset.x, location.y + offset.y};
}

Ostrel::Geometry::CPoint CKXDragableObj::GetApproachPoint(const IGameObject* villager) const
{
    return IGameObject::GetApproachPoint(villager);
}

void CKXDragableObj::SetPosition(float x, float y)
{
    m_x = x;
    m_y = y;
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    const auto left = static_cast<int32_t>(x - static_cast<float>(width) * m_anchorX);
    const auto top = static_cast<int32_t>(y - static_cast<float>(height) * m_anchorY);
    // Right and bottom are built from the already cut left and top, so the size stays exact
    // wherever the object stands.
    SetBounds({left, top, left + width, top + height});
}

// Draws the current state's shapes, shifted by dx and dy in map pixels. The colour is written into
// the layout objects themselves, so it is set back to kFreeColour after each shape; otherwise the
// tint would remain for later draws.
void CKXDragableObj::DrawShapes(float alpha, float dx, float dy, uint32_t colour)
{
    CGameObjectState* state = GetCurrentStatePtr();
    if (state == nullptr) {
        return;
    }
    const CKXLevel* level = GetLevel();
    const float cameraX = level != nullptr ? static_cast<float>(-level->GetCameraX()) : 0.0f;
    const float cameraY = static_cast<float>(CKXLevel::kTopBarHeight) - (level != nullptr ? level->GetCameraY() : 0);
    for (CPlaceObjectShape& shape : state->viewShapes) {
        PlaceSDK::CPlaceObject* object = shape.GetObject() != nullptr ? shape.GetObject()->GetObject() : nullptr;
        if (colour != kFreeColour) {
            SetShapeColour(object, colour);
        }
        shape.Draw(alpha, cameraX + dx, cameraY + dy);
        if (colour != kFreeColour) {
            SetShapeColour(object, kFreeColour);
        }
    }
}

void CKXDragableObj::Draw()
{
    if (!IsVisible()) {
        return;
    }
    // The factors multiply: an alpha of 0.8 on a picked-up object without flicker gives 0.4.
    float alpha = GetAlpha();
    if (const Ostrel::ref_ptr<CKXObjectFlicker> flicker = GetFlicker(); flicker != nullptr && flicker->GetRefCount() > 0) {
        alpha *= flicker->GetValue();
    }
    if (m_pickedUp) {
        alpha *= 0.5f;
    }
    const Ostrel::Geometry::CPoint offset = GetWholeOffset();
    DrawShapes(alpha, static_cast<float>(offset.x), static_cast<float>(offset.y), kFreeColour);
}

void CKXDragableObj::DrawDragged(int32_t x, int32_t y)
{
    // Hidden so that Draw does not paint it a second time at its old place. OnDrop makes it
    // visible again.
    SetVisible(false);
    CKXLevel* level = GetLevel();
    const int32_t cameraX = level != nullptr ? Whole(level->GetCameraPositionX()) : 0;
    const int32_t cameraY = level != nullptr ? Whole(level->GetCameraPositionY()) : 0;
    // Screen to map, the reverse of the camera shift in DrawShapes: the camera is added and the
    // top bar taken off.
    const int32_t mapX = x + cameraX;
    const int32_t mapY = y + cameraY - CKXLevel::kTopBarHeight;
    const int32_t dx = mapX - Whole(m_originX);
    const int32_t dy = mapY - Whole(m_originY);
    const SObjectRect candidate{m_placeArea.left + dx, m_placeArea.top + dy, m_placeArea.right + dx,
                                m_placeArea.bottom + dy};
    // FindFreeRect works on a copy. If it comes back unchanged the spot is free; if it was moved,
    // the object is still drawn at the pointer but in the blocked colour.
    SObjectRect fitted = candidate;
    if (level != nullptr) {
        level->FindFreeRect(fitted);
    }
    m_dragSpotFree = fitted == candidate;
    DrawShapes(1.0f, static_cast<float>(dx), static_cast<float>(dy), m_dragSpotFree ? kFreeColour : kBlockedColour);
}

// Moves the object to the free place the level finds for the requested point. What is fitted is
// the place area if there is one, otherwise the whole bounds centred on the point.
void CKXDragableObj::Relocate(int32_t x, int32_t y)
{
    CKXLevel* level = GetLevel();
    float newX = 0.0f;
    float newY = 0.0f;
    if (HasPlaceArea()) {
        const int32_t originX = Whole(m_originX);
        const int32_t originY = Whole(m_originY);
        const int32_t dx = x - originX;
        const int32_t dy = y - originY;
        SObjectRect rect{m_placeArea.left + dx, m_placeArea.top + dy, m_placeArea.right + dx, m_placeArea.bottom + dy};
        if (level != nullptr) {
            level->FindFreeRect(rect);
        }
        // Takes the fitted area back to an object position. With the origin at 100, the area's
        // left at 120 and x = 300, the area is tried at 320; if it is moved to 330, the object
        // goes to 330 - 120 + 100 = 310.
        newX = static_cast<float>(rect.left - m_placeArea.left + originX);
        newY = static_cast<float>(rect.top - m_placeArea.top + originY);
    } else {
        const int32_t width = GetBounds().right - GetBounds().left;
        const int32_t height = GetBounds().bottom - GetBounds().top;
        // Adding the full width to the left edge keeps odd sizes whole: x = 10 and width 5 give 8
        // to 13, whose centre is 10.5.
        SObjectRect rect{x - width / 2, y - height / 2, x - width / 2 + width, y - height / 2 + height};
        if (level != nullptr) {
            level->FindFreeRect(rect);
        }
        newX = static_cast<float>(rect.left + rect.right) * 0.5f;
        newY = static_cast<float>(rect.top + rect.bottom) * 0.5f;
    }
    SetPosition(newX, newY);
    // Villagers pick new approach points.
    CreateApproachPointCache();
}

bool CKXDragableObj::HandleTelegram(CTelegram* telegram)
{
    if (telegram->GetId() == ETelegramID::WALK_GRID_REBUILT) {
        // A rebuilt walk grid may have taken the ground under the object, so it is fitted again
        // where it stands. While it is hidden, as during a drag, this is left out, and OnDrop fits
        // it then.
        if (IsVisible()) {
            Relocate(static_cast<int32_t>(m_x), static_cast<int32_t>(m_y));
        }
        return true;
    }
    return CGamePlaceObject::HandleTelegram(telegram);
}

void CKXDragableObj::Update(float dt, float time)
{
    // Selecting something else ends the picked-up state, and with it the half-transparent drawing.
    if (m_pickedUp && GetLevel() != nullptr && GetLevel()->GetSelectedUnit().get() != this) {
        m_pickedUp = false;
    }
    CGamePlaceObject::Update(dt, time);
}

// A drag counts only after a click has picked the object up; otherwise dragging is switched off
// again.
void CKXDragableObj::OnDragBegin()
{
    IGameObject::OnDragBegin();
    if (m_pickedUp) {
        PlayGameSound(GetLevel(), KXData::CROP_DROP, false);
        SetVisible(false);
    } else {
        SetDraggable(false);
    }
}

void CKXDragableObj::OnDrop(int32_t x, int32_t y, Ostrel::ref_ptr<IGameObject> /*target*/)
{
    PlayGameSound(GetLevel(), KXData::CROP_DROP, true);
    // The spot is fitted anew, so a drop on a blocked place also goes to whatever FindFreeRect
    // offers. This comes before the object is shown, so it does not appear at its old position
    // first.
    Relocate(x, y);
    SetDragged(false);
    SetVisible(true);
}

bool CKXDragableObj::OnSelect()
{
    SetDraggable(false);
    if (const CKXLevel* level = GetLevel(); level != nullptr && level->GetScreen() != nullptr) {
        // Remembers where the press began, so that OnClickRelease can tell a click from a pull.
        const ILevelScreen::SMouse mouse = level->GetScreen()->GetMouse();
        m_pressX = mouse.x;
        m_pressY = mouse.y;
    }
    return false;
}

void CKXDragableObj::OnDeselect()
{
    m_pickedUp = false;
    SetDraggable(false);
}

bool CKXDragableObj::OnMouseOver(bool dragging)
{
    if (!dragging && GetLevel() != nullptr) {
        // A picked-up object takes the mouse for itself; otherwise the base class still handles
        // the hover.
        if (m_pickedUp) {
            GetLevel()->SetCursor(7);
            return true;
        }
        GetLevel()->SetCursor(3);
    }
    return CGamePlaceObject::OnMouseOver(dragging);
}

// A short click on the object picks it up. A second click, a release too far from the press or one
// off the object puts it down and clears the level's selection.
void CKXDragableObj::OnClickRelease()
{
    CKXLevel* level = GetLevel();
    int64_t distance = 0;
    if (level != nullptr && level->GetScreen() != nullptr) {
        const ILevelScreen::SMouse mouse = level->GetScreen()->GetMouse();
        // Squared distance, compared with a squared limit: 3 across and 4 down give 25. The 64-bit
        // type leaves room for the squares.
        const int64_t dx = int64_t{mouse.x} - m_pressX;
        const int64_t dy = int64_t{mouse.y} - m_pressY;
        distance = dx * dx + dy * dy;
    }
    if (!m_pickedUp && IsHovered() && distance < kClickDistanceSquared) {
        m_pickedUp = true;
        SetDraggable(true);
        return;
    }
    m_pickedUp = false;
    SetDraggable(false);
    if (level != nullptr) {
        level->SetSelectedUnitInternal(nullptr);
    }
}

bool CKXDragableObj::HitTest(int32_t x, int32_t y) const
{
    const CGameObjectState* state = GetCurrentStatePtr();
    if (state == nullptr) {
        return false;
    }
    // The shapes are still at their layout place, so the point is shifted back instead: with the
    // object moved 40 to the right, a click at 140 is tested at 100.
    const Ostrel::Geometry::CPoint offset = GetWholeOffset();
    return state->HitTest(x - offset.x, y - offset.y);
}

void CKXDragableObj::UpdateSortKey()
{
    if (const CGameObjectState* state = GetCurrentStatePtr()) {
        SetSortKey(state->sortLine - m_originY + m_y);
    }
}

// Saves the shape, then the base record, then the position. On reading, the shape has to come
// first, because an object without a layout needs Init to build its states before the base record
// is read.
void CKXDragableObj::Serialize(Ostrel::CArchive& archive)
{
    CKXLevel* level = GetLevel();
    // Finds a place file by name, trying the level's own map before the place file manager. Null
    // when neither has it.
    const CPlaceObjectShape::PlaceFileLookup lookup = [level](const char* name) -> PlaceFile::CPlaceFile* {
        if (level == nullptr) {
            return nullptr;
        }
        if (PlaceFile::CPlaceFile* map = level->GetLevelMap(); map != nullptr && map->GetFileName() == name) {
            return map;
        }
        const KXData::CKXData* data = level->GetData();
        return data != nullptr && data->GetPlaceFileManager() != nullptr ? data->GetPlaceFileManager()->GetPlaceFile(name)
                                                                         : nullptr;
    };
    {
        const ChunkIO::CScoped chunk(archive, kShapeChunkId);
        CPlaceObjectShape shape(GetPlaceObject());
        shape.Serialize(archive, lookup);
        // An object remade by the loader has no layout object yet: it is built from the saved one.
        // One made from the map already has its states and its subscription.
        if (archive.IsReading() && GetPlaceObject() == nullptr && shape.GetObject() != nullptr) {
            Init(level, shape.GetObject(), GetId());
        }
    }
    CGamePlaceObject::Serialize(archive);
    // Taken after Init, which sets the position to the origin, so the comparison below tells
    // whether the saved object had moved.
    float x = m_x;
    float y = m_y;
    {
        const Ostrel::CFileChunkEx chunk(archive, kPositionChunkId, kPositionChunkVersion);
        ChunkIO::SerializeFloat(archive, x);
        ChunkIO::SerializeFloat(archive, y);
    }
    if (archive.IsReading()) {
        // A position that is not a finite number is replaced by the origin, as it could not be
        // turned into whole bounds.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            x = m_originX;
            y = m_originY;
        }
        // An object that never moved keeps the bounds it was saved with: placed again from its
        // size, it would lose what its layout holds around it, such as a buy button's box.
        if (x != m_x || y != m_y) {
            SetPosition(x, y);
        }
    }
}

// An object made by the default constructor has no layout until Init gives it one, which Serialize
// does while loading.
void RegisterDragableObjClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXDragableObj>("KXObjects::CKXDragableObj");
    RegisterBase<CKXDragableObj, IGameObject>();
    AddDefaultConstructor<CKXDragableObj>();
}

} // namespace KXObjects
