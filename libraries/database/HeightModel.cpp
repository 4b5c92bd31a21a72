#include "libraries/database/HeightModel.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "libraries/core/RUXTime.h"
#include "libraries/util/StringFunctions.h"

namespace {

// Height-model record fields.
constexpr size_t kNumber = 0, kGeoidRef = 4, kGeoidModel = 8, kGeoidFile = 12, kLevelRef = 276, kLevelModel = 280,
                 kLevelFile = 284, kValue1 = 552, kValue2 = 560;
constexpr size_t kFileField = 261;

// Datum-ellipsoid record 13.
constexpr size_t kDatumName = 4, kDatumNameSize = 19, kEllName = 23, kEllNameSize = 25, kAxis = 48, kUnit = 56,
                 kInvF = 64;

template <typename T> T HeightGet(const void* rec, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const BYTE*>(rec) + offset, sizeof v);
    return v;
}

template <typename T> void HeightSet(void* rec, size_t offset, T v) { std::memcpy(static_cast<BYTE*>(rec) + offset, &v, sizeof v); }

std::string Text(const void* rec, size_t offset, size_t size)
{
    const char* p = static_cast<const char*>(rec) + offset;
    return std::string(p, strnlen(p, size));
}

void SetText(void* rec, size_t offset, size_t size, const std::string& text)
{
    char* p = static_cast<char*>(rec) + offset;
    std::memset(p, 0, size);
    std::memcpy(p, text.data(), std::min(text.size(), size - 1));
}

void ReplaceProSuffix(void* model, size_t offset)
{
    std::string name = Text(model, offset, kFileField);
    if (Rux::replace_suffix(name, ".pro", ".ylmvom"))
        SetText(model, offset, kFileField, name);
}

double AxisMetres(const void* rec13) { return HeightGet<double>(rec13, kAxis) * HeightGet<double>(rec13, kUnit); }

bool NearlyEqualRel(double a, double b) { return std::fabs(a - b) / b <= 1e-6; }

