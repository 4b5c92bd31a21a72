#pragma once
// Result records the processing modules publish in their result buffers and
// the controller reads: the fix generator's fix, the position filter's result
// header and per-node position result, and the height-aiding status record.
// Modules and controller are separate programs built apart, so every layout
// is fixed here byte for byte and checked at compile time.
//
// Position filter buffer: per computation two blocks, the result header
// (odd block numbers 1, 3, 5 ...) and then one position result per node of
// the computation (records in use = number of nodes). Readers find the blocks
// by their place; the types below are what the modules write.
#include "platform/win32/SystemTime.h"

#include <cstddef>
#include <cstdint>

namespace Rux::Results
{
inline constexpr uint32_t kFixBlockType = 23; // block 1 of the fix generator's buffer
inline constexpr int kFixBlock = 1;
inline constexpr uint32_t kHeightAidingBlockType = 95;   // any number of blocks in "HA_Results"
inline constexpr uint32_t kResultHeaderBlockType = 41;   // position filter, odd blocks
inline constexpr uint32_t kPositionResultBlockType = 42; // position filter, even blocks

#pragma pack(push, 4)
// One fix (72 bytes). Fix status 1 is a good fix; anything else is shown as
// doubtful.
struct sFixResult
{
    SYSTEMTIME time;
    int32_t fixNumber;
    int32_t fixStatus;
    double easting;
    double northing;
    double height;
    uint8_t reserved[24];
};
static_assert(sizeof(sFixResult) == 72);
static_assert(offsetof(sFixResult, fixNumber) == 16);
static_assert(offsetof(sFixResult, fixStatus) == 20);
static_assert(offsetof(sFixResult, easting) == 24);
static_assert(offsetof(sFixResult, height) == 40);

// What precedes one computation's position results (40 bytes).
struct sResultHeader
{
    SYSTEMTIME time;
    uint8_t reserved[16];
    int32_t computationId;
    int32_t value;
};
static_assert(sizeof(sResultHeader) == 40);
static_assert(offsetof(sResultHeader, computationId) == 32);
static_assert(offsetof(sResultHeader, value) == 36);

// The filtered position of one node (496 bytes). Status 0 and 1 are
// acceptable, as is any status with kStatusAcceptableBit.
struct sPositionResult
{
    static constexpr uint32_t kSize = 496;
    static constexpr uint16_t kVersion = 258;
    static constexpr int32_t kStatusAcceptableBit = 0x10000000;

    uint32_t recordSize;
    uint16_t version;
    uint16_t reserved0;
    int32_t nodeId;
    int32_t status;
    uint8_t reserved1[16];
    SYSTEMTIME time;
    uint8_t reserved2[128];
    double easting;
    double northing;
    uint8_t reserved3[152];
    double scale1;
    double scale2;
    uint8_t reserved4[4];
    float speed;  // metres per second
    float course; // degrees
    uint8_t reserved5[124];

    // All zero except size, version, status 2 and the two scale values 1.0.
    static sPositionResult Default()
    {
        sPositionResult r{};
        r.recordSize = kSize;
        r.version = kVersion;
        r.status = 2;
        r.scale1 = 1.0;
        r.scale2 = 1.0;
        return r;
    }
    static bool IsAcceptable(int32_t status) { return status == 0 || status == 1 || (status & kStatusAcceptableBit); }
};
static_assert(sizeof(sPositionResult) == sPositionResult::kSize);
static_assert(offsetof(sPositionResult, nodeId) == 8);
static_assert(offsetof(sPositionResult, status) == 12);
static_assert(offsetof(sPositionResult, time) == 32);
static_assert(offsetof(sPositionResult, easting) == 176);
static_assert(offsetof(sPositionResult, northing) == 184);
static_assert(offsetof(sPositionResult, scale1) == 344);
static_assert(offsetof(sPositionResult, scale2) == 352);
static_assert(offsetof(sPositionResult, speed) == 364);
static_assert(offsetof(sPositionResult, course) == 368);

// The height-aiding state of one object (232 bytes).
struct sHeightAidingResult
{
    uint8_t reserved0[24];
    int32_t objectId;
    uint8_t reserved1[164];
    int32_t status;
    uint8_t reserved2[36];
};
static_assert(sizeof(sHeightAidingResult) == 232);
static_assert(offsetof(sHeightAidingResult, objectId) == 24);
static_assert(offsetof(sHeightAidingResult, status) == 192);
#pragma pack(pop)
} // namespace Rux::Results
