// DXF goes through this system's own reader and R12 writer
// (libraries/cad/dxf.h); there is no DWG or DGN library on this system, so
// those kinds report the status -1.
#include "libraries/cad/TMExchange.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "libraries/palette/Palette.h"
#include "libraries/cad/TMProjectData.h"
#include "libraries/cad/TMSetGeometry.h"
#include "libraries/cad/dxf.h"
#include "libraries/core/QLog.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/FileStream.h"

using namespace Rux::tm;
namespace dxf = Rux::cad::dxf;

namespace tm_exchange
{

constexpr double kPiExchange = 3.14159265358979323846;
constexpr int kUnsupported = -1;

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The project beside a drawing: its last three characters become "pro"; the
// rest keeps its case, since the file system tells case apart.
std::string ProjectPathOf(const std::string& drawing)
{
    return drawing.substr(0, drawing.size() - 3) + "pro";
}

// Notes of a project made from a drawing: the drawing's fingerprint and the
// digest of what the import made.
constexpr const char* kDrawingNote = "dxf drawing";
constexpr const char* kContentNote = "dxf content";

// Size and FNV-1a of a drawing's bytes; empty when it cannot be read.
std::string DrawingFingerprint(const std::string& path)
{
    Rux::InFile in(path, std::ios::binary);
    if (!in)
        return {};
    uint64_t h = 14695981039346656037ull, size = 0;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    {
        for (std::streamsize i = 0; i < in.gcount(); ++i)
        {
            h ^= static_cast<unsigned char>(buffer[i]);
            h *= 1099511628211ull;
        }
        size += static_cast<uint64_t>(in.gcount());
    }
    if (in.bad())
        return {};
    char text[48];
    std::snprintf(text, sizeof text, "%llu %016llx", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(h));
    return text;
}

// Colours: the engine keeps indexes of the 16-colour palette, drawings those
// of the 256-colour exchange palette; each is taken to the nearest colour of
// the other.
int AciFromEga(int ega)
{
    return static_cast<int>(Rux::vga_color_index(Rux::ega_color(static_cast<unsigned>(((ega % 16) + 16) % 16))));
}

int EgaFromAci(int aci)
{
    if (aci < 1 || aci > 255)
        return 15;
    return static_cast<int>(Rux::ega_color_index(Rux::vga_color(static_cast<unsigned>(aci))));
}

// Splits arcs of more than a half turn in two, so that every arc the engine
// keeps (two ends and a radius) is the shorter one of its chord.
std::vector<dxf::Vertex> SplitLongArcs(const std::vector<dxf::Vertex>& in, bool closed)
{
    std::vector<dxf::Vertex> out;
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i)
    {
        dxf::Vertex a = in[i];
        const bool last = i + 1 == n;
        if (last && !closed)
        {
            a.bulge = 0;
            out.push_back(a);
            break;
        }
        const dxf::Vertex& b = last ? in[0] : in[i + 1];
        if (std::fabs(a.bulge) <= 1.0)
        {
            out.push_back(a);
            continue;
        }
        // The midpoint of the arc lies off the chord's middle by the sagitta.
        const double theta = 4.0 * std::atan(a.bulge); // signed included angle
        const double half = std::tan(theta / 8.0);
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double chord = std::hypot(dx, dy);
        if (chord == 0)
        {
            a.bulge = 0;
            out.push_back(a);
            continue;
        }
        // A counter-clockwise arc (positive bulge) bulges to the right of its chord.
        const double sagitta = a.bulge * chord / 2.0;
        dxf::Vertex m;
        m.x = (a.x + b.x) / 2.0 + dy / chord * sagitta;
        m.y = (a.y + b.y) / 2.0 - dx / chord * sagitta;
        m.z = (a.z + b.z) / 2.0;
        m.bulge = half;
        a.bulge = half;
        out.push_back(a);
        out.push_back(m);
    }
    return out;
}

