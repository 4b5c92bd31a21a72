/*
 * Turns one anchor pick-up or drop into lasting records: a point object in a geometry or project
 * file, and a row of text in a history file. StoreAnchor decides from the anchor's state and the
 * setup whether to store, settles the target path and hands over by file extension; AppendHistory
 * works independently of it. Both draw on the same private helpers for names and messages. The
 * setup is shared and changed on the way: the name counter advances, and a default path is written
 * back to it. The CAnchors exports at the end write the generator's planned anchors to the same
 * two kinds of file and copy positions and names back to the matching anchor definitions.
 */
#include "libraries/marine/AnchorStorage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "libraries/palette/Palette.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/marine/Anchors.h"
#include "libraries/util/PlaneGeometry.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/LocaleService.h"
#include "platform/win32/FileStream.h"

using namespace Rux::Anchor;

namespace
{
// Project texts are cut to these byte counts first; the snprintf into each record field then
// bounds them again by the field's own size.
constexpr size_t kProjectNameLength = 80;
constexpr size_t kProjectCommentLength = 255;
// A history file beyond this is not a history file: it is left alone.
constexpr std::uintmax_t kMaxHistoryBytes = std::uintmax_t(256) << 20;
const Rux::color kLayerColour{0.0f, 0.0f, 1.0f, 1.0f};

std::string Lower(std::string s)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char above 0x7F can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string ExtensionOf(const std::string& path)
{
    // A dot before the last slash belongs to a folder name: "C:/data.v2/anchors" gives an empty
    // extension, "C:/data.v2/A.PRO" gives "pro".
    const size_t slash = path.find_last_of("/\\"), dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return Lower(path.substr(dot + 1));
}

std::string Cut(const std::string& text, size_t length)
{
    return text.substr(0, std::min(text.size(), length));
}

// The label's one "%s" filled with a name (the name is text, never a format).
std::string FillName(const std::string& label, const std::string& name)
{
    const size_t at = label.find("%s");
    // Skips the two characters of the mark. A label without the mark comes back unchanged, so the
    // name does not appear in it.
    return at == std::string::npos ? label : label.substr(0, at) + name + label.substr(at + 2);
}

Rux::color PaletteColour(int index)
{
    // Through unsigned, a negative index becomes a very large number and cannot pass for a low
    // palette entry.
    return Rux::ega_color(unsigned(index), Rux::color{0.0f, 0.0f, 0.0f, 1.0f});
}

// The geometry file at path: read when it exists, empty when it does not; a
// file that exists but cannot be read is never replaced.
bool OpenYlm(CYlmFile& file, const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return file.Read(path);
    // A new geometry file starts with this survey line layer, ahead of the anchor layer the
    // callers add. Nothing reaches the disk until the caller writes the file.
    file.Clear();
    file.AddLayer("SURVEYLINES", Rux::color{1.0f, 1.0f, 0.0f, 1.0f});
    return true;
}

std::string NodeName(const sNodeDef& n)
{
    // strnlen bounds the read, because a name that fills its array has no terminating zero.
    return std::string(n.name, strnlen(n.name, sizeof n.name));
}
} // namespace

// Several S-52 colours share one palette entry, so the mapping cannot be turned round: 3 and 22
// both give 12. An index without a case, such as 1, 9 or a negative one, gives 15.
int S52ToPaletteIndex(int s52)
{
    switch (s52)
    {
    case 0: return 0;
    case 2: return 4;
    case 3:
    case 22: return 12;
    case 4: return 2;
    case 5:
    case 19: return 3;
    case 6: return 9;
    case 7:
    case 8: return 11;
    case 10:
    case 11: return 14;
    case 12:
    case 18: return 7;
    case 13:
    case 21: return 6;
    case 14:
    case 15: return 13;
    case 16:
    case 17: return 8;
    case 20: return 10;
    case 23: return 5;
    default: return 15;
    }
}

// Binds references and copies only the two coordinates, so the objects, anchor, setup and context
// must outlive this object. A temporary context passed here would be gone once the constructing
// statement ends.
CAnchorStorage::CAnchorStorage(const CObjDefList& objects, const sAnchorDef& anchor, CAnchors& setup,
                               const sAnchorStorageContext& context, double easting, double northing)
    : m_objects(objects), m_anchor(anchor), m_setup(setup), m_context(context), m_easting(easting), m_northing(northing)
{}

CAnchorStorage::~CAnchorStorage() = default;

