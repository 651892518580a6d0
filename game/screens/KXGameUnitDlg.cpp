#include "game/screens/KXGameUnitDlg.h"

#include <algorithm>
#include <array>

#include "engine/controls/Button.h"
#include "engine/controls/ControlTypes.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuState.h"
#include "game/menu/SmallGameControls.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXMenu {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

namespace {

constexpr std::array<int32_t, 20> kRequiredChildren = {
    CKXGameUnitDlg::ID_PICTURE,     CKXGameUnitDlg::ID_NAME,        CKXGameUnitDlg::ID_ACTIVITY,
    CKXGameUnitDlg::ID_HEALTH_BAR,  CKXGameUnitDlg::ID_FUN_BAR,     CKXGameUnitDlg::ID_HUNGRY_BAR,
    CKXGameUnitDlg::ID_HEALTH_ICON, CKXGameUnitDlg::ID_FUN_ICON,    CKXGameUnitDlg::ID_HUNGRY_ICON,
    CKXGameUnitDlg::ID_SICK,        CKXGameUnitDlg::ID_SKILL_BAR,   CKXGameUnitDlg::ID_STORAGE_BAR,
    CKXGameUnitDlg::ID_MARKET,      CKXGameUnitDlg::ID_INTERIER,    CKXGameUnitDlg::ID_SPEED,
    CKXGameUnitDlg::ID_RENAME,      CKXGameUnitDlg::ID_UNITS_LIST,  CKXGameUnitDlg::ID_CENTRE,
    CKXGameUnitDlg::ID_PREVIOUS,    CKXGameUnitDlg::ID_NEXT,
};

void SetBar(CBaseControl* control, float value)
{
    if (auto* bar = dynamic_cast<CMenuProgressBar*>(control)) {
        bar->SetPosition(std::clamp(value, 0.0f, 1.0f));
    }
}

void SetAlarm(CBaseControl* control, bool on)
{
    if (auto* icon = dynamic_cast<CUnitNeedIcon*>(control)) {
        icon->SetAlarm(on);
    }
}

bool IsLivingUnit(const CKXUnit* unit)
{
    return unit != nullptr && unit->GetRefCount() > 0 && !unit->IsPendingRemoval();
}

} // namespace

void CKXGameUnitDlg::PostBuild()
{
    CMenuDialog::PostBuild();
    for (const int32_t id : kRequiredChildren) {
        // Throws the engine's message for a missing one.
        (void)GetChildByID(id);
    }
}

CKXUnit* CKXGameUnitDlg::GetLivingActiveUnit() const
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return nullptr;
    }
    auto* unit = dynamic_cast<CKXUnit*>(level->GetActiveUnit().get());
    return IsLivingUnit(unit) ? unit : nullptr;
}

float CKXGameUnitDlg::GetStorageFill() const
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return 0.0f;
    }
    const CFoodStorage& storage = level->GetFoodStorage();
    // A storage whose upgrades have not yet given it room is empty, not infinitely full.
    if (storage.GetCapacity() <= 0) {
        return 0.0f;
    }
    return storage.GetUsedAmount() / static_cast<float>(storage.GetCapacity());
}

void CKXGameUnitDlg::Update(float dt)
{
    m_reminder.elapsed += dt;
    m_reminder.periodReached = m_reminder.elapsed >= m_reminder.period;
    CMenuDialog::Update(dt);
}

