/*
 * Works out which foods suit the asking villager, shows the best nine in slots and reports the
 * pick to the level and the villager. OnShow takes the villager from the level; OnPreDraw then
 * rebuilds the choices through BuildChoices and copies them to the slots, whose own OnPreDraw
 * turns the numbers into texts and colours. A command from a slot's child reaches OnCommand, which
 * reads the food from that slot and ends in FinishChoice. The weak m_unit ties the steps together:
 * while it is null, no slot is refilled and no telegram is sent. A food of -1 means none
 * throughout.
 */
#include "game/screens/WhatEatDlg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/KXLevel.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"

namespace KXMenu {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

namespace {

void SetStyle(CBaseControl* control, uint32_t bit, bool on)
{
    control->ModifyStyle(bit, on ? bit : 0u);
}

// Food ids index the food table directly. An id outside it, -1 included, gives null, which
// MergeChoice takes as a food to leave out.
const CFoodItemInfo* FoodInfo(int32_t food)
{
    const std::vector<CFoodItemInfo>& items = GetFoodTables().foodItems;
    return food >= 0 && static_cast<size_t>(food) < items.size() ? &items[static_cast<size_t>(food)] : nullptr;
}

// Adds the count to the food's entry, or appends a new entry scored from this count.
void MergeChoice(std::vector<CWhatEatDlg::CFoodChoice>& choices, int32_t food, int32_t count, float need)
{
    const CFoodItemInfo* info = FoodInfo(food);
    // Written as a negated test so that a NaN is refused along with zero and negative values;
    // PortionsFor divides by this number.
    if (info == nullptr || !(info->hungry > 0.0f)) {
        return;
    }
    const auto found = std::find_if(choices.begin(), choices.end(),
                                    [food](const CWhatEatDlg::CFoodChoice& choice) { return choice.food == food; });
    if (found != choices.end()) {
        // Added in 64 bits and then clamped, because a signed 32-bit overflow is undefined:
        // 2147483647 + 1 stays at 2147483647.
        const int64_t sum = int64_t{found->count} + count;
        found->count = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
        return;
    }
    const int32_t portions = CWhatEatDlg::PortionsFor(need, info->hungry);
    choices.push_back({food, info->hungry, count, portions, CWhatEatDlg::ScoreFor(portions, info->price, count)});
}

} // namespace

CWhatEatDlg::CWhatEatDlg() = default;
CWhatEatDlg::~CWhatEatDlg() = default;

// --- One slot -----------------------------------------------------------------------------------------

void CWhatEatDlg::CEatButton::PostBuild()
{
    CMenuPanelLayer::PostBuild();
    // The results are dropped because the look-up itself is the check. OnPreDraw uses the
    // portions, count and pick controls without a null test and relies on it.
    for (const int32_t id : {ID_PICTURE, ID_PORTIONS, ID_PICK, ID_COUNT}) {
        (void)GetChildByID(id);
    }
}

void CWhatEatDlg::CEatButton::OnPreDraw()
{
    CMenuPanelLayer::OnPreDraw();
    CBaseControl* picture = GetChildByID(ID_PICTURE);
    if (auto* product = dynamic_cast<CProductImage*>(picture)) {
        product->SetProductIndex(m_food);
        // Data is passed on only while the picture has none, so data it already holds is kept.
        if (product->GetData() == nullptr) {
            product->SetData(GetData());
        }
    }
    CBaseControl* portions = GetChildByID(ID_PORTIONS);
    CBaseControl* count = GetChildByID(ID_COUNT);
    CBaseControl* pick = GetChildByID(ID_PICK);
    // An empty slot still has the count and portions of its last food, since SetFood changes the
    // food alone. Blanking the texts and disabling the pick here keeps those old numbers off the
    // screen.
    if (HasStyle(Ostrel::Controls::StyleDisabled) || m_food == -1) {
        portions->SetText(Ostrel::CString());
        count->SetText(Ostrel::CString());
        portions->SetColour(EMPTY_COLOUR);
        SetStyle(pick, Ostrel::Controls::StyleDisabled, true);
        return;
    }
    char text[16];
    // The longest text, a minus sign before -2147483648, takes 12 characters and the terminator,
    // so 16 bytes are enough.
    std::snprintf(text, sizeof(text), "-%i", m_portions);
    portions->SetText(Ostrel::CString(text));
    std::snprintf(text, sizeof(text), "%i", m_count);
    count->SetText(Ostrel::CString(text));
    portions->SetColour(m_count >= m_portions ? ENOUGH_COLOUR : SHORT_COLOUR);
    SetStyle(pick, Ostrel::Controls::StyleDisabled, false);
}

// --- The choice ---------------------------------------------------------------------------------------

int32_t CWhatEatDlg::PortionsFor(float s, float hungry) noexcept
{
    // A need of 0.3 and a food that fills 0.25 give 0.7 / 0.25 = 2.8, so 3 portions. A need above
    // 1 gives zero or a negative number.
    const double portions = std::ceil((1.0 - static_cast<double>(s)) / static_cast<double>(hungry));
    // 0 / 0, from a need of 1 and a food that fills 0, is NaN, and converting NaN to an integer is
    // undefined.
    if (std::isnan(portions)) {
        return 0;
    }
    // Compared in double, where INT32_MAX is exact: a tiny "hungry" gives more than an int holds.
    if (portions >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    if (portions <= static_cast<double>(INT32_MIN)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(portions);
}

float CWhatEatDlg::ScoreFor(int32_t portions, int32_t price, int32_t count) noexcept
{
    // Multiplied in float: no integer product that could overflow, no integer division.
    const float cost = static_cast<float>(portions) * static_cast<float>(price);
    // 3 portions at price 2 cost 6 and score about 1.67, or 3.33 once the count reaches 3. An
    // infinite score stays infinite when doubled, so such foods sort ahead of every finite score.
    float score = cost == 0.0f ? std::numeric_limits<float>::infinity() : 10.0f / cost;
    if (count >= portions) {
        score *= 2.0f;
    }
    return score;
}

bool CWhatEatDlg::CompareFoodChoices(const CFoodChoice& a, const CFoodChoice& b) noexcept
{
    // The food id breaks ties, infinite scores included. Without it, equal foods could swap slots
    // between frames, as std::sort does not keep the order of equals.
    if (a.score != b.score) {
        return a.score > b.score;
    }
    return a.food < b.food;
}

void CWhatEatDlg::BuildChoices(float hungryNeed, const CMarketStorage& market, const CFoodStorage& storage,
                               std::vector<CFoodChoice>& out, std::vector<EFoodItem::CFoodPair>& scratch)
{
    out.clear();
    for (const CFoodStorageBase::CEntry& entry : market.GetEntries()) {
        if (entry.count != 0) {
            MergeChoice(out, entry.food, entry.count, hungryNeed);
        }
    }
    // A dish that is also on a market tray joins the tray's entry, so a food never fills two
    // slots. Sorting waits until both stores are merged.
    scratch.clear();
    storage.ListCookable(scratch, false);
    for (const EFoodItem::CFoodPair& pair : scratch) {
        MergeChoice(out, pair.food, pair.count, hungryNeed);
    }
    std::sort(out.begin(), out.end(), &CompareFoodChoices);
}

// --- The dialog ---------------------------------------------------------------------------------------

CWhatEatDlg::CEatButton* CWhatEatDlg::GetButton(int32_t index) const
{
    return GetChild<CEatButton>(ID_FIRST_BUTTON + index);
}

void CWhatEatDlg::PostBuild()
{
    CMenuDialog::PostBuild();
    // Direct children only: the look-up's exception names a slot that is missing or nested.
    for (int32_t index = 0; index < BUTTON_COUNT; ++index) {
        (void)GetButton(index);
    }
    (void)GetChildByID(ID_CANCEL);
}

CKXUnit* CWhatEatDlg::GetUnit() const
{
    return m_unit.get();
}

bool CWhatEatDlg::OnShow()
{
    CKXLevel* level = GetLevel();
    m_unit.reset();
    if (level != nullptr) {
        // An empty value replaces any earlier pick, so an old answer cannot be read as the reply
        // to this question.
        level->SetUserData(CHOICE_SLOT, new KXObjects::CUserData());
        const ref_ptr<KXObjects::CUserData> asking = level->GetUserData(ASKING_UNIT_SLOT);
        if (asking != nullptr && asking->IsLive() && asking->GetKind() == KXObjects::CUserData::kObject) {
            const int32_t id = asking->GetInt();
            // Zero, an id that is not a unit's or an object that is no CKXUnit leaves m_unit null,
            // and the dialog then shows without filling its slots.
            if (id != 0 && CKXUnitsList::IsUnitId(id)) {
                m_unit = dynamic_cast<CKXUnit*>(level->FindObjectByID(id));
            }
            // The request is used up once read, so a later show does not pick up the same villager
            // again. The local reference keeps the old value alive while its slot is overwritten.
            level->SetUserData(ASKING_UNIT_SLOT, new KXObjects::CUserData());
        }
    }
    return CMenuDialog::OnShow();
}

void CWhatEatDlg::OnPreDraw()
{
    CMenuDialog::OnPreDraw();
    CKXUnit* unit = m_unit.get();
    CKXLevel* level = GetLevel();
    if (unit == nullptr || level == nullptr) {
        return;
    }
    // Rebuilt at each pre-draw, so changes in hunger or stock appear while the dialog is open.
    BuildChoices(unit->GetNeed(EUnitNeed::HUNGRY), level->GetMarketStorage(), level->GetFoodStorage(), m_choices,
                 m_cookable);
    const auto shown = static_cast<int32_t>(std::min<size_t>(m_choices.size(), BUTTON_COUNT));
    for (int32_t index = 0; index < BUTTON_COUNT; ++index) {
        CEatButton* button = GetButton(index);
        if (index < shown) {
            const CFoodChoice& choice = m_choices[static_cast<size_t>(index)];
            button->Set(choice.food, choice.count, choice.portions);
            SetStyle(button, Ostrel::Controls::StyleDisabled, false);
            continue;
        }
        button->SetFood(-1);
        Ostrel::Controls::CControlsManager* manager = GetManager();
        // A slot can empty while one of its children has the focus; the focus is dropped so that
        // it does not stay inside an empty slot.
        if (manager != nullptr && manager->GetFocus() != nullptr && manager->GetFocus()->IsChildOf(button)) {
            manager->SetFocus(nullptr);
        }
    }
}

bool CWhatEatDlg::OnCommand(int32_t id, CBaseControl* sender)
{
    CKXUnit* unit = m_unit.get();
    CKXLevel* level = GetLevel();
    if (id == ID_CANCEL) {
        m_chosenFood = -1;
        if (unit != nullptr && level != nullptr) {
            level->PostTelegram(nullptr, unit, CANCEL_TELEGRAM, nullptr, 0.0f);
        }
    } else {
        // The sender is the control inside the slot, so the food is read from its parent. A sender
        // without a slot as parent counts as no food and still closes the dialog.
        const ref_ptr<CBaseControl> parent = sender != nullptr ? sender->GetParent() : nullptr;
        const auto* button = dynamic_cast<const CEatButton*>(parent.get());
        m_chosenFood = button != nullptr ? button->GetFood() : -1;
    }
    FinishChoice();
    return true;
}

void CWhatEatDlg::FinishChoice()
{
    CKXUnit* unit = m_unit.get();
    CKXLevel* level = GetLevel();
    // The food goes into the level's slot before the telegram is posted, so whoever handles the
    // telegram finds it there. A cancel skips both, having posted its own telegram in OnCommand.
    if (unit != nullptr && level != nullptr && m_chosenFood != -1) {
        level->SetUserData(CHOICE_SLOT, new KXObjects::CUserData(m_chosenFood));
        level->PostTelegram(nullptr, unit, CHOSEN_TELEGRAM, nullptr, 0.0f);
    }
    // Also reached with -1, so a cancel overwrites the villager's earlier choice.
    if (unit != nullptr) {
        unit->SetChosenFood(m_chosenFood);
    }
    // Cleared before hiding: the slots keep their last contents during the hide animation, and a
    // second click finds no villager to send to.
    m_unit.reset();
    Hide();
}

void CWhatEatDlg::Draw(Ostrel::Controls::CDrawContext& context)
{
    if (HasLiveHideCurve()) {
        DrawAnimated(context);
    } else {
        CMenuDialog::Draw(context);
    }
}

bool CWhatEatDlg::OnHide()
{
    // Covers a hide that did not come through FinishChoice.
    m_unit.reset();
    return CMenuDialog::OnHide();
}

bool CWhatEatDlg::OnDestroy()
{
    m_unit.reset();
    return CMenuDialog::OnDestroy();
}

void RegisterWhatEatDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CWhatEatDlg>("KXMenu::CWhatEatDlg");
    RegisterBase<CWhatEatDlg, Ostrel::Controls::CDialog>();
    AddDefaultConstructor<CWhatEatDlg>();
}

void RegisterEatButtonClass()
{
    using namespace Ostrel::Reflection;
    CTypeInfo** type = InitClass<CWhatEatDlg::CEatButton>("KXMenu::CWhatEatDlg::CEatButton");
    (*type)->AddAttribute(
        std::make_unique<Ostrel::Controls::CDefaultStyleAttribute>(CWhatEatDlg::CEatButton::DEFAULT_STYLE));
    // Reflection is given CBaseControl as the base, although the direct C++ base is
    // CMenuPanelLayer.
    RegisterBase<CWhatEatDlg::CEatButton, Ostrel::Controls::CBaseControl>();
    AddDefaultConstructor<CWhatEatDlg::CEatButton>();
}

} // namespace KXMenu
