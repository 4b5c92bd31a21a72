/*
 * Checks how CRUXGridCodec packs the statistics of a grid bin into a byte record with a selectable
 * list of fields, and how such records are merged, thinned and converted. Two numberings are in
 * play: field numbers name what is stored, kind numbers name what GetValue works out from it, so
 * field 3 is the sum of squares but kind 3 is the count. Merging and assigning leave their result
 * in the codec's own buffer, which the tests read through GetBuffer. The small tests work on
 * hand-made records, and the last one carries thousands of soundings through repeated block merges
 * and compares each level with numpy.
 */
#include "libraries/grids/GridCodec.h"

#include "grid_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <vector>

namespace
{
// Each field number the codec accepts; 12 and -1 are refused below. Records with this layout take
// 50 bytes, a size several tests write out as a number.
const std::vector<int> kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// A field list with the record length and the offset of field 2 it must lead to, both in bytes.
struct LayoutCase
{
    std::vector<int> fields;
    int length;
    int offsetOf2;
};

TEST(GridCodec, LayoutsPackFieldsInListOrder)
{
    // Field 1 takes four bytes, fields 2 to 5 and 11 take eight, the others one. In the last case
    // 1 + 8 + 1 bytes come before field 2, giving offset 10, and its own 8 make the length 18.
    const LayoutCase cases[] = {
        {{0, 2}, 9, 1}, {{0, 1, 2}, 13, 5},       {{0, 1, 2, 3}, 21, 5}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 41, 5},
        {kAll, 50, 5},  {{0, 11, 10, 2}, 18, 10},
    };
    for (const LayoutCase& c : cases)
    {
        CRUXGridCodec codec;
        ASSERT_TRUE(codec.SetLayout("L", c.fields));
        EXPECT_EQ(codec.GetRecordLength(), c.length);
        EXPECT_EQ(codec.GetFieldOffset(2), c.offsetOf2);
        EXPECT_EQ(codec.GetFieldOffset(0), 0);
    }
    CRUXGridCodec bad;
    // A valid layout comes first, so that the checks below show a refused one also discards what
    // was set before: the length drops to 0 and no field remains.
    bad.SetLayout("ok", kAll);
    EXPECT_FALSE(bad.SetLayout("bad", std::vector<int>{0, 12}));
    EXPECT_EQ(bad.GetRecordLength(), 0);
    EXPECT_FALSE(bad.HasField(0));
    EXPECT_FALSE(bad.SetLayout("bad", std::vector<int>{-1}));
}

TEST(GridCodec, ValuesOfAValueOnlyLayoutAndOfASingleSounding)
{
    CRUXGridCodec value;
    value.SetLayout("v", std::vector<int>{0, 2});
    // Nine bytes is the full length of this layout, and all zeros is an empty record.
    uint8_t rec[9] = {};
    value.SetValue(rec, 0, 4.25);
    EXPECT_EQ(rec[0], 1);
    // The layout has no count field, yet a record with data counts as one sounding.
    EXPECT_EQ(value.GetValue(rec, 3), 1.0);
    EXPECT_EQ(value.GetValue(rec, 0), 4.25);
    EXPECT_EQ(value.GetValue(rec, 1), 0.0); // absent minimum

    CRUXGridCodec full;
    full.SetLayout("f", kAll);
    std::vector<uint8_t> r(50);
    // Storing kind 0 in an empty record makes it a single sounding: the value is also minimum and
    // maximum, the count is 1 and the spread 0.
    full.SetValue(r.data(), 0, -3.0);
    full.SetValue(r.data(), 7, 99.5);
    full.SetValue(r.data(), 8, 6.9);
    // Indexed by kind. Kind 8 loses its fraction, so 6.9 comes back as 6.
    const double expected[] = {-3.0, -3.0, -3.0, 1.0, 0.0, 0.0, 0.0, 99.5, 6.0};
    for (int kind = 0; kind <= 8; ++kind)
        EXPECT_EQ(full.GetValue(r.data(), kind), expected[kind]) << "kind " << kind;
    // The position bytes of a fresh sounding stand at 127, the middle of the cell.
    uint8_t pos = 0;
    for (int f = 6; f <= 9; ++f)
    {
        full.GetByte(r.data(), f, pos);
        EXPECT_EQ(pos, 127);
    }
}

