#include "libraries/grids/GridInserter.h"

#include "libraries/ascii/GridLevels.h"
#include "libraries/core/QLog.h"
#include "libraries/grids/GridIterators.h"

#include <cmath>
#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <utility>

namespace
{
constexpr int kFlags = 0, kCount = 1, kSum = 2, kSumSq = 3, kMin = 4, kMax = 5, kMinX = 6, kMaxX = 7, kMinY = 8,
              kMaxY = 9, kQuality = 10, kTime = 11;

uint8_t FlagsOf(const CRUXGridCodec& codec, const uint8_t* record)
{
    uint8_t flags = 0;
    codec.GetByte(record, kFlags, flags);
    return flags;
}

// A position inside its bin in 256 steps from the west or south edge.
int PositionByte(double offset, double cellSize)
{
    const int b = static_cast<int>(std::fmod(offset, cellSize) * 256.0 / cellSize);
    return ((b % 256) + 256) % 256;
}

// The same byte from the exact remainder without the library call; the low
// byte of b is what the double remainder above leaves.
uint8_t PositionByteFast(double offset, double cellSize)
{
    return static_cast<uint8_t>(static_cast<int>(CellRemainder(offset, cellSize) * 256.0 / cellSize) & 0xFF);
}

} // namespace

CRUXGridInserter::CRUXGridInserter(CRUXGrid* grid, int layer, bool overwrite)
    : m_grid(grid), m_layer(layer), m_overwrite(overwrite)
{
    for (size_t l = 0; l < m_codecs.size(); ++l)
    {
        CRUXGridCodec& codec = m_codecs[l];
        if (m_grid && layer >= 0 && layer < m_grid->GetLayerCount())
            codec = m_grid->GetLayerCodec(layer);
        codec.SetRecordCount(1);
        codec.ClearAll();
    }
    m_recordLength = m_codecs[0].GetRecordLength();
    m_heldStride = std::max(kHeldStride, (static_cast<size_t>(m_recordLength) + 7) / 8 * 8);
    m_held.assign(m_heldStride * RuxGrid::kLevelCount, 0);
    for (int l = 0; l < RuxGrid::kLevelCount; ++l)
        m_record[static_cast<size_t>(l)] = Scratch(l);
    m_key.fill(kNoKey);
    if (m_grid)
        m_epoch = m_grid->GetRecordsEpoch();
    for (int f = 0; f < CRUXGridCodec::kFieldCount; ++f)
    {
        m_has[static_cast<size_t>(f)] = m_codecs[0].HasField(f);
        m_offsets[static_cast<size_t>(f)] = m_codecs[0].GetFieldOffset(f);
    }
    m_core = true;
    for (int f = kFlags; f <= kMaxY; ++f)
        m_core = m_core && m_has[static_cast<size_t>(f)];
    m_standard = m_heldStride == kHeldStride;
    for (int f = kFlags; f <= kMaxY; ++f)
        m_standard = m_standard && m_offsets[static_cast<size_t>(f)] == CRUXGridCodec::kStandardOffsets[f];
}

CRUXGridInserter::~CRUXGridInserter()
{
    // A destructor that threw would end the program (during an unwinding,
    // or from noexcept) and lose the grid with it: a store that fails here
    // is told instead. A caller that must know calls Finish itself.
    try
    {
        Finish();
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "The sounding grid %s: the records the inserter held were not written: %s",
                  m_grid ? m_grid->GetPath().c_str() : "", e.what());
    }
}

namespace
{
// Fields of a held record at their offsets, in their stored types (byte,
// int32 and double as the codec fixes them).
template <typename T> T LoadField(const uint8_t* record, int offset)
{
    T v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

template <typename T> void StoreField(uint8_t* record, int offset, T v)
{
    std::memcpy(record + offset, &v, sizeof v);
}

int32_t CountPlusOne(int32_t n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(n) + 1u); // wraps as the stored int32 does
}

// A sum that is already not a number stays the one it is. Added to another
// NaN, the processor hands on whichever operand comes first, and the compiler
// may put either first, so the NaN written, and with it the file's bytes,
// would change with the build.
[[gnu::always_inline]] inline double Accumulate(double sum, double v)
{
    return std::isnan(sum) ? sum : sum + v;
}
} // namespace

