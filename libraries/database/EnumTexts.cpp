#include "libraries/database/EnumTexts.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "libraries/core/UnitFrontEnd.h"
#include "platform/suite/ResourceStrings.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

struct Span
{
    int lo, hi;
    constexpr Span(int v) : lo(v), hi(v) {}
    constexpr Span(int a, int b) : lo(a), hi(b) {}
};

bool In(int v, std::initializer_list<Span> spans)
{
    for (const Span& s : spans)
        if (v >= s.lo && v <= s.hi)
            return true;
    return false;
}

CString Upper(CString s, BOOL upper)
{
    if (upper)
        s.MakeUpper();
    return s;
}

CString WithNumber(const char* prefix, int v)
{
    CString s;
    s.Format("%s%d", prefix, v);
    return s;
}

CString NameOf(const char* field, size_t size)
{
    CString s;
    s.Format("%s", std::string(field, strnlen(field, size)).c_str());
    return s;
}

bool NoToNode(const sObsDef* o)
{
    return o->toNode <= 0;
}

} // namespace

CString GetCoordinateKindName(int kind, BOOL upper)
{
    const char* t = "Undefined";
    switch (kind)
    {
    case 0: t = "Geographic"; break;
    case 1: t = "Local Grid"; break;
    case 2: t = "ECEF X,Y,Z"; break;
    case 9: t = "Projection"; break;
    default: break;
    }
    return Upper(t, upper);
}

CString GetCoordinateKindShortName(int kind, BOOL upper)
{
    const char* t = "???";
    switch (kind)
    {
    case 0: t = "Geo"; break;
    case 1: t = "Grid"; break;
    case 2: t = "ECEF"; break;
    case 9: t = "Proj"; break;
    default: break;
    }
    return Upper(t, upper);
}

CString GetDatumSlotName(int slot, BOOL upper)
{
    switch (slot)
    {
    case -3: return Upper("GRS80", upper);
    case -2: return Upper("WGS84", upper);
    case -1: return Upper("Auto", upper);
    case 0: return Upper("Survey", upper);
    default: return Upper(WithNumber("Datum", slot + 1), upper);
    }
}

CString GetHeightKindName(int kind, BOOL upper)
{
    switch (kind)
    {
    case 0: return Upper("Datum", upper);
    case 1: return Upper("Geoid", upper);
    case 2: return Upper("Level", upper);
    case 9: return Upper("Setup", upper);
    default: return Upper(WithNumber("Height", kind), upper);
    }
}

UINT GetTideStrategyTypeStringId(int type)
{
    switch (type)
    {
    case 1: return 20100;
    case 2: return 20464;
    case -2: return 20101;
    case -3: return 20465;
    case -1: return 20082;
    case -9: return 20115;
    case 0: return 20461;
    default: return 20154;
    }
}

UINT GetOutputChoiceStringId(int choice)
{
    if (choice == 0)
        return 20151;
    if (choice == 1)
        return 20082;
    if (choice >= 2 && choice <= 10)
        return UINT(20466 + (choice - 2));
    if (choice == 11)
        return 20484;
    if (choice == 12)
        return 20482;
    if (choice == -1)
        return 20157;
    return 20154;
}

CString GetFilterTypeName(int type)
{
    switch (type)
    {
    case 0: return "Mean Filter";
    case 1: return "Median Filter";
    case 2: return "Gate Filter";
    default: return "Undefined";
    }
}

CString GetVesselObjectSelectorName(int selector)
{
    switch (selector)
    {
    case 0: return "Own Vessel Object";
    case 1: return "Vessel Object Id";
    case -1: return "Master Vessel Object";
    case -2: return "Mean of All Objects";
    default: return "Undefined";
    }
}

CString GetObjectTypeName(int type)
{
    switch (type)
    {
    case 0: return "Vessel";
    case 1: return "Streamer";
    case 2: return "Gun Array";
    case 3: return "Towed Object";
    case 10: return "Survey Vessel";
    case 11: return "ROV, AUV, Towhead";
    case 12: return "Dredging Tool";
    case 13: return "Pipe Bundle";
    case 14: return "Towed Fish";
    case 15: return "Link Tool";
    case 20: return "Benchmark";
    case 21: return "Anchor";
    case 101: return "Earth";
    case 102: return "Space";
    default: return "Undefined";
    }
}

CString GetNodeTypeName(int type)
{
    switch (type)
    {
    case 1: return "DCS Station";
    case 2: return "Fixed Node";
    case 3: return "Constrained Node";
    case 4: return "Variable Node";
    case 5: return "Satellite Vehicle";
    default: return "Undefined";
    }
}

