#pragma once
// The Grid5 grid object: the in-memory side of a Grid5 file (layouts in Grid5Format.h).
//
// It opens a file and reads its metadata, header, geometry, layers and partition tables; it
// starts a new grid inside an SD container its caller has opened; it adds layers with catalogue
// cell configurations, sets the origin once, keeps the metadata JSON and the coordinate system,
// and on flush and close rewrites the records that follow the grid data (growing the metadata's
// reserved area and moving any further records when needed).
//
// No cell values are read or written here: partitions are indexed from their tables, and their
// data blocks are carried byte for byte. Records that other programs wrote behind the
// georeference are read into memory before the first block is appended, since appended blocks
// grow the data record over them.
//
// Failures are reported by false or -1 and logged nowhere; the callers report them. Metadata
// text that is not JSON raises Rux::Json::Parse_error from open.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "libraries/grids/grid5/Grid5Format.h"
#include "platform/win32/FileStream.h"

namespace Rux
{
class sd_file;
}

namespace Rux::Grid5
{

class grid;

// The grid data region [start, end) of one file, in a container's stream or a plain file.
class grid_file
{
public:
    virtual ~grid_file();

    // A container file is kept (owned) with its region to be set; any other file is opened as a
    // plain grid region from byte 0, which is never written.
    bool open(const std::string& path, bool read_only);
    // Starts an empty region at the container's current position (the caller has begun the data
    // record); with owns the container is closed by close.
    bool attach(sd_file* container, bool owns);
    void close();

    bool is_open() const;
    bool is_read_only() const { return is_open() && m_read_only; }
    bool is_attached() const { return is_open() && m_attached; }
    bool owns_container() const { return m_owns; }
    bool is_writable() const { return is_open() && !m_read_only && m_container != nullptr; }
    sd_file* container() const { return m_container; }

    void set_region(std::int64_t start, std::int64_t end)
    {
        m_start = start;
        m_end = end;
    }
    std::int64_t region_start() const { return m_start; }
    std::int64_t region_end() const { return m_end; }
    // Positions relative to the region start.
    std::int64_t seek(std::int64_t position, std::ios::seekdir direction);
    void seek_to_region_start();
    std::int64_t seek_to_region_end();
    std::int64_t tell();
    std::int64_t file_size();

    bool read(void* buffer, std::size_t length);
    // Refused read-only and for a plain file; a write beyond the region end moves the end.
    bool write(const void* buffer, std::size_t length);

private:
    std::int64_t absolute_tell();

    sd_file* m_container = nullptr;
    bool m_owns = false;
    std::unique_ptr<Rux::InOutFile> m_plain;
    std::string m_path;
    std::int64_t m_start = 0;
    std::int64_t m_end = 0;
    bool m_read_only = true;
    bool m_attached = false;
};

struct grid_layer
{
    std::int32_t id = -1;
    std::string name;
    std::int32_t configuration_id = -1;
};

class grid_layer_container
{
public:
    virtual ~grid_layer_container() = default;
    // Every block of list 1; true only when all were read and there is at least one layer.
    bool load(grid& g);
    bool find(std::int32_t id, grid_layer& out) const;
    bool contains_name(const std::string& name) const;
    const std::vector<grid_layer>& layers() const { return m_layers; }
    void clear() { m_layers.clear(); }

private:
    std::vector<grid_layer> m_layers;
};

class grid_cell_configuration_container
{
public:
    virtual ~grid_cell_configuration_container() = default;
    explicit grid_cell_configuration_container(grid& g);
    bool load();
    bool find(std::int32_t id, std::shared_ptr<grid_cell_configuration>& out) const;
    bool contains(std::int32_t id) const;
    std::int32_t get_or_create(std::int32_t id);
    std::int32_t write_configuration(const grid_cell_configuration& configuration);
    const std::vector<std::shared_ptr<grid_cell_configuration>>& configurations() const { return m_configurations; }

private:
    std::vector<std::shared_ptr<grid_cell_configuration>> m_configurations;
    grid& m_grid;
};

class grid_block_io
{
public:
    virtual ~grid_block_io() = default;
    explicit grid_block_io(grid& g) : m_grid(g) {}
    // Appends a block (its size from its header) to a list and links it; every write checked.
    bool append_block(int list, void* block);

private:
    grid& m_grid;
};

class grid_layer_edit
{
public:
    virtual ~grid_layer_edit() = default;
    explicit grid_layer_edit(grid& g) : m_grid(g) {}
    std::int32_t add_layer(const std::string& name, std::int32_t configuration_id);

private:
    grid& m_grid;
};

// One stored partition, indexed from its table entry; its data are carried, not interpreted.
class grid_partition
{
public:
    virtual ~grid_partition() = default;
    grid_partition() = default;
    grid_partition(const sGrid5PartitionEntry& entry, grid_file* file);
    grid_partition(grid_partition&&) = default;
    grid_partition& operator=(grid_partition&&) = default;

