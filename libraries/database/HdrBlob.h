#pragma once
// Variable-length data kept in the fixed-size header list: a blob is a byte
// stream tagged with a content type, cut into numbered chunk records.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Types.h"

// One outline point of an object, kept as the 28 bytes the object records hold.
struct sShapePoint {
    std::array<BYTE, 28> bytes{};
    bool operator==(const sShapePoint&) const = default;
};
static_assert(sizeof(sShapePoint) == 28);

inline constexpr int kBlobHeaderId = 269;
inline constexpr int kBlobChunkId = 270;
inline constexpr int kShapeRecordId = 268;
inline constexpr int kWktRecordId = 272;
inline constexpr int kBlobChunkBytes = 2048;
inline constexpr int kBlobChunkRecordSize = 2060;
inline constexpr int kMaxObjectPoints = 1000;

inline constexpr const char* kShapeContentType = "application/vnd.rux.vessel_shape";
inline constexpr const char* kWktContentType = "application/vnd.rux.wkt1";

void EncodeShapePoints(const std::vector<sShapePoint>& points, std::vector<char>& data);
void DecodeShapePoints(const std::vector<char>& data, std::vector<sShapePoint>& points);
void EncodeWktText(const std::string& wkt, std::vector<char>& data);
void DecodeWktText(const std::vector<char>& data, std::string& wkt);
