/*
 * Turns single beams of a ping into records and lets the caller choose which attributes they
 * carry. The read flags and the requested list meet in RebuildEffectiveAttributes, whose result,
 * m_effective, fixes the layout of an attribute buffer. For a beam, FillPointRecord writes a fixed
 * structure, while FillAttributeBuffer writes a packed record in that layout; both ask the ping
 * for optional data only when the matching flag is set. AttributeBuffer finds a value's place
 * through the attribute's registry index. Progress is kept separately and reported in whole
 * percents.
 */
#include "libraries/kvt2/KVTIterator.h"

#include "libraries/kvt2/PingView.h"

#include <algorithm>
#include <cstring>

#include "libraries/genbin2/FileIterator.h"
#include "libraries/kvt2/IPing.h"
#include "libraries/kvt2/NodeData.h"

namespace Rux::KVT2
{

namespace
{
bool Contains(const std::vector<const Attribute*>& list, const Attribute* a)
{
    return std::find(list.begin(), list.end(), a) != list.end();
}

bool ContainsAny(const std::vector<const Attribute*>& list, std::initializer_list<const Attribute*> wanted)
{
    for (const Attribute* a : wanted)
        if (Contains(list, a))
            return true;
    return false;
}

// Writes a value at the attribute's place in the record, when the record has
// the attribute and the value fits its width.
template <typename T> void Put(AttributeBuffer& buffer, const Attribute* a, const T& value)
{
    // For an array, T is the array type, so three doubles are copied as 24 bytes in one go. A
    // narrower value fills just the first bytes of the attribute's place and a wider one is
    // dropped, which keeps the neighbouring attribute intact.
    if (!a || a->index < 0 || size_t(a->index) >= buffer.Offset.size())
        return;
    const int32_t offset = buffer.Offset[size_t(a->index)];
    if (offset < 0 || sizeof(T) > size_t(a->size))
        return;
    std::memcpy(buffer.Values.data() + offset, &value, sizeof(T));
}
} // namespace

// Lays the attributes end to end without padding: sizes 4, 8 and 24 give offsets 0, 4 and 12 and a
// Size of 36. An offset of -1 marks an attribute the record does not have. Values is not resized
// here, so the caller has to do that next.
void AttributeBuffer::Recompute()
{
    const size_t n = size_t(attribute_registry().count());
    Index.assign(n, -1);
    Offset.assign(n, -1);
    Size = 0;
    for (size_t i = 0; i < Attributes.size(); ++i)
    {
        const Attribute* a = Attributes[i];
        if (a->index >= 0 && size_t(a->index) < n)
        {
            Index[size_t(a->index)] = int32_t(i);
            Offset[size_t(a->index)] = Size;
        }
        // An attribute outside the registry still takes up room, although it cannot be found by
        // its index.
        Size += a->size;
    }
}

// The result points into Values, so the next beam written to this buffer changes what it shows,
// and a new layout may leave it dangling. Values are packed, so it may not be aligned for the
// attribute's type.
const uint8_t* AttributeBuffer::Find(const Attribute* attribute) const
{
    if (!attribute || attribute->index < 0 || size_t(attribute->index) >= Offset.size() ||
        Offset[size_t(attribute->index)] < 0)
        return nullptr;
    return Values.data() + Offset[size_t(attribute->index)];
}

// The list is built once, on the first call. RebuildEffectiveAttributes adds it first, so its
// order is the order in which every record begins.
const std::vector<const Attribute*>& KVTIterator::DefaultAttributes()
{
    using namespace attributes;
    static const std::vector<const Attribute*> defaults = {
        FileIndex(),
        FileOffset(),
        SystemId(),
        TransducerId(),
        PingId(),
        PingNumber(),
        BeamId(),
        BeamIndex(),
        attributes::FootprintStatus(),
        Quality(),
        Intensity(),
        PositionValidated(),
        Tide(),
        Time(),
        TransducerDepth(),
        SoundVelocityUsedByEchoSounder(),
    };
    return defaults;
}

KVTIterator::KVTIterator(KVTFileCollection& collection, Rux::IProgress& progress)
    : m_collection(collection), m_progress(progress)
{}

// The flags are set before SetAttributes because that call settles them against the requested
// lists and then rebuilds the effective one. A flag passed as false still comes on when the new
// list names one of its attributes.
void KVTIterator::Configure(bool readRaw, bool readTpu, bool buildBeamIndex, bool readLaunchAngles,
                            const std::vector<const Attribute*>& attributes)
{
    m_readRaw = readRaw;
    m_readTpu = readTpu;
    m_readLaunchAngles = readLaunchAngles;
    SetAttributes(attributes);
    m_buildBeamIndex = buildBeamIndex;
}

void KVTIterator::SetAttributes(const std::vector<const Attribute*>& attributes)
{
    using namespace attributes;
    // A flag set while none of its attributes was asked for was set on its
    // own and stays; otherwise it follows the new list.
    const auto follow = [&](bool& flag, std::initializer_list<const Attribute*> tied) {
        // After SetReadMotion(true) alone, a new list without Motion() leaves the flag on. If an
        // earlier list had brought Motion() in, an empty new list turns it off.
        if (flag && !ContainsAny(m_requested, tied))
            return;
        flag = ContainsAny(attributes, tied);
    };
    follow(m_readRaw, {PositionRaw(), TravelTime()});
    follow(m_readTpu, {TPU()});
    follow(m_readLaunchAngles, {LaunchAngle()});
    follow(m_readTransducerPosition, {TransducerPosition()});
    follow(m_readMotion, {PositionMode(), Motion()});
    // Replaced only now, because the calls above compare the flags with the previous list.
    m_requested = attributes;
    RebuildEffectiveAttributes();
}

// Passing false has no effect while the requested list names one of the two attributes, so the
// list cannot ask for values that are then not read.
void KVTIterator::SetReadMotion(bool on)
{
    using namespace attributes;
    m_readMotion = on || ContainsAny(m_requested, {PositionMode(), Motion()});
    RebuildEffectiveAttributes();
}

void KVTIterator::SetReadTransducerPosition(bool on)
{
    m_readTransducerPosition = on || Contains(m_requested, attributes::TransducerPosition());
    RebuildEffectiveAttributes();
}

// The order is defaults, then flagged groups, then the remaining requested attributes, with nulls
// and repeats dropped. It matters because FillAttributeBuffer compares whole lists to decide
// whether its layout still holds. A request for TravelTime() alone also brings in PositionRaw(),
// since both hang on one flag.
void KVTIterator::RebuildEffectiveAttributes()
{
    using namespace attributes;
    m_effective.clear();
    const auto add = [&](const Attribute* a) {
        if (a && !Contains(m_effective, a))
            m_effective.push_back(a);
    };
    for (const Attribute* a : DefaultAttributes())
        add(a);
    if (m_readRaw)
    {
        add(PositionRaw());
        add(TravelTime());
    }
    if (m_readTpu)
        add(TPU());
    if (m_readLaunchAngles)
        add(LaunchAngle());
    if (m_readTransducerPosition)
        add(TransducerPosition());
    if (m_readMotion)
    {
        add(PositionMode());
        add(Motion());
    }
    for (const Attribute* a : m_requested)
        add(a);
}

void KVTIterator::FillPointRecord(IPing& ping, int32_t beam, PointRecord& r) const
{
    const Position v = ping.GetFootprintPosition(beam);
    r.PositionValidated[0] = v.x;
    r.PositionValidated[1] = v.y;
    r.PositionValidated[2] = v.z;
    // With raw reading off the ping is not asked at all, and zeros are written so that a reused
    // record does not keep the raw position of an earlier beam.
    const Position raw = m_readRaw ? ping.GetRawFootprintPosition(beam) : Position();
    r.PositionRaw[0] = m_readRaw ? raw.x : 0.0;
    r.PositionRaw[1] = m_readRaw ? raw.y : 0.0;
    r.PositionRaw[2] = m_readRaw ? raw.z : 0.0;
    if (m_readTransducerPosition)
    {
        const Position t = ping.GetCorrectedReferencePosition(0);
        r.TransducerPosition[0] = t.x;
        r.TransducerPosition[1] = t.y;
        r.TransducerPosition[2] = t.z;
    }
    r.Time = ping.GetUnixTime();
    r.TravelTime = m_readRaw ? ping.GetTravelTime(beam) : 0.0;
    r.FileIndex = ping.GetFileIndex();
    r.FileOffset = int32_t(ping.GetRecordIndex());
    r.SystemId = ping.GetSystemId();
    r.TransducerId = ping.GetTransducerId();
    r.PingId = int32_t(ping.GetPingId());
    r.PingNumber = int32_t(ping.GetPingNumber());
    r.BeamIndex = beam;
    r.BeamId = ping.GetBeamId(beam);
    const uint32_t* status = ping.GetFootprintStatus(beam);
    r.FootprintStatus[0] = status ? status[0] : 0;
    r.FootprintStatus[1] = status ? status[1] : 0;
    r.Intensity = ping.GetIntensity(beam);
    // A TPU of zero in the record can therefore also mean that it was not asked for or that the
    // ping has none.
    const bool tpu = m_readTpu && ping.HasTpu();
    r.HorizontalTpu = tpu ? ping.GetHorizontalTpu(beam) : 0.0f;
    r.VerticalTpu = tpu ? ping.GetVerticalTpu(beam) : 0.0f;
    r.Tide = ping.GetTide();
    if (m_readLaunchAngles && ping.HasLaunchAngles())
    {
        r.LaunchAzimuth = ping.GetLaunchAzimuth(beam);
        r.LaunchDepression = ping.GetLaunchDepression(beam);
    }
    r.TransducerDepth = ping.GetAuxFloat();
    r.SoundVelocity = ping.GetAuxTenths1();
    r.Quality = ping.GetQuality(beam);
    if (m_readMotion)
    {
        if (const CKVTNodeData* node = ping.GetNodeData())
        {
            r.PositionMode = node->PositionMode;
            r.Heading = node->Heading;
            r.Pitch = node->Pitch;
            r.Roll = node->Roll;
        }
    }
    else
    {
        r.PositionMode = 0;
    }
    // Classification comes only from a ping view's attribute records; a
    // stored ping carries none, so the record keeps its value.
    if (const auto* view = dynamic_cast<const PingView*>(&ping))
        if (const char* c = view->AttributeValue(attributes::Classification(), beam))
            r.Classification = uint8_t(*c);
}

void KVTIterator::FillAttributeBuffer(IPing& ping, int32_t beam, AttributeBuffer& buffer) const
{
    using namespace attributes;
    // The layout is worked out only when the attribute list has changed, not for every beam.
    // Values gets twice the record's size; this method fills the first Size bytes and only zeroes
    // the rest when it lays out the buffer.
    if (buffer.Attributes != m_effective)
    {
        buffer.Attributes = m_effective;
        buffer.Recompute();
        buffer.Values.assign(size_t(2 * buffer.Size), 0);
        buffer.Defaults.assign(size_t(buffer.Size), 0);
        for (const Attribute* a : buffer.Attributes)
            if (a->default_value)
                std::memcpy(buffer.Defaults.data() + buffer.Offset[size_t(a->index)], a->default_value,
                            size_t(a->size));
    }
    // Every beam starts from the defaults. Without this, a ping that has no TPU would show the
    // values of the beam written before it.
    std::copy(buffer.Defaults.begin(), buffer.Defaults.end(), buffer.Values.begin());

    Put(buffer, FileIndex(), uint32_t(ping.GetFileIndex()));
    Put(buffer, FileOffset(), uint32_t(ping.GetRecordIndex()));
    Put(buffer, SystemId(), uint32_t(ping.GetSystemId()));
    Put(buffer, TransducerId(), uint32_t(ping.GetTransducerId()));
    Put(buffer, PingId(), uint32_t(ping.GetPingId()));
    Put(buffer, PingNumber(), uint32_t(ping.GetPingNumber()));
    Put(buffer, BeamId(), uint32_t(ping.GetBeamId(beam)));
    Put(buffer, BeamIndex(), uint32_t(beam));
    const uint32_t* status = ping.GetFootprintStatus(beam);
    const uint32_t words[2] = {status ? status[0] : 0u, status ? status[1] : 0u};
    Put(buffer, attributes::FootprintStatus(), words);
    Put(buffer, Quality(), ping.GetQuality(beam));
    Put(buffer, Intensity(), ping.GetIntensity(beam));
    const Position v = ping.GetFootprintPosition(beam);
    const double xyz[3] = {v.x, v.y, v.z};
    Put(buffer, PositionValidated(), xyz);
    Put(buffer, Tide(), ping.GetTide());
    Put(buffer, Time(), ping.GetUnixTime());
    Put(buffer, TransducerDepth(), ping.GetAuxFloat());
    Put(buffer, SoundVelocityUsedByEchoSounder(), ping.GetAuxTenths1());
    if (m_readRaw)
    {
        const Position r = ping.GetRawFootprintPosition(beam);
        const double raw[3] = {r.x, r.y, r.z};
        Put(buffer, PositionRaw(), raw);
        Put(buffer, TravelTime(), float(ping.GetTravelTime(beam)));
    }
    if (m_readTpu && ping.HasTpu())
    {
        const float tpu[2] = {ping.GetHorizontalTpu(beam), ping.GetVerticalTpu(beam)};
        Put(buffer, TPU(), tpu);
    }
    if (m_readLaunchAngles && ping.HasLaunchAngles())
    {
        const float angles[2] = {ping.GetLaunchAzimuth(beam), ping.GetLaunchDepression(beam)};
        Put(buffer, LaunchAngle(), angles);
    }
    if (m_readTransducerPosition)
    {
        const Position t = ping.GetCorrectedReferencePosition(0);
        const double pos[3] = {t.x, t.y, t.z};
        Put(buffer, TransducerPosition(), pos);
    }
    if (m_readMotion)
        if (const CKVTNodeData* node = ping.GetNodeData())
        {
            Put(buffer, PositionMode(), node->PositionMode);
            const float motion[3] = {node->Heading, node->Pitch, node->Roll};
            Put(buffer, Motion(), motion);
        }
    // Attribute records are read only from a ping view; a stored ping
    // contributes none. Values the ping stores replace the defaults.
    if (const auto* view = dynamic_cast<const PingView*>(&ping))
        for (const PingAttribute& a : view->Attributes())
        {
            // The copy takes the attribute's own size, so the view's value must be at least that
            // long. Coming last, it wins over a value written above for the same attribute; a null
            // value leaves that one in place.
            const Attribute* attribute = a.attribute;
            const char* value = a.value(beam);
            if (!value || attribute->index < 0 || size_t(attribute->index) >= buffer.Offset.size())
                continue;
            const int32_t offset = buffer.Offset[size_t(attribute->index)];
            if (offset >= 0)
                std::memcpy(buffer.Values.data() + offset, value, size_t(attribute->size));
        }
}

void KVTIterator::Report()
{
    m_progress.OnProgress({m_progressFraction, m_progressText, m_progressDetail});
}

// With m_progressNext at 0 no count lies below it, so the next UpdateProgress works out the share
// anew. The report goes out here because that call stays silent while the share is still 0.
void KVTIterator::ResetProgress()
{
    m_progressFraction = 0.0;
    m_progressPercent = 0;
    m_progressTotal = 0;
    m_progressNext = 0;
    Report();
}

void KVTIterator::UpdateProgress(const GenBin2::CFileIterator& fileIterator)
{
    const uint32_t total = fileIterator.GetExpectedTotal();
    const uint32_t visited = fileIterator.GetVisitedCount();
    // Worked out again only when the count reaches the next whole percent:
    // a division per ping showed in iteration.
    if (total == m_progressTotal && visited < m_progressNext)
        return;
    // Every record is visited, the container's own (index, freed) ones too,
    // while the total counts the streams' records: the share stops at 100.
    const uint32_t percent = total ? uint32_t(std::min<uint64_t>(uint64_t(visited) * 100u / total, 100u)) : 0u;
    m_progressTotal = total;
    // The smallest count that reaches the next percent, rounded up. With a total of 250 at 2
    // percent it is (3 * 250 + 99) / 100 = 8: 8 records are 3.2 percent, 7 only 2.8. At 100
    // percent, or with a total of 0, UINT32_MAX puts off further work until the total changes.
    m_progressNext = total && percent < 100 ? uint32_t((uint64_t(percent + 1) * total + 99) / 100) : UINT32_MAX;
    // A changed total can lead here with the same whole percent, and then there is nothing new to
    // report.
    if (percent == m_progressPercent)
        return;
    m_progressPercent = percent;
    m_progressFraction = percent * 0.01;
    Report();
}

} // namespace Rux::KVT2