void CKXGameUnitDlg::OnPreDraw()
{
    CMenuDialog::OnPreDraw();
    CKXLevel* level = GetLevel();
    Ostrel::CString name;
    Ostrel::CString activity;
    float health = 0.01f;
    float hungry = 0.01f;
    float fun = 0.01f;
    m_skills.clear();

    const ref_ptr<KXObjects::IGameObject> active = level != nullptr ? level->GetActiveUnit() : nullptr;
    auto* shown = dynamic_cast<CKXUnit*>(active.get());
    CKXUnit* unit = IsLivingUnit(shown) ? shown : nullptr;
    if (unit != nullptr) {
        health = unit->GetNeed(EUnitNeed::HEALTH);
        hungry = unit->GetNeed(EUnitNeed::HUNGRY);
        fun = unit->GetNeed(EUnitNeed::FUN);
        name = unit->GetName();
        if (const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit->GetCommand())) {
            activity = pattern->GetName();
        }
        for (const int32_t skill : unit->GetRecentSkills()) {
            m_skills.push_back({skill, unit->GetSkillLevel(skill)});
        }
    }
    if (auto* picture = dynamic_cast<CUnitImage*>(GetChildByID(ID_PICTURE))) {
        picture->SetUnit(shown);
    }
    GetChildByID(ID_NAME)->SetText(name);
    GetChildByID(ID_ACTIVITY)->SetText(activity);
    SetBar(GetChildByID(ID_HEALTH_BAR), health);
    SetBar(GetChildByID(ID_FUN_BAR), fun);
    SetBar(GetChildByID(ID_HUNGRY_BAR), hungry);
    if (auto* skillBar = dynamic_cast<CSkillBarCtrl*>(GetChildByID(ID_SKILL_BAR))) {
        skillBar->SetItemCount(static_cast<int32_t>(m_skills.size()));
    }

    const bool alive = unit != nullptr;
    // HEALTH is compared in double precision, so the float nearest 0.35 already counts as low.
    SetAlarm(GetChildByID(ID_HEALTH_ICON), alive && static_cast<double>(health) < HEALTH_ALARM);
    const bool funLow = alive && fun < FUN_ALARM;
    SetAlarm(GetChildByID(ID_FUN_ICON), funLow);
    const bool hungryLow = alive && hungry < HUNGRY_ALARM;
    SetAlarm(GetChildByID(ID_HUNGRY_ICON), hungryLow);
    if (level != nullptr && funLow) {
        level->SetEventFlag(ELevelEvent::UNIT_FUN_IS_LOW, 1);
    }
    if (level != nullptr && hungryLow) {
        level->SetEventFlag(ELevelEvent::UNIT_HUNGRY_IS_LOW, 1);
    }
    CBaseControl* sick = GetChildByID(ID_SICK);
    const bool sickSign = alive && unit->IsSick() && health < SICK_SIGN_HEALTH;
    SetAlarm(sick, sickSign);
    if (sickSign) {
        sick->Show();
    } else {
        sick->Hide();
    }

    CBaseControl* speed = GetChildByID(ID_SPEED);
    const bool doubled = level != nullptr && level->GetSpeedMode() == 1;
    speed->ModifyStyle(Ostrel::Controls::StyleChecked, doubled ? Ostrel::Controls::StyleChecked : 0u);

    const float fill = GetStorageFill();
    SetBar(GetChildByID(ID_STORAGE_BAR), fill);
    bool full = false;
    if (level != nullptr) {
        full = fill >= STORAGE_FULL || level->GetEventFlag(ELevelEvent::_AMBAR_IS_FULL_BTN_FLICK) != 0;
        if (full && level->GetEventFlag(ELevelEvent::AMBAR_IS_FULL) == 0) {
            level->SetEventFlag(ELevelEvent::AMBAR_IS_FULL, 1);
        }
    }
    RefreshMarketButton(full);
    RefreshInterierButton();
}

void CKXGameUnitDlg::RefreshMarketButton(bool storageFull)
{
    auto* button = dynamic_cast<CMenuButton*>(GetChildByID(ID_MARKET));
    if (button == nullptr) {
        return;
    }
    ref_ptr<CMenuControlFlicker> blink = button->GetFlicker();
    if (blink == nullptr || blink->GetRefCount() <= 0) {
        blink = StartControlFlicker(*button, MARKET_BLINK_PERIOD);
        blink->Stop();
    }
    bool wanted = (m_reminder.elapsed < REMINDER_BLINK && blink->IsActive()) || storageFull;
    CKXLevel* level = GetLevel();
    if (m_reminder.periodReached && !wanted && level != nullptr && level->GetMarketStorage().GetEntries().empty()) {
        // Reused between frames: the list is rebuilt only when a reminder may start.
        static thread_local std::vector<EFoodItem::CFoodPair> cookable;
        cookable.clear();
        level->GetFoodStorage().ListCookable(cookable, true);
        int32_t dishes = 0;
        for (const EFoodItem::CFoodPair& pair : cookable) {
            dishes += pair.count;
        }
        if (dishes >= REMINDER_DISHES) {
            m_reminder = {0.0f, REMINDER_PERIOD, false};
            wanted = true;
        }
    }
    if (blink->IsActive() != wanted) {
        if (wanted) {
            blink->Stop();
            blink->Start(-1.0f);
        } else {
            blink->Stop();
        }
    }
}

