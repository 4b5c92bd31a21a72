// The datum engine built from header lists the tests assemble from the stored
// record layouts: the builder's checks and normalisation, the choice of the
// datum pair, and conversions between every kind and datum against PROJ.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstring>
#include <vector>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/tests/datum_trafo_reference_rows.h"

#include "libraries/geodesy/datum/tests/datum_test_lists.h"

namespace
{
using namespace DatumTestLists;

int Selector(int slot)
{
    return slot; // slot 1 is WGS 84; -2 names it as well (checked apart)
}

class DatumTrafoTest : public ::testing::Test
{
protected:
    void TearDown() override { ClearDatumTrafoDef(&def); }
    sDatumTrafoDef def{};
    CHdrList list;
};
} // namespace

TEST_F(DatumTrafoTest, EveryKindAndDatumPairMatchesProj)
{
    MakeEd50Utm(list);
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    CDatumTrafo engine(&def, 0, 1);
    ASSERT_EQ(engine.GetDefinitionState(), 2);
    for (const DatumTrafoReferenceRow& row : kDatumTrafoReferenceRows)
    {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << row.sourceKind << " slot " << row.sourceSlot << " -> kind " << row.targetKind
                     << " slot " << row.targetSlot << " from " << row.in[0] << ", " << row.in[1]);
        double p[3] = {row.in[0], row.in[1], row.in[2]};
        const double dh =
            engine.Convert(p, row.sourceKind, row.targetKind, Selector(row.sourceSlot), Selector(row.targetSlot), 0);
        const double angular = 1e-9 * 180.0 / M_PI + 1e-10;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], row.out[i], row.targetKind == 0 && i < 2 ? angular : 1e-3) << "value " << i;
        EXPECT_NEAR(dh, row.out[2] - row.in[2], 1e-3);

        // And back, to the input. Grid to grid in another datum passes the third-order series twice each
        // way, whose forward and inverse meet to about 0.1 mm.
        engine.Convert(p, row.targetKind, row.sourceKind, Selector(row.targetSlot), Selector(row.sourceSlot), 0);
        const double back = row.sourceKind == 1 && row.targetKind == 1 ? 3e-4 : 1e-4;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], row.in[i], row.sourceKind == 0 && i < 2 ? 1e-9 : back) << "back " << i;
    }
}

// What cct refuses is no conversion: a value that is not finite in any coordinate of any kind, a
// latitude beyond a pole, a point the projection has no grid point for (geographic to grid) or no
// position for (grid to anything). Each is refused at the step that cannot take it (the input, the
// projection's inverse or forward); the caller is told, and the point stays as it was.
TEST_F(DatumTrafoTest, PointsAStepCannotTakeAreNotConverted)
{
    MakeEd50Utm(list);
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    CDatumTrafo engine(&def, 0, 1);
    const DatumTrafoReferenceRow& good = kDatumTrafoReferenceRows[0];
    auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; };
    for (const DatumTrafoRefusedRow& row : kDatumTrafoRefusedRows)
    {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << row.sourceKind << " slot " << row.sourceSlot << " -> kind " << row.targetKind
                     << " slot " << row.targetSlot << " from " << row.in[0] << ", " << row.in[1] << ", " << row.in[2]);
        double p[3] = {row.in[0], row.in[1], row.in[2]};
        const double dh =
            engine.Convert(p, row.sourceKind, row.targetKind, Selector(row.sourceSlot), Selector(row.targetSlot), 0);
        EXPECT_FALSE(engine.LastConverted());
        EXPECT_EQ(dh, 0.0);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(same(row.in[i], p[i])) << "value " << i << ": " << p[i];
        // Nor is a value that is not finite handed back by the identity of its own kind and datum.
        if (!std::isfinite(row.in[0]) || !std::isfinite(row.in[1]) || !std::isfinite(row.in[2]))
        {
            double q[3] = {row.in[0], row.in[1], row.in[2]};
            engine.Convert(q, row.sourceKind, row.sourceKind, row.sourceSlot, row.sourceSlot, 0);
            EXPECT_FALSE(engine.LastConverted()) << "identity";
        }
        // The next point the conversion takes converts again.
        double q[3] = {good.in[0], good.in[1], good.in[2]};
        engine.Convert(q, good.sourceKind, good.targetKind, good.sourceSlot, good.targetSlot, 0);
        EXPECT_TRUE(engine.LastConverted());
    }
}

