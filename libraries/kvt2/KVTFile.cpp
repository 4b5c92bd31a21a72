/*
 * Maps the parts of a processed-data file onto streams of a GenBin2 container. A stream key is a
 * type and two ids: system and transducer for pings, zeros for file-wide records. One ping is
 * spread over parallel streams, with body, raw footprints, TPU, launch angles and attributes under
 * the same two ids. m_attributes indexes the attribute streams; it is rebuilt on open and grows as
 * pings are appended, and attribute appends and counts go by it.
 */
#include "libraries/kvt2/KVTFile.h"

#include <algorithm>
#include <map>

#include "libraries/geometry/SurveyLine.h"
#include "libraries/kvt2/Coverage.h"
#include "libraries/kvt2/History.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/QuadTree.h"
#include "libraries/kvt2/RawPingMemory.h"
#include "libraries/kvt2/System.h"
#include "libraries/kvt2/SystemExtents.h"
#include "libraries/kvt2/Transducer.h"

namespace Rux::KVT2
{

namespace
{
constexpr uint8_t kHistoryVersion = 3;
constexpr uint8_t kPingVersion = 7;
constexpr int32_t kMultibeamSystemType = 2;
constexpr int32_t kNoDetailsSystemType = 10;

// The casts turn a negative id into a large unsigned key, -1 into 0xFFFFFFFF; lookups have to cast
// the same way to find the stream.
GenBin2::StreamKey PingKey(uint32_t type, int32_t systemId, int32_t transducerId)
{
    return {type, uint32_t(systemId), uint32_t(transducerId)};
}
} // namespace

KVTFile::KVTFile(bool memoryMapped) : m_file(&m_format, memoryMapped ? 2 : 0)
{}

KVTFile::~KVTFile()
{
    if (is_open())
        close();
}

bool KVTFile::open(const std::string& path, int32_t mode)
{
    // Closed before the mode is looked at, so an unknown mode also leaves the earlier file closed.
    if (is_open())
        close();
    bool ok = false;
    switch (mode)
    {
    case kOpenRead: ok = m_file.Open(path, GenBin2::kRead); break;
    case kOpenAppend: ok = m_file.Open(path, GenBin2::kWrite, false); break;
    case kOpenCreate: ok = m_file.Open(path, GenBin2::kWrite, true); break;
    default: return false;
    }
    // Streams already in the file have to be known before the first append_attributes, which
    // registers new ones only when the index has none for that transducer.
    m_attributes.Rebuild(m_file);
    return ok;
}

void KVTFile::close()
{
    m_attributes.Clear();
    m_file.Close();
}

// The record pointer is untyped, so it must point to the class that belongs to recordType; nothing
// here checks that.
bool KVTFile::read_single(uint32_t type, uint16_t recordType, void* record)
{
    GenBin2::RecordHeader header;
    return is_open() && m_file.ReadFirstObject(record, header, {type, 0, 0}, recordType);
}

bool KVTFile::write_single(uint32_t type, uint16_t recordType, uint8_t version, const void* record)
{
    return is_open() && m_file.WriteObject({type, 0, 0}, recordType, version, record);
}

bool KVTFile::read_metadata(MetaData& r)
{
    return read_single(kMetaDataStream, kMetaDataRecord, &r);
}
bool KVTFile::write_metadata(const MetaData& r)
{
    return write_single(kMetaDataStream, kMetaDataRecord, 1, &r);
}
bool KVTFile::read_system_extents(SystemExtentsContainer& r)
{
    return read_single(kSystemExtentsStream, kExtentsRecord, &r);
}
bool KVTFile::write_system_extents(const SystemExtentsContainer& r)
{
    return write_single(kSystemExtentsStream, kExtentsRecord, 2, &r);
}
bool KVTFile::read_survey_line(CSurveyLine& r)
{
    return read_single(kSurveyLineStream, kSurveyLineRecord, &r);
}
bool KVTFile::write_survey_line(const CSurveyLine& r)
{
    return write_single(kSurveyLineStream, kSurveyLineRecord, 5, &r);
}
bool KVTFile::read_coverage(CKVTCoverageContainer& r)
{
    return read_single(kCoverageStream, kCoverageRecord, &r);
}
bool KVTFile::write_coverage(const CKVTCoverageContainer& r)
{
    return write_single(kCoverageStream, kCoverageRecord, 2, &r);
}
bool KVTFile::read_spatial_index(SpatialIndex& r)
{
    return read_single(kSpatialIndexStream, kSpatialIndexRecord, &r);
}
bool KVTFile::write_spatial_index(const SpatialIndex& r)
{
    return m_file.WriteObject({kSpatialIndexStream, 0, 0}, kSpatialIndexRecord, 1, &r);
}

// A file without a history stream succeeds with an empty list. A record that cannot be read or
// decoded is skipped and the result is still true, so the list may be shorter than the stream.
bool KVTFile::read_history(CHistory& history)
{
    if (!is_open())
        return false;
    history.Clear();
    GenBin2::StreamRecordList list;
    if (!m_file.GetStreamRecords({kHistoryStream, 0, 0}, list))
        return true;
    std::vector<char> payload;
    for (const GenBin2::RecordLocation& at : list.records)
    {
        CHistoryItem item;
        GenBin2::RecordHeader header;
        if (!m_file.SeekToRecord(at.position) || !m_file.ReadRecordHeader(header))
            continue;
        payload.resize(header.payloadSize);
        if (!m_file.ReadBytes(payload.data(), header.payloadSize))
            continue;
        ::Json::Value meta;
        if (m_format.Decode(&item, kHistoryItemRecord, header.recordVersion, payload, meta))
            history.items.push_back(item);
    }
    return true;
}

// Stored items are overwritten in place while the new list is at least as long. With 3 stored and
// 5 given, indexes 0 to 2 replace, while 3 and 4 lie past the stored records and rely on
// ReplaceObjectAt to add them. The first failure returns false without undoing earlier steps.
bool KVTFile::write_history(const CHistory& history)
{
    if (!is_open())
        return false;
    const GenBin2::StreamKey key{kHistoryStream, 0, 0};
    GenBin2::StreamRecordList list;
    m_file.GetStreamRecords(key, list);
    if (history.items.size() < list.records.size())
    {
        // Free every stored item and start the list again: the records left
        // over would otherwise still be read as history.
        for (const GenBin2::RecordLocation& at : list.records)
            if (!m_file.Seek(at.position) || !m_file.DeleteCurrentRecord())
                return false;
        if (!m_file.RemoveStream(list.entry.id))
            return false;
        for (const CHistoryItem& item : history.items)
            if (!m_file.AppendObject(key, kHistoryItemRecord, kHistoryVersion, &item))
                return false;
        return true;
    }
    for (size_t i = 0; i < history.items.size(); ++i)
        if (!m_file.ReplaceObjectAt(list, i, kHistoryItemRecord, kHistoryVersion, &history.items[i]))
            return false;
    return true;
}

bool KVTFile::append_history_item(const CHistoryItem& item)
{
    return is_open() && m_file.AppendObject({kHistoryStream, 0, 0}, kHistoryItemRecord, kHistoryVersion, &item);
}

bool KVTFile::read_first_history_item(CHistoryItem& item)
{
    GenBin2::RecordHeader header;
    return m_file.ReadFirstObject(&item, header, {kHistoryStream, 0, 0}, kHistoryItemRecord);
}

// The first stored item is tried alone; only if that gives no recording is the whole history read,
// and then searched from index 1. Import followed by Recording thus yields the times of index 1.
// Both times stay as they were when the result is false.
bool KVTFile::get_recording_span(CRUXTime& start, CRUXTime& end)
{
    CHistoryItem first;
    if (read_first_history_item(first) && first.action == Recording)
    {
        start = first.start;
        end = first.end;
        return true;
    }
    CHistory history;
    read_history(history);
    for (size_t i = 1; i < history.items.size(); ++i)
        if (history.items[i].action == Recording)
        {
            start = history.items[i].start;
            end = history.items[i].end;
            return true;
        }
    return false;
}

bool KVTFile::append_fix(const CFixData& fix)
{
    return m_file.AppendObject({kFixStream, 0, 0}, kFixRecord, 2, &fix);
}

// A secondKey of -1 is stored as 0; without the test the cast would give 0xFFFFFFFF and so a
// different stream.
bool KVTFile::append_ref_node_data(int32_t firstKey, int32_t secondKey, const CKVTNodeData& data)
{
    return m_file.AppendObject({kRefNodeStream, uint32_t(firstKey), secondKey == -1 ? 0u : uint32_t(secondKey)},
                               kNodeDataRecord, 4, &data);
}

// Sorted so that results do not hang on the order in which the container lists its streams;
// get_ref_node_entry takes the first match in this order.
std::vector<GenBin2::StreamEntry> KVTFile::get_ref_node_entries() const
{
    auto entries = m_file.GetStreamsOfType(kRefNodeStream);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const GenBin2::StreamEntry& a, const GenBin2::StreamEntry& b) { return a.key < b.key; });
    return entries;
}

