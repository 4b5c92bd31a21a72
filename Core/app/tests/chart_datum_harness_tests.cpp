// doc-info on a template whose chart datum names the EGM96 geoid from
// proj-data: the document's datum names and listings, and the chart datum's
// separation at the approximate position the program keeps, equal to PROJ's
// vgridshift (the value tools/chart_datum_reference.py checked with cct).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include <json/json.h>

#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/rux_ctl_run.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geodesy/chart/tests/chart_datum_reference_rows.h"
#include "libraries/geodesy/geoid/tests/geoid_catalogue_fixture.h"
#include "platform/win32/Registry.h"

namespace chart_datum_harness_test
{

// Builds a small installation in a scratch folder, runs rux-ctl doc-info on it as a separate
// process and checks the JSON it writes. Add copies each record into the header list byte for
// byte, and AddGeodesy uses it to describe the survey's units, ellipsoid, projection and chart
// datum. The template, the geoid catalogue and the registry file must all be in place before the
// run, because the program finds them only through its arguments and environment. The grid itself
// comes from the system's PROJ folder.
template <class T> void Add(CHdrList& list, int id, const T& record)
{
    list.AddRecord(id, int(sizeof record), &record, -1);
}

// WGS 84 / UTM 31N with a chart datum on catalogue geoid model 5 (EGM96).
void AddGeodesy(CHdrList& header)
{
    // The braces set every field to zero, so whatever is not filled in is stored as zero and the
    // copied names end properly. The other records here rely on the same.
    sHdrSurveyUnitRecord unit{};
    std::strcpy(unit.name, "metre");
    unit.metresPerUnit = 1.0;
    Add(header, 153, unit);
    sHdrEllipsoidRecord wgs{};
    wgs.number = 1;
    std::strcpy(wgs.datumName, "WGS84");
    std::strcpy(wgs.ellipsoidName, "WGS84");
    wgs.semiMajorAxis = 6378137.0;
    wgs.metresPerUnit = 1.0;
    wgs.inverseFlattening = 298.257223563;
    Add(header, 13, wgs);
    sHdrProjectionRecord projection{};
    projection.type = 1;
    projection.metresPerUnit = 1.0;
    std::strcpy(projection.name, "UTM zone 31N");
    Add(header, 16, projection);
    sHdrTransverseMercatorRecord tm{};
    // Zone 31 has its central meridian at 31 × 6 − 183 = 3 degrees east; 500000 and 0.9996 are the
    // usual UTM false easting and scale factor.
    tm.utmZone = 31;
    tm.latitudeOfOrigin.hemisphere = 'N';
    tm.centralMeridian.degrees = 3;
    tm.centralMeridian.hemisphere = 'E';
    tm.falseEasting = 500000.0;
    tm.scaleFactor = 0.9996;
    Add(header, 17, tm);
    sHdrChartDatumRecord chart{};
    chart.head[2] = -999;
    for (sDatumDef& d : chart.datumDefs)
        d.level_model = 1000;
    chart.datumDefs[0].geoid_datum = -2;
    // The number and the grid name have to agree with the model the test writes to the catalogue,
    // which also has id 5 and egm96_15.gtx.
    chart.datumDefs[0].geoid_model = 5;
    std::strcpy(chart.datumDefs[0].geoid_name, "egm96_15.gtx");
    Add(header, 228, chart);
}

TEST(ChartDatumHarness, DocInfoReportsNamesListingsAndTheSeparationAtTheApproximatePosition)
{
    // The program and the grid both come from outside the test, so it is skipped, not failed, when
    // either is absent.
    if (access(doc_test::RuxCtlPath().c_str(), X_OK) != 0)
        GTEST_SKIP() << "rux-ctl not built";
    if (!std::filesystem::exists("/usr/share/proj/egm96_15.gtx"))
        GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
    doctest_fixture::ScratchDir dir;
    const std::string db = dir.File("egm.db"), out = dir.File("out.json"), config = dir.File("config");
    // The geoid catalogue the installation shares: one model file.
    const std::filesystem::path geoid = dir.File("machine") + "/RUX/Shared/Geo/Geoid";
    // The folders below "machine" are where the program looks under RUX_MACHINE_DATA, which the
    // run sets to that folder.
    std::filesystem::create_directories(geoid);
    std::ofstream((geoid / "egm96.wkt").string()) << geoid_test::ModelWkt(5, "EGM96", "egm96_15.gtx", "GTX");
    std::filesystem::create_directories(dir.File("common"));

    // The approximate position the program keeps in its registry.
    const std::string previous = Rux::Registry::RootFile(HKEY_CURRENT_USER);
    std::filesystem::create_directories(config + "/rux");
    // Points this process at the file the child will read: the run gets config as XDG_CONFIG_HOME
    // and looks for rux/registry.db below it. The folder has to exist first.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, config + "/rux/registry.db");
    {
        // The inner scope ends the key's life before the root file is switched back and before the
        // child reads the values.
        CRUXRegistry reg(2, 1);
        reg.WriteDouble("Lat Approximate Position", kChartDatumReferenceRows[0].lat);
        reg.WriteDouble("Lon Approximate Position", kChartDatumReferenceRows[0].lon);
    }
    // Restored before the first assertion that could leave the test early, so later tests in this
    // process do not use the scratch registry.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, previous);

    doctest_template::sTemplateOptions options;
    options.extra = [](CHdrList& header, CSysDefList&, CDbSettingsBlocks&) { AddGeodesy(header); };
    ASSERT_TRUE(doctest_template::WriteTemplate(db, options));
    ASSERT_EQ(doc_test::RunRuxCtl({"doc-info", "--mode", "None", "--database", db}, out,
                                  {{"XDG_CONFIG_HOME", config},
                                   {"RUX_MACHINE_DATA", dir.File("machine")},
                                   {"RUX_COMMON_FILES", dir.File("common")},
                                   {"PROJ_DATA", "/usr/share/proj"}}),
              0);
    Json::Value v;
    {
        std::ifstream in(out);
        Json::CharReaderBuilder b;
        std::string errors;
        ASSERT_TRUE(Json::parseFromStream(b, in, &v, &errors)) << errors;
    }
    const Json::Value& g = v["geodesy"];
    ASSERT_EQ(g["datumNames"].size(), 1u);
    EXPECT_EQ(g["datumNames"][0].asString(), "WGS84");
    EXPECT_EQ(g["projectionName"].asString(), "Universal Transverse Mercator (North Hemisphere)");
    EXPECT_EQ(g["gridName"].asString(), "UTM zone 31N");
    EXPECT_EQ(g["transformationName"].asString(), "Undefined");
    const Json::Value& rows = g["datumParameters"];
    // Rows up to index 5 are read below, so a shorter list ends the test here.
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0]["label"].asString(), "Datum");
    EXPECT_EQ(rows[0]["value"].asString(), "Survey Datum");
    EXPECT_EQ(rows[3]["label"].asString(), "Semi-major axis (a)");
    EXPECT_EQ(rows[3]["value"].asString(), "6378137.000");
    // The inverse flattening is shown with seven decimals: 298.257223563 becomes 298.2572236.
    EXPECT_EQ(rows[5]["value"].asString(), "298.2572236");
    EXPECT_EQ(g["shiftParameters"].size(), 0u); // one datum: no shift rows

    const Json::Value& c = g["chartDatum"];
    // The id joins both models of the first datum definition, the geoid in the low 16 bits and the
    // level model above them: 5 + 1000 × 65536 = 65536005.
    EXPECT_EQ(c["heightModelId"].asInt(), 5 + 1000 * 65536);
    // The expected separation comes from the same reference row whose latitude and longitude went
    // into the registry, so a position that was not read would show up here.
    EXPECT_NEAR(c["separation"].asDouble(), kChartDatumReferenceRows[0].geoid, 0.001);
    EXPECT_EQ(c["status"].asUInt(), 0u);
}

} // namespace chart_datum_harness_test
