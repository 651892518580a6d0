#pragma once

#include <array>
#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuStatic.h"

namespace KXMenu {

// The telephone's dialog: the three advertising campaigns (newspaper, radio, TV) with their prices.
// Ordering one hides the dialog, buys the campaign's shop item and raises the campaign's level
// event; while a campaign runs its order button is off and its bar shows the time elapsed.
class CTelephoneDlg : public CMenuDialog, public CLevelReference {
public:
    static constexpr int32_t ID_CLOSE = 1000;
    static constexpr int32_t kCampaignCount = 3;
    // The children of a campaign are these ids plus its index (0 newspaper, 1 radio, 2 TV).
    static constexpr int32_t ID_ORDER = 1001;
    static constexpr int32_t ID_PICTURE = 1011;
    static constexpr int32_t ID_GLOW = 1021;
    static constexpr int32_t ID_PRICE = 1031;
    static constexpr int32_t ID_CAPTION = 1041;
    static constexpr int32_t ID_PROGRESS = 1051;

    struct SCampaign {
        int32_t shopItem;
        int32_t levelEvent;
    };
    static const std::array<SCampaign, kCampaignCount>& GetCampaigns() noexcept;

    // Finds every child the dialog changes, once: a layer that lacks one throws CException with the
    // child look-up's text, and one of the wrong kind with the typed look-up's.
    void PostBuild() override;
    // The ring, then the base's shown event. True.
    bool OnShow() override;
    // 1000 closes the dialog; 1001 to 1003 close it and order the campaign. True for every command.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // The prices, the order buttons, pictures, captions and bars follow the money, the shop and the
    // running campaigns.
    void OnPreDraw() override;

    // The bar's share of the campaign's running time: from a tenth at the start, full a little
    // before the end; 0.1 for a campaign without a duration. Kept in 0..1.
    static float CampaignProgress(float start, float current, float duration) noexcept;

private:
    void UpdateCampaignProgress(bool affordable, int32_t levelEvent, CMenuProgressBar& bar) const;

    struct SControls {
        Ostrel::ref_ptr<CMenuButton> order;
        Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> picture;
        Ostrel::ref_ptr<CMenuGlintButton> glow;
        Ostrel::ref_ptr<CMenuStaticInt> price;
        Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> caption;
        Ostrel::ref_ptr<CMenuProgressBar> progress;
    };
    std::array<SControls, kCampaignCount> m_controls;
    bool m_built = false;
};

void RegisterTelephoneDlgClass();

} // namespace KXMenu
