/*
 * Turns a layer's field list into byte offsets and reads, writes and merges packed records through
 * them. SetLayout has to come first, because the record length it computes sizes the working
 * buffer. The first record of that buffer is the accumulator: MergeBlock empties it and feeds a
 * block through Merge, while Assign and MergeFrom fill it from another codec whose layout may
 * differ. The data bit of field 0 decides whether a record takes part at all. Where the count is
 * zero or absent, the sum field holds the value itself, a convention that MeanOf, MergeBlock,
 * Assign and MergeFrom share.
 */
#include "libraries/grids/GridCodec.h"

#include "libraries/survey_units/ErrorMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Types of fields 0..11: flags, count, sum, sum of squares, minimum, maximum,
// four position bytes, quality byte, time.
constexpr int kFieldTypes[CRUXGridCodec::kFieldCount] = {0, 1, 2, 2, 2, 2, 0, 0, 0, 0, 0, 2};

// A position byte of record `index` of an a x a block, seen from the record that covers the block.
void RemapPosition(uint8_t& x, uint8_t& y, int index, int blockSize)
{
    // Records of a block run row by row, so index % 2 is the column and index / 2 the row. Record
    // 3 of a 2 x 2 block with x = 200 and y = 40 gives 100 + 128 = 228 and 20 + 128 = 148. Other
    // block sizes leave the position as it is.
    if (blockSize == 2)
    {
        x = static_cast<uint8_t>(static_cast<int>(x * 0.5 + 128 * (index % 2)));
        y = static_cast<uint8_t>(static_cast<int>(y * 0.5 + 128 * (index / 2)));
    }
    else if (blockSize == 4)
    {
        // The largest result is 255 * 0.25 + 64 * 3 = 255.75, which truncates to 255 and still
        // fits the byte.
        x = static_cast<uint8_t>(static_cast<int>(x * 0.25 + 64 * (index % 4)));
        y = static_cast<uint8_t>(static_cast<int>(y * 0.25 + 64 * (index / 4)));
    }
}
} // namespace

// Offset -1 marks a field as absent, so until SetLayout runs the accessors find no field and the
// record length is 0.
CRUXGridCodec::CRUXGridCodec()
{
    for (int f = 0; f < kFieldCount; ++f)
        m_slots[f] = {kFieldTypes[f], -1};
}

int CRUXGridCodec::GetFieldType(int field)
{
    return field >= 0 && field < kFieldCount ? kFieldTypes[field] : -1;
}

// The working buffer is not resized here, so size it after the layout is set. The name is taken
// even when the list is then refused.
bool CRUXGridCodec::SetLayout(const std::string& name, std::span<const int> fieldList)
{
    m_name = name;
    auto reset = [this] {
        for (int f = 0; f < kFieldCount; ++f)
            m_slots[f] = {kFieldTypes[f], -1};
        m_recordLength = 0;
        m_standard = false;
    };
    // Starting from an empty layout keeps fields of an earlier list from surviving into the new
    // one.
    reset();
    for (int field : fieldList)
    {
        if (field < 0 || field >= kFieldCount)
        {
            reset();
            return false;
        }
        // Fields are packed without padding: the list {0, 2} puts the flags at 0 and the sum at 1,
        // for a length of 9. Doubles may therefore lie unaligned, which is why they are read and
        // written with memcpy.
        m_slots[field].offset = m_recordLength;
        m_recordLength += GetTypeSize(kFieldTypes[field]);
    }
    // Only fields 0 to 9 decide this; quality and time may be absent or follow in either order,
    // since the fixed-offset merge looks those two up by field. An absent field has offset -1 and
    // so fails the test.
    m_standard = true;
    for (int f = 0; f <= 9; ++f)
        m_standard = m_standard && m_slots[f].offset == kStandardOffsets[f];
    return true;
}

// A new size gives zeroed records and drops the old contents; an unchanged size keeps them. A zero
// or negative dimension frees the buffer.
void CRUXGridCodec::SetBufferSize(int cols, int rows)
{
    if (cols <= 0 || rows <= 0)
    {
        FreeBuffer();
        return;
    }
    // The byte size is compared as well as the dimensions, so a layout with another record length
    // forces a new allocation.
    if (cols == m_cols && rows == m_rows &&
        m_buffer.size() == static_cast<size_t>(cols) * static_cast<size_t>(rows) * static_cast<size_t>(m_recordLength))
        return;
    m_cols = cols;
    m_rows = rows;
    m_buffer.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows) * static_cast<size_t>(m_recordLength), 0);
}

