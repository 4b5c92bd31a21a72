/*
 * Declares lookups that take the list as const and repairs that take it by plain reference, so the
 * signature shows which calls can alter records. Ellipsoid numbers are 1-based as stored, and the
 * functions ending in Index give them less one. Digits at the end of a buffer's name are the bytes
 * the caller must provide.
 */
#pragma once
// Geodetic and unit records of the header list: ellipsoids, datum shifts and
// epochs, projection, local grid, chart datum, survey unit; the queries and the
// repairs run after loading. Free functions over a CHdrList.
#include <string>

#include "libraries/database/DefRecords.h"
#include "libraries/database/HdrList.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

// Queries
const void* FindEllipsoid(const CHdrList& list, int number);
BOOL HasEllipsoidOne(const CHdrList& list);
int EllipsoidOneStatus(const CHdrList& list); // 0 when one exists, -1 otherwise
// number is written even on failure, when it becomes 0.
BOOL FindWgs84Ellipsoid(const CHdrList& list, int& number, BOOL allowGrs80);
int GetWgs84EllipsoidIndex(const CHdrList& list, BOOL allowGrs80);
BOOL FindGrs80Ellipsoid(const CHdrList& list, int& number, BOOL allowItrf);
BOOL FindItrfEllipsoid(const CHdrList& list, int& number, const std::string& name);
CString GetDatumName(const CHdrList& list, int number);

// For the six pair functions below, (a, b) and (b, a) are the same request.
BOOL HasDatumShift(const CHdrList& list, int a, int b);       // records 206
BOOL HasDatumShiftValues(const CHdrList& list, int a, int b); // records 188
const void* FindDatumShift(const CHdrList& list, int a, int b);
const void* FindDatumShiftValues(const CHdrList& list, int a, int b);
const void* FindDatumEpoch(const CHdrList& list, int a, int b);
const void* FindDatumEpochValues(const CHdrList& list, int a, int b);

int GetSystemEllipsoidNumber(const CHdrList& list, const sSysDef* system);
const void* FindSystemEllipsoid(const CHdrList& list, const sSysDef* system);
// Gives 0, not -1, when the system has no ellipsoid.
int GetSystemEllipsoidIndex(const CHdrList& list, const sSysDef* system);
int GetGnssSystemNumber(const CHdrList& list, const sSysDef* system);

int GetProjectionType(const CHdrList& list);
int GetLocalGridNumber(const CHdrList& list);
// Any of the three buffers may be null; FALSE can still leave some of them filled.
BOOL GetProjection(const CHdrList& list, void* projection80, void* localGrid176, void* parameters64);

BOOL GetSurveyUnitRecord(const CHdrList& list, void* buffer48);
CString GetSurveyUnitName(const CHdrList& list);
// On failure the 576 bytes are cleared, so earlier contents are lost.
BOOL GetChartDatumModel(const CHdrList& list, void* model576, BOOL second);
BOOL GetGnssHeightModel(const CHdrList& list, void* model576, int systemNumber, int id);
BOOL GetGnssHeightModel(const CHdrList& list, void* model576, const sSysDef* system);

CString CoordinateKindText(int kind, BOOL withWord);
CString UnitText(int quantityType, BOOL longName);

// Changes
void RenumberEllipsoid(CHdrList& list, int oldNumber, int newNumber);
void RenumberGnssSystem(CHdrList& list, int oldNumber, int newNumber);
BOOL SetCurrentDatumEpoch(CHdrList& list, BOOL all);
// all replaces valid epochs too; otherwise only those before 1900 are set.
BOOL SetDatumEpoch(CHdrList& list, double epoch, BOOL all);
void AddDefaultDatumShift(CHdrList& list);
void CompleteDatumShifts(CHdrList& list);
void UpgradeProjection(CHdrList& list);
// Run it after ellipsoids were removed, once for each kind.
BOOL ResetEllipsoidIndices(CHdrList& list, int recId); // 258, 205 or 204
void NormaliseChartDatum(CHdrList& list);
void ApplyEllipsoidUnits(CHdrList& list);
void ClearLinks(CHdrList& list);
