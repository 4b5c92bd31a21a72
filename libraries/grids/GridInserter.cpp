#include "libraries/grids/GridInserter.h"

#include "libraries/ascii/GridLevels.h"
#include "libraries/grids/GridIterators.h"

#include <cmath>
#include <cstring>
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
    for (CRUXGridCodec& codec : m_codecs)
    {
        if (m_grid && layer >= 0 && layer < m_grid->GetLayerCount())
            codec = m_grid->GetLayerCodec(layer);
        codec.SetRecordCount(1);
        codec.ClearAll();
    }
    for (int f = 0; f < CRUXGridCodec::kFieldCount; ++f)
    {
        m_has[static_cast<size_t>(f)] = m_codecs[0].HasField(f);
        m_offsets[static_cast<size_t>(f)] = m_codecs[0].GetFieldOffset(f);
    }
    m_core = true;
    for (int f = kFlags; f <= kMaxY; ++f)
        m_core = m_core && m_has[static_cast<size_t>(f)];
}

CRUXGridInserter::~CRUXGridInserter()
{
    Finish();
}

void CRUXGridInserter::Decode(int level)
{
    // The held record's members have the fields' stored types (byte, int32
    // and double as the codec fixes them), so each field is a plain copy at
    // its offset.
    static_assert(sizeof(sHeld::count) == 4 && sizeof(sHeld::sum) == 8 && sizeof(sHeld::time) == 8 &&
                  sizeof(sHeld::flags) == 1 && sizeof(sHeld::minX) == 1 && sizeof(sHeld::quality) == 1);
    const uint8_t* record = m_codecs[static_cast<size_t>(level)].GetBuffer();
    sHeld h;
    auto get = [&](int field, auto& slot) {
        const int offset = m_offsets[static_cast<size_t>(field)];
        if (offset >= 0)
            std::memcpy(&slot, record + offset, sizeof slot);
    };
    get(kFlags, h.flags);
    get(kCount, h.count);
    get(kSum, h.sum);
    get(kSumSq, h.sumSq);
    get(kMin, h.min);
    get(kMax, h.max);
    get(kMinX, h.minX);
    get(kMaxX, h.maxX);
    get(kMinY, h.minY);
    get(kMaxY, h.maxY);
    get(kQuality, h.quality);
    get(kTime, h.time);
    m_held[static_cast<size_t>(level)] = h;
}

void CRUXGridInserter::Encode(int level)
{
    uint8_t* record = m_codecs[static_cast<size_t>(level)].GetBuffer();
    sHeld& h = m_held[static_cast<size_t>(level)];
    if (h.minMoved || h.maxMoved)
    {
        const double s = m_grid->GetLevelCellSize(level);
        auto place = [&](bool moved, double at, int field, uint8_t& slot) {
            if (moved && m_has[static_cast<size_t>(field)])
                slot = PositionByteFast(at, s);
        };
        place(h.minMoved, h.minAtX, kMinX, h.minX);
        place(h.minMoved, h.minAtY, kMinY, h.minY);
        place(h.maxMoved, h.maxAtX, kMaxX, h.maxX);
        place(h.maxMoved, h.maxAtY, kMaxY, h.maxY);
        h.minMoved = h.maxMoved = false;
    }
    auto put = [&](int field, const auto& slot) {
        const int offset = m_offsets[static_cast<size_t>(field)];
        if (offset >= 0)
            std::memcpy(record + offset, &slot, sizeof slot);
    };
    put(kFlags, h.flags);
    put(kCount, h.count);
    put(kSum, h.sum);
    put(kSumSq, h.sumSq);
    put(kMin, h.min);
    put(kMax, h.max);
    put(kMinX, h.minX);
    put(kMaxX, h.maxX);
    put(kMinY, h.minY);
    put(kMaxY, h.maxY);
    put(kQuality, h.quality);
    put(kTime, h.time);
}

