/*
 * Takes a figurine from the grass to its place and points the camera at the result of the third
 * one. Finishing a figurine hides it and launches a fly object; the telegram that ends the flight
 * comes back to the figurine, which activates its place, and a visible place keeps raising its
 * level flag. Figurine and place are tied by their ids alone and look each other up through the
 * level, so neither stores a pointer. After a load the first update does the telegram's work. The
 * camera move is a pattern that queues a stay and then a scroll command.
 */
#include "game/world/decor/Figurines.h"

#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/sprite/SprFile.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/FlyObjects.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

constexpr int32_t kFlightEnded = CKXFlyObject::kFlightEndedTelegram;

// Null is accepted, so the result of a failed lookup or cast can be passed straight in. The count
// is read through the pointer, so the caller must hold its own reference during the call.
bool IsLiveObject(const Ostrel::CReferenced* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

bool IsFigurineId(int32_t id) noexcept
{
    // Works only while the six figurine ids are consecutive, as the fixed offset to the places
    // also assumes.
    return id >= FIGURINE_1 && id <= FIGURINE_6;
}

// The empty chunk of a figurine or a place, read as a scoped chunk.
void SerializeEmptyChunk(Ostrel::CArchive& archive)
{
    const Ostrel::CFileChunkEx chunk(archive, CKXScienceObj::kSaveChunkId, 0);
    // When reading, a negative start counts as a header that was cut short and is thrown, so the
    // load does not carry on past a missing chunk.
    if (archive.IsReading() && chunk.GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
}

int32_t StudyPatternOf(int32_t id) noexcept
{
    switch (id) {
    case FIGURINE_1:
        return EPatternID::PATTERN_SCIENCE_FIGURINE_1;
    case FIGURINE_2:
        return EPatternID::PATTERN_SCIENCE_FIGURINE_2;
    case FIGURINE_4:
        return EPatternID::PATTERN_SCIENCE_FIGURINE_4;
    case FIGURINE_5:
        return EPatternID::PATTERN_SCIENCE_FIGURINE_5;
    case FIGURINE_6:
        return EPatternID::PATTERN_SCIENCE_FIGURINE_6;
    // FIGURINE_3 lands here too: UseByUnit launches it before it asks for a pattern. For the
    // others, 0 makes UseByUnit refuse the villager.
    default:
        return 0;
    }
}

} // namespace

// --- The figurine --------------------------------------------------------------------------------

bool CKXGrassFigurine::ViewCentre(const CGamePlaceObject& object, Ostrel::Geometry::CVector2& centre)
{
    // Without a shape the output is left untouched, so callers that ignore the result set it to
    // (0, 0) first.
    const CPlaceObjectShape* shape = object.GetFirstViewShape();
    if (shape == nullptr) {
        return false;
    }
    const SObjectRect& box = shape->GetBounds();
    // The edges are summed before the halving, which keeps half pixels: left 10 and right 13 give
    // 11.5.
    centre = {static_cast<float>(box.left + box.right) * 0.5f, static_cast<float>(box.top + box.bottom) * 0.5f};
    return true;
}

Ostrel::ref_ptr<IGameObject> CKXGrassFigurine::GetPlace() const
{
    const CKXLevel* level = GetLevel();
    // The id is not checked against the figurine range here; OnScienceDone does that before it
    // asks.
    return level != nullptr ? level->GetObjectByID(GetId() + kPlaceIdOffset) : nullptr;
}

Ostrel::ref_ptr<CKXFlyObject> CKXGrassFigurine::CreateFlyObject(Ostrel::Graphics::CSprite* sprite, float targetX,
                                                               float targetY)
{
    CKXLevel* level = GetLevel();
    Ostrel::ref_ptr<CKXFlyObject> fly(new CKXFlyObject());
    fly->Init(level, nullptr, 0);
    fly->Start();
    Ostrel::Geometry::CVector2 start{0.0f, 0.0f};
    ViewCentre(*this, start);
    const Ostrel::Geometry::CVector2 target{targetX, targetY};
    // A place 300 pixels across and 400 down is 500 pixels away, so the flight takes about 1.67 s.
    // The straight distance sets the time, even though the spline may lead along a longer way.
    const float duration = std::hypot(target.x - start.x, target.y - start.y) * kSecondsPerPixel;
    // The figurine's own path replaces the icons' one; a missing layer or object throws.
    const PlaceSDK::CSplinePoints* path =
        level != nullptr ? FlightPaths::Find(*level, FlightPaths::kFigurinePath) : nullptr;
    // The path was looked up above, before anything reaches the level, so a throw there leaves no
    // half-prepared fly object behind in it. The spline follows FlyImage because it is set on the
    // flight fetched after that call.
    fly->FlyImage(sprite, start, target, duration);
    if (fly->GetFlight() != nullptr) {
        fly->GetFlight()->SetSpline(path);
    }
    if (level != nullptr) {
        level->AddObject(fly);
    }
    return fly;
}

void CKXGrassFigurine::OnScienceDone()
{
    // Hidden before any check, so the figurine leaves the grass even when its id is out of range
    // or its place is missing.
    SetVisible(false);
    if (!IsFigurineId(GetId())) {
        return;
    }
    const Ostrel::ref_ptr<IGameObject> place = GetPlace();
    auto* placed = dynamic_cast<CGamePlaceObject*>(place.get());
    CKXLevel* level = GetLevel();
    if (!IsLiveObject(placed) || level == nullptr) {
        return;
    }
    Ostrel::Geometry::CVector2 target{0.0f, 0.0f};
    ViewCentre(*placed, target);
    try {
        Ostrel::Graphics::CSprite* sprite = nullptr;
        if (level->GetData() != nullptr) {
            if (Ostrel::Graphics::SprFile::CSprFile* file = level->GetData()->GetSprFile("spr/objects.spr")) {
                sprite = file->GetSprite(kFlightSprite, true);
            }
        }
        const Ostrel::ref_ptr<CKXFlyObject> fly = CreateFlyObject(sprite, target.x, target.y);
        level->PlayObjectSound(KXData::JING_HIDDEN_OBJECT_FINDED, nullptr);
        level->SetSpeedMode(0);
        if (auto* listener = dynamic_cast<CTelegramListner*>(level->GetTelegramListenerPtr())) {
            // This registration is what brings the end of the flight back to HandleTelegram; until
            // then the place stays inactive.
            listener->AddListener(this, fly.get());
        }
    } catch (const Ostrel::CException& exception) {
        // Without its sprite or its path the figurine goes to its place at once, so that the
        // story can go on.
        Ostrel::LogError("ERROR: %s", exception.GetMessage().c_str());
        placed->SetActive(true);
    }
}

bool CKXGrassFigurine::HandleTelegram(CTelegram* telegram)
{
    if (telegram != nullptr && telegram->GetId() == kFlightEnded) {
        // The place is looked up again, as the flight carries no reference to it. A second
        // activation does no harm, since a place bursts only when it goes from inactive to active.
        const Ostrel::ref_ptr<IGameObject> place = GetPlace();
        if (IsLiveObject(place.get())) {
            place->SetActive(true);
        }
    }
    // The base gets every telegram, the handled one and null included, and its answer is the one
    // returned.
    return CKXScienceObj::HandleTelegram(telegram);
}

void CKXGrassFigurine::Start()
{
    const KXData::CKXData* data = GetLevel() != nullptr ? GetLevel()->GetData() : nullptr;
    if (data == nullptr) {
        return;
    }
    try {
        if (Ostrel::Graphics::SprFile::CSprFile* icons = data->GetSprFile("spr/product_icons.spr")) {
            ShowSpriteBalloon(icons->GetSprite("SKILL_SCIENCE", true));
        }
    } catch (const Ostrel::CException& exception) {
        // A missing icon costs only the balloon; the figurine can still be used.
        Ostrel::LogError("WARNING: '%s' has no balloon icon: %s", GetName().c_str(), exception.What());
    }
}

void CKXGrassFigurine::Update(float dt, float time)
{
    // Set by Serialize and acted on here, since the place and the chest may not have been read yet
    // while the figurine is loading. Clearing it first limits the check to one update per load.
    if (m_restored) {
        m_restored = false;
        // Flown before the save: hidden, and researched (the third: its chest opened).
        bool flown = !IsVisible() && GetResearchState() == RESEARCH_DONE;
        // The third is launched without research, so its own state proves nothing and the chest
        // answers for it. A hidden FIGURINE_3 with its chest at RESEARCH_DONE and switched off
        // counts as flown; with no chest it does not. The qualified IsActive reads the base flag
        // and bypasses any override.
        if (!IsVisible() && GetId() == FIGURINE_3 && GetLevel() != nullptr) {
            const auto* chest = dynamic_cast<const CKXScienceObj*>(GetLevel()->GetObjectByID(CHEST).get());
            flown = chest != nullptr && chest->GetResearchState() == RESEARCH_DONE && !chest->IGameObject::IsActive();
        }
        const Ostrel::ref_ptr<IGameObject> place = flown ? GetPlace() : nullptr;
        // A place that was already active in the save is left alone; one whose flight was cut off
        // by the save is shown with its burst.
        if (IsLiveObject(place.get()) && !place->IsActive()) {
            place->SetActive(true);
        }
    }
    CKXScienceObj::Update(dt, time);
}

bool CKXGrassFigurine::OnMouseOver(bool dragging)
{
    if (!IsActive()) {
        return false;
    }
    // Goes past CKXScienceObj straight to the placed object's hover handling.
    return CGamePlaceObject::OnMouseOver(dragging);
}

bool CKXGrassFigurine::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    if (!IsActive()) {
        return false;
    }
    auto* unit = dynamic_cast<CKXUnit*>(villager.get());
    if (GetId() == FIGURINE_3) {
        // Called directly, since no study will end and trigger it; the flight is under way before
        // the villager gets the pattern.
        OnScienceDone();
        auto* pattern = new KXPatterns::ScrollMapPtr(kLaunchStay, FOUNTAIN, kLaunchScrollMode);
        if (unit != nullptr) {
            unit->SetPattern(pattern, true, true);
        } else {
            // With no unit to hand the pattern to, the reference created above is dropped here, or
            // it would leak.
            pattern->Release();
        }
        return true;
    }
    const int32_t pattern = StudyPatternOf(GetId());
    // Only the state between purchase and finished study takes a villager; before and after it the
    // drop is refused.
    if (!IsVisible() || GetResearchState() != RESEARCH_BOUGHT || pattern == 0) {
        return false;
    }
    if (GetId() == FIGURINE_1 && GetLevel() != nullptr) {
        // Raised only once the drop has been accepted, and for the first figurine alone.
        GetLevel()->SetEventFlag(ELevelEvent::ON_UNIT_DROP_FIGURINE_1, 1);
    }
    if (unit != nullptr) {
        unit->AssignPatternById(pattern, 1, true);
    }
    return true;
}

