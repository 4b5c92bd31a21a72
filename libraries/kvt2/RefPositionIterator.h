#pragma once
// Walks every record of every file of a collection in file order and hands
// out the node-data records (the positions and attitudes of the vehicles'
// reference points and other nodes), decoded, optionally only those of
// chosen nodes; the record handed out last can be written back in place.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "libraries/genbin2/FileFormat.h"
#include "libraries/genbin2/FileIterator.h"

namespace Rux::KVT2
{

class CKVTNodeData;
class KVTFileCollection;

class RefPositionIterator : public GenBin2::IRecordInfoProvider
{
public:
    // progress, when set, gets a percentage of the current stream's records.
    RefPositionIterator(KVTFileCollection& collection, std::function<void(int32_t)> progress, bool stopAtEnd);
    virtual ~RefPositionIterator() = default;
    RefPositionIterator(const RefPositionIterator&) = delete;
    RefPositionIterator& operator=(const RefPositionIterator&) = delete;

    GenBin2::RecordLocation GetRecordLocation() const override { return m_fileIterator->GetRecordLocation(); }
    GenBin2::FilePool* GetFilePool() const override;

    void SetNode(int32_t nodeId) { m_nodeFilter = {nodeId}; }
    void SetNodes(const std::vector<int32_t>& nodeIds) { m_nodeFilter = {nodeIds.begin(), nodeIds.end()}; }
    void Restart();
    bool Next(CKVTNodeData& record);
    // Over the record handed out last; only in a file open for writing.
    bool WriteBack(const CKVTNodeData& record);

    uint32_t RecordsAccepted() const { return m_recordsAccepted; }

private:
    bool IsNodeRecord();

    std::set<int32_t> m_nodeFilter;
    KVTFileCollection& m_collection;
    std::unique_ptr<GenBin2::CFileIteratorAll> m_fileIterator;
    std::function<void(int32_t)> m_progress;
    uint32_t m_currentPosition = 0;
    uint32_t m_streamRecordCount = 0;
    uint32_t m_recordsAccepted = 0;
    GenBin2::RecordHeader m_currentHeader;
    bool m_atLastRecord = false;
    bool m_stopAtEnd = false;
};

} // namespace Rux::KVT2
