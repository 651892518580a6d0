// The level's small shared state: event flags and their handling, the timers, the game clock's
// place in the frame, the value slots, money and tech points with their signs.
#include <cmath>
#include <limits>

#include "engine/foundation/Log.h"
#include "engine/sprite/SprFile.h"
#include "game/menu/FontRegistry.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"

namespace {

constexpr const char* kSignSpriteFile = "spr/game_menus.spr";
// The bottom panel's control that draws the collection show.
constexpr int32_t kCollectionShowControl = 3132;

// How long an advertisement keeps its flag: its own define, else the next medium's.
float AdvertisementTime(int32_t eventId)
{
    const float newspaper = CDef::Get(KXDef::ADS_TIME_NEWSPAPER).time;
    const float radio = CDef::Get(KXDef::ADS_TIME_RADIO).time;
    const float tv = CDef::Get(KXDef::ADS_TIME_TV).time;
    switch (eventId) {
    case ELevelEvent::ON_ADS_NEWSPAPER:
        return newspaper != 0.0f ? newspaper : (radio != 0.0f ? radio : tv);
    case ELevelEvent::ON_ADS_RADIO:
        return radio != 0.0f ? radio : tv;
    default:
        return tv;
    }
}

} // namespace

bool CKXLevel::SetEventFlag(int eventId, uint8_t value)
{
    return m_events.Set(eventId, value != 0);
}

void CKXLevel::ProcessEvents()
{
    if (!m_events.IsPending()) {
        return;
    }
    for (const int32_t id : m_events.TakeChanged()) {
        const bool set = m_events.Get(id) != 0;
        switch (id) {
        case ELevelEvent::AUTO_SAVE_CHECKPOINT:
            if (set) {
                m_events.ClearQuietly(id);
                if (!SaveGame() && m_gameRunning && m_autosaveFailedNotice != nullptr) {
                    m_autosaveFailedNotice(*this);
                }
            }
            break;
        case ELevelEvent::UNIT_FUN_IS_LOW:
            HandleFunIsLow();
            break;
        case ELevelEvent::FINAL_COMIX_CUT:
            if (set && m_finalComicRequest != nullptr) {
                m_finalComicRequest(*this);
            }
            break;
        case ELevelEvent::ON_ADS_NEWSPAPER:
        case ELevelEvent::ON_ADS_RADIO:
        case ELevelEvent::ON_ADS_TVSET:
            if (set) {
                SetEventFlagFor(id, AdvertisementTime(id));
            }
            break;
        default:
            break;
        }
    }
}

void CKXLevel::HandleFunIsLow()
{
    if (m_unitsList == nullptr) {
        return;
    }
    // Above any need value, so that every active villager qualifies; the first one wins ties.
    float lowest = 10.0f;
    Ostrel::ref_ptr<KXObjects::IGameObject> chosen;
    for (Ostrel::ref_ptr<KXObjects::IGameObject> object = m_unitsList->GetFirst(); object != nullptr;
         object = m_unitsList->GetNext()) {
        const auto* unit = dynamic_cast<const CKXUnit*>(object.get());
        if (unit == nullptr || !unit->IsActive() || unit->GetKind() == KXObjects::IGameObject::KIND_CUSTOMER) {
            continue;
        }
        const float fun = unit->GetShownNeed(EUnitNeed::FUN);
        if (fun < lowest) {
            lowest = fun;
            chosen = object;
        }
    }
    if (chosen == nullptr || chosen->GetRefCount() <= 0) {
        return;
    }
    SelectUnit(chosen);
    SetCameraTarget(CGameObjectTarget(chosen.get(), 0, 0), CAMERA_GO_TO_LOCKED);
}

CKXShowTrafficBase* CKXLevel::GetSignList(ESignList list) const noexcept
{
    return list >= 0 && list < SIGN_LIST_COUNT ? m_signLists[static_cast<size_t>(list)].get() : nullptr;
}

