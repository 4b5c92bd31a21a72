// Saving a survey database so that an interruption at any point leaves the
// old or the new database.
//
// A template is written whole into a temporary file beside it, synced and
// renamed over the old one.
//
// A recorded database must keep its event blocks where they are (the header
// records and the event chains hold offsets into block 7), and rewriting a
// recording of gigabytes for a settings change is out of the question. The new
// settings blocks are appended behind the counted blocks and then switched in;
// readers use the first block of each type, so the switch has to hide every
// old settings block and show every new one. Where the old settings blocks
// form one run, the switch is one write:
//  - a run at the front (a fresh recording: settings, then the events): the
//    new blocks are appended uncounted; one 12-byte write at offset 0 sets the
//    count and turns the run into one retired block;
//  - a run at the end (every later save): the new blocks are appended behind
//    a retired block that hides them and padded with empty retired blocks to
//    the old run's block count, the count is raised by one to take in the
//    hiding block, and one 8-byte write turns the old run and the hiding
//    block's header into one retired block: the walk then lands on the new
//    blocks. With more new blocks than the old run, the count raised before
//    the switch also covers the extra ones; until the switch the walk ends
//    early at the end of the file, on the old settings. After the switch the
//    padding (the last blocks of the file) is counted out and cut off again,
//    so that the count stays the same from one save to the next.
// Any other shape (settings blocks between event blocks) is switched block by
// block; between those writes a reader may see some settings types old and
// some new, every block whole.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "libraries/core/QLog.h"
#include "libraries/database/PositionalRead.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/RUXDatabase.h"
#include "platform/win32/AtomicFile.h"