std::string CAnchorStorage::ObjectName(int32_t id) const
{
    // An id that finds no object gives "n/a" and not an empty text; FormatHistoryLine compares
    // against this same text.
    const sObjDef* o = m_objects.FindById(id);
    return o ? std::string(o->name, strnlen(o->name, sizeof o->name)) : std::string("n/a");
}

std::string CAnchorStorage::Message() const
{
    // The id accessors are used elsewhere as assignable references; the copy lets this const
    // method call them without reaching the caller's anchor.
    sAnchorDef a = m_anchor;
    return GetAnchorStateMessage(a, ObjectName(RigObjectId(a)), ObjectName(TugObjectId(a)));
}

double CAnchorStorage::ObjectEasting() const
{
    // A dropped anchor is recorded where it was dropped; in any other state the position given to
    // the constructor counts.
    return IsDropped(m_anchor) ? DropEasting(m_anchor) : m_easting;
}

double CAnchorStorage::ObjectNorthing() const
{
    return IsDropped(m_anchor) ? DropNorthing(m_anchor) : m_northing;
}

int CAnchorStorage::PaletteIndex() const
{
    // Uses the setup's state colours, not ColorDropAnchor or ColorPickAnchor. With the defaults,
    // dropped is 6 and maps to palette 9, and transit is 4 and maps to 2.
    return S52ToPaletteIndex(IsDropped(m_anchor) ? m_setup.s52StateDropped : m_setup.s52StateTransit);
}

bool CAnchorStorage::StoreAnchor(CSurveyLine& line)
{
    // Emptied before any check, so an event that is not stored leaves no object of an earlier
    // event in the line.
    line.Clear();
    const bool transit = IsInTransit(m_anchor), dropped = IsDropped(m_anchor);
    // Each of the two states needs its own setup flag. A racked or free anchor is not stored at
    // all.
    if ((!transit && !dropped) || (transit && !m_setup.SavePickAnchor) || (dropped && !m_setup.SaveDropAnchor))
        return false;
    std::string file = m_setup.ProjectFile;
    // The current line's file takes precedence over ProjectFile, but only with UseMainline set and
    // a file name present.
    if (m_setup.UseMainline && m_context.currentLine && !m_context.currentLine->GetFileName().empty())
        file = m_context.currentLine->GetFileName();
    if (file.empty())
    {
        std::string folder;
        if (m_context.folders)
            folder = m_context.folders->GetFolder(kProjectFolderLineData, true).GetString();
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::create_directories(folder, ec);
        // ProjectFile is empty at this point, so the result is the folder plus the default file
        // name, or the bare name when no folder is known. Writing it back to the setup makes later
        // events go to the same file.
        file = m_setup.GetAnchorLineDatabaseFile(folder);
        m_setup.ProjectFile = file;
    }
    // The extension alone picks the format, whatever its case; any other extension stores nothing
    // and returns false.
    const std::string extension = ExtensionOf(file);
    if (extension == "ylmline")
        return StoreInYlm(file, line);
    if (extension == "pro")
        return StoreInProject(file, line);
    return false;
}

bool CAnchorStorage::StoreInYlm(const std::string& path, CSurveyLine& line)
{
    // The file is loaded whole, extended in memory and written back under the same path. When
    // reading fails the method returns before any write.
    CYlmFile file;
    if (!OpenYlm(file, path))
        return false;
    const int32_t layer = file.AddLayer(kYlmLayer, kLayerColour);
    sYlmPointInfo point;
    // Called once per stored object, because under name convention 1 each call uses up a number of
    // the shared counter.
    point.name = MakeObjectName();
    point.colour = PaletteColour(PaletteIndex());
    point.x = ObjectEasting();
    point.y = ObjectNorthing();
    point.rad1 = GetAnchorRadius1(m_anchor);
    point.rad2 = GetAnchorRadius2(m_anchor);
    point.info = Message();
    point.iconName = IsDropped(m_anchor) ? "anchor_dropped" : "anchor_transit";
    const int32_t id = file.AddPoint(layer, point);
    // A point that got no id ends the evaluation before the write.
    if (id < 0 || !file.WriteAs(path))
        return false;
    return file.GetPointAsSurveyLine(id, line);
}

