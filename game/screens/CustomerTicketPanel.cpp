#include "game/screens/CustomerTicketPanel.h"

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlTypes.h"
#include "engine/controls/DrawContext.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/MenuState.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"

namespace KXMenu {

CKXLevel* CCustomerTicketPanel::GetLevel() const
{
    return CKXLevel::GetCurrentLevel();
}

void CCustomerTicketPanel::PostBuild()
{
    CMenuGroupBuilder::PostBuild();
    for (const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& child : GetChildren()) {
        child->Hide();
    }
}

bool CCustomerTicketPanel::OnCommand(int32_t id, Ostrel::Controls::CBaseControl* /*sender*/)
{
    CKXLevel* level = GetLevel();
    auto* customers = level != nullptr
                          ? dynamic_cast<KXObjects::CCustomerManager*>(level->FindObjectByID(CUSTOMER_MANAGER))
                          : nullptr;
    if (customers != nullptr) {
        customers->SelectTicketCustomer(id - 1);
    }
    return true;
}

bool CCustomerTicketPanel::HasAnyState(bool withBusy) const
{
    CKXLevel* level = GetLevel();
    const KXXMLScript::IScriptDesktop* desktop =
        level != nullptr && level->GetScript() != nullptr ? level->GetScript()->GetDesktop() : nullptr;
    if (desktop == nullptr) {
        return false;
    }
    return desktop->HasAnyMenuState(MODAL_MENU_STATES) || (withBusy && desktop->HasAnyMenuState(BUSY_MENU_STATES));
}

void CCustomerTicketPanel::OnPreDraw()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    // The slot holds an integer once the customers have counted; empty or of another kind it
    // counts as none.
    const Ostrel::ref_ptr<KXObjects::CUserData> slot = level->GetUserData(kTicketCountSlot);
    const int32_t count = slot != nullptr && slot->GetKind() == KXObjects::CUserData::kInt ? slot->GetInt() : 0;
    if (count == m_shownCount || HasAnyState(false)) {
        return;
    }
    if (count > m_shownCount) {
        PlayNewTicketSound();
        if (count > 0 && count < GetChildCount()) {
            const auto rect = GetChildren()[static_cast<size_t>(count - 1)]->GetScreenRect();
            const uint32_t handle = StartTicketEffect((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            if (handle != 0) {
                m_effects.push_back(handle);
            }
        }
    }
    m_shownCount = count;
    int32_t index = 0;
    for (const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& child : GetChildren()) {
        child->ModifyStyle(static_cast<uint32_t>(Ostrel::Controls::StyleVisible), index < m_shownCount ? static_cast<uint32_t>(Ostrel::Controls::StyleVisible) : 0u);
        ++index;
    }
}

void CCustomerTicketPanel::Draw(Ostrel::Controls::CDrawContext& context)
{
    if (HasAnyState(true)) {
        return;
    }
    if (CKXLevel* level = GetLevel()) {
        CKXGameGlintManager& effects = level->GetGlintManager();
        std::erase_if(m_effects, [&effects](uint32_t handle) { return !effects.StartEffectAt(handle, false, 0.0f, 0.0f); });
    }
    DrawChildren(context);
}

void CCustomerTicketPanel::PlayNewTicketSound()
{
    CKXLevel* level = GetLevel();
    if (level != nullptr && level->GetData() != nullptr && level->CanPlaySound(KXData::NEW_CUSTOMER_TICKET)) {
        level->GetData()->PlaySound(KXData::NEW_CUSTOMER_TICKET);
    }
}

uint32_t CCustomerTicketPanel::StartTicketEffect(int32_t x, int32_t y)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return 0;
    }
    try {
        return level->GetGlintManager().CreateEffect(kEffectFile, nullptr,
                                                     CGameObjectTarget(static_cast<float>(x), static_cast<float>(y)),
                                                     false, 0.0f);
    } catch (const Ostrel::CException& error) {
        Ostrel::LogError("WARNING: the ticket panel's effect: %s", error.GetMessage().c_str());
        return 0;
    }
}

} // namespace KXMenu

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<KXMenu::CCustomerTicketPanel>()
{
    using T = KXMenu::CCustomerTicketPanel;
    CTypeInfo** type = InitClass<T>("KXMenu::CCustomerTicketPanel");
    RegisterBase<T, Ostrel::Controls::CPanel>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXMenu {

void RegisterCustomerTicketPanelClass()
{
    Ostrel::Reflection::RegisterClass<CCustomerTicketPanel>();
}

} // namespace KXMenu