    bool append_to_chain(grid_partition* p);
    // Writes the data header (once) and the data buffer of a dirty partition.
    void flush();

    sGrid5PartitionDataHeader data_header;
    std::int32_t layer_id = 0;
    int level = 0;
    std::int32_t word_a = 0; // here rather than beside word_c: it fills what the box's alignment leaves
    box area;
    double value_b = 1.0;
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int64_t data_offset = 0;
    std::vector<std::uint8_t> data;
    std::int32_t configuration_id = 0;
    std::int32_t word_c = 0;
    grid_file* file = nullptr;
    grid_partition* previous = nullptr;
    grid_partition* next = nullptr;
    bool dirty = false;
    bool header_written = false;
};

// A sparse two-dimensional index of int32 values: a root table and, below it, only the tables on
// the path of a slot that holds something other than the default.
class grid_sparse_matrix
{
public:
    virtual ~grid_sparse_matrix() = default;
    bool configure(std::int32_t size_x, std::int32_t size_y, std::int32_t levels, std::int32_t default_value);
    std::int32_t get(std::int64_t x, std::int64_t y) const;
    bool set(std::int64_t x, std::int64_t y, std::int32_t value);
    // The slot's value; a slot holding the default takes value (as set does) in the same walk.
    // Outside the matrix: the default, and nothing is stored.
    std::int32_t claim(std::int64_t x, std::int64_t y, std::int32_t value);
    void clear();

    std::int32_t count() const { return m_count; }
    std::int32_t branching_x() const { return m_bx; }
    std::int32_t leaf_width() const { return m_leaf_w; }
    const std::vector<std::int32_t>& shifts_x() const { return m_shift_x; }
    const std::vector<std::int32_t>& masks_x() const { return m_mask_x; }
    const std::vector<std::int32_t>& shifts_y() const { return m_shift_y; }
    const std::vector<std::int32_t>& masks_y() const { return m_mask_y; }

private:
    // The slot of (x, y), its tables made on the way; null outside the matrix.
    std::int32_t* make_slot(std::int64_t x, std::int64_t y);

    struct table
    {
        std::vector<std::unique_ptr<table>> children;
        std::vector<std::int32_t> values; // the leaf's slots
    };
    std::int32_t m_size_x = 0, m_size_y = 0, m_count = 0, m_default = -1, m_levels = 0;
    std::int32_t m_bx = 0, m_by = 0, m_leaf_w = 0, m_leaf_h = 0;
    std::vector<std::int32_t> m_shift_x, m_mask_x, m_shift_y, m_mask_y;
    std::unique_ptr<table> m_root;
};

class grid_partition_container;
struct grid_partition_tables;

// Partitions in registration order, held in chunks that never move once made, so that the chain
// links stay valid as partitions are added. The chunks grow from 16 partitions to 4096 (a deque's
// blocks hold two, which made opening a large grid mostly allocation).
//
// A list filled by an open knows its size from the partition tables, and its partitions are made
// from them on first access (see grid_partition_container): a first access may therefore change
// the list, and a grid is used by one thread at a time.
class grid_partition_list
{
public:
    std::size_t size() const { return m_size + m_pending; }
    bool empty() const { return size() == 0; }
    grid_partition& operator[](std::size_t i)
    {
        settle();
        return m_chunks[chunk_of(i)][i - chunk_start(chunk_of(i))];
    }
    const grid_partition& operator[](std::size_t i) const
    {
        settle();
        return m_chunks[chunk_of(i)][i - chunk_start(chunk_of(i))];
    }
    grid_partition& back()
    {
        settle();
        return m_chunks.back().back();
    }
    void push_back(grid_partition&& partition);
    void clear()
    {
        m_chunks.clear();
        m_size = 0;
        m_pending = 0;
        m_owner = nullptr;
    }

private:
    friend class grid_partition_container;
    // Makes the partitions still waiting in the tables.
    void settle() const;

    grid_partition_container* m_owner = nullptr; // set while partitions wait in the tables
    std::size_t m_pending = 0;
    static constexpr std::size_t first_chunk = 16, chunk_doublings = 8; // 16 .. 4096
    static constexpr std::size_t growing = first_chunk * ((std::size_t(1) << (chunk_doublings + 1)) - 1);
    static std::size_t chunk_of(std::size_t i);
    static std::size_t chunk_start(std::size_t chunk);
    static std::size_t chunk_capacity(std::size_t chunk);

