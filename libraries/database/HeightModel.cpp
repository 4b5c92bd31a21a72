/*
 * Packs and unpacks height-model numbers, builds, normalises and compares height-model and
 * chart-datum records, classifies ellipsoids and reverses datum shifts in place. Callers pass
 * untyped buffers; the public functions load them into typed copies, work on those and store the
 * result back. The comparisons do not normalise their input, so records that may hold older codes
 * or file names go through the normalising functions first. Reversing a shift is a fixed sequence
 * of small steps over up to four optional records, where later steps rely on what earlier ones
 * stored.
 */
#include "libraries/database/HeightModel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/core/RUXTime.h"
#include "libraries/core/StringFunctions.h"

namespace
{

// The callers hand over bare buffers of a record's full size; each function
// copies the record into its layout, works on the copy and writes it back, so
// no field is read or written off its place or its alignment.
template <typename T> T LoadRecord(const void* rec)
{
    T v;
    std::memcpy(&v, rec, sizeof v);
    return v;
}

template <typename T> void StoreRecord(void* rec, const T& v)
{
    std::memcpy(rec, &v, sizeof v);
}

using HeightModelRec = sDatumDef;
using EllipsoidRec = sHdrEllipsoidRecord;
using ShiftRec = sHdrDatumShiftRecord;
using ShiftValuesRec = sHdrDatumShiftExtensionRecord;
using ChartDatumRec = sHdrChartDatumRecord;
static_assert(sizeof(HeightModelRec) == kHeightModelRecordSize);
static_assert(sizeof(ChartDatumRec) == kChartDatumRecordSize);
static_assert(sizeof(sChartDatumRecord) == sizeof(ChartDatumRec));

// The opening pair of ellipsoid numbers that every datum-shift record shares.
struct EllipsoidPair
{
    int32_t fromEllipsoid;
    int32_t toEllipsoid;
};
// StorePair overwrites just these eight bytes at the start of a larger record, so the pair must
// sit at the same place in each layout.
static_assert(sizeof(EllipsoidPair) == 8);
static_assert(offsetof(ShiftRec, targetDatum) == offsetof(EllipsoidPair, toEllipsoid));
static_assert(offsetof(ShiftValuesRec, targetDatum) == offsetof(EllipsoidPair, toEllipsoid));

// A text field: its characters up to the terminator or the field's end.
template <size_t N> std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Clears the whole field first, so no remains of a longer old text survive, and cuts the text to N
// - 1 characters to keep a terminator.
template <size_t N> void SetFieldText(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The new suffix is three characters longer than the old one, so a name that nearly fills its
// field loses its last characters in SetFieldText.
template <size_t N> void ReplaceProSuffix(char (&field)[N])
{
    std::string name = FieldText(field);
    if (Rux::replace_suffix(name, ".pro", ".ylmvom"))
        SetFieldText(field, name);
}

double AxisMetres(const EllipsoidRec& e)
{
    return e.semiMajorAxis * e.metresPerUnit;
}

// The tolerance is relative to b: for an axis of 6378137 m it allows about 6.4 m. b must be
// positive for the quotient to work as a distance.
bool NearlyEqualRel(double a, double b)
{
    return std::fabs(a - b) / b <= 1e-6;
}

bool MatchesReference(const EllipsoidRec& e, double invF)
{
    return NearlyEqualRel(AxisMetres(e), 6378137.0) && NearlyEqualRel(e.inverseFlattening, invF);
}

bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}
bool Contains(const std::string& s, const std::string& part)
{
    return s.find(part) != std::string::npos;
}

// The two values differ by about 5e-9 in relative terms, far below the 1e-6 of NearlyEqualRel. An
// ellipsoid that matches one matches the other, and only the names tell them apart in the
// classifiers.
constexpr double kWgs84InvF = 298.257223563;
constexpr double kGrs80InvF = 298.257222101;

struct Shift
{
    double d[3] = {0, 0, 0};
    double r[3] = {0, 0, 0}; // radians
    double scale = 0.0;
    double m = 1.0;
};

// Brings a stored shift to common units. Rotations are microradians when rotationUnit is 1 and arc
// seconds otherwise, so a stored 1 becomes 1e-6 or about 4.848e-6 radians; flags equal to 1 turns
// their sign. The scale is in parts per million, and m is the inverse factor: a scale of 2 gives 1
// / 1.000002, about 0.999998.
Shift ReadShift(const ShiftRec& rec)
{
    Shift s;
    for (int i = 0; i < 3; ++i)
        s.d[i] = rec.translation[i];
    const bool micro = rec.rotationUnit == 1;
    const double sign = rec.flags == 1 ? -1.0 : 1.0;
    for (int i = 0; i < 3; ++i)
    {
        const double v = rec.rotation[i];
        s.r[i] = sign * (micro ? v * 1e-6 : v / 3600.0 * 0.017453292519943295);
    }
    s.scale = rec.scale;
    s.m = 1.0 / (1.0 + s.scale * 1e-6);
    return s;
}

// An absent record reads as the identity shift: zero translations and rotations, m = 1.
Shift ReadShift(const void* rec)
{
    return rec ? ReadShift(LoadRecord<ShiftRec>(rec)) : Shift{};
}

// Replaces translations and scale by those of the inverse transformation, using the formula that
// the record's variant selects. The stored rotations are left alone here because
// SwapAndNegateRotations flips them later; running that first would feed the wrong signs into
// these formulas.
void ReverseByKind(void* p)
{
    if (!p)
        return;
    ShiftRec rec = LoadRecord<ShiftRec>(p);
    const Shift s = ReadShift(rec);
    const int kind = rec.variant;
    const double dX = s.d[0], dY = s.d[1], dZ = s.d[2], m = s.m;
    double* t = rec.translation;
    // These kinds use plain negation, without bringing rotations or scale into the translations.
    if (kind == 1 || kind == 2)
    {
        t[0] = -dX;
        t[1] = -dY;
        t[2] = -dZ;
        rec.scale = -s.scale;
    }
    else if (kind == -1)
    {
        // Small-angle form: sines are replaced by the angles and cosines by 1. The scale is the
        // inverse expanded to second order, so 10 ppm becomes 100 * 1e-6 - 10 = -9.9999.
        const double rX = s.r[0], rY = s.r[1], rZ = s.r[2];
        t[0] = -m * dX - rZ * dY + rY * dZ;
        t[1] = rZ * dX - m * dY - rX * dZ;
        t[2] = -rY * dX + rX * dY - m * dZ;
        rec.scale = s.scale * s.scale * 1e-6 - s.scale;
    }
    else
    {
        // Full form: the translation is turned by the complete rotation matrix and multiplied by
        // the inverse scale factor. The angles must be in radians, as ReadShift delivers them.
        const double sX = std::sin(s.r[0]), cX = std::cos(s.r[0]);
        const double sY = std::sin(s.r[1]), cY = std::cos(s.r[1]);
        const double sZ = std::sin(s.r[2]), cZ = std::cos(s.r[2]);
        t[0] = -m * (cZ * cY * dX + sZ * cY * dY - sY * dZ);
        t[1] = -m * ((cZ * sY * sX - sZ * cX) * dX + (cZ * cX + sZ * sY * sX) * dY + cY * sX * dZ);
        t[2] = -m * ((cZ * sY * cX + sZ * sX) * dX + (sZ * sY * cX - cZ * sX) * dY + cY * cX * dZ);
        // Converts the inverse factor back to parts per million: for 10 ppm, m is 1 / 1.00001 and
        // the result about -9.9999.
        rec.scale = (m - 1.0) * 1000000.0;
    }
    StoreRecord(p, rec);
}

void NegateTranslationsAndScale(void* p)
{
    if (!p)
        return;
    ShiftRec rec = LoadRecord<ShiftRec>(p);
    for (double& v : rec.translation)
        v = -v;
    rec.scale = -rec.scale;
    StoreRecord(p, rec);
}

// Takes the pair as it was before the reversal and stores it crosswise. Negating the stored
// rotations leaves rotationUnit and flags valid, as neither depends on the direction.
void SwapAndNegateRotations(void* p, int32_t from, int32_t to)
{
    if (!p)
        return;
    ShiftRec rec = LoadRecord<ShiftRec>(p);
    rec.sourceDatum = to;
    rec.targetDatum = from;
    for (double& v : rec.rotation)
        v = -v;
    StoreRecord(p, rec);
}

// Sets rounding remains to zero. It also turns a negative zero, which negating an unused parameter
// produces, into a plain 0.0.
void CleanShift(void* p)
{
    if (!p)
        return;
    ShiftRec rec = LoadRecord<ShiftRec>(p);
    for (double& v : rec.translation)
        if (std::fabs(v) < 1e-6)
            v = 0.0;
    for (double& v : rec.rotation)
        if (std::fabs(v) < 1e-9)
            v = 0.0;
    if (std::fabs(rec.scale) < 1e-9)
        rec.scale = 0.0;
    StoreRecord(p, rec);
}

void StorePair(void* p, int32_t from, int32_t to)
{
    StoreRecord(p, EllipsoidPair{from, to});
}

} // namespace