void CRUXGridCodec::FreeBuffer()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_cols = 0;
    m_rows = 0;
}

void CRUXGridCodec::ClearAll()
{
    std::fill(m_buffer.begin(), m_buffer.end(), uint8_t{0});
}

void CRUXGridCodec::ClearRecords(int first, int count)
{
    // The sum is taken in 64 bits so that a large count cannot overflow and slip past the range
    // test. A range that does not fit entirely is ignored, not shortened.
    if (first < 0 || count <= 0 || static_cast<int64_t>(first) + count > static_cast<int64_t>(m_cols) * m_rows)
        return;
    std::memset(m_buffer.data() + static_cast<size_t>(first) * m_recordLength, 0,
                static_cast<size_t>(count) * m_recordLength);
}

void CRUXGridCodec::ClearRecords(int col, int row, int count)
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows)
        return;
    // The run continues past the end of a row: in a buffer 5 wide, column 3 of row 2 is record 13,
    // and a count of 4 clears 13 to 16.
    ClearRecords(col + row * m_cols, count);
}

// May replace the buffer with a single zeroed record, so pointers obtained earlier can become
// stale.
uint8_t* CRUXGridCodec::First()
{
    // The accumulator always exists, whatever buffer a caller sized.
    if (m_buffer.size() < static_cast<size_t>(m_recordLength) || m_cols <= 0)
        SetRecordCount(1);
    return m_buffer.data();
}

const uint8_t* CRUXGridCodec::First() const
{
    // A const codec cannot allocate, so an unsized buffer reads as an empty record. Twelve fields
    // listed once each take 50 bytes, which these 64 zeros cover.
    static const uint8_t kEmpty[64] = {};
    return m_buffer.size() >= static_cast<size_t>(m_recordLength) && m_cols > 0 ? m_buffer.data() : kEmpty;
}

bool CRUXGridCodec::GetByte(int field, uint8_t& value) const
{
    return GetByte(First(), field, value);
}
bool CRUXGridCodec::GetDouble(int field, double& value) const
{
    return GetDouble(First(), field, value);
}
bool CRUXGridCodec::SetInt(int field, int32_t value)
{
    return SetInt(First(), field, value);
}
bool CRUXGridCodec::SetByte(int field, uint8_t value)
{
    return SetByte(First(), field, value);
}
bool CRUXGridCodec::SetDouble(int field, double value)
{
    return SetDouble(First(), field, value);
}

// A layout without field 0 has no data bit, so its records count as empty and merges skip them.
bool CRUXGridCodec::HasData(const uint8_t* record) const
{
    uint8_t flags = 0;
    return GetByte(record, 0, flags) && (flags & kFlagData);
}

bool CRUXGridCodec::IsMarked(const uint8_t* record) const
{
    uint8_t flags = 0;
    GetByte(record, 0, flags);
    return (flags & (kFlagMarkA | kFlagMarkB)) != 0;
}

int32_t CRUXGridCodec::CountOf(const uint8_t* record) const
{
    int32_t n = 0;
    GetInt(record, 1, n);
    return n;
}

// With count 4 and sum 40 this gives 10; with count 0 the sum field is already the value and is
// returned undivided.
double CRUXGridCodec::MeanOf(const uint8_t* record) const
{
    double sum = 0.0;
    GetDouble(record, 2, sum);
    const int32_t n = CountOf(record);
    return n == 0 ? sum : sum / n;
}

