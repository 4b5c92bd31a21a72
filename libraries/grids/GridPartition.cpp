/*
 * Moves the bin records of one partition between its file chunk and a memory buffer. Load checks
 * the chunk head and fills the buffer, the bin methods copy records in and out of it, and a change
 * only sets the dirty flag. WriteBack, reached through Flush, Unload and the destructor, is what
 * brings changes to the file. Partitions can also travel through a plain stream with WriteTo and
 * ReadPartitions, where no file window is involved.
 */
#include "libraries/grids/GridPartition.h"

#include "libraries/core/QLog.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr char kAdvice[] = "Please try  to import this file into a new grid, as this one seems to be corrupted.";
} // namespace

CRUXGridPartition::CRUXGridPartition(const sGridPartitionInfo& info, uint64_t chunkOffset, bool readOnly)
    : m_info(info), m_chunkOffset(chunkOffset), m_readOnly(readOnly)
{
    m_chunk.chunk.kind = RuxGrid::kKindPartition;
    m_chunk.chunk.tag = RuxGrid::kTagPartition;
}

CRUXGridPartition::~CRUXGridPartition()
{
    try
    {
        Unload();
    }
    catch (const std::exception& e)
    {
        // A destructor cannot pass the failure on: the log keeps it.
        QLog::Log(QLog::Error, "Grid partition (%d, %d) level %d was not written back: %s", m_info.column, m_info.row,
                  m_info.level, e.what());
    }
}

void CRUXGridPartition::Report(const std::string& text) const
{
    // The text goes through "%s" so that a percent sign in it is not taken as a format. The
    // handler is held by pointer and not owned, so it must outlive the partition.
    QLog::Log(QLog::Error, "%s", text.c_str());
    if (m_onError && *m_onError)
        (*m_onError)(text);
}

bool CRUXGridPartition::Load(const CRUXGridFile& gridFile, bool create)
{
    if (m_window)
        return true;
    // The failure paths further down set m_bad and call Load again, which ends here: the first
    // failure and every later attempt give the same report.
    if (m_bad)
    {
        Report("Grid partition (" + std::to_string(m_info.column) + ", " + std::to_string(m_info.row) + ") level " +
               std::to_string(m_info.level) + " of layer " + std::to_string(m_info.layer) +
               " cannot be read: its chunk is damaged.");
        return false;
    }
    if (!gridFile.IsOpen())
        return false;
    // The size stored in the head must equal the head plus 32 x 32 records. With 12-byte records
    // that is the head plus 12288 bytes, so a descriptor with another record length is refused
    // too.
    const uint64_t chunkSize = sizeof(sGridPartitionChunk) + RecordsSize();
    std::unique_ptr<CRUXGridFile> window = gridFile.Duplicate(m_chunkOffset, true, chunkSize);
    sGridPartitionChunk head;
    if (window->ReadAt(0, &head, sizeof head) != sizeof head || head.chunk.kind != RuxGrid::kKindPartition ||
        head.chunk.tag != RuxGrid::kTagPartition || head.chunk.size != chunkSize)
    {
        // Kept bad rather than handed out empty: an empty partition would read
        // as no data and swallow every later write.
        m_bad = true;
        return Load(gridFile, create);
    }
    m_chunk = head;
    // With create set, the records stay zeroed and are not read from the chunk. They are not dirty
    // either, so they reach the file only after a bin is set or edited.
    m_records.assign(RecordsSize(), 0);
    m_hasRecords = true;
    m_dirty = false;
    if (!create && window->ReadAt(sizeof(sGridPartitionChunk), m_records.data(),
                                  static_cast<uint32_t>(RecordsSize())) != RecordsSize())
    {
        m_records.clear();
        m_hasRecords = false;
        m_bad = true;
        return Load(gridFile, create);
    }
    // The window is kept only once everything has succeeded, since its presence is what IsLoaded
    // and the early return above go by.
    m_window = std::move(window);
    return true;
}

void CRUXGridPartition::WriteBack()
{
    if (!m_window || !m_dirty || m_readOnly || !m_hasRecords)
        return;
    // Records go first and the written mark after them, so the mark is not set ahead of the data
    // it stands for. If this write throws, the partition stays dirty.
    m_window->WriteAt(sizeof(sGridPartitionChunk), m_records.data(), static_cast<uint32_t>(RecordsSize()));
    m_dirty = false;
    if (m_chunk.written == 0)
    {
        m_chunk.written = 1;
        m_window->WriteAt(offsetof(sGridPartitionChunk, written), &m_chunk.written, 1);
    }
}

void CRUXGridPartition::Flush()
{
    WriteBack();
}

void CRUXGridPartition::Unload()
{
    // Changes must be written while the window and the records still exist; the lines below drop
    // both.
    WriteBack();
    m_window.reset();
    m_records.clear();
    m_hasRecords = false;
    m_records.shrink_to_fit();
    m_dirty = false;
}

