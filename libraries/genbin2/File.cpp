/*
 * Stores records of many streams in one binary file and reads them back, also from an older
 * layout. The records of a stream are chained by the next and previous positions in their headers;
 * an index record behind the file header holds each stream's first and last position and record
 * count. Opening loads header, index and meta values and mends chains that an interrupted write
 * left open. Appended records gather in memory until the buffer fills or another access needs the
 * file. Closing writes them out, then the meta values, then the index.
 */
#include "libraries/genbin2/File.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace Rux::GenBin2
{

static_assert(std::endian::native == std::endian::little, "the stored layouts are written as memory images");

namespace
{
// Copied with memcpy because a field may lie at an offset where a cast pointer would be
// misaligned. The caller makes sure that the offset plus the size of T stays within raw.
template <class T> T Get(const char* raw, size_t offset)
{
    T value;
    std::memcpy(&value, raw + offset, sizeof value);
    return value;
}

template <class T> void Put(char* raw, size_t offset, T value)
{
    std::memcpy(raw + offset, &value, sizeof value);
}

// Takes the characters up to the first zero, or the whole field when it has none: a 20-byte field
// filled to the end gives 20 characters.
std::string NameFrom(const char* raw, size_t length)
{
    const char* end = static_cast<const char*>(std::memchr(raw, 0, length));
    return std::string(raw, end ? size_t(end - raw) : length);
}
} // namespace

File::File(IFileFormat* format, int ioKind) : File(format, MakeFileIO(ioKind))
{}

// Takes ownership of io, but not of a format passed in. The two typed pointers refer to the same
// back end as m_io, are null where it is of another kind, and own nothing.
File::File(IFileFormat* format, std::unique_ptr<IFileIO> io)
    : m_io(std::move(io)), m_streamIO(dynamic_cast<FileIO_fStream*>(m_io.get())),
      m_mappedIO(dynamic_cast<FileIO_mapped*>(m_io.get())), m_format(format)
{
    // Without a format a DummyFormatter is created, so later code can use m_format without a null
    // test. m_ownsFormat also makes CheckFormat accept any format name.
    if (!m_format)
    {
        m_format = new DummyFormatter();
        m_ownsFormat = true;
    }
    ResetHeader();
}

File::~File()
{
    // Closing has to come first: it may still write gathered records, meta values and the index
    // through m_io.
    Close();
    m_streamIO = nullptr;
    m_mappedIO = nullptr;
    m_io.reset();
    if (m_ownsFormat)
        delete m_format;
}

// Describes a new file: layout version 2 under the id and name of this object's format.
void File::ResetHeader()
{
    m_header = FileHeader{};
    m_header.formatId = m_format->GetId();
    m_header.formatName = m_format->GetName();
    m_header.fileVersion = 2;
}

// ------------------------------------------------------------ open and close

bool File::Open(const std::string& path, int mode, bool truncate)
{
    // The earlier file is closed before any state is reset, so its gathered records, meta values
    // and index are still stored.
    if (IsOpen())
        Close();
    m_mode = mode;
    m_atEnd = false;
    m_changed = false;
    m_nextLinks.clear();
    bool ok = false;
    if (m_io && mode >= kWrite && mode <= kRawRead)
    {
        // Decoding a damaged index can throw; for the caller that is a failed open like any other.
        try
        {
            ok = OpenAs(path, mode, truncate);
        }
        catch (const std::exception&)
        {
            ok = false;
        }
    }
    if (!ok)
    {
        // A refused file is left exactly as it was: nothing is written.
        if (m_io && m_io->IsOpen())
            m_io->Close();
        // Gathered records and links are dropped, not written, and kClosed keeps Reopen from
        // trying this file again.
        m_writerLock.Release();
        m_appendBuffer.clear();
        m_pendingLinks.clear();
        m_mode = kClosed;
        m_atEnd = false;
        m_index.Clear();
        m_meta.Clear();
    }
    return ok;
}

bool File::OpenAs(const std::string& path, int mode, bool truncate)
{
    bool existed = false;
    if (mode == kWrite)
    {
        if (!m_io->Open(path, false, truncate, existed))
            return false;
        RefreshFileSize();
        // Advisory: other writers are not refused, as the share mode allowed
        // them; a program that denies writers sees the lock.
        m_writerLock.AcquireForWriting(path);
        // An empty file has no header to continue, so it is started like a new one even if it
        // existed.
        if (existed && !truncate && m_fileSize > 0)
            return TakeOver();
        return StartAnew();
    }
    if (!m_io->Open(path, true, false, existed))
        return false;
    RefreshFileSize();
    // Raw reading stops here with none of the contents checked; ReadHeaderAndIndex can load them
    // later.
    if (mode == kRawRead)
        return true;
    // The order matters: the header gives the version and the place of the index, the index gives
    // the streams to recover, and only recovered positions lead to the meta record. An index
    // without streams fails here, while TakeOver accepts one.
    return ReadFileHeader(m_header) && CheckFormat() && ReadStreamIndex() && RecoverStreams(false) && ReadStreamMeta();
}

// An existing file is continued only when everything of it reads well; a
// file of another format, an unreadable one or a version-1 file is refused
// rather than overwritten.
bool File::TakeOver()
{
    if (!ReadFileHeader(m_header) || m_header.fileVersion != 2 || !CheckFormat())
        return false;
    // An index without streams is accepted, since a file may have been closed before its first
    // record was written.
    if (!LoadStreamIndex() || !RecoverStreams(true) || !ReadStreamMeta())
        return false;
    // A file that ended before its index record was whole gets it now, so
    // that records go behind it.
    if (m_fileSize < uint64_t(kFileHeaderSize) + sizeof(RecordHeader) + kStreamIndexPayloadSize && !WriteStreamIndex())
        return false;
    uint64_t end = 0;
    return SeekEndForAppend(end);
}

bool File::StartAnew()
{
    ResetHeader();
    m_index.Clear();
    m_meta.Clear();
    // The header goes out first. WriteStreamIndex then puts the index behind it and writes the
    // header again once it has filled in an index position of 0.
    const bool ok = WriteFileHeader();
    WriteStreamIndex();
    m_io->Flush();
    return ok;
}

// Mode, header, index and meta values stay in memory after closing: Reopen needs the mode, and
// FileInfo can still list the streams.
void File::Close()
{
    if (!IsOpen())
        return;
    // Saved for Reopen before the writes below move the position.
    m_savedPosition = GetPosition();
    WriteOutAppends();
    if (m_mode == kWrite && m_changed)
    {
        // Meta before index: storing the meta values can create or move their record, and the
        // index must hold the place where it ended up.
        WriteStreamMeta();
        WriteStreamIndex();
    }
    m_io->Close();
    m_writerLock.Release();
    m_atEnd = false;
}

bool File::Reopen()
{
    if (IsOpen())
        return true;
    if (m_mode == kClosed || !m_io)
        return false;
    // Opens without truncating and loads everything again from the file, then returns to the
    // position held at Close.
    if (!Open(m_io->GetFileName(), m_mode, false))
        return false;
    return Seek(m_savedPosition);
}

bool File::Flush(bool writeIndex)
{
    if (!IsOpen())
        return false;
    bool ok = WriteOutAppends();
    if (writeIndex && IsWritable() && m_changed)
    {
        // Each call stands to the left of ok, so an earlier failure does not keep the later parts
        // from being written.
        ok = WriteStreamMeta() && ok;
        ok = WriteStreamIndex() && ok;
    }
    return m_io->Flush() && ok;
}

// ------------------------------------------------------------ header, index, meta

bool File::ReadFileHeader(FileHeader& header)
{
    // Tells the two layouts apart by trying the newer one first, which has a 1 in the first four
    // bytes and a version of 2 or more at 28. Otherwise the start is read again as version 1,
    // which begins with the 20-byte name and has its version at 24.
    header = FileHeader{};
    if (!Seek(0))
        return false;
    char raw[kFileHeaderSize];
    if (ReadBytes(raw, kFileHeaderSize) && Get<int32_t>(raw, 0) == 1 && Get<int32_t>(raw, 28) >= 2)
    {
        header.formatId = Get<int32_t>(raw, 4);
        header.formatName = NameFrom(raw + 8, 20);
        header.fileVersion = Get<int32_t>(raw, 28);
        header.streamIndexPosition = Get<uint32_t>(raw, 32);
        header.formatData.assign(raw + 36, raw + 36 + kFormatDataSize);
        return true;
    }
    if (!Seek(0) || !ReadBytes(raw, kVersion1FileHeaderSize))
        return false;
    const int32_t version = Get<int32_t>(raw, 24);
    const uint64_t indexPosition = Get<uint64_t>(raw, 28);
    // Version 1 stores the index position in 64 bits. Values from 512 up are refused, so the cast
    // to 32 bits below loses nothing.
    if (version != 1 || indexPosition >= 512)
        return false;
    header.formatName = NameFrom(raw, 20);
    header.formatId = Get<int32_t>(raw, 20);
    header.fileVersion = 1;
    header.streamIndexPosition = uint32_t(indexPosition);
    header.formatData.assign(raw + 36, raw + 36 + kVersion1FormatDataSize);
    return true;
}

bool File::WriteFileHeader()
{
    if (!IsWritable() || !Seek(0))
        return false;
    char raw[kFileHeaderSize] = {};
    Put<int32_t>(raw, 0, 1);
    Put<int32_t>(raw, 4, m_header.formatId);
    // The buffer starts as zeros and at most 19 of the 20 name bytes are copied, so the stored
    // name ends in a zero; a longer name is cut.
    std::memcpy(raw + 8, m_header.formatName.data(), std::min<size_t>(m_header.formatName.size(), 19));
    Put<int32_t>(raw, 28, m_header.fileVersion);
    Put<uint32_t>(raw, 32, m_header.streamIndexPosition);
    if (!m_header.formatData.empty())
        std::memcpy(raw + 36, m_header.formatData.data(),
                    std::min<size_t>(m_header.formatData.size(), kFormatDataSize));
    if (!WriteBytes(raw, kFileHeaderSize))
        return false;
    // The header is also rewritten in files that are already longer, and then the known size must
    // not shrink.
    m_fileSize = std::max<uint64_t>(m_fileSize, kFileHeaderSize);
    return true;
}

bool File::CheckFormat() const
{
    if (m_header.fileVersion < 1 || m_header.fileVersion > 2)
        return false;
    // The name decides, not the id. When the caller gave no format, any name passes.
    return m_ownsFormat || m_header.formatName == m_format->GetName();
}

bool File::LoadStreamIndex()
{
    // Cleared first, so that a failure or an exception below leaves an empty index and not the old
    // one. The decoded index replaces it only once it is whole.
    m_index.Clear();
    if (m_header.fileVersion == 0 || m_header.formatName.empty())
    {
        if (!ReadFileHeader(m_header))
            return false;
    }
    if (m_header.fileVersion > 3)
        return false;
    // Position 0 means that no index has been stored yet: an empty index, not an error.
    if (m_header.streamIndexPosition == 0)
        return true;
    RecordHeader header;
    if (!ReadHeaderAt(m_header.streamIndexPosition, header) || !ReadPayload(header))
        return false;
    StreamIndex loaded;
    if (m_header.fileVersion == 1)
    {
        Rux::ByteVectorArchive archive(std::as_const(m_buffer));
        loaded.LoadVersion1(archive);
    }
    else
        Rux::deserialize_from_bytes(loaded, m_buffer);
    m_index = std::move(loaded);
    return true;
}

bool File::ReadStreamIndex()
{
    return LoadStreamIndex() && !m_index.IsEmpty();
}

// Serves files opened for raw reading, whose open loads neither. It runs outside the handler in
// Open, so exceptions from decoding are caught here.
bool File::ReadHeaderAndIndex()
{
    try
    {
        return IsOpen() && ReadFileHeader(m_header) && LoadStreamIndex();
    }
    catch (const std::exception&)
    {
        m_index.Clear();
        return false;
    }
}

// Writes the index record to its fixed place right behind the file header, over the earlier one,
// so saving it repeatedly does not make the file grow.
bool File::WriteStreamIndex()
{
    if (!IsWritable())
        return false;
    const uint32_t at = GetFileHeaderSize();
    if (!Seek(at))
        return false;
    // A vector of its own and not m_buffer: AppendObject hands the bytes in m_buffer to
    // AppendRecord, which may write the index before it copies them.
    std::vector<char> payload;
    Rux::serialize_to_bytes(payload, m_index, 1024);
    RecordHeader header;
    header.payloadSize = uint32_t(payload.size());
    header.recordType = kStreamIndexRecordType;
    header.recordVersion = uint8_t(m_header.fileVersion);
    bool ok = WriteRecordHeader(header) && WriteBytes(payload.data(), uint32_t(payload.size()));
    if (ok)
        m_fileSize = std::max<uint64_t>(m_fileSize, at + sizeof header + payload.size());
    // Only a file without an index position has something new to record, so later index writes
    // leave the file header alone.
    if (ok && m_header.streamIndexPosition == 0)
    {
        m_header.streamIndexPosition = at;
        ok = WriteFileHeader();
    }
    uint64_t end = 0;
    // Appends go out at the current position, which now lies behind the index, so it is taken back
    // to the end of the file.
    if (!m_atEnd)
        SeekEndForAppend(end);
    return ok;
}

bool File::ReadStreamMeta()
{
    m_meta.Clear();
    const StreamEntry* entry = m_index.FindByKey(kMetaStreamKey);
    // No meta stream, or one without a record, simply means that there are no meta values.
    if (!entry || entry->firstPosition == 0)
        return true;
    RecordHeader header;
    if (!ReadHeaderAt(entry->firstPosition, header) || !ReadPayload(header))
        return false;
    try
    {
        StreamMeta loaded;
        Rux::deserialize_from_bytes(loaded, m_buffer);
        m_meta = std::move(loaded);
    }
    catch (const Rux::IArchiveException&)
    {
        return false;
    }
    return true;
}

bool File::WriteStreamMeta()
{
    if (!IsWritable())
        return false;
    if (m_meta.IsEmpty())
        return true;
    std::vector<char> payload;
    Rux::serialize_to_bytes(payload, m_meta, 1024);
    // Position 0 makes WriteRecord replace the stream's first record, or append one if there is
    // none, so the meta values are kept in a single record.
    return WriteRecord(kMetaStreamKey, kStreamMetaRecordType, 0, 0, payload.data(), uint32_t(payload.size()));
}

// The first and last record header of every stream, read in file order
// before the streams are followed: read stream by stream they alternate
// between the front and the back of the file, and each read outside the
// bytes held costs the stream back end a seek and a refill.
struct File::HeadersRead
{
    // Position and the header read there; none where the read failed.
    std::vector<std::pair<uint32_t, std::optional<RecordHeader>>> headers;

    // There are three outcomes: null when the position was not read ahead, a pointer to an empty
    // optional when reading there failed, and otherwise one to the header. The binary search
    // relies on headers being sorted by position.
    const std::optional<RecordHeader>* Find(uint32_t position) const
    {
        const auto found = std::lower_bound(headers.begin(), headers.end(), position,
                                            [](const auto& h, uint32_t p) { return h.first < p; });
        return found != headers.end() && found->first == position ? &found->second : nullptr;
    }
    // A link changed at a position: its header is read again when asked.
    void Forget(uint32_t position)
    {
        const auto found = std::lower_bound(headers.begin(), headers.end(), position,
                                            [](const auto& h, uint32_t p) { return h.first < p; });
        if (found != headers.end() && found->first == position)
            headers.erase(found);
    }
};

// A failure met while reading ahead is answered from memory too, without trying the file again.
// Positions that were not read ahead go to the file.
bool File::ReadHeaderAt(uint32_t position, RecordHeader& header, const HeadersRead& read)
{
    if (const std::optional<RecordHeader>* known = read.Find(position))
    {
        if (*known)
            header = **known;
        return known->has_value();
    }
    return ReadHeaderAt(position, header);
}

// Each stream is followed from its last record in the index along the next
// links written since; a link to a record that is not wholly in the file (a
// torn write) ends the stream there, and in write mode the link is cleared.
bool File::RecoverStreams(bool repair)
{
    if (m_header.fileVersion != 2)
        return true;
    HeadersRead read;
    // A copy, because the loop further down updates the index while it goes through the entries.
    const std::vector<StreamEntry> entries = m_index.All();
    std::vector<uint32_t> ends;
    ends.reserve(2 * entries.size());
    for (const StreamEntry& entry : entries)
        for (const uint32_t position : {entry.firstPosition, entry.lastPosition})
            if (position != 0)
                ends.push_back(position);
    // Sorted for the search in HeadersRead, and read once each: one stream from 600 to 900 and
    // another with its only record at 700 give reads at 600, 700 and 900.
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    read.headers.reserve(ends.size());
    for (const uint32_t position : ends)
    {
        RecordHeader header;
        read.headers.emplace_back(position, ReadHeaderAt(position, header) ? std::optional(header) : std::nullopt);
    }
    for (const StreamEntry& entry : entries)
    {
        const uint16_t id = uint16_t(entry.id);
        uint32_t first = entry.firstPosition;
        uint32_t last = entry.lastPosition;
        uint32_t count = entry.recordCount;
        RecordHeader header;
        const auto belongs = [&](uint32_t position, RecordHeader& h) {
            return ReadHeaderAt(position, h, read) && h.streamId == id;
        };
        // Without a readable first record of this stream there is no chain to follow, so the entry
        // is emptied.
        if (first == 0 || !belongs(first, header))
        {
            first = last = count = 0;
        }
        else
        {
            uint32_t position = last;
            if (position == 0 || !belongs(position, header))
            {
                // The last record cannot serve as a start, so the chain is walked from the first
                // one and counted anew. The failed test may have left another stream's header in
                // header, hence the second read of the first record.
                position = first;
                count = 1;
                belongs(first, header);
            }
            // Each record takes at least a header, so a walk with more steps than this must be
            // going round in a loop.
            uint64_t guard = m_fileSize / sizeof(RecordHeader) + 1;
            while (header.next != 0 && guard-- > 0)
            {
                RecordHeader next;
                // If the index ends at 900 with 5 records, a link from 900 to 1200 counts only
                // when the record at 1200 is of the same stream and names 900 as its previous one.
                // Then last becomes 1200 and count 6.
                if (!belongs(header.next, next) || next.previous != position)
                {
                    SetNextLink(position, 0, repair);
                    // The header held in memory still carries the link that was just cleared.
                    read.Forget(position);
                    break;
                }
                position = header.next;
                header = next;
                ++count;
            }
            last = position;
        }
        if (first != entry.firstPosition || last != entry.lastPosition || count != entry.recordCount)
        {
            m_index.Update(entry.id, first, last, count);
            if (repair)
                m_changed = true;
        }
    }
    LinkRecordsPastTheEnds(repair, read);
    return true;
}

// Repaired on disk when writing; a reader keeps the repaired link in memory
// so that its walks agree with its index.
void File::SetNextLink(uint32_t position, uint32_t next, bool onDisk)
{
    // The links kept in m_nextLinks take effect in ReadRecordHeaderOutside, which puts them over
    // the ones it reads from the file.
    if (onDisk)
        SetLink(position, true, next);
    else
        m_nextLinks[position] = next;
}

// A record written after its stream's last known record but never linked to
// it (the process ended between the two writes) is found by walking the
// records behind the furthest known one: it joins its stream when it names
// that stream's last record as its previous one.
void File::LinkRecordsPastTheEnds(bool repair, const HeadersRead& read)
{
    // The walk has to start on a record boundary: behind the index record or behind the furthest
    // last record, whichever is later. From there the payload size of each header leads to the
    // next header.
    uint64_t scan = uint64_t(m_header.streamIndexPosition) + sizeof(RecordHeader) + kStreamIndexPayloadSize;
    for (const StreamEntry& entry : m_index.All())
    {
        RecordHeader header;
        if (entry.lastPosition != 0 && ReadHeaderAt(entry.lastPosition, header, read))
            scan = std::max<uint64_t>(scan, uint64_t(entry.lastPosition) + sizeof header + header.payloadSize);
    }
    while (scan + sizeof(RecordHeader) <= m_fileSize && scan < kPositionLimit)
    {
        RecordHeader header;
        if (!ReadHeaderAt(uint32_t(scan), header))
            break;
        // Zeros are no record (a sparse or preallocated tail): nothing follows.
        if (header.streamId == 0 && header.payloadSize == 0 && header.recordType == 0 && header.next == 0 &&
            header.previous == 0)
            break;
        const uint32_t at = uint32_t(scan);
        // Advanced before the tests below, so that a record passed over does not hold up the walk.
        scan += sizeof header + uint64_t(header.payloadSize);
        const StreamEntry* entry = header.streamId ? m_index.FindById(header.streamId) : nullptr;
        // A record that WriteRecord moved out of the middle of its stream can also lie behind the
        // stream's last one. It carries a next link, so it is recognised as already chained and
        // passed over.
        if (!entry || header.recordType == kFreedRecordType || header.previous != entry->lastPosition ||
            header.next != 0)
            continue;
        // Copied because Update changes the entry. The next turn looks the stream up afresh, so
        // lost records in a row can all join: with the last at 900, one at 1200 naming 900, then
        // one at 1500 naming 1200.
        const StreamEntry stream = *entry;
        if (stream.lastPosition != 0)
            SetNextLink(stream.lastPosition, at, repair);
        m_index.Update(stream.id, stream.firstPosition ? stream.firstPosition : at, at, stream.recordCount + 1);
        if (repair)
            m_changed = true;
    }
}

// ------------------------------------------------------------ records

// Reads test for pending appends before calling out: a call per header and
// per payload showed in ping iteration.
bool File::ReadRecordHeaderOutside(RecordHeader& header)
{
    if (!IsOpen() || (!m_appendBuffer.empty() && !WriteOutAppends()))
        return false;
    // Taken before the read, because the size check and the link lookup below go by the place
    // where the header begins.
    const uint64_t at = OnIO([](auto& io) { return io.GetPosition(); });
    RecordHeader read;
    if (m_header.fileVersion == 2)
    {
        if (!ReadBytes(&read, sizeof read) || read.streamId > m_index.LargestId())
            return false;
    }
    else if (m_header.fileVersion == 1)
    {
        char raw[kVersion1RecordHeaderSize];
        if (!ReadBytes(raw, sizeof raw))
            return false;
        // Version 1 gives the payload as two sizes. They are added in 64 bits so that the sum
        // cannot overflow: 100 and 28 give 128, and a negative sum is refused.
        const int64_t size = int64_t(Get<int32_t>(raw, 32)) + int64_t(Get<int32_t>(raw, 36));
        if (size < 0 || size > int64_t(UINT32_MAX))
            return false;
        // Version 1 records carry the second and third part of the stream key in place of an id. A
        // key that the index does not know gives id 0.
        const StreamEntry* entry =
            m_index.FindByKey({kVersion1StreamType, uint32_t(Get<int32_t>(raw, 0)), uint32_t(Get<int32_t>(raw, 4))});
        read.streamId = entry ? uint16_t(entry->id) : 0;
        read.payloadSize = uint32_t(size);
        read.recordType = uint16_t(Get<int32_t>(raw, 8));
        read.recordVersion = uint8_t(Get<int32_t>(raw, 12));
        const uint64_t next = Get<uint64_t>(raw, 16);
        const uint64_t previous = Get<uint64_t>(raw, 24);
        // All bits set means no link in version 1; the common header uses 0 for that.
        read.next = next == UINT64_MAX ? 0 : uint32_t(next);
        read.previous = previous == UINT64_MAX ? 0 : uint32_t(previous);
    }
    else
        return false;
    // The payload must lie in the file; another writer may have grown it.
    if (!RecordFits(at, read.payloadSize))
        return false;
    if (!m_nextLinks.empty())
        if (const auto link = m_nextLinks.find(uint32_t(at)); link != m_nextLinks.end())
            read.next = link->second;
    // Assigned only now, so on failure the caller's header keeps its earlier contents.
    header = read;
    return true;
}

bool File::RecordFitsGrown(uint64_t end)
{
    // A writer's m_fileSize already counts the records it has written or gathered, so a record
    // reaching past it is refused at once. A reader asks for the size again, as the file may have
    // grown since.
    if (m_mode == kWrite)
        return false;
    const uint32_t here = m_io->GetPosition();
    RefreshFileSize();
    m_io->Seek(here, 0);
    return end <= m_fileSize;
}

void File::RefreshFileSize()
{
    if (!m_appendBuffer.empty())
        return; // the size is known while appends gather
    const int64_t here = m_io->Seek(0, 1);
    const int64_t end = m_io->SeekToEnd();
    if (end >= 0)
        m_fileSize = uint64_t(end);
    m_io->Seek(here < 0 ? 0 : here, 0);
    // The position is back where it was, so the next append must seek the end again.
    m_atEnd = false;
}

bool File::WriteRecordHeader(const RecordHeader& header)
{
    if (m_header.fileVersion != 2)
        return false;
    return WriteBytes(&header, sizeof header);
}

// Writes at the current position, after any gathered appends, and leaves m_fileSize alone: callers
// that write past the end raise it themselves.
bool File::WriteBytes(const void* buffer, uint32_t n)
{
    if (!IsWritable())
        return false;
    if (n == 0)
        return true;
    if (!WriteOutAppends())
        return false;
    try
    {
        if (!m_io->Write(buffer, n))
            return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    // Lets Close and Flush know that the meta values and the index have to be stored.
    m_changed = true;
    return true;
}

bool File::WriteZeros(uint32_t n)
{
    // One shared block of zeros is written as often as needed: 150000 bytes go out as 65536, 65536
    // and 18928.
    static const std::vector<char> zeros(65536, 0);
    while (n > 0)
    {
        const uint32_t chunk = std::min<uint32_t>(n, uint32_t(zeros.size()));
        if (!WriteBytes(zeros.data(), chunk))
            return false;
        n -= chunk;
    }
    return true;
}

// Expects the position right behind the header, where reading the header leaves it. The bytes land
// in m_buffer, which the next payload or encoded object overwrites. The header read has checked
// the size against the file, which bounds the allocation.
bool File::ReadPayload(const RecordHeader& header)
{
    m_buffer.resize(header.payloadSize);
    return header.payloadSize == 0 || ReadBytes(m_buffer.data(), header.payloadSize);
}

bool File::ReadHeaderAt(uint32_t position, RecordHeader& header)
{
    return SeekToRecord(position) && ReadRecordHeader(header);
}

// m_atEnd spares the back end a seek for each append. While it holds, m_fileSize also counts bytes
// still in the append buffer, so the position given is where the next record will lie and not the
// end on disk.
bool File::SeekEndForAppend(uint64_t& position)
{
    if (m_atEnd)
    {
        position = m_fileSize;
        return true;
    }
    const int64_t end = m_io->SeekToEnd();
    if (end < 0)
        return false;
    m_fileSize = uint64_t(end);
    m_atEnd = true;
    position = m_fileSize;
    return true;
}

bool File::AppendRecord(const StreamKey& key, uint16_t recordType, uint8_t recordVersion, const void* bytes,
                        uint32_t size)
{
    if (!IsWritable() || (size > 0 && !bytes))
        return false;
    const StreamEntry* existing = m_index.FindByKey(key);
    if (!existing && !CanCreateStream(key))
        return false;
    uint64_t position = 0;
    if (!SeekEndForAppend(position))
        return false;
    // Positions are stored in 32 bits, so the whole record has to stay below kPositionLimit before
    // the cast.
    if (position + size + sizeof(RecordHeader) >= kPositionLimit)
        return false;
    const uint32_t at = uint32_t(position);
    RecordHeader header;
    header.payloadSize = size;
    header.recordType = recordType;
    header.recordVersion = recordVersion;
    if (!existing)
    {
        const StreamEntry* created = m_index.Create(key);
        if (!created)
            return false;
        const uint32_t id = created->id;
        // The entry names a record that is not written yet. Should the process end before it is,
        // RecoverStreams finds no such record at the next open and empties the entry.
        m_index.Update(id, at, at, 1);
        // The index learns of the stream before its first record is written.
        if (!WriteStreamIndex() || !m_io->Flush() || !SeekEndForAppend(position) || position != at)
        {
            // Without a stored index, or with the end of the file elsewhere than at, the entry
            // would lead to the wrong place, so the stream is taken back.
            m_index.EraseById(id);
            return false;
        }
        header.streamId = uint16_t(id);
        return BufferRecord(header, bytes, size) && WriteOutFullAppends();
    }
    const StreamEntry entry = *existing;
    header.streamId = uint16_t(entry.id);
    header.previous = entry.lastPosition;
    // The record is written before anything links to it.
    if (!BufferRecord(header, bytes, size))
        return false;
    bool ok = true;
    // With a buffer that starts at 1000 in the file and a previous record at 1400, the link goes
    // 400 bytes into the buffer plus the offset of next.
    if (entry.lastPosition != 0 && entry.lastPosition >= m_appendStart && !m_appendBuffer.empty())
    {
        // The previous record is still in the append buffer: linked there.
        std::memcpy(m_appendBuffer.data() + (entry.lastPosition - m_appendStart) + offsetof(RecordHeader, next), &at,
                    sizeof at);
    }
    else if (entry.lastPosition != 0)
    {
        // The previous record was handed on: linked there directly, leaving
        // the gathered records where they are. Should the process end before
        // they are written, the open finds the link leading nowhere and
        // clears it.
        m_pendingLinks.emplace_back(entry.lastPosition, at);
        ok = WritePendingLinks();
    }
    m_index.Update(entry.id, entry.firstPosition ? entry.firstPosition : at, at, entry.recordCount + 1);
    return WriteOutFullAppends() && ok;
}

// Appended records gather in memory and reach the back end in large pieces;
// a link to a record still gathered is set there, without a seek. Every
// other access writes them out first.
bool File::BufferRecord(const RecordHeader& header, const void* bytes, uint32_t size)
{
    // The first gathered byte belongs at m_appendStart in the file. SeekEndForAppend has to run
    // before this, so that the back end stands there too.
    if (m_appendBuffer.empty())
        m_appendStart = uint32_t(m_fileSize);
    const char* raw = reinterpret_cast<const char*>(&header);
    m_appendBuffer.insert(m_appendBuffer.end(), raw, raw + sizeof header);
    if (size > 0)
        m_appendBuffer.insert(m_appendBuffer.end(), static_cast<const char*>(bytes),
                              static_cast<const char*>(bytes) + size);
    m_fileSize += sizeof header + size;
    m_changed = true;
    return true;
}

// A full append buffer is written out up to the earliest last record of a
// stream, so that the next record of each stream can still be linked in
// memory; a stream whose last record would hold back more than half of the
// buffer is linked on disk instead.
bool File::WriteOutFullAppends()
{
    if (m_appendBuffer.size() < kAppendBufferSize)
        return true;
    // If the buffer starts at 1000, the file ends at 9000 and two streams have their last records
    // at 7000 and 8500, the 6000 bytes up to 7000 are written and 2000 stay. Streams whose last
    // record was handed on earlier hold nothing back.
    uint64_t keepFrom = m_fileSize;
    for (const StreamEntry& entry : m_index.All())
        if (entry.lastPosition >= m_appendStart)
            keepFrom = std::min<uint64_t>(keepFrom, entry.lastPosition);
    const size_t written = size_t(keepFrom - m_appendStart);
    if (written < kAppendBufferSize / 2)
        return WriteOutAppends();
    bool ok = false;
    try
    {
        ok = m_io->Write(m_appendBuffer.data(), written);
    }
    catch (const std::exception&)
    {
        ok = false;
    }
    if (!ok)
    {
        // Cleared before RefreshFileSize, which does not ask the back end while anything is
        // gathered.
        m_appendBuffer.clear();
        m_atEnd = false;
        RefreshFileSize();
        return false;
    }
    m_appendBuffer.erase(m_appendBuffer.begin(), m_appendBuffer.begin() + long(written));
    // Moved along with the erased bytes, because links in memory are found by their distance from
    // m_appendStart.
    m_appendStart = uint32_t(keepFrom);
    return WritePendingLinks();
}

bool File::WriteOutAppends()
{
    if (m_appendBuffer.empty())
        return true;
    bool ok = false;
    try
    {
        ok = m_io->Write(m_appendBuffer.data(), m_appendBuffer.size());
    }
    catch (const std::exception&)
    {
        ok = false;
    }
    // Emptied on both paths, since RefreshFileSize and WritePendingLinks act on whether anything
    // is still gathered.
    m_appendBuffer.clear();
    if (!ok)
    {
        // What did not reach the file is not in it.
        m_pendingLinks.clear();
        m_atEnd = false;
        RefreshFileSize();
        return false;
    }
    return WritePendingLinks();
}

bool File::WritePendingLinks()
{
    if (m_pendingLinks.empty())
        return true;
    bool ok = true;
    try
    {
        // The seek and the write are tested before ok, so one failed link does not keep the others
        // from being tried.
        for (const auto& [position, next] : m_pendingLinks)
            ok = m_io->Seek(int64_t(position) + int64_t(offsetof(RecordHeader, next)), 0) >= 0 &&
                 m_io->Write(&next, sizeof next) && ok;
        m_pendingLinks.clear();
        // back to where the gathered bytes go next
        const int64_t back = m_appendBuffer.empty() ? int64_t(m_fileSize) : int64_t(m_appendStart);
        ok = m_io->Seek(back, 0) == back && ok;
    }
    catch (const std::exception&)
    {
        m_pendingLinks.clear();
        ok = false;
    }
    // The position is no longer certain, so the next append seeks the end again.
    if (!ok)
        m_atEnd = false;
    return ok;
}

// Replaces a record. One that fits is overwritten in place; a larger one goes to the end of the
// file, and its neighbours or the index are pointed at the new place. Position 0 means the
// stream's first record, and a stream without records gets an append.
bool File::WriteRecord(const StreamKey& key, uint16_t recordType, uint8_t recordVersion, uint32_t position,
                       const void* bytes, uint32_t size)
{
    if (!IsWritable() || (size > 0 && !bytes))
        return false;
    const StreamEntry* existing = m_index.FindByKey(key);
    if (!existing || existing->firstPosition == 0)
        return AppendRecord(key, recordType, recordVersion, bytes, size);
    const StreamEntry entry = *existing;
    const uint32_t at = position ? position : entry.firstPosition;
    RecordHeader old;
    // The caller's position may be out of date, so the record found there must still belong to
    // this stream.
    if (!ReadHeaderAt(at, old) || old.streamId != uint16_t(entry.id))
        return false;
    if (size <= old.payloadSize)
    {
        // The header keeps the old payload size even when fewer bytes are written, because a walk
        // over the file uses it to find the next record.
        old.recordType = recordType;
        old.recordVersion = recordVersion;
        return Seek(at) && WriteRecordHeader(old) && WriteBytes(bytes, size);
    }
    uint64_t end = 0;
    if (!SeekEndForAppend(end) || end + size + sizeof(RecordHeader) >= kPositionLimit)
        return false;
    // Starting from the old header carries over the stream id and both links. After such a move
    // the order in the file is no longer the order in the stream.
    RecordHeader moved = old;
    moved.payloadSize = size;
    moved.recordType = recordType;
    moved.recordVersion = recordVersion;
    if (!WriteRecordHeader(moved) || !WriteBytes(bytes, size))
    {
        m_atEnd = false;
        return false;
    }
    m_fileSize = end + sizeof moved + size;
    const uint32_t newPosition = uint32_t(end);
    uint32_t first = entry.firstPosition;
    uint32_t last = entry.lastPosition;
    bool ok = true;
    // In a chain 600, 900, 1300, replacing 900 by a larger record at 2000 sets next of 600 and
    // previous of 1300 to 2000, while first and last stay. At either end of the chain the index
    // entry changes instead of a neighbour.
    if (old.previous == 0)
        first = newPosition;
    else
        ok = SetLink(old.previous, true, newPosition) && ok;
    if (old.next == 0)
        last = newPosition;
    else
        ok = SetLink(old.next, false, newPosition) && ok;
    m_index.Update(entry.id, first, last, entry.recordCount);
    // The index holds only the ends of a stream, so a move in the middle does not need it written
    // here.
    if (first != entry.firstPosition || last != entry.lastPosition)
        ok = WriteStreamIndex() && m_io->Flush() && ok;
    // Only now that nothing leads to it is the old place given up.
    RecordHeader freed;
    // The payload size is kept so that a walk over the file can step across the place given up.
    freed.payloadSize = old.payloadSize;
    ok = Seek(at) && WriteRecordHeader(freed) && ok;
    return ok;
}

// The index record holds 256 streams; the last place is kept for the meta
// stream, which the file needs at close to store the streams' meta values.
bool File::CanCreateStream(const StreamKey& key) const
{
    // Until the meta stream exists, other keys see one place fewer: with 254 streams 254 + 1 is
    // below 256 and one more is allowed, with 255 only the meta stream still fits.
    const size_t reserved = key == kMetaStreamKey || m_index.FindByKey(kMetaStreamKey) ? 0 : 1;
    return m_index.Count() + reserved < kMaxStreams;
}

// Changes one link in a stored header and leaves the rest as it is: next begins 12 bytes into a
// version 2 record header, previous 16.
bool File::SetLink(uint32_t position, bool next, uint32_t value)
{
    if (!IsWritable() || m_header.fileVersion != 2 || position == 0 ||
        uint64_t(position) + sizeof(RecordHeader) > m_fileSize)
        return false;
    return Seek(position + (next ? 12 : 16)) && WriteBytes(&value, sizeof value);
}

bool File::DeleteCurrentRecord()
{
    if (!IsWritable())
        return false;
    // The position must be at the start of a record header. Reading it gives the payload size,
    // which the freed header keeps while the payload is overwritten with zeros.
    const uint32_t at = GetPosition();
    RecordHeader header;
    if (!ReadRecordHeader(header))
        return false;
    RecordHeader freed;
    freed.payloadSize = header.payloadSize;
    return Seek(at) && WriteRecordHeader(freed) && WriteZeros(header.payloadSize);
}

bool File::RemoveStream(uint32_t id)
{
    const StreamEntry* entry = m_index.FindById(id);
    if (!entry)
        return false;
    // The meta value goes first, because entry points into the index and must not be used after
    // EraseById. The records themselves stay in the file.
    m_meta.Erase(entry->key);
    m_index.EraseById(id);
    m_changed = true;
    return true;
}

bool File::GetHeaderInfo(int32_t& formatId, int32_t& fileVersion, std::string& formatName)
{
    // Reads into a header of its own, so m_header is unchanged, and a failure leaves the three
    // outputs as they were. The file position does move.
    FileHeader header;
    if (!ReadFileHeader(header))
        return false;
    formatId = header.formatId;
    fileVersion = header.fileVersion;
    formatName = header.formatName;
    return true;
}

// ------------------------------------------------------------ positioning

bool File::SeekToDataStart()
{
    // In a version 2 file the first record at this place is the index record.
    return Seek(GetFileHeaderSize());
}

bool File::SeekToNext(const RecordHeader& header)
{
    return header.next != 0 && SeekToRecord(header.next);
}

bool File::SeekToStreamFirst(const StreamKey& key)
{
    const StreamEntry* entry = m_index.FindByKey(key);
    // An empty stream has position 0 here and gives false, just like an unknown one.
    return entry && SeekToRecord(entry->firstPosition);
}

bool File::SeekToStreamLast(const StreamKey& key)
{
    const StreamEntry* entry = m_index.FindByKey(key);
    return entry && SeekToRecord(entry->lastPosition);
}

// Position 0 stands for no record, as the file header lies there.
bool File::SeekToRecord(uint32_t position)
{
    return position != 0 && Seek(position);
}

bool File::SeekBackOverHeader()
{
    const uint32_t here = GetPosition();
    // The comparison keeps the unsigned subtraction from wrapping near the start of the file.
    return here >= GetRecordHeaderSize() && Seek(here - GetRecordHeaderSize());
}

// ------------------------------------------------------------ streams and objects

bool File::GetStreamRecords(const StreamKey& key, StreamRecordList& list)
{
    list = StreamRecordList{};
    const StreamEntry* found = m_index.FindByKey(key);
    if (!found)
    {
        // The list keeps the key of a missing stream, so ReplaceObjectAt can be given this list
        // and append the stream's first record.
        list.entry.key = key;
        return false;
    }
    list.entry = *found;
    // At most 1048576 places are reserved, so a wrong count in the file cannot claim more memory
    // up front. A longer stream still makes the list grow.
    list.records.reserve(std::min<uint32_t>(found->recordCount, 1u << 20));
    const uint16_t id = uint16_t(found->id);
    uint32_t position = found->firstPosition;
    // Every step is a record of at least a header, so a longer walk is a loop.
    uint64_t guard = m_fileSize / GetRecordHeaderSize() + 1;
    while (position != 0 && IsOpen() && guard-- > 0)
    {
        RecordHeader header;
        // A break in the chain ends the list with the records found so far; the result is still
        // true, because the stream exists.
        if (!ReadHeaderAt(position, header) || header.streamId != id)
            break;
        list.records.push_back({0, position, header, nullptr});
        position = header.next;
    }
    return true;
}

// Gives a copy and not a pointer, since the entry in the index changes with appends and ends when
// the stream is removed.
std::optional<StreamEntry> File::FindStream(const StreamKey& key) const
{
    const StreamEntry* entry = m_index.FindByKey(key);
    return entry ? std::optional<StreamEntry>(*entry) : std::nullopt;
}

std::optional<StreamEntry> File::FindStreamById(uint32_t id) const
{
    const StreamEntry* entry = m_index.FindById(id);
    return entry ? std::optional<StreamEntry>(*entry) : std::nullopt;
}

std::optional<StreamEntry> File::FindStreamOfType(uint32_t streamType) const
{
    const StreamEntry* entry = m_index.FindFirstOfType(streamType);
    return entry ? std::optional<StreamEntry>(*entry) : std::nullopt;
}

::Json::Value* File::GetStreamMeta(uint32_t streamId)
{
    // The pointer leads into m_meta, so it must not be used after this stream is removed or a file
    // is opened again.
    const StreamEntry* entry = streamId ? m_index.FindById(streamId) : nullptr;
    return entry ? &m_meta.Value(entry->key) : nullptr;
}

// Writes over the stream's first record, or creates it, where AppendObject adds a record behind
// the last. A stream that cannot be created is refused before the encoder is given its meta value.
bool File::WriteObject(const StreamKey& key, uint16_t recordType, uint8_t recordVersion, const void* object)
{
    if (!IsWritable() || !object || (!m_index.FindByKey(key) && !CanCreateStream(key)))
        return false;
    if (!m_format->Encode(object, recordType, recordVersion, m_buffer, m_meta.Value(key)) ||
        m_buffer.size() > UINT32_MAX)
        return false;
    return WriteRecord(key, recordType, recordVersion, 0, m_buffer.data(), uint32_t(m_buffer.size()));
}

bool File::AppendObject(const StreamKey& key, uint16_t recordType, uint8_t recordVersion, const void* object)
{
    if (!IsWritable() || !object || (!m_index.FindByKey(key) && !CanCreateStream(key)))
        return false;
    if (!m_format->Encode(object, recordType, recordVersion, m_buffer, m_meta.Value(key)) ||
        m_buffer.size() > UINT32_MAX)
        return false;
    return AppendRecord(key, recordType, recordVersion, m_buffer.data(), uint32_t(m_buffer.size()));
}

// The list is a snapshot. A record that outgrows its place moves, and its position in the list is
// then out of date, so the list has to be read again before that record is replaced once more.
bool File::ReplaceObjectAt(const StreamRecordList& list, size_t index, uint16_t recordType, uint8_t recordVersion,
                           const void* object)
{
    if (!IsWritable() || !object)
        return false;
    if (!m_format->Encode(object, recordType, recordVersion, m_buffer, m_meta.Value(list.entry.key)) ||
        m_buffer.size() > UINT32_MAX)
        return false;
    const uint32_t size = uint32_t(m_buffer.size());
    // An index past the end of the list adds the object as a new last record.
    if (index >= list.records.size())
        return AppendRecord(list.entry.key, recordType, recordVersion, m_buffer.data(), size);
    return WriteRecord(list.entry.key, recordType, recordVersion, list.records[index].position, m_buffer.data(), size);
}

bool File::ReadObjectAt(uint32_t position, void* object, RecordHeader& header, const StreamEntry& entry,
                        int32_t recordType)
{
    // A negative recordType accepts every type. Once a header has been read it is handed back,
    // even if its stream or type then does not match.
    if (!object || !IsOpen() || !ReadHeaderAt(position, header) || header.streamId != uint16_t(entry.id) ||
        (recordType >= 0 && header.recordType != recordType) || !ReadPayload(header))
        return false;
    return m_format->Decode(object, header.recordType, header.recordVersion, m_buffer, m_meta.Value(entry.key));
}

bool File::ReadFirstObject(void* object, RecordHeader& header, const StreamKey& key, int32_t recordType)
{
    const StreamEntry* entry = m_index.FindByKey(key);
    return entry && ReadObjectAt(entry->firstPosition, object, header, StreamEntry(*entry), recordType);
}

bool File::ReadLastObject(void* object, RecordHeader& header, const StreamKey& key, int32_t recordType)
{
    const StreamEntry* entry = m_index.FindByKey(key);
    return entry && ReadObjectAt(entry->lastPosition, object, header, StreamEntry(*entry), recordType);
}

// ------------------------------------------------------------ file info

FileInfo::FileInfo(File& file)
{
    // A file opened for raw reading has no index loaded, so it is read now. A closed file will do
    // as well, as long as its index is still in memory from the last open.
    if (file.GetMode() == kRawRead && (!file.IsOpen() || !file.ReadHeaderAndIndex()))
        return;
    if (!file.IsOpen() && file.GetStreams().empty())
        return;
    m_header = file.GetHeader();
    m_streams = file.GetStreams();
    // Without streams the info counts as not valid, even when the file header was read.
    m_valid = !m_streams.empty();
}

// For each part -1 matches anything. The arguments are 64 bits wide, so the largest 32-bit key
// part, 4294967295, can still be asked for and is not mistaken for -1.
std::vector<StreamEntry> FileInfo::GetStreams(int64_t first, int64_t second, int64_t third) const
{
    std::vector<StreamEntry> found;
    for (const StreamEntry& entry : m_streams)
        if ((first == -1 || entry.key.first == first) && (second == -1 || entry.key.second == second) &&
            (third == -1 || entry.key.third == third))
            found.push_back(entry);
    return found;
}

// Gives the first match in index order, or a default entry when nothing matches.
StreamEntry FileInfo::GetStream(int64_t first, int64_t second, int64_t third) const
{
    const std::vector<StreamEntry> found = GetStreams(first, second, third);
    return found.empty() ? StreamEntry{} : found.front();
}

bool FileInfo::HasStreamType(uint32_t streamType) const
{
    return std::any_of(m_streams.begin(), m_streams.end(),
                       [&](const StreamEntry& entry) { return entry.key.first == streamType; });
}

} // namespace Rux::GenBin2
