// Record positions through the geo transform: each record layout becomes a
// coordinate of the geodetic library (datum, kind, values, validity), which
// the transform converts; node results and grid positions answer the forms
// they store without converting.
#include <cmath>
#include <cstring>

#include "libraries/database/DefRecords.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/ShortNodeDef.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geodesy/transform/GeoTransformBase.h"
#include "libraries/geodesy/datum/PositionRecords.h"
#include "libraries/geodesy/transform/RecordPositions.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/util/LatLonText.h"

namespace g2 = Rux::geo2;
using vertex3d = g2::vertex3d;
using Rux::Results::sNodeResult;

namespace record_positions
{
constexpr uint16_t kValid = 0x000F;
// Seconds from here on carry into the minutes (f32 bits 0x426FFFFF).
constexpr float kSecondsCarry = 59.999996185302734f;

// Copying the bytes avoids misaligned or wrongly typed access. T must be trivially copyable, and
// the caller must keep offset plus its size inside the record.
template <class T> T Read(const void* record, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const char*>(record) + offset, sizeof v);
    return v;
}

double Degrees(const sDMS& d)
{
    return DmsToDegrees(d.degrees, d.minutes, double(d.seconds), d.hemisphere);
}

// These are the types for which TypeBits yields bits that survive the masks of the kind builders;
// the others would give a kind without a coordinate form.
bool IsPositionType(uint32_t type)
{
    return type == 0 || type == 1 || type == 2 || type == 9;
}

// Fixed-node fields the layout keeps under other names: the coordinate type as
// a whole word, the height kind as a whole word and the two height terms.
uint32_t FixedNodeType(const sHdrFixedNodeRecord& r)
{
    return Read<uint32_t>(&r, offsetof(sHdrFixedNodeRecord, coordinateKind));
}
int32_t FixedNodeHeightKind(const sHdrFixedNodeRecord& r)
{
    return Read<int32_t>(&r, offsetof(sHdrFixedNodeRecord, unitCode));
}
constexpr size_t kFixedNodeHeightTerm1 = 664;
constexpr size_t kFixedNodeHeightTerm2 = 672;
// Checking the higher offset covers the first term too, since it lies directly below.
static_assert(kFixedNodeHeightTerm2 + sizeof(double) <= sizeof(sHdrFixedNodeRecord));
} // namespace record_positions
using namespace record_positions;

uint32_t TypeBits(uint32_t type)
{
    switch (type)
    {
    case 0: return 0x0202;
    case 1: return 0x000C;
    case 2: return 0x0001;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: return 0;
    case 9: return 0x0004;
    // The low 16 bits are cleared, so an unknown type adds nothing once KindForRecord masks the
    // result with 0x0FFF.
    default: return type & ~0xFFFFu;
    }
}

uint16_t HeightKindBits(uint32_t heightKind)
{
    switch (heightKind)
    {
    case 0: return 0x1000;
    case 1: return 0x2000;
    case 25: return 0x8000;
    default: return 0;
    }
}

uint16_t KindForRecord(uint32_t type, uint32_t heightKind)
{
    // The height bits lie above the 0x0FFF mask, so the sum cannot carry from one group into the
    // other. Type 0 with height kind 1 gives 0x0202 + 0x2000 = 0x2202.
    return uint16_t((TypeBits(type) & 0x0FFF) + HeightKindBits(heightKind));
}

uint16_t KindForRecordWithUnit(uint32_t type, uint32_t unitCode, uint32_t heightKind)
{
    const uint32_t unit = unitCode == 3 ? 0x2 : unitCode == 4 ? 0x4 : unitCode == 5 ? 0x1 : 0;
    // Only the low byte of the type bits is kept, so the unit code alone decides bits 8 to 10.
    // Type 0 with unit code 5 and height kind 0 gives 0x1102, without the 0x0200 that
    // KindForRecord would include.
    return uint16_t((((unit << 8) & 0x7FF) | (TypeBits(type) & 0xFF)) | HeightKindBits(heightKind));
}

