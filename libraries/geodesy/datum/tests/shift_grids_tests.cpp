// NADCON pairs and correction grids written by a python script with linear
// fields (which bilinear interpolation reproduces), their inverses, edges and
// wrap, hostile headers, and the correction grid reached through the
// projection factory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "libraries/geodesy/classic/ProjectionFactory.h"
#include "rux_build_paths.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/datum/DatumShiftMethods.h"
#include "libraries/geodesy/datum/GeodeticLibrary.h"
#include "libraries/geodesy/datum/ShiftGrids.h"
#include "libraries/geodesy/datum/tests/shift_grid_reference_rows.h"
#include "libraries/geodesy/geoid/GeoidCodes.h"
#include "platform/win32/tests/folders_fixture.h"

namespace
{
using namespace Rux::geo2;
const std::filesystem::path kData(RUX_TESTDATA_DIR);
constexpr double kDeg = M_PI / 180.0;

// The fixtures placed in the data folders of a temporary installation.
class ShiftGridsTest : public rux_test::TempTree
{
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        UseTestFolders();
        MakeDir("data/Shift");
        MakeDir("data/NadCon");
        for (const char* name : {"lin.las", "lin.los"})
            std::filesystem::copy_file(kData / name, Path(std::string("data/NadCon/") + name));
        for (const char* name : {"linE.bin", "linN.bin", "colE.bin", "colN.bin", "holeE.bin", "holeN.bin"})
            std::filesystem::copy_file(kData / name, Path(std::string("data/Shift/") + name));
    }
    // The data folders of the test; a start of the geodetic library installs its own.
    void UseTestFolders()
    {
        settings::install(settings_store{});
        settings::set_path(path_project, MakeDir("data") + "/");
        settings::set_directory(directory_shift, "Shift");
        settings::set_directory(directory_nadcon, "NadCon");
    }
    void TearDown() override
    {
        settings::install(settings_store{});
        TempTree::TearDown();
    }
};

// The engine's grids are found as the geoid and shift front end finds them: a grid in the shared
// data folders is the one both take; the geodetic library's own data folders only stand in where
// that search finds nothing.
TEST_F(ShiftGridsTest, GridsAreFoundByTheFrontEndsSearch)
{
    SetEnv("RUX_COMMON_FILES", MakeDir("common"));
    MakeDir("common/RUX/Geo/Shift");
    MakeDir("common/RUX/Geo/NadCon");
    for (const char* name : {"common/RUX/Geo/Shift/twice.gsb", "data/Shift/twice.gsb", "data/Shift/own.gsb",
                             "common/RUX/Geo/NadCon/LIN.LAS"})
        std::ofstream(Path(name)) << "x";
    const std::string shared = FindShiftFile("twice.gsb");
    ASSERT_EQ(shared, Path("common/RUX/Geo/Shift/twice.gsb"));
    EXPECT_EQ(FindNtv2File("twice"), shared);
    EXPECT_EQ(FindNtv2File("own.gsb"), Path("data/Shift/own.gsb"));
    EXPECT_EQ(FindNadconLasFile("lin"), FindShiftFile("lin.las"));
    EXPECT_EQ(FindNtv2File("absent"), "absent.gsb");
}

TEST_F(ShiftGridsTest, NadconForwardInverseEdgesAndWrap)
{
    const CNadconGrid grid("lin", 2);
    ASSERT_EQ(grid.Kind(), 2);
    for (const NadconReferenceRow& row : kNadconReferenceRows)
    {
        SCOPED_TRACE(row.longitude);
        double lon = 0, lat = 0, sLat = 0, sLon = 0;
        ASSERT_TRUE(grid.Interpolate(row.longitude, row.latitude, lon, lat, sLat, sLon));
        EXPECT_NEAR(lon, row.newLongitude, 1e-12);
        EXPECT_NEAR(lat, row.newLatitude, 1e-12);
        double backLon = 0, backLat = 0;
        ASSERT_TRUE(grid.InterpolateInverse(lon, lat, backLon, backLat, sLat, sLon));
        EXPECT_NEAR(backLon, row.longitude, 1e-10);
        EXPECT_NEAR(backLat, row.latitude, 1e-10);
    }
    double lon = 0, lat = 0, sLat = 0, sLon = 0;
    EXPECT_FALSE(grid.Interpolate(-131.0 - 0.02 * 0.25, 40.2, lon, lat, sLat, sLon)); // beyond the tolerance
    EXPECT_FALSE(grid.Interpolate(-130.0, 41.5, lon, lat, sLat, sLon));

    // Radians: 230 degrees east is looked up as -130; 200 degrees lies outside and is left alone.
    double latitude = 40.5 * kDeg, longitude = 230.0 * kDeg;
    grid.Forward(latitude, longitude);
    EXPECT_NEAR(longitude / kDeg, kNadconReferenceRows[2].newLongitude, 1e-12);
    EXPECT_NEAR(latitude / kDeg, kNadconReferenceRows[2].newLatitude, 1e-12);
    grid.Backward(latitude, longitude);
    EXPECT_NEAR(longitude / kDeg, -130.0, 1e-10);
    EXPECT_NEAR(latitude / kDeg, 40.5, 1e-10);
    latitude = 40.5 * kDeg;
    longitude = 200.0 * kDeg;
    grid.Forward(latitude, longitude);
    EXPECT_EQ(longitude, 200.0 * kDeg);

    // An ellipsoid holding the grid applies it in its conversions (kind 3, HARN).
    CEllipsoid harn("GRS 1980", 6378137.0, 6356752.314140356, 1.0);
    harn.SetGridShift(std::make_unique<CNadconGrid>("lin", 3));
    CGeographicPoint p(&harn);
    p.Latitude = 40.5 * kDeg;
    p.Longitude = -130.0 * kDeg;
    harn.ApplyGridShift(p, true);
    EXPECT_NEAR(p.Longitude / kDeg, kNadconReferenceRows[2].newLongitude, 1e-12);
}

