#pragma once
// Position records of the real-time system that the geo transform reads as
// points: a position header with its values, a grid position and an
// Earth-centred position with its covariance. Only the fields named here are
// read or written; the reserved bytes belong to the records' owners.
#include <cstddef>
#include <cstdint>

#include "platform/win32/SystemTime.h"

#pragma pack(push, 4)
// What stands in front of a set of position values.
struct sPositionHeader
{
    uint8_t reserved0[12];
    int32_t id;
    uint8_t reserved16[8];
    uint32_t heightKind;
    uint8_t reserved28[4];
    uint32_t datumSelector;
    uint8_t reserved36[4];
    int32_t heightReference; // below 1: ellipsoidal heights, else heights above the vertical datum
    uint8_t reserved44[4];
};
static_assert(sizeof(sPositionHeader) == 48);
static_assert(offsetof(sPositionHeader, id) == 12);
static_assert(offsetof(sPositionHeader, heightKind) == 24);
static_assert(offsetof(sPositionHeader, datumSelector) == 32);
static_assert(offsetof(sPositionHeader, heightReference) == 40);

// One position: its time, two values with their coordinate type and datum,
// the height, and six typed values of the source.
struct sPositionValues
{
    SYSTEMTIME time;
    uint8_t reserved16[16];
    int32_t firstDefined;
    uint32_t type; // 0 geographic, 1 grid, 2 geocentric, 9 base grid
    double second;
    int32_t secondDefined;
    uint32_t datumSelector;
    double first;
    uint8_t reserved64[4];
    uint32_t heightKind;
    double height;
    uint8_t reserved80[88];
    int32_t mode;
    uint8_t reserved172[12];
    int32_t valueTypes[6];
    uint32_t values[6];
};
static_assert(sizeof(sPositionValues) == 232);
static_assert(offsetof(sPositionValues, firstDefined) == 32);
static_assert(offsetof(sPositionValues, type) == 36);
static_assert(offsetof(sPositionValues, second) == 40);
static_assert(offsetof(sPositionValues, secondDefined) == 48);
static_assert(offsetof(sPositionValues, datumSelector) == 52);
static_assert(offsetof(sPositionValues, first) == 56);
static_assert(offsetof(sPositionValues, heightKind) == 68);
static_assert(offsetof(sPositionValues, height) == 72);
static_assert(offsetof(sPositionValues, mode) == 168);
static_assert(offsetof(sPositionValues, valueTypes) == 184);
static_assert(offsetof(sPositionValues, values) == 208);

// A position on the survey grid with its covariance and motion.
struct sGridPositionRecord
{
    int32_t id;
    SYSTEMTIME time;
    uint8_t reserved20[4];
    uint32_t status;
    uint8_t reserved28[4];
    double latitude;
    double longitude;
    double height; // above the vertical datum
    double easting;
    double northing;
    double covariance[6]; // packed lower triangle, grid axes
    uint8_t reserved120[32];
    float course; // made good, degrees
    float speed;  // over ground
    float heading;
    float roll;
    float pitch;
    uint8_t reserved172[4];
};
static_assert(sizeof(sGridPositionRecord) == 176);
static_assert(offsetof(sGridPositionRecord, time) == 4);
static_assert(offsetof(sGridPositionRecord, status) == 24);
static_assert(offsetof(sGridPositionRecord, latitude) == 32);
static_assert(offsetof(sGridPositionRecord, height) == 48);
static_assert(offsetof(sGridPositionRecord, easting) == 56);
static_assert(offsetof(sGridPositionRecord, covariance) == 72);
static_assert(offsetof(sGridPositionRecord, course) == 152);
static_assert(offsetof(sGridPositionRecord, pitch) == 168);

// An Earth-centred position with its covariance and attitude.
struct sCartesianPositionRecord
{
    int32_t node;
    uint32_t status;
    uint32_t mode;
    uint32_t obs;
    int32_t crd; // coordinate count
    uint32_t datum;
    double XR;
    double YR;
    double ZR;
    uint8_t reserved48[8];
    double covariance[10]; // packed lower triangle of the 4 x 4 matrix
    uint32_t values[4];
    float H;
    float R;
    float P;
    float age;
};
static_assert(sizeof(sCartesianPositionRecord) == 168);
static_assert(offsetof(sCartesianPositionRecord, crd) == 16);
static_assert(offsetof(sCartesianPositionRecord, XR) == 24);
static_assert(offsetof(sCartesianPositionRecord, covariance) == 56);
static_assert(offsetof(sCartesianPositionRecord, values) == 136);
static_assert(offsetof(sCartesianPositionRecord, H) == 152);
static_assert(offsetof(sCartesianPositionRecord, age) == 164);
// What the adjustment hands along with its positions: its id, the node key
// and the time of the solution.
struct sAdjustmentHeader
{
    int32_t adjustmentId;
    int32_t key;
    uint8_t reserved8[24];
    SYSTEMTIME time;
};
static_assert(sizeof(sAdjustmentHeader) == 48);
static_assert(offsetof(sAdjustmentHeader, key) == 4);
static_assert(offsetof(sAdjustmentHeader, time) == 32);
#pragma pack(pop)