void CRUXGridPartition::Reload()
{
    // Only a read-only partition is refreshed, so no pending change can be overwritten by what the
    // file holds.
    if (!m_readOnly || !m_window || !m_hasRecords)
        return;
    // Reading into a second buffer keeps the old records when the read comes up short. A
    // successful swap invalidates pointers taken earlier from GetRecords.
    std::vector<uint8_t> fresh(RecordsSize());
    if (m_window->ReadAt(sizeof(sGridPartitionChunk), fresh.data(), static_cast<uint32_t>(fresh.size())) ==
        fresh.size())
        m_records.swap(fresh);
}

bool CRUXGridPartition::RefuseBinRecord() const
{
    Report(std::string("CRUXGridPartition::GetBinRecord has generated an error:\n").append(kAdvice));
    return false;
}

bool CRUXGridPartition::GetBinRecords(int i, int j, void* destination, int count) const
{
    const int first = 32 * j + i;
    if (!m_hasRecords || i < 0 || i > 31 || j < 0 || j > 31 || !destination || count < 0)
    {
        Report(std::string("CRUXGridPartition::GetBinRecords has generated an error.\n").append(kAdvice));
        return false;
    }
    // Records lie row by row, so a run may continue into the next row but is cut at the last bin.
    // From i = 30, j = 31 the first index is 1022, which leaves 2 records; a larger count still
    // returns true and leaves the rest of the destination untouched.
    const int n = std::min(count, RuxGrid::kBinsPerPartition - first);
    if (RecordLength() && n > 0)
        std::memcpy(destination, m_records.data() + first * RecordLength(), static_cast<size_t>(n) * RecordLength());
    return true;
}

bool CRUXGridPartition::SetBinRecords(int i, int j, const void* source, int count)
{
    // Unlike the reading form, a refused write is not reported; the caller learns of it only from
    // the result.
    if (m_readOnly || !m_hasRecords || i < 0 || i > 31 || j < 0 || j > 31 || !source || count < 0)
        return false;
    const int first = 32 * j + i;
    const int n = std::min(count, RuxGrid::kBinsPerPartition - first);
    if (RecordLength() && n > 0)
        std::memcpy(m_records.data() + first * RecordLength(), source, static_cast<size_t>(n) * RecordLength());
    m_dirty = true;
    return true;
}

bool CRUXGridPartition::GetBinRecordAt(double x, double y, void* destination) const
{
    // The upper edges are excluded, so a point on a shared border belongs to one partition only.
    if (x < m_info.x0 || y < m_info.y0 || x >= m_info.x1 || y >= m_info.y1 || m_info.cellSize <= 0.0f)
        return false;
    // With x0 = 100 and a cell size of 2, x = 105.5 gives 2.75 and so column 2. The range check
    // afterwards catches a quotient that comes out at 32 near the upper edge.
    const double i = std::floor((x - m_info.x0) / m_info.cellSize);
    const double j = std::floor((y - m_info.y0) / m_info.cellSize);
    if (i < 0 || i > 31 || j < 0 || j > 31)
        return false;
    return GetBinRecord(static_cast<int>(i), static_cast<int>(j), destination);
}

CRealPolygon CRUXGridPartition::GetOutline() const
{
    CRealPolygon outline;
    outline.Add(m_info.x0, m_info.y1);
    outline.Add(m_info.x1, m_info.y1);
    outline.Add(m_info.x1, m_info.y0);
    outline.Add(m_info.x0, m_info.y0);
    return outline;
}

void CRUXGridPartition::WriteTo(std::ostream& stream) const
{
    stream.write(reinterpret_cast<const char*>(&m_info), sizeof m_info);
    // A partition without records is written as zeros of the same length, because the reader takes
    // the record length from the descriptor and would otherwise lose its place.
    if (m_hasRecords && m_records.size() == RecordsSize())
        stream.write(reinterpret_cast<const char*>(m_records.data()), static_cast<std::streamsize>(RecordsSize()));
    else
    {
        const std::vector<char> zeros(RecordsSize(), 0);
        stream.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
}

bool CRUXGridPartition::ReadPartitions(std::istream& stream, std::vector<std::unique_ptr<CRUXGridPartition>>& list)
{
    bool any = false;
    for (;;)
    {
        sGridPartitionInfo info;
        stream.read(reinterpret_cast<char*>(&info), sizeof info);
        // A clean end falls between two partitions. The result is then true only if at least one
        // was read, so an empty stream gives false.
        if (stream.gcount() == 0)
            return any;
        // A record longer than the largest layout is not a partition record.
        if (stream.gcount() != sizeof info || info.recordLength < 0 || info.recordLength > 64)
            return false;
        // These partitions have no window: IsLoaded stays false although their records can be
        // read, and being read-only they refuse changes.
        auto partition = std::make_unique<CRUXGridPartition>(info, 0, true);
        partition->m_records.resize(partition->RecordsSize());
        partition->m_hasRecords = true;
        stream.read(reinterpret_cast<char*>(partition->m_records.data()),
                    static_cast<std::streamsize>(partition->m_records.size()));
        // A stream cut off inside the records fails the call, but partitions appended before that
        // stay in the list.
        if (static_cast<size_t>(stream.gcount()) != partition->m_records.size())
            return false;
        list.push_back(std::move(partition));
        any = true;
    }
}
