/*
 * Walks the records of a pool's files: all in file order, those at requested positions, one stream
 * along its links, or several streams merged. A step sets m_fileIndex, m_position and m_header to
 * the record and leaves its file at the payload, which ReadPayload, ReadPayloadInto or ReadObject
 * fetch and SkipPayload passes. An m_fileIndex equal to FileCount means that the walk is over.
 * Streams are matched across files by key, and their id is looked up anew in each file. The
 * constructors compute the expected total and reset, so a walk can start at once.
 */
#include "libraries/genbin2/FileIterator.h"

#include <algorithm>

#include "libraries/genbin2/File.h"
#include "libraries/genbin2/FilePool.h"

namespace Rux::GenBin2
{

// ------------------------------------------------------------ base

CFileIterator::CFileIterator(FilePool* pool) : m_pool(pool)
{}

// Summed from the stream entries, without reading a record; a file that lacks the key adds
// nothing.
uint32_t CFileIterator::CountOfKey(const StreamKey& key) const
{
    uint32_t total = 0;
    for (uint32_t i = 0; i < FileCount(); ++i)
        if (const File* file = m_pool->At(i))
            if (const auto entry = file->FindStream(key))
                total += entry->recordCount;
    return total;
}

RecordLocation CFileIterator::GetRecordLocation() const
{
    return {m_fileIndex, m_position, m_header, nullptr};
}

// Reads from where the file stands, so it belongs right after the step that read the header; a
// second call would read on into what follows the payload. An empty payload succeeds without a
// read.
bool CFileIterator::ReadPayload()
{
    File* file = CurrentFile();
    if (!file)
        return false;
    m_payload.resize(m_header.payloadSize); // every byte is read over
    return m_header.payloadSize == 0 || file->ReadBytes(m_payload.data(), m_header.payloadSize);
}

// Straight into out: only the bytes by which out grows are cleared first,
// and a gatherer hands in buffers that held payloads of the same kinds.
bool CFileIterator::ReadPayloadInto(std::vector<char>& out)
{
    // Emptied so that an earlier payload does not pass for that of the current record.
    m_payload.clear();
    File* file = CurrentFile();
    if (!file)
        return false;
    out.resize(m_header.payloadSize);
    return m_header.payloadSize == 0 || file->ReadBytes(out.data(), m_header.payloadSize);
}

// The object must have been made for this record type. The payload is read before the meta lookup,
// so a failure from there on leaves the payload already passed.
bool CFileIterator::ReadObject(void* object)
{
    if (!object || m_fileIndex >= FileCount())
        return false;
    File* file = CurrentFile();
    if (!file || !ReadPayload())
        return false;
    ::Json::Value* meta = file->GetStreamMeta(m_header.streamId);
    if (!meta)
        return false;
    return file->GetFormat()->Decode(object, m_header.recordType, m_header.recordVersion, m_payload, *meta);
}

// A walk over all records finds the next header by where the file stands, so a payload that is not
// read has to be passed. The stream walks seek to each record and do not depend on this.
bool CFileIterator::SkipPayload()
{
    File* file = CurrentFile();
    if (!file)
        return false;
    m_payload.clear();
    return file->SeekForward(m_header.payloadSize);
}

// ------------------------------------------------------------ all records

CFileIteratorAll::CFileIteratorAll(FilePool* pool) : CFileIterator(pool)
{
    m_expectedTotal = GetTotalCount();
    // A constructor does not reach the overrides of a derived class, so a derived iterator has to
    // reset itself once its own members exist.
    CFileIteratorAll::Reset();
}

// Places every file it can, because StepInFiles enters the next file without placing it. Going
// down, the last success is the lowest index: if file 0 of three fails, m_fileIndex ends at 1.
bool CFileIteratorAll::Reset()
{
    m_visited = 0;
    m_fileIndex = FileCount();
    for (uint32_t i = FileCount(); i-- > 0;)
    {
        File* file = UseFile(i);
        if (file && file->SeekToDataStart())
        {
            m_fileIndex = i;
            m_position = file->GetPosition();
        }
    }
    return m_fileIndex < FileCount();
}

// Steps to the next header in file order. skip is the distance from the file's position to that
// header, such as a payload not yet read; with 0 the file must stand at a header. count decides
// whether the step adds to m_visited.
bool CFileIteratorAll::StepInFiles(bool count, uint32_t skip)
{
    if (File* file = skip != 0 ? CurrentFile() : nullptr)
    {
        uint32_t at = 0;
        // Skip and header are taken in one move if possible; otherwise a seek makes the skip and
        // the loop finds the header.
        if (file->SkipToHeldHeader(skip, m_header, at))
        {
            m_position = at;
            if (count)
                ++m_visited;
            return true;
        }
        file->SeekForward(skip);
    }
    while (m_fileIndex < FileCount())
    {
        File* file = CurrentFile();
        uint32_t at = 0;
        if (file && file->SkipToHeldHeader(0, m_header, at))
        {
            m_position = at;
            if (count)
                ++m_visited;
            return true;
        }
        if (file && file->IsOpen())
        {
            // Taken before the read moves the position. The header goes into a local first, so a
            // failed read does not overwrite the last record's header.
            const uint32_t at = file->GetPosition();
            RecordHeader header;
            if (file->ReadRecordHeader(header))
            {
                m_position = at;
                m_header = header;
                if (count)
                    ++m_visited;
                return true;
            }
        }
        ++m_fileIndex; // the next file stands at its data start
    }
    return false;
}

bool CFileIteratorAll::Next()
{
    return StepInFiles(true);
}

File::Window CFileIteratorAll::GetHeldWindow()
{
    File* file = m_fileIndex < FileCount() ? CurrentFile() : nullptr;
    return file ? file->HeldWindow() : File::Window{};
}

// Commits a step the caller made by searching the held window itself. offset counts from the
// window's start: with a window at 1000 and offset 200 the record's position is 1200, and the file
// moves on by 200 plus the header's size, to the payload. The window must still start where the
// file stands.
void CFileIteratorAll::Land(const File::Window& window, uint64_t offset, const RecordHeader& header, uint32_t visited)
{
    File* file = CurrentFile();
    if (!file)
        return;
    m_payload.clear();
    file->AdvanceHeld(uint32_t(offset + sizeof header));
    m_header = header;
    m_position = uint32_t(window.position + offset);
    if (m_countsVisits)
        m_visited += visited;
}

uint32_t CFileIteratorAll::GetTotalCount()
{
    uint32_t total = 0;
    for (uint32_t i = 0; i < FileCount(); ++i)
        if (const File* file = m_pool->At(i))
            for (const StreamEntry& entry : file->GetStreams())
                total += entry.recordCount;
    return total;
}

// ------------------------------------------------------------ requested records

CFileIterateRequestedRecords::CFileIterateRequestedRecords(FilePool* pool, Requests requests) : CFileIteratorAll(pool)
{
    // m_visited counts requested records here, in NextRequested; Land must not add to it.
    m_countsVisits = false;
    SetRequests(std::move(requests));
}

// Sorts the positions so that each file is visited front to back. Duplicates stay: 900, 100, 100
// is walked as 100, 100, 900 and counts as 3. Reset must follow, as m_entry may still point into
// the replaced list.
void CFileIterateRequestedRecords::SetRequests(Requests requests)
{
    m_requests = std::move(requests);
    uint32_t total = 0;
    for (auto& [file, positions] : m_requests)
    {
        std::sort(positions.begin(), positions.end());
        total += uint32_t(positions.size());
    }
    Reset();
    m_expectedTotal = total;
}

// Picks the first entry that has positions; no file is moved before NextRequested seeks.
bool CFileIterateRequestedRecords::Reset()
{
    m_visited = 0;
    m_indexInEntry = 0;
    m_entry = std::find_if(m_requests.begin(), m_requests.end(), [](const auto& e) { return !e.second.empty(); });
    if (m_entry == m_requests.end())
    {
        m_fileIndex = FileCount();
        return false;
    }
    m_fileIndex = m_entry->first;
    return true;
}

// Steps to the record behind the current one, requested or not. NextRequested seeks by position,
// so such steps in between do not disturb it.
bool CFileIterateRequestedRecords::Next()
{
    return StepInFiles(false);
}

// If 100, 200 and 300 are requested and the one at 200 cannot be read, this gives 100 and goes on
// to the next file, so m_visited can end below m_expectedTotal.
bool CFileIterateRequestedRecords::NextRequested()
{
    while (m_entry != m_requests.end())
    {
        const std::vector<uint32_t>& positions = m_entry->second;
        if (m_indexInEntry < positions.size())
        {
            const uint32_t position = positions[m_indexInEntry++];
            File* file = UseFile(m_entry->first);
            RecordHeader header;
            if (file && file->SeekToRecord(position) && file->ReadRecordHeader(header))
            {
                m_fileIndex = m_entry->first;
                m_position = position;
                m_header = header;
                ++m_visited;
                return true;
            }
        }
        // Used up, or a position without a record: the rest of this file's
        // requests are skipped.
        ++m_entry;
        m_indexInEntry = 0;
        if (m_entry != m_requests.end())
            m_fileIndex = m_entry->first;
    }
    m_fileIndex = FileCount();
    return false;
}

// ------------------------------------------------------------ one stream

CFileIteratorStream::CFileIteratorStream(FilePool* pool, const StreamKey& key) : CFileIterator(pool)
{
    SetKey(key);
}

CFileIteratorStream::CFileIteratorStream(FilePool* pool, uint32_t streamId) : CFileIterator(pool)
{
    SetStreamId(streamId);
}

// Keeps the entry of the first file that has the stream, to which Reset returns; Next looks up
// those of later files. An unknown key gives an empty walk with an expected total of 0.
void CFileIteratorStream::SetKey(const StreamKey& key)
{
    m_found = false;
    m_entry = StreamEntry{};
    m_entry.key = key;
    for (uint32_t i = 0; i < FileCount() && !m_found; ++i)
        if (const File* file = m_pool->At(i))
            if (const auto entry = file->FindStream(key))
            {
                m_entry = *entry;
                m_firstFile = i;
                m_found = true;
            }
    m_expectedTotal = m_found ? GetTotalCount() : 0;
    Reset();
}

// The id serves just to learn the key. SetKey then searches from file 0 again, so the walk may
// begin in an earlier file that has the key under another id.
void CFileIteratorStream::SetStreamId(uint32_t streamId)
{
    for (uint32_t i = 0; i < FileCount(); ++i)
        if (const File* file = m_pool->At(i))
            if (const auto entry = file->FindStreamById(streamId))
            {
                SetKey(entry->key);
                return;
            }
    m_found = false;
    m_entry = StreamEntry{};
    m_expectedTotal = 0;
    Reset();
}

bool CFileIteratorStream::Reset()
{
    m_visited = 0;
    m_header = RecordHeader{};
    if (!m_found)
    {
        m_fileIndex = FileCount();
        return false;
    }
    m_fileIndex = m_firstFile;
    m_currentId = m_entry.id;
    m_nextPosition = m_entry.firstPosition;
    return true;
}

// Follows the links, where 0 means no further record: from firstPosition 100, with a next of 500
// there and of 0 at 500, it gives 100 and 500, then turns to later files. A link that cannot be
// read or leads to another stream's record ends the chain like a 0.
bool CFileIteratorStream::Next()
{
    while (m_fileIndex < FileCount())
    {
        if (m_nextPosition != 0)
        {
            File* file = CurrentFile();
            RecordHeader header;
            if (file && file->SeekToRecord(m_nextPosition) && file->ReadRecordHeader(header) &&
                header.streamId == uint16_t(m_currentId))
            {
                m_position = m_nextPosition;
                m_header = header;
                m_nextPosition = header.next;
                ++m_visited;
                return true;
            }
        }
        // The chain ends in this file: on to the next file that has the stream.
        m_nextPosition = 0;
        while (++m_fileIndex < FileCount())
        {
            const File* file = m_pool->At(m_fileIndex);
            const auto entry = file ? file->FindStream(m_entry.key) : std::nullopt;
            if (entry && entry->firstPosition != 0)
            {
                // The check of each header needs this file's own id. m_entry keeps the first
                // file's entry for Reset.
                m_currentId = entry->id;
                m_nextPosition = entry->firstPosition;
                break;
            }
        }
    }
    return false;
}

uint32_t CFileIteratorStream::GetTotalCount()
{
    return m_found ? CountOfKey(m_entry.key) : 0;
}

// ------------------------------------------------------------ several streams

CFileIteratorMultiStream::CFileIteratorMultiStream(FilePool* pool, const std::vector<StreamEntry>& entries)
    : CFileIterator(pool)
{
    // Just the key matters, as Reset looks the stream up again from file 0 on. A stream given
    // twice gets two cursors, and its records then come twice.
    for (const StreamEntry& entry : entries)
        m_cursors.push_back({entry, 0, {}});
    m_expectedTotal = GetTotalCount();
    Reset();
}

CFileIteratorMultiStream::CFileIteratorMultiStream(FilePool* pool, const std::vector<StreamKey>& keys)
    : CFileIterator(pool)
{
    // File 0 decides: a key it lacks gets no cursor.
    if (const File* first = FileCount() ? m_pool->At(0) : nullptr)
        for (const StreamKey& key : keys)
            if (const auto entry = first->FindStream(key))
                m_cursors.push_back({*entry, 0, {}});
    m_expectedTotal = GetTotalCount();
    Reset();
}

CFileIteratorMultiStream::CFileIteratorMultiStream(FilePool* pool, uint32_t streamType) : CFileIterator(pool)
{
    if (const File* first = FileCount() ? m_pool->At(0) : nullptr)
        for (const StreamEntry& entry : first->GetStreamsOfType(streamType))
            m_cursors.push_back({entry, 0, {}});
    m_expectedTotal = GetTotalCount();
    Reset();
}

void CFileIteratorMultiStream::PlaceFrom(Cursor& cursor, uint32_t fileIndex)
{
    cursor.header = RecordHeader{};
    for (cursor.fileIndex = fileIndex; cursor.fileIndex < FileCount(); ++cursor.fileIndex)
    {
        const File* file = m_pool->At(cursor.fileIndex);
        const auto entry = file ? file->FindStream(cursor.entry.key) : std::nullopt;
        if (entry && entry->firstPosition != 0)
        {
            cursor.entry = *entry;
            cursor.header.next = entry->firstPosition;
            return;
        }
    }
}

bool CFileIteratorMultiStream::Reset()
{
    m_visited = 0;
    m_fileIndex = FileCount();
    bool placed = false;
    for (Cursor& cursor : m_cursors)
    {
        PlaceFrom(cursor, 0);
        if (cursor.fileIndex < FileCount())
        {
            placed = true;
            m_fileIndex = std::min(m_fileIndex, cursor.fileIndex);
        }
    }
    return placed;
}

// Merges the chains by taking the cursor with the lowest file, then the lowest position: of file 0
// at 300, file 0 at 120 and file 1 at 40, the second is chosen. As long as links lead forward,
// records come in the order they lie in the files.
bool CFileIteratorMultiStream::Next()
{
    for (;;)
    {
        size_t chosen = m_cursors.size();
        for (size_t i = 0; i < m_cursors.size(); ++i)
        {
            const Cursor& c = m_cursors[i];
            if (c.header.next == 0 || c.fileIndex >= FileCount())
                continue;
            if (chosen == m_cursors.size() || c.fileIndex < m_cursors[chosen].fileIndex ||
                (c.fileIndex == m_cursors[chosen].fileIndex && c.header.next < m_cursors[chosen].header.next))
                chosen = i;
        }
        if (chosen == m_cursors.size())
        {
            m_fileIndex = FileCount();
            return false;
        }
        Cursor& cursor = m_cursors[chosen];
        File* file = UseFile(cursor.fileIndex);
        const uint32_t at = cursor.header.next;
        RecordHeader header;
        if (!file || !file->SeekToRecord(at) || !file->ReadRecordHeader(header) ||
            header.streamId != uint16_t(cursor.entry.id))
        {
            // A broken chain ends the stream in this file.
            PlaceFrom(cursor, cursor.fileIndex + 1);
            continue;
        }
        m_position = at;
        m_header = header;
        // Kept apart from the cursor, which PlaceFrom may move to a later file below while this
        // record still lies here.
        m_fileIndex = cursor.fileIndex;
        m_chosen = chosen;
        ++m_visited;
        cursor.header = header;
        if (header.next == 0)
            PlaceFrom(cursor, cursor.fileIndex + 1);
        return true;
    }
}

// A cursor's key stays the same as it moves on, so the total does not depend on how far the walk
// has come.
uint32_t CFileIteratorMultiStream::GetTotalCount()
{
    uint32_t total = 0;
    for (const Cursor& cursor : m_cursors)
        total += CountOfKey(cursor.entry.key);
    return total;
}

} // namespace Rux::GenBin2