bool MatchesReference(const void* rec13, double invF)
{
    return NearlyEqualRel(AxisMetres(rec13), 6378137.0) && NearlyEqualRel(HeightGet<double>(rec13, kInvF), invF);
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

constexpr double kWgs84InvF = 298.257223563;
constexpr double kGrs80InvF = 298.257222101;

// Datum-shift record 206 fields.
constexpr size_t kFrom = 0, kTo = 4, kConvention = 8, kRotUnit = 12, kKind = 24, kDX = 32, kDY = 40, kDZ = 48,
                 kRX = 56, kRY = 64, kRZ = 72, kScale = 80;

struct Shift {
    double d[3] = {0, 0, 0};
    double r[3] = {0, 0, 0}; // radians
    double scale = 0.0;
    double m = 1.0;
};

Shift ReadShift(const void* rec)
{
    Shift s;
    if (!rec)
        return s;
    s.d[0] = HeightGet<double>(rec, kDX);
    s.d[1] = HeightGet<double>(rec, kDY);
    s.d[2] = HeightGet<double>(rec, kDZ);
    const bool micro = HeightGet<int32_t>(rec, kRotUnit) == 1;
    const double sign = HeightGet<int32_t>(rec, kConvention) == 1 ? -1.0 : 1.0;
    const size_t rot[3] = {kRX, kRY, kRZ};
    for (int i = 0; i < 3; ++i) {
        const double v = HeightGet<double>(rec, rot[i]);
        s.r[i] = sign * (micro ? v * 1e-6 : v / 3600.0 * 0.017453292519943295);
    }
    s.scale = HeightGet<double>(rec, kScale);
    s.m = 1.0 / (1.0 + s.scale * 1e-6);
    return s;
}

void ReverseByKind(void* rec)
{
    if (!rec)
        return;
    const Shift s = ReadShift(rec);
    const int kind = HeightGet<int32_t>(rec, kKind);
    const double dX = s.d[0], dY = s.d[1], dZ = s.d[2], m = s.m;
    if (kind == 1 || kind == 2) {
        HeightSet(rec, kDX, -dX);
        HeightSet(rec, kDY, -dY);
        HeightSet(rec, kDZ, -dZ);
        HeightSet(rec, kScale, -s.scale);
    } else if (kind == -1) {
        const double rX = s.r[0], rY = s.r[1], rZ = s.r[2];
        HeightSet(rec, kDX, -m * dX - rZ * dY + rY * dZ);
        HeightSet(rec, kDY, rZ * dX - m * dY - rX * dZ);
        HeightSet(rec, kDZ, -rY * dX + rX * dY - m * dZ);
        HeightSet(rec, kScale, s.scale * s.scale * 1e-6 - s.scale);
    } else {
        const double sX = std::sin(s.r[0]), cX = std::cos(s.r[0]);
        const double sY = std::sin(s.r[1]), cY = std::cos(s.r[1]);
        const double sZ = std::sin(s.r[2]), cZ = std::cos(s.r[2]);
        HeightSet(rec, kDX, -m * (cZ * cY * dX + sZ * cY * dY - sY * dZ));
        HeightSet(rec, kDY, -m * ((cZ * sY * sX - sZ * cX) * dX + (cZ * cX + sZ * sY * sX) * dY + cY * sX * dZ));
        HeightSet(rec, kDZ, -m * ((cZ * sY * cX + sZ * sX) * dX + (sZ * sY * cX - cZ * sX) * dY + cY * cX * dZ));
        HeightSet(rec, kScale, (m - 1.0) * 1000000.0);
    }
}

void NegateTranslationsAndScale(void* rec)
{
    if (!rec)
        return;
    for (size_t off : {kDX, kDY, kDZ, kScale})
        HeightSet(rec, off, -HeightGet<double>(rec, off));
}

void SwapAndNegateRotations(void* rec, int32_t from, int32_t to)
{
    if (!rec)
        return;
    HeightSet(rec, kFrom, to);
    HeightSet(rec, kTo, from);
    for (size_t off : {kRX, kRY, kRZ})
        HeightSet(rec, off, -HeightGet<double>(rec, off));
}

void CleanShift(void* rec)
{
    if (!rec)
        return;
    for (size_t off : {kDX, kDY, kDZ})
        if (std::fabs(HeightGet<double>(rec, off)) < 1e-6)
            HeightSet(rec, off, 0.0);
    for (size_t off : {kRX, kRY, kRZ, kScale})
        if (std::fabs(HeightGet<double>(rec, off)) < 1e-9)
            HeightSet(rec, off, 0.0);
}

} // namespace

bool IsSpecialHeightModel(int id) { return id == 0 || id == 1 || id == 900 || id == 1000 || id == 1900; }

int GetGeoidModelId(int packed) { return packed <= 0 ? packed : int(uint32_t(packed) & 0xFFFFu); }

int GetLevelModelId(int packed)
{
    if (packed < 1000)
        return 1000;
    if (packed <= 1999)
        return packed;
    return int(uint32_t(packed) / 65536u);
}

int MakeLevelModelPart(int level) { return level > 1000 ? level * 65536 : 1000 * 65536; }

int MakeHeightModelId(int geoid, int level)
{
    if (geoid <= 0)
        return geoid;
    if (level > 1000)
        return int((uint32_t(level) << 16) | (uint32_t(geoid) & 0xFFFFu));
    return int(uint32_t(geoid) & 0xFFFFu) + 65536000;
}

int InitHeightModelRecord(void* model, int number)
{
    std::memset(model, 0, kHeightModelRecordSize);
    const int32_t positive = number > 0 ? number : 0;
    HeightSet<int32_t>(model, kNumber, number);
    HeightSet<int32_t>(model, kGeoidRef, positive);
    HeightSet<int32_t>(model, kLevelRef, positive);
    HeightSet<int32_t>(model, kGeoidModel, 0);
    HeightSet<int32_t>(model, kLevelModel, 1000);
    return positive;
}

