#include "libraries/ipc/IpcObjectBuffer.h"

#include "libraries/ipc/IpcBufferLock.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

CIpcObjectBuffer::CIpcObjectBuffer(const sBufferLayout& layout)
    : CIpcObjectBuffer(layout.name, layout.blockType, layout.initialSize, layout.resultBuffer)
{}

CIpcObjectBuffer::CIpcObjectBuffer(std::string name, uint32_t blockType, uint32_t initialSize, bool resultBuffer)
    : m_name(std::move(name)), m_blockType(blockType), m_initialSize(initialSize),
      m_kind(resultBuffer ? eKind::Results : eKind::Settings), m_resultBuffer(resultBuffer)
{}

CIpcObjectBuffer::CIpcObjectBuffer(eKind kind, int block, uint32_t initialSize)
    : m_blockType(0), m_initialSize(initialSize), m_kind(kind), m_resultBuffer(kind == eKind::Results), m_block(block)
{
    if (block < 1)
        throw std::invalid_argument("CIpcObjectBuffer: block numbers start at 1");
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
    auto client = std::make_unique<CIpcBuffer>(m_name.c_str(), 1);
    {
        CIpcBufferLock held(*client);
        if (!held.Holds())
            return false;
        Rux::MultiIPCBuffer& b = client->GetBuffer();
        if (m_kind == eKind::Channel || b.GetBlockCount() == 0)
            b.AddBlock(m_blockType, m_initialSize, m_initialSize);
    }
    m_client = std::move(client);
    m_state = OpenForWriting;
    return true;
}

bool CIpcObjectBuffer::OpenReader()
{
    Close();
    std::unique_ptr<CIpcBuffer> client;
    try
    {
        client = std::make_unique<CIpcBuffer>(m_name.c_str(), 0);
    }
    catch (const std::exception&)
    {
        // Its lock could not be made (the folder of the named objects is
        // full, say): not open, as while its writer has made nothing yet.
        return false;
    }
    // The reader's lock fails while the writer has made no block.
    {
        CIpcBufferLock held(*client);
        if (!held.Holds() || client->IsAvailable() == FALSE)
            return false;
    }
    m_client = std::move(client);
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

bool CIpcObjectBuffer::Publish(const char* data, size_t size, const CRUXTime& time)
{
    if (m_state != OpenForWriting || size > UINT32_MAX)
        return false;
    CIpcBufferLock held(*m_client);
    if (!held.Holds())
        return false;
    Rux::MultiIPCBuffer& b = m_client->GetBuffer();
    // An object buffer without its block has nothing to publish into; a
    // channel names its block itself, and a wrong number is the buffer's
    // invalid-index error.
    if (m_kind != eKind::Channel && b.GetBlockCount() <= Index())
        return false;
    // A settings block of another type belongs to someone else: leave it
    // alone and say so.
    if (m_kind == eKind::Settings && b.GetBlockType(Index()) != m_blockType)
        return false;
    const auto length = static_cast<uint32_t>(size);
    try
    {
        if (b.GetBlockSize(Index()) < length)
            b.ResizeBlock(Index(), length, true);
    }
    catch (const Rux::IpcBuffer::ResizeError&)
    {
        // The block cannot grow now (the folder of the named objects is
        // full, say): nothing is published, the block keeps what it had.
        return false;
    }
    const int copied = m_client->WriteBlock(m_block, data, length);
    b.SetBlockTime(Index(), time);
    if (m_kind != eKind::Results)
    {
        if (length == 0)
        {
            b.SetRecordCount(Index(), 0); // an empty stream leaves nothing to read
            return copied == 1;
        }
        b.SetRecordSize(Index(), length);
    }
    b.SetRecordCount(Index(), 1);
    return copied == 1;
}

bool CIpcObjectBuffer::CopyOut(std::vector<char>& into, bool* changed)
{
    if (changed)
        *changed = false;
    if (m_state != OpenForReading)
        return false;
    CIpcBufferLock held(*m_client);
    if (!held.Holds())
        return false;
    const Rux::MultiIPCBuffer& b = m_client->GetBuffer();
    if ((m_kind != eKind::Channel && b.GetBlockCount() <= Index()) || b.GetRecordCount(Index()) == 0)
        return false;
    if (m_kind == eKind::Settings && b.GetBlockType(Index()) != m_blockType)
        return false;
    const uint32_t counter = b.GetChangeCounter();
    if (counter != m_lastCounter)
    {
        if (changed)
            *changed = true;
        m_lastCounter = counter;
    }
    const uint32_t size = b.GetBlockSize(Index());
    // Checked against the mapping before the size is trusted for anything.
    const void* src = b.GetBlockData(Index());
    uint64_t length = size;
    if (m_kind != eKind::Results)
    {
        // Written by another process: the stream must lie inside the block.
        length = static_cast<uint64_t>(b.GetRecordCount(Index())) * b.GetRecordSize(Index());
        if (length > size)
            return false;
        if (into.size() < size)
            into.resize(size);
    }
    else
    {
        into.resize(size);
    }
    if (length > 0)
        std::memcpy(into.data(), src, length);
    m_lastLength = static_cast<size_t>(length);
    return true;
}

bool CIpcObjectBuffer::HasChanged()
{
    if (m_state != OpenForReading)
        return false;
    CIpcBufferLock held(*m_client);
    return held.Holds() && m_client->GetBuffer().GetChangeCounter() != m_lastCounter;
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