double ToleranceForRecordKind(uint16_t kind)
{
    // The order matters because a kind may carry several of these bits: 0x1202 stops here with
    // 0.0001, while 0x2202 goes on to the 0x200 case.
    if (kind & 0x1000)
        return 0.0001;
    if (kind & 0x100)
        return 1.5696105811844188e-11;
    if (kind & 0x200)
        return 8.993206178094346e-10;
    return 0.0001;
}

g2::coordinate CGeoTransformBase::RecordCoordinate(int32_t selector, uint16_t kind, const vertex3d& point, bool defined)
{
    g2::coordinate c;
    // A record without a usable position returns before any datum is resolved, and the coordinate
    // keeps its default state. Callers tell the two apart with holds_point.
    if (!defined)
        return c;
    c.datum_index = resolve_datum(selector);
    // The tag names the record's own datum, so that a transform by name starts
    // from it (an empty tag would stand for the WGS 84 datum).
    if (g2::coordinate_manager* m = current_manager(); m && c.datum_index >= 0)
        if (const g2::geodetic_datum* d = m->get_datum(c.datum_index))
            c.datum_name = d->name;
    // The source kind is stored as built; filter_kind is applied only to the requested target
    // kind, in the transform functions.
    c.kind = kind;
    c.tolerance = ToleranceForRecordKind(kind);
    c.point = point;
    c.status = kValid;
    return c;
}

g2::coordinate CGeoTransformBase::ToCoordinate(const sHdrFixedNodeRecord& r)
{
    const uint32_t type = FixedNodeType(r);
    // Type 2 is refused here, although the node definitions below accept it.
    const bool defined = r.number > 0 && (type == 0 || type == 1 || type == 9);
    // A geographic vertex has longitude first and latitude second. This layout keeps longitude in
    // geographicY and latitude in geographicX, hence the swap; grid values go in as x, y.
    const vertex3d p = type == 0 ? vertex3d{Degrees(r.geographicY), Degrees(r.geographicX), r.height}
                                 : vertex3d{r.gridX, r.gridY, r.height};
    return RecordCoordinate(r.heightModel.horizontal_datum,
                            uint16_t(KindForRecord(type, FixedNodeHeightKind(r)) | record_kind::ellipsoidal_height_bit),
                            p, defined);
}

g2::coordinate CGeoTransformBase::ToCoordinate(const sHdrDgpsSourceRecord& r)
{
    g2::coordinate c = RecordCoordinate(sHdrDgpsSourceRecord::DatumSlot(r.ellipsoidNumber), record_kind::geographic,
                                        {Degrees(r.geographicY), Degrees(r.geographicX), r.height}, r.number > 0);
    // Replaces the tolerance derived from the kind, but only on a defined coordinate, so that an
    // undefined one keeps its defaults.
    if (c.status)
        c.tolerance = 8.993206178094346e-10;
    return c;
}

g2::coordinate CGeoTransformBase::ToCoordinate(const sNodeDef& r)
{
    // Besides a positive id, the node's own type must be 1 or 2; the short layout has no such
    // test. For coordinateKind 0 the y field is longitude and therefore goes first.
    const bool defined = r.id > 0 && (r.type == 1 || r.type == 2) && IsPositionType(r.coordinateKind);
    const vertex3d p = r.coordinateKind == 0 ? vertex3d{r.y, r.x, r.z} : vertex3d{r.x, r.y, r.z};
    return RecordCoordinate(r.referenceIndex,
                            uint16_t(KindForRecord(r.coordinateKind, r.unitCode) | record_kind::ellipsoidal_height_bit),
                            p, defined);
}

g2::coordinate CGeoTransformBase::ToCoordinate(const sShortNodeDef& r)
{
    const bool defined = r.id > 0 && IsPositionType(r.coordinateKind);
    const vertex3d p = r.coordinateKind == 0 ? vertex3d{r.y, r.x, r.z} : vertex3d{r.x, r.y, r.z};
    return RecordCoordinate(r.referenceIndex,
                            uint16_t(KindForRecord(r.coordinateKind, r.unitCode) | record_kind::ellipsoidal_height_bit),
                            p, defined);
}

