#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/ObjectShape.h"

class CBitMask2D;
class CStrategyGrowBase;
class CShopBaseItem;
class CAmbientSound;

namespace KXObjects {

class CTerraBtnPanel;

// One view state of a placed object: what it draws, where villagers stand, what takes clicks and
// which walk-grid cells it blocks while it shows.
class CGameObjectState {
public:
    // The walk grid: 192 x 128 cells of 16 pixels.
    static constexpr int kGridColumns = 192;
    static constexpr int kGridRows = 128;

    CGameObjectState();
    ~CGameObjectState();
    CGameObjectState(const CGameObjectState&) = delete;
    CGameObjectState& operator=(const CGameObjectState&) = delete;

    // Unites the bounds of the hit-test, view and location shapes, in this order, into the
    // rectangle; an empty rectangle takes the first shape's bounds.
    void GetBounds(SObjectRect& rect) const;
    // The hit-test shapes, or the view shapes when there is none.
    bool HitTest(int32_t x, int32_t y) const;
    // The member's outline fills its cells in the block mask, made on first use.
    void AddBlockShape(Ostrel::Graphics::PlaceFile::CPlaceObject* object);
    // A single layout object as the state: its only view shape, sorted by its position y.
    void InitFromObject(Ostrel::Graphics::PlaceFile::CPlaceObject* object);

    // Null while nothing is blocked.
    std::unique_ptr<CBitMask2D> blockMask;
    std::vector<CPlaceObjectShape> viewShapes;
    std::vector<CPlaceObjectShape> locationShapes;
    std::vector<CPlaceObjectShape> hitTestShapes;
    CPlaceObjectShape doorShape;
    // -1 while not set.
    float sortLine = -1.0f;
};

// A panel of buttons next to the object on the map, made for its "MENU_BUY" or "MENU_BAR" member.
struct SMenuPanelRecord {
    int32_t controlId = 0;
    Ostrel::ref_ptr<CTerraBtnPanel> panel;
    SObjectRect rect;
};

// The game object that a layout object of the level map stands for; every kind of placed object
// derives from it. Its look and its areas come from named members of its layout group.
class CGamePlaceObject : public IGameObject {
public:
    static constexpr int32_t kSaveChunkId = 0xD001;
    // How fast the hint effect runs along its outline, in pixels a second.
    static constexpr float kHintSpeed = 500.0f;
    // The hint time a finished hint or a hint command without one gets.
    static constexpr float kDefaultHintTime = 300.0f;
    static constexpr int32_t kBuyButtonId = 1;

    CGamePlaceObject();
    ~CGamePlaceObject() override;

    // --- The object's operations -------------------------------------------------------------------
    void UpdateBounds() override;
    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    bool IsActive() const override;
    bool IsAvailable() const override { return m_available; }
    Ostrel::Geometry::CPoint GetLocation() const override;
    void Draw() override;
    void Update(float dt, float time) override;
    bool HandleTelegram(CTelegram* telegram) override;
    void MarkPathBlocks(void* walkGrid) override;
    bool OnMouseOver(bool dragging) override;
    bool HitTest(int32_t x, int32_t y) const override;
    void UpdateSortKey() override {}
    void Serialize(Ostrel::CArchive& archive) override;
    void Shutdown() override;
    // Shows the icon of its level object id while visible, hides it otherwise.
    void AddToMiniMap(CMiniMapPainter& painter) override;
    // The icon of the object's level object id, when the painter's table has one, is drawn while
    // shown.
    void SetMiniMapIconShown(CMiniMapPainter& painter, bool shown) const;

    // Starts the hint effect of the level's effect manager and returns its id.
    virtual int32_t PlayHintEffect();
    // The object's id while it is hovered, else -1.
    virtual int32_t GetHoverId() const;
    virtual bool ReservedCheck() const { return true; }
    // A building upgrade of this object was bought.
    virtual void OnUpgradeBought(int32_t /*upgrade*/) {}

    // --- States ------------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<CGameObjectState>>& GetStates() const noexcept { return m_states; }
    // An index outside the states shows no state.
    int32_t GetCurrentState() const noexcept { return m_currentState; }
    void SetCurrentState(int32_t state) noexcept { m_currentState = state; }
    // Null when the current state index names no state.
    CGameObjectState* GetCurrentStatePtr() const noexcept;
    // Reads one state from the group's members; true when any member was found.
    bool ReadState(Ostrel::Graphics::PlaceFile::CPlaceObject* group);
    // ReadState on the group's member group of that name; false without one. Throws CException
    // "Game Group Object:'%s'::'%s' - Has no viewable states" for a member that yields nothing.
    bool AddNamedState(Ostrel::Graphics::PlaceFile::CPlaceObject* group, const char* name);
    // A random point of a random location shape of the current state; false without one.
    bool GetRandomStatePoint(Ostrel::Geometry::CPoint& point) const;
    // The current state's first view shape, or null.
    const CPlaceObjectShape* GetFirstViewShape() const noexcept;
    // The walk grid is rebuilt when the current state blocks cells.
    void MarkWalkGridDirty();

