/*
 * Keeps a gridded data set in one region of a file, which is either the payload of a data record
 * in a record container or a whole plain file that is only read. The region begins with a header
 * and a geometry, and the header anchors three chains of blocks: configurations, layers and
 * partition tables. Opening finds the region, then reads header, layers and tables in that order,
 * and a layer's partitions are made from the tables only when first asked for. Positions are
 * relative to the region's start except inside grid_file, which adds the offset. Appending a block
 * grows the region over the records behind it, so those are kept in memory first and written again
 * by save_metadata. Flushing writes cached partitions before those records, and closing flushes
 * before it lets go of the partitions and then the file.
 */
#include "libraries/grids/grid5/Grid5.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <span>

#include "libraries/cad/sd_file.h"
#include "libraries/geo2/crsdb/coordinate_system_database.h"
#include "libraries/core/Json.h"
#include "platform/win32/FileStream.h"

namespace Rux::Grid5
{

namespace
{
constexpr std::size_t tail_chunk = 10485760; // records behind the georeference move in 10 MiB pieces

// Reverses the byte order: 0x11223344 becomes 0x44332211.
std::uint32_t swap32(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Gives 0 for a list it does not know. walk_list divides by this size, so it must be called with
// one of the three lists named here.
constexpr std::int32_t list_block_size(int list)
{
    switch (list)
    {
    case configuration_list: return sizeof(sGrid5ConfigurationBlock);
    case layer_list: return sizeof(sGrid5LayerBlock);
    case partition_table_list: return sizeof(sGrid5PartitionTableBlock);
    default: return 0;
    }
}

// Walks a block list: each of its "count" blocks is read into the fresh buffer that fresh returns
// and handed to use, which leaves the file where it is. A block outside the region, a short read or
// more blocks than the region can hold end the walk with false. Blocks that follow each other are
// read without a seek between them (a seek costs several system calls, a table's read not many more).
bool walk_list(grid& g, int list, const std::function<void*()>& fresh, const std::function<void()>& use)
{
    grid_file* file = g.file();
    if (!file || !file->is_open())
        return false;
    const sGrid5BlockList& l = g.header().lists[list];
    const std::int64_t size = list_block_size(list);
    // Bounding the count by what fits in the region also bounds the loop, so a chain that leads
    // back to itself still ends. A count of zero reads nothing and succeeds.
    const std::int64_t region = file->region_end() - file->region_start();
    if (l.count < 0 || (l.count > 0 && std::int64_t(l.count) > region / size))
        return false;
    std::int64_t at = l.first;
    std::int64_t here = -1; // where the file is, when known
    for (std::int32_t i = 0; i < l.count; ++i)
    {
        // Offsets are relative to the region and must leave room for a whole block. When the
        // region is smaller than a block the upper bound is negative and any offset is refused.
        if (at < first_block_offset || at > region - size)
            return false;
        if (at != here)
            file->seek(at, std::ios::beg);
        void* buffer = fresh();
        if (!file->read(buffer, std::size_t(size)))
            return false;
        here = at + size;
        use();
        // The link is taken from the buffer after use has run, so use must leave the block's
        // header as it was read.
        at = static_cast<const sGrid5BlockHeader*>(buffer)->next;
    }
    return true;
}
} // namespace

// ---- grid_file ----

grid_file::~grid_file()
{
    close();
}

// Tries the path as a container first and falls back to a plain file when no good binary container
// header is found. For a container the region stays empty until read_metadata_records sets it; for
// a plain file it runs from 0 to the file's size.
bool grid_file::open(const std::string& path, bool read_only)
{
    close();
    auto container = std::make_unique<sd_file>();
    container->set_binary(true);
    if (container->open(path, read_only ? "rb" : "r+b") != 0)
        return false;
    m_path = path;
    m_read_only = read_only;
    m_attached = false;
    m_start = m_end = 0;
    if (container->read_header(true, false) == sd_file::header_good && container->binary())
    {
        m_container = container.release();
        m_owns = true;
        return true;
    }
    container->close();
    container.reset();
    // Not a container: the whole file is the region. It is only ever read.
    m_plain = std::make_unique<Rux::InOutFile>(std::filesystem::path(path), std::ios::in | std::ios::binary);
    if (!m_plain->is_open())
    {
        m_plain.reset();
        return false;
    }
    m_end = file_size();
    return true;
}

// Starts an empty region at the container's present position, and write then extends it. With owns
// false the container stays the caller's: close flushes it but neither closes nor deletes it.
bool grid_file::attach(sd_file* container, bool owns)
{
    close();
    if (!container || container->state() != sd_file::writable)
        return false;
    m_container = container;
    m_owns = owns;
    m_read_only = false;
    m_attached = true;
    m_path = container->path();
    m_start = m_end = container->tell();
    return m_start >= 0;
}

void grid_file::close()
{
    if (m_container)
    {
        m_container->size(); // flushes the stream
        if (m_owns)
        {
            m_container->close();
            delete m_container;
        }
    }
    m_container = nullptr;
    m_owns = false;
    m_plain.reset();
    m_attached = false;
    m_start = m_end = 0;
}

bool grid_file::is_open() const
{
    return m_container ? m_container->state() != sd_file::closed : m_plain != nullptr;
}

std::int64_t grid_file::absolute_tell()
{
    if (m_container)
        return m_container->tell();
    if (m_plain)
    {
        // A stream in a failed state would report -1 here, so the flags left by an earlier read at
        // the end of the file are dropped first.
        m_plain->clear();
        return std::int64_t(m_plain->tellg());
    }
    return -1;
}

std::int64_t grid_file::seek(std::int64_t position, std::ios::seekdir direction)
{
    // Only positions counted from the beginning are shifted by the region's start. With the region
    // at 100, seek(24, beg) goes to byte 124 and returns 24. Offsets from the current position
    // pass unchanged, and std::ios::end means the end of the file, not of the region, which is why
    // seek_to_region_end counts from the beginning.
    const std::int64_t target = direction == std::ios::beg ? m_start + position : position;
    if (m_container)
        m_container->seek(target, direction);
    else if (m_plain)
    {
        m_plain->clear();
        m_plain->seekg(target, direction);
    }
    return absolute_tell() - m_start;
}

void grid_file::seek_to_region_start()
{
    seek(0, std::ios::beg);
}

std::int64_t grid_file::seek_to_region_end()
{
    seek(m_end - m_start, std::ios::beg);
    return m_end - m_start;
}

std::int64_t grid_file::tell()
{
    return absolute_tell() - m_start;
}

std::int64_t grid_file::file_size()
{
    if (m_container)
        return m_container->size();
    std::error_code ec;
    const auto n = std::filesystem::file_size(m_path, ec);
    return ec ? -1 : std::int64_t(n);
}

bool grid_file::read(void* buffer, std::size_t length)
{
    if (!is_open())
        return false;
    if (m_container)
        return m_container->read(buffer, 1, length) == 0;
    m_plain->clear();
    m_plain->read(static_cast<char*>(buffer), std::streamsize(length));
    // A short read counts as a failure. The flags are cleared afterwards so that the stream can
    // still be positioned and read.
    const bool whole = std::size_t(m_plain->gcount()) == length;
    m_plain->clear();
    return whole;
}

bool grid_file::write(const void* buffer, std::size_t length)
{
    if (!is_writable())
        return false;
    if (m_container->write(buffer, 1, length) != 0)
        return false;
    // Writing past the region's end moves the end along, and writing inside it leaves the end
    // alone. append_block relies on this to find the place for the next block.
    const std::int64_t at = absolute_tell();
    if (at > m_end)
        m_end = at;
    return at >= 0;
}

// ---- layers and configurations ----

bool grid_layer_container::load(grid& g)
{
    // A grid without a layer counts as a failed load, so grid::open refuses such a file.
    m_layers.clear();
    sGrid5LayerBlock block;
    const bool all = walk_list(
        g, layer_list,
        [&] {
            block = sGrid5LayerBlock{};
            return &block;
        },
        [&] {
            m_layers.push_back({block.id, read_name(block.name), block.configuration_id});
        });
    return all && !m_layers.empty();
}

bool grid_layer_container::find(std::int32_t id, grid_layer& out) const
{
    for (const grid_layer& l : m_layers)
        if (l.id == id)
        {
            out = l;
            return true;
        }
    return false;
}

bool grid_layer_container::contains_name(const std::string& name) const
{
    for (const grid_layer& l : m_layers)
        if (l.name == name)
            return true;
    return false;
}

// Reads the configuration list from the file on construction, so each new container sees what is
// stored at that moment. The result of load is not kept: after a walk that ended early, the
// configurations read up to there stay listed.
grid_cell_configuration_container::grid_cell_configuration_container(grid& g) : m_grid(g)
{
    load();
}

bool grid_cell_configuration_container::load()
{
    m_configurations.clear();
    auto block = std::make_unique<sGrid5ConfigurationBlock>();
    return walk_list(
        m_grid, configuration_list,
        [&] {
            *block = sGrid5ConfigurationBlock{};
            return block.get();
        },
        [&] { m_configurations.push_back(std::make_shared<grid_cell_configuration>(*block)); });
}

bool grid_cell_configuration_container::find(std::int32_t id, std::shared_ptr<grid_cell_configuration>& out) const
{
    for (const auto& c : m_configurations)
        if (c->id() == id)
        {
            out = c;
            return true;
        }
    return false;
}

bool grid_cell_configuration_container::contains(std::int32_t id) const
{
    for (const auto& c : m_configurations)
        if (c->id() == id)
            return true;
    return false;
}

// Returns the id when the grid already has that configuration, otherwise writes a new one made for
// the id. The result is -1 when it could not be written or read back.
std::int32_t grid_cell_configuration_container::get_or_create(std::int32_t id)
{
    if (contains(id))
        return id;
    return write_configuration(*make_cell_configuration(id));
}

std::int32_t grid_cell_configuration_container::write_configuration(const grid_cell_configuration& configuration)
{
    sGrid5ConfigurationBlock block = configuration.to_block();
    if (!grid_block_io(m_grid).append_block(configuration_list, &block))
        return -1;
    // The list is read again so that find and contains know the new block.
    return load() ? configuration.id() : -1;
}

// Adds a block at the region's end and links it into its list: first the block itself, then the
// link in the block that was last, then the header with the new count. Until the header is
// written, a walk of the file stops at the old count and does not reach the new block. The
// caller's block gets its links filled in and must carry its full length in header->size.
bool grid_block_io::append_block(int list, void* block)
{
    grid_file* file = m_grid.file();
    if (list < 0 || list >= block_list_count || !file || !file->is_writable())
        return false;
    auto* header = static_cast<sGrid5BlockHeader*>(block);
    if (header->size < std::int32_t(sizeof(sGrid5BlockHeader)))
        return false;
    // The region grows over the records behind it: keep those first.
    if (!m_grid.keep_tail())
        return false;
    sGrid5BlockList& l = m_grid.header().lists[list];
    // Zero stands for no neighbour. It cannot be a block's offset, since blocks start at
    // first_block_offset or later.
    header->previous = l.last;
    header->next = 0;
    const std::int64_t at = file->seek_to_region_end();
    if (!file->write(block, std::size_t(header->size)))
        return false;
    if (l.count > 0 && l.last != 0)
    {
        // Only the header at the front of the former last block is read and written back, so this
        // works for any block type and leaves its contents untouched.
        sGrid5BlockHeader last;
        file->seek(l.last, std::ios::beg);
        if (!file->read(&last, sizeof last))
            return false;
        last.next = at;
        file->seek(l.last, std::ios::beg);
        if (!file->write(&last, sizeof last))
            return false;
    }
    else
        l.first = at;
    ++l.count;
    l.last = at;
    // The region has grown over the records behind it: they must be rewritten at close.
    m_grid.set_modified();
    // The three list anchors are in the header, which is written whole at the region's start. The
    // geometry behind it is not touched.
    file->seek_to_region_start();
    return file->write(&m_grid.header(), sizeof(sGrid5Header));
}

// Names are unique within a grid, and a name already present gives -1. The new id is one above the
// largest in use, so ids 1 and 4 lead to 5 and the first layer of a grid gets 1.
std::int32_t grid_layer_edit::add_layer(const std::string& name, std::int32_t configuration_id)
{
    const grid_layer_container& layers = m_grid.layers();
    if (layers.contains_name(name))
        return -1;
    std::int32_t largest = 0;
    for (const grid_layer& l : layers.layers())
        largest = std::max(largest, l.id);
    sGrid5LayerBlock block;
    block.id = largest + 1;
    copy_name(block.name, name);
    block.configuration_id = configuration_id;
    if (!grid_block_io(m_grid).append_block(layer_list, &block))
        return -1;
    m_grid.reload_layers();
    return block.id;
}

// ---- partitions ----

grid_partition::grid_partition(const sGrid5PartitionEntry& e, grid_file* f)
    : layer_id(e.layer_id), level(e.level), word_a(e.word_a), value_b(e.value_b), column(e.column), row(e.row),
      data_offset(e.data_offset), configuration_id(e.configuration_id), word_c(e.word_c), file(f)
{
    // While this is zero, flush writes the data header in front of the records.
    data_header.written = 0;
}

// Links a partition to the end of the chain of those that share a matrix slot. Only the head may
// be asked, so a partition that has a predecessor refuses. The links are plain pointers without
// ownership and need both partitions to stay where they are in memory.
bool grid_partition::append_to_chain(grid_partition* p)
{
    if (previous || !p)
        return false;
    grid_partition* last = this;
    while (last->next)
        last = last->next;
    last->next = p;
    p->previous = last;
    return true;
}

// Does nothing for a partition that is unchanged or has no place in the file (offset 0). The dirty
// mark is taken away only after the records were written, so a failed write is tried again at the
// next flush.
void grid_partition::flush()
{
    if (!file || !file->is_writable() || !dirty || data_offset == 0)
        return;
    file->seek(data_offset, std::ios::beg);
    // The data header stands directly before the records. Once written it is stepped over,
    // otherwise it goes out first and leaves the file at the records.
    if (data_header.written != 0)
        file->seek(sizeof data_header, std::ios::cur);
    else
    {
        data_header.written = 1;
        if (!file->write(&data_header, sizeof data_header))
            return;
    }
    if (data.empty() || file->write(data.data(), data.size()))
        dirty = false;
}

// Lays out a tree of tables that splits the bits of a coordinate from the top down. For 65536 by
// 65536 in 4 levels, log2 is 16, so tables branch 16 ways in each direction and a leaf is 16 cells
// wide. The shifts become 12, 8, 4 and 0, with masks 0xF000, 0xF00, 0xF0 and 0xF. Sizes need at
// least as many bits as there are levels.
bool grid_sparse_matrix::configure(std::int32_t size_x, std::int32_t size_y, std::int32_t levels,
                                   std::int32_t default_value)
{
    const auto round = [](double v) { return std::int32_t(std::floor(v + 0.5)); };
    if (size_x <= 1 || size_y <= 1 || levels <= 1 || round(std::log2(double(std::min(size_x, size_y)))) < levels)
        return false;
    clear();
    m_size_x = size_x;
    m_size_y = size_y;
    m_levels = levels;
    m_default = default_value;
    m_bx = 1 << round(double(round(std::log2(double(size_x)))) / levels);
    m_by = 1 << round(double(round(std::log2(double(size_y)))) / levels);
    const double bx_span = std::pow(double(m_bx), levels - 1);
    const double by_span = std::pow(double(m_by), levels - 1);
    // The leaf takes the part of the size that the branching does not cover, rounded up to an even
    // number. For a size of 512 in 4 levels the branching is 4, its span is 4 * 4 * 4 = 64 and the
    // leaf is 8 wide.
    m_leaf_w = std::int32_t(std::ceil(double(size_x) / bx_span / 2.0)) * 2;
    m_leaf_h = std::int32_t(std::ceil(double(size_y) / by_span / 2.0)) * 2;
    const std::int32_t lbx = round(std::log2(double(m_bx))), lby = round(std::log2(double(m_by)));
    const std::int32_t llw = round(std::log2(double(m_leaf_w))), llh = round(std::log2(double(m_leaf_h)));
    m_shift_x.clear();
    m_mask_x.clear();
    m_shift_y.clear();
    m_mask_y.clear();
    for (std::int32_t q = levels - 2; q >= 0; --q)
    {
        m_shift_x.push_back(lbx * q + llw);
        m_mask_x.push_back((m_bx - 1) << m_shift_x.back());
        m_shift_y.push_back(lby * q + llh);
        m_mask_y.push_back((m_by - 1) << m_shift_y.back());
    }
    // The last entry addresses within a leaf, so it needs no shift.
    m_shift_x.push_back(0);
    m_mask_x.push_back(m_leaf_w - 1);
    m_shift_y.push_back(0);
    m_mask_y.push_back(m_leaf_h - 1);
    m_root = std::make_unique<table>();
    m_root->children.resize(std::size_t(m_bx) * std::size_t(m_by));
    return true;
}

// Follows the coordinate's bits down the tables and never creates one. In a matrix of 65536, x =
// 0x1234 picks columns 1, 2 and 3 on the way and column 4 in the leaf. A position outside the
// matrix or under a missing table gives the default.
std::int32_t grid_sparse_matrix::get(std::int64_t x, std::int64_t y) const
{
    if (!m_root || x < 0 || y < 0 || x >= m_size_x || y >= m_size_y)
        return m_default;
    const table* t = m_root.get();
    for (std::int32_t i = 0; i <= m_levels - 2; ++i)
    {
        const std::size_t entry = std::size_t(((x & m_mask_x[std::size_t(i)]) >> m_shift_x[std::size_t(i)]) +
                                              ((y & m_mask_y[std::size_t(i)]) >> m_shift_y[std::size_t(i)]) * m_bx);
        t = t->children[entry].get();
        if (!t)
            return m_default;
    }
    const std::size_t last = std::size_t(m_levels - 1);
    return t->values[std::size_t((y & m_mask_y[last]) * m_leaf_w + (x & m_mask_x[last]))];
}

// Takes the same path as get but creates the tables it misses, so it returns null only for a
// position outside the matrix or before configure.
std::int32_t* grid_sparse_matrix::make_slot(std::int64_t x, std::int64_t y)
{
    if (!m_root || x < 0 || y < 0 || x >= m_size_x || y >= m_size_y)
        return nullptr;
    table* t = m_root.get();
    for (std::int32_t i = 0; i <= m_levels - 2; ++i)
    {
        const std::size_t entry = std::size_t(((x & m_mask_x[std::size_t(i)]) >> m_shift_x[std::size_t(i)]) +
                                              ((y & m_mask_y[std::size_t(i)]) >> m_shift_y[std::size_t(i)]) * m_bx);
        std::unique_ptr<table>& child = t->children[entry];
        if (!child)
        {
            child = std::make_unique<table>();
            // The last step before the leaf values makes a leaf filled with the default, and
            // earlier steps make tables of children. With 4 levels, steps 0 and 1 make inner
            // tables and step 2 makes the leaf.
            if (i <= m_levels - 3)
                child->children.resize(std::size_t(m_bx) * std::size_t(m_by));
            else
                child->values.assign(std::size_t(m_leaf_w) * std::size_t(m_leaf_h), m_default);
        }
        t = child.get();
    }
    const std::size_t last = std::size_t(m_levels - 1);
    return &t->values[std::size_t((y & m_mask_y[last]) * m_leaf_w + (x & m_mask_x[last]))];
}

bool grid_sparse_matrix::set(std::int64_t x, std::int64_t y, std::int32_t value)
{
    std::int32_t* slot = make_slot(x, y);
    if (!slot)
        return false;
    // m_count is the number of slots that differ from the default, so the old value must be
    // compared before it is overwritten.
    if (*slot == m_default && value != m_default)
        ++m_count;
    else if (*slot != m_default && value == m_default)
        --m_count;
    *slot = value;
    return true;
}

// Looks up and fills a slot in one descent. The value returned is the one held before: the default
// says that the slot was empty and now has the new value, anything else is left in place. A
// position outside the matrix also gives the default, with nothing stored.
std::int32_t grid_sparse_matrix::claim(std::int64_t x, std::int64_t y, std::int32_t value)
{
    std::int32_t* slot = make_slot(x, y);
    if (!slot)
        return m_default;
    const std::int32_t held = *slot;
    if (held == m_default)
    {
        if (value != m_default)
            ++m_count;
        *slot = value;
    }
    return held;
}

// With the root gone, get answers the default and make_slot null until configure is called again.
void grid_sparse_matrix::clear()
{
    m_root.reset();
    m_size_x = m_size_y = m_levels = m_count = 0;
}

// Chunks double in size up to number chunk_doublings and keep that size from there on.
std::size_t grid_partition_list::chunk_capacity(std::size_t chunk)
{
    return chunk <= chunk_doublings ? first_chunk << chunk : first_chunk << chunk_doublings;
}

// The doubling chunks before number c hold first_chunk * (2^c - 1) partitions together, so chunks
// 0, 1, 2 and 3 start at 0, 1, 3 and 7 times first_chunk. Later ones follow at equal distances.
std::size_t grid_partition_list::chunk_start(std::size_t chunk)
{
    return chunk <= chunk_doublings + 1 ? first_chunk * ((std::size_t(1) << chunk) - 1)
                                        : growing + (chunk - chunk_doublings - 1) * chunk_capacity(chunk);
}

// The inverse of chunk_start. In the doubling part, i / first_chunk of 0 gives chunk 0, 1 and 2
// give chunk 1, and 3 to 6 give chunk 2, which is the bit width of the quotient plus one, less
// one.
std::size_t grid_partition_list::chunk_of(std::size_t i)
{
    return i < growing ? std::size_t(std::bit_width(i / first_chunk + 1)) - 1
                       : chunk_doublings + 1 + (i - growing) / chunk_capacity(chunk_doublings);
}

// Makes the partitions still waiting in the tables, if there are any. make_waiting clears m_owner
// before it adds, so the calls to settle that come from add end here.
void grid_partition_list::settle() const
{
    if (m_owner)
        m_owner->make_waiting();
}

void grid_partition_list::push_back(grid_partition&& partition)
{
    settle();
    // A chunk is filled up to the capacity it was given and never beyond, so it never moves.
    if (m_chunks.empty() || m_chunks.back().size() == chunk_capacity(m_chunks.size() - 1))
    {
        m_chunks.emplace_back();
        m_chunks.back().reserve(chunk_capacity(m_chunks.size() - 1));
    }
    m_chunks.back().push_back(std::move(partition));
    ++m_size;
}

grid_partition_container::grid_partition_container()
{
    // Each level has half the width and height of the one below it. The value -1 marks an empty
    // slot, since partition indices start at 0.
    for (int level = 0; level < level_count; ++level)
        m_matrices[level].configure(65536 >> level, 65536 >> level, 4, -1);
}

bool grid_partition_container::add(std::unique_ptr<grid_partition> partition)
{
    return partition && add(std::move(*partition));
}

// Stores a partition and enters it at its position in the level's matrix. The slot keeps the index
// of the first partition there and later ones are chained to it: with indices 5, 9 and 12 at one
// position, the slot holds 5 and the chain runs 5, 9, 12.
bool grid_partition_container::add(grid_partition&& partition)
{
    // Waiting partitions must be made first, because the present size becomes the index of the new
    // one.
    m_partitions.settle();
    if (partition.level < 0 || partition.level >= level_count)
        return false;
    const std::int32_t f = level_factor(partition.level);
    const std::int64_t x = partition.column / f, y = partition.row / f;
    grid_sparse_matrix& matrix = m_matrices[partition.level];
    // An empty slot takes the index the partition gets.
    const std::int32_t idx = matrix.claim(x, y, std::int32_t(m_partitions.size()));
    if (idx == -1)
    {
        m_partitions.push_back(std::move(partition));
        return true;
    }
    if (idx < 0 || std::size_t(idx) >= m_partitions.size())
        return false;
    m_partitions.push_back(std::move(partition));
    m_partitions[std::size_t(idx)].append_to_chain(&m_partitions.back());
    return true;
}

// The partition tables of an open, read whole, with what making a partition from an entry needs
// as it stood at the open.
struct grid_partition_tables
{
    // Read over whole, so not initialised first. The blocks are plain bytes of the file.
    std::unique_ptr<std::byte[]> storage;
    std::size_t count = 0;
    sGrid5PartitionTableBlock* block(std::size_t i)
    {
        return std::launder(reinterpret_cast<sGrid5PartitionTableBlock*>(storage.get())) + i;
    }
    const sGrid5PartitionTableBlock* begin() const
    {
        return std::launder(reinterpret_cast<const sGrid5PartitionTableBlock*>(storage.get()));
    }
    const sGrid5PartitionTableBlock* end() const { return begin() + count; }
    std::vector<std::int32_t> configuration_ids;
    double origin_x = 0.0, origin_y = 0.0, cell_size = 0.0;
    // Borrowed from the grid. grid::close drops the containers that hold these tables before it
    // closes the file.
    grid_file* file = nullptr;

