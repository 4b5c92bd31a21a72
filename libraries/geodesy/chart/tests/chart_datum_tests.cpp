// Chart-datum heights through a geoid and a level model over a small test
// catalogue: EGM96 from proj-data as the geoid, a python-made level grid,
// separations against tools/chart_datum_reference.py, conversions to and
// from chart datum, failures, and the temporary copies of ".pro" models.
#include <gtest/gtest.h>

#include <array>
#include <boost/filesystem.hpp>
#include <cmath>
#include <cstring>
#include <fstream>

#include "libraries/core/ProjectFolders.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HeightModel.h"
#include "libraries/geodesy/chart/ChartDatum.h"
#include "libraries/util/Paths.h"
#include "libraries/geodesy/chart/HeightModelDefs.h"
#include "libraries/geodesy/chart/tests/chart_datum_reference_rows.h"
#include "libraries/geodesy/geoid/GeoidCodes.h"
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "libraries/geodesy/geoid/tests/geoid_catalogue_fixture.h"
#include "libraries/ipc/ModuleResultRecords.h"

namespace chart_datum_test
{
namespace fs = boost::filesystem;

constexpr int kEgm = 5;       // EGM96, WGS 84 values
constexpr int kLevel = 1005;  // the level grid
constexpr int kMissing = 7;   // a catalogue model without its file
constexpr int kProModel = 6;  // the level grid again, as a project ".pro" file
constexpr double kMm = 0.001; // the tolerance of a separation

sHdrEllipsoidRecord Wgs84(int number)
{
    sHdrEllipsoidRecord d{};
    d.number = number;
    std::strcpy(d.datumName, "WGS84");
    std::strcpy(d.ellipsoidName, "WGS84");
    d.semiMajorAxis = 6378137.0;
    d.metresPerUnit = 1.0;
    d.inverseFlattening = 298.257223563;
    return d;
}

// WGS 84 on UTM 31N as the survey datum, the geoid models' own datum.
sDatumTrafoDef Wgs84Utm31()
{
    sDatumTrafoDef def{};
    def.projectionType = 1;
    def.parameters[1] = 3.0 * M_PI / 180.0;
    def.parameters[2] = 500000.0;
    def.parameters[4] = 0.9996;
    std::strcpy(def.projectionName, "UTM zone 31N");
    def.datums[0] = Wgs84(1);
    def.wgs84Slot = 0;
    def.unitFactor = 1.0;
    return def;
}

class ChartDatumTest : public geoid_test::GeoidInstallation
{
protected:
    void SetUp() override
    {
        GeoidInstallation::SetUp();
        const std::string egm = "/usr/share/proj/egm96_15.gtx";
        if (!fs::exists(egm))
            GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
        fs::create_directories(root / "install/Geoid");
        fs::create_symlink(egm, root / "install/Geoid/egm96_15.gtx");
        const std::string level = std::string(RUX_TESTDATA_DIR) + "/level_ns.gtx";
        // The temporary folder may be on another file system than the data.
        for (const char* name : {"level_ns.gtx", "level_six.pro"})
            ASSERT_TRUE(
                CopyOneFile(CString(level.c_str()), CString((root / "install/Geoid" / name).string().c_str()), false));
        AddModel(
            geoid_test::ModelWkt(kEgm, "EGM96", "egm96_15.gtx", "GTX", ",PARAMETER[\"transformation_accuracy\",0.03]"));
        AddModel(geoid_test::ModelWkt(kLevel, "North Sea level", "level_ns.gtx", "GTX",
                                      ",PARAMETER[\"transformation_accuracy\",0.04]"));
        AddModel(geoid_test::ModelWkt(kMissing, "Missing", "missing.gtx", "GTX"));
        AddModel(geoid_test::ModelWkt(kProModel, "Project level", "level_six.pro", "GTX"));
        StartCatalogue();
        fs::create_directories(root / "project");
        project = std::make_shared<Rux::FixedProjectFolders>(CString((root / "project").string().c_str()));
        def = Wgs84Utm31();
    }
    std::vector<fs::path> ProjectFiles() const
    {
        std::vector<fs::path> out;
        for (fs::directory_iterator it(root / "project"), end; it != end; ++it)
            out.push_back(it->path());
        return out;
    }
    std::shared_ptr<Rux::IProjectFolders> project;
    sDatumTrafoDef def{};
};

TEST_F(ChartDatumTest, SeparationsMatchTheBilinearReference)
{
    CChartDatum cd(&def, 0, 0);
    ASSERT_EQ(cd.SetHeightModels(kEgm, kLevel, kChartDatumReferenceOffset, 1.0, 0, true),
              MakeHeightModelId(kEgm, kLevel));
    ASSERT_NE(cd.State().geoidModel, nullptr);
    ASSERT_NE(cd.State().levelModel, nullptr);
    for (const ChartDatumReferenceRow& r : kChartDatumReferenceRows)
    {
        SCOPED_TRACE(::testing::Message() << r.lat << ", " << r.lon);
        const bool outsideLevel = r.level == -999.0;
        double p[3] = {r.lat, r.lon, r.h};
        const double s = cd.ComputeSeparation(p, 0, 0, 0, 0, false, kSeparationOnly);
        EXPECT_NEAR(s, r.separation, kMm);
        EXPECT_NEAR(cd.GeoidValue(), r.geoid + kChartDatumReferenceOffset, kMm);
        EXPECT_NEAR(cd.LevelValue(), outsideLevel ? 0.0 : r.level, kMm);
        EXPECT_EQ((cd.Status() & kChartLevelNoValue) != 0, outsideLevel);
        EXPECT_NEAR(p[0], r.lat, 1e-12);
        EXPECT_NEAR(p[2], r.h, 1e-9);

        // Mode 2 lowers the height by the separation, mode 1 raises it back.
        double q[3] = {r.lat, r.lon, r.h};
        EXPECT_NEAR(cd.ConvertToChartDatum(q, 0, 0, 0, 0, false), r.separation, kMm);
        EXPECT_NEAR(q[2], r.h - r.separation, kMm);
        EXPECT_NEAR(cd.ConvertFromChartDatum(q, 0, 0, 0, 0, false), r.separation, kMm);
        EXPECT_NEAR(q[2], r.h, 1e-9);
        EXPECT_NEAR(q[1], r.lon, 1e-12);

        // The same point as a UTM grid coordinate, back in grid.
        double g[3] = {r.lat * M_PI / 180.0, r.lon * M_PI / 180.0, r.h};
        cd.Convert(g, 0, 1, 0, 0, 1);
        const double e = g[0], n = g[1];
        EXPECT_NEAR(cd.ComputeSeparation(g, 1, 1, 0, 0, true, kToChartDatum), r.separation, kMm);
        EXPECT_NEAR(g[0], e, 1e-4);
        EXPECT_NEAR(g[1], n, 1e-4);
        EXPECT_NEAR(g[2], r.h - r.separation, kMm);
    }

    // Separate values: mode 0 leaves them alone, mode 2 writes them back.
    double x = 52.1, y = 4.3, z = 10.0;
    EXPECT_NEAR(cd.ComputeSeparation(&x, &y, &z, 0, 0, 0, 0, false, kSeparationOnly),
                kChartDatumReferenceRows[0].separation, kMm);
    EXPECT_EQ(z, 10.0);
    cd.ComputeSeparation(&x, &y, &z, 0, 0, 0, 0, false, kToChartDatum);
    EXPECT_NEAR(z, 10.0 - kChartDatumReferenceRows[0].separation, kMm);
}

// A point on the models' own datum, geographic in and out, is what every
// sounding asks. Its separation is the two models' heights added as any
// other point's are, with every datum change 0: the answer, the point and
// the values kept must be those bit for bit, in all three modes, in degrees
// and radians, inside both grids, on a node, outside the level grid and
// outside the geoid's reach.
TEST_F(ChartDatumTest, OnDatumSeparationIsTheModelsHeightsToTheBit)
{
    CChartDatum cd(&def, 0, 0);
    ASSERT_EQ(cd.SetHeightModels(kEgm, kLevel, kChartDatumReferenceOffset, 1.0, 0, true),
              MakeHeightModelId(kEgm, kLevel));
    CGeoidModel* geoid = cd.State().geoidModel;
    CGeoidModel* level = cd.State().levelModel;
    ASSERT_NE(geoid, nullptr);
    ASSERT_NE(level, nullptr);
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    std::vector<std::array<double, 3>> points;
    for (const ChartDatumReferenceRow& r : kChartDatumReferenceRows)
        points.push_back({r.lat, r.lon, r.h});
    points.push_back({52.0, 4.0, 3.0});    // a node of both grids
    points.push_back({52.25, 4.5, -7.25}); // a node of the geoid only
    points.push_back({91.0, 4.3, 0.0});    // beyond the pole
    for (const auto& pt : points)
        for (int mode : {kSeparationOnly, kFromChartDatum, kToChartDatum})
            for (bool radians : {false, true})
            {
                SCOPED_TRACE(::testing::Message()
                             << pt[0] << ", " << pt[1] << " mode " << mode << " radians " << radians);
                const double toRad = M_PI / 180.0, toDeg = 57.29577951308232;
                double in[3] = {pt[0], pt[1], pt[2]};
                if (radians)
                    in[0] *= toRad, in[1] *= toRad;
                // The reference, from the models' own look-ups.
                const double rad[2] = {radians ? in[0] : in[0] * toRad, radians ? in[1] : in[1] * toRad};
                const double lat = rad[0] * toDeg, lon = rad[1] * toDeg;
                const double g = geoid->GetHeight(lat, lon, 0.0);
                const bool noGeoid = g == kChartNoValue;
                const double l = noGeoid ? 0.0 : level->GetHeight(lat, lon, 0.0);
                const bool noLevel = !noGeoid && l == kChartNoValue;
                double s = 0.0;
                if (!noGeoid)
                {
                    s += g;
                    if (!noLevel)
                        s += l;
                    s -= 0.0;
                }
                double z = pt[2];
                if (mode == kFromChartDatum)
                    z = z - 0.0 + s;
                s += 0.0;
                if (mode == kToChartDatum)
                    z -= s;
                const double out0 = radians ? rad[0] : rad[0] * toDeg, out1 = radians ? rad[1] : rad[1] * toDeg;

                double p[3] = {in[0], in[1], in[2]};
                const double got = cd.ComputeSeparation(p, 0, 0, 0, 0, radians, mode);
                EXPECT_TRUE(same(got, s)) << got << " against " << s;
                EXPECT_TRUE(same(cd.Separation(), s));
                EXPECT_TRUE(same(p[0], out0) && same(p[1], out1)) << p[0] << ", " << p[1];
                EXPECT_TRUE(same(p[2], z)) << p[2] << " against " << z;
                EXPECT_TRUE(same(cd.GeoidValue(), noGeoid ? 0.0 : g));
                EXPECT_TRUE(same(cd.LevelValue(), noGeoid || noLevel ? 0.0 : l));
                EXPECT_EQ((cd.Status() & kChartGeoidNoValue) != 0, noGeoid);
                EXPECT_EQ((cd.Status() & kChartLevelNoValue) != 0, noLevel);
            }
}

TEST_F(ChartDatumTest, FailuresAndWhatTheyLeave)
{
    CChartDatum cd(&def, 0, 0);
    // No models: no separation, the height stays.
    ASSERT_EQ(cd.SetHeightModels(0, 1000, 0.0, 1.0, 0, true), 0);
    double p[3] = {52.1, 4.3, 10.0};
    EXPECT_EQ(cd.ConvertToChartDatum(p, 0, 0, 0, 0, false), 0.0);
    EXPECT_EQ(p[2], 10.0);

    // Geoid model 1200 is no geoid: nothing loads, conversions fall back to the datum.
    EXPECT_EQ(cd.SetHeightModels(1200, 900, 0.0, 1.0, 0, true), -999);
    EXPECT_EQ(cd.State().geoidModel, nullptr);
    EXPECT_EQ(cd.State().levelModel, nullptr);
    EXPECT_EQ(cd.ComputeSeparation(p, 0, 0, 0, 0, false, kSeparationOnly), -999.0);
    EXPECT_EQ(cd.ConvertToChartDatum(p, 0, 0, 0, 0, false), 0.0);
    EXPECT_EQ(p[2], 10.0);

    // A model whose file is missing: id 0, bit 0x400, and conversions run without it.
    EXPECT_EQ(cd.SetHeightModels(kMissing, kLevel, 0.0, 1.0, 0, true), -999);
    EXPECT_EQ(cd.State().geoidId, 0);
    EXPECT_NE(cd.Status() & kChartGeoidUnusable, 0u);
    const double s = cd.ConvertToChartDatum(p, 0, 0, 0, 0, false);
    EXPECT_NEAR(s, kChartDatumReferenceRows[0].level, kMm);

    // Outside the geoid grid's reach there is none: geoid bit, the level is not asked.
    ASSERT_EQ(cd.SetHeightModels(kEgm, kLevel, 0.0, 1.0, 0, true), MakeHeightModelId(kEgm, kLevel));
    double far[3] = {91.0, 4.3, 0.0};
    EXPECT_EQ(cd.ComputeSeparation(far, 0, 0, 0, 0, false, kSeparationOnly), 0.0);
    EXPECT_NE(cd.Status() & kChartGeoidNoValue, 0u);
    EXPECT_EQ(cd.Status() & kChartLevelNoValue, 0u);

    // Nothing loaded in the engine: -999 and the point as it was.
    CChartDatum empty;
    double q[3] = {1.0, 2.0, 3.0};
    EXPECT_EQ(empty.ComputeSeparation(q, 0, 0, 0, 0, false, kSeparationOnly), -999.0);
    EXPECT_EQ(empty.ConvertToChartDatum(q, 0, 0, 0, 0, false), -999.0);
    EXPECT_EQ(q[2], 3.0);
}

TEST_F(ChartDatumTest, StateFromTheDefinitionsVerticalModelAndNodeRecords)
{
    FillDatumDef(&def.verticalModels[0], 0, kEgm, kLevel, kChartDatumReferenceOffset, 0.0);
    CChartDatum cd(&def, 0, 0);
    EXPECT_EQ(cd.State().heightModelId, MakeHeightModelId(kEgm, kLevel));
    EXPECT_EQ(cd.State().geoidDatum, 0); // the WGS 84 file datum resolves to the survey datum's slot
    EXPECT_EQ(ExtractFileName(cd.State().geoidFile, false), "egm96_15.gtx");    // as the catalogue gives it
    EXPECT_EQ(cd.SetFromDef(&def.verticalModels[0]), cd.State().heightModelId); // unchanged: kept
    CChartDatum copy;
    copy = cd;
    EXPECT_TRUE(copy == cd);
    EXPECT_NE(copy.State().geoidModel, cd.State().geoidModel);

    Rux::Results::sNodeResult node = Rux::Results::sNodeResult::Default();
    node.latitude = 52.1;
    node.longitude = 4.3;
    node.ellipsoidalHeight = 50.0;
    node.height = 1.0;
    node.secondHeight = -2.0;
    const double s = copy.ReducePositionRecord(&node, kToChartDatum);
    EXPECT_NEAR(s, kChartDatumReferenceRows[0].separation, kMm);
    EXPECT_NEAR(node.height, 50.0 - s, 1e-9);
    EXPECT_NEAR(node.height - node.secondHeight, 3.0, 1e-9);
    Rux::Results::sNodeResult other = Rux::Results::sNodeResult::Default();
    other.ellipsoidalHeight = 20.0;
    EXPECT_NEAR(copy.ApplyReduction(&other, &node, kToChartDatum), s, 1e-9);
    EXPECT_NEAR(other.height, 20.0 - s, 1e-9);
}

// A fixed node reduces at its own position, given geographically or on the
// grid; mode 2 writes the two stored height parts plus the separation.
TEST_F(ChartDatumTest, FixedNodeRecordsReduceAtTheirOwnPosition)
{
    CChartDatum cd(&def, 0, 0);
    ASSERT_EQ(cd.SetHeightModels(kEgm, kLevel, kChartDatumReferenceOffset, 1.0, 0, true),
              MakeHeightModelId(kEgm, kLevel));
    const ChartDatumReferenceRow& r = kChartDatumReferenceRows[1];
    const double geographic[3] = {r.lat * M_PI / 180.0, r.lon * M_PI / 180.0, r.h};
    double grid[3] = {geographic[0], geographic[1], geographic[2]};
    cd.Convert(grid, 0, 1, 0, 0, 1);
    const double first = 1.5, second = -0.25; // the doubles at 672 and 664
    for (int kind : {0, 1})
    {
        SCOPED_TRACE(kind);
        sHdrFixedNodeRecord rec{};
        rec.coordinateKind = uint8_t(kind);
        CDatumTrafo::SetRecordPointEx(kind == 0 ? geographic : grid, rec, kind, 1);
        std::memcpy(reinterpret_cast<unsigned char*>(&rec) + 672, &first, sizeof first);
        std::memcpy(reinterpret_cast<unsigned char*>(&rec) + 664, &second, sizeof second);

        EXPECT_NEAR(cd.ReduceRecord(&rec, kSeparationOnly), r.separation, kMm);
        EXPECT_EQ(rec.height, r.h);
        EXPECT_NEAR(cd.ReduceRecord(&rec, kToChartDatum), r.separation, kMm);
        EXPECT_NEAR(rec.height, first + second + r.separation, kMm);

        rec.heightModel.horizontal_datum = -2; // a negative selector is refused
        EXPECT_EQ(cd.ReduceRecord(&rec, kToChartDatum), -999.0);
    }
    EXPECT_EQ(cd.ReduceRecord(nullptr, kToChartDatum), -999.0);
    sHdrFixedNodeRecord unknownKind{};
    unknownKind.coordinateKind = 5;
    EXPECT_EQ(cd.ReduceRecord(&unknownKind, kToChartDatum), -999.0);
}

// Position records refilled from their grid position and reduced, alone or
// with another record's separation; records without a position are refused.
TEST_F(ChartDatumTest, PositionRecordsRecomputedFromTheirGrid)
{
    CChartDatum cd(&def, 0, 0);
    ASSERT_EQ(cd.SetHeightModels(kEgm, kLevel, kChartDatumReferenceOffset, 1.0, 0, true),
              MakeHeightModelId(kEgm, kLevel));
    auto onGrid = [&](const ChartDatumReferenceRow& r) {
        Rux::Results::sNodeResult rec = Rux::Results::sNodeResult::Default();
        rec.time.wYear = 2026;
        double g[3] = {r.lat * M_PI / 180.0, r.lon * M_PI / 180.0, r.h};
        cd.Convert(g, 0, 1, 0, 0, 1);
        rec.easting = g[0];
        rec.northing = g[1];
        rec.gridHeight = r.h; // the grid triple's height becomes the ellipsoidal one
        rec.height = 7.0;
        rec.secondHeight = 4.0;
        return rec;
    };
    const ChartDatumReferenceRow& r0 = kChartDatumReferenceRows[0];
    Rux::Results::sNodeResult from = onGrid(r0);
    EXPECT_NEAR(cd.RecomputePositionRecord(&from), r0.separation, kMm);
    EXPECT_NEAR(from.latitude, r0.lat, 1e-8);
    EXPECT_NEAR(from.longitude, r0.lon, 1e-8);
    EXPECT_NEAR(from.wgs84Latitude, r0.lat, 1e-8); // the survey datum is WGS 84 here
    EXPECT_NEAR(from.wgs84Height, r0.h, 1e-6);
    EXPECT_NEAR(from.height, r0.h - r0.separation, kMm);
    EXPECT_NEAR(from.height - from.secondHeight, 3.0, 1e-9);

    const ChartDatumReferenceRow& r2 = kChartDatumReferenceRows[2];
    Rux::Results::sNodeResult rec = onGrid(r2);
    rec.time.wYear = 0; // only `from` needs a position
    EXPECT_NEAR(cd.CopyReduction(&rec, &from), r0.separation, kMm);
    EXPECT_NEAR(rec.latitude, r2.lat, 1e-8);
    EXPECT_NEAR(rec.longitude, r2.lon, 1e-8);
    EXPECT_NEAR(rec.wgs84Longitude, r2.lon, 1e-8);
    EXPECT_EQ(rec.scale1, from.scale1); // the grid factors are from's
    EXPECT_EQ(rec.convergence, from.convergence);
    EXPECT_NEAR(rec.height, r2.h - r0.separation, kMm);
    EXPECT_NEAR(rec.height - rec.secondHeight, 3.0, 1e-9);

    // No time, or no coordinate: no position, nothing written.
    Rux::Results::sNodeResult noTime = onGrid(r2);
    noTime.time.wYear = 0;
    Rux::Results::sNodeResult noCoordinates = Rux::Results::sNodeResult::Default();
    noCoordinates.time.wYear = 2026;
    for (Rux::Results::sNodeResult* bad : {&noTime, &noCoordinates})
    {
        const Rux::Results::sNodeResult before = *bad;
        Rux::Results::sNodeResult target = onGrid(r2);
        EXPECT_EQ(cd.RecomputePositionRecord(bad), -999.0);
        EXPECT_EQ(cd.CopyReduction(&target, bad), -999.0);
        EXPECT_EQ(std::memcmp(bad, &before, sizeof before), 0);
        EXPECT_EQ(target.latitude, 0.0);
    }
    EXPECT_EQ(cd.RecomputePositionRecord(nullptr), -999.0);
    EXPECT_EQ(cd.CopyReduction(nullptr, &from), -999.0);
}

TEST_F(ChartDatumTest, TemporaryCopiesBelongToTheObjectThatMadeThem)
{
    {
        CChartDatum a(&def, 0, 0), b(&def, 0, 0);
        a.SetProjectSettings(project);
        b.SetProjectSettings(project);
        ASSERT_EQ(a.SetHeightModels(kProModel, 1000, 0.0, 1.0, 0, true), MakeHeightModelId(kProModel, 1000));
        ASSERT_EQ(b.SetHeightModels(kProModel, 1000, 0.0, 1.0, 0, true), MakeHeightModelId(kProModel, 1000));
        EXPECT_EQ(a.TempFileMarks(), 2u);
        ASSERT_EQ(ProjectFiles().size(), 2u); // one copy each, under names of their own
        {
            CChartDatum c;
            c = b; // its own copy, not b's marks
            EXPECT_EQ(c.TempFileMarks(), 2u);
            EXPECT_EQ(ProjectFiles().size(), 3u);
        }
        EXPECT_EQ(ProjectFiles().size(), 2u);
        a.ReleaseModels();
        ASSERT_EQ(ProjectFiles().size(), 1u);
        double p[3] = {52.1, 4.3, 0.0};
        EXPECT_NEAR(b.ComputeSeparation(p, 0, 0, 0, 0, false, kSeparationOnly), kChartDatumReferenceRows[0].level, kMm);
    }
    EXPECT_TRUE(ProjectFiles().empty());
}

TEST_F(ChartDatumTest, HeightModelDefinitions)
{
    sDatumDef d{};
    FillDatumDef(&d, 5, 0, 2.0, 0.0);
    EXPECT_EQ(d.geoid_model, 0);
    EXPECT_EQ(d.level_model, 1000);
    EXPECT_EQ(d.geoid_datum, 5);
    EXPECT_EQ(d.level_datum, 5);
    EXPECT_EQ(d.fixed_offset, 0.0);

    // A packed id carries its level model.
    FillDatumDef(&d, 0, MakeHeightModelId(kEgm, kLevel), 0.5, -1.0);
    EXPECT_EQ(d.geoid_model, kEgm);
    EXPECT_EQ(d.level_model, kLevel);
    EXPECT_EQ(d.geoid_datum, -2);
    EXPECT_NEAR(d.accuracy, 0.05, 1e-12); // sqrt(0.03^2 + 0.04^2)
    EXPECT_EQ(ExtractFileName(d.geoid_name, false), "egm96_15.gtx");
    FillDatumDef(&d, 0, kEgm, 1000, 0.5, 0.25);
    EXPECT_EQ(d.accuracy, 0.25);

    const std::string longName(300, 'n');
    FillDatumDef(&d, 0, 900, longName.c_str(), 1000, "", 0.0, 0.1);
    EXPECT_EQ(std::string(d.geoid_name), longName.substr(0, 260));

    sDatumDef a{}, b{};
    FillDatumDef(&a, 0, kEgm, 1000, 1.0, 0.1);
    FillDatumDef(&b, 0, 1, 1000, 1.0, 0.1);
    EXPECT_TRUE(CompareDatumDefParts(&a, &b, false, false, true));
    EXPECT_FALSE(CompareDatumDefParts(&a, &b, true, false, false));
    EXPECT_TRUE(CopyDatumDefParts(&a, &b, true, false, false));
    EXPECT_TRUE(CompareDatumDefParts(&a, &b, true, true, true));
    EXPECT_FALSE(CompareDatumDefParts(&a, nullptr, true, true, true));

    sChartDatumDef s1, s2;
    s1.geoidModel = reinterpret_cast<CGeoidModel*>(&a); // stand-ins: never dereferenced
    s2.geoidModel = reinterpret_cast<CGeoidModel*>(&b);
    EXPECT_TRUE(IsSameState(s1, s2, false));
    EXPECT_FALSE(IsSameState(s1, s2, true));
    s2.offset = 0.1;
    EXPECT_FALSE(IsSameState(s1, s2, false));

    int g = -3, gd = 0, l = 1005, ld = 0;
    double off = 1.0;
    EXPECT_EQ(FillModelDatums(g, gd, l, ld, off, 1), -3);
    EXPECT_EQ(gd, 2);
    EXPECT_EQ(l, 1000);
    EXPECT_EQ(off, 0.0);
    g = 1, l = kLevel;
    EXPECT_EQ(FillModelDatums(g, gd, l, ld, off, 4), MakeHeightModelId(1, kLevel));
    EXPECT_EQ(gd, 4);
    EXPECT_EQ(ld, -2);
}

} // namespace chart_datum_test
