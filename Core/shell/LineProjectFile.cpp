/*
 * Turns line-database projects and geometry block files into survey lines, and writes survey lines
 * out as a new project. The block reader loads the whole tree first, then hands each child of a
 * layer to ConvertPrimitive, which settles name, colour and identity and sends geographic vertices
 * through ToGrid. The project reader walks the records by number and builds a line from a set's
 * segments or a single point. The writer does the reverse, so both must agree on units: KPs are
 * metres in a survey line and kilometres in the project. Both readers append to the caller's
 * vector without clearing it.
 */
#include "Core/shell/LineProjectFile.h"

#include "Core/session/SurveyLineTransformation.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/file_types.h"
#include "libraries/cad/tag.h"
#include "libraries/core/QLog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace Rux::Shell
{
namespace
{
constexpr std::uint32_t kNameTag = Rux::cad::tag("name");
constexpr std::uint32_t kColourTag = Rux::cad::tag("lcol");
constexpr std::uint32_t kRadiusTag = Rux::cad::tag("rad1");
constexpr std::uint32_t kReferenceSystemTag = Rux::cad::tag("wkte");

// Component k of the colour, times 255 and truncated, in byte k (red lowest).
std::int32_t PackColour(const Rux::color& c)
{
    // The clamp comes before the conversion because a float outside the target's range has no
    // defined integer value. Red 1, green 0.5, blue 0, alpha 1 give bytes 255, 127, 0, 255, packed
    // as 0xFF007FFF; an opaque colour is therefore negative as a signed number.
    const auto byte = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f) & 0xffu; };
    return std::int32_t(byte(c.red) | (byte(c.green) << 8) | (byte(c.blue) << 16) | (byte(c.alpha) << 24));
}

// (longitude, latitude, height) of a geographic layer to the project's grid; unchanged when the
// transformation cannot convert it.
Rux::cad::point3 ToGrid(const Rux::cad::point3& p, const CSurveyLineTransformation* transformation)
{
    // Longitude travels in the easting and latitude in the northing, as the conversion works in
    // place on the point. Without a transformation the same values come back.
    sGridPoint point{p.x, p.y, p.z};
    if (transformation)
        transformation->ConvertGeographicToGrid(point);
    return {point.easting, point.northing, point.height};
}

// The line of one primitive of a layer, when it gives one.
bool ConvertPrimitive(const Rux::cad::primitive& p, const Rux::cad::group& layer, bool geographic,
                      const std::string& path, const CSurveyLineTransformation* transformation, CSurveyLine& line)
{
    // A primitive without a name, or with an empty one, gives no line whatever its shape.
    const auto name = p.string_properties.find(kNameTag);
    if (name == p.string_properties.end() || name->second.empty())
        return false;
    const Rux::color black{0.0f, 0.0f, 0.0f, 1.0f};
    // The primitive's own colour wins, then the layer's, then opaque black.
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
        if (geographic && line.GetSectionCount() >= 1)
        {
            // Vertex by vertex to the grid, as an area's outline; an arc
            // of degrees has no radius in metres, so its chord is kept.
            const std::vector<CSection> sections = line.GetSections();
            // The sections were copied by value above, since this assignment discards the ones the
            // line holds.
            line = CSurveyLine();
            const auto append = [&](double e, double n, double z) {
                const Rux::cad::point3 at = ToGrid({e, n, z}, transformation);
                line.AppendVertex(at.x, at.y, at.z, 0.0, 0.0);
            };
            // The first start and then every end: three sections give four vertices.
            append(sections.front().GetStartEasting(), sections.front().GetStartNorthing(),
                   sections.front().GetStartHeight());
            for (const CSection& s : sections)
                append(s.GetEndEasting(), s.GetEndNorthing(), s.GetEndHeight());
        }
        if (line.GetSectionCount() < 1)
            return false;
        // The identity is set last, because the assignments above replace the whole line and would
        // drop it.
        line.SetInfo(identity);
        return true;
    }
    if (const auto* area = dynamic_cast<const Rux::cad::area*>(&p))
    {
        if (!geographic)
        {
            // One visitor collects the parts of all edges in order, so that they come out as a
            // single line.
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
                // Flat vertices carry no height and get 0. A first part of another kind appends
                // nothing, so the section check below turns the area down.
                if (const auto* flat = dynamic_cast<const Rux::cad::geom::line*>(&first))
                    for (const auto& v : flat->vertices)
                        append({v.x, v.y, 0.0});
                else if (const auto* solid = dynamic_cast<const Rux::cad::geom::line_3d*>(&first))
                    for (const auto& v : solid->vertices)
                        append(v);
            }
        }
        // An outline needs at least two sections, whereas a plain line is accepted with one.
        if (line.GetSectionCount() < 2)
            return false;
        line.SetInfo(identity);
        return true;
    }
    return false;
}
} // namespace