bool IsSpecialHeightModel(int id)
{
    return id == 0 || id == 1 || id == 900 || id == 1000 || id == 1900;
}

// The geoid number sits in the low 16 bits. Zero and negative values are not packed and pass
// through unchanged.
int GetGeoidModelId(int packed)
{
    return packed <= 0 ? packed : int(uint32_t(packed) & 0xFFFFu);
}

// Accepts both a bare level number and a packed identifier. Below 1000 the default 1000 applies,
// 1000 to 1999 is the level itself, and anything larger holds the level in its high 16 bits:
// 124518405 / 65536 gives 1900.
int GetLevelModelId(int packed)
{
    if (packed < 1000)
        return 1000;
    if (packed <= 1999)
        return packed;
    return int(uint32_t(packed) / 65536u);
}

int MakeLevelModelPart(int level)
{
    // Shifted as an unsigned word, as MakeHeightModelId packs it: a stored level
    // beyond 32767 wraps instead of overflowing.
    return level > 1000 ? int(uint32_t(level) << 16) : 1000 * 65536;
}

// Puts the level in the high and the geoid in the low 16 bits: geoid 5 with level 1900 gives 1900
// * 65536 + 5 = 124518405. A geoid of zero or less is returned as it is and the level is dropped;
// BuildHeightModelRecord likewise sets level 1000 for such a number.
int MakeHeightModelId(int geoid, int level)
{
    if (geoid <= 0)
        return geoid;
    if (level > 1000)
        return int((uint32_t(level) << 16) | (uint32_t(geoid) & 0xFFFFu));
    // 65536000 is 1000 * 65536, the default level that stands in for any level up to 1000.
    return int(uint32_t(geoid) & 0xFFFFu) + 65536000;
}