    const CPlaceObjectShape& GetWholeShape() const noexcept { return m_wholeShape; }
    void SetAvailable(bool available) noexcept { m_available = available; }
    bool IsDrawHidden() const noexcept { return m_drawHidden; }
    void SetDrawHidden(bool drawHidden) noexcept { m_drawHidden = drawHidden; }

    // --- Hint --------------------------------------------------------------------------------------
    // Binds the hint shape; an outline gives the hint centre.
    void SetHintShape(Ostrel::Graphics::PlaceFile::CPlaceObject* object);
    const CPlaceObjectShape& GetHintShape() const noexcept { return m_hintShape; }
    void UpdateHintEffect(float dt);
    // The level script's hint command: a time of 0 or less gives kDefaultHintTime.
    void SetHint(bool active, float time);
    bool IsHintActive() const noexcept { return m_hintActive; }
    float GetHintTimeLeft() const noexcept { return m_hintTimeLeft; }
    int32_t GetHintEffectId() const noexcept { return m_hintEffectId; }
    Ostrel::Geometry::CVector2 GetHintCentre() const noexcept { return m_hintCentre; }
    float GetHintZoomAmplitude() const noexcept { return m_hintZoomAmplitude; }

    // --- Shop, panels, sound, villagers inside, growth ---------------------------------------------
    int32_t GetShopItemIndex() const noexcept { return m_shopItemIndex; }
    void SetShopItemIndex(int32_t index) noexcept { m_shopItemIndex = index; }
    // The item of the level's shop under the object's index, or null.
    CShopBaseItem* GetShopItem() const noexcept;

    // The object's own terra panel, else a live parent's.
    CTerraBtnPanel* FindTerraPanel() const;
    // FindTerraPanel, creating the parent's (with a live placed parent) or the object's own.
    CTerraBtnPanel* GetTerraPanel();
    // A hidden panel in the level's map overlay at the object's bounds; null without an overlay.
    CTerraBtnPanel* CreateTerraPanel();
    // The panel of a "MENU_BUY" or "MENU_BAR" member, filled into the record.
    void CreateMenuPanel(Ostrel::Graphics::PlaceFile::CPlaceObject* member, SMenuPanelRecord& record);
    const SMenuPanelRecord& GetBuyPanel() const noexcept { return m_buyPanel; }
    const SMenuPanelRecord& GetBarPanel() const noexcept { return m_barPanel; }
    CTerraBtnPanel* GetOwnTerraPanel() const noexcept { return m_terraPanel.get(); }
    // The buy button and the terra panel's visibility, once a frame.
    void UpdateBuyPanel();

    // A looped sound of the object heard around the target (the object's position when the target
    // has neither object nor point) within the radius, as an ambient record of the level. The
    // object's shutdown disables the record.
    void PlayObjectSound(int32_t soundId, CGameObjectTarget target, float radius);
    // The record while it exists; null before PlayObjectSound or once the level let it go.
    CAmbientSound* GetObjectSound() const noexcept;

    const std::set<Ostrel::ref_ptr<IGameObject>>& GetUnitsInside() const noexcept { return m_unitsInside; }

    // The level's terrain region the object stands in (0 or below: none).
    int32_t GetTerrainRegion() const noexcept { return m_terrainRegion; }
    void SetTerrainRegion(int32_t index) noexcept { m_terrainRegion = index; }

    CStrategyGrowBase* GetGrowStrategy() const noexcept { return m_growStrategy.get(); }
    void SetGrowStrategy(std::unique_ptr<CStrategyGrowBase> strategy);

private:
    void UpdateShopCheat();
    // The hint outline has points and a length to run along.
    bool HasHintPath() const noexcept;
    // Forgets the panels the object made; with destroy the panels leave the map overlay while it lives; without, they are only forgotten.
    void ReleasePanels(bool destroy);

    std::vector<std::unique_ptr<CGameObjectState>> m_states;
    int32_t m_currentState = 0;
    CPlaceObjectShape m_hintShape;
    // The hint shape's outline with its sample table rebuilt.
    PlaceSDK::CSplinePoints m_hintSpline;
    CPlaceObjectShape m_wholeShape;
    int32_t m_hintEffectId = 0;
    float m_hintTimeLeft = 0.0f;
    bool m_hintActive = false;
    Ostrel::Geometry::CVector2 m_hintCentre{0.0f, 0.0f};
    float m_hintZoomAmplitude = 0.0f;
    int32_t m_shopItemIndex = 0;
    int32_t m_terrainRegion = 0;
    bool m_drawHidden = false;
    Ostrel::weak_ref_ptr<CAmbientSound> m_sound;
    bool m_available = true;
    std::set<Ostrel::ref_ptr<IGameObject>> m_unitsInside;
    Ostrel::ref_ptr<CTerraBtnPanel> m_terraPanel;
    std::unique_ptr<CStrategyGrowBase> m_growStrategy;
    SMenuPanelRecord m_buyPanel;
    SMenuPanelRecord m_barPanel;
};

// The registrations of the placed object and of the controls its panels build.
std::span<const Ostrel::Reflection::SStartupRegistration> GetPlaceObjectTypeRegistrations();

} // namespace KXObjects