TEST(GridCodec, BlockMergeRemapsPositionsAndSkipsEmptyRecords)
{
    CRUXGridCodec codec;
    codec.SetLayout("f", kAll);
    // A block of 2 by 2 records, row by row. Records 1 and 3 stay empty and must not enter the
    // count or the mean.
    std::vector<uint8_t> block(4 * 50, 0);
    codec.SetValue(&block[0], 0, 5.0);
    // Record 2 is the first column of the second row, and with 2.0 it supplies the minimum of the
    // block.
    codec.SetValue(&block[2 * 50], 0, 2.0);
    codec.SetByte(&block[2 * 50], 6, 100);
    codec.SetByte(&block[2 * 50], 8, 100);
    // The result goes to the codec's own buffer and the block is only the source; no
    // SetRecordCount is needed first.
    codec.MergeBlock(block.data(), 2);
    const uint8_t* out = codec.GetBuffer();
    EXPECT_EQ(codec.GetValue(out, 3), 2.0);
    EXPECT_EQ(codec.GetValue(out, 0), 3.5);
    EXPECT_EQ(codec.GetValue(out, 1), 2.0);
    EXPECT_EQ(codec.GetValue(out, 2), 5.0);
    uint8_t x = 0, y = 0;
    codec.GetByte(out, 6, x);
    codec.GetByte(out, 8, y);
    // The position of the minimum is rescaled to the larger cell: 100 / 2 = 50 in the first
    // column, and 100 / 2 + 128 = 178 in the second row.
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 178);
}

TEST(GridCodec, BlockMergeWithoutCountAveragesUnmarkedValues)
{
    CRUXGridCodec codec;
    codec.SetLayout("v", std::vector<int>{0, 2});
    struct Case
    {
        double values[4];
        uint8_t flags[4];
        double merged;
    };
    // Flag 1 means data, 5 and 9 add a mark to it, and 0 is empty. In the first case (1 + 2 + 6) /
    // 3 = 3, the empty fourth record not being counted.
    const Case cases[] = {
        {{1, 2, 6, 0}, {1, 1, 1, 0}, 3.0},
        {{5, 7, 9, 0}, {1, 5, 9, 0}, 5.0}, // one unmarked: no division
        {{4, 8, 0, 0}, {5, 5, 0, 0}, 6.0}, // only marked ones: their mean
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> block(4 * 9, 0);
        for (int i = 0; i < 4; ++i)
        {
            // Written as raw fields, because SetValue would set the flag byte as well.
            codec.SetDouble(&block[i * 9], 2, c.values[i]);
            codec.SetByte(&block[i * 9], 0, c.flags[i]);
        }
        codec.MergeBlock(block.data(), 2);
        EXPECT_EQ(codec.GetValue(codec.GetBuffer(), 0), c.merged);
    }
}

TEST(GridCodec, MarksGiveWayToRealSoundings)
{
    CRUXGridCodec codec;
    codec.SetLayout("c", std::vector<int>{0, 1, 2});
    std::vector<uint8_t> marked(13), plain(13);
    codec.SetValue(marked.data(), 0, 10.0);
    // Must follow SetValue, which leaves the flag byte at 1 and so without a mark.
    codec.SetByte(marked.data(), 0, 1 | 4);
    codec.SetValue(plain.data(), 0, 2.0);

    codec.SetRecordCount(1);
    codec.ClearAll();
    // The marked 10 goes into an empty record, then the plain 2 replaces it. Averaging the two
    // would give 6.
    codec.Merge(marked.data(), 0, 1);
    codec.Merge(plain.data(), 0, 1);
    EXPECT_EQ(codec.GetValue(codec.GetBuffer(), 0), 2.0);
    EXPECT_FALSE(codec.IsMarked(codec.GetBuffer()));

    // In the opposite order the marked record is dropped, and the count stays at 1.
    codec.ClearAll();
    codec.Merge(plain.data(), 0, 1);
    codec.Merge(marked.data(), 0, 1);
    EXPECT_EQ(codec.GetValue(codec.GetBuffer(), 0), 2.0);
    EXPECT_EQ(codec.GetValue(codec.GetBuffer(), 3), 1.0);
}

