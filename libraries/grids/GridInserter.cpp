#include "libraries/grids/GridInserter.h"

#include "libraries/ascii/GridLevels.h"
#include "libraries/grids/GridIterators.h"

#include <cmath>
#include <cstring>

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
}

CRUXGridInserter::~CRUXGridInserter()
{
    Finish();
}

void CRUXGridInserter::StoreCurrent(int level)
{
    sBin& c = m_current[static_cast<size_t>(level)];
    if (c.col >= 0)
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

bool CRUXGridInserter::PassesMode(int level, const uint8_t* record, double& value)
{
    const CRUXGridCodec& codec = m_codecs[static_cast<size_t>(level)];
    if (m_mode == kAddAll)
        return true;
    const bool hasData = codec.HasData(record);
    if (!codec.HasField(kSum))
        return false;
    double sum = 0.0;
    codec.GetDouble(record, kSum, sum);
    int32_t count = 0;
    const bool hasCount = codec.GetInt(record, kCount, count);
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

void CRUXGridInserter::MergeSounding(int level, double x, double y, double value, const sGridSounding& sounding)
{
    CRUXGridCodec& codec = m_codecs[static_cast<size_t>(level)];
    uint8_t* record = codec.GetBuffer();
    if (codec.IsMarked(record))
        codec.ClearAll();
    const bool hasData = codec.HasData(record);
    if (codec.HasField(kMin) || codec.HasField(kMax))
    {
        // The position bytes only when an extreme moves (fmod is not cheap).
        int px = -1, py = -1;
        auto take = [&](int valueField, int xField, int yField) {
            if (px < 0)
                GetPositionBytes(level, x, y, px, py);
            codec.SetDouble(record, valueField, value);
            codec.SetByte(record, xField, static_cast<uint8_t>(px));
            codec.SetByte(record, yField, static_cast<uint8_t>(py));
        };
        double lowest = 0.0, highest = 0.0;
        codec.GetDouble(record, kMin, lowest);
        codec.GetDouble(record, kMax, highest);
        if (!hasData || value < lowest)
            take(kMin, kMinX, kMinY);
        if (!hasData || value > highest)
            take(kMax, kMaxX, kMaxY);
    }
    if (!codec.HasField(kCount))
    {
        codec.SetDouble(record, kSum, value);
    }
    else
    {
        // Fields the layout lacks accumulate in scratch values.
        int32_t n = 0;
        double sum = 0.0, sumsq = 0.0;
        codec.GetInt(record, kCount, n);
        if (!codec.GetDouble(record, kSum, sum))
            sum = m_scratchSum;
        if (!codec.GetDouble(record, kSumSq, sumsq))
            sumsq = m_scratchSumSq;
        codec.SetInt(record, kCount, n + 1);
        m_scratchCount = n + 1;
        m_scratchSum = sum + value;
        m_scratchSumSq = sumsq + value * value;
        codec.SetDouble(record, kSum, m_scratchSum);
        codec.SetDouble(record, kSumSq, m_scratchSumSq);
    }
    codec.SetByte(record, kFlags, static_cast<uint8_t>(FlagsOf(codec, record) | CRUXGridCodec::kFlagData));
    codec.SetDouble(record, kTime, sounding.time);
    codec.SetByte(record, kQuality, sounding.quality);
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
    for (int level = 0; level < RuxGrid::kLevelCount - 1; ++level)
    {
        const sBin& from = m_target[static_cast<size_t>(level)];
        if (from == m_current[static_cast<size_t>(level)])
            break;
        sBin& to = m_target[static_cast<size_t>(level) + 1];
        MapCellBetweenLevels(level, level + 1, from.col, from.row, from.i, from.j, to.i, to.j);
        SnapToLevel(level + 1, from.col, from.row, to.col, to.row);
    }

    for (int level = 0; level < RuxGrid::kLevelCount; ++level)
    {
        const size_t l = static_cast<size_t>(level);
        CRUXGridCodec& codec = m_codecs[l];
        uint8_t* record = codec.GetBuffer();
        if (!(m_target[l] == m_current[l]))
        {
            StoreCurrent(level);
            const sBin& b = m_target[l];
            m_grid->GetBinRecord(m_layer, level, b.col, b.row, b.i, b.j, record);
            m_current[l] = b;
        }
        double value = sounding.value;
        if (!PassesMode(level, record, value))
            continue;
        if (m_overwrite)
        {
            const uint8_t flags = FlagsOf(codec, record);
            if (m_timeBased)
            {
                double time = 0.0;
                if (!codec.GetDouble(record, kTime, time) || (time != 0.0 && time < m_timeThreshold))
                    codec.ClearAll();
            }
            else if (!(flags & CRUXGridCodec::kFlagTouched))
            {
                codec.ClearAll();
                if (m_mode == kAddAll)
                    codec.SetByte(record, kFlags, CRUXGridCodec::kFlagTouched);
            }
        }
        MergeSounding(level, x, y, value, sounding);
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
