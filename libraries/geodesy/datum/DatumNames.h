#pragma once
// Names and labelled parameter listings of a geodetic definition, for reports,
// setup pages and quality files: datum, spheroid, transformation, projection
// and height-model names built from an sDatumTrafoDef, and the rows that list
// a loaded engine's datums, shifts and projection. Labels are string
// resources of the program; names read from records lose their trailing
// blanks. The CDatumTrafo name members are declared with the engine.
#include <string>

#include "libraries/geodesy/datum/DatumTrafo.h"
#include "platform/mfc/CString.h"

struct sHdrChartDatumRecord;

// Resource ids of the listing labels and values.
enum : unsigned
{
    kStrSurveyHeightDatum = 42177,
    kStrConversionFactor = 42178,
    kStrDatum = 42179,
    kStrInverseFlattening = 42180,
    kStrDatumName = 42181,
    kStrDatumOption = 42182,
    kStrSemiMajorAxis = 42183,
    kStrSemiMinorAxis = 42184,
    kStrSpheroidName = 42185,
    kStrSecondDatum = 42213,
    kStrCoordinateFrameRotation = 42215,
    kStrFromDatumToDatum = 42216,
    kStrDatumshift = 42218,
    kStrDatumshiftOption = 42220,
    kStrPositionVectorRotation = 42221,
    kStrRotationCenterPoint = 42222,
    kStrRotationConvention = 42223,
    kStrScaleCorrection = 42224,
    kStrXRotation = 42226,
    kStrXRotationPoint = 42227,
    kStrXShift = 42228,
    kStrYRotation = 42229,
    kStrYRotationPoint = 42230,
    kStrYShift = 42231,
    kStrZRotation = 42232,
    kStrZRotationPoint = 42233,
    kStrZShift = 42234,
    kStrSurveyDatum = 42236,
    kStrDefined = 42623,
    kStrNone = 42710,
    kStrNotDefined = 42719,
    kStrNotUsed = 42721,
    kStrUndefined = 42806,
    kStrReferenceEpoch = 42850,
    kStrFixedEpoch = 42851,
    kStrDynamicEpoch = 42852,
    kStrPrimeMeridian = 42854,
};

// Flag bits of the Format... functions.
inline constexpr int kNameWithModelSuffix = 1; // datum model, correction grid
inline constexpr int kNameWithShiftSuffix = 2; // transformation method

// Name alone for an empty suffix; "%s <%s>" for style 2, "%s [%s]" for 3, else "%s (%s)".
std::string FormatNameWithSuffix(const std::string& name, const std::string& suffix, int style);
std::string FormatDatumName(const sHdrEllipsoidRecord* entry, int flags);
std::string FormatSpheroidName(const sHdrEllipsoidRecord* entry, int flags);
std::string FormatTransformationName(const sHdrDatumShiftRecord* shift, const sHdrEllipsoidRecord* source,
                                     const sHdrEllipsoidRecord* target, int flags);
std::string FormatProjectionRecordName(const sHdrProjectionRecord* projection, int flags);
// The type's name; empty for a type without one.
std::string GetProjectionTypeName(int type);
std::string FormatProjectionTypeName(int type, int correctionCode, int correctionType, int flags);

// Height-model names of a definition (first vertical model) and of a packed id.
std::string GetVerticalModelName(const sDatumTrafoDef* def);
std::string GetDefinitionGeoidModelName(const sDatumTrafoDef* def);
std::string GetDefinitionLevelModelName(const sDatumTrafoDef* def);
// The level model's name when the packed id has one, else the geoid model's;
// "Survey Datum" without either. firstName picks the catalogue's first name.
std::string GetHeightModelIdName(int packedId, bool firstName);

// Datum entries before the first with number 0; shift entries before the first
// with a zero source or target.
int CountDatums(const sHdrEllipsoidRecord* table);
int CountDatums(const sHdrDatumShiftRecord* shifts);
bool HasVerticalModel(const sDatumDef* model);
bool HasVerticalModel(const sHdrChartDatumRecord* record);
bool HasVerticalModel(const sDatumTrafoDef* def);

// Listings: each returns the length of the value (0: nothing to show); the
// label is "Undefined" and the value empty until a row sets them.
int GetDatumParameterCount(const CDatumTrafo& engine);
int GetDatumParameter(const CDatumTrafo& engine, int slot, int row, CString& label, CString& value);
int GetShiftParameterCount(const CDatumTrafo& engine);
int GetShiftParameter(const CDatumTrafo& engine, int index, int row, CString& label, CString& value);
int GetShiftEpochParameter(const CDatumTrafo& engine, int index, int row, CString& label, CString& value);
int GetProjectionParameterCount(const sDatumTrafoDef* def);

// Model and method names of a datum (shiftIndex < 0) or of a shift entry.
CString GetShiftModelName(const CDatumTrafo& engine, int slot, int shiftIndex);
CString GetShiftMethodName(const CDatumTrafo& engine, int slot, int shiftIndex);

// Whether a shift method applies to a loaded datum (selector of the primary or
// secondary slot) and shift entry (0-3), by the entry's shift type and the
// datum's ellipsoid; false when nothing is loaded or the datum is not.
enum class eShiftMethodTest
{
    TimeDependentHelmert, // type 20 or 30
    SevenParameter,       // type 0 or 20
    TenParameter,         // type 10 or 30
    NorthSea,
    RdnapTrans4,
    RdnapTrans5,
    RdnapTrans8,
    RdnapTrans9,
    Ostn,
    OsiOsni,
    Harn,
    Nadcon,
    PrimeMeridian,
    Wgs84Level, // the datum's WGS 84 level is at least `level`
    Grs80Level, // the same for GRS 1980
};
bool IsShiftMethodApplicable(const CDatumTrafo& engine, int selector, int shiftIndex, eShiftMethodTest test,
                             int level = 0);
