#pragma once
// The classic datum-transformation engine. A flat definition record
// (sDatumTrafoDef), built from the geodetic header records of a survey
// database, names up to five datums with their ellipsoids, up to four datum
// shifts to the survey datum (slot 0), one map projection, optionally wrapped
// in a local grid, and the two vertical models. CDatumTrafo loads two of the
// datums at a time, a primary and a secondary one, with their ellipsoids,
// projections and the datum shift between them, and converts points between
// coordinate kinds and between those two datums.
//
// Coordinate kinds: 0 geographic (latitude, longitude, ellipsoidal height),
// 1 grid (easting, northing, height in the datum's active projection),
// 2 geocentric, 9 grid of the map projection underneath a local grid.
// Datum selectors: 0 to 4 a slot, -1 the datum GNSS positions arrive in, -2 the
// WGS 84 type datum, -3 the GRS 80 type datum.
//
// An engine serves one thread at a time: its scratch points are shared by all
// its operations and a conversion allocates nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geodesy/classic/GeoPoint.h"

class CHdrList;
class CNodeDefList;
struct sNodeDef;
class CSysDefList;
class CEllipsoid;
class CProjection;
class CDatumShift;
struct sHdrEntry;
struct sCartesianPositionRecord;
namespace Rux::Results
{
struct sNodeResult;
}
using Rux::Results::sNodeResult;
struct sHdrFixedNodeRecord;
struct sHdrDgpsSourceRecord;

inline constexpr int kDatumSlots = 5;
inline constexpr int kDatumShiftSlots = 4;

// The engine's definition record (3080 bytes, little-endian), kept by the
// document and copied whole into the modules' settings buffers.
struct sDatumTrafoDef
{
    int32_t projectionType; // 0 none, 1-27 map projections, 999, 1000 geographical grid
    int32_t localGridKind;  // 0 none, 1001, 1002, 1003
    double parameters[7];   // angles in radians, lengths as stored
    uint8_t zero64[8];
    double localGrid[2][6];
    char projectionName[60]; // the local grid's name when one is defined
    int16_t correctionCode;  // correction grid of the projection
    int16_t correctionType;
    sHdrEllipsoidRecord datums[kDatumSlots]; // slot i holds datum number i + 1
    uint8_t unused592[288];
    sHdrDatumShiftRecord shifts[kDatumShiftSlots]; // entry j - 1 serves slot j, target datum 1
    sHdrDatumEpochRecord epochs[kDatumShiftSlots];
    sHdrDatumShiftExtensionRecord shiftExtensions[kDatumShiftSlots];
    sHdrDatumEpochExtensionRecord epochExtensions[kDatumShiftSlots];
    sDatumDef verticalModels[2]; // chart datum, mean water level
    int32_t wgs84Slot;           // 0-based, -1 none
    uint32_t flags;              // kDatumTrafoGnss
    uint32_t verticalStatus;
    float leapSeconds;
    double unitFactor; // metres per survey unit
};
static_assert(sizeof(sDatumTrafoDef) == 3080);
static_assert(offsetof(sDatumTrafoDef, localGridKind) == 4);
static_assert(offsetof(sDatumTrafoDef, parameters) == 8);
static_assert(offsetof(sDatumTrafoDef, zero64) == 64);
static_assert(offsetof(sDatumTrafoDef, localGrid) == 72);
static_assert(offsetof(sDatumTrafoDef, projectionName) == 168);
static_assert(offsetof(sDatumTrafoDef, correctionCode) == 228);
static_assert(offsetof(sDatumTrafoDef, correctionType) == 230);
static_assert(offsetof(sDatumTrafoDef, datums) == 232);
static_assert(offsetof(sDatumTrafoDef, unused592) == 592);
static_assert(offsetof(sDatumTrafoDef, shifts) == 880);
static_assert(offsetof(sDatumTrafoDef, epochs) == 1232);
static_assert(offsetof(sDatumTrafoDef, shiftExtensions) == 1584);
static_assert(offsetof(sDatumTrafoDef, epochExtensions) == 1744);
static_assert(offsetof(sDatumTrafoDef, verticalModels) == 1904);
static_assert(offsetof(sDatumTrafoDef, verticalModels) + sizeof(sDatumDef) == 2480);
static_assert(offsetof(sDatumTrafoDef, wgs84Slot) == 3056);
static_assert(offsetof(sDatumTrafoDef, flags) == 3060);
static_assert(offsetof(sDatumTrafoDef, verticalStatus) == 3064);
static_assert(offsetof(sDatumTrafoDef, leapSeconds) == 3068);
static_assert(offsetof(sDatumTrafoDef, unitFactor) == 3072);

