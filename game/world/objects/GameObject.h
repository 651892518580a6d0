#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/reflection/Geometry.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/units/Balloons.h"

class CKXLevel;
class CMiniMapPainter;

namespace Ostrel {
class CArchive;
}

namespace Ostrel::Graphics {
class CSprite;
}

namespace Ostrel::Graphics::PlaceFile {
class CPlaceObject;
}

namespace KXTasks {
class CTaskBase;
class CTaskObjectWatcher;
struct CTaskDrawFrame;
} // namespace KXTasks

namespace KXObjects {

class CTelegram;
class CUserData;
class IAutoFinderObj;
class IGameObject;

// A map rectangle with exclusive right and bottom edges.
struct SObjectRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const SObjectRect&, const SObjectRect&) = default;
};

// The root of every object that lives in the level: placed objects, villagers, managers, effects.
// The level creates objects by class name, initialises them, files them under their ids and calls
// them through the virtual operations below, in this order.
class IGameObject : public Ostrel::CReferenced, public Ostrel::CRefCounter<IGameObject> {
public:
    enum EKind : int32_t { KIND_PLAIN = 0, KIND_UNIT = 1, KIND_PLACE = 2, KIND_CUSTOMER = 3 };

    static constexpr int32_t kSaveChunkId = 0x44AA;

    explicit IGameObject(CKXLevel* level = nullptr) noexcept;
    // Only the base's Shutdown can run here: the level shuts its objects down before it lets
    // them go, so that each kind's OnShutdown is reached.
    ~IGameObject() override;
    IGameObject(const IGameObject&) = delete;
    IGameObject& operator=(const IGameObject&) = delete;