namespace
{

// horizontal_datum keeps the number even when it is negative, while the geoid and level datums
// fall back to 0.
HeightModelRec NewHeightModel(int number)
{
    HeightModelRec m{};
    const int32_t positive = number > 0 ? number : 0;
    m.horizontal_datum = number;
    m.geoid_datum = positive;
    m.level_datum = positive;
    m.geoid_model = 0;
    m.level_model = 1000;
    return m;
}

// File names count just for the file models 900 and 1900, so a leftover name in another model does
// not make two records differ. Datum numbers and accuracy are not compared, and offsets may differ
// by 0.001.
bool EqualHeightModels(const HeightModelRec& a, const HeightModelRec& b)
{
    if (a.geoid_model != b.geoid_model)
        return false;
    if (a.geoid_model == 900 && FieldText(a.geoid_name) != FieldText(b.geoid_name))
        return false;
    if (a.level_model != b.level_model)
        return false;
    if (a.level_model == 1900 && FieldText(a.level_name) != FieldText(b.level_name))
        return false;
    return std::fabs(a.fixed_offset - b.fixed_offset) <= 0.001;
}

// Brings older codes to one form so that records compare equal: level 0 becomes 1000 and level 900
// becomes 1900. The names depend on the resulting code, so the level must be converted before its
// name is cleared or renamed.
void NormaliseHeightModel(HeightModelRec& m)
{
    if (m.geoid_model == 0)
        std::memset(m.geoid_name, 0, sizeof m.geoid_name);
    else if (m.geoid_model == 900)
        ReplaceProSuffix(m.geoid_name);

    if (m.level_model == 0)
        m.level_model = 1000;
    else if (m.level_model == 900)
        m.level_model = 1900;
    if (m.level_model == 1000)
        std::memset(m.level_name, 0, sizeof m.level_name);
    else if (m.level_model == 1900)
        ReplaceProSuffix(m.level_name);
}

} // namespace

// Returns the stored geoid datum, which is the number itself or 0 when the number is not positive.
int InitHeightModelRecord(void* model, int number)
{
    const HeightModelRec m = NewHeightModel(number);
    StoreRecord(model, m);
    return m.geoid_datum;
}

