// The bytes the inserter leaves in a grid file, pinned: each case of the
// table fills a fresh grid the way a recording or an import does and
// compares the file, byte for byte, with the length and FNV-1a hash of the
// file that an earlier implementation wrote for the same soundings: the
// first cases' figures come from one that decoded a record per level and
// stored and read it through the grid at every bin change, the later ones'
// (patches, flushes and reads, the ArcInfo imports) from one that copied
// each level's record out of its partition and back at every bin change,
// and the records between soundings from one that merged each level's
// record in place and found the coarser bins through the level maps.
// Partition order, untouched bins, position bytes and every accumulated
// double take part. Set RUX_GRIDS_PRINT_OUTPUT=1 to print the figures of
// the code under test.
#include "libraries/grids/GridIO.h"
#include "libraries/grids/GridInserter.h"

#include "grid_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace inserter_output_tests
{
// A generator of its own, so the soundings do not depend on the standard
// library's distributions.
class Lcg
{
public:
    explicit Lcg(uint64_t seed) : m_state(seed) {}
    double Next() // [0, 1)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return double(m_state >> 11) * 0x1p-53;
    }

private:
    uint64_t m_state;
};

struct sFile
{
    uint64_t size = 0, hash = 0;
    bool operator==(const sFile&) const = default;
};

sFile Digest(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    sFile f{bytes.size(), 1469598103934665603ull};
    for (char c : bytes)
        f.hash = (f.hash ^ uint8_t(c)) * 1099511628211ull;
    return f;
}

using Insert = std::function<void(CRUXGridInserter&, double, double, const sGridSounding&)>;

// Swath lines back and forth over about 150 x 90 cells around the origin, so
// that bins are left and revisited at every level and partitions are made in
// the order the tracks reach them; values wander, with ties, a few outliers
// and times rising along the survey.
void Survey(double cell, uint64_t seed, const Insert& insert, CRUXGridInserter& inserter)
{
    Lcg random(seed);
    double time = 1000.0;
    for (int line = 0; line < 9; ++line)
    {
        const double y0 = (line * 10.0 - 40.0) * cell;
        const bool east = line % 2 == 0;
        for (int ping = 0; ping < 300; ++ping)
        {
            const double along = (east ? ping : 299 - ping) * 0.5 * cell - 75.0 * cell;
            for (int beam = 0; beam < 24; ++beam)
            {
                const double x = along + (random.Next() - 0.5) * 0.6 * cell;
                const double y = y0 + (beam - 11.5) * 0.55 * cell + std::sin(along / (13.0 * cell)) * 2.0 * cell;
                double z = 20.0 + 0.01 * x / cell + std::floor(random.Next() * 8.0) * 0.25;
                if (random.Next() < 0.002)
                    z = -z;
                insert(inserter, x, y, {z, uint8_t(beam * 7), time});
                time += 0.01;
            }
        }
    }
}

void Plain(CRUXGridInserter& inserter, double x, double y, const sGridSounding& s)
{
    inserter.AddSounding(x, y, s);
}

// Six patches of soundings, each in a level-5 partition of its own, west
// and south of the origin as well as east and north, visited in turn for
// eight rounds, so that the partitions leave a small cache and come back.
// Each patch straddles a corner where the partitions of levels 0 to 4 meet;
// some soundings lie on those edges (on a multiple of 32 cells or the double
// on either side of one), some come three times in a row.
void Patches(double cell, uint64_t seed, const Insert& insert, CRUXGridInserter& inserter)
{
    Lcg random(seed);
    double time = 5000.0;
    const double span = 32.0 * cell;
    for (int round = 0; round < 8; ++round)
        for (int q = 0; q < 6; ++q)
        {
            const int patch = (q * 5 + round) % 6;
            const double px = ((patch % 3 - 2) * 2048 + 1000) * cell, py = ((patch / 3 - 1) * 2048 + 1012) * cell;
            for (int ping = 0; ping < 40; ++ping)
                for (int beam = 0; beam < 8; ++beam)
                {
                    double x = px + (ping * 1.2 + random.Next()) * cell;
                    double y = py + (beam * 3.0 + random.Next() * 3.0) * cell;
                    const double pick = random.Next();
                    if (pick < 0.05)
                        x = std::round(x / span) * span;
                    else if (pick < 0.1)
                        y = std::nextafter(std::round(y / span) * span, pick < 0.075 ? -1e9 : 1e9);
                    const double z = -12.0 + 0.01 * (x - px) / cell + std::floor(random.Next() * 5.0) * 0.5;
                    for (int k = pick > 0.97 ? 3 : 1; k > 0; --k)
                    {
                        insert(inserter, x, y, {z, uint8_t(beam * 31), time});
                        time += 0.02;
                    }
                }
        }
}

