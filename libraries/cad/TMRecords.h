#pragma once
// The records of a line-database project as the engine hands them out: a
// record's information, the point and line attributes, points, segments,
// profiles, layers, survey-line information and the view port. The layouts
// are those of the engine's buffers and stay fixed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/Types.h"

// The information of one engine record.
struct sTMRecInfo
{
    int32_t record;
    int32_t type;
    int32_t layer; // below 0: the current layer when a record is made
    int32_t colour;
    int32_t value5;
    int32_t link;
    int32_t value7;
    int32_t value8;
    int32_t status;
    int32_t count; // points of a SET, control points of a PLINE, characters of a TEXT
    char name[81];
    char hyperlink[256];
    char comment[256];
};
static_assert(offsetof(sTMRecInfo, colour) == 12 && offsetof(sTMRecInfo, name) == 40 &&
              offsetof(sTMRecInfo, hyperlink) == 121 && offsetof(sTMRecInfo, comment) == 377);

// The point attributes; also the raw buffer of the definition "Point".
struct sTMPointAttr
{
    double kp; // kilometres
    double radius1;
    double radius2;
    int32_t setrec; // the SET the point belongs to, 0 for none
    double attr1;
    double attr2;
};
static_assert(sizeof(sTMPointAttr) == 48 && offsetof(sTMPointAttr, setrec) == 24 &&
              offsetof(sTMPointAttr, attr1) == 32 && offsetof(sTMPointAttr, attr2) == 40);

// The line attributes of a SET; also the raw buffer of the definition "Line".
struct sTMLineAttr
{
    int32_t scaled; // set on every read from kpscalefactor
    double kpscalefactor;
    int32_t radiuspoints;
};
static_assert(sizeof(sTMLineAttr) == 24 && offsetof(sTMLineAttr, kpscalefactor) == 8 &&
              offsetof(sTMLineAttr, radiuspoints) == 16);

struct sTMLinkAttr
{
    char hyperlink[256];
    char comment[256];
};
static_assert(sizeof(sTMLinkAttr) == 512);

struct sTMPoint
{
    int32_t record;
    double easting;
    double northing;
    double height;
    sTMPointAttr attr;
    int32_t radiusPoint; // 1 when the point stands in its set with a negative number
};
static_assert(offsetof(sTMPoint, easting) == 8 && offsetof(sTMPoint, attr) == 32 && sizeof(sTMPoint) == 88);

// One segment of a polyline or set; 96 bytes, the record of a route's section.
struct sTMSegment
{
    int32_t record;
    int32_t index; // from 1
    double startEasting;
    double startNorthing;
    double startHeight;
    double endEasting;
    double endNorthing;
    double endHeight;
    double startKP; // kilometres
    double endKP;
    double radius;
    double attr1;
    double attr2;
};
static_assert(sizeof(sTMSegment) == 96 && offsetof(sTMSegment, startEasting) == 8 &&
              offsetof(sTMSegment, startKP) == 56 && offsetof(sTMSegment, attr2) == 88);

// One vertex of a profile line: the polyline it came from, its control
// point (from 1) and that point's two coordinates (distance along the
// section and elevation).
struct sProfileAttr
{
    int32_t record;
    int32_t index;
    double x;
    double y;
};
static_assert(sizeof(sProfileAttr) == 24 && offsetof(sProfileAttr, x) == 8);

// A quick profile: the section from start to end and the vertices collected
// along it.
struct sQuickProfile
{
    double startEasting = 0, startNorthing = 0, endEasting = 0, endNorthing = 0;
    std::vector<sProfileAttr> points;
};

struct sTMLayerInfo
{
    int32_t layer;
    char name[17];
    int32_t colour;
    int32_t colour2;
    BOOL displayed;
    BOOL locked;
    BOOL isolated;
    BOOL current;
    int32_t objects;
    BOOL dtmValid;
};

// The line-information record of a survey line, filled by GetLineInfo.
struct sTMLineInfo
{
    char fileName[260];
    char lineName[81];
    int32_t pointCount;
    int32_t lineType; // 0 point, 1 single line, 2 route
    int32_t zero;
    double startEasting, startNorthing, endEasting, endNorthing;
    double value1, value2;
    double radius;
    double startKP, endKP; // kilometres
    int32_t colour;
    int32_t pointFlag; // -1 for a point, 0 for a line or route
    int32_t record;
};

// The world window of a drawing and its size in pixels.
struct TMViewPort
{
    double west, south, east, north;
    double aspect; // given by the engine with the extents
    int32_t width; // pixels
    int32_t height;
    int32_t extents; // the engine gave extents; plotting needs it
    int32_t value1;  // set to 0 by plotting
    int32_t value2;
};
static_assert(sizeof(TMViewPort) == 64 && offsetof(TMViewPort, width) == 40 && offsetof(TMViewPort, value2) == 56);