    std::vector<std::vector<grid_partition>> m_chunks; // each within its reserved capacity
    std::size_t m_size = 0;
};

// The partitions of one layer and their per-level index by (column, row) / 2^level.
//
// An open reads the partition tables whole and counts each layer's partitions; a layer's
// partitions, their index and chains are made from the tables held in memory when any of them, or
// the index, is first asked for (a grid of 10^5 partitions opens in less than twice the time its
// bytes take to read). What they are made from was fixed at the open, so they are the same
// whenever that is.
class grid_partition_container
{
public:
    virtual ~grid_partition_container() = default;
    grid_partition_container();
    // Takes the partition over; false for none and for a slot pointing outside the partitions.
    bool add(std::unique_ptr<grid_partition> partition);
    bool add(grid_partition&& partition);
    // In registration order.
    const grid_partition_list& partitions() const { return m_partitions; }
    const grid_sparse_matrix& matrix(int level) const
    {
        m_partitions.settle();
        return m_matrices[std::size_t(level)];
    }

private:
    friend class grid_partition_list;
    friend class grid_partition_manager;
    // The count partitions of this layer wait in tables; made by make_waiting.
    void wait_for(std::shared_ptr<const grid_partition_tables> tables, std::int32_t layer_id, std::size_t count);
    void make_waiting();

    grid_partition_list m_partitions;
    grid_sparse_matrix m_matrices[level_count];
    std::shared_ptr<const grid_partition_tables> m_tables;
    std::int32_t m_layer_id = 0;
};

class grid_partition_manager
{
public:
    virtual ~grid_partition_manager() = default;
    explicit grid_partition_manager(grid& g);
    bool load();

private:
    grid& m_grid;
};

class grid_partition_cache
{
public:
    virtual ~grid_partition_cache() = default;
    void flush();
    void clear();
    std::list<grid_partition*>& partitions() { return m_list; }

private:
    std::list<grid_partition*> m_list;
    std::map<grid_partition*, std::list<grid_partition*>::iterator> m_index;
};

class grid_cache
{
public:
    virtual ~grid_cache() = default;
    void flush();
    void clear();
    static constexpr std::int32_t limits[level_count] = {128, 64, 32, 16, 8, 4, 2, 1};

private:
    std::map<int, grid_partition_cache> m_levels;
    std::int32_t m_counts[level_count] = {};
};

class grid
{
public:
    grid();
    virtual ~grid();
    grid(const grid&) = delete;
    grid& operator=(const grid&) = delete;

    virtual bool open(const std::string& path, bool read_only);
    // A new grid at the container's current position, just after the header of the data record
    // that the caller has begun. The container stays the caller's: after close it writes the end
    // record and closes it.
    bool create(sd_file* container, double cell_size, std::uint8_t unit_flag);
    void close();
    bool flush();
    bool save_metadata(bool finish_data_record);

    bool set_origin(double x, double y, bool snap);
    std::int32_t add_layer(const std::string& name, std::int32_t configuration_id);
    bool get_layer_configuration(std::int32_t layer_id, std::shared_ptr<grid_cell_configuration>& out);

    void set_modified() { m_modified = true; }
    bool modified() const { return m_modified; }
    // The system is filed in the coordinate-system catalogue, and the grid keeps the catalogue's text.
    void set_coordinate_system(const std::string& wkt);
    const std::string& coordinate_system() const { return m_coordinate_system; }
    std::string metadata_text() const;
    ::Json::Value& metadata() { return m_metadata; }

    std::uint8_t get_unit_flag() const { return m_geometry.unit_flag; }
    bool is_open() const { return m_file && m_file->is_open(); }
    bool is_read_only() const { return m_file && m_file->is_read_only(); }
    grid_partition_container& partition_container(std::int32_t layer_id) { return m_partitions[layer_id]; }
    const std::map<std::int32_t, grid_partition_container>& partition_containers() const { return m_partitions; }
    bool no_partitions() const { return m_no_partitions; }

    const std::string& path() const { return m_path; }
    double cell_size() const { return m_geometry.cell_size; }
    const sGrid5Header& header() const { return m_header; }
    sGrid5Header& header() { return m_header; }
    const sGrid5Geometry& geometry() const { return m_geometry; }
    const grid_layer_container& layers() const { return m_layers; }
    grid_file* file() { return m_file.get(); }
    std::int32_t reserved_size() const { return m_reserved_size; }
    std::int64_t tail_position() const { return m_tail_position; }

    // Rewrites header and geometry at the region start.
    bool write_header();
    bool reload_layers() { return m_layers.load(*this); }
    // Reads the records behind the georeference into memory, once, before the region grows.
    bool keep_tail();

private:
    bool read_metadata_records();
    bool read_header();
    bool partitions_empty() const;

    sGrid5Header m_header;
    sGrid5Geometry m_geometry;
    std::string m_path;
    std::unique_ptr<grid_file> m_file;
    bool m_no_partitions = true;
    grid_cache m_cache;
    std::map<std::int32_t, grid_partition_container> m_partitions;
    grid_layer_container m_layers;
    ::Json::Value m_metadata;
    bool m_modified = false;
    std::string m_coordinate_system;
    std::int32_t m_reserved_size = reserved_metadata_size;
    std::int64_t m_georef_length = 0;
    std::int64_t m_tail_position = -1;
    bool m_tail_kept = false;
    std::vector<std::string> m_tail; // chunks of at most 10 MiB
};

} // namespace Rux::Grid5
