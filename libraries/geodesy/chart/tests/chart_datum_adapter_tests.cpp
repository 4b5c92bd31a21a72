// The sounding grid's coordinate operations: identity before a datum is set
// and for projected grids, geographic cells with a longitude origin, corner
// rectangles, polygons, and the datum forms against PROJ's values for ED50 /
// UTM 31N with a Helmert shift to WGS 84 (the datum engine's reference rows).
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <cmath>
#include <cstring>
#include <fstream>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/geodesy/chart/ChartDatum.h"
#include "libraries/geodesy/chart/ChartDatumAdapter.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"
#include "libraries/geodesy/datum/tests/datum_trafo_reference_rows.h"

namespace chart_datum_adapter_test
{

// The two getters the adapter reads of a sounding grid.
struct SmallGrid
{
    int mode = 0;
    double origin = 0.0;
    int GetGridMode() const { return mode; }
    double GetLongitudeOrigin() const { return mode == 1 ? origin : 0.0; }
};

using DatumTestLists::MakeEd50Utm;

class ChartDatumAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeEd50Utm(list);
        ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    }
    void TearDown() override { ClearDatumTrafoDef(&def); }
    CHdrList list;
    sDatumTrafoDef def{};
    SmallGrid grid;
    ChartDatumGridOf<SmallGrid> source{grid};
};

TEST_F(ChartDatumAdapterTest, IdentityBeforeADatumAndForProjectedGrids)
{
    for (int mode : {0, 1})
    {
        grid.mode = mode;
        CChartDatumAdapter a(&source);
        EXPECT_FALSE(a.IsDatumSet());
        if (mode == 0)
        {
            ASSERT_TRUE(a.Init(&def)); // a projected grid keeps identity with a datum too
        }
        double x = 0.0, y = 0.0;
        EXPECT_TRUE(a.NativeToProjected(a, 12.5, -3.25, x, y));
        EXPECT_EQ(x, 12.5);
        EXPECT_EQ(y, -3.25);
        EXPECT_TRUE(a.ProjectedToNative(a, 7.0, 8.0, x, y));
        EXPECT_EQ(x, 7.0);
        CRealRectPosUp in(1.0, 4.0, 3.0, 2.0), out;
        EXPECT_TRUE(a.NativeToProjectedRect(a, in, out));
        EXPECT_TRUE(out.IsEqual(in));
        CRealPolygon poly, back;
        poly.Add(1.0, 2.0, 3.0);
        EXPECT_TRUE(a.ProjectedToNativePolygon(a, poly, back));
        EXPECT_EQ(back.GetPoints(), poly.GetPoints());
    }

    // Before Init the geographic forms refuse: empty polygon, empty rectangle.
    grid.mode = 1;
    CChartDatumAdapter a(&source);
    CRealPolygon poly, out;
    out.Add(9.0, 9.0);
    EXPECT_TRUE(a.GeographicToNativePolygon(a, poly, out)); // nothing to convert
    EXPECT_EQ(out.GetCount(), 0);
    poly.Add(52.0, 3.0);
    out.Add(9.0, 9.0);
    EXPECT_FALSE(a.GeographicToNativePolygon(a, poly, out));
    EXPECT_EQ(out.GetCount(), 0);
    CRealRectPosUp rect(1.0, 4.0, 3.0, 2.0), result(5.0, 6.0, 7.0, 8.0);
    EXPECT_FALSE(a.GeographicToNativeRect(a, rect, result));
    EXPECT_TRUE(result.IsNull());
    double x = 5.0, y = 6.0;
    EXPECT_FALSE(a.NativeToGeographic(a, 1.0, 2.0, x, y));
    EXPECT_EQ(x, 5.0);
}

TEST_F(ChartDatumAdapterTest, ProjectedGridAgainstProj)
{
    grid.mode = 0;
    CChartDatumAdapter a(&source);
    ASSERT_TRUE(a.Init(&def));
    int rows = 0;
    for (const DatumTrafoReferenceRow& r : kDatumTrafoReferenceRows)
    {
        if (std::fabs(r.in[2]) > 100.0) // the adapter converts at height 0
            continue;
        double x = 0.0, y = 0.0;
        if (r.sourceKind == 0 && r.sourceSlot == 1 && r.targetKind == 1 && r.targetSlot == 0)
        {
            ASSERT_TRUE(a.GeographicToNative(a, r.in[0], r.in[1], x, y));
            EXPECT_NEAR(x, r.out[0], 5e-3);
            EXPECT_NEAR(y, r.out[1], 5e-3);
            ++rows;
        }
        if (r.sourceKind == 1 && r.sourceSlot == 0 && r.targetKind == 0 && r.targetSlot == 1)
        {
            ASSERT_TRUE(a.NativeToGeographic(a, r.in[0], r.in[1], x, y));
            EXPECT_NEAR(x, r.out[0], 5e-8);
            EXPECT_NEAR(y, r.out[1], 5e-8);
            ++rows;
        }
    }
    EXPECT_GT(rows, 1);
}

