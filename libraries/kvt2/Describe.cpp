// The text a record listing shows for one record of a processed-data file:
// the record is decoded into its object and its fields are laid out one
// piece after the other. The texts are fixed, since users compare listings
// of files made at different times.
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <set>

#include "libraries/core/QLog.h"
#include "libraries/core/RUXTime.h"
#include "libraries/core/TimeText.h"
#include "libraries/kvt2/Coverage.h"
#include "libraries/kvt2/FileFormat.h"
#include "libraries/kvt2/Footprint.h"
#include "libraries/kvt2/History.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/PingRecords.h"
#include "libraries/kvt2/QuadTree.h"
#include "libraries/kvt2/RawPingMemory.h"
#include "libraries/kvt2/SystemExtents.h"
#include "libraries/kvt2/Transducer.h"

namespace Rux::KVT2
{

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;

// Appends one printf piece.
void Append(std::string& text, const char* format, ...) RUX_PRINTF_FORMAT(2, 3);
// Formats twice: the first vsnprintf has no buffer and just measures, the second writes into the
// grown string from its own copy of the arguments. The extra byte is for the terminator, which the
// last resize cuts off: "%d" with 42 measures 2, grows the text by 3 and leaves 2. On an empty
// result or a format error the text stays as it was. No argument may point into text itself, since
// the resize can move its buffer.
void Append(std::string& text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0)
    {
        const size_t at = text.size();
        text.resize(at + size_t(n) + 1);
        std::vsnprintf(text.data() + at, size_t(n) + 1, format, again);
        text.resize(at + size_t(n));
    }
    va_end(again);
}

std::string TimeOfDay(const CRUXTime& t)
{
    return FormatTimeOfDay(t, 3, ':').GetString();
}

std::string TimeOfDay(double mjdSeconds)
{
    CRUXTime t;
    t.SetTotalSeconds(mjdSeconds);
    return TimeOfDay(t);
}

// Bytes go out in stored order, two hex digits each, with dashes after bytes 4, 6, 8 and 10, which
// gives groups of 8, 4, 4, 4 and 12 digits. No group is byte-swapped: 01 02 03 04 starts the text
// as 01020304.
std::string GuidText(const std::array<uint8_t, 16>& id)
{
    std::string s;
    for (size_t i = 0; i < id.size(); ++i)
    {
        Append(s, "%02x", id[i]);
        if (i == 3 || i == 5 || i == 7 || i == 9)
            s += '-';
    }
    return s;
}

// Systems are numbered from 1 through the listing, and transducers from 1 again within each
// system; these numbers are positions, not the ids printed beside them.
std::string DescribeMetaData(const MetaData& m)
{
    std::string s;
    Append(s, "Meta Data\n\nProject Name: %s, User Name: %s, Vehicles:\n", m.configuration.project_name.c_str(),
           m.configuration.user_name.c_str());
    for (const CKVTVehicle& v : m.configuration.vehicles)
        Append(s, " ID: %d, Name: %s, RefNode ID: %d\n", v.vehicle_id, v.name.c_str(), v.ref_node_id);
    s += "\nSystems:\n";
    int systemNumber = 0;
    for (const CSystem& system : m.systems)
    {
        Append(s, "%d: System ID: %d, Name: %s, Type: %d\n", ++systemNumber, system.system_id, system.name.c_str(),
               system.type);
        int transducerNumber = 0;
        for (const auto& t : system.transducers)
            Append(s,
                   "  Transducer %d: System ID: %d, Transducer ID: %d, Node ID: %d, Mount Angles: H: %.3f, P: %.3f, R: "
                   "%.3f\n",
                   ++transducerNumber, t->system_id, t->transducer_id, int(t->node_id), t->mount_heading,
                   t->mount_pitch, t->mount_roll);
    }
    s += "\nMeta Data:\n";
    Append(s, "Voetmaat  Min: %.3f, Max:%.3f\n Fix Number Min: %d Max %d\n\n", m.voetmaat_min, m.voetmaat_max,
           m.fix_number_min, m.fix_number_max);
    s += "Recording ID:\n";
    Append(s, "GU ID: %s\nSplit Sequence Nr: %d\nLast of Sequence: %s\n\n", GuidText(m.recording_guid).c_str(),
           m.split_sequence_number, m.last_of_sequence ? "Last" : "Not Last");
    Append(s, "UnitName = %s, ConvToMeters = %.10f\n\nWKT:\n%s\n", m.geodetic.length_unit.c_str(), m.geodetic.to_meters,
           m.geodetic.wkt.c_str());
    return s;
}

