// The document's datum front end through the open: a template with ED50 /
// UTM zone 31N and a Helmert shift to WGS 84 sets up the engine, places the
// approximate position and the velocity profile, and emptying the document
// clears it. Expected values come from CartConvert and PROJ (see the datum
// library's tools/make_datum_trafo_references.py for the parameters).
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <cstring>

#include "Core/app/ControllerDoc.h"
#include "Core/app/LegacyDatum.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/ed50_template.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geodesy/datum/tests/datum_grid_reference_rows.h"
#include "libraries/geodesy/datum/tests/datum_trafo_reference_rows.h"
#include "libraries/svp/ProfileImporter.h"
#include "libraries/svp/VelocityProfile.h"

using doctest_fixture::BoxScope;
using doctest_fixture::ScratchDir;
using Rux::App::CControllerDoc;
using Rux::App::CLegacyDatum;

namespace
{

// A template on ED50 / UTM zone 31N with an echosounder and one velocity
// profile of two samples at (latitude, longitude) on the survey datum.
bool WriteTemplateWithProfile(const std::string& path, const char* name, double latitude, double longitude)
{
    doctest_template::sTemplateOptions options;
    options.extra = [&](CHdrList& header, CSysDefList& systems, CDbSettingsBlocks&) {
        ed50_template::AddEd50Utm31(header);
        doctest_template::AddTemplateSystem(systems, 3, 1, doctest_template::kGnssSerialDriver, "Echosounder");
        Rux::Svp::CVelocityProfile profile;
        profile.id = 7;
        profile.name = name;
        profile.latitude = latitude;
        profile.longitude = longitude;
        for (const double depth : {0.0, 20.0})
        {
            Rux::Svp::CVelocityProfileItem sample(depth, 1490.0 + depth / 4.0);
            sample.flags = Rux::Svp::CVelocityProfileItem::kDepthValid | Rux::Svp::CVelocityProfileItem::kVelocityValid;
            profile.AppendSample(sample);
        }
        Rux::Svp::CVelocityProfileImporter::WriteProfileToHeaderList(header, profile);
    };
    return doctest_template::WriteTemplate(path, options);
}

} // namespace