void CKXGameUnitDlg::RefreshInterierButton()
{
    auto* button = dynamic_cast<CMenuButton*>(GetChildByID(ID_INTERIER));
    CKXLevel* level = GetLevel();
    if (button == nullptr || level == nullptr) {
        return;
    }
    const bool denied = level->GetEventFlag(ELevelEvent::DENY_CASTLE_BUTTON) != 0;
    button->ModifyStyle(Ostrel::Controls::StyleDisabled, denied ? Ostrel::Controls::StyleDisabled : 0u);
    bool affordable = false;
    if (const CKXShop* shop = level->GetShop()) {
        static thread_local std::vector<CShopBaseItem*> items;
        items.clear();
        shop->GetPageItems(EShopPage::SHOP_INTERIER, items);
        for (const CShopBaseItem* item : items) {
            if (item != nullptr && CShopBaseItem::IsAvailable(*item) && item->price <= level->GetMoney() &&
                static_cast<float>(item->techPrice) <= level->GetTechpoints()) {
                affordable = true;
                break;
            }
        }
    }
    const ref_ptr<CMenuControlFlicker> blink = button->GetFlicker();
    const bool blinking = blink != nullptr && blink->GetRefCount() > 0;
    if (affordable && !blinking) {
        StartControlFlicker(*button, INTERIER_BLINK_PERIOD);
    } else if (!affordable) {
        button->SetFlicker(nullptr);
    }
}

bool CKXGameUnitDlg::OnNotify(int32_t code, CBaseControl* sender, Ostrel::CReferenced* item)
{
    if (sender == nullptr || sender->GetID() != ID_SKILL_BAR) {
        return false;
    }
    auto* panel = dynamic_cast<CBaseControl*>(item);
    if (panel == nullptr) {
        return true;
    }
    int32_t skill = -1;
    float level = 0.0f;
    Ostrel::Graphics::CSprite* icon = nullptr;
    bool first = false;
    if (code >= 0 && code < static_cast<int32_t>(m_skills.size())) {
        skill = m_skills[static_cast<size_t>(code)].skill;
        if (skill != -1) {
            level = m_skills[static_cast<size_t>(code)].level;
            const auto& skills = GetFoodTables().skills;
            if (skill >= 0 && static_cast<size_t>(skill) < skills.size()) {
                icon = skills[static_cast<size_t>(skill)].icon;
            }
            first = code == 0;
        }
    }
    if (CBaseControl* picture = panel->GetChildByID(ID_SKILL_ICON)) {
        picture->SetSprite(icon);
    }
    SetBar(panel->GetChildByID(ID_SKILL_LEVEL), level);
    panel->SetMenuStateTag(skill);
    if (CBaseControl* latest = panel->GetChildByID(ID_SKILL_LATEST)) {
        if (first) {
            latest->Show();
        } else {
            latest->Hide();
        }
    }
    return true;
}

bool CKXGameUnitDlg::IsBlocked() const
{
    CKXLevel* level = GetLevel();
    const KXXMLScript::IScriptDesktop* desktop =
        level != nullptr && level->GetScript() != nullptr ? level->GetScript()->GetDesktop() : nullptr;
    if (desktop == nullptr) {
        return true;
    }
    return desktop->HasAnyMenuState(MODAL_MENU_STATES) && !desktop->HasMenuState(SHOW_HINT_DLG_UNMOD);
}

bool CKXGameUnitDlg::OpenMenuState(int32_t state)
{
    if (IsBlocked()) {
        return false;
    }
    GetLevel()->GetScript()->GetDesktop()->PushAndApplyMenuState(state);
    return true;
}

