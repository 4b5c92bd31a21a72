/*
 * Declares free functions that turn type codes and definition records into texts, image indexes,
 * defaults and yes/no answers, and others that complete or rescale a record. Functions with an int
 * argument work from the bare code, those with a record pointer work from the whole definition, so
 * a caller that holds just a type can still ask. Texts come back as CString by value, points go
 * through a caller's array of three doubles, and converted records go out through a target
 * pointer. What a call needs besides the record, such as a sound velocity or a unit code, is
 * passed in by the caller.
 */
#pragma once
// Display texts of the survey's type codes, the predicates asked of types and
// definition records, per-observation-type defaults and tree image indexes.
// Stateless; the UI puts the texts and image indexes into its own widgets.
#include "libraries/database/DefRecords.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CObsDefList;
class CSysDefList;
class CNodeDefList;
class CObjDefList;

CString GetCoordinateKindName(int kind, BOOL upper);
CString GetCoordinateKindShortName(int kind, BOOL upper);
CString GetDatumSlotName(int slot, BOOL upper);
CString GetHeightKindName(int kind, BOOL upper);
CString GetTideStrategyTypeName(int type);
CString GetOutputChoiceText(int choice);
CString GetFilterTypeName(int type);
CString GetVesselObjectSelectorName(int selector);
CString GetObjectTypeName(int type);
CString GetNodeTypeName(int type);
CString GetSystemTypeName(int type);
CString GetObservationTypeName(int type, BOOL group, int systemType);

// Resource ids of the tide strategy and output choice texts.
UINT GetTideStrategyTypeStringId(int type);
// Takes the same choice code as GetOutputChoiceText, so a new choice has to be known to both.
UINT GetOutputChoiceStringId(int choice);

CString GetObsDefName(const sObsDef* obs);
CString GetNodeDefName(const sNodeDef* node);
CString GetObjDefName(const sObjDef* obj);
CString GetSysDefName(const sSysDef* sys);
// The pointer's static type picks among the four overloads, so a bare nullptr is ambiguous and
// does not compile; pass a typed null pointer instead. The result is a CString of its own, so a
// temporary may serve as fallback.
CString GetDefNameOr(const sObsDef* obs, const CString& fallback);
CString GetDefNameOr(const sNodeDef* node, const CString& fallback);
CString GetDefNameOr(const sObjDef* obj, const CString& fallback);
CString GetDefNameOr(const sSysDef* sys, const CString& fallback);
CString GetVesselObjectText(int selector, const sObjDef* vessel);

// The result is a float. Widened to double, a value such as 0.1 becomes about 0.1000000015, so
// compare it with a tolerance and not with ==.
float GetObsTypeDefaultStdDev(int type);
float GetObsTypeDefaultTimeout(int type);
int GetObsTypeDefaultUnit(int type);
float GetObsTypeZeroDefault(int type);
// The sound velocity comes in as a double, but the result is narrowed to float, about seven
// significant digits.
float ConvertObsStdDev(int type, int unitCode, double soundVelocity);

int GetObsTypeImageIndex(int type);
// Both flags are BOOL, which is an int, so swapping them compiles without a warning. Keep the
// order movable, then fixed.
int GetNodeTypeImageIndex(int type, BOOL alternateMovable, BOOL alternateFixed);
int GetObjectTypeImageIndex(int type, int objectId);
// The type code is itself the image index, so the system image list must hold its images in type
// code order. No range check is made: 7 gives 7 and -1 gives -1, and a caller with an unknown type
// has to catch it first.
inline int GetSystemTypeImageIndex(int type)
{
    return type;
}

// Predicates on bare type values.
bool is_vessel_object_type(int type);
bool is_subsea_tool_object_type(int type);
bool is_earth_or_space_object_type(int type);
bool is_streamer_or_bundle_object_type(int type);
bool is_not_streamer_or_bundle_object_type(int type);
bool is_pipe_bundle_object_type(int type);
bool is_auxiliary_object_type(int type);
bool is_movable_object_type(int type);
bool is_movable_object_type_except_link(int type);
bool is_rigid_object_type(int type);
bool is_vessel_or_towed_object_type(int type);
bool is_scalar_observation_type(int type, BOOL excludeBearings);
bool is_type_20_22_23(int type);
bool is_type_2_3_21(int type);
bool is_type_51(int type);
bool is_reserved_type(int type);