TEST(LegacyDatum, OpenSetsUpTheEngineAndEmptyingClearsIt)
{
    BoxScope boxes;
    ScratchDir dir;
    const std::string path = dir.File("survey.db");
    // An echosounder, and the template's velocity profile at an ED50 position
    // (the first reference row: geographic to grid on the survey datum).
    const DatumTrafoReferenceRow& profileRow = kDatumTrafoReferenceRows[0];
    ASSERT_EQ(profileRow.sourceKind, 0);
    ASSERT_EQ(profileRow.targetKind, 1);
    ASSERT_TRUE(WriteTemplateWithProfile(path, "template cast", profileRow.in[0], profileRow.in[1]));

    CLegacyDatum datum;
    CControllerDoc doc;
    datum.Install(doc);
    Rux::App::sOpenOptions open;
    open.templateRunMode = Rux::App::RunModeReplay;
    ASSERT_TRUE(doc.OnOpenDocument(path, open));

    // The engine holds ED50 and WGS 84, and the record is the builder's.
    ASSERT_EQ(datum.Engine().GetDefinitionState(), 2);
    EXPECT_STREQ(datum.Definition().datums[datum.Engine().SecondarySlot()].datumName, "WGS84");
    EXPECT_STREQ(datum.Definition().projectionName, "UTM zone 31N");
    sDatumTrafoDef built;
    ASSERT_TRUE(BuildDatumTrafoDef(&built, &DocAccess::header(doc), &doc.Template().systems, 1));
    EXPECT_EQ(std::memcmp(&built, &datum.Definition(), sizeof built), 0);
    EXPECT_EQ(built.flags & kDatumTrafoGnss, kDatumTrafoGnss); // the template has a GNSS receiver
    // The shift was turned in the document's header list to run to the survey datum.
    const auto* shift = static_cast<const sHdrDatumShiftRecord*>(doc.Template().header.FindRecord(206, 1));
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->sourceDatum, 2);
    ClearDatumTrafoDef(&built);

    // A computation built from the approximate position gets its geocentric
    // reference point (CartConvert -e 6378388 1/297).
    DocAccess::registry(doc).latApproximatePosition = 52.3492035038;
    DocAccess::registry(doc).lonApproximatePosition = 3.0;
    DocAccess::computations(doc).RemoveAll();
    ASSERT_GT(doc.ComputationSet().RebuildComputations(), 0);
    const sAdjustDef& computation = DocAccess::computations(doc).GetAt(0)->Record();
    EXPECT_EQ(computation.refKind, 2);
    EXPECT_NEAR(computation.refX, 3899106.215229, 1e-3);
    EXPECT_NEAR(computation.refY, 204343.497929, 1e-3);
    EXPECT_NEAR(computation.refZ, 5026731.503751, 1e-3);

    // The template's velocity profile opened with its position on the survey grid.
    const Rux::Svp::CVelocityProfile* opened = nullptr;
    std::string names;
    for (const Rux::Svp::CVelocityProfile& p : doc.Profiles().SoundVelocity().profiles.profiles)
    {
        names += " [" + p.name + "]";
        if (p.name == "template cast")
            opened = &p;
    }
    ASSERT_NE(opened, nullptr) << "profiles:" << names;
    EXPECT_NEAR(opened->easting, profileRow.out[0], 1e-3);
    EXPECT_NEAR(opened->northing, profileRow.out[1], 1e-3);

    // The session measures lines over the engine: the geodesic between two
    // grid points (GeodSolve, see the datum library's
    // tools/make_datum_grid_references.py).
    ASSERT_EQ(doc.Session().GetLineTransformation(), &datum.LineTransformation());
    ASSERT_TRUE(datum.LineTransformation().IsReady());
    for (const GridGeodesicRow& row : kGridGeodesicRows)
    {
        double distance, azimuth;
        datum.LineTransformation().GetHelper()->DistanceAndAzimuth(
            {row.first[0], row.first[1], 0.0}, {row.second[0], row.second[1], 0.0}, distance, azimuth);
        EXPECT_NEAR(distance, row.distance, 1e-3);
        EXPECT_NEAR(azimuth, row.azimuth1, 1e-8);
    }

    doc.DeleteContents();
    EXPECT_FALSE(datum.LineTransformation().IsReady());
    EXPECT_EQ(datum.Engine().GetDefinitionState(), 0);
    const sDatumTrafoDef zero{};
    EXPECT_EQ(std::memcmp(&zero, &datum.Definition(), sizeof zero), 0);
}

// A velocity profile the survey's projection does not reach (on the equator,
// 80 degrees east of UTM zone 31's central meridian, where the transverse
// Mercator refuses the point) keeps no grid position, where its latitude and
// longitude became its easting and northing.
TEST(LegacyDatum, AProfileTheProjectionDoesNotReachKeepsNoGridPosition)
{
    BoxScope boxes;
    ScratchDir dir;
    const std::string path = dir.File("survey.db");
    ASSERT_TRUE(WriteTemplateWithProfile(path, "far cast", 0.0, 83.0));

    CLegacyDatum datum;
    CControllerDoc doc;
    datum.Install(doc);
    Rux::App::sOpenOptions open;
    open.templateRunMode = Rux::App::RunModeReplay;
    ASSERT_TRUE(doc.OnOpenDocument(path, open));
    ASSERT_NE(datum.Engine().PrimaryProjection(), nullptr);
    const Rux::Svp::CVelocityProfile* opened = nullptr;
    for (const Rux::Svp::CVelocityProfile& p : doc.Profiles().SoundVelocity().profiles.profiles)
        if (p.name == "far cast")
            opened = &p;
    ASSERT_NE(opened, nullptr);
    EXPECT_NEAR(opened->longitude, 83.0, 1e-6);
    EXPECT_EQ(opened->easting, 0.0);
    EXPECT_EQ(opened->northing, 0.0);
}