void CKXGrassFigurine::Serialize(Ostrel::CArchive& archive)
{
    CKXScienceObj::Serialize(archive);
    SerializeEmptyChunk(archive);
    if (archive.IsReading()) {
        // Reached only when both records were read without a throw; writing a save leaves the flag
        // as it is.
        m_restored = true;
    }
}

// --- The place -----------------------------------------------------------------------------------

CKXFigurinePlace::CKXFigurinePlace()
{
    SetHoverAble(false);
    SetVisible(false);
    // SetActive shows the place only on a change from inactive, so this starting value is what
    // lets the first activation work.
    IGameObject::SetActive(false);
}

int32_t CKXFigurinePlace::EventOf(int32_t placeId) noexcept
{
    if (placeId < FIGURINE_1_PLACE || placeId > FIGURINE_6_PLACE) {
        return -1;
    }
    // Both id runs must be consecutive and in the same order: FIGURINE_1_PLACE + 2 gives
    // ON_FIGURINE_PLACE_1 + 2, the third flag.
    return ELevelEvent::ON_FIGURINE_PLACE_1 + (placeId - FIGURINE_1_PLACE);
}

void CKXFigurinePlace::SetActive(bool active)
{
    // The flag is read before it is changed at the end, so repeated activation adds no second
    // burst and deactivation skips the block without hiding the place.
    if (active && !IsActive()) {
        SetVisible(true);
        float x = 0.0f;
        float y = 0.0f;
        if (const CPlaceObjectShape* shape = GetFirstViewShape(); shape != nullptr && shape->GetObject() != nullptr) {
            x = shape->GetObject()->GetObject()->GetRect().m_x;
            y = shape->GetObject()->GetObject()->GetRect().m_y;
        }
        if (CKXLevel* level = GetLevel()) {
            try {
                // Fractions are cut towards zero, so 412.7 becomes 412. A burst that throws is
                // only logged, and the activation below still happens.
                level->CreateGlintObject(CGameObjectTarget(std::trunc(x), std::trunc(y)), kBurstFile, kBurstEmitter,
                                         true);
            } catch (const Ostrel::CException& exception) {
                Ostrel::LogError("WARNING: no place burst: %s", exception.What());
            }
        }
    }
    IGameObject::SetActive(active);
}

