// The evaluators: a grid read from PROJ's EGM96 file against PROJ's own
// vgridshift, its little-endian twin, memory against file, the spline and
// convolution paths against python, the fallback rules around a missing node,
// the grid description, and a model library loaded from the plugin folder only.
#include "libraries/geodesy/geoid/GeoidData.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geodesy/geoid/GeoidInfo.h"
#include "libraries/geodesy/geoid/tests/geoid_catalogue_fixture.h"
#include "libraries/geodesy/geoid/tests/gtx_grid.h"

namespace
{

const std::string kGridData = std::string(RUX_TESTDATA_DIR) + "/geoid/";
const std::string kEgm = "/usr/share/proj/egm96_15.gtx";

using geoid_test::OpenGtx;

std::vector<std::vector<double>> Reference(const std::string& kind)
{
    std::ifstream in(kGridData + "grid_reference.txt");
    std::vector<std::vector<double>> out;
    std::string line, k;
    while (std::getline(in, line))
    {
        std::istringstream s(line);
        s >> k;
        double a, b, c;
        if (k == kind && s >> a >> b >> c)
            out.push_back({a, b, c});
    }
    return out;
}

TEST(GeoidGrid, Egm96AgainstProjVgridshift)
{
    if (!std::filesystem::exists(kEgm))
        GTEST_SKIP() << "proj-data's egm96_15.gtx is not installed";
    for (bool memory : {false, true})
    {
        auto grid = OpenGtx(kEgm, memory);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->m_byteOrder, -1);
        EXPECT_EQ(grid->m_rows, 721);
        EXPECT_EQ(grid->m_columns, 1440);
        const auto points = Reference("cct");
        ASSERT_GE(points.size(), 8u);
        for (const auto& p : points)
            EXPECT_NEAR(grid->InterpolateBilinear(p[0], p[1], 0.0), p[2], 0.001) << p[0] << " " << p[1];
    }
}

TEST(GeoidGrid, LittleEndianTwinAndPythonReferences)
{
    auto twin = OpenGtx(kGridData + "egm_window_le.gtx", false);
    auto twinMemory = OpenGtx(kGridData + "egm_window_le.gtx", true);
    ASSERT_TRUE(twin && twinMemory);
    EXPECT_EQ(twin->m_byteOrder, 0);
    auto big = std::filesystem::exists(kEgm) ? OpenGtx(kEgm, false) : nullptr;
    struct Path
    {
        const char* kind;
        int n;
    };
    for (const Path& path : {Path{"bilinear", 0}, Path{"conv4", 4}, Path{"spline3", 3}})
        for (const auto& p : Reference(path.kind))
        {
            auto eval = [&](const CGeoidGrid& g) {
                return path.n == 0 ? g.InterpolateBilinear(p[0], p[1], 0.0)
                                   : g.InterpolateSpline(path.n, p[0], p[1], 0.0);
            };
            const double got = eval(*twin);
            EXPECT_NEAR(got, p[2], 1e-5) << path.kind << " " << p[0] << " " << p[1];
            EXPECT_EQ(eval(*twinMemory), got) << path.kind;
            if (big)
            {
                // The big-endian file gives identical values.
                EXPECT_EQ(eval(*big), got) << path.kind;
            }
        }
}

