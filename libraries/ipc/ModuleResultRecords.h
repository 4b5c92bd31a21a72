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

// The computed position of one node of the survey (496 bytes): identifiers
// and time, the position as filled, on the survey datum and in WGS 84 with its
// heights, grid convergence and scale factors, covariances and motion. The
// position filter publishes it per node and the datum engine fills and reads
// it. Status 0 and 1 are acceptable, as is any status with
// kStatusAcceptableBit; 2 means not computed.
struct sNodeResult
{
    static constexpr uint32_t kSize = 496;
    static constexpr uint16_t kVersion = 258;
    static constexpr int32_t kStatusAcceptableBit = 0x10000000;
    static constexpr int32_t kNotComputed = 2;

    uint32_t recordSize;
    uint16_t version;
    uint16_t reserved0;
    int32_t nodeId; // defined when 1 or more
    int32_t status;
    int32_t positionMode;
    int32_t observationId;
    float convergence; // grid convergence at the node, degrees
    uint32_t adjustmentId;
    SYSTEMTIME time; // year and month both 0: no time
    // As filled; recomputing the record leaves these four alone.
    double filledLatitude;
    double filledLongitude;
    double filledEasting;
    double filledNorthing;
    double covariance4[10]; // packed lower triangle, x and y exchanged against the source
    double latitude;        // survey datum, degrees
    double longitude;
    double easting;
    double northing;
    double gridCovariance[6]; // packed lower triangle in grid axes
    uint8_t reserved240[24];
    double secondHeight;
    double wgs84Latitude;
    double wgs84Longitude;
    double wgs84Height;
    double height;            // above the vertical datum
    double ellipsoidalHeight; // survey datum
    double gridHeight;
    double budgetHeights[3]; // above water level; plus heave; ellipsoidal minus separation
    double scale1;           // point scale factors
    double scale2;
    float verticalSpeed;
    float speed;  // over ground, grid units per second
    float course; // made good, degrees
    float rateOfTurn;
    float heading;
    float pitch;
    float roll;
    float heave;
    uint8_t reserved392[80];
    uint32_t sourceValues[4];
    uint8_t reserved488[8];

    // All zero except size, version, status 2 and the two scale values 1.0.
    static sNodeResult Default()
    {
        sNodeResult r{};
        r.recordSize = kSize;
        r.version = kVersion;
        r.status = kNotComputed;
        r.scale1 = 1.0;
        r.scale2 = 1.0;
        return r;
    }
    static bool IsAcceptable(int32_t status) { return status == 0 || status == 1 || (status & kStatusAcceptableBit); }
    // A defined, computed node with a position.
    bool IsValid() const
    {
        return nodeId >= 1 && status != kNotComputed &&
               !(latitude == 0.0 && longitude == 0.0 && easting == 0.0 && northing == 0.0);
    }
};
static_assert(sizeof(sNodeResult) == sNodeResult::kSize);
static_assert(offsetof(sNodeResult, nodeId) == 8);
static_assert(offsetof(sNodeResult, status) == 12);
static_assert(offsetof(sNodeResult, positionMode) == 16);
static_assert(offsetof(sNodeResult, observationId) == 20);
static_assert(offsetof(sNodeResult, convergence) == 24);
static_assert(offsetof(sNodeResult, adjustmentId) == 28);
static_assert(offsetof(sNodeResult, time) == 32);
static_assert(offsetof(sNodeResult, filledLatitude) == 48);
static_assert(offsetof(sNodeResult, filledNorthing) == 72);
static_assert(offsetof(sNodeResult, covariance4) == 80);
static_assert(offsetof(sNodeResult, latitude) == 160);
static_assert(offsetof(sNodeResult, longitude) == 168);
static_assert(offsetof(sNodeResult, easting) == 176);
static_assert(offsetof(sNodeResult, northing) == 184);
static_assert(offsetof(sNodeResult, gridCovariance) == 192);
static_assert(offsetof(sNodeResult, secondHeight) == 264);
static_assert(offsetof(sNodeResult, wgs84Latitude) == 272);
static_assert(offsetof(sNodeResult, wgs84Height) == 288);
static_assert(offsetof(sNodeResult, height) == 296);
static_assert(offsetof(sNodeResult, ellipsoidalHeight) == 304);
static_assert(offsetof(sNodeResult, gridHeight) == 312);
static_assert(offsetof(sNodeResult, budgetHeights) == 320);
static_assert(offsetof(sNodeResult, scale1) == 344);
static_assert(offsetof(sNodeResult, scale2) == 352);
static_assert(offsetof(sNodeResult, verticalSpeed) == 360);
static_assert(offsetof(sNodeResult, speed) == 364);
static_assert(offsetof(sNodeResult, course) == 368);
static_assert(offsetof(sNodeResult, rateOfTurn) == 372);
static_assert(offsetof(sNodeResult, heading) == 376);
static_assert(offsetof(sNodeResult, heave) == 388);
static_assert(offsetof(sNodeResult, sourceValues) == 472);
static_assert(offsetof(sNodeResult, reserved488) == 488);

// The name the position filter's readers use.
using sPositionResult = sNodeResult;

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
