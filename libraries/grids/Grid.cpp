/*
 * Keeps a grid of fixed-length records in one file of linked chunks and serves them by layer,
 * level, partition and bin. Opening reads the header, then the layer records, then the partition
 * index. This order matters because a partition takes its record length from its layer's codec.
 * Bin reads and writes go through GetPartition, which loads a partition on demand and enters it in
 * a least-recently-used list per level. m_header mirrors the head of the file, and appending
 * changes it in memory before WriteHeader stores it. m_codecs and m_layers run in parallel,
 * indexed by layer number, and the cache lists hold plain pointers to partitions that the layers
 * own.
 */
#include "libraries/grids/Grid.h"

#include "libraries/ascii/GridLevels.h"
#include "libraries/core/Numeric.h"
#include "platform/win32/ShareLock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{
// Indexed by list number: Reset pairs list k with entry k, so the order here must follow the kList
// constants.
constexpr uint32_t kListTags[RuxGrid::kListCount] = {RuxGrid::kTagGeometry, RuxGrid::kTagIndex, RuxGrid::kTagLayer,
                                                     RuxGrid::kTagPartition, RuxGrid::kTagReserved};
// One row per cache mode, one column per level: the number of partitions Touch leaves in that
// level's list. Mode 0 keeps up to 512 partitions of level 0, mode 2 only 128.
constexpr int kCacheLimits[3][RuxGrid::kLevelCount] = {
    {512, 256, 128, 64, 48, 16},
    {256, 128, 64, 32, 24, 8},
    {128, 64, 32, 16, 12, 4},
};

// Guards the arrays sized by kLevelCount, such as m_cache and m_cacheLimits, before a level is
// used as an index.
bool ValidLevel(int level)
{
    return level >= 0 && level < RuxGrid::kLevelCount;
}

void CopyName(char (&target)[RuxGrid::kNameLength], const std::string& name)
{
    // Clearing the whole field first leaves a terminating zero even after a name that was cut, and
    // no leftover bytes reach the file. At most kNameLength - 1 bytes of the name are kept.
    std::memset(target, 0, sizeof target);
    std::memcpy(target, name.data(), std::min<size_t>(name.size(), RuxGrid::kNameLength - 1));
}
} // namespace

// Gives the header of an empty grid with the chunk kinds, tags and sizes filled in. The cell size
// becomes 1 rather than 0, so that code dividing by it keeps working after a Close.
void CRUXGridHeader::Reset()
{
    file = sGridFileHeader{};
    for (int k = 0; k < RuxGrid::kListCount; ++k)
    {
        file.lists[k] = sGridChunkList{};
        file.lists[k].kind = static_cast<uint32_t>(k);
        file.lists[k].tag = kListTags[k];
    }
    geometry = sGridGeometry{};
    geometry.chunk.kind = RuxGrid::kKindGeometry;
    geometry.chunk.tag = RuxGrid::kTagGeometry;
    geometry.chunk.size = sizeof(sGridGeometry);
    extension = sGridExtension{};
    extension.chunk.previous = RuxGrid::kGeometryOffset;
    extension.chunk.kind = RuxGrid::kKindGeometry;
    extension.chunk.tag = RuxGrid::kTagExtension;
    extension.chunk.size = sizeof(sGridExtension);
    SetCellSize(1.0);
}

// Both values must change together, as a partition is 32 cells wide: a cell size of 0.5 gives a
// partition size of 16.
void CRUXGridHeader::SetCellSize(double c)
{
    geometry.cellSize = c;
    partitionSize = 32.0 * c;
}

CRUXGrid::CRUXGrid() : m_file(std::make_unique<CRUXGridFile>()), m_header(std::make_unique<CRUXGridHeader>())
{
    // Fills m_cacheLimits, which Touch reads, so it has to run before the first partition is
    // loaded.
    SetCacheMode(0);
}

// Close destroys partitions that may still write to the file, and those writes can throw. An
// exception leaving a destructor would end the program, so it stops here.
CRUXGrid::~CRUXGrid()
{
    try
    {
        Close(true);
    }
    catch (const std::exception&)
    {
        // The partitions have logged what they could not write back.
    }
}

// ---------------------------------------------------------------- file blocks

bool CRUXGrid::ReadHeader(CRUXGridHeader& header) const
{
    try
    {
        // Works on the caller's header, not on m_header, so a failed read leaves the grid's own
        // header as it was. After a false result the contents may be half filled and must not be
        // used.
        header.Reset();
        const uint64_t length = m_file->GetLength();
        if (m_file->ReadAt(0, &header.file, sizeof header.file) != sizeof header.file ||
            m_file->ReadAt(RuxGrid::kGeometryOffset, &header.geometry, sizeof header.geometry) !=
                sizeof header.geometry)
            return false;
        if (header.geometry.chunk.kind != RuxGrid::kKindGeometry || header.geometry.chunk.tag != RuxGrid::kTagGeometry)
            return false;
        const sGridChunkList* lists = header.file.lists;
        // A zero link means the file has no extension block, so one is made in memory. The origin
        // counts as set once there are partitions, because their positions depend on it and
        // SetOrigin must then refuse to move it.
        if (header.geometry.chunk.next == 0)
        {
            header.extension = sGridExtension{};
            header.extension.chunk.previous = RuxGrid::kGeometryOffset;
            header.extension.chunk.tag = RuxGrid::kTagExtension;
            header.extension.chunk.size = sizeof(sGridExtension);
            header.extension.originSet = lists[RuxGrid::kListPartitions].count > 0 ? 1 : 0;
        }
        else if (m_file->ReadAt(header.geometry.chunk.next, &header.extension, sizeof header.extension) !=
                     sizeof header.extension ||
                 header.extension.chunk.kind != RuxGrid::kKindGeometry ||
                 header.extension.chunk.tag != RuxGrid::kTagExtension)
            return false;
        // Counts the file cannot hold, and a cell size that would divide by
        // zero, make the header unusable rather than the walks long or wrong.
        const double c = header.geometry.cellSize;
        if (!std::isfinite(c) || c <= 0.0 || !std::isfinite(header.geometry.originX) ||
            !std::isfinite(header.geometry.originY))
            return false;
        // Extents are partition numbers: outside 0..65535 they are not this grid's.
        const sGridGeometry& g = header.geometry;
        for (const int32_t v : {g.minColumn, g.maxColumn, g.minRow, g.maxRow})
            if (v < 0 || v > 65535)
                return false;
        if (g.minColumn > g.maxColumn || g.minRow > g.maxRow)
            return false;
        // The products are formed in 64 bits, since a 32-bit count times a record size could wrap
        // and slip under the file length. The last test wants enough index chunks to hold an entry
        // for every partition counted.
        if (uint64_t{lists[RuxGrid::kListLayers].count} * sizeof(sGridLayerRecord) > length ||
            uint64_t{lists[RuxGrid::kListIndex].count} * sizeof(sGridPartitionIndex) > length ||
            uint64_t{lists[RuxGrid::kListPartitions].count} * sizeof(sGridPartitionChunk) > length ||
            uint64_t{lists[RuxGrid::kListPartitions].count} >
                uint64_t{lists[RuxGrid::kListIndex].count} * RuxGrid::kEntriesPerIndexChunk)
            return false;
        // Derived here because the cell size was read straight into the geometry, past
        // SetCellSize.
        header.partitionSize = 32.0 * c;
        return header.file.version == RuxGrid::kVersion;
    }
    catch (const CFileException&)
    {
        return false;
    }
}

