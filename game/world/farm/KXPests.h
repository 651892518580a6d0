#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/EventManagers.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/units/KXBaseUnit.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceFile;
}

namespace KXObjects {

// The pests the player kills with the hammer cursor, and what they share: the two cursor kinds,
// the counter dialogs' push rules and the script's limits on how many come at once.
namespace Pests {

constexpr int kHammerCursor = 5;
constexpr int kHammerStrikeCursor = 6;
// The script may ask for any number; more than this at once would only stall the level.
constexpr int32_t kMaxPestsPerCall = 64;
constexpr float kMiniMapScale = 0.0625f;

// The count the script asked for, limited to 0..kMaxPestsPerCall; a count above it is logged once
// per call with the manager's name.
int32_t LimitPestCount(int32_t count, const char* managerName);

// The hit's short-lived effect; a missing effect file costs the effect, not the hit (logged once).
Ostrel::ref_ptr<IGameObject> CreateHitEffect(CKXLevel& level, const CGameObjectTarget& target, const char* file,
                                             const char* effect);

// What a pest manager does each update with its counter dialog: while pests live, push the state
// (when the level is ready and nothing modal or busy is on the desktop), show the dialog and set
// its count, and play the attack music; with none, hide the dialog and stop the music.
void UpdatePestCounter(IGameObject& manager, int32_t menuState, int32_t dialogId, bool any, int32_t count);

} // namespace Pests

// --- Moles -------------------------------------------------------------------------------------------

// What the moles read of their layout, taken once from "place/mole.place": the first layer's object
// count (one object per appearance) and every sub-scene's duration.
struct SMoleLayout {
    Ostrel::Graphics::PlaceFile::CPlaceFile* file = nullptr;
    int32_t objectCount = 0;
    std::vector<double> durations;
    // -1 when the layout has no dying sub-scene: a hit mole is then dead at once.
    int32_t dieIndex = -1;

    // Appearances can be drawn: at least two objects, each but the last with its sub-scene.
    bool IsFit() const noexcept
    {
        return objectCount >= 2 && durations.size() + 1 >= static_cast<size_t>(objectCount);
    }
    double DurationOf(int32_t index) const noexcept
    {
        return index >= 0 && static_cast<size_t>(index) < durations.size() ? durations[static_cast<size_t>(index)] : 0.0;
    }
};

// The layout of the level's data, read at the first call for each file; null without one.
const SMoleLayout* FindMoleLayout(CKXLevel* level);

// A mole pops out of a free hole of the map's mole area, plays one of its layout's appearances and
// ducks away to come up elsewhere, until the hammer or a dropped villager hits it.
class CKXMole : public IGameObject {
public:
    enum EState : int32_t { STATE_WAITING = 0, STATE_UP = 1, STATE_DYING = 2, STATE_DEAD = 3 };
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr int32_t kHalfSize = 27;
    static constexpr int32_t kHoleMargin = 27;
    // Draws of a free hole per update; a mole that finds none stays hidden and tries again.
    static constexpr int kHoleDraws = 16;
    static constexpr float kClosingSeconds = 1.0f;
    static constexpr float kHitSortOffset = 100.0f;
    static constexpr const char* kPlaceFile = "place/mole.place";
    static constexpr const char* kPositionSet = "MolePlaces";
    static constexpr const char* kDieSubScene = "mole_scene_die";

    CKXMole();

    void UpdateBounds() override;
    void Draw() override;
    void Update(float dt, float time) override;
    void Start() override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void UpdateSortKey() override;
    // A saved sub-scene outside the layout's first layer throws, naming it: the mole is left out.
    void Serialize(Ostrel::CArchive& archive) override;
    void AddToMiniMap(CMiniMapPainter& painter) override;

    // A new hole and a new appearance; false, hidden, when no free hole far enough from the other
    // moles was found.
    bool Appear();
    void Hit();

    int32_t GetX() const noexcept { return m_x; }
    int32_t GetY() const noexcept { return m_y; }
    int32_t GetState() const noexcept { return m_state; }
    int32_t GetSubScene() const noexcept { return m_subScene; }
    bool IsHittable() const noexcept { return m_hittable; }
    bool IsMirrored() const noexcept { return m_mirrored; }
    float GetTimer() const noexcept { return m_timer; }
    // Tests and tools may hand a layout in place of the data's.
    void SetLayout(const SMoleLayout* layout) noexcept { m_layout = layout; }
    const SMoleLayout* GetLayout() const noexcept { return m_layout; }

