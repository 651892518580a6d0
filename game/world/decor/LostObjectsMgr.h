#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/GameTimer.h"
#include "engine/foundation/Random.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/ObjectShape.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceLayer;
}

namespace KXObjects {

class CLostObjectsMgr;

// One lost item of a search, at a layout object's place: it fades in and is found by a click or
// collected by a villager dropped on it.
class CLostHiddenObject : public IGameObject {
public:
    static constexpr int32_t kSaveChunkId = 0x86C7;
    static constexpr const char* kFoundEffectFile = "particles/collect_1.pfx";

    CLostHiddenObject();

    void Draw() override;
    void Update(float dt, float time) override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The object record, then chunk 0x86C7 {alpha, the shape's record}.
    void Serialize(Ostrel::CArchive& archive) override;

    // The sound of a found item of that kind (EFoodItem); CROP_DROP for kinds that are not lost items.
    static int32_t FindSoundFor(int32_t item) noexcept;

    CPlaceObjectShape& GetShape() noexcept { return m_shape; }
    float GetFade() const noexcept { return m_fade; }
    void SetFade(float fade) noexcept { m_fade = fade; }
    CLostObjectsMgr* GetOwner() const noexcept { return m_owner; }
    void SetOwner(CLostObjectsMgr* owner) noexcept { m_owner = owner; }

private:
    CPlaceObjectShape m_shape;
    float m_fade = 0.0f;
    // Not held: the manager holds its items.
    CLostObjectsMgr* m_owner = nullptr;
};

// The lost objects of one search: the script's "find_task" makes one, hides its items on a layout
// layer's objects and watches it until the player has found them all. While three or fewer are
// left, a hint now and then points at one of them.
class CLostObjectsMgr : public IGameObject {
public:
    static constexpr int32_t kSaveChunkId = 0x9C3C;
    static constexpr int kRandomTries = 101;
    static constexpr float kFirstHintWait = 90.0f;
    static constexpr float kHintShown = 45.0f;
    static constexpr float kNextHintWait = 15.0f;
    // Hints only with this many items left or fewer.
    static constexpr size_t kHintedBelow = 3;
    static constexpr const char* kHintFile = "particles/hog_hint.pfx";

    struct SEntry {
        Ostrel::ref_ptr<CLostHiddenObject> item;
        // The object's position in its layer.
        int32_t index = 0;
    };

    CLostObjectsMgr();
    ~CLostObjectsMgr() override;

    // Arms the first hint wait.
    void Start() override;
    void Update(float dt, float time) override;
    void OnShutdown() override;
    // Done once no item is left.
    void CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float dt) override;
    // The task manager's contract panel: "TASK_FIND_LOST_OBJECTS", the kind's icon and the count left.
    void DescribeTask(Ostrel::ref_ptr<KXTasks::CTaskBase> task, const KXTasks::CTaskDrawFrame& frame) override;
    // The object record, then chunk 0x9C3C {count, entries {index, item reference}, item, hint timer}.
    void Serialize(Ostrel::CArchive& archive) override;

    // The kind of the lost items (EFoodItem).
    void SetItem(int32_t item) noexcept { m_item = item; }
    int32_t GetItem() const noexcept { return m_item; }
    // Every object of the layer for a negative count, none for 0, else that many random picks. A
    // layer the level's layout lacks throws "Can't find layer '%s' in place file '%s'".
    void SpawnFromLayer(const std::string& layerName, int32_t count);
    // One item on a layer object that no entry holds yet; false when none was found.
    bool SpawnRandomObject(const Ostrel::Graphics::PlaceFile::CPlaceLayer& layer);
    void SpawnObject(Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t index);

    const std::vector<SEntry>& GetEntries() const noexcept { return m_entries; }
    int32_t GetRemaining() const noexcept { return static_cast<int32_t>(m_entries.size()); }
    const Ostrel::CGameTimer& GetHintTimer() const noexcept { return m_hintTimer; }
    uint32_t GetHintEffect() const noexcept { return m_hintEffect; }
    const CLostHiddenObject* GetHintedItem() const noexcept { return m_hinted; }

    // The random picks' own generator, seeded from the clock on first use; tests seed it.
    static Ostrel::CRandomGenerator& GetPickRandom();

private:
    void ClearHint();

    int32_t m_item = -1;
    Ostrel::CGameTimer m_hintTimer;
    uint32_t m_hintEffect = 0;
    CLostHiddenObject* m_hinted = nullptr;
    std::vector<SEntry> m_entries;
};

void RegisterLostObjectsMgrClass();

} // namespace KXObjects
