/*
 * Runs the customers of a level: it makes them at random intervals, gives idle ones their next
 * pattern, lets one at a time ask for trash to be cleaned and sends some away. Update works in a
 * fixed order: complaints, then Sweep, which drops removed customers and counts tickets and
 * shoppers, then arrivals, which need that count and the level's permission flag. All of them
 * share m_customers, whose strong references keep a removed customer in the list until the next
 * Sweep. Start draws the first spawn countdown.
 */
#include "game/world/objects/CustomerManager.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/CustomerTypes.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelShells.h"
#include "game/world/objects/CustomerWishes.h"
#include "game/world/units/KXUnitsList.h"

namespace KXObjects {

namespace {

// A random value in [a, b]: r scaled by (2^32 + 1) / 2^64, in double precision; no draw when a = b.
float RandomBetween(float a, float b)
{
    if (a == b) {
        return a;
    }
    const uint32_t r = Ostrel::GetRandomGenerator().Next();
    // The factor is just above 1 / 2^32, so both ends can come out. With a = 10 and b = 20, r =
    // 2^31 gives 15.
    return static_cast<float>(static_cast<double>(a) +
                              (static_cast<double>(b) - static_cast<double>(a)) * static_cast<double>(r) *
                                  2.3283064370807974e-10);
}

const CDefValue& Def(KXDef::EDefine id)
{
    return CDef::Get(id);
}

} // namespace

CCustomerManager::CCustomerManager()
{
    SetVisible(false);
    SetHoverAble(false);
}

CCustomerManager::~CCustomerManager() = default;

void CCustomerManager::Start()
{
    ResetSpawnCountdown();
}

float CCustomerManager::ComplaintPeriod(int32_t trashCount) noexcept
{
    // No trash has a period of its own and stays out of the formula.
    if (trashCount < 1) {
        return kNoTrashPeriod;
    }
    // The share of 80 pieces, capped at 1; without the cap the square below would grow again
    // beyond 80 and complaints would become rarer.
    const float f = std::min(static_cast<float>(trashCount) * 0.0125f, 1.0f);
    // Falls with the square, from about 707 seconds at 1 piece through 185 at 40 (0.25 * 720 + 5)
    // to 5 at 80 or more.
    return (1.0f - f) * (1.0f - f) * 60.0f * 12.0f + 5.0f;
}

void CCustomerManager::ResetSpawnCountdown()
{
    const CDefValue& interval = Def(KXDef::CUSTOMERS_INTERVAL);
    // The lower limit holds even when the defined interval is shorter.
    m_countdown = std::max(RandomBetween(interval.vectorX, interval.vectorY), kMinimumCountdown);
    // The bounds behind the current countdown are remembered so that UpdateArrivals can tell when
    // the interval has been shortened.
    if (m_lastIntervalMin != interval.vectorX || m_lastIntervalMax != interval.vectorY) {
        m_lastIntervalMin = interval.vectorX;
        m_lastIntervalMax = interval.vectorY;
    }
}

int32_t CCustomerManager::PickCustomerType() const
{
    const CCustomerTypeTable& types = GetCustomerTypes();
    int64_t sum = 0;
    for (const CCustomerTypeData& type : types) {
        sum += type.weight;
    }
    // -1 means no type. The sum must be positive for the modulo below and is refused beyond the
    // signed 32-bit range.
    if (types.empty() || sum <= 0 || sum > INT32_MAX) {
        return -1;
    }
    int64_t left = static_cast<int64_t>(Ostrel::GetRandomGenerator().Next() % static_cast<uint32_t>(sum));
    for (size_t index = 0; index < types.size(); ++index) {
        // Weighted choice: with weights 5, 3 and 2 a draw of 6 leaves 1 after the first type and
        // -2 after the second, so index 1 is picked. A type of weight 0 is never picked.
        left -= types[index].weight;
        if (left < 0) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

Ostrel::ref_ptr<CCustomerUnit> CCustomerManager::CreateCustomer(int32_t type)
{
    CKXLevel* level = GetLevel();
    const CCustomerTypeTable& types = GetCustomerTypes();
    if (level == nullptr || type < 0 || static_cast<size_t>(type) >= types.size()) {
        Ostrel::LogError("WARNING: no customer of type %d can be made here", type);
        return nullptr;
    }
    // Zero stands for no free id, and also for a level without a units list.
    const int32_t id = level->GetUnitsList() != nullptr ? level->GetUnitsList()->NextFreeUnitId() : 0;
    if (id == 0) {
        Ostrel::LogError("WARNING: no unit id is free for a customer");
        return nullptr;
    }
    Ostrel::ref_ptr<CCustomerUnit> customer(new CCustomerUnit(level));
    customer->Init(level, nullptr, id);
    customer->Start();
    customer->SetCustomerType(type);
    const CCustomerTypeData& data = types[static_cast<size_t>(type)];
    int32_t money = data.moneyMin;
    // Equal bounds need no draw, and the test keeps the modulo from dividing by zero. The upper
    // bound is left out: 10 to 13 gives 10, 11 or 12.
    if (data.moneyMax != data.moneyMin) {
        const int64_t span = static_cast<int64_t>(data.moneyMax) - data.moneyMin;
        const uint32_t r = Ostrel::GetRandomGenerator().Next();
        money = static_cast<int32_t>(data.moneyMin + static_cast<int64_t>(r % static_cast<uint64_t>(std::llabs(span))));
    }
    customer->SetMoney(money, money);
    // The shared part is defined in minutes, the type's own part is added in seconds: 3 minutes
    // and a draw of 20 make 200.
    customer->SetPatience(Def(KXDef::GLOBAL_CUSTOMER_PATIENCE_MINS).floatValue * 60.0f +
                          RandomBetween(data.patienceMin, data.patienceMax));
    customer->PlaceAt({kArrivalX, kArrivalY});
    customer->UpdateBounds();
    customer->GivePattern(CCustomerUnit::kPatternGoShopping);
    // The customer joins the level and the list only after its type, money, patience, place and
    // first pattern are set.
    level->AddObject(customer);
    m_customers.push_back(customer);
    // Raised by the first customer only; later ones find the flag set.
    if (level->GetEventFlag(ELevelEvent::ON_FIRST_CUSTOMER) == 0) {
        level->SetEventFlag(ELevelEvent::ON_FIRST_CUSTOMER, 1);
    }
    return customer;
}

bool CCustomerManager::CanComplain(const CCustomerUnit& customer) const
{
    // Complaints run before Sweep, so the list may still hold customers that are being removed.
    if (customer.IsPendingRemoval() || customer.HasValidTicket()) {
        return false;
    }
    const int32_t pattern = customer.GetCurrentPatternId();
    if (pattern != CCustomerUnit::kPatternGoShopping && pattern != kPatternWander && pattern != kPatternBenchSit) {
        return false;
    }
    // A customer that already has a wish gets no second one.
    return CustomerWishes::IsEmpty(customer);
}

void CCustomerManager::UpdateComplaints(float dt)
{
    const int32_t trash = Def(KXDef::G_NUM_TRASHES).intValue;
    // Only the period changes and the elapsed time stays. With 200 seconds gone, a rise from 1
    // piece to 40 cuts the period from about 707 to 185 and the timer expires at once.
    if (trash != m_lastTrashCount) {
        m_lastTrashCount = trash;
        m_complaintTimer.period = ComplaintPeriod(trash);
    }
    m_complaintTimer.time += dt;
    m_complaintTimer.expired = m_complaintTimer.time >= m_complaintTimer.period;
    if (!m_complaintTimer.expired || m_customers.empty()) {
        return;
    }
    const size_t pick = Ostrel::GetRandomGenerator().Next() % m_customers.size();
    CCustomerUnit& customer = *m_customers[pick];
    // The timer is left expired here, so another customer is drawn at each update until one can
    // complain.
    if (!CanComplain(customer)) {
        return;
    }
    CustomerWishes::Add(customer, EWish::WISH_TRASH_CLEAN, kComplaintSeconds);
    Ostrel::CGameTimer& timer = m_complaintTimer;
    // The excess carries over: 190 seconds against a period of 185 leave 5. After a long wait the
    // rest may still exceed the period, and the next update tries again.
    timer.time = timer.time > timer.period ? timer.time - timer.period : 0.0f;
    timer.expired = timer.time >= timer.period;
}

void CCustomerManager::Sweep(int32_t& tickets, int32_t& shoppers)
{
    tickets = 0;
    shoppers = 0;
    // Goes first, so the loop below and the later steps of the update can use each entry without a
    // null test.
    std::erase_if(m_customers, [](const Ostrel::ref_ptr<CCustomerUnit>& customer) {
        return customer == nullptr || customer->IsPendingRemoval();
    });
    CKXAI* decisions = GetLevel() != nullptr ? GetLevel()->GetDecisionMaker() : nullptr;
    for (const Ostrel::ref_ptr<CCustomerUnit>& customer : m_customers) {
        // Counted before the test for free customers, so busy ones with a ticket count as well.
        if (customer->HasShownTicket()) {
            ++tickets;
        }
        // Only customers already busy shopping are counted. One sent shopping further down counts
        // from the next Sweep at the earliest.
        if (!customer->IsFree()) {
            if (customer->GetCurrentPatternId() == CCustomerUnit::kPatternGoShopping) {
                ++shoppers;
            }
            continue;
        }
        // Lost patience comes first, so such a customer leaves even if it has not shopped yet.
        if (customer->GetPatience() <= 0.0f) {
            customer->GivePattern(CCustomerUnit::kPatternGoAway);
        } else if (!customer->HasShopped()) {
            customer->GivePattern(CCustomerUnit::kPatternGoShopping);
        } else if (decisions != nullptr) {
            const int32_t pattern = decisions->PickPatternIdFromCategory(kCustomerCategory);
            // Zero means that no pattern was picked; the customer stays free and is asked about
            // again at the next Sweep.
            if (pattern != 0) {
                customer->GivePattern(pattern);
            }
        }
    }
}

void CCustomerManager::SendLeastPatientAway()
{
    CCustomerUnit* least = nullptr;
    for (const Ostrel::ref_ptr<CCustomerUnit>& customer : m_customers) {
        // One departure at a time: while anybody is on the way out, nobody else is sent.
        if (customer->GetCurrentPatternId() == CCustomerUnit::kPatternGoAway) {
            return;
        }
        // Customers that have not shopped are spared. With equal patience the earlier one in the
        // list goes.
        if (customer->HasShopped() && (least == nullptr || customer->GetPatience() < least->GetPatience())) {
            least = customer.get();
        }
    }
    if (least != nullptr) {
        least->GivePattern(CCustomerUnit::kPatternGoAway);
    }
}

void CCustomerManager::UpdateArrivals(float dt, int32_t shoppers)
{
    // The countdown stands still while enough customers are shopping.
    if (shoppers < Def(KXDef::CUSTOMERS_COUNT).intValue) {
        m_countdown -= dt;
        if (m_countdown < 0.0f &&
            static_cast<int64_t>(m_customers.size()) < Def(KXDef::CUSTOMERS_COUNT_MAX).intValue) {
            // Reset before the type is picked, so a failed pick costs a whole interval instead of
            // being retried at each update.
            ResetSpawnCountdown();
            const int32_t type = PickCustomerType();
            if (type != -1) {
                CreateCustomer(type);
            }
        } else if (m_countdown <= 0.0f) {
            // When the level is full, somebody is sent away to make room. The countdown stays
            // below zero meanwhile, so a new customer can come once Sweep has dropped the one that
            // left.
            SendLeastPatientAway();
        }
    }
    const CDefValue& interval = Def(KXDef::CUSTOMERS_INTERVAL);
    // A shortened interval takes effect soon instead of after the rest of the old wait: lowering
    // either bound is enough. Raised bounds wait for the next reset.
    if (interval.vectorX < m_lastIntervalMin || interval.vectorY < m_lastIntervalMax) {
        m_lastIntervalMin = interval.vectorX;
        m_lastIntervalMax = interval.vectorY;
        m_countdown = kShortenedCountdown;
    }
}

void CCustomerManager::Update(float dt, float /*time*/)
{
    UpdateComplaints(dt);
    int32_t tickets = 0;
    int32_t shoppers = 0;
    Sweep(tickets, shoppers);
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    // Published even while arrivals are not allowed.
    level->SetUserDataValue(kTicketCountSlot, tickets);
    if (level->GetEventFlag(ELevelEvent::ALLOW_CUSTOMERS) != 0) {
        UpdateArrivals(dt, shoppers);
    }
}

void CCustomerManager::SelectTicketCustomer(int32_t index)
{
    CCustomerUnit* found = nullptr;
    int32_t position = 0;
    for (const Ostrel::ref_ptr<CCustomerUnit>& customer : m_customers) {
        if (!customer->HasShownTicket()) {
            continue;
        }
        // Keeps the latest match, so an index beyond the end selects the last ticket: index 7
        // among three tickets gives the third.
        found = customer.get();
        if (position++ == index) {
            break;
        }
    }
    // The state only moves forward; a ticket already asked for or further on is left alone.
    if (found != nullptr && found->HasValidTicket() && found->GetTicketState() < CCustomerUnit::TICKET_ASKED) {
        found->SetTicketState(CCustomerUnit::TICKET_ASKED);
    }
}

Ostrel::ref_ptr<CCustomerUnit> CCustomerManager::FindNearestShoppedCustomer(const IGameObject* unit) const
{
    if (unit == nullptr) {
        return nullptr;
    }
    const Ostrel::Geometry::CVector2 from = unit->GetPosition();
    CCustomerUnit* nearest = nullptr;
    float best = 0.0f;
    for (const Ostrel::ref_ptr<CCustomerUnit>& customer : m_customers) {
        // The searching unit may itself be a customer and must not find itself.
        if (customer.get() == unit || !customer->HasShopped()) {
            continue;
        }
        const Ostrel::Geometry::CVector2 at = customer->GetPosition();
        const float dx = at.x - from.x;
        const float dy = at.y - from.y;
        const float distance = dx * dx + dy * dy;
        // Squared distances are enough for comparing. The first candidate is taken whatever its
        // distance, and ties keep the earlier one.
        if (nearest == nullptr || distance < best) {
            nearest = customer.get();
            best = distance;
        }
    }
    return Ostrel::ref_ptr<CCustomerUnit>(nearest);
}

void CCustomerManager::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
    // The order of the calls is the save format: this value, the floats, the customers and last
    // the complaint timer, the same for reading and writing. The spawn countdown is not part of
    // it.
    archive.SerializeInt(m_reservedValue);
    if (archive.IsWriting()) {
        int32_t count = static_cast<int32_t>(m_reservedFloats.size());
        archive.SerializeInt(count);
        for (float& value : m_reservedFloats) {
            KXCommands::ChunkIO::SerializeFloat(archive, value);
        }
        count = static_cast<int32_t>(m_customers.size());
        archive.SerializeInt(count);
        for (const Ostrel::ref_ptr<CCustomerUnit>& customer : m_customers) {
            GetLevel()->SerializeObjectPtr(archive, customer);
        }
    } else {
        m_reservedFloats.clear();
        m_customers.clear();
        // Four bytes is the size of one stored float.
        const uint32_t floats = archive.ReadCount(4);
        m_reservedFloats.resize(floats);
        for (float& value : m_reservedFloats) {
            KXCommands::ChunkIO::SerializeFloat(archive, value);
        }
        // Each reference record takes at least its chunk header.
        const uint32_t count = archive.ReadCount(12);
        for (uint32_t index = 0; index < count; ++index) {
            Ostrel::ref_ptr<IGameObject> object = GetLevel()->SerializeObjectPtr(archive, nullptr);
            auto* customer = dynamic_cast<CCustomerUnit*>(object.get());
            // A reference that resolves to nothing or to another kind of object is skipped, so
            // fewer customers than the stored count may come back.
            if (customer != nullptr && customer->GetRefCount() > 0) {
                m_customers.emplace_back(customer);
            }
        }
    }
    m_complaintTimer.Serialize(archive);
}

} // namespace KXObjects

namespace Ostrel::Reflection {

// Has to stand before RegisterCustomerManagerClass, whose call would otherwise instantiate the
// general template ahead of this specialization.
template <>
CTypeInfo** RegisterClass<KXObjects::CCustomerManager>()
{
    using T = KXObjects::CCustomerManager;
    CTypeInfo** type = InitClass<T>("KXObjects::CCustomerManager");
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXObjects {

void RegisterCustomerManagerClass()
{
    Ostrel::Reflection::RegisterClass<CCustomerManager>();
}

} // namespace KXObjects
