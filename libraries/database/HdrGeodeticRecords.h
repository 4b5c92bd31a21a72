#pragma once
// The geodetic header records: the survey unit, the datum slots with their
// ellipsoids, the map projection with its parameter records, the local grid,
// the datum shifts with their rotation-point and epoch records, and the chart
// datum. One struct per record, in the stored byte layout (little-endian, no
// padding the compiler chooses: every offset is asserted below).
//
// Text fields end at their first zero byte; a writer clears the record and
// leaves the last byte of a text field zero. Lengths are in the record's unit
// with a metres-per-unit factor beside them. Parameter records keep the false
// northing before the false easting and a latitude before its longitude.
//
// Stored payloads may be shorter than these layouts: read them through
// HdrRecordView (HdrRecordLayouts.h), which gives zero past a payload's end.
#include <cstddef>
#include <cstdint>

#include "libraries/util/LatLonText.h"

// Record 153, the survey unit (the first one is used).
struct sHdrSurveyUnitRecord
{
    char name[40];        // the writer stores at most 35 characters
    double metresPerUnit; // 0: no survey unit set
};
static_assert(sizeof(sHdrSurveyUnitRecord) == 48);
static_assert(offsetof(sHdrSurveyUnitRecord, metresPerUnit) == 40);

// What shiftMethod of a datum slot holds when shiftReference is the EPSG code
// of the datum's prime meridian (8901 to 8920) rather than a catalogue id.
inline constexpr int16_t kHdrPrimeMeridianShift = 8900;

// Record 13, one datum slot: its datum, its ellipsoid, and either the shift
// model of the datum (a catalogue id with its method) or its prime meridian.
struct sHdrEllipsoidRecord
{
    int32_t number; // the datum slot, 1-based; slot 1 is the survey datum
    char datumName[19];
    char ellipsoidName[20];
    uint8_t unused43;
    int16_t shiftReference;   // catalogue id (signed), or a prime-meridian code with kHdrPrimeMeridianShift; 0: none
    int16_t shiftMethod;      // shift method number; 0: the catalogue entry's; 3: a HARN datum
    double semiMajorAxis;     // in the axis unit
    double metresPerUnit;     // the axis unit
    double inverseFlattening; // 99999999999999.0 (or 0) for a sphere
};
static_assert(sizeof(sHdrEllipsoidRecord) == 72);
static_assert(offsetof(sHdrEllipsoidRecord, datumName) == 4);
static_assert(offsetof(sHdrEllipsoidRecord, ellipsoidName) == 23);
static_assert(offsetof(sHdrEllipsoidRecord, unused43) == 43);
static_assert(offsetof(sHdrEllipsoidRecord, shiftReference) == 44);
static_assert(offsetof(sHdrEllipsoidRecord, shiftMethod) == 46);
static_assert(offsetof(sHdrEllipsoidRecord, semiMajorAxis) == 48);
static_assert(offsetof(sHdrEllipsoidRecord, metresPerUnit) == 56);
static_assert(offsetof(sHdrEllipsoidRecord, inverseFlattening) == 64);

// Record 16, the map projection: its type names the parameter record (17 to 22
// or 237) that follows it; 1000 is the geographical grid, without one.
struct sHdrProjectionRecord
{
    int32_t type;
    uint8_t unused4[4];
    double metresPerUnit; // the grid unit of the parameter records' lengths
    char name[60];
    int16_t correctionGrid;       // catalogue id of the correction grid; used when above 0
    int16_t correctionGridMethod; // shift method number (15 for a projection correction grid); 0: none
};
static_assert(sizeof(sHdrProjectionRecord) == 80);
static_assert(offsetof(sHdrProjectionRecord, metresPerUnit) == 8);
static_assert(offsetof(sHdrProjectionRecord, name) == 16);
static_assert(offsetof(sHdrProjectionRecord, correctionGrid) == 76);
static_assert(offsetof(sHdrProjectionRecord, correctionGridMethod) == 78);

