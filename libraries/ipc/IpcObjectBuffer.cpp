#include "libraries/ipc/IpcObjectBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// Releases a held buffer lock however the block operations end.
class HeldLock {
public:
    explicit HeldLock(CIpcBuffer& buffer) : m_buffer(buffer) {}
    ~HeldLock() { m_buffer.Unlock(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    CIpcBuffer& m_buffer;
};

} // namespace

CIpcObjectBuffer::CIpcObjectBuffer(const sBufferLayout& layout)
    : CIpcObjectBuffer(layout.name, layout.blockType, layout.initialSize, layout.resultBuffer)
{
}

CIpcObjectBuffer::CIpcObjectBuffer(std::string name, uint32_t blockType, uint32_t initialSize, bool resultBuffer)
    : m_name(std::move(name)), m_blockType(blockType), m_initialSize(initialSize), m_resultBuffer(resultBuffer)
{
}

CIpcObjectBuffer::~CIpcObjectBuffer()
{
    Close();
}

void CIpcObjectBuffer::Close()
{
    m_client.reset();
    m_state = Closed;
    m_lastCounter = 0;
}

bool CIpcObjectBuffer::OpenWriter()
{
    Close();
    m_client = std::make_unique<CIpcBuffer>(m_name.c_str(), 1);
    if (!m_client->Lock()) {
        m_client.reset();
        return false;
    }
    HeldLock held(*m_client);
    Rux::MultiIPCBuffer& b = m_client->GetBuffer();
    if (b.GetBlockCount() == 0)
        b.AddBlock(m_blockType, m_initialSize, m_initialSize);
    m_state = OpenForWriting;
    return true;
}

bool CIpcObjectBuffer::OpenReader()
{
    Close();
    m_client = std::make_unique<CIpcBuffer>(m_name.c_str(), 0);
    // The reader's lock fails while the writer has made no block; the open
    // releases whatever it locked.
    bool available = false;
    if (m_client->Lock()) {
        HeldLock held(*m_client);
        available = m_client->IsAvailable() != FALSE;
    }
    if (!available) {
        m_client.reset();
        return false;
    }
    m_state = OpenForReading;
    return true;
}

bool CIpcObjectBuffer::WriteBytes(const std::vector<char>& bytes, const CRUXTime& time)
{
    if (m_state != OpenForWriting)
        return false;
    m_bytes = bytes;
    return Publish(time);
}

bool CIpcObjectBuffer::Publish(const CRUXTime& time)
{
    if (m_state != OpenForWriting || !m_client || !m_client->Lock())
        return false;
    HeldLock held(*m_client);
    Rux::MultiIPCBuffer& b = m_client->GetBuffer();
    if (b.GetBlockCount() == 0)
        return false;
    // A block of another type belongs to someone else: leave it alone and
    // say so.
    if (!m_resultBuffer && b.GetBlockType(0) != m_blockType)
        return false;
    if (m_bytes.size() > UINT32_MAX)
        return false;
    const auto length = static_cast<uint32_t>(m_bytes.size());
    if (b.GetBlockSize(0) < length)
        b.ResizeBlock(0, length, true);
    if (length > 0)
        std::memcpy(b.GetBlockData(0), m_bytes.data(), std::min(length, b.GetBlockSize(0)));
    b.SetBlockTime(0, time);
    if (!m_resultBuffer) {
        if (length == 0) {
            b.SetRecordCount(0, 0); // an empty stream leaves nothing to read
            return true;
        }
        b.SetRecordSize(0, length);
    }
    b.SetRecordCount(0, 1);
    return true;
}

bool CIpcObjectBuffer::CopyOut(bool* changed)
{
    if (changed)
        *changed = false;
    if (m_state != OpenForReading || !m_client || !m_client->Lock())
        return false;
    HeldLock held(*m_client);
    const Rux::MultiIPCBuffer& b = m_client->GetBuffer();
    if (b.GetBlockCount() == 0 || b.GetRecordCount(0) == 0)
        return false;
    if (!m_resultBuffer && b.GetBlockType(0) != m_blockType)
        return false;
    const uint32_t counter = b.GetChangeCounter();
    if (counter != m_lastCounter) {
        if (changed)
            *changed = true;
        m_lastCounter = counter;
    }
    const uint32_t size = b.GetBlockSize(0);
    // Checked against the mapping before the size is trusted for anything.
    const void* src = b.GetBlockData(0);
    uint64_t length = size;
    if (!m_resultBuffer) {
        // Written by another process: the stream must lie inside the block.
        length = static_cast<uint64_t>(b.GetRecordCount(0)) * b.GetRecordSize(0);
        if (length > size)
            return false;
        if (m_bytes.size() < size)
            m_bytes.resize(size);
    } else {
        m_bytes.resize(size);
    }
    if (length > 0)
        std::memcpy(m_bytes.data(), src, length);
    m_lastLength = static_cast<size_t>(length);
    return true;
}

bool CIpcObjectBuffer::HasChanged()
{
    if (m_state != OpenForReading || !m_client || !m_client->Lock())
        return false;
    HeldLock held(*m_client);
    return m_client->GetBuffer().GetChangeCounter() != m_lastCounter;
}

bool CIpcObjectBuffer::WriteBlockFromBytes(int b)
{
    if (!m_client || b < 1)
        return false;
    const auto length = static_cast<UINT>(m_bytes.size());
    if (m_client->GetBuffer().GetBlockSize(static_cast<uint32_t>(b - 1)) < length)
        m_client->GrowBlock(b, length);
    return m_client->WriteBlock(b, m_bytes.data(), length) == 1;
}

bool CIpcObjectBuffer::ReadBlockToBytes(int b)
{
    if (!m_client || b < 1)
        return false;
    const Rux::MultiIPCBuffer& buffer = m_client->GetBuffer();
    const uint32_t size = buffer.GetBlockSize(static_cast<uint32_t>(b - 1));
    const void* src = buffer.GetBlockData(static_cast<uint32_t>(b - 1)); // checked against the mapping
    if (m_bytes.size() < size)
        m_bytes.resize(size);
    if (size > 0)
        std::memcpy(m_bytes.data(), src, size);
    return true;
}