inline constexpr uint32_t kDatumTrafoGnss = 1; // positions arrive in the WGS 84 datum

// Builder messages (the geodetic setup message table).
inline constexpr int kMsgNoSurveyDatum = 43020;
inline constexpr int kMsgNoSurveyEllipsoid = 43021;
inline constexpr int kMsgInvalidProjection = 43022;
inline constexpr int kMsgChartDatumNeedsWgs84 = 43026;
inline constexpr int kMsgWaterLevelNeedsWgs84 = 43027;
inline constexpr int kMsgGnssNeedsWgs84 = 43028;

// Fills def from the header list; true when the definition is usable. Report
// level 0 is silent, 1 logs failures and checks files, above 1 also checks the
// second vertical model. Datum Shift records that point away from the survey
// datum are reversed in the list. messageId, when given, receives the id of
// the failure or the last warning (0 none).
bool BuildDatumTrafoDef(sDatumTrafoDef* def, CHdrList* list, const CSysDefList* systems, int reportLevel,
                        int* messageId = nullptr);
// Zeroes def (false for null) and gives back the current ellipsoid and
// projection the builder set, when they are still current.
bool ClearDatumTrafoDef(sDatumTrafoDef* def);
bool IsDatumSlotValid(const sDatumTrafoDef* def, int slot);
// The projection a definition names, on the given ellipsoid (a local grid
// owning its base projection when one is defined); null when there is none.
CProjection* CreateProjectionFromDefinition(const sDatumTrafoDef& def, const CEllipsoid* ellipsoid);
int CountDatums(const sDatumTrafoDef& def);

// Step helpers of the builder.
void ResolveShiftMethod(sHdrDatumShiftRecord* shift, sHdrDatumShiftRecord* second);
void MatchShiftToDatums(sHdrDatumShiftRecord* shift, sHdrEllipsoidRecord* source, sHdrEllipsoidRecord* target);
void MatchShiftToDatum(int16_t code, int16_t type, sHdrEllipsoidRecord* datum);
void SetProjectionCorrectionDefaults(const sHdrDatumShiftRecord* shift, sHdrProjectionRecord* projection);

// Record point accessors. Position records are node result records
// (geographic triple in degrees, grid triple, WGS 84 triple); waypoint records
// are fixed-node records (their kind, datum selector, DMS latitude and
// longitude, northing, easting, height); station records are reference
// station records (DMS latitude and longitude, height). Angles are written as
// DMS with seconds from 59.999996 on carried into the minutes.
void ClearPositionRecordTriple(sNodeResult& record, int kind);
void GetStationPoint(double* point, const sHdrDgpsSourceRecord& station, int kind, int radians);
void SetStationPoint(const double* point, sHdrDgpsSourceRecord& station, int kind, int toDegrees);

// Grid and ellipsoid helpers.
double AuthalicRadius(double a, double b);
double MeanScaleFactor(double k1, double k2);
void ScaleValues(double factor, int count, double* values);

class CDatumTrafo
{
public:
    CDatumTrafo();
    CDatumTrafo(const sDatumTrafoDef* def, int primary, int secondary);
    CDatumTrafo(CHdrList* list, const CSysDefList* systems, int primary, int secondary, int reportLevel);
    virtual ~CDatumTrafo();
    CDatumTrafo(const CDatumTrafo& other);
    CDatumTrafo& operator=(const CDatumTrafo& other);
    bool operator==(const CDatumTrafo& other) const;
    bool operator!=(const CDatumTrafo& other) const { return !(*this == other); }