// Record 17, transverse Mercator (projection types 1 to 4 and 23).
struct sHdrTransverseMercatorRecord
{
    int32_t utmZone; // 1 to 60 for types 1 and 2, else 0; written, not read
    sDMS latitudeOfOrigin;
    sDMS centralMeridian;
    uint8_t unused36[4];
    double falseNorthing;
    double falseEasting;
    double scaleFactor;
};
static_assert(sizeof(sHdrTransverseMercatorRecord) == 64);
static_assert(offsetof(sHdrTransverseMercatorRecord, latitudeOfOrigin) == 4);
static_assert(offsetof(sHdrTransverseMercatorRecord, centralMeridian) == 20);
static_assert(offsetof(sHdrTransverseMercatorRecord, falseNorthing) == 40);
static_assert(offsetof(sHdrTransverseMercatorRecord, falseEasting) == 48);
static_assert(offsetof(sHdrTransverseMercatorRecord, scaleFactor) == 56);

// Record 18, Mercator, New Zealand map grid and polyconic (types 7, 11, 17).
struct sHdrMercatorRecord
{
    sDMS latitudeOfOrigin; // Mercator: the standard parallel when not 0
    sDMS longitudeOfOrigin;
    double falseNorthing;
    double falseEasting;
    double scaleFactor;
};
static_assert(sizeof(sHdrMercatorRecord) == 56);
static_assert(offsetof(sHdrMercatorRecord, longitudeOfOrigin) == 16);
static_assert(offsetof(sHdrMercatorRecord, falseNorthing) == 32);
static_assert(offsetof(sHdrMercatorRecord, falseEasting) == 40);
static_assert(offsetof(sHdrMercatorRecord, scaleFactor) == 48);

// Record 19, the Lambert family, Cassini-Soldner and Albers (types 5, 6, 8, 19
// to 22). Older files kept the oblique Mercator and tangent plane in it too;
// the upgrade moves those into records 20 and 21.
struct sHdrLambertRecord
{
    sDMS firstParallel;
    sDMS secondParallel;
    sDMS latitudeOfOrigin;
    sDMS longitudeOfOrigin;
    double falseNorthing;
    double falseEasting;
    double scaleFactor;
};
static_assert(sizeof(sHdrLambertRecord) == 88);
static_assert(offsetof(sHdrLambertRecord, secondParallel) == 16);
static_assert(offsetof(sHdrLambertRecord, latitudeOfOrigin) == 32);
static_assert(offsetof(sHdrLambertRecord, longitudeOfOrigin) == 48);
static_assert(offsetof(sHdrLambertRecord, falseNorthing) == 64);
static_assert(offsetof(sHdrLambertRecord, falseEasting) == 72);
static_assert(offsetof(sHdrLambertRecord, scaleFactor) == 80);

// Record 20, Hotine oblique Mercator (types 9 and 13).
struct sHdrObliqueMercatorRecord
{
    sDMS latitudeOfCentre;
    sDMS longitudeOfCentre;
    sDMS unused32;    // written as 0 degrees 'N'
    sDMS unused48;    // written as 0 degrees 'E'
    double azimuth;   // of the initial line, decimal degrees
    double skewAngle; // from the rectified to the skew grid, decimal degrees
    double falseNorthing;
    double falseEasting;
    double scaleFactor;
};
static_assert(sizeof(sHdrObliqueMercatorRecord) == 104);
static_assert(offsetof(sHdrObliqueMercatorRecord, longitudeOfCentre) == 16);
static_assert(offsetof(sHdrObliqueMercatorRecord, unused32) == 32);
static_assert(offsetof(sHdrObliqueMercatorRecord, unused48) == 48);
static_assert(offsetof(sHdrObliqueMercatorRecord, azimuth) == 64);
static_assert(offsetof(sHdrObliqueMercatorRecord, skewAngle) == 72);
static_assert(offsetof(sHdrObliqueMercatorRecord, falseNorthing) == 80);
static_assert(offsetof(sHdrObliqueMercatorRecord, falseEasting) == 88);
static_assert(offsetof(sHdrObliqueMercatorRecord, scaleFactor) == 96);

// Record 21, the tangent plane (type 12).
struct sHdrTangentPlaneRecord
{
    sDMS latitudeOfOrigin;
    sDMS longitudeOfOrigin;
    double height;  // of the plane's origin, grid unit
    double azimuth; // decimal degrees
    double falseNorthing;
    double falseEasting;
    double scaleFactor;
};
static_assert(sizeof(sHdrTangentPlaneRecord) == 72);
static_assert(offsetof(sHdrTangentPlaneRecord, longitudeOfOrigin) == 16);
static_assert(offsetof(sHdrTangentPlaneRecord, height) == 32);
static_assert(offsetof(sHdrTangentPlaneRecord, azimuth) == 40);
static_assert(offsetof(sHdrTangentPlaneRecord, falseNorthing) == 48);
static_assert(offsetof(sHdrTangentPlaneRecord, falseEasting) == 56);
static_assert(offsetof(sHdrTangentPlaneRecord, scaleFactor) == 64);