CString GetSystemTypeName(int type)
{
    static const char* const names[] = {
        "Undefined",
        "Singlebeam Echosounder",
        "USBL System",
        "Pitch Roll Heave Sensor",
        "Streamer Compass",
        "Gyro Compass",
        "Auxiliary Seismic Channel",
        "Streamer Depth Sensor",
        "Gun Array Depth Sensor",
        "Gun Array Pressure Sensor",
        "Surface Navigation System",
        "Satellite Navigation System",
        "Position Navigation System",
        "Differential Corrections System",
        "External Header System",
        "Output System",
        "Offset System",
        "Closure Output System",
        "Time Synchronization System",
        "P5/94 Generator",
        "Multibeam Echosounder",
        "Gun Controller",
        "Tide Gauge",
        "Miscellaneous System",
        "Layback System",
        "Sidescan Sonar (old)",
        "Multi-Transducer Echosounder",
        "Sidescan Sonar",
        "Eventing System",
        "Dredging System",
        "Speed Log",
        "Underwater Sensor",
        "AIS System",
        "ARPA System",
        "Sound Velocity Profile System",
        "Magnetometer",
        "Dredging Sensor",
        "Bundle Gyro Compass",
        "Bundle Depth Sensor",
        "Bundle Auxiliary Sensor",
        "Rotation Angle Sensor",
        "Computed Attitude",
        "Acceleration Velocity Sensor",
        "PPS Pulse System",
        "Sub Bottom Profiling",
        "Acoustic Doppler Current Profiler",
        "Computed Height",
    };
    static_assert(sizeof(names) / sizeof(names[0]) == 47);
    if (type < 0 || type > 46)
        return "Undefined";
    return names[type];
}

CString GetObservationTypeName(int type, BOOL group, int systemType)
{
    // Multi-component observations: the group name first, the component second.
    struct Pair
    {
        int type;
        const char* group;
        const char* single;
    };
    static const Pair pairs[] = {
        {30, "Position", "Latitude"},
        {31, "Position", "Longitude"},
        {32, "Position", "Height"},
        {37, "Offset (X, Y, Z)", "Offset (X)"},
        {38, "Offset (X, Y, Z)", "Offset (Y)"},
        {39, "Offset (X, Y, Z)", "Offset (Z)"},
        {43, "USBL (dX, dY, dZ)", "USBL (dX)"},
        {44, "USBL (dX, dY, dZ)", "USBL (dY)"},
        {45, "USBL (dX, dY, dZ)", "USBL (dZ)"},
        {46, "Pitch, Roll and Heave", "Pitch"},
        {47, "Pitch, Roll and Heave", "Roll"},
        {48, "Pitch, Roll and Heave", "Heave"},
        {68, "Position", "Easting"},
        {69, "Position", "Northing"},
        {92, "Rotation (X, Y, Z)", "Rotation (X)"},
        {93, "Rotation (X, Y, Z)", "Rotation (Y)"},
        {94, "Rotation (X, Y, Z)", "Rotation (Z)"},
    };
    for (const Pair& p : pairs)
        if (p.type == type)
            return group ? p.group : p.single;
    if (type == 52)
        return systemType == 36 ? "Hopper Level" : "ROV Altitude";

    static const char* const names[] = {
        "Undefined",
        "Range",
        "Hyperbolic (Phase Difference)",
        "Hyperbolic (Time Difference)",
        "Pseudo-Range (Common Clock Bias)",
        "Pseudo-Range (Clock Bias per Range)",
        "Differential Observation",
        "Composite Observation",
        "Angle",
        "Direction",
        "Bearing (Magnetic)",
        "Bearing (True)",
        "Differential Bearing (True)",
        "Bearing (Grid)",
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr, // 14-19
        "GPS Pseudo-Range",
        "GPS Code Phase",
        "GPS Carrier Phase",
        "GPS Doppler Frequency",
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr, // 24-29
        nullptr,
        nullptr,
        nullptr, // 30-32 are pairs
        "Differential Correction",
        "Fix Number",
        "Ephemerides",
        "Cycle Time",
        nullptr,
        nullptr,
        nullptr, // 37-39 pairs
        "Height Aiding",
        "Ionospheric Data",
        "Meteo Data",
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr, // 43-48 pairs
        "Vertical Angle",
        "Singlebeam",
        "ROV Depth",
        nullptr /* 52 */,
        "P5/94 Code",
        "Multibeam",
        "Gun Control",
        "Speed",
        "Course",
        "Heartbeat Time",
        "Tide",
        "Layback Old",
        "Generic",
        "Sidescan Old",
        "Raw Data",
        "Multibeam (dX)",
        "Multibeam (dZ)",
        "Delta Position",
        "Position Speed",
        nullptr,
        nullptr, // 68, 69 pairs
        "Revolution",
        "Squat",
        "Froude",
        "Multi-Transducer",
        "Sidescan",
        "Generic Event",
        "Dredging",
        "Vertical Speed",
        "AIS Target",
        "ARPA Target",
        "Magnetic Field",
        "Sound Velocity",
        "Density",
        "Mixture Velocity",
        "Status",
        "Flag",
        "Weight",
        "Volume",
        "Draft",
        "Device Control",
        "Echosounder Raw Samples",
        "Pressure",
        nullptr,
        nullptr,
        nullptr, // 92-94 pairs
        "Rate-of-Turn",
        "Water Column Data",
        "Layback",
        "Multibeam Snippets",
        "Acceleration (X)",
        "Acceleration (Y)",
        "Acceleration (Z)",
        "Velocity (X)",
        "Velocity (Y)",
        "Velocity (Z)",
        "Rate-of-Turn (X)",
        "Rate-of-Turn (Y)",
        "Rate-of-Turn (Z)",
        "Easting Speed",
        "Northing Speed",
        "PPS Timetag",
        "PPS Pulse",
        "SBP Data",
        "ADCP Speed",
    };
    static_assert(sizeof(names) / sizeof(names[0]) == 114);
    if (type < 0 || type > 113 || names[type] == nullptr)
        return "Undefined";
    return names[type];
}