    // Hands the entries of one table that are partitions of ours to use, in table order, as runs
    // of entries that follow each other in one layer: use(first, n). A table ends at its first
    // entry without data; only eight levels are indexed, and an entry of a configuration the grid
    // does not have is no partition of ours either. Entries come configuration by configuration
    // and layer by layer: the configuration found last (known, carried from table to table) is
    // checked first, and a run goes on while an entry has the run's layer and configuration, a
    // level below eight and data.
    struct known_configuration
    {
        bool known = false;
        std::int32_t id = 0;
    };
    template <class Use>
    void for_each_run(const sGrid5PartitionTableBlock& table, known_configuration& last, Use&& use) const
    {
        known_configuration known = last; // held here, not in memory the entries might alias
        const sGrid5PartitionEntry* e = table.entries;
        const sGrid5PartitionEntry* const end = e + partitions_per_table;
        while (e != end)
        {
            if (e->data_offset == 0)
                break;
            const std::int32_t configuration_id = e->configuration_id; // a packed field: read by value
            if (e->level >= level_count)
            {
                ++e;
                continue;
            }
            // The list of ids is searched only when the configuration changes. A foreign id does
            // not replace the known one, so the next entry of a known configuration needs no
            // search.
            if (!known.known || configuration_id != known.id)
            {
                if (std::find(configuration_ids.begin(), configuration_ids.end(), configuration_id) ==
                    configuration_ids.end())
                {
                    ++e;
                    continue;
                }
                known = {true, configuration_id};
            }
            const std::int32_t layer_id = e->layer_id;
            // The first entry has passed the tests above, so a run has at least one. Entries of
            // layers 3, 3, 3, 5 in one configuration give a run of three and a run of one.
            const sGrid5PartitionEntry* run_end = e + 1;
            // One branch an entry: the tests are combined without short-circuit.
            while (run_end != end &&
                   ((run_end->data_offset != 0) & (run_end->level < level_count) & (run_end->layer_id == layer_id) &
                    (run_end->configuration_id == configuration_id)))
                ++run_end;
            use(e, std::size_t(run_end - e));
            e = run_end;
        }
        last = known;
    }
    template <class Use> void for_each_run(Use&& use) const
    {
        known_configuration last;
        for (const sGrid5PartitionTableBlock& table : *this)
            for_each_run(table, last, use);
    }
};

// Leaves the container with a share of the tables and the number of partitions it will get from
// them. Layers share one copy, which is freed when the last container has made its partitions or
// is dropped.
void grid_partition_container::wait_for(std::shared_ptr<const grid_partition_tables> tables, std::int32_t layer_id,
                                        std::size_t count)
{
    m_tables = std::move(tables);
    m_layer_id = layer_id;
    m_partitions.m_owner = this;
    m_partitions.m_pending = count;
}

void grid_partition_container::make_waiting()
{
    // The tables and the owner are taken out of the members before any partition is added.
    // Otherwise add, which settles the list first, would come back here. The count is read before
    // m_pending is cleared, for the check at the end.
    const std::shared_ptr<const grid_partition_tables> tables = std::move(m_tables);
    const std::size_t expected = m_partitions.size();
    m_partitions.m_owner = nullptr;
    m_partitions.m_pending = 0;
    if (!tables)
        return;
    tables->for_each_run([&](const sGrid5PartitionEntry* run, std::size_t n) {
        // A run lies in one layer, so the entries of other layers are passed over run by run.
        if (run->layer_id != m_layer_id)
            return;
        for (const sGrid5PartitionEntry& e : std::span(run, n))
        {
            grid_partition p(e, tables->file);
            p.area = partition_box(tables->origin_x, tables->origin_y, e.level, e.column, e.row, tables->cell_size);
            add(std::move(p));
        }
    });
    // The open counted the same entries.
    assert(m_partitions.size() == expected);
    (void)expected;
}

grid_partition_manager::grid_partition_manager(grid& g) : m_grid(g)
{}

// Reads the partition tables along their chain and checks their offsets, but makes no partitions:
// it counts them for each layer and leaves the tables to the containers. A table outside the
// region or a short read fails the load before any container has been given something.
bool grid_partition_manager::load()
{
    auto tables = std::make_shared<grid_partition_tables>();
    const grid_cell_configuration_container configurations(m_grid);
    for (const auto& c : configurations.configurations())
        tables->configuration_ids.push_back(c->id());
    tables->origin_x = m_grid.geometry().origin_x;
    tables->origin_y = m_grid.geometry().origin_y;
    tables->cell_size = m_grid.cell_size();
    tables->file = m_grid.file();

    grid_file* file = m_grid.file();
    if (!file || !file->is_open())
        return false;
    const sGrid5BlockList& list = m_grid.header().lists[partition_table_list];
    constexpr std::int64_t size = sizeof(sGrid5PartitionTableBlock);
    const std::int64_t region = file->region_end() - file->region_start();
    if (list.count < 0 || (list.count > 0 && std::int64_t(list.count) > region / size))
        return false;
    const std::size_t count = std::size_t(list.count);
    // Slots follow the order of the chain, not of the file, so a later walk in slot order meets
    // the entries in chain order.
    tables->storage = std::make_unique_for_overwrite<std::byte[]>(count * sizeof(sGrid5PartitionTableBlock));
    tables->count = count;

    // The tables are read ahead in runs: slots [run_slot, run_end) hold the file's bytes from
    // run_offset on, so a table that the chain finds where the run put it is not read again. A
    // grid written table after table is read in one go; a chain that leaves the run starts over
    // one table ahead and doubles while it keeps to the file's order, so at most about twice the
    // tables' bytes are read whatever the order.
    std::size_t run_slot = 0, run_end = 0, ahead = count;
    std::int64_t run_offset = 0;
    // Each layer's partitions are counted as its table is in hand; they are made when first asked
    // for. Entries come layer by layer: the layer found last is looked at first.
    std::vector<std::pair<std::int32_t, std::size_t>> counts;
    std::size_t layer_at = 0;
    grid_partition_tables::known_configuration last;
    std::int64_t at = list.first;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (at < first_block_offset || at > region - size)
            return false;
        // The run can be trusted for slot i only if the chain points to the very offset those
        // bytes came from. With ten tables in file order, the first read fetches all ten and the
        // other nine are found in place.
        const bool in_place = i < run_end && at == run_offset + std::int64_t(i - run_slot) * size;
        if (!in_place)
        {
            // Still inside the run means that the chain went elsewhere, so reading ahead starts
            // over with one table. If slot 3 of 10 is out of place, it is read alone. When the
            // chain then follows the file, the next reads fetch 2 and 4. Slots read in vain are
            // overwritten later.
            if (i < run_end)
                ahead = 1;
            // The last limit keeps the read inside the region when fewer tables fit behind this
            // one than are wanted. The check of the offset above guarantees at least one.
            const std::size_t n = std::min({count - i, ahead, std::size_t((region - at) / size)});
            file->seek(at, std::ios::beg);
            if (!file->read(tables->block(i), n * sizeof(sGrid5PartitionTableBlock)))
                return false;
            run_slot = i;
            run_end = i + n;
            run_offset = at;
            ahead = std::min(count, 2 * n);
        }
        const sGrid5PartitionTableBlock& table = *tables->block(i);
        tables->for_each_run(table, last, [&](const sGrid5PartitionEntry* run, std::size_t n) {
            const std::int32_t layer_id = run->layer_id;
            // Layers are few and come in groups, so a plain search from the front runs only when
            // the layer changes, and a layer not seen before is added with a count of zero.
            if (layer_at >= counts.size() || counts[layer_at].first != layer_id)
            {
                layer_at = 0;
                while (layer_at < counts.size() && counts[layer_at].first != layer_id)
                    ++layer_at;
                if (layer_at == counts.size())
                    counts.emplace_back(layer_id, 0);
            }
            counts[layer_at].second += n;
        });
        at = table.header.next;
    }
    // Containers are set up only after the whole chain was read, so they never wait for tables
    // that are incomplete.
    for (const auto& [layer_id, n] : counts)
        m_grid.partition_container(layer_id).wait_for(tables, layer_id, n);
    return true;
}

void grid_partition_cache::flush()
{
    for (grid_partition* p : m_list)
        p->flush();
}

// Forgets the partitions without writing them. Changes that should survive need a flush first, as
// in grid::close.
void grid_partition_cache::clear()
{
    m_list.clear();
    m_index.clear();
}

void grid_cache::flush()
{
    for (int level = 0; level < level_count; ++level)
        m_levels[level].flush();
}

void grid_cache::clear()
{
    for (int level = 0; level < level_count; ++level)
        m_levels[level].clear();
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
}

// ---- grid ----

grid::grid() = default;

grid::~grid()
{
    close();
}

bool grid::partitions_empty() const
{
    for (const auto& [id, container] : m_partitions)
        if (!container.partitions().empty())
            return false;
    return true;
}

// Closes the grid held so far, which may write it, and starts from blank state. The order is
// fixed: the metadata records give the region, the header in it gives the lists, and the lists
// lead to layers and partition tables.
bool grid::open(const std::string& path, bool read_only)
{
    close();
    m_path = path;
    m_header = sGrid5Header{};
    m_geometry = sGrid5Geometry{};
    m_coordinate_system.clear();
    m_metadata = ::Json::Value();
    m_file = std::make_unique<grid_file>();
    if (!m_file->open(path, read_only))
    {
        m_file.reset();
        return false;
    }
    try
    {
        // A plain file has no records around the grid, so its metadata starts from the defaults.
        if (!m_file->container())
            reset_metadata(m_metadata);
        else if (!read_metadata_records())
        {
            m_file.reset();
            return false;
        }
    }
    catch (...)
    {
        m_file.reset(); // nothing was changed: the file closes unwritten
        throw;
    }
    bool ok = read_header();
    ok = ok && m_layers.load(*this);
    ok = ok && grid_partition_manager(*this).load();
    if (ok)
    {
        m_no_partitions = partitions_empty();
        return true;
    }
    // The containers refer to the file, so they go first. The file is dropped directly instead of
    // through close, which would flush.
    m_partitions.clear();
    m_file.reset();
    return false;
}

// Walks the records in their required order: an optional surface, scalar or image record, the grid
// data, the metadata, the georeference. It sets the region to the data record's payload and notes
// where the records behind the georeference begin, which keep_tail needs.
bool grid::read_metadata_records()
{
    sd_file* c = m_file->container();
    const std::int64_t file_size = c->size();
    std::uint64_t size = 0;
    std::uint32_t id = c->next_record(&size);
    if (id == sd_id::grd5_surface || id == sd_id::grd5_scalar || id == sd_id::grd5_image)
    {
        if (c->skip_record(0) != 0)
            return false;
        id = c->next_record(&size);
    }
    if (id != sd_id::grd5_data)
        return false;
    const std::int64_t start = c->payload_position();
    if (start <= 0 || size > std::uint64_t(file_size - start))
        return false;
    m_file->set_region(start, start + std::int64_t(size));
    // The region is not read here, so the file is moved past it to where the next record begins.
    m_file->seek_to_region_end();

    if (c->next_record(&size) != sd_id::grd5_metadata || size < 8)
        return false;
    const std::int64_t metadata_payload = c->payload_position();
    if (size > std::uint64_t(file_size - metadata_payload))
        return false;
    // The metadata record starts with two words, the size of the text area and the length of the
    // text. Only the first is used, as the text ends at its first zero byte. They are swapped when
    // the container has the other byte order.
    std::uint32_t words[2] = {};
    if (c->read(words, 4, 2) != 0)
        return false;
    if (c->native_order() == 0)
        for (std::uint32_t& w : words)
            w = swap32(w);
    const std::int32_t reserved = std::int32_t(words[0]);
    // The text area is bounded by its record.
    if (reserved < 0 || std::uint64_t(reserved) > size - 8)
        return false;
    std::string text(std::size_t(reserved), '\0');
    if (reserved > 0 && c->read(text.data(), 1, text.size()) != 0)
        return false;
    // Cuts the zero padding that fills the area behind the text.
    text.resize(std::strlen(text.c_str()));
    m_reserved_size = reserved;
    m_metadata = Rux::Json::Parse(text);
    if (c->seek(metadata_payload + std::int64_t(size), std::ios::beg) != 0)
        return false;

    if (c->next_record(&size) != sd_id::georef)
        return false;
    const std::int64_t georef_payload = c->payload_position();
    if (size > std::uint64_t(file_size - georef_payload))
        return false;
    // Remembered so that save_metadata can tell whether a new georeference takes the same space or
    // moves what lies behind it.
    m_georef_length = std::int64_t(size);
    // Read as it stands: set_coordinate_system files it in the catalogue,
    // once (the reader's own resolving would file it a second time).
    sd_georef georef;
    if (sd_georef::read(georef, c, false) != 0)
        return false;
    if (!georef.wkt.empty())
        set_coordinate_system(georef.wkt);
    // Goes to the record's end whatever the reader consumed. What follows is the tail, and -1
    // notes that there is none beyond an end record.
    c->seek(georef_payload + std::int64_t(size), std::ios::beg);
    m_tail_position = c->tell();
    const std::uint32_t next = c->next_record();
    if (next == sd_id::end_of_file || next == 0)
        m_tail_position = -1;
    m_file->seek_to_region_start();
    return true;
}

bool grid::read_header()
{
    m_file->seek_to_region_start();
    return m_file->read(&m_header, sizeof m_header) && m_file->read(&m_geometry, sizeof m_geometry);
}

// Starts a grid at the present position of a container that stays the caller's. Only header and
// geometry are written here; metadata and georeference follow at flush or close, so the container
// must stay open until then.
bool grid::create(sd_file* container, double cell_size, std::uint8_t unit_flag)
{
    close();
    if (!container)
        return false;
    m_path = container->path();
    m_header = sGrid5Header{};
    m_geometry = sGrid5Geometry{};
    m_geometry.cell_size = cell_size;
    m_geometry.partition_size = 128.0 * cell_size;
    m_geometry.unit_flag = unit_flag;
    m_layers.clear();
    m_georef_length = 0;
    m_tail_position = -1;
    m_file = std::make_unique<grid_file>();
    if (!m_file->attach(container, false))
    {
        m_file.reset();
        return false;
    }
    m_metadata = ::Json::Value(::Json::objectValue);
    reset_metadata(m_metadata);
    if (write_header())
        return true;
    m_file.reset();
    return false;
}

bool grid::write_header()
{
    if (!m_file || !m_file->is_writable())
        return false;
    m_file->seek_to_region_start();
    return m_file->write(&m_header, sizeof m_header) && m_file->write(&m_geometry, sizeof m_geometry);
}

// The origin can be set once and is written at once. Snapping rounds down to a multiple of the
// cell size, also below zero: x = -3.2 with cells of 0.5 gives floor(-6.4) * 0.5 = -3.5.
bool grid::set_origin(double x, double y, bool snap)
{
    if (!m_file || !m_file->is_writable() || m_geometry.origin_defined != 0)
        return false;
    const double c = m_geometry.cell_size;
    m_geometry.origin_x = snap ? std::floor(x / c) * c : x;
    m_geometry.origin_y = snap ? std::floor(y / c) * c : y;
    m_geometry.origin_defined = 1;
    return write_header();
}

// The configuration is stored before the layer, so a layer never refers to one the file does not
// have. If the layer is then refused, for example for a name in use, the configuration stays.
std::int32_t grid::add_layer(const std::string& name, std::int32_t configuration_id)
{
    if (configuration_id == -1 || configuration_id == 1000)
        return -1;
    grid_cell_configuration_container configurations(*this);
    if (configurations.get_or_create(configuration_id) == -1)
        return -1;
    return grid_layer_edit(*this).add_layer(name, configuration_id);
}

bool grid::get_layer_configuration(std::int32_t layer_id, std::shared_ptr<grid_cell_configuration>& out)
{
    grid_layer layer;
    if (!m_layers.find(layer_id, layer))
        return false;
    return grid_cell_configuration_container(*this).find(layer.configuration_id, out);
}

std::string grid::metadata_text() const
{
    return Rux::Json::ToString(m_metadata);
}

// Reads the records behind the georeference into memory before something is written over them. A
// tail of 25 MiB is held as pieces of 10, 10 and 5. It is true as well when there is nothing to
// keep or it is kept already, and the file position is put back afterwards.
bool grid::keep_tail()
{
    if (m_tail_kept || m_tail_position <= 0 || !m_file || !m_file->container())
        return true;
    sd_file* c = m_file->container();
    const std::int64_t here = c->tell();
    const std::int64_t end = c->size();
    if (end < m_tail_position || c->seek(m_tail_position, std::ios::beg) != 0)
        return false;
    m_tail.clear();
    for (std::int64_t left = end - m_tail_position; left > 0;)
    {
        const std::size_t n = std::size_t(std::min<std::int64_t>(left, std::int64_t(tail_chunk)));
        m_tail.emplace_back(n, '\0');
        if (c->read(m_tail.back().data(), 1, n) != 0)
        {
            m_tail.clear();
            c->seek(here, std::ios::beg);
            return false;
        }
        left -= std::int64_t(n);
    }
    m_tail_kept = true;
    return c->seek(here, std::ios::beg) == 0;
}

// Writes what follows the region: metadata, georeference and then the kept tail or an end record.
// With finish_data_record the data record is completed first, since its length changes as the
// region grows.
bool grid::save_metadata(bool finish_data_record)
{
    if (!m_file || !m_file->is_writable())
        return false;
    sd_file* c = m_file->container();
    m_file->seek_to_region_end();
    bool ok = true;
    if (finish_data_record)
        ok = c->finish_record_at(m_file->region_start()) == 0;

    const std::string text = metadata_text();
    const std::int64_t n = std::int64_t(text.size());
    // The text area keeps its size as long as the text fits: 600 bytes in an area of 1000 get 400
    // of padding and nothing moves. A text of 1200 gets 600 of padding, the area grows to 1800 and
    // the records behind it shift.
    std::int64_t padding = m_reserved_size - n;
    bool move = false;
    if (padding < 0)
    {
        padding = n / 2;
        move = true;
    }

    sd_georef georef;
    // The horizontal extent is given only when there are partitions and an origin to place them
    // by.
    if (!partitions_empty() && m_geometry.origin_defined != 0)
    {
        const box b = populated_box(m_geometry);
        georef.x = {b.x.minimum, b.x.maximum};
        georef.y = {b.y.minimum, b.y.maximum};
    }
    const ::Json::Value range = m_metadata.isObject() ? m_metadata.get("RangeData", ::Json::Value()) : ::Json::Value();
    const double z_min = range.isObject() && range["zMin"].isNumeric() ? range["zMin"].asDouble() : 0.0;
    const double z_max = range.isObject() && range["zMax"].isNumeric() ? range["zMax"].asDouble() : 0.0;
    if (z_max >= z_min)
        georef.z = {z_min, z_max};
    georef.wkt = m_coordinate_system;
    // A georeference of another length moves the tail as well, even when the metadata fits its
    // area.
    if (std::int64_t(georef.payload_size()) != m_georef_length)
        move = true;
    // This has to come before the writes below, which would run over the tail. When nothing moves,
    // the records behind are left where they are.
    if (move && !keep_tail())
        return false;

    m_file->seek_to_region_end();
    const std::int32_t words[2] = {std::int32_t(n + padding), std::int32_t(n)};
    ok = ok && c->begin_record(sd_id::grd5_metadata, 1) == 0 && c->write(words, 4, 2) == 0 &&
         c->write(text.data(), 1, text.size()) == 0;
    const std::string zeros(std::size_t(padding), '\0');
    ok = ok && c->write(zeros.data(), 1, zeros.size()) == 0 && c->finish_record() == 0;
    ok = ok && c->begin_record(sd_id::georef, 2) == 0 && georef.write(c) == 0 && c->finish_record() == 0;
    if (!ok)
        return false;
    m_reserved_size = std::int32_t(n + padding);
    m_georef_length = std::int64_t(georef.payload_size());
    // A kept tail is written back behind the new georeference and its new position noted, so it
    // can be kept again later. Without a tail, an owned container gets its end record here, while
    // an attached one is left for its owner to finish.
    if (m_tail_kept)
    {
        m_tail_position = c->tell();
        for (const std::string& chunk : m_tail)
            ok = ok && c->write(chunk.data(), 1, chunk.size()) == 0;
        m_tail.clear();
        m_tail_kept = false;
    }
    else if (m_file->owns_container() && m_tail_position == -1)
        ok = c->begin_record(sd_id::end_of_file, 1) == 0;
    c->size(); // flushes the stream
    return ok;
}

void grid::set_coordinate_system(const std::string& wkt)
{
    m_coordinate_system = Rux::geo2::file_coordinate_system(wkt);
}

// The cached partitions go first, because their data lies inside the region and the records behind
// it are written last. An attached grid writes those records each time, an opened one only after a
// change.
bool grid::flush()
{
    m_cache.flush();
    bool ok = true;
    if (m_file && m_file->is_writable() && (m_file->is_attached() || m_modified))
        ok = save_metadata(true);
    m_no_partitions = partitions_empty();
    return ok;
}

// The order matters: flush needs the file and the cached partitions, the cache points to
// partitions, and these point to the file. The last lines reset what save_metadata and keep_tail
// go by, so nothing of this grid carries over into the next. Closing twice does no harm.
void grid::close()
{
    flush();
    m_cache.clear();
    m_partitions.clear();
    if (m_file)
        m_file->close();
    m_file.reset();
    m_reserved_size = reserved_metadata_size;
    m_tail.clear();
    m_tail_kept = false;
    m_tail_position = -1;
    m_georef_length = 0;
}

} // namespace Rux::Grid5
