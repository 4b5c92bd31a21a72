/*
 * Turns the text lines of a river survey into points and line sets of a project. ParseLine learns
 * the column positions from a header line and then fills one record per data line, which AddRecord
 * stores as a point or gathers in the coordinate vectors until a closing record arrives. Lines are
 * created through AddSet. In geoid mode each cross-section is also kept in m_sections, from which
 * the destructor builds the corridor, so the project must outlive the importer. The header has to
 * come before the data, as a record has no type without it.
 */
#include "libraries/cad/Profil2000.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "libraries/core/RUXRegistry.h"
#include "libraries/util/Paths.h"
#include "libraries/util/PlaneGeometry.h"
#include "libraries/util/TextSplit.h"

namespace profil2000
{

// Pi / 180. Bearings and the link angle are in degrees and are multiplied by this before use in
// radians.
constexpr double kDegree = 0.017453292519943295;
constexpr const char* kGeoidLayer = "GEOIDPOINTS";
constexpr const char* kSurveyLayer = "SURVEYLINES";
// Column ids and their names, in the order a header field is compared.
constexpr const char* kColumns[] = {"Datum", "Name", "StromKm", "Rechtsw", "Hochw", "Tiefe", "Abschnitt",
                                    "Hoehe", "RNW",  "Station", "Ufer",    "Code",  "Typ"};

// N is the size of the array passed in, so the text is cut to N - 1 characters and always
// terminated: a name[81] holds 80. The "%s" keeps percent signs in the text from being read as a
// format.
template <size_t N> void CopyCut(char (&field)[N], const CString& text)
{
    std::snprintf(field, N, "%s", text.GetString());
}

// The point p pushed by length along the bearing from `from` to p.
void Push(double fromX, double fromY, double& x, double& y, double length)
{
    // A bearing counts clockwise from north, so the sine goes to the easting and the cosine to the
    // northing. From (0, 0) through (0, 100) the bearing is 0, and a length of 10 gives (0, 110).
    const double beta = GetArcBearing(fromX, fromY, x, y, 0.0, true) * kDegree;
    x += std::sin(beta) * length;
    y += std::cos(beta) * length;
}

} // namespace profil2000

using namespace profil2000;

CProfil2000::CProfil2000(CTMProjectFile* project, bool geoidMode)
{
    // Has to come first: Reset clears the project and the mode, and sets the link defaults that
    // are read below.
    Reset();
    m_project = project;
    m_bGeoidMode = geoidMode;
    m_nHeaderLines = m_nPoints = m_nRouteVertices = m_nSections = m_nGeoidSections = m_nRoutes = 0;

    // Settings missing from the registry are written with their defaults.
    CRUXRegistry registry("Controller\\Settings\\Profil2000", 2, 5);
    // `value` brings its default along. Reset has set m_nLinkAcross to 10, so a missing
    // "LinkAcross" is written as 10. The strings get no default there and need the fallback
    // argument.
    auto readInt = [&registry](const char* name, int& value) {
        if (!registry.ReadInt(name, value))
            registry.WriteInt(name, value);
    };
    auto readString = [&registry](const char* name, CString& value, const char* fallback) {
        if (!registry.ReadString(name, value))
        {
            value = fallback;
            registry.WriteString(name, value);
        }
    };
    readInt("LinkAcross", m_nLinkAcross);
    readInt("LinkAlong", m_nLinkAlong);
    readInt("LinkDist", m_nLinkDist);
    readInt("LinkAngle", m_nLinkAngle);
    readString("LayerPoints", m_strLayerPoints, "EINZELPUNKTE");
    readString("LayerLines", m_strLayerLines, "PROFILLINIEN");
    readString("LayerRoutes", m_strLayerRoutes, "FAHRRINNEN");
    // Without a project lines can still be parsed; the layers stay at -1 and AddRecord creates
    // nothing.
    if (!m_project)
        return;
    m_nLayerPoints = m_project->FindOrCreateLayer(m_strLayerPoints);
    m_nLayerLines = m_project->FindOrCreateLayer(m_strLayerLines);
    m_nLayerRoutes = m_project->FindOrCreateLayer(m_strLayerRoutes);
    if (m_bGeoidMode)
    {
        // The objects of an earlier import go.
        m_project->DeleteLayer(kGeoidLayer, FALSE);
        m_nLayerGeoid = m_project->FindOrCreateLayer(kGeoidLayer);
        m_nLayerSurvey = m_project->FindOrCreateLayer(kSurveyLayer);
    }
}

