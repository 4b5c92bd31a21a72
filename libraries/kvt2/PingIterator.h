#pragma once
// The pings of a collection, one after the other in file order. A stored ping
// is a short run of records (the validated ping first, then its raw
// footprints, uncertainties, launch angles and attribute records); they are
// gathered without decoding into a ping's raw memory, records nobody asked
// for skipped unread, and handed out in a holder that decodes them on demand.
// Per file the iteration keeps what all its pings share: the attribute
// streams wanted, the record kinds a complete ping has and, when motion is
// wanted, the file's configuration and node data, so that a ping carries the
// node state of its time.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "libraries/genbin2/File.h"
#include "libraries/genbin2/FileFormat.h"
#include "libraries/genbin2/FileIterator.h"
#include "libraries/kvt2/KVTIterator.h"
#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/PingView.h"
#include "libraries/kvt2/RawPingMemory.h"

namespace Rux::KVT2
{

class CTransducer;

// A gathered ping, decoded when asked. Only the stored (decoded) form is
// built here; a ping whose records do not decode is refused and the
// iteration goes on.
class PingHolder
{
public:
    void SetPing(std::shared_ptr<RawPingMemory> memory, bool attachNodeData, bool buildBeamIndex);
    bool AsStoredPing();
    // Builds a view over the records in place; false for records older than
    // the current ping layout or too short for what they claim.
    bool AsView();
    // The view after AsView succeeded; null otherwise.
    PingView* View() { return m_viewReady ? &*m_view : nullptr; }
    // The stored ping after AsStoredPing succeeded; null otherwise.
    CPing* StoredPing() { return m_stored ? &*m_stored : nullptr; }
    const std::shared_ptr<RawPingMemory>& Memory() const { return m_memory; }
    void Clear();

    // The node state at the ping's exact time, from the file's node data.
    static const CKVTNodeData* NodeDataAt(const RawPingMemory& memory, int32_t systemId, int32_t transducerId,
                                          double timeSeconds);

private:
    void ReleaseView();

    bool m_attachNodeData = false;
    bool m_buildBeamIndex = false;
    std::shared_ptr<RawPingMemory> m_memory;
    std::optional<CPing> m_stored;
    // Kept between pings, ready only after AsView succeeded.
    std::optional<PingView> m_view;
    bool m_viewReady = false;
};

class PingRange : public KVTIterator
{
public:
    using KVTIterator::KVTIterator;
    virtual bool Next(PingHolder& holder) = 0;
};

class PingIterator : public GenBin2::IRecordInfoProvider, public PingRange
{
public:
    PingIterator(KVTFileCollection& collection, Rux::IProgress& progress);
    ~PingIterator() override = default;

    GenBin2::RecordLocation GetRecordLocation() const override;
    GenBin2::FilePool* GetFilePool() const override;

    void Restart() override;
    bool Next(PingHolder& holder) override;
    bool NextPing(CPing& ping);
    bool NextPing(CPing& ping, int32_t& systemId);
    bool NextPing(CPing& ping, int32_t& systemId, int32_t& transducerId);
    // Over the current ping's validated-ping record, in a file open for writing.
    bool WriteBack(const CPing& ping);
    // The configuration's transducer of the current ping; null when unknown.
    const CTransducer* GetCurrentTransducer();
    const std::shared_ptr<SharedFileInfo>& GetCurrentFileInfo() const { return m_currentFileInfo; }
    const std::shared_ptr<RawPingMemory>& GetCurrentPing() const { return m_currentPing; }

    // Reads the file's configuration into info once; false when it has none.
    bool EnsureConfiguration(SharedFileInfo& info);
    std::shared_ptr<RawPingMemory> GatherPing(GenBin2::CFileIterator& fileIterator,
                                              std::shared_ptr<SharedFileInfo>& currentInfo);
    std::shared_ptr<SharedFileInfo> MakeSharedFileInfo(uint32_t fileIndex);
    bool LoadNodePositions(SharedFileInfo& info);

private:
    // The system and transducer of a stream of a file, by the stream id in a
    // record header: asked once per record, answered from a few slots
    // instead of the file's stream index. Streams keep their keys while a
    // file is walked; the slots are emptied when the walk restarts.
    struct StreamOwner
    {
        bool used = false;
        uint32_t fileIndex = 0;
        uint16_t streamId = 0;
        bool known = false;
        int32_t systemId = 0;
        int32_t transducerId = 0;
    };
    const StreamOwner& OwnerOfStream(const GenBin2::FilePool& pool, uint32_t fileIndex, uint16_t streamId)
    {
        const StreamOwner& slot = m_streamOwners[streamId % m_streamOwners.size()];
        if (slot.used && slot.fileIndex == fileIndex && slot.streamId == streamId)
            return slot;
        return FindOwnerOfStream(pool, fileIndex, streamId);
    }
    const StreamOwner& FindOwnerOfStream(const GenBin2::FilePool& pool, uint32_t fileIndex, uint16_t streamId);
    bool Gather();
    // What a gather does with a record: the ping's own, passed over, or the
    // start of the next ping (systemId and transducerId: the record's).
    enum class Verdict
    {
        Take,
        Skip,
        EndPing
    };
    struct GatherState
    {
        RawPingMemory& ping;
        std::shared_ptr<SharedFileInfo>& info;
        uint8_t kinds = 0;
        int32_t lastTransducer = 0;
    };
    Verdict Judge(const GenBin2::FilePool& pool, const GenBin2::RecordHeader& header, uint32_t fileIndex,
                  GatherState& state, int32_t& systemId, int32_t& transducerId);
    // A block for the record, its payload buffer one a ping before used.
    RawPingBlock& NewBlock(GatherState& state, uint32_t fileIndex, uint32_t position,
                           const GenBin2::RecordHeader& header, int32_t systemId, int32_t transducerId);
    // After a block was filled: true when the ping is then complete.
    bool Took(GatherState& state, uint16_t recordType);
    // How a walk over the held records from the current one on ended.
    enum class WalkEnd
    {
        StepOn,     // the iterator stands on a record dealt with: step past it
        Judge,      // it stands on a record the general loop must deal with
        PingEnded,  // it stands on the record after the ping
        StepAndEnd, // the ping is complete: step past the record it stands on
    };
    WalkEnd WalkHeld(GenBin2::CFileIterator& it, const GenBin2::File::Window& window, GatherState& state);
    // A ping's memory to gather into: the spare one when nobody else holds
    // it any more, its payload buffers kept for the records to come.
    std::shared_ptr<RawPingMemory> ReusablePing();
    std::string FileName(uint32_t fileIndex) const;

    std::unique_ptr<GenBin2::CFileIteratorAll> m_fileIterator;
    std::shared_ptr<SharedFileInfo> m_currentFileInfo;
    std::shared_ptr<RawPingMemory> m_currentPing;
    // The ping before the current one: once the holder has let go of it, its
    // allocations serve the next ping (Gather only).
    std::shared_ptr<RawPingMemory> m_spare;
    std::vector<std::vector<char>> m_spareBuffers;
    // How far ahead of the walk a mapping's bytes have been asked for.
    uintptr_t m_prefetched = 0;
    // Files whose node data or configuration could not be read while motion
    // is wanted: their records are passed over.
    std::set<uint32_t> m_skippedFiles;
    std::array<StreamOwner, 32> m_streamOwners{};
    bool m_started = false;
    bool m_atEnd = false;
};

} // namespace Rux::KVT2