GenBin2::StreamEntry KVTFile::get_ref_node_entry(int32_t firstKey) const
{
    for (const GenBin2::StreamEntry& e : get_ref_node_entries())
        if (e.key.second == uint32_t(firstKey))
            return e;
    return {};
}

bool KVTFile::read_ref_node_range(int32_t firstKey, CKVTNodeData& first, CKVTNodeData& last)
{
    const GenBin2::StreamEntry entry = get_ref_node_entry(firstKey);
    // Covers a missing key as well as an empty stream, since get_ref_node_entry returns a default
    // entry when nothing matches. Both outputs keep their values here, while a failed read below
    // resets both.
    if (entry.recordCount == 0)
        return false;
    GenBin2::RecordHeader header;
    if (m_file.ReadFirstObject(&first, header, entry.key, kNodeDataRecord) &&
        m_file.ReadLastObject(&last, header, entry.key, kNodeDataRecord))
        return true;
    first.Reset();
    last.Reset();
    return false;
}

// Reads only the first and last record of each stream, so the span presumes records in time order.
// Streams covering 10 to 20 and 5 to 15 give 5 to 20. An invalid start or end means that no stream
// has counted yet; a stream with an unreadable end is skipped.
bool KVTFile::get_ref_node_time_span(CRUXTime& start, CRUXTime& end)
{
    start = CRUXTime();
    end = CRUXTime();
    if (!is_open())
        return false;
    for (const GenBin2::StreamEntry& e : get_ref_node_entries())
    {
        if (e.recordCount == 0)
            continue;
        CKVTNodeData first;
        CKVTNodeData last;
        GenBin2::RecordHeader header;
        if (!m_file.ReadFirstObject(&first, header, e.key, kNodeDataRecord) ||
            !m_file.ReadLastObject(&last, header, e.key, kNodeDataRecord))
            continue;
        if (!start.IsValid() || first.Time < start)
            start = first.Time;
        if (!end.IsValid() || end < last.Time)
            end = last.Time;
    }
    return start.IsValid() && end.IsValid() && start <= end;
}