g2::coordinate CGeoTransformBase::ToCoordinate(const sPositionHeader& h, sPositionValues& v)
{
    // Writes to the caller's values: a header with a positive id imposes its datum and height kind
    // on v, even if the position then proves undefined. Otherwise v's own settings are used.
    if (h.id > 0)
    {
        v.datumSelector = h.datumSelector;
        v.heightKind = h.heightKind;
    }
    const bool defined = v.firstDefined >= 1 && v.secondDefined >= 1 && IsPositionType(v.type);
    const uint16_t heightBit =
        h.heightReference < 1 ? record_kind::ellipsoidal_height_bit : record_kind::survey_height_bit;
    return RecordCoordinate(int32_t(v.datumSelector), uint16_t(KindForRecord(v.type, v.heightKind) | heightBit),
                            {v.first, v.second, v.height}, defined);
}

g2::coordinate CGeoTransformBase::ToCoordinate(const sGridPositionRecord& r)
{
    return RecordCoordinate(0, record_kind::grid_survey, {r.easting, r.northing, r.height}, r.id > 0);
}

g2::coordinate CGeoTransformBase::ToCoordinate(const sCartesianPositionRecord& r)
{
    // Needs crd of 3 or more as well as a positive node, otherwise the coordinate stays undefined.
    return RecordCoordinate(int32_t(r.datum), record_kind::geocentric, {r.XR, r.YR, r.ZR}, r.node > 0 && r.crd > 2);
}

g2::coordinate CGeoTransformBase::ToCoordinate(const sNodeResult& r)
{
    // The source is always the grid form with gridHeight, so a request that StoredForm or
    // StoredWgs84 cannot answer is computed from these three values and not from the stored
    // longitude and latitude.
    return RecordCoordinate(0, record_kind::grid_ellipsoidal, {r.easting, r.northing, r.gridHeight}, r.IsValid());
}

vertex3d CGeoTransformBase::TransformCoordinate(const g2::coordinate& c, int32_t selector, uint16_t kind)
{
    // The caller gets the untouched point back and no sign of failure. Code that must know, such
    // as TransformPositionInPlace, tests holds_point itself.
    if (!c.holds_point())
        return c.point;
    return transform(c.point, c.datum_index, c.kind, selector, filter_kind(kind));
}

vertex3d CGeoTransformBase::TransformCoordinateByName(const g2::coordinate& c, const std::string& name, uint16_t kind)
{
    if (!c.holds_point())
        return c.point;
    return transform(c.point, c.datum_name, c.kind, name, filter_kind(kind));
}

namespace record_positions
{
// The forms a node result and a grid position store, on the survey datum.
bool StoredForm(const sNodeResult& r, uint16_t kind, vertex3d& out)
{
    // The requested kind must match exactly, as it has not passed through filter_kind yet. The two
    // geographic forms differ only in the height they return, as do the two grid forms.
    switch (kind)
    {
    case record_kind::geographic: out = {r.longitude, r.latitude, r.ellipsoidalHeight}; return true;
    case record_kind::geographic_survey: out = {r.longitude, r.latitude, r.height}; return true;
    case record_kind::grid_survey: out = {r.easting, r.northing, r.height}; return true;
    case record_kind::grid_plain: out = {r.easting, r.northing, r.gridHeight}; return true;
    default: return false;
    }
}
bool StoredWgs84(const sNodeResult& r, uint16_t kind, vertex3d& out)
{
    if (kind != record_kind::geographic)
        return false;
    out = {r.wgs84Longitude, r.wgs84Latitude, r.wgs84Height};
    return true;
}
bool StoredForm(const sGridPositionRecord& r, uint16_t kind, vertex3d& out)
{
    if (kind == record_kind::geographic_survey)
        out = {r.longitude, r.latitude, r.height};
    else if (kind == record_kind::grid_survey)
        out = {r.easting, r.northing, r.height};
    else
        return false;
    return true;
}
} // namespace record_positions
using namespace record_positions;