// Between soundings the grid is flushed now and then, and read elsewhere at
// every level, in bursts that push the inserter's partitions out of a small
// cache, as a viewer of the survey would.
Insert FlushingAndReading(CRUXGrid& grid, double cell)
{
    return [&grid, cell, n = 0](CRUXGridInserter& in, double x, double y, const sGridSounding& s) mutable {
        in.AddSounding(x, y, s);
        if (++n % 777 == 0)
            grid.Flush();
        if (n % 150 == 0)
        {
            std::vector<uint8_t> r(size_t(grid.GetRecordLength(0)));
            for (int level = 0; level < 6; ++level)
                for (int patch = 0; patch < 6; ++patch)
                    grid.GetBinRecordAt(0, level, ((patch % 3 - 2) * 2048 + 1010 + n % 30) * cell,
                                        ((patch / 3 - 1) * 2048 + 1020) * cell, r.data());
        }
    };
}

struct sCase
{
    const char* name;
    std::vector<int> fields;
    double cell;
    int unitType;
    // Runs over the grid, each with a fresh inserter; a run may set options.
    std::vector<std::function<void(CRUXGrid&, CRUXGridInserter&)>> runs;
    bool overwrite;
    sFile expected;
};

const std::vector<int> kCore = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::vector<int> kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

auto SurveyRun(uint64_t seed, double cell)
{
    return [=](CRUXGrid&, CRUXGridInserter& inserter) { Survey(cell, seed, Plain, inserter); };
}

// Marks a stretch of level-0 and level-2 records of a filled grid, as an
// editor's selection leaves them.
void MarkSome(CRUXGrid& grid)
{
    const CRUXGridCodec& codec = grid.GetLayerCodec(0);
    std::vector<uint8_t> r(size_t(codec.GetRecordLength()));
    for (int level : {0, 2})
        for (double x = -20.0; x < 20.0; x += 1.0)
            for (double y = -10.0; y < 10.0; y += 1.0)
            {
                int col, row, i, j;
                if (!grid.GetPartitionIndex(level, x, y, col, row))
                    continue;
                grid.GetBinIndex(level, x, y, col, row, i, j);
                if (!grid.GetBinRecord(0, level, col, row, i, j, r.data()))
                    continue;
                uint8_t flags = 0;
                codec.GetByte(r.data(), 0, flags);
                codec.SetByte(r.data(), 0,
                              uint8_t(flags | (int(x) % 2 ? CRUXGridCodec::kFlagMarkA : CRUXGridCodec::kFlagMarkB)));
                grid.SetBinRecord(0, level, col, row, i, j, r.data());
            }
}

