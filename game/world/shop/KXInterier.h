#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "game/world/level/GameEnums.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/ObjectShape.h"

namespace Ostrel {
class CArchive;
}

namespace Ostrel::Reflection {
struct SStartupRegistration;
}

namespace Ostrel::Graphics::PlaceFile {
class CPlaceLayer;
class CPlaceObject;
}

class CKXGameGlintManager;

// The pieces of the castle's interior picture: one per object of the layer "Objects" of
// "place/interier.place", each shown or hidden, fading between the two and blinking when a
// purchase changes it; the stained-glass window and the three collections show what the player
// found on the map.
namespace KXInterier {

// The slots of the item table: one per EInterierItemID value 0..93. NONE and COUNT have none.
inline constexpr int32_t kItemSlotCount = EInterierItemID::COUNT;

constexpr bool IsItemSlot(int32_t id) noexcept
{
    return id >= 0 && id < kItemSlotCount;
}

// What an item needs of the screen that holds it.
class IItemOwner {
public:
    // The interior's own particle-effect manager; null while the screen has none.
    virtual CKXGameGlintManager* GetItemEffects() = 0;
    // The top-left corner of the centred 1024 x 765 canvas in the window.
    virtual Ostrel::Geometry::CVector2 GetCanvasOrigin() const = 0;

protected:
    ~IItemOwner() = default;
};

// The fade and draw rules of a plain item, apart from the item so that they can be read as a table.
namespace Rules {

// A fade moves only when the target is more than this away.
inline constexpr float kFadeEpsilon = 0.001f;
// A hidden item without a blink below this opacity is not drawn.
inline constexpr float kHiddenAlpha = 0.005f;

// One fade step of dt toward the target at 1 / fadeTime per second, stopping at the target. A fade
// time not above the smallest normal float, or a target within kFadeEpsilon, leaves alpha as it is.
float StepFade(float alpha, float target, float fadeTime, float dt) noexcept;

struct SDrawInput {
    float alpha = 0.0f;
    bool visible = false;
    bool blinking = false;
    // The blink's opacity (already inverted when the blink is).
    float blinkValue = 1.0f;
    // The item's object is a particle object or a group holding one.
    bool particles = false;
};

// The opacity the item is drawn with, or a negative value when it is not drawn at all.
float DrawOpacity(const SDrawInput& input) noexcept;

} // namespace Rules

// One piece of the interior picture bound to one layout object.
class CInterierItem : public Ostrel::CReferenced, public Ostrel::CRefCounter<CInterierItem> {
public:
    static constexpr const char* kClassName = "KXInterier::CInterierItem";
    static constexpr int32_t kRecordChunkId = 0x2214;
    static constexpr float kDefaultFadeTime = 0.5f;
    static constexpr const char* kBuyEffectFile = "particles/shop_item_buy.pfx";
    static constexpr const char* kBuyEffectName = "ShopItemBuy";

    CInterierItem() = default;
    ~CInterierItem() override;
    CInterierItem(const CInterierItem&) = delete;
    CInterierItem& operator=(const CInterierItem&) = delete;

    // Binds the item to its object (the shape, the "bVisible" custom property) and stores the id.
    // Without an object only the owner and the id are set.
    virtual void Init(IItemOwner* owner, Ostrel::Graphics::PlaceFile::CPlaceObject* object, int32_t id);
    // Finds what the derived items need of the layout besides their own object.
    virtual void PostInit() {}
    // Particles, blink, fade.
    virtual void Update(float dt);
    virtual void Draw();
    // Shows the item with a blink and the "ShopItemBuy" effect at the object's centre.
    virtual void OnBuy();
    // Chunk 0x2214: the id and the visible flag. Reading keeps the id the item was made with.
    virtual void Serialize(Ostrel::CArchive& archive);

    // What Draw decides the opacity by (Rules::DrawOpacity).
    Rules::SDrawInput GetDrawInput() const;

    // A new blink replaces the running one and starts.
    void StartFlicker();
    Ostrel::ref_ptr<KXObjects::CKXObjectFlicker> GetFlicker() const { return m_flicker; }

    IItemOwner* GetOwner() const noexcept { return m_owner; }
    Ostrel::Graphics::PlaceFile::CPlaceObject* GetObject() const noexcept { return m_object; }
    const KXObjects::CPlaceObjectShape& GetShape() const noexcept { return m_shape; }
    int32_t GetId() const noexcept { return m_id; }
    bool IsVisible() const noexcept { return m_visible; }
    void SetVisible(bool visible) noexcept { m_visible = visible; }
    float GetAlpha() const noexcept { return m_alpha; }
    void SetAlpha(float alpha) noexcept { m_alpha = alpha; }
    float GetTargetAlpha() const noexcept { return m_targetAlpha; }
    void SetTargetAlpha(float alpha) noexcept { m_targetAlpha = alpha; }
    float GetFadeTime() const noexcept { return m_fadeTime; }
    void SetFadeTime(float seconds) noexcept { m_fadeTime = seconds; }

protected:
    // The canvas origin of the owner, (0, 0) without one.
    Ostrel::Geometry::CVector2 GetOrigin() const;
    // The layer of this item's layout called `name`: CException "Can't find layer '%s' in place file
    // '%s'" when the layout lacks it or the item has no layout.
    Ostrel::Graphics::PlaceFile::CPlaceLayer* FindOwnLayer(const char* name) const;

private:
    IItemOwner* m_owner = nullptr;
    Ostrel::Graphics::PlaceFile::CPlaceObject* m_object = nullptr;
    KXObjects::CPlaceObjectShape m_shape;
    int32_t m_id = EInterierItemID::NONE;
    Ostrel::ref_ptr<KXObjects::CKXObjectFlicker> m_flicker;
    bool m_visible = false;
    float m_alpha = 0.0f;
    float m_targetAlpha = 0.0f;
    float m_fadeTime = kDefaultFadeTime;
};

// The stained-glass window: the first pieces of the layer "Vitrazh", as many as the player has.
class CInterVitrazh : public CInterierItem {
public:
    static constexpr const char* kClassName = "KXInterier::CInterVitrazh";
    static constexpr const char* kLayerName = "Vitrazh";
    static constexpr int32_t kRecordChunkId = 0x1E34;
    static constexpr int32_t kRecordVersion = 1;
    // The pieces that are always there; the hunt is for the rest of the layer.
    static constexpr int32_t kFixedPieces = 6;

