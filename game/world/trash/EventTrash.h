#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/objects/EventManagers.h"
#include "game/world/trash/GrassObject.h"

namespace KXObjects {

// One piece of random trash, standing for an object of the layout: it never fades and stays until
// a villager cleans it.
class CKXTrashEventObj : public CKXPlaceGrassObj {
public:
    static constexpr int32_t kSaveChunkId = 0xA812;
    static constexpr int32_t kHitRadiusSquared = 2025;
    static constexpr int32_t kSize = 90;
    // The candidate index of an item made from a script's layer starts here.
    static constexpr int32_t kLayerIndexBase = 256;

    CKXTrashEventObj();

    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    float GetLifeTime() const override { return 0.0f; }
    // Taken or refused, the item goes: the cleaning villager has dealt with it.
    void OnTaken(const Ostrel::ref_ptr<IGameObject>& villager) override;

    int32_t GetCandidateIndex() const noexcept { return m_candidateIndex; }
    void SetCandidateIndex(int32_t index) noexcept { m_candidateIndex = index; }

private:
    int32_t m_candidateIndex = 0;
};

// The random-trash event: while the level allows it, trash turns up on the free places of the
// layout's "RandomTrash" layer at random intervals; the script can drop trash at once and watch
// it cleaned as a task. The living items are its finder's list, where villagers look for trash.
class CKXEventTrashManager : public IGameObject, public IEventTrashManager {
public:
    static constexpr int32_t kSaveChunkId = 0x1239;
    static constexpr const char* kCandidatesLayer = "RandomTrash";

    CKXEventTrashManager();

    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    // CException "Can't find layer '%s' in place file '%s'" without the candidates' layer.
    void Start() override;
    void Update(float dt, float time) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float dt) override;
    void DescribeTask(Ostrel::ref_ptr<KXTasks::CTaskBase> task, const KXTasks::CTaskDrawFrame& frame) override;

    void DropTrashOnLayer(const char* layerName) override { SpawnLayerTrash(layerName); }
    void DropRandomTrash() override { SpawnRandomTrash(); }

    // One item on a free candidate place; false when every place holds one, or there is none.
    bool SpawnRandomTrash();
    // One item on every object of the layout's layer of that name; CException as Start.
    void SpawnLayerTrash(const char* layerName);
    Ostrel::ref_ptr<CKXTrashEventObj> SpawnTrash(Ostrel::Graphics::PlaceFile::CPlaceObject* place, int32_t index);

    size_t GetItemCount() const noexcept;
    const std::vector<Ostrel::Graphics::PlaceFile::CPlaceObject*>& GetCandidates() const noexcept { return m_candidates; }
    float GetTimer() const noexcept { return m_timer; }
    void SetTimer(float timer) noexcept { m_timer = timer; }
    // A fresh interval from RANDOM_TRASH_INTERVAL, whole seconds in [min, max); min when max is not
    // above it.
    static float DrawInterval();
    // The text of "TASK_TRASH_REMAIN" with the count in place of its first %i or %d, and no other
    // conversion taken from the translation.
    static std::string FormatRemain(const std::string& text, size_t count);

private:
    std::vector<Ostrel::Graphics::PlaceFile::CPlaceObject*> m_candidates;
    float m_timer = 0.0f;
};

void RegisterEventTrashClasses();

} // namespace KXObjects