TEST(GeoidGrid, MissingNodeFallbacksAndScaling)
{
    // small.gtx: 4 rows from latitude 10 (step 1), 5 columns from longitude 20 (step 2),
    // value 10 * row + column, node (2, 3) missing.
    auto g = OpenGtx(kGridData + "small.gtx", true);
    ASSERT_TRUE(g);
    // Expectations from the layout: the plane through the present corners A (1,2) = 12,
    // B (2,2) = 22 and C (1,3) = 13 is 10 * row + column; between B and C the value
    // runs from 22 to 13 along the hypotenuse.
    EXPECT_DOUBLE_EQ(g->InterpolateBilinear(10.5, 21.0, 0.0), 5.5);
    EXPECT_DOUBLE_EQ(g->InterpolateBilinear(11.0, 24.0, 0.0), 12.0);
    EXPECT_EQ(g->InterpolateBilinear(12.0004, 26.0, 0.0), -999.0); // the missing node itself
    EXPECT_NEAR(g->InterpolateBilinear(11.25, 24.5, 0.0), 10 * 1.25 + 2.25, 1e-6);
    EXPECT_EQ(g->InterpolateBilinear(11.9, 25.9, 0.0), -999.0);
    // u = v = 0.6 from A in a 1 x 2 cell: projected onto the hypotenuse from B (1, 0) to
    // C (0, 2) at t = (0.4 * 1 + 1.2 * 2) / 5 = 0.56 of the way: 0.44 * 22 + 0.56 * 13.
    EXPECT_NEAR(g->InterpolateBilinear(11.6, 25.2, 0.0), 16.96, 1e-6);
    // Near the window's edge the 4 x 4 neighbourhood leaves the grid: the corners decide.
    EXPECT_DOUBLE_EQ(g->InterpolateSpline(4, 10.4, 21.0, 0.0), g->InterpolateBilinear(10.4, 21.0, 0.0));
    // Scaling: factor 2, offset 1 turn 12 into 25, minus the subtrahend; factor 0 leaves it raw.
    g->SetScale(2.0, 1.0);
    EXPECT_DOUBLE_EQ(g->InterpolateBilinear(11.0, 24.0, 3.0), 22.0);
    g->SetScale(0.0, 0.0);
    EXPECT_DOUBLE_EQ(g->InterpolateBilinear(11.0, 24.0, 0.0), 12.0);
    // The spline falls back to the corners when its neighbourhood leaves the grid or holds the missing node.
    EXPECT_NEAR(g->InterpolateSpline(4, 10.5, 21.0, 0.0), 5.5, 1e-6);
    EXPECT_NEAR(g->InterpolateSpline(4, 11.25, 24.5, 0.0), 10 * 1.25 + 2.25, 1e-6);
    // Outside the grid in memory there is no value, never 0.
    EXPECT_EQ(g->ValueAt(-1), -999.0);
    EXPECT_EQ(g->ValueAt(20), -999.0);
    auto file = OpenGtx(kGridData + "small.gtx", false);
    EXPECT_EQ(file->ReadValue(20), -999.0);
    EXPECT_EQ(file->ValueAt(g->NearestIndex(12.0, 26.0)), -999.0);
    // Positions far outside never overflow a node index: their nodes clamp onto the grid's
    // edge (the model checks positions against the limits first) or give no value.
    auto edgeOrNone = [](double v) { return v == -999.0 || (v >= 0.0 && v <= 34.0); };
    for (double lat : {-5.0e5, 3.0e8, -1.9e9})
    {
        EXPECT_TRUE(edgeOrNone(file->InterpolateBilinear(lat, 1e6, 0.0))) << lat;
        EXPECT_TRUE(edgeOrNone(file->InterpolateSpline(4, lat, -1e6, 0.0))) << lat;
        EXPECT_TRUE(edgeOrNone(file->InterpolateBicubic(lat, 1e6))) << lat;
    }
    EXPECT_EQ(file->InterpolateBilinear(1e300, 0.0, 0.0), -999.0);
    EXPECT_EQ(file->NearestIndex(1e300, 0.0), -1);
    // A grid with axis-1 spacing 0 evaluates nothing.
    g->m_extents[2] = 0.0;
    g->UpdateGridSize();
    EXPECT_EQ(g->m_rows, 0);
    EXPECT_EQ(g->InterpolateBilinear(10.5, 21.0, 0.0), -999.0);
}

TEST(GeoidGrid, HeaderPromisingMoreThanTheFileIsRefused)
{
    auto g = OpenGtx(kGridData + "small.gtx", false);
    ASSERT_TRUE(g);
    g->m_extents[1] = 10.0 + 4000.0; // 4001 rows claimed, 4 stored
    g->UpdateGridSize();
    GeoidFileError error;
    EXPECT_FALSE(g->LoadValues(&error));
    EXPECT_FALSE(g->HasValues());
    EXPECT_NE(error.Text().find("small.gtx"), std::string::npos);
    EXPECT_EQ(g->ValueAt(4000 * 5), -999.0); // beyond the end of the file: no value
}