// Predicates on observation definitions.
bool is_angle_observation(const sObsDef* obs);
bool is_rotation_observation(const sObsDef* obs);
bool is_bearing_observation(const sObsDef* obs);
bool is_grid_direction_observation(const sObsDef* obs);
bool is_internal_observation(const sObsDef* obs);
bool is_generic_observation(const sObsDef* obs);
bool is_gps_observation(const sObsDef* obs);
bool is_differential_correction_observation(const sObsDef* obs);
bool is_usbl_observation(const sObsDef* obs);
bool is_position_observation(const sObsDef* obs);
bool is_rotation_xyz_observation(const sObsDef* obs);
bool is_attitude_observation(const sObsDef* obs);
bool is_heave_observation(const sObsDef* obs);
bool is_range_or_layback_observation(const sObsDef* obs);
bool is_angular_observation(const sObsDef* obs);
bool is_bearing_to_node_observation(const sObsDef* obs);
bool is_bearing_without_node_observation(const sObsDef* obs);
bool is_angle_without_node_observation(const sObsDef* obs);
bool is_speed_without_node_observation(const sObsDef* obs);
bool is_vertical_speed_without_node_observation(const sObsDef* obs);
bool is_heading_observation(const sObsDef* obs);
bool is_pitch_or_rotation_xy_observation(const sObsDef* obs);
bool is_heave_or_depth_observation(const sObsDef* obs);
bool is_height_aiding_observation(const sObsDef* obs);
bool is_vertical_component_observation(const sObsDef* obs);
bool is_height_observation(const sObsDef* obs);
bool is_offset_observation(const sObsDef* obs);
bool is_generic_value_observation(const sObsDef* obs);
bool is_target_observation(const sObsDef* obs);
bool is_swath_observation(const sObsDef* obs);
bool is_sidescan_observation(const sObsDef* obs);
bool is_echosounder_observation(const sObsDef* obs);
bool is_pps_observation(const sObsDef* obs);
bool is_adcp_observation(const sObsDef* obs);
bool is_tide_observation(const sObsDef* obs);
bool is_attitude_or_direction_observation(const sObsDef* obs);
bool is_internal_attitude_observation(const sObsDef* obs);
bool is_tide_or_draft_observation(const sObsDef* obs);
bool is_position_fix_observation(const sObsDef* obs);
bool is_correction_or_angle_observation(const sObsDef* obs);
bool is_computation_observation(const sObsDef* obs);
int GetObsGroupSize(const sObsDef* obs);
int GetObsHeightKind(const sObsDef* obs);

// Predicates on node definitions.
bool is_internal_node(const sNodeDef* node);
// The null rule given for the system and object groups is not stated for nodes or observations, so
// do not count on it here.
bool is_fixed_position_node(const sNodeDef* node);
bool is_movable_node(const sNodeDef* node);
bool is_object_node(const sNodeDef* node);
bool is_node_at_origin(const sNodeDef* node);
bool is_node_off_origin(const sNodeDef* node);

// Predicates on system definitions (false for a null record).
bool is_computed_system(const sSysDef* sys);
bool is_auxiliary_sensor_system(const sSysDef* sys);
bool is_position_system(const sSysDef* sys);
bool is_navigation_system(const sSysDef* sys);
bool is_usbl_or_layback_system(const sSysDef* sys);
bool is_position_or_depth_system(const sSysDef* sys);
bool is_attitude_system(const sSysDef* sys);
bool is_bundle_sensor_system(const sSysDef* sys);
bool is_echosounder_system(const sSysDef* sys);
bool is_sounding_system(const sSysDef* sys);
bool is_singlebeam_echosounder(const sSysDef* sys);
bool is_multibeam_system(const sSysDef* sys);
bool is_sidescan_sonar(const sSysDef* sys);
bool is_magnetometer_system(const sSysDef* sys);
bool is_dredging_system_type(const sSysDef* sys);
bool is_adcp_system(const sSysDef* sys);
bool is_time_pulse_system(const sSysDef* sys);
bool is_output_system_type(const sSysDef* sys);
bool is_computed_attitude_system(const sSysDef* sys);
bool is_computed_height_system(const sSysDef* sys);

// Predicates on object definitions (false for a null record).
bool is_vessel_object(const sObjDef* obj);
bool is_vessel_or_towed_object(const sObjDef* obj);
bool is_auxiliary_object(const sObjDef* obj);
bool is_pipe_bundle_object(const sObjDef* obj);
bool is_streamer_or_bundle_object(const sObjDef* obj);
// Not the plain negation of is_streamer_or_bundle_object: by this group's null rule both are false
// for a null record. Replacing one with the other's negation would turn null into true.
bool is_not_streamer_or_bundle_object(const sObjDef* obj);
bool has_object_links(const sObjDef* obj);
bool is_movable_object(const sObjDef* obj);
bool is_movable_object_except_link(const sObjDef* obj);
bool is_rigid_body_object(const sObjDef* obj);
bool is_real_object(const sObjDef* obj);
bool is_earth_or_space_object(const sObjDef* obj);

// Record functions.
int CompleteObsDefDefaults(sObsDef* obs, BOOL fillStdDev);
// The two flags are plain ints to the compiler, so a swapped pair goes unnoticed; metres come
// first, radians second.
double GetObsDefScale(const sObsDef* obs, BOOL toMetres, BOOL toRadians);
// The source is passed by value, so the function reads from its own copy and target may point to
// the very record that was passed. ConvertObsDefUnit(r, *r, code) is therefore well defined, at
// the price of copying the record for each call. Changing the parameter to a reference would make
// the two alias each other.
sObsDef* ConvertObsDefUnit(sObsDef* target, sObsDef source, int unitCode);
// Passes the source by value for the same reason, so a node can be converted in place.
sNodeDef* ConvertNodeDefUnit(sNodeDef* target, sNodeDef source, int unitCode);
int SetNodeDefaultAttributes(sNodeDef* node);
// Scales a point from one unit code to another by the ratio of their factors
// (the unit front end's GetUnitKindFactor); nothing when the codes are equal,
// a factor is 0 or below, or the ratio is 0 or 1. With decimals of 0 or more
// each value is rounded to that many decimals.
void ScalePointUnits(double xyz[3], int fromCode, int toCode, int decimals);
// The [3] is documentation for the reader: the parameter is a plain pointer, and the compiler does
// not check its length. The caller must supply room for three doubles.
void GetNodePositionInMetres(double xyz[3], const sNodeDef* node);
// The unit code and the angle kind are both int and stand side by side, so check their order at
// each call.
void GetNodePosition(double xyz[3], const sNodeDef* node, int unitCode, int angleKind);
