/*
 * Runs a treatment station for one villager at a time. Dropping a villager on it sells the
 * medicine and assigns the healing pattern; the patient is taken in later, when a HEAL_TAKE
 * telegram arrives. From then on Update holds the patient in place and raises the health until the
 * time is up or a HEAL_STEP from the patient ends it. BeginTreatment and EndTreatment are a pair:
 * hover, sound and the glint effect switched by the first are put back by the second.
 */
#include "game/world/buildings/KXAmbulance.h"

#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/Telegram.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSickAdmitBelow = 0.8f;
constexpr float kHealthyFrom = 0.95f;
// The health climbs a tenth faster than the time runs, so that it is full before the end.
constexpr float kHealingRate = 1.1f;
constexpr float kCuredShare = 0.9f;

// A patient may be gone while a pointer to it remains, so the reference count is checked as well
// as null.
bool Present(const IGameObject* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

// The layout point property placed in the layout object's box, unrounded.
Ostrel::Geometry::CVector2 PlacedPoint(Ostrel::Graphics::PlaceFile::CPlaceObject& object, const char* name)
{
    const PlaceSDK::CCustomPropertyValue& point = object.GetProperty(name, PlaceSDK::PropertyControlPoint);
    const Ostrel::Geometry::CVector2 topLeft = object.GetTopLeft();
    const Ostrel::Geometry::CVector2 size = object.GetSize();
    // The property is a share of the box: a box at (100, 200) sized 80 by 40 with the point (0.5,
    // 0.25) gives (140, 210).
    return {topLeft.x + size.x * point.controlPointX, topLeft.y + size.y * point.controlPointY};
}

void Say(CKXUnit& unit, const Ostrel::CString& text)
{
    unit.SetPattern(new KXPatterns::UnitSayWithFiasco(text), true, true);
}

void SayAsVillager(CKXUnit& unit, const char* key)
{
    const SUnitTextPerson person{unit.GetName(), unit.IsMale()};
    Say(unit, CKXLocaleManager::GetInstance().GetUnitText(key, &person));
}

} // namespace

CKXAmbulance::CKXAmbulance()
{
    SetVisible(false);
    SetHoverAble(true);
}

CKXAmbulance::~CKXAmbulance() = default;

CKXUnit* CKXAmbulance::PresentPatient() const noexcept
{
    return Present(m_patient.get()) ? m_patient.get() : nullptr;
}

Ostrel::ref_ptr<CKXUnit> CKXAmbulance::GetPatient() const
{
    return Ostrel::ref_ptr<CKXUnit>(m_patient.get());
}

void CKXAmbulance::EnableSound(bool enabled)
{
    if (CAmbientSound* sound = GetObjectSound()) {
        sound->SetEnabled(enabled);
    }
}

void CKXAmbulance::Draw()
{
    CGamePlaceObject::Draw();
}

void CKXAmbulance::DrawOverlay()
{
    for (CShowItemBase& item : m_moneyShow.GetItems()) {
        // Items with a negative age are kept in the list but not drawn.
        if (item.age >= 0.0f) {
            item.Draw();
        }
    }
}

void CKXAmbulance::Start()
{
    CKXLevel* level = GetLevel();
    if (Ostrel::Graphics::PlaceFile::CPlaceObject* object = GetPlaceObject()) {
        m_restPos = PlacedPoint(*object, kRestPoint);
    }
    // The money display gets whole map points, rounded half up, so 10.5 becomes 11; the patient is
    // placed at the unrounded rest point.
    m_moneyShow.Init(level, static_cast<int32_t>(std::floor(m_restPos.x + 0.5f)),
                     static_cast<int32_t>(std::floor(m_restPos.y + 0.5f)));
    ShowWishBalloon(EWish::WISH_MEDIKIT);
    PlayObjectSound(KXData::AMBULANCE, CGameObjectTarget(), kSoundRadius);
}

