#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/world/units/Balloons.h"

class CKXLevel;
class CKXUnit;
class CKXUnitWishes;

namespace Ostrel::Graphics {
class CSprite;
}

namespace KXObjects {
class CTelegram;
}

// One thing a unit wants or says, shown in a balloon over its head for a while. Every wish of a
// list counts its time, shown or not, until it is over or done.
class CBaseWish : public Ostrel::CReferenced, public Ostrel::CRefCounter<CBaseWish> {
public:
    CBaseWish(CKXUnitWishes* owner, int32_t serial);
    ~CBaseWish() override;

    virtual bool IsDone() const { return done; }
    // Same duration, text, done state and sprite.
    virtual bool IsSameAs(const CBaseWish& other) const;
    virtual Ostrel::Graphics::CSprite* GetSprite() const { return nullptr; }
    // Makes (again) the balloon that shows the wish.
    virtual void MakeBalloon() {}
    // False once the wish is done or its time is up.
    bool Update(float dt);
    // True when the wish takes the telegram.
    virtual bool OnTelegram(KXObjects::CTelegram* /*telegram*/) { return false; }

    // The list's own number of the wish (1, 2, ... per unit): what holders keep instead of a pointer.
    int32_t GetSerial() const noexcept { return m_serial; }
    CKXUnitWishes* GetOwner() const noexcept { return m_owner; }
    CKXUnit* GetUnit() const noexcept;
    CKXLevel* GetLevel() const noexcept;
    KXBaloon::CBaseBaloon* GetBalloon() const noexcept { return balloon.get(); }

    float elapsed = 0.0f;
    float duration = 0.0f;
    bool done = false;
    Ostrel::CString text;
    Ostrel::ref_ptr<KXBaloon::CBaseBaloon> balloon;

private:
    CKXUnitWishes* m_owner;
    int32_t m_serial;
};

// A spoken line in a text balloon.
class CWishToSay : public CBaseWish {
public:
    using CBaseWish::CBaseWish;
    void MakeBalloon() override;
};

// An icon in a sprite balloon.
class CWishSprite : public CBaseWish {
public:
    CWishSprite(CKXUnitWishes* owner, int32_t serial, Ostrel::Graphics::CSprite* sprite)
        : CBaseWish(owner, serial), m_sprite(sprite)
    {
    }
    Ostrel::Graphics::CSprite* GetSprite() const override { return m_sprite; }
    void MakeBalloon() override;

private:
    Ostrel::Graphics::CSprite* m_sprite;
};

// A wish for one food: the food's icon; done once the unit starts eating that food (telegram 41),
// which the unit answers with its wish-complete sound (telegram 56 to itself).
class CWishToEatSomething : public CWishSprite {
public:
    CWishToEatSomething(CKXUnitWishes* owner, int32_t serial, int32_t foodItem)
        : CWishSprite(owner, serial, nullptr), m_foodItem(foodItem)
    {
    }
    bool IsSameAs(const CBaseWish& other) const override;
    Ostrel::Graphics::CSprite* GetSprite() const override;
    bool OnTelegram(KXObjects::CTelegram* telegram) override;
    int32_t GetFoodItem() const noexcept { return m_foodItem; }
    void SetFoodItem(int32_t item) noexcept { m_foodItem = item; }

private:
    int32_t m_foodItem;
};

// A need's icon, done once the unit's shown need is met again.
class CWishToUnitNeed : public CWishSprite {
public:
    CWishToUnitNeed(CKXUnitWishes* owner, int32_t serial, int32_t kind)
        : CWishSprite(owner, serial, nullptr), m_kind(kind)
    {
    }
    bool IsDone() const override;
    Ostrel::Graphics::CSprite* GetSprite() const override;
    int32_t GetKind() const noexcept { return m_kind; }

private:
    int32_t m_kind;
};

// A unit's wishes, oldest first; the newest is shown in the unit's own balloon display, and when
// the shown one ends the newest remaining one comes back.
class CKXUnitWishes {
public:
    // The decision maker's need wishes.
    static constexpr float kNeedWishSeconds = 30.0f;
    // Customers' product wishes.
    static constexpr float kSpriteWishSeconds = 360.0f;

    explicit CKXUnitWishes(CKXUnit* unit);
    CKXUnitWishes(const CKXUnitWishes&) = delete;
    CKXUnitWishes& operator=(const CKXUnitWishes&) = delete;
    ~CKXUnitWishes();

    // The wish of the kind (EWish), shown at once; null for a kind without a class of wish.
    Ostrel::ref_ptr<CBaseWish> AddWish(float duration, int32_t kind);
    // For 30 seconds.
    Ostrel::ref_ptr<CBaseWish> AddWishById(int32_t kind);
    // A spoken line (already a resolved text) for the duration.
    Ostrel::ref_ptr<CBaseWish> SayWish(float duration, const Ostrel::CString& text);
    // The sprite's icon for 360 seconds; the wish's serial id, which RemoveWishById takes.
    int32_t AddSpriteWish(Ostrel::Graphics::CSprite* sprite);
    // False when no wish of the list has that serial id.
    bool RemoveWishById(int32_t serial);
    // Offered to every wish in list order; true once one takes it.
    bool OnTelegram(KXObjects::CTelegram* telegram);
    // The wish shown: the newest when the one shown before is gone; null for an empty list.
    CBaseWish* GetCurrentWish();
    // Hides the wish's balloon first when it is the shown one; a position outside the list is
    // ignored.
    void EraseWish(size_t position);
    // Once per unit update: counts every wish's time, erases those that ended and shows the newest
    // remaining one.
    void Update(float dt);
    // Draws the shown balloon up and to the right of the point, its tail at the point.
    void MoveBaloon(float x, float y);

    bool IsEmpty() const noexcept { return m_wishes.empty(); }
    const std::vector<Ostrel::ref_ptr<CBaseWish>>& GetWishes() const noexcept { return m_wishes; }
    CBaseWish* FindWish(int32_t serial) const noexcept;
    CKXUnitBaloon& GetDisplay() noexcept { return *m_display; }
    CKXUnit* GetUnit() const noexcept { return m_unit; }
    CKXLevel* GetLevel() const noexcept;

private:
    Ostrel::ref_ptr<CBaseWish> MakeWish(int32_t kind);
    void Put(const Ostrel::ref_ptr<CBaseWish>& wish);

    CKXUnit* m_unit;
    std::unique_ptr<CKXUnitBaloon> m_display;
    std::vector<Ostrel::ref_ptr<CBaseWish>> m_wishes;
    Ostrel::ref_ptr<CBaseWish> m_current;
    int32_t m_nextSerial = 1;
};
