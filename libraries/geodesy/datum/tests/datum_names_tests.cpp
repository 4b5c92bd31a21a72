// Names and parameter listings of a geodetic definition against the English
// texts and printf formats the reports and quality files show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/geodesy/datum/DatumNames.h"
#include "libraries/geodesy/datum/DatumTrafo.h"

namespace datum_names_test
{
// Builds a datum record as a header list would carry it. The zeroed record and the copy of at most
// size - 1 characters keep both names terminated, and trailing blanks are kept for the trimming
// checks. The semi-minor axis is not set, so a listing has to derive it from a and rf.
sHdrEllipsoidRecord Datum(int number, const char* datum, const char* spheroid, double a, double rf)
{
    sHdrEllipsoidRecord d{};
    d.number = number;
    std::strncpy(d.datumName, datum, sizeof d.datumName - 1);
    std::strncpy(d.ellipsoidName, spheroid, sizeof d.ellipsoidName - 1);
    d.semiMajorAxis = a;
    d.metresPerUnit = 1.0;
    d.inverseFlattening = rf;
    return d;
}

// ED50 (slot 0, blanks after its name as records carry them) and WGS84 (slot 1)
// on UTM 31N, with a Helmert shift and a rotation point on the first entry.
sDatumTrafoDef Ed50Wgs84()
{
    // Everything not set below stays zero, which leaves datum slots 2 and up and the later shifts
    // empty. The tests of fallback names and counts depend on that.
    sDatumTrafoDef def{};
    def.projectionType = 1;
    std::strcpy(def.projectionName, "UTM zone 31N   ");
    // Parameter 1 is the central meridian in radians; 3 degrees east is the meridian of UTM zone
    // 31, which GetUtmZone must find again. Parameters 2 and 4 are the false easting and the scale
    // on that meridian.
    def.parameters[1] = 3.0 * M_PI / 180.0;
    def.parameters[2] = 500000.0;
    def.parameters[4] = 0.9996;
    def.datums[0] = Datum(1, "ED50   ", "International 1924", 6378388.0, 297.0);
    def.datums[1] = Datum(2, "WGS84", "WGS 84", 6378137.0, 298.257223563);
    sHdrDatumShiftRecord& s = def.shifts[0];
    // Source and target are the numbers of the datum records, not slots: 2 is WGS84 in slot 1 and
    // 1 is ED50 in slot 0. The stored shift thus runs from WGS84 to ED50.
    s.sourceDatum = 2;
    s.targetDatum = 1;
    s.flags = 1;
    s.translation[0] = 89.5;
    s.translation[1] = 93.8;
    s.translation[2] = 123.1;
    // The listing shows rotations in arc seconds and the scale in ppm, so they are stored here in
    // those units.
    s.rotation[2] = 0.156;
    s.scale = -1.2;
    // The extension repeats the number pair of the shift it belongs to, and both sit at index 0.
    def.shiftExtensions[0].sourceDatum = 2;
    def.shiftExtensions[0].targetDatum = 1;
    def.shiftExtensions[0].rotationPointSet = 1;
    def.shiftExtensions[0].rotationPoint[0] = 3900000.0;
    // With kind 2 the epoch listing names the dynamic transformation epoch and shows epochOfKind2
    // beside the reference epoch.
    def.epochExtensions[0].epochKind = 2;
    def.epochExtensions[0].referenceEpoch = 2010.0;
    def.epochExtensions[0].epochOfKind2 = 2026.5;
    def.unitFactor = 1.0;
    // This is a slot index into datums, unlike the record numbers in the shift above.
    def.wgs84Slot = 1;
    return def;
}

// One row of a listing: the returned length with the label and value texts.
struct Listed
{
    int length;
    std::string label, value;
};
// Runs a listing function that fills two CStrings and returns a length, and copies the texts to
// std::string so that they can be compared with literals and printed on failure. The label is kept
// even when the length is 0.
template <class F> Listed List(F f)
{
    CString label, value;
    const int n = f(label, value);
    return {n, label.GetString(), value.GetString()};
}

TEST(DatumNames, SuffixStylesAndModelSuffixes)
{
    struct Case
    {
        const char *name, *suffix;
        int style;
        const char* expected;
    } const cases[] = {
        {"A", "", 2, "A"},      {"A", "m", 2, "A <m>"}, {"A", "m", 3, "A [m]"},
        {"A", "m", 1, "A (m)"}, {"A", "m", 0, "A (m)"},
    };
    // Style 2 puts the suffix in angle brackets, 3 in square brackets, and 0 and 1 in round ones.
    // An empty suffix adds no brackets at all.
    for (const Case& c : cases)
        EXPECT_EQ(FormatNameWithSuffix(c.name, c.suffix, c.style), c.expected) << c.suffix << c.style;

    // A HARN datum whose name already carries a parenthesised text keeps one suffix only.
    sHdrEllipsoidRecord harn = Datum(1, "NAD83 (HARN)  ", "GRS 1980", 6378137.0, 298.257222101);
    harn.shiftMethod = 3;
    harn.shiftReference = 1001;
    // The suffix flag cuts the name at its parenthesis and adds the text of the shift method, here
    // HARN again. With 0 the stored name is given with only its trailing blanks removed.
    EXPECT_EQ(FormatDatumName(&harn, kNameWithModelSuffix), "NAD83 (HARN)");
    EXPECT_EQ(FormatDatumName(&harn, 0), "NAD83 (HARN)");
    EXPECT_EQ(FormatSpheroidName(&harn, 0), "GRS 1980");
    EXPECT_EQ(FormatDatumName(nullptr, 1), "");
    // The suffix names the method; the name before the parenthesis is kept.
    sHdrEllipsoidRecord plain = Datum(1, "NAD83 (CORS) ", "GRS 1980", 6378137.0, 298.257222101);
    // The shift reference stays 0 here, so method 3 alone is enough for the HARN suffix, and CORS
    // gives way to it.
    plain.shiftMethod = 3;
    EXPECT_EQ(FormatDatumName(&plain, kNameWithModelSuffix), "NAD83 (HARN)");

    sHdrProjectionRecord p{};
    std::strcpy(p.name, "RD new  ");
    // A correction grid number without a method gives no suffix, even with the flag set.
    p.correctionGrid = 5;
    p.correctionGridMethod = 0;
    EXPECT_EQ(FormatProjectionRecordName(&p, kNameWithModelSuffix), "RD new");
}

TEST(DatumNames, ProjectionTypeNames)
{
    // Codes without a name, such as 28 and -1, give an empty text. In the row for code 15 the
    // literal is split after the UTF-8 bytes of the accented letter, because a hex escape would
    // otherwise take the following e as another hex digit.
    struct Case
    {
        int type;
        const char* name;
    } const cases[] = {
        {0, "Not Applicable"},
        {1, "Universal Transverse Mercator (North Hemisphere)"},
        {15, "Plate Carr\xC3\xA9"
             "e (Spherical Earth)"},
        {23, "Transverse Mercator (South Orientated)"},
        {27, "Vertical Perspective"},
        {999, "Any Other Projection"},
        {1000, "Geographical Grid (Lat/Lon)"},
        {1003, "Local Grid (P6 Seismic Bin Grid)"},
        {28, ""},
        {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetProjectionTypeName(c.type), c.name) << c.type;
}

TEST(DatumNames, DefinitionNames)
{
    const sDatumTrafoDef def = Ed50Wgs84();
    EXPECT_EQ(CDatumTrafo::GetDatumName(&def, 0), "ED50");
    // An empty slot, a slot beyond the datums and a null definition share one fallback name. The
    // spheroid of an empty slot is named Undefined instead.
    EXPECT_EQ(CDatumTrafo::GetDatumName(&def, 3), "Survey Datum");
    EXPECT_EQ(CDatumTrafo::GetDatumName(&def, 5), "Survey Datum");
    EXPECT_EQ(CDatumTrafo::GetDatumName(nullptr, 0), "Survey Datum");
    EXPECT_EQ(CDatumTrafo::GetSpheroidName(&def, 1), "WGS 84");
    EXPECT_EQ(CDatumTrafo::GetSpheroidName(&def, 2), "Undefined");
    // The name is found by looking up the shift's record numbers among the datums, so it follows
    // the stored direction, source 2 to target 1.
    EXPECT_EQ(CDatumTrafo::GetTransformationName(&def, 0), "WGS84 to ED50");
    EXPECT_EQ(CDatumTrafo::GetTransformationName(&def, 1), "Undefined");
    // The projection name comes from the type code, while GetGridName gives the trimmed
    // projectionName of the definition. The optional second argument is appended in round
    // brackets.
    EXPECT_EQ(CDatumTrafo::GetProjectionName(&def), "Universal Transverse Mercator (North Hemisphere)");
    EXPECT_EQ(CDatumTrafo::GetProjectionName(&def, "x"), "Universal Transverse Mercator (North Hemisphere) (x)");
    EXPECT_EQ(CDatumTrafo::GetGridName(&def), "UTM zone 31N");
    sDatumTrafoDef none{};
    EXPECT_EQ(CDatumTrafo::GetProjectionName(&none), "Undefined");
    EXPECT_EQ(CDatumTrafo::GetGridName(&none), "Undefined");

    sHdrEllipsoidRecord ed50 = def.datums[0], wgs = def.datums[1];
    // Here the order of the two datum arguments decides the direction of the name, not the source
    // and target of the shift. A missing datum gives an empty text rather than half a name.
    EXPECT_EQ(FormatTransformationName(&def.shifts[0], &ed50, &wgs, 0), "ED50 to WGS84");
    EXPECT_EQ(FormatTransformationName(&def.shifts[0], &ed50, &wgs, kNameWithShiftSuffix),
              "ED50 to WGS84 <7-Parameter>");
    EXPECT_EQ(FormatTransformationName(&def.shifts[0], &ed50, nullptr, 0), "");

    EXPECT_EQ(CountDatums(def.datums), 2);
    EXPECT_EQ(CountDatums(def.shifts), 1);
    EXPECT_EQ(GetVerticalModelName(&def), "Survey Datum");
    EXPECT_EQ(GetHeightModelIdName(0, true), "Survey Datum");
    EXPECT_EQ(GetHeightModelIdName(-999, false), "Survey Datum");

    // Geoid 0 and 999 mean no model on their own, and so do levels 1000 and 1999, while geoid 2 or
    // level 1001 counts. Geoid 1 depends on the fixed offset: 0.002 counts and -0.0005 does not.
    struct Vertical
    {
        int geoid, level;
        double offset;
        bool has;
    } const verticals[] = {{0, 1000, 0.0, false},    {2, 1000, 0.0, true},  {999, 1000, 0.0, false},
                           {0, 1001, 0.0, true},     {0, 1999, 0.0, false}, {1, 1000, 0.002, true},
                           {1, 1000, -0.0005, false}};
    for (const Vertical& v : verticals)
    {
        sDatumTrafoDef d{};
        d.verticalModels[0].geoid_model = v.geoid;
        d.verticalModels[0].level_model = v.level;
        d.verticalModels[0].fixed_offset = v.offset;
        EXPECT_EQ(HasVerticalModel(&d), v.has) << v.geoid << " " << v.level << " " << v.offset;
    }
    EXPECT_FALSE(HasVerticalModel(static_cast<const sDatumTrafoDef*>(nullptr)));
}

TEST(DatumNames, DatumAndShiftListingsOfALoadedEngine)
{
    const sDatumTrafoDef def = Ed50Wgs84();
    CDatumTrafo engine(&def, 0, 1);
    ASSERT_EQ(engine.GetDefinitionState(), 2);
    // The count is not the highest row number: row 0 gives a heading, and row 7 is asked for below
    // and answers too.
    EXPECT_EQ(GetDatumParameterCount(engine), 6);

    struct Row
    {
        int slot, row;
        const char *label, *value;
    } const datumRows[] = {
        {0, 0, "Datum", "Survey Datum"},
        {1, 0, "Datum", "Second Datum"},
        {0, 1, "Datum name", "ED50"},
        {0, 2, "Spheroid name", "International 1924"},
        {0, 3, "Semi-major axis (a)", "6378388.000"},
        {0, 4, "Semi-minor axis (b)", "6356911.946"},
        {1, 4, "Semi-minor axis (b)", "6356752.314"},
        {0, 5, "Inverse flattening (1/f)", "297.0000000"},
        {0, 6, "Conversion factor to meters", "1.00000000000000"},
        {0, 7, "Datum option", "Helmert 7-Parameter Transformation"}, // shift reference 0
    };
    // The semi-minor axis is computed: 6378388 x (1 - 1/297) = 6378388 - 21476.054 = 6356911.946.
    for (const Row& r : datumRows)
    {
        const Listed l = List([&](CString& a, CString& b) { return GetDatumParameter(engine, r.slot, r.row, a, b); });
        EXPECT_EQ(l.label, r.label) << r.slot << "/" << r.row;
        EXPECT_EQ(l.value, r.value) << r.slot << "/" << r.row;
        // The returned length is that of the value, not of the label, so 0 tells a caller that the
        // row has nothing to show.
        EXPECT_EQ(l.length, int(std::strlen(r.value)));
    }
    const Listed empty = List([&](CString& a, CString& b) { return GetDatumParameter(engine, 2, 0, a, b); });
    EXPECT_EQ(empty.length, 0);
    // A slot beyond the datums still writes the label Undefined, so callers must go by the length.
    const Listed beyond = List([&](CString& a, CString& b) { return GetDatumParameter(engine, 5, 1, a, b); });
    EXPECT_EQ(beyond.length, 0);
    EXPECT_EQ(beyond.label, "Undefined");

    const Row shiftRows[] = {
        {1, 0, "Datumshift", "Datumshift"},
        {1, 1, "From datum to datum", "WGS84 to ED50"},
        {1, 2, "X shift (dX)", "+89.500000"},
        {1, 4, "Z shift (dZ)", "+123.100000"},
        {1, 7, "Z rotation (Rz)", "+0.15600000 \""},
        {1, 8, "Scale correction", "-1.2000000000 ppm"},
        {1, 9, "Rotation convention", "Coordinate frame rotation"},
        {1, 11, "Rotation center point", "Defined"},
        {1, 12, "X rotation point (Xp)", "+3900000.000000"},
    };
    // Shift indices start at 1 here, so index 1 reads def.shifts[0], whereas datum slots start at
    // 0. Numbers carry their sign even when positive. The rotation point rows are filled because
    // rotationPointSet is 1.
    for (const Row& r : shiftRows)
    {
        const Listed l = List([&](CString& a, CString& b) { return GetShiftParameter(engine, r.slot, r.row, a, b); });
        EXPECT_EQ(l.label, r.label) << r.row;
        EXPECT_EQ(l.value, r.value) << r.row;
    }
    const Row epochRows[] = {
        {1, 11, "Referenz Epoch (t0)", "Dynamic Transformation Epoch (t)"},
        {1, 12, "Referenz Epoch (t0)", "2010.0000"},
        {1, 14, "Dynamic Transformation Epoch (t)", "2026.5000"},
    };
    // The epoch listing reuses row numbers 11 and 12 for other contents than the shift listing, so
    // the two functions are not interchangeable for the same row.
    for (const Row& r : epochRows)
    {
        const Listed l =
            List([&](CString& a, CString& b) { return GetShiftEpochParameter(engine, r.slot, r.row, a, b); });
        EXPECT_EQ(l.label, r.label) << r.row;
        EXPECT_EQ(l.value, r.value) << r.row;
    }
    // Index 0 lies before the first shift and 4 beyond the last one; both must give nothing.
    for (int index : {0, 4})
        EXPECT_EQ(List([&](CString& a, CString& b) { return GetShiftParameter(engine, index, 2, a, b); }).length, 0);
    EXPECT_EQ(GetShiftMethodName(engine, 0, 0), CString("7-Parameter"));
    EXPECT_EQ(GetShiftModelName(engine, 0, -1), CString("None"));

    // Which methods the loaded pair allows: a seven-parameter shift on International 1924 and WGS 84.
    using T = eShiftMethodTest;
    // The selector picks the datum that an ellipsoid test looks at: 0 is on International 1924 and
    // fails the WGS 84 test, 1 is on WGS 84 and passes. It also passes the GRS 80 test, as the two
    // ellipsoids differ by only about 0.1 mm in the semi-minor axis. Selector 4 is refused.
    struct Applicable
    {
        int selector;
        T test;
        int level;
        bool expected;
    } const applicable[] = {
        {0, T::SevenParameter, 0, true}, {0, T::TenParameter, 0, false}, {0, T::NorthSea, 0, false},
        {1, T::Wgs84Level, 2, true},     {0, T::Wgs84Level, 1, false},   {1, T::Grs80Level, 1, true},
        {1, T::Harn, 0, false},          {1, T::Nadcon, 0, false},       {4, T::SevenParameter, 0, false},
        {-2, T::Wgs84Level, 2, true},
    };
    for (const Applicable& a : applicable)
        EXPECT_EQ(IsShiftMethodApplicable(engine, a.selector, 0, a.test, a.level), a.expected)
            << a.selector << " " << int(a.test);
    EXPECT_FALSE(IsShiftMethodApplicable(engine, 0, 4, T::SevenParameter));

    // Starts at a value that is no zone, so an output left untouched would show. The expected zone
    // follows from the central meridian: (3 + 183) / 6 = 31.
    int zone = -1;
    EXPECT_TRUE(engine.GetUtmZone(zone));
    EXPECT_EQ(zone, 31);

    // One datum loaded: no shift rows.
    CDatumTrafo single(&def, 0, 0);
    // Giving slot 0 twice loads one datum only, hence state 1 instead of 2. A shift needs a pair,
    // so its rows disappear although the definition still holds one.
    ASSERT_EQ(single.GetDefinitionState(), 1);
    EXPECT_EQ(GetShiftParameterCount(single), 0);
    EXPECT_EQ(List([&](CString& a, CString& b) { return GetShiftParameter(single, 1, 2, a, b); }).length, 0);
    CDatumTrafo unloaded;
    EXPECT_EQ(GetDatumParameterCount(unloaded), 0);
    EXPECT_FALSE(IsShiftMethodApplicable(unloaded, 0, 0, eShiftMethodTest::SevenParameter));
    EXPECT_EQ(List([&](CString& a, CString& b) { return GetDatumParameter(unloaded, 0, 1, a, b); }).length, 0);
}

TEST(DatumNames, ProjectionRowCounts)
{
    // The number of rows depends on the projection type, and for type 10 also on parameter 5: 6
    // rows when it is 0 and 7 when it is 0.5. Types without a parameter listing and a null
    // definition give 0.
    struct Case
    {
        int type;
        double p5;
        int rows;
    } const cases[] = {{1, 0, 6},  {17, 0, 6},   {5, 0, 7},  {20, 0, 7},  {6, 0, 8},    {22, 0, 8},
                       {10, 0, 6}, {10, 0.5, 7}, {23, 0, 0}, {999, 0, 0}, {1000, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        sDatumTrafoDef def{};
        def.projectionType = c.type;
        def.parameters[5] = c.p5;
        EXPECT_EQ(GetProjectionParameterCount(&def), c.rows) << c.type << " " << c.p5;
    }
    EXPECT_EQ(GetProjectionParameterCount(nullptr), 0);
}

} // namespace datum_names_test
