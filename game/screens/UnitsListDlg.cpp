/*
 * Shows the level's villagers on pages of cards. Refresh copies the active villagers, sorted, into
 * m_units, and FillPage hands one page of them to the cards; paging and sorting commands set
 * m_page or the sort mode and then call one of the two. Each card reads its villager anew at every
 * pre-draw and feeds a skill bar, which comes back through OnNotify to have a panel filled and
 * through OnCommand when one is pressed. The list and the cards hold references, which are dropped
 * on hiding and destruction. The sort mode lives in the level's units list, not here.
 */
#include "game/screens/UnitsListDlg.h"

#include <algorithm>

#include "engine/controls/ControlTypes.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/SmallGameControls.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/PatternRegistry.h"

namespace KXMenu {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

namespace {

// The children PostBuild insists on. Later code uses them without a null check, so an id that
// OnPreDraw or a card starts to use belongs in these lists too.
constexpr int32_t kDialogButtons[] = {
    CUnitsListDlg::ID_PREVIOUS,   CUnitsListDlg::ID_NEXT,        CUnitsListDlg::ID_CLOSE,
    CUnitsListDlg::ID_FIRST_PAGE, CUnitsListDlg::ID_FIRST_PAGE + 1, CUnitsListDlg::ID_FIRST_PAGE + 2,
    CUnitsListDlg::ID_SORT_ID,    CUnitsListDlg::ID_SORT_SKILL,  CUnitsListDlg::ID_SORT_HUNGRY,
    CUnitsListDlg::ID_SORT_FUN,
};

using Card = CUnitsListDlg::CUnitPhotoPanel;
constexpr int32_t kCardChildren[] = {
    Card::ID_PHOTO,      Card::ID_ACTIVE,     Card::ID_HUNGRY_ICON, Card::ID_FUN_ICON,  Card::ID_HEALTH_ICON,
    Card::ID_ACTION,     Card::ID_NAME,       Card::ID_PICTURE,     Card::ID_SICK,      Card::ID_HEALTH_BAR,
    Card::ID_HUNGRY_BAR, Card::ID_FUN_BAR,    Card::ID_SKILL_BAR,
};

// A held reference can outlast the villager's part in the game, so absence is read from its state:
// a spent reference count, a dead or skeleton activity, or a loss already reported.
bool IsGoneOrReported(const CKXUnit& unit)
{
    const int32_t activity = unit.GetActivity();
    return unit.GetRefCount() <= 0 || activity == EUnitActivity::DEAD || activity == EUnitActivity::SKELETON ||
           unit.IsLostReported();
}

void SetStyle(CBaseControl* control, uint32_t bit, bool on)
{
    // The first argument names the bit to change and the second its new value, so the other style
    // bits stay as they are.
    control->ModifyStyle(bit, on ? bit : 0u);
}

void SetBar(CBaseControl* control, float value)
{
    // A control of another type is left alone. Values outside the bar's range are clamped, so 1.3
    // shows as full.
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

// The sort mode each sort button chooses.
int32_t SortModeOf(int32_t button)
{
    switch (button) {
    case CUnitsListDlg::ID_SORT_SKILL:
        return CKXUnitsList::SORT_SKILL;
    case CUnitsListDlg::ID_SORT_HUNGRY:
        return CKXUnitsList::SORT_HUNGRY;
    case CUnitsListDlg::ID_SORT_FUN:
        return CKXUnitsList::SORT_FUN;
    default:
        // ID_SORT_ID arrives here, as would any button without a case of its own.
        return CKXUnitsList::SORT_ID;
    }
}

// The sort button that shows the mode as chosen; any other mode shows as the id order.
int32_t SortButtonOf(int32_t mode)
{
    switch (mode) {
    case CKXUnitsList::SORT_SKILL:
        return CUnitsListDlg::ID_SORT_SKILL;
    case CKXUnitsList::SORT_HUNGRY:
        return CUnitsListDlg::ID_SORT_HUNGRY;
    case CKXUnitsList::SORT_FUN:
        return CUnitsListDlg::ID_SORT_FUN;
    default:
        return CUnitsListDlg::ID_SORT_ID;
    }
}

} // namespace

// Defaulted at a point where CKXUnit is a complete type, for the members that hold references to
// it.
CUnitsListDlg::CUnitsListDlg() = default;
CUnitsListDlg::~CUnitsListDlg() = default;
CUnitsListDlg::CUnitPhotoPanel::CUnitPhotoPanel() = default;
CUnitsListDlg::CUnitPhotoPanel::~CUnitPhotoPanel() = default;

// --- The card -----------------------------------------------------------------------------------------

void CUnitsListDlg::CUnitPhotoPanel::SetUnit(CKXUnit* unit)
{
    // Only the reference changes here; the card's texts, bars and picture follow at its next
    // OnPreDraw.
    m_unit = unit;
    // An emptied card lets go of the villager at once, not at its next drawing.
    if (unit == nullptr) {
        if (auto* picture = dynamic_cast<CUnitImage*>(FindChildByID(ID_PICTURE))) {
            picture->SetUnit(nullptr);
        }
    }
}

// The nearest ancestor that is a CLevelReference decides, even if its own level is null; the
// search does not go on past it.
CKXLevel* CUnitsListDlg::CUnitPhotoPanel::FindLevel() const
{
    for (ref_ptr<CBaseControl> parent = GetParent(); parent != nullptr; parent = parent->GetParent()) {
        if (auto* holder = dynamic_cast<CLevelReference*>(parent.get())) {
            return holder->GetLevel();
        }
    }
    return nullptr;
}

bool CUnitsListDlg::CUnitPhotoPanel::OnDestroy()
{
    m_unit.reset();
    return CMenuPanelLayer::OnDestroy();
}

void CUnitsListDlg::CUnitPhotoPanel::OnPreDraw()
{
    CMenuPanelLayer::OnPreDraw();
    CBaseControl* skillBar = GetChildByID(ID_SKILL_BAR);
    skillBar->Show();
    // These are the values of an empty card: bars at 0.01, blank texts and no skills, so that
    // nothing of the previous villager remains.
    float health = 0.01f;
    float fun = 0.01f;
    float hungry = 0.01f;
    Ostrel::CString name;
    Ostrel::CString action;
    bool active = false;
    m_skills.clear();
    CKXUnit* unit = m_unit != nullptr && m_unit->GetRefCount() > 0 ? m_unit.get() : nullptr;
    if (unit != nullptr) {
        health = unit->GetNeed(EUnitNeed::HEALTH);
        hungry = unit->GetNeed(EUnitNeed::HUNGRY);
        fun = unit->GetNeed(EUnitNeed::FUN);
        name = unit->GetName();
        // A command that is not a pattern, or no command at all, leaves the action text empty.
        if (const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit->GetCommand())) {
            action = pattern->GetName();
        }
        // The order is kept, because the skill bar addresses m_skills by position and OnNotify
        // marks position 0 as the latest.
        for (const int32_t skill : unit->GetRecentSkills()) {
            m_skills.push_back({skill, unit->GetSkillLevel(skill)});
        }
        const CKXLevel* level = FindLevel();
        active = level != nullptr && level->GetActiveUnit().get() == unit;
    }
    if (auto* picture = dynamic_cast<CUnitImage*>(GetChildByID(ID_PICTURE))) {
        // This is repeated at every pre-draw, with null as well, since the picture lets its
        // villager go whenever it is hidden.
        picture->SetUnit(unit);
    }
    GetChildByID(ID_NAME)->SetText(name);
    GetChildByID(ID_ACTION)->SetText(action);
    SetBar(GetChildByID(ID_HEALTH_BAR), health);
    SetBar(GetChildByID(ID_FUN_BAR), fun);
    SetBar(GetChildByID(ID_HUNGRY_BAR), hungry);
    if (auto* bar = dynamic_cast<CSkillBarCtrl*>(skillBar)) {
        // The count has to come from the list just rebuilt. While it stays equal, the bar keeps
        // its scroll position.
        bar->SetItemCount(static_cast<int32_t>(m_skills.size()));
    }
    SetStyle(GetChildByID(ID_ACTIVE), Ostrel::Controls::StyleVisible, active);

