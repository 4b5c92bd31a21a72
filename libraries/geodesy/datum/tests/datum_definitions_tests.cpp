// The datum engine on further definitions, against PROJ and python rows
// (tools/make_datum_definition_references.py): the RD grid with ETRS89 as
// the GRS 80 type datum, a survey in US survey feet, local grids of both
// kinds over UTM, and the GNSS datum selector.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/tests/datum_definition_reference_rows.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"

using namespace DatumTestLists;

namespace
{
// About 5.7e-8 degrees, which is some 6 mm along a meridian.
constexpr double kDefinitionAngle = 1e-9 * 180.0 / M_PI + 1e-10; // 1e-9 rad, in degrees

// Expects degrees of zero or more, since the hemisphere letter carries the sign. The 1e-9 keeps a
// whole minute from being cut to the one below: 52.15 leaves 8.9999999999999 minutes, which
// becomes 9 and not 8, with seconds then practically zero.
sDMS DmsOf(double degrees, char hemisphere)
{
    sDMS d{};
    d.degrees = int(degrees);
    d.minutes = int((degrees - d.degrees) * 60.0 + 1e-9);
    d.seconds = float((degrees - d.degrees - d.minutes / 60.0) * 3600.0);
    d.hemisphere = hemisphere;
    return d;
}

// Amersfoort / RD (datum 1) and ETRS89 (datum 2), the shift stored from 1 to 2.
void MakeRd(CHdrList& list)
{
    Add(list, 13, Datum(1, "Amersfoort", "Bessel 1841", 6377397.155, 299.1528128));
    Add(list, 13, Datum(2, "ETRS89", "GRS 1980", 6378137.0, 298.257222101));
    sHdrDatumShiftRecord s{};
    s.sourceDatum = 1;
    s.targetDatum = 2;
    // kRdHelmert is laid out as three translations, three rotations and the scale at index 6, so
    // it must hold at least seven doubles.
    std::memcpy(s.translation, kRdHelmert, 3 * sizeof(double));
    std::memcpy(s.rotation, kRdHelmert + 3, 3 * sizeof(double));
    s.scale = kRdHelmert[6];
    Add(list, 206, s);
    sHdrProjectionRecord p{};
    // The projection record only names type 14 and its unit; the origin, false coordinates and
    // scale factor follow in the stereographic record added under id 22.
    p.type = 14;
    p.metresPerUnit = 1.0;
    std::strcpy(p.name, "RD");
    Add(list, 16, p);
    sHdrStereographicRecord st{};
    st.latitudeOfOrigin = DmsOf(kRdLatitudeOfOrigin, 'N');
    st.longitudeOfOrigin = DmsOf(kRdLongitudeOfOrigin, 'E');
    st.falseEasting = 155000.0;
    st.falseNorthing = 463000.0;
    st.scaleFactor = 0.9999079;
    st.standardParallel.hemisphere = 'N';
    Add(list, 22, st);
}

// ED50 / UTM 31N and WGS 84 with every length in US survey feet, the shift's
// translations too.
void MakeEd50UtmFeet(CHdrList& list)
{
    Add(list, 13, Ed50());
    Add(list, 13, Wgs84());
    // Translations are stored in the survey unit.
    sHdrDatumShiftRecord shift = Helmert(1, 2);
    // Metres divided by metres per foot give feet, so the engine has to multiply by the unit
    // factor to get the same shift as in the metric survey.
    for (double& t : shift.translation)
        t /= kUsSurveyFoot;
    Add(list, 206, shift);
    sHdrProjectionRecord p{};
    p.type = 1;
    p.metresPerUnit = kUsSurveyFoot;
    std::strcpy(p.name, "UTM zone 31N (US ft)");
    Add(list, 16, p);
    sHdrTransverseMercatorRecord tm{};
    tm.utmZone = 31;
    tm.latitudeOfOrigin = Dms(0.0, 'N');
    tm.centralMeridian = Dms(3.0, 'E');
    // 500000 m becomes about 1640416.67 ft. The scale factor and the angles have no length in them
    // and stay as they are.
    tm.falseEasting = 500000.0 / kUsSurveyFoot;
    tm.scaleFactor = 0.9996;
    Add(list, 17, tm);
    // The survey unit is a record of its own beside the projection's metresPerUnit; the test
    // expects this value back as def.unitFactor.
    sHdrSurveyUnitRecord unit{};
    std::strcpy(unit.name, "US survey foot");
    unit.metresPerUnit = kUsSurveyFoot;
    Add(list, 153, unit);
}

// Each test gets a fresh, zeroed def and an empty list. A test must build def before calling
// CheckRows, which loads its engine from that member.
class DatumDefinitionsTest : public ::testing::Test
{
protected:
    // Runs also when an ASSERT ends the test early, so def is cleared on that path too.
    void TearDown() override { ClearDatumTrafoDef(&def); }

