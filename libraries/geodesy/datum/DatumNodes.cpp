// Node records and node results through the datum engine: nodes built from
// header records as geocentric points of the output datum, and node results
// filled from geocentric nodes and solutions with grid position, convergence,
// scale factors, WGS 84 position and covariances in local and grid axes.
#include <cmath>
#include <cstring>
#include <string>

#include "libraries/database/DefRecords.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/NodeCovariance.h"
#include "libraries/geodesy/datum/PositionRecords.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/util/LatLonText.h"
#include "platform/suite/UnitLibrary.h"

using Rux::Results::sNodeResult;

namespace datum_nodes
{
constexpr double kNodeRadToDeg = 57.29577951308232;
constexpr uint8_t kGeocentricMarker = 25;

// Cuts text to N - 1 bytes so the terminator fits: an 8-byte field keeps at most 7 characters. The
// rest of the field is not cleared here; StartNode has zeroed the record beforehand.
template <size_t N> void PutName(char (&field)[N], const std::string& text)
{
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// Zeroes the record before the fixed fields go in, so whatever a caller leaves alone reads as 0.
// The two makers below pass type 2 for waypoints and 1 for stations, then add datum, coordinate
// kind and position themselves.
void StartNode(sNodeDef* node, int32_t number, const std::string& name, int32_t type)
{
    std::memset(static_cast<void*>(node), 0, sizeof *node);
    node->number = number;
    PutName(node->name, name);
    node->attribute0 = 1;
    node->type = type;
    node->objectId = -2;
}

// Bytes 6 to 495 zero, size, type and neutral scale factors.
void ResetResult(sNodeResult& r)
{
    // The first six bytes keep what the caller had there. Zeroed positions matter later:
    // CompletePositionRecord takes a pair of zero coordinates as a missing position.
    std::memset(reinterpret_cast<char*>(&r) + 6, 0, sizeof r - 6);
    r.recordSize = sNodeResult::kSize;
    r.version = sNodeResult::kVersion;
    r.scale1 = 1.0;
    r.scale2 = 1.0;
}
} // namespace datum_nodes
using namespace datum_nodes;

// Builds a geocentric node from either form a waypoint can be stored in. The record's own
// coordinate kind decides which fields are read, and the height field serves both forms. The
// return value is true even for a kind that has no coordinates to convert.
bool CDatumTrafo::MakeNodeFromWaypoint(const sHdrEntry& entry, sNodeDef* node)
{
    using Rec = sHdrFixedNodeRecord;
    const HdrRecordView<Rec> rec(entry);
    StartNode(node, rec.Whole(rec->number), rec.Text(offsetof(Rec, name), Rec::kNameReadLength), 2);
    const int out = NodeOutputDatum();
    // FillResultFromNode later hands this value to Convert as the source datum, so it has to name
    // the datum the triple is converted to below.
    node->referenceIndex = out;
    node->coordinateKind = 2;
    node->unitCode = kGeocentricMarker;
    const int kind = rec.Whole(rec->coordinateKind);
    const int selector = rec.Whole(rec->heightModel.horizontal_datum);
    double p[3] = {0.0, 0.0, 0.0};
    if (kind == 0)
    {
        // Angles go in as radians to match the last argument (1) of the Convert call; the height
        // is passed as stored.
        p[0] = DmsToRadians(rec.Whole(rec->geographicX));
        p[1] = DmsToRadians(rec.Whole(rec->geographicY));
        p[2] = rec.Whole(rec->height);
    }
    else if (kind == 1 || kind == 9)
    {
        p[0] = rec.Whole(rec->gridX);
        p[1] = rec.Whole(rec->gridY);
        p[2] = rec.Whole(rec->height);
    }
    else
        return true; // nothing to convert: the triple stays zero
    // Converts p in place from the waypoint's own horizontal datum to geocentric (kind 2) in the
    // output datum. Kinds 1 and 9 share the grid fields, but the kind is passed on unchanged so
    // that Convert can tell them apart.
    Convert(p, kind, 2, selector, out, 1);
    node->x = p[0];
    node->y = p[1];
    node->z = p[2];
    return true;
}

// Works like MakeNodeFromWaypoint without the choice of kind: a station is read as latitude,
// longitude and height. Its datum comes from the ellipsoid number, which DatumSlot turns into the
// selector Convert expects.
bool CDatumTrafo::MakeNodeFromStation(const sHdrEntry& entry, sNodeDef* node)
{
    using Rec = sHdrDgpsSourceRecord;
    const HdrRecordView<Rec> rec(entry);
    StartNode(node, rec.Whole(rec->number), rec.Text(offsetof(Rec, name), Rec::kNameReadLength), 1);
    const int out = NodeOutputDatum();
    node->referenceIndex = out;
    node->coordinateKind = 2;
    node->unitCode = kGeocentricMarker;
    double p[3] = {DmsToRadians(rec.Whole(rec->geographicX)), DmsToRadians(rec.Whole(rec->geographicY)),
                   rec.Whole(rec->height)};
    Convert(p, 0, 2, Rec::DatumSlot(rec.Whole(rec->ellipsoidNumber)), out, 1);
    node->x = p[0];
    node->y = p[1];
    node->z = p[2];
    return true;
}

// The point supplies the latitude and longitude that orient the local axes; its height plays no
// part. FillResultFromNodeWithCovariance passes the point FillPosition produced, in radians.
void CDatumTrafo::RotateCovarianceEcefToLocal(const CGeographicPoint& point, const double* q, double* result, int size)
{
    ::RotateCovarianceLatLon(point.Latitude, point.Longitude, q, result, size, true);
}

// Goes from geocentric to grid axes in one call, taking the meridian convergence from the
// projection at this point. FillResultFromNodeWithCovariance takes two steps instead, because it
// also stores the local matrix.
void CDatumTrafo::RotateCovarianceToGrid(const CGeographicPoint& point, const CProjection& projection, const double* q,
                                         double* result, int size)
{
    ::RotateCovarianceEcefToGrid(point.Latitude, point.Longitude, projection.Convergence(point), q, result, size, true);
}

namespace datum_nodes
{
// Fills the position parts of r from the geocentric triple; true when the
// datum had a projection. g receives the geographic point (radians).
bool FillPosition(CDatumTrafo& engine, const double* xyz, int sourceSelector, int selector, sNodeResult& r,
                  CGeographicPoint& g, double& convergence)
{
    // Stays 0 when the datum has no projection, which makes the later turn from local to grid axes
    // an identity.
    convergence = 0.0;
    double p[3] = {xyz[0], xyz[1], xyz[2]};
    engine.Convert(p, 2, 0, sourceSelector, selector, 1);
    g = CGeographicPoint(p[0], p[1], p[2]);
    // The selector may be symbolic, so it is resolved to a slot before the comparison. A slot
    // other than the primary one gets the secondary projection.
    const int datum = engine.ResolveDatum(selector);
    const CProjection* projection =
        datum == engine.PrimarySlot() ? engine.PrimaryProjection() : engine.SecondaryProjection();
    bool projected = false;
    if (projection)
    {
        // Projects a second copy, because p must stay geographic for the latitude and longitude
        // fields and for the WGS 84 step further down. The datum is the same on both sides, so
        // this is a pure projection.
        double q[3] = {p[0], p[1], p[2]};
        engine.Convert(q, 0, 1, selector, selector, 1);
        convergence = projection->Convergence(g);
        // A conformal projection has the same scale in all directions at a point, so one factor
        // serves both axes.
        double k1 = projection->PointScaleFactor(g), k2 = k1;
        if (!projection->IsConformal())
        {
            // Line scale factors across 200 m along each grid axis.
            const double d = MetersToUnits(100.0);
            // CGridPoint is constructed from a non-const projection pointer, hence the cast.
            auto* proj = const_cast<CProjection*>(projection);
            CGridPoint a(proj), b(proj);
            // Both ends share the northing here and the easting in the next pair, so k1 is the
            // factor along east and k2 the one along north.
            a.Easting = q[0] - d, b.Easting = q[0] + d, a.Northing = b.Northing = q[1];
            k1 = projection->LineScaleFactor(a, b);
            a.Easting = b.Easting = q[0], a.Northing = q[1] - d, b.Northing = q[1] + d;
            k2 = projection->LineScaleFactor(a, b);
        }
        r.convergence = float(convergence * kNodeRadToDeg);
        // A factor near zero would wipe out distances it is applied to, so it becomes the neutral
        // 1.0: 0.0 turns into 1.0, while 0.9996 is kept.
        r.scale1 = std::fabs(k1) < 0.001 ? 1.0 : k1;
        r.scale2 = std::fabs(k2) < 0.001 ? 1.0 : k2;
        // These fields are written only when there is a projection. Without one they keep their
        // zeros from ResetResult, while g still carries the geographic point back to the caller.
        r.filledLatitude = r.latitude = p[0] * kNodeRadToDeg;
        r.filledLongitude = r.longitude = p[1] * kNodeRadToDeg;
        r.ellipsoidalHeight = p[2];
        r.filledEasting = r.easting = q[0];
        r.filledNorthing = r.northing = q[1];
        r.gridHeight = r.secondHeight = r.height = q[2];
        projected = true;
    }
    // A negative slot means the definition has no WGS 84 datum, and the fields stay zero.
    // Otherwise selector -2 addresses it. This step does not depend on the projection.
    if (engine.Definition().wgs84Slot >= 0)
    {
        double w[3] = {p[0], p[1], p[2]};
        engine.Convert(w, 0, 0, selector, -2, 1);
        r.wgs84Latitude = w[0] * kNodeRadToDeg;
        r.wgs84Longitude = w[1] * kNodeRadToDeg;
        r.wgs84Height = w[2];
    }
    return projected;
}
} // namespace datum_nodes

bool CDatumTrafo::FillResultFromNode(const sNodeDef& node, sNodeResult& r, int selector)
{
    ResetResult(r);
    r.nodeId = node.id;
    r.status = node.number;
    CGeographicPoint g;
    double convergence;
    const double xyz[3] = {node.x, node.y, node.z};
    FillPosition(*this, xyz, node.referenceIndex, selector, r, g, convergence);
    return true;
}

// Identity, status and attitude are copied before the test on crd, so a solution turned down with
// false still tells which node and observation it belongs to; its position and covariances stay
// zero.
bool CDatumTrafo::FillResultFromNodeWithCovariance(const sCartesianPositionRecord& s, sNodeResult& r, int selector)
{
    ResetResult(r);
    r.nodeId = s.node;
    r.status = int32_t(s.status);
    r.positionMode = int32_t(s.mode);
    r.observationId = int32_t(s.obs);
    r.heading = s.H;
    r.roll = s.R;
    r.pitch = s.P;
    if (s.crd < 3)
        return false;
    CGeographicPoint g;
    double convergence;
    const double xyz[3] = {s.XR, s.YR, s.ZR};
    // Without a projection the grid axes are the local ones (convergence 0).
    FillPosition(*this, xyz, int32_t(s.datum), selector, r, g, convergence);
    // Must follow FillPosition, which supplies g and the convergence. The 4 x 4 matrix is turned
    // to local axes first, and its 3 x 3 position part is then turned by the convergence into grid
    // axes.
    RotateCovarianceEcefToLocal(g, s.covariance, r.covariance4, 4);
    RotateLocalCovarianceToGrid(convergence, r.covariance4, r.gridCovariance, 3);
    std::memcpy(r.sourceValues, s.values, sizeof r.sourceValues);
    return true;
}