CProfil2000::~CProfil2000()
{
    // The corridor needs the complete list of cross-sections, which is known only when no more
    // lines will come. It must be built before Reset, which empties that list and drops the
    // project.
    if (m_bGeoidMode && !m_bFailed)
        BuildGeoidCorridor();
    Reset();
}

// Leaves the public counters alone; the constructor sets those to zero itself.
void CProfil2000::Reset()
{
    m_columns.clear();
    m_strSourceFile.Empty();
    m_bGeoidMode = false;
    m_sections.clear();
    m_nLinkAcross = 10;
    m_nLinkAlong = 10;
    m_nLinkDist = 1000;
    m_nLinkAngle = 160;
    m_project = nullptr;
    m_nLayerPoints = m_nLayerLines = m_nLayerRoutes = m_nLayerGeoid = m_nLayerSurvey = -1;
}

// Returns true for a header line and for a record of type 0 to 4, and false for a line that is no
// data. A field missing from a data line is the one case that throws.
bool CProfil2000::ParseLine(CString line)
{
    // Rejected lines count too, so the number in the error message is the line's place in the
    // file.
    ++m_nLine;
    line.TrimLeft();
    // The line end is no part of the last field, whichever system wrote it.
    line.TrimRight("\r\n");
    // Turns decimal commas into the points that atof reads, "12,5" into "12.5". Fields are split
    // at semicolons, so no separator is lost, but commas in names become points as well.
    line.Replace(",", ".");
    CStringArray fields;
    SplitString(line, fields, ';', false);
    if (fields.size() < 5)
        return false;
    if (line.Find("Rechtsw;Hochw") >= 0)
    {
        // For "Name;Rechtsw;Hochw;Tiefe;Typ" the map becomes 2 to 0, 4 to 1, 5 to 2, 6 to 3 and 13
        // to 4. Names must match exactly, and unknown columns are passed over.
        for (size_t i = 0; i < fields.size(); ++i)
            for (int id = 1; id <= 13; ++id)
                if (fields[i] == kColumns[id - 1])
                    m_columns[id] = static_cast<int>(i);
        ++m_nHeaderLines;
        return true;
    }
    // Columns the header did not name stay zero or empty. The type starts at -1 because 0 is an
    // accepted type; a data line before any header therefore returns false.
    sProfil2000Record r{};
    r.type = -1;
    for (const auto& [id, index] : m_columns)
    {
        if (index >= static_cast<int>(fields.size()))
        {
            // Set before the throw, because the destructor also runs while the exception unwinds
            // and would otherwise build a corridor from half a file.
            m_bFailed = true;
            throw std::invalid_argument("line " + std::to_string(m_nLine) + " has no field " +
                                        std::to_string(index + 1) + " (" + kColumns[id - 1] + ")");
        }
        const CString& f = fields[static_cast<size_t>(index)];
        const char* text = f.GetString();
        switch (id)
        {
        case 1: CopyCut(r.date, f); break;
        case 2: CopyCut(r.name, f); break;
        case 3: r.riverKm = std::atof(text); break;
        case 4: r.easting = std::atof(text); break;
        case 5: r.northing = std::atof(text); break;
        case 6: r.depth = std::atof(text); break;
        case 7: CopyCut(r.section, f); break;
        case 8: r.height = std::atof(text); break;
        case 9: r.rnw = std::atof(text); break;
        case 10: r.station = std::atof(text); break;
        case 11: r.bank = f == "Links" ? -1 : f == "Rechts" ? 1 : 0; break;
        case 12: r.code = std::atoi(text); break;
        case 13: r.type = std::atoi(text); break;
        default: break;
        }
    }
    if (r.type >= 1 && r.type <= 4)
        AddRecord(r);
    return r.type >= 0 && r.type <= 4;
}