// Rows are numbered from 0 here, unlike the systems in DescribeMetaData; changing either alters
// listings that must stay comparable. Sizes are cast to int because %d reads an int from the
// argument list.
std::string DescribeExtents(const SystemExtentsContainer& c)
{
    std::string s;
    Append(s, "Extents\n\nFor %d Systems:\n", int(c.entries.size()));
    int n = 0;
    for (const SystemExtents& e : c.entries)
    {
        Append(s, "%d: System ID %d Transducer ID %d Footprint count RAW %d, VAL %d\n", n++, e.system_id,
               e.transducer_id, int(e.raw_count), int(e.validated_count));
        const Box& r = e.raw;
        const Box& v = e.validated;
        Append(s, "Raw Box %.2f %.2f %.2f - %.2f %.2f %.2f\n  Val Box %.2f %.2f %.2f - %.2f %.2f %.2f\n\n", r[0], r[1],
               r[2], r[3], r[4], r[5], v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    return s;
}

std::string DescribeFix(const CFixData& f)
{
    std::string s;
    Append(s, "Fix Data\n\nFix Time: %s, Fix Number: %d\nX: %.3f, Y: %.3f, Z: %.3f", TimeOfDay(f.time).c_str(),
           f.fix_number, f.x, f.y, f.z);
    return s;
}

// The position is the one ValidatedOffset returns. Tide is scaled by 0.01 on the way out, so a
// stored 250 shows as 2.500; status and update bits are in hexadecimal.
std::string DescribeNode(const CKVTNodeData& n)
{
    const Position p = n.ValidatedOffset();
    std::string s;
    Append(
        s,
        "Node Data\n\nObject ID: %d, Adjustment ID: %d, Node ID: %d, Time: %s, Status: %X\nValidated X: %.3f, Y: %.3f, "
        "Z: %.3f\nHeading: %.3f, Pitch: %.3f, Roll: %.3f, Heave: %.3f\nNode Status: %s, Pos Mode: %d, Update: %X, "
        "Tide: %.3f, Depth Below Waterline: %.3f",
        n.ObjectId, n.AdjustmentId, n.NodeId, TimeOfDay(n.Time).c_str(), n.Status, p.x, p.y, p.z, double(n.Heading),
        double(n.Pitch), double(n.Roll), double(n.Heave), n.GetNodeStatusText(), n.PositionMode, unsigned(n.Update),
        n.Tide * 0.01, double(n.DepthBelowWaterline));
    return s;
}

std::string DescribeHistory(const CHistoryItem& h)
{
    std::string s;
    Append(s, "History Item\n\nAction: %s\nComment: %s\nUser: %s\nStarted: %s\nEnded: %s", h.GetActionName(),
           h.comment.c_str(), h.user.c_str(), h.start.ToSimpleString().c_str(), h.end.ToSimpleString().c_str());
    return s;
}

// Prints the number of vertices, not their coordinates. Rows ascend by system id and then
// transducer id, because the container keeps both in ordered maps; an empty container leaves the
// title alone.
std::string DescribeCoverage(const CKVTCoverageContainer& c)
{
    std::string s = "Coverage container\n\n";
    for (const auto& [systemId, transducers] : c.systems)
        for (const auto& [transducerId, outline] : transducers)
            Append(s, "System ID: %d, Transducer ID: %d, Vertices: %d\n", systemId, transducerId, int(outline.size()));
    return s;
}

// The number of pointers comes from a query of the root with its own bounds. With bounds 100, 200,
// 350, 260 the spans are 350 - 100 = 250 east-west and 260 - 200 = 60 north-south.
std::string DescribeSpatialIndex(const SpatialIndex& index)
{
    const QTNode& root = index.Root();
    const QTBounds& b = root.bounds;
    std::string s = "Spatial index\n\n";
    Append(s, "Bounds: (%.2f, %.2f) to (%.2f, %.2f)\n", b[0], b[1], b[2], b[3]);
    Append(s, "Span E-W: %.2f  Span N-S: %.2f\n", b[2] - b[0], b[3] - b[1]);
    FilePointerSet pointers;
    root.CollectInRect(b, pointers);
    Append(s, "\nNumber of file pointers: %d\n", int(pointers.size()));
    return s;
}

// The valid count is made here by testing the kAccepted bit of each beam, so it follows the
// present status and lies between 0 and the footprint count.
std::string DescribePing(const CPing& ping)
{
    int valid = 0;
    for (const sValidatedFootPrint& b : ping.beams)
        valid += (b.status & CPing::kAccepted) != 0 ? 1 : 0;
    const Position p = ping.GetValidatedPosition();
    std::string s;
    Append(s,
           "Validated Ping Data\n\nPing ID: %d, Ping Number: %d, Time: %s, Status: %X\nValidated X: %.3f, Y: %.3f, Z: "
           "%.3f\nTide: %.3f Footprint Count: %d, Valid Footprint Count: %d\n\n",
           int(ping.GetPingId()), int(ping.GetPingNumber()), TimeOfDay(ping.GetTime()).c_str(), ping.GetStatus(), p.x,
           p.y, p.z, double(ping.GetTide()), int(ping.beams.size()), valid);
    // The block stores hundredths for the first three values and 1/10000 radian for the angles. A
    // stored heading of 15708 gives 1.5708 radian, printed as 90.000 degrees; a horizontal value
    // of 25 prints as 0.250.
    const ScaledBlock& t = ping.scaled_block;
    Append(s, "TPU Input: Horz.TPU: %.3f, Vert.TPU: %.3f, SV: %.3f, Heading: %.3f, Pitch: %.3f, Roll: %.3f\n\n",
           t.horizontal_tpu_cm / 100.0, t.vertical_tpu_cm / 100.0, t.sound_velocity_cm / 100.0,
           t.heading / 10000.0 * kDegreesPerRadian, t.pitch / 10000.0 * kDegreesPerRadian,
           t.roll / 10000.0 * kDegreesPerRadian);
    for (size_t i = 0; i < ping.beams.size(); ++i)
    {
        const sValidatedFootPrint& b = ping.beams[i];
        const Position o = ping.GetFootprintOffset(int32_t(i));
        Append(
            s,
            "FP: %d Beam ID: %d, Status: %X, StatusEx: %d, Quality: %d, Intensity: %.3f, Validated dX: %.3f, dY: %.3f, "
            "dZ: %.3f\n",
            int(i), int(b.beam_id), b.status, int32_t(b.status_ex), int(b.quality), double(b.intensity), o.x, o.y, o.z);
    }
    return s;
}

std::string DescribeRawFootprints(const CRawFootPrintCollection& c)
{
    // One degree is 182 of these units, so a stored 8190 prints as 45.000. Launch angles use other
    // factors, so this one must not be shared with them.
    constexpr double kAngleUnit = 0.005494505494;
    std::string s;
    Append(s, "Raw Ping Data\n\nTime: %s, Ping ID: %d, Beam Count: %d\n\n", TimeOfDay(c.time).c_str(), int(c.ping_id),
           int(c.footprints.size()));
    for (size_t i = 0; i < c.footprints.size(); ++i)
    {
        // Travel time is stored in units of 1e-7 second: 250000 is 0.025 s and prints as 25.000
        // msec. The offsets are printed as stored, without scaling.
        const sRawFootPrint& f = c.footprints[i];
        Append(
            s,
            "FP: %d Beam Angle : %.3f, Tilt Angle: %.3f, Roll: %.3f, 1W TravelTime: %.3f msec Resolution: %d, X:%d Y: "
            "%d Z: %d\n",
            int(i), f.beam_angle * kAngleUnit, f.tilt_angle * kAngleUnit, f.roll * kAngleUnit,
            f.travel_time * 1e-7 * 1000.0, int32_t(ResolutionBitsFromCode(f.resolution)), int(f.offset[0]),
            int(f.offset[1]), int(f.offset[2]));
    }
    return s;
}

std::string DescribeTpu(const CTpuContainer& c)
{
    std::string s;
    Append(s, "TPU Container\n\nTime: %s, Ping ID: %d, Beam Count: %d\n\n", TimeOfDay(c.time).c_str(), int(c.ping_id),
           int(c.horizontal.size()));
    // The horizontal list sets the number of rows. When the vertical list is shorter, its missing
    // values print as 0.0000, which looks the same as a real zero.
    for (size_t i = 0; i < c.horizontal.size(); ++i)
        Append(s, "FP: %d Horz.TPU: %.4f, Vert.TPU: %.4f\n", int(i), double(c.horizontal[i]),
               i < c.vertical.size() ? double(c.vertical[i]) : 0.0);
    return s;
}

std::string DescribeLaunchAngles(const LaunchAngles& a)
{
    std::string s;
    Append(s, "Ping Launch Angle Data\n\nPing ID: %d, Time: %s, Beam Count: %d\n\n", a.ping_id,
           TimeOfDay(a.time).c_str(), int(a.angles.size()));
    for (size_t i = 0; i < a.angles.size(); ++i)
    {
        // The factors are 360/65536 for azimuth and 180/65536 for depression, so the same stored
        // 16384 prints as 90.000 in one column and 45.000 in the other.
        const float azimuth = float(a.angles[i].azimuth) * 0.0054931640625f;
        const float depression = float(a.angles[i].depression) * 0.00274658203125f;
        Append(s, "FP: %d, azimuth: %.3f, depression: %.3f\n", int(i), double(azimuth), double(depression));
    }
    return s;
}

// The pointer has lost its type, so t alone decides the cast: it must be the type the object was
// created for, or memory is read as another class. A type without a case here gets the default
// sentence, so a new record type needs its own case to be listed.
std::string DescribeObject(uint16_t t, const void* object)
{
    switch (t)
    {
    case kMetaDataRecord: return DescribeMetaData(*static_cast<const MetaData*>(object));
    case kExtentsRecord: return DescribeExtents(*static_cast<const SystemExtentsContainer*>(object));
    case kFixRecord: return DescribeFix(*static_cast<const CFixData*>(object));
    case kNodeDataRecord: return DescribeNode(*static_cast<const CKVTNodeData*>(object));
    case kHistoryItemRecord: return DescribeHistory(*static_cast<const CHistoryItem*>(object));
    case kCoverageRecord: return DescribeCoverage(*static_cast<const CKVTCoverageContainer*>(object));
    case kSpatialIndexRecord: return DescribeSpatialIndex(*static_cast<const SpatialIndex*>(object));
    case kPingBodyRecord: return DescribePing(*static_cast<const CPing*>(object));
    case kRawFootprintRecord: return DescribeRawFootprints(*static_cast<const CRawFootPrintCollection*>(object));
    case kTpuRecord: return DescribeTpu(*static_cast<const CTpuContainer*>(object));
    case kLaunchAngleRecord: return DescribeLaunchAngles(*static_cast<const LaunchAngles*>(object));
    default: return "Format View not implemented for this record yet";
    }
}
} // namespace

// Checks the type, creates an object for it, decodes the bytes into that and describes it; a step
// that reports failure returns a fixed sentence in place of the text.
std::string FileFormat::Describe(uint16_t t, uint8_t version, const std::vector<char>& bytes,
                                 ::Json::Value& streamMeta) const
{
    // Record 23 needs its attribute to decode, which a listing does not have.
    if (t == kAttributeRecord || !IsRecordType(t))
        return "Unknown packet type";
    // A void pointer does not know which destructor to run, so the deleter carries t and hands the
    // object to DeleteObject with the same type CreateObject got. It also runs when decoding
    // fails.
    auto deleter = [this, t](void* object) { DeleteObject(t, object); };
    std::unique_ptr<void, decltype(deleter)> object(CreateObject(t), deleter);
    if (!object)
        return "Unknown packet type";
    if (!Decode(object.get(), t, version, bytes, streamMeta))
        return "Packet type failed to decode";
    return DescribeObject(t, object.get());
}

} // namespace Rux::KVT2
