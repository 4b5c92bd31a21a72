#pragma once
// Calls handed to the user-interface thread from another thread (the worker,
// a broadcast receiver), each run there once, in the order they were posted.
//
// Qt queues a posted call behind locks of its own that ThreadSanitizer does
// not see, so a call object built on the worker thread and run on the
// user-interface thread would look like a race. Here the call goes through a
// standard mutex: the poster appends it, and Qt is asked only to run Drain()
// on the queue's thread, a call that Qt builds and frees itself. One Drain is
// queued per call, so each call keeps its place among the thread's other
// events.
#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace Rux::Shell
{
class CUiThreadQueue : public QObject
{
    Q_OBJECT
public:
    explicit CUiThreadQueue(QObject* parent = nullptr) : QObject(parent) {}
    // Safe from any thread. Calls still queued when the queue goes are
    // dropped, as Qt drops the events of an object that is gone.
    void Post(std::function<void()> call);

private:
    Q_INVOKABLE void Drain();

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls;
};
} // namespace Rux::Shell