// The scattered read behind the nga import: parts of every size (none, one byte, more than one
// call takes) filled in order with the file's bytes, and a read past the end refused.
TEST(GeoidDataFile, ScatteredReadFillsItsPartsOrFailsPastTheEnd)
{
    const std::string path = (std::filesystem::temp_directory_path() / "rux-geoid-scattered.bin").string();
    std::string bytes(10000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    std::ofstream(path, std::ios::binary) << bytes;
    GeoidDataFile file;
    GeoidFileError error;
    ASSERT_TRUE(file.Open(path, GeoidDataFile::ReadShared, &error)) << error.Text();

    // 1,500 one-byte parts are more than one call may be given.
    std::string got(bytes.size() - 17, '\0');
    std::vector<iovec> parts{{got.data(), 3}, {got.data() + 3, 0}};
    for (std::size_t i = 0; i < 1500; ++i)
        parts.push_back({got.data() + 3 + i, 1});
    parts.push_back({got.data() + 1503, got.size() - 1503});
    ASSERT_TRUE(file.ReadScatteredAt(17, parts.data(), static_cast<int>(parts.size()), &error)) << error.Text();
    EXPECT_EQ(got, bytes.substr(17));

    char tail[8];
    iovec past[] = {{tail, 4}, {tail + 4, 4}};
    EXPECT_FALSE(file.ReadScatteredAt(bytes.size() - 6, past, 2, &error));
    EXPECT_EQ(error.Text(), "attempt to read past the end of the file: " + path);
    std::filesystem::remove(path);
}

// Rows of framed records read into their places: more rows than one read takes, the closing
// column repeating the first, the no-data value, huge values and no numbers marked; rows beyond
// the grid, a wrong width and a file that ends early refused.
TEST(GeoidGrid, FramedRowsLandInTheirPlaces)
{
    constexpr int kRows = 70, kValues = 4;
    const std::string path = (std::filesystem::temp_directory_path() / "rux-geoid-framed.bin").string();
    std::vector<float> file;
    auto raw = [](int r, int c) {
        if (r == 5 && c == 1)
            return -50.0f;
        if (r == 40 && c == 0)
            return 2e6f;
        if (r == 69 && c == 3)
            return std::nanf("");
        return static_cast<float>(r * 10 + c) + 0.25f;
    };
    for (int r = 0; r < kRows; ++r)
    {
        file.push_back(16.0f);
        for (int c = 0; c < kValues; ++c)
            file.push_back(raw(r, c));
        file.push_back(16.0f);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size() * sizeof(float)));
    CGeoidGrid g(path.c_str());
    const double e[6] = {0, kRows - 1, 1, 0, kValues, 1};
    std::copy(e, e + 6, g.m_extents);
    g.UpdateGridSize();
    ASSERT_EQ(g.m_columns, kValues + 1);
    GeoidFileError error;
    ASSERT_TRUE(g.Open(&error, 0)) << error.Text();
    g.m_noData = -50.0;
    g.AllocateUnsetValues();
    ASSERT_TRUE(g.StoreFramedRows(0, 33, kValues, &error)) << error.Text();
    ASSERT_TRUE(g.StoreFramedRows(33, kRows - 33, kValues, &error)) << error.Text();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c <= kValues; ++c)
        {
            const float v = raw(r, c % kValues);
            const float expected = v == -50.0f || !(std::fabs(v) < 1e6f) ? -999.0f : v;
            EXPECT_EQ(g.Values()[r * (kValues + 1) + c], expected) << r << " " << c;
        }

    EXPECT_FALSE(g.StoreFramedRows(60, 11, kValues, &error));
    EXPECT_FALSE(g.StoreFramedRows(0, 1, kValues - 1, &error));
    std::filesystem::resize_file(path, (file.size() - 1) * sizeof(float));
    EXPECT_FALSE(g.StoreFramedRows(0, kRows, kValues, &error));
    EXPECT_EQ(error.Text(), "attempt to read past the end of the file: " + path);
    std::filesystem::remove(path);
}