// The poles are positions: from each datum's geographic kind into the other kinds and datum as cct
// gives them (the longitude where the result is not on a pole itself).
TEST_F(DatumTrafoTest, PolesConvertAsProjGivesThem)
{
    MakeEd50Utm(list);
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    CDatumTrafo engine(&def, 0, 1);
    for (const DatumTrafoReferenceRow& row : kDatumTrafoPoleRows)
    {
        SCOPED_TRACE(::testing::Message() << "slot " << row.sourceSlot << " -> kind " << row.targetKind << " slot "
                                          << row.targetSlot << " from " << row.in[0] << ", " << row.in[1]);
        double p[3] = {row.in[0], row.in[1], row.in[2]};
        engine.Convert(p, row.sourceKind, row.targetKind, row.sourceSlot, row.targetSlot, 0);
        ASSERT_TRUE(engine.LastConverted());
        const bool geographic = row.targetKind == 0;
        EXPECT_NEAR(p[0], row.out[0], geographic ? 1e-9 : 1e-3);
        if (!geographic || std::fabs(row.out[0]) < 90.0 - 1e-7)
        {
            EXPECT_NEAR(p[1], row.out[1], geographic ? 1e-7 : 1e-3);
        }
        EXPECT_NEAR(p[2], row.out[2], 1e-3);
    }
}