CString GetObsDefName(const sObsDef* obs)
{
    return obs ? NameOf(obs->name, sizeof obs->name) : CString();
}
CString GetNodeDefName(const sNodeDef* node)
{
    return node ? NameOf(node->name, sizeof node->name) : CString();
}
CString GetObjDefName(const sObjDef* obj)
{
    return obj ? NameOf(obj->name, sizeof obj->name) : CString();
}
CString GetSysDefName(const sSysDef* sys)
{
    return sys ? NameOf(sys->name, sizeof sys->name) : CString();
}
CString GetDefNameOr(const sObsDef* obs, const CString& fallback)
{
    return obs ? GetObsDefName(obs) : fallback;
}
CString GetDefNameOr(const sNodeDef* node, const CString& fallback)
{
    return node ? GetNodeDefName(node) : fallback;
}
CString GetDefNameOr(const sObjDef* obj, const CString& fallback)
{
    return obj ? GetObjDefName(obj) : fallback;
}
CString GetDefNameOr(const sSysDef* sys, const CString& fallback)
{
    return sys ? GetSysDefName(sys) : fallback;
}

CString GetVesselObjectText(int selector, const sObjDef* vessel)
{
    if (!vessel)
        return "???";
    if (selector == 0 || selector == vessel->id)
        return GetObjDefName(vessel);
    if (selector > 0)
        return WithNumber("Vessel Object ", selector);
    return GetVesselObjectSelectorName(selector);
}

float GetObsTypeDefaultStdDev(int t)
{
    if (t == -1)
        return 999.0f;
    if (t < 0 || t > 113)
        return 1.0f;
    if (In(t, {0, {34, 36}, 41, 42, 53, 55, 72, 75, 76, 78, 79, 84, 85, 89, 90, 96, 98, 112}))
        return 0.0f;
    if (In(t, {{2, 7}, {14, 19}, {22, 29}, 32, {43, 45}, 57, 61, 63, 70, 86, 87, 97}))
        return 1.0f;
    if (In(t, {{10, 13}, 30, 31, 68, 69, 95}))
        return 0.5f;
    if (In(t, {20, 21, 33}))
        return 0.7f;
    if (In(t, {{37, 39}, 58, 91}))
        return 0.01f;
    if (In(t, {{46, 49}, 54, 64, 65, 71, 81, 83}))
        return 0.05f;
    if (t == 60)
        return 2.0f;
    if (In(t, {80, {99, 101}, {105, 107}, 110, 111}))
        return 0.001f;
    if (t == 82)
        return 0.02f;
    return 0.1f;
}