    // The appearance a draw r gives with n objects in the layout's first layer: never the last one.
    static int32_t PickSubScene(uint32_t r, int32_t objectCount) noexcept;

private:
    int32_t m_x = 0;
    int32_t m_y = 0;
    float m_timer = 0.0f;
    const SMoleLayout* m_layout = nullptr;
    bool m_mirrored = false;
    int32_t m_subScene = -1;
    bool m_hittable = false;
    int32_t m_state = STATE_WAITING;
};

// The level's moles (object MOLE_MANAGER): adds them for the script, keeps the counter and the
// attack music while they live and answers the destroy-the-moles task.
class CKXMoleManager : public IGameObject, public IMoleManager {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr int32_t kMinDistanceSquared = 22500;
    static constexpr int32_t kCounterDialogId = 11005;

    CKXMoleManager();

    Ostrel::Geometry::CPoint GetApproachPoint(const IGameObject* villager) const override;
    void Update(float dt, float time) override;
    bool HandleTelegram(CTelegram* telegram) override;
    // Checks once that the layout can show moles; without it no mole comes, with one error.
    void Start() override;
    void Serialize(Ostrel::CArchive& archive) override;
    void CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float dt) override;

    void AddMoles(int32_t count) override;
    bool IsNearMole(int32_t x, int32_t y) const;

    const std::vector<Ostrel::ref_ptr<CKXMole>>& GetMoles() const noexcept { return m_moles; }
    int32_t GetLivingCount() const noexcept { return m_living; }
    // The layout the moles it adds get: the data's, found fit at the start, or a test's.
    const SMoleLayout* GetLayout() const noexcept { return m_layout; }
    void SetLayout(const SMoleLayout* layout) noexcept { m_layout = layout; }

private:
    std::vector<Ostrel::ref_ptr<CKXMole>> m_moles;
    const SMoleLayout* m_layout = nullptr;
    int32_t m_living = 0;
};

// --- Worms -------------------------------------------------------------------------------------------

// A worm crawls from its field to the food storage building and eats there, unit by unit, until
// the hammer has hit it type + 1 times.
class CKXWorm : public CKXBaseUnit {
public:
    enum EState : int32_t { STATE_ALIVE = 0, STATE_DYING = 1, STATE_GONE = 2 };
    static constexpr int32_t kSaveChunkId = 0x89C1;
    static constexpr int32_t kWidth = 50;
    static constexpr int32_t kHeight = 40;
    static constexpr float kBaseSpeed = 20.0f;
    static constexpr float kMaxSpeed = 100.0f;
    static constexpr float kMinSpeed = 16.0f;
    static constexpr float kDyingSeconds = 1.5f;
    static constexpr float kSpeedSeconds = 60.0f;
    static constexpr int32_t kMaxType = 2;
    static constexpr const char* kSpriteFile = "spr/animals.spr";

    CKXWorm();

    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    void Draw() override;
    void Update(float dt, float time) override;
    bool OnMouseOver(bool dragging) override;
    void UpdateSortKey() override;
    // A saved type outside 0..2 throws, naming it: the worm is left out.
    void Serialize(Ostrel::CArchive& archive) override;
    void AddToMiniMap(CMiniMapPainter& painter) override;

    int32_t GetType() const noexcept { return m_type; }
    // Kept within 0..2: the type picks a sprite by name and divides the health.
    void SetType(int32_t type) noexcept;
    float GetHealth() const noexcept { return m_health; }
    int32_t GetState() const noexcept { return m_state; }
    float GetTimer() const noexcept { return m_timer; }

    // The fade-in alpha at the timer, 0..255.
    static int32_t FadeAlpha(float timer) noexcept;
    // The body frame: the heading's row times ten plus one frame every 2 px walked.
    static int32_t BodyFrame(float heading, float walked) noexcept;

private:
    int32_t m_type = 0;
    float m_health = 1.0f;
    float m_timer = 0.0f;
    int32_t m_state = STATE_ALIVE;
};

// The level's worms (object WORM_MANAGER).
class CKXWormManager : public IGameObject, public IWormManager {
public:
    static constexpr int32_t kSaveChunkId = 0xFA15;
    static constexpr int32_t kCounterDialogId = 11003;
    static constexpr const char* kPositionSet = "WormsAppear";

    CKXWormManager();

    void Update(float dt, float time) override;
    bool HandleTelegram(CTelegram* telegram) override;
    void Start() override {}
    void Serialize(Ostrel::CArchive& archive) override;
    void CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float dt) override;

    void WormsAppear(int32_t count, float speed, int32_t type) override;
    Ostrel::ref_ptr<CKXWorm> CreateWorm();

    const std::vector<Ostrel::ref_ptr<CKXWorm>>& GetWorms() const noexcept { return m_worms; }

private:
    std::vector<Ostrel::ref_ptr<CKXWorm>> m_worms;
};

void RegisterMoleClass();
void RegisterMoleManagerClass();
void RegisterWormClass();
void RegisterWormManagerClass();

} // namespace KXObjects