vertex3d CGeoTransformBase::TransformRecord(const sHdrFixedNodeRecord& r, int32_t a, uint16_t b)
{
    return TransformCoordinate(ToCoordinate(r), a, b);
}
vertex3d CGeoTransformBase::TransformRecord(const sHdrDgpsSourceRecord& r, int32_t a, uint16_t b)
{
    return TransformCoordinate(ToCoordinate(r), a, b);
}
vertex3d CGeoTransformBase::TransformRecord(const sNodeDef& r, int32_t a, uint16_t b)
{
    return TransformCoordinate(ToCoordinate(r), a, b);
}
vertex3d CGeoTransformBase::TransformRecord(const sShortNodeDef& r, int32_t a, uint16_t b)
{
    return TransformCoordinate(ToCoordinate(r), a, b);
}
vertex3d CGeoTransformBase::TransformRecord(const sPositionHeader& h, sPositionValues& v, int32_t a, uint16_t b)
{
    return TransformCoordinate(ToCoordinate(h, v), a, b);
}
vertex3d CGeoTransformBase::TransformRecord(const sGridPositionRecord& r, int32_t a, uint16_t b)
{
    const g2::coordinate c = ToCoordinate(r);
    vertex3d stored;
    // holds_point comes first so that an invalid record never answers with its stored numbers.
    // Selector 0 is the one ToCoordinate gave this record, so no datum change is skipped.
    if (c.holds_point() && a == 0 && StoredForm(r, b, stored))
        return stored;
    return TransformCoordinate(c, a, b);
}
vertex3d CGeoTransformBase::TransformRecord(const sCartesianPositionRecord& r, int32_t a, uint16_t b)
{
    return TransformCoordinate(ToCoordinate(r), a, b);
}
vertex3d CGeoTransformBase::TransformRecord(const sNodeResult& r, int32_t a, uint16_t b)
{
    const g2::coordinate c = ToCoordinate(r);
    vertex3d stored;
    // Selector 0 is answered from the survey forms and -2 from the stored WGS 84 position, which
    // exists only as plain geographic. Any other pairing is transformed.
    if (c.holds_point() && ((a == 0 && StoredForm(r, b, stored)) || (a == -2 && StoredWgs84(r, b, stored))))
        return stored;
    return TransformCoordinate(c, a, b);
}

namespace record_positions
{
std::string SurveyDatumName(g2::coordinate_manager* m)
{
    return m ? m->survey_datum_name() : std::string();
}
} // namespace record_positions
using namespace record_positions;

vertex3d CGeoTransformBase::TransformRecordByName(const sHdrFixedNodeRecord& r, const std::string& n, uint16_t b)
{
    return TransformCoordinateByName(ToCoordinate(r), n, b);
}
vertex3d CGeoTransformBase::TransformRecordByName(const sHdrDgpsSourceRecord& r, const std::string& n, uint16_t b)
{
    return TransformCoordinateByName(ToCoordinate(r), n, b);
}
vertex3d CGeoTransformBase::TransformRecordByName(const sNodeDef& r, const std::string& n, uint16_t b)
{
    return TransformCoordinateByName(ToCoordinate(r), n, b);
}
vertex3d CGeoTransformBase::TransformRecordByName(const sShortNodeDef& r, const std::string& n, uint16_t b)
{
    return TransformCoordinateByName(ToCoordinate(r), n, b);
}
vertex3d CGeoTransformBase::TransformRecordByName(const sPositionHeader& h, sPositionValues& v, const std::string& n,
                                                  uint16_t b)
{
    return TransformCoordinateByName(ToCoordinate(h, v), n, b);
}
vertex3d CGeoTransformBase::TransformRecordByName(const sGridPositionRecord& r, const std::string& n, uint16_t b)
{
    const g2::coordinate c = ToCoordinate(r);
    vertex3d stored;
    // Without a manager the survey name is empty, so an empty n would match it; the emptiness test
    // sends that case to the transform instead.
    if (c.holds_point() && !n.empty() && n == SurveyDatumName(current_manager()) && StoredForm(r, b, stored))
        return stored;
    return TransformCoordinateByName(c, n, b);
}
vertex3d CGeoTransformBase::TransformRecordByName(const sCartesianPositionRecord& r, const std::string& n, uint16_t b)
{
    return TransformCoordinateByName(ToCoordinate(r), n, b);
}
vertex3d CGeoTransformBase::TransformRecordByName(const sNodeResult& r, const std::string& n, uint16_t b)
{
    const g2::coordinate c = ToCoordinate(r);
    vertex3d stored;
    g2::coordinate_manager* m = current_manager();
    if (c.holds_point() && m && !n.empty())
    {
        // A matching name is not enough: if the requested kind is not stored, control falls
        // through to the transform at the end.
        if (n == m->survey_datum_name() && StoredForm(r, b, stored))
            return stored;
        if (n == m->wgs84_datum_name() && StoredWgs84(r, b, stored))
            return stored;
    }
    return TransformCoordinateByName(c, n, b);
}