    // Every row, and back; slot 1 of the rows is named by `secondary`.
    void CheckRows(const CHdrList&, const DatumTrafoReferenceRow* rows, size_t count, int secondary, double metres)
    {
        CDatumTrafo engine(&def, 0, 1);
        // A failed ASSERT leaves only this helper, not the calling test; the rows are then skipped
        // and the test is marked as failed.
        ASSERT_EQ(engine.GetDefinitionState(), 2);
        // Slot 0 is passed as 0, while slot 1 can be passed under another selector. With secondary
        // -3, the same rows also check that the selector leads to slot 1.
        auto selector = [secondary](int slot) { return slot == 1 ? secondary : 0; };
        for (size_t k = 0; k < count; ++k)
        {
            const DatumTrafoReferenceRow& row = rows[k];
            SCOPED_TRACE(::testing::Message() << "kind " << row.sourceKind << " slot " << row.sourceSlot << " -> kind "
                                              << row.targetKind << " slot " << row.targetSlot << " from " << row.in[0]);
            double p[3] = {row.in[0], row.in[1], row.in[2]};
            engine.Convert(p, row.sourceKind, row.targetKind, selector(row.sourceSlot), selector(row.targetSlot), 0);
            // Kind 0 holds angles in its first two values and a height in the third, so the
            // angular tolerance applies only to those two. The others are compared as lengths.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(p[i], row.out[i], row.targetKind == 0 && i < 2 ? kDefinitionAngle : metres) << i;
            // Convert works in place, so the way back starts from the computed result and not from
            // row.out. The errors of both directions together must stay within the tolerance.
            engine.Convert(p, row.targetKind, row.sourceKind, selector(row.targetSlot), selector(row.sourceSlot), 0);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(p[i], row.in[i], row.sourceKind == 0 && i < 2 ? kDefinitionAngle : metres) << "back " << i;
        }
    }

    sDatumTrafoDef def{};
    CHdrList list;
};
} // namespace

TEST_F(DatumDefinitionsTest, RdWithEtrs89AsTheGrs80Datum)
{
    MakeRd(list);
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    CDatumTrafo engine(&def, 0, 1);
    // ETRS89 is on GRS 1980, whose inverse flattening 298.257222101 is very close to the
    // 298.257223563 of WGS 84. The slot must count as the first type only, which the -1 below
    // checks.
    EXPECT_EQ(engine.Grs80TypeSlot(), 1);
    EXPECT_EQ(engine.Wgs84TypeSlot(), -1);
    EXPECT_EQ(engine.ResolveDatum(-3), 1);
    CheckRows(list, kRdReferenceRows, std::size(kRdReferenceRows), -3, 1e-3);
}

TEST_F(DatumDefinitionsTest, SurveyInUsSurveyFeet)
{
    MakeEd50UtmFeet(list);
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    EXPECT_EQ(def.unitFactor, kUsSurveyFoot);
    // Lengths come out in feet here, so the 1 mm tolerance is converted as well, to about 0.0033
    // ft.
    CheckRows(list, kUsFeetReferenceRows, std::size(kUsFeetReferenceRows), 1, 1e-3 / kUsSurveyFoot);
}

