#pragma once
// The stored blocks of the legacy sounding-grid file. A file starts with a
// 168-byte header holding five chunk lists, the geometry block at 168 and the
// extension block after it; layer records, partition index chunks of 1000
// entries and partition chunks (40 bytes and 1024 bin records) are appended in
// creation order and linked per list. Everything is little-endian, offsets are
// absolute 64-bit file positions and 0 means none.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

static_assert(std::endian::native == std::endian::little, "the grid blocks are stored in host order");

namespace RuxGrid
{
inline constexpr uint32_t kVersion = 20031124;
inline constexpr uint32_t kTagGeometry = 20030828;
inline constexpr uint32_t kTagExtension = 20031008;
inline constexpr uint32_t kTagIndex = 20031125;
inline constexpr uint32_t kTagLayer = 20030827;
inline constexpr uint32_t kTagPartition = 20031125;
inline constexpr uint32_t kTagReserved = 20030820;

inline constexpr uint32_t kKindGeometry = 0;
inline constexpr uint32_t kKindIndex = 1;
inline constexpr uint32_t kKindLayer = 2;
inline constexpr uint32_t kKindPartition = 3;

// Chunk lists of the file header.
inline constexpr int kListGeometry = 0;
inline constexpr int kListIndex = 1;
inline constexpr int kListLayers = 2;
inline constexpr int kListPartitions = 3;
inline constexpr int kListReserved = 4;
inline constexpr int kListCount = 5;

inline constexpr int kEntriesPerIndexChunk = 1000;
inline constexpr int kPartitionBins = 32;
inline constexpr int kBinsPerPartition = 1024;
inline constexpr int kLevelCount = 6;
inline constexpr int kMaxFields = 12;
inline constexpr int kNameLength = 64;
inline constexpr int32_t kCentre = 32768;
inline constexpr uint64_t kGeometryOffset = 168;
} // namespace RuxGrid

struct sGridChunkHeader
{
    uint64_t next = 0;
    uint64_t previous = 0;
    uint32_t kind = 0;
    uint32_t tag = 0;
    uint32_t size = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(sGridChunkHeader) == 32);
static_assert(offsetof(sGridChunkHeader, kind) == 16 && offsetof(sGridChunkHeader, size) == 24);

struct sGridChunkList
{
    uint32_t count = 0;
    uint32_t kind = 0;
    uint32_t tag = 0;
    uint32_t reserved = 0;
    uint64_t first = 0;
    uint64_t last = 0;
};
static_assert(sizeof(sGridChunkList) == 32);
static_assert(offsetof(sGridChunkList, first) == 16 && offsetof(sGridChunkList, last) == 24);

struct sGridFileHeader
{
    uint32_t version = RuxGrid::kVersion;
    uint32_t listCount = RuxGrid::kListCount;
    sGridChunkList lists[RuxGrid::kListCount];
};
static_assert(sizeof(sGridFileHeader) == 168);
static_assert(offsetof(sGridFileHeader, lists) == 8);

struct sGridGeometry
{
    sGridChunkHeader chunk;
    double originX = 0.0;
    double originY = 0.0;
    double cellSize = 1.0;
    int32_t unitType = 0;
    int32_t minColumn = RuxGrid::kCentre;
    int32_t maxColumn = RuxGrid::kCentre;
    int32_t minRow = RuxGrid::kCentre;
    int32_t maxRow = RuxGrid::kCentre;
    uint32_t reserved = 0;
};
static_assert(sizeof(sGridGeometry) == 80);
static_assert(offsetof(sGridGeometry, originX) == 32 && offsetof(sGridGeometry, unitType) == 56 &&
              offsetof(sGridGeometry, minColumn) == 60 && offsetof(sGridGeometry, maxRow) == 72);

struct sGridExtension
{
    sGridChunkHeader chunk;
    int32_t originSet = 0;
    uint32_t reserved = 0;
    uint8_t reserved2[120] = {};
};
static_assert(sizeof(sGridExtension) == 160);
static_assert(offsetof(sGridExtension, originSet) == 32 && offsetof(sGridExtension, reserved2) == 40);

struct sGridLayerRecord
{
    sGridChunkHeader chunk;
    char name[RuxGrid::kNameLength] = {};
    int16_t kind = 0;
    uint8_t reserved[2] = {};
    uint32_t fieldCount = 0;
    uint8_t fields[32] = {};
};
static_assert(sizeof(sGridLayerRecord) == 136);
static_assert(offsetof(sGridLayerRecord, name) == 32 && offsetof(sGridLayerRecord, kind) == 96 &&
              offsetof(sGridLayerRecord, fieldCount) == 100 && offsetof(sGridLayerRecord, fields) == 104);

#pragma pack(push, 1)
struct sGridPartitionEntry
{
    int32_t column = 0;
    int32_t row = 0;
    uint8_t level = 0;
    uint8_t layer = 0;
    uint64_t offset = 0;
};
#pragma pack(pop)
static_assert(sizeof(sGridPartitionEntry) == 18);
static_assert(offsetof(sGridPartitionEntry, level) == 8 && offsetof(sGridPartitionEntry, offset) == 10);

struct sGridPartitionIndex
{
    sGridChunkHeader chunk;
    sGridPartitionEntry entries[RuxGrid::kEntriesPerIndexChunk];
};
static_assert(sizeof(sGridPartitionIndex) == 18032);

// The head of a partition chunk; the bin records follow it.
struct sGridPartitionChunk
{
    sGridChunkHeader chunk;
    uint8_t written = 0;
    uint8_t reserved[7] = {};
};
static_assert(sizeof(sGridPartitionChunk) == 40);
static_assert(offsetof(sGridPartitionChunk, written) == 32);

// A partition as held in memory, and the head of each record of a partition stream.
struct sGridPartitionInfo
{
    int32_t column = 0;
    int32_t row = 0;
    int32_t level = 0;
    int32_t layer = 0;
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    float cellSize = 0.0f;
    int32_t recordLength = 0;
};
static_assert(sizeof(sGridPartitionInfo) == 56);
static_assert(offsetof(sGridPartitionInfo, x0) == 16 && offsetof(sGridPartitionInfo, cellSize) == 48 &&
              offsetof(sGridPartitionInfo, recordLength) == 52);

// The version word of a grid file: 20030204, 20030507, 20030826 or 20031124
// for binary grids, the number after "BinGrid:" for text-headed ones, -1 for a
// file that cannot be read or has neither form.
int GetGridFileVersion(const std::string& path);

// Why a grid file does not read whole: empty when its geometry and the first
// and last chunk of its layer, index and partition lists lie whole inside the
// file, each of its own kind; otherwise the damage, naming the byte where it
// is found ("it is cut short: ..."). Chunks are appended as the grid grows,
// so a file cut anywhere loses the last chunk of one list or another; a grid
// being written reads whole between two of its writes.
std::string GridFileDamage(const std::string& path);