double CRUXGridCodec::GetValue(const uint8_t* record, int kind) const
{
    double v = 0.0;
    switch (kind)
    {
    case 0: return MeanOf(record);
    case 1: GetDouble(record, 4, v); return v;
    case 2: GetDouble(record, 5, v); return v;
    // A count of 0 stands for one value stored without a count, hence 1.
    case 3: {
        const int32_t n = CountOf(record);
        return n == 0 ? 1.0 : n;
    }
    case 4: {
        const int32_t n = CountOf(record);
        double sum = 0.0, sumsq = 0.0;
        if (n < 2 || !GetDouble(record, 2, sum) || !GetDouble(record, 3, sumsq))
            return 0.0;
        // Sample variance from the running sums: soundings 10 and 12 give sum 22, squares 244,
        // mean 11 and (244 - 2 * 121) / 1 = 2. Rounding can push the variance of nearly equal
        // soundings below zero, so the root is taken only of a positive one.
        const double mean = sum / n;
        const double variance = (sumsq - n * mean * mean) / (n - 1);
        return variance > 0.0 ? std::sqrt(variance) * Rux::geo2::ConfidenceFactor95(1) : 0.0;
    }
    case 7: GetDouble(record, 11, v); return v;
    case 8: GetDouble(record, 10, v); return v;
    default: return 0.0;
    }
}

void CRUXGridCodec::SetValue(uint8_t* record, int kind, double x) const
{
    switch (kind)
    {
    // Builds the record of one sounding, with x as mean, minimum and maximum and 127 as the middle
    // of the 0 to 255 position range. Setters ignore fields the layout lacks, so no field tests
    // are needed. Writing only the data bit drops marks, while time and quality stay as they were.
    case 0:
        SetInt(record, 1, 1);
        SetDouble(record, 2, x);
        SetDouble(record, 3, x * x);
        SetDouble(record, 4, x);
        SetDouble(record, 5, x);
        for (int f = 6; f <= 9; ++f)
            SetByte(record, f, 127);
        SetByte(record, 0, kFlagData);
        break;
    case 7: SetDouble(record, 11, x); break;
    case 8: SetByte(record, 10, static_cast<uint8_t>(static_cast<int>(x))); break;
    default: break;
    }
}

double CRUXGridCodec::CombineValues(double a, double b, int op)
{
    switch (op)
    {
    case 1: return a - b;
    case 2: return b - a;
    case 3: return a + b;
    case 4: return b;
    default: return a;
    }
}

namespace
{
// Codes of (type 0..2) x (kind 1..3).
constexpr int kSelectionCodes[3][3] = {{13, 18, 14}, {11, 17, 12}, {15, 19, 16}};
} // namespace

int CRUXGridCodec::EncodeValueSelection(int type, int kind)
{
    // Kind 4 has a single code whatever the type, so decoding 20 gives type 0. Any other pair
    // outside the table becomes 10.
    if (kind == 4)
        return 20;
    if (type >= 0 && type <= 2 && kind >= 1 && kind <= 3)
        return kSelectionCodes[type][kind - 1];
    return 10;
}

void CRUXGridCodec::DecodeValueSelection(int selector, int code, int& type, int& kind)
{
    // A selector other than 6 is itself the type, with kind 0. Selector 6 means the pair is in the
    // code: 17 gives type 1, kind 2. A code not in the table, such as 10, leaves both at 0.
    type = selector;
    kind = 0;
    if (selector != 6)
        return;
    type = 0;
    if (code == 20)
    {
        kind = 4;
        return;
    }
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k)
            if (kSelectionCodes[t][k] == code)
            {
                type = t;
                kind = k + 1;
                return;
            }
}

// Merge for the standard layout: the same steps on fields at fixed offsets.
// The age (field 11) of the younger record, and then its quality (field 10),
// replace the accumulator's; an older source leaves both.
void CRUXGridCodec::MergeAgeAndQuality(uint8_t* acc, const uint8_t* source) const
{
    // Without a time field there is no age to compare, and the quality of each merged source
    // replaces the accumulator's.
    if (HasField(11))
    {
        double a = 0.0, s = 0.0;
        GetDouble(acc, 11, a);
        GetDouble(source, 11, s);
        // The larger time is the younger one. Written this way round, equal times and NaN also
        // leave the accumulator alone.
        if (!(s > a))
            return;
        SetDouble(acc, 11, s);
    }
    uint8_t q = 0;
    if (HasField(10) && GetByte(source, 10, q))
        SetByte(acc, 10, q);
}