bool KVTFile::append_ping(int32_t s, int32_t t, const CPing& ping, int32_t part)
{
    switch (part)
    {
    case kPingPartBody:
        return m_file.AppendObject(PingKey(kValidatedPingStream, s, t), kPingBodyRecord, kPingVersion, &ping);
    case kPingPartTpu: return m_file.AppendObject(PingKey(kTpuStream, s, t), kTpuRecord, 1, &ping.tpu);
    case kPingPartRaw:
        return m_file.AppendObject(PingKey(kRawPingStream, s, t), kRawFootprintRecord, 1, &ping.raw_footprints);
    case kPingPartLaunchAngles:
        return m_file.AppendObject(PingKey(kLaunchAngleStream, s, t), kLaunchAngleRecord, 1, &ping.launch_angles);
    case kPingPartAttributes: return append_attributes(uint32_t(s), uint32_t(t), ping);
    default: return false;
    }
}

// Relies on the part constants being consecutive from body to attributes. A failure stops the loop
// and leaves the parts already appended in the file.
bool KVTFile::append_whole_ping(int32_t s, int32_t t, const CPing& ping)
{
    for (int32_t part = kPingPartBody; part <= kPingPartAttributes; ++part)
        if (!append_ping(s, t, ping, part))
            return false;
    return true;
}