std::vector<sCase> Cases()
{
    std::vector<sCase> cases;
    cases.push_back({"core statistics", kCore, 1.0, 0, {SurveyRun(1, 1.0)}, false, {}});
    cases.push_back({"all fields, two runs", kAll, 1.0, 0, {SurveyRun(2, 1.0), SurveyRun(3, 1.0)}, false, {}});
    cases.push_back({"small cells", kAll, 0.075, 0, {SurveyRun(4, 0.075)}, false, {}});
    cases.push_back({"geographic", kCore, 1e-5, 1, {SurveyRun(5, 1e-5)}, false, {}});
    cases.push_back({"value only", {0, 2}, 1.0, 0, {SurveyRun(6, 1.0)}, false, {}});
    cases.push_back({"no spread, no places", {0, 1, 2, 4, 5, 11}, 1.0, 0, {SurveyRun(7, 1.0)}, false, {}});
    cases.push_back(
        {"fields out of order", {11, 9, 0, 5, 1, 4, 2, 8, 3, 7, 6}, 1.0, 0, {SurveyRun(8, 1.0)}, false, {}});
    cases.push_back({"marked records",
                     kAll,
                     1.0,
                     0,
                     {SurveyRun(9, 1.0),
                      [](CRUXGrid& grid, CRUXGridInserter& inserter) {
                          inserter.Finish();
                          MarkSome(grid);
                      },
                      SurveyRun(10, 1.0)},
                     false,
                     {}});
    cases.push_back({"overwrite at first touch",
                     kAll,
                     1.0,
                     0,
                     {SurveyRun(11, 1.0), SurveyRun(12, 1.0),
                      [](CRUXGrid&, CRUXGridInserter& inserter) {
                          Survey(1.0, 13, Plain, inserter);
                          inserter.ClearTouched(CRealRectPosUp(-30.0, 10.0, 30.0, -10.0));
                          Survey(1.0, 14, Plain, inserter);
                      }},
                     true,
                     {}});
    cases.push_back({"overwrite by age",
                     kAll,
                     1.0,
                     0,
                     {SurveyRun(15, 1.0),
                      [](CRUXGrid&, CRUXGridInserter& inserter) {
                          inserter.SetTimeBased(true);
                          inserter.SetTimeThreshold(1200.0);
                          Survey(1.0, 16, Plain, inserter);
                      }},
                     true,
                     {}});
    for (int mode : {1, 2, 3})
        cases.push_back({mode == 1   ? "mode 1"
                         : mode == 2 ? "mode 2"
                                     : "mode 3",
                         kAll,
                         1.0,
                         0,
                         {SurveyRun(17, 1.0),
                          [mode](CRUXGrid&, CRUXGridInserter& inserter) {
                              inserter.SetMode(mode);
                              Survey(1.0, 18, Plain, inserter);
                          }},
                         false,
                         {}});
    cases.push_back({"mode changed within a run",
                     kCore,
                     1.0,
                     0,
                     {[](CRUXGrid&, CRUXGridInserter& inserter) {
                         int n = 0;
                         Survey(
                             1.0, 19,
                             [&n](CRUXGridInserter& in, double x, double y, const sGridSounding& s) {
                                 if (++n % 997 == 0)
                                     in.SetMode((n / 997) % 4);
                                 in.AddSounding(x, y, s);
                             },
                             inserter);
                     }},
                     false,
                     {}});
    cases.push_back({"odd values",
                     kAll,
                     1.0,
                     0,
                     {[](CRUXGrid&, CRUXGridInserter& inserter) {
                         int n = 0;
                         const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                               std::numeric_limits<double>::infinity(),
                                               -std::numeric_limits<double>::infinity(), -0.0, 1e308};
                         Survey(
                             1.0, 20,
                             [&](CRUXGridInserter& in, double x, double y, const sGridSounding& s) {
                                 sGridSounding t = s;
                                 if (++n % 89 == 0)
                                     t.value = odd[(n / 89) % 5];
                                 in.AddSounding(x, y, t);
                                 if (n % 1009 == 0)
                                     in.AddSounding(std::numeric_limits<double>::quiet_NaN(), y, t);
                             },
                             inserter);
                     }},
                     false,
                     {}});
    const double small = 1.0 / 128.0;
    cases.push_back({"patches over partition edges",
                     kAll,
                     small,
                     0,
                     {[small](CRUXGrid&, CRUXGridInserter& inserter) { Patches(small, 21, Plain, inserter); }},
                     false,
                     {}});
    cases.push_back({"flushes and reads on a small cache",
                     kCore,
                     small,
                     0,
                     {[small](CRUXGrid& grid, CRUXGridInserter& inserter) {
                          grid.SetCacheMode(2);
                          Patches(small, 22, FlushingAndReading(grid, small), inserter);
                      },
                      [small](CRUXGrid& grid, CRUXGridInserter& inserter) {
                          Patches(small, 23, FlushingAndReading(grid, small), inserter);
                      }},
                     false,
                     {}});
    cases.push_back({"flushes and reads, overwrite, odd cells",
                     kAll,
                     0.003,
                     0,
                     {[](CRUXGrid& grid, CRUXGridInserter& inserter) {
                          grid.SetCacheMode(2);
                          Patches(0.003, 24, FlushingAndReading(grid, 0.003), inserter);
                      },
                      [](CRUXGrid& grid, CRUXGridInserter& inserter) {
                          Patches(0.003, 25, FlushingAndReading(grid, 0.003), inserter);
                      }},
                     true,
                     {}});
    // Whole records merged into one level now and then, and the touched
    // flags cleared, between the soundings of a run: the levels' current
    // bins go home and the next sounding fetches them again, one level or
    // all of them.
    cases.push_back({"records and cleared flags between soundings",
                     kAll,
                     1.0,
                     0,
                     {[](CRUXGrid& grid, CRUXGridInserter& inserter) {
                         CRUXGridCodec source = grid.GetLayerCodec(0);
                         source.SetRecordCount(1);
                         uint8_t* r = source.GetBuffer();
                         source.SetByte(r, 0, CRUXGridCodec::kFlagData);
                         source.SetInt(r, 1, 3);
                         source.SetDouble(r, 2, 61.5);
                         source.SetDouble(r, 3, 1261.0);
                         source.SetDouble(r, 4, 19.5);
                         source.SetDouble(r, 5, 21.25);
                         source.SetByte(r, 10, 77);
                         source.SetDouble(r, 11, 1500.0);
                         int n = 0;
                         Survey(
                             1.0, 26,
                             [&](CRUXGridInserter& in, double x, double y, const sGridSounding& s) {
                                 in.AddSounding(x, y, s);
                                 if (++n % 211 == 0)
                                     in.AddRecord(source, x + (n % 3) * 0.7, y, 0xFF, 1.0 + (n % 5) * 0.25,
                                                  (n / 211) % 6);
                                 if (n % 1499 == 0)
                                     in.ClearTouched(CRealRectPosUp(x - 20.0, y + 10.0, x + 20.0, y - 10.0));
                             },
                             inserter);
                     }},
                     false,
                     {}});
    // The old figures, one per case in the order above.
    const std::vector<sFile> expected = {
        {2035728u, 0xe19e604835ce985dull}, // core statistics
        {2478096u, 0xa8ac549af2a29e9cull}, // all fields, two runs
        {2478096u, 0x0e03f1407a7a617cull}, // small cells
        {2035728u, 0xf2719865f7b83c71ull}, // geographic
        {462864u, 0x91b9ece0c2fe42eeull},  // value only
        {1839120u, 0xd3539f6ebf55707bull}, // no spread, no places
        {2428944u, 0x112fae39fc4081e2ull}, // fields out of order
        {2478096u, 0x8ab2855d657b8a06ull}, // marked records
        {2478096u, 0x01637e17678f654full}, // overwrite at first touch
        {2478096u, 0x772595b641795ac2ull}, // overwrite by age
        {2478096u, 0xf6714f45ab7409c5ull}, // modes
        {2478096u, 0xb1f2b91bf74c1711ull}, // modes
        {2478096u, 0xbc64f0cfe8942d06ull}, // modes
        {2035728u, 0x5cb1248e5415fdeaull}, // mode changed within a run
        {2478096u, 0xf1d439f3a7d2f99bull}, // odd values
        {7089696u, 0x8c1729d2dbbfe403ull}, // patches over partition edges
        {5817888u, 0xca80e74c73f95027ull}, // flushes and reads on a small cache
        {6884736u, 0xed78d5abf4bf62a2ull}, // flushes and reads, overwrite, odd cells
        {2478096u, 0xc7f92213de7bdb21ull}, // records and cleared flags between soundings
    };
    for (size_t k = 0; k < cases.size() && k < expected.size(); ++k)
        cases[k].expected = expected[k];
    return cases;
}