void CRUXGridCodec::MergeStandard(const uint8_t* source, int index, int blockSize)
{
    // These offsets must stay equal to kStandardOffsets, which SetLayout compares against before
    // this path may be used.
    enum : int
    {
        oFlags = 0,
        oCount = 1,
        oSum = 5,
        oSumSq = 13,
        oMin = 21,
        oMax = 29,
        oMinX = 37,
        oMaxX = 38,
        oMinY = 39,
        oMaxY = 40,
    };
    constexpr uint8_t kMarks = kFlagMarkA | kFlagMarkB;
    const uint8_t sourceFlags = source[oFlags];
    if (!(sourceFlags & kFlagData))
        return;
    uint8_t* acc = First();
    auto load = [](const uint8_t* r, int offset) {
        double v;
        std::memcpy(&v, r + offset, 8);
        return v;
    };
    auto store = [](uint8_t* r, int offset, double v) { std::memcpy(r + offset, &v, 8); };
    auto takeExtreme = [&](int value, int xAt, int yAt) {
        store(acc, value, load(source, value));
        uint8_t x = source[xAt], y = source[yAt];
        RemapPosition(x, y, index, blockSize);
        acc[xAt] = x;
        acc[yAt] = y;
    };
    // The first record with data is copied whole, and both extremes are then taken again to move
    // their positions from the bin's own scale to the block's.
    const uint8_t accFlags = acc[oFlags];
    if (!(accFlags & kFlagData))
    {
        std::memcpy(acc, source, static_cast<size_t>(m_recordLength));
        takeExtreme(oMin, oMinX, oMinY);
        takeExtreme(oMax, oMaxX, oMaxY);
        return;
    }
    // Unmarked data outranks marked data, so the sums below only ever combine two records of the
    // same standing. The accumulator keeps its own flags in that case.
    const bool accMarked = accFlags & kMarks, sourceMarked = sourceFlags & kMarks;
    if (accMarked && !sourceMarked)
    {
        std::memcpy(acc, source, static_cast<size_t>(m_recordLength));
        return;
    }
    if (!accMarked && sourceMarked)
        return;

    int32_t n, sn;
    std::memcpy(&n, acc + oCount, 4);
    std::memcpy(&sn, source + oCount, 4);
    const int32_t total = n + sn;
    std::memcpy(acc + oCount, &total, 4);
    store(acc, oSum, load(acc, oSum) + load(source, oSum));
    store(acc, oSumSq, load(acc, oSumSq) + load(source, oSumSq));
    // The comparison is strict, so of two equal extremes the position of the earlier record stays.
    if (load(source, oMin) < load(acc, oMin))
        takeExtreme(oMin, oMinX, oMinY);
    if (load(source, oMax) > load(acc, oMax))
        takeExtreme(oMax, oMaxX, oMaxY);
    MergeAgeAndQuality(acc, source);
}

void CRUXGridCodec::Merge(const uint8_t* source, int index, int blockSize)
{
    // The source must have this codec's own layout, since both paths copy whole records. A null
    // source goes on to the general path, where HasData turns it away.
    if (m_standard && source)
    {
        MergeStandard(source, index, blockSize);
        return;
    }
    if (!HasData(source))
        return;
    uint8_t* acc = First();
    auto takeExtreme = [&](int valueField, int xField, int yField) {
        double v = 0.0;
        GetDouble(source, valueField, v);
        SetDouble(acc, valueField, v);
        uint8_t x = 0, y = 0;
        GetByte(source, xField, x);
        GetByte(source, yField, y);
        RemapPosition(x, y, index, blockSize);
        SetByte(acc, xField, x);
        SetByte(acc, yField, y);
    };
    if (!HasData(acc))
    {
        std::memcpy(acc, source, static_cast<size_t>(m_recordLength));
        if (HasField(4))
            takeExtreme(4, 6, 8);
        if (HasField(5))
            takeExtreme(5, 7, 9);
        return;
    }
    const bool accMarked = IsMarked(acc);
    const bool sourceMarked = IsMarked(source);
    if (accMarked && !sourceMarked)
    {
        // A real sounding gives way to nothing; a marked one to a real one.
        std::memcpy(acc, source, static_cast<size_t>(m_recordLength));
        return;
    }
    if (!accMarked && sourceMarked)
        return;

    int32_t n = 0, sn = 0;
    if (GetInt(acc, 1, n) && GetInt(source, 1, sn))
        SetInt(acc, 1, n + sn);
    double a = 0.0, s = 0.0;
    if (GetDouble(acc, 2, a) && GetDouble(source, 2, s))
        SetDouble(acc, 2, a + s);
    if (GetDouble(acc, 3, a) && GetDouble(source, 3, s))
        SetDouble(acc, 3, a + s);
    if (HasField(4) && GetDouble(acc, 4, a) && GetDouble(source, 4, s) && s < a)
        takeExtreme(4, 6, 8);
    if (HasField(5) && GetDouble(acc, 5, a) && GetDouble(source, 5, s) && s > a)
        takeExtreme(5, 7, 9);
    MergeAgeAndQuality(acc, source);
}