    // --- The forty operations ---------------------------------------------------------------------
    virtual void UpdateBounds();
    virtual void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id);
    virtual bool IsActive() const { return m_active; }
    virtual bool IsAvailable() const { return true; }
    virtual void SetActive(bool active) { m_active = active; }
    virtual Ostrel::Geometry::CPoint GetLocation() const;
    virtual Ostrel::Geometry::CPoint GetApproachPoint(const IGameObject* villager) const;
    virtual Ostrel::Geometry::CVector2 GetPosition() const;
    virtual void SetPosition(float /*x*/, float /*y*/) {}
    virtual void GetCenterXY(int32_t& x, int32_t& y) const;
    virtual void Draw() {}
    virtual void DrawDragged(int32_t /*x*/, int32_t /*y*/) {}
    // What the object shows over the scene (money signs, effects).
    virtual void DrawOverlay() {}
    virtual void DrawBoundsOutline();
    virtual void Update(float dt, float time);
    virtual bool HandleTelegram(CTelegram* telegram);
    virtual void OnBuy();
    virtual void OnDragBegin() { SetDragged(true); }
    virtual void OnDrop(int32_t /*x*/, int32_t /*y*/, Ostrel::ref_ptr<IGameObject> /*target*/) { SetDragged(false); }
    virtual void MarkPathBlocks(void* /*walkGrid*/) {}
    virtual bool OnSelect() { return true; }
    virtual void OnDeselect() {}
    virtual void Start() {}
    virtual bool OnMouseOver(bool dragging);
    virtual void OnClickRelease() {}
    virtual void OnMouseLeave();
    virtual bool IsDragged() const { return m_dragged; }
    virtual void SetDragged(bool dragged) { m_dragged = dragged; }
    virtual bool OnChildUse(Ostrel::ref_ptr<IGameObject> /*child*/, Ostrel::ref_ptr<IGameObject> /*villager*/)
    {
        return false;
    }
    virtual bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y);
    virtual bool HitTest(int32_t x, int32_t y) const;
    virtual bool IntersectsRect(const SObjectRect& rect) const;
    virtual void UpdateSortKey() {}
    virtual void Serialize(Ostrel::CArchive& archive);
    // Releases what the object holds and marks it for removal; does nothing the second time.
    virtual void Shutdown();
    virtual void OnShutdown() {}
    // The watcher's goal lies with this object: it is met (the watcher's done flag) once the
    // object's counter has run out.
    virtual void CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float dt);
    // The object may rewrite the task's text before the task's own panel is drawn.
    virtual void DescribeTask(Ostrel::ref_ptr<KXTasks::CTaskBase> task, const KXTasks::CTaskDrawFrame& frame);
    // The object's marker on the mini map; the base has none.
    virtual void AddToMiniMap(CMiniMapPainter& /*painter*/) {}

    // --- The base's own operations ----------------------------------------------------------------

    // Every change of the bounds goes here, so that the level's spatial index stays in step.
    void SetBounds(const SObjectRect& bounds);
    const SObjectRect& GetBounds() const noexcept { return m_bounds; }
    // Moves the bounds, keeping their size, so that the point is their centre.
    void SetLocation(Ostrel::Geometry::CPoint point)
    {
        const int32_t left = point.x - (m_bounds.right - m_bounds.left) / 2;
        const int32_t top = point.y - (m_bounds.bottom - m_bounds.top) / 2;
        SetBounds({left, top, left + m_bounds.right - m_bounds.left, top + m_bounds.bottom - m_bounds.top});
    }
    int32_t GetWidth() const noexcept { return m_width; }
    int32_t GetHeight() const noexcept { return m_height; }

    // The hovered flag, else a live parent's.
    bool IsHovered() const;
    void SetHovered(bool hovered) noexcept { m_hovered = hovered; }
    Ostrel::ref_ptr<IGameObject> GetParent() const { return m_parent; }
    void SetParent(Ostrel::ref_ptr<IGameObject> parent) { m_parent = std::move(parent); }

    // Posts a telegram from this object through its level's dispatcher; a null receiver reaches
    // every object, a negative delay delivers at once.
    void SendTelegram(IGameObject* receiver, int32_t id, Ostrel::ref_ptr<CUserData> payload, float delay);

    CKXLevel* GetLevel() const noexcept { return m_level; }
    int32_t GetId() const noexcept { return m_id; }
    // For an object made outside the level's creation (tests, the save loader) before it is
    // registered; Init assigns ids otherwise.
    void SetId(int32_t id) noexcept { m_id = id; }
    int32_t GetAssignedId() const noexcept { return m_assignedId; }
    void SetAssignedId(int32_t id) noexcept { m_assignedId = id; }
    const Ostrel::CString& GetName() const noexcept { return m_name; }
    void SetName(const Ostrel::CString& name) { m_name = name; }
    Ostrel::Graphics::PlaceFile::CPlaceObject* GetPlaceObject() const noexcept { return m_placeObject; }
    int32_t GetKind() const noexcept { return m_kind; }
    bool IsInitialised() const noexcept { return m_initialised; }
    bool IsPendingRemoval() const noexcept { return m_pendingRemoval; }
    void SetPendingRemoval(bool pending) noexcept { m_pendingRemoval = pending; }
    bool IsVisible() const noexcept { return m_visible; }
    void SetVisible(bool visible) noexcept { m_visible = visible; }
    bool IsHoverAble() const noexcept { return m_hoverAble; }
    void SetHoverAble(bool hoverAble) noexcept { m_hoverAble = hoverAble; }
    bool IsDraggable() const noexcept { return m_draggable; }
    void SetDraggable(bool draggable) noexcept { m_draggable = draggable; }
    bool IsSelectable() const noexcept { return m_selectable; }
    void SetSelectable(bool selectable) noexcept { m_selectable = selectable; }
    bool IsDrawnWhileHidden() const noexcept { return m_drawnWhileHidden; }
    void SetDrawnWhileHidden(bool drawn) noexcept { m_drawnWhileHidden = drawn; }
    float GetAlpha() const noexcept { return m_alpha; }
    void SetAlpha(float alpha) noexcept { m_alpha = alpha; }
    float GetSortKey() const noexcept { return m_sortKey; }
    void SetSortKey(float key) noexcept { m_sortKey = key; }

    // Attachments, created by the kinds that use them and freed by Shutdown.
    Ostrel::ref_ptr<CKXObjectFlicker> GetFlicker() const { return m_flicker; }
    // A new blink along the built-in curve (the object fades in and out three times).
    void StartFlicker();
    // A new blink along the curve.
    void StartFlickerCurve(Ostrel::ref_ptr<CFlickerCurveBase> curve);
    Ostrel::ref_ptr<CBaseBaloon> GetBalloon() const { return m_balloon; }
    // A live new balloon gets the standard frame.
    void SetBalloon(Ostrel::ref_ptr<CBaseBaloon> balloon);
    // A sprite balloon with that sprite becomes the object's balloon.
    void ShowSpriteBalloon(Ostrel::Graphics::CSprite* sprite);
    // The same with the data set's product icon of that wish; a data set without the icon is logged
    // and the object goes on without a balloon.
    void ShowWishBalloon(int32_t wish);
    // Shows the balloon through the level's balloon display once the mouse has rested 1.5 seconds
    // (at once when forced) for 3 seconds, at most once every 20 seconds.
    void ShowHoverBalloon(const Ostrel::ref_ptr<CBaseBaloon>& balloon, bool force);
    float GetHoverStartTime() const noexcept { return m_hoverStartTime; }
    float GetBalloonShownTime() const noexcept { return m_balloonShownTime; }
    CKXBaseCrop* GetCrop() const noexcept { return m_crop.get(); }
    // A crop {0, no maximum}, its count from the layout object's "crops".
    void InitCrops();
    CObjectCounter* GetCounter() const noexcept { return m_counter.get(); }
    // Creates the counter {1.0, parameter}, or sets the parameter of the one there is.
    void SetCounter(int32_t parameter);
    CObjectProgress* GetProgress() const noexcept { return m_progress.get(); }
    void CreateProgress();
    CObjectFire* GetFire() const noexcept { return m_fire.get(); }
    // Creates a fire that does not burn yet, or sets the one there is burning at full intensity.
    void SetOnFire(int32_t parameter);
    CApproachPointCache* GetApproachPointCache() const noexcept { return m_approachCache.get(); }
    void CreateApproachPointCache();
    // The auto-finder's class lives with the finders: the object keeps it with the routine that
    // deletes it.
    IAutoFinderObj* GetAutoFinder() const noexcept { return m_autoFinder.get(); }
    void CreateAutoFinder(IAutoFinderObj* finder, void (*destroy)(IAutoFinderObj*));

