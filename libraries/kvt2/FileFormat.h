#pragma once
// The record format of processed-data files: which streams and record types a
// results file holds, and how each record's payload turns into its object and
// back. Records 11 to 22 are the survey and ping records, each saved by its
// own class; record 23 holds one attribute's values for the beams of a ping,
// and its stream's meta value keeps the attribute's layout so that readers
// can interpret the values without knowing the attribute beforehand.
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/genbin2/FileFormat.h"

namespace Rux::KVT2
{

// Stream types.
enum StreamType : uint32_t
{
    kMetaDataStream = 1000,
    kSystemExtentsStream = 1005,
    kHistoryStream = 1010,
    kSurveyLineStream = 1020,
    kCoverageStream = 1025,
    kSystemsInformationStream = 1030,
    kSpatialIndexStream = 1035,
    kFixStream = 2000,
    kRefNodeStream = 2005,
    kValidatedPingStream = 2010,
    kRawPingStream = 2011,
    kTpuStream = 2012,
    kLaunchAngleStream = 2013,
    // Attribute n of a transducer's pings lives in stream 3000 + n.
    kAttributeStreamBase = 3000,
};

// Record types (the ping's own are in RawPingMemory.h).
enum RecordType : uint16_t
{
    kMetaDataRecord = 11,
    kExtentsRecord = 12,
    kFixRecord = 13,
    kNodeDataRecord = 14,
    kHistoryItemRecord = 15,
    kSurveyLineRecord = 16,
    kCoverageRecord = 17,
    kSpatialIndexRecord = 18,
};

inline constexpr int32_t kFormatId = 9;
inline constexpr const char* kFormatName = "DORVU_RESULTS";

class FileFormat : public GenBin2::IFileFormat
{
public:
    std::string GetName() const override { return kFormatName; }
    int32_t GetId() const override { return kFormatId; }
    // 2013 and 3000 + n are written and read like the others but are not
    // reported as known types, so generic tools treat them as opaque.
    bool IsStreamType(uint32_t streamType) const override;
    std::string GetStreamTypeName(uint32_t streamType) const override;
    // 11 to 22; the attribute record 23 is handled but not reported.
    bool IsRecordType(uint16_t recordType) const override;
    std::string GetRecordTypeName(uint16_t recordType) const override;
    void* CreateObject(uint16_t recordType) const override;
    void DeleteObject(uint16_t recordType, void* object) const override;
    std::string Describe(uint16_t recordType, uint8_t recordVersion, const std::vector<char>& bytes,
                         ::Json::Value& streamMeta) const override;
    // Record 23 needs an AttributeContainer whose attribute is set. Archive
    // errors of the loaders pass to the caller.
    bool Decode(void* object, uint16_t recordType, uint8_t recordVersion, const std::vector<char>& bytes,
                ::Json::Value& streamMeta) const override;
    // The first record 23 of a stream stores its attribute's layout in the
    // stream meta; a layout already there is kept.
    bool Encode(const void* object, uint16_t recordType, uint8_t recordVersion, std::vector<char>& bytes,
                ::Json::Value& streamMeta) const override;
};

} // namespace Rux::KVT2