// Unpacks the identifier and derives the datum numbers from the geoid. With number 7 and
// identifier 124518405 the geoid is 5, the level 1900, and both the geoid and level datums become
// -2.
void BuildHeightModelRecord(void* model, int number, int packedId, double value1, double value2)
{
    // Every byte is written: the whole record is rebuilt from its codes.
    HeightModelRec m{};
    const int32_t geoid = GetGeoidModelId(packedId);
    int32_t level = GetLevelModelId(packedId);
    m.horizontal_datum = number;
    m.geoid_datum = number;
    m.level_datum = number;
    m.geoid_model = geoid;
    m.fixed_offset = value1;
    m.accuracy = value2;
    if (geoid <= 0)
    {
        level = 1000;
        m.fixed_offset = 0.0;
        // A geoid of zero or less is an offset to the datum number: number 7 with geoid -3 refers
        // to datum 4. The sum is formed in 64 bits so that it cannot overflow.
        const int32_t ref = int32_t(std::abs(int64_t(number) + geoid));
        m.geoid_datum = ref;
        m.level_datum = ref;
    }
    else if (geoid == 1)
    {
        // With geoid 1 the geoid datum stays the given number; the level datum changes to -2 just
        // for a level above the default 1000.
        if (level > 1000)
            m.level_datum = -2;
    }
    else
    {
        m.geoid_datum = -2;
        m.level_datum = -2;
    }
    m.level_model = level;
    StoreRecord(model, m);
}

void NormaliseHeightModel(void* model)
{
    HeightModelRec m = LoadRecord<HeightModelRec>(model);
    NormaliseHeightModel(m);
    StoreRecord(model, m);
}

void CopyNormalisedHeightModel(void* target, const void* source)
{
    HeightModelRec m = LoadRecord<HeightModelRec>(source);
    NormaliseHeightModel(m);
    StoreRecord(target, m);
}

bool EqualHeightModels(const void* a, const void* b)
{
    return EqualHeightModels(LoadRecord<HeightModelRec>(a), LoadRecord<HeightModelRec>(b));
}

// A fixed offset or a predefined level model takes precedence over the geoid model. Each outcome
// has two codes, one for FixedNode_iH5000 and one for other records, and 0 has a different meaning
// in the two sets.
int GetHeightModelCode(const void* model, int recId)
{
    const HeightModelRec m = LoadRecord<HeightModelRec>(model);
    if (m.fixed_offset != 0.0 || IsPredefinedLevelModel(m.level_model))
        return recId == HdrId::FixedNode_iH5000 ? 5 : 2;
    if (IsPredefinedGeoidModel(m.geoid_model))
        return recId == HdrId::FixedNode_iH5000 ? 0 : 1;
    return recId == HdrId::FixedNode_iH5000 ? 4 : 0;
}

// A missing word and -1 both count as no datum and give 0.
int GetDatumCode(const int* word)
{
    return (!word || *word == -1) ? 0 : *word;
}

void InitChartDatumRecord(void* rec228, int number)
{
    // Every byte is written, the reserved ones and the last word as zero.
    ChartDatumRec c{};
    c.head[2] = -999;
    c.datumDefs[0] = NewHeightModel(number);
    c.datumDefs[1] = NewHeightModel(number);
    StoreRecord(rec228, c);
}

void NormaliseChartDatum(void* rec228)
{
    ChartDatumRec c = LoadRecord<ChartDatumRec>(rec228);
    for (HeightModelRec& m : c.datumDefs)
        NormaliseHeightModel(m);
    StoreRecord(rec228, c);
}

void CopyNormalisedChartDatum(void* target, const void* source)
{
    ChartDatumRec c = LoadRecord<ChartDatumRec>(source);
    for (HeightModelRec& m : c.datumDefs)
        NormaliseHeightModel(m);
    StoreRecord(target, c);
}

// Of the head words just the first takes part, so charts that differ elsewhere in the head still
// compare equal. Normalise both sides first if their codes may be old.
bool EqualChartDatums(sChartDatumRecord a, sChartDatumRecord b)
{
    const ChartDatumRec x = LoadRecord<ChartDatumRec>(a.bytes), y = LoadRecord<ChartDatumRec>(b.bytes);
    return x.head[0] == y.head[0] && EqualHeightModels(x.datumDefs[0], y.datumDefs[0]) &&
           EqualHeightModels(x.datumDefs[1], y.datumDefs[1]);
}