void CRUXGridCodec::MergeBlock(const uint8_t* records, int blockSize)
{
    // First makes sure there is an accumulator, then the whole buffer is cleared, so the records
    // must lie outside it.
    First();
    ClearAll();
    if (!records || blockSize <= 0)
        return;
    int unmarked = 0, marked = 0;
    for (int i = 0; i < blockSize * blockSize; ++i)
    {
        const uint8_t* r = records + static_cast<size_t>(i) * m_recordLength;
        if (HasData(r))
            ++(IsMarked(r) ? marked : unmarked);
        Merge(r, i, blockSize);
    }
    // Without a count the sum field holds the value itself: make it the mean
    // of the records that took part.
    if (HasField(1) || !HasField(2))
        return;
    // Merge has added up only the records of the winning standing, so the divisor counts just
    // those. Unmarked values 10, 11 and 12 beside a marked 50 leave 33, and 33 / 3 = 11. A single
    // unmarked record needs no division, however many marked ones there are.
    int divisor = 0;
    if (unmarked >= 2)
        divisor = unmarked;
    else if (unmarked == 0 && marked >= 2)
        divisor = marked;
    if (divisor)
    {
        double v = 0.0;
        GetDouble(First(), 2, v);
        SetDouble(First(), 2, v / divisor);
    }
}

// Bits of the mask: 1 flags, 2 count and sum, 4 sum of squares, 8 minimum, 16 maximum, 32 quality,
// 64 time. Both extremes bring their positions along. An empty source clears the whole buffer,
// whatever the mask.
void CRUXGridCodec::Assign(const CRUXGridCodec& source, int mask, double factor)
{
    const uint8_t* src = source.First();
    uint8_t* dst = First();
    if (!source.HasData(src))
    {
        ClearAll();
        return;
    }
    const int32_t sourceCount = source.CountOf(src);
    const int32_t ns = sourceCount == 0 ? 1 : sourceCount;
    const double mean = source.MeanOf(src) * factor;
    double v = 0.0;
    uint8_t b = 0;

    // Without this bit the flags stay as they are, so an empty destination still reads as empty
    // after the other fields are written.
    if (mask & 1)
    {
        source.GetByte(src, 0, b);
        SetByte(dst, 0, b);
    }
    // The sum is rebuilt from the mean so that MeanOf gives the same result in either layout: mean
    // 10 over 4 soundings is stored as sum 40 with count 4, or as plain 10 where there is no count
    // field.
    if (mask & 2)
    {
        if (HasField(1))
        {
            SetDouble(dst, 2, ns * mean);
            SetInt(dst, 1, ns);
        }
        else
            SetDouble(dst, 2, mean);
    }
    // A source without squares is treated as if every sounding equalled the mean: mean 10 and 4
    // soundings give 400, a spread of zero.
    if (mask & 4)
        SetDouble(dst, 3, source.GetDouble(src, 3, v) ? v : mean * mean * ns);
    auto assignExtreme = [&](int valueField, int xField, int yField) {
        if (!HasField(valueField))
            return;
        if (source.HasField(valueField))
        {
            source.GetDouble(src, valueField, v);
            SetDouble(dst, valueField, v);
            source.GetByte(src, xField, b);
            SetByte(dst, xField, b);
            source.GetByte(src, yField, b);
            SetByte(dst, yField, b);
        }
        else
        {
            // With no extreme in the source, the mean stands in for it, placed mid-bin.
            SetDouble(dst, valueField, mean);
            SetByte(dst, xField, 127);
            SetByte(dst, yField, 127);
        }
    };
    if (mask & 8)
        assignExtreme(4, 6, 8);
    if (mask & 16)
        assignExtreme(5, 7, 9);
    // A source without the field reads as 0, and that 0 is written here and for the time below;
    // MergeFrom keeps the destination's value instead.
    if (mask & 32)
    {
        source.GetByte(src, 10, b);
        SetByte(dst, 10, b);
    }
    if (mask & 64)
    {
        source.GetDouble(src, 11, v);
        SetDouble(dst, 11, v);
    }
}

