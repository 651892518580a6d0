/*
 * Runs a visiting customer from set-up to departure, including the part of CKXUnit it uses in
 * place of a villager's. Init prepares the unit, and Update then works in a fixed order: movement
 * and trails, patience, wishes, a waiting pattern and last the ticket. The ticket advances through
 * m_ticketState: SetTicket gives it, a telegram shows it as a wish, a click marks it asked, and a
 * later Update hands it over and finally drops it. The click changes just the state, so the
 * lottery is started from Update and not from input handling.
 */
#include "game/world/objects/CustomerUnit.h"

#include <algorithm>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/CustomerWishes.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/Balloons.h"
#include "game/world/units/LinearVehicle.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/trash/LotteryTicketManager.h"

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

constexpr float kCustomerBaseSpeed = 60.000004f;
constexpr float kCustomerMaxSpeed = 250.0f;
constexpr float kCustomerMinSpeed = 25.0f;
constexpr float kCustomerAge = 25.0f;
// The calendar counts ten units a year.
constexpr float kCalendarPerYear = 10.0f;
constexpr float kMotionSlotSeconds = 60.0f;

// Silent when there is no level, no data, or the level refuses the sound at the moment.
void PlayLevelSound(CKXLevel* level, KXData::ESoundID sound)
{
    if (level != nullptr && level->GetData() != nullptr && level->CanPlaySound(sound)) {
        level->GetData()->PlaySound(sound);
    }
}

Ostrel::Graphics::CSprite* WishIcon(CKXLevel* level, int32_t wish)
{
    return level != nullptr && level->GetData() != nullptr ? level->GetData()->GetProductIcon(wish) : nullptr;
}

} // namespace

// --- The villager's part a customer runs ---------------------------------------------------------

void CKXUnit::InitAsCustomer()
{
    m_render = std::make_unique<KXObjects::CKXUnitRender>(this);
    m_wishes = std::make_unique<CKXUnitWishes>(this);
    // All slots start at the neutral factor 1 before the motion factor is written into one of them
    // at the end.
    std::vector<SpeedModifier>& modifiers = GetSpeedModifiers();
    modifiers.assign(kSpeedSlots, SpeedModifier{1.0f, 0.0f});
    CKXLevel* level = GetLevel();
    m_age = static_cast<int32_t>(kCustomerAge);
    // Birth is set back from the calendar by 25 * 10 = 250 units, so at calendar 1000 the customer
    // was born at 750. Without a level the calendar counts as 0 and the birth time is -250.
    m_birthTime = (level != nullptr ? level->GetDateTime().GetCalendar() : 0.0f) - kCustomerAge * kCalendarPerYear;
    m_render->UpdateScale();
    SetSpeeds(kCustomerBaseSpeed, kCustomerMaxSpeed, kCustomerMinSpeed);
    SetActivity(EUnitActivity::WALK);
    m_carryItem = ECarryItem::CARRY_NOTHING;
    m_carryAmount = 1.0f;
    const std::pair<int32_t, float> motion = GetSpeedFactor(0);
    SetSpeedSlot(motion.first, motion.second, kMotionSlotSeconds);
}

void CKXUnit::UpdateAsCustomer(float dt, float t)
{
    // The speed limit is refreshed before the base update, so that a step taken there already uses
    // it.
    if (CLinearVehicle* vehicle = GetVehicle()) {
        vehicle->maxSpeed = ComputeSpeed();
    }
    KXObjects::CKXBaseUnit::Update(dt, t);
    m_activityClock += dt;
    if (GetActivity() != EUnitActivity::STAND_STILL) {
        UpdateLookAround(dt);
    }
    // The trails are fed after the base update and the look-around, so they record this frame's
    // directions and not the last one's.
    const Ostrel::Geometry::CVector2 heading = GetDirection();
    AccumulateTrailPoint(GetHeadingHistory(), dt, heading);
    AccumulateTrailPoint(m_headHistory, dt, m_lookDirection);
    UpdateBounds();
}

// A request waits here until the running command is gone. release() passes ownership to SetCommand
// and leaves m_requested empty, so the same pattern cannot be started twice.
void CKXUnit::StartRequestedPattern()
{
    if (GetCommand() == nullptr && m_requested != nullptr) {
        SetCommand(m_requested.release());
        m_patternDelay = 0.0f;
    }
}

namespace KXObjects {

// --- The customer ---------------------------------------------------------------------------------

CCustomerUnit::CCustomerUnit(CKXLevel* level) : CKXUnit(level, true)
{
    SetVisible(true);
    SetHoverAble(true);
    SetDraggable(false);
    SetSelectable(false);
}

CCustomerUnit::~CCustomerUnit()
{
    m_ticket = nullptr;
}

void CCustomerUnit::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    // The object's own set-up only: a customer has no personality, name or skills.
    IGameObject::Init(level, placeObject, id);
    InitAsCustomer();
}

