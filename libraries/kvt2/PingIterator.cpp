#include "libraries/kvt2/PingIterator.h"

#include <algorithm>
#include <map>

#include "libraries/core/QLog.h"
#include "libraries/genbin2/File.h"
#include "libraries/genbin2/FilePool.h"
#include "libraries/genbin2/RecordModifier.h"
#include "libraries/kvt2/FileFormat.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/KVTFileCollection.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/RefPositionIterator.h"
#include "libraries/kvt2/System.h"
#include "libraries/kvt2/Transducer.h"

namespace Rux::KVT2
{
// How far ahead of the record walk the bytes of a mapping are asked for:
// the best of 256 bytes to 16 KiB tried on pings of 32 footprints; further
// ahead, the requests wait on each other.
constexpr uint64_t kPrefetchAhead = 2048;

// ------------------------------------------------------------ the holder

void PingHolder::ReleaseView()
{
    if (m_view)
        m_view->Release();
    m_viewReady = false;
}

void PingHolder::SetPing(std::shared_ptr<RawPingMemory> memory, bool attachNodeData, bool buildBeamIndex)
{
    m_stored.reset();
    ReleaseView();
    m_memory = std::move(memory);
    m_attachNodeData = attachNodeData;
    m_buildBeamIndex = buildBeamIndex;
}

// The view of the ping before is made over the new records: its tables keep
// their storage.
bool PingHolder::AsView()
{
    ReleaseView();
    if (!m_memory || m_memory->Blocks.empty() || m_memory->Blocks.front().Header.recordVersion < 7)
        return false;
    try
    {
        if (m_view)
            m_view->Reset(m_memory);
        else
            m_view.emplace(m_memory);
    }
    catch (const std::exception&)
    {
        return false; // the view released itself
    }
    m_viewReady = true;
    if (m_attachNodeData)
        m_view->AttachNodeData(
            NodeDataAt(*m_memory, m_memory->SystemId, m_memory->TransducerId, m_view->GetTimeSeconds()));
    return true;
}

void PingHolder::Clear()
{
    ReleaseView();
    m_stored.reset();
    m_memory.reset();
}

const CKVTNodeData* PingHolder::NodeDataAt(const RawPingMemory& memory, int32_t systemId, int32_t transducerId,
                                           double timeSeconds)
{
    if (!memory.Info || !memory.Info->Configuration)
        return nullptr;
    const CSystem* system = memory.Info->Configuration->find_system(systemId);
    const CTransducer* transducer = system ? system->FindTransducer(transducerId) : nullptr;
    if (!transducer)
        return nullptr;
    const CKVTNode* node = FindNode(memory.Info->Nodes, int64_t(transducer->node_id));
    if (!node)
        return nullptr;
    const int32_t index = node->FindIndexAt(timeSeconds);
    return index >= 0 && size_t(index) < node->Records.size() ? &node->Records[size_t(index)] : nullptr;
}

bool PingHolder::AsStoredPing()
{
    if (!m_memory || m_memory->Blocks.empty())
        return false;
    try
    {
        m_stored.emplace(m_memory, m_buildBeamIndex);
    }
    catch (const std::exception&)
    {
        m_stored.reset();
        return false;
    }
    if (m_attachNodeData)
        m_stored->node = NodeDataAt(*m_memory, m_memory->SystemId, m_memory->TransducerId, m_stored->GetTimeSeconds());
    return true;
}

// ------------------------------------------------------------ the iterator

PingIterator::PingIterator(KVTFileCollection& collection, Rux::IProgress& progress)
    : PingRange(collection, progress),
      m_fileIterator(std::make_unique<GenBin2::CFileIteratorAll>(&collection.GetPool()))
{
    Configure(true, false, true, false, {});
    SetReadMotion(false);
}

GenBin2::FilePool* PingIterator::GetFilePool() const
{
    return &m_collection.GetPool();
}

GenBin2::RecordLocation PingIterator::GetRecordLocation() const
{
    if (!m_currentPing || m_currentPing->Blocks.empty() || !m_currentPing->Info)
        return {};
    const RawPingBlock& first = m_currentPing->Blocks.front();
    return {uint32_t(m_currentPing->Info->FileIndex), first.Position, first.Header, nullptr};
}

void PingIterator::Restart()
{
    m_fileIterator->Reset();
    m_started = false;
    m_atEnd = false;
    m_currentFileInfo.reset();
    m_currentPing.reset();
    m_skippedFiles.clear();
    m_streamOwners = {};
    ResetProgress();
}

std::string PingIterator::FileName(uint32_t fileIndex) const
{
    return fileIndex < m_collection.GetCount() ? m_collection.GetEntry(fileIndex).FileName : std::string();
}

bool PingIterator::Gather()
{
    if (!m_started)
    {
        m_started = true;
        if (!m_fileIterator->Next())
            m_atEnd = true;
    }
    std::shared_ptr<RawPingMemory> previous = std::move(m_currentPing);
    if (m_atEnd)
        return false;
    m_currentPing = GatherPing(*m_fileIterator, m_currentFileInfo);
    m_spare = std::move(previous);
    return m_currentPing != nullptr;
}

std::shared_ptr<RawPingMemory> PingIterator::ReusablePing()
{
    std::shared_ptr<RawPingMemory> ping = std::move(m_spare);
    if (!ping || ping.use_count() != 1)
        return std::make_shared<RawPingMemory>();
    // Last block first: the next ping takes them back in block order, so
    // that each record kind mostly gets a buffer of its own size again.
    // Borrowed payloads leave no storage to keep.
    for (auto block = ping->Blocks.rbegin(); block != ping->Blocks.rend(); ++block)
        if (block->Payload.capacity() != 0)
            m_spareBuffers.push_back(std::move(block->Payload));
    ping->Blocks.clear();
    // The file's information is kept: the next ping mostly comes from the
    // same file, and setting it again would cost two atomic counts.
    ping->SystemId = 0;
    ping->TransducerId = 0;
    return ping;
}

bool PingIterator::Next(PingHolder& holder)
{
    const CollectionUse use(m_collection);
    if (!Gather())
        return false;
    UpdateProgress(*m_fileIterator);
    holder.SetPing(m_currentPing, m_readMotion, m_buildBeamIndex);
    return true;
}

bool PingIterator::NextPing(CPing& ping, int32_t& systemId, int32_t& transducerId)
{
    const CollectionUse use(m_collection);
    systemId = -1;
    transducerId = -1;
    // A ping whose records do not decode is passed over.
    while (Gather())
    {
        try
        {
            ping.reload(m_currentPing, m_buildBeamIndex);
        }
        catch (const std::exception&)
        {
            continue;
        }
        if (m_readMotion)
            ping.node = PingHolder::NodeDataAt(*m_currentPing, m_currentPing->SystemId, m_currentPing->TransducerId,
                                               ping.GetTimeSeconds());
        systemId = m_currentPing->SystemId;
        transducerId = m_currentPing->TransducerId;
        UpdateProgress(*m_fileIterator);
        return true;
    }
    return false;
}

bool PingIterator::NextPing(CPing& ping, int32_t& systemId)
{
    int32_t transducerId = 0;
    return NextPing(ping, systemId, transducerId);
}

bool PingIterator::NextPing(CPing& ping)
{
    int32_t systemId = 0;
    int32_t transducerId = 0;
    return NextPing(ping, systemId, transducerId);
}

bool PingIterator::WriteBack(const CPing& ping)
{
    GenBin2::RecordLocation location = GetRecordLocation();
    if (!m_currentPing || m_currentPing->Blocks.empty())
        return false;
    GenBin2::FilePool& pool = m_collection.GetPool();
    GenBin2::File* file = pool.Use(location.fileIndex);
    if (!file || !file->IsWritable())
        return false;
    location.object = const_cast<CPing*>(&ping);
    return GenBin2::RecordModifier(&pool).ModifyRecord(location, true);
}

const CTransducer* PingIterator::GetCurrentTransducer()
{
    if (!m_currentPing || !m_currentPing->Info || !EnsureConfiguration(*m_currentPing->Info))
        return nullptr;
    const CSystem* system = m_currentPing->Info->Configuration->find_system(m_currentPing->SystemId);
    return system ? system->FindTransducer(m_currentPing->TransducerId) : nullptr;
}

bool PingIterator::EnsureConfiguration(SharedFileInfo& info)
{
    if (info.Configuration)
        return true;
    // Read through a file object of its own: the pool's file stays where
    // the iteration left it.
    KVTFile file;
    auto meta = std::make_shared<MetaData>();
    try
    {
        if (!file.open(FileName(uint32_t(info.FileIndex)), KVTFile::kOpenRead) || !file.read_metadata(*meta))
            return false;
    }
    catch (const std::exception&)
    {
        return false; // a configuration that does not decode
    }
    info.Configuration = std::move(meta);
    return true;
}

bool PingIterator::LoadNodePositions(SharedFileInfo& info)
{
    if (!m_readMotion)
        return false;
    DeleteAll(info.Nodes);
    KVTFileCollection single(100);
    if (!single.OpenSingle(FileName(uint32_t(info.FileIndex)), false))
        return false;
    RefPositionIterator positions(single, {}, false);
    if (!info.Configuration && !EnsureConfiguration(info))
        return false;
    positions.Restart();
    std::map<int32_t, int32_t> refNodeOfVehicle;
    for (const CKVTVehicle& vehicle : info.Configuration->configuration.vehicles)
        refNodeOfVehicle[vehicle.vehicle_id] = vehicle.ref_node_id;
    CKVTNodeData record;
    while (positions.Next(record))
    {
        const int32_t nodeId = refNodeOfVehicle[record.ObjectId];
        if (CKVTNode* node = FindNode(info.Nodes, nodeId))
        {
            node->Add(record);
            continue;
        }
        CKVTNode node;
        node.NodeId = uint32_t(nodeId);
        node.Add(record);
        MergeNode(info.Nodes, node);
    }
    return true;
}

std::shared_ptr<SharedFileInfo> PingIterator::MakeSharedFileInfo(uint32_t fileIndex)
{
    GenBin2::FilePool& pool = m_collection.GetPool();
    if (fileIndex >= pool.GetCount() || !pool.At(fileIndex) || fileIndex >= m_collection.GetCount())
        return nullptr;
    GenBin2::File* container = pool.Use(fileIndex);
    auto info = std::make_shared<SharedFileInfo>();
    info->FileIndex = int32_t(fileIndex);
    if (m_readMotion && !LoadNodePositions(*info))
    {
        QLog::Log(QLog::Warning, "%s: its configuration or node data cannot be read; its pings are passed over",
                  FileName(fileIndex).c_str());
        m_skippedFiles.insert(fileIndex);
        return nullptr;
    }
    const KVTFile* file = m_collection.GetEntry(fileIndex).File;
    for (const AttributeStreamEntry* entry : file->list_attributes())
        if (entry && entry->attribute &&
            std::find(m_requested.begin(), m_requested.end(), entry->attribute) != m_requested.end())
            info->AttributeByStream[uint16_t(entry->id)] = entry->attribute;
    const auto has = [&](uint32_t type) { return container && container->FindStreamOfType(type).has_value(); };
    info->ExpectedKinds = uint8_t((m_readTpu && has(kTpuStream) ? 3 : 1) | (m_readRaw && has(kRawPingStream) ? 4 : 0) |
                                  (m_readLaunchAngles && has(kLaunchAngleStream) ? 8 : 0));
    return info;
}

const PingIterator::StreamOwner& PingIterator::FindOwnerOfStream(const GenBin2::FilePool& pool, uint32_t fileIndex,
                                                                 uint16_t streamId)
{
    StreamOwner& slot = m_streamOwners[streamId % m_streamOwners.size()];
    const GenBin2::File* file = pool.At(fileIndex);
    const auto stream = file ? file->FindStreamById(streamId) : std::nullopt;
    slot = {true,
            fileIndex,
            streamId,
            stream.has_value(),
            stream ? int32_t(stream->key.second) : 0,
            stream ? int32_t(stream->key.third) : 0};
    return slot;
}

[[gnu::always_inline]] inline PingIterator::Verdict PingIterator::Judge(const GenBin2::FilePool& pool,
                                                                        const GenBin2::RecordHeader& header,
                                                                        uint32_t fileIndex, GatherState& state,
                                                                        int32_t& systemId, int32_t& transducerId)
{
    RawPingMemory& ping = state.ping;
    systemId = 0;
    transducerId = 0;
    if (header.streamId != 0)
    {
        const StreamOwner& stream = OwnerOfStream(pool, fileIndex, header.streamId);
        if (stream.known)
        {
            systemId = stream.systemId;
            transducerId = stream.transducerId;
            state.lastTransducer = transducerId;
        }
        else
        {
            systemId = -1;
            transducerId = state.lastTransducer;
        }
    }
    // A record of another system or transducer belongs to the next ping.
    if (!ping.Blocks.empty() && (systemId != ping.SystemId || transducerId != ping.TransducerId))
        return Verdict::EndPing;

    std::shared_ptr<SharedFileInfo>& currentInfo = state.info;
    bool take = m_skippedFiles.empty() || !m_skippedFiles.count(fileIndex);
    if (take && (!currentInfo || currentInfo->FileIndex != int32_t(fileIndex)))
    {
        auto info = MakeSharedFileInfo(fileIndex);
        if (info)
            currentInfo = std::move(info);
        take = currentInfo && currentInfo->FileIndex == int32_t(fileIndex);
    }
    if (take)
    {
        switch (header.recordType)
        {
        case kPingBodyRecord: break;
        case kRawFootprintRecord: take = m_readRaw; break;
        case kTpuRecord: take = m_readTpu; break;
        case kLaunchAngleRecord: take = m_readLaunchAngles; break;
        case kAttributeRecord: {
            const auto found = currentInfo->AttributeByStream.find(header.streamId);
            take = found != currentInfo->AttributeByStream.end() && found->second;
            break;
        }
        default: take = false; break;
        }
    }
    // A ping begins with its validated ping record, and the next one ends it.
    if (take && ping.Blocks.empty() && header.recordType != kPingBodyRecord)
        take = false;
    if (take && !ping.Blocks.empty() && header.recordType == kPingBodyRecord)
        return Verdict::EndPing;
    if (take && !SystemWanted(systemId))
        take = false;
    return take ? Verdict::Take : Verdict::Skip;
}

[[gnu::always_inline]] inline RawPingBlock& PingIterator::NewBlock(GatherState& state, uint32_t fileIndex,
                                                                   uint32_t position,
                                                                   const GenBin2::RecordHeader& header,
                                                                   int32_t systemId, int32_t transducerId)
{
    RawPingMemory& ping = state.ping;
    if (ping.Blocks.empty() && ping.Info != state.info)
        ping.Info = state.info;
    ping.SystemId = systemId;
    ping.TransducerId = transducerId;
    RawPingBlock& block = ping.Blocks.emplace_back();
    block.FileIndex = int32_t(fileIndex);
    block.Position = position;
    block.Header = header;
    if (!m_spareBuffers.empty())
    {
        block.Payload.swap(m_spareBuffers.back());
        m_spareBuffers.pop_back();
    }
    return block;
}

[[gnu::always_inline]] inline bool PingIterator::Took(GatherState& state, uint16_t recordType)
{
    state.kinds |= recordType == kPingBodyRecord       ? 1
                   : recordType == kTpuRecord          ? 2
                   : recordType == kRawFootprintRecord ? 4
                   : recordType == kLaunchAngleRecord  ? 8
                                                       : 0;
    return state.kinds == state.info->ExpectedKinds && m_requested.empty();
}

// The records from the current one on, judged where the back end holds
// them: a step per record through the file iterator cost several times the
// judgement itself. What the window does not hold whole (a header or a taken
// payload running past its end, a header that fails the file's checks) is
// left to the general loop, which then steps or deals with it as it would
// have.
PingIterator::WalkEnd PingIterator::WalkHeld(GenBin2::CFileIterator& it, const GenBin2::File::Window& window,
                                             GatherState& state)
{
    const GenBin2::FilePool& pool = m_collection.GetPool();
    const uint32_t fileIndex = it.GetFileIndex();
    GenBin2::RecordHeader header = it.GetHeader();
    uint64_t payload = 0; // where the payload of the record at hand lies in the window
    uint32_t visited = 0; // records stepped onto in the window
    // Onto the record at hand, unless the iterator stands there already.
    const auto land = [&] {
        if (visited != 0)
            it.Land(window, payload - sizeof header, header, visited);
    };
    for (;;)
    {
        if (window.lasting)
        {
            // Mapped bytes are read from memory, not from a buffer the
            // system filled: asked for ahead of the walk, a cache line at a
            // time, as the system's copy would stream them. The frontier is
            // an address, kept in a register over the loop; one in another
            // mapping compares as a number.
            const uintptr_t at = reinterpret_cast<uintptr_t>(window.bytes + payload);
            const uintptr_t ahead =
                reinterpret_cast<uintptr_t>(window.bytes + std::min<uint64_t>(payload + kPrefetchAhead, window.size));
            uintptr_t asked = m_prefetched;
            if (asked < at || ahead < asked)
                asked = at;
            for (; asked < ahead; asked += 64)
                __builtin_prefetch(reinterpret_cast<const char*>(asked));
            m_prefetched = asked;
        }
        int32_t systemId = 0;
        int32_t transducerId = 0;
        const Verdict verdict = Judge(pool, header, fileIndex, state, systemId, transducerId);
        if (verdict == Verdict::EndPing)
        {
            land();
            return WalkEnd::PingEnded;
        }
        const uint64_t end = payload + header.payloadSize;
        if (verdict == Verdict::Take)
        {
            if (end > window.size)
            {
                land();
                return WalkEnd::Judge;
            }
            const uint32_t position = uint32_t(window.position + payload - sizeof header);
            RawPingBlock& block = NewBlock(state, fileIndex, position, header, systemId, transducerId);
            // Bytes that stay in place are read there, the mapping held by
            // the ping; the back end's buffer is copied out of.
            if (window.lasting)
            {
                if (state.ping.Mapping != *window.lasting)
                    state.ping.Mapping = *window.lasting;
                block.Borrowed = window.bytes + payload;
                block.BorrowedSize = header.payloadSize;
            }
            else
                block.Payload.assign(window.bytes + payload, window.bytes + end);
            if (Took(state, header.recordType))
            {
                // On to the record after it, as the general loop steps.
                GenBin2::RecordHeader after;
                if (end + sizeof after <= window.size)
                {
                    std::memcpy(&after, window.bytes + end, sizeof after);
                    if (window.Valid(after, end))
                    {
                        it.Land(window, end, after, visited + 1);
                        return WalkEnd::PingEnded;
                    }
                }
                land();
                return WalkEnd::StepAndEnd;
            }
        }
        GenBin2::RecordHeader next;
        if (end + sizeof next > window.size)
        {
            land();
            return WalkEnd::StepOn;
        }
        std::memcpy(&next, window.bytes + end, sizeof next);
        if (!window.Valid(next, end))
        {
            land();
            return WalkEnd::StepOn;
        }
        header = next;
        payload = end + sizeof next;
        ++visited;
    }
}

std::shared_ptr<RawPingMemory> PingIterator::GatherPing(GenBin2::CFileIterator& it,
                                                        std::shared_ptr<SharedFileInfo>& currentInfo)
{
    GenBin2::FilePool& pool = m_collection.GetPool();
    std::shared_ptr<RawPingMemory> ping = ReusablePing();
    GatherState state{*ping, currentInfo};
    for (;;)
    {
        // Where the back end holds the bytes, the walk over them deals with
        // the records; the loop below takes what it leaves.
        const GenBin2::File::Window window = it.GetHeldWindow();
        if (window.size != 0)
        {
            const WalkEnd end = WalkHeld(it, window, state);
            if (end == WalkEnd::PingEnded)
                break;
            if (end == WalkEnd::StepAndEnd)
            {
                m_atEnd = !it.SkipPayloadAndNext();
                break;
            }
            if (end == WalkEnd::StepOn)
            {
                if (!it.SkipPayloadAndNext())
                {
                    m_atEnd = true;
                    break;
                }
                continue;
            }
        }
        const GenBin2::RecordHeader& header = it.GetHeader();
        int32_t systemId = 0;
        int32_t transducerId = 0;
        const Verdict verdict = Judge(pool, header, it.GetFileIndex(), state, systemId, transducerId);
        if (verdict == Verdict::EndPing)
            break;
        if (verdict == Verdict::Skip)
        {
            // A step among the bytes the back end holds costs no system call.
            if (!it.SkipPayloadAndNext())
            {
                m_atEnd = true;
                break;
            }
            continue;
        }
        RawPingBlock& block = NewBlock(state, it.GetFileIndex(), it.GetPosition(), header, systemId, transducerId);
        if (!it.ReadPayloadInto(block.Payload))
        {
            m_spareBuffers.push_back(std::move(block.Payload));
            ping->Blocks.pop_back();
            m_atEnd = !it.Next();
            if (m_atEnd)
                break;
            continue;
        }
        const bool complete = Took(state, block.Header.recordType);
        const bool stepped = it.Next();
        if (!stepped || complete)
        {
            m_atEnd = !stepped;
            break;
        }
    }
    // Moved out: a copy and a release right after it load the count the
    // copy has just stored, in a wider read the processor cannot forward.
    if (ping->Blocks.empty())
        return nullptr;
    return ping;
}

} // namespace Rux::KVT2