// Blocks merged in the layouts the program creates (fields 0 to 9 first, in
// order, with or without quality and time) give what the same fields give
// listed in another order, field by field: empty, marked and unmarked records
// mixed, equal extremes, positions at the edges, blocks of 1, 2 and 4.
TEST(GridCodec, BlockMergeOfTheUsualLayoutsAsOfAnyOrder)
{
    const std::vector<int> usual[] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, kAll, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}};
    std::mt19937 random(7);
    for (const std::vector<int>& fields : usual)
    {
        // Reversing the list puts the flag byte last in the record and changes the order of the
        // fields, but not the data they hold.
        std::vector<int> shuffled(fields.rbegin(), fields.rend());
        CRUXGridCodec a, b;
        ASSERT_TRUE(a.SetLayout("a", fields));
        ASSERT_TRUE(b.SetLayout("b", shuffled));
        const size_t la = size_t(a.GetRecordLength()), lb = size_t(b.GetRecordLength());
        for (int round = 0; round < 400; ++round)
        {
            const int blockSize = 1 << (round % 3);
            const int n = blockSize * blockSize;
            std::vector<uint8_t> ra(la * size_t(n), 0), rb(lb * size_t(n), 0);
            for (int k = 0; k < n; ++k)
            {
                const uint8_t flags[] = {0, 1, 1 | 2, 1 | 4, 1 | 8, 1 | 4 | 2};
                const uint8_t f = flags[random() % 6];
                // Small whole numbers make equal extremes frequent and keep sums and squares
                // exact, so the results can be compared without a tolerance.
                const double lo = double(random() % 7) - 3.0, hi = lo + double(random() % 3);
                // Indexed by field number, and consistent with the count of 2 written below, as if
                // the bin held the soundings lo and hi. With lo = -1 and hi = 1 the sum is 0 and
                // the sum of squares 2. Unused places hold 0.
                const double values[] = {0, 0, lo + hi, lo * lo + hi * hi, lo, hi, 0, 0, 0, 0, 0, double(random() % 4)};
                for (int field : fields)
                {
                    uint8_t* pa = &ra[la * size_t(k)];
                    uint8_t* pb = &rb[lb * size_t(k)];
                    // Records with flag 0 still get numbers in their other fields, so a merge has
                    // to go by the flag to skip them.
                    if (field == 0)
                        a.SetByte(pa, 0, f), b.SetByte(pb, 0, f);
                    else if (field == 1)
                        a.SetInt(pa, 1, 2), b.SetInt(pb, 1, 2);
                    else if ((field >= 6 && field <= 10))
                    {
                        // Drawn once and given to both records. About a third of the draws are 0
                        // or 255, the edges of the cell.
                        const uint8_t v = uint8_t(random() % 3 == 0 ? 255 * (random() % 2) : random() % 256);
                        a.SetByte(pa, field, v), b.SetByte(pb, field, v);
                    }
                    else
                        a.SetDouble(pa, field, values[field]), b.SetDouble(pb, field, values[field]);
                }
            }
            a.MergeBlock(ra.data(), blockSize);
            b.MergeBlock(rb.data(), blockSize);
            // The buffers cannot be compared as bytes, since the same field may lie at different
            // offsets in them.
            for (int field : fields)
            {
                double va = 0, vb = 0;
                a.GetDouble(a.GetBuffer(), field, va);
                b.GetDouble(b.GetBuffer(), field, vb);
                ASSERT_EQ(va, vb) << "field " << field << ", round " << round;
            }
        }
    }
}

TEST(GridCodec, ThinKeepsMeanAndSpread)
{
    CRUXGridCodec codec;
    codec.SetLayout("f", kAll);
    codec.SetRecordCount(1);
    // Without a record pointer the setters write into the codec's own buffer, which SetRecordCount
    // has just sized to one record. Ten soundings with sum 50 and squares 270 have a mean of 5 and
    // a mean square of 27.
    codec.SetByte(0, 1);
    codec.SetInt(1, 10);
    codec.SetDouble(2, 50.0);
    codec.SetDouble(3, 270.0);
    // Has to be read before Thin, which rewrites the record in place.
    const double spreadBefore = codec.GetValue(codec.GetBuffer(), 4) / std::sqrt(1.0);
    codec.Thin(4);
    const uint8_t* r = codec.GetBuffer();
    // 10 / 4 is cut to a count of 2. The extremes were not filled in above, and after thinning
    // both read as the mean.
    EXPECT_EQ(codec.GetValue(r, 3), 2.0);
    EXPECT_EQ(codec.GetValue(r, 0), 5.0);
    EXPECT_EQ(codec.GetValue(r, 1), 5.0);
    EXPECT_EQ(codec.GetValue(r, 2), 5.0);
    EXPECT_NEAR(codec.GetValue(r, 4), spreadBefore, 1e-12);
}

