#pragma once
// The grid data region of a Grid5 grid file: the bytes that the 3D tools share with us.
//
// A Grid5 file is an SD container (libraries/cad/sd_file.h) holding an object record, one data
// record whose payload is the grid data region, a metadata record (JSON text in a reserved area),
// a georeference record and the end record. The region is a small random-access file of its own:
// a 108-byte header, a 54-byte geometry block, then four singly linked, append-only block lists
// (cell configurations, layers, partition tables, partition data). The region is little-endian
// whatever byte order the container reports, so the layouts below are copied as they stand.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

namespace Rux::Grid5
{

static_assert(std::endian::native == std::endian::little, "the region is copied as it stands");

constexpr std::int32_t format_version = 20190221;
constexpr std::int32_t block_list_count = 4;
constexpr std::int32_t first_column = 32768; // column of the partition whose west edge is origin X
constexpr int level_count = 8;
constexpr std::int32_t partitions_per_table = 1000;
constexpr std::int32_t max_properties = 32;
constexpr std::int32_t reserved_metadata_size = 4096;
constexpr int illumination_version = 5;

enum block_kind : std::int32_t
{
    configuration_list = 0,
    layer_list = 1,
    partition_table_list = 2,
    partition_data_list = 3,
};

#pragma pack(push, 1)
struct sGrid5BlockList
{
    std::int32_t kind = 0;
    std::int32_t count = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
};

struct sGrid5Header
{
    std::int32_t version = format_version;
    std::int32_t list_count = block_list_count;
    std::int32_t table_version = format_version;
    sGrid5BlockList lists[block_list_count] = {{0}, {1}, {2}, {3}};
};

struct sGrid5Geometry
{
    std::int32_t version = format_version;
    double origin_x = 0.0;
    double origin_y = 0.0;
    double cell_size = 1.0;
    double partition_size = 128.0;
    std::int32_t min_column = first_column;
    std::int32_t max_column = first_column;
    std::int32_t min_row = first_column;
    std::int32_t max_row = first_column;
    std::uint8_t unit_flag = 0;
    std::uint8_t origin_defined = 0;
};

struct sGrid5BlockHeader
{
    std::int32_t kind = 0;
    std::int32_t size = 0;
    std::int64_t next = 0;
    std::int64_t previous = 0;
};

struct sGrid5PropertySlot
{
    std::int32_t id = 0;
    char name[32] = {};
    std::int32_t type = 0;
};

struct sGrid5ConfigurationBlock
{
    sGrid5BlockHeader header{configuration_list, 1348};
    std::int32_t id = 0;
    std::int32_t reserved = 0;
    char name[32] = {};
    std::int32_t property_count = 0;
    sGrid5PropertySlot properties[max_properties] = {};
};

struct sGrid5LayerBlock
{
    sGrid5BlockHeader header{layer_list, 120};
    std::int32_t id = 0;
    char name[64] = {};
    std::int32_t configuration_id = 0;
    std::uint8_t reserved[16] = {};
    double scale = 1.0;
};

struct sGrid5PartitionEntry
{
    std::int32_t word_a = 0;
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t layer_id = 0;
    std::uint8_t level = 0;
    double value_b = 1.0;
    std::int32_t configuration_id = 0;
    std::int32_t word_c = 0;
    std::int64_t data_offset = 0;
};

struct sGrid5PartitionTableBlock
{
    sGrid5BlockHeader header{partition_table_list, 41024};
    sGrid5PartitionEntry entries[partitions_per_table];
};

struct sGrid5PartitionDataHeader
{
    std::int32_t kind = partition_data_list;
    std::int32_t size = 28;
    std::int32_t reserved[4] = {};
    std::int32_t written = 1;
};
#pragma pack(pop)

static_assert(sizeof(sGrid5BlockList) == 24);
static_assert(sizeof(sGrid5Header) == 108);
static_assert(sizeof(sGrid5Geometry) == 54);
static_assert(offsetof(sGrid5Geometry, min_column) == 36 && offsetof(sGrid5Geometry, unit_flag) == 52);
static_assert(sizeof(sGrid5BlockHeader) == 24);
static_assert(sizeof(sGrid5PropertySlot) == 40);
static_assert(sizeof(sGrid5ConfigurationBlock) == 1348);
static_assert(offsetof(sGrid5ConfigurationBlock, property_count) == 64);
static_assert(sizeof(sGrid5LayerBlock) == 120);
static_assert(offsetof(sGrid5LayerBlock, configuration_id) == 92 && offsetof(sGrid5LayerBlock, scale) == 112);
static_assert(sizeof(sGrid5PartitionEntry) == 41);
static_assert(offsetof(sGrid5PartitionEntry, level) == 16 && offsetof(sGrid5PartitionEntry, data_offset) == 33);
static_assert(sizeof(sGrid5PartitionTableBlock) == 41024);
static_assert(sizeof(sGrid5PartitionDataHeader) == 28);

// Offset of the first appended block: header and geometry come first.
constexpr std::int64_t first_block_offset = sizeof(sGrid5Header) + sizeof(sGrid5Geometry);

// Size in bytes of a cell property's value type code, -1 for a code without one.
int value_type_size(int code);
// 2^level for levels 0..7, else 1.
int level_factor(int level);
// The cell size of a level, 0 for a non-positive cell size or a level above 7.
double level_cell_size(double cell_size, int level);
// "IlluminationV5": the metadata member and the surface configuration's element name.
std::string illumination_key();

// A closed interval; empty when minimum > maximum (or a bound is NaN).
struct interval
{
    double minimum = 1.7976931348623157e308;
    double maximum = -1.7976931348623157e308;
    bool empty() const { return !(minimum <= maximum); }
};
struct box
{
    interval x;
    interval y;
    bool empty() const { return x.empty() || y.empty(); }
};
box make_box(double top, double left, double bottom, double right);
// The area a partition covers, and the populated area of a grid (geometry's partition bounds).
box partition_box(double origin_x, double origin_y, int level, std::int32_t column, std::int32_t row, double cell_size);
box populated_box(const sGrid5Geometry& geometry);

// One property of a cell record.
struct grid_bin_property
{
    std::int32_t id = 0;
    std::string name;
    std::int32_t type = 0;
    std::int32_t offset = 0;
};

// The layout of the cell records of a layer: properties packed in order without alignment.
class grid_cell_configuration
{
public:
    virtual ~grid_cell_configuration() = default;
    explicit grid_cell_configuration(std::int32_t id = 0) : m_id(id) {}
    explicit grid_cell_configuration(const sGrid5ConfigurationBlock& block);

