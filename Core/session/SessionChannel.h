#pragma once
// CSessionChannel: the session (and the session's line history) travel to
// the real-time modules in named shared buffers of their own. The controller
// writes the object's archive form into the first block and stamps the block
// with the time of the write; a module reads the block and deserialises it
// only when the stamp differs from the last one it saw, so an unchanged
// buffer costs one lock and a 16-byte compare.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/win32/SystemTime.h"

class CIpcBuffer;
class CSession;
namespace SessionHistory
{
class CHistory;
}

class CSessionChannel
{
public:
    static constexpr const char* kSessionBuffer = "CTRL_SESSION_BUFFER";
    static constexpr const char* kHistoryBuffer = "CTRL_SESSIONHISTORY_BUFFER";
    static constexpr int kBlockSize = 51200;

    explicit CSessionChannel(std::string bufferName = kSessionBuffer);
    ~CSessionChannel();
    CSessionChannel(const CSessionChannel&) = delete;
    CSessionChannel& operator=(const CSessionChannel&) = delete;

    // Drops any client and the stamp; opens the buffer as a reader or as the
    // writer (which adds the data block). False when the buffer cannot be had.
    bool Open(bool reader);
    // Brings the session up to date; `changed` tells whether it was read.
    // False when the buffer cannot be opened or locked, or when the stored
    // form could not be read (the session then stays as it was).
    bool Read(CSession& session, bool* changed = nullptr);
    bool Write(CSession& session);
    // The line history channel ("CTRL_SESSIONHISTORY_BUFFER").
    bool Read(SessionHistory::CHistory& history, bool* changed = nullptr);
    bool Write(SessionHistory::CHistory& history);
    // Any object in its archive form, through the given serialiser.
    bool Read(const std::function<bool(CArchive&)>& load, bool* changed = nullptr);
    bool Write(const std::function<void(CArchive&)>& store);
    bool WriteRaw(const std::vector<uint8_t>& bytes);

    const SYSTEMTIME& GetStamp() const { return m_stamp; }

private:
    bool Store(const uint8_t* data, size_t length);

    std::string m_name;
    std::unique_ptr<CIpcBuffer> m_client;
    SYSTEMTIME m_stamp{};
    int64_t m_lastWrittenMs = 0;
};