bool CAnchorStorage::StoreInProject(const std::string& path, CSurveyLine& line)
{
    // Unlike in StoreInYlm, the name is made before the file is opened, so under convention 1 the
    // counter advances even when the project does not open. The record, the log and the returned
    // line share this one name.
    const std::string name = Cut(MakeObjectName(), kProjectNameLength);
    const double e = ObjectEasting(), n = ObjectNorthing();
    const double r1 = GetAnchorRadius1(m_anchor), r2 = GetAnchorRadius2(m_anchor);
    // A project that cannot be opened or saved holds no object: that is a failure, not a success.
    CTMProjectFile project(path.c_str(), TRUE, FALSE, TRUE);
    if (project.m_nStatus != 0)
    {
        QLog::Log(QLog::Warning, "Anchor objects project %s could not be opened", path.c_str());
        return false;
    }
    const int layer = project.FindOrCreateLayer(kProjectLayer);
    project.SetCurrentLayer(layer);
    sTMRecInfo info{};
    info.layer = layer;
    info.colour = PaletteIndex();
    // The "%s" keeps a percent sign in an anchor name from being read as a conversion; snprintf
    // also cuts to the field and terminates it.
    std::snprintf(info.name, sizeof info.name, "%s", name.c_str());
    std::snprintf(info.comment, sizeof info.comment, "%s", Cut(Message(), kProjectCommentLength).c_str());
    sTMPoint point{};
    point.easting = e;
    point.northing = n;
    point.attr.radius1 = r1;
    point.attr.radius2 = r2;
    // A negative record number skips the save. On either failure the line is not touched.
    if (project.NewPointRecord(info, point) < 0 || !project.SaveProject(path.c_str(), 0, FALSE))
    {
        QLog::Log(QLog::Warning, "Anchor %s not stored in %s", name.c_str(), path.c_str());
        return false;
    }
    // Built from the values just stored, not read back from the project. Only the first radius
    // goes into the line.
    line.Init(sLineInfo{path, name, CSurveyLine::Point, 0, PaletteIndex()});
    line.SetPoint(e, n, 0.0, 0.0, 0.0, r1);
    return true;
}

std::string CAnchorStorage::MakeObjectName()
{
    const bool transit = IsInTransit(m_anchor), dropped = IsDropped(m_anchor);
    const char* action = transit ? "P-" : dropped ? "D-" : "";
    switch (m_setup.NameConvention)
    {
    case 0:
    case 2: {
        const bool utc = m_setup.NameConvention == 0;
        const CRUXTime now = utc ? GetCurrentUtcTime() : GetCurrentLocalTime();
        // At 14:05:09 a drop gives a name that starts with "D-" and ends in "-140509 UTC". The
        // stamp resolves to one second, so two events of the same kind within a second get the
        // same name.
        return std::string(action) + FormatTime(now, "%y%m%d-%H%M%S").GetString() + (utc ? " UTC" : " LT");
    }
    case 1: {
        std::string name;
        if (transit || dropped)
        {
            char text[160];
            // Counter 7 and a dropped anchor A1 give "D-0007 A1". Four digits are a minimum width:
            // 12345 is printed in full.
            std::snprintf(text, sizeof text, "%s%04d %s", action, m_setup.NameCounter,
                          std::string(m_anchor.name, strnlen(m_anchor.name, sizeof m_anchor.name)).c_str());
            name = text;
        }
        // Advances on each call under this convention, even for a state that yields no name, so
        // calling the method just to look at the name uses up a number.
        ++m_setup.NameCounter;
        return name;
    }
    default: return {};
    }
}

