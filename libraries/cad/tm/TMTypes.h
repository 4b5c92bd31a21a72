#pragma once
// The values the TIN and CAD engine (TMEngine.h) speaks in: its statuses, record
// types and lock statuses, its limits, and the settings blocks and drawing
// routines its callers and its parts pass about. Kept apart from the engine so
// that its parts can name them without the engine that holds them.
#include <cstdint>
#include <functional>

namespace Rux::tm
{

enum Status : int
{
    TM_OK = 0,
    TM_ERR_NO_PROJECT = 1, // no project open
    TM_ERR_ARGUMENT = 2,   // an argument out of range
    TM_ERR_NOT_FOUND = 3,  // no such record, point, layer or attribute
    TM_ERR_STORE = 4,      // the project database refused the operation
    TM_ERR_FOREIGN = 5,    // the file is not a project of this engine
    TM_ERR_LOCKED = 6,     // another process holds the project's lock
    TM_ERR_LIMIT = 7,      // the object limit is reached
    TM_ERR_IO = 8,         // the file could not be read or written
    TM_ERR_TYPE = 9,       // the record is of another type
    TM_ERR_EXISTS = 10,    // the file to be made exists already
};

// Record types.
enum RecordType : int
{
    TM_POINT = 1,
    TM_PLINE = 3,
    TM_TEXT = 4,
    TM_SET = 5,
    TM_TABLE = 7,
    TM_ATTRIBUTE = 8,
    TM_BLOCK = 10,
};

// Lock statuses of reading, creating and writing a project.
enum LockStatus : int
{
    TM_LOCK_NONE = 1,          // not locked: this context holds the lock now
    TM_LOCK_UNAVAILABLE = 2,   // the lock file cannot be opened
    TM_LOCK_LOCAL = 3,         // held by another context of this process
    TM_LOCK_OTHER_USER = 4,    // held by a process of another user
    TM_LOCK_OTHER_READING = 5, // (not given by this engine)
    TM_LOCK_OTHER_WRITING = 6, // held by another process of this user
};

inline constexpr double TM_NO_ELEVATION = -9.99e29;
inline constexpr int TM_LAYER_NAME_MAX = 16;
inline constexpr int TM_RECORD_NAME_MAX = 80;
inline constexpr int TM_BLOCK_NAME_MAX = 59;
inline constexpr int TM_TEXT_MAX = 4094;
inline constexpr int TM_VIEWS = 5;
// The first mask bit of each record type: bit (1 << type).
inline constexpr int TM_MASK_ALL = 1983;
// Application id of a project file ('RULD') and its schema version.
inline constexpr int32_t TM_APPLICATION_ID = 0x52554C44;
inline constexpr int32_t TM_SCHEMA_VERSION = 1;
// Versions reported as major * 100 + minor.
inline constexpr int TM_ENGINE_VERSION = 100;
inline constexpr int TM_DBASE_VERSION = 100;

struct TMUnitSettings
{
    double factor = 1.0; // metres per unit
    double value2 = 0.0;
    double value3 = 0.0;
    int letter = 77; // 77 'M' metres, 69 'E' other units
    int value5 = 0;
    int value6 = 0;
    int passed[6] = {};
};

// Contour settings: the first real is the contour interval and the third the
// base level contours are counted from.
struct TMContourSettings
{
    double reals[3] = {};
    int ints[13] = {};
    char texts[3][256] = {};
};

struct TMLinkSettings
{
    double reals[3] = {};
    int ints[10] = {};
    char texts[4][256] = {};
};

// A block insert: its block name, two flags and its placement.
struct TMBlockInsert
{
    char name[TM_BLOCK_NAME_MAX + 1] = {};
    int kind = 0;
    int scaled = 0;
    double values[6] = {}; // x, y, z, scale x, scale y, rotation
};

// Text settings: four integers and seven reals (the first three the position).
struct TMTextSettings
{
    int ints[4] = {};
    double reals[7] = {};
};

struct TMImageInfo
{
    double a = 0, b = 0, c = 0, d = 0;
    int view = 0;
    char name[256] = {};
};

// The routines a plot calls: a pen change (a colour index), a move and a line
// to a pixel, and a point at a pixel.
struct TMGraphicCallbacks
{
    std::function<void(int)> pen;
    std::function<void(int, int)> move;
    std::function<void(int, int)> line;
    std::function<void(int, int)> point;
};

// Display settings: one real and fourteen integers; the tenth is the point
// style (1 dots, 2 and 3 crosses).
struct TMDisplaySettings
{
    double real = 1.0;
    int ints[14] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
};

// A point's label as the engine keeps it (stored little-endian, 64 bytes).
struct TMPointLabel
{
    double reals[5] = {};
    int32_t ints[6] = {};
};
static_assert(sizeof(TMPointLabel) == 64);

} // namespace Rux::tm
