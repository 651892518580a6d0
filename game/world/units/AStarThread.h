#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "game/world/objects/GameObject.h"
#include "game/world/units/AStarPathFinder.h"

class CKXLevel;

// One path request: who asks, from where to where, and what the search found.
class CPathFindListItem {
public:
    // Starts at the requester's position.
    CPathFindListItem(Ostrel::ref_ptr<KXObjects::IGameObject> requester, int32_t urgent, float goalX, float goalY);

    Ostrel::ref_ptr<KXObjects::IGameObject> requester;
    Ostrel::Geometry::CVector2 start;
    Ostrel::Geometry::CVector2 goal;
    bool found = false;
    bool done = false;
    std::vector<Ostrel::Geometry::CPoint> path;
    int32_t urgent = 0;
    int32_t id = 0;
};

// The level's queue of path requests. Requests are numbered as they come; a requester waits only
// for its newest one, and its older ones leave the queue. Finished requests go back to their
// requesters as telegrams during the level update.
// Stand-in: the villagers' A* search completes this queue with the time-sliced processing that
// finishes requests; until then only FinishRequest does.
class CAStarThread {
public:
    // Hands a delivered path to its requester.
    using PathReceiver = void (*)(KXObjects::IGameObject& requester, std::span<const Ostrel::Geometry::CPoint> path);

    explicit CAStarThread(CKXLevel* level) noexcept : m_level(level) {}

    // Creates the path finder and its buffers.
    void Init();
    CAStarPathFinder* GetPathFinder() const noexcept { return m_finder.get(); }

    // Cancels the requester's queued requests, numbers the request one above the previous one and
    // queues it: right behind the first waiting request when urgent and the queue is not empty,
    // else at the end. Returns its id.
    int32_t Submit(std::unique_ptr<CPathFindListItem> request);
    // Hands each finished request's path to its requester, which gets telegram 61 (payload: the
    // request id) when the search reached the goal with a path, else 62, from the level provider,
    // at once; a requester pending removal, or one that no longer waits for that request, gets
    // nothing. Finished requests leave the queue either way.
    void DeliverResults();

    // The walk grid's bits go to the finder, and the search in progress starts again on them.
    void CopyGrid(const CBitMask2D& walkGrid);
    void ResetSearch() noexcept;

    // Marks a queued request finished with the path found (a path reaches the goal when found);
    // false for an id that is not queued.
    bool FinishRequest(int32_t id, bool found, std::vector<Ostrel::Geometry::CPoint> path);

    // The queued requests' ids in queue order.
    std::vector<int32_t> GetQueuedIds() const;
    // The id of the newest request the object waits for, 0 when none.
    int32_t GetWaitingId(const KXObjects::IGameObject* requester) const;
    void SetPathReceiver(PathReceiver receiver) noexcept { m_pathReceiver = receiver; }

private:
    CKXLevel* m_level;
    std::unique_ptr<CAStarPathFinder> m_finder;
    std::list<std::unique_ptr<CPathFindListItem>> m_requests;
    // Per requester the request it waits for. Keyed by the object itself: a requester that goes
    // away takes its entry along when its last request is delivered or cancelled.
    std::unordered_map<const KXObjects::IGameObject*, int32_t> m_waiting;
    int32_t m_lastId = 0;
    PathReceiver m_pathReceiver = nullptr;
};