float GetObsTypeDefaultTimeout(int t)
{
    if (t < 0 || t > 113)
        return 10.0f;
    if (In(t, {1, {8, 13}, {20, 23}, {30, 32}, 40, 49, 51, 52, 56, {66, 72}, 77, 81, 88, {91, 95}}))
        return 5.0f;
    if (In(t, {{2, 7}, {14, 19}, {24, 29}, 33, {43, 45}, 60, 61, 97}))
        return 10.0f;
    if (In(t, {{46, 48}, {99, 109}}))
        return 1.0f;
    if (In(t, {59, 78, 79}))
        return 60.0f;
    return 0.0f;
}

int GetObsTypeDefaultUnit(int t)
{
    if (In(t, {1,  6,  7,  20,       21, 32, 33, {37, 40}, {43, 45}, 48, {50, 52}, 54,
               59, 60, 62, {64, 66}, 68, 69, 71, 73,       74,       88, 97}))
        return 0;
    if (In(t, {2, 22}))
        return 10;
    if (In(t, {{3, 5}, 34, 36, 58}))
        return 8;
    if (In(t, {{8, 13}, 30, 31, 46, 47, 49, 57, {92, 94}}))
        return 3;
    if (t == 23)
        return 11;
    if (In(t, {56, 67, 77, 81, 83, {102, 104}, 108, 109, 113}))
        return 20;
    if (In(t, {61, 80}))
        return 26;
    if (t == 70)
        return 12;
    if (t == 82)
        return 13;
    if (t == 86)
        return 14;
    if (t == 87)
        return 15;
    if (t == 91)
        return 27;
    if (In(t, {95, {105, 107}}))
        return 18;
    if (In(t, {{99, 101}}))
        return 31;
    return -1;
}

float GetObsTypeZeroDefault(int)
{
    return 0.0f;
}

float ConvertObsStdDev(int type, int unit, double soundVelocity)
{
    const float d = GetObsTypeDefaultStdDev(type);
    auto against = [&](int base) {
        const float to = float(GetUnitKindFactor(unit));
        return to != 0.0f ? d * float(GetUnitKindFactor(base)) / to : d;
    };
    if (In(unit, {1, {19, 25}, 31}))
        return against(0);
    if (In(unit, {{4, 7}, 12, 17, 18}))
        return against(3);
    if (In(unit, {{28, 30}}))
        return against(27);
    if (unit == 8 || unit == 9)
    {
        if (type != 1)
            return d;
        const float v = soundVelocity == 0.0 ? 1485.0f : float(UnitsToMeters(soundVelocity));
        const float s = d / v;
        return unit == 9 ? s * 1000.0f : s;
    }
    return d;
}

int GetObsTypeImageIndex(int t)
{
    switch (t)
    {
    case 1: return 1;
    case 2:
    case 3: return 2;
    case 4:
    case 5: return 3;
    case 6: return 4;
    case 7: return 5;
    case 8: return 6;
    case 9: return 7;
    case 10:
    case 11:
    case 12:
    case 13:
    case 57: return 8;
    case 20:
    case 21:
    case 22:
    case 23: return 9;
    case 49: return 10;
    case 33: return 11;
    case 30: return 12;
    case 31: return 13;
    case 32: return 14;
    case 37: return 15;
    case 38: return 16;
    case 39: return 17;
    case 40:
    case 48: return 18;
    case 46:
    case 92: return 19;
    case 47:
    case 93: return 20;
    case 94: return 21;
    case 43: return 22;
    case 44: return 23;
    case 45: return 24;
    case 50: return 25;
    case 52: return 26;
    case 51: return 27;
    case 53:
    case 75: return 28;
    case 34: return 29;
    case 55: return 30;
    case 59: return 31;
    case 58: return 32;
    case 56: return 33;
    case 60: return 34;
    case 61: return 35;
    case 54: return 36;
    case 62: return 37;
    case 64: return 38;
    case 65: return 39;
    case 66:
    case 67: return 40;
    case 68: return 41;
    case 69: return 42;
    case 95: return 43;
    case 70: return 44;
    case 71: return 45;
    case 72: return 46;
    case 73: return 47;
    case 74:
    case 98: return 48;
    case 77: return 49;
    case 78: return 50;
    case 79: return 51;
    case 36: return 52;
    case 80: return 53;
    case 81: return 54;
    case 82: return 55;
    case 83: return 56;
    case 84: return 57;
    case 85: return 58;
    case 76: return 59;
    case 86: return 60;
    case 87: return 61;
    case 88: return 62;
    case 63:
    case 90: return 63;
    case 91: return 64;
    case 96: return 65;
    case 97: return 66;
    default: break;
    }
    if (t >= 99 && t <= 113)
        return 67 + (t - 99);
    return 0;
}

