#pragma once
// Walks over the records of all files of a pool: every record in file order,
// requested positions per file, one stream along its chain from file to file,
// and several streams merged into the order they were written. An iterator
// stands on one record: it has read the header and left the file at the start
// of the payload, which the caller reads, decodes or skips before Next.
#include <cstdint>
#include <map>
#include <vector>

#include "libraries/genbin2/File.h"
#include "libraries/genbin2/FileFormat.h"
#include "libraries/genbin2/FilePool.h"
#include "libraries/genbin2/RecordHeader.h"
#include "libraries/genbin2/StreamIndex.h"

namespace Rux::GenBin2
{

class File;

class CFileIterator : public IRecordInfoProvider
{
public:
    RecordLocation GetRecordLocation() const override;
    FilePool* GetFilePool() const override { return m_pool; }
    virtual ~CFileIterator() = default;
    CFileIterator(const CFileIterator&) = delete;
    CFileIterator& operator=(const CFileIterator&) = delete;

    virtual bool Reset() = 0;
    virtual bool Next() = 0;
    virtual bool ReadObject(void* object);
    virtual bool ReadPayload();
    // The payload read into out, whose storage is reused, instead of into the
    // iterator's own buffer, which is left empty: a gatherer keeps every
    // payload it takes without copying it. What out holds after a failed read
    // is unspecified.
    bool ReadPayloadInto(std::vector<char>& out);
    // The records after the current one where the back end holds them, for
    // a walker that judges many headers in a row (File::HeldWindow, from the
    // current record's payload on); empty for an iterator that does not walk
    // in file order. Land puts the iterator on the record whose header lies
    // at offset in the window, as visited steps of Next would have.
    virtual File::Window GetHeldWindow() { return {}; }
    virtual void Land(const File::Window& window, uint64_t offset, const RecordHeader& header, uint32_t visited)
    {
        (void)window, (void)offset, (void)header, (void)visited;
    }
    virtual bool SkipPayload();
    // SkipPayload and Next in one: a walk that passes most records over
    // makes one step per record.
    virtual bool SkipPayloadAndNext()
    {
        SkipPayload();
        return Next();
    }
    virtual uint32_t GetTotalCount() = 0;

    const RecordHeader& GetHeader() const { return m_header; }
    uint32_t GetPosition() const { return m_position; }
    uint32_t GetFileIndex() const { return m_fileIndex; }
    uint32_t GetVisitedCount() const { return m_visited; }
    uint32_t GetExpectedTotal() const { return m_expectedTotal; }
    const std::vector<char>& GetPayload() const { return m_payload; }

protected:
    explicit CFileIterator(FilePool* pool);
    // Asked several times per record: inline.
    uint32_t FileCount() const { return m_pool ? uint32_t(m_pool->GetCount()) : 0; }
    File* UseFile(uint32_t index) const { return index < FileCount() ? m_pool->Use(index) : nullptr; }
    File* CurrentFile() const { return UseFile(m_fileIndex); }
    // The sum over all files of the record counts of the stream with a key.
    uint32_t CountOfKey(const StreamKey& key) const;

    uint32_t m_position = 0;
    RecordHeader m_header;
    std::vector<char> m_payload;
    FilePool* m_pool;
    uint32_t m_fileIndex = 0;
    uint32_t m_visited = 0;
    uint32_t m_expectedTotal = 0;
};

// Every record with a valid header between the file header and the end of
// each file: the index record, freed records and the meta record included.
class CFileIteratorAll : public CFileIterator
{
public:
    explicit CFileIteratorAll(FilePool* pool);
    bool Reset() override;
    bool Next() override;
    bool SkipPayloadAndNext() override
    {
        m_payload.clear();
        return StepInFiles(m_countsVisits, m_header.payloadSize);
    }
    File::Window GetHeldWindow() override;
    void Land(const File::Window& window, uint64_t offset, const RecordHeader& header, uint32_t visited) override;
    uint32_t GetTotalCount() override;

protected:
    // The requested-records walk does not count its steps.
    bool m_countsVisits = true;
    // To the next record with a valid header, past skip bytes of the
    // current file first.
    bool StepInFiles(bool count, uint32_t skip = 0);
};

class CFileIterateRequestedRecords : public CFileIteratorAll
{
public:
    using Requests = std::map<uint32_t, std::vector<uint32_t>>; // file index -> positions
    CFileIterateRequestedRecords(FilePool* pool, Requests requests);
    void SetRequests(Requests requests);
    bool Reset() override;
    bool Next() override;
    // The requested positions, ascending per file; a position without a valid
    // header ends the requests of its file.
    bool NextRequested();

private:
    Requests m_requests;
    Requests::iterator m_entry;
    size_t m_indexInEntry = 0;
};

class CFileIteratorStream : public CFileIterator
{
public:
    CFileIteratorStream(FilePool* pool, const StreamKey& key);
    CFileIteratorStream(FilePool* pool, uint32_t streamId);
    void SetKey(const StreamKey& key);
    void SetStreamId(uint32_t streamId);
    bool Reset() override;
    bool Next() override;
    uint32_t GetTotalCount() override;
    const StreamEntry& GetEntry() const { return m_entry; }

private:
    StreamEntry m_entry;
    uint32_t m_firstFile = 0;
    bool m_found = false;
    uint32_t m_currentId = 0;
    uint32_t m_nextPosition = 0;
};

class CFileIteratorMultiStream : public CFileIterator
{
public:
    CFileIteratorMultiStream(FilePool* pool, const std::vector<StreamEntry>& entries);
    CFileIteratorMultiStream(FilePool* pool, const std::vector<StreamKey>& keys);
    CFileIteratorMultiStream(FilePool* pool, uint32_t streamType);
    bool Reset() override;
    bool Next() override;
    uint32_t GetTotalCount() override;

private:
    struct Cursor
    {
        StreamEntry entry;
        uint32_t fileIndex = 0;
        RecordHeader header; // next: the cursor's next record in its file
    };
    void PlaceFrom(Cursor& cursor, uint32_t fileIndex);

    std::vector<Cursor> m_cursors;
    size_t m_chosen = 0;
};

} // namespace Rux::GenBin2
