/*
 * Serves path requests one search at a time, spreading the work over frames by a shared count of
 * node updates. Submit queues a request, Process advances searches and marks ended ones done, and
 * the next DeliverResults takes those out, informs their requesters and calls Process again. Init
 * has to run before anything can be searched. The queue owns the requests, while m_current merely
 * points at the one whose search spans frames, so whatever removes that request must also clear
 * the pointer and the finder's running state.
 */
#include "game/world/units/AStarThread.h"

#include <climits>
#include <cmath>
#include <iterator>

#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXBaseUnit.h"

namespace {

float FiniteOrZero(float value) noexcept
{
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

// The start is read once, here; a requester that moves while waiting is still searched for from
// this position. Without a requester the start stays at (0, 0).
CPathFindListItem::CPathFindListItem(Ostrel::ref_ptr<KXObjects::IGameObject> asking, int32_t urgentValue,
                                     float goalX, float goalY)
    : requester(std::move(asking)), toX(FiniteOrZero(goalX)), toY(FiniteOrZero(goalY)), urgent(urgentValue != 0)
{
    // Tests the member, since the parameter has already been moved from.
    if (requester != nullptr) {
        const Ostrel::Geometry::CVector2 position = requester->GetPosition();
        fromX = FiniteOrZero(position.x);
        fromY = FiniteOrZero(position.y);
    }
}

CAStarThread::~CAStarThread()
{
    m_current = nullptr;
    m_requests.clear();
    if (m_finder != nullptr) {
        m_finder->FreeBuffers();
    }
}

void CAStarThread::Init()
{
    // Queued requests survive a second Init: the one that was being searched is not done, so
    // Process starts it afresh on the new finder.
    m_current = nullptr;
    m_finder = std::make_unique<CAStarPathFinder>();
}

int32_t CAStarThread::Submit(std::unique_ptr<CPathFindListItem> request)
{
    if (request == nullptr) {
        return 0;
    }
    // Leaves at most one request per requester in the queue. A null requester matches too, so
    // requests without one replace each other.
    CancelRequestsOf(request->requester.get());
    // Ids are not reused during a level; two billion requests later they start over.
    m_lastId = m_lastId == INT32_MAX ? kFirstId : m_lastId + 1;
    request->id = m_lastId;
    request->found = false;
    request->done = false;
    request->path.clear();
    // The head may be mid-search, so urgent requests go behind it. With A, B queued, urgent C
    // gives A, C, B, and a later urgent D gives A, D, C, B.
    if (request->urgent && !m_requests.empty()) {
        m_requests.insert(std::next(m_requests.begin()), std::move(request));
    } else {
        m_requests.push_back(std::move(request));
    }
    return m_lastId;
}

void CAStarThread::AbandonSearch() noexcept
{
    m_current = nullptr;
    if (m_finder != nullptr) {
        // If the finder stayed running, RunRequest would continue the old search and write its
        // path into the next request.
        m_finder->ResetSearch();
    }
}

void CAStarThread::CancelRequestsOf(const KXObjects::IGameObject* requester)
{
    if (m_current != nullptr && m_current->requester.get() == requester) {
        AbandonSearch();
    }
    for (size_t position = 0; position < m_requests.size();) {
        if (m_requests[position]->requester.get() == requester) {
            // The following request slides into this position, so the index stays put.
            RemoveRequest(position);
        } else {
            ++position;
        }
    }
}

void CAStarThread::RemoveRequest(size_t position)
{
    if (position >= m_requests.size()) {
        return;
    }
    if (m_requests[position].get() == m_current) {
        AbandonSearch();
    }
    m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(position));
}

bool CAStarThread::RunRequest(CPathFindListItem& request)
{
    if (m_finder == nullptr || CAStarPathFinder::GetNodeUpdates() >= CAStarPathFinder::GetNodeBudget()) {
        return false;
    }
    // A running search belongs to m_current, so while one runs, this must be called with that
    // request.
    const bool found = m_finder->IsRunning()
                           ? m_finder->ContinueSearch(request.path)
                           : m_finder->StartSearch(request.fromX, request.fromY, request.toX, request.toY, request.path);
    if (m_finder->IsRunning()) {
        m_current = &request;
        return false;
    }
    request.found = found;
    request.done = true;
    m_current = nullptr;
    return true;
}

void CAStarThread::Process()
{
    CAStarPathFinder::ResetNodeUpdates();
    if (m_finder == nullptr) {
        return;
    }
    if (m_current != nullptr && !RunRequest(*m_current)) {
        return;
    }
    // With a budget of 500, a first search ending after 180 updates leaves 320 for the next ones.
    // Ended requests stay queued until delivery and are skipped.
    for (const std::unique_ptr<CPathFindListItem>& request : m_requests) {
        if (request->done) {
            continue;
        }
        if (CAStarPathFinder::GetNodeUpdates() >= CAStarPathFinder::GetNodeBudget() || !RunRequest(*request)) {
            return;
        }
    }
}

void CAStarThread::DeliverResults()
{
    KXObjects::IGameObject* sender = m_level != nullptr ? m_level->GetLevelProvider().get() : nullptr;
    // Scans from the front again after each delivery because the handlers may change the queue.
    // Submit clears done, so requests added meanwhile do not prolong the loop.
    for (;;) {
        size_t position = 0;
        while (position < m_requests.size() && !m_requests[position]->done) {
            ++position;
        }
        if (position == m_requests.size()) {
            break;
        }
        // Out of the queue before anything is posted: the requester may submit or cancel at once.
        const std::unique_ptr<CPathFindListItem> request = std::move(m_requests[position]);
        m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(position));
        KXObjects::IGameObject* requester = request->requester.get();
        if (requester == nullptr || requester->IsPendingRemoval()) {
            continue;
        }
        auto* unit = dynamic_cast<KXObjects::CKXBaseUnit*>(requester);
        if (unit == nullptr) {
            continue;
        }
        if (request->found) {
            // A unit that refuses the path gets no telegram at all.
            if (unit->OnPathResult(request->id, request->path) && m_level != nullptr) {
                m_level->PostTelegram(sender, requester, KXObjects::ETelegramID::PATH_FOUND,
                                      Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(request->id)),
                                      -1.0f);
            }
        } else if (unit->GetPathRequest() == request->id && m_level != nullptr) {
            m_level->PostTelegram(sender, requester, KXObjects::ETelegramID::PATH_NOT_FOUND, nullptr, -1.0f);
        }
    }
    Process();
}

void CAStarThread::CopyGrid(const CBitMask2D& walkGrid)
{
    // Without a finder the grid is dropped, and a new finder starts all walkable, so the grid must
    // be copied after each Init.
    if (m_finder != nullptr) {
        m_finder->CopyGrid(walkGrid);
    }
}

std::vector<int32_t> CAStarThread::GetQueuedIds() const
{
    std::vector<int32_t> ids;
    ids.reserve(m_requests.size());
    for (const std::unique_ptr<CPathFindListItem>& request : m_requests) {
        ids.push_back(request->id);
    }
    return ids;
}
