#pragma once
// Adds data to one layer of a sounding grid. Single soundings go into all six
// levels at once, so that a grid filled while recording needs no level
// rebuild; whole bin records taken from another grid go into one level. The
// current bin record of every level is merged in place, in its stored
// layout, inside its loaded partition, so a sounding costs no copy and runs
// of soundings in the same bins touch no file; only the position bytes of
// its extremes wait until a sounding falls into another bin. A bin whose
// partition does not exist yet is held in the inserter until then and
// stored through the grid, which makes the partition at that moment: the
// file gets its partitions in the order the soundings leave them. A reader
// of the grid meanwhile sees a current record's statistics as they stand,
// the position bytes of its extremes as they were when the bin was last left.
// Overwrite options clear old bin contents at the first touch of a run or when
// they are older than a threshold; a mode decides whether a sounding enters a
// bin at all. While an inserter runs nothing else may write its layer: the
// records it holds would overwrite such changes.
#include "libraries/geometry/RealRect.h"
#include "libraries/grids/Grid.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// One sounding: the value, the quality byte and the time (seconds) of the latest.
struct sGridSounding
{
    double value = 0.0;
    uint8_t quality = 0;
    double time = 0.0;
};

class CRUXGridInserter
{
public:
    // Modes: which soundings enter a bin.
    enum
    {
        kAddAll = 0,
        kBelowMean = 1,      // a bin with data takes only values below its mean
        kBelowMeanNoNew = 2, // as 1, and empty bins take nothing
        kScaledOntoData = 3, // only bins with data, the value scaled by the cell area and added to the mean
    };

    CRUXGridInserter(CRUXGrid* grid, int layer, bool overwrite);
    CRUXGridInserter(const CRUXGridInserter&) = delete;
    CRUXGridInserter& operator=(const CRUXGridInserter&) = delete;
    virtual ~CRUXGridInserter();

    void SetTimeBased(bool flag) { m_timeBased = flag; }
    void SetTimeThreshold(double time) { m_timeThreshold = time; }
    void SetMode(int mode) { m_mode = mode; }

    // False, changing nothing, outside the grid's numbering or when the origin cannot be set.
    bool AddSounding(double x, double y, const sGridSounding& sounding);
    // The same, for a caller that has looked the sounding's level-0 bin up
    // through the grid already (partition col, row and bin i, j); false as
    // well while the grid has no origin.
    bool AddSounding(double x, double y, int col, int row, int i, int j, const sGridSounding& sounding);
    // The source codec's first record merged into one level's bin at (x, y)
    // through a field mask (CRUXGridCodec::Assign); the caller rebuilds the
    // coarser levels.
    bool AddRecord(const CRUXGridCodec& source, double x, double y, int mask, double factor, int level);
    // Clears the touched flag of every bin with data in the region (all zero: everywhere).
    void ClearTouched(const CRealRectPosUp& region);
    // Stores the records held; the inserter takes nothing more afterwards.
    // A failed write throws CFileException here; the destructor finishes an
    // inserter left unfinished and only logs such a failure.
    void Finish();
    void GetPositionBytes(int level, double x, double y, int& px, int& py) const;

