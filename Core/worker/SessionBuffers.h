#pragma once
// The session and its history as the modules read them. "CTRL_SESSION_BUFFER"
// and "CTRL_SESSIONHISTORY_BUFFER" hold one block of type 0 each, with the
// whole serialised object as its single record; the block's time stamp tells
// a reader when it was written. The block only grows: a reader that mapped it
// keeps a valid view.
#include "Core/worker/WorkerDocument.h"
#include "libraries/ipc/IpcBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Rux::Worker
{
class CSessionBuffers
{
public:
    static constexpr const char* kSessionBufferName = "CTRL_SESSION_BUFFER";
    static constexpr const char* kSessionHistoryBufferName = "CTRL_SESSIONHISTORY_BUFFER";
    static constexpr uint32_t kSessionBlockSize = 51200;

    // Creates the two buffers with their block unless they were made; true
    // when both can be used.
    bool Init();
    // Writes the document's session and history into their buffers, made
    // first when needed. The caller holds the document mutex.
    void Write(const sWorkerDocument& doc);
    // Serialises an object into a session buffer's block 1 (grown, never
    // shrunk); false when the buffer could not be locked.
    static bool WriteSessionBlock(CIpcBuffer& buffer, const std::vector<uint8_t>& bytes);
    // The history's buffer as the modules map it (null until made); a reader
    // locks it as they do.
    CIpcBuffer* HistoryBuffer() { return m_sessionHistoryBuffer.get(); }

private:
    std::unique_ptr<CIpcBuffer> m_sessionBuffer;
    std::unique_ptr<CIpcBuffer> m_sessionHistoryBuffer;
};
} // namespace Rux::Worker