TEST_F(ChartDatumAdapterTest, GeographicCellsWithALongitudeOrigin)
{
    grid.mode = 1;
    grid.origin = 170.0;
    CChartDatumAdapter a(&source);
    ASSERT_TRUE(a.Init(&def));
    EXPECT_EQ(a.GetLongitudeOrigin(), 170.0);

    // Native x 20 is longitude -170, and back.
    double lat = 0.0, lon = 0.0;
    double e = 0.0, n = 0.0;
    ASSERT_TRUE(a.NativeToProjected(a, 20.0, 50.0, e, n));
    double x = 0.0, y = 0.0;
    ASSERT_TRUE(a.ProjectedToNative(a, e, n, x, y));
    EXPECT_NEAR(x, 20.0, 1e-7);
    EXPECT_NEAR(y, 50.0, 1e-7);

    // The same cell through the survey datum and back from WGS 84.
    ASSERT_TRUE(a.NativeToGeographic(a, 20.0, 50.0, lat, lon));
    EXPECT_NEAR(lon, -170.0, 0.01);
    EXPECT_NEAR(lat, 50.0, 0.01);
    ASSERT_TRUE(a.GeographicToNative(a, lat, lon, x, y));
    EXPECT_NEAR(x, 20.0, 1e-7);
    EXPECT_NEAR(y, 50.0, 1e-7);

    // A rectangle across native x = 0: the bounding box of its four converted corners.
    grid.origin = 3.0;
    a.RebuildOperations();
    CRealRectPosUp in(-1.0, 53.0, 1.0, 51.0), out;
    ASSERT_TRUE(a.NativeToProjectedRect(a, in, out));
    double cx[4], cy[4];
    const double corners[4][2] = {{-1.0, 51.0}, {-1.0, 53.0}, {1.0, 53.0}, {1.0, 51.0}};
    for (int i = 0; i < 4; ++i)
        a.NativeToProjected(a, corners[i][0], corners[i][1], cx[i], cy[i]);
    EXPECT_DOUBLE_EQ(out.left(), std::min({cx[0], cx[1], cx[2], cx[3]}));
    EXPECT_DOUBLE_EQ(out.right(), std::max({cx[0], cx[1], cx[2], cx[3]}));
    EXPECT_DOUBLE_EQ(out.top(), std::max({cy[0], cy[1], cy[2], cy[3]}));
    EXPECT_DOUBLE_EQ(out.bottom(), std::min({cy[0], cy[1], cy[2], cy[3]}));
    // The parallel of the bottom edge dips south of its corners on the central
    // meridian: the box holds the corners, not the edges.
    double mid = 0.0, midN = 0.0;
    a.NativeToProjected(a, 0.0, 51.0, mid, midN);
    EXPECT_GT(out.bottom(), midN);

    // Polygons keep their z; geographic polygons put latitude in y.
    CRealPolygon poly, proj, geo;
    poly.Add(-1.0, 51.0, 7.0);
    poly.Add(1.0, 53.0, 8.0);
    proj.Add(0.0, 0.0, 4.0);
    ASSERT_TRUE(a.NativeToProjectedPolygon(a, poly, proj));
    ASSERT_EQ(proj.GetCount(), 2);
    EXPECT_EQ(proj[0].z, 4.0);
    EXPECT_EQ(proj[1].z, 0.0);
    EXPECT_DOUBLE_EQ(proj[0].x, cx[0]);
    ASSERT_TRUE(a.NativeToGeographicPolygon(a, poly, geo));
    EXPECT_NEAR(geo[1].y, 53.0, 0.01);
    EXPECT_NEAR(geo[1].x, 4.0, 0.01);
    CRealPolygon native;
    ASSERT_TRUE(a.GeographicToNativePolygon(a, geo, native));
    EXPECT_NEAR(native[1].x, 1.0, 1e-7);
    EXPECT_NEAR(native[1].y, 53.0, 1e-7);
}

TEST_F(ChartDatumAdapterTest, InitFromFile)
{
    CChartDatumAdapter a(&source);
    EXPECT_FALSE(a.InitFromFile("/nonexistent/rux/survey.db"));
    EXPECT_FALSE(a.IsDatumSet());
    ASSERT_TRUE(a.Init(&def));
    EXPECT_FALSE(a.InitFromFile("/nonexistent/rux/survey.db"));
    EXPECT_TRUE(a.IsDatumSet()); // untouched

    // A survey database with ED50 / UTM 31N and WGS 84 (the fuzz seed utm_helmert).
    CChartDatumAdapter c(&source);
    ASSERT_TRUE(c.InitFromFile(std::string(RUX_TESTDATA_DIR) + "/ed50_utm31.db"));
    EXPECT_EQ(c.Datum().GetDefinitionState(), 2);
    double fx = 0.0, fy = 0.0, dx = 0.0, dy = 0.0;
    ASSERT_TRUE(c.GeographicToNative(c, 52.0, 3.5, fx, fy));
    ASSERT_TRUE(a.GeographicToNative(a, 52.0, 3.5, dx, dy));
    EXPECT_NEAR(fx, dx, 1e-6);
    EXPECT_NEAR(fy, dy, 1e-6);

    // A file that is no database: refused.
    namespace fs = boost::filesystem;
    const fs::path junk = fs::temp_directory_path() / fs::unique_path("rux-adapter-%%%%-%%%%.db");
    std::ofstream(junk.string(), std::ios::binary) << "not a survey database";
    CChartDatumAdapter b(&source);
    EXPECT_FALSE(b.InitFromFile(junk.string()));
    fs::remove(junk);
}

} // namespace chart_datum_adapter_test