// The vertices of an arc counter-clockwise from its start to its end angle,
// in pieces of at most a quarter turn.
std::vector<dxf::Vertex> ArcVertices(const dxf::Vertex& c, double radius, double start, double end)
{
    double sweep = std::fmod(end - start, 360.0);
    if (sweep <= 0)
        sweep += 360.0;
    const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / 90.0 - 1e-12)));
    const double step = sweep / pieces;
    const double bulge = std::tan(step * kPiExchange / 180.0 / 4.0);
    std::vector<dxf::Vertex> out;
    for (int i = 0; i <= pieces; ++i)
    {
        const double a = (start + step * i) * kPiExchange / 180.0;
        out.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a), c.z, i < pieces ? bulge : 0.0});
    }
    return out;
}

} // namespace tm_exchange

using namespace tm_exchange;

CTMExchange::CTMExchange(CTMProjectData& project, CTMSetGeometry& setGeometry)
    : m_project(project), m_setGeometry(setGeometry), m_engine(project.Engine())
{}

BOOL CTMExchange::NewProjectFromDwg()
{
    const std::string drawing = m_project.m_szProjectFile;
    const std::string lower = Lower(drawing);
    const bool isDxf = EndsWith(lower, ".dxf");
    if (!isDxf && !EndsWith(lower, ".dwg"))
        return FALSE;
    if (!isDxf)
    {
        m_project.m_nStatus = kUnsupported;
        m_project.m_strMessage = "DWG drawings are not supported on this system";
        return TRUE;
    }
    const std::string project = ProjectPathOf(drawing);
    const std::string fingerprint = DrawingFingerprint(drawing);
    // The project beside the drawing is (re)made unless it holds work of its
    // own: it was not made from a drawing, or was changed since.
    bool write = true;
    std::error_code ec;
    if (std::filesystem::exists(project, ec))
    {
        write = false;
        int lock = 0;
        if (m_engine.TM_ReadProject(project.c_str(), &lock) == 0)
        {
            std::string made, content;
            uint64_t digest = 0;
            const bool fromDrawing = m_engine.TM_GetProjectNote(kDrawingNote, &made) == 0;
            if (fromDrawing && !fingerprint.empty() && made == fingerprint)
            {
                // Made from the drawing as it is now: the project is what it
                // holds, with the work done on it since.
                std::strncpy(m_project.m_szProjectFile, project.c_str(), sizeof m_project.m_szProjectFile - 1);
                m_project.m_nLockStatus = lock;
                m_project.m_nStatus = 0;
                return TRUE;
            }
            write = fromDrawing && m_engine.TM_GetProjectNote(kContentNote, &content) == 0 &&
                    m_engine.TM_ContentDigest(&digest) == 0 && content == std::to_string(digest);
        }
        m_engine.TM_CloseProject();
    }
    if (write)
    {
        std::strncpy(m_project.m_szProjectFile, project.c_str(), sizeof m_project.m_szProjectFile - 1);
        m_project.m_nStatus = m_engine.TM_NewProject(m_project.m_szProjectFile, &m_project.m_nLockStatus);
    }
    else
    {
        // The drawing is read into a project of its own that no file holds;
        // saving it names the drawing, never the project beside it.
        QLog::Log(QLog::Warning, "The project %s holds other work: the drawing %s is read without it", project.c_str(),
                  drawing.c_str());
        m_project.m_nStatus = m_engine.TM_NewMemoryProject();
        m_project.m_nLockStatus = TM_LOCK_NONE;
    }
    m_project.m_nView = 0;
    m_project.m_nNewLayerColour = m_project.m_nNewLayerColour2 = 14;
    // Arcs become radii of set points, which need the attribute definitions.
    if (m_project.m_nStatus == 0 && std::filesystem::is_regular_file(CTMProjectData::GetAttribDefsFile(), ec))
        m_project.LoadAttribDefs(TRUE);
    if (m_project.m_nStatus == 0 && ImportDwg(1, drawing.c_str()))
    {
        m_setGeometry.RecomputeAllRadii();
        m_setGeometry.ValidateRecords();
        // The project is made beside the drawing at once, as the engine's
        // exchange did, so that the next opening finds it; its notes tell
        // that opening which drawing it was made from and what it held then.
        uint64_t digest = 0;
        if (write && (m_project.m_nStatus = m_engine.TM_ContentDigest(&digest)) == 0 &&
            (m_project.m_nStatus = m_engine.TM_PutProjectNote(kDrawingNote, fingerprint)) == 0 &&
            (m_project.m_nStatus = m_engine.TM_PutProjectNote(kContentNote, std::to_string(digest))) == 0)
            m_project.m_nStatus = m_engine.TM_WriteProject(0, m_project.m_szProjectFile, &m_project.m_nLockStatus);
        if (m_project.m_nStatus != 0)
            m_project.m_strMessage.Format("Could not write project file %s", m_project.m_szProjectFile);
    }
    if (m_project.m_nStatus != 0)
        m_engine.TM_CloseProject();
    return TRUE;
}

