/*
 * Implements the common base of the level's objects: identity, bounds, hover and balloon
 * behaviour, saving, and a set of optional attachments such as crops, counter and fire. Init ties
 * an object to its level and layout, Update then advances the attachments that need time, and
 * Shutdown releases everything once. Box changes go through SetBounds, which keeps the level's
 * spatial index in step, and most position queries are derived from that box. Attachments exist
 * only after their create or set method has run; the other methods test for null, and Serialize
 * relies on the same set being present at save and load. The end of the code lists the classes to
 * register for reflection.
 */
#include "game/world/objects/GameObject.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PrimitiveBatch.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/HintTwists.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/objects/FlyObjects.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/GlintObject.h"
#include "game/world/objects/Mushrooms.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/objects/Telephone.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/KXLevelProvider.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/KXUnit.h"

namespace {

// The hover balloon: the mouse rests this long before it shows, it stays this long, and it shows
// again only this long after it last showed.
constexpr float kBalloonRestSeconds = 1.5f;
constexpr float kBalloonShowSeconds = 3.0f;
constexpr float kBalloonRepeatSeconds = 20.0f;
constexpr float kBalloonShowTiming = 0.05f;

// The burst over a bought object.
constexpr const char* kBuyEffectFile = "particles/shop_item_buy.pfx";
constexpr const char* kBuyEffectName = "ShopItemBuy";

// Telegrams the base answers.
constexpr int32_t kTelegramRemove = KXObjects::ETelegramID::REMOVE;
constexpr int32_t kTelegramStartFire = KXObjects::ETelegramID::RESTART_FIRES;
constexpr int32_t kTelegramNewGame = KXObjects::ETelegramID::NEW_GAME;

using Ostrel::Graphics::PlaceFile::CPlaceObject;


// Returns the value only when its definition has the wanted type, so callers can read boolValue or
// intValue directly. A property stored under the right name with another type counts as absent.
PlaceSDK::CCustomPropertyValue* FindProperty(CPlaceObject& placeObject, const char* name, int32_t type)
{
    PlaceSDK::CCustomPropertyValue* value = placeObject.GetCustomPropertyValues().FindProperty(name);
    if (value == nullptr || value->definition == nullptr || value->definition->type != type) {
        return nullptr;
    }
    return value;
}

// Handles both directions with the same four bytes, so one call in Serialize keeps the written and
// read layouts equal.
void SerializeFloat(Ostrel::CArchive& archive, float& value)
{
    if (archive.IsWriting()) {
        archive.Write(&value, 4);
    } else {
        value = archive.ReadFloat();
    }
}

} // namespace

