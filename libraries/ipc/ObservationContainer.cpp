/*
 * Keeps one observation record as an owned byte payload beside its id, block type, record number
 * and times, and hands pieces of it back out. Set stores a record whose key and times the caller
 * knows; SetFromRecord first works these out from the record's bytes and then goes through Set.
 * CopyAs, CopyElementAs and ReadObject compare what they need with the payload size before they
 * copy, and return 1, or 0 when the bytes are not there.
 */
#include "libraries/ipc/ObservationContainer.h"

#include "libraries/core/Archive.h"
#include "libraries/core/TimeConversion.h"
#include "platform/win32/SystemTime.h"

#include <algorithm>
#include <cstring>

namespace
{
int32_t ReadInt32(const void* record, size_t offset)
{
    int32_t value = 0;
    // memcpy reads at any offset, also one not aligned for an int32_t. The bounds are left to the
    // caller; ReadInt checks them.
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}

// A list element: where the count sits, where the elements start and the fixed
// part the record must hold.
struct sElementLayout
{
    int elementSize;
    size_t minimum;
    size_t countAt;
    size_t firstAt;
    bool afterFirstList; // the 36-byte elements follow the list of 4-byte ones
};

// The element size is the lookup key, so each size may stand here once. In the first entry the
// count sits at byte 20 and the elements start at byte 28, so 28 bytes must be present before the
// count is read.
constexpr sElementLayout kElementLayouts[] = {
    {152, 28, 20, 28, false}, {48, 80, 76, 80, false},  {120, 60, 52, 60, false},
    {4, 112, 52, 112, false}, {36, 112, 56, 112, true},
};
} // namespace

QObsContainer::QObsContainer(const void* record, int length, int blockType, int recordNumber)
{
    SetFromRecord(record, length, blockType, recordNumber);
}

void QObsContainer::SetFromRecord(const void* record, int length, int blockType, int recordNumber)
{
    if (!record)
        return;
    // The key and time fields lie within the record head; a shorter record reads zeros there.
    std::vector<char> padded(static_cast<const char*>(record), static_cast<const char*>(record) + std::max(length, 0));
    if (padded.size() < kObsRecordHeadBytes)
        padded.resize(kObsRecordHeadBytes, 0);
    const CRUXTime time = GetRecordTime(blockType, padded.data());
    // No separate block time is known here, so the record time stands for both.
    Set(record, length, time, time, GetRecordSourceKey(blockType, padded.data(), recordNumber), blockType,
        recordNumber);
}

void QObsContainer::Set(const void* record, int length, const CRUXTime& recordTime, const CRUXTime& blockTime, int id,
                        int blockType, int recordNumber)
{
    if (!record)
        return;
    m_obsId = id;
    m_blockType = blockType;
    m_recordNumber = recordNumber;
    m_reserved = 0;
    m_recordTime = recordTime;
    m_blockTime = blockTime;
    const char* bytes = static_cast<const char*>(record);
    // A negative length leaves an empty payload, though id and times are set. The record must not
    // lie in m_payload itself, which assign overwrites.
    m_payload.assign(bytes, bytes + std::max(length, 0));
}

void QObsContainer::Clear()
{
    m_obsId = 0;
    m_blockType = 0;
    m_recordNumber = 0;
    m_reserved = 0;
    m_recordTime = CRUXTime();
    m_blockTime = CRUXTime();
    m_payload.clear();
}

int32_t QObsContainer::ReadInt(size_t offset) const
{
    // A field past the end reads as 0, so a missing count means an empty list.
    return offset + sizeof(int32_t) <= m_payload.size() ? ReadInt32(m_payload.data(), offset) : 0;
}

int QObsContainer::CopyAs(void* out, int size, eOnShort onShort) const
{
    if (!out || size <= 0)
        return 0;
    const size_t n = static_cast<size_t>(size);
    // A 40-byte record is the result-record header: it counts only with something after it.
    const bool longEnough = size == 40 ? m_payload.size() > n : m_payload.size() >= n;
    if (!longEnough)
    {
        if (onShort == ZeroFill)
            std::memset(out, 0, n);
        return 0;
    }
    std::memcpy(out, m_payload.data(), n);
    return 1;
}

int QObsContainer::CopyElementAs(void* out, int elementSize, int index) const
{
    if (!out || elementSize <= 0)
        return 0;
    const size_t n = static_cast<size_t>(elementSize);
    std::memset(out, 0, n);
    const sElementLayout* layout = nullptr;
    for (const sElementLayout& l : kElementLayouts)
        if (l.elementSize == elementSize)
            layout = &l;
    if (!layout || index < 0 || m_payload.size() < layout->minimum)
        return 0;
    const int32_t count = ReadInt(layout->countAt);
    // The index is not negative here, so a zero or negative count ends the call too.
    if (index >= count)
        return 0;
    size_t first = layout->firstAt;
    if (layout->afterFirstList)
    {
        // Byte 52 holds the number of 4-byte elements, which push the 36-byte ones back: with 3 of
        // them, element 1 starts at 112 + 12 + 36 = 160 and needs a payload of 196 bytes. A
        // negative number would become a huge size_t.
        const int32_t firstCount = ReadInt(52);
        if (firstCount < 0)
            return 0;
        first += 4 * static_cast<size_t>(firstCount);
    }
    // The count comes from another process: the element must also lie inside the record.
    const size_t at = first + n * static_cast<size_t>(index);
    if (at + n > m_payload.size())
        return 0;
    std::memcpy(out, m_payload.data() + at, n);
    return 1;
}

int QObsContainer::ReadObject(Rux::IResultObject& object) const
{
    constexpr size_t kHeader = sizeof(Rux::sResultRecordHeader);
    if (m_payload.size() <= kHeader)
    {
        // Lets the object settle as it does after a read that found nothing.
        (void)object.GetTime();
        return 0;
    }
    const std::vector<char> stream(m_payload.begin() + static_cast<std::ptrdiff_t>(kHeader), m_payload.end());
    try
    {
        Rux::ByteVectorArchive archive(stream);
        object.serialize_from(archive);
        return 1;
    }
    catch (const Rux::IArchiveException&)
    {
        return 0;
    }
}

void QObsContainer::CopyTo(CByteArray& bytes) const
{
    bytes.SetSize(static_cast<INT>(m_payload.size()));
    // data() of an empty vector may be null, so nothing is copied then.
    if (!m_payload.empty())
        std::memcpy(bytes.GetData(), m_payload.data(), m_payload.size());
}