// The file is read completely before the first line is appended, so a failed read leaves the
// caller's lines as they were and puts the exception's text into error.
bool CLineProjectReader::ReadGeometryBlockFile(const std::string& path, CSurveyLineTransformation* transformation,
                                               std::vector<CSurveyLine>& lines, std::string& error)
{
    Rux::cad::group root;
    try
    {
        Rux::ylm::read_group(path, root);
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
    for (const Rux::cad::primitive& child : root.children)
    {
        // Only groups directly below the root count as layers; other children of the root are
        // passed over.
        const auto* layer = dynamic_cast<const Rux::cad::group*>(&child);
        if (!layer)
            continue;
        const auto reference = layer->string_properties.find(kReferenceSystemTag);
        // The comparison is exact. A layer without the property, or with another value, is taken
        // to be in grid coordinates already.
        const bool geographic = reference != layer->string_properties.end() && reference->second == "WGS84";
        for (const Rux::cad::primitive& p : layer->children)
        {
            // A new line for each primitive: an accepted one is moved away, and a rejected one may
            // already be partly filled.
            CSurveyLine line;
            if (ConvertPrimitive(p, *layer, geographic, path, transformation, line))
                lines.push_back(std::move(line));
        }
    }
    return true;
}

bool CLineProjectReader::ReadProjectFile(const std::string& path, std::vector<CSurveyLine>& lines)
{
    // A missing file would be made as a new project: there is nothing to read.
    std::error_code ec;
    // With the error code the check does not throw; a path that cannot be examined counts as no
    // file.
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    CTMProjectFile project(path.c_str(), TRUE, TRUE, TRUE);
    if (project.m_nStatus != 0)
        return false;
    const int count = project.GetObjectCount();
    // Records are numbered from 1 to count inclusive, and that number becomes the line's record
    // number.
    for (int f = 1; f <= count; ++f)
    {
        sTMRecInfo info{};
        if (!project.GetRecInfo(f, info) || (info.type != Rux::tm::TM_POINT && info.type != Rux::tm::TM_SET) ||
            !info.name[0])
            continue;
        CSurveyLine line;
        if (info.type == Rux::tm::TM_SET)
        {
            sTMSegment* segments = nullptr;
            // The segment array is handed over to this function, which frees it with delete[] once
            // the values are copied. A count of zero or less skips the loop and leaves the
            // sections empty.
            const int n = project.GetRecordPoints(f, &segments);
            std::vector<sSectionRecord> sections;
            for (int i = 0; i < n; ++i)
            {
                const sTMSegment& s = segments[i];
                // KPs change from kilometres to metres here: 1.25 becomes 1250. WriteLineProject
                // divides by the same 1000.
                sections.push_back({s.startEasting, s.startNorthing, s.startHeight, s.endEasting, s.endNorthing,
                                    s.endHeight, s.radius, s.startKP * 1000.0, s.endKP * 1000.0, s.attr1, s.attr2});
            }
            delete[] segments;
            line.Init(sLineInfo{path, info.name, info.count == 1 ? CSurveyLine::SingleLine : CSurveyLine::Route, f,
                                info.colour});
            line.SetSections(&sections);
            // A set that yields no sections is skipped without failing the rest of the project.
            if (line.GetSections().empty())
                continue;
        }
        else
        {
            sTMPoint point{};
            // A point with a set record is a member of that set and arrives through the set's
            // segments; taking it here as well would list it twice.
            if (!project.GetPointRecord(f, info, point) || point.attr.setrec != 0)
                continue;
            line.Init(sLineInfo{path, info.name, CSurveyLine::Point, f, info.colour});
            line.SetPoint(point.easting, point.northing, point.height, point.attr.attr1, point.attr.attr2,
                          point.attr.radius1);
        }
        lines.push_back(std::move(line));
    }
    return true;
}

bool WriteLineProject(const std::string& path, const std::vector<CSurveyLine>& lines)
{
    std::error_code ec;
    // The old file goes first, so that its records do not mix with the new ones. A file that does
    // not exist is no error here.
    std::filesystem::remove(path, ec);
    CTMProjectFile project(path.c_str(), TRUE, FALSE, TRUE);
    if (project.m_nStatus != 0 || !project.m_bAttribDefs)
        return false;
    for (const CSurveyLine& line : lines)
    {
        const auto& sections = line.GetSections();
        if (sections.empty())
            continue;
        sTMRecInfo info{};
        info.layer = -1;
        info.colour = line.GetColour();
        // The copy is bounded by the field: a longer name is cut, and the result is still
        // null-terminated.
        std::snprintf(info.name, sizeof info.name, "%s", line.GetLineName().c_str());
        if (line.GetLineType() == CSurveyLine::Point)
        {
            sTMPoint point{};
            // A point's data sits in its first section: the start gives the position, and the
            // radius and values go to the attributes that ReadProjectFile passes to SetPoint.
            point.easting = sections[0].GetStartEasting();
            point.northing = sections[0].GetStartNorthing();
            point.height = sections[0].GetStartHeight();
            point.attr.radius1 = sections[0].GetRadius();
            point.attr.attr1 = sections[0].GetValue1();
            point.attr.attr2 = sections[0].GetValue2();
            if (project.NewPointRecord(info, point) < 0)
                return false;
            continue;
        }
        // One member per vertex; KPs in kilometres, each section's radius on its start.
        std::vector<double> x{sections[0].GetStartEasting()}, y{sections[0].GetStartNorthing()},
            z{sections[0].GetStartHeight()};
        // Only ends are added after the first start, so each section is expected to begin where
        // the one before it ended.
        for (const CSection& s : sections)
        {
            x.push_back(s.GetEndEasting());
            y.push_back(s.GetEndNorthing());
            z.push_back(s.GetEndHeight());
        }
        const int set = project.NewSet(x.data(), y.data(), z.data(), static_cast<int>(x.size()), info.name, -1, -1);
        if (set < 0 || project.Engine().TM_SetRecInfo(set, 1, line.GetColour()) != 0)
            return false;
        // Members are numbered from 1. Each is read, changed and put back, so the fields not set
        // here keep what NewSet gave them.
        for (size_t i = 0; i < x.size(); ++i)
        {
            sTMPoint point{};
            if (!project.GetSetPoint(set, point, static_cast<int>(i + 1)))
                return false;
            // There is one vertex more than sections. With three sections, i = 3 is held at
            // section 2, whose end KP goes to the last vertex; the others take the start KP of
            // their own section.
            const CSection& s = sections[std::min(i, sections.size() - 1)];
            point.attr.kp = (i < sections.size() ? s.GetStartKP() : s.GetEndKP()) / 1000.0;
            // The last vertex starts no section, so it gets no radius or values.
            if (i < sections.size())
            {
                point.attr.radius1 = s.GetRadius();
                point.attr.attr1 = s.GetValue1();
                point.attr.attr2 = s.GetValue2();
            }
            if (!project.PutSetPoint(set, point, static_cast<int>(i + 1)))
                return false;
        }
        // A radius lives in the project by its radius points: every opening
        // recomputes the radii from them.
        const bool arcs =
            std::any_of(sections.begin(), sections.end(), [](const CSection& s) { return s.GetRadius() != 0; });
        // Runs after the loop, when every member of the set has been put back with its radius; a
        // set of straight sections does not need it.
        if (arcs && !project.UpdateRadiusPoints(set))
            return false;
    }
    // Reached only when every line has been written, as each failure above returns before the
    // save.
    return project.SaveProject(nullptr, 0, FALSE) == TRUE;
}
} // namespace Rux::Shell