    // False for a 33rd property or a type code without size.
    bool add_property(std::int32_t id, const std::string& name, std::int32_t type);
    void set_name(const std::string& name) { m_name = name; }
    bool find_property(std::int32_t id, grid_bin_property& out) const;
    std::vector<std::int32_t> property_ids() const;
    bool has_property(std::int32_t id) const;

    std::int32_t id() const { return m_id; }
    std::int32_t reserved() const { return m_reserved; }
    const std::string& name() const { return m_name; }
    std::int32_t property_count() const { return m_count; }
    std::int32_t record_size() const { return m_record_size; }
    const std::vector<grid_bin_property>& properties() const { return m_properties; }

    sGrid5ConfigurationBlock to_block() const;

private:
    std::vector<grid_bin_property> m_properties;
    std::map<std::int32_t, std::int32_t> m_offsets;
    std::int32_t m_id = 0;
    std::int32_t m_reserved = 0;
    std::string m_name;
    std::int32_t m_count = 0;
    std::int32_t m_record_size = 0;
};

// The fixed catalogue of ten configurations; an id outside it gives an empty one with that id.
std::shared_ptr<grid_cell_configuration> make_cell_configuration(std::int32_t id);

// Sets every member of the default metadata document; members the defaults do not name stay.
void reset_metadata(::Json::Value& metadata);

// Copies text into a fixed NUL-terminated field, cut to its size minus one.
template <std::size_t N> void copy_name(char (&field)[N], const std::string& text)
{
    std::array<char, N> zero{};
    std::copy(zero.begin(), zero.end(), field);
    text.copy(field, N - 1);
}
template <std::size_t N> std::string read_name(const char (&field)[N])
{
    std::size_t n = 0;
    while (n < N && field[n] != '\0')
        ++n;
    return std::string(field, n);
}

} // namespace Rux::Grid5
