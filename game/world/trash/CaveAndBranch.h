#pragma once

#include <cstdint>

#include "engine/scene/KeyFramer.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/trash/TrashOnObject.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceLayer;
}

namespace KXObjects {

// The stone heap in front of the cave: hidden while the cave is closed and opened, it plays the
// explosion scene on DO_CAVE_EXPLOSION and then waits for villagers to clear it. It also shows and
// hides the cave itself.
class CKXCaveBlock : public CKXTrashOnObjectBase {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr int32_t kSaveVersion = 1;
    static constexpr const char* kExplosionScene = "CaveExplosion";

    enum EState : int32_t {
        STATE_CLOSED = 0,
        STATE_OPENED = 1,
        STATE_EXPLODING = 2,
        STATE_RUBBLE = 3,
        STATE_CLEARED = 4,
    };

    CKXCaveBlock();

    void Draw() override;
    void Update(float dt, float time) override;
    // Looks the explosion's layer up.
    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The heap's record, then chunk 0x0123 {state}; the explosion starts again after a load.
    void Serialize(Ostrel::CArchive& archive) override;
    // The camera goes to the cleared heap, with the build jingle and the shop's burst.
    void OnCleaned() override;

    int32_t GetState() const noexcept { return m_state; }
    void SetState(int32_t state) noexcept { m_state = state; }
    float GetExplosionTime() const noexcept { return m_explosionTime; }

private:
    // The explosion's layer and sub-scene are there; without them the explosion is over at once.
    bool CanPlayExplosion();
    void SetCaveVisible(bool visible) const;

    float m_explosionTime = 0.0f;
    int32_t m_state = STATE_CLOSED;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_explosionLayer = nullptr;
    bool m_reportedNoExplosion = false;
};

// The branch that lies in front of the waterfall cave: once active it appears, the player cuts it
// with TREE_BRANCH_CUTS_NUM clicks, and it falls away, showing the cave and the fifth figurine.
class CKXTreeBranch : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr const char* kScene = "TreeBranchScene";
    using CCurve = Ostrel::KeyFramer::CBaseOneTimeEasyCurve<float, float>;

    enum EState : int32_t {
        STATE_WAITING = 0,
        STATE_LYING = 1,
        STATE_CUTTING = 2,
        STATE_FALLING = 3,
        STATE_GONE = 4,
    };
    struct SCurveSpan {
        float from;
        float to;
        float seconds;
    };
    static constexpr SCurveSpan kAppear = {0.0f, 1.0f, 1.0f};
    static constexpr SCurveSpan kCut = {1.0f, 2.16f, 1.16f};
    static constexpr SCurveSpan kFall = {2.5f, 6.0f, 3.5f};

    CKXTreeBranch();

    void Draw() override;
    void Update(float dt, float time) override;
    // The cuts from TREE_BRANCH_CUTS_NUM.
    void Start() override;
    bool OnMouseOver(bool dragging) override;
    void OnClickRelease() override;
    // A villager dropped on the branch is taken and gets nothing to do.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The placed object's record, then chunk 0x0123 {scene time, cuts left, state}.
    void Serialize(Ostrel::CArchive& archive) override;
    // Done once WATERFALL_CAVE_OPENED is raised.
    void CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float dt) override;

    int32_t GetState() const noexcept { return m_state; }
    int32_t GetCutsLeft() const noexcept { return m_cutsLeft; }
    float GetSceneTime() const noexcept { return m_sceneTime; }
    bool HasCurve() const noexcept { return m_curve != nullptr; }

private:
    static Ostrel::ref_ptr<CCurve> MakeCurve(const SCurveSpan& span);

    Ostrel::ref_ptr<CCurve> m_curve;
    float m_sceneTime = 0.0f;
    int32_t m_cutsLeft = -1;
    int32_t m_state = STATE_WAITING;
};

void RegisterCaveAndBranchClasses();

} // namespace KXObjects