int GetNodeTypeImageIndex(int type, BOOL alternateMovable, BOOL alternateFixed)
{
    switch (type)
    {
    case 1: return 3;
    case 2: return alternateFixed ? 6 : 1;
    case 3:
    case 4: return alternateMovable ? 5 : 2;
    case 5: return 4;
    default: return 0;
    }
}

int GetObjectTypeImageIndex(int type, int objectId)
{
    switch (type)
    {
    case 0:
    case 10: return objectId == 1 ? 7 : 3;
    case 1: return 4;
    case 2: return 5;
    case 3: return 6;
    case 11: return 10;
    case 12: return 8;
    case 13: return 11;
    case 14: return 9;
    case 15: return 14;
    case 20: return 12;
    case 21: return 13;
    case 101: return 1;
    case 102: return 2;
    default: return 0;
    }
}

bool is_vessel_object_type(int t)
{
    return t == 0 || t == 10;
}
bool is_subsea_tool_object_type(int t)
{
    return In(t, {11, 12, 14});
}
bool is_earth_or_space_object_type(int t)
{
    return t == 101 || t == 102;
}
bool is_streamer_or_bundle_object_type(int t)
{
    return t == 1 || t == 13;
}
bool is_not_streamer_or_bundle_object_type(int t)
{
    return !is_streamer_or_bundle_object_type(t);
}
bool is_pipe_bundle_object_type(int t)
{
    return t == 13;
}
bool is_auxiliary_object_type(int t)
{
    return In(t, {1, 2, 11, 13, 14, 20, 21});
}
bool is_movable_object_type(int t)
{
    return In(t, {{0, 3}, {10, 15}});
}
bool is_movable_object_type_except_link(int t)
{
    return In(t, {{0, 3}, {10, 14}});
}
bool is_rigid_object_type(int t)
{
    return In(t, {0, 2, 3, 10, 11, 12, 14, 15, 20});
}
bool is_vessel_or_towed_object_type(int t)
{
    return In(t, {0, 3, 10});
}

bool is_scalar_observation_type(int t, BOOL excludeBearings)
{
    if (!excludeBearings && In(t, {{10, 13}}))
        return true;
    return In(t, {1, 8, 9, {46, 48}, 51, 56, 61, 77, {81, 83}, {85, 88}, {91, 94}, 97, {99, 109}});
}

bool is_type_20_22_23(int t)
{
    return In(t, {20, 22, 23});
}
bool is_type_2_3_21(int t)
{
    return In(t, {2, 3, 21});
}
bool is_type_51(int t)
{
    return t == 51;
}
bool is_reserved_type(int)
{
    return false;
}

