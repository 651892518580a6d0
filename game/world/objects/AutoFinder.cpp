/*
 * Keeps a list of items and hands them to villagers that search for one. FindFor returns the
 * villager's reserved item while it is usable, or else reserves the nearest visible item that
 * nobody holds. Reservations map a villager id to an item and its remaining time, and they also
 * decide which hidden items RemoveDeadTargets shows again. That method has to run regularly, since
 * nothing else here makes a reservation expire.
 */
#include "game/world/objects/AutoFinder.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "game/world/level/KXLevel.h"

namespace KXObjects {

IAutoFinderObj::IAutoFinderObj(IGameObject* owner) : m_owner(owner) {}

IAutoFinderObj::~IAutoFinderObj()
{
    m_items.clear();
    m_reservations.clear();
}

void IAutoFinderObj::AddItem(IGameObject* item)
{
    // Nulls are kept out here and when loading, so the loops over m_items dereference without a
    // test.
    if (item != nullptr) {
        m_items.emplace_back(item);
    }
}

bool IAutoFinderObj::IsReserved(const IGameObject* item) const
{
    // The map is keyed by villager, so finding an item's holder takes a scan of all reservations.
    return std::any_of(m_reservations.begin(), m_reservations.end(),
                       [item](const auto& reservation) { return reservation.second.item == item; });
}

Ostrel::ref_ptr<IGameObject> IAutoFinderObj::GetReserved(IGameObject* villager) const
{
    const auto found = m_reservations.find(villager->GetId());
    if (found == m_reservations.end()) {
        return nullptr;
    }
    const Ostrel::ref_ptr<IGameObject>& item = found->second.item;
    if (item == nullptr || item->IsPendingRemoval() || !item->IsVisible()) {
        return nullptr;
    }
    return item;
}

Ostrel::ref_ptr<IGameObject> IAutoFinderObj::FindFor(IGameObject* villager)
{
    if (Ostrel::ref_ptr<IGameObject> reserved = GetReserved(villager); reserved != nullptr && reserved->GetRefCount() > 0) {
        return reserved;
    }
    const Ostrel::Geometry::CPoint from = villager->GetLocation();
    // Squared distances wrap as unsigned 32-bit numbers, as the search has always compared them.
    uint32_t bestDistance = 2147483647u;
    IGameObject* best = nullptr;
    for (const Ostrel::ref_ptr<IGameObject>& item : m_items) {
        if (IsReserved(item.get()) || item->IsPendingRemoval() || !item->IsVisible()) {
            continue;
        }
        const Ostrel::Geometry::CPoint to = item->GetLocation();
        // Wrapping does no harm to a negative offset: -3 becomes 4294967293, whose square wraps to
        // 9, and with dy = 4 the distance is 25.
        const uint32_t dx = static_cast<uint32_t>(to.x) - static_cast<uint32_t>(from.x);
        const uint32_t dy = static_cast<uint32_t>(to.y) - static_cast<uint32_t>(from.y);
        const uint32_t distance = dx * dx + dy * dy;
        // Strict, so the earliest of equally near items wins. An item 46341 units away along one
        // axis (square 2147488281) exceeds the starting limit and is not taken.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = item.get();
        }
    }
    if (best == nullptr || best->GetRefCount() <= 0) {
        return nullptr;
    }
    Reserve(villager->GetId(), best);
    return best;
}

void IAutoFinderObj::Reserve(int32_t villagerId, IGameObject* item)
{
    // Reserving again, even the same item, restarts the full time.
    m_reservations[villagerId] = SReservation{item, kReservationTime};
}

void IAutoFinderObj::RemoveDeadTargets(float dt)
{
    // Holds the dropped references until both walks are over, so erasing from m_items does not
    // release an item midway.
    std::vector<Ostrel::ref_ptr<IGameObject>> removed;
    for (auto item = m_items.begin(); item != m_items.end();) {
        // A hidden item stays hidden while reserved. One whose reservation runs out below is shown
        // at the next call.
        if (!(*item)->IsVisible() && !IsReserved(item->get())) {
            (*item)->SetVisible(true);
        }
        if ((*item)->IsPendingRemoval()) {
            removed.push_back(std::move(*item));
            item = m_items.erase(item);
        } else {
            ++item;
        }
    }
    for (auto reservation = m_reservations.begin(); reservation != m_reservations.end();) {
        reservation->second.timeLeft -= dt;
        // Exactly zero still holds: with steps of 0.5 the 240 seconds end at step 481.
        if (reservation->second.timeLeft < 0.0f) {
            reservation = m_reservations.erase(reservation);
        } else {
            ++reservation;
        }
    }
}

void IAutoFinderObj::Serialize(Ostrel::CArchive& archive)
{
    IGameObject* owner = m_owner.get();
    CKXLevel* level = owner != nullptr ? owner->GetLevel() : nullptr;
    if (level == nullptr) {
        Ostrel::ThrowException("IAutoFinderObj: Serialize Error!");
    }
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
    if (archive.IsWriting()) {
        // The count and the loop use the same copy, so the number written matches the references
        // that follow.
        const std::vector<Ostrel::ref_ptr<IGameObject>> items = m_items;
        archive.SerializeIntValue(static_cast<int32_t>(items.size()));
        for (const Ostrel::ref_ptr<IGameObject>& item : items) {
            level->SerializeObjectPtr(archive, item);
        }
        return;
    }
    if (chunk.GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    m_items.clear();
    m_reservations.clear();
    // Each reference takes at least its chunk header and its flag.
    constexpr int64_t kReferenceBytes = Ostrel::CFileChunk::HEADER_SIZE + 1;
    const int32_t count = archive.ReadInt32();
    // Checked in 64 bits against the bytes left in the chunk, so a damaged count is refused before
    // the loop starts.
    if (count < 0 || int64_t{count} * kReferenceBytes > chunk.GetEnd() - archive.Tell()) {
        Ostrel::ThrowException("IAutoFinderObj: Serialize Error!");
    }
    for (int32_t index = 0; index < count; ++index) {
        Ostrel::ref_ptr<IGameObject> item = level->SerializeObjectPtr(archive, nullptr);
        // References that resolve to nothing are skipped; the list may end up shorter than the
        // count.
        if (item != nullptr && item->GetRefCount() > 0) {
            m_items.push_back(std::move(item));
        }
    }
    chunk.Check();
}

} // namespace KXObjects