TEST(GeoidGrid, GridDescription)
{
    CGeoidData d;
    d.m_format = 28;
    struct Case
    {
        int order, axis, i, j, expected;
    };
    // R = 3 rows, C = 4 columns.
    const Case cases[] = {
        {0, 0, 0, 0, 8}, {0, 0, 2, 3, 3}, {1, 0, 0, 0, 0}, {1, 0, 2, 3, 11}, {2, 0, 0, 0, 2},
        {2, 0, 2, 3, 9}, {3, 0, 1, 2, 7}, {0, 1, 0, 0, 9}, {1, 1, 2, 3, 11}, {5, 0, 1, 1, 0},
    };
    for (const Case& c : cases)
    {
        d.m_storageOrder = c.order;
        d.m_axisFlag = c.axis;
        EXPECT_EQ(d.NodeIndex(c.i, c.j, 3, 4), c.expected) << c.order << "/" << c.axis << " " << c.i << "," << c.j;
    }
    d.m_format = 11;
    EXPECT_EQ(d.HeaderSlot(2), 3);
    EXPECT_EQ(d.HeaderSlot(4), 2);
    d.m_format = 18;
    EXPECT_EQ(d.HeaderSlot(0), 3);
    d.m_format = 30;
    EXPECT_EQ(d.HeaderSlot(0), -1);

    CGeoidGrid g;
    g.m_format = 10;
    const float degrees[6] = {50, 54, 0.25f, 2, 8, 0.5f};
    g.SetHeaderSeconds(true, degrees);
    EXPECT_FLOAT_EQ(g.Header()[2], 900.0f);
    EXPECT_FLOAT_EQ(g.Header()[5], 1800.0f);
    EXPECT_DOUBLE_EQ(g.m_extents[1], 54.0);
    g.AllocateValues(true, 0.0, 0.0);
    EXPECT_EQ(g.m_nodeCount, 17 * 13);
    EXPECT_EQ(g.ValueAt(0), -999.0);
    g.SetScale(2.0, 1.0);
    g.StoreScaled(0, 3.0);
    EXPECT_FLOAT_EQ(static_cast<float>(g.ValueAt(0)), 7.0f);
    g.StoreScaled(1, -999.0); // the no-data value
    EXPECT_EQ(g.ValueAt(1), -999.0);
    g.StoreScaled(2, 1e6);
    EXPECT_EQ(g.ValueAt(2), -999.0);

    // The bulk store keeps and masks exactly what the one-value store does,
    // unscaled and scaled, on the floats at the edges of the no-data band.
    std::vector<float> raw;
    for (double nd : {-999.0, -88.8888, 0.0, 1e30})
        for (double edge : {nd - 1e-4, nd + 1e-4, nd})
        {
            float f = static_cast<float>(edge);
            for (int k = 0; k < 3; ++k)
                f = std::nextafter(f, -std::numeric_limits<float>::infinity());
            for (int k = 0; k < 7; ++k, f = std::nextafter(f, std::numeric_limits<float>::infinity()))
                raw.push_back(f);
        }
    for (float v : {1e6f, -1e6f, 999999.94f, std::numeric_limits<float>::infinity(), std::nanf(""), 12.5f})
        raw.push_back(v);
    const int n = static_cast<int>(raw.size());
    ASSERT_LE(n, g.m_nodeCount);
    for (double nd : {-999.0, -88.8888, 0.0, 1e30})
        for (const auto& [factor, offset] : {std::pair{1.0, 0.0}, std::pair{0.0, 0.0}, std::pair{2.0, 1.0}})
        {
            g.SetScale(factor, offset);
            g.m_noData = nd;
            g.StoreScaledRange(0, raw.data(), n);
            std::vector<double> bulk(n);
            for (int k = 0; k < n; ++k)
                bulk[k] = g.ValueAt(k);
            // The same values read into their place first and stored where they are.
            for (int k = 0; k < n; ++k)
                g.SetValue(k, raw[k]);
            g.StoreScaledRange(0, g.Values(), n);
            for (int k = 0; k < n; ++k)
                EXPECT_EQ(bulk[k], g.ValueAt(k))
                    << "in place, no data " << nd << " factor " << factor << " raw " << raw[k];
            for (int k = 0; k < n; ++k)
            {
                g.StoreScaled(k, raw[k]);
                EXPECT_EQ(bulk[k], g.ValueAt(k)) << "no data " << nd << " factor " << factor << " raw " << raw[k];
            }
        }

    // Longitudes normalised against a 0..360 grid and clipping to another grid's extents.
    CGeoidData a;
    a.m_format = 28;
    const double world[6] = {-90, 90, 0.25, 0, 359.75, 0.25};
    EXPECT_DOUBLE_EQ(a.NormaliseLongitude(-10.0, world), 350.0);
    const double west[6] = {-90, 90, 0.25, -180, 179.75, 0.25};
    EXPECT_DOUBLE_EQ(a.NormaliseLongitude(200.0, west), -160.0);
    const double box[6] = {40, 42, 0.25, 350, 356, 0.5};
    std::copy(box, box + 6, a.m_extents);
    const double inner[6] = {40.5, 41.5, 0.25, 351, 355, 0.5};
    EXPECT_FALSE(a.ClipExtents(inner));
    EXPECT_DOUBLE_EQ(a.m_extents[0], 40.5);
    EXPECT_DOUBLE_EQ(a.m_extents[4], 355.0);
    EXPECT_TRUE(a.ClipExtents(inner));

    double value, lat, lon;
    EXPECT_TRUE(ParseAusGeoidRecord("GEO   12.345 S12 30 15.000E130 45 30.000      ", value, lat, lon));
    EXPECT_DOUBLE_EQ(value, 12.345);
    EXPECT_NEAR(lat, -(12 + 30 / 60.0 + 15 / 3600.0), 1e-12);
    EXPECT_NEAR(lon, 130 + 45 / 60.0 + 30 / 3600.0, 1e-12);
    EXPECT_FALSE(ParseAusGeoidRecord("GEOS E", value, lat, lon));
    EXPECT_FALSE(ParseAusGeoidRecord("GEOSE                                                  ", value, lat, lon));
}