void CRUXGridInserter::ClearHeld(int level)
{
    const size_t l = static_cast<size_t>(level);
    if (m_recordLength > 0)
        std::memset(Held(static_cast<int>(l)), 0, static_cast<size_t>(m_recordLength));
    m_extremes[l] = sExtremes{};
}

// A position byte for a cell whose size is a power of two (the metric cells
// of 0.25, 0.5, 1 or 2 m and their levels) comes from exact products: the
// quotient, the whole cells and the scaling to 256 steps are exact, and the
// remainder an exact difference, so no division or fused multiply-add is
// needed. Other sizes, or a quotient beyond an exact integer, take the
// general form.
CRUXGridInserter::sCellScale::sCellScale(double cellSize) : size(cellSize)
{
    // A power of two has no mantissa bits; its inverse, one of the same
    // exponent mirrored, is exact as well.
    const uint64_t bits = std::bit_cast<uint64_t>(cellSize);
    const int exponent = static_cast<int>(bits >> 52); // with the sign bit: negative sizes fail
    const bool exact = (bits & 0xFFFFFFFFFFFFFull) == 0 && exponent >= 1023 - 900 && exponent <= 1023 + 900;
    if (exact)
        inverse256 = std::bit_cast<double>(static_cast<uint64_t>(2046 - exponent) << 52) * 256.0;
}

uint8_t CRUXGridInserter::sCellScale::General(double offset) const
{
    return PositionByteFast(offset, size);
}

void CRUXGridInserter::SetScales()
{
    for (int l = 0; l < RuxGrid::kLevelCount; ++l)
        m_scales[static_cast<size_t>(l)] = sCellScale(m_grid->GetLevelCellSize(l));
    m_scaleCellSize = m_grid->GetCellSize();
}

// The scales are those of the grid's cell size: a ready inserter's, or
// checked by the caller.
template <bool kStandard> [[gnu::always_inline]] inline void CRUXGridInserter::PlaceExtremes(int level)
{
    sExtremes& e = m_extremes[static_cast<size_t>(level)];
    const bool low = !std::isnan(e.low.x), high = !std::isnan(e.high.x);
    if (!low && !high)
        return;
    uint8_t* record = Held(level);
    const sCellScale& scale = m_scales[static_cast<size_t>(level)];
    auto place = [&](bool moved, double at, int field) {
        const int offset = kStandard ? CRUXGridCodec::kStandardOffsets[field] : m_offsets[static_cast<size_t>(field)];
        if (moved && offset >= 0)
            record[offset] = scale.PositionByte(at);
    };
    place(low, e.low.x, kMinX);
    place(low, e.low.y, kMinY);
    place(high, e.high.x, kMaxX);
    place(high, e.high.y, kMaxY);
    e = sExtremes{};
}

// The current record of a level is finished: its extremes' places go in,
// and a record held outside its partition goes home through the grid.
template <bool kStandard> [[gnu::always_inline]] inline void CRUXGridInserter::StoreCurrent(int level)
{
    const size_t l = static_cast<size_t>(level);
    if (m_key[l] == kNoKey)
        return;
    PlaceExtremes<kStandard>(level);
    if (!m_partition[l])
    {
        const sBin c = BinOf(level);
        m_grid->SetBinRecord(m_layer, level, c.col, c.row, c.i, c.j, Scratch(level));
    }
}

void CRUXGridInserter::StoreCurrent(int level)
{
    if (!(m_grid->GetCellSize() == m_scaleCellSize))
        SetScales();
    if (m_standard)
        StoreCurrent<true>(level);
    else
        StoreCurrent<false>(level);
}

void CRUXGridInserter::Forget(int level)
{
    const size_t l = static_cast<size_t>(level);
    m_key[l] = kNoKey;
    m_fresh |= 1u << l;
    m_partition[l] = nullptr;
    m_record[l] = Scratch(level);
}

