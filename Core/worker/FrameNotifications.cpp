/*
 * Keeps the entries of every id in one deque in arrival order, with the mutex held through each
 * method so that a search and its erase are one step. Push adds at the back and Take searches from
 * the front, so entries of one id leave oldest first, whatever other ids lie between them.
 */
#include "Core/worker/FrameNotifications.h"

#include <algorithm>

namespace Rux::App
{
void CFrameNotificationQueue::Push(sFrameNotification entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.push_back(std::move(entry));
}

std::optional<sFrameNotification> CFrameNotificationQueue::Take(Worker::eFrameNotification id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [id](const sFrameNotification& e) { return e.id == id; });
    if (it == m_entries.end())
        return std::nullopt;
    sFrameNotification entry = std::move(*it);
    m_entries.erase(it);
    return entry;
}

void CFrameNotificationQueue::PushFront(sFrameNotification entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The head of the whole deque is also ahead of this id's other entries, so the next Take of
    // the id returns this one.
    m_entries.push_front(std::move(entry));
}

std::size_t CFrameNotificationQueue::Count(Worker::eFrameNotification id) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::size_t(
        std::count_if(m_entries.begin(), m_entries.end(), [id](const sFrameNotification& e) { return e.id == id; }));
}

std::size_t CFrameNotificationQueue::Size() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries.size();
}

void CFrameNotificationQueue::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
}
} // namespace Rux::App