    CInterVitrazh();

    void PostInit() override;
    // The first min(piece count, layer objects) objects in one batch, at full opacity.
    void Draw() override;
    // Chunk 0x2214, then 0x1E34 (piece count, hunt started).
    void Serialize(Ostrel::CArchive& archive) override;

    int32_t GetPieceCount() const noexcept { return m_pieceCount; }
    void SetPieceCount(int32_t count) noexcept { m_pieceCount = count; }
    bool IsHuntStarted() const noexcept { return m_huntStarted; }
    void SetHuntStarted(bool started) noexcept { m_huntStarted = started; }
    Ostrel::Graphics::PlaceFile::CPlaceLayer* GetPiecesLayer() const noexcept { return m_pieces; }
    // The objects of "Vitrazh"; 0 before PostInit.
    int32_t GetLayerPieceCount() const noexcept;
    // The pieces drawn: the piece count within 0..layer objects.
    int32_t GetShownPieceCount() const noexcept;

private:
    int32_t m_pieceCount = kFixedPieces;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_pieces = nullptr;
    bool m_huntStarted = false;
};

// One collectable piece of a collection.
struct SCollectionEntry {
    // Its position among the group's children or the layer's objects.
    int32_t index = 0;
    bool found = false;
    Ostrel::Graphics::PlaceFile::CPlaceObject* object = nullptr;
};

// A display that shows each collected piece at its place. Not registered by name: the three
// kinds below differ only in where their pieces come from.
class CBaseCollection : public CInterierItem {
public:
    static constexpr int32_t kRecordChunkId = 0x1CA4;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr int32_t kEntriesChunkId = 0xAB03;
    static constexpr int32_t kEntryChunkId = 0x3968;

    CBaseCollection();
    ~CBaseCollection() override;

    // The object of every found entry in one batch, at full opacity.
    void Draw() override;
    // Chunk 0x2214, then 0x1CA4 with the found count and the entries (0xAB03 of 0x3968). Reading
    // restores the found flags of the entries the layout still has and counts them anew.
    void Serialize(Ostrel::CArchive& archive) override;

    // Marks the entry at that position found and recounts; false (nothing changes) for a position
    // outside the entries.
    bool MarkFound(int32_t index);

    const std::vector<SCollectionEntry>& GetEntries() const noexcept { return m_entries; }
    int32_t GetEntryCount() const noexcept { return static_cast<int32_t>(m_entries.size()); }
    int32_t GetFoundCount() const noexcept { return m_foundCount; }
    bool IsComplete() const noexcept { return m_foundCount == GetEntryCount(); }

protected:
    // The children of the item's own object, which must be a group: CException "Incompatible region
    // type in '%s', GroupObject requested" with the object's name otherwise.
    void AddGroupChildren();
    // The objects of the item's layout layer `name`.
    void AddLayerObjects(const char* name);

private:
    void Recount() noexcept;

    std::vector<SCollectionEntry> m_entries;
    int32_t m_foundCount = 0;
};

// The butterflies found on the map: the children of the item's group.
class CButterflyCol final : public CBaseCollection {
public:
    static constexpr const char* kClassName = "KXInterier::CButterflyCol";
    void PostInit() override { AddGroupChildren(); }
};

// The coins found on the map: the children of the item's group.
class CCoinsCollection final : public CBaseCollection {
public:
    static constexpr const char* kClassName = "KXInterier::CCoinsCollection";
    void PostInit() override { AddGroupChildren(); }
};

// The hidden objects found on the map: the objects of the layer "Collections".
class CInterCollection final : public CBaseCollection {
public:
    static constexpr const char* kClassName = "KXInterier::CInterCollection";
    static constexpr const char* kLayerName = "Collections";
    void PostInit() override { AddLayerObjects(kLayerName); }
};

// The item id of a layout object by its name. A name outside the item slots (NONE, COUNT) throws
// CException "Interior object '%s' has no item slot"; a name the enumeration lacks throws
// "EnumName: %s. Not Found!!!".
int32_t ItemIdOfObject(const Ostrel::Graphics::PlaceFile::CPlaceObject& object);

// A new item for a layout object: of the registered class its custom property "class" names, else
// a plain item. A class that is unknown or not an item throws CException "Interior object '%s':
// class '%s' is not an interior item".
Ostrel::ref_ptr<CInterierItem> CreateItemFor(const Ostrel::Graphics::PlaceFile::CPlaceObject& object);

// The collection in the item table at `index`; null for an empty slot, an item that is no
// collection, or an index outside the table.
CBaseCollection* GetInterierCollection(std::span<CInterierItem* const> table, int32_t index) noexcept;

// The five item classes, for the start-up registration.
std::span<const Ostrel::Reflection::SStartupRegistration> GetInterierItemRegistrations();

} // namespace KXInterier