// The record of a level's new bin in another partition: in place inside
// its partition where the partition is loaded and may change, otherwise a
// copy (zeros for a missing partition) held in the scratch record.
void CRUXGridInserter::Acquire(int level, const sBin& b)
{
    const size_t l = static_cast<size_t>(level);
    CRUXGridPartition* p = m_grid->GetPartition(m_layer, level, b.col, b.row);
    if (uint8_t* r = p ? p->EditBinRecord(b.i, b.j) : nullptr)
    {
        m_partition[l] = p;
        m_record[l] = r;
        m_records[l] = p->EditBinRecord(0, 0);
    }
    else
    {
        m_partition[l] = nullptr;
        m_record[l] = Scratch(level);
        if (p)
            p->GetBinRecord(b.i, b.j, Scratch(level));
        else if (m_recordLength > 0)
            std::memset(Scratch(level), 0, static_cast<size_t>(m_recordLength));
    }
    m_extremes[l] = sExtremes{};
}

// The grid wrote back, unloaded or reloaded partitions since the records in
// place were fetched: each is fetched again (marking its partition changed
// once more). A partition that is gone takes its record with it.
void CRUXGridInserter::Refetch()
{
    m_fresh = kAllLevels;
    for (int level = 0; level < RuxGrid::kLevelCount; ++level)
    {
        const size_t l = static_cast<size_t>(level);
        if (!m_partition[l])
            continue;
        const sBin c = BinOf(level);
        CRUXGridPartition* p = m_grid->GetPartition(m_layer, level, c.col, c.row);
        if (uint8_t* r = p ? p->EditBinRecord(c.i, c.j) : nullptr)
        {
            m_partition[l] = p;
            m_record[l] = r;
            m_records[l] = p->EditBinRecord(0, 0);
            continue;
        }
        Forget(level);
        m_extremes[l] = sExtremes{};
        m_recheck = true;
    }
    m_epoch = m_grid->GetRecordsEpoch();
}

void CRUXGridInserter::GetPositionBytes(int level, double x, double y, int& px, int& py) const
{
    const double s = m_grid->GetLevelCellSize(level);
    // Bins count from the partitions' frame, which for a geographic grid is
    // already relative to the origin longitude.
    const double x0 = m_grid->GetGridMode() == 1 ? 0.0 : m_originX;
    px = PositionByte(x - x0, s);
    py = PositionByte(y - m_originY, s);
}

bool CRUXGridInserter::PassesMode(int level, double& value) const
{
    if (m_mode == kAddAll)
        return true;
    const uint8_t* record = Held(level);
    // A field the layout lacks reads 0, as the codec reads it.
    auto get = [&]<typename T>(int field, T) {
        const int offset = m_offsets[static_cast<size_t>(field)];
        return offset >= 0 ? LoadField<T>(record, offset) : T{};
    };
    const bool hasData = m_has[kFlags] && (get(kFlags, uint8_t{}) & CRUXGridCodec::kFlagData);
    if (!m_has[kSum])
        return false;
    const double sum = get(kSum, 0.0);
    const int32_t count = get(kCount, int32_t{});
    const bool hasCount = m_has[kCount];
    const double mean = hasCount ? (count != 0 ? sum / count : sum) : sum;
    if (m_mode == kBelowMean || m_mode == kBelowMeanNoNew)
    {
        if (!hasData)
            return m_mode == kBelowMean;
        return value < mean;
    }
    if (m_mode == kScaledOntoData)
    {
        if (!hasData || (hasCount && count == 0))
            return false;
        const double s = m_grid->GetLevelCellSize(level);
        value = value / (s * s) + mean;
        return true;
    }
    return true;
}

