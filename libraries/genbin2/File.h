#pragma once
// The generic binary record container: one file of variable-length records,
// each behind a RecordHeader naming its stream, type, version and payload size.
// Records of a stream are chained both ways; a stream index near the start
// lists every stream, a metadata record keeps one JSON value per stream. What
// the payload means is the record format's business (IFileFormat); the disk
// access is a back end's (IFileIO). Records are appended or rewritten in
// place; one that outgrows its place moves to the end and leaves a freed
// record behind.
//
// A recording must survive a crash: the index record is rewritten in place
// whenever a stream is created or moves its ends and at every caller flush,
// and opening a file whose index is behind follows each stream's links past
// its last known record (a torn last record is left out).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "libraries/genbin2/FileFormat.h"
#include "libraries/genbin2/FileIO.h"
#include "libraries/genbin2/RecordHeader.h"
#include "libraries/genbin2/StreamIndex.h"
#include "platform/win32/ShareLock.h"

namespace Rux::GenBin2
{

inline constexpr uint32_t kFileHeaderSize = 256;
inline constexpr uint32_t kVersion1FileHeaderSize = 254;
inline constexpr uint32_t kVersion1RecordHeaderSize = 72;
inline constexpr uint32_t kFormatDataSize = 220;
inline constexpr uint32_t kVersion1FormatDataSize = 218;
// Positions are 32-bit: no record may end at or beyond this.
inline constexpr uint64_t kPositionLimit = 4294967295ull;
// Appended records reach the back end in pieces of about this size.
inline constexpr size_t kAppendBufferSize = 65536;

struct FileHeader
{
    int32_t formatId = 0;
    std::string formatName;
    int32_t fileVersion = 0;
    uint32_t streamIndexPosition = 0;
    std::vector<char> formatData; // at most 220 bytes
};

struct StreamRecordList
{
    StreamEntry entry;
    std::vector<RecordLocation> records; // chain order
};

enum OpenMode : int
{
    kClosed = 0,
    kWrite = 1,
    kRead = 2,
    kRawRead = 3,
};

class File
{
    // The back ends the library makes are final: reached through their own
    // type, their per-record reads and moves inline into the record walks.
    template <class F> decltype(auto) OnIO(F&& f) const
    {
        if (m_streamIO)
            return f(*m_streamIO);
        if (m_mappedIO)
            return f(*m_mappedIO);
        return f(*m_io);
    }

public:
    // Without a format the file makes and owns a DummyFormatter. I/O kind 0
    // file stream, 1 C file, 2 read-only mapping; another kind leaves the file
    // without a back end, unusable.
    explicit File(IFileFormat* format = nullptr, int ioKind = 0);
    // For a back end of the caller's choosing.
    File(IFileFormat* format, std::unique_ptr<IFileIO> io);
    virtual ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, int mode, bool truncate = false);
    void Close();
    bool Reopen();
    bool IsOpen() const
    {
        return m_io && OnIO([](auto& io) { return io.IsOpen(); });
    }
    int GetMode() const { return m_mode; }
    std::string GetFileName() const { return m_io ? m_io->GetFileName() : std::string(); }

    // Objects through the format.
    bool WriteObject(const StreamKey& key, uint16_t recordType, uint8_t recordVersion, const void* object);
    bool AppendObject(const StreamKey& key, uint16_t recordType, uint8_t recordVersion, const void* object);
    bool ReplaceObjectAt(const StreamRecordList& list, size_t index, uint16_t recordType, uint8_t recordVersion,
                         const void* object);
    // The format decodes a record into the object by the record's own type:
    // a caller whose object is of one record type names it (recordType), and
    // a record of another type, as a damaged or hostile file may hold, is
    // refused rather than decoded into an object of the wrong kind. -1 takes
    // any type, for objects the format fills whatever the type.
    bool ReadFirstObject(void* object, RecordHeader& header, const StreamKey& key, int32_t recordType = -1);
    bool ReadLastObject(void* object, RecordHeader& header, const StreamKey& key, int32_t recordType = -1);