    // An empty card raises no alarm, whatever its placeholder values are compared with.
    const bool alive = unit != nullptr;
    // HEALTH is compared in double precision, as the villager panel does.
    SetAlarm(GetChildByID(ID_HEALTH_ICON), alive && static_cast<double>(health) < HEALTH_ALARM);
    SetAlarm(GetChildByID(ID_FUN_ICON), alive && fun < FUN_ALARM);
    SetAlarm(GetChildByID(ID_HUNGRY_ICON), alive && hungry < HUNGRY_ALARM);
    CBaseControl* sick = GetChildByID(ID_SICK);
    // Sickness alone is not enough: a sick villager with health at or above the limit shows no
    // sign.
    const bool sickSign = alive && unit->IsSick() && health < SICK_SIGN_HEALTH;
    SetAlarm(sick, sickSign);
    SetStyle(sick, Ostrel::Controls::StyleVisible, sickSign);
}

// Fills one panel of the skill bar: code is the item's index and item is the panel itself. With
// three skills, code 2 shows the last one and code 3 gives an empty panel with skill -1 and level
// 0. A notify from another sender returns false.
bool CUnitsListDlg::CUnitPhotoPanel::OnNotify(int32_t code, CBaseControl* sender, Ostrel::CReferenced* item)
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
    if (code >= 0 && code < static_cast<int32_t>(m_skills.size())) {
        skill = m_skills[static_cast<size_t>(code)].skill;
        level = m_skills[static_cast<size_t>(code)].level;
    }
    Ostrel::Graphics::CSprite* icon = nullptr;
    const auto& skills = GetFoodTables().skills;
    // A skill that the table does not hold gets no icon, but the panel still carries its level and
    // tag.
    if (skill >= 0 && static_cast<size_t>(skill) < skills.size()) {
        icon = skills[static_cast<size_t>(skill)].icon;
    }
    CBaseControl* picture = panel->GetChildByID(ID_SKILL_ICON);
    picture->SetSprite(icon);
    const uint32_t alpha = code == 0 ? LATEST_ALPHA : OLDER_ALPHA;
    picture->SetColour((alpha << 24) | (picture->GetColour() & 0x00FFFFFFu));
    SetBar(panel->GetChildByID(ID_SKILL_LEVEL), level);
    // The tag takes the skill to OnCommand, where this panel is the sender; -1 marks an empty
    // panel.
    panel->SetMenuStateTag(skill);
    SetStyle(panel->GetChildByID(ID_SKILL_LATEST), Ostrel::Controls::StyleVisible, code == 0);
    return true;
}

