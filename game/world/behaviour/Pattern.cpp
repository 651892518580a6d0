/*
 * Runs a unit's activity as a command list that is built once and saved as its id plus its state.
 * BuildSteps guards the building, and both a normal run and a load go through it, so stored state
 * is read over steps that already exist. SerializeUnitPattern handles the current pattern of a
 * unit, while ExecutePattern nests a pattern as one step of another and passes updates, telegrams
 * and triggers on to it. A pattern ends through Release, which stops it, frees it and leaves the
 * pointer dead.
 */
#include "game/world/behaviour/Pattern.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace {

constexpr int32_t kUnitPatternChunkId = 44821;
constexpr int32_t kUnitPatternStateChunkId = 44822;

// The serial of the last pattern made; patterns are made on the main thread only.
uint64_t s_lastSerial = 0;

bool IsAlive(const KXObjects::IGameObject* object) noexcept
{
    // A reference can still be held to an object that is on its way out, so a null test alone is
    // not enough.
    return object != nullptr && object->GetRefCount() > 0 && !object->IsPendingRemoval();
}

} // namespace

namespace KXPatterns {

// --- CBasePattern --------------------------------------------------------------------------------

CBasePattern::CBasePattern(int32_t patternId)
    : KXCommands::CCommandList(nullptr), m_serial(++s_lastSerial), m_patternId(patternId)
{
    // The qualified call is needed: this class overrides SetOwner to do nothing, so a plain call
    // would leave the pattern without an owner.
    KXCommands::CBaseComand::SetOwner(this);
    // No unit is set yet, so this takes the plain text.
    SetName("ACT_NOTHING");
}

CBasePattern::~CBasePattern() = default;

// The text is fixed at the moment of the call. SetUnit does not refresh it, so the unit's name
// appears only when SetName runs after the unit is set.
void CBasePattern::SetName(const char* key)
{
    CKXLocaleManager& locales = CKXLocaleManager::GetInstance();
    if (IsAlive(m_unit.get())) {
        const SUnitTextPerson person{m_unit->GetName(), false};
        m_actionText = locales.GetUnitText(key, &person);
    } else {
        m_actionText = locales.GetString(key);
    }
}

void CBasePattern::SetUnit(KXObjects::CKXBaseUnit* unit)
{
    m_unit = unit;
    // The cached level came from the former unit and has to be looked up again through the new
    // one.
    m_levelCache = nullptr;
}

// Looks the level up through the unit on first use and keeps it. As long as there is no unit, or
// it has no level, the cache stays null and the next call tries again.
CKXLevel* CBasePattern::GetPatternLevel()
{
    if (m_levelCache == nullptr && m_unit != nullptr) {
        m_levelCache = m_unit->GetLevel();
    }
    return m_levelCache;
}

void CBasePattern::AddShowTrafficTelegram()
{
    // The level is found through the unit, so SetUnit has to come before this call or no step is
    // added.
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::IGameObject> provider = level != nullptr ? level->GetLevelProvider() : nullptr;
    if (provider == nullptr) {
        // Without its receiver the sign would go to every object.
        return;
    }
    ShowTraffic_t traffic;
    traffic.value = 25;
    traffic.tag = m_unit != nullptr ? m_unit->GetId() : 0;
    traffic.target = CGameObjectTarget(m_unit.get(), 0, -100);
    AddCommand(new KXCommands::SendTelegramCmd(nullptr, provider.get(), KXObjects::ETelegramID::SHOW_FOOD_TRAFFIC,
                                               new KXObjects::CUserDataEx<ShowTraffic_t>(traffic), -1.0f));
}

void CBasePattern::BuildSteps()
{
    if (m_stepsBuilt) {
        return;
    }
    // Set before Start runs, so that a Start that leads back here does not append the steps twice.
    m_stepsBuilt = true;
    Start();
}

// Frees the pattern itself, so it must have been made with new and must not be touched afterwards.
// Stop is called only for a running pattern, but the list is stopped in either case.
void CBasePattern::Release()
{
    if (IsRunning()) {
        Stop();
    }
    StopList();
    // The activity is reset while the unit is still referenced, and a unit that is being removed
    // is left as it is.
    if (IsAlive(m_unit.get())) {
        m_unit->SetActivity(0);
    }
    m_unit = nullptr;
    delete this;
}

// The list's state comes first and the chunk with the pattern id after it; reading has to keep
// that order.
void CBasePattern::Serialize(Ostrel::CArchive& archive)
{
    SerializeList(archive);
    if (archive.IsWriting()) {
        KXCommands::ChunkIO::BeginPlain(archive, kChunkId);
        archive.SerializeInt(m_patternId);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = KXCommands::ChunkIO::ReadPlain(archive, kChunkId);
    const int32_t storedId = archive.ReadInt32();
    chunk.Check(archive);
    // The id is checked before it replaces the current one, so a bad value ends the read with
    // m_patternId unchanged. Valid ids run from 0 to kEntryCount - 1.
    if (storedId < 0 || storedId >= CPatternRegistry::kEntryCount) {
        Ostrel::LogError("WARNING: stored pattern id %d is outside the registry", storedId);
        Ostrel::ThrowException("Serialize Error: pattern id %d", storedId);
    }
    m_patternId = storedId;
}

// --- WaitingPtr ----------------------------------------------------------------------------------

bool WaitingPtr::Update(float dt, float /*t*/)
{
    // Time is checked before the event. With 1.0 second and a dt of 0.5 the first two updates
    // answer true, as 0.0 is not yet below zero, and the third ends the wait at -0.5.
    m_timeLeft -= dt;
    if (m_timeLeft < 0.0f) {
        return false;
    }
    CKXLevel* level = GetPatternLevel();
    // Event 0 stands for no event: such a wait ends by time alone.
    if (m_event != 0 && level != nullptr && level->GetEventFlag(m_event) != 0) {
        return false;
    }
    return true;
}

// --- SerializeUnitPattern ------------------------------------------------------------------------

CBasePattern* SerializeUnitPattern(Ostrel::CArchive& archive, CKXLevel* level, KXObjects::CKXBaseUnit* unit,
                                   CBasePattern* pattern)
{
    namespace ChunkIO = KXCommands::ChunkIO;
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kUnitPatternChunkId);
        bool hasPattern = pattern != nullptr;
        ChunkIO::SerializeByte(archive, hasPattern);
        if (hasPattern) {
            int32_t id = pattern->GetPatternId();
            archive.SerializeInt(id);
            // The objects the commands use go ahead of the state, and the read below takes them in
            // the same order.
            KXCommands::SerializeCommandObjects(archive, pattern);
            ChunkIO::CScoped state(archive, kUnitPatternStateChunkId);
            pattern->Serialize(archive);
        }
        archive.EndChunk();
        return pattern;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kUnitPatternChunkId);
    bool hasPattern = false;
    ChunkIO::SerializeByte(archive, hasPattern);
    CBasePattern* restored = nullptr;
    if (hasPattern) {
        const int32_t id = archive.ReadInt32();
        KXCommands::SerializeCommandObjects(archive, nullptr);
        // The state's chunk is opened first, so that a damaged header leaves nothing behind.
        ChunkIO::CScoped state(archive, kUnitPatternStateChunkId);
        restored = CPatternRegistry::Instance().CreatePattern(id, level, unit, 0);
        if (restored != nullptr) {
            // The order matters: the unit is set first so that Start can find it and its level,
            // then the steps are built, and only then is the stored state read over them.
            try {
                restored->SetUnit(unit);
                restored->BuildSteps();
                restored->SetRunning(true);
                restored->Serialize(archive);
            } catch (const Ostrel::CException&) {
                // Release rather than a plain delete, because it also stops the list and resets
                // the unit's activity.
                restored->Release();
                restored = nullptr;
            }
        }
        // Skips whatever was left unread, so a pattern that could not be created or restored does
        // not shift the data behind it.
        ChunkIO::SkipToEnd(archive, state);
    }
    ChunkIO::SkipToEnd(archive, chunk);
    return restored;
}

} // namespace KXPatterns