protected:
    void SetKind(int32_t kind) noexcept { m_kind = kind; }

private:
    using CAutoFinderOwner = std::unique_ptr<IAutoFinderObj, void (*)(IAutoFinderObj*)>;

    void FreeAttachments();
    // The crop's count from the layout object's "crops", within the crop's maximum.
    void ReadCrops();

    int32_t m_id = 0;
    int32_t m_assignedId = 0;
    Ostrel::CString m_name;
    CKXLevel* m_level;
    Ostrel::Graphics::PlaceFile::CPlaceObject* m_placeObject = nullptr;
    SObjectRect m_bounds;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_drawnWhileHidden = false;
    bool m_visible = false;
    bool m_active = true;
    bool m_hoverAble = false;
    bool m_draggable = false;
    bool m_selectable = false;
    bool m_hovered = false;
    bool m_dragged = false;
    bool m_reserved = false;
    bool m_pendingRemoval = false;
    float m_hoverStartTime = 0.0f;
    float m_balloonShownTime = 0.0f;
    float m_alpha = 1.0f;
    int32_t m_kind = KIND_PLAIN;
    Ostrel::ref_ptr<CKXObjectFlicker> m_flicker;
    std::unique_ptr<CKXBaseCrop> m_crop;
    std::unique_ptr<CObjectCounter> m_counter;
    CAutoFinderOwner m_autoFinder{nullptr, nullptr};
    std::unique_ptr<CObjectProgress> m_progress;
    std::unique_ptr<CObjectFire> m_fire;
    std::unique_ptr<CApproachPointCache> m_approachCache;
    Ostrel::ref_ptr<IGameObject> m_parent;
    bool m_initialised = false;
    float m_sortKey = 0.0f;
    Ostrel::ref_ptr<CBaseBaloon> m_balloon;
};

// The object classes that the level creates by name: the object base, the level's managers and
// support objects.
std::span<const Ostrel::Reflection::SStartupRegistration> GetObjectTypeRegistrations();

// The classes of the feature folders (one file at the world's root gathers them).
std::span<const Ostrel::Reflection::SStartupRegistration> GetFeatureTypeRegistrations();

} // namespace KXObjects
