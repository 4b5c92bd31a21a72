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
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}

CRUXTime ReadSystemTime(const void* record, size_t offset)
{
    SYSTEMTIME st{};
    std::memcpy(&st, static_cast<const char*>(record) + offset, sizeof st);
    return CRUXTime(SystemTimeToMjdTime(st));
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

constexpr sElementLayout kElementLayouts[] = {
    {152, 28, 20, 28, false}, {48, 80, 76, 80, false}, {120, 60, 52, 60, false},
    {4, 112, 52, 112, false}, {36, 112, 56, 112, true},
};
} // namespace

int GetRecordObservationId(int blockType, const void* record, int number)
{
    if (!record)
        return 0;
    switch (blockType)
    {
    case 6:
        return -number - 1000000;
    case 7:
        return -10003;
    case 8:
        return -10004;
    case 23:
        return -10001;
    case 41:
        return -10006;
    case 68:
        return -10002;
    case 99:
        return -10005;
    case 9: case 10: case 11: case 24: case 25: case 26: case 39: case 40: case 49: case 54: case 59: case 69:
    case 73: case 84: case 86: case 89: case 110:
        return ReadInt32(record, 16);
    case 35:
        return ReadInt32(record, 32);
    case 48: case 55: case 83: case 91: case 100: case 123:
        return ReadInt32(record, 20);
    case 87:
        return ReadInt32(record, 8);
    case 115: case 116:
        return ReadInt32(record, 4);
    default:
        return 0;
    }
}

CRUXTime GetRecordTime(int blockType, const void* record)
{
    if (!record)
        return CRUXTime();
    switch (blockType)
    {
    case 6: case 7: case 8: case 9: case 10: case 11: case 23: case 24: case 25: case 26: case 35: case 39:
    case 40: case 49: case 54: case 59: case 64: case 68: case 69: case 73: case 84: case 86: case 89: case 99:
    case 110:
        return ReadSystemTime(record, 0);
    case 41:
        return ReadSystemTime(record, 32);
    case 48: case 55: case 83: case 91: case 100: case 123:
        return ReadSystemTime(record, 2);
    case 115:
        return ReadSystemTime(record, 40);
    case 116:
        return ReadSystemTime(record, 24);
    case 87: {
        sMjdTime mjd;
        std::memcpy(&mjd.day, static_cast<const char*>(record) + 16, sizeof mjd.day);
        std::memcpy(&mjd.seconds, static_cast<const char*>(record) + 24, sizeof mjd.seconds);
        return CRUXTime(mjd);
    }
    default:
        return CRUXTime();
    }
}

int ObsTypeToBlockType(int t)
{
    if (t < 1 || t > 113)
        return 0;
    if ((t >= 14 && t <= 19) || (t >= 24 && t <= 29) || (t >= 37 && t <= 39) || t == 58 || t == 62 || t == 77 ||
        t == 89)
        return 0;
    switch (t)
    {
    case 20: return 9;
    case 30: case 31: case 32: case 68: case 69: return 35;
    case 33: return 10;
    case 34: return 23;
    case 35: return 6;
    case 36: return 26;
    case 41: return 7;
    case 42: return 8;
    case 43: case 44: case 45: return 39;
    case 46: case 47: case 48: return 40;
    case 50: case 80: return 48;
    case 53: return 54;
    case 54: case 64: case 65: return 55;
    case 55: return 59;
    case 60: return 69;
    case 63: case 98: case 112: return 73;
    case 73: return 83;
    case 74: return 84;
    case 75: return 87;
    case 76: return 91;
    case 78: case 79: return 89;
    case 90: return 100;
    case 96: return 110;
    case 110: return 115;
    case 111: return 116;
    case 113: return 123;
    default: return 11;
    }
}

QObsContainer::QObsContainer(const void* record, int length, int blockType, int recordNumber)
{
    SetFromRecord(record, length, blockType, recordNumber);
}

void QObsContainer::SetFromRecord(const void* record, int length, int blockType, int recordNumber)
{
    if (!record)
        return;
    // The id and time fields lie within the first 56 bytes; a shorter record cannot carry them.
    std::vector<char> padded(static_cast<const char*>(record),
                             static_cast<const char*>(record) + std::max(length, 0));
    if (padded.size() < 56)
        padded.resize(56, 0);
    const CRUXTime time = GetRecordTime(blockType, padded.data());
    Set(record, length, time, time, GetRecordObservationId(blockType, padded.data(), recordNumber), blockType,
        recordNumber);
}

void QObsContainer::Set(const void* record, int length, const CRUXTime& recordTime, const CRUXTime& blockTime,
                        int id, int blockType, int recordNumber)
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
    if (index >= count)
        return 0;
    size_t first = layout->firstAt;
    if (layout->afterFirstList)
    {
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
    if (!m_payload.empty())
        std::memcpy(bytes.GetData(), m_payload.data(), m_payload.size());
}
