#include "Core/shell/LineProjectFile.h"

#include "Core/session/SurveyLineTransformation.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/file_types.h"
#include "libraries/cad/tag.h"
#include "libraries/core/QLog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace Rux::Shell
{
namespace
{
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = line.find(',', start);
        fields.push_back(Trimmed(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// A finite number taking the whole field, whatever the process locale.
bool Number(const std::string& field, double& value)
{
    if (field.empty())
        return false;
    const char* begin = field.data();
    const char* end = begin + field.size();
    if (*begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool Record(const std::string& field, int32_t& value)
{
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    return !field.empty() && ec == std::errc() && ptr == end;
}

// The section of a record's columns 3..8; KPs of routes are kilometres.
bool SectionOf(const std::vector<std::string>& f, double kpScale, sSectionRecord& section)
{
    if (f.size() < 8)
        return false;
    double v[6];
    for (int i = 0; i < 6; ++i)
        if (!Number(f[std::size_t(i) + 2], v[i]))
            return false;
    // A route's measure is kilometres: one that is finite in the file may not be
    // in metres, and the file could not hold it again.
    if (!std::isfinite(v[4] * kpScale) || !std::isfinite(v[5] * kpScale))
        return false;
    section = {};
    section.startEasting = v[0];
    section.startNorthing = v[1];
    section.endEasting = v[2];
    section.endNorthing = v[3];
    section.startKP = v[4] * kpScale;
    section.endKP = v[5] * kpScale;
    return true;
}

// Every digit of a finite value: the fixed form of the largest double has 309
// digits before the point.
std::string Coordinate(double v)
{
    char text[400];
    const int n = std::snprintf(text, sizeof text, "%.3f", v);
    return n > 0 && std::size_t(n) < sizeof text ? std::string(text, std::size_t(n)) : std::string();
}

// Whether the file holds every value of the line: a value that is not finite
// would be written as text no reader takes, and the line would be lost.
bool Writable(const CSurveyLine& line)
{
    for (const CSection& s : line.GetSections())
        for (double v : {s.GetStartEasting(), s.GetStartNorthing(), s.GetEndEasting(), s.GetEndNorthing(),
                         s.GetStartKP(), s.GetEndKP()})
            if (!std::isfinite(v))
                return false;
    return true;
}
} // namespace

bool ParseLineProject(const std::string& text, const std::string& fileName, std::vector<CSurveyLine>& lines)
{
    if (text.size() > kLineProjectMaxBytes)
        return false;
    std::set<int32_t> used;
    // The route being read: its identity and sections, finished by the next
    // record that is not one of its sections.
    bool routeOpen = false;
    sLineInfo route;
    std::vector<sSectionRecord> routeSections;
    const auto finishRoute = [&]() {
        if (routeOpen && !routeSections.empty())
        {
            CSurveyLine line(route);
            line.SetSections(&routeSections);
            if (line.GetSectionCount() > 0)
                lines.push_back(line);
        }
        routeOpen = false;
        routeSections.clear();
    };

    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw))
    {
        const std::string line = Trimmed(raw);
        if (line == "EOF")
            break;
        if (line.empty() || line[0] == ';' || line.rfind("Version=", 0) == 0 || line.rfind("PRO=", 0) == 0)
            continue;
        const std::vector<std::string> f = Fields(line);
        int32_t record = 0;
        const bool numbered = f.size() >= 2 && Record(f[1], record);
        // Column 9 names the line; the session's export writes a point's
        // name one column later, and both are read.
        std::string name = f.size() >= 9 ? f[8] : std::string();
        if (name.empty() && f[0] == "P" && f.size() >= 10)
            name = f[9];
        if (f[0] == "R" && numbered && record == 0 && name.empty())
        {
            sSectionRecord section;
            if (routeOpen && routeSections.size() < kLineProjectMaxSections && SectionOf(f, 1000.0, section))
                routeSections.push_back(section);
            continue;
        }
        finishRoute();
        if (!numbered || record < 1 || name.empty() || used.count(record))
            continue;
        if (f[0] == "P")
        {
            double e = 0, n = 0;
            if (f.size() < 4 || !Number(f[2], e) || !Number(f[3], n))
                continue;
            CSurveyLine point(sLineInfo{fileName, name, CSurveyLine::Point, record, 0});
            point.SetPoint(e, n, 0, 0, 0);
            lines.push_back(point);
            used.insert(record);
        }
        else if (f[0] == "L")
        {
            sSectionRecord section;
            if (!SectionOf(f, 1.0, section))
                continue;
            const std::vector<sSectionRecord> one{section};
            CSurveyLine single(sLineInfo{fileName, name, CSurveyLine::SingleLine, record, 0});
            single.SetSections(&one);
            if (single.GetSectionCount() == 0)
                continue;
            lines.push_back(single);
            used.insert(record);
        }
        else if (f[0] == "R")
        {
            sSectionRecord section;
            if (!SectionOf(f, 1000.0, section))
                continue;
            routeOpen = true;
            route = sLineInfo{fileName, name, CSurveyLine::Route, record, 0};
            routeSections.push_back(section);
            used.insert(record);
        }
    }
    finishRoute();
    return true;
}

std::string FormatLineProject(const std::vector<CSurveyLine>& lines)
{
    std::string text = "Version=" + std::to_string(CSession::kVersion) + "\n\n";
    text += "; P, record, E, N, , , , , , name\n";
    text += "; L, record, E1, N1, E2, N2, MP1, MP2, name\n";
    text += "; R, record, E1, N1, E2, N2, KP1 (km), KP2 (km), name; then R, 0, ... for its further sections\n\n";
    for (const CSurveyLine& line : lines)
    {
        const auto& sections = line.GetSections();
        if (sections.empty() || !Writable(line))
            continue;
        const std::string record = std::to_string(line.GetRecordNumber());
        switch (line.GetLineType())
        {
        case CSurveyLine::Point:
            text += "P, " + record + ", " + Coordinate(sections[0].GetStartEasting()) + ", " +
                    Coordinate(sections[0].GetStartNorthing()) + ", , , , , , " + line.GetLineName() + "\n";
            break;
        case CSurveyLine::SingleLine:
        case CSurveyLine::Route: {
            const bool route = line.GetLineType() == CSurveyLine::Route;
            const double scale = route ? 1000.0 : 1.0;
            for (std::size_t i = 0; i < sections.size() && (route || i == 0); ++i)
            {
                const CSection& s = sections[i];
                text += std::string(route ? "R, " : "L, ") + (i == 0 ? record : "0") + ", " +
                        Coordinate(s.GetStartEasting()) + ", " + Coordinate(s.GetStartNorthing()) + ", " +
                        Coordinate(s.GetEndEasting()) + ", " + Coordinate(s.GetEndNorthing()) + ", " +
                        Coordinate(s.GetStartKP() / scale) + ", " + Coordinate(s.GetEndKP() / scale) + ", " +
                        (i == 0 ? line.GetLineName() : std::string()) + ", \n";
            }
            break;
        }
        default: break;
        }
    }
    text += "EOF\n";
    return text;
}

namespace
{
constexpr std::uint32_t kNameTag = Rux::cad::tag("name");
constexpr std::uint32_t kColourTag = Rux::cad::tag("lcol");
constexpr std::uint32_t kRadiusTag = Rux::cad::tag("rad1");
constexpr std::uint32_t kReferenceSystemTag = Rux::cad::tag("wkte");

// Component k of the colour, times 255 and truncated, in byte k (red lowest).
std::int32_t PackColour(const Rux::color& c)
{
    const auto byte = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f) & 0xffu; };
    return std::int32_t(byte(c.red) | (byte(c.green) << 8) | (byte(c.blue) << 16) | (byte(c.alpha) << 24));
}

// (longitude, latitude, height) of a geographic layer to the project's grid; unchanged when the
// transformation cannot convert it.
Rux::cad::point3 ToGrid(const Rux::cad::point3& p, const CSurveyLineTransformation* transformation)
{
    sGridPoint point{p.x, p.y, p.z};
    if (transformation)
        transformation->ConvertGeographicToGrid(point);
    return {point.easting, point.northing, point.height};
}

// The line of one primitive of a layer, when it gives one.
bool ConvertPrimitive(const Rux::cad::primitive& p, const Rux::cad::group& layer, bool geographic,
                      const std::string& path, const CSurveyLineTransformation* transformation, CSurveyLine& line)
{
    const auto name = p.string_properties.find(kNameTag);
    if (name == p.string_properties.end() || name->second.empty())
        return false;
    const Rux::color black{0.0f, 0.0f, 0.0f, 1.0f};
    const std::int32_t colour = PackColour(p.color_property(kColourTag, layer.color_property(kColourTag, black)));
    const std::int32_t record = std::int32_t(p.id);
    const sLineIdentity identity{path, name->second, record, colour};

    if (const auto* point = dynamic_cast<const Rux::cad::point_3d*>(&p))
    {
        const Rux::cad::point3 at = geographic ? ToGrid(point->position, transformation) : point->position;
        line.Init({path, name->second, CSurveyLine::Point, record, colour});
        line.SetPoint(at.x, at.y, at.z, 0.0, 0.0, point->double_properties.value_or(kRadiusTag, 0.0));
        return true;
    }
    if (const auto* cadLine = dynamic_cast<const Rux::cad::line*>(&p))
    {
        line = Rux::cad::line_to_survey_line(*cadLine);
        if (line.GetSectionCount() < 1)
            return false;
        line.SetInfo(identity);
        return true;
    }
    if (const auto* area = dynamic_cast<const Rux::cad::area*>(&p))
    {
        if (!geographic)
        {
            Rux::cad::geom::surveyline_visitor outline;
            for (const Rux::cad::area_edge& edge : area->edges)
                for (const Rux::cad::geom::primitive& part : edge.parts)
                    part.accept(outline);
            line = outline.make_survey_line(false);
        }
        else
        {
            line = CSurveyLine();
            const auto append = [&](const Rux::cad::point3& v) {
                const Rux::cad::point3 at = ToGrid(v, transformation);
                line.AppendVertex(at.x, at.y, at.z, 0.0, 0.0);
            };
            if (!area->edges.empty() && !area->edges.front().parts.empty())
            {
                const Rux::cad::geom::primitive& first = area->edges.front().parts.front();
                if (const auto* flat = dynamic_cast<const Rux::cad::geom::line*>(&first))
                    for (const auto& v : flat->vertices)
                        append({v.x, v.y, 0.0});
                else if (const auto* solid = dynamic_cast<const Rux::cad::geom::line_3d*>(&first))
                    for (const auto& v : solid->vertices)
                        append(v);
            }
        }
        if (line.GetSectionCount() < 2)
            return false;
        line.SetInfo(identity);
        return true;
    }
    return false;
}
} // namespace

bool CLineProjectReader::ReadGeometryBlockFile(const std::string& path, CSurveyLineTransformation* transformation,
                                               std::vector<CSurveyLine>& lines)
{
    Rux::cad::group root;
    try
    {
        Rux::ylm::read_group(path, root);
    }
    catch (const std::exception& e)
    {
        // The lines of what was read before the damage are still used.
        QLog::LogText(QLog::Warning, "Line database " + path + " is read only in part: " + e.what());
    }
    for (const Rux::cad::primitive& child : root.children)
    {
        const auto* layer = dynamic_cast<const Rux::cad::group*>(&child);
        if (!layer)
            continue;
        const auto reference = layer->string_properties.find(kReferenceSystemTag);
        const bool geographic = reference != layer->string_properties.end() && reference->second == "WGS84";
        for (const Rux::cad::primitive& p : layer->children)
        {
            CSurveyLine line;
            if (ConvertPrimitive(p, *layer, geographic, path, transformation, line))
                lines.push_back(std::move(line));
        }
    }
    return true;
}

bool CLineProjectReader::ReadProjectFile(const std::string& path, std::vector<CSurveyLine>& lines)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string text;
    text.resize(kLineProjectMaxBytes + 1);
    file.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(file.gcount()));
    return ParseLineProject(text, path, lines);
}
} // namespace Rux::Shell
