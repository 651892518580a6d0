#include "game/world/level/KXLevel.h"

#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "game/world/level/KXData.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/TelegramDispatcher.h"

namespace {

Ostrel::Graphics::CGraphics* GraphicsOf(KXData::CKXData* data)
{
    if (data == nullptr || data->GetApplication() == nullptr) {
        return nullptr;
    }
    return &data->GetApplication()->GetDataGraphics();
}

} // namespace

CKXLevel::CKXLevel(CKXEngine* engine, KXData::CKXData* data, SRenderOffset* renderOffset)
    : m_engine(engine), m_data(data), m_renderOffset(renderOffset != nullptr ? renderOffset : &m_ownRenderOffset),
      m_glintManager(std::make_unique<CKXGameGlintManager>(this, GraphicsOf(data))), m_rain(this, m_renderOffset),
      m_telegramDispatcher(std::make_unique<KXObjects::CTelegramDispatcher>(this))
{
}

CKXLevel::~CKXLevel()
{
    Unload();
    // Effects may follow objects of this level: they go before the objects.
    m_glintManager.reset();
    m_sortedObjects.clear();
    m_units.clear();
    m_telegramDispatcher->Flush();
    m_objects.clear();
}

void CKXLevel::Unload()
{
    if (m_gameRunning) {
        m_gameRunning = false;
        SaveGame();
    }
}

void CKXLevel::Load(int step)
{
    LoadStep(step);
}

void CKXLevel::StartNewGame()
{
    BeginNewGame();
    m_gameRunning = true;
}

bool CKXLevel::LoadGame()
{
    const bool read = ReadSave();
    m_gameRunning = m_gameRunning || read;
    return read;
}

bool CKXLevel::RestoreBackupSave()
{
    const bool read = ReadBackupSave();
    m_gameRunning = m_gameRunning || read;
    return read;
}

void CKXLevel::SaveGame()
{
    WriteSave();
}

void CKXLevel::Update(float elapsed, float step)
{
    StepLevel(elapsed, step);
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
    m_glintManager->ClearDrawnFlags();
    DrawLevel();
    m_glintManager->Render(0.0f, 0.0f);
}

void CKXLevel::RenderOverlay()
{
    if (!m_visible || !m_overlayOn) {
        return;
    }
    DrawOverlay();
}

void CKXLevel::OnResize(int width, int height)
{
    ResizeLevel(width, height);
}

void CKXLevel::CheckAutosave()
{
    if (m_gameTime - m_lastAutosave >= kAutosaveInterval) {
        m_lastAutosave = m_gameTime;
        RaiseAutosaveCheckpoint();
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

// --- Registry and telegram calls until the level's registry lands ---
void CKXLevel::AddObject(Ostrel::ref_ptr<KXObjects::IGameObject> object)
{
    m_objects.push_back(std::move(object));
}

void CKXLevel::RemoveObject(KXObjects::IGameObject* object)
{
    std::erase_if(m_objects, [object](const Ostrel::ref_ptr<KXObjects::IGameObject>& held) { return held == object; });
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::GetObjectByID(int32_t id) const
{
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : m_objects) {
        if (object->GetId() == id) {
            return object;
        }
    }
    return nullptr;
}

void CKXLevel::CollectObjects(std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>>& out) const
{
    out.assign(m_objects.begin(), m_objects.end());
}

void CKXLevel::PostTelegram(KXObjects::IGameObject* sender, KXObjects::IGameObject* receiver, int32_t id,
                            Ostrel::ref_ptr<KXObjects::CUserData> payload, float delay)
{
    KXObjects::DispatchTelegram(*m_telegramDispatcher, sender, receiver, id, std::move(payload), delay);
}

void CKXLevel::SendTelegramToId(KXObjects::IGameObject* sender, int32_t objectId, int32_t id,
                                Ostrel::ref_ptr<KXObjects::CUserData> payload)
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> receiver = GetObjectByID(objectId);
    if (receiver == nullptr) {
        Ostrel::LogError("WARNING: SendTelegramToId: no object with id %d; telegram %d dropped", objectId, id);
        return;
    }
    PostTelegram(sender, receiver.get(), id, std::move(payload), 0.0f);
}
// --- end of the registry block ---