    void SetDefinition(const sDatumTrafoDef* def, int primary, int secondary);
    void SetDefinition(const sDatumTrafoDef* def) { SetDefinition(def, 0, 0); }
    bool InitFromHeaderList(CHdrList* list, const CSysDefList* systems, int primary, int secondary, int reportLevel);
    void SelectDatums(int primary, int secondary);
    void LoadDatums(bool invertShift);
    void Reload();
    void Unload();
    void Clear();

    // 0 nothing loaded, 1 one datum, 2 both (inline: every sounding's separation asks it).
    int GetDefinitionState() const { return !m_ellipsoid[0] ? 0 : m_ellipsoid[1] ? 2 : 1; }
    bool IsDefinitionEqual(const sDatumTrafoDef* def) const;
    void SetWorkingDefinition(const sDatumTrafoDef* def);
    void SetGnssFlag(bool on);
    void SetGeographicMode(bool on);
    bool IsGeographicMode() const { return (m_mode & 1) != 0; }
    void SelectLocalGrid(bool useLocalGrid);
    void SelectPrimaryLocalGrid(bool useLocalGrid);
    void SelectSecondaryLocalGrid(bool useLocalGrid);

    const sDatumTrafoDef& Definition() const { return m_def; }
    int PrimarySlot() const { return m_primary; }
    int SecondarySlot() const { return m_secondary; }
    int Wgs84TypeSlot() const { return m_wgs84TypeSlot; }
    int Grs80TypeSlot() const { return m_grs80TypeSlot; }
    const CEllipsoid* PrimaryEllipsoid() const { return m_ellipsoid[0].get(); }
    const CEllipsoid* SecondaryEllipsoid() const { return m_ellipsoid[1].get(); }
    const CProjection* PrimaryProjection() const { return m_active[0]; }
    const CProjection* SecondaryProjection() const { return m_active[1]; }
    const CDatumShift* Shift() const { return m_shift.get(); }

    // Conversions: the point is converted in place; the result is the change
    // of its third value. 0 with the point unchanged when it is not possible:
    // a value that is not finite, a latitude beyond a pole, or a point that a
    // step of the way (projection, shift, ellipsoid) has no finite answer for,
    // as PROJ refuses these. LastConverted tells whether it was converted.
    double Convert(double* point, int sourceKind, int targetKind, int sourceSelector, int targetSelector, int radians);
    double ConvertXYZ(double* x, double* y, double* z, int sourceKind, int targetKind, int sourceSelector,
                      int targetSelector, int radians);
    int ResolveDatum(int selector) const
    {
        // A loaded slot names itself; the rest take the rules of ResolveSelector.
        return selector >= 0 && (selector == m_primary || selector == m_secondary) ? selector
                                                                                   : ResolveSelector(selector);
    }
    // Whether the last Convert wrote the point.
    bool LastConverted() const { return m_lastConverted; }

    // Node records of type 1 or 2 whose kind differs from targetKind are
    // converted from their own datum into the output datum (the WGS 84 slot
    // when positions arrive in it and it is loaded as the secondary datum,
    // else the primary one), in degrees, and marked with unit code 25. A node
    // the engine cannot convert keeps its values and its kind.
    // The conversions of one target datum (the primary or the secondary one)
    // from the other loaded datum (change set) or from the same datum.
    double ConvertToPrimary(double* point, int sourceKind, int targetKind, bool change, int radians);
    double ConvertToSecondary(double* point, int sourceKind, int targetKind, bool change, int radians);