// Sends the villager to the work of a pressed skill. The bar passes its panel as the sender, so
// the sender's parent is the bar; a command from elsewhere goes to the base.
bool CUnitsListDlg::CUnitPhotoPanel::OnCommand(int32_t id, CBaseControl* sender)
{
    const ref_ptr<CBaseControl> senderParent = sender != nullptr ? sender->GetParent() : nullptr;
    if (senderParent == nullptr || senderParent->GetID() != ID_SKILL_BAR) {
        return CMenuPanelLayer::OnCommand(id, sender);
    }
    const int32_t skill = sender->GetMenuStateTag();
    if (auto* bar = dynamic_cast<CSkillBarCtrl*>(senderParent.get())) {
        // The strip goes back to the latest skill even when the pressed panel turns out to be
        // empty.
        bar->ResetFirstIndex();
    }
    CKXLevel* level = FindLevel();
    CKXUnit* unit = m_unit != nullptr && m_unit->GetRefCount() > 0 ? m_unit.get() : nullptr;
    if (unit != nullptr && skill != -1 && level != nullptr) {
        // If the registry makes no pattern for the skill, the villager keeps its present one, but
        // is still selected and followed by the camera.
        if (KXPatterns::CBasePattern* pattern = CPatternRegistry::Instance().CreatePatternBySkill(skill, unit)) {
            unit->SetPattern(pattern, true, true);
        }
        level->SelectUnit(ref_ptr<KXObjects::IGameObject>(unit));
        level->SetCameraTarget(CGameObjectTarget(unit, 0, 0), WORK_CAMERA_MODE);
    }
    return true;
}

// --- The list -----------------------------------------------------------------------------------------

CUnitsListDlg::CUnitPhotoPanel* CUnitsListDlg::GetCard(int32_t slot) const
{
    return GetChild<CUnitPhotoPanel>(ID_FIRST_CARD + slot);
}

// Looks up each child once and drops the results, so that a layer lacking one fails while the
// dialog is built and not at the first draw or command.
void CUnitsListDlg::PostBuild()
{
    CMenuDialog::PostBuild();
    for (const int32_t id : kDialogButtons) {
        (void)GetChildByID(id);
    }
    for (int32_t slot = 0; slot < CARDS_PER_PAGE; ++slot) {
        const CUnitPhotoPanel* card = GetCard(slot);
        for (const int32_t id : kCardChildren) {
            (void)card->GetChildByID(id);
        }
    }
}