namespace KXObjects {

IGameObject::IGameObject(CKXLevel* level) noexcept : m_level(level) {}

// The derived part is already destroyed here, so the OnShutdown reached from this call is not a
// derived class's. A class that cleans up in its own OnShutdown needs Shutdown to run before
// destruction; this call then returns at once.
IGameObject::~IGameObject()
{
    IGameObject::Shutdown();
}

// Rebuilds the box around the current position from the stored size. The halves are whole numbers,
// so a width of 5 gives a box 4 wide, while m_width stays 5 and repeated calls do not shrink it
// further.
void IGameObject::UpdateBounds()
{
    const Ostrel::Geometry::CVector2 position = GetPosition();
    const int32_t x = static_cast<int32_t>(position.x);
    const int32_t y = static_cast<int32_t>(position.y);
    const int32_t halfWidth = m_width / 2;
    const int32_t halfHeight = m_height / 2;
    SetBounds({x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight});
}

void IGameObject::Init(CKXLevel* level, CPlaceObject* placeObject, int32_t id)
{
    m_level = level;
    // An id of 0 asks the level for a fresh one; without a level it stays 0, and SetBounds then
    // leaves the spatial index alone.
    if (id == 0 && level != nullptr) {
        id = level->NewObjectId();
    }
    if (id != m_id) {
        m_id = id;
        m_assignedId = id;
    }
    // A property missing from the layout leaves its flag as it was, so values set earlier, for
    // instance by a constructor, act as the defaults.
    if (placeObject != nullptr) {
        if (const auto* visible = FindProperty(*placeObject, "bVisible", PlaceSDK::PropertyBool)) {
            m_visible = visible->boolValue;
        }
        if (const auto* hoverAble = FindProperty(*placeObject, "bHoverAble", PlaceSDK::PropertyBool)) {
            m_hoverAble = hoverAble->boolValue;
        }
        if (const auto* active = FindProperty(*placeObject, "bActive", PlaceSDK::PropertyBool)) {
            SetActive(active->boolValue);
        }
    }
    m_placeObject = placeObject;
    if (placeObject != nullptr) {
        const Ostrel::Geometry::CVector2 topLeft = placeObject->GetTopLeft();
        const Ostrel::Geometry::CVector2 size = placeObject->GetSize();
        // Position and size are truncated separately: a left of 10.7 with a width of 20.9 gives 10
        // to 30, not 31.
        const int32_t left = static_cast<int32_t>(topLeft.x);
        const int32_t top = static_cast<int32_t>(topLeft.y);
        SetBounds({left, top, left + static_cast<int32_t>(size.x), top + static_cast<int32_t>(size.y)});
        // Only a class that keeps a counter has one to fill: an object made again from a save has no
        // layout, and its record must read as it was written.
        ReadCrops();
    }
    // Set last, so that the SetBounds call above does not reindex an object that is being
    // initialised for the first time.
    m_initialised = true;
}

Ostrel::Geometry::CPoint IGameObject::GetLocation() const
{
    int32_t x = 0;
    int32_t y = 0;
    GetCenterXY(x, y);
    return {x, y};
}

// The cache may choose a point that depends on the villager; without one, everyone is sent to the
// centre of the box.
Ostrel::Geometry::CPoint IGameObject::GetApproachPoint(const IGameObject* villager) const
{
    if (m_approachCache != nullptr) {
        return m_approachCache->GetPoint(villager);
    }
    return GetLocation();
}

Ostrel::Geometry::CVector2 IGameObject::GetPosition() const
{
    const Ostrel::Geometry::CPoint location = GetLocation();
    return {static_cast<float>(location.x), static_cast<float>(location.y)};
}

void IGameObject::GetCenterXY(int32_t& x, int32_t& y) const
{
    // Summed wide: bounds near the ends of the int range must not overflow.
    x = static_cast<int32_t>((int64_t{m_bounds.left} + m_bounds.right) / 2);
    // The division truncates toward zero: edges 10 and 15 give 12, edges -15 and -10 give -12.
    y = static_cast<int32_t>((int64_t{m_bounds.top} + m_bounds.bottom) / 2);
}

void IGameObject::DrawBoundsOutline()
{
    Ostrel::Graphics::CGraphics* graphics = m_level != nullptr ? m_level->GetGraphics() : nullptr;
    if (graphics == nullptr) {
        return;
    }
    // One shift takes every corner from map to screen. With the camera at (100, 50), the map point
    // (500, 300) is drawn at (400, 316).
    const float dx = static_cast<float>(-m_level->GetCameraX());
    const float dy = static_cast<float>(66 - m_level->GetCameraY());
    const Ostrel::CColor white(0xFFFFFFFFu);
    Ostrel::Graphics::CPrimitiveBatch batch(*graphics);
    batch.SetFigureMode(Ostrel::Graphics::FigureClosedOutline);
    batch.AddPoint(static_cast<float>(m_bounds.left) + dx, static_cast<float>(m_bounds.top) + dy, white);
    batch.AddPoint(static_cast<float>(m_bounds.right) + dx, static_cast<float>(m_bounds.top) + dy, white);
    batch.AddPoint(static_cast<float>(m_bounds.right) + dx, static_cast<float>(m_bounds.bottom) + dy, white);
    batch.AddPoint(static_cast<float>(m_bounds.left) + dx, static_cast<float>(m_bounds.bottom) + dy, white);
    batch.ClosePolyline();
}

void IGameObject::Update(float dt, float /*time*/)
{
    // A flicker that reports its end is dropped and the alpha is put back to 1, so the object does
    // not stay at whatever opacity it had during the effect.
    if (m_flicker != nullptr && m_flicker->GetRefCount() > 0 && !m_flicker->Update(dt)) {
        m_flicker = nullptr;
        m_alpha = 1.0f;
    }
    if (m_fire != nullptr) {
        m_fire->Update(dt);
    }
    if (m_approachCache != nullptr) {
        m_approachCache->Update(dt);
    }
}

// The result tells whether the id is one the base answers, not whether anything changed: a fire
// restart returns true on an object without a fire, and a new game is accepted with no action.
// Unknown ids return false.
bool IGameObject::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr) {
        return false;
    }
    switch (telegram->GetId()) {
    case kTelegramRemove:
        // Only marks the object. It is not shut down here, so it can still be used for the rest of
        // the call.
        m_pendingRemoval = true;
        return true;
    case kTelegramStartFire:
        if (m_fire != nullptr) {
            m_fire->Start();
        }
        return true;
    case kTelegramNewGame:
        return true;
    default:
        return false;
    }
}

