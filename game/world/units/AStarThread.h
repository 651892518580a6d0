#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "game/world/objects/GameObject.h"
#include "game/world/units/AStarPathFinder.h"

class CKXLevel;

// One path request: who asks, from where to where, and what the search found.
class CPathFindListItem {
public:
    // Starts at the requester's position. A coordinate that is not finite counts as 0.
    CPathFindListItem(Ostrel::ref_ptr<KXObjects::IGameObject> requester, int32_t urgent, float toX, float toY);

    Ostrel::ref_ptr<KXObjects::IGameObject> requester;
    float fromX = 0.0f;
    float fromY = 0.0f;
    float toX = 0.0f;
    float toY = 0.0f;
    bool found = false;
    bool done = false;
    std::vector<Ostrel::Geometry::CPoint> path;
    bool urgent = false;
    int32_t id = 0;
};

// The level's queue of path requests, served on the main thread: each level update delivers the
// requests whose search has ended and then searches on, within the frame budget of node updates
// over all requests together. One search runs at a time, at the head of the waiting requests; a
// long one spans frames and keeps its place, also across a rebuild of the walk grid.
class CAStarThread {
public:
    static constexpr int32_t kFirstId = 257;

    explicit CAStarThread(CKXLevel* level) noexcept : m_level(level) {}
    ~CAStarThread();
    CAStarThread(const CAStarThread&) = delete;
    CAStarThread& operator=(const CAStarThread&) = delete;

    // Creates the path finder with its buffers.
    void Init();
    CAStarPathFinder* GetPathFinder() const noexcept { return m_finder.get(); }

    // Cancels the requester's older requests, numbers the request one above the previous one and
    // queues it: right behind the head when urgent and the queue is not empty, else at the end.
    // Returns its id.
    int32_t Submit(std::unique_ptr<CPathFindListItem> request);
    // Removes every queued request of the requester; its search in progress is abandoned.
    void CancelRequestsOf(const KXObjects::IGameObject* requester);
    // Erases the request at that position; when it was being searched, the search is abandoned.
    void RemoveRequest(size_t position);
    // Runs the request's search as far as the budget allows; true when it ended.
    bool RunRequest(CPathFindListItem& request);
    // One frame's searching: the counter starts from 0, the search in progress goes on, then the
    // waiting requests from the head, until the budget is spent or a search spans the frame.
    void Process();
    // Hands every ended request back to its requester, then searches on (Process). A found path
    // the unit takes as its route (CKXBaseUnit::OnPathResult) brings it telegram 61 (payload: the
    // request id), a request it still waits for that found nothing telegram 62, both from the
    // level provider at once; a requester pending removal, or one that is no unit, gets nothing. Each ended request leaves the queue before its telegram goes out, so a
    // requester answering with a new request or a cancellation does not disturb the delivery.
    void DeliverResults();

    // The walk grid's bits go to the finder; the search in progress goes on with them.
    void CopyGrid(const CBitMask2D& walkGrid);

    // The queued requests' ids in queue order.
    std::vector<int32_t> GetQueuedIds() const;
    // The request being searched, null when none.
    const CPathFindListItem* GetCurrent() const noexcept { return m_current; }

private:
    void AbandonSearch() noexcept;

    CKXLevel* m_level;
    std::unique_ptr<CAStarPathFinder> m_finder;
    std::deque<std::unique_ptr<CPathFindListItem>> m_requests;
    CPathFindListItem* m_current = nullptr;
    int32_t m_lastId = kFirstId - 1;
};