// Every level takes the sounding, in a layout with flags, count, sums and
// extremes with their places (all the usual ones): no mode, no overwrite,
// no presence test but for time and quality. A level whose record this
// merge reached last time, and nothing since, has its data flag and no
// marks: its flags need no test.
template <bool kStandard>
[[gnu::always_inline]] inline void CRUXGridInserter::MergeCore(const sPlace& place, const sGridSounding& sounding)
{
    auto offset = [this](int field) { return kStandard ? CRUXGridCodec::kStandardOffsets[field] : m_offsets[field]; };
    const int oFlags = offset(kFlags), oCount = offset(kCount), oSum = offset(kSum), oSumSq = offset(kSumSq),
              oMin = offset(kMin), oMax = offset(kMax), oTime = m_offsets[kTime], oQuality = m_offsets[kQuality];
    const double v = sounding.value, vv = v * v;
    // Layouts without the time and quality fields test for them once.
    auto merge = [&]<bool kStamps>() __attribute__((always_inline))
    {
        auto common = [&](uint8_t * r) __attribute__((always_inline))
        {
            StoreField(r, oCount, CountPlusOne(LoadField<int32_t>(r, oCount)));
            const double sum = LoadField<double>(r, oSum), sumsq = LoadField<double>(r, oSumSq);
            // One test for both sums: neither is already not a number.
            if (!std::isunordered(sum, sumsq)) [[likely]]
            {
                StoreField(r, oSum, sum + v);
                StoreField(r, oSumSq, sumsq + vv);
            }
            else
            {
                StoreField(r, oSum, Accumulate(sum, v));
                StoreField(r, oSumSq, Accumulate(sumsq, vv));
            }
            if constexpr (kStamps)
            {
                if (oTime >= 0)
                    StoreField(r, oTime, sounding.time);
                if (oQuality >= 0)
                    r[oQuality] = sounding.quality;
            }
        };
        // A bin change reaches the levels from level 0 up, so the fresh
        // ones are the first few; any other set takes the full merge
        // everywhere, which is right for every level.
        const unsigned fresh = m_fresh;
        unsigned first = static_cast<unsigned>(std::countr_one(fresh));
        if (fresh >> first)
            first = RuxGrid::kLevelCount;
        for (size_t l = 0; l < first; ++l)
        {
            uint8_t* r = m_record[l];
            sExtremes& e = m_extremes[l];
            uint8_t flags = r[oFlags];
            if (flags & (CRUXGridCodec::kFlagMarkA | CRUXGridCodec::kFlagMarkB)) [[unlikely]]
            {
                ClearHeld(static_cast<int>(l));
                flags = 0;
            }
            const bool hasData = flags & CRUXGridCodec::kFlagData;
            if (!hasData || v < LoadField<double>(r, oMin))
            {
                StoreField(r, oMin, v);
                e.low = place;
            }
            if (!hasData || v > LoadField<double>(r, oMax))
            {
                StoreField(r, oMax, v);
                e.high = place;
            }
            r[oFlags] = static_cast<uint8_t>(flags | CRUXGridCodec::kFlagData);
            common(r);
        }
        auto settled = [&]<size_t l>() __attribute__((always_inline))
        {
            uint8_t* r = m_record[l];
            sExtremes& e = m_extremes[l];
            if (v < LoadField<double>(r, oMin))
            {
                StoreField(r, oMin, v);
                e.low = place;
            }
            if (v > LoadField<double>(r, oMax))
            {
                StoreField(r, oMax, v);
                e.high = place;
            }
            common(r);
        };
        static_assert(RuxGrid::kLevelCount == 6);
        switch (first)
        {
        case 0: settled.template operator()<0>(); [[fallthrough]];
        case 1: settled.template operator()<1>(); [[fallthrough]];
        case 2: settled.template operator()<2>(); [[fallthrough]];
        case 3: settled.template operator()<3>(); [[fallthrough]];
        case 4: settled.template operator()<4>(); [[fallthrough]];
        case 5: settled.template operator()<5>(); [[fallthrough]];
        default: break;
        }
    };
    if (oTime >= 0 || oQuality >= 0)
        merge.template operator()<true>();
    else
        merge.template operator()<false>();
    m_fresh = 0;
}

