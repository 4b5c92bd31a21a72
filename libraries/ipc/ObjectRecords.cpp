/*
 * Moves whole objects between memory and single blocks of a locked shared buffer. A result object
 * is first serialised into a private byte vector, then header and stream are copied into a plain
 * block or appended to a ring block; reading checks the stored length against the block before the
 * object sees a byte. The Detail functions serve the MFC templates of the header, which store the
 * bare stream without a header. Exceptions derived from std::exception end here as false or 0.
 */
#include "libraries/ipc/ObjectRecords.h"

#include <cstring>
#include <vector>

namespace Rux
{

namespace Detail
{

// Without b >= 1, block 0 would pass the count test and the callers' b - 1 would wrap to
// 4294967295.
bool IsUsableBlock(CIpcBuffer& buffer, int b)
{
    MultiIPCBuffer& m = buffer.GetBuffer();
    return b >= 1 && m.IsLocked() && static_cast<uint32_t>(b) <= m.GetBlockCount();
}

// Leaves the lock and block tests to the caller; WriteMfcObject makes them first. The length is
// not stored: after 100 bytes went into a 300-byte block, CopyFromBlock returns all 300, old tail
// included, so the object's Serialize must find its own end.
bool CopyToBlock(CIpcBuffer& buffer, int b, const CByteArray& bytes)
{
    try
    {
        MultiIPCBuffer& m = buffer.GetBuffer();
        const auto length = static_cast<uint32_t>(bytes.GetSize());
        const uint32_t i = static_cast<uint32_t>(b - 1);
        if (m.GetBlockSize(i) < length)
            m.ResizeBlock(i, length, true);
        // The block address is fetched after the resize, which may move the buffer. An empty array
        // may have no data pointer, so nothing is copied then.
        if (length > 0)
            std::memcpy(m.GetBlockData(i), bytes.GetData(), length);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool CopyFromBlock(CIpcBuffer& buffer, int b, CByteArray& bytes)
{
    if (!IsUsableBlock(buffer, b))
        return false;
    try
    {
        const MultiIPCBuffer& m = buffer.GetBuffer();
        const uint32_t i = static_cast<uint32_t>(b - 1);
        const uint32_t size = m.GetBlockSize(i);
        const void* src = m.GetBlockData(i); // checked against the mapping
        // SetSize takes a signed count, hence the upper limit. An empty block is a failure, not an
        // empty object.
        if (size < 1 || size > static_cast<uint32_t>(INT32_MAX))
            return false;
        bytes.SetSize(static_cast<INT>(size));
        std::memcpy(bytes.GetData(), src, size);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

} // namespace Detail

namespace
{

bool Serialise(const IResultObject& object, std::vector<char>& bytes)
{
    try
    {
        ByteVectorArchive archive(bytes);
        object.serialize_to(archive, 0);
        // Header and stream together must fit a 32-bit size, which leaves the stream at most
        // 4294967255 bytes.
        return bytes.size() <= UINT32_MAX - sizeof(sResultRecordHeader);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool Deserialise(IResultObject& object, const uint8_t* data, uint32_t length)
{
    try
    {
        // The archive reads a private copy, not the mapping. If serialize_from throws midway,
        // nothing here restores the object's former content.
        const std::vector<char> bytes(data, data + length);
        ByteVectorArchive archive(bytes);
        object.serialize_from(archive);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

} // namespace

sResultRecordHeader MakeResultHeader(const IResultObject& object, uint32_t length)
{
    // Zeroed first, so that the reserved fields, and day and seconds of an invalid time, go out as
    // 0.
    sResultRecordHeader h{};
    h.firstId = object.GetFirstId();
    h.secondId = object.GetSecondId();
    h.thirdId = object.GetThirdId();
    const CRUXTime time = object.GetTime();
    if (time.IsValid())
    {
        const sMjdTime mjd = time.GetMjdTime();
        h.mjd = mjd.day;
        h.seconds = mjd.seconds;
    }
    h.length = length;
    return h;
}

bool WriteResult(const IResultObject& object, CIpcBuffer& buffer, int b)
{
    if (!buffer.IsWriter() || !Detail::IsUsableBlock(buffer, b))
        return false;
    try
    {
        std::vector<char> payload;
        if (!Serialise(object, payload))
            return false;
        const auto length = static_cast<uint32_t>(payload.size());
        const sResultRecordHeader header = MakeResultHeader(object, length);
        MultiIPCBuffer& m = buffer.GetBuffer();
        const uint32_t i = static_cast<uint32_t>(b - 1);
        // A 1000-byte stream needs 1040 bytes; a smaller block grows to 1560, and streams of up to
        // 1520 bytes then fit without another resize.
        const uint64_t need = sizeof header + static_cast<uint64_t>(length);
        if (m.GetBlockSize(i) < need)
        {
            // Half again of what is needed, so that a slowly growing object
            // does not move the buffer on every write.
            const uint64_t grown = need * 3 / 2;
            // Reached when the need passes 2863311530 bytes, since the added half no longer fits
            // 32 bits.
            if (grown > UINT32_MAX)
                return false;
            m.ResizeBlock(i, static_cast<uint32_t>(grown), true);
        }
        auto* dst = static_cast<uint8_t*>(m.GetBlockData(i));
        std::memcpy(dst, &header, sizeof header);
        if (length > 0)
            std::memcpy(dst + sizeof header, payload.data(), length);
        if (m.GetCapacity(i) >= 1)
            m.SetRecordCount(i, 1);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Returns 1 only when the object was read. A stored length of 0 counts as no record, so a
// zero-filled block gives 0.
int ReadResult(IResultObject& object, CIpcBuffer& buffer, int b)
{
    if (!Detail::IsUsableBlock(buffer, b))
        return 0;
    try
    {
        const MultiIPCBuffer& m = buffer.GetBuffer();
        const uint32_t i = static_cast<uint32_t>(b - 1);
        const uint32_t size = m.GetBlockSize(i);
        // Also keeps the subtraction in the length test below from wrapping.
        if (size < sizeof(sResultRecordHeader))
            return 0;
        const auto* src = static_cast<const uint8_t*>(m.GetBlockData(i));
        sResultRecordHeader header;
        std::memcpy(&header, src, sizeof header);
        // The length comes from another process: the stream must lie inside
        // the block.
        if (header.length == 0 || header.length > size - sizeof header)
            return 0;
        return Deserialise(object, src + sizeof header, header.length) ? 1 : 0;
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

bool AddResultToRing(const IResultObject& object, CIpcBuffer& buffer, int b)
{
    if (!buffer.IsWriter() || !Detail::IsUsableBlock(buffer, b))
        return false;
    try
    {
        MultiIPCBuffer& m = buffer.GetBuffer();
        const uint32_t i = static_cast<uint32_t>(b - 1);
        if (!m.IsRingBlock(i))
            return false;
        std::vector<char> payload;
        if (!Serialise(object, payload))
            return false;
        const sResultRecordHeader header = MakeResultHeader(object, static_cast<uint32_t>(payload.size()));
        m.AddRingRecord(i, &header, sizeof header, payload.empty() ? nullptr : payload.data(),
                        static_cast<uint32_t>(payload.size()));
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool ReadResultFromRing(IResultObject& object, CIpcBuffer& buffer, int b, int record)
{
    if (!Detail::IsUsableBlock(buffer, b) || record < 1)
        return false;
    try
    {
        const MultiIPCBuffer& m = buffer.GetBuffer();
        const uint32_t i = static_cast<uint32_t>(b - 1);
        const uint32_t recordSize = m.GetRecordSize(i);
        if (!m.IsRingBlock(i) || recordSize < sizeof(sResultRecordHeader))
            return false;
        const auto* src = static_cast<const uint8_t*>(m.GetRecordData(i, static_cast<uint32_t>(record - 1)));
        sResultRecordHeader header;
        std::memcpy(&header, src, sizeof header);
        // recordSize is at least 40 here, so the subtraction cannot wrap: a 1040-byte record
        // allows a stream of 1000 bytes. Unlike in ReadResult, a length of 0 goes on to
        // Deserialise.
        if (header.length > recordSize - sizeof header)
            return false;
        return Deserialise(object, src + sizeof header, header.length);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

} // namespace Rux
