#pragma once
// Whole objects in single blocks of a buffer: result records (a 40-byte
// header with the object's identifiers, time and stream length, then the
// stream) written as a block's only record or appended to a ring block, and
// framework objects serialised with an MFC archive.
//
// Every function wants a 1-based block number of the buffer and a caller that
// holds the buffer's lock (the writing ones a writer); otherwise, and on any
// error, they return false or 0 and leave the buffer alone.
#include "libraries/core/Archive.h"
#include "libraries/core/MemFiles.h"
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/IpcBuffer.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/ByteArray.h"

#include <cstddef>
#include <cstdint>

namespace Rux
{

struct sResultRecordHeader
{
    int32_t firstId;
    int32_t secondId;
    int32_t thirdId;
    uint32_t reserved1;
    int32_t mjd; // 0 for an invalid time
    uint32_t reserved2;
    double seconds;  // of the day; 0.0 for an invalid time
    uint32_t length; // of the stream that follows
    uint32_t reserved3;
};
static_assert(sizeof(sResultRecordHeader) == 40);
static_assert(offsetof(sResultRecordHeader, mjd) == 16);
static_assert(offsetof(sResultRecordHeader, seconds) == 24);
static_assert(offsetof(sResultRecordHeader, length) == 32);

// What a result object offers to these functions.
class IResultObject
{
public:
    virtual ~IResultObject() = default;
    virtual void serialize_to(IArchive& archive, int32_t version) const = 0;
    virtual void serialize_from(IArchive& archive) = 0;
    virtual CRUXTime GetTime() const = 0;
    virtual int32_t GetFirstId() const = 0;
    virtual int32_t GetSecondId() const = 0;
    virtual int32_t GetThirdId() const = 0;
};

bool WriteResult(const IResultObject& object, CIpcBuffer& buffer, int b);
int ReadResult(IResultObject& object, CIpcBuffer& buffer, int b);
bool AddResultToRing(const IResultObject& object, CIpcBuffer& buffer, int b);
bool ReadResultFromRing(IResultObject& object, CIpcBuffer& buffer, int b, int record);

// The stream of a result record as it is written (header built from the object).
sResultRecordHeader MakeResultHeader(const IResultObject& object, uint32_t length);

namespace Detail
{
bool IsUsableBlock(CIpcBuffer& buffer, int b);
bool CopyToBlock(CIpcBuffer& buffer, int b, const CByteArray& bytes);
bool CopyFromBlock(CIpcBuffer& buffer, int b, CByteArray& bytes);
} // namespace Detail

// Object: anything with Serialize(CArchive&).
template <class Object> int SaveToByteArray(CByteArray& bytes, Object& object, int growBy)
{
    try
    {
        CByteArrayFile file(growBy > 0 ? static_cast<UINT>(growBy) : 1024u);
        file.Attach(&bytes);
        {
            CArchive archive(&file, CArchive::store, 4096);
            object.Serialize(archive);
            archive.Close();
        }
        file.Detach();
        return 1;
    }
    catch (...)
    {
        return 0;
    }
}

template <class Object> int LoadFromByteArray(Object& object, const CByteArray& bytes)
{
    if (bytes.IsEmpty())
        return 1;
    try
    {
        CByteArray copy(bytes);
        CByteArrayFile file;
        file.Attach(&copy, FALSE);
        {
            CArchive archive(&file, CArchive::load, 4096);
            object.Serialize(archive);
            archive.Close();
        }
        file.Detach();
        return 1;
    }
    catch (...)
    {
        return 0;
    }
}

template <class Object> bool WriteMfcObject(Object& object, CIpcBuffer& buffer, int b, int growBy)
{
    if (!buffer.IsWriter() || !Detail::IsUsableBlock(buffer, b))
        return false;
    CByteArray bytes;
    if (!SaveToByteArray(bytes, object, growBy))
        return false;
    return Detail::CopyToBlock(buffer, b, bytes);
}

template <class Object> bool ReadMfcObject(Object& object, CIpcBuffer& buffer, int b)
{
    CByteArray bytes;
    if (!Detail::CopyFromBlock(buffer, b, bytes))
        return false;
    return LoadFromByteArray(object, bytes) == 1;
}

} // namespace Rux