    // Position records: the record is written only when the conversion was
    // made. A source selector of -1 is the secondary, a target selector of -1
    // the primary datum here.
    double ConvertPositionRecord(sNodeResult* record, int sourceKind, int targetKind, int sourceSelector,
                                 int targetSelector);
    // Geographic (DMS) waypoints get their grid position, grid ones their
    // DMS position, in the record's datum; the height stays.
    double ConvertWaypoint(sHdrFixedNodeRecord* record);
    double GetWgs84HeightChange(const double* point, int kind, int selector, int radians);
    double ConvertPositionToWgs84(const sNodeResult* record, int kind, int selector);
    double FillWgs84Position(sNodeResult* record, int kind, int selector);
    // A node record that carries one kind of position on the survey datum
    // (grid, or geographic) gets the other one, and its WGS 84 position when
    // it has none and the definition has a WGS 84 datum; what the record
    // carries is kept, and so are grid factors it was given. A coordinate
    // pair of exact zeros counts as missing. False when the record has no
    // position or the missing survey-datum kind cannot be converted (the
    // record is then as it came).
    bool CompletePositionRecord(sNodeResult* record);
    // Moves the grid position by speed x time along the course and refreshes
    // its geographic and WGS 84 positions; false when nothing moved.
    bool DeadReckonPosition(sNodeResult* record, double time);
    static void GetRecordPoint(double* point, const sNodeResult& record, int kind, int radians);
    static void SetRecordPoint(const double* point, sNodeResult& record, int kind, int toDegrees);
    // Kind -1 is the record's own kind; nonzero for a kind without a point.
    static int GetRecordPointEx(double* point, const sHdrFixedNodeRecord& record, int kind, int radians);
    static void SetRecordPointEx(const double* point, sHdrFixedNodeRecord& record, int kind, int toDegrees);

    // Grid factors of a datum's active projection: convergence (radians, or
    // degrees with the flag 0) and point scale factors along the easting and
    // the northing axis, cached per loaded datum. Grid kind 9 asks the map
    // projection underneath a local grid.
    double GetGridConvergence(const double* point, int kind, int datum, int radians);
    double GetGridConvergenceEx(const double* point, int kind, int gridKind, int sourceSelector, int targetSelector,
                                int radians);
    double GetLastGridConvergence(int datum, int radians) const;
    bool ComputeScaleFactors(const double* point, int kind, int gridKind, int sourceSelector, int targetSelector,
                             int radians);
    double GetScaleFactor(const double* point, int kind, int gridKind, int sourceSelector, int targetSelector,
                          int radians);
    double GetScaleFactor(const double* point, int kind, int datum, int radians)
    {
        return GetScaleFactor(point, kind, 1, datum, datum, radians);
    }
    double GetCachedScaleFactor(int datum) const;
    double GetScaleFactorX(int datum) const;
    double GetScaleFactorY(int datum) const;
    double GetLineScaleFactor(const double* first, const double* second, int kind, int datum, int radians);
    // The projection's two-point computation for the flag bits asked; outputs
    // scale, scale across, convergence and arc-to-chord at both ends.
    bool ComputeGridLine(const double* first, const double* second, double* out, int flags, int kind, int datum,
                         int radians);
    // Geodesics on the datum's ellipsoid; the back azimuth is the azimuth
    // from the end point to the start. False when the datum has no ellipsoid.
    bool GeodesicDirect(double latitude, double longitude, double azimuth, double distance, double* out, int datum,
                        int radians);
    bool GeodesicInverse(double latitude1, double longitude1, double latitude2, double longitude2, double* out,
                         int datum, int radians);
    bool GridGeodesicDirect(double easting, double northing, double height, double azimuth, double distance,
                            double* out, int datum, int radians);
    // Distance and the azimuth at the first point between two grid points.
    bool GridGeodesicInverse(const double* first, const double* second, double* out, int datum, int radians);
    double GetEarthRate(const double* point, int kind, int datum, int radians);
    bool ToLocalEnu(const double* origin, double* vector, int kind, int datum, int radians);
    bool GridDifference(const double* origin, double* second, int kind, int datum, int radians);
    // The same services at a node record's geocentric triple, in the node's
    // own datum.
    double GetGridConvergence(const sNodeDef& node, int datum, int radians);
    double GetScaleFactor(const sNodeDef& node, int datum, int radians);
    bool ToLocalEnu(const sNodeDef& origin, double* vector, int datum, int radians);
    bool GridDifference(const sNodeDef& origin, double* second, int datum, int radians);
    double FillPositionFromGeographic(sNodeResult* record, const sNodeResult* reference, int datum);
    double FillPositionFromGrid(sNodeResult* record, const sNodeResult* reference, int datum);

    bool ConvertNode(sNodeDef& node, int targetKind);
    bool ConvertNodes(CNodeDefList& nodes, int targetKind);
    int NodeOutputDatum() const;
    static double* ToDegrees(double* point);
    static double* ToRadians(double* point);
    static double* SwapXY(double* point);