// Visibility is set first, then the map scrolls to the object and the flicker starts. Without a
// level, only the visibility and the flicker apply.
void IGameObject::OnBuy()
{
    m_visible = true;
    if (m_level != nullptr) {
        const Ostrel::Geometry::CPoint location = GetLocation();
        m_level->ScrollMapTo(location.x, location.y, 1);
    }
    StartFlicker();
    if (m_level != nullptr) {
        int32_t x = 0;
        int32_t y = 0;
        GetCenterXY(x, y);
        try {
            m_level->GetGlintManager().CreateEffect(kBuyEffectFile, kBuyEffectName,
                                                    CGameObjectTarget(static_cast<float>(x), static_cast<float>(y)),
                                                    true, 0.0f);
        } catch (const Ostrel::CException& exception) {
            // The purchase stands without its burst.
            Ostrel::LogError("WARNING: %s", exception.GetMessage().c_str());
        }
        // Placed after the catch, so the walk grid is marked even when the burst could not be
        // created.
        m_level->MarkWalkGridDirty();
    }
}

bool IGameObject::OnMouseOver(bool dragging)
{
    if (!m_visible) {
        return false;
    }
    // The fire's balloon takes precedence; the object's own is tried only when there is no fire or
    // the fire shows none. Dragging is passed on as force, which skips the resting time.
    if (m_fire == nullptr || !m_fire->ShowBalloon(dragging)) {
        ShowHoverBalloon(m_balloon, dragging);
    }
    return true;
}

// A start time of 0 marks that no hover is running, so the next one starts its rest afresh.
// Clearing the shown time also ends the repeat pause: a new hover at game time 100 waits only for
// the 1.5 seconds of rest.
void IGameObject::OnMouseLeave()
{
    m_hoverStartTime = 0.0f;
    m_balloonShownTime = 0.0f;
    if (m_balloon != nullptr && (m_balloon->GetRefCount() > 0)) {
        Balloons::Hide(m_level, m_balloon.get());
    }
    if (m_fire != nullptr) {
        m_fire->HideBalloon();
    }
}

// The base has no use of its own: it passes the villager to the parent, which decides the result.
// Without a live parent the use is refused.
bool IGameObject::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    if (m_parent == nullptr || !(m_parent->GetRefCount() > 0)) {
        return false;
    }
    return m_parent->OnChildUse(this, std::move(villager));
}

// The left and top edges belong to the box, the right and bottom do not. A box from 0 to 10 takes
// 0 to 9, so two boxes side by side never both claim a point.
bool IGameObject::HitTest(int32_t x, int32_t y) const
{
    return m_bounds.left <= x && x < m_bounds.right && m_bounds.top <= y && y < m_bounds.bottom;
}

// Boxes that only touch along an edge do not intersect: 0 to 10 and 10 to 20 are apart.
bool IGameObject::IntersectsRect(const SObjectRect& rect) const
{
    return m_bounds.left < rect.right && rect.left < m_bounds.right && m_bounds.top < rect.bottom &&
           rect.top < m_bounds.bottom;
}

