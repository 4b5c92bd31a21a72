/*
 * Stores posted calls under a mutex and runs them, one per queued Drain, on the queue's thread.
 */
#include "Core/shell/ui/UiThreadQueue.h"

#include <utility>

namespace Rux::Shell
{
void CUiThreadQueue::Post(std::function<void()> call)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
}

void CUiThreadQueue::Drain()
{
    std::function<void()> call;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_calls.empty())
            return;
        call = std::move(m_calls.front());
        m_calls.pop_front();
    }
    // Runs outside the lock, so the call may itself Post without deadlocking.
    call();
}
} // namespace Rux::Shell
