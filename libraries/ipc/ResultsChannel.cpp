/*
 * Carries one byte stream between processes in a block of a named buffer. Create makes the block
 * and Write replaces its content, while Open attaches to an existing buffer and Read copies the
 * stream out. Each access holds the buffer's lock, and the state keeps a writer from reading and a
 * reader from writing. Readers notice new content by comparing the buffer's change counter with
 * the one they remembered.
 */
#include "libraries/ipc/ResultsChannel.h"

#include <cstring>
#include <stdexcept>

namespace {

// Releases a lock the caller already holds; the constructor takes none. It must go out of scope
// before the client it refers to is reset.
class ResultsHeldLock {
public:
    explicit ResultsHeldLock(CIpcBuffer& buffer) : m_buffer(buffer) {}
    ~ResultsHeldLock() { m_buffer.Unlock(); }
    ResultsHeldLock(const ResultsHeldLock&) = delete;
    ResultsHeldLock& operator=(const ResultsHeldLock&) = delete;

private:
    CIpcBuffer& m_buffer;
};

constexpr uint32_t kInitialSize = 1024;

} // namespace

CResultsChannel::CResultsChannel(int block) : m_block(block)
{
    if (block < 1)
        throw std::invalid_argument("CResultsChannel: block numbers start at 1");
}

CResultsChannel::~CResultsChannel()
{
    Close();
}

void CResultsChannel::Close()
{
    m_client.reset();
    m_state = Closed;
    // A reopened channel compares against 0 again, not against the counter of the previous buffer.
    m_lastCounter = 0;
}

bool CResultsChannel::Create(const std::string& name, int blockType)
{
    Close();
    m_client = std::make_unique<CIpcBuffer>(name.c_str(), 1);
    if (!m_client->Lock()) {
        m_client.reset();
        return false;
    }
    {
        ResultsHeldLock held(*m_client);
        m_client->GetBuffer().AddBlock(static_cast<uint32_t>(blockType), kInitialSize, kInitialSize);
    }
    m_state = OpenForWriting;
    return true;
}

bool CResultsChannel::Open(const std::string& name)
{
    Close();
    m_client = std::make_unique<CIpcBuffer>(name.c_str(), 0);
    bool available = false;
    if (m_client->Lock()) {
        ResultsHeldLock held(*m_client);
        available = m_client->IsAvailable() != FALSE;
    }
    if (!available) {
        m_client.reset();
        return false;
    }
    m_state = OpenForReading;
    return true;
}

bool CResultsChannel::Write(const std::vector<char>& bytes, const CRUXTime& time)
{
    // Lock comes last, so a call refused by the earlier checks leaves no lock behind.
    if (!m_client || m_state != OpenForWriting || bytes.size() > UINT32_MAX || !m_client->Lock())
        return false;
    ResultsHeldLock held(*m_client);
    Rux::MultiIPCBuffer& b = m_client->GetBuffer();
    const auto length = static_cast<uint32_t>(bytes.size());
    // The block grows only when needed: 1500 bytes enlarge a 1024-byte block, while 300 bytes fit
    // and are marked by the record size alone.
    if (b.GetBlockSize(Index()) < length)
        b.ResizeBlock(Index(), length, true);
    const int copied = m_client->WriteBlock(m_block, bytes.data(), length);
    b.SetBlockTime(Index(), time);
    if (length == 0) {
        b.SetRecordCount(Index(), 0); // nothing to read
        return copied == 1;
    }
    b.SetRecordSize(Index(), length);
    b.SetRecordCount(Index(), 1);
    return copied == 1;
}

bool CResultsChannel::Read(std::vector<char>& bytes, bool& changed)
{
    changed = false;
    if (!m_client || m_state != OpenForReading || !m_client->Lock())
        return false;
    ResultsHeldLock held(*m_client);
    const Rux::MultiIPCBuffer& b = m_client->GetBuffer();
    if (b.GetRecordCount(Index()) == 0)
        return false;
    const uint32_t counter = b.GetChangeCounter();
    if (counter != m_lastCounter) {
        changed = true;
        m_lastCounter = counter;
    }
    const uint32_t size = b.GetBlockSize(Index());
    const void* src = b.GetBlockData(Index()); // checked against the mapping
    // Written by another process: the stream must lie inside the block.
    const uint64_t length = static_cast<uint64_t>(b.GetRecordCount(Index())) * b.GetRecordSize(Index());
    // The product is formed in 64 bits: 65536 records of 65536 bytes would wrap to 0 in 32 bits
    // and pass this check.
    if (length > size)
        return false;
    // The vector is never shrunk, so the stream's end is given by m_lastLength, not by
    // bytes.size().
    if (bytes.size() < size)
        bytes.resize(size);
    if (length > 0)
        std::memcpy(bytes.data(), src, length);
    m_lastLength = static_cast<size_t>(length);
    return true;
}

// Leaves the remembered counter alone, so a change keeps being reported until Read picks it up.
bool CResultsChannel::HasChanged()
{
    if (!m_client || m_state != OpenForReading || !m_client->Lock())
        return false;
    ResultsHeldLock held(*m_client);
    return m_client->GetBuffer().GetChangeCounter() != m_lastCounter;
}
