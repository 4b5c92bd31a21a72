/*
 * Reads and changes the type stored in a model's root attributes and judges from the model's
 * content which types suit it. The functions taking a path load the model into a fresh group and
 * hand it to their in-memory counterparts; a changed type is written back with the whole model.
 * Types travel as bit masks but are stored as names, so kind_name and kind_from_name have to stay
 * in step. The content checks rest on any_leaf, a walk that ends at the first hit, or on named
 * direct children of the root.
 */
#include "libraries/cad/file_types.h"

#include <array>
#include <filesystem>
#include <functional>

#include "libraries/cad/file_kinds.h"
#include "libraries/cad/file_writer.h"
#include "libraries/cad/tag.h"
#include "platform/win32/AtomicFile.h"

namespace Rux::ylm
{
namespace
{
const char* const file_type_key = "FileType";

// Folds only a to z, byte by byte, so the result does not depend on the locale and multi-byte
// UTF-8 characters stay as they are.
std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

void save(const std::string& path, const cad::group& root)
{
    const std::string bytes = write_to_string(root);
    std::error_code error;
    if (!Rux::WriteFileAtomically(path, bytes, &error))
        throw std::filesystem::filesystem_error("cannot save the geometry file", path, error);
}

cad::group read_file(const std::string& path)
{
    cad::group root;
    read_group(path, root);
    return root;
}
} // namespace

std::string kind_name(std::int32_t mask)
{
    // The order decides for a mask with several bits: 5 gives "Lineplanning", 6 gives
    // "Design_model". Background stands last, so it names a mask only when none of the other seven
    // bits is set. The strings are stored in files; changing one makes files already written read
    // as 4096.
    static constexpr std::array<std::pair<std::int32_t, const char*>, 8> names{{
        {1, "Lineplanning"},
        {4, "Design_model"},
        {8, "Annotation"},
        {16, "Vertical_correction_model"},
        {32, "Horizontal_correction_model"},
        {64, "Areas"},
        {128, "Bathymetry"},
        {2, "Background"},
    }};
    for (const auto& [bit, name] : names)
        if ((mask & bit) != 0)
            return name;
    return "Unknown";
}

std::int32_t kind_from_name(const std::string& text)
{
    // Every mask names its first bit in kind_name's order, so the single bits (and 0) are enough.
    const std::string wanted = upper(text);
    for (std::int32_t mask : {0, 1, 2, 4, 8, 16, 32, 64, 128})
        if (upper(kind_name(mask)) == wanted)
            return mask;
    return kind_plain;
}

std::int32_t file_type(const cad::group& root)
{
    // The default applies only when the attribute is absent; a stored name that matches nothing
    // gives 4096, not background.
    return kind_from_name(root.custom_attributes.value_or(file_type_key, "Background"));
}

std::int32_t file_type_of_file(const std::string& path)
{
    return file_type(read_file(path));
}

std::int32_t kind_from_content_of_file(const std::string& path)
{
    return kind_from_content(read_file(path));
}

std::int32_t possible_kinds_of_file(const std::string& path)
{
    return possible_kinds(read_file(path));
}

bool set_file_type(cad::primitive& root, std::int32_t mask)
{
    // The name is never empty, so a root without the attribute differs from every mask, even 2:
    // file_type already answers background there, yet the name is stored and the result is true.
    const std::string name = kind_name(mask);
    if (upper(root.custom_attributes.value_or(file_type_key, std::string())) == upper(name))
        return false;
    root.custom_attributes.set(file_type_key, name);
    return true;
}

bool set_file_type_of_file(const std::string& path, std::int32_t mask)
{
    cad::group root = read_file(path);
    if (!set_file_type(root, mask))
        return false;
    save(path, root);
    return true;
}

std::string retype_file(const std::string& path, std::int32_t mask)
{
    // The type is stored before the move, so after a failed rename the file keeps its old name
    // with the new type inside. The move runs whether or not the type changed.
    set_file_type_of_file(path, mask);
    std::filesystem::path target(path);
    target.replace_extension(std::string(".") + file_extension(mask));
    std::filesystem::rename(path, target);
    return target.string();
}

bool extension_matches_type(const std::string& path)
{
    try
    {
        const std::int32_t kind = file_kind_from_extension(path);
        // An unknown extension and an unrecognised stored name both give 4096, so equality alone
        // would count them as a match.
        return kind == file_type_of_file(path) && kind != kind_plain;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// The first hit wins, and the order settles models that pass several tests: a CONTOURS layer
// holding nothing but lines would come out as line planning if all_lines_or_points ran first. A
// model without leaves passes all_areas, so it ends as areas unless an earlier test hits.
std::int32_t kind_from_content(const cad::group& root)
{
    if (cad::has_geoid_points_mesh(root))
        return kind_vertical_model;
    if (cad::has_bathymetry_layer(root))
        return kind_contours;
    if (file_type(root) == kind_annotation)
        return kind_annotation;
    if (cad::all_areas(root))
        return kind_areas;
    if (cad::all_lines_or_points(root))
        return kind_line_planning;
    if (cad::is_design_model(root))
        return kind_design_model;
    return kind_background;
}

std::int32_t possible_kinds(const cad::group& root)
{
    std::int32_t mask = kind_background;
    if (cad::has_geoid_points_mesh(root) || cad::has_triangle_mesh(root))
        mask |= kind_vertical_model;
    if (cad::has_bathymetry_layer(root))
        mask |= kind_contours;
    if (file_type(root) == kind_annotation)
        mask |= kind_annotation;
    // With leaves present has_area alone would do; all_areas adds the model without leaves. The
    // line test below works the same way.
    if (cad::all_areas(root) || cad::has_area(root))
        mask |= kind_areas;
    if (cad::all_lines_or_points(root) || cad::has_line_or_point(root))
        mask |= kind_line_planning;
    if (cad::is_design_model(root))
        mask |= kind_design_model;
    const auto stored = root.custom_attributes.find(file_type_key);
    if (stored != root.custom_attributes.end())
    {
        const std::int32_t kind = kind_from_name(stored->second);
        if (kind == kind_design_model || kind == kind_vertical_model)
            mask &= ~kind_background;
    }
    // Zero arises, for example, when the stored type is a design model but the leaves are text
    // labels only: the mask 2 loses its one bit and the result is 4096.
    return mask == 0 ? kind_plain : mask;
}

bool is_annotation(const cad::group& root)
{
    return file_type(root) == kind_annotation;
}

} // namespace Rux::ylm

namespace Rux::cad
{
namespace
{
// Depth-first over the leaves; stops at the first leaf for which stop returns true.
bool any_leaf(const group& g, const std::function<bool(const primitive&)>& stop)
{
    for (const primitive& child : g.children)
    {
        if (const auto* sub = dynamic_cast<const group*>(&child))
        {
            if (any_leaf(*sub, stop))
                return true;
        }
        else if (stop(child))
            return true;
    }
    return false;
}

bool is_line_or_point(const primitive& p)
{
    return dynamic_cast<const line*>(&p) != nullptr || dynamic_cast<const point_3d*>(&p) != nullptr;
}
bool is_area(const primitive& p)
{
    return dynamic_cast<const area*>(&p) != nullptr;
}
bool is_mesh(const primitive& p)
{
    return dynamic_cast<const triangle_mesh*>(&p) != nullptr;
}

// Looks at direct children only and returns the first match or null. The pointer refers into the
// group and lives no longer than the child.
const primitive* child_named(const group& g, const std::string& name)
{
    for (const primitive& child : g.children)
    {
        const auto found = child.string_properties.find(tag("name"));
        if (found != child.string_properties.end() && found->second == name)
            return &child;
    }
    return nullptr;
}

// The ends are compared exactly, so a gap left by rounding keeps a run open. Each run is judged
// alone: parts that close only when joined do not count.
bool closed_3d_run(const line& l)
{
    for (const geom::primitive& part : l.parts)
        if (const auto* run = dynamic_cast<const geom::line_3d*>(&part))
            if (!run->vertices.empty())
            {
                const point3& a = run->vertices.front();
                const point3& b = run->vertices.back();
                if (a.x == b.x && a.y == b.y && a.z == b.z)
                    return true;
            }
    return false;
}

// The presence of "comd" decides, whatever its value. Otherwise one 3D run vertex off height zero
// is enough.
bool raised_edge(const area& a)
{
    if (a.double_properties.contains(tag("comd")))
        return true;
    for (const area_edge& edge : a.edges)
        for (const geom::primitive& part : edge.parts)
            if (const auto* run = dynamic_cast<const geom::line_3d*>(&part))
                for (const point3& v : run->vertices)
                    if (v.z != 0.0)
                        return true;
    return false;
}

// One visitor takes in all parts in order, so they end up in one survey line instead of one per
// part.
CSurveyLine survey_line_of(const boost::ptr_vector<geom::primitive>& parts, bool closed)
{
    geom::surveyline_visitor collect;
    for (const geom::primitive& part : parts)
        part.accept(collect);
    return collect.make_survey_line(closed);
}
} // namespace

bool all_lines_or_points(const group& g)
{
    // Put as "no leaf is anything else", so the walk stops at the first misfit and a group without
    // leaves gives true.
    return !any_leaf(g, [](const primitive& p) { return !is_line_or_point(p); });
}
bool has_line_or_point(const group& g)
{
    return any_leaf(g, is_line_or_point);
}
bool all_areas(const group& g)
{
    return !any_leaf(g, [](const primitive& p) { return !is_area(p); });
}
bool has_area(const group& g)
{
    return any_leaf(g, is_area);
}
bool has_triangle_mesh(const group& g)
{
    return any_leaf(g, is_mesh);
}

bool is_design_model(const group& g)
{
    return any_leaf(g, [](const primitive& p) {
        if (is_mesh(p))
            return true;
        if (const auto* l = dynamic_cast<const line*>(&p))
            return closed_3d_run(*l);
        if (const auto* a = dynamic_cast<const area*>(&p))
            return raised_edge(*a);
        return false;
    });
}

bool has_geoid_points_mesh(const group& g)
{
    // dynamic_cast passes null on, so the one test below covers both a missing layer and a child
    // of that name that is not a group.
    const auto* layer = dynamic_cast<const group*>(child_named(g, "GEOIDPOINTS"));
    return layer != nullptr && layer->any_child(is_mesh);
}

bool has_bathymetry_layer(const group& g)
{
    return child_named(g, "CONTOURS") != nullptr || child_named(g, "SPOTSOUNDINGS") != nullptr;
}

void make_child_names_unique(group& g)
{
    std::map<std::string, int> count;
    for (primitive& child : g.children)
    {
        const auto found = child.string_properties.find(tag("name"));
        const std::string name = found != child.string_properties.end() ? found->second : std::string();
        // The count before the increment is the suffix: three children named "a" become "a", "a_1"
        // and "a_2". Children without a name share the empty string, so the second of them becomes
        // "_1".
        const int seen = count[name]++;
        if (seen > 0)
            child.string_properties.set(tag("name"), name + "_" + std::to_string(seen));
    }
}

CSurveyLine line_to_survey_line(const line& l)
{
    return survey_line_of(l.parts, false);
}

std::vector<CSurveyLine> area_to_survey_lines(const area& a)
{
    std::vector<CSurveyLine> result;
    for (const area_edge& edge : a.edges)
    {
        CSurveyLine survey = survey_line_of(edge.parts, true);
        // Record number and colour are read from the line and passed in again, so only the texts
        // are new.
        survey.SetInfo(
            {std::string(), edge.inner ? "inner edge" : "outer edge", survey.GetRecordNumber(), survey.GetColour()});
        result.push_back(std::move(survey));
    }
    return result;
}

} // namespace Rux::cad