TEST(GridCodec, AssignConvertsBetweenLayouts)
{
    CRUXGridCodec full, valueOnly, counted;
    full.SetLayout("f", kAll);
    valueOnly.SetLayout("v", std::vector<int>{0, 2});
    counted.SetLayout("c", std::vector<int>{0, 1, 2, 3, 4});
    full.SetRecordCount(1);
    valueOnly.SetRecordCount(1);
    counted.SetRecordCount(1);

    // An empty source clears the destination whatever the mask.
    counted.SetValue(counted.GetBuffer(), 0, 7.0);
    counted.Assign(full, 0, 1.0);
    // The record is 1 + 4 + 8 + 8 + 8 = 29 bytes long, and each of them must be zero, not just the
    // flag.
    EXPECT_EQ(std::vector<uint8_t>(counted.GetBuffer(), counted.GetBuffer() + 29), std::vector<uint8_t>(29, 0));

    // From a value-only record: count 1, sums from the scaled value, extremes from it.
    valueOnly.SetValue(valueOnly.GetBuffer(), 0, 3.0);
    // The factor is applied before squaring: 3 * 2 = 6 is stored with a square of 36.
    counted.Assign(valueOnly, 0x7F, 2.0);
    const uint8_t* c = counted.GetBuffer();
    EXPECT_EQ(counted.GetValue(c, 3), 1.0);
    EXPECT_EQ(counted.GetValue(c, 0), 6.0);
    EXPECT_EQ(counted.GetValue(c, 1), 6.0);
    double sumsq = 0;
    counted.GetDouble(c, 3, sumsq);
    EXPECT_EQ(sumsq, 36.0);

    // Merging a second record into it adds counts and keeps the smaller minimum.
    valueOnly.SetValue(valueOnly.GetBuffer(), 0, 1.0);
    // The factor concerns only the incoming record, so the mean is (6 + 1) / 2 = 3.5.
    counted.MergeFrom(valueOnly, 0x7F, 1.0);
    EXPECT_EQ(counted.GetValue(c, 3), 2.0);
    EXPECT_EQ(counted.GetValue(c, 0), 3.5);
    EXPECT_EQ(counted.GetValue(c, 1), 1.0);
}

TEST(GridCodec, ValueSelectionCodesRoundTrip)
{
    for (int type = 0; type <= 2; ++type)
        for (int kind = 1; kind <= 4; ++kind)
        {
            // Starting from -1 makes an output that the call leaves unset fail the checks.
            int t = -1, k = -1;
            CRUXGridCodec::DecodeValueSelection(6, CRUXGridCodec::EncodeValueSelection(type, kind), t, k);
            EXPECT_EQ(k, kind);
            // Kind 4 does not keep the type, so it decodes as type 0 whichever one was encoded.
            EXPECT_EQ(t, kind == 4 ? 0 : type);
        }
    EXPECT_EQ(CRUXGridCodec::EncodeValueSelection(1, 1), 11);
    EXPECT_EQ(CRUXGridCodec::EncodeValueSelection(2, 2), 19);
    EXPECT_EQ(CRUXGridCodec::EncodeValueSelection(0, 9), 10);
    int t = 0, k = 9;
    // Code 13 yields no kind: the type falls back to the first argument and the kind to 0. The
    // starting values differ from both results on purpose of the check.
    CRUXGridCodec::DecodeValueSelection(3, 13, t, k);
    EXPECT_EQ(t, 3);
    EXPECT_EQ(k, 0);
    // The last argument chooses the direction of the difference: 1 gives 5 - 2, and 2 gives 2 - 5.
    EXPECT_EQ(CRUXGridCodec::CombineValues(5, 2, 1), 3);
    EXPECT_EQ(CRUXGridCodec::CombineValues(5, 2, 2), -3);
}