namespace KXCommands {

// --- ExecutePattern ------------------------------------------------------------------------------

ExecutePattern::ExecutePattern(KXPatterns::CBasePattern* pattern, bool copyText)
    : CBaseComand(0.0f), m_pattern(pattern), m_patternId(0), m_copyText(copyText)
{
}

// Only the id is kept here; the pattern is created by Start, when the unit and level are known.
ExecutePattern::ExecutePattern(int32_t patternId, bool copyText)
    : CBaseComand(0.0f), m_pattern(nullptr), m_patternId(patternId), m_copyText(copyText)
{
}

ExecutePattern::~ExecutePattern()
{
    DropPattern();
}

void ExecutePattern::DropPattern()
{
    if (m_pattern != nullptr) {
        KXPatterns::CBasePattern* pattern = m_pattern;
        // The member is cleared first, so a release that leads back here, or the destructor after
        // Release, finds nothing to release a second time.
        m_pattern = nullptr;
        pattern->Release();
    }
}

void ExecutePattern::CollectUsedObjects(std::vector<int32_t>& ids)
{
    if (m_pattern != nullptr) {
        m_pattern->CollectUsedObjects(ids);
    }
}

bool ExecutePattern::OnTelegram(KXObjects::CTelegram* telegram)
{
    // With no pattern to ask, the telegram is answered with true.
    return m_pattern == nullptr || m_pattern->OnTelegram(telegram);
}

void ExecutePattern::Start()
{
    CBaseComand::Start();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    // A pattern that is already held wins over the id, and id 0 creates nothing. When creation
    // fails, m_pattern stays null and the first Update ends the step.
    if (m_pattern == nullptr && m_patternId != 0) {
        m_pattern = CPatternRegistry::Instance().CreatePattern(m_patternId, GetLevel(), unit.get(), 0);
        if (m_pattern == nullptr) {
            return;
        }
    }
    if (m_pattern != nullptr) {
        m_pattern->SetUnit(unit.get());
        m_pattern->SetTriggers(GetTriggers());
    }
}

bool ExecutePattern::Update(float dt, float t)
{
    if (m_pattern == nullptr) {
        return false;
    }
    // Copied on each update, so a text the nested pattern changes while running reaches the owner
    // too.
    if (m_copyText && GetOwner() != nullptr) {
        GetOwner()->SetActionText(m_pattern->GetName());
    }
    return m_pattern->Update(dt, t);
}

void ExecutePattern::Release()
{
    DropPattern();
    delete this;
}

void ExecutePattern::Serialize(Ostrel::CArchive& archive)
{
    SerializeBase(archive);
    ChunkIO::CScoped chunk(archive, kChunkId);
    if (archive.IsWriting()) {
        bool hasPattern = m_pattern != nullptr;
        ChunkIO::SerializeByte(archive, hasPattern);
        if (hasPattern) {
            SerializeCommandObjects(archive, m_pattern);
            m_pattern->Serialize(archive);
        }
        return;
    }
    bool restored = false;
    try {
        bool hasPattern = false;
        ChunkIO::SerializeByte(archive, hasPattern);
        if (hasPattern) {
            SerializeCommandObjects(archive, nullptr);
            // Stored state is read only into a pattern this step already holds. With none to take
            // it, restored stays false.
            if (m_pattern != nullptr) {
                m_pattern->BuildSteps();
                m_pattern->SetRunning(true);
                m_pattern->Serialize(archive);
                restored = true;
            }
        }
    } catch (const Ostrel::CException&) {
        restored = false;
    }
    if (!restored) {
        // The step ends at its first update.
        DropPattern();
        // Clearing the id as well keeps a later Start from creating the pattern again.
        m_patternId = 0;
        SetRunning(false);
    }
    ChunkIO::SkipToEnd(archive, chunk);
}

} // namespace KXCommands