// Stores the file head and the geometry at their fixed offsets and the extension wherever the
// geometry links to. List counts and links changed in memory reach the file only through this
// call.
void CRUXGrid::WriteHeader()
{
    CRUXGridHeader& h = *m_header;
    h.file.version = RuxGrid::kVersion;
    m_file->WriteAt(0, &h.file, sizeof h.file);
    m_file->WriteAt(RuxGrid::kGeometryOffset, &h.geometry, sizeof h.geometry);
    // Without a link yet, the extension goes to the end of the file. The length is taken after the
    // two fixed blocks are written, so in an empty file it lies behind them. The geometry is then
    // written a second time to store the link, and later calls reuse that place.
    if (h.geometry.chunk.next == 0)
    {
        h.geometry.chunk.next = m_file->GetLength();
        m_file->WriteAt(RuxGrid::kGeometryOffset, &h.geometry, sizeof h.geometry);
        h.extension.chunk.previous = RuxGrid::kGeometryOffset;
    }
    m_file->WriteAt(h.geometry.chunk.next, &h.extension, sizeof h.extension);
}

// Returns where the block starts but links it to nothing; the caller does that with Link. With a
// length of 1000, a head of 24 bytes and 8192 extra zeros, the file grows to 9216 bytes and the
// head lands at 1000.
uint64_t CRUXGrid::AppendBlock(const void* data, uint32_t size, uint32_t extraZeros)
{
    const uint64_t offset = m_file->GetLength();
    // The zeros by extending the file: they read as zeros without being written,
    // and exist before the head that promises them.
    if (extraZeros)
        m_file->SetLength(offset + size + extraZeros);
    m_file->WriteAt(offset, data, size);
    return offset;
}

// Appends a chunk to a list. The link of the former last chunk is overwritten in the file at once,
// while first, last and count change in memory only, so WriteHeader must follow.
void CRUXGrid::Link(int list, uint64_t offset)
{
    sGridChunkList& l = m_header->file.lists[list];
    // An empty list has no chunk to link from, so the new one becomes its first.
    if (l.count == 0 || l.last == 0)
        l.first = offset;
    else
        m_file->WriteAt(l.last, &offset, sizeof offset);
    l.last = offset;
    ++l.count;
}

// Reads the chain of layer records into local codecs and replaces the grid's own only when all of
// them were read. A grid without layers counts as a failure.
bool CRUXGrid::LoadLayers(const CRUXGridHeader& header)
{
    const uint32_t n = header.file.lists[RuxGrid::kListLayers].count;
    if (n == 0)
        return false;
    std::vector<CRUXGridCodec> codecs;
    uint64_t offset = header.file.lists[RuxGrid::kListLayers].first;
    try
    {
        // Bounded by the count in the header, so a chain that loops back on itself still ends.
        while (offset != 0 && codecs.size() < n)
        {
            sGridLayerRecord record;
            // The field count must be checked before it is used as the length of a range over
            // record.fields.
            if (m_file->ReadAt(offset, &record, sizeof record) != sizeof record ||
                record.chunk.kind != RuxGrid::kKindLayer || record.chunk.tag != RuxGrid::kTagLayer ||
                record.fieldCount > static_cast<uint32_t>(RuxGrid::kMaxFields))
                break;
            std::vector<int> fields(record.fields, record.fields + record.fieldCount);
            // A name that fills its whole field has no terminating zero, so the length is limited
            // to the field.
            const std::string name(record.name, strnlen(record.name, sizeof record.name));
            CRUXGridCodec codec;
            if (!codec.SetLayout(name, fields))
                break;
            codec.SetKind(record.kind);
            codecs.push_back(std::move(codec));
            offset = record.chunk.next;
        }
    }
    catch (const CFileException&)
    {
        return false;
    }
    // The chain ended early or a record was refused. Loading fewer layers would leave partition
    // entries pointing at layer numbers that do not exist.
    if (codecs.size() != n)
        return false;
    m_codecs = std::move(codecs);
    // The epoch goes up where loaded records may be dropped, reloaded or written back, so a holder
    // of an older value can tell that its view may be stale.
    ++m_recordsEpoch;
    m_layers.clear();
    // One empty layer per codec; RegisterPartitions fills them afterwards.
    for (uint32_t i = 0; i < n; ++i)
        m_layers.push_back(std::make_unique<CRUXGridLayer>());
    return true;
}

