#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/reflection/StartupRegistration.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/ObjectShape.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceLayer;
}

class CFlySpriteObj;

namespace KXObjects {

// One picture of a hidden set: hidden, then shown at its fixed place, then found; never back.
struct CHiddenItem {
    int32_t index = 0;
    bool shown = false;
    bool found = false;
    // Game time shown and not found yet.
    float visibleTime = 0.0f;
    CPlaceObjectShape shape;
    // The shape's box when the item was made: the click area.
    SObjectRect rect;
};

// What tells the three hidden sets apart.
struct SHiddenKind {
    int32_t objectId;
    const char* layer;
    int32_t allowEvent;
    int32_t intervalDefine;
    int32_t countDefine;
    int32_t collection;
    int32_t findSound;
    const char* iconFile;
    const char* iconSprite;
    // The flying icon shows the item's own frame; otherwise frame 0.
    bool iconFrameIsIndex;
    const char* signSprite;
    int32_t allFoundEvent;
};

// A set of small pictures at fixed places of the map that show one by one, fading in, while the
// level allows it. The player finds a shown picture by clicking it; the find goes to the interior's
// collection, and a picture that waits unfound for long gets a hint drawn on it.
class CHiddenObjectsMgr : public IGameObject {
public:
    static constexpr int32_t kSaveChunkId = 0xFA25;
    static constexpr int32_t kItemChunkId = 0xFA26;
    static constexpr float kFirstHintWait = 60.0f;
    static constexpr float kNextHintWait = 20.0f;
    static constexpr float kHintShown = 180.0f;
    // A picture is hinted only once it has waited longer than this.
    static constexpr float kHintAfter = 300.0f;
    // The top bar and the bottom panel hide this much of the screen's height.
    static constexpr int32_t kHiddenScreenRows = 211;
    static constexpr const char* kHintFile = "particles/hog_hint.pfx";
    static constexpr const char* kCollectFile = "particles/collect_1.pfx";
    static constexpr const char* kSignFile = "spr/product_icons.spr";
    static constexpr const char* kSignEffectFile = "particles/int_collect.pfx";

    CHiddenObjectsMgr();
    ~CHiddenObjectsMgr() override;

    // The first appear countdown is drawn here.
    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    void Draw() override;
    void Update(float dt, float time) override;
    // Finds every shown picture under a fresh click; never hovers the manager itself.
    bool HitTest(int32_t x, int32_t y) const override;
    bool IntersectsRect(const SObjectRect& rect) const override;
    void UpdateSortKey() override;
    // The object record, then chunk 0xFA25 {countdown, found count, item count, items as 0xFA26}.
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;

    virtual void SetupFlyingIcon(CFlySpriteObj& icon, const CHiddenItem& item);
    virtual void OnItemFound(CHiddenItem& item);
    virtual void OnAllFound() {}
    // Seconds, (minimum, maximum).
    virtual std::pair<float, float> GetAppearInterval() const { return {0.0f, 0.0f}; }

    // One item per object of the layer, in layer order; the manager's bounds become their union.
    void LoadItems(const Ostrel::Graphics::PlaceFile::CPlaceLayer& layer);
    void RemoveHint();
    // The rising "collected/total" sign with that icon of "spr/product_icons.spr" (none: no icon).
    void ShowProgress(int32_t collected, int32_t total, const char* signSprite = nullptr);

    std::vector<CHiddenItem>& GetItems() noexcept { return m_items; }
    const std::vector<CHiddenItem>& GetItems() const noexcept { return m_items; }
    float GetAppearCountdown() const noexcept { return m_appearCountdown; }
    int32_t GetFoundCount() const noexcept { return m_foundCount; }
    float GetHintClock() const noexcept { return m_hintClock; }
    float GetHintWait() const noexcept { return m_hintWait; }
    uint32_t GetHintEffect() const noexcept { return m_hintEffect; }
    int32_t GetHintedItem() const noexcept { return m_hintedItem; }
    // The map had no layer for the set.
    bool IsWithoutLayer() const noexcept { return m_withoutLayer; }

protected:
    // The appear, count and hint steps of a running set.
    void RunUpdate(float dt);
    float DrawAppearCountdown() const;
    void FindAt(int32_t x, int32_t y);

    // The kinds' shared steps.
    void StartKind(const SHiddenKind& kind);
    void UpdateKind(const SHiddenKind& kind, float dt, float time);
    void FoundInKind(const SHiddenKind& kind, CHiddenItem& item);
    void AllFoundInKind(const SHiddenKind& kind);
    void SetupIconOfKind(const SHiddenKind& kind, CFlySpriteObj& icon, const CHiddenItem& item);
    static std::pair<float, float> IntervalOfKind(const SHiddenKind& kind);

private:
    std::vector<CHiddenItem> m_items;
    float m_appearCountdown = 0.0f;
    int32_t m_foundCount = 0;
    float m_hintClock = 0.0f;
    float m_hintWait = kFirstHintWait;
    uint32_t m_hintEffect = 0;
    int32_t m_hintedItem = -1;
    bool m_withoutLayer = false;
};

template <const SHiddenKind& Kind>
class CHiddenKind : public CHiddenObjectsMgr {
public:
    static constexpr const SHiddenKind& kKind = Kind;

    void Start() override { StartKind(Kind); }
    void Update(float dt, float time) override { UpdateKind(Kind, dt, time); }
    void SetupFlyingIcon(CFlySpriteObj& icon, const CHiddenItem& item) override { SetupIconOfKind(Kind, icon, item); }
    void OnItemFound(CHiddenItem& item) override { FoundInKind(Kind, item); }
    void OnAllFound() override { AllFoundInKind(Kind); }
    std::pair<float, float> GetAppearInterval() const override { return IntervalOfKind(Kind); }
};

extern const SHiddenKind kHiddenCollectionsKind;
extern const SHiddenKind kHiddenButterflyKind;
extern const SHiddenKind kHiddenCoinsKind;

class CHiddenCollections final : public CHiddenKind<kHiddenCollectionsKind> {};
class CHiddenButterfly final : public CHiddenKind<kHiddenButterflyKind> {};
class CHiddenCoins final : public CHiddenKind<kHiddenCoinsKind> {};

std::span<const Ostrel::Reflection::SStartupRegistration> GetHiddenObjectTypeRegistrations();

} // namespace KXObjects