bool CKXGameUnitDlg::OnCommand(int32_t id, CBaseControl* sender)
{
    CKXLevel* level = GetLevel();
    const ref_ptr<CBaseControl> senderParent = sender != nullptr ? sender->GetParent() : nullptr;
    if (senderParent != nullptr && senderParent->GetID() == ID_SKILL_BAR) {
        const int32_t skill = sender->GetMenuStateTag();
        if (auto* skillBar = dynamic_cast<CSkillBarCtrl*>(senderParent.get())) {
            skillBar->ResetFirstIndex();
        }
        if (level == nullptr) {
            return true;
        }
        level->SetEventFlag(ELevelEvent::ON_PLAYER_SKILL_BTN_CLICK, 1);
        CKXUnit* unit = GetLivingActiveUnit();
        if (unit != nullptr && skill != -1) {
            if (KXPatterns::CBasePattern* pattern = CPatternRegistry::Instance().CreatePatternBySkill(skill, unit)) {
                unit->SetPattern(pattern, true, true);
            }
        }
        return true;
    }
    switch (id) {
    case ID_RENAME:
        if (!IsBlocked() && GetLivingActiveUnit() != nullptr) {
            OpenMenuState(SHOW_UNIT_RENAME_DLG);
        }
        return true;
    case ID_UNITS_LIST:
        OpenMenuState(SHOW_UNITS_LIST_DLG);
        return true;
    case ID_MARKET:
        OpenMenuState(SHOW_MARKET_DLG);
        return true;
    case ID_INTERIER:
        if (OpenMenuState(SHOW_INTERIER_DLG) && level != nullptr) {
            level->SetEventFlag(ELevelEvent::ON_CASTLE_BUTTON_CLICKED, 1);
        }
        return true;
    case ID_CENTRE:
        if (CKXUnit* unit = GetLivingActiveUnit()) {
            level->SelectUnit(ref_ptr<KXObjects::IGameObject>(unit));
            level->SetCameraTarget(CGameObjectTarget(unit, 0, 0), 3);
        }
        return true;
    case ID_PREVIOUS:
    case ID_NEXT:
        if (level != nullptr) {
            level->SelectNextUnit(UNIT_SORT_ORDER, id == ID_NEXT, false);
        }
        return true;
    case ID_SPEED:
        if (level != nullptr) {
            const auto* check = dynamic_cast<const Ostrel::Controls::CButton*>(sender);
            level->SetSpeedMode(check != nullptr && check->IsChecked() ? 1 : 0);
        }
        return true;
    default:
        return CMenuDialog::OnCommand(id, sender);
    }
}

bool CUnitAvatarButton::OnMouseMove(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        // The panel's level reaches the button through its dialog.
        for (ref_ptr<CBaseControl> parent = GetParent(); parent != nullptr && level == nullptr;
             parent = parent->GetParent()) {
            if (auto* holder = dynamic_cast<CLevelReference*>(parent.get())) {
                level = holder->GetLevel();
            }
        }
    }
    if (level != nullptr && !IsButtonInactive() && IsPressed() && level->IsMouseInPlayArea()) {
        auto* unit = dynamic_cast<CKXUnit*>(level->GetActiveUnit().get());
        if (IsLivingUnit(unit)) {
            // The release that follows is the drop on the map, not a click of the button.
            ReleaseCapture();
            Ostrel::Controls::CButton::OnMouseLeave();
            level->SelectUnit(ref_ptr<KXObjects::IGameObject>(unit));
            level->SetSelectionDrag(true);
            return true;
        }
    }
    return CMenuButton::OnMouseMove(x, y, flags, hit);
}

void RegisterGameUnitDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXGameUnitDlg>("KXMenu::CKXGameUnitDlg");
    RegisterBase<CKXGameUnitDlg, CMenuDialog>();
    AddDefaultConstructor<CKXGameUnitDlg>();
}

void RegisterUnitAvatarButtonClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CUnitAvatarButton>("KXMenu::CUnitAvatarButton");
    RegisterBase<CUnitAvatarButton, CMenuButton>();
    AddDefaultConstructor<CUnitAvatarButton>();
}

} // namespace KXMenu
