#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/ObjectShape.h"

namespace KXObjects {

// A heap of rubbish over a place of the map that villagers clear in a fixed number of visits: its
// pieces vanish one by one as the remains fall, and when the last visit is done it disappears and
// stops blocking the walk grid. The remains live in the object's counter.
class CKXTrashOnObjectBase : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0xFA10;
    static constexpr int32_t kDefaultSteps = 500;
    static constexpr int32_t kProgressBarId = 1001;
    static constexpr const char* kPiecesGroup = "TRASH";

    CKXTrashOnObjectBase();
    ~CKXTrashOnObjectBase() override;

    void UpdateBounds() override;
    // The pieces come from the layout's layer named after the object, else from its "TRASH" group.
    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    bool IsActive() const override;
    Ostrel::Geometry::CPoint GetLocation() const override;
    Ostrel::Geometry::CPoint GetApproachPoint(const IGameObject* /*villager*/) const override { return GetLocation(); }
    void Draw() override;
    void Update(float dt, float time) override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;
    void CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float dt) override;
    // Once, in the update in which the heap becomes clean.
    virtual void OnCleaned() {}

    float GetRemains() const noexcept;
    void SetRemains(float remains);
    int32_t GetSteps() const noexcept;
    // Fewer than one step would leave a heap that never clears.
    void SetSteps(int32_t steps);
    // The pieces gone: (int)(cleaned x pieces).
    int32_t GetPiecesGone() const noexcept;
    size_t GetPieceCount() const noexcept { return m_pieces.size(); }
    const CPlaceObjectShape& GetPiece(size_t index) const noexcept { return *m_pieces[index]; }
    float GetLastCleaned() const noexcept { return m_lastCleaned; }

private:
    std::vector<std::unique_ptr<CPlaceObjectShape>> m_pieces;
    float m_lastCleaned = 1.0f;
};

// The palace's heap: its steps come from TRASH_CLEAN_ITERS_PALACE, and a villager dropped on it
// always gets the palace's cleaning.
class CKXPalaceTrash : public CKXTrashOnObjectBase {
public:
    CKXPalaceTrash();
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
};

// The other heaps: steps and cleaning pattern by the object's level id.
class CTrashOnObjectCom : public CKXTrashOnObjectBase {
public:
    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;

    // The cleaning pattern of a heap id; 0 for none.
    static int32_t PatternFor(int32_t id) noexcept;
    // The steps of a heap id; the constructor's 500 for an id without its own.
    static int32_t StepsFor(int32_t id) noexcept;
};

void RegisterTrashOnObjectClasses();

} // namespace KXObjects
