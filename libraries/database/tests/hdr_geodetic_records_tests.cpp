// The geodetic record layouts against python's struct packing of the same
// samples, the code-named record ids against the named ones, and short
// payloads read through the bounded view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/tests/geodetic_record_bytes.h"

namespace
{
// Angles are stored as given, with no sign: 1 degree 30 minutes west is Dms(1, 30, 0.0f, 'W'), and
// the letter alone carries the direction.
sDMS Dms(int d, int m, float s, char letter)
{
    sDMS v;
    v.degrees = d;
    v.minutes = m;
    v.seconds = s;
    v.hemisphere = letter;
    return v;
}

// N is deduced from the array, so each name is limited by its own field. strncpy zero-fills up to
// N - 1 bytes and never writes the last one, so the record must be zeroed beforehand for the text
// to be terminated.
template <size_t N> void Text(char (&field)[N], const char* s)
{
    std::strncpy(field, s, N - 1);
}

// Dumps the object's bytes in memory order, high digit first and in lower case, so field order,
// width and byte order all show. A 4-byte 2 reads 02000000 on a little-endian machine. Fields a
// sample does not set must be zero, which is why the records start from empty braces.
template <class T> std::string Hex(const T& rec)
{
    static const char digits[] = "0123456789abcdef";
    const auto* p = reinterpret_cast<const unsigned char*>(&rec);
    std::string out;
    for (size_t i = 0; i < sizeof(T); ++i)
    {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// Fills one element of the chart datum record's array. The zeroed start matters for the two names,
// since Text leaves their last byte alone.
sDatumDef DatumDef(int h, int gd, int gm, const char* gname, int ld, int lm, const char* lname, double offset,
                   double accuracy)
{
    sDatumDef d{};
    d.horizontal_datum = h;
    d.geoid_datum = gd;
    d.geoid_model = gm;
    Text(d.geoid_name, gname);
    d.level_datum = ld;
    d.level_model = lm;
    Text(d.level_name, lname);
    d.fixed_offset = offset;
    d.accuracy = accuracy;
    return d;
}

// The samples of tools/make_geodetic_record_bytes.py, built from the structs.
std::string Sample(int id)
{
    // The cases are numeric record ids, matched against the recordId of each row in the expected
    // table.
    switch (id)
    {
    case 13: {
        sHdrEllipsoidRecord r{};
        r.number = 2;
        Text(r.datumName, "European 1950");
        Text(r.ellipsoidName, "International 1924");
        // A negative value shows that the field is stored signed, with its upper bytes filled by
        // the sign.
        r.shiftReference = -1234;
        r.shiftMethod = 3;
        r.semiMajorAxis = 6378388.0;
        r.metresPerUnit = 1.0;
        r.inverseFlattening = 297.0;
        return Hex(r);
    }
    case 16: {
        sHdrProjectionRecord r{};
        r.type = 1;
        // 0.3048 has no exact binary form, so a field narrowed to float would give different bytes
        // from the expected double.
        r.metresPerUnit = 0.3048;
        Text(r.name, "UTM 31N");
        r.correctionGrid = 17;
        r.correctionGridMethod = 15;
        return Hex(r);
    }
    case 17: {
        sHdrTransverseMercatorRecord r{};
        r.utmZone = 31;
        r.latitudeOfOrigin = Dms(0, 0, 0.0f, 'N');
        r.centralMeridian = Dms(3, 0, 0.0f, 'E');
        r.falseEasting = 500000.0;
        r.scaleFactor = 0.9996;
        return Hex(r);
    }
    case 18: {
        sHdrMercatorRecord r{};
        // 22.178 is not exact in binary either. The f suffix rounds it to single precision, the
        // width of the seconds argument in Dms.
        r.latitudeOfOrigin = Dms(52, 9, 22.178f, 'N');
        r.longitudeOfOrigin = Dms(5, 23, 15.5f, 'E');
        r.falseNorthing = 463000.0;
        r.falseEasting = 155000.0;
        r.scaleFactor = 0.9999079;
        return Hex(r);
    }
    case 19: {
        sHdrLambertRecord r{};
        r.firstParallel = Dms(49, 0, 0.0f, 'N');
        r.secondParallel = Dms(44, 0, 0.0f, 'N');
        r.latitudeOfOrigin = Dms(46, 30, 0.0f, 'N');
        r.longitudeOfOrigin = Dms(3, 0, 0.0f, 'E');
        r.falseNorthing = 6600000.0;
        r.falseEasting = 700000.0;
        r.scaleFactor = 1.0;
        return Hex(r);
    }
    case 20: {
        sHdrObliqueMercatorRecord r{};
        r.latitudeOfCentre = Dms(4, 0, 0.0f, 'N');
        r.longitudeOfCentre = Dms(115, 0, 0.0f, 'E');
        // The unused angles are zero but still carry their letters, so 4e for N and 45 for E must
        // appear in the dump. Leaving these two lines out would change the bytes.
        r.unused32 = Dms(0, 0, 0.0f, 'N');
        r.unused48 = Dms(0, 0, 0.0f, 'E');
        r.azimuth = 53.31580995;
        r.skewAngle = 53.13010236;
        r.scaleFactor = 0.99984;
        return Hex(r);
    }
    case 21: {
        sHdrTangentPlaneRecord r{};
        r.latitudeOfOrigin = Dms(51, 0, 0.0f, 'N');
        // West is expressed by the letter while the degrees stay positive.
        r.longitudeOfOrigin = Dms(1, 30, 0.0f, 'W');
        r.height = 12.5;
        r.azimuth = 30.0;
        r.falseNorthing = 1000.0;
        r.falseEasting = 2000.0;
        r.scaleFactor = 1.0;
        return Hex(r);
    }
    case 22: {
        sHdrStereographicRecord r{};
        r.latitudeOfOrigin = Dms(90, 0, 0.0f, 'N');
        r.longitudeOfOrigin = Dms(0, 0, 0.0f, 'E');
        r.falseNorthing = 2000000.0;
        r.falseEasting = 2000000.0;
        r.scaleFactor = 0.994;
        // The standard parallel is a separate field from the latitude of origin, and 71 against 90
        // tells them apart.
        r.standardParallel = Dms(71, 0, 0.0f, 'N');
        return Hex(r);
    }
    case 237: {
        sHdrRectangularRecord r{};
        r.latitudeOfOrigin = Dms(0, 0, 0.0f, 'N');
        r.longitudeOfOrigin = Dms(0, 0, 0.0f, 'E');
        r.scaleFactor = 1.0;
        r.standardParallel = Dms(30, 0, 0.0f, 'N');
        r.sphereRadius = 6371007.0;
        return Hex(r);
    }
    case 153: {
        sHdrSurveyUnitRecord r{};
        Text(r.name, "meter");
        r.metresPerUnit = 1.0;
        return Hex(r);
    }
    case 236: {
        sHdrLocalGridRecord r{};
        r.kind = 1001;
        r.metresPerUnit = 1.0;
        Text(r.name, "Site grid");
        // The values run 1.5, 3.0 and so on up to 18.0. All twelve differ, so a shifted or swapped
        // element shows in the dump.
        for (int i = 0; i < 12; ++i)
            r.values[i] = 1.5 * (i + 1);
        return Hex(r);
    }
    case 206: {
        sHdrDatumShiftRecord r{};
        r.sourceDatum = 1;
        r.targetDatum = 2;
        r.flags = kHdrCoordinateFrameFlag;
        r.shiftCode = 1;
        r.shiftMethod = 1;
        r.variant = 2;
        // Translation and rotation are filled index by index from these two lists. Their six
        // values are all different, so mixing up axes or the two groups changes the bytes.
        const double t[3] = {-87.0, -98.0, -121.0}, w[3] = {0.1, 0.2, -0.3};
        for (int i = 0; i < 3; ++i)
        {
            r.translation[i] = t[i];
            r.rotation[i] = w[i];
        }
        r.scale = 1.5;
        return Hex(r);
    }
    case 188: {
        sHdrDatumShiftExtensionRecord r{};
        r.sourceDatum = 1;
        r.targetDatum = 2;
        r.rotationPointSet = 1;
        r.rotationPoint[0] = 3900000.0;
        r.rotationPoint[1] = 300000.0;
        r.rotationPoint[2] = 5000000.0;
        return Hex(r);
    }
    case 247: {
        sHdrDatumEpochExtensionRecord r{};
        r.sourceDatum = 1;
        r.targetDatum = 2;
        r.epochKind = 2;
        r.referenceEpoch = 2010.0;
        // Both epochs are set although epochKind is 2, so the position of each is checked
        // whichever kind is selected.
        r.epochOfKind1 = 2015.5;
        r.epochOfKind2 = 2020.25;
        return Hex(r);
    }
    case 228: {
        sHdrChartDatumRecord r{};
        // Only the third element of head is set; the others stay zero and so fix its place in the
        // array.
        r.head[2] = -999;
        // Two unlike elements check the array's stride as well as its fields: the second must
        // begin exactly where the first ends. It also covers negative datum numbers and empty
        // names.
        r.datumDefs[0] = DatumDef(0, 0, 900, "geoid.bin", 0, 1900, "level.bin", 0.25, 0.05);
        r.datumDefs[1] = DatumDef(-2, -3, 2, "", 1, 1000, "", 0.0, 0.0);
        return Hex(r);
    }
    }
    // An id without a case gives an empty string, which cannot match a row that has bytes, so a
    // new table row needs a sample here too.
    return {};
}

TEST(HdrGeodeticRecords, StructsPackAsPythonStruct)
{
    for (const GeodeticRecordBytes& row : kGeodeticRecordBytes)
    {
        // The trace adds the record id to a failure message. EXPECT_EQ does not stop the loop, so
        // one run reports every layout that differs.
        SCOPED_TRACE(row.recordId);
        EXPECT_EQ(Sample(row.recordId), row.hex);
    }
}

TEST(HdrGeodeticRecords, CodeNamedIdsAreTheNamedIds)
{
    // These comparisons are made at compile time, so an id that drifts breaks the build before any
    // test runs.
    static_assert(iH011n == HdrId::DatumEllipsoid && iH0140 == HdrId::Projection_iH0140);
    static_assert(iH0150 == HdrId::TransverseMercator && iH0160 == HdrId::Mercator && iH0170 == HdrId::Lambert);
    static_assert(iH0180 == HdrId::ObliqueMercator && iH0181 == HdrId::TangentPlane && iH0190 == HdrId::Stereographic);
    static_assert(iH0021 == 153 && iQ0120 == HdrId::DatumShift_iQ0120 && iH0120 == HdrId::DatumShift_iH0120);
    // The ids given as plain numbers here and in the line above, apart from 246, are the ones
    // Sample uses as case labels.
    static_assert(iQ0140 == 228 && iH0141 == 236 && iH0191 == 237 && iH0121 == 246 && iQ0121 == 247);
    // Every named id has its code in the enum: the two lists come from one table.
    for (const auto& named : HdrId::kNamedIds)
        EXPECT_STRNE(named.code, "") << named.id;
}

// A payload shorter than its layout: what it holds reads as stored, the rest
// as zero, and nothing past the payload is touched.
TEST(HdrGeodeticRecords, ShortPayloadsReadBounded)
{
    sHdrDatumShiftRecord full{};
    full.sourceDatum = 1;
    full.targetDatum = 2;
    full.shiftCode = 101;
    full.shiftMethod = 1;
    full.translation[0] = -87.0;
    struct Case
    {
        size_t size;
        int shiftCode, shiftMethod;
        // The sizes sit on field edges. At 18 bytes shiftCode is incomplete and reads as 0, not as
        // a fragment, and at 20 it is whole. At 39 translation[0] lacks one byte and is still 0;
        // at 40 it reads -87.
        double tx;
    } cases[] = {{0, 0, 0, 0.0}, {18, 0, 0, 0.0}, {20, 101, 0, 0.0}, {39, 101, 1, 0.0}, {40, 101, 1, -87.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        // The copy is exactly c.size bytes long in its own allocation, so a memory checker can
        // notice a read beyond it.
        std::vector<BYTE> payload(reinterpret_cast<const BYTE*>(&full), reinterpret_cast<const BYTE*>(&full) + c.size);
        sHdrEntry e{};
        e.RecId = iH0120;
        e.Size = uint32_t(payload.size());
        // The entry borrows the bytes, so the vector must outlive it and the view; being declared
        // first in the loop body, it is destroyed last. An empty vector's data pointer is
        // unspecified, hence the explicit null.
        e.pData = HdrPayload::Borrow(payload.empty() ? nullptr : payload.data());
        const HdrRecordView<sHdrDatumShiftRecord> v(e);
        // Whole yields the field only if all its bytes lie within the payload, and zero otherwise.
        EXPECT_EQ(v.Whole(v->shiftCode), c.shiftCode);
        EXPECT_EQ(v.Whole(v->shiftMethod), c.shiftMethod);
        EXPECT_EQ(v.Whole(v->translation[0]), c.tx);
        EXPECT_EQ(v.Whole(v->scale), 0.0);
    }
}
} // namespace