void BuildHeightModelRecord(void* model, int number, int packedId, double value1, double value2)
{
    std::memset(static_cast<BYTE*>(model) + 8, 0, kHeightModelRecordSize - 8);
    const int32_t geoid = GetGeoidModelId(packedId);
    int32_t level = GetLevelModelId(packedId);
    HeightSet<int32_t>(model, kNumber, number);
    HeightSet<int32_t>(model, kGeoidRef, number);
    HeightSet<int32_t>(model, kLevelRef, number);
    HeightSet<int32_t>(model, kGeoidModel, geoid);
    HeightSet(model, kValue1, value1);
    HeightSet(model, kValue2, value2);
    if (geoid <= 0) {
        level = 1000;
        HeightSet(model, kValue1, 0.0);
        const int32_t ref = int32_t(std::abs(int64_t(number) + geoid));
        HeightSet<int32_t>(model, kGeoidRef, ref);
        HeightSet<int32_t>(model, kLevelRef, ref);
    } else if (geoid == 1) {
        if (level > 1000)
            HeightSet<int32_t>(model, kLevelRef, -2);
    } else {
        HeightSet<int32_t>(model, kGeoidRef, -2);
        HeightSet<int32_t>(model, kLevelRef, -2);
    }
    HeightSet<int32_t>(model, kLevelModel, level);
}

void NormaliseHeightModel(void* model)
{
    const int32_t geoid = HeightGet<int32_t>(model, kGeoidModel);
    if (geoid == 0)
        std::memset(static_cast<BYTE*>(model) + kGeoidFile, 0, kFileField);
    else if (geoid == 900)
        ReplaceProSuffix(model, kGeoidFile);

    int32_t level = HeightGet<int32_t>(model, kLevelModel);
    if (level == 0)
        level = 1000;
    else if (level == 900)
        level = 1900;
    HeightSet<int32_t>(model, kLevelModel, level);
    if (level == 1000)
        std::memset(static_cast<BYTE*>(model) + kLevelFile, 0, kFileField);
    else if (level == 1900)
        ReplaceProSuffix(model, kLevelFile);
}

void CopyNormalisedHeightModel(void* target, const void* source)
{
    std::memcpy(target, source, kHeightModelRecordSize);
    NormaliseHeightModel(target);
}

bool EqualHeightModels(const void* a, const void* b)
{
    const int32_t ga = HeightGet<int32_t>(a, kGeoidModel), gb = HeightGet<int32_t>(b, kGeoidModel);
    if (ga != gb)
        return false;
    if (ga == 900 && Text(a, kGeoidFile, kFileField) != Text(b, kGeoidFile, kFileField))
        return false;
    const int32_t la = HeightGet<int32_t>(a, kLevelModel), lb = HeightGet<int32_t>(b, kLevelModel);
    if (la != lb)
        return false;
    if (la == 1900 && Text(a, kLevelFile, kFileField) != Text(b, kLevelFile, kFileField))
        return false;
    return std::fabs(HeightGet<double>(a, kValue1) - HeightGet<double>(b, kValue1)) <= 0.001;
}

int GetHeightModelCode(const void* model, int recId)
{
    if (HeightGet<double>(model, kValue1) != 0.0 || IsPredefinedLevelModel(HeightGet<int32_t>(model, kLevelModel)))
        return recId == 204 ? 5 : 2;
    if (IsPredefinedGeoidModel(HeightGet<int32_t>(model, kGeoidModel)))
        return recId == 204 ? 0 : 1;
    return recId == 204 ? 4 : 0;
}

int GetDatumCode(const int* word) { return (!word || *word == -1) ? 0 : *word; }

