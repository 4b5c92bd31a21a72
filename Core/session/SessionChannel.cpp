/*
 * Carries serialised objects through one shared block, with a time stamp deciding whether a reader
 * has anything new to load. The typed overloads only wrap an object's Serialize; the generic Read
 * and Write handle the archive, and Store alone fills the block. The client is opened on first
 * use, and m_stamp, which Open resets, links one call to the next.
 */
#include "Core/session/SessionChannel.h"

#include <chrono>
#include <cstring>

#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcBufferLock.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/Clock.h"
#include "platform/win32/SystemTime.h"

CSessionChannel::CSessionChannel(std::string bufferName) : m_name(std::move(bufferName))
{}

CSessionChannel::~CSessionChannel() = default;

bool CSessionChannel::Open(bool reader)
{
    m_client.reset();
    // With the stamp zeroed, the next Read loads any block whose time is not all zero, even one
    // seen before reopening.
    m_stamp = SYSTEMTIME{};
    try
    {
        m_client = std::make_unique<CIpcBuffer>(CString(m_name.c_str()), reader ? 0 : 1);
        if (!reader)
        {
            CIpcBufferLock lock(*m_client);
            if (!lock.Holds())
                return false;
            const int type = 0, size = kBlockSize, record = kBlockSize;
            m_client->AddBlocks(1, &type, &size, &record);
        }
    }
    catch (const std::exception&)
    {
        m_client.reset();
        return false;
    }
    return true;
}

bool CSessionChannel::Read(const std::function<bool(CArchive&)>& load, bool* changed)
{
    if (!m_client && !Open(true))
        return false;
    std::vector<uint8_t> bytes;
    {
        CIpcBufferLock lock(*m_client);
        if (!lock.Holds())
            return false;
        if (changed)
            *changed = false;
        SYSTEMTIME stamp{};
        m_client->GetBlockTime(1, &stamp);
        if (std::memcmp(&stamp, &m_stamp, sizeof stamp) == 0)
            return true;
        bytes.resize(m_client->GetBlockDataLength(1));
        if (!bytes.empty())
            m_client->ReadBlock(1, bytes.data());
        // Taken before the load runs: a block that fails to load returns false once, then counts
        // as seen until the next write.
        m_stamp = stamp;
    }
    // Deserialised after unlocking: the writer is never held up by a reader.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 4096);
    const bool ok = load(ar);
    ar.Abort();
    if (changed)
        *changed = ok;
    return ok;
}

bool CSessionChannel::Read(CSession& session, bool* changed)
{
    return Read(
        [&](CArchive& ar) {
            session.SectionFlags = 0xFFFF;
            return session.Serialize(ar);
        },
        changed);
}

bool CSessionChannel::Store(const uint8_t* data, size_t length)
{
    if (!m_client && !Open(false))
        return false;
    CIpcBufferLock lock(*m_client);
    if (!lock.Holds())
        return false;
    Rux::MultiIPCBuffer& buffer = m_client->GetBuffer();
    if (buffer.GetBlockCount() == 0)
        return false;
    // The block only grows: 60000 bytes enlarge a 51200-byte block, and a later 10000 leave its
    // size alone. CIpcBuffer numbers this block 1, the underlying buffer numbers it 0.
    if (buffer.GetBlockSize(0) < length)
        buffer.ResizeBlock(0, static_cast<uint32_t>(length), false);
    m_client->WriteBlock(1, data, static_cast<UINT>(length));
    // The stamp strictly increases, so that two writes within one millisecond
    // are both seen by the modules.
    int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(Rux::platform::GetClockService().Now().time_since_epoch())
            .count();
    // With 1000 written last, a clock reading of 1000, or of 990 after being set back, gives 1001.
    // Open does not reset m_lastWrittenMs, so the order holds for the life of this object.
    if (now <= m_lastWrittenMs)
        now = m_lastWrittenMs + 1;
    m_lastWrittenMs = now;
    const SYSTEMTIME stamp = UnixMillisecondsToSystemTime(now);
    m_client->SetBlockTime(1, &stamp);
    buffer.SetRecordCount(0, 1);
    // A Read through this same object then finds its own write unchanged.
    m_stamp = stamp;
    return true;
}

bool CSessionChannel::Write(const std::function<void(CArchive&)>& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        store(ar);
        // The archive buffers up to 4096 bytes, so it must be closed before GetLength or the tail
        // would be missing.
        ar.Close();
    }
    const ULONGLONG length = file.GetLength();
    BYTE* data = file.Detach();
    const bool ok = Store(data, static_cast<size_t>(length));
    // Detach handed the memory over to this method, so it is freed here whether or not Store
    // succeeded.
    std::free(data);
    return ok;
}

bool CSessionChannel::Write(CSession& session)
{
    bool written = true;
    const bool stored = Write([&](CArchive& ar) {
        session.SectionFlags = 0xFFFF;
        written = session.Serialize(ar);
    });
    return stored && written;
}

bool CSessionChannel::WriteRaw(const std::vector<uint8_t>& bytes)
{
    return Store(bytes.data(), bytes.size());
}

bool CSessionChannel::Read(SessionHistory::CHistory& history, bool* changed)
{
    // The generic Read expects a bool, so a std::exception from Serialize is turned into false
    // here.
    return Read(
        [&](CArchive& ar) {
            // A damaged block leaves the history as it was.
            try
            {
                history.Serialize(ar);
                return true;
            }
            catch (const std::exception&)
            {
                return false;
            }
        },
        changed);
}

bool CSessionChannel::Write(SessionHistory::CHistory& history)
{
    return Write([&](CArchive& ar) { history.Serialize(ar); });
}
