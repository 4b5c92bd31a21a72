#pragma once
// The legacy sounding grid as the program sees it: it creates, opens,
// refreshes and closes a grid file, keeps the header, the layers with their
// record codecs and a registry of every partition, converts world coordinates
// into partition and bin numbers at six levels of resolution, hands out bin
// records, and keeps a bounded cache of loaded partitions per level.
//
// A writer holds the file's writer lock; a viewer opens read-only while the
// writer goes on, and calls Refresh to pick up new layers and partitions and
// to re-read its cached records. One thread uses a grid object at a time.
#include "libraries/ascii/GridLevels.h"
#include "libraries/geometry/RealPolygon.h"
#include "libraries/geometry/RealRect.h"
#include "libraries/grids/GridCodec.h"
#include "libraries/grids/GridFile.h"
#include "libraries/grids/GridFormat.h"
#include "libraries/grids/GridLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Rux
{
class IProgress;
}

// The in-memory images of the three header blocks.
class CRUXGridHeader
{
public:
    CRUXGridHeader() { Reset(); }
    void Reset();
    void SetCellSize(double c);

    sGridFileHeader file;
    sGridGeometry geometry;
    sGridExtension extension;
    double partitionSize = 32.0;
};

class CRUXGrid
{
public:
    CRUXGrid();
    CRUXGrid(const CRUXGrid&) = delete;
    CRUXGrid& operator=(const CRUXGrid&) = delete;
    ~CRUXGrid();

    // Lifecycle.
    bool Open(const std::string& path, bool readOnly, bool fileAlreadyOpen = false);
    bool Create(const std::string& path, double cellSize, int unitType, bool truncateOpenFile = false);
    void Close(bool closeFile = true);
    // 0 failure, 1 nothing new, 2 reloaded, 3 new partitions, 4 the layers changed.
    int Refresh();
    void Flush();
    void SetCacheMode(int mode);
    bool IsOpen() const { return m_file->IsOpen(); }
    bool IsReadOnly() const { return m_readOnly; }
    bool IsEmpty() const { return m_empty; }
    const std::string& GetPath() const { return m_path; }
    double GetFileSize() const;
    uint32_t GetVersion() const { return m_header->file.version; }
    bool IsCurrentVersion() const { return GetVersion() == RuxGrid::kVersion; }
    bool IsOldVersion() const { return !IsCurrentVersion(); }
    bool ReopenFile();
    bool RecreateFile();
    static bool IsFileFree(const std::string& path);
    // Corruption found while reading (damaged partition chunks) goes to the log and here.
    void SetErrorHandler(GridErrorHandler handler) { m_onError = std::move(handler); }

    // Geometry.
    double GetCellSize() const { return m_header->geometry.cellSize; }
    // The level's factor for arithmetic: levels outside 0..5 count as the nearest one.
    static int GetLevelFactor(int level);
    double GetLevelCellSize(int level) const;
    int GetGridMode() const { return m_header->geometry.unitType; }
    bool SetOrigin(double x, double y, bool snap = true);
    bool IsOriginSet() const { return m_header->extension.originSet != 0; }
    void GetOrigin(double& x, double& y) const;
    // The origin longitude of a geographic grid in degrees; 0 for other grids.
    double GetLongitudeOrigin() const;
    double GetXOffset() const;
    double ToWorldX(double x) const;
    double ToGridX(double x) const;
    void GetExtents(CRealRectPosUp& rect) const;
    void GetLevelExtents(int level, int& minCol, int& maxCol, int& minRow, int& maxRow) const;
    bool IsInExtents(int level, int col, int row) const;
    void AlignToLevel(int level, CRealRectPosUp& rect) const;
    bool GetPartitionIndex(int level, double x, double y, int& col, int& row) const;
    bool GetPartitionIndexInExtents(int level, double x, double y, int& col, int& row) const;
    void GetBinIndex(int level, double x, double y, int col, int row, int& i, int& j) const;
    bool GetBinIndexAt(int layer, int level, double x, double y, int& i, int& j);
    void GetBinCenter(int level, int col, int row, int i, int j, double& x, double& y) const;
    void GetBinCorner(int level, int col, int row, int i, int j, double& x, double& y) const;
    void GetPositionInBin(int level, int bx, int by, double& x, double& y) const;
    void OffsetByCells(int level, int dx, int dy, double& x, double& y) const;
    double GetPartitionWest(int level, int col) const;
    double GetPartitionSouth(int level, int row) const;