    // Node records built from header records 204 and 200 through the engine:
    // geocentric in the output datum (DatumNodes.cpp).
    bool MakeNodeFromWaypoint(const sHdrEntry& record204, sNodeDef* node);
    bool MakeNodeFromStation(const sHdrEntry& record200, sNodeDef* node);
    // A node result from a geocentric node, in the datum of the selector.
    bool FillResultFromNode(const sNodeDef& node, Rux::Results::sNodeResult& result, int selector);
    // The same from a geocentric solution, with its covariance rotated into
    // local and grid axes; false below three dimensions.
    bool FillResultFromNodeWithCovariance(const sCartesianPositionRecord& solution, Rux::Results::sNodeResult& result,
                                          int selector);
    // Covariances (packed) at a geographic point in radians.
    static void RotateCovarianceEcefToLocal(const CGeographicPoint& point, const double* q, double* result, int size);
    static void RotateCovarianceToGrid(const CGeographicPoint& point, const CProjection& projection, const double* q,
                                       double* result, int size);

    // Names of a definition's parts for listings (DatumNames.cpp): "Survey
    // Datum" or "Undefined" where a part is missing.
    static std::string GetDatumName(const sDatumTrafoDef* def, int slot);
    static std::string GetSpheroidName(const sDatumTrafoDef* def, int slot);
    static std::string GetTransformationName(const sDatumTrafoDef* def, int index);
    static std::string GetProjectionName(const sDatumTrafoDef* def, const char* extra = nullptr);
    static std::string GetGridName(const sDatumTrafoDef* def, const char* extra = nullptr);
    // The primary projection's UTM zone (0 written first); true for UTM without a local grid.
    bool GetUtmZone(int& zone) const;

private:
    int ResolveSelector(int selector) const;
    // One loaded datum: its objects and scratch points. Index 0 primary, 1 secondary.
    struct Side
    {
        CCartesianPoint geocentric;
        CGeographicPoint geographic;
        CGridPoint grid;
    };

    void Reset();
    void FreeLoaded();
    void Bind();
    void LoadSide(int side, int slot);
    void ChoosePairAnew();
    bool ActivateBase(int side, bool base);
    void LoadGeocentric(const double* in, int s, int t);
    bool GeographicShift() const;
    bool ShiftGeographic(int s, int t);
    bool ShiftGeocentric(int s, int t, bool geocentricOut);
    // Into side t's geographic point from the input of kind `kind` on side s.
    bool ToGeographic(const double* in, int kind, int s, int t, bool change, int radians);
    bool ToGeocentric(const double* in, int kind, int s, int t, bool change, int radians);
    double ConvertSimple(double* point, int sourceKind, int targetKind, int s, int t, bool change, int radians);
    double ConvertInto(double* point, int sourceKind, int targetKind, int t, bool change, int radians);
    // Side (0 primary, 1 secondary) of a selector, -1 when nothing is loaded.
    int SideOf(int selector) const;
    int LoadedSideOfSlot(int selector) const;
    // Point scale factors of side t's active projection at its geographic
    // point (grid point `grid`); convergence into the cache as well.
    void ProjectionFactors(int t, const double* grid, double& k1, double& k2);
    double FillPositionFactors(sNodeResult* record, const sNodeResult* reference, int t, double result);

    sDatumTrafoDef m_def{};
    sDatumTrafoDef m_saved{};
    int m_primary = 0;
    int m_secondary = 0;
    int m_wgs84TypeSlot = -1;
    int m_grs80TypeSlot = -1;
    unsigned m_mode = 0;
    std::unique_ptr<CEllipsoid> m_ellipsoid[2];
    std::unique_ptr<CDatumShift> m_shift;
    std::unique_ptr<CProjection> m_projection[2]; // owned: the local grid when there is one
    CProjection* m_active[2] = {nullptr, nullptr};
    CProjection* m_localGrid[2] = {nullptr, nullptr};
    Side m_side[2];
    double m_convergence[2] = {0.0, 0.0};
    double m_scale[2][2] = {{1.0, 1.0}, {1.0, 1.0}};
    double m_scratch[3] = {0.0, 0.0, 0.0};
    bool m_warnedNoShift = false;
    bool m_lastConverted = false;
};