bool is_angle_observation(const sObsDef* o)
{
    return In(o->type, {{8, 13}, 57});
}
bool is_rotation_observation(const sObsDef* o)
{
    return In(o->type, {49, {92, 94}});
}
bool is_bearing_observation(const sObsDef* o)
{
    return In(o->type, {{10, 12}});
}
bool is_grid_direction_observation(const sObsDef* o)
{
    return In(o->type, {13, 57});
}
bool is_internal_observation(const sObsDef* o)
{
    return o && o->number < 0;
}
bool is_generic_observation(const sObsDef* o)
{
    return In(o->type, {{1, 13}, 49, 51, 52, 56, 59, 61, 70, 77, {81, 88}, {91, 95}, 97, {99, 109}});
}
bool is_gps_observation(const sObsDef* o)
{
    return In(o->type, {{20, 23}});
}
bool is_differential_correction_observation(const sObsDef* o)
{
    return o->type == 33;
}
bool is_usbl_observation(const sObsDef* o)
{
    return In(o->type, {{43, 45}});
}
bool is_position_observation(const sObsDef* o)
{
    return In(o->type, {{30, 32}, 68, 69});
}
bool is_rotation_xyz_observation(const sObsDef* o)
{
    return In(o->type, {{92, 94}});
}
bool is_attitude_observation(const sObsDef* o)
{
    return In(o->type, {{46, 48}});
}
bool is_heave_observation(const sObsDef* o)
{
    return o->type == 48;
}
bool is_range_or_layback_observation(const sObsDef* o)
{
    return o->type == 1 || o->type == 97;
}
bool is_angular_observation(const sObsDef* o)
{
    return In(o->type, {{8, 13}, 49, 57, {92, 94}});
}
bool is_bearing_to_node_observation(const sObsDef* o)
{
    return In(o->type, {{10, 13}}) && o->toNode > 0;
}
bool is_bearing_without_node_observation(const sObsDef* o)
{
    return In(o->type, {{10, 13}, 57}) && NoToNode(o);
}
bool is_angle_without_node_observation(const sObsDef* o)
{
    return In(o->type, {8, 11, 13}) && NoToNode(o) && o->number > 0;
}
bool is_speed_without_node_observation(const sObsDef* o)
{
    return In(o->type, {56, 67}) && NoToNode(o) && o->number > 0;
}
bool is_vertical_speed_without_node_observation(const sObsDef* o)
{
    return o->type == 77 && NoToNode(o) && o->number > 0;
}
bool is_heading_observation(const sObsDef* o)
{
    return (In(o->type, {{10, 13}, 57}) && NoToNode(o)) || o->type == 94;
}
bool is_pitch_or_rotation_xy_observation(const sObsDef* o)
{
    return In(o->type, {46, 92, 93});
}
bool is_heave_or_depth_observation(const sObsDef* o)
{
    return o->type == 48 || o->type == 51;
}
bool is_height_aiding_observation(const sObsDef* o)
{
    return In(o->type, {40, 71, 72});
}
bool is_vertical_component_observation(const sObsDef* o)
{
    return In(o->type, {45, 49, 60});
}
bool is_height_observation(const sObsDef* o)
{
    return In(o->type, {20, 32, 40});
}
bool is_offset_observation(const sObsDef* o)
{
    return In(o->type, {{37, 39}});
}
bool is_generic_value_observation(const sObsDef* o)
{
    return o->type == 61;
}
bool is_target_observation(const sObsDef* o)
{
    return o->type == 78 || o->type == 79;
}
bool is_swath_observation(const sObsDef* o)
{
    return In(o->type, {50, 54, 73, 76, 80, 113});
}
bool is_sidescan_observation(const sObsDef* o)
{
    return o->type == 62 || o->type == 74;
}
bool is_echosounder_observation(const sObsDef* o)
{
    return In(o->type, {50, 54, 62, 73, 74, 113});
}
bool is_pps_observation(const sObsDef* o)
{
    return o->type == 110 || o->type == 111;
}
bool is_adcp_observation(const sObsDef* o)
{
    return o->type == 113;
}
bool is_tide_observation(const sObsDef* o)
{
    return o->type == 59;
}
bool is_attitude_or_direction_observation(const sObsDef* o)
{
    return (In(o->type, {{10, 13}, 57}) && NoToNode(o)) || In(o->type, {{46, 48}, 51, {92, 94}});
}
bool is_internal_attitude_observation(const sObsDef* o)
{
    return In(o->type, {{10, 13}, {46, 48}, 51, 57, 88, {91, 94}}) && o->number < 0;
}
bool is_tide_or_draft_observation(const sObsDef* o)
{
    return o->type == 59 || o->type == 88;
}
bool is_position_fix_observation(const sObsDef* o)
{
    return In(o->type, {1, 20, {30, 33}, {37, 40}, {43, 45}, 60, 68, 69, 97}) ||
           (In(o->type, {8, {10, 13}, 49}) && o->toNode > 0);
}
bool is_correction_or_angle_observation(const sObsDef* o)
{
    return is_angle_without_node_observation(o) || is_speed_without_node_observation(o) ||
           is_vertical_speed_without_node_observation(o);
}
bool is_computation_observation(const sObsDef* o)
{
    return is_position_fix_observation(o) || (In(o->type, {{10, 13}, 57}) && NoToNode(o)) ||
           In(o->type, {{46, 48}, 51, {92, 94}, 50, 54, 62, 73, 74, 76, 80, 113});
}

int GetObsGroupSize(const sObsDef* o)
{
    if (o->type == 30 || o->type == 68)
        return 2;
    if (In(o->type, {37, 43, 46}))
        return 3;
    return 0;
}

int GetObsHeightKind(const sObsDef* o)
{
    if (!o)
        return 0;
    if (In(o->type, {32, 40, 46, 47, 48, 52, 59}))
        return 1;
    if (In(o->type, {50, 51, 73}))
        return -1;
    return 0;
}