    // Layers.
    bool AddLayer(const std::string& name, std::span<const int> fieldList);
    int GetLayerCount() const { return static_cast<int>(m_codecs.size()); }
    bool GetLayerName(int i, std::string& name) const;
    bool GetLayerKind(int i, int& kind) const;
    const CRUXGridCodec& GetLayerCodec(int i) const;
    int GetRecordLength(int i) const;
    bool SetLayerInfo(int i, const std::string& name, int kind);

    // Partitions.
    CRUXGridPartition* GetPartition(int layer, int level, int col, int row);
    CRUXGridPartition* CreatePartition(int layer, int level, int col, int row);
    bool IsPartitionRegistered(int layer, int level, int col, int row) const;
    bool IsSlotUsedByAnyLayer(int level, int col, int row) const;
    int GetPartitionCount(int layer, int level) const;
    bool GetPartitionInfo(int layer, int level, int col, int row, sGridPartitionInfo& info) const;
    void TrimCache(const CRealPolygon& region);
    CRUXGridLayer* GetLayer(int layer) const;
    // Touches a partition in its level's cache (loading it is the caller's business).
    void Touch(CRUXGridPartition* partition);
    int GetCachedCount(int level) const;
    // Changes whenever a loaded partition may have been written back,
    // unloaded, reloaded or destroyed (a flush, a cache eviction, a refresh,
    // a close): whoever keeps a record to change in place (EditBinRecord)
    // fetches it again once this differs from what it saw. It changes too
    // whenever the file, the layers, the cell size or a set origin may have
    // (an open, create, refresh, close or reopening of the file), so a
    // writer's checks of those hold while it stands.
    uint64_t GetRecordsEpoch() const { return m_recordsEpoch; }
    uint32_t GetTotalPartitionCount() const { return m_header->file.lists[RuxGrid::kListPartitions].count; }

    // Records; a missing partition zero-fills the destination and gives false.
    // One record of the partition last used at its level goes without the
    // registry's lookups (defined below, inline for per-sounding callers).
    bool GetBinRecord(int layer, int level, int col, int row, int i, int j, void* destination);
    bool GetBinRecords(int layer, int level, int col, int row, int i, int j, void* destination, int count);
    bool SetBinRecord(int layer, int level, int col, int row, int i, int j, const void* source);
    bool SetBinRecords(int layer, int level, int col, int row, int i, int j, const void* source, int count);
    bool GetBinRecordAt(int layer, int level, double x, double y, void* destination);

    // Levels 1 to 5 of a layer recomputed from level 0 inside the region (all
    // zero: everywhere); false when the progress receiver stopped it.
    bool RebuildLevels(int layer, const CRealRectPosUp& region, Rux::IProgress* progress);

    const CRUXGridHeader& GetHeader() const { return *m_header; }
    CRUXGridFile& GetFile() { return *m_file; }

private:
    CRUXGridPartition* RecentPartition(int layer, int level, int col, int row) const;

    struct CacheSlot
    {
        std::list<CRUXGridPartition*> order; // most recent first
        std::unordered_map<CRUXGridPartition*, std::list<CRUXGridPartition*>::iterator> where;
    };

    bool ReadHeader(CRUXGridHeader& header) const;
    void WriteHeader();
    bool LoadLayers(const CRUXGridHeader& header);
    bool RegisterPartitions(uint32_t from);
    std::unique_ptr<CRUXGridPartition> MakePartition(const sGridPartitionEntry& entry) const;
    uint64_t AppendBlock(const void* data, uint32_t size, uint32_t extraZeros = 0);
    void Link(int list, uint64_t offset);
    void ClearCaches();
    bool OpenFile(bool readOnly);

    std::unique_ptr<CRUXGridFile> m_file;
    CRUXGridCodec m_defaultCodec;
    std::vector<CRUXGridCodec> m_codecs;
    std::unique_ptr<CRUXGridHeader> m_header;
    bool m_readOnly = false;
    bool m_empty = true;
    std::string m_path;
    std::vector<std::unique_ptr<CRUXGridLayer>> m_layers;
    std::array<CacheSlot, RuxGrid::kLevelCount> m_cache;
    std::array<int, RuxGrid::kLevelCount> m_cacheLimits{};
    GridErrorHandler m_onError;
    uint64_t m_recordsEpoch = 0;
};

