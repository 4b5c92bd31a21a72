#pragma once
// The files grid geoid models are kept in: the prepared model file (six
// float32 extents and the node values, rows from the north), the Surfer binary
// grid written from model libraries, and the headers of the provider binary
// grids that are read in place or imported. The header readers are shared by
// the opening of a model file and by the import of a provider grid, so that a
// layout is understood the same way by both.
#include <cstdint>
#include <string>

#include "libraries/geodesy/geoid/GeoidFileIo.h"

// The prepared model file's header: axis-1 minimum, maximum, spacing, then
// axis 2; arc-seconds for angular grids, metres for metric ones.
struct PreparedGridHeader
{
    float extents[6];
};
static_assert(sizeof(PreparedGridHeader) == 24, "the prepared model file's header is 24 bytes");

// The Surfer binary grid's header; values follow row by row from the axis-1
// minimum, each row from the axis-2 minimum.
#pragma pack(push, 1)
struct SurferGridHeader
{
    char tag[4];      // "DSBB"
    uint16_t columns; // axis 2
    uint16_t rows;    // axis 1
    double axis2Min, axis2Max, axis1Min, axis1Max;
    double valueMin, valueMax;
};
#pragma pack(pop)
static_assert(sizeof(SurferGridHeader) == 56, "the Surfer grid header is 56 bytes");

// Header faults of the binary layouts, each with the message the program logs.
enum class GridHeaderFault
{
    None,
    Short,           // "Unable to read from file: %s"
    NotLittleEndian, // "Binary format not little-endian %s"
    DataSize,        // "Binary data size not 4 bytes %s"
    GridLines,       // "Number of grid lines invalid %s"
    Unsupported,     // "Grid file format not yet supported %s"
};
// The message of a fault with the (shortened) file name put in.
std::string GridHeaderFaultText(GridHeaderFault fault, const std::string& name);

// What a binary grid header says.
struct BinaryGridLayout
{
    double extents[6] = {}; // degrees or metres, in extents order
    int32_t storageOrder = 0;
    int32_t valueType = 0; // 0 float32, 2 int32
    int32_t byteOrder = 0; // -1 big-endian
    int64_t dataOffset = 0;
    double factor = 0.0; // 0: keep the model's
    bool hasNoData = false;
    double noData = -999.0;
    bool vertcon = false;                 // a gtx named as a VERTCON grid: millimetres, opposite sign
    uint32_t rawRows = 0, rawColumns = 0; // the counts the header states (ngs, dsbb, gtx)
};

// Reads the header of a binary grid of file option format (10, 12, 13, 16,
// 17, 19, 20, 25, 28) from file. The counts a header states are checked
// against the bytes the file holds, so that no later step allocates for
// values that are not there. fileName decides the VERTCON rule of gtx files.
GridHeaderFault ReadBinaryGridHeader(const GeoidDataFile& file, int format, const std::string& fileName,
                                     BinaryGridLayout& out);
