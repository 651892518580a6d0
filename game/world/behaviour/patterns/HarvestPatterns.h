#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXObjects {
class IGameObject;
}

namespace KXPatterns {

// What one harvest of the shared plan takes: walk to the plant, give up when it is bare, work,
// pick, learn, and hand the villager on to whoever takes the crop.
struct SHarvestPlan {
    int32_t carryItem = 0;
    int32_t skill = 0;
    float workSeconds = 0.0f;
    const char* emptySpeechKey = "";
    int32_t amount = 0;
    int32_t deliveryPattern = 0;
};

// Appends the shared plan to the pattern's list. A villager already holding the crop only gets the
// delivery; a missing plant gives nothing else either.
void AddHarvestPlan(CBasePattern& pattern, KXObjects::IGameObject* plant, const SHarvestPlan& plan);

// The work time of a {min, max} define for a unit of work factor `factor`.
float DefineWorkSeconds(int32_t defineId, float factor);

// Grapes from the vineyard.
class VineyardGrapePtr : public CBasePattern {
public:
    VineyardGrapePtr();
    void Start() override;
};

// Apples from the tree it was made for; the id stays the apple harvest's whoever made it.
class AppleHarvestPtr : public CBasePattern {
public:
    explicit AppleHarvestPtr(KXObjects::IGameObject* tree);
    ~AppleHarvestPtr() override;
    void Start() override;

    KXObjects::IGameObject* GetTree() const noexcept { return m_tree.get(); }

protected:
    AppleHarvestPtr(KXObjects::IGameObject* tree, int32_t id, const char* name);
    // The tree's crop, what the villager carries, and the tuning of one pick.
    virtual SHarvestPlan MakePlan(float workFactor) const;
    virtual int32_t GetSkill() const;

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_tree;
};

// Oranges from the tree it was made for.
class OrangeHarvestPtr : public AppleHarvestPtr {
public:
    explicit OrangeHarvestPtr(KXObjects::IGameObject* tree);

protected:
    SHarvestPlan MakePlan(float workFactor) const override;
    int32_t GetSkill() const override;
};

// Corn from the corn bed, for the winery when it works, else for the storage.
class GradkaCornPtr : public CBasePattern {
public:
    GradkaCornPtr();
    void Start() override;
    void CollectUsedObjects(std::vector<int32_t>& ids) override;
};

// Sunflowers from their bed, only while the fire pan stands to press them; the bed keeps its count.
class GradkaSunflower : public CBasePattern {
public:
    static constexpr float kNoFirepanBlockSeconds = 30.0f;

    GradkaSunflower();
    void Start() override;
    void CollectUsedObjects(std::vector<int32_t>& ids) override;
};

// The registry's factories. The vineyard and corn harvests need their plant on the level; the tree
// harvests need their tree active, and 69 also fruit on it; the sunflowers need their bed active.
// A missing plant is named once in the log; an inactive one declines quietly.
CBasePattern* CreateVineyardGrapePattern(CKXLevel* level);
CBasePattern* CreateAppleHarvestPattern(CKXLevel* level);
CBasePattern* CreateOrangeHarvestWithFruitPattern(CKXLevel* level);
CBasePattern* CreateOrangeHarvestPattern(CKXLevel* level);
CBasePattern* CreateGradkaCornPattern(CKXLevel* level);
CBasePattern* CreateGradkaSunflowerPattern(CKXLevel* level);

} // namespace KXPatterns
