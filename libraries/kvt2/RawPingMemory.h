#pragma once
// The records of one ping as a processed-data file holds them: a short run of
// container records (the validated ping, its raw footprints, uncertainties,
// launch angles and one record per attribute), gathered without decoding, and
// what is known of the file they came from, shared by all its pings.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "libraries/genbin2/RecordHeader.h"
#include "libraries/kvt2/Attribute.h"
#include "libraries/kvt2/NodeData.h"

namespace Rux::KVT2
{

// Record types of the records of one ping.
enum PingRecordType : uint16_t
{
    kPingBodyRecord = 19,
    kRawFootprintRecord = 20,
    kTpuRecord = 21,
    kLaunchAngleRecord = 22,
    kAttributeRecord = 23,
};

class MetaData;

struct SharedFileInfo
{
    int32_t FileIndex = -1;
    // The file's configuration (systems, transducers, vehicles), read when
    // first needed; null until then.
    std::shared_ptr<MetaData> Configuration;
    // The attribute an attribute stream carries, by the stream id in the record header.
    std::map<uint16_t, const Attribute*> AttributeByStream;
    NodeList Nodes;
    // Record kinds a complete ping of the file has: 1 validated ping, 2
    // uncertainty, 4 raw footprints, 8 launch angles.
    uint8_t ExpectedKinds = 0;
};

struct RawPingBlock
{
    int32_t FileIndex = 0;
    // The record's position in its file.
    uint32_t Position = 0;
    GenBin2::RecordHeader Header;
    std::vector<char> Payload;
    // A payload read in place, from the mapping the ping holds: Payload is
    // then empty. Data and Size answer for either.
    const char* Borrowed = nullptr;
    uint32_t BorrowedSize = 0;

    const char* Data() const { return Borrowed ? Borrowed : Payload.data(); }
    size_t Size() const { return Borrowed ? BorrowedSize : Payload.size(); }
};

struct RawPingMemory
{
    int32_t SystemId = 0;
    int32_t TransducerId = 0;
    std::vector<RawPingBlock> Blocks;
    std::shared_ptr<SharedFileInfo> Info;
    // Keeps the bytes of borrowed payloads mapped, also after the pool
    // closes their file.
    std::shared_ptr<const char> Mapping;
};

} // namespace Rux::KVT2
