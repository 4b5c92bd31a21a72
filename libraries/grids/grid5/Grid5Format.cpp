/*
 * Holds the fixed rules of the Grid5 region: byte sizes of value types, scaling by level,
 * partition rectangles, cell record layouts and default metadata. The box functions turn partition
 * indices into map coordinates and finish in make_box, which orders the edges. Cell layouts come
 * either from a stored block or from the built-in catalogue; both paths go through add_property,
 * which assigns the packed offsets, so the order of its calls is the record layout. to_block turns
 * a layout back into its stored form. Nothing here touches a file, and the catalogue, the one
 * shared table, is constant.
 */
#include "libraries/grids/grid5/Grid5Format.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace Rux::Grid5
{

// Sizes are in bytes. The -1 for an unknown code is what add_property tests to refuse a property,
// so a new code needs its size here before it can be used in a layout.
int value_type_size(int code)
{
    switch (code)
    {
    case 1:
    case 2:
    case 3: return 1;
    case 4:
    case 5: return 2;
    case 6:
    case 7:
    case 10: return 4;
    case 8:
    case 9:
    case 11: return 8;
    default: return -1;
    }
}

int level_factor(int level)
{
    // The range is tested before the shift, as a shift by a negative count is undefined. Falling
    // back to 1 and not 0 lets callers divide by the result unchecked.
    return level >= 0 && level < level_count ? 1 << level : 1;
}

double level_cell_size(double cell_size, int level)
{
    // Written as a negation so that a NaN cell size is refused too; cell_size <= 0.0 would let it
    // pass.
    if (!(cell_size > 0.0) || level < 0 || level >= level_count)
        return 0.0;
    return cell_size * double(1 << level);
}

std::string illumination_key()
{
    // 13 letters, at most 11 characters for a 32-bit number and the terminating NUL make 25, so
    // the text is not cut.
    char key[32];
    std::snprintf(key, sizeof key, "IlluminationV%d", illumination_version);
    return key;
}

// Accepts the edges in either order and sorts each axis, so the result has minimum <= maximum:
// left 3 and right 2 give x from 2 to 3. Equal edges give a box of no width that does not count as
// empty.
box make_box(double top, double left, double bottom, double right)
{
    box b;
    if (left <= right && bottom <= top)
    {
        b.x = {left, right};
        b.y = {bottom, top};
    }
    else if (right <= left && bottom <= top)
    {
        b.x = {right, left};
        b.y = {bottom, top};
    }
    else if (left <= right && top <= bottom)
    {
        b.x = {left, right};
        b.y = {top, bottom};
    }
    else if (right <= left && top <= bottom)
    {
        b.x = {right, left};
        b.y = {top, bottom};
    }
    return b; // a failed comparison (NaN) leaves it empty
}

namespace
{
// The start of a partition's span within the level's grid, in level-0 partition units times the
// partition size; -1 where the formulas have no meaning (cell size not positive, level above 7).
double partition_term(std::int32_t index, int level, double cell_size)
{
    if (!(cell_size > 0.0) || level < 0 || level >= level_count)
        return -1.0;
    // Widened to 64 bits before the subtraction, which could overflow 32 bits for a strongly
    // negative index taken from a file.
    const std::int64_t k = std::int64_t(index) - first_column;
    const std::int64_t f = level_factor(level);
    // Snaps the index to a multiple of the level's factor. C++ remainders take the sign of k, so
    // the snap goes towards the origin on both sides: at level 1, index 32771 gives k = 3 and then
    // 2, while 32765 gives k = -3 and then -2, or -256 with cell size 1.
    return double(k - k % f) * 128.0 * cell_size;
}
} // namespace

box partition_box(double origin_x, double origin_y, int level, std::int32_t column, std::int32_t row, double cell_size)
{
    const double a = partition_term(column, level, cell_size);
    const double b = partition_term(row, level, cell_size);
    // The same test as in partition_term, so the terms and the span fall back together. Bad input
    // then gives a box from origin - 1 to origin + 127, which is not empty.
    const bool valid = cell_size > 0.0 && level >= 0 && level < level_count;
    const double span = valid ? double(level_factor(level)) * 128.0 * cell_size : 128.0;
    const double left = origin_x + a;
    const double bottom = origin_y + b;
    return make_box(bottom + span, left, bottom, left + span);
}

box populated_box(const sGrid5Geometry& g)
{
    // Works in level-0 partitions of 128 cells; the geometry's partition_size is not consulted.
    const double c = g.cell_size;
    const auto term = [c](std::int64_t k) { return c > 0.0 ? double(k) * 128.0 * c : -1.0; };
    const double left = g.origin_x + term(std::int64_t(g.min_column) - first_column);
    // The maximum column and row are inclusive, so one more is counted to reach the far edge. With
    // cell size 0.5 a partition is 64 wide, and max_column 32771 gives 4 * 64 = 256 east of the
    // origin.
    const double right = g.origin_x + term(std::int64_t(g.max_column) - (first_column - 1));
    const double bottom = g.origin_y + term(std::int64_t(g.min_row) - first_column);
    const double top = g.origin_y + term(std::int64_t(g.max_row) - (first_column - 1));
    return make_box(top, left, bottom, right);
}

grid_cell_configuration::grid_cell_configuration(const sGrid5ConfigurationBlock& block)
    : m_id(block.id), m_reserved(block.reserved), m_name(read_name(block.name))
{
    // The count comes from the stored block; the clamp keeps the loop inside the 32 slots whatever
    // the block says.
    const int n = std::clamp<std::int32_t>(block.property_count, 0, max_properties);
    // Offsets are not stored but rebuilt from the slot order. A slot whose type code has no size
    // is left out and takes up no bytes in the record.
    for (int i = 0; i < n; ++i)
        add_property(block.properties[i].id, read_name(block.properties[i].name), block.properties[i].type);
}

bool grid_cell_configuration::add_property(std::int32_t id, const std::string& name, std::int32_t type)
{
    const int size = value_type_size(type);
    // Both refusals come before any member changes, so a failed call leaves the layout as it was.
    if (m_count >= max_properties || size < 0)
        return false;
    // The new property starts where the record ends so far, so the size may grow only after the
    // offset is taken. Flags (2 bytes), SigmaX (8) and Lighting (4) land at 0, 2 and 10, for a
    // record of 14 bytes.
    m_properties.push_back({id, name, type, m_record_size});
    // emplace keeps the first offset when an id is repeated, which agrees with find_property
    // returning the first match.
    m_offsets.emplace(id, m_record_size);
    m_record_size += size;
    ++m_count;
    return true;
}

// Leaves out untouched when it returns false.
bool grid_cell_configuration::find_property(std::int32_t id, grid_bin_property& out) const
{
    for (const grid_bin_property& p : m_properties)
        if (p.id == id)
        {
            out = p;
            return true;
        }
    return false;
}

std::vector<std::int32_t> grid_cell_configuration::property_ids() const
{
    std::vector<std::int32_t> ids;
    for (const grid_bin_property& p : m_properties)
        ids.push_back(p.id);
    return ids;
}

bool grid_cell_configuration::has_property(std::int32_t id) const
{
    return m_offsets.count(id) != 0;
}

// The block header keeps its default kind and size, and its next and previous links are still 0.
// Unused slots stay zeroed, and copy_name cuts the names to 31 bytes.
sGrid5ConfigurationBlock grid_cell_configuration::to_block() const
{
    sGrid5ConfigurationBlock block;
    block.id = m_id;
    block.reserved = 0;
    copy_name(block.name, m_name);
    block.property_count = m_count;
    for (std::size_t i = 0; i < m_properties.size() && i < std::size_t(max_properties); ++i)
    {
        block.properties[i].id = m_properties[i].id;
        copy_name(block.properties[i].name, m_properties[i].name);
        block.properties[i].type = m_properties[i].type;
    }
    return block;
}

namespace
{
// Ids are unique within one configuration but not across the catalogue: 5 is Maximum in the
// Extended surface and HypoCount in the Hypo one.
struct catalogue_property
{
    const char* name;
    std::int32_t id;
    std::int32_t type;
};
// An entry's position in the catalogue is its configuration id, and its property order fixes the
// byte offsets. Reordering either changes what an id or a stored record means.
struct catalogue_entry
{
    const char* name;
    std::initializer_list<catalogue_property> properties;
};

// Type codes: 3 uint8, 5 uint16, 7 uint32, 10 float32, 11 float64.
const catalogue_entry catalogue[] = {
    {"Bathy Surface (Minimum)", {{"Flags", 0, 5}, {"SigmaX", 1, 11}, {"Lighting", 15, 7}}},
    {"Bathy Surface (Simple)", {{"Flags", 0, 5}, {"SigmaX", 1, 11}, {"Count", 3, 7}, {"Lighting", 15, 7}}},
    {"Bathy Surface (Standard)",
     {{"Flags", 0, 5}, {"SigmaX", 1, 11}, {"Count", 3, 7}, {"SigmaX2", 2, 11}, {"Lighting", 15, 7}}},
    {"Bathy Surface (Extended)",
     {{"Flags", 0, 5},
      {"SigmaX", 1, 11},
      {"Count", 3, 7},
      {"SigmaX2", 2, 11},
      {"Minimum", 4, 10},
      {"Maximum", 5, 10},
      {"BinMinX", 6, 3},
      {"BinMinY", 7, 3},
      {"BinMaxX", 8, 3},
      {"BinMaxY", 9, 3},
      {"Lighting", 15, 7}}},
    {"Bathy Surface (Complete)",
     {{"Flags", 0, 5},
      {"SigmaX", 1, 11},
      {"Count", 3, 7},
      {"SigmaX2", 2, 11},
      {"Minimum", 4, 10},
      {"Maximum", 5, 10},
      {"BinMinX", 6, 3},
      {"BinMinY", 7, 3},
      {"BinMaxX", 8, 3},
      {"BinMaxY", 9, 3},
      {"Time", 10, 11},
      {"Quality", 11, 3},
      {"Lighting", 15, 7}}},
    {"Dynamic Surface (Core)",
     {{"Flags", 0, 5},
      {"RejectCount", 24, 5},
      {"SigmaX", 1, 11},
      {"Count", 3, 7},
      {"SigmaX2", 2, 11},
      {"Minimum", 4, 10},
      {"Maximum", 5, 10},
      {"Lighting", 15, 7},
      {"BinMinX", 6, 3},
      {"BinMinY", 7, 3},
      {"BinMaxX", 8, 3},
      {"BinMaxY", 9, 3}}},
    {"Dynamic Surface (Cube)",
     {{"Flags", 0, 5},
      {"RejectCount", 24, 5},
      {"SigmaX", 1, 11},
      {"Count", 3, 7},
      {"SigmaX2", 2, 11},
      {"Minimum", 4, 10},
      {"Maximum", 5, 10},
      {"Lighting", 15, 7},
      {"NumHypo", 16, 7},
      {"SelectedHypo", 17, 5},
      {"CurrentHypo", 18, 7},
      {"HypoCount", 19, 7},
      {"HypoStrength", 20, 10},
      {"Depth", 21, 10},
      {"HypoUncertainty", 22, 10},
      {"BinMinX", 6, 3},
      {"BinMinY", 7, 3},
      {"BinMaxX", 8, 3},
      {"BinMaxY", 9, 3}}},
    {"Dynamic Surface (Hypo)",
     {{"Flags", 0, 5}, {"HypoCount", 5, 7}, {"HypoStrength", 6, 10}, {"Depth", 7, 10}, {"HypoUncertainty", 8, 10}}},
    {"Scalar Attributed", {{"Flags", 0, 5}, {"Height", 1, 11}, {"Attribute", 12, 10}, {"Lighting", 15, 7}}},
    {"Imagery (RGBA)", {{"Flags", 0, 5}, {"Pixel", 23, 7}}},
};
} // namespace

std::shared_ptr<grid_cell_configuration> make_cell_configuration(std::int32_t id)
{
    auto configuration = std::make_shared<grid_cell_configuration>(id);
    if (id < 0 || id >= std::int32_t(std::size(catalogue)))
        return configuration;
    configuration->set_name(catalogue[id].name);
    // The results need no check: the longest entry has 19 properties, below the limit of 32, and
    // the type codes used all have a size. An edit to the catalogue must keep both true.
    for (const catalogue_property& p : catalogue[id].properties)
        configuration->add_property(p.id, p.name, p.type);
    return configuration;
}

void reset_metadata(::Json::Value& metadata)
{
    if (!metadata.isObject())
        metadata = ::Json::Value(::Json::objectValue);
    // The single-precision defaults are stored widened, as the tools store them.
    const auto widened = [](float f) { return double(f); };
    // A member of another type in a foreign file gives way to the default group.
    const auto group = [&metadata](const std::string& key) -> ::Json::Value& {
        ::Json::Value& g = metadata[key];
        // A missing key is created as null by the lookup above, so this also turns new members
        // into objects. An existing object is kept along with its other members.
        if (!g.isObject())
            g = ::Json::Value(::Json::objectValue);
        return g;
    };
    metadata["Version"] = format_version;
    ::Json::Value& range = group("RangeData");
    range["zMin"] = 0.0;
    range["zMax"] = 0.0;
    range["isZDirty"] = true;
    range["varianceMin"] = 0.0;
    range["varianceMaz"] = 0.0; // spelled so in every file
    range["isVarianceDirty"] = true;
    ::Json::Value& area = group("PopulatedArea");
    area["originRow"] = 0;
    area["originCol"] = 0;
    area["rows"] = -1;
    area["cols"] = -1;
    area["isDirty"] = true;
    ::Json::Value& light = group(illumination_key());
    light["type"] = "Precomputed";
    light["surface"] = 2;
    light["sunIntensity"] = 0.8;
    light["red"] = 255;
    light["green"] = 255;
    light["blue"] = 255;
    light["alpha"] = 255;
    light["sunAzimuth"] = 315.0;
    light["sunInclination"] = 45.0;
    // Widening 0.2f stores 0.20000000298023224, not 0.2. Values written without the helper, such
    // as 0.8 and 0.35, are plain doubles, so the two forms are not interchangeable.
    light["ambient"] = widened(0.2f);
    light["specular"] = widened(0.1f);
    light["verticalLightScale"] = 2.0;
    light["softShadows"] = 0.35;
    light["ambientMin"] = widened(0.01f);
    light["ambientMax"] = 1.0;
    light["specularMin"] = widened(0.03f);
    light["specularMax"] = widened(0.4f);
    light["verticalLightScaleMin"] = widened(0.2f);
    light["verticalLightScaleMax"] = 20.0;
    light["softShadowsMin"] = widened(0.03f);
    light["softShadowsMax"] = widened(0.95f);
    group("SurfProperties")["illuminationMode"] = "Precomputed";
}

} // namespace Rux::Grid5
