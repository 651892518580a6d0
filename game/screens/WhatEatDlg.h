#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuContainers.h"
#include "game/menu/MenuDialog.h"
#include "game/world/level/FoodItems.h"

class CKXUnit;
class CFoodStorage;
class CMarketStorage;

namespace KXMenu {

// Asks the player what a villager at the market should eat: up to nine foods from the market's
// trays and the dishes the food storage can cook, best value first. The villager is named in the
// level's value slot 3 when the dialog shows; the pick goes back through slot 4 and telegram 39.
class CWhatEatDlg : public CMenuDialog, public CLevelReference {
public:
    CWhatEatDlg();
    ~CWhatEatDlg() override;
    enum EChildId : int32_t { ID_FIRST_BUTTON = 1001, ID_CANCEL = 102 };
    static constexpr int32_t BUTTON_COUNT = 9;
    static constexpr int32_t ASKING_UNIT_SLOT = 3;
    static constexpr int32_t CHOICE_SLOT = 4;
    static constexpr int32_t CANCEL_TELEGRAM = 1;
    static constexpr int32_t CHOSEN_TELEGRAM = 39;
    static constexpr float HIDE_SECONDS = 0.75f;

    struct CFoodChoice {
        int32_t food = -1;
        float hungry = 0.0f;
        int32_t count = 0;
        int32_t portions = 0;
        float score = 0.0f;
    };

    // One food slot: its picture, the portions the villager needs, the count the village has and
    // the pick button, from the layer "WhatEatPanel".
    class CEatButton : public CMenuPanelLayer {
    public:
        static constexpr uint32_t DEFAULT_STYLE = 0x30000000u;
        static constexpr const char* LAYER = "WhatEatPanel";
        enum EChildId : int32_t { ID_PICTURE = 101, ID_PORTIONS = 102, ID_PICK = 103, ID_COUNT = 104 };
        static constexpr uint32_t ENOUGH_COLOUR = 0xFF80FBABu;
        static constexpr uint32_t SHORT_COLOUR = 0xFFBDE7FCu;
        static constexpr uint32_t EMPTY_COLOUR = 0xFFFFFFFFu;

        const char* GetLayerName() const override { return LAYER; }
        // Every child must be there once the slot is built.
        void PostBuild() override;
        void OnPreDraw() override;

        int32_t GetFood() const noexcept { return m_food; }
        int32_t GetCount() const noexcept { return m_count; }
        int32_t GetPortions() const noexcept { return m_portions; }
        void Set(int32_t food, int32_t count, int32_t portions) noexcept
        {
            m_food = food;
            m_count = count;
            m_portions = portions;
        }
        void SetFood(int32_t food) noexcept { m_food = food; }

    private:
        int32_t m_food = -1;
        int32_t m_count = 0;
        int32_t m_portions = 0;
    };

    // The portions a villager of HUNGRY value s needs of a food that fills `hungry`: ceil((1 - s) /
    // hungry), held within the int range (a tiny `hungry` would overflow it).
    static int32_t PortionsFor(float s, float hungry) noexcept;
    // 10 / (portions x price), doubled when the count covers the portions; +inf for a price or
    // portions of 0.
    static float ScoreFor(int32_t portions, int32_t price, int32_t count) noexcept;
    // Higher score first, equal scores by lower food id.
    static bool CompareFoodChoices(const CFoodChoice& a, const CFoodChoice& b) noexcept;
    // The foods the villager can be given now, sorted, from the two stores.
    static void BuildChoices(float hungryNeed, const CMarketStorage& market, const CFoodStorage& storage,
                             std::vector<CFoodChoice>& out, std::vector<EFoodItem::CFoodPair>& scratch);

    CKXUnit* GetUnit() const;
    int32_t GetChosenFood() const noexcept { return m_chosenFood; }
    const std::vector<CFoodChoice>& GetChoices() const noexcept { return m_choices; }
    CEatButton* GetButton(int32_t index) const;

    // The nine slots must be direct children: they are written on every drawn frame.
    void PostBuild() override;
    bool OnDestroy() override;
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnShow() override;
    bool OnHide() override;
    void OnPreDraw() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;
    void StartHideAnimation() override { StartStandardHideAnimation(HIDE_SECONDS); }

private:
    void FinishChoice();

    Ostrel::weak_ref_ptr<CKXUnit> m_unit;
    int32_t m_chosenFood = -1;
    // Kept between frames so that a frame allocates nothing once they have grown.
    std::vector<CFoodChoice> m_choices;
    std::vector<EFoodItem::CFoodPair> m_cookable;
};

void RegisterWhatEatDlgClass();
void RegisterEatButtonClass();

} // namespace KXMenu
