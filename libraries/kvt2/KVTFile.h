#pragma once
// A processed-data file: the record container bound to the results format,
// with one operation per kind of content. Survey records (metadata, extents,
// survey line, coverage, spatial index) are single records replaced in
// place; history, fixes and node data are lists; a ping is written as up to
// five parts, each appended to its own stream under (system, transducer), its
// attributes one stream each. The attribute streams are listed in an index
// rebuilt at every open.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "libraries/genbin2/File.h"
#include "libraries/kvt2/AttributeStreamIndex.h"
#include "libraries/kvt2/FileFormat.h"

class CSurveyLine;

namespace Rux::KVT2
{

class MetaData;
class SystemExtentsContainer;
class CKVTCoverageContainer;
class CHistory;
class CHistoryItem;
class CFixData;
class CKVTNodeData;
class CPing;
class CSystem;
class SpatialIndex;

enum PingPart : int32_t
{
    kPingPartBody = 0,
    kPingPartTpu = 1,
    kPingPartRaw = 2,
    kPingPartLaunchAngles = 3,
    kPingPartAttributes = 4,
};

// Where the records of one transducer's pings are: per ping stream
// (2010 .. 2013) the container stream id and its record count, 0 and 0 when
// the file has no such stream.
struct PingStreamRef
{
    int32_t entry_number = 0;
    int32_t record_count = 0;
};

struct PingTableRow
{
    int32_t system_id = 0;
    int32_t transducer_id = 0;
    std::unordered_map<int32_t, PingStreamRef> streams;
};

class KVTFile
{
public:
    enum Mode : int32_t
    {
        kOpenRead = 0,
        kOpenAppend = 1,
        kOpenCreate = 2,
    };

    explicit KVTFile(bool memoryMapped = false);
    ~KVTFile();
    KVTFile(const KVTFile&) = delete;
    KVTFile& operator=(const KVTFile&) = delete;

    bool open(const std::string& path, int32_t mode);
    bool is_open() const { return m_file.IsOpen(); }
    void close();
    // Writes the stream index and pending appends, so a crash loses little.
    bool flush() { return m_file.Flush(); }

    // Single records.
    bool read_metadata(MetaData& record);
    bool write_metadata(const MetaData& record);
    bool read_system_extents(SystemExtentsContainer& record);
    bool write_system_extents(const SystemExtentsContainer& record);
    bool read_survey_line(CSurveyLine& record);
    bool write_survey_line(const CSurveyLine& record);
    bool read_coverage(CKVTCoverageContainer& record);
    bool write_coverage(const CKVTCoverageContainer& record);
    bool read_spatial_index(SpatialIndex& record);
    bool write_spatial_index(const SpatialIndex& record);
    bool has_system_extents() const { return has_stream(kSystemExtentsStream); }
    bool has_coverage() const { return has_stream(kCoverageStream); }
    bool has_spatial_index() const { return has_stream(kSpatialIndexStream); }
    bool has_history() const { return has_stream(kHistoryStream); }

    // History.
    bool read_history(CHistory& history);
    // Replaces the stored items in order; a shorter history frees the stored
    // items beyond it, so they never come back on a later read.
    bool write_history(const CHistory& history);
    bool append_history_item(const CHistoryItem& item);
    bool read_first_history_item(CHistoryItem& item);
    // The times of the recording item (action 1).
    bool get_recording_span(CRUXTime& start, CRUXTime& end);

    // Fixes and reference nodes.
    bool append_fix(const CFixData& fix);
    bool append_ref_node_data(int32_t firstKey, int32_t secondKey, const CKVTNodeData& data);
    std::vector<GenBin2::StreamEntry> get_ref_node_entries() const;
    GenBin2::StreamEntry get_ref_node_entry(int32_t firstKey) const;
    bool read_ref_node_range(int32_t firstKey, CKVTNodeData& first, CKVTNodeData& last);
    bool read_first_ref_node_range(CKVTNodeData& first, CKVTNodeData& last)
    {
        return read_ref_node_range(1, first, last);
    }
    bool get_ref_node_time_span(CRUXTime& start, CRUXTime& end);

    // Pings.
    bool append_ping(int32_t systemId, int32_t transducerId, const CPing& ping, int32_t part);
    // Appends all five parts.
    bool append_whole_ping(int32_t systemId, int32_t transducerId, const CPing& ping);
    // Replaces the stored ping with the same ping id, or appends when there is none.
    bool update_ping(int32_t systemId, int32_t transducerId, const CPing& ping);

    // Counts; -1 matches any key.
    int64_t count_records(int64_t streamType, int64_t firstKey, int64_t secondKey) const;
    int64_t count_attribute_records(uint32_t firstKey) const;
    int64_t count_attribute_records(const Attribute* attribute, uint32_t firstKey, uint32_t secondKey) const;
    std::vector<const AttributeStreamEntry*> list_attributes() const { return m_attributes.GetAll(); }

    // The system's first transducer tells whether its pings carry sound
    // velocity, uncertainty or launch-angle details.
    bool system_has_ping_details(const CSystem& system);
    bool system_lacks_ping_details(const CSystem& system);

    // One row per validated-ping stream, from the stream index alone.
    std::vector<PingTableRow> build_ping_table() const;

    GenBin2::File& container() { return m_file; }
    const FileFormat& format() const { return m_format; }

private:
    bool has_stream(uint32_t type) const { return m_file.FindStream({type, 0, 0}).has_value(); }
    // The first record of a single-record stream, of the record type its object is.
    bool read_single(uint32_t type, uint16_t recordType, void* record);
    bool write_single(uint32_t type, uint16_t recordType, uint8_t version, const void* record);
    bool append_attributes(uint32_t systemId, uint32_t transducerId, const CPing& ping);
    int64_t stream_count(uint32_t type, uint32_t systemId, uint32_t transducerId) const;
    bool first_validated_ping(const CSystem& system, CPing& ping, bool& hasDetails);

    FileFormat m_format;
    GenBin2::File m_file;
    AttributeStreamIndex m_attributes;
};

} // namespace Rux::KVT2