// Record 22, stereographic and Lambert azimuthal equal area (types 10, 14, 18).
struct sHdrStereographicRecord
{
    sDMS latitudeOfOrigin;
    sDMS longitudeOfOrigin;
    double falseNorthing;
    double falseEasting;
    double scaleFactor;
    sDMS standardParallel; // type 10 polar forms only; 0 degrees 'N' otherwise
};
static_assert(sizeof(sHdrStereographicRecord) == 72);
static_assert(offsetof(sHdrStereographicRecord, falseNorthing) == 32);
static_assert(offsetof(sHdrStereographicRecord, falseEasting) == 40);
static_assert(offsetof(sHdrStereographicRecord, scaleFactor) == 48);
static_assert(offsetof(sHdrStereographicRecord, standardParallel) == 56);

// Record 237, equidistant cylindrical on a sphere (types 15 and 16).
struct sHdrRectangularRecord
{
    sDMS latitudeOfOrigin;
    sDMS longitudeOfOrigin;
    double falseNorthing;
    double falseEasting;
    double scaleFactor;
    sDMS standardParallel;
    uint8_t unused72[16];
    double sphereRadius; // grid unit
    uint8_t unused96[8];
};
static_assert(sizeof(sHdrRectangularRecord) == 104);
static_assert(offsetof(sHdrRectangularRecord, falseNorthing) == 32);
static_assert(offsetof(sHdrRectangularRecord, scaleFactor) == 48);
static_assert(offsetof(sHdrRectangularRecord, standardParallel) == 56);
static_assert(offsetof(sHdrRectangularRecord, sphereRadius) == 88);

// Record 236, the local (engineering) grid. Kind 1001: two frames, each an
// origin (x, y, height), a rotation in decimal degrees and scale factors x, y
// (0 stands for 1; a zero y takes x). Kind 1002: two common points, each in the
// map grid (x, y, height) and the local grid (x, y, height). Kind 1003 is a
// seismic bin grid whose values the geodetic readers leave alone.
struct sHdrLocalGridRecord
{
    int32_t kind; // 1001, 1002 or 1003
    uint8_t unused4[4];
    double metresPerUnit;
    char name[60];
    uint8_t unused76[4];
    double values[12];
};
static_assert(sizeof(sHdrLocalGridRecord) == 176);
static_assert(offsetof(sHdrLocalGridRecord, metresPerUnit) == 8);
static_assert(offsetof(sHdrLocalGridRecord, name) == 16);
static_assert(offsetof(sHdrLocalGridRecord, values) == 80);

// Bit 0 of a datum shift's flags: the coordinate frame rotation convention
// (clear: position vector).
inline constexpr int32_t kHdrCoordinateFrameFlag = 1;

// Record 206, one datum shift between two datum slots, and record 246 in the
// same layout: there the seven values are the yearly rates of the pair's shift.
struct sHdrDatumShiftRecord
{
    int32_t sourceDatum; // datum slots, 1-based
    int32_t targetDatum;
    int32_t flags;        // kHdrCoordinateFrameFlag
    int32_t rotationUnit; // 0: arc-seconds, 1: microradians
    int32_t shiftCode;    // grid methods: the catalogue id; else the method's code (North Sea 1, 101, 201)
    int32_t shiftMethod;  // shift method number; 0: the catalogue entry's
    int32_t variant;      // 0, 1 or 2; other values read as 0
    uint8_t unused28[4];
    double translation[3]; // survey unit
    double rotation[3];    // rotation unit
    double scale;          // parts per million
};
static_assert(sizeof(sHdrDatumShiftRecord) == 88);
static_assert(offsetof(sHdrDatumShiftRecord, flags) == 8);
static_assert(offsetof(sHdrDatumShiftRecord, rotationUnit) == 12);
static_assert(offsetof(sHdrDatumShiftRecord, shiftCode) == 16);
static_assert(offsetof(sHdrDatumShiftRecord, shiftMethod) == 20);
static_assert(offsetof(sHdrDatumShiftRecord, variant) == 24);
static_assert(offsetof(sHdrDatumShiftRecord, translation) == 32);
static_assert(offsetof(sHdrDatumShiftRecord, rotation) == 56);
static_assert(offsetof(sHdrDatumShiftRecord, scale) == 80);