BOOL CTMExchange::NewProjectFromDgn()
{
    if (!EndsWith(Lower(m_project.m_szProjectFile), ".dgn"))
        return FALSE;
    m_project.m_nStatus = kUnsupported;
    m_project.m_strMessage = "DGN drawings are not supported on this system";
    return TRUE;
}

BOOL CTMExchange::ImportDgn(const char*, const char*, int, int, int, int)
{
    m_project.m_nStatus = kUnsupported;
    m_project.m_strMessage = "DGN drawings are not supported on this system";
    return FALSE;
}

BOOL CTMExchange::ExportDgn(const char*, const char*, const char*)
{
    m_project.m_nStatus = kUnsupported;
    m_project.m_strMessage = "DGN drawings are not supported on this system";
    m_project.ShowMessage(MB_OK);
    return FALSE;
}

BOOL CTMExchange::ImportDwg(int isDxf, const char* source)
{
    if (!isDxf)
    {
        m_project.m_nStatus = kUnsupported;
        m_project.m_strMessage = "DWG drawings are not supported on this system";
        return FALSE;
    }
    dxf::Drawing drawing;
    std::string error;
    if (!source || !dxf::ReadFile(source, drawing, error))
    {
        m_project.m_nStatus = TM_ERR_FOREIGN;
        m_project.m_strMessage = error.c_str();
        QLog::LogText(QLog::Error, error);
        return FALSE;
    }

    // Layers by name (cut to the engine's 16 characters), with their colours.
    std::map<std::string, int> layerColour;
    for (const dxf::Layer& l : drawing.layers)
        layerColour[l.name] = l.colour;
    std::map<std::string, std::pair<int, int>> layers; // name: index, EGA colour
    auto layerOf = [&](const std::string& name) -> std::pair<int, int> {
        const std::string key = name.empty() ? "0" : name;
        if (auto it = layers.find(key); it != layers.end())
            return it->second;
        const int index = m_project.FindOrCreateLayer(key.c_str());
        const auto c = layerColour.find(key);
        const int ega = EgaFromAci(c == layerColour.end() ? 7 : c->second);
        if (index >= 0)
            m_project.SetLayerColours(index, ega, ega);
        return layers[key] = {index, ega};
    };
    for (const dxf::Layer& l : drawing.layers)
        layerOf(l.name);

    // Records are named after their layer and their place on it, since the
    // entities of a drawing have no names and the session lists named lines.
    std::map<int, int> perLayer;
    int status = 0;
    for (const dxf::Entity& e : drawing.entities)
    {
        const auto [layer, ega] = layerOf(e.layer);
        if (layer < 0)
        {
            status = m_project.m_nStatus != 0 ? m_project.m_nStatus : TM_ERR_STORE;
            break;
        }
        const int colour =
            e.colour == dxf::kByLayer || e.colour == dxf::kByBlock ? ega : EgaFromAci(std::abs(e.colour));
        sTMRecInfo info{};
        info.layer = layer;
        info.colour = colour;
        std::snprintf(info.name, sizeof info.name, "%.16s %d", m_project.GetLayerName(layer).GetString(),
                      ++perLayer[layer]);
        const dxf::Vertex at = e.vertices.empty() ? dxf::Vertex{} : e.vertices.front();
        std::vector<dxf::Vertex> line;
        bool closed = false; // the last vertex joins the first
        switch (e.kind)
        {
        case dxf::Kind::Point: {
            sTMPoint point{};
            point.easting = at.x;
            point.northing = at.y;
            point.height = at.z;
            if (m_project.NewPointRecord(info, point) < 0)
                status = m_project.m_nStatus;
            continue;
        }
        case dxf::Kind::Text: {
            TMTextSettings settings;
            settings.ints[0] = 2;
            settings.ints[3] = 2;
            const double reals[7] = {at.x, at.y, at.z, e.height > 0 ? e.height : 3.0, e.rotation, 1.0, 0.0};
            std::copy(reals, reals + 7, settings.reals);
            const std::string text = e.text.substr(0, TM_TEXT_MAX);
            int record = 0;
            // An empty text has nothing to show; a failure keeps its status.
            if (!text.empty() && (m_project.m_nStatus = m_engine.TM_NewTextRec(
                                      settings, layer, colour, m_project.m_nView, static_cast<int>(text.size()),
                                      text.c_str(), &record)) != 0)
                status = m_project.m_nStatus;
            continue;
        }
        case dxf::Kind::Insert: {
            info.type = TM_BLOCK;
            std::snprintf(info.name, sizeof info.name, "%s", e.text.c_str());
            sTMPoint point{};
            point.easting = at.x;
            point.northing = at.y;
            point.height = at.z;
            if (!m_project.WriteBlockInsert(info, TRUE, &point))
                status = m_project.m_nStatus;
            continue;
        }
        case dxf::Kind::Line: line = e.vertices; break;
        case dxf::Kind::Polyline:
            line = SplitLongArcs(e.vertices, e.closed);
            closed = e.closed && line.size() >= 2;
            break;
        case dxf::Kind::Arc: line = ArcVertices(at, e.radius, e.startAngle, e.endAngle); break;
        case dxf::Kind::Circle:
            line = ArcVertices(at, e.radius, 0.0, 360.0);
            line.pop_back();
            closed = true;
            break;
        }
        if (line.size() < 2)
            continue;
        std::vector<double> x, y, z;
        for (const dxf::Vertex& v : line)
        {
            x.push_back(v.x);
            y.push_back(v.y);
            z.push_back(v.z);
        }
        const int set =
            m_project.NewSet(x.data(), y.data(), z.data(), static_cast<int>(line.size()), info.name, layer, colour);
        if (set < 0)
        {
            status = m_project.m_nStatus;
            continue;
        }
        m_engine.TM_SetRecInfo(set, 1, colour);
        // A closed line ends on its first point itself.
        if (closed && !m_setGeometry.CloseSet(set))
        {
            status = m_project.m_nStatus != 0 ? m_project.m_nStatus : TM_ERR_STORE;
            continue;
        }
        // An arc is a signed radius on its start point (positive with the
        // centre to the right of the direction of travel, which a clockwise
        // arc, a negative bulge, has); the radius points follow from it.
        bool arcs = false;
        const size_t segments = closed ? line.size() : line.size() - 1;
        for (size_t i = 0; m_project.m_bAttribDefs && i < segments; ++i)
        {
            const dxf::Vertex& a = line[i];
            const dxf::Vertex& b = line[(i + 1) % line.size()];
            const double chord = std::hypot(b.x - a.x, b.y - a.y);
            if (a.bulge == 0 || chord == 0)
                continue;
            const double radius = chord * (1.0 + a.bulge * a.bulge) / (4.0 * std::fabs(a.bulge));
            sTMPoint p{};
            if (!m_project.GetSetPoint(set, p, static_cast<int>(i) + 1))
                continue;
            p.attr.radius1 = a.bulge > 0 ? -radius : radius;
            m_project.PutSetPoint(set, p, static_cast<int>(i) + 1);
            arcs = true;
        }
        if (arcs)
            m_setGeometry.UpdateRadiusPoints(set);
    }
    m_project.m_nStatus = status;
    return m_project.m_nStatus == 0;
}