void CCustomerUnit::Update(float dt, float t)
{
    UpdateAsCustomer(dt, t);
    // Patience stops at the first value below zero: 0.01 less a step of 0.016 gives -0.006 and
    // stays there. A negative value therefore means it has run out.
    if (m_patience >= 0.0f) {
        m_patience -= dt;
    }
    if (CKXUnitWishes* wishes = GetWishes()) {
        wishes->Update(dt);
    }
    StartRequestedPattern();
    if (HasValidTicket()) {
        HandOverTicket();
    }
}

// Called from Update while the ticket is valid. An asked ticket that cannot show yet stays in
// TICKET_ASKED and is tried again on the next Update. Once handed over, the ticket is watched
// until its lottery ends.
void CCustomerUnit::HandOverTicket()
{
    if (m_ticketState == TICKET_ASKED) {
        m_ticket->SetNeedsRunningLevel(false);
        if (m_ticket->CanShow()) {
            m_ticket->SetUnit(this);
            m_ticket->Activate();
            m_ticketState = TICKET_HANDED_OVER;
            CustomerWishes::Remove(*this, m_ticketWishId);
            m_ticketWishId = 0;
        }
    }
    if (m_ticketState != TICKET_ASKED && m_ticketState != TICKET_HANDED_OVER) {
        return;
    }
    // Reached with a wish still open when the ticket was asked for but CanShow refused: the
    // picture goes away at once, although the handover is still pending.
    if (m_ticketWishId != 0) {
        CustomerWishes::Remove(*this, m_ticketWishId);
        m_ticketWishId = 0;
    }
    const int32_t state = m_ticket->GetState();
    // The ticket's unit is set at the handover above. Testing it keeps a ticket that is idle
    // because it still waits, or that is bound to another unit, from being reset here.
    if ((state <= CLotteryTicket::STATE_IDLE || state >= CLotteryTicket::STATE_DONE) &&
        m_ticket->GetUnit().get() == this) {
        m_ticket->Reset();
        m_ticket = nullptr;
        // A customer that has meanwhile been given some other pattern keeps it; one still on the
        // ticket walk would have nothing left to wait for.
        if (GetCurrentPatternId() == kPatternTicketWalk) {
            GivePattern(kPatternGoAway);
        }
    }
}

void CCustomerUnit::ShowTicket()
{
    // A refusal changes nothing, so a later telegram can try again. The wish id doubles as the
    // mark that a picture is already up, which prevents a second one.
    if (!HasValidTicket() || m_ticketWishId != 0 || m_ticketState >= TICKET_ASKED || !m_ticket->CanShow()) {
        return;
    }
    Ostrel::Graphics::CSprite* sprite = m_ticket->GetIcon().sprite;
    if (sprite == nullptr) {
        sprite = WishIcon(GetLevel(), EWish::WISH_NOTE);
    }
    m_ticketWishId = CustomerWishes::AddSprite(*this, sprite);
    SetSelectable(true);
    m_ticketState = TICKET_SHOWN;
}

// TICKET_WISH counts as handled even when ShowTicket refuses. CUSTOMER_ANNOUNCE sets the flag
// first and still goes to the base class, whose answer is returned.
bool CCustomerUnit::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr) {
        return false;
    }
    switch (telegram->GetId()) {
    case ETelegramID::TICKET_WISH:
        ShowTicket();
        return true;
    case ETelegramID::CUSTOMER_ANNOUNCE:
        m_shopped = true;
        return CKXUnit::HandleTelegram(telegram);
    default:
        return CKXUnit::HandleTelegram(telegram);
    }
}

bool CCustomerUnit::OnMouseOver(bool dragging)
{
    CKXLevel* level = GetLevel();
    if (dragging) {
        Ostrel::ref_ptr<CBaseBaloon> balloon(new CSpriteBaloon(level, WishIcon(level, EWish::WISH_TO_COMMUNICATE), false));
        SetBalloon(balloon);
        balloon->visible = true;
        if (level != nullptr && level->GetUnitBalloons() != nullptr) {
            level->GetUnitBalloons()->ShowBaloon(balloon.get(), -1.0f);
        }
        return true;
    }
    if (level == nullptr || level->GetScreen() == nullptr) {
        return false;
    }
    const ILevelScreen::SMouse mouse = level->GetScreen()->GetMouse();
    if (!mouse.WasLeftPressed() || level->IsInputLocked() || !level->IsMouseInPlayArea()) {
        return false;
    }
    // A click on a ticket holder is used up as the request for the ticket, without the click
    // sound. From TICKET_ASKED on, further clicks get the ordinary sound.
    if (HasValidTicket() && m_ticketState < TICKET_ASKED) {
        m_ticketState = TICKET_ASKED;
        return false;
    }
    PlayLevelSound(level, IsMale() ? KXData::CUSTOMER_MALE_CLICK : KXData::CUSTOMER_FEMALE_CLICK);
    return true;
}

