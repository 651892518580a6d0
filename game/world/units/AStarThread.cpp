#include "game/world/units/AStarThread.h"

#include <algorithm>
#include <iterator>

#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"

CPathFindListItem::CPathFindListItem(Ostrel::ref_ptr<KXObjects::IGameObject> asking, int32_t urgentValue,
                                     float goalX, float goalY)
    : requester(std::move(asking)), goal{goalX, goalY}, urgent(urgentValue)
{
    if (requester != nullptr) {
        start = requester->GetPosition();
    }
}

void CAStarThread::Init()
{
    m_finder = std::make_unique<CAStarPathFinder>();
}

int32_t CAStarThread::Submit(std::unique_ptr<CPathFindListItem> request)
{
    if (request == nullptr) {
        return 0;
    }
    const KXObjects::IGameObject* requester = request->requester.get();
    if (!m_requests.empty() && m_requests.front()->requester.get() == requester) {
        // The first request is the one being searched: its search goes with it.
        ResetSearch();
    }
    std::erase_if(m_requests, [&](const std::unique_ptr<CPathFindListItem>& queued) {
        return queued->requester.get() == requester;
    });
    request->id = ++m_lastId;
    if (m_lastId == INT32_MAX) {
        m_lastId = 0;
    }
    const int32_t id = request->id;
    if (requester != nullptr) {
        m_waiting[requester] = id;
    }
    if (request->urgent != 0 && !m_requests.empty()) {
        m_requests.insert(std::next(m_requests.begin()), std::move(request));
    } else {
        m_requests.push_back(std::move(request));
    }
    return id;
}

void CAStarThread::DeliverResults()
{
    for (auto entry = m_requests.begin(); entry != m_requests.end();) {
        if (!(*entry)->done) {
            ++entry;
            continue;
        }
        const std::unique_ptr<CPathFindListItem> request = std::move(*entry);
        entry = m_requests.erase(entry);
        KXObjects::IGameObject* requester = request->requester.get();
        if (requester == nullptr) {
            continue;
        }
        const auto waiting = m_waiting.find(requester);
        if (waiting == m_waiting.end() || waiting->second != request->id) {
            continue;
        }
        m_waiting.erase(waiting);
        if (requester->IsPendingRemoval()) {
            continue;
        }
        KXObjects::IGameObject* sender = m_level != nullptr ? m_level->GetLevelProvider().get() : nullptr;
        if (request->found && !request->path.empty()) {
            if (m_pathReceiver != nullptr) {
                m_pathReceiver(*requester, request->path);
            }
            if (m_level != nullptr) {
                m_level->PostTelegram(sender, requester,
                                      KXObjects::ETelegramID::PATH_FOUND,
                                      Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(request->id)),
                                      -1.0f);
            }
        } else if (m_level != nullptr) {
            m_level->PostTelegram(sender, requester,
                                  KXObjects::ETelegramID::PATH_NOT_FOUND, nullptr, -1.0f);
        }
    }
}

void CAStarThread::CopyGrid(const CBitMask2D& walkGrid)
{
    if (m_finder == nullptr) {
        return;
    }
    m_finder->CopyGrid(walkGrid);
    ResetSearch();
}

void CAStarThread::ResetSearch() noexcept
{
    if (m_finder != nullptr) {
        m_finder->ResetSearch();
    }
}

bool CAStarThread::FinishRequest(int32_t id, bool found, std::vector<Ostrel::Geometry::CPoint> path)
{
    for (const std::unique_ptr<CPathFindListItem>& request : m_requests) {
        if (request->id == id) {
            request->found = found;
            request->path = std::move(path);
            request->done = true;
            return true;
        }
    }
    return false;
}

std::vector<int32_t> CAStarThread::GetQueuedIds() const
{
    std::vector<int32_t> ids;
    for (const std::unique_ptr<CPathFindListItem>& request : m_requests) {
        ids.push_back(request->id);
    }
    return ids;
}

int32_t CAStarThread::GetWaitingId(const KXObjects::IGameObject* requester) const
{
    const auto found = m_waiting.find(requester);
    return found != m_waiting.end() ? found->second : 0;
}
