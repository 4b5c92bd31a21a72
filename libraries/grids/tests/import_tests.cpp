// Points and grid import: the line rules, the result codes and the
// resampling between cell sizes.
#include "libraries/grids/GridIO.h"

#include "grid_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace import_tests
{
// Writes small text files and grids into a temporary directory, imports them into a target grid
// and reads the stored bins back to compare centre, count and mean. The fixture holds one grid for
// a whole test, so a test closes it before making a new target and otherwise sees what earlier
// imports left. Point tests go through Import or drive an importer themselves; grid tests first
// build a source file with Source, then call Run. Cell sizes and positions are mostly chosen so
// that expected centres can be worked out by hand.
const std::vector<int> kAllStatistics = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// Answers true for the first stopAt - 1 calls and false from then on, so sStopAt(1) refuses at the
// very first call.
struct sStopAt : Rux::IProgress
{
    int calls = 0;
    int stopAt;
    explicit sStopAt(int n) : stopAt(n) {}
    bool OnProgress(Rux::ProgressInfo) override { return ++calls < stopAt; }
};

// Soundings of one layer at level 0: (x, y, count, mean) of every bin with data.
std::vector<std::array<double, 4>> Soundings(CRUXGrid& grid, int level = 0)
{
    std::vector<std::array<double, 4>> out;
    const CRUXGridCodec& codec = grid.GetLayerCodec(0);
    std::vector<uint8_t> r(static_cast<size_t>(codec.GetRecordLength()));
    CRUXGridAltIterator it(&grid);
    it.Init(0, level, CRealRectPosUp());
    int col, row, i, j;
    // Bins come out in the iterator's order, and tests that compare whole vectors or use bins[0]
    // depend on it.
    for (bool more = it.First(col, row, i, j); more; more = it.Next(col, row, i, j))
        if (it.GetBinRecord(r.data()) && codec.HasData(r.data()))
        {
            double x, y;
            grid.GetBinCenter(level, col, row, i, j, x, y);
            // Field 3 of the record is read as the count and field 0 as the mean, so the layer
            // must have been made with both, as kAllStatistics does.
            out.push_back({x, y, codec.GetValue(r.data(), 3), codec.GetValue(r.data(), 0)});
        }
    return out;
}

class ImportTest : public ::testing::Test
{
protected:
    // Returns void because the ASSERT macros need it; a failure there ends this helper, not the
    // calling test.
    void Target(double cell = 1.0, int unit = 0)
    {
        ASSERT_TRUE(grid.Create(dir.File("target.grd"), cell, unit));
        ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
    }
    std::string Points(const std::string& text)
    {
        const std::string path = dir.File("points.txt");
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. Binary mode keeps \r\n and \n as the case wrote them. Each
        // call replaces the previous points file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    int Import(const std::string& path, sGridImportSettings settings = {}, Rux::IProgress* progress = nullptr)
    {
        CRUXGridImportFromPoints importer(&grid);
        importer.SetPath(path);
        importer.SetSettings(settings);
        CTransformDummy identity;
        return importer.ImportPoints(identity, progress);
    }
    // Members are destroyed in reverse order, so the grid goes before the directory that holds its
    // file.
    grid_test::TempDir dir;
    CRUXGrid grid;
};

TEST_F(ImportTest, PointsLines)
{
    struct Case
    {
        const char* name;
        const char* text;
        // With cell size 1 the point (100, 200) falls in the bin from 100 to 101 and 200 to 201,
        // hence the centre (100.5, 200.5).
        std::vector<std::array<double, 4>> bins; // centre, count, mean
    } const cases[] = {
        {"header skipped, plain and comma lines",
         "Easting Northing Depth\r\n100.0 200.0 5.5\r\n  101,201,-3\r\n",
         {{100.5, 200.5, 1, 5.5}, {101.5, 201.5, 1, -3}}},
        {"numbers only: two are not a point", "1 2\n100 200 4\n", {{100.5, 200.5, 1, 4}}},
        {"signs without digits add nothing", "- - -\n100 200 4", {{100.5, 200.5, 1, 4}}},
        {"a number that does not convert spoils the line", "100 200 -x\n100 200 4\n", {{100.5, 200.5, 1, 4}}},
        {"not a number at the start", "x100 200 3\n#100 200 3\n100 200 4\n", {{100.5, 200.5, 1, 4}}},
        {"exponents and signs", "+1e2 2.0e2 -4\n", {{100.5, 200.5, 1, -4}}},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "100 200 4\n",
         {{100.5, 200.5, 1, 4}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Target();
        ASSERT_EQ(Import(Points(c.text)), RuxGridIO::kDone);
        EXPECT_EQ(Soundings(grid), c.bins);
        // The next case creates the same target file through this same grid object, so it is
        // closed first.
        grid.Close();
    }
}

TEST_F(ImportTest, PointsSettingsAndCodes)
{
    Target();
    sGridImportSettings settings;
    settings.negate = 1;
    settings.scale = 2.0;
    settings.soundingTime = 1000.0;
    ASSERT_EQ(Import(Points("100 200 4\n"), settings), RuxGridIO::kDone);
    // Scale and negate both apply: 4 * 2 = 8, stored as -8.
    EXPECT_EQ(Soundings(grid), (std::vector<std::array<double, 4>>{{100.5, 200.5, 1, -8}}));
    // The coarser levels are filled as the points go in.
    EXPECT_EQ(Soundings(grid, 5).size(), 1u);

    EXPECT_EQ(Import(dir.File("missing.txt")), RuxGridIO::kCannotOpen);
    settings.format = 12;
    EXPECT_EQ(Import(Points("100 200 4\n"), settings), RuxGridIO::kNoImportLayout);
    sStopAt stop(1);
    // The progress object refuses at its first call. The point at 300 would open a second bin, so
    // one bin below shows that it was not added.
    EXPECT_EQ(Import(Points("100 200 4\n300 200 4\n"), {}, &stop), RuxGridIO::kStopped);
    EXPECT_EQ(Soundings(grid).size(), 1u) << "nothing added after the stop";

    // Overwrite at first touch: the second import replaces the first.
    settings = {};
    settings.overwriteMode = 1;
    ASSERT_EQ(Import(Points("100 200 7\n100.2 200.2 9\n"), settings), RuxGridIO::kDone);
    // Both points share one bin. The first touch drops the old -8, the second point is added to
    // the first: count 2, mean (7 + 9) / 2 = 8.
    EXPECT_EQ(Soundings(grid), (std::vector<std::array<double, 4>>{{100.5, 200.5, 2, 8}}));

    // A geographic grid refuses a point beyond the globe and keeps those before it.
    grid.Close();
    Target(0.01, 1);
    // Longitude 190 is refused and ends the import, so the valid point at 4.6 after it is not
    // stored either.
    EXPECT_EQ(Import(Points("4.5 52.5 10\n190 52.5 10\n4.6 52.5 10\n")), RuxGridIO::kOutsideGlobe);
    EXPECT_EQ(Soundings(grid).size(), 1u);
    double x0, y0;
    grid.GetOrigin(x0, y0);
    EXPECT_NEAR(x0, 4.5, 1e-9);
}

TEST_F(ImportTest, PointsInsideThePolygonOnly)
{
    Target();
    CRUXGridImportFromPoints importer(&grid);
    importer.SetPath(Points("5 5 1\n15 5 2\n5 15 3\n"));
    CRealPolygon triangle;
    triangle.Add(0, 0);
    triangle.Add(30, 0);
    triangle.Add(0, 30);
    importer.SetPolygon(triangle);
    CTransformDummy identity;
    ASSERT_EQ(importer.ImportPoints(identity, nullptr), RuxGridIO::kDone);
    // All three points lie inside, since x + y is 10, 20 and 20, below the triangle's 30.
    EXPECT_EQ(Soundings(grid).size(), 3u);
    CRealPolygon small;
    small.Add(0, 0);
    small.Add(12, 0);
    small.Add(0, 12);
    // Only the polygon is replaced; the importer keeps its path and the grid its contents. With
    // the limit x + y = 12 just (5, 5) passes, so the counts add up to 3 + 1 = 4.
    importer.SetPolygon(small);
    ASSERT_EQ(importer.ImportPoints(identity, nullptr), RuxGridIO::kDone);
    double total = 0;
    for (const auto& b : Soundings(grid))
        total += b[2];
    EXPECT_EQ(total, 4.0) << "only the first point again";
}

class GridImportTest : public ImportTest
{
protected:
    // A source of cell size 1 whose bin at (10.5, 20.5) holds eight soundings of mean 4.
    void Source(int unit = 0, double x0 = 0, double y0 = 0)
    {
        CRUXGrid source;
        ASSERT_TRUE(source.Create(dir.File("source.grd"), 1.0, unit));
        ASSERT_TRUE(source.AddLayer("Depth", kAllStatistics));
        ASSERT_TRUE(source.SetOrigin(x0, y0, false));
        // The inserter points at source and is declared after it, so it is destroyed first.
        CRUXGridInserter inserter(&source, 0, false);
        for (int k = 0; k < 8; ++k)
            inserter.AddSounding(10.1 + k * 0.1, 20.1 + k * 0.1, {k < 4 ? 3.0 : 5.0, 0, 0.0});
        // A lone sounding in a bin of its own, for the case where a count of one has to be shared
        // among finer cells.
        inserter.AddSounding(30.5, 20.5, {6.0, 0, 0.0});
    }
    int Run(Rux::IProgress* progress = nullptr)
    {
        CRUXGridImportFromGridV6 importer(&grid);
        importer.SetPath(dir.File("source.grd"));
        sGridImportSettings settings;
        settings.format = 6;
        settings.dataBinsOnly = 1;
        importer.SetSettings(settings);
        importer.SetSourceLayer(0);
        return importer.Run(progress);
    }
};

// A new grid takes the lattice of the source grid, off the multiples of
// the cell size as it may be; a grid with an origin keeps its own.
TEST_F(GridImportTest, NewGridTakesTheSourceLattice)
{
    for (const bool hasOrigin : {false, true})
    {
        SCOPED_TRACE(hasOrigin ? "grid with an origin" : "new grid");
        // On the first pass neither file exists; remove then just returns false.
        std::filesystem::remove(dir.File("source.grd"));
        std::filesystem::remove(dir.File("target.grd"));
        Source(0, 0.25, -0.75);
        Target(1.0);
        if (hasOrigin)
        {
            ASSERT_TRUE(grid.SetOrigin(3, 4));
        }
        ASSERT_EQ(Run(), RuxGridIO::kDone);
        double x = 0, y = 0;
        grid.GetOrigin(x, y);
        // Exact comparison works because 0.25 and -0.75 have exact binary forms.
        EXPECT_EQ(x, hasOrigin ? 3.0 : 0.25);
        EXPECT_EQ(y, hasOrigin ? 4.0 : -0.75);
        grid.Close();
    }
}

TEST_F(GridImportTest, ResamplingToFinerAndCoarserCells)
{
    Source();
    Target(0.5);
    ASSERT_TRUE(grid.SetOrigin(0, 0));
    // Halving the cell size splits each source bin into four: the eight soundings become 8 / 4 = 2
    // per cell, while the single one stays 1 in each of its four cells, giving 8 + 4 = 12.
    ASSERT_EQ(Run(), RuxGridIO::kDone);
    // Four quarter-cell records of two soundings each, with the extremes
    // added where they lay in the source bin.
    double total = 0;
    std::map<std::pair<double, double>, double> counts;
    for (const auto& b : Soundings(grid))
    {
        counts[{b[0], b[1]}] = b[2];
        total += b[2];
    }
    for (double x : {10.25, 10.75})
        for (double y : {20.25, 20.75})
            EXPECT_EQ((counts[{x, y}]), 2.0) << x << "," << y;
    // Uses count rather than the index operator, which would insert a missing key with a zero.
    EXPECT_EQ(counts.count(std::make_pair(30.25, 20.25)), 1u);
    const CRUXGridCodec& codec = grid.GetLayerCodec(0);
    std::vector<uint8_t> r(static_cast<size_t>(codec.GetRecordLength()));
    // Reads a coarser level, where the record must still show the least and greatest source
    // values, 3 and 5.
    ASSERT_TRUE(grid.GetBinRecordAt(0, 2, 10.5, 20.5, r.data()));
    EXPECT_EQ(codec.GetValue(r.data(), 1), 3.0);
    EXPECT_EQ(codec.GetValue(r.data(), 2), 5.0);
    EXPECT_EQ(total, 8.0 + 4.0) << "the single sounding is never thinned below one";

    grid.Close();
    Target(2.0);
    ASSERT_TRUE(grid.SetOrigin(0, 0));
    ASSERT_EQ(Run(), RuxGridIO::kDone);
    const auto bins = Soundings(grid);
    ASSERT_EQ(bins.size(), 2u);
    // The bin from 10 to 12 and 20 to 22 has its centre at (11, 21); the lone sounding lands in a
    // second bin further east.
    EXPECT_EQ(bins[0][0], 11.0);
    EXPECT_EQ(bins[0][1], 21.0);
    EXPECT_EQ(bins[0][3], 4.0) << "the mean is kept";
}

TEST_F(GridImportTest, CodesLeaveTheTargetAsItWas)
{
    Source(1);
    Target(1.0);
    // The units are compared before the target is touched: it has no origin and no data
    // afterwards.
    EXPECT_EQ(Run(), RuxGridIO::kUnitMismatch);
    EXPECT_FALSE(grid.IsOriginSet());
    EXPECT_TRUE(grid.IsEmpty());
    Source(0);
    // The number counts progress calls, so it depends on how often the importer reports; if that
    // changes, it must be chosen anew to fall between the two bins.
    sStopAt stop(660); // after bin (10, 20), before bin (30, 20)
    EXPECT_EQ(Run(&stop), RuxGridIO::kStopped);
    // Unlike the points import, which fills coarser levels as it goes, the grid import has left
    // level 5 empty at this point although level 0 already holds a bin.
    EXPECT_EQ(Soundings(grid, 5).size(), 0u) << "no rebuild after a stop";
    EXPECT_EQ(Soundings(grid, 0).size(), 1u) << "the bin stored before the stop stays";
    std::ofstream(dir.File("source.grd"), std::ios::binary) << "not a grid";
    // A file that exists but is no grid gives the same code as a missing points file.
    EXPECT_EQ(Run(), RuxGridIO::kCannotOpen);
}
} // namespace import_tests
