/*
 * Hands no-go objects to a project reader and writes the zones built from them into a line data
 * file. CreateObjectProvider picks one of two sources: a layer of a line data file, whose points,
 * lines and area rings go over one by one, or a dynamic object, whose convex outline is built once
 * and placed by its latest result at each hand-over. HasChanged tells whether a new ProvideObjects
 * is due, and WriteZones takes the finished zones. Both sources write through WriteZonesToFile;
 * the file source also keeps a loaded model and written marks, so that its own writes do not count
 * as changes.
 */
#include "libraries/marine/DredgingEMHoistObjectProvider.h"

#include "libraries/palette/Palette.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/canvas/Shape.h"
#include "libraries/core/Numeric.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/HdrBlob.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/geodesy/chart/GeoOld.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/util/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Rux::Dredging
{
namespace
{
// Arcs of line objects are handed over as chords of at most this many degrees.
constexpr double kChordDegrees = 2.0;
// A dynamic object counts as moved beyond these (metres, degrees).
constexpr double kPositionTolerance = 0.1;
constexpr double kAttitudeTolerance = 1.0;
// The colour of a layer written without zones, and the fallback handed to ega_color with a zone's
// colour index.
const Rux::color kOpaqueRed{1.0f, 0.0f, 0.0f, 1.0f};

// The layer is the caller's, not info.layerId; the callers have already passed over primitives of
// other layers, so the two agree.
sTMObjectHeader HeaderOf(const sYlmPrimitiveInfo& info, int32_t layer)
{
    sTMObjectHeader h;
    h.id = static_cast<uint32_t>(info.id);
    h.layer = layer;
    h.colourIndex = static_cast<int32_t>(Rux::ega_color_index(info.colour));
    // At most the field size less one is copied, so the last byte of the name is not touched by a
    // long name.
    std::strncpy(h.name, info.name.c_str(), sizeof h.name - 1);
    return h;
}

// Sends one record per section of the densified line, numbered from 1, with the last one flagged.
// Three sections give vertices 1, 2 and 3 with the flags false, false and true.
void HandOverLine(ITMProjectReader& reader, const sTMObjectHeader& header, const CSurveyLine& source)
{
    CSurveyLine line;
    source.Densify(line, kChordDegrees);
    const int n = line.GetSectionCount();
    // Leaving before BeginLine keeps the reader from being given a line that has no vertices.
    if (n < 1)
        return;
    reader.BeginLine(header);
    for (int i = 0; i < n; ++i)
    {
        sTMVertexRecord v;
        double start[3] = {}, end[3] = {}, startKP = 0.0, endKP = 0.0, v1 = 0.0, v2 = 0.0;
        line.GetSectionGeometry(i, start, end, &startKP, &endKP, &v1, &v2);
        v.objectId = header.id;
        v.vertex = i + 1;
        v.startEasting = start[0];
        v.startNorthing = start[1];
        v.startHeight = start[2];
        v.endEasting = end[0];
        v.endNorthing = end[1];
        v.endHeight = end[2];
        // The line's KP values are divided by 1000 for the record's kilometre fields: 1500 becomes
        // 1.5.
        v.startKPkm = startKP / 1000.0;
        v.endKPkm = endKP / 1000.0;
        v.free[0] = v1;
        v.free[1] = v2;
        reader.AddLineVertex(header, v, i == n - 1);
    }
}
} // namespace

// An existing file is loaded and keeps its other content, while a missing one is first created
// empty. Both ways end in WriteZoneLayer, which does the saving.
void CDredgingEMHoistObjectProvider::WriteZonesToFile(const IntrusionZoneList& zones, const CString& layerName,
                                                      const CString& path)
{
    const CString target = ChangeFileExtension(path, Rux::ylm::file_extension(1));
    const std::string name(target);
    std::error_code ec;
    if (std::filesystem::exists(name, ec))
    {
        CYlmFile file{name};
        // A file that is there but cannot be read is not replaced by the zone layer alone.
        if (file.IsLoaded())
            WriteZoneLayer(zones, layerName, file);
        return;
    }
    CYlmFile file;
    // The empty file is written under its name first, because WriteZoneLayer saves to the path the
    // file object reports. If it cannot be created, the zones are dropped without an error to the
    // caller.
    if (!file.WriteAs(name))
        return;
    WriteZoneLayer(zones, layerName, file);
}

void CDredgingEMHoistObjectProvider::WriteZoneLayer(const IntrusionZoneList& zones, const CString& layerName,
                                                    CYlmFile& file)
{
    // The layer takes the colour of the first zone, while each polyline below has the colour of
    // its own zone.
    const Rux::color layerColour =
        zones.empty() ? kOpaqueRed : Rux::ega_color(static_cast<unsigned>(zones.front().colourIndex), kOpaqueRed);
    const int32_t group = file.AddLayer(std::string(layerName), layerColour);
    // Emptying the layer first keeps zones of an earlier write from staying beside the new ones.
    // An empty zone list therefore still has an effect: the layer is left without zones and the
    // file is saved.
    file.ClearGroup(group);
    for (const auto& zone : zones)
    {
        const int n = zone.outline.GetCount();
        // An outline of fewer than two points makes no line and is passed over.
        if (n < 2)
            continue;
        // AddPolyline takes one array per coordinate, so the outline's points are split up. All
        // three arrays have n entries, and no closing point is added here.
        std::vector<double> x(static_cast<size_t>(n)), y(x.size()), z(x.size());
        for (int i = 0; i < n; ++i)
        {
            x[static_cast<size_t>(i)] = zone.outline[i].x;
            y[static_cast<size_t>(i)] = zone.outline[i].y;
            z[static_cast<size_t>(i)] = zone.outline[i].z;
        }
        file.AddPolyline(group, x.data(), y.data(), z.data(), n, zone.name,
                         Rux::ega_color(static_cast<unsigned>(zone.colourIndex), kOpaqueRed));
    }
    // A read-only file is made writable for the write and given its attributes back.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path(file.GetPath());
    const fs::perms before = fs::status(path, ec).permissions();
    // Kept before the next call overwrites ec. Without known permissions nothing is changed or put
    // back, since the value in before would mean nothing.
    const bool known = !ec;
    if (known)
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    file.WriteAs(file.GetPath());
    if (known)
        fs::permissions(path, before, fs::perm_options::replace, ec);
}

// The file is read at once. An unreadable one does not make the construction fail, but gives an
// empty model that ProvideObjects tries to load again.
CDredgingEMHoistObjectProviderProjectFile::CDredgingEMHoistObjectProviderProjectFile(const CString& path, int layer)
    : m_path(path), m_layer(layer), m_model(std::make_unique<CYlmFile>())
{
    Reload();
}

// Defined here because the header only declares CYlmFile, and the unique_ptr needs the complete
// type to delete it.
CDredgingEMHoistObjectProviderProjectFile::~CDredgingEMHoistObjectProviderProjectFile() = default;

void CDredgingEMHoistObjectProviderProjectFile::Reload()
{
    // A file that cannot be read leaves the model empty.
    if (!m_model->Read(std::string(m_path)))
        m_model->Clear();
}

// Asking uses the change up: a true answer also rereads the file and clears the marks, so the next
// call returns false until something changes again.
bool CDredgingEMHoistObjectProviderProjectFile::HasChanged()
{
    std::error_code ec;
    // A missing file, or a check that fails, counts as unchanged, so the model loaded earlier is
    // kept.
    if (!std::filesystem::exists(std::string(m_path), ec))
        return false;
    // The flag stands for a change that WriteZones saw before its own write and reload hid it from
    // IsChangedOnDisk.
    if (!m_foreignChange && !m_model->IsChangedOnDisk())
        return false;
    m_foreignChange = false;
    // With both marks cleared, WriteZones writes the error and warning zones again for the new
    // content.
    m_errorWritten = m_warningWritten = false;
    Reload();
    return true;
}

// Hands over the points of the layer first, then its lines and areas. False means the file is not
// there; a layer without objects still returns true.
bool CDredgingEMHoistObjectProviderProjectFile::ProvideObjects(ITMProjectReader& reader)
{
    std::error_code ec;
    if (!std::filesystem::exists(std::string(m_path), ec))
        return false;
    // The model is brought up to date before it is listed, so the primitive ids used below belong
    // to the content just read.
    if (!m_model->IsLoaded() || m_model->IsChangedOnDisk())
        Reload();
    std::vector<sYlmPrimitiveInfo> points;
    m_model->GetPrimitives(CYlmFile::KindPoint, points);
    for (const auto& info : points)
    {
        if (info.layerId != m_layer)
            continue;
        CSurveyLine line;
        // The model gives a point as a survey line, and the position, radius and attributes are
        // read from that line's current section.
        if (!m_model->GetPointAsSurveyLine(info.id, line))
            continue;
        sTMPointRecord p;
        p.easting = line.GetStartEasting(CSurveyLine::Current);
        p.northing = line.GetStartNorthing(CSurveyLine::Current);
        p.height = line.GetStartHeight(CSurveyLine::Current);
        p.radius = line.GetRadius(CSurveyLine::Current);
        p.attribute1 = line.GetSectionAttribute1(CSurveyLine::Current);
        p.attribute2 = line.GetSectionAttribute2(CSurveyLine::Current);
        reader.ReadPoint(HeaderOf(info, m_layer), p);
    }
    ReadLineObjects(reader);
    return true;
}

// Each kind of primitive is listed for the whole file, so the layer is checked per primitive. One
// whose geometry cannot be fetched is passed over and the rest still go to the reader.
void CDredgingEMHoistObjectProviderProjectFile::ReadLineObjects(ITMProjectReader& reader)
{
    // Lines of two vertices and longer ones, in the model's order, then the areas.
    std::vector<sYlmPrimitiveInfo> lines, routes, all;
    m_model->GetPrimitives(CYlmFile::KindSingleLine, lines);
    m_model->GetPrimitives(CYlmFile::KindRoute, routes);
    for (const auto& info : lines)
        all.push_back(info);
    for (const auto& info : routes)
        all.push_back(info);
    std::stable_sort(all.begin(), all.end(),
                     [](const sYlmPrimitiveInfo& a, const sYlmPrimitiveInfo& b) { return a.id < b.id; });
    for (const auto& info : all)
    {
        if (info.layerId != m_layer)
            continue;
        CSurveyLine line;
        if (m_model->GetLine(info.id, line))
            HandOverLine(reader, HeaderOf(info, m_layer), line);
    }
    std::vector<sYlmPrimitiveInfo> areas;
    m_model->GetPrimitives(CYlmFile::KindArea, areas);
    for (const auto& info : areas)
    {
        if (info.layerId != m_layer)
            continue;
        // Each ring of an area goes over as a line of its own under the area's header. An area of
        // two rings gives two lines with the same id.
        std::vector<CSurveyLine> rings;
        if (!m_model->GetArea(info.id, rings))
            continue;
        for (const auto& ring : rings)
            HandOverLine(reader, HeaderOf(info, m_layer), ring);
    }
}

// Writes the error zones and the warning zones once each per state of the source. Further calls of
// the same kind return early until HasChanged clears the marks or the source changes on disk.
void CDredgingEMHoistObjectProviderProjectFile::WriteZones(const IntrusionZoneList& zones, const CString& layerName,
                                                           int isError)
{
    // An isError of 1 uses the error mark and 0 the warning mark. Any other value has no mark, so
    // those zones are written at each call.
    bool* written = isError == 1 ? &m_errorWritten : isError == 0 ? &m_warningWritten : nullptr;
    if (written && *written && !m_model->IsChangedOnDisk())
        return;
    // The zones go beside the source when it has another extension; only a write into the
    // source itself touches the file this source watches.
    const bool intoSource =
        std::string(ChangeFileExtension(m_path, Rux::ylm::file_extension(1))) == std::string(m_path);
    // A change another program made before this write must still reach the next refresh.
    if (intoSource && m_model->IsChangedOnDisk())
        m_foreignChange = true;
    // The check for a foreign change must come before this write, because the write itself alters
    // the file time and the Reload below takes over the new state.
    WriteZonesToFile(zones, layerName, m_path);
    if (written)
        *written = true;
    // Our own write becomes the reference, so it never triggers a rebuild of its own: otherwise every
    // refresh would see the new file time and write the zones again.
    if (intoSource)
        Reload();
}

// ---- the dynamic object ----

CDredgingEMHoistObjectProviderObject::CDredgingEMHoistObjectProviderObject(
    const CString& resultBufferName, int objectId, const CObjDefList* objects, const CAdjDefList* computations,
    const CHdrList* headers, double positionTolerance, double attitudeTolerance, const CString& fileName)
    : m_results(std::make_unique<CIpcBuffer>(resultBufferName, 0)),
      m_objects(objects ? std::make_unique<CObjDefList>(*objects) : std::make_unique<CObjDefList>()),
      m_computations(std::make_unique<CAdjDefList>()), m_fileName(fileName), m_positionTolerance(positionTolerance),
      m_attitudeTolerance(attitudeTolerance)
{
    if (computations)
        m_computations->Copy(*computations);
    // The pointer leads into this object's own copy of the list and is valid as long as that copy.
    // It is null for an unknown id, which the methods using it check.
    m_object = m_objects->FindById(objectId);
    // The outline and the header both read m_object, so the lookup has to come first.
    BuildOutline(headers);
    ResetZoneHeader();
}

CDredgingEMHoistObjectProviderObject::~CDredgingEMHoistObjectProviderObject() = default;

// Names the line after the object: one called Buoy gives AVOID-Buoy. A name too long for the field
// is cut by snprintf, which still ends it with a zero. Without an object the header stays at its
// defaults.
void CDredgingEMHoistObjectProviderObject::ResetZoneHeader()
{
    m_header = sTMObjectHeader{};
    if (!m_object)
        return;
    // The object's name field need not be terminated.
    const std::string name(m_object->name, strnlen(m_object->name, sizeof m_object->name));
    std::snprintf(m_header.name, sizeof m_header.name, "AVOID-%s", name.c_str());
}

// Turns the object's stored shape records into one closed convex outline in the object's own
// frame. Without an object or headers the outline stays empty.
void CDredgingEMHoistObjectProviderObject::BuildOutline(const CHdrList* headers)
{
    m_outline.RemoveAll();
    if (!m_object || !headers)
        return;
    std::vector<sShapePoint> points;
    headers->GetObjectShape(m_object->id, points);
    std::vector<sShapeRecord> records(points.size());
    // The points are copied byte by byte into the record type that CShapeList takes, which needs
    // both types to have the same size.
    static_assert(sizeof(sShapePoint) == sizeof(sShapeRecord));
    if (!points.empty())
        std::memcpy(records.data(), points.data(), points.size() * sizeof(sShapeRecord));
    CShapeList shapes;
    shapes.AddRecords(records.data(), records.size());
    // Every shape's vertices, each shape closed on its first vertex. The records come from the
    // database file: a vertex that is not finite has no place in an outline (and would leave the
    // hull's angle order undefined), so it is passed over.
    const auto finite = [](const sVertex& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
    CRealPolygon all;
    for (int i = 0; i < shapes.GetCount(); ++i)
    {
        std::vector<sVertex> v = shapes.GetAt(i).Vertices();
        v.erase(std::remove_if(v.begin(), v.end(), [&](const sVertex& p) { return !finite(p); }), v.end());
        for (const sVertex& p : v)
            all.Add(double(p.x), double(p.y), double(p.z));
        if (!v.empty())
            all.Add(double(v.front().x), double(v.front().y), double(v.front().z));
    }
    all.RemoveCollinearPoints();
    all.ConvexHull(m_outline);
    const int n = m_outline.GetCount();
    if (n > 0)
    {
        // The first point is a copy, so its values hold whatever Add does to the stored points;
        // the last one is only read before the Add.
        const CRealPolygon::sRealPoint first = m_outline[0];
        const CRealPolygon::sRealPoint& last = m_outline[n - 1];
        // A hull of four separate corners becomes five points, the fifth equal to the first. One
        // that already ends on its first point, or has a single point, is left alone.
        if (last.x != first.x || last.y != first.y || last.z != first.z)
            m_outline.Add(first.x, first.y, first.z);
    }
}

// The search fills a local record while the buffer is locked, and the caller's record is set only
// when a computation was found. On false it keeps its old content.
bool CDredgingEMHoistObjectProviderObject::ReadObjectResult(Rux::Results::sNodeResult& result)
{
    if (!m_object || !m_results || !m_results->Lock())
        return false;
    // The priority list chooses the computation, acceptable results only.
    Rux::Results::sNodeResult fresh;
    const bool found =
        m_computations->SelectComputation(m_results.get(), -1, m_object->referenceNode, nullptr, &fresh, 1) != nullptr;
    // Runs whether or not a result was found, so no path leaves the buffer locked.
    m_results->Unlock();
    if (found)
        result = fresh;
    return found;
}

// Works on the untouched outline each time, so placements do not add up. The point order is kept,
// and the closing point lands on the first one again.
CRealPolygon CDredgingEMHoistObjectProviderObject::TransformOutline(const Rux::Results::sNodeResult& result) const
{
    Rux::GeoOld::CAttitudeTransform attitude;
    // The difference can leave the circle, which is why it is normalised: a heading of 1 with a
    // convergence of 3 gives -2.
    attitude.heading = ::NormalizeAngle360(double(result.heading) - double(result.convergence));
    attitude.pitch = double(result.pitch);
    attitude.roll = double(result.roll);
    Rux::GeoOld::CShiftTransform shift;
    shift.dx = result.easting;
    shift.dy = result.northing;
    Rux::GeoOld::CCombinedTransform chain;
    // The attitude comes before the shift, so the outline turns about the object's own origin. The
    // other way round it would swing about the origin of the grid.
    chain.Add(attitude, false);
    chain.Add(shift, false);
    CRealPolygon placed;
    for (const CRealPolygon::sRealPoint& p : m_outline.GetPoints())
    {
        sPoint3D out;
        chain.Apply(out, {p.x, p.y, p.z});
        placed.Add(out.x, out.y, out.z);
    }
    return placed;
}

// Returns false without starting a line when there is no result, and m_last then keeps the
// previous one.
bool CDredgingEMHoistObjectProviderObject::ProvideObjects(ITMProjectReader& reader)
{
    Rux::Results::sNodeResult result;
    if (!ReadObjectResult(result))
        return false;
    const CRealPolygon placed = TransformOutline(result);
    reader.BeginLine(m_header);
    for (int i = 0; i < placed.GetCount(); ++i)
    {
        sTMVertexRecord vertex;
        vertex.vertex = i + 1;
        vertex.startEasting = placed[i].x;
        vertex.startNorthing = placed[i].y;
        vertex.startHeight = placed[i].z;
        reader.AddLineVertex(m_header, vertex, false);
    }
    // The result just handed over becomes the reference that HasChanged measures against.
    m_last = result;
    return true;
}

// Measures against the last result handed over, not against the last call, so slow movement adds
// up: steps of 0.06 m with a tolerance of 0.1 give false at 0.06 and true at 0.12. It stays true
// until ProvideObjects takes a new result. Without a readable result it is false.
bool CDredgingEMHoistObjectProviderObject::HasChanged()
{
    Rux::Results::sNodeResult now;
    if (!ReadObjectResult(now))
        return false;
    const auto beyond = [](double a, double b, double tolerance) { return std::fabs(a - b) > tolerance; };
    return beyond(now.easting, m_last.easting, m_positionTolerance) ||
           beyond(now.northing, m_last.northing, m_positionTolerance) ||
           beyond(now.height, m_last.height, m_positionTolerance) ||
           beyond(now.heading, m_last.heading, m_attitudeTolerance) ||
           beyond(now.pitch, m_last.pitch, m_attitudeTolerance) || beyond(now.roll, m_last.roll, m_attitudeTolerance);
}

// Writes at each call and ignores the error flag. This source does not read its objects from the
// file, so it needs no written marks and no reload.
void CDredgingEMHoistObjectProviderObject::WriteZones(const IntrusionZoneList& zones, const CString& layerName, int)
{
    WriteZonesToFile(zones, layerName, m_fileName);
}

// LayerOrObject is the layer for type 1 and the object id for type 2. FileName is the file read
// for type 1, but for type 2 it only names where the zones go. The context is used for type 2
// alone.
std::unique_ptr<IDredgingEMHoistObjectProvider> CreateObjectProvider(const CDredgingEMHoistProviderSettings& settings,
                                                                     const sObjectProviderContext& context)
{
    if (settings.Type == 1)
        return std::make_unique<CDredgingEMHoistObjectProviderProjectFile>(settings.FileName, settings.LayerOrObject);
    if (settings.Type == 2)
        return std::make_unique<CDredgingEMHoistObjectProviderObject>(
            context.resultBufferName, settings.LayerOrObject, context.objects, context.computations, context.headers,
            kPositionTolerance, kAttitudeTolerance, settings.FileName);
    throw CDredgingEMHoistObjectProviderCreationException();
}
} // namespace Rux::Dredging