template <bool kCore>
void CRUXGridInserter::MergeSounding(int level, const sPlace& place, double value, const sGridSounding& sounding)
{
    const size_t l = static_cast<size_t>(level);
    uint8_t* r = Held(static_cast<int>(l));
    auto has = [this](int field) { return (kCore && field <= kMaxY) || m_has[static_cast<size_t>(field)]; };
    // Reads of a field the layout lacks give 0 and writes skip it.
    auto get = [&]<typename T>(int field, T) {
        return has(field) ? LoadField<T>(r, m_offsets[static_cast<size_t>(field)]) : T{};
    };
    auto set = [&](int field, auto v) {
        if (has(field))
            StoreField(r, m_offsets[static_cast<size_t>(field)], v);
    };
    uint8_t flags = get(kFlags, uint8_t{});
    if (flags & (CRUXGridCodec::kFlagMarkA | CRUXGridCodec::kFlagMarkB))
    {
        ClearHeld(level);
        flags = 0;
    }
    const bool hasData = has(kFlags) && (flags & CRUXGridCodec::kFlagData);
    if (has(kMin) || has(kMax))
    {
        const double lowest = get(kMin, 0.0), highest = get(kMax, 0.0);
        if (!hasData || value < lowest)
        {
            set(kMin, value);
            m_extremes[l].low = place;
        }
        if (!hasData || value > highest)
        {
            set(kMax, value);
            m_extremes[l].high = place;
        }
    }
    if (!has(kCount))
    {
        set(kSum, value);
    }
    else
    {
        // Fields the layout lacks accumulate in scratch values.
        const int32_t n = get(kCount, int32_t{});
        const double sum = has(kSum) ? get(kSum, 0.0) : m_scratchSum;
        const double sumsq = has(kSumSq) ? get(kSumSq, 0.0) : m_scratchSumSq;
        set(kCount, CountPlusOne(n));
        m_scratchCount = CountPlusOne(n);
        m_scratchSum = Accumulate(sum, value);
        m_scratchSumSq = Accumulate(sumsq, value * value);
        set(kSum, m_scratchSum);
        set(kSumSq, m_scratchSumSq);
    }
    set(kFlags, static_cast<uint8_t>(flags | CRUXGridCodec::kFlagData));
    set(kTime, sounding.time);
    set(kQuality, sounding.quality);
}

// The sounding left level 0's current bin (or a level must be compared):
// every level up to the first whose bin is unchanged stores its record and
// reads its new bin's. Level l's bin number along an axis is level 0's
// shifted right by the level's power, its partition that number's top
// bits (a multiple of the level's factor) and its bin the low five bits:
// the same bins the grid's level maps give, without their divisions.
template <bool kStandard> [[gnu::always_inline]] inline void CRUXGridInserter::Relocate(const sCell& cell)
{
    static_assert(ShiftsAreTheLevelFactors());
    const bool recheck = m_recheck;
    m_recheck = true; // until every level holds its target
    // The bits of a key that number the bin inside its partition.
    constexpr uint64_t kBinBits = uint64_t{31} << 32 | 31;
#pragma GCC unroll 6
    for (size_t l = 0; l < static_cast<size_t>(RuxGrid::kLevelCount); ++l)
    {
        const int level = static_cast<int>(l);
        const int shift = kLevelShift[l];
        const uint64_t key = LevelKey(cell, shift);
        const uint64_t was = m_key[l];
        if (key == was)
        {
            // A level whose bin is unchanged leaves the coarser ones
            // unchanged too, unless a level was left without its bin.
            if (!recheck)
                break;
            continue;
        }
        StoreCurrent<kStandard>(level);
        m_key[l] = key;
        m_fresh |= 1u << l;
        if (m_partition[l] && ((key ^ was) & ~kBinBits) == 0)
        {
            // Another bin of the partition in place, marked changed already.
            const uint32_t i = static_cast<uint32_t>(key >> 32) & 31, j = static_cast<uint32_t>(key) & 31;
            m_record[l] = m_records[l] + static_cast<size_t>(32 * j + i) * static_cast<size_t>(m_recordLength);
            m_extremes[l] = sExtremes{};
        }
        else
            Acquire(level, BinOf(level));
    }
    m_recheck = false;
    // The lookups above evict only partitions of their own levels, never
    // one whose record a level keeps in place.
    m_epoch = m_grid->GetRecordsEpoch();
}