// Tests the stored number without applying metresPerUnit, so an axis given in another unit falls
// outside both ranges.
bool CheckSemiMajorAxis(const void* rec13, BOOL strict)
{
    if (!rec13)
        return false;
    const double axis = LoadRecord<EllipsoidRec>(rec13).semiMajorAxis;
    return strict ? (axis >= 6370000.0 && axis <= 6380000.0) : (axis >= 6300000.0 && axis <= 6400000.0);
}

// An axis number between 6300000 and 6400000 is already in metres, so a unit factor other than 1
// contradicts it and is reset. The result tells whether a record was given, not whether it was
// changed.
bool FixEllipsoidUnit(void* rec13)
{
    if (!rec13)
        return false;
    EllipsoidRec e = LoadRecord<EllipsoidRec>(rec13);
    if (e.metresPerUnit != 1.0 && e.semiMajorAxis >= 6300000.0 && e.semiMajorAxis <= 6400000.0)
    {
        e.metresPerUnit = 1.0;
        StoreRecord(rec13, e);
    }
    return true;
}

bool SameEllipsoidParameters(const void* a, const void* b)
{
    if (!a || !b)
        return false;
    const EllipsoidRec x = LoadRecord<EllipsoidRec>(a), y = LoadRecord<EllipsoidRec>(b);
    return NearlyEqualRel(AxisMetres(x), AxisMetres(y)) && NearlyEqualRel(x.inverseFlattening, y.inverseFlattening);
}

bool SameEllipsoid(const void* a, const void* b)
{
    if (!SameEllipsoidParameters(a, b))
        return false;
    const EllipsoidRec x = LoadRecord<EllipsoidRec>(a), y = LoadRecord<EllipsoidRec>(b);
    return FieldText(x.ellipsoidName) == FieldText(y.ellipsoidName) && FieldText(x.datumName) == FieldText(y.datumName);
}

// Returns -1 without a record, 0 when the numbers do not match, 1 when they match but the names do
// not, and 2 when both do. The two GRS80 classifiers use the same scale.
int ClassifyWgs84Ellipsoid(const void* rec13)
{
    if (!rec13)
        return -1;
    const EllipsoidRec e = LoadRecord<EllipsoidRec>(rec13);
    if (!MatchesReference(e, kWgs84InvF))
        return 0;
    const std::string ell = FieldText(e.ellipsoidName), datum = FieldText(e.datumName);
    return StartsWith(ell, "WGS") && Contains(ell, "84") && StartsWith(datum, "WGS") ? 2 : 1;
}

int ClassifyGrs80NonItrfEllipsoid(const void* rec13)
{
    if (!rec13)
        return -1;
    const EllipsoidRec e = LoadRecord<EllipsoidRec>(rec13);
    if (!MatchesReference(e, kGrs80InvF))
        return 0;
    const std::string ell = FieldText(e.ellipsoidName), datum = FieldText(e.datumName);
    return StartsWith(ell, "GRS") && Contains(ell, "80") && !StartsWith(datum, "ITRF") ? 2 : 1;
}

int ClassifyGrs80Ellipsoid(const void* rec13)
{
    if (!rec13)
        return -1;
    const EllipsoidRec e = LoadRecord<EllipsoidRec>(rec13);
    if (!MatchesReference(e, kGrs80InvF))
        return 0;
    const std::string ell = FieldText(e.ellipsoidName), datum = FieldText(e.datumName);
    return StartsWith(ell, "GRS") && Contains(ell, "80") && StartsWith(datum, "ITRF") ? 2 : 1;
}

// Unlike the other classifiers, matching numbers with a datum name that does not begin with ITRF
// give 0 here, not 1.
int ClassifyItrfDatum(const void* rec13, std::string name)
{
    if (!rec13)
        return -1;
    const EllipsoidRec e = LoadRecord<EllipsoidRec>(rec13);
    if (!MatchesReference(e, kGrs80InvF))
        return 0;
    const std::string datum = FieldText(e.datumName);
    if (!StartsWith(datum, "ITRF"))
        return 0;
    // Compares by the last two characters, so the name ITRF2014 is reduced to 14 and is found in
    // both ITRF14 and ITRF2014.
    const std::string tail = name.size() > 2 ? name.substr(name.size() - 2) : name;
    return Contains(datum, tail) ? 2 : 1;
}