void CKXFigurinePlace::Update(float dt, float time)
{
    // Visibility is tested, not the active flag. CKXFountain waits for these flags, so a place
    // that never shows keeps the fountain dry.
    if (const int32_t event = EventOf(GetId()); IsVisible() && event >= 0 && GetLevel() != nullptr) {
        GetLevel()->SetEventFlag(event, 1);
    }
    CGamePlaceObject::Update(dt, time);
}

bool CKXFigurinePlace::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    // The villager is accepted but gets no pattern.
    return true;
}

void CKXFigurinePlace::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    SerializeEmptyChunk(archive);
}

} // namespace KXObjects

// --- The camera's pattern ------------------------------------------------------------------------

namespace KXCommands {

void ScrollMapCmd::Start()
{
    CBaseComand::Start();
    CKXLevel* level = GetLevel();
    const Ostrel::ref_ptr<KXObjects::IGameObject> target = level != nullptr ? level->GetObjectByID(m_target) : nullptr;
    if (target == nullptr) {
        // Shared by every command of this class, so only the first missing target of a run is
        // logged.
        static bool logged = false;
        if (!logged) {
            logged = true;
            Ostrel::LogError("WARNING: the map scroll's target %d is not in the level: the camera stays", m_target);
        }
        return;
    }
    // The level needs no check of its own here: without one, the target would have been null and
    // the method would have returned.
    const Ostrel::Geometry::CVector2 at = target->GetPosition();
    level->SetCameraTarget(CGameObjectTarget(std::trunc(at.x), std::trunc(at.y)), m_mode);
}

} // namespace KXCommands

namespace KXPatterns {

ScrollMapPtr::ScrollMapPtr(float stay, int32_t target, int32_t mode)
    : CBasePattern(0), m_stay(stay), m_target(target), m_mode(mode)
{
}

void ScrollMapPtr::Start()
{
    // Queued in this order so that the stay comes first: after FIGURINE_3 is launched the villager
    // stands for 1 s, and then the camera goes to FOUNTAIN.
    AddPattern(new UnitStayPtr(m_stay, "ACT_UNIT_STAY"));
    AddCommand(new KXCommands::ScrollMapCmd(m_target, m_mode));
}

} // namespace KXPatterns
