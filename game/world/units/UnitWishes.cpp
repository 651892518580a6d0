#include "game/world/units/UnitWishes.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"

namespace {

// The icon of "spr/product_icons.spr" named like the wish kind; null (logged) when the level has
// no resource set or the set lacks the icon.
Ostrel::Graphics::CSprite* ProductIcon(CKXLevel* level, int32_t kind)
{
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    if (data == nullptr) {
        return nullptr;
    }
    try {
        return data->GetProductIcon(kind);
    } catch (const Ostrel::CException& error) {
        Ostrel::LogError("WARNING: no wish icon for kind %d: %s", static_cast<int>(kind), error.What());
        return nullptr;
    }
}

// The icon frame of a sprite wish made by kind (a kind may borrow another kind's icon).
int32_t IconFrameOf(int32_t kind)
{
    switch (kind) {
    case EWish::WISH_CUST_EMPTY_MARKET:
        return EWish::WISH_QUESTION;
    case EWish::WISH_CUST_PRICE_HIGH:
        return EWish::WISH_SAD;
    default:
        return kind;
    }
}

bool UsesCustomerFrame(int32_t kind)
{
    switch (kind) {
    case EWish::WISH_TO_SIT_ON_BENCH:
    case EWish::WISH_TRASH_CLEAN:
    case EWish::WISH_CUST_EMPTY_MARKET:
    case EWish::WISH_CUST_PRICE_HIGH:
    case EWish::WISH_COFFE:
        return true;
    default:
        return false;
    }
}

// The food item a telegram's payload carries; false for a payload of another kind or none.
bool FoodItemOf(const KXObjects::CTelegram& telegram, int32_t& item)
{
    if (const auto* boxed = telegram.GetUserDataAs<EFoodItem::EFoodItem>()) {
        item = boxed->Get();
        return true;
    }
    if (const auto* boxed = telegram.GetUserDataAs<int32_t>()) {
        item = boxed->Get();
        return true;
    }
    return false;
}

} // namespace

// --- Wishes --------------------------------------------------------------------------------------

CBaseWish::CBaseWish(CKXUnitWishes* owner, int32_t serial) : m_owner(owner), m_serial(serial) {}

CBaseWish::~CBaseWish() = default;

CKXUnit* CBaseWish::GetUnit() const noexcept
{
    return m_owner != nullptr ? m_owner->GetUnit() : nullptr;
}

CKXLevel* CBaseWish::GetLevel() const noexcept
{
    return m_owner != nullptr ? m_owner->GetLevel() : nullptr;
}

bool CBaseWish::IsSameAs(const CBaseWish& other) const
{
    return duration == other.duration && text == other.text && IsDone() == other.IsDone() &&
           GetSprite() == other.GetSprite();
}

bool CBaseWish::Update(float dt)
{
    if (IsDone()) {
        return false;
    }
    elapsed += dt;
    return elapsed < duration;
}

void CWishToSay::MakeBalloon()
{
    const Ostrel::ref_ptr<KXBaloon::CTextBaloon> made(new KXBaloon::CTextBaloon(GetLevel()));
    made->SetText(text);
    made->SetWishFrame();
    balloon = made;
}

void CWishSprite::MakeBalloon()
{
    const Ostrel::ref_ptr<KXBaloon::CSpriteBaloon> made(new KXBaloon::CSpriteBaloon(GetLevel(), GetSprite(), false));
    made->SetText(text);
    made->SetWishFrame();
    balloon = made;
}

bool CWishToEatSomething::IsSameAs(const CBaseWish& other) const
{
    const auto* food = dynamic_cast<const CWishToEatSomething*>(&other);
    return food != nullptr && food->m_foodItem == m_foodItem && CWishSprite::IsSameAs(other);
}

Ostrel::Graphics::CSprite* CWishToEatSomething::GetSprite() const
{
    const std::vector<CFoodItemInfo>& items = GetFoodTables().foodItems;
    if (m_foodItem < 0 || static_cast<size_t>(m_foodItem) >= items.size()) {
        return nullptr;
    }
    return items[static_cast<size_t>(m_foodItem)].icon;
}