// Types 2, 3 and 4 work together across calls through the m_x, m_y, m_z and m_km vectors, which
// grow in step. Type 1 does not touch them, so single points may stand between the points of a
// line.
void CProfil2000::AddRecord(const sProfil2000Record& r)
{
    switch (r.type)
    {
    case 1: {
        // A coordinate of exactly 0 counts as missing, and no point is stored.
        if (r.easting == 0.0 || r.northing == 0.0 || !m_project)
            return;
        sTMRecInfo info{};
        info.layer = m_nLayerPoints;
        info.colour = 2;
        sTMPoint point{};
        point.easting = r.easting;
        point.northing = r.northing;
        point.height = r.height;
        point.attr.attr1 = r.code;
        point.attr.attr2 = r.station;
        if (m_project->NewPointRecord(info, point) > 0)
            ++m_nPoints;
        return;
    }
    case 2:
        // Assigning replaces the vectors, so a line that never got its closing record is dropped
        // here.
        m_x = {r.easting};
        m_y = {r.northing};
        m_z = {r.height};
        m_km = {r.riverKm};
        m_first = r;
        return;
    case 3:
    case 4:
        m_x.push_back(r.easting);
        m_y.push_back(r.northing);
        m_z.push_back(r.height);
        m_km.push_back(r.riverKm);
        if (r.type == 3)
        {
            // Counts the inner points only. The first and last are added once the route is
            // complete: a route of five points counts 3 here and 2 below.
            ++m_nRouteVertices;
            return;
        }
        break;
    default: return;
    }
    if (m_x.size() < 2 || !m_project)
        return;

    // The comment of the line, from its first and its last record.
    CString comment, part;
    comment.Format("Name:      %s\r\nAbschnitt: %s\r\n", r.name, r.section);
    // Zero stands for "no value" in these fields, which then get no line in the comment. A value
    // that changes along the line is shown as a range, such as "RWN: 1.250 - 1.300".
    if (m_first.rnw != 0)
    {
        part.Format("RWN: %.3lf", m_first.rnw);
        comment += part;
        if (r.rnw != m_first.rnw)
        {
            part.Format(" - %.3lf", r.rnw);
            comment += part;
        }
        comment += "\r\n";
    }
    if (r.depth != 0)
    {
        part.Format("Tiefe:  %.2lf\r\n", r.depth);
        comment += part;
    }
    if (r.station != 0)
    {
        part.Format("Station: %.2lf\r\n", r.station);
        comment += part;
    }
    if (m_first.code != 0)
    {
        part.Format("Code: %d", m_first.code);
        comment += part;
        if (r.code != m_first.code)
        {
            part.Format(" - %d", r.code);
            comment += part;
        }
    }

    const size_t n = m_x.size();
    if (n == 2)
    {
        const int layer = m_bGeoidMode ? m_nLayerGeoid : m_nLayerLines;
        AddSet(m_x, m_y, m_z, r.name, layer, m_bGeoidMode ? 9 : 14, comment);
        if (!m_bGeoidMode)
        {
            ++m_nSections;
            return;
        }
        ++m_nGeoidSections;
        // The stored section is longer than the set created above, by m_nLinkAcross at each end.
        // From (0, 0) to (0, 100) with 10, the push is (0, 10) and the ends become (0, -10) and
        // (0, 110). Heights are kept.
        const double beta = GetArcBearing(m_x[0], m_y[0], m_x[1], m_y[1], 0.0, true) * kDegree;
        CSection s{};
        s.dx = std::sin(beta) * m_nLinkAcross;
        s.dy = std::cos(beta) * m_nLinkAcross;
        s.startX = m_x[0] - s.dx;
        s.startY = m_y[0] - s.dy;
        s.startZ = m_z[0];
        s.endX = m_x[1] + s.dx;
        s.endY = m_y[1] + s.dy;
        s.endZ = m_z[1];
        m_sections.push_back(s);
        return;
    }
    const int set = AddSet(m_x, m_y, m_z, r.name, m_nLayerRoutes, 9, comment);
    m_nRouteVertices += 2;
    ++m_nRoutes;
    if (set <= 0)
        return;
    // Points of a set are numbered from 1 and the vector from 0: i = 1 gives the stretch between
    // points 1 and 2 the river kilometres m_km[0] and m_km[1].
    for (size_t i = 1; i < n; ++i)
        m_project->ScaleKpRange(set, m_km[i - 1], m_km[i], static_cast<int>(i), static_cast<int>(i) + 1, FALSE);
    // Must follow the scaling, which relies on point numbers matching the entries of m_km;
    // removing points would shift them.
    m_project->RemoveSmallSections(set, 0.05, -1, -1);
}