bool KVTFile::append_attributes(uint32_t s, uint32_t t, const CPing& ping)
{
    // Tested before registering, so that the index does not list new streams for a file that
    // cannot take them.
    if (!m_file.IsWritable())
        return false;
    // The attribute set of a transducer is fixed once, by the streams found on open or by the
    // first ping that has attributes; later pings register nothing. The position in
    // attributes_present gives the stream type, so the third attribute goes to
    // kAttributeStreamBase + 2.
    if (m_attributes.Count(s, int32_t(t)) == 0)
        for (size_t n = 0; n < ping.attributes_present.size(); ++n)
            m_attributes.Register(kAttributeStreamBase + uint32_t(n), s, t, ping.attributes_present[n]);
    for (const AttributeStreamEntry* e : m_attributes.GetFor(s, int32_t(t)))
    {
        // A ping without an attribute its transducer's streams carry writes
        // an empty container, so every stream keeps one record per ping.
        const AttributeContainer* c = ping.attribute_container(e->attribute);
        AttributeContainer empty;
        empty.attribute = e->attribute;
        empty.ping_id = ping.ping_id;
        if (!m_file.AppendObject({e->stream_type, s, t}, kAttributeRecord, 1, c ? c : &empty))
            return false;
    }
    return true;
}

// Decodes stored bodies from the first one until the ping id matches, and appends when none does.
// Each call starts over, so updating 1000 pings in stored order decodes 1 + 2 + ... + 1000 =
// 500500 bodies. Only the body is replaced; the other parts of the ping stay as stored.
bool KVTFile::update_ping(int32_t s, int32_t t, const CPing& ping)
{
    if (!is_open())
        return false;
    GenBin2::StreamRecordList list;
    m_file.GetStreamRecords(PingKey(kValidatedPingStream, s, t), list);
    for (size_t i = 0; i < list.records.size(); ++i)
    {
        CPing stored;
        GenBin2::RecordHeader header;
        std::vector<char> payload;
        if (!m_file.SeekToRecord(list.records[i].position) || !m_file.ReadRecordHeader(header))
            continue;
        payload.resize(header.payloadSize);
        ::Json::Value meta;
        if (!m_file.ReadBytes(payload.data(), header.payloadSize) ||
            !m_format.Decode(&stored, kPingBodyRecord, header.recordVersion, payload, meta))
            continue;
        if (stored.ping_id == ping.ping_id)
            return m_file.ReplaceObjectAt(list, i, kPingBodyRecord, kPingVersion, &ping);
    }
    return m_file.AppendObject(PingKey(kValidatedPingStream, s, t), kPingBodyRecord, kPingVersion, &ping);
}

// A value of -1 matches anything. Since type is the first part of the key, first and second are
// its second and third parts: a ping type with 3 and -1 sums over the transducers of system 3. The
// 64-bit parameters keep -1 apart from the key 0xFFFFFFFF, which is passed as 4294967295.
int64_t KVTFile::count_records(int64_t type, int64_t first, int64_t second) const
{
    int64_t n = 0;
    for (const GenBin2::StreamEntry& e : m_file.GetStreams())
        if ((type == -1 || e.key.first == uint32_t(type)) && (first == -1 || e.key.second == uint32_t(first)) &&
            (second == -1 || e.key.third == uint32_t(second)))
            n += e.recordCount;
    return n;
}

int64_t KVTFile::stream_count(uint32_t type, uint32_t s, uint32_t t) const
{
    const auto e = m_file.FindStream({type, s, t});
    return e ? int64_t(e->recordCount) : 0;
}

// Attribute entries made while writing are numbered by the index, not by the
// container, so the records are counted through the stream key.
int64_t KVTFile::count_attribute_records(uint32_t firstKey) const
{
    int64_t n = 0;
    for (const AttributeStreamEntry* e : m_attributes.GetFor(firstKey, AttributeStreamIndex::kAllTransducers))
        n += stream_count(e->stream_type, e->system_id, e->transducer_id);
    return n;
}

int64_t KVTFile::count_attribute_records(const Attribute* attribute, uint32_t firstKey, uint32_t secondKey) const
{
    int64_t n = 0;
    // Attributes are compared by address, so the caller must pass the same object that the index
    // holds.
    for (const AttributeStreamEntry* e : m_attributes.GetFor(firstKey, int32_t(secondKey)))
        if (e->attribute == attribute)
            n += stream_count(e->stream_type, e->system_id, e->transducer_id);
    return n;
}

