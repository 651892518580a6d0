/*
 * Sells the advertising campaigns and mirrors their state on the screen. PostBuild caches the
 * controls of each campaign, and OnPreDraw refreshes them from the level's money, shop and event
 * flags, so the dialog itself stores nothing about a campaign. OnCommand buys the item and sets
 * the event flag that OnPreDraw later reads to switch the order button off. One index ties a
 * campaign's row in GetCampaigns to its slot in m_controls and to its child ids.
 */
#include "game/screens/TelephoneDlg.h"

#include <algorithm>

#include "engine/reflection/ClassRegistration.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/shop/KXShop.h"

using Ostrel::Controls::CBaseControl;

namespace KXMenu {

namespace {

constexpr uint32_t kEnabledColour = 0xFFFFFFFFu;
constexpr uint32_t kDisabledColour = 0xFF808080u;

} // namespace

// The row order has to match the child ids: 1002 minus ID_ORDER is 1, the radio row. A row
// inserted in the middle would make the later buttons order another campaign.
const std::array<CTelephoneDlg::SCampaign, CTelephoneDlg::kCampaignCount>& CTelephoneDlg::GetCampaigns() noexcept
{
    static const std::array<SCampaign, kCampaignCount> kCampaigns = {{
        {EShopItems::SHOP_ADS_NEWSPAPER, ELevelEvent::ON_ADS_NEWSPAPER},
        {EShopItems::SHOP_ADS_RADIO, ELevelEvent::ON_ADS_RADIO},
        {EShopItems::SHOP_ADS_TVSET, ELevelEvent::ON_ADS_TVSET},
    }};
    return kCampaigns;
}

void CTelephoneDlg::PostBuild()
{
    CMenuDialog::PostBuild();
    // The result is dropped; the look-up is made for its exception when the close button is
    // missing.
    GetChildByID(ID_CLOSE);
    for (int32_t index = 0; index < kCampaignCount; ++index) {
        SControls& controls = m_controls[static_cast<size_t>(index)];
        controls.order = GetChild<CMenuButton>(ID_ORDER + index);
        controls.picture = GetChildByID(ID_PICTURE + index);
        controls.glow = GetChild<CMenuGlintButton>(ID_GLOW + index);
        controls.price = GetChild<CMenuStaticInt>(ID_PRICE + index);
        controls.caption = GetChildByID(ID_CAPTION + index);
        controls.progress = GetChild<CMenuProgressBar>(ID_PROGRESS + index);
    }
    // Set last, so that OnPreDraw leaves the control pointers alone until all of them are filled.
    m_built = true;
}

bool CTelephoneDlg::OnShow()
{
    CKXLevel* level = GetLevel();
    if (level != nullptr && level->GetData() != nullptr) {
        level->GetData()->PlaySound(KXData::TELEPHONE_ADS_CALL);
    }
    return CMenuDialog::OnShow();
}

bool CTelephoneDlg::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    if (id == ID_CLOSE) {
        Hide();
        return true;
    }
    const int32_t index = id - ID_ORDER;
    if (index < 0 || index >= kCampaignCount) {
        return true;
    }
    Hide();
    if (CKXLevel* level = GetLevel()) {
        const SCampaign& campaign = GetCampaigns()[static_cast<size_t>(index)];
        // The event is raised only after a successful purchase; a refused one leaves the flag as
        // it was, with the dialog already hidden.
        if (level->BuyShopItem(campaign.shopItem)) {
            level->SetEventFlag(campaign.levelEvent, 1);
        }
    }
    return true;
}

float CTelephoneDlg::CampaignProgress(float start, float current, float duration) noexcept
{
    float value = 0.1f;
    if (duration != 0.0f) {
        // The curve starts with slope 1 and goes on with slope 0.9, both parts meeting at 0.2.
        // With start 10 and duration 100, time 10 gives 0.1, time 20 gives 0.2 and time 60 gives
        // 0.4 * 0.9 + 0.2 = 0.56. It reaches 1 at about 98.9 percent of the duration.
        const float elapsed = (current - start) / duration;
        value = elapsed < 0.1f ? elapsed + 0.1f : (elapsed - 0.1f) * 0.9f + 0.2f;
    }
    // A share that is not a number shows an empty bar.
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
}

void CTelephoneDlg::UpdateCampaignProgress(bool affordable, int32_t levelEvent, CMenuProgressBar& bar) const
{
    if (!affordable) {
        bar.Hide();
        return;
    }
    // The level is used without a check: OnPreDraw, the caller, has already returned when there is
    // none.
    const auto& timed = GetLevel()->GetEvents().GetTimed();
    const auto found = timed.find(levelEvent);
    if (found == timed.end() || found->second == nullptr) {
        bar.Hide();
        return;
    }
    bar.Show();
    const CLevelEvents::CTimeSpan& span = *found->second;
    bar.SetPosition(CampaignProgress(span.start, span.time, span.duration));
}

void CTelephoneDlg::OnPreDraw()
{
    CMenuDialog::OnPreDraw();
    CKXLevel* level = GetLevel();
    if (!m_built || level == nullptr) {
        return;
    }
    const int32_t money = level->GetMoney();
    CKXShop* shop = level->GetShop();
    std::array<bool, kCampaignCount> affordable{};
    std::array<bool, kCampaignCount> enabled{};
    for (int32_t index = 0; index < kCampaignCount; ++index) {
        const SCampaign& campaign = GetCampaigns()[static_cast<size_t>(index)];
        SControls& controls = m_controls[static_cast<size_t>(index)];
        const CShopBaseItem* item = shop != nullptr ? shop->GetItem(campaign.shopItem) : nullptr;
        if (item == nullptr) {
            // Both flags stay false here, so the second loop still dims this campaign and hides
            // its bar.
            controls.price->Hide();
            continue;
        }
        controls.price->SetValue(item->price);
        if (item->enabled) {
            controls.price->Show();
        } else {
            controls.price->Hide();
        }
        affordable[static_cast<size_t>(index)] = CShopBaseItem::IsAvailable(*item) && item->price <= money;
        // A set event flag stops ordering but leaves affordable alone, which is what lets the
        // progress bar show.
        enabled[static_cast<size_t>(index)] =
            affordable[static_cast<size_t>(index)] && level->GetEventFlag(campaign.levelEvent) == 0;
    }
    for (int32_t index = 0; index < kCampaignCount; ++index) {
        const bool on = enabled[static_cast<size_t>(index)];
        SControls& controls = m_controls[static_cast<size_t>(index)];
        controls.order->Enable(on);
        controls.glow->Enable(on);
        controls.glow->SetAlwaysGlowing(controls.order->IsHighlighted());
        const uint32_t alpha = on ? 255u : 127u;
        // Only the top byte changes: 0xFF204060 becomes 0x7F204060 when off and gets its 0xFF back
        // when on.
        controls.picture->SetColour((controls.picture->GetColour() & 0x00FFFFFFu) | (alpha << 24));
        controls.caption->SetColour(on ? kEnabledColour : kDisabledColour);
        UpdateCampaignProgress(affordable[static_cast<size_t>(index)],
                               GetCampaigns()[static_cast<size_t>(index)].levelEvent, *controls.progress);
    }
}

void RegisterTelephoneDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CTelephoneDlg>("KXMenu::CTelephoneDlg");
    RegisterBase<CTelephoneDlg, Ostrel::Controls::CDialog>();
    AddDefaultConstructor<CTelephoneDlg>();
}

} // namespace KXMenu