bool CWishToEatSomething::OnTelegram(KXObjects::CTelegram* telegram)
{
    int32_t item = EFoodItem::NONE;
    if (telegram == nullptr || telegram->GetId() != KXObjects::ETelegramID::EAT_FROM_STORAGE ||
        !FoodItemOf(*telegram, item) || item != m_foodItem) {
        return false;
    }
    if (CKXUnit* unit = GetUnit()) {
        unit->SendTelegram(unit, KXObjects::ETelegramID::HUNGRY, nullptr, 0.0f);
    }
    done = true;
    return true;
}

bool CWishToUnitNeed::IsDone() const
{
    const CKXUnit* unit = GetUnit();
    if (unit == nullptr) {
        return true;
    }
    switch (m_kind) {
    case EWish::WISH_TO_DRINK:
        return unit->GetShownNeed(EUnitNeed::THIRST) >= 0.5f;
    case EWish::WISH_TO_LAY_ON_DAYBED:
        return unit->GetShownNeed(EUnitNeed::TIRED) >= 0.5f;
    case EWish::WISH_TO_EAT:
        return unit->GetShownNeed(EUnitNeed::HUNGRY) >= 0.5f;
    case EWish::WISH_MEDIKIT:
        return !unit->IsSick() || unit->GetShownNeed(EUnitNeed::HEALTH) >= 0.8f;
    case EWish::WISH_SAD:
        return unit->GetShownNeed(EUnitNeed::FUN) >= 0.5f;
    default:
        return true;
    }
}

Ostrel::Graphics::CSprite* CWishToUnitNeed::GetSprite() const
{
    return ProductIcon(GetLevel(), m_kind);
}

// --- The list ------------------------------------------------------------------------------------

CKXUnitWishes::CKXUnitWishes(CKXUnit* unit)
    : m_unit(unit), m_display(std::make_unique<CKXUnitBaloon>(unit != nullptr ? unit->GetLevel() : nullptr))
{
}

CKXUnitWishes::~CKXUnitWishes() = default;

CKXLevel* CKXUnitWishes::GetLevel() const noexcept
{
    return m_unit != nullptr ? m_unit->GetLevel() : nullptr;
}

Ostrel::ref_ptr<CBaseWish> CKXUnitWishes::MakeWish(int32_t kind)
{
    switch (kind) {
    case EWish::WISH_TO_SAY:
        return Ostrel::ref_ptr<CBaseWish>(new CWishToSay(this, m_nextSerial++));
    case EWish::WISH_TO_EAT_SOMETHING:
        return Ostrel::ref_ptr<CBaseWish>(new CWishToEatSomething(this, m_nextSerial++, EFoodItem::NONE));
    case EWish::WISH_TO_DRINK:
    case EWish::WISH_TO_LAY_ON_DAYBED:
    case EWish::WISH_TO_EAT:
    case EWish::WISH_MEDIKIT:
    case EWish::WISH_SAD:
        return Ostrel::ref_ptr<CBaseWish>(new CWishToUnitNeed(this, m_nextSerial++, kind));
    case EWish::WISH_TO_SIT_ON_BENCH:
    case EWish::WISH_TRASH_CLEAN:
    case EWish::WISH_CUST_EMPTY_MARKET:
    case EWish::WISH_CUST_PRICE_HIGH:
    case EWish::WISH_NOTE:
    case EWish::WISH_COFFE:
        return Ostrel::ref_ptr<CBaseWish>(
            new CWishSprite(this, m_nextSerial++, ProductIcon(GetLevel(), IconFrameOf(kind))));
    default:
        return nullptr;
    }
}

void CKXUnitWishes::Put(const Ostrel::ref_ptr<CBaseWish>& wish)
{
    m_wishes.push_back(wish);
    m_current = wish;
}

Ostrel::ref_ptr<CBaseWish> CKXUnitWishes::AddWish(float duration, int32_t kind)
{
    const Ostrel::ref_ptr<CBaseWish> wish = MakeWish(kind);
    if (wish == nullptr) {
        return nullptr;
    }
    wish->MakeBalloon();
    wish->duration = duration;
    if (UsesCustomerFrame(kind) && wish->balloon != nullptr) {
        wish->balloon->SetCustomerFrame();
    }
    Put(wish);
    return wish;
}