// Looks at the first transducer only. When its TPU or launch angle stream has records, hasDetails
// is set and ping is left unread, so callers must test hasDetails before they use ping. False
// means no transducer or no readable ping.
bool KVTFile::first_validated_ping(const CSystem& system, CPing& ping, bool& hasDetails)
{
    // A system without transducers has no pings to tell anything.
    if (system.transducers.empty())
        return false;
    const uint32_t s = uint32_t(system.system_id);
    const uint32_t t = uint32_t(system.transducers.front()->transducer_id);
    hasDetails = stream_count(kTpuStream, s, t) > 0 || stream_count(kLaunchAngleStream, s, t) > 0;
    if (hasDetails)
        return true;
    GenBin2::RecordHeader header;
    return m_file.ReadFirstObject(&ping, header, {kValidatedPingStream, s, t}, kPingBodyRecord);
}

bool KVTFile::system_has_ping_details(const CSystem& system)
{
    if (system.type != kMultibeamSystemType)
        return false;
    CPing ping;
    bool details = false;
    if (!first_validated_ping(system, ping, details))
        return false;
    return details || ping.sound_velocity_dm != 0;
}

// Not the negation of system_has_ping_details: both return false for a type 2 system with no side
// records and no readable ping, and for types other than 2 and 10. Type 10 is answered without a
// look at the pings.
bool KVTFile::system_lacks_ping_details(const CSystem& system)
{
    if (system.type == kNoDetailsSystemType)
        return true;
    if (system.type != kMultibeamSystemType)
        return false;
    CPing ping;
    bool details = false;
    if (!first_validated_ping(system, ping, details))
        return false;
    return !details && ping.sound_velocity_dm == 0;
}

// Builds one row per validated ping stream, in key order; a side stream whose system has no
// validated stream appears nowhere. If system 1 has pings for transducers 0 and 1 but raw
// footprints only for 1, the row for 0 takes the raw stream of transducer 1.
std::vector<PingTableRow> KVTFile::build_ping_table() const
{
    static constexpr int32_t kSideStreams[] = {int32_t(kRawPingStream), int32_t(kTpuStream),
                                               int32_t(kLaunchAngleStream)};
    // Side-stream entries by (system, transducer), and per system the entry
    // with the highest transducer, for a transducer without one of its own.
    std::map<int32_t, std::map<std::pair<uint32_t, uint32_t>, GenBin2::StreamEntry>> exact;
    std::map<int32_t, std::map<uint32_t, GenBin2::StreamEntry>> bySystem;
    for (int32_t side : kSideStreams)
        for (const GenBin2::StreamEntry& e : m_file.GetStreamsOfType(uint32_t(side)))
        {
            exact[side][{e.key.second, e.key.third}] = e;
            auto& slot = bySystem[side][e.key.second];
            // A slot just created by the map has id 0 and counts as empty. Transducers arriving as
            // 0, 2, 1 leave 2 in place.
            if (slot.id == 0 || slot.key.third < e.key.third)
                slot = e;
        }
    auto pings = m_file.GetStreamsOfType(kValidatedPingStream);
    std::stable_sort(pings.begin(), pings.end(),
                     [](const GenBin2::StreamEntry& a, const GenBin2::StreamEntry& b) { return a.key < b.key; });
    std::vector<PingTableRow> rows;
    for (const GenBin2::StreamEntry& e : pings)
    {
        PingTableRow row;
        row.system_id = int32_t(e.key.second);
        row.transducer_id = int32_t(e.key.third);
        row.streams[kValidatedPingStream] = {int32_t(e.id), int32_t(e.recordCount)};
        for (int32_t side : kSideStreams)
        {
            // Set first so that the row has an entry for this stream type even when neither lookup
            // finds one.
            row.streams[side] = {};
            const auto& own = exact[side];
            if (const auto it = own.find({e.key.second, e.key.third}); it != own.end())
                row.streams[side] = {int32_t(it->second.id), int32_t(it->second.recordCount)};
            else if (const auto st = bySystem[side].find(e.key.second); st != bySystem[side].end())
                row.streams[side] = {int32_t(st->second.id), int32_t(st->second.recordCount)};
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace Rux::KVT2