    // Raw records.
    bool AppendRecord(const StreamKey& key, uint16_t recordType, uint8_t recordVersion, const void* bytes,
                      uint32_t size);
    bool WriteRecord(const StreamKey& key, uint16_t recordType, uint8_t recordVersion, uint32_t position,
                     const void* bytes, uint32_t size);
    // At the current position; checked against the index and the file size.
    // A version-2 header among the bytes the back end holds is read where it
    // lies, inline: a record walk reads every header, and the general path
    // cost several times the header's own checks.
    [[gnu::always_inline]] bool ReadRecordHeader(RecordHeader& header)
    {
        uint32_t at = 0;
        return SkipToHeldHeader(0, header, at) || ReadRecordHeaderOutside(header);
    }
    // Past skip bytes (the payload of the record a walk stands on) and the
    // header after them, in one step, when both lie among the bytes the back
    // end holds and the header passes ReadRecordHeader's checks: at is the
    // header's position. False leaves the file where it was, for the general
    // path (a version-1 file, repaired links, a record past the known end).
    [[gnu::always_inline]] bool SkipToHeldHeader(uint32_t skip, RecordHeader& header, uint32_t& at)
    {
        if (m_header.fileVersion != 2 || !m_nextLinks.empty())
            return false;
        const uint64_t span = uint64_t(skip) + sizeof(RecordHeader);
        if (span > UINT32_MAX)
            return false;
        const char* p = Held(uint32_t(span));
        if (!p)
            return false;
        RecordHeader read;
        std::memcpy(&read, p + skip, sizeof read);
        const uint64_t position = HeldPosition() + skip;
        if (!Window::Fits(read, position, m_index.LargestId(), m_fileSize))
            return false;
        Advance(uint32_t(span));
        m_atEnd = false;
        at = uint32_t(position);
        header = read;
        return true;
    }
    bool WriteRecordHeader(const RecordHeader& header);
    // Always inline: a record walk reads every header and payload through it.
    [[gnu::always_inline]] bool ReadBytes(void* buffer, uint32_t n)
    {
        if (n != 0)
            if (const char* p = Held(n))
            {
                std::memcpy(buffer, p, n);
                Advance(n);
                return true;
            }
        if (n == 0 || !IsOpen() || (!m_appendBuffer.empty() && !WriteOutAppends()))
            return false;
        try
        {
            return OnIO([&](auto& io) { return io.Read(buffer, n) == n; });
        }
        catch (const std::exception&)
        {
            return false;
        }
    }
    bool WriteBytes(const void* buffer, uint32_t n);
    // For a walker that reads many records where they lie: the bytes held
    // from the current position on, that position, and what a version-2
    // header found there must satisfy to pass ReadRecordHeader's checks
    // (Valid, for a header at offset). Empty (size 0) whenever
    // ReadRecordHeader would take its general path. AdvanceHeld moves over
    // bytes of the window as reads would.
    struct Window
    {
        const char* bytes = nullptr;
        uint32_t size = 0;
        uint64_t position = 0;
        uint32_t largestStreamId = 0;
        uint64_t fileSize = 0;
        // Set where the bytes stay in place while it is held (a mapping):
        // they may then be read after the file moves on or is closed. Null
        // where they are the back end's buffer, valid until its next read.
        const std::shared_ptr<const char>* lasting = nullptr;
        bool Valid(const RecordHeader& header, uint64_t offset) const
        {
            return Fits(header, position + offset, largestStreamId, fileSize);
        }
        // ReadRecordHeader's checks of a header at a file position: a stream
        // of the index, and the record within the file.
        static bool Fits(const RecordHeader& header, uint64_t at, uint32_t largestStreamId, uint64_t fileSize)
        {
            return header.streamId <= largestStreamId && at + sizeof header + uint64_t(header.payloadSize) <= fileSize;
        }
    };
    Window HeldWindow() const
    {
        Window w;
        if (m_header.fileVersion != 2 || !m_nextLinks.empty() || !m_appendBuffer.empty())
            return w;
        const size_t held = m_streamIO ? m_streamIO->HeldCount() : m_mappedIO ? m_mappedIO->HeldCount() : 0;
        if (held == 0)
            return w;
        w.bytes = Held(1);
        w.size = uint32_t(std::min<size_t>(held, UINT32_MAX));
        w.position = HeldPosition();
        w.largestStreamId = m_index.LargestId();
        w.fileSize = m_fileSize;
        if (m_mappedIO)
            w.lasting = &m_mappedIO->Mapping();
        return w;
    }
    void AdvanceHeld(uint32_t n)
    {
        Advance(n);
        m_atEnd = false;
    }