bool CGeoTransformBase::TransformPositionInPlace(const sPositionHeader& h, sPositionValues& v, int32_t a, uint16_t b)
{
    // This call may already have changed v's datum selector and height kind, even when the
    // function then returns false.
    const g2::coordinate c = ToCoordinate(h, v);
    if (!c.holds_point())
        return false;
    const vertex3d p = transform(c.point, c.datum_index, c.kind, a, filter_kind(b));
    // Only the three numbers are replaced. The type and datum selector still describe the source,
    // so the caller must track the new form; a second call would convert the converted values
    // again.
    v.first = p.x;
    v.second = p.y;
    v.height = p.z;
    return true;
}

bool CGeoTransformBase::UpdateFixedNodePosition(sHdrFixedNodeRecord& r)
{
    const g2::coordinate c = ToCoordinate(r);
    if (!c.holds_point())
        return false;
    const uint32_t type = FixedNodeType(r);
    // The type is the form the node was entered in, and the other form is derived from it. A
    // geographic node gets a grid position only on datum index 0.
    if (type != 0 || c.datum_index == 0)
    {
        // A geographic node is projected to the grid, any other turned geographic.
        const uint16_t target = KindForRecord(type == 0 ? 1 : 0, uint32_t(FixedNodeHeightKind(r)));
        // Source and target datum are the same, so only the form changes. Type 0 with height kind
        // 0 asks for 0x100C, type 1 with height kind 1 for 0x2202. The height in p.z is not
        // stored.
        const vertex3d p = transform(c.point, c.datum_index, c.kind, c.datum_index, target);
        if (type == 0)
        {
            r.gridX = p.x;
            r.gridY = p.y;
        }
        else
        {
            DegreesToDms(p.y, true, r.geographicX, kSecondsCarry);
            DegreesToDms(p.x, false, r.geographicY, kSecondsCarry);
        }
    }
    else
    {
        // A geographic node off the survey datum has no grid of its own.
        r.gridY = 0.0;
        r.gridX = 0.0;
    }
    return true;
}

bool CGeoTransformBase::ReduceFixedNodeHeight(sHdrFixedNodeRecord& r)
{
    const g2::coordinate c = ToCoordinate(r);
    if (!c.holds_point())
        return false;
    // Rebuilt from the two stored terms, so repeated calls do not pile up corrections; the
    // previous height takes part only as the z of c.point.
    r.height = Read<double>(&r, kFixedNodeHeightTerm2) + Read<double>(&r, kFixedNodeHeightTerm1) +
               vertical_separation(c.point, c.datum_index, c.kind);
    return true;
}

vertex3d CGeoTransformBase::NodeDefDifference(const sNodeDef& a, const sNodeDef& b)
{
    // Equal ids give zero without any transform, even if the two records hold different positions.
    if (a.id == b.id)
        return {0.0, 0.0, 0.0};
    // Both nodes are brought to the survey grid first, so nodes on different datums or in
    // different forms can be subtracted. The result is a minus b: x of 500010 and 500000 gives 10.
    const vertex3d pa = TransformRecord(a, 0, record_kind::grid_survey);
    const vertex3d pb = TransformRecord(b, 0, record_kind::grid_survey);
    return {pa.x - pb.x, pa.y - pb.y, pa.z - pb.z};
}