// Record 246: the rates of change of the pair's record 206, whose bytes 8 to
// 27 it copies.
using sHdrDatumEpochRecord = sHdrDatumShiftRecord;

// Record 188, the rotation point of a datum shift (Molodensky-Badekas).
struct sHdrDatumShiftExtensionRecord
{
    int32_t sourceDatum;
    int32_t targetDatum;
    int32_t rotationPointSet; // 1: the point is in force (written only when it is not 0, 0, 0)
    uint8_t unused12[4];
    double rotationPoint[3];
};
static_assert(sizeof(sHdrDatumShiftExtensionRecord) == 40);
static_assert(offsetof(sHdrDatumShiftExtensionRecord, rotationPointSet) == 8);
static_assert(offsetof(sHdrDatumShiftExtensionRecord, rotationPoint) == 16);

// An epoch counts only above this decimal year.
inline constexpr double kHdrEarliestEpoch = 1900.0;

// Record 247, the epochs of a time-dependent datum shift: kind 1 and 2 have a
// reference epoch and a second epoch each in their own field; kind 3 has one
// epoch, used for both. All zero after the pair for a shift not time-dependent.
struct sHdrDatumEpochExtensionRecord
{
    int32_t sourceDatum;
    int32_t targetDatum;
    int32_t epochKind; // 1, 2 or 3; 2 follows the current date
    uint8_t unused12[4];
    double referenceEpoch; // decimal year
    double epochOfKind1;
    double epochOfKind2;
};
static_assert(sizeof(sHdrDatumEpochExtensionRecord) == 40);
static_assert(offsetof(sHdrDatumEpochExtensionRecord, epochKind) == 8);
static_assert(offsetof(sHdrDatumEpochExtensionRecord, referenceEpoch) == 16);
static_assert(offsetof(sHdrDatumEpochExtensionRecord, epochOfKind1) == 24);
static_assert(offsetof(sHdrDatumEpochExtensionRecord, epochOfKind2) == 32);

// A vertical datum definition: the height model that chart datums, fixed
// nodes and GNSS positions embed, a geoid model and a level model each given
// as a catalogue number or a file. Datums are 0-based indexes; -2 stands for
// WGS 84 and -3 for the GRS 80 based datum.
struct sDatumDef
{
    int32_t horizontal_datum;
    int32_t geoid_datum;
    int32_t geoid_model;  // 0 none, 1 fixed offset only, 2 to 998 catalogue, 900 file
    char geoid_name[264]; // at most 260 characters written
    int32_t level_datum;
    int32_t level_model;  // 1000 none, 1001 to 1998 catalogue, 1900 file
    char level_name[268]; // at most 260 characters written
    double fixed_offset;  // survey unit; 0: none
    double accuracy;      // standard deviation of the vertical reference
    uint8_t unused568[8];
};
static_assert(sizeof(sDatumDef) == 576);
static_assert(offsetof(sDatumDef, geoid_datum) == 4);
static_assert(offsetof(sDatumDef, geoid_model) == 8);
static_assert(offsetof(sDatumDef, geoid_name) == 12);
static_assert(offsetof(sDatumDef, level_datum) == 276);
static_assert(offsetof(sDatumDef, level_model) == 280);
static_assert(offsetof(sDatumDef, level_name) == 284);
static_assert(offsetof(sDatumDef, fixed_offset) == 552);
static_assert(offsetof(sDatumDef, accuracy) == 560);

// Record 228, the chart datum: the survey datum's vertical definition and the
// mean-water-level model. Its header is 0, 0, -999, 0 when it is made.
struct sHdrChartDatumRecord
{
    int32_t head[4];
    sDatumDef datumDefs[2]; // the chart datum, then the mean-water-level model
    uint8_t unused1168[24];
};
static_assert(sizeof(sHdrChartDatumRecord) == 1192);
static_assert(offsetof(sHdrChartDatumRecord, datumDefs) == 16);
static_assert(offsetof(sHdrChartDatumRecord, datumDefs) + sizeof(sDatumDef) == 592);
static_assert(offsetof(sHdrChartDatumRecord, unused1168) == 1168);