// A NADCON shift goes forward from Clarke 1866 and back to it; without a grid it is the plain shift.
TEST_F(ShiftGridsTest, NadconShiftDirections)
{
    CEllipsoid clarke("Clarke 1866", 6378206.4, 6356583.8, 1.0);
    CEllipsoid grs("GRS 1980", 6378137.0, 6356752.314140356, 1.0);
    CNadConShift shift;
    shift.SetEllipsoids(&clarke, &grs);
    EXPECT_FALSE(shift.Initialise());
    CGeographicPoint in(&clarke), out;
    in.Latitude = 40.5 * kDeg;
    in.Longitude = -130.0 * kDeg;
    shift.SetGrid(std::make_unique<CNadconGrid>("lin", 2));
    EXPECT_TRUE(shift.Initialise());
    shift.GeographicToGeographic(in, out);
    EXPECT_EQ(out.GetDatum(), &grs);
    EXPECT_NEAR(out.Longitude / kDeg, kNadconReferenceRows[2].newLongitude, 1e-12);
    EXPECT_NEAR(out.Latitude / kDeg, kNadconReferenceRows[2].newLatitude, 1e-12);
    CGeographicPoint back;
    shift.GeographicToGeographic(out, back);
    EXPECT_EQ(back.GetDatum(), &clarke);
    EXPECT_NEAR(back.Longitude / kDeg, -130.0, 1e-10);
    EXPECT_NEAR(back.Latitude / kDeg, 40.5, 1e-10);
}