namespace
{

DbSaveStepHook g_saveHook = nullptr;

void Step(eDbSaveStep step)
{
    if (g_saveHook)
        g_saveHook(step);
}

bool PWriteAll(int fd, const void* data, size_t size, uint64_t offset)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::pwrite(fd, p, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

bool PReadAll(int fd, void* data, size_t size, uint64_t offset)
{
    return PReadUpTo(fd, offset, data, size) == size;
}

bool Sync(int fd)
{
    return ::fsync(fd) == 0;
}

// Whether any counted block holds events. The whole frame is walked (bounded
// by the file, not by the search limit of DbFindBlock): a save must never
// take a file with events beyond that limit for a template and rewrite it
// without them.
bool HasEventBlocks(int fd, uint64_t fileLength)
{
    int32_t count = 0;
    if (!PReadAll(fd, &count, 4, 0))
        return false;
    uint64_t pos = 4;
    for (int32_t i = 0; i < count && pos + 8 <= fileLength; ++i)
    {
        sDbBlockHeader h;
        if (!PReadAll(fd, &h, 8, pos))
            return false;
        if (DbIsEventBlockType(h.type))
            return true;
        pos += 8 + uint64_t(h.length);
    }
    return false;
}

// One counted block of the file as found by the walk.
struct sWalked
{
    uint64_t pos; // header position
    uint32_t type;
    uint32_t length;
    uint64_t End() const { return pos + 8 + length; }
};

// A run of blocks without events between them that holds live settings.
struct sRun
{
    size_t first;
    size_t last; // inclusive
    size_t Count() const { return last - first + 1; }
};

// A file object over the temporary file of the shared atomic save: buffered
// writes and seeks like any CFile, but the descriptor stays the helper's (it
// syncs, closes and renames it).
class CDescriptorFile : public CFile
{
public:
    CDescriptorFile(int fd, const char* name)
    {
        m_fd = fd;
        m_strFileName = name;
    }
    ~CDescriptorFile() override
    {
        // Pending bytes were flushed by the caller or are dropped with an
        // abandoned save; either way the descriptor is not ours to close.
        m_fd = -1;
    }
};

// The template steps of the crash-injection hook are those of the shared save.
void ForwardAtomicStep(Rux::AtomicWriteStep step)
{
    switch (step)
    {
    case Rux::AtomicWriteStep::Write: Step(eDbSaveStep::TemplateWritten); break;
    case Rux::AtomicWriteStep::Sync: Step(eDbSaveStep::TemplateSynced); break;
    case Rux::AtomicWriteStep::Rename: Step(eDbSaveStep::TemplateRenamed); break;
    default: break;
    }
}

} // namespace

void SetDbSaveStepHook(DbSaveStepHook hook)
{
    g_saveHook = hook;
    Rux::SetAtomicWriteObserverForTest(hook ? ForwardAtomicStep : nullptr);
}

bool DbWriteFileAtomically(const char* path, const std::function<bool(CFile&)>& writer)
{
    return Rux::WriteFileAtomically(path, [&writer, path](Rux::AtomicFileWriter& out) {
        CDescriptorFile file(out.Descriptor(), path);
        try
        {
            if (!writer(file))
                return false;
            file.Flush();
            return true;
        }
        catch (const CFileException&)
        {
            return false;
        }
    });
}

bool CRUXDatabase::Save(int report)
{
    if (m_closed)
        return false;
    if (!HasMainLists(true))
    {
        m_status |= StatusMainLists;
        Close();
        return false;
    }
    if (!m_settings)
    {
        m_status |= StatusSettings;
        Close();
        return false;
    }
    if (!m_writable)
    {
        // Opened read only, or another process holds the database.
        Report(report, "Unable to save database");
        Close();
        return false;
    }
    bool ok = false;
    try
    {
        Flush();
        const bool recorded = GetLength() > 4 && HasEventBlocks(GetHandle(), GetLength());
        ok = recorded ? SaveRecorded() : SaveTemplate();
    }
    catch (const CFileException&)
    {
        ok = false;
    }
    if (!ok)
    {
        Abort();
        // The open made the file for this save: a save that failed leaves
        // no empty file behind it.
        struct stat st
        {};
        if (std::exchange(m_created, false) && ::stat(m_path.GetString(), &st) == 0 && st.st_size == 0)
            ::unlink(m_path.GetString());
        if (report != 0)
            QLog::LogEx(QLog::MaskMessageBox, QLog::Info, "Unable to save database\n\n[%s]", m_path.GetString());
        return false;
    }
    Close();
    return true;
}

bool CRUXDatabase::SaveTemplate()
{
    Flush();
    return DbWriteFileAtomically(m_path.GetString(), [this](CFile& file) {
        const int32_t zero = 0;
        file.Write(&zero, 4);
        int count = 0;
        if (!WriteBlocks(file, count))
            return false;
        file.SetLength(file.GetPosition());
        file.Seek(0, CFile::begin);
        file.Write(&count, 4);
        return true;
    });
}

bool CRUXDatabase::SaveRecorded()
{
    Flush();
    const int fd = GetHandle();
    const uint64_t fileLength = GetLength();

    // Walk the counted blocks; a recording whose frame is broken is not
    // written into.
    int32_t count = 0;
    if (!PReadAll(fd, &count, 4, 0) || count <= 0 || count > kDbMaxBlockCount)
        return false;
    std::vector<sWalked> blocks;
    uint64_t pos = 4;
    for (int32_t i = 0; i < count; ++i)
    {
        sDbBlockHeader h;
        // A count beyond blocks that end exactly with the file is what a
        // save interrupted before its switch leaves: the blocks are whole.
        if (pos == fileLength && i > 0)
        {
            count = i;
            break;
        }
        if (pos + 8 > fileLength || !PReadAll(fd, &h, 8, pos))
            return false;
        blocks.push_back({pos, h.type, h.length});
        pos += 8 + uint64_t(h.length);
        if (pos > fileLength)
            return false;
    }
    const uint64_t end = pos;

    // Runs of non-event blocks that hold live settings.
    std::vector<sRun> runs;
    for (size_t i = 0; i < blocks.size();)
    {
        if (DbIsEventBlockType(blocks[i].type))
        {
            ++i;
            continue;
        }
        size_t j = i;
        bool live = false;
        while (j < blocks.size() && !DbIsEventBlockType(blocks[j].type))
        {
            live |= blocks[j].type != DB_BLOCK_UNUSED;
            ++j;
        }
        if (live)
            runs.push_back({i, j - 1});
        i = j;
    }
    const bool frontRun = runs.size() == 1 && runs[0].first == 0 && runs.back().last + 1 < blocks.size();
    const bool endRun = runs.size() == 1 && runs[0].last + 1 == blocks.size() && runs[0].first > 0;

    // Bytes behind the counted blocks were never part of the database.
    if (::ftruncate(fd, off_t(end)) != 0)
        return false;
    Step(eDbSaveStep::RecordedTruncated);

    // Append the new settings blocks, behind a retired block that hides them
    // until the switch when the old run sits at the end.
    Seek(int64_t(end), begin);
    const uint64_t hidingPos = end;
    if (endRun)
    {
        const sDbBlockHeader placeholder{0, 0};
        Write(&placeholder, 8);
    }
    int added = 0;
    if (!WriteBlocks(*this, added))
        return false;
    const int written = added;
    if (endRun)
    {
        for (; size_t(added) < runs[0].Count(); ++added)
        {
            const sDbBlockHeader empty{0, 0};
            Write(&empty, 8);
        }
        Flush();
        const uint64_t hidden = GetPosition() - (hidingPos + 8);
        if (hidden > UINT32_MAX)
            return false;
        const sDbBlockHeader hiding{0, uint32_t(hidden)};
        if (!PWriteAll(fd, &hiding, 8, hidingPos))
            return false;
    }
    Flush();
    const uint64_t newEnd = GetPosition();
    Step(eDbSaveStep::RecordedAppended);
    if (!Sync(fd))
        return false;
    Step(eDbSaveStep::RecordedAppendSynced);

    if (frontRun)
    {
        // One write: the count and the run turned into one retired block.
        const sRun& r = runs[0];
        const uint64_t span = blocks[r.last].End() - (blocks[r.first].pos + 8);
        if (span > UINT32_MAX)
            return false;
        const int32_t newCount = count - int32_t(r.Count()) + 1 + added;
        BYTE head[12];
        const sDbBlockHeader retired{0, uint32_t(span)};
        std::memcpy(head, &newCount, 4);
        std::memcpy(head + 4, &retired, 8);
        if (!PWriteAll(fd, head, sizeof head, 0))
            return false;
        Step(eDbSaveStep::RecordedSwitched);
        m_blockCount = newCount;
    }
    else if (endRun)
    {
        // Count the hiding block and the new blocks beyond the old run's
        // number: the walk still ends with the hiding block (the old settings
        // come first), and after the switch it counts exactly the new ones.
        const int32_t raised = count + 1 + (added - int32_t(runs[0].Count()));
        if (!PWriteAll(fd, &raised, 4, 0) || !Sync(fd))
            return false;
        Step(eDbSaveStep::RecordedCountRaised);
        const sRun& r = runs[0];
        const uint64_t span = (hidingPos + 8) - (blocks[r.first].pos + 8);
        if (span > UINT32_MAX)
            return false;
        const sDbBlockHeader retired{0, uint32_t(span)};
        if (!PWriteAll(fd, &retired, 8, blocks[r.first].pos))
            return false;
        Step(eDbSaveStep::RecordedSwitched);
        m_blockCount = raised;
        // The padding is the end of the file and of no use after the switch:
        // a count without it walks the same blocks up to there. Left counted,
        // every save would add one block to the file, and the count would in
        // time pass the limit a reader's search gives up at.
        const int pads = added - written;
        if (pads > 0)
        {
            if (!Sync(fd))
                return false;
            const int32_t exact = raised - pads;
            if (!PWriteAll(fd, &exact, 4, 0))
                return false;
            m_blockCount = exact;
            // Bytes behind the counted blocks are cut by the next save
            // anyway; a failure here costs nothing.
            if (::ftruncate(fd, off_t(newEnd - 8 * uint64_t(pads))) != 0)
                QLog::Log(QLog::Warning, "Database padding left behind the blocks");
        }
    }
    else
    {
        // Show the new blocks behind the old ones (the old still come first),
        // then retire the old settings block by block.
        const int32_t newCount = count + added;
        if (!PWriteAll(fd, &newCount, 4, 0) || !Sync(fd))
            return false;
        Step(eDbSaveStep::RecordedRevealed);
        for (const sWalked& b : blocks)
        {
            if (b.type == DB_BLOCK_UNUSED || DbIsEventBlockType(b.type))
                continue;
            const sDbBlockHeader retired{0, b.length};
            if (!PWriteAll(fd, &retired, 8, b.pos))
                return false;
        }
        Step(eDbSaveStep::RecordedSwitched);
        m_blockCount = newCount;
    }
    if (!Sync(fd))
        return false;
    Step(eDbSaveStep::RecordedCounted);
    return true;
}