bool CKXAmbulance::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    auto* unit = dynamic_cast<CKXUnit*>(villager.get());
    CKXLevel* level = GetLevel();
    if (!Present(unit) || level == nullptr) {
        return true;
    }
    // Checked before the purchase, so a villager turned away from a busy station costs nothing.
    if (PresentPatient() != nullptr) {
        SayAsVillager(*unit, "SAY_IS_BUSY_HERE");
        return true;
    }
    const float health = unit->GetShownNeed(EUnitNeed::HEALTH);
    const bool admit = (unit->IsSick() && health < kSickAdmitBelow) || health < kHealthyFrom;
    if (!admit) {
        SayAsVillager(*unit, "SAY_IAM_HEALTHY");
        return true;
    }
    // Raised before the purchase, so the event counts even when the money is short.
    level->SetEventFlag(ELevelEvent::ON_SICK_UNIT_DROP_AMBULANCE, 1);
    const int32_t before = level->GetMoney();
    if (!level->BuyShopItem(EShopItems::SHOP_MEDICAL)) {
        Say(*unit, CKXLocaleManager::GetInstance().GetString("SAY_NO_MONEY_FOR_DRUGS"));
        return true;
    }
    // The price is taken from the change in money: 500 before and 450 after shows -50. A purchase
    // that cost nothing shows no item.
    const int32_t paid = before - level->GetMoney();
    if (paid >= 1) {
        m_moneyShow.AddMoneyItem(-paid);
    }
    // The villager is not the patient yet; that waits for the telegram handled below.
    unit->AssignPatternById(EPatternID::PATTERN_MEDICAL_HEALING, 1, true);
    return true;
}

bool CKXAmbulance::HandleTelegram(CTelegram* telegram)
{
    const int32_t id = telegram->GetId();
    // Other telegrams go to the base class. These two are reported as handled even when they are
    // ignored.
    if (id != ETelegramID::HEAL_STEP && id != ETelegramID::HEAL_TAKE) {
        return CGamePlaceObject::HandleTelegram(telegram);
    }
    const Ostrel::ref_ptr<IGameObject> sender = telegram->GetSender();
    if (!Present(sender.get())) {
        return true;
    }
    CKXUnit* patient = PresentPatient();
    if (id == ETelegramID::HEAL_STEP) {
        // Only the patient's own pattern ends its treatment: any other villager's healing
        // pattern that stops sends this as well.
        if (patient != nullptr && sender.get() == patient) {
            EndTreatment();
        }
        return true;
    }
    auto* unit = dynamic_cast<CKXUnit*>(sender.get());
    if (unit == nullptr) {
        return true;
    }
    // The busy check ran at the drop, so another villager may have been taken in since. That
    // treatment is closed first, which frees its patient and removes its effect before the handle
    // is overwritten.
    if (patient != nullptr) {
        EndTreatment();
    }
    BeginTreatment(Ostrel::ref_ptr<CKXUnit>(unit));
    return true;
}

void CKXAmbulance::BeginTreatment(Ostrel::ref_ptr<CKXUnit> unit)
{
    if (unit == nullptr) {
        return;
    }
    m_treatTime = 0.0f;
    // The healing rate in Update is worked out from this value, so it has to be taken before any
    // healing.
    m_startHealth = unit->GetShownNeed(EUnitNeed::HEALTH);
    m_patient = unit;
    unit->SetHoverAble(false);
    EnableSound(true);
    CKXLevel* level = GetLevel();
    Ostrel::Graphics::PlaceFile::CPlaceObject* object = GetPlaceObject();
    // The patient is already set, so the treatment goes on without the effect.
    if (level == nullptr || object == nullptr) {
        return;
    }
    const Ostrel::Geometry::CVector2 glint = PlacedPoint(*object, kGlintPoint);
    try {
        m_effectHandle = static_cast<int32_t>(level->GetGlintManager().CreateEffect(
            kEffectFile, nullptr,
            CGameObjectTarget(static_cast<float>(static_cast<int32_t>(glint.x)),
                              static_cast<float>(static_cast<int32_t>(glint.y))),
            true, 0.0f));
    } catch (const Ostrel::CException& exception) {
        // The treatment runs without its effect.
        Ostrel::LogError("WARNING: %s", exception.What());
    }
}

void CKXAmbulance::EndTreatment()
{
    if (CKXUnit* patient = PresentPatient()) {
        // The patient is shown, stood up and moved to the station's location before the telegram
        // goes out, and can be hovered again after it.
        patient->SetVisible(true);
        patient->SetActivity(EUnitActivity::STAND);
        const Ostrel::Geometry::CPoint location = GetLocation();
        patient->PlaceAt({static_cast<float>(location.x), static_cast<float>(location.y)});
        SendTelegram(patient, ETelegramID::HEAL_STEP, nullptr, 0.0f);
        patient->SetHoverAble(true);
        EnableSound(false);
    }
    // Kept outside the patient check, so the effect is removed even when the patient has gone.
    // Handle 0 means no effect.
    if (m_effectHandle != 0) {
        if (CKXLevel* level = GetLevel()) {
            level->GetGlintManager().RemoveEffect(static_cast<uint32_t>(m_effectHandle));
        }
        m_effectHandle = 0;
    }
    m_patient = nullptr;
}