// Random soundings put into level-0 bins one by one and merged block by block
// up to level 5 must give, at every level, numpy's per-bin statistics of the
// same soundings binned at that level's cell size.
TEST(GridCodec, LevelMergesEqualNumpyStatistics)
{
    REQUIRE_REFERENCE();
    grid_test::TempDir dir;
    const double cell = 0.5;
    const int cells = 128; // level-0 bins along each axis: two level-5 bins
    std::mt19937 random(20031124);
    std::uniform_real_distribution<double> pos(0.0, cells * cell), depth(-40.0, -5.0);
    const std::string points = dir.File("points.txt");
    // One codec holds the sounding just drawn, the other the bin it is added to.
    CRUXGridCodec one, acc;
    one.SetLayout("f", kAll);
    acc.SetLayout("f", kAll);
    one.SetRecordCount(1);
    const int L = acc.GetRecordLength();
    std::vector<uint8_t> level(static_cast<size_t>(cells * cells * L), 0);
    {
        // The stream lives in its own block, so the file is closed before the reference reads it.
        std::ofstream out(points);
        out.precision(17);
        for (int n = 0; n < 6000; ++n)
        {
            const double x = pos(random), y = pos(random), z = depth(random);
            out << x << ' ' << y << ' ' << z << '\n';
            // The cast truncates, which equals rounding down here because no coordinate is
            // negative: 3.7 / 0.5 = 7.4 falls into bin 7.
            const int i = static_cast<int>(x / cell), j = static_cast<int>(y / cell);
            one.ClearAll();
            one.SetValue(one.GetBuffer(), 0, z);
            uint8_t* bin = &level[static_cast<size_t>((j * cells + i) * L)];
            acc.SetRecordCount(1);
            // MergeFrom works on the codec's buffer, so the bin is copied in, merged and copied
            // back.
            std::copy(bin, bin + L, acc.GetBuffer());
            acc.MergeFrom(one, 0x7F, 1.0);
            std::copy(acc.GetBuffer(), acc.GetBuffer() + L, bin);
        }
    }
    // Cell sizes relative to level 0. The last step goes from 16 to 64, so it merges blocks of 4
    // by 4, the others 2 by 2; the side shrinks 128, 64, 32, 16, 8, 2.
    const int factors[] = {1, 2, 4, 8, 16, 64};
    int side = cells;
    for (int lv = 0; lv < 6; ++lv)
    {
        if (lv > 0)
        {
            const int a = factors[lv] / factors[lv - 1];
            const int next = side / a;
            std::vector<uint8_t> coarser(static_cast<size_t>(next * next * L), 0),
                block(static_cast<size_t>(a * a * L));
            for (int j = 0; j < next; ++j)
                for (int i = 0; i < next; ++i)
                {
                    // Collects the block row by row, as MergeBlock expects it, from rows that lie
                    // side records apart in the finer level.
                    for (int r = 0; r < a; ++r)
                        for (int c = 0; c < a; ++c)
                            std::copy_n(&level[static_cast<size_t>(((j * a + r) * side + i * a + c) * L)], L,
                                        &block[static_cast<size_t>((r * a + c) * L)]);
                    acc.MergeBlock(block.data(), a);
                    std::copy_n(acc.GetBuffer(), L, &coarser[static_cast<size_t>((j * next + i) * L)]);
                }
            // The grid and its side have to change together, because the indexing below and at the
            // next level uses both.
            level.swap(coarser);
            side = next;
        }
        // to_string writes six decimals, which is exact for 0.5; a cell size needing more would
        // reach the reference rounded.
        const std::string json =
            grid_test::Run(grid_test::Python() + " '" + grid_test::ReferenceTool() + "' stats " + std::to_string(cell) +
                           " " + std::to_string(factors[lv]) + " < '" + points + "'");
        int bins = 0;
        for (size_t start = 0, end; (end = json.find('\n', start)) != std::string::npos; start = end + 1)
        {
            const ::Json::Value b = Rux::Json::Parse(json.substr(start, end - start));
            const uint8_t* r = &level[static_cast<size_t>((b["j"].asInt() * side + b["i"].asInt()) * L)];
            ASSERT_TRUE(acc.HasData(r));
            // Count, minimum and maximum must agree exactly. The spread gets a wider tolerance
            // than the mean, since subtracting nearly equal squares loses digits.
            EXPECT_EQ(acc.GetValue(r, 3), b["n"].asDouble()) << "level " << lv;
            EXPECT_NEAR(acc.GetValue(r, 0), b["mean"].asDouble(), 1e-9);
            EXPECT_NEAR(acc.GetValue(r, 4), b["spread"].asDouble(), 1e-7);
            EXPECT_EQ(acc.GetValue(r, 1), b["min"].asDouble());
            EXPECT_EQ(acc.GetValue(r, 2), b["max"].asDouble());
            ++bins;
        }
        // The loop above visits only bins the reference reports; counting the filled records also
        // catches data in a bin it does not know.
        int withData = 0;
        for (int k = 0; k < side * side; ++k)
            withData += acc.HasData(&level[static_cast<size_t>(k * L)]);
        EXPECT_EQ(withData, bins) << "level " << lv;
        EXPECT_GT(bins, 0);
    }
}

} // namespace