Ostrel::ref_ptr<CBaseWish> CKXUnitWishes::AddWishById(int32_t kind)
{
    return AddWish(kNeedWishSeconds, kind);
}

Ostrel::ref_ptr<CBaseWish> CKXUnitWishes::SayWish(float duration, const Ostrel::CString& text)
{
    const Ostrel::ref_ptr<CBaseWish> wish = AddWish(duration, EWish::WISH_TO_SAY);
    wish->text = text;
    wish->MakeBalloon();
    return wish;
}

int32_t CKXUnitWishes::AddSpriteWish(Ostrel::Graphics::CSprite* sprite)
{
    const Ostrel::ref_ptr<CBaseWish> wish(new CWishSprite(this, m_nextSerial++, sprite));
    wish->MakeBalloon();
    wish->duration = kSpriteWishSeconds;
    Put(wish);
    return wish->GetSerial();
}

CBaseWish* CKXUnitWishes::FindWish(int32_t serial) const noexcept
{
    for (const Ostrel::ref_ptr<CBaseWish>& wish : m_wishes) {
        if (wish->GetSerial() == serial) {
            return wish.get();
        }
    }
    return nullptr;
}

bool CKXUnitWishes::RemoveWishById(int32_t serial)
{
    for (size_t position = 0; position < m_wishes.size(); ++position) {
        if (m_wishes[position]->GetSerial() == serial) {
            EraseWish(position);
            return true;
        }
    }
    return false;
}

bool CKXUnitWishes::OnTelegram(KXObjects::CTelegram* telegram)
{
    // A wish may end the list's life through its telegram's sender: walk a held copy.
    const std::vector<Ostrel::ref_ptr<CBaseWish>> wishes = m_wishes;
    for (const Ostrel::ref_ptr<CBaseWish>& wish : wishes) {
        if (wish->OnTelegram(telegram)) {
            return true;
        }
    }
    return false;
}

CBaseWish* CKXUnitWishes::GetCurrentWish()
{
    if (m_wishes.empty()) {
        m_current = nullptr;
        return nullptr;
    }
    if (m_current == nullptr) {
        m_current = m_wishes.back();
    }
    return m_current.get();
}

void CKXUnitWishes::EraseWish(size_t position)
{
    if (position >= m_wishes.size()) {
        return;
    }
    const Ostrel::ref_ptr<CBaseWish> wish = m_wishes[position];
    if (wish == m_current) {
        m_display->HideBaloon(wish->balloon.get());
        m_current = nullptr;
    }
    m_wishes.erase(m_wishes.begin() + static_cast<std::ptrdiff_t>(position));
}

void CKXUnitWishes::Update(float dt)
{
    GetCurrentWish();
    bool currentMet = false;
    for (size_t position = 0; position < m_wishes.size();) {
        const Ostrel::ref_ptr<CBaseWish> wish = m_wishes[position];
        if (wish->Update(dt)) {
            currentMet = currentMet || wish == m_current;
            ++position;
            continue;
        }
        m_display->HideBaloon(wish->balloon.get());
        EraseWish(position);
        GetCurrentWish();
    }
    if (!currentMet) {
        m_current = nullptr;
    } else if (KXBaloon::CBaseBaloon* balloon = m_current->balloon.get();
               balloon != nullptr && balloon->GetRefCount() > 0 && !m_display->IsCurrent(balloon)) {
        m_display->ShowBaloon(balloon);
    }
    m_display->Update(dt);
}

void CKXUnitWishes::MoveBaloon(float x, float y)
{
    KXBaloon::CBaseBaloon* balloon = m_display->GetCurrent();
    if (!m_display->IsEnabled() || balloon == nullptr || !balloon->visible) {
        return;
    }
    const Ostrel::ref_ptr<KXBaloon::CBaseBaloon> shown(balloon);
    shown->SetPivot(-0.2f, 0.8f);
    shown->DrawAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
}