void CKXLevel::CreateSignLists()
{
    struct SRow {
        std::unique_ptr<CKXShowTrafficBase> show;
        int32_t x;
        int32_t y;
        bool onMap;
        float lifetime;
        // Null: the class's own.
        const char* font;
    };
    SRow rows[SIGN_LIST_COUNT] = {
        {std::make_unique<CKXTrafficShowMoney>(), 100, 100, false, 4.0f, nullptr},
        {std::make_unique<CKXTrafficTechpoints>(), 100, 100, false, 4.0f, "numeric_font"},
        {std::make_unique<CKXTrafficShowMoney>(), 0, 0, true, 4.0f, nullptr},
        {std::make_unique<CKXFoodTrafficShow>(), 0, 0, true, 4.0f, nullptr},
        {std::make_unique<CKXTrafficTechpoints>(), 0, 0, true, 4.0f, nullptr},
        {std::make_unique<CKXShowTrafficBase>(), 100, 100, false, 7.0f, "numeric_font_small"},
    };
    for (size_t index = 0; index < std::size(rows); ++index) {
        SRow& row = rows[index];
        row.show->Init(this, row.x, row.y);
        row.show->SetOnMap(row.onMap);
        row.show->SetLifetime(row.lifetime);
        if (row.font != nullptr) {
            row.show->SetFont(FindFont(row.font));
        }
        m_signLists[index] = std::move(row.show);
    }
    if (m_screen != nullptr) {
        m_screen->SetDownPanelShow(kCollectionShowControl, m_signLists[SIGNS_SMALL].get());
    }
}

void CKXLevel::UpdateStateFrameStart(float dt)
{
    const float gameDt = m_dateTime.GetScaledStep();
    m_displayedMoney = ApproachMoney(m_displayedMoney, GetMoney(), m_moneyCounterRate * gameDt);
    if (m_signLists[SIGNS_MONEY_COUNTER] != nullptr) {
        m_signLists[SIGNS_MONEY_COUNTER]->UpdateItems(gameDt);
        for (size_t index = SIGNS_TECH_COUNTER; index < SIGN_LIST_COUNT; ++index) {
            m_signLists[index]->UpdateItems(dt);
        }
    }
    m_timers2.Update(gameDt);
}

void CKXLevel::ReleaseState()
{
    SetTechpoints(0.0f);
    SetMoney(0);
    m_timers.Clear();
    m_valueSlots.Clear();
    for (std::unique_ptr<CKXShowTrafficBase>& list : m_signLists) {
        list.reset();
    }
}

Ostrel::Graphics::CSprite* CKXLevel::FindSignSprite(const char* name) const
{
    if (m_data == nullptr || GetGraphics() == nullptr) {
        return nullptr;
    }
    return m_data->GetSprFile(kSignSpriteFile)->GetSprite(name, true);
}

void CKXLevel::AddMoney(int32_t amount, bool showSign)
{
    m_money.Add(amount);
    if (!showSign || amount == 0) {
        return;
    }
    if (CKXShowTrafficBase* signs = m_signLists[SIGNS_MONEY_COUNTER].get()) {
        signs->AddMoneyItem(amount);
    }
    if (m_data != nullptr) {
        m_data->PlaySound(amount > 0 ? KXData::MONEY_ADD : KXData::MONEY_OUT);
    }
}

int32_t CKXLevel::AddTechPoints(float amount, bool showSign)
{
    const float sum = m_techpoints + amount;
    m_techpoints = sum > 0.0f ? sum : 0.0f;
    const double rounded = std::floor(static_cast<double>(amount) + 0.5);
    const int32_t shown = std::isfinite(rounded) && std::fabs(rounded) < 2147483647.0 ? static_cast<int32_t>(rounded) : 0;
    if (showSign && shown != 0) {
        if (CKXShowTrafficBase* signs = m_signLists[SIGNS_TECH_COUNTER].get()) {
            signs->AddTechPointsItem(shown);
        }
        if (m_data != nullptr && !m_data->IsSoundPlaying(KXData::MONEY_ADD) && !m_data->IsSoundPlaying(KXData::MONEY_OUT)) {
            m_data->PlaySound(KXData::TECHPOINTS_ADD);
        }
    }
    return m_techpoints < 2147483647.0f ? static_cast<int32_t>(m_techpoints) : std::numeric_limits<int32_t>::max();
}