    int GetLayer() const { return m_layer; }

private:
    struct sBin
    {
        int col = -1, row = -1, i = -1, j = -1;
    };
    // A level-0 bin as one number per axis, partition * 32 + bin. A coarser
    // level's partition numbers are multiples of its factor and its bins
    // hold that many level-0 bins along each axis, so its bin's number is
    // level 0's shifted right by the factor's power of two: a bin change at
    // any level is seen by comparing integers.
    struct sCell
    {
        int32_t x = 0, y = 0;
    };
    static uint64_t LevelKey(const sCell& cell, int shift)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(cell.x >> shift)) << 32 |
               static_cast<uint32_t>(cell.y >> shift);
    }
    // No bin: no cell's key, whose halves stay below 2^21.
    static constexpr uint64_t kNoKey = ~uint64_t{0};
    // Level l's bins hold 2^kLevelShift[l] level-0 bins along each axis.
    static constexpr std::array<int, RuxGrid::kLevelCount> kLevelShift = {0, 1, 2, 3, 4, 6};
    static constexpr bool ShiftsAreTheLevelFactors()
    {
        for (int l = 0; l < RuxGrid::kLevelCount; ++l)
            if (LevelFactor(l) != 1 << kLevelShift[static_cast<size_t>(l)])
                return false;
        return RuxGrid::kCentre % LevelFactor(RuxGrid::kLevelCount - 1) == 0;
    }
    // The current bin of a level, from its key.
    sBin BinOf(int level) const
    {
        const uint64_t key = m_key[static_cast<size_t>(level)];
        const int shift = kLevelShift[static_cast<size_t>(level)];
        const int x = static_cast<int>(key >> 32), y = static_cast<int>(key & 0xFFFFFFFFu);
        return {(x >> 5) << shift, (y >> 5) << shift, x & 31, y & 31};
    }

    // A sounding's offsets from the partitions' frame.
    struct sPlace
    {
        double x = 0, y = 0;
    };
    // Where the soundings that last moved a held record's extremes lie; their
    // position bytes are worked out once, when the record goes home. A NaN x
    // (never a sounding's, which would have been refused) means not moved.
    struct sExtremes
    {
        sPlace low{std::numeric_limits<double>::quiet_NaN(), 0.0};
        sPlace high{std::numeric_limits<double>::quiet_NaN(), 0.0};
    };

    // A level's cell size with what its position bytes need.
    struct sCellScale
    {
        sCellScale() = default;
        explicit sCellScale(double cellSize);
        // With q the exact quotient offset / size, the byte is the low byte
        // of trunc(256 * frac(q)), frac taking q's sign; 256 * q is exact as
        // well, and trunc(256 * q) differs from that by 256 * trunc(q), a
        // multiple of 256.
        uint8_t PositionByte(double offset) const
        {
            const double t = offset * inverse256; // 256 * q, or as q's own product where q is below normal
            if (!(std::fabs(t) < 0x1p60))         // |q| < 2^52; not a number for other sizes
                return General(offset);
            return static_cast<uint8_t>(static_cast<int64_t>(t) & 0xFF);
        }
        uint8_t General(double offset) const;
        double size = 0.0;
        double inverse256 = std::numeric_limits<double>::quiet_NaN(); // 256 / size where that is exact
    };
    void SetScales();

    // The checks of every sounding, and the origin set by the first; the
    // sounding's offsets from the partitions' frame.
    bool Prepare(double x, double y, sPlace& place);
    bool PrepareAll(double x, double y);
    bool Ready() const { return m_ready && m_grid->GetRecordsEpoch() == m_epoch; }
    // A sounding into every level, its level-0 bin known.
    void Merge(const sPlace& place, const sCell& cell, const sGridSounding& sounding);
    // Level 0's bin of a sounding, false outside the grid's numbering.
    bool Locate(double x, double y, sCell& cell);
    bool LocateAxis(double v, double v0, bool yAxis, int32_t& cell);
    bool LocateExact(double v, double v0, int& partition, int& bin) const;
    void Relocate(const sCell& cell);
    template <bool kStandard> void Relocate(const sCell& cell);
    void Acquire(int level, const sBin& bin);
    void Forget(int level);
    // Every entry that touches the records in place first makes sure they
    // still are where they were fetched.
    void Revalidate()
    {
        if (m_grid->GetRecordsEpoch() != m_epoch)
            Refetch();
    }
    void Refetch();
    bool PassesMode(int level, double& value) const;
    template <bool kStandard> void MergeCore(const sPlace& place, const sGridSounding& sounding);
    template <bool kCore>
    void MergeSounding(int level, const sPlace& place, double value, const sGridSounding& sounding);
    void ClearHeld(int level);
    template <bool kStandard> void PlaceExtremes(int level);
    template <bool kStandard> void StoreCurrent(int level);
    void StoreCurrent(int level);

    // Level-0 partition numbers and bins of recent soundings, per axis: the
    // closed range of coordinates seen to fall into one partition number and
    // bin. The grid's lookup is monotone in each coordinate (differences,
    // quotients and floors, each rounded monotonically), so every coordinate
    // inside such a range falls there as well and needs no division. A slot
    // is picked by the coordinate's cell from the frame; a range never mixes
    // two bins, and all are forgotten when the frame or cell size changes.
    struct sSeen
    {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -std::numeric_limits<double>::infinity();
        int32_t cell = -1; // partition * 32 + bin
    };
    static constexpr size_t kSeenSlots = 256;
    std::array<sSeen, kSeenSlots> m_seenX{}, m_seenY{};
    // The ranges that placed the last sounding, per axis: most soundings
    // fall where the one before them did in at least one.
    sSeen m_lastX{}, m_lastY{};
    double m_seenCellSize = std::numeric_limits<double>::quiet_NaN();
    double m_seenX0 = 0.0, m_seenY0 = 0.0, m_seenInverse = 0.0;
    // A cell size that is a power of two divides exactly by multiplying with
    // its inverse, so such a grid's lookup needs no division where the
    // ranges above do not tell.
    bool m_seenExact = false;

    std::array<sCellScale, RuxGrid::kLevelCount> m_scales{};
    double m_scaleCellSize = std::numeric_limits<double>::quiet_NaN();

    CRUXGrid* m_grid;
    std::array<CRUXGridCodec, RuxGrid::kLevelCount> m_codecs;
    // The current record of every level, in the layer's stored layout:
    // inside its partition (m_partition set), or in the level's scratch
    // record, kHeldStride bytes apart (more for a layout that repeats
    // fields), for a bin whose partition is missing or cannot be changed.
    static constexpr size_t kHeldStride = 64;
    uint8_t* Held(int level) { return m_record[static_cast<size_t>(level)]; }
    const uint8_t* Held(int level) const { return m_record[static_cast<size_t>(level)]; }
    uint8_t* Scratch(int level) { return m_held.data() + static_cast<size_t>(level) * m_heldStride; }
    std::array<uint8_t*, RuxGrid::kLevelCount> m_record{};
    std::array<CRUXGridPartition*, RuxGrid::kLevelCount> m_partition{};
    // The records of the partition in place, for the next bin in it.
    std::array<uint8_t*, RuxGrid::kLevelCount> m_records{};
    // The grid's records epoch when the records in place were fetched.
    uint64_t m_epoch = 0;
    std::vector<uint8_t> m_held;
    size_t m_heldStride = kHeldStride;
    // The current bin of every level as its LevelKey, kNoKey for none.
    std::array<uint64_t, RuxGrid::kLevelCount> m_key;
    // A bit for each level whose current record the standard merge has not
    // reached since it was fetched or anything else wrote it.
    static constexpr unsigned kAllLevels = (1u << RuxGrid::kLevelCount) - 1;
    unsigned m_fresh = kAllLevels;
    std::array<sExtremes, RuxGrid::kLevelCount> m_extremes;
    std::array<int, CRUXGridCodec::kFieldCount> m_offsets{};
    std::array<bool, CRUXGridCodec::kFieldCount> m_has{};
    int m_recordLength = 0;
    bool m_core = false;     // the layout has fields 0 to 9
    bool m_standard = false; // ... and they come first, in their order
    // A level's current bin may differ from its target although level 0's
    // did not change (a record added at one level, touched flags cleared, a
    // move that failed half-way): the next sounding compares every level.
    bool m_recheck = false;
    int m_layer;
    bool m_overwrite;
    bool m_timeBased = false;
    double m_timeThreshold = 0.0;
    double m_originX = 0.0;
    double m_originY = 0.0;
    int m_mode = kAddAll;
    int32_t m_scratchCount = 0;
    double m_scratchSum = 0.0;
    double m_scratchSumSq = 0.0;
    bool m_finished = false;
    // The last sounding's checks passed at the records epoch m_epoch.
    bool m_ready = false;
};
