/*
 * Reads and writes a surface's settings as XML, tracks the data files that feed it and fills the
 * CUBE parameters from presets. Reading parses the whole file, then copies values into the
 * configuration; the file list goes through set_files, which makes names absolute, finds moved
 * files and calls the virtual add_file for usable ones. In surface_configuration that hook puts
 * the file's extents in the index, so a catalogue must be set before reading if it is to be used.
 * Writing makes the names relative again to the base folder derived from the configuration's path.
 */
#include "libraries/kvt2/surface/SurfaceConfiguration.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "libraries/grids/grid5/Grid5Format.h"
#include "libraries/kvt2/KVTFileCatalogue.h"
#include "libraries/kvt2/KVTFileCollection.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

namespace Rux::KVT2
{

namespace
{
// Seven members are set and the others keep their initialisers, so loading a preset also returns
// dist_exp, discount, bayes_fac_t, runlength_t and the additional values to their defaults.
RuxCubeParams preset(const char* name, std::int32_t median_length, float quotient_limit, float estimate_offset,
                     float capture_percent, float fixed_capture_radius, float horizontal_error_scale)
{
    RuxCubeParams p;
    p.name = name;
    p.median_length = median_length;
    p.quotient_limit = quotient_limit;
    p.estimate_offset = estimate_offset;
    p.capture_percent = capture_percent;
    p.fixed_capture_radius = fixed_capture_radius;
    p.horizontal_error_scale = horizontal_error_scale;
    return p;
}
} // namespace

// The members' initialisers are the "Default" preset: the constructor needs no table.
RuxCubeParams::RuxCubeParams() = default;

// The position is the number load_preset takes, and entry 0 also supplies fallbacks for cube
// values absent from the XML, so the order matters.
const std::array<RuxCubeParams, 3> cube_presets = {
    preset("Default", 11, 30.0f, 4.0f, 5.0f, 0.5f, 2.95f),
    preset("Deep", 11, 30.0f, 3.0f, 20.0f, 2.0f, 2.95f),
    preset("Shallow", 1, 255.0f, 2.0f, 4.0f, 0.71f, 0.5f),
};

void RuxCubeParams::load_preset(int n)
{
    if (n < 0 || n >= int(cube_presets.size()))
        return;
    // Only the parameter part: a settings object keeps its own fields.
    RuxCubeParams::operator=(cube_presets[std::size_t(n)]);
}

void RuxCubeSettings::load_preset(int n)
{
    // The range is tested here as well because the base returns silently for a bad n; without
    // this, n = 7 would still set the two fields below to 3 and 0.
    if (n < 0 || n >= int(cube_presets.size()))
        return;
    RuxCubeParams::load_preset(n);
    // Preset 2 gives 0 and 1 here, presets 0 and 1 give 3 and 0. pre_filter_flags keeps its value.
    resolve_algorithm = n == 2 ? 0 : 3;
    use_fixed_capture_radius = n == 2 ? 1 : 0;
}

namespace Surface
{

namespace
{
bool entry_exists(const fs::path& p)
{
    // With an error_code, status reports a failed query instead of throwing; a path whose state
    // cannot be found out counts as absent.
    std::error_code ec;
    const fs::file_status s = fs::status(p, ec);
    return !ec && fs::exists(s);
}

// The one entry named like the file below the data folder, or empty when none or several are.
fs::path find_below(const fs::path& data, const fs::path& file_name)
{
    std::error_code ec;
    fs::path found;
    int count = 0;
    // The scan goes on after a match, because a second entry of the same name makes the choice
    // ambiguous. An iteration error ends the loop, and the result then rests on what was counted
    // up to there.
    for (fs::recursive_directory_iterator it(data, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        if (it->path().filename() == file_name)
        {
            found = it->path();
            ++count;
        }
    return count == 1 ? found : fs::path();
}

fs::path relocate(const fs::path& data, const configured_file& f)
{
    const fs::path p(f.path);
    const fs::path file_name = p.filename();
    // A path that ends in a separator has no file name, and joining an empty one would match a
    // folder.
    if (file_name.empty())
        return {};
    std::vector<fs::path> candidates;
    if (f.path.size() > 1)
        candidates.push_back(data / p.parent_path().filename() / file_name);
    if (!f.vessel.empty())
        candidates.push_back(data / f.vessel / file_name);
    candidates.push_back(data / file_name);
    for (const fs::path& c : candidates)
        if (entry_exists(c))
            return c;
    return find_below(data, file_name);
}

// Compares whole components, so /survey holds /survey/a but not /survey2/a, which a plain text
// prefix test would accept. Equal paths count as below. The disk is not consulted and ".." is not
// resolved.
bool below(const fs::path& base, const fs::path& path)
{
    auto b = base.begin(), p = path.begin();
    for (; b != base.end(); ++b, ++p)
    {
        // The base /survey/ iterates as a root, survey and an empty last component, which has no
        // counterpart in the path.
        if (b->empty() && std::next(b) == base.end())
            break; // a trailing separator
        if (p == path.end() || *b != *p)
            return false;
    }
    return true;
}

bool starts_with_illumination(const std::string& key)
{
    static const std::string prefix = "illumination";
    if (key.size() < prefix.size())
        return false;
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(key[i])) != prefix[i])
            return false;
    return true;
}
} // namespace

bool lightweight_surface_configuration::remove_file(const std::string& path)
{
    const auto it = std::find_if(files.begin(), files.end(),
                                 [&](const configured_file& f) { return fs::path(f.path) == fs::path(path); });
    if (it == files.end())
        return false;
    files.erase(it);
    const auto u = std::find(usable_files.begin(), usable_files.end(), path);
    // A file can be configured without being usable, so its absence from this list is no failure.
    if (u != usable_files.end())
        usable_files.erase(u);
    return true;
}

bool lightweight_surface_configuration::remove_files(const std::vector<std::string>& paths)
{
    bool all = true;
    // The call comes before && so that one unknown path does not stop the removal of the rest.
    for (const std::string& p : paths)
        all = remove_file(p) && all;
    return all;
}

// A lightweight configuration has no index to feed; surface_configuration overrides this hook.
void lightweight_surface_configuration::add_file(const std::string&, bool)
{}

bool lightweight_surface_configuration::remove_all_files()
{
    // The paths are copied first because removal erases from files, which would invalidate a loop
    // running over it. remove_files is virtual, so a surface_configuration drops its index entries
    // too.
    std::vector<std::string> paths;
    for (const configured_file& f : files)
        paths.push_back(f.path);
    return remove_files(paths);
}

bool lightweight_surface_configuration::add_systems(const std::set<std::int32_t>& ids)
{
    bool all = true;
    // An id that is already present makes the result false, yet the remaining ids are still added.
    for (std::int32_t id : ids)
        all = add_system(id) && all;
    return all;
}

bool lightweight_surface_configuration::has_file(const std::string& path) const
{
    return std::find(usable_files.begin(), usable_files.end(), path) != usable_files.end();
}

// files receives every configured entry, usable or not; usable_files receives those found on disk,
// in the same order. With an empty base, or no DtmData folder in it, the work ends after the first
// loop: usable_files stays empty and add_file is not called.
void lightweight_surface_configuration::set_files(const std::string& base, const configured_files& list)
{
    files = list;
    usable_files.clear();
    files_relocated = false;
    for (configured_file& f : files)
    {
        const fs::path p(f.path);
        // A root name or a root directory is enough to leave the path alone. Otherwise, with base
        // /survey, Lines/../DtmData/a.dat becomes /survey/DtmData/a.dat, worked out from the text
        // without touching the disk.
        if (!p.has_root_name() && !p.has_root_directory())
            f.path = (fs::path(base) / p).lexically_normal().string();
    }
    const fs::path data = fs::path(base) / "DtmData";
    if (base.empty() || !entry_exists(data))
        return;
    for (configured_file& f : files)
    {
        bool usable = !f.path.empty() && entry_exists(f.path);
        if (!usable)
        {
            const fs::path found = relocate(data, f);
            if (!found.empty())
            {
                f.path = found.string();
                usable = true;
                files_relocated = true;
            }
        }
        // Separators are settled before the path is stored and passed on, so files, usable_files
        // and the add_file hook get the same text. has_file compares that text exactly.
        f.path = fs::path(f.path).make_preferred().string();
        if (usable)
        {
            // Taken before push_back, after which the list is never empty.
            const bool first = usable_files.empty();
            usable_files.push_back(f.path);
            add_file(f.path, first);
        }
    }
}

// Undoes on a copy the joining done by set_files. With base /survey, /survey/DtmData/a.dat becomes
// DtmData/a.dat, while /other/b.dat stays absolute.
configured_files lightweight_surface_configuration::files_relative_to(const std::string& base) const
{
    configured_files out = files;
    if (base.empty())
        return out;
    for (configured_file& f : out)
        if (below(fs::path(base), fs::path(f.path)))
            f.path = fs::path(f.path).lexically_relative(base).string();
    return out;
}

bool surface_configuration::remove_file(const std::string& path)
{
    // The base class updates the two lists, and the index is touched only when the file was
    // configured. The box that the index hands back is not needed here.
    if (!lightweight_surface_configuration::remove_file(path))
        return false;
    Box2 ignored{};
    index.remove(path, ignored);
    return true;
}

bool surface_configuration::remove_files(const std::vector<std::string>& paths)
{
    bool all = true;
    for (const std::string& p : paths)
    {
        if (lightweight_surface_configuration::remove_file(p))
        {
            Box2 ignored{};
            index.remove(p, ignored);
        }
        else
            all = false;
    }
    return all;
}

// Feeds the index alone; set_files looks after the file lists. The path becomes the key by which
// removal finds the entry again.
void surface_configuration::add_file(const std::string& path, bool)
{
    Box2 b{};
    if (catalogue)
    {
        catalogue->add_files({path});
        b = catalogue->selection_extents({path});
    }
    else
    {
        KVTFileCollection collection(std::vector<std::string>{path}, true, true, 100);
        b = collection.GetExtentsRectangle(KVTFileCollection::kSelectionBox);
    }
    index.insert(path, b);
}

std::string base_folder_of(const std::string& configuration_path)
{
    // The three steps drop the file name, the surface's folder and its parent folder:
    // /survey/Surfaces/S1/S1.xml gives /survey. A short relative path such as S1/S1.xml gives an
    // empty string, which set_files and files_relative_to treat as having no base.
    return fs::path(configuration_path).parent_path().parent_path().parent_path().string();
}

bool read_surface_configuration(lightweight_surface_configuration& c, const std::string& path)
{
    if (path.empty() || !entry_exists(path))
        return false;
    try
    {
        pt::ptree tree;
        {
            Rux::InFile in(path, std::ios::binary);
            if (!in)
                throw std::runtime_error("cannot open");
            pt::read_xml(in, tree);
        }
        // get_child throws when the element is missing, and the handler turns that into false with
        // c still unchanged. The get calls with a default do not throw for bad values: a cellsize
        // that is absent or reads "abc" becomes 1.0.
        const pt::ptree& s = tree.get_child("surface");
        c.version = s.get<std::int32_t>("version", 20161103);
        c.name = s.get<std::string>("name", "undefined");
        c.layer_name = s.get<std::string>("layername", "undefined");
        c.origin_x = s.get<double>("originx", 0.0);
        c.origin_y = s.get<double>("originy", 0.0);
        c.cell_size = s.get<double>("cellsize", 1.0);
        c.auto_update = s.get<bool>("autoupdate", true);
        c.file_path = path;
        c.minimum_z = float(s.get<double>("minimumz", 0.0));
        c.maximum_z = float(s.get<double>("maximumz", 0.0));

        // Rank of the shading element used so far: -1 for none, 0 for plain illumination, 1 to 4
        // for IlluminationV1 to IlluminationV4, 5 for the key from illumination_key(). A higher
        // rank replaces a lower one whatever their order in the file, so after IlluminationV3 an
        // IlluminationV2 is skipped.
        int seen = -1;
        std::int32_t pending_shade = 2;
        for (const auto& [key, child] : s)
        {
            if (key == "limit")
            {
                double x0 = child.get<double>("left", 0.0), y0 = child.get<double>("top", 0.0);
                double x1 = child.get<double>("right", 0.0), y1 = child.get<double>("bottom", 0.0);
                if (x1 < x0)
                    std::swap(x0, x1);
                if (y1 < y0)
                    std::swap(y0, y1);
                // A limit of zero area leaves c.limit as it was. Reversed corners were swapped
                // above, so left 10 and right 2 still make a valid span from 2 to 10.
                if ((x1 - x0) * (y1 - y0) > 0)
                    c.limit = {x0, y0, x1, y1};
            }
            else if (key == "cube")
            {
                // Fallbacks come from the Default preset, not from what c.cube held before. The
                // preset name and the additional values are not in the file and stay as they are.
                const RuxCubeParams& d = cube_presets[0];
                RuxCubeSettings& q = c.cube;
                c.cube_enabled = child.get<bool>("enabled", false);
                c.cube_configuration_type = child.get<std::int32_t>("config_type", 0);
                c.cube_configuration_file = child.get<std::string>("config_file", "");
                q.dist_exp = child.get<double>("dist_exp", d.dist_exp);
                q.median_length = child.get<std::int32_t>("median_length", d.median_length);
                q.quotient_limit = child.get<float>("quotient_limit", d.quotient_limit);
                q.discount = child.get<float>("discount", d.discount);
                q.estimate_offset = child.get<float>("estimate_offset", d.estimate_offset);
                q.bayes_fac_t = child.get<float>("bayes_fac_t", d.bayes_fac_t);
                q.runlength_t = child.get<std::int32_t>("runlength_t", d.runlength_t);
                // The file holds a fraction and memory a percentage, so 0.05 becomes 5. The
                // fallback is a fraction for the same reason and matches the preset's 5.
                q.capture_percent = float(child.get<double>("capture_percent", 0.05) * 100.0);
                q.fixed_capture_radius = child.get<float>("fixed_capture_radius", d.fixed_capture_radius);
                q.horizontal_error_scale = child.get<float>("horizontal_error_scale", d.horizontal_error_scale);
                q.resolve_algorithm = child.get<std::int32_t>("resolve_algorithm", 3);
                q.use_fixed_capture_radius = child.get<std::int32_t>("use_fixed_capture_radius", 0);
                q.pre_filter_flags = child.get<std::uint32_t>("pre_filter_flags", 65535u);
            }
            else if (starts_with_illumination(key))
            {
                if (key == "illumination" && seen < 0)
                {
                    // These elements contribute nothing but the shade mode, which is held back
                    // until all children have been seen.
                    pending_shade = child.get<std::int32_t>("surface", 2);
                    seen = 0;
                }
                else if (key.size() == 14 && key.compare(0, 13, "IlluminationV") == 0 && key[13] >= '1' &&
                         key[13] <= '4' && key[13] - '0' > seen)
                {
                    pending_shade = child.get<std::int32_t>("surface", 2);
                    seen = key[13] - '0';
                }
                else if (key == Rux::Grid5::illumination_key())
                {
                    // A fresh object supplies the fallbacks, so absent values return to the
                    // defaults instead of keeping what c held.
                    const illumination_parameters d;
                    illumination_parameters& l = c.illumination;
                    c.shade_mode = child.get<std::int32_t>("surface", 2);
                    l.sun_intensity = child.get<float>("sunIntensity", float(d.sun_intensity));
                    const char* channels[] = {"red", "green", "blue", "alpha"};
                    // Channels run from 0 to 255 in the file and from 0 to 1 in memory: 51 becomes
                    // 0.2.
                    for (int i = 0; i < 4; ++i)
                        l.colour[std::size_t(i)] =
                            float(child.get<int>(channels[i], int(d.colour[std::size_t(i)] * 255.0f))) / 255.0f;
                    // Named: clang before 16 cannot capture a structured binding.
                    const auto f = [&node = child](const char* k, double fallback) {
                        // The fallback passes through float as well, so a default of 0.35 ends up
                        // the same as 0.35 read from the file.
                        return double(node.get<float>(k, float(fallback)));
                    };
                    l.shadow_angle = f("shadowAngle", d.shadow_angle);
                    l.shadow_inclination = f("shadowInclination", d.shadow_inclination);
                    l.ambient = f("ambient", d.ambient);
                    l.specular = f("specular", d.specular);
                    l.vertical_light_scale = f("verticalLightScale", d.vertical_light_scale);
                    l.soft_shadows = f("softShadows", d.soft_shadows);
                    l.ambient_min = f("ambientMin", d.ambient_min);
                    l.ambient_max = f("ambientMax", d.ambient_max);
                    l.specular_min = f("specularMin", d.specular_min);
                    l.specular_max = f("specularMax", d.specular_max);
                    l.vertical_light_scale_min = f("verticalLightScaleMin", d.vertical_light_scale_min);
                    l.vertical_light_scale_max = f("verticalLightScaleMax", d.vertical_light_scale_max);
                    l.soft_shadows_min = f("softShadowsMin", d.soft_shadows_min);
                    l.soft_shadows_max = f("softShadowsMax", d.soft_shadows_max);
                    seen = 5;
                }
            }
            else if (key == "files")
            {
                configured_files list;
                for (const auto& [k, file] : child)
                {
                    if (k != "file")
                        continue;
                    std::string text = file.get_value<std::string>();
                    // Both separators are read: older files were written with '\'.
                    std::replace(text.begin(), text.end(), '\\', '/');
                    list.push_back({text, file.get<std::string>("<xmlattr>.vessel", "")});
                }
                c.set_files(base_folder_of(path), list);
            }
            else if (key == "systems")
            {
                const int count = child.get<int>("count", 0);
                std::set<std::int32_t> ids;
                for (const auto& [k, system] : child)
                    if (k == "system")
                        ids.insert(system.get_value<std::int32_t>(0));
                // The list is taken whole or not at all. Ids 4, 4 and 7 with a count of 3 collapse
                // to two in the set and are ignored, as are ids without a count. Accepted ids join
                // those already in c.systems.
                if (!ids.empty() && int(ids.size()) == count)
                    c.add_systems(ids);
            }
            else if (key == "external_files")
            {
                c.external_files_time = child.get<std::int64_t>("time", 0);
                c.layout = child.get<std::string>("layout", "");
                for (const auto& [k, file] : child)
                    if (k == "external_file")
                        c.external_files.push_back(file.get_value<std::string>());
            }
        }
        // Without the element that ranks 5, the highest-ranked other one decides; with no shading
        // element at all the mode is 2.
        if (seen != 5)
            c.shade_mode = pending_shade;
        return true;
    }
    catch (const std::exception&)
    {
        // Exceptions from deeper calls, such as add_file while the file list is taken in, also end
        // here. Values assigned before the failure stay in c.
        std::cerr << "Could not read surface configuration XML file " << path << std::endl;
        return false;
    }
}

// Builds the text without opening path, which serves to find the base folder for relative file
// names. It should be the path the text is saved under, because reading derives the base from
// there.
std::string surface_configuration_xml(const lightweight_surface_configuration& c, const std::string& path)
{
    pt::ptree s;
    s.put("version", c.version);
    s.put("name", c.name);
    s.put("layername", c.layer_name);
    s.put("originx", c.origin_x);
    s.put("originy", c.origin_y);
    s.put("cellsize", c.cell_size);
    s.put("autoupdate", c.auto_update);
    s.put("minimumz", c.minimum_z);
    s.put("maximumz", c.maximum_z);
    {
        pt::ptree& l = s.add_child("limit", pt::ptree());
        l.put("left", c.limit[0]);
        // The smaller y becomes top: a limit with y values 8 and 3 is written with top 3 and
        // bottom 8.
        l.put("top", std::min(c.limit[1], c.limit[3]));
        l.put("right", c.limit[2]);
        l.put("bottom", std::max(c.limit[1], c.limit[3]));
    }
    {
        const RuxCubeSettings& q = c.cube;
        pt::ptree& k = s.add_child("cube", pt::ptree());
        k.put("enabled", c.cube_enabled);
        k.put("config_type", c.cube_configuration_type);
        k.put("config_file", c.cube_configuration_file);
        k.put("dist_exp", q.dist_exp);
        k.put("median_length", q.median_length);
        k.put("quotient_limit", q.quotient_limit);
        k.put("discount", q.discount);
        k.put("estimate_offset", q.estimate_offset);
        k.put("bayes_fac_t", q.bayes_fac_t);
        k.put("runlength_t", q.runlength_t);
        // Turns the percentage back into a fraction, 5 into 0.05, to match the factor of 100 in
        // the reader.
        k.put("capture_percent", double(q.capture_percent) / 100.0);
        k.put("fixed_capture_radius", q.fixed_capture_radius);
        k.put("horizontal_error_scale", q.horizontal_error_scale);
        k.put("resolve_algorithm", q.resolve_algorithm);
        k.put("use_fixed_capture_radius", q.use_fixed_capture_radius);
        k.put("pre_filter_flags", q.pre_filter_flags);
    }
    {
        const illumination_parameters& l = c.illumination;
        pt::ptree& i = s.add_child(Rux::Grid5::illumination_key(), pt::ptree());
        i.put("surface", c.shade_mode);
        // Rounded to float because the reader takes it as one: 0.8 is written as about 0.80000001.
        i.put("sunIntensity", double(float(l.sun_intensity)));
        const char* channels[] = {"red", "green", "blue", "alpha"};
        for (int n = 0; n < 4; ++n)
            i.put(channels[n], double(l.colour[std::size_t(n)]) * 255.0);
        i.put("shadowAngle", float(l.shadow_angle));
        i.put("shadowInclination", float(l.shadow_inclination));
        i.put("ambient", float(l.ambient));
        i.put("specular", float(l.specular));
        i.put("verticalLightScale", float(l.vertical_light_scale));
        i.put("softShadows", float(l.soft_shadows));
        i.put("ambientMin", float(l.ambient_min));
        i.put("ambientMax", float(l.ambient_max));
        i.put("specularMin", float(l.specular_min));
        i.put("specularMax", float(l.specular_max));
        i.put("verticalLightScaleMin", float(l.vertical_light_scale_min));
        i.put("verticalLightScaleMax", float(l.vertical_light_scale_max));
        i.put("softShadowsMin", float(l.soft_shadows_min));
        i.put("softShadowsMax", float(l.soft_shadows_max));
    }
    {
        pt::ptree& f = s.add_child("files", pt::ptree());
        f.put("count", c.files.size());
        for (const configured_file& file : c.files_relative_to(base_folder_of(path)))
        {
            std::string text = file.path;
            std::replace(text.begin(), text.end(), '\\', '/');
            // add appends a new element for each file, whereas put would overwrite the first one
            // every time.
            pt::ptree& e = f.add("file", text);
            // An empty vessel gets no attribute, and the reader's default turns that back into an
            // empty string.
            if (!file.vessel.empty())
                e.put("<xmlattr>.vessel", file.vessel);
        }
    }
    {
        pt::ptree& y = s.add_child("systems", pt::ptree());
        // The reader compares this count with the distinct ids it finds and drops the list when
        // they differ, so both must be written from the same set.
        y.put("count", c.systems.size());
        for (std::int32_t id : c.systems)
            y.add("system", id);
    }
    {
        pt::ptree& e = s.add_child("external_files", pt::ptree());
        e.put("count", c.external_files.size());
        e.put("time", c.external_files_time);
        e.put("layout", c.layout);
        for (const std::string& file : c.external_files)
            e.add("external_file", file);
    }
    pt::ptree root;
    root.add_child("surface", s);
    std::ostringstream out;
    // The encoding name goes into the XML declaration and converts nothing, so the strings must
    // already be UTF-8.
    pt::write_xml(out, root, pt::xml_writer_make_settings<std::string>(' ', 4, "utf-8"));
    return out.str();
}

bool write_surface_configuration(const lightweight_surface_configuration& c, const std::string& path)
{
    bool ok = false;
    try
    {
        // The text is built inside the try, so an exception while building it also ends in false
        // and a message, before any writing starts.
        ok = Rux::WriteFileAtomically(path, surface_configuration_xml(c, path));
    }
    catch (const std::exception&)
    {
        ok = false;
    }
    if (!ok)
        std::cerr << "Could not write surface configuration XML file " << path << std::endl;
    return ok;
}

} // namespace Surface
} // namespace Rux::KVT2