void CRUXGridInserter::Relocate(const sCell& cell)
{
    if (m_standard)
        Relocate<true>(cell);
    else
        Relocate<false>(cell);
}

namespace
{
size_t SeenSlot(double cells, size_t slots)
{
    // Any slot would be correct; nearby cells take different ones.
    return std::fabs(cells) < 0x1p62 ? static_cast<size_t>(static_cast<int64_t>(cells)) & (slots - 1) : 0;
}
} // namespace

namespace
{
// std::floor without the library call, to the bit (the sign of a zero
// aside, which no caller keeps).
double Floor(double q)
{
    if (!(std::fabs(q) < 0x1p52)) // whole already, or not a number
        return std::floor(q);
    const double t = static_cast<double>(static_cast<int64_t>(q));
    return t > q ? t - 1.0 : t;
}
} // namespace

// One axis of the grid's level-0 lookup (GetPartitionIndex and
// GetBinIndex) step for step, each division by the cell or partition size a
// product with its inverse: both sizes are powers of two, their inverses
// exact, so every quotient is the same correctly rounded number.
bool CRUXGridInserter::LocateExact(double v, double v0, int& partition, int& bin) const
{
    const double s = m_seenCellSize, inverse = m_seenInverse;
    const double n = Floor((v - v0) * (inverse * (1.0 / 32.0))) + RuxGrid::kCentre;
    if (!(n >= 0.0) || n > 65535.0) // also NaN
        return false;
    partition = static_cast<int>(n);
    const double edge = v0 + (partition - RuxGrid::kCentre) * 32.0 * s;
    if (v < edge)
        bin = 0;
    else if (v >= edge + 32.0 * s)
        bin = 31;
    else // a quotient of 0 to 32: truncation is its floor
        bin = std::clamp(static_cast<int>((v - edge) * inverse), 0, 31);
    return true;
}

[[gnu::always_inline]] inline bool CRUXGridInserter::Locate(double x, double y, sCell& cell)
{
    // The grid's lookup takes the axes apart, and so may this.
    if (x >= m_lastX.lo && x <= m_lastX.hi)
        cell.x = m_lastX.cell;
    else if (!LocateAxis(x, m_seenX0, false, cell.x))
        return false;
    if (y >= m_lastY.lo && y <= m_lastY.hi)
        cell.y = m_lastY.cell;
    else if (!LocateAxis(y, m_seenY0, true, cell.y))
        return false;
    return true;
}

// One axis of a sounding whose coordinate lies outside the last range seen.
bool CRUXGridInserter::LocateAxis(double v, double v0, bool yAxis, int32_t& cell)
{
    sSeen& seen = (yAxis ? m_seenY : m_seenX)[SeenSlot((v - v0) * m_seenInverse, kSeenSlots)];
    sSeen& last = yAxis ? m_lastY : m_lastX;
    if (v >= seen.lo && v <= seen.hi)
    {
        cell = seen.cell;
        last = seen;
        return true;
    }
    int partition = 0, bin = 0;
    if (m_seenExact)
    {
        if (!LocateExact(v, v0, partition, bin))
            return false;
    }
    else
    {
        // The grid's own lookup, the other axis at the origin.
        const double x = yAxis ? v0 : v, y = yAxis ? v : m_originY;
        int col = 0, row = 0, i = 0, j = 0;
        if (!m_grid->GetPartitionIndex(0, x, y, col, row))
            return false;
        m_grid->GetBinIndex(0, x, y, col, row, i, j);
        partition = yAxis ? row : col;
        bin = yAxis ? j : i;
    }
    cell = partition * 32 + bin;
    if (seen.cell == cell)
    {
        seen.lo = std::min(seen.lo, v);
        seen.hi = std::max(seen.hi, v);
    }
    else
        seen = {v, v, cell};
    last = seen;
    return true;
}

