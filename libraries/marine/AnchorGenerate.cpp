/*
 * Keeps a list of planned-anchor records with the reference position and heading they start from,
 * and turns a record into a grid position. The work goes in two steps: the node's offset is
 * rotated and added to the reference, then the anchor is laid off from there by range and
 * direction, on the grid or through the borrowed datum engine. The settings and records are stored
 * under one registry key and read back from it.
 */
#include "libraries/marine/AnchorGenerate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "libraries/core/RUXRegistry.h"
#include "libraries/marine/AnchorDatum.h"
#include "libraries/marine/SettingsKeys.h"
#include "libraries/util/PlaneGeometry.h"
#include "platform/mfc/Exception.h"

namespace
{
constexpr const char* kKey = "AnchorsGenerate";
// More records than any anchor pattern has; a stored count beyond it is damage.
constexpr DWORD kMaxStoredNodes = 4096;
constexpr double kDegToRad = M_PI / 180.0;
} // namespace

// Clears the whole struct, padding included, because records are stored byte for byte.
CAnchorGenerate::sNodeWrap MakeNodeWrap()
{
    CAnchorGenerate::sNodeWrap r;
    std::memset(&r, 0, sizeof r);
    return r;
}

CAnchorGenerate::CAnchorGenerate()
{
    Reset();
}

CAnchorGenerate::~CAnchorGenerate() = default;

void CAnchorGenerate::Reset()
{
    reference_object_id = -1;
    reference_node_id = -1;
    use_grid = 1;
    reference_easting = reference_northing = 0.0;
    grid_heading = 0.0f;
    use_bearing = 1;
    nodes.clear();
}

// The engine pointer is copied too, so both objects then borrow the same engine, which must
// outlive their use of it.
void CAnchorGenerate::Copy(const CAnchorGenerate& o)
{
    if (&o == this)
        return;
    datum_transformation = o.datum_transformation;
    reference_object_id = o.reference_object_id;
    reference_node_id = o.reference_node_id;
    use_grid = o.use_grid;
    reference_easting = o.reference_easting;
    reference_northing = o.reference_northing;
    grid_heading = o.grid_heading;
    use_bearing = o.use_bearing;
    nodes = o.nodes;
}

// Searching before appending keeps the node ids of records added here distinct; UpdateNode and
// RemoveNode rely on this when they stop at the first match.
bool CAnchorGenerate::AddNode(sNodeWrap& record)
{
    for (const sNodeWrap& n : nodes)
        if (n.node_id == record.node_id)
        {
            record = n;
            return false;
        }
    nodes.push_back(record);
    return true;
}

// An unknown node id changes nothing and is not reported.
void CAnchorGenerate::UpdateNode(const sNodeWrap& record)
{
    for (sNodeWrap& n : nodes)
        if (n.node_id == record.node_id)
        {
            n = record;
            return;
        }
}

void CAnchorGenerate::GetNode(int index, sNodeWrap& record) const
{
    if (index < 0 || index >= int(nodes.size()))
        AfxThrowInvalidArgException();
    record = nodes[size_t(index)];
}

// Later records move down by one, so indexes held by a caller no longer fit. The return follows
// the erase at once because the iterator is then invalid.
void CAnchorGenerate::RemoveNode(const sNodeWrap& record)
{
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
        if (it->node_id == record.node_id)
        {
            nodes.erase(it);
            return;
        }
}

// On the geodetic path the outputs keep their old values when there is no engine or a step fails,
// so callers should set them beforehand. The label is written either way.
void CAnchorGenerate::GeneratePlannedAnchor(int index, double dx, double dy, double& easting, double& northing,
                                            std::string* label) const
{
    // Headings turn clockwise and the rotation below counter-clockwise, hence 360 minus the
    // heading. With heading 90 and offset (0, 10), a is 270 degrees, and the node lies 10 m east
    // of the reference.
    const double a = (360.0 - double(grid_heading)) * kDegToRad;
    const double e0 = reference_easting + dx * std::cos(a) - dy * std::sin(a);
    const double n0 = reference_northing + dx * std::sin(a) + dy * std::cos(a);
    sNodeWrap r;
    // Throws on a bad index before any output is written.
    GetNode(index, r);
    r.name[sizeof r.name - 1] = '\0';
    if (use_grid)
    {
        // An angle counts from the heading: heading 90 and direction 45 give bearing 135.
        const double bearing = use_bearing ? r.direction : double(grid_heading) + r.direction;
        GetPointAtBearing(e0, n0, r.range, bearing, &easting, &northing);
    }
    else if (datum_transformation)
    {
        double lat = 0.0, lon = 0.0;
        if (Rux::Anchor::GridToGeographic(*datum_transformation, e0, n0, lat, lon))
        {
            // The geodesic needs an azimuth from true north. A bearing is used as it stands; an
            // angle gets the grid heading and the convergence added, so convergence 1.5, heading
            // 90 and direction 45 give 136.5. The convergence is taken at the reference point, not
            // at the node.
            double azimuth = r.direction;
            if (!use_bearing)
            {
                // Single precision, as the heading is kept.
                const float convergence = float(GetGridConvergence(reference_easting, reference_northing));
                azimuth = double(convergence + grid_heading) + r.direction;
            }
            double lat2 = 0.0, lon2 = 0.0;
            if (Rux::Anchor::DirectGeodesic(*datum_transformation, lat, lon, azimuth, r.range, lat2, lon2))
                Rux::Anchor::GeographicToGrid(*datum_transformation, lat2, lon2, easting, northing);
        }
    }
    if (label)
    {
        char text[512];
        // The doubled percent sign comes out as a single "%s", while the other fields are filled
        // here. A range of 500 and a bearing of 45 read "at range 500.00 and bearing 45.00".
        std::snprintf(text, sizeof text,
                      "planned anchor '%s'\ngenerated from reference '%%s'\nat range %.2lf and %s %.2lf", r.name,
                      r.range, use_bearing ? "bearing" : "angle", r.direction);
        *label = text;
    }
}