// Rounds up: one villager more than fills a page makes two pages. An empty list gives 0, which
// callers must expect when they subtract 1.
int32_t CUnitsListDlg::GetPageCount() const noexcept
{
    const auto count = static_cast<int32_t>(m_units.size());
    return count / CARDS_PER_PAGE + (count % CARDS_PER_PAGE != 0 ? 1 : 0);
}

// Rebuilds m_units from the level; without a level or a list it ends up empty. m_page stays as it
// is, so a caller sets it beforehand, as sorting does, or calls FillPage again afterwards, as
// OnShow does.
void CUnitsListDlg::Refresh()
{
    CKXLevel* level = GetLevel();
    CKXUnitsList* list = level != nullptr ? level->GetUnitsList() : nullptr;
    m_units.clear();
    if (list != nullptr) {
        std::vector<CKXUnitsList::UnitRef> active;
        list->GetActiveUnits(active);
        list->SortUnits(active, list->GetListSortMode());
        for (const CKXUnitsList::UnitRef& object : active) {
            // Objects that are not a CKXUnit get no card.
            if (auto* unit = dynamic_cast<CKXUnit*>(object.get())) {
                m_units.emplace_back(unit);
            }
        }
    }
    FillPage();
}

void CUnitsListDlg::FillPage()
{
    for (int32_t slot = 0; slot < CARDS_PER_PAGE; ++slot) {
        const auto index = static_cast<size_t>(m_page * CARDS_PER_PAGE + slot);
        // A villager who left drops out, and the later ones move up into its card.
        while (index < m_units.size() && IsGoneOrReported(*m_units[index])) {
            // The index stays put while entries are erased, so each villager that moves up is
            // tested as well: if entries 4 and 5 are both gone, entry 6 ends up at 4. Entries on
            // earlier pages are not tested.
            m_units.erase(m_units.begin() + static_cast<std::ptrdiff_t>(index));
        }
        CKXUnit* unit = index < m_units.size() ? m_units[index].get() : nullptr;
        CUnitPhotoPanel* card = GetCard(slot);
        SetStyle(card, Ostrel::Controls::StyleVisible, unit != nullptr);
        // Slots past the end of the list pass null, which makes the hidden card release its
        // villager and picture.
        card->SetUnit(unit);
    }
}

bool CUnitsListDlg::OnShow()
{
    // The list has to be current before the active villager's position is looked up in it.
    Refresh();
    CKXLevel* level = GetLevel();
    const ref_ptr<KXObjects::IGameObject> active = level != nullptr ? level->GetActiveUnit() : nullptr;
    const auto found = std::find_if(m_units.begin(), m_units.end(),
                                    [&](const ref_ptr<CKXUnit>& unit) { return unit.get() == active.get(); });
    // The dialog opens on the active villager's page, found by whole division of its position. If
    // nobody is active, or the active one is not listed, the page stays as it was.
    if (active != nullptr && found != m_units.end()) {
        m_page = static_cast<int32_t>(found - m_units.begin()) / CARDS_PER_PAGE;
    }
    // Refresh filled the cards for the old page; this fills them for the page just chosen.
    FillPage();
    return CMenuDialog::OnShow();
}

bool CUnitsListDlg::OnHide()
{
    m_units.clear();
    for (int32_t slot = 0; slot < CARDS_PER_PAGE; ++slot) {
        // Unlike GetCard, this look-up is checked, so a missing card is passed over while hiding.
        if (CUnitPhotoPanel* card = dynamic_cast<CUnitPhotoPanel*>(FindChildByID(ID_FIRST_CARD + slot))) {
            card->SetUnit(nullptr);
        }
    }
    return CMenuDialog::OnHide();
}

bool CUnitsListDlg::OnDestroy()
{
    m_units.clear();
    return CMenuDialog::OnDestroy();
}