// The name test is not symmetric: a's ellipsoid name must begin with b's, and a's datum name must
// contain b's. Pass the fuller names as a. A zero axis or flattening means unknown and gives -1.
int MatchEllipsoid(const EllipsoidKey& a, const EllipsoidKey& b)
{
    if (a.semiMajorAxis == 0.0 || a.inverseFlattening == 0.0 || b.semiMajorAxis == 0.0 || b.inverseFlattening == 0.0)
        return -1;
    if (!NearlyEqualRel(a.semiMajorAxis, b.semiMajorAxis) || !NearlyEqualRel(a.inverseFlattening, b.inverseFlattening))
        return 0;
    return StartsWith(a.ellipsoidName, b.ellipsoidName) && Contains(a.datumName, b.datumName) ? 2 : 1;
}

// A and C: shift records (206); B: their accumulated translations (188);
// D: a pair record that takes the reversed ellipsoid numbers. Each may be
// absent; each step reads and writes its record anew, as the steps build on
// one another.
void ReverseDatumShift(void* A, void* B, void* C, void* D)
{
    // Mode 0, or no B, inverts each shift by its own kind. Mode 1 negates the shifts and moves the
    // rotation point instead. Any other mode leaves translations and scale as they are and goes on
    // to the pair and the rotations.
    const int32_t mode = B ? LoadRecord<ShiftValuesRec>(B).rotationPointSet : 0;
    if (!B || mode == 0)
    {
        ReverseByKind(A);
        ReverseByKind(C);
        if (B)
        {
            ShiftValuesRec v = LoadRecord<ShiftValuesRec>(B);
            for (double& t : v.rotationPoint)
                t = 0.0;
            StoreRecord(B, v);
        }
    }
    else if (mode == 1)
    {
        // A's translation must be read before A is negated below. A point coordinate of 100 with a
        // translation of 5 becomes 105, the same point after the forward shift.
        const Shift a = ReadShift(A);
        ShiftValuesRec v = LoadRecord<ShiftValuesRec>(B);
        for (int i = 0; i < 3; ++i)
            v.rotationPoint[i] += a.d[i];
        StoreRecord(B, v);
        NegateTranslationsAndScale(A);
        NegateTranslationsAndScale(C);
    }
    // Read once before A is swapped, because C, B and D receive the same pair. Without A the pair
    // is 0, 0.
    const EllipsoidPair pair = A ? LoadRecord<EllipsoidPair>(A) : EllipsoidPair{0, 0};
    const int32_t from = pair.fromEllipsoid, to = pair.toEllipsoid;
    SwapAndNegateRotations(A, from, to);
    SwapAndNegateRotations(C, from, to);
    if (B)
        StorePair(B, to, from);
    if (D)
        StorePair(D, to, from);
    CleanShift(A);
    CleanShift(C);
    if (B)
    {
        ShiftValuesRec v = LoadRecord<ShiftValuesRec>(B);
        for (double& t : v.rotationPoint)
            if (std::fabs(t) < 1e-6)
                t = 0.0;
        StoreRecord(B, v);
    }
}

void ReverseDatumShiftOnly(void* rec206, void* outPair)
{
    if (!rec206)
        return;
    // A working shift holding only the record's words 0 to 7 (pair, settings,
    // kind), and accumulated translations in the reversing mode.
    const ShiftRec source = LoadRecord<ShiftRec>(rec206);
    // The working record has zero translations, rotations and scale. It is there to supply the
    // ellipsoid pair, which ReverseDatumShift takes from its first argument; the caller's record
    // goes in as the third and is reversed in place.
    ShiftRec working{};
    std::memcpy(&working, &source, offsetof(ShiftRec, translation));
    ShiftValuesRec summary{};
    summary.sourceDatum = source.sourceDatum;
    summary.targetDatum = source.targetDatum;
    summary.rotationPointSet = 0;
    ReverseDatumShift(&working, &summary, rec206, outPair);
}

// True when time56 lies strictly between time16 and time32; a time equal to either end is outside.
// A day of 0 counts as not set and gives false.
bool IsMetaDataTimeInside(const void* rec233)
{
    if (!rec233)
        return false;
    const sHdrMetaDataRecord m = LoadRecord<sHdrMetaDataRecord>(rec233);
    const sMjdTime a = m.time16, b = m.time32, t = m.time56;
    if (a.day == 0 || b.day == 0 || t.day == 0)
        return false;
    // Days from the record can lie far apart: their difference is taken wide.
    auto diff = [](const sMjdTime& x, const sMjdTime& y) {
        return double(int64_t(x.day) - int64_t(y.day)) * 86400.0 + (x.seconds - y.seconds);
    };
    return diff(t, a) > 0.0 && diff(b, t) > 0.0;
}