TEST_F(DatumDefinitionsTest, LocalGridsOverTheMapGrid)
{
    for (const LocalGridReferenceRow& row : kLocalGridReferenceRows)
    {
        SCOPED_TRACE(::testing::Message() << "local grid " << row.kind << " at " << row.base[0] << ", " << row.base[1]);
        // Each row needs its own list and definition, because the local grid record differs from
        // row to row. The fixture's members are not used, so d is cleared at the end of the loop
        // body.
        CHdrList l;
        MakeEd50Utm(l);
        sHdrLocalGridRecord g{};
        g.kind = row.kind;
        g.metresPerUnit = 1.0;
        std::strcpy(g.name, "Site grid");
        std::memcpy(g.values, row.values, sizeof g.values);
        Add(l, 236, g);
        sDatumTrafoDef d{};
        ASSERT_TRUE(BuildDatumTrafoDef(&d, &l, nullptr, 0));
        CDatumTrafo engine(&d, 0, 1);

        // Through the map projection's inverse and forward: the series agree to
        // about 0.1 mm.
        double p[3] = {row.base[0], row.base[1], row.base[2]};
        // With a local grid defined, kind 9 is the map grid and kind 1 the local grid, the same
        // numbers the grid choice list carries as item data. Both sides are in slot 0, so no datum
        // shift takes part.
        engine.Convert(p, 9, 1, 0, 0, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], row.localGrid[i], 1e-3) << "from the map grid " << i;
        engine.Convert(p, 1, 9, 0, 0, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], row.base[i], 1e-3) << "back to the map grid " << i;

        // From WGS 84 through the shift onto the local grid; heights stay
        // ellipsoidal there, so only the plane is compared.
        double w[3] = {row.wgs84[0], row.wgs84[1], row.wgs84[2]};
        engine.Convert(w, 0, 1, 1, 0, 0);
        EXPECT_NEAR(w[0], row.localGrid[0], 1e-3);
        EXPECT_NEAR(w[1], row.localGrid[1], 1e-3);
        // The height in w[2] was not compared, but it is carried into the way back, where the
        // shift needs it to return to the starting latitude and longitude.
        engine.Convert(w, 1, 0, 0, 1, 0);
        EXPECT_NEAR(w[0], row.wgs84[0], kDefinitionAngle);
        EXPECT_NEAR(w[1], row.wgs84[1], kDefinitionAngle);
        ClearDatumTrafoDef(&d);
    }
}

TEST_F(DatumDefinitionsTest, TheGnssSelectorFollowsTheFlag)
{
    MakeEd50Utm(list);
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    CDatumTrafo engine(&def, 0, 1);
    engine.SetGnssFlag(true);
    // Selector -1 has no fixed slot: it gives the WGS 84 slot while the flag is set and slot 0
    // once it is cleared.
    EXPECT_EQ(engine.ResolveDatum(-1), 1);
    for (const DatumTrafoReferenceRow& row : kDatumTrafoReferenceRows)
    {
        // Only rows from slot 1 to slot 0 fit, because -1 takes the place of the source slot below
        // and must resolve to 1 for row.out to hold.
        if (row.sourceSlot != 1 || row.targetSlot != 0)
            continue;
        double p[3] = {row.in[0], row.in[1], row.in[2]};
        engine.Convert(p, row.sourceKind, row.targetKind, -1, 0, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], row.out[i], row.targetKind == 0 && i < 2 ? kDefinitionAngle : 1e-3) << i;
    }
    // Without the flag positions arrive in the survey datum.
    engine.SetGnssFlag(false);
    EXPECT_EQ(engine.ResolveDatum(-1), 0);
    double p[3] = {52.0, 3.0, 10.0};
    // Selector -1 now means slot 0, so source and target agree in kind and datum. The call returns
    // 0.0 and the point stays where it was; a shift still applied would move the latitude far
    // beyond 1e-12.
    EXPECT_EQ(engine.Convert(p, 0, 0, -1, 0, 0), 0.0);
    EXPECT_NEAR(p[0], 52.0, 1e-12);
}