bool CUnitsListDlg::OnCommand(int32_t id, CBaseControl* sender)
{
    CKXLevel* level = GetLevel();
    // Kept at 0 or above, as an empty list with its 0 pages would otherwise give page -1.
    const int32_t lastPage = std::max(GetPageCount() - 1, 0);
    switch (id) {
    case ID_PREVIOUS:
        m_page = std::max(m_page - 1, 0);
        FillPage();
        break;
    case ID_NEXT:
        m_page = std::min(m_page + 1, lastPage);
        FillPage();
        break;
    case ID_CLOSE:
        Hide();
        break;
    case ID_FIRST_PAGE:
    case ID_FIRST_PAGE + 1:
    case ID_FIRST_PAGE + 2:
        // A button past the end leads to the last page: the third button with two pages gives
        // min(2, 1) = 1.
        m_page = std::min(id - ID_FIRST_PAGE, lastPage);
        FillPage();
        break;
    case ID_SORT_ID:
    case ID_SORT_SKILL:
    case ID_SORT_HUNGRY:
    case ID_SORT_FUN:
        m_page = 0;
        if (level != nullptr && level->GetUnitsList() != nullptr) {
            // This must come before Refresh, which sorts by the mode stored in the units list.
            level->GetUnitsList()->SetListSortMode(SortModeOf(id));
        }
        Refresh();
        break;
    case ID_PHOTO: {
        const ref_ptr<CBaseControl> parent = sender != nullptr ? sender->GetParent() : nullptr;
        const auto* card = dynamic_cast<const CUnitPhotoPanel*>(parent.get());
        CKXUnit* unit = card != nullptr ? card->GetUnit() : nullptr;
        if (level != nullptr && unit != nullptr && unit->GetRefCount() > 0) {
            level->SelectUnit(ref_ptr<KXObjects::IGameObject>(unit));
            level->SetCameraTarget(CGameObjectTarget(unit, 0, 0), 1);
        }
        // Hiding comes last, because it empties the cards and with them the references that keep
        // unit valid. It happens even when the card holds no villager.
        Hide();
        break;
    }
    default:
        break;
    }
    return true;
}

void CUnitsListDlg::OnPreDraw()
{
    CMenuDialog::OnPreDraw();
    CKXLevel* level = GetLevel();
    const CKXUnitsList* list = level != nullptr ? level->GetUnitsList() : nullptr;
    // A differing count is the sign that villagers came or went. While it matches, the list is not
    // sorted again, so cards do not change places as needs rise and fall.
    if (list != nullptr && list->GetLivingCount() != static_cast<int32_t>(m_units.size())) {
        Refresh();
    }
    const int32_t pages = GetPageCount();
    // With no pages at all, 0 >= -1 holds, so both directions are disabled.
    SetStyle(GetChildByID(ID_NEXT), Ostrel::Controls::StyleDisabled, m_page >= pages - 1);
    SetStyle(GetChildByID(ID_PREVIOUS), Ostrel::Controls::StyleDisabled, m_page <= 0);
    for (int32_t i = 0; i < PAGE_BUTTONS; ++i) {
        CBaseControl* button = GetChildByID(ID_FIRST_PAGE + i);
        // A page beyond the numbered buttons leaves none of them checked; it can still be reached
        // with ID_NEXT.
        SetStyle(button, Ostrel::Controls::StyleChecked, i == m_page);
        SetStyle(button, Ostrel::Controls::StyleDisabled, i >= pages);
    }
    // Without a units list the id order shows as chosen.
    const int32_t checked = SortButtonOf(list != nullptr ? list->GetListSortMode() : CKXUnitsList::SORT_ID);
    for (const int32_t id : {ID_SORT_ID, ID_SORT_SKILL, ID_SORT_HUNGRY, ID_SORT_FUN}) {
        SetStyle(GetChildByID(id), Ostrel::Controls::StyleChecked, id == checked);
    }
}

void RegisterUnitsListDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CUnitsListDlg>("KXMenu::CUnitsListDlg");
    RegisterBase<CUnitsListDlg, CMenuDialog>();
    // The engine's dialog is registered as a base next to the direct one.
    RegisterBase<CUnitsListDlg, Ostrel::Controls::CDialog>();
    AddDefaultConstructor<CUnitsListDlg>();
}

void RegisterUnitPhotoPanelClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CUnitsListDlg::CUnitPhotoPanel>("KXMenu::CUnitsListDlg::CUnitPhotoPanel");
    RegisterBase<CUnitsListDlg::CUnitPhotoPanel, CMenuPanel>();
    AddDefaultConstructor<CUnitsListDlg::CUnitPhotoPanel>();
}

} // namespace KXMenu