// Turns an index entry into a partition that has its position but no records loaded yet. An entry
// out of range, or naming a layer or level that does not exist, gives null.
std::unique_ptr<CRUXGridPartition> CRUXGrid::MakePartition(const sGridPartitionEntry& entry) const
{
    if (entry.column < 0 || entry.column > 65535 || entry.row < 0 || entry.row > 65535 ||
        entry.layer >= m_codecs.size() || !ValidLevel(entry.level))
        return nullptr;
    sGridPartitionInfo info;
    info.column = entry.column;
    info.row = entry.row;
    info.level = entry.level;
    info.layer = entry.layer;
    // The size is narrowed to float, and the span is computed in float before it is added to the
    // double edge. For a cell size of 0.1 the span is about 3.20000005, not exactly 3.2.
    const float s = static_cast<float>(GetLevelCellSize(entry.level));
    info.cellSize = s;
    info.x0 = GetPartitionWest(entry.level, entry.column);
    info.y0 = GetPartitionSouth(entry.level, entry.row);
    const float span = 32.0f * s;
    info.x1 = info.x0 + static_cast<double>(span);
    info.y1 = info.y0 + static_cast<double>(span);
    info.recordLength = m_codecs[entry.layer].GetRecordLength();
    const uint64_t offset = entry.offset; // packed: copied before it is bound to a reference
    auto partition = std::make_unique<CRUXGridPartition>(info, offset, m_readOnly);
    partition->SetErrorHandler(&m_onError);
    return partition;
}

