#include "game/app/KXEngine.h"

#include "engine/controls/BaseControl.h"
#include "game/app/KXGameApplication.h"
#include "game/app/PartFactories.h"
#include "game/app/PartLoading.h"
#include "game/app/ScreenLayout.h"
#include "game/level/KXData.h"

CKXEngine::CKXEngine(CKXGameApplication* application) : m_application(application)
{
    KXData::ClearDataCache();
}

CKXEngine::~CKXEngine()
{
    Shutdown();
}

bool CKXEngine::Setup()
{
    return true;
}

void CKXEngine::Update(float /*step*/, float /*time*/) {}

void CKXEngine::Render() {}

void CKXEngine::RequestState(int state)
{
    if (state == m_state) {
        return;
    }
    m_previousState = m_state;
    m_state = state;
    m_switchPending = true;
    m_fadeActive = false;
    m_fadeTarget = SCREEN_STATE_NONE;
}

void CKXEngine::RequestStateWithFade(int state)
{
    if (state == m_state || state == m_fadeTarget) {
        return;
    }
    m_fadeRising = true;
    m_fadeActive = true;
    m_fadeProgress = 0.0f;
    m_fadeAlpha = m_fadeStart;
    m_fadeTarget = state;
}

void CKXEngine::ReturnToPreviousState(int state)
{
    if (state != m_state || m_previousState == m_state) {
        return;
    }
    m_state = m_previousState;
    m_previousState = state;
    m_switchPending = true;
    m_fadeActive = false;
    m_fadeTarget = SCREEN_STATE_NONE;
}

void CKXEngine::SetCursorMode(int mode)
{
    if (m_cursorMode == CURSOR_MODE_HAMMER_STRIKE && m_hammerTimer >= 0.0f) {
        return;
    }
    if (mode == CURSOR_MODE_HAMMER_STRIKE && m_hammerTimer < 0.0f) {
        m_hammerTimer = 0.0f;
    }
    m_previousCursorMode = m_cursorMode;
    m_cursorMode = mode;
}

void CKXEngine::ProcessStateSwitch() {}

void CKXEngine::LoadPart(int /*slot*/, bool /*keepQueued*/) {}

void CKXEngine::CreateMainMenuParts() {}

void CKXEngine::EnumLoadingTasks(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& /*loaders*/) {}

void CKXEngine::DestroyPart(int slot)
{
    if (!IsSlot(slot) || m_parts[slot] == nullptr) {
        return;
    }
    Ostrel::ref_ptr<CKXPart> part = std::move(m_parts[slot]);
    m_parts[slot] = nullptr;
    part->Deactivate();
}

void CKXEngine::SetPartActive(int slot, bool active)
{
    CKXPart* part = GetPart(slot);
    if (part != nullptr && part->m_active != active) {
        part->m_active = active;
        part->OnActiveChanged(active);
    }
}

void CKXEngine::SetPartVisible(int slot, bool visible)
{
    CKXPart* part = GetPart(slot);
    if (part != nullptr && part->m_visible != visible) {
        part->m_visible = visible;
        part->OnVisibleChanged(visible);
    }
}

void CKXEngine::SetPartState(int slot, bool state)
{
    SetPartActive(slot, state);
    SetPartVisible(slot, state);
}

CKXPart* CKXEngine::GetPart(int slot) const noexcept
{
    return IsSlot(slot) ? m_parts[slot].get() : nullptr;
}

CPartLoading* CKXEngine::GetLoadingPart() const noexcept
{
    return dynamic_cast<CPartLoading*>(m_parts[PART_SLOT_LOADING].get());
}

void CKXEngine::OnResize(int /*width*/, int /*height*/) {}

void CKXEngine::UpdateMouseState() {}

void CKXEngine::OnMouseEnter() {}

void CKXEngine::OnMouseLeave() {}

void CKXEngine::OnSuspend() {}

Ostrel::Graphics::CGraphics* CKXEngine::GetGraphics() const
{
    return nullptr;
}

Ostrel::Controls::CControlsManager* CKXEngine::GetControlsManager() const
{
    return nullptr;
}

void CKXEngine::DrawCursor() {}

void CKXEngine::DrawCursorSprite(const char* /*name*/, int /*hotSpotX*/, int /*hotSpotY*/) {}

void CKXEngine::Shutdown()
{
    for (int slot = 0; slot < PART_SLOT_COUNT; ++slot) {
        DestroyPart(slot);
    }
    m_commonDesktop = nullptr;
    m_commonData.reset();
}
