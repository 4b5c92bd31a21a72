/*
 * Keeps a fixed table of history entries in which an entry's action number is also its index.
 * Element 0 is no entry: its reserved field counts the entries in use. Load and Assign empty the
 * table and pass each candidate through one filter, while the setters mark an entry as used before
 * filling it. Saving writes the complete table, including element 0, so a current block has a
 * constant size and can be overwritten in place.
 */
#include "libraries/database/HisList.h"

#include <cstring>

#include "libraries/database/DbBlockFile.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"

namespace
{

// Index 0 is excluded because that element holds the counter.
bool ValidAction(int action)
{
    return action >= 1 && action < CHisList::kEntryCount;
}

// Stops at the terminator or at the limit, so src may be a fixed field without a terminator. The
// rest of dst is zeroed, which keeps old text out of saved files; dstSize must be at least 1.
void CopyText(char* dst, size_t dstSize, const char* src, size_t maxChars)
{
    const size_t limit = std::min(maxChars, dstSize - 1);
    size_t n = 0;
    while (n < limit && src[n] != '\0')
        ++n;
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, dstSize - n);
}

} // namespace

CHisList::CHisList() : m_entries(kEntryCount)
{
    std::memset(m_entries.data(), 0, sizeof(sHisEntry) * kEntryCount);
    Reset();
}

CHisList::CHisList(const std::vector<sHisEntry>* source) : CHisList()
{
    Assign(source);
}

void CHisList::Take(const sHisEntry& e)
{
    if (!ValidAction(e.action))
        return;
    m_entries[0].reserved++;
    m_entries[size_t(e.action)] = e;
}

// The table is cleared before copying, so source must not be this list's own storage. The result
// is the size of source, including elements that Take ignored.
int CHisList::Assign(const std::vector<sHisEntry>* source)
{
    if (source == nullptr)
        return 0;
    Reset();
    for (const sHisEntry& e : *source)
        Take(e);
    return int(source->size());
}

void CHisList::Reset()
{
    for (int i = 1; i < kEntryCount; ++i)
    {
        if (m_entries[size_t(i)].action > 0)
            std::memset(&m_entries[size_t(i)], 0, sizeof(sHisEntry));
    }
    m_entries[0].reserved = 0;
}

int CHisList::Load(CFile& file)
{
    Reset();
    // The current block type is preferred; the old one is tried just when no current block is
    // found.
    uint32_t type = DB_BLOCK_HISTORY;
    if (!DbFindBlock(file, type))
    {
        type = DB_BLOCK_HISTORY_OLD;
        if (!DbFindBlock(file, type))
            return 0;
    }
    sDbBlockHeader header;
    if (file.Read(&header, sizeof header) != sizeof header)
        return 0;
    const uint64_t dataEnd = file.GetPosition() + header.length;
    const uint64_t fileEnd = file.GetLength();
    // A length that points beyond the end of the file is cut back, and the loop below then takes
    // whole entries only.
    const uint64_t end = dataEnd < fileEnd ? dataEnd : fileEnd;
    const uint64_t entrySize = type == DB_BLOCK_HISTORY ? sizeof(sHisEntry) : kOldEntrySize;
    while (file.GetPosition() + entrySize <= end)
    {
        sHisEntry e;
        std::memset(&e, 0, sizeof e);
        if (type == DB_BLOCK_HISTORY)
        {
            file.Read(&e, sizeof e);
        }
        else
        {
            BYTE old[kOldEntrySize];
            file.Read(old, sizeof old);
            std::memcpy(&e.action, old, 4);
            std::memcpy(&e.start, old + 4, sizeof(SYSTEMTIME));
            // An old entry holds a single time, which serves as both start and end.
            e.end = e.start;
            CopyText(e.comment, sizeof e.comment, reinterpret_cast<const char*>(old + 24), 76);
        }
        // Elements with action 0 are dropped here, so the counter is built up anew and not taken
        // from the file.
        Take(e);
    }
    return int(type);
}

int CHisList::Save(CFile& file) const
{
    const int64_t dataStart = DbBeginBlock(file);
    file.Write(m_entries.data(), UINT(sizeof(sHisEntry) * kEntryCount));
    DbEndBlock(file, dataStart, int64_t(sizeof(sHisEntry) * kEntryCount), DB_BLOCK_HISTORY);
    return DB_BLOCK_HISTORY;
}