    bool GetStreamRecords(const StreamKey& key, StreamRecordList& list);
    std::optional<StreamEntry> FindStream(const StreamKey& key) const;
    std::optional<StreamEntry> FindStreamById(uint32_t id) const;
    std::vector<StreamEntry> GetStreams() const { return m_index.All(); }
    std::vector<StreamEntry> GetStreamsOfType(uint32_t streamType) const { return m_index.OfType(streamType); }
    std::optional<StreamEntry> FindStreamOfType(uint32_t streamType) const;
    uint32_t GetLargestStreamId() const { return m_index.LargestId(); }
    // The meta value of a stream, created null when missing; none for an id
    // that names no stream.
    ::Json::Value* GetStreamMeta(uint32_t streamId);
    // Throws std::out_of_range for a key without a value.
    const ::Json::Value& GetExistingStreamMeta(const StreamKey& key) const { return m_meta.ExistingValue(key); }

    // Lower-level operations.
    bool ReadFileHeader(FileHeader& header);
    bool WriteFileHeader();
    bool CheckFormat() const;
    bool ReadStreamIndex();
    bool WriteStreamIndex();
    bool ReadStreamMeta();
    bool WriteStreamMeta();
    bool SeekToDataStart();
    bool SeekToNext(const RecordHeader& header);
    bool SeekToStreamFirst(const StreamKey& key);
    bool SeekToStreamLast(const StreamKey& key);
    bool SeekToRecord(uint32_t position);
    bool SeekBackOverHeader();
    bool SetLink(uint32_t position, bool next, uint32_t value);
    bool DeleteCurrentRecord();
    bool RemoveStream(uint32_t id);
    bool WriteZeros(uint32_t n);
    bool GetHeaderInfo(int32_t& formatId, int32_t& fileVersion, std::string& formatName);
    bool Flush(bool writeIndex = true);
    void ResetHeader();
    // Header and index into memory, for a file opened in raw-read mode.
    bool ReadHeaderAndIndex();

    // Positioning for walkers.
    bool Seek(uint32_t position)
    {
        if (!IsOpen() || (!m_appendBuffer.empty() && !WriteOutAppends()))
            return false;
        m_atEnd = false;
        return OnIO([&](auto& io) { return io.Seek(position, 0); }) == int64_t(position);
    }
    bool SeekForward(uint32_t count)
    {
        if (Held(count))
        {
            Advance(count);
            m_atEnd = false;
            return true;
        }
        if (!IsOpen())
            return false;
        const uint64_t target = uint64_t(GetPosition()) + count;
        if (target > UINT32_MAX)
            return false;
        return Seek(uint32_t(target));
    }
    uint32_t GetPosition() const
    {
        if (!m_appendBuffer.empty())
            return uint32_t(m_fileSize);
        return m_io ? OnIO([](auto& io) { return io.GetPosition(); }) : 0;
    }
    uint64_t GetFileSize() const { return m_fileSize; }

