#include "game/level/KXLevel.h"

#include <string>

#include "engine/graphics/Graphics.h"
#include "game/level/KXData.h"
#include "game/level/ParticleEffectsManager.h"

namespace {

Ostrel::Graphics::CGraphics* GraphicsOf(KXData::CKXData* data)
{
    if (data == nullptr || data->GetApplication() == nullptr) {
        return nullptr;
    }
    return &data->GetApplication()->GetDataGraphics();
}

} // namespace

CKXLevel::SStandIn& CKXLevel::StandIn()
{
    static SStandIn standIn;
    return standIn;
}

CKXLevel::CKXLevel(CKXEngine* engine, KXData::CKXData* data, SRenderOffset* renderOffset)
    : m_engine(engine), m_data(data), m_renderOffset(renderOffset != nullptr ? renderOffset : &m_ownRenderOffset),
      m_glintManager(std::make_unique<CKXGameGlintManager>(this, GraphicsOf(data))), m_rain(this, m_renderOffset)
{
}

CKXLevel::~CKXLevel()
{
    if (m_gameRunning) {
        SaveGame();
    }
    StandIn().calls.emplace_back("~CKXLevel");
    // Effects may follow objects of this level: they go before the objects.
    m_glintManager.reset();
    m_sortedObjects.clear();
    m_units.clear();
}

void CKXLevel::Load(int step)
{
    StandIn().calls.push_back("Load " + std::to_string(step));
}

void CKXLevel::StartNewGame()
{
    StandIn().calls.emplace_back("StartNewGame");
    m_gameRunning = true;
}

bool CKXLevel::LoadGame()
{
    StandIn().calls.emplace_back("LoadGame");
    m_gameRunning = m_gameRunning || StandIn().loadGameAnswer;
    return StandIn().loadGameAnswer;
}

bool CKXLevel::RestoreBackupSave()
{
    StandIn().calls.emplace_back("RestoreBackupSave");
    m_gameRunning = m_gameRunning || StandIn().restoreBackupAnswer;
    return StandIn().restoreBackupAnswer;
}

void CKXLevel::SaveGame()
{
    StandIn().calls.emplace_back("SaveGame");
}

void CKXLevel::Update(float elapsed, float /*step*/)
{
    ++StandIn().updates;
    m_levelTime += elapsed;
    if (!m_started && m_levelTime >= m_startDelay) {
        m_started = true;
    }
    if (!m_paused && !m_clockStopped) {
        m_gameTime += m_speedMode == 1 ? elapsed * 2.0f : elapsed;
    }
    m_displayedMoney = static_cast<float>(m_money.GetPlainAmount());
    m_rain.Update(elapsed);
    m_glintManager->Update(elapsed);
}

void CKXLevel::Render()
{
    if (!m_visible) {
        return;
    }
    SStandIn& standIn = StandIn();
    ++standIn.renders;
    m_glintManager->ClearDrawnFlags();
    if (const Ostrel::Graphics::CGraphics* graphics = GraphicsOf(m_data)) {
        standIn.renderTransform = graphics->GetTransform();
    }
    m_glintManager->Render(0.0f, 0.0f);
}

void CKXLevel::RenderOverlay()
{
    if (!m_visible || !m_overlayOn) {
        return;
    }
    ++StandIn().overlayRenders;
}

void CKXLevel::OnResize(int width, int height)
{
    StandIn().resizeWidth = width;
    StandIn().resizeHeight = height;
}

void CKXLevel::CheckAutosave()
{
    if (m_gameTime - m_lastAutosave >= kAutosaveInterval) {
        m_lastAutosave = m_gameTime;
        StandIn().calls.emplace_back("AUTO_SAVE_CHECKPOINT");
    }
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::GetActiveUnit() const
{
    if (KXObjects::IGameObject* selected = m_selectedUnit.get()) {
        return selected;
    }
    return m_hoveredUnit.get();
}

bool CKXLevel::SetEventFlag(int eventId, uint8_t value)
{
    uint8_t& stored = m_eventFlags[eventId];
    if (stored == value) {
        return false;
    }
    stored = value;
    m_pendingEvents[eventId] = true;
    return true;
}

uint8_t CKXLevel::GetEventFlag(int eventId) const
{
    const auto found = m_eventFlags.find(eventId);
    return found != m_eventFlags.end() ? found->second : 0;
}

bool CKXLevel::IsEventPending(int eventId) const
{
    const auto found = m_pendingEvents.find(eventId);
    return found != m_pendingEvents.end() && found->second;
}