void IGameObject::Serialize(Ostrel::CArchive& archive)
{
    Ostrel::CFileChunk chunk;
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kSaveChunkId, 0));
        archive.SerializeInt(m_id);
        archive.SerializeInt(m_kind);
        archive.WriteString(m_name);
    } else {
        if (!archive.ReadChunkHeader(chunk, kSaveChunkId)) {
            Ostrel::ThrowException("IGameObject: Serialize Error!");
        }
        const int32_t storedId = archive.ReadInt32();
        // An id already given, for instance by Init, wins over the stored one. The stored id is
        // still read, to keep the stream in position.
        if (m_id == 0) {
            m_id = storedId;
        }
        archive.SerializeInt(m_kind);
        archive.ReadString(m_name);
    }
    // The order of this list is the order of the bytes in the save, so moving or inserting a flag
    // changes the format.
    for (bool* flag : {&m_hoverAble, &m_draggable, &m_selectable, &m_hovered, &m_visible, &m_active, &m_reserved,
                       &m_pendingRemoval}) {
        KXCommands::ChunkIO::SerializeByte(archive, *flag);
    }
    SerializeFloat(archive, m_alpha);
    // Nothing in the record tells which attachments follow. The object being loaded must already
    // have the same ones as the object that was saved, or every later field is read from the wrong
    // place.
    if (m_crop != nullptr) {
        m_crop->Serialize(archive);
    }
    if (m_counter != nullptr) {
        m_counter->Serialize(archive);
    }
    if (m_progress != nullptr) {
        m_progress->Serialize(archive);
    }
    if (m_autoFinder != nullptr) {
        m_autoFinder->Serialize(archive);
    }
    if (m_fire != nullptr) {
        m_fire->Serialize(archive);
    }
    // The box passes through a local copy, so that a loaded one can be checked before it reaches
    // m_bounds and the index.
    SObjectRect bounds = m_bounds;
    archive.SerializeInt(bounds.left);
    archive.SerializeInt(bounds.top);
    archive.SerializeInt(bounds.right);
    archive.SerializeInt(bounds.bottom);
    if (archive.IsWriting()) {
        archive.SerializeInt(m_width);
        archive.SerializeInt(m_height);
        archive.EndChunk();
    } else {
        // Inverted bounds would reach the level's spatial index as a rectangle of negative size,
        // and a size past 32 bits cannot be held at all.
        if (bounds.left > bounds.right || bounds.top > bounds.bottom ||
            int64_t{bounds.right} - bounds.left > INT32_MAX || int64_t{bounds.bottom} - bounds.top > INT32_MAX) {
            Ostrel::ThrowException("IGameObject: Serialize Error!");
        }
        // Must come before the sizes are read: SetBounds fills a size that is still zero from the
        // box, and the stored width and height then replace it.
        SetBounds(bounds);
        archive.SerializeInt(m_width);
        archive.SerializeInt(m_height);
        chunk.Check(archive);
    }
}

// Does its work once per initialisation; a further call finds m_initialised cleared and returns.
// OnShutdown runs before anything is released, so a derived class can still reach its balloon and
// attachments there.
void IGameObject::Shutdown()
{
    if (!m_initialised) {
        return;
    }
    m_pendingRemoval = true;
    OnShutdown();
    m_flicker = nullptr;
    if (m_balloon != nullptr) {
        if ((m_balloon->GetRefCount() > 0)) {
            Balloons::Reset(m_balloon.get());
        }
        m_balloon = nullptr;
    }
    FreeAttachments();
    m_initialised = false;
}

// The fire and the approach point cache are built with a pointer to this object, so they must not
// outlive it.
void IGameObject::FreeAttachments()
{
    m_crop.reset();
    m_counter.reset();
    m_autoFinder.reset();
    m_fire.reset();
    m_approachCache.reset();
    m_progress.reset();
}

// A task is completed once the counter has run down to zero or below. An object without a counter
// never completes one here.
void IGameObject::CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float /*dt*/)
{
    if (m_counter != nullptr && m_counter->remaining <= 0.0f && task != nullptr) {
        task->SetDone(true);
    }
}

void IGameObject::DescribeTask(Ostrel::ref_ptr<KXTasks::CTaskBase> task, const KXTasks::CTaskDrawFrame& frame)
{
    if (task != nullptr && task->GetRefCount() > 0) {
        // The qualified name calls the base drawing directly, so a task's own override of
        // DrawPanel is not entered from here.
        task->KXTasks::CTaskBase::DrawPanel(frame);
    }
}

void IGameObject::SetBounds(const SObjectRect& bounds)
{
    // The index needs both the old and the new box, so this must precede the assignment to
    // m_bounds. An object that is not yet initialised, or has no id or level, just stores the box.
    if (m_initialised && m_id != 0 && bounds != m_bounds && m_level != nullptr) {
        m_level->ReindexObject(this, m_bounds, bounds);
    }
    m_bounds = bounds;
    // The first box fixes the size: (10, 20, 50, 80) gives 40 by 60. Later boxes leave it alone as
    // long as either value is not zero.
    if (m_width == 0 && m_height == 0) {
        m_width = bounds.right - bounds.left;
        m_height = bounds.bottom - bounds.top;
    }
}

