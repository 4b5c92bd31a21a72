// Exports of a layer (ArcInfo, points, CAD mapping, occupancy) read back by
// independent readers, and the ArcInfo and further points imports against
// fixtures that GDAL wrote from numpy rasters.
#include "libraries/ascii/GridPointLayout.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/grids/GridExport.h"

#include "grid_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace exchange_tests
{
const std::vector<int> kAllStatistics = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

std::string Tool(const char* name)
{
    return (std::filesystem::path(grid_test::ReferenceTool()).parent_path() / name).string();
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ExchangeTest : public ::testing::Test
{
protected:
    // Cells of 0.075 m from (1000, 5000); (i, j) -> value of some level-0 bins.
    void Make(double cell = 0.075, int unit = 0)
    {
        ASSERT_TRUE(grid.Create(dir.File("g.grd"), cell, unit));
        ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
        ASSERT_TRUE(grid.SetOrigin(unit ? 4.0 : 1000.0, unit ? 52.0 : 5000.0, false));
    }
    void Fill(const std::map<std::pair<int, int>, double>& bins)
    {
        CRUXGridInserter inserter(&grid, 0, false);
        double x0, y0;
        grid.GetOrigin(x0, y0);
        if (grid.GetGridMode() == 1)
            x0 = 0.0;
        const double c = grid.GetCellSize();
        for (const auto& [ij, v] : bins)
            inserter.AddSounding(x0 + (ij.first + 0.5) * c, y0 + (ij.second + 0.5) * c, {v, 0, 0.0});
    }
    double Mean(double x, double y)
    {
        const CRUXGridCodec& codec = grid.GetLayerCodec(0);
        std::vector<uint8_t> r(size_t(codec.GetRecordLength()));
        if (!grid.GetBinRecordAt(0, 0, x, y, r.data()) || !codec.HasData(r.data()))
            return -1e9;
        return codec.GetValue(r.data(), 0);
    }
    grid_test::TempDir dir;
    CRUXGrid grid;
};

// The export covers the level's window, north row first; a python reader
// finds the corner and cell size in full and every value where it was put.
TEST_F(ExchangeTest, ArcInfoExportReadBack)
{
    REQUIRE_REFERENCE();
    Make();
    const std::map<std::pair<int, int>, double> bins = {
        {{0, 0}, 10.25}, {{2, 0}, 11.5}, {{1, 1}, 12.75}, {{31, 31}, 13.0}};
    Fill(bins);
    CRUXGridExport exporter(&grid);
    exporter.SetPath(dir.File("out.asc"));
    ASSERT_EQ(exporter.ExportArcInfo(nullptr), RuxGridIO::kDone);
    const ::Json::Value got = Rux::Json::Parse(
        grid_test::Run(grid_test::Python() + " '" + Tool("arcinfo_ref.py") + "' '" + dir.File("out.asc") + "'"));
    EXPECT_EQ(got["header"]["ncols"].asString(), "32");
    EXPECT_EQ(got["header"]["nrows"].asString(), "32");
    EXPECT_EQ(std::stod(got["header"]["xllcorner"].asString()), 1000.0);
    EXPECT_EQ(std::stod(got["header"]["yllcorner"].asString()), 5000.0);
    EXPECT_EQ(std::stod(got["header"]["cellsize"].asString()), 0.075);
    EXPECT_EQ(got["header"]["nodata_value"].asString(), "-32768");
    EXPECT_TRUE(got["crlf"].asBool());
    const ::Json::Value& cells = got["cells"];
    ASSERT_EQ(cells.size(), 32u);
    int values = 0;
    for (int r = 0; r < 32; ++r)
    {
        ASSERT_EQ(cells[r].size(), 32u);
        for (int i = 0; i < 32; ++i)
        {
            const auto it = bins.find({i, 31 - r});
            if (it == bins.end())
            {
                EXPECT_TRUE(cells[r][i].isNull()) << r << "," << i;
            }
            else
            {
                EXPECT_EQ(cells[r][i].asDouble(), it->second);
                ++values;
            }
        }
    }
    EXPECT_EQ(values, 4);

    // A stopped export leaves the file as it was.
    struct sStop : Rux::IProgress
    {
        bool OnProgress(Rux::ProgressInfo) override { return false; }
    } stop;
    const std::string before = Read(dir.File("out.asc"));
    Fill({{{5, 5}, 1.0}});
    EXPECT_EQ(exporter.ExportArcInfo(&stop), RuxGridIO::kStopped);
    EXPECT_EQ(Read(dir.File("out.asc")), before);
}

// GDAL's AAIGrid files with six and five header lines (the latter without
// no-data) and cells of 0.075 m import to numpy's raster values, through the
// inserter and written straight into the bins.
TEST_F(ExchangeTest, ArcInfoImportOfGdalFixtures)
{
    // off_lattice has its corner off the lattice of its cell size;
    // nodata_spelling gives no-data as "-9999" in the header and "-9999.00" in
    // the cells, and its reference is GDAL's own reading of it.
    for (const char* name : {"six_line", "five_line", "off_lattice", "nodata_spelling"})
        for (bool direct : {false, true})
        {
            SCOPED_TRACE(std::string(name) + (direct ? " direct" : " inserter"));
            const std::string base = std::string(RUX_TESTDATA_DIR) + "/arcinfo/" + name;
            const ::Json::Value raster = Rux::Json::Parse(Read(base + ".json"));
            const double c = raster["cell"].asDouble();
            ASSERT_TRUE(grid.Create(dir.File("g.grd"), c, 0));
            ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
            CRUXGridImportFromArcInfo importer(&grid);
            importer.SetPath(base + ".asc");
            importer.SetDirectWrite(direct);
            ASSERT_EQ(importer.Run(nullptr), RuxGridIO::kDone);
            const int rows = raster["rows"].asInt();
            int cells = 0;
            for (int r = 0; r < rows; ++r)
                for (int k = 0; k < raster["cols"].asInt(); ++k)
                {
                    const double x = raster["x0"].asDouble() + (k + 0.5) * c;
                    const double y = raster["y0"].asDouble() + (rows - 1 - r + 0.5) * c;
                    const ::Json::Value& v = raster["cells"][r][k];
                    EXPECT_EQ(Mean(x, y), v.isNull() ? -1e9 : v.asDouble()) << r << "," << k;
                    // A new grid takes the source's lattice: its bins are the cells.
                    int col = 0, row = 0, i = 0, j = 0;
                    double bx = 0, by = 0;
                    ASSERT_TRUE(grid.GetPartitionIndex(0, x, y, col, row));
                    grid.GetBinIndex(0, x, y, col, row, i, j);
                    grid.GetBinCenter(0, col, row, i, j, bx, by);
                    EXPECT_NEAR(bx, x, 1e-6) << r << "," << k;
                    EXPECT_NEAR(by, y, 1e-6) << r << "," << k;
                    cells += !v.isNull();
                }
            EXPECT_GT(cells, rows * raster["cols"].asInt() / 2);
            grid.Close();
        }
}

// A GDAL grid off the lattice imported into a new grid and exported reads
// back in GDAL on the source's lattice, each value in its cell.
TEST_F(ExchangeTest, ArcInfoOffTheLatticeReadsBackInGdal)
{
    if (grid_test::Run("/usr/bin/python3 -c 'from osgeo import gdal; print(1)' 2>/dev/null") != "1\n")
        GTEST_SKIP() << "python3-gdal is not installed";
    const std::string base = std::string(RUX_TESTDATA_DIR) + "/arcinfo/off_lattice";
    ASSERT_TRUE(grid.Create(dir.File("g.grd"), 0.5, 0));
    ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
    CRUXGridImportFromArcInfo importer(&grid);
    importer.SetPath(base + ".asc");
    importer.SetDirectWrite(true);
    ASSERT_EQ(importer.Run(nullptr), RuxGridIO::kDone);
    CRUXGridExport exporter(&grid);
    exporter.SetPath(dir.File("out.asc"));
    ASSERT_EQ(exporter.ExportArcInfo(nullptr), RuxGridIO::kDone);
    const auto gdal = [&](const std::string& path) {
        return Rux::Json::Parse(
            grid_test::Run("/usr/bin/python3 '" + Tool("make_aaigrid.py") + "' read '" + path + "'"));
    };
    const ::Json::Value source = gdal(base + ".asc"), out = gdal(dir.File("out.asc"));
    const double c = source["cell"].asDouble();
    EXPECT_EQ(out["cell"].asDouble(), c);
    const double dx = (source["x0"].asDouble() - out["x0"].asDouble()) / c;
    const double dy = (source["y0"].asDouble() - out["y0"].asDouble()) / c;
    ASSERT_NEAR(dx, std::round(dx), 1e-6);
    ASSERT_NEAR(dy, std::round(dy), 1e-6);
    const int rows = source["rows"].asInt(), cols = source["cols"].asInt();
    // Source row r from the north lies (rows of the export - 1 - (dy + rows - 1 - r)) from its north.
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k)
        {
            const int outRow = out["rows"].asInt() - 1 - (int(std::lround(dy)) + rows - 1 - r);
            const int outCol = int(std::lround(dx)) + k;
            ASSERT_TRUE(outRow >= 0 && outRow < out["rows"].asInt() && outCol >= 0 && outCol < out["cols"].asInt());
            EXPECT_EQ(out["cells"][outRow][outCol], source["cells"][r][k]) << r << "," << k;
        }
}

TEST_F(ExchangeTest, ArcInfoImportHeadersAndCells)
{
    struct Case
    {
        const char* name;
        const char* text;
        int code;
        std::vector<std::array<double, 3>> points; // x, y, mean
    } const cases[] = {
        {"no ncols", "nrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n1\n", 300, {}},
        {"no corner", "ncols 1\nnrows 1\nxllcorner 0\ncellsize 1\n1\n", 300, {}},
        {"bad size", "ncols -2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n1\n", 300, {}},
        {"centres and no-data advancing",
         "NCOLS 3\nNROWS 2\nXLLCENTER 100.5\nYLLCENTER 200.5\nCELLSIZE 1\nNODATA_VALUE -1\n"
         "1 -1 3\n4 5 6\n",
         0,
         {{100.5, 201.5, 1}, {101.5, 201.5, -1e9}, {102.5, 201.5, 3}, {100.5, 200.5, 4}, {102.5, 200.5, 6}}},
        {"fewer values",
         "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n7 8\n9",
         0,
         {{0.5, 1.5, 7}, {1.5, 1.5, 8}, {0.5, 0.5, 9}, {1.5, 0.5, -1e9}}},
        {"more values and junk cells",
         "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n7 x\n8 9\n",
         0,
         {{0.5, 0.5, 7}, {1.5, 0.5, -1e9}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(grid.Create(dir.File("g.grd"), 1.0, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
        std::ofstream(dir.File("in.asc"), std::ios::binary) << c.text;
        CRUXGridImportFromArcInfo importer(&grid);
        importer.SetPath(dir.File("in.asc"));
        EXPECT_EQ(importer.Run(nullptr), c.code);
        for (const auto& p : c.points)
            EXPECT_EQ(Mean(p[0], p[1]), p[2]) << p[0] << "," << p[1];
        if (c.code)
        {
            EXPECT_TRUE(grid.IsEmpty());
        }
        grid.Close();
    }
    // Geographic grids and a cell size of another grid are refused.
    ASSERT_TRUE(grid.Create(dir.File("g.grd"), 1.0, 1));
    ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
    CRUXGridImportFromArcInfo importer(&grid);
    importer.SetPath(dir.File("in.asc"));
    EXPECT_EQ(importer.Run(nullptr), RuxGridIO::kGeographicGrid);
    CRUXGridExport exporter(&grid);
    exporter.SetPath(dir.File("x.asc"));
    EXPECT_EQ(exporter.ExportArcInfo(nullptr), RuxGridIO::kGeographicGrid);
    EXPECT_EQ(exporter.ExportMapping(nullptr), RuxGridIO::kGeographicGrid);
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.asc")));
    grid.Close();
    ASSERT_TRUE(grid.Create(dir.File("g.grd"), 0.5, 0));
    ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
    importer.SetDirectWrite(true);
    EXPECT_EQ(importer.Run(nullptr), RuxGridIO::kArcInfoCellSize);
}

// Through the inserter, cells four to a bin over partitions of several levels
// end in a file byte for byte as with a fresh inserter for every value (one
// released at once after each value), with and without overwriting, over data
// already there.
TEST_F(ExchangeTest, ArcInfoThroughTheInserterAsOneInserterPerValue)
{
    constexpr int kCols = 300, kRows = 180;
    constexpr double kCell = 0.5, kX0 = 1000.25, kY0 = 5000.25;
    std::string text = "ncols 300\nnrows 180\nxllcorner 1000.25\nyllcorner 5000.25\ncellsize 0.5\nnodata_value -1\n";
    std::vector<double> values; // in the file's order, north row first
    for (int r = 0; r < kRows; ++r)
    {
        for (int c = 0; c < kCols; ++c)
        {
            const double v = (c * 13 + r * 7) % 11 == 0 ? -1.0 : double((c * 31 + r * 17) % 997) / 8.0;
            values.push_back(v);
            text += (c ? " " : "") + (v == -1.0 ? std::string("-1") : std::to_string(v));
        }
        text += r % 2 ? "\r\n" : "\n";
    }
    std::ofstream(dir.File("in.asc"), std::ios::binary) << text;
    struct Case
    {
        const char* name;
        int overwriteMode, timeBased;
        double threshold;
    } const cases[] = {{"adding", 0, 0, 0.0}, {"overwriting", 1, 0, 0.0}, {"overwriting by age", 1, 1, 2e9}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        sGridImportSettings settings;
        settings.overwriteMode = k.overwriteMode;
        settings.timeBased = k.timeBased;
        settings.timeThreshold = k.threshold;
        settings.soundingTime = 1e9;
        settings.quality = 3;
        settings.scale = 0.5;
        settings.negate = 1;
        // Both grids on the lattice the import gives a new grid, with data
        // already in a few bins of one partition.
        auto make = [&](CRUXGrid& g, const std::string& path) {
            ASSERT_TRUE(g.Create(path, 1.0, 0));
            ASSERT_TRUE(g.AddLayer("Depth", kAllStatistics));
            ASSERT_TRUE(g.SetOrigin(kX0 + (kCols / 2) * kCell, kY0 + (kRows / 2) * kCell, false));
            CRUXGridInserter before(&g, 0, false);
            for (int n = 0; n < 12; ++n)
                before.AddSounding(kX0 + 110.0 + 0.7 * n, kY0 + 60.0 + 0.4 * n, {50.0 + n, 1, 5e8});
        };
        make(grid, dir.File("import.grd"));
        CRUXGridImportFromArcInfo importer(&grid);
        importer.SetPath(dir.File("in.asc"));
        importer.SetSettings(settings);
        ASSERT_EQ(importer.Run(nullptr), RuxGridIO::kDone);
        grid.Close();

        CRUXGrid reference;
        make(reference, dir.File("reference.grd"));
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
            {
                const double v = values[size_t(r) * kCols + size_t(c)];
                if (v == -1.0)
                    continue;
                CRUXGridInserter one(&reference, 0, k.overwriteMode == 1);
                one.SetTimeBased(k.timeBased != 0);
                one.SetTimeThreshold(k.threshold);
                one.AddSounding(kX0 + c * kCell + kCell / 2, kY0 + (kRows - 1 - r) * kCell + kCell / 2,
                                {-v * 0.5, 3, 1e9});
            }
        reference.Flush();
        reference.Close();
        const std::string imported = Read(dir.File("import.grd")), expected = Read(dir.File("reference.grd"));
        EXPECT_GT(expected.size(), 100000u);
        EXPECT_TRUE(imported == expected) << "sizes " << imported.size() << " and " << expected.size();
    }
}

// Cells beyond the grid's partition numbering (2^20 cells east and north of
// an origin at 0) are left out, each axis on its own, by both ways of writing.
TEST_F(ExchangeTest, ArcInfoCellsBeyondTheNumberingAreLeftOut)
{
    constexpr double kEdge = 1048576.0;
    std::ofstream(dir.File("in.asc"), std::ios::binary)
        << "ncols 4\nnrows 3\nxllcorner 1048574\nyllcorner 1048575\ncellsize 1\n"
        << "1 2 3 4\n5 6 7 8\n9 10 11 12\n";
    for (bool direct : {false, true})
    {
        SCOPED_TRACE(direct ? "direct" : "inserter");
        ASSERT_TRUE(grid.Create(dir.File("g.grd"), 1.0, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
        ASSERT_TRUE(grid.SetOrigin(0.0, 0.0, false));
        CRUXGridImportFromArcInfo importer(&grid);
        importer.SetPath(dir.File("in.asc"));
        importer.SetDirectWrite(direct);
        ASSERT_EQ(importer.Run(nullptr), RuxGridIO::kDone);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
            {
                const double x = 1048574.5 + c, y = 1048577.5 - r;
                const bool inside = x < kEdge && y < kEdge;
                EXPECT_EQ(Mean(x, y), inside ? double(r * 4 + c + 1) : -1e9) << r << "," << c;
            }
        grid.Close();
    }
}

// A second direct import of the minimum writes over the bins of the first,
// but never over data of another origin.
TEST_F(ExchangeTest, ArcInfoDirectWritingKeepsForeignData)
{
    ASSERT_TRUE(grid.Create(dir.File("g.grd"), 1.0, 0));
    ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
    ASSERT_TRUE(grid.SetOrigin(0, 0));
    {
        CRUXGridInserter inserter(&grid, 0, false);
        inserter.AddSounding(1.5, 0.5, {99.0, 0, 0.0});
    }
    const char* header = "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n";
    sGridImportSettings settings;
    for (int mode : {0, 1})
    {
        std::ofstream(dir.File("in.asc")) << header << (mode ? "3 4\n" : "5 6\n");
        CRUXGridImportFromArcInfo importer(&grid);
        importer.SetPath(dir.File("in.asc"));
        importer.SetDirectWrite(true);
        settings.valueMode = mode;
        importer.SetSettings(settings);
        ASSERT_EQ(importer.Run(nullptr), RuxGridIO::kDone);
    }
    const CRUXGridCodec& codec = grid.GetLayerCodec(0);
    std::vector<uint8_t> r(size_t(codec.GetRecordLength()));
    ASSERT_TRUE(grid.GetBinRecordAt(0, 0, 0.5, 0.5, r.data()));
    EXPECT_EQ(codec.GetValue(r.data(), 0), 5.0) << "the sums of the first import stay";
    EXPECT_EQ(codec.GetValue(r.data(), 1), 3.0);
    EXPECT_EQ(codec.GetValue(r.data(), 3), 1.0);
    EXPECT_TRUE(codec.IsMarked(r.data()));
    EXPECT_EQ(Mean(1.5, 0.5), 99.0);
    ASSERT_TRUE(grid.GetBinRecordAt(0, 5, 0.5, 0.5, r.data()));
    // Levels are rebuilt after direct writing; there the marked bin gives way
    // to the unmarked one beside it.
    EXPECT_EQ(codec.GetValue(r.data(), 1), 99.0);
    EXPECT_EQ(codec.GetValue(r.data(), 3), 1.0);
}

struct sRecordingTransform : ITransformGridToGrid
{
    void ConvertXY(int, int, double, double, double&, double&) override {}
    void ConvertXYBack(int, int, double, double, double&, double&) override {}
    void Transform(int in, int out, double x, double y, double z, double& ox, double& oy, double& oz) override
    {
        calls.push_back({double(in), double(out), x, y, z});
        ox = 100.0 + y; // the pair comes latitude first
        oy = 200.0 + x;
        oz = z;
    }
    std::vector<std::array<double, 5>> calls;
};

TEST_F(ExchangeTest, PointsFormatsOneAndSeven)
{
    struct Case
    {
        int format;
        const char* line;
        std::array<double, 5> call; // input kind, output kind, x, y, z
    } const cases[] = {
        {1, "53.25 4.05 12.5", {1, 0, 53.25, 4.05, 12.5}},
        {7, "53.25N 4.05E 12.5", {1, 0, 53.25 * M_PI / 180, 4.05 * M_PI / 180, 12.5}},
        {7, "53.25S 4.05W 12.5", {1, 0, -53.25 * M_PI / 180, -4.05 * M_PI / 180, 12.5}},
        {7, "53.25s 4.5w -2", {1, 0, -53.25 * M_PI / 180, -4.5 * M_PI / 180, -2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(grid.Create(dir.File("g.grd"), 1.0, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
        std::ofstream(dir.File("p.txt")) << "header\n" << c.line << "\n53.25N 4E\n";
        CRUXGridImportFromPoints importer(&grid);
        importer.SetPath(dir.File("p.txt"));
        sGridImportSettings settings;
        settings.format = c.format;
        importer.SetSettings(settings);
        sRecordingTransform transform;
        ASSERT_EQ(importer.ImportPoints(transform, nullptr), RuxGridIO::kDone);
        ASSERT_EQ(transform.calls.size(), 1u);
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(transform.calls[0][size_t(k)], c.call[size_t(k)], 1e-12) << k;
        EXPECT_EQ(Mean(100.0 + c.call[3], 200.0 + c.call[2]), c.call[4]);
        grid.Close();
    }
}

// Plain points and the occupancy mask over the same bins, with a filter that
// drops one of them; the mapping export read back from its project.
TEST_F(ExchangeTest, PointsMaskAndMapping)
{
    Make(1.0);
    Fill({{{0, 0}, 4.0}, {{3, 1}, 0.0}, {{5, 2}, 7.5}});
    sGridExportFilter filter;
    filter.flags = 0x08; // not 0
    CRUXGridExport points(&grid);
    points.SetPath(dir.File("p.txt"));
    points.SetFilter(filter);
    CTransformDummy identity;
    ASSERT_EQ(points.ExportPoints(nullptr, identity), RuxGridIO::kDone);
    EXPECT_EQ(Read(dir.File("p.txt")), "1000.500   5000.500   4.000\r\n"
                                       "1005.500   5002.500   7.500\r\n");
    sGridExportSettings twelve;
    twelve.format = 12;
    points.SetSettings(twelve);
    EXPECT_EQ(points.ExportPoints(nullptr, identity), RuxGridIO::kNoExportLayout);

    CRUXGridExportToBinary mask(&grid);
    mask.SetFilter(filter);
    ASSERT_EQ(mask.Run(nullptr), RuxGridIO::kDone);
    int rows = 0, columns = 0;
    const uint8_t* bytes = nullptr;
    mask.GetMask(rows, columns, bytes);
    ASSERT_EQ(rows, 32);
    ASSERT_EQ(columns, 32);
    int set = 0;
    for (int k = 0; k < rows * columns; ++k)
        set += bytes[k];
    EXPECT_EQ(set, 2);
    EXPECT_EQ(bytes[0 * 32 + 0], 1);
    EXPECT_EQ(bytes[2 * 32 + 5], 1);
    EXPECT_EQ(bytes[1 * 32 + 3], 0) << "the bin the filter drops";
    EXPECT_FALSE(mask.SetMaskCell(32, 0, 1));

    CRUXGridExport mapping(&grid);
    const std::string project = dir.File("map.pro");
    mapping.SetPath(project);
    ASSERT_EQ(mapping.ExportMapping(nullptr), RuxGridIO::kDone);
    ASSERT_EQ(mapping.ExportMapping(nullptr), RuxGridIO::kDone) << "again: the layer is replaced";
    CTMProjectFile read(project.c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(read.m_nStatus, 0);
    int32_t* records = nullptr;
    const int n = read.SelectRecords("SOUNDINGGRID", 0, &records);
    ASSERT_EQ(n, 3);
    std::vector<std::array<double, 3>> got;
    for (int k = 0; k < n; ++k)
    {
        sTMPoint p{};
        ASSERT_TRUE(read.GetPoint(records[k], p));
        got.push_back({p.easting, p.northing, p.height});
    }
    delete[] records;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(
        got, (std::vector<std::array<double, 3>>{{1000.5, 5000.5, 4.0}, {1003.5, 5001.5, 0.0}, {1005.5, 5002.5, 7.5}}));
}

// Format 12 both ways through one column layout of easting, northing and
// value: the data lines of the layout's range come in, and what goes out comes
// back the same.
TEST_F(ExchangeTest, LayoutPointsBothWays)
{
    GridPointAscii::CLayout layout;
    layout.delimiter = " ";
    for (uint32_t category : {1u, 2u, 5u})
    {
        auto f = std::make_unique<GridPointAscii::CField>();
        f->category = category;
        f->format = GridPointAscii::GetDefaultFormat(category, true);
        layout.fields.push_back(std::move(f));
    }
    layout.startRow = 2;
    layout.endRow = 3;
    Make(1.0);
    std::ofstream(dir.File("in.txt")) << "E N Z\n1000.5 5000.5 4\n1001.5 5001.5 5\n1002.5 5002.5 6\n";
    CRUXGridImportFromPoints importer(&grid);
    importer.SetPath(dir.File("in.txt"));
    sGridImportSettings settings;
    settings.format = 12;
    importer.SetSettings(settings);
    CTransformDummy identity;
    ASSERT_EQ(importer.ImportPoints(identity, nullptr, &layout), RuxGridIO::kDone);
    EXPECT_EQ(Mean(1000.5, 5000.5), 4.0);
    EXPECT_EQ(Mean(1001.5, 5001.5), 5.0);
    EXPECT_EQ(Mean(1002.5, 5002.5), -1e9) << "after the layout's last line";

    for (auto& f : layout.fields)
        f->format = GridPointAscii::GetDefaultFormat(f->category, false);
    CRUXGridExport exporter(&grid);
    exporter.SetPath(dir.File("out.txt"));
    sGridExportSettings out;
    out.format = 12;
    exporter.SetSettings(out);
    ASSERT_EQ(exporter.ExportPoints(nullptr, identity, &layout), RuxGridIO::kDone);
    grid.Close();
    Make(1.0);
    for (auto& f : layout.fields)
        f->format = GridPointAscii::GetDefaultFormat(f->category, true);
    layout.startRow = 0;
    layout.endRow = 0;
    importer.SetPath(dir.File("out.txt"));
    ASSERT_EQ(importer.ImportPoints(identity, nullptr, &layout), RuxGridIO::kDone) << Read(dir.File("out.txt"));
    EXPECT_EQ(Mean(1000.5, 5000.5), 4.0) << Read(dir.File("out.txt"));
    EXPECT_EQ(Mean(1001.5, 5001.5), 5.0);
}

TEST_F(ExchangeTest, GeographicPointsExportLatitudeFirst)
{
    Make(0.01, 1);
    Fill({{{0, 0}, 4.0}});
    CRUXGridExport points(&grid);
    points.SetPath(dir.File("p.txt"));
    CTransformDummy identity;
    ASSERT_EQ(points.ExportPoints(nullptr, identity), RuxGridIO::kDone);
    EXPECT_EQ(Read(dir.File("p.txt")), "52.00500000   4.00500000   4.000\r\n");
}
// Heights of a CAD project's terrain model at the bin centres: format 2
// wherever the model lies, format 3 only inside the point sets that own the
// corners of the model's triangle. The model is a plane, so every height is
// the plane's at the bin centre; which bins are filled is worked by hand.
TEST_F(ExchangeTest, TerrainImportFromALinkedDtm)
{
    auto plane = [](double x, double y) { return 0.25 * x - 0.5 * y + 10; };
    const std::string path = dir.File("terrain.pro");
    int grid5 = 0, areas = 0;
    {
        CTMProjectFile project(path.c_str(), FALSE, FALSE, FALSE);
        ASSERT_EQ(project.m_nStatus, 0);
        auto point = [&](int layer, double x, double y) {
            int number = 0, record = 0;
            EXPECT_EQ(project.Engine().TM_NewPtRec(x, y, plane(x, y), layer, 0, 0, &number, &record), 0);
            return number;
        };
        // A square of points 5 m apart over (0, 0) to (20, 20).
        grid5 = project.FindOrCreateLayer("GRID5");
        for (int i = 0; i <= 20; i += 5)
            for (int j = 0; j <= 20; j += 5)
                point(grid5, i, j);
        // Two closed squares of 10 m, (0, 0) and (14, 0), and a loose point
        // at (5, 20) whose triangles belong to no set.
        areas = project.FindOrCreateLayer("AREAS");
        for (double x0 : {0.0, 14.0})
        {
            int members[5] = {point(areas, x0, 0), point(areas, x0 + 10, 0), point(areas, x0 + 10, 10),
                              point(areas, x0, 10)};
            members[4] = members[0];
            int set = 0;
            ASSERT_EQ(project.Engine().TM_NewSetRec(areas, 0, 5, members, &set), 0);
        }
        point(areas, 5, 20);
        ASSERT_TRUE(project.SaveProject(path.c_str(), 0, FALSE));
    }
    const struct
    {
        int format, layer;
        std::function<bool(double, double)> filled;
    } cases[] = {
        {2, grid5, [](double x, double y) { return x > 0 && x < 20 && y > 0 && y < 20; }},
        {3, areas, [](double x, double y) { return y > 0 && y < 10 && ((x > 0 && x < 10) || (x > 14 && x < 24)); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        ASSERT_TRUE(grid.Create(dir.File("t.grd"), 1.0, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
        CRUXGridImportFromMapping importer(&grid);
        importer.SetPath(path);
        importer.SetCadLayer(c.layer);
        sGridImportSettings settings;
        settings.format = c.format;
        settings.polygonRegion = 1;
        settings.negate = 1; // terrain heights are taken as they stand
        settings.scale = 3;
        importer.SetSettings(settings);
        CRealPolygon region;
        region.SetRectangle(0, 0, 30, 30);
        importer.SetPolygon(region);
        ASSERT_EQ(importer.Run(nullptr), RuxGridIO::kDone);
        int filled = 0;
        for (int i = -2; i < 32; ++i)
            for (int j = -2; j < 32; ++j)
            {
                const double x = i + 0.5, y = j + 0.5, mean = Mean(x, y);
                if (c.filled(x, y))
                {
                    EXPECT_NEAR(mean, plane(x, y), 1e-9) << x << " " << y;
                    ++filled;
                }
                else
                    EXPECT_EQ(mean, -1e9) << x << " " << y;
            }
        EXPECT_EQ(filled, c.format == 2 ? 400 : 200);
        grid.Close();
    }

    // Failures touch nothing: a layer without a model, a project that cannot
    // be opened, a geographic grid; a stop keeps what was imported.
    ASSERT_TRUE(grid.Create(dir.File("f.grd"), 1.0, 0));
    ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
    ASSERT_TRUE(grid.SetOrigin(0, 0, false));
    CRUXGridImportFromMapping importer(&grid);
    importer.SetPath(path);
    sGridImportSettings settings;
    settings.format = 2;
    importer.SetSettings(settings);
    importer.SetCadLayer(0);
    EXPECT_EQ(importer.Run(nullptr), RuxGridIO::kCannotOpen);
    importer.SetPath(dir.File("missing/x.pro"));
    importer.SetCadLayer(grid5);
    EXPECT_EQ(importer.Run(nullptr), RuxGridIO::kCannotOpen);
    importer.SetPath(path);
    struct sStop : Rux::IProgress
    {
        bool OnProgress(Rux::ProgressInfo) override { return false; }
    } stop;
    settings.polygonRegion = 1;
    importer.SetSettings(settings);
    CRealPolygon region;
    region.SetRectangle(0, 0, 30, 30);
    importer.SetPolygon(region);
    EXPECT_EQ(importer.Run(&stop), RuxGridIO::kStopped);
    grid.Close();
    Make(1.0, 1);
    CRUXGridImportFromMapping geographic(&grid);
    geographic.SetPath(path);
    geographic.SetCadLayer(grid5);
    EXPECT_EQ(geographic.Run(nullptr), RuxGridIO::kGeographicGrid);
}

// The owner of a point is the set that lists it; a loose point has none.
TEST_F(ExchangeTest, PointOwnersAreTheSetsThatHoldThem)
{
    CTMProjectFile project(dir.File("owners.pro").c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    int numbers[4] = {}, records[4] = {};
    for (int k = 0; k < 4; ++k)
        ASSERT_EQ(project.Engine().TM_NewPtRec(k, k * k, 0, 0, 0, 0, &numbers[k], &records[k]), 0);
    int first = 0, second = 0;
    ASSERT_EQ(project.Engine().TM_NewSetRec(0, 0, 2, numbers, &first), 0);
    const int radius[3] = {numbers[1], -numbers[2], numbers[0]};
    ASSERT_EQ(project.Engine().TM_NewSetRec(0, 0, 3, radius, &second), 0);
    EXPECT_EQ(project.GetPointOwner(numbers[0]), first);
    EXPECT_EQ(project.GetPointOwner(numbers[1]), first);
    EXPECT_EQ(project.GetPointOwner(numbers[2]), second) << "a radius point";
    EXPECT_EQ(project.GetPointOwner(numbers[3]), -1);
    EXPECT_EQ(project.GetPointOwner(999999), -1);
}

} // namespace exchange_tests