bool is_internal_node(const sNodeDef* n)
{
    return n && n->number < 0;
}
bool is_fixed_position_node(const sNodeDef* n)
{
    return In(n->type, {1, 2, 5});
}
bool is_movable_node(const sNodeDef* n)
{
    return n->type == 3 || n->type == 4;
}
bool is_object_node(const sNodeDef* n)
{
    return In(n->type, {2, 3, 4});
}
bool is_node_at_origin(const sNodeDef* n)
{
    return n && n->x == 0.0 && n->y == 0.0 && n->z == 0.0;
}
bool is_node_off_origin(const sNodeDef* n)
{
    return n && !is_node_at_origin(n);
}

namespace
{
bool SysIn(const sSysDef* s, std::initializer_list<Span> spans)
{
    return s && In(s->type, spans);
}
bool ObjIn(const sObjDef* o, std::initializer_list<Span> spans)
{
    return o && In(o->type, spans);
}
} // namespace

bool is_computed_system(const sSysDef* s)
{
    return SysIn(s, {0, 16, 41, 46});
}
bool is_auxiliary_sensor_system(const sSysDef* s)
{
    return SysIn(s, {5, 10, {22, 24}, 30, 31, {36, 42}, 46});
}
bool is_position_system(const sSysDef* s)
{
    return SysIn(s, {2, {10, 12}, 24});
}
bool is_navigation_system(const sSysDef* s)
{
    return SysIn(s, {{10, 12}, 31});
}
bool is_usbl_or_layback_system(const sSysDef* s)
{
    return SysIn(s, {2, 24});
}
bool is_position_or_depth_system(const sSysDef* s)
{
    return SysIn(s, {{10, 12}, 24, 31, 38});
}
bool is_attitude_system(const sSysDef* s)
{
    return SysIn(s, {3, 5, 40});
}
bool is_bundle_sensor_system(const sSysDef* s)
{
    return SysIn(s, {{37, 39}});
}
bool is_echosounder_system(const sSysDef* s)
{
    return SysIn(s, {1, 20, {25, 27}});
}
bool is_sounding_system(const sSysDef* s)
{
    return SysIn(s, {1, 20, 26, 29, 35, 45});
}
bool is_singlebeam_echosounder(const sSysDef* s)
{
    return SysIn(s, {1});
}
bool is_multibeam_system(const sSysDef* s)
{
    return SysIn(s, {20});
}
bool is_sidescan_sonar(const sSysDef* s)
{
    return SysIn(s, {25, 27});
}
bool is_magnetometer_system(const sSysDef* s)
{
    return SysIn(s, {35});
}
bool is_dredging_system_type(const sSysDef* s)
{
    return SysIn(s, {29});
}
bool is_adcp_system(const sSysDef* s)
{
    return SysIn(s, {45});
}
bool is_time_pulse_system(const sSysDef* s)
{
    return SysIn(s, {18, 43});
}
bool is_output_system_type(const sSysDef* s)
{
    return SysIn(s, {15});
}
bool is_computed_attitude_system(const sSysDef* s)
{
    return SysIn(s, {41});
}
bool is_computed_height_system(const sSysDef* s)
{
    return SysIn(s, {46});
}

bool is_vessel_object(const sObjDef* o)
{
    return ObjIn(o, {0, 10});
}
bool is_vessel_or_towed_object(const sObjDef* o)
{
    return ObjIn(o, {0, 3, 10});
}
bool is_auxiliary_object(const sObjDef* o)
{
    return ObjIn(o, {1, 2, 11, 13, 14, 20, 21});
}
bool is_pipe_bundle_object(const sObjDef* o)
{
    return ObjIn(o, {13});
}
bool is_streamer_or_bundle_object(const sObjDef* o)
{
    return ObjIn(o, {1, 13});
}
bool is_not_streamer_or_bundle_object(const sObjDef* o)
{
    return o && !In(o->type, {1, 13});
}
bool has_object_links(const sObjDef* o)
{
    return o && o->linkCount > 0;
}
bool is_movable_object(const sObjDef* o)
{
    return ObjIn(o, {{0, 3}, {10, 15}});
}
bool is_movable_object_except_link(const sObjDef* o)
{
    return ObjIn(o, {{0, 3}, {10, 14}});
}
bool is_rigid_body_object(const sObjDef* o)
{
    return ObjIn(o, {0, 2, 3, 10, 11, 12, 14, 15, 20});
}
bool is_real_object(const sObjDef* o)
{
    return o && o->type != 101 && o->type != 102;
}
bool is_earth_or_space_object(const sObjDef* o)
{
    return ObjIn(o, {101, 102});
}