    uint32_t GetFileHeaderSize() const { return m_header.fileVersion == 1 ? kVersion1FileHeaderSize : kFileHeaderSize; }
    uint32_t GetRecordHeaderSize() const
    {
        return m_header.fileVersion == 1 ? kVersion1RecordHeaderSize : uint32_t(sizeof(RecordHeader));
    }
    const FileHeader& GetHeader() const { return m_header; }
    IFileFormat* GetFormat() const { return m_format; }
    bool OwnsFormat() const { return m_ownsFormat; }
    std::vector<char>& GetBuffer() { return m_buffer; }
    bool IsWritable() const { return m_mode == kWrite && IsOpen(); }

private:
    // The next n bytes where the back end holds them, when nothing waits to
    // be written: null otherwise. Advance passes bytes Held answered for.
    const char* Held(uint32_t n) const
    {
        if (!m_appendBuffer.empty())
            return nullptr;
        if (m_streamIO)
            return m_streamIO->Held(n);
        return m_mappedIO ? m_mappedIO->Held(n) : nullptr;
    }
    uint64_t HeldPosition() const { return m_streamIO ? m_streamIO->GetPosition() : m_mappedIO->GetPosition(); }
    void Advance(uint32_t n)
    {
        if (m_streamIO)
            m_streamIO->Advance(n);
        else
            m_mappedIO->Advance(n);
    }
    bool ReadRecordHeaderOutside(RecordHeader& header);
    bool OpenAs(const std::string& path, int mode, bool truncate);
    bool TakeOver();
    bool StartAnew();
    bool LoadStreamIndex();
    bool RecoverStreams(bool repair);
    struct HeadersRead;
    void LinkRecordsPastTheEnds(bool repair, const HeadersRead& read);
    void SetNextLink(uint32_t position, uint32_t next, bool onDisk);
    bool BufferRecord(const RecordHeader& header, const void* bytes, uint32_t size);
    bool WriteOutAppends();
    bool WriteOutFullAppends();
    bool WritePendingLinks();
    bool SeekEndForAppend(uint64_t& position);
    bool ReadHeaderAt(uint32_t position, RecordHeader& header);
    // From the headers read ahead where they hold the position.
    bool ReadHeaderAt(uint32_t position, RecordHeader& header, const HeadersRead& read);
    bool ReadPayload(const RecordHeader& header);
    bool ReadObjectAt(uint32_t position, void* object, RecordHeader& header, const StreamEntry& entry,
                      int32_t recordType);
    bool RecordFits(uint64_t position, uint64_t payloadSize)
    {
        return position + GetRecordHeaderSize() + payloadSize <= m_fileSize ||
               RecordFitsGrown(position + GetRecordHeaderSize() + payloadSize);
    }
    // Whether a file that another writer may have grown now reaches end.
    bool RecordFitsGrown(uint64_t end);
    bool CanCreateStream(const StreamKey& key) const;
    void RefreshFileSize();

    StreamIndex m_index;
    StreamMeta m_meta;
    int m_mode = kClosed;
    std::unique_ptr<IFileIO> m_io;
    // m_io when it is of one of these kinds, else null.
    FileIO_fStream* m_streamIO = nullptr;
    FileIO_mapped* m_mappedIO = nullptr;
    IFileFormat* m_format = nullptr;
    bool m_ownsFormat = false;
    FileHeader m_header;
    uint32_t m_savedPosition = 0;
    bool m_atEnd = false;
    bool m_changed = false;
    std::vector<char> m_buffer;
    uint64_t m_fileSize = 0;
    Rux::ShareLock m_writerLock;
    // Next links repaired by a read-only open of a file that was not closed.
    std::map<uint32_t, uint32_t> m_nextLinks;
    // Appended records not yet handed to the back end, from m_appendStart.
    std::vector<char> m_appendBuffer;
    uint32_t m_appendStart = 0;
    // Next links of records already handed on, to be written.
    std::vector<std::pair<uint32_t, uint32_t>> m_pendingLinks;
};

// What a file holds, without keeping it open.
class FileInfo
{
public:
    FileInfo() = default;
    // From an open file, or, for a file opened in raw-read mode, read from it.
    explicit FileInfo(File& file);
    virtual ~FileInfo() = default;

    bool IsValid() const { return m_valid; }
    // -1 matches any number.
    std::vector<StreamEntry> GetStreams(int64_t first, int64_t second, int64_t third) const;
    StreamEntry GetStream(int64_t first, int64_t second, int64_t third) const;
    bool HasStreamType(uint32_t streamType) const;
    bool HasFormat(const IFileFormat& format) const { return m_header.formatName == format.GetName(); }
    FileHeader GetHeader() const { return m_header; }

private:
    bool m_valid = false;
    FileHeader m_header;
    std::vector<StreamEntry> m_streams;
};

} // namespace Rux::GenBin2