bool IGameObject::IsHovered() const
{
    if (m_hovered) {
        return true;
    }
    // Reads the parent's own flag rather than calling IsHovered on it, so hovering a grandparent
    // does not count.
    return m_parent != nullptr && (m_parent->GetRefCount() > 0) && m_parent->m_hovered;
}

void IGameObject::SendTelegram(IGameObject* receiver, int32_t id, Ostrel::ref_ptr<CUserData> payload, float delay)
{
    // Through the level, which drops it once its dispatcher has gone with the unload.
    if (m_level != nullptr) {
        m_level->PostTelegram(this, receiver, id, std::move(payload), delay);
    }
}

// Replaces a running flicker, so calling it again starts the effect from the beginning.
void IGameObject::StartFlicker()
{
    m_flicker = nullptr;
    m_flicker = new CKXObjectFlicker();
    m_flicker->Start();
}

void IGameObject::StartFlickerCurve(Ostrel::ref_ptr<CFlickerCurveBase> curve)
{
    m_flicker = nullptr;
    m_flicker = new CFlickerCurve(std::move(curve));
    m_flicker->Start();
}

// Shares ownership of the balloon and replaces the former one; null leaves the object without a
// balloon.
void IGameObject::SetBalloon(Ostrel::ref_ptr<CBaseBaloon> balloon)
{
    m_balloon = std::move(balloon);
    if (m_balloon != nullptr && m_balloon->GetRefCount() > 0) {
        Balloons::SetStandardFrame(m_balloon.get());
    }
}

void IGameObject::ShowSpriteBalloon(Ostrel::Graphics::CSprite* sprite)
{
    SetBalloon(Balloons::MakeSpriteBalloon(m_level, sprite));
}

void IGameObject::ShowWishBalloon(int32_t wish)
{
    if (m_level == nullptr || m_level->GetData() == nullptr) {
        return;
    }
    try {
        // The icon is looked up before the balloon is replaced, so when the lookup throws, the
        // object keeps the balloon it had.
        ShowSpriteBalloon(m_level->GetData()->GetProductIcon(wish));
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("WARNING: '%s' has no balloon icon: %s", GetName().c_str(), exception.What());
    }
}

// Meant to be called repeatedly while the mouse is over the object, since each call compares game
// times. For a hover that starts at 100 with no recent showing, the balloon appears at 101.5, is
// renewed until 104.5 and is then hidden; if the mouse stays, it can return from 121.5.
void IGameObject::ShowHoverBalloon(const Ostrel::ref_ptr<CBaseBaloon>& balloon, bool force)
{
    if (balloon == nullptr || balloon->GetRefCount() <= 0 || !Balloons::IsVisible(balloon.get()) ||
        m_level == nullptr) {
        return;
    }
    const float now = m_level->GetGameTime();
    if (m_hoverStartTime == 0.0f) {
        m_hoverStartTime = now;
    }
    if (!Balloons::IsCurrent(m_level, balloon.get())) {
        // Force does not lift this pause; it only skips the rest below and the limit on the
        // showing time.
        if (now - m_balloonShownTime < kBalloonRepeatSeconds) {
            return;
        }
        if (!(now - m_hoverStartTime >= kBalloonRestSeconds || force)) {
            return;
        }
        m_balloonShownTime = now;
    }
    if (now - m_balloonShownTime < kBalloonShowSeconds || force) {
        Balloons::Show(m_level, balloon.get(), kBalloonShowTiming);
    } else {
        Balloons::Hide(m_level, balloon.get());
    }
}

// Works before or after Init: with a layout at hand the count is read now, otherwise Init reads it
// once the layout is known. An earlier crop record is discarded.
void IGameObject::InitCrops()
{
    m_crop = std::make_unique<CKXBaseCrop>();
    if (m_placeObject != nullptr) {
        ReadCrops();
    }
}

void IGameObject::ReadCrops()
{
    if (m_crop == nullptr || m_placeObject == nullptr) {
        return;
    }
    const auto* crops = FindProperty(*m_placeObject, "crops", PlaceSDK::PropertyInt);
    // Without the property the current count stays as it is.
    if (crops == nullptr) {
        return;
    }
    int32_t count = crops->intValue;
    if (count < 0) {
        // A count below none is a layout mistake: the object offers nothing.
        Ostrel::LogError("WARNING: '%s' has %d crops; it gets none", m_name.c_str(), count);
        count = 0;
    }
    // A maximum of 0 or less means no limit: 12 crops with a maximum of 8 become 8, with a maximum
    // of 0 they stay 12.
    m_crop->current = m_crop->maximum > 0 ? std::min(count, m_crop->maximum) : count;
}