int CompleteObsDefDefaults(sObsDef* obs, BOOL fillStdDev)
{
    if (!obs)
        return 0;
    if (obs->stdDev <= 0.0f && fillStdDev)
        obs->stdDev = ConvertObsStdDev(obs->type, obs->unitCode, 0.0);
    if (obs->scaleFactor == 0.0)
    {
        double s = GetUnitKindFactor(obs->unitCode);
        if (obs->type == 1 && (obs->unitCode == 8 || obs->unitCode == 9))
            s *= obs->valueR;
        obs->scaleFactor = s;
    }
    if (obs->reservedInt96 == 0)
        obs->reservedInt96 = obs->fromNode;
    return 1;
}

double GetObsDefScale(const sObsDef* obs, BOOL toMetres, BOOL toRadians)
{
    double s = GetUnitKindFactor(obs->unitCode);
    if (obs->type == 1 && (obs->unitCode == 8 || obs->unitCode == 9))
        s *= obs->valueR;
    if (toMetres && In(obs->unitCode, {0, 1, {19, 25}, 31}))
        s *= UnitsToMeters(1.0);
    if (toRadians && In(obs->unitCode, {{3, 7}}))
        return s * 0.017453292519943295;
    return s;
}

namespace
{
// The factor of one unit of `from` in `to`; a zero scale on either side is skipped.
double UnitChangeFactor(int from, int to)
{
    double f = 1.0;
    const double a = GetUnitKindFactor(from), b = GetUnitKindFactor(to);
    if (a != 0.0)
        f *= a;
    if (b != 0.0)
        f /= b;
    return f;
}
} // namespace

sObsDef* ConvertObsDefUnit(sObsDef* target, sObsDef source, int unit)
{
    *target = source;
    if (source.type == 89 || source.type == 110 || unit == source.unitCode)
        return target;
    const double f = UnitChangeFactor(source.unitCode, unit);
    target->unitCode = unit;
    target->scaleFactor = source.scaleFactor * f;
    target->quadratic = source.quadratic * f * f;
    target->correction1 = source.correction1 * f;
    target->correction2 = source.correction2 * f;
    target->stdDev = float(source.stdDev * f);
    return target;
}

sNodeDef* ConvertNodeDefUnit(sNodeDef* target, sNodeDef source, int unit)
{
    *target = source;
    if (unit == source.unitCode)
        return target;
    const double f = UnitChangeFactor(source.unitCode, unit);
    target->unitCode = uint8_t(unit);
    if (source.coordinateKind != 0)
    {
        target->x = source.x * f;
        target->y = source.y * f;
    }
    target->z = source.z * f;
    target->sdX = float(source.sdX * f);
    target->sdY = float(source.sdY * f);
    target->sdZ = float(source.sdZ * f);
    return target;
}

int SetNodeDefaultAttributes(sNodeDef* node)
{
    if (!node)
        return 0;
    if (node->attribute0 == 0)
    {
        node->attribute0 = 1;
        node->unitCode = 25;
        node->coordinateKind = 2;
    }
    return 1;
}

void ScalePointUnits(double xyz[3], int fromCode, int toCode, int decimals)
{
    if (fromCode == toCode)
        return;
    const double from = GetUnitKindFactor(fromCode), to = GetUnitKindFactor(toCode);
    if (from <= 0.0 || to <= 0.0)
        return;
    const double ratio = from / to;
    if (ratio == 0.0 || ratio == 1.0)
        return;
    const double step = decimals >= 0 ? std::pow(10.0, decimals) : 0.0;
    for (int i = 0; i < 3; ++i)
    {
        xyz[i] *= ratio;
        if (decimals >= 0)
            xyz[i] = std::round(xyz[i] * step) / step;
    }
}

void GetNodePositionInMetres(double xyz[3], const sNodeDef* node)
{
    xyz[0] = node->x;
    xyz[1] = node->y;
    xyz[2] = node->z;
    ScalePointUnits(xyz, node->unitCode, 25, -1);
}

void GetNodePosition(double xyz[3], const sNodeDef* node, int unitCode, int angleKind)
{
    xyz[0] = node->x;
    xyz[1] = node->y;
    xyz[2] = node->z;
    if (node->unitCode != unitCode)
        ConvertPointUnits(xyz, node->coordinateKind != 0, node->unitCode, unitCode, angleKind, -1);
}

CString GetTideStrategyTypeName(int type)
{
    CString text;
    CRuxResourceStrings::LoadString(GetTideStrategyTypeStringId(type), text);
    return text;
}

CString GetOutputChoiceText(int choice)
{
    CString text;
    CRuxResourceStrings::LoadString(GetOutputChoiceStringId(choice), text);
    return text;
}
