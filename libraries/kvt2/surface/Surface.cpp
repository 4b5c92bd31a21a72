/*
 * Creates a dynamic surface on disk and keeps an index of named boxes. surface::create makes the
 * folder, stores it with the configuration and calls create_surface_files, which checks the
 * inputs, writes the XML and then builds the empty grid under a write lock. The index holds a box
 * both in a search tree and in a map by name, because taking an entry out of the tree needs its
 * box again. Ordinary failures come back as false.
 */
#include "libraries/kvt2/surface/Surface.h"

#include <algorithm>
#include <filesystem>

#include "libraries/cad/sd_file.h"
#include "libraries/grids/grid5/Grid5.h"
#include "platform/win32/ShareLock.h"
#include "platform/win32/FileStream.h"

namespace fs = std::filesystem;

namespace Rux::KVT2::Surface
{

namespace
{
bool surface_path_exists(const fs::path& p)
{
    std::error_code ec;
    const fs::file_status s = fs::status(p, ec);
    return !ec && fs::exists(s);
}
} // namespace

// ---- surface_index ----

Box2 surface_index::ordered(const Box2& b)
{
    // Corners may arrive in either order: {5, 1, 2, 4} becomes {2, 1, 5, 4}, so to_box can take
    // the first pair as the minimum corner.
    return {std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]), std::max(b[1], b[3])};
}

surface_index::box surface_index::to_box(const Box2& b)
{
    const Box2 o = ordered(b);
    return box(point(o[0], o[1]), point(o[2], o[3]));
}

void surface_index::insert(const std::string& name, const Box2& b)
{
    m_tree.insert(value(to_box(b), name));
    ++m_count;
    m_boxes[name] = b;
}

// An unknown name leaves out untouched. The tree entry is matched by box and name together, so the
// box is rebuilt from the map before the map entry goes.
void surface_index::remove(const std::string& name, Box2& out)
{
    const auto it = m_boxes.find(name);
    if (it == m_boxes.end())
        return;
    if (m_tree.remove(value(to_box(it->second), name)) != 0)
        --m_count;
    out = ordered(it->second);
    m_boxes.erase(it);
}

void surface_index::clear()
{
    m_tree.clear();
    m_count = 0;
}

// ---- files ----

bool is_valid_surface_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

bool surface_exists(const std::string& folder, const std::string& name)
{
    // Joining an empty name yields the folder itself, which would then count as a surface.
    if (name.empty())
        return false;
    return surface_path_exists(fs::path(folder) / name);
}

bool configuration_file_exists(const std::string& path)
{
    return surface_path_exists(fs::path(path).replace_extension(".xml"));
}

std::string join_path(const std::string& folder, const std::string& name)
{
    return (fs::path(folder) / name).string();
}

bool create_surface_files(const std::string& folder, const surface_configuration& configuration)
{
    // The negated comparison refuses a NaN cell size along with 0 and negative ones.
    if (!surface_path_exists(folder) || !(configuration.cell_size > 0.0) || !is_valid_surface_name(configuration.name))
        return false;
    const std::string base = join_path(folder, configuration.name);
    const bool written = write_surface_configuration(configuration, base + ".xml");
    // The grid call stands to the left of &&, so the grid is still attempted when the XML could
    // not be written.
    return create_surface_grid_file(base + ".surface", configuration) && written;
}

bool create_surface_grid_file(const std::string& path, const surface_configuration& configuration)
{
    // Other programs read the grid while it is written: the writer's lock is taken before the
    // file is cut, and a grid that another writer holds is left alone.
    if (!surface_path_exists(path))
        Rux::OutFile(path, std::ios::binary | std::ios::app);
    ShareLock lock;
    if (!lock.AcquireForWriting(path))
        return false;
    sd_file file;
    // Mode wb+ cuts the file, so opening must follow the lock. The lock is declared before file
    // and therefore outlives it.
    if (file.open(path, "wb+") != 0 || file.write_header() != 0)
        return false;
    if (file.begin_record(sd_id::grd5_surface, 800, 0, 0, 1) != 0 || file.finish_record() != 0 ||
        file.begin_record(sd_id::grd5_data, 1, 0, 0, 1) != 0)
        return false;
    bool ok = true;
    {
        // The grid works on the open file, so it is flushed and closed within this scope before
        // the end_of_file record is begun.
        Grid5::grid g;
        if (!g.create(&file, configuration.cell_size, 0))
            return false;
        if (!configuration.coordinate_system.empty())
            g.set_coordinate_system(configuration.coordinate_system);
        ok = g.add_layer(configuration.layer_name, configuration.cube_enabled ? 6 : 5) != -1;
        // With no usable files and an origin of 0, 0 no origin is set; an origin such as 500, 0 is
        // passed on even without files.
        if (!configuration.usable_files.empty() || configuration.origin_x != 0.0 || configuration.origin_y != 0.0)
            ok = g.set_origin(configuration.origin_x, configuration.origin_y, false) && ok;
        g.set_modified();
        ok = g.flush() && ok;
        g.close();
    }
    ok = file.begin_record(sd_id::end_of_file, 1, 0, 0, 1) == 0 && ok;
    return file.close() == 0 && ok;
}

// ---- surface ----

bool surface::create(const std::string& parent, const surface_configuration& c)
{
    if (!surface_path_exists(parent) || !is_valid_surface_name(c.name))
        return false;
    const fs::path f = fs::path(parent) / c.name;
    if (!surface_path_exists(f))
    {
        try
        {
            fs::create_directory(f);
        }
        catch (const fs::filesystem_error&)
        {
            std::error_code ec;
            if (fs::is_directory(f, ec))
                return false;
            throw;
        }
    }
    // Both members are set before the files are written, so they keep the new values even when
    // this returns false.
    folder = f.string();
    configuration = c;
    return create_surface_files(folder, configuration);
}

std::string surface::base_path() const
{
    return join_path(folder, configuration.name);
}

void surface::assign(const surface_configuration& c, const std::string& f)
{
    configuration = c;
    folder = f;
}

} // namespace Rux::KVT2::Surface