void CRUXGridInserter::StoreCurrent(int level)
{
    sBin& c = m_current[static_cast<size_t>(level)];
    if (c.col < 0)
        return;
    Encode(level);
    m_grid->SetBinRecord(m_layer, level, c.col, c.row, c.i, c.j, m_codecs[static_cast<size_t>(level)].GetBuffer());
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

bool CRUXGridInserter::PassesMode(int level, const sHeld& held, double& value) const
{
    if (m_mode == kAddAll)
        return true;
    const bool hasData = m_has[kFlags] && (held.flags & CRUXGridCodec::kFlagData);
    if (!m_has[kSum])
        return false;
    const double sum = held.sum;
    const int32_t count = held.count;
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

template <bool kCore>
[[gnu::always_inline]] inline void CRUXGridInserter::MergeSounding(sHeld& h, const sPlace& place, double value,
                                                                   const sGridSounding& sounding)
{
    // A layout with flags, count, sums, extremes and their places (all the
    // usual ones have them) has those tests folded away.
    auto has = [this](int field) { return (kCore && field <= kMaxY) || m_has[static_cast<size_t>(field)]; };
    // Writes skip the fields the layout lacks, which keep reading 0.
    auto set = [&has](int field, auto& slot, auto v) {
        if (has(field))
            slot = v;
    };
    if (h.flags & (CRUXGridCodec::kFlagMarkA | CRUXGridCodec::kFlagMarkB))
        h = sHeld{};
    const bool hasData = has(kFlags) && (h.flags & CRUXGridCodec::kFlagData);
    if (has(kMin) || has(kMax))
    {
        // The position bytes when the record is encoded.
        auto take = [&](int valueField, double& slot, bool& moved, double& atX, double& atY) {
            set(valueField, slot, value);
            moved = true;
            atX = place.x;
            atY = place.y;
        };
        const double lowest = h.min, highest = h.max;
        if (!hasData || value < lowest)
            take(kMin, h.min, h.minMoved, h.minAtX, h.minAtY);
        if (!hasData || value > highest)
            take(kMax, h.max, h.maxMoved, h.maxAtX, h.maxAtY);
    }
    if (!has(kCount))
    {
        set(kSum, h.sum, value);
    }
    else
    {
        // Fields the layout lacks accumulate in scratch values.
        const int32_t n = h.count;
        const double sum = has(kSum) ? h.sum : m_scratchSum;
        const double sumsq = has(kSumSq) ? h.sumSq : m_scratchSumSq;
        h.count = n + 1;
        m_scratchCount = n + 1;
        m_scratchSum = sum + value;
        m_scratchSumSq = sumsq + value * value;
        set(kSum, h.sum, m_scratchSum);
        set(kSumSq, h.sumSq, m_scratchSumSq);
    }
    set(kFlags, h.flags, static_cast<uint8_t>(h.flags | CRUXGridCodec::kFlagData));
    set(kTime, h.time, sounding.time);
    set(kQuality, h.quality, sounding.quality);
}

bool CRUXGridInserter::AddSounding(double x, double y, const sGridSounding& sounding)
{
    if (m_finished || !m_grid || !m_grid->IsOpen() || m_layer < 0 || m_layer >= m_grid->GetLayerCount())
        return false;
    if (!m_grid->IsOriginSet() && !m_grid->SetOrigin(x, y, true))
        return false;
    m_grid->GetOrigin(m_originX, m_originY);

    sBin t;
    if (!m_grid->GetPartitionIndex(0, x, y, t.col, t.row))
        return false;
    m_grid->GetBinIndex(0, x, y, t.col, t.row, t.i, t.j);
    m_target[0] = t;
    // A level whose bin is unchanged leaves the coarser ones unchanged too.
    // The levels are spelled out as constants, so the index arithmetic folds.
    auto mapUp = [this]<int level>() {
        const sBin& from = m_target[level];
        if (from == m_current[level])
            return false;
        sBin& to = m_target[level + 1];
        MapCellBetweenLevels(level, level + 1, from.col, from.row, from.i, from.j, to.i, to.j);
        SnapToLevel(level + 1, from.col, from.row, to.col, to.row);
        return true;
    };
    [&]<int... level>(std::integer_sequence<int, level...>)
    {
        (mapUp.template operator()<level>() && ...);
    }
    (std::make_integer_sequence<int, RuxGrid::kLevelCount - 1>{});

    sPlace place;
    place.x = x - (m_grid->GetGridMode() == 1 ? 0.0 : m_originX);
    place.y = y - m_originY;
    for (int level = 0; level < RuxGrid::kLevelCount; ++level)
    {
        const size_t l = static_cast<size_t>(level);
        sHeld& held = m_held[l];
        if (!(m_target[l] == m_current[l]))
        {
            StoreCurrent(level);
            const sBin& b = m_target[l];
            m_grid->GetBinRecord(m_layer, level, b.col, b.row, b.i, b.j, m_codecs[l].GetBuffer());
            Decode(level);
            m_current[l] = b;
        }
        double value = sounding.value;
        if (m_mode != kAddAll && !PassesMode(level, held, value))
            continue;
        if (m_overwrite)
        {
            if (m_timeBased)
            {
                if (!m_has[kTime] || (held.time != 0.0 && held.time < m_timeThreshold))
                    held = sHeld{};
            }
            else if (!(held.flags & CRUXGridCodec::kFlagTouched))
            {
                held = sHeld{};
                if (m_mode == kAddAll && m_has[kFlags])
                    held.flags = CRUXGridCodec::kFlagTouched;
            }
        }
        if (m_core)
            MergeSounding<true>(held, place, value, sounding);
        else
            MergeSounding<false>(held, place, value, sounding);
    }
    return true;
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
    StoreCurrent(level);
    m_current[l] = sBin{};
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
    for (int level = 0; level < RuxGrid::kLevelCount; ++level)
    {
        StoreCurrent(level);
        m_current[static_cast<size_t>(level)] = sBin{};
    }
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
    if (m_grid && m_grid->IsOpen())
        for (int level = 0; level < RuxGrid::kLevelCount; ++level)
            StoreCurrent(level);
    for (CRUXGridCodec& codec : m_codecs)
        codec.FreeBuffer();
}
