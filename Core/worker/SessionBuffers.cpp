// The session buffers the modules read (see SessionBuffers.h).
#include "Core/worker/SessionBuffers.h"

#include "Core/worker/SettingsWriter.h"

#include "libraries/core/QLog.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "platform/win32/SystemTime.h"

#include <cstring>

namespace Rux::Worker
{
using namespace Rux::Protocol;

// A buffer that is already there is kept. One that could not be locked or created stays null and
// is tried again on the next call, which Write makes each time.
bool CSessionBuffers::Init()
{
    auto create = [](std::unique_ptr<CIpcBuffer>& buffer, const char* name) {
        if (buffer)
            return;
        try
        {
            auto created = std::make_unique<CIpcBuffer>(CString(name), 1);
            const CIpcBufferLock lock = LockSettingsBuffer(created.get());
            if (!lock.Holds())
                return;
            // The block is added only to a buffer that has none: a shared buffer laid out earlier
            // keeps its block, its size and its contents.
            if (created->GetBuffer().GetBlockCount() == 0)
            {
                const int type = int(SessionBlock::kType), size = int(kSessionBlockSize),
                          record = int(kSessionBlockSize);
                created->AddBlocks(1, &type, &size, &record);
            }
            // Taken over last, so an early return or an exception above leaves the member null and
            // not half made.
            buffer = std::move(created);
        }
        catch (const std::exception& e)
        {
            QLog::Log(QLog::Error, "CWorker: %s: %s", name, e.what());
        }
    };
    create(m_sessionBuffer, kSessionBufferName);
    create(m_sessionHistoryBuffer, kSessionHistoryBufferName);
    return m_sessionBuffer && m_sessionHistoryBuffer;
}

bool CSessionBuffers::WriteSessionBlock(CIpcBuffer& buffer, const std::vector<uint8_t>& bytes)
{
    const CIpcBufferLock lock = LockSettingsBuffer(&buffer);
    if (!lock.Holds())
        return false;
    MultiIPCBuffer& shared = buffer.GetBuffer();
    constexpr uint32_t kIndex = Index(SessionBlock::kSession);
    if (shared.GetBlockCount() < SessionBlock::kSession)
        return false;
    try
    {
        // An image of 60000 bytes makes a block of 51200 grow to 60000, and a later one of 100
        // bytes leaves it at 60000. The size is therefore read again below.
        if (shared.GetBlockSize(kIndex) < bytes.size())
            shared.ResizeBlock(kIndex, uint32_t(bytes.size()), false);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "CWorker::SendSessionSettings: %s not grown to %zu bytes: %s",
                  buffer.GetName().GetString(), bytes.size(), e.what());
        return false;
    }
    // The whole block is one record: the object, then zeros, so that nothing
    // of a longer earlier object is left behind it.
    const uint32_t size = shared.GetBlockSize(kIndex);
    if (shared.GetRecordSize(kIndex) != size)
        shared.SetRecordSize(kIndex, size);
    auto* data = static_cast<uint8_t*>(shared.GetBlockData(kIndex));
    if (!bytes.empty()) // an empty image has no data to copy
        std::memcpy(data, bytes.data(), bytes.size());
    // After the growth above the block is at least as large as the image, so the subtraction does
    // not wrap: 100 bytes in a block of 60000 leave 59900 to clear.
    std::memset(data + bytes.size(), 0, size - bytes.size());
    SYSTEMTIME now{};
    GetSystemTime(&now);
    // Stamped after the data but under the same lock, so a reader that takes the lock sees the two
    // together.
    buffer.SetBlockTime(SessionBlock::kSession, &now);
    shared.SetRecordCount(kIndex, 1);
    return true;
}

void CSessionBuffers::Write(const sWorkerDocument& doc)
{
    Init();
    std::vector<uint8_t> bytes;
    if (m_sessionBuffer && doc.setup.SessionImage(bytes))
        WriteSessionBlock(*m_sessionBuffer, bytes);
    if (m_sessionHistoryBuffer && doc.setup.SessionHistoryImage(bytes))
        WriteSessionBlock(*m_sessionHistoryBuffer, bytes);
}
} // namespace Rux::Worker
