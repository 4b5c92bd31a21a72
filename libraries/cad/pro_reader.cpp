/*
 * Turns a survey project, opened through CTMProjectFile, into model groups, one per project layer.
 * In convert, run_conversion first makes the groups and the triangle meshes of linked layers, then
 * walks the records and adds points and lines to the group of their layer. The order matters,
 * because the network pass collects the records that the record pass must leave out. read_layers
 * makes just the groups with number, name and colour. Both set path before the first log_line,
 * which derives the log file's name from it, and both log exceptions from reading instead of
 * passing them on.
 */
#include "libraries/cad/pro_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "libraries/palette/Palette.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/geometry.h"
#include "libraries/cad/tag.h"
#include "libraries/cad/visitor.h"
#include "platform/mfc/Encoding.h"

namespace Rux::cad::pro
{

namespace
{

constexpr std::uint32_t idnr_key = tag("idnr");
constexpr std::uint32_t name_key = tag("name");
constexpr std::uint32_t text_key = tag("text");
constexpr std::uint32_t lcol_key = tag("lcol");
constexpr std::uint32_t fncl_key = tag("fncl");
constexpr std::uint32_t info_key = tag("info");
constexpr std::uint32_t hlnk_key = tag("hlnk");
constexpr std::uint32_t rad1_key = tag("rad1");
constexpr std::uint32_t rad2_key = tag("rad2");
constexpr std::uint32_t yla1_key = tag("yla1");
constexpr std::uint32_t yla2_key = tag("yla2");
constexpr std::uint32_t icid_key = tag("icid");
constexpr std::uint32_t lpox_key = tag("lpox");

// A layer colour of any sign picks a palette entry; a negative index used to
// end the whole conversion.
Rux::color layer_colour(int index)
{
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 15, and 15 again; 17 gives 1.
    return Rux::ega_color(static_cast<unsigned>(((index % 16) + 16) % 16));
}

// The strict conversion comes first; when it throws, the text is converted unit by unit as UCS-2,
// so a path still yields a string for the log and for opening the project.
std::string narrow(const std::u16string& text)
{
    try
    {
        return Rux::utf16_to_utf8(text);
    }
    catch (const std::exception&)
    {
        return Rux::ucs2_to_utf8(text);
    }
}

// The record texts are fixed-size arrays. strnlen stops at the terminator or at the array's end,
// so a text that fills its array is read without running past it.
std::string field(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

// The record's own properties: number, name, comment, hyperlink and colour.
void set_record_properties(primitive& p, const sTMRecInfo& info)
{
    p.int_properties.set(idnr_key, info.record);
    const std::string name = project_text(field(info.name, sizeof info.name));
    // An empty text sets no property, so a lookup can tell a missing name from a present one.
    if (!name.empty())
    {
        p.string_properties.set(name_key, name);
        p.string_properties.set(text_key, name);
    }
    const std::string comment = project_text(field(info.comment, sizeof info.comment));
    if (!comment.empty())
        p.string_properties.set(info_key, comment);
    const std::string link = project_text(field(info.hyperlink, sizeof info.hyperlink));
    if (!link.empty())
        p.string_properties.set(hlnk_key, link);
    // Colours outside 1 to 15 leave both colour properties absent rather than storing a default.
    if (info.colour >= 1 && info.colour <= 15)
    {
        p.color_properties.set(lcol_key, Rux::ega_color(static_cast<unsigned>(info.colour)));
        p.color_properties.set(fncl_key, Rux::ega_color(static_cast<unsigned>(info.colour)));
    }
}

// Per-vertex values of one end of a segment.
struct vertex_values
{
    double kp = 0, attr1 = 0, attr2 = 0;
};

// Goes with a push to the vertex list, as pop_values goes with a pop. If they part, the values
// slide onto the wrong vertices.
void push_values(geom::vertex_attributes& a, const vertex_values& v)
{
    a.double_attributes[geom::kp_key].push_back(v.kp);
    a.double_attributes[geom::value_1_key].push_back(v.attr1);
    a.double_attributes[geom::value_2_key].push_back(v.attr2);
}

void pop_values(geom::vertex_attributes& a)
{
    for (auto key : {geom::kp_key, geom::value_1_key, geom::value_2_key})
        if (!a.double_attributes[key].empty())
            a.double_attributes[key].pop_back();
}

} // namespace

// Plain ASCII passes the test and is kept. A Latin-1 text such as the byte E9 followed by a letter
// is not valid UTF-8 and is converted.
std::string project_text(const std::string& bytes)
{
    return Rux::is_valid_utf8(bytes) ? bytes : Rux::latin1_to_utf8(bytes);
}

// By default the filter lets every layer through, so it can be called without a check for an empty
// function.
reader::reader() : layer_filter([](int) { return true; })
{}

reader::~reader()
{
    if (m_log.is_open())
        m_log.close();
}

// A line goes to the console, to m_stream, from which convert builds report, and to the log file
// if log_to_file is set. Trouble with the file does not stop a conversion: an exception turns file
// logging off, while a file that does not open is tried again at the next line.
void reader::log_line(const std::string& line)
{
    std::cout << line << '\n';
    m_stream << line << '\n';
    if (!log_to_file)
        return;
    try
    {
        if (!m_log.is_open())
        {
            // The log lies beside the project with the extension replaced, so path must be set
            // before the first line is logged. An existing log of that name is overwritten.
            std::filesystem::path file(narrow(path));
            file.replace_extension(".log");
            m_log.open(file, std::ios::out | std::ios::trunc);
            if (!m_log.is_open())
                return;
        }
        // endl flushes, so the lines logged so far are on disk if the engine brings the process
        // down.
        m_log << line << std::endl;
    }
    catch (...)
    {
        log_to_file = false;
    }
}

void reader::apply_link_settings(Rux::tm::CTMEngine& engine, double distance, double angle)
{
    // The current settings are read first because they are written back as a whole; a distance or
    // angle of zero or less keeps the engine's value. An angle of 90 is stored as about 1.5708.
    Rux::tm::TMLinkSettings settings;
    if (engine.TM_GetLinkSettings(&settings) != 0)
        return;
    // The engine keeps the angle in radians.
    if (angle > 0)
        settings.reals[0] = angle * std::numbers::pi / 180.0;
    if (distance > 0)
        settings.reals[1] = distance;
    engine.TM_SetLinkSettings(settings);
}

// Does not report failure by exception: errors end up in the log and in report, and out keeps
// whatever was added before the error.
void reader::convert(const std::u16string& project, group& out, const Rux::geo2::transform& transform,
                     const std::vector<std::string>& keep_layers)
{
    path = project;
    const std::string file = narrow(project);
    log_line("Converting PRO file to cad::group " + file);
    bool ok = false;
    try
    {
        run_conversion(file, out, transform);
        ok = true;
    }
    catch (const std::exception& e)
    {
        log_line("Error reading file " + file + " error " + e.what());
        std::cerr << "Error reading file " << file << " error " << e.what() << std::endl;
    }
    catch (...)
    {
        log_line("Error reading file " + file + " unknown error");
        std::cerr << "Error reading file " << file << " unknown error " << std::endl;
    }
    // After a failure the partial result is left unfiltered. The loop covers all children of out,
    // including those present before the call, and removes the ones without a name. Names are
    // compared in UTF-8, as project_text made them.
    if (ok && !keep_layers.empty())
        for (auto it = out.children.begin(); it != out.children.end();)
        {
            // erase_child returns the position after the removed child, so the iterator advances
            // only when the child is kept.
            const auto name = it->string_properties.find(name_key);
            if (name == it->string_properties.end() ||
                std::find(keep_layers.begin(), keep_layers.end(), name->second) == keep_layers.end())
                it = out.erase_child(it);
            else
                ++it;
        }
    log_line("Conversion finished");
    m_stream.flush();
    report = m_stream.str();
}

void reader::run_conversion(const std::string& file, group& out, const Rux::geo2::transform& transform)
{
    if (m_log.is_open())
        m_log << "CTMProjectFile ctor\n";
    log_line("CTMProjectFile " + file);
    CTMProjectFile project(file.c_str(), TRUE, FALSE, FALSE);
    if (project.m_nStatus != 0)
    {
        log_line("CTMProjectFile " + file + " cannot be read");
        throw std::runtime_error(file + " cannot be read");
    }
    Rux::tm::CTMEngine& engine = project.Engine();
    // out may already hold children. Layer i becomes child base + i, which the record pass relies
    // on, so a group is added for each layer, even one that stays empty.
    const size_t base = out.children.size();
    const int n = project.GetNumLayers();
    log_line("Number of layers " + std::to_string(n));
    std::vector<int> consumed;
    for (int i = 0; i < n; ++i)
    {
        const std::string raw = project.GetLayerName(i).GetString();
        sTMLayerInfo info{};
        info.layer = i;
        project.GetLayerInfo(info);
        log_line("Layer " + std::to_string(i) + " name " + raw);
        auto layer = std::make_unique<group>();
        group& g = *layer;
        out.push_back(std::move(layer));
        const std::string name = project_text(raw);
        const Rux::color colour = layer_colour(info.colour);
        g.int_properties.set(idnr_key, i);
        g.string_properties.set(name_key, name);
        g.color_properties.set(lcol_key, colour);

        int a = 0, start = 0, c = 0, linked = 0;
        // Yields whether the layer has a linked network and the point from which add_network
        // starts its walk.
        engine.TM_CheckDtm(i, &a, &start, &c, &linked);
        log_line("Reading layer (" + std::to_string(i + 1) + "/" + std::to_string(n) + ")");
        log_line(" name: '" + raw + "', color: " + std::to_string(info.colour) +
                 (linked ? " [linked]" : " [not linked]"));
        // An unlinked layer is linked on demand, if a positive link_distance was set. linked turns
        // true only when the engine returns 0; otherwise the layer goes without a mesh.
        if (!linked && link_distance > 0)
        {
            char text[128];
            std::snprintf(text, sizeof text, "Linking layer using distance %f angle %f", link_distance, link_angle);
            log_line(text);
            apply_link_settings(engine, link_distance, link_angle);
            linked = engine.TM_DtmLink(i, &start) == 0;
        }
        if (linked)
            add_network(project, start, g, colour, name, transform, consumed);
    }
    // The binary search below needs sorted records. They were gathered layer by layer in point
    // order, which says nothing about the order of their record numbers.
    std::sort(consumed.begin(), consumed.end());
    consumed.erase(std::unique(consumed.begin(), consumed.end()), consumed.end());

    int count = 0;
    engine.TM_GetObjectCount(&count);
    // Records are numbered from 1, and the count is asked for again after each step.
    for (int r = 1; r <= count; ++r, engine.TM_GetObjectCount(&count))
    {
        if (std::binary_search(consumed.begin(), consumed.end(), r))
            continue;
        sTMRecInfo info{};
        // The sign is tested before the cast, which would turn -1 into a huge index. The filter
        // works on records alone: the groups and meshes above were made without asking it.
        if (!project.GetRecInfo(r, info) || !layer_filter(info.layer) || info.value8 != 0 || info.layer < 0 ||
            static_cast<size_t>(info.layer) >= out.children.size() - base)
            continue;
        auto* layer = dynamic_cast<group*>(&out.children[base + static_cast<size_t>(info.layer)]);
        if (!layer)
            continue;
        if (info.type == Rux::tm::TM_POINT)
        {
            sTMPoint pt{};
            // A point with a non-zero setrec gets no point object of its own.
            if (!project.GetPoint(r, pt) || pt.attr.setrec != 0)
                continue;
            point_3d& p = layer->add_point(transform.apply({pt.easting, pt.northing, pt.height}));
            // Radii are stored only when positive and the two attributes only when non-zero, so an
            // absent property stands for no value.
            if (pt.attr.radius1 > 0)
                p.double_properties.set(rad1_key, pt.attr.radius1);
            if (pt.attr.radius2 > 0)
                p.double_properties.set(rad2_key, pt.attr.radius2);
            if (pt.attr.attr1 != 0)
                p.double_properties.set(yla1_key, pt.attr.attr1);
            if (pt.attr.attr2 != 0)
                p.double_properties.set(yla2_key, pt.attr.attr2);
            p.int_properties.set(icid_key, 1);
            p.double_properties.set(lpox_key, 0.0015);
            set_record_properties(p, info);
        }
        else if (info.type == Rux::tm::TM_PLINE || info.type == Rux::tm::TM_SET)
        {
            // Serves only as a carrier of properties, since primitive itself is abstract. add_line
            // copies its maps and the point never enters the model.
            point_3d properties;
            if (info.colour >= 1 && info.colour <= 15)
                properties.color_properties.set(lcol_key, Rux::ega_color(static_cast<unsigned>(info.colour)));
            set_record_properties(properties, info);
            add_line(project, r, info.type, *layer, transform, properties);
        }
    }
    // Runs last so that groups, meshes, points and lines are all in the tree. Layers that convert
    // removes afterwards have already had their identifiers.
    if (assign_ids)
    {
        fill_unassigned_ids ids(0);
        out.accept(ids);
    }
}

// Rebuilds triangles from a network the engine exposes as point-to-point links. A breadth-first
// walk from start gathers each point's neighbours sorted by direction; two neighbours next to each
// other in that order that are also linked form a triangle with the point. Vertices get the
// transformed coordinates, while angles and turns are computed in engine coordinates.
void reader::add_network(CTMProjectFile& project, int start, group& layer, const Rux::color& colour,
                         const std::string& name, const Rux::geo2::transform& transform, std::vector<int>& consumed)
{
    Rux::tm::CTMEngine& engine = project.Engine();
    struct neighbour
    {
        int point;
        double angle;
    };
    std::map<int, std::vector<neighbour>> done;
    std::deque<int> queue{start};
    while (!queue.empty())
    {
        const int p = queue.front();
        queue.pop_front();
        // A point may be queued by several neighbours before its turn comes; the later entries are
        // dropped here, which also ends the walk on cyclic networks.
        if (done.count(p))
            continue;
        int links = 0;
        if (engine.TM_NumLinksAtPnt(p, &links) != 0 || links <= 0)
            continue;
        double xp = 0, yp = 0, zp = 0;
        engine.TM_GetPtXyz(p, &xp, &yp, &zp);
        std::vector<neighbour> list;
        for (int k = 1; k <= links; ++k)
        {
            int q = 0;
            if (engine.TM_LinkPnt(p, k, &q) != 0)
                continue;
            // A neighbour listed twice would sit beside itself in the angle order and hide the
            // pair it forms with the next one.
            if (std::any_of(list.begin(), list.end(), [q](const neighbour& n) { return n.point == q; }))
                continue;
            double xq = 0, yq = 0, zq = 0;
            engine.TM_GetPtXyz(q, &xq, &yq, &zq);
            list.push_back({q, std::atan2(yq - yp, xq - xp)});
            if (!done.count(q))
                queue.push_back(q);
        }
        if (!list.empty())
        {
            std::sort(list.begin(), list.end(),
                      [](const neighbour& a, const neighbour& b) { return a.angle < b.angle; });
            done.emplace(p, std::move(list));
        }
    }
    if (done.empty())
        return;

    auto mesh = std::make_unique<triangle_mesh>();
    mesh->color_properties.set(lcol_key, colour);
    mesh->string_properties.set(name_key, name);
    mesh->string_properties.set(text_key, name);
    std::map<int, std::uint32_t> index;
    std::map<int, point3> xy; // engine coordinates, for the corners' turn
    for (const auto& [p, list] : done)
    {
        double x = 0, y = 0, z = 0;
        engine.TM_GetPtXyz(p, &x, &y, &z);
        index[p] = static_cast<std::uint32_t>(mesh->mesh.vertices.size());
        xy[p] = {x, y, z};
        mesh->mesh.vertices.push_back(transform.apply({x, y, z}));
        int record = 0;
        sTMRecInfo info{};
        // The record of a nameless vertex is consumed, so it does not reappear as a separate
        // point. A named one stays out of the list and can become both a mesh vertex and a point.
        if (engine.TM_PtNum2PtRec(p, &record) == 0 && (!project.GetRecInfo(record, info) || info.name[0] == '\0'))
            consumed.push_back(record);
    }
    // Sees done as it shrinks: once a point has been erased, links from it no longer count.
    auto linked = [&](int a, int b) {
        const auto it = done.find(a);
        return it != done.end() &&
               std::any_of(it->second.begin(), it->second.end(), [b](const neighbour& n) { return n.point == b; });
    };
    // Points are taken in ascending number and erased when finished, so a triangle is found once,
    // at its lowest corner. For 1, 2, 3 it is added at 1; at 2, the pairs containing 1 fail
    // because 1 has left done. index and xy are separate maps because they must outlive the erased
    // entries.
    while (!done.empty())
    {
        const auto first = done.begin();
        const int p = first->first;
        const std::vector<neighbour>& list = first->second;
        for (size_t i = 0; i < list.size(); ++i)
        {
            const int a = list[i].point;
            const int b = list[(i + 1) % list.size()].point;
            // With a single neighbour the index wraps round to itself, which a == b catches.
            if (a == b || !done.count(b) || !linked(a, b))
                continue;
            // Only the counter-clockwise turn: a point with two linked
            // neighbours meets their triangle in both orders.
            const point3 &P = xy[p], &A = xy[a], &B = xy[b];
            // For P (0,0), A (1,0), B (0,1) the product is 1 and the triangle stays; with A and B
            // swapped it is -1. The test also drops the pair that closes the circle across an
            // outer gap of 180 degrees or more.
            if ((A.x - P.x) * (B.y - P.y) - (A.y - P.y) * (B.x - P.x) <= 0)
                continue;
            mesh->mesh.triangles.push_back({index[p], index[a], index[b]});
        }
        // list refers into this entry, so it may go only after the loop over it.
        done.erase(first);
    }
    log_line("Read trianglemesh. Triangles: " + std::to_string(mesh->mesh.triangles.size()));
    layer.push_back(std::move(mesh));
}

// Straight segments gather in pending and are stored as one polyline when an arc or the end
// follows. A joint between the two kinds is kept once, as the end point of the arc.
void reader::add_line(CTMProjectFile& project, int record, int type, group& layer,
                      const Rux::geo2::transform& transform, const primitive& properties)
{
    auto cad_line = std::make_unique<line>();
    cad_line->int_properties = properties.int_properties;
    cad_line->string_properties = properties.string_properties;
    cad_line->color_properties = properties.color_properties;

    std::vector<vertex_values> members;
    if (type == Rux::tm::TM_SET)
    {
        const int count = project.GetPointCount(record);
        for (int j = 1; j <= count; ++j)
        {
            sTMPoint pt{};
            // Radius points are left out of the members, whose values are meant for vertices.
            if (project.GetSetPoint(record, pt, j) && !pt.radiusPoint)
                members.push_back({0, pt.attr.attr1, pt.attr.attr2});
        }
    }
    sTMSegment* raw = nullptr;
    const int n =
        type == Rux::tm::TM_SET ? project.GetRecordPoints(record, &raw) : project.GetPlinePoints(record, &raw);
    // Takes ownership of the array the project call hands back, so it is freed on each way out. A
    // null array is caught by the loop condition.
    const std::unique_ptr<sTMSegment[]> segments(raw);
    // n segments in a row have n + 1 ends. With 3 segments and 4 members, segment 1 takes its
    // values from members 1 and 2; with any other count both ends use the segment's own values.
    const bool by_member = members.size() == static_cast<size_t>(n) + 1;

    geom::line_3d pending;
    for (int j = 0; j < n && segments; ++j)
    {
        const sTMSegment& s = segments[size_t(j)];
        // A segment with zero coordinates at both ends is treated as empty, whatever its heights.
        // j still advances, so the member values stay aligned.
        if (s.startEasting == 0 && s.startNorthing == 0 && s.endEasting == 0 && s.endNorthing == 0)
            continue;
        const point3 S = transform.apply({s.startEasting, s.startNorthing, s.startHeight});
        const point3 E = transform.apply({s.endEasting, s.endNorthing, s.endHeight});
        vertex_values vs{s.startKP * 1000, s.attr1, s.attr2};
        vertex_values ve{s.endKP * 1000, s.attr1, s.attr2};
        if (by_member)
        {
            vs.attr1 = members[size_t(j)].attr1;
            vs.attr2 = members[size_t(j)].attr2;
            ve.attr1 = members[size_t(j) + 1].attr1;
            ve.attr2 = members[size_t(j) + 1].attr2;
        }
        if (s.radius == 0)
        {
            // A start that equals the previous end is not stored again, and the joint keeps the
            // values it got there. The previous end is pending's last vertex or, if pending is
            // empty, the end of the last arc.
            bool repeat = false;
            if (!pending.vertices.empty())
                repeat = pending.vertices.back() == S;
            else if (!cad_line->parts.empty())
                if (const auto* before = dynamic_cast<const geom::arc_3d*>(&cad_line->parts.back()))
                    repeat = before->end_point == S;
            if (!repeat)
            {
                pending.vertices.push_back(S);
                push_values(pending, vs);
            }
            pending.vertices.push_back(E);
            push_values(pending, ve);
            continue;
        }
        // Passed over before pending is flushed, so the polyline runs on across it.
        if (S == E)
            continue;
        if (!pending.vertices.empty())
        {
            if (pending.vertices.back() == S)
            {
                pending.vertices.pop_back();
                pop_values(pending);
            }
            // After arc A-B and straight B-C, pending holds C alone. A following arc from C takes
            // that vertex over, and an empty polyline must not be stored.
            if (!pending.vertices.empty())
                cad_line->add_element(pending);
            pending = geom::line_3d();
        }
        geom::arc_3d arc(S, E, s.radius);
        arc.double_attributes[geom::kp_key] = {vs.kp, ve.kp};
        arc.double_attributes[geom::value_1_key] = {vs.attr1, ve.attr1};
        arc.double_attributes[geom::value_2_key] = {vs.attr2, ve.attr2};
        cad_line->add_element(arc);
    }
    if (!pending.vertices.empty())
        cad_line->add_element(pending);
    // A record that yields no geometry leaves no line in the layer.
    if (!cad_line->parts.empty())
        layer.push_back(std::move(cad_line));
}

// Groups added before an error stay in out, and the caller learns of the failure from the log
// alone.
void reader::read_layers(const std::u16string& project, group& out)
{
    path = project;
    const std::string file = narrow(project);
    log_line("Reading PRO file to layers " + file);
    try
    {
        CTMProjectFile tm(file.c_str(), TRUE, FALSE, FALSE);
        if (tm.m_nStatus != 0)
        {
            log_line("CTMProjectFile " + file + " cannot be read");
            // Caught by the handler below, so an unreadable project is logged twice: once plainly
            // and once as the error.
            throw std::runtime_error(file + " cannot be read");
        }
        const int n = tm.GetNumLayers();
        for (int i = 0; i < n; ++i)
        {
            if (!layer_filter(i))
                continue;
            sTMLayerInfo info{};
            info.layer = i;
            tm.GetLayerInfo(info);
            auto g = std::make_unique<group>();
            // The number is the layer's index in the project. With layers 0 and 2 let through, the
            // second group carries 2 although it is the second one added.
            g->int_properties.set(idnr_key, i);
            g->string_properties.set(name_key, project_text(tm.GetLayerName(i).GetString()));
            g->color_properties.set(lcol_key, layer_colour(info.colour));
            out.push_back(std::move(g));
        }
        if (assign_ids)
        {
            fill_unassigned_ids ids(0);
            out.accept(ids);
        }
    }
    catch (const std::exception& e)
    {
        log_line("Error reading layers from file " + file + " error " + e.what());
        std::cerr << "Error reading file " << file << " error " << e.what() << std::endl;
    }
    catch (...)
    {
        log_line("Error reading layers from file " + file + " unknown error");
        std::cerr << "Error reading file " << file << " unknown error " << std::endl;
    }
    log_line("Reading layers finished");
}

} // namespace Rux::cad::pro
