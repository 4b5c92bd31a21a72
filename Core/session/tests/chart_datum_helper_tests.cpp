// Survey lines measured over the datum engine: geodesic lengths and azimuths,
// convergence and WGS 84 positions on the survey grid, against GeodSolve,
// TransverseMercatorProj and cct rows.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/session/ChartDatumTransformationHelper.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/SurveyLineTransformation.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/tests/datum_grid_reference_rows.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"
#include "libraries/geodesy/datum/tests/datum_trafo_reference_rows.h"

namespace
{
// Each test starts from a fresh definition built from the ED50 UTM list, with the engine set on
// its entries 0 and 1. A failed ASSERT in SetUp skips the test body, yet TearDown still runs,
// which is why def is value-initialised and not left with random contents.
class ChartDatumHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DatumTestLists::MakeEd50Utm(list);
        ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
        engine.SetDefinition(&def, 0, 1);
        CProjectSettings::sStored stored = settings.GetStored();
        // Zero in both fields selects measures over the ellipsoid instead of plain grid ones; the
        // line test below expects geodesic lengths because of it. The change is made on a local
        // copy and reaches settings only through SetStored.
        stored.distanceReference = 0; // true
        stored.bearingReference = 0;
        settings.SetStored(stored);
    }
    void TearDown() override { ClearDatumTrafoDef(&def); }

    sDatumTrafoDef def{};
    CHdrList list;
    CDatumTrafo engine;
    CProjectSettings settings{false};
};
} // namespace

TEST_F(ChartDatumHelperTest, AnswersFromTheSurveyDatum)
{
    ChartDatumTransformationHelper helper(&engine);
    ASSERT_TRUE(helper.IsValid());
    for (const GridGeodesicRow& row : kGridGeodesicRows)
    {
        double distance, azimuth;
        // Heights do not count.
        helper.DistanceAndAzimuth({row.first[0], row.first[1], 40.0}, {row.second[0], row.second[1], -3.0}, distance,
                                  azimuth);
        // The tolerances are 1 mm for the length and 1e-8 degrees for the azimuth. The heights 40
        // and -3 differ by 43 m, so a slope distance would miss the expected length.
        EXPECT_NEAR(distance, row.distance, 1e-3);
        EXPECT_NEAR(azimuth, row.azimuth1, 1e-8);
    }
    for (const GridFactorRow& row : kGridFactorRows)
        EXPECT_NEAR(helper.GridConvergence({row.easting, row.northing, 0.0}), row.convergence, 1e-7);

    // WGS 84 geographic in, survey grid out.
    for (const DatumTrafoReferenceRow& row : kDatumTrafoReferenceRows)
    {
        // A row counts only if its source is kind 0 in slot 1 and its target is kind 1 in slot 0;
        // rows for other directions or datums are passed over.
        if (row.sourceKind != 0 || row.sourceSlot != 1 || row.targetKind != 1 || row.targetSlot != 0)
            continue;
        sGridPoint grid;
        // The rows hold latitude before longitude, while the helper takes longitude first, hence
        // in[1] ahead of in[0].
        ASSERT_TRUE(helper.GeographicToGrid(row.in[1], row.in[0], row.in[2], grid));
        EXPECT_NEAR(grid.easting, row.out[0], 1e-3);
        EXPECT_NEAR(grid.northing, row.out[1], 1e-3);
        EXPECT_NEAR(grid.height, row.out[2], 1e-3);
    }
}

TEST_F(ChartDatumHelperTest, AnEngineWithoutDefinitionIsNotValid)
{
    CDatumTrafo empty;
    // A null engine and a default-constructed one must behave alike. The cast gives both list
    // elements the same type, which the braced list needs to be deduced.
    for (CDatumTrafo* e : {static_cast<CDatumTrafo*>(nullptr), &empty})
    {
        ChartDatumTransformationHelper helper(e);
        EXPECT_FALSE(helper.IsValid());
        // The start values differ from zero, so the checks for 0.0 prove that the helper writes
        // its outputs even when it cannot measure. The grid point {1, 2, 3} below serves the same
        // purpose.
        double distance = 1.0, azimuth = 1.0;
        helper.DistanceAndAzimuth({0, 0, 0}, {100, 100, 0}, distance, azimuth);
        EXPECT_EQ(distance, 0.0);
        EXPECT_EQ(azimuth, 0.0);
        EXPECT_EQ(helper.GridConvergence({500000, 5800000, 0}), 0.0);
        sGridPoint grid{1, 2, 3};
        EXPECT_FALSE(helper.GeographicToGrid(3.0, 52.0, 0.0, grid));
        EXPECT_EQ(grid.easting, 0.0);
    }
    // A definition whose projection cannot be built: the datums load, the
    // grid does not, and the lines are not measured over it.
    {
        // The projection type is changed in a copy, so the fixture's def stays as SetUp built it.
        sDatumTrafoDef broken = def;
        broken.projectionType = 77; // no such projection
        CDatumTrafo unprojected(&broken, 0, 1);
        // A positive state together with a null projection shows that a loaded definition is not
        // enough: IsValid and IsReady also depend on the projection.
        ASSERT_GT(unprojected.GetDefinitionState(), 0);
        ASSERT_EQ(unprojected.PrimaryProjection(), nullptr);
        ChartDatumTransformationHelper helper(&unprojected);
        EXPECT_FALSE(helper.IsValid());
        EXPECT_EQ(helper.GridConvergence({500000, 5800000, 0}), 0.0);
        CSurveyLineTransformation transformation;
        transformation.SetChartDatum(&unprojected, &settings);
        EXPECT_FALSE(transformation.IsReady());
    }
    // Clearing the engine later makes the installed helper invalid too.
    CSurveyLineTransformation transformation;
    EXPECT_TRUE(transformation.SetChartDatum(&engine, &settings));
    EXPECT_TRUE(transformation.IsReady());
    // The transformation is not told about the clearing. IsReady turns false by itself, so it asks
    // the engine anew and does not keep the answer from SetChartDatum.
    engine.Clear();
    EXPECT_FALSE(transformation.IsReady());
}

TEST_F(ChartDatumHelperTest, LinesAreMeasuredAlongTheGeodesic)
{
    CSurveyLineTransformation transformation(&engine, &settings);
    ASSERT_TRUE(transformation.IsReady());
    const GridGeodesicRow& row = kGridGeodesicRows[0];
    sLineInfo info;
    info.lineName = "L";
    info.lineType = 1;
    CSurveyLine line(info);
    // Grid KPs to begin with.
    const double grid = std::hypot(row.second[0] - row.first[0], row.second[1] - row.first[1]);
    // The section's KPs run from 0 to the planar length, so a RecomputeKP that did nothing would
    // leave the grid length behind and fail the last check.
    line.SetSection(row.first[0], row.first[1], 0.0, row.second[0], row.second[1], 0.0, 0.0, grid, 0.0, 0.0, 0.0);
    EXPECT_NEAR(transformation.GetLineMeasure(&line, 3), row.distance, 1e-3);
    EXPECT_NEAR(transformation.GetLineDirection(&line, 3), row.azimuth1, 1e-8);
    // The KP span from the first section's start to the last one's end must now equal the geodesic
    // length, no longer the hypot value.
    ASSERT_TRUE(transformation.RecomputeKP(&line, true));
    EXPECT_NEAR(line.GetSections().back().GetEndKP() - line.GetSections().front().GetStartKP(), row.distance, 1e-3);
}
