#pragma once
// Variable-length data kept in the fixed-size header list: a blob is a byte
// stream tagged with a content type, cut into numbered chunk records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/database/HdrRecordIds.h"
#include "platform/win32/Types.h"

// One outline point of an object, kept as the 28 bytes the object records hold.
struct sShapePoint
{
    std::array<BYTE, 28> bytes{};
    bool operator==(const sShapePoint&) const = default;
};
static_assert(sizeof(sShapePoint) == 28);

inline constexpr int kBlobHeaderId = HdrId::Blob_iH0400;
inline constexpr int kBlobChunkId = HdrId::Blob_iH0401;
inline constexpr int kShapeRecordId = HdrId::Shape;
inline constexpr int kWktRecordId = HdrId::Wkt1;
inline constexpr int kBlobChunkBytes = 2048;
inline constexpr int kBlobChunkRecordSize = 2060;
inline constexpr int kMaxObjectPoints = 1000;

inline constexpr const char* kShapeContentType = "application/vnd.rux.vessel_shape";
inline constexpr const char* kWktContentType = "application/vnd.rux.wkt1";

// The blob header record: which blob, how many chunks, how many stream bytes.
struct sBlobHeaderRecord
{
    int32_t blobId;
    int32_t chunkCount;
    int32_t streamBytes;
};
static_assert(sizeof(sBlobHeaderRecord) == 12);

// One chunk record: the blob, the chunk's index from 0, the bytes it uses of
// the data that follows.
struct sBlobChunkRecord
{
    int32_t blobId;
    int32_t index;
    int32_t used;
    BYTE data[kBlobChunkBytes];
};
static_assert(sizeof(sBlobChunkRecord) == kBlobChunkRecordSize);
static_assert(offsetof(sBlobChunkRecord, data) == 12);

void EncodeShapePoints(const std::vector<sShapePoint>& points, std::vector<char>& data);
void DecodeShapePoints(const std::vector<char>& data, std::vector<sShapePoint>& points);
void EncodeWktText(const std::string& wkt, std::vector<char>& data);
void DecodeWktText(const std::vector<char>& data, std::string& wkt);