// An existing counter only gets the new parameter; its remaining value is kept, so a count in
// progress is not restarted.
void IGameObject::SetCounter(int32_t parameter)
{
    if (m_counter != nullptr) {
        m_counter->parameter = parameter;
        return;
    }
    m_counter = std::make_unique<CObjectCounter>();
    m_counter->parameter = parameter;
}

// Replaces any earlier progress with a new one, unlike SetCounter, which keeps what is there.
void IGameObject::CreateProgress()
{
    m_progress = std::make_unique<CObjectProgress>();
}

// An object already on fire keeps its fire and returns to full intensity; the new parameter is
// then ignored.
void IGameObject::SetOnFire(int32_t parameter)
{
    if (m_fire != nullptr) {
        m_fire->SetIntensity(1.0f);
        return;
    }
    m_fire = std::make_unique<CObjectFire>(this, parameter);
}

// From here on GetApproachPoint answers from the cache, and Update keeps the cache running.
void IGameObject::CreateApproachPointCache()
{
    m_approachCache = std::make_unique<CApproachPointCache>(this);
}

// The finder is handed over together with the function that destroys it, so both must match. For a
// loaded object this has to happen before Serialize, which reads the finder's data only when one
// is present.
void IGameObject::CreateAutoFinder(IAutoFinderObj* finder, void (*destroy)(IAutoFinderObj*))
{
    m_autoFinder = CAutoFinderOwner(finder, destroy);
}

} // namespace KXObjects

namespace Ostrel::Reflection {

// The default constructor is registered too, so a plain IGameObject can be created through
// reflection. The name is repeated in the table below; keep the two equal.
template <>
CTypeInfo** RegisterClass<KXObjects::IGameObject>()
{
    using T = KXObjects::IGameObject;
    CTypeInfo** type = InitClass<T>("KXObjects::IGameObject");
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXObjects {

// The table is built at the first call and never changed afterwards, so the returned span stays
// valid and later calls cost nothing. The rows named here come first, followed by those of the
// tasks, map object kinds, placed objects, hints and features, each group in its own order.
std::span<const Ostrel::Reflection::SStartupRegistration> GetObjectTypeRegistrations()
{
    static const std::vector<Ostrel::Reflection::SStartupRegistration> kRegistrations = [] {
        std::vector<Ostrel::Reflection::SStartupRegistration> rows = {
            {"KXObjects::IGameObject", &Ostrel::Reflection::RegisterClassRoutine<IGameObject>},
            {"KXObjects::CKXBaseUnit", &RegisterBaseUnitClass},
            {"KXObjects::CKXLevelProvider", &RegisterLevelProviderClass},
            {"KXObjects::CXMLScriptProvider", &RegisterScriptProviderClass},
            {"KXObjects::CKXUnit", &RegisterUnitClass},
            {"KXObjects::CKXPlaceGlintObject", &RegisterPlaceGlintObjectClass},
            {"KXObjects::CKXTelephone", &RegisterTelephoneClass},
            {"KXObjects::CKXFlyObject", &RegisterFlyObjectClass},
            {"KXObjects::CCustomerUnit", &RegisterCustomerUnitClass},
            {"KXObjects::CCustomerManager", &RegisterCustomerManagerClass},
        };
        const std::span<const Ostrel::Reflection::SStartupRegistration> tasks = KXTasks::GetTaskTypeRegistrations();
        rows.insert(rows.end(), tasks.begin(), tasks.end());
        const std::span<const Ostrel::Reflection::SStartupRegistration> kinds = GetMapObjectKindRegistrations();
        rows.insert(rows.end(), kinds.begin(), kinds.end());
        const std::span<const Ostrel::Reflection::SStartupRegistration> placed = GetPlaceObjectTypeRegistrations();
        rows.insert(rows.end(), placed.begin(), placed.end());
        const std::span<const Ostrel::Reflection::SStartupRegistration> hints = ::GetHintTwistRegistrations();
        rows.insert(rows.end(), hints.begin(), hints.end());
        const std::span<const Ostrel::Reflection::SStartupRegistration> features = GetFeatureTypeRegistrations();
        rows.insert(rows.end(), features.begin(), features.end());
        return rows;
    }();
    return kRegistrations;
}

} // namespace KXObjects
