#pragma once
// Adds data to one layer of a sounding grid. Single soundings go into all six
// levels at once, so that a grid filled while recording needs no level
// rebuild; whole bin records taken from another grid go into one level. The
// current bin record of every level stays in memory until a sounding falls
// into another bin, so runs of soundings in the same bins touch no file;
// while held, a record is kept decoded and is encoded once when it goes home.
// Overwrite options clear old bin contents at the first touch of a run or when
// they are older than a threshold; a mode decides whether a sounding enters a
// bin at all. While an inserter runs nothing else may write its layer: the
// records it holds would overwrite such changes.
#include "libraries/geometry/RealRect.h"
#include "libraries/grids/Grid.h"

#include <array>
#include <cstdint>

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
    // The source codec's first record merged into one level's bin at (x, y)
    // through a field mask (CRUXGridCodec::Assign); the caller rebuilds the
    // coarser levels.
    bool AddRecord(const CRUXGridCodec& source, double x, double y, int mask, double factor, int level);
    // Clears the touched flag of every bin with data in the region (all zero: everywhere).
    void ClearTouched(const CRealRectPosUp& region);
    // Stores the records held; the inserter takes nothing more afterwards.
    void Finish();
    void GetPositionBytes(int level, double x, double y, int& px, int& py) const;

    int GetLayer() const { return m_layer; }

private:
    struct sBin
    {
        int col = -1, row = -1, i = -1, j = -1;
        bool operator==(const sBin&) const = default;
    };

    // The held record of a level, decoded. A field the layout lacks stays 0,
    // as the codec reads it: every write goes through Set, which skips it.
    // An extreme that moved keeps the sounding's offsets; its position bytes
    // are worked out once, when the record is encoded.
    struct sHeld
    {
        double sum = 0, sumSq = 0, min = 0, max = 0, time = 0;
        double minAtX = 0, minAtY = 0, maxAtX = 0, maxAtY = 0;
        int32_t count = 0;
        uint8_t flags = 0, minX = 0, maxX = 0, minY = 0, maxY = 0, quality = 0;
        bool minMoved = false, maxMoved = false;
    };
    // A sounding's offsets from the partitions' frame.
    struct sPlace
    {
        double x = 0, y = 0;
    };

    bool PassesMode(int level, const sHeld& held, double& value) const;
    template <bool kCore>
    void MergeSounding(sHeld& held, const sPlace& place, double value, const sGridSounding& sounding);
    void Decode(int level);
    void Encode(int level);
    void StoreCurrent(int level);

    CRUXGrid* m_grid;
    std::array<CRUXGridCodec, RuxGrid::kLevelCount> m_codecs;
    std::array<sBin, RuxGrid::kLevelCount> m_current;
    std::array<sHeld, RuxGrid::kLevelCount> m_held;
    std::array<bool, CRUXGridCodec::kFieldCount> m_has{};
    std::array<int, CRUXGridCodec::kFieldCount> m_offsets{};
    bool m_core = false; // the layout has fields 0 to 9
    int m_layer;
    bool m_overwrite;
    bool m_timeBased = false;
    double m_timeThreshold = 0.0;
    double m_originX = 0.0;
    double m_originY = 0.0;
    int m_mode = kAddAll;
    std::array<sBin, RuxGrid::kLevelCount> m_target;
    int32_t m_scratchCount = 0;
    double m_scratchSum = 0.0;
    double m_scratchSumSq = 0.0;
    bool m_finished = false;
};