// Registers the partitions from number "from" onwards, so that Refresh can add just the new ones.
// Partition n has its entry in index chunk n / kEntriesPerIndexChunk, at slot n %
// kEntriesPerIndexChunk. If a chunk held 100 entries, from = 250 would skip two chunks and start
// at slot 50 of the third.
bool CRUXGrid::RegisterPartitions(uint32_t from)
{
    const sGridChunkList& parts = m_header->file.lists[RuxGrid::kListPartitions];
    const sGridChunkList& index = m_header->file.lists[RuxGrid::kListIndex];
    if (from == parts.count)
        return true;
    // The list is shorter than what is already registered, so there is no point to continue from.
    if (from > parts.count)
        return false;
    if (index.first == 0)
        return true;
    try
    {
        // To the index chunk of the first entry, reading chunk heads only; the
        // walk is bounded by the chunk count, so a looping chain ends.
        uint64_t offset = index.first;
        for (uint32_t hop = 0; hop < from / RuxGrid::kEntriesPerIndexChunk; ++hop)
        {
            sGridChunkHeader head;
            if (hop >= index.count || m_file->ReadAt(offset, &head, sizeof head) != sizeof head || head.next == 0)
                return true;
            offset = head.next;
        }
        auto chunk = std::make_unique<sGridPartitionIndex>();
        // Counts the skipped chunks too, so the limit by index.count covers the whole chain and
        // not just the part read here.
        uint32_t chunksRead = from / RuxGrid::kEntriesPerIndexChunk;
        uint32_t n = from;
        while (n < parts.count)
        {
            if (offset == 0 || chunksRead >= index.count ||
                m_file->ReadAt(offset, chunk.get(), sizeof *chunk) != sizeof *chunk ||
                chunk->chunk.kind != RuxGrid::kKindIndex || chunk->chunk.tag != RuxGrid::kTagIndex)
                return true; // the partitions read so far stay available
            ++chunksRead;
            // Only the first chunk may start part way in. After a full chunk n is a multiple of
            // the chunk's capacity, so the next one starts at slot 0.
            for (uint32_t e = n % RuxGrid::kEntriesPerIndexChunk;
                 e < static_cast<uint32_t>(RuxGrid::kEntriesPerIndexChunk) && n < parts.count; ++e, ++n)
            {
                const sGridPartitionEntry entry = chunk->entries[e];
                // An unusable entry is skipped without stopping the walk, and n still counts it,
                // so later entries keep their slots. MakePartition has checked entry.layer, which
                // makes the index into m_layers valid.
                if (auto partition = MakePartition(entry))
                    m_layers[entry.layer]->Register(std::move(partition));
            }
            offset = chunk->chunk.next;
        }
    }
    catch (const CFileException&)
    {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- lifecycle

bool CRUXGrid::OpenFile(bool readOnly)
{
    // A reader lets others read and write the file meanwhile, which is why Refresh exists. A
    // writer shuts out other writers.
    return readOnly
               ? m_file->Open(m_path, CRUXGridFile::modeRead, CRUXGridFile::shareDenyNone, CRUXGridFile::openExisting)
               : m_file->Open(m_path, CRUXGridFile::modeReadWrite, CRUXGridFile::shareDenyWrite,
                              CRUXGridFile::openExisting);
}

// With fileAlreadyOpen the grid reads from the handle that m_file already holds and does not open
// the path again. A path that is not a regular file is refused before Close, so the grid open
// until then stays open.
bool CRUXGrid::Open(const std::string& path, bool readOnly, bool fileAlreadyOpen)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    Close(!fileAlreadyOpen);
    // Set after Close, because closing the file clears both the mode and the path.
    m_readOnly = readOnly;
    m_path = path;
    if (!fileAlreadyOpen && !OpenFile(readOnly))
    {
        Close(true);
        return false;
    }
    CRUXGridHeader header;
    // The open test matters for fileAlreadyOpen, where OpenFile was not called and the handle was
    // only assumed to be there.
    if (!m_file->IsOpen() || !ReadHeader(header))
    {
        Close(true);
        return false;
    }
    *m_header = header;
    // Must come before RegisterPartitions, which checks each entry against the loaded codecs and
    // puts the partitions into m_layers.
    if (!LoadLayers(header))
    {
        Close(true);
        return false;
    }
    m_empty = header.file.lists[RuxGrid::kListPartitions].count == 0;
    if (m_empty)
        return true;
    if (!RegisterPartitions(0))
    {
        Close(true);
        return false;
    }
    return true;
}

bool CRUXGrid::Create(const std::string& path, double cellSize, int unitType, bool truncateOpenFile)
{
    if (!std::isfinite(cellSize) || cellSize <= 0.0)
        return false;
    // Decided before Close, while the state of the handle is still the caller's. With
    // truncateOpenFile, Close leaves the handle open.
    const bool keep = truncateOpenFile && m_file->IsOpen();
    Close(!truncateOpenFile);
    m_header->Reset();
    m_path = path;
    m_header->SetCellSize(cellSize);
    m_header->geometry.unitType = unitType;
    // Emptying the open file keeps the handle, and with it the share mode it was opened with.
    // Otherwise the file is created anew, replacing one already there.
    if (keep && m_file->IsOpen())
        m_file->SetLength(0);
    else if (!m_file->Open(path, CRUXGridFile::modeReadWrite, CRUXGridFile::shareDenyWrite, CRUXGridFile::createAlways))
    {
        m_path.clear();
        return false;
    }
    m_readOnly = false;
    m_empty = true;
    // A new grid has its header blocks on disk from the start; layers and partitions are appended
    // behind them.
    WriteHeader();
    return true;
}

// Only forgets the pointers. The partitions belong to the layers and are neither unloaded nor
// destroyed here.
void CRUXGrid::ClearCaches()
{
    ++m_recordsEpoch;
    for (CacheSlot& slot : m_cache)
    {
        slot.order.clear();
        slot.where.clear();
    }
}

// The order is fixed: the cache lists point into the layers, so they go first, and the layers
// write back through the file, so they go before it is closed. With closeFile false the handle,
// path and mode survive for Refresh, or for opening and creating on the same handle.
void CRUXGrid::Close(bool closeFile)
{
    ClearCaches();
    // Destroying the layers writes back what their partitions hold.
    m_layers.clear();
    m_codecs.clear();
    m_header->Reset();
    if (closeFile)
    {
        m_file->Close();
        m_readOnly = false;
        m_path.clear();
        m_empty = true;
    }
}

// Brings the grid up to date with a file that has changed on disk. Returns 0 on failure, 1 when
// the counts are unchanged, 3 when partitions were added, and after a full reload 2 for the same
// number of layers or 4 for a different number.
int CRUXGrid::Refresh()
{
    if (!m_file->IsOpen())
        return 0;
    // The old counts are taken now because m_header and m_codecs are replaced further down.
    const uint32_t oldParts = m_header->file.lists[RuxGrid::kListPartitions].count;
    const size_t oldLayers = m_codecs.size();
    CRUXGridHeader header;
    if (!ReadHeader(header))
        return 0;
    const uint32_t newParts = header.file.lists[RuxGrid::kListPartitions].count;
    // With the same number of layers and no fewer partitions, the file is taken to have only
    // grown. Partition objects then stay as they are, and only the new entries need reading.
    if (header.file.lists[RuxGrid::kListLayers].count == oldLayers && newParts >= oldParts)
    {
        *m_header = header;
        ++m_recordsEpoch;
        // OpenFile shuts out other writers from a writable grid, so its loaded partitions are not
        // read again. Those of a read-only grid may be out of date.
        if (m_readOnly)
            for (CacheSlot& slot : m_cache)
                for (CRUXGridPartition* p : slot.order)
                    p->Reload();
        if (newParts == oldParts)
            return 1;
        m_empty = false;
        return RegisterPartitions(oldParts) ? 3 : 0;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(m_path, ec))
        return 0;
    // Anything else means a full reload on the same handle. Destroying the layers may write to the
    // file, so the header is read again afterwards.
    Close(false);
    if (!ReadHeader(header))
    {
        Close(true);
        return 0;
    }
    *m_header = header;
    if (!LoadLayers(header))
    {
        Close(true);
        return 0;
    }
    m_empty = newParts == 0;
    if (!RegisterPartitions(0))
        return 0;
    return m_codecs.size() == oldLayers ? 2 : 4;
}

// Walks the cache lists, not all registered partitions. The partitions stay loaded and keep their
// place in the lists.
void CRUXGrid::Flush()
{
    ++m_recordsEpoch;
    for (CacheSlot& slot : m_cache)
        for (CRUXGridPartition* p : slot.order)
            p->Flush();
}

// Modes other than 1 and 2 fall back to 0. Lower limits evict nothing at once; a level shrinks at
// its next Touch.
void CRUXGrid::SetCacheMode(int mode)
{
    const int row = mode == 1 || mode == 2 ? mode : 0;
    std::copy(std::begin(kCacheLimits[row]), std::end(kCacheLimits[row]), m_cacheLimits.begin());
}

double CRUXGrid::GetFileSize() const
{
    try
    {
        return m_file->IsOpen() ? static_cast<double>(m_file->GetLength()) : 0.0;
    }
    catch (const CFileException&)
    {
        return 0.0;
    }
}

bool CRUXGrid::ReopenFile()
{
    ++m_recordsEpoch; // the file may close
    return !m_path.empty() && OpenFile(m_readOnly);
}

bool CRUXGrid::RecreateFile()
{
    ++m_recordsEpoch; // the file may close
    if (m_path.empty() ||
        !m_file->Open(m_path, CRUXGridFile::modeReadWrite, CRUXGridFile::shareDenyWrite, CRUXGridFile::createAlways))
        return false;
    try
    {
        // The emptied file has no extension block, so the old link is cleared to make WriteHeader
        // append one and store its new place.
        m_header->geometry.chunk.next = 0;
        WriteHeader();
    }
    catch (const CFileException&)
    {
        m_file->Close();
        return false;
    }
    return true;
}

bool CRUXGrid::IsFileFree(const std::string& path)
{
    return Rux::ShareLock::CanOpenDenyingWriters(path);
}

// ---------------------------------------------------------------- geometry

bool CRUXGrid::SetOrigin(double x, double y, bool snap)
{
    // The origin can be set once. Partition edges are worked out from it, so moving it later would
    // shift the records already stored.
    if (!m_file->IsOpen() || m_readOnly || IsOriginSet())
        return false;
    const double c = GetCellSize();
    // Snapping rounds down to a multiple of the cell size, for negative values too: with a cell
    // size of 2, -7.3 becomes floor(-3.65) * 2 = -8.
    m_header->geometry.originX = snap ? std::floor(x / c) * c : x;
    m_header->geometry.originY = snap ? std::floor(y / c) * c : y;
    m_header->extension.originSet = 1;
    WriteHeader();
    return true;
}

double CRUXGrid::GetLongitudeOrigin() const
{
    return GetGridMode() == 1 ? m_header->geometry.originX : 0.0;
}

// Outside grid mode 1 the offset is 0, because the origin is then already part of the partition
// edges.
double CRUXGrid::GetXOffset() const
{
    return GetGridMode() == 1 ? m_header->geometry.originX : 0.0;
}

// Wraps the sum back into the half circle on either side of zero: with an offset of 170, a grid x
// of 20 gives 190 and so -170. ToGridX reverses it, as -170 - 170 = -340 wraps to 20.
double CRUXGrid::ToWorldX(double x) const
{
    return NormalizeAngle180(x + GetXOffset());
}

double CRUXGrid::ToGridX(double x) const
{
    return NormalizeAngle180(x - GetXOffset());
}

void CRUXGrid::GetExtents(CRealRectPosUp& rect) const
{
    if (!m_file->IsOpen() || m_empty || !IsOriginSet())
    {
        rect.SetEdges();
        return;
    }
    const sGridGeometry& g = m_header->geometry;
    const double p = 32.0 * g.cellSize;
    // For unit type 1 the x edges stay relative to the origin; ToWorldX adds the offset.
    const double x0 = g.unitType == 1 ? 0.0 : g.originX;
    // Partition kCentre starts at the origin. The maxima are inclusive, so the far edge needs one
    // more partition: with p = 32 and columns kCentre - 1 to kCentre + 1, the rectangle runs from
    // -32 to 64 relative to x0.
    rect.SetEdges((g.minColumn - RuxGrid::kCentre) * p + x0, (g.maxRow - RuxGrid::kCentre + 1) * p + g.originY,
                  (g.maxColumn - RuxGrid::kCentre + 1) * p + x0, (g.minRow - RuxGrid::kCentre) * p + g.originY);
}

// On a level with factor f, partitions carry numbers that are multiples of f, so the extents of
// level 0 are rounded down to such multiples. With f = 4, columns 32767 to 32770 become 32764 to
// 32768. The numbers are not negative, so the remainder rounds the right way.
void CRUXGrid::GetLevelExtents(int level, int& minCol, int& maxCol, int& minRow, int& maxRow) const
{
    const int f = GetLevelFactor(level);
    const sGridGeometry& g = m_header->geometry;
    minCol = g.minColumn - g.minColumn % f;
    maxCol = g.maxColumn - g.maxColumn % f;
    minRow = g.minRow - g.minRow % f;
    maxRow = g.maxRow - g.maxRow % f;
}

bool CRUXGrid::IsInExtents(int level, int col, int row) const
{
    int minCol, maxCol, minRow, maxRow;
    GetLevelExtents(level, minCol, maxCol, minRow, maxRow);
    return col >= minCol && col <= maxCol && row >= minRow && row <= maxRow;
}

// Widens a rectangle to whole bins of the level, counted from the origin. With a bin size of 10
// and an origin of 3, bin edges lie at 3, 13 and 23: a left edge of 17 moves to 13 and a right
// edge of 17 to 23.
void CRUXGrid::AlignToLevel(int level, CRealRectPosUp& rect) const
{
    if (!m_file->IsOpen() || !IsOriginSet() || rect.IsNull())
        return;
    const double s = GetCellSize() * GetLevelFactor(level);
    const double dx = std::fmod(m_header->geometry.originX, s);
    const double dy = std::fmod(m_header->geometry.originY, s);
    const double west = std::floor((rect.left() - dx) / s) * s + dx;
    const double east = std::ceil((s - dx + rect.right()) / s) * s - (s - dx);
    const double north = std::ceil((s - dy + rect.top()) / s) * s - (s - dy);
    const double south = std::floor((rect.bottom() - dy) / s) * s + dy;
    rect.SetEdges(west, north, east, south);
}

// Gives the partition holding a point, or the nearest one within the extents and false when the
// point lies outside. The indices are therefore usable even after a false result.
bool CRUXGrid::GetPartitionIndexInExtents(int level, double x, double y, int& col, int& row) const
{
    if (m_empty)
    {
        col = row = RuxGrid::kCentre;
        return false;
    }
    const int f = GetLevelFactor(level);
    const double x0 = GetGridMode() == 1 ? 0.0 : m_header->geometry.originX;
    const double p = 32.0 * GetCellSize();
    int minCol, maxCol, minRow, maxRow;
    GetLevelExtents(level, minCol, maxCol, minRow, maxRow);
    bool ok = true;
    auto clamp = [&](double v, int lo, int hi) {
        // Written as a negation so that NaN, which fails every comparison, also ends up at the
        // lower limit. Both limits are tested before the conversion to int, which is undefined for
        // values that do not fit.
        if (!(v >= lo))
        {
            ok = false;
            return lo;
        }
        if (v > hi)
        {
            ok = false;
            return hi;
        }
        return static_cast<int>(v);
    };
    col = clamp(RuxGridDetail::PartitionNumber(x - x0, p, f), minCol, maxCol);
    row = clamp(RuxGridDetail::PartitionNumber(y - m_header->geometry.originY, p, f), minRow, maxRow);
    return ok;
}

bool CRUXGrid::GetBinIndexAt(int layer, int level, double x, double y, int& i, int& j)
{
    i = j = 0;
    int col, row;
    // Being within the extents does not mean that the layer has a partition there, so Find still
    // decides. GetLayer serves here only to check the layer number before it is used as an index.
    if (m_empty || !ValidLevel(level) || !GetPartitionIndexInExtents(level, x, y, col, row) || !GetLayer(layer))
        return false;
    const CRUXGridPartition* p = m_layers[static_cast<size_t>(layer)]->Find(level, col, row);
    if (!p)
        return false;
    const sGridPartitionInfo& info = p->GetInfo();
    // Counts bins from the partition's south-west corner, dropping the fraction: with x0 = 100 and
    // a cell size of 2, x = 105 lies in bin 2. The partition's records need not be loaded for
    // this.
    i = static_cast<int>((x - info.x0) / info.cellSize);
    j = static_cast<int>((y - info.y0) / info.cellSize);
    return true;
}

// The half places the point in the middle: bin 0 with a size of 2 has its centre 1 from the
// partition edge.
void CRUXGrid::GetBinCenter(int level, int col, int row, int i, int j, double& x, double& y) const
{
    const double s = GetCellSize() * GetLevelFactor(level);
    x = GetPartitionWest(level, col) + (i + 0.5) * s;
    y = GetPartitionSouth(level, row) + (j + 0.5) * s;
}

// Gives the south-west corner of the bin; i + 1 and j + 1 give the opposite one.
void CRUXGrid::GetBinCorner(int level, int col, int row, int i, int j, double& x, double& y) const
{
    const double s = GetCellSize() * GetLevelFactor(level);
    x = GetPartitionWest(level, col) + i * s;
    y = GetPartitionSouth(level, row) + j * s;
}

// The position codes are one byte each, so values outside 0 to 255 wrap: 256 is taken as 0.
void CRUXGrid::GetPositionInBin(int level, int bx, int by, double& x, double& y) const
{
    DecodeSubCellPosition(static_cast<uint8_t>(bx), static_cast<uint8_t>(by), GetCellSize() * GetLevelFactor(level), x,
                          y);
}

void CRUXGrid::OffsetByCells(int level, int dx, int dy, double& x, double& y) const
{
    const double s = GetCellSize() * GetLevelFactor(level);
    x += s * dx;
    y += s * dy;
}

// ---------------------------------------------------------------- layers

bool CRUXGrid::AddLayer(const std::string& name, std::span<const int> fieldList)
{
    if (!m_file->IsOpen() || m_readOnly || fieldList.size() > static_cast<size_t>(RuxGrid::kMaxFields) ||
        m_codecs.size() >= 256) // a partition entry names its layer in one byte
        return false;
    for (int f : fieldList)
        if (f < 0 || f >= RuxGrid::kMaxFields)
            return false;
    sGridLayerRecord record;
    // Read before Link makes the new record the last of its list.
    record.chunk.previous = m_header->file.lists[RuxGrid::kListLayers].last;
    record.chunk.kind = RuxGrid::kKindLayer;
    record.chunk.tag = RuxGrid::kTagLayer;
    record.chunk.size = sizeof record;
    CopyName(record.name, name);
    record.fieldCount = static_cast<uint32_t>(fieldList.size());
    for (size_t k = 0; k < fieldList.size(); ++k)
        record.fields[k] = static_cast<uint8_t>(fieldList[k]);
    // The record is in the file before the chain points to it, and the header with the raised
    // count follows last.
    const uint64_t offset = AppendBlock(&record, sizeof record);
    Link(RuxGrid::kListLayers, offset);
    WriteHeader();
    // The layer and its codec are added together, so that both vectors keep the same length and
    // numbering.
    m_layers.push_back(std::make_unique<CRUXGridLayer>());
    CRUXGridCodec codec;
    // Takes the name back from the record, where it may have been cut, so that it matches what
    // LoadLayers would read from the file.
    codec.SetLayout(std::string(record.name), fieldList);
    m_codecs.push_back(std::move(codec));
    return true;
}

bool CRUXGrid::GetLayerName(int i, std::string& name) const
{
    name.clear();
    if (i < 0 || i >= GetLayerCount())
        return false;
    name = m_codecs[static_cast<size_t>(i)].GetName();
    return true;
}

bool CRUXGrid::GetLayerKind(int i, int& kind) const
{
    kind = 0;
    if (i < 0 || i >= GetLayerCount())
        return false;
    kind = m_codecs[static_cast<size_t>(i)].GetKind();
    return true;
}

// An unknown layer number gives the default codec, so the returned reference is valid for any i.
const CRUXGridCodec& CRUXGrid::GetLayerCodec(int i) const
{
    return i < 0 || i >= GetLayerCount() ? m_defaultCodec : m_codecs[static_cast<size_t>(i)];
}

int CRUXGrid::GetRecordLength(int i) const
{
    return i < 0 || i >= GetLayerCount() ? 0 : m_codecs[static_cast<size_t>(i)].GetRecordLength();
}

bool CRUXGrid::SetLayerInfo(int i, const std::string& name, int kind)
{
    if (i < 0 || i >= GetLayerCount() || !m_file->IsOpen() || m_readOnly)
        return false;
    CRUXGridCodec& codec = m_codecs[static_cast<size_t>(i)];
    // Cut to the length that CopyName keeps, so that the name in memory equals the one in the
    // file.
    codec.SetName(name.substr(0, RuxGrid::kNameLength - 1));
    codec.SetKind(kind);
    try
    {
        uint64_t offset = m_header->file.lists[RuxGrid::kListLayers].first;
        // The header knows only the ends of the layer list, so record i is reached by following i
        // links from the first.
        for (int k = 0; offset != 0 && k <= i; ++k)
        {
            sGridLayerRecord record;
            if (m_file->ReadAt(offset, &record, sizeof record) != sizeof record ||
                record.chunk.kind != RuxGrid::kKindLayer || record.chunk.tag != RuxGrid::kTagLayer)
                return false;
            if (k == i)
            {
                CopyName(record.name, name);
                record.kind = static_cast<int16_t>(kind);
                m_file->WriteAt(offset, &record, sizeof record);
                return true;
            }
            offset = record.chunk.next;
        }
    }
    catch (const CFileException&)
    {
        return false;
    }
    return false;
}

// ---------------------------------------------------------------- partitions

CRUXGridLayer* CRUXGrid::GetLayer(int layer) const
{
    return layer < 0 || layer >= static_cast<int>(m_layers.size()) ? nullptr
                                                                   : m_layers[static_cast<size_t>(layer)].get();
}

// Moves a loaded partition to the front of its level's list and unloads the oldest ones beyond the
// limit. "where" maps a partition to its place in the list, which avoids a search.
void CRUXGrid::Touch(CRUXGridPartition* partition)
{
    if (!partition || partition->GetLayer() >= GetLayerCount() || !ValidLevel(partition->GetLevel()))
        return;
    const int level = partition->GetLevel();
    CacheSlot& slot = m_cache[static_cast<size_t>(level)];
    auto found = slot.where.find(partition);
    // splice moves the node without invalidating its iterator, so the entry in "where" stays
    // right.
    if (found != slot.where.end())
        slot.order.splice(slot.order.begin(), slot.order, found->second);
    else
    {
        slot.order.push_front(partition);
        slot.where[partition] = slot.order.begin();
    }
    // The new partition sits at the front and the limits are 4 or more, so it cannot be evicted
    // itself.
    while (static_cast<int>(slot.order.size()) > m_cacheLimits[static_cast<size_t>(level)])
    {
        ++m_recordsEpoch;
        CRUXGridPartition* oldest = slot.order.back();
        slot.order.pop_back();
        slot.where.erase(oldest);
        CRUXGridLayer* owner = m_layers[static_cast<size_t>(oldest->GetLayer())].get();
        // GetPartition hands out the recent partition without loading it, so an unloaded one must
        // not stay there.
        if (owner->GetRecent(level) == oldest)
            owner->SetRecent(level, nullptr);
        oldest->Unload();
    }
    m_layers[static_cast<size_t>(partition->GetLayer())]->SetRecent(level, partition);
}

int CRUXGrid::GetCachedCount(int level) const
{
    return ValidLevel(level) ? static_cast<int>(m_cache[static_cast<size_t>(level)].order.size()) : 0;
}

// Returns a loaded partition, or null when it is not registered or does not load. The pointer is
// meant for use at once: a later call may evict the partition and unload its records.
CRUXGridPartition* CRUXGrid::GetPartition(int layer, int level, int col, int row)
{
    CRUXGridLayer* owner = GetLayer(layer);
    if (!owner || !ValidLevel(level))
        return nullptr;
    CRUXGridPartition* recent = owner->GetRecent(level);
    // The shortcut for repeated access to one partition: no lookup and no load, and the order of
    // the cache list stays as it is.
    if (recent && recent->GetColumn() == col && recent->GetRow() == row)
        return recent;
    CRUXGridPartition* p = owner->Find(level, col, row);
    if (!p || !p->Load(*m_file, false))
        return nullptr;
    Touch(p);
    return p;
}

// Adds an empty partition to the file, the index and its layer. Returns null when the arguments do
// not fit, the grid cannot be written or the partition exists already. A failed write is passed on
// as an exception after the file has been put back.
CRUXGridPartition* CRUXGrid::CreatePartition(int layer, int level, int col, int row)
{
    CRUXGridLayer* owner = GetLayer(layer);
    if (!owner || !ValidLevel(level) || col < 0 || col > 65535 || row < 0 || row > 65535 || !m_file->IsOpen() ||
        m_readOnly || owner->Find(level, col, row))
        return nullptr;
    sGridFileHeader& file = m_header->file;
    const uint32_t n = file.lists[RuxGrid::kListPartitions].count;
    // A count that is a multiple of the capacity means that the index chunks are all full, or that
    // there are none yet.
    const bool newIndexChunk = n % RuxGrid::kEntriesPerIndexChunk == 0;
    // All or nothing: a write that fails (a full disk) puts back the bytes
    // the create changed in place, cuts off what it appended and restores
    // the header, so that the file holds no chunk without its partition
    // (an index chunk linked but empty would shift every later entry).
    struct sUndo
    {
        uint64_t offset;
        std::array<uint8_t, sizeof(sGridPartitionEntry)> bytes;
        uint32_t size;
    };
    std::vector<sUndo> undo;
    // Saves bytes that are about to be overwritten. The buffer has the size of one index entry,
    // the largest piece changed in place, so size must not exceed that.
    const auto keep = [&](uint64_t offset, uint32_t size) {
        sUndo u{offset, {}, size};
        if (m_file->ReadAt(offset, u.bytes.data(), size) != size)
            throw CFileException(CFileException::endOfFile, 0, m_path);
        undo.push_back(u);
    };
    // Link and the extents change m_header as the work goes on, so the copy and the file length
    // must be taken before the first append.
    const CRUXGridHeader before = *m_header;
    const uint64_t length = m_file->GetLength();
    const uint32_t recordsSize = static_cast<uint32_t>(RuxGrid::kBinsPerPartition * GetRecordLength(layer));
    sGridPartitionEntry entry;
    try
    {
        // The next links of the lists' last chunks, and the entry's slot in
        // an index chunk there already.
        for (const int list : {int(RuxGrid::kListIndex), int(RuxGrid::kListPartitions)})
            if (file.lists[list].count != 0 && file.lists[list].last != 0 &&
                (list == RuxGrid::kListPartitions || newIndexChunk))
                keep(file.lists[list].last, sizeof(uint64_t));
        // In an existing chunk the slot follows the chunk head and the entries already used. A new
        // chunk needs no such copy, since cutting the file back removes it.
        if (!newIndexChunk)
            keep(file.lists[RuxGrid::kListIndex].last + sizeof(sGridChunkHeader) +
                     sizeof(sGridPartitionEntry) * (n % RuxGrid::kEntriesPerIndexChunk),
                 sizeof(sGridPartitionEntry));
        if (newIndexChunk)
        {
            auto chunk = std::make_unique<sGridPartitionIndex>();
            chunk->chunk.previous = file.lists[RuxGrid::kListIndex].last;
            chunk->chunk.kind = RuxGrid::kKindIndex;
            chunk->chunk.tag = RuxGrid::kTagIndex;
            chunk->chunk.size = sizeof(sGridPartitionIndex);
            // AppendBlock runs first, as Link's argument, so the chunk exists before the list
            // refers to it.
            Link(RuxGrid::kListIndex, AppendBlock(chunk.get(), sizeof *chunk));
        }
        sGridPartitionChunk head;
        head.chunk.previous = file.lists[RuxGrid::kListPartitions].last;
        head.chunk.kind = RuxGrid::kKindPartition;
        head.chunk.tag = RuxGrid::kTagPartition;
        head.chunk.size = static_cast<uint32_t>(sizeof head) + recordsSize;
        // The records are the extra zeros behind the head, which is why a new partition reads as
        // all zero. The size in the head counts them as well.
        const uint64_t offset = AppendBlock(&head, sizeof head, recordsSize);
        Link(RuxGrid::kListPartitions, offset);

        entry.column = col;
        entry.row = row;
        entry.level = static_cast<uint8_t>(level);
        entry.layer = static_cast<uint8_t>(layer);
        entry.offset = offset;
        // If an index chunk was added, Link has made it the last one and n % kEntriesPerIndexChunk
        // is 0, so the same formula leads to its first slot.
        m_file->WriteAt(file.lists[RuxGrid::kListIndex].last + sizeof(sGridChunkHeader) +
                            sizeof(sGridPartitionEntry) * (n % RuxGrid::kEntriesPerIndexChunk),
                        &entry, sizeof entry);
        // Only level 0 widens the stored extents; the other levels derive theirs in
        // GetLevelExtents.
        if (level == 0)
        {
            sGridGeometry& g = m_header->geometry;
            // Link has already counted this partition, so a count of 1 means it is the first, and
            // the extents start from it.
            if (file.lists[RuxGrid::kListPartitions].count == 1)
            {
                g.minColumn = g.maxColumn = col;
                g.minRow = g.maxRow = row;
            }
            else
            {
                g.minColumn = std::min(g.minColumn, col);
                g.maxColumn = std::max(g.maxColumn, col);
                g.minRow = std::min(g.minRow, row);
                g.maxRow = std::max(g.maxRow, row);
            }
        }
        WriteHeader();
    }
    catch (const CFileException&)
    {
        *m_header = before;
        // Put back in place: these writes need no new space. What cannot be
        // put back leaves the rest to the caller's exception.
        try
        {
            // The appended chunks are cut off first, then the saved links and the slot go back,
            // and last the old header with its old counts.
            m_file->SetLength(length);
            for (const sUndo& u : undo)
                m_file->WriteAt(u.offset, u.bytes.data(), u.size);
            WriteHeader();
        }
        catch (const CFileException&)
        {}
        throw;
    }

    // The partition object is made only after the file is complete, so a failed create leaves
    // nothing registered in the layer.
    auto made = MakePartition(entry);
    CRUXGridPartition* p = made.get();
    if (!owner->Register(std::move(made)) || !p->Load(*m_file, true))
        return nullptr;
    m_empty = false;
    Touch(p);
    return p;
}

bool CRUXGrid::IsPartitionRegistered(int layer, int level, int col, int row) const
{
    const CRUXGridLayer* owner = GetLayer(layer);
    return owner && IsInExtents(level, col, row) && owner->Find(level, col, row);
}

// For callers that need to know whether a place is taken at all, whichever layer holds it. The
// extents test spares the search through the layers for places outside.
bool CRUXGrid::IsSlotUsedByAnyLayer(int level, int col, int row) const
{
    if (!IsInExtents(level, col, row))
        return false;
    for (const auto& layer : m_layers)
        if (layer->Find(level, col, row))
            return true;
    return false;
}

int CRUXGrid::GetPartitionCount(int layer, int level) const
{
    const CRUXGridLayer* owner = GetLayer(layer);
    return owner ? owner->GetPartitionCount(level) : 0;
}

// Copies the position and sizes without loading records, so it neither reads the file nor disturbs
// the cache order.
bool CRUXGrid::GetPartitionInfo(int layer, int level, int col, int row, sGridPartitionInfo& info) const
{
    const CRUXGridLayer* owner = GetLayer(layer);
    const CRUXGridPartition* p = owner && IsInExtents(level, col, row) ? owner->Find(level, col, row) : nullptr;
    if (!p)
        return false;
    info = p->GetInfo();
    return true;
}

void CRUXGrid::TrimCache(const CRealPolygon& region)
{
    for (CacheSlot& slot : m_cache)
        for (auto it = slot.order.begin(); it != slot.order.end();)
        {
            if (!region.ContainsAnyPointOf((*it)->GetOutline()))
            {
                // The map entry goes first, because its key is read through the list iterator,
                // which erasing the node makes invalid.
                slot.where.erase(*it);
                it = slot.order.erase(it);
            }
            else
                ++it;
        }
}

// ---------------------------------------------------------------- records

bool CRUXGrid::GetBinRecords(int layer, int level, int col, int row, int i, int j, void* destination, int count)
{
    CRUXGridPartition* p = GetPartition(layer, level, col, row);
    if (!p)
    {
        // Without a partition the bins count as empty and the buffer is filled with zeros; the
        // false result tells this apart from stored zeros. For an unknown layer the record length
        // is 0 and nothing is written.
        if (destination && count > 0)
            std::memset(destination, 0, static_cast<size_t>(count) * static_cast<size_t>(GetRecordLength(layer)));
        return false;
    }
    return count == 1 ? p->GetBinRecord(i, j, destination) : p->GetBinRecords(i, j, destination, count);
}

// Creates the partition on the first write to it, so that untouched areas take no room in the
// file.
bool CRUXGrid::SetBinRecords(int layer, int level, int col, int row, int i, int j, const void* source, int count)
{
    CRUXGridPartition* p = GetPartition(layer, level, col, row);
    if (!p)
    {
        // A registered partition that does not load is damaged: a new one in
        // its place would hide it, so the write fails instead.
        const CRUXGridLayer* owner = GetLayer(layer);
        if (!owner || owner->Find(level, col, row))
            return false;
        p = CreatePartition(layer, level, col, row);
        if (!p)
            return false;
    }
    m_empty = false;
    return p->SetBinRecords(i, j, source, count);
}

bool CRUXGrid::GetBinRecordAt(int layer, int level, double x, double y, void* destination)
{
    int col, row;
    // Uses the plain partition number without the clamping of GetPartitionIndexInExtents, so a
    // point outside is not answered with a neighbour's record.
    CRUXGridPartition* p = GetPartitionIndex(level, x, y, col, row) ? GetPartition(layer, level, col, row) : nullptr;
    if (p && p->GetBinRecordAt(x, y, destination))
        return true;
    // Reached also when the partition exists but gave no record, so the caller does not see old
    // buffer contents after a false result.
    if (destination)
        std::memset(destination, 0, static_cast<size_t>(GetRecordLength(layer)));
    return false;
}