// Whatever changes the grid's state, origin or frame but for setting the
// origin (which a ready inserter has seen) changes its records epoch: while
// that stands, the checks of the last sounding hold.
// The sounding's offsets from the frame are taken first, while both
// coordinates are at hand: read back from memory as a pair they would
// wait on two separate stores.
[[gnu::always_inline]] inline bool CRUXGridInserter::Prepare(double x, double y, sPlace& place)
{
    place = {x - m_seenX0, y - m_seenY0};
    if (Ready())
        return true;
    if (!PrepareAll(x, y))
        return false;
    place = {x - m_seenX0, y - m_seenY0};
    return true;
}

bool CRUXGridInserter::PrepareAll(double x, double y)
{
    m_ready = false;
    if (m_finished || !m_grid || !m_grid->IsOpen() || m_layer < 0 || m_layer >= m_grid->GetLayerCount())
        return false;
    Revalidate();
    if (!m_grid->IsOriginSet() && !m_grid->SetOrigin(x, y, true))
        return false;
    m_grid->GetOrigin(m_originX, m_originY);
    // The ranges of level-0 bins seen and the position bytes' scales hold
    // for one frame and cell size.
    const double cellSize = m_grid->GetCellSize();
    if (!(cellSize == m_scaleCellSize))
        SetScales();
    const double x0 = m_grid->GetGridMode() == 1 ? 0.0 : m_originX, y0 = m_originY;
    if (!(cellSize == m_seenCellSize && x0 == m_seenX0 && y0 == m_seenY0))
    {
        m_seenX.fill(sSeen{});
        m_seenY.fill(sSeen{});
        m_seenCellSize = cellSize;
        m_seenX0 = x0;
        m_seenY0 = y0;
        m_seenInverse = 1.0 / cellSize;
        const uint64_t bits = std::bit_cast<uint64_t>(cellSize);
        const int exponent = static_cast<int>(bits >> 52); // with the sign bit: negative sizes fail
        m_seenExact = (bits & 0xFFFFFFFFFFFFFull) == 0 && exponent >= 1023 - 900 && exponent <= 1023 + 900;
        m_lastX = m_lastY = sSeen{};
    }
    m_ready = true;
    return true;
}

bool CRUXGridInserter::AddSounding(double x, double y, const sGridSounding& sounding)
{
    sPlace place;
    sCell cell;
    if (!Prepare(x, y, place) || !Locate(x, y, cell))
        return false;
    Merge(place, cell, sounding);
    return true;
}

bool CRUXGridInserter::AddSounding(double x, double y, int col, int row, int i, int j, const sGridSounding& sounding)
{
    // The bin is the grid's for (x, y), which needs the origin.
    if (!m_grid || !m_grid->IsOriginSet() || col < 0 || col > 65535 || row < 0 || row > 65535 || i < 0 || i > 31 ||
        j < 0 || j > 31)
        return false;
    sPlace place;
    if (!Prepare(x, y, place))
        return false;
    Merge(place, {col * 32 + i, row * 32 + j}, sounding);
    return true;
}

[[gnu::always_inline]] inline void CRUXGridInserter::Merge(const sPlace& place, const sCell& cell,
                                                           const sGridSounding& sounding)
{
    if (LevelKey(cell, 0) != m_key[0] || m_recheck)
        Relocate(cell);

    if (m_core && m_mode == kAddAll && !m_overwrite)
    {
        if (m_standard)
            MergeCore<true>(place, sounding);
        else
            MergeCore<false>(place, sounding);
        return;
    }
    m_fresh = kAllLevels;
    for (int level = 0; level < RuxGrid::kLevelCount; ++level)
    {
        double value = sounding.value;
        if (m_mode != kAddAll && !PassesMode(level, value))
            continue;
        if (m_overwrite)
        {
            const uint8_t* r = Held(level);
            if (m_timeBased)
            {
                if (!m_has[kTime] || ([&] {
                        const double time = LoadField<double>(r, m_offsets[kTime]);
                        return time != 0.0 && time < m_timeThreshold;
                    }()))
                    ClearHeld(level);
            }
            else if (!m_has[kFlags] || !(r[m_offsets[kFlags]] & CRUXGridCodec::kFlagTouched))
            {
                ClearHeld(level);
                if (m_mode == kAddAll && m_has[kFlags])
                    Held(level)[m_offsets[kFlags]] = CRUXGridCodec::kFlagTouched;
            }
        }
        if (m_core)
            MergeSounding<true>(level, place, value, sounding);
        else
            MergeSounding<false>(level, place, value, sounding);
    }
}

