/*
 * Finds the reference node records of a collection and decodes them one at a time. Next moves the
 * file iterator on, lets IsNodeRecord judge each header and reads a payload just for those it
 * accepts. It remembers position and header of the record it returns, which WriteBack uses to
 * overwrite that record. The collection is held by reference and has to outlive the iterator.
 */
#include "libraries/kvt2/RefPositionIterator.h"

#include "libraries/genbin2/File.h"
#include "libraries/genbin2/FilePool.h"
#include "libraries/genbin2/RecordModifier.h"
#include "libraries/kvt2/FileFormat.h"
#include "libraries/kvt2/KVTFileCollection.h"
#include "libraries/kvt2/NodeData.h"

namespace Rux::KVT2
{

RefPositionIterator::RefPositionIterator(KVTFileCollection& collection, std::function<void(int32_t)> progress,
                                         bool stopAtEnd)
    : m_collection(collection), m_fileIterator(std::make_unique<GenBin2::CFileIteratorAll>(&collection.GetPool())),
      m_progress(std::move(progress)), m_stopAtEnd(stopAtEnd)
{}

GenBin2::FilePool* RefPositionIterator::GetFilePool() const
{
    return &m_collection.GetPool();
}

void RefPositionIterator::Restart()
{
    m_fileIterator->Reset();
    if (m_progress)
        m_progress(0);
    m_atLastRecord = false;
}

// Judges by the header first, then by the stream: the first part of its key must be the reference
// node stream, the second is matched against the filter. An empty filter accepts all nodes. As a
// side effect it stores the stream's record count, which Next needs for progress.
bool RefPositionIterator::IsNodeRecord()
{
    const GenBin2::RecordHeader& h = m_fileIterator->GetHeader();
    if (h.recordType != kNodeDataRecord)
        return false;
    const GenBin2::File* file = m_collection.GetPool().At(m_fileIterator->GetFileIndex());
    if (!file)
        return false;
    const auto stream = file->FindStreamById(h.streamId);
    if (!stream || stream->key.first != kRefNodeStream)
        return false;
    m_streamRecordCount = stream->recordCount;
    return m_nodeFilter.empty() || m_nodeFilter.count(int32_t(stream->key.second)) != 0;
}

bool RefPositionIterator::Next(CKVTNodeData& record)
{
    if (m_stopAtEnd && m_atLastRecord)
        return false;
    const CollectionUse use(m_collection);
    GenBin2::FilePool& pool = m_collection.GetPool();
    while (m_fileIterator->Next())
    {
        if (IsNodeRecord())
        {
            ++m_recordsAccepted;
            // The zero test guards the division, and the 64-bit product keeps counts above
            // 42,949,672 from overflowing. 300 accepted of 1200 reports 25.
            if (m_progress && m_streamRecordCount != 0 && m_recordsAccepted % 100 == 0)
                m_progress(int32_t(uint64_t(m_recordsAccepted) * 100u / m_streamRecordCount));
            const GenBin2::RecordHeader header = m_fileIterator->GetHeader();
            const uint32_t fileIndex = m_fileIterator->GetFileIndex();
            const uint32_t position = m_fileIterator->GetPosition();
            // Every member has the same record format; the record's own file
            // gives it without being opened.
            const GenBin2::File* file = pool.At(fileIndex);
            ::Json::Value meta;
            bool decoded = false;
            try
            {
                decoded = m_fileIterator->ReadPayload() && file && file->GetFormat() &&
                          file->GetFormat()->Decode(&record, header.recordType, header.recordVersion,
                                                    m_fileIterator->GetPayload(), meta);
            }
            catch (const std::exception&)
            {
                // Passed over like any record that does not decode.
            }
            if (decoded)
            {
                // Set just for a decoded record, so that skipped ones do not change what WriteBack
                // aims at.
                m_currentPosition = position;
                m_currentHeader = header;
                m_atLastRecord = header.next == 0 && fileIndex + 1 == pool.GetCount();
                return true;
            }
            continue;
        }
        m_fileIterator->SkipPayload();
    }
    return false;
}

bool RefPositionIterator::WriteBack(const CKVTNodeData& record)
{
    // The file index is the iterator's present one, while position and header come from the last
    // successful Next, so write back before calling Next again.
    GenBin2::RecordLocation location = m_fileIterator->GetRecordLocation();
    GenBin2::FilePool& pool = m_collection.GetPool();
    GenBin2::File* file = pool.Use(location.fileIndex);
    if (!file || !file->IsWritable())
        return false;
    location.position = m_currentPosition;
    location.header = m_currentHeader;
    location.object = const_cast<CKVTNodeData*>(&record);
    return GenBin2::RecordModifier(&pool).ModifyRecord(location, true);
}

} // namespace Rux::KVT2