// A set with its record information: name, the source file as its link and
// the comment, each cut to its field.
int CProfil2000::AddSet(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                        const char* name, int layer, int displayCode, const CString& comment)
{
    // A result of 0 or less means that no set was created, and callers check for that before using
    // the number.
    const int set =
        m_project->NewSet(x.data(), y.data(), z.data(), static_cast<int>(x.size()), name, layer, displayCode);
    if (set <= 0)
        return set;
    sTMRecInfo info{};
    // The record is read first and then changed, so the values not set here are written back as
    // they were.
    if (!m_project->GetRecInfo(set, info))
        return set;
    CopyCut(info.name, name);
    CopyCut(info.hyperlink, m_strSourceFile);
    CopyCut(info.comment, comment);
    info.colour = displayCode;
    m_project->UpdateRecord(set, info);
    return set;
}

void CProfil2000::BuildGeoidCorridor()
{
    const size_t m = m_sections.size();
    // The direction of the push at either end of the river comes from the neighbouring section, so
    // two sections are the least that works.
    if (m < 2 || !m_project)
        return;
    const CString title = RemoveFileExtension(GetFileNameFromPath(m_strSourceFile));
    const double along = m_nLinkAlong;
    std::vector<double> x, y, z;
    auto add = [&](double px, double py, double pz) {
        x.push_back(px);
        y.push_back(py);
        z.push_back(pz);
    };
    // px and py are copies that Push changes; the section itself keeps its ends.
    auto pushed = [&](double fromX, double fromY, double px, double py, double pz) {
        Push(fromX, fromY, px, py, along);
        add(px, py, pz);
    };
    const CSection& s0 = m_sections[0];
    const CSection& s1 = m_sections[1];
    const CSection& last = m_sections[m - 1];
    const CSection& before = m_sections[m - 2];
    // The outline runs along all start points, crosses at the last section and comes back along
    // the end points. With three sections it has 7 points, closing point included, or 11 when the
    // four corners are also pushed along the river.
    if (along > 0)
        pushed(s1.startX, s1.startY, s0.startX, s0.startY, s0.startZ);
    for (const CSection& s : m_sections)
        add(s.startX, s.startY, s.startZ);
    if (along > 0)
    {
        pushed(before.startX, before.startY, last.startX, last.startY, last.startZ);
        pushed(before.endX, before.endY, last.endX, last.endY, last.endZ);
    }
    // Counts down with an unsigned index: for three sections i is 2, 1, 0, and the test before the
    // decrement ends the loop without wrapping round.
    for (size_t i = m; i-- > 0;)
        add(m_sections[i].endX, m_sections[i].endY, m_sections[i].endZ);
    if (along > 0)
        pushed(s1.endX, s1.endY, s0.endX, s0.endY, s0.endZ);
    // Repeats the first point to close the ring. `add` takes its values by copy, so the vectors
    // may grow while it runs.
    add(x[0], y[0], z[0]);

    CString name, comment;
    name.Format("%s - area", title.GetString());
    comment.Format("Name: %s\r\nGeoid Model Area", name.GetString());
    const int area = AddSet(x, y, z, name, m_nLayerGeoid, 11, comment);

    // The DTM of the cross-sections, linked with the importer's settings.
    m_project->SetLinkSettings(m_nLinkAngle * kDegree, m_nLinkDist, TRUE);
    m_project->SetLayerLinked(m_nLayerGeoid, TRUE);
    if (area > 0)
    {
        int handle = m_project->GetSetPointNumber(area, 1);
        m_project->LinkDtm(m_nLayerGeoid, &handle);
    }

    struct Line
    {
        const char* suffix;
        int code;
        const char* what;
    };
    const Line lines[] = {{"left", 12, "Outer Line"}, {"center", 9, "Center Line"}, {"right", 10, "Outer Line"}};
    for (int k = 0; k < 3; ++k)
    {
        x.clear();
        y.clear();
        z.clear();
        for (const CSection& s : m_sections)
        {
            // The outer lines take the push back and run through the surveyed ends: -10 + 10 = 0
            // in the example of AddRecord. The centre needs no correction, as the two pushes
            // cancel out: (-10 + 110) / 2 = 50.
            if (k == 0)
                add(s.startX + s.dx, s.startY + s.dy, s.startZ);
            else if (k == 1)
                add((s.startX + s.endX) / 2, (s.startY + s.endY) / 2, (s.startZ + s.endZ) / 2);
            else
                add(s.endX - s.dx, s.endY - s.dy, s.endZ);
        }
        name.Format("%s - %s", title.GetString(), lines[k].suffix);
        comment.Format("Name: %s\r\nGeoid Model %s", name.GetString(), lines[k].what);
        AddSet(x, y, z, name, m_nLayerSurvey, lines[k].code, comment);
    }
}
