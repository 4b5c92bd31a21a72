#pragma once
// Notifications from the worker (and the status view) to the main frame.
//
// A notification that carries data travels with it: the sender pushes one
// entry holding the notification id, a command id and the payload bytes, then
// posts the id. The frame takes the oldest entry of that id when it handles
// the id, so every entry is consumed exactly once and an entry meant for one
// id can never be read by the handler of another.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace Rux::App
{
// The size of the payload a remote command carries (the line-selection
// record, the anchor command, the recording name, the driver-control archive
// is the exception: it may be longer).
inline constexpr std::size_t kRemoteCommandPayloadSize = 464;

// The notifications that carry an entry: remote discard, line selection,
// anchor command, recording name, driver control.
inline bool NotificationCarriesEntry(int id)
{
    return id == 149 || id == 150 || id == 151 || id == 154 || id == 167;
}

struct sFrameNotification
{
    int id = 0;
    int command = 0; // the menu command of id 155
    std::vector<uint8_t> payload;
};

// Thread-safe: the worker pushes, the user-interface thread takes.
class CFrameNotificationQueue
{
public:
    void Push(sFrameNotification entry);
    // The oldest entry of the id, removed; none when the id has no entry.
    std::optional<sFrameNotification> Take(int id);
    // Puts an entry back at the head of its id's entries (a handler that
    // could not apply it yet).
    void PushFront(sFrameNotification entry);
    std::size_t Count(int id) const;
    std::size_t Size() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::deque<sFrameNotification> m_entries;
};
} // namespace Rux::App