// The geometry that places a sounding, defined here (the two lookups always
// inline) so that per-sounding callers fold the level into constants.
namespace RuxGridDetail
{
// A partition number from a world offset, in double so that far points clamp instead of overflowing.
inline double PartitionNumber(double offset, double partitionSpan, int f)
{
    return f * std::floor(offset / (partitionSpan * f)) + RuxGrid::kCentre;
}
} // namespace RuxGridDetail

inline int CRUXGrid::GetLevelFactor(int level)
{
    return LevelFactor(std::clamp(level, 0, RuxGrid::kLevelCount - 1));
}

inline void CRUXGrid::GetOrigin(double& x, double& y) const
{
    x = m_header->geometry.originX;
    y = m_header->geometry.originY;
}

inline double CRUXGrid::GetLevelCellSize(int level) const
{
    return GetCellSize() * LevelFactor(level);
}

[[gnu::always_inline]] inline double CRUXGrid::GetPartitionWest(int level, int col) const
{
    const double x0 = GetGridMode() == 1 ? 0.0 : m_header->geometry.originX;
    const int d = col - RuxGrid::kCentre;
    return x0 + (d - d % GetLevelFactor(level)) * 32.0 * GetCellSize();
}

[[gnu::always_inline]] inline double CRUXGrid::GetPartitionSouth(int level, int row) const
{
    const int d = row - RuxGrid::kCentre;
    return m_header->geometry.originY + (d - d % GetLevelFactor(level)) * 32.0 * GetCellSize();
}

[[gnu::always_inline]] inline bool CRUXGrid::GetPartitionIndex(int level, double x, double y, int& col, int& row) const
{
    const int f = GetLevelFactor(level);
    const double x0 = GetGridMode() == 1 ? 0.0 : m_header->geometry.originX;
    const double p = 32.0 * GetCellSize();
    bool ok = true;
    auto clamp = [&](double v) {
        if (!(v >= 0.0)) // also NaN
        {
            ok = false;
            return 0;
        }
        if (v > 65535.0)
        {
            ok = false;
            return 65535 - 65535 % f;
        }
        return static_cast<int>(v);
    };
    col = clamp(RuxGridDetail::PartitionNumber(x - x0, p, f));
    row = clamp(RuxGridDetail::PartitionNumber(y - m_header->geometry.originY, p, f));
    return ok;
}

[[gnu::always_inline]] inline void CRUXGrid::GetBinIndex(int level, double x, double y, int col, int row, int& i,
                                                         int& j) const
{
    const double s = GetCellSize() * GetLevelFactor(level);
    auto index = [s](double v, double edge) __attribute__((always_inline))
    {
        if (v < edge)
            return 0;
        if (v >= edge + 32.0 * s)
            return 31;
        return std::clamp(static_cast<int>(std::floor((v - edge) / s)), 0, 31);
    };
    i = index(x, GetPartitionWest(level, col));
    j = index(y, GetPartitionSouth(level, row));
}

inline CRUXGridPartition* CRUXGrid::RecentPartition(int layer, int level, int col, int row) const
{
    if (layer < 0 || static_cast<size_t>(layer) >= m_layers.size() || level < 0 || level >= RuxGrid::kLevelCount)
        return nullptr;
    CRUXGridPartition* recent = m_layers[static_cast<size_t>(layer)]->GetRecent(level);
    return recent && recent->GetColumn() == col && recent->GetRow() == row ? recent : nullptr;
}

inline bool CRUXGrid::GetBinRecord(int layer, int level, int col, int row, int i, int j, void* destination)
{
    if (const CRUXGridPartition* p = RecentPartition(layer, level, col, row))
        return p->GetBinRecord(i, j, destination);
    return GetBinRecords(layer, level, col, row, i, j, destination, 1);
}

inline bool CRUXGrid::SetBinRecord(int layer, int level, int col, int row, int i, int j, const void* source)
{
    if (CRUXGridPartition* p = RecentPartition(layer, level, col, row))
    {
        m_empty = false;
        return p->SetBinRecord(i, j, source);
    }
    return SetBinRecords(layer, level, col, row, i, j, source, 1);
}