void CKXAmbulance::Update(float dt, float time)
{
    CGamePlaceObject::Update(dt, time);
    // A hidden station does nothing here, so a treatment in progress stands still until it is
    // shown again.
    if (!IsVisible()) {
        return;
    }
    m_moneyShow.UpdateItems(dt);
    CKXUnit* patient = PresentPatient();
    if (patient == nullptr) {
        return;
    }
    // Position, activity and heading are set again on every update, so nothing else can move the
    // patient for long.
    patient->PlaceAt(m_restPos);
    patient->SetActivity(EUnitActivity::DOCTOR_REST);
    patient->SetHeading(kPi, true);
    m_treatTime += dt;
    const float healingTime = CDef::Get(KXDef::MEDICAL_POMOST_HEALING_TIME).floatValue;
    if (!(healingTime > 0.0f)) {
        // No healing time to spread the health over: cured at once.
        patient->SetNeed(EUnitNeed::HEALTH, 1.0f);
        patient->SetSick(false);
        EndTreatment();
        return;
    }
    // With a start health of 0.4 and a healing time of 10, the health rises by 0.066 a second and
    // makes up the missing 0.6 after about 9.1 seconds. The sickness ends just after 9 seconds and
    // the treatment at 10.
    patient->ChangeNeed(EUnitNeed::HEALTH, (1.0f - m_startHealth) / healingTime * dt * kHealingRate);
    if (m_treatTime > kCuredShare * healingTime) {
        patient->SetSick(false);
    }
    if (m_treatTime >= healingTime) {
        EndTreatment();
    }
}

void CKXAmbulance::OnBuy()
{
    MarkWalkGridDirty();
    // Goes straight to IGameObject's version and bypasses any in CGamePlaceObject.
    IGameObject::OnBuy();
}

bool CKXAmbulance::OnMouseOver(bool hover)
{
    return CGamePlaceObject::OnMouseOver(hover);
}

void CKXAmbulance::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    CKXLevel* level = GetLevel();
    if (archive.IsWriting()) {
        KXCommands::ChunkIO::BeginPlain(archive, kSaveChunkId);
        // The byte says whether a reference follows. Without a level none can be written, so the
        // flag is then false and the two stay in step.
        bool present = PresentPatient() != nullptr && level != nullptr;
        KXCommands::ChunkIO::SerializeByte(archive, present);
        if (present) {
            level->SerializeObjectPtr(archive, Ostrel::ref_ptr<IGameObject>(m_patient.get()));
        }
        KXCommands::ChunkIO::SerializeFloat(archive, m_startHealth);
        KXCommands::ChunkIO::SerializeFloat(archive, m_treatTime);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = KXCommands::ChunkIO::ReadPlain(archive, kSaveChunkId);
    bool present = false;
    KXCommands::ChunkIO::SerializeByte(archive, present);
    if (present) {
        if (level == nullptr) {
            Ostrel::ThrowException("%s", "");
        }
        const Ostrel::ref_ptr<IGameObject> object = level->SerializeObjectPtr(archive, nullptr);
        // A reference to anything but a villager reads as no patient, as a gone one does.
        auto* unit = dynamic_cast<CKXUnit*>(object.get());
        m_patient = Present(unit) ? unit : nullptr;
    }
    // Start health and elapsed time are both restored, so a loaded treatment goes on at the same
    // rate from where it stood.
    KXCommands::ChunkIO::SerializeFloat(archive, m_startHealth);
    KXCommands::ChunkIO::SerializeFloat(archive, m_treatTime);
    chunk.Check(archive);
}

void CKXAmbulance::OnShutdown()
{
    // Only the reference is dropped; the patient is not moved and gets no telegram, unlike in
    // EndTreatment.
    m_patient = nullptr;
    // The level takes its fonts with it: the station, released later, must not hold the last one.
    m_moneyShow.Clear();
    m_moneyShow.SetFont(nullptr);
}

void RegisterAmbulanceClass()
{
    using namespace Ostrel::Reflection;
    using T = CKXAmbulance;
    InitClass<T>("KXObjects::CKXAmbulance");
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

} // namespace KXObjects