int CHisList::SaveInPlace(CFile& file) const
{
    const uint32_t bytes = uint32_t(sizeof(sHisEntry) * kEntryCount);
    if (DbFindBlock(file, DB_BLOCK_HISTORY))
    {
        sDbBlockHeader header;
        const uint64_t headerPos = file.GetPosition();
        // After the header has been read, the file stands at the block's data, which is where the
        // table is then written.
        if (file.Read(&header, sizeof header) == sizeof header && header.length == bytes &&
            headerPos + 8 + bytes <= file.GetLength())
        {
            file.Write(m_entries.data(), bytes);
            return DB_BLOCK_HISTORY;
        }
        // A history block of another size is never overwritten: it could run
        // into the block behind it.
        DbMarkBlocksUnused(file, DB_BLOCK_HISTORY);
    }
    DbMarkBlocksUnused(file, DB_BLOCK_HISTORY_OLD);
    // Fetched before the new block is appended. The increased count goes to the start of the file
    // last, once the block it covers has been written.
    const int32_t count = DbGetBlockCount(file);
    DbSeekEndOfBlocks(file);
    file.SetLength(file.GetPosition());
    Save(file);
    const int32_t newCount = count + 1;
    file.Seek(0, CFile::begin);
    file.Write(&newCount, 4);
    return DB_BLOCK_HISTORY;
}

// Counts an entry just on its first use, so setting its time and then its texts adds one. The
// action is not checked here; callers must do it first.
sHisEntry* CHisList::MarkUsed(int action)
{
    sHisEntry& e = m_entries[size_t(action)];
    if (e.action == 0)
        m_entries[0].reserved++;
    e.version = 1;
    e.action = action;
    e.reserved = 0;
    return &e;
}

sHisEntry* CHisList::SetEntryTime(int action, const SYSTEMTIME* time, BOOL endTime)
{
    if (!ValidAction(action))
        return nullptr;
    sHisEntry* e = MarkUsed(action);
    if (time)
    {
        (endTime ? e->end : e->start) = *time;
    }
    else
    {
        // Without a given time, start and end both become the current UTC time and endTime has no
        // effect.
        SYSTEMTIME now;
        GetSystemTime(&now);
        e->start = now;
        e->end = now;
    }
    return e;
}

// A null user changes nothing at all, while a null comment keeps the present one.
void CHisList::SetEntryTexts(int action, const char* user, const char* comment)
{
    if (!ValidAction(action) || user == nullptr)
        return;
    sHisEntry* e = MarkUsed(action);
    CopyText(e->user, sizeof e->user, user, 259);
    if (comment)
        CopyText(e->comment, sizeof e->comment, comment, 259);
}

void CHisList::ClearEntry(int action)
{
    if (!ValidAction(action))
        return;
    sHisEntry& e = m_entries[size_t(action)];
    if (e.action > 0)
        m_entries[0].reserved--;
    std::memset(&e, 0, sizeof e);
}

// Index 0 is allowed here, which gives access to the counter element.
sHisEntry* CHisList::GetEntry(int index)
{
    if (index < 0 || index >= kEntryCount)
        AfxThrowInvalidArgException();
    return &m_entries[size_t(index)];
}

const sHisEntry* CHisList::GetEntry(int index) const
{
    if (index < 0 || index >= kEntryCount)
        AfxThrowInvalidArgException();
    return &m_entries[size_t(index)];
}

void CHisList::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(DWORD(m_entries.size()));
        ar.Write(m_entries.data(), UINT(sizeof(sHisEntry) * m_entries.size()));
        return;
    }
    const DWORD count = ar.ReadCount();
    // The list always has 20 elements; a stored count is taken as far as it goes
    // and every announced byte must be there.
    std::vector<sHisEntry> read;
    for (DWORD i = 0; i < count; ++i)
    {
        sHisEntry e;
        if (ar.Read(&e, sizeof e) != sizeof e)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        read.push_back(e);
    }
    // Copied after all elements have been read, so a truncated archive throws with the table
    // unchanged. With a stored count of 5, elements 5 and up keep their present content.
    for (size_t i = 0; i < read.size() && i < m_entries.size(); ++i)
        m_entries[i] = read[i];
}