// Without an engine, or when the conversion fails, the outputs are left as the caller set them.
void CAnchorGenerate::GridToGeographic(double easting, double northing, double& first, double& second) const
{
    if (datum_transformation)
        Rux::Anchor::GridToGeographic(*datum_transformation, easting, northing, first, second);
}

void CAnchorGenerate::GeographicToGrid(double first, double second, double& easting, double& northing) const
{
    if (datum_transformation)
        Rux::Anchor::GeographicToGrid(*datum_transformation, first, second, easting, northing);
}

// Gives 0 when there is no engine or no projection, which a caller cannot tell from a true
// convergence of zero.
double CAnchorGenerate::GetGridConvergence(double easting, double northing) const
{
    double degrees = 0.0;
    if (datum_transformation)
        Rux::Anchor::GridConvergence(*datum_transformation, easting, northing, degrees);
    return degrees;
}

void CAnchorGenerate::SaveToRegistry(CRUXRegistry& owner) const
{
    const std::string section = owner.GetSectionName().GetString();
    SettingsBatch batch(owner);
    // Deleting first removes records of a longer earlier list: after saving five nodes and then
    // three, Node3 and Node4 would otherwise remain.
    DeleteRegistrySettings(section.c_str(), kKey, owner.GetProduct(), owner.GetComponent());
    Rux::Anchor::NotifyKeyDeleted();
    CRUXRegistry r(section.c_str(), kKey, owner.GetProduct(), owner.GetComponent(), HKEY_CURRENT_USER);
    r.WriteInt("ObjectId", reference_object_id);
    r.WriteInt("NodeId", reference_node_id);
    r.WriteInt("Grid", use_grid);
    r.WriteInt("Bearing", use_bearing);
    r.WriteDouble("Easting", reference_easting);
    r.WriteDouble("Northing", reference_northing);
    r.WriteFloat("GridHeading", grid_heading);
    r.WriteInt("NodeCount", int(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "Node%d", int(i));
        // The raw struct is the stored format, so a change to its layout makes records already
        // saved unreadable as such.
        r.WriteBinary(name, reinterpret_cast<const BYTE*>(&nodes[i]), sizeof(sNodeWrap));
    }
    batch.Commit();
}

bool CAnchorGenerate::LoadFromRegistry(CRUXRegistry& owner)
{
    nodes.clear();
    const std::string section = owner.GetSectionName().GetString();
    CRUXRegistry r(section.c_str(), kKey, owner.GetProduct(), owner.GetComponent(), HKEY_CURRENT_USER);
    r.ReadInt("ObjectId", reference_object_id);
    r.ReadInt("NodeId", reference_node_id);
    r.ReadInt("Grid", use_grid);
    r.ReadInt("Bearing", use_bearing);
    r.ReadDouble("Easting", reference_easting);
    r.ReadDouble("Northing", reference_northing);
    r.ReadFloat("GridHeading", grid_heading);
    DWORD count = 0;
    r.ReadDWord("NodeCount", count);
    // A stored count of 5000 is cut to 4096, which bounds the loop and the list.
    count = std::min(count, kMaxStoredNodes);
    for (DWORD i = 0; i < count; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "Node%u", unsigned(i));
        // A fresh zeroed record on each pass, so bytes the read does not fill stay zero and carry
        // nothing over from the previous node.
        sNodeWrap record = MakeNodeWrap();
        Rux::Anchor::ReadRecordPrefix(r, name, &record, sizeof record);
        // Stored bytes may lack a terminator; this leaves at most 80 characters of name.
        record.name[sizeof record.name - 1] = '\0';
        nodes.push_back(record);
    }
    return true;
}