TEST(ShiftGrids, HostileNadconPairsLeaveAnUnusableGrid)
{
    std::vector<uint8_t> las, los;
    ReadFileBytes((kData / "lin.las").string(), las);
    ReadFileBytes((kData / "lin.los").string(), los);
    EXPECT_EQ(CNadconGrid(las, los, 2).Kind(), 2);
    struct Case
    {
        const char* what;
        size_t offset;
        int32_t value;
    } cases[] = {{"no columns", 64, 0},
                 {"negative rows", 68, -5},
                 {"huge counts", 64, 0x7fffffff},
                 {"rows beyond the file", 68, 6},
                 {"zero spacing", 80, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto a = las, b = los;
        std::memcpy(a.data() + c.offset, &c.value, 4);
        std::memcpy(b.data() + c.offset, &c.value, 4);
        const CNadconGrid grid(a, b, 2);
        EXPECT_EQ(grid.Kind(), -1);
        double latitude = 0.7, longitude = -2.27;
        grid.Forward(latitude, longitude);
        EXPECT_EQ(latitude, 0.7);
    }
    auto mismatched = los;
    mismatched[80] ^= 1; // the spacing of the two files differs
    EXPECT_EQ(CNadconGrid(las, mismatched, 2).Kind(), -1);
    las.resize(500); // the last row cut short
    los.resize(500);
    EXPECT_EQ(CNadconGrid(las, los, 2).Kind(), -1);
    std::vector<uint8_t> empty;
    EXPECT_EQ(ReadFileBytes((kData / "lin.las").string(), empty), 600u);
    EXPECT_THROW(ReadFileBytes((kData / "missing.las").string(), empty), std::runtime_error);
}

TEST_F(ShiftGridsTest, CorrectionGridsInBothStorageOrders)
{
    const CCorrectionGrid northFirst("lin", -999.0, 15), eastFirst("col", -999.0, 7);
    ASSERT_EQ(northFirst.Kind(), 15);
    ASSERT_EQ(eastFirst.Kind(), 7);
    EXPECT_EQ(northFirst.Columns(), 5);
    EXPECT_EQ(northFirst.Rows(), 4);
    for (const CorrectionReferenceRow& row : kCorrectionReferenceRows)
        for (const CCorrectionGrid* grid : {&northFirst, &eastFirst})
        {
            SCOPED_TRACE(::testing::Message() << row.easting << " " << row.northing << " kind " << grid->Kind());
            double e = row.easting, n = row.northing;
            ASSERT_TRUE(grid->Apply(e, n));
            EXPECT_NEAR(e, row.newEasting, 1e-9);
            EXPECT_NEAR(n, row.newNorthing, 1e-9);
            // The inverse searches from the corrected point, which must lie inside the grid.
            if (row.newEasting > 1400.0 || row.newNorthing < 2000.0)
                continue;
            ASSERT_TRUE(grid->ApplyInverse(e, n));
            EXPECT_NEAR(e, row.easting, 0.002);
            EXPECT_NEAR(n, row.northing, 0.002);
        }
    double e = 999.0, n = 2100.0;
    EXPECT_FALSE(northFirst.Apply(e, n));
    EXPECT_EQ(e, 999.0);
    EXPECT_EQ(northFirst.ReadValue(3, 0, 0), 0.0f);
    EXPECT_TRUE(CorrectionGridExists("lin"));
    EXPECT_FALSE(CorrectionGridExists("missing"));

    // A no-data node among the four around a point fails it; a node without one is read as it stands.
    const CCorrectionGrid hole("hole", -999.0, 15);
    e = 1210.0;
    n = 2110.0;
    EXPECT_FALSE(hole.Apply(e, n));
    e = 1300.0;
    n = 2200.0;
    EXPECT_TRUE(hole.Apply(e, n));
    e = 1200.00001;
    n = 2100.0;
    EXPECT_FALSE(hole.Apply(e, n));
}

TEST_F(ShiftGridsTest, HostileCorrectionHeadersAreRejected)
{
    std::vector<uint8_t> east;
    ReadFileBytes((kData / "linE.bin").string(), east);
    struct Case
    {
        const char* what;
        size_t offset;
        float value;
    } cases[] = {{"zero dx", 8, 0.0f},
                 {"negative dy", 20, -100.0f},
                 {"xmax below xmin", 4, 900.0f},
                 {"more nodes than bytes", 4, 1e9f},
                 {"not a number", 0, NAN}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto bytes = east;
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        Write("data/Shift/badE.bin", std::string(bytes.begin(), bytes.end()));
        Write("data/Shift/badN.bin", std::string(bytes.begin(), bytes.end()));
        const CCorrectionGrid grid("bad", -999.0, 15);
        EXPECT_EQ(grid.Kind(), -1);
        double x = 1100.0, y = 2100.0;
        EXPECT_FALSE(grid.Apply(x, y));
    }
    Write("data/Shift/shortE.bin", std::string(east.begin(), east.begin() + 60));
    Write("data/Shift/shortN.bin", std::string(east.begin(), east.begin() + 60));
    EXPECT_EQ(CCorrectionGrid("short", -999.0, 15).Kind(), -1);
}

// The projection factory attaches the correction grid of a correction code once the readers are installed.
TEST_F(ShiftGridsTest, ProjectionFactoryAttachesTheCorrectionGrid)
{
    ASSERT_TRUE(AcquireGeodeticLibrary());
    struct Release
    {
        ~Release()
        {
            SetCorrectionGridMaker(nullptr);
            ReleaseGeodeticLibrary();
        }
    } release;
    UseTestFolders();
    // Code 157 is the built-in correction grid "BD72LB72" (files BD72LB72E.bin and BD72LB72N.bin).
    std::filesystem::copy_file(kData / "linE.bin", Path("data/Shift/BD72LB72E.bin"));
    std::filesystem::copy_file(kData / "linN.bin", Path("data/Shift/BD72LB72N.bin"));
    CEllipsoid ellipsoid("International 1924", 6378388.0, 6356911.946127947, 1.0);
    ProjectionParameters parameters{};
    parameters.scaleFactor = 1.0;
    LocalGridPoints points{};
    std::unique_ptr<CProjection> plain(CreateProjection(8, 0, 157, 15, parameters, points, &ellipsoid));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetCorrectionGrid(), nullptr);
    InstallProjectionCorrectionGrids();
    std::unique_ptr<CProjection> corrected(CreateProjection(8, 0, 157, 15, parameters, points, &ellipsoid));
    ASSERT_NE(corrected, nullptr);
    ASSERT_NE(corrected->GetCorrectionGrid(), nullptr);
    EXPECT_EQ(corrected->GetCorrectionGrid()->Kind(), 15);
    std::unique_ptr<CProjection> missing(CreateProjection(8, 0, 158, 15, parameters, points, &ellipsoid));
    EXPECT_EQ(missing->GetCorrectionGrid(), nullptr);
}
} // namespace