std::string CAnchorStorage::FormatHistoryLine(bool withHeader) const
{
    const CRUXTime utc = GetCurrentUtcTime(), local = GetCurrentLocalTime();
    sAnchorDef a = m_anchor;
    std::string tug = ObjectName(TugObjectId(a));
    const std::string rig = ObjectName(RigObjectId(a));
    // A racked anchor or one in transit is logged at the position given to the constructor, a
    // dropped one at its drop location. A free anchor keeps 0, 0, and the columns computed below
    // start from there.
    double e = 0.0, n = 0.0;
    if (IsRacked(a))
    {
        e = m_easting;
        n = m_northing;
        // Only the tug column reads "n/a" for a racked anchor; the last field looks the real name
        // up again for the message.
        tug = "n/a";
    }
    else if (IsInTransit(a))
    {
        e = m_easting;
        n = m_northing;
    }
    else if (IsDropped(a))
    {
        e = DropEasting(a);
        n = DropNorthing(a);
    }
    double kp = 0.0, dol = 0.0;
    if (m_context.currentLine)
    {
        // Scaled by 0.001 and printed with three decimals: 12345.6 from GetKP appears as 12.346.
        // Without a current line both columns stay 0.
        kp = m_context.currentLine->GetKP(e, n) * 0.001;
        dol = m_context.currentLine->GetOffset(e, n, 0.0);
    }
    const double pe = PlannedEasting(a), pn = PlannedNorthing(a);
    // Bearing and distance run from the anchor's position to its planned location; equal zero
    // heights keep the distance horizontal.
    const double bearing = GetArcBearing(e, n, pe, pn, 0.0, true);
    const double distance = GetDistance3D(e, n, 0.0, pe, pn, 0.0);
    // Numbers are printed one by one with the project's format; the texts are never formats.
    const auto number = [&](const char* format, double v) {
        // The format must hold exactly one conversion for a double, as "%.2lf" does, because v is
        // the only argument passed.
        char text[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(text, sizeof text, format, v);
#pragma GCC diagnostic pop
        return std::string(text);
    };
    const char* f = m_context.numberFormat.c_str();
    std::string out;
    if (withHeader)
        out += std::string(kHistoryHeader) + "\n";
    // The sixteen fields must stay in the order of kHistoryHeader, since nothing else ties a value
    // to its column.
    const std::string fields[] = {FormatLocaleDate(local, DATE_SHORTDATE).GetString(),
                                  FormatLocaleTime(local, 0).GetString(),
                                  FormatLocaleDate(utc, DATE_SHORTDATE).GetString(),
                                  FormatLocaleTime(utc, 0).GetString(),
                                  std::string(a.name, strnlen(a.name, sizeof a.name)),
                                  GetAnchorStateText(a),
                                  tug,
                                  number(f, e),
                                  number(f, n),
                                  number("%.3lf", kp),
                                  number(f, dol),
                                  number(f, pe),
                                  number(f, pn),
                                  number(f, bearing),
                                  number(f, distance),
                                  GetAnchorStateMessage(a, rig, tug == "n/a" ? ObjectName(TugObjectId(a)) : tug)};
    for (size_t i = 0; i < std::size(fields); ++i)
        out += (i ? ", " : "") + fields[i];
    return out + "\n";
}

bool CAnchorStorage::AppendHistory()
{
    // Mode 0 returns false, mode 1 writes, and any other mode returns true without writing, so
    // true alone does not prove that a row was added.
    if (m_setup.HistoryMode == 0)
        return false;
    if (m_setup.HistoryMode != 1)
        return true;
    const std::string& path = m_setup.HistoryFile;
    if (path.empty())
        return false;
    std::error_code ec;
    // Also decides on the header below: it goes only into a newly made file, so an existing empty
    // file gets a row without it.
    const bool exists = std::filesystem::exists(path, ec);
    std::string content;
    if (exists)
    {
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        Rux::InFile in(path, std::ios::binary);
        // The size is checked before memory is taken: after a failed query, or above 256 MiB, the
        // buffer stays empty and the next test ends the call.
        content.assign(ec || size > kMaxHistoryBytes ? 0 : size_t(size), '\0');
        // The read must deliver the full size, because this content is written back as the new
        // file and a short read would lose old rows.
        if (ec || !in || size > kMaxHistoryBytes || !in.read(content.data(), std::streamsize(size)))
        {
            // The operator must know that this event has no history line.
            QLog::Log(QLog::Warning, "Anchor history %s not written: the file cannot be read back whole", path.c_str());
            return false;
        }
    }
    // The whole file is written anew beside the old and renamed over it: a
    // crash leaves the old history or the new one, never a torn line.
    content += FormatHistoryLine(!exists);
    if (!Rux::WriteFileAtomically(path, content, &ec))
    {
        QLog::Log(QLog::Warning, "Anchor history %s not written: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool CAnchors::ExportPlannedAnchorsToYlm(const std::string& path, const CNodeDefList& nodes)
{
    // Planned positions are computed from offsets to this node, so without it nothing can be
    // placed.
    const sNodeDef* reference = nodes.FindById(generator.reference_node_id);
    if (path.empty() || !reference)
        return false;
    // Replaces whatever extension the path has: "plan.pro" is written as "plan.ylmline".
    const std::string ylm = std::filesystem::path(path).replace_extension("ylmline").string();
    CYlmFile file;
    if (!OpenYlm(file, ylm))
        return false;
    const int32_t layer = file.AddLayer(CAnchorStorage::kYlmLayer, kLayerColour);
    int written = 0;
    for (int i = 0; i < generator.GetNodeCount(); ++i)
    {
        CAnchorGenerate::sNodeWrap record;
        generator.GetNode(i, record);
        record.name[sizeof record.name - 1] = '\0';
        const sNodeDef* node = nodes.FindById(record.node_id);
        if (!record.enabled || !node)
            continue;
        double e = 0.0, n = 0.0;
        std::string label;
        // Takes the node's offset from the reference: a node at (12, 30) with the reference at (2,
        // 5) passes 10 and 25.
        generator.GeneratePlannedAnchor(i, node->x - reference->x, node->y - reference->y, e, n, &label);
        sYlmPointInfo point;
        point.name = record.name;
        // This setting is a palette index already, so it skips the S-52 mapping that event objects
        // go through.
        point.colour = PaletteColour(ColorGenAnchor);
        point.x = e;
        point.y = n;
        point.rad1 = Radius1;
        point.rad2 = Radius2;
        point.info = FillName(label, NodeName(*node));
        point.iconName = "anchor_planned";
        sYlmPointInfo found;
        int32_t id = -1;
        // A point of the same name on this layer is overwritten under its id, so a repeated export
        // moves the planned points and does not double them.
        if (file.FindPoint(layer, point.name, true, found) && found.id >= 1)
        {
            id = found.id;
            file.SetPoint(id, point);
        }
        else
        {
            id = file.AddPoint(layer, point);
        }
        if (id < 0)
            continue;
        ++written;
        // Looks for the anchor tied to this point by its storage id; the first match ends the
        // search.
        for (int k = 0; k < anchor_defs.GetCount(); ++k)
        {
            sAnchorDef& a = *anchor_defs.GetAt(k);
            if (StorageObjectId(a) != id)
                continue;
            double pe = 0.0, pn = 0.0;
            // The anchor's planned location is the point shifted by the anchor's own plan offset,
            // not the point itself.
            GetPointAtBearing(e, n, PlanOffsetDistance(a), PlanOffsetBearing(a), &pe, &pn);
            SetPlannedLocation(a, pe, pn);
            // Cleared first, because memcpy brings no terminator and the tail of a longer old name
            // would remain.
            std::memset(a.name, 0, sizeof a.name);
            // The stored name is cut to the anchor name's length.
            std::memcpy(a.name, record.name, strnlen(record.name, kAnchorNameMaxLength));
            break;
        }
    }
    // With no point written, the file on disk is not touched.
    return written > 0 && file.WriteAs(ylm);
}

// Makes the same walk as the geometry export, but uses the path as given and adds a new record for
// each node on each run, with no search by name.
bool CAnchors::ExportPlannedAnchorsToProject(const std::string& path, const CNodeDefList& nodes)
{
    const sNodeDef* reference = nodes.FindById(generator.reference_node_id);
    if (path.empty() || !reference)
        return false;
    CTMProjectFile project(path.c_str(), TRUE, FALSE, TRUE);
    if (project.m_nStatus != 0)
        return false;
    const int layer = project.FindOrCreateLayer(CAnchorStorage::kProjectLayer);
    project.SetCurrentLayer(layer);
    int added = 0;
    for (int i = 0; i < generator.GetNodeCount(); ++i)
    {
        CAnchorGenerate::sNodeWrap record;
        generator.GetNode(i, record);
        record.name[sizeof record.name - 1] = '\0';
        const sNodeDef* node = nodes.FindById(record.node_id);
        if (!record.enabled || !node)
            continue;
        double e = 0.0, n = 0.0;
        generator.GeneratePlannedAnchor(i, node->x - reference->x, node->y - reference->y, e, n, nullptr);
        sTMRecInfo info{};
        info.layer = layer;
        info.colour = ColorGenAnchor;
        std::snprintf(info.name, sizeof info.name, "%s", record.name);
        sTMPoint point{};
        point.easting = e;
        point.northing = n;
        point.attr.radius1 = Radius1;
        point.attr.radius2 = Radius2;
        const int id = project.NewPointRecord(info, point);
        // The status is tested besides the record number; a record counts only when both show
        // success.
        if (id < 0 || project.m_nStatus != 0)
            continue;
        ++added;
        for (int k = 0; k < anchor_defs.GetCount(); ++k)
        {
            sAnchorDef& a = *anchor_defs.GetAt(k);
            if (StorageObjectId(a) != id)
                continue;
            double pe = 0.0, pn = 0.0;
            GetPointAtBearing(e, n, PlanOffsetDistance(a), PlanOffsetBearing(a), &pe, &pn);
            SetPlannedLocation(a, pe, pn);
            std::memset(a.name, 0, sizeof a.name);
            // The stored name is cut to the anchor name's length.
            std::memcpy(a.name, record.name, strnlen(record.name, kAnchorNameMaxLength));
            break;
        }
    }
    // Saved once, after the loop; when nothing was added the save is skipped.
    return added > 0 && project.SaveProject(path.c_str(), 0, FALSE);
}