BOOL CTMExchange::ExportDwg(int isDxf, const char* target, int option, int quiet)
{
    (void)option;
    // The extension is compared in lower case; the path keeps its case.
    std::string path = target && *target ? target : m_project.m_szProjectFile;
    const char* extension = isDxf ? ".dxf" : ".dwg";
    if (!EndsWith(Lower(path), extension))
        path += extension;
    if (!isDxf)
    {
        m_project.m_nStatus = kUnsupported;
        m_project.m_strMessage = "DWG drawings are not supported on this system";
        if (!quiet)
            m_project.ShowMessage(MB_OK);
        return FALSE;
    }
    m_project.m_nStatus = m_engine.TM_SelectByView(m_project.m_nView, 0xffff, 0, 3, 0);

    dxf::Drawing drawing;
    const int layerCount = m_project.GetNumLayers();
    for (int i = 0; i < layerCount; ++i)
        drawing.layers.push_back({m_project.GetLayerName(i).str(), AciFromEga(m_project.GetLayerColour(i))});
    for (int32_t record : m_project.m_nStatus == 0 ? m_project.Marked() : std::vector<int32_t>())
    {
        sTMRecInfo info{};
        if (!m_project.GetRecInfo(record, info) || info.layer < 0 || info.layer >= layerCount)
            continue;
        dxf::Entity e;
        e.layer = drawing.layers[static_cast<size_t>(info.layer)].name;
        e.colour = info.colour == m_project.GetLayerColour(info.layer) ? dxf::kByLayer : AciFromEga(info.colour);
        if (info.type == TM_POINT)
        {
            sTMPoint point{};
            // Members of sets and radius points are drawn with their line.
            if (!m_project.GetPointRecord(record, info, point) || point.attr.setrec != 0)
                continue;
            e.kind = dxf::Kind::Point;
            e.vertices.push_back({point.easting, point.northing, point.height, 0});
        }
        else if (info.type == TM_SET || info.type == TM_PLINE)
        {
            sTMSegment* segments = nullptr;
            const int n = info.type == TM_SET ? m_project.GetRecordPoints(record, &segments)
                                              : m_project.GetPlinePoints(record, &segments);
            if (n <= 0)
            {
                delete[] segments;
                continue;
            }
            e.kind = dxf::Kind::Polyline;
            for (int i = 0; i < n; ++i)
            {
                const sTMSegment& s = segments[i];
                double bulge = 0;
                const double chord = std::hypot(s.endEasting - s.startEasting, s.endNorthing - s.startNorthing);
                if (s.radius != 0 && chord > 0 && chord <= 2.0 * std::fabs(s.radius))
                {
                    const double theta = 2.0 * std::asin(chord / (2.0 * std::fabs(s.radius)));
                    bulge = std::tan(theta / 4.0) * (s.radius > 0 ? -1.0 : 1.0);
                }
                e.vertices.push_back({s.startEasting, s.startNorthing, s.startHeight, bulge});
            }
            const sTMSegment& last = segments[n - 1];
            e.vertices.push_back({last.endEasting, last.endNorthing, last.endHeight, 0});
            delete[] segments;
        }
        else if (info.type == TM_TEXT)
        {
            TMTextSettings settings;
            std::vector<char> text(TM_TEXT_MAX + 2);
            if (m_engine.TM_GetTextRec(record, static_cast<int>(text.size()), &settings, text.data()) != 0)
                continue;
            e.kind = dxf::Kind::Text;
            e.vertices.push_back({settings.reals[0], settings.reals[1], settings.reals[2], 0});
            e.height = settings.reals[3];
            e.rotation = settings.reals[4];
            e.text = text.data();
        }
        else if (info.type == TM_BLOCK)
        {
            TMBlockInsert insert;
            if (m_engine.TM_GetBlockInsert(record, &insert) != 0)
                continue;
            e.kind = dxf::Kind::Insert;
            e.vertices.push_back({insert.values[0], insert.values[1], insert.values[2], 0});
            e.text = insert.name;
        }
        else
            continue;
        drawing.entities.push_back(std::move(e));
    }
    if (m_project.m_nStatus == 0)
    {
        std::error_code ec;
        if (!Rux::WriteFileAtomically(path, dxf::WriteR12(drawing), &ec))
            m_project.m_nStatus = TM_ERR_IO;
    }
    if (m_project.m_nStatus != 0)
        m_project.m_strMessage.Format("Could not write DXF file %s\n(Status %d)", path.c_str(), m_project.m_nStatus);
    else
        m_project.m_strMessage.Format("Successfully exported to DXF File %s", path.c_str());
    if (!quiet)
        m_project.ShowMessage(MB_OK);
    return m_project.m_nStatus == 0;
}