void InitChartDatumRecord(void* rec228, int number)
{
    HeightSet<int32_t>(rec228, 0, 0);
    HeightSet<int32_t>(rec228, 4, 0);
    HeightSet<int32_t>(rec228, 8, -999);
    HeightSet<int32_t>(rec228, 12, 0);
    InitHeightModelRecord(static_cast<BYTE*>(rec228) + 16, number);
    InitHeightModelRecord(static_cast<BYTE*>(rec228) + 592, number);
    HeightSet<int32_t>(rec228, 1168, 0);
    std::memset(static_cast<BYTE*>(rec228) + 1172, 0, 20);
}

void NormaliseChartDatum(void* rec228)
{
    NormaliseHeightModel(static_cast<BYTE*>(rec228) + 16);
    NormaliseHeightModel(static_cast<BYTE*>(rec228) + 592);
}

void CopyNormalisedChartDatum(void* target, const void* source)
{
    std::memcpy(target, source, kChartDatumRecordSize);
    NormaliseChartDatum(target);
}

bool EqualChartDatums(sChartDatumRecord a, sChartDatumRecord b)
{
    return HeightGet<int32_t>(a.bytes, 0) == HeightGet<int32_t>(b.bytes, 0) && EqualHeightModels(a.bytes + 16, b.bytes + 16) &&
           EqualHeightModels(a.bytes + 592, b.bytes + 592);
}

bool CheckSemiMajorAxis(const void* rec13, BOOL strict)
{
    if (!rec13)
        return false;
    const double axis = HeightGet<double>(rec13, kAxis);
    return strict ? (axis >= 6370000.0 && axis <= 6380000.0) : (axis >= 6300000.0 && axis <= 6400000.0);
}

bool FixEllipsoidUnit(void* rec13)
{
    if (!rec13)
        return false;
    const double axis = HeightGet<double>(rec13, kAxis);
    if (HeightGet<double>(rec13, kUnit) != 1.0 && axis >= 6300000.0 && axis <= 6400000.0)
        HeightSet(rec13, kUnit, 1.0);
    return true;
}

bool SameEllipsoidParameters(const void* a, const void* b)
{
    if (!a || !b)
        return false;
    return NearlyEqualRel(AxisMetres(a), AxisMetres(b)) && NearlyEqualRel(HeightGet<double>(a, kInvF), HeightGet<double>(b, kInvF));
}

bool SameEllipsoid(const void* a, const void* b)
{
    return SameEllipsoidParameters(a, b) && Text(a, kEllName, kEllNameSize) == Text(b, kEllName, kEllNameSize) &&
           Text(a, kDatumName, kDatumNameSize) == Text(b, kDatumName, kDatumNameSize);
}

int ClassifyWgs84Ellipsoid(const void* rec13)
{
    if (!rec13)
        return -1;
    if (!MatchesReference(rec13, kWgs84InvF))
        return 0;
    const std::string ell = Text(rec13, kEllName, kEllNameSize), datum = Text(rec13, kDatumName, kDatumNameSize);
    return StartsWith(ell, "WGS") && Contains(ell, "84") && StartsWith(datum, "WGS") ? 2 : 1;
}

int ClassifyGrs80NonItrfEllipsoid(const void* rec13)
{
    if (!rec13)
        return -1;
    if (!MatchesReference(rec13, kGrs80InvF))
        return 0;
    const std::string ell = Text(rec13, kEllName, kEllNameSize), datum = Text(rec13, kDatumName, kDatumNameSize);
    return StartsWith(ell, "GRS") && Contains(ell, "80") && !StartsWith(datum, "ITRF") ? 2 : 1;
}

int ClassifyGrs80Ellipsoid(const void* rec13)
{
    if (!rec13)
        return -1;
    if (!MatchesReference(rec13, kGrs80InvF))
        return 0;
    const std::string ell = Text(rec13, kEllName, kEllNameSize), datum = Text(rec13, kDatumName, kDatumNameSize);
    return StartsWith(ell, "GRS") && Contains(ell, "80") && StartsWith(datum, "ITRF") ? 2 : 1;
}