class GeoidLibrary : public geoid_test::GeoidInstallation
{
protected:
    void Install(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(RUX_TEST_GEOID_PLUGIN, folder / "libtestgeoid.so",
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(GeoidLibrary, HeightsAndLimitsFromThePluginFolderOnly)
{
    // The same library in the working directory is never loaded.
    Install((root / "cwd").string());
    std::filesystem::current_path((root / "cwd").string());
    CGeoidDLL notInstalled("testgeoid", "ModelHeight");
    EXPECT_FALSE(notInstalled.Bind());
    EXPECT_FALSE(notInstalled.IsOpen());
    EXPECT_EQ(notInstalled.Evaluate(10, 20, 0), -999.0);

    Install((root / "install/plugins").string());
    CGeoidDLL dll("testgeoid", "ModelHeight");
    ASSERT_TRUE(dll.Open(nullptr, 0x8000)) << dll.BindError();
    EXPECT_DOUBLE_EQ(dll.Evaluate(10, 20, 0), 10.0);
    dll.SetScale(2.0, 1.0);
    EXPECT_DOUBLE_EQ(dll.Evaluate(10, 20, 0.5), 20.5);
    EXPECT_EQ(dll.Evaluate(85, 20, 0), -999.0); // -999 stays -999 whatever the offset
    dll.Close();
    EXPECT_FALSE(dll.IsOpen());

    CGeoidDLL missing("testgeoid", "NoSuchFunction");
    EXPECT_FALSE(missing.Bind());
    CGeoidDLL windows("C:\\Models\\testgeoid.dll", "ModelHeight");
    EXPECT_FALSE(windows.Bind());

    CGeoidInfo d;
    d.FileOption = 1;
    d.GeoidFile = "testgeoid";
    d.MinMaxFunction = "ModelLimits";
    ASSERT_TRUE(d.ReadFileHeader());
    EXPECT_DOUBLE_EQ(d.FirstMin, -80.0);
    EXPECT_DOUBLE_EQ(d.SecondStep, 1.0);
    EXPECT_EQ(d.StorageOrder, -1);
    d.Status = 1;
    d.Id = 5;
    EXPECT_TRUE(d.IsUsable());
    d.GeoidFile = "othergeoid";
    EXPECT_FALSE(d.ReadFileHeader());
    EXPECT_FALSE(d.IsUsable());
}

} // namespace