void CRUXGridCodec::MergeFrom(const CRUXGridCodec& source, int mask, double factor)
{
    const uint8_t* src = source.First();
    if (!source.HasData(src))
        return;
    uint8_t* dst = First();
    // There is nothing to blend with, or only marked data, so the source takes over the fields the
    // mask selects.
    if (!HasField(0) || !HasData(dst) || IsMarked(dst))
    {
        Assign(source, mask, factor);
        return;
    }
    const int32_t sourceCount = source.CountOf(src);
    const int32_t ns = sourceCount == 0 ? 1 : sourceCount;
    const double meanS = source.MeanOf(src) * factor;
    const double meanD = MeanOf(dst) * factor;
    double v = 0.0, d = 0.0;
    uint8_t b = 0;

    if (mask & 2)
    {
        if (!HasField(1))
            SetDouble(dst, 2, (meanD + meanS) * 0.5);
        else
        {
            // Means are weighted by their counts: with factor 1, 3 soundings at 10 and 1 at 14
            // give sum 44 and count 4, a mean of 11. Both means were read above, before the sum
            // and count are overwritten.
            const int32_t destCount = CountOf(dst);
            const int32_t nd = destCount == 0 ? 1 : destCount;
            SetDouble(dst, 2, nd * meanD + ns * meanS);
            SetInt(dst, 1, nd + ns);
        }
    }
    if ((mask & 4) && HasField(3))
    {
        GetDouble(dst, 3, d);
        SetDouble(dst, 3, d + (source.GetDouble(src, 3, v) ? v : meanS * meanS * ns));
    }
    auto mergeExtreme = [&](int valueField, int xField, int yField, bool smaller) {
        if (!HasField(valueField))
            return;
        GetDouble(dst, valueField, d);
        if (source.HasField(valueField))
        {
            source.GetDouble(src, valueField, v);
            if (smaller ? v < d : v > d)
            {
                SetDouble(dst, valueField, v);
                source.GetByte(src, xField, b);
                SetByte(dst, xField, b);
                source.GetByte(src, yField, b);
                SetByte(dst, yField, b);
            }
        }
        else if (smaller ? meanS < d : meanS > d)
        {
            SetDouble(dst, valueField, meanS);
            SetByte(dst, xField, 127);
            SetByte(dst, yField, 127);
        }
    };
    if (mask & 8)
        mergeExtreme(4, 6, 8, true);
    if (mask & 16)
        mergeExtreme(5, 7, 9, false);
    if ((mask & 32) && source.GetByte(src, 10, b))
        SetByte(dst, 10, b);
    if ((mask & 64) && source.GetDouble(src, 11, v))
        SetDouble(dst, 11, v);
}

// Cuts the count by the divisor, never below 1, and keeps the mean. Count 4, sum 40 and squares
// 412 have variance (412 - 400) / 3 = 4; with divisor 2 they become count 2, sum 20 and squares 4
// * 1 + 200 = 204, again variance 4. A divisor below 1 counts as 1.
void CRUXGridCodec::Thin(int divisor)
{
    uint8_t* rec = First();
    if (!HasData(rec))
        return;
    const int32_t n = CountOf(rec);
    const int32_t nn = std::max<int32_t>(1, (n == 0 ? 1 : n) / std::max(1, divisor));
    const double mean = MeanOf(rec);
    double sumsq = 0.0, s = 0.0;
    if (n >= 2 && HasField(2) && GetDouble(rec, 3, sumsq))
    {
        const double variance = (sumsq - n * mean * mean) / (n - 1);
        s = variance > 0.0 ? std::sqrt(variance) : 0.0;
    }
    if (HasField(1))
    {
        SetDouble(rec, 2, nn * mean);
        SetInt(rec, 1, nn);
    }
    if (s > 0.0)
        SetDouble(rec, 3, s * s * (nn - 1) + nn * mean * mean);
    // The extremes collapse to the mean and their positions to the middle, as in a record made
    // from a single value.
    SetDouble(rec, 4, mean);
    SetDouble(rec, 5, mean);
    for (int f = 6; f <= 9; ++f)
        SetByte(rec, f, 127);
}