// The grids' own refusals reach the caller of every type alike: an equidistant cylindrical grid point
// beyond a pole's parallel has no position (cct -I +proj=eqc answers a latitude of 179.7 degrees, no
// point), a polar equal-area grid has no one point for its opposite pole (cct refuses it), and a grid
// point of a cone's or Albers' plane beyond the apex, outside the sector the globe covers, is the
// image of no point (cct -I answers a longitude more than half a turn from the central meridian); the
// grid's other points convert.
TEST_F(DatumTrafoTest, PointsOtherGridsRefuseAreNotConverted)
{
    struct Case
    {
        const char* what;
        int type, sourceKind, targetKind;
        double refused[3], converted[3];
    };
    const Case cases[] = {
        {"equidistant cylindrical, beyond the north pole's parallel",
         16,
         1,
         0,
         {0.0, 20000000.0, 0.0},
         {100000.0, 9000000.0, 0.0}},
        {"polar equal-area, its opposite pole", 18, 0, 1, {-90.0, 10.0, 0.0}, {-89.0, 10.0, 0.0}},
        {"two-parallel Lambert cone, beyond its apex", 6, 1, 0, {0.0, 18000000.0, 0.0}, {100000.0, 100000.0, 0.0}},
        {"Albers, beyond its apex", 19, 1, 0, {0.0, 18000000.0, 0.0}, {100000.0, 100000.0, 0.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CHdrList grids;
        Add(grids, 13, Ed50());
        Add(grids, 13, Wgs84());
        Add(grids, 206, Helmert(1, 2));
        sHdrProjectionRecord projection{};
        projection.type = c.type;
        projection.metresPerUnit = 1.0;
        std::strcpy(projection.name, c.what);
        Add(grids, 16, projection);
        if (c.type == 16)
        {
            sHdrRectangularRecord r{};
            r.latitudeOfOrigin = Dms(0.0, 'N');
            r.longitudeOfOrigin = Dms(3.0, 'E');
            r.scaleFactor = 1.0;
            r.standardParallel = Dms(30.0, 'N');
            r.sphereRadius = 6378137.0;
            Add(grids, 237, r);
        }
        else if (c.type == 6 || c.type == 19)
        {
            sHdrLambertRecord r{};
            r.firstParallel = Dms(35.0, 'N');
            r.secondParallel = Dms(50.0, 'N');
            r.latitudeOfOrigin = Dms(40.0, 'N');
            r.longitudeOfOrigin = Dms(10.0, 'E');
            r.scaleFactor = 1.0;
            Add(grids, 19, r);
        }
        else
        {
            sHdrStereographicRecord r{};
            r.latitudeOfOrigin = Dms(90.0, 'N');
            r.longitudeOfOrigin = Dms(0.0, 'E');
            r.scaleFactor = 1.0;
            r.standardParallel = Dms(0.0, 'N');
            Add(grids, 22, r);
        }
        sDatumTrafoDef d{};
        ASSERT_TRUE(BuildDatumTrafoDef(&d, &grids, nullptr, 0));
        {
            CDatumTrafo engine(&d, 0, 1);
            double p[3] = {c.refused[0], c.refused[1], c.refused[2]};
            engine.Convert(p, c.sourceKind, c.targetKind, 0, 0, 0);
            EXPECT_FALSE(engine.LastConverted());
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(p[i], c.refused[i]) << i;
            double q[3] = {c.converted[0], c.converted[1], c.converted[2]};
            engine.Convert(q, c.sourceKind, c.targetKind, 0, 0, 0);
            EXPECT_TRUE(engine.LastConverted());
            EXPECT_TRUE(std::isfinite(q[0]) && std::isfinite(q[1]));
        }
        ClearDatumTrafoDef(&d);
    }
}

// A latitude within the rounding margin beyond a pole (1e-12 rad) is the pole on the way to every grid,
// and one farther beyond is refused. The classic sphere's Cassini-Soldner once took the other pole's
// image for such a latitude; the datum engine holds no sphere (a survey datum needs an inverse
// flattening above 1), so on its ellipsoidal Cassini grid the latitude converts to the pole's image on
// every meridian within the series' reach, cct's (cct +proj=cass +a=6378388 +rf=297 +lat_0=10
// +lon_0=3 +x_0=200000 +y_0=100000: (200000, 8996420.969899) and (200000, -11008155.628082); the
// series' meridian arc meets PROJ's to 1 mm).
TEST_F(DatumTrafoTest, ALatitudeARoundingBeyondAPoleConvertsAsThePole)
{
    Add(list, 13, Ed50());
    Add(list, 13, Wgs84());
    Add(list, 206, Helmert(1, 2));
    sHdrProjectionRecord projection{};
    projection.type = 8;
    projection.metresPerUnit = 1.0;
    std::strcpy(projection.name, "Cassini-Soldner");
    Add(list, 16, projection);
    sHdrLambertRecord r{};
    r.latitudeOfOrigin = Dms(10.0, 'N');
    r.longitudeOfOrigin = Dms(3.0, 'E');
    r.falseEasting = 200000.0;
    r.falseNorthing = 100000.0;
    r.scaleFactor = 1.0;
    Add(list, 19, r);
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    CDatumTrafo engine(&def, 0, 1);
    for (const double pole : {90.0, -90.0})
        for (const double lon : {-80.0, 3.0, 60.0, 92.0})
        {
            SCOPED_TRACE(::testing::Message() << pole << " " << lon);
            // 5e-11 degrees is 8.7e-13 rad beyond the pole.
            double p[3] = {pole + std::copysign(5e-11, pole), lon, 0.0};
            engine.Convert(p, 0, 1, 0, 0, 0);
            ASSERT_TRUE(engine.LastConverted());
            EXPECT_NEAR(p[0], 200000.0, 1e-6);
            EXPECT_NEAR(p[1], pole > 0.0 ? 8996420.969899 : -11008155.628082, 1e-3);
            double q[3] = {pole + std::copysign(1e-9, pole), lon, 0.0};
            engine.Convert(q, 0, 1, 0, 0, 0);
            EXPECT_FALSE(engine.LastConverted());
        }
}

TEST_F(DatumTrafoTest, BuilderReversesShiftsToTheSurveyDatumInTheListToo)
{
    MakeEd50Utm(list);
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    const auto* stored = static_cast<const sHdrDatumShiftRecord*>(list.FindRecord(206, 1));
    EXPECT_EQ(stored->sourceDatum, 2);
    EXPECT_EQ(stored->targetDatum, 1);
    EXPECT_EQ(std::memcmp(stored, &def.shifts[0], sizeof *stored), 0);
    EXPECT_NEAR(def.shifts[0].translation[0], 89.5, 1e-3);
    EXPECT_EQ(def.datums[0].number, 1);
    EXPECT_EQ(def.datums[1].number, 2);
    EXPECT_EQ(def.wgs84Slot, 1);
    EXPECT_EQ(def.projectionType, 1);
    EXPECT_STREQ(def.projectionName, "UTM zone 31N");
    EXPECT_NEAR(def.parameters[1], 3.0 * M_PI / 180.0, 1e-12);
    EXPECT_EQ(def.parameters[2], 500000.0);
    EXPECT_EQ(def.parameters[4], 0.9996);
    EXPECT_EQ(def.leapSeconds, 18.0f);
    EXPECT_EQ(def.unitFactor, 1.0);

    // Two engines from one list compare equal; one byte apart they do not.
    CDatumTrafo a(&list, nullptr, 0, 1, 0), b(&list, nullptr, 0, 1, 0);
    EXPECT_TRUE(a == b);
    sDatumTrafoDef changed = a.Definition();
    changed.parameters[2] += 1.0;
    b.SetWorkingDefinition(&changed);
    EXPECT_TRUE(a != b);
}

TEST_F(DatumTrafoTest, BuilderFailuresAndWarnings)
{
    struct Case
    {
        const char* name;
        void (*fill)(CHdrList&);
        bool gnss;
        int level;
        bool ok;
        int message;
    };
    const Case cases[] = {
        {"no datum 1",
         [](CHdrList& l) {
             Add(l, 13, Wgs84(2));
             AddUtm31(l);
         },
         false, 1, false, kMsgNoSurveyDatum},
        {"datum 1 without axis",
         [](CHdrList& l) {
             sHdrEllipsoidRecord d = Ed50();
             d.semiMajorAxis = 0.0;
             Add(l, 13, d);
             AddUtm31(l);
         },
         false, 1, false, kMsgNoSurveyEllipsoid},
        // No figure either (PROJ: "Must specify ellipsoid or sphere"): a negative, infinite or
        // not-a-number inverse flattening, one up to 1 (a flattening of 1 or more), an infinite axis.
        {"datum 1 with rf -300",
         [](CHdrList& l) {
             sHdrEllipsoidRecord d = Ed50();
             d.inverseFlattening = -300.0;
             Add(l, 13, d);
             AddUtm31(l);
         },
         false, 1, false, kMsgNoSurveyEllipsoid},
        {"datum 1 with rf inf",
         [](CHdrList& l) {
             sHdrEllipsoidRecord d = Ed50();
             d.inverseFlattening = std::numeric_limits<double>::infinity();
             Add(l, 13, d);
             AddUtm31(l);
         },
         false, 1, false, kMsgNoSurveyEllipsoid},
        {"datum 1 with rf nan",
         [](CHdrList& l) {
             sHdrEllipsoidRecord d = Ed50();
             d.inverseFlattening = std::nan("");
             Add(l, 13, d);
             AddUtm31(l);
         },
         false, 1, false, kMsgNoSurveyEllipsoid},
        {"datum 1 with rf 0.5",
         [](CHdrList& l) {
             sHdrEllipsoidRecord d = Ed50();
             d.inverseFlattening = 0.5;
             Add(l, 13, d);
             AddUtm31(l);
         },
         false, 1, false, kMsgNoSurveyEllipsoid},
        {"datum 1 with an infinite axis",
         [](CHdrList& l) {
             sHdrEllipsoidRecord d = Ed50();
             d.semiMajorAxis = std::numeric_limits<double>::infinity();
             Add(l, 13, d);
             AddUtm31(l);
         },
         false, 1, false, kMsgNoSurveyEllipsoid},
        {"no projection", [](CHdrList& l) { Add(l, 13, Ed50()); }, false, 1, false, kMsgInvalidProjection},
        {"GNSS without WGS 84",
         [](CHdrList& l) {
             Add(l, 13, Ed50());
             AddUtm31(l);
         },
         true, 1, false, kMsgGnssNeedsWgs84},
        {"GNSS with WGS 84 but no shift",
         [](CHdrList& l) {
             Add(l, 13, Ed50());
             Add(l, 13, Wgs84());
             AddUtm31(l);
         },
         true, 1, false, kMsgGnssNeedsWgs84},
        {"GNSS on a WGS 84 survey datum",
         [](CHdrList& l) {
             Add(l, 13, Wgs84(1));
             AddUtm31(l);
         },
         true, 1, true, 0},
        {"GNSS with shift", [](CHdrList& l) { MakeEd50Utm(l); }, true, 1, true, 0},
        {"geographical grid",
         [](CHdrList& l) {
             Add(l, 13, Ed50());
             sHdrProjectionRecord p{};
             p.type = 1000;
             Add(l, 16, p);
         },
         false, 1, true, 0},
        {"silent failure", [](CHdrList& l) { Add(l, 13, Wgs84(2)); }, false, 0, false, kMsgNoSurveyDatum},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHdrList l;
        c.fill(l);
        CSysDefList systems;
        if (c.gnss)
        {
            auto gnss = CSysDefList::NewRecord();
            gnss->type = 11;
            systems.Adopt(std::move(gnss));
        }
        int message = -1;
        EXPECT_EQ(BuildDatumTrafoDef(&def, &l, &systems, c.level, &message), c.ok);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ((def.flags & kDatumTrafoGnss) != 0, c.ok && c.gnss);
        ClearDatumTrafoDef(&def);
    }
    // A failed projection leaves the datums already filled.
    CHdrList l;
    Add(l, 13, Ed50());
    EXPECT_FALSE(BuildDatumTrafoDef(&def, &l, nullptr, 0));
    EXPECT_EQ(def.datums[0].number, 1);
}

TEST_F(DatumTrafoTest, DatumsAndShiftsOutsideTheTablesAreSkipped)
{
    MakeEd50Utm(list);
    Add(list, 13, Ed50(7)); // no slot for datum 7
    Add(list, 206, Helmert(7, 1));
    Add(list, 13, Datum(4, "OTHER", "Bessel 1841", 6377397.155, 299.1528128));
    Add(list, 206, Helmert(4, 1)); // after the first shift in the list, but datum 4's entry is 2
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    const sDatumTrafoDef zero{};
    EXPECT_EQ(std::memcmp(def.unused592, zero.unused592, sizeof zero.unused592), 0);
    EXPECT_EQ(def.shifts[0].sourceDatum, 2);
    EXPECT_EQ(def.shifts[1].sourceDatum, 0);
    EXPECT_EQ(def.shifts[2].sourceDatum, 4);
    EXPECT_EQ(def.datums[3].number, 4);
}

TEST_F(DatumTrafoTest, LocalGridPointAndAzimuthTakesDefaults)
{
    MakeEd50Utm(list);
    sHdrLocalGridRecord g{};
    g.kind = 1001;
    g.metresPerUnit = 1.0;
    std::strcpy(g.name, "Site grid");
    const double block[6] = {1000.0, 2000.0, 5.0, 30.0, 0.0, 0.0};
    std::memcpy(g.values, block, sizeof block);
    std::memcpy(g.values + 6, block, sizeof block);
    Add(list, 236, g);
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    EXPECT_EQ(def.localGridKind, 1001);
    EXPECT_STREQ(def.projectionName, "Site grid");
    for (const auto& b : def.localGrid)
    {
        EXPECT_EQ(b[4], 1.0);
        EXPECT_EQ(b[5], 1.0);
        EXPECT_NEAR(b[3], M_PI / 6.0, 1e-15);
    }
    // Grid to grid without a datum change is the identity with a local grid
    // too, and the base grid is the map grid underneath it.
    CDatumTrafo engine(&def, 0, 1);
    double p[3] = {1200.0, 2300.0, 4.0};
    EXPECT_EQ(engine.Convert(p, 1, 1, 0, 0, 0), 0.0);
    EXPECT_EQ(p[0], 1200.0);
    double base[3] = {1200.0, 2300.0, 4.0};
    engine.Convert(base, 1, 9, 0, 0, 0);
    double back[3] = {base[0], base[1], base[2]};
    engine.Convert(back, 9, 1, 0, 0, 0);
    EXPECT_NEAR(back[0], 1200.0, 1e-6);
    EXPECT_NEAR(back[1], 2300.0, 1e-6);
    EXPECT_EQ(engine.Convert(back, 9, 9, 0, 0, 0), 0.0);
}

TEST_F(DatumTrafoTest, DatumPairSelection)
{
    struct Case
    {
        int wgs84Number; // 0: none
        int datums;
        int primary, secondary;
        int wantPrimary, wantSecondary, state;
    };
    const Case cases[] = {
        {3, 3, -2, -2, 2, 2, 1}, {0, 3, -2, -2, 0, 0, 1}, {0, 2, -1, -1, 0, 1, 2},
        {0, 1, 0, 1, 0, 0, 1},   {2, 2, 0, 1, 0, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.primary << ", " << c.secondary << " of " << c.datums);
        sDatumTrafoDef d{};
        for (int i = 0; i < c.datums; ++i)
            d.datums[i] = i + 1 == c.wgs84Number ? Wgs84(i + 1) : Ed50(i + 1);
        d.wgs84Slot = c.wgs84Number - 1;
        d.unitFactor = 1.0;
        CDatumTrafo engine(&d, c.primary, c.secondary);
        EXPECT_EQ(engine.PrimarySlot(), c.wantPrimary);
        EXPECT_EQ(engine.SecondarySlot(), c.wantSecondary);
        EXPECT_EQ(engine.GetDefinitionState(), c.state);
        EXPECT_EQ(engine.Shift() == nullptr, c.state == 1);
    }
}

TEST_F(DatumTrafoTest, ImpossibleConversionsLeaveThePoint)
{
    // Nothing loaded.
    CDatumTrafo empty;
    double p[3] = {1.0, 2.0, 3.0};
    EXPECT_EQ(empty.Convert(p, 0, 1, 0, 0, 0), 0.0);
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(empty.ConvertXYZ(&p[0], &p[1], nullptr, 0, 2, 0, 0, 0), 0.0);

    MakeEd50Utm(list);
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    CDatumTrafo engine(&def, 0, 1);
    // An unknown kind.
    EXPECT_EQ(engine.Convert(p, 5, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(p[2], 3.0);
    // A selector of a slot not loaded is the primary datum.
    EXPECT_EQ(engine.ResolveDatum(7), 0);
    EXPECT_EQ(engine.ResolveDatum(-2), 1);
    EXPECT_EQ(engine.ResolveDatum(-3), 1); // no GRS 80 datum: the definition's WGS 84 slot
    EXPECT_EQ(engine.ResolveDatum(-1), 0); // no GNSS system

    // Two datums whose shift type has no shift object: no datum change.
    sDatumTrafoDef noShift = def;
    noShift.shifts[0].shiftMethod = 9;
    CDatumTrafo withoutShift(&noShift, 0, 1);
    ASSERT_EQ(withoutShift.GetDefinitionState(), 2);
    ASSERT_EQ(withoutShift.Shift(), nullptr);
    double q[3] = {500000.0, 5800000.0, 0.0};
    EXPECT_EQ(withoutShift.Convert(q, 1, 0, 0, 1, 0), 0.0);
    EXPECT_EQ(q[0], 500000.0);
    EXPECT_NE(withoutShift.Convert(q, 1, 0, 0, 0, 0), 1.0); // within the datum it still converts
    EXPECT_NEAR(q[0], 52.3492035038, 1e-9);

    // A grid kind without a projection.
    sDatumTrafoDef noProjection = def;
    noProjection.projectionType = 0;
    CDatumTrafo unprojected(&noProjection, 0, 1);
    double r[3] = {52.0, 3.0, 0.0};
    EXPECT_EQ(unprojected.Convert(r, 0, 1, 0, 0, 0), 0.0);
    EXPECT_EQ(r[0], 52.0);
}

TEST_F(DatumTrafoTest, InputRules)
{
    MakeEd50Utm(list);
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    CDatumTrafo engine(&def, 0, 1);
    struct Case
    {
        double longitude, expected;
    };
    const Case cases[] = {
        {3.15, 3.15 - 2.0 * M_PI},
        {M_PI + 0.5e-8, M_PI + 0.5e-8},
        {-3.15, -3.15 + 2.0 * M_PI},
        {10.0, 10.0 - 4.0 * M_PI}, // beyond 3 pi: wrapped fully
    };
    for (const Case& c : cases)
    {
        double p[3] = {0.5, c.longitude, 10.0};
        EXPECT_EQ(engine.Convert(p, 0, 0, 0, 0, 1), 0.0);
        EXPECT_NEAR(p[1], c.expected, 1e-12) << c.longitude;
        EXPECT_EQ(p[0], 0.5);
    }
    // An empty geocentric point into the primary datum starts on the equator;
    // into the secondary datum it is taken as it is.
    double zero[3] = {0.0, 0.0, 0.0};
    engine.Convert(zero, 2, 0, 0, 0, 0);
    EXPECT_NEAR(zero[0], 0.0, 1e-12);
    EXPECT_NEAR(zero[1], 0.0, 1e-12);
    EXPECT_NEAR(zero[2], 0.0, 1e-6);
    double zero2[3] = {0.0, 0.0, 0.0};
    engine.Convert(zero2, 2, 2, 1, 1, 0);
    EXPECT_EQ(zero2[0], 0.0);
    // Geographic-grid mode: grid values are geographic.
    sDatumTrafoDef geographic = def;
    geographic.projectionType = 1000;
    CDatumTrafo grid(&geographic, 0, 1);
    EXPECT_TRUE(grid.IsGeographicMode());
    double g[3] = {52.3492035038, 3.0, 0.0};
    grid.Convert(g, 1, 1, 0, 1, 0);
    EXPECT_NEAR(g[0], 52.3484034760, 1e-8);
    EXPECT_NEAR(g[1], 2.9986507943, 1e-8);
}

TEST_F(DatumTrafoTest, NodesTurnGeocentricInTheSurveyDatum)
{
    MakeEd50Utm(list);
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    CDatumTrafo engine(&def, 0, 1);
    CNodeDefList nodes;
    struct Case
    {
        int type, kind, datum;
        double in[3];
        double out[3]; // geocentric ED50 (cct rows above); the input again when not converted
    };
    const Case cases[] = {
        {1, 1, 0, {500000.0, 5800000.0, 0.0}, {3899106.2152289888, 204343.4979288550, 5026731.5037513636}},
        {2,
         0,
         1,
         {52.3484034760, 2.9986507943, 46.3765218742},
         {3899106.2152289888, 204343.4979288550, 5026731.5037513636}},
        {3, 1, 0, {500000.0, 5800000.0, 0.0}, {500000.0, 5800000.0, 0.0}}, // another node type
        {1, 5, 0, {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}},                       // a kind the engine has not
    };
    for (const Case& c : cases)
    {
        auto n = CNodeDefList::NewRecord();
        n->type = c.type;
        n->coordinateKind = uint8_t(c.kind);
        n->referenceIndex = c.datum;
        n->x = c.in[0];
        n->y = c.in[1];
        n->z = c.in[2];
        nodes.Adopt(std::move(n));
    }
    EXPECT_TRUE(engine.ConvertNodes(nodes, 2));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const sNodeDef& n = *nodes.GetAt(int(i));
        const bool converted = cases[i].type <= 2 && cases[i].kind != 5;
        EXPECT_NEAR(n.x, cases[i].out[0], 1e-3) << i;
        EXPECT_NEAR(n.y, cases[i].out[1], 1e-3) << i;
        EXPECT_NEAR(n.z, cases[i].out[2], 1e-3) << i;
        EXPECT_EQ(n.coordinateKind, converted ? 2 : cases[i].kind) << i;
        EXPECT_EQ(n.unitCode, converted ? 25 : 0) << i;
    }
}
