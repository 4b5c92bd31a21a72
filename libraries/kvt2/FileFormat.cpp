/*
 * Translates between the record and stream numbers of a results file and the objects behind them.
 * A reader gets an object from CreateObject, has Decode fill it from the payload and hands it to
 * DeleteObject; a writer passes its object to Encode. The type number must stay the same
 * throughout, because objects travel as void* and the number alone selects the cast. Record 23
 * takes its own path: CreateObject makes nothing for it, Decode reads it field by field into a
 * container the caller prepared, and Encode may also fill the stream meta.
 */
#include "libraries/kvt2/FileFormat.h"

#include "libraries/core/Archive.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/kvt2/Coverage.h"
#include "libraries/kvt2/History.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/PingRecords.h"
#include "libraries/kvt2/QuadTree.h"
#include "libraries/kvt2/RawPingMemory.h"
#include "libraries/kvt2/SystemExtents.h"

namespace Rux::KVT2
{

namespace
{
constexpr const char* kUnknownName = "????";

// Objects travel as void*; each record type names its class, so the
// serialisable base is found through the right cast (the ping has two bases).
template <class T> ISerializable* Base(void* object)
{
    // Two steps happen here: the void* goes back to the exact class it came from, then the return
    // converts that to the base, adjusting the address if the base is not at the start. Casting
    // void* straight to the base would skip that adjustment.
    return static_cast<T*>(object);
}
template <class T> const ISerializable* Base(const void* object)
{
    return static_cast<const T*>(object);
}

// P is void* or const void*, and the return type follows it, so one switch serves both loading and
// saving. The cast is unchecked: a number that does not match the object's real class gives
// undefined behaviour. A new record type needs a case here as well as in CreateObject.
template <class P> auto AsSerializable(uint16_t type, P object) -> decltype(Base<CPing>(object))
{
    switch (type)
    {
    case kMetaDataRecord: return Base<MetaData>(object);
    case kExtentsRecord: return Base<SystemExtentsContainer>(object);
    case kFixRecord: return Base<CFixData>(object);
    case kNodeDataRecord: return Base<CKVTNodeData>(object);
    case kHistoryItemRecord: return Base<CHistoryItem>(object);
    case kSurveyLineRecord: return Base<CSurveyLine>(object);
    case kCoverageRecord: return Base<CKVTCoverageContainer>(object);
    case kSpatialIndexRecord: return Base<SpatialIndex>(object);
    case kPingBodyRecord: return Base<CPing>(object);
    case kRawFootprintRecord: return Base<CRawFootPrintCollection>(object);
    case kTpuRecord: return Base<CTpuContainer>(object);
    case kLaunchAngleRecord: return Base<LaunchAngles>(object);
    case kAttributeRecord: return Base<AttributeContainer>(object);
    default: return nullptr;
    }
}
} // namespace

bool FileFormat::IsStreamType(uint32_t t) const
{
    switch (t)
    {
    case kMetaDataStream:
    case kSystemExtentsStream:
    case kHistoryStream:
    case kSurveyLineStream:
    case kCoverageStream:
    case kSystemsInformationStream:
    case kSpatialIndexStream:
    case kFixStream:
    case kRefNodeStream:
    case kValidatedPingStream:
    case kRawPingStream:
    case kTpuStream: return true;
    default: return false;
    }
}

// Stream 2013 and attribute streams such as 3002 fall to the default and get the unknown name, in
// step with IsStreamType.
std::string FileFormat::GetStreamTypeName(uint32_t t) const
{
    switch (t)
    {
    case kMetaDataStream: return "Meta Data";
    case kSystemExtentsStream: return "System Extents";
    case kHistoryStream: return "History";
    case kSurveyLineStream: return "Survey Line";
    case kCoverageStream: return "Coverage";
    case kSystemsInformationStream: return "Systems Information";
    case kSpatialIndexStream: return "Spatial Index";
    case kFixStream: return "Fixes";
    case kRefNodeStream: return "Ref Nodes";
    case kValidatedPingStream: return "Validated Pings";
    case kRawPingStream: return "Raw Ping Data";
    case kTpuStream: return "TPU";
    default: return kUnknownName;
    }
}

bool FileFormat::IsRecordType(uint16_t t) const
{
    // A plain range test, which relies on the record numbers running without gaps. DeleteObject
    // uses it too, so a type numbered outside the range would not be freed there.
    return t >= kMetaDataRecord && t <= kLaunchAngleRecord;
}

std::string FileFormat::GetRecordTypeName(uint16_t t) const
{
    switch (t)
    {
    case kMetaDataRecord: return "Meta Data";
    case kExtentsRecord: return "Extents";
    case kFixRecord: return "Fix Data";
    case kNodeDataRecord: return "Node Data";
    case kHistoryItemRecord: return "History Item";
    case kSurveyLineRecord: return "Survey Line";
    case kCoverageRecord: return "Coverage";
    case kSpatialIndexRecord: return "Spatial Index";
    case kPingBodyRecord: return "Validated Ping Data";
    case kRawFootprintRecord: return "Raw Ping Data";
    case kTpuRecord: return "TPU Data";
    case kLaunchAngleRecord: return "Launch Angle Data";
    default: return kUnknownName;
    }
}

// The caller owns the returned object and should release it through DeleteObject with the same
// number. Null comes back for 23 and for unknown numbers, and Decode answers a null object with
// false.
void* FileFormat::CreateObject(uint16_t t) const
{
    switch (t)
    {
    case kMetaDataRecord: return new MetaData();
    case kExtentsRecord: return new SystemExtentsContainer();
    case kFixRecord: return new CFixData();
    case kNodeDataRecord: return new CKVTNodeData();
    case kHistoryItemRecord: return new CHistoryItem();
    case kSurveyLineRecord: return new CSurveyLine();
    case kCoverageRecord: return new CKVTCoverageContainer();
    case kSpatialIndexRecord: return new SpatialIndex();
    case kPingBodyRecord: return new CPing();
    case kRawFootprintRecord: return new CRawFootPrintCollection();
    case kTpuRecord: return new CTpuContainer();
    case kLaunchAngleRecord: return new LaunchAngles();
    default: return nullptr;
    }
}

void FileFormat::DeleteObject(uint16_t t, void* object) const
{
    // Record 23 objects belong to their ping; other types were never made here.
    if (object == nullptr || t == kAttributeRecord || !IsRecordType(t))
        return;
    // The number is known to be in range here, so the switch finds a class. Deletion runs through
    // the base pointer, which depends on a virtual destructor there.
    delete AsSerializable(t, object);
}

// False means a null object or a number without a class; malformed content is reported through
// archive errors instead. The version argument matters for record 23 alone.
bool FileFormat::Decode(void* object, uint16_t t, uint8_t version, const std::vector<char>& bytes, ::Json::Value&) const
{
    if (object == nullptr)
        return false;
    if (t == kAttributeRecord)
    {
        auto& container = *static_cast<AttributeContainer*>(object);
        ByteVectorArchive archive(bytes);
        if (version != 1)
            archive.raise_error(kArchiveErrorCode, AttributeContainer::kTag);
        uint32_t value = 0;
        uint32_t count = 0;
        archive.read_uint32(value);
        archive.read_uint32(count);
        // The product is formed in 64 bits so that it cannot wrap: 1073741825 values of 4 bytes
        // make 4294967300, which in 32 bits would become 4 and pass the size check below.
        const uint64_t size = uint64_t(count) * container.value_size();
        // The count comes from the file: it may not claim more than the record holds.
        if (size > archive.remaining())
            archive.raise_error(kArchiveErrorCode, kOutsideBlockMessage);
        // The container is first changed here, after the version and size checks, so a record
        // refused by them leaves its old values in place.
        container.ping_id = value;
        container.data.resize(size_t(size));
        archive.read_bytes(container.data.data(), size_t(size));
        return true;
    }
    ISerializable* serializable = AsSerializable(t, object);
    if (serializable == nullptr)
        return false;
    deserialize_from_bytes(*serializable, bytes);
    return true;
}

bool FileFormat::Encode(const void* object, uint16_t t, uint8_t, std::vector<char>& bytes,
                        ::Json::Value& streamMeta) const
{
    if (object == nullptr)
        return false;
    const ISerializable* serializable = AsSerializable(t, object);
    if (serializable == nullptr)
        return false;
    // Cleared after both tests, so a call that returns false leaves the caller's buffer as it was.
    bytes.clear();
    if (t == kAttributeRecord && streamMeta.empty())
    {
        // A container without an attribute leaves the meta empty, and a later record of the stream
        // can still supply the layout.
        const auto& container = *static_cast<const AttributeContainer*>(object);
        if (container.attribute != nullptr)
            streamMeta = container.attribute->ToJson();
    }
    serialize_to_bytes(bytes, *serializable, 1024);
    return true;
}

} // namespace Rux::KVT2