bool CRUXGridInserter::AddRecord(const CRUXGridCodec& source, double x, double y, int mask, double factor, int level)
{
    if (m_finished || !m_grid || !m_grid->IsOpen() || m_layer < 0 || m_layer >= m_grid->GetLayerCount() || level < 0 ||
        level >= RuxGrid::kLevelCount)
        return false;
    if (!m_grid->IsOriginSet() && !m_grid->SetOrigin(x, y, true))
        return false;
    m_grid->GetOrigin(m_originX, m_originY);
    sBin b;
    if (!m_grid->GetPartitionIndex(level, x, y, b.col, b.row))
        return false;
    m_grid->GetBinIndex(level, x, y, b.col, b.row, b.i, b.j);

    // The level's record is about to be reused: what it holds goes home first.
    const size_t l = static_cast<size_t>(level);
    Revalidate();
    StoreCurrent(level);
    Forget(level);
    m_recheck = true;
    CRUXGridCodec& codec = m_codecs[l];
    uint8_t* record = codec.GetBuffer();
    m_grid->GetBinRecord(m_layer, level, b.col, b.row, b.i, b.j, record);

    if (m_overwrite && !(FlagsOf(codec, record) & CRUXGridCodec::kFlagTouched))
    {
        double stored = 0.0, incoming = 0.0;
        if (m_timeBased && codec.GetDouble(record, kTime, stored) &&
            source.GetDouble(source.GetBuffer(), kTime, incoming) && stored >= incoming)
            return false;
        codec.ClearAll();
    }
    if (codec.HasData(record))
        codec.MergeFrom(source, mask, factor);
    else
        codec.Assign(source, mask, factor);
    codec.SetByte(record, kFlags, static_cast<uint8_t>(FlagsOf(codec, record) | CRUXGridCodec::kFlagTouched));
    return m_grid->SetBinRecord(m_layer, level, b.col, b.row, b.i, b.j, record);
}

void CRUXGridInserter::ClearTouched(const CRealRectPosUp& region)
{
    if (m_finished || !m_grid || !m_grid->IsOpen())
        return;
    // The held records carry touched flags as well: they go home first and
    // are read again by the next sounding.
    Revalidate();
    for (int level = 0; level < RuxGrid::kLevelCount; ++level)
    {
        StoreCurrent(level);
        Forget(level);
    }
    m_recheck = true;
    CRUXGridCodec codec = m_grid->GetLayerCodec(m_layer);
    codec.SetRecordCount(1);
    uint8_t* record = codec.GetBuffer();
    constexpr uint8_t kBoth = CRUXGridCodec::kFlagData | CRUXGridCodec::kFlagTouched;
    for (int level = 0; level < RuxGrid::kLevelCount; ++level)
    {
        CRUXGridAltIterator it(m_grid);
        it.Init(m_layer, level, region);
        int col, row, i, j;
        for (bool more = it.First(col, row, i, j); more; more = it.Next(col, row, i, j))
        {
            if (!it.GetBinRecord(record))
                continue;
            const uint8_t flags = FlagsOf(codec, record);
            if ((flags & kBoth) != kBoth)
                continue;
            codec.SetByte(record, kFlags, static_cast<uint8_t>(flags & ~CRUXGridCodec::kFlagTouched));
            m_grid->SetBinRecord(m_layer, level, col, row, i, j, record);
        }
    }
}

void CRUXGridInserter::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_ready = false;
    if (m_grid && m_grid->IsOpen())
    {
        Revalidate();
        for (int level = 0; level < RuxGrid::kLevelCount; ++level)
            StoreCurrent(level);
    }
    for (CRUXGridCodec& codec : m_codecs)
        codec.FreeBuffer();
}