void CCustomerUnit::OnShutdown()
{
    m_ticket = nullptr;
    CKXUnit::OnShutdown();
}

void CCustomerUnit::GivePattern(int32_t id)
{
    // A pattern that cannot be made (its object is missing) leaves the customer free, so that the
    // manager hands it another at its next look.
    AssignPatternById(id, 1, true);
}

// The running command wins over a waiting request. A command that is not a CBasePattern has no id,
// so the request is looked at in that case too.
int32_t CCustomerUnit::GetCurrentPatternId() const
{
    if (const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(GetCommand())) {
        return pattern->GetPatternId();
    }
    if (const KXPatterns::CBasePattern* requested = GetRequestedPattern()) {
        return requested->GetPatternId();
    }
    return 0;
}

// Both limits belong to the middle and lower bags: 50 gives CARRY_BAG_1, 51 and 100 give
// CARRY_BAG_2, and 101 gives CARRY_BAG_3.
int32_t CCustomerUnit::BagForSpent(int32_t spent) noexcept
{
    if (spent > 100) {
        return ECarryItem::CARRY_BAG_3;
    }
    return spent <= 50 ? ECarryItem::CARRY_BAG_1 : ECarryItem::CARRY_BAG_2;
}

void CCustomerUnit::SetTicket(Ostrel::ref_ptr<CLotteryTicket> ticket)
{
    m_ticketState = TICKET_GIVEN;
    m_shopped = true;
    m_ticket = std::move(ticket);
}

// Stays true across the end of the lottery: first through STATE_DONE, then, after HandOverTicket
// has dropped the ticket, because there is none. A ticket bound to another unit is not done.
bool CCustomerUnit::IsTicketDone() const
{
    if (!HasValidTicket()) {
        return true;
    }
    return m_ticket->GetUnit().get() == this && m_ticket->GetState() == CLotteryTicket::STATE_DONE;
}

// The order of the fields is the save format, so reading and writing must stay in step. The chunk
// is open until the method returns and so encloses the ticket reference too.
void CCustomerUnit::Serialize(Ostrel::CArchive& archive)
{
    CKXUnit::Serialize(archive);
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
    archive.SerializeInt(m_moneyAtArrival);
    archive.SerializeInt(m_moneyLeft);
    if (archive.IsWriting()) {
        int32_t count = static_cast<int32_t>(m_reservedInts.size());
        archive.SerializeInt(count);
        for (int32_t& value : m_reservedInts) {
            archive.SerializeInt(value);
        }
    } else {
        const uint32_t count = archive.ReadCount(4);
        m_reservedInts.assign(count, 0);
        for (int32_t& value : m_reservedInts) {
            archive.SerializeInt(value);
        }
    }
    // Type and ticket state go through locals, so that a bad value from the save is rejected
    // before it reaches the members.
    int32_t type = m_customerType;
    archive.SerializeInt(type);
    ChunkIO::SerializeFloat(archive, m_patience);
    int32_t ticketState = m_ticketState;
    archive.SerializeInt(ticketState);
    ChunkIO::SerializeByte(archive, m_shopped);
    if (archive.IsReading()) {
        // Both select behaviour: a value no customer can have is a damaged save.
        if (type < ECustomerType::CUSTOMER_1 || type >= ECustomerType::COUNT) {
            throw Ostrel::CException("Customer record: bad customer type");
        }
        if (ticketState < TICKET_NONE || ticketState >= TICKET_STATE_COUNT) {
            throw Ostrel::CException("Customer record: bad ticket state");
        }
        m_customerType = type;
        m_ticketState = ticketState;
        // The wish id is not saved. With 0 here and the state still below TICKET_ASKED, ShowTicket
        // can put the picture up again.
        m_ticketWishId = 0;
    }
    Ostrel::ref_ptr<CLotteryTicket> ticket = SerializeTicketRef(GetLevel(), archive, m_ticket);
    if (archive.IsReading()) {
        m_ticket = std::move(ticket);
    }
}

} // namespace KXObjects

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<KXObjects::CCustomerUnit>()
{
    using T = KXObjects::CCustomerUnit;
    CTypeInfo** type = InitClass<T>("KXObjects::CCustomerUnit");
    RegisterBase<T, CKXUnit>();
    // Possible because the constructor's level argument defaults to null.
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXObjects {

void RegisterCustomerUnitClass()
{
    Ostrel::Reflection::RegisterClass<CCustomerUnit>();
}

} // namespace KXObjects
