#include "Core/worker/DocumentMutex.h"

#include "libraries/core/QLog.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Sanitizers.h"

namespace Rux::App
{
namespace
{
// Waits up to `limit` for the mutex. ThreadSanitizer does not see the
// steady-clock wait the standard library uses (pthread_mutex_clocklock), so
// it would report every release as one of a mutex never taken and miss what
// the mutex guards; in its builds the wait goes by the system clock, whose
// wait it does see.
bool TryLockFor(std::recursive_timed_mutex& mutex, std::chrono::milliseconds limit)
{
#if RUX_THREAD_SANITIZER
    return mutex.try_lock_until(std::chrono::system_clock::now() + limit);
#else
    return mutex.try_lock_for(limit);
#endif
}
} // namespace

bool CDocumentMutex::Wait(bool showMessage, CLockSite where, std::chrono::milliseconds limit)
{
    if (TryLockFor(m_mutex, limit))
    {
        if (m_depth++ == 0)
        {
            m_owner.store(std::this_thread::get_id());
            std::lock_guard<std::mutex> g(m_holderMutex);
            m_holder = std::string(where.function_name()) + ":" + std::to_string(where.line());
        }
        return true;
    }
    const std::string holder = Holder();
    QLog::LogEx(0, QLog::Warning, "Document mutex not acquired by %s:%u (held by %s)", where.function_name(),
                unsigned(where.line()), holder.empty() ? "unknown" : holder.c_str());
    if (showMessage)
        AfxMessageBox(kBusyText, MB_SYSTEMMODAL | MB_ICONERROR);
    return false;
}

void CDocumentMutex::Release()
{
    if (--m_depth == 0)
    {
        m_owner.store(std::thread::id());
        std::lock_guard<std::mutex> g(m_holderMutex);
        m_holder.clear();
    }
    m_mutex.unlock();
}

std::string CDocumentMutex::Holder() const
{
    std::lock_guard<std::mutex> g(m_holderMutex);
    return m_holder;
}
} // namespace Rux::App
