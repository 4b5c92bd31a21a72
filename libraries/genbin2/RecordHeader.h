#pragma once
// The header in front of every container record, and the address of one record
// within a pool of container files. Records of a stream are chained both ways
// through the positions in their headers.
#include <cstddef>
#include <cstdint>

namespace Rux::GenBin2
{

#pragma pack(push, 1)
// Stored as is (20 bytes, little-endian) in version-2 files.
struct RecordHeader
{
    uint16_t streamId = 0;    // 0: the stream index record or a freed record
    uint32_t payloadSize = 0; // the payload follows the header directly
    uint16_t recordType = 0;
    uint8_t recordVersion = 0;
    uint8_t reserved[3] = {0, 0, 0};
    uint32_t next = 0;     // next record of the same stream, 0 for the last
    uint32_t previous = 0; // previous record of the same stream, 0 for the first
};
#pragma pack(pop)
static_assert(sizeof(RecordHeader) == 20);
static_assert(offsetof(RecordHeader, payloadSize) == 2);
static_assert(offsetof(RecordHeader, recordType) == 6);
static_assert(offsetof(RecordHeader, recordVersion) == 8);
static_assert(offsetof(RecordHeader, next) == 12);
static_assert(offsetof(RecordHeader, previous) == 16);

// Record types the container keeps for itself.
inline constexpr uint16_t kFreedRecordType = 0;
inline constexpr uint16_t kStreamIndexRecordType = 1;
inline constexpr uint16_t kStreamMetaRecordType = 2;

// One record: the file's index in its pool (0 for a lone file), its position,
// its header as read, and the object a caller wants stored there.
struct RecordLocation
{
    uint32_t fileIndex = 0;
    uint32_t position = 0;
    RecordHeader header;
    void* object = nullptr;
};

} // namespace Rux::GenBin2
