/*
 * Polls result buffers for the newest record of chosen observations and copies it out under the
 * buffer's lock. Attach opens the buffer named by the definition; Read locks it, lets ReadLatest
 * search for a record with the attached id and a time other than that of m_latest, and then
 * refills the ring buffer under the same lock. The list does this for many readers, and its time
 * searches compare the copies from their last reads, not the present state of the buffers.
 */
#include "libraries/ipc/ObservationReader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

QObsReader::QObsReader() = default;

QObsReader::QObsReader(ObsRingBufferFactory ringBuffers) : m_ringBufferFactory(std::move(ringBuffers))
{}

QObsReader::~QObsReader() = default;

void QObsReader::Attach(const QObsSource& source, const void* image, size_t imageSize)
{
    // Id 0 stands for no observation. A definition that changed under the same id is not picked up
    // until Reset.
    if (m_def.id != 0 && m_def.id == source.id)
        return;
    if (m_def.id != 0 || m_buffer)
        Reset();
    m_def = source;
    m_def.code[sizeof m_def.code - 1] = '\0'; // at most 13 characters
    // An image shorter than the array leaves the rest as it was, which is zeros after Reset.
    std::memcpy(m_image.data(), image, std::min(imageSize, m_image.size()));
    m_blockType = RecordTypeOfObsType(source.type);
    m_buffer = std::make_unique<CIpcBuffer>(CString(m_def.code), 0);
    if (m_ringBufferFactory)
        m_ringBuffer = m_ringBufferFactory(m_image.data(), m_blockType);
}

void QObsReader::Reset()
{
    m_def = QObsSource{};
    m_image.fill(0);
    m_blockType = 0;
    m_buffer.reset();
    m_ringBuffer.reset();
    m_latest.Clear();
}

int QObsReader::Read()
{
    if (!m_buffer || m_def.id == 0)
        return 0;
    CIpcBufferLock lock(*m_buffer);
    if (!lock.Holds())
        return 0;
    int taken = 0;
    try
    {
        taken = ReadLatest();
    }
    catch (const std::exception&)
    {
        // A buffer left inconsistent by its module reads as nothing new.
        taken = 0;
    }
    // The lock moves on with the call, so the buffer stays locked between the copy of the record
    // and the refill.
    if (taken && m_ringBuffer)
        FillRingBuffer(std::move(lock));
    return taken;
}

bool QObsReader::FillRingBuffer(CIpcBufferLock held)
{
    if (!m_ringBuffer || !m_buffer)
        return false;
    return m_ringBuffer->LoadFromIpcBlock(m_def.id, *m_buffer, std::move(held));
}

void QObsReader::UpdateRingBuffer()
{
    if (m_ringBuffer)
        m_ringBuffer->RebuildIndex();
}

int QObsReader::ReadLatest()
{
    Rux::MultiIPCBuffer& buffer = m_buffer->GetBuffer();
    const uint32_t blocks = buffer.GetBlockCount();
    for (uint32_t i = 0; i < blocks; ++i)
    {
        if (static_cast<int>(buffer.GetBlockType(i)) != m_blockType)
            continue;
        // Blocks count from 1 in the calls on m_buffer and from 0 in those on buffer. Record
        // numbers start at 1 as well, hence r - 1 below.
        const int b = static_cast<int>(i) + 1;
        const uint32_t recordSize = buffer.GetRecordSize(i);
        // The record size comes from the module: one larger than its block is no
        // record, and the copy below is never sized by it.
        if (recordSize == 0 || recordSize > buffer.GetBlockSize(i))
            continue;
        int first = 1;
        int last = 0;
        if (buffer.IsRingBlock(i))
        {
            // Only the newest record of a ring block is looked at; if it belongs to another
            // observation, the search goes on with the next block.
            first = last = m_buffer->GetLastRecordNumber(b);
        }
        else
        {
            // The count comes from the module: records beyond the block are not read.
            last = static_cast<int>(std::min(buffer.GetRecordCount(i), buffer.GetCapacity(i)));
        }
        if (last <= 0)
            continue;

        // Key and time are read from the record head even when the record is shorter, so the copy
        // is padded with zeros. Set gets the true recordSize, which keeps the padding out of the
        // payload.
        std::vector<char> record(std::max<size_t>(recordSize, kObsRecordHeadBytes), 0);
        for (int r = first; r <= last; ++r)
        {
            std::memcpy(record.data(), buffer.GetRecordData(i, static_cast<uint32_t>(r - 1)), recordSize);
            if (GetRecordSourceKey(m_blockType, record.data(), 1) != m_def.id)
                continue;
            const CRUXTime time = GetRecordTime(m_blockType, record.data());
            // A different time counts as new, even an earlier one. An equal time ends the search
            // without a look at later blocks.
            if (time == m_latest.m_recordTime)
                return 0;
            SYSTEMTIME st{};
            m_buffer->GetBlockTime(b, &st);
            m_latest.Set(record.data(), static_cast<int>(recordSize), time, IpcSystemTimeToTime(st), m_def.id,
                         m_blockType, r);
            return 1;
        }
    }
    return 0;
}

void QObsReaderList::Resize(int n)
{
    const size_t size = static_cast<size_t>(std::max(n, 0));
    // Readers past the new size are destroyed, and pointers from GetAt to them end with them. A
    // negative n empties the list.
    if (size < m_readers.size())
        m_readers.resize(size);
    while (m_readers.size() < size)
        m_readers.push_back(std::make_unique<QObsReader>(m_ringBufferFactory));
}

bool QObsReaderList::AllAttached() const
{
    // An empty list counts as attached, as all_of is true for no elements.
    return std::all_of(m_readers.begin(), m_readers.end(),
                       [](const auto& reader) { return reader->GetObservationId() > 0 && reader->HasBuffer(); });
}

int QObsReaderList::IndexOf(int obsId) const
{
    // Id 0 finds the first reader that has nothing attached.
    for (size_t i = 0; i < m_readers.size(); ++i)
        if (m_readers[i]->GetObservationId() == obsId)
            return static_cast<int>(i);
    return -1;
}

bool QObsReaderList::ReadAll(std::vector<int>* changed)
{
    bool any = false;
    for (size_t i = 0; i < m_readers.size(); ++i)
    {
        if (m_readers[i]->Read())
        {
            any = true;
            if (changed)
                changed->push_back(static_cast<int>(i));
        }
    }
    return any;
}

int QObsReaderList::IndexOfEarliest() const
{
    int best = -1;
    for (size_t i = 0; i < m_readers.size(); ++i)
    {
        const CRUXTime& t = m_readers[i]->m_latest.m_recordTime;
        // Readers without a valid time are passed over, and of equal times the lowest index wins:
        // 10:05, invalid, 10:02, 10:02 gives 2.
        if (t.IsValid() && (best < 0 || t < m_readers[static_cast<size_t>(best)]->m_latest.m_recordTime))
            best = static_cast<int>(i);
    }
    return best;
}

int QObsReaderList::IndexOfLatest() const
{
    int best = -1;
    for (size_t i = 0; i < m_readers.size(); ++i)
    {
        const CRUXTime& t = m_readers[i]->m_latest.m_recordTime;
        // The strict comparison keeps the first of equal times: 10:05, 10:02, 10:05 gives 0.
        if (t.IsValid() && (best < 0 || m_readers[static_cast<size_t>(best)]->m_latest.m_recordTime < t))
            best = static_cast<int>(i);
    }
    return best;
}

void QObsReaderList::UpdateAllRingBuffers()
{
    for (const auto& reader : m_readers)
        reader->UpdateRingBuffer();
}
