/*
 * Answers queries about one ping and edits it in place, keeping its parallel per-beam containers
 * addressable by a common index. An absolute footprint position is built in layers: the stored
 * reference, the attached node's offset, the beam's transducer offset, then the footprint's own
 * offset; setters take the same layers off again. Attaching or detaching node data rewrites the
 * stored references so that the absolute ones stay put. Access by beam id goes through beam_index,
 * which has to match the order of the beams. Status set on the ping is pushed down to the beams by
 * the propagate methods.
 */
#include "libraries/kvt2/Ping.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Rux::KVT2
{

static_assert(offsetof(sValidatedFootPrint, status_ex) == offsetof(sValidatedFootPrint, status) + 4,
              "GetFootprintStatus hands out the status followed by the extended status");

namespace
{
Position Add(const Position& a, const Position& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Position Sub(const Position& a, const Position& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
} // namespace

// The count written is in values, not bytes: 40 bytes of a 4-byte attribute give a count of 10 and
// then the 40 bytes. count() rounds down, so a trailing partial value is not written, and without
// an attribute the count is 0.
void AttributeContainer::serialize_to(IArchive& archive, int32_t) const
{
    archive.write_uint32(ping_id);
    archive.write_uint32(uint32_t(count()));
    archive.write_bytes(data.data(), count() * value_size());
}

// The two lookup tables get one slot per attribute registered at this moment, with -1 for "not
// present". An attribute registered later has an index past their end, and add_attribute refuses
// it for this ping.
CPing::CPing()
    : attribute_position(size_t(attribute_registry().count()), -1),
      attribute_offset(size_t(attribute_registry().count()), -1)
{}

CPing::CPing(std::shared_ptr<RawPingMemory> memory, bool prepare) : CPing()
{
    raw_memory = std::move(memory);
    skip_indexing = !prepare;
    load_group();
}

// The records come in by value, so this call holds its own share of them and reset() cannot free
// them even when they are the ones already loaded.
void CPing::reload(std::shared_ptr<RawPingMemory> memory, bool prepare)
{
    reset();
    raw_memory = std::move(memory);
    skip_indexing = !prepare;
    load_group();
}

// Assigning a fresh ping also sizes the attribute tables anew from the registry. The node pointer
// is dropped without adding its offsets back, unlike in detach_node_data.
void CPing::reset()
{
    *this = CPing();
}

int32_t CPing::GetFileIndex() const
{
    return raw_memory && raw_memory->Info ? raw_memory->Info->FileIndex : 0;
}

CRUXTime CPing::GetTime() const
{
    // A time past the calendar (from a damaged file) gives the invalid time.
    CRUXTime t;
    t.SetTotalSeconds(time);
    return t;
}

Position CPing::node_offset1() const
{
    return node ? node->RawOffset() : Position{};
}

Position CPing::node_offset2() const
{
    return node ? node->ValidatedOffset() : Position{};
}

// The node is read at each call, so a change to the node data moves every ping attached to it
// without touching the pings.
Position CPing::GetRawPosition() const
{
    return node ? Add(raw_reference, node_offset1()) : raw_reference;
}

Position CPing::GetValidatedPosition() const
{
    return node ? Add(reference, node_offset2()) : reference;
}

namespace
{
// Transducer offsets are centimetres, so an x of 150 adds 1.5 m. An index outside the list,
// negative ones included, gives the position unchanged; callers can thus pass a beam index whether
// or not the ping has offsets.
Position WithBeamOffset(const Position& p, const std::vector<BeamTransducerOffset>& offsets, int32_t index)
{
    if (offsets.empty() || index < 0 || size_t(index) >= offsets.size())
        return p;
    const BeamTransducerOffset& o = offsets[size_t(index)];
    return {p.x + o.x * 0.01, p.y + o.y * 0.01, p.z + o.z * 0.01};
}
} // namespace

Position CPing::GetRawReferencePosition(int32_t index) const
{
    return WithBeamOffset(GetRawPosition(), beam_offsets, index);
}

Position CPing::GetValidatedReferencePosition(int32_t index) const
{
    return WithBeamOffset(GetValidatedPosition(), beam_offsets, index);
}

std::array<double, 6> CPing::GetTpuInput() const
{
    return {scaled_block.sound_velocity_cm / 100.0, scaled_block.horizontal_tpu_cm / 100.0,
            scaled_block.vertical_tpu_cm / 100.0,   scaled_block.roll / 10000.0,
            scaled_block.pitch / 10000.0,           scaled_block.heading / 10000.0};
}

float CPing::GetTide() const
{
    // An attached node's tide takes the place of the ping's own, which attach_node_data has set to
    // 0.
    return node ? float(node->Tide) * 0.01f : float(tide_cm) * 0.01f;
}

Position CPing::GetRawFootprintOffset(int32_t index) const
{
    return raw_footprints.At(size_t(index)).Offsets();
}

// The index is not checked here or in the other accessors that go straight to beams; it must lie
// from 0 to GetFootprintCount() - 1.
Position CPing::GetFootprintOffset(int32_t index) const
{
    return beams[size_t(index)].Offsets();
}

Position CPing::GetCorrectedReferencePosition(int32_t index) const
{
    Position p = GetValidatedReferencePosition(index);
    p.z -= vertical_offset;
    return p;
}

Position CPing::GetRawFootprintPosition(int32_t index) const
{
    return Add(GetRawReferencePosition(index), GetRawFootprintOffset(index));
}

Position CPing::GetFootprintPosition(int32_t index) const
{
    return Add(GetValidatedReferencePosition(index), GetFootprintOffset(index));
}

double CPing::GetTravelTime(int32_t index) const
{
    // Stored in units of 1e-7: a value of 500000 gives 0.05.
    return raw_footprints.At(size_t(index)).travel_time * 1e-7;
}

float CPing::GetHorizontalTpu(int32_t index) const
{
    // The uncertainty lists may be empty or shorter than the beams, so a missing value reads as 0
    // rather than failing.
    return index >= 0 && size_t(index) < tpu.horizontal.size() ? tpu.horizontal[size_t(index)] : 0.0f;
}

float CPing::GetVerticalTpu(int32_t index) const
{
    return index >= 0 && size_t(index) < tpu.vertical.size() ? tpu.vertical[size_t(index)] : 0.0f;
}

float CPing::GetLaunchAzimuth(int32_t index) const
{
    if (index < 0 || size_t(index) >= launch_angles.angles.size())
        return 0.0f;
    // The factor is 360 / 65536, a full circle over 16 bits: 16384 gives 90 degrees.
    return float(launch_angles.angles[size_t(index)].azimuth) * 0.0054931640625f;
}

float CPing::GetLaunchDepression(int32_t index) const
{
    if (index < 0 || size_t(index) >= launch_angles.angles.size())
        return 0.0f;
    // The factor is 180 / 65536, half that of the azimuth: 16384 gives 45 degrees.
    return float(launch_angles.angles[size_t(index)].depression) * 0.00274658203125f;
}

// Averages every step-th beam, with a step below 1 taken as 1: for 10 beams and step 3 it uses
// beams 0, 3, 6 and 9. Without beams the result is 0.
double CPing::mean_beam_height(int32_t step) const
{
    if (beams.empty())
        return 0.0;
    const size_t s = step < 1 ? 1 : size_t(step);
    double sum = 0.0;
    size_t n = 0;
    // With transducer offsets each beam has its own reference height, which must go into the sum.
    // Without them the reference is common to all beams and is added once to the mean below. The
    // divisor is the number of beams visited, not the size of the list.
    for (size_t i = 0; i < beams.size(); i += s, ++n)
        sum += beam_offsets.empty() ? beams[i].Offsets().z
                                    : GetValidatedReferencePosition(int32_t(i)).z + beams[i].Offsets().z;
    const double mean = sum / double(n);
    return beam_offsets.empty() ? mean + GetValidatedPosition().z : mean;
}

bool CPing::set_beam_status(int32_t index, const StatusPair& words)
{
    return beams[size_t(index)].SetStatusPair(words);
}

bool CPing::SetFootprintStatus(int32_t index, uint32_t status, uint32_t extended)
{
    return set_beam_status(index, StatusPair{status, extended});
}

void CPing::apply_beam_status(const StatusMask& operation)
{
    for (sValidatedFootPrint& b : beams)
        b.ApplyStatusMask(operation);
}

// Inverse of GetFootprintPosition: takes off the validated reference, including the beam's
// transducer offset, and stores what is left as the beam's offset.
void CPing::set_beam_position(int32_t index, double x, double y, double z, bool verticalOnly)
{
    const Position r = GetValidatedReferencePosition(index);
    set_beam_offset(index, x - r.x, y - r.y, z - r.z, verticalOnly);
}

void CPing::set_beam_offset(int32_t index, double dx, double dy, double dz, bool verticalOnly)
{
    sValidatedFootPrint& b = beams[size_t(index)];
    // The vertical setter takes whole centimetres, so a dz of 1.234 is stored as 123; the other
    // one takes metres.
    if (verticalOnly)
        b.SetVerticalOffset(RoundToInt32(100.0 * dz));
    else
        b.SetOffsets(dx, dy, dz);
}

// The raw footprints, uncertainties and launch angles carry their own copy of the ping time, so a
// time is set here and not on the field alone.
void CPing::set_all_times(double seconds)
{
    time = seconds;
    raw_footprints.time = seconds;
    tpu.time = seconds;
    launch_angles.time = seconds;
}

void CPing::set_time(const CRUXTime& t)
{
    // A time whose seconds are -1 or less counts as invalid and sets 0. Otherwise day 2 with 30
    // seconds gives 172830.
    set_all_times(t.m_seconds > -1.0 ? t.m_day * 86400.0 + t.m_seconds : 0.0);
}

void CPing::set_time_seconds(double seconds)
{
    set_all_times(seconds);
}

void CPing::set_ping_id(uint32_t id)
{
    ping_id = id;
    raw_footprints.ping_id = id;
    tpu.ping_id = id;
    launch_angles.ping_id = int32_t(id);
    for (AttributeContainer& c : attribute_containers)
        c.ping_id = id;
}

void CPing::set_reference_positions(int32_t which, double x, double y, double z)
{
    const Position p = Sub({x, y, z}, which == 1 ? node_offset1() : node_offset2());
    if (which & 1)
        raw_reference = p;
    if (which & 2)
        reference = p;
}

// Keeps the pointer without owning the data: the node data must stay at its address until the ping
// is detached, and copies of the ping share the pointer. A ping that already has a node refuses
// another, since its references are relative to the first.
bool CPing::attach_node_data(const CKVTNodeData* data)
{
    if (node != nullptr || data == nullptr)
        return false;
    // The node must be set before the subtraction, because the offset methods return zero without
    // one. A reference of 105 with a node offset of 100 is stored as 5, and the absolute position
    // stays 105.
    node = data;
    raw_reference = Sub(raw_reference, node_offset1());
    reference = Sub(reference, node_offset2());
    tide_cm = 0;
    return true;
}

void CPing::detach_node_data()
{
    if (node == nullptr)
        return;
    // Offsets and tide are taken over while the node is still set; clearing the pointer first
    // would add zeros and lose the absolute position.
    raw_reference = Add(raw_reference, node_offset1());
    reference = Add(reference, node_offset2());
    tide_cm = RoundToInt16(double(float(node->Tide) * 0.01f) * 100.0);
    node = nullptr;
}

// The shift is packed to integers first, and the reference moves by the unpacked value instead of
// dx, dy, dz, so that it and reference_shift carry the same rounding.
void CPing::apply_reference_shift(double dx, double dy, double dz)
{
    int32_t packed[3];
    const uint32_t mode = pack_position(dx, dy, dz, flags & kPackingMask, packed);
    flags = mode | (flags & ~kPackingMask);
    for (int i = 0; i < 3; ++i)
        reference_shift[i] += packed[i];
    reference = Add(reference, unpack_position(packed, mode));
}

void CPing::remove_reference_shift()
{
    reference = Sub(reference, unpack_position(reference_shift, flags & kPackingMask));
    clear_reference_shift();
}

// Forgets the accumulated shift without moving the reference, which makes the shift permanent;
// remove_reference_shift takes it off first.
void CPing::clear_reference_shift()
{
    reference_shift[0] = reference_shift[1] = reference_shift[2] = 0;
}

void CPing::resize_beams(size_t n)
{
    beams.resize(n);
    raw_footprints.Resize(n);
    tpu.Resize(n);
    launch_angles.Resize(n);
    for (AttributeContainer& c : attribute_containers)
        c.data.resize(n * c.value_size());
}

int32_t CPing::count_accepted_beams() const
{
    int32_t n = 0;
    for (const sValidatedFootPrint& b : beams)
        n += (b.status & kAccepted) != 0;
    return n;
}

// When two beams share an id, the later one wins.
void CPing::rebuild_beam_index()
{
    beam_index.clear();
    for (size_t i = 0; i < beams.size(); ++i)
        beam_index[beams[i].beam_id] = uint32_t(i);
}

void CPing::map_beam_id(uint32_t position, uint16_t id)
{
    beam_index[id] = position;
}

namespace
{
// Null for an unknown id and also for a position past the last beam, since map_beam_id stores
// positions unchecked.
template <class Ping> auto* FindBeam(Ping& ping, uint16_t id)
{
    const auto it = ping.beam_index.find(id);
    return it == ping.beam_index.end() || it->second >= ping.beams.size() ? nullptr : &ping.beams[it->second];
}
} // namespace

bool CPing::set_status_by_id(uint16_t id, uint32_t value)
{
    sValidatedFootPrint* b = FindBeam(*this, id);
    if (!b)
        return false;
    b->SetStatus(value);
    return true;
}

// The wider return type keeps -1 for "no such beam" apart from every 32-bit status, 0xFFFFFFFF
// included.
int64_t CPing::status_by_id(uint16_t id) const
{
    const sValidatedFootPrint* b = FindBeam(*this, id);
    return b ? int64_t(b->status) : -1;
}

bool CPing::set_status_ex_by_id(uint16_t id, uint32_t value)
{
    sValidatedFootPrint* b = FindBeam(*this, id);
    if (!b)
        return false;
    b->SetStatusEx(value);
    return true;
}

int64_t CPing::status_ex_by_id(uint16_t id) const
{
    const sValidatedFootPrint* b = FindBeam(*this, id);
    return b ? int64_t(b->status_ex) : -1;
}

bool CPing::set_quality_by_id(uint16_t id, uint8_t value)
{
    sValidatedFootPrint* b = FindBeam(*this, id);
    if (b)
        b->quality = value;
    return b != nullptr;
}

int32_t CPing::quality_by_id(uint16_t id) const
{
    const sValidatedFootPrint* b = FindBeam(*this, id);
    return b ? b->quality : -1;
}

bool CPing::set_value_by_id(uint16_t id, float value)
{
    sValidatedFootPrint* b = FindBeam(*this, id);
    if (b)
        b->intensity = value;
    return b != nullptr;
}

float CPing::value_by_id(uint16_t id) const
{
    const sValidatedFootPrint* b = FindBeam(*this, id);
    return b ? b->intensity : -1.0f;
}

bool CPing::set_beam_position_by_id(uint16_t id, double x, double y, double z, bool verticalOnly)
{
    const auto it = beam_index.find(id);
    if (it == beam_index.end() || it->second >= beams.size())
        return false;
    set_beam_position(int32_t(it->second), x, y, z, verticalOnly);
    return true;
}

void CPing::set_raw_footprint_position(int32_t index, double x, double y, double z, bool verticalOnly)
{
    const Position r = GetRawReferencePosition(index);
    sRawFootPrint& f = raw_footprints.At(size_t(index));
    if (verticalOnly)
        f.SetVerticalOffset(RoundToInt32(100.0 * z - r.z));
    else
        f.SetOffsetsFromMetres(x - r.x, y - r.y, z - r.z, flags & kPackingMask);
}

// When the id is not found, out is left as it was.
bool CPing::beam_position_by_id(uint16_t id, Position& out) const
{
    const auto it = beam_index.find(id);
    if (it == beam_index.end() || it->second >= beams.size())
        return false;
    out = GetFootprintPosition(int32_t(it->second));
    return true;
}

bool CPing::raw_beam_position_by_id(uint16_t id, Position& out) const
{
    const auto it = beam_index.find(id);
    // The check is against the validated beams, so the raw footprints must be at least as many.
    if (it == beam_index.end() || it->second >= beams.size())
        return false;
    out = GetRawFootprintPosition(int32_t(it->second));
    return true;
}

void CPing::remove_beam(size_t index)
{
    // Every container is checked first, so that a short one leaves the ping
    // whole instead of with some containers one value shorter than others.
    if (index >= beams.size())
        throw std::out_of_range("remove_beam: no such beam");
    if (!beam_offsets.empty() && index >= beam_offsets.size())
        throw std::out_of_range("remove_beam: beam offsets too short");
    for (const AttributeContainer& c : attribute_containers)
        if (c.count() < index + 1)
            throw std::out_of_range("remove_beam: attribute container too short");
    beams.erase(beams.begin() + std::ptrdiff_t(index));
    raw_footprints.Remove(index);
    if (!beam_offsets.empty())
        beam_offsets.erase(beam_offsets.begin() + std::ptrdiff_t(index));
    tpu.Remove(index);
    launch_angles.Remove(index);
    for (AttributeContainer& c : attribute_containers)
    {
        const size_t size = c.value_size();
        // Values lie back to back: for beam 2 of a 4-byte attribute, bytes 8 to 11 go.
        c.data.erase(c.data.begin() + std::ptrdiff_t(index * size),
                     c.data.begin() + std::ptrdiff_t((index + 1) * size));
    }
    // Beams behind the removed one have moved down by one, so their old positions in the index are
    // wrong. Entries made by map_beam_id under an id other than the beam's own are lost here.
    rebuild_beam_index();
}

bool CPing::remove_beam_by_id(uint16_t id)
{
    const auto it = beam_index.find(id);
    if (it == beam_index.end())
        return false;
    remove_beam(it->second);
    return true;
}

// Refuses null, an attribute outside the tables and one already present. The pointer is kept, so
// the attribute must outlive the ping's use of it.
bool CPing::add_attribute(const Attribute* attribute)
{
    if (attribute == nullptr || attribute->index < 0 || size_t(attribute->index) >= attribute_position.size())
        return false;
    const size_t index = size_t(attribute->index);
    if (attribute_position[index] != -1 ||
        std::find(attributes_present.begin(), attributes_present.end(), attribute) != attributes_present.end())
        return false;
    attributes_present.push_back(attribute);
    attribute_position[index] = int32_t(attribute_containers.size());
    // The offset is the record size before this attribute is added: sizes 4 and then 2 get offsets
    // 0 and 4, and the record size becomes 6.
    attribute_offset[index] = attribute_record_size;
    attribute_record_size += attribute->size;
    AttributeContainer c;
    c.attribute = attribute;
    c.ping_id = ping_id;
    // One zeroed value per existing beam, so the container matches the beam list from the start.
    c.data.assign(beams.size() * size_t(attribute->size), 0);
    attribute_containers.push_back(std::move(c));
    return true;
}

// The pointer goes into a vector, so a later add_attribute can invalidate it.
const AttributeContainer* CPing::attribute_container(const Attribute* attribute) const
{
    if (attribute == nullptr || attribute->index < 0 || size_t(attribute->index) >= attribute_position.size())
        return nullptr;
    const int32_t p = attribute_position[size_t(attribute->index)];
    return p < 0 ? nullptr : &attribute_containers[size_t(p)];
}

AttributeContainer* CPing::attribute_container(const Attribute* attribute)
{
    return const_cast<AttributeContainer*>(static_cast<const CPing&>(*this).attribute_container(attribute));
}

void CPing::set_marker_a()
{
    flags |= kMarkerA;
    for (sValidatedFootPrint& b : beams)
    {
        b.status |= kMarkerA;
        ++marker_count;
    }
}

void CPing::clear_marker_a()
{
    flags &= ~kMarkerA;
    for (sValidatedFootPrint& b : beams)
    {
        b.status &= ~kMarkerA;
        if (marker_count > 0)
            --marker_count;
    }
}

void CPing::set_marker_b()
{
    flags |= kMarkerB;
    for (sValidatedFootPrint& b : beams)
        b.status |= kMarkerB;
}

void CPing::clear_marker_b()
{
    flags &= ~kMarkerB;
    for (sValidatedFootPrint& b : beams)
        b.status &= ~kMarkerB;
}

// First settles the ping's own accepted bit, which is on exactly when neither bit of 0x30000 is
// set, then copies selected flags to every beam.
void CPing::propagate_status()
{
    if (flags & 0x30000)
        flags &= ~kAccepted;
    else
        flags |= kAccepted;
    // The mask comes to 0x1BF000. These bits are replaced in each beam, cleared ones too, while
    // the rest stay the beam's own. kAccepted is outside the mask: with ping flags 0x10000, a beam
    // at 0x40000 is handed 0x50000.
    const uint32_t mask = (flags & 0x13F000) | 0x80000;
    const uint32_t value = (flags & 0x13F000) | (flags & 0x80000);
    for (sValidatedFootPrint& b : beams)
    {
        const uint32_t s = (value & mask) | (b.status & ~mask);
        if (s != b.status)
            b.SetStatus(s);
    }
}

void CPing::propagate_node_status()
{
    if (!node)
        return;
    // Takes the node's tide-applied and rejected bits but not its valid bit. They are only added,
    // so a bit the node no longer has stays set on the ping. A rejected bit makes propagate_status
    // clear the ping's accepted bit.
    flags |= node->Status & 0xB0000;
    propagate_status();
}

} // namespace Rux::KVT2