int ClassifyItrfDatum(const void* rec13, std::string name)
{
    if (!rec13)
        return -1;
    if (!MatchesReference(rec13, kGrs80InvF))
        return 0;
    const std::string datum = Text(rec13, kDatumName, kDatumNameSize);
    if (!StartsWith(datum, "ITRF"))
        return 0;
    const std::string tail = name.size() > 2 ? name.substr(name.size() - 2) : name;
    return Contains(datum, tail) ? 2 : 1;
}

int MatchEllipsoid(const EllipsoidKey& a, const EllipsoidKey& b)
{
    if (a.semiMajorAxis == 0.0 || a.inverseFlattening == 0.0 || b.semiMajorAxis == 0.0 || b.inverseFlattening == 0.0)
        return -1;
    if (!NearlyEqualRel(a.semiMajorAxis, b.semiMajorAxis) || !NearlyEqualRel(a.inverseFlattening, b.inverseFlattening))
        return 0;
    return StartsWith(a.ellipsoidName, b.ellipsoidName) && Contains(a.datumName, b.datumName) ? 2 : 1;
}

void ReverseDatumShift(void* A, void* B, void* C, void* D)
{
    const int32_t mode = B ? HeightGet<int32_t>(B, 8) : 0;
    if (!B || mode == 0) {
        ReverseByKind(A);
        ReverseByKind(C);
        if (B)
            for (size_t off : {16u, 24u, 32u})
                HeightSet(B, off, 0.0);
    } else if (mode == 1) {
        const Shift a = ReadShift(A);
        HeightSet(B, 16, HeightGet<double>(B, 16) + a.d[0]);
        HeightSet(B, 24, HeightGet<double>(B, 24) + a.d[1]);
        HeightSet(B, 32, HeightGet<double>(B, 32) + a.d[2]);
        NegateTranslationsAndScale(A);
        NegateTranslationsAndScale(C);
    }
    const int32_t from = A ? HeightGet<int32_t>(A, kFrom) : 0;
    const int32_t to = A ? HeightGet<int32_t>(A, kTo) : 0;
    SwapAndNegateRotations(A, from, to);
    SwapAndNegateRotations(C, from, to);
    if (B) {
        HeightSet(B, 0, to);
        HeightSet(B, 4, from);
    }
    if (D) {
        HeightSet(D, 0, to);
        HeightSet(D, 4, from);
    }
    CleanShift(A);
    CleanShift(C);
    if (B)
        for (size_t off : {16u, 24u, 32u})
            if (std::fabs(HeightGet<double>(B, off)) < 1e-6)
                HeightSet(B, off, 0.0);
}

void ReverseDatumShiftOnly(void* rec206, void* outPair)
{
    if (!rec206)
        return;
    BYTE working[88] = {};
    std::memcpy(working, rec206, 32); // words 0 to 7
    BYTE summary[40] = {};
    HeightSet(summary, 0, HeightGet<int32_t>(rec206, kFrom));
    HeightSet(summary, 4, HeightGet<int32_t>(rec206, kTo));
    HeightSet<int32_t>(summary, 8, 0);
    ReverseDatumShift(working, summary, rec206, outPair);
}

bool IsMetaDataTimeInside(const void* rec233)
{
    if (!rec233)
        return false;
    const sMjdTime a = HeightGet<sMjdTime>(rec233, 16), b = HeightGet<sMjdTime>(rec233, 32), t = HeightGet<sMjdTime>(rec233, 56);
    if (a.day == 0 || b.day == 0 || t.day == 0)
        return false;
    auto diff = [](const sMjdTime& x, const sMjdTime& y) { return double(x.day - y.day) * 86400.0 + (x.seconds - y.seconds); };
    return diff(t, a) > 0.0 && diff(b, t) > 0.0;
}