TEST(InserterOutput, FilesAreThoseThePreviousInserterWrote)
{
    const bool print = std::getenv("RUX_GRIDS_PRINT_OUTPUT") != nullptr;
    grid_test::TempDir dir;
    int k = 0;
    for (const sCase& c : Cases())
    {
        SCOPED_TRACE(std::to_string(k) + " " + c.name);
        const std::string path = dir.File("g" + std::to_string(k++) + ".grd");
        {
            CRUXGrid grid;
            ASSERT_TRUE(grid.Create(path, c.cell, c.unitType));
            ASSERT_TRUE(grid.AddLayer("Depth", c.fields));
            ASSERT_TRUE(grid.SetOrigin(0.0, 0.0, false));
            for (const auto& run : c.runs)
            {
                CRUXGridInserter inserter(&grid, 0, c.overwrite);
                run(grid, inserter);
            }
            grid.Close();
        }
        const sFile got = Digest(path);
        if (print)
            std::printf("{%lluu, 0x%016llxull}, // %s\n", (unsigned long long)got.size, (unsigned long long)got.hash,
                        c.name);
        EXPECT_EQ(got.size, c.expected.size);
        EXPECT_EQ(got.hash, c.expected.hash);
    }
}

// An ArcInfo grid imported through the inserter, then a second one shifted
// by a few cells onto it: the file against the one the previous inserter
// wrote. The cells lie west and south of the origin as well as east and
// north, one in 13 has no data.
TEST(InserterOutput, ArcInfoImportsAreThoseThePreviousInserterWrote)
{
    const bool print = std::getenv("RUX_GRIDS_PRINT_OUTPUT") != nullptr;
    grid_test::TempDir dir;
    auto source = [&dir](const std::string& name, double x0, double y0, int shift) {
        const std::string path = dir.File(name);
        std::ofstream out(path, std::ios::binary);
        out << "ncols 300\nnrows 130\nxllcorner " << x0 << "\nyllcorner " << y0
            << "\ncellsize 0.5\nNODATA_value -9999\n";
        char text[32];
        for (int r = 0; r < 130; ++r)
        {
            for (int c = 0; c < 300; ++c)
            {
                const int k = (c + shift) * 7 + r * 11;
                if (k % 13 == 0)
                    std::snprintf(text, sizeof text, "-9999");
                else
                    std::snprintf(text, sizeof text, "%.2f", double(k % 4001) / 100.0 - 15.0);
                out << (c ? " " : "") << text;
            }
            out << "\n";
        }
        return path;
    };
    const std::string path = dir.File("g.grd");
    {
        CRUXGrid grid;
        ASSERT_TRUE(grid.Create(path, 0.5, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", kAll));
        for (const auto& [name, x0, y0, shift] :
             {std::tuple{"a.asc", -77.0, -40.5, 0}, std::tuple{"b.asc", -71.5, -36.0, 5}})
        {
            CRUXGridImportFromArcInfo importer(&grid);
            importer.SetPath(source(name, x0, y0, shift));
            ASSERT_EQ(importer.Run(nullptr), RuxGridIO::kDone);
        }
        grid.Close();
    }
    const sFile got = Digest(path);
    if (print)
        std::printf("{%lluu, 0x%016llxull}, // ArcInfo\n", (unsigned long long)got.size, (unsigned long long)got.hash);
    const sFile expected{5603736u, 0x3cf2a544d7d685f9ull};
    EXPECT_EQ(got.size, expected.size);
    EXPECT_EQ(got.hash, expected.hash);
}
} // namespace inserter_output_tests
